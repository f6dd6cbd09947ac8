#include "imageview/IrigRangeValidator.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <random>

namespace {

using V = IrigRangeValidator;
using zvk::CDateTime;

CDateTime Irig(const char* text)
{
    const CDateTime t = CDateTime::ParseIrig(text);
    EXPECT_TRUE(t.ok()) << text;
    return t;
}

// Bounds from day 100 to day 200 of 2026; the recording runs from day 150 for one day.
void SetBounds(V& v)
{
    v.setEarliest(Irig("2026:100:00:00:00.000"));
    v.setLatest(Irig("2026:200:00:00:00.000"));
    v.setFileFirstTime(Irig("2026:150:00:00:00.000"));
    v.setFileLastTime(Irig("2026:151:00:00:00.000"));
}

struct Case {
    bool year;
    bool micro;
    bool relative;
    const char* text;
    QValidator::State state;
};

// The case's text through a validator set to the case's layout; the text must come back
// as it went in.
QValidator::State ValidateCase(V& v, const Case& c)
{
    v.setInputHasYear(c.year);
    v.setInputHasMicrosecondPrecision(c.micro);
    v.setInputHasRelativeTime(c.relative);
    QString text = QString::fromLatin1(c.text);
    int position = 3;
    const QValidator::State state = v.validate(text, position);
    EXPECT_EQ(text, QString::fromLatin1(c.text));
    EXPECT_EQ(position, 3);
    return state;
}

TEST(IrigRangeValidatorTest, LayoutsAndRanges)
{
    constexpr auto A = QValidator::Acceptable;
    constexpr auto I = QValidator::Intermediate;
    const Case cases[] = {
        // The four layouts, each with a time inside the bounds.
        {false, false, false, "123:04:05:06.789", A},
        {false, true, false, "123:04:05:06.789012", A},
        {true, false, false, "2026:123:04:05:06.789", A},
        {true, true, false, "2026:123:04:05:06.789012", A},
        // A text of another layout's length, and a prefix, are not complete.
        {false, true, false, "123:04:05:06.789", I},
        {false, true, false, "123:04:05:06.78901", I},
        {false, true, false, "", I},
        {true, false, false, "123:04:05:06.789", I},
        // Fixed characters and digits.
        {false, false, false, "123-04:05:06.789", I},
        {false, false, false, "123:04:05:06,789", I},
        {true, false, false, "2026-123:04:05:06.789", I},
        {false, false, false, "12a:04:05:06.789", I},
        {false, false, false, "+23:04:05:06.789", I},
        // Field ranges.
        {false, false, false, "367:04:05:06.789", I},
        {false, false, false, "123:24:05:06.789", I},
        {false, false, false, "123:04:60:06.789", I},
        {false, false, false, "123:04:05:60.789", I},
        {false, false, false, "123:23:59:59.999", A},
        // Outside the bounds; without a year the year of the bounds does not count.
        {false, false, false, "099:23:59:59.999", I},
        {false, false, false, "100:00:00:00.000", A},
        {false, false, false, "200:00:00:00.001", I},
        {true, false, false, "2025:123:04:05:06.789", I},
        // Day 0 is a relative time's first day and never an absolute one.
        {false, true, true, "000:00:00:00.000000", A},
        {false, true, false, "000:00:00:00.000000", I},
        {true, true, true, "0000:000:00:00:00.000000", A},
        {false, true, true, "001:00:00:00.000000", A},
        {false, true, true, "001:00:00:00.000001", I},
        {false, false, true, "000:23:59:59.999", A},
        {false, false, true, "367:00:00:00.000", I},
    };
    for (const Case& c : cases) {
        V v;
        SetBounds(v);
        EXPECT_EQ(ValidateCase(v, c), c.state) << c.text << (c.relative ? " relative" : " absolute");
    }
}

TEST(IrigRangeValidatorTest, ARelativeTimePastTheLastFrameIsRefusedEvenInsideTheBounds)
{
    V v;
    SetBounds(v);
    v.setInputHasRelativeTime(true);
    v.setFileLastTime(Irig("2026:150:00:00:01.000"));
    QString inside = "000:00:00:01.000000";
    QString past = "000:00:00:01.000001";
    int position = 0;
    EXPECT_EQ(v.validate(inside, position), QValidator::Acceptable);
    EXPECT_EQ(v.validate(past, position), QValidator::Intermediate);
}

// A range across a year end, as the playback bar of such a recording gives it: only the
// forms with a year, and relative times, can name a time inside it.
TEST(IrigRangeValidatorTest, ARangeAcrossAYearEndNeedsTheYearOrARelativeTime)
{
    constexpr auto A = QValidator::Acceptable;
    constexpr auto I = QValidator::Intermediate;
    const Case cases[] = {
        {true, true, false, "2024:366:23:59:59.900000", A},
        {true, true, false, "2025:001:00:00:00.100000", A},
        {true, true, false, "2025:001:00:00:00.350000", A},
        {true, true, false, "2025:001:00:00:00.350001", I},
        {true, true, false, "2024:366:23:59:59.799999", I},
        // The same day and time in another year.
        {true, true, false, "2026:001:00:00:00.100000", I},
        {true, true, false, "2023:366:23:59:59.900000", I},
        // Without the year the range's ends are compared as day 366 and day 1.
        {false, true, false, "001:00:00:00.100000", I},
        {false, true, false, "366:23:59:59.900000", I},
        // Relative times count across the year end.
        {false, true, true, "000:00:00:00.300000", A},
        {false, true, true, "000:00:00:00.550000", A},
        {false, true, true, "000:00:00:00.550001", I},
    };
    for (const Case& c : cases) {
        V v;
        v.setEarliest(Irig("2024:366:23:59:59.800000"));
        v.setLatest(Irig("2025:001:00:00:00.350000"));
        v.setFileFirstTime(Irig("2024:366:23:59:59.800000"));
        v.setFileLastTime(Irig("2025:001:00:00:00.350000"));
        EXPECT_EQ(ValidateCase(v, c), c.state) << c.text << (c.relative ? " relative" : " absolute");
    }
}

TEST(IrigRangeValidatorTest, SettersSignalOnlyChangesAndThenAskForRevalidation)
{
    V v;
    QSignalSpy year(&v, &V::inputHasYearChanged);
    QSignalSpy earliest(&v, &V::earliestChanged);
    QSignalSpy changed(&v, &QValidator::changed);
    v.setInputHasYear(false);
    v.setEarliest(v.earliest());
    EXPECT_EQ(changed.count(), 0);
    v.setInputHasYear(true);
    v.setEarliest(Irig("2026:100:00:00:00.000"));
    v.setEarliest(Irig("2026:100:00:00:00.000"));
    EXPECT_EQ(year.count(), 1);
    EXPECT_EQ(earliest.count(), 1);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(v.inputHasMicrosecondPrecision());
    EXPECT_FALSE(v.inputHasRelativeTime());
}

TEST(IrigRangeValidatorTest, RandomAndMalformedTextsNeverBlockTyping)
{
    std::mt19937 random(24);
    const QString alphabet = QStringLiteral("0123456789::::...-+ aZ\u00e9\u4e2d\U0001F600");
    const QString valid[] = {"123:04:05:06.789", "123:04:05:06.789012", "2026:123:04:05:06.789",
        "2026:123:04:05:06.789012"};
    for (int round = 0; round < 20000; ++round) {
        V v;
        SetBounds(v);
        v.setInputHasYear(random() & 1);
        v.setInputHasMicrosecondPrecision(random() & 1);
        v.setInputHasRelativeTime(random() & 1);
        QString text;
        if (random() & 1) {
            // A valid text with a few characters replaced, inserted or removed.
            text = valid[random() % 4];
            for (int edits = 1 + random() % 3; edits > 0 && !text.isEmpty(); --edits) {
                const qsizetype at = random() % text.size();
                const QChar c = alphabet.at(random() % alphabet.size());
                switch (random() % 3) {
                case 0: text[at] = c; break;
                case 1: text.insert(at, c); break;
                default: text.remove(at, 1); break;
                }
            }
        } else {
            for (int n = random() % 30; n > 0; --n)
                text.append(alphabet.at(random() % alphabet.size()));
        }
        const QString before = text;
        int position = static_cast<int>(text.size());
        const QValidator::State state = v.validate(text, position);
        ASSERT_NE(state, QValidator::Invalid) << before.toStdString();
        ASSERT_EQ(text, before);
    }
}

}  // namespace
