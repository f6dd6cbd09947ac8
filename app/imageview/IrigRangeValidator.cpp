/*
 * Judges a typed time text by fixed character positions, then by field ranges, then against the
 * allowed range. The mode flags decide the expected length and whether the text is read as a
 * moment or as a span added to the file's first time. Every setter goes through one helper that
 * stores a changed value and announces it, so that a text field can check its present text again
 * under the new rules.
 */
#include "IrigRangeValidator.h"

#include <QtQml/qqml.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace {

// All four times start from this one value, so until the range is set it holds a single instant.
zvk::CDateTime NeutralTime()
{
    return zvk::CDateTime::FromTimestampFiletime(0, zvk::CDateTime::Unknown, std::nullopt);
}

// The field at [first, first + count) as a number; nullopt unless every character is an
// ASCII digit (a sign or a blank is not part of the layout).
std::optional<int64_t> Field(const QString& text, qsizetype first, qsizetype count)
{
    int64_t value = 0;
    for (qsizetype i = first; i < first + count; ++i) {
        // at() needs a valid index, so the caller must have checked the text's length first.
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // Builds the number digit by digit: "045" goes 0, 4, 45.
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

}  // namespace

IrigRangeValidator::IrigRangeValidator(QObject* parent)
    : QValidator(parent),
      m_earliest(NeutralTime()),
      m_latest(NeutralTime()),
      m_fileFirstTime(NeutralTime()),
      m_fileLastTime(NeutralTime())
{
}

QValidator::State IrigRangeValidator::validate(QString& input, int&) const
{
    // "ddd:hh:nn:ss.mmm" has 16 characters, "yyyy:" adds 5 and microseconds add 3, so the default
    // settings expect 19. The exact match also keeps every fixed index below inside the text.
    const qsizetype length = (m_inputHasYear ? 21 : 16) + (m_inputHasMicrosecondPrecision ? 3 : 0);
    if (input.size() != length)
        return Intermediate;
    const zvk::CDateTime parsed = zvk::CDateTime::ParseIrig(input.toUtf8().toStdString());

    // Everything after the year sits at the same places, shifted by the year's five.
    const qsizetype o = m_inputHasYear ? 5 : 0;
    if (m_inputHasYear && input.at(4) != QLatin1Char(':'))
        return Intermediate;
    // In "045:12:30:15.250" the colons stand at 3, 6 and 9 and the point at 12. With a year they
    // stand at 8, 11, 14 and 17.
    if (input.at(o + 3) != QLatin1Char(':') || input.at(o + 6) != QLatin1Char(':')
        || input.at(o + 9) != QLatin1Char(':') || input.at(o + 12) != QLatin1Char('.'))
        return Intermediate;

    const auto day = Field(input, o, 3);
    const auto hour = Field(input, o + 4, 2);
    const auto minute = Field(input, o + 7, 2);
    const auto second = Field(input, o + 10, 2);
    const auto milliseconds = Field(input, o + 13, 3);
    // Without microsecond input the field counts as a present zero, so the check for missing
    // fields passes.
    const auto microseconds = m_inputHasMicrosecondPrecision ? Field(input, o + 16, 3) : std::optional<int64_t>(0);
    if (!day || !hour || !minute || !second || !milliseconds || !microseconds)
        return Intermediate;
    // Days of a year count from 1, while a span may be shorter than one day.
    const int64_t firstDay = m_inputHasRelativeTime ? 0 : 1;
    if (*day < firstDay || *day > 366 || *hour > 23 || *minute > 59 || *second > 59)
        return Intermediate;

    if (m_inputHasRelativeTime) {
        // The text "001:02:00:00.500250" gives 86'400'000'000 + 7'200'000'000 + 500'000 + 250 =
        // 93'600'500'250 microseconds. The factors are 64-bit, as even one day is too much for 32
        // bits.
        const int64_t span = *day * 86'400'000'000LL + *hour * 3'600'000'000LL + *minute * 60'000'000LL
            + *second * 1'000'000LL + *milliseconds * 1'000LL + *microseconds;
        const zvk::CDateTime t = m_fileFirstTime + std::chrono::microseconds(span);
        // All the bounds are inclusive. This branch returns before parsed.ok() is asked, so the
        // parser's verdict on a text such as day 000 does not matter for a span.
        return m_earliest <= t && t <= m_latest && t <= m_fileLastTime ? Acceptable : Intermediate;
    }
    if (!parsed.ok())
        return Intermediate;
    if (m_inputHasYear)
        return m_earliest <= parsed && parsed <= m_latest ? Acceptable : Intermediate;
    // The typed time and both bounds lose their year in the same way, so the comparison is between
    // like values.
    const zvk::CDateTime p = parsed.asIrigNoYear();
    return m_earliest.asIrigNoYear() <= p && p <= m_latest.asIrigNoYear() ? Acceptable : Intermediate;
}

template <typename T>
void IrigRangeValidator::Set(T& stored, const T& value, void (IrigRangeValidator::*changed)())
{
    // Setting an equal value stays silent, so a binding that is evaluated again does not cause
    // another validation.
    if (stored == value)
        return;
    stored = value;
    // The value is stored first, so handlers read the new one. The parameter hides the inherited
    // signal of the same name, which is why the next line needs `this->`.
    emit(this->*changed)();
    emit this->changed();
}

void IrigRangeValidator::setEarliest(const zvk::CDateTime& value)
{
    Set(m_earliest, value, &IrigRangeValidator::earliestChanged);
}

void IrigRangeValidator::setLatest(const zvk::CDateTime& value)
{
    Set(m_latest, value, &IrigRangeValidator::latestChanged);
}

void IrigRangeValidator::setFileFirstTime(const zvk::CDateTime& value)
{
    Set(m_fileFirstTime, value, &IrigRangeValidator::fileFirstTimeChanged);
}

void IrigRangeValidator::setFileLastTime(const zvk::CDateTime& value)
{
    Set(m_fileLastTime, value, &IrigRangeValidator::fileLastTimeChanged);
}

void IrigRangeValidator::setInputHasMicrosecondPrecision(bool value)
{
    // Changes the expected length by 3, so a text that was complete before becomes Intermediate
    // when it is validated again.
    Set(m_inputHasMicrosecondPrecision, value, &IrigRangeValidator::inputHasMicrosecondPrecisionChanged);
}

void IrigRangeValidator::setInputHasYear(bool value)
{
    Set(m_inputHasYear, value, &IrigRangeValidator::inputHasYearChanged);
}

void IrigRangeValidator::setInputHasRelativeTime(bool value)
{
    Set(m_inputHasRelativeTime, value, &IrigRangeValidator::inputHasRelativeTimeChanged);
}

void IrigRangeValidator::declareQML()
{
    // Has to run before the engine loads QML that uses the type.
    qmlRegisterType<IrigRangeValidator>("com.vyra", 1, 0, "IrigRangeValidator");
}

#include "moc_IrigRangeValidator.cpp"
