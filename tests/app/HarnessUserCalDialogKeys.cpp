// Mode "usercaldialogkeys": Escape in the file dialogs of the live sample's correction and
// calibration popup, of its calibration window and of its correction window, one table row
// each. A row leaves a mark in the window or dialog beneath where it has one (a switched
// option, a chosen entry, a page, a typed name), opens the file dialog with its button and
// presses Escape in the window that has the keyboard: the file dialog must close alone, as
// its Cancel does, and the window and the dialog beneath stay open with the mark.
#include "HarnessDialogKeys.h"
#include "HarnessKeys.h"
#include "HarnessSupport.h"
#include "HarnessUserCal.h"

#include "cameralayer/CameraRealtime.h"
#include "cameralayer/UserCorrectionModel.h"
#include "document/DocumentModel.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <vector>

namespace harness {

namespace {

// Whether the visible switch, check box or radio button named `name` is on.
std::function<bool()> isChecked(QQuickWindow* window, const QString& name)
{
    return [=] {
        QQuickItem* item = visibleItem(windowRoot(window), name);
        return item && item->property("checked").toBool();
    };
}

// The switch named `name` turned on with a click, unless it is on already.
bool switchOn(QQuickWindow* window, const QString& name)
{
    return isChecked(window, name)() || (clickItem(window, shownIn(window, name)) && isChecked(window, name)());
}

// Whether the visible combo box named `name` shows `text`.
std::function<bool()> comboShows(QQuickWindow* window, const QString& name, const QString& text)
{
    return [=] {
        QQuickItem* combo = visibleItem(windowRoot(window), name);
        return combo && combo->property("displayText").toString() == text;
    };
}

// `text` chosen in the combo box named `name`, unless it shows it already.
bool pick(QQuickWindow* window, const QString& name, const QString& text)
{
    return comboShows(window, name, text)() || chooseInCombo(window, shownIn(window, name), text);
}

// The popup's imports and exports share one file dialog, opened to read or to save.
void escapePopupDialogs(QQuickWindow* window, DocumentModel* document, QQuickItem* moduleView)
{
    const QString popup = QStringLiteral("userCorrectionPopup");
    const auto button = [&](const QString& name) {
        return [&, name] { return openCorrectionPopup(window, moduleView) && clickPath(window, {name}); };
    };
    // While the sample has one preset, which the import of a correction asks for.
    const std::vector<SDialogEscape> rows = {
        {"Import Correction", button("importCorrectionButton"), false, popup},
        {"Import Correction Pack", button("importCorrectionPackButton"), false, popup},
        {"Import Calibration", button("importCalibrationButton"), false, popup},
        {"Import Calibration Pack", button("importCalibrationPackButton"), false, popup},
    };
    for (const SDialogEscape& row : rows)
        runDialogEscape(window, row);
    // Corrections held in two presets offer the pack's export, the dialog opened to save.
    check(giveTwoPresetsWithBadPixels(document), "the live sample has corrections in two presets");
    runDialogEscape(window, {"Export Correction Pack", button("exportCorrectionPackButton"), false, popup});
}

void escapeCalibrationDialogs(QQuickWindow* calWindow, QObject* configItem)
{
    const auto shows = [=](int page) {
        return [=] { return configItem->property("selectedIndex").toInt() == page; };
    };
    const auto onPage = [&](int page) {
        return clickPath(calWindow, {QStringLiteral("pageTab%1").arg(page)}) && waitUntil(shows(page), 3000);
    };
    // A fit order of its own, which the background correction needs.
    const auto specialOrder = [&] {
        return onPage(5) && switchOn(calWindow, QStringLiteral("overrideSwitch"))
            && pick(calWindow, QStringLiteral("orderCombo"), QStringLiteral("-1"));
    };
    const auto menu = [&](int page, const QString& menuButton, const QString& entry) {
        return [&, page, menuButton, entry] { return onPage(page) && clickPath(calWindow, {menuButton, entry}); };
    };
    // Each SAF tag switch once, so that the row's own mark is the one checked.
    const auto onSafTags = [&](const QString& mark, const QStringList& controls) {
        return [&, mark, controls] { return onPage(6) && switchOn(calWindow, mark) && clickPath(calWindow, controls); };
    };
    const QString background = QStringLiteral("backgroundCorrectionDialog");
    const QString batch = QStringLiteral("batchApplyDialog");

    const std::vector<SDialogEscape> rows = {
        {"Load Calibration File", menu(3, "importMenuButton", "importCalibrationEntry"), false, QString(), shows(3)},
        {"Load Calibration Pack File", menu(2, "importMenuButton", "importCalibrationPackEntry"), false, QString(),
            shows(2)},
        {"Save As Calibration File", menu(1, "exportMenuButton", "exportCalibrationEntry"), false, QString(), shows(1)},
        {"Export As Calibration Template File", menu(6, "exportMenuButton", "exportTemplateEntry"), false, QString(),
            shows(6)},
        {"the camera's response file",
            [&] {
                return onPage(1) && pick(calWindow, QStringLiteral("methodCombo"), QStringLiteral("Use File"))
                    && clickPath(calWindow, {"loadResponseFileButton"});
            },
            false, QString(), comboShows(calWindow, QStringLiteral("methodCombo"), QStringLiteral("Use File"))},
        // No file, no curve to switch: the page itself is the mark.
        {"the MODTRAN file", [&] { return onPage(2) && clickPath(calWindow, {"loadModtranFileButton"}); }, false,
            QString(), shows(2)},
        {"an additional response file", [&] { return onPage(3) && clickPath(calWindow, {"addResponseFileButton"}); },
            false, QString(), shows(3)},
        {"the graph's PNG",
            [&] {
                return onPage(4) && clickPath(calWindow, {"addGraphButton"})
                    && typeInto(calWindow, QStringLiteral("graphNameField"), QStringLiteral("Kept Graph"))
                    && clickPath(calWindow, {"OK", "exportGraphButton", "exportPngEntry"});
            },
            false, QString(), comboShows(calWindow, QStringLiteral("graphCombo"), QStringLiteral("Kept Graph"))},
        {"the page's background file",
            [&] {
                return specialOrder() && pick(calWindow, QStringLiteral("backgroundCombo"), QStringLiteral("From File"))
                    && clickPath(calWindow, {"loadBackgroundFileButton"});
            },
            false, QString(),
            [&] {
                return isChecked(calWindow, QStringLiteral("overrideSwitch"))()
                    && comboShows(calWindow, QStringLiteral("backgroundCombo"), QStringLiteral("From File"))();
            }},
        {"the background correction's file",
            [&] {
                return specialOrder() && clickPath(calWindow, {"backgroundCorrectionButton"})
                    && waitOpen(calWindow, background)
                    && clickPath(calWindow, {"contrastRadio", "fileReferenceRadio", "backgroundFileButton"});
            },
            false, background, isChecked(calWindow, QStringLiteral("contrastRadio")), {"backgroundCancelButton"}},
        {"Import SAF File, clearing the tags first", onSafTags("tpFactSwitch", {"importButton", "importClearingEntry"}),
            false, QString(), isChecked(calWindow, QStringLiteral("tpFactSwitch"))},
        {"Import SAF File, appending", onSafTags("slantRangeSwitch", {"importButton", "importAppendingEntry"}), false,
            QString(), isChecked(calWindow, QStringLiteral("slantRangeSwitch"))},
        {"Export SAF File", onSafTags("bandpassSwitch", {"exportButton"}), false, QString(),
            isChecked(calWindow, QStringLiteral("bandpassSwitch"))},
        // No control of the window opens the batch dialog yet: its configuration item's entry does.
        {"the files to receive the calibration",
            [&] {
                return QMetaObject::invokeMethod(configItem, "startApplyCalProcess") && waitOpen(calWindow, batch)
                    && clickPath(calWindow, {"addFilesButton"});
            },
            false, batch, {}, {"closeButton"}},
    };
    for (const SDialogEscape& row : rows)
        runDialogEscape(calWindow, row);
}

// The kind popup's buttons stay where they are while the pointer rests on each and the text
// below them tells of its kind: one moved away from under the pointer loses the click that
// the press begins.
void checkKindButtonsRest(QQuickWindow* window)
{
    QQuickItem* description = shownIn(window, QStringLiteral("kindDescription"));
    check(description != nullptr, "the kind popup shows its text below the buttons");
    for (int kind = 0; kind < 4 && description; ++kind) {
        const QString name = QStringLiteral("kindButton%1").arg(kind);
        QQuickItem* button = shownIn(window, name);
        if (!button) {
            check(false, name + " shows");
            continue;
        }
        const QRectF place = sceneRect(button);
        const QString before = description->property("text").toString();
        QTest::mouseMove(window, place.center().toPoint());
        const bool told = waitUntil([&] { return description->property("text").toString() != before; }, 5000);
        // The layout follows the text before the next frame.
        waitForFrame(window, 5000);
        const QRectF now = sceneRect(button);
        check(told && now == place,
            QString("%1 stays in place while the pointer on it brings its text: at y %2, then %3")
                .arg(name).arg(place.y()).arg(now.y()));
    }
}

// A one-point run with A/D limits, through its acquisition (the camera layer's part played
// here) to its preview, whose report is saved through a file dialog.
void escapeCorrectionDialog(QQuickWindow* window, DocumentModel* document, QQuickItem* moduleView)
{
    check(openCorrectionPopup(window, moduleView) && clickPath(window, {"newCorrectionButton"}),
        "the popup offers the kinds of correction");
    checkKindButtonsRest(window);
    check(clickPath(window, {"kindButton0"}), "a one-point correction is started from the popup");
    QQuickItem* loader = findNamed(moduleView, QStringLiteral("userCorrectionWindowLoader"));
    auto* corrWindow = loader ? qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>()) : nullptr;
    check(corrWindow && waitUntil([&] { return corrWindow->isExposed(); }, 10000), "the correction window is shown");
    auto* realtime = qobject_cast<CameraRealtime*>(document->realtime());
    UserCorrectionModel* uc = realtime ? realtime->userCorrection() : nullptr;
    if (!corrWindow || !uc)
        return;
    check(clickPath(corrWindow, {"adLimitsCheck", "nextButton", "acquireButton"})
            && waitUntil([&] { return uc->nucState() == UserCorrectionModel::ACQUIRE_SOURCE_ONE; }, 5000),
        "the run, set to find bad pixels by their A/D counts, acquires");
    uc->setNucState(UserCorrectionModel::COMPUTING_COEFFS);
    settle(300);
    uc->setNucState(UserCorrectionModel::DONE);
    QQuickItem* forms = findNamed(windowRoot(corrWindow), QStringLiteral("formStack"));
    // Once the forms' transition has ended: the stack takes no clicks while it moves, and a
    // loaded machine draws its frames, and so the transition's steps, late.
    const auto previewShown = [&] {
        auto* current = forms ? forms->property("currentItem").value<QQuickItem*>() : nullptr;
        return current && current->objectName() == QLatin1String("previewForm") && !forms->property("busy").toBool();
    };
    check(waitUntil(previewShown, 15000), "the finished run shows its preview");
    runDialogEscape(corrWindow, {"Save Report File",
                                    [&] {
                                        const bool on = switchOn(corrWindow, QStringLiteral("showBadPixelsSwitch"));
                                        check(on, "Save Report File: Display Bad Pixel Map is switched on");
                                        return on && clickPath(corrWindow, {"saveReportButton"});
                                    },
                                    false, QString(),
                                    [&] {
                                        return previewShown()
                                            && isChecked(corrWindow, QStringLiteral("showBadPixelsSwitch"))();
                                    }});
    check(clickPath(corrWindow, {"discardCloseButton"}) && waitUntil([&] { return !corrWindow->isVisible(); }, 5000),
        "Discard & Close closes the correction window");
}

} // namespace

// Nothing of this mode goes to the screenshot folder.
void driveUserCalDialogKeys(QQuickWindow* window, Backend* backend, const QString&)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!liveSample(window, backend, document, moduleView))
        return;
    ImageryViewModule* module = firstImageryView(backend);
    escapePopupDialogs(window, document, moduleView);
    QQuickWindow* calWindow = module ? openCalibrationWindow(window, module, moduleView) : nullptr;
    QObject* configItem = calWindow ? calWindow->property("userCalConfigItem").value<QObject*>() : nullptr;
    if (configItem) {
        escapeCalibrationDialogs(calWindow, configItem);
        check(clickPath(calWindow, {"cancelButton"}) && waitUntil([&] { return !calWindow->isVisible(); }, 5000),
            "Cancel closes the calibration window");
    }
    escapeCorrectionDialog(window, document, moduleView);
    checkNoQmlWarnings("after every file dialog of the correction and calibration windows");
    QCoreApplication::quit();
}

} // namespace harness
