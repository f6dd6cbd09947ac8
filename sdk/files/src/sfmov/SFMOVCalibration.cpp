// The per-preset calibration keys of an SFMOV movie: the user polynomials and background,
// which go into the movie's calibration file, and the three factory-calibration records.

#include <algorithm>
#include <limits>
#include <span>
#include <string_view>
#include <type_traits>

#include "SFMOVLayout.h"
#include "zvk/Ascii.h"
#include "zvk/Format.h"
#include "zvk/Path.h"
#include "zvk/files/SFMOVImagerFile.h"

namespace zvk::file {

namespace {

using reduce::CBrackwellFactoryCalReduceObject;
using reduce::CCyanelFactoryCalReduceObject;

using reduce::CLorvaneFactoryCalReduceObject;

// Text into a field of the key's type; false when the text holds no number, which counts
// as a missing key. Integers out of the field's range take its nearest limit.
bool ParseInto(const std::string& text, float& out) {
  // The text is parsed as a double and narrowed afterwards. The field is written only on success,
  // so a text without a number leaves the value the record already had.
  double value = 0.0;
  if (!sfmov::ParseDouble(text, value)) return false;
  out = static_cast<float>(value);
  return true;
}
bool ParseInto(const std::string& text, double& out) { return sfmov::ParseDouble(text, out); }
template <class T>
bool ParseInteger(const std::string& text, T& out) {
  // Parsing in 64 bits lets the clamp see the true number before narrowing: for a uint16_t field
  // "70000" gives 65535 and "-5" gives 0. T must be a type whose limits fit int64_t; the maximum
  // of uint64_t would turn into -1 here.
  int64_t value = 0;
  if (!sfmov::ParseLong(text, value)) return false;
  out = static_cast<T>(std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  return true;
}
// The field's type picks the overload, and a non-const reference binds to that exact type only. A
// key for a field of another type therefore fails to compile until it gets its own overload.
bool ParseInto(const std::string& text, uint32_t& out) { return ParseInteger(text, out); }
bool ParseInto(const std::string& text, uint16_t& out) { return ParseInteger(text, out); }
bool ParseInto(const std::string& text, int32_t& out) { return ParseInteger(text, out); }

// Field into key text: doubles and integers as they are, floats widened to double, as
// the movies of the camera software spell them.
std::string KeyText(double value) { return Format("{}", value); }
// 0.1f comes out as 0.10000000149011612 here, while ZVK_SFMOV_FLOAT_KEY writes 0.1 for it.
std::string KeyText(float value) { return Format("{}", static_cast<double>(value)); }
template <class T>
  requires std::is_integral_v<T>
std::string KeyText(T value) {
  // Without this overload an integer argument would be ambiguous between the float and double
  // versions.
  return Format("{}", value);
}

// One row ties a key name to the parser and the printer of a single field. ReadFamily,
// ReadOptional and WriteKeys all walk the same tables, so a key is read and written under one
// name.
template <class R>
struct SKey {
  // The name without its preset: reading passes the preset beside it, writing appends "_" and the
  // preset number.
  const char* name;
  // Returns false when the text holds no number; the caller decides whether that invalidates the
  // record or zeroes the field.
  bool (*set)(R& record, const std::string& text);
  std::string (*get)(const R& record);
};

// The lambdas capture nothing, so they convert to the plain function pointers of SKey. The
// overloads of ParseInto and KeyText follow the type of the field, so changing that type in the
// record also changes how its key is parsed and spelled.
#define ZVK_SFMOV_KEY(R, key, field)                                             \
  SKey<R> {                                                                      \
    key, [](R& r, const std::string& t) { return ParseInto(t, r.field); },       \
        [](const R& r) { return KeyText(r.field); }                              \
  }
// A float key written in the float's own shortest form.
#define ZVK_SFMOV_FLOAT_KEY(R, key, field)                                       \
  SKey<R> {                                                                      \
    key, [](R& r, const std::string& t) { return ParseInto(t, r.field); },       \
        [](const R& r) { return Format("{}", r.field); }                         \
  }

using Lor = CLorvaneFactoryCalReduceObject;
// Every key here is required: one added to the table makes movies without it read as invalid. A
// new name must also keep the common start "omc", since a different one shortens the prefix that
// ReadFamily searches for.
const SKey<Lor> kLorvaneKeys[] = {
    ZVK_SFMOV_KEY(Lor, "omcTypeID", TypeID),     ZVK_SFMOV_KEY(Lor, "omcA", A),
    ZVK_SFMOV_KEY(Lor, "omcB", B),               ZVK_SFMOV_KEY(Lor, "omcC", C),
    ZVK_SFMOV_KEY(Lor, "omcD", D),               ZVK_SFMOV_KEY(Lor, "omcE", E),
    ZVK_SFMOV_KEY(Lor, "omcF", F),               ZVK_SFMOV_KEY(Lor, "omcUnderflow", Underflow),
    ZVK_SFMOV_KEY(Lor, "omcOverflow", Overflow), ZVK_SFMOV_KEY(Lor, "omcTMin", TMin),
    ZVK_SFMOV_KEY(Lor, "omcTMax", TMax),         ZVK_SFMOV_FLOAT_KEY(Lor, "omcCameraTemp", CameraTemp),
    ZVK_SFMOV_FLOAT_KEY(Lor, "omcIntTime", IntTime),   ZVK_SFMOV_FLOAT_KEY(Lor, "omcStreamP2", StreamP2),
};

using Bkw = CBrackwellFactoryCalReduceObject;
// Required keys, all starting with "bwfc". The atmosphere keys stay in a table of their own
// because their absence must not invalidate the record.
const SKey<Bkw> kBrackwellKeys[] = {
    ZVK_SFMOV_KEY(Bkw, "bwfcR", R),
    ZVK_SFMOV_KEY(Bkw, "bwfcB", B),
    ZVK_SFMOV_KEY(Bkw, "bwfcF", F),
    ZVK_SFMOV_KEY(Bkw, "bwfcPolyOrder", PolyOrder),
    ZVK_SFMOV_KEY(Bkw, "bwfcC0", C0),
    ZVK_SFMOV_KEY(Bkw, "bwfcC1", C1),
    ZVK_SFMOV_KEY(Bkw, "bwfcC2", C2),
    ZVK_SFMOV_KEY(Bkw, "bwfcC3", C3),
    ZVK_SFMOV_KEY(Bkw, "bwfcC4", C4),
    ZVK_SFMOV_KEY(Bkw, "bwfcC5", C5),
    ZVK_SFMOV_KEY(Bkw, "bwfcC6", C6),
    ZVK_SFMOV_KEY(Bkw, "bwfcBGValue", BGValue),
    ZVK_SFMOV_KEY(Bkw, "bwfcBandpassLow", BandpassLow),
    ZVK_SFMOV_KEY(Bkw, "bwfcBandpassHigh", BandpassHigh),
    ZVK_SFMOV_KEY(Bkw, "bwfcTempPolyOrder", TempPolyOrder),
    ZVK_SFMOV_KEY(Bkw, "bwfcTempC0", TempC0),
    ZVK_SFMOV_KEY(Bkw, "bwfcTempC1", TempC1),
    ZVK_SFMOV_KEY(Bkw, "bwfcTempC2", TempC2),
    ZVK_SFMOV_KEY(Bkw, "bwfcTempC3", TempC3),
    ZVK_SFMOV_KEY(Bkw, "bwfcTempC4", TempC4),
    ZVK_SFMOV_KEY(Bkw, "bwfcTempC5", TempC5),
    ZVK_SFMOV_KEY(Bkw, "bwfcTempC6", TempC6),
    ZVK_SFMOV_KEY(Bkw, "bwfcMinTemp", MinTemp),
    ZVK_SFMOV_KEY(Bkw, "bwfcMaxTemp", MaxTemp),
    ZVK_SFMOV_KEY(Bkw, "bwfcMinRad", MinRad),
    ZVK_SFMOV_KEY(Bkw, "bwfcMaxRad", MaxRad),
    ZVK_SFMOV_KEY(Bkw, "bwfcMinCounts", MinCounts),
    ZVK_SFMOV_KEY(Bkw, "bwfcMaxCounts", MaxCounts),
};
// Optional: a missing one zeroes its field and leaves the record valid.
const SKey<Bkw> kBrackwellAtmosphereKeys[] = {
    ZVK_SFMOV_KEY(Bkw, "bwfcAtmX", AtmX),   ZVK_SFMOV_KEY(Bkw, "bwfcAtmA1", AtmA1),
    ZVK_SFMOV_KEY(Bkw, "bwfcAtmA2", AtmA2), ZVK_SFMOV_KEY(Bkw, "bwfcAtmB1", AtmB1),
    ZVK_SFMOV_KEY(Bkw, "bwfcAtmB2", AtmB2),
};

using Cya = CCyanelFactoryCalReduceObject;
// The atmosphere keys are required in this family, unlike those of kBrackwellKeys, so a missing
// one clears the valid flag.
const SKey<Cya> kCyanelKeys[] = {
    ZVK_SFMOV_KEY(Cya, "cyfcAtmA1", AtmA1),         ZVK_SFMOV_KEY(Cya, "cyfcAtmA2", AtmA2),
    ZVK_SFMOV_KEY(Cya, "cyfcAtmB1", AtmB1),         ZVK_SFMOV_KEY(Cya, "cyfcAtmB2", AtmB2),
    ZVK_SFMOV_KEY(Cya, "cyfcAtmX", AtmX),           ZVK_SFMOV_KEY(Cya, "cyfcTCPModel", TCPModel),
    ZVK_SFMOV_KEY(Cya, "cyfcTCPGain", TCPGain),     ZVK_SFMOV_KEY(Cya, "cyfcTCPR", TCPR),
    ZVK_SFMOV_KEY(Cya, "cyfcTCPB", TCPB),           ZVK_SFMOV_KEY(Cya, "cyfcTCPF", TCPF),
    ZVK_SFMOV_KEY(Cya, "cyfcTCP0", TCP0),           ZVK_SFMOV_KEY(Cya, "cyfcTCP1", TCP1),
    ZVK_SFMOV_KEY(Cya, "cyfcTCP2", TCP2),           ZVK_SFMOV_KEY(Cya, "cyfcTCP3", TCP3),
    ZVK_SFMOV_KEY(Cya, "cyfcTCP4", TCP4),           ZVK_SFMOV_KEY(Cya, "cyfcTCP5", TCP5),
    ZVK_SFMOV_KEY(Cya, "cyfcTCP6", TCP6),           ZVK_SFMOV_KEY(Cya, "cyfcTypeOfLCorr", TypeOfLCorr),
    ZVK_SFMOV_KEY(Cya, "cyfcRBFGain", RBFGain),     ZVK_SFMOV_KEY(Cya, "cyfcRBFOffset", RBFOffset),
    ZVK_SFMOV_KEY(Cya, "cyfcR", R),                 ZVK_SFMOV_KEY(Cya, "cyfcB", B),
    ZVK_SFMOV_KEY(Cya, "cyfcF", F),                 ZVK_SFMOV_KEY(Cya, "cyfcGLens", GLens),
    ZVK_SFMOV_KEY(Cya, "cyfcGeThick", GeThick),     ZVK_SFMOV_KEY(Cya, "cyfcGeAbs", GeAbs),
    ZVK_SFMOV_KEY(Cya, "cyfcGeK", GeK),             ZVK_SFMOV_KEY(Cya, "cyfcTMaxClip", TMaxClip),
    ZVK_SFMOV_KEY(Cya, "cyfcTMaxWarn", TMaxWarn),   ZVK_SFMOV_KEY(Cya, "cyfcTMinClip", TMinClip),
    ZVK_SFMOV_KEY(Cya, "cyfcTMinWarn", TMinWarn),   ZVK_SFMOV_KEY(Cya, "cyfcTMax", TMax),
    ZVK_SFMOV_KEY(Cya, "cyfcTMin", TMin),           ZVK_SFMOV_KEY(Cya, "cyfcTSTemp0", TSTemp0),
    ZVK_SFMOV_KEY(Cya, "cyfcTSTemp1", TSTemp1),   ZVK_SFMOV_KEY(Cya, "cyfcTSTemp2", TSTemp2),
    ZVK_SFMOV_KEY(Cya, "cyfcTSTemp3", TSTemp3),   ZVK_SFMOV_KEY(Cya, "cyfcTSTemp4", TSTemp4),
    ZVK_SFMOV_KEY(Cya, "cyfcTSTemp5", TSTemp5),   ZVK_SFMOV_KEY(Cya, "cyfcTSTemp6", TSTemp6),
};

#undef ZVK_SFMOV_KEY
#undef ZVK_SFMOV_FLOAT_KEY

}  // namespace

namespace {

// The longest prefix every key name of a family starts with.
template <class R, size_t N>
std::string_view FamilyPrefix(const SKey<R> (&keys)[N]) {
  // Starts from the whole first name and lets each further name cut it down: "omcTypeID" against
  // "omcA" leaves "omc". The view points into the string literals of the table, so it stays usable
  // after the return.
  std::string_view prefix = keys[0].name;
  for (const SKey<R>& key : keys) {
    const std::string_view name = key.name;
    size_t n = 0;
    while (n < prefix.size() && n < name.size() && prefix[n] == name[n]) ++n;
    prefix = prefix.substr(0, n);
  }
  return prefix;
}

// Reads one family into `record`: Default(), valid, then every key; a required key that is
// missing clears the valid flag, an optional one zeroes its field.
template <class R, size_t N>
void ReadFamily(CSFMOVImagerFile& movie, int p, R& record, const SKey<R> (&keys)[N]) {
  // The defaults come first because a key that is missing or unreadable does not write its field;
  // nothing of an earlier load remains there.
  record.Default();
  record.valid = true;
  // The keys of a family share a prefix ("cyfc", "bwfc" ...): a header without a name of
  // that prefix holds none of them, which leaves the record as every key missing would,
  // without looking each one up for every preset.
  const std::string_view prefix = FamilyPrefix(keys);
  // One matching name is enough, so the scan stops at the first. It may belong to another preset;
  // the lookups below then run for this one too and clear the valid flag themselves.
  bool any = false;
  for (unsigned i = 0, n = movie.nTags(); i < n && !any; ++i) {
    const std::string name = movie.GetTagName(i);
    // The length test keeps out names shorter than the prefix, and the comparison ignores case, so
    // "CYFCR_1" counts for "cyfc".
    any = name.size() >= prefix.size() && ascii_case_equals(std::string_view(name).substr(0, prefix.size()), prefix);
  }
  if (!any) {
    record.valid = false;
    return;
  }
  for (const SKey<R>& key : keys) {
    const std::string text = movie.GetTagValue(key.name, p);
    // The loop goes on after a failure, so an invalid record can hold a mix of read and default
    // values. Users must test valid before they trust the fields.
    if (text.empty() || !key.set(record, text)) record.valid = false;
  }
}

// Leaves the valid flag alone. It has to run after ReadFamily, whose Default() would overwrite
// what is read here.
template <class R, size_t N>
void ReadOptional(CSFMOVImagerFile& movie, int p, R& record, const SKey<R> (&keys)[N]) {
  for (const SKey<R>& key : keys) {
    const std::string text = movie.GetTagValue(key.name, p);
    // The zero goes through the key's own setter, so it suits whatever type the field has. A text
    // that is no number also ends as 0, not as the value Default() gave.
    if (text.empty() || !key.set(record, text)) key.set(record, "0");
  }
}

}  // namespace

// Order 0 is the result for a missing order, one too large, or a missing coefficient. `coeffKey`
// is a format string that takes the index, so "Coeff{}" asks for Coeff0, Coeff1 and so on.
// `coeffs` must have room for kMaxCoefficients values.
void CSFMOVImagerFile::ReadPolynomial(int p, const char* orderKey, const char* coeffKey, int32_t& order,
                                      double* coeffs) {
  // The whole array is cleared, not just the part in use, because LoadPresetCalibration compares
  // all kMaxCoefficients entries.
  std::fill(coeffs, coeffs + kMaxCoefficients, 0.0);
  order = 0;
  int64_t value = 0;
  if (!sfmov::ParseLong(GetTagValue(orderKey, p), value)) return;
  // Clamping before the cast keeps a huge order huge: 4294967297 becomes 2147483647 and is turned
  // off below, where a bare cast would wrap it to 1.
  order = static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
  // Only 32 coefficients are kept; a larger order cannot be stored and is turned off.
  if (order >= kMaxCoefficients) {
    order = 0;
    return;
  }
  // Taken before the loop, which may set the order to 0 while it still has coefficients to read.
  const int count = CKeloFile::GetNumCoeffsForOrder(order);
  for (int i = 0; i < count; ++i) {
    const std::string text = GetTagValue(Format(coeffKey, i), p);
    // One bad coefficient turns off the whole polynomial, but those that could be read stay in the
    // array. Order 0 does not imply that the coefficients are zero.
    if (text.empty() || !sfmov::ParseDouble(text, coeffs[i])) order = 0;
  }
}

void CSFMOVImagerFile::LoadPresetBackground(int p) {
  // Every path that fails below leaves this state, which is distinct from a movie that says
  // "None".
  m_calFile.SetBackgroundType(p, CKeloFile::BackgroundNotSet);
  const std::string type = GetTagValue("BGType", p);
  if (ascii_case_equals(type, "File")) {
    // SideFilePath gives an empty path for a name that would leave the movie's folder. The type
    // changes only once the import has succeeded.
    const std::string file = sfmov::SideFilePath(path::GetDirectory(m_path), GetTagValue("BGFile", p));
    if (!file.empty() && m_calFile.ImportBackgroundFile(p, m_fileSystem, file))
      m_calFile.SetBackgroundType(p, CKeloFile::BackgroundFile);
  } else if (ascii_case_equals(type, "Fix")) {
    double value = 0.0;
    // An unreadable value leaves the background not set here, whereas intGetBackground takes it as
    // 0.
    if (sfmov::ParseDouble(GetTagValue("BGValu", p), value)) {
      m_calFile.SetBackgroundValue(p, value);
      m_calFile.SetBackgroundType(p, CKeloFile::BackgroundValue);
    }
  } else if (ascii_case_equals(type, "None")) {
    m_calFile.SetBackgroundType(p, CKeloFile::BackgroundNone);
  }
}

void CSFMOVImagerFile::LoadPresetCalibration(int p) {
  ReadPolynomial(p, "PolyOrder", "Coeff{}", m_polyOrder[p], m_coeff[p]);
  ReadPolynomial(p, "TempPolyOrder", "TempCoeff{}", m_tempPolyOrder[p], m_tempCoeff[p]);

  const std::span<const double> coeffs(m_coeff[p], kMaxCoefficients);
  const std::span<const double> tempCoeffs(m_tempCoeff[p], kMaxCoefficients);
  // Both comparisons are made before anything is stored, so a calibration file that already agrees
  // with the header is not overridden.
  const bool sameCoeffs = m_calFile.EqualCoefficients(p, m_polyOrder[p], coeffs);
  const bool sameTempCoeffs = m_calFile.EqualTempCoefficients(p, m_tempPolyOrder[p], tempCoeffs);
  const size_t page = static_cast<size_t>(p);
  // A preset without polynomials gets no page just to hold zeros. It then takes no background
  // below either, since that needs a page.
  const bool nothingToStore = m_polyOrder[p] == 0 && m_tempPolyOrder[p] == 0 && m_calFile.pageCount() <= page;
  // Pages are added up to the preset's own: for preset 2 in an empty calibration file, pages 0 and
  // 1 have to exist as well.
  if (!(sameCoeffs && sameTempCoeffs) && !nothingToStore) {
    while (m_calFile.pageCount() <= page) m_calFile.AddPage();
    if (!sameCoeffs) m_calFile.SetOverrideCoefficients(p, m_polyOrder[p], m_coeff[p], true);
    if (!sameTempCoeffs) m_calFile.SetOverrideTempCoefficients(p, m_tempPolyOrder[p], m_tempCoeff[p], true);
  }
  if (page < m_calFile.pageCount()) LoadPresetBackground(p);

  ReadFamily(*this, p, m_lorvaneCal[p], kLorvaneKeys);
  ReadFamily(*this, p, m_brackwellCal[p], kBrackwellKeys);
  // Runs even when the required keys were absent, so the atmosphere fields are then 0 and not
  // their defaults.
  ReadOptional(*this, p, m_brackwellCal[p], kBrackwellAtmosphereKeys);
  ReadFamily(*this, p, m_cyanelCal[p], kCyanelKeys);
}

namespace {

// Preset 2 gives names such as "bwfcR_2". The valid flag is not consulted, so the caller decides
// whether a record is worth writing.
template <class R, size_t N>
void WriteKeys(CTagArray& tags, int p, const R& record, const SKey<R> (&keys)[N]) {
  for (const SKey<R>& key : keys) tags.SetTagValue(Format("{}_{}", key.name, p), key.get(record));
}

}  // namespace

namespace sfmov {

// The optional keys are written even when they are zero, so a later read finds them present.
void WriteFactoryKeys(CTagArray& tags, int p, const CBrackwellFactoryCalReduceObject& record) {
  WriteKeys(tags, p, record, kBrackwellKeys);
  WriteKeys(tags, p, record, kBrackwellAtmosphereKeys);
}
void WriteFactoryKeys(CTagArray& tags, int p, const CLorvaneFactoryCalReduceObject& record) {
  WriteKeys(tags, p, record, kLorvaneKeys);
}
void WriteFactoryKeys(CTagArray& tags, int p, const CCyanelFactoryCalReduceObject& record) {
  WriteKeys(tags, p, record, kCyanelKeys);
}

}  // namespace sfmov

}  // namespace zvk::file
