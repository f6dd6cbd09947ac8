// Mode "usercal": the sample made live with the camera layer's stand-in (a camera with two
// presets, each with its own correction record), its user calibration window opened from the
// imagery view's correction and calibration popup and shown on "Calibration Points" with two
// rows and a graph; then the bad-pixel picker's edit bar over the two presets, with a pixel
// bad in both (blue) and one bad in one (orange). On the way: the graph dialog's size and
// the CSV export's filter, the real-time bolt's tooltip in the point dialog, and an empty
// response file refused with the "Error" dialog, its file dialog starting in the
// application's last folder.
#include "HarnessSupport.h"
#include "HarnessUserCal.h"

#include "Backend.h"
#include "cameralayer/CameraRealtime.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "imageview/RoiImageView.h"
#include "modules/ImageryViewModule.h"
#include "usercal/UserCalibrationGraph.h"
#include "usercal/UserCalibrationMeasurementModel.h"
#include "usercal/UserCalibrationModel.h"
#include "usercal/UserCalibrationRowModel.h"
#include "usercal/UserCalibrationWindowModel.h"
#include "toolkit/ObjectListModel.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <mutex>

using namespace harness;

namespace {

// Drives the user calibration window and the bad-pixel edit bar by real clicks and keys, reading
// results back from QML properties and from the C++ models. The run goes one way: liveSample
// pauses the document and attaches the real-time object, checkCalibrationWindow opens the window,
// fills it, works its dialogs and cancels it, and checkEditBar then writes bad pixels into the
// document's correction records and starts the picker. The checks share one window and one
// selected page, so their order matters, and a dialog left open by one would be in the way of the
// next. Most conditions are polled with a time limit, because QML creation, transitions and the
// worker finish later than the call that starts them.
void addRow(UserCalibrationModel* model, double temperature, double counts)
{
    UserCalibrationRowModel* row = model->createRow();
    row->setTemperature(temperature);
    auto* first = qobject_cast<UserCalibrationMeasurementModel*>(row->measurements()->at(0));
    // Only the row's first measurement is filled; any others stay as createRow left them.
    first->setExists(true);
    first->setEnabled(true);
    first->setValue(counts);
    model->addRow(row);
    // The row is freed here once addRow has returned, so neither it nor the measurement found
    // through it may be used after this.
    delete row;
}

// "Add Graph": the window less 40 pixels each way (at most 1400 by 900), centred; then
// "Export Graph" offers the CSV filter the window's dialogs share.
void checkGraphDialogs(QQuickWindow* calWindow)
{
    check(clickItem(calWindow, shownIn(calWindow, QStringLiteral("addGraphButton"))), "Add Graph is clicked");
    QObject* graphDialog = calWindow->findChild<QObject*>(QStringLiteral("graphDialog"));
    check(graphDialog && waitUntil([&] { return graphDialog->property("opened").toBool(); }, 5000),
        "the graph dialog opens");
    if (graphDialog) {
        const int width = graphDialog->property("width").toInt();
        const int height = graphDialog->property("height").toInt();
        // Each side is limited on its own: a 1600 x 1000 window gives min(1560, 1400) = 1400 by
        // min(960, 900) = 900, while a 1200 x 800 one gives 1160 x 760.
        check(width == qMin(calWindow->width() - 40, 1400) && height == qMin(calWindow->height() - 40, 900),
            QString("it is the window less 40 pixels: %1 x %2 in %3 x %4")
                .arg(width).arg(height).arg(calWindow->width()).arg(calWindow->height()));
        const QPointF centre(graphDialog->property("x").toReal() + width / 2.0,
            graphDialog->property("y").toReal() + height / 2.0);
        // One pixel of slack allows for a position rounded to whole pixels: a 1400 wide dialog in
        // a 1501 wide window belongs at x 50.5, and at 50 its centre is 750 against 750.5.
        check(qAbs(centre.x() - calWindow->width() / 2.0) <= 1 && qAbs(centre.y() - calWindow->height() / 2.0) <= 1,
            "and centred");
        QMetaObject::invokeMethod(graphDialog, "reject");
        // `visible` goes false only when the closing transition has ended, later than `opened`, so
        // the Export Graph click that follows does not meet a dialog still fading out.
        waitUntil([&] { return !graphDialog->property("visible").toBool(); }, 3000);
    }
    check(clickItem(calWindow, shownIn(calWindow, QStringLiteral("exportGraphButton"))), "Export Graph is clicked");
    check(clickItem(calWindow, shownIn(calWindow, QStringLiteral("exportCsvEntry"))), "it offers the CSV export");
    QObject* dialog = nullptr;
    check(waitUntil([&] { return (dialog = shownQuickDialog(calWindow)) != nullptr; }, 10000), "its file dialog shows");
    if (!dialog)
        return;
    const QStringList filters = dialog->property("nameFilters").toStringList();
    // The whole list is compared, so a further filter beside the CSV one fails the check as well.
    check(filters == QStringList{QStringLiteral("CSV Files (*.csv)")}, "with the CSV filter: " + filters.join(" | "));
    // Escape, pressed in the calibration window, cancels the file dialog alone.
    calWindow->requestActivate();
    check(QTest::qWaitForWindowActive(calWindow), "the calibration window has the keyboard");
    settle(300);
    QTest::keyClick(calWindow, Qt::Key_Escape);
    check(waitUntil([&] { return shownQuickDialog(calWindow) == nullptr; }, 5000) && calWindow->isVisible(),
        "Escape cancels the file dialog and the calibration window stays");
    // Should Escape have left the file dialog up, it is rejected directly, so that the point
    // dialog's checks do not run underneath it.
    if (shownQuickDialog(calWindow))
        QMetaObject::invokeMethod(dialog, "reject");
    waitUntil([&] { return shownQuickDialog(calWindow) == nullptr; }, 5000);
}

// "Add Point" on the live camera: the grab runs, and the bolt beside the counts tells why
// on hover.
void checkRealtimeBolt(QQuickWindow* calWindow, const QString& folder)
{
    check(clickItem(calWindow, shownIn(calWindow, QStringLiteral("addPointButton"))), "Add Point is clicked");
    QQuickItem* bolt = shownIn(calWindow, QStringLiteral("realtimeBolt"));
    check(bolt != nullptr, "the point dialog shows the real-time bolt of the grabbing camera");
    const QString tip = QStringLiteral("Counts are updated in real-time from the ROI");
    // Looked for before the pointer moves, so that the tooltip found afterwards can be put down to
    // the hover. It is sought by its text, where most other lookups here pass an object name.
    check(visibleItem(windowRoot(calWindow), tip) == nullptr, "its tooltip waits for the pointer");
    if (bolt)
        QTest::mouseMove(calWindow, sceneRect(bolt).center().toPoint());
    check(waitUntil([&] { return visibleItem(windowRoot(calWindow), tip) != nullptr; }, 5000),
        "hovering the bolt shows \"" + tip + "\"");
    calWindow->grabWindow().save(folder + QStringLiteral("/usercal_bolt.png"));
    check(clickItem(calWindow, visibleItem(windowRoot(calWindow), QStringLiteral("cancelPointButton"))),
        "the point dialog is cancelled");
    // The bolt stands in for the dialog: it is part of the point dialog, so its disappearance
    // shows that the dialog has gone.
    check(waitUntil([&] { return visibleItem(windowRoot(calWindow), QStringLiteral("realtimeBolt")) == nullptr; }, 5000),
        "and closes");
}

// "Additional Spectral Responses": an empty file chosen in "Open Response File", which
// starts in the application's last folder, is refused in a message dialog titled "Error".
void checkResponseError(QQuickWindow* window, QQuickWindow* calWindow, QObject* configItem, UserCalibrationModel* model,
    const QString& folder)
{
    // The folder and its file are removed when this function returns, so every step that uses the
    // file dialog has to happen inside it.
    QTemporaryDir responses;
    const QString start = QDir::cleanPath(responses.path());
    const QString empty = start + QStringLiteral("/empty.txt");
    // Opening for writing is enough to create the file with no bytes in it; the temporary QFile
    // closes it at the end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    // As an earlier dialog of the main window leaves it.
    window->setProperty("lastDirectoryOpened", QUrl::fromLocalFile(start));
    // Leaves the Calibration Points page (index 4) for the one that holds the Add File button.
    // Nothing here switches back.
    configItem->setProperty("selectedIndex", 3);
    check(clickItem(calWindow, shownIn(calWindow, QStringLiteral("addResponseFileButton"))), "Add File is clicked");
    QObject* dialog = nullptr;
    check(waitUntil([&] { return (dialog = shownQuickDialog(calWindow)) != nullptr; }, 10000), "its file dialog shows");
    if (!dialog)
        return;
    check(dialog->property("currentFolder").toUrl() == QUrl::fromLocalFile(start),
        "in the application's last folder: " + dialog->property("currentFolder").toUrl().toString());
    QQuickItem* entry = nullptr;
    waitUntil([&] {
        // The dialog's list is made of items in the calibration window itself and fills in some
        // time after the dialog shows, hence the polling. Matching on the file's URL keeps the
        // lookup independent of how the name is displayed.
        entry = findItem(calWindow->contentItem(), [&](QQuickItem* item) {
            return item->inherits("QQuickFileDialogDelegate") && item->property("file").toUrl() == QUrl::fromLocalFile(empty);
        });
        return entry != nullptr;
    }, 5000);
    settle(200);
    check(clickItem(calWindow, entry), "it lists the empty file, which is clicked");
    // Another dialog's choice meanwhile: the accepted one's folder becomes the last again.
    window->setProperty("lastDirectoryOpened", QUrl::fromLocalFile(QDir::tempPath()));
    // The search for "Open" is confined to the dialog's footer, so that the same word elsewhere in
    // the window cannot be clicked instead.
    auto* footer = dialog->property("footer").value<QQuickItem*>();
    check(clickItem(calWindow, visibleItem(footer, QStringLiteral("Open"))), "Open is clicked");
    // Read straight after the click with no wait, so the folder has to be stored while the click
    // is being handled. Since the property was just pointed at the temp path, a dialog that stores
    // nothing fails here.
    check(window->property("lastDirectoryOpened").toUrl() == QUrl::fromLocalFile(start),
        "the chosen file's folder is the application's last folder: "
            + window->property("lastDirectoryOpened").toUrl().toString());
    QQuickItem* message = shownIn(calWindow, QStringLiteral("File not opened. It was empty or malformed."));
    QObject* error = calWindow->findChild<QObject*>(QStringLiteral("additionalResponseError"));
    check(message && error && error->property("opened").toBool() && error->property("title").toString() == QStringLiteral("Error"),
        "the refusal opens the \"Error\" dialog");
    check(model->additionalResponses()->size() == 0, "nothing is added");
    calWindow->grabWindow().save(folder + QStringLiteral("/usercal_error.png"));
    QMetaObject::invokeMethod(error, "accept");
    waitUntil([&] { return !error->property("visible").toBool(); }, 3000);
}

// Opens the window, gives its model two rows and a graph, then runs the three dialog checks and
// cancels. It gives up early when the window or its model is missing, since everything after reads
// them.
void checkCalibrationWindow(QQuickWindow* window, ImageryViewModule* module, QQuickItem* moduleView,
    const QString& folder)
{
    QQuickWindow* calWindow = openCalibrationWindow(window, module, moduleView);
    if (!calWindow)
        return;
    QObject* configItem = calWindow->property("userCalConfigItem").value<QObject*>();
    auto* model = configItem ? qobject_cast<UserCalibrationModel*>(configItem->property("model").value<QObject*>())
                             : nullptr;
    check(model && model->numPages() == 4, "the live camera starts a four-page calibration");
    if (!model)
        return;
    addRow(model, 20.0, 1000.0);
    addRow(model, 80.0, 5000.0);
    // A graph is added only when the model has none, so the page has at least one to draw either
    // way.
    if (model->graphs()->size() == 0)
        model->graphs()->append(model->createGraph());
    configItem->setProperty("selectedIndex", 4);
    QObject* page = nullptr;
    check(waitUntil([&] { return (page = configItem->property("pointsPage").value<QObject*>()) != nullptr; }, 5000),
        "the Calibration Points page is shown");
    auto* pageItem = qobject_cast<QQuickItem*>(page);
    QQuickItem* table = pageItem ? findNamed(pageItem, QStringLiteral("pointsTable")) : nullptr;
    // Exactly the two rows added above are expected, so a calibration that began with rows of its
    // own would fail here.
    check(table && waitUntil([&] { return table->property("count").toInt() == 2; }, 5000),
        "the points table lists two rows");
    QQuickItem* graph = pageItem ? findNamed(pageItem, QStringLiteral("pointsGraph")) : nullptr;
    check(graph && graph->isVisible(), "the page shows a graph");
    settle(500);
    calWindow->grabWindow().save(folder + "/usercal_points.png");
    checkGraphDialogs(calWindow);
    checkRealtimeBolt(calWindow, folder);
    // Comes last of the three because it selects another page, while the buttons the other two
    // click are looked for with Calibration Points selected.
    checkResponseError(window, calWindow, configItem, model, folder);
    // Cancel clears the calibration and closes.
    check(clickItem(calWindow, findNamed(windowRoot(calWindow), QStringLiteral("cancelButton"))),
        "Cancel is clicked");
    check(waitUntil([&] { return !module->userCalibrationWindowModel()->windowVisible(); }, 5000),
        "Cancel closes the calibration window");
}

// The calibration window the view made (shown or not) once its content has been made; null
// before.
QObject* calibrationContent(QQuickItem* moduleView)
{
    // Both steps can yield null while creation is under way: the loader has no item yet, or the
    // window has no content yet. liveSample polls this until neither does.
    QQuickItem* loader = findNamed(moduleView, QStringLiteral("userCalibrationWindowLoader"));
    auto* calWindow = loader ? loader->property("item").value<QObject*>() : nullptr;
    return calWindow ? calWindow->property("userCalConfigItem").value<QObject*>() : nullptr;
}

// Whether the calibration window's shown page tabs stand one below another, in their order.
bool tabsOneBelowAnother(QQuickWindow* calWindow)
{
    // Starting below zero lets a first tab at the very top pass. Tabs at 0 to 40 and 40 to 80
    // pass, as touching edges are allowed; two tabs both at 0 to 40 fail, the second top 0 being
    // less than 40.
    qreal bottom = -1;
    int shown = 0;
    for (int index = 0; index < 8; ++index) {
        // Indexes with no visible tab are skipped, so the loop's limit need not match the number
        // of pages.
        QQuickItem* tab = visibleItem(windowRoot(calWindow), QStringLiteral("pageTab%1").arg(index));
        if (!tab)
            continue;
        const QRectF place = sceneRect(tab);
        if (place.height() <= 0 || place.top() < bottom)
            return false;
        bottom = place.bottom();
        ++shown;
    }
    // One tab or none says nothing about stacking, so it counts as not laid out yet and the caller
    // goes on polling.
    return shown > 1;
}

void checkEditBar(QQuickWindow* window, DocumentModel* document, RoiImageView* view, QQuickItem* moduleView,
    const QString& folder)
{
    check(giveTwoPresetsWithBadPixels(document), "the live sample has two presets with bad pixels");
    document->setActivePreset(-1);
    // This tells only that the method was found and called; whether picking began is what the next
    // wait finds out.
    check(QMetaObject::invokeMethod(moduleView, "startBadPixelPicking"), "the picker is started");
    check(waitUntil([&] { return view->badPixelPickerEnabled(); }, 10000), "the view is in picker mode");
    const QList<RoiImageView::BadPixelInfo> pixels = view->badPixels();
    // The last value is true for a pixel flagged in just one preset. giveTwoPresetsWithBadPixels
    // flags (100, 100) in both records, giving false, and (200, 150) in the first alone, giving
    // true.
    const RoiImageView::BadPixelInfo blue{100, 100, false};
    const RoiImageView::BadPixelInfo orange{200, 150, true};
    check(pixels.contains(blue) && pixels.contains(orange) && pixels.size() == 2,
        QString("a blue and an orange pixel are listed (%1 pixels)").arg(pixels.size()));
    QQuickItem* bar = findNamed(moduleView, QStringLiteral("badPixelEditingBar"));
    check(bar && bar->isVisible(), "the edit bar replaces the tool bar");
    settle(500);
    window->grabWindow().save(folder + "/usercal_edit_bar.png");
    check(clickItem(window, findNamed(moduleView, QStringLiteral("acceptBadPixelsButton"))), "Accept is clicked");
    check(waitUntil([&] { return !view->badPixelPickerEnabled(); }, 5000), "accepting leaves picker mode");
}

} // namespace

namespace harness {

// Fills `document` and `moduleView` for the caller and returns the painted view, or null when the
// sample could not be paused at its first frame. It waits for the calibration window's content as
// well, which openCalibrationWindow relies on when it reads the loader without polling.
RoiImageView* liveSample(QQuickWindow* window, Backend* backend, DocumentModel*& document, QQuickItem*& moduleView)
{
    RoiImageView* view = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!view)
        return nullptr;
    {
        // A live camera's view makes its calibration window, whose content is made in the
        // background: made here as a busy machine makes it.
        PiecemealCreation piecemeal(qmlEngine(window));
        // Attached while `piecemeal` is in scope, because going live is what sets off the window's
        // creation; the block stays open until the content exists.
        auto* realtime = new CameraRealtime(document);
        document->attachRealtimeForTest(realtime);
        check(waitUntil([&] { return document->isLive(); }, 5000), "the harness makes the sample live");
        // The limit is far longer than the others because the content is being made one object at
        // a time.
        check(waitUntil([&] { return calibrationContent(moduleView) != nullptr; }, 60000),
            "the calibration window's content is made, one object at a time");
    }
    // The bar gains the live camera's buttons: let it lay them out before clicking.
    settle(500);
    return view;
}

// Edits the correction records on the document's worker and returns true only when that work
// succeeded and the document itself reports both presets.
bool giveTwoPresetsWithBadPixels(DocumentModel* document)
{
    DocumentModelWorker* worker = document->worker();
    // The lambda holds its own copy of the worker pointer and nothing of this function's locals,
    // so it stays valid even if the wait below times out first.
    auto future = worker->run([worker] {
        zvk::reduce::CReduceObjectArray& records = *worker->reduceObjects();
        std::unique_lock lock(records.lock);
        const auto info = records.GetSourceInfo(false);
        if (!info)
            return false;
        info->presets[1].available = true;
        for (int p = 0; p < 2; ++p) {
            auto record = records.GetCorrection(static_cast<uint8_t>(p), true);
            record->Create(info->imageWidth, info->imageHeight, p, zvk::reduce::CCorrectionReduceObject::TABLE_BADPIXELS);
            // Flags are stored row by row, at y * width + x: in an image 640 wide, (100, 100) is
            // entry 64100 and (200, 150) is entry 96200.
            record->badPixelFlags[size_t{100} * info->imageWidth + 100] = 1;
            if (p == 0)
                record->badPixelFlags[size_t{150} * info->imageWidth + 200] = 1;
            // Marked valid only after the table has been created and its flags set, all under the
            // same lock.
            record->valid = true;
        }
        // Released before the signal and the mask update, so that whatever they run does not meet
        // the records' lock still held here.
        lock.unlock();
        // One bit per preset: bit 0 and bit 1 together make 0x3, the same mask the final wait
        // expects of the document.
        emit worker->availablePresetsUpdated(0x3);
        worker->PushNucMaskUpdate();
        return true;
    });
    // The order keeps this from hanging: result() would block on unfinished work, so it is asked
    // only after isFinished() came true within its limit.
    return waitUntil([&] { return future.isFinished(); }, 10000) && future.result() &&
           waitUntil([&] { return document->availablePresets() == 0x3; }, 5000);
}

// Waits up to five seconds for a visible item of that name, and returns null if none came. The
// pause that follows lets a fading popup settle, so that the caller can click the item at once.
QQuickItem* shownIn(QQuickWindow* window, const QString& name)
{
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = visibleItem(windowRoot(window), name)) != nullptr; }, 5000);
    // Popups and dialogs fade in.
    settle(300);
    return item;
}

bool openCorrectionPopup(QQuickWindow* window, QQuickItem* moduleView)
{
    const bool clicked = clickItem(window, findNamed(moduleView, QStringLiteral("userCorrectionButton")));
    check(clicked, "the bar's correction and calibration button is clicked");
    const auto popupOpen = [&] {
        QVariant open;
        // A function written in QML takes and returns QVariant, so both are passed as such. If the
        // call fails, `open` stays empty and reads as false, and the poll simply goes on.
        QMetaObject::invokeMethod(moduleView, "popupOpen", Q_RETURN_ARG(QVariant, open),
            Q_ARG(QVariant, QVariant(QStringLiteral("userCorrection"))));
        return open.toBool();
    };
    // A failed click skips the wait, which could only run out.
    const bool opened = clicked && waitUntil(popupOpen, 5000);
    check(opened, "the correction and calibration popup is open");
    return opened;
}

// Goes through the popup as a user would and returns the window once its content and tabs are
// ready. Null comes back only when there is no window; one that failed a later check is still
// returned.
QQuickWindow* openCalibrationWindow(QQuickWindow* window, ImageryViewModule* module, QQuickItem* moduleView)
{
    openCorrectionPopup(window, moduleView);
    QQuickItem* newCalibration = nullptr;
    check(waitUntil([&] {
        return (newCalibration = findNamed(windowRoot(window), QStringLiteral("newCalibrationButton")))
            != nullptr;
    }, 5000),
        "the popup offers a new calibration");
    check(clickItem(window, newCalibration), "Perform New Calibration... is clicked");
    // Checked with no wait, so the model has to turn visible while the click is being handled.
    check(module->userCalibrationWindowModel()->windowVisible(), "the calibration window model is visible");
    QQuickItem* loader = findNamed(moduleView, QStringLiteral("userCalibrationWindowLoader"));
    // The loader is read once, not polled: the window was already made, hidden or not, when the
    // sample went live.
    auto* calWindow = loader ? qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>()) : nullptr;
    check(calWindow && waitUntil([&] { return calWindow->isExposed(); }, 10000), "the calibration window is shown");
    if (!calWindow)
        return nullptr;
    // checkCalibrationWindow reads this property as soon as it has the window, so it must be set
    // before returning.
    check(waitUntil([&] { return calWindow->property("userCalConfigItem").value<QObject*>() != nullptr; }, 10000),
        "the configuration item is loaded");
    // Piled at the column's top, the last tab covers the others, and a click on any of them
    // chooses its page.
    check(waitUntil([&] { return tabsOneBelowAnother(calWindow); }, 5000),
        "the page tabs stand one below another");
    return calWindow;
}

void driveUserCal(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* view = liveSample(window, backend, document, moduleView);
    if (!view)
        return;
    ImageryViewModule* module = firstImageryView(backend);
    if (module)
        checkCalibrationWindow(window, module, moduleView, folder);
    // Run after the calibration window has been cancelled, so the records and presets it changes
    // do not alter what that window was checked against. It also runs when no imagery view module
    // was found.
    checkEditBar(window, document, view, moduleView, folder);
    QCoreApplication::quit();
}

} // namespace harness
