// Mode "toolkeys": Escape and Return in the windows and dialogs that took neither, on the
// calibrated sample paused at its first frame, each through the controls that open it:
// - the Spatial Calibration window, a window of its own: Escape after a manual IFOV was typed
//   closes it as its Cancel does, the typed values undone and the document's calibration as it
//   was; Return in the typed IVFOV saves as its Save does, the document's IFOV read back;
// - the same window's unit box switched to microradians reads whole;
// - the same window's fields given numbers outside their range: Apply and Save off, the
//   field's text kept with a red border;
// - Gather Information: Return closes it as its Close does;
// - the Emissivity Calculator over a ROI on the object's 60 °C core: Return in Known
//   Temperature calculates, the emissivity shown being the one the factory calibration's law
//   gives (worked out by python), again after another temperature; Escape leaves it open with
//   its calculation shown, and its Cancel goes back to ROI Properties and leaves the ROI's
//   emissivity as it was.
#include "HarnessKeys.h"
#include "HarnessSupport.h"
#include "HarnessTexts.h"

#include "Backend.h"
#include "alignment/SpatialCalibrationModel.h"
#include "document/DocumentModel.h"
#include "document/models/FovModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "modules/ImageryViewModule.h"
#include "toolkit/ObjectListModel.h"

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
#include <functional>

namespace harness {

namespace {

// The text field of the window's row named `row`, clicked and given `text` over what it held.
bool typeIntoRow(QQuickWindow* window, const QString& row, const QString& text)
{
    QQuickItem* field = findItem(findNamed(window->contentItem(), row),
        [](QQuickItem* item) { return item->inherits("QQuickTextField"); });
    if (!clickItem(window, field))
        return false;
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeAscii(window, text);
    return field->property("text").toString() == text;
}

// The view's spatial calibration window, opened with the bar's button and given the keyboard.
QQuickWindow* openCalibrationWindow(QQuickWindow* window, QQuickItem* moduleView)
{
    QQuickItem* loader = findNamed(moduleView, QStringLiteral("spatialCalibrationWindowLoader"));
    check(clickItem(window, findNamed(moduleView, QStringLiteral("spatialCalibrationButton"))),
        "the bar's spatial calibration button is clicked");
    QQuickWindow* calibration = nullptr;
    check(waitUntil([&] {
        calibration = loader ? qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>()) : nullptr;
        return calibration && calibration->isExposed();
    }, 10000), "the spatial calibration window is shown");
    if (!calibration)
        return nullptr;
    calibration->requestActivate();
    check(QTest::qWaitForWindowActive(calibration), "and has the keyboard");
    settle(300);
    return calibration;
}

// "Enter Manually" chosen and IFOVs of 0.25 and 0.3 milliradians typed; the IVFOV field keeps
// the keyboard.
bool typeManualFov(QQuickWindow* calibration, SpatialCalibrationModel* model)
{
    QQuickItem* content = calibration->contentItem();
    return chooseInCombo(calibration, findNamed(content, QStringLiteral("methodBox")), QStringLiteral("Enter Manually"))
        && waitUntil([&] { return model->selectedMethodIndex() == SpatialCalibrationModel::SCM_ENTER_MANUALLY; }, 3000)
        && model->selectedManualFovUnitIndex() == SpatialCalibrationModel::SCM_MANUAL_FOV_MILLIRADIANS
        && typeIntoRow(calibration, QStringLiteral("manualIhFovRow"), QLocale().toString(0.25))
        && typeIntoRow(calibration, QStringLiteral("manualIvFovRow"), QLocale().toString(0.3));
}

// The manual unit box, its page first shown in this window, switched with clicks to
// microradians: the box is as wide as it asks, for its longest unit, and the unit reads whole,
// clear of the arrow; then milliradians again.
void checkUnitSwitchWhole(QQuickWindow* calibration)
{
    QQuickItem* units = findNamed(calibration->contentItem(), QStringLiteral("manualFovUnitBox"));
    check(chooseInCombo(calibration, units, QStringLiteral("microradians"))
            && waitUntil([&] { return units->property("displayText").toString() == QStringLiteral("microradians"); }, 3000),
        "microradians are chosen in the unit box");
    const QString cut = shownChoiceCutOf(calibration, units);
    check(cut.isEmpty() && units->width() >= units->implicitWidth() - 0.5,
        QString("\"microradians\" reads whole in its box %1 (the box %2 wide, asking for %3)")
            .arg(cut).arg(units->width()).arg(units->implicitWidth()));
    check(chooseInCombo(calibration, units, QStringLiteral("milliradians"))
            && waitUntil([&] { return units->property("displayText").toString() == QStringLiteral("milliradians"); }, 3000),
        "milliradians are chosen again");
}

void checkSpatialCalibrationKeys(QQuickWindow* window, Backend* backend, DocumentModel* document, QQuickItem* moduleView)
{
    ImageryViewModule* module = firstImageryView(backend);
    SpatialCalibrationModel* model = module ? module->spatialCalibrationModel() : nullptr;
    FovModel* fov = document->fovModel();
    QQuickWindow* calibration = model ? openCalibrationWindow(window, moduleView) : nullptr;
    if (!calibration)
        return;
    const int method = model->selectedMethodIndex();
    const bool valid = fov->valid();
    const double ih = fov->ihFov(), iv = fov->ivFov();
    check(typeManualFov(calibration, model) && model->userMadeChanges(), "a manual IFOV is typed into the window");
    checkUnitSwitchWhole(calibration);
    // The main window's Escape, with the calibration window shown beside it, is its own.
    window->requestActivate();
    check(waitUntil([&] { return QGuiApplication::focusWindow() == window; }, 5000) && clickPath(window, {"settingsMenuButton"})
            && waitOpen(window, QStringLiteral("settingsMenu")),
        "the settings menu opens in the main window beside it");
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitGone(window, QStringLiteral("settingsMenu")), "Escape there closes the settings menu");
    check(calibration->isVisible() && model->userMadeChanges(), "and leaves the calibration window open with its edits");
    calibration->requestActivate();
    check(waitUntil([&] { return QGuiApplication::focusWindow() == calibration; }, 5000),
        "the calibration window has the keyboard again");
    settle(300);
    QTest::keyClick(calibration, Qt::Key_Escape);
    check(waitUntil([&] { return !calibration->isVisible() && !model->windowVisible(); }, 5000),
        "Escape closes the spatial calibration window");
    // Closed by its Cancel where Escape left it, so that Return is tried on its own.
    if (calibration->isVisible())
        clickItem(calibration, findNamed(calibration->contentItem(), QStringLiteral("cancelButton")));
    check(model->selectedMethodIndex() == method && !model->userMadeChanges(),
        QString("as Cancel does: the method is %1 again and no change is left (%2)")
            .arg(method).arg(model->selectedMethodIndex()));
    settle(500);
    check(fov->valid() == valid && fov->ihFov() == ih && fov->ivFov() == iv,
        "the document's calibration is as it was");

    calibration = openCalibrationWindow(window, moduleView);
    if (!calibration)
        return;
    check(typeManualFov(calibration, model), "the manual IFOV is typed again");
    backend->setWorkspaceDirty(false);
    QTest::keyClick(calibration, Qt::Key_Return);
    check(waitUntil([&] {
        return fov->valid() && std::abs(fov->ihFov() - 250.0) < 1e-9 && std::abs(fov->ivFov() - 300.0) < 1e-9;
    }, 10000), QString("Return in IVFOV saves: the document's IFOV is 250 x 300 microradians (%1 x %2)")
                   .arg(fov->ihFov()).arg(fov->ivFov()));
    check(waitUntil([&] { return !calibration->isVisible() && !model->windowVisible(); }, 5000)
            && !model->userMadeChanges() && backend->workspaceDirty(),
        "as Save does: the window closes, nothing is left unsaved and the workspace is marked changed");
}

// The border colour of the window's field in the row named `row`, and whether that field
// lacks the keyboard (a field with it is drawn in the accent colour).
QString fieldBorderOf(QQuickWindow* calibration, const QString& row)
{
    QQuickItem* field = findNamed(calibration->contentItem(), row + "Field");
    QQuickItem* ground = field ? field->property("background").value<QQuickItem*>() : nullptr;
    QObject* pen = ground ? ground->property("border").value<QObject*>() : nullptr;
    if (!pen || field->hasActiveFocus())
        return QString();
    return pen->property("color").value<QColor>().name();
}

// Fields of two methods each given a number outside their range (a focal length of 0, a
// horizontal FOV of 400): as it is typed, Apply and Save go off; left with Tab, the field keeps
// the number and its border is red; a click on Save leaves the window open and the model's
// value as it was; a number in range turns both on again. Cancel closes the window, and opened
// again it shows the model's values.
void checkSpatialCalibrationRanges(QQuickWindow* window, Backend* backend, QQuickItem* moduleView)
{
    ImageryViewModule* module = firstImageryView(backend);
    SpatialCalibrationModel* model = module ? module->spatialCalibrationModel() : nullptr;
    QQuickWindow* calibration = model ? openCalibrationWindow(window, moduleView) : nullptr;
    if (!calibration)
        return;
    QQuickItem* content = calibration->contentItem();
    QQuickItem* apply = findNamed(content, QStringLiteral("applyButton"));
    QQuickItem* save = findNamed(content, QStringLiteral("saveButton"));
    struct Case {
        QString method, row, outside, inside;
        std::function<double()> value;
    };
    const QList<Case> cases = {
        {QStringLiteral("Calculate from Focal Length"), QStringLiteral("focalLengthRow"), QStringLiteral("0"),
            QStringLiteral("30"), [model] { return model->focalLengthInMillimeters(); }},
        {QStringLiteral("Calculate from FOV"), QStringLiteral("horizontalFovRow"), QStringLiteral("400"),
            QStringLiteral("2"), [model] { return model->horizontalFov(); }},
    };
    for (const Case& each : cases) {
        check(chooseInCombo(calibration, findNamed(content, QStringLiteral("methodBox")), each.method)
                && waitUntil([&] { return apply->isEnabled() && save->isEnabled(); }, 3000),
            "\"" + each.method + "\" is chosen, Apply and Save on");
        const double before = each.value();
        check(typeIntoRow(calibration, each.row, each.outside) && !apply->isEnabled() && !save->isEnabled(),
            each.row + " given " + each.outside + ": Apply and Save are off as it is typed");
        QTest::keyClick(calibration, Qt::Key_Tab);
        QQuickItem* field = findNamed(content, each.row + "Field");
        const QString border = fieldBorderOf(calibration, each.row);
        check(field && field->property("text").toString() == each.outside && border == QColor(0xff, 0x66, 0x66).name()
                && !apply->isEnabled() && !save->isEnabled(),
            QString("left with Tab, it reads \"%1\" with a %2 border, Apply and Save off")
                .arg(field ? field->property("text").toString() : QString(), border.isEmpty() ? "focused" : border));
        clickItem(calibration, save);
        check(calibration->isVisible() && model->windowVisible() && each.value() == before,
            QString("a click on Save leaves the window open and the value %1 (%2)").arg(before).arg(each.value()));
        check(typeIntoRow(calibration, each.row, each.inside)
                && waitUntil([&] { return apply->isEnabled() && save->isEnabled(); }, 3000),
            each.row + " given " + each.inside + ": Apply and Save are on again");
        check(typeIntoRow(calibration, each.row, each.outside) && !save->isEnabled(), each.row + " given " + each.outside + " again");
    }
    const auto cancel = [&] {
        return clickItem(calibration, findNamed(content, QStringLiteral("cancelButton")))
            && waitUntil([&] { return !calibration->isVisible(); }, 5000);
    };
    check(cancel(), "Cancel closes the window");
    // Text left out of range when nothing else changed gives way to the model's value once the
    // window shows again.
    for (int turn = 0; turn < 2; ++turn) {
        calibration = openCalibrationWindow(window, moduleView);
        if (!calibration)
            return;
        content = calibration->contentItem();
        check(chooseInCombo(calibration, findNamed(content, QStringLiteral("methodBox")), cases[0].method),
            "\"" + cases[0].method + "\" is chosen in the window opened again");
        QQuickItem* field = findNamed(content, QStringLiteral("focalLengthRowField"));
        const QString shown = field ? field->property("text").toString() : QString();
        if (turn == 0) {
            check(typeIntoRow(calibration, cases[0].row, cases[0].outside), "the focal length is given 0 once more");
        } else {
            save = findNamed(content, QStringLiteral("saveButton"));
            check(field && QLocale().toDouble(shown) == model->focalLengthInMillimeters() && save && save->isEnabled(),
                QString("opened again, the window shows the model's focal length %1 (\"%2\") and Save is on")
                    .arg(model->focalLengthInMillimeters()).arg(shown));
        }
        check(cancel(), "the window is cancelled");
    }
}

void checkGatherInformationReturn(QQuickWindow* window)
{
    check(clickPath(window, {"settingsMenuButton", "gatherInformationEntry"})
            && waitOpen(window, QStringLiteral("gatherInformationDialog")),
        "Gather Information opens through the settings menu");
    check(waitUntil([&] { return visibleItem(windowRoot(window), QStringLiteral("gatherInfoList")) != nullptr; }, 10000),
        "its facts are gathered");
    settle(300);
    QTest::keyClick(window, Qt::Key_Return);
    check(waitGone(window, QStringLiteral("gatherInformationDialog")), "Return closes Gather Information as its Close does");
    closeLeftovers(window);
}

// The emissivity at which a ROI over the sample's 60 °C core reads `celsius`, by the sample's
// factory calibration (make-sample's model-2 Ombrant law at 1000 µs) seen as a black body with
// 20 °C reflected: levels mix linearly with the emissivity.
double pythonEmissivity(double celsius)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
            QStringLiteral("import math, sys\n"
                           "A, B, C, E, F = 0.01184, -0.000568, -500.0, 0.25, 0.9\n"
                           "it = 1000e-6 + 2e-5\n"
                           "def level(kelvin):\n"
                           "    return it * F * (math.exp((1.0 / kelvin - A) / B) - E) - C\n"
                           "shown, reflected = level(333.15), level(293.15)\n"
                           "known = level(float(sys.argv[1]) + 273.15)\n"
                           "print(repr((shown - reflected) / (known - reflected)))\n"),
            QString::number(celsius)});
    if (!python.waitForFinished(60000))
        return -1.0;
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().toDouble();
}

// The popup named `name` among those the window lists as shown: the calculator lives in the
// content of ROI Properties, which no item tree holds while that dialog is closed.
QObject* shownPopup(QQuickWindow* window, const QString& name)
{
    for (const QVariant& shown : window->property("shownPopups").toList()) {
        QObject* popup = shown.value<QObject*>();
        if (popup && popup->objectName() == name)
            return popup;
    }
    return nullptr;
}

QString shownText(QQuickWindow* window, const QString& name)
{
    QQuickItem* item = visibleItem(windowRoot(window), name);
    return item ? item->property("text").toString() : QString();
}

// Return in Known Temperature after typing `celsius`: the emissivity shown is python's, to its
// two decimals.
void checkReturnCalculates(QQuickWindow* window, double celsius)
{
    const QString typed = QLocale().toString(celsius, 'f', 2);
    check(typeInto(window, QStringLiteral("knownTemperatureField"), typed), "the known temperature " + typed + " is typed");
    const double expected = pythonEmissivity(celsius);
    QTest::keyClick(window, Qt::Key_Return);
    const bool shown = waitUntil([&] {
        bool number = false;
        const double value = QLocale().toDouble(shownText(window, QStringLiteral("calculatedEmissivityText")), &number);
        return number && std::abs(value - expected) <= 0.0051;
    }, 10000);
    check(shown, QString("Return in Known Temperature calculates for %1 °C: the emissivity %2 is python's %3")
                     .arg(typed, shownText(window, QStringLiteral("calculatedEmissivityText")))
                     .arg(expected, 0, 'f', 4));
}

void checkEmissivityCalculatorKeys(QQuickWindow* window, Backend* backend, DocumentModel* document)
{
    document->setTempType(DocumentModel::CELSIUS);
    RoiModel* core = document->rois()->createRoi(RoiModel::RECT);
    core->setPoints({QPointF(516, 241), QPointF(546, 241), QPointF(546, 271), QPointF(516, 271)});
    settle(500);
    backend->setSelectedGlobalRoiModelIndexByLocalRoiModel(core);
    QObject* calculator = nullptr;
    check(clickPath(window, {"propertiesButton"}) && waitOpen(window, QStringLiteral("editRoiPropertiesDialog"))
            && clickPath(window, {"calculateEmissivityButton"})
            && waitUntil([&] { return isOpen(calculator = shownPopup(window, QStringLiteral("emissivityCalculator"))); }, 5000),
        "the Emissivity Calculator opens from the ROI's properties");
    settle(300);
    checkReturnCalculates(window, 80.0);
    checkReturnCalculates(window, 70.0);
    const QString calculated = shownText(window, QStringLiteral("calculatedEmissivityText"));
    // A closing starts as the key is handled: the dialog is no longer `opened` from then on.
    QTest::keyClick(window, Qt::Key_Escape);
    check(isOpen(calculator) && shownText(window, QStringLiteral("calculatedEmissivityText")) == calculated,
        "Escape leaves the calculator open with its emissivity " + calculated + " shown");
    // And it still takes the keyboard: Return calculates again.
    checkReturnCalculates(window, 80.0);
    check(isOpen(calculator), "the calculator is still open after Escape and Return");
    check(clickPath(window, {"cancelCalculatorButton"}) && waitUntil([&] { return isGone(calculator); }, 3000)
            && waitOpen(window, QStringLiteral("editRoiPropertiesDialog")),
        "its Cancel goes back to ROI Properties");
    settle(300);
    QQuickItem* useEmissivity = visibleItem(windowRoot(window), QStringLiteral("emissivitySwitch"));
    check(useEmissivity && !useEmissivity->property("checked").toBool() && !core->useEmissivity(),
        "which keeps the ROI's own emissivity off, as Cancel does");
    check(clickPath(window, {"Cancel"}) && waitGone(window, QStringLiteral("editRoiPropertiesDialog")),
        "ROI Properties is cancelled");
}

} // namespace

void driveToolKeys(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    check(activateForKeys(window), "the main window is active for the keyboard");
    checkSpatialCalibrationKeys(window, backend, document, moduleView);
    checkSpatialCalibrationRanges(window, backend, moduleView);
    window->requestActivate();
    check(QTest::qWaitForWindowActive(window), "the main window has the keyboard again");
    checkGatherInformationReturn(window);
    checkEmissivityCalculatorKeys(window, backend, document);
    window->grabWindow().save(folder + "/toolkeys.png");
    checkNoQmlWarnings("after the tool windows' keys");
    QCoreApplication::quit();
}

} // namespace harness
