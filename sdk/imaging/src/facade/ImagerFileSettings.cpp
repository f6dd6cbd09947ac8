// The view settings stored in the recording's workspace record: unit, object-parameter
// override, display scaling, ROIs and palette. The document engine keeps elements of its
// own in the same text; only the elements below are read or written here.

#include <memory>
#include <string>
#include <vector>

#include "ImagerFileData.h"
#include "zvk/Values.h"
#include "zvk/XMLFile.h"
#include "zvk/reduce/PaletteFile.h"
#include "zvk/reduce/TemperatureScales.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file {

using reduce::CObjectParametersReduceObject;
using reduce::CWorkspaceReduceObject;
using CNode = CXMLFile::CNode;

namespace {

constexpr const char* kRoot = "workspaceFileSettings";

// The eight scene values in the order they are written.
struct SParameterField {
  const char* name;
  float CObjectParametersReduceObject::*value;
};
constexpr SParameterField kParameterFields[] = {
    {"emissivity", &CObjectParametersReduceObject::emissivity},
    {"distance", &CObjectParametersReduceObject::distance},
    {"reflectedTemp", &CObjectParametersReduceObject::reflectedTemp},
    {"atmosphereTemp", &CObjectParametersReduceObject::atmosphereTemp},
    {"extOpticsTemp", &CObjectParametersReduceObject::extOpticsTemp},
    {"extOpticsTransmission", &CObjectParametersReduceObject::extOpticsTransmission},
    {"estAtmosphericTransmission", &CObjectParametersReduceObject::estAtmosphericTransmission},
    {"relativeHumidity", &CObjectParametersReduceObject::relativeHumidity},
};

// The root element among the document's top-level nodes, or null.
CNode* FindRoot(CXMLFile& doc) {
  for (CNode* node = doc.root; node != nullptr; node = node->next)
    if (node->type == CXMLFile::NODE_ELEMENT && node->name == kRoot) return node;
  return nullptr;
}

// Puts the cursor where `Insert(node, true)` appends a last child of `parent`.
void CursorToEndOf(CXMLFile& doc, CNode* parent) {
  if (parent->lastChild != nullptr) {
    doc.SetCurr(parent->lastChild);
  } else {
    doc.SetCurr(parent);
    doc.Child(true);
  }
}

// Replaces the children named `name` by what `insert` puts at the cursor: in the place
// of the first of them, else at the end, so that an unchanged document saves unchanged.
// The old elements go when the new one is in, or in any case with `removeAlways`.
template <class TInsert>
bool ReplaceChild(CXMLFile& doc, CNode* parent, const char* name, bool removeAlways, TInsert insert) {
  std::vector<CNode*> old;
  for (CNode* child = parent->FindChild(name); child != nullptr; child = child->FindNext(name)) old.push_back(child);
  if (!old.empty()) {
    doc.SetCurr(old.front());
  } else {
    CursorToEndOf(doc, parent);
  }
  const bool inserted = insert();
  if (inserted || removeAlways) {
    for (CNode* child : old) {
      doc.SetCurr(child);
      doc.Remove();
    }
  }
  return inserted;
}

std::string Attribute(const CNode* node, const char* name) { return node->GetAttribute(name); }

// ---- Reading ----------------------------------------------------------------------------

// The override when "override" reads true; an absent or unreadable number reads as 0.
std::shared_ptr<CObjectParametersReduceObject> ReadOverride(const CNode& element) {
  if (!CBool::Parse(Attribute(&element, "override").c_str())) return nullptr;
  auto stored = std::make_shared<CObjectParametersReduceObject>();
  for (const SParameterField& field : kParameterFields)
    (*stored).*field.value = CFlt32::Parse(Attribute(&element, field.name).c_str());
  return stored;
}

// The palette's own element, else the built-in palette of its name.
void ReadPalette(CXMLFile& doc, CNode& element, reduce::CPalette& palette) {
  const std::string name = element.GetAttribute("name", "Grayscale");
  if (CNode* own = element.FindChild("qzrPalette")) {
    // Read into a copy: an element that fails half-way leaves the palette whole.
    reduce::CPalette candidate;
    doc.SetCurr(own);
    if (candidate.LoadXml(doc)) {
      if (candidate.title().empty()) candidate.setTitle(name);
      palette = std::move(candidate);
      return;
    }
  }
  reduce::LoadBuiltinPalette(palette, name.c_str());
}

// ---- Writing ----------------------------------------------------------------------------

// The settings document of the record's text, or a new one for a record without text.
// Null when the text is not a settings document.
CNode* OpenSettings(CXMLFile& doc, const std::string& text) {
  // An empty text holds no settings to keep: it starts afresh like a missing record.
  if (!text.empty()) return doc.LoadFromString(text) ? FindRoot(doc) : nullptr;
  auto root = std::make_unique<CNode>(kRoot);
  if (!doc.Insert(root.get(), true)) return nullptr;
  return root.release();
}

void WriteSource(CNode& root, EUnit unit, ETempType scale) {
  if (CNode* source = root.FindChild("source")) {
    // Other attributes of the element are someone else's and stay.
    source->attributes["unit"] = reduce::UnitToString(unit);
    source->attributes["temperatureType"] = TempTypeToString(scale);
    return;
  }
  const std::vector<SNameValuePair> attributes{{"unit", reduce::UnitToString(unit)},
                                               {"temperatureType", TempTypeToString(scale)}};
  root.InsertChild(new CNode("source", attributes), false);
}

// Inserts `node` at the cursor; the document owns it on success.
bool InsertOwned(CXMLFile& doc, std::unique_ptr<CNode> node) {
  if (!doc.Insert(node.get(), true)) return false;
  node.release();
  return true;
}

void WriteOverride(CXMLFile& doc, CNode& root, const CObjectParametersReduceObject* override) {
  ReplaceChild(doc, &root, "objectParameters", true, [&] {
    if (override == nullptr) return false;
    std::vector<SNameValuePair> attributes{{"override", CBool::ToString(true)}};
    for (const SParameterField& field : kParameterFields)
      attributes.emplace_back(field.name, CFlt32::ToString(override->*field.value));
    return InsertOwned(doc, std::make_unique<CNode>("objectParameters", attributes));
  });
}

// The scaler writes its elements at the end of whatever element it is given; written
// aside and put in place of the old ones, an unchanged document saves unchanged.
void WriteScaler(CXMLFile& doc, CNode& root, reduce::CScaler& scaler) {
  CXMLFile scratch;
  auto holder = std::make_unique<CNode>(kRoot);
  CNode* settings = holder.get();
  if (!InsertOwned(scratch, std::move(holder))) return;
  scratch.SetCurr(settings);
  scaler.SaveXml(scratch);
  for (CNode* element = settings->firstChild; element != nullptr; element = element->next) {
    if (element->type != CXMLFile::NODE_ELEMENT) continue;
    ReplaceChild(doc, &root, element->name.c_str(), false,
                 [&] { return InsertOwned(doc, std::unique_ptr<CNode>(element->Duplicate())); });
  }
}

void WritePalette(CXMLFile& doc, CNode& root, const reduce::CPalette& palette) {
  const std::string title = palette.title();
  // Without a title there is no name to store it under: the stored element stays.
  if (title.empty()) return;
  ReplaceChild(doc, &root, "palette", false, [&] {
    auto node = std::make_unique<CNode>("palette", std::vector<SNameValuePair>{{"name", title}});
    CNode* element = node.get();
    if (!InsertOwned(doc, std::move(node))) return false;
    doc.SetCurr(element);
    doc.Child(true);
    palette.SaveXml(doc);
    return true;
  });
}

}  // namespace

void CImagerFile::SData::ApplyStoredSettings(const std::string& text) {
  CXMLFile doc;
  if (!doc.LoadFromString(text)) return;
  CNode* root = FindRoot(doc);
  if (root == nullptr) return;
  if (const CNode* source = root->FindChild("source")) {
    workspaceUnit = reduce::ParseUnit(source->GetAttribute("unit", "Error").c_str());
    workspaceTempType = ParseTempType(Attribute(source, "temperatureType").c_str());
  }
  doc.SetCurr(root);
  scaler.LoadXml(doc);
  if (CNode* list = root->FindChild("roiList")) {
    doc.SetCurr(list);
    rois.LoadXml(doc);
  }
  if (const CNode* parameters = root->FindChild("objectParameters")) {
    if (auto stored = ReadOverride(*parameters)) {
      objectParametersOverride = std::move(stored);
      objectParametersOverridden = true;
    }
  }
  if (CNode* stored = root->FindChild("palette")) ReadPalette(doc, *stored, palette);
}

bool CImagerFile::SaveWorkspaceToReduceObject() {
  SData& d = *m_data;
  auto workspace = d.reduceObjects.GetObjectByType<CWorkspaceReduceObject>(-1, false);
  CXMLFile doc;
  CNode* root = OpenSettings(doc, workspace ? workspace->xml : std::string());
  if (root == nullptr) return false;
  if (!workspace) workspace = d.reduceObjects.GetObjectByType<CWorkspaceReduceObject>(-1, true);
  if (!workspace) return false;
  EUnit unit;
  ETempType scale;
  GetUnit(unit, scale);
  WriteSource(*root, unit, scale);
  WriteOverride(doc, *root, d.objectParametersOverridden ? d.objectParametersOverride.get() : nullptr);
  WriteScaler(doc, *root, d.scaler);
  ReplaceChild(doc, root, "roiList", false, [&] { return d.rois.SaveXml(doc, reduce::CRoiList::kAllRois); });
  WritePalette(doc, *root, d.palette);
  workspace->xml = doc.SaveToString();
  return true;
}

bool CImagerFile::SaveWorkspace() {
  SData& d = *m_data;
  if (!d.file || !d.file->CanUpdateReduceObject(CWorkspaceReduceObject::classTypeID())) return false;
  if (!SaveWorkspaceToReduceObject()) return false;
  const auto workspace = d.reduceObjects.GetObjectByType<CWorkspaceReduceObject>(-1, false);
  if (!workspace) return false;
  if (workspace->xml == d.storedSettings) return true;
  if (!d.file->UpdateReduceObject(workspace)) return false;
  d.storedSettings = workspace->xml;
  return true;
}

}  // namespace zvk::file
