// The hotkey table of `AppSettingsModel`: its rows, the editor, persistence and the
// HTML cheat sheet.
#include "AppSettingsModel.h"

#include "SettingsStore.h"
#include "StagedFile.h"
#include "toolkit/DialogPaths.h"
#include "toolkit/StoreAndNotify.h"

#include <QCoreApplication>
#include <QUrl>

#include <limits>

namespace {

// These have the values of Qt's own keyboard modifier flags, so the modifiers of a key event can
// be OR-ed into a key without conversion. Together they make the mask 0x1E000000.
constexpr unsigned kShift = 0x02000000;
constexpr unsigned kCtrl = 0x04000000;
constexpr unsigned kAlt = 0x08000000;
constexpr unsigned kMeta = 0x10000000;
constexpr unsigned kModifierBits = kShift | kCtrl | kAlt | kMeta;

// One built-in hotkey. `code` is a key part OR-ed with modifier bits, and related rows often
// differ only in those bits: 0x01000034 starts recording, 0x05000034 adds `kCtrl` and stops it,
// 0x03000034 adds `kShift` and starts it on all cameras. `action` is the untranslated source text.
// `key` is the name the binding is stored under, so renaming it loses what users saved.
struct SHotkeyRow {
    const char* action;
    const char* key; // empty for a fixed row
    HotkeyModel::HotkeyContext context;
    unsigned code;
};

constexpr auto kActive = HotkeyModel::HOTKEY_CONTEXT_ACTIVE_FRAME;
constexpr auto kEligible = HotkeyModel::HOTKEY_CONTEXT_ALL_ELIGIBLE_MODULES;
constexpr auto kAppWide = HotkeyModel::HOTKEY_CONTEXT_APP_WIDE;

// In table order: the dispatch takes the first row whose code matches.
constexpr SHotkeyRow kHotkeyTable[] = {
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Start Recording"), "hotkeyActiveStartRecord", kActive, 0x01000034},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Stop Recording"), "hotkeyActiveStopRecord", kActive, 0x05000034},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Start Recording on All Cameras"), "hotkeyEligibleStartRecord", kEligible,
        0x03000034},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Stop Recording on All Cameras"), "hotkeyEligibleStopRecord", kEligible,
        0x07000034},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Start Recording on WTRX"), "hotkeyActiveStartRecordWtrx", kActive,
        0x01000035},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Start Recording on all WTRXs"), "hotkeyEligibleStartRecordWtrx",
        kEligible, 0x03000035},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Stop Recording on WTRX"), "hotkeyActiveStopRecordWtrx", kActive,
        0x05000035},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Stop Recording on all WTRXs"), "hotkeyEligibleStopRecordWtrx", kEligible,
        0x07000035},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Take Snapshot"), "hotkeyActiveTakeSnapshot", kActive, 0x01000036},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Take Snapshot on All Cameras"), "hotkeyEligibleTakeSnapshot", kEligible,
        0x03000036},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Begin Playback from Starting Frames on All Files"),
        "hotkeyEligiblePlayFromFirstBoundFrame", kEligible, 0x03000038},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Resume Playback from Current Frames on All Files"),
        "hotkeyEligiblePlayFromCurrentFrame", kEligible, 0x0300003A},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Stop Playback on All Files"), "hotkeyEligibleStopPlayback", kEligible,
        0x07000038},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Jump to First Frame on All Files"), "hotkeyEligibleJumpToFirstFrame",
        kEligible, 0x0400005B},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Jump to Last Frame on All Files"), "hotkeyEligibleJumpToLastFrame",
        kEligible, 0x0400005D},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Export PNG/JPG/TIFF/BMP"), "hotkeyActiveExportNonradioImage", kActive,
        0x01000037},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Refresh Camera Controller"), "hotkeyActiveRefreshCamCtrl", kActive,
        0x01000038},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Open Record Settings"), "hotkeyActiveOpenRecordSettings", kActive,
        0x0C000052},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Auto Focus"), "hotkeyActiveAutoFocus", kActive, 0x0C000041},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Start/Stop Playback"), "hotkeyActiveStartStop", kActive, 0x00000020},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Step Forward 1 Frame"), "hotkeyActiveForwardFrame", kActive, 0x05000014},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Step Back 1 Frame"), "hotkeyActiveBackwardFrame", kActive, 0x05000012},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Jump To First Frame"), "hotkeyActiveJumpToFirstFrame", kActive,
        0x01000010},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Jump To Last Frame"), "hotkeyActiveJumpToLastFrame", kActive, 0x01000011},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Toggle Pause on Live Video"), "hotkeyActiveTogglePause", kActive,
        0x01000008},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Delete Selected ROI"), "", kActive, 0x01000007},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Select Next ROI"), "", kActive, 0x01000001},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Move ROI Up"), "", kActive, 0x01000013},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Move ROI Down"), "", kActive, 0x01000015},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Move ROI Left"), "", kActive, 0x01000012},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Move ROI Right"), "", kActive, 0x01000014},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Open File"), "hotkeyAppwideOpenFile", kAppWide, 0x0400004F},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Cancel Adding or Moving A Module"), "", kAppWide, 0x01000000},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Show Preset #0"), "hotkeyActiveShowPreset0", kActive, 0x04000030},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Show Preset #1"), "hotkeyActiveShowPreset1", kActive, 0x04000031},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Show Preset #2"), "hotkeyActiveShowPreset2", kActive, 0x04000032},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Show Preset #3"), "hotkeyActiveShowPreset3", kActive, 0x04000033},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Show Preset #4"), "hotkeyActiveShowPreset4", kActive, 0x04000034},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Show Preset #5"), "hotkeyActiveShowPreset5", kActive, 0x04000035},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Show Preset #6"), "hotkeyActiveShowPreset6", kActive, 0x04000036},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Show Preset #7"), "hotkeyActiveShowPreset7", kActive, 0x04000037},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Show Superframes"), "hotkeyActiveShowSuperframes", kActive, 0x04000038},
    {QT_TRANSLATE_NOOP("AppSettingsModel", "Show All Presets"), "hotkeyActiveShowAllPresets", kActive, 0x04000039},
};

// Qt reports a modifier pressed alone as a key with its own code. Those codes lie below `kShift`,
// so `usableKeycode` would accept them as a key part; they have to be recognised here, before a
// code is built.
bool isBareModifier(unsigned key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt;
}

// A stored binding is a key part (below the modifier bits) with modifier bits only; the
// keypad bit, the other high bits and the empty code bind nothing a press could give.
bool usableKeycode(unsigned code)
{
    // 0x05000034 loses `kCtrl` and leaves 0x01000034, which is usable. 0x04000000 leaves 0, a
    // modifier without a key, and 0x20000034 keeps a bit above the modifiers; both are refused.
    return (code & ~kModifierBits) != 0 && (code & ~kModifierBits) < kShift;
}

// The context must be the one named in the QT_TRANSLATE_NOOP marks, or the lookup misses and
// returns the source text. The disambiguation separates short words such as "Yes" that may need
// another translation elsewhere.
QString translated(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("AppSettingsModel", text, disambiguation);
}

} // namespace

// The cast gives null for a null entry or an object of another type. Callers that take an index
// from outside check for that; loops from 0 to the list's size use the row directly.
HotkeyModel* AppSettingsModel::hotkeyAt(int index) const
{
    return qobject_cast<HotkeyModel*>(m_hotkeys.at(index));
}

// Builds the rows from the table and the store, discarding the old rows with any uncommitted
// codes. Reverting and resetting both rely on this. Code that keeps a row pointer has to fetch it
// again afterwards.
void AppSettingsModel::setupHotkeys()
{
    // The owning list deletes its rows later, so QML delegates that hold one stay valid.
    m_hotkeys.removeAll();
    for (const SHotkeyRow& row : kHotkeyTable) {
        const QString key = QString::fromLatin1(row.key);
        const bool editable = !key.isEmpty();
        unsigned code = row.code;
        if (editable) {
            // The full unsigned range is allowed in this read because a range cannot describe a
            // valid code; `usableKeycode` decides, and an unusable stored value gives way to the
            // table's code. The store itself is not corrected.
            code = settingsstore::readUInt(key, row.code, 0, std::numeric_limits<unsigned>::max());
            if (!usableKeycode(code))
                code = row.code;
        }
        m_hotkeys.append(new HotkeyModel(translated(row.action), key, row.context, code, editable));
    }
}

// Modifier bits already in `key` are kept, so combining the same modifiers twice changes nothing.
// Bits of `modifiers` outside the mask, such as Qt's keypad flag, are dropped. 0x04000000 with
// 0x4F gives 0x0400004F; a lone Shift press with `kShift` held gives 0x02000000, with no key part.
uint AppSettingsModel::integrateModifiersIntoKey(uint modifiers, uint key)
{
    return (isBareModifier(key) ? 0u : key) | (modifiers & kModifierBits);
}

// Besides combining, this records whether the key can stand as a binding: a bare modifier is shown
// in the editor but marked as not acceptable.
unsigned AppSettingsModel::integrateModifiersIntoKeyAndCheck(unsigned modifiers, unsigned key)
{
    m_editorAcceptable = !isBareModifier(key);
    return integrateModifiersIntoKey(modifiers, key);
}

// Only stores the modifiers; the shown code is not recomputed. They therefore have to be set
// before `setHotkeyEditorKeycode`, which combines them with the key.
void AppSettingsModel::setHotkeyEditorModifiers(unsigned modifiers)
{
    storeAndNotify(this, m_editorModifiers, modifiers, &AppSettingsModel::hotkeyEditorModifiersChanged);
}

void AppSettingsModel::setHotkeyEditorKeycode(unsigned key)
{
    // The raw key against the combined code: a key already shown is ignored whatever
    // modifiers it carries.
    if (key == m_editorKeycode)
        return;
    // This also updates `m_editorAcceptable`, so that flag is current by the time the signal goes
    // out.
    m_editorKeycode = integrateModifiersIntoKeyAndCheck(m_editorModifiers, key);
    emit hotkeyEditorKeycodeChanged();
}

QString AppSettingsModel::hotkeyEditorKeycodeHumanReadable() const
{
    return HotkeyModel::convertKeycodeToHumanReadable(m_editorKeycode);
}

QString AppSettingsModel::hotkeyEditorActionName() const
{
    const HotkeyModel* row = hotkeyAt(m_editorRow);
    return row ? row->actionName() : QString();
}

uint AppSettingsModel::getCameraControllerRefreshHotkey() const
{
    unsigned code = 0;
    // The row is found by its storage key, so neither the table order nor the translation matters.
    // The result includes an edit not yet committed, and is 0 while the list is empty.
    for (int i = 0; i < m_hotkeys.size(); ++i) {
        if (hotkeyAt(i)->qSettingStorageKey() == QLatin1String("hotkeyActiveRefreshCamCtrl"))
            code = hotkeyAt(i)->keycode();
    }
    return code;
}

// Starts an edit: the editor takes the row's current code, and the in-use result left from an
// earlier edit is cleared. An index without a row leaves the editor as it was. Each field is set
// before its signal, so listeners that read back get the new value.
void AppSettingsModel::prepHotkeyEditor(int index)
{
    const HotkeyModel* row = hotkeyAt(index);
    if (index < 0 || !row)
        return;
    m_editorRow = index;
    emit hotkeyEditorActionNameChanged();
    m_editorKeycode = row->keycode();
    emit hotkeyEditorKeycodeChanged();
    m_editorInUse = false;
    m_editorInUseName.clear();
    emit keyAndModifiersAlreadyInUseChanged();
}

// Looks for another row with the editor's code and keeps the first one's name for display. It only
// reports: no row is changed, and storing the code is left to `setHotkeyAndMarkAsModified`. The
// signal is sent on every call, even if the result is the same as before.
void AppSettingsModel::checkIfPotentialKeycodeIsAlreadyInUse()
{
    // The editor's code normally has its modifiers in it already; OR-ing them in again is
    // harmless, as 0x0400004F with 0x04000000 stays 0x0400004F.
    const unsigned code = integrateModifiersIntoKey(m_editorModifiers, m_editorKeycode);
    const HotkeyModel* edited = hotkeyAt(m_editorRow);
    for (int i = 0; i < m_hotkeys.size(); ++i) {
        const HotkeyModel* row = hotkeyAt(i);
        // The edited row is left out, so keeping its present code does not count as a clash with
        // itself.
        if (row->keycode() == code && row != edited) {
            m_editorInUse = true;
            m_editorInUseName = row->actionName();
            emit keyAndModifiersAlreadyInUseChanged();
            return;
        }
    }
    m_editorInUse = false;
    m_editorInUseName.clear();
    emit keyAndModifiersAlreadyInUseChanged();
}

// Moves the editor's code into the row, in memory only, and then empties the editor. The modified
// mark is what makes `commitHotkeyChanges` write the row; without it the new code would last only
// until the rows are next rebuilt.
void AppSettingsModel::setHotkeyAndMarkAsModified()
{
    HotkeyModel* row = hotkeyAt(m_editorRow);
    if (!row)
        return;
    row->setKeycode(m_editorKeycode);
    row->setHasBeenModified(true);
    m_editorRow = -1;
    emit hotkeyEditorActionNameChanged();
    m_editorKeycode = 0;
    emit hotkeyEditorKeycodeChanged();
}

// Writes just the rows marked as modified and clears the mark, so a second commit with no edit in
// between writes nothing. A code is written even if it equals the table's default.
void AppSettingsModel::commitHotkeyChanges()
{
    for (int i = 0; i < m_hotkeys.size(); ++i) {
        HotkeyModel* row = hotkeyAt(i);
        if (!row->hasBeenModified())
            continue;
        settingsstore::write(row->qSettingStorageKey(), row->keycode());
        row->setHasBeenModified(false);
    }
}

void AppSettingsModel::revertHotkeyChanges()
{
    // Uncommitted codes exist only in the rows, so rebuilding from the store is enough to drop
    // them.
    setupHotkeys();
}

void AppSettingsModel::resetAllHotkeysToFactoryDefaults()
{
    // The keys have to go before the rows are rebuilt; the other way round, the rebuild would read
    // the saved codes again. Fixed rows are skipped because they have no stored binding.
    for (int i = 0; i < m_hotkeys.size(); ++i) {
        if (hotkeyAt(i)->editable())
            settingsstore::remove(hotkeyAt(i)->qSettingStorageKey());
    }
    setupHotkeys();
}

QString AppSettingsModel::convertHotkeyContextToHumanReadable(uint contextInt) const
{
    // The argument is unsigned, so any value above 2, such as 3 or 4294967295, is turned into -1
    // before the conversion to text.
    return HotkeyModel::convertContextToHumanReadable(contextInt > 2 ? -1 : int(contextInt));
}

// Builds the whole page in memory and hands it over in one write, whose result is returned. The
// codes come from the rows, so edits not yet committed appear too.
bool AppSettingsModel::generateHotkeysCheatsheet(const QString& fileWithPath)
{
    QString path = dialogpaths::localPath(fileWithPath);
    // "keys" becomes "keys.html" and "keys.HTML" stays as it is. An empty path stays empty, so no
    // file called just ".html" results.
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        path += QLatin1String(".html");

    const QString title = translated("VYRA Velmora - Hotkeys Cheatsheet").toHtmlEscaped();
    const QString yes = translated("Yes", "Hotkey Editable").toHtmlEscaped();
    const QString no = translated("No", "Hotkey Editable").toHtmlEscaped();
    // The charset declaration follows the doctype at once, ahead of <html>, where a reader
    // sniffing the first bytes for the encoding finds it; HTML parsers take the <html> after
    // it into the same tree.
    QString html = QStringLiteral("<!DOCTYPE html><meta charset=\"UTF-8\"><html><title>") + title
        + QStringLiteral("</title><style>"
                         "table { width: 100%; border: 1px solid black; border-collapse: collapse; padding-top: 0px; }"
                         "th { height: 50px; border: 1px solid black; padding: 5px; } "
                         "td { border: 1px solid black; padding: 8px; } "
                         "td.subs { text-align: center; } "
                         "h3 { padding-top: 25px; padding-bottom: 0px; } "
                         "</style><body><h1>")
        + title + QStringLiteral("</h1>");
    // One table per context, from the widest to the narrowest. Each pass walks all rows and picks
    // those of its context, which keeps the hotkey table's order within a section.
    for (const auto context : {kAppWide, kEligible, kActive}) {
        html += QStringLiteral("<h3>") + HotkeyModel::convertContextToHumanReadable(context).toHtmlEscaped()
            + QStringLiteral("</h3><table><tr>");
        // The marks let Qt's translation tools collect these literals; the lookup itself happens
        // in `translated` when the page is built.
        for (const char* header : {QT_TRANSLATE_NOOP("AppSettingsModel", "Action"),
                 QT_TRANSLATE_NOOP("AppSettingsModel", "Key"), QT_TRANSLATE_NOOP("AppSettingsModel", "Editable")})
            html += QStringLiteral("<th>") + translated(header).toHtmlEscaped() + QStringLiteral("</th>");
        html += QStringLiteral("</tr>");
        for (int i = 0; i < m_hotkeys.size(); ++i) {
            const HotkeyModel* row = hotkeyAt(i);
            if (row->context() != context)
                continue;
            // Names and key texts are escaped, since a key such as "<" or "&" would otherwise be
            // read as markup.
            html += QStringLiteral("<tr><td>") + row->actionName().toHtmlEscaped()
                + QStringLiteral("</td><td class=\"subs\">") + row->keycodeHumanReadable().toHtmlEscaped()
                + QStringLiteral("</td><td class=\"subs\">") + (row->editable() ? yes : no)
                + QStringLiteral("</td></tr>");
        }
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("</body></html>");
    // The bytes have to be UTF-8 to agree with the charset declared at the top of the page.
    return stagedfile::write(path, "hotkey cheat sheet", html.toUtf8());
}
