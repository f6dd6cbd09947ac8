/*
 * Fits a turned axis title, and the x labels that compete with it for height, into the pixels
 * available. FitAxisTitle tries sizes and line breaks by measuring with Widest. AxisTitleNeed
 * measures the same forms at the smallest size, so a room of at least its result spares the title
 * from being elided.
 */
#include "plots/GraphTitles.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

QFont Sized(const QFont& font, int pixels)
{
    QFont sized = font;
    sized.setPixelSize(pixels);
    return sized;
}

// The title broken at the space nearest its middle into two lines; none without a space.
QStringList TwoLines(const QString& title)
{
    // Trimming first means that no space found below is at an end, so neither line can come out
    // empty.
    const QString text = title.trimmed();
    qsizetype best = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The strict comparison keeps the earlier of two equally near spaces. In "ab cd ef" the
        // middle is 4, so the space at 5 beats the one at 2 and the lines are "ab cd" and "ef".
        if (text.at(i) == QLatin1Char(' ') && (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)))
            best = i;
    }
    if (best < 0)
        return {};
    return {text.left(best).trimmed(), text.mid(best + 1).trimmed()};
}

double Widest(const QFont& font, const QStringList& lines)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

}  // namespace

SAxisTitleFit FitAxisTitle(const QFont& font, const QString& title, double room)
{
    // A font sized in points reports a pixel size of -1, and the title then starts at the smallest
    // size.
    const int largest = std::max(font.pixelSize(), kSmallestAxisTextPixels);
    const QStringList forms[2] = {QStringList{title}, TwoLines(title)};
    SAxisTitleFit fit;
    // One line is tried at every size before two lines at any, so a small single line wins over a
    // larger broken one.
    for (const QStringList& lines : forms) {
        if (lines.isEmpty())
            continue;
        for (int pixels = largest; pixels >= kSmallestAxisTextPixels; --pixels) {
            if (Widest(Sized(font, pixels), lines) <= room) {
                fit.font = Sized(font, pixels);
                fit.lines = lines;
                fit.extraWidth = double(lines.size() - 1) * QFontMetricsF(fit.font).lineSpacing();
                return fit;
            }
        }
    }
    // Too long even on two lines at the smallest size: the lines are shortened to the room.
    const QStringList& lines = forms[1].isEmpty() ? forms[0] : forms[1];
    fit.font = Sized(font, kSmallestAxisTextPixels);
    const QFontMetricsF metrics(fit.font);
    for (const QString& line : lines)
        fit.lines.append(metrics.elidedText(line, Qt::ElideRight, std::max(room, 0.0)));
    fit.extraWidth = double(fit.lines.size() - 1) * metrics.lineSpacing();
    return fit;
}

double AxisTitleNeed(const QFont& font, const QString& title)
{
    const QFont smallest = Sized(font, kSmallestAxisTextPixels);
    const QStringList two = TwoLines(title);
    const double one = Widest(smallest, {title});
    return two.isEmpty() ? one : std::min(one, Widest(smallest, two));
}

// The 8 pixels are added to the label's length. With a height of 200 and a need of 140, a label 60
// long leaves 132 and the font shrinks; at 52 it leaves exactly 140 and the loop stops. A font
// without a pixel size is returned unchanged.
QFont XLabelFontFor(const QFont& font, const QString& example, double height, double need,
    const std::function<double(const QFont&, const QString&)>& width)
{
    QFont shrunk = font;
    while (height - (width(shrunk, example) + 8) < need && shrunk.pixelSize() > kSmallestXLabelPixels)
        shrunk.setPixelSize(shrunk.pixelSize() - 1);
    return shrunk;
}
