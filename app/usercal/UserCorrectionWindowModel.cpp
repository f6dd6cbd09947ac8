#include "UserCorrectionWindowModel.h"

#include "UserCalibrationModel.h"
#include "toolkit/ObjectListModel.h"
#include "zvk/Log.h"

#include <QDateTime>
#include <functional>
#include <QSaveFile>
#include <QVariant>
#include <QtQml/qqml.h>

namespace {

// The kinds of the camera layer's user-correction model that the report tells apart.
constexpr int kTwoPoint = 2;
constexpr int kBadPixelDetection = 4;

int intOf(const QObject* object, const char* name)
{
    return object->property(name).toInt();
}

}  // namespace

void UserCorrectionWindowModel::setWindowVisible(bool visible)
{
    if (m_windowVisible == visible)
        return;
    m_windowVisible = visible;
    emit windowVisibleChanged();
}

void UserCorrectionWindowModel::declareQML()
{
    qmlRegisterType<UserCorrectionWindowModel>("com.vyra", 1, 0, "UserCorrectionWindowModel");
}

QString UserCorrectionWindowModel::makePercentInParins(int numerator, int denominator)
{
    if (denominator == 0)
        return {};
    const double percent = static_cast<double>(numerator) / static_cast<double>(denominator) * 100.0;
    return QStringLiteral("(") + QString::number(percent, 'f', 2) + QStringLiteral("%)");
}

QString UserCorrectionWindowModel::generateReportFilename() const
{
    return QStringLiteral("BadPixelReport_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QStringLiteral(".html");
}

QVariantList UserCorrectionWindowModel::reportRows(QObject* userCorrection) const
{
    QVariantList rows;
    if (!userCorrection)
        return rows;
    const auto* presets = qobject_cast<ObjectListModel*>(userCorrection->property("nucPresets").value<QObject*>());
    const QList<QObject*> entries = presets ? presets->toList<QObject>() : QList<QObject*>();
    const int pixels = intOf(userCorrection, "numPixels");
    const int kind = intOf(userCorrection, "nucType");
    const bool factory = userCorrection->property("useFactoryBadPixels").toBool();
    const bool ad = userCorrection->property("detectADBadPixels").toBool();
    const bool gain = userCorrection->property("detectGainBadPixels").toBool();
    const bool twinkling = userCorrection->property("detectTwinklingPixels").toBool();
    const bool twoSources = kind == kTwoPoint || (kind == kBadPixelDetection && gain);

    // One row: its title, then per preset the counts with their share of all pixels.
    const auto row = [&](const QString& title, const std::function<QList<int>(const QObject*)>& counts) {
        QStringList cells;
        for (const QObject* entry : entries) {
            QStringList parts;
            for (const int count : counts(entry))
                parts.append(QString::number(count) + QLatin1Char(' ') + makePercentInParins(count, pixels));
            cells.append(parts.join(QStringLiteral(" / ")));
        }
        rows.append(QVariantMap{{QStringLiteral("title"), title},
                                {QStringLiteral("heading"), false},
                                {QStringLiteral("cells"), cells}});
    };
    const auto heading = [&](const QString& title) {
        rows.append(QVariantMap{{QStringLiteral("title"), title},
                                {QStringLiteral("heading"), true},
                                {QStringLiteral("cells"), QStringList()}});
    };
    row(totalBadPixelsTxText(), [](const QObject* e) { return QList<int>{intOf(e, "numBadPixels")}; });
    row(existingPlusFactoryTxText(), [](const QObject* e) {
        return QList<int>{intOf(e, "numExistingBadPixels") + intOf(e, "numFactoryBadPixels")};
    });
    row(newTxText(), [](const QObject* e) { return QList<int>{intOf(e, "numNewBadPixels")}; });
    if (ad || gain || twinkling || factory)
        heading(badPixelClassificationTxText());
    if (ad && !twoSources)
        row(adCountLowHighTxText(), [](const QObject* e) {
            return QList<int>{intOf(e, "numPixelsBelowADMinSrc1"), intOf(e, "numPixelsAboveADMaxSrc1")};
        });
    if (ad && twoSources) {
        row(adCountLowHighTxText() + QStringLiteral(" - ") + firstSourceTxText(), [](const QObject* e) {
            return QList<int>{intOf(e, "numPixelsBelowADMinSrc1"), intOf(e, "numPixelsAboveADMaxSrc1")};
        });
        row(adCountLowHighTxText() + QStringLiteral(" - ") + secondSourceTxText(), [](const QObject* e) {
            return QList<int>{intOf(e, "numPixelsBelowADMinSrc2"), intOf(e, "numPixelsAboveADMaxSrc2")};
        });
    }
    if (gain)
        row(responsivityLowHighTxText(), [](const QObject* e) {
            return QList<int>{intOf(e, "numPixelsBelowGainMin"), intOf(e, "numPixelsAboveGainMax")};
        });
    if (twinkling)
        row(twinklerPixelsTxText(), [](const QObject* e) { return QList<int>{intOf(e, "numTwinklingPixels")}; });
    return rows;
}

QString UserCorrectionWindowModel::badPixelReport(QObject* userCorrection, const QString& cameraIdentity) const
{
    const auto* presets = qobject_cast<ObjectListModel*>(userCorrection->property("nucPresets").value<QObject*>());
    const QList<QObject*> entries = presets ? presets->toList<QObject>() : QList<QObject*>();

    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>") +
                   tr("Bad Pixel Report").toHtmlEscaped() + QStringLiteral("</title></head>\n<body>\n<h1>") +
                   tr("Bad Pixel Report").toHtmlEscaped() + QStringLiteral("</h1>\n");
    if (!cameraIdentity.isEmpty())
        html += QStringLiteral("<p>") + cameraIdentity.toHtmlEscaped() + QStringLiteral("</p>\n");
    html += QStringLiteral("<table border=\"1\">\n<tr><th></th>");
    for (const QObject* entry : entries)
        html += QStringLiteral("<th>") + tr("Preset %1").arg(intOf(entry, "preset")).toHtmlEscaped() +
                QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (const QVariant& value : reportRows(userCorrection)) {
        const QVariantMap row = value.toMap();
        const QString title = row.value(QStringLiteral("title")).toString().toHtmlEscaped();
        if (row.value(QStringLiteral("heading")).toBool()) {
            html += QStringLiteral("<tr><th colspan=\"") + QString::number(entries.size() + 1) + QStringLiteral("\">") +
                    title + QStringLiteral("</th></tr>\n");
            continue;
        }
        html += QStringLiteral("<tr><th>") + title + QStringLiteral("</th>");
        for (const QString& cell : row.value(QStringLiteral("cells")).toStringList())
            html += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return html;
}

bool UserCorrectionWindowModel::saveBadPixelReport(const QString& fullPathFilename, QObject* userCorrection,
                                                   const QString& cameraIdentity) const
{
    if (!userCorrection || fullPathFilename.isEmpty())
        return false;
    const QString path = QString::fromStdString(UserCalibrationModel::localPath(fullPathFilename));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(badPixelReport(userCorrection, cameraIdentity).toUtf8()) < 0 ||
        !file.commit()) {
        zvk::logger().WriteLine(("Cannot write the bad pixel report " + path).toStdString());
        return false;
    }
    return true;
}

#include "moc_UserCorrectionWindowModel.cpp"
