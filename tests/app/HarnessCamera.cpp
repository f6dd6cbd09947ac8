// Mode "camera": the sample's recording document shows no camera control; made live with
// the camera layer's stand-in, its bar gains the recording buttons, each enabled and disabled
// by the recorder's state; Record Settings routes snapshots to their own folder, Take
// Snapshot writes the current frame there, two recordings (one stopped, one stopped, aborted
// and terminated) reopen with the stand-in's frames, Record Info follows the recorder's
// status, and the Camera Controller button shows the no-controller popup, then a controller
// page that pops out into a window (camera_*.png); Escape closes either popup with the pointer
// still on the button.
#include "HarnessSupport.h"

#include "Backend.h"
#include "cameralayer/CameraRealtime.h"
#include "cameralayer/CameraRecord.h"
#include "document/DocumentModel.h"
#include "settings/AppSettingsModel.h"
#include "zvk/File.h"
#include "zvk/TypedData.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/ReduceObject.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <limits>

using namespace harness;

namespace {

// A name that finds no item counts as not shown, so the same test serves for a control that was
// never made and for one that is hidden. isVisible() also takes the item's ancestors into account,
// so a button inside a hidden bar is not shown either.
bool shown(QQuickItem* root, const char* name)
{
    QQuickItem* item = findNamed(root, QString::fromLatin1(name));
    return item && item->isVisible();
}

// False stands for three cases: no such item, a hidden one, or a disabled one. A check that
// expects false therefore does not tell them apart; driveCamera has already checked with shown()
// that the buttons are there.
bool enabledButton(QQuickItem* root, const char* name)
{
    QQuickItem* item = findNamed(root, QString::fromLatin1(name));
    return item && item->isVisible() && item->isEnabled();
}

// Asks the module's QML function popupOpen. Untyped QML functions take and return QVariant, so the
// name and the result are both wrapped in one. If the call cannot be made, `open` stays invalid
// and reads as false, the same as a closed popup.
bool popupOpen(QQuickItem* moduleView, const char* which)
{
    QVariant open;
    QMetaObject::invokeMethod(moduleView, "popupOpen", Q_RETURN_ARG(QVariant, open),
        Q_ARG(QVariant, QVariant(QString::fromLatin1(which))));
    return open.toBool();
}

// The one frame of a recording the registry opens, as bytes; empty when it does not open.
QByteArray frameBytes(const QString& path, unsigned frame, unsigned* frames = nullptr)
{
    auto file = zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), path.toStdString(), 0);
    auto* stream = file ? file->stream(0) : nullptr;
    // A frame number past the end is answered like a file that does not open. `frames` is left
    // untouched in both cases, so callers set it to 0 first.
    if (!stream || frame >= stream->numFrames())
        return {};
    // The count is handed out before the frame is read, so a caller can receive it together with
    // an empty result when the frame itself cannot be read.
    if (frames)
        *frames = stream->numFrames();
    zvk::TypedImage image;
    zvk::reduce::CReduceObjectArray records;
    uint8_t preset = 0;
    if (!image.Allocate(stream->dataType(), stream->width(), stream->height())
        || !stream->GetFrame(image.view(), frame, preset, records))
        return {};
    // Whole rows are taken, at the image's row stride. For example, 512 rows of 1280 bytes give
    // 655360 bytes of pixels.
    const qsizetype bytes = qsizetype(image.rowStride * image.height);
    // The pixel type and the width are appended as text, so two equal results agree in type and
    // width as well as in pixels. Without them, images of different shape but equal bytes would
    // compare equal. The height needs no suffix of its own, as it shows in the length.
    return QByteArray(static_cast<const char*>(image.data), bytes)
        + QByteArray::number(qulonglong(image.type)) + 'x' + QByteArray::number(qulonglong(image.width));
}

// Every frame of the recording the stand-in wrote equals the frame it made, and there are
// as many as it counted.
void checkRecording(const QString& path, int expected, const QString& what)
{
    // `frames` stays 0 when the file does not open, and the message then reports 0. Reading frame
    // 0 here also shows that the file holds at least one readable frame.
    unsigned frames = 0;
    const bool opens = !frameBytes(path, 0, &frames).isEmpty();
    // `expected` is tested to be above 0 before its cast to unsigned, so a negative count cannot
    // turn into a large one and an empty recording never passes.
    check(opens && expected > 0 && frames == unsigned(expected),
        QStringLiteral("%1 reopens through the registry with the %2 frames made: %3").arg(what).arg(expected).arg(frames));
    auto file = zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), path.toStdString(), 0);
    auto* stream = file ? file->stream(0) : nullptr;
    if (!stream)
        return;
    int same = 0;
    // The loop runs over the file's frames, not the expected number, and the matches are compared
    // with `expected` afterwards. With 5 frames expected and 4 good ones in the file, `same` ends
    // at 4 and the check fails.
    for (unsigned k = 0; k < stream->numFrames(); ++k) {
        std::vector<uint16_t> got(size_t{CameraRecord::kFrameWidth} * CameraRecord::kFrameHeight);
        // The view lets GetFrame write straight into `got`. Its row stride is in bytes, hence the
        // width times 2 for 16-bit pixels.
        const zvk::TypedImageView view{zvk::UInt16, got.data(), CameraRecord::kFrameWidth, CameraRecord::kFrameHeight,
            1, uint64_t{CameraRecord::kFrameWidth} * 2, 0};
        zvk::reduce::CReduceObjectArray records;
        uint8_t preset = 0;
        // Type, width and height are tested before GetFrame, because `got` has room for one frame
        // of exactly that shape; the && chain stops before a frame of another shape is read into
        // it. The expected pixels are made again from the frame's index, so no copy has to be kept
        // while recording.
        if (stream->dataType() == zvk::UInt16 && stream->width() == CameraRecord::kFrameWidth
            && stream->height() == CameraRecord::kFrameHeight && stream->GetFrame(view, k, preset, records)
            && got == CameraRecord::MakeFrame(k))
            ++same;
    }
    check(same == expected, QStringLiteral("%1: every frame has the stand-in's pixels (%2 of %3)").arg(what).arg(same).arg(expected));
}

// With `recording` false the four buttons must be enabled, with true they must not be. The Arm
// button is left out of the list because it also depends on the start condition, which
// checkButtonStates goes through.
void checkRecordingsDisabled(QQuickItem* view, bool recording)
{
    for (const char* name : {"prepareButton", "pauseButton", "snapshotButton", "recordSettingsButton"})
        check(enabledButton(view, name) == !recording,
            QStringLiteral("%1 is %2 %3 recording").arg(name, recording ? "disabled" : "enabled", recording ? "while" : "when not"));
    // The record button has to stay usable during a recording because the same button stops,
    // aborts and terminates it, as checkRecordings shows.
    check(enabledButton(view, "recordButton") && enabledButton(view, "recordInfoButton"),
        "the record and record information buttons stay enabled");
}

// The tooltip is how the checks learn what a button would do next, since the record button keeps
// its name while its action changes. A missing button gives an empty text.
QString tooltip(QQuickItem* view, const char* name)
{
    QQuickItem* item = findNamed(view, QString::fromLatin1(name));
    return item ? item->property("toolTipText").toString() : QString();
}

// Each state is switched on and then off again, so the recorder is left unprepared, disarmed, with
// a manual start condition and an unpaused image. The later checks rely on that: Record Settings,
// for one, is disabled while the recorder is prepared or armed. The recorder's state is read right
// after each click, without waiting, so the press must act on it directly.
void checkButtonStates(QQuickItem* view, CameraRealtime* realtime)
{
    CameraRecord* record = realtime->record();
    checkRecordingsDisabled(view, false);
    check(!enabledButton(view, "armButton"), "Arm is disabled while the start condition is manual");
    check(clickItem(view->window(), findNamed(view, "prepareButton")) && record->prepared(), "Prepare prepares the RAM");
    check(!enabledButton(view, "recordSettingsButton"), "Record Settings is disabled while prepared");
    check(clickItem(view->window(), findNamed(view, "prepareButton")) && !record->prepared(), "Prepare again unprepares it");
    check(enabledButton(view, "recordSettingsButton"), "Record Settings is enabled again");
    // The field is written directly, which tells nobody, so changed() is emitted by hand for the
    // toolbar to notice the new start condition. The same pair of steps puts the manual condition
    // back below.
    record->settings()->startCondition = CameraRecordSettings::START_REMOTE_TRIGGER;
    emit record->settings()->changed();
    check(waitUntil([&] { return enabledButton(view, "armButton"); }, 2000), "Arm is enabled for a trigger start condition");
    check(clickItem(view->window(), findNamed(view, "armButton")) && record->armed(), "Arm arms the recorder");
    check(!enabledButton(view, "recordSettingsButton"), "Record Settings is disabled while armed");
    check(clickItem(view->window(), findNamed(view, "armButton")) && !record->armed(), "Arm again disarms it");
    record->settings()->startCondition = CameraRecordSettings::START_MANUAL;
    emit record->settings()->changed();
    check(clickItem(view->window(), findNamed(view, "pauseButton")) && realtime->property("isPaused").toBool(),
        "Pause pauses the live image");
    check(clickItem(view->window(), findNamed(view, "pauseButton")) && !realtime->property("isPaused").toBool(),
        "Pause again resumes it");
}

// The record information button's text and colour for each recorder condition, the first
// that holds winning.
void checkRecordInfo(QQuickItem* view, CameraRecord* record)
{
    // The conditions are set straight into the recorder's status, with no recording running, so
    // each text and colour can be tested by itself.
    CameraRecordStatus* status = record->status();
    QQuickItem* info = findNamed(view, "recordInfoButton");
    struct Case {
        const char* what;
        // The lambdas in the table capture nothing, so they convert to plain function pointers.
        void (*set)(CameraRecordStatus*);
        const char* suffix;
        const char* colour;
    };
    // Some cases set two conditions to prove which one wins: short memory with an unwritable file
    // must show the memory text, and 3 dropped frames while the pre-trigger buffer fills must show
    // the dropped frames. The largest quint64 as the number of dropped frames counts as unknown,
    // so it must leave the plain text and colour, although it is above 0.
    const Case cases[] = {
        {"no condition", [](CameraRecordStatus*) {}, "", "#cccccc"},
        {"short memory", [](CameraRecordStatus* s) { s->notEnoughMemory = true; s->unableToWrite = true; },
            " - Not enough memory to record", "#ff0000"},
        {"pre-trigger limit", [](CameraRecordStatus* s) { s->preTriggerMemoryLimitExceeded = true; },
            " - Pre-Trigger memory limit exceeded", "#ff0000"},
        {"memory limit", [](CameraRecordStatus* s) { s->memoryLimitExceeded = true; s->droppedFrames = 3; },
            " - Memory limit exceeded", "#ff0000"},
        {"unwritable", [](CameraRecordStatus* s) { s->unableToWrite = true; }, " - Unable to write to file", "#ff0000"},
        {"dropped frames", [](CameraRecordStatus* s) { s->droppedFrames = 3; s->preTriggerFilling = true; },
            " - Dropped frames in at least one period", "#ffd800"},
        {"unknown drops", [](CameraRecordStatus* s) { s->droppedFrames = std::numeric_limits<quint64>::max(); },
            "", "#cccccc"},
        {"pre-trigger filling", [](CameraRecordStatus* s) { s->preTriggerFilling = true; },
            " - Pre-Trigger buffer is being filled", "#ffd800"},
    };
    for (const Case& c : cases) {
        // Everything is cleared before a case sets its own conditions; otherwise a condition from
        // an earlier case could win over the one being tested.
        status->notEnoughMemory = status->preTriggerMemoryLimitExceeded = status->memoryLimitExceeded = false;
        status->unableToWrite = status->preTriggerFilling = false;
        status->droppedFrames = 0;
        c.set(status);
        emit status->changed();
        const QString expected = QStringLiteral("Record Info") + QString::fromLatin1(c.suffix);
        const QColor colour = info ? info->property("glyphColor").value<QColor>() : QColor();
        check(waitUntil([&] { return tooltip(view, "recordInfoButton") == expected; }, 2000)
                  && info->property("glyphColor").value<QColor>() == QColor(QString::fromLatin1(c.colour)),
            QStringLiteral("Record Info with %1: \"%2\" in %3").arg(c.what, tooltip(view, "recordInfoButton"), colour.name()));
    }
    // The last case leaves its condition set, so the status is cleared once more and announced,
    // and the recordings that follow start with a plain Record Info.
    status->notEnoughMemory = status->preTriggerMemoryLimitExceeded = status->memoryLimitExceeded = false;
    status->unableToWrite = status->preTriggerFilling = false;
    status->droppedFrames = 0;
    emit status->changed();
}

void checkRecordSettingsAndSnapshot(QQuickWindow* window, DocumentModel* document, QQuickItem* view,
    const QString& sample, const QString& snapshots, const QString& folder)
{
    check(clickItem(window, findNamed(view, "recordSettingsButton")), "Record Settings is clicked");
    // The pointer holds the box that chooses the snapshot destination, not the dialog around it;
    // finding that box is what shows that the dialog has opened.
    QQuickItem* dialog = nullptr;
    check(waitUntil([&] { return (dialog = findNamed(windowRoot(window), "snapshotDestinationBox")) != nullptr; }, 5000),
        "the record settings dialog opens");
    if (!dialog)
        return;
    settle(300);
    window->grabWindow().save(folder + "/camera_record_settings.png");
    // "Custom Directory": the snapshot folder of the application settings.
    dialog->setProperty("currentIndex", 1);
    QQuickItem* ok = nullptr;
    check((ok = visibleItem(windowRoot(window), QStringLiteral("OK"))) != nullptr && clickItem(window, ok), "OK is clicked");
    // Both sides are compared as QDir, so a different spelling of the same path, such as a
    // trailing slash, does not matter.
    check(waitUntil([&] { return QDir(document->snapshotDirectory()) == QDir(snapshots); }, 5000),
        "the snapshots go to the custom folder: " + document->snapshotDirectory());

    // Connected before the click, so a signal sent while the click is still being handled is not
    // missed.
    bool saved = false;
    QObject::connect(document, &DocumentModel::snapshotSaved, document, [&] { saved = true; });
    check(clickItem(window, findNamed(view, "snapshotButton")), "Take Snapshot is clicked");
    check(waitUntil([&] { return saved; }, 20000), "the snapshot is reported saved");
    // driveCamera removed this folder at the start, so a single match must come from this press. A
    // file left by an earlier run would make it two.
    const QStringList written = QDir(snapshots).entryList({QStringLiteral("Snapshot_*")}, QDir::Files);
    check(written.size() == 1, "one snapshot is written: " + written.join(u' '));
    if (written.size() != 1)
        return;
    unsigned frames = 0;
    // Frame 0 is compared because the document was paused there. The snapshot and the sample go
    // through the same reader, so equality covers the type and the width too.
    const QByteArray got = frameBytes(snapshots + u'/' + written.first(), 0, &frames);
    const QByteArray shownFrame = frameBytes(sample, 0);
    check(!got.isEmpty() && frames == 1, QStringLiteral("the snapshot opens through the registry with one frame: %1").arg(frames));
    check(!got.isEmpty() && got == shownFrame, "the snapshot holds the pixels of the frame shown (frame 0 of the sample)");
}

void checkRecordings(QQuickWindow* window, QQuickItem* view, QQuickItem* moduleView, CameraRecord* record,
    const QString& videos, const QString& folder)
{
    // Names are added in the order the recordings end: index 0 is the stopped one, index 1 the
    // terminated one. They are read with value(), which gives an empty string for a missing entry,
    // so a recording that never ends fails its checks instead of stopping the program.
    QStringList finished;
    QObject::connect(record, &CameraRecord::recordingFinished, record, [&](const QString& name) { finished << name; });
    // A recording stopped at once.
    check(clickItem(window, findNamed(view, "recordButton")) && record->recording(), "Start Recording starts one");
    check(tooltip(view, "recordButton") == "Stop Recording", "the button now stops: " + tooltip(view, "recordButton"));
    checkRecordingsDisabled(view, true);
    QObject* blink = view->findChild<QObject*>(QStringLiteral("recordBlink"));
    check(blink && blink->property("running").toBool(), "the record button blinks while recording");
    check(waitUntil([&] { return record->status()->framesWritten >= 4; }, 10000), "the stand-in writes frames");
    check(clickItem(window, findNamed(view, "recordButton")), "Stop Recording is clicked");
    // The end is waited for before the file is opened and framesWritten is read, as frames may
    // still be written between the press and the end.
    check(waitUntil([&] { return finished.size() == 1; }, 10000), "the recording ends");
    check(QFileInfo(finished.value(0)).absolutePath() == QDir(videos).absolutePath(),
        "it is written in the recording folder: " + finished.value(0));
    checkRecording(finished.value(0), record->status()->framesWritten, "the stopped recording");
    check(!blink || !blink->property("running").toBool(), "the blinking stops with the recording");

    // A recorder that takes its time: stop, abort, then terminate after the question.
    record->setProperty("finishDelayMs", 600000);
    // The delay of 600000 ms, ten minutes, is far longer than the 10 s waits here, so the
    // recording cannot end by itself and stays in its stopping state while the next presses are
    // tried. Each press of the one button goes a step further: stop, abort, then the question
    // before terminating.
    check(clickItem(window, findNamed(view, "recordButton")) && record->recording(), "a second recording starts");
    check(waitUntil([&] { return record->status()->framesWritten >= 3; }, 10000), "it writes frames");
    // recording() must still be true after the stop, which tells a requested stop from a finished
    // one. The second press is checked in the same way.
    check(clickItem(window, findNamed(view, "recordButton")) && record->stopCalled() && record->recording(),
        "the first press stops it");
    check(waitUntil([&] { return popupOpen(moduleView, "recordInfo"); }, 5000), "the stop shows the record information");
    check(tooltip(view, "recordButton") == "Abort Recording", "the button now aborts: " + tooltip(view, "recordButton"));
    settle(300);
    window->grabWindow().save(folder + "/camera_stopping.png");
    check(clickItem(window, findNamed(view, "recordButton")) && record->abortCalled() && record->recording(),
        "the second press aborts it");
    check(tooltip(view, "recordButton") == "Terminate Recording (Discard Unwritten Frames)",
        "the button now terminates: " + tooltip(view, "recordButton"));
    check(clickItem(window, findNamed(view, "recordButton")), "the third press is taken");
    QQuickItem* question = nullptr;
    const QString text = "Are you sure you want to terminate the recording? Any data not written to disk will be lost.";
    // The question is found by its full text, so its wording is part of what is checked.
    check(waitUntil([&] { return (question = visibleItem(windowRoot(window), text)) != nullptr; }, 5000),
        "the third press asks before terminating");
    check(record->recording(), "asking terminates nothing yet");
    settle(300);
    window->grabWindow().save(folder + "/camera_terminate.png");
    QQuickItem* terminate = visibleItem(windowRoot(window), QStringLiteral("Terminate"));
    check(clickItem(window, terminate), "Terminate is clicked");
    check(waitUntil([&] { return finished.size() == 2; }, 10000) && !record->recording(), "the recording is terminated");
    // Terminating must still leave a file that opens and holds as many frames as the recorder
    // counted, each with the right pixels.
    checkRecording(finished.value(1), record->status()->framesWritten, "the terminated recording");
    // The delay goes back to 0, and the information popup that the stop opened is closed if it is
    // still open, so checkController starts without it.
    record->setProperty("finishDelayMs", 0);
    if (popupOpen(moduleView, "recordInfo"))
        clickItem(window, findNamed(view, "recordInfoButton"));
}

// Escape with the pointer still on the button that opened the popup `which` (which holds it
// open against presses): the popup closes all the same, and the button opens it again.
void escapeUnderButton(QQuickWindow* window, QQuickItem* view, QQuickItem* moduleView, const char* which)
{
    // The popup must be open on entry, with the pointer where the caller's click left it, and it
    // is open again on return. Keys go to the active window, so the main window is made active
    // before Escape is sent.
    check(activateForKeys(window), "the main window has the keyboard");
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitUntil([&] { return !popupOpen(moduleView, which); }, 5000),
        QStringLiteral("Escape closes the %1 popup with the pointer on its button").arg(which));
    // The button is fixed, so `which` has to be a popup that the Camera Controller button opens:
    // "noController" or "cameraController".
    check(clickItem(window, findNamed(view, "cameraControllerButton"))
              && waitUntil([&] { return popupOpen(moduleView, which); }, 5000),
        "and the button opens it again");
}

// The steps build on each other: first the camera has no page, then it is given one, the page goes
// from the popup to its own window, and closing that window brings it back to the popup.
void checkController(QQuickWindow* window, QQuickItem* view, QQuickItem* moduleView, CameraRealtime* realtime,
    const QString& folder)
{
    check(clickItem(window, findNamed(view, "cameraControllerButton")), "Camera Controller is clicked");
    check(waitUntil([&] { return popupOpen(moduleView, "noController"); }, 5000),
        "a camera without a controller page says so");
    check(visibleItem(windowRoot(window), QStringLiteral("No controller available for this camera")) != nullptr,
        "with \"No controller available for this camera\"");
    escapeUnderButton(window, view, moduleView, "noController");
    settle(300);
    window->grabWindow().save(folder + "/camera_no_controller.png");
    // escapeUnderButton left the popup open, so this press closes it; the button works as a
    // toggle.
    clickItem(window, findNamed(view, "cameraControllerButton"));
    check(waitUntil([&] { return !popupOpen(moduleView, "noController"); }, 5000), "the button closes it again");

    // A small page written for the test takes the place of a camera's own. Both its properties
    // have defaults, and its text reads "no camera" until it is given a model, so the text alone
    // shows whether the model arrived. Its implicit size, 320 by 120, is what the window's size is
    // compared with later.
    const QString page = folder + "/camera_controller_page.qml";
    QFile file(page);
    file.open(QIODevice::WriteOnly);
    file.write("import QtQuick\nimport QtQuick.Controls\nRectangle {\n  property var cameraModel: null\n"
               "  property int refreshHotkey: 0\n  implicitWidth: 320; implicitHeight: 120; color: \"#303038\"\n"
               "  Label { objectName: \"controllerPageText\"; anchors.centerIn: parent\n"
               "    text: cameraModel ? \"Stand-in controller, refresh key \" + refreshHotkey : \"no camera\" }\n}\n");
    // Closed before its address is handed over, so that the whole text is on disk when the page is
    // loaded.
    file.close();
    realtime->setProperty("controllerQml", QUrl::fromLocalFile(page).toString());
    check(clickItem(window, findNamed(view, "cameraControllerButton")), "Camera Controller is clicked again");
    check(waitUntil([&] { return popupOpen(moduleView, "cameraController"); }, 5000), "the controller popup opens");
    QQuickItem* text = nullptr;
    // Just the start of the text is compared, so the refresh key's number may be any value.
    check(waitUntil([&] { return (text = findNamed(windowRoot(window), "controllerPageText")) != nullptr; }, 5000)
              && text->property("text").toString().startsWith("Stand-in controller"),
        "it shows the camera's page with the camera's model");
    escapeUnderButton(window, view, moduleView, "cameraController");
    settle(300);
    window->grabWindow().save(folder + "/camera_controller.png");
    check(clickItem(window, findNamed(windowRoot(window), "popOutControllerButton")), "Pop out to a window is clicked");
    QQuickWindow* controllerWindow = nullptr;
    // The new window is not part of the main window's items, so it is looked for by title among
    // the application's top-level windows. Waiting until it is exposed makes sure it is on screen
    // before it is measured and grabbed.
    check(waitUntil([&] {
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->title() == "Camera Controller" && w->isVisible())
                controllerWindow = qobject_cast<QQuickWindow*>(w);
        return controllerWindow && controllerWindow->isExposed();
    }, 10000), "the page moves into the \"Camera Controller\" window");
    if (!controllerWindow)
        return;
    check(!popupOpen(moduleView, "cameraController"), "the popup closes");
    check(controllerWindow->width() == 320 && controllerWindow->height() == 120, "the window is sized to the page");
    settle(300);
    controllerWindow->grabWindow().save(folder + "/camera_controller_window.png");
    // The same press that opened the popup before must now leave it closed, because the page is in
    // the window.
    check(clickItem(window, findNamed(view, "cameraControllerButton")) && !popupOpen(moduleView, "cameraController")
              && controllerWindow->isVisible(),
        "with the window open the button raises it rather than opening the popup");
    controllerWindow->close();
    check(waitUntil([&] { return !controllerWindow->isVisible(); }, 5000), "the window closes");
    // The page is looked for under the main window's root again, which shows that it is back in
    // the popup and did not go away with its window.
    check(clickItem(window, findNamed(view, "cameraControllerButton"))
              && waitUntil([&] { return popupOpen(moduleView, "cameraController"); }, 5000)
              && findNamed(windowRoot(window), "controllerPageText") != nullptr,
        "closing the window puts the page back into the popup");
    clickItem(window, findNamed(view, "cameraControllerButton"));
}

} // namespace

namespace harness {

// What a recording's document shows is checked first, because attaching the camera makes the same
// document live for the rest of the run. The folders are emptied and stored in the settings before
// the camera object is made, so that its recording folder can be compared with the setting.
void driveCamera(QQuickWindow* window, Backend* backend, const QString& sample, const QString& folder)
{
    const QString videos = folder + "/camera_videos";
    const QString snapshots = folder + "/camera_snapshots";
    QDir(videos).removeRecursively();
    QDir(snapshots).removeRecursively();
    // The settings hold folders as URL text, not as plain paths, hence the conversion here and the
    // way back through toLocalFile() when the recorder's folder is compared.
    backend->appSettingsModel()->setVideoRecordingDir(QUrl::fromLocalFile(videos).toString());
    backend->appSettingsModel()->setSnapshotRecordingDir(QUrl::fromLocalFile(snapshots).toString());

    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    QQuickItem* bar = findNamed(moduleView, "imageryToolBar");
    settle(300);
    window->grabWindow().save(folder + "/camera_recording_document.png");
    for (const char* name : {"cameraButtons", "prepareButton", "armButton", "recordButton", "pauseButton",
             "snapshotButton", "recordSettingsButton", "recordInfoButton", "cameraControllerButton"})
        check(!shown(bar, name), QStringLiteral("a recording's document shows no %1").arg(name));
    // Status 0 is Loader.Null, meaning that nothing has been loaded: the dialog is not merely
    // hidden, it does not exist.
    QQuickItem* settingsLoader = findNamed(moduleView, "recordSettingsDialogLoader");
    check(settingsLoader && settingsLoader->property("status").toInt() == 0,
        "a recording's module makes no record settings dialog");

    auto* realtime = new CameraRealtime(document);
    document->attachRealtimeForTest(realtime);
    // The buttons appear through the module's reaction to the document becoming live, so they are
    // waited for.
    check(waitUntil([&] { return document->isLive() && shown(bar, "cameraButtons"); }, 5000),
        "the live sample shows the camera buttons");
    settle(500);
    for (const char* name : {"prepareButton", "armButton", "recordButton", "pauseButton", "snapshotButton",
             "recordSettingsButton", "recordInfoButton", "cameraControllerButton"})
        check(shown(bar, name), QStringLiteral("the live camera shows %1").arg(name));
    check(!shown(bar, "playbackButtons") && !shown(bar, "exportButton"), "and no playback or export buttons");
    check(QDir(QUrl(realtime->record()->property("directoryUrl").toString()).toLocalFile()) == QDir(videos),
        "the recording folder is the video folder setting");
    window->grabWindow().save(folder + "/camera_live_bar.png");

    // The order matters: the button states are checked on an idle recorder and leave it idle,
    // checkRecordInfo overwrites the status by hand and clears it before real recordings use it,
    // and the controller comes last, after the recordings' own popup is closed.
    checkButtonStates(bar, realtime);
    checkRecordInfo(bar, realtime->record());
    checkRecordSettingsAndSnapshot(window, document, bar, sample, snapshots, folder);
    checkRecordings(window, bar, moduleView, realtime->record(), videos, folder);
    checkController(window, bar, moduleView, realtime, folder);
    QCoreApplication::quit();
}

} // namespace harness
