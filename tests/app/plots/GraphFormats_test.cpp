// The graph's number formats: the format notation against a regular expression of it, the
// locale labels, the widest label of a range and the smallest tick steps.

#include "plots/GraphFormats.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Read(const char* text)
{
    int style = -1, precision = -1, extra = -1;
    if (!ParseFormat(text, style, precision, extra))
        return "reject";
    return std::to_string(style) + " " + std::to_string(precision) + " " + std::to_string(extra);
}

TEST(GraphFormats, ParseFormatExamples)
{
    const std::pair<const char*, const char*> cases[] = {
        {"%d", "0 4 3"}, {"%0.2f", "1 2 3"}, {"%0.1f", "1 1 3"}, {"%0.2:1e", "2 2 1"}, {"%0.4:2e", "2 4 2"},
        {"%5f", "1 5 3"}, {"%.f", "1 4 3"}, {"%g", "3 4 3"}, {"%:e", "2 4 3"}, {"%7.g", "3 4 3"},
        {"", "reject"}, {"%", "reject"}, {"d", "reject"}, {"%x", "reject"}, {"%df", "reject"},
        {"%0.2f ", "reject"}, {"%99999999999d", "reject"}, {"%.2147483648f", "reject"}, {"%.2147483647f", "1 2147483647 3"},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(Read(text), want) << '"' << text << '"';
    int style = 9, precision = 9, extra = 9;
    EXPECT_FALSE(ParseFormat(nullptr, style, precision, extra));
    EXPECT_FALSE(ParseFormat("%q", style, precision, extra));
    EXPECT_EQ(style + precision + extra, 27) << "a refused text writes nothing";
}

// 10,000 generated candidates, half of them near the notation, read alike by the parser and
// by python's re.
TEST(GraphFormats, ParseFormatAgreesWithARegularExpression)
{
    std::mt19937 rng(65);
    const std::string pieces[] = {"%", ".", ":", "0", "1", "2", "9", "12", "2147483647", "2147483648",
        "99999999999", "d", "f", "e", "g", "x", " ", "%%"};
    std::vector<std::string> texts;
    for (int i = 0; i < 10000; ++i) {
        std::string t = i % 2 ? "%" : "";
        const int n = int(rng() % 6);
        for (int k = 0; k < n; ++k)
            t += pieces[rng() % std::size(pieces)];
        if (i % 3 == 0)
            t += "dfeg"[rng() % 4];
        texts.push_back(t);
    }
    QTemporaryDir dir;
    const std::string path = dir.filePath("formats.txt").toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        for (const std::string& t : texts)
            out << t << '\n';
    }
    const std::string cmd = std::string(ZVK_PYTHON3) + " " ZVK_SOURCE_DIR "/tests/app/plots/format_reference.py '" + path + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string all;
    char buf[4096];
    while (size_t got = fread(buf, 1, sizeof buf, p))
        all.append(buf, got);
    pclose(p);
    std::istringstream lines(all);
    std::string line;
    size_t i = 0, accepted = 0;
    while (std::getline(lines, line) && i < texts.size()) {
        EXPECT_EQ(Read(texts[i].c_str()), line) << '"' << texts[i] << '"';
        accepted += line != "reject";
        ++i;
    }
    EXPECT_EQ(i, texts.size()) << "the reference read every line";
    EXPECT_GT(accepted, 500u) << "the candidates reach the accepted side too";
}

TEST(GraphFormats, LocaleLabels)
{
    EXPECT_EQ(formatNumberForLocale(0, 2.5, 4), "3");
    EXPECT_EQ(formatNumberForLocale(0, -2.5, 4), "-3");
    EXPECT_EQ(formatNumberForLocale(1, 1234.5678, 2), "1234.57");
    EXPECT_EQ(formatNumberForLocale(2, 0.0015, 2), "1.50e-03");
    EXPECT_EQ(formatNumberForLocale(3, 0.000123456, 3), "0.000123");
    EXPECT_EQ(formatNumberForLocale(1, NAN, 2), "nan");
    EXPECT_EQ(formatNumberForLocale(0, NAN, 2), "nan");
    EXPECT_EQ(formatNumberForLocale(0, INFINITY, 2), "inf");
    EXPECT_EQ(formatNumberForLocale(2, -INFINITY, 2), "-inf");
    EXPECT_FALSE(formatNumberForLocale(0, 1e300, 0).isEmpty());
}

TEST(GraphFormats, ExampleNumbers)
{
    struct Case {
        double min, max;
        int style, precision;
        const char* want;
    };
    const Case cases[] = {
        {0, 1000, 0, 4, "-9999"},     // 19 x (1000 / 19) rounds to -1000
        {0, 0, 0, 4, "9"},
        {5, 5, 0, 4, "-9"},
        {-20, 60, 1, 2, "-99.99"},
        {0.001, 0.002, 2, 2, "-9.99e-99"},
        {0, 50, 1, 2, "-99.99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreateExampleNumber(c.min, c.max, c.style, c.precision, 3), c.want) << c.min << " " << c.max;
}

TEST(GraphFormats, SmallestTickSteps)
{
    struct Case {
        double min, max;
        int mode, style, precision;
        double want;
    };
    const Case cases[] = {
        {0, 100, 1, 0, 2, 1e5},       // relative time, "%0.2f": hundredths of a second
        {0, 100, 2, 0, 3, 10000},     // absolute time, milliseconds
        {0, 100, 2, 0, 4, 10},        // microseconds
        {0, 100, 0, 1, 2, 0.01},
        {1e-3, 2e-3, 0, 2, 2, 1e-5},  // "%0.2:1e": precision 2, exponent -3
        {0, 500, 0, 3, 2, 1e-2},      // E(0) counts as 0
        {-500, 20, 0, 2, 1, 1},       // exponent 1 of the smaller
        {0, 100, 0, 0, 4, 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GetMinIncrement(c.min, c.max, c.mode, c.style, c.precision), c.want)
            << c.min << " " << c.max << " mode " << c.mode << " style " << c.style;
}

// A range narrower than two of its format's smallest steps is labelled with the decimals that
// tell its ticks apart, down to what a float sample of its size resolves.
TEST(GraphFormats, NarrowRangesTakeTheDecimalsThatTellTheirTicksApart)
{
    struct Case {
        double min, max;
        int style, precision;
        int wantStyle, wantPrecision;
    };
    const Case cases[] = {
        {0, 50, 1, 2, 1, 2},                 // wide enough: the format's own
        {31.0, 31.03, 1, 2, 1, 2},           // three hundredths: two labelled steps
        {31.003, 31.008, 1, 2, 1, 3},        // half a hundredth: thousandths
        {31.0001, 31.0009, 1, 2, 1, 4},
        {7071.2, 7071.6, 0, 4, 1, 1},        // an integer format turns fixed
        {7071.0, 7074.0, 0, 4, 0, 4},
        {31.0, 31.0000001, 1, 2, 1, 5},      // below a float's resolution: no finer than 1e-5
        {1e-3, 1.0001e-3, 2, 2, 2, 5},       // scientific: more digits after the point
        {5, 5, 0, 4, 0, 4},                  // one value: nothing to tell apart
        {0, NAN, 1, 2, 1, 2},
        {1e-300, 2e-300, 1, 2, 1, 15},       // never beyond 15 digits
        {8.5e23, 8.7e23, 1, 2, 2, 2},        // beyond fixed digits: scientific
        {-3.4e38, 3.4e38, 0, 4, 2, 2},
        {8.6e23, 8.6000001e23, 1, 2, 2, 6},  // and narrow: its digits too
        {0, 9.9e14, 1, 2, 1, 2},             // within them: the format's own
    };
    for (const Case& c : cases) {
        const SLabelFormat got = LabelFormatFor(c.min, c.max, c.style, c.precision);
        EXPECT_EQ(got.style, c.wantStyle) << c.min << " " << c.max;
        EXPECT_EQ(got.precision, c.wantPrecision) << c.min << " " << c.max;
    }
}

}  // namespace
