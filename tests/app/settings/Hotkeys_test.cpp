// The hotkey table: its 43 rows and their texts, the editor's flows, persistence through
// commit, revert and reset, and the printable cheat sheet as xmllint and Python read it.

#include "settings/AppSettingsModel.h"

#include "SettingsTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using HotkeyTest = settingstest::EmptyStore;

// One expected row of the table. An empty key marks a fixed binding, which the user cannot edit
// and which has no entry in the store. The text is in Qt's portable form, so it can be parsed back
// into a key code.
struct SDefault {
    const char* action;
    const char* key;
    HotkeyModel::HotkeyContext context;
    const char* text;
};

constexpr auto A = HotkeyModel::HOTKEY_CONTEXT_ACTIVE_FRAME;
constexpr auto E = HotkeyModel::HOTKEY_CONTEXT_ALL_ELIGIBLE_MODULES;
constexpr auto G = HotkeyModel::HOTKEY_CONTEXT_APP_WIDE;

// The position here is the row number in the model, so the order is part of what is tested. A new
// row also changes the numbers checked further down: 43 rows, 36 of them editable, and 2, 10 and
// 31 rows in the sections of the cheat sheet.
const SDefault kDefaults[] = {
    {"Start Recording", "hotkeyActiveStartRecord", A, "F5"},
    {"Stop Recording", "hotkeyActiveStopRecord", A, "Ctrl+F5"},
    {"Start Recording on All Cameras", "hotkeyEligibleStartRecord", E, "Shift+F5"},
    {"Stop Recording on All Cameras", "hotkeyEligibleStopRecord", E, "Ctrl+Shift+F5"},
    {"Start Recording on WTRX", "hotkeyActiveStartRecordWtrx", A, "F6"},
    {"Start Recording on all WTRXs", "hotkeyEligibleStartRecordWtrx", E, "Shift+F6"},
    {"Stop Recording on WTRX", "hotkeyActiveStopRecordWtrx", A, "Ctrl+F6"},
    {"Stop Recording on all WTRXs", "hotkeyEligibleStopRecordWtrx", E, "Ctrl+Shift+F6"},
    {"Take Snapshot", "hotkeyActiveTakeSnapshot", A, "F7"},
    {"Take Snapshot on All Cameras", "hotkeyEligibleTakeSnapshot", E, "Shift+F7"},
    {"Begin Playback from Starting Frames on All Files", "hotkeyEligiblePlayFromFirstBoundFrame", E, "Shift+F9"},
    {"Resume Playback from Current Frames on All Files", "hotkeyEligiblePlayFromCurrentFrame", E, "Shift+F11"},
    {"Stop Playback on All Files", "hotkeyEligibleStopPlayback", E, "Ctrl+Shift+F9"},
    {"Jump to First Frame on All Files", "hotkeyEligibleJumpToFirstFrame", E, "Ctrl+["},
    {"Jump to Last Frame on All Files", "hotkeyEligibleJumpToLastFrame", E, "Ctrl+]"},
    {"Export PNG/JPG/TIFF/BMP", "hotkeyActiveExportNonradioImage", A, "F8"},
    {"Refresh Camera Controller", "hotkeyActiveRefreshCamCtrl", A, "F9"},
    {"Open Record Settings", "hotkeyActiveOpenRecordSettings", A, "Ctrl+Alt+R"},
    {"Auto Focus", "hotkeyActiveAutoFocus", A, "Ctrl+Alt+A"},
    {"Start/Stop Playback", "hotkeyActiveStartStop", A, "Space"},
    {"Step Forward 1 Frame", "hotkeyActiveForwardFrame", A, "Ctrl+Right"},
    {"Step Back 1 Frame", "hotkeyActiveBackwardFrame", A, "Ctrl+Left"},
    {"Jump To First Frame", "hotkeyActiveJumpToFirstFrame", A, "Home"},
    {"Jump To Last Frame", "hotkeyActiveJumpToLastFrame", A, "End"},
    {"Toggle Pause on Live Video", "hotkeyActiveTogglePause", A, "Pause"},
    {"Delete Selected ROI", "", A, "Del"},
    {"Select Next ROI", "", A, "Tab"},
    {"Move ROI Up", "", A, "Up"},
    {"Move ROI Down", "", A, "Down"},
    {"Move ROI Left", "", A, "Left"},
    {"Move ROI Right", "", A, "Right"},
    {"Open File", "hotkeyAppwideOpenFile", G, "Ctrl+O"},
    {"Cancel Adding or Moving A Module", "", G, "Esc"},
    {"Show Preset #0", "hotkeyActiveShowPreset0", A, "Ctrl+0"},
    {"Show Preset #1", "hotkeyActiveShowPreset1", A, "Ctrl+1"},
    {"Show Preset #2", "hotkeyActiveShowPreset2", A, "Ctrl+2"},
    {"Show Preset #3", "hotkeyActiveShowPreset3", A, "Ctrl+3"},
    {"Show Preset #4", "hotkeyActiveShowPreset4", A, "Ctrl+4"},
    {"Show Preset #5", "hotkeyActiveShowPreset5", A, "Ctrl+5"},
    {"Show Preset #6", "hotkeyActiveShowPreset6", A, "Ctrl+6"},
    {"Show Preset #7", "hotkeyActiveShowPreset7", A, "Ctrl+7"},
    {"Show Superframes", "hotkeyActiveShowSuperframes", A, "Ctrl+8"},
    {"Show All Presets", "hotkeyActiveShowAllPresets", A, "Ctrl+9"},
};

// Finds a row by its storage key, so tests do not depend on row numbers. An unknown key gives -1,
// which prepHotkeyEditor() ignores. The empty key is shared by all fixed rows and would find just
// the first of them.
int rowOf(AppSettingsModel& settings, const char* key)
{
    for (int i = 0; i < settings.hotkeyListModel()->size(); ++i) {
        if (settings.hotkeyAt(i)->qSettingStorageKey() == QLatin1String(key))
            return i;
    }
    return -1;
}

// A key press in the editor as its text field hands it over: modifiers first, then the key.
void press(AppSettingsModel& settings, uint modifiers, uint key)
{
    // Setting the modifiers does not change the code shown. They are merged when the key code is
    // set, so the reverse order would combine the new key with the modifiers of the previous
    // press. The last call then looks for another row using the result.
    settings.setHotkeyEditorModifiers(modifiers);
    settings.setHotkeyEditorKeycode(key);
    settings.checkIfPotentialKeycodeIsAlreadyInUse();
}

TEST_F(HotkeyTest, AFreshStoreGivesTheFortyThreeDefaults)
{
    AppSettingsModel settings;
    ASSERT_EQ(settings.hotkeyListModel()->size(), 43);
    int editable = 0;
    for (int i = 0; i < 43; ++i) {
        const HotkeyModel* row = settings.hotkeyAt(i);
        const SDefault& expected = kDefaults[i];
        SCOPED_TRACE(expected.action);
        EXPECT_EQ(row->actionName(), expected.action);
        EXPECT_EQ(row->qSettingStorageKey(), expected.key);
        EXPECT_EQ(row->context(), expected.context);
        EXPECT_EQ(row->keycodeHumanReadable(), expected.text);
        // A combined code is the key with its modifier bits: Ctrl+O is 0x04000000 | 0x4F =
        // 0x0400004F. Deriving it from the text checks that the row's code and its readable text
        // agree.
        EXPECT_EQ(row->keycode(), uint(QKeySequence::fromString(expected.text, QKeySequence::PortableText)[0].toCombined()));
        EXPECT_EQ(row->editable(), QLatin1String(expected.key) != QLatin1String(""));
        EXPECT_FALSE(row->hasBeenModified());
        editable += row->editable();
    }
    // 43 rows less the 7 with an empty key: the delete, select and four move rows for the ROI, and
    // the cancel row.
    EXPECT_EQ(editable, 36);
    // 0x01000038 is Qt::Key_F9, the default of the "Refresh Camera Controller" row.
    EXPECT_EQ(settings.getCameraControllerRefreshHotkey(), 0x01000038u);
    settings.commitHotkeyChanges();
    EXPECT_TRUE(QSettings().allKeys().isEmpty()) << "committing without an edit writes nothing";
    EXPECT_EQ(settings.convertHotkeyContextToHumanReadable(2), "General Hotkeys");
    // 2 is the last context with a heading; a number beyond it gives an empty text.
    EXPECT_EQ(settings.convertHotkeyContextToHumanReadable(3), QString());
}

TEST_F(HotkeyTest, TheEditorRefusesBareModifiersAndNamesTheActionAKeyIsUsedBy)
{
    AppSettingsModel settings;
    const int startRecording = rowOf(settings, "hotkeyActiveStartRecord");
    settings.prepHotkeyEditor(startRecording);
    EXPECT_EQ(settings.hotkeyEditorActionName(), "Start Recording");
    EXPECT_EQ(settings.hotkeyEditorKeycode(), 0x01000034u);
    // Opening the editor shows the row's present key, F5, but that alone does not count as input.
    // A key has to be pressed before the combination is acceptable.
    EXPECT_FALSE(settings.keyAndModifiersAreAcceptable()) << "no key handled since start";

    press(settings, Qt::ShiftModifier, Qt::Key_Shift);
    // A modifier pressed alone leaves just its bit, with no key part, and so cannot be saved.
    EXPECT_EQ(settings.hotkeyEditorKeycode(), 0x02000000u);
    EXPECT_FALSE(settings.keyAndModifiersAreAcceptable());
    press(settings, Qt::ShiftModifier, Qt::Key_F5);
    // Shift and F5 together: 0x02000000 | 0x01000034 = 0x03000034.
    EXPECT_EQ(settings.hotkeyEditorKeycode(), 0x03000034u);
    EXPECT_EQ(settings.hotkeyEditorKeycodeHumanReadable(), "Shift+F5");
    EXPECT_TRUE(settings.keyAndModifiersAreAcceptable());
    // The two answers are independent. A combination another row uses is still acceptable; the
    // editor names the other action and leaves the decision to the user.
    EXPECT_TRUE(settings.keyAndModifiersAlreadyInUse());
    EXPECT_EQ(settings.actionNameOfKeycodeAlreadyInUse(), "Start Recording on All Cameras");

    // While the editor shows F5, F5 again is ignored whatever its modifiers: Ctrl+F5 comes
    // through the bare Control press first.
    settings.prepHotkeyEditor(startRecording);
    press(settings, Qt::ControlModifier, Qt::Key_F5);
    EXPECT_EQ(settings.hotkeyEditorKeycode(), 0x01000034u);
    // The bare Control press replaces the F5 on show, so the F5 that follows is a different key
    // again and is accepted, giving 0x04000000 | 0x01000034 = 0x05000034.
    press(settings, Qt::ControlModifier, Qt::Key_Control);
    EXPECT_EQ(settings.hotkeyEditorKeycode(), 0x04000000u);
    press(settings, Qt::ControlModifier, Qt::Key_F5);
    EXPECT_EQ(settings.hotkeyEditorKeycode(), 0x05000034u);
    EXPECT_EQ(settings.actionNameOfKeycodeAlreadyInUse(), "Stop Recording");

    // Fixed rows take part; the row's own binding never counts; the keypad bit never reaches a code.
    press(settings, Qt::NoModifier, Qt::Key_Delete);
    EXPECT_EQ(settings.actionNameOfKeycodeAlreadyInUse(), "Delete Selected ROI");
    // F5 belongs to "Start Recording", the row being edited, so it is no conflict.
    press(settings, Qt::NoModifier, Qt::Key_F5);
    EXPECT_FALSE(settings.keyAndModifiersAlreadyInUse());
    EXPECT_EQ(settings.integrateModifiersIntoKey(Qt::KeypadModifier, Qt::Key_5),
        settings.integrateModifiersIntoKey(Qt::NoModifier, Qt::Key_5));

    // An index that names no row changes nothing.
    settings.prepHotkeyEditor(-1);
    // Valid rows are 0 to 42, so 43 is the first index past the end. The editor keeps the row it
    // had.
    settings.prepHotkeyEditor(43);
    EXPECT_EQ(settings.hotkeyEditorActionName(), "Start Recording");
}

TEST_F(HotkeyTest, BindingsArePendingUntilCommittedAndResetRemovesThem)
{
    AppSettingsModel settings;
    // The row number stays valid for the other AppSettingsModel objects made below, since the
    // table has the same order in each of them.
    const int open = rowOf(settings, "hotkeyAppwideOpenFile");
    settings.prepHotkeyEditor(open);
    press(settings, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_O);
    // Moves the editor's code into the row, marks the row as modified and clears the editor. The
    // store is not touched until commitHotkeyChanges().
    settings.setHotkeyAndMarkAsModified();
    EXPECT_EQ(settings.hotkeyEditorActionName(), QString()) << "the editor is idle again";
    EXPECT_EQ(settings.hotkeyEditorKeycode(), 0u);
    EXPECT_TRUE(settings.hotkeyAt(open)->hasBeenModified());
    EXPECT_FALSE(QSettings().contains("hotkeyAppwideOpenFile"));

    settings.revertHotkeyChanges();
    EXPECT_EQ(settings.hotkeyAt(open)->keycode(), 0x0400004Fu) << "revert drops the pending binding";

    settings.prepHotkeyEditor(open);
    press(settings, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_O);
    settings.setHotkeyAndMarkAsModified();
    // Re-saving a row with its own binding marks it, and committing stores even the default.
    const int space = rowOf(settings, "hotkeyActiveStartStop");
    settings.prepHotkeyEditor(space);
    // No key was pressed, so the row receives the code it already had. The mark alone decides that
    // it is written on commit, not a comparison with the default.
    settings.setHotkeyAndMarkAsModified();
    settings.commitHotkeyChanges();
    // Ctrl, Shift and O: 0x04000000 | 0x02000000 | 0x4F = 0x0600004F.
    EXPECT_EQ(QSettings().value("hotkeyAppwideOpenFile").toUInt(), 0x0600004Fu);
    EXPECT_EQ(QSettings().value("hotkeyActiveStartStop").toUInt(), 0x20u);
    // A new model reads the store when it is constructed, as the application does after a restart.
    EXPECT_EQ(AppSettingsModel().hotkeyAt(open)->keycodeHumanReadable(), "Ctrl+Shift+O");

    // A setting that is no hotkey. It must survive the reset, which would not be so if the whole
    // store were cleared.
    QSettings().setValue("drawRoiNames", false);
    // Takes effect in the store and in the rows at once, with no commit after it.
    settings.resetAllHotkeysToFactoryDefaults();
    EXPECT_EQ(QSettings().allKeys(), QStringList{"drawRoiNames"}) << "reset takes the bindings and nothing else";
    EXPECT_EQ(settings.hotkeyAt(open)->keycode(), 0x0400004Fu);

    // A stored binding that is no number, or no key a press could give, reads as the default.
    for (const char* text : {"[General]\nhotkeyAppwideOpenFile=ctrl-o\n", "[General]\nhotkeyAppwideOpenFile=0\n",
             "[General]\nhotkeyAppwideOpenFile=536870991\n", "[General]\nhotkeyAppwideOpenFile=-5\n"}) {
        // Each text is tried with a newly constructed model, since bindings are read at
        // construction. 536870991 is 0x2000004F, the letter O with Qt's keypad bit, which the
        // editor never lets into a code; -5 and 0 are numbers but not usable keys.
        settingstest::writeStoreFile(text);
        EXPECT_EQ(AppSettingsModel().hotkeyAt(open)->keycode(), 0x0400004Fu) << text;
    }
}

TEST_F(HotkeyTest, TheCheatSheetIsValidHtmlWithEveryRowInItsSection)
{
    QTemporaryDir folder;
    AppSettingsModel settings;
    // Markup in an action's binding text must not break the page: bind Ctrl+< to a row.
    settings.prepHotkeyEditor(rowOf(settings, "hotkeyAppwideOpenFile"));
    press(settings, Qt::ControlModifier, Qt::Key_Less);
    // The binding is left uncommitted on purpose of the check: the sheet must print what the rows
    // hold now, not what is stored.
    settings.setHotkeyAndMarkAsModified();

    // The target may be a file address or a plain path. ".html" is added only when the name lacks
    // it, whatever its case: "sheet" becomes "sheet.html", while "Upper.HTML" and "plain
    // path.Html" keep their names.
    struct Case {
        QString asked;
        QString written;
    } const cases[] = {
        {QUrl::fromLocalFile(folder.path() + "/sheet").toString(), folder.path() + "/sheet.html"},
        {QUrl::fromLocalFile(folder.path() + "/Upper.HTML").toString(), folder.path() + "/Upper.HTML"},
        {folder.path() + "/plain path.Html", folder.path() + "/plain path.Html"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(settings.generateHotkeysCheatsheet(c.asked)) << c.asked.toStdString();
    for (const Case& c : cases)
        EXPECT_TRUE(QFile::exists(c.written)) << c.written.toStdString();
    // Missing folders are not created for the user; the call reports failure.
    EXPECT_FALSE(settings.generateHotkeysCheatsheet(folder.path() + "/missing/folder/sheet"));

    const QString sheet = cases[0].written;
    // The file starts with the doctype, the charset and only then <html>, read as bytes.
    EXPECT_EQ(settingstest::pythonJson(R"(
import json, sys
print(json.dumps([open(sys.argv[1], "rb").read(52).decode("ascii")]))
)", {sheet}).array().at(0).toString(),
        R"(<!DOCTYPE html><meta charset="UTF-8"><html><title>VY)");
    // libxml2 notes the <html> after the <meta> as misplaced and nothing else; its tree has
    // the charset and the title in the head.
    QProcess xmllint;
    xmllint.start("xmllint", {"--html", "--xpath", "concat(/html/head/meta/@charset, '|', /html/head/title)", sheet});
    // Also false when xmllint cannot be started, so a machine without the tool fails here and not
    // in the checks of its output.
    ASSERT_TRUE(xmllint.waitForFinished(60000));
    const QString complaints = QString::fromUtf8(xmllint.readAllStandardError());
    EXPECT_EQ(xmllint.exitCode(), 0) << complaints.toStdString();
    EXPECT_EQ(QString::fromUtf8(xmllint.readAllStandardOutput()).trimmed(), "UTF-8|VYRA Velmora - Hotkeys Cheatsheet");
    // Keeps the lines that contain "error". The parser also prints the source line and a position
    // marker for each complaint, and those must not be counted.
    const QStringList errors = complaints.split('\n').filter("error");
    EXPECT_EQ(errors.size(), 1) << complaints.toStdString();
    // value(0) gives an empty text when the list is empty, where indexing would be invalid, so a
    // sheet without complaints fails the check and does not end the run.
    EXPECT_TRUE(errors.value(0).contains("misplaced <html> tag")) << complaints.toStdString();

    // Collects the rows under the <h3> heading that precedes them. Only <td> cells are gathered,
    // so a row without any is left out of the counts. HTMLParser decodes character references in
    // text by default, which is why an escaped "<" arrives as the character itself. Text may come
    // in several pieces, so it is appended and not assigned.
    const QJsonArray sections = settingstest::pythonJson(R"(
import html.parser, json, sys
class Sheet(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.sections, self.cells, self.where = [], None, None
    def handle_starttag(self, tag, attrs):
        if tag == "h3": self.where = "h3"; self.sections.append({"title": "", "rows": []})
        elif tag == "tr" and self.sections: self.cells = []
        elif tag == "td": self.where = "td"; self.cells.append("")
    def handle_endtag(self, tag):
        if tag == "tr" and self.cells: self.sections[-1]["rows"].append(self.cells)
        if tag == "tr": self.cells = None
        self.where = None
    def handle_data(self, data):
        if self.where == "h3": self.sections[-1]["title"] += data
        elif self.where == "td": self.cells[-1] += data
sheet = Sheet()
sheet.feed(open(sys.argv[1], encoding="utf-8").read())
print(json.dumps(sheet.sections))
)", {sheet}).array();
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0]["title"].toString(), "General Hotkeys");
    EXPECT_EQ(sections[1]["title"].toString(), "Synchronized Hotkeys for all Imagery View Modules");
    EXPECT_EQ(sections[2]["title"].toString(), "Active Frame Hotkeys for only the selected Imagery View Module");
    // The three counts add up to the table: 2 + 10 + 31 = 43, so no row is lost or listed twice.
    EXPECT_EQ(sections[0]["rows"].toArray().size(), 2);
    EXPECT_EQ(sections[1]["rows"].toArray().size(), 10);
    EXPECT_EQ(sections[2]["rows"].toArray().size(), 31);
    // The cells are the action, its key and whether the user can change it. "Open File" is
    // editable; the other row of this section, the fixed Esc binding, must say "No".
    const QJsonArray open = sections[0]["rows"].toArray()[0].toArray();
    EXPECT_EQ(open[0].toString(), "Open File");
    EXPECT_EQ(open[1].toString(), "Ctrl+<") << "the text survives, escaped";
    EXPECT_EQ(open[2].toString(), "Yes");
    EXPECT_EQ(sections[0]["rows"].toArray()[1].toArray()[2].toString(), "No");
    // This is the first row of the whole table, yet it opens the last section: rows are grouped by
    // context and keep the table's order within each group.
    EXPECT_EQ(sections[2]["rows"].toArray()[0].toArray()[0].toString(), "Start Recording") << "table order";
}

} // namespace
