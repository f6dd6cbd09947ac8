// The stored document settings: their text form (element order, round trip, damaged
// input) and the worker that keeps them with the recording (dirty state, save-out into a
// recording and into a qzr package, applying them at open).

#include "WorkerFixture.h"

#include "document/DocumentSettings.h"
#include "formats/QZRFileSystem.h"
#include "zvk/File.h"
#include "zvk/XMLFile.h"
#include "zvk/reduce/InfoFile.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace zvk::test {
namespace {

using CNode = CXMLFile::CNode;

// Ends in a slash because file names are appended to it directly.
const std::string kSettingsDir = ZVK_TESTDATA_DIR "/app/document/settings/";

// Read in binary, so line ends are compared byte for byte. A file that cannot be opened gives an
// empty string, and the comparison with the golden text then fails.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Names of the children of `node` (of the root when null) in document order.
std::vector<std::string> ChildNames(const std::string& text, const char* element = nullptr)
{
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    // After a failure the null tests below carry on to an empty list.
    CXMLFile doc;
    EXPECT_TRUE(doc.LoadFromString(text));
    EXPECT_TRUE(doc.FindFirst("workspaceFileSettings"));
    CNode* node = doc.GetCurr();
    if (element)
        node = node ? node->FindChild(element) : nullptr;
    // An element that is absent and one without children both give an empty list. A caller that
    // expects an empty list has to check separately that the element is there.
    std::vector<std::string> names;
    for (CNode* child = node ? node->FirstChild() : nullptr; child; child = child->Next())
        names.push_back(child->name);
    return names;
}

// Stand-ins for the stages' own elements, each inserted after the cursor as they do.
std::function<bool(CXMLFile&)> Stub(const char* name)
{
    return [name](CXMLFile& doc) {
        // Once Insert succeeds the document keeps the node. When it refuses, the node still
        // belongs to this lambda and has to be deleted here.
        auto* node = new CNode(name, std::vector<SNameValuePair>{{"stub", "1"}});
        if (doc.Insert(node, true))
            return true;
        delete node;
        return false;
    };
}

SDocumentSettingsParts StubParts()
{
    // The writers are matched to the struct's fields by position, so their order here must follow
    // the declaration.
    return {Stub("segmentation"), Stub("filterChain"), Stub("qzrPalette"), Stub("roiList")};
}

// Every element present: bounds, fusion with a window, a locked scale, an override.
SDocumentSettings FullSettings()
{
    SDocumentSettings s;
    s.hasPlayBounds = true;
    s.boundStart = 2;
    s.boundEnd = 30;
    s.zoom = 1.5;
    s.panX = -12.25;
    // 0.1 has no exact binary form, unlike the quarters and eighths around it, so the round trip
    // holds only if the text carries enough digits to give back the same double.
    s.panY = 0.1;
    s.hFlip = true;
    s.angle = 90;
    s.paletteName = "Iron";
    s.unit = TEMPERATURE_FACTORY;
    s.temperatureType = Kelvin;
    s.applyNUC = true;
    s.showSaturationColors = true;
    s.hasFusion = true;
    s.fusionMode = ir::EKfxFusionMode::PIP;
    s.fusionBlend = 0.25;
    s.fusionHcfAlpha = 0.75;
    s.fusionScaledMin = 0.125;
    s.fusionScaledMax = 0.875;
    s.fusionValues = {{reduce::EIsothermUnit::Counts, 10.0, 2000.0}};
    s.pip = SRect(10, 20, 109, 219);
    s.levelAndSpanMode = ir::ELevelAndSpan::Manual;
    s.scaledMin = 0.2;
    s.scaledMax = 0.9;
    s.levelAndSpanValues = {{reduce::EIsothermUnit::Counts, 100.0, 4000.0},
        {reduce::EIsothermUnit::TemperatureC, -20.5, 120.0}};
    s.scaleMode = ir::EScaleMode::Linear;
    s.plateau = 2;
    s.ldxSharpness = 5;
    s.linearIgnore = 1;
    s.lockScale = true;
    // The table runs from 100.0 at index 0 to 228.0 at index 256 in steps of 0.5. It is written
    // because lockScale is set; the Linear mode alone would leave it out.
    s.customScale.resize(SDocumentSettings::kScaleTableSize);
    for (size_t i = 0; i < s.customScale.size(); ++i)
        s.customScale[i] = 100.0 + 0.5 * static_cast<double>(i);
    s.hasObjectParameters = true;
    s.overrideObjectParameters = true;
    // These four are floats. The round trip compares them with literals such as 0.95f, so their
    // text must lead back to the same float.
    s.objectParameters.emissivity = 0.95f;
    s.objectParameters.distance = 3.5f;
    s.objectParameters.reflectedTemp = 300.0f;
    s.objectParameters.relativeHumidity = 0.45f;
    return s;
}

// ---- Text form ------------------------------------------------------------------------------

TEST(DocumentSettingsText, WrittenDocumentMatchesTheGoldenFileInElementOrder)
{
    const std::string text = WriteDocumentSettings(FullSettings(), StubParts());
    // With the variable set, the fresh text is also written to that directory, as a candidate for
    // a new golden file. The comparison below still reads the test data, so such a run fails until
    // the file is copied there. The directory must exist; otherwise nothing is written and nothing
    // is said.
    if (const char* dir = std::getenv("VELMORA_SETTINGS_SEED_DIR")) {
        std::ofstream(std::string(dir) + "/golden.xml", std::ios::binary) << text;
    }
    EXPECT_EQ(text, ReadText(kSettingsDir + "golden.xml"));
    EXPECT_EQ(ChildNames(text),
        (std::vector<std::string>{"segmentation", "playBounds", "filterChain", "imageView", "palette", "roiList",
            "source", "kfxFusionOptions", "levelAndSpan", "scaleOptions", "objectParameters"}));
    EXPECT_EQ(ChildNames(text, "kfxFusionOptions"), (std::vector<std::string>{"levelAndSpanValues", "pip"}));
    // The palette writer's element is nested in palette, which is why qzrPalette is missing from
    // the root's list above.
    EXPECT_EQ(ChildNames(text, "palette"), (std::vector<std::string>{"qzrPalette"}));
}

TEST(DocumentSettingsText, ConditionalElementsAreLeftOutWhenTheirSourceIsAbsent)
{
    // Starting from the full settings keeps the 257 scale values in place, so a missing table is
    // due to lockScale being off and not to an empty vector.
    SDocumentSettings s = FullSettings();
    s.hasPlayBounds = false;
    s.hasFusion = false;
    s.hasObjectParameters = false;
    s.lockScale = false;
    SDocumentSettingsParts parts = StubParts();
    // An empty writer leaves its element out. With the three flags cleared, four of the eleven
    // root elements go and seven remain, in unchanged order.
    parts.roiList = nullptr;
    const std::string text = WriteDocumentSettings(s, parts);
    EXPECT_EQ(ChildNames(text), (std::vector<std::string>{"segmentation", "filterChain", "imageView", "palette",
                                    "source", "levelAndSpan", "scaleOptions"}));
    // The list above has already shown that scaleOptions itself is present, so an empty list here
    // means an element without a table.
    EXPECT_TRUE(ChildNames(text, "scaleOptions").empty()) << "neither locked nor Custom: no table";
}

TEST(DocumentSettingsText, WhatIsWrittenReadsBackUnchanged)
{
    const SDocumentSettings written = FullSettings();
    SDocumentSettings read;
    CXMLFile doc;
    // 40 is the number of frames. The stored bounds 2 to 30 fit within it, so nothing is clamped
    // and they can come back as written.
    ASSERT_TRUE(ReadDocumentSettings(WriteDocumentSettings(written, StubParts()), 40, doc, read));
    EXPECT_TRUE(read.hasPlayBounds && read.hasImageView && read.hasPalette && read.hasSource && read.hasFusion
        && read.hasFusionValues && read.hasLevelAndSpan && read.hasScaleOptions && read.hasObjectParameters);
    EXPECT_EQ(read.boundStart, 2u);
    EXPECT_EQ(read.boundEnd, 30u);
    EXPECT_EQ(read.zoom, written.zoom);
    EXPECT_EQ(read.panX, written.panX);
    EXPECT_EQ(read.panY, written.panY);
    EXPECT_EQ(read.hFlip, true);
    EXPECT_EQ(read.angle, 90);
    EXPECT_EQ(read.paletteName, "Iron");
    EXPECT_EQ(read.unit, TEMPERATURE_FACTORY);
    EXPECT_EQ(read.temperatureType, Kelvin);
    EXPECT_TRUE(read.applyNUC && !read.applyBP && read.showSaturationColors);
    EXPECT_EQ(read.fusionMode, ir::EKfxFusionMode::PIP);
    EXPECT_EQ(read.fusionBlend, 0.25);
    EXPECT_EQ(read.fusionHcfAlpha, 0.75);
    EXPECT_EQ(read.fusionScaledMin, 0.125);
    EXPECT_EQ(read.fusionValues, written.fusionValues);
    ASSERT_TRUE(read.pip.has_value());
    EXPECT_EQ(*read.pip, SRect(10, 20, 109, 219)) << "100 columns and 200 rows, corners inclusive";
    EXPECT_EQ(read.levelAndSpanMode, ir::ELevelAndSpan::Manual);
    EXPECT_EQ(read.levelAndSpanValues, written.levelAndSpanValues);
    EXPECT_EQ(read.scaleMode, ir::EScaleMode::Linear);
    EXPECT_EQ(read.plateau, 2u);
    EXPECT_EQ(read.ldxSharpness, 5);
    EXPECT_EQ(read.linearIgnore, 1);
    EXPECT_TRUE(read.lockScale);
    EXPECT_EQ(read.customScale, written.customScale);
    EXPECT_TRUE(read.overrideObjectParameters);
    EXPECT_EQ(read.objectParameters.emissivity, 0.95f);
    EXPECT_EQ(read.objectParameters.distance, 3.5f);
    EXPECT_EQ(read.objectParameters.relativeHumidity, 0.45f);
    // The parsed document stays with the caller after the read. Elements such as roiList are not
    // turned into fields of the settings but looked up in it later.
    EXPECT_NE(FindSettingsElement(doc, "roiList"), nullptr) << "the stages read their own elements";
}

// A document around `children`, the children of its root.
std::string Document(const std::string& children)
{
    return "<workspaceFileSettings>" + children + "</workspaceFileSettings>";
}

// Builds a table whose piece i is the number i, so index 256 must read 256. The tail follows the
// last number: a lone space after 257 numbers makes 258 pieces, while " x" after 256 numbers makes
// 257. The mode is Custom with the lock off, so it is the mode that lets the table be read.
std::string Table(size_t count, const char* separator, const char* tail = "")
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += (i ? separator : "") + std::to_string(i);
    return "<scaleOptions mode=\"Custom\" lockScale=\"false\"><customScale>" + text + tail
        + "</customScale></scaleOptions>";
}

// check may stay empty only where accepted is false: the loop skips it for refused texts, and
// calling an empty std::function would throw.
struct SCorruptCase {
    const char* name;
    std::string text;
    bool accepted;
    std::function<void(const SDocumentSettings&)> check;
};

TEST(DocumentSettingsText, DamagedSettingsAreRefusedOrReadSafely)
{
    // The defaults a document holds before the read: every case starts from them.
    SDocumentSettings before;
    // Values chosen to be recognisable, so that each case can tell a setting that was kept (zoom
    // 2, emissivity 0.8) from one that was read or reset. The filled scale table serves the same
    // end: a table of the wrong length must leave it empty, not as it was.
    before.zoom = 2.0;
    before.panX = 3.0;
    before.panY = 4.0;
    before.temperatureType = Fahrenheit;
    before.customScale.assign(SDocumentSettings::kScaleTableSize, 1.0);
    before.objectParameters.emissivity = 0.8f;
    before.objectParameters.distance = 7.0f;
    before.boundEnd = 5;

    const std::vector<SCorruptCase> cases = {
        {"not XML", "<workspaceFileSettings><imageView", false, {}},
        {"empty text", "", false, {}},
        {"another root", "<settings><imageView zoom=\"9\"/></settings>", false, {}},
        {"a scale table of 256 pieces", Document(Table(256, " ")), true,
            [](const SDocumentSettings& s) { EXPECT_TRUE(s.customScale.empty()); }},
        {"257 numbers and a trailing space, 258 pieces", Document(Table(257, " ", " ")), true,
            [](const SDocumentSettings& s) { EXPECT_TRUE(s.customScale.empty()); }},
        {"257 numbers separated by line feeds", Document(Table(257, "\n")), true,
            [](const SDocumentSettings& s) {
                // The size is asserted first, as the index below would otherwise run past the end
                // of a shorter table.
                ASSERT_EQ(s.customScale.size(), 257u);
                EXPECT_EQ(s.customScale[256], 256.0);
            }},
        {"a table piece that is no number", Document(Table(256, " ", " x")), true,
            [](const SDocumentSettings& s) {
                // The piece count decides whether a table is taken. The unreadable last piece
                // still counts as the 257th and reads as 0.
                ASSERT_EQ(s.customScale.size(), 257u);
                EXPECT_EQ(s.customScale[256], 0.0);
            }},
        {"a table neither locked nor Custom",
            Document("<scaleOptions mode=\"PE\" lockScale=\"false\"><customScale>1</customScale></scaleOptions>"), true,
            [](const SDocumentSettings& s) { EXPECT_TRUE(s.customScale.empty()); }},
        {"zoom nan", Document("<imageView zoom=\"nan\"/>"), true,
            [](const SDocumentSettings& s) {
                // A value that is present but not finite becomes 0, and does not fall back to the
                // 2.0 held before. An absent attribute is a different case and leaves its field
                // alone.
                EXPECT_EQ(s.zoom, 0.0);
                EXPECT_EQ(s.panX, 3.0) << "a missing attribute keeps the current value";
            }},
        {"panX nan, panY 5", Document("<imageView panX=\"nan\" panY=\"5\"/>"), true,
            [](const SDocumentSettings& s) {
                // The pan is taken or dropped as a pair: the bad panX also discards the good panY
                // of 5, and both become 0. The zoom is independent of them.
                EXPECT_EQ(s.panX, 0.0);
                EXPECT_EQ(s.panY, 0.0);
                EXPECT_EQ(s.zoom, 2.0);
            }},
        {"zoom inf", Document("<imageView zoom=\"inf\"/>"), true,
            [](const SDocumentSettings& s) { EXPECT_EQ(s.zoom, 0.0); }},
        {"bounds beyond the end", Document("<playBounds start=\"50\" end=\"1000\"/>"), true,
            [](const SDocumentSettings& s) {
                EXPECT_TRUE(s.hasPlayBounds);
                // With 40 frames the last index is 39, and 50 and 1000 are both pulled down to it.
                EXPECT_EQ(s.boundStart, 39u);
                EXPECT_EQ(s.boundEnd, 39u);
            }},
        {"a start after the end", Document("<playBounds start=\"20\" end=\"10\"/>"), true,
            [](const SDocumentSettings& s) {
                // The end wins: the start of 20 is lowered to 10, which leaves a range of one
                // frame.
                EXPECT_EQ(s.boundStart, 10u);
                EXPECT_EQ(s.boundEnd, 10u);
            }},
        {"a window edge missing",
            Document("<kfxFusionOptions><pip top=\"1\" left=\"2\" bottom=\"3\"/></kfxFusionOptions>"), true,
            [](const SDocumentSettings& s) {
                // The window needs all four edges as whole 32-bit numbers; this case and the next
                // two break that in one edge each. The window alone is dropped, and the element
                // around it still counts as fusion settings.
                EXPECT_TRUE(s.hasFusion);
                EXPECT_FALSE(s.pip.has_value());
            }},
        {"a window edge that is no integer",
            Document("<kfxFusionOptions><pip top=\"1\" left=\"2x\" bottom=\"3\" right=\"4\"/>"
                     "</kfxFusionOptions>"),
            true, [](const SDocumentSettings& s) { EXPECT_FALSE(s.pip.has_value()); }},
        {"a window edge beyond int32",
            Document("<kfxFusionOptions><pip top=\"1\" left=\"2\" bottom=\"3\" right=\"99999999999\"/>"
                     "</kfxFusionOptions>"),
            true, [](const SDocumentSettings& s) { EXPECT_FALSE(s.pip.has_value()); }},
        {"an override without a distance",
            Document("<objectParameters override=\"true\" emissivity=\"0.5\"/>"), true,
            [](const SDocumentSettings& s) {
                EXPECT_TRUE(s.overrideObjectParameters);
                EXPECT_EQ(s.objectParameters.emissivity, 0.5f);
                EXPECT_EQ(s.objectParameters.distance, 7.0f) << "the recording's own distance";
            }},
        {"an override with values that are no numbers",
            Document("<objectParameters override=\"true\" emissivity=\"high\" distance=\"nan\"/>"), true,
            [](const SDocumentSettings& s) {
                // Here the current values stay, unlike the zoom and the pan, where a value that is
                // not finite turns into 0.
                EXPECT_EQ(s.objectParameters.emissivity, 0.8f);
                EXPECT_EQ(s.objectParameters.distance, 7.0f);
            }},
        {"no override", Document("<objectParameters override=\"false\" emissivity=\"0.1\"/>"), true,
            [](const SDocumentSettings& s) {
                // The element was met, so its flag is set, but without the override its emissivity
                // of 0.1 is ignored and 0.8 stays.
                EXPECT_TRUE(s.hasObjectParameters);
                EXPECT_FALSE(s.overrideObjectParameters);
                EXPECT_EQ(s.objectParameters.emissivity, 0.8f);
            }},
        {"a stored range that is not finite",
            Document("<levelAndSpan mode=\"manual\" scaledMin=\"nan\"><levelAndSpanValues>"
                     "<levelAndSpanValue unit=\"Counts\" min=\"nan\" max=\"5\"/>"
                     "<levelAndSpanValue unit=\"radiance\" min=\"1\" max=\"2\"/>"
                     "</levelAndSpanValues></levelAndSpan>"),
            true,
            [](const SDocumentSettings& s) {
                EXPECT_EQ(s.levelAndSpanMode, ir::ELevelAndSpan::Manual) << "names ignore case";
                EXPECT_EQ(s.scaledMin, 0.0) << "the current fraction stays";
                // The rows are judged one by one: the Counts row goes because of its nan minimum,
                // and the radiance row after it is still read.
                EXPECT_EQ(s.levelAndSpanValues,
                    (std::vector<SLevelAndSpanValue>{{reduce::EIsothermUnit::Radiance, 1.0, 2.0}}));
            }},
        {"unknown names and elements",
            Document("<source unit=\"Furlongs\" temperatureType=\"Reaumur\"/><mystery a=\"1\"/>"
                     "<scaleOptions mode=\"Sepia\"/><kfxFusionOptions mode=\"Sideways\"/>"),
            true,
            [](const SDocumentSettings& s) {
                // Unknown names are not handled alike. The unit becomes a value of its own, the
                // temperature scale keeps what it had, and the two modes go to PE and Thermal. The
                // unknown element is passed over without refusing the text.
                EXPECT_EQ(s.unit, EUnit(12)) << "left for the worker to check against the recording";
                EXPECT_EQ(s.temperatureType, Fahrenheit) << "a scale of no known name keeps the current one";
                EXPECT_EQ(s.scaleMode, ir::EScaleMode::PE);
                EXPECT_EQ(s.fusionMode, ir::EKfxFusionMode::Thermal);
            }},
    };
    for (const SCorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that nothing read by one case reaches the next.
        SDocumentSettings s = before;
        CXMLFile doc;
        EXPECT_EQ(ReadDocumentSettings(c.text, 40, doc, s), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(s.zoom, 2.0) << "a refused text changes nothing";
            EXPECT_EQ(s.customScale.size(), 257u);
            continue;
        }
        c.check(s);
    }
}

TEST(DocumentSettingsText, NoPlayBoundsAreTakenWithoutFrames)
{
    SDocumentSettings s;
    CXMLFile doc;
    // Without frames there is no last index to clamp to, so the range is ignored although the text
    // itself is accepted.
    ASSERT_TRUE(ReadDocumentSettings(Document("<playBounds start=\"0\" end=\"3\"/>"), 0, doc, s));
    EXPECT_FALSE(s.hasPlayBounds);
}

// What the frame, the automatic scaling or a pick moves is no change; what the user chose is.
TEST(DocumentSettingsText, TheComparableFormLeavesOutOnlyWhatTheUserDidNotChoose)
{
    // This segmentation carries values of its own, so its range in counts is the setting and the
    // two fractions merely follow the frame. The fragments below mix chosen and derived attributes
    // in the same way.
    const std::string segmentation = "<segmentation enabled=\"false\" scaledMin=\"0\" scaledMax=\"0.975\">"
                                     "<segmentationValues><segmentationValue unit=\"Counts\" min=\"6980\" max=\"13682\"/>"
                                     "</segmentationValues></segmentation>";
    const std::string rois = "<roiList version=\"1.6\" imageWidth=\"640\" imageHeight=\"512\" activeRoiIndex=\"0\">"
                             "<imageRoi color=\"#808080\" paletteIndex=\"0\"/><rois><roi name=\"Iso\" type=\"Isotherm\">"
                             "<isothermSettings trackMode=\"ByValue\" useMin=\"true\" useMax=\"false\" minColor=\"10\" "
                             "maxColor=\"255\" minValueScaled=\"0.2\" maxValueScaled=\"1\" invert=\"false\">"
                             "<isothermValues><isothermValue unit=\"Counts\" min=\"9100\" max=\"13555\"/>"
                             "</isothermValues></isothermSettings><points/></roi></rois></roiList>";
    const std::string levelAndSpan = "<levelAndSpan mode=\"FromImage\" scaledMin=\"0\" scaledMax=\"1\"><levelAndSpanValues>"
                                     "<levelAndSpanValue unit=\"Counts\" min=\"6980\" max=\"13708\"/></levelAndSpanValues>"
                                     "</levelAndSpan>";
    const std::string fusion = "<kfxFusionOptions mode=\"Thermal\" blend=\"0.5\" hcfAlpha=\"0.5\"><levelAndSpanValues "
                               "scaledMin=\"0.1\" scaledMax=\"0.9\"><levelAndSpanValue unit=\"Counts\" min=\"7000\" "
                               "max=\"13000\"/></levelAndSpanValues></kfxFusionOptions>";
    const std::string parameters = "<objectParameters override=\"false\" emissivity=\"1\" distance=\"2\"/>";
    const std::string base = Document(segmentation + rois + levelAndSpan + fusion + parameters);
    // Replaces the first match only. The check on the position matters: a pattern that no longer
    // occurs would leave the text unchanged, and the rows that expect no change would pass without
    // testing anything. The closing quote belongs to the patterns, so scaledMax="0.9" does not
    // match the segmentation's 0.975.
    const auto replacedIn = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const auto replaced = [&](const std::string& from, const std::string& to) { return replacedIn(base, from, to); };
    // A manual level and span, a band by colour and a segmentation without values of its own.
    const std::string manual = replaced("mode=\"FromImage\"", "mode=\"Manual\"");
    // With ByColor the colours are the user's choice and the values follow the frame, the reverse
    // of ByValue.
    const std::string byColour = replaced("trackMode=\"ByValue\"", "trackMode=\"ByColor\"");
    // Without stored values the fractions are all there is to describe the range, so here they
    // count as the setting.
    const std::string bare = Document("<segmentation enabled=\"false\" scaledMin=\"0\" scaledMax=\"0.975\"/>");
    struct Case {
        const char* what;
        std::string original;
        std::string changed;
        bool aChange;
    };
    // Each row changes one attribute, and the flag tells whether the document should then count as
    // changed. The same attribute can go either way: max="13708" moves freely while the level and
    // span follow the image, but is a change once the mode is Manual. The isotherm has useMin on
    // and useMax off, so moving 9100 is a change and moving 13555 is not.
    const Case cases[] = {
        {"the segmentation's fractions on another frame", base, replaced("scaledMax=\"0.975\"", "scaledMax=\"1.025\""),
            false},
        {"the segmentation's range", base, replaced("max=\"13682\"", "max=\"13000\""), true},
        {"the segmentation switched on", base, replaced("enabled=\"false\"", "enabled=\"true\""), true},
        {"the fractions of a segmentation without values, its setting", bare, replacedIn(bare, "0.975", "1.025"), true},
        {"an automatic level and span on another frame", base, replaced("max=\"13708\"", "max=\"13384\""), false},
        {"a level and span made manual", base, manual, true},
        {"a manual level and span's fractions on another frame", manual,
            replacedIn(manual, "scaledMax=\"1\"", "scaledMax=\"0.9\""), false},
        {"a manual level and span's range", manual, replacedIn(manual, "max=\"13708\"", "max=\"13384\""), true},
        {"the fusion range's fractions on another frame", base, replaced("scaledMax=\"0.9\"", "scaledMax=\"0.8\""), false},
        {"the fusion range", base, replaced("max=\"13000\"", "max=\"12000\""), true},
        {"another active ROI", base, replaced("activeRoiIndex=\"0\"", "activeRoiIndex=\"1\""), false},
        {"another image ROI colour", base, replaced("color=\"#808080\"", "color=\"#ff0000\""), true},
        {"an isotherm's bound in use", base, replaced("min=\"9100\"", "min=\"9200\""), true},
        {"an isotherm's bound not in use on another frame", base, replaced("max=\"13555\"", "max=\"13384\""), false},
        {"an isotherm's fractions on another frame", base,
            replaced("minValueScaled=\"0.2\"", "minValueScaled=\"0.25\""), false},
        {"a band by colour's values on another frame", byColour, replacedIn(byColour, "min=\"9100\"", "min=\"9300\""),
            false},
        {"a band by colour's colours", byColour, replacedIn(byColour, "minColor=\"10\"", "minColor=\"20\""), true},
        {"object parameters that override nothing left out", base, replaced(parameters, ""), false},
        {"object parameters overriding", base, replaced("override=\"false\"", "override=\"true\""), true},
    };
    for (const Case& c : cases) {
        // Compares the reduced forms, not the texts, since the two texts of every row differ by
        // construction.
        EXPECT_EQ(ComparableDocumentSettings(c.changed) != ComparableDocumentSettings(c.original), c.aChange) << c.what;
    }
    // Text that is no settings document stays as it is.
    EXPECT_EQ(ComparableDocumentSettings("<other/>"), "<other/>");
    EXPECT_EQ(ComparableDocumentSettings("not xml <"), "not xml <");
    EXPECT_EQ(ComparableDocumentSettings(""), "");
}

// ---- On the worker --------------------------------------------------------------------------

// The dirty values the worker reported, in order.
std::vector<bool> Dirty(const QSignalSpy& spy)
{
    // Keeps repeats and order, so a test can tell a single true from a true followed by a false.
    std::vector<bool> values;
    for (const QList<QVariant>& call : spy)
        values.push_back(call.at(0).toBool());
    return values;
}

class DocumentSettingsWorker : public WorkerTest {
protected:
    std::string RecordText()
    {
        // Asked with false, the lookup may return null. "(none)" then tells a missing record from
        // one whose text is empty. Call this after Drain, as the worker's requests rewrite the
        // record.
        auto record = worker.reduceObjects()->GetObjectByType<reduce::CWorkspaceReduceObject>(0xFF, false);
        return record ? record->xml : std::string("(none)");
    }
};

TEST_F(DocumentSettingsWorker, ChangeThenUndoLeavesTheDocumentClean)
{
    AddFakeRecording("undo.rec", 5);
    Open("undo.rec");
    // A new worker counts as dirty. This save makes it clean and sets the baseline, without which
    // the first change below would report nothing.
    worker.SaveWorkspace();
    Drain(&worker);

    QSignalSpy dirty(&worker, &DocumentModelWorker::workspaceDirtyChanged);
    // Two changes before one drain: the first turns the document dirty, the second finds it dirty
    // already.
    worker.setImageViewSettings(2.0, QPointF(1, 1), false, false, 0);
    worker.setImageViewSettings(2.0, QPointF(1, 1), true, false, 0);
    Drain(&worker);
    EXPECT_EQ(Dirty(dirty), (std::vector<bool>{true})) << "a second rewrite that stays dirty says nothing";
    EXPECT_NE(RecordText().find("zoom=\"2\""), std::string::npos);

    // Puts back the view as it was at the save. The document turns clean because its settings
    // match the baseline again, not because anything was stored.
    worker.setImageViewSettings(0.0, QPointF(0, 0), false, false, 0);
    Drain(&worker);
    EXPECT_EQ(Dirty(dirty), (std::vector<bool>{true, false}));
}

TEST_F(DocumentSettingsWorker, SavingIntoARecordingAsksFirstAndKeepsTheDocumentDirtyOnFailure)
{
    struct SCase {
        const char* name;
        bool canUpdate;
        bool updateSucceeds;
        bool stored;
        const char* message;
    };
    // The two failures differ in their message: a recording that cannot be updated is told apart
    // from one whose update was tried and failed. Neither may report the document clean.
    const SCase cases[] = {
        {"stored", true, true, true, nullptr},
        {"the format keeps no settings", false, true, false, "The settings cannot be stored in this recording"},
        {"the write fails", true, false, false, "The settings could not be saved into the recording"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto recording = AddFakeRecording("save.rec", 5);
        recording->canUpdate = c.canUpdate;
        recording->updateSucceeds = c.updateSucceeds;
        // Each case needs a worker of its own, since it relies on the document being dirty from
        // the start.
        DocumentModelWorker w;
        w.Open(QStringLiteral("save.rec"));
        Drain(&w);
        QSignalSpy dirty(&w, &DocumentModelWorker::workspaceDirtyChanged);
        QSignalSpy messages(&w, &DocumentModelWorker::workspaceMessage);
        w.SaveWorkspace();
        Drain(&w);
        EXPECT_EQ(recording->updated.size(), c.stored ? 1u : 0u);
        EXPECT_EQ(Dirty(dirty), c.stored ? std::vector<bool>{false} : std::vector<bool>{});
        if (c.message) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages.at(0).at(0).toString(), QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
        // A document that stayed dirty is written again at the next save.
        recording->canUpdate = recording->updateSucceeds = true;
        w.SaveWorkspace();
        Drain(&w);
        // One update in total for every case. The two failed ones go from 0 to 1 now that the
        // recording accepts them; the stored one stays at 1, because a clean document is not
        // written again.
        EXPECT_EQ(recording->updated.size(), 1u);
    }
}

TEST_F(DocumentSettingsWorker, RevertWithoutABaselineRemovesTheRecordUntilTheNextRewrite)
{
    AddFakeRecording("revert.rec", 5);
    Open("revert.rec");
    // Writes a record without saving it, so there is text to revert but no stored baseline to go
    // back to.
    worker.setImageViewSettings(1.0, QPointF(), false, false, 0);
    Drain(&worker);
    ASSERT_NE(RecordText(), "(none)");
    QSignalSpy dirty(&worker, &DocumentModelWorker::workspaceDirtyChanged);
    // Handed to run so that it executes as one of the worker's requests, in turn with the others,
    // and not on the test's thread.
    worker.run([this] { worker.RevertWorkspaceReduceObject(); });
    Drain(&worker);
    EXPECT_EQ(RecordText(), "(none)");
    EXPECT_EQ(Dirty(dirty), (std::vector<bool>{false}));
    // The view repeating the settings it has is no change and writes nothing.
    worker.setImageViewSettings(1.0, QPointF(), false, false, 0);
    Drain(&worker);
    EXPECT_EQ(RecordText(), "(none)");
    // A zoom of 3 differs from the 1 the worker holds, so the record is written anew and the
    // document turns dirty again.
    worker.setImageViewSettings(3.0, QPointF(), false, false, 0);
    Drain(&worker);
    EXPECT_NE(RecordText().find("zoom=\"3\""), std::string::npos);
    EXPECT_EQ(Dirty(dirty), (std::vector<bool>{false, true}));
}

// The worker tells at open whether the recording can keep settings, before it reports the
// recording open, and stores nothing on its way out when it cannot: only a save asked for
// says why.
TEST_F(DocumentSettingsWorker, TheOpenRecordingSaysWhetherItCanKeepItsSettings)
{
    for (const bool canUpdate : {true, false}) {
        SCOPED_TRACE(canUpdate ? "a format that keeps settings" : "a format that keeps none");
        auto recording = AddFakeRecording("keeps.rec", 5);
        recording->canUpdate = canUpdate;
        DocumentModelWorker w;
        std::vector<std::string> order;
        // Connected without a receiver object, the lambdas run directly in the thread that emits.
        // The order is therefore read only after Drain.
        QObject::connect(&w, &DocumentModelWorker::settingsStorableChanged,
            [&](bool storable) { order.push_back(storable ? "storable" : "not storable"); });
        QObject::connect(&w, &DocumentModelWorker::opened, [&] { order.push_back("opened"); });
        QSignalSpy messages(&w, &DocumentModelWorker::workspaceMessage);
        w.Open(QStringLiteral("keeps.rec"));
        Drain(&w);
        // With saving on close switched on and the view changed, the close below has a reason to
        // store. What decides is then whether the recording can take it.
        w.setAutoSaveWorkspace(true);
        w.setImageViewSettings(2.0, QPointF(1, 1), false, false, 0);
        w.Close();
        Drain(&w);
        // The last entry is the same in both passes: closing withdraws the ability to store,
        // whatever the recording could do.
        EXPECT_EQ(order, (std::vector<std::string>{canUpdate ? "storable" : "not storable", "opened", "not storable"}));
        EXPECT_EQ(recording->updated.size(), canUpdate ? 1u : 0u);
        EXPECT_TRUE(messages.isEmpty()) << "a close that stores nothing says nothing";
        FakeCatalogue().clear();
    }
}

// A recording carrying stored settings, and an object-parameters record of its own.
std::shared_ptr<CFakeImagerFile> AddRecordingWithSettings(const std::string& path, const std::string& settings)
{
    auto recording = AddFakeRecording(path, 40);
    // Runs later, when the recording is opened, so the text is captured by value. The emissivity
    // of 0.9 and the distance of 12 are the recording's own, and tests use them to see what an
    // override falls back to.
    recording->addRecords = [settings](reduce::CReduceObjectArray& records) {
        records.GetObjectByType<reduce::CWorkspaceReduceObject>(0xFF, true)->xml = settings;
        auto objectParameters = records.GetObjectParameters(true);
        objectParameters->source = true;
        objectParameters->emissivity = 0.9f;
        objectParameters->distance = 12.0f;
    };
    return recording;
}

TEST_F(DocumentSettingsWorker, StoredSettingsAreAppliedAtOpenAndDamagedOnesSafely)
{
    AddRecordingWithSettings("stored.rec",
        Document("<source unit=\"Temperature (Factory)\" temperatureType=\"Kelvin\" applyNUC=\"false\"/>"
                 "<objectParameters override=\"true\" emissivity=\"0.5\"/>"
                 "<playBounds start=\"50\" end=\"1000\"/>"
                 "<imageView zoom=\"nan\" panX=\"4\" panY=\"5\" angle=\"180\"/>"));
    // The spies exist before Open because opening itself sends these signals.
    QSignalSpy units(&worker, &DocumentModelWorker::initUnit);
    QSignalSpy objectParameters(&worker, &DocumentModelWorker::initImageObjectParameters);
    QSignalSpy bounds(&worker, &DocumentModelWorker::initPlayBounds);
    QSignalSpy dirty(&worker, &DocumentModelWorker::workspaceDirtyChanged);
    Open("stored.rec");

    // The fake recording offers counts only: the stored unit gives way to it.
    ASSERT_GE(units.size(), 2);
    // Several reports may come during an open; the last one is what the interface ends up with.
    // The temperature scale is applied even though the stored unit is not.
    EXPECT_EQ(units.last().at(0).value<EUnit>(), COUNTS);
    EXPECT_EQ(units.last().at(1).value<ETempType>(), Kelvin);
    EXPECT_EQ(worker.pipeline()->unit(), COUNTS);

    ASSERT_EQ(objectParameters.size(), 1);
    const auto applied = objectParameters.at(0).at(1).value<reduce::CObjectParametersReduceObject>();
    EXPECT_EQ(applied.emissivity, 0.5f);
    EXPECT_EQ(applied.distance, 12.0f) << "a missing attribute takes the recording's value";
    EXPECT_TRUE(worker.pipeline()->ObjectParametersOverridden());

    ASSERT_GE(bounds.size(), 2);
    // The recording has 40 frames, so the stored 50 to 1000 shrinks to the single frame 39.
    EXPECT_EQ(bounds.last().at(0).value<uint32_t>(), 39u);
    EXPECT_EQ(bounds.last().at(1).value<uint32_t>(), 39u);

    // Made after the open and still in time: the view settings are reported with the first frame
    // shown, not at the open.
    QSignalSpy view(&worker, &DocumentModelWorker::initImageViewSettings);
    worker.JumpTo(39);
    Drain(&worker);
    ASSERT_EQ(view.size(), 1);
    EXPECT_EQ(view.at(0).at(0).toDouble(), 0.0);
    // The damaged zoom does not take the rest of the element with it: the pan and the angle are
    // applied as stored.
    EXPECT_EQ(view.at(0).at(1).toPointF(), QPointF(4, 5));
    EXPECT_EQ(view.at(0).at(4).toInt(), 180);
    ASSERT_FALSE(dirty.isEmpty());
    EXPECT_FALSE(dirty.at(0).at(0).toBool()) << "the load made the stored text the baseline";
}

TEST_F(DocumentSettingsWorker, ARecordThatDoesNotParseChangesNothingAndKeepsTheDocumentDirty)
{
    AddRecordingWithSettings("broken.rec", "<workspaceFileSettings><imageView zoom=\"4\"");
    QSignalSpy dirty(&worker, &DocumentModelWorker::workspaceDirtyChanged);
    QSignalSpy objectParameters(&worker, &DocumentModelWorker::initImageObjectParameters);
    Open("broken.rec");
    QSignalSpy view(&worker, &DocumentModelWorker::initImageViewSettings);
    // Shows a frame, which is what brings the stored view settings out when there are some.
    // Silence after it means that none were taken.
    worker.JumpTo(1);
    Drain(&worker);
    EXPECT_TRUE(objectParameters.isEmpty());
    EXPECT_TRUE(view.isEmpty());
    EXPECT_TRUE(Dirty(dirty).empty()) << "a new worker is dirty already";
}

TEST_F(DocumentSettingsWorker, SetUnitRefusesAUnitTheRecordingDoesNotOffer)
{
    AddFakeRecording("units.rec", 5);
    Open("units.rec");
    QSignalSpy units(&worker, &DocumentModelWorker::initUnit);
    // The recording offers counts only, so the request falls back to COUNTS, and the single report
    // corrects an interface that already shows the refused unit.
    worker.SetUnit(TEMPERATURE_FACTORY, Celsius);
    Drain(&worker);
    EXPECT_EQ(worker.pipeline()->unit(), COUNTS);
    ASSERT_EQ(units.size(), 1) << "the interface is told what is used instead";
    EXPECT_EQ(units.at(0).at(0).value<EUnit>(), COUNTS);

    units.clear();
    worker.SetUnit(COUNTS, Fahrenheit);
    Drain(&worker);
    EXPECT_EQ(worker.pipeline()->temperatureType(), Fahrenheit);
    EXPECT_TRUE(units.isEmpty()) << "an offered unit is applied as asked";
}

// ---- Object parameters and field of view -----------------------------------------------------

TEST_F(DocumentSettingsWorker, AnObjectParameterOverrideIsReportedStoredAndUndone)
{
    // The stored text is empty, so no override is applied at open and the recording's 0.9 and 12
    // are in force.
    AddRecordingWithSettings("objpar.rec", "");
    Open("objpar.rec");
    // A frame has to be on show before the override, as the redraw counted below needs one to draw
    // again.
    worker.JumpTo(1);
    Drain(&worker);
    QSignalSpy updates(&worker, &DocumentModelWorker::updateImageObjectParameters);
    QSignalSpy images(&worker, &DocumentModelWorker::renderedImage);

    reduce::CObjectParametersReduceObject values;
    values.emissivity = 0.4f;
    values.distance = 1.5f;
    worker.SetObjectParameters(values);
    Drain(&worker);
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates.at(0).at(0).value<reduce::CObjectParametersReduceObject>().emissivity, 0.4f);
    EXPECT_EQ(images.size(), 1) << "the frame is drawn again with the new values";
    // The three attributes are matched as one piece, which also fixes their order and the short
    // form of the numbers.
    EXPECT_NE(RecordText().find("override=\"true\" emissivity=\"0.4\" distance=\"1.5\""), std::string::npos);

    worker.DefaultObjectParameters();
    Drain(&worker);
    ASSERT_EQ(updates.size(), 2);
    const auto restored = updates.at(1).at(0).value<reduce::CObjectParametersReduceObject>();
    EXPECT_EQ(restored.emissivity, 0.9f);
    EXPECT_EQ(restored.distance, 12.0f);
    // Undoing clears the flag but still writes the recording's own values into the element.
    EXPECT_NE(RecordText().find("override=\"false\" emissivity=\"0.9\" distance=\"12\""), std::string::npos);
}

TEST_F(DocumentSettingsWorker, SetFovStoresWhatTheRequestAsksAndReportsItBeforeTheRedraw)
{
    struct SCase {
        const char* name;
        bool valid;
        bool useAuto;
        double ih, iv;
        bool storedValid, storedAuto;
        double storedIh, storedIv;
    };
    // Each row gives the request and what must be stored. The automatic choice replaces the
    // requested 9 by 9 with the recording's 0.5 and 0.25. An invalid request stores zeros and also
    // loses its automatic flag.
    const SCase cases[] = {
        {"the automatic values", true, true, 9.0, 9.0, true, true, 0.5, 0.25},
        {"values of its own", true, false, 2.0, 3.0, true, false, 2.0, 3.0},
        {"no field of view", false, true, 2.0, 3.0, false, false, 0.0, 0.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto recording = AddFakeRecording("fov.rec", 5);
        recording->addRecords = [](reduce::CReduceObjectArray& records) {
            auto fov = records.GetFOV(true);
            fov->autoFovValid = true;
            fov->autoIhFov = 0.5;
            fov->autoIvFov = 0.25;
        };
        DocumentModelWorker w;
        w.Open(QStringLiteral("fov.rec"));
        Drain(&w);
        // Collects both signals in one list, since separate spies could not tell which came first.
        // Only the first entry is checked, so more than one redraw is allowed.
        std::vector<std::string> order;
        QObject::connect(&w, &DocumentModelWorker::updateFov, [&] { order.push_back("fov"); });
        QObject::connect(&w, &DocumentModelWorker::renderedImage, [&] { order.push_back("image"); });
        QSignalSpy fovs(&w, &DocumentModelWorker::updateFov);
        reduce::CFOVReduceObject request;
        request.valid = c.valid;
        request.useAutoFov = c.useAuto;
        request.ihFov = c.ih;
        request.ivFov = c.iv;
        w.SetFov(request);
        Drain(&w);
        ASSERT_EQ(fovs.size(), 1);
        const auto stored = fovs.at(0).at(0).value<reduce::CFOVReduceObject>();
        EXPECT_EQ(stored.valid, c.storedValid);
        EXPECT_EQ(stored.useAutoFov, c.storedAuto);
        EXPECT_EQ(stored.ihFov, c.storedIh);
        EXPECT_EQ(stored.ivFov, c.storedIv);
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.front(), "fov");
        // The field of view goes into the recording at once; no SaveWorkspace is called here.
        ASSERT_EQ(recording->updated.size(), 1u) << "written into the recording";
        FakeCatalogue().clear();
    }
}

TEST_F(DocumentSettingsWorker, AFieldOfViewTheRecordingDoesNotTakeIsReported)
{
    auto recording = AddFakeRecording("fovfail.rec", 5);
    recording->updateSucceeds = false;
    Open("fovfail.rec");
    QSignalSpy fovs(&worker, &DocumentModelWorker::updateFov);
    QSignalSpy messages(&worker, &DocumentModelWorker::workspaceMessage);
    reduce::CFOVReduceObject request;
    request.valid = true;
    request.useAutoFov = false;
    request.ihFov = 1.0;
    worker.SetFov(request);
    Drain(&worker);
    EXPECT_EQ(messages.size(), 1);
    // The failed write is reported, yet the new value is kept and sent on: the requested 1.0 comes
    // back, not the old one.
    ASSERT_EQ(fovs.size(), 1) << "the interface still gets the new field of view";
    EXPECT_EQ(fovs.at(0).at(0).value<reduce::CFOVReduceObject>().ihFov, 1.0);
}

// ---- Recordings that keep their settings ----------------------------------------------------

// The byte size of the file, and of the body of its settings record (0 without one).
std::pair<int64_t, uint64_t> SizeAndSettingsBody(const std::string& path)
{
    std::vector<reduce::SInfoFileBlock> blocks;
    uint64_t body = 0;
    // A file that cannot be scanned leaves the body at 0, which the caller treats as a failure.
    // Should there be several settings records, the last one gives the size.
    if (reduce::ScanInfoFile(path, blocks, 0)) {
        for (const reduce::SInfoFileBlock& block : blocks) {
            if (block.type == reduce::CWorkspaceReduceObject::classTypeID())
                body = block.size;
        }
    }
    return {fileSystem()->GetInfo(path).size, body};
}

// Settings saved a hundred times into an ATS recording through the worker's save, as the
// window's saves go, each time with a changed view whose text is a little longer or shorter:
// the recording stays within one record of its size after the first save.
TEST(DocumentSettingsAts, RepeatedSavesDoNotGrowTheRecording)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("saved.ats"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZVK_TESTDATA_DIR "/files/ats/fixed.ats"), path));
    // QFile::copy takes over the permissions of its source, which may be read-only in the test
    // data, and the saves need to write.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const std::string file = path.toStdString();

    DocumentModelWorker worker;
    worker.Open(path);
    Drain(&worker);
    ASSERT_TRUE(worker.pipeline()->isOpen());
    int64_t afterFirst = 0;
    uint64_t longest = 0;
    double zoom = 0.0;
    for (int save = 0; save < 100; ++save) {
        // Varies the length of the text: save 0 gives 1.001, save 1 gives 1.37. Neighbouring saves
        // always differ, in the pan at least, so each save has something new to write. The
        // variable lives outside the loop because the last value, 1.001 again at save 99, is
        // compared after reopening.
        zoom = 1.0 + 0.37 * (save % 9) + (save % 3 == 0 ? 0.001 : 0.0);
        worker.setImageViewSettings(zoom, QPointF(save % 7, -save), save % 2 == 0, false, 90 * (save % 4));
        worker.SaveWorkspace();
        Drain(&worker);
        const auto [size, body] = SizeAndSettingsBody(file);
        ASSERT_GT(body, 0u) << "save " << save;
        longest = std::max(longest, body);
        if (save == 0)
            afterFirst = size;
        // The allowance is one record: its header plus the longest body so far, this save's
        // included. A file that gained a record with each save would pass this limit within a few
        // rounds.
        ASSERT_LE(static_cast<uint64_t>(size), static_cast<uint64_t>(afterFirst) + reduce::kInfoFileBlockHeaderSize + longest)
            << "save " << save;
    }
    worker.Close();
    Drain(&worker);

    DocumentModelWorker again;
    QSignalSpy view(&again, &DocumentModelWorker::initImageViewSettings);
    again.Open(path);
    Drain(&again);
    // The tick shows the first frame, and the stored view settings are reported with it.
    again.doTick(false);
    ASSERT_EQ(view.size(), 1);
    EXPECT_EQ(view.at(0).at(0).toDouble(), zoom) << "the last save is the one read back";
}

// ---- Packages -------------------------------------------------------------------------------

class DocumentSettingsPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString fits = dir.filePath(QStringLiteral("frames.fits"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZVK_TESTDATA_DIR "/files/fits/uint16.fits"), fits));
        package = dir.filePath(QStringLiteral("doc.qzr")).toStdString();
        // Packs the copied frames. The directory then holds exactly two files, frames.fits and
        // doc.qzr, a number the growth test counts on.
        ASSERT_TRUE(CQZRFileSystem::Create(package, {fits.toStdString()}, "frames.fits", nullptr, 0, {}));
    }
    std::string SettingsStream()
    {
        // Opens the package separately from any worker, so it sees what is in the file and not
        // what a worker holds. A package without settings gives an empty string, different from
        // the mark for one that cannot be read.
        CQZRFileSystem container;
        if (!container.Open(fileSystem(), package))
            return "(unreadable)";
        auto stream = container.OpenSettings();
        std::string text(static_cast<size_t>(stream ? stream->GetSize() : 0), '\0');
        if (!text.empty() && !stream->ReadBytes(text.data(), static_cast<uint32_t>(text.size())))
            return "(unreadable)";
        return text;
    }
    // The package opened in `worker`, set to save on close, with view settings changed.
    void OpenChanged(DocumentModelWorker& worker)
    {
        worker.Open(QString::fromStdString(package));
        Drain(&worker);
        // A failed ASSERT leaves this helper but not the test that called it, which is why the
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(worker.pipeline()->isOpen());
        worker.setAutoSaveWorkspace(true);
        // Still queued when the helper returns: no Drain follows, so a caller that needs the
        // change applied has to drain.
        worker.setImageViewSettings(2.5, QPointF(-3, 7), true, false, 270);
    }

    QTemporaryDir dir;
    std::string package;
};

TEST_F(DocumentSettingsPackage, SettingsSavedOnCloseComeBackWhenThePackageIsOpenedAgain)
{
    {
        // The inner scope ends the first worker before the package is read, so what is found later
        // can come from the file alone.
        DocumentModelWorker worker;
        ASSERT_NO_FATAL_FAILURE(OpenChanged(worker));
        // A locked scale makes the settings carry the scale table, which the check for customScale
        // below looks for.
        worker.SetLockScale(true);
        worker.Close();
        Drain(&worker);
    }
    const std::string stored = SettingsStream();
    EXPECT_NE(stored.find("zoom=\"2.5\""), std::string::npos) << stored;
    EXPECT_EQ(ChildNames(stored, "scaleOptions"), (std::vector<std::string>{"customScale"}));

    DocumentModelWorker worker;
    QSignalSpy scale(&worker, &DocumentModelWorker::initScaleOptions);
    QSignalSpy dirty(&worker, &DocumentModelWorker::workspaceDirtyChanged);
    worker.Open(QString::fromStdString(package));
    Drain(&worker);
    ASSERT_TRUE(worker.pipeline()->isOpen());
    EXPECT_TRUE(worker.pipeline()->lockScale());
    ASSERT_FALSE(scale.isEmpty());
    EXPECT_TRUE(scale.last().at(5).toBool());
    QSignalSpy view(&worker, &DocumentModelWorker::initImageViewSettings);
    // The view settings come with the first frame shown, so the spy made just above is early
    // enough.
    worker.doTick(false);
    ASSERT_EQ(view.size(), 1);
    EXPECT_EQ(view.at(0).at(0).toDouble(), 2.5);
    EXPECT_EQ(view.at(0).at(1).toPointF(), QPointF(-3, 7));
    EXPECT_TRUE(view.at(0).at(2).toBool());
    EXPECT_EQ(view.at(0).at(4).toInt(), 270);
    EXPECT_EQ(Dirty(dirty), (std::vector<bool>{false})) << "reopened unchanged: clean";
}

// A document deleted right after it is told not to save: the choice is still queued when the
// worker goes, and the close the worker makes on its way out must follow it.
TEST_F(DocumentSettingsPackage, AChoiceNotToSaveStillQueuedWhenTheWorkerGoesIsKept)
{
    const std::string before = SettingsStream();
    {
        DocumentModelWorker worker;
        ASSERT_NO_FATAL_FAILURE(OpenChanged(worker));
        // Makes sure the changed view and the wish to save on close have arrived. The opposite
        // choice that follows is deliberately not drained: waiting for it would remove the very
        // situation under test.
        Drain(&worker);
        worker.setAutoSaveWorkspace(false);
    }
    EXPECT_EQ(SettingsStream(), before) << "nothing is stored against the last choice";
}

// A hundred saves of changed settings: the package is no larger after the last than after
// the first save of the same settings, and no staged copy is left beside it.
TEST_F(DocumentSettingsPackage, RepeatedSavesDoNotGrowThePackage)
{
    DocumentModelWorker worker;
    ASSERT_NO_FATAL_FAILURE(OpenChanged(worker));
    QSignalSpy messages(&worker, &DocumentModelWorker::workspaceMessage);
    // One size for each of the two alternating settings: even rounds store zoom 4.5, odd rounds
    // 2.5. Since the texts may differ in length, a round is compared with the first round of its
    // own kind, for example round 7 with round 1.
    std::uintmax_t sizes[2] = {};
    for (int i = 0; i < 100; ++i) {
        // Switching between two views makes every save a real change; an unchanged document would
        // be clean and would not be written.
        worker.setImageViewSettings(i % 2 ? 2.5 : 4.5, QPointF(-3, 7), i % 2 != 0, false, 270);
        worker.SaveWorkspace();
        Drain(&worker);
        const std::uintmax_t size = std::filesystem::file_size(package);
        if (i < 2)
            sizes[i] = size;
        ASSERT_EQ(size, sizes[i % 2]) << i;
    }
    EXPECT_TRUE(messages.isEmpty());
    // The last round is 99, an odd one, so the package must hold 2.5.
    EXPECT_NE(SettingsStream().find("zoom=\"2.5\""), std::string::npos);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "the recording and the package only";
}

TEST_F(DocumentSettingsPackage, AFailedPackageWriteKeepsTheDocumentDirtyAndTellsTheUser)
{
    DocumentModelWorker worker;
    worker.Open(QString::fromStdString(package));
    Drain(&worker);
    ASSERT_TRUE(worker.pipeline()->isOpen());
    // The package goes away under the open document: it can no longer be written.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(package)));
    QSignalSpy dirty(&worker, &DocumentModelWorker::workspaceDirtyChanged);
    QSignalSpy messages(&worker, &DocumentModelWorker::workspaceMessage);
    // No setting was changed before this. The worker attempts the write because a document without
    // stored settings starts out dirty.
    worker.SaveWorkspace();
    Drain(&worker);
    EXPECT_TRUE(dirty.isEmpty()) << "still dirty";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(package))) << "no half package in its place";
}

}  // namespace
}  // namespace zvk::test
