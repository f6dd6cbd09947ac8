/*
 * Supplies the image tests with pattern images, memory and failing streams, temporary folders, and
 * shell and Python runs whose output is captured. Two pieces of process-wide state are set up
 * during static initialization: a log file, registered with gtest so that it exists before the
 * first test, and under AddressSanitizer an allocation hook that keeps the largest block size
 * seen. A test that measures allocations resets that size, runs the code and then reads it, after
 * asking whether tracking is on at all.
 */
#include "ImageTestSupport.h"

#include "zvk/File.h"
#include "zvk/Log.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (GCC ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, size_t), void (*freeHook)(const volatile void*));
#endif

namespace zvk::test {

namespace {

// Atomic because the hook runs on whichever thread allocates.
std::atomic<size_t> g_largestBlock{0};

#if defined(__SANITIZE_ADDRESS__)
// Raises the maximum without a lock, and allocates nothing itself since it runs inside the
// allocator. A failed exchange reloads seen: with 100 stored and n = 300, another thread storing
// 500 first ends the loop and leaves 500 in place.
void MallocHook(const volatile void*, size_t n) {
  size_t seen = g_largestBlock.load(std::memory_order_relaxed);
  while (n > seen && !g_largestBlock.compare_exchange_weak(seen, n)) {
  }
}
// The hooks are installed as a pair, but freeing does not lower a maximum.
void FreeHook(const volatile void*) {}
const bool g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook) != 0;
#else
// Nothing updates the maximum in this build, so LargestBlock() stays at 0 and says nothing about
// the code under test.
const bool g_hooksInstalled = false;
#endif

// Sends the process log to a file of the test program's own, so tests can read what
// the codecs wrote to it.
class CLogEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    m_path = fileSystem()->GetTempFilename();
    // A fatal failure leaves SetUp here, so the logger is never given an empty path.
    ASSERT_FALSE(m_path.empty());
    logger().SetFile(m_path);
  }
  void TearDown() override {
    // Flushed before the file is removed, so pending text is written while the file still has its
    // name.
    logger().Flush();
    fileSystem()->RemoveFile(m_path);
  }
  static std::string& path() { return m_path; }

 private:
  // Static, because LogText() needs the path and has no environment object at hand.
  static inline std::string m_path;
};

// The initializer registers the environment before main runs. gtest takes ownership of the object
// and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const g_logEnvironment =
    ::testing::AddGlobalTestEnvironment(new CLogEnvironment);

}  // namespace

// If the allocation fails, the image comes back as Allocate left it, so callers need to check it.
// With seed 0, byte 0 of the pixel at x = 1, y = 2 is 7 + 26 = 33.
TypedImage PatternImage(EDataType type, uint64_t width, uint64_t height, unsigned seed) {
  TypedImage image;
  if (!image.Allocate(type, width, height)) return image;
  const uint32_t bytes = DataTypeWidth(type);
  for (uint64_t y = 0; y < height; ++y) {
    // Rows start rowStride bytes apart, which may be more than the pixels need; any padding is not
    // written.
    auto* row = static_cast<uint8_t*>(image.data) + y * image.rowStride;
    for (uint64_t x = 0; x < width; ++x)
      for (uint32_t b = 0; b < bytes; ++b)
        row[x * bytes + b] = static_cast<uint8_t>(x * 7 + y * 13 + b * 29 + seed);
  }
  return image;
}

bool SamePixels(const TypedImageView& a, const TypedImageView& b) {
  if (a.type != b.type || a.width != b.width || a.height != b.height) return false;
  // Only the pixel bytes of a row are compared, so views with different strides or padding can
  // still be equal.
  const uint64_t rowBytes = a.width * DataTypeWidth(a.type);
  for (uint64_t y = 0; y < a.height; ++y)
    if (std::memcmp(static_cast<const uint8_t*>(a.data) + y * a.rowStride,
                    static_cast<const uint8_t*>(b.data) + y * b.rowStride, rowBytes) != 0)
      return false;
  return true;
}

std::unique_ptr<CMemFile> MemFileOf(const std::vector<uint8_t>& bytes) {
  auto file = std::make_unique<CMemFile>();
  if (!bytes.empty()) file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // Writing leaves the position at the end, and the code under test expects to read from the
  // start.
  file->SeekToBegin();
  return file;
}

std::vector<uint8_t> BytesOf(const CMemFile& file) {
  return std::vector<uint8_t>(file.data(), file.data() + file.size());
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that did not open yields the end iterator at once, which gives the empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

uint32_t CFailingFile::Write(const void* data, uint32_t n) {
  // The limit applies to all bytes written so far, not to the position, so overwriting uses it up
  // too. With a limit of 10 and 8 written, a write of 5 stores 2 and returns 2, and the next one
  // returns 0.
  const uint64_t room = m_written < m_limit ? m_limit - m_written : 0;
  const auto allowed = static_cast<uint32_t>(std::min<uint64_t>(n, room));
  const uint32_t written = allowed ? CMemFile::Write(data, allowed) : 0;
  m_written += written;
  return written;
}

std::unique_ptr<IFile> CForwardingFileSystem::OpenFile(const std::string& path, uint32_t flags) {
  // Noted before the open is tried, so a path whose open fails is listed as well.
  if (flags & kWrite) written.push_back(path);
  return fileSystem()->OpenFile(path, flags);
}
IFileSystem::CDirectoryListing CForwardingFileSystem::GetDirectoryListing(
    const std::string& directory, const std::string& pattern) {
  return fileSystem()->GetDirectoryListing(directory, pattern);
}
IFileSystem::CDirectoryEntry CForwardingFileSystem::GetInfo(const std::string& path) {
  return fileSystem()->GetInfo(path);
}
bool CForwardingFileSystem::RemoveFile(const std::string& path) {
  return fileSystem()->RemoveFile(path);
}
bool CForwardingFileSystem::MakeDir(const std::string& path, bool recursive) {
  return fileSystem()->MakeDir(path, recursive);
}
bool CForwardingFileSystem::RemoveDir(const std::string& path, bool recursive) {
  return fileSystem()->RemoveDir(path, recursive);
}
bool CForwardingFileSystem::SetCurrentWorkingDirectory(const std::string& path) {
  return fileSystem()->SetCurrentWorkingDirectory(path);
}
std::string CForwardingFileSystem::GetCurrentWorkingDirectory() {
  return fileSystem()->GetCurrentWorkingDirectory();
}
std::string CForwardingFileSystem::GetFullPath(const std::string& path) {
  return fileSystem()->GetFullPath(path);
}

CTempDir::CTempDir() : m_path(fileSystem()->CreateTempDirectory()) {}

CTempDir::~CTempDir() {
  // The check keeps a failed creation from turning into a recursive removal of an empty path.
  if (!m_path.empty()) fileSystem()->RemoveDir(m_path, true);
}

std::vector<std::string> CTempDir::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_path))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, and sorting lets tests compare against a plain list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the text, adds an escaped quote
  // and opens it again: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

SCommandResult Run(const std::string& command) {
  SCommandResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  // A shell ended by a signal has no exit code; -1 keeps that apart from a normal end.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

SCommandResult RunPython(const std::string& script, const std::vector<std::string>& args) {
  // The script travels as one quoted word after -c, so the first entry of args is sys.argv[1] in
  // it.
  std::string command = std::string(ZVK_PYTHON3) + " -c " + Quote(script);
  for (const std::string& arg : args) command += " " + Quote(arg);
  return Run(command);
}

SPilImage PilRead(const std::string& path, unsigned frame) {
  // The pixels go to a file of their own because the captured output is text, mixed with whatever
  // Python prints as an error.
  static const char* kScript = R"(
import sys
import numpy as np
from PIL import Image
im = Image.open(sys.argv[1])
frames = getattr(im, 'n_frames', 1)
im.seek(int(sys.argv[3]))
open(sys.argv[2], 'wb').write(np.asarray(im).tobytes())
print('%s %d %d %d' % (im.mode, im.size[0], im.size[1], frames))
)";
  SPilImage image;
  const std::string dump = path + ".pil";
  const SCommandResult run = RunPython(kScript, {path, dump, std::to_string(frame)});
  image.output = run.output;
  char mode[32] = {};
  // The image counts as read only if the script succeeded and all four fields were found. The
  // limit of 31 leaves room for the terminator in mode.
  if (run.status == 0 && std::sscanf(run.output.c_str(), "%31s %u %u %u", mode, &image.width,
                                     &image.height, &image.frames) == 4) {
    image.ok = true;
    image.mode = mode;
    image.pixels = ReadFileBytes(dump);
  }
  // Done on the failure path too, as the script may have written the dump before it stopped.
  std::remove(dump.c_str());
  return image;
}

std::string LogText() {
  // Entries may still be buffered in the logger, and the file is read separately from it.
  logger().Flush();
  const std::vector<uint8_t> bytes = ReadFileBytes(CLogEnvironment::path());
  return std::string(bytes.begin(), bytes.end());
}

void ResetLargestBlock() { g_largestBlock = 0; }
size_t LargestBlock() { return g_largestBlock.load(); }
bool AllocationsTracked() { return g_hooksInstalled; }

}  // namespace zvk::test
