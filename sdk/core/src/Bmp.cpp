/*
 * Recognises, loads and saves 24-bit uncompressed bitmaps, whose file rows are padded to four
 * bytes and hold B, G, R, while the image in memory holds R, G, B from the top row down. Loading
 * keeps a strict order: header, validation against the bytes left in the stream, seek to the
 * pixels, allocation, then a packed or padded row reader depending on the image's stride. Saving
 * converts the whole pixel block in memory first and then writes headers and block in sequence.
 */
#include "zvk/Bmp.h"

#include "ImageFileSupport.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace zvk {

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
// 54 bytes, which is also the pixel offset SaveBMP writes, since it puts the rows straight after
// the headers.
constexpr uint32_t kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;

// The fields of the file header and the information header that a reader needs.
struct SBmpHeader {
  char signature[2] = {};
  // Counted from the first signature byte, so LoadBMP adds the position at which the bitmap began.
  uint32_t pixelOffset = 0;
  uint32_t infoSize = 0;
  int32_t width = 0;
  // A negative value marks rows stored from the top down.
  int32_t height = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
};

// The && chain fixes the field order and stops at the first short read, leaving later fields at
// zero. It consumes 38 bytes; the rest of the headers needs no reading because LoadBMP seeks to
// the pixels. The two stored sizes are read only to get past them.
bool ReadHeader(IFile* file, SBmpHeader& h) {
  uint32_t fileSize = 0, imageSize = 0;
  uint16_t reserved = 0, planes = 0;
  return file->ReadBytes(h.signature, 2) && file->GetDWORD(fileSize) &&
         file->GetWORD(reserved) && file->GetWORD(reserved) && file->GetDWORD(h.pixelOffset) &&
         file->GetDWORD(h.infoSize) && file->GetInt32(h.width) && file->GetInt32(h.height) &&
         file->GetWORD(planes) && file->GetWORD(h.bitCount) && file->GetDWORD(h.compression) &&
         file->GetDWORD(imageSize);
}

// Rounds three bytes per pixel up to a multiple of four: width 5 gives 15 + 3 = 18, masked down to
// 16, while width 4 stays at 12.
uint64_t PaddedRowBytes(uint64_t width) { return (width * 3 + 3) & ~uint64_t(3); }

// Checks everything the header promises against the stream before anything is
// allocated for it; `height` comes back as the row count, `topDown` as the row order.
bool ValidateHeader(const SBmpHeader& h, int64_t available, uint64_t& height, bool& topDown) {
  if (h.signature[0] != 'B' || h.signature[1] != 'M') {
    image::LogFailure("LoadBMP", "not a bitmap");
    return false;
  }
  if (h.bitCount != 24 || h.compression != 0) {
    image::LogFailure("LoadBMP", "only 24-bit uncompressed bitmaps are read");
    return false;
  }
  topDown = h.height < 0;
  // Widened before the negation because -2^31 has no positive int32 counterpart.
  height = topDown ? uint64_t(-int64_t(h.height)) : uint64_t(h.height);
  if (h.width <= 0 || !image::ImageSizeAllowed(uint64_t(h.width), height)) {
    image::LogFailure("LoadBMP", "image size out of range");
    return false;
  }
  // The sum is taken in 64 bits so that a huge infoSize cannot wrap. Longer information headers
  // pass, provided the pixel offset lies beyond them.
  if (h.infoSize < kInfoHeaderBytes || h.pixelOffset < uint64_t(kFileHeaderBytes) + h.infoSize) {
    image::LogFailure("LoadBMP", "pixel data overlaps the headers");
    return false;
  }
  // Both sides of the later comparison count from the bitmap's start. A 5 by 2 image at offset 54
  // needs 54 + 16 * 2 = 86 bytes, the last row's padding included. Even the largest int32
  // dimensions keep this product within 64 bits.
  const uint64_t end = h.pixelOffset + PaddedRowBytes(uint64_t(h.width)) * height;
  if (available < 0 || end > uint64_t(available)) {
    image::LogFailure("LoadBMP", "the stream ends inside the pixel data");
    return false;
  }
  return true;
}

void SwapRedBlue(uint8_t* row, uint64_t width) {
  for (uint64_t x = 0; x < width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
}

// Unpadded rows: one read of the whole block, then rows put in order and turned from
// B, G, R into R, G, B in one pass.
bool ReadPackedRows(IFile* file, TypedImage& image, bool topDown) {
  const uint64_t rowBytes = image.rowStride;
  auto* pixels = static_cast<uint8_t*>(image.data);
  // The stride equals the padded file row here, so the file block already has the image's layout
  // and can be read straight into it.
  if (!file->ReadBytes(pixels, static_cast<uint32_t>(rowBytes * image.height))) return false;
  if (topDown) {
    for (uint64_t r = 0; r < image.height; ++r) SwapRedBlue(pixels + r * rowBytes, image.width);
    return true;
  }
  // Bottom-up files are flipped in place by exchanging rows from both ends inwards. With height 5
  // this pairs rows 0 and 4, then 1 and 3.
  for (uint64_t r = 0; r < image.height / 2; ++r) {
    uint8_t* a = pixels + r * rowBytes;
    uint8_t* b = pixels + (image.height - 1 - r) * rowBytes;
    for (uint64_t i = 0; i < image.width; ++i) {
      uint8_t* pa = a + 3 * i;
      uint8_t* pb = b + 3 * i;
      // The upper pixel is saved first, since the next line overwrites it before the lower pixel
      // takes its bytes.
      const uint8_t r0 = pa[0], g0 = pa[1], b0 = pa[2];
      pa[0] = pb[2], pa[1] = pb[1], pa[2] = pb[0];
      pb[0] = b0, pb[1] = g0, pb[2] = r0;
    }
  }
  // The middle row of an odd height has no partner and needs only its channels swapped.
  if (image.height % 2 == 1) SwapRedBlue(pixels + (image.height / 2) * rowBytes, image.width);
  return true;
}

// Padded rows: one read per row through a scratch row.
bool ReadPaddedRows(IFile* file, TypedImage& image, bool topDown) {
  const uint64_t padded = PaddedRowBytes(image.width);
  std::vector<uint8_t> row;
  try {
    row.resize(padded);
  } catch (const std::bad_alloc&) {
    return false;
  }
  auto* pixels = static_cast<uint8_t*>(image.data);
  for (uint64_t k = 0; k < image.height; ++k) {
    // Reading the padding along with the pixels leaves the stream at the start of the next row.
    if (!file->ReadBytes(row.data(), static_cast<uint32_t>(padded))) return false;
    // k counts rows in file order; in a bottom-up file of height 3, k = 0 lands in image row 2.
    uint8_t* out = pixels + (topDown ? k : image.height - 1 - k) * image.rowStride;
    for (uint64_t x = 0; x < image.width; ++x) {
      out[3 * x] = row[3 * x + 2];
      out[3 * x + 1] = row[3 * x + 1];
      out[3 * x + 2] = row[3 * x];
    }
  }
  return true;
}

}  // namespace

// Tests the very start of the stream, not the current position, and rewinds whatever the result,
// so the caller's earlier position is lost.
bool IsBMP(IFile* file) {
  if (file == nullptr) return false;
  char signature[2] = {};
  file->SeekToBegin();
  const bool read = file->ReadBytes(signature, 2);
  file->SeekToBegin();
  return read && signature[0] == 'B' && signature[1] == 'M';
}

// Reads a bitmap that begins at the current position. The image is untouched until Allocate; a
// read that fails after that does not undo the allocation.
bool LoadBMP(IFile* file, TypedImage& image) {
  if (file == nullptr) return false;
  const int64_t start = file->GetPosition();
  SBmpHeader header;
  if (!ReadHeader(file, header)) {
    image::LogFailure("LoadBMP", "the stream ends inside the header");
    return false;
  }
  uint64_t height = 0;
  bool topDown = false;
  if (!ValidateHeader(header, file->GetSize() - start, height, topDown)) return false;
  // Origin 1 seeks from the beginning. Comparing the result catches a stream that stops short of
  // the requested position.
  if (file->Seek(start + header.pixelOffset, 1) != start + int64_t(header.pixelOffset)) {
    image::LogFailure("LoadBMP", "cannot seek to the pixel data");
    return false;
  }
  if (!image.Allocate(RGB24, uint64_t(header.width), height)) {
    image::LogFailure("LoadBMP", "out of memory");
    return false;
  }
  // With a stride of three bytes per pixel, width 4 is packed (12 and 12) and width 5 is not (16
  // and 15).
  const bool packed = PaddedRowBytes(image.width) == image.rowStride;
  const bool read = packed ? ReadPackedRows(file, image, topDown)
                           : ReadPaddedRows(file, image, topDown);
  if (!read) image::LogFailure("LoadBMP", "cannot read the pixel data");
  return read;
}

bool SaveBMP(const TypedImageView& view, IFile* file, CPropertyArray options) {
  (void)options;
  if (file == nullptr || view.type != RGB24 || !image::ViewReadable(view, 3)) {
    image::LogFailure("SaveBMP", "the image is not a non-empty RGB24 view");
    return false;
  }
  const uint64_t rowBytes = PaddedRowBytes(view.width);
  const uint64_t bodyBytes = rowBytes * view.height;
  // The 32-bit file size field counts the headers too, so the body may hold at most 4294967295 -
  // 54 bytes.
  if (bodyBytes > std::numeric_limits<uint32_t>::max() - kHeaderBytes) {
    image::LogFailure("SaveBMP", "the image is too large for a bitmap");
    return false;
  }
  std::vector<uint8_t> body;
  try {
    // Zero filling also sets the padding bytes, which the loop below does not write.
    body.assign(bodyBytes, 0);
  } catch (const std::bad_alloc&) {
    image::LogFailure("SaveBMP", "out of memory");
    return false;
  }
  const auto* pixels = static_cast<const uint8_t*>(view.data);
  for (uint64_t k = 0; k < view.height; ++k) {
    // The last image row goes out first, matching the positive height written in the header.
    const uint8_t* in = pixels + (view.height - 1 - k) * view.rowStride;
    uint8_t* out = body.data() + k * rowBytes;
    for (uint64_t x = 0; x < view.width; ++x) {
      out[3 * x] = in[3 * x + 2];
      out[3 * x + 1] = in[3 * x + 1];
      out[3 * x + 2] = in[3 * x];
    }
  }
  const auto body32 = static_cast<uint32_t>(bodyBytes);
  // Fields must go out in exactly this order. A failure ends the chain, and whatever was already
  // written stays in the file.
  const bool written =
      file->WriteBytes("BM", 2) && file->PutDWORD(kHeaderBytes + body32) && file->PutWORD(0) &&
      file->PutWORD(0) && file->PutDWORD(kHeaderBytes) && file->PutDWORD(kInfoHeaderBytes) &&
      file->PutInt32(static_cast<int32_t>(view.width)) &&
      file->PutInt32(static_cast<int32_t>(view.height)) && file->PutWORD(1) &&
      file->PutWORD(24) && file->PutDWORD(0) && file->PutDWORD(body32) && file->PutDWORD(0) &&
      file->PutDWORD(0) && file->PutDWORD(0) && file->PutDWORD(0) &&
      file->WriteBytes(body.data(), body32);
  if (!written) image::LogFailure("SaveBMP", "cannot write the file");
  return written;
}

}  // namespace zvk
