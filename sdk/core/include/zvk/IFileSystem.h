#pragma once
/// \file
/// The file-system contract every path is opened through, its directory entries and
/// listings, the copy functions with progress reporting, and the URI-prefix table.

#include "zvk/DateTime.h"
#include "zvk/IFile.h"
#include "zvk/PropertyArray.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zvk {

/// Progress of a long copy: called once with (total, 0, context) before the first block
/// and once after each block with the bytes copied so far.
using TCopyProgress = void (*)(int64_t total, int64_t done, void* context);

/// Abstract file system. Formats receive one and a path, never touching the platform.
/// Failures are results (false, an empty pointer, an entry with attributes
/// `kAttrNotFound`, a listing without entries); nothing throws.
class IFileSystem {
 public:
  /// Open flags of `OpenFile`, `CFile::Open` and `IFile::Reopen`; how a file system maps
  /// them is its own business.
  static constexpr uint32_t kOpenOrCreate = 0x01;   ///< open, creating a missing file
  static constexpr uint32_t kOpenExisting = 0x02;   ///< open an existing file, keep contents
  static constexpr uint32_t kCreateNew = 0x04;      ///< create; never replace an existing one
  static constexpr uint32_t kCreateAlways = 0x08;   ///< create, replacing an existing one
  static constexpr uint32_t kRead = 0x10;           ///< read access
  static constexpr uint32_t kWrite = 0x20;          ///< write access
  static constexpr uint32_t kAppend = 0x40;         ///< writes go to the end
  static constexpr uint32_t kTemporary = 0x100000;  ///< anonymous file, gone when closed

  /// Capability bits of `GetCapabilities`, consulted by the static copy functions.
  static constexpr uint32_t kCapCopyWithin = 0x2;   ///< overrides the copy within itself
  static constexpr uint32_t kCapCopyStreams = 0x4;  ///< overrides the five other copies

  /// Attribute bits of a directory entry.
  static constexpr uint32_t kAttrDirectory = 0x1;
  static constexpr uint32_t kAttrFile = 0x2;              ///< locally: anything not a directory
  static constexpr uint32_t kAttrOwnerWritable = 0x4;     ///< local file system only
  static constexpr uint32_t kAttrNotFound = 0x80000000u;  ///< alone: no such entry

  /// One item of a file system: a value type.
  struct CDirectoryEntry {
    std::string name;                     ///< last item of the path
    std::string path;                     ///< full path
    uint32_t attributes = kAttrNotFound;  ///< `kAttr...` bits
    int64_t size = 0;                     ///< bytes
    CDateTime modifiedTime;               ///< last modification
    CPropertyArray properties;            ///< named values a file system attaches
  };

  /// The items of one directory, in the order the file system produced them.
  struct CDirectoryListing {
    IFileSystem* fileSystem = nullptr;  ///< producer, not owned
    std::string directory;              ///< as the producer resolved it
    std::vector<CDirectoryEntry> entries;
  };

  virtual ~IFileSystem() = default;

  /// `kCap...` bits; 0 unless a file system can copy faster than through streams.
  virtual uint32_t GetCapabilities();
  /// The file `path` opened with `flags`; empty when it cannot be opened.
  virtual std::unique_ptr<IFile> OpenFile(const std::string& path, uint32_t flags) = 0;

  /// Copy within this file system. The base refuses (false); see `kCapCopyWithin`.
  virtual bool Copy(const std::string& src, const std::string& dst, bool overwrite,
                    TCopyProgress progress = nullptr, void* context = nullptr);
  /// Copy a file of this file system into a stream. The base refuses.
  virtual bool Copy(const std::string& src, IFile* dst, TCopyProgress progress = nullptr,
                    void* context = nullptr);
  /// Copy a whole stream into a file of this file system. The base refuses.
  virtual bool Copy(IFile* src, const std::string& dst, bool overwrite,
                    TCopyProgress progress = nullptr, void* context = nullptr);
  /// Copy `count` bytes of a stream into a file of this file system. The base refuses.
  virtual bool Copy(IFile* src, const std::string& dst, int64_t count, bool overwrite,
                    TCopyProgress progress = nullptr, void* context = nullptr);
  /// Copy a file of this file system to another one. The base refuses.
  virtual bool Copy(const std::string& src, IFileSystem* dstFs, const std::string& dst,
                    bool overwrite, TCopyProgress progress = nullptr, void* context = nullptr);
  /// Copy a file of another file system into this one. The base refuses.
  virtual bool Copy(IFileSystem* srcFs, const std::string& src, const std::string& dst,
                    bool overwrite, TCopyProgress progress = nullptr, void* context = nullptr);

  /// The items of `directory` whose names match the wildcard list `pattern` (every item
  /// when it is empty); "." and ".." never appear.
  virtual CDirectoryListing GetDirectoryListing(const std::string& directory,
                                                const std::string& pattern) = 0;
  /// The entry of `path`; attributes `kAttrNotFound` when there is none.
  virtual CDirectoryEntry GetInfo(const std::string& path) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  virtual bool MakeDir(const std::string& path, bool recursive) = 0;
  virtual bool RemoveDir(const std::string& path, bool recursive) = 0;
  virtual bool SetCurrentWorkingDirectory(const std::string& path) = 0;
  /// `IsFile(path)`: false for a directory.
  virtual bool FileExists(const std::string& path);
  /// Whether `GetInfo(path)` has `kAttrFile`.
  virtual bool IsFile(const std::string& path);
  /// Whether `GetInfo(path)` has `kAttrDirectory`.
  virtual bool IsDirectory(const std::string& path);
  virtual std::string GetCurrentWorkingDirectory() = 0;
  /// `path` made absolute against the current directory, by text alone.
  virtual std::string GetFullPath(const std::string& path) = 0;

  // ---- Copy functions ------------------------------------------------------------
  // Streams passed in stay open, left where the copy stopped; streams these functions
  // open are closed before they return, and a destination file they created is removed
  // when the copy fails. Data moves in 512 KiB blocks.

  /// Copies `count` bytes from `src`'s position to `dst`'s position; false when `src`
  /// ends early, a write falls short, or `count` is negative.
  static bool Copy(IFile* src, IFile* dst, int64_t count, TCopyProgress progress = nullptr,
                   void* context = nullptr);
  /// Rewinds `src` and copies all of it to `dst`'s position.
  static bool Copy(IFile* src, IFile* dst, TCopyProgress progress = nullptr,
                   void* context = nullptr);
  /// Copies the file `src` of `srcFs` to the file `dst` of `dstFs`; without `overwrite`
  /// an existing destination makes it fail and stays untouched.
  static bool Copy(IFileSystem* srcFs, const std::string& src, IFileSystem* dstFs,
                   const std::string& dst, bool overwrite, TCopyProgress progress = nullptr,
                   void* context = nullptr);
  /// Copies the whole file `src` of `fs` to `dst`'s position.
  static bool Copy(IFileSystem* fs, const std::string& src, IFile* dst,
                   TCopyProgress progress = nullptr, void* context = nullptr);
  /// Rewinds `src` and copies all of it into the file `dst` of `fs`.
  static bool Copy(IFile* src, IFileSystem* fs, const std::string& dst, bool overwrite,
                   TCopyProgress progress = nullptr, void* context = nullptr);
  /// Copies `count` bytes from `src`'s position into the file `dst` of `fs`.
  static bool Copy(IFile* src, IFileSystem* fs, const std::string& dst, int64_t count,
                   bool overwrite, TCopyProgress progress = nullptr, void* context = nullptr);
};

/// The context of `IFileSystem_OffsetCopyProc`: the caller's progress function and
/// context, and the offsets added to the total and the done count of each report.
struct SOffsetCopyContext {
  TCopyProgress progress = nullptr;
  void* context = nullptr;
  int64_t totalOffset = 0;
  int64_t doneOffset = 0;
};

/// Progress function of a copy that runs in two steps: `wrapper` is an
/// `SOffsetCopyContext`; reports (total + totalOffset, done + doneOffset, context) to the
/// caller's function when there is one.
void IFileSystem_OffsetCopyProc(int64_t total, int64_t done, void* wrapper);

/// The process-wide table mapping URI prefixes to file systems.
///
/// "file:" URIs always resolve to the local file system: "file:/p", "file:///p" and
/// "file://localhost/p" give "/p"; a "file://" URI naming any other host is refused.
/// Register handlers before any thread looks a URI up; the table has no lock.
class CUriHandler {
 public:
  /// The one table, built on first use.
  static CUriHandler& instance();

  /// The file system for `uri`, with the recognised prefix (and a following "//")
  /// stripped from `uri` in place; null with `uri` unchanged when nothing matches.
  IFileSystem* GetHandler(std::string& uri);
  /// Appends (prefix, fs) to the table; `fs` is not owned and must outlive its use.
  void RegisterHandler(std::string prefix, IFileSystem* fs);

 private:
  CUriHandler() = default;

  std::vector<std::pair<std::string, IFileSystem*>> m_handlers;
};

}  // namespace zvk
