// The accepted symbol forms, their decoded keys and the statistic and parameter words.

#include "functions/engine/SymbolText.h"

#include <gtest/gtest.h>

namespace {

using zvk::SSymbolText;
using zvk::SymbolText;

// Checks the parser that splits a symbol's text into a form, a document key, an item key and a
// trailing word, then the lookups that turn such words into codes and units. The two stages differ
// in strictness: the parser compares its fixed words by case, so "Meas" and "ROI" are refused, and
// hands the trailing word on as written, while the word lookups ignore case. The last test calls
// the identifier reader directly.
TEST(MeasSymbolText, AcceptedFormsAndDecodedKeys)
{
    struct SCase {
        const char* text;
        bool ok;
        SSymbolText::EForm form;
        const char* docKey;
        const char* key;
        const char* word;
    };
    // A bare key ends at the first closing bracket, so doc[a]b] is refused, while the quoted "a]b"
    // keeps its bracket. Refused rows leave out the later members, whose text pointers are then
    // null, so the loop has to skip them before comparing.
    const SCase cases[] = {
        {"meas[Level]", true, SSymbolText::Function, "", "Level", ""},
        {"meas[\"Level\"]", true, SSymbolText::Function, "", "Level", ""},
        {"Meas[Level]", false},
        {"meas[]", false},
        {"meas[\"\"]", false},
        {"meas[open", false},
        {"doc[a.seq].roi[R1].MAX", true, SSymbolText::RoiStatistic, "a.seq", "R1", "MAX"},
        {"doc[a.seq].ROI[R1].max", false},
        {"doc[a.seq].objPar.reflTemp", true, SSymbolText::ObjectParameter, "a.seq", "", "reflTemp"},
        {"doc[a.seq].frameInfo[Time]", true, SSymbolText::FrameInfo, "a.seq", "Time", ""},
        {"doc[a.seq].frameinfo[Time]", false},
        {"doc[\"a]b\"].roi[\"x\\\"y\"].mean", true, SSymbolText::RoiStatistic, "a]b", "x\"y", "mean"},
        {"doc[a]b].roi[R].max", false},
        {"meas[\"t\\tn\\nr\\r\\'\\\\\"]", true, SSymbolText::Function, "", "t\tn\nr\r'\\", ""},
        // A backslash before any other character stands for nothing.
        {"meas[\"a\\xb\"]", true, SSymbolText::Function, "", "ab", ""},
        {"meas[\"open]", false},
        {"objPar.emiss", false},
        {"roi[R].mean", false},
        {"frameInfo[Time]", false},
        {"doc[a].objPar.", false},
        {"doc[a].roi[R]", false},
        // Characters after a complete form are not examined.
        {"meas[x]tail", true, SSymbolText::Function, "", "x", ""},
    };
    for (const SCase& c : cases) {
        SSymbolText out;
        ASSERT_EQ(SymbolText::Parse(QString::fromUtf8(c.text), out), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(out.form, c.form) << c.text;
        EXPECT_EQ(out.docKey, QString::fromUtf8(c.docKey)) << c.text;
        EXPECT_EQ(out.key, QString::fromUtf8(c.key)) << c.text;
        EXPECT_EQ(out.word, QString::fromUtf8(c.word)) << c.text;
    }
}

TEST(MeasSymbolText, StatisticAndParameterWords)
{
    zvk::SRoiStatisticWord stat;
    ASSERT_TRUE(SymbolText::RoiStatistic("VALUE", stat));
    EXPECT_EQ(stat.stat, 0u);
    EXPECT_TRUE(stat.documentUnit);
    // The codes have to agree with those the worker reads by: 9 is the pixel count and 21 the
    // centre's y position there.
    ASSERT_TRUE(SymbolText::RoiStatistic("numPixels", stat));
    EXPECT_EQ(stat.stat, 9u);
    EXPECT_EQ(stat.unit, zvk::StandardUnit::ImagePixels);
    ASSERT_TRUE(SymbolText::RoiStatistic("area", stat));
    EXPECT_EQ(stat.unit, zvk::StandardUnit::SquareCentimeters);
    ASSERT_TRUE(SymbolText::RoiStatistic("centery", stat));
    EXPECT_EQ(stat.stat, 21u);
    EXPECT_FALSE(SymbolText::RoiStatistic("median", stat));

    // Neither starting value is an expected answer, so the first lookup passes only if it writes
    // both outputs.
    uint32_t param = 99;
    zvk::StandardUnit unit = zvk::StandardUnit::Error;
    ASSERT_TRUE(SymbolText::ObjectParameter("RELHUM", param, unit));
    EXPECT_EQ(param, 7u);
    EXPECT_EQ(unit, zvk::StandardUnit::Percent);
    ASSERT_TRUE(SymbolText::ObjectParameter("refltemp", param, unit));
    EXPECT_EQ(param, 2u);
    EXPECT_EQ(unit, zvk::StandardUnit::Kelvin);
    EXPECT_FALSE(SymbolText::ObjectParameter("pressure", param, unit));
}

// A letter outside ASCII continues a word, but a digit ends it: "Tëmp1" yields "Tëmp".
TEST(MeasSymbolText, UnicodeLettersFormWords)
{
    QString word;
    const QString text = QString::fromUtf8("Tëmp1");
    const QChar* cursor = text.constData();
    ASSERT_TRUE(SymbolText::parse_id(word, cursor, text.constData() + text.size()));
    EXPECT_EQ(word, QString::fromUtf8("Tëmp"));
}

}  // namespace
