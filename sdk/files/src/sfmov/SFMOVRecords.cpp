// The records of an SFMOV movie: what the merged header keys and side files give the reduce
// model once per movie, and the per-frame records of one frame's POD row.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "SFMOVLayout.h"
#include "zvk/Ascii.h"
#include "zvk/Path.h"
#include "zvk/PixelType.h"
#include "zvk/files/SFMOVImagerFile.h"
#include "zvk/reduce/AbateCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/NormFile.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file {

using namespace zvk::reduce;

namespace {

// Largest stored-settings file read into the workspace record.
constexpr int64_t kMaxSettingsBytes = int64_t{64} << 20;

// Counts bits per channel for the two RGB types, so RGB48 gives 16 and not 48. Other types take
// eight bits for each byte of their width, so a two-byte type gives 16.
int32_t BitDepth(EDataType type) {
  if (type == RGB24) return 8;
  if (type == RGB48) return 16;
  return static_cast<int32_t>(8 * DataTypeWidth(type));
}

uint16_t ClampedWord(double value, uint16_t fallback) {
  if (std::isnan(value)) return fallback;
  return static_cast<uint16_t>(std::clamp(value, 0.0, 65535.0));
}

// Keeps a record's scope while its calibration values are copied from the movie's own.
template <class R>
void AssignKeepingScope(R& target, const R& source) {
  // The assignment below overwrites the whole record, the scope it was looked up by included, so
  // the three scope fields are saved first and put back after it.
  const uint8_t preset = target.preset;
  const uint16_t stream = target.stream;
  const int64_t frame = target.frame;
  target = source;
  target.preset = preset;
  target.stream = stream;
  target.frame = frame;
  target.valid = true;
}

}  // namespace

void CSFMOVImagerFile::FillSourceInfo(CReduceObjectArray& records) {
  auto info = records.GetSourceInfoForStream(m_streamOffset, true);
  if (!info) return;
  info->Default();
  int64_t number = 0;
  // A missing, unreadable or zero ADBits falls back to the depth of the data type. Other numbers
  // are limited to 1..64, so 200 becomes 64 and -4 becomes 1.
  info->adBits = sfmov::ParseLong(GetTagValue("ADBits", -2), number) && number != 0
                     ? static_cast<int32_t>(std::clamp<int64_t>(number, 1, 64))
                     : BitDepth(m_dataType);
  // The "sensor" key is a fallback, and when both keys are empty the record keeps the camera that
  // Default() gave it.
  std::string camera = GetTagValue("zqxCameraName", -2);
  if (camera.empty()) camera = GetTagValue("sensor", -2);
  if (!camera.empty()) info->camera = camera;
  info->dataType = m_dataType;
  info->pixelType = DataTypeToPixelType(m_dataType);
  info->adBitShift = 0;
  info->baseUnit = COUNTS;
  info->baseTempType = Celsius;
  // StdUnt counts only when EuRaw says "Eu". Code 1 stands in for a missing or unreadable number
  // and matches no case below, so the unit stays COUNTS and the temperature type Celsius, as set
  // above.
  int64_t unitCode = 1;
  if (ascii_case_equals(GetTagValue("EuRaw", -2), "Eu")) {
    if (!sfmov::ParseLong(GetTagValue("StdUnt", -2), unitCode)) unitCode = 1;
    switch (unitCode) {
      case 5: info->baseUnit = static_cast<EUnit>(2); info->baseTempType = Fahrenheit; break;
      // Unlike codes 5, 7 and 8, this one sets no temperature type, so the Celsius assigned before
      // the switch stays.
      case 6: info->baseUnit = static_cast<EUnit>(2); break;
      case 7: info->baseUnit = static_cast<EUnit>(2); info->baseTempType = Rankine; break;
      case 8: info->baseUnit = static_cast<EUnit>(2); info->baseTempType = Kelvin; break;
      case 17: info->baseUnit = static_cast<EUnit>(1); break;
      case 100: info->baseUnit = static_cast<EUnit>(3); break;
      default: break;
    }
  } else if (m_dataType == RGB24 || m_dataType == RGB48) {
    info->baseUnit = static_cast<EUnit>(m_dataType == RGB24 ? 6 : 7);
  }
  info->interlaced = false;
  info->offset = SRect();
  // The record's sizes are 16 bits wide. Limiting before the cast makes a width of 70000 report
  // 65535, where a plain cast would wrap it to 4464.
  const uint16_t width = static_cast<uint16_t>(std::min<uint32_t>(m_width, 65535));
  const uint16_t height = static_cast<uint16_t>(std::min<uint32_t>(m_height, 65535));
  info->imageWidth = info->frameWidth = info->packetWidth = width;
  info->imageHeight = info->frameHeight = info->packetHeight = height;
  info->numFramesPerPacket = 0;
  info->presetSequencing = m_fileSet;
  // The presence of a value decides here, not its content; Create writes "true" under this key.
  info->superframing = !GetTagValue("zqxSubframe", -2).empty();
  info->classification = GetTagValue("Class", -2);
  for (int p = 0; p < kPresets; ++p) {
    auto& preset = info->presets[p];
    preset.available = m_presetFile[p] != nullptr;
    // One variable serves both parses, so it is copied only after a successful one. A key that
    // does not parse leaves its valid flag false and its field untouched.
    double value = 0.0;
    preset.frameRateValid = sfmov::ParseDouble(GetTagValue("FRate", p), value);
    if (preset.frameRateValid) preset.frameRate = static_cast<float>(value);
    preset.intTimeValid = sfmov::ParseDouble(GetTagValue("ITime", p), value);
    if (preset.intTimeValid) preset.intTime = value;
    preset.numFrames = m_frameCount[p];
  }
}

// Loads the correction tables of preset p as one unit: a table counts when its path is set and the
// file exists, and a failure in one of them takes the whole record away again.
void CSFMOVImagerFile::FillCorrection(CReduceObjectArray& records, int p) {
  IFileSystem* fs = m_fileSystem;
  const bool gain = !m_gainFile[p].empty() && fs->IsFile(m_gainFile[p]);
  const bool offset = !m_offsetFile[p].empty() && fs->IsFile(m_offsetFile[p]);
  const bool bad = !m_badPixelFile[p].empty() && fs->IsFile(m_badPixelFile[p]);
  // The table loaders take 16-bit dimensions. Larger movies leave here without a record, which
  // keeps the casts of width and height below lossless.
  if (!(gain || offset || bad) || m_width > 65535 || m_height > 65535) return;
  auto correction = records.GetObjectByTypeForStream<CCorrectionReduceObject>(m_streamOffset, p, true);
  if (!correction) return;
  // The mask tells which tables the record holds: gains 1, offsets 2, bad pixels 4. Gains with bad
  // pixels but no offsets give 5. The record is created before its arrays are passed to the
  // loaders.
  correction->Create(m_width, m_height, p, static_cast<uint8_t>((gain ? 1 : 0) | (offset ? 2 : 0) | (bad ? 4 : 0)));
  correction->valid = true;
  const auto w = static_cast<uint16_t>(m_width), h = static_cast<uint16_t>(m_height);
  // An absent table counts as loaded. Once one load fails, the && chain skips the remaining ones.
  bool loaded = !gain || CNormFile::LoadGainTable(fs, m_gainFile[p], w, h, correction->gains.data());
  loaded = loaded && (!offset || CNormFile::LoadOffsetTable(fs, m_offsetFile[p], w, h, correction->offsets.data()));
  loaded = loaded && (!bad || CNormFile::LoadBadPixelTable(fs, m_badPixelFile[p], w, h, correction->badPixelFlags.data(),
                                                           correction->badPixelMap.data()));
  // The record was already marked valid above, so it has to go when a table failed, or the reduce
  // model would use half-filled corrections.
  if (!loaded) records.RemoveObjectOfTypeForStream(CCorrectionReduceObject::classTypeID(), m_streamOffset, p);
}

// Adds the records of one preset and notes in kinds which calibrations were met. The kinds add up
// over the calls for all presets, and FillMergeConfig needs the finished result.
void CSFMOVImagerFile::FillPresetRecords(CReduceObjectArray& records, int p, SFactoryKinds& kinds) {
  FillCorrection(records, p);
  auto info = records.GetSourceInfoForStream(m_streamOffset, true);
  auto& preset = info->presets[p];
  // The three calibration blocks are independent. If a preset has more than one, each adds its own
  // record, but the temperature range in the source info is that of the last valid block.
  if (m_lorvaneCal[p].valid) {
    if (auto record = records.GetObjectByTypeForStream<CLorvaneFactoryCalReduceObject>(m_streamOffset, p, true))
      AssignKeepingScope(*record, m_lorvaneCal[p]);
    preset.calibrated = true;
    preset.minTemp = m_lorvaneCal[p].TMin;
    preset.maxTemp = m_lorvaneCal[p].TMax;
    kinds.lorvane = true;
  }
  if (m_brackwellCal[p].valid) {
    if (auto record = records.GetObjectByTypeForStream<CBrackwellFactoryCalReduceObject>(m_streamOffset, p, true))
      AssignKeepingScope(*record, m_brackwellCal[p]);
    preset.calibrated = true;
    // Brackwell limits are moved from Celsius to Kelvin, so 20 becomes 293.15, while the other two
    // kinds are copied as they are. The sum is done in double and narrowed once.
    preset.minTemp = static_cast<float>(double{m_brackwellCal[p].MinTemp} + 273.15);
    preset.maxTemp = static_cast<float>(double{m_brackwellCal[p].MaxTemp} + 273.15);
    kinds.brackwell = true;
  }
  if (m_cyanelCal[p].valid) {
    if (auto record = records.GetObjectByTypeForStream<CCyanelFactoryCalReduceObject>(m_streamOffset, p, true))
      AssignKeepingScope(*record, m_cyanelCal[p]);
    preset.calibrated = true;
    preset.minTemp = m_cyanelCal[p].TMin;
    preset.maxTemp = m_cyanelCal[p].TMax;
    kinds.cyanel = true;
  }
  // The frame info record belongs to presets that have an open movie file; calibrations above are
  // reported without one.
  if (!m_presetFile[p]) return;
  auto frameInfo = records.GetFrameInfoForStream(m_streamOffset, static_cast<uint8_t>(p), true);
  // The first open POD table describes the columns for every preset. With none open, first stays
  // -1 and the loop below adds nothing.
  int first = -1;
  for (int q = 0; q < kPresets && first < 0; ++q) first = m_pod[q].IsOpen() ? q : -1;
  // Each map entry holds a column number per preset table, so it must be read with the same index
  // as the table that is asked.
  for (const POD_COL_MAP& entry : m_podColumns) {
    char *name = nullptr, *comment = nullptr, *unit = nullptr;
    if (!frameInfo || first < 0 ||
        !m_pod[first].GetColumnInfo(static_cast<unsigned>(entry.column[first]), &name, &comment, &unit, nullptr) ||
        name == nullptr)
      continue;
    // These two columns get no placeholder among the extra values; the comparison ignores case, so
    // the writer's "DptNum" and "Time" match.
    if (ascii_case_equals(name, "time") || ascii_case_equals(name, "dptnum")) continue;
    frameInfo->extra.AddPlaceholder(name, unit != nullptr ? unit : "", comment != nullptr ? comment : "");
  }
}

// Builds the preset order and count thresholds for merging. It runs after all presets were filled,
// because it needs the complete kinds and the integration times, and after the parameters record
// was reset, so that the reset cannot undo the editable flags.
void CSFMOVImagerFile::FillMergeConfig(CReduceObjectArray& records, const SFactoryKinds& kinds) {
  auto info = records.GetSourceInfoForStream(m_streamOffset, true);
  auto config = records.GetObjectByTypeForStream<CAbateCfgReduceObject>(m_streamOffset, -1, true);
  auto parameters = records.GetObjectParametersForStream(m_streamOffset, true);
  if (!info || !config || !parameters) return;
  std::vector<SAbateSortHelper> entries;
  // Thresholds are gathered here by preset number. Only presets that also get an entry have theirs
  // copied to the record at the end.
  uint16_t low[kPresets], high[kPresets];
  std::copy(std::begin(config->lowThresholds), std::end(config->lowThresholds), low);
  std::copy(std::begin(config->highThresholds), std::end(config->highThresholds), high);
  uint32_t editable = 0;
  // A preset without a valid integration time sorts with 0.0 rather than with whatever its field
  // holds.
  const auto intTime = [&](int p) { return info->presets[p].intTimeValid ? info->presets[p].intTime : 0.0; };
  for (int p = 0; p < kPresets; ++p) {
    // One calibration kind rules the whole movie, with Brackwell before Lorvane before Cyanel
    // before the calibration file. A preset lacking the ruling kind is left out of the merge, even
    // if it has a calibration of another kind.
    if (kinds.brackwell) {
      if (!m_brackwellCal[p].valid) continue;
      entries.push_back({static_cast<uint8_t>(p), m_brackwellCal[p].MaxTemp, intTime(p)});
      low[p] = m_brackwellCal[p].MinCounts;
      high[p] = m_brackwellCal[p].MaxCounts;
      editable = 0xFF;
    } else if (kinds.lorvane) {
      if (!m_lorvaneCal[p].valid) continue;
      entries.push_back({static_cast<uint8_t>(p), m_lorvaneCal[p].TMax, intTime(p)});
      // A NaN limit becomes 1000 below or 15000 above, the same values the calibration file branch
      // starts from.
      low[p] = ClampedWord(m_lorvaneCal[p].Underflow, 1000);
      high[p] = ClampedWord(m_lorvaneCal[p].Overflow, 15000);
      editable = 0x14D;
    } else if (kinds.cyanel) {
      if (!m_cyanelCal[p].valid) continue;
      const CCyanelFactoryCalReduceObject& c = m_cyanelCal[p];
      entries.push_back({static_cast<uint8_t>(p), c.TMax, intTime(p)});
      // Turns a temperature into counts with the calibration's own constants. With R 10000,
      // exp(B/t) 3, F 1, RBFGain 2 and RBFOffset 500 the result is 10000 / 2 / 2 + 500 = 3000.
      const auto counts = [&](float t) { return c.R / (std::exp(c.B / t) - c.F) / c.RBFGain + c.RBFOffset; };
      low[p] = ClampedWord(std::trunc(counts(c.TMin)), 1000);
      high[p] = ClampedWord(std::trunc(counts(c.TMax)), 15000);
      editable = 0xFF;
    } else {
      low[p] = 1000;
      high[p] = 15000;
      // Page p of the calibration file belongs to preset p. Presets past the last page get a null
      // page and are skipped.
      const auto page = p < static_cast<int>(m_calFile.pageCount()) ? m_calFile.page(p) : nullptr;
      // A page takes part with at least two points, of which at least one is enabled.
      if (!page || page->pointCount() <= 1 || page->enabledPointCount() < 1) continue;
      entries.push_back({static_cast<uint8_t>(p), static_cast<float>(page->maxTemperature), intTime(p)});
      low[p] = ClampedWord(std::trunc(page->minCounts), 1000);
      high[p] = ClampedWord(std::trunc(page->maxCounts), 15000);
      editable = 0x141;
    }
  }
  // With nothing to merge the configuration goes back to its defaults, and no parameter is offered
  // for editing.
  if (entries.empty()) {
    config->Default();
    parameters->editableFlags = 0;
    return;
  }
  // Sorting has to come before the loop below, which turns each entry's position into its merge
  // rank.
  SAbateSortHelper::Sort(entries);
  config->valid = true;
  config->enabled = true;
  config->mode = ABATE_MODE_HIGH;
  for (size_t j = 0; j < entries.size(); ++j) {
    const uint8_t p = entries[j].preset;
    // The order is indexed by rank, the thresholds by preset. Sorted entries for presets 2 and 0
    // give the order 2, 0, while their thresholds land in slots 2 and 0.
    config->presetOrder[j] = p;
    config->lowThresholds[p] = low[p];
    config->highThresholds[p] = high[p];
  }
  parameters->editableFlags = editable;
}

// Fills the records that hold for the whole movie. The source info comes first because the preset
// and merge steps read and extend it. Optional parts that are missing or unreadable are left out
// without turning the result false.
bool CSFMOVImagerFile::GetReduceObjects(CReduceObjectArray& records) {
  if (m_fileSystem == nullptr) return false;
  FillSourceInfo(records);
  SFactoryKinds kinds;
  for (int p = 0; p < kPresets; ++p) FillPresetRecords(records, p, kinds);
  if (m_calFile.pageCount() >= 1) {
    if (auto kelo = records.GetObjectByTypeForStream<CKeloReduceObject>(m_streamOffset, -1, true)) {
      kelo->valid = true;
      kelo->cal = m_calFile;
    }
  }
  if (auto parameters = records.GetObjectParametersForStream(m_streamOffset, true)) {
    parameters->Default();
    double value = 0.0;
    // For emissivity and distance the zqx key wins over the older-style short key. If the chosen
    // text does not parse, the value from Default() stays.
    std::string emissivity = GetTagValue("zqxEmissivity", -2);
    if (emissivity.empty()) emissivity = GetTagValue("emiss", -2);
    if (sfmov::ParseDouble(emissivity, value)) parameters->emissivity = static_cast<float>(value);
    std::string distance = GetTagValue("zqxDistance", -2);
    if (distance.empty()) distance = GetTagValue("sltrng", -2);
    if (sfmov::ParseDouble(distance, value)) parameters->distance = static_cast<float>(value);
    parameters->valid = true;
    parameters->source = true;
  }
  FillMergeConfig(records, kinds);
  double horizontal = 0.0, vertical = 0.0;
  // Both values are needed: one alone does not describe the field of view.
  if (sfmov::ParseDouble(GetTagValue("IHFOV", -2), horizontal) && sfmov::ParseDouble(GetTagValue("IVFOV", -2), vertical)) {
    if (auto fov = records.GetFOV(true)) {
      fov->valid = true;
      fov->ihFov = horizontal;
      fov->ivFov = vertical;
    }
  }
  // The settings lie beside the movie under its reported name; StoreWorkspace builds the same path
  // when it writes them.
  const std::string settings = path::ChangeExtension(GetFilename(-1), ".qzrset");
  if (m_fileSystem->IsFile(settings)) {
    auto file = m_fileSystem->OpenFile(settings, 0x12);
    // A file that cannot be opened gets size -1 and fails the range check. The upper limit also
    // keeps the cast to a 32-bit read length lossless.
    const int64_t size = file ? file->GetSize() : -1;
    if (size >= 0 && size <= kMaxSettingsBytes) {
      std::string text(static_cast<size_t>(size), '\0');
      if (file->ReadBytes(text.data(), static_cast<uint32_t>(size))) {
        if (auto workspace = records.GetObjectByType<CWorkspaceReduceObject>(-1, true)) {
          workspace->xml = std::move(text);
          workspace->valid = true;
        }
      }
    }
  }
  return true;
}

// Maps a movie frame to its preset and to the frame number inside that preset's file, then fills
// the records from there. The preset is handed back even when its file is not open and the result
// is false.
bool CSFMOVImagerFile::GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  // The map has to be extended up to this frame before its entry is read; a frame still beyond the
  // count does not exist.
  if (!UpdateSFMap(frame) || frame >= m_sfInfo.count()) return false;
  const SF_INFO item = *m_sfInfo.GetItem(frame);
  preset = item.preset;
  if (item.preset >= kPresets || !m_presetFile[item.preset]) return false;
  FillFrameRecords(item.preset, item.presetFrame, records);
  return true;
}

}  // namespace zvk::file
