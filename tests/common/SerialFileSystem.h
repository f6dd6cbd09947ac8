#pragma once
// The local file system with streams that do not promise positional reads from several
// threads, so that a reader takes the path it takes for every other kind of stream (one
// read, then its pass); beside the local one it shows that both paths give the same frame.

#include <memory>
#include <string>
#include <utility>

#include "zvk/File.h"

namespace zvk::test {

// Forwards everything but the positional read, which is left to the base: seek, read, seek
// back, one thread at a time.
class CSerialFile : public IFile {
 public:
  explicit CSerialFile(std::unique_ptr<IFile> file) : m_file(std::move(file)) {}
  uint32_t Write(const void* data, uint32_t n) override { return m_file->Write(data, n); }
  uint32_t Read(void* data, uint32_t n) override { return m_file->Read(data, n); }
  int64_t GetSize() override { return m_file->GetSize(); }
  int64_t GetPosition() override { return m_file->GetPosition(); }
  int64_t Seek(int64_t offset, uint32_t origin) override { return m_file->Seek(offset, origin); }
  bool SetSize(int64_t n) override { return m_file->SetSize(n); }
  void Flush() override { m_file->Flush(); }
  void Close() override { m_file->Close(); }
  bool canRead() override { return m_file->canRead(); }
  bool canWrite() override { return m_file->canWrite(); }

 private:
  std::unique_ptr<IFile> m_file;
};

// The local disk; every file it opens is a CSerialFile.
class CSerialFileSystem : public CFileSystem {
 public:
  std::unique_ptr<IFile> OpenFile(const std::string& path, uint32_t flags) override {
    std::unique_ptr<IFile> file = CFileSystem::OpenFile(path, flags);
    if (!file) return {};
    return std::make_unique<CSerialFile>(std::move(file));
  }
};

}  // namespace zvk::test
