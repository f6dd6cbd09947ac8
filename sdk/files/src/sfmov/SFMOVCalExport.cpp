// What a new SFMOV movie takes from the calibration records: the correction tables as
// norm-table files, the Kelo calibration as a calibration file and page keys with their
// background images, the field of view, the factory calibrations and the unit keys.

#include "SFMOVLayout.h"
#include "zvk/Format.h"
#include "zvk/Path.h"
#include "zvk/files/SFMOVImagerFile.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/NormFile.h"

namespace zvk::file {

using namespace zvk::reduce;

namespace {

// Set in the create flags, it keeps all correction tables out of the movie.
constexpr unsigned kAbated = 0x08;
// Set in the create flags, it leaves out the Kelo and factory calibrations; the unit keys then
// come from the base unit.
constexpr unsigned kNoCalibration = 0x20;

std::string Text(double value) { return Format("{}", value); }

bool IsRadiance(EUnit unit) { return unit == RADIANCE_USER || unit == RADIANCE_FACTORY; }

// Points at string literals, so nothing here needs freeing.
struct SUnitKeys {
  const char* euRaw;
  const char* stdUnt;
  const char* daUnit;
};

// The unit keys of a base unit and temperature scale; false for units without keys.
bool UnitKeys(EUnit unit, ETempType scale, SUnitKeys& keys) {
  switch (unit) {
    case COUNTS: keys = {"Raw", "1", "Counts"}; return true;
    case RADIANCE_USER:
    case RADIANCE_FACTORY: keys = {"EU", "17", "W/(sr-cm^2)"}; return true;
    case OBJECT_SIGNAL: keys = {"EU", "100", "objsig"}; return true;
    case TEMPERATURE_USER:
    case TEMPERATURE_FACTORY:
      switch (scale) {
        case Kelvin: keys = {"EU", "8", "K"}; return true;
        case Rankine: keys = {"EU", "7", "deg R"}; return true;
        case Fahrenheit: keys = {"EU", "5", "deg F"}; return true;
        // Any scale other than the three above is written as Celsius.
        default: keys = {"EU", "6", "deg C"}; return true;
      }
    default: return false;
  }
}

// Null when there is no such record or it is of another type, so callers must test the result.
template <class R>
std::shared_ptr<R> Record(CReduceObjectArray& records, int preset) {
  return std::dynamic_pointer_cast<R>(records.GetObjectOfType(R::classTypeID(), preset, false));
}

}  // namespace

// Goes through the presets and stops at the first table that cannot be written. `written` receives
// the paths that did not exist before, which tells new files from overwritten ones; tables of
// earlier presets stay on disk after a failure.
bool CSFMOVImagerFile::ExportCorrectionTables(CReduceObjectArray& records, unsigned createFlags,
                                              const CSourceInfoReduceObject& info, std::vector<std::string>& written) {
  for (int p = 0; p < kPresets; ++p) {
    const auto correction = Record<CCorrectionReduceObject>(records, p);
    if ((createFlags & kAbated) != 0 || !info.presets[p].available || !correction) {
      // Empty paths mean that the preset has no table files.
      m_gainFile[p].clear();
      m_offsetFile[p].clear();
      m_badPixelFile[p].clear();
      continue;
    }
    const uint8_t tables = correction->tables & CCorrectionReduceObject::TABLE_ALL;
    if (tables == 0) continue;
    // Multiplied in 64 bits: 65536 x 65536 would come out as 0 in 32 bits and pass the size tests
    // below.
    const uint64_t pixels = uint64_t{correction->width} * correction->height;
    // A table file holds 16-bit sides; a record that does not hold every pixel has no table.
    const bool fits = correction->width <= 0xFFFF && correction->height <= 0xFFFF;
    // The casts may cut a large side, but `save` tests `fits` before it calls a writer, so a cut
    // value is never stored.
    const auto w = static_cast<uint16_t>(correction->width);
    const auto h = static_cast<uint16_t>(correction->height);
    // The all-presets index 0xFF travels sign-extended, as 0xFFFF.
    const auto index = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(correction->preset)));
    // A table the record lacks counts as success and leaves its path alone. An empty path is
    // derived from the preset's path by changing the extension; a failed write clears it, so no
    // path is kept for a bad table.
    const auto save = [&](uint8_t bit, std::string& path, const char* extension, auto&& write) {
      if ((tables & bit) == 0) return true;
      if (path.empty()) path = path::ChangeExtension(m_presetPath[p], extension);
      // Must run before the write, which creates the file. A listed path may therefore belong to a
      // partial file, or to none when the write was refused.
      if (!m_fileSystem->FileExists(path)) written.push_back(path);
      if (!fits || !write(path)) {
        path.clear();
        return false;
      }
      return true;
    };
    const bool ok =
        save(CCorrectionReduceObject::TABLE_GAINS, m_gainFile[p], ".scg",
             [&](const std::string& path) {
               // The size test guards the raw pointer, which carries no length of its own.
               return correction->gains.size() >= pixels &&
                      CNormFile::SaveGainTable(m_fileSystem, path, w, h, index, correction->gains.data());
             }) &&
        save(CCorrectionReduceObject::TABLE_OFFSETS, m_offsetFile[p], ".sco",
             [&](const std::string& path) {
               return correction->offsets.size() >= pixels &&
                      CNormFile::SaveOffsetTable(m_fileSystem, path, w, h, index, correction->offsets.data());
             }) &&
        save(CCorrectionReduceObject::TABLE_BADPIXELS, m_badPixelFile[p], ".sbp", [&](const std::string& path) {
          // This table needs both the flags and the map, each with an entry for every pixel.
          return correction->badPixelFlags.size() >= pixels && correction->badPixelMap.size() >= pixels &&
                 CNormFile::SaveBadPixelTable(m_fileSystem, path, w, h, index, correction->badPixelFlags.data(),
                                              correction->badPixelMap.data());
        });
    if (!ok) return false;
  }
  return true;
}

// Page p of the calibration belongs to preset p. `exported` is only ever set to true here, so the
// caller must start it at false; it decides whether ExportCalibration saves the calibration file.
bool CSFMOVImagerFile::ExportKeloPages(const CSourceInfoReduceObject& info, std::vector<std::string>& written,
                                       bool& exported) {
  const std::string euRaw = IsRadiance(info.baseUnit) ? "EU" : "Raw";
  for (int p = 0; p < kPresets && static_cast<size_t>(p) < m_calFile.pageCount(); ++p) {
    const auto page = m_calFile.page(static_cast<size_t>(p));
    // A page without points gets no keys at all.
    if (!page || page->pointCount() == 0) continue;
    // Keys are also written for a page whose preset is unavailable, but such a page alone does not
    // cause a calibration file.
    if (info.presets[p].available) exported = true;
    m_tags.SetTagValue(Format("EuRaw_{}", p), euRaw);
    m_tags.SetTagValue(Format("TPFact_{}", p), "1.0");
    m_tags.SetTagValue(Format("StdUnt_{}", p), "17");
    m_tags.SetTagValue(Format("DaUnit_{}", p), "W/(sr-cm^2)");
    CKeloFile::EBackgroundType type = CKeloFile::BackgroundNotSet;
    const bool known = m_calFile.GetBackgroundType(p, type);
    std::string bgType;
    std::string bgValue = "0";
    std::string bgFile;
    if (!known || type == CKeloFile::BackgroundNotSet || type == CKeloFile::BackgroundNone) {
      bgType = "none";
    } else if (type == CKeloFile::BackgroundValue) {
      double value = 0.0;
      m_calFile.GetBackgroundValueEx(p, value);
      bgType = "fix";
      bgValue = Text(value);
    } else if (type == CKeloFile::BackgroundFile) {
      // Stays "none" unless an image of the movie's own size exists and gets exported.
      bgType = "none";
      if (m_calFile.HasBackgroundFile(p, m_width, m_height)) {
        const std::string image = path::ChangeExtension(m_presetPath[p], ".bgimg");
        // The key names the image only once it is written.
        if (!m_fileSystem->FileExists(image)) written.push_back(image);
        if (!m_calFile.ExportBackgroundFile(p, m_width, m_height, m_fileSystem, image)) return false;
        bgType = "file";
        // The file name alone goes into the key, without the directory.
        bgFile = path::GetFilename(image);
      }
    }
    // Empty only for a background type not handled above; the three keys are then left out.
    if (!bgType.empty()) {
      m_tags.SetTagValue(Format("BgType_{}", p), bgType);
      m_tags.SetTagValue(Format("BgValu_{}", p), bgValue);
      m_tags.SetTagValue(Format("BgFile_{}", p), bgFile);
    }
    // Both polynomials take GetNumCoeffsForOrder coefficients: the reader expects two for
    // the orders -1 and -2 of either.
    const auto polynomial = [&](const char* orderKey, const char* coeffKey, bool (CKeloFile::*getOrder)(int, int&) const,
                                bool (CKeloFile::*getCoeffs)(int, std::vector<double>&) const) {
      int order = 0;
      (m_calFile.*getOrder)(p, order);
      m_tags.SetTagValue(Format("{}_{}", orderKey, p), Format("{}", order));
      std::vector<double> coeffs;
      (m_calFile.*getCoeffs)(p, coeffs);
      // Makes the number of keys match the order, padding with zeros or dropping the surplus. For
      // page 2 the first keys are "Coeff0_2" and "TempCoeff0_2".
      coeffs.resize(static_cast<size_t>(CKeloFile::GetNumCoeffsForOrder(order)), 0.0);
      for (size_t i = 0; i < coeffs.size(); ++i) m_tags.SetTagValue(Format("{}{}_{}", coeffKey, i, p), Text(coeffs[i]));
    };
    polynomial("PolyOrder", "Coeff", &CKeloFile::GetPolyOrder, &CKeloFile::GetCoefficients);
    polynomial("TempPolyOrder", "TempCoeff", &CKeloFile::GetTempPolyOrder, &CKeloFile::GetTempCoefficients);
    std::vector<SNameValuePair> tags;
    m_calFile.GetTags(p, tags);
    // The page's own tags are set after the standard keys.
    for (const auto& tag : tags) m_tags.SetTagValue(Format("{}_{}", tag.name, p), tag.value);
  }
  return true;
}

// Fills the tags first and saves the calibration file last, because only ExportKeloPages can tell
// whether a file is needed.
bool CSFMOVImagerFile::ExportCalibration(CReduceObjectArray& records, unsigned createFlags,
                                         const CSourceInfoReduceObject& info, std::vector<std::string>& written) {
  bool exported = false;
  const auto fov = records.GetFOV(false);
  // Called in both branches, so a valid field-of-view record is exported even when calibrations
  // are left out.
  const auto fovKeys = [&] {
    if (!fov || !fov->valid) return;
    m_tags.SetTagValue("IHFOV", Text(fov->ihFov));
    m_tags.SetTagValue("IVFOV", Text(fov->ivFov));
  };
  if ((createFlags & kNoCalibration) == 0) {
    // Asked for with preset -1, as one Kelo record holds the pages of all presets.
    const auto kelo = Record<CKeloReduceObject>(records, -1);
    if (kelo && kelo->cal.pageCount() > 0) {
      // The member copy must be in place before ExportKeloPages and Save, which both work on
      // m_calFile.
      m_calFile = kelo->cal;
      double low = 0.0;
      double high = 0.0;
      m_calFile.GetBandpass(low, high);
      m_tags.SetTagValue("SBPLo", Text(low));
      m_tags.SetTagValue("SBPUp", Text(high));
      double horizontal = 0.0;
      double vertical = 0.0;
      bool valid = false;
      m_calFile.GetFOV(horizontal, vertical, valid);
      if (valid) {
        m_tags.SetTagValue("IHFOV", Text(horizontal));
        m_tags.SetTagValue("IVFOV", Text(vertical));
      }
      double range = 0.0;
      m_calFile.GetRange(range, valid);
      if (valid) m_tags.SetTagValue("SltRng", Text(range));
      m_tags.SetTagValue("EuRaw", IsRadiance(info.baseUnit) ? "EU" : "Raw");
      m_tags.SetTagValue("TPFact", "1.0");
      m_tags.SetTagValue("StdUnt", "17");
      m_tags.SetTagValue("DaUnit", "W/(sr-cm^2)");
      std::vector<SNameValuePair> tags;
      m_calFile.GetTags(tags);
      for (const auto& tag : tags) m_tags.SetTagValue(tag.name, tag.value);
      if (!ExportKeloPages(info, written, exported)) return false;
    }
    // Comes after the Kelo keys, so that the separate record's field of view is set later than the
    // calibration's.
    fovKeys();
    // The three kinds of factory record are written in turn; a preset with several valid ones has
    // its keys set in this order.
    for (int p = 0; p < kPresets; ++p) {
      if (const auto r = Record<CBrackwellFactoryCalReduceObject>(records, p); r && r->valid)
        sfmov::WriteFactoryKeys(m_tags, p, *r);
    }
    for (int p = 0; p < kPresets; ++p) {
      if (const auto r = Record<CLorvaneFactoryCalReduceObject>(records, p); r && r->valid)
        sfmov::WriteFactoryKeys(m_tags, p, *r);
    }
    for (int p = 0; p < kPresets; ++p) {
      if (const auto r = Record<CCyanelFactoryCalReduceObject>(records, p); r && r->valid)
        sfmov::WriteFactoryKeys(m_tags, p, *r);
    }
  } else {
    fovKeys();
    SUnitKeys keys{};
    // A base unit without keys leaves all three unset.
    if (UnitKeys(info.baseUnit, info.baseTempType, keys)) {
      m_tags.SetTagValue("EuRaw", keys.euRaw);
      m_tags.SetTagValue("StdUnt", keys.stdUnt);
      m_tags.SetTagValue("DaUnit", keys.daUnit);
    }
  }
  // Without a filled page for an available preset there is no calibration file, and the cleared
  // path says so. This is not an error.
  if (!exported) {
    m_calFilePath.clear();
    return true;
  }
  // "CAFile" names the calibration only once it is on disk.
  if (!m_fileSystem->FileExists(m_calFilePath)) written.push_back(m_calFilePath);
  // Background images are left out of this file, since ExportKeloPages has already written them
  // beside it.
  if (!m_calFile.Save(m_fileSystem, m_calFilePath, CKeloFile::FlagNoBackgrounds)) return false;
  m_tags.SetTagValue("CAFile", path::GetFilename(m_calFilePath));
  return true;
}

}  // namespace zvk::file
