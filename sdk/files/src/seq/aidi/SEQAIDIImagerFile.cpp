// Reading SEQ-AIDI recordings: the magic and byte order, the four header blocks of each
// frame record, and the records the blocks fill.

#include "zvk/files/SEQAIDIImagerFile.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "seq/SEQRecords.h"
#include "zvk/ByteSwap.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"

namespace zvk {
namespace AIDI {

// Reads recordings made of equally long frame records, each holding pixels and four header blocks
// that its scanner block locates. Open checks the layout on the first record and derives the frame
// count from the file size. Later calls load a frame's headers into m_blocks through GetHeader,
// then fill records or read pixels from that shared state. Headers must therefore be loaded before
// the pixels of the same frame, and one object cannot serve two frames at once. Big-endian data is
// swapped as it is read, so the field offsets below always apply to host-order blocks.
const STRUCT_ENTRY SEQ_SCANNER_BLOCK_DEF[] = {
    {1, 6},  {2, 2},  {4, 4},  {2, 2},  {1, 22}, {1, 10}, {2, 1},  {1, 22}, {1, 10}, {4, 1},
    {1, 22}, {1, 10}, {1, 22}, {1, 10}, {2, 3},  {4, 14}, {1, 12}, {1, 32}, {1, 2},  {1, 32},
    {1, 10}, {2, 2},  {4, 9},  {4, 1},  {2, 1},  {4, 1},  {1, 148}, {0, 0}};
const STRUCT_ENTRY SEQ_CONTROL_BLOCK_DEF[] = {{2, 4}, {1, 2},  {1, 2002}, {4, 1},   {2, 1}, {2, 1},
                                              {2, 2}, {8, 6},  {2, 7},    {1, 30},  {4, 2}, {1, 100},
                                              {4, 2}, {2, 1},  {1, 1862}, {0, 0}};
const STRUCT_ENTRY SEQ_SW_BLOCK_DEF[] = {{2, 2}, {4, 3}, {2, 2}, {1, 12}, {2, 4}, {4, 1}, {2, 3}, {1, 452}, {0, 0}};
const STRUCT_ENTRY SEQ_HW_BLOCK_DEF[] = {{2, 5}, {0, 0}};

// Each entry gives an element size and a count, and a zero count ends the table. Entries of size 1
// are only stepped over, so texts keep their order, while {8, 6} reverses six 8-byte values one by
// one. The block must be at least as long as its table describes.
void ByteSwapStruct(void* block, const STRUCT_ENTRY* table) {
  auto* p = static_cast<uint8_t*>(block);
  for (; table->count != 0; ++table) {
    if (table->size > 1)
      for (int32_t n = 0; n < table->count; ++n) std::reverse(p + n * table->size, p + (n + 1) * table->size);
    p += table->size * table->count;
  }
}

}  // namespace AIDI

namespace file {

using AIDI::SAllBlocks;
using seq::HeaderValue;

namespace {

// Scanner-block fields.
constexpr uint32_t kPixelOffset = 10, kControlOffset = 14, kSWOffset = 18, kHWOffset = 22;
// Height is stored before width. The offsets follow from the scanner table: 6 + 4 + 16 bytes come
// before them, which gives 26.
constexpr uint32_t kHeight = 26, kWidth = 28;
constexpr uint32_t kRangeMax = 210, kRangeMin = 214;
// Listed in the order SetNorrvikCal expects, R to atmX. They are not contiguous: eight bytes lie
// between the third and the fourth, so a single block copy would not do.
constexpr uint32_t kConstants[8] = {170, 174, 178, 190, 194, 198, 202, 206};
struct STextField {
  uint32_t offset, size;
};
constexpr STextField kCameraModel{30, 22}, kCameraSerial{52, 10}, kLens{64, 22}, kLensSerial{86, 10},
    kFilter{132, 22}, kFilterSerial{154, 10};
// Control-block fields.
constexpr uint32_t kAdjustOffset = 2018, kAtmosphereTemp = 2024, kReflectedTemp = 2032, kEmissivity = 2040,
                   kDistance = 2048, kEstTransmission = 2056, kRelativeHumidity = 2064;
// SW-block fields.
constexpr uint32_t kSeconds = 8, kMilliseconds = 12;

constexpr uint32_t kOpenRead = IFileSystem::kOpenExisting | IFileSystem::kRead;

// 0 not recognised, 1 big-endian, 2 little-endian.
int Kind(const uint8_t* magic) {
  // The fifth byte must be NUL, so a longer text that merely starts with a known magic is refused.
  // The magic lies in a byte run of the scanner table and reads the same before and after
  // swapping.
  if (magic[4] != 0) return 0;
  if (std::memcmp(magic, "AI01", 4) == 0) return 1;
  if (std::memcmp(magic, "DI01", 4) == 0) return 2;
  return 0;
}

std::string Text(const SAllBlocks& b, STextField field) { return seq::FieldText(b.scanner(), field.offset, field.size); }

// The SW block's seconds, six hours behind UTC, broken down as UTC time.
CDateTime FrameTime(const SAllBlocks& b) {
  // The subtraction is done in 32 bits before widening: 25200 gives 3600, or 01:00:00 on 1 January
  // 1970, while a value below 21600 wraps to a late date instead of turning negative.
  const time_t seconds = static_cast<uint32_t>(HeaderValue<uint32_t>(b.sw(), kSeconds) - 21600u);
  std::tm tm{};
  // The broken-down time goes into a local buffer, not one shared between threads. If the
  // conversion fails, a default date is returned.
  if (gmtime_r(&seconds, &tm) == nullptr) return CDateTime();
  const auto ms = static_cast<uint16_t>(HeaderValue<uint32_t>(b.sw(), kMilliseconds));
  // `tm` counts years from 1900 and months from 0, hence the two corrections.
  return CDateTime(CDate(static_cast<int16_t>(tm.tm_year + 1900), static_cast<uint8_t>(tm.tm_mon + 1),
                         static_cast<uint8_t>(tm.tm_mday)),
                   CTime(static_cast<uint8_t>(tm.tm_hour), static_cast<uint8_t>(tm.tm_min),
                         static_cast<uint8_t>(tm.tm_sec), ms, 0),
                   CDateTime::Unknown, std::nullopt);
}

// Whether every block and the pixels the scanner block places lie inside a record.
bool BlocksFit(const uint8_t* scanner, uint64_t frameSize, uint64_t pixelBytes) {
  // The sums are made in 64 bits, because an offset near 0xFFFFFFFF plus a block size would wrap
  // in 32 bits and seem to fit. The scanner block must already be in host order. Only the ends are
  // tested, so overlapping blocks pass.
  const uint64_t ends[4] = {uint64_t{HeaderValue<uint32_t>(scanner, kControlOffset)} + SAllBlocks::kControlSize,
                            uint64_t{HeaderValue<uint32_t>(scanner, kSWOffset)} + SAllBlocks::kSWSize,
                            uint64_t{HeaderValue<uint32_t>(scanner, kHWOffset)} + SAllBlocks::kHWSize,
                            uint64_t{HeaderValue<uint32_t>(scanner, kPixelOffset)} + pixelBytes};
  return std::all_of(std::begin(ends), std::end(ends), [&](uint64_t end) { return end <= frameSize; });
}

}  // namespace

bool CSEQAIDIImagerFile::Register() {
  SImagerFileFactoryExtraStuff extra;
  extra.CanOpen = &CSEQAIDIImagerFile::CanOpen;
  extra.GetFileSet = &CSEQAIDIImagerFile::GetFileSet;
  return imagerFileFactory()->Register<CSEQAIDIImagerFile>("SEQ-AIDI", extra);
}

bool CSEQAIDIImagerFile::CanOpen(IFileSystem* fs, const std::string& path, unsigned) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kOpenRead);
  if (!file) return false;
  uint8_t magic[6] = {};
  const uint32_t n = file->Read(magic, 6);
  file->Close();
  // The buffer starts zeroed, so a four-byte file would look as if it had the closing NUL; the
  // count makes sure that byte was really read.
  return n >= 5 && Kind(magic) != 0;
}

bool CSEQAIDIImagerFile::GetFileSet(std::vector<std::string>& files, IFileSystem* fs, const std::string& path,
                                    unsigned flags) {
  if (CanOpen(fs, path, flags)) files.push_back(path);
  // The test is on the length of the whole list, so the result speaks for this path only if the
  // list comes in empty.
  return files.size() == 1;
}

// Succeeds only if the whole block was read, and swaps it only for big-endian files, so
// m_bigEndian must be set before the first call.
bool CSEQAIDIImagerFile::ReadBlock(int64_t at, uint8_t* block, uint32_t size, const AIDI::STRUCT_ENTRY* table) {
  if (m_file->Seek(at, 1) != at || m_file->Read(block, size) != size) return false;
  if (m_bigEndian) AIDI::ByteSwapStruct(block, table);
  return true;
}

bool CSEQAIDIImagerFile::Open(IFileSystem* fs, const std::string& path, unsigned) {
  Close();
  m_path = path;
  if (fs == nullptr) return false;
  m_file = fs->OpenFile(path, kOpenRead);
  if (!m_file) return false;
  SAllBlocks blocks;
  // The scanner block is read without ReadBlock because its magic is what decides the byte order.
  // A short read gives kind 0, which is refused below.
  const int kind = m_file->Read(blocks.scanner(), SAllBlocks::kScannerSize) == SAllBlocks::kScannerSize
                       ? Kind(blocks.scanner())
                       : 0;
  m_bigEndian = kind == 1;
  if (m_bigEndian) AIDI::ByteSwapStruct(blocks.scanner(), AIDI::SEQ_SCANNER_BLOCK_DEF);
  const uint32_t width = HeaderValue<uint16_t>(blocks.scanner(), kWidth);
  const uint32_t height = HeaderValue<uint16_t>(blocks.scanner(), kHeight);
  // Two bytes per pixel, widened first because two 16-bit extents can give more than 32 bits:
  // 65535 x 65535 needs over 8 GB. A zero extent gives 0 and is refused below.
  const uint64_t pixelBytes = uint64_t{width} * height * 2;
  const uint64_t frameSize = pixelBytes + SAllBlocks::kSize;
  const int64_t fileSize = m_file->GetSize();
  // The size and offsets are the file's own: all of them must describe whole records.
  if (kind == 0 || pixelBytes == 0 || !BlocksFit(blocks.scanner(), frameSize, pixelBytes) || fileSize <= 0 ||
      static_cast<uint64_t>(fileSize) % frameSize != 0 || static_cast<uint64_t>(fileSize) / frameSize > 0xFFFFFFFFu) {
    Close();
    return false;
  }
  const uint8_t* s = blocks.scanner();
  // The first record starts at file offset 0, so its block offsets serve directly as file
  // positions.
  if (!ReadBlock(HeaderValue<uint32_t>(s, kControlOffset), blocks.control(), SAllBlocks::kControlSize,
                 AIDI::SEQ_CONTROL_BLOCK_DEF) ||
      !ReadBlock(HeaderValue<uint32_t>(s, kSWOffset), blocks.sw(), SAllBlocks::kSWSize, AIDI::SEQ_SW_BLOCK_DEF) ||
      !ReadBlock(HeaderValue<uint32_t>(s, kHWOffset), blocks.hw(), SAllBlocks::kHWSize, AIDI::SEQ_HW_BLOCK_DEF)) {
    Close();
    return false;
  }
  // The members are set only after every block has been read, so a failed Open leaves no frames to
  // ask for.
  m_blocks = blocks;
  m_width = width;
  m_height = height;
  m_frameSize = frameSize;
  m_numFrames = static_cast<uint32_t>(static_cast<uint64_t>(fileSize) / frameSize);
  return true;
}

void CSEQAIDIImagerFile::Close() {
  if (m_file) m_file->Close();
  m_file.reset();
  // A frame count of 0 makes the header and record calls fail after closing; the extents and
  // m_blocks keep their old values.
  m_numFrames = 0;
}

bool CSEQAIDIImagerFile::GetHeader(SAllBlocks& out, unsigned frame) {
  if (frame >= m_numFrames || !m_file) return false;
  // The product is made in 64 bits, since recordings may pass 4 GB.
  const auto base = static_cast<int64_t>(uint64_t{frame} * m_frameSize);
  // Filled locally and copied at the end, so a failed read leaves `out` untouched; callers pass
  // m_blocks itself as `out`.
  SAllBlocks blocks;
  if (!ReadBlock(base, blocks.scanner(), SAllBlocks::kScannerSize, AIDI::SEQ_SCANNER_BLOCK_DEF)) return false;
  const uint8_t* s = blocks.scanner();
  // Each frame must have the extents found by Open, since the record length and the callers'
  // buffers depend on them. Its offsets are checked again because each record carries its own.
  if (HeaderValue<uint16_t>(s, kWidth) != m_width || HeaderValue<uint16_t>(s, kHeight) != m_height ||
      !BlocksFit(s, m_frameSize, m_frameSize - SAllBlocks::kSize))
    return false;
  if (!ReadBlock(base + HeaderValue<uint32_t>(s, kControlOffset), blocks.control(), SAllBlocks::kControlSize,
                 AIDI::SEQ_CONTROL_BLOCK_DEF) ||
      !ReadBlock(base + HeaderValue<uint32_t>(s, kSWOffset), blocks.sw(), SAllBlocks::kSWSize,
                 AIDI::SEQ_SW_BLOCK_DEF) ||
      !ReadBlock(base + HeaderValue<uint32_t>(s, kHWOffset), blocks.hw(), SAllBlocks::kHWSize,
                 AIDI::SEQ_HW_BLOCK_DEF))
    return false;
  out = blocks;
  return true;
}

// Works from m_blocks, so the caller must have loaded the wanted frame. Range and constants are
// floats in the scanner block, while the object parameters are doubles in the control block and
// are narrowed to float.
void CSEQAIDIImagerFile::FillCalAndParameters(CReduceObjectArray& records) {
  const uint8_t* s = m_blocks.scanner();
  const uint8_t* c = m_blocks.control();
  if (auto cal = records.GetObjectByTypeForStream<reduce::CNorrvikFactoryCalReduceObject>(m_streamOffset, 0, true)) {
    seq::SNorrvikValues v;
    v.nonLinCoeff = 0.0f;
    v.nonLinRef = 0;
    // Read as signed, since the offset may be negative.
    v.offset = HeaderValue<int16_t>(c, kAdjustOffset);
    v.gain = 1.0f;
    v.nonLinear = 0;
    v.minCounts = 0;
    // The highest count of 12 bits, 2^12 - 1, matching the `adBits` of 12 given for the stream.
    v.maxCounts = 4095;
    for (int i = 0; i < 8; ++i) v.constants[i] = HeaderValue<float>(s, kConstants[i]);
    v.upper = HeaderValue<float>(s, kRangeMax);
    v.lower = HeaderValue<float>(s, kRangeMin);
    seq::SetNorrvikCal(*cal, v);
  }
  if (auto params = records.GetObjectParametersForStream(m_streamOffset, true)) {
    seq::SObjectValues v;
    v.atmosphereTemp = static_cast<float>(HeaderValue<double>(c, kAtmosphereTemp));
    v.reflectedTemp = static_cast<float>(HeaderValue<double>(c, kReflectedTemp));
    v.emissivity = static_cast<float>(HeaderValue<double>(c, kEmissivity));
    v.distance = static_cast<float>(HeaderValue<double>(c, kDistance));
    v.estAtmosphericTransmission = static_cast<float>(HeaderValue<double>(c, kEstTransmission));
    v.relativeHumidity = static_cast<float>(HeaderValue<double>(c, kRelativeHumidity));
    v.extOpticsTemp = 293.15f;
    v.extOpticsTransmission = 1.0f;
    seq::SetObjectParameters(*params, v);
  }
}

bool CSEQAIDIImagerFile::GetReduceObjects(CReduceObjectArray& records) {
  // The recording's description comes from frame 0, which also replaces any other frame's headers
  // in m_blocks.
  if (m_numFrames == 0 || !GetHeader(m_blocks, 0)) return false;
  auto source = records.GetSourceInfoForStream(m_streamOffset, true);
  records.GetFrameInfoForStream(m_streamOffset, 0, true);
  if (!source) return false;
  const SAllBlocks& b = m_blocks;
  seq::DescribeCountsStream(*source, 12, m_width, m_height);
  // The model also serves as the camera name, which SetCameraTexts leaves alone.
  source->camera = Text(b, kCameraModel);
  seq::SetCameraTexts(*source, {Text(b, kCameraModel), "", Text(b, kCameraSerial), Text(b, kLens), "",
                                Text(b, kLensSerial), Text(b, kFilter), "", Text(b, kFilterSerial)});
  source->time = FrameTime(b);
  source->timeValid = true;
  seq::SetSinglePreset(*source, m_numFrames, HeaderValue<float>(b.scanner(), kRangeMin),
                       HeaderValue<float>(b.scanner(), kRangeMax));
  FillCalAndParameters(records);
  return true;
}

// Refills calibration and parameters for every frame, so they follow values that change during the
// recording. `preset` is written only after the headers have loaded.
bool CSEQAIDIImagerFile::GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  if (frame >= m_numFrames || !GetHeader(m_blocks, frame)) return false;
  preset = 0;
  if (auto info = records.GetFrameInfoForStream(m_streamOffset, 0, true)) {
    info->valid = true;
    info->preset = 0;
    info->frame = frame;
    info->time = FrameTime(m_blocks);
    info->extra.Clear();
  }
  FillCalAndParameters(records);
  return true;
}

bool CSEQAIDIImagerFile::ReadPixels(unsigned frame, void* buffer) {
  const uint64_t bytes = m_frameSize - SAllBlocks::kSize;
  // The pixel offset comes from m_blocks, so GetHeader must have loaded this very frame; otherwise
  // another frame's offset would be used.
  const auto at = static_cast<int64_t>(uint64_t{frame} * m_frameSize + HeaderValue<uint32_t>(m_blocks.scanner(), kPixelOffset));
  if (bytes > 0xFFFFFFFFu || m_file->Seek(at, 1) != at || m_file->Read(buffer, static_cast<uint32_t>(bytes)) != bytes)
    return false;
  if (m_bigEndian) SwapBytesInPlace(buffer, bytes / 2, 2);
  return true;
}

bool CSEQAIDIImagerFile::GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  const uint64_t rowBytes = uint64_t{m_width} * 2;
  // The pixels are read in one piece, so the view must have exactly the frame's size and no
  // padding between rows: 640 pixels need a stride of 1280.
  if (dst.data == nullptr || dst.type != UInt16 || dst.width != m_width || dst.height != m_height ||
      dst.rowStride != rowBytes)
    return false;
  // The order matters: the first call loads the headers that ReadPixels relies on. If the pixels
  // then fail, the records are already filled.
  return GetReduceObjectsForFrame(frame, preset, records) && ReadPixels(frame, dst.data);
}

bool CSEQAIDIImagerFile::GetFrame(void* buffer, unsigned frame) {
  // The buffer's size cannot be checked here; it must hold width * height * 2 bytes, for example
  // 153600 for 320 x 240.
  return buffer != nullptr && GetHeader(m_blocks, frame) && ReadPixels(frame, buffer);
}

}  // namespace file
}  // namespace zvk
