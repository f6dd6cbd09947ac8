// The "roiList" XML form of ROI lists.

#include <memory>

#include "roi/RoiListLoad.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/StringUtils.h"
#include "zvk/Values.h"
#include "zvk/XMLFile.h"
#include "zvk/reduce/RoiList.h"

namespace zvk::reduce {

namespace {

using CNode = CXMLFile::CNode;

// The low byte of the packed colour is red, so 0x0000FF becomes "#FF0000".
std::string ColorText(uint32_t c) {
  return Format("#{:02X}{:02X}{:02X}", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Undoes ColorText: "#FF8000" gives 255 + 256 * 128 + 0 = 33023. Text of any other length, empty
// included, gives red; the length test also keeps the substr calls in range. The first character
// is not looked at.
uint32_t ParseColor(const std::string& text) {
  if (text.size() != 7) return 0x0000FF;
  auto pair = [&](size_t at) -> uint32_t { return CUInt8::ParseHex(text.substr(at, 2).c_str()); };
  return pair(1) + 256u * pair(3) + 65536u * pair(5);
}

std::string Num(double v) { return Format("{}", v); }
std::string Bool(bool v) { return CBool::ToString(v); }

// The node is made with new and linked under parent; callers use the returned pointer to add
// children and do not delete it.
CNode* Element(CNode* parent, const char* name, std::vector<SNameValuePair> attributes = {}) {
  auto* node = new CNode(name, attributes);
  parent->InsertChild(node, false);
  return node;
}

// Stores points, not scaledPoints, together with the image size they belong to, so a reader can
// scale them afresh to its own list size.
void WriteRoi(CNode* rois, const SRoi& roi) {
  CNode* e = Element(rois, "roi",
                     {{"name", roi.name},
                      {"type", RoiTypeToString(static_cast<uint32_t>(roi.type))},
                      {"drawName", Bool(roi.drawName)},
                      {"drawMinMaxMarkers", Bool(roi.drawMinMaxMarkers)},
                      {"namePos", RoiNamePosToString(static_cast<uint32_t>(roi.namePos))},
                      {"onImageStat", RoiOnImageStatisticToString(static_cast<uint32_t>(roi.onImageStat))},
                      {"color", ColorText(roi.color)},
                      {"paletteIndex", CInt32::ToString(roi.paletteIndex)},
                      {"imageWidth", CUInt32::ToString(roi.imageWidth)},
                      {"imageHeight", CUInt32::ToString(roi.imageHeight)}});
  Element(e, "objectParameters",
          {{"emissivity", Num(roi.emissivity)},
           {"useEmissivity", Bool(roi.useEmissivity)},
           {"distance", Num(roi.distance)},
           {"useDistance", Bool(roi.useDistance)}});
  if (roi.type == ERoiType::Isotherm) {
    CNode* iso = Element(e, "isothermSettings",
                         {{"trackMode", IsothermTrackModeToString(static_cast<uint32_t>(roi.trackMode))},
                          {"useMin", Bool(roi.useMin)},
                          {"useMax", Bool(roi.useMax)},
                          {"minColor", CUInt8::ToString(roi.minColor)},
                          {"maxColor", CUInt8::ToString(roi.maxColor)},
                          {"minValueScaled", Num(roi.minValueScaled)},
                          {"maxValueScaled", Num(roi.maxValueScaled)},
                          {"invert", Bool(roi.invert)}});
    CNode* values = Element(iso, "isothermValues");
    // Dirty units are left out, and ReadRoi clears the flag for just the units it finds, so a
    // limit that was not current is not passed on as if it were.
    for (uint32_t u = 0; u < kIsothermUnitCount; ++u)
      if (!roi.dirty[u])
        Element(values, "isothermValue",
                {{"unit", IsothermUnitToString(u)},
                 {"min", Num(roi.isothermMin[u])},
                 {"max", Num(roi.isothermMax[u])}});
  }
  CNode* points = Element(e, "points");
  for (const SPointF& p : roi.points) Element(points, "point", {{"x", Num(p.x)}, {"y", Num(p.y)}});
}

// index picks one ROI or, as kAllRois, the whole list. A single ROI is written with active index
// 0, because its place in this list means nothing in the new file; the image's colour is written
// in both cases. With index 0, or one past the end, the rois element stays empty. The caller owns
// the returned root.
CNode* BuildRoiList(const CRoiList& list, uint32_t index) {
  const bool all = index == CRoiList::kAllRois;
  auto* root = new CNode("roiList", {{"version", "1.6"},
                                     {"imageWidth", CUInt32::ToString(list.imageWidth())},
                                     {"imageHeight", CUInt32::ToString(list.imageHeight())},
                                     {"activeRoiIndex", CUInt32::ToString(all ? list.activeRoiIndex() : 0)}});
  const SRoi& image = *list[0];
  Element(root, "imageRoi", {{"color", ColorText(image.color)},
                             {"paletteIndex", CInt32::ToString(image.paletteIndex)}});
  CNode* rois = Element(root, "rois");
  for (size_t i = 1; i < list.size(); ++i)
    if (all || i == index) WriteRoi(rois, *list[i]);
  return root;
}

std::string Attr(CNode* node, const char* name) { return node->GetAttribute(name); }
double Dbl(CNode* node, const char* name) { return CFlt64::Parse(Attr(node, name).c_str()); }
bool Flag(CNode* node, const char* name, const char* fallback = "") {
  return CBool::Parse(node->GetAttribute(name, fallback).c_str());
}

// Builds a ROI without creating a bitmask: LoadXml does that once the points are checked, and
// Rescale then updates it.
TRoiPtr ReadRoi(CNode* e) {
  auto roi = std::make_shared<SRoi>();
  roi->name = Attr(e, "name");
  roi->type = ParseRoiType(Attr(e, "type").c_str());
  roi->drawName = Flag(e, "drawName");
  roi->drawMinMaxMarkers = Flag(e, "drawMinMaxMarkers", "True");
  roi->onImageStat = ParseRoiOnImageStatistic(e->GetAttribute("onImageStat", "None").c_str());
  roi->namePos = ParseRoiNamePos(Attr(e, "namePos").c_str());
  roi->color = ParseColor(Attr(e, "color"));
  // A default of -1 keeps ApplyRoiPalette from replacing the colour read above.
  roi->paletteIndex = CInt32::Parse(e->GetAttribute("paletteIndex", "-1").c_str());
  // A width or height of 0 is let through; Rescale then takes the list's own size for that axis.
  roi->imageWidth = roi->scaledWidth = CUInt32::Parse(Attr(e, "imageWidth").c_str());
  roi->imageHeight = roi->scaledHeight = CUInt32::Parse(Attr(e, "imageHeight").c_str());
  if (CNode* op = e->FindChild("objectParameters")) {
    roi->emissivity = Dbl(op, "emissivity");
    roi->useEmissivity = Flag(op, "useEmissivity");
    roi->distance = Dbl(op, "distance");
    roi->useDistance = Flag(op, "useDistance");
  }
  if (CNode* iso = e->FindChild("isothermSettings")) {
    roi->trackMode = ParseIsothermTrackMode(Attr(iso, "trackMode").c_str());
    roi->useMin = Flag(iso, "useMin");
    roi->useMax = Flag(iso, "useMax");
    roi->minColor = CUInt8::Parse(Attr(iso, "minColor").c_str());
    roi->maxColor = CUInt8::Parse(Attr(iso, "maxColor").c_str());
    roi->minValueScaled = Dbl(iso, "minValueScaled");
    roi->maxValueScaled = Dbl(iso, "maxValueScaled");
    roi->invert = Flag(iso, "invert", "False");
    if (CNode* values = iso->FindChild("isothermValues")) {
      for (CNode* v = values->FindChild("isothermValue"); v; v = v->FindNext("isothermValue")) {
        const auto u = static_cast<uint32_t>(ParseIsothermUnit(Attr(v, "unit").c_str()));
        roi->isothermMin[u] = Dbl(v, "min");
        roi->isothermMax[u] = Dbl(v, "max");
        roi->dirty[u] = false;
      }
    }
  }
  if (CNode* points = e->FindChild("points"))
    for (CNode* p = points->FindChild("point"); p; p = p->FindNext("point"))
      roi->points.push_back({Dbl(p, "x"), Dbl(p, "y")});
  roi->scaledPoints = roi->points;
  return roi;
}

// Needs two parts and a major number of at most 1; the minor number is not looked at. So 1.6 and
// 1.9 pass, while 2.0 and a bare 1 do not.
bool VersionAccepted(CNode* root) {
  if (!root->attributes.Exists("version")) return false;
  const std::vector<std::string> parts = Split(root->GetAttribute("version"), ".");
  if (parts.size() != 2) return false;
  const uint8_t major = CUInt8::Parse(parts[0].c_str());
  return major <= 1;
}

}  // namespace

bool CRoiList::SaveXml(CXMLFile& xml, uint32_t index) const {
  CNode* root = BuildRoiList(*this, index);
  // After a failed Insert the root still belongs to this method, which must free it; after a
  // successful one it is the document's and must not be deleted here.
  if (!xml.Insert(root, true)) {
    delete root;
    return false;
  }
  return true;
}

bool CRoiList::SaveXml(IFile* file, uint32_t index) const {
  if (!file) return false;
  CXMLFile xml;
  return SaveXml(xml, index) && xml.Save(file);
}

bool CRoiList::Save(IFile* file, uint32_t index) const { return SaveXml(file, index); }

bool CRoiList::Save(const std::string& path, uint32_t index) const {
  CXMLFile xml;
  // The whole document is built in memory before the path is used, so a failed build does not
  // touch the file.
  return SaveXml(xml, index) && xml.Save(fileSystem(), path);
}

// The current node must already be the roiList element, which the IFile overload sees to with
// FindFirst. Each check that can refuse the file comes before the list is changed, so a return of
// false leaves it as it was.
bool CRoiList::LoadXml(CXMLFile& xml) {
  CNode* root = xml.GetCurr();
  if (!root || root->type != CXMLFile::NODE_ELEMENT || root->name != "roiList") {
    logger().WriteLine("ROI list: the XML has no \"roiList\" element");
    return false;
  }
  if (!VersionAccepted(root)) {
    logger().WriteLine(Format("ROI list: version \"{}\" is not supported", root->GetAttribute("version")));
    return false;
  }
  std::vector<TRoiPtr> loaded;
  if (CNode* rois = root->FindChild("rois")) {
    for (CNode* e = rois->FindChild("roi"); e; e = e->FindNext("roi")) {
      // Tested before the next ROI is read, so exactly 1024 are accepted and one more fails the
      // whole load.
      if (loaded.size() >= roiload::kMaxLoadedRois) {
        logger().WriteLine(Format("ROI list: more than {} ROIs in one file", roiload::kMaxLoadedRois));
        return false;
      }
      loaded.push_back(ReadRoi(e));
    }
  }
  // The file's index counts positions in the file, which can match the list's just when the list
  // holds nothing but the image; otherwise the present active index stays. The test must come
  // before the ROIs are appended.
  if (size() == 1) m_activeRoiIndex = CUInt32::Parse(root->GetAttribute("activeRoiIndex").c_str());
  if (CNode* image = root->FindChild("imageRoi")) {
    m_rois[0]->paletteIndex = CInt32::Parse(image->GetAttribute("paletteIndex", "-1").c_str());
    m_rois[0]->color = ParseColor(image->GetAttribute("color"));
  }
  const size_t previous = size();
  for (size_t i = 0; i < loaded.size(); ++i) {
    const TRoiPtr& roi = loaded[i];
    if (!roiload::PointsUsable(*roi, i + 1)) continue;
    roi->CreateBitmask(m_imageWidth, m_imageHeight);
    AppendLoaded(roi, previous);
  }
  // An index from the file that names no ROI would leave no ROI active.
  if (m_activeRoiIndex >= size()) m_activeRoiIndex = 0;
  // The masks created in the loop have not been updated yet; Rescale computes scaledPoints first
  // and then updates each one.
  Rescale();
  return true;
}

bool CRoiList::LoadXml(IFile* file) {
  if (!file) return false;
  CXMLFile xml;
  if (!xml.Load(file)) return false;
  if (!xml.FindFirst("roiList")) {
    logger().WriteLine("ROI list: the XML has no \"roiList\" element");
    return false;
  }
  return LoadXml(xml);
}

// Both readers append through here. Unlike add, it leaves the ROI's own image size alone, which
// Rescale needs to scale the points.
void CRoiList::AppendLoaded(const TRoiPtr& roi, size_t previousSize) {
  roi->name = roiload::UniqueName(*this, roi->name, previousSize);
  m_rois.push_back(roi);
}

bool CRoiList::Load(IFile* file) {
  if (!file) return false;
  char signature[4] = {};
  const uint32_t got = file->Read(signature, 4);
  // Uses got, not 4, because a very short file yields fewer bytes. Both readers expect to start at
  // the first byte; LoadBinary reads the signature again.
  file->Seek(-static_cast<int64_t>(got), 2);
  if (got == 4 && std::string_view(signature, 4) == "SROI") return LoadBinary(file);
  return LoadXml(file);
}

bool CRoiList::Load(const std::string& path) {
  std::unique_ptr<IFile> file = fileSystem()->OpenFile(path, 0x12);
  if (!file) {
    logger().WriteLine(Format("ROI list: cannot open \"{}\"", path));
    return false;
  }
  // The result is kept so that the file is closed on success and failure alike.
  const bool ok = Load(file.get());
  file->Close();
  return ok;
}

}  // namespace zvk::reduce
