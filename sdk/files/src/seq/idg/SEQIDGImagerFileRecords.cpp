// The records of a SEQ-IDG recording: source information with its presets and field of
// view, the Cyanel factory calibration and correction tables of every preset, the Kelo
// calibration and the superframe-merge order.

#include <algorithm>
#include <cmath>
#include <vector>

#include "SEQIDGPreset.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/AbateCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameHeaderReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/MurrelFilter.h"
#include "zvk/reduce/MurrelFrameInfoReduceObject.h"
#include "zvk/reduce/NormFile.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "seq/SEQRecords.h"

namespace zvk::file {

using namespace idg;

namespace {

std::string Text(const _cyanel_image_data_t& h, uint32_t offset, uint32_t size) {
  return seq::FieldText(h.bytes, offset, size);
}

// The counts at temperature `kelvin` of a preset's calibration, as the merge thresholds
// hold them; empty when they are not a finite number a 32-bit integer can hold.
std::optional<uint16_t> Threshold(const _cyanel_image_data_t& h, float kelvin) {
  // Temperature to counts: R / (exp(B / T) - F), divided by the gain, plus the offset. With R =
  // 200000, an exponential of 21, F = 1, gain 2 and offset 100 this is 200000 / 20 / 2 + 100 =
  // 5100.
  const float value = (Get<float>(h, kCalR) / (std::exp(Get<float>(h, kCalB) / kelvin) - Get<float>(h, kCalF))) /
                          Get<float>(h, kRbfGain) +
                      Get<float>(h, kRbfOffset);
  // A gain of zero ends here as infinity or not-a-number. The bound also keeps the conversion to a
  // 32-bit integer defined.
  if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0f) return std::nullopt;
  // The fraction is cut off, not rounded: 5100.7 becomes 5100.
  return static_cast<uint16_t>(static_cast<int16_t>(static_cast<int32_t>(value)));
}

// Whether the block stores `bytes` or more: its declared size cut at the container's file end.
bool Holds(CAFFFile& container, const CAFFFile::CIndex* index, uint64_t bytes) {
  // A table the file does not have needs no room, so a missing index passes.
  if (index == nullptr) return true;
  const int64_t fileSize = container.GetFileSize();
  if (fileSize < 0 || index->offset > static_cast<uint64_t>(fileSize)) return bytes == 0;
  // A block declared as 1000 bytes at offset 9500 of a 10000-byte file really stores 500.
  const uint64_t stored = std::min<uint64_t>(static_cast<uint64_t>(index->dataSize),
                                             static_cast<uint64_t>(fileSize) - index->offset);
  return stored >= bytes;
}

// The correction tables of file `n` into the record; false when one cannot be loaded.
bool LoadCorrections(CAFFFile& container, reduce::CCorrectionReduceObject& correction, uint32_t width,
                     uint32_t height, int preset) {
  CAFFFile::CIndex* gain = container.GetIndex(kGainType, 0, 0, 0xFFFFFFFFu, 0);
  CAFFFile::CIndex* offset = container.GetIndex(kOffsetType, 0, 0, 0xFFFFFFFFu, 0);
  CAFFFile::CIndex* bad = container.GetIndex(kBadPixelType, 0, 0, 0xFFFFFFFFu, 0);
  // The tables are sized by the header's window: blocks too short for a table of that
  // window would have the record allocate far more than the file holds.
  const uint64_t pixels = uint64_t{width} * height;
  // Gains take four bytes per pixel, offsets two and bad pixels one. A 640 x 512 window has 327680
  // pixels and so needs 1310720, 655360 and 327680 bytes.
  if (!Holds(container, gain, pixels * 4) || !Holds(container, offset, pixels * 2) || !Holds(container, bad, pixels)) {
    logger().WriteLine(Format("CSEQImagerFile: the correction tables of preset {} are shorter than a {} x {} window",
                              preset, width, height));
    return false;
  }
  // Only tables that have an index are named to Create, and only those are loaded below.
  const uint8_t tables = (gain ? reduce::CCorrectionReduceObject::TABLE_GAINS : 0) |
                         (offset ? reduce::CCorrectionReduceObject::TABLE_OFFSETS : 0) |
                         (bad ? reduce::CCorrectionReduceObject::TABLE_BADPIXELS : 0);
  correction.Create(width, height, preset, tables);
  const auto w = static_cast<uint16_t>(width), h = static_cast<uint16_t>(height);
  // The loaders write straight into the record's arrays, so they run only when the record has
  // taken exactly the size asked for.
  if (correction.width != width || correction.height != height) return false;
  if (gain && !(gain->dataFile()->Seek(0, 1) == 0 &&
                CNormFile::LoadGainTable(gain->dataFile(), w, h, correction.gains.data())))
    return false;
  if (offset && !(offset->dataFile()->Seek(0, 1) == 0 &&
                  CNormFile::LoadOffsetTable(offset->dataFile(), w, h, correction.offsets.data())))
    return false;
  if (bad && !(bad->dataFile()->Seek(0, 1) == 0 &&
               CNormFile::LoadBadPixelTable(bad->dataFile(), w, h, correction.badPixelFlags.data(),
                                                    correction.badPixelMap.data())))
    return false;
  // Set last, so a record whose loading stopped halfway is never marked valid. The caller removes
  // it in that case.
  correction.valid = true;
  return true;
}

}  // namespace

// Describes each preset in the source information and picks the field of view. FillMergeConfig
// reads the integration times stored here, so this has to run before it.
void CSEQImagerFile::FillPresetEntries(CReduceObjectArray& records, reduce::CSourceInfoReduceObject& source) {
  // A single file describes entry 0 alone, and the remaining entries are set to their defaults.
  const int entries = m_presetSequencing ? kPresets : 1;
  int fovPreset = -1;
  for (int n = 0; n < kPresets; ++n) {
    reduce::CSourceInfoReduceObject::SPresetInfo& entry = source.presets[n];
    if (n >= entries) {
      entry.Default();
      continue;
    }
    const SPreset& p = *m_presets[n];
    entry.available = m_presetSequencing ? p.frameIndex != nullptr : true;
    // Without a preset block the integration time is only the default, and this flag tells readers
    // so.
    entry.intTimeValid = p.blockIndex != nullptr;
    entry.intTime = p.block.integrationTime;
    entry.frameRate = static_cast<float>(Get<uint16_t>(p.header, kFrameRate));
    entry.frameRateValid = true;
    entry.calibrated = true;
    entry.numFrames = p.frameCount;
    entry.minTemp = Get<float>(p.header, kTMin);
    entry.maxTemp = Get<float>(p.header, kTMax);
    // The first present preset with a measured or an automatic view supplies it for the whole
    // stream. If preset 0 has neither and presets 1 and 2 do, preset 1 is taken.
    if (fovPreset < 0 && p.frameIndex != nullptr && (p.block.fovValid != 0 || p.block.autoFovValid != 0))
      fovPreset = n;
  }
  // Returning before the record is requested means none is created for a recording without a field
  // of view.
  if (fovPreset < 0) return;
  const SPresetBlock& b = m_presets[fovPreset]->block;
  if (auto fov = records.GetFOVForStream(m_streamOffset, true)) {
    fov->valid = b.fovValid != 0;
    fov->ihFov = b.ihFov;
    fov->ivFov = b.ivFov;
    fov->autoFovValid = b.autoFovValid != 0;
    fov->autoIhFov = b.autoIhFov;
    fov->autoIvFov = b.autoIvFov;
  }
}

void CSEQImagerFile::FillMergeConfig(CReduceObjectArray& records, reduce::CSourceInfoReduceObject& source) {
  // Preset -1 asks for a record of the stream as a whole, not of one preset.
  auto merge = records.GetObjectByTypeForStream<reduce::CAbateCfgReduceObject>(m_streamOffset, -1, true);
  if (!merge) return;
  std::vector<reduce::SAbateSortHelper> order;
  for (int p = 0; p < kPresets; ++p)
    if (m_presets[p]->frameIndex != nullptr)
      order.push_back({static_cast<uint8_t>(p), Get<float>(m_presets[p]->header, kTMax), source.presets[p].intTime});
  // Sorted from each present preset's upper temperature and integration time. The absent ones were
  // never added.
  reduce::SAbateSortHelper::Sort(order);
  merge->valid = true;
  merge->enabled = true;
  merge->mode = reduce::ABATE_MODE_HIGH;
  // Covers just the presets found: with three present, presetOrder[0] to [2] are written and later
  // entries keep what the record had.
  for (size_t j = 0; j < order.size(); ++j) merge->presetOrder[j] = order[j].preset;
  // Each present preset's thresholds come from its own header; a gap in the set or a
  // calibration that gives no number keeps the default.
  for (int p = 0; p < kPresets; ++p) {
    const SPreset& s = *m_presets[p];
    if (s.frameIndex == nullptr) continue;
    if (auto low = Threshold(s.header, Get<float>(s.header, kTMin))) merge->lowThresholds[p] = *low;
    if (auto high = Threshold(s.header, Get<float>(s.header, kTMax))) merge->highThresholds[p] = *high;
  }
}

// Fills the records that describe the recording as a whole. The order matters: preset entries
// before the merge configuration, and the first frames' headers read again before anything is
// copied from them. A false result can leave the source information partly filled.
bool CSEQImagerFile::GetReduceObjects(CReduceObjectArray& records) {
  auto source = records.GetSourceInfoForStream(m_streamOffset, true);
  auto params = records.GetObjectParametersForStream(m_streamOffset, true);
  if (!source || !params) return false;
  seq::DescribeCountsStream(*source, 14, m_width, m_height);
  // False when Open found no preset matching the path. The source information is still filled
  // below, but the method then returns false.
  const bool initial = m_initialPreset >= 0 && m_initialPreset < kPresets;
  if (initial) {
    const std::string model = Text(m_presets[m_initialPreset]->header, kCameraModel, 32);
    // A model text containing one of the two known names is reduced to that name; any other text
    // is passed on whole.
    source->camera = model.find("R9100") != std::string::npos   ? "R9100"
                     : model.find("R9050") != std::string::npos ? "R9050"
                                                                : model;
  }
  source->presetSequencing = m_presetSequencing;
  source->superframing =
      std::any_of(m_presets.begin(), m_presets.end(), [](const auto& p) { return p->block.superframing != 0; });
  FillPresetEntries(records, *source);
  if (!initial) return false;
  SPreset& first = *m_presets[m_initialPreset];
  // Reading frames replaces a preset's current header, so frame 0 is fetched again. Otherwise the
  // source time would be that of whichever frame was read last.
  if (!GetHeader(first.header, 0, m_initialPreset)) return false;
  const _cyanel_image_data_t& h = first.header;
  seq::SetCameraTexts(*source, {Text(h, 388, 32), Text(h, 420, 16), Text(h, 436, 16), Text(h, 494, 10),
                                Text(h, 504, 10), Text(h, 514, 10), Text(h, 528, 10), Text(h, 538, 10),
                                Text(h, 548, 10)});
  source->time = CDateTime::FromTimestampFiletime(Get<int64_t>(h, kFrameTime), CDateTime::Utc, std::nullopt);
  source->timeValid = true;
  seq::SetObjectParameters(*params, ObjectValues(h));
  for (int n = 0; n < kPresets; ++n) {
    SPreset& p = *m_presets[n];
    // GetHeader fails for an absent preset, so no records are created for gaps in a set.
    if (!GetHeader(p.header, 0, n)) continue;
    auto cal = records.GetObjectByTypeForStream<reduce::CCyanelFactoryCalReduceObject>(m_streamOffset, n, true);
    // Called only so that the record exists; its contents are filled per frame by
    // ReadFrameRecords.
    records.GetFrameInfoForStream(m_streamOffset, static_cast<uint8_t>(n), true);
    auto frameHeader = records.GetObjectByTypeForStream<reduce::CFrameHeaderReduceObject>(m_streamOffset, n, true);
    if (frameHeader) {
      frameHeader->headerType = reduce::guidIDGHdr;
      // The same length GetFrame stores later: two bytes for each word, limited by the width and
      // the record's maximum.
      frameHeader->header.resize(std::min<uint32_t>(m_width, reduce::CMurrelFrameInfoReduceObject::kMaxWords) * 2u);
    }
    if (cal) CopyToCal(p.header, *cal, true);
    // Checked before the record is requested, since that request creates it: a preset without
    // tables gets no correction record.
    const bool tables = p.container.GetIndex(kGainType, 0, 0, 0xFFFFFFFFu, 0) ||
                        p.container.GetIndex(kOffsetType, 0, 0, 0xFFFFFFFFu, 0) ||
                        p.container.GetIndex(kBadPixelType, 0, 0, 0xFFFFFFFFu, 0);
    if (!tables) continue;
    auto correction = records.GetObjectByTypeForStream<reduce::CCorrectionReduceObject>(m_streamOffset, n, true);
    // A preset whose tables cannot be loaded loses its correction record, but the other presets
    // and the overall result are not affected.
    if (correction && !LoadCorrections(p.container, *correction, m_width, m_height, n))
      records.RemoveObjectOfTypeForStream(reduce::CCorrectionReduceObject::typeID, m_streamOffset, n);
  }
  // A merged calibration without pages produces no record.
  if (m_mergedCal.pageCount() > 0)
    if (auto kelo = records.GetObjectByTypeForStream<reduce::CKeloReduceObject>(m_streamOffset, -1, true)) {
      kelo->cal = m_mergedCal;
      kelo->valid = true;
    }
  // Comes after the loop, so the thresholds are taken from the headers of each file's first frame.
  FillMergeConfig(records, *source);
  return true;
}

}  // namespace zvk::file
