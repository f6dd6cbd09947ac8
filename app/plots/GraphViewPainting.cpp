// Painting the graph: ranges, layout, ticks, titles and labels, bands and grid, zero and
// reference lines, the curves (polyline with markers, min/max envelope or bars) and the frame;
// then the auto-scaled ranges go back into the view bounds.

#include "plots/GraphView.h"

#include "plots/GraphFormats.h"
#include "plots/GraphTitles.h"
#include "toolkit/QtTypedBuffer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Start value of the running minima, negated for the maxima. A minimum still above its maximum
// therefore means that no value arrived.
constexpr double kHuge = std::numeric_limits<double>::max();
const QColor kTitleColor(250, 250, 250);
const QColor kYLabelColor(255, 224, 224);
const QColor kXLabelColor(224, 224, 255);
// Indexed by twice the row's parity plus the column's parity, see `bands`.
const QColor kBandColors[4] = {QColor(255, 255, 255), QColor(250, 250, 250), QColor(250, 250, 250),
    QColor(245, 245, 245)};
const QColor kHorizontalGrid(234, 213, 213);
const QColor kVerticalGrid(210, 233, 255);
const QColor kXZero(128, 192, 255);
const QColor kYZero(255, 128, 192);

// Width and height of a text's bounding rectangle in a font, as whole pixels.
QSizeF TextSize(const QFont& font, const QString& text)
{
    // QRect's `right()` is left + width - 1, hence the + 1 on both sides.
    const QRect r = QFontMetrics(font).boundingRect(text);
    return QSizeF(r.right() - r.left() + 1, r.bottom() - r.top() + 1);
}

// `device` is given in the painter's coordinates before any transform. Mapping it through the
// inverse of the turned transform makes the text land in that very rectangle: with a quarter turn,
// a strip 20 wide and 200 high becomes a text box 200 wide and 20 high.
void DrawTurned(QPainter* painter, double angle, const QRectF& device, int flags, const QString& text)
{
    painter->save();
    painter->rotate(angle);
    const QRectF mapped = painter->transform().inverted().mapRect(device);
    painter->drawText(mapped, flags, text);
    painter->restore();
}

// A y-axis title along the plot's height, in the size and lines fitted to it.
void DrawTurnedTitle(QPainter* painter, double angle, const QRectF& besidePlot, const SAxisTitleFit& fit)
{
    painter->save();
    painter->setFont(fit.font);
    DrawTurned(painter, angle, besidePlot, Qt::AlignCenter, fit.lines.join(QLatin1Char('\n')));
    painter->restore();
}

// Parity of the cell a value lies in. Rounding down, not towards zero, keeps the alternation going
// across zero: 0.5 is in cell 0 (even), -0.5 in cell -1 (odd). Values that are not finite or would
// not fit 64 bits count as even, since converting them to an integer is undefined.
bool Odd(double v)
{
    const double f = std::floor(v);
    if (!std::isfinite(f) || std::fabs(f) > 9e18)
        return false;
    return (int64_t(f) & 1) != 0;
}

// Conversion to int that stays defined for every input: NaN and infinities give 0, huge values
// stop at a billion. The fraction is cut towards zero.
int Truncated(double v) { return std::isfinite(v) ? int(std::clamp(v, -1e9, 1e9)) : 0; }

// A buffer's elements as doubles, read straight from a float list (what the plot models
// hand) and through the buffer otherwise.
class CSamples {
public:
    // The buffer must not be null and must outlive this object, and the data pointer is taken
    // once, so the buffer may not be refilled while it is in use. Indices are not checked here.
    explicit CSamples(QtTypedBuffer* buffer)
        : m_buffer(buffer), m_floats(buffer->type() == QtTypedBuffer::TYPE_FLT32
                  ? static_cast<const float*>(buffer->typedData().data) : nullptr)
    {
    }
    double operator[](int64_t i) const { return m_floats ? double(m_floats[i]) : m_buffer->getAt(uint(i)); }

private:
    QtTypedBuffer* m_buffer;
    const float* m_floats;
};

}  // namespace

// The working state of a single paint, created in `paintAt` and handed from step to step. `ranges`
// fills the data ranges, `layout` the frame, fonts, sample texts and scales, `ticks` the three
// tick sets; the drawing steps after them mostly read. Nothing in it lives on to the next paint;
// what must is copied to members at the end.
struct GraphView::SPaint {
    QRectF bounds;
    double xMin = kHuge, xMax = -kHuge, leftMin = kHuge, leftMax = -kHuge, rightMin = kHuge, rightMax = -kHuge;
    // The smallest mean x distance between samples among the visible curves; `ticks` uses it to
    // keep x ticks from crowding closer than the data.
    double spacing = kHuge;
    quint64 earliest = std::numeric_limits<quint64>::max();
    bool hasLeft = false, hasRight = false;
    QList<GraphViewItem*> visible;
    QFont labelFont, axisFont, titleFont;
    // The x labels' font, set smaller when the labels would leave too short a plot for its
    // y-axis titles.
    QFont xLabelFont;
    SAxisTitleFit leftFit, rightFit;
    // The y axes' formats as their labels are written (more decimals for a narrow range).
    SAxisFormat leftLabels, rightLabels;
    // An auto-scaled y range of a single value, widened by a half on each side.
    bool leftOneValue = false, rightOneValue = false;
    // The plot frame. It starts as the item's bounds and shrinks as `layout` gives strips away, so
    // its value is final only when `layout` returns.
    QRectF r;
    // Pixels between the frame's sides and the x view's ends.
    double xIn = 0;
    // Strips taken by the plot title, left title, right title and x title. The first two include
    // their 8 pixels of spacing, the last two do not, which is why `titles` adds 8 to those.
    double tb = 0, lt = 0, rh = 0, xh = 0;
    // Sample texts standing for the x, left and right labels; the measured sizes below reserve the
    // room for them.
    QString ex, el, er;
    double exW = 0, exH = 0, elW = 0, elH = 0, erW = 0, erH = 0;
    // Pixels per unit on the x, left and right axes.
    double sx = 0, sL = 0, sR = 0;
    // Ticks stand at first + i * step for i from 0 to count inclusive; those outside the frame are
    // dropped when labels are drawn.
    struct SAxis {
        double first = 0, step = 0;
        int count = 0;
    } x, left, right;
    // Where drawing goes: the item's painter or the off-screen image.
    double x0 = 0, y0 = 0, w = 0, h = 0, shiftX = 0, shiftY = 0;
    bool toImage = false;
    double bottom() const { return r.y() + r.height(); }
};

bool GraphView::ranges(SPaint& p)
{
    for (GraphViewItem* c : curves()) {
        if (!c->visible())
            continue;
        p.visible.append(c);
        // The running value must stay the first argument: `std::min` and `std::max` return it when
        // the comparison fails, so a NaN bound from a curve without values changes nothing.
        p.xMin = std::min(p.xMin, c->xMin());
        p.xMax = std::max(p.xMax, c->xMax());
        if (const uint32_t n = c->xData()->size())
            p.spacing = std::min(p.spacing, (c->xMax() - c->xMin()) / n);
        p.earliest = std::min(p.earliest, c->baseTime());
        // A curve without a value keeps its axis shown but gives it no range.
        const bool valued = !std::isnan(c->yMin()) && !std::isnan(c->yMax());
        if (c->axis() == GraphViewItem::AXIS_LEFT) {
            if (valued) {
                p.leftMin = std::min(p.leftMin, c->yMin());
                p.leftMax = std::max(p.leftMax, c->yMax());
            }
            p.hasLeft = true;
        } else {
            if (valued) {
                p.rightMin = std::min(p.rightMin, c->yMin());
                p.rightMax = std::max(p.rightMax, c->yMax());
            }
            p.hasRight = true;
        }
    }
    // An axis whose curves have no value at all takes the other axis's range, or, when neither
    // has one, a unit range to draw the frame, grid and x axis on.
    const bool leftValued = p.leftMin <= p.leftMax, rightValued = p.rightMin <= p.rightMax;
    if (!leftValued && !rightValued) {
        p.leftMin = p.rightMin = 0.0;
        p.leftMax = p.rightMax = 1.0;
    } else if (!leftValued) {
        p.leftMin = p.rightMin;
        p.leftMax = p.rightMax;
    } else if (!rightValued) {
        p.rightMin = p.leftMin;
        p.rightMax = p.leftMax;
    }
    // No curve gave a usable distance; zero switches off the spacing rule in `ticks`.
    if (p.spacing == kHuge)
        p.spacing = 0;
    // In the time modes each curve's x values count from its own base time, so they are shifted
    // onto the earliest one. With base times 1000 and 1500 the offsets are 0 and 500, and x = 20
    // of the second curve lies at 520. The subtraction cannot wrap, because `earliest` is the
    // minimum over these same curves.
    if (m_xAxisMode != XAXIS_NORMAL) {
        p.xMin = kHuge;
        p.xMax = -kHuge;
        for (GraphViewItem* c : std::as_const(p.visible)) {
            c->timeOffset = c->baseTime() - p.earliest;
            p.xMin = std::min(p.xMin, c->xMin() + double(c->timeOffset));
            p.xMax = std::max(p.xMax, c->xMax() + double(c->timeOffset));
        }
    } else {
        for (GraphViewItem* c : std::as_const(p.visible))
            c->timeOffset = 0;
    }
    if (!p.hasLeft && !p.hasRight)
        return false;
    if (!p.hasRight) {
        p.rightMin = p.leftMin;
        p.rightMax = p.leftMax;
    } else if (!p.hasLeft) {
        p.leftMin = p.rightMin;
        p.leftMax = p.rightMax;
    }
    if (!m_xAutoScale) {
        p.xMin = m_view[0];
        p.xMax = m_view[1];
    }
    if (!m_yLeftAutoScale) {
        p.leftMin = m_view[2];
        p.leftMax = m_view[3];
    }
    if (!m_yRightAutoScale) {
        p.rightMin = m_view[4];
        p.rightMax = m_view[5];
    }
    // Gives a range of zero width some extent, as the scales divide by it: 5 to 5 becomes 4.5 to
    // 5.5. Returns true only for this half-unit case, which makes the labels keep the axis's own
    // format. It also applies to fixed bounds that are equal.
    auto widen = [](double& lo, double& hi) {
        if (lo != hi)
            return false;
        if (lo - 0.5 < lo && hi + 0.5 > hi) {
            lo -= 0.5;
            hi += 0.5;
            return true;
        }
        // Half a unit is lost to rounding beside a value this large, which left the axis no
        // scale and the plot undrawn: a hundredth of the value each side, labelled as a range.
        const double half = 0.01 * std::fabs(lo);
        lo -= half;
        hi += half;
        return false;
    };
    // One value labels itself in its own format.
    p.leftOneValue = widen(p.leftMin, p.leftMax);
    p.rightOneValue = widen(p.rightMin, p.rightMax);
    // Values closer together than even the finest labels resolve: an auto-scaled axis spans two
    // label steps about them, so that it still reads.
    auto widenToLabel = [](double& lo, double& hi, const SAxisFormat& f) {
        const SLabelFormat labels = LabelFormatFor(lo, hi, f.style, f.precision);
        const double step = GetMinIncrement(lo, hi, 0, labels.style, labels.precision);
        // With a label step of 0.01, values from 1.000 to 1.004 are shown on an axis from 0.992 to
        // 1.012, centred on 1.002.
        if (hi - lo < 2 * step && std::isfinite(step)) {
            const double centre = 0.5 * (lo + hi);
            lo = centre - step;
            hi = centre + step;
        }
    };
    if (m_yLeftAutoScale && !p.leftOneValue)
        widenToLabel(p.leftMin, p.leftMax, m_leftFormat);
    if (m_yRightAutoScale && !p.rightOneValue)
        widenToLabel(p.rightMin, p.rightMax, m_rightFormat);
    return true;
}

// Takes the strips for titles and labels off the frame, in an order that follows what depends on
// what. The x labels and titles fix the height; the height fixes the margin by which the y ranges
// grow; the grown ranges fix the y label texts and so their width; only then is the width final
// and can the scales be computed.
void GraphView::layout(SPaint& p, QPainter* painter)
{
    p.labelFont = painter->font();
    p.labelFont.setPixelSize(14);
    p.axisFont = painter->font();
    p.axisFont.setWeight(QFont::DemiBold);
    p.axisFont.setPixelSize(14);
    p.titleFont = p.axisFont;
    p.titleFont.setPixelSize(15);
    QRectF& r = p.r;
    r = p.bounds.adjusted(4, 4, -4, -4);
    if (!m_plotTitle.isEmpty()) {
        p.tb = TextSize(p.titleFont, m_plotTitle).height() + 8;
        r.setTop(r.top() + p.tb);
    }
    if (p.hasLeft && !m_yAxisLeftTitle.isEmpty()) {
        p.lt = TextSize(p.axisFont, m_yAxisLeftTitle).height() + 8;
        // QRectF's `setLeft` keeps the right edge and so narrows the frame, while `setWidth` below
        // moves the right edge.
        r.setLeft(r.left() + p.lt);
    }
    if (p.hasRight && !m_yAxisRightTitle.isEmpty()) {
        p.rh = TextSize(p.axisFont, m_yAxisRightTitle).height();
        r.setWidth(r.width() - (p.rh + 8));
    }
    if (!m_xAxisTitle.isEmpty()) {
        p.xh = TextSize(p.axisFont, m_xAxisTitle).height();
        r.setHeight(r.height() - (p.xh + 8));
    }
    // Builds the sample text from the range to be shown. Times count 10,000,000 units a second, so
    // the factor 1e-7 turns them into seconds: 25,000,000 becomes 2.5.
    if (m_xAxisMode == XAXIS_REL_TIME)
        p.ex = CreateExampleNumber(p.xMin * 1e-7, p.xMax * 1e-7, 1, m_xFormat.precision, m_xFormat.extra);
    else if (m_xAxisMode == XAXIS_ABS_TIME)
        p.ex = m_xFormat.precision <= 3 ? QStringLiteral("99:99:99.9999") : QStringLiteral("99:99:99.999999");
    else
        p.ex = CreateExampleNumber(p.xMin + m_xDisplayOffset, p.xMax + m_xDisplayOffset, m_xFormat.style,
            m_xFormat.precision, m_xFormat.extra);
    fitXLabels(p);
    // The x labels are drawn turned, so it is their text width that costs height.
    r.setHeight(r.height() - (p.exW + 8));
    fitTitles(p);
    // The frame's height is now known: an auto-scaled y range grows by the margin's share of
    // it, before the label texts are sized from the range.
    const double usable = r.height() - 2 - 2 * m_yAutoScaleMargin;
    // With a margin of 8 and a frame 218 pixels high, 200 pixels remain for the data. A range of 0
    // to 100 then grows by 8 * 100 / 200 = 4 on each side, and those 4 units take exactly 8 pixels
    // at the resulting 2 pixels a unit. A frame too low for both margins leaves the range alone.
    auto widenByMargin = [&](double& lo, double& hi) {
        if (m_yAutoScaleMargin <= 0 || !(usable > 0) || !(hi > lo))
            return;
        const double grow = m_yAutoScaleMargin * (hi - lo) / usable;
        lo -= grow;
        hi += grow;
    };
    if (m_yLeftAutoScale)
        widenByMargin(p.leftMin, p.leftMax);
    if (m_yRightAutoScale)
        widenByMargin(p.rightMin, p.rightMax);
    // Labels with the decimals that tell the ticks of a narrow range apart.
    auto labelsOf = [](double lo, double hi, const SAxisFormat& f, bool oneValue) {
        SAxisFormat labels = f;
        if (oneValue)
            return labels;
        const SLabelFormat chosen = LabelFormatFor(lo, hi, f.style, f.precision);
        labels.style = chosen.style;
        labels.precision = chosen.precision;
        return labels;
    };
    p.leftLabels = labelsOf(p.leftMin, p.leftMax, m_leftFormat, p.leftOneValue);
    p.rightLabels = labelsOf(p.rightMin, p.rightMax, m_rightFormat, p.rightOneValue);
    // Half the thickness of a turned x label. Such a label is centred on its tick, so one at the
    // frame's edge reaches out by this much; the side without y labels has to leave room for it.
    const double halfLabel = double(int(p.exH) / 2);
    if (p.hasLeft) {
        p.el = CreateExampleNumber(p.leftMin, p.leftMax, p.leftLabels.style, p.leftLabels.precision,
            p.leftLabels.extra);
        const QSizeF s = TextSize(p.labelFont, p.el);
        p.elW = s.width();
        p.elH = s.height();
        r.setLeft(r.left() + p.elW + 8);
        if (!p.hasRight)
            r.setWidth(r.width() - halfLabel);
    }
    if (p.hasRight) {
        p.er = CreateExampleNumber(p.rightMin, p.rightMax, p.rightLabels.style, p.rightLabels.precision,
            p.rightLabels.extra);
        const QSizeF s = TextSize(p.labelFont, p.er);
        p.erW = s.width();
        p.erH = s.height();
        r.setWidth(r.width() - (p.erW + 8));
        if (!p.hasLeft) {
            r.setLeft(r.left() + halfLabel);
            r.setWidth(r.width() - halfLabel);
        }
    }
    // At most a quarter of the frame's width on each side.
    p.xIn = std::clamp(m_xInset, 0.0, std::max((r.width() - 2) / 4, 0.0));
    // The view's ends lie one pixel plus the inset inside the frame: a width of 402 with an inset
    // of 10 leaves 380 pixels, or 2 a unit for a range of 190. An empty range makes a scale
    // infinite or NaN, which `paintAt` checks before using it.
    p.sx = (r.width() - 2 - 2 * p.xIn) / (p.xMax - p.xMin);
    p.sL = (r.height() - 2) / (p.leftMax - p.leftMin);
    p.sR = (r.height() - 2) / (p.rightMax - p.rightMin);
}

// Chooses the x labels' font and measures the sample text in it. The 8 + 2 pixels added to the
// titles' need are the ones `fitTitles` later takes off the height; the two must change together.
void GraphView::fitXLabels(SPaint& p)
{
    // The y-axis titles read whole at the smallest size only along a plot at least this high.
    double need = 0;
    if (p.hasLeft && !m_yAxisLeftTitle.isEmpty())
        need = std::max(need, AxisTitleNeed(p.axisFont, m_yAxisLeftTitle));
    if (p.hasRight && !m_yAxisRightTitle.isEmpty())
        need = std::max(need, AxisTitleNeed(p.axisFont, m_yAxisRightTitle));
    p.xLabelFont = XLabelFontFor(p.labelFont, p.ex, p.r.height(), need + 8 + 2,
        [](const QFont& font, const QString& text) { return TextSize(font, text).width(); });
    const QSizeF size = TextSize(p.xLabelFont, p.ex);
    p.exW = size.width();
    p.exH = size.height();
}

// Must run after the x labels have taken their strip, since the remaining height decides the
// titles' size and line breaks. The extra width of a wrapped title is added to its strip and taken
// from the frame alike, so that `titles` still finds the strip beside the labels.
void GraphView::fitTitles(SPaint& p)
{
    // Along the plot's height, with a few pixels free at each end.
    const double room = std::max(p.r.height() - 2 - 8, 0.0);
    if (p.hasLeft && !m_yAxisLeftTitle.isEmpty()) {
        p.leftFit = FitAxisTitle(p.axisFont, m_yAxisLeftTitle, room);
        p.lt += p.leftFit.extraWidth;
        p.r.setLeft(p.r.left() + p.leftFit.extraWidth);
    }
    if (p.hasRight && !m_yAxisRightTitle.isEmpty()) {
        p.rightFit = FitAxisTitle(p.axisFont, m_yAxisRightTitle, room);
        p.rh += p.rightFit.extraWidth;
        p.r.setWidth(p.r.width() - p.rightFit.extraWidth);
    }
}

void GraphView::ticks(SPaint& p)
{
    // Picks the smallest multiple of `m` that makes at most `n` intervals. For 0.3 to 9.7 with n =
    // 5 and m = 1, 1.88 rounds up to a step of 2, the first tick is 2 and count is 4; the fifth
    // tick, 10, lies outside and is dropped by `labels`. With n = 0 the step becomes infinite,
    // count stays 0 and the tick's position is NaN, so no label is drawn.
    auto steps = [](SPaint::SAxis& a, double lo, double hi, int n, double m) {
        a.step = std::ceil((hi - lo) / n / m) * m;
        a.count = 0;
        a.first = 0;
        if (std::isfinite(a.step) && a.step > 0) {
            a.count = Truncated(std::floor((hi - lo) / a.step));
            a.first = std::ceil(lo / a.step) * a.step;
        }
    };
    const QRectF& r = p.r;
    // One turned label for each one and a half label thicknesses: a width of 302 and a thickness
    // of 16 give (302 - 2 - 16) / 24, so 11.
    int n = Truncated(std::floor((r.width() - 2 - p.exH) / (1.5 * p.exH)));
    n = std::max(n, 0);
    const double m = GetMinIncrement(p.xMin, p.xMax, m_xAxisMode, m_xFormat.style, m_xFormat.precision);
    steps(p.x, p.xMin, p.xMax, n, m);
    // Ticks stay at least half a mean sample distance apart: with samples 10 apart and m = 1, a
    // step of 2 is raised to 5.
    if (p.x.step < 0.5 * p.spacing) {
        p.x.step = std::ceil(0.5 * p.spacing / m) * m;
        p.x.count = Truncated(std::floor((p.xMax - p.xMin) / p.x.step));
        p.x.first = std::ceil(p.xMin / p.x.step) * p.x.step;
    }
    if (p.hasLeft) {
        const int nl = std::max(Truncated(std::floor(r.height() - 2 - p.elH) / (1.5 * p.elH)), 0);
        steps(p.left, p.leftMin, p.leftMax, nl,
            GetMinIncrement(p.leftMin, p.leftMax, 0, p.leftLabels.style, p.leftLabels.precision));
    }
    if (p.hasRight) {
        const int nr = std::max(Truncated(std::floor(r.height() - 2 - p.erH) / (1.5 * p.erH)), 0);
        steps(p.right, p.rightMin, p.rightMax, nr,
            GetMinIncrement(p.rightMin, p.rightMax, 0, p.rightLabels.style, p.rightLabels.precision));
    }
    // With both y axes shown, one set of grid lines has to serve both. The axis with fewer ticks
    // keeps its round values and the other takes ticks at the same heights: a right axis 0 to 50
    // with step 10 gives a left axis 0 to 200 the step 40. On a tie the left axis leads.
    if (p.hasLeft && p.hasRight) {
        const double lSpan = p.leftMax - p.leftMin, rSpan = p.rightMax - p.rightMin;
        if (p.right.count < p.left.count) {
            p.left.count = p.right.count;
            p.left.first = (p.right.first - p.rightMin) / rSpan * lSpan + p.leftMin;
            p.left.step = p.right.step / rSpan * lSpan;
        } else {
            p.right.count = p.left.count;
            p.right.first = (p.left.first - p.leftMin) / lSpan * rSpan + p.rightMin;
            p.right.step = p.left.step / lSpan * rSpan;
        }
    }
}

// Places each title in the strip `layout` reserved for it, counting outwards from the finished
// frame. The offsets repeat the sums subtracted there, so a change in one place needs the same
// change in the other.
void GraphView::titles(SPaint& p, QPainter* painter)
{
    const QRectF& r = p.r;
    painter->setPen(kTitleColor);
    if (!m_plotTitle.isEmpty()) {
        painter->setFont(p.titleFont);
        painter->drawText(QRectF(r.x() + 1, r.y() + 1 - p.tb, r.width() - 2, p.tb), Qt::AlignCenter, m_plotTitle);
    }
    painter->setFont(p.axisFont);
    if (!m_xAxisTitle.isEmpty())
        painter->drawText(QRectF(r.x() + 1, p.bottom() - 1 + p.exW + 8, r.width() - 2, p.xh + 8), Qt::AlignCenter,
            m_xAxisTitle);
    // The title lies beyond the tick labels, hence the label width plus 8 in the offset.
    if (p.hasLeft && !m_yAxisLeftTitle.isEmpty())
        DrawTurnedTitle(painter, -90, QRectF(r.x() + 1 - (p.lt + p.elW + 8), r.y() - 1, p.lt, r.height() - 2), p.leftFit);
    if (p.hasRight && !m_yAxisRightTitle.isEmpty())
        DrawTurnedTitle(painter, 90, QRectF(r.x() + r.width() + 8 + p.erW, r.y() + 1, p.rh + 8, r.height() - 2),
            p.rightFit);
}

// Writes the tick labels and, on the way, records the pixel positions of the ticks in `m_yGrid`
// and `m_xGrid`. `bands` draws the grid from these lists, so it has to run after this step.
void GraphView::labels(SPaint& p, QPainter* painter)
{
    const QRectF& r = p.r;
    m_xGrid.clear();
    m_yGrid.clear();
    painter->setFont(p.labelFont);
    painter->setPen(kYLabelColor);
    auto yLabels = [&](const SPaint::SAxis& a, double lo, double s, const SAxisFormat& f, double lx, double lw,
                       double lh, int align, bool grid) {
        for (int i = 0; i <= a.count; ++i) {
            // Pixels count downwards, so values are subtracted from the bottom. The negated test
            // below also drops a NaN position.
            const double pos = p.bottom() - (a.first - lo) * s - i * a.step * s;
            if (!(r.y() <= pos && pos <= p.bottom()))
                continue;
            // A tick just under the frame's top would put half its label above the item,
            // which cuts it: the label moves down into the item, still beside its tick.
            const double top = std::max(pos - 0.5 * lh, p.bounds.top());
            painter->drawText(QRectF(lx, top, lw, lh), align | Qt::AlignVCenter,
                formatNumberForLocale(f.style, a.first + i * a.step, f.precision));
            // Only one axis feeds the grid, the right one just when there is no left one;
            // otherwise each line would be listed twice.
            if (grid)
                m_yGrid.push_back(pos);
        }
    };
    if (p.hasLeft)
        yLabels(p.left, p.leftMin, p.sL, p.leftLabels, r.x() + 1 - (p.elW + 8), p.elW + 4, p.elH, Qt::AlignRight, true);
    if (p.hasRight)
        yLabels(p.right, p.rightMin, p.sR, p.rightLabels, r.x() + r.width() + 3, p.erW + 4, p.erH, Qt::AlignLeft,
            !p.hasLeft);
    painter->setPen(kXLabelColor);
    painter->setFont(p.xLabelFont);
    painter->save();
    painter->rotate(-90);
    const QTransform inverse = painter->transform().inverted();
    for (int i = 0; i <= p.x.count; ++i) {
        const double pos = r.x() + 1 + p.xIn + (p.x.first - p.xMin) * p.sx + i * p.x.step * p.sx;
        if (!(r.x() <= pos && pos <= r.x() + r.width()))
            continue;
        const double v = p.x.first + i * p.x.step;
        QString text;
        if (m_xAxisMode == XAXIS_REL_TIME) {
            text = formatNumberForLocale(1, v * 1e-7, m_xFormat.precision);
        } else if (m_xAxisMode == XAXIS_ABS_TIME) {
            // Going through a signed integer lets a view begin before the earliest base time: a
            // negative `v` wraps and the unsigned sum comes out as `earliest` minus its size. The
            // parts below then divide by units per hour, minute and so on: 36,610,000,000 units
            // are 3661 seconds, shown as 01:01:01.000. Hours start over after a day.
            const quint64 t = quint64(int64_t(v)) + p.earliest;
            const int hours = int((t / 36000000000ull) % 24), minutes = int((t / 600000000ull) % 60);
            const int seconds = int((t / 10000000ull) % 60), millis = int((t / 10000ull) % 1000);
            text = m_xFormat.precision <= 3
                ? QString::asprintf("%02d:%02d:%02d.%03d", hours, minutes, seconds, millis)
                : QString::asprintf("%02d:%02d:%02d.%03d%03d", hours, minutes, seconds, millis, int((t / 10) % 1000));
        } else {
            // The display offset changes only the text; the tick stays where the data value puts
            // it.
            text = formatNumberForLocale(m_xFormat.style, v + m_xDisplayOffset, m_xFormat.precision);
        }
        // A box as wide as the label is thick, centred on the tick. Text turned by -90 degrees
        // reads upwards, so right alignment puts its end next to the frame.
        const QRectF device(pos - double(int(p.exH) / 2), p.bottom() + 3, p.exH, p.exW + 4);
        painter->drawText(inverse.mapRect(device), Qt::AlignRight | Qt::AlignVCenter, text);
        m_xGrid.push_back(pos);
    }
    painter->restore();
}

void GraphView::bands(SPaint& p, QPainter* target)
{
    const QRectF& r = p.r;
    // The frame's edges join the ticks, so that neighbouring entries enclose cells covering the
    // whole frame, including the partial ones at its sides. The y list runs from bottom to top,
    // which is why each cell sorts its two edges.
    m_yGrid.insert(m_yGrid.begin(), p.bottom());
    m_yGrid.push_back(r.y());
    m_xGrid.insert(m_xGrid.begin(), r.x());
    m_xGrid.push_back(r.x() + r.width());
    const bool useLeft = p.hasLeft;
    const double minA = useLeft ? p.leftMin : p.rightMin, sA = useLeft ? p.sL : p.sR;
    const double stepA = useLeft ? p.left.step : p.right.step;
    target->setPen(Qt::NoPen);
    for (size_t j = 0; j + 1 < m_yGrid.size(); ++j) {
        const double top = std::min(m_yGrid[j], m_yGrid[j + 1]), low = std::max(m_yGrid[j], m_yGrid[j + 1]);
        // The shade comes from the value at the cell's centre, not from its place in the list, so
        // a cell keeps its colour while the view is panned. With a step of 10, the cell from 20 to
        // 30 gives 2.5, which is even, and the next one 3.5, which is odd.
        const bool oddY = Odd(((p.bottom() - 0.5 * (top + low)) / sA + minA) / stepA);
        for (size_t i = 0; i + 1 < m_xGrid.size(); ++i) {
            const double left = std::min(m_xGrid[i], m_xGrid[i + 1]), right = std::max(m_xGrid[i], m_xGrid[i + 1]);
            const bool oddX = Odd((p.xMin + (0.5 * (left + right) - r.x() - p.xIn) / p.sx) / p.x.step);
            target->setBrush(kBandColors[(oddY ? 2 : 0) + (oddX ? 1 : 0)]);
            // Grid positions are in item coordinates; the shift moves them to the image's origin
            // and is zero when drawing straight to the item.
            target->drawRect(QRectF(left - p.shiftX, top - p.shiftY, right - left, low - top));
        }
    }
    target->setBrush(Qt::NoBrush);
    target->setPen(QPen(kHorizontalGrid, 1, Qt::DotLine));
    for (const double y : m_yGrid) {
        const int yy = Truncated(y - p.shiftY);
        target->drawLine(Truncated(p.x0 + 1), yy, Truncated(p.x0 + p.w - 1), yy);
    }
    target->setPen(QPen(kVerticalGrid, 1, Qt::DotLine));
    for (const double x : m_xGrid) {
        const int xx = Truncated(x - p.shiftX);
        target->drawLine(xx, Truncated(p.y0), xx, Truncated(p.y0 + p.h));
    }
}

void GraphView::lines(SPaint& p, QPainter* target)
{
    // Distance from the view's start to the point labelled zero. In normal mode that includes the
    // display offset: a view from 10 with an offset of -15 has its zero at data value 15, 5 units
    // in. The time labels do not use the offset, so neither does their zero line.
    const double z = m_xAxisMode != XAXIS_NORMAL ? -p.xMin : -(p.xMin + m_xDisplayOffset);
    const int px = Truncated(std::round(z * p.sx) + p.x0 + p.xIn);
    // A zero at an end of the axis lies under the frame without the inset; with it, the line
    // would stand apart from the frame beside the first sample, as a stray mark.
    const bool zeroInside = p.xIn <= 0 || (z > 0 && z < p.xMax - p.xMin);
    if (zeroInside && p.x0 <= px && px < p.x0 + p.w) {
        target->setPen(QPen(kXZero, 1, Qt::DashLine));
        target->drawLine(px, Truncated(p.y0), px, Truncated(p.y0 + p.h));
    }
    target->setPen(QPen(kYZero, 1, Qt::DashLine));
    auto yZero = [&](double s, double lo) {
        // Zero lies `lo` units below the lower bound: for lo = -20 at 2 pixels a unit the line is
        // 40 pixels above the bottom. A positive `lo` puts it under the frame, where the test
        // drops it.
        const int q = Truncated(std::round(s * lo) + p.y0 + p.h);
        if (p.y0 <= q && q < p.y0 + p.h)
            target->drawLine(Truncated(p.x0), q, Truncated(p.x0 + p.w), q);
    };
    if (p.hasLeft)
        yZero(p.sL, p.leftMin);
    if (p.hasRight)
        yZero(p.sR, p.rightMin);
    if (m_showRefLine) {
        const int rp = Truncated(std::round((m_refLinePos - p.xMin) * p.sx + p.x0 + p.xIn));
        if (p.x0 <= rp && rp < p.x0 + p.w) {
            target->setPen(QPen(m_refLineColor, 1, Qt::DashLine));
            target->drawLine(rp, Truncated(p.y0), rp, Truncated(p.y0 + p.h));
        }
    }
}

namespace {

// The visible index range of a curve: one sample beyond each end of the view.
bool VisibleRange(QtTypedBuffer* buffer, double off, double xMin, double xMax, int32_t& first, int32_t& last)
{
    // Expects x values in ascending order, since it only looks for the first sample not before the
    // view and the last one not after it. For x = 0 to 9 and a view of 3.5 to 6.2 these are 4 and
    // 6, widened to 3 and 7 so that the line runs out of the frame on both sides. A view between
    // two samples, such as 3.2 to 3.8, still yields 3 and 4. The negated tests step over NaN.
    const CSamples xs(buffer);
    const int64_t n = buffer->size();
    int64_t i0 = 0;
    while (i0 < n && !(xs[i0] + off >= xMin))
        ++i0;
    int64_t i1 = n - 1;
    while (i1 >= 0 && !(xs[i1] + off <= xMax))
        --i1;
    if (i0 >= n || i1 < 0) {
        first = last = -1;
        return false;
    }
    first = int32_t(std::max<int64_t>(0, i0 - 1));
    last = int32_t(std::min<int64_t>(i1 + 1, n - 1));
    return true;
}

}  // namespace

// Draws one curve in one of two ways, by how densely its visible samples lie: a polyline with
// optional markers, or, from about three samples a pixel, one vertical stroke per pixel column.
// Positions are computed from `x0`, `y0`, `w` and `h`, so the same code serves the item and the
// image.
void GraphView::lineCurve(SPaint& p, QPainter* target, GraphViewItem* c)
{
    const CSamples xs(c->xData()), ys(c->yData());
    const double off = double(c->timeOffset);
    const bool left = c->axis() == GraphViewItem::AXIS_LEFT;
    const double minC = left ? p.leftMin : p.rightMin, maxC = left ? p.leftMax : p.rightMax;
    const int64_t n = c->xData()->size();
    m_points.clear();
    int32_t first = -1, last = -1;
    // For the image `paintAt` has already found the range in this same paint and stored it in the
    // curve; -1 marks one wholly out of view.
    if (p.toImage) {
        first = c->firstVisible;
        last = c->lastVisible;
        if (first < 0 || last < 0)
            return;
    } else if (!VisibleRange(c->xData(), off, p.xMin, p.xMax, first, last)) {
        return;
    }
    const int64_t len = last - first;
    m_points.reserve(size_t(len + 1));
    const double sy = (p.h - 2) / (maxC - minC);
    const double span = double(Truncated((xs[last] - xs[first]) * p.sx));
    const QColor color = c->color().isValid() ? c->color() : QColor(Qt::black);
    // On 400 pixels, 1000 intervals are below the limit of 1200 and give a polyline, 1300 do not.
    // The line is 2 pixels thick once each sample has two pixels or more, and markers need more
    // than one pixel per interval.
    if (double(len) < 3 * span) {
        target->setPen(QPen(color, 0.5 * span >= double(len + 1) ? 2 : 1));
        target->setBrush(color);
        target->setRenderHint(QPainter::Antialiasing, true);
        const bool markers = m_showMarkers && double(len) < span;
        QPointF lastMarker(0, 0);
        std::vector<std::pair<size_t, size_t>> runs;  // runs of points between values of no number
        size_t runStart = 0;
        for (int64_t k = first; k <= last; ++k) {
            const double yk = ys[k];
            if (!std::isfinite(yk) || !std::isfinite(xs[k])) {
                // A gap ends the current run. Runs index `m_points`, which holds no entry for the
                // gap itself: values 1, 2, NaN, 3 give the runs 0 to 2 and 2 to 3, end excluded.
                // Without them the polyline would bridge the gap.
                runs.emplace_back(runStart, m_points.size());
                runStart = m_points.size();
                continue;
            }
            const double xk = xs[k] + off;
            const QPointF pt((xk - p.xMin) * p.sx + p.x0 + 1 + p.xIn, p.y0 + p.h - ((yk - minC) * sy + 1));
            // The samples beyond the view's ends only lead the line out of the frame: a marker
            // of theirs would stand cut at its side.
            if (markers && xk >= p.xMin && xk <= p.xMax) {
                // Samples equal to the curve's lowest or highest value get a larger marker and are
                // never thinned out. Others are skipped while they lie within 6 pixels, in both
                // directions, of the last small marker drawn.
                if (yk != c->yMax() && yk != c->yMin()) {
                    if (k == first || std::fabs(lastMarker.x() - pt.x()) > 6 || std::fabs(lastMarker.y() - pt.y()) > 6) {
                        target->drawEllipse(QRectF(pt.x() - 2, pt.y() - 2, 4, 4));
                        lastMarker = pt;
                    }
                } else {
                    target->drawEllipse(QRectF(pt.x() - 4, pt.y() - 4, 8, 8));
                }
            }
            m_points.push_back(pt);
        }
        runs.emplace_back(runStart, m_points.size());
        // The line itself is smoothed only below 1.5 points per pixel of frame width, so under 600
        // points on 400 pixels.
        target->setRenderHint(QPainter::Antialiasing, 1.5 * p.r.width() > double(m_points.size()));
        target->setBrush(Qt::NoBrush);
        for (const auto& [from, to] : runs) {
            if (to > from)
                target->drawPolyline(m_points.data() + from, int(to - from));
        }
        return;
    }
    // Several samples a pixel: one vertical segment from the lowest to the highest value of
    // each pixel column.
    const double d = 1.0 / p.sx;
    int64_t k = first;
    // The x value at which the current column ends, one pixel's worth of data after its start; it
    // advances by the same amount with each column.
    double edge = xs[first] + d + off;
    int c0 = Truncated((xs[first] + off - p.xMin) * p.sx);
    const int cLast = Truncated((xs[last] + off - p.xMin) * p.sx);
    if (cLast < c0)
        return;
    for (int col = c0;; ++col) {
        double hi = ys[k], lo = hi;
        while (k < n) {
            if (xs[k] + off > edge) {
                // Steps back so that the next column begins with this one's last sample, which
                // joins neighbouring strokes: with samples at 0.2, 0.7 and 1.4 and an edge at 1,
                // the second column covers 0.7 and 1.4. A column without samples of its own thus
                // repeats the last value instead of leaving a hole.
                if (k != first)
                    --k;
                break;
            }
            const double v = ys[k];
            // A NaN met here leaves both extremes as they are, but one that started the column
            // stays in them.
            hi = std::max(hi, v);
            lo = std::min(lo, v);
            ++k;
        }
        double top = (hi - minC) * sy, low = (lo - minC) * sy;
        // A column whose first value is no number draws nothing.
        if (!std::isfinite(top) || !std::isfinite(low)) {
            edge += d;
            if (!(k < n && col + 1 <= cLast))
                break;
            continue;
        }
        // A flat column would have no height; it is stretched about its middle to one pixel, so a
        // height of 0.2 grows by 0.4 at each end.
        if (top - low < 1) {
            const double grow = 0.5 * (1 - (top - low));
            top += grow;
            low -= grow;
        }
        m_points.emplace_back(p.x0 + 1 + p.xIn + col, p.y0 + p.h - (low + 1));
        m_points.emplace_back(p.x0 + 1 + p.xIn + col, p.y0 + p.h - (top + 1));
        edge += d;
        if (!(k < n && col + 1 <= cLast))
            break;
    }
    target->setPen(QPen(color, 1));
    target->setRenderHint(QPainter::Antialiasing, false);
    // Two consecutive points make one stroke, hence half the count.
    target->drawLines(m_points.data(), int(m_points.size() / 2));
}

// Draws every visible curve's samples as filled bars, later curves over earlier ones. The y scale
// is that of the axis the curve belongs to.
void GraphView::bars(SPaint& p, QPainter* painter)
{
    const QRectF& r = p.r;
    painter->setPen(Qt::NoPen);
    for (GraphViewItem* c : std::as_const(p.visible)) {
        const bool left = c->axis() == GraphViewItem::AXIS_LEFT;
        const double minC = left ? p.leftMin : p.rightMin, maxC = left ? p.leftMax : p.rightMax;
        QtTypedBuffer* xs = c->xData();
        QtTypedBuffer* ys = c->yData();
        const uint32_t n = xs->size();
        const double bx = (r.width() - 2) / (p.xMax - p.xMin), by = (r.height() - 2) / (maxC - minC);
        // The bar width is the curve's x extent shared among its samples: 10 samples from 0 to 90
        // at 2 pixels a unit give 18 pixels. A single sample has no extent and takes the full
        // width.
        double width = n == 1 ? r.width() - 2 : bx * (xs->getAt(n - 1) - xs->getAt(0)) / n;
        width = std::max(width, 1.0);
        painter->setBrush(c->color());
        for (uint32_t k = 0; k < n; ++k) {
            // Bars rise from the axis's lower bound, not from zero, and stand centred on their x
            // value.
            const double hk = (ys->getAt(k) - minC) * by + 1;
            painter->drawRect(QRectF(r.x() + 1 + (xs->getAt(k) - p.xMin) * bx - 0.5 * width, p.bottom() - hk, width, hk));
        }
    }
}

// Writes the ranges just painted, widening and margin included, back into the view bounds of the
// axes that auto-scale; fixed axes are left alone. Bounds come in pairs, so i / 2 finds the axis:
// 4 and 5 belong to the right one. Signals go out in a second pass, so that a handler of the first
// one already finds all bounds updated.
void GraphView::finish(SPaint& p)
{
    const double used[6] = {p.xMin, p.xMax, p.leftMin, p.leftMax, p.rightMin, p.rightMax};
    const bool autoScaled[3] = {m_xAutoScale, m_yLeftAutoScale, m_yRightAutoScale};
    bool changed[6] = {};
    for (int i = 0; i < 6; ++i) {
        if (autoScaled[i / 2] && m_view[i] != used[i]) {
            m_view[i] = used[i];
            changed[i] = true;
        }
    }
    for (int i = 0; i < 6; ++i) {
        if (changed[i])
            emitViewBound(i);
    }
}

void GraphView::paint(QPainter* painter)
{
    paintAt(painter, window() ? window()->devicePixelRatio() : 1.0);
}

// Runs the steps in the order their data needs: `ranges`, `layout`, `ticks`, then text, then bands
// and lines, and the curves over them. Without a visible curve it returns before touching the
// painter or the remembered plot rectangle.
void GraphView::paintAt(QPainter* painter, qreal devicePixelRatio)
{
    SPaint p;
    p.bounds = boundingRect();
    if (!ranges(p))
        return;
    layout(p, painter);
    const QRectF& r = p.r;
    // An empty or reversed x range, a range with no number, or a frame of 2 pixels or less
    // has no scale to place anything by: only the frame is drawn.
    const bool drawable = p.xMax > p.xMin && std::isfinite(p.sx) && std::isfinite(p.sL) && std::isfinite(p.sR) &&
        p.sL > 0 && p.sR > 0 && r.width() > 2 && r.height() > 2;
    if (drawable) {
        ticks(p);
        titles(p, painter);
        labels(p, painter);
        // Dense line plots on high-density screens are drawn 1:1 into an image first.
        if (devicePixelRatio >= 1.25 && m_plotType == PLOT_LINE) {
            qint64 total = 0;
            bool sparse = false;
            for (GraphViewItem* c : std::as_const(p.visible)) {
                // Also stores the index range in the curve, which `lineCurve` relies on when
                // drawing into the image.
                if (!VisibleRange(c->xData(), double(c->timeOffset), p.xMin, p.xMax, c->firstVisible, c->lastVisible))
                    continue;
                const qint64 count = c->lastVisible - c->firstVisible + 1;
                total += count;
                const double width = c->xData()->getAt(uint(c->lastVisible)) - c->xData()->getAt(uint(c->firstVisible));
                // The same limit by which `lineCurve` chooses a polyline, at three samples a
                // pixel. The image is used only when more than 512 samples are in view and at
                // least one curve is below that density.
                sparse = sparse || 3.0 * Truncated(width * p.sx) >= double(count);
            }
            p.toImage = total > 512 && sparse;
        }
        QPainter imagePainter;
        QPainter* target = painter;
        if (p.toImage) {
            const QSize size(int(r.width()), int(r.height()));
            // The image is kept between paints and replaced only on a change of size. It needs no
            // clearing, because the bands cover the whole frame before anything else is drawn.
            if (!m_image || m_image->size() != size)
                m_image = std::make_unique<QImage>(size, QImage::Format_RGB32);
            imagePainter.begin(m_image.get());
            target = &imagePainter;
            p.w = size.width();
            p.h = size.height();
            p.shiftX = r.x();
            p.shiftY = r.y();
        } else {
            p.x0 = r.x();
            p.y0 = r.y();
            p.w = r.width();
            p.h = r.height();
        }
        // The bands are opaque, so they have to come first, and the zero and reference lines next,
        // to lie beneath the curves.
        bands(p, target);
        lines(p, target);
        if (!p.toImage)
            painter->setClipRect(r);
        if (m_plotType == PLOT_LINE) {
            for (GraphViewItem* c : std::as_const(p.visible))
                lineCurve(p, target, c);
        } else {
            bars(p, painter);
        }
        painter->setRenderHint(QPainter::Antialiasing, false);
        if (p.toImage) {
            // The painter has to let go of the image before the image is drawn from.
            imagePainter.end();
            painter->drawImage(r, *m_image);
        } else {
            painter->setClipping(false);
        }
    }
    // The frame comes last, over the ends of grid lines and curves.
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);
    m_plotRect = QRectF(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2);
    m_plotXInset = p.xIn;
    // Bounds without a usable range stay as they were.
    if (drawable)
        finish(p);
}
