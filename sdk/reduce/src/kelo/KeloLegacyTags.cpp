// The legacy tag-file form of a calibration: an include file of summary tags beside a
// calibration file and one background image file per page.

#include <algorithm>
#include <vector>

#include "zvk/Ascii.h"
#include "zvk/Format.h"
#include "zvk/IFileSystem.h"
#include "zvk/Path.h"
#include "zvk/TypedBuffer.h"
#include "zvk/reduce/BackgroundFile.h"
#include "zvk/reduce/KeloFile.h"
#include "zvk/reduce/SAFFile.h"

namespace zvk {

namespace {

// Page numbers are zero-based and go at the very end, after any coefficient number: Coeff1 on page
// 2 becomes "Coeff1_2".
std::string Suffixed(const std::string& name, size_t page) { return Format("{}_{}", name, page); }

// A page's tag: the suffixed one, or for page 0 only the unsuffixed alias.
bool Key(CSAFFile& header, const std::string& name, size_t page, std::string& value) {
  // The suffixed tag wins when both forms exist. On false the caller's value is left as it was, so
  // a string reused between calls still holds its earlier text.
  const std::string suffixed = Suffixed(name, page);
  if (header[suffixed].Exists()) {
    value = header[suffixed].ToString();
    return true;
  }
  if (page == 0 && header[name].Exists()) {
    value = header[name].ToString();
    return true;
  }
  return false;
}

// Tells whether a page has enough enabled points to carry its fitted polynomial. It asks for the
// calculated order, so an override does not change the answer. With order 2 at least order + 1 = 3
// enabled points are needed. The 0 in the maximum matters for order -2, where order + 1 is -1 and
// would turn into a huge size_t.
bool Calibrated(const CKeloFile& cal, size_t page) {
  int order = 0;
  cal.GetCalcPolyOrder(static_cast<int>(page), order);
  // The special orders fit two coefficients and need as many points.
  const size_t needed = static_cast<size_t>(std::max({order + 1, CKeloFile::GetNumCoeffsForOrder(order), 0}));
  return cal.page(page)->enabledPointCount() >= needed;
}

void SetPolynomial(CSAFFile& header, const char* orderTag, const char* coeffTag, size_t page, int order,
                   const std::vector<double>& coefficients) {
  // The order is written only under its suffixed name, while the coefficients of page 0 also get
  // the unsuffixed alias.
  header[Suffixed(orderTag, page)] = order;
  const int n = CKeloFile::GetNumCoeffsForOrder(order);
  for (int j = 0; j < n; ++j) {
    // A coefficient list shorter than the order calls for is filled up with zeros, so each
    // coefficient the order needs has a tag. In an updated include this also overwrites the value
    // from an earlier run.
    const double c = static_cast<size_t>(j) < coefficients.size() ? coefficients[static_cast<size_t>(j)] : 0.0;
    header[Suffixed(Format("{}{}", coeffTag, j), page)] = c;
    if (page == 0) header[Format("{}{}", coeffTag, j)] = c;
  }
}

// Reads an override polynomial when the include's order or a coefficient differs from
// the fitted one. Orders outside what the fits support are passed over.
template <class GetOrder, class GetFitted, class SetOverride>
void ApplyPolynomial(CSAFFile& header, const char* orderTag, const char* coeffTag, size_t page, int maxOrder,
                     GetOrder getOrder, GetFitted getFitted, SetOverride setOverride) {
  std::string text;
  if (!Key(header, orderTag, page, text)) return;
  const int k = int32_from_ascii(text, 10);
  // Negative orders down to -2 are valid special orders, so the lower bound is not 0. The upper
  // bound differs between the two polynomials and comes from the caller.
  if (k < -2 || k > maxOrder) return;
  const int n = CKeloFile::GetNumCoeffsForOrder(k);
  int fittedOrder = 0;
  getOrder(fittedOrder);
  // Coefficients are only worth comparing when the orders agree. An include order of 2 against a
  // fitted order of 1 goes straight to the override.
  if (k == fittedOrder) {
    // At least one element is allocated so that data() points at real storage even when the order
    // has no coefficients.
    std::vector<double> fitted(static_cast<size_t>(std::max(n, 1)));
    getFitted(fitted.data());
    bool differs = false;
    for (int j = 0; j < n && !differs; ++j) {
      // While all coefficients so far match, a missing one ends the comparison and leaves the fit
      // in force. The loop stops at the first difference, so tags after that one are not required
      // here.
      if (!Key(header, Format("{}{}", coeffTag, j), page, text)) return;
      differs = !CompareFloat(text, fitted[static_cast<size_t>(j)]);
    }
    if (!differs) return;
  }
  std::vector<double> values(static_cast<size_t>(std::max(n, 1)), 0.0);
  // Once an override is due, a missing coefficient counts as 0. For example, order 1 with a
  // differing Coeff0 and no Coeff1 gives the values {Coeff0, 0}.
  for (int j = 0; j < n; ++j) {
    if (Key(header, Format("{}{}", coeffTag, j), page, text)) values[static_cast<size_t>(j)] = double_from_ascii(text);
  }
  setOverride(k, values.data());
}

}  // namespace

// Builds the tags in memory and saves them as the last step. The background images are written on
// the way, so a failure can leave some new images on disk while the include file itself is still
// untouched.
bool CKeloFile::writeInclude(IFileSystem* fs, const std::string& includePath, const std::string& calPath,
                             bool update) const {
  if (fs == nullptr) return false;
  CSAFFile header;
  // An update starts from the existing tags, so those not set below survive. An include that
  // exists but cannot be loaded is an error rather than a reason to start afresh, which would lose
  // its contents.
  if (update && fs->IsFile(includePath)) {
    if (!header.Load(fs, includePath)) return false;
  } else {
    header.New(true);
  }
  double low = 0;
  double high = 0;
  GetBandpass(low, high);
  header["SBPLo"] = low;
  header["SBPUp"] = high;
  double h = 0;
  double v = 0;
  bool valid = false;
  GetFOV(h, v, valid);
  if (valid) {
    header["IHFOV"] = h;
    header["IVFOV"] = v;
  }
  double range = 0;
  GetRange(range, valid);
  if (valid) header["SltRng"] = range;
  std::vector<SNameValuePair> tags;
  GetTags(tags);
  // The file's own tags come after the bandpass, field of view and range, so one with the same
  // name replaces the built-in value. CAFile is set after all of them and cannot be replaced this
  // way.
  for (const SNameValuePair& t : tags) header[t.name] = t.value;
  for (size_t i = 0; i < pageCount(); ++i) {
    const int n = static_cast<int>(i);
    const SCalPage& p = *page(i);
    // A page with too few points gets no unit, background, factor or polynomial tags, but its own
    // tags are still written below.
    if (Calibrated(*this, i)) {
      header[Suffixed("EuRaw", i)] = "Raw";
      header[Suffixed("StdUnt", i)] = "17";
      header[Suffixed("DaUnit", i)] = "W/(sr-cm^2)";
      // Only the first background image is exported. A page of file type without an image falls
      // through to the last branch and is written as "none".
      if (p.backgroundType == BackgroundFile && !p.backgroundFiles.empty()) {
        // The page number is part of the ending, "-PS1.bgimg" for page 1, so the pages do not
        // overwrite one another's images.
        const std::string bgPath = path::ChangeExtension(includePath, Format("-PS{}.bgimg", i));
        const SBackgroundFile& b = p.backgroundFiles.front();
        // The tags must not name an image that was not written.
        if (b.width > 0xFFFF || b.height > 0xFFFF ||
            !ExportBGFile(fs, bgPath, static_cast<unsigned short>(b.width), static_cast<unsigned short>(b.height),
                          b.data))
          return false;
        header[Suffixed("BgType", i)] = "file";
        header[Suffixed("BgValu", i)] = "0";
        // Only the file name is stored, because Import looks for the image in the folder of the
        // include file.
        header[Suffixed("BgFile", i)] = path::GetFilename(bgPath);
      } else if (p.backgroundType == BackgroundValue) {
        header[Suffixed("BgType", i)] = "fix";
        header[Suffixed("BgValu", i)] = p.backgroundValue;
        // The tag is written even when no file applies, so that an update does not keep the image
        // name of an earlier background.
        header[Suffixed("BgFile", i)] = "";
      } else {
        header[Suffixed("BgType", i)] = "none";
        header[Suffixed("BgValu", i)] = "0";
        header[Suffixed("BgFile", i)] = "";
      }
      if (p.tpFactValid) {
        header[Suffixed("TPFact", i)] = p.tpFact;
        if (i == 0) header["TPFact"] = p.tpFact;
      }
      int order = 0;
      std::vector<double> coefficients;
      GetPolyOrder(n, order);
      GetCoefficients(n, coefficients);
      SetPolynomial(header, "PolyOrder", "Coeff", i, order, coefficients);
      GetTempPolyOrder(n, order);
      GetTempCoefficients(n, coefficients);
      SetPolynomial(header, "TempPolyOrder", "TempCoeff", i, order, coefficients);
    }
    GetTags(n, tags);
    for (const SNameValuePair& t : tags) header[Suffixed(t.name, i)] = t.value;
  }
  // Import refuses an include file without this tag, and resolves the name against the include
  // file's folder.
  header["CAFile"] = path::GetFilename(calPath);
  header.SortByGroups(true);
  return header.Save(fs, includePath, false);
}

// Both file names come from the one path by changing its extension. The include file and its
// images go first, and if they fail no calibration file is saved. FlagNoBackgrounds matches the
// flag Import loads with, the backgrounds travelling as separate images.
bool CKeloFile::Export(IFileSystem* fs, const std::string& path, bool update) {
  const std::string includePath = path::ChangeExtension(path, ".inc");
  const std::string calPath = path::ChangeExtension(path, ".cal");
  if (!writeInclude(fs, includePath, calPath, update)) return false;
  return Save(fs, calPath, FlagNoBackgrounds);
}

// Refreshes the include file and background images without saving the calibration file. Of calPath
// only the file name is used, for the CAFile tag.
bool CKeloFile::UpdateInclude(IFileSystem* fs, const std::string& includePath, const std::string& calPath) {
  return writeInclude(fs, includePath, calPath, true);
}

// Loads the calibration file named by the include and then applies the include's tags where they
// differ from it. False is returned only up to the end of that load; later a missing or unusable
// tag is passed over or falls back and the import still succeeds.
bool CKeloFile::Import(IFileSystem* fs, const std::string& includePath) {
  CSAFFile header;
  if (fs == nullptr || !header.Load(fs, includePath) || !header["CAFile"].Exists()) return false;
  // The calibration file lies beside the include file; a name that leads elsewhere
  // counts as no name.
  const std::string folder = path::GetDirectory(includePath);
  const std::string calName = header["CAFile"].ToString();
  if (!kelo_detail::IsContainedName(calName)) return false;
  // The load has to come first, since the comparisons below measure each tag against the loaded
  // values.
  if (!Load(fs, path::MakePath(folder, calName, '/'), FlagNoBackgrounds)) return false;

  auto number = [&](const char* tag) { return double_from_ascii(header[tag].ToString()); };
  if (header["SBPUp"].Exists() && header["SBPLo"].Exists()) {
    double low = 0;
    double high = 0;
    // The comparison is with the calculated bandpass, so tags that merely repeat it do not create
    // an override. Both limits must be present, and one differing limit overrides the pair.
    GetCalcBandpass(low, high);
    if (!CompareFloat(header["SBPUp"].ToString(), high) || !CompareFloat(header["SBPLo"].ToString(), low))
      SetOverrideBandpass(number("SBPLo"), number("SBPUp"), true);
  }
  if (header["IHFOV"].Exists() && header["IVFOV"].Exists()) {
    double h = 0;
    double v = 0;
    bool valid = false;
    GetFOV(h, v, valid);
    // Without a valid field of view in the calibration file there is nothing to compare with, so
    // the tags are taken as they are.
    if (!valid || !CompareFloat(header["IHFOV"].ToString(), h) || !CompareFloat(header["IVFOV"].ToString(), v))
      SetFOV(number("IHFOV"), number("IVFOV"), true);
  }
  if (header["SltRng"].Exists()) {
    double range = 0;
    bool valid = false;
    GetRange(range, valid);
    if (!valid || !CompareFloat(header["SltRng"].ToString(), range)) SetRange(number("SltRng"), true);
  }
  std::string text;
  for (size_t i = 0; i < pageCount(); ++i) {
    const int n = static_cast<int>(i);
    SCalPage& p = *page(i);
    if (Key(header, "TPFact", i, text) && !(p.tpFactValid && CompareFloat(text, p.tpFact)))
      SetTPFact(n, double_from_ascii(text), true);
    // Without this tag the page keeps the background state it has after the load.
    if (Key(header, "BgType", i, text)) {
      if (ascii_case_equals(text, "file")) {
        std::string name;
        Key(header, "BgFile", i, name);
        unsigned short width = 0;
        unsigned short height = 0;
        std::shared_ptr<ITypedBuffer> image;
        // A name that leads out of the folder or an image that cannot be read turns the background
        // off, so the page is not left with file type and no image.
        if (kelo_detail::IsContainedName(name) &&
            ImportBGFile(fs, path::MakePath(folder, name, '/'), width, height, image)) {
          SetBackgroundType(n, BackgroundFile);
          AddBackgroundFile(n, width, height, image);
        } else {
          SetBackgroundType(n, BackgroundNone);
        }
      } else if (ascii_case_equals(text, "fix")) {
        // From here text holds the value and no longer the type. If the value tag is absent,
        // neither the type nor the value of the background is changed.
        if (Key(header, "BgValu", i, text)) {
          SetBackgroundType(n, BackgroundValue);
          if (!CompareFloat(text, p.backgroundValue)) SetBackgroundValue(n, double_from_ascii(text));
        }
      } else {
        // A word other than "file", "fix" or "none" gives BackgroundNotSet, which is kept apart
        // from an explicit "none".
        SetBackgroundType(n, ascii_case_equals(text, "none") ? BackgroundNone : BackgroundNotSet);
      }
    }
    // The fit is read and the override set through callbacks, so the same comparison serves both
    // polynomials. The tags are held against the calculated fit, not against an override already
    // in place.
    ApplyPolynomial(
        header, "PolyOrder", "Coeff", i, MaxPolyOrder, [&](int& order) { GetCalcPolyOrder(n, order); },
        [&](double* out) { GetCalcCoefficients(n, out); },
        [&](int k, const double* values) { SetOverrideCoefficients(n, k, values, true); });
    ApplyPolynomial(
        header, "TempPolyOrder", "TempCoeff", i, MaxTempPolyOrder, [&](int& order) { GetCalcTempPolyOrder(n, order); },
        [&](double* out) { GetCalcTempCoefficients(n, out); },
        [&](int k, const double* values) { SetOverrideTempCoefficients(n, k, values, true); });
  }
  return true;
}

}  // namespace zvk
