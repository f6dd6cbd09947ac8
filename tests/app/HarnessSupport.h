// The checks, waits and user actions the window harness's modes share.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Backend;
class DocumentModel;
class ImageryViewModule;
class Module;
class QProcess;
class QQmlEngine;
class QQmlIncubationController;
class QQuickItem;
class QQuickWindow;
class RoiImageView;
class RoiModel;
class TemporalPlotModel;

namespace harness {

/// Prints the check's outcome; a failed one counts towards the program's exit code.
void check(bool condition, const QString& what);
/// How many checks have failed so far.
int failedChecks();

/// Runs the event loop until `condition` holds (true) or `timeoutMs` has passed (false).
bool waitUntil(const std::function<bool()>& condition, int timeoutMs);
/// Runs the event loop for `ms` milliseconds.
void settle(int ms);
/// Runs the event loop until the window has drawn one more frame (true), at most `timeoutMs`.
/// The window polishes its items before each frame: that is when a list lays out its entries
/// and a popup takes the place its size gives it.
bool waitForFrame(QQuickWindow* window, int timeoutMs);

/// While it lives, what the engine makes in the background (an asynchronous loader's item
/// and what that item's own loaders and repeaters make) is made one object at a time, each in
/// a later turn of the event loop, so that the windows lay out and draw between any two: as
/// on a busy machine, whose windows find only moments between their frames to make them in.
/// Going, it finishes what is half made and gives the making back to the windows.
class PiecemealCreation {
public:
    explicit PiecemealCreation(QQmlEngine* engine);
    ~PiecemealCreation();
    PiecemealCreation(const PiecemealCreation&) = delete;
    PiecemealCreation& operator=(const PiecemealCreation&) = delete;

private:
    class Pieces;
    QQmlEngine* m_engine;
    QQmlIncubationController* m_windows;
    std::unique_ptr<Pieces> m_pieces;
};

/// Resizes the window to the program's smallest size, 1200 x 800, and checks it takes it.
void takeSmallestSize(QQuickWindow* window);

/// The imagery view in the first frame of the first tab, if that is what it holds.
ImageryViewModule* firstImageryView(Backend* backend);
/// The module's view once its QML has loaded; null before.
QQuickItem* loadedView(ImageryViewModule* module);
/// The shown window with the sample recording opened in it; null when it does not open.
DocumentModel* openedSample(QQuickWindow* window, Backend* backend);

/// The sample opened in the first imagery view, its controls enabled, stopped and moved to
/// frame 0 with the bar's own buttons: the painted image view, or null (the failure checked)
/// when any of that does not happen, and the program then told to quit. `document` and
/// `moduleView` are set on the way.
RoiImageView* pausedAtFirstFrame(
    QQuickWindow* window, Backend* backend, DocumentModel*& document, QQuickItem*& moduleView);

/// The window's root item, above the content, the header and footer and the popups' overlay.
QQuickItem* windowRoot(QQuickWindow* window);
/// The first visible item at or below `root` (popups included) that `predicate` accepts.
QQuickItem* findItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& predicate);
QQuickItem* findNamed(QQuickItem* root, const QString& name);
QQuickItem* findByProperty(QQuickItem* root, const char* property, const QString& value);
/// The visible item with the text or object name `name`.
QQuickItem* visibleItem(QQuickItem* root, const QString& name);

/// A press and release in the middle of the item, as a user's click; false when the item
/// is missing, hidden or disabled. An entry of a popup, menu or dialog is clicked once every
/// popup around it has opened and the entry shows, is enabled and rests in its place, waited
/// for up to 10 s.
bool clickItem(QQuickWindow* window, QQuickItem* item);
/// Clicks the item named (or reading) `name` when it shows within `timeoutMs`: the answer
/// to a question the program may ask. False when none showed.
bool answerIfAsked(QQuickWindow* window, const QString& name, int timeoutMs);
/// A press at `from`, a drag in steps and a release at `to`, in window coordinates.
void dragMouse(QQuickWindow* window, QPointF from, QPointF to);
/// Picks the entry reading `text` in the combo box's list, opened with a click once the list
/// has opened; false when a step fails.
bool chooseInCombo(QQuickWindow* window, QQuickItem* combo, const QString& text);
/// Lays the tab out anew through its "Change Layout" button and the layout dialog's picture
/// of `layout` (a `Layout::LayoutTypeEnum` number) and OK: where OK was clicked, in window
/// coordinates.
QPoint chooseLayout(QQuickWindow* window, int layout);
/// The item's rectangle in window coordinates; empty for a null item.
QRectF sceneRect(QQuickItem* item);

/// Types `text` over the name the open rename dialog (a tab's or a module's) holds and presses
/// Return: true once the dialog has closed.
bool renameInDialog(QQuickWindow* window, const QString& text);
/// The hover popup of the functions module `view`'s row whose function is `name`, opened anew
/// by the pointer coming onto the row's name; null when no such row shows or no popup opens.
QObject* functionTipOver(QQuickWindow* window, QQuickItem* view, const QString& name);

/// The palette popup opened with the palette button of the imagery view `moduleView`: the
/// window's root, under which its buttons show; null when the button cannot be clicked.
QQuickItem* openPalettePopup(QQuickWindow* window, QQuickItem* moduleView);
/// The button of the palette `index` in the category area of an opened palette popup
/// (under `popup`), waited for up to `timeoutMs`; null when none shows.
QQuickItem* paletteChoice(QQuickItem* popup, int index, int timeoutMs = 5000);
/// Arctic previewed in the view's palette popup by the pointer resting on it, then given
/// back by the pointer leaving it: the preview counts as a change of `document` while it
/// shows, and none is left once the old palette is back (both checked).
void previewPalette(QQuickWindow* window, QQuickItem* moduleView, DocumentModel* document, const QString& when);
/// The entry reading `entry` picked in the ROI tool bar's list; checked by the ROI `roi` of
/// `document` no longer being the active one.
void selectInRoiToolBar(QQuickWindow* window, DocumentModel* document, const QString& entry, const QString& roi);

/// The popup a view's loader named `loaderName` made (the loader's item holds it as `popup`),
/// once it is open; null when it does not open.
QObject* openedPopup(QQuickItem* moduleView, const QString& loaderName);
/// A ROI dragged with the mouse, from one recording pixel to another, in the default mode of
/// the tool bar's family button `familyButton`; null when no ROI appears.
RoiModel* drawRoiWithMouse(QQuickWindow* window, RoiImageView* painted, DocumentModel* document,
    const QString& familyButton, QPoint from, QPoint to);

/// Opens the view's filters popup, its Add Filter dialog and the dialog's list of filters, each
/// with its button as a user does: the list's combo box, or null when it does not show.
QQuickItem* openAddFilterList(QQuickWindow* window, QQuickItem* moduleView);

/// Places the module the tabs offer with the "Split And Place On Right" button of the frame
/// overlay: the module's loaded view, or null when it does not show.
QQuickItem* placeOfferedModuleOnRight(QQuickWindow* window, Backend* backend, Module* module);
/// Places the module the tabs offer with the "Place In This Frame" button of the empty quadrant
/// at (`right`, `bottom`) of a tab of four: its loaded view, or null.
QQuickItem* placeInQuadrant(QQuickWindow* window, Backend* backend, bool right, bool bottom);
/// "Absolute Time" chosen for the temporal plot `plotView` shows of `plots` in its Configure
/// popup's "Plot vs", and the popup closed with Escape.
void chooseAbsoluteTime(QQuickWindow* window, QQuickItem* plotView, TemporalPlotModel* plots);
/// The Close button of the frame whose selected module is `module`; null when none.
QQuickItem* closeButtonOf(QQuickWindow* window, Module* module);
/// The Qt Quick Dialogs implementation (file, folder or colour dialog) Qt shows in the window
/// in place of a native dialog; null while none is shown. Qt parents it to the window and
/// tells QML nothing of it.
QObject* shownQuickDialog(QQuickWindow* window);
/// Opens the location field of the Qt Quick file dialog `dialog` with Ctrl+L: true once the
/// field has the keyboard.
bool openLocationField(QQuickWindow* window, QObject* dialog);
/// Asks for `window` to be the active one, which keys and shortcuts need and no window manager
/// gives here, and waits up to 5 s for it; true once it is.
bool activateForKeys(QQuickWindow* window);
/// Types `path` into the location field (Ctrl+L) of the shown Qt Quick file dialog and
/// presses Return: true once the dialog has gone.
bool typeIntoQuickFileDialog(QQuickWindow* window, const QString& path);
/// Opens `path` as a user does: the dialog from the main menu's "Open File...", the path
/// typed into its location field (Ctrl+L) and Return; false when a step fails.
bool openThroughMenu(QQuickWindow* window, const QString& path);
/// Runs the check script with /usr/bin/python3: it must print "ok" and exit with 0.
void checkWithPython(const QString& script, const QStringList& arguments);
/// Starts the loopback HTTPS server (settings/https_server.py) serving `folder`/www; its port,
/// or 0 when it does not come up within a minute.
int startHttpsServer(QProcess& python, const QString& script, const QString& folder);

/// The modes that drive the program through its dialogs and popups.
void driveTables(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder);
/// The metadata module on an SFMOV `recording`: each row shows the unit of the recording's
/// parameter table after its value.
void driveMetadataUnits(QQuickWindow* window, Backend* backend, const QString& recording, const QString& folder);
void driveOpenDialog(QQuickWindow* window, Backend* backend, const QString& home, const QString& folder);
/// Opens the sample twice and a copy of it, and goes through the open-files popup.
void driveOpenFiles(QQuickWindow* window, Backend* backend, const QString& sample, const QString& home,
    const QString& folder);
void driveCalibrated(QQuickWindow* window, Backend* backend, const QString& folder);
void driveAlignment(QQuickWindow* window, Backend* backend, const QString& folder);
void driveExport(QQuickWindow* window, Backend* backend, const QString& folder);
/// The export dialog's format of each mode kept across Cancel and the other mode, and exports
/// in both formats read back.
void driveExportFormats(QQuickWindow* window, Backend* backend, const QString& folder);
/// Extract File's folder chooser over its dialog: cancelled with Escape, then a folder of
/// `home` chosen in it.
void driveExtractFolder(QQuickWindow* window, Backend* backend, const QString& home, const QString& folder);
void driveMovie(QQuickWindow* window, Backend* backend, const QString& folder);
void driveUserCal(QQuickWindow* window, Backend* backend, const QString& folder);
void driveCamera(QQuickWindow* window, Backend* backend, const QString& sample, const QString& folder);
/// Writes make-sample's SEQ-AFF-ZQM recording to `whole` and its first one and a half
/// frames to `cut`; false when either fails.
bool writeTruncatedSample(const QString& makeSample, const QString& whole, const QString& cut);
void driveTruncated(QQuickWindow* window, Backend* backend, const QString& recording, const QString& folder);
/// Exports of the frame shown (CSV, radiometric JPEG, a one-frame extraction) after plots
/// were built over every frame of `recording`, read back against that frame.
void driveShownFrame(QQuickWindow* window, Backend* backend, const QString& recording, const QString& folder);
/// The spatial calibration of a dragged line, the colour bar after Level & Span and precision
/// changes, and the tool bar's ROI after a click in the view, on the sample.
void driveViewState(QQuickWindow* window, Backend* backend, const QString& folder);
/// Writes two recordings with `makeSample` in `home` and extracts them in a batch through
/// the footer's batch extract dialog.
void driveBatch(QQuickWindow* window, Backend* backend, const QString& makeSample, const QString& home,
    const QString& folder);
void driveFunctions(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder);
void driveLineProfile(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder);
/// The sample segmented through its popup, a rectangle over the segmented-out background,
/// and what its statistics module, temporal plot with its CSV, and a function over it show.
void driveEmptyRoi(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder);
/// Mode "plotunits" (HarnessPlotUnits.cpp): a temporal plot's y axis across a unit conflict
/// and unit changes on the calibrated sample.
void drivePlotUnits(QQuickWindow* window, Backend* backend, const QString& folder);
/// Mode "plotaxes" (HarnessPlotAxes.cpp): a temporal plot with a curve of about 1e24 alone on
/// its right axis, and the same plot reopened from a workspace whose samples come at once.
void drivePlotAxes(QQuickWindow* window, Backend* backend, const QString& home, const QString& folder);
/// Mode "functiongaps": a function's curve and CSV with gaps where its ROI has no pixel, a
/// function without a value (mean / 0), the click after the plot's Configure popup, and the
/// plot after its function's ROI is deleted.
void driveFunctionGaps(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder);
/// Mode "segmentstale": a built temporal plot of a rectangle's mean marked stale by
/// segmentation switched on and off through its popup, and rebuilt to the new values.
void driveSegmentStale(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder);
/// Mode "reorder": the lists reordered by dragging, dragged as a hand does.
void driveReorder(QQuickWindow* window, Backend* backend, const QString& folder);
/// Installed before the program starts: every warning QML reports is kept for drivePopups.
void collectQmlWarnings();
/// What QML has warned of since the collector was installed.
QStringList collectedQmlWarnings();
/// Checks that QML has warned of nothing so far (`when` says up to where).
void checkNoQmlWarnings(const QString& when);
void drivePopups(QQuickWindow* window, Backend* backend, const QString& folder);
/// The imagery view's large popups opened with their buttons in layouts 0, 1 and 3: beside the
/// frame where it has room, else next to the button inside the module.
void drivePopupPlaces(QQuickWindow* window, Backend* backend, const QString& folder);
/// Every popup of a temporal and a line-profile plot from each frame of the 2 x 2 and the
/// side-by-side layouts at 1200 x 800 and 1600 x 1000: inside the window below its header and
/// level with its frame.
void drivePlotPopupPlaces(QQuickWindow* window, Backend* backend, const QString& folder);
/// Every divider between the frames of every layout dragged by a hand at 1200 x 800.
void driveDividers(QQuickWindow* window, Backend* backend, const QString& folder);
/// At 1200 x 800 in the 2 x 2 layout: the Filters popup of the bottom-right view and the plot
/// actions' cascade of the top-left view at 250 % zoom, each in or beside its own view.
void driveQuadPopups(QQuickWindow* window, Backend* backend, const QString& folder);
/// Escape in the ROI chooser opened from the plot and table module popups.
void driveChooserKeys(QQuickWindow* window, Backend* backend, const QString& folder);
void driveTemporal(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder);
/// Gives every save dialog of the sample's view, the ROI tool bar and the settings dialog a
/// bare name, with `script` reading back what they wrote.
void driveSaveNames(QQuickWindow* window, Backend* backend, const QString& script, const QString& home,
    const QString& folder);
/// Started from the recording's folder with its bare name on a home without a documents
/// folder: an extraction into it, the quick collection, the first file dialogs and typed
/// save paths, with `script` reading back what was written.
void drivePaths(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& home, const QString& folder);
/// Goes through each file and colour dialog outside the plot modules, with `script` reading
/// back what they wrote.
void driveFileDialogs(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& home, const QString& folder);
/// Starts the loopback HTTPS server `serverScript` in `home` and drives the settings menu's
/// two dialogs against it.
void driveSettings(QQuickWindow* window, Backend* backend, const QString& serverScript, const QString& home,
    const QString& folder);
void driveSettingsPages(QQuickWindow* window, Backend* backend, const QString& script, const QString& folder);
void driveRecordSettings(QQuickWindow* window, Backend* backend, const QString& script, const QString& folder);
void driveRoiKeys(QQuickWindow* window, Backend* backend, const QString& script, const QString& folder);
/// Isotherms added through the isotherm popup, their colour-bar handles, ROI Properties saved
/// with and without edits and its colour pickers, on the FITS sample `recording`; `script`
/// reads back the saved ROIs against the recording.
void driveRoiProperties(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder);
/// The image enhancement's alpha slider in Thermal and KFX mode on the visible-light sample.
void driveRoiPropertiesFusion(QQuickWindow* window, Backend* backend, const QString& folder);
/// ROI Properties' on-image statistic shown for a cursor and a rectangle in turn, and after the
/// recording and the workspace holding it are opened again.
void driveRoiStatistic(QQuickWindow* window, Backend* backend, const QString& recording, const QString& home,
    const QString& folder);
void driveDownload(QQuickWindow* window, Backend* backend, const QString& serverScript, const QString& folder);
/// Names that look like markup (a ROI's, a function's, a tab's, a module's and the recording's)
/// shown whole and as plain text wherever the window shows them.
void drivePlainText(QQuickWindow* window, Backend* backend, const QString& folder);

/// Writes a short recording whose frame times cross a year end into `home` and makes
/// absolute time the playback bar's default unit: the recording's path, empty on failure.
QString prepareYearEndRecording(const QString& home);
/// Writes a PTW recording across the end of 2024 with `makeSample` into `home` (one file
/// date, frame times wrapping past midnight) and makes absolute time the playback bar's
/// default unit: the recording's path, empty on failure.
QString prepareYearEndPtw(const QString& makeSample, const QString& home);
/// The playback bar in relative and absolute time on `recording` (the year-end one when
/// `yearEnd`, the PTW one of `prepareYearEndPtw` when `ptw` too).
void drivePlayTime(QQuickWindow* window, Backend* backend, const QString& recording, bool yearEnd,
    const QString& folder, bool ptw = false);

/// The scrub bar's range and current-frame handles dragged with the mouse, the bar at half
/// width in absolute time, and the spot meter under a resting pointer as the window changes.
void drivePlayBar(QQuickWindow* window, Backend* backend, const QString& folder);

/// Gather Information saved and read back by `script`, Application Settings saved with one
/// click, Escape on the plot menus and the main menu, Return in Add Filter.
void driveMenus(QQuickWindow* window, Backend* backend, const QString& script, const QString& home,
    const QString& folder);

/// Escape in every popup and dialog of the program and Return in those with a default
/// button, through the controls that open them; files written in `home`.
void driveKeys(QQuickWindow* window, Backend* backend, const QString& sample, const QString& home,
    const QString& folder);
/// Escape and Return in the spatial calibration window, Gather Information and the
/// emissivity calculator, on the calibrated sample.
void driveToolKeys(QQuickWindow* window, Backend* backend, const QString& folder);
/// Space after a click on a view's button and after a dialog closed starts the playback.
void driveHotkeyFocus(QQuickWindow* window, Backend* backend, const QString& folder);
/// A folder of images that `script` writes in `home`, opened through the folder dialog: its
/// picture in the open-files popup and its facts in the Recent Files preview, which `script`
/// reads back.
void driveFileFacts(QQuickWindow* window, Backend* backend, const QString& script, const QString& home,
    const QString& folder);
/// Escape in every file, folder and colour dialog of the program, each over the dialog it
/// belongs to, which must stay as it was.
void driveDialogKeys(QQuickWindow* window, Backend* backend, const QString& folder);
/// Escape in every file dialog of the live sample's correction and calibration popup and of
/// the calibration and correction windows, each over what it was opened from, which must
/// stay as it was.
void driveUserCalDialogKeys(QQuickWindow* window, Backend* backend, const QString& folder);

/// Writes the thumbnails mode's quick-collection folder (a package of `sample` and a broken
/// package) in `home` and names it in the settings; false when either file is not written.
bool prepareThumbnailCollection(const QString& home, const QString& sample);
void driveThumbnails(QQuickWindow* window, Backend* backend, const QString& sample, const QString& script,
    const QString& home, const QString& folder);

/// Mode "isotherms" (HarnessIsotherms.cpp): the isotherm popup kept open while a hand drags the
/// colour bar's double-bound slider, however the popup was opened; the workspace holding the
/// isotherm opened again, and a copy of the recording placed in a second tab, each while its
/// view is made piecemeal, say nothing of QML.
void driveIsotherms(QQuickWindow* window, Backend* backend, const QString& sample, const QString& home,
    const QString& folder);

/// At 1200 x 800 in four quadrants: the functions module, a temporal plot, the isotherm and
/// table popups and the colour bar under the Exponential filter lie inside their places.
void driveCompact(QQuickWindow* window, Backend* backend, const QString& folder);
/// Mode "narrowframe" (HarnessNarrowFrame.cpp): the imagery view and the other modules in a
/// frame dragged to the layouts' smallest width keep every control inside it.
void driveNarrowFrame(QQuickWindow* window, Backend* backend, const QString& folder);

/// At 1200 x 800 in four quadrants: the spot meter, the plots' markers, the temporal plot's y
/// title in absolute time and the statistics' remove buttons lie whole in their places.
void driveTextsViews(QQuickWindow* window, Backend* backend, const QString& folder);

/// Writes the empty recording `empty` and lists `sample` among the recent files.
bool prepareRecentPreviews(const QString& home, const QString& sample, const QString& empty);
/// Started on `empty`: Recent Files after the failed open warns of nothing and shows the file
/// icon; `sample` saved in another palette shows it in its thumbnail at once.
void driveRecentPreviews(QQuickWindow* window, Backend* backend, const QString& sample, const QString& empty,
    const QString& folder);

/// At 1200 x 800 in one frame and in four quadrants: the texts of the bars, menus and popups
/// read whole and no tool tip covers what it describes; `fusion` checks the image enhancement's
/// fusion row only.
void driveTexts(QQuickWindow* window, Backend* backend, bool fusion, const QString& folder);
/// At 1200 x 800: the texts of the dialogs and windows read whole by their items' bounds, and
/// the Precision page opens at its top.
void driveTextsDialogs(QQuickWindow* window, Backend* backend, const QString& folder);
/// Mode "usermanual": in the language "C", User's Manual opens the English manual and says so.
void driveUserManual(QQuickWindow* window);

/// Saves a workspace of two tabs on the sample, and, started again, checks that it comes back
/// and that a workspace naming a missing file shows the progress dialog with its log.
void driveWorkspaceSave(QQuickWindow* window, Backend* backend, const QString& home, const QString& folder);
void driveWorkspaceReopen(QQuickWindow* window, Backend* backend, const QString& home, const QString& folder);
/// Draws ROIs into the sample, saves a frame of two modules, opens the workspace three
/// times through the main menu and closes the recording under a statistics module.
void driveWorkspaceOrder(QQuickWindow* window, Backend* backend, const QString& home, const QString& folder);

/// Closes tabs and the workspace over ATS recordings `makeSample` writes in `home`, through
/// the "Save Settings?" question; "saveclose-exit" leaves through Main Menu > Exit, and
/// `checkAfterSaveCloseExit` reads back what that left once the program has ended.
void driveSaveClose(QQuickWindow* window, Backend* backend, const QString& makeSample, const QString& home,
    const QString& folder);
void driveSaveCloseExit(QQuickWindow* window, Backend* backend, const QString& makeSample, const QString& home,
    const QString& folder);
void checkAfterSaveCloseExit(const QString& program, const QString& home);
/// Writes the "saveclose-start" mode's recordings with `makeSample` in `home`: the path of
/// the one to name on the command line, empty when any is not written.
QString writeStartRecordings(const QString& makeSample, const QString& home);
/// Started on that recording: closed unchanged, it stays as it was; "Save All" of a one-tab
/// question stores that tab's recording alone; with "saveSettingsToFiles" at 1 a closed
/// recording stores its settings.
void driveSaveCloseStart(QQuickWindow* window, Backend* backend, const QString& home, const QString& folder);
/// Mode "workspace-record": prints the recording's stored settings (XML) as the imager-file
/// registry reads them; 0 when it holds some.
int printWorkspaceRecord(const QString& recording);

} // namespace harness
