#include "zvk/FlatFileSystem.h"

#include "zvk/Ascii.h"
#include "zvk/Path.h"

#include <algorithm>

namespace zvk {
namespace {

IFileSystem::CDirectoryEntry ImpliedDirectory(std::string fullPath, std::string name) {
  IFileSystem::CDirectoryEntry entry;
  entry.path = std::move(fullPath);
  entry.name = std::move(name);
  entry.attributes = IFileSystem::kAttrDirectory;
  entry.size = 0;
  entry.modifiedTime = CDateTime::Now();
  return entry;
}

bool NameListed(const IFileSystem::CDirectoryListing& listing, const std::string& name) {
  return std::any_of(listing.entries.begin(), listing.entries.end(),
                     [&](const IFileSystem::CDirectoryEntry& e) { return ascii_case_equals(e.name, name); });
}

}  // namespace

std::string CFlatFileSystem::GetFullPath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path::ConvertSlashes(path, '/');
  return path::ConvertSlashes(path::ExpandRelativePath(m_currentDirectory, path, '/'), '/');
}

std::string CFlatFileSystem::GetCurrentWorkingDirectory() { return m_currentDirectory; }

bool CFlatFileSystem::SetCurrentWorkingDirectory(const std::string& path) {
  if (!IsDirectory(path)) return false;
  m_currentDirectory = path::AppendTrailingSlash(GetFullPath(path), '/');
  return true;
}

bool CFlatFileSystem::UpdateDirectoryEntry(CDirectoryEntry&) { return true; }

std::vector<IFileSystem::CDirectoryEntry>::iterator CFlatFileSystem::FindStored(
    const std::string& fullPath) {
  return std::find_if(m_entries.begin(), m_entries.end(),
                      [&](const CDirectoryEntry& e) { return ascii_case_equals(e.path, fullPath); });
}

IFileSystem::CDirectoryEntry CFlatFileSystem::GetInfo(const std::string& path) {
  const std::string full = GetFullPath(path);
  auto stored = FindStored(full);
  if (stored != m_entries.end()) {
    UpdateDirectoryEntry(*stored);
    return *stored;
  }
  const std::string dir = path::AppendTrailingSlash(full, '/');
  for (const CDirectoryEntry& e : m_entries) {
    if (!ascii_case_starts_with(e.path, dir)) continue;
    // The root keeps its one separator, so that every entry's path starts with "/".
    std::string implied = dir == "/" ? dir : path::RemoveTrailingSlash(dir);
    std::string name = path::GetFilename(implied);
    return ImpliedDirectory(std::move(implied), std::move(name));
  }
  return CDirectoryEntry{};
}

IFileSystem::CDirectoryListing CFlatFileSystem::GetDirectoryListing(const std::string& directory,
                                                                    const std::string& pattern) {
  CDirectoryListing listing;
  listing.fileSystem = this;
  const std::string d = path::AppendTrailingSlash(
      directory.empty() ? GetCurrentWorkingDirectory() : path::ConvertSlashes(directory, '/'), '/');
  listing.directory = d;
  const std::string patterns = pattern.empty() ? "*" : pattern;
  for (const CDirectoryEntry& e : m_entries) {
    if (!ascii_case_starts_with(e.path, d)) continue;
    const std::string rest = e.path.substr(d.size());
    const size_t slash = rest.find('/');
    const std::string item = rest.substr(0, slash);
    // An entry stored with a trailing or doubled separator would otherwise list itself
    // under an empty name, and recursive removal would never get deeper.
    if (item.empty() || !path::WildcardMatch(patterns, item) || NameListed(listing, item)) continue;
    if (slash == std::string::npos)
      listing.entries.push_back(e);
    else
      listing.entries.push_back(ImpliedDirectory(path::MakePath(d, item, '/'), item));
  }
  return listing;
}

std::string CFlatFileSystem::FullPathWithoutTrailingSlash(const std::string& path) {
  const std::string full = GetFullPath(path);
  // "a/new/" names the same directory as "a/new"; stored paths never end with "/".
  return full.size() > 1 ? path::RemoveTrailingSlash(full) : full;
}

bool CFlatFileSystem::CreateOneDirectory(const std::string& fullPath) {
  const CDirectoryEntry existing = GetInfo(fullPath);
  if ((existing.attributes & kAttrNotFound) == 0) return (existing.attributes & kAttrFile) == 0;
  if (!IsDirectory(path::GetDirectory(fullPath))) return false;
  CDirectoryEntry entry = ImpliedDirectory(fullPath, path::GetFilename(fullPath));
  m_entries.push_back(std::move(entry));
  return true;
}

bool CFlatFileSystem::CreateDirectoryImpl(const std::string& path, bool recursive) {
  const std::string full = FullPathWithoutTrailingSlash(path);
  if (!recursive) return CreateOneDirectory(full);
  std::vector<std::string> items;
  path::SplitPath(items, full);
  std::string prefix;
  for (const std::string& item : items) {
    prefix = path::MakePath(prefix, item, '/');
    if (!CreateDirectoryImpl(prefix, false)) return false;
  }
  return true;
}

bool CFlatFileSystem::RemoveDirectoryImpl(const std::string& path, bool recursive) {
  const std::string full = FullPathWithoutTrailingSlash(path);
  const CDirectoryListing listing = GetDirectoryListing(full, "*");
  if (recursive) {
    for (const CDirectoryEntry& e : listing.entries) {
      if (e.attributes & kAttrFile)
        DeleteFileImpl(e.path);
      else
        RemoveDirectoryImpl(e.path, true);
    }
    return RemoveDirectoryImpl(full, false);
  }
  if (!listing.entries.empty()) return false;
  auto stored = FindStored(full);
  if (stored == m_entries.end()) return true;
  if ((stored->attributes & kAttrDirectory) == 0) return false;
  m_entries.erase(stored);
  return true;
}

bool CFlatFileSystem::DeleteFileImpl(const std::string& path) {
  auto stored = FindStored(path);
  if (stored == m_entries.end()) return true;
  if ((stored->attributes & kAttrFile) == 0) return false;
  m_entries.erase(stored);
  return true;
}

}  // namespace zvk
