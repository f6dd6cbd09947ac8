/*
 * Turns axis format texts into a style and a precision, and numbers into locale labels by them.
 * ParseFormat yields the pair, LabelFormatFor adapts it to the range on show by asking
 * GetMinIncrement how far apart two labels must be, and formatNumberForLocale writes the labels.
 * CreateExampleNumber runs the same formatter over samples of the range, so its text follows the
 * locale and style of the real labels. Nothing here keeps state between calls.
 */
#include "plots/GraphFormats.h"

#include <QLocale>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Reads a decimal number at `p`; false when it does not fit an int.
bool ReadNumber(const char*& p, int& out)
{
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        // Checking after every digit keeps `value` at no more than INT_MAX before the next
        // multiplication, so the long long cannot overflow however many digits follow.
        if (value > INT_MAX)
            return false;
        ++p;
    }
    out = int(value);
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Labels of values this large take the exponent form.
constexpr double kLargestFixedLabel = 1e15;

// The power of ten of the leading digit: 250 gives 2 and 0.05 gives -2. Zero and non-finite
// values, which have no usable logarithm, count as 0.
int DecimalExponent(double v)
{
    return v == 0.0 || !std::isfinite(v) ? 0 : int(std::floor(std::log10(std::fabs(v))));
}

}  // namespace

bool ParseFormat(const char* text, int& style, int& precision, int& extra)
{
    if (!text || *text != '%')
        return false;
    const char* p = text + 1;
    int readPrecision = 4, readExtra = 3;
    // A number before the point is the precision only when no point follows: "%8f" gives 8,
    // "%8.3f" gives 3, and "%8.f" falls back to 4.
    if (IsDigit(*p) && !ReadNumber(p, readPrecision))
        return false;
    if (*p == '.') {
        ++p;
        readPrecision = 4;
        if (IsDigit(*p) && !ReadNumber(p, readPrecision))
            return false;
    }
    if (*p == ':') {
        ++p;
        if (IsDigit(*p) && !ReadNumber(p, readExtra))
            return false;
    }
    int readStyle = 0;
    switch (*p) {
    case 'd':
        readStyle = 0;
        break;
    case 'f':
        readStyle = 1;
        break;
    case 'e':
        readStyle = 2;
        break;
    case 'g':
        readStyle = 3;
        break;
    default:
        return false;
    }
    if (p[1] != '\0')
        return false;
    // The outputs are written only here, after the whole text has passed, so a caller's old values
    // survive a bad format.
    style = readStyle;
    precision = readPrecision;
    extra = readExtra;
    return true;
}

QString formatNumberForLocale(int style, double value, int precision)
{
    // A label of no number says so rather than a locale's guess or an integer's overflow.
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    switch (style) {
    case 1:
        return locale.toString(value, 'f', precision);
    case 2:
        return locale.toString(value, 'e', precision);
    case 3:
        return locale.toString(value, 'g', precision);
    default: {
        // Rounding comes before the range test because the conversion to qlonglong is undefined
        // for a double outside the 64-bit range; the limit 9.2e18 lies just below 2^63.
        const double rounded = std::round(value);
        // Beyond the 64-bit range the integer form has no digits to give.
        if (!(std::fabs(rounded) < 9.2e18))
            return locale.toString(value, 'g', 6);
        return locale.toString(qlonglong(rounded));
    }
    }
}

QString CreateExampleNumber(double min, double max, int style, int precision, int /*extra*/)
{
    // 19 steps between 20 samples, so the first falls on `min` and the last on `max`.
    const double step = (max - min) / 19.0;
    QString kept;
    for (int i = 0; i < 20; ++i) {
        double v = min + i * step;
        // Positive samples are negated so that the text includes room for a minus sign.
        if (v > 0)
            v = -v;
        const QString text = formatNumberForLocale(style, v, precision);
        if (i == 0 || text.size() > kept.size())
            kept = text;
    }
    // Besides ASCII digits this replaces the digits of other scripts, which the system locale may
    // use.
    for (QChar& c : kept) {
        if ((c.unicode() < 128 && c.isDigit()) || (c.unicode() > 127 && c.category() == QChar::Number_DecimalDigit))
            c = QLatin1Char('9');
    }
    return kept;
}

double GetMinIncrement(double min, double max, int mode, int style, int precision)
{
    // The time modes count 100-nanosecond ticks, 10^7 to the second: precision 3 gives 10^4 ticks,
    // one millisecond.
    if (mode == 1)
        return std::pow(10.0, 7 - precision);
    if (mode == 2)
        return precision <= 3 ? 10000.0 : 10.0;
    if (style == 1)
        return 1.0 / std::pow(10.0, precision);
    // The end with the smaller exponent decides, as its labels resolve the finest step: for 100 to
    // 2000 with precision 3 the exponents are 2 and 3, so the step is 10^-(3-2) = 0.1.
    if (style == 2 || style == 3)
        return 1.0 / std::pow(10.0, precision - std::min(DecimalExponent(min), DecimalExponent(max)));
    return 1.0;
}

SLabelFormat LabelFormatFor(double min, double max, int style, int precision)
{
    SLabelFormat format{style, precision};
    // Fixed digits beyond a double's sixteen tell nothing and take the plot's width (the float
    // range's labels alone are wider than a plot): such values are written with an exponent.
    const double largest = std::max(std::fabs(min), std::fabs(max));
    if ((style == 0 || style == 1) && largest >= kLargestFixedLabel && std::isfinite(largest)) {
        format.style = 2;
        format.precision = style == 0 ? 2 : precision;
    }
    // `!(span > 0)` also catches a NaN span, which `span <= 0` would let through.
    const double span = max - min;
    if (!(span > 0) || !std::isfinite(span) || GetMinIncrement(min, max, 0, format.style, format.precision) * 2 <= span)
        return format;
    // An integer format has no decimals to add, so it becomes fixed with 0 and the loop adds only
    // what is needed: for 10 to 11 a step of 1 is too coarse, 0.1 fits twice, and the result is
    // one decimal.
    if (format.style != 1 && format.style != 2 && format.style != 3) {
        format.style = 1;
        format.precision = 0;
    }
    const double finest = std::pow(10.0, DecimalExponent(std::max(std::fabs(min), std::fabs(max))) - 6);
    constexpr int kMostDigits = 15;
    while (format.precision < kMostDigits) {
        const double step = GetMinIncrement(min, max, 0, format.style, format.precision);
        // The second test stops before a digit finer than `finest`; the factor 0.999 absorbs the
        // rounding of pow, so that a step equal to the limit is still allowed. Around 300 the
        // limit is 0.0001, hence at most four fixed decimals.
        if (step * 2 <= span || step / 10 < finest * 0.999)
            break;
        ++format.precision;
    }
    return format;
}
