// Background image files: reading with the bad-pixel, gain and offset corrections the
// header names, writing, and the calibration members that attach them to pages.

#include "zvk/reduce/BackgroundFile.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "zvk/Ascii.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/Path.h"
#include "zvk/StagedFile.h"
#include "zvk/TypedBuffer.h"
#include "zvk/reduce/KeloFile.h"
#include "zvk/reduce/NormFile.h"
#include "zvk/reduce/SAFFile.h"

namespace zvk {

namespace {

// Turns a tagged header followed by raw pixels into a typed image and back. Import checks the
// header, reads the pixels, then looks for up to three correction tables beside the file and
// applies those that fit, in the order bad pixels, gain, offset. A table that is absent or
// unsuitable is skipped without failing the import. Export writes the pixels as they stand through
// a staged file, and the two CKeloFile members connect both directions to a page's list of images.
constexpr uint32_t kOpenRead = 0x12;
constexpr uint32_t kOpenCreate = 0x28;

// The position of a name is its EDataType value: import casts the index to the type and export
// indexes with the type. Reordering the names would change how files are read.
constexpr const char* kTypeNames[14] = {"SInt8", "Int8",  "Int16", "UInt16", "Int32", "UInt32", "Int64",
                                        "UInt64", "Flt32", "Flt64", "RGB24", "RGB48", "RGBA32", "RGBA64"};

// Compares without regard to case and leaves type untouched when the name is unknown.
bool TypeFromName(const std::string& name, EDataType& type) {
  for (uint32_t i = 0; i < 14; ++i) {
    if (ascii_case_equals(name, kTypeNames[i])) {
      type = static_cast<EDataType>(i);
      return true;
    }
  }
  return false;
}

// Rounds half away from zero inside +-1e18 and clamps to the element type's range.
template <class T>
T ToInteger(double v) {
  // For example 2.5 becomes 3 and -2.5 becomes -3. Values outside the window skip the rounding.
  if (v > -1e18 && v < 1e18) v = v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  // For 64-bit types the maximum is not exact as a double and rounds up to the next power of two.
  // Testing with >= below therefore catches each value whose cast would overflow.
  constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
  // NaN fails both range comparisons, and casting it to an integer is undefined, so it is turned
  // into 0 first.
  if (std::isnan(v)) return 0;
  if (v <= lo) return std::numeric_limits<T>::min();
  if (v >= hi) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

// Infinities become the largest finite value of their sign; NaN fails both comparisons and passes
// through.
template <class T>
T FloatClamp(T v) {
  constexpr T max = std::numeric_limits<T>::max();
  if (v <= -max) return -max;
  if (v >= max) return max;
  return v;
}

// Either table may be null, but not both: the last integer branch reads offsets without a test,
// and Correct calls this only when at least one is present. Both tables must hold n entries.
template <class T>
void GainOffset(T* pixels, size_t n, const float* gains, const int16_t* offsets) {
  for (size_t i = 0; i < n; ++i) {
    const T x = pixels[i];
    if constexpr (std::is_same_v<T, double>) {
      double v = x;
      if (gains != nullptr) v = static_cast<double>(gains[i]) * v;
      if (offsets != nullptr) v = v + offsets[i];
      pixels[i] = FloatClamp(v);
    } else if constexpr (std::is_same_v<T, float>) {
      float v = x;
      if (gains != nullptr) v = v * gains[i];
      if (offsets != nullptr) v = v + static_cast<float>(offsets[i]);
      pixels[i] = FloatClamp(v);
    } else if (gains != nullptr) {
      // Gain and offset are applied in float and rounded once at the end. A UInt16 pixel of 1001
      // with gain 1.5 and offset -50 gives 1451.5, stored as 1452.
      float v = static_cast<float>(x) * gains[i];
      if (offsets != nullptr) v = v + static_cast<float>(offsets[i]);
      pixels[i] = ToInteger<T>(v);
    } else {
      // The exact sum, whatever the element type's width.
      const __int128 sum = static_cast<__int128>(x) + offsets[i];
      // Saturates instead of wrapping: an unsigned 8-bit pixel of 250 with offset 10 sums to 260
      // and is stored as 255.
      if (sum <= static_cast<__int128>(std::numeric_limits<T>::min())) {
        pixels[i] = std::numeric_limits<T>::min();
      } else if (sum >= static_cast<__int128>(std::numeric_limits<T>::max())) {
        pixels[i] = std::numeric_limits<T>::max();
      } else {
        pixels[i] = static_cast<T>(sum);
      }
    }
  }
}

// Bad pixels are replaced before gain and offset, so a replaced pixel takes its source's raw value
// and is then scaled with the gain and offset of its own position.
template <class T>
void Correct(T* pixels, size_t n, const uint32_t* map, const float* gains, const int16_t* offsets) {
  if (map != nullptr) {
    // In place and in order: a source replaced earlier passes on its new value.
    for (size_t i = 0; i < n; ++i) {
      // The map holds the index of the source pixel; an entry of n or more leaves the pixel as it
      // is. With map[4] = 3 and map[5] = 4, pixel 5 ends up with the value of pixel 3.
      if (map[i] < n) pixels[i] = pixels[map[i]];
    }
  }
  if (gains != nullptr || offsets != nullptr) GainOffset(pixels, n, gains, offsets);
}

// The tables are indexed by pixel without further checks, so they must cover image.size() entries;
// LoadTable ensures this by comparing width and height.
void CorrectImage(ITypedBuffer& image, const uint32_t* map, const float* gains, const int16_t* offsets) {
  const size_t n = image.size();
  switch (image.type()) {
    case Int8: Correct(image.int8(), n, map, gains, offsets); break;
    case UInt8: Correct(image.uint8(), n, map, gains, offsets); break;
    case Int16: Correct(image.int16(), n, map, gains, offsets); break;
    case UInt16: Correct(image.uint16(), n, map, gains, offsets); break;
    case Int32: Correct(image.int32(), n, map, gains, offsets); break;
    case UInt32: Correct(image.uint32(), n, map, gains, offsets); break;
    case Int64: Correct(image.int64(), n, map, gains, offsets); break;
    case UInt64: Correct(image.uint64(), n, map, gains, offsets); break;
    case Flt32: Correct(image.flt32(), n, map, gains, offsets); break;
    case Flt64: Correct(image.flt64(), n, map, gains, offsets); break;
    default: break;  // colour images are returned as read
  }
}

// The correction table a tag names, loaded when it exists, fits the image and is of `kind`.
bool LoadTable(IFileSystem* fs, const std::string& folder, const std::string& name, uint8_t kind, unsigned width,
               unsigned height, CNormFile& table) {
  // The name comes from file contents, so it is checked before it is joined to the folder. The
  // kind is compared as well, because the caller goes on to fetch the data that belongs to that
  // kind.
  if (!kelo_detail::IsContainedName(name)) return false;
  const std::string path = path::MakePath(folder, name, '/');
  return fs->IsFile(path) && table.Load(fs, path) && table.GetType() == kind && table.xPixels() == width &&
         table.yPixels() == height;
}

}  // namespace

namespace kelo_detail {

// Accepts relative names whose components are not "..". So "sub/gain.x" passes and "a/../b" fails,
// while "..x" passes because only a whole component counts. Empty names and names that begin with
// a slash are refused.
bool IsContainedName(const std::string& name) {
  if (name.empty() || IsSlash(name.front())) return false;
  size_t start = 0;
  // The bound includes size() because a name ending in a slash has an empty last component there,
  // a start position that compare still accepts.
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSlash(name[end])) ++end;
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace kelo_detail

bool ImportBGFile(IFileSystem* fs, std::string path, unsigned short& width, unsigned short& height,
                  std::shared_ptr<ITypedBuffer>& image) {
  CSAFFile header;
  if (fs == nullptr || !header.Load(fs, path)) return false;
  for (const char* tag : {"KeyWrd", "xPixls", "yPixls", "DaType"}) {
    if (!header[tag].Exists()) return false;
  }
  if (!ascii_case_equals(header["KeyWrd"].ToString(), "IMG")) return false;
  // From here on width and height are overwritten even if a later step fails; image is assigned
  // only after the pixels have been read.
  width = uint16_from_ascii(header["xPixls"].ToString());
  height = uint16_from_ascii(header["yPixls"].ToString());
  EDataType type = InvalidDataType;
  if (!TypeFromName(header["DaType"].ToString(), type)) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kOpenRead);
  if (!file) return false;
  // Computed in 64 bits. The largest count, 65535 * 65535 = 4294836225, still fits the 32-bit
  // argument of the allocation, but the byte count may not and is tested separately.
  const uint64_t count = uint64_t{width} * height;
  const uint64_t bytes = count * DataTypeWidth(type);
  // The data must be there before anything is allocated for it.
  const int64_t available = file->GetSize() - int64_t{header.GetDataPosition()};
  // The difference is signed so that a data position past the end of the file shows up as negative
  // instead of as a huge size.
  if (available < 0 || static_cast<uint64_t>(available) < bytes || bytes > UINT32_MAX) return false;
  std::shared_ptr<ITypedBuffer> read = AllocTypedBuffer(type, static_cast<uint32_t>(count));
  if (!read) return false;
  const bool ok = file->Seek(header.GetDataPosition(), 1) == header.GetDataPosition() &&
                  file->ReadBytes(read->data(), static_cast<uint32_t>(bytes));
  file->Close();
  if (!ok) return false;
  // Both pointers share one buffer, so the corrections below change the image the caller receives.
  image = read;

  const std::string folder = path::GetDirectory(path);
  CSAFFile include;
  const std::string includeName = header["Include"].ToString();
  // An include that is absent, refused or unreadable does not fail the import; a fresh header
  // takes its place for the lookups below.
  if (!header["Include"].Exists() || !kelo_detail::IsContainedName(includeName) ||
      !include.Load(fs, path::MakePath(folder, includeName, '/'))) {
    include.New(true);
  }
  // A tag in the include wins over the same tag in the image header. If the table it names turns
  // out unusable, that correction is dropped and the header's own name is not tried.
  auto name = [&](const char* tag) {
    if (include[tag].Exists()) return include[tag].ToString();
    return header[tag].ToString();
  };
  CNormFile bad;
  CNormFile gain;
  CNormFile offset;
  const bool useBad = LoadTable(fs, folder, name("BPFile"), CNormFile::kBadPixels, width, height, bad);
  const bool useGain = LoadTable(fs, folder, name("CGFile"), CNormFile::kGain, width, height, gain);
  const bool useOffset = LoadTable(fs, folder, name("COFile"), CNormFile::kOffset, width, height, offset);
  if (!useBad && !useGain && !useOffset) return true;
  // The pointers lead into the three local tables, which must stay alive until the correction is
  // done.
  CorrectImage(*image, useBad ? bad.GetBadPixels().map : nullptr, useGain ? gain.GetGains() : nullptr,
               useOffset ? offset.GetOffsets() : nullptr);
  return true;
}

bool ExportBGFile(IFileSystem* fs, std::string path, unsigned short width, unsigned short height,
                  std::shared_ptr<ITypedBuffer> image) {
  // The type limit protects the index into kTypeNames, and the size test keeps the header's
  // dimensions in step with the pixels that follow.
  if (fs == nullptr || !image || static_cast<uint32_t>(image->type()) > 13 ||
      image->size() != uint32_t{width} * height)
    return false;
  CSAFFile header;
  header.New(true);
  header.SetTagValue("KeyWrd", "IMG");
  header.SetTagValue("xPixls", Format("{}", width));
  header.SetTagValue("yPixls", Format("{}", height));
  header.SetTagValue("NumDPs", "1");
  header.SetTagValue("DaType", kTypeNames[image->type()]);
  const uint64_t bytes = uint64_t{image->size()} * DataTypeWidth(image->type());
  // WriteBytes takes a 32-bit length. Testing before the staged file is opened means there is
  // nothing to discard here.
  if (bytes > UINT32_MAX) return false;
  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(fs, path, kOpenCreate);
  if (!file) return false;
  unsigned dataPosition = 0;
  // The pixels follow directly behind the header that SaveTo has written. If either write fails,
  // the staged file is discarded instead of committed.
  if (!header.SaveTo(file.get(), dataPosition, true) || !file->WriteBytes(image->data(), static_cast<uint32_t>(bytes))) {
    staged.Discard(std::move(file));
    return false;
  }
  return staged.Commit(std::move(file));
}

// The corrections are applied during the import, so the page is given corrected pixels and not
// those stored in the file.
bool CKeloFile::ImportBackgroundFile(int page, IFileSystem* fs, const std::string& path) {
  unsigned short width = 0;
  unsigned short height = 0;
  std::shared_ptr<ITypedBuffer> image;
  if (!ImportBGFile(fs, path, width, height, image)) return false;
  return AddBackgroundFile(page, width, height, image);
}

// Writes the first image on the page whose size matches exactly; an unknown page or size gives
// false. The 16-bit limit is tested first so that the casts below lose nothing.
bool CKeloFile::ExportBackgroundFile(int page, unsigned width, unsigned height, IFileSystem* fs,
                                     const std::string& path) {
  SCalPage* p = pageAt(page);
  if (p == nullptr || width > 0xFFFF || height > 0xFFFF) return false;
  for (const SBackgroundFile& b : p->backgroundFiles) {
    if (b.width == width && b.height == height) {
      return ExportBGFile(fs, path, static_cast<unsigned short>(width), static_cast<unsigned short>(height), b.data);
    }
  }
  return false;
}

}  // namespace zvk
