#pragma once
/// \file
/// A folder of image files as one movie: every file the registry recognises is a frame,
/// in the natural order of the paths (numbers compare by value), read through the format
/// that recognises it. Read only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/files/ImagerFile.h"

namespace zvk::file {

/// Natural order of paths through an ICU collator loaded at run time (numeric collation,
/// secondary strength: case is ignored, accents count). Without the library, or without
/// one of its functions, paths compare byte-wise. Once made, any thread may compare.
class CNaturalOrder {
 public:
  /// Loads `library` and looks its functions up by name plus `suffix`, then plain.
  CNaturalOrder(const char* library, const char* suffix);
  ~CNaturalOrder();
  CNaturalOrder(const CNaturalOrder&) = delete;
  CNaturalOrder& operator=(const CNaturalOrder&) = delete;

  /// True when `a` comes strictly before `b`. A failing collation writes
  /// "ucol_strcollUTF8 failed.\n" to standard error and its result stands.
  bool Less(const std::string& a, const std::string& b) const;
  /// Whether the collator is in use (else the order is byte-wise).
  bool hasCollator() const { return m_collator != nullptr; }

 private:
  using Strcoll = int (*)(void*, const char*, int32_t, const char*, int32_t, int*);
  void* m_library = nullptr;
  void* m_collator = nullptr;
  Strcoll m_strcoll = nullptr;
  void (*m_close)(void*) = nullptr;
};

/// The order of frame files: the process-wide `CNaturalOrder` of "libicui18n.so.72",
/// made on the first call from any thread.
bool StringCompareNaturalLess(const std::string& a, const std::string& b);

/// Symbol `name` + `suffix` of a loaded library (joined in a 1024-byte buffer), else the
/// plain `name`; null when neither is there.
void* dlsym_suffix(void* library, const char* name, const char* suffix);

/// The "Folder" format. The reader is its own single stream. Frames are opened anew
/// through the registry for every read. Not thread-safe.
class CFolderImagerFile : public IImagerFile, public IImagerFileStream {
 public:
  CFolderImagerFile() = default;
  ~CFolderImagerFile() override = default;

  /// Registers "Folder" with the path recogniser only.
  static bool Register();
  /// True exactly for a directory.
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned openFlags);

  // ---- IImagerFile -------------------------------------------------------------------
  const char* GetName() override { return "Folder"; }
  std::string GetFilename(int) override { return m_path; }
  bool Open(IFileSystem* fs, const std::string& path, unsigned openFlags) override;
  uint16_t streamOffset() override { return m_streamOffset; }
  void setStreamOffset(uint16_t offset) override { m_streamOffset = offset; }
  /// Releases the current frame file; the frame list stays, but nothing reads until the
  /// folder is opened again.
  void Close() override;
  IImagerFileStream* stream(uint16_t) override { return this; }
  /// The stored view settings of the side file "folder.qzrset" as the workspace record
  /// (when there is one), then the current frame file's records; false when not open.
  bool GetReduceObjects(CReduceObjectArray& records) override;
  /// Writes a workspace record's text to the side file; false for any other record.
  bool UpdateReduceObject(std::shared_ptr<IReduceObject> record) override;
  /// True exactly for the workspace record.
  bool CanUpdateReduceObject(SGuid typeId) override;

  // ---- IImagerFileStream -------------------------------------------------------------
  EDataType dataType() override { return m_dataType; }
  unsigned width() override { return m_width; }
  unsigned height() override { return m_height; }
  unsigned numFrames() override { return m_numFrames; }
  /// The current frame file's base unit; counts when the reader is not open.
  EUnit baseUnit() override;
  /// The current frame file's temperature scale, which goes with its base unit; the
  /// default when the reader is not open.
  ETempType baseTempType() override;
  bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  /// Frame `frame` is frame 0 of its file, which must match the first file's type and
  /// size; an empty view reads only the records.
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;

  /// Full paths of the frame files, in frame order.
  const std::vector<std::string>& frameFiles() const { return m_frameFiles; }

 private:
  std::string SideFilePath() const;

  std::string m_path = "No File";
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_numFrames = 0;
  EDataType m_dataType = InvalidDataType;
  std::shared_ptr<IImagerFile> m_current;
  IFileSystem* m_fs = nullptr;
  std::vector<std::string> m_frameFiles;
  uint16_t m_streamOffset = 0;
};

}  // namespace zvk::file
