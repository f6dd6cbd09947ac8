// The reducer's image-filter chain: editing it and storing it as XML.

#include <algorithm>
#include <cstdint>

#include "zvk/Values.h"
#include "zvk/XMLFile.h"
#include "zvk/imaging/Reducer.h"

namespace zvk::ir {

// Compares pointers, not settings: two filters configured alike are different entries, and a
// filter added twice is found at its first place.
int CReducer::IndexOf(const std::shared_ptr<IImageFilter>& filter) const {
  const auto it = std::find(m_filters.begin(), m_filters.end(), filter);
  return it == m_filters.end() ? -1 : static_cast<int>(it - m_filters.begin());
}

void CReducer::setFiltersEnabled(bool enabled) {
  if (enabled == m_filtersEnabled) return;
  m_filtersEnabled = enabled;
  m_filterStatus = kFilterBusy;
}

void CReducer::AddFilter(std::shared_ptr<IImageFilter> filter) {
  // An empty entry would be called on the next frame.
  if (!filter) return;
  m_filters.push_back(std::move(filter));
  m_filterStatus = kFilterBusy;
}

void CReducer::RemoveFilter(std::shared_ptr<IImageFilter> filter) {
  const int i = IndexOf(filter);
  if (i < 0) return;
  m_filterStatus = kFilterBusy;
  // The list takes its own reference before the erase drops the chain's, so leaving the chain does
  // not by itself destroy the filter.
  m_removedFilters.push_back(m_filters[i]);
  m_filters.erase(m_filters.begin() + i);
}

void CReducer::MoveFilter(std::shared_ptr<IImageFilter> filter, int offset) {
  const int i = IndexOf(filter);
  if (i < 0) return;
  // Added in 64 bits, so an extreme offset cannot overflow int. A move past either end is ignored,
  // not clamped.
  const int64_t j = int64_t{i} + offset;
  if (j < 0 || j >= static_cast<int64_t>(m_filters.size())) return;
  // Exchanges the two entries and leaves those between alone: A moved by 2 in A B C D gives C B A
  // D.
  std::swap(m_filters[i], m_filters[static_cast<size_t>(j)]);
  m_filterStatus = kFilterBusy;
}

void CReducer::MoveFilterByIndex(int from, int to) {
  const int n = static_cast<int>(m_filters.size());
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
  const auto first = m_filters.begin();
  // Shifts the entries in between by one, unlike MoveFilter's swap: in A B C D, 0 to 2 gives B C A
  // D, and 3 to 1 gives A D B C.
  if (from < to)
    std::rotate(first + from, first + from + 1, first + to + 1);
  else
    std::rotate(first + to, first + from, first + from + 1);
  m_filterStatus = kFilterBusy;
}

std::shared_ptr<IImageFilter> CReducer::filterAt(unsigned index) const {
  return index < m_filters.size() ? m_filters[index] : nullptr;
}

bool CReducer::filtersActive() const {
  return m_filtersEnabled && std::any_of(m_filters.begin(), m_filters.end(), [](const auto& f) { return f->active(); });
}

bool CReducer::SaveFilterChain(CXMLFile& xml, std::string baseFolder) {
  auto* chain = new CXMLFile::CNode("filterChain", {{"enabled", CBool::ToString(m_filtersEnabled)}});
  // A node that was not inserted still belongs to this method and is deleted here. If only the
  // inner insert fails, the chain element stays in the tree with the cursor on it.
  if (!xml.Insert(chain, true)) {
    delete chain;
    return false;
  }
  auto* filters = new CXMLFile::CNode("filters");
  if (!xml.InsertChild(filters, true)) {
    delete filters;
    xml.SetCurr(chain);
    return false;
  }
  // Wait for a first child, so that each filter's element lands after the previous one.
  xml.Child(true);
  for (const auto& filter : m_filters) filter->SaveXml(xml, baseFolder);
  // Back by node rather than by two steps up, so a filter that moved the cursor
  // elsewhere cannot leave it in the wrong place.
  xml.SetCurr(chain);
  return true;
}

// Appends to the filters already in the chain and does not clear them. A missing element counts as
// nothing to load, so the result is true.
bool CReducer::LoadFilterChain(CXMLFile& xml, std::string baseFolder) {
  CXMLFile::CNode* chain = xml.GetCurr();
  if (chain == nullptr) return true;
  // Without the attribute the default is the present state, which setFiltersEnabled ignores.
  setFiltersEnabled(CBool::Parse(chain->GetAttribute("enabled", CBool::ToString(m_filtersEnabled)).c_str()));
  CXMLFile::CNode* filters = chain->FindChild("filters");
  if (filters == nullptr) return true;
  for (CXMLFile::CNode* node = filters->FirstChild(); node != nullptr; node = node->Next()) {
    if (node->type != CXMLFile::NODE_ELEMENT || node->name != "filter") continue;
    const std::string name = node->GetAttribute("name");
    std::shared_ptr<IImageFilter> filter = CreateImageFilterByName(name.c_str());
    // An unknown name skips that filter alone; the rest still load in their order.
    if (!filter) continue;
    xml.SetCurr(node);
    filter->LoadXml(xml, baseFolder);
    m_filterStatus = kFilterBusy;
    m_filters.push_back(std::move(filter));
  }
  xml.SetCurr(chain);
  return true;
}

}  // namespace zvk::ir
