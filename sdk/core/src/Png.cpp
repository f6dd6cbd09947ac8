/*
 * Reads and writes PNG images through libpng on top of IFile, for 8-bit pictures and for 16-bit
 * single-channel samples. The public functions check their arguments, fill an SPngRead or
 * SPngWrite on their own stack and hand it to Guarded, which runs one step function such as
 * DecodePicture, Decode16 or Encode. Inside a step, libpng calls back into the IFile adapters, and
 * each failure ends in a jump to Guarded, which returns false. The caller then finds the text in
 * the state's error record, and the state's destructor frees the libpng structures. Transforms
 * must be requested after the header is read and before png_read_update_info, because the row size
 * checks rely on the updated layout.
 */
#include "zvk/Png.h"

#include "ImageFileSupport.h"
#include "zvk/Log.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

// libpng reports errors through a handler that must not return. Each operation keeps
// every object that must be released in one state record created before the jump
// point, and the jump lands in a small function whose own frames hold nothing that
// needs destroying, so a jump back never skips a destructor.

namespace zvk {

namespace {

// libpng compares this with its own version and returns a null struct when the two are
// incompatible, which surfaces as the "Can't create" errors.
constexpr const char* kPngVersion = "1.6.26";
constexpr unsigned kMaxLoggedWarnings = 8;
// Deflate cannot expand data by more than 1032 times; image data that would need more
// than that from the bytes left in the file is a lie of the header.
constexpr uint64_t kMaxInflateRatio = 1032;
// Keeps the bound from refusing tiny files, where rounding and stream overhead outweigh the ratio.
constexpr uint64_t kInflateSlack = 65536;

// The address of this record is libpng's error pointer, so both handlers cast it back to this
// type. The jump buffer is valid only while the Guarded call that filled it is still running.
struct png_error_data {
  std::string message;
  std::jmp_buf jump;
  unsigned warnings = 0;
};

// Raises an error from a step itself, without going through libpng. The text is copied before the
// jump because libpng may have built it in a stack frame that the jump abandons. Code that wants
// libpng's function of the same name must write ::png_error; that one arrives here through the
// registered handler.
[[noreturn]] void png_error(png_error_data* record, const char* message) {
  record->message = message;
  std::longjmp(record->jump, 1);
}

void pngReadIFile(png_structp png, png_bytep data, size_t length) {
  auto* file = static_cast<IFile*>(png_get_io_ptr(png));
  while (length > 0) {
    // IFile counts in 32 bits while libpng passes a size_t, so large requests are split:
    // 0x50000000 bytes become one call of 0x40000000 and one of 0x10000000.
    const auto n = static_cast<uint32_t>(std::min<size_t>(length, 0x40000000));
    // The callback has no way to report a short read, so it either delivers every byte or raises
    // an error.
    if (file->Read(data, n) != n) ::png_error(png, "Read Error");
    data += n;
    length -= n;
  }
}

void pngWarningQuiet(png_structp png, png_const_charp message) {
  auto* record = static_cast<png_error_data*>(png_get_error_ptr(png));
  // The counter belongs to one operation: warnings 1 to 8 are logged and the ninth and later ones
  // are dropped.
  if (record != nullptr && record->warnings++ >= kMaxLoggedWarnings) return;
  zvkLogWriteLine((std::string("PNG warning: ") + message).c_str());
}

[[noreturn]] void pngJumpError(png_structp png, png_const_charp message) {
  png_error(static_cast<png_error_data*>(png_get_error_ptr(png)), message);
}

void png_write_data(png_structp png, png_bytep data, size_t length) {
  auto* file = static_cast<IFile*>(png_get_io_ptr(png));
  while (length > 0) {
    const auto n = static_cast<uint32_t>(std::min<size_t>(length, 0x40000000));
    if (file->Write(data, n) != n) ::png_error(png, "Write Error.");
    data += n;
    length -= n;
  }
}

void png_flush(png_structp png) { static_cast<IFile*>(png_get_io_ptr(png))->Flush(); }

[[noreturn]] void png_jump_error(png_structp png, png_const_charp message) {
  pngJumpError(png, message);
}

// Everything one decode holds, released however the decode ends.
struct SPngRead {
  png_error_data error;
  // The file, image and samples are borrowed from the caller; the destructor releases only
  // libpng's structures and the row table.
  IFile* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  std::vector<png_bytep> rows;
  bool hasBackground = false;
  bool backgroundUnreadable = false;  // present, but not a number
  int background = 0;
  TypedImage* image = nullptr;
  uint16_t* samples = nullptr;
  uint64_t count = 0;

  ~SPngRead() {
    // The info pointer may still be null here, when its creation was the step that failed; libpng
    // accepts that.
    if (png != nullptr) png_destroy_read_struct(&png, &info, nullptr);
  }
};

struct SPngWrite {
  png_error_data error;
  IFile* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 8;
  int colorType = PNG_COLOR_TYPE_GRAY;
  std::vector<png_bytep> rows;

  ~SPngWrite() {
    if (png != nullptr) png_destroy_write_struct(&png, &info);
  }
};

// Runs `step` with the jump point set; false when libpng or the step reported an error.
template <class TState>
bool Guarded(TState& state, void (*step)(TState&)) {
  // The state lives in the caller's frame, so what the step stored in it is still defined after
  // the jump. A local changed between setjmp and the jump would not be.
  if (setjmp(state.error.jump) != 0) return false;
  step(state);
  return true;
}

bool HasSignature(IFile* file) {
  png_byte signature[8] = {};
  file->SeekToBegin();
  const bool read = file->ReadBytes(signature, 8);
  // Rewinding again matters: libpng is not told that the signature was consumed and expects to
  // read those 8 bytes itself.
  file->SeekToBegin();
  return read && png_sig_cmp(signature, 0, 8) == 0;
}

void ReaderStart(SPngRead& r) {
  r.png = png_create_read_struct(kPngVersion, &r.error, pngJumpError, pngWarningQuiet);
  if (r.png == nullptr) png_error(&r.error, "Can't create png read struct.");
  r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) png_error(&r.error, "Can't create png info struct.");
  png_set_read_fn(r.png, r.file, pngReadIFile);
  // Stops at the start of the image data, so the file position afterwards marks where the
  // compressed bytes begin. DataFitsFile depends on that.
  png_read_info(r.png, r.info);
  png_get_IHDR(r.png, r.info, &r.width, &r.height, &r.bitDepth, &r.colorType, nullptr, nullptr,
               nullptr);
}

// Whether the header's image can come from the bytes that follow it.
bool DataFitsFile(SPngRead& r) {
  // Must be the row size as stored in the file, so this runs before any transform is applied.
  const uint64_t rowBytes = png_get_rowbytes(r.png, r.info);
  const int64_t left = r.file->GetSize() - r.file->GetPosition();
  if (left < 0) return false;
  const uint64_t most = uint64_t(left) * kMaxInflateRatio + kInflateSlack;
  // The extra byte is the filter type in front of each row. Dividing avoids overflow in rows times
  // height. With 1000 bytes left, most is 1097536; at height 1000 the quotient is 1097, so rows of
  // up to 1096 bytes pass.
  return (rowBytes + 1) <= most / r.height;
}

void AllocateRows(SPngRead& r, uint8_t* base, uint64_t rowBytes) {
  // The error is raised after the catch block has ended, because jumping out of a handler would
  // skip the release of the exception object.
  bool allocated = false;
  try {
    r.rows.resize(r.height);
    allocated = true;
  } catch (const std::bad_alloc&) {
  }
  if (!allocated) png_error(&r.error, "Out of memory");
  for (png_uint_32 y = 0; y < r.height; ++y) r.rows[y] = base + y * rowBytes;
}

void SetBackground(png_structp png, png_color_16p colour) {
  // The 1 says that the colour is given in the file's own sample format and must be expanded with
  // the pixels. The last argument is ignored in the file gamma mode.
  png_set_background(png, colour, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
}

// Requests whatever turns the file's layout into three bytes per pixel, the only layout
// DecodePicture accepts.
void SetPictureTransforms(SPngRead& r) {
  const bool alpha = (r.colorType & PNG_COLOR_MASK_ALPHA) != 0;
  const bool trns = png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
  if (r.bitDepth == 16) png_set_strip_16(r.png);
  if (r.colorType == PNG_COLOR_TYPE_PALETTE) png_set_expand(r.png);
  // The option matters only where there is alpha to composite.
  if (alpha && r.backgroundUnreadable) png_error(&r.error, "\"BackgroundColor\" is not a number");
  if (alpha && r.hasBackground) {
    const int v = r.background;
    png_color_16 colour{};
    // Red sits in the lowest byte: 255 is pure red, 65280 pure green and 16711680 pure blue.
    colour.red = static_cast<png_uint_16>(v & 0xFF);
    colour.green = static_cast<png_uint_16>((v >> 8) & 0xFF);
    colour.blue = static_cast<png_uint_16>((v >> 16) & 0xFF);
    SetBackground(r.png, &colour);
  }
  if (r.bitDepth < 8) png_set_expand(r.png);
  // Expansion turns tRNS transparency into an alpha channel, which the strip request below takes
  // out again.
  if (trns) png_set_expand(r.png);
  if (r.colorType == PNG_COLOR_TYPE_GRAY || r.colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(r.png);
  // A remaining fourth channel would make the row four bytes per pixel and fail the layout check.
  if (alpha || trns) png_set_strip_alpha(r.png);
  png_color_16p background = nullptr;
  if (png_get_bKGD(r.png, r.info, &background) != 0 && background != nullptr)
    SetBackground(r.png, background);
  double fileGamma = 0;
  // Files without a gAMA chunk keep their sample values. With one, the correction is governed by
  // the product of both numbers: 2.2 times 0.45455 is about 1, so such a file stays practically
  // unchanged.
  if (png_get_gAMA(r.png, r.info, &fileGamma) != 0) png_set_gamma(r.png, 2.2, fileGamma);
  png_set_interlace_handling(r.png);
}

void DecodePicture(SPngRead& r) {
  ReaderStart(r);
  // Both checks come before any allocation sized by the header.
  if (!image::ImageSizeAllowed(r.width, r.height)) png_error(&r.error, "Image size out of range");
  if (!DataFitsFile(r)) png_error(&r.error, "Image data larger than the file can hold");
  SetPictureTransforms(r);
  // Puts the requested transforms into effect; only now does png_get_rowbytes report the output
  // layout.
  png_read_update_info(r.png, r.info);
  if (png_get_rowbytes(r.png, r.info) != uint64_t(r.width) * 3)
    png_error(&r.error, "Unexpected row layout");
  if (!r.image->Allocate(RGB24, r.width, r.height)) png_error(&r.error, "Out of memory");
  // Row pointers follow the image's stride, so padding between rows is left alone.
  AllocateRows(r, static_cast<uint8_t*>(r.image->data), r.image->rowStride);
  png_read_image(r.png, r.rows.data());
  // Reads the chunks after the pixels, so an error there still fails the load although the image
  // is already filled.
  png_read_end(r.png, nullptr);
}

void ReadInfo16(SPngRead& r) {
  ReaderStart(r);
  if (r.bitDepth != 16) png_error(&r.error, "Not a 16-bit file");
}

// Enlarges the picture twofold in both directions by repeating samples. It runs from the last
// index down because a source index never exceeds its target, so each sample is read before it is
// overwritten. With width 2 and height 1, samples a b become a a b b in both output rows.
void DoubleInPlace(uint16_t* samples, uint64_t width, uint64_t height) {
  const uint64_t outWidth = 2 * width;
  for (uint64_t i = 4 * width * height; i-- > 0;) {
    const uint64_t y = i / outWidth, x = i % outWidth;
    samples[i] = samples[(y / 2) * width + x / 2];
  }
}

void Decode16(SPngRead& r) {
  ReaderStart(r);
  const uint64_t pixels = uint64_t(r.width) * r.height;
  if (r.count < pixels) png_error(&r.error, "Buffer too small");
  if (r.bitDepth != 16) png_error(&r.error, "Not a 16-bit file");
  // Four times the pixel count asks for the doubled picture: a 320 by 240 file takes a buffer of
  // 76800 or 307200 samples.
  if (r.count != pixels && r.count != 4 * pixels) png_error(&r.error, "Not what you're expecting");
  if (r.colorType == PNG_COLOR_TYPE_PALETTE) png_set_expand(r.png);
  // The alpha channel this creates disappears only when a bKGD colour is composited below. Without
  // one, a grey row has four bytes per pixel and the layout check refuses it.
  if (png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0) png_set_expand(r.png);
  png_color_16p background = nullptr;
  if (png_get_bKGD(r.png, r.info, &background) != 0 && background != nullptr)
    SetBackground(r.png, background);
  double fileGamma = 0;
  if (png_get_gAMA(r.png, r.info, &fileGamma) != 0) png_set_gamma(r.png, 2.2, fileGamma);
  png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  // Only one sample per pixel fits the caller's rows.
  if (png_get_rowbytes(r.png, r.info) != uint64_t(r.width) * 2)
    png_error(&r.error, "Not a single-channel 16-bit image");
  AllocateRows(r, reinterpret_cast<uint8_t*>(r.samples), uint64_t(r.width) * 2);
  png_read_image(r.png, r.rows.data());
  png_read_end(r.png, nullptr);
  if (r.count == 4 * pixels) DoubleInPlace(r.samples, r.width, r.height);
}

// Rows are written as they stand, with no transform, so they must already be in PNG byte order.
void Encode(SPngWrite& w) {
  w.png = png_create_write_struct(kPngVersion, &w.error, png_jump_error, pngWarningQuiet);
  if (w.png == nullptr) png_error(&w.error, "Can't create png write struct.");
  w.info = png_create_info_struct(w.png);
  if (w.info == nullptr) png_error(&w.error, "Can't create png info struct.");
  png_set_write_fn(w.png, w.file, png_write_data, png_flush);
  png_set_IHDR(w.png, w.info, w.width, w.height, w.bitDepth, w.colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  png_write_image(w.png, w.rows.data());
  png_write_end(w.png, w.info);
}

bool BuildRows(std::vector<png_bytep>& rows, const uint8_t* base, uint64_t stride,
               uint64_t height) {
  try {
    rows.resize(height);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // libpng's write call takes non-const row pointers but does not modify the rows. The table only
  // points into the caller's pixels, which must stay alive until the write ends.
  for (uint64_t y = 0; y < height; ++y) rows[y] = const_cast<uint8_t*>(base) + y * stride;
  return true;
}

bool WritePng(SPngWrite& w, const char* where) {
  if (Guarded(w, Encode)) return true;
  image::LogFailure(where, w.error.message);
  return false;
}

}  // namespace

bool IsPNG(IFile* file) { return file != nullptr && HasSignature(file); }

bool LoadPNG(IFile* file, CPropertyArray options, TypedImage& image) {
  // A file that is not a PNG gives false without a log entry, unlike a PNG that fails to decode.
  if (file == nullptr || !HasSignature(file)) return false;
  SPngRead r;
  r.file = file;
  r.image = &image;
  // Read before libpng runs, so that the option's exceptions never cross its frames.
  if (options["BackgroundColor"].exists()) {
    try {
      // The conversion throws for text that is no decimal number or does not fit an int. The
      // failure is only noted here, so "red" is harmless for an RGB file and fails one with an
      // alpha channel.
      r.background = options["BackgroundColor"];
      r.hasBackground = true;
    } catch (const std::exception&) {
      r.backgroundUnreadable = true;
    }
  }
  if (Guarded(r, DecodePicture)) return true;
  image::LogFailure("LoadPNG", r.error.message);
  return false;
}

bool GetPNG16Info(IFile* file, unsigned& width, unsigned& height) {
  if (file == nullptr || !HasSignature(file)) return false;
  bool ok = false;
  {
    SPngRead r;
    r.file = file;
    // An 8-bit file of 640 by 480 returns false yet still reports its extents; when no header
    // could be read, both outputs keep their old values.
    ok = Guarded(r, ReadInfo16);
    // The extents are stored once the header was read, even for another bit depth.
    if (r.width != 0 && r.height != 0) {
      width = r.width;
      height = r.height;
    }
  }
  file->SeekToBegin();
  return ok;
}

bool LoadPNG16(IFile* file, uint16_t* buffer, unsigned count) {
  if (file == nullptr || buffer == nullptr || !HasSignature(file)) return false;
  SPngRead r;
  r.file = file;
  r.samples = buffer;
  // Counts samples, not bytes.
  r.count = count;
  if (Guarded(r, Decode16)) return true;
  image::LogFailure("LoadPNG16", r.error.message);
  return false;
}

bool SavePNG(const TypedImageView& view, IFile* file, CPropertyArray options) {
  (void)options;
  const bool grey = view.type == UInt8;
  if (file == nullptr || !(grey || view.type == RGB24) ||
      !image::ViewReadable(view, grey ? 1 : 3)) {
    image::LogFailure("SavePNG", "the image is not a non-empty uint8 or RGB24 view");
    return false;
  }
  SPngWrite w;
  w.file = file;
  w.width = static_cast<png_uint_32>(view.width);
  w.height = static_cast<png_uint_32>(view.height);
  w.colorType = grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB;
  if (!BuildRows(w.rows, static_cast<const uint8_t*>(view.data), view.rowStride, view.height)) {
    image::LogFailure("SavePNG", "out of memory");
    return false;
  }
  return WritePng(w, "SavePNG");
}

bool SavePNG16(uint16_t* values, unsigned width, unsigned height, IFile* file) {
  if (file == nullptr || values == nullptr || width == 0 || height == 0) {
    image::LogFailure("SavePNG16", "no samples to write");
    return false;
  }
  // Widened before multiplying: 70000 by 70000 is 4900000000, more than 32 bits hold.
  const uint64_t count = uint64_t(width) * height;
  // Holds the pixels that the row table points to, so it must live until WritePng returns.
  std::vector<uint8_t> swapped;
  SPngWrite w;
  try {
    swapped.resize(count * 2);
  } catch (const std::bad_alloc&) {
    image::LogFailure("SavePNG16", "out of memory");
    return false;
  }
  for (uint64_t i = 0; i < count; ++i) {
    // PNG stores the high byte first. The shifts give that order on every host: 0x1234 becomes
    // 0x12, 0x34. The caller's samples stay unchanged.
    swapped[2 * i] = static_cast<uint8_t>(values[i] >> 8);
    swapped[2 * i + 1] = static_cast<uint8_t>(values[i] & 0xFF);
  }
  w.file = file;
  w.width = width;
  w.height = height;
  w.bitDepth = 16;
  w.colorType = PNG_COLOR_TYPE_GRAY;
  if (!BuildRows(w.rows, swapped.data(), uint64_t(width) * 2, height)) {
    image::LogFailure("SavePNG16", "out of memory");
    return false;
  }
  return WritePng(w, "SavePNG16");
}

}  // namespace zvk
