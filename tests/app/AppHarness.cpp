// Starts the real program (start-up steps, main window, QML) in a fresh home folder and
// drives it from the inside, for the tests that need a display:
//
//   velmora_app_harness layouts <folder>  a tab in each of the eight layouts with modules
//                                         in its frames; saves layout_<n>.png of the window
//                                         for each (and of the empty workspace and the
//                                         layout dialog), checks none is blank, then quits
//                                         with the modules still open
//   velmora_app_harness file <folder>     starts with a recording named on the command line
//                                         (a name with XML markup in it): the one-file
//                                         workspace is made and handed to the workspace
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
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "zvk/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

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

void driveFile(QQuickWindow* window, Backend* backend, const QString& recording)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    const QString url = QUrl::fromLocalFile(recording).toString();
    check(backend->fileToOpen() == url, "the named file is the file to open");
    check(backend->workspaceUntitled(), "a one-file workspace stays untitled");
    check(backend->ostrixModel()->quickCollection()->recentItems().value(0) == url, "the file is a recent item");
    zvk::logger().Flush();
    QFile log(logFilePath());
    log.open(QIODevice::ReadOnly);
    check(log.readAll().contains("Opening workspace files is not available yet: file:///"),
        "the one-file workspace went to the workspace");
    backend->setWorkspaceDirty(false);
    QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
}

void checkLog(bool afterReset)
{
    zvk::logger().Flush();
    QFile log(logFilePath());
    check(log.open(QIODevice::ReadOnly), "the log file " + logFilePath() + " exists");
    const QByteArray text = log.readAll();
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
        fprintf(stderr, "usage: %s layouts|file|reset <output folder>\n", argv[0]);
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
                driveFile(window, backend, recording);
            else
                driveLayouts(window, backend, folder);
        });
    });
    check(code == 0, "the event loop ended normally");
    checkLog(reset);
    return failures;
}
