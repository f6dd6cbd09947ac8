#pragma once
/// \file
/// Rendering through a fixed table of colour boundaries, and its "CUSTOMSCALE" file.

#include <cstdint>
#include <string>
#include <vector>

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/TypedData.h"

namespace zvk::ir {

/// Maps each value onto the palette through 257 boundaries t[0..256]: t[0] is the lower
/// end and t[k + 1] the upper boundary of colour k. For a non-decreasing table a value v
/// gets the largest k with t[k] < v (0 when none, or v not a number) and 255 above t[256].
/// The table starts as a linear ramp over the 16-bit levels, t[k] = 256 k.
/// Not thread-safe; the table is read by rendering and saving, written by setScale/Load.
class CCustomRenderer {
 public:
  CCustomRenderer();

  bool Init() { return true; }
  void Fini() {}

  /// Copies 257 values into the table.
  void setScale(const double* values);
  /// The 257 entries of the table.
  const double* table() const { return m_table; }

  /// Writes width x height indexes, resizes `binColours` to `bins` and colours each bin
  /// centre, and copies the table into `scale` when it is not null. `useRange`, `min` and
  /// `max` are not read. uint64, colour and invalid data leave every output untouched.
  void BuildPaletteIndexes(uint8_t* out, STypedData data, uint32_t width, uint32_t height,
                           const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                           bool useRange, double min, double max, double* scale) const;

  /// The colour of one value.
  uint8_t ColourOf(double v) const;

  /// Reads a "CUSTOMSCALE" document (version "1.0"). False, with the table unchanged and
  /// a line in the log, for an unreadable document, a missing element, another version or
  /// an "INDEX" whose "value", "min" or "max" is missing or not a number in range.
  bool Load(IFile* file);
  bool Load(IFileSystem* fs, const std::string& path);
  bool Load(const std::string& path);
  /// Writes the table as a "CUSTOMSCALE" document of 256 "INDEX" elements. The path forms
  /// replace an existing file only once the new one is complete. False when it cannot
  /// be created or written.
  bool Save(IFile* file) const;
  bool Save(IFileSystem* fs, const std::string& path) const;
  bool Save(const std::string& path) const;

 private:
  double m_table[257];
};

}  // namespace zvk::ir
