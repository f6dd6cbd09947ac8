// Starts the real program (start-up steps, main window, QML) in a fresh home folder and
// drives it from the inside, for the tests that need a display:
//
//   velmora_app_harness layouts <folder>  a tab in each of the eight layouts with modules
//                                         in its frames; saves layout_<n>.png of the window
//                                         for each (and of the empty workspace and the
//                                         layout dialog), checks none is blank, then quits
//                                         with the modules still open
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
//                                         at frame 0 and ten frames on (tables_*.png)
//   velmora_app_harness open <folder> <recording>
//                                         starts on the sample recording, clicks "Open File...",
//                                         checks the dialog and Cancel, then types the path of a
//                                         FITS file written with astropy into the dialog: it
//                                         opens in a new imagery view whose spot meter shows
//                                         astropy's value of the pixel under the pointer
//   velmora_app_harness reset <folder>    starts with --reset over stored settings and an
//                                         old log, checks the settings are gone, the camera
//                                         variables unset and the new log started; then
//                                         closes the window the way a user does
//
// Both check the process log's line form after the event loop has ended. The exit code is
// the number of failed checks (0 when all passed).

#include "AppStart.h"
#include "Backend.h"
#include "OstrixApplication.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "imageview/FrameInfoModel.h"
#include "imageview/NameValuePairListModel.h"
#include "imageview/PaletteListModel.h"
#include "imageview/RoiImageView.h"
#include "imageview/RoiListModel.h"
#include "imageview/RoiModel.h"
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"
#include "zvk/File.h"
#include "zvk/Log.h"
#include "zvk/TypedData.h"
#include "zvk/files/FITSImagerFile.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMouseEvent>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <vector>

namespace {

int failures = 0;

void check(bool condition, const QString& what)
{
    if (!condition) {
        ++failures;
        fprintf(stderr, "FAILED: %s\n", qPrintable(what));
    } else {
        fprintf(stdout, "ok: %s\n", qPrintable(what));
    }
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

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

void driveReset(QQuickWindow* window, Backend* backend)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    check(!QSettings().contains("harnessMarker"), "--reset removed the stored settings");
    check(qgetenv("ZVKCAM_WHITELIST").isEmpty(), "no camera variable set from the reset store");
    // A user closing a clean workspace: the window cleans up and quits by itself.
    backend->setWorkspaceDirty(false);
    QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
}

ImageryViewModule* firstImageryView(Backend* backend)
{
    if (backend->numberOfTabsOpen() == 0)
        return nullptr;
    Frame* frame = backend->tabAt(0)->frameAt(0);
    Module* module = frame ? frame->selectedModule() : nullptr;
    return module && module->kind() == ModuleKind::IMAGERY_VIEW ? static_cast<ImageryViewModule*>(module) : nullptr;
}

QQuickItem* loadedView(ImageryViewModule* module)
{
    return module && module->qmlLoaderDone() ? module->view() : nullptr;
}

void driveFile(QQuickWindow* window, Backend* backend, const QString& recording, const QString& folder)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    const QString url = QUrl::fromLocalFile(recording).toString();
    check(backend->fileToOpen() == url, "the named file is the file to open");
    check(backend->workspaceUntitled(), "a one-file workspace stays untitled");
    check(waitUntil([&] { return loadedView(firstImageryView(backend)) != nullptr; }, 15000),
        "the named file gets an imagery view");
    check(backend->ostrixModel()->quickCollection()->recentItems().value(0) == url, "the file is a recent item");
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

// The shown window with the sample recording opened in it; null when it does not open.
DocumentModel* openedSample(QQuickWindow* window, Backend* backend)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    // The pointer of a fresh display sits over the image, where the spot meter would follow
    // it; the pictures below are of the image alone.
    QCursor::setPos(window->mapToGlobal(QPoint(2, 2)));
    DocumentModel* document = nullptr;
    check(waitUntil([&] {
        document = backend->ostrixModel()->activeDocument();
        return document && document->filePlayer()->opened();
    }, 20000), "the sample recording opens");
    return document;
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

// ---- The table-based modules placed from an imagery view (mode "tables").

// The first visible item under `root` (popups included, which live in the window's
// overlay) that `predicate` accepts.
QQuickItem* findItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& predicate)
{
    if (!root)
        return nullptr;
    if (root->isVisible() && predicate(root))
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, predicate))
            return found;
    }
    return nullptr;
}

QQuickItem* findNamed(QQuickItem* root, const QString& name)
{
    return findItem(root, [&](QQuickItem* item) { return item->objectName() == name; });
}

QQuickItem* findByProperty(QQuickItem* root, const char* property, const QString& value)
{
    return findItem(root, [&](QQuickItem* item) { return item->property(property).toString() == value; });
}

// The visible item at or below `root` in the item tree with the text or object name `name`.
// The tree, not the objects' owners: a module's view has no owner but its place.
QQuickItem* visibleItem(QQuickItem* root, const QString& name)
{
    return findItem(root,
        [&](QQuickItem* item) { return item->objectName() == name || item->property("text").toString() == name; });
}

// The Qt Quick Dialogs implementation Qt shows in the window in place of a native dialog;
// null while none is shown. Qt parents it to the window and tells QML nothing of it.
QObject* shownDialog(QQuickWindow* window)
{
    for (QObject* child : window->findChildren<QObject*>()) {
        if ((child->inherits("QQuickFileDialogImpl") || child->inherits("QQuickFolderDialogImpl"))
            && child->property("visible").toBool())
            return child;
    }
    return nullptr;
}

void sendMouse(QQuickWindow* window, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, at, window->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
    QCoreApplication::processEvents();
}

// A press and release in the middle of the item, as a user's click.
bool clickItem(QQuickWindow* window, QQuickItem* item)
{
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    sendMouse(window, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    sendMouse(window, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    settle(100);
    return true;
}

// A press at `from`, a drag in steps and a release at `to`, in window coordinates.
void dragMouse(QQuickWindow* window, QPointF from, QPointF to)
{
    sendMouse(window, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    sendMouse(window, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 10; ++step)
        sendMouse(window, QEvent::MouseMove, from + (to - from) * (step / 10.0), Qt::NoButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    settle(200);
}

QRectF sceneRect(QQuickItem* item)
{
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

struct SRectStats {
    double min = 0;
    double max = 0;
    double mean = 0;
    int count = 0;
};

// The statistics of the rectangle by Debian's Python with astropy and numpy, apart from the
// program's own readers and statistics.
bool pythonRectStats(const QString& script, const QString& recording, unsigned frame, const QRectF& rect,
    SRectStats& stats)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        {script, recording, QString::number(frame), QString::number(rect.left(), 'g', 17),
            QString::number(rect.top(), 'g', 17), QString::number(rect.right(), 'g', 17),
            QString::number(rect.bottom(), 'g', 17)});
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        fprintf(stderr, "python: %s\n", python.readAllStandardError().constData());
        return false;
    }
    const QJsonObject answer = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    stats.min = answer.value("min").toDouble();
    stats.max = answer.value("max").toDouble();
    stats.mean = answer.value("mean").toDouble();
    stats.count = answer.value("count").toInt();
    return stats.count > 0;
}

// The number a statistics cell shows, after the "(x, y) " of a position when it has one.
bool shownNumber(QQuickItem* cell, double& value, int& decimals)
{
    if (!cell)
        return false;
    QString text = cell->property("text").toString();
    const qsizetype close = text.indexOf(QLatin1Char(')'));
    if (close >= 0)
        text = text.mid(close + 1);
    text = text.trimmed();
    const qsizetype point = text.indexOf(QLocale().decimalPoint());
    decimals = point < 0 ? 0 : int(text.size() - point - 1);
    bool ok = false;
    value = QLocale().toDouble(text, &ok);
    return ok;
}

// The numbers the statistics module shows for its one ROI row agree with Python's.
void checkShownStats(QQuickItem* statsView, const SRectStats& expected, const QString& when)
{
    for (const auto& [column, wanted] : {std::pair<const char*, double>{"min", expected.min},
             {"max", expected.max}, {"mean", expected.mean}}) {
        QQuickItem* cell = findNamed(statsView, QStringLiteral("statsCell_") + column);
        double value = 0;
        int decimals = 0;
        const bool read = shownNumber(cell, value, decimals);
        // The cell rounds to its precision; nothing else may differ.
        const double tolerance = 0.5 * std::pow(10.0, -decimals) + 1e-9;
        check(read && std::abs(value - wanted) <= tolerance,
            QString("%1: the module's %2 \"%3\" is Python's %4").arg(when, column,
                cell ? cell->property("text").toString() : QString("(no cell)")).arg(wanted, 0, 'f', 4));
    }
    QQuickItem* pixels = findNamed(statsView, QStringLiteral("statsCell_numPixels"));
    check(pixels && pixels->property("text").toString() == QString::number(expected.count),
        QString("%1: the module counts Python's %2 pixels").arg(when).arg(expected.count));
}

// Opens "Table-based Modules", picks an entry (and a ROI in the chooser for statistics) and
// places the module with the frame overlay's button. Answers the placed module.
// `target`, when given, is the frame whose overlay button places the module.
Module* placeTableModule(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, const QString& action,
    const QString& roiChoice, const char* placementProperty, const QString& placementText, Frame* target = nullptr)
{
    QQuickItem* overlayRoot = window->contentItem();
    if (!clickItem(window, findNamed(moduleView, "tableModulesButton")))
        return nullptr;
    QQuickItem* entry = nullptr;
    waitUntil([&] { return (entry = findNamed(overlayRoot, action)) != nullptr; }, 5000);
    QQuickItem* button = entry ? entry->property("button").value<QQuickItem*>() : nullptr;
    if (!clickItem(window, button))
        return nullptr;
    if (!roiChoice.isEmpty()) {
        QQuickItem* choice = nullptr;
        waitUntil([&] { return (choice = findNamed(overlayRoot, roiChoice)) != nullptr; }, 5000);
        settle(300);
        if (!clickItem(window, choice))
            return nullptr;
    }
    if (!waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000))
        return nullptr;
    Module* waiting = backend->newModuleWaitingToBeFramedByUser();
    QQuickItem* frameView = target ? findItem(overlayRoot, [&](QQuickItem* item) {
        return item->property("frameModel").value<QObject*>() == target;
    }) : overlayRoot;
    QQuickItem* place = nullptr;
    waitUntil([&] { return (place = findByProperty(frameView, placementProperty, placementText)) != nullptr; }, 5000);
    settle(300);
    if (!clickItem(window, place))
        return nullptr;
    waitUntil([&] { return !backend->newModuleFramingInProgress(); }, 5000);
    return waiting && waiting->frame() ? waiting : nullptr;
}

QQuickItem* loadedModuleView(Module* module)
{
    QQuickItem* view = nullptr;
    waitUntil([&] { return module && module->qmlLoaderDone() && (view = module->view()) && view->isVisible(); },
        15000);
    return view;
}

// The name/value rows a metadata or source module shows agree with the document's model.
void checkTrackedRows(QQuickItem* view, QAbstractItemModel* rows, const QString& what)
{
    QStringList shownValues;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == "trackedFieldValue")
            shownValues << item->property("text").toString();
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    if (view)
        collect(view);
    const int count = rows ? rows->rowCount() : 0;
    check(count > 0 && shownValues.size() == count,
        QString("the %1 module shows the document's %2 rows (%3 shown)").arg(what).arg(count).arg(shownValues.size()));
    const QHash<int, QByteArray> roles = rows ? rows->roleNames() : QHash<int, QByteArray>();
    const int valueRole = roles.key("value", -1);
    int agreeing = 0;
    for (int row = 0; row < count && row < shownValues.size(); ++row) {
        const QString value = rows->data(rows->index(row, 0), valueRole).toString();
        agreeing += shownValues[row].startsWith(value) ? 1 : 0;
    }
    check(count > 0 && agreeing == count, QString("every %1 value is the model's (%2 of %3)").arg(what).arg(agreeing).arg(count));
}

void driveTables(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder)
{
    DocumentModel* document = openedSample(window, backend);
    QQuickItem* moduleView = nullptr;
    check(waitUntil([&] { return (moduleView = loadedView(firstImageryView(backend))) != nullptr; }, 15000),
        "the imagery view is loaded");
    check(moduleView && waitUntil([&] { return moduleView->property("allButtonsEnabled").toBool(); }, 10000),
        "the loaded view's controls are enabled");
    auto* image = moduleView ? moduleView->property("view").value<QQuickItem*>() : nullptr;
    auto* painted = qobject_cast<RoiImageView*>(image);
    if (!document || !moduleView || !painted) {
        check(false, "the painted image view is in place");
        QCoreApplication::quit();
        return;
    }
    FilePlayerModel* player = document->filePlayer();

    // Paused on the first frame with the bar's own buttons.
    check(clickItem(window, findByProperty(moduleView, "toolTipText", "Stop")), "Stop is clicked");
    check(clickItem(window, findByProperty(moduleView, "toolTipText", "Go to first frame")),
        "Go to first frame is clicked");
    check(waitUntil([&] { return player->playSpeed() == 0 && player->frameNumber() == 0; }, 10000),
        "the recording is paused at frame 0");
    settle(500);

    // A rectangle drawn with the mouse in the rectangle mode of the ROI tool bar.
    QQuickItem* polygonFamily = findNamed(window->contentItem(), "polygonFamilyButton");
    check(polygonFamily && polygonFamily->property("selectedRoiType").toInt() == RoiImageView::ADD_RECT,
        "the polygon family's button offers the rectangle");
    check(clickItem(window, polygonFamily) && backend->roiMode() == RoiImageView::ADD_RECT, "the rectangle mode is on");
    RoiListModel* rois = document->rois();
    const int before = rois->count();
    const SImageViewGeometry& geometry = painted->drawState().geometry;
    const QPointF from = image->mapToScene(geometry.RealToVisible(QPoint(200, 150)));
    const QPointF to = image->mapToScene(geometry.RealToVisible(QPoint(300, 230)));
    dragMouse(window, from, to);
    check(waitUntil([&] { return rois->count() == before + 1; }, 5000), "the drag adds one ROI");
    RoiModel* roi = rois->count() > before ? static_cast<RoiModel*>(rois->rois()->at(before)) : nullptr;
    if (!roi || roi->type() != RoiModel::RECT) {
        check(false, "the new ROI is a rectangle");
        QCoreApplication::quit();
        return;
    }
    const QList<QPointF> corners = roi->points();
    double left = corners.value(0).x(), right = left, top = corners.value(0).y(), bottom = top;
    for (const QPointF& point : corners) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    const QRectF rect(QPointF(left, top), QPointF(right, bottom));
    check(rect.width() >= 50 && rect.height() >= 40,
        QString("the rectangle spans the drag: %1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
    check(waitUntil([&] { return roi->numPixels() > 0; }, 10000), "the ROI gets statistics");

    // "Table-based Modules", the statistics module for the drawn ROI, beside the image.
    Module* stats = placeTableModule(window, backend, moduleView, "statisticsModuleAction",
        QStringLiteral("roiChoice%1").arg(before), "toolTipText", "Split And Place On Right");
    check(stats && stats->kind() == ModuleKind::STATS, "a statistics module is placed beside the image");
    QQuickItem* statsView = loadedModuleView(stats);
    check(statsView != nullptr, "the statistics module is shown");
    SRectStats atStart;
    check(pythonRectStats(script, recording, 0, rect, atStart), "Python computes the ROI over frame 0");
    settle(800);
    const QRectF imageArea = sceneRect(image);
    const QRectF statsArea = sceneRect(statsView);
    check(statsView && !statsArea.isEmpty() && !statsArea.intersects(imageArea) && statsArea.left() >= imageArea.right(),
        "the module lies beside the image");
    checkShownStats(statsView, atStart, "frame 0");
    // The columns a user keeps in "Configure Statistics" to see these numbers in the frame.
    for (const char* column : {"showSum", "showIntensity", "showStdDev", "showCenterPosition"})
        stats->setProperty(column, false);
    settle(500);
    window->grabWindow().save(folder + "/tables_stats_frame0.png");

    // Ten frames on, the module shows the new frame's numbers.
    QQuickItem* mean = findNamed(statsView, "statsCell_mean");
    const QString meanAtStart = mean ? mean->property("text").toString() : QString();
    for (int i = 0; i < 10; ++i) {
        const uint now = player->frameNumber();
        player->step(1);
        waitUntil([&] { return player->frameNumber() != now; }, 5000);
    }
    check(player->frameNumber() == 10, QString("ten steps reach frame 10 (%1)").arg(player->frameNumber()));
    SRectStats later;
    check(pythonRectStats(script, recording, 10, rect, later), "Python computes the ROI over frame 10");
    check(waitUntil([&] { return mean && mean->property("text").toString() != meanAtStart; }, 10000),
        "the shown mean changes");
    settle(800);
    checkShownStats(statsView, later, "frame 10");
    check(later.mean != atStart.mean, "the frames differ over the ROI");
    window->grabWindow().save(folder + "/tables_stats_frame10.png");

    // The metadata and source modules, placed in the same frame as further modules.
    Frame* statsFrame = stats ? stats->frame() : nullptr;
    Module* metadata = placeTableModule(window, backend, moduleView, "metadataModuleAction", QString(), "text",
        "Place In This Frame", statsFrame);
    check(metadata && metadata->kind() == ModuleKind::METADATA, "a metadata module is placed");
    QQuickItem* metadataView = loadedModuleView(metadata);
    settle(500);
    checkTrackedRows(metadataView, document->frameInfoFilter() ? document->frameInfoFilter()->output() : nullptr,
        "metadata");
    window->grabWindow().save(folder + "/tables_metadata.png");
    Module* source = placeTableModule(window, backend, moduleView, "sourceInfoModuleAction", QString(), "text",
        "Place In This Frame", statsFrame);
    check(source && source->kind() == ModuleKind::SOURCE_INFO, "a source information module is placed");
    QQuickItem* sourceView = loadedModuleView(source);
    settle(500);
    checkTrackedRows(sourceView, document->sourceInfo(), "source information");
    window->grabWindow().save(folder + "/tables_source.png");
    QCoreApplication::quit();
}

// What the user and the log were told of dialogs that could not be shown, for a failure's
// message.
QString dialogFailures(QQuickWindow* window)
{
    QStringList lines;
    for (QObject* child : window->findChildren<QObject*>()) {
        if (child->inherits("QQuickPopup") && child->property("visible").toBool())
            lines.append("shown: " + child->property("text").toString());
    }
    zvk::logger().Flush();
    QFile log(logFilePath());
    log.open(QIODevice::ReadOnly);
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (line.contains("cannot be shown") || line.contains("is not installed"))
            lines.append("logged: " + QString::fromUtf8(line).trimmed());
    }
    return lines.join(QStringLiteral("\n"));
}

// Writes a 64 x 48 int16 FITS image with astropy and answers astropy's own reading of the
// pixel (x, y), or an empty string when Python or astropy failed.
QString writeFitsWithAstropy(const QString& path, int x, int y)
{
    static const char* script =
        "import sys\n"
        "import numpy as np\n"
        "from astropy.io import fits\n"
        "path, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])\n"
        "rows, cols = np.mgrid[0:48, 0:64]\n"
        "data = (1000 + 37 * rows + 5 * cols + (rows * cols) % 11).astype(np.int16)\n"
        "fits.PrimaryHDU(data).writeto(path, overwrite=True)\n"
        "print(int(fits.getdata(path)[y, x]))\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QString::fromLatin1(script), path, QString::number(x), QString::number(y)});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        fprintf(stderr, "%s\n", python.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// The imagery view showing the file at `url`, anywhere on the first tab.
ImageryViewModule* imageryViewOf(Backend* backend, const QString& url)
{
    Tab* tab = backend->numberOfTabsOpen() > 0 ? backend->tabAt(0) : nullptr;
    for (int f = 0; tab && f < Layout::numberOfFramesInLayout(tab->layoutType()); ++f) {
        for (Module* module : tab->frameAt(f)->findChildren<Module*>()) {
            if (module->kind() != ModuleKind::IMAGERY_VIEW)
                continue;
            auto* view = static_cast<ImageryViewModule*>(module);
            if (view->documentModel() && view->documentModel()->filePlayer()->filename() == url)
                return view;
        }
    }
    return nullptr;
}

// Clicks "Open File..." of the main header; true once Qt's file dialog is shown.
bool openFileThroughHeader(QQuickWindow* window)
{
    if (!clickItem(window, visibleItem(window->contentItem(), QStringLiteral("openFileButton"))))
        return false;
    return waitUntil([&] { return shownDialog(window) != nullptr; }, 10000);
}

void driveOpenDialog(QQuickWindow* window, Backend* backend, const QString& home, const QString& folder)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    DocumentModel* sample = nullptr;
    check(waitUntil([&] {
        sample = backend->ostrixModel()->activeDocument();
        return sample && sample->filePlayer()->opened() && loadedView(firstImageryView(backend));
    }, 20000), "the sample recording opens in an imagery view");
    const int pixelX = 23;
    const int pixelY = 17;
    const QString fits = home + QStringLiteral("/astropy frame.fts");
    const QString expected = writeFitsWithAstropy(fits, pixelX, pixelY);
    check(!expected.isEmpty(), "astropy wrote " + fits + " and reads " + expected + " at its pixel");
    if (!sample || expected.isEmpty()) {
        QCoreApplication::quit();
        return;
    }

    // First look, then Cancel: the dialog goes and the sample plays on.
    const bool shown = openFileThroughHeader(window);
    check(shown, "\"Open File...\" shows the file dialog" + (shown ? QString() : "\n" + dialogFailures(window)));
    if (!shown) {
        QCoreApplication::quit();
        return;
    }
    QObject* dialog = shownDialog(window);
    window->grabWindow().save(folder + "/open_file_dialog.png");
    check(dialog->property("title").toString() == "Open File", "the dialog is titled Open File");
    const QStringList filters = dialog->property("nameFilters").toStringList();
    check(filters.size() == 2 && filters.value(0).startsWith("Supported Files (*.sfmov ")
              && filters.value(0).contains(" *.fts ") && filters.value(1) == "All Files (*)",
        "it offers Supported Files and All Files: " + filters.join(" | "));
    check(clickItem(window, visibleItem(qobject_cast<QQuickItem*>(dialog->property("footer").value<QObject*>()),
              QStringLiteral("Cancel"))),
        "the dialog has a Cancel button");
    check(waitUntil([&] { return shownDialog(window) == nullptr; }, 5000), "Cancel closes the dialog");
    const uint frame = sample->filePlayer()->frameNumber();
    check(waitUntil([&] { return sample->filePlayer()->frameNumber() != frame; }, 10000), "the sample plays on");
    check(backend->ostrixModel()->documents()->size() == 1, "Cancel opens nothing");

    // Again, and the path typed into the dialog's location field (Ctrl+L).
    check(openFileThroughHeader(window), "\"Open File...\" shows the dialog again");
    // Keys reach shortcuts only in the active window, which no window manager sets here.
    window->requestActivate();
    check(waitUntil([&] { return window->isActive(); }, 5000), "the window is active for the keyboard");
    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
    settle(200);
    // QTest types into widgets only; the path is plain ASCII.
    for (const QChar c : fits)
        QTest::keyClick(window, c.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
    check(waitUntil([&] { return shownDialog(window) == nullptr; }, 5000), "the typed path closes the dialog");
    // With a tab open the new view waits for the user to choose its frame.
    QQuickItem* place = nullptr;
    check(waitUntil([&] { return (place = visibleItem(window->contentItem(), "Place In This Frame")) != nullptr; },
              10000),
        "the new imagery view waits to be placed");
    window->grabWindow().save(folder + "/open_file_placement.png");
    clickItem(window, place);
    const QString url = QUrl::fromLocalFile(fits).toString();
    ImageryViewModule* module = nullptr;
    QQuickItem* moduleView = nullptr;
    check(waitUntil([&] {
        module = imageryViewOf(backend, url);
        moduleView = loadedView(module);
        return moduleView && module->documentModel()->filePlayer()->opened();
    }, 20000), "the FITS file opens in a new imagery view");
    check(backend->ostrixModel()->documents()->size() == 2, "beside the sample");
    auto* painted = moduleView ? qobject_cast<RoiImageView*>(moduleView->property("view").value<QQuickItem*>())
                               : nullptr;
    check(painted != nullptr, "the new view paints the image");
    if (!painted) {
        QCoreApplication::quit();
        return;
    }
    check(waitUntil([&] { return painted->drawState().geometry.imageSize == QSize(64, 48); }, 10000),
        "the view shows the 64 x 48 image");
    settle(500);

    // The pointer over the pixel: the spot meter shows astropy's value and the pixel.
    DocumentModel* document = module->documentModel();
    const QPointF centre = painted->mapToScene(
        painted->drawState().geometry.RealToVisibleF(QPointF(pixelX + 0.5, pixelY + 0.5)));
    QTest::mouseMove(window, centre.toPoint());
    QQuickItem* meterText = nullptr;
    const QString pixel = QString("(%1, %2)").arg(pixelX).arg(pixelY);
    waitUntil([&] {
        meterText = visibleItem(moduleView, QStringLiteral("spotMeterText"));
        return meterText && meterText->property("text").toString().contains(pixel)
            && document->cursorValue() == expected.toDouble();
    }, 10000);
    const QString meter = meterText ? meterText->property("text").toString() : QString();
    check(meterText != nullptr, "the spot meter is shown under the pointer");
    check(meter.contains(pixel), "it names the pixel " + pixel + ": " + QString(meter).replace('\n', ' '));
    bool number = false;
    const double shownValue = meter.split('\n').value(0).trimmed().toDouble(&number);
    check(number && shownValue == expected.toDouble(),
        "it shows astropy's value " + expected + ": " + meter.split('\n').value(0));
    check(document->cursorValue() == expected.toDouble(), "the document's value under the pointer is astropy's");
    window->grabWindow().save(folder + "/open_file_spot_meter.png");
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
        fprintf(stderr, "usage: %s layouts|file|reset <output folder> | sample|open <output folder> <recording>"
                        " | tables <output folder> <recording> <script>\n", argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    QTemporaryDir home;
    useFreshHome(home.path());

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
    const bool onSample = mode == "sample" || mode == "open" || mode == "tables";
    const QString tablesScript = mode == "tables" && argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
    const QString sample = onSample && argc > 3 ? QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath()
                                                : QString();
    QByteArray sampleArgument = sample.toLocal8Bit();
    if (onSample) {
        if (sample.isEmpty() || !QFileInfo::exists(sample)) {
            fprintf(stderr, "the sample recording is missing: %s\n", qPrintable(sample));
            return 2;
        }
        arguments.push_back(sampleArgument.data());
    }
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
    arguments.push_back(nullptr);
    int count = static_cast<int>(arguments.size()) - 1;

    const QString homePath = home.path();
    const int code = runOstrix(count, arguments.data(), [&](OstrixApplication& application) {
        auto* window = qobject_cast<QQuickWindow*>(application.engine().rootObjects().value(0));
        auto* backend = window ? window->property("backend").value<Backend*>() : nullptr;
        check(window && backend, "the main window and its root object exist");
        if (!window || !backend) {
            QTimer::singleShot(0, [] { QCoreApplication::exit(1); });
            return;
        }
        QTimer::singleShot(0, [=] {
            if (reset)
                driveReset(window, backend);
            else if (mode == "file")
                driveFile(window, backend, recording, folder);
            else if (mode == "sample")
                driveSample(window, backend, sample, folder);
            else if (mode == "tables")
                driveTables(window, backend, sample, tablesScript, folder);
            else if (mode == "open")
                driveOpenDialog(window, backend, homePath, folder);
            else
                driveLayouts(window, backend, folder);
        });
    });
    check(code == 0, "the event loop ended normally");
    checkLog(reset, onSample || mode == "file");
    return failures;
}
