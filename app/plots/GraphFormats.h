#pragma once
/// \file
/// The number formats of the graph's axes: "%" [digits] ["." [digits]] [":" [digits]] and one
/// of the letters d (integer), f (fixed), e (scientific) and g (general), their labels in the
/// system locale, the widest label of a range and the smallest tick step.

#include <QString>

/// Reads an axis format. Style 0 integer, 1 fixed, 2 scientific, 3 general; precision 4
/// unless a number gives it (the one after "." when there is a "."); `extra` (3 unless a
/// number follows ":") has no effect. False, writing nothing, for any other text and for
/// numbers too large for an int.
bool ParseFormat(const char* text, int& style, int& precision, int& extra);

/// The value in the system locale without group separators: style 1 fixed, 2 scientific
/// with `precision` digits after the point, 3 general with `precision` significant digits,
/// anything else the value rounded half away from zero to an integer. NaN is "nan", the
/// infinities "inf" and "-inf".
QString formatNumberForLocale(int style, double value, int precision);

/// A text at least as wide as any label of [min, max]: the longest of 20 negated samples
/// across the range, its digits replaced by 9.
QString CreateExampleNumber(double min, double max, int style, int precision, int extra);

/// The smallest tick step of an axis: for the time modes (1 relative, 2 absolute) in
/// 100-nanosecond ticks, otherwise by the format's style and precision.
double GetMinIncrement(double min, double max, int mode, int style, int precision);

/// How the labels of an axis over [min, max] are written.
struct SLabelFormat {
    int style = 0;
    int precision = 4;
};

/// The format's own style and precision, unless the range is wider than 0 yet narrower than two
/// of the format's smallest steps, where no two labels could tell its values apart: then more
/// decimals (an integer format turns fixed) until two steps fit, never finer than about a
/// millionth of the range's magnitude (what a float sample resolves) nor beyond 15 digits.
/// An integer or fixed format over values of 1e15 or more in magnitude turns scientific (with
/// the fixed format's decimals, or 2), as their fixed digits would tell nothing.
SLabelFormat LabelFormatFor(double min, double max, int style, int precision);
