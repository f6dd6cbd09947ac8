#pragma once
/// \file
/// `CUserHeaderFilterBase`: what the two user-defined frame-header filters (User and
/// VarUser) share: no pixels, no time, and headers decoded into the frame information
/// by the layout their configuration loads.

#include <cstdint>
#include <span>

#include "zvk/IFile.h"
#include "zvk/reduce/Filter.h"
#include "zvk/reduce/FrameInfoReduceObject.h"

namespace zvk::reduce {

class CUserHeaderFilterBase : public IFilter {
 public:
  /// Reads a configuration at the file's position and replaces the layout; see the two
  /// filters for what each refuses.
  virtual bool LoadConfig(IFile* file) = 0;

  bool HasPixels(SGuid) override { return false; }
  bool GetPixels(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, TypedImageView&) override { return false; }
  /// Decodes the header into the frame information of `stream` for `preset` (created
  /// when missing): per field the class, unit and type texts, then the value. A field that
  /// runs past the header's end gets the empty value; no read leaves the header. True.
  bool ParseReduceObjects(std::span<const uint8_t> header, SGuid pixelType, uint16_t width, uint16_t height,
                          uint16_t stream, CReduceObjectArray& records, uint8_t& preset) override;
  bool ParseTime(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, CDateTime&) override { return false; }
  bool ParseBasicInfo(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint8_t&, uint64_t&,
                      CDateTime&) override {
    return false;
  }
  /// Loads the configuration from the bytes (read in place, not copied); `LoadConfig`'s result.
  bool SetConfig(SGuid pixelType, std::span<const uint8_t> config) override;

 protected:
  /// Reads every field of the layout from `header` into `extra`.
  virtual void DecodeFields(IFile* header, CFrameInfoExtra& extra) = 0;
};

}  // namespace zvk::reduce
