// The view settings stored in the workspace record: the round trip, the document engine's
// elements left alone, one write per change, the override and palette elements, a real
// recording's side file, and stored text that is damaged or hostile.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "FacadeTestSupport.h"
#include "zvk/XMLFile.h"
#include "zvk/imaging/ImagerFile.h"
#include "zvk/imaging/Scaler.h"
#include "zvk/reduce/Palette.h"
#include "zvk/reduce/PaletteFile.h"
#include "zvk/reduce/RoiList.h"

namespace zvk::file::test {
namespace {

using reduce::CObjectParametersReduceObject;
using CNode = CXMLFile::CNode;

// The presence of a record is set apart from its text, so even an empty text counts as stored
// settings and differs from a recording that has none.
std::shared_ptr<CFakeRecording> Stored(const std::string& text) {
  auto recording = std::make_shared<CFakeRecording>();
  recording->hasWorkspace = true;
  recording->workspace = text;
  return recording;
}

std::string RecordText(CImagerFile& doc) {
  const auto record = doc.reduceObjects().GetObjectByType<reduce::CWorkspaceReduceObject>(-1, false);
  return record ? record->xml : "<none>";
}

// The element `name` under the root of `text`, written alone; empty when absent.
std::string ElementText(const std::string& text, const char* name) {
  CXMLFile doc;
  if (!doc.LoadFromString(text) || !doc.Root() || !doc.FindFirst("workspaceFileSettings")) return {};
  CNode* element = doc.GetCurr()->FindChild(name);
  if (element == nullptr) return {};
  CXMLFile alone;
  // Writing a copy of the element in a document of its own makes the comparison independent of
  // where it stood and of the layout of the text around it.
  alone.Insert(element->Duplicate(), true);
  return alone.SaveToString();
}

// Counts direct children of the settings element only. Text that cannot be read gives 0 as well,
// so a count of 0 alone does not show that the text was sound.
unsigned CountElements(const std::string& text, const char* name) {
  CXMLFile doc;
  if (!doc.LoadFromString(text) || !doc.Root() || !doc.FindFirst("workspaceFileSettings")) return 0;
  unsigned n = 0;
  for (CNode* c = doc.GetCurr()->FindChild(name); c != nullptr; c = c->FindNext(name)) ++n;
  return n;
}

// Compares the 256 colours byte by byte and ignores the title, which the tests check separately.
bool SameColours(const reduce::CPalette& a, const reduce::CPalette& b) {
  return std::memcmp(a.colors(), b.colors(), 256 * sizeof(SRGB)) == 0;
}

// The first document lives in its own block and is gone before the second one attaches, so the
// recording is the only way the settings can travel between them.
TEST(ImagerFileSettings, SettingsSavedByOneDocumentAreReadByTheNext) {
  CScaledConverter::EnsureRegistered();
  auto recording = std::make_shared<CFakeRecording>();
  recording->camera = kConvertingCamera;
  {
    CImagerFile doc;
    ASSERT_TRUE(doc.Attach(recording));
    ASSERT_TRUE(doc.SetUnit(OBJECT_SIGNAL, Celsius));
    auto override = std::make_shared<CObjectParametersReduceObject>();
    override->emissivity = 0.95f;
    override->distance = 3.5f;
    doc.setObjectParameters(override);
    doc.rois().add(reduce::CreateRectRoi("Spot", {0, 0, 2, 3}));
    ASSERT_TRUE(reduce::LoadBuiltinPalette(doc.palette(), "Rainbow"));
    doc.scaler().setScaleMode(reduce::ScaleModeLinear);
    ASSERT_TRUE(doc.GetFrame(0, true));
    ASSERT_TRUE(doc.SaveWorkspace());
    EXPECT_EQ(recording->updates, 1u);
    // A save with nothing changed succeeds without writing, which is why the counter stays at 1.
    ASSERT_TRUE(doc.SaveWorkspace());
    EXPECT_EQ(recording->updates, 1u);
    ASSERT_TRUE(doc.SetUnit(COUNTS, Celsius));
    ASSERT_TRUE(doc.SaveWorkspace());
    EXPECT_EQ(recording->updates, 2u);
    // Returning to the first unit is again a change, because the comparison is with the text
    // stored last (COUNTS) and not with the one the document started from. The counter therefore
    // goes from 2 to 3.
    ASSERT_TRUE(doc.SetUnit(OBJECT_SIGNAL, Celsius));
    ASSERT_TRUE(doc.SaveWorkspace());
    EXPECT_EQ(recording->updates, 3u);
  }
  const std::string& text = recording->workspace;
  // The float 0.95f is slightly less than 0.95, yet it must be written in its short form and still
  // read back as exactly the same float, as the comparison in the second document requires.
  EXPECT_NE(text.find("emissivity=\"0.95\""), std::string::npos) << text;
  EXPECT_NE(text.find("override=\"true\""), std::string::npos);
  // Three writes have gone into this text by now. One element of each name shows that a save
  // replaces its elements and does not append to them.
  for (const char* name : {"source", "objectParameters", "scaleOptions", "roiList", "palette"})
    EXPECT_EQ(CountElements(text, name), 1u) << name;

  CImagerFile next;
  ASSERT_TRUE(next.Attach(recording));
  EXPECT_TRUE(next.hasWorkspaceUnit());
  EXPECT_EQ(next.workspaceUnit(), OBJECT_SIGNAL);
  EXPECT_EQ(next.workspaceTempType(), Celsius);
  // The stored unit is the caller's to apply.
  EXPECT_EQ(next.unit(), COUNTS);
  ASSERT_TRUE(next.objectParametersOverridden());
  EXPECT_EQ(next.objectParameters()->emissivity, 0.95f);
  EXPECT_EQ(next.objectParameters()->distance, 3.5f);
  // The list holds the ROI each document has from the start plus "Spot". Reading must not add the
  // stored first ROI to the one already there, which would give three.
  ASSERT_EQ(next.rois().size(), 2u);
  EXPECT_EQ(next.rois().at(1)->name, "Spot");
  EXPECT_EQ(next.palette().title(), "Rainbow");
  reduce::CPalette rainbow;
  ASSERT_TRUE(reduce::LoadBuiltinPalette(rainbow, "Rainbow"));
  EXPECT_TRUE(SameColours(next.palette(), rainbow));
  EXPECT_EQ(next.scaler().scaleMode(), reduce::ScaleModeLinear);
  // With the stored unit applied, nothing has changed and nothing is written.
  ASSERT_TRUE(next.SetUnit(next.workspaceUnit(), next.workspaceTempType()));
  // The text built from the settings just read has to equal the stored text. A value that changed
  // on its way through reading and writing would cause a needless fourth update.
  ASSERT_TRUE(next.SaveWorkspace());
  EXPECT_EQ(recording->updates, 3u);
}

// A save edits the stored document in place. Elements the view settings do not own must come back
// unchanged, and so must unknown attributes such as extra on source and the version on the root.
TEST(ImagerFileSettings, TheEnginesElementsSurviveASave) {
  const std::string stored =
      "<?xml version=\"1.0\"?>\r\n"
      "<workspaceFileSettings version=\"3\">\r\n"
      "\t<imageView zoom=\"2\" pan=\"1,3\"><overlay show=\"true\">note</overlay></imageView>\r\n"
      "\t<source unit=\"Counts\" temperatureType=\"Celsius\" extra=\"kept\"/>\r\n"
      "\t<playBounds start=\"3\" end=\"9\"/>\r\n"
      "\t<filterChain><filter name=\"Median\"><settings size=\"3\"/></filter></filterChain>\r\n"
      "\t<objectParameters override=\"false\" emissivity=\"0.5\"/>\r\n"
      "</workspaceFileSettings>\r\n";
  auto recording = Stored(stored);
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(recording));
  // "override" false applies nothing.
  EXPECT_FALSE(doc.objectParametersOverridden());
  ASSERT_TRUE(doc.SaveWorkspace());
  EXPECT_EQ(recording->updates, 1u);
  const std::string& saved = recording->workspace;
  for (const char* name : {"imageView", "playBounds", "filterChain"})
    EXPECT_EQ(ElementText(saved, name), ElementText(stored, name)) << name;
  EXPECT_NE(ElementText(saved, "imageView"), "");
  EXPECT_NE(ElementText(saved, "source").find("extra=\"kept\""), std::string::npos);
  // Without an active override the save removes the stored objectParameters element, so its
  // emissivity of 0.5 does not linger in the record.
  EXPECT_EQ(CountElements(saved, "objectParameters"), 0u);
  EXPECT_NE(saved.find("version=\"3\""), std::string::npos);
  ASSERT_TRUE(doc.SaveWorkspace());
  EXPECT_EQ(recording->updates, 1u);
}

TEST(ImagerFileSettings, ARecordingWithoutSettingsGetsThemAtTheFirstSave) {
  auto recording = std::make_shared<CFakeRecording>();
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(recording));
  EXPECT_EQ(RecordText(doc), "<none>");
  // This call updates only the document's record. The recording is not written, as the counter of
  // 0 below shows; that step belongs to SaveWorkspace.
  ASSERT_TRUE(doc.SaveWorkspaceToReduceObject());
  const std::string text = RecordText(doc);
  for (const char* name : {"source", "scaleOptions", "roiList", "palette"}) EXPECT_EQ(CountElements(text, name), 1u);
  EXPECT_EQ(CountElements(text, "objectParameters"), 0u);
  EXPECT_NE(ElementText(text, "palette").find("name=\"Grayscale\""), std::string::npos);
  EXPECT_EQ(recording->updates, 0u);

  // A palette without title leaves the stored element as it is.
  doc.palette().setTitle("");
  // The added ROI gives the second save something to change. The palette element staying the same
  // is then a result of its own and not of a save that did nothing.
  doc.rois().add(reduce::CreateRectRoi("r", {0, 0, 1, 1}));
  ASSERT_TRUE(doc.SaveWorkspaceToReduceObject());
  EXPECT_EQ(ElementText(RecordText(doc), "palette"), ElementText(text, "palette"));
  EXPECT_NE(ElementText(RecordText(doc), "roiList"), ElementText(text, "roiList"));
}

// A palette element can carry a name, a full colour table inside it, or both. The table wins where
// it reads, and the name is the fallback. The title is Rainbow in each case, even where the
// colours are Lava's, because the inner table has no title of its own.
TEST(ImagerFileSettings, ThePaletteByNameOrByItsOwnElement) {
  reduce::CPalette lava;
  ASSERT_TRUE(reduce::LoadBuiltinPalette(lava, "Lava"));
  lava.setTitle("");
  CXMLFile withChild;
  auto* root = new CNode("workspaceFileSettings");
  withChild.Insert(root, true);
  auto* element = new CNode("palette", std::vector<SNameValuePair>{{"name", "Rainbow"}});
  root->InsertChild(element, false);
  // The cursor has to be moved below the palette element before SaveXml, since the colours are
  // written at the current position and must end up inside that element.
  withChild.SetCurr(element);
  withChild.Child(true);
  ASSERT_TRUE(lava.SaveXml(withChild));

  reduce::CPalette rainbow;
  ASSERT_TRUE(reduce::LoadBuiltinPalette(rainbow, "Rainbow"));
  // The colours are held by reference, so both palettes have to be filled before this table and
  // outlive it.
  const struct {
    const char* what;
    std::string text;
    const reduce::CPalette& colours;
  } cases[] = {
      {"by name", "<workspaceFileSettings><palette name=\"Rainbow\"/></workspaceFileSettings>", rainbow},
      {"its own element without title", withChild.SaveToString(), lava},
      {"an element that does not read falls back to the name",
       "<workspaceFileSettings><palette name=\"Rainbow\"><qzrPalette version=\"1.0\"><palette>"
       "<color r=\"1\" g=\"2\" b=\"3\"/></palette></qzrPalette></palette></workspaceFileSettings>",
       rainbow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CImagerFile doc;
    ASSERT_TRUE(doc.Attach(Stored(c.text)));
    EXPECT_EQ(doc.palette().title(), "Rainbow");
    EXPECT_TRUE(SameColours(doc.palette(), c.colours));
  }
}

TEST(ImagerFileSettings, SaveWorkspaceFailsWhereTheRecordingCannotStoreIt) {
  CImagerFile closed;
  EXPECT_FALSE(closed.SaveWorkspace());

  auto readOnly = std::make_shared<CFakeRecording>();
  readOnly->canUpdate = false;
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(readOnly));
  EXPECT_FALSE(doc.SaveWorkspace());
  EXPECT_EQ(readOnly->updates, 0u);

  auto failing = std::make_shared<CFakeRecording>();
  failing->updateSucceeds = false;
  // The same document moves on to a second recording, so its record must be the new one's and
  // carry nothing over from the read-only recording.
  ASSERT_TRUE(doc.Attach(failing));
  EXPECT_FALSE(doc.SaveWorkspace());
  // The record keeps the new text, and the next save tries again.
  EXPECT_NE(RecordText(doc).find("roiList"), std::string::npos);
  // The settings have not changed since the failed attempt, yet this save must write. Whether a
  // write is due can therefore not be judged by comparing with the record alone, which already
  // holds the new text.
  failing->updateSucceeds = true;
  EXPECT_TRUE(doc.SaveWorkspace());
  EXPECT_EQ(failing->updates, 1u);
}

TEST(ImagerFileSettings, AFolderRecordingKeepsItsSettingsInItsSideFile) {
  CScratchDir dir;
  ASSERT_TRUE(WriteFits(dir / "frame1.fts", 6, 4, 1));
  ASSERT_TRUE(WriteFits(dir / "frame2.fts", 6, 4, 1));
  {
    // The document is closed before the folder is opened again, so the settings found then must
    // come from the side file on disk.
    CImagerFile doc;
    ASSERT_TRUE(doc.Open(fileSystem(), dir.path(), 0));
    EXPECT_STREQ(doc.file()->GetName(), "Folder");
    EXPECT_EQ(doc.numFrames(), 2u);
    doc.rois().add(reduce::CreateRectRoi("Corner", {0, 0, 2, 2}));
    ASSERT_TRUE(reduce::LoadBuiltinPalette(doc.palette(), "Rainbow"));
    ASSERT_TRUE(doc.GetFrame(1, true));
    ASSERT_TRUE(doc.SaveWorkspace());
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "folder.qzrset"));
  CImagerFile reopened;
  ASSERT_TRUE(reopened.Open(fileSystem(), dir.path(), 0));
  ASSERT_EQ(reopened.rois().size(), 2u);
  EXPECT_EQ(reopened.rois().at(1)->name, "Corner");
  EXPECT_EQ(reopened.palette().title(), "Rainbow");
  ASSERT_TRUE(reopened.GetFrame(0, true));
  // The restored ROI has to be a working one that gathers statistics on the new frame, not just a
  // name in the list.
  EXPECT_GT(reopened.rois().at(1)->stats.numPixels, 0u);
}

TEST(ImagerFileSettings, DamagedOrHostileStoredTextNeverStopsTheDocument) {
  // The 1500 opening tags are matched by as many closing ones, so the text is well formed and only
  // its depth can make the reader refuse it.
  const std::string deep = "<workspaceFileSettings>" + [] {
    std::string s;
    for (int i = 0; i < 1500; ++i) s += "<a>";
    for (int i = 0; i < 1500; ++i) s += "</a>";
    return s;
  }() + "</workspaceFileSettings>";
  // The flag separates two kinds of damage. Text that does not read as a settings document is kept
  // as it is and saving fails, so nothing in it gets overwritten. Text that reads but holds bad
  // values can be saved, with defaults in their place. An empty text has nothing to lose and is
  // saved too.
  const struct {
    const char* what;
    std::string text;
    bool saves;
  } cases[] = {
      {"empty", "", true},
      {"not XML", "this is not a settings text", false},
      {"truncated", "<workspaceFileSettings><source unit=\"Cou", false},
      {"another root", "<settings><source unit=\"Object Signal\"/></settings>", false},
      {"nested beyond the reader's limit", deep, false},
      {"unknown names", "<workspaceFileSettings><source unit=\"Kelvinx\" temperatureType=\"hot\"/></workspaceFileSettings>",
       true},
      {"numbers that are not numbers",
       "<workspaceFileSettings><objectParameters override=\"yes\" emissivity=\"abc\" distance=\"1e999\" "
       "relativeHumidity=\"nan\"/></workspaceFileSettings>",
       true},
      {"ROI list of another version", "<workspaceFileSettings><roiList version=\"9.9\"/></workspaceFileSettings>", true},
      {"hostile ROI",
       "<workspaceFileSettings><roiList version=\"1.6\" activeRoiIndex=\"4000000000\"><rois><roi type=\"Nonsense\" "
       "imageWidth=\"0\" imageHeight=\"70000\"><points><point x=\"nan\" y=\"1e300\"/><point x=\"-1e300\"/></points>"
       "</roi><roi type=\"Isotherm\"><isothermSettings trackMode=\"ByValue\" minValueScaled=\"inf\"><isothermValues>"
       "<isothermValue unit=\"Nowhere\" min=\"nan\"/></isothermValues></isothermSettings></roi></rois></roiList>"
       "</workspaceFileSettings>",
       true},
      {"unknown palette", "<workspaceFileSettings><palette name=\"NoSuchPalette\"/></workspaceFileSettings>", true},
      {"hostile scale options",
       "<workspaceFileSettings><scaleOptions mode=\"???\" plateauP=\"-5\" ldxSharpness=\"999\" linearIgnore=\"-1\" "
       "lockScale=\"true\"><customScale>1 2 x</customScale></scaleOptions><levelAndSpan mode=\"?\" scaledMin=\"nan\">"
       "<levelAndSpanValues><levelAndSpanValue unit=\"Counts\" min=\"inf\" max=\"-inf\"/></levelAndSpanValues>"
       "</levelAndSpan></workspaceFileSettings>",
       true},
      {"elements twice",
       "<workspaceFileSettings><roiList version=\"1.6\"/><roiList version=\"1.6\"/><source unit=\"Counts\"/>"
       "<source unit=\"Counts\"/></workspaceFileSettings>",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto recording = Stored(c.text);
    CImagerFile doc;
    ASSERT_TRUE(doc.Attach(recording));
    EXPECT_TRUE(doc.GetFrame(0, true));
    EXPECT_EQ(doc.SaveWorkspaceToReduceObject(), c.saves);
    if (!c.saves) {
      EXPECT_EQ(RecordText(doc), c.text);
      EXPECT_FALSE(doc.SaveWorkspace());
      EXPECT_EQ(recording->updates, 0u);
    } else {
      // This also covers the row with repeated elements: two stored ROI lists have to be reduced
      // to one by the save.
      EXPECT_EQ(CountElements(RecordText(doc), "roiList"), 1u);
      EXPECT_TRUE(doc.SaveWorkspace());
    }
    // An unknown unit name must count as no stored unit, so a caller who checks hasWorkspaceUnit
    // never gets UNIT_ERROR to apply.
    EXPECT_FALSE(doc.hasWorkspaceUnit() && doc.workspaceUnit() == UNIT_ERROR);
  }

  CImagerFile doc;
  // The rows are picked by position: 6 is the one with bad numbers, 9 the unknown palette and 5
  // the unknown names. A row inserted ahead of them shifts these indices.
  ASSERT_TRUE(doc.Attach(Stored(cases[6].text)));
  ASSERT_TRUE(doc.objectParametersOverridden());
  // The value "yes" switches the override on, and the unreadable emissivity "abc" becomes 0.
  EXPECT_EQ(doc.objectParameters()->emissivity, 0.0f);
  ASSERT_TRUE(doc.Attach(Stored(cases[9].text)));
  EXPECT_EQ(doc.palette().title(), "Grayscale");
  ASSERT_TRUE(doc.Attach(Stored(cases[5].text)));
  EXPECT_FALSE(doc.hasWorkspaceUnit());
  EXPECT_EQ(doc.workspaceTempType(), Celsius);
}

}  // namespace
}  // namespace zvk::file::test
