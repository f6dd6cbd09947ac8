// Reading and writing the FITS file itself: the primary header, frames as the planes of
// the primary image, and the conversions between big-endian FITS values and typed pixels.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "FITSLayout.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/StagedFile.h"
#include "zvk/files/FITSImagerFile.h"

namespace zvk::file {

using namespace fits;

namespace {

constexpr double kTolerance = 0.0001;
// Bytes read and converted at a time: well inside a core's own cache.
constexpr uint64_t kReadPiece = 256 * 1024;

void Fail(const std::string& what) { logger().WriteLine("FITS: " + what); }

template <class T>
inline T Swap(T v) {
  if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(v));
  if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(v));
  if constexpr (sizeof(T) == 8) return static_cast<T>(__builtin_bswap64(v));
  return v;
}

// The frame memory holds floats and signed values too; these views of it may alias them.
typedef uint8_t __attribute__((may_alias)) UInt8Alias;
typedef uint16_t __attribute__((may_alias)) UInt16Alias;
typedef uint32_t __attribute__((may_alias)) UInt32Alias;
typedef uint64_t __attribute__((may_alias)) UInt64Alias;
template <class T> struct SAliasing;
template <> struct SAliasing<uint8_t> { using type = UInt8Alias; };
template <> struct SAliasing<uint16_t> { using type = UInt16Alias; };
template <> struct SAliasing<uint32_t> { using type = UInt32Alias; };
template <> struct SAliasing<uint64_t> { using type = UInt64Alias; };

// Byte order swap and offset convention in place; one pass keeps the frame in cache. The
// fixed-length inner loop is what the compiler turns into vector code at -O2.
template <class T>
__attribute__((target_clones("avx2", "default"))) void SwapInPlace(void* data, uint64_t count, T flip) {
  typename SAliasing<T>::type* p = static_cast<typename SAliasing<T>::type*>(data);
  constexpr uint64_t kBlock = 256 / sizeof(T);
  uint64_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    for (uint64_t j = 0; j < kBlock; ++j) p[i + j] = static_cast<T>(Swap<T>(p[i + j]) ^ flip);
  }
  for (; i < count; ++i) p[i] = static_cast<T>(Swap<T>(p[i]) ^ flip);
}

// From file order to host values of `type` (int8, uint16 and uint32 carry an offset of
// half their range, which adding modulo the range turns into a flip of the top bit).
void DecodeInPlace(void* data, uint64_t count, EDataType type) {
  switch (type) {
    case Int8: SwapInPlace<uint8_t>(data, count, 0x80); break;
    case Int16: SwapInPlace<uint16_t>(data, count, 0); break;
    case UInt16: SwapInPlace<uint16_t>(data, count, 0x8000); break;
    case Int32: case Flt32: SwapInPlace<uint32_t>(data, count, 0); break;
    case UInt32: SwapInPlace<uint32_t>(data, count, 0x80000000u); break;
    case Flt64: SwapInPlace<uint64_t>(data, count, 0); break;
    default: break;
  }
}

// Host values of the written types to file order: the exact inverse of DecodeInPlace.
void EncodeInPlace(void* data, uint64_t count, EDataType type) {
  if (type == UInt16) {
    // Flipping the top bit before the swap is flipping the low byte's top bit after it.
    SwapInPlace<uint16_t>(data, count, 0x0080);
  } else if (type == Flt32) {
    SwapInPlace<uint32_t>(data, count, 0);
  }
}

template <class T>
void ScaleRow(const void* raw, float* out, uint32_t n, double scale, double zero) {
  const T* in = static_cast<const T*>(raw);
  for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<float>(static_cast<double>(in[i]) * scale + zero);
}

void ScaleRow(EDataType raw, const void* in, float* out, uint32_t n, double scale, double zero) {
  switch (raw) {
    case UInt8: ScaleRow<uint8_t>(in, out, n, scale, zero); break;
    case Int16: ScaleRow<int16_t>(in, out, n, scale, zero); break;
    case Int32: ScaleRow<int32_t>(in, out, n, scale, zero); break;
    case Flt32: ScaleRow<float>(in, out, n, scale, zero); break;
    case Flt64: ScaleRow<double>(in, out, n, scale, zero); break;
    default: break;
  }
}

EDataType BitpixType(int64_t bitpix) {
  switch (bitpix) {
    case 8: return UInt8;
    case 16: return Int16;
    case 32: return Int32;
    case -32: return Flt32;
    case -64: return Flt64;
    default: return InvalidDataType;
  }
}

bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }

// What the header said, before it is checked.
struct SHeader {
  int64_t bitpix = 0;
  bool haveBitpix = false;
  int64_t naxis = -1;
  std::array<int64_t, 1000> axes{};  // NAXISn by n, 0 when absent
  double bzero = 0.0;
  double bscale = 1.0;
};

bool ReadCards(IFile* stream, SHeader& header) {
  std::array<char, kBlockBytes> block{};
  for (uint32_t b = 0; b < kMaxHeaderBlocks; ++b) {
    if (!stream->ReadBytes(block.data(), kBlockBytes)) {
      Fail("the header ends without an END card");
      return false;
    }
    for (uint32_t c = 0; c < kCardsPerBlock; ++c) {
      const SCard card = ParseCard(block.data() + c * kCardBytes);
      const std::string& key = card.keyword;
      if (key == "END") return true;
      if (!card.hasValue) continue;
      int64_t n = 0;
      if (key == "BITPIX") {
        header.haveBitpix = ParseInteger(card.value, header.bitpix);
        if (!header.haveBitpix) Fail("BITPIX value '" + card.value + "' is not an integer");
      } else if (key == "NAXIS") {
        if (!ParseInteger(card.value, header.naxis)) header.naxis = -2;
      } else if (key.size() > 5 && key.compare(0, 5, "NAXIS") == 0 && ParseInteger(key.substr(5), n) && n >= 1 &&
                 n < static_cast<int64_t>(header.axes.size())) {
        if (!ParseInteger(card.value, header.axes[n])) header.axes[n] = -1;
      } else if (key == "BZERO") {
        if (!ParseReal(card.value, header.bzero)) header.bzero = 0.0;
      } else if (key == "BSCALE") {
        if (!ParseReal(card.value, header.bscale)) header.bscale = 1.0;
      }
    }
  }
  Fail("the header is longer than any image header");
  return false;
}

}  // namespace

CFITSFile::~CFITSFile() { Close(); }

uint64_t CFITSFile::FrameBytes() const {
  return uint64_t{m_width} * m_height * DataTypeWidth(m_rawType);
}

bool CFITSFile::ReadHeader(IFile* stream) {
  const int64_t start = stream->GetPosition();
  char first[kCardBytes];
  if (start < 0 || !stream->ReadBytes(first, kCardBytes)) return false;
  if (strncasecmp(first, "SIMPLE", 6) != 0) return false;
  const SCard simple = ParseCard(first);
  if (simple.keyword != "SIMPLE" || !simple.hasValue || (simple.value != "T" && simple.value != "t")) return false;
  if (stream->Seek(start, 1) != start) return false;
  SHeader header;
  if (!ReadCards(stream, header)) return false;

  const EDataType raw = header.haveBitpix ? BitpixType(header.bitpix) : InvalidDataType;
  if (raw == InvalidDataType) {
    Fail(header.haveBitpix ? Format("BITPIX {} is not supported", header.bitpix) : "the header has no BITPIX");
    return false;
  }
  // The image is NAXIS1 x NAXIS2 with NAXIS3 planes; further axes must be 1.
  const int64_t naxis = header.naxis == -1 ? (header.axes[3] > 0 ? 3 : 2) : header.naxis;
  if (naxis < 2 || naxis >= static_cast<int64_t>(header.axes.size())) {
    Fail(Format("the primary header holds no image of two or three axes (NAXIS {})", naxis));
    return false;
  }
  int64_t frames = naxis >= 3 ? header.axes[3] : 1;
  for (int64_t a = 4; a <= naxis; ++a) {
    if (header.axes[a] != 1) {
      Fail(Format("NAXIS{} {} is not supported: only three axes hold frames", a, header.axes[a]));
      return false;
    }
  }
  const int64_t w = header.axes[1], h = header.axes[2];
  if (w <= 0 || h <= 0 || frames <= 0) {
    Fail(Format("the primary image has no pixels ({} x {} x {})", w, h, frames));
    return false;
  }
  if (w > kMaxExtent || h > kMaxExtent || frames > 0xFFFFFFFFll) {
    Fail(Format("the primary image is too large ({} x {} x {})", w, h, frames));
    return false;
  }
  m_width = static_cast<uint32_t>(w);
  m_height = static_cast<uint32_t>(h);
  m_numFrames = static_cast<uint32_t>(frames);
  m_pixelType = raw;
  m_bzero = header.bzero;
  m_bscale = header.bscale;
  m_scaled = false;
  const bool unitScale = Near(m_bscale, 1.0);
  if (!(std::fabs(m_bzero) <= kTolerance && std::fabs(m_bscale - 1.0) <= kTolerance)) {
    if (unitScale && raw == UInt8 && Near(m_bzero, -128.0)) {
      m_pixelType = Int8;
    } else if (unitScale && raw == Int16 && Near(m_bzero, 32768.0)) {
      m_pixelType = UInt16;
    } else if (unitScale && raw == Int32 && Near(m_bzero, 2147483648.0)) {
      m_pixelType = UInt32;
    } else {
      m_scaled = true;
    }
  }
  m_rawType = raw;
  m_dataStart = stream->GetPosition();
  return m_dataStart > 0;
}


// Checks the frames the header promises against the bytes that follow it and makes the
// frame buffer.
bool CFITSFile::PrepareRead(IFile* stream) {
  const uint64_t frameBytes = FrameBytes();
  if (frameBytes > kMaxFrameBytes) {
    Fail(Format("a frame of {} bytes is too large", frameBytes));
    return false;
  }
  const int64_t size = stream->GetSize();
  const uint64_t available = size > m_dataStart ? static_cast<uint64_t>(size - m_dataStart) : 0;
  const uint64_t present = available / frameBytes;
  if (present == 0) {
    Fail("the data ends before the first frame");
    return false;
  }
  if (present < m_numFrames) {
    // A recording cut short keeps the frames it holds whole.
    Fail(Format("the data holds {} of {} frames; the rest is missing", present, m_numFrames));
    m_numFrames = static_cast<uint32_t>(present);
  }
  if (!m_frame.Allocate(m_rawType == Int8 ? UInt8 : m_rawType, m_width, m_height)) return false;
  m_mode = 1;
  return true;
}

bool CFITSFile::Open(IFileSystem* fs, const std::string& path) {
  Close();
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> stream = fs->OpenFile(path, IFileSystem::kOpenExisting | IFileSystem::kRead);
  if (!stream) return false;
  if (!ReadHeader(stream.get()) || !PrepareRead(stream.get())) {
    stream->Close();
    Reset();
    return false;
  }
  m_fs = fs;
  m_throughFileSystem = true;
  m_stream = std::move(stream);
  return true;
}

bool CFITSFile::Open(std::unique_ptr<IFile>& stream) {
  Close();
  if (!stream) return false;
  const int64_t start = stream->GetPosition();
  if (!ReadHeader(stream.get()) || !PrepareRead(stream.get())) {
    stream->Seek(start, 1);
    Reset();
    return false;
  }
  // Frame offsets count from the start of the stream.
  m_stream = std::move(stream);
  return true;
}

bool CFITSFile::GetFrame(TypedImageView view, unsigned frame) {
  if (m_mode != 1 || frame >= m_numFrames || view.data == nullptr) return false;
  const uint64_t rowBytes = uint64_t{m_width} * DataTypeWidth(m_pixelType);
  if (m_scaled) {
    if (view.type != Flt32 || view.width != m_width || view.height != m_height || view.depth != 1 ||
        view.rowStride < uint64_t{m_width} * 4)
      return false;
  } else if (view.type != m_pixelType || view.width != m_width || view.height != m_height || view.depth != 1 ||
             view.rowStride < rowBytes) {
    return false;
  }
  const uint64_t frameBytes = FrameBytes();
  const int64_t offset = m_dataStart + static_cast<int64_t>(frame * frameBytes);
  // A view without row padding takes the frame directly: one read, one pass in place.
  const bool direct = !m_scaled && view.rowStride == rowBytes;
  void* target = direct ? view.data : m_frame.data;
  if (m_stream->Seek(offset, 1) != offset) return false;
  // Read and convert in pieces that stay in the cache between the two steps: converting
  // a whole frame after reading it would fetch it from memory a second time.
  const EDataType decodeAs = m_scaled ? m_rawType : m_pixelType;
  const uint64_t width = DataTypeWidth(m_rawType);
  const uint64_t piece = kReadPiece / width * width;
  uint8_t* bytes = static_cast<uint8_t*>(target);
  for (uint64_t done = 0; done < frameBytes; done += piece) {
    const uint64_t n = std::min(piece, frameBytes - done);
    if (!m_stream->ReadBytes(bytes + done, static_cast<uint32_t>(n))) {
      Fail(Format("frame {} could not be read whole", frame));
      return false;
    }
    DecodeInPlace(bytes + done, n / width, decodeAs);
  }
  if (direct) return true;
  const uint8_t* src = static_cast<const uint8_t*>(m_frame.data);
  uint8_t* dst = static_cast<uint8_t*>(view.data);
  const uint64_t srcRow = uint64_t{m_width} * DataTypeWidth(m_rawType);
  for (uint32_t y = 0; y < m_height; ++y, src += srcRow, dst += view.rowStride) {
    if (m_scaled) {
      ScaleRow(m_rawType, src, reinterpret_cast<float*>(dst), m_width, m_bscale, m_bzero);
    } else {
      std::memcpy(dst, src, rowBytes);
    }
  }
  return true;
}

namespace {

std::string HeaderBlock(uint32_t width, uint32_t height, EDataType type) {
  const char* bitpix = type == UInt16 ? "16" : type == UInt8 ? "8" : "-32";
  std::string h;
  h += FixedCard("SIMPLE", "T", false);
  h += FixedCard("BITPIX", bitpix, false);
  h += FixedCard("NAXIS", "3", false);
  h += FixedCard("NAXIS1", std::to_string(width), false);
  h += FixedCard("NAXIS2", std::to_string(height), false);
  h += FixedCard("NAXIS3", "0", false);
  h += FixedCard("BZERO", type == UInt16 ? "32768" : "0.000000E+00", false);
  h += FixedCard("BSCALE", "1.000000E+00", false);
  for (const char* key : {"OBJECT", "OBSERVER", "INSTRUME", "DATE-OBS", "XX-TOBS", "INSTRUME"})
    h += FixedCard(key, "''", true);
  h += FixedCard("CREATOR", "'Qvor'", true);
  h += FixedCard("HISTORY", "'written by Qvor'", true);
  std::string end(kCardBytes, ' ');
  end.replace(0, 3, "END");
  h += end;
  h.resize(kBlockBytes, ' ');
  return h;
}

constexpr int64_t kFrameCountCard = 5 * kCardBytes;

}  // namespace

bool CFITSFile::Create(IFileSystem* fs, const std::string& path, uint32_t width, uint32_t height,
                       EDataType pixelType) {
  Close();
  if (fs == nullptr || (pixelType != UInt16 && pixelType != UInt8 && pixelType != Flt32)) return false;
  if (width == 0 || height == 0 || width > kMaxExtent || height > kMaxExtent) return false;
  auto staging = std::make_unique<CStagedFile>();
  std::unique_ptr<IFile> stream =
      staging->Open(fs, path, IFileSystem::kCreateAlways | IFileSystem::kRead | IFileSystem::kWrite);
  if (!stream) return false;
  const std::string header = HeaderBlock(width, height, pixelType);
  if (!stream->WriteBytes(header.data(), kBlockBytes) || !m_frame.Allocate(pixelType, width, height)) {
    staging->Discard(std::move(stream));
    m_frame.Reset();
    return false;
  }
  m_width = width;
  m_height = height;
  m_numFrames = 0;
  m_pixelType = m_rawType = pixelType;
  m_dataStart = kBlockBytes;
  m_frameCountCard = kFrameCountCard;
  m_fs = fs;
  m_throughFileSystem = true;
  m_stream = std::move(stream);
  m_staging = std::move(staging);
  m_writeFailed = false;
  m_mode = 2;
  return true;
}

bool CFITSFile::PutFrame(TypedImageView view) {
  if (m_mode != 2 || m_writeFailed || view.data == nullptr) return false;
  const uint64_t rowBytes = uint64_t{m_width} * DataTypeWidth(m_pixelType);
  if (view.type != m_pixelType || view.width != m_width || view.height != m_height || view.depth != 1 ||
      view.rowStride < rowBytes)
    return false;
  const uint64_t frameBytes = FrameBytes();
  const int64_t offset = m_dataStart + static_cast<int64_t>(uint64_t{m_numFrames} * frameBytes);
  uint8_t* dst = static_cast<uint8_t*>(m_frame.data);
  const uint8_t* src = static_cast<const uint8_t*>(view.data);
  for (uint32_t y = 0; y < m_height; ++y) std::memcpy(dst + y * rowBytes, src + y * view.rowStride, rowBytes);
  EncodeInPlace(dst, uint64_t{m_width} * m_height, m_pixelType);
  if (m_stream->Seek(offset, 1) != offset || !m_stream->WriteBytes(dst, static_cast<uint32_t>(frameBytes))) {
    // The file is incomplete now; it will not replace anything at close.
    Fail("a frame could not be written");
    m_writeFailed = true;
    return false;
  }
  ++m_numFrames;
  return true;
}

bool CFITSFile::FinishWrite() {
  if (m_writeFailed) return false;
  const std::string card = FixedCard("NAXIS3", std::to_string(m_numFrames), false);
  const uint64_t end = m_dataStart + uint64_t{m_numFrames} * FrameBytes();
  const uint64_t padded = (end + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
  if (m_stream->Seek(m_frameCountCard, 1) != m_frameCountCard || !m_stream->WriteBytes(card.data(), kCardBytes))
    return false;
  if (m_stream->Seek(static_cast<int64_t>(end), 1) != static_cast<int64_t>(end)) return false;
  return m_stream->WriteZeros(padded - end);
}

bool CFITSFile::Close() {
  bool ok = true;
  if (m_mode == 2 && m_staging) {
    if (FinishWrite()) {
      ok = m_staging->Commit(std::move(m_stream));
    } else {
      m_staging->Discard(std::move(m_stream));
      ok = false;
    }
    if (!ok) Fail("the new file could not be completed; nothing was written");
  } else if (m_stream && m_throughFileSystem) {
    m_stream->Close();
  }
  Reset();
  return ok;
}

void CFITSFile::Reset() {
  m_stream.reset();
  m_staging.reset();
  m_frame.Reset();
  m_fs = nullptr;
  m_throughFileSystem = false;
  m_mode = 0;
  m_scaled = false;
  m_bzero = 0.0;
  m_bscale = 1.0;
  m_writeFailed = false;
}

}  // namespace zvk::file
