#include "zvk/IFileSystem.h"

#include "zvk/File.h"
#include "zvk/Path.h"

#include <algorithm>
#include <cstring>

namespace zvk {
namespace {

constexpr uint32_t kCopyBlock = 0x80000;
constexpr uint32_t kOpenSource = IFileSystem::kRead | IFileSystem::kOpenExisting;  // 0x12

uint32_t DestinationFlags(bool overwrite) {
  return IFileSystem::kWrite | (overwrite ? IFileSystem::kCreateAlways : IFileSystem::kCreateNew);
}

// Opens `dst` on `fs`, copies `count` bytes from `src`'s position into it and removes
// it again when the copy fails.
bool CopyIntoNewFile(IFile* src, IFileSystem* fs, const std::string& dst, int64_t count,
                     bool overwrite, TCopyProgress progress, void* context) {
  std::unique_ptr<IFile> out = fs->OpenFile(dst, DestinationFlags(overwrite));
  if (!out) return false;
  const bool copied = IFileSystem::Copy(src, out.get(), count, progress, context);
  out.reset();
  if (!copied) fs->RemoveFile(dst);
  return copied;
}

// The two-step copy of a file system that copies to and from other file systems but not
// within itself: out to a private temporary folder of the local disk and back in.
bool CopyThroughLocalTemp(IFileSystem* fs, const std::string& src, const std::string& dst,
                          bool overwrite, TCopyProgress progress, void* context) {
  CFileSystem* local = fileSystem();
  const std::string folder = local->CreateTempDirectory();
  if (folder.empty()) return false;
  const std::string temp = path::MakePath(folder, "copy", '/');
  SOffsetCopyContext wrapper{progress, context, fs->GetInfo(src).size, 0};
  bool copied = fs->Copy(src, local, temp, true, IFileSystem_OffsetCopyProc, &wrapper);
  if (copied) {
    wrapper.doneOffset = wrapper.totalOffset;
    copied = fs->Copy(local, temp, dst, overwrite, IFileSystem_OffsetCopyProc, &wrapper);
  }
  local->RemoveFile(temp);
  local->RemoveDir(folder, false);
  return copied;
}

}  // namespace

uint32_t IFileSystem::GetCapabilities() { return 0; }

bool IFileSystem::Copy(const std::string&, const std::string&, bool, TCopyProgress, void*) {
  return false;
}

bool IFileSystem::Copy(const std::string&, IFile*, TCopyProgress, void*) { return false; }

bool IFileSystem::Copy(IFile*, const std::string&, bool, TCopyProgress, void*) { return false; }

bool IFileSystem::Copy(IFile*, const std::string&, int64_t, bool, TCopyProgress, void*) {
  return false;
}

bool IFileSystem::Copy(const std::string&, IFileSystem*, const std::string&, bool, TCopyProgress,
                       void*) {
  return false;
}

bool IFileSystem::Copy(IFileSystem*, const std::string&, const std::string&, bool, TCopyProgress,
                       void*) {
  return false;
}

bool IFileSystem::FileExists(const std::string& path) { return IsFile(path); }

bool IFileSystem::IsFile(const std::string& path) {
  return (GetInfo(path).attributes & kAttrFile) != 0;
}

bool IFileSystem::IsDirectory(const std::string& path) {
  return (GetInfo(path).attributes & kAttrDirectory) != 0;
}

bool IFileSystem::Copy(IFile* src, IFile* dst, int64_t count, TCopyProgress progress,
                       void* context) {
  if (!src || !dst || count < 0) return false;
  const size_t blockSize = static_cast<size_t>(std::min<int64_t>(count, kCopyBlock));
  auto buffer = std::make_unique<uint8_t[]>(std::max<size_t>(blockSize, 1));
  int64_t done = 0;
  if (progress) progress(count, 0, context);
  while (done != count) {
    const auto want = static_cast<uint32_t>(std::min<int64_t>(count - done, kCopyBlock));
    const uint32_t got = src->Read(buffer.get(), want);
    if (got == 0 || dst->Write(buffer.get(), got) != got) break;
    done += got;
    if (progress) progress(count, done, context);
  }
  return done == count;
}

bool IFileSystem::Copy(IFile* src, IFile* dst, TCopyProgress progress, void* context) {
  if (!src || !dst) return false;
  src->SeekToBegin();
  return Copy(src, dst, src->GetSize(), progress, context);
}

bool IFileSystem::Copy(IFileSystem* srcFs, const std::string& src, IFileSystem* dstFs,
                       const std::string& dst, bool overwrite, TCopyProgress progress,
                       void* context) {
  if (!srcFs || !dstFs) return false;
  if (srcFs == dstFs) {
    const uint32_t caps = srcFs->GetCapabilities();
    if (caps & kCapCopyWithin) return srcFs->Copy(src, dst, overwrite, progress, context);
    if (caps & kCapCopyStreams)
      return CopyThroughLocalTemp(srcFs, src, dst, overwrite, progress, context);
  }
  if (srcFs->GetCapabilities() & kCapCopyStreams)
    return srcFs->Copy(src, dstFs, dst, overwrite, progress, context);
  if (dstFs->GetCapabilities() & kCapCopyStreams)
    return dstFs->Copy(srcFs, src, dst, overwrite, progress, context);

  std::unique_ptr<IFile> in = srcFs->OpenFile(src, kOpenSource);
  if (!in) return false;
  in->SeekToBegin();
  return CopyIntoNewFile(in.get(), dstFs, dst, in->GetSize(), overwrite, progress, context);
}

bool IFileSystem::Copy(IFileSystem* fs, const std::string& src, IFile* dst, TCopyProgress progress,
                       void* context) {
  if (!fs || !dst) return false;
  if (fs->GetCapabilities() & kCapCopyStreams) return fs->Copy(src, dst, progress, context);
  std::unique_ptr<IFile> in = fs->OpenFile(src, kRead | kOpenOrCreate);
  if (!in) return false;
  in->SeekToBegin();
  return Copy(in.get(), dst, in->GetSize(), progress, context);
}

bool IFileSystem::Copy(IFile* src, IFileSystem* fs, const std::string& dst, bool overwrite,
                       TCopyProgress progress, void* context) {
  if (!src || !fs) return false;
  if (fs->GetCapabilities() & kCapCopyStreams)
    return fs->Copy(src, dst, overwrite, progress, context);
  src->SeekToBegin();
  return CopyIntoNewFile(src, fs, dst, src->GetSize(), overwrite, progress, context);
}

bool IFileSystem::Copy(IFile* src, IFileSystem* fs, const std::string& dst, int64_t count,
                       bool overwrite, TCopyProgress progress, void* context) {
  if (!src || !fs) return false;
  if (fs->GetCapabilities() & kCapCopyStreams)
    return fs->Copy(src, dst, count, overwrite, progress, context);
  return CopyIntoNewFile(src, fs, dst, count, overwrite, progress, context);
}

void IFileSystem_OffsetCopyProc(int64_t total, int64_t done, void* wrapper) {
  const auto* offsets = static_cast<const SOffsetCopyContext*>(wrapper);
  if (offsets && offsets->progress)
    offsets->progress(total + offsets->totalOffset, done + offsets->doneOffset, offsets->context);
}

CUriHandler& CUriHandler::instance() {
  static CUriHandler table;
  return table;
}

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsLocalHost(const std::string& host) {
  static constexpr char kLocalHost[] = "localhost";
  if (host.size() != sizeof kLocalHost - 1) return false;
  for (size_t i = 0; i < host.size(); ++i) {
    char c = host[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kLocalHost[i]) return false;
  }
  return true;
}

}  // namespace

IFileSystem* CUriHandler::GetHandler(std::string& uri) {
  if (StartsWith(uri, "file:")) {
    std::string rest = uri.substr(5);
    if (StartsWith(rest, "//")) {
      // "//" introduces an authority: only this machine may be named, or else the
      // host name would be taken as the first folder of a relative local path.
      const size_t slash = rest.find('/', 2);
      const std::string host = rest.substr(2, slash == std::string::npos ? slash : slash - 2);
      if (!host.empty() && !IsLocalHost(host)) return nullptr;
      rest = slash == std::string::npos ? std::string("/") : rest.substr(slash);
    }
    uri = std::move(rest);
    return fileSystem();
  }
  for (const auto& [prefix, fs] : m_handlers) {
    if (!StartsWith(uri, prefix)) continue;
    uri.erase(0, prefix.size());
    if (StartsWith(uri, "//")) uri.erase(0, 2);
    return fs;
  }
  return nullptr;
}

void CUriHandler::RegisterHandler(std::string prefix, IFileSystem* fs) {
  m_handlers.emplace_back(std::move(prefix), fs);
}

}  // namespace zvk
