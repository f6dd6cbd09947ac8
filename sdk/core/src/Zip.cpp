#include "zvk/Zip.h"

#include "zvk/MemFile.h"

#include <minizip/ioapi.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace zvk {
namespace {

// minizip wants a name for its open callback; the stream is already open.
constexpr char kDummyName[] = "file";
// The largest piece handed to one IFile transfer (whose counts are 32-bit).
constexpr uint64_t kMaxPiece = 0x40000000;
// Streams other than memory streams are copied through a buffer of this size.
constexpr uint32_t kBufferSize = 4096;
// The first block a memory stream is given for an entry; it then doubles as data
// arrives, so that a size claimed by a hostile archive is never allocated up front.
constexpr uint64_t kFirstMemoryStep = uint64_t(1) << 20;

IFile* StreamOf(voidpf stream) { return static_cast<IFile*>(stream); }

voidpf ZCALLBACK mzOpen(voidpf opaque, const void*, int) { return opaque; }

// Short transfers are reported as such: minizip compares the count with its request.
uLong ZCALLBACK mzRead(voidpf, voidpf stream, void* buf, uLong size) {
  uLong done = 0;
  while (done < size) {
    const auto piece = static_cast<uint32_t>(std::min<uint64_t>(size - done, kMaxPiece));
    const uint32_t n = std::min(StreamOf(stream)->Read(static_cast<char*>(buf) + done, piece), piece);
    done += n;
    if (n < piece) break;
  }
  return done;
}

uLong ZCALLBACK mzWrite(voidpf, voidpf stream, const void* buf, uLong size) {
  uLong done = 0;
  while (done < size) {
    const auto piece = static_cast<uint32_t>(std::min<uint64_t>(size - done, kMaxPiece));
    const uint32_t n =
        std::min(StreamOf(stream)->Write(static_cast<const char*>(buf) + done, piece), piece);
    done += n;
    if (n < piece) break;
  }
  return done;
}

ZPOS64_T ZCALLBACK mzTell(voidpf, voidpf stream) {
  const int64_t position = StreamOf(stream)->GetPosition();
  return position < 0 ? std::numeric_limits<ZPOS64_T>::max() : static_cast<ZPOS64_T>(position);
}

// Some streams clamp a seek instead of failing, so success means landing exactly where
// minizip asked.
long ZCALLBACK mzSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (origin < ZLIB_FILEFUNC_SEEK_SET || origin > ZLIB_FILEFUNC_SEEK_END || offset > kMax) return -1;
  IFile* file = StreamOf(stream);
  const int64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0
                       : origin == ZLIB_FILEFUNC_SEEK_CUR ? file->GetPosition()
                                                          : file->GetSize();
  const auto delta = static_cast<int64_t>(offset);
  if (base < 0 || delta > std::numeric_limits<int64_t>::max() - base) return -1;
  // minizip's origins 0 set, 1 current, 2 end are ours plus one.
  return file->Seek(delta, static_cast<uint32_t>(origin) + 1) == base + delta ? 0 : -1;
}

int ZCALLBACK mzClose(voidpf, voidpf stream) {
  delete StreamOf(stream);
  return 0;
}

int ZCALLBACK mzCloseNoOp(voidpf, voidpf) { return 0; }

int ZCALLBACK mzTestError(voidpf, voidpf) { return 0; }

zlib_filefunc64_def Callbacks(IFile* file, bool owns) {
  zlib_filefunc64_def table{};
  table.zopen64_file = mzOpen;
  table.zread_file = mzRead;
  table.zwrite_file = mzWrite;
  table.ztell64_file = mzTell;
  table.zseek64_file = mzSeek;
  table.zclose_file = owns ? mzClose : mzCloseNoOp;
  table.zerror_file = mzTestError;
  table.opaque = file;
  return table;
}

// Reads the open entry straight into the buffer of `out`, growing it as data arrives.
bool ExtractIntoMemory(unzFile archive, uint64_t size, CMemFile* out) {
  if (size > static_cast<uint64_t>(CMemFile::kMaxSize)) return false;
  uint64_t done = 0;
  uint64_t target = std::min(size, kFirstMemoryStep);
  for (;;) {
    if (!out->SetSize(static_cast<int64_t>(target))) return false;
    while (done < target) {
      const int n = unzReadCurrentFile(archive, out->data() + done, static_cast<unsigned>(target - done));
      if (n <= 0) return false;
      done += static_cast<uint64_t>(n);
    }
    if (done == size) return true;
    target = std::min(size, target * 2);
  }
}

bool ExtractIntoStream(unzFile archive, uint64_t size, IFile* out) {
  std::array<unsigned char, kBufferSize> buffer;
  uint64_t remaining = size;
  while (remaining > 0) {
    const auto piece = static_cast<unsigned>(std::min<uint64_t>(remaining, kBufferSize));
    const int n = unzReadCurrentFile(archive, buffer.data(), piece);
    if (n <= 0) return false;
    const auto count = static_cast<uint32_t>(n);
    if (out->Write(buffer.data(), count) != count) return false;
    remaining -= count;
  }
  return true;
}

bool WriteStreamIntoEntry(zipFile archive, IFile* in) {
  std::array<unsigned char, kBufferSize> buffer;
  for (;;) {
    const uint32_t n = in->Read(buffer.data(), kBufferSize);
    if (n == 0) return true;
    if (zipWriteInFileInZip(archive, buffer.data(), std::min(n, kBufferSize)) != ZIP_OK) return false;
  }
}

}  // namespace

void* zipOpen(IFile* file, bool owns) {
  if (file == nullptr) return nullptr;
  zlib_filefunc64_def table = Callbacks(file, owns);
  // On failure minizip has already released the stream through the close callback.
  return zipOpen2_64(kDummyName, APPEND_STATUS_CREATE, nullptr, &table);
}

void* zipOpen(IFileSystem* fs, const std::string& path) {
  if (fs == nullptr) return nullptr;
  std::unique_ptr<IFile> stream = fs->OpenFile(path, IFileSystem::kRead | IFileSystem::kWrite |
                                                         IFileSystem::kCreateAlways);
  if (!stream) return nullptr;
  return zipOpen(stream.release(), true);
}

void* unzOpen(IFile* file, bool owns) {
  if (file == nullptr) return nullptr;
  zlib_filefunc64_def table = Callbacks(file, owns);
  return unzOpen2_64(kDummyName, &table);
}

void* unzOpen(IFileSystem* fs, const std::string& path) {
  if (fs == nullptr) return nullptr;
  std::unique_ptr<IFile> stream = fs->OpenFile(path, IFileSystem::kRead | IFileSystem::kOpenExisting);
  if (!stream) return nullptr;
  return unzOpen(stream.release(), true);
}

bool unzFileExists(void* archive, const char* name) {
  return archive != nullptr && name != nullptr && unzLocateFile(archive, name, 0) == UNZ_OK;
}

bool unzExtract(void* archive, const char* name, IFile* out) {
  if (out == nullptr || !unzFileExists(archive, name)) return false;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  if (unzOpenCurrentFile(archive) != UNZ_OK) return false;
  auto* memory = dynamic_cast<CMemFile*>(out);
  const uint64_t size = info.uncompressed_size;
  const bool complete = memory != nullptr ? ExtractIntoMemory(archive, size, memory)
                                          : ExtractIntoStream(archive, size, out);
  // Closing the entry is where a CRC mismatch of a completely read entry shows.
  const bool intact = unzCloseCurrentFile(archive) == UNZ_OK;
  if (complete && intact) return true;
  out->SetSize(0);
  return false;
}

bool zipAddFile(void* archive, const char* name, IFile* in) {
  if (archive == nullptr || in == nullptr) return false;
  auto* memory = dynamic_cast<CMemFile*>(in);
  const int64_t length = memory != nullptr ? memory->GetSize() : in->GetRemaining();
  const int zip64 = length >= int64_t(0xffffffff) ? 1 : 0;
  if (zipOpenNewFileInZip64(archive, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, zip64) != ZIP_OK)
    return false;
  bool written = true;
  if (memory != nullptr) {
    if (memory->size() > 0)
      written = zipWriteInFileInZip(archive, memory->data(), static_cast<unsigned>(memory->size())) == ZIP_OK;
  } else {
    written = WriteStreamIntoEntry(archive, in);
  }
  // The entry is completed in any case, so that the archive stays closable.
  const bool closed = zipCloseFileInZip(archive) == ZIP_OK;
  return written && closed;
}

}  // namespace zvk
