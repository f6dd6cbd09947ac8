.pragma library
// Number and unit texts of measured values. Units are the document unit numbers:
// 0 counts, 1 user radiance, 2 user temperature, 3 object signal, 4 factory radiance,
// 5 factory temperature, 8 to 10 the colour channels, 11 RGB average.

// Fixed-point text in the locale, without group separators.
function fixed(locale, value, precision) {
    locale.numberOptions = 1 // Locale.OmitGroupSeparator
    return Number(value).toLocaleString(locale, 'f', precision)
}

// The value's text for a unit and a precision field; null for a unit without one.
function formatValue(locale, unit, field, value, precision) {
    switch (unit) {
    case 0: case 11: case 8: case 9: case 10: case 3: case 5: case 2:
        return fixed(locale, value, precision)
    case 4: case 1:
        if (Number.isInteger(value))
            return fixed(locale, value, 0)
        // Counts, areas, lengths, emissivity and distance read best in fixed point.
        if ([6, 7, 8, 9, 10, 11].indexOf(field) >= 0)
            return fixed(locale, value, precision)
        return Number(value).toExponential(precision)
    default:
        return null
    }
}

// "°C", "°F", "K", "°R" for temperatures (by temperature type), the radiance unit, else "".
function suffix(unit, temperatureType) {
    if (unit === 2 || unit === 5)
        return ["°C", "°F", "K", "°R"][temperatureType] || ""
    if (unit === 1 || unit === 4)
        return "W/cm²/sr"
    return ""
}

// The number the user typed in the locale's own form (a decimal comma where the locale has
// one, group separators allowed), or `previous` when the text is not a number there.
function readLocaleNumber(locale, text, previous) {
    var trimmed = String(text).trim()
    if (trimmed.length === 0)
        return previous
    try {
        var value = Number.fromLocaleString(locale, trimmed)
        return isNaN(value) ? previous : value
    } catch (e) {
        return previous
    }
}
