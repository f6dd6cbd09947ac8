// Mode "roiprops": the sample paused on its first frame at 1200 x 800. Two interval isotherms
// are added through the isotherm popup's Add dialog, and the popup's double-bound slider
// shows the selected one's bounds, also after a bound is typed into the popup; visiting the
// popup's fields without typing changes no bound. ROI Properties saved without edits leaves
// an isotherm's bounds (with more places than the dialog shows) and its pixel count, and a
// rectangle's emissivity, exactly as they were, and takes a typed bound as typed: the saved
// ROI file and numpy's count over the recording's frame read them back. The dialog's colour
// pickers open below their buttons, clear of the Name field and inside the window. For every
// kind of ROI everything the dialog shows lies inside it.
// Mode "roiprops-fusion": the visible-light sample's alpha slider is drawn disabled in
// Thermal mode, its handle and filled groove plainly unlike the enabled Plateau slider's in a
// grab of the window, and drawn as that one in KFX mode.
#include "HarnessRoiShapes.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/models/ImageEnhancementModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/IsothermsModel.h"
#include "imageview/RoiImageView.h"
#include "modules/ImageryViewModule.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace harness;

namespace {

constexpr int kWait = 15000;

// `value` with `places` decimals in the locale's own form, as a user types it.
QString typed(double value, int places)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', places);
}

// The double a typed text names in the locale.
double typedValue(const QString& text)
{
    return QLocale().toDouble(text);
}

// Clicks the field, selects its text and types `text` over it, key by key.
bool typeInto(QQuickWindow* window, QQuickItem* field, const QString& text)
{
    if (!clickItem(window, field))
        return false;
    QMetaObject::invokeMethod(field, "selectAll");
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
    return field->property("text").toString() == text;
}

QQuickItem* shownNamed(QQuickWindow* window, const QString& name, int timeoutMs = kWait)
{
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = findNamed(windowRoot(window), name)) != nullptr && item->isVisible(); }, timeoutMs);
    return item;
}

// The innermost popup or dialog showing `item` (Qt parents a popup's own item to the popup).
QObject* popupOf(QQuickItem* item)
{
    for (QQuickItem* at = item; at; at = at->parentItem()) {
        if (at->parent() && at->parent()->inherits("QQuickPopup"))
            return at->parent();
    }
    return nullptr;
}

// True once the popup showing `item` is open and done fading in.
bool openedAround(QQuickItem* item)
{
    QObject* popup = popupOf(item);
    return popup && waitUntil([&] { return popup->property("opened").toBool(); }, kWait);
}

QString rectText(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Opens the isotherm popup with the view's "Isotherm ROIs" button: its bound row's first field.
QQuickItem* openIsothermPopup(QQuickWindow* window, QQuickItem* moduleView)
{
    check(clickItem(window, findNamed(moduleView, QStringLiteral("isothermsButton"))), "\"Isotherm ROIs\" is clicked");
    QQuickItem* add = shownNamed(window, QStringLiteral("addIsothermButton"));
    check(add && openedAround(add), "the isotherm popup opens");
    return add;
}

// An interval isotherm added with the popup's add button and typed bounds; null when none is made.
RoiModel* addIsotherm(QQuickWindow* window, QQuickItem* moduleView, RoiListModel* rois, const QString& low,
    const QString& high)
{
    QQuickItem* add = openIsothermPopup(window, moduleView);
    const int before = rois->count();
    check(clickItem(window, add), "the popup's Add is clicked");
    QQuickItem* upper = shownNamed(window, QStringLiteral("upperBoundRowField"));
    QQuickItem* lower = shownNamed(window, QStringLiteral("lowerBoundRowField"));
    check(upper && lower && openedAround(upper), "\"Add Isotherm ROI\" opens with both bounds");
    // Tab ends each edit; Return would save at once.
    check(typeInto(window, upper, high), "the maximum " + high + " is typed");
    QTest::keyClick(window, Qt::Key_Tab);
    check(typeInto(window, lower, low), "the minimum " + low + " is typed");
    QTest::keyClick(window, Qt::Key_Tab);
    QQuickItem* save = shownNamed(window, QStringLiteral("saveIsothermButton"));
    QObject* dialog = popupOf(save);
    check(clickItem(window, save), "Save is clicked");
    // Until it has faded out, the modal dialog still takes the clicks meant for the view.
    check(dialog && waitUntil([&] { return !dialog->property("visible").toBool(); }, kWait),
        "\"Add Isotherm ROI\" closes");
    if (!waitUntil([&] { return rois->count() == before + 1; }, kWait))
        return nullptr;
    RoiModel* roi = rois->roiAt(before);
    return roi && roi->type() == RoiModel::ISOTHERM ? roi : nullptr;
}

// Each handle of the colour bar's double-bound slider holds the index of the selected isotherm's
// bound and is drawn where the slider puts that value.
void checkHandles(QQuickItem* moduleView, RoiModel* roi, ImageEnhancementModel* enhancement, const QString& when)
{
    QQuickItem* slider = findNamed(moduleView, QStringLiteral("isothermDoubleBoundSlider"));
    check(slider && slider->isVisible(), "the double-bound slider shows " + when);
    if (!slider || !roi)
        return;
    const double from = slider->property("from").toDouble(), to = slider->property("to").toDouble();
    const double top = slider->property("topPadding").toDouble();
    const double room = slider->property("availableHeight").toDouble();
    struct {
        const char* handle;
        double bound;
        const char* what;
    } ends[] = {{"first", roi->isothermMin(), "lower"}, {"second", roi->isothermMax(), "upper"}};
    for (const auto& end : ends) {
        QObject* node = slider->property(end.handle).value<QObject*>();
        QQuickItem* handle = node ? node->property("handle").value<QQuickItem*>() : nullptr;
        const int index = enhancement->findNearestScaleValueIndex(end.bound);
        const double value = node ? node->property("value").toDouble() : -1;
        // Vertical: the value's position counted from the bottom.
        const double expected = handle ? top + (1.0 - (index - from) / (to - from)) * (room - handle->height()) : -1;
        check(handle && value == index && std::abs(handle->y() - expected) < 0.5,
            QString("the %1 handle sits on the bound %2 (index %3, y %4) %5: value %6, y %7")
                .arg(end.what).arg(end.bound).arg(index).arg(expected).arg(when).arg(value)
                .arg(handle ? handle->y() : -1));
    }
}

// The popup's steps of an isotherm added after another: its handles, a bound typed into the
// popup, and the fields visited without typing.
void checkIsothermPopup(QQuickWindow* window, QQuickItem* moduleView, IsothermsModel* isotherms, RoiModel* second,
    ImageEnhancementModel* enhancement, const QString& typedLow, const QString& folder)
{
    openIsothermPopup(window, moduleView);
    check(isotherms->selectedIsotherm() == second, "the popup selects the isotherm added last");
    QQuickItem* minField = shownNamed(window, QStringLiteral("isothermMinField"));
    QQuickItem* maxField = shownNamed(window, QStringLiteral("isothermMaxField"));
    check(minField && maxField, "the popup shows both bound fields");
    settle(200);
    checkHandles(moduleView, second, enhancement, "on opening");
    window->grabWindow().save(folder + QStringLiteral("/roiprops_isotherm_popup.png"));

    check(typeInto(window, minField, typedLow), "the minimum " + typedLow + " is typed into the popup");
    // Moving on to the other field ends the edit.
    check(clickItem(window, maxField), "the maximum field is clicked");
    check(waitUntil([&] { return second->isothermMin() == typedValue(typedLow); }, kWait),
        QString("the isotherm takes the typed minimum exactly: %1").arg(second->isothermMin(), 0, 'g', 17));
    settle(200);
    checkHandles(moduleView, second, enhancement, "after the typed minimum");

    // Visited, not typed into: the fields show two places and the bounds keep all of theirs.
    const double low = second->isothermMin(), high = second->isothermMax();
    check(clickItem(window, minField) && clickItem(window, maxField) && clickItem(window, minField),
        "the fields are visited without typing");
    QObject* popup = popupOf(minField);
    QTest::keyClick(window, Qt::Key_Escape);
    check(popup && waitUntil([&] { return !popup->property("visible").toBool(); }, kWait), "Escape closes the popup");
    check(second->isothermMin() == low && second->isothermMax() == high,
        QString("visiting the fields keeps the bounds %1 and %2: %3 and %4").arg(low, 0, 'g', 17).arg(high, 0, 'g', 17)
            .arg(second->isothermMin(), 0, 'g', 17).arg(second->isothermMax(), 0, 'g', 17));
}

// The ROI properties dialog once open for `roi`; null when it does not open.
QQuickItem* openedProperties(QQuickWindow* window, RoiModel* roi)
{
    QQuickItem* save = shownNamed(window, QStringLiteral("saveButton"));
    QObject* dialog = popupOf(save);
    const bool opened = dialog && dialog->objectName() == QLatin1String("editRoiPropertiesDialog") && openedAround(save);
    check(opened, "ROI Properties opens");
    const bool forRoi = opened && dialog->property("roi").value<RoiModel*>() == roi;
    check(forRoi, "it is open for " + (roi ? roi->name() : QString()));
    return forRoi ? save : nullptr;
}

// Clicks Save or Cancel of the open ROI Properties and waits for it to close.
void closeProperties(QQuickWindow* window, const QString& button)
{
    QQuickItem* item = shownNamed(window, button);
    QObject* dialog = popupOf(item);
    check(clickItem(window, item), "ROI Properties' " + button + " is clicked");
    check(dialog && waitUntil([&] { return !dialog->property("visible").toBool(); }, kWait), "ROI Properties closes");
}

// The ROIs saved by the program into `file`; false when it is not written.
bool saveRois(RoiImageView* view, const QString& file)
{
    QFile::remove(file);
    view->saveRois(file);
    const bool saved = waitUntil([&] { return QFile::exists(file) && QFile(file).size() > 0; }, kWait);
    // Statistics the worker pushed before writing the file are taken in first.
    QCoreApplication::processEvents();
    check(saved, "the ROIs are saved to " + file);
    return saved;
}

bool statsSettled(RoiModel* roi)
{
    return waitUntil([&] { return roi->hasStats(); }, kWait);
}

// The palette and custom colour pickers of the open dialog open below their buttons, clear of
// the Name and On-Image Statistic fields, inside the window.
void checkColorPickers(QQuickWindow* window, const QString& folder)
{
    QQuickItem* name = shownNamed(window, QStringLiteral("nameField"));
    QQuickItem* statistic = shownNamed(window, QStringLiteral("statisticBox"));
    const QRectF inside(0, 0, window->width(), window->height());
    struct {
        const char* radio;
        const char* swatch;
    } pickers[] = {{"paletteColorButton", "paletteSwatch"}, {"customColorButton", "customSwatch"}};
    for (const auto& picker : pickers) {
        const QString swatchName = QString::fromLatin1(picker.swatch);
        check(clickItem(window, shownNamed(window, QString::fromLatin1(picker.radio))),
            QStringLiteral("\"%1\" is chosen").arg(picker.radio));
        QQuickItem* swatch = shownNamed(window, swatchName);
        check(clickItem(window, swatch), swatchName + " is clicked");
        QQuickItem* first = shownNamed(window, QStringLiteral("swatch0"));
        QObject* shown = popupOf(first);
        // The picker's background spans the whole popup.
        QQuickItem* popupItem = shown ? shown->property("background").value<QQuickItem*>() : nullptr;
        check(popupItem && shown->objectName() == QLatin1String("roiColorPicker") && openedAround(first),
            "its colour picker opens");
        if (!popupItem)
            continue;
        settle(100);
        const QRectF at = sceneRect(popupItem), button = sceneRect(swatch);
        window->grabWindow().save(folder + QStringLiteral("/roiprops_picker_%1.png").arg(swatchName));
        check(popupItem && std::abs(at.top() - button.bottom()) <= 1 && at.left() <= button.left() + 0.5
                && at.right() > button.left(),
            QStringLiteral("the picker %1 opens just below %2 %3").arg(rectText(at), swatchName, rectText(button)));
        check(popupItem && !at.intersects(sceneRect(name)) && !at.intersects(sceneRect(statistic)),
            QStringLiteral("the picker %1 covers neither the Name field %2 nor the statistic %3")
                .arg(rectText(at), rectText(sceneRect(name)), rectText(sceneRect(statistic))));
        check(inside.contains(at), QStringLiteral("the picker %1 lies inside the window").arg(rectText(at)));
        QTest::keyClick(window, Qt::Key_Escape);
        check(waitUntil([&] { return !shown->property("visible").toBool(); }, kWait), "Escape closes the picker");
    }
}

// The rectangle's dialog: its colour pickers, then Save without edits keeps its emissivity.
void checkRectangle(QQuickWindow* window, RoiImageView* view, DocumentModel* document, const QString& script,
    const QString& folder)
{
    RoiModel* rect = drawRoiWithMouse(window, view, document, QStringLiteral("polygonFamilyButton"), QPoint(120, 100),
        QPoint(220, 180));
    check(rect && rect->type() == RoiModel::RECT, "a rectangle is drawn");
    if (!rect)
        return;
    // As a ROI file or the object-parameter popup can leave it: more places than the dialog's two.
    rect->setUseEmissivity(true);
    rect->setEmissivity(0.955);
    QQuickItem* properties = findNamed(window->contentItem(), QStringLiteral("propertiesButton"));
    check(clickItem(window, properties), "the tool bar's ROI Properties is clicked");
    if (!openedProperties(window, rect))
        return;
    checkColorPickers(window, folder);
    closeProperties(window, QStringLiteral("cancelButton"));

    check(clickItem(window, properties), "ROI Properties is clicked again");
    if (!openedProperties(window, rect))
        return;
    closeProperties(window, QStringLiteral("saveButton"));
    check(rect->emissivity() == 0.955,
        QString("Save without edits keeps the emissivity 0.955: %1").arg(rect->emissivity(), 0, 'g', 17));
    const QString file = folder + QStringLiteral("/roiprops_rectangle.sroi");
    if (saveRois(view, file))
        checkWithPython(script, {QStringLiteral("emissivity"), file, rect->name(), QStringLiteral("0.955")});
}

// The isotherm's dialog opened from the isotherm popup's edit button.
bool openIsothermProperties(QQuickWindow* window, QQuickItem* moduleView, RoiModel* roi)
{
    openIsothermPopup(window, moduleView);
    check(clickItem(window, shownNamed(window, QStringLiteral("editIsothermButton"))), "\"Edit Isotherm ROI\" is clicked");
    return openedProperties(window, roi) != nullptr;
}

void checkIsothermSaves(QQuickWindow* window, RoiImageView* view, QQuickItem* moduleView, RoiModel* roi,
    const QString& recording, const QString& script, const QString& folder)
{
    check(statsSettled(roi), "the isotherm has its statistics");
    const double low = roi->isothermMin(), high = roi->isothermMax();
    const unsigned count = roi->numPixels();
    const QString file = folder + QStringLiteral("/roiprops_isotherm.sroi");
    // The saved file holds exactly the bounds expected, and numpy counts the program's pixels
    // in them.
    auto readBack = [&](double expectedLow, double expectedHigh) {
        if (saveRois(view, file))
            checkWithPython(script, {QStringLiteral("isotherm"), file, recording, roi->name(),
                QString::number(expectedLow, 'g', 17), QString::number(expectedHigh, 'g', 17),
                QString::number(roi->numPixels())});
    };
    readBack(low, high);

    if (!openIsothermProperties(window, moduleView, roi))
        return;
    closeProperties(window, QStringLiteral("saveButton"));
    check(roi->isothermMin() == low && roi->isothermMax() == high,
        QString("Save without edits keeps the bounds %1 and %2: %3 and %4").arg(low, 0, 'g', 17).arg(high, 0, 'g', 17)
            .arg(roi->isothermMin(), 0, 'g', 17).arg(roi->isothermMax(), 0, 'g', 17));
    readBack(low, high);
    check(roi->numPixels() == count,
        QString("and the isotherm's %1 pixels: %2").arg(count).arg(roi->numPixels()));

    // A typed bound is taken with every place typed.
    if (!openIsothermProperties(window, moduleView, roi))
        return;
    const QString text = typed(low + 1.2345, 4);
    check(typeInto(window, shownNamed(window, QStringLiteral("isothermMinField")), text),
        "the minimum " + text + " is typed into ROI Properties");
    closeProperties(window, QStringLiteral("saveButton"));
    check(waitUntil([&] { return roi->isothermMin() == typedValue(text); }, kWait) && roi->isothermMax() == high,
        QString("Save takes the typed minimum as typed and keeps the maximum: %1 and %2")
            .arg(roi->isothermMin(), 0, 'g', 17).arg(roi->isothermMax(), 0, 'g', 17));
    check(waitUntil([&] { return roi->numPixels() != count; }, kWait), "the isotherm counts again for its new band");
    readBack(typedValue(text), high);
}

// The sample paused on its first frame in the window at 1200 x 800: its painted view, or null.
RoiImageView* pausedAtSmallSize(QQuickWindow* window, Backend* backend, DocumentModel*& document, QQuickItem*& moduleView)
{
    RoiImageView* view = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!view)
        return nullptr;
    takeSmallestSize(window);
    settle(800);
    return view;
}

// The colour drawn at `at` (scene coordinates) in a grab of the window.
QColor grabbedAt(const QImage& grab, QPointF at)
{
    const QPoint pixel = (at * grab.devicePixelRatio()).toPoint();
    return grab.rect().contains(pixel) ? grab.pixelColor(pixel) : QColor();
}

// The largest difference of two colours in one channel, 0 to 255.
int colourDistance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// In the grabs of the window, the alpha slider that takes no input (`thermal`) is drawn unlike
// the Plateau slider beside it and unlike itself once it takes input (`kfx`): its handle and
// the filled part of its groove differ by at least a quarter of the colour range, which the
// eye sees at once; once enabled its handle looks as the Plateau slider's does.
void checkDisabledSliderDrawn(const QImage& thermal, const QImage& kfx, QQuickItem* alpha, QQuickItem* plateau)
{
    constexpr int kSeen = 64;
    QQuickItem* handle = alpha->property("handle").value<QQuickItem*>();
    QQuickItem* groove = alpha->property("background").value<QQuickItem*>();
    QQuickItem* plateauHandle = plateau ? plateau->property("handle").value<QQuickItem*>() : nullptr;
    check(handle && groove && plateauHandle, "the sliders have handles and a groove");
    if (!handle || !groove || !plateauHandle)
        return;
    const QPointF handleAt = sceneRect(handle).center();
    const QPointF plateauAt = sceneRect(plateauHandle).center();
    // Halfway between the groove's start and the handle, where the groove is filled.
    const QRectF grooveAt = sceneRect(groove);
    const QPointF fillAt((grooveAt.left() + sceneRect(handle).left()) / 2, grooveAt.center().y());
    auto name = [](const QColor& c) { return c.isValid() ? c.name() : QStringLiteral("outside"); };
    const QColor off = grabbedAt(thermal, handleAt), on = grabbedAt(kfx, handleAt);
    const QColor plateauOff = grabbedAt(thermal, plateauAt), plateauOn = grabbedAt(kfx, plateauAt);
    check(off.isValid() && plateauOff.isValid() && colourDistance(off, plateauOff) >= kSeen,
        QStringLiteral("in Thermal mode the alpha slider's handle is drawn unlike the enabled Plateau slider's (%1, %2)")
            .arg(name(off), name(plateauOff)));
    check(on.isValid() && colourDistance(off, on) >= kSeen && colourDistance(on, plateauOn) <= 8,
        QStringLiteral("in KFX mode its handle is drawn as the Plateau slider's (%1, %2; %3 in Thermal mode)")
            .arg(name(on), name(plateauOn), name(off)));
    const QColor fillOff = grabbedAt(thermal, fillAt), fillOn = grabbedAt(kfx, fillAt);
    check(sceneRect(handle).left() > grooveAt.left() + 4 && fillOff.isValid() && colourDistance(fillOff, fillOn) >= kSeen,
        QStringLiteral("and its filled groove is drawn otherwise in Thermal mode than in KFX mode (%1, %2)")
            .arg(name(fillOff), name(fillOn)));
}

} // namespace

namespace harness {

void driveRoiProperties(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* view = pausedAtSmallSize(window, backend, document, moduleView);
    if (!view)
        return;
    RoiListModel* rois = document->rois();
    ImageEnhancementModel* enhancement = document->imageEnhancement();
    IsothermsModel* isotherms = firstImageryView(backend)->isothermsModel();
    RoiModel* image = rois->imageRoi();
    check(image && statsSettled(image), "the whole image has its statistics");
    const double lo = enhancement->levelAndSpanMin(), span = enhancement->levelAndSpanMax() - lo;
    const double hottest = image->maxValue();
    check(span > 0 && hottest > lo + 0.5 * span, QString("a scale from %1 over %2 up to the hottest pixel %3")
        .arg(lo).arg(span).arg(hottest));

    // Interval 25-35 then 40-45 % of the scale; the second's top lies just under the hottest
    // pixels, so that two places of it would take them in.
    RoiModel* first = addIsotherm(window, moduleView, rois, typed(lo + 0.25 * span, 2), typed(lo + 0.35 * span, 2));
    RoiModel* second =
        addIsotherm(window, moduleView, rois, typed(lo + 0.40 * span, 4), typed(hottest - 0.004, 4));
    check(first && second, "two interval isotherms are added");
    if (first && second) {
        checkIsothermPopup(window, moduleView, isotherms, second, enhancement, typed(lo + 0.42 * span + 0.0031, 4), folder);
        checkIsothermSaves(window, view, moduleView, second, recording, script, folder);
    }
    checkRectangle(window, view, document, script, folder);
    checkRoiPropertiesFitEveryRoi(window, view, document, folder);
    checkNoQmlWarnings("from start to end");
    QCoreApplication::quit();
}

void driveRoiPropertiesFusion(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtSmallSize(window, backend, document, moduleView))
        return;
    ImageEnhancementModel* enhancement = document->imageEnhancement();
    check(waitUntil([&] { return enhancement->kfxFusionAvailable(); }, kWait), "the recording offers fusion");
    check(enhancement->kfxFusionMode() == ImageEnhancementModel::KFX_FUSION_NONE, "it starts in Thermal mode");
    check(clickItem(window, findNamed(moduleView, QStringLiteral("enhancementButton"))), "Image Enhancement is clicked");
    QQuickItem* alpha = shownNamed(window, QStringLiteral("alphaSlider"));
    check(alpha && openedAround(alpha), "the popup opens with the alpha slider");
    if (!alpha)
        return;
    QQuickItem* plateau = shownNamed(window, QStringLiteral("plateauSlider"));
    check(plateau != nullptr, "the popup shows the Plateau slider");
    auto look = [&] {
        QQuickItem* handle = alpha->property("handle").value<QQuickItem*>();
        QQuickItem* groove = alpha->property("background").value<QQuickItem*>();
        return QStringList{handle ? handle->property("color").value<QColor>().name() : QString(),
            groove ? groove->property("color").value<QColor>().name() : QString()};
    };
    const QStringList thermalLook = look();
    const QImage thermal = window->grabWindow();
    thermal.save(folder + QStringLiteral("/roiprops_alpha_thermal.png"));
    check(!alpha->isEnabled(), "in Thermal mode the alpha slider takes no input");

    QQuickItem* modes = shownNamed(window, QStringLiteral("fusionModeBox"));
    check(clickItem(window, modes), "the fusion mode box is clicked");
    QObject* list = modes ? modes->property("popup").value<QObject*>() : nullptr;
    check(list && waitUntil([&] { return list->property("opened").toBool(); }, kWait), "its list opens");
    QQuickItem* kfx = nullptr;
    waitUntil([&] {
        kfx = findItem(windowRoot(window), [](QQuickItem* item) {
            return item->inherits("QQuickItemDelegate") && item->property("text").toString() == QLatin1String("KFX");
        });
        return kfx != nullptr;
    }, kWait);
    check(clickItem(window, kfx), "\"KFX\" is chosen");
    check(waitUntil([&] { return enhancement->kfxFusionMode() == ImageEnhancementModel::KFX_FUSION_THERMAL_KFX
                                 && alpha->isEnabled(); }, kWait),
        "in KFX mode the alpha slider takes input");
    settle(200);
    const QImage kfxGrab = window->grabWindow();
    kfxGrab.save(folder + QStringLiteral("/roiprops_alpha_kfx.png"));
    const QStringList kfxLook = look();
    check(thermalLook.size() == 2 && thermalLook[0] != kfxLook[0] && thermalLook[1] != kfxLook[1],
        QStringLiteral("and is drawn so: handle and groove %1 in Thermal mode, %2 in KFX mode")
            .arg(thermalLook.join(' '), kfxLook.join(' ')));
    checkDisabledSliderDrawn(thermal, kfxGrab, alpha, plateau);
    checkNoQmlWarnings("from start to end");
    QCoreApplication::quit();
}

} // namespace harness
