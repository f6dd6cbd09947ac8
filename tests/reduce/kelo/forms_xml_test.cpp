// The XML form of the Kelo calibration: what the writer puts where, that xmllint accepts
// it and that it reads back equal, and how the reader treats what it finds (missing and
// repeated elements, enumeration texts, revisions, damaged lists and images).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "forms_fixture.h"
#include "zvk/Log.h"
#include "zvk/XMLFile.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {
namespace {

using test::LoadFromString;
using test::SaveToString;

constexpr unsigned kXml = CKeloFile::FlagXml;

// Returns the exit code, or -1 when the command did not exit normally. A program that is not
// installed gives the shell's 127, so the caller's check for 0 fails as well.
int RunQuiet(const std::string& command) {
  const int raw = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(KeloXml, RichCalibrationIsValidXmlAndReadsBackEqual) {
  test::CScratchDir dir;
  auto original = test::MakeRichCalibration(dir.path());
  ASSERT_TRUE(original);
  const std::string xml = SaveToString(*original, kXml);
  ASSERT_FALSE(xml.empty());
  // rfind with position 0 can match only at the very start, so this is a test for a prefix.
  EXPECT_EQ(xml.rfind("<kelo revision=\"8\">\r\n", 0), 0u) << "no declaration, the root first";
  // With --noout xmllint only parses, and it returns 0 when the text is well-formed.
  EXPECT_EQ(RunQuiet("xmllint --noout '" + dir.Write("rich.xml", xml) + "'"), 0);

  CKeloFile loaded;
  ASSERT_TRUE(LoadFromString(loaded, xml, 0));
  EXPECT_EQ(loaded.revision, 8);
  test::ExpectSameCalibration(*original, loaded);
  // Comparing bytes also covers what the field comparison leaves out, such as the order of
  // elements and the way numbers are written.
  EXPECT_EQ(SaveToString(loaded, kXml), xml) << "a second save gives the same bytes";
}

// Lists the children in document order, with a repeated name appearing once for each element. This
// lets one comparison check presence, order and number.
std::vector<std::string> ChildNames(CXMLFile::CNode* node) {
  std::vector<std::string> names;
  for (CXMLFile::CNode* child = node->FirstChild(); child != nullptr; child = child->Next()) names.push_back(child->name);
  return names;
}

std::vector<std::string> AttributeNames(CXMLFile::CNode* node) {
  std::vector<std::string> names;
  for (const auto& attribute : node->attributes) names.push_back(attribute.name);
  return names;
}

using Names = std::vector<std::string>;

TEST(KeloXml, ElementsAndAttributesStandInTheirOrder) {
  test::CScratchDir dir;
  auto rich = test::MakeRichCalibration(dir.path());
  ASSERT_TRUE(rich);
  CXMLFile doc;
  // The nodes used below belong to doc, so it has to outlive the pointers.
  ASSERT_TRUE(doc.LoadFromString(SaveToString(*rich, kXml)));
  CXMLFile::CNode* kelo = doc.root;
  ASSERT_EQ(kelo->name, "kelo");
  // The spelling additonalResponses belongs to the stored form: the names must match exactly, and
  // the other tests search for the same text.
  EXPECT_EQ(ChildNames(kelo), (Names{"bandpass", "bandpassOverride", "range", "fov", "spectralResponse", "modtran",
                                     "additonalResponses", "calPages", "tags"}));
  EXPECT_EQ(AttributeNames(kelo->FindChild("spectralResponse")), (Names{"file", "type", "start", "end", "delta"}));
  EXPECT_EQ(AttributeNames(kelo->FindChild("modtran")), (Names{"file", "totTransEnabled", "pathThrmlEnabled"}));
  // The checks below need the first page of the calibration, because the background images are on
  // that one.
  CXMLFile::CNode* page = kelo->FindChild("calPages")->FindChild("calPage");
  EXPECT_EQ(AttributeNames(page), (Names{"radiance", "areaUnits", "distanceUnits"}));
  EXPECT_EQ(ChildNames(page), (Names{"range", "coeffs", "coeffsOverride", "tempCoeffs", "tempCoeffsOverride", "tpfact",
                                     "background", "check", "calPoints", "lookup", "tags"}));
  EXPECT_EQ(AttributeNames(page->FindChild("range")), (Names{"auto", "minCounts", "maxCounts", "minRadiance",
                                                             "maxRadiance", "minTemperature", "maxTemperature"}));
  EXPECT_EQ(AttributeNames(page->FindChild("check")), (Names{"counts", "radiance", "temperature", "lookup"}));
  EXPECT_EQ(AttributeNames(page->FindChild("lookup")), (Names{"start", "end", "delta", "emissivity"}));
  EXPECT_EQ(AttributeNames(page->FindChild("calPoints")->FindChild("calPoint")),
            (Names{"enabled", "temperature", "emissivity", "area", "distance", "radiance", "measurement",
                   "reflectedRadianceType", "reflectedEmissivity", "reflectedTemperature", "reflectedRadiance"}));
  // The first image is the UInt16 one. Every 4 Base64 characters hold 3 bytes, so the 8 characters
  // compared below are 6 bytes, exactly the first three pixels: 1000, 1007 and 1014.
  CXMLFile::CNode* image = page->FindChild("background")->FindChild("backgroundFiles")->FindChild("backgroundFile");
  EXPECT_EQ(AttributeNames(image), (Names{"xOffset", "yOffset", "width", "height", "type"}));
  // 12 UInt16 pixels of 1000, 1007, ...: Base64 of their little-endian bytes.
  EXPECT_EQ(image->value.substr(0, 8), "6APvA/YD");
}

TEST(KeloXml, WriterLeavesOutWhatIsNotThere) {
  test::CScratchDir dir;
  auto rich = test::MakeRichCalibration(dir.path());
  ASSERT_TRUE(rich);
  const std::string full = SaveToString(*rich, kXml);
  // The elements are first shown to be present in the full text, so that the checks for their
  // absence prove something.
  EXPECT_TRUE(Contains(full, "<additonalResponses>"));
  EXPECT_TRUE(Contains(full, "<backgroundFiles>"));
  // Searching without angle brackets finds an opening, a closing or an empty element alike.
  EXPECT_FALSE(Contains(SaveToString(*rich, kXml | CKeloFile::FlagNoBackgrounds), "backgroundFiles"));

  CKeloFile bare;
  bare.SetTag("Owner", "lab");
  // Without pages there is no calPages element at all, whereas a page without points, further
  // down, still writes an empty calPoints.
  const std::string noPages = SaveToString(bare, kXml);
  EXPECT_FALSE(Contains(noPages, "calPages"));
  EXPECT_FALSE(Contains(noPages, "additonalResponses"));
  CKeloFile back;
  ASSERT_TRUE(LoadFromString(back, noPages, 0));
  std::string owner;
  EXPECT_TRUE(back.GetTag("Owner", owner));
  EXPECT_EQ(owner, "lab");

  bare.AddPage();
  const std::string emptyPage = SaveToString(bare, kXml);
  EXPECT_TRUE(Contains(emptyPage, "<calPoints />"));
  ASSERT_TRUE(LoadFromString(back, emptyPage, 0));
  EXPECT_EQ(back.pageCount(), 1u);
}

TEST(KeloXml, NumbersAreTheShortestTextThatReadsBack) {
  CKeloFile file;
  file.SetRange(3, true);
  file.SetFOV(1e-05, 2.5e20, false);
  // The sum 0.1 + 0.2 is not the double nearest to 0.3, so it needs 17 digits to read back as
  // itself, while 0.001 needs only one.
  file.SetOverrideBandpass(0.001, 0.1 + 0.2, true);
  const std::string xml = SaveToString(file, kXml);
  EXPECT_TRUE(Contains(xml, "<range value=\"3\" valid=\"true\" />"));
  EXPECT_TRUE(Contains(xml, "<fov horz=\"1e-05\" vert=\"2.5e+20\" valid=\"false\" />"));
  EXPECT_TRUE(Contains(xml, "low=\"0.001\" high=\"0.30000000000000004\""));
  CKeloFile back;
  ASSERT_TRUE(LoadFromString(back, xml, 0));
  // Exact equality is meant: the text must give back the very same double.
  EXPECT_EQ(back.bandpassOverrideHigh, 0.1 + 0.2);
}

// One hand-written document and what loading it must give.
struct SReaderCase {
  const char* name;
  std::string xml;
  // Runs on the loaded file. A failed ASSERT inside it ends only this check, and the remaining
  // cases still run.
  std::function<void(const CKeloFile&)> check;
};

// An empty revision leaves the attribute out, which the reader takes as revision 0, the oldest
// treatment.
std::string Doc(const std::string& revision, const std::string& body) {
  return "<kelo" + (revision.empty() ? std::string() : " revision=\"" + revision + "\"") + ">" + body + "</kelo>";
}

// `attributes` is put directly behind the tag name, so it has to begin with a space.
std::string Page(const std::string& body, const std::string& attributes = "") {
  return "<calPages><calPage" + attributes + ">" + body + "</calPage></calPages>";
}

// The hotter point comes first, so sorting is visible. The radiances 7 and 5 are arbitrary, which
// lets a case tell a kept value from a recomputed one.
const std::string kTwoPoints =
    "<calPoints><calPoint enabled=\"true\" temperature=\"80\" emissivity=\"1\" measurement=\"4000\" radiance=\"7\"/>"
    "<calPoint enabled=\"true\" temperature=\"20\" emissivity=\"1\" measurement=\"1000\" radiance=\"5\"/></calPoints>";
// A step of 0.5 from 3 to 5 gives only five samples, fewer than the reader's minimum of 10.
const std::string kTophat = "<spectralResponse type=\"tophat\" start=\"3\" end=\"5\" delta=\"0.5\"/>";

// The revision decides how much is rebuilt. With none, curves, radiances and fits are all
// recomputed; at 6 the stored radiance stays but a missing range comes from the points; at 7
// stored fits stay; at 8 a missing range is left as on a new page.
std::vector<SReaderCase> ReaderCases() {
  return {
      {"OnlyTheExactWordFileMeansAResponseFile", Doc("8", "<spectralResponse type=\"File\" start=\"3\" end=\"5\"/>"),
       [](const CKeloFile& f) {
         // The capital F is enough to miss the word, and the response then counts as a tophat.
         EXPECT_EQ(f.spectralResponseType(), 0);
         EXPECT_TRUE(f.useTophat);
       }},
      {"MissingAttributesReadAsZeroOrFalse", Doc("8", Page("<calPoints><calPoint temperature=\"20\"/></calPoints>")),
       [](const CKeloFile& f) {
         const auto point = f.page(0)->point(0);
         EXPECT_EQ(point->temperature, 20);
         EXPECT_EQ(point->emissivity, 0);
         EXPECT_FALSE(point->enabled);
         EXPECT_EQ(point->reflectedRadianceType, CKeloFile::ReflectedNone);
         EXPECT_FALSE(f.page(0)->radiance);
       }},
      {"EnumerationTexts",
       Doc("8",
           Page("<background type=\"value\" value=\"12.5\"/><calPoints><calPoint reflectedRadianceType=\"calculate\"/>"
                "<calPoint reflectedRadianceType=\"Constant\"/></calPoints>",
                " areaUnits=\"in(side)\" distanceUnits=\"furlong\"")),
       [](const CKeloFile& f) {
         // Texts must match exactly. "in(side)" is known and gives 5, the unknown "furlong" falls
         // back to 0, and "Constant" with a capital falls back to no reflection instead of failing
         // the load.
         const auto page = f.page(0);
         EXPECT_EQ(page->areaUnits, 5);
         EXPECT_EQ(page->distanceUnits, 0);
         EXPECT_EQ(page->backgroundType, CKeloFile::BackgroundValue);
         EXPECT_EQ(page->backgroundValue, 12.5);
         EXPECT_EQ(page->point(0)->reflectedRadianceType, CKeloFile::ReflectedCalculate);
         EXPECT_EQ(page->point(1)->reflectedRadianceType, CKeloFile::ReflectedNone);
       }},
      {"TPFactKeepsItsFraction", Doc("8", Page("<tpfact value=\"0.95\" valid=\"true\"/>")),
       [](const CKeloFile& f) {
         // A reader that went through an integer would give 0 here.
         EXPECT_EQ(f.page(0)->tpFact, 0.95);
         EXPECT_TRUE(f.page(0)->tpFactValid);
       }},
      {"FirstOfRepeatedElementsCountsInAnyOrder",
       Doc("8",
           "<fov horz=\"1\" vert=\"2\" valid=\"true\"/><bandpass low=\"3.5\" high=\"4.5\"/><bandpass low=\"1\" "
           "high=\"2\"/>"),
       [](const CKeloFile& f) {
         // fov stands before bandpass here, the reverse of the writer's order, so elements are
         // found by name and not by position. The second bandpass is ignored.
         EXPECT_EQ(f.bandpassLow, 3.5);
         EXPECT_EQ(f.bandpassHigh, 4.5);
         EXPECT_TRUE(f.fovValid);
       }},
      {"NoRangeAtRevision8KeepsTheNewPageRange", Doc("8", kTophat + Page(kTwoPoints)),
       [](const CKeloFile& f) {
         // The range stays at 0 to 0 although the points lie at 20 and 80.
         EXPECT_TRUE(f.page(0)->autoRange);
         EXPECT_EQ(f.page(0)->minTemperature, 0);
         EXPECT_EQ(f.page(0)->maxTemperature, 0);
         EXPECT_EQ(f.page(0)->point(0)->temperature, 20) << "points sorted";
         EXPECT_EQ(f.page(0)->point(0)->radiance, 5) << "stored radiance kept";
       }},
      {"NoRangeAtRevision6TakesItFromThePoints", Doc("6", kTophat + Page(kTwoPoints)),
       [](const CKeloFile& f) {
         // The limits are the smallest and largest values of the two points: 20 and 80 for
         // temperature, 1000 as the lowest count.
         EXPECT_EQ(f.page(0)->minTemperature, 20);
         EXPECT_EQ(f.page(0)->maxTemperature, 80);
         EXPECT_EQ(f.page(0)->minCounts, 1000);
         EXPECT_EQ(f.page(0)->point(0)->radiance, 5) << "radiance is recomputed only up to revision 5";
       }},
      {"Revision7KeepsStoredFits", Doc("7", kTophat + Page("<coeffs order=\"1\" r2=\"0.5\">9,9</coeffs>" + kTwoPoints)),
       [](const CKeloFile& f) {
         // A straight line through two points would fit with an r2 of 1, so 0.5 and the pair 9,9
         // can only be the stored values.
         EXPECT_EQ(f.page(0)->coeffs, (std::vector<double>{9, 9}));
         EXPECT_EQ(f.page(0)->coeffR2, 0.5);
       }},
      {"MissingRevisionRebuildsCurvesAndFits", Doc("", kTophat + Page("<coeffs order=\"1\">9,9</coeffs>" + kTwoPoints)),
       [](const CKeloFile& f) {
         EXPECT_EQ(f.revision, 0);
         EXPECT_EQ(f.spectralResponse.wavelengths.size(), 10u) << "the tophat axis, at least 10 samples";
         EXPECT_EQ(f.bandpassLow, 3);
         EXPECT_EQ(f.bandpassHigh, 5);
         const auto page = f.page(0);
         EXPECT_GT(page->point(0)->radiance, 0);
         EXPECT_NE(page->point(0)->radiance, 5) << "radiance recomputed";
         ASSERT_EQ(page->coeffs.size(), 2u);
         EXPECT_NE(page->coeffs[1], 9) << "fit redone";
         // A first-order fit passes through both points exactly, so r2 differs from 1 by rounding
         // at most.
         EXPECT_NEAR(page->coeffR2, 1, 1e-12);
       }},
      {"ShortCurvePiecesLeaveZeros", Doc("8", Page("<lookup start=\"0\" end=\"1\" delta=\"1\">1,2|3</lookup>")),
       [](const CKeloFile& f) {
         // From 0 to 1 in steps of 1 makes two rows, separated by a bar. The second row has only
         // the 3 and lacks its partner, so it is dropped whole and both lists keep a zero there.
         EXPECT_EQ(f.page(0)->lookupRadiance, (std::vector<double>{1, 0}));
         EXPECT_EQ(f.page(0)->lookupTemperature, (std::vector<double>{2, 0}));
       }},
      {"EmptyOverrideListIsSizedToItsOrder",
       Doc("8", Page("<coeffsOverride order=\"1\" valid=\"true\">  </coeffsOverride>")),
       [](const CKeloFile& f) {
         // The override list is then sized to its order, with zeros.
         EXPECT_EQ(f.page(0)->overrideCoeffs, (std::vector<double>{0, 0}));
         EXPECT_TRUE(f.page(0)->overrideCoeffsValid);
       }},
      {"ModtranTableStopsAtABadLine",
       Doc("8", "<modtran file=\"a.tp7\" totTransEnabled=\"true\">\r\n3,0.9,0.1|\r\n4,0.8\r\n</modtran>"),
       [](const CKeloFile& f) {
         // The second row has two numbers where three are needed, so even its wavelength 4 is
         // lost. Its place remains as zeros in all the lists, and the curve still counts as
         // loaded.
         EXPECT_EQ(f.totalTrans.wavelengths, (std::vector<double>{3, 0}));
         EXPECT_EQ(f.totalTrans.values, (std::vector<double>{0.9, 0}));
         EXPECT_EQ(f.pathThermal.values, (std::vector<double>{0.1, 0}));
         EXPECT_EQ(f.pathThermal.wavelengths, f.totalTrans.wavelengths);
         EXPECT_EQ(f.modtranStatus, CKeloFile::StatusLoaded);
         EXPECT_TRUE(f.totTransEnabled);
       }},
      {"OrdersAreClampedAndListsSizedToThem",
       Doc("8",
           Page("<coeffs order=\"9\">1,2</coeffs><coeffsOverride order=\"-7\" valid=\"true\">1,2,3</coeffsOverride>"
                "<tempCoeffs order=\"0\">5,6,7,8</tempCoeffs>"
                "<tempCoeffsOverride order=\"40\" valid=\"true\">1</tempCoeffsOverride>")),
       [](const CKeloFile& f) {
         // Too few values are filled with zeros and too many are cut: order 9 is clamped and 1,2
         // grows to five values, while temperature order 0 is raised to 1 and keeps only 5,6. A
         // negative override order below the allowed ones becomes 0, with no list at all.
         const auto page = f.page(0);
         EXPECT_EQ(page->polyOrder, CKeloFile::MaxPolyOrder);
         EXPECT_EQ(page->coeffs, (std::vector<double>{1, 2, 0, 0, 0}));
         EXPECT_EQ(page->overrideOrder, 0);
         EXPECT_TRUE(page->overrideCoeffs.empty());
         EXPECT_EQ(page->tempPolyOrder, 1);
         EXPECT_EQ(page->tempCoeffs, (std::vector<double>{5, 6}));
         EXPECT_EQ(page->overrideTempOrder, CKeloFile::MaxTempPolyOrder);
         EXPECT_EQ(page->overrideTempCoeffs.size(), 7u);
         // The pointer getters copy exactly what the orders promise.
         double out[8] = {};
         // The override is valid, so its seven values are returned and not the fitted 5,6; that is
         // why the first is 1. The array of eight has room for them.
         EXPECT_TRUE(f.GetTempCoefficients(0, out));
         EXPECT_EQ(out[0], 1);
         EXPECT_EQ(out[6], 0);
       }},
      {"BackgroundImagesOfUnknownTypeOrWrongSizeAreSkipped",
       Doc("8", Page("<background type=\"file\"><backgroundFiles>"
                     "<backgroundFile width=\"2\" height=\"1\" type=\"20\">AAE=</backgroundFile>"
                     "<backgroundFile width=\"2\" height=\"2\" type=\"3\">AAEAAQAB</backgroundFile>"
                     "<backgroundFile width=\"4294967295\" height=\"4294967295\" type=\"9\">AAE=</backgroundFile>"
                     "<backgroundFile xOffset=\"5\" width=\"2\" height=\"1\" type=\"1\">AAE=</backgroundFile>"
                     "</backgroundFiles></background>")),
       [](const CKeloFile& f) {
         const auto page = f.page(0);
         // Only the last image survives. The first has an unknown type, and the second decodes to
         // 6 bytes, which four pixels cannot share evenly. The third claims 4294967295 in both
         // directions, a product that would wrap round to 1 in 32 bits. The last has 2 bytes for 2
         // x 1 pixels of UInt8.
         ASSERT_EQ(page->backgroundFiles.size(), 1u);
         const auto& image = page->backgroundFiles[0];
         EXPECT_EQ(image.xOffset, 5u);
         EXPECT_EQ(image.data->type(), UInt8);
         EXPECT_EQ(image.data->uint8()[1], 1);
         EXPECT_FALSE(image.crcValid);
       }},
  };
}

// All cases run in this one test, so the trace with the case name tells which one failed. A
// document that does not load at all ends the loop, because the check would have nothing to look
// at.
TEST(KeloXml, ReaderRules) {
  for (const SReaderCase& c : ReaderCases()) {
    SCOPED_TRACE(c.name);
    CKeloFile file;
    ASSERT_TRUE(LoadFromString(file, c.xml, 0));
    c.check(file);
  }
  logger().Clear();
}

TEST(KeloXml, DocumentsThatAreNotKeloFilesFailAndLeaveTheModelReset) {
  // The rejected inputs are empty text, a different root, the name kelo in a processing
  // instruction only, a document cut off before its end tags, and text that is no XML.
  const std::vector<std::string> documents = {"", "<other revision=\"8\"/>", "<?kelo revision=\"8\"?><x/>",
                                              "<kelo revision=\"8\"><calPages>", "garbage"};
  for (const std::string& text : documents) {
    SCOPED_TRACE(text);
    CKeloFile file;
    // The page and the tag are there to be lost: a rejected document must leave neither behind. A
    // path that cannot be opened, in contrast, leaves the model untouched.
    file.AddPage();
    file.SetTag("Keep", "no");
    EXPECT_FALSE(LoadFromString(file, text, 0));
    EXPECT_EQ(file.pageCount(), 0u);
    EXPECT_EQ(file.revision, 0);
    std::string value;
    EXPECT_FALSE(file.GetTag("Keep", value));
  }
  logger().Clear();
}

}  // namespace
}  // namespace zvk
