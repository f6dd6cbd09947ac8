// Mode "calibrated": the calibrated sample recording paused at its first frame, the spot
// meter read over the warm object and over the background in every temperature unit the
// recording offers and on every temperature scale; and the Source Info module placed from
// the table actions shows the range the recording's calibration covers.
#include "HarnessDialogs.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "imageview/RoiImageView.h"
#include "modules/ImageryViewModule.h"
#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cmath>

using namespace harness;

namespace {

// The scene make-sample --calibrated draws: in the first frame the object's 60 °C core is a
// disc of radius 40 around (531, 256), and the background has a flat 20 °C patch around
// (120, 100); both carry less than 0.1 K of noise.
constexpr int kObjectX = 531, kObjectY = 256;
constexpr int kBackgroundX = 120, kBackgroundY = 100;
constexpr double kObjectKelvin = 333.15, kBackgroundKelvin = 293.15;
constexpr double kTolerance = 0.1;

double toKelvin(double value, DocumentModel::ETEMPTYPE scale)
{
    switch (scale) {
    case DocumentModel::CELSIUS: return value + 273.15;
    case DocumentModel::FAHRENHEIT: return (value - 32.0) * 5.0 / 9.0 + 273.15;
    case DocumentModel::RANKINE: return value * 5.0 / 9.0;
    case DocumentModel::KELVIN: break;
    }
    return value;
}

QString scaleName(DocumentModel::ETEMPTYPE scale)
{
    switch (scale) {
    case DocumentModel::CELSIUS: return "Celsius";
    case DocumentModel::FAHRENHEIT: return "Fahrenheit";
    case DocumentModel::RANKINE: return "Rankine";
    case DocumentModel::KELVIN: break;
    }
    return "Kelvin";
}

// The Source Info module placed beside the image through the view's table actions: its
// "Range" row reads the range of the sample's factory calibration, -40 to 300 °C.
void checkSourceRange(QQuickWindow* window, Backend* backend, QQuickItem* moduleView, const QString& folder)
{
    QQuickItem* entry = nullptr;
    check(clickItem(window, findNamed(moduleView, QStringLiteral("tableModulesButton")))
              && waitUntil([&] { return (entry = findNamed(window->contentItem(), "sourceInfoModuleAction")); }, 5000)
              && clickItem(window, entry->property("button").value<QQuickItem*>())
              && waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000),
        "Source Info is offered from the table actions");
    QQuickItem* view = placeOfferedModuleOnRight(window, backend, backend->newModuleWaitingToBeFramedByUser());
    QString range;
    waitUntil([&] {
        QQuickItem* name = view ? findByProperty(view, "text", QStringLiteral("Range")) : nullptr;
        QQuickItem* row = name ? name->parentItem() : nullptr;
        QQuickItem* value = row ? findNamed(row, QStringLiteral("trackedFieldValue")) : nullptr;
        range = value ? value->property("text").toString() : QString();
        return !range.isEmpty();
    }, 5000);
    window->grabWindow().save(folder + "/calibrated_source_info.png");
    check(range == QStringLiteral("-40 - 300 C"),
        QString("Source Info's range is the calibration's, \"-40 - 300 C\": \"%1\"").arg(range));
}

} // namespace

namespace harness {

void driveCalibrated(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* painted = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!painted)
        return;
    check(waitUntil([&] { return painted->drawState().geometry.imageSize == QSize(640, 512); }, 10000),
        "the view shows the 640 x 512 image");
    settle(500);

    const QList<DocumentModel::EUNIT> offered = document->availableUnits();
    check(offered.contains(DocumentModel::TEMPERATURE_FACTORY), "the factory calibration's temperature is offered");
    check(offered.contains(DocumentModel::TEMPERATURE_USER), "the user calibration's temperature is offered");
    check(waitUntil([&] { return document->unit() == DocumentModel::TEMPERATURE_FACTORY; }, 5000),
        QString("the recording opens in the factory calibration's temperature (unit %1)").arg(int(document->unit())));

    struct SPoint {
        int x, y;
        double kelvin;
        const char* what;
    };
    const SPoint points[] = {{kObjectX, kObjectY, kObjectKelvin, "object"},
        {kBackgroundX, kBackgroundY, kBackgroundKelvin, "background"}};
    const DocumentModel::ETEMPTYPE scales[] = {
        DocumentModel::CELSIUS, DocumentModel::KELVIN, DocumentModel::FAHRENHEIT, DocumentModel::RANKINE};
    int readings = 0;
    for (const DocumentModel::EUNIT unit : offered) {
        if (unit != DocumentModel::TEMPERATURE_FACTORY && unit != DocumentModel::TEMPERATURE_USER)
            continue;
        const QString unitName = unit == DocumentModel::TEMPERATURE_FACTORY ? "factory" : "user";
        for (const DocumentModel::ETEMPTYPE scale : scales) {
            document->setUnit(unit);
            document->setTempType(scale);
            // Each reading follows a move from the other point, so a value shown before the
            // move cannot pass for it.
            for (const SPoint& point : points) {
                const QPointF at = painted->mapToScene(
                    painted->drawState().geometry.RealToVisibleF(QPointF(point.x + 0.5, point.y + 0.5)));
                QTest::mouseMove(window, at.toPoint());
                const QString pixel = QString("(%1, %2)").arg(point.x).arg(point.y);
                QQuickItem* meterText = nullptr;
                double shown = NAN;
                waitUntil([&] {
                    meterText = visibleItem(moduleView, QStringLiteral("spotMeterText"));
                    if (!meterText)
                        return false;
                    const QString text = meterText->property("text").toString();
                    bool number = false;
                    shown = text.split('\n').value(0).trimmed().toDouble(&number);
                    if (!number)
                        shown = NAN;
                    return text.contains(pixel) && std::abs(toKelvin(shown, scale) - point.kelvin) <= kTolerance
                        && std::abs(toKelvin(document->cursorValue(), scale) - point.kelvin) <= kTolerance;
                }, 10000);
                const QString where = QString("%1 temperature in %2 over the %3 %4")
                                          .arg(unitName, scaleName(scale), point.what, pixel);
                check(meterText && std::abs(toKelvin(shown, scale) - point.kelvin) <= kTolerance,
                    QString("the spot meter shows the %1 within %2 K of %3 K: %4")
                        .arg(where)
                        .arg(kTolerance)
                        .arg(point.kelvin)
                        .arg(shown));
                check(std::abs(toKelvin(document->cursorValue(), scale) - point.kelvin) <= kTolerance,
                    QString("the document's value is %1 (%2)").arg(where).arg(document->cursorValue()));
                ++readings;
            }
        }
    }
    check(readings == 16, QString("both calibrations were read on four scales (%1 readings)").arg(readings));
    window->grabWindow().save(folder + "/calibrated_spot_meter.png");
    checkPopupListsReadable(window, folder);
    checkSourceRange(window, backend, moduleView, folder);
    QCoreApplication::quit();
}

} // namespace harness
