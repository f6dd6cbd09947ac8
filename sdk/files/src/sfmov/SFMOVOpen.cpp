// Opening an SFMOV movie: finding its presets, loading their headers, include files and
// side files, the abated-movie mask, the POD column map and the units.

#include <algorithm>
#include <limits>

#include "SFMOVLayout.h"
#include "zvk/Ascii.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/Path.h"
#include "zvk/StringUtils.h"
#include "zvk/files/SFMOVImagerFile.h"

namespace zvk::file {

namespace {

// Opens a movie in dependent steps: FindPresets settles which files belong to it, LoadPreset reads
// each one, and the mask, calibrations, POD columns and units are then worked out from what was
// loaded. The first preset loaded fixes the image size and element type that later presets and the
// mask must match. The include header, calibration and mask path found for one preset carry over
// to the next. A preset that cannot be loaded closes the whole movie, whereas an unusable include,
// side file or mask does not stop the opening.
void LogOpen(const char* message, const std::string& path, int preset = -1) {
  logger().WriteLine(Format(message, path, preset));
}

// A missing key reads as "", the same as an empty value; HasKey tells the two apart.
std::string HeaderValue(CSAFFile& header, const char* key) {
  const auto value = header.GetTagValue(key);
  return value ? std::string(*value) : std::string();
}

bool HasKey(CSAFFile& header, const char* key) { return static_cast<bool>(header.GetTagValue(key)); }

}  // namespace

bool CSFMOVImagerFile::FindPresets(const std::string& path, unsigned openFlags, bool present[kPresets],
                                   int& initial) {
  m_fileSet = false;
  bool found = false;
  if ((openFlags & kOpenPresetSet) != 0 && path::WildcardMatch(sfmov::kSetPattern, path)) {
    const std::string extension = path::GetExtension(path);
    // Drops the extension and the one character before it. With ".sfmov" as extension,
    // "run-PS2.sfmov" leaves "run-PS", and the loop tries "run-PS0.sfmov", "run-PS1.sfmov" and so
    // on.
    const std::string stem = path.substr(0, path.size() - extension.size() - 1);
    bool any = false;
    for (int n = 0; n < kPresets; ++n) {
      const std::string candidate = stem + Format("{}{}", n, extension);
      present[n] = m_fileSystem->FileExists(candidate);
      any = any || present[n];
      m_presetPath[n] = candidate;
      // The opened name must itself be one of the candidates. "run-PSa.sfmov" fits the pattern but
      // equals none, so `found` stays false and the file's own header decides below.
      if (candidate == path) {
        initial = n;
        found = true;
      }
    }
    found = found && any;
    m_fileSet = found;
  }
  if (found) return true;
  CSAFFile header;
  if (!header.Load(m_fileSystem, path)) {
    LogOpen("CSFMOVImagerFile::Open({}): Can't load header.", path);
    return false;
  }
  int subframe = 0;
  if (HasKey(header, "SUBFRAME")) {
    subframe = int32_from_ascii(HeaderValue(header, "SUBFRAME"));
    // The tag becomes an index into the preset arrays, so it is checked before use. A header
    // without the tag counts as preset 0.
    if (subframe < 0 || subframe >= kPresets) {
      LogOpen("CSFMOVImagerFile::Open({}): Subframe tag out of range.", path);
      return false;
    }
  }
  present[subframe] = true;
  m_presetPath[subframe] = path;
  initial = subframe;
  return true;
}

// `include` is both input and output: it keeps the last include header loaded, so a preset without
// one still takes side-file names from an earlier preset's.
bool CSFMOVImagerFile::LoadPreset(int p, const std::string& directory, CSAFFile& include) {
  const std::string& file = m_presetPath[p];
  CSAFFile header;
  if (!header.Load(m_fileSystem, file)) {
    LogOpen("CSFMOVImagerFile::Open({}): Preset {}: Can't load header.", m_path, p);
    return false;
  }
  // A non-null handle here is also what GetAvailablePresets reports as an available preset.
  m_presetFile[p] = m_fileSystem->OpenFile(file, 0x212);
  if (!m_presetFile[p]) {
    LogOpen("CSFMOVImagerFile::Open({}): Preset {}: Can't open file.", m_path, p);
    return false;
  }
  // Merged ahead of the include file, so the movie's own keys win over the include's, apart from
  // keys with this preset's suffix, which the include may replace.
  MergeHeader(header, p);
  // The comparison is exact and case-sensitive. Without the key the false set by Open stands.
  if (HasKey(header, "BytOrd")) m_bigEndian[p] = HeaderValue(header, "BytOrd") == "HL";
  if (HasKey(header, "Include")) {
    const std::string includePath = sfmov::SideFilePath(directory, header["Include"].ToPathString());
    if (!includePath.empty() && include.Load(m_fileSystem, includePath)) {
      m_includeFile[p] = includePath;
      MergeHeader(include, p);
    }
  }
  const uint32_t width = uint32_from_ascii(HeaderValue(header, "xPixls"));
  const uint32_t height = uint32_from_ascii(HeaderValue(header, "yPixls"));
  const EDataType type = SAFGetDaType(HeaderValue(header, "DaType"));
  // Width 0 means that no preset has been loaded yet, as Open resets it before the loop.
  if (m_width == 0) {
    m_width = width;
    m_height = height;
    m_dataType = type;
  }
  if (width != m_width || height != m_height || type != m_dataType) {
    LogOpen("CSFMOVImagerFile::Open({}): Preset {}: Image size and data type don't match first preset.", m_path, p);
    return false;
  }
  // Each side is bounded first, so that the product cannot wrap.
  const bool sidesFit = m_width <= sfmov::kMaxFrameBytes && m_height <= sfmov::kMaxFrameBytes;
  // With both sides at most 2^30 the product is at most 2^60, which leaves room in 64 bits for the
  // element size.
  const uint64_t frameBytes = sidesFit ? uint64_t{m_width} * m_height * ElementSize() : 0;
  // Passing this test also means frameBytes is not zero, which the division below relies on.
  if (m_width == 0 || m_height == 0 || m_dataType == InvalidDataType || !sidesFit || frameBytes > sfmov::kMaxFrameBytes) {
    LogOpen("CSFMOVImagerFile::Open({}): Preset {}: Failed to read image size or data type.", m_path, p);
    return false;
  }
  m_dataStart[p] = header.GetDataPosition();
  const int64_t length = m_presetFile[p]->GetSize();
  // A file no longer than its header gives 0 bytes, and so a preset with no frames rather than a
  // failure.
  const uint64_t dataBytes = length > static_cast<int64_t>(m_dataStart[p]) ? uint64_t(length) - m_dataStart[p] : 0;
  // Only whole frames count. A 640 x 512 UInt16 frame takes 655360 bytes, so 1500000 bytes of data
  // hold 2 frames and the remainder is ignored.
  m_frameCount[p] = static_cast<uint32_t>(std::min<uint64_t>(dataBytes / frameBytes, 0xFFFFFFFEu));

  // The include header names the side files for every preset that follows it.
  const auto sideFile = [&](const char* key) {
    const auto fromInclude = include.GetTagValue(key);
    return sfmov::SideFilePath(directory, fromInclude ? std::string(*fromInclude) : HeaderValue(header, key));
  };
  m_badPixelFile[p] = sideFile("BPFile");
  m_gainFile[p] = sideFile("CGFile");
  m_offsetFile[p] = sideFile("COFile");
  const std::string podPath = sideFile("REFile");
  // A missing or unreadable table is replaced by a new one, so the preset does not fail for lack
  // of it.
  if (podPath.empty() || !m_pod[p].Load(m_fileSystem, podPath, true)) m_pod[p].New();
  // The first calibration that loads is the movie's; later presets without one keep it.
  if (m_calFilePath.empty()) {
    const std::string calPath = sideFile("CAFile");
    if (!calPath.empty() && m_calFile.Load(m_fileSystem, calPath, false)) {
      m_calFilePath = calPath;
    } else {
      m_calFile.DefaultCal();
    }
  }
  const std::string maskPath = sideFile("MSKFile");
  // The first SAF file named as mask is kept for the whole movie. Its size and type are checked
  // later, in OpenMask.
  if (m_maskPath.empty() && !maskPath.empty() && CSAFFile::IsSAFFile(m_fileSystem, maskPath)) m_maskPath = maskPath;
  return true;
}

// Each early return leaves m_abated false, and the movie then opens without a mask. Needs the
// image size settled by LoadPreset.
void CSFMOVImagerFile::OpenMask() {
  m_abated = false;
  if (m_maskPath.empty()) return;
  CSAFFile mask;
  if (!mask.Load(m_fileSystem, m_maskPath)) return;
  if (!ascii_case_equals(HeaderValue(mask, "KeyWrd"), "IMG") || uint32_from_ascii(HeaderValue(mask, "xPixls")) != m_width ||
      uint32_from_ascii(HeaderValue(mask, "yPixls")) != m_height || SAFGetDaType(HeaderValue(mask, "DaType")) != UInt8)
    return;
  // Values are widened to 64 bits so that taking 1 from the smallest 32-bit SubframeCount below
  // cannot overflow.
  const auto number = [&](const char* key, int64_t absent) {
    return HasKey(mask, key) ? int64_t{int32_from_ascii(HeaderValue(mask, key))} : absent;
  };
  const int64_t first = number("FirstSubframe", 0);
  const int64_t last = number("LastSubframe", 3);
  // The bounds become preset numbers of the map; a mask naming no preset is not taken.
  if (first < 0 || first >= kPresets || last < 0 || last >= kPresets) return;
  m_maskVersion = static_cast<int32_t>(number("MSKFileVersion", 0));
  m_firstSubframe = static_cast<int32_t>(first);
  m_lastSubframe = static_cast<int32_t>(last);
  // A count becomes the highest preset number: 4 gives 3, which is also the value when the key is
  // absent.
  const int64_t maxSubframe = HasKey(mask, "SubframeCount") ? number("SubframeCount", 4) - 1 : 3;
  m_maxSubframe = static_cast<int32_t>(std::max<int64_t>(maxSubframe, std::numeric_limits<int32_t>::min()));
  if (HasKey(mask, "SubframesUsed")) {
    std::fill(std::begin(m_abatedPreset), std::end(m_abatedPreset), false);
    int highest = -1;
    bool anyItem = false;
    for (const std::string& item : Split(HeaderValue(mask, "SubframesUsed"), ",")) {
      int64_t value = 0;
      if (!sfmov::ParseLong(item, value)) continue;
      anyItem = true;
      // Numbers outside the preset range are passed over, as they would index beyond
      // m_abatedPreset.
      if (value < 0 || value >= kPresets) continue;
      m_abatedPreset[value] = true;
      highest = std::max(highest, static_cast<int>(value));
    }
    // A list that reaches beyond the declared count raises the limit to 3 or 7. "0,1,5" with no
    // SubframeCount starts at 3, has 5 as highest and ends at 7.
    if (m_maxSubframe < highest) m_maxSubframe = highest <= 3 ? 3 : 7;
    if (!anyItem && m_maxSubframe < -1) m_maxSubframe = 3;
  } else {
    // Version 0 makes Open mark the abated presets by their calibrations, since the mask does not
    // list them.
    m_maskVersion = 0;
  }
  m_maskDataStart = mask.GetDataPosition();
  m_maskFile = m_fileSystem->OpenFile(m_maskPath, 0x212);
  if (m_maskFile) {
    // Set last, so a true m_abated implies that the mask file is open.
    m_abated = true;
  } else {
    LogOpen("CSFMOVImagerFile::Open({}): Failed to open abmsk file.", m_path);
  }
}

// Gathers the column names of all open tables without duplicates, picks the column that orders the
// frames, then gives every open table each gathered column. The frame column is looked up before
// columns are added; otherwise a column just added for another preset's sake would pass for real
// data.
void CSFMOVImagerFile::BuildPODColumnMap() {
  m_podColumns.clear();
  m_sfInfo.Reset();
  m_sfNextSlot = 0;
  m_podByTime = false;
  m_startYearRead = false;
  m_startYear.reset();
  const auto columnOf = [&](int p, const char* name) {
    unsigned column = 0;
    return m_pod[p].FindColumn(name, column) ? static_cast<int32_t>(column) : -1;
  };
  for (int p = 0; p < kPresets; ++p) {
    m_sfMapped[p] = 0;
    m_podFrameColumn[p] = columnOf(p, "DptNum");
    if (!m_pod[p].IsOpen()) continue;
    for (unsigned c = 0; c < m_pod[p].nParams(); ++c) {
      char* name = nullptr;
      if (!m_pod[p].GetColumnInfo(m_pod[p].GetColumnID(c), &name, nullptr, nullptr, nullptr) || name == nullptr) continue;
      const bool known = std::any_of(m_podColumns.begin(), m_podColumns.end(),
                                     [&](const POD_COL_MAP& e) { return ascii_case_equals(e.name, name); });
      // Names differing only in case share one entry, so "Time" and "TIME" are one column.
      if (known) continue;
      POD_COL_MAP entry;
      const std::string text = name;
      if (text.size() < sizeof(entry.name)) std::copy(text.begin(), text.end(), entry.name);
      m_podColumns.push_back(entry);
    }
  }
  for (int p = 0; p < kPresets; ++p) {
    // One preset that has frames but no "DptNum" is enough to switch all presets to "Time", so
    // that they are ordered by the same key.
    if (m_frameCount[p] != 0 && m_podFrameColumn[p] == -1) m_podByTime = true;
  }
  if (m_podByTime) {
    for (int p = 0; p < kPresets; ++p) m_podFrameColumn[p] = columnOf(p, "Time");
  }
  for (int p = 0; p < kPresets; ++p) {
    if (!m_pod[p].IsOpen()) continue;
    for (POD_COL_MAP& entry : m_podColumns) {
      int32_t column = columnOf(p, entry.name);
      // A table lacking the column gets it here, so one movie-wide column number works for every
      // open preset.
      if (column < 0) column = static_cast<int32_t>(m_pod[p].AddColumn(entry.name, "Unclassified", "None", ""));
      entry.column[p] = column;
    }
  }
}

void CSFMOVImagerFile::SettleUnits() {
  m_writeMode = 0;
  m_baseUnit = COUNTS;
  m_baseTempType = Celsius;
  if (m_dataType == RGB24) {
    m_baseUnit = static_cast<EUnit>(6);
    return;
  }
  if (m_dataType == RGB48) {
    m_baseUnit = static_cast<EUnit>(7);
    return;
  }
  const std::string stdUnit = GetTagValue("StdUnt", -2);
  int64_t code = 0;
  // Raw data or a code that is not a number keeps the counts set above.
  if (!ascii_case_equals(GetTagValue("EuRaw", -2), "EU") || !sfmov::ParseLong(stdUnit, code)) return;
  switch (code) {
    // Codes 5 to 8 select the same unit and differ only in temperature scale: "6" gives Celsius,
    // "8" Kelvin. The remaining codes leave the scale at Celsius.
    case 5: m_baseUnit = static_cast<EUnit>(2); m_baseTempType = Fahrenheit; break;
    case 6: m_baseUnit = static_cast<EUnit>(2); m_baseTempType = Celsius; break;
    case 7: m_baseUnit = static_cast<EUnit>(2); m_baseTempType = Rankine; break;
    case 8: m_baseUnit = static_cast<EUnit>(2); m_baseTempType = Kelvin; break;
    case 17: m_baseUnit = static_cast<EUnit>(1); break;
    case 100: m_baseUnit = static_cast<EUnit>(3); break;
    default: break;
  }
}

bool CSFMOVImagerFile::Open(IFileSystem* fs, const std::string& path, unsigned openFlags) {
  // Comes before any test, so even a refused call lets go of the movie that was open.
  Close();
  if (!enabled() || fs == nullptr) return false;
  for (int p = 0; p < kPresets; ++p) {
    m_frameCount[p] = 0;
    m_presetPath[p] = "No File";
  }
  m_fileSystem = fs;
  bool present[kPresets] = {};
  int initial = 0;
  if (!FindPresets(path, openFlags, present, initial)) {
    m_fileSystem = nullptr;
    return false;
  }
  m_initialPreset = initial;
  m_path = path;
  m_width = 0;
  m_height = 0;
  const std::string directory = path::GetDirectory(path);
  CSAFFile include;
  for (int p = 0; p < kPresets; ++p) {
    m_badPixelFile[p].clear();
    m_gainFile[p].clear();
    m_offsetFile[p].clear();
    m_includeFile[p].clear();
    m_frameCount[p] = 0;
    m_bigEndian[p] = false;
    // Without the preset-set flag only the initial preset is loaded.
    if (!present[p] || ((openFlags & kOpenPresetSet) == 0 && p != initial)) continue;
    if (!LoadPreset(p, directory, include)) {
      Close();
      return false;
    }
  }
  // Must wait until the presets are loaded, because it searches the merged keys, where an include
  // file may have supplied the camera name.
  if (!nonZentrixFileSupport() && GetTagValue("zqxCameraName", -2).empty()) {
    LogOpen("CSFMOVImagerFile::Open({}): Non Pellior file found, but support not enabled.", path);
    Close();
    return false;
  }
  OpenMask();
  for (int p = 0; p < kPresets; ++p) LoadPresetCalibration(p);
  // Has to follow LoadPresetCalibration, since a preset counts as abated here when it has a
  // nonzero polynomial order or a valid factory calibration.
  if (m_abated && m_maskVersion == 0) {
    for (int p = 0; p < kPresets; ++p) {
      m_abatedPreset[p] = m_polyOrder[p] != 0 || m_tempPolyOrder[p] != 0 || m_cyanelCal[p].valid ||
                          m_lorvaneCal[p].valid || m_brackwellCal[p].valid;
    }
  }
  BuildPODColumnMap();
  SettleUnits();
  return true;
}

}  // namespace zvk::file
