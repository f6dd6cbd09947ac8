#pragma once
// A calibration that uses every stored field, and the helpers the tests of the stored
// forms share: saving to and loading from memory, comparing two calibrations field by
// field, and a scratch directory.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "zvk/reduce/KeloFile.h"

namespace zvk::test {

/// Writes the curve files the calibration names ("filter.xy", "atmosphere.tp7") into
/// `curveDir` (which may be relative to the working directory) and returns a calibration
/// of two pages: enabled and disabled points with all three reflected kinds, both
/// overrides, TPFact, two background images of different element types, tags on the file
/// and on a page, an additional response and an atmosphere curve in force. Null when
/// the curve files cannot be written or read.
std::unique_ptr<CKeloFile> MakeRichCalibration(const std::string& curveDir);

/// The stream the calibration saves to with `flags`; empty when the save fails.
std::string SaveToString(CKeloFile& file, unsigned flags);
/// Loads `bytes` into `file`.
bool LoadFromString(CKeloFile& file, const std::string& bytes, unsigned flags);

/// Fails the running test at every stored or derived field that differs (doubles exactly).
void ExpectSameCalibration(const CKeloFile& expected, const CKeloFile& actual);

/// A new empty directory under /tmp, removed by the destructor.
class CScratchDir {
 public:
  CScratchDir();
  ~CScratchDir();
  CScratchDir(const CScratchDir&) = delete;
  CScratchDir& operator=(const CScratchDir&) = delete;
  const std::string& path() const { return m_path; }
  /// Writes `bytes` to `name` in the directory and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string m_path;
};

/// The "key value" lines that the independent decoder (kelo_binary.py) prints for the
/// binary calibration at `path`: values, and "offset.<field>" positions of fields.
std::map<std::string, std::string> DecodeBinary(const std::string& path);
/// The position the decoder reported for `key` ("offset." + key); 0 when it has none.
size_t Offset(const std::map<std::string, std::string>& fields, const std::string& key);
/// Little-endian patches of stored fields.
void PutDword(std::string& bytes, size_t offset, uint32_t value);
void PutDouble(std::string& bytes, size_t offset, double value);

/// The whole content of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

}  // namespace zvk::test
