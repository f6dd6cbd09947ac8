// A folder of images as one movie: listing and ordering the frame files at open, and
// reading each frame through the format that recognises its file.

#include <algorithm>

#include "zvk/Path.h"
#include "zvk/StagedFile.h"
#include "zvk/files/FolderImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file {

namespace {

constexpr const char* kSideFile = "folder.qzrset";
constexpr int64_t kMaxSideFile = 64 * 1024 * 1024;

}  // namespace

bool CFolderImagerFile::Register() {
  SImagerFileFactoryExtraStuff extra;
  extra.CanOpen = &CFolderImagerFile::CanOpen;
  return imagerFileFactory()->Register<CFolderImagerFile>("Folder", extra);
}

bool CFolderImagerFile::CanOpen(IFileSystem* fs, const std::string& path, unsigned) {
  return fs != nullptr && fs->IsDirectory(path);
}

bool CFolderImagerFile::Open(IFileSystem* fs, const std::string& path, unsigned) {
  Close();
  m_frameFiles.clear();
  m_numFrames = 0;
  if (fs == nullptr) return false;
  CImagerFileFactory* registry = imagerFileFactory();
  const IFileSystem::CDirectoryListing listing = fs->GetDirectoryListing(path, "*");
  std::vector<std::string> files;
  for (const IFileSystem::CDirectoryEntry& entry : listing.entries) {
    // Subfolders are never frames, not even folders the registry would open.
    if ((entry.attributes & IFileSystem::kAttrDirectory) != 0) continue;
    const std::string full = entry.path.empty() ? path::MakePath(path, entry.name, '/') : entry.path;
    if (registry->IsImagerFile(fs, full, 0)) files.push_back(full);
  }
  if (files.empty()) return false;
  std::sort(files.begin(), files.end(), StringCompareNaturalLess);
  std::shared_ptr<IImagerFile> first = registry->OpenImagerFile(fs, files.front(), 0);
  IImagerFileStream* stream = first ? first->stream(0) : nullptr;
  if (stream == nullptr) return false;
  m_dataType = stream->dataType();
  m_width = stream->width();
  m_height = stream->height();
  m_numFrames = static_cast<uint32_t>(files.size());
  m_frameFiles = std::move(files);
  m_current = std::move(first);
  m_fs = fs;
  m_path = path;
  return true;
}

void CFolderImagerFile::Close() { m_current.reset(); }

EUnit CFolderImagerFile::baseUnit() {
  IImagerFileStream* stream = m_current ? m_current->stream(0) : nullptr;
  return stream != nullptr ? stream->baseUnit() : IImagerFileStream::baseUnit();
}

ETempType CFolderImagerFile::baseTempType() {
  IImagerFileStream* stream = m_current ? m_current->stream(0) : nullptr;
  return stream != nullptr ? stream->baseTempType() : IImagerFileStream::baseTempType();
}

std::string CFolderImagerFile::SideFilePath() const { return path::MakePath(m_path, kSideFile, '/'); }

bool CFolderImagerFile::GetReduceObjects(CReduceObjectArray& records) {
  if (!m_current) return false;
  const std::string side = SideFilePath();
  std::unique_ptr<IFile> file =
      m_fs->IsFile(side) ? m_fs->OpenFile(side, IFileSystem::kOpenExisting | IFileSystem::kRead) : nullptr;
  const int64_t size = file ? file->GetSize() : -1;
  // The side file holds view settings, a few kilobytes; anything huge is not ours.
  if (size >= 0 && size <= kMaxSideFile) {
    std::string text(static_cast<size_t>(size), '\0');
    if (file->ReadBytes(text.data(), static_cast<uint32_t>(size))) {
      auto workspace = std::dynamic_pointer_cast<reduce::CWorkspaceReduceObject>(
          records.GetObjectOfType(reduce::CWorkspaceReduceObject::classTypeID(), -1, true));
      if (workspace) workspace->xml = std::move(text);
    }
  }
  if (file) file->Close();
  return m_current->GetReduceObjects(records);
}

bool CFolderImagerFile::CanUpdateReduceObject(SGuid typeId) {
  return typeId == reduce::CWorkspaceReduceObject::classTypeID();
}

bool CFolderImagerFile::UpdateReduceObject(std::shared_ptr<IReduceObject> record) {
  auto workspace = std::dynamic_pointer_cast<reduce::CWorkspaceReduceObject>(record);
  if (!workspace || m_fs == nullptr || workspace->xml.size() > static_cast<size_t>(kMaxSideFile)) return false;
  // The settings replace the old side file only once they are written whole.
  CStagedFile staged;
  std::unique_ptr<IFile> file =
      staged.Open(m_fs, SideFilePath(), IFileSystem::kCreateAlways | IFileSystem::kWrite);
  if (!file) return false;
  if (!file->WriteBytes(workspace->xml.data(), static_cast<uint32_t>(workspace->xml.size()))) {
    staged.Discard(std::move(file));
    return false;
  }
  return staged.Commit(std::move(file));
}

bool CFolderImagerFile::GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  return GetFrame(TypedImageView{}, frame, preset, records);
}

bool CFolderImagerFile::GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  // A closed reader or a frame past the list has no file to read.
  if (!m_current || m_fs == nullptr || frame >= m_frameFiles.size()) return false;
  std::shared_ptr<IImagerFile> file = imagerFileFactory()->OpenImagerFile(m_fs, m_frameFiles[frame], 0);
  IImagerFileStream* stream = file ? file->stream(0) : nullptr;
  if (stream == nullptr) return false;
  file->setStreamOffset(m_streamOffset);
  if (stream->dataType() != m_dataType || stream->width() != m_width || stream->height() != m_height) return false;
  m_current = std::move(file);
  const bool read = (dst.width != 0 && dst.height != 0 && dst.depth != 0)
                        ? stream->GetFrame(dst, 0, preset, records)
                        : stream->GetReduceObjectsForFrame(0, preset, records);
  if (const auto info = records.GetFrameInfoForStream(m_streamOffset, preset, false)) info->frame = frame;
  return read;
}

}  // namespace zvk::file
