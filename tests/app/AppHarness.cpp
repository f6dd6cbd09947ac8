// Starts the real program (start-up steps, main window, QML) in a fresh home folder and
// drives it from the inside, for the tests that need a display:
//
//   velmora_app_harness layouts <folder>  a tab in each of the eight layouts with modules
//                                         in its frames; saves layout_<n>.png of the window
//                                         for each (and of the empty workspace and the
//                                         layout dialog), checks none is blank, then quits
//                                         with the modules still open
//   velmora_app_harness dividers <folder> every divider between the frames of every layout,
//                                         dragged by a hand at 1200 x 800, ends where it
//                                         was let go, its frame keeping its share
//   velmora_app_harness narrowframe <folder> <recording>
//                                         the imagery view, live too, and each other module in
//                                         a frame dragged to the layouts' smallest width: every
//                                         control lies inside the frame, the folded ones in
//                                         "More Actions"
//   velmora_app_harness file <folder>     starts with a file named on the command line (a
//                                         name with XML markup in it) that is no recording:
//                                         it opens as File > Open opens it and its imagery
//                                         view shows the failure panel
//   velmora_app_harness sample <folder> <recording>
//                                         starts on the sample recording: it opens through
//                                         File > Open's path and plays; saves sample_*.png
//                                         and checks the frame is drawn in colour, the frame
//                                         number advances, and a ROI added through the ROI
//                                         list gets its label and the statistics of its pixels
//   velmora_app_harness tables <folder> <recording> <script>
//                                         starts on the sample recording paused at frame 0,
//                                         draws a rectangle ROI with the mouse and places the
//                                         statistics, metadata and source modules from
//                                         "Table-based Modules"; the statistics shown are
//                                         checked against <script> run by /usr/bin/python3,
//                                         at frame 0 and ten frames on; the mean's and the
//                                         spot meter's decimals right after a precision is
//                                         saved and reset (tables_*.png)
//   velmora_app_harness metaunits <folder> <make-sample>
//                                         starts on an SFMOV recording make-sample writes and
//                                         places a metadata module: each parameter shows the
//                                         unit its table beside the movie gives (metaunits.png)
//   velmora_app_harness open <folder> <recording>
//                                         starts on the sample recording, clicks "Open File...",
//                                         checks the dialog and Cancel, then types the path of a
//                                         FITS file written with astropy into the dialog: it
//                                         opens in a new imagery view whose spot meter shows
//                                         astropy's value of the pixel under the pointer
//   velmora_app_harness openfiles <folder> <recording>
//                                         opens the sample again through File > Open (refused
//                                         as already open) and a copy in a second tab, then
//                                         goes through the open-files popup: both pictures,
//                                         "Show Me", Escape of a waiting opening, "Close" and
//                                         "Close All Files" (open_files_*.png)
//   velmora_app_harness calibrated <folder> <recording>
//                                         starts on a copy of the calibrated sample, paused at
//                                         frame 0, and reads the spot meter over its 60 °C object
//                                         and its 20 °C background in each temperature unit
//                                         offered, on each scale: within 0.1 K every time
//   velmora_app_harness plotunits <folder> <recording>
//                                         starts on a copy of the calibrated sample: a temporal
//                                         plot of a rectangle's mean in °C, a function in Kelvin
//                                         added to it in four quadrants at 1200 x 800 (the axis
//                                         marked " *", its message inside the plot area and
//                                         legible), Units -> Counts and back, each making the
//                                         plot stale under its old title until Build
//                                         (plotunits*.png)
//   velmora_app_harness plotaxes <folder> <recording>
//                                         starts on a copy of the calibrated sample: a temporal
//                                         plot of a rectangle's mean and a function of about 1e24
//                                         moved alone to the right axis, both curves and both
//                                         axes drawn; saved as a workspace and opened again with
//                                         its samples coming at once, following with a window of
//                                         some width (plotaxes*.png)
//   velmora_app_harness playtime-ptw <folder> <make-sample>
//                                         the playback bar's times on a PTW recording
//                                         make-sample writes across the end of 2024: typed
//                                         absolute times with their year and relative times
//                                         seek, and the range end shows the last frame's time
//   velmora_app_harness truncated <folder> <make-sample>
//                                         starts on a SEQ-AFF-ZQM recording make-sample wrote,
//                                         cut after one and a half of its 50 frames: it opens
//                                         on its first frame, and every later one shows the
//                                         unreadable-frame message with no spot-meter value
//                                         (truncated_unreadable.png) as playback steps over it
//   velmora_app_harness lineprofile <folder> <recording> <script>
//                                         starts on the sample recording paused at frame 0,
//                                         adds a line ROI across row 256 and a rectangle ROI,
//                                         places a line-profile module for the line and has
//                                         it export CSV and PNG, which <script> checks against
//                                         the recording (lineprofile*.png, lineprofile.csv)
//   velmora_app_harness temporal <folder> <recording> <script>
//                                         starts on the sample recording paused at frame 0,
//                                         adds a cursor ROI at (531, 256), starts a temporal-plot
//                                         module for it from "Plot-based Modules", builds it over
//                                         the 100 frames and has it export CSV and PNG, which
//                                         <script> checks against the recording (temporal*.png,
//                                         temporal.csv)
//   velmora_app_harness emptyroi <folder> <recording> <script>
//                                         starts on the sample recording paused at frame 0,
//                                         draws a rectangle over the background, adds a
//                                         function over its mean, segments the background out
//                                         through the segmentation popup and checks the
//                                         rectangle's statistics module, temporal plot, CSV
//                                         export and the function (emptyroi.png, emptyroi.csv)
//   velmora_app_harness functiongaps <folder> <recording> <script>
//                                         starts on the sample recording paused at frame 0,
//                                         draws a rectangle over the background, adds functions
//                                         over its mean and its mean / 0, segments the rectangle
//                                         out but on frames 56 to 67, plots both functions and
//                                         exports the first's CSV, which the Python script beside
//                                         <script> checks; then the plot's Configure popup, the
//                                         rectangle's own curve added and the rectangle deleted,
//                                         Build's message apart from the plot's own text
//                                         (functiongaps*.png, .csv)
//   velmora_app_harness segmentstale <folder> <recording> <script>
//                                         starts on the sample recording paused at frame 0,
//                                         draws a rectangle over the background, plots and
//                                         builds its mean, switches segmentation on and off
//                                         through its popup, each time checking the plot asks
//                                         for a rebuild and rebuilding it; the segmented CSV is
//                                         checked by the Python script beside <script>
//                                         (segmentstale.png, .csv)
//   velmora_app_harness reorder <folder> <recording>
//                                         starts on the sample recording paused at frame 0 and
//                                         drags rows of the functions module's and the filters
//                                         popup's Change Order as a hand does, each landing
//                                         where it is released (reorder_*.png)
//   velmora_app_harness functions <folder> <recording> <script>
//                                         starts on the sample recording paused at frame 0,
//                                         adds a cursor ROI at (531, 256), places the functions
//                                         module, adds "Hot" (the cursor's value - 7000) in its
//                                         dialog, checks the listed value, plots it over the
//                                         100 frames and saves the functions file, which
//                                         <script> checks (functions.png, functions_plot.csv,
//                                         functions.qzrfuncs); then closes the recording under
//                                         the plot (functions_closed.png) and leaves through
//                                         the main menu's Exit
//   velmora_app_harness dialogs <folder> <recording> <script>
//                                         starts on the sample recording paused at frame 0
//                                         with a rectangle ROI and goes through each file and
//                                         colour dialog outside the plot modules by its
//                                         controls (a ROI colour, ROIs exported, removed and
//                                         imported, ROI data, the export dialog's file and
//                                         folder, Extract, File Subtraction, the hotkeys cheat
//                                         sheet, Save Log As, the SAF tags, Save and Open
//                                         Workspace); <script> reads what they wrote
//   velmora_app_harness savenames <folder> <recording> <script>
//                                         the same sample and ROI: every save dialog given a
//                                         bare name in a folder with a '#', later Save
//                                         Workspace As typed over the shown name and taken
//                                         with Enter, the open dialogs listing what was saved,
//                                         and the dialogs' texts readable; <script> reads the files
//   velmora_app_harness paths <folder> <recording> <script>
//                                         started from a copy's folder with its bare name on a
//                                         home without a documents folder: Extract File into
//                                         it, the quick collection listing it, the first file
//                                         dialogs in it, and whole paths typed into every save
//                                         dialog landing where typed; <script> reads the files
//   velmora_app_harness settings <folder> <server script>
//                                         opens Application Settings from the settings menu on
//                                         its Hotkeys page (settings_hotkeys.png), then Check For
//                                         Updates against the loopback HTTPS server the script
//                                         starts: its versions are listed (settings_update.png)
//   velmora_app_harness settingspages <folder> <script>
//                                         the ROI label preview of the settings dialog over its
//                                         picture, then the last seen latest version set on its
//                                         Manufacturing page; <script> reads both back
//   velmora_app_harness recordsettings <folder> <recording> <script>
//                                         the live sample's Record Settings dialog: the folders
//                                         of its destinations, one copied for <script> to paste
//   velmora_app_harness roikeys <folder> <recording> <script>
//                                         two rectangles drawn, one moved by the arrow keys, the
//                                         other selected by Tab and deleted; <script> reads the
//                                         saved ROIs
//   velmora_app_harness download <folder> <server script>
//                                         downloads a newer version's installer from the Software
//                                         Update dialog over the loopback HTTPS server
//   velmora_app_harness exportformats <folder> <recording>
//                                         chooses a format in each mode of the sample's export
//                                         dialog, leaves it with Cancel, finds it again in that
//                                         mode and exports in it (exportformats_*.png)
//   velmora_app_harness movie <folder> <recording>
//                                         exports the sample as an MP4 movie from its export
//                                         dialog and has ffprobe count its H.264 frames, then
//                                         copies it from the extract dialog and reopens the copy
//                                         (movie_dialog.png, extract_dialog.png)
//   velmora_app_harness usercal <folder> <recording>
//                                         makes the sample live with the camera layer's
//                                         stand-in: the user calibration window from the
//                                         popup, on Calibration Points with two rows and a
//                                         graph (usercal_points.png), then the bad-pixel edit
//                                         bar with a blue and an orange pixel
//                                         (usercal_edit_bar.png)
//   velmora_app_harness usercaldialogkeys <folder> <recording>
//                                         the sample made live as in usercal: Escape in each
//                                         file dialog of the correction and calibration popup
//                                         and of the calibration and correction windows closes
//                                         it alone, the window and the dialog beneath staying
//                                         open with what was set in them
//   velmora_app_harness camera <folder> <recording>
//                                         the sample's document shows no camera control
//                                         (camera_recording_document.png); made live with the
//                                         stand-in, the camera buttons follow the recorder's
//                                         state, a snapshot and two recordings reopen through the
//                                         registry with the frames' pixels, and the controller
//                                         button shows its popups and window (camera_*.png)
//   velmora_app_harness popups <folder> <recording>
//                                         starts on the sample recording as the program
//                                         starts, with no QML warning; "Open Workspace..."
//                                         cancelled keeps the workspace; the Add Filter list's
//                                         hovered entry is readable; at 1200 x 800 the plot
//                                         statistic popups lie inside the window and their last
//                                         entries start their modules; the line-profile
//                                         module's popups, messages and Reset View; the
//                                         profile and temporal graphs after playing match a
//                                         fresh paint of their curves
//                                         (popups_*.png)
//   velmora_app_harness popupplaces <folder> <recording>
//                                         the imagery view's large popups opened with their
//                                         buttons in layouts 0, 1 and 3 lie beside the frame
//                                         where it has room, else next to their button inside
//                                         the module, never over the main tool bar
//                                         (popupplaces_*.png)
//   velmora_app_harness chooserkeys <folder> <recording>
//                                         Escape in the ROI chooser of "Plot-based Modules"
//                                         and "Table-based Modules" closes the chooser alone,
//                                         a second Escape the popup beneath; a line profile's
//                                         statistics open clear of the chooser at the edge
//   velmora_app_harness plotpopupplaces <folder> <recording>
//                                         every popup of a temporal and a line-profile plot
//                                         from each frame of the 2 x 2 and side-by-side
//                                         layouts at 1200 x 800 and 1600 x 1000 lies inside
//                                         the window, below its header, level with its frame
//                                         (plotpopupplaces_*.png)
//   velmora_app_harness quadpopups <folder> <recording>
//                                         in the 2 x 2 layout at 1200 x 800, the bottom-right
//                                         view's Filters popup beside its view, and the
//                                         top-left view's plot actions at 250 % zoom inside
//                                         the view, each level of their cascade beside the
//                                         one before and clear of all before it
//                                         (quadpopups_*.png)
//   velmora_app_harness saveclose-start <folder> <make-sample>
//                                         started on an ATS recording make-sample wrote, which
//                                         closed unchanged stays as it was; "Save All" of a
//                                         one-tab question stores that tab's recording alone
//   velmora_app_harness saveclose|saveclose-exit <folder> <make-sample>
//                                         closes tabs, the workspace (saveclose) and the
//                                         program (saveclose-exit) over ATS recordings with
//                                         drawn ROIs through "Save Settings?", its answers
//                                         read back from the files (saveclose_*.png)
//   velmora_app_harness workspace-record <recording>
//                                         prints the recording's stored settings
//   velmora_app_harness wsorder <folder> <recording>
//                                         ROIs drawn into the sample show in the header; a
//                                         frame of two modules saved and opened three times
//                                         in its saved order, the ROI selector holding the
//                                         current ROIs only; the recording closed under the
//                                         statistics module; no QML warning on the way
//   velmora_app_harness thumbnails <folder> <recording> <script>
//                                         the quick collection's thumbnails show the pictures
//                                         the preview renders (the file icon for a broken
//                                         package), and the preview popup over the sample's
//                                         thumbnail its picture and rows, which <script> reads
//                                         back from the file (thumbnails_*.png)
//   velmora_app_harness texts|texts-fusion <folder> <recording>
//                                         starts on a copy of the calibrated sample (texts-fusion: of the
//                                         visible-light sample, whose image enhancement offers
//                                         "PIP") at 1200 x 800, in one frame and in four quadrants: the
//                                         texts of the bars, menus and popups read whole, tool
//                                         tips cover nothing they describe, the export popup
//                                         opens at one place, a frame's tabs read whole or
//                                         elided with a tool tip (texts_*.png)
//   velmora_app_harness textsdialogs <folder> <recording>
//                                         a copy of the calibrated sample at 1200 x 800: the
//                                         texts of the dialogs and windows read whole by their
//                                         items' bounds, the functions module's name column
//                                         and its divider at Large, a function's name whole
//                                         in its popup at Large, and the Precision page
//                                         opens at its top (textsdialogs_*.png)
//   velmora_app_harness usermanual <folder>
//                                         in the language "C", User's Manual opens the
//                                         English manual (a stand-in put beside the program)
//                                         and says so
//   velmora_app_harness isotherms <folder> <recording>
//                                         an interval isotherm's popup stays open while a hand
//                                         drags the colour bar's double-bound slider, opened by
//                                         the isotherm's button or by "Isotherm ROIs"; views
//                                         with the isotherm made piecemeal say nothing of QML
//   velmora_app_harness compact <folder> <recording>
//                                         a copy of the calibrated sample at 1200 x 800 in four
//                                         quadrants: the functions module's buttons, the
//                                         temporal plot's axis title, the formula box, the
//                                         Add Isotherm ROI dialog, the table popup's tool tip
//                                         and the colour bar under the Exponential filter lie
//                                         whole inside their places; the temporal plot's y
//                                         texts in absolute time and its curves, a function's
//                                         added, inside its frame (compact_*.png)
//   velmora_app_harness textsviews <folder> <recording>
//                                         a copy of the calibrated sample at 1200 x 800 in four
//                                         quadrants: the spot meter near the image's right edge
//                                         and above the scrub bar,
//                                         the plots' end and highest markers, the temporal
//                                         plot's y title in absolute time and the statistics'
//                                         remove buttons lie whole in their places; More
//                                         Actions offers the hidden looping pair's actions; a
//                                         delta row's long name elides short of its value with
//                                         a tool tip and its divider widens it; the statistics'
//                                         texts at Large, each group's "Name" header with them,
//                                         the titles' and remove buttons' margins at each size
//                                         (textsviews_*.png)
//   velmora_app_harness recentpreviews <folder> <recording>
//                                         started on an empty ATS file with a copy of the
//                                         recording among the recent files: Recent Files warns
//                                         of nothing and shows the file icon; the copy saved
//                                         in Ironbow shows it in its thumbnail at once
//                                         (recentpreviews_*.png)
//   velmora_app_harness playbar <folder> <recording>
//                                         a copy of the calibrated sample: the playback range's
//                                         handles and band dragged, playback inside the range,
//                                         the current frame's handle let go past its end; the
//                                         spot meter under a resting pointer as the window
//                                         changes size; in a half-width frame at 1200 x 800 the
//                                         bar's parts side by side in absolute time and a typed
//                                         time shown; no QML warning (playbar_*.png)
//   velmora_app_harness shownframe <folder> <recording>
//                                         at frame 50 of the sample, the current image
//                                         exported as CSV before and after a temporal and a
//                                         function plot are built over every frame, all equal
//                                         by numpy; its radiometric JPEG and a one-frame
//                                         extraction carry frame 50 of the recording
//   velmora_app_harness viewstate <folder> <recording>
//                                         the spatial calibration of a line ROI dragged by the
//                                         mouse, the colour bar's ends after Level & Span and
//                                         scale changes and its labels after a precision is
//                                         saved, and the tool bar's ROI after a click on a
//                                         rectangle with a second recording beside it
//   velmora_app_harness roiprops <folder> <recording> <script>
//                                         at 1200 x 800, two interval isotherms added through
//                                         the isotherm popup: the colour bar's handles on the
//                                         selected one's bounds, also after a typed bound;
//                                         ROI Properties saved without edits keeps bounds,
//                                         pixel count and emissivity exactly and takes a
//                                         typed bound as typed (<script> reads the saved ROIs
//                                         against the recording); its colour pickers open
//                                         below their buttons; for the whole-image ROI, the
//                                         isotherms and each shape the tool bar draws, all it
//                                         shows lies inside it (roiprops_*.png)
//   velmora_app_harness roiprops-fusion <folder> <recording>
//                                         a copy of the visible-light sample: the alpha slider
//                                         drawn disabled in Thermal mode, enabled in KFX mode
//   velmora_app_harness roistat <folder> <recording>
//                                         a copy of the calibrated sample: ROI Properties' on-image
//                                         statistic of a cursor and a rectangle shown in turn,
//                                         and after Save All, a reopen of the recording and of
//                                         the workspace holding it
//   velmora_app_harness plaintext <folder> <recording>
//                                         a copy of the sample named with markup; a ROI, a
//                                         function, the tab and a module named with markup:
//                                         every place shows each name whole, as plain text
//   velmora_app_harness extractfolder <folder> <recording>
//                                         Extract File's folder chooser titled "Output Folder"
//                                         over the dialog, which shows on beneath it and keeps
//                                         its folder after Escape and shows a chosen one
//   velmora_app_harness exitcreating|quitcreating <folder>
//                                         a tab in four quadrants with a module in each, and
//                                         at once, before their views are made, the window
//                                         closed as its close button does (exitcreating) or
//                                         the event loop ended with the modules open
//                                         (quitcreating): the engine goes with nothing still
//                                         being created, and the leak check finds nothing
//   velmora_app_harness reset <folder>    starts with --reset over stored settings and an
//                                         old log, checks the settings are gone, the camera
//                                         variables unset and the new log started; then
//                                         closes the window the way a user does
//
// Every mode checks the process log's line form after the event loop has ended; the layouts,
// wsorder, exitcreating and quitcreating modes, which end with modules open or just closed,
// also that the engine went with nothing still being created. The exit code is the number of
// failed checks (0 when all passed).

#include "HarnessSupport.h"

#include "AppStart.h"
#include "Backend.h"
#include "OstrixApplication.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/NameValuePairListModel.h"
#include "document/models/PaletteListModel.h"
#include "imageview/RoiImageView.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "formats/QZRFileSystem.h"
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"
#include "zvk/File.h"
#include "zvk/Log.h"
#include "zvk/files/FITSImagerFile.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <vector>

using namespace harness;

namespace {


void useFreshHome(const QString& home)
{
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toLocal8Bit());
    const QString runtime = home + "/run";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
}

// A window grab is blank when it is nearly one colour; the interface has text, borders
// and icons in several colours.
bool looksDrawn(const QImage& image)
{
    if (image.isNull() || image.width() < 100 || image.height() < 100)
        return false;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y) & 0xF0F0F0);
    }
    return colours.size() >= 12;
}

bool allSelectedViewsLoaded(Tab* tab)
{
    for (int f = 0; f < Layout::numberOfFramesInLayout(tab->layoutType()); ++f) {
        Module* module = tab->frameAt(f)->selectedModule();
        if (!module || !module->qmlLoaderDone() || !module->view() || !module->view()->isVisible())
            return false;
    }
    return true;
}

void fillFrames(Backend* backend, Tab* tab)
{
    static const ModuleKind::ModuleKindEnum kinds[] = {ModuleKind::STATS, ModuleKind::TEMPORAL_PLOT,
        ModuleKind::METADATA, ModuleKind::LINE_PROFILE_PLOT};
    for (int f = 0; f < Layout::numberOfFramesInLayout(tab->layoutType()); ++f) {
        const ModuleKind::ModuleKindEnum kind = kinds[f % 4];
        tab->frameAt(f)->addModule(kind, backend->getNextModuleName(kind), nullptr, QString());
        backend->incrementModuleNameSuffix(kind);
    }
    // A second module in the first frame shows the frame's module list with two entries.
    tab->frameAt(0)->addModule(ModuleKind::SOURCE_INFO, backend->getNextModuleName(ModuleKind::SOURCE_INFO), nullptr,
        QString());
    backend->incrementModuleNameSuffix(ModuleKind::SOURCE_INFO);
}

void driveLayouts(QQuickWindow* window, Backend* backend, const QString& folder)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    settle(300);
    const QImage empty = window->grabWindow();
    empty.save(folder + "/empty_workspace.png");
    check(looksDrawn(empty), "the empty workspace is drawn");

    for (int layout = 0; layout < Layout::layoutCount; ++layout) {
        backend->addTab();
        Tab* tab = backend->tabAt(backend->numberOfTabsOpen() - 1);
        backend->setSelectedTabLayoutType(layout);
        fillFrames(backend, tab);
        const bool loaded = waitUntil([&] { return allSelectedViewsLoaded(tab); }, 15000);
        check(loaded, QString("layout %1: every frame shows its module").arg(layout));
        settle(250);
        const QImage image = window->grabWindow();
        const QString path = folder + QString("/layout_%1.png").arg(layout);
        check(image.save(path), "saved " + path);
        check(looksDrawn(image), QString("layout %1: the window is not blank").arg(layout));
    }
    check(backend->numberOfTabsOpen() == Layout::layoutCount, "eight tabs are open");

    // The layout dialog over the last tab, to see the style's dialogs and buttons.
    QMetaObject::invokeMethod(window, "changeSelectedTabLayout");
    settle(400);
    const QImage dialog = window->grabWindow();
    dialog.save(folder + "/layout_dialog.png");
    check(looksDrawn(dialog), "the layout dialog is drawn");
    // Quit with every tab, frame and module still open: the teardown must be clean.
    QCoreApplication::quit();
}

// Ends the program at once after a tab's layout change has started making the views of
// its frames, before any is ready: `throughClose` closes the window as its close button
// does (on a clean workspace, so nothing is asked), which closes every module first;
// otherwise the event loop ends with the modules open, as the acceptance dialog's Decline does.
void driveExitWhileCreating(QQuickWindow* window, Backend* backend, bool throughClose)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    backend->addTab();
    Tab* tab = backend->tabAt(backend->numberOfTabsOpen() - 1);
    backend->setSelectedTabLayoutType(Layout::TwoByTwoQuadrant);
    fillFrames(backend, tab);
    int creating = 0;
    for (int f = 0; f < Layout::numberOfFramesInLayout(tab->layoutType()); ++f) {
        Module* module = tab->frameAt(f)->selectedModule();
        creating += module && module->viewLoading() && !module->qmlLoaderDone() ? 1 : 0;
    }
    check(creating == Layout::numberOfFramesInLayout(tab->layoutType()),
        QString("the four quadrants' views are being made when the program is told to end (%1)").arg(creating));
    if (throughClose) {
        backend->setWorkspaceDirty(false);
        window->close();
    } else {
        QCoreApplication::quit();
    }
}

// The engine says so, into the process log, when it goes with objects it has not finished.
void checkNothingLeftBeingCreated()
{
    zvk::logger().Flush();
    QFile log(logFilePath());
    const QString text = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    static const QRegularExpression halfMade(QStringLiteral("[^\\n]*in the process of being created[^\\n]*"));
    const QRegularExpressionMatch said = halfMade.match(text);
    check(!said.hasMatch(), "the engine goes with nothing still being created" + (said.hasMatch() ? ": " + said.captured(0).trimmed() : QString()));
}

void driveReset(QQuickWindow* window, Backend* backend)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    check(!QSettings().contains("harnessMarker"), "--reset removed the stored settings");
    check(qgetenv("ZVKCAM_WHITELIST").isEmpty(), "no camera variable set from the reset store");
    // A user closing a clean workspace: the window cleans up and quits by itself.
    backend->setWorkspaceDirty(false);
    QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
}

void driveFile(QQuickWindow* window, Backend* backend, const QString& recording, const QString& folder)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    const QString url = QUrl::fromLocalFile(recording).toString();
    check(backend->fileToOpen() == url, "the named file is the file to open");
    check(backend->workspaceUntitled(), "a one-file workspace stays untitled");
    check(waitUntil([&] { return loadedView(firstImageryView(backend)) != nullptr; }, 15000),
        "the named file gets an imagery view");
    check(backend->ostrixModel()->quickCollection()->recentItems()->stringList().value(0) == url, "the file is a recent item");
    ImageryViewModule* module = firstImageryView(backend);
    QQuickItem* view = loadedView(module);
    if (view) {
        check(waitUntil([&] { return view->property("fileOpenFailed").toBool(); }, 15000),
            "a file that is no recording shows the failure panel");
        check(!view->property("allButtonsEnabled").toBool(), "the failed view's controls are disabled");
        check(module->documentModel() && module->documentModel()->filePlayer()->filename() == url,
            "the failed document keeps the file name for a retry");
        settle(200);
        window->grabWindow().save(folder + "/file_failure.png");
        // A document starts with unsaved settings, and the frame's close asks about them even
        // for a file that never opened; the question is switched off to reach the close.
        backend->appSettingsModel()->setSaveSettingsToFiles(AppSettingsModel::NEVER_SAVE_SETTINGS_TO_FILES);
        // "Retry" opens the same file again, which fails again; "Ignore and Close Module"
        // takes the module and its document away.
        QMetaObject::invokeMethod(view, "retry");
        check(!view->property("fileOpenFailed").toBool(), "Retry hides the failure panel");
        check(waitUntil([&] { return view->property("fileOpenFailed").toBool(); }, 15000),
            "the retried file fails again");
        QMetaObject::invokeMethod(view, "ignoreAndClose");
        check(waitUntil([&] { return backend->ostrixModel()->documents()->size() == 0; }, 10000),
            "Ignore and Close Module removes the document");
        check(backend->tabAt(0) && backend->tabAt(0)->frameAt(0)->moduleCount() == 0, "and the module");
    }
    // Whoever finds that no format reads the file says so in the log, naming the file.
    zvk::logger().Flush();
    QFile log(logFilePath());
    log.open(QIODevice::ReadOnly);
    check(QString::fromUtf8(log.readAll()).contains(QFileInfo(recording).fileName()), "the failed open is logged");
    backend->setWorkspaceDirty(false);
    QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
}

// Pixels of `image` inside `area` (window coordinates), every other row and column.
template <class Predicate>
int countPixels(const QImage& image, const QRect& area, Predicate predicate)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 2) {
        for (int x = inside.left(); x <= inside.right(); x += 2)
            count += predicate(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

bool coloured(QRgb pixel)
{
    const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return high - low > 40;
}

// The mean of the recording's frame over a box of real pixels, read from the file itself.
bool fileMean(const QString& recording, unsigned frame, const QRect& box, double& mean)
{
    zvk::file::CFITSFile file;
    if (!file.Open(zvk::fileSystem(), recording.toStdString()) || frame >= file.numFrames())
        return false;
    zvk::TypedImage image;
    if (!image.Allocate(file.GetDaType(), file.width(), file.height()) || !file.GetFrame(image.view(), frame))
        return false;
    if (image.type != zvk::UInt16)
        return false;
    double sum = 0.0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            sum += static_cast<const uint16_t*>(image.data)[uint64_t(y) * file.width() + x];
    }
    mean = sum / (double(box.width()) * box.height());
    return true;
}

void driveSample(QQuickWindow* window, Backend* backend, const QString& recording, const QString& folder)
{
    DocumentModel* document = openedSample(window, backend);
    ImageryViewModule* module = firstImageryView(backend);
    check(module && module->documentModel() == document, "the recording is shown in an imagery view");
    QQuickItem* moduleView = nullptr;
    check(waitUntil([&] { return (moduleView = loadedView(firstImageryView(backend))) != nullptr; }, 15000),
        "the imagery view is loaded");
    if (!document || !moduleView) {
        QCoreApplication::quit();
        return;
    }
    FilePlayerModel* player = document->filePlayer();
    check(player->numFrames() == 100, "the sample has 100 frames");
    check(waitUntil([&] { return moduleView->property("allButtonsEnabled").toBool(); }, 10000),
        "the loaded view's controls are enabled");
    check(!moduleView->property("fileOpenFailed").toBool(), "no failure panel");

    const uint firstFrame = player->frameNumber();
    check(waitUntil([&] { return player->frameNumber() != firstFrame; }, 10000), "the frame number advances");

    auto* image = moduleView->property("view").value<QQuickItem*>();
    check(image != nullptr, "the painted image view is in place");
    if (!image) {
        QCoreApplication::quit();
        return;
    }
    const QRect imageArea = image->mapRectToScene(QRectF(0, 0, image->width(), image->height())).toRect();
    PaletteListModel* palettes = document->palettes();
    check(palettes && document->paletteIndex() == palettes->indexOf("Grayscale"), "a new document shows Grayscale");
    // Grey levels from the cool background to the warm object: drawn, neither blank nor flat. A
    // loaded machine may show the first picture well after the frame number moved, so the check
    // waits for it instead of trusting a fixed pause.
    auto greyLevels = [&](const QImage& grab) {
        QSet<int> levels;
        const QRect inside = imageArea.intersected(grab.rect());
        for (int y = inside.top(); y <= inside.bottom(); y += 2) {
            for (int x = inside.left(); x <= inside.right(); x += 2)
                levels.insert(qGray(grab.pixel(x, y)) / 8);
        }
        return levels.size();
    };
    QImage playing;
    qsizetype levels = 0;
    waitUntil([&] {
        playing = window->grabWindow();
        levels = greyLevels(playing);
        return levels >= 12;
    }, 15000);
    playing.save(folder + "/sample_playing.png");
    check(levels >= 12, QString("the frame is drawn in the default palette (%1 grey levels)").arg(levels));
    check(countPixels(playing, imageArea, coloured) == 0, "the default palette draws no colour");
    // A coloured palette reaches the worker and comes back in the picture.
    const int ironbow = palettes ? palettes->indexOf("Ironbow") : -1;
    document->setPaletteIndex(ironbow);
    QImage recoloured;
    const int samples = countPixels(window->grabWindow(), imageArea, [](QRgb) { return true; });
    const bool inColour = waitUntil([&] {
        recoloured = window->grabWindow();
        return countPixels(recoloured, imageArea, coloured) > samples / 8;
    }, 15000);
    recoloured.save(folder + "/sample_ironbow.png");
    check(ironbow >= 0 && inColour, "the frame is drawn in colour after choosing Ironbow");

    // The document's stored zoom drives the view, and back to fit.
    document->setImageViewZoom(2.0);
    check(waitUntil([&] { return image->property("zoom").toDouble() == 2.0; }, 3000),
        "the stored zoom reaches the view");
    document->setImageViewZoom(0.0);
    check(waitUntil([&] { return image->property("zoom").toDouble() == 0.0; }, 3000), "and fit mode too");
    check(document->iamgeViewZoom() == 0.0, "the view writes no other zoom back");

    // Paused, the picture changes only by what the ROI adds.
    player->setPlaySpeed(0);
    settle(800);
    const QImage before = window->grabWindow();
    RoiListModel* rois = document->rois();
    RoiModel* roi = rois ? rois->createRoi(RoiModel::RECT) : nullptr;
    check(roi != nullptr, "a ROI is added through the ROI list");
    if (!roi) {
        QCoreApplication::quit();
        return;
    }
    const QRect box(40, 40, 80, 60);
    roi->setDrawName(true);
    roi->setOnImageStat(RoiModel::STAT_MEAN);
    roi->setPoints({QPointF(box.left(), box.top()), QPointF(box.right() + 1, box.top()),
        QPointF(box.right() + 1, box.bottom() + 1), QPointF(box.left(), box.bottom() + 1)});
    check(waitUntil([&] { return roi->mean() > 0.0; }, 10000), "the ROI gets statistics");
    double expected = 0.0;
    check(fileMean(recording, player->frameNumber(), box, expected), "the frame is read from the file");
    check(std::abs(roi->mean() - expected) < 5.0,
        QString("the ROI's mean %1 agrees with its pixels' %2").arg(roi->mean()).arg(expected));
    settle(800);
    const QImage after = window->grabWindow();
    after.save(folder + "/sample_roi.png");
    // The label is a dark box with light text beside the ROI: look around the ROI's place,
    // mapped to the window as the painting maps it.
    auto* painted = qobject_cast<RoiImageView*>(image);
    QRect roiArea;
    if (painted) {
        const SImageViewGeometry& geometry = painted->drawState().geometry;
        const QPointF topLeft = image->mapToScene(geometry.RealToVisible(box.topLeft()));
        const QPointF bottomRight = image->mapToScene(geometry.RealToVisible(box.bottomRight() + QPoint(1, 1)));
        roiArea = QRectF(topLeft, bottomRight).normalized().toRect();
    }
    const QRect around = roiArea.adjusted(-120, -60, 120, 60);
    auto changedToLight = [&](const QRect& area) {
        int count = 0;
        const QRect inside = area.intersected(after.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                // Label text is light grey over its dark box, unlike the palette's colours
                // and the red outline.
                const QRgb now = after.pixel(x, y);
                const bool neutral = std::abs(qRed(now) - qGreen(now)) < 30 && std::abs(qGreen(now) - qBlue(now)) < 30;
                if (neutral && qGray(now) > qGray(before.pixel(x, y)) + 40)
                    ++count;
            }
        }
        return count;
    };
    const int labelPixels = changedToLight(around);
    check(labelPixels > 20, QString("the ROI's label is drawn beside it (%1 text pixels around %2,%3 %4x%5)")
                                .arg(labelPixels).arg(roiArea.x()).arg(roiArea.y()).arg(roiArea.width())
                                .arg(roiArea.height()));
    // What the painting reads for the label must be the statistic the ROI model holds.
    QString shown;
    QString expectedText;
    if (painted) {
        const SRoiDrawState& state = painted->drawState();
        expectedText = RoiImageView::FormatStatDouble(state.unit, roi->mean(), state.statTemperaturePrecision,
            state.statRadiancePrecision, state.statCountPrecision);
        for (const SRoiDrawItem& item : state.rois) {
            if (item.name == roi->name())
                shown = RoiImageView::StatisticText(item, state);
        }
    }
    check(!expectedText.isEmpty() && shown.contains(expectedText),
        QString("the label shows the ROI's mean: \"%1\", expected %2").arg(shown, expectedText));

    // The whole module at 1280 x 800: its bars lie inside the window around the picture.
    window->resize(1280, 800);
    check(waitUntil([&] { return window->width() == 1280 && window->height() == 800; }, 5000),
        "the window takes 1280 x 800");
    settle(800);
    window->grabWindow().save(folder + "/sample_module_1280x800.png");
    const QRect inWindow(0, 0, 1280, 800);
    for (const char* name : {"imageryToolBar", "imagerySideBar", "scrubBar", "colorBar"}) {
        auto* part = moduleView->findChild<QQuickItem*>(name);
        const QRect area = part ? part->mapRectToScene(QRectF(0, 0, part->width(), part->height())).toRect() : QRect();
        check(part && part->isVisible() && inWindow.contains(area) && !area.isEmpty(),
            QString("the module's %1 is shown inside the window").arg(name));
    }
    QCoreApplication::quit();
}


// `quiet`: a run that checks its own log lines (or has none to write) may leave it empty.
void checkLog(bool afterReset, bool quiet)
{
    zvk::logger().Flush();
    QFile log(logFilePath());
    check(log.open(QIODevice::ReadOnly), "the log file " + logFilePath() + " exists");
    const QByteArray text = log.readAll();
    if (quiet && text.isEmpty())
        return;
    check(!text.isEmpty(), "the log has lines");
    if (afterReset)
        check(!text.contains("stale marker"), "the log of before the reset is gone");
    static const QRegularExpression lineForm("^\\[\\d{2}-\\d{2}-\\d{4} \\d{2}:\\d{2}:\\d{2}\\.\\d{6}\\]: ");
    const QList<QByteArray> lines = text.split('\n');
    bool formed = true;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (!line.endsWith('\r'))
            formed = false;
        // Multi-line messages continue without a prefix; every prefixed line counts.
        if (i == 0 && !lineForm.match(QString::fromUtf8(line)).hasMatch())
            formed = false;
    }
    check(formed && text.endsWith("\r\n"), "log lines carry the time stamp and end in CR LF");
}

} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // Mesa unloads its software driver at exit, before the leak check runs, which then
    // cannot see the driver's own caches. Kept loaded, the driver's memory stays reachable.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    if (argc < 3) {
        fprintf(stderr, "usage: %s layouts|file|reset|exitcreating|quitcreating <output folder> | sample|open|openfiles|calibrated|export|movie|popups <output folder> <recording>"
                        " | tables|lineprofile|temporal|functions <output folder> <recording> <script>"
                        " | truncated|playtime-ptw <output folder> <make-sample> | settings <output folder> <server script>\n",
            argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (mode == "workspace-record")
        return printWorkspaceRecord(folder);
    QDir().mkpath(folder);
    QTemporaryDir home;
    // The second run of the workspace mode starts in the first run's home, where that run
    // saved its workspace and settings.
    const bool reopen = mode == "workspace-reopen";
    const QString homePath = reopen && argc > 3 ? QString::fromLocal8Bit(argv[3]) : home.path();
    useFreshHome(homePath);

    std::vector<char*> arguments{argv[0]};
    QByteArray resetOption("--reset");
    const bool reset = mode == "reset";
    const QString recording = home.filePath("R&D <\"run\"> 'A'.seq");
    QByteArray recordingArgument = recording.toLocal8Bit();
    if (mode == "file") {
        QFile file(recording);
        file.open(QIODevice::WriteOnly);
        arguments.push_back(recordingArgument.data());
    }
    const bool onSample =
        mode == "sample" || mode == "open" || mode == "openfiles" || mode == "tables" || mode == "calibrated" || mode == "lineprofile" ||
        mode == "temporal" || mode == "alignment" || mode == "export" || mode == "movie" || mode == "usercal" || mode == "camera" ||
        mode == "functions" || mode == "popups" || mode == "popupplaces" || mode == "plotpopupplaces" || mode == "quadpopups" || mode == "chooserkeys" || mode == "dialogs" || mode == "playtime" || mode == "recordsettings" ||
        mode == "exportformats" ||
        mode == "roikeys" || mode == "menus" || mode == "wsorder" || mode == "savenames" || mode == "thumbnails" ||
        mode == "compact" || mode == "textsviews" || mode == "playbar" || mode == "paths" || mode == "shownframe" || mode == "viewstate" ||
        mode == "keys" || mode == "dialogkeys" || mode == "usercaldialogkeys" || mode == "texts" || mode == "texts-fusion" || mode == "roiprops" ||
        mode == "roiprops-fusion" || mode == "roistat" || mode == "toolkeys" || mode == "plaintext" || mode == "extractfolder" ||
        mode == "textsdialogs" || mode == "emptyroi" || mode == "plotunits" || mode == "plotaxes" || mode == "functiongaps" ||
        mode == "segmentstale" || mode == "reorder" || mode == "hotkeyfocus" || mode == "narrowframe" || mode == "isotherms";
    const QString tablesScript =
        (mode == "tables" || mode == "lineprofile" || mode == "temporal" || mode == "functions" || mode == "dialogs"
            || mode == "savenames" || mode == "thumbnails" || mode == "paths" || mode == "roiprops"
            || mode == "emptyroi" || mode == "functiongaps" || mode == "segmentstale")
                && argc > 4
            ? QString::fromLocal8Bit(argv[4])
            : QString();
    QString sample = onSample && argc > 3 ? QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath()
                                          : QString();
    // The program keeps a recording's settings in the recording when its format can hold
    // them (the spatial calibration the alignment mode applies, too): those samples are read
    // from a copy, so that every run starts alike.
    if ((mode == "calibrated" || mode == "alignment" || mode == "playtime" || mode == "compact" || mode == "textsviews"
            || mode == "playbar" || mode == "narrowframe"
            || mode == "texts" || mode == "texts-fusion" || mode == "roiprops-fusion" || mode == "toolkeys"
            || mode == "textsdialogs" || mode == "plotunits" || mode == "plotaxes" || mode == "roistat")
        && QFileInfo::exists(sample)) {
        const QString copy = home.filePath(mode == "alignment" || mode == "texts-fusion" || mode == "roiprops-fusion"
                ? "visible-sample.ats" : "calibrated-sample.ats");
        sample = QFile::copy(sample, copy) ? copy : QString();
    }
    if (mode == "workspace" || mode == "wsorder" || mode == "isotherms") {
        // The recording's ROIs and palette are kept in a package, whose settings stream
        // takes them whatever the recording's format.
        const QString package = home.filePath("sample.qzr");
        const QString source = argc > 3 ? QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath() : QString();
        sample = CQZRFileSystem::Create(package.toStdString(), {source.toStdString()},
                     QFileInfo(source).fileName().toStdString(), nullptr, 0, {})
            ? package
            : QString();
    }
    if (mode == "truncated") {
        const QString makeSample = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
        const QString cut = home.filePath("cut-sample.seq");
        if (!writeTruncatedSample(makeSample, home.filePath("whole-sample.seq"), cut)) {
            fprintf(stderr, "the cut recording cannot be written with %s\n", qPrintable(makeSample));
            return 2;
        }
        sample = cut;
    }
    if (mode == "saveclose-start")
        sample = writeStartRecordings(argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString(), homePath);
    if (mode == "metaunits") {
        const QString makeSample = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
        sample = home.filePath("units-sample.sfmov");
        if (QProcess::execute(makeSample, {sample, "--frames", "3"}) != 0) {
            fprintf(stderr, "the SFMOV recording cannot be written with %s\n", qPrintable(makeSample));
            return 2;
        }
    }
    if (mode == "playtime-year")
        sample = prepareYearEndRecording(home.path());
    if (mode == "playtime-ptw")
        sample = prepareYearEndPtw(argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString(), home.path());
    if (mode == "thumbnails" && !prepareThumbnailCollection(homePath, sample)) {
        fprintf(stderr, "the quick-collection folder cannot be written in %s\n", qPrintable(homePath));
        return 2;
    }
    // A recording whose name looks like markup, which every place naming it must show as it is.
    if (mode == "plaintext" && QFileInfo::exists(sample)) {
        const QString copy = home.filePath("R&D <i>\"hot\" &amp; co." + QFileInfo(sample).suffix());
        sample = QFile::copy(sample, copy) ? copy : QString();
    }
    // Started on an empty recording, with a copy of the sample among the recent files.
    const QString emptyRecording = home.filePath("empty.ats");
    if (mode == "recentpreviews") {
        const QString source = argc > 3 ? QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath() : QString();
        sample = home.filePath("calibrated-sample.ats");
        if (!QFile::copy(source, sample) || !prepareRecentPreviews(homePath, sample, emptyRecording)) {
            fprintf(stderr, "the recordings cannot be written in %s\n", qPrintable(homePath));
            return 2;
        }
    }
    const QByteArray emptyArgument = emptyRecording.toLocal8Bit();
    QByteArray sampleArgument = sample.toLocal8Bit();
    if (mode == "paths") {
        // Named by its bare name from its own folder, as typed in a shell there.
        const QString data = home.filePath("data");
        const QString copy = data + '/' + QFileInfo(sample).fileName();
        sample = QDir().mkpath(data) && QFile::copy(sample, copy) && QDir::setCurrent(data) ? copy : QString();
        sampleArgument = QFileInfo(sample).fileName().toLocal8Bit();
    }
    if (onSample || mode == "truncated" || mode == "metaunits" || mode == "workspace" || mode == "playtime-year"
        || mode == "playtime-ptw" || mode == "saveclose-start") {
        if (sample.isEmpty() || !QFileInfo::exists(sample)) {
            fprintf(stderr, "the sample recording is missing: %s\n", qPrintable(sample));
            return 2;
        }
        arguments.push_back(sampleArgument.data());
    }
    if (mode == "recentpreviews")
        arguments.push_back(const_cast<char*>(emptyArgument.constData()));
    if (reset) {
        // Settings and a log from an earlier run, which the reset must remove.
        setApplicationIdentity();
        QSettings settings;
        settings.setValue("harnessMarker", true);
        settings.setValue("zvkcamWhitelist", "fromOldSettings");
        settings.sync();
        QDir().mkpath(QFileInfo(logFilePath()).absolutePath());
        QFile old(logFilePath());
        if (old.open(QIODevice::WriteOnly))
            old.write("stale marker\r\n");
        arguments.push_back(resetOption.data());
    }
    // Every mode fails on any QML warning up to the program's end; popups also checks its start.
    const bool failOnQmlWarnings = true;
    if (mode == "popups" || failOnQmlWarnings)
        collectQmlWarnings();
    arguments.push_back(nullptr);
    int count = static_cast<int>(arguments.size()) - 1;

    const int code = runOstrix(count, arguments.data(), [&](OstrixApplication& application) {
        auto* window = qobject_cast<QQuickWindow*>(application.engine().rootObjects().value(0));
        auto* backend = window ? window->property("backend").value<Backend*>() : nullptr;
        check(window && backend, "the main window and its root object exist");
        if (!window || !backend) {
            QTimer::singleShot(0, [] { QCoreApplication::exit(1); });
            return;
        }
        // A line through Qt's messages, which the program writes to its log: a start without
        // warnings writes none of its own, and the log's form is checked on this one.
        qInfo("The harness drives the %s mode", qPrintable(mode));
        QTimer::singleShot(0, [=] {
            if (reset)
                driveReset(window, backend);
            else if (mode == "file")
                driveFile(window, backend, recording, folder);
            else if (mode == "sample")
                driveSample(window, backend, sample, folder);
            else if (mode == "tables")
                driveTables(window, backend, sample, tablesScript, folder);
            else if (mode == "metaunits")
                driveMetadataUnits(window, backend, sample, folder);
            else if (mode == "open")
                driveOpenDialog(window, backend, homePath, folder);
            else if (mode == "openfiles")
                driveOpenFiles(window, backend, sample, homePath, folder);
            else if (mode == "calibrated")
                driveCalibrated(window, backend, folder);
            else if (mode == "alignment")
                driveAlignment(window, backend, folder);
            else if (mode == "export")
                driveExport(window, backend, folder);
            else if (mode == "exportformats")
                driveExportFormats(window, backend, folder);
            else if (mode == "movie")
                driveMovie(window, backend, folder);
            else if (mode == "usercal")
                driveUserCal(window, backend, folder);
            else if (mode == "camera")
                driveCamera(window, backend, sample, folder);
            else if (mode == "truncated")
                driveTruncated(window, backend, sample, folder);
            else if (mode == "batch")
                driveBatch(window, backend, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString(), homePath, folder);
            else if (mode == "saveclose")
                driveSaveClose(window, backend, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString(), homePath, folder);
            else if (mode == "saveclose-start")
                driveSaveCloseStart(window, backend, homePath, folder);
            else if (mode == "saveclose-exit")
                driveSaveCloseExit(window, backend, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString(), homePath, folder);
            else if (mode == "lineprofile")
                driveLineProfile(window, backend, sample, tablesScript, folder);
            else if (mode == "popups")
                drivePopups(window, backend, folder);
            else if (mode == "popupplaces")
                drivePopupPlaces(window, backend, folder);
            else if (mode == "chooserkeys")
                driveChooserKeys(window, backend, folder);
            else if (mode == "plotpopupplaces")
                drivePlotPopupPlaces(window, backend, folder);
            else if (mode == "quadpopups")
                driveQuadPopups(window, backend, folder);
            else if (mode == "temporal")
                driveTemporal(window, backend, sample, tablesScript, folder);
            else if (mode == "emptyroi")
                driveEmptyRoi(window, backend, sample, tablesScript, folder);
            else if (mode == "plotunits")
                drivePlotUnits(window, backend, folder);
            else if (mode == "plotaxes")
                drivePlotAxes(window, backend, homePath, folder);
            else if (mode == "functiongaps")
                driveFunctionGaps(window, backend, sample, tablesScript, folder);
            else if (mode == "segmentstale")
                driveSegmentStale(window, backend, sample, tablesScript, folder);
            else if (mode == "reorder")
                driveReorder(window, backend, folder);
            else if (mode == "workspace")
                driveWorkspaceSave(window, backend, homePath, folder);
            else if (reopen)
                driveWorkspaceReopen(window, backend, homePath, folder);
            else if (mode == "functions")
                driveFunctions(window, backend, sample, tablesScript, folder);
            else if (mode == "wsorder")
                driveWorkspaceOrder(window, backend, homePath, folder);
            else if (mode == "dialogs")
                driveFileDialogs(window, backend, sample, tablesScript, homePath, folder);
            else if (mode == "playtime" || mode == "playtime-year" || mode == "playtime-ptw")
                drivePlayTime(window, backend, sample, mode != "playtime", folder, mode == "playtime-ptw");
            else if (mode == "menus")
                driveMenus(window, backend, argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString(), homePath, folder);
            else if (mode == "paths")
                drivePaths(window, backend, sample, tablesScript, homePath, folder);
            else if (mode == "savenames")
                driveSaveNames(window, backend, tablesScript, homePath, folder);
            else if (mode == "isotherms")
                driveIsotherms(window, backend, sample, homePath, folder);
            else if (mode == "compact")
                driveCompact(window, backend, folder);
            else if (mode == "narrowframe")
                driveNarrowFrame(window, backend, folder);
            else if (mode == "textsviews")
                driveTextsViews(window, backend, folder);
            else if (mode == "recentpreviews")
                driveRecentPreviews(window, backend, sample, emptyRecording, folder);
            else if (mode == "playbar")
                drivePlayBar(window, backend, folder);
            else if (mode == "texts" || mode == "texts-fusion")
                driveTexts(window, backend, mode == "texts-fusion", folder);
            else if (mode == "textsdialogs")
                driveTextsDialogs(window, backend, folder);
            else if (mode == "usermanual")
                driveUserManual(window);
            else if (mode == "thumbnails")
                driveThumbnails(window, backend, sample, tablesScript, homePath, folder);
            else if (mode == "settings")
                driveSettings(window, backend, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString(), homePath, folder);
            else if (mode == "settingspages")
                driveSettingsPages(window, backend, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString(), folder);
            else if (mode == "recordsettings")
                driveRecordSettings(window, backend, argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString(), folder);
            else if (mode == "roikeys")
                driveRoiKeys(window, backend, argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString(), folder);
            else if (mode == "viewstate")
                driveViewState(window, backend, folder);
            else if (mode == "roiprops")
                driveRoiProperties(window, backend, sample, tablesScript, folder);
            else if (mode == "roiprops-fusion")
                driveRoiPropertiesFusion(window, backend, folder);
            else if (mode == "roistat")
                driveRoiStatistic(window, backend, sample, homePath, folder);
            else if (mode == "extractfolder")
                driveExtractFolder(window, backend, homePath, folder);
            else if (mode == "shownframe")
                driveShownFrame(window, backend, sample, folder);
            else if (mode == "keys")
                driveKeys(window, backend, sample, homePath, folder);
            else if (mode == "dialogkeys")
                driveDialogKeys(window, backend, folder);
            else if (mode == "toolkeys")
                driveToolKeys(window, backend, folder);
            else if (mode == "hotkeyfocus")
                driveHotkeyFocus(window, backend, folder);
            else if (mode == "filefacts")
                driveFileFacts(window, backend, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString(), homePath, folder);
            else if (mode == "usercaldialogkeys")
                driveUserCalDialogKeys(window, backend, folder);
            else if (mode == "plaintext")
                drivePlainText(window, backend, folder);
            else if (mode == "download")
                driveDownload(window, backend, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString(), folder);
            else if (mode == "dividers")
                driveDividers(window, backend, folder);
            else if (mode == "exitcreating" || mode == "quitcreating")
                driveExitWhileCreating(window, backend, mode == "exitcreating");
            else
                driveLayouts(window, backend, folder);
        });
    });
    check(code == 0, "the event loop ended normally");
    if (failOnQmlWarnings)
        checkNoQmlWarnings("up to the program's end");
    if (mode == "workspace") {
        // The program starts again on the workspace it saved.
        const int again = QProcess::execute(QString::fromLocal8Bit(argv[0]), {"workspace-reopen", folder, homePath});
        check(again == 0, QString("the program started again on the workspace passes its checks (%1)").arg(again));
    }
    if (mode == "saveclose-exit")
        checkAfterSaveCloseExit(QString::fromLocal8Bit(argv[0]), homePath);
    // Whatever a mode did last, the program's end leaves nothing half made.
    checkNothingLeftBeingCreated();
    checkLog(reset, onSample || mode == "file" || mode == "truncated" || mode == "metaunits" || mode == "workspace" || reopen ||
        mode == "playtime-year" || mode == "playtime-ptw");
    return harness::failedChecks();
}
