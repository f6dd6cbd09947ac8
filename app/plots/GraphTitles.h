// How a turned y-axis title stands beside a plot whose height may be shorter than the title.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

/// The smallest pixel size a y-axis title is set in.
constexpr int kSmallestAxisTextPixels = 11;
/// The smallest pixel size of the x labels, which shrink to leave a short plot the height its
/// y-axis titles need.
constexpr int kSmallestXLabelPixels = 10;

/// A y-axis title fitted to the height of its plot.
struct SAxisTitleFit {
    QFont font;
    /// One line, or two broken at a space.
    QStringList lines;
    /// How much wider than one line of the title in its own font the title's strip is.
    double extraWidth = 0;
};

/// The title in the largest size, from the font's own down to the smallest, at which it fits
/// `room` pixels on one line, else on two lines broken at the space nearest its middle; a title
/// too long even then keeps the smallest size and has its lines elided to the room.
SAxisTitleFit FitAxisTitle(const QFont& font, const QString& title, double room);

/// The room (pixels along the plot's height) `title` needs to read whole at the smallest size,
/// on one line or on two.
double AxisTitleNeed(const QFont& font, const QString& title);

/// The x labels' font: `font`, or smaller down to the smallest x label size while the
/// `example` label, standing upright under the plot (`width` gives its length in a font),
/// would leave the plot of `height` (before the labels) less than `need` pixels high.
QFont XLabelFontFor(const QFont& font, const QString& example, double height, double need,
    const std::function<double(const QFont&, const QString&)>& width);
