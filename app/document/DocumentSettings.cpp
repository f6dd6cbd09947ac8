/*
 * Converts document settings to and from an XML text under one root element, and reduces such a
 * text to a form in which two can be compared. Writing builds the tree element by element, with
 * callbacks adding the parts that other stages own, then saves it as a string. Reading parses into
 * a document supplied by the caller, fills a working copy of the settings from the elements found,
 * and commits that copy only once the root is known to exist. The parsed document stays with the
 * caller, so stage-owned elements can be looked up in it afterwards. Comparing strips values that
 * follow the shown frame, so those alone do not make two texts differ.
 */
#include "DocumentSettings.h"

#include "DocumentTypes.h"

#include "zvk/Log.h"
#include "zvk/StringUtils.h"
#include "zvk/reduce/TemperatureScales.h"

#include <QByteArray>

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>

using zvk::CXMLFile;
using CNode = zvk::CXMLFile::CNode;

namespace {

// Shared by the writer and the root search; a text whose top level lacks an element of exactly
// this name is not accepted as settings.
constexpr const char* kRootName = "workspaceFileSettings";


// ---- Writing ------------------------------------------------------------------------------

void AddValues(CNode* parent, const std::vector<SLevelAndSpanValue>& values)
{
    // Both the plain level-and-span list and the fusion list are written in this form, and
    // ReadValues takes either back. The order of the vector is the order of the elements.
    for (const SLevelAndSpanValue& v : values) {
        parent->InsertChild(new CNode("levelAndSpanValue",
                                std::vector<zvk::SNameValuePair>{
                                    {"unit", zvk::reduce::IsothermUnitToString(static_cast<uint32_t>(v.unit))},
                                    {"min", zvk::CFlt64::ToString(v.minimum)},
                                    {"max", zvk::CFlt64::ToString(v.maximum)},
                                }),
            false);
    }
}

// Joins the bounds with exactly one space and none at the ends. The reader counts the pieces
// between separators, so any extra space here would make it reject the whole table.
std::string ScaleTableText(const std::vector<double>& table)
{
    std::string text;
    for (size_t i = 0; i < table.size(); ++i) {
        // The separator goes before every bound but the first, so three bounds 0, 0.5 and 1 give
        // two spaces and split back into three pieces.
        if (i != 0)
            text += ' ';
        text += zvk::CFlt64::ToString(table[i]);
    }
    return text;
}

// The stages insert their element after the cursor; standing on the root's last child (or
// waiting for its first) makes each land at the end.
void RunPart(CXMLFile& doc, CNode* parent, const std::function<bool(CXMLFile&)>& part, const char* name)
{
    // An empty callback means the caller has no such stage; its element is simply absent and
    // nothing is logged.
    if (!part)
        return;
    // With children present the cursor stands on the last one. With none there is no sibling to
    // stand on, so it goes to the parent and then down to the place of the first child.
    if (parent->lastChild) {
        doc.SetCurr(parent->lastChild);
    } else {
        doc.SetCurr(parent);
        doc.Child(true);
    }
    // A failing stage does not stop the save: the failure is logged and the remaining elements are
    // still written.
    if (!part(doc))
        zvk::logger().WriteLine(std::string("Stored settings: the element \"") + name + "\" could not be written");
}

// The numbers are written even when the override is off. The reader then takes only the flag and
// leaves its own parameters alone.
CNode* ObjectParametersNode(const SDocumentSettings& s)
{
    const auto& p = s.objectParameters;
    return new CNode("objectParameters", std::vector<zvk::SNameValuePair>{
                                             {"override", zvk::CBool::ToString(s.overrideObjectParameters)},
                                             {"emissivity", zvk::CFlt32::ToString(p.emissivity)},
                                             {"distance", zvk::CFlt32::ToString(p.distance)},
                                             {"reflectedTemp", zvk::CFlt32::ToString(p.reflectedTemp)},
                                             {"atmosphereTemp", zvk::CFlt32::ToString(p.atmosphereTemp)},
                                             {"extOpticsTemp", zvk::CFlt32::ToString(p.extOpticsTemp)},
                                             {"extOpticsTransmission", zvk::CFlt32::ToString(p.extOpticsTransmission)},
                                             {"estAtmosphericTransmission",
                                                 zvk::CFlt32::ToString(p.estAtmosphericTransmission)},
                                             {"relativeHumidity", zvk::CFlt32::ToString(p.relativeHumidity)},
                                         });
}

// The returned node is allocated here and belongs to no tree until the caller inserts it, as with
// the other node builders.
CNode* ScaleOptionsNode(const SDocumentSettings& s)
{
    auto* node = new CNode("scaleOptions", std::vector<zvk::SNameValuePair>{
                                               {"mode", zvk::ir::ScaleModeToString(s.scaleMode)},
                                               {"plateauP", zvk::CUInt32::ToString(s.plateau)},
                                               {"ldxSharpness", zvk::CUInt8::ToString(s.ldxSharpness)},
                                               {"linearIgnore", zvk::CInt32::ToString(s.linearIgnore)},
                                               {"useLog", zvk::CBool::ToString(s.useLog)},
                                               {"lockScale", zvk::CBool::ToString(s.lockScale)},
                                           });
    // The table matters only while the scale is locked or the mode is custom, and ReadScaleOptions
    // applies the same test. A table of another size is left out rather than written in a form the
    // reader would refuse.
    const bool wanted = s.lockScale || s.scaleMode == zvk::ir::EScaleMode::Custom;
    if (wanted && s.customScale.size() == SDocumentSettings::kScaleTableSize)
        node->InsertChild(new CNode("customScale", ScaleTableText(s.customScale)), false);
    return node;
}

CNode* FusionNode(const SDocumentSettings& s)
{
    auto* node = new CNode("kfxFusionOptions", std::vector<zvk::SNameValuePair>{
                                                   {"mode", zvk::ir::KfxFusionModeToString(s.fusionMode)},
                                                   {"blend", zvk::CFlt64::ToString(s.fusionBlend)},
                                                   {"hcfAlpha", zvk::CFlt64::ToString(s.fusionHcfAlpha)},
                                               });
    // This element is written even when the list is empty, because the scaled pair of the fusion
    // range sits on it. Reading such a text back therefore still sets hasFusionValues.
    auto* values = new CNode("levelAndSpanValues", std::vector<zvk::SNameValuePair>{
                                                       {"scaledMin", zvk::CFlt64::ToString(s.fusionScaledMin)},
                                                       {"scaledMax", zvk::CFlt64::ToString(s.fusionScaledMax)},
                                                   });
    AddValues(values, s.fusionValues);
    node->InsertChild(values, false);
    // The rectangle is optional, and a missing element stands for no rectangle; the reader starts
    // from an empty one, so the two states survive a round trip.
    if (s.pip) {
        node->InsertChild(new CNode("pip", std::vector<zvk::SNameValuePair>{
                                               {"top", zvk::CInt32::ToString(s.pip->top)},
                                               {"left", zvk::CInt32::ToString(s.pip->left)},
                                               {"bottom", zvk::CInt32::ToString(s.pip->bottom)},
                                               {"right", zvk::CInt32::ToString(s.pip->right)},
                                           }),
            false);
    }
    return node;
}

// ---- Reading ------------------------------------------------------------------------------

const std::string* Attribute(const CNode* node, const char* name)
{
    // The null result separates an absent attribute from an empty one, which lets the readers keep
    // the current value when nothing was stored. The pointer refers into the node and holds only
    // while that attribute exists.
    const CXMLFile::ATTRIB* attribute = node->attributes.Find(name);
    return attribute ? &attribute->value : nullptr;
}

// A number that is the whole text (spaces around it allowed) and, for floating point,
// finite: the stored settings are someone else's bytes, and a value the lenient parsers
// would turn into 0 must be told apart from a stored 0.
template <typename T>
std::optional<T> StrictNumber(const std::string* text)
{
    // An absent attribute and unusable text give the same empty result, so callers need a single
    // test for both.
    if (!text)
        return std::nullopt;
    std::string_view view(*text);
    while (!view.empty() && (view.front() == ' ' || view.front() == '\t'))
        view.remove_prefix(1);
    while (!view.empty() && (view.back() == ' ' || view.back() == '\t'))
        view.remove_suffix(1);
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stripped first.
    // For example " +12 " becomes "12" and yields 12.
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The end pointer must reach the end of the text, otherwise "12px" would pass as 12. Numbers
    // out of range for T are refused through the error code instead of being clamped.
    if (view.empty() || error != std::errc() || end != view.data() + view.size())
        return std::nullopt;
    // std::from_chars reads "inf" and "nan" as valid floating-point text, so they need a check of
    // their own.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value))
            return std::nullopt;
    }
    return value;
}

void ReadBool(const CNode* node, const char* name, bool& value)
{
    // A missing attribute keeps the value the caller passed in, which lets a text that lacks a
    // setting leave it unchanged.
    if (const std::string* text = Attribute(node, name))
        value = zvk::CBool::Parse(text->c_str());
}

// Damaged numbers leave the value as it was; a non-finite value would spread into every
// range computed from it.
void ReadFinite(const CNode* node, const char* name, double& value)
{
    if (const std::string* text = Attribute(node, name)) {
        const double parsed = zvk::CFlt64::Parse(text->c_str());
        // Only the parsed result is tested: whatever finite number Parse returns is stored. Where
        // text that is no number must be told from zero, StrictNumber is used instead.
        if (std::isfinite(parsed))
            value = parsed;
    }
}

template <typename Wrapper, typename T>
void ReadInteger(const CNode* node, const char* name, T& value)
{
    // Wrapper selects the parser and is named by the caller, while T is deduced from the target.
    // No range is checked here; callers that need limits apply them afterwards, as ReadPlayBounds
    // does.
    if (const std::string* text = Attribute(node, name))
        value = Wrapper::Parse(text->c_str());
}

// Later entries of a unit replace earlier ones, as applying them in order would.
void ReadValues(CNode* parent, std::vector<SLevelAndSpanValue>& values)
{
    // The stored list replaces the current one completely, so an element without usable entries
    // leaves the vector empty.
    values.clear();
    for (CNode* v = parent->FindChild("levelAndSpanValue"); v; v = v->FindNext("levelAndSpanValue")) {
        const double minimum = zvk::CFlt64::Parse(v->GetAttribute("min").c_str());
        const double maximum = zvk::CFlt64::Parse(v->GetAttribute("max").c_str());
        // An entry is dropped as a whole if either bound is not finite, since half a range could
        // not be used. An earlier valid entry of the same unit then stays in force.
        if (!std::isfinite(minimum) || !std::isfinite(maximum))
            continue;
        const auto unit = zvk::reduce::ParseIsothermUnit(v->GetAttribute("unit").c_str());
        // Values at or beyond the count name no known unit, and keeping them would put an invalid
        // unit into the settings.
        if (static_cast<uint32_t>(unit) >= zvk::reduce::kIsothermUnitCount)
            continue;
        SLevelAndSpanValue entry{unit, minimum, maximum};
        bool replaced = false;
        // The replacement keeps the position of the first entry. Units A 0 to 10, B 1 to 2, then A
        // 5 to 20 give A 5 to 20 followed by B 1 to 2, with one entry for each unit.
        for (SLevelAndSpanValue& known : values) {
            if (known.unit == unit) {
                known = entry;
                replaced = true;
            }
        }
        if (!replaced)
            values.push_back(entry);
    }
}

void ReadPlayBounds(CNode* node, uint32_t numFrames, SDocumentSettings& s)
{
    // Without frames no bound can be valid, and numFrames - 1 would wrap around to the largest
    // unsigned value. The flag stays unset, so the stored bounds count as not read.
    if (numFrames == 0)
        return;
    ReadInteger<zvk::CUInt32>(node, "start", s.boundStart);
    ReadInteger<zvk::CUInt32>(node, "end", s.boundEnd);
    // The end is limited first because the start is then limited against it. With 100 frames, a
    // stored 150 to 200 becomes 99 to 99; with the steps swapped the start would stay at 150.
    if (s.boundEnd >= numFrames)
        s.boundEnd = numFrames - 1;
    if (s.boundStart > s.boundEnd)
        s.boundStart = s.boundEnd;
    s.hasPlayBounds = true;
}

void ReadImageView(CNode* node, SDocumentSettings& s)
{
    if (const std::string* text = Attribute(node, "zoom")) {
        const double zoom = zvk::CFlt64::Parse(text->c_str());
        // Unlike ReadFinite, a value that is not finite resets the zoom to 0 instead of keeping
        // the current one.
        s.zoom = std::isfinite(zoom) ? zoom : 0.0;
    }
    double panX = s.panX, panY = s.panY;
    if (const std::string* text = Attribute(node, "panX"))
        panX = zvk::CFlt64::Parse(text->c_str());
    if (const std::string* text = Attribute(node, "panY"))
        panY = zvk::CFlt64::Parse(text->c_str());
    // The two offsets are judged as a pair: if one is not finite both go to 0, so the view is
    // never shifted by a half-valid position. An absent offset takes the current value into this
    // test.
    const bool finite = std::isfinite(panX) && std::isfinite(panY);
    s.panX = finite ? panX : 0.0;
    s.panY = finite ? panY : 0.0;
    ReadBool(node, "hFlip", s.hFlip);
    ReadBool(node, "vFlip", s.vFlip);
    ReadInteger<zvk::CInt32>(node, "angle", s.angle);
    s.hasImageView = true;
}

void ReadSource(CNode* node, SDocumentSettings& s)
{
    if (const std::string* text = Attribute(node, "unit"))
        s.unit = zvk::reduce::ParseUnit(text->c_str());
    // A scale of no known name would leave every temperature without a conversion; the
    // one in use stays.
    if (const std::string* text = Attribute(node, "temperatureType")) {
        const zvk::ETempType type = zvk::ParseTempType(text->c_str());
        // TempTypeNone serves as the upper limit, so only the types ordered before it are taken
        // over.
        if (type < zvk::TempTypeNone)
            s.temperatureType = type;
    }
    ReadBool(node, "applyNUC", s.applyNUC);
    ReadBool(node, "applyBP", s.applyBP);
    ReadBool(node, "showSaturationColors", s.showSaturationColors);
    s.hasSource = true;
}

void ReadFusion(CNode* node, SDocumentSettings& s)
{
    if (const std::string* text = Attribute(node, "mode"))
        s.fusionMode = zvk::ir::ParseKfxFusionMode(text->c_str());
    ReadFinite(node, "blend", s.fusionBlend);
    ReadFinite(node, "hcfAlpha", s.fusionHcfAlpha);
    // The strict parser matters here because a damaged edge read as 0 would still form a plausible
    // rectangle. All four edges must be valid, otherwise no rectangle is set.
    if (CNode* pip = node->FindChild("pip")) {
        const auto left = StrictNumber<int32_t>(Attribute(pip, "left"));
        const auto top = StrictNumber<int32_t>(Attribute(pip, "top"));
        const auto right = StrictNumber<int32_t>(Attribute(pip, "right"));
        const auto bottom = StrictNumber<int32_t>(Attribute(pip, "bottom"));
        // The constructor takes left, top, right, bottom, while the writer lists top first; the
        // attribute names, not their order, tie the edges together.
        if (left && top && right && bottom)
            s.pip = zvk::SRect(*left, *top, *right, *bottom);
    }
    // If the element is missing, the fusion list and its scaled pair keep their current values,
    // and hasFusionValues tells the caller that none were stored.
    if (CNode* values = node->FindChild("levelAndSpanValues")) {
        ReadFinite(values, "scaledMin", s.fusionScaledMin);
        ReadFinite(values, "scaledMax", s.fusionScaledMax);
        ReadValues(values, s.fusionValues);
        s.hasFusionValues = true;
    }
    s.hasFusion = true;
}

void ReadLevelAndSpan(CNode* node, SDocumentSettings& s)
{
    if (const std::string* text = Attribute(node, "mode"))
        s.levelAndSpanMode = zvk::ir::ParseLevelAndSpan(text->c_str());
    ReadFinite(node, "scaledMin", s.scaledMin);
    ReadFinite(node, "scaledMax", s.scaledMax);
    // A missing list empties the current one, unlike in the fusion settings, so ranges of the
    // previous state cannot outlive a newly read mode.
    if (CNode* values = node->FindChild("levelAndSpanValues"))
        ReadValues(values, s.levelAndSpanValues);
    else
        s.levelAndSpanValues.clear();
    s.hasLevelAndSpan = true;
}

void ReadScaleOptions(CNode* node, SDocumentSettings& s)
{
    if (const std::string* text = Attribute(node, "mode"))
        s.scaleMode = zvk::ir::ParseScaleMode(text->c_str());
    ReadInteger<zvk::CUInt32>(node, "plateauP", s.plateau);
    ReadInteger<zvk::CUInt8>(node, "ldxSharpness", s.ldxSharpness);
    ReadInteger<zvk::CInt32>(node, "linearIgnore", s.linearIgnore);
    ReadBool(node, "useLog", s.useLog);
    ReadBool(node, "lockScale", s.lockScale);
    s.hasScaleOptions = true;
    // This test uses the mode and lock just read, so both must be read before it. Without a usable
    // table customScale stays as the caller left it, which is empty when called from
    // ReadDocumentSettings.
    const bool wanted = s.lockScale || s.scaleMode == zvk::ir::EScaleMode::Custom;
    CNode* table = wanted ? node->FindChild("customScale") : nullptr;
    if (!table)
        return;
    // Every separator splits, so a doubled or trailing one adds an empty piece and the
    // table no longer has its 257 bounds.
    const std::vector<std::string_view> pieces = zvk::SplitView(table->value, " \t\r\n");
    if (pieces.size() != SDocumentSettings::kScaleTableSize)
        return;
    s.customScale.resize(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const double bound = zvk::CFlt64::Parse(std::string(pieces[i]).c_str());
        // A bound that is not finite becomes 0 instead of being skipped, which keeps every other
        // bound at its own index.
        s.customScale[i] = std::isfinite(bound) ? bound : 0.0;
    }
}

void ReadObjectParameters(CNode* node, SDocumentSettings& s)
{
    // Set before the early return: the flag says that the element was present, not that any
    // parameter was overridden.
    s.hasObjectParameters = true;
    s.overrideObjectParameters = zvk::CBool::Parse(node->GetAttribute("override").c_str());
    if (!s.overrideObjectParameters)
        return;
    // A value left out, or one that is no number, keeps the recording's own.
    auto& p = s.objectParameters;
    // Pairs each attribute name with the field it fills. A new parameter needs an entry here and
    // one in ObjectParametersNode under the same name.
    const std::pair<const char*, float*> fields[] = {
        {"emissivity", &p.emissivity},
        {"distance", &p.distance},
        {"reflectedTemp", &p.reflectedTemp},
        {"atmosphereTemp", &p.atmosphereTemp},
        {"extOpticsTemp", &p.extOpticsTemp},
        {"extOpticsTransmission", &p.extOpticsTransmission},
        {"estAtmosphericTransmission", &p.estAtmosphericTransmission},
        {"relativeHumidity", &p.relativeHumidity},
    };
    for (const auto& [name, field] : fields) {
        if (const auto value = StrictNumber<float>(Attribute(node, name)))
            *field = *value;
    }
}

// ---- Comparing ----------------------------------------------------------------------------

// A range with values of its own relates them to the shown frame with its fractions, which
// the next frame rewrites; only a range without values keeps its fractions as its setting.
void DropDerivedFractions(CNode* holder, CNode* values, const char* valueName, const char* minName = "scaledMin",
    const char* maxName = "scaledMax")
{
    // Without at least one value element the fractions are the only record of the range and have
    // to stay. Holder and values may be the same node, as for fusion, where the fractions sit on
    // the list element itself.
    if (!values || !values->FindChild(valueName))
        return;
    holder->attributes.Remove(minName);
    holder->attributes.Remove(maxName);
}

void RemoveNode(CXMLFile& doc, CNode* node)
{
    // Removal works on the cursor, so the cursor is moved first. Callers must not rely on its
    // earlier position or use the removed node afterwards.
    doc.SetCurr(node);
    doc.Remove();
}

// An isotherm's band follows the frame where no bound of the user's holds it: a bound not in
// use is the image's extreme, a band by colour the palette levels' values, and the fractions
// place the values on the frame's scale.
void DropFollowingIsothermValues(CXMLFile& doc, CNode* rois)
{
    CNode* list = rois ? rois->FindChild("rois") : nullptr;
    // The search steps tolerate null at each level, so a missing list or missing isotherm settings
    // simply leave nothing to do.
    for (CNode* roi = list ? list->FindChild("roi") : nullptr; roi; roi = roi->FindNext("roi")) {
        CNode* iso = roi->FindChild("isothermSettings");
        CNode* values = iso ? iso->FindChild("isothermValues") : nullptr;
        if (!values)
            continue;
        // This has to run before the list can be removed below, because it looks for a value
        // inside the list to decide whether the fractions are derived.
        DropDerivedFractions(iso, values, "isothermValue", "minValueScaled", "maxValueScaled");
        if (zvk::reduce::ParseIsothermTrackMode(iso->GetAttribute("trackMode").c_str())
            != zvk::reduce::EIsothermTrackMode::ByValue) {
            // Only the list below this roi is removed; the roi itself remains, so the loop can go
            // on to its next sibling.
            RemoveNode(doc, values);
            continue;
        }
        const bool useMin = zvk::CBool::Parse(iso->GetAttribute("useMin").c_str());
        const bool useMax = zvk::CBool::Parse(iso->GetAttribute("useMax").c_str());
        for (CNode* value = values->FindChild("isothermValue"); value; value = value->FindNext("isothermValue")) {
            // A bound in use stays and still counts as a difference. With useMin set and useMax
            // not, a change of min shows in the comparison and a change of max does not.
            if (!useMin)
                value->attributes.Remove("min");
            if (!useMax)
                value->attributes.Remove("max");
        }
    }
}

CNode* SettingsRoot(CXMLFile& document)
{
    CNode* root = document.root;
    // The document can hold other top-level nodes, such as a comment before the root, so the
    // siblings are walked until an element with the right name appears. The result is null if none
    // does.
    while (root && !(root->type == CXMLFile::NODE_ELEMENT && root->name == kRootName))
        root = root->next;
    return root;
}

}  // namespace

std::string ComparableDocumentSettings(const std::string& text)
{
    CXMLFile doc;
    // Text that cannot be reduced is returned unchanged, so it still compares equal to an
    // identical text. The root check below follows the same rule.
    if (text.empty() || !doc.LoadFromString(text))
        return text;
    CNode* root = SettingsRoot(doc);
    if (!root)
        return text;
    if (CNode* segmentation = root->FindChild("segmentation"))
        DropDerivedFractions(segmentation, segmentation->FindChild("segmentationValues"), "segmentationValue");
    if (CNode* levelAndSpan = root->FindChild("levelAndSpan")) {
        CNode* values = levelAndSpan->FindChild("levelAndSpanValues");
        // Outside manual mode neither the fractions nor the values count as the user's setting, so
        // both go. In manual mode the values stay, and the fractions go only if values exist.
        if (zvk::ir::ParseLevelAndSpan(levelAndSpan->GetAttribute("mode").c_str()) != zvk::ir::ELevelAndSpan::Manual) {
            levelAndSpan->attributes.Remove("scaledMin");
            levelAndSpan->attributes.Remove("scaledMax");
            if (values)
                RemoveNode(doc, values);
        } else {
            DropDerivedFractions(levelAndSpan, values, "levelAndSpanValue");
        }
    }
    if (CNode* fusion = root->FindChild("kfxFusionOptions")) {
        if (CNode* values = fusion->FindChild("levelAndSpanValues"))
            DropDerivedFractions(values, values, "levelAndSpanValue");
    }
    CNode* objectParameters = root->FindChild("objectParameters");
    // With the override off the reader ignores the stored parameters, so such an element means the
    // same as none and is removed.
    if (objectParameters && !zvk::CBool::Parse(objectParameters->GetAttribute("override").c_str()))
        RemoveNode(doc, objectParameters);
    if (CNode* rois = root->FindChild("roiList")) {
        // The index of the active roi is left out of the comparison, so selecting another one
        // alone is no difference.
        rois->attributes.Remove("activeRoiIndex");
        DropFollowingIsothermValues(doc, rois);
    }
    // Even a tree from which nothing was removed is returned as saved again, not as the original
    // text. Both sides of a comparison therefore have to pass through this function.
    return doc.SaveToString();
}

std::string WriteDocumentSettings(const SDocumentSettings& s, const SDocumentSettingsParts& parts)
{
    CXMLFile doc;
    auto* root = new CNode(kRootName);
    doc.Insert(root, true);

    // The sequence of these steps fixes the order of the elements: each stage callback appends
    // after whatever the root holds at that moment, so moving a call moves its element.
    RunPart(doc, root, parts.segmentation, "segmentation");
    if (s.hasPlayBounds) {
        root->InsertChild(new CNode("playBounds", std::vector<zvk::SNameValuePair>{
                                                      {"start", zvk::CUInt32::ToString(s.boundStart)},
                                                      {"end", zvk::CUInt32::ToString(s.boundEnd)},
                                                  }),
            false);
    }
    RunPart(doc, root, parts.filterChain, "filterChain");
    root->InsertChild(new CNode("imageView", std::vector<zvk::SNameValuePair>{
                                                 {"zoom", zvk::CFlt64::ToString(s.zoom)},
                                                 {"panX", zvk::CFlt64::ToString(s.panX)},
                                                 {"panY", zvk::CFlt64::ToString(s.panY)},
                                                 {"hFlip", zvk::CBool::ToString(s.hFlip)},
                                                 {"vFlip", zvk::CBool::ToString(s.vFlip)},
                                                 {"angle", zvk::CInt32::ToString(s.angle)},
                                             }),
        false);
    auto* palette = new CNode("palette", std::vector<zvk::SNameValuePair>{{"name", s.paletteName}});
    // The palette node joins the root before its stage runs, because the callback works through
    // the document's cursor. As the node is still empty, RunPart goes down to the place of its
    // first child.
    root->InsertChild(palette, false);
    RunPart(doc, palette, parts.palette, "qzrPalette");
    RunPart(doc, root, parts.roiList, "roiList");
    root->InsertChild(new CNode("source", std::vector<zvk::SNameValuePair>{
                                              {"unit", zvk::reduce::UnitToString(s.unit)},
                                              {"temperatureType", zvk::TempTypeToString(s.temperatureType)},
                                              {"applyNUC", zvk::CBool::ToString(s.applyNUC)},
                                              {"applyBP", zvk::CBool::ToString(s.applyBP)},
                                              {"showSaturationColors", zvk::CBool::ToString(s.showSaturationColors)},
                                          }),
        false);
    // Fusion, play bounds and object parameters are written only when their flags are set. The
    // view, palette, source, level-and-span and scale elements are always written.
    if (s.hasFusion)
        root->InsertChild(FusionNode(s), false);
    auto* levelAndSpan = new CNode("levelAndSpan", std::vector<zvk::SNameValuePair>{
                                                       {"mode", zvk::ir::LevelAndSpanToString(s.levelAndSpanMode)},
                                                       {"scaledMin", zvk::CFlt64::ToString(s.scaledMin)},
                                                       {"scaledMax", zvk::CFlt64::ToString(s.scaledMax)},
                                                   });
    auto* values = new CNode("levelAndSpanValues");
    AddValues(values, s.levelAndSpanValues);
    levelAndSpan->InsertChild(values, false);
    root->InsertChild(levelAndSpan, false);
    root->InsertChild(ScaleOptionsNode(s), false);
    if (s.hasObjectParameters)
        root->InsertChild(ObjectParametersNode(s), false);
    return doc.SaveToString();
}

bool ReadDocumentSettings(const std::string& text, uint32_t numFrames, CXMLFile& document, SDocumentSettings& settings)
{
    // On failure the caller's settings are untouched, as nothing has been assigned to them yet.
    if (!document.LoadFromString(text))
        return false;
    CNode* root = SettingsRoot(document);
    if (!root) {
        // Well-formed XML without the settings root is discarded, so the caller is not left with
        // an unrelated tree after a false result.
        document.Destroy();
        return false;
    }

    // Starting from the current settings gives every absent attribute a fallback. The flags are
    // then cleared so that afterwards they report only what this text contained.
    SDocumentSettings s = settings;
    s.hasPlayBounds = s.hasImageView = s.hasPalette = s.hasSource = s.hasFusion = false;
    s.hasFusionValues = s.hasLevelAndSpan = s.hasScaleOptions = s.hasObjectParameters = false;
    // The rectangle and the custom table have no presence flags of their own, so they are emptied
    // here; otherwise old ones would pass for stored ones.
    s.pip.reset();
    s.customScale.clear();

    if (CNode* node = root->FindChild("objectParameters"))
        ReadObjectParameters(node, s);
    if (CNode* node = root->FindChild("scaleOptions"))
        ReadScaleOptions(node, s);
    if (CNode* node = root->FindChild("source"))
        ReadSource(node, s);
    if (CNode* node = root->FindChild("levelAndSpan"))
        ReadLevelAndSpan(node, s);
    if (CNode* node = root->FindChild("kfxFusionOptions"))
        ReadFusion(node, s);
    if (CNode* node = root->FindChild("palette")) {
        if (const std::string* name = Attribute(node, "name"))
            s.paletteName = *name;
        s.hasPalette = true;
    }
    if (CNode* node = root->FindChild("imageView"))
        ReadImageView(node, s);
    // The bounds are the only part that needs the frame count. With numFrames at 0 the element is
    // passed over and hasPlayBounds stays false.
    if (CNode* node = root->FindChild("playBounds"))
        ReadPlayBounds(node, numFrames, s);

    settings = std::move(s);
    // The cursor is left on the root, giving callers that go on with the document a defined
    // starting point.
    document.SetCurr(root);
    return true;
}

CNode* FindSettingsElement(CXMLFile& document, const char* name)
{
    CNode* root = SettingsRoot(document);
    if (!root)
        return nullptr;
    // The search covers direct children of the cursor's node, so the cursor is put on the root
    // first, wherever an earlier lookup left it. After a hit it stands on the element returned,
    // which the document still owns.
    document.SetCurr(root);
    if (!document.FindFirstChild(name))
        return nullptr;
    return document.GetCurr();
}
