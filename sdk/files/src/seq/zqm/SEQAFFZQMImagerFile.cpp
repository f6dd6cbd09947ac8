// Reading SEQ-AFF-ZQM recordings: recognition, the window of each frame record, the
// header's byte order, and the records its header fills.

#include "zvk/files/SEQAFFZQMImagerFile.h"

#include <algorithm>
#include <cstring>

#include "seq/SEQRecords.h"
#include "SEQZQMLayout.h"
#include "zvk/ByteSwap.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"

namespace zvk {

namespace ZQM880 {

namespace {

// The header's multi-byte fields as runs of equal fields: offset, field width, count.
// Bytes 294 to 299 are three 16-bit fields, each swapped in place.
struct SRun {
  uint16_t offset;
  uint8_t width;
  uint8_t count;
};
// A field read as a multi-byte number must lie in one of these runs, or files in the other byte
// order give wrong values. The run {44, 4, 16} covers bytes 44 to 107, from the emissivity to the
// lower range limit. The text fields at 112 to 183 and 188 to 218 lie between runs, so their
// characters keep their order.
constexpr SRun kRuns[] = {
    {0, 2, 10},   {44, 4, 16},  {108, 2, 1},  {184, 4, 1},  {220, 2, 2},  {268, 4, 5},  {288, 2, 6},
    {300, 4, 2},  {348, 4, 2},  {356, 2, 2},  {392, 4, 2},  {400, 2, 2},  {420, 4, 1},  {424, 2, 60},
    {544, 4, 3},  {556, 2, 4},  {564, 4, 1},
};

}  // namespace

// Swapping twice restores the old bytes, so a header must pass through here once per read;
// GetHeader sees to that.
void SBasicData::ByteSwap() {
  for (const SRun& run : kRuns)
    for (uint32_t n = 0; n < run.count; ++n) {
      // For the run {268, 4, 5}, n = 1 gives byte 272, the adjust gain.
      uint8_t* field = bytes + run.offset + n * run.width;
      std::reverse(field, field + run.width);
    }
}

}  // namespace ZQM880

namespace file {

using namespace ZQM880;
using SZqmHeader = ZQM880::SBasicData;
using seq::HeaderValue;

namespace {

constexpr uint16_t kImageType = 1;

// Prefers subtype 3 and falls back to subtype 0; null when the container has neither.
CAFFFile::CIndex* ImageIndex(const CAFFFile& container) {
  CAFFFile::CIndex* index = container.GetIndex(kImageType, 3, 0, 0xFFFFFFFFu, 0);
  return index != nullptr ? index : container.GetIndex(kImageType, 0, 0, 0xFFFFFFFFu, 0);
}

std::string Text(const SZqmHeader& h, STextField field) { return seq::FieldText(h.bytes, field.offset, field.size); }

CDateTime FrameTime(const SZqmHeader& h) {
  // Unix seconds and milliseconds become FILETIME ticks of 100 ns, counted from 1601. With 1
  // second and 500 milliseconds, 15000000 ticks are added to the constant for 1970. Widening to 64
  // bits comes before the multiplication, which would overflow 32 bits.
  const int64_t ticks = int64_t{HeaderValue<uint32_t>(h.bytes, kSeconds)} * 10000000 +
                        int64_t{HeaderValue<uint32_t>(h.bytes, kMilliseconds)} * 10000 + 116444736000000000ll;
  return CDateTime::FromTimestampFiletime(ticks, CDateTime::Unknown, std::nullopt);
}

// Both corners are inclusive, in pixels; rowLength is the stored row, which may be wider than the
// window.
struct SWindow {
  uint32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, rowLength = 0;
};

// Needs a header already in native order, as GetHeader delivers it. Widening the 16-bit fields
// keeps x2 - x1 + 1 from wrapping at 65536.
SWindow Window(const SZqmHeader& h) {
  return {HeaderValue<uint16_t>(h.bytes, kFirstColumn), HeaderValue<uint16_t>(h.bytes, kFirstRow),
          HeaderValue<uint16_t>(h.bytes, kLastColumn), HeaderValue<uint16_t>(h.bytes, kLastRow),
          HeaderValue<uint16_t>(h.bytes, kRowLength)};
}

// Whether a window of `width` x `height` at the header's position lies inside the stored
// rows and inside a record of `recordSize` bytes.
// Rows stored exactly as wide as the window are read whole, whatever the first column says.
bool WindowFits(const SWindow& w, uint32_t width, uint32_t height, uint64_t recordSize) {
  const uint32_t x1 = w.rowLength == width ? 0 : w.x1;
  if (uint64_t{x1} + width > w.rowLength) return false;
  // Counts the pixels up to the window's end; height must be at least 1. With rows of 640, a
  // corner at (10, 20) and a 320 x 240 window this is 259 * 640 + 330 = 166090 pixels, two bytes
  // each after the header.
  const uint64_t lastPixel = (uint64_t{w.y1} + height - 1) * w.rowLength + x1 + width;
  return SZqmHeader::kSize + lastPixel * 2 <= recordSize;
}

// Whether frame record `frame` lies whole inside the container's file. The header fixes
// the frame count, so the records of a file cut short are counted but missing.
bool RecordInFile(const CAFFFile& container, const CAFFFile::CIndex& index, unsigned frame) {
  // With offset 1000 and records of 5000 bytes, frame 2 ends at 16000. The 64-bit sum cannot wrap
  // for large recordings.
  const uint64_t end = uint64_t{index.offset} + (uint64_t{frame} + 1) * index.elementSize;
  // A negative size counts as 0; cast directly, it would turn into a huge unsigned value and let
  // every record pass.
  return end <= static_cast<uint64_t>(std::max<int64_t>(container.GetFileSize(), 0));
}

}  // namespace

bool CSEQAFFZQMImagerFile::Register() {
  SImagerFileFactoryExtraStuff extra;
  extra.CanOpen = &CSEQAFFZQMImagerFile::CanOpen;
  extra.GetFileSet = &CSEQAFFZQMImagerFile::GetFileSet;
  return imagerFileFactory()->Register<CSEQAFFZQMImagerFile>("SEQ-AFF-ZQM", extra);
}

// Looks at the container's index list alone and reads no frame header, so a file accepted here can
// still be refused by Open for its window.
bool CSEQAFFZQMImagerFile::CanOpen(IFileSystem* fs, const std::string& path, unsigned) {
  CAFFFile container;
  if (!container.Open(fs, path, true)) return false;
  for (const auto& index : container.indexes())
    if (index->type == kImageType && (index->subType == 3 || index->subType == 0) && index->version > 99)
      return true;
  return false;
}

// The result depends on the length of the whole list, so pass an empty one: with an entry already
// there, a recognised path makes two and the result is false.
bool CSEQAFFZQMImagerFile::GetFileSet(std::vector<std::string>& files, IFileSystem* fs, const std::string& path,
                                      unsigned flags) {
  if (CanOpen(fs, path, flags)) files.push_back(path);
  return files.size() == 1;
}

bool CSEQAFFZQMImagerFile::Open(IFileSystem* fs, const std::string& path, unsigned) {
  Close();
  m_path = path;
  if (!m_container.Open(fs, path, true)) return false;
  CAFFFile::CIndex* index = ImageIndex(m_container);
  if (index == nullptr) return false;
  // The index and the frame count must be set before ReadHeader, because GetHeader refuses to read
  // without them.
  m_image = index;
  // An element count of 0 is taken as one frame; the header read that follows decides whether it
  // is there.
  m_numFrames = std::max(index->elementCount, 1u);
  if (!ReadHeader(0)) {
    Close();
    return false;
  }
  // An empty or reversed window, or one beyond what the record stores, is a damaged file.
  const SWindow w = Window(m_header);
  // The order of the tests matters: the reversed cases go first, so the unsigned differences
  // passed to WindowFits cannot wrap.
  if (w.x2 < w.x1 || w.y2 < w.y1 || !WindowFits(w, w.x2 - w.x1 + 1, w.y2 - w.y1 + 1, index->elementSize)) {
    Close();
    return false;
  }
  // Columns 0 to 319 give a width of 320. The size from frame 0 holds for the whole recording;
  // GetFrame checks each later window against it.
  m_width = w.x2 - w.x1 + 1;
  m_height = w.y2 - w.y1 + 1;
  return true;
}

void CSEQAFFZQMImagerFile::Close() {
  m_container.Close();
  // The index belongs to the container just closed, so the pointer must go too. A frame count of 0
  // then makes the frame methods refuse every frame.
  m_image = nullptr;
  m_numFrames = 0;
}

// `out` changes only on success. m_swapped always follows the header read last, whichever object
// receives it, and GetFrame relies on it for the pixels.
bool CSEQAFFZQMImagerFile::GetHeader(SZqmHeader& out, unsigned frame) {
  if (frame >= m_numFrames || m_image == nullptr) return false;
  CAFFFile::CIndexDataFile* data = m_image->dataFile();
  data->Seek(static_cast<int64_t>(uint64_t{frame} * m_image->elementSize), 1);
  SZqmHeader read;
  if (data->Read(read.bytes, SZqmHeader::kSize) != SZqmHeader::kSize) return false;
  // The field holds 2 in native order and reads as 512 (0x0200) in the other; any value but 2
  // counts as swapped.
  m_swapped = HeaderValue<uint16_t>(read.bytes, kByteOrder) != kNativeOrder;
  if (m_swapped) read.ByteSwap();
  out = read;
  return true;
}

bool CSEQAFFZQMImagerFile::ReadHeader(unsigned frame) { return GetHeader(m_header, frame); }

// Works from m_header, so the wanted frame's header must have been loaded by ReadHeader first.
void CSEQAFFZQMImagerFile::FillCalAndParameters(CReduceObjectArray& records) {
  const uint8_t* h = m_header.bytes;
  if (auto cal = records.GetObjectByTypeForStream<reduce::CNorrvikFactoryCalReduceObject>(m_streamOffset, 0, true)) {
    seq::SNorrvikValues v;
    v.nonLinCoeff = HeaderValue<float>(h, kNonLinCoeff);
    v.nonLinRef = HeaderValue<int16_t>(h, kNonLinRef);
    // The stored offset is halved and cut toward zero: 5 gives 2, and -5 gives -2. The gain is
    // halved as well, but keeps its fraction.
    v.offset = static_cast<int32_t>(HeaderValue<int32_t>(h, kAdjustOffset) * 0.5);
    v.gain = 0.5f * HeaderValue<float>(h, kAdjustGain);
    v.nonLinear = 1;
    v.minCounts = HeaderValue<uint16_t>(h, kMinCounts);
    v.maxCounts = HeaderValue<uint16_t>(h, kMaxCounts);
    for (uint32_t i = 0; i < 8; ++i) v.constants[i] = HeaderValue<float>(h, kConstants + 4 * i);
    v.upper = HeaderValue<float>(h, kRangeMax);
    v.lower = HeaderValue<float>(h, kRangeMin);
    seq::SetNorrvikCal(*cal, v);
  }
  if (auto params = records.GetObjectParametersForStream(m_streamOffset, true)) {
    seq::SObjectValues v;
    v.emissivity = HeaderValue<float>(h, kEmissivity);
    v.distance = HeaderValue<float>(h, kDistance);
    v.reflectedTemp = HeaderValue<float>(h, kReflectedTemp);
    v.atmosphereTemp = HeaderValue<float>(h, kAtmosphereTemp);
    v.relativeHumidity = HeaderValue<float>(h, kRelativeHumidity);
    // These last three values are fixed here and do not come from the header.
    v.extOpticsTemp = 293.15f;
    v.extOpticsTransmission = 0.92f;
    v.estAtmosphericTransmission = 0.0f;
    seq::SetObjectParameters(*params, v);
  }
}

bool CSEQAFFZQMImagerFile::GetReduceObjects(CReduceObjectArray& records) {
  // Reloads frame 0, so m_header no longer describes a frame read earlier.
  if (m_numFrames == 0 || !ReadHeader(0)) return false;
  auto source = records.GetSourceInfoForStream(m_streamOffset, true);
  // The result is not used here; GetReduceObjectsForFrame asks for the same record and fills it.
  records.GetFrameInfoForStream(m_streamOffset, 0, true);
  if (!source) return false;
  const SZqmHeader& h = m_header;
  seq::DescribeCountsStream(*source, 16, m_width, m_height);
  source->camera = Text(h, kCameraModel);
  seq::SetCameraTexts(*source, {Text(h, kCameraModel), Text(h, kCameraPart), Text(h, kCameraSerial), Text(h, kLens),
                                Text(h, kLensPart), Text(h, kLensSerial), Text(h, kFilter), Text(h, kFilterPart),
                                Text(h, kFilterSerial)});
  source->time = FrameTime(h);
  source->timeValid = true;
  seq::SetSinglePreset(*source, m_numFrames, HeaderValue<float>(h.bytes, kRangeMin),
                       HeaderValue<float>(h.bytes, kRangeMax));
  FillCalAndParameters(records);
  return true;
}

bool CSEQAFFZQMImagerFile::GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  // The frame test must come first: a frame below m_numFrames implies that m_image is set, which
  // the next test dereferences.
  if (frame >= m_numFrames || !RecordInFile(m_container, *m_image, frame) || !ReadHeader(frame)) return false;
  preset = 0;
  if (auto info = records.GetFrameInfoForStream(m_streamOffset, 0, true)) {
    info->valid = true;
    info->preset = 0;
    // The number recorded in the header, which need not equal the `frame` index asked for.
    info->frame = HeaderValue<uint32_t>(m_header.bytes, kFrameNumber);
    info->time = FrameTime(m_header);
    info->extra.Clear();
  }
  FillCalAndParameters(records);
  return true;
}

bool CSEQAFFZQMImagerFile::GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  const uint64_t rowBytes = uint64_t{m_width} * 2;
  // The stride must equal the row size exactly, since the whole-block read below leaves no room
  // for padding between rows.
  if (dst.data == nullptr || dst.type != UInt16 || dst.width != m_width || dst.height != m_height ||
      dst.rowStride != rowBytes || frame >= m_numFrames)
    return false;
  if (!GetReduceObjectsForFrame(frame, preset, records)) return false;
  // The window's position is taken from this frame's own header while the size stays that of frame
  // 0, so the fit has to be checked again.
  const SWindow w = Window(m_header);
  if (!WindowFits(w, m_width, m_height, m_image->elementSize)) return false;
  CAFFFile::CIndexDataFile* data = m_image->dataFile();
  const int64_t record = static_cast<int64_t>(uint64_t{frame} * m_image->elementSize);
  auto* out = static_cast<uint8_t*>(dst.data);
  const uint64_t stored = uint64_t{w.rowLength} * 2;
  if (w.rowLength == m_width) {
    const uint64_t bytes = rowBytes * m_height;
    data->Seek(record + static_cast<int64_t>(SZqmHeader::kSize + w.y1 * stored), 1);
    // Read takes a 32-bit count, so the size is tested before the cast could cut it.
    if (bytes > 0xFFFFFFFFu || data->Read(out, static_cast<uint32_t>(bytes)) != bytes) return false;
  } else {
    data->Seek(record + static_cast<int64_t>(SZqmHeader::kSize + w.x1 * 2 + w.y1 * stored), 1);
    for (uint32_t y = 0; y < m_height; ++y) {
      if (data->Read(out + y * rowBytes, static_cast<uint32_t>(rowBytes)) != rowBytes) return false;
      // Skips from the window's right edge to its left edge in the next row: with rows of 640 and
      // a width of 320, 1280 - 640 = 640 bytes.
      data->Seek(static_cast<int64_t>(stored - rowBytes), 2);
    }
  }
  // Pixels share the byte order of their frame's header, which GetReduceObjectsForFrame has just
  // determined.
  if (m_swapped) SwapBytesInPlace(out, uint64_t{m_width} * m_height, 2);
  return true;
}

}  // namespace file
}  // namespace zvk
