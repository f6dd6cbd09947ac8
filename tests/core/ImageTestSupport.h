#pragma once
// Shared by the still-image tests: test images, byte buffers as streams, a stream that
// fails its writes, outside tools (ImageMagick, libtiff's tools, Debian's python3 with
// PIL), the process log's text, and the largest heap block the code under test asked for.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/MemFile.h"
#include "zvk/TypedData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zvk::test {

/// An owning image of `type` filled with a pattern that differs in every channel, row
/// and column (each byte (x * 7 + y * 13 + byte * 29 + seed) mod 256).
TypedImage PatternImage(EDataType type, uint64_t width, uint64_t height, unsigned seed = 0);

/// True when both views have the same type, size and row contents.
bool SamePixels(const TypedImageView& a, const TypedImageView& b);

/// A memory stream holding `bytes`.
std::unique_ptr<CMemFile> MemFileOf(const std::vector<uint8_t>& bytes);
/// The whole content of a memory stream.
std::vector<uint8_t> BytesOf(const CMemFile& file);
/// The bytes of a local file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
/// Writes `bytes` to a local file; false on error.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

/// A memory stream whose writes stop after `limit` bytes, as a full disk would.
class CFailingFile : public CMemFile {
 public:
  explicit CFailingFile(uint64_t limit) : m_limit(limit) {}
  uint32_t Write(const void* data, uint32_t n) override;

 private:
  uint64_t m_limit;
  uint64_t m_written = 0;
};

/// The local disk seen through a file system of another type, so that code which treats
/// the local file system specially takes its general path.
class CForwardingFileSystem : public IFileSystem {
 public:
  std::unique_ptr<IFile> OpenFile(const std::string& path, uint32_t flags) override;
  CDirectoryListing GetDirectoryListing(const std::string& directory,
                                        const std::string& pattern) override;
  CDirectoryEntry GetInfo(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  bool MakeDir(const std::string& path, bool recursive) override;
  bool RemoveDir(const std::string& path, bool recursive) override;
  bool SetCurrentWorkingDirectory(const std::string& path) override;
  std::string GetCurrentWorkingDirectory() override;
  std::string GetFullPath(const std::string& path) override;
  /// Paths opened for writing so far.
  std::vector<std::string> written;
};

/// A folder of its own for one test, removed with its content on destruction.
class CTempDir {
 public:
  CTempDir();
  ~CTempDir();
  CTempDir(const CTempDir&) = delete;
  CTempDir& operator=(const CTempDir&) = delete;
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }
  /// Names of the entries in the folder, sorted.
  std::vector<std::string> entries() const;

 private:
  std::string m_path;
};

/// Standard output of a shell command and its exit status.
struct SCommandResult {
  int status = -1;
  std::string output;
};
/// Runs `command` through the shell; standard error goes to the same text.
SCommandResult Run(const std::string& command);
/// Runs python3 (the interpreter named by ZVK_PYTHON3) on `script` with `args`.
SCommandResult RunPython(const std::string& script, const std::vector<std::string>& args);
/// The text quoted for the shell.
std::string Quote(const std::string& text);

/// What PIL makes of an image file: its mode, size, frame count and the pixels of one
/// frame as numpy lays them out (np.asarray(frame).tobytes(), host byte order).
struct SPilImage {
  bool ok = false;
  std::string mode;
  unsigned width = 0;
  unsigned height = 0;
  unsigned frames = 0;
  std::vector<uint8_t> pixels;
  std::string output;  ///< python's text, for failure messages
};
/// Opens `path` with PIL and reads frame `frame`.
SPilImage PilRead(const std::string& path, unsigned frame = 0);

/// Paths of the outside tools (Debian's ImageMagick and libtiff tools).
inline const char* kIdentify = "/usr/bin/identify";
inline const char* kConvert = "/usr/bin/convert";
inline const char* kTiffInfo = "/usr/bin/tiffinfo";
inline const char* kTiffCp = "/usr/bin/tiffcp";

/// The text the process log has received so far (the test program sends the log to a
/// file of its own before the first test).
std::string LogText();

/// Largest heap block requested since the last reset (malloc and new alike); tracked
/// only under AddressSanitizer, where AllocationsTracked() is true.
void ResetLargestBlock();
size_t LargestBlock();
bool AllocationsTracked();

}  // namespace zvk::test
