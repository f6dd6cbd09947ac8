// The XML form of the Kelo calibration: one "kelo" element whose children are looked up
// by name, numbers in the shortest text that reads back to the same double, curves as
// "x,y" pairs joined by '|', background images as Base64.

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zvk/Base64.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"
#include "zvk/StringUtils.h"
#include "zvk/TypedBuffer.h"
#include "zvk/Values.h"
#include "zvk/XMLFile.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {

namespace {

using CNode = CXMLFile::CNode;
using Attributes = std::vector<SNameValuePair>;

// Text forms of the enumerations, indexed by value; every other value is written "error".
constexpr std::array<const char*, 6> kAreaUnits = {"cm(squared)", "cm(diameter)", "cm(side)",
                                                   "in(squared)", "in(diameter)", "in(side)"};
// The position of a text must equal its enumerator's value, because EnumText indexes the table and
// EnumValue returns the position found. Reordering the entries would make existing files read back
// as other units.
constexpr std::array<const char*, 3> kDistanceUnits = {"cm", "in", "ft"};
// "notSet" has to stay first: EnumValue answers 0 for a text it does not know, so such a
// background type reads as not set.
constexpr std::array<const char*, 4> kBackgroundTypes = {"notSet", "none", "value", "file"};
// With "none" at position 0, an unknown type leaves the point without reflected radiance instead
// of choosing one of the other kinds.
constexpr std::array<const char*, 3> kReflectedTypes = {"none", "constant", "calculate"};

// N comes from the table passed in, so the bound follows its length. The negative test stands
// before the cast, which would turn -1 into a huge index. A value outside the table does not
// survive a round trip: 3 with kDistanceUnits is written "error" and reads back as 0, which is
// "cm".
template <size_t N>
std::string EnumText(const std::array<const char*, N>& texts, int value) {
  return value >= 0 && static_cast<size_t>(value) < N ? texts[static_cast<size_t>(value)] : "error";
}

// The value of a text of the table; any other text reads as 0.
template <size_t N>
int EnumValue(const std::array<const char*, N>& texts, const std::string& text) {
  // The comparison is exact, letter case included: "in" in kDistanceUnits gives 1, while "IN"
  // matches nothing and falls through to 0.
  for (size_t i = 0; i < N; ++i) {
    if (text == texts[i]) return static_cast<int>(i);
  }
  return 0;
}

// No precision is given on purpose; a fixed number of digits would change values a little with
// each load and save.
std::string Num(double value) { return Format("{}", value); }
std::string Flag(bool value) { return value ? "true" : "false"; }

// An empty list gives an empty text, and there is no trailing comma: 1.5 and 2.5 become "1.5,2.5".
std::string FmtValues(const std::vector<double>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ',';
    text += Num(values[i]);
  }
  return text;
}

// Rows of comma-separated columns, one row per line; the rows stop at the shortest column.
std::string FmtRows(std::initializer_list<const std::vector<double>*> columns) {
  // SIZE_MAX stands for "no column seen yet". Columns of 3 and 2 values bring it down to 2 rows,
  // and the third value of the longer one is not written.
  size_t rows = SIZE_MAX;
  for (const auto* column : columns) rows = std::min(rows, column->size());
  // Both an empty column and an empty column list end here, so an element without data gets no
  // text at all, not even the line breaks.
  if (rows == 0 || rows == SIZE_MAX) return {};
  std::string text = "\r\n";
  for (size_t i = 0; i < rows; ++i) {
    // The bar separates rows and does not end them, so splitting at '|' gives exactly as many
    // parts as there were rows. Columns {1.5, 2.5} and {3.5, 4.5} become "1.5,3.5|" and "2.5,4.5",
    // each on its own line.
    if (i > 0) text += "|\r\n";
    bool first = true;
    for (const auto* column : columns) {
      if (!first) text += ',';
      text += Num((*column)[i]);
      first = false;
    }
  }
  return text + "\r\n";
}

std::string FmtXY(const std::vector<double>& x, const std::vector<double>& y) { return FmtRows({&x, &y}); }

// The Modtran table: wavelength, total transmission and path thermal per line. Reading
// stops at the first line that does not hold exactly three fields.
void ParseModtran(const std::string& text, std::vector<double>& w, std::vector<double>& t, std::vector<double>& p) {
  // Trimmed before the test for emptiness, so that an element holding only line breaks counts as
  // an empty table and not as one malformed line.
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) {
    w.clear();
    t.clear();
    p.clear();
    return;
  }
  const std::vector<std::string> lines = Split(trimmed, "|");
  // The three lists are sized together before any row is read, so they stay equal in length even
  // when the loop below stops early.
  w.resize(lines.size());
  t.resize(lines.size());
  p.resize(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> fields = Split(lines[i], ",");
    if (fields.size() != 3) break;
    // The fields need their own trimming: the writer puts a line break after the bar, so from the
    // second row on the first field begins with "\r\n".
    w[i] = CFlt64::Parse(Trim(fields[0]).c_str());
    t[i] = CFlt64::Parse(Trim(fields[1]).c_str());
    p[i] = CFlt64::Parse(Trim(fields[2]).c_str());
  }
}

// The first child element of that name; comments and instructions do not count.
CNode* FirstElement(CNode* parent, const char* name) {
  // Only direct children are searched. That matters because "range" and "tags" occur both under
  // "kelo" and under "calPage", and "range" has different attributes in the two places.
  if (parent == nullptr) return nullptr;
  for (CNode* child = parent->FirstChild(); child != nullptr; child = child->Next()) {
    if (child->type == CXMLFile::NODE_ELEMENT && child->name == name) return child;
  }
  return nullptr;
}

// The search starts after `node`, which must not be null. Together with FirstElement it walks the
// siblings of one name and passes over whatever stands between them.
CNode* NextElement(CNode* node, const char* name) {
  for (CNode* next = node->Next(); next != nullptr; next = next->Next()) {
    if (next->type == CXMLFile::NODE_ELEMENT && next->name == name) return next;
  }
  return nullptr;
}

// These four helpers do not test whether the attribute is present, and the readers assign what
// they return. An element that is found therefore sets all the fields read from it, while an
// absent element leaves them as they were.
double NumAttr(const CNode* node, const char* name) { return CFlt64::Parse(node->GetAttribute(name).c_str()); }
bool FlagAttr(const CNode* node, const char* name) { return CBool::Parse(node->GetAttribute(name).c_str()); }
int IntAttr(const CNode* node, const char* name) { return CInt32::Parse(node->GetAttribute(name).c_str()); }
uint32_t UIntAttr(const CNode* node, const char* name) { return CUInt32::Parse(node->GetAttribute(name).c_str()); }

// Appends `child` to `parent` and returns it, so that trees read as they are built.
CNode* Add(CNode* parent, CNode* child) {
  // Nodes are made with plain new and are not deleted in this code; once linked they are left to
  // the tree. A node that is built must therefore be added to a parent or to the document.
  parent->InsertChild(child, false);
  return child;
}

// The list is written in its own order, and tags sharing a name stay separate entries.
CNode* TagsNode(const std::vector<SNameValuePair>& tags) {
  auto* node = new CNode("tags");
  for (const SNameValuePair& tag : tags)
    Add(node, new CNode("tag", Attributes{{"name", tag.name}, {"value", tag.value}}));
  return node;
}

void ReadTags(CNode* parent, std::vector<SNameValuePair>& tags) {
  CNode* list = FirstElement(parent, "tags");
  if (list == nullptr) return;
  for (CNode* tag = FirstElement(list, "tag"); tag != nullptr; tag = NextElement(tag, "tag")) {
    // Tags are appended and the list is not cleared first, so the caller has to pass one that is
    // still empty if old tags are not to remain.
    tags.emplace_back(tag->GetAttribute("name"), tag->GetAttribute("value"));
  }
}

// An image of a "backgroundFile" element; false, logged, when its type is unknown or its
// bytes are not one element per pixel.
bool ReadImage(CNode* node, CKeloFile::SBackgroundFile& entry) {
  // The geometry is stored before anything is checked, so after a false return `entry` is partly
  // filled and must be dropped, as ReadBackground does.
  entry.xOffset = UIntAttr(node, "xOffset");
  entry.yOffset = UIntAttr(node, "yOffset");
  entry.width = UIntAttr(node, "width");
  entry.height = UIntAttr(node, "height");
  const uint8_t type = CUInt8::Parse(node->GetAttribute("type").c_str());
  const std::string& text = node->value;
  // The decoded size is worked out from the text alone, so an image of the wrong size is turned
  // down before memory is taken for it.
  const uint32_t bytes = Base64DecodedSize(text);
  // This test has to come before the cast below, since DataTypeWidth is to be asked only about
  // element types up to RGBA64.
  if (type > RGBA64) {
    logger().WriteLine(Format("CKeloFile::Load: Skipped a background image of unknown element type {}.", type));
    return false;
  }
  const uint32_t elementBytes = DataTypeWidth(static_cast<EDataType>(type));
  // One factor is widened first because a 32-bit product could wrap: 65536 x 65536 would become 0
  // and match an empty text.
  const uint64_t elements = uint64_t(entry.width) * entry.height;
  // The sizes must agree exactly. An image of 640 x 480 pixels with two-byte elements has to hold
  // 614400 bytes; one byte more or less and it is skipped.
  if (elements * elementBytes != bytes) {
    logger().WriteLine(Format("CKeloFile::Load: Skipped a background image of {} x {} pixels holding {} bytes.",
                              entry.width, entry.height, bytes));
    return false;
  }
  entry.data = AllocTypedBuffer(static_cast<EDataType>(type), static_cast<uint32_t>(elements));
  // Lack of memory costs only this image: the false return makes ReadBackground pass over it, and
  // the load goes on.
  if (!entry.data) {
    logger().WriteLine(Format("CKeloFile::Load: No memory for a background image of {} bytes.", bytes));
    return false;
  }
  Base64Decode(text, static_cast<unsigned char*>(entry.data->data()), bytes);
  return true;
}

}  // namespace

// Holds no state, only static functions: one half builds nodes from the model, the other fills the
// model from nodes. Being nested, it may use the private members of CKeloFile. Element and
// attribute names are spelt out separately in both halves, so a name changed in one must be
// changed in the other, and files already written would still carry the old one.
struct CKeloFile::SXmlForm {
  // ---- writing ----

  static CNode* ImagesNode(const SCalPage& page) {
    auto* list = new CNode("backgroundFiles");
    for (const SBackgroundFile& entry : page.backgroundFiles) {
      if (!entry.data) continue;  // nothing to store
      // The type is taken from the buffer itself and written as a number, which ReadImage compares
      // with RGBA64. It has no text table like the other enumerations, so renumbering the element
      // types would change the meaning of stored images.
      const Attributes attributes = {{"xOffset", Format("{}", entry.xOffset)},
                                     {"yOffset", Format("{}", entry.yOffset)},
                                     {"width", Format("{}", entry.width)},
                                     {"height", Format("{}", entry.height)},
                                     {"type", Format("{}", static_cast<unsigned>(entry.data->type()))}};
      // The elements go out as they lie in memory, without any change of byte order, and ReadImage
      // decodes them straight back into a typed buffer.
      const auto* bytes = static_cast<const unsigned char*>(entry.data->data());
      Add(list, new CNode("backgroundFile", attributes, Base64Encode(bytes, entry.data->sizeInBytes(), false)));
    }
    return list;
  }

  // Radiance and reflected radiance are stored beside the inputs. NormaliseAfterLoad updates the
  // points only for revisions up to 5, so points of a file written here come back with the stored
  // values.
  static CNode* PointNode(const SCalPoint& p) {
    return new CNode("calPoint",
                     Attributes{{"enabled", Flag(p.m_enabled)},
                                {"temperature", Num(p.m_temperature)},
                                {"emissivity", Num(p.m_emissivity)},
                                {"area", Num(p.m_area)},
                                {"distance", Num(p.m_distance)},
                                {"radiance", Num(p.m_radiance)},
                                {"measurement", Num(p.m_measurement)},
                                {"reflectedRadianceType", EnumText(kReflectedTypes, p.m_reflectedRadianceType)},
                                {"reflectedEmissivity", Num(p.m_reflectedEmissivity)},
                                {"reflectedTemperature", Num(p.m_reflectedTemperature)},
                                {"reflectedRadiance", Num(p.m_reflectedRadiance)}});
  }

  // Each fit is written with its order next to its coefficients. The overrides are written even
  // when not valid, so an override that is switched off keeps its numbers through a save.
  static void WriteFits(const SCalPage& page, CNode* node) {
    Add(node, new CNode("coeffs",
                        Attributes{{"order", Format("{}", static_cast<unsigned>(page.m_polyOrder))},
                                   {"r2", Num(page.m_coeffR2)}},
                        FmtValues(page.m_coeffs)));
    Add(node,
        new CNode("coeffsOverride",
                  Attributes{{"order", Format("{}", page.overrideOrder)}, {"valid", Flag(page.overrideCoeffsValid)}},
                  FmtValues(page.overrideCoeffs)));
    Add(node, new CNode("tempCoeffs",
                        Attributes{{"order", Format("{}", static_cast<unsigned>(page.m_tempPolyOrder))},
                                   {"r2", Num(page.m_tempCoeffR2)}},
                        FmtValues(page.m_tempCoeffs)));
    Add(node, new CNode("tempCoeffsOverride",
                        Attributes{{"order", Format("{}", page.overrideTempOrder)},
                                   {"valid", Flag(page.overrideTempCoeffsValid)}},
                        FmtValues(page.overrideTempCoeffs)));
  }

  // The flag `withImages` affects only the image elements; the background type and value are
  // written either way, so a page may say "file" and hold no images.
  static CNode* PageNode(const SCalPage& page, bool withImages) {
    auto* node = new CNode("calPage", Attributes{{"radiance", Flag(page.radiance)},
                                                 {"areaUnits", EnumText(kAreaUnits, page.areaUnits)},
                                                 {"distanceUnits", EnumText(kDistanceUnits, page.distanceUnits)}});
    Add(node, new CNode("range", Attributes{{"auto", Flag(page.m_autoRange)},
                                            {"minCounts", Num(page.m_minCounts)},
                                            {"maxCounts", Num(page.m_maxCounts)},
                                            {"minRadiance", Num(page.m_minRadiance)},
                                            {"maxRadiance", Num(page.m_maxRadiance)},
                                            {"minTemperature", Num(page.m_minTemperature)},
                                            {"maxTemperature", Num(page.m_maxTemperature)}}));
    WriteFits(page, node);
    Add(node, new CNode("tpfact", Attributes{{"value", Num(page.tpFact)}, {"valid", Flag(page.tpFactValid)}}));
    CNode* background =
        Add(node, new CNode("background", Attributes{{"type", EnumText(kBackgroundTypes, page.backgroundType)},
                                                     {"value", Num(page.backgroundValue)}}));
    // Entries without data are not stored, so a list made up only of those counts as no images,
    // and no empty "backgroundFiles" element appears.
    const bool hasImages = std::any_of(page.backgroundFiles.begin(), page.backgroundFiles.end(),
                                       [](const SBackgroundFile& entry) { return entry.data != nullptr; });
    if (withImages && hasImages) Add(background, ImagesNode(page));
    Add(node, new CNode("check", Attributes{{"counts", Num(page.checkCounts)},
                                            {"radiance", Num(page.checkRadiance)},
                                            {"temperature", Num(page.checkTemperature)},
                                            {"lookup", Num(page.checkLookup)}}));
    CNode* points = Add(node, new CNode("calPoints"));
    for (const auto& point : page.m_points) Add(points, PointNode(*point));
    // Radiance is the first column and temperature the second, and ReadPage hands the lists to
    // ParseXY in the same order. Swapping them on one side alone would exchange the axes.
    Add(node, new CNode("lookup",
                        Attributes{{"start", Num(page.m_lookupStart)},
                                   {"end", Num(page.m_lookupEnd)},
                                   {"delta", Num(page.m_lookupIncrement)},
                                   {"emissivity", Num(page.m_lookupEmissivity)}},
                        FmtXY(page.m_lookupRadiance, page.m_lookupTemperature)));
    if (!page.tags.empty()) Add(node, TagsNode(page.tags));
    return node;
  }

  static CNode* FileNode(const CKeloFile& f, bool withImages) {
    // The number is fixed and does not come from the loaded file's revision, because what is
    // written has the present layout. It lies above the limits 2, 5 and 6 in NormaliseAfterLoad,
    // so the upgrade steps for older files are not run on it.
    auto* kelo = new CNode("kelo", Attributes{{"revision", "8"}});
    Add(kelo, new CNode("bandpass", Attributes{{"low", Num(f.bandpassLow)}, {"high", Num(f.bandpassHigh)}}));
    Add(kelo, new CNode("bandpassOverride", Attributes{{"low", Num(f.bandpassOverrideLow)},
                                                       {"high", Num(f.bandpassOverrideHigh)},
                                                       {"valid", Flag(f.bandpassOverride)}}));
    Add(kelo, new CNode("range", Attributes{{"value", Num(f.slantRange)}, {"valid", Flag(f.slantRangeValid)}}));
    Add(kelo,
        new CNode("fov", Attributes{{"horz", Num(f.fovHorz)}, {"vert", Num(f.fovVert)}, {"valid", Flag(f.fovValid)}}));
    // The curve is written for both types, so a tophat keeps its points beside the start, end and
    // delta. A type other than 1 is written as "tophat".
    Add(kelo, new CNode("spectralResponse",
                        Attributes{{"file", f.spectralResponseFile},
                                   {"type", f.m_spectralResponseType == 1 ? "file" : "tophat"},
                                   {"start", Num(f.m_tophatStart)},
                                   {"end", Num(f.m_tophatEnd)},
                                   {"delta", Num(f.m_tophatIncrement)}},
                        FmtXY(f.spectralResponse.wavelengths, f.spectralResponse.values)));
    // Only the wavelengths of the total transmission are stored, so the path thermal values must
    // belong to the same axis. FmtRows stops at the shortest column: if any of the three lists is
    // empty, the element has no rows.
    Add(kelo, new CNode("modtran",
                        Attributes{{"file", f.m_modtranFile},
                                   {"totTransEnabled", Flag(f.m_totTransEnabled)},
                                   {"pathThrmlEnabled", Flag(f.m_pathThrmlEnabled)}},
                        FmtRows({&f.totalTrans.wavelengths, &f.totalTrans.values, &f.pathThermal.values})));
    // Empty lists get no element here, and the same holds for the pages and tags below. The
    // readers take a missing list as one without entries.
    if (!f.m_additionalResponses.empty()) {
      // The element's name is spelt as files have always had it.
      CNode* list = Add(kelo, new CNode("additonalResponses"));
      for (const auto& entry : f.m_additionalResponses) {
        Add(list, new CNode("additionalResponse", Attributes{{"file", entry->file}, {"enabled", Flag(entry->enabled)}},
                            FmtXY(entry->response.wavelengths, entry->response.values)));
      }
    }
    if (!f.m_pages.empty()) {
      CNode* pages = Add(kelo, new CNode("calPages"));
      for (const auto& page : f.m_pages) Add(pages, PageNode(*page, withImages));
    }
    if (!f.m_tags.empty()) Add(kelo, TagsNode(f.m_tags));
    return kelo;
  }

  // ---- reading ----

  static void ReadFileSettings(CKeloFile& f, CNode* kelo) {
    // Each lookup starts again at the first child, so the order of the elements in the document
    // does not matter, and a missing one leaves the defaults that Load set beforehand.
    if (CNode* n = FirstElement(kelo, "bandpass")) {
      f.bandpassLow = NumAttr(n, "low");
      f.bandpassHigh = NumAttr(n, "high");
    }
    if (CNode* n = FirstElement(kelo, "bandpassOverride")) {
      f.bandpassOverrideLow = NumAttr(n, "low");
      f.bandpassOverrideHigh = NumAttr(n, "high");
      f.bandpassOverride = FlagAttr(n, "valid");
    }
    if (CNode* n = FirstElement(kelo, "range")) {
      f.slantRange = NumAttr(n, "value");
      f.slantRangeValid = FlagAttr(n, "valid");
    }
    if (CNode* n = FirstElement(kelo, "fov")) {
      f.fovHorz = NumAttr(n, "horz");
      f.fovVert = NumAttr(n, "vert");
      f.fovValid = FlagAttr(n, "valid");
    }
  }

  static void ReadCurves(CKeloFile& f, CNode* kelo) {
    if (CNode* n = FirstElement(kelo, "spectralResponse")) {
      f.spectralResponseFile = n->GetAttribute("file");
      f.m_tophatStart = NumAttr(n, "start");
      f.m_tophatEnd = NumAttr(n, "end");
      f.m_tophatIncrement = NumAttr(n, "delta");
      // Type and tophat switch are derived from the same test so that they cannot disagree. A text
      // other than "file" means tophat, which matches the correction made in NormaliseAfterLoad.
      const bool fromFile = n->GetAttribute("type") == "file";
      f.m_spectralResponseType = fromFile ? 1 : 0;
      f.useTophat = !fromFile;
      ParseXY(n->value, f.spectralResponse.wavelengths, f.spectralResponse.values);
      // The curve has come from the element's own text, so it counts as loaded without the named
      // file being opened here.
      f.m_spectralResponseStatus = StatusLoaded;
    }
    if (CNode* n = FirstElement(kelo, "modtran")) {
      f.m_modtranFile = n->GetAttribute("file");
      f.m_totTransEnabled = FlagAttr(n, "totTransEnabled");
      f.m_pathThrmlEnabled = FlagAttr(n, "pathThrmlEnabled");
      ParseModtran(n->value, f.totalTrans.wavelengths, f.totalTrans.values, f.pathThermal.values);
      // The table has a single wavelength column, so the path thermal curve gets a copy of it;
      // without this its values would have no matching axis.
      f.pathThermal.wavelengths = f.totalTrans.wavelengths;
      f.m_modtranStatus = StatusLoaded;
    }
    CNode* list = FirstElement(kelo, "additonalResponses");
    // Leaving here is possible only because the additional responses are read last; a curve read
    // further down would be skipped whenever this list is missing.
    if (list == nullptr) return;
    for (CNode* n = FirstElement(list, "additionalResponse"); n != nullptr; n = NextElement(n, "additionalResponse")) {
      auto entry = std::make_shared<SResponseFile>();
      entry->file = n->GetAttribute("file");
      entry->enabled = FlagAttr(n, "enabled");
      ParseXY(n->value, entry->response.wavelengths, entry->response.values);
      // The status is not stored in the file. It is set because the curve was just read from the
      // element, as for the two curves above.
      entry->status = StatusLoaded;
      f.m_additionalResponses.push_back(std::move(entry));
    }
  }

  static void ReadPoint(const std::shared_ptr<SCalPage>& page, CNode* n) {
    // The point refers back to its page through a weak pointer. The page holds its points by
    // shared pointer, so a strong reference would form a cycle and neither would be freed.
    auto point = std::make_shared<SCalPoint>(std::weak_ptr<SCalPage>(page));
    point->m_enabled = FlagAttr(n, "enabled");
    point->m_temperature = NumAttr(n, "temperature");
    point->m_emissivity = NumAttr(n, "emissivity");
    point->m_area = NumAttr(n, "area");
    point->m_distance = NumAttr(n, "distance");
    point->m_radiance = NumAttr(n, "radiance");
    point->m_measurement = NumAttr(n, "measurement");
    point->m_reflectedRadianceType =
        static_cast<EReflectedRadianceType>(EnumValue(kReflectedTypes, n->GetAttribute("reflectedRadianceType")));
    point->m_reflectedEmissivity = NumAttr(n, "reflectedEmissivity");
    point->m_reflectedTemperature = NumAttr(n, "reflectedTemperature");
    point->m_reflectedRadiance = NumAttr(n, "reflectedRadiance");
    // Points are kept in document order for now; NormaliseAfterLoad sorts them once all pages have
    // been read.
    page->m_points.push_back(std::move(point));
  }

  static void ReadFits(SCalPage& page, CNode* node) {
    if (CNode* n = FirstElement(node, "coeffs")) {
      // Read as unsigned because WriteFits writes it so, whereas the override orders are signed on
      // both sides. Whether the order fits the number of coefficients is not checked here; that is
      // left to ClampFitData after the load.
      page.m_polyOrder = static_cast<int>(UIntAttr(n, "order"));
      page.m_coeffR2 = NumAttr(n, "r2");
      ParseValues(n->value, page.m_coeffs);
    }
    if (CNode* n = FirstElement(node, "coeffsOverride")) {
      page.overrideOrder = IntAttr(n, "order");
      page.overrideCoeffsValid = FlagAttr(n, "valid");
      ParseValues(n->value, page.overrideCoeffs);
    }
    if (CNode* n = FirstElement(node, "tempCoeffs")) {
      page.m_tempPolyOrder = static_cast<int>(UIntAttr(n, "order"));
      page.m_tempCoeffR2 = NumAttr(n, "r2");
      ParseValues(n->value, page.m_tempCoeffs);
    }
    if (CNode* n = FirstElement(node, "tempCoeffsOverride")) {
      page.overrideTempOrder = IntAttr(n, "order");
      page.overrideTempCoeffsValid = FlagAttr(n, "valid");
      ParseValues(n->value, page.overrideTempCoeffs);
    }
  }

  static void ReadBackground(SCalPage& page, CNode* node) {
    CNode* background = FirstElement(node, "background");
    if (background == nullptr) return;
    page.backgroundType = static_cast<EBackgroundType>(EnumValue(kBackgroundTypes, background->GetAttribute("type")));
    page.backgroundValue = NumAttr(background, "value");
    CNode* list = FirstElement(background, "backgroundFiles");
    if (list == nullptr) return;
    for (CNode* n = FirstElement(list, "backgroundFile"); n != nullptr; n = NextElement(n, "backgroundFile")) {
      // A new entry for each element, so nothing from a rejected image carries over into the next
      // one.
      SBackgroundFile entry;
      if (ReadImage(n, entry)) page.backgroundFiles.push_back(std::move(entry));
    }
  }

  static void ReadPage(CKeloFile& f, CNode* node) {
    // Held as a shared pointer and not as a reference, because ReadPoint makes each point's weak
    // reference from it.
    const std::shared_ptr<SCalPage> page = f.AddPage();
    page->radiance = FlagAttr(node, "radiance");
    page->areaUnits = EnumValue(kAreaUnits, node->GetAttribute("areaUnits"));
    page->distanceUnits = EnumValue(kDistanceUnits, node->GetAttribute("distanceUnits"));
    if (CNode* n = FirstElement(node, "range")) {
      page->m_autoRange = FlagAttr(n, "auto");
      page->m_minCounts = NumAttr(n, "minCounts");
      page->m_maxCounts = NumAttr(n, "maxCounts");
      page->m_minRadiance = NumAttr(n, "minRadiance");
      page->m_maxRadiance = NumAttr(n, "maxRadiance");
      page->m_minTemperature = NumAttr(n, "minTemperature");
      page->m_maxTemperature = NumAttr(n, "maxTemperature");
    }
    ReadFits(*page, node);
    if (CNode* n = FirstElement(node, "tpfact")) {
      page->tpFact = NumAttr(n, "value");
      page->tpFactValid = FlagAttr(n, "valid");
    }
    // An image that is turned down in here does not fail the page, so a calibration can load with
    // fewer images than its file lists.
    ReadBackground(*page, node);
    if (CNode* n = FirstElement(node, "check")) {
      page->checkCounts = NumAttr(n, "counts");
      page->checkRadiance = NumAttr(n, "radiance");
      page->checkTemperature = NumAttr(n, "temperature");
      page->checkLookup = NumAttr(n, "lookup");
    }
    if (CNode* list = FirstElement(node, "calPoints")) {
      for (CNode* n = FirstElement(list, "calPoint"); n != nullptr; n = NextElement(n, "calPoint")) ReadPoint(page, n);
    }
    if (CNode* n = FirstElement(node, "lookup")) {
      page->m_lookupStart = NumAttr(n, "start");
      page->m_lookupEnd = NumAttr(n, "end");
      page->m_lookupIncrement = NumAttr(n, "delta");
      page->m_lookupEmissivity = NumAttr(n, "emissivity");
      ParseXY(n->value, page->m_lookupRadiance, page->m_lookupTemperature);
    }
    ReadTags(node, page->tags);
  }
};

bool CKeloFile::SaveXml(IFile* file, unsigned flags) {
  CXMLFile doc;
  // The flag is negative and the parameter positive: images are written unless FlagNoBackgrounds
  // is set. The whole tree, images in Base64 included, is built in memory before the first byte
  // goes to the file.
  doc.Insert(SXmlForm::FileNode(*this, (flags & FlagNoBackgrounds) == 0), true);
  return doc.Save(file);
}

bool CKeloFile::LoadXml(IFile* file, unsigned /*flags: images are read whatever they say*/) {
  CXMLFile doc;
  if (!doc.Load(file)) return false;
  // The first node at the top level need not be the element wanted, as a declaration or comment
  // may precede it, so the siblings are walked until "kelo" turns up.
  CNode* kelo = doc.root;
  while (kelo != nullptr && (kelo->type != CXMLFile::NODE_ELEMENT || kelo->name != "kelo")) kelo = kelo->Next();
  if (kelo == nullptr) {
    logger().WriteLine("CKeloFile::Load: The document holds no \"kelo\" element.");
    return false;
  }
  // NormaliseAfterLoad chooses its upgrade steps by this number, so it has to be set before a
  // successful return. With 2, for example, the curves are rebuilt or read again and the fits made
  // anew; with 6, only the ranges are updated in addition to the common steps.
  revision = IntAttr(kelo, "revision");
  SXmlForm::ReadFileSettings(*this, kelo);
  SXmlForm::ReadCurves(*this, kelo);
  // A document without pages is still a valid one: the settings and curves are kept and the load
  // succeeds.
  if (CNode* pages = FirstElement(kelo, "calPages")) {
    for (CNode* n = FirstElement(pages, "calPage"); n != nullptr; n = NextElement(n, "calPage"))
      SXmlForm::ReadPage(*this, n);
  }
  ReadTags(kelo, m_tags);
  return true;
}

}  // namespace zvk
