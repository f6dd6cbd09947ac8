// Mode "textsdialogs": the calibrated sample at the window's smallest size, 1200 x 800. The
// texts of the dialogs and windows read whole by their items' bounds: the emissivity
// calculator's warning inside its panel and clear of the comparison signs, the spatial
// calibration's methods in their box, the Open File dialog's filter box, the variables tree's
// leaf with its arrow after a click, the function's unit beside "Determine Units
// Automatically" in Edit Measurement Function, the functions module's header and buttons at
// Large text in a quadrant (its name column as wide as its stored width says at Large, its
// divider following the pointer, its scroll bar plainly seen, a name of 30 characters whole
// in its popup above the formula), the spatial calibration's unit
// box after a switch of units, Add Delta Statistics' boxes (whole, or cut with an ellipsis and
// a tool tip), and the workspace progress dialog's error log wrapped inside its text area;
// the Precision page shows its Reset button each time it is opened; a tab title cut short
// reads whole in its tip; "Edit Hotkey" and "Change Layout" leave with the dialogs their
// buttons open and stay away after (textsdialogs_*.png).
//
// Mode "usermanual": in a language without a manual of its own, User's Manual opens the
// English one beside the program and says so. It puts a stand-in English manual where the
// program's other tests find none, so ctest runs it alone.

#include "HarnessKeys.h"
#include "HarnessSupport.h"
#include "HarnessTexts.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/RoiImageView.h"
#include "layout/Layout.h"
#include "layout/Module.h"
#include "layout/ModuleKind.h"
#include "modules/ImageryViewModule.h"
#include "modules/MeasurementFunctionsModule.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceProgressModel.h"

#include <QColor>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace harness {

namespace {

// The texts under `root` that `text` is drawn over, each with where both are drawn.
QStringList drawnOver(QQuickItem* root, QQuickItem* text)
{
    QStringList over;
    const QRectF at = drawnRect(text);
    for (QQuickItem* other : textsUnder(root, true)) {
        if (other != text && drawnRect(other).intersects(at))
            over << QString("\"%1\" at %2 is drawn over \"%3\" at %4").arg(text->property("text").toString(), rectText(at),
                        other->property("text").toString(), rectText(drawnRect(other)));
    }
    return over;
}

// Types `text` over what the field holds, as a user does.
void typeInto(QQuickWindow* window, QQuickItem* field, const QString& text)
{
    check(clickItem(window, field), "the field " + (field ? field->objectName() : QString()) + " takes the focus");
    QTest::keySequence(window, QKeySequence::SelectAll);
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// The emissivity calculator, asked for a temperature no emissivity gives: its warning reads
// whole inside its 370-pixel panel, and neither comparison sign is drawn over a text.
void checkEmissivityWarning(QQuickWindow* window, Backend* backend, RoiModel* rect, const QString& folder)
{
    backend->setSelectedGlobalRoiModelIndexByLocalRoiModel(rect);
    settle(400);
    QQuickItem* bar = findNamed(windowRoot(window), "roiSelectionToolbar");
    check(clickItem(window, findNamed(bar, "propertiesButton")), "the ROI's properties are opened");
    check(clickItem(window, waitNamed(window, "calculateEmissivityButton")), "the emissivity's Calculate is clicked");
    auto* dialog = window->findChild<QObject*>(QStringLiteral("emissivityCalculator"));
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000), "the emissivity calculator opens");
    if (!dialog)
        return;
    QQuickItem* content = dialog->property("contentItem").value<QQuickItem*>();
    typeInto(window, findNamed(content, "knownTemperatureField"), QStringLiteral("100"));
    check(clickItem(window, findNamed(content, "calculateButton")), "Calculate is clicked");
    QQuickItem* warning = nullptr;
    check(waitUntil([&] { return (warning = findNamed(content, "calculationWarning")) != nullptr; }, 10000),
        "the calculator warns that no emissivity gives 100");
    settle(300);
    window->grabWindow().save(folder + "/textsdialogs_emissivity.png");
    QQuickItem* panel = findNamed(content, "calculatorInputs");
    check(panel && panel->width() == 370, QString("the calculator's inputs lie in a panel 370 pixels wide (%1)")
                                               .arg(panel ? panel->width() : 0));
    const QString why = cutOf(warning, sceneRect(panel));
    check(warning && panel && why.isEmpty(), "the warning reads whole inside its panel " + why);
    checkTextsWhole(window, content, "the emissivity calculator", sceneRect(popupOf(content)));
    QStringList over;
    for (const char* name : {"temperatureComparison", "emissivityComparison"}) {
        QQuickItem* sign = findNamed(content, QString::fromLatin1(name));
        if (!sign)
            over << QString::fromLatin1(name) + " is missing";
        else
            over << drawnOver(content, sign);
    }
    check(over.isEmpty(), "the comparison signs are drawn over no text" + (over.isEmpty() ? QString() : ": " + over.join(", ")));
    check(clickItem(window, findNamed(dialog->property("footer").value<QQuickItem*>(), "cancelCalculatorButton")),
        "the calculator is cancelled");
    QQuickItem* cancel = waitText(windowRoot(window), "Cancel");
    check(clickItem(window, cancel), "the ROI properties dialog is cancelled");
    settle(400);
}

// The spatial calibration window's methods each read whole in the Method box and its list.
void checkSpatialCalibrationMethods(QQuickWindow* window, QQuickItem* moduleView, const QString& folder)
{
    check(clickItem(window, findNamed(moduleView, QStringLiteral("spatialCalibrationButton"))),
        "the bar's spatial calibration button is clicked");
    QQuickItem* loader = findNamed(moduleView, QStringLiteral("spatialCalibrationWindowLoader"));
    auto* calibration = loader ? qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>()) : nullptr;
    check(calibration && waitUntil([&] { return calibration->isExposed(); }, 10000), "the spatial calibration window is shown");
    if (!calibration)
        return;
    QQuickItem* box = visibleItem(calibration->contentItem(), QStringLiteral("methodBox"));
    check(chooseInCombo(calibration, box, QStringLiteral("Automatically Read from Camera")),
        "\"Automatically Read from Camera\" is chosen");
    settle(300);
    calibration->grabWindow().save(folder + "/textsdialogs_spatial_method.png");
    const QString why = shownChoiceCutOf(calibration, box);
    check(box && why.isEmpty(), "the chosen method reads whole in its box " + why);
    checkComboEntriesWhole(calibration, box, "the spatial calibration's Method box", folder + "/textsdialogs_spatial_methods.png");
    // The manual unit box, switched with clicks from milliradians to microradians.
    QQuickItem* content = calibration->contentItem();
    check(chooseInCombo(calibration, visibleItem(content, QStringLiteral("methodBox")), QStringLiteral("Enter Manually")),
        "\"Enter Manually\" is chosen");
    QQuickItem* units = nullptr;
    check(waitUntil([&] { return (units = visibleItem(content, QStringLiteral("manualFovUnitBox"))) != nullptr; }, 5000),
        "its unit box shows");
    for (const QString unit : {QStringLiteral("milliradians"), QStringLiteral("microradians")}) {
        check(chooseInCombo(calibration, units, unit)
                && waitUntil([&] { return units->property("displayText").toString() == unit; }, 3000),
            "\"" + unit + "\" is chosen in the unit box");
        settle(200);
        const QString cut = shownChoiceCutOf(calibration, units);
        check(cut.isEmpty(), "\"" + unit + "\" reads whole in its box, clear of the arrow " + cut);
    }
    // Applied in milliradians: the document's calibration comes back in microradians, the unit
    // the model switches the box to.
    check(chooseInCombo(calibration, units, QStringLiteral("milliradians")), "milliradians are chosen again");
    QQuickItem* ih = findItem(findNamed(content, QStringLiteral("manualIhFovRow")),
        [](QQuickItem* item) { return item->inherits("QQuickTextField"); });
    typeInto(calibration, ih, QStringLiteral("2"));
    QTest::keyClick(calibration, Qt::Key_Tab);
    check(clickItem(calibration, findNamed(content, QStringLiteral("applyButton")))
            && waitUntil([&] { return units->property("displayText").toString() == QStringLiteral("microradians"); }, 5000),
        "Apply in milliradians switches the box to microradians");
    settle(300);
    const QString applied = shownChoiceCutOf(calibration, units);
    check(applied.isEmpty(), "\"microradians\" reads whole in its box after Apply " + applied);
    calibration->grabWindow().save(folder + "/textsdialogs_spatial_units.png");
    check(clickItem(calibration, findNamed(calibration->contentItem(), QStringLiteral("cancelButton"))),
        "the spatial calibration is cancelled");
    check(waitUntil([&] { return !calibration->isVisible(); }, 10000), "its window closes");
    activateForKeys(window);
}

// The leaf's double arrow in the variables tree is drawn clear of the leaf's name, and
// right of it: why it is not (empty when it is).
QString arrowOverOf(QQuickItem* name)
{
    QQuickItem* row = name ? name->parentItem() : nullptr;
    QQuickItem* arrow = findItem(row, [](QQuickItem* item) { return item->property("text").toString() == QString(QChar(0xbb)); });
    if (!arrow)
        return QStringLiteral("the leaf shows no double arrow");
    const QRectF at = drawnRect(arrow), text = drawnRect(name);
    if (at.intersects(text) || at.left() < sceneRect(name).right() - 0.5)
        return QString("its double arrow at %1 lies over \"%2\" at %3").arg(rectText(at), name->property("text").toString(),
            rectText(sceneRect(name)));
    return QString();
}

// Clicks the tree's node reading `text` once it shows.
bool clickNode(QQuickWindow* window, QQuickItem* tree, const QString& text)
{
    QQuickItem* node = waitText(tree, text);
    const bool clicked = clickItem(window, node);
    check(clicked, "the variables tree's node \"" + text + "\" is clicked");
    return clicked;
}

// The Add Measurement Function dialog of the functions module in a quadrant: a click on the
// leaf "Maximum" of the rectangle leaves the leaf's double arrow right of its name, under the
// pointer and once the pointer has left; the function of that leaf is added.
void checkVariablesTree(QQuickWindow* window, QQuickItem* view, DocumentModel* document, RoiModel* rect, const QString& folder)
{
    check(clickItem(window, waitNamed(window, "addFirstFunctionButton")), "\"Add a Function\" opens the dialog");
    auto* dialog = view->property("functionDialog").value<QObject*>();
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000), "the dialog is open");
    QQuickItem* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* tree = findNamed(content, "variablesTree");
    check(tree != nullptr, "the dialog shows its variables tree");
    if (!tree || !clickNode(window, tree, document->moduleName()) || !clickNode(window, tree, "Region of Interest")
        || !clickNode(window, tree, rect->name()) || !clickNode(window, tree, "Maximum"))
        return;
    QQuickItem* leaf = waitText(tree, "Maximum");
    QQuickItem* editor = findNamed(content, "formulaEditor");
    check(editor && waitUntil([&] { return editor->property("text").toString().contains("max"); }, 5000),
        "the leaf's symbol is in the formula");
    QString why;
    const bool clear = waitUntil([&] { return (why = arrowOverOf(leaf)).isEmpty(); }, 3000);
    check(clear, "under the pointer, the clicked leaf \"Maximum\" reads clear of its double arrow " + why);
    window->grabWindow().save(folder + "/textsdialogs_tree_clicked.png");
    QTest::mouseMove(window, sceneRect(findNamed(content, "formulaBox")).center().toPoint());
    settle(600);
    why = arrowOverOf(leaf);
    check(why.isEmpty(), "with the pointer gone, the leaf reads clear of its double arrow " + why);
    // A name as long as a name may be, which its column keeps whole.
    typeInto(window, findNamed(content, "nameField"), QStringLiteral("Maximum of the warm rectangle"));
    check(clickItem(window, findNamed(content, "validateButton")), "Validate is pressed");
    QQuickItem* footer = dialog->property("footer").value<QQuickItem*>();
    check(clickItem(window, findNamed(footer, "confirmFunctionButton")), "Add is pressed");
    check(waitUntil([&] { return !dialog->property("opened").toBool(); }, 5000), "the dialog closes");
}

// Edit Measurement Function for the function just added: its unit, in its chip beside
// "Determine Units Automatically", reads inside the chip and is drawn over no other text, nor
// is the switch's text; likewise with the switch off, the unit box beside it.
void checkEditUnitLabel(QQuickWindow* window, QQuickItem* view, const QString& folder)
{
    check(clickItem(window, findNamed(findNamed(view, "functionTable"), "editFunctionButton")), "the function's Edit is clicked");
    auto* dialog = view->property("functionDialog").value<QObject*>();
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000), "Edit Measurement Function opens");
    QQuickItem* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* automatic = findNamed(content, "automaticUnits");
    QQuickItem* unit = findNamed(content, "unitResult");
    QQuickItem* caption = automatic ? automatic->property("contentItem").value<QQuickItem*>() : nullptr;
    check(caption && unit, "the dialog shows the switch and the function's unit");
    if (!caption || !unit)
        return;
    settle(300);
    window->grabWindow().save(folder + "/textsdialogs_edit_function_unit.png");
    QStringList over = drawnOver(content, unit) + drawnOver(content, caption);
    const QRectF chip = sceneRect(unit->parentItem());
    if (!chip.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawnRect(unit)))
        over << QString("\"%1\" at %2 is drawn out of its chip at %3").arg(unit->property("text").toString(),
                    rectText(drawnRect(unit)), rectText(chip));
    if (drawnRect(caption).right() > chip.left() + 0.5)
        over << QString("the switch's text reaches %1, past the chip's left %2").arg(drawnRect(caption).right()).arg(chip.left());
    check(over.isEmpty(), "the unit \"" + unit->property("text").toString() + "\" and \"Determine Units Automatically\" "
                              "are drawn clear of each other" + (over.isEmpty() ? QString() : ": " + over.join(", ")));
    check(clickItem(window, automatic), "the switch is turned off");
    QQuickItem* box = nullptr;
    check(waitUntil([&] { return (box = visibleItem(content, "unitList")) != nullptr; }, 3000), "the unit box shows");
    settle(300);
    const QString cut = shownChoiceCutOf(window, box);
    const bool clear = box && sceneRect(box).left() >= drawnRect(caption).right() - 0.5;
    check(cut.isEmpty() && clear, QString("the unit box's \"%1\" reads whole, right of the switch's text (%2 from %3) %4")
                                      .arg(box ? box->property("displayText").toString() : QString())
                                      .arg(box ? sceneRect(box).left() : 0.0).arg(drawnRect(caption).right()).arg(cut));
    QQuickItem* footer = dialog->property("footer").value<QQuickItem*>();
    check(clickItem(window, findNamed(footer, "cancelFunctionButton"))
            && waitUntil([&] { return !dialog->property("visible").toBool(); }, 5000),
        "the dialog is cancelled");
}

// The functions module's header texts and its Edit button read whole at Large text, each
// brought into sight with the table's sideways scroll bar as a user drags it.
void checkFunctionsLarge(QQuickWindow* window, MeasurementFunctionsModule* functions, QQuickItem* view, const QString& folder)
{
    check(clickItem(window, findNamed(view, "textSizeButton")), "the Text Size button is clicked");
    check(clickItem(window, waitText(windowRoot(window), "Large")), "\"Large\" is chosen");
    check(waitUntil([&] { return functions->pixelSize() == Module::largePixelSize(); }, 3000), "the module's text is large");
    settle(500);
    window->grabWindow().save(folder + "/textsdialogs_functions_large.png");
    QQuickItem* table = findNamed(view, "functionTable");
    QQuickItem* bar = findNamed(view, "functionTableScrollBar");
    QQuickItem* edit = findNamed(table, "editFunctionButton");
    QList<QQuickItem*> texts;
    for (const char* name : {"nameHeader", "valueHeader", "actionsHeader", "conditionsHeader"})
        texts << findNamed(table, QString::fromLatin1(name));
    texts << (edit ? edit->property("contentItem").value<QQuickItem*>() : nullptr);
    if (!table || texts.contains(nullptr)) {
        check(false, "the table shows its four headers and an Edit button");
        return;
    }
    const bool scrolls = bar && bar->isVisible();
    const double needed = table->property("contentWidth").toDouble();
    const QRectF shown = sceneRect(table).adjusted(0, 0, 0, scrolls ? -bar->height() : 0);
    QQuickItem* contents = table->property("contentItem").value<QQuickItem*>();
    for (QQuickItem* text : texts) {
        // The bar's position that brings the text's right end into sight, if it is not.
        const double right = text->mapToItem(contents, QPointF(text->width(), 0)).x();
        const double contentX = std::clamp(right - table->width(), 0.0, std::max(0.0, needed - table->width()));
        if (bar)
            bar->setProperty("position", needed > 0 ? contentX / needed : 0.0);
        settle(200);
        QString why = cutOf(text, shown);
        // A button's text reads whole inside its button too.
        if (why.isEmpty() && text->parentItem() == edit && !sceneRect(edit).adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawnRect(text)))
            why = QString("drawn at %1 out of its button at %2").arg(rectText(drawnRect(text)), rectText(sceneRect(edit)));
        check(why.isEmpty(), QString("\"%1\" reads whole in the table at Large text %2").arg(text->property("text").toString(), why));
    }
    if (bar)
        bar->setProperty("position", 0.0);
}

// At Large text the name column is the stored width times the size's multiplier; its divider
// dragged to the right follows the pointer and stores the width divided by the multiplier,
// and the columns then wider than the frame are reached with a sideways scroll bar plainly
// seen at rest: a light handle over the table's dark rows.
void checkFunctionsNameColumn(QQuickWindow* window, MeasurementFunctionsModule* functions, QQuickItem* view,
    const QString& folder)
{
    const double m = double(Module::largePixelSize()) / Module::smallPixelSize();
    QQuickItem* header = findNamed(view, "nameHeader");
    QQuickItem* divider = findNamed(view, "nameColumnDivider");
    QQuickItem* table = findNamed(view, "functionTable");
    if (!header || !divider || !table) {
        check(false, "the functions table shows its Name header and its divider");
        return;
    }
    const int base = functions->baseNameColumnWidth();
    check(std::abs(header->width() - base * m) < 0.5,
        QString("at Large the name column is %1 x %2 = %3 pixels wide (%4)").arg(base).arg(m).arg(base * m).arg(header->width()));
    const QPointF from = sceneRect(divider).center();
    const QPointF to = from + QPointF(90, 0);
    dragMouse(window, from, to);
    settle(300);
    const int dragged = std::clamp(int(std::floor((base * m + 90) / m)), 120, 400);
    check(functions->baseNameColumnWidth() == dragged,
        QString("the dragged divider stores %1 (%2)").arg(dragged).arg(functions->baseNameColumnWidth()));
    const double at = sceneRect(divider).center().x();
    check(at <= to.x() + 0.5 && at >= to.x() - m - 0.5 && std::abs(header->width() - dragged * m) < 0.5,
        QString("the divider follows the pointer to %1 at Large (at %2, the column %3 pixels)").arg(to.x()).arg(at)
            .arg(header->width()));

    QQuickItem* bar = findNamed(view, "functionTableScrollBar");
    QQuickItem* handle = bar ? bar->property("contentItem").value<QQuickItem*>() : nullptr;
    const double needed = table->property("contentWidth").toDouble();
    check(needed > table->width() + 0.5 && bar && handle && handle->isVisible(),
        QString("the columns (%1 of %2 pixels) are reached with the table's scroll bar").arg(needed).arg(table->width()));
    if (!bar || !handle)
        return;
    settle(800);
    const QImage shot = window->grabWindow();
    shot.save(folder + "/textsdialogs_functions_divider.png");
    const QRectF shown = sceneRect(handle);
    const QColor seen = shot.pixelColor(shown.center().toPoint());
    const QColor ground = view->property("color").value<QColor>();
    const int contrast = std::abs(qGray(seen.rgb()) - qGray(ground.rgb()));
    check(sceneRect(view).contains(shown) && shown.height() >= 6 && contrast >= 60,
        QString("the scroll bar's handle %1 lies in the module and stands out from the table (%2 over %3, %4 apart)")
            .arg(rectText(shown), seen.name(), ground.name()).arg(contrast));
}

// A function whose name takes the 30 characters a name may have, added with the module's Add
// at Large text: resting the pointer on its name in the table shows a popup that names it
// whole, in its first row, above its formula.
void checkFunctionTipName(QQuickWindow* window, QQuickItem* view, const QString& folder)
{
    const QString name = QStringLiteral("Maximum of the warm rectangles");
    check(clickItem(window, findNamed(view, "addButton")), "the functions module's Add is clicked");
    auto* dialog = view->property("functionDialog").value<QObject*>();
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000), "the dialog is open");
    QQuickItem* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    typeInto(window, findNamed(content, "nameField"), name);
    typeInto(window, findNamed(content, "formulaEditor"), QStringLiteral("2 * 3"));
    check(clickItem(window, findNamed(content, "validateButton")), "Validate is pressed");
    QQuickItem* footer = dialog ? dialog->property("footer").value<QQuickItem*>() : nullptr;
    check(clickItem(window, findNamed(footer, "confirmFunctionButton")), "Add is pressed");
    check(dialog && waitUntil([&] { return !dialog->property("opened").toBool(); }, 5000), "the dialog closes");
    QObject* tip = functionTipOver(window, view, name);
    check(tip != nullptr, "resting on the name \"" + name + "\" opens its popup");
    if (!tip)
        return;
    settle(300);
    window->grabWindow().save(folder + "/textsdialogs_function_tip_name.png");
    QQuickItem* tipContent = tip->property("contentItem").value<QQuickItem*>();
    QQuickItem* shownName = tipContent ? findNamed(tipContent, "functionFormulaName") : nullptr;
    QQuickItem* formula = tipContent ? findNamed(tipContent, "functionFormulaText") : nullptr;
    QString fault = shownName ? cutOf(shownName, QRectF(0, 0, window->width(), window->height())) : QStringLiteral(" no name;");
    if (shownName && shownName->property("text").toString() != name)
        fault += QString(" reads \"%1\";").arg(shownName->property("text").toString());
    if (!formula || formula->property("text").toString().isEmpty())
        fault += " no formula;";
    else if (shownName && drawnRect(shownName).bottom() > drawnRect(formula).top() + 0.5)
        fault += QString(" ends at %1, the formula starts at %2;").arg(drawnRect(shownName).bottom()).arg(drawnRect(formula).top());
    check(fault.isEmpty(), "the popup names the function whole above its formula at Large:" + fault);
    QTest::mouseMove(window, sceneRect(view).topLeft().toPoint() + QPoint(4, 4));
    check(waitUntil([&] { return !tip->property("visible").toBool(); }, 3000), "the popup closes as the pointer leaves");
}

// Add Delta Statistics from a statistics module in a quadrant: each of its four boxes shows its
// choice whole, or cut with an ellipsis and whole in a tool tip, and the boxes share the width
// the dialog gives them, also once "Prefix Source Name" widens the dialog.
void checkDeltaSources(QQuickWindow* window, QQuickItem* stats, DocumentModel* document, const QString& folder)
{
    // A second ROI, its name longer than a box leaves room for.
    RoiModel* named = document->rois()->createRoi(RoiModel::RECT);
    named->setPoints({QPointF(300, 40), QPointF(360, 40), QPointF(360, 100), QPointF(300, 100)});
    named->setName(QStringLiteral("Rectangle over the left edge of the warm object's core"));
    settle(300);
    QQuickItem* add = findItem(stats, [](QQuickItem* item) { return item->property("text").toString() == "a-b"; });
    check(clickItem(window, add), "the statistics module's a-b is clicked");
    QQuickItem* first = waitNamed(window, "deltaFirstSource");
    QQuickItem* roi = first ? visibleItem(popupOf(first), "deltaFirstRoi") : nullptr;
    QQuickItem* second = first ? visibleItem(popupOf(first), "deltaSecondSource") : nullptr;
    check(first && roi && second, "Add Delta Statistics shows its source and ROI boxes");
    if (!first || !roi || !second)
        return;
    check(chooseInCombo(window, second, second->property("displayText").toString()), "the second source is chosen");
    QQuickItem* secondRoi = visibleItem(popupOf(first), "deltaSecondRoi");
    // The last ROI, the long-named one, picked with the keys from the box's open list.
    auto* list = secondRoi ? secondRoi->property("popup").value<QObject*>() : nullptr;
    check(clickItem(window, secondRoi) && list && waitUntil([&] { return list->property("opened").toBool(); }, 5000),
        "the second ROI box's list opens");
    for (int i = 0; i < document->rois()->rois()->size(); ++i)
        QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Return);
    check(waitUntil([&] { return secondRoi->property("displayText").toString() == named->name(); }, 3000),
        "the long-named ROI is chosen as the second");
    QQuickItem* grid = first->parentItem();
    for (const bool prefixed : {false, true}) {
        if (prefixed) {
            QQuickItem* prefix = findItem(popupOf(first), [](QQuickItem* item) {
                return item->property("text").toString() == "Prefix Source Name";
            });
            const double before = sceneRect(grid).width();
            check(clickItem(window, prefix) && waitUntil([&] { return sceneRect(grid).width() > before + 0.5; }, 3000),
                QString("\"Prefix Source Name\" widens the dialog (%1 to %2)").arg(before).arg(sceneRect(grid).width()));
        }
        settle(300);
        window->grabWindow().save(folder + (prefixed ? "/textsdialogs_delta_prefixed.png" : "/textsdialogs_delta.png"));
        QStringList unread;
        for (QQuickItem* box : {first, roi, second, secondRoi}) {
            const QString why = unreadableChoiceOf(window, box);
            if (!why.isEmpty())
                unread << why;
        }
        check(unread.isEmpty(), QString("%1, the delta boxes' choices can be read%2")
                                    .arg(prefixed ? "widened" : "as opened", unread.isEmpty() ? QString() : ": " + unread.join(", ")));
        // The boxes of a row, side by side, reach the grid's right end.
        const QRectF across = sceneRect(grid);
        QStringList short_;
        for (QQuickItem* box : {roi, secondRoi}) {
            if (std::abs(sceneRect(box).right() - across.right()) >= 1.0)
                short_ << QString("%1 ends at %2").arg(box->objectName()).arg(sceneRect(box).right());
        }
        check(short_.isEmpty(), QString("the boxes take the dialog's width up to %1%2").arg(across.right())
                                   .arg(short_.isEmpty() ? QString() : ": " + short_.join(", ")));
    }
    check(clickItem(window, waitText(popupOf(first), "Cancel")) && waitUntil([&] { return !first->isVisible(); }, 5000),
        "Add Delta Statistics is cancelled");
}

// Opens Application Settings from the settings menu and chooses its Precision page: the
// page's Reset button, or null when a step fails.
QQuickItem* openPrecisionPage(QQuickWindow* window, QObject*& dialog)
{
    check(clickItem(window, waitNamed(window, "settingsMenuButton")), "the settings button is clicked");
    check(clickItem(window, waitNamed(window, "applicationSettingsEntry")), "Application Settings is chosen");
    dialog = window->findChild<QObject*>(QStringLiteral("appSettingsDialog"));
    if (!dialog || !waitUntil([&] { return dialog->property("opened").toBool(); }, 10000))
        return nullptr;
    if (!clickItem(window, waitText(windowRoot(window), "Precision")))
        return nullptr;
    return waitNamed(window, "resetPrecisionButton");
}

// The scrolling view that holds `item`.
QQuickItem* flickableOf(QQuickItem* item)
{
    while (item && !item->inherits("QQuickFlickable"))
        item = item->parentItem();
    return item;
}

// The Precision page, scrolled to its end with the wheel and left with Cancel, opens again at
// its top, its Reset button in sight.
void checkPrecisionReopens(QQuickWindow* window, const QString& folder)
{
    QObject* dialog = nullptr;
    QQuickItem* reset = openPrecisionPage(window, dialog);
    QQuickItem* page = flickableOf(reset);
    check(reset && page, "the Precision page shows its Reset button");
    if (!reset || !page)
        return;
    const QPointF middle = sceneRect(page).center();
    for (int turn = 0; turn < 60 && !page->property("atYEnd").toBool(); ++turn) {
        QWheelEvent wheel(middle, window->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &wheel);
        settle(30);
    }
    check(waitUntil([&] { return !sceneRect(page).intersects(sceneRect(reset)); }, 5000),
        "the wheel scrolls the page down past its Reset button");
    check(clickItem(window, visibleItem(dialog->property("footer").value<QQuickItem*>(), QStringLiteral("Cancel"))),
        "the settings dialog is cancelled");
    check(waitUntil([&] { return !dialog->property("visible").toBool(); }, 5000), "the settings dialog closes");
    reset = openPrecisionPage(window, dialog);
    page = flickableOf(reset);
    const bool inSight = reset && page && waitUntil([&] { return sceneRect(page).contains(sceneRect(reset)); }, 3000);
    window->grabWindow().save(folder + "/textsdialogs_precision_reopened.png");
    check(inSight, QString("opened again, the Precision page shows its Reset button (%1 in the page's %2)")
                       .arg(rectText(sceneRect(reset)), rectText(sceneRect(page))));
    if (dialog) {
        clickItem(window, visibleItem(dialog->property("footer").value<QQuickItem*>(), QStringLiteral("Cancel")));
        check(waitUntil([&] { return !dialog->property("visible").toBool(); }, 5000), "the settings dialog closes again");
    }
}

// A tab title typed through Edit Tab Title too long for its tab is elided there, and reads
// whole in a tip over the title.
void checkTabTitleTip(QQuickWindow* window, Backend* backend, const QString& folder)
{
    // As long as a tab title may be.
    const QString title = QStringLiteral("Western Heat Exchanger Wall 12");
    QQuickItem* tab = waitNamed(window, QStringLiteral("tabButton0"));
    QObject* dialog = window->findChild<QObject*>(QStringLiteral("renameDialog"));
    check(clickItem(window, tab ? findNamed(tab, QStringLiteral("editTabTitleButton")) : nullptr) && dialog
              && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000),
        "Edit Tab Title opens its dialog");
    typeAscii(window, title);
    QTest::keyClick(window, Qt::Key_Return);
    check(waitUntil([&] { return backend->selectedTabTitle() == title && !dialog->property("visible").toBool(); }, 5000),
        "the tab takes the typed title");
    QQuickItem* label = tab ? findNamed(tab, QStringLiteral("tabTitle")) : nullptr;
    check(label && waitUntil([&] { return label->property("truncated").toBool(); }, 3000),
        "the title is cut short in its tab");
    if (!label)
        return;
    QTest::mouseMove(window, sceneRect(label).center().toPoint());
    const bool shown = waitUntil([&] { return shownToolTipReading(window, title) != nullptr; }, 5000);
    window->grabWindow().save(folder + "/textsdialogs_tab_title.png");
    check(shown, "the whole title reads in a tip over the tab's title");
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 2));
    check(waitUntil([&] { return !shownToolTipReading(window, title); }, 3000), "and goes with the pointer");
}

// The tip of a button that opens a modal dialog, there when the button was clicked, is gone
// while the dialog is open and stays gone after it closes.
void checkTipGoneUnder(QQuickWindow* window, const QString& tip, const QString& when)
{
    const bool gone = waitUntil([&] { return !shownToolTipReading(window, tip); }, 3000);
    // The tip's own delay runs out unseen: the tip must not come back after it.
    settle(1200);
    check(gone && !shownToolTipReading(window, tip), "the tool tip \"" + tip + "\" is not on screen " + when);
}

// The button, its tip `tip` shown over it, clicked: the dialog named `dialog` it opens, or
// null when that does not open.
QObject* clickUnderTip(QQuickWindow* window, QQuickItem* button, const QString& tip, const QString& dialog)
{
    if (button) {
        QTest::mouseMove(window, sceneRect(button).center().toPoint());
        check(waitUntil([&] { return shownToolTipReading(window, tip) != nullptr; }, 5000),
            "\"" + tip + "\" shows over its button");
    }
    QObject* opened = window->findChild<QObject*>(dialog);
    const bool open = clickItem(window, button) && opened
                      && waitUntil([&] { return opened->property("opened").toBool(); }, 5000);
    check(open, "its button opens " + dialog);
    return open ? opened : nullptr;
}

// "Edit Hotkey", shown over its button on the Hotkeys page, leaves with the Hotkey Editor's
// opening; "Change Layout" leaves with the layout dialog's and does not come back when the
// dialog is left with Escape, the pointer unmoved on the button.
void checkTipsUnderDialogs(QQuickWindow* window, const QString& folder)
{
    check(clickItem(window, waitNamed(window, "settingsMenuButton")), "the settings button is clicked");
    check(clickItem(window, waitNamed(window, "applicationSettingsEntry")), "Application Settings is chosen");
    QObject* settings = window->findChild<QObject*>(QStringLiteral("appSettingsDialog"));
    check(settings && waitUntil([&] { return settings->property("opened").toBool(); }, 10000)
              && clickItem(window, waitText(windowRoot(window), "Hotkeys")),
        "the Hotkeys page is chosen");
    QQuickItem* edit = nullptr;
    waitUntil([&] {
        edit = findItem(windowRoot(window), [](QQuickItem* item) {
            return item->objectName().startsWith(QLatin1String("editHotkey_")) && item->isEnabled();
        });
        return edit != nullptr;
    }, 5000);
    QObject* editor = clickUnderTip(window, edit, "Edit Hotkey", "hotkeyEditorDialog");
    checkTipGoneUnder(window, "Edit Hotkey", "above the Hotkey Editor");
    window->grabWindow().save(folder + "/textsdialogs_hotkey_editor.png");
    check(editor && clickItem(window, visibleItem(editor->property("footer").value<QQuickItem*>(), QStringLiteral("Cancel")))
              && waitUntil([&] { return !editor->property("visible").toBool(); }, 5000),
        "the editor's Cancel closes it");
    if (settings) {
        clickItem(window, visibleItem(settings->property("footer").value<QQuickItem*>(), QStringLiteral("Cancel")));
        check(waitUntil([&] { return !settings->property("visible").toBool(); }, 5000), "the settings dialog closes");
    }
    // The pointer rests on Change Layout while its dialog is left with Escape.
    QQuickItem* change = findNamed(waitNamed(window, QStringLiteral("tabButton0")), QStringLiteral("changeLayoutButton"));
    QObject* layouts = clickUnderTip(window, change, "Change Layout", "layoutDialog");
    checkTipGoneUnder(window, "Change Layout", "above the layout dialog");
    check(activateForKeys(window), "the window has the keyboard");
    QTest::keyClick(window, Qt::Key_Escape);
    check(layouts && waitUntil([&] { return !layouts->property("visible").toBool(); }, 5000), "Escape closes the dialog");
    checkTipGoneUnder(window, "Change Layout", "once the layout dialog has closed, the pointer still on its button");
    window->grabWindow().save(folder + "/textsdialogs_layout_closed.png");
}

// Collects the URLs the desktop is asked to open, in place of the desktop.
class CUrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

// In a language that has no manual of its own ("C"), the User's Manual button opens the
// English manual beside the program and says that it does, not that there is none.
void checkUserManualFallback(QQuickWindow* window)
{
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc"));
    const QString english = folder + QStringLiteral("/Vyra_Velmora_EN.pdf");
    const bool madeFolder = !QDir(folder).exists();
    QDir().mkpath(folder);
    QFile manual(english);
    const bool made = !manual.exists() && manual.open(QIODevice::WriteOnly) && manual.write("%PDF-1.4\n") > 0;
    manual.close();
    QSettings settings;
    settings.setValue(QStringLiteral("overrideLanguage"), true);
    settings.setValue(QStringLiteral("overrideLanguageTsFileCode"), QStringLiteral("C"));
    CUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    check(clickItem(window, waitNamed(window, QStringLiteral("userManualButton"))), "User's Manual is clicked");
    QObject* message = namedPopup(window, QStringLiteral("genericMessageDialog"));
    const QString expected =
        QStringLiteral("There is no user manual available for this locale: C. Showing the English version instead.");
    const bool shown = message && waitUntil([&] { return isOpen(message); }, 5000);
    const QString text = message ? message->property("text").toString() : QString();
    check(shown && text == expected, QString("it says it shows the English manual instead: \"%1\"").arg(text));
    check(catcher.urls == QList<QUrl>{QUrl::fromLocalFile(english)}, "and opens the English manual");
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    if (message && isOpen(message)) {
        QTest::keyClick(window, Qt::Key_Return);
        waitUntil([&] { return isGone(message); }, 3000);
    }
    closeLeftovers(window);
    settings.remove(QStringLiteral("overrideLanguage"));
    settings.remove(QStringLiteral("overrideLanguageTsFileCode"));
    if (made)
        QFile::remove(english);
    if (madeFolder)
        QDir().rmpath(folder);
}

// The Open File dialog's filter box, its pattern too long for the window: the box lies inside
// the dialog and the window and shows its filter either whole or cut with an ellipsis at its
// end, and the whole filter reads in a tool tip over the box and in the box's list.
void checkOpenFilter(QQuickWindow* window, const QString& folder)
{
    check(clickItem(window, visibleItem(window->contentItem(), QStringLiteral("openFileButton"))), "Open File is clicked");
    QObject* files = nullptr;
    check(waitUntil([&] { return (files = shownQuickDialog(window)) != nullptr; }, 10000), "the Open File dialog shows");
    auto* footer = files ? files->property("footer").value<QQuickItem*>() : nullptr;
    QQuickItem* box = findItem(footer, [](QQuickItem* item) { return item->inherits("QQuickComboBox"); });
    QQuickItem* field = box ? box->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!box || !field) {
        check(false, "the Open File dialog shows its filter box");
        return;
    }
    settle(500);
    window->grabWindow().save(folder + "/textsdialogs_open_filter.png");
    const QString filter = box->property("currentText").toString();
    const QRectF inside = sceneRect(popupOf(footer)).intersected(QRectF(0, 0, window->width(), window->height()));
    check(filter.startsWith("Supported Files (") && inside.adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(box)),
        QString("the filter box at %1 lies inside the dialog and the window %2").arg(rectText(sceneRect(box)), rectText(inside)));
    const QString text = field->property("text").toString();
    const double needed = field->property("contentWidth").toDouble() + field->property("leftPadding").toDouble()
        + field->property("rightPadding").toDouble();
    const bool whole = text == filter;
    const bool elided = text.endsWith(QChar(0x2026)) && filter.startsWith(text.chopped(1));
    check((whole || elided) && needed <= field->width() + 0.5,
        QString("the box shows \"%1\" whole or ending in an ellipsis, in %2 of its %3 pixels").arg(text).arg(needed).arg(field->width()));
    QTest::mouseMove(window, sceneRect(box).center().toPoint());
    QObject* tip = nullptr;
    check(whole || waitUntil([&] { return (tip = shownToolTipReading(window, filter)) != nullptr; }, 5000),
        "a tool tip over the box reads the whole filter");
    if (tip) {
        QQuickItem* tipItem = popupOf(tip->property("contentItem").value<QQuickItem*>());
        settle(300);
        window->grabWindow().save(folder + "/textsdialogs_open_filter_tip.png");
        const QString why = cutOf(tip->property("contentItem").value<QQuickItem*>(), sceneRect(tipItem));
        check(why.isEmpty() && QRectF(0, 0, window->width(), window->height()).contains(sceneRect(tipItem)),
            "the tool tip reads whole inside the window " + why);
    }
    checkComboEntriesWhole(window, box, "the Open File dialog's filter box", folder + "/textsdialogs_open_filters.png");
    check(clickItem(window, visibleItem(footer, QStringLiteral("Cancel"))), "the Open File dialog's Cancel is clicked");
    check(waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000), "the Open File dialog closes");
}

// A workspace whose recording is missing and whose temporal plot shows a ROI of it: its error
// log holds both of its sections.
QString writeWorkspaceOfMissingFile()
{
    const QString missing = QDir::home().filePath(QStringLiteral("gone.ats"));
    const QString path = QDir::home().filePath(QStringLiteral("missing.qzrwsp"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QString("<workspace><tabs><tab><title>M</title><frames><frame index=\"0\"><modules>"
                       "<module><name>gone</name><defaultName>gone</defaultName><kind>1</kind><kinddetails>"
                       "<fileurl>%1</fileurl></kinddetails></module>"
                       "<module><name>Temporal Plot 1</name><defaultName>Temporal Plot 1</defaultName><kind>4</kind>"
                       "<kinddetails><data><document><sourcetype>file</sourcetype><identity>%1</identity>"
                       "<roistracked><roi><index>7</index></roi></roistracked></document></data></kinddetails></module>"
                       "</modules></frame></frames></tab></tabs></workspace>")
                   .arg(QUrl::fromLocalFile(missing).toString())
                   .toUtf8());
    return file.error() == QFile::NoError ? path : QString();
}

// Opened through the main menu, that workspace shows the progress dialog, whose error log
// wraps each of its lines inside its text area, clear of the area's scroll bar.
void checkWorkspaceLog(QQuickWindow* window, Backend* backend, const QString& folder)
{
    const QString path = writeWorkspaceOfMissingFile();
    check(!path.isEmpty(), "a workspace naming a missing recording is written");
    check(clickItem(window, waitNamed(window, "mainMenuButton")) && clickItem(window, waitNamed(window, "openWorkspaceEntry")),
        "Main Menu > Open Workspace is chosen");
    answerIfAsked(window, QStringLiteral("Don't Save"), 3000);
    answerIfAsked(window, QStringLiteral("saveNoneButton"), 2000);
    check(waitUntil([&] { return shownQuickDialog(window) != nullptr; }, 10000) && typeIntoQuickFileDialog(window, path),
        "the workspace's path is typed into the Open Workspace dialog");
    auto* dialog = window->findChild<QObject*>(QStringLiteral("workspaceProgressDialog"));
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 10000), "the progress dialog opens");
    WorkspaceProgressModel* progress = backend->workspace()->progressModel();
    const bool named = waitUntil([&] { return progress->errorLog().contains("These modules were not completely restored"); }, 15000);
    check(named, "its error log names the modules not restored: " + progress->errorLog());
    QQuickItem* log = waitNamed(window, "errorLog");
    QQuickItem* view = flickableOf(log);
    QQuickItem* area = view ? view->parentItem() : nullptr;
    QQuickItem* bar = area ? findItem(area, [](QQuickItem* item) {
        return item->inherits("QQuickScrollBar") && item->property("orientation").toInt() == Qt::Vertical;
    }) : nullptr;
    check(log && area && waitUntil([&] { return log->property("text").toString() == progress->errorLog(); }, 5000),
        "the dialog shows the log");
    settle(500);
    window->grabWindow().save(folder + "/textsdialogs_workspace_log.png");
    if (!log || !area)
        return;
    // The text's lines as drawn, and the part of the area the scroll bar leaves them.
    const double widest = log->property("contentWidth").toDouble();
    const QRectF drawn = log->mapRectToScene(QRectF(log->property("leftPadding").toDouble(), 0, widest, log->height()));
    QRectF room = sceneRect(area);
    if (bar && bar->isVisible())
        room.setRight(sceneRect(bar).left());
    check(log->property("wrapMode").toInt() != 0 && drawn.left() >= room.left() - 0.5 && drawn.right() <= room.right() + 0.5,
        QString("the log's lines wrap inside its text area: drawn %1 to %2 in %3 to %4").arg(drawn.left()).arg(drawn.right())
            .arg(room.left()).arg(room.right()));
    check(clickItem(window, waitNamed(window, "closeButton")), "the progress dialog's Close is clicked");
    check(waitUntil([&] { return !dialog->property("visible").toBool(); }, 5000), "the progress dialog closes");
}

} // namespace

void driveTextsDialogs(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!painted)
        return;
    takeSmallestSize(window);
    settle(800);
    RoiModel* rect = document->rois()->createRoi(RoiModel::RECT);
    rect->setPoints({QPointF(100, 40), QPointF(260, 40), QPointF(260, 180), QPointF(100, 180)});
    settle(500);
    checkSpatialCalibrationMethods(window, moduleView, folder);
    checkEmissivityWarning(window, backend, rect, folder);
    checkPrecisionReopens(window, folder);
    checkOpenFilter(window, folder);
    checkTabTitleTip(window, backend, folder);
    checkTipsUnderDialogs(window, folder);
    backend->setSelectedTabLayoutType(Layout::TwoByTwoQuadrant);
    settle(1500);
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::MEASUREMENT_FUNCTIONS, document, QString(), nullptr, nullptr, false);
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a functions module is offered");
    auto* functions = qobject_cast<MeasurementFunctionsModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* view = placeTopRight(window, backend, functions);
    check(functions && view, "the functions module is shown in the top right quadrant");
    if (functions && view) {
        checkVariablesTree(window, view, document, rect, folder);
        checkEditUnitLabel(window, view, folder);
        checkFunctionsLarge(window, functions, view, folder);
        checkFunctionsNameColumn(window, functions, view, folder);
        checkFunctionTipName(window, view, folder);
    }
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::STATS, document, QString(), nullptr, nullptr, false);
    QQuickItem* stats = placeInQuadrant(window, backend, true, true);
    check(stats != nullptr, "a statistics module is shown in the bottom right quadrant");
    if (stats)
        checkDeltaSources(window, stats, document, folder);
    checkWorkspaceLog(window, backend, folder);
    checkNoQmlWarnings("from start to end");
    QCoreApplication::quit();
}

void driveUserManual(QQuickWindow* window)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    checkUserManualFallback(window);
    checkNoQmlWarnings("from start to end");
    QCoreApplication::quit();
}

} // namespace harness

#include "HarnessTextsDialogs.moc"
