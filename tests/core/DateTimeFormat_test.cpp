/*
 * Pins how zvk date, time and duration values turn into text and how text turns back into them.
 * The format tests walk tables of value, pattern and expected string through Format, then check
 * names, IRIG text and stream output. The parse tests work the other way, from accepted and
 * refused strings to fields. A refused string yields an empty value whose ok() is false, so
 * callers learn of failure from the value and not from an exception. One test joins both
 * directions by parsing what the IRIG writers produced.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <sstream>
#include <string>

#include "zvk/DateTime.h"

using namespace std::chrono_literals;
using zvk::CDate;
using zvk::CDateTime;
using zvk::CDuration;
using zvk::CIrigDate;
using zvk::CTime;

namespace {

// Builds a value from calendar fields plus two independent labels. The bias is in minutes and may
// be absent, which is different from 0: with 0 the zone codes print +0000, with nullopt they print
// nothing.
CDateTime At(int16_t year, uint8_t month, uint8_t day, CTime time, std::optional<int> bias,
             CDateTime::ETimeZoneType tz = CDateTime::Utc) {
  return CDateTime(CDate(year, month, day), time, tz, bias);
}

// 2024-03-05 14:07:09.004003, a Tuesday.
const CDateTime kSample = At(2024, 3, 5, CTime(14, 7, 9, 4, 3), 330);

// An unknown code loses its percent sign and keeps the rest, so %q gives q and an unclosed %(irig
// gives (irig. %(timestamp) counts seconds with the day number included: for kSample 65 * 86400 +
// 14 * 3600 + 7 * 60 + 9 = 5666829.
TEST(DateTimeFormat, EveryCode) {
  const CDateTime midnight = At(2024, 1, 7, CTime(0, 5, 6, 7, 8), std::nullopt);
  // 31 December of a leap year gives day 366. The bias of -30 has an hour part of zero, so a sign
  // taken from the hours would be lost.
  const CDateTime noon = At(2024, 12, 31, CTime(12, 0, 0, 0, 0), -30);
  const CDateTime late = At(5, 11, 30, CTime(23, 59, 59, 999, 999), -90);
  // A negative year spends one place of the field width on its sign, hence -005 for four places
  // and -5 for two.
  const CDateTime bc = At(-5, 6, 1, CTime(11, 0, 0, 0, 0), 0);
  // Hour 24 lies outside the clock face. %H prints it as it is, while the twelve-hour codes treat
  // it as 12 am.
  const CDateTime beyond = At(2024, 1, 1, CTime(24, 0, 0, 0, 0), std::nullopt);
  const struct {
    // A reference, so the named values above must outlive the table; a temporary placed here would
    // need care.
    const CDateTime& t;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {kSample, "%%", "%"},
      {kSample, "%Y", "2024"},
      {late, "%Y", "0005"},
      {bc, "%Y", "-005"},
      {kSample, "%y", "24"},
      {late, "%y", "05"},
      {bc, "%y", "-5"},
      {kSample, "%m", "03"},
      {kSample, "%n", "3"},
      {kSample, "%B", "March"},
      {kSample, "%b", "Mar"},
      {kSample, "%D", "05"},
      {kSample, "%d", "5"},
      {kSample, "%j", "065"},
      {noon, "%j", "366"},
      {kSample, "%H", "14"},
      {kSample, "%I", "02"},
      {kSample, "%i", "2"},
      {kSample, "%p", "pm"},
      {midnight, "%I %i %p", "12 12 am"},
      {noon, "%I %i %p", "12 12 pm"},
      {late, "%I %i %p", "11 11 pm"},
      {bc, "%I %i %p", "11 11 am"},
      {beyond, "%I %i %p %H", "12 12 am 24"},
      {kSample, "%M", "07"},
      {kSample, "%S", "09"},
      {kSample, "%T", "004"},
      {kSample, "%U", "003"},
      {kSample, "%A", "Tuesday"},
      {kSample, "%a", "Tue"},
      {midnight, "%A %a", "Sunday Sun"},
      {noon, "%A", "Tuesday"},
      {kSample, "%z", "+0530"},
      {kSample, "%(z:)", "+05:30"},
      {noon, "%z %(z:)", "-0030 -00:30"},  // the sign survives a bias under one hour
      {late, "%z %(z:)", "-0130 -01:30"},
      {bc, "%z %(z:)", "+0000 +00:00"},
      {midnight, "[%z][%(z:)]", "[][]"},
      {kSample, "%(irig)", "14:07:09.004003"},
      {kSample, "%(timestamp)", "5666829.004003"},
      {midnight, "%(timestamp)", "605106.007008"},
      {kSample, "%q", "q"},
      {kSample, "%(foo)", "(foo)"},
      {kSample, "%(irig", "(irig"},
      {kSample, "%(IRIG)", "(IRIG)"},
      {kSample, "%(z:", "(z:"},
      {kSample, "%()x", "()x"},
      {kSample, "100%", "100"},
      {kSample, "", ""},
      {kSample, "plain text", "plain text"},
      {kSample, "%(irig)%(irig)", "14:07:09.00400314:07:09.004003"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.t.Format(c.pattern), c.expected) << c.pattern;
}

// Whole patterns, where literal text touches the codes. In %DT%H the T is plain text, and in %UZ
// so is the Z, because a code is one letter or one bracketed name.
TEST(DateTimeFormat, PatternsTheSystemUses) {
  // Day 65 without a year is counted in 1976, and %j prints it back as 065. The Local label adds
  // nothing to the text by itself; the offset appears just where the pattern has a zone code.
  const CDateTime irig(CIrigDate(std::nullopt, 65), CTime(14, 7, 9, 4, 3), CDateTime::Local, 60);
  const struct {
    const CDateTime& t;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {kSample, "[%m-%D-%Y %H:%M:%S.%T%U]: ", "[03-05-2024 14:07:09.004003]: "},
      {irig, "%j:%(irig)", "065:14:07:09.004003"},
      {irig, "\t%j:%(irig)", "\t065:14:07:09.004003"},
      {irig, "%j:%(irig) UTC", "065:14:07:09.004003 UTC"},
      {irig, "%j:%(irig) %(z:)", "065:14:07:09.004003 +01:00"},
      {kSample, "%j:%H:%M:%S.%T%U", "065:14:07:09.004003"},
      {kSample, "%i:%M:%S %p", "2:07:09 pm"},
      {kSample, "%i:%M:%S %p UTC", "2:07:09 pm UTC"},
      {kSample, "%i:%M:%S %p %(z:)", "2:07:09 pm +05:30"},
      {kSample, "%n/%D/%Y", "3/05/2024"},
      {kSample, "%n/%D/%Y %H:%M:%S.%T%U", "3/05/2024 14:07:09.004003"},
      {kSample, "%Y-%m-%D %H:%M:%S.%T%U", "2024-03-05 14:07:09.004003"},
      {kSample, "%Y-%m-%DT%H:%M:%S.%T%UZ", "2024-03-05T14:07:09.004003Z"},
      {kSample, "%Y-%m-%DT%H:%M:%S.%T%U%z", "2024-03-05T14:07:09.004003+0530"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.t.Format(c.pattern), c.expected) << c.pattern;

  // The log prefix of the current time has a fixed shape.
  const std::string shape = "[##-##-#### ##:##:##.######]: ";
  // The clock's value can't be predicted, so the check is on width and punctuation. A field that
  // lost its zero padding would shorten the prefix and shift what follows.
  const std::string prefix = CDateTime::Now().Format("[%m-%D-%Y %H:%M:%S.%T%U]: ");
  // Must stop the test on a mismatch, since the loop below indexes prefix with positions taken
  // from shape.
  ASSERT_EQ(prefix.size(), shape.size()) << prefix;
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == '#') {
      EXPECT_TRUE(prefix[i] >= '0' && prefix[i] <= '9') << prefix;
    } else {
      EXPECT_EQ(prefix[i], shape[i]) << prefix;
    }
  }

  // Longer than the inline buffer.
  const std::string longPattern(2000, 'x');
  // The code stands after the 2000 literal characters, so the text already written must survive
  // the growth and the conversion must still land at its end.
  EXPECT_EQ(kSample.Format(longPattern + "%Y"), longPattern + "2024");
}

// The fields hold values no calendar has, and formatting must neither overflow nor read outside a
// name table. Month 255 becomes March, since (255 - 1) mod 12 = 2 counts from January as 0.
TEST(DateTimeFormat, ExtremeFieldsStayDefined) {
  const CDateTime extreme = At(INT16_MIN, 255, 255, CTime(255, 255, 255, 65535, 65535), INT_MIN);
  // The magnitude of INT_MIN, 2147483648, does not fit an int, so it can't be had by plain
  // negation. Split by 60 it gives 35791394 hours and 08 minutes, with the hours wider than their
  // two places.
  EXPECT_EQ(extreme.Format("%z"), "-3579139408");
  EXPECT_EQ(extreme.Format("%(z:)"), "-35791394:08");
  // The year's last two digits keep the sign, -68. Hour 255 reads as 12 am, like hour 24, and not
  // as 255 mod 12 = 3.
  EXPECT_EQ(extreme.Format("%Y %y %B %b %I %p"), "-32768 -68 March Mar 12 am");
  const CDateTime maxBias = At(2024, 1, 1, CTime(), INT_MAX);
  EXPECT_EQ(maxBias.Format("%(z:)"), "+35791394:07");
  // The text itself is left open here; the call has to return with something written.
  EXPECT_FALSE(extreme.Format("%(timestamp) %(irig) %a").empty());
}

// The name lookups accept an arbitrary int. Months follow |index - 1| mod 12 and weekdays |index|
// mod 7. Index 0 is therefore February, through |-1| = 1, but Sunday. INT_MIN gives month position
// 2147483649 mod 12 = 9, October, and weekday 2147483648 mod 7 = 2, Tuesday.
TEST(DateTimeFormat, Names) {
  const struct {
    int index;
    const char *month, *shortMonth, *weekday, *shortWeekday;
  } cases[] = {
      {1, "January", "Jan", "Monday", "Mon"},     {0, "February", "Feb", "Sunday", "Sun"},
      {12, "December", "Dec", "Friday", "Fri"},   {13, "January", "Jan", "Saturday", "Sat"},
      {-1, "March", "Mar", "Monday", "Mon"},      {7, "July", "Jul", "Sunday", "Sun"},
      {INT_MIN, "October", "Oct", "Tuesday", "Tue"}, {INT_MAX, "July", "Jul", "Monday", "Mon"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(CDateTime::GetMonthName(c.index), c.month) << c.index;
    EXPECT_STREQ(CDateTime::GetShortMonthName(c.index), c.shortMonth) << c.index;
    EXPECT_STREQ(CDateTime::GetLongWeekdayName(c.index), c.weekday) << c.index;
    EXPECT_STREQ(CDateTime::GetShortWeekdayName(c.index), c.shortWeekday) << c.index;
  }
  EXPECT_STREQ(CDateTime::ClockToString(CDateTime::System), "System");
  EXPECT_STREQ(CDateTime::ClockToString(CDateTime::IrigNoYear), "IrigNoYear");
  // A number that names no enumerator still returns a printable string, so log code can pass the
  // result on without a null check.
  EXPECT_STREQ(CDateTime::ClockToString(static_cast<CDateTime::EClock>(7)), "I AM ERROR");
  EXPECT_STREQ(CDateTime::TimeZoneTypeToString(CDateTime::Utc), "Utc");
  EXPECT_STREQ(CDateTime::TimeZoneTypeToString(CDateTime::Local), "Local");
  EXPECT_STREQ(CDateTime::TimeZoneTypeToString(CDateTime::Unknown), "Unknown");
  EXPECT_STREQ(CDateTime::TimeZoneTypeToString(static_cast<CDateTime::ETimeZoneType>(3)),
               "I AM ERROR");
}

// In ToIrigString the first flag adds the microseconds and the second the year. Without the first,
// the last three digits are cut off, not rounded.
TEST(DateTimeFormat, IrigTextAndStreamOutput) {
  const CDateTime t(CIrigDate(2024, 45), CTime(7, 8, 9, 10, 11), CDateTime::Utc, std::nullopt);
  EXPECT_EQ(t.ToIrigString(true, true), "2024:045:07:08:09.010011");
  EXPECT_EQ(t.ToIrigString(false, true), "2024:045:07:08:09.010");
  EXPECT_EQ(t.ToIrigString(true, false), "045:07:08:09.010011");
  EXPECT_EQ(t.ToIrigString(false, false), "045:07:08:09.010");
  EXPECT_EQ(CDateTime().ToIrigString(true, true), "0000:000:00:00:00.000000");

  // The stream form depends on clock and zone label. A no-year value prints as IRIG without a
  // zone, Local adds its offset, Unknown without a bias adds nothing, and Utc prints Z even when a
  // bias of 60 is stored.
  const struct {
    CDateTime t;
    const char* expected;
  } streams[] = {
      {CDateTime(CIrigDate(std::nullopt, 45), CTime(7, 8, 9, 10, 11), CDateTime::Local, 60),
       "045:07:08:09.010011"},
      {At(2024, 3, 5, CTime(14, 7, 9, 4, 3), 60, CDateTime::Local), "2024-03-05T14:07:09.004003+0100"},
      {At(2024, 3, 5, CTime(14, 7, 9, 4, 3), std::nullopt, CDateTime::Unknown),
       "2024-03-05T14:07:09.004003"},
      {At(2024, 3, 5, CTime(14, 7, 9, 4, 3), 60, CDateTime::Utc), "2024-03-05T14:07:09.004003Z"},
  };
  for (const auto& c : streams) {
    // A new stream for each case, so that out.str() holds one value's text.
    std::ostringstream out;
    out << c.t;
    EXPECT_EQ(out.str(), c.expected);
  }
}

// Durations share the code syntax but know fewer codes: %Y and %(z:) fall through as unknown text.
// %(irig) leaves the days out, while %(timestamp) includes them: 86400 + 2 * 3600 + 3 * 60 + 4 =
// 93784. In a negative span each nonzero part carries its own sign, so -1500 ms prints as -1.-500.
TEST(DateTimeFormat, Durations) {
  const CDuration d(1, CTime(2, 3, 4, 5, 6));
  EXPECT_EQ(d.ToIrigString(true), "001:02:03:04.005006");
  EXPECT_EQ(d.ToIrigString(false), "001:02:03:04.005");
  EXPECT_EQ(CDuration().ToIrigString(true), "000:00:00:00.000000");
  const struct {
    CDuration d;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {d, "\t%(timestamp)", "\t93784.005006"},
      {d, "\t%S.%T%U", "\t04.005006"},
      {d, "%j %H %M %S %T %U %%", "001 02 03 04 005 006 %"},
      {d, "%(irig)", "02:03:04.005006"},
      {d, "%(z:)%q%(timestamp", "(z:)q(timestamp"},
      {d, "%Y%", "Y"},
      {CDuration(-1500ms), "%S.%T %(timestamp)", "-1.-500 -1.-500000"},
      // Day counts past 16 bits wrap as the text form's field does.
      {CDuration(std::chrono::microseconds(int64_t{65536} * 86'400'000'000)), "%j", "000"},
      {CDuration(std::chrono::microseconds(INT64_MIN)), "%(timestamp)", "-9223372036854.-775-808"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.d.Format(c.pattern), c.expected) << c.pattern;
}

// Three numbers mean a time, four put a day in front, five a year as well. Fraction digits fill
// from the left, so .12 is 120 ms, and digits after the sixth are dropped. Without a year the day
// is read in 1976, a leap year, so 366 is accepted.
TEST(DateTimeParse, Irig) {
  const struct {
    const char* text;
    int year, month, day, dayInYear, hour, minute, second, ms, us;
    CDateTime::EClock clock;
  } cases[] = {
      {"12:34:56.5", 1976, 1, 1, 1, 12, 34, 56, 500, 0, CDateTime::IrigNoYear},
      {"12:34:56", 1976, 1, 1, 1, 12, 34, 56, 0, 0, CDateTime::IrigNoYear},
      {"12:34:56.", 1976, 1, 1, 1, 12, 34, 56, 0, 0, CDateTime::IrigNoYear},
      {"12:34:56.12", 1976, 1, 1, 1, 12, 34, 56, 120, 0, CDateTime::IrigNoYear},
      {"12:34:56.12345", 1976, 1, 1, 1, 12, 34, 56, 123, 450, CDateTime::IrigNoYear},
      {"12:34:56.123456789", 1976, 1, 1, 1, 12, 34, 56, 123, 456, CDateTime::IrigNoYear},
      {"12:34:56 UTC", 1976, 1, 1, 1, 12, 34, 56, 0, 0, CDateTime::IrigNoYear},
      {"123:01:02:03.000004", 1976, 5, 2, 123, 1, 2, 3, 0, 4, CDateTime::IrigNoYear},
      {"123 01:02:03.25", 1976, 5, 2, 123, 1, 2, 3, 250, 0, CDateTime::IrigNoYear},
      {"366:23:59:59.999999", 1976, 12, 31, 366, 23, 59, 59, 999, 999, CDateTime::IrigNoYear},
      {"000:00:00:00.000000", 1976, 1, 0, 0, 0, 0, 0, 0, 0, CDateTime::IrigNoYear},
      {"2021:032:00:00:00", 2021, 2, 1, 32, 0, 0, 0, 0, 0, CDateTime::System},
      {"2024:045:07:08:09.010011", 2024, 2, 14, 45, 7, 8, 9, 10, 11, CDateTime::System},
      {"2024:366:00:00:00", 2024, 12, 31, 366, 0, 0, 0, 0, 0, CDateTime::System},
      {"23:59:60", 1976, 1, 1, 1, 23, 59, 60, 0, 0, CDateTime::IrigNoYear},
  };
  for (const auto& c : cases) {
    const CDateTime t = CDateTime::ParseIrig(c.text);
    // The text names no zone, and a trailing UTC is passed over without setting the label.
    EXPECT_FALSE(t.timeZoneBias().has_value()) << c.text;
    EXPECT_EQ(t.timeZoneType(), CDateTime::Unknown) << c.text;
    EXPECT_EQ(t.year(), c.year) << c.text;
    EXPECT_EQ(t.month(), c.month) << c.text;
    EXPECT_EQ(t.day(), c.day) << c.text;
    EXPECT_EQ(t.dayInYear(), c.dayInYear) << c.text;
    EXPECT_EQ(t.hour(), c.hour) << c.text;
    EXPECT_EQ(t.minute(), c.minute) << c.text;
    EXPECT_EQ(t.second(), c.second) << c.text;
    EXPECT_EQ(t.millisecond(), c.ms) << c.text;
    EXPECT_EQ(t.microsecond(), c.us) << c.text;
    EXPECT_EQ(t.clock(), c.clock) << c.text;
  }

  // Refusals cover each field's range, a year beyond 16 bits, year 0, missing numbers and a
  // leading space. Second 60 is a leap second and passes above; 61 does not.
  const char* const bad[] = {
      "2023:366:00:00:00",  // no 366th day in 2023
      "367:00:00:00",
      "12-34-56",
      "24:00:00",
      "12:60:00",
      "12:00:61",
      "99999999999:00:00",
      "40000:001:00:00:00",
      "0000:001:00:00:00",
      "::",
      ":::",
      "12::56",
      " 12:34:56",
      "",
      "abc",
      "12:34",
      "12",
  };
  // A refusal must leave nothing half filled: an hour read before the bad field may not show, and
  // the clock falls back to System.
  for (const char* text : bad) {
    const CDateTime t = CDateTime::ParseIrig(text);
    EXPECT_EQ(t.year(), 0) << text;
    EXPECT_EQ(t.dayInYear(), 0) << text;
    EXPECT_EQ(t.hour(), 0) << text;
    EXPECT_EQ(t.clock(), CDateTime::System) << text;
    EXPECT_FALSE(t.ok()) << text;
  }

  // What the IRIG writers produce reads back as the same value.
  const CDateTime withYear(CIrigDate(1999, 365), CTime(1, 2, 3, 4, 5), CDateTime::Utc, {});
  // With us false the text stops at milliseconds, so the 5 microseconds of withYear are lost on
  // the way.
  for (const bool us : {false, true}) {
    const CDateTime back = CDateTime::ParseIrig(withYear.ToIrigString(us, true));
    EXPECT_EQ(back.year(), 1999);
    EXPECT_EQ(back.asTimestampNoYear(), withYear.asTimestampNoYear() - (us ? 0 : 5));
    // Only the day number survives without the year. Day 365 was 31 December in 1999 but is 30
    // December in 1976.
    const CDateTime noYear = CDateTime::ParseIrig(withYear.ToIrigString(us, false));
    EXPECT_EQ(noYear.clock(), CDateTime::IrigNoYear);
    EXPECT_EQ(noYear.dayInYear(), 365);
    // A duration's text has the same shape as a day and time. It reads back exactly because a
    // no-year value counts its day number in full: day 001 stands for one whole day.
    EXPECT_EQ(CDateTime::ParseIrig(CDuration(1, CTime(2, 3, 4, 5, 6)).ToIrigString(true))
                  .asStdChronoMicroseconds(),
              CDuration(1, CTime(2, 3, 4, 5, 6)).duration());
  }
}

// The date must have exactly six parts divided by single spaces, with a case-sensitive short month
// name. The day number follows from the date: 304 days through October 1994 plus 6 is 310.
TEST(DateTimeParse, HttpDate) {
  const CDateTime t = CDateTime::ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_TRUE(t.ok());
  EXPECT_EQ(t.year(), 1994);
  EXPECT_EQ(t.month(), 11);
  EXPECT_EQ(t.day(), 6);
  EXPECT_EQ(t.dayInYear(), 310);
  EXPECT_EQ(t.hour(), 8);
  EXPECT_EQ(t.minute(), 49);
  EXPECT_EQ(t.second(), 37);
  EXPECT_EQ(t.millisecond(), 0);
  EXPECT_EQ(t.clock(), CDateTime::System);
  // GMT is required as a word but not interpreted, so the caller must supply the zone meaning.
  EXPECT_EQ(t.timeZoneType(), CDateTime::Unknown);
  EXPECT_FALSE(t.timeZoneBias().has_value());
  // Weekday and zone are not checked against the date or any list. 31 + 29 makes day 60, and the
  // leap second passes.
  EXPECT_EQ(CDateTime::ParseHttpDate("Xyz, 29 Feb 2024 23:59:60 ZZZ").dayInYear(), 60);
  EXPECT_EQ(CDateTime::ParseHttpDate("Tue, 31 Dec 2024 00:00:00 GMT").dayInYear(), 366);
  EXPECT_EQ(CDateTime::ParseHttpDate("Wed, 01 Jan 0001 00:00:00 GMT").year(), 1);

  const char* const bad[] = {
      "Sun, 06 nov 1994 08:49:37 GMT",
      "Sun, 06 November 1994 08:49:37 GMT",
      "Sun, 06 Nov 1994 08:49:37",
      "Sun, 06 Nov 1994 08:49:37 GMT extra",
      "Sun,  06 Nov 1994 08:49:37 GMT",
      "Sun, 06 Nov 1994 08:49 GMT",
      "Sun, 06 Nov 1994 08:49:37:00 GMT",
      "Sun, xx Nov 1994 08:49:37 GMT",
      "Sun, 00 Nov 1994 08:49:37 GMT",
      "Sun, 31 Nov 1994 08:49:37 GMT",
      "Sun, 29 Feb 2023 08:49:37 GMT",
      "Sun, 06 Nov 0 08:49:37 GMT",
      "Sun, 06 Nov 99999 08:49:37 GMT",
      "Sun, 06 Nov 1994 24:00:00 GMT",
      "Sun, 06 Nov 1994 08:60:00 GMT",
      "Sun, 06 Nov 1994 08:49:61 GMT",
      "Sun, 06 Nov 1994 -8:49:37 GMT",
      "Sun, 06 Nov 1994 08::37 GMT",
      "Sun, 99999999999999999999 Nov 1994 08:49:37 GMT",
      "",
      "     ",
  };
  // The time and day number are checked too, so that a date refused late leaves no earlier field
  // behind.
  for (const char* text : bad) {
    const CDateTime r = CDateTime::ParseHttpDate(text);
    EXPECT_EQ(r.year(), 0) << text;
    EXPECT_EQ(r.hour(), 0) << text;
    EXPECT_EQ(r.dayInYear(), 0) << text;
    EXPECT_FALSE(r.ok()) << text;
  }
}

}  // namespace
