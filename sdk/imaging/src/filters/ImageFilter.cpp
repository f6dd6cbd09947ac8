// The shared part of every image filter: active flag, listeners and the XML element.

#include "zvk/imaging/ImageFilter.h"

#include <utility>

namespace zvk::ir {

void CImageFilterBase::Notify() {
  // A listener may append to the list; index so that growth cannot invalidate the walk.
  for (size_t i = 0; i < m_listeners.size(); ++i) {
    if (m_listeners[i]) m_listeners[i]();
  }
}

void CImageFilterBase::setActive(bool active) {
  if (active == m_active) return;
  m_active = active;
  OnActiveChanged();
  Notify();
}

bool CImageFilterBase::SaveXml(CXMLFile& xml, std::string baseFolder) {
  auto* node = new CXMLFile::CNode("filter", {{"name", name()}, {"active", CBool::ToString(m_active)}});
  if (HasSettings()) {
    std::vector<SNameValuePair> attributes;
    SaveSettings(attributes, baseFolder);
    node->InsertChild(new CXMLFile::CNode("settings", attributes), false);
  }
  if (xml.Insert(node, true)) return true;
  delete node;
  return false;
}

bool CImageFilterBase::LoadXml(CXMLFile& xml, std::string baseFolder) {
  CXMLFile::CNode* node = xml.GetCurr();
  if (!node) return true;
  setActive(CBool::Parse(node->GetAttribute("active", CBool::ToString(m_active)).c_str()));
  if (!HasSettings()) return true;
  if (const CXMLFile::CNode* settings = node->FindChild("settings")) LoadSettings(*settings, baseFolder);
  return true;
}

}  // namespace zvk::ir
