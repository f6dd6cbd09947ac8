// The calibration file: life cycle, recognition, the page list, camera-wide settings,
// tags and the text forms of number lists.

#include "zvk/reduce/KeloFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "zvk/Ascii.h"
#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/Path.h"
#include "zvk/StringUtils.h"
#include "zvk/Values.h"

namespace zvk {

// Keeps a calibration as a list of shared pages plus camera-wide settings and tags, and recognises
// its two stored forms. Construction sets the defaults before anything is copied or loaded, and
// pages are created with a pointer to the file that holds them, so moving a preset between files
// copies its contents into a page of the target. Page and tag access go through bounds-checked
// lookups, where index -1 stands for the file's own tags. The value parsers at the end work on
// text alone and touch no file state.
CKeloFile::CKeloFile() { DefaultCal(); }

CKeloFile::CKeloFile(const CKeloFile& source) {
  DefaultCal();
  CopyFrom(source);
}

CKeloFile& CKeloFile::operator=(const CKeloFile& source) {
  CopyFrom(source);
  return *this;
}

CKeloFile::~CKeloFile() { Destroy(); }

// Resets the settings and also empties pages, responses and tags, so it can be used on an object
// already in use.
void CKeloFile::DefaultCal() {
  spectralResponseFile.clear();
  m_modtranFile.clear();
  m_spectralResponseType = 0;
  useTophat = false;
  m_spectralResponseStatus = StatusNotLoaded;
  m_modtranStatus = StatusNotLoaded;
  m_totTransEnabled = false;
  m_pathThrmlEnabled = false;
  m_tophatStart = 3;
  m_tophatEnd = 5;
  m_tophatIncrement = 0.001;
  bandpassLow = 3;
  bandpassHigh = 5;
  bandpassOverride = false;
  bandpassOverrideLow = 3;
  bandpassOverrideHigh = 5;
  slantRange = 1;
  slantRangeValid = false;
  fovHorz = 0;
  fovVert = 0;
  fovValid = false;
  revision = 7;
  lookupUpdates = true;
  m_pages.clear();
  m_additionalResponses.clear();
  m_tags.clear();
}

// Narrower than DefaultCal: tags and camera-wide settings keep their values, and the revision
// becomes 0 instead of the default 7.
void CKeloFile::Destroy() {
  m_pages.clear();
  m_additionalResponses.clear();
  revision = 0;
}

// Recognises the text form by its first eight bytes, and the binary form by "KELO" in bytes 4 to 7
// followed by a zero word. The position is put back afterwards, so a caller can test a stream and
// then load from the same place.
bool CKeloFile::IsKeloFile(IFile* file) {
  if (!file) return false;
  const int64_t start = file->GetPosition();
  std::array<char, 8> head{};
  bool result = false;
  if (file->Read(head.data(), 8) == 8) {
    if (std::memcmp(head.data(), "<kelo re", 8) == 0) {
      result = true;
    } else if (std::memcmp(head.data() + 4, "KELO", 4) == 0) {
      // The word is read from directly behind the eight header bytes, where the read above left
      // the position.
      unsigned short word = 0;
      result = file->GetWORD(word) && word == 0;
    }
  }
  file->SetPosition(start);
  return result;
}

bool CKeloFile::IsKeloFile(IFileSystem* fs, std::string path) {
  if (!fs) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, 0x212);
  if (!file) return false;
  const bool result = IsKeloFile(file.get());
  file->Close();
  return result;
}

namespace {

// A per-preset legacy name: the base alone or with one of the four preset endings.
bool IsPSTag(const std::string& name, std::string_view base) {
  if (ascii_case_equals(name, base)) return true;
  // The exact length makes the substr and the two index accesses below valid. For the base
  // "BgType", "BgType_2" matches, while "BgType_4" and "BgType2" do not.
  if (name.size() != base.size() + 2) return false;
  if (!ascii_case_equals(std::string_view(name).substr(0, base.size()), base)) return false;
  return name[base.size()] == '_' && name[base.size() + 1] >= '0' && name[base.size() + 1] <= '3';
}

}  // namespace

// File-wide names are reserved only as they stand, per-preset names also with the endings _0 to
// _3. So "BgFile_1" is reserved and "Group_1" is not.
bool CKeloFile::IsReservedTagName(const std::string& name) {
  static constexpr std::array<std::string_view, 8> kFileNames = {"HdSize", "CAFile", "Group", "SBPUp",
                                                                 "SBPLo",  "IHFOV",  "IVFOV", "SltRng"};
  static constexpr std::array<std::string_view, 6> kPresetNames = {"TPFact",    "BgType", "BgFile",
                                                                   "BgValu",    "PolyOrder", "TempPolyOrder"};
  for (std::string_view reserved : kFileNames) {
    if (ascii_case_equals(name, reserved)) return true;
  }
  for (std::string_view base : kPresetNames) {
    if (IsPSTag(name, base)) return true;
  }
  // Coefficient names have an index character before the preset ending, which the fixed lists
  // cannot express, so patterns cover them.
  return path::WildcardMatch("Coeff?|Coeff?_0|Coeff?_1|Coeff?_2|Coeff?_3", name) ||
         path::WildcardMatch("TempCoeff?|TempCoeff?_0|TempCoeff?_1|TempCoeff?_2|TempCoeff?_3", name);
}

// ---- pages ----

std::shared_ptr<CKeloFile::SCalPage> CKeloFile::AddPage() {
  m_pages.push_back(std::make_shared<SCalPage>(this));
  return m_pages.back();
}

// Pages are compared by identity, not by content, and an unknown page is ignored. A caller that
// still holds the pointer keeps the removed page alive.
void CKeloFile::RemovePage(std::shared_ptr<SCalPage> page_) {
  const auto it = std::find(m_pages.begin(), m_pages.end(), page_);
  if (it != m_pages.end()) m_pages.erase(it);
}

// Unlike the other page calls this one has a precondition: n must be below the page count.
// Removing a page shifts the indexes of those behind it.
void CKeloFile::RemovePageAt(size_t n) { m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(n)); }

std::shared_ptr<CKeloFile::SCalPage> CKeloFile::page(size_t n) const {
  return n < m_pages.size() ? m_pages[n] : nullptr;
}

long CKeloFile::indexOf(std::shared_ptr<SCalPage> page_) const {
  const auto it = std::find(m_pages.begin(), m_pages.end(), page_);
  return it == m_pages.end() ? -1 : static_cast<long>(it - m_pages.begin());
}

// Takes a signed index so that negative values give null like those past the end. The pointer does
// not own the page and must not be kept across its removal.
CKeloFile::SCalPage* CKeloFile::pageAt(int n) const {
  if (n < 0 || static_cast<size_t>(n) >= m_pages.size()) return nullptr;
  return m_pages[static_cast<size_t>(n)].get();
}

void CKeloFile::UpdateAllPages() {
  for (const auto& p : m_pages) p->Update(true);
}

// One page is enough. It counts when it has override coefficients of either kind, or at least as
// many enabled points as its polynomial has coefficients: order 2 needs three points.
bool CKeloFile::HasCoefficients() const {
  return std::any_of(m_pages.begin(), m_pages.end(), [](const auto& p) {
    return p->overrideCoeffsValid || p->overrideTempCoeffsValid ||
           p->enabledPointCount() >= static_cast<size_t>(GetNumCoeffsForOrder(p->polyOrder));
  });
}

// Copies one source page into slot presetIndex, 0 to 7, extending the list when it is too short.
// Importing into slot 5 of a file with two pages leaves six pages, with slots 2 to 4 newly
// created.
bool CKeloFile::ImportPreset(CKeloFile& source, int sourceIndex, int presetIndex) {
  if (sourceIndex < 0 || static_cast<size_t>(sourceIndex) >= source.pageCount()) return false;
  if (presetIndex < 0 || presetIndex > 7) return false;
  // Held here: extending this file's list must not lose the source page when both are one file.
  const std::shared_ptr<SCalPage> from = source.m_pages[static_cast<size_t>(sourceIndex)];
  if (m_pages.size() < static_cast<size_t>(presetIndex) + 1) m_pages.resize(static_cast<size_t>(presetIndex) + 1);
  for (auto& slot : m_pages) {
    // resize adds null pointers, but other methods such as UpdateAllPages dereference each page,
    // so no slot may stay null.
    if (!slot) slot = std::make_shared<SCalPage>(this);
  }
  SCalPage& target = *m_pages[static_cast<size_t>(presetIndex)];
  target.CopyFrom(*from);
  target.Update(true);
  if (!lookupUpdates) target.UpdateLookup();
  return true;
}

// A polynomial of order n has n + 1 coefficients, so order 3 gives 4. The special orders -1 and -2
// use two, and the remaining values give 0.
int CKeloFile::GetNumCoeffsForOrder(int order) {
  if (order >= 1) return order + 1;
  if (order == -1 || order == -2) return 2;
  return 0;
}

// ---- camera-wide settings ----

void CKeloFile::GetBandpass(double& low, double& high) const {
  // Both limits depend on the same flag, so the result never mixes an override limit with a
  // calculated one.
  low = bandpassOverride ? bandpassOverrideLow : bandpassLow;
  high = bandpassOverride ? bandpassOverrideHigh : bandpassHigh;
}

void CKeloFile::GetCalcBandpass(double& low, double& high) const {
  low = bandpassLow;
  high = bandpassHigh;
}

// Compares with the calculated limits even while an override is active. The tolerance absorbs
// small rounding differences.
bool CKeloFile::EqualBandpass(double low, double high) const {
  return std::fabs(low - bandpassLow) < 1e-8 && std::fabs(high - bandpassHigh) < 1e-8;
}

// The flag is delivered twice, as the return value and through valid.
bool CKeloFile::GetBandpassOverridden(bool& valid) const {
  valid = bandpassOverride;
  return valid;
}

void CKeloFile::GetOverrideBandpass(double& low, double& high) const {
  low = bandpassOverrideLow;
  high = bandpassOverrideHigh;
}

// The limits are stored even when valid is false, so GetOverrideBandpass can still report them
// while GetBandpass ignores them.
void CKeloFile::SetOverrideBandpass(double low, double high, bool valid) {
  bandpassOverrideLow = low;
  bandpassOverrideHigh = high;
  bandpassOverride = valid;
}

// The value is delivered even when it is not valid, so callers must look at the flag before using
// it.
void CKeloFile::GetRange(double& value, bool& valid) const {
  value = slantRange;
  valid = slantRangeValid;
}

void CKeloFile::SetRange(double value, bool valid) {
  slantRange = value;
  slantRangeValid = valid;
}

void CKeloFile::GetFOV(double& horz, double& vert, bool& valid) const {
  horz = fovHorz;
  vert = fovVert;
  valid = fovValid;
}

void CKeloFile::SetFOV(double horz, double vert, bool valid) {
  fovHorz = horz;
  fovVert = vert;
  fovValid = valid;
}

// ---- tags ----

std::vector<SNameValuePair>* CKeloFile::tagList(int n) {
  // The overloads without an index pass -1 and so arrive here. Any other index without a page
  // gives null, which the tag methods report as false.
  if (n == -1) return &m_tags;
  SCalPage* p = pageAt(n);
  return p ? &p->tags : nullptr;
}

const std::vector<SNameValuePair>* CKeloFile::tagList(int n) const {
  return const_cast<CKeloFile*>(this)->tagList(n);
}

namespace {

auto findTag(std::vector<SNameValuePair>& tags, const std::string& name) {
  // Names are matched without regard to case, and the first match wins.
  return std::find_if(tags.begin(), tags.end(), [&](const SNameValuePair& t) { return ascii_case_equals(t.name, name); });
}

}  // namespace

bool CKeloFile::SetTag(const std::string& name, const std::string& value) { return SetTag(-1, name, value); }

// An existing tag keeps its place and the spelling of its name; only the value changes. Reserved
// names are not refused here, so a caller that must avoid them asks IsReservedTagName first.
bool CKeloFile::SetTag(int n, const std::string& name, const std::string& value) {
  std::vector<SNameValuePair>* tags = tagList(n);
  if (!tags) return false;
  const auto it = findTag(*tags, name);
  if (it != tags->end()) {
    it->value = value;
  } else {
    tags->emplace_back(name, value);
  }
  return true;
}

bool CKeloFile::GetTag(const std::string& name, std::string& value) const { return GetTag(-1, name, value); }

bool CKeloFile::GetTag(int n, const std::string& name, std::string& value) const {
  // The cast only lets the const method share findTag; the list is not changed.
  auto* tags = const_cast<std::vector<SNameValuePair>*>(tagList(n));
  if (!tags) return false;
  const auto it = findTag(*tags, name);
  // When the tag is missing, value keeps what the caller put there, so it can hold a default.
  if (it == tags->end()) return false;
  value = it->value;
  return true;
}

bool CKeloFile::RemoveTag(const std::string& name) { return RemoveTag(-1, name); }

bool CKeloFile::RemoveTag(int n, const std::string& name) {
  std::vector<SNameValuePair>* tags = tagList(n);
  if (!tags) return false;
  const auto it = findTag(*tags, name);
  if (it == tags->end()) return false;
  tags->erase(it);
  return true;
}

bool CKeloFile::ClearTags() { return ClearTags(-1); }

bool CKeloFile::ClearTags(int n) {
  std::vector<SNameValuePair>* tags = tagList(n);
  if (!tags) return false;
  tags->clear();
  return true;
}

bool CKeloFile::GetTags(std::vector<SNameValuePair>& out) const { return GetTags(-1, out); }

// On success out is replaced as a whole by an independent copy; for an unknown page it is left
// alone.
bool CKeloFile::GetTags(int n, std::vector<SNameValuePair>& out) const {
  const std::vector<SNameValuePair>* tags = tagList(n);
  if (!tags) return false;
  out = *tags;
  return true;
}

// ---- text forms ----

void ParseValues(std::string text, std::vector<double>& out) {
  text = Trim(text);
  // Cleared before the early return, so blank text gives an empty list and no leftovers. The text
  // "1, 2.5" gives 1 and 2.5.
  out.clear();
  if (text.empty()) return;
  for (const std::string& piece : Split(text, ",")) out.push_back(CFlt64::Parse(Trim(piece).c_str()));
}

void ParseXY(std::string text, std::vector<double>& x, std::vector<double>& y) {
  text = Trim(text);
  if (text.empty()) {
    x.clear();
    y.clear();
    return;
  }
  const std::vector<std::string> pairs = Split(text, "|");
  // Both vectors are sized before parsing and so stay equally long even when parsing stops early.
  // The text "1,2|3,4" gives x = 1, 3 and y = 2, 4.
  x.resize(pairs.size(), 0.0);
  y.resize(pairs.size(), 0.0);
  for (size_t i = 0; i < pairs.size(); ++i) {
    const std::vector<std::string> fields = Split(pairs[i], ",");
    // A pair without exactly two fields ends the parsing. Pairs before it are kept, and those
    // after it are not read.
    if (fields.size() != 2) return;
    x[i] = CFlt64::Parse(Trim(fields[0]).c_str());
    y[i] = CFlt64::Parse(Trim(fields[1]).c_str());
  }
}

}  // namespace zvk
