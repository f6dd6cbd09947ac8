// Reading and writing the FITS file itself: the primary header, frames as the planes of
// the primary image, and the conversions between big-endian FITS values and typed pixels.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "FITSLayout.h"
#include "imager/BandedRead.h"
#include "zvk/ByteSwap.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/ParallelRanges.h"
#include "zvk/StagedFile.h"
#include "zvk/files/FITSImagerFile.h"

namespace zvk::file {

using namespace fits;

namespace {

constexpr double kTolerance = 0.0001;
// Bytes read at a time. Each read is a system call, which costs more than small pieces
// move, so frames of the usual sizes come in one; yet a piece stays well inside the
// last-level cache, where the conversion after the read finds it.
constexpr uint64_t kReadPiece = 4 * 1024 * 1024;
// Bytes read at a time into a view that takes the frame directly: each piece is swapped
// right after its read, while it is still in this core's cache. Converting on other
// threads instead, or after the whole frame, costs more than it saves: the lines have to
// travel between cores or come back from memory.
constexpr uint64_t kSwapPiece = 2 * 1024 * 1024;
// Bytes of one band where the stream reads in place from several threads: each band is
// swapped by the thread that read it, in that core's cache. Smaller than the other
// formats' bands, so that a 640 x 512 16-bit frame spreads over five cores: ten ROIs over
// the 1000-frame sample on eight loaded cores took 0.54 s with 128 or 256 KiB, 0.58-0.70 s
// with 512 KiB and 0.87-1.0 s read in one piece.
constexpr uint64_t kBandBytes = 128 * 1024;
// Elements converted by one task: scheduling costs little against the work, and a
// 640 x 512 frame still spreads over eight cores.
constexpr uint64_t kConvertGrain = 16384;

void Fail(const std::string& what) { logger().WriteLine("FITS: " + what); }

// How file order becomes host values of `type`: the element width to reverse and the bits
// to flip after it (int8, uint16 and uint32 carry an offset of half their range, which
// adding modulo the range turns into a flip of the top bit). Width 0 for no conversion.
struct SDecode {
  unsigned width = 0;
  uint64_t flip = 0;
};

SDecode DecodeOf(EDataType type) {
  switch (type) {
    case Int8: return {1, 0x80};
    case Int16: return {2, 0};
    case UInt16: return {2, 0x8000};
    case Int32: case Flt32: return {4, 0};
    case UInt32: return {4, 0x80000000u};
    case Flt64: return {8, 0};
    default: return {};
  }
}

// Host values of the written types to file order: the exact inverse of decoding. For
// uint16, flipping the top bit before the swap is flipping the low byte's top bit after it.
SDecode EncodeOf(EDataType type) {
  if (type == UInt16) return {2, 0x0080};
  if (type == Flt32) return {4, 0};
  return {};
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

// Rows of a piece when frames pass through the piece buffer: at least one.
uint32_t PieceRows(uint32_t width, uint32_t height, EDataType raw) {
  const uint64_t rowBytes = uint64_t{width} * DataTypeWidth(raw);
  return static_cast<uint32_t>(std::clamp<uint64_t>(kReadPiece / rowBytes, 1, height));
}

// How a frame's values become the view's: the same for every piece of the frame.
struct SConversion {
  SDecode decode;
  EDataType raw = InvalidDataType;
  bool scaled = false;
  double scale = 1.0;
  double zero = 0.0;
  uint64_t outRowBytes = 0;  // bytes of a converted row, unscaled
};

// One piece of whole rows just read: the rows in file order, back to back (the view's own
// rows when it takes the frame directly), and where the view's rows of the piece start.
struct SPiece {
  uint8_t* src = nullptr;
  uint64_t srcRow = 0;
  uint8_t* dst = nullptr;
  uint64_t dstRow = 0;
  uint32_t width = 0;
  uint32_t rows = 0;
};

void ConvertRows(const SConversion& c, const SPiece& p, uint32_t begin, uint32_t end) {
  if (!c.scaled && p.src == p.dst) {
    const uint64_t count = uint64_t{end - begin} * p.width;
    if (c.decode.width != 0) SwapBytesInPlace(p.dst + begin * p.dstRow, count, c.decode.width, c.decode.flip);
    return;
  }
  for (uint32_t r = begin; r < end; ++r) {
    uint8_t* src = p.src + r * p.srcRow;
    uint8_t* out = p.dst + r * p.dstRow;
    if (c.scaled) {
      if (c.decode.width != 0) SwapBytesInPlace(src, p.width, c.decode.width, c.decode.flip);
      ScaleRow(c.raw, src, reinterpret_cast<float*>(out), p.width, c.scale, c.zero);
    } else if (c.decode.width != 0) {
      SwapBytes(src, out, p.width, c.decode.width, c.decode.flip);
    } else {
      std::memcpy(out, src, c.outRowBytes);
    }
  }
}

// The rows of a piece are independent, so a large piece is converted by the task
// scheduler's threads in ranges of rows; each element's result is the same either way.
void ConvertPiece(const SConversion& c, const SPiece& p) {
  const uint32_t grainRows = static_cast<uint32_t>(std::max<uint64_t>(1, kConvertGrain / p.width));
  if (p.rows <= grainRows) {
    ConvertRows(c, p, 0, p.rows);
    return;
  }
  ForEachRangeParallel(p.rows, grainRows, [&c, &p](size_t first, size_t end) {
    ConvertRows(c, p, static_cast<uint32_t>(first), static_cast<uint32_t>(end));
  });
}

// Reads a frame straight into packed rows, piece by piece, each converted in place as soon
// as it is read; false when the stream ends early.
bool ReadSwappingPieces(IFile& stream, uint8_t* data, uint32_t width, uint32_t height, uint64_t rowBytes,
                        const SConversion& conversion) {
  const auto pieceRows = static_cast<uint32_t>(std::clamp<uint64_t>(kSwapPiece / rowBytes, 1, height));
  for (uint32_t y = 0; y < height; y += pieceRows) {
    SPiece piece;
    piece.srcRow = rowBytes;
    piece.dstRow = rowBytes;
    piece.width = width;
    piece.rows = std::min(pieceRows, height - y);
    piece.dst = data + y * rowBytes;
    piece.src = piece.dst;
    if (!stream.ReadBytes(piece.src, static_cast<uint32_t>(piece.rows * rowBytes))) return false;
    ConvertRows(conversion, piece, 0, piece.rows);
  }
  return true;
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
  // The buffer holds one piece of whole rows: frames that the caller's view cannot take
  // directly pass through it on their way into the view.
  const EDataType bufferType = m_rawType == Int8 ? UInt8 : m_rawType;
  if (!m_frame.Allocate(bufferType, m_width, PieceRows(m_width, m_height, m_rawType))) return false;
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
  const int64_t offset = m_dataStart + static_cast<int64_t>(frame * FrameBytes());
  if (m_stream->Seek(offset, 1) != offset) return false;
  const SConversion conversion{DecodeOf(m_scaled ? m_rawType : m_pixelType), m_rawType, m_scaled, m_bscale, m_bzero,
                               rowBytes};
  // A view without row padding takes the frame directly and is converted in place; other
  // views receive the rows from the piece buffer, converted on their way out of it.
  const bool direct = !m_scaled && view.rowStride == rowBytes;
  // Where the stream reads in place from several threads, the frame comes in bands, each
  // swapped by the thread that read it.
  if (direct && conversion.decode.width != 0 && m_stream->canReadAtConcurrently()) {
    const SDecode decode = conversion.decode;
    if (ReadInBands(*m_stream, static_cast<uint8_t*>(view.data), rowBytes * m_height, offset, decode.width,
                    [decode](uint8_t* data, uint32_t length) {
                      SwapBytesInPlace(data, length / decode.width, decode.width, decode.flip);
                    }, kBandBytes))
      return true;
    Fail(Format("frame {} could not be read whole", frame));
    return false;
  }
  if (direct && conversion.decode.width != 0) {
    if (ReadSwappingPieces(*m_stream, static_cast<uint8_t*>(view.data), m_width, m_height, rowBytes, conversion))
      return true;
    Fail(Format("frame {} could not be read whole", frame));
    return false;
  }
  const uint32_t pieceRows = PieceRows(m_width, m_height, m_rawType);
  SPiece piece;
  piece.srcRow = uint64_t{m_width} * DataTypeWidth(m_rawType);
  piece.dstRow = view.rowStride;
  piece.width = m_width;
  for (uint32_t y = 0; y < m_height; y += pieceRows) {
    piece.rows = std::min(pieceRows, m_height - y);
    piece.dst = static_cast<uint8_t*>(view.data) + y * view.rowStride;
    piece.src = direct ? piece.dst : static_cast<uint8_t*>(m_frame.data);
    if (!m_stream->ReadBytes(piece.src, static_cast<uint32_t>(piece.rows * piece.srcRow))) {
      Fail(Format("frame {} could not be read whole", frame));
      return false;
    }
    ConvertPiece(conversion, piece);
  }
  return true;
}

namespace {

// Each band swapped by the thread that read it.
struct SSwapBand {
  SDecode decode;
  void operator()(uint8_t* data, uint32_t length) const {
    SwapBytesInPlace(data, length / decode.width, decode.width, decode.flip);
  }
};

}  // namespace

bool CFITSFile::GetFrameDeferred(TypedImageView view, unsigned frame, IPendingFrameRead*& pending) {
  pending = nullptr;
  if (m_mode != 1 || frame >= m_numFrames || view.data == nullptr) return false;
  const uint64_t rowBytes = uint64_t{m_width} * DataTypeWidth(m_pixelType);
  const SDecode decode = DecodeOf(m_pixelType);
  // Only frames taken straight into the view and swapped element by element leave rows.
  if (m_scaled || decode.width == 0 || view.type != m_pixelType || view.width != m_width ||
      view.height != m_height || view.depth != 1 || view.rowStride != rowBytes || !m_stream->canReadAtConcurrently())
    return GetFrame(view, frame);
  const int64_t offset = m_dataStart + static_cast<int64_t>(frame * FrameBytes());
  if (!WithinFile(*m_stream, offset, rowBytes * m_height)) {
    Fail(Format("frame {} could not be read whole", frame));
    return false;
  }
  pending = KeepPendingRead(m_pendingRows, CBandedPendingRead<SSwapBand>(*m_stream, static_cast<uint8_t*>(view.data),
                                                                        rowBytes, m_height, offset, decode.width,
                                                                        SSwapBand{decode}, kBandBytes));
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
  const SDecode encode = EncodeOf(m_pixelType);
  for (uint32_t y = 0; y < m_height; ++y) {
    if (encode.width != 0) {
      SwapBytes(src + y * view.rowStride, dst + y * rowBytes, m_width, encode.width, encode.flip);
    } else {
      std::memcpy(dst + y * rowBytes, src + y * view.rowStride, rowBytes);
    }
  }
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
