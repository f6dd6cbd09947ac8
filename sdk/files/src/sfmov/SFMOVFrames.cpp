// Frames of an SFMOV movie: the lazily built superframe map, frames with their per-frame
// records, abated frames with their preset map, and preset backgrounds.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "SFMOVLayout.h"
#include "imager/BandedRead.h"
#include "zvk/Ascii.h"
#include "zvk/ByteSwap.h"
#include "zvk/CpuFeatures.h"
#include "zvk/Path.h"
#include "zvk/Values.h"
#include "zvk/files/SFMOVImagerFile.h"
#include "zvk/reduce/ApplyNUC.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

namespace zvk::file {

using reduce::CCyanelFactoryCalReduceObject;
using reduce::CLorvaneFactoryCalReduceObject;

namespace {

bool IsPackedView(const TypedImageView& view, EDataType type, uint64_t width, uint64_t height, uint64_t elementBytes) {
  return view.data != nullptr && view.type == type && view.width == width && view.height == height &&
         view.depth <= 1 && view.rowStride == width * elementBytes;
}

// Reverses every element of `bytes` elements of `width` bytes in place.
void ReverseElements(uint8_t* data, uint64_t count, uint32_t width) {
  if (width == 2 || width == 4 || width == 8) {
    SwapBytesInPlace(data, count, width);
    return;
  }
  for (uint64_t i = 0; i < count; ++i) std::reverse(data + i * width, data + (i + 1) * width);
}

// Mask bytes read and then decoded at a time: a piece stays in a core's cache.
constexpr uint64_t kMaskPieceBytes = 256 * 1024;
// Marks a pixel whose mask byte says "as the pixel before" until the second pass.
constexpr uint8_t kSamePixel = 0xFE;

// The codes of a mask and the presets they stand for; a code outside the byte range
// matches no byte: it becomes byte 0xFF mapped to what 0xFF gives already.
struct SMaskCodes {
  uint8_t first, firstTo, last, lastTo, same, sameTo;
};

SMaskCodes MaskCodes(int64_t maxSubframe, uint8_t first, uint8_t last) {
  uint8_t codes[3], targets[3];
  uint8_t highest = CSFMOVImagerFile::kNoPreset;
  const uint8_t results[3] = {first, last, kSamePixel};
  for (int k = 0; k < 3; ++k) {
    const int64_t code = maxSubframe + 1 + k;
    const bool fits = code >= 0 && code <= 0xFF;
    codes[k] = fits ? static_cast<uint8_t>(code) : 0xFF;
    targets[k] = fits ? results[k] : highest;
    if (codes[k] == 0xFF) highest = targets[k];
  }
  return {codes[0], targets[0], codes[1], targets[1], codes[2], targets[2]};
}

// The preset of every mask byte but "as the pixel before" (which becomes kSamePixel), in
// one branch-free pass the compiler vectorises.
[[gnu::always_inline]] inline void MapMaskBytes(uint8_t* __restrict map, uint64_t count, SMaskCodes c) {
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t b = map[i];
    uint8_t v = b < CSFMOVImagerFile::kPresets ? b : CSFMOVImagerFile::kNoPreset;
    v = b == c.first ? c.firstTo : v;
    v = b == c.last ? c.lastTo : v;
    v = b == c.same ? c.sameTo : v;
    map[i] = v;
  }
}

// The same loop in 32-byte vectors where the processor has them. Both stay out of line:
// inlined into their caller, the loop is no longer vectorised.
[[gnu::noinline, gnu::target("avx2")]] void MapMaskBytesAvx2(uint8_t* map, uint64_t count, SMaskCodes codes) {
  MapMaskBytes(map, count, codes);
}
[[gnu::noinline]] void MapMaskBytesPortable(uint8_t* map, uint64_t count, SMaskCodes codes) {
  MapMaskBytes(map, count, codes);
}

// Gives each kSamePixel the preset of the pixel before it; `previous` is the preset of the
// pixel before the first.
void ResolveSamePixels(uint8_t* map, uint64_t count, uint8_t previous) {
  uint8_t* end = map + count;
  uint8_t* at = map;
  while (at < end && (at = static_cast<uint8_t*>(std::memchr(at, kSamePixel, static_cast<size_t>(end - at))))) {
    const uint8_t before = at == map ? previous : at[-1];
    while (at < end && *at == kSamePixel) *at++ = before;
  }
}

}  // namespace

// ---- superframe map -------------------------------------------------------------------

bool CSFMOVImagerFile::UpdateSFMap(unsigned frame) {
  const uint32_t placed = m_sfInfo.count();
  if (frame < placed) return true;
  bool turnTaking = false;
  for (int p = 0; p < kPresets; ++p) turnTaking = turnTaking || (m_frameCount[p] != 0 && m_podFrameColumn[p] == -1);
  if (!turnTaking) {
    while (m_sfInfo.count() <= frame) {
      if (!ColumnOrderedStep(m_podByTime)) return false;
    }
    return true;
  }
  int turns[kPresets];
  size_t length = 0;
  for (int p = 0; p < kPresets; ++p) {
    if (m_presetFile[p] && m_sfMapped[p] < m_frameCount[p]) turns[length++] = p;
  }
  if (length == 0) return true;
  size_t s = static_cast<size_t>(std::max(m_sfNextSlot, 0));
  if (s >= length) s = 0;
  for (uint64_t i = placed; i <= frame; ++i) {
    const int p = turns[s];
    SF_INFO* item = m_sfInfo.GetItem(static_cast<uint32_t>(i));
    if (item == nullptr) return true;
    item->preset = static_cast<uint8_t>(p);
    item->presetFrame = m_sfMapped[p];
    ++m_sfMapped[p];
    if (m_sfMapped[p] < m_frameCount[p]) {
      ++s;
      m_sfNextSlot = static_cast<int32_t>(s);
    } else {
      std::copy(turns + s + 1, turns + length, turns + s);
      if (--length == 0) return true;
    }
    if (s >= length) {
      s = 0;
      m_sfNextSlot = 0;
    }
  }
  return true;
}

bool CSFMOVImagerFile::ColumnOrderedStep(bool byTime) {
  int chosen = -1;
  int64_t bestNumber = 0;
  CDateTime bestTime;
  for (int p = 0; p < kPresets; ++p) {
    // A table that lists more rows than its file holds frames places no frame beyond them.
    if (m_podFrameColumn[p] < 0 || !m_pod[p].IsOpen() || m_sfMapped[p] >= m_frameCount[p]) continue;
    const char* cell = m_pod[p].GetValue(static_cast<unsigned>(m_podFrameColumn[p]), m_sfMapped[p]);
    if (cell == nullptr) continue;
    if (byTime) {
      const CDateTime time = CDateTime::ParseIrig(cell);
      if (chosen < 0 || time < bestTime) {
        chosen = p;
        bestTime = time;
      }
    } else {
      const int64_t number = int64_from_ascii(cell, 0);
      if (chosen < 0 || number < bestNumber) {
        chosen = p;
        bestNumber = number;
      }
    }
  }
  if (chosen < 0) return false;
  SF_INFO* item = m_sfInfo.GetItem(m_sfInfo.count());
  if (item == nullptr) return false;
  item->preset = static_cast<uint8_t>(chosen);
  item->presetFrame = m_sfMapped[chosen]++;
  return true;
}

int CSFMOVImagerFile::GetPreset(unsigned frame) {
  UpdateSFMap(frame);
  if (frame >= m_sfInfo.count()) return -1;
  return m_sfInfo.GetItem(frame)->preset;
}

// ---- frames -----------------------------------------------------------------------------

namespace {

// Big-endian elements are reversed in place; the others pass as read.
struct SReverse {
  bool reverse = false;
  uint32_t elementBytes = 1;
  void operator()(uint8_t* band, uint32_t length) const {
    if (reverse) ReverseElements(band, length / elementBytes, elementBytes);
  }
};

}  // namespace

bool CSFMOVImagerFile::ReadPresetFrame(int p, uint32_t k, TypedImageView view) {
  const uint32_t elementBytes = ElementSize();
  const uint64_t frameBytes = uint64_t{m_width} * m_height * elementBytes;
  const int64_t offset = static_cast<int64_t>(m_dataStart[p] + uint64_t{k} * frameBytes);
  IFile* file = m_presetFile[p].get();
  auto* data = static_cast<uint8_t*>(view.data);
  const SReverse pass{m_bigEndian[p] && elementBytes >= 2, elementBytes};
  // Where the stream reads in place from several threads, big-endian frames are read in
  // bands, each reversed right after its read while it is in that core's cache (1280 x 1024
  // from the page cache: see bench/files). Otherwise one read, then one pass on this thread.
  // Measured slower for the one read (16-bit frames, four cores): reversing pieces on the
  // task scheduler's threads while this one reads the next (0.57 of a plain read against
  // 0.73), reversing each piece of 128 KiB to 2 MiB right after its read (0.70 to 0.74:
  // each read is a system call) and reading pieces into a small buffer reversed into the
  // frame (0.60 to 0.71). Every way, the reversal reads back what the read wrote.
  if (file->canReadAtConcurrently()) return ReadInBands(*file, data, frameBytes, offset, elementBytes, pass);
  if (file->Seek(offset, 1) != offset) return false;
  if (!file->ReadBytes(data, static_cast<uint32_t>(frameBytes))) return false;
  pass(data, static_cast<uint32_t>(frameBytes));
  return true;
}

bool CSFMOVImagerFile::LocateFrame(TypedImageView view, unsigned frame, uint8_t& preset, SF_INFO& item) {
  if (!IsPackedView(view, dataType(), width(), height(), ElementSize())) return false;
  if (!UpdateSFMap(frame) || frame >= m_sfInfo.count()) return false;
  item = *m_sfInfo.GetItem(frame);
  preset = item.preset;
  return item.preset < kPresets && m_presetFile[item.preset] && item.presetFrame < m_frameCount[item.preset];
}

bool CSFMOVImagerFile::GetFrame(TypedImageView view, unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  SF_INFO item{};
  if (!LocateFrame(view, frame, preset, item)) return false;
  if (!ReadPresetFrame(item.preset, item.presetFrame, view)) return false;
  FillFrameRecords(item.preset, item.presetFrame, records);
  return true;
}

bool CSFMOVImagerFile::GetFrameDeferred(TypedImageView view, unsigned frame, uint8_t& preset,
                                        CReduceObjectArray& records, IPendingFrameRead*& pending) {
  pending = nullptr;
  SF_INFO item{};
  if (!LocateFrame(view, frame, preset, item)) return false;
  const int p = item.preset;
  IFile* file = m_presetFile[p].get();
  if (file->canReadAtConcurrently()) {
    const uint32_t elementBytes = ElementSize();
    const uint64_t rowBytes = uint64_t{m_width} * elementBytes;
    const int64_t offset = static_cast<int64_t>(m_dataStart[p] + uint64_t{item.presetFrame} * rowBytes * m_height);
    // A frame cut off by the end of the file fails here, as the whole read would.
    if (!WithinFile(*file, offset, rowBytes * m_height)) return false;
    pending = KeepPendingRead(m_pendingRows,
                              CBandedPendingRead<SReverse>(*file, static_cast<uint8_t*>(view.data), rowBytes, m_height,
                                                           offset, elementBytes,
                                                           SReverse{m_bigEndian[p] && elementBytes >= 2, elementBytes}));
  } else if (!ReadPresetFrame(p, item.presetFrame, view)) {
    return false;
  }
  FillFrameRecords(p, item.presetFrame, records);
  return true;
}

// The table keeps each frame's day of the year and time of day; the movie's writer names
// the year of its first frame. A frame more than half a year before the first one lies in
// the next year, so that a movie across a year end runs on; small steps back (a clock set
// during the recording) stay in the year.
CDateTime CSFMOVImagerFile::FrameTimeWithYear(const CDateTime& t) {
  if (t.clock() != CDateTime::IrigNoYear || !t.ok()) return t;
  if (!m_startYearRead) {
    m_startYearRead = true;
    const std::string text = GetTagValue("zqxStartYear", -1);
    int year = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
    const unsigned column = GetPODColumn("time", -1);
    const char* first = column != 0xFFFFFFFFu ? GetPODValue(column, 0, -1) : nullptr;
    if (error == std::errc() && end == text.data() + text.size() && year >= 1 && year <= 9999 && first != nullptr) {
      m_startNoYear = CDateTime::ParseIrig(first);
      if (m_startNoYear.clock() == CDateTime::IrigNoYear && m_startNoYear.ok())
        m_startYear = static_cast<int16_t>(year);
    }
  }
  if (!m_startYear) return t;
  constexpr int64_t kHalfYear = 183LL * 86400000000LL;
  const bool nextYear = t.asTimestampNoYear() + kHalfYear < m_startNoYear.asTimestampNoYear();
  const int16_t year = static_cast<int16_t>(*m_startYear + (nextYear ? 1 : 0));
  const CTime timeOfDay(t.hour(), t.minute(), t.second(), t.millisecond(), t.microsecond());
  return CDateTime(CIrigDate(year, t.dayInYear()), timeOfDay, t.timeZoneType(), t.timeZoneBias());
}

void CSFMOVImagerFile::FillFrameRecords(int p, uint32_t row, CReduceObjectArray& records) {
  auto info = records.GetFrameInfoForStream(m_streamOffset, static_cast<uint8_t>(p), true);
  if (info) {
    info->Default();
    info->preset = static_cast<uint8_t>(p);
  }
  int first = -1;
  for (int q = 0; q < kPresets && first < 0; ++q) first = m_pod[q].IsOpen() ? q : -1;
  double ihfov = 0.0, ivfov = 0.0, range = 0.0, tpfact = 0.0;
  bool hasIhfov = false, hasIvfov = false, hasRange = false, hasTpfact = false;
  for (unsigned c = 0; first >= 0 && c < m_podColumns.size(); ++c) {
    char *name = nullptr, *comment = nullptr, *unit = nullptr, *type = nullptr;
    if (!m_pod[first].GetColumnInfo(static_cast<unsigned>(m_podColumns[c].column[first]), &name, &comment, &unit,
                                    &type) ||
        name == nullptr)
      continue;
    const char* value = GetPODValue(c, row, p);
    if (value == nullptr || !info) continue;
    if (ascii_case_equals(name, "time")) {
      info->time = FrameTimeWithYear(CDateTime::ParseIrig(value));
      continue;
    }
    if (ascii_case_equals(name, "dptnum")) {
      info->frame = static_cast<int64_t>(CUInt64::Parse(value));
      continue;
    }
    const auto keep = [&](const char* column, double& number, bool& has) {
      if (ascii_case_equals(name, column)) has = sfmov::ParseDouble(value, number);
    };
    keep("ihfov", ihfov, hasIhfov);
    keep("ivfov", ivfov, hasIvfov);
    keep("sltrng", range, hasRange);
    keep("tpfact", tpfact, hasTpfact);
    // The reset above took the column's unit with the entry, and a frame shown is read by
    // this road: without its texts again the metadata view would show no unit.
    auto entry = info->extra[name];
    entry = std::string(value);
    entry.setClass(comment != nullptr ? comment : "");
    entry.setUnit(unit != nullptr ? unit : "");
    entry.setType(type != nullptr ? type : "");
  }
  if (hasIhfov && hasIvfov) {
    if (auto fov = records.GetFOV(true)) {
      fov->valid = true;
      fov->ihFov = ihfov;
      fov->ivFov = ivfov;
    }
  }
  // 1 / 0, and a cell that is no number, give no transmission: the field keeps its value.
  const double transmission = hasTpfact && tpfact != 0.0 ? 1.0 / tpfact : NAN;
  hasTpfact = std::isfinite(transmission);
  if (hasRange || hasTpfact) {
    if (auto parameters = records.GetObjectParameters(true)) {
      parameters->valid = true;
      parameters->source = true;
      if (hasRange) parameters->distance = static_cast<float>(range);
      if (hasTpfact) parameters->estAtmosphericTransmission = static_cast<float>(transmission);
    }
  }
  FillCalibrationCells(p, row, records);
}

void CSFMOVImagerFile::FillCalibrationCells(int p, uint32_t row, CReduceObjectArray& records) {
  const auto cell = [&](const char* column, float offset, float& field) {
    const char* text = m_pod[p][column][row];
    if (text != nullptr) field = static_cast<float>(static_cast<double>(CFlt32::Parse(text)) + offset);
  };
  if (m_lorvaneCal[p].valid) {
    if (auto record = records.GetObjectByTypeForStream<CLorvaneFactoryCalReduceObject>(m_streamOffset, p, true)) {
      cell("IntegrationTime", 0.0f, record->IntTime);
      cell("DetectorTemp", 0.0f, record->CameraTemp);
    }
  }
  if (m_cyanelCal[p].valid) {
    if (auto record = records.GetObjectByTypeForStream<CCyanelFactoryCalReduceObject>(m_streamOffset, p, true)) {
      cell("MR_FrontPannelTemp", 273.15f, record->TSTemp0);
      cell("MR_AirGapTemp", 273.15f, record->TSTemp1);
      cell("MR_DewarTemp", 273.15f, record->TSTemp2);
    }
  }
}

bool CSFMOVImagerFile::GetAbatedFrame(TypedImageView image, unsigned frame, TypedImageView presetMap,
                                      CReduceObjectArray& records) {
  if (!m_abated || !m_maskFile || !IsPackedView(presetMap, UInt8, m_width, m_height, 1)) return false;
  if (!IsPackedView(image, dataType(), width(), height(), ElementSize())) return false;
  uint8_t preset = 0;
  if (!GetFrame(image, frame, preset, records)) return false;
  const uint64_t pixels = uint64_t{m_width} * m_height;
  const int64_t offset = static_cast<int64_t>(m_maskDataStart + uint64_t{frame} * pixels);
  auto* map = static_cast<uint8_t*>(presetMap.data);
  if (m_maskFile->Seek(offset, 1) != offset) return false;
  // Each piece is decoded right after its read, while it is still in the cache.
  const SMaskCodes codes =
      MaskCodes(m_maxSubframe, static_cast<uint8_t>(m_firstSubframe), static_cast<uint8_t>(m_lastSubframe));
  const bool avx2 = ProcessorHasAvx2();
  uint8_t previous = 0;
  for (uint64_t done = 0; done < pixels; done += kMaskPieceBytes) {
    const uint64_t bytes = std::min(kMaskPieceBytes, pixels - done);
    if (!m_maskFile->ReadBytes(map + done, static_cast<uint32_t>(bytes))) return false;
    (avx2 ? MapMaskBytesAvx2 : MapMaskBytesPortable)(map + done, bytes, codes);
    ResolveSamePixels(map + done, bytes, previous);
    previous = map[done + bytes - 1];
  }
  return true;
}

// ---- backgrounds ------------------------------------------------------------------------

bool CSFMOVImagerFile::intGetBackground(double* out, int p) {
  const uint64_t count = uint64_t{width()} * height();
  const auto fill = [&](double value, bool result) {
    std::fill(out, out + count, value);
    return result;
  };
  const std::string type = GetTagValue("BGType", p);
  if (ascii_case_equals(type, "Fix")) {
    double value = 0.0;
    if (!sfmov::ParseDouble(GetTagValue("BGValu", p), value)) value = 0.0;
    return fill(value, true);
  }
  if (!ascii_case_equals(type, "File")) return fill(0.0, true);
  const std::string file = sfmov::SideFilePath(path::GetDirectory(m_path), GetTagValue("BGFile", p));
  if (file.empty()) return fill(0.0, false);
  CBGFile background;
  if (!background.Open(m_fileSystem, file) || !background.GetBackground(out, width(), height())) return fill(0.0, false);
  return true;
}

CBGFile::~CBGFile() { CBGFile::Close(); }

bool CBGFile::Open(IFileSystem* fs, const std::string& path) {
  Close();
  return CSFMOVImagerFile::Open(fs, path, 0);
}

void CBGFile::Close() {
  CSFMOVImagerFile::Close();
  m_records.Reset();
}

bool CBGFile::GetBackground(double* out, unsigned width, unsigned height) {
  if (width != m_width || height != m_height || numFrames() != 1) return false;
  // The converter reads scalar element types only; colour backgrounds cannot be subtracted.
  if (m_dataType > Flt64 || m_dataType == UInt64) return false;
  std::vector<uint8_t> frame(size_t{width} * height * ElementSize());
  uint8_t preset = 0;
  const TypedImageView view{m_dataType, frame.data(), width, height, 1, uint64_t{width} * ElementSize(), 0};
  if (!CSFMOVImagerFile::GetFrame(view, 0, preset, m_records)) return false;
  bool clamp = false;
  double maximum = 0.0;
  int64_t bits = 0;
  if (sfmov::ParseLong(GetTagValue("ADBits", -2), bits) && bits >= 1 && bits <= 63) {
    clamp = true;
    maximum = std::ldexp(1.0, static_cast<int>(bits)) - 1.0;
  }
  const uint64_t count = uint64_t{width} * height;
  auto correction = m_records.GetCorrection(preset, false);
  const bool usable = correction && correction->CoversPixels(count);
  reduce::ApplyNUC({out, Flt64}, {frame.data(), m_dataType}, static_cast<unsigned>(count),
                   usable && !correction->gains.empty() ? correction->gains.data() : nullptr,
                   usable && !correction->offsets.empty() ? correction->offsets.data() : nullptr,
                   usable && !correction->badPixelMap.empty() ? correction->badPixelMap.data() : nullptr, clamp, 0.0,
                   maximum);
  return true;
}

}  // namespace zvk::file
