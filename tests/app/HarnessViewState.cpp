// Mode "viewstate": what the imagery view shows right after a change, on the sample paused at
// its first frame, all through the mouse and the keyboard:
// - a line ROI dragged from (128, 473) to (607, 234) measured in the spatial calibration
//   window: the IFOV it shows and applies is 1 m over the pixels the line covers, both ends
//   counted, seen at 1 m;
// - the colour bar's end buttons after each change of Level & Span and scale (a drag of the
//   bar makes it Manual, the Image Enhancement popup sets From Image, then LDX): each time the
//   range mapped, without a frame step;
// - the colour bar's inner labels at a colour-bar precision saved in Application Settings,
//   right after Save;
// - a second recording beside the first with a line drawn in it, then a click on the first
//   view's rectangle, which already was its document's active ROI: the tool bar's ROI
//   becomes that rectangle.

#include "HarnessSupport.h"

#include "Backend.h"
#include "alignment/SpatialCalibrationModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/FovModel.h"
#include "document/models/ImageEnhancementModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/GlobalRoiModel.h"
#include "imageview/RoiImageView.h"
#include "layout/Module.h"
#include "modules/ImageryViewModule.h"
#include "settings/AppSettingsModel.h"
#include "settings/AppSettingsPrecisionModel.h"
#include "toolkit/ObjectListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineF>
#include <QLocale>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <cmath>

namespace harness {

namespace {

QQuickItem* shownNamed(QQuickItem* root, const QString& name)
{
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = findNamed(root, name)) != nullptr && item->isVisible(); }, 10000);
    settle(300);
    return item;
}

// The IFOV of the Part's line measurement, worked out by python from the line's end points.
double pythonIfov(QPointF a, QPointF b)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
            QStringLiteral("import math, sys\n"
                           "x1, y1, x2, y2 = (int(float(v)) for v in sys.argv[1:5])\n"
                           "w = max(x1, x2) - min(x1, x2) + 1\n"
                           "h = max(y1, y2) - min(y1, y2) + 1\n"
                           "print(repr(1.0 / (1.0 * math.sqrt(w * w + h * h)) * 1e6))\n"),
            QString::number(a.x()), QString::number(a.y()), QString::number(b.x()), QString::number(b.y())});
    if (!python.waitForFinished(60000))
        return -1.0;
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().toDouble();
}

void checkLineCalibration(QQuickWindow* window, RoiImageView* painted, DocumentModel* document, QQuickItem* moduleView,
    ImageryViewModule* module)
{
    RoiModel* line = drawRoiWithMouse(window, painted, document, QStringLiteral("lineFamilyButton"), QPoint(128, 473), QPoint(607, 234));
    check(line && line->type() == RoiModel::LINE && line->points().size() == 2, "a line ROI is dragged with the mouse");
    if (!line || line->points().size() != 2)
        return;
    const QPointF a = line->points().at(0);
    const QPointF b = line->points().at(1);
    // The view maps the pointer to whole pixels; at its zoom a pixel may be one off.
    check(QLineF(a, QPointF(128, 473)).length() <= 1.5 && QLineF(b, QPointF(607, 234)).length() <= 1.5,
        QString("it runs from (128, 473) to (607, 234): (%1, %2) to (%3, %4)").arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y()));
    const double expected = pythonIfov(a, b);

    SpatialCalibrationModel* model = module->spatialCalibrationModel();
    check(clickItem(window, findNamed(moduleView, QStringLiteral("spatialCalibrationButton"))),
        "the bar's spatial calibration button is clicked");
    QQuickItem* loader = findNamed(moduleView, QStringLiteral("spatialCalibrationWindowLoader"));
    auto* calibration = loader ? qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>()) : nullptr;
    check(calibration && waitUntil([&] { return calibration->isExposed(); }, 10000), "the spatial calibration window is shown");
    if (!calibration)
        return;
    QQuickItem* content = calibration->contentItem();
    check(chooseInCombo(calibration, findNamed(content, QStringLiteral("methodBox")), QStringLiteral("Measure from ROI")),
        "\"Measure from ROI\" is chosen");
    check(waitUntil([&] { return model->selectedMethodIndex() == SpatialCalibrationModel::SCM_MEASURE_FROM_ROI; }, 3000)
            && model->lineRoiStringList().value(model->selectedLineRoiIndex()) == line->name(),
        "the window measures the drawn line, 1 m at 1 m");
    const QString number = QLocale().toString(expected, 'f', 4);
    QQuickItem* result = findNamed(content, QStringLiteral("resultText"));
    const QString shown = result ? result->property("text").toString() : QString();
    check(shown == QStringLiteral("IHFOV: %1  IVFOV: %1").arg(number),
        QString("the window shows python's %1 microradians: %2").arg(number, shown));
    check(clickItem(calibration, findNamed(content, QStringLiteral("applyButton"))), "Apply is clicked");
    check(waitUntil([&] {
        return document->fovModel()->valid() && std::abs(document->fovModel()->ihFov() - expected) < 1e-9 * expected
            && std::abs(document->fovModel()->ivFov() - expected) < 1e-9 * expected;
    }, 10000),
        QString("the document's IFOV becomes %1 (%2)").arg(number).arg(document->fovModel()->ihFov(), 0, 'f', 4));
    check(clickItem(calibration, findNamed(content, QStringLiteral("cancelButton"))), "the window is closed");
    waitUntil([&] { return !calibration->isVisible(); }, 5000);
}

// What the colour bar prints for `value` at `decimals`, in the program's own number form.
QString printed(double value, int decimals)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

// The bar's end buttons read the range `enhancement` maps now, within a second and with no
// frame step.
void checkEnds(QQuickItem* moduleView, ImageEnhancementModel* enhancement, bool fromImage, const QString& when,
    int decimals)
{
    QQuickItem* maxButton = findNamed(moduleView, QStringLiteral("levelAndSpanMaxButton"));
    QQuickItem* minButton = findNamed(moduleView, QStringLiteral("levelAndSpanMinButton"));
    QString expectedMax, expectedMin;
    const bool match = waitUntil([&] {
        expectedMax = printed(fromImage ? enhancement->imageRangeMax() : enhancement->levelAndSpanMax(), decimals);
        expectedMin = printed(fromImage ? enhancement->imageRangeMin() : enhancement->levelAndSpanMin(), decimals);
        return maxButton && minButton && maxButton->property("text").toString() == expectedMax
            && minButton->property("text").toString() == expectedMin;
    }, 1000);
    check(match, QString("%1: the end buttons read %2 and %3 (they show %4 and %5)")
                     .arg(when, expectedMax, expectedMin, maxButton ? maxButton->property("text").toString() : "?",
                         minButton ? minButton->property("text").toString() : "?"));
}

// The Image Enhancement popup of the view, opened with its button unless it is open: its
// combo box named `name`.
QQuickItem* enhancementBox(QQuickWindow* window, QQuickItem* moduleView, const QString& name)
{
    QQuickItem* box = findNamed(window->contentItem(), name);
    if (!box || !box->isVisible())
        clickItem(window, findNamed(moduleView, QStringLiteral("enhancementButton")));
    return shownNamed(window->contentItem(), name);
}

// The texts of the colour bar's scale labels shown now.
void collectLabels(QQuickItem* item, QStringList& texts)
{
    if (!item || !item->isVisible())
        return;
    if (item->property("scaleIndex").isValid() && !item->property("text").toString().isEmpty())
        texts << item->property("text").toString();
    for (QQuickItem* child : item->childItems())
        collectLabels(child, texts);
}

void checkColorBarFollows(QQuickWindow* window, Backend* backend, DocumentModel* document, QQuickItem* moduleView)
{
    ImageEnhancementModel* enhancement = document->imageEnhancement();
    AppSettingsModel* settings = backend->appSettingsModel();
    const auto decimals = [&] { return int(settings->getPrecisionForUnitTypeAndField(uint(document->unit()), 13)); };
    // The precision page's columns: temperature 1, radiance 2, counts 3.
    const int group = ImageryViewModule::precisionGroupForUnit(document->unit());
    const int column = group == 5 ? 1 : group == 4 ? 2 : 3;
    FilePlayerModel* player = document->filePlayer();
    const uint32_t frame = player->frameNumber();
    check(enhancement->levelAndSpanIndex() == ImageEnhancementModel::LS_FROM_IMAGE, "Level & Span starts From Image");
    checkEnds(moduleView, enhancement, true, "From Image at the start", decimals());

    // A drag up the palette moves the window: Manual, with ends of its own.
    QQuickItem* bar = findNamed(moduleView, QStringLiteral("paletteDragArea"));
    const QRectF area = sceneRect(bar);
    dragMouse(window, area.center(), area.center() - QPointF(0, area.height() / 4));
    check(waitUntil([&] { return enhancement->levelAndSpanIndex() == ImageEnhancementModel::LS_MANUAL; }, 3000)
            && std::abs(enhancement->levelAndSpanMax() - enhancement->imageRangeMax()) > 0.5,
        "a drag of the colour bar makes Level & Span Manual, away from the image's range");
    checkEnds(moduleView, enhancement, false, "Manual after the drag", decimals());

    QQuickItem* levelAndSpan = enhancementBox(window, moduleView, QStringLiteral("levelAndSpanBox"));
    check(chooseInCombo(window, levelAndSpan, QStringLiteral("From Image")), "\"From Image\" is chosen in Image Enhancement");
    check(waitUntil([&] { return enhancement->levelAndSpanIndex() == ImageEnhancementModel::LS_FROM_IMAGE; }, 3000),
        "Level & Span is From Image again");
    checkEnds(moduleView, enhancement, true, "From Image after Manual", decimals());

    QQuickItem* scale = enhancementBox(window, moduleView, QStringLiteral("scaleModeBox"));
    const QString other = enhancement->scaleMode() == ImageEnhancementModel::SCALE_LDX ? QStringLiteral("Linear Scale")
                                                                                      : QStringLiteral("LDX Scale");
    check(chooseInCombo(window, scale, other),
        QString("%1 is chosen as the scale among %2 (at %3)")
            .arg(other, enhancement->availableScaleModeStrings().join(','))
            .arg(enhancement->scaleModeIndex()));
    settle(500);
    check(waitUntil([&] { return enhancement->scaleModeIndex() >= 0
                                 && enhancement->availableScaleModeStrings().value(enhancement->scaleModeIndex()) == other; },
              3000),
        "the scale is " + other);
    checkEnds(moduleView, enhancement, true, "From Image after a change of scale to " + other, decimals());
    QTest::keyClick(window, Qt::Key_Escape);
    settle(300);
    check(player->frameNumber() == frame, "no frame was stepped meanwhile");

    // Four decimals for the colour bar of temperatures, saved in Application Settings.
    check(clickItem(window, shownNamed(window->contentItem(), QStringLiteral("settingsMenuButton"))), "the settings menu opens");
    check(clickItem(window, shownNamed(windowRoot(window), QStringLiteral("applicationSettingsEntry"))),
        "Application Settings is chosen");
    check(clickItem(window, shownNamed(windowRoot(window), QStringLiteral("Precision"))) ||
            clickItem(window, visibleItem(windowRoot(window), QStringLiteral("Precision"))),
        "its Precision page is chosen");
    QQuickItem* field = shownNamed(windowRoot(window), QStringLiteral("precision_imgViewColorBar_%1").arg(column));
    check(clickItem(window, field), "the colour-bar precision of the recording's unit is clicked");
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_4);
    settle(200);
    check(clickItem(window, visibleItem(windowRoot(window), QStringLiteral("settingsSave"))), "Save is clicked");
    check(decimals() == 4, "the colour-bar precision of the recording's unit is 4");
    QQuickItem* labels = findNamed(moduleView, QStringLiteral("scaleLabels"));
    QStringList seen;
    const auto fourDecimals = [&] {
        seen.clear();
        collectLabels(labels, seen);
        for (const QString& value : std::as_const(seen)) {
            const qsizetype point = value.lastIndexOf(QLocale::system().decimalPoint());
            if (point < 0 || value.size() - point - 1 != 4)
                return false;
        }
        return seen.size() > 2;
    };
    const bool four = waitUntil(fourDecimals, 1000);
    check(four, "right after Save the inner labels print four decimals: " + seen.join(' '));
    check(player->frameNumber() == frame, "still with no frame step");
    checkEnds(moduleView, enhancement, true, "after the precision was saved", 4);
}

// The entry the tool bar shows and edits holds `roi`, and shows its name.
bool toolbarShows(QQuickWindow* window, Backend* backend, RoiModel* roi)
{
    QQuickItem* shown = findNamed(window->contentItem(), QStringLiteral("shownRoiName"));
    return waitUntil([&] {
        auto* entry = qobject_cast<GlobalRoiModel*>(backend->globalRoiListModel()->at(backend->selectedGlobalRoiModelIndex()));
        return roi && entry && entry->roiModel() == roi && shown && shown->property("text").toString() == roi->name();
    }, 3000);
}

// A copy of the sample opened beside it through File > Open and "Split And Place On Right":
// its painted view, or null.
RoiImageView* openSecondRecording(QQuickWindow* window, Backend* backend, const QString& sample, DocumentModel*& second)
{
    const QString copy = QDir::homePath() + QStringLiteral("/second-sample.") + QFileInfo(sample).suffix();
    QQuickItem* root = window->contentItem();
    if (!QFile::copy(sample, copy) || !clickItem(window, findNamed(root, QStringLiteral("mainMenuButton"))))
        return nullptr;
    QQuickItem* entry = nullptr;
    waitUntil([&] { return (entry = visibleItem(root, QStringLiteral("Open File..."))) != nullptr; }, 5000);
    settle(300);
    if (!clickItem(window, entry) || !waitUntil([&] { return shownQuickDialog(window) != nullptr; }, 10000)
        || !typeIntoQuickFileDialog(window, copy) || !waitUntil([&] { return backend->newModuleFramingInProgress(); }, 10000))
        return nullptr;
    auto* module = qobject_cast<ImageryViewModule*>(backend->newModuleWaitingToBeFramedByUser());
    QQuickItem* view = module ? placeOfferedModuleOnRight(window, backend, module) : nullptr;
    second = module ? module->documentModel() : nullptr;
    QQuickItem* moduleView = nullptr;
    if (!view || !second
        || !waitUntil([&] { return (moduleView = loadedView(module)) && moduleView->property("allButtonsEnabled").toBool()
                                 && second->filePlayer()->opened(); }, 20000))
        return nullptr;
    clickItem(window, findByProperty(moduleView, "toolTipText", "Stop"));
    return qobject_cast<RoiImageView*>(moduleView->property("view").value<QQuickItem*>());
}

void checkToolbarFollowsClick(QQuickWindow* window, Backend* backend, RoiImageView* painted, DocumentModel* document)
{
    RoiModel* rect = drawRoiWithMouse(window, painted, document, QStringLiteral("polygonFamilyButton"), QPoint(150, 100), QPoint(260, 200));
    check(rect && rect->type() == RoiModel::RECT, "a rectangle is drawn in the first recording");
    check(toolbarShows(window, backend, rect), "the tool bar shows the drawn rectangle");
    DocumentModel* second = nullptr;
    RoiImageView* other = openSecondRecording(window, backend, QUrl(document->filePlayer()->filename()).toLocalFile(), second);
    check(other != nullptr, "a copy of the sample opens beside it");
    if (!other || !rect)
        return;
    RoiModel* line = drawRoiWithMouse(window, other, second, QStringLiteral("lineFamilyButton"), QPoint(100, 300), QPoint(400, 320));
    check(line && line->type() == RoiModel::LINE, "a line is drawn in the second recording");
    check(toolbarShows(window, backend, line), "the tool bar shows the second recording's line");
    check(document->rois()->activeRoi() == rect, "the rectangle is still its recording's active ROI");

    check(backend->roiMode() == RoiImageView::EDIT, "the view is back in its edit mode");
    const SImageViewGeometry& geometry = painted->drawState().geometry;
    const QPointF inside = painted->mapToScene(geometry.RealToVisible(QPoint(205, 150)));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, inside.toPoint());
    check(toolbarShows(window, backend, rect), "a click on the rectangle makes it the tool bar's ROI");
    check(rect->isSelected(), "and shows its handles");

    // From another tab, the line picked in the tool bar's list: its tab comes back with the
    // first recording's frame active, yet the tool bar keeps the line it was given.
    QQuickItem* root = window->contentItem();
    check(clickItem(window, findNamed(root, QStringLiteral("addTabButton")))
            && waitUntil([&] { return backend->selectedTabIndex() == 1; }, 5000),
        "a second tab is added and selected");
    check(clickItem(window, findNamed(root, QStringLiteral("roiComboBox"))), "the ROI tool bar's list is opened");
    QQuickItem* entry = nullptr;
    waitUntil([&] {
        entry = findItem(windowRoot(window), [&](QQuickItem* item) {
            return item->objectName() == QLatin1String("roiEntryName") && item->property("text").toString() == line->name();
        });
        return entry != nullptr;
    }, 5000);
    settle(300);
    check(clickItem(window, entry), "the second recording's " + line->name() + " is picked in it");
    check(waitUntil([&] { return backend->selectedTabIndex() == 0; }, 5000) && toolbarShows(window, backend, line),
        "its tab is selected again and the tool bar shows the line, not the active frame's rectangle");
}

}  // namespace

void driveViewState(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!painted)
        return;
    check(activateForKeys(window), "the window is active for the keyboard");
    checkLineCalibration(window, painted, document, moduleView, firstImageryView(backend));
    checkColorBarFollows(window, backend, document, moduleView);
    checkToolbarFollowsClick(window, backend, painted, document);
    settle(300);
    window->grabWindow().save(folder + QStringLiteral("/viewstate.png"));
    QCoreApplication::quit();
}

}  // namespace harness
