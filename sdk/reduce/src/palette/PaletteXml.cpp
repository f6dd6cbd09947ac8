// The "qzrPalette" element of the stored document settings.

#include <memory>

#include "PaletteIO.h"
#include "zvk/Ascii.h"
#include "zvk/XMLFile.h"

namespace zvk::reduce {

namespace {

using CNode = CXMLFile::CNode;

CNode* ColorNode(const char* name, SRGB c) {
  auto* n = new CNode(name);
  n->attributes["r"] = to_string_c(c.r);
  n->attributes["g"] = to_string_c(c.g);
  n->attributes["b"] = to_string_c(c.b);
  return n;
}

// A missing attribute reads as "0".
std::string Attr(const CNode* n, const char* name) { return n->GetAttribute(name, "0"); }

SRGB ReadLowBytes(const CNode* n) {
  auto low = [&](const char* a) {
    return static_cast<uint8_t>(static_cast<uint32_t>(int32_from_ascii(Attr(n, a))) & 0xFF);
  };
  return {low("r"), low("g"), low("b")};
}

bool VersionReadable(const CNode* node) {
  if (!node->attributes.Exists("version")) return false;
  const std::string version = node->GetAttribute("version");
  const size_t dot = version.find('.');
  if (dot == std::string::npos || version.find('.', dot + 1) != std::string::npos) return false;
  return uint8_from_ascii(std::string_view(version).substr(0, dot)) <= 1;
}

}  // namespace

bool CPalette::SaveXml(CXMLFile& doc) const {
  auto root = std::make_unique<CNode>("qzrPalette");
  root->attributes["version"] = "1.0";
  auto* colors = new CNode("palette");
  root->InsertChild(colors, false);
  for (const SRGB& c : m_colors) colors->InsertChild(ColorNode("color", c), false);
  if (!m_stops.empty()) {
    auto* stops = new CNode("stops");
    root->InsertChild(stops, false);
    for (const SStop& s : m_stops) {
      auto* n = new CNode("stop");
      n->attributes["position"] = to_string_c(s.position);
      n->attributes["r"] = to_string_c(s.color.r);
      n->attributes["g"] = to_string_c(s.color.g);
      n->attributes["b"] = to_string_c(s.color.b);
      stops->InsertChild(n, false);
    }
  }
  if (!m_specialColors.empty()) {
    auto* list = new CNode("specialColors");
    root->InsertChild(list, false);
    for (const SSpecialColor& c : m_specialColors) {
      auto* n = new CNode("specialColor");
      n->attributes["name"] = c.name;
      n->attributes["r"] = to_string_c(c.color.r);
      n->attributes["g"] = to_string_c(c.color.g);
      n->attributes["b"] = to_string_c(c.color.b);
      list->InsertChild(n, false);
    }
  }
  if (!m_specialPalettes.empty()) {
    auto* list = new CNode("specialPalettes");
    root->InsertChild(list, false);
    for (const SSpecialPalette& sp : m_specialPalettes) {
      auto* n = new CNode("specialPalette");
      n->attributes["name"] = sp.name;
      for (const SRGB& c : sp.colors) n->InsertChild(ColorNode("color", c), false);
      list->InsertChild(n, false);
    }
  }
  if (!m_tags.empty()) {
    auto* list = new CNode("tags");
    root->InsertChild(list, false);
    for (const SNameValuePair& t : m_tags) {
      auto* n = new CNode("tag");
      n->attributes["name"] = t.name;
      n->attributes["value"] = t.value;
      list->InsertChild(n, false);
    }
  }
  if (!doc.Insert(root.get(), true)) return false;
  root.release();  // the document owns it now
  return true;
}

bool CPalette::LoadXml(CXMLFile& doc) {
  CPaletteIO::ClearLists(*this);
  CNode* node = doc.GetCurr();
  if (!node || node->name != "qzrPalette" || !VersionReadable(node)) return false;
  CNode* colors = node->FindChild("palette");
  if (!colors) return false;
  unsigned count = 0;
  for (CNode* c = colors->FirstChild(); c; c = c->Next()) {
    if (c->name != "color") continue;
    if (count < 256) {
      m_colors[count] = {uint8_from_ascii(Attr(c, "r")), uint8_from_ascii(Attr(c, "g")),
                         uint8_from_ascii(Attr(c, "b"))};
    }
    ++count;
  }
  if (count != 256) return false;
  if (CNode* list = node->FindChild("stops")) {
    for (CNode* s = list->FirstChild(); s; s = s->Next()) {
      if (s->name == "stop") m_stops.push_back({int32_from_ascii(Attr(s, "position")), ReadLowBytes(s)});
    }
  }
  if (CNode* list = node->FindChild("specialColors")) {
    for (CNode* s = list->FirstChild(); s; s = s->Next()) {
      if (s->name == "specialColor") {
        m_specialColors.push_back({s->GetAttribute("name", "none"), ReadLowBytes(s)});
      }
    }
  }
  if (CNode* list = node->FindChild("specialPalettes")) {
    for (CNode* s = list->FirstChild(); s; s = s->Next()) {
      if (s->name != "specialPalette") continue;
      SSpecialPalette sp{s->GetAttribute("name", "none"), {}};
      for (CNode* c = s->FirstChild(); c; c = c->Next()) {
        if (c->name == "color") sp.colors.push_back(ReadLowBytes(c));
      }
      m_specialPalettes.push_back(std::move(sp));
    }
  }
  if (CNode* list = node->FindChild("tags")) {
    for (CNode* t = list->FirstChild(); t; t = t->Next()) {
      if (t->name == "tag") m_tags.emplace_back(t->GetAttribute("name", "none"), t->GetAttribute("value"));
    }
  }
  AddAlpha();
  return true;
}

}  // namespace zvk::reduce
