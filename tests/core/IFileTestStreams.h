#pragma once
// Minimal IFile implementations for the stream tests: a memory stream that can be told
// to fail, and a stdio stream on a real file. Test-only; the product streams live
// elsewhere.

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zvk/IFile.h"

namespace zvk::test {

using Bytes = std::vector<uint8_t>;

/// A GUID whose 16 bytes are all different, so that any swap shows.
inline const SGuid kTestGuid{0x00112233, 0x4455, 0x6677, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};

/// `n` letters a..z repeating: text without zero bytes of any length.
inline std::string Letters(size_t n) {
  std::string s(n, 'a');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

/// Growable memory stream. Budgets limit how many more bytes reads and writes may move
/// before they fall short (negative: no limit); SetSize and seeking can be made to fail.
/// Every Read and Write records its requested size.
class CTestMemoryStream : public IFile {
 public:
  std::vector<uint8_t> bytes;
  int64_t position = 0;
  int64_t writeBudget = -1;
  int64_t readBudget = -1;
  bool failSetSize = false;
  bool failSeek = false;
  std::vector<uint32_t> writeSizes;
  std::vector<uint32_t> readSizes;

  CTestMemoryStream() = default;
  explicit CTestMemoryStream(std::vector<uint8_t> initial) : bytes(std::move(initial)) {}

  uint32_t Write(const void* data, uint32_t n) override {
    writeSizes.push_back(n);
    const uint32_t count = Allow(writeBudget, n);
    const auto end = static_cast<size_t>(position) + count;
    if (end > bytes.size()) bytes.resize(end);
    if (count > 0) std::memcpy(bytes.data() + position, data, count);
    position += count;
    return count;
  }
  uint32_t Read(void* data, uint32_t n) override {
    readSizes.push_back(n);
    const auto size = static_cast<int64_t>(bytes.size());
    const int64_t available = position < size ? size - position : 0;
    const uint32_t count = Allow(readBudget, static_cast<uint32_t>(std::min<int64_t>(n, available)));
    if (count > 0) std::memcpy(data, bytes.data() + position, count);
    position += count;
    return count;
  }
  int64_t GetSize() override { return static_cast<int64_t>(bytes.size()); }
  int64_t GetPosition() override { return position; }
  int64_t Seek(int64_t offset, uint32_t origin) override {
    const int64_t base = origin == 1 ? 0 : origin == 2 ? position : GetSize();
    if (failSeek || base + offset < 0) return -1;
    return position = base + offset;
  }
  bool SetSize(int64_t n) override {
    if (failSetSize || n < 0) return false;
    bytes.resize(static_cast<size_t>(n));
    return true;
  }
  void Flush() override {}
  void Close() override {}
  bool canRead() override { return true; }
  bool canWrite() override { return true; }

  std::string Text() const { return std::string(bytes.begin(), bytes.end()); }

 private:
  static uint32_t Allow(int64_t& budget, uint32_t n) {
    if (budget < 0) return n;
    const auto count = static_cast<uint32_t>(std::min<int64_t>(budget, n));
    budget -= count;
    return count;
  }
};

/// Stream on a real file through stdio, for the cross-checks with outside tools.
class CTestDiskStream : public IFile {
 public:
  CTestDiskStream(const std::string& path, const char* mode) : file_(std::fopen(path.c_str(), mode)) {}
  ~CTestDiskStream() override { Close(); }
  CTestDiskStream(const CTestDiskStream&) = delete;
  CTestDiskStream& operator=(const CTestDiskStream&) = delete;

  bool isOpen() const { return file_ != nullptr; }

  uint32_t Write(const void* data, uint32_t n) override {
    return file_ ? static_cast<uint32_t>(std::fwrite(data, 1, n, file_)) : 0;
  }
  uint32_t Read(void* data, uint32_t n) override {
    return file_ ? static_cast<uint32_t>(std::fread(data, 1, n, file_)) : 0;
  }
  int64_t GetSize() override {
    if (!file_) return 0;
    const off_t here = ftello(file_);
    fseeko(file_, 0, SEEK_END);
    const off_t size = ftello(file_);
    fseeko(file_, here, SEEK_SET);
    return size;
  }
  int64_t GetPosition() override { return file_ ? ftello(file_) : 0; }
  int64_t Seek(int64_t offset, uint32_t origin) override {
    const int whence = origin == 1 ? SEEK_SET : origin == 2 ? SEEK_CUR : SEEK_END;
    if (!file_ || fseeko(file_, offset, whence) != 0) return -1;
    return ftello(file_);
  }
  bool SetSize(int64_t n) override {
    return file_ && std::fflush(file_) == 0 && ftruncate(fileno(file_), n) == 0;
  }
  void Flush() override {
    if (file_) std::fflush(file_);
  }
  void Close() override {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  bool canRead() override { return file_ != nullptr; }
  bool canWrite() override { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace zvk::test
