/*
 * Turns a chip id into a picture of its symbol. FunctionHelper decodes and splits the id, and the
 * parts are joined into a label. The label's measured advance then sets the width of a transparent
 * image, on which a grey pill and the text are painted.
 */
#include "functions/FunctionChipImageProvider.h"

#include "functions/FunctionHelper.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

QString FunctionChipImageProvider::chipText(const QString& id)
{
    QString docKey;
    QString kind;
    QString roiKey;
    QString field;
    // The result is not checked. When the split fails, kind stays empty and no field is added, but
    // a document key already read still shows. The id of doc["A"].roi["1"].Mean gives "A: 1.Mean".
    FunctionHelper::parse_symbol(docKey, kind, roiKey, field, PercentDecode(id));
    QString text;
    if (!docKey.isEmpty())
        text = docKey + QStringLiteral(": ");
    if (kind == QLatin1String("roi"))
        text += roiKey + u'.' + field;
    else if (kind == QLatin1String("meas") || kind == QLatin1String("objPar") || kind == QLatin1String("frameInfo"))
        text += field;
    return text;
}

QImage FunctionChipImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::PreferAntialias);
    const QFontMetrics metrics(font);
    const QString text = chipText(id);
    const int width = qMax(requestedSize.width() > 0 ? requestedSize.width() : 24,
        metrics.horizontalAdvance(text) + 14);
    const int height = qMax(requestedSize.height() > 0 ? requestedSize.height() : 20, metrics.height());

    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x48, 0x48, 0x4f));
    // Integer division: height 20 gives radius 9, half of the 18 pixel high rectangle, so the ends
    // are half circles.
    const qreal radius = height / 2 - 1;
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QPointF(width, height - 2)), radius, radius, Qt::AbsoluteSize);
    painter.setPen(QColor(255, 255, 255, 232));
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font);
    painter.drawText(QPointF(7, 13), text);
    painter.end();
    if (size)
        *size = image.size();
    return image;
}
