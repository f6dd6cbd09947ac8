// Deep copy, single-page extraction and the four- and eight-way merges of calibration files.

#include <array>

#include "zvk/reduce/KeloFile.h"

namespace zvk {

// Makes this file independent of the source: responses and pages become new objects, and the pages
// belong to this file. The pointsReordered subscribers and the lookupUpdates setting are not
// copied.
void CKeloFile::CopyFrom(const CKeloFile& source) {
  // Destroy() below would empty the source too.
  if (&source == this) return;
  Destroy();
  spectralResponseFile = source.spectralResponseFile;
  m_spectralResponseType = source.m_spectralResponseType;
  spectralResponse = source.spectralResponse;
  adjustedResponse = source.adjustedResponse;
  m_spectralResponseStatus = source.m_spectralResponseStatus;
  m_modtranFile = source.m_modtranFile;
  m_totTransEnabled = source.m_totTransEnabled;
  m_pathThrmlEnabled = source.m_pathThrmlEnabled;
  totalTrans = source.totalTrans;
  adjustedTotalTrans = source.adjustedTotalTrans;
  pathThermal = source.pathThermal;
  adjustedPathThermal = source.adjustedPathThermal;
  m_modtranStatus = source.m_modtranStatus;
  useTophat = source.useTophat;
  m_tophatStart = source.m_tophatStart;
  m_tophatEnd = source.m_tophatEnd;
  m_tophatIncrement = source.m_tophatIncrement;
  bandpassLow = source.bandpassLow;
  bandpassHigh = source.bandpassHigh;
  bandpassOverride = source.bandpassOverride;
  bandpassOverrideLow = source.bandpassOverrideLow;
  bandpassOverrideHigh = source.bandpassOverrideHigh;
  slantRange = source.slantRange;
  slantRangeValid = source.slantRangeValid;
  fovHorz = source.fovHorz;
  fovVert = source.fovVert;
  fovValid = source.fovValid;
  m_tags = source.m_tags;
  for (const auto& response : source.m_additionalResponses) {
    m_additionalResponses.push_back(std::make_shared<SResponseFile>(*response));
  }
  for (const auto& sourcePage : source.m_pages) {
    auto copy = std::make_shared<SCalPage>(this);
    // The page must already be held by a shared_ptr here, because its CopyFrom hands
    // weak_from_this() to the new points.
    copy->CopyFrom(*sourcePage);
    m_pages.push_back(std::move(copy));
  }
}

// Copies everything and then drops the other pages, so the target keeps the file-wide settings.
// The index is checked first, and a bad one leaves the target untouched.
bool CKeloFile::Extract(CKeloFile& target, int n) const {
  if (!pageAt(n)) return false;
  target.CopyFrom(*this);
  return target.RemoveAllExcept(n);
}

bool CKeloFile::RemoveAllExcept(int n) {
  if (!pageAt(n)) return false;
  // The extra reference is needed because assign() must not be given an element of the vector it
  // overwrites. The kept page becomes page 0.
  const std::shared_ptr<SCalPage> kept = m_pages[static_cast<size_t>(n)];
  m_pages.assign(1, kept);
  return true;
}

// Page i of the result is the first page of files[i], and the file-wide settings come from the
// base file. The list must not be empty. With four files, base 2 selects files[2], while 0, 4 or
// -1 select files[0].
void CKeloFile::mergeFrom(std::span<CKeloFile* const> files, int base) {
  const size_t count = files.size();
  const bool baseInRange = base >= 1 && static_cast<size_t>(base) < count;
  // Built aside: this file may be one of the merged files, and the merge starts by
  // emptying its result.
  CKeloFile merged;
  merged.CopyFrom(*files[baseInRange ? static_cast<size_t>(base) : 0]);
  // Brings the base's pages to one per input: surplus ones are cut off and missing ones come as
  // null pointers, which the loop fills with blank pages.
  merged.m_pages.resize(count);
  for (auto& slot : merged.m_pages) {
    if (!slot) slot = std::make_shared<SCalPage>(&merged);
  }
  for (size_t i = 0; i < count; ++i) {
    // An input without pages leaves its slot as prepared above.
    if (files[i]->pageCount() > 0) merged.m_pages[i]->CopyFrom(*files[i]->m_pages[0]);
  }
  // Copying back also makes this file the owner of the pages, in place of the local one about to
  // be destroyed.
  CopyFrom(merged);
}

bool CKeloFile::Merge(CKeloFile& f0, CKeloFile& f1, CKeloFile& f2, CKeloFile& f3, int base) {
  const std::array<CKeloFile*, 4> files{&f0, &f1, &f2, &f3};
  mergeFrom(files, base);
  return true;
}

bool CKeloFile::Merge(CKeloFile& f0, CKeloFile& f1, CKeloFile& f2, CKeloFile& f3, CKeloFile& f4, CKeloFile& f5,
                      CKeloFile& f6, CKeloFile& f7, int base) {
  const std::array<CKeloFile*, 8> files{&f0, &f1, &f2, &f3, &f4, &f5, &f6, &f7};
  mergeFrom(files, base);
  return true;
}

}  // namespace zvk
