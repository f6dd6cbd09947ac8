/*
 * Reads and writes single settings through QSettings and gives the caller's fallback for a value
 * that is absent, of the wrong kind or out of range. The typed readers fetch a variant, check its
 * type and convert it, so text from an INI file and a native variant give the same result. Each
 * call creates its own default QSettings, so the application and organisation names must be set
 * before the first one.
 */
#include "SettingsStore.h"

#include <QSettings>

#include <cmath>
#include <limits>

namespace settingsstore {

namespace {

// The value as a plain scalar: an INI file gives back text for everything it stored, the
// cache of this process gives back the variant written. Lists, byte arrays, maps and the
// like (which no setting of this program writes) are none.
bool scalar(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
        return true;
    // An absent key gives an invalid variant, which ends here too, so readers that test for a
    // scalar need no separate check for it.
    default:
        return false;
    }
}

// A whole number in 64 bits, from a number or a text; false for anything else.
bool wholeNumber(const QVariant& value, qint64& out)
{
    if (!scalar(value) || value.typeId() == QMetaType::Bool)
        return false;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // Up to 9.0e15, just under 2^53, a double holds every whole number exactly. 3.0 gives 3;
        // 3.5 is refused.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
            return false;
        out = static_cast<qint64>(d);
        return true;
    }
    bool ok = false;
    // " 42 " gives 42, while the text "3.0" and numbers beyond 64 signed bits fail.
    out = value.toString().trimmed().toLongLong(&ok);
    return ok;
}

QVariant stored(const QString& key)
{
    return QSettings().value(key);
}

} // namespace

bool readBool(const QString& key, bool fallback)
{
    const QVariant value = stored(key);
    if (!value.isValid())
        return fallback;
    // Booleans are handled first because wholeNumber() refuses them. After that, "2" counts as
    // true, and a text such as "yes" gives the fallback.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    qint64 number = 0;
    if (wholeNumber(value, number))
        return number != 0;
    if (!scalar(value))
        return fallback;
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

int readInt(const QString& key, int fallback, int low, int high)
{
    qint64 number = 0;
    // A value out of range is replaced by the fallback, not clamped: with the range 0 to 10, a
    // stored 11 gives the fallback, which is itself not checked.
    if (!wholeNumber(stored(key), number) || number < low || number > high)
        return fallback;
    return static_cast<int>(number);
}

unsigned readUInt(const QString& key, unsigned fallback, unsigned low, unsigned high)
{
    qint64 number = 0;
    // Compared in 64 bits before narrowing, so -1 and 4294967296 are refused and do not wrap to a
    // valid number.
    if (!wholeNumber(stored(key), number) || number < qint64(low) || number > qint64(high))
        return fallback;
    return static_cast<unsigned>(number);
}

float readFloat(const QString& key, float fallback, float low, float high)
{
    const QVariant value = stored(key);
    if (!scalar(value) || value.typeId() == QMetaType::Bool)
        return fallback;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    // The finite test is needed because "nan" converts successfully and would pass both range
    // comparisons.
    if (!ok || !std::isfinite(number) || number < low || number > high)
        return fallback;
    return static_cast<float>(number);
}

bool tryReadString(const QString& key, QString& out)
{
    const QVariant value = stored(key);
    // On failure the output stays untouched; readString() relies on this by filling it with the
    // fallback beforehand.
    if (!value.isValid() || !scalar(value))
        return false;
    out = value.toString();
    return true;
}

QString readString(const QString& key, const QString& fallback)
{
    QString text = fallback;
    tryReadString(key, text);
    return text;
}

void write(const QString& key, const QVariant& value)
{
    QSettings().setValue(key, value);
}

void remove(const QString& key)
{
    // Also removes the settings grouped below this key.
    QSettings().remove(key);
}

bool contains(const QString& key)
{
    // True even for a value that the typed readers would reject.
    return QSettings().contains(key);
}

} // namespace settingsstore
