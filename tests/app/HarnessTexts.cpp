// Mode "texts": the sample at the window's smallest size, 1200 x 800, in one frame and in four
// quadrants. Each text of the bars, menus and popups reads whole (a Text's natural width fits
// its width and it lies inside its popup and the window); a button's tool tip covers neither
// the button nor the popup the button opened; the export popup opens at one place on every
// click with its entries at one indent; a plot's configuration popup leaves its graph
// without the loading placeholder; and each tab of a frame's header reads whole, or elided
// with the whole name in its tool tip, also while the tabs scroll, a tab the list's edge cuts
// showing an ellipsis where its name is cut rather than its icon alone, and tabs dragged to
// the middle of the list show an arrow each way (texts_*.png).

#include "HarnessTexts.h"

#include "HarnessHand.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "alignment/SpatialCalibrationModel.h"
#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/RoiImageView.h"
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "layout/Module.h"
#include "layout/ModuleKind.h"
#include "modules/ImageryViewModule.h"
#include "modules/MeasurementFunctionsModule.h"
#include "modules/PlotModules.h"
#include "plots/LineProfileModel.h"
#include "plots/TemporalPlotModel.h"
#include "toolkit/ObjectListModel.h"

#include <QColor>
#include <QCoreApplication>
#include <QQmlEngine>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace harness {

QList<QQuickItem*> textsUnder(QQuickItem* root, bool drawnOnly)
{
    QList<QQuickItem*> found;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible() || (drawnOnly && item->opacity() == 0.0))
            return;
        if (item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty())
            found << item;
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    if (root)
        walk(root);
    return found;
}

QQuickItem* popupOf(QQuickItem* item)
{
    while (item && !item->inherits("QQuickPopupItem"))
        item = item->parentItem();
    return item;
}

namespace {

// A click on the empty part of the quick collection, below every popup, which closes the
// popup that is open.
void closeAside(QQuickWindow* window)
{
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(window->width() * 2 / 3, window->height() - 12));
    settle(500);
}

} // namespace

QQuickItem* waitNamed(QQuickWindow* window, const QString& name, int timeoutMs)
{
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = findNamed(windowRoot(window), name)) != nullptr; }, timeoutMs);
    return item;
}

QString rectText(const QRectF& r)
{
    return QString("%1, %2 to %3, %4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

QRectF drawnRect(QQuickItem* text)
{
    if (!text)
        return QRectF();
    const double left = text->property("leftPadding").toDouble(), right = text->property("rightPadding").toDouble();
    const double top = text->property("topPadding").toDouble(), bottom = text->property("bottomPadding").toDouble();
    const double width = text->property("contentWidth").toDouble(), height = text->property("contentHeight").toDouble();
    const int horizontal = text->property("horizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    double x = left;
    if (horizontal & Qt::AlignRight)
        x = text->width() - right - width;
    else if (horizontal & Qt::AlignHCenter)
        x = left + (text->width() - left - right - width) / 2;
    double y = top;
    if (vertical & Qt::AlignBottom)
        y = text->height() - bottom - height;
    else if (vertical & Qt::AlignVCenter)
        y = top + (text->height() - top - bottom - height) / 2;
    return text->mapRectToScene(QRectF(x, y, width, height));
}

// Why the text item does not read whole inside `area` (empty when it does): elided, wider
// than its width, or out of the area.
QString cutOf(QQuickItem* text, const QRectF& area)
{
    if (!text)
        return QStringLiteral("missing");
    const QString content = text->property("text").toString();
    const double natural = text->implicitWidth(), width = text->width();
    const bool wraps = text->property("wrapMode").toInt() != 0;
    if (text->property("truncated").toBool())
        return QString("\"%1\" is elided (%2 of %3 pixels)").arg(content).arg(width).arg(natural);
    if (!wraps && natural > width + 0.5)
        return QString("\"%1\" needs %2 pixels of its %3").arg(content).arg(natural).arg(width);
    if (wraps && text->property("contentHeight").toDouble() > text->height() + 0.5)
        return QString("\"%1\" needs %2 rows of pixels of its %3")
            .arg(content).arg(text->property("contentHeight").toDouble()).arg(text->height());
    const QRectF at = sceneRect(text);
    // A list scrolls its rows out of sight: only what clips without scrolling cuts a text.
    QRectF shown = area;
    for (QQuickItem* above = text->parentItem(); above; above = above->parentItem()) {
        if (above->clip() && !above->inherits("QQuickFlickable"))
            shown = shown.intersected(sceneRect(above));
    }
    if (!shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(at))
        return QString("\"%1\" at %2 leaves its shown area %3").arg(content, rectText(at), rectText(shown));
    return QString();
}

namespace {

// The item lies wholly outside a list that holds it, scrolled out of sight.
// A glyph of the icon font, which draws a picture, not a text.
bool isGlyph(const QString& text)
{
    return text.size() == 1 && text[0].unicode() >= 0xe000 && text[0].unicode() <= 0xf8ff;
}

bool scrolledAway(QQuickItem* item)
{
    for (QQuickItem* above = item->parentItem(); above; above = above->parentItem()) {
        if (above->inherits("QQuickFlickable") && !sceneRect(above).intersects(sceneRect(item)))
            return true;
    }
    return false;
}

} // namespace

void checkTextsWhole(QQuickWindow* window, QQuickItem* root, const QString& where, QRectF area)
{
    if (area.isNull())
        area = QRectF(0, 0, window->width(), window->height());
    QStringList cut;
    int texts = 0;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible() || item->opacity() == 0.0)
            return;
        if (item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty() && !scrolledAway(item)
            && !isGlyph(item->property("text").toString())) {
            ++texts;
            const QString why = cutOf(item, area);
            if (!why.isEmpty())
                cut << why;
        }
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    if (root)
        walk(root);
    check(root && texts > 0 && cut.isEmpty(),
        QString("the %1 texts of %2 read whole%3").arg(texts).arg(where, cut.isEmpty() ? QString() : ":\n  " + cut.join("\n  ")));
}

namespace {

// The tool tip reading `text` (or starting with it) once it has faded in: its popup item.
QQuickItem* shownToolTip(QQuickWindow* window, const QString& text, int timeoutMs = 5000)
{
    QQuickItem* tip = nullptr;
    waitUntil([&] {
        QQuickItem* label = findItem(windowRoot(window), [&](QQuickItem* item) {
            QQuickItem* popup = popupOf(item);
            return item->inherits("QQuickText") && item->property("text").toString().startsWith(text) && popup
                && popup->parent() && popup->parent()->inherits("QQuickToolTip");
        });
        tip = popupOf(label);
        return tip != nullptr && tip->opacity() == 1.0;
    }, timeoutMs);
    return tip;
}

// The tool tip of `button`, which has opened its popup, covers neither the button nor any of
// `described`.
void checkTipClear(QQuickWindow* window, QQuickItem* button, const QString& tipText,
    const QList<QQuickItem*>& described, const QString& where)
{
    QTest::mouseMove(window, sceneRect(button).center().toPoint());
    QQuickItem* tip = shownToolTip(window, tipText);
    check(tip != nullptr, "the tool tip \"" + tipText + "\" shows " + where);
    if (!tip)
        return;
    settle(300);
    const QRectF at = sceneRect(tip);
    QStringList covered;
    if (at.intersects(sceneRect(button)))
        covered << "its button at " + rectText(sceneRect(button));
    for (QQuickItem* item : described) {
        if (!item || at.intersects(sceneRect(item)))
            covered << (item ? QString("\"%1\" at %2").arg(item->property("text").toString(), rectText(sceneRect(item)))
                             : QStringLiteral("a missing item"));
    }
    check(covered.isEmpty(), QString("the tool tip \"%1\" at %2 covers nothing it describes %3%4")
                                 .arg(tipText, rectText(at), where, covered.isEmpty() ? QString() : ": " + covered.join(", ")));
}


// Clicks the bar's button by name, waits for the item `shown` its popup holds and checks the
// popup's texts and the button's tool tip.
QQuickItem* openFromButton(QQuickWindow* window, QQuickItem* scope, const QString& button, const QString& shown,
    const QString& tip, const QString& suffix, const QString& folder)
{
    QQuickItem* control = findNamed(scope, button);
    check(clickItem(window, control), button + " is clicked");
    QQuickItem* item = waitNamed(window, shown);
    QQuickItem* popup = popupOf(item);
    check(popup != nullptr && waitUntil([&] { return popup->opacity() == 1.0; }, 3000), button + " opens its popup");
    settle(300);
    if (!tip.isEmpty())
        checkTipClear(window, control, tip, textsUnder(popup), "over the popup of " + button);
    window->grabWindow().save(folder + "/texts_" + button + suffix + ".png");
    checkTextsWhole(window, popup, "the popup of " + button);
    return popup;
}

// The popup keeps a margin from the window's edges.
void checkInsideWindow(QQuickWindow* window, QQuickItem* popup, const QString& what)
{
    const QRectF inside = QRectF(0, 0, window->width(), window->height()).adjusted(4, 4, -4, -4);
    check(popup && inside.contains(sceneRect(popup)),
        QString("%1 keeps off the window's edges (%2)").arg(what, rectText(sceneRect(popup))));
}

void checkToolBarPopups(QQuickWindow* window, QQuickItem* moduleView, const QString& suffix, const QString& folder)
{
    openFromButton(window, moduleView, "plotModulesButton", "temporalPlotAction", "Plot-based Modules", suffix, folder);
    closeAside(window);
    checkInsideWindow(window, openFromButton(window, moduleView, "unitsButton", "unitBox", "Units", suffix, folder),
        "the units popup " + suffix);
    closeAside(window);
    openFromButton(window, moduleView, "enhancementButton", "scaleModeBox", "Image Enhancement", suffix, folder);
    closeAside(window);
    openFromButton(window, moduleView, "sliderDisplayUnitButton", "sliderDisplayUnitChoice2", "Playback Bar Unit", suffix, folder);
    closeAside(window);
    openFromButton(window, windowRoot(window), "openFilesButton", "openFilesList", "Open Files", suffix, folder);
    closeAside(window);
}

// The statistics group's header reads whole with its unit; the table's columns scroll with a
// bar when they do not fit, and each remove button shows its icon.
void checkStats(QQuickWindow* window, QQuickItem* view)
{
    QQuickItem* header = findNamed(view, "statsGroupTitle");
    check(header && header->property("text").toString().endsWith(QString::fromUtf8("°C")),
        "the group header names the unit: " + (header ? header->property("text").toString() : QString()));
    const QString why = cutOf(header, sceneRect(view));
    check(header && why.isEmpty(), "the group header reads whole " + why);
    QQuickItem* table = findNamed(view, "statsTable");
    const double needed = table ? table->property("contentWidth").toDouble() : 0;
    QQuickItem* bar = findNamed(view, "statsTableScrollBar");
    check(table && (needed <= table->width() + 0.5 || (bar && bar->isVisible())),
        QString("the table's columns (%1 of %2 pixels) scroll with a bar").arg(needed).arg(table ? table->width() : 0));
    QQuickItem* remove = findNamed(view, "removeRoiButton");
    QQuickItem* icon = remove ? remove->property("contentItem").value<QQuickItem*>() : nullptr;
    check(remove && icon && icon->isVisible() && !icon->property("text").toString().isEmpty()
              && sceneRect(remove).contains(sceneRect(icon)),
        "a ROI's remove button shows its icon inside it");
    Q_UNUSED(window);
}

// The ROI properties dialog's choices of the on-image statistic and the label position read
// whole, in their boxes and in their lists.
void checkRoiProperties(QQuickWindow* window, Backend* backend, RoiModel* rect, const QString& folder)
{
    backend->setSelectedGlobalRoiModelIndexByLocalRoiModel(rect);
    settle(400);
    QQuickItem* bar = findNamed(windowRoot(window), "roiSelectionToolbar");
    check(clickItem(window, findNamed(bar, "propertiesButton")), "the ROI's properties are opened");
    QQuickItem* first = waitNamed(window, "statisticBox");
    QQuickItem* dialog = popupOf(first);
    check(dialog && waitUntil([&] { return dialog->opacity() == 1.0; }, 3000), "the ROI properties dialog shows");
    for (const char* name : {"statisticBox", "positionBox"}) {
        QQuickItem* box = findNamed(dialog, QString::fromLatin1(name));
        QQuickItem* shown = box ? box->property("contentItem").value<QQuickItem*>() : nullptr;
        check(shown && shown->implicitWidth() <= shown->width() + 0.5,
            QString("%1 shows its choice whole (%2 of %3 pixels)").arg(name).arg(shown ? shown->implicitWidth() : 0)
                .arg(shown ? shown->width() : 0));
        check(clickItem(window, box), QString("%1's list opens").arg(name));
        auto* list = box ? box->property("popup").value<QObject*>() : nullptr;
        check(list && waitUntil([&] { return list->property("opened").toBool(); }, 3000), QString("%1's list is open").arg(name));
        settle(300);
        window->grabWindow().save(folder + "/texts_roi_" + name + ".png");
        QQuickItem* content = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
        checkTextsWhole(window, content, QString("the list of ") + name, sceneRect(popupOf(content)));
        QTest::keyClick(window, Qt::Key_Escape);
        check(list && waitUntil([&] { return !list->property("visible").toBool(); }, 3000), QString("%1's list closes").arg(name));
    }
    QQuickItem* cancel = findItem(dialog, [](QQuickItem* item) { return item->property("text").toString() == "Cancel"; });
    check(clickItem(window, cancel), "the ROI properties dialog is cancelled");
    settle(400);
}

// The rectangle drawn against the image's top edge shows its name label inside the view:
// light text in the view's top rows, where the image is dark.
void checkLabelAtTop(QQuickWindow* window, QQuickItem* view, const QString& folder)
{
    settle(500);
    const QImage shot = window->grabWindow();
    shot.save(folder + "/texts_label_top.png");
    const QRect area = sceneRect(view).toAlignedRect().intersected(shot.rect());
    int white = 0;
    for (int y = area.top(); y < area.top() + 50 && y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The label's text is drawn a little translucent.
            white += qGray(shot.pixel(x, y)) >= 140 ? 1 : 0;
        }
    }
    check(white > 20, QString("the label of the rectangle at the image's top shows in the view (%1 light pixels)").arg(white));
}

// The side bar's ROI-file button holds its whole icon, inside the side bar.
void checkRoiFilesIcon(QQuickItem* moduleView)
{
    QQuickItem* button = findNamed(moduleView, "roiFilesButton");
    QQuickItem* icon = button ? button->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* bar = button;
    while (bar && !bar->property("showRoiFiles").isValid())
        bar = bar->parentItem();
    const QRectF iconArea = sceneRect(icon).adjusted(0.5, 0.5, -0.5, -0.5);
    check(icon && bar && icon->implicitWidth() <= icon->width() + 0.5 && sceneRect(button).contains(iconArea)
              && sceneRect(bar).contains(iconArea),
        QString("the ROI-file icon (%1 pixels wide) lies whole in its button %2 and the side bar %3")
            .arg(icon ? icon->implicitWidth() : 0).arg(rectText(sceneRect(button)), rectText(sceneRect(bar))));
}

// The fusion row's "PIP" button reads "PIP" whole in its 40 x 40 pixels.
void checkPipButton(QQuickWindow* window, QQuickItem* moduleView, const QString& suffix, const QString& folder)
{
    QQuickItem* popup = openFromButton(window, moduleView, "enhancementButton", "pipButton", "Image Enhancement", suffix, folder);
    QQuickItem* pip = findNamed(popup, "pipButton");
    QQuickItem* text = pip ? pip->property("contentItem").value<QQuickItem*>() : nullptr;
    check(pip && pip->width() == 40 && pip->height() == 40, "the PIP button is 40 x 40");
    check(text && text->property("text").toString() == "PIP" && text->property("font").value<QFont>().pixelSize() == 15,
        "it is labelled \"PIP\" in 15-pixel text");
    const QString why = cutOf(text, sceneRect(pip));
    check(text && why.isEmpty(), "\"PIP\" reads whole inside its button " + why);
    closeAside(window);
}

} // namespace

QString shownChoiceCutOf(QQuickWindow* window, QQuickItem* box)
{
    QQuickItem* shown = box ? box->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* arrow = box ? box->property("indicator").value<QQuickItem*>() : nullptr;
    if (!shown || !arrow)
        return QStringLiteral("no box");
    const QString text = box->property("displayText").toString();
    // The box shows its choice in a text field, whose implicit width does not follow its text.
    const double natural = shown->property("contentWidth").toDouble() + shown->property("leftPadding").toDouble()
        + shown->property("rightPadding").toDouble();
    if (natural > shown->width() + 0.5)
        return QString("\"%1\" needs %2 pixels of its %3").arg(text).arg(natural).arg(shown->width());
    // A box that has too little room shows its choice cut, with an ellipsis.
    if (shown->property("text").toString() != text)
        return QString("\"%1\" is shown cut to \"%2\"").arg(text, shown->property("text").toString());
    const QRectF at = sceneRect(shown);
    if (at.right() > sceneRect(arrow).left() + 0.5)
        return QString("\"%1\" reaches %2, past the arrow at %3").arg(text).arg(at.right()).arg(sceneRect(arrow).left());
    if (!QRectF(0, 0, window->width(), window->height()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(at))
        return QString("\"%1\" at %2 leaves the window").arg(text, rectText(at));
    return QString();
}

QObject* shownToolTipReading(QQuickWindow* window, const QString& text)
{
    // An item's attached tool tip is the one the engine shares among all items.
    QList<QObject*> objects = window->findChildren<QObject*>();
    if (QQmlEngine* engine = qmlEngine(window->contentItem()))
        objects << engine->findChildren<QObject*>();
    for (QObject* child : objects) {
        if (child->inherits("QQuickToolTip") && child->property("opened").toBool() && child->property("text").toString() == text)
            return child;
    }
    return nullptr;
}

QString unreadableChoiceOf(QQuickWindow* window, QQuickItem* box)
{
    const QString whole = shownChoiceCutOf(window, box);
    if (whole.isEmpty())
        return QString();
    QQuickItem* shown = box ? box->property("contentItem").value<QQuickItem*>() : nullptr;
    const QString text = box ? box->property("displayText").toString() : QString();
    const QString cut = shown ? shown->property("text").toString() : QString();
    const double natural = shown ? shown->property("contentWidth").toDouble() + shown->property("leftPadding").toDouble()
            + shown->property("rightPadding").toDouble() : 0.0;
    if (!shown || !cut.endsWith(QChar(0x2026)) || !text.startsWith(cut.chopped(1)) || natural > shown->width() + 0.5)
        return whole + " without an ellipsis where it is cut";
    QTest::mouseMove(window, sceneRect(box).center().toPoint());
    const bool tip = waitUntil([&] { return shownToolTipReading(window, text) != nullptr; }, 3000);
    QTest::mouseMove(window, QPoint(2, window->height() - 2));
    return tip ? QString() : "\"" + text + "\" is cut to \"" + cut + "\" with no tool tip reading it whole";
}

void checkComboEntriesWhole(QQuickWindow* window, QQuickItem* box, const QString& what, const QString& shot)
{
    check(activateForKeys(window), "the window of " + what + " takes the keyboard");
    check(clickItem(window, box), what + "'s list opens");
    auto* list = box ? box->property("popup").value<QObject*>() : nullptr;
    check(list && waitUntil([&] { return list->property("opened").toBool(); }, 10000), what + "'s list is open");
    settle(300);
    window->grabWindow().save(shot);
    QQuickItem* rows = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* popup = popupOf(rows);
    QStringList cut;
    for (int page = 0; rows && page < 100; ++page) {
        for (QQuickItem* text : textsUnder(rows)) {
            if (scrolledAway(text))
                continue;
            const QRectF at = sceneRect(text), across = sceneRect(popup);
            if (text->property("truncated").toBool() || text->implicitWidth() > text->width() + 0.5
                || at.left() < across.left() - 0.5 || at.right() > across.right() + 0.5)
                cut << QString("\"%1\" (%2 of %3 pixels, %4 to %5 in %6 to %7)").arg(text->property("text").toString())
                           .arg(text->width()).arg(text->implicitWidth()).arg(at.left()).arg(at.right())
                           .arg(across.left()).arg(across.right());
        }
        if (rows->property("atYEnd").toBool())
            break;
        rows->setProperty("contentY", rows->property("contentY").toDouble() + rows->height());
        settle(100);
    }
    cut.removeDuplicates();
    check(rows && cut.isEmpty(), QString("the rows of %1's list read whole%2").arg(what, cut.isEmpty() ? QString() : ": " + cut.join(", ")));
    QTest::keyClick(window, Qt::Key_Escape);
    check(list && waitUntil([&] { return !list->property("visible").toBool(); }, 10000), what + "'s list closes");
    const int count = box ? box->property("count").toInt() : 0;
    for (int i = 0; i < count; ++i)
        QTest::keyClick(window, Qt::Key_Up);
    cut.clear();
    for (int i = 0; i < count; ++i) {
        settle(30);
        if (box->property("currentIndex").toInt() != i)
            cut << QString("entry %1 is not reached with the arrow keys").arg(i);
        const QString why = shownChoiceCutOf(window, box);
        if (!why.isEmpty())
            cut << why;
        QTest::keyClick(window, Qt::Key_Down);
    }
    check(count > 0 && cut.isEmpty(), QString("each of the %1 entries of %2 reads whole when chosen%3")
                                          .arg(count).arg(what, cut.isEmpty() ? QString() : ": " + cut.join(", ")));
}

namespace {

// The spatial calibration window's unit boxes, on each method page that has one: every unit
// reads whole in its box and in its list.
void checkSpatialCalibrationUnits(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, const QString& folder)
{
    ImageryViewModule* module = firstImageryView(backend);
    SpatialCalibrationModel* model = module ? module->spatialCalibrationModel() : nullptr;
    check(model && clickItem(window, findNamed(moduleView, QStringLiteral("spatialCalibrationButton"))),
        "the bar's spatial calibration button is clicked");
    QQuickItem* loader = findNamed(moduleView, QStringLiteral("spatialCalibrationWindowLoader"));
    auto* calibration = loader ? qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>()) : nullptr;
    check(model && calibration && waitUntil([&] { return calibration->isExposed(); }, 10000),
        "the spatial calibration window is shown");
    if (!model || !calibration)
        return;
    const struct {
        SpatialCalibrationModel::SpatialCalMethodEnum method;
        const char* box;
    } pages[] = {
        {SpatialCalibrationModel::SCM_CALC_FROM_FOV, "horizontalFovUnitBox"},
        {SpatialCalibrationModel::SCM_ENTER_MANUALLY, "manualFovUnitBox"},
        {SpatialCalibrationModel::SCM_MEASURE_FROM_ROI, "distanceUnitBox"},
        {SpatialCalibrationModel::SCM_MEASURE_FROM_ROI, "roiLengthUnitBox"},
    };
    for (const auto& page : pages) {
        model->setUserUpdatedMethodViaWindow(true);
        model->setSelectedMethodIndex(page.method);
        settle(300);
        const QString name = QString::fromLatin1(page.box);
        QQuickItem* box = visibleItem(calibration->contentItem(), name);
        check(box != nullptr, "the spatial calibration shows its " + name);
        checkComboEntriesWhole(calibration, box, "the spatial calibration's " + name,
            folder + "/texts_spatial_" + name + ".png");
    }
    check(clickItem(calibration, findNamed(calibration->contentItem(), QStringLiteral("cancelButton"))),
        "the spatial calibration is cancelled");
    check(waitUntil([&] { return !calibration->isVisible(); }, 10000), "its window closes");
    activateForKeys(window);
}

// The functions module's header texts, each row's name and its "Create Temporal Plot" read
// whole: each scrolled into sight with the table's sideways scroll bar when the columns are
// wider than the frame, as a user drags it.
void checkFunctionTable(QQuickWindow* window, QQuickItem* view, const QString& size, const QString& folder)
{
    QQuickItem* table = findNamed(view, "functionTable");
    QQuickItem* bar = findNamed(view, "functionTableScrollBar");
    check(table != nullptr, "the functions module shows its table " + size);
    if (!table)
        return;
    const bool scrolls = bar && bar->isVisible();
    const double needed = table->property("contentWidth").toDouble();
    check(needed <= table->width() + 0.5 || scrolls,
        QString("the table's columns (%1 of %2 pixels) scroll sideways with a bar %3").arg(needed).arg(table->width()).arg(size));
    QList<QQuickItem*> texts;
    for (const char* name : {"functionName", "conditionsHeader"})
        texts << findNamed(table, QString::fromLatin1(name));
    QQuickItem* plot = findNamed(table, "createPlotButton");
    texts << (plot ? plot->property("contentItem").value<QQuickItem*>() : nullptr);
    const QRectF shown = sceneRect(table).adjusted(0, 0, 0, scrolls ? -bar->height() : 0);
    for (QQuickItem* text : texts) {
        if (!text) {
            check(false, "the table shows its name, Conditions header and Create Temporal Plot " + size);
            continue;
        }
        // The bar's position that brings the text's right end into sight, if it is not.
        const double right = text->mapToItem(table->property("contentItem").value<QQuickItem*>(),
            QPointF(text->width(), 0)).x();
        const double contentX = std::clamp(right - table->width(), 0.0, std::max(0.0, needed - table->width()));
        if (bar)
            bar->setProperty("position", needed > 0 ? contentX / needed : 0.0);
        settle(200);
        window->grabWindow().save(folder + "/texts_function_table_" + size + ".png");
        const QString why = cutOf(text, shown);
        check(why.isEmpty(), QString("\"%1\" reads whole in the table %2 %3").arg(text->property("text").toString(), size, why));
    }
    if (bar)
        bar->setProperty("position", 0.0);
    settle(200);
}

// The palette popup's category reads whole left of the combo box's arrow.
void checkPaletteCategory(QQuickWindow* window, QQuickItem* moduleView, const QString& button, const QString& suffix,
    const QString& folder)
{
    QQuickItem* box =
        findNamed(openFromButton(window, moduleView, button, "categoryBox", "Palettes", suffix, folder), "categoryBox");
    settle(400);
    window->grabWindow().save(folder + "/texts_palette" + suffix + ".png");
    QQuickItem* text = box ? box->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* arrow = box ? box->property("indicator").value<QQuickItem*>() : nullptr;
    const QRectF textArea = sceneRect(text), arrowArea = sceneRect(arrow);
    check(text && arrow && text->implicitWidth() <= text->width() + 0.5 && textArea.right() <= arrowArea.left(),
        QString("the palette category \"%1\" (%2 of %3 pixels, to %4) stops short of its arrow at %5 %6")
            .arg(box ? box->property("displayText").toString() : QString()).arg(text ? text->implicitWidth() : 0)
            .arg(textArea.width()).arg(textArea.right()).arg(arrowArea.left()).arg(suffix));
    closeAside(window);
}

// Without the override the transmission switch is drawn as one that takes no input.
void checkTransmissionSwitch(QQuickItem* popup)
{
    QQuickItem* override = findNamed(popup, "overrideSwitch");
    QQuickItem* transmission = findNamed(popup, "transmissionSwitch");
    QQuickItem* emissivity = findNamed(popup, "emissivityField");
    QQuickItem* indicator = transmission ? transmission->property("indicator").value<QQuickItem*>() : nullptr;
    QQuickItem* knob = indicator && !indicator->childItems().isEmpty() ? indicator->childItems().first() : nullptr;
    check(override && !override->property("checked").toBool() && transmission && !transmission->isEnabled(),
        "the override is off and the transmission switch takes no input");
    const QColor track = indicator ? indicator->property("color").value<QColor>() : QColor();
    const QColor enabledTrack("#18aae2");
    check(indicator && knob && track != enabledTrack && knob->property("color").value<QColor>() != QColor("#e2e2e2")
              && emissivity && !emissivity->isEnabled(),
        "and it is drawn so, as the fields beside it are (track " + track.name() + ")");
}

// The export popup opens at one place on every click, its entries' texts at one indent.
void checkExportPopup(QQuickWindow* window, QQuickItem* moduleView, const QString& suffix, const QString& folder)
{
    QList<QRectF> places;
    QList<double> indents;
    for (int i = 0; i < 3; ++i) {
        QQuickItem* popup = openFromButton(window, moduleView, "exportButton", "exportCurrentImageButton", QString(), suffix, folder);
        places << sceneRect(popup);
        for (const char* name : {"exportCurrentImageButton", "exportMultipleImagesButton", "exportMovieButton",
                 "exportQzrPlayerButton", "extractFileButton"}) {
            QQuickItem* entry = findNamed(popup, QString::fromLatin1(name));
            QQuickItem* text = entry ? entry->property("contentItem").value<QQuickItem*>() : nullptr;
            if (text)
                indents << sceneRect(text).left() - sceneRect(popup).left();
        }
        closeAside(window);
    }
    check(places.size() == 3 && places[0] == places[1] && places[1] == places[2],
        QString("the export popup opens at one place %1: %2, %3, %4").arg(suffix,
            rectText(places.value(0)), rectText(places.value(1)), rectText(places.value(2))));
    check(indents.size() == 15 && std::all_of(indents.begin(), indents.end(), [&](double x) { return x == indents[0]; }),
        QString("its five entries start at one indent %1").arg(suffix));
}

// Why the text a combo box shows (a text field of the style) is cut (empty when it is not):
// wider than the field, or the field out of the box.
QString boxCutOf(QQuickItem* box)
{
    auto* field = box ? box->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!field)
        return QStringLiteral("no combo box");
    const QString text = box->property("displayText").toString();
    const double needed = field->property("contentWidth").toDouble(), width = field->width();
    if (needed > width + 0.5)
        return QString("\"%1\" needs %2 pixels of its %3").arg(text).arg(needed).arg(width);
    if (!sceneRect(box).adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(field)))
        return QString("\"%1\" at %2 leaves its box at %3").arg(text, rectText(sceneRect(field)), rectText(sceneRect(box)));
    return QString();
}

// Clicks the combo box, and its entry `index` once its list has opened (`atOpen` runs then):
// true once the list has closed on the click.
bool chooseInBox(QQuickWindow* window, QQuickItem* box, int index, const std::function<void(QQuickItem*)>& atOpen = {})
{
    auto* list = box ? box->property("popup").value<QObject*>() : nullptr;
    auto* listView = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!listView || !clickItem(window, box))
        return false;
    check(waitUntil([&] { return list->property("opened").toBool(); }, 5000), "the list of the box opens");
    settle(200);
    if (atOpen)
        atOpen(listView);
    QQuickItem* entry = nullptr;
    QMetaObject::invokeMethod(listView, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 0));
    QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
    settle(100);
    check(clickItem(window, entry), QString("entry %1 is clicked in the list").arg(index));
    return waitUntil([&] { return !list->property("visible").toBool(); }, 5000);
}

// The unit of the view's recording chosen in the units popup by its short name: the index
// chosen before, -1 when it is not offered.
int chooseUnit(QQuickWindow* window, QQuickItem* moduleView, const QString& unit, const QString& folder)
{
    openFromButton(window, moduleView, "unitsButton", "unitBox", QString(), "_choice", folder);
    QQuickItem* box = waitNamed(window, "unitBox");
    const int before = box ? box->property("currentIndex").toInt() : -1;
    const QStringList units = box ? box->property("model").toStringList() : QStringList();
    const int index = unit.isEmpty() ? 0 : int(units.indexOf(unit));
    check(index >= 0 && chooseInBox(window, box, index), "the unit " + unit + " is chosen among " + units.join(", "));
    closeAside(window);
    return index >= 0 ? before : -1;
}

// Export Current Image at this size: each entry of the format list reads whole, and so does
// the format box with each of them chosen; then "..." opens the save dialog, whose filter box
// shows the radiometric JPEG's filter whole. Everything is cancelled again.
void checkExportDialogTexts(QQuickWindow* window, QQuickItem* moduleView, const QString& folder)
{
    openFromButton(window, moduleView, "exportButton", "exportCurrentImageButton", QString(), "_dialog", folder);
    check(clickItem(window, waitNamed(window, "exportCurrentImageButton")), "Export Current Image... is clicked");
    QQuickItem* formats = waitNamed(window, "formatChoice", 10000);
    QQuickItem* dialog = popupOf(formats);
    check(dialog && waitUntil([&] { return dialog->opacity() == 1.0; }, 5000), "the export dialog opens");
    const int count = formats ? formats->property("count").toInt() : 0;
    const int first = formats ? formats->property("currentIndex").toInt() : -1;
    QStringList boxCuts;
    // Each format chosen in the list as a user chooses it, the one chosen before last again;
    // the list read with each one chosen, which it draws heavier.
    for (int i = 0; i <= count; ++i) {
        check(chooseInBox(window, formats, i < count ? i : first, [&](QQuickItem* listView) {
            window->grabWindow().save(folder + QString("/texts_export_formats_%1.png").arg(i));
            checkTextsWhole(window, listView->parentItem(), QString("the export dialog's format list (%1 chosen)")
                .arg(formats->property("displayText").toString()), sceneRect(listView->parentItem()));
        }), "a format is chosen in the format list");
        const QString why = boxCutOf(formats);
        if (!why.isEmpty() && !boxCuts.contains(why))
            boxCuts << why;
    }
    check(count > 0 && boxCuts.isEmpty(), QString("the format box reads whole with each of its %1 formats%2")
        .arg(count).arg(boxCuts.isEmpty() ? QString() : ":\n  " + boxCuts.join("\n  ")));
    check(formats && formats->property("currentIndex").toInt() == first, "the first format is chosen again");
    check(clickItem(window, waitNamed(window, "chooseFileButton")), "\"...\" is clicked");
    QObject* files = nullptr;
    check(waitUntil([&] { return (files = shownQuickDialog(window)) != nullptr; }, 10000), "the save dialog shows");
    auto* footer = files ? files->property("footer").value<QQuickItem*>() : nullptr;
    QQuickItem* filter = findItem(footer, [](QQuickItem* item) { return item->inherits("QQuickComboBox"); });
    settle(500);
    window->grabWindow().save(folder + "/texts_export_filter.png");
    const QString why = boxCutOf(filter);
    check(filter && filter->property("displayText").toString().startsWith(QLatin1String("Radiometric JPEG")) && why.isEmpty(),
        "the save dialog's filter box reads whole: " + (filter ? filter->property("displayText").toString() : QString())
            + (why.isEmpty() ? QString() : " (" + why + ")"));
    checkTextsWhole(window, footer, "the save dialog's footer");
    check(clickItem(window, visibleItem(footer, QStringLiteral("Cancel"))), "the save dialog's Cancel is clicked");
    check(waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000), "the save dialog closes");
    check(clickItem(window, waitNamed(window, "cancelButton")), "the export dialog's Cancel is clicked");
    check(dialog && waitUntil([&] { return !dialog->isVisible(); }, 5000), "the export dialog closes");
}

} // namespace

QQuickItem* placeTopRight(QQuickWindow* window, Backend* backend, Module* module)
{
    const QPointF middle(window->width() / 2.0, 90 + (window->height() - 90 - 115) / 2.0);
    QQuickItem* place = nullptr;
    waitUntil([&] {
        place = findItem(window->contentItem(), [&](QQuickItem* item) {
            const QPointF at = sceneRect(item).center();
            return item->property("text").toString() == "Place In This Frame" && item->isEnabled() && at.x() > middle.x()
                && at.y() < middle.y();
        });
        return place != nullptr;
    }, 5000);
    settle(300);
    check(clickItem(window, place), "the module is placed in the top right quadrant");
    waitUntil([&] { return !backend->newModuleFramingInProgress(); }, 5000);
    QQuickItem* view = nullptr;
    waitUntil([&] { return module && module->qmlLoaderDone() && (view = module->view()) && view->isVisible(); }, 15000);
    return view;
}

namespace {

// The frame header's list of the tabs of `module`'s frame.
QQuickItem* moduleListOf(QQuickWindow* window, Module* module)
{
    return findItem(windowRoot(window), [&](QQuickItem* item) {
        return item->objectName() == "moduleList" && item->property("model").value<QObject*>() == module->frame()->modules();
    });
}

// A tab that the list's edge cuts shows an ellipsis where its name is cut wherever the part
// shown has room for one: neither its icon alone nor nothing at all.
void checkCutTabShowsEllipsis(QQuickItem* tab, QQuickItem* text, const QRectF& shown, const QString& when)
{
    QQuickItem* content = tab->property("contentItem").value<QQuickItem*>();
    if (!tab->isVisible() || !text || !content || shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(tab)))
        return;
    const QRectF contentShown = sceneRect(content).intersected(shown);
    const double ellipsis = QFontMetricsF(text->property("font").value<QFont>()).horizontalAdvance(QChar(0x2026));
    if (contentShown.width() < ellipsis + 1)
        return;
    auto* glyph = tab->findChild<QQuickItem*>(QStringLiteral("moduleTabGlyph"));
    const QString name = text->property("text").toString();
    const bool nameShown = text->isVisible() && text->width() > 0;
    QString fault;
    if (!nameShown)
        fault = glyph && glyph->isVisible() ? QStringLiteral("is cut to its icon alone") : QStringLiteral("shows nothing");
    else if (!text->property("truncated").toBool() && text->implicitWidth() > text->width() + 0.5)
        fault = QStringLiteral("shows its name cut without an ellipsis");
    check(fault.isEmpty(), QString("%1: the tab \"%2\", cut by the list's edge to %3 pixels, shows an ellipsis where its "
                                   "name is cut%4").arg(when, name).arg(contentShown.width())
        .arg(fault.isEmpty() ? QString() : ", but " + fault));
}

// Each tab of the frame header's list that shows some of its name reads it whole inside the
// list, or elided with an ellipsis (cut by its room or by the list's edge while it scrolls)
// and whole in the tool tip that resting the pointer on it shows; no name is cut by the
// list's edge. At least `least` tabs show their names.
void checkTabsWholeOrElided(QQuickWindow* window, QQuickItem* list, const QString& when, int least)
{
    QQuickItem* contents = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
    const QRectF shown = sceneRect(list);
    int named = 0;
    for (QQuickItem* tab : contents ? contents->childItems() : QList<QQuickItem*>()) {
        auto* text = tab->findChild<QQuickItem*>(QStringLiteral("moduleTabName"));
        checkCutTabShowsEllipsis(tab, text, shown, when);
        const QRectF drawn = text && text->isVisible() ? drawnRect(text) : QRectF();
        if (!tab->isVisible() || !drawn.isValid() || !drawn.intersects(shown))
            continue;
        ++named;
        const QString name = text->property("text").toString();
        const bool elided = text->property("truncated").toBool();
        QString fault;
        if (!shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn))
            fault = QString(" drawn at %1, cut by the list at %2").arg(rectText(drawn), rectText(shown));
        else if (!elided && text->implicitWidth() > text->width() + 0.5)
            fault = QString(" needs %1 pixels of its %2").arg(text->implicitWidth()).arg(text->width());
        else if (elided) {
            QTest::mouseMove(window, sceneRect(tab).intersected(shown).center().toPoint());
            if (!waitUntil([&] { return shownToolTipReading(window, name) != nullptr; }, 3000))
                fault = " elided with no tool tip giving it whole";
            QTest::mouseMove(window, QPoint(window->width() / 2, 60));
            waitUntil([&] { return shownToolTipReading(window, name) == nullptr; }, 3000);
        }
        check(fault.isEmpty(), QString("%1: the tab \"%2\" reads %3%4").arg(when, name)
            .arg(elided ? "elided, whole in its tool tip" : "whole").arg(fault.isEmpty() ? QString() : ", but is" + fault));
    }
    check(named >= least, QString("%1: %2 tabs show their names (%3)").arg(when).arg(least).arg(named));
}

// The frame header's tab of the selected module reads whole inside the header's list, and
// the list shows that it scrolls when its tabs do not fit; every tab reads whole or elided.
void checkFrameHeader(QQuickWindow* window, Module* selected, const QString& shot, bool crowded)
{
    settle(600);
    window->grabWindow().save(shot);
    QQuickItem* list = moduleListOf(window, selected);
    QQuickItem* tab = findItem(list, [&](QQuickItem* item) {
        return item->inherits("QQuickText") && item->property("text").toString() == selected->name();
    });
    QString why = tab ? cutOf(tab, sceneRect(list)) : QStringLiteral("no tab");
    check(why.isEmpty(), "the selected module's tab \"" + selected->name() + "\" reads whole in the frame header " + why);
    const bool scrolls = list && list->property("contentWidth").toDouble() > list->width();
    if (crowded)
        check(scrolls, "the header's tabs need more room than it has");
    QQuickItem* sign = findNamed(windowRoot(window), "moduleListMore");
    check(list && (!scrolls || (sign && sign->isVisible())),
        QString("the header shows that its tabs scroll (%1 of %2 pixels)").arg(list ? list->property("contentWidth").toDouble() : 0)
            .arg(list ? list->width() : 0));
    checkTabsWholeOrElided(window, list, QString("with %1 modules").arg(selected->frame()->modules()->size()), 2);
}

// The header's tabs dragged by a hand to the middle of their list hide some on each side:
// an arrow shows for each way, and the one pointing back scrolls them back to the start,
// where it goes.
void checkArrowsBothWays(QQuickWindow* window, QQuickItem* list, const QString& folder)
{
    QQuickItem* header = list ? list->parentItem() : nullptr;
    QQuickItem* back = findNamed(header, "moduleListBack");
    QQuickItem* more = findNamed(header, "moduleListMore");
    const auto drawn = [](QQuickItem* arrow, const char* glyph) {
        return arrow && arrow->isVisible() && arrow->isEnabled() && arrow->opacity() > 0.99 && arrow->width() > 0
            && arrow->property("glyph").toString() == QString::fromUtf8(glyph);
    };
    const char* left = "\uf053";
    const char* right = "\uf054";
    const double overflow = list ? list->property("contentWidth").toDouble() - list->width() : 0;
    check(list && list->property("atXBeginning").toBool() && overflow > 30,
        QString("the tabs start at the list's start, %1 pixels of them hidden").arg(overflow));
    if (!list || overflow <= 30)
        return;
    const QRectF shown = sceneRect(list);
    const QPointF from(shown.center().x(), shown.center().y());
    hand::drag(window, from, from - QPointF(overflow / 2, 0), {3, 30, 0});
    waitUntil([&] { return !list->property("moving").toBool(); }, 5000);
    settle(300);
    window->grabWindow().save(folder + "/texts_frame_header_middle.png");
    const double at = list->property("contentX").toDouble() - list->property("originX").toDouble();
    check(!list->property("atXBeginning").toBool() && !list->property("atXEnd").toBool(),
        QString("a drag scrolls the tabs to the middle of the list (%1 of %2 pixels)").arg(at).arg(overflow));
    check(drawn(back, left) && drawn(more, right),
        QString("tabs hidden on both sides show an arrow each way (back: %1, more: %2)")
            .arg(back && drawn(back, left) ? "shown" : "missing", more && drawn(more, right) ? "shown" : "missing"));
    check(clickItem(window, back) && waitUntil([&] { return list->property("atXBeginning").toBool(); }, 5000),
        "the arrow pointing back scrolls the tabs to their start");
    settle(300);
    check(!drawn(back, left) && drawn(more, right), "at the start only the arrow onward shows");
}

// The frame of three modules, the third given a name longer than its tab's room through the
// frame's Rename: its tabs need more room than the header has, and each reads whole or
// elided, at the list's start and scrolled to its end with the header's arrow.
void checkLongTabName(QQuickWindow* window, Module* renamed, const QString& folder)
{
    const QString longName = QStringLiteral("Statistics of the rectangle over the warm object");
    QQuickItem* list = moduleListOf(window, renamed);
    QQuickItem* frame = list;
    while (frame && !findNamed(frame, QStringLiteral("renameModuleButton")))
        frame = frame->parentItem();
    check(renamed->frame()->selectedModule() == renamed && clickItem(window, findNamed(frame, "renameModuleButton"))
            && renameInDialog(window, longName) && renamed->name() == longName,
        "the selected module is renamed through the frame's Rename");
    settle(600);
    window->grabWindow().save(folder + "/texts_frame_header_long.png");
    check(list && list->property("contentWidth").toDouble() > list->width(), "the three tabs need more room than the header has");
    checkTabsWholeOrElided(window, list, "with the long name selected", 2);
    check(clickItem(window, findNamed(windowRoot(window), "moduleListMore")), "the header's arrow is clicked");
    settle(600);
    window->grabWindow().save(folder + "/texts_frame_header_long_scrolled.png");
    checkTabsWholeOrElided(window, list, "scrolled with the arrow", 2);
    // A name narrower than an ellipsis is still shown whole.
    check(clickItem(window, findNamed(frame, "renameModuleButton")) && renameInDialog(window, "A") && renamed->name() == "A",
        "the module is renamed \"A\" through the frame's Rename");
    settle(600);
    QQuickItem* shortName = findItem(list, [](QQuickItem* item) {
        return item->objectName() == "moduleTabName" && item->property("text").toString() == "A";
    });
    const QString why = shortName ? cutOf(shortName, sceneRect(list)) : QStringLiteral("(not shown)");
    check(why.isEmpty(), "the tab \"A\" reads whole in the frame header " + why);
}

// A drop-down's shown choice reads whole in its box: the text with its field's padding
// within the field, and the field within the box.
void checkChoiceWhole(QQuickItem* box, const QString& what)
{
    QQuickItem* shown = box ? box->property("contentItem").value<QQuickItem*>() : nullptr;
    const double needed = shown ? shown->property("contentWidth").toDouble() + shown->property("leftPadding").toDouble()
            + shown->property("rightPadding").toDouble()
                                : 0;
    check(shown && shown->property("contentWidth").toDouble() > 0 && needed <= shown->width() + 0.5
            && sceneRect(box).adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(shown)),
        QString("%1 shows \"%2\" whole (%3 of %4 pixels)").arg(what, box ? box->property("displayText").toString() : QString())
            .arg(needed).arg(shown ? shown->width() : 0));
}

// Chooses `text` in the drop-down's list with the mouse, once the list has opened.
bool chooseInBox(QQuickWindow* window, QQuickItem* box, const QString& text)
{
    auto* list = box ? box->property("popup").value<QObject*>() : nullptr;
    if (!clickItem(window, box) || !list || !waitUntil([&] { return list->property("opened").toBool(); }, 5000))
        return false;
    QQuickItem* listItem = list->property("contentItem").value<QQuickItem*>();
    QQuickItem* entry = findItem(listItem, [&](QQuickItem* item) {
        return item->inherits("QQuickItemDelegate") && item->property("text").toString() == text;
    });
    return clickItem(window, entry)
        && waitUntil([&] { return box->property("displayText").toString() == text && !list->property("visible").toBool(); }, 5000);
}

// The line profile's configuration popup with a thick curve beside the line's: its list keeps
// its scroll bar shown though both rows fit, and the thick curve's drop-downs read whole; with
// every curve turned off by the list's own buttons the tool buttons stay at the right edge.
void checkLineProfileConfigure(QQuickWindow* window, QQuickItem* view, LineProfilePlotModule* profile,
    DocumentModel* document, RoiModel* rect, const QString& folder)
{
    // As an analysis of the rectangle dropped on the module hands it over.
    LineProfileModel* plots = profile ? profile->lineProfileModel() : nullptr;
    if (profile) {
        profile->setDocumentModelToBeAdded(nullptr);
        profile->setRoiModelToBeAdded(rect);
        profile->setDocumentModelToBeAdded(document);
    }
    check(plots && waitUntil([&] { return plots->items()->size() == 2; }, 5000),
        "the rectangle's thick profile joins the line's");
    QQuickItem* tools = findNamed(view, "tools");
    QQuickItem* graph = findNamed(view, "graph");
    settle(500);
    const QRectF toolsAt = tools ? sceneRect(tools) : QRectF();
    check(tools && graph && graph->isVisible() && std::abs(toolsAt.right() - sceneRect(view).right()) < 0.5,
        QString("the tool buttons stand at the module's right edge (%1)").arg(rectText(toolsAt)));

    check(clickItem(window, findNamed(view, "configure")), "the profile's Configure is clicked");
    QQuickItem* list = waitNamed(window, "curveList");
    QQuickItem* popup = popupOf(list);
    check(popup && waitUntil([&] { return popup->opacity() == 1.0; }, 5000), "its configuration popup is open");
    settle(300);
    window->grabWindow().save(folder + "/texts_profile_configure.png");
    QQuickItem* bar = findNamed(list, "curveListScrollBar");
    const double content = list ? list->property("contentHeight").toDouble() : 0;
    check(list && content > 0 && content <= list->height(),
        QString("both curves fit the list (%1 of %2 pixels)").arg(content).arg(list ? list->height() : 0));
    check(bar && bar->isVisible() && bar->property("policy").toInt() == 2 && bar->width() > 0 && bar->height() > 0
            && sceneRect(list).contains(sceneRect(bar)),
        QString("the list shows its scroll bar, always on (%1)").arg(bar ? rectText(sceneRect(bar)) : QString("none")));
    QQuickItem* direction = findItem(list, [](QQuickItem* item) { return item->objectName() == "direction"; });
    QQuickItem* statistic = findItem(list, [](QQuickItem* item) { return item->objectName() == "statistic"; });
    check(chooseInBox(window, direction, "Horizontal"), "\"Horizontal\" is chosen in the Direction box");
    checkChoiceWhole(direction, "the thick curve's Direction box");
    check(chooseInBox(window, statistic, "Std. Dev."), "\"Std. Dev.\" is chosen in the statistic box");
    checkChoiceWhole(statistic, "the thick curve's statistic box");
    window->grabWindow().save(folder + "/texts_profile_choices.png");

    // Off with each row's own button, the popup still open.
    for (int row = 0; row < 2; ++row) {
        QQuickItem* on = findItem(list, [](QQuickItem* item) {
            return item->objectName() == "onOff" && item->property("toolTipText").toString() == "On";
        });
        check(clickItem(window, on), QString("curve %1 is turned off in the list").arg(row + 1));
        settle(200);
    }
    check(graph && waitUntil([&] { return !graph->isVisible(); }, 5000), "with every curve off the graph is hidden");
    closeAside(window);
    check(popup && waitUntil([&] { return !popup->isVisible(); }, 5000), "the configuration popup closes");
    window->grabWindow().save(folder + "/texts_profile_hidden.png");
    const QRectF hiddenAt = tools ? sceneRect(tools) : QRectF();
    check(tools && tools->isVisible() && hiddenAt == toolsAt,
        QString("the tool buttons stay where they were (%1, before %2)").arg(rectText(hiddenAt), rectText(toolsAt)));
}

// A temporal plot, a line profile and the statistics of the rectangle in the top right quadrant: the plot's configuration popup leaves its graph without "Loading...", the profile's
// export popup and the statistics read whole, and the frame header shows its tabs.
void checkModules(QQuickWindow* window, Backend* backend, DocumentModel* document, RoiModel* rect, const QString& folder)
{
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::TEMPORAL_PLOT, document, QString(), rect, nullptr, false);
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a temporal plot is offered");
    auto* temporal = qobject_cast<TemporalPlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* temporalView = placeTopRight(window, backend, temporal);
    TemporalPlotModel* plots = temporal ? temporal->temporalPlotModel() : nullptr;
    check(temporalView && plots, "the temporal plot is shown");
    if (!temporalView || !plots)
        return;
    plots->buildAll();
    check(waitUntil([&] { return !plots->building() && !plots->dirty(); }, 60000), "the plot is built");
    QQuickItem* loading = nullptr;
    for (QQuickItem* frame = temporalView->parentItem(); frame && !loading; frame = frame->parentItem()) {
        for (QQuickItem* child : frame->childItems()) {
            if (child->objectName() == "moduleLoadingLabel")
                loading = child;
        }
    }
    check(loading && !loading->isVisible(), QString("the built plot's frame shows no \"Loading...\" (%1)")
        .arg(loading ? (loading->isVisible() ? "shown" : "hidden") : "no placeholder"));
    check(clickItem(window, findNamed(temporalView, "configure")), "the plot's Configure is clicked");
    QQuickItem* config = waitNamed(window, "plotVs");
    check(config && waitUntil([&] { return popupOf(config)->opacity() == 1.0; }, 3000), "its configuration popup is open");
    settle(300);
    window->grabWindow().save(folder + "/texts_plot_configure.png");
    check(loading && !loading->isVisible(), "and the graph still shows no \"Loading...\" behind it");
    closeAside(window);

    RoiModel* line = document->rois()->createRoi(RoiModel::LINE);
    line->setPoints({QPointF(40, 256), QPointF(600, 256)});
    settle(300);
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::LINE_PROFILE_PLOT, document, QString(), line, nullptr, false);
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a line profile is offered");
    auto* profile = qobject_cast<LineProfilePlotModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* profileView = placeTopRight(window, backend, profile);
    check(profileView != nullptr, "the line profile is shown in the plot's frame");
    if (profileView) {
        settle(500);
        QQuickItem* popup = openFromButton(window, profileView, "export", "exportCsv", QString(), "_profile", folder);
        check(popup && popup->width() == 250, "the profile's export popup is 250 pixels wide");
        closeAside(window);
        checkLineProfileConfigure(window, profileView, profile, document, rect, folder);
    }

    backend->beginNewModuleInsertOnAllTabs(ModuleKind::STATS, document, QString(), rect, nullptr, false);
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a statistics module is offered");
    Module* stats = backend->newModuleWaitingToBeFramedByUser();
    QQuickItem* statsView = placeTopRight(window, backend, stats);
    check(statsView != nullptr, "the statistics module is shown in the same frame");
    if (!statsView)
        return;
    settle(800);
    window->grabWindow().save(folder + "/texts_stats.png");
    checkStats(window, statsView);
    checkFrameHeader(window, stats, folder + "/texts_frame_header.png", false);
    // A fourth module leaves the header too little room for its tabs.
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::SOURCE_INFO, document, QString(), nullptr, nullptr, false);
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a source module is offered");
    Module* source = backend->newModuleWaitingToBeFramedByUser();
    check(placeTopRight(window, backend, source) != nullptr, "the source module is shown in the same frame");
    checkFrameHeader(window, source, folder + "/texts_frame_header_crowded.png", true);
    // The header's arrow scrolls from the selected last tab back to the start, where the edge
    // cuts a tab on the right.
    QQuickItem* crowdedList = moduleListOf(window, source);
    check(crowdedList && clickItem(window, findNamed(crowdedList->parentItem(), "moduleListMore"))
            && waitUntil([&] { return crowdedList->property("atXBeginning").toBool(); }, 5000),
        "the header's arrow scrolls the four tabs to their start");
    settle(600);
    window->grabWindow().save(folder + "/texts_frame_header_crowded_start.png");
    checkTabsWholeOrElided(window, crowdedList, "with 4 modules scrolled to the start", 2);
    checkArrowsBothWays(window, crowdedList, folder);
    // Closed again, it leaves three tabs that fit.
    Frame* frame = stats->frame();
    check(clickItem(window, closeButtonOf(window, source)) && waitUntil([&] { return frame->modules()->size() == 3; }, 5000),
        "the source module is closed with its frame's Close");
    check(frame->selectedModule() != nullptr, "the frame selects a module of its three");
    if (Module* selected = frame->selectedModule())
        checkFrameHeader(window, selected, folder + "/texts_frame_header_closed.png", false);
    if (frame->selectedModule() != stats)
        check(clickItem(window, waitText(moduleListOf(window, stats), stats->name())), "the statistics module's tab is clicked");
    checkLongTabName(window, stats, folder);
}

// The bars, popups and dialogs of the view alone in its tab.
void checkSingleFrame(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, RoiModel* rect, const QString& suffix,
    const QString& folder)
{
    checkToolBarPopups(window, moduleView, suffix, folder);
    checkExportPopup(window, moduleView, suffix, folder);
    checkPaletteCategory(window, moduleView, "paletteButton", suffix, folder);
    QQuickItem* lowestLabel = findNamed(moduleView, "levelAndSpanMinButton");
    QQuickItem* parameters = openFromButton(window, moduleView, "objectParametersButton", "transmissionSwitch", "", suffix, folder);
    checkInsideWindow(window, parameters, "the object parameters popup " + suffix);
    checkTransmissionSwitch(parameters);
    closeAside(window);
    check(parameters && waitUntil([&] { return !parameters->isVisible(); }, 3000), "the object parameters popup closes");
    openFromButton(window, moduleView, "isothermsButton", "addIsothermButton", "Isotherm ROIs", suffix, folder);
    checkTipClear(window, findNamed(moduleView, "isothermsButton"), "Isotherm ROIs",
        {lowestLabel}, "beside the colour bar");
    closeAside(window);
    openFromButton(window, moduleView, "roiFilesButton", "exportRoisButton", "ROI Import and Export Actions", suffix, folder);
    closeAside(window);
    checkRoiFilesIcon(moduleView);
    checkRoiProperties(window, backend, rect, folder);
    openFromButton(window, findNamed(windowRoot(window), "roiSelectionToolbar"), "exportButton", "exportCsvWithHeaderButton", "",
        "_roi" + suffix, folder);
    QTest::keyClick(window, Qt::Key_Escape);
    settle(500);
}

// The bars and popups of the view in a quadrant, where its bars move some buttons into menus.
void checkQuadrant(QQuickWindow* window, QQuickItem* moduleView, const QString& suffix, const QString& folder)
{
    checkToolBarPopups(window, moduleView, suffix, folder);
    checkExportPopup(window, moduleView, suffix, folder);
    // The side bar's menu holds the rotation wherever the bar has no room for its button.
    if (findNamed(moduleView, "sideMoreActionsButton") || !findNamed(moduleView, "rotateButton")) {
        openFromButton(window, moduleView, "sideMoreActionsButton", "sideRotateEntry", "More Actions", suffix, folder);
        closeAside(window);
    }
    checkPaletteCategory(window, moduleView, "paletteButton", suffix, folder);
}


} // namespace

QQuickItem* waitText(QQuickItem* root, const QString& text, int timeoutMs)
{
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = findByProperty(root, "text", text)) != nullptr; }, timeoutMs);
    return item;
}

namespace {

// Chooses in the Application Settings that results in degrees Celsius read in exponent form
// with three digits, as a user does: filter the units, pick the representation, type the
// digits and save.
void chooseExponentialCelsius(QQuickWindow* window, const QString& folder)
{
    check(clickItem(window, waitNamed(window, "settingsMenuButton")), "the settings button is clicked");
    check(clickItem(window, waitNamed(window, "applicationSettingsEntry")), "Application Settings is chosen");
    QObject* dialog = window->findChild<QObject*>(QStringLiteral("appSettingsDialog"));
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 10000), "the settings dialog opens");
    check(clickItem(window, waitText(windowRoot(window), "Precision")), "its Precision page is chosen");
    QQuickItem* filter = waitNamed(window, "functionPrecisionFilter");
    // The page is scrolled down to the functions' list, as the wheel does.
    QQuickItem* page = filter;
    while (page && !page->inherits("QQuickFlickable"))
        page = page->parentItem();
    if (page && filter) {
        QQuickItem* content = page->property("contentItem").value<QQuickItem*>();
        page->setProperty("contentY", filter->mapToItem(content, QPointF(0, 0)).y() - 40);
        settle(300);
    }
    check(clickItem(window, filter), "the unit filter takes the focus");
    for (const QChar c : QStringLiteral("Celsius"))
        QTest::keyClick(window, c.toLatin1());
    settle(300);
    window->grabWindow().save(folder + "/texts_precision_filter.png");
    QQuickItem* unit = findItem(page, [](QQuickItem* item) {
        return item->inherits("QQuickText") && item->property("text").toString().startsWith("Celsius");
    });
    QQuickItem* row = unit ? unit->parentItem() : nullptr;
    QQuickItem* box = findItem(row, [](QQuickItem* item) { return item->inherits("QQuickComboBox"); });
    check(clickItem(window, box), "the Celsius row's representation list is opened");
    auto* list = box ? box->property("popup").value<QObject*>() : nullptr;
    check(list && waitUntil([&] { return list->property("opened").toBool(); }, 3000), "the list is open");
    QQuickItem* entries = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
    check(clickItem(window, waitText(entries, "Exponential")), "\"Exponential\" is picked");
    check(box && box->property("currentIndex").toInt() == 2, "the row reads Exponential");
    // The row's own field, not the text the list's box shows its choice in.
    QQuickItem* digits = findItem(row, [&](QQuickItem* item) {
        return item->inherits("QQuickTextField") && item->parentItem() == row;
    });
    check(clickItem(window, digits), "the digits field takes the focus");
    QTest::keySequence(window, QKeySequence::SelectAll);
    QTest::keyClick(window, Qt::Key_3);
    check(clickItem(window, waitNamed(window, "settingsSave")), "Save is pressed");
    check(dialog && waitUntil([&] { return !dialog->property("visible").toBool(); }, 5000), "the settings dialog closes");
}

// Why the function's value does not read whole in its cell, short of its Edit button (empty
// when it does).
QString valueCutOf(QQuickItem* view)
{
    QQuickItem* value = findNamed(view, "functionValue");
    QQuickItem* edit = findNamed(view, "editFunctionButton");
    if (!value || !edit)
        return QStringLiteral("no value or no Edit button");
    const QString why = cutOf(value, sceneRect(view));
    if (!why.isEmpty())
        return why;
    // The text keeps as far off the button as off its cell's left edge.
    const double gap = value->property("leftPadding").toDouble();
    const double textRight = sceneRect(value).left() + gap + value->property("contentWidth").toDouble();
    if (textRight + gap > sceneRect(edit).left() + 0.5)
        return QString("\"%1\" reaches %2, %3 pixels short of the Edit button at %4")
            .arg(value->property("text").toString()).arg(textRight).arg(sceneRect(edit).left() - textRight)
            .arg(sceneRect(edit).left());
    return QString();
}

// A function of the rectangle's mean in the top right quadrant, its result in exponent form:
// its value reads whole short of its Edit button, and the Text Size menu sets the text's size.
void checkFunctionValue(QQuickWindow* window, Backend* backend, DocumentModel* document, RoiModel* rect,
    const QString& folder)
{
    chooseExponentialCelsius(window, folder);
    backend->beginNewModuleInsertOnAllTabs(ModuleKind::MEASUREMENT_FUNCTIONS, document, QString(), nullptr, nullptr, false);
    check(waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000), "a functions module is offered");
    auto* functions = qobject_cast<MeasurementFunctionsModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* view = placeTopRight(window, backend, functions);
    check(functions && view, "the functions module is shown in the quadrant");
    if (!functions || !view)
        return;
    check(clickItem(window, waitNamed(window, "addFirstFunctionButton")), "\"Add a Function\" opens the dialog");
    auto* dialog = view->property("functionDialog").value<QObject*>();
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 5000), "the dialog is open");
    QQuickItem* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    QQuickItem* editor = findNamed(content, "formulaEditor");
    check(editor != nullptr, "the dialog shows its formula editor");
    if (!editor)
        return;
    // The units the user may choose in place of the automatic one read whole.
    QQuickItem* automatic = findNamed(content, "automaticUnits");
    check(clickItem(window, automatic) && !automatic->property("checked").toBool(), "the automatic units are switched off");
    checkComboEntriesWhole(window, waitNamed(window, "unitList"), "the function's unit box", folder + "/texts_function_units.png");
    check(clickItem(window, automatic) && automatic->property("checked").toBool(), "the automatic units are switched on again");
    editor->setProperty("text",
        functions->chipifyFunction(QStringLiteral("doc[%1].roi[%2].mean").arg(document->moduleName(), rect->name())));
    check(clickItem(window, findNamed(content, "validateButton")), "Validate is pressed");
    settle(300);
    QQuickItem* footer = dialog->property("footer").value<QQuickItem*>();
    check(clickItem(window, findNamed(footer, "confirmFunctionButton")), "Add is pressed");
    check(waitUntil([&] { return !dialog->property("opened").toBool(); }, 5000), "the dialog closes");
    QQuickItem* value = nullptr;
    const bool exponent = waitUntil([&] {
        return (value = findNamed(view, "functionValue")) && value->property("text").toString().contains("e+");
    }, 10000);
    check(exponent, "the function's value shows in exponent form: " + (value ? value->property("text").toString() : QString()));
    settle(500);
    window->grabWindow().save(folder + "/texts_function_value.png");
    QString why = valueCutOf(view);
    check(why.isEmpty(), "the value reads whole in its cell, short of its Edit button " + why);
    checkFunctionTable(window, view, "small", folder);

    const int small = value ? value->property("font").value<QFont>().pixelSize() : 0;
    check(clickItem(window, findNamed(view, "textSizeButton")), "the Text Size button is clicked");
    check(clickItem(window, waitText(windowRoot(window), "Large")), "\"Large\" is chosen");
    check(waitUntil([&] { return functions->pixelSize() == Module::largePixelSize(); }, 3000)
              && functions->textSize() == TextSize::LARGE,
        QString("the module's text is large (%1 pixels)").arg(functions->pixelSize()));
    const int large = value ? value->property("font").value<QFont>().pixelSize() : 0;
    check(large > small, QString("the value's text grows from %1 to %2 pixels").arg(small).arg(large));
    settle(500);
    window->grabWindow().save(folder + "/texts_function_value_large.png");
    why = valueCutOf(view);
    check(why.isEmpty(), "the large value reads whole in its cell, short of its Edit button " + why);
    checkFunctionTable(window, view, "large", folder);
}

} // namespace

void driveTexts(QQuickWindow* window, Backend* backend, bool fusion, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!painted)
        return;
    takeSmallestSize(window);
    settle(800);
    if (fusion) {
        checkPipButton(window, moduleView, "_single", folder);
        backend->setSelectedTabLayoutType(Layout::TwoByTwoQuadrant);
        settle(1500);
        checkPipButton(window, moduleView, "_quadrant", folder);
        checkNoQmlWarnings("from start to end");
        QCoreApplication::quit();
        return;
    }
    RoiModel* rect = document->rois()->createRoi(RoiModel::RECT);
    rect->setPoints({QPointF(100, 2), QPointF(260, 2), QPointF(260, 180), QPointF(100, 180)});
    settle(500);
    window->grabWindow().save(folder + "/texts_single.png");
    checkLabelAtTop(window, painted, folder);
    checkSpatialCalibrationUnits(window, backend, moduleView, folder);
    checkSingleFrame(window, backend, moduleView, rect, "_single", folder);
    // In counts, the unit that offers every format.
    const int unit = chooseUnit(window, moduleView, QStringLiteral("Counts"), folder);
    checkExportDialogTexts(window, moduleView, folder);
    if (unit >= 0) {
        QQuickItem* box = nullptr;
        openFromButton(window, moduleView, "unitsButton", "unitBox", QString(), "_back", folder);
        box = waitNamed(window, "unitBox");
        check(chooseInBox(window, box, unit), "the unit chosen before is chosen again");
        closeAside(window);
    }
    backend->setSelectedTabLayoutType(Layout::TwoByTwoQuadrant);
    settle(1500);
    window->grabWindow().save(folder + "/texts_quadrants.png");
    checkQuadrant(window, moduleView, "_quadrant", folder);
    // The same at the larger size the window takes on this display.
    window->resize(1600, 1000);
    check(waitUntil([&] { return window->width() == 1600 && window->height() == 1000; }, 5000),
        "the window takes 1600 x 1000");
    settle(1000);
    checkQuadrant(window, moduleView, "_quadrant_1600", folder);
    backend->setSelectedTabLayoutType(Layout::SingleFrame);
    settle(1500);
    checkSingleFrame(window, backend, moduleView, rect, "_single_1600", folder);
    window->resize(1200, 800);
    check(waitUntil([&] { return window->width() == 1200 && window->height() == 800; }, 5000),
        "the window takes 1200 x 800 again");
    backend->setSelectedTabLayoutType(Layout::TwoByTwoQuadrant);
    settle(1500);
    checkModules(window, backend, document, rect, folder);
    checkFunctionValue(window, backend, document, rect, folder);
    checkNoQmlWarnings("from start to end");
    QCoreApplication::quit();
}

} // namespace harness
