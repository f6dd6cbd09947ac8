/*
 * Reads and writes TIFF images over zvk::IFile streams through the TIFF library. Client procedures
 * turn the library's read, write, seek and size requests into stream calls, and tiffio::Open
 * builds a handle on them whose messages go to the process log. The load functions open a handle,
 * read the page's tags, compare the claimed size with the bytes stored in the stream, and then
 * decode to RGB24 or copy raw rows. The save functions set the tags, write the rows and flush. A
 * handle borrows the stream and the message counter, so both must outlive TIFFClose.
 */
#include "zvk/Tiff.h"

#include "ImageFileSupport.h"
#include "TiffClient.h"
#include "zvk/File.h"
#include "zvk/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

// ---- Client procedures ---------------------------------------------------------------

tmsize_t TIFFReadIFile(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<zvk::IFile*>(handle);
  auto* out = static_cast<uint8_t*>(buffer);
  tmsize_t done = 0;
  // IFile::Read takes a 32-bit count while tmsize_t may be wider, so large requests are split.
  // 5,000,000,000 bytes become one read of 4,294,967,295 and one of 705,032,705, provided each is
  // met in full; a shorter read just makes the loop go round again.
  while (done < size) {
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(size - done), 0xFFFFFFFFu));
    const uint32_t got = file->Read(out + done, n);
    // Without this exit a stream at its end would keep the loop spinning. The library receives the
    // short total and judges it itself.
    if (got == 0) break;
    done += got;
  }
  return done;
}

// Mirrors the read procedure: a partial write continues where it stopped, and a write that accepts
// nothing ends the loop with a total below `size`, by which the library recognizes the failure.
tmsize_t TIFFWriteIFile(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<zvk::IFile*>(handle);
  const auto* in = static_cast<const uint8_t*>(buffer);
  tmsize_t done = 0;
  while (done < size) {
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(size - done), 0xFFFFFFFFu));
    const uint32_t put = file->Write(in + done, n);
    if (put == 0) break;
    done += put;
  }
  return done;
}

toff_t TIFFSeekIFile(thandle_t handle, toff_t offset, int whence) {
  // Any whence other than SEEK_CUR and SEEK_END, SEEK_SET included, becomes origin 1.
  const uint32_t origin = whence == SEEK_CUR ? 2 : whence == SEEK_END ? 3 : 1;
  // toff_t is unsigned, so a value in its upper half would turn negative in the cast below. It is
  // refused with the same all-ones value that reports a failed seek.
  if (offset > toff_t(std::numeric_limits<int64_t>::max())) return toff_t(-1);
  const int64_t position = static_cast<zvk::IFile*>(handle)->Seek(int64_t(offset), origin);
  return position < 0 ? toff_t(-1) : toff_t(position);
}

// Streams belong to their owners, who close them.
int TIFFCloseIFile(thandle_t) { return 0; }

toff_t TIFFSizeIFile(thandle_t handle) {
  // A negative size cannot be expressed in toff_t and is reported as an empty stream.
  const int64_t size = static_cast<zvk::IFile*>(handle)->GetSize();
  return size < 0 ? 0 : toff_t(size);
}

// No mapping is offered, so the library reads through TIFFReadIFile.
int TIFFMapFileDummy(thandle_t, void**, toff_t*) { return 0; }
void TIFFUnmapFileDummy(thandle_t, void*, toff_t) {}

namespace zvk::tiffio {

namespace {

constexpr unsigned kMaxLoggedMessages = 16;
// The most a single allocation of the library may take.
constexpr tmsize_t kMaxSingleAllocation = tmsize_t(1) << 30;
// No codec of the library inflates data by more than this; a page whose strips would
// have to do so does not hold the data its header claims.
constexpr uint64_t kMaxCompressionRatio = 4096;

// Messages 1 to 16 of a handle are logged, the 17th is replaced by a notice, and later ones are
// dropped. The counter is shared by errors and warnings, so many warnings can use up the room for
// a later error.
int LogMessage(const char* kind, void* user, const char* module, const char* format,
               va_list args) {
  auto* messages = static_cast<SMessages*>(user);
  // Without a counter `seen` stays 0, so nothing is held back.
  const unsigned seen = messages != nullptr ? messages->count++ : 0;
  if (seen > kMaxLoggedMessages) return 1;
  if (seen == kMaxLoggedMessages) {
    logger().WriteLine(std::string("TIFF ") + kind + ": further messages of this file left out");
    return 1;
  }
  // Longer messages are cut to 511 characters; vsnprintf still terminates the text.
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::string line = std::string("TIFF ") + kind + ": ";
  if (module != nullptr && *module != 0) line.append(module).append(": ");
  logger().WriteLine(line + text);
  return 1;  // handled: the library's default handlers, which print, are not called
}

int ErrorToLog(TIFF*, void* user, const char* module, const char* format, va_list args) {
  return LogMessage("error", user, module, format, args);
}

int WarningToLog(TIFF*, void* user, const char* module, const char* format, va_list args) {
  return LogMessage("warning", user, module, format, args);
}

}  // namespace

TIFF* Open(IFile* file, const char* mode, SMessages* messages) {
  // The options are needed only during the open call, as the library copies their settings into
  // the handle; hence they are freed right after it, whether or not it succeeded. The `messages`
  // pointer itself is kept by the handle and used until TIFFClose.
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, ErrorToLog, messages);
  TIFFOpenOptionsSetWarningHandlerExtR(options, WarningToLog, messages);
  TIFF* tif = TIFFClientOpenExt("IFile", mode, static_cast<thandle_t>(file), TIFFReadIFile,
                                TIFFWriteIFile, TIFFSeekIFile, TIFFCloseIFile, TIFFSizeIFile,
                                TIFFMapFileDummy, TIFFUnmapFileDummy, options);
  TIFFOpenOptionsFree(options);
  return tif;
}

bool HasTiffSignature(IFile* file) {
  uint8_t h[4] = {};
  // The stream is rewound before and after the read, so the check works from any position and the
  // caller can go straight on to open the file.
  file->SeekToBegin();
  const bool read = file->ReadBytes(h, 4);
  file->SeekToBegin();
  if (!read) return false;
  const bool little = (h[0] == 'I' && h[1] == 'I') || (h[0] == 'E' && h[1] == 'P');
  const bool big = (h[0] == 'M' && h[1] == 'M') || (h[0] == 'P' && h[1] == 'E');
  if (!little && !big) return false;
  // Bytes 49 49 2A 00 give 0x2A | 0 = 42 in little-endian order, and 4D 4D 00 2A give the same in
  // big-endian order. 43 is the BigTIFF version.
  const unsigned version = little ? h[2] | (h[3] << 8) : (h[2] << 8) | h[3];
  return version == 42 || version == 43;
}

bool ReadTags(TIFF* tif, STags& tags) {
  // TIFFGetField leaves its output untouched when a tag is missing, so this reset supplies the
  // fallback: width and height stay 0 and fail the final test, while photometric stays 0xFFFF and
  // matches none of the layouts tested later.
  tags = STags{};
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &tags.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &tags.height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &tags.bitsPerSample);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &tags.samplesPerPixel);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &tags.photometric);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &tags.sampleFormat);
  return tags.width != 0 && tags.height != 0;
}

bool PageDataPlausible(TIFF* tif, IFile* file, const char* where) {
  const int64_t fileSize = file->GetSize();
  const bool tiled = TIFFIsTiled(tif) != 0;
  const uint32_t pieces = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  uint64_t stored = 0;
  // A stream of unknown or zero size skips the loop, leaving `stored` at 0 for the comparison
  // further down.
  for (uint32_t i = 0; i < pieces && fileSize > 0; ++i) {
    int error = 0;
    const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &error);
    const uint64_t count = TIFFGetStrileByteCountWithErr(tif, i, &error);
    // The count is compared with the space left after the offset, not offset + count with the
    // size, because that sum could wrap around in 64 bits. The offset test must come first, or the
    // subtraction itself would wrap.
    if (error != 0 || count == 0 || offset > uint64_t(fileSize) || count > uint64_t(fileSize) - offset) {
      image::LogFailure(where, "image data lies outside the file");
      return false;
    }
    stored += count;
  }
  STags tags;
  ReadTags(tif, tags);
  uint16_t planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  // With separate planes a scanline holds one sample per pixel, so the row size is multiplied by
  // the number of planes. The tile count already includes the planes.
  const uint64_t planes = planar == PLANARCONFIG_SEPARATE ? tags.samplesPerPixel : 1;
  const uint64_t decoded = tiled ? uint64_t(TIFFTileSize64(tif)) * pieces
                                 : uint64_t(TIFFScanlineSize64(tif)) * tags.height * planes;
  const uint64_t ratio = compression == COMPRESSION_NONE ? 1 : kMaxCompressionRatio;
  // An uncompressed 100 x 10 page of 8-bit RGB decodes to 3000 bytes and needs at least 3000
  // stored. A compressed 10000 x 10000 page decodes to 300,000,000 bytes and needs 300,000,000 /
  // 4096 = 73,242. The division rounds down, so small compressed pages pass easily.
  if (pieces == 0 || decoded == 0 || decoded / ratio > stored) {
    image::LogFailure(where, "the file holds less image data than its header claims");
    return false;
  }
  return true;
}

}  // namespace zvk::tiffio

namespace zvk {

namespace {

using tiffio::HasTiffSignature;
using tiffio::STags;

// GetTIFFInfo's element type: the scalar types of one-sample min-is-black pages.
EDataType InfoType(const STags& t) {
  // RGB24 is the answer for each page without a matching scalar type. One min-is-black sample of
  // 32 bits with format 3 gives Flt32, but the same with 16 bits gives RGB24.
  if (t.photometric != PHOTOMETRIC_MINISBLACK || t.samplesPerPixel != 1) return RGB24;
  const uint16_t f = t.sampleFormat;
  switch (t.bitsPerSample) {
    case 8: return f == 1 ? UInt8 : f == 2 ? Int8 : RGB24;
    case 16: return f == 1 ? UInt16 : f == 2 ? Int16 : RGB24;
    case 32: return f == 1 ? UInt32 : f == 2 ? Int32 : f == 3 ? Flt32 : RGB24;
    case 64: return f == 1 ? UInt64 : f == 2 ? Int64 : f == 3 ? Flt64 : RGB24;
    default: return RGB24;
  }
}

// LoadTIFFRaw's bytes per pixel.
uint64_t RawPixelBytes(const STags& t) {
  // These cases must stay in step with InfoType: a caller who sizes the buffer from the type
  // GetTIFFInfo reports has to reach the same byte count, or ReadRawRows turns the buffer down.
  if (t.photometric != PHOTOMETRIC_MINISBLACK || t.samplesPerPixel != 1) return 3;
  const uint16_t f = t.sampleFormat;
  switch (t.bitsPerSample) {
    case 8: return f == 1 || f == 2 ? 1 : 3;
    case 16: return f == 1 || f == 2 ? 2 : 3;
    case 32: return f >= 1 && f <= 3 ? 4 : 3;
    case 64: return f >= 1 && f <= 3 ? 8 : 3;
    default: return 3;
  }
}

// Counts the pages after the current (first) one, with a bound on the directory chain.
unsigned CountPages(TIFF* tif) {
  constexpr unsigned kMaxPages = 1u << 24;
  // Each successful TIFFReadDirectory makes the next page current, so tags of the first page have
  // to be read before this is called.
  unsigned pages = 1;
  while (pages < kMaxPages && TIFFReadDirectory(tif) == 1) ++pages;
  return pages;
}

// Decodes the current page to packed RGB24. The library converts the page's own layout to 32-bit
// RGBA pixels first, and the alpha byte is then dropped.
bool DecodeRgb(TIFF* tif, IFile* file, TypedImage& image) {
  STags tags;
  if (!tiffio::ReadTags(tif, tags) || !image::ImageSizeAllowed(tags.width, tags.height)) {
    image::LogFailure("LoadTIFF", "image size out of range");
    return false;
  }
  char message[1024] = {};
  // The library explains in `message` why it cannot convert a page, and that text goes to the log.
  if (TIFFRGBAImageOK(tif, message) != 1) {
    image::LogFailure("LoadTIFF", message);
    return false;
  }
  // Comes before both large allocations, so a tiny file claiming a huge image is turned down
  // without reserving memory for it.
  if (!tiffio::PageDataPlausible(tif, file, "LoadTIFF")) return false;
  std::vector<uint32_t> raster;
  try {
    raster.resize(uint64_t(tags.width) * tags.height);
  } catch (const std::bad_alloc&) {
    image::LogFailure("LoadTIFF", "out of memory");
    return false;
  }
  // The caller's image is first touched here. A decoding error below therefore returns false with
  // the image already allocated but not filled.
  if (!image.Allocate(RGB24, tags.width, tags.height)) {
    image::LogFailure("LoadTIFF", "out of memory");
    return false;
  }
  // Stops at the first error, so a damaged file fails rather than loading half an image.
  if (TIFFReadRGBAImageOriented(tif, tags.width, tags.height, raster.data(), ORIENTATION_TOPLEFT,
                                1) != 1)
    return false;
  auto* out = static_cast<uint8_t*>(image.data);
  // Top-left orientation puts the top row first in the raster, so pixels are copied in order,
  // without gaps between rows: pixel 2 goes to bytes 6, 7 and 8.
  for (uint64_t i = 0; i < raster.size(); ++i) {
    out[3 * i] = static_cast<uint8_t>(TIFFGetR(raster[i]));
    out[3 * i + 1] = static_cast<uint8_t>(TIFFGetG(raster[i]));
    out[3 * i + 2] = static_cast<uint8_t>(TIFFGetB(raster[i]));
  }
  return true;
}

// Copies the current page's rows unconverted into the caller's buffer, which must match exactly: a
// 640 x 480 UInt16 page has rows of 1280 bytes and needs `size` 614,400. When a row fails, the
// rows before it remain in the buffer.
bool ReadRawRows(TIFF* tif, IFile* file, void* buffer, unsigned size) {
  STags tags;
  if (!tiffio::ReadTags(tif, tags)) return false;
  const uint64_t rowBytes = uint64_t(tags.width) * RawPixelBytes(tags);
  if (uint64_t(size) != rowBytes * tags.height) {
    image::LogFailure("LoadTIFFRaw", "the buffer size does not match the image");
    return false;
  }
  // Rows of another size (more or wider samples than the rule above gives, separate
  // planes) would run past the caller's rows.
  if (TIFFIsTiled(tif) || uint64_t(TIFFScanlineSize64(tif)) != rowBytes) {
    image::LogFailure("LoadTIFFRaw", "the image rows are not of the expected layout");
    return false;
  }
  if (!tiffio::PageDataPlausible(tif, file, "LoadTIFFRaw")) return false;
  auto* out = static_cast<uint8_t*>(buffer);
  for (uint32_t row = 0; row < tags.height; ++row)
    if (TIFFReadScanline(tif, out + row * rowBytes, row, 0) < 0) return false;
  return true;
}

// The TIFF tags of one page written by SaveTIFFRaw.
struct SRawTags {
  uint16_t bits;
  uint16_t format;  // 0: not written
  uint16_t samples;
  uint16_t photometric;
};

// Uses the numeric value of EDataType as the table index, so the rows must follow the order of
// that enumeration. Returns false and leaves `t` alone for a type that cannot be written.
bool RawTagsFor(EDataType type, SRawTags& t) {
  static constexpr SRawTags kTable[13] = {
      {8, 2, 1, 1},  {8, 1, 1, 1},  {16, 2, 1, 1}, {16, 1, 1, 1}, {32, 2, 1, 1},
      {32, 1, 1, 1}, {64, 2, 1, 1}, {64, 1, 1, 1}, {32, 3, 1, 1}, {64, 3, 1, 1},
      {8, 0, 3, 2},  {0, 0, 0, 0},  {8, 0, 4, 2}};
  const auto code = static_cast<uint32_t>(type);
  // The cast to unsigned makes negative codes fail the range test as well. A row with 0 bits marks
  // a code inside the range that has no TIFF form here.
  if (code >= 13 || kTable[code].bits == 0) return false;
  t = kTable[code];
  return true;
}

// Writes the rows, then flushes the file's end; both must succeed.
bool WriteRows(TIFF* tif, const uint8_t* data, uint32_t height, uint64_t stride) {
  for (uint32_t row = 0; row < height; ++row)
    if (TIFFWriteScanline(tif, const_cast<uint8_t*>(data + row * stride), row, 0) < 0) return false;
  // TIFFClose returns nothing, so an error in writing the remaining data and the directory can be
  // noticed only through this explicit flush.
  return TIFFFlush(tif) == 1;
}

}  // namespace

bool IsTIFF(IFile* file) {
  if (file == nullptr || !HasTiffSignature(file)) return false;
  tiffio::SMessages messages;
  // The "h" in the mode makes the library read the header without loading the first directory, so
  // a true result does not promise a readable page.
  TIFF* tif = tiffio::Open(file, "rh", &messages);
  if (tif != nullptr) TIFFClose(tif);
  file->SeekToBegin();
  return tif != nullptr;
}

// The outputs are assigned only on success; on failure the caller's values stay as they were. The
// stream ends up at its start on each path where a file was given.
bool GetTIFFInfo(IFile* file, unsigned& width, unsigned& height, EDataType& type,
                 unsigned& pages) {
  if (file == nullptr || !HasTiffSignature(file)) return false;
  tiffio::SMessages messages;
  TIFF* tif = tiffio::Open(file, "r", &messages);
  if (tif == nullptr) {
    file->SeekToBegin();
    return false;
  }
  STags tags;
  const bool ok = tiffio::ReadTags(tif, tags);
  if (ok) {
    width = tags.width;
    height = tags.height;
    type = InfoType(tags);
    // Must stay last, since counting moves the handle away from the page described by `tags`.
    pages = CountPages(tif);
  }
  TIFFClose(tif);
  file->SeekToBegin();
  return ok;
}

bool GetTIFFInfo(IFile* file, unsigned& width, unsigned& height, EDataType& type) {
  // The page count is discarded, but the directory chain is still walked to obtain it.
  unsigned pages = 0;
  return GetTIFFInfo(file, width, height, type, pages);
}

// Needs no signature check of its own, because opening the handle fails on a stream that is not
// TIFF.
bool LoadTIFF(IFile* file, TypedImage& image) {
  if (file == nullptr) return false;
  file->SeekToBegin();
  tiffio::SMessages messages;
  TIFF* tif = tiffio::Open(file, "r", &messages);
  if (tif == nullptr) {
    file->SeekToBegin();
    return false;
  }
  const bool ok = DecodeRgb(tif, file, image);
  TIFFClose(tif);
  file->SeekToBegin();
  return ok;
}

bool LoadTIFFRaw(IFile* file, void* buffer, unsigned size) {
  if (file == nullptr || buffer == nullptr) return false;
  file->SeekToBegin();
  tiffio::SMessages messages;
  TIFF* tif = tiffio::Open(file, "r", &messages);
  if (tif == nullptr) {
    file->SeekToBegin();
    return false;
  }
  const bool ok = ReadRawRows(tif, file, buffer, size);
  TIFFClose(tif);
  // Possible after TIFFClose because the close procedure leaves the stream open.
  file->SeekToBegin();
  return ok;
}

bool SaveTIFF(const TypedImageView& view, IFile* file, CPropertyArray options) {
  (void)options;
  // Nothing is written to the stream until the view has passed this check.
  if (file == nullptr || view.type != RGB24 || !image::ViewReadable(view, 3)) {
    image::LogFailure("SaveTIFF", "the image is not a non-empty RGB24 view");
    return false;
  }
  tiffio::SMessages messages;
  TIFF* tif = tiffio::Open(file, "w", &messages);
  if (tif == nullptr) return false;
  // TIFFSetField is variadic and reads these two tags as 32-bit values, so the arguments must have
  // exactly that width.
  const auto width = static_cast<uint32_t>(view.width);
  const auto height = static_cast<uint32_t>(view.height);
  // The && chain stops at the first failure, so rows are written only after all tags have been
  // accepted; the library needs them to lay out the rows.
  const bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width) == 1 &&
                  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height) == 1 &&
                  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) == 1 &&
                  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3) == 1 &&
                  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
                  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == 1 &&
                  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) == 1 &&
                  TIFFSetField(tif, TIFFTAG_SOFTWARE, "Ostrix") == 1 &&
                  WriteRows(tif, static_cast<const uint8_t*>(view.data), height, view.rowStride);
  // Runs on failure too, since it frees the handle. `ok` was settled earlier by the flush in
  // WriteRows.
  TIFFClose(tif);
  if (!ok) image::LogFailure("SaveTIFF", "cannot write the file");
  return ok;
}

bool SaveTIFFRaw(IFile* file, void* data, unsigned width, unsigned height, EDataType type) {
  SRawTags t{};
  if (file == nullptr || data == nullptr || width == 0 || height == 0 || !RawTagsFor(type, t)) {
    image::LogFailure("SaveTIFFRaw", "no page of a writable element type");
    return false;
  }
  tiffio::SMessages messages;
  TIFF* tif = tiffio::Open(file, "w", &messages);
  if (tif == nullptr) return false;
  // The fourth sample of RGBA32 is plain (unassociated) alpha.
  const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
  bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width) == 1 &&
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height) == 1 &&
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, t.bits) == 1 &&
            (t.format == 0 || TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, t.format) == 1) &&
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, t.samples) == 1 &&
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, t.photometric) == 1 &&
            (t.samples != 4 || TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra) == 1) &&
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
            TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) == 1 &&
            TIFFSetField(tif, TIFFTAG_SOFTWARE, "Zentrix") == 1;
  // Rows are expected without padding. The product is formed in 64 bits, so a wide image cannot
  // overflow it.
  ok = ok && WriteRows(tif, static_cast<const uint8_t*>(data), height,
                       uint64_t(width) * DataTypeWidth(type));
  TIFFClose(tif);
  if (!ok) image::LogFailure("SaveTIFFRaw", "cannot write the file");
  return ok;
}

// Writes through a staged file, which is committed only after the whole page was written and
// otherwise discarded. The inner call closes its TIFF handle before returning, so nothing refers
// to the stream when ownership moves on.
bool SaveTIFFRaw(IFileSystem* fs, const std::string& path, void* data, unsigned width,
                 unsigned height, EDataType type) {
  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(fs, path, 0x28);
  if (!file) return false;
  if (!SaveTIFFRaw(file.get(), data, width, height, type)) {
    staged.Discard(std::move(file));
    return false;
  }
  // A failed commit is reported as a failed save, even though the page itself was written.
  return staged.Commit(std::move(file));
}

bool SaveTIFFRaw(const std::string& path, void* data, unsigned width, unsigned height,
                 EDataType type) {
  return SaveTIFFRaw(fileSystem(), path, data, width, height, type);
}

}  // namespace zvk
