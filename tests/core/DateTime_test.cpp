/*
 * Checks the arithmetic of zvk date values against results computed by python. Reference() feeds
 * the table kInstants to a script once and keeps the parsed answers, which the DateTimeReference
 * tests and the two-zone test compare with FILETIME, Unix, no-year, span and local time
 * conversions. The remaining tests use fixed numbers for what python can't represent: overflow,
 * out-of-range fields and values without an instant. Local time depends on the process-wide TZ
 * variable, so tests that change it belong to the TimeZoneTest fixture, which restores it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "zvk/DateTime.h"

using namespace std::chrono_literals;
using zvk::CDate;
using zvk::CDateTime;
using zvk::CDuration;
using zvk::CIrigDate;
using zvk::CTime;

namespace {

// The unit of the no-year timestamps, microseconds, over 24 hours without leap seconds.
constexpr int64_t kUsPerDay = 86'400'000'000;
// FILETIME value of 1970-01-01: 11,644,473,600 seconds after 1601, times 10,000,000 ticks of 100
// ns.
constexpr int64_t kEpochTicks = 116'444'736'000'000'000;

// Expected calendar fields of one instant, as python computes them.
struct SFields {
  // us is the whole fraction of the second, 0 to 999999, whereas CDateTime keeps it in two fields.
  // Comparisons join those as millisecond * 1000 + microsecond.
  int year = 0, month = 0, day = 0, yday = 0, hour = 0, minute = 0, second = 0, us = 0;
};

std::string Describe(const CDateTime& t) {
  std::ostringstream s;
  // The int{} casts matter: an 8-bit field sent to a stream would print as a character.
  s << t.year() << '-' << int{t.month()} << '-' << int{t.day()} << " (day " << t.dayInYear()
    << ") " << int{t.hour()} << ':' << int{t.minute()} << ':' << int{t.second()} << '.'
    << t.millisecond() * 1000 + t.microsecond();
  return s.str();
}

// Uses EXPECT throughout, so a wrong conversion reports all differing fields at once, each with
// the full value beside it.
void ExpectFields(const CDateTime& t, const SFields& f, const std::string& what) {
  EXPECT_EQ(t.year(), f.year) << what << ": " << Describe(t);
  EXPECT_EQ(t.month(), f.month) << what << ": " << Describe(t);
  EXPECT_EQ(t.day(), f.day) << what << ": " << Describe(t);
  EXPECT_EQ(t.dayInYear(), f.yday) << what << ": " << Describe(t);
  EXPECT_EQ(t.hour(), f.hour) << what << ": " << Describe(t);
  EXPECT_EQ(t.minute(), f.minute) << what << ": " << Describe(t);
  EXPECT_EQ(t.second(), f.second) << what << ": " << Describe(t);
  EXPECT_EQ(t.millisecond() * 1000 + t.microsecond(), f.us) << what << ": " << Describe(t);
}

// yday is not passed on: CDate works it out from the date, so comparing it later is a real check.
// The fraction is split in two, 123456 becoming 123 ms and 456 us. The casts assume fields already
// in calendar range.
CDateTime FromFields(const SFields& f, CDateTime::ETimeZoneType tz, std::optional<int> bias) {
  return CDateTime(CDate(static_cast<int16_t>(f.year), static_cast<uint8_t>(f.month),
                         static_cast<uint8_t>(f.day)),
                   CTime(static_cast<uint8_t>(f.hour), static_cast<uint8_t>(f.minute),
                         static_cast<uint8_t>(f.second), static_cast<uint16_t>(f.us / 1000),
                         static_cast<uint16_t>(f.us % 1000)),
                   tz, bias);
}

// Sets TZ for the duration of a test and puts the old value back afterwards.
class TimeZoneTest : public ::testing::Test {
 protected:
  // The text is copied because the pointer from getenv may be invalid after a later setenv.
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  // An unset TZ and an empty one mean different things to the C library, so a variable that did
  // not exist is removed again and not set to an empty string.
  void TearDown() override {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    // Makes the C library reread TZ; without it the zone of the last test could stay in force.
    tzset();
  }
  // The ASSERT leaves this helper but not the calling test, so after a failed setenv the test goes
  // on in the old zone with the failure already recorded.
  static void UseZone(const std::string& zone) {
    ASSERT_EQ(setenv("TZ", zone.c_str(), 1), 0);
    tzset();
  }

 private:
  // Empty when TZ was not set before the test.
  std::optional<std::string> saved_;
};

// Instants (Unix seconds and microseconds) picked for the edges of the conversions: before and
// after 1970 and 1601, leap days, the last day of a leap year, the 2038 boundary, daylight
// saving switches in both test zones, and the ends of the calendar python knows.
const struct SInstant {
  // May be negative. The instant is this value plus micros, so {-1, 500000} lies half a second
  // before 1970 and not a second and a half.
  int64_t seconds;
  // Always added forward in time, 0 to 999999, also for negative seconds.
  int64_t micros;
} kInstants[] = {
    {0, 0},
    {-1, 0},                       // 23:59:59 on 31 December 1969: timegm's -1
    {-1, 500000},                  // half a second before 1970
    {-31536000, 123456},
    {951782400, 1},                // 2000-02-29
    {951868800, 0},                // 2000-03-01
    {1709208000, 999999},          // 2024-02-29 12:00
    {1735689599, 999999},          // 2024-12-31 23:59:59.999999, day 366
    {1711846799, 0},               // Berlin: last second of winter time 2024
    {1711846800, 0},               // Berlin: first second of summer time 2024
    {1729990799, 250000},          // Berlin: end of summer time 2024
    {1729990800, 0},
    {1710054000, 0},               // New York: spring forward 2024
    {1730613599, 999000},          // New York: end of daylight time 2024
    {1730613600, 0},
    {2147483647, 0},               // last second of a 32-bit time_t
    {2147483648, 42},
    {4102444800, 7},               // 2100-01-01, no leap day in 2100
    {-2208988800, 250000},         // 1900-01-01
    {-2177452800, 0},              // 1901-01-01
    {-11644473600, 0},             // FILETIME 0
    {-11644473601, 999990},        // just before FILETIME 0
    {-62135596800, 0},             // 0001-01-01
    {253402300799, 999999},        // 9999-12-31 23:59:59.999999
    {1000000000, 654321},
    {1719792000, 100},             // 2024-07-01, summer in both zones
};
constexpr size_t kInstantCount = sizeof(kInstants) / sizeof(kInstants[0]);
// These names are also the keys of SReference::local and must match the zone list in the command
// line that Reference() builds.
const char* const kZones[] = {"Europe/Berlin", "America/New_York"};

// The reference: python's datetime and zoneinfo, which share no code with the C library's
// calendar functions. Per instant one "utc" line and, per zone, one "local" line.
const char* const kReferenceScript = R"PY(
import sys
from datetime import datetime, date, timedelta, timezone
from zoneinfo import ZoneInfo
utc = timezone.utc
us = timedelta(microseconds=1)
e1970 = datetime(1970, 1, 1, tzinfo=utc)
e1601 = datetime(1601, 1, 1, tzinfo=utc)
zones = sys.argv[1].split(',')
a = [int(x) for x in sys.argv[2:]]
def fields(d):
    return [d.year, d.month, d.day, d.timetuple().tm_yday, d.hour, d.minute, d.second, d.microsecond]
for i in range(0, len(a), 2):
    d = e1970 + timedelta(seconds=a[i], microseconds=a[i + 1])
    ticks = (d - e1601) // us * 10
    yday = d.timetuple().tm_yday
    noyear = date(1976, 1, 1) + timedelta(days=yday - 1)
    print('utc', i // 2, *fields(d), ticks, d.isoweekday() % 7, noyear.month, noyear.day)
    if not 1902 <= d.year <= 2100:
        continue
    for z in zones:
        loc = d.astimezone(ZoneInfo(z))
        naive = loc.replace(tzinfo=None)
        both = [(naive.replace(tzinfo=ZoneInfo(z), fold=f) - e1970) // us for f in (0, 1)]
        print('local', z, i // 2, *fields(loc), loc.utcoffset() // timedelta(minutes=1), *both)
)PY";

// Python's answers, keyed by position in kInstants. A line that is missing or can't be read leaves
// a gap in the map, which the tests notice by its size.
struct SReference {
  struct SUtc {
    SFields fields;
    // Counts of 100 ns since 1601, negative before it. The script multiplies whole microseconds by
    // ten, so the last digit is 0 and dividing by ten is exact.
    int64_t ticks = 0;
    // 0 is Sunday, from isoweekday() % 7, the numbering GetDayInWeek uses.
    int weekday = 0;
    // Where the same day number falls in 1976. Day 365 of 1969 is 31 December, but 30 December in
    // the leap year 1976.
    int noYearMonth = 0, noYearDay = 0;
  };
  struct SLocal {
    SFields fields;
    int offsetMinutes = 0;
    // Equal except in the repeated hour. Berlin's 02:59:59 on 27 October 2024 means 00:59:59 UTC
    // with fold 0 and 01:59:59 UTC with fold 1.
    int64_t utcMicrosFold0 = 0, utcMicrosFold1 = 0;  // the instants the wall time can mean
  };
  std::map<size_t, SUtc> utc;
  // Zone name first, then instant. The script writes local lines just for UTC years 1902 to 2100,
  // so the inner maps hold fewer entries than utc.
  std::map<std::string, std::map<size_t, SLocal>> local;
};

// The order must match the list returned by fields() in the script. A short or non-numeric line
// leaves the stream failed, which the caller tests after reading the rest.
std::istream& operator>>(std::istream& in, SFields& f) {
  return in >> f.year >> f.month >> f.day >> f.yday >> f.hour >> f.minute >> f.second >> f.us;
}

// Runs python once for the whole table; the script goes through a file so that no quoting of
// it reaches the shell.
const SReference& Reference() {
  // A function-local static, so python runs on the first call and later tests share the result.
  // The script names its zones itself, so the TZ in force at that moment does not affect the
  // answers.
  static const SReference ref = [] {
    // Returned empty or partial when a step fails. No exception is thrown; the ASSERT on the map
    // size in each test reports it.
    SReference r;
    // A writable array, because mkstemp replaces the six X characters in place with the name it
    // chose.
    char path[] = "/tmp/zvk_datetime_refXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return r;
    const std::string script = kReferenceScript;
    // A short write counts as failure, since half a script must not be run.
    const bool written = write(fd, script.data(), script.size()) == ssize_t(script.size());
    close(fd);
    std::string command = std::string(ZVK_PYTHON3) + " " + path + " Europe/Berlin,America/New_York";
    // Two arguments per instant, in table order. The script derives the index from the argument
    // position, so this order ties its answers to kInstants.
    for (const SInstant& i : kInstants)
      command += " " + std::to_string(i.seconds) + " " + std::to_string(i.micros);
    std::string output;
    if (written) {
      if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // fread can return less than a full buffer, so n bytes are appended each time; the buffer
        // has no terminating zero.
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
      }
    }
    // Comes after pclose, which waits for python to end; removing the file sooner could take it
    // away before python opens it.
    unlink(path);
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream in(line);
      std::string kind;
      in >> kind;
      if (kind == "utc") {
        size_t index = 0;
        SReference::SUtc u;
        in >> index >> u.fields >> u.ticks >> u.weekday >> u.noYearMonth >> u.noYearDay;
        // Stored just when the whole line was read, so a damaged line counts as missing and does
        // not pass as zeros.
        if (in) r.utc[index] = u;
      } else if (kind == "local") {
        std::string zone;
        size_t index = 0;
        SReference::SLocal l;
        in >> zone >> index >> l.fields >> l.offsetMinutes >> l.utcMicrosFold0 >> l.utcMicrosFold1;
        // The zone's map is created here, on its first good line, so local.size() counts zones
        // that gave at least one answer.
        if (in) r.local[zone][index] = l;
      }
    }
    return r;
  }();
  return ref;
}

// Takes each instant through the different ways in and out of CDateTime. All must agree on the
// same fields, also before 1970 and before 1601, where counts are negative and division must round
// toward the past.
TEST(DateTimeReference, FiletimeUnixAndTimePointAgreeWithPython) {
  const SReference& ref = Reference();
  // Stops the test here, because at() below would throw for a missing index.
  ASSERT_EQ(ref.utc.size(), kInstantCount) << "python reference did not run";
  for (size_t i = 0; i < kInstantCount; ++i) {
    const SInstant& instant = kInstants[i];
    const SReference::SUtc& u = ref.utc.at(i);
    const std::string what = "instant " + std::to_string(instant.seconds);

    const CDateTime fromTicks(zvk::SFileTime{u.ticks});
    ExpectFields(fromTicks, u.fields, what + " from FILETIME");
    EXPECT_EQ(fromTicks.timeZoneType(), CDateTime::Utc);
    EXPECT_EQ(fromTicks.asFiletime(), u.ticks) << what;
    // The microsecond count starts in 1601 as the ticks do, not in 1970.
    EXPECT_EQ(fromTicks.asStdChronoMicroseconds().count(), u.ticks / 10) << what;

    // Local and 60 are given on purpose: these exports take the fields as they stand, and
    // subtracting an hour for the bias would make the ticks differ.
    const CDateTime fromFields = FromFields(u.fields, CDateTime::Local, 60);
    EXPECT_EQ(fromFields.asTimestampFiletime(), u.ticks) << what << " (labels are ignored)";
    // For {-1, 500000} the result has to be -1. Cutting the half second off toward zero would give
    // 0.
    EXPECT_EQ(fromFields.asTimestampUnix(), instant.seconds) << what;

    // Unix seconds carry no fraction, so the expected value drops it while the other fields stay.
    SFields whole = u.fields;
    whole.us = 0;
    const CDateTime fromUnix = CDateTime::FromTimestampUnix(instant.seconds, CDateTime::Unknown, 5);
    ExpectFields(fromUnix, whole, what + " from Unix seconds");
    EXPECT_EQ(fromUnix.timeZoneType(), CDateTime::Unknown);
    EXPECT_EQ(fromUnix.timeZoneBias(), 5);
    // The pair holds the time first and the date second, the reverse of the constructor's argument
    // order.
    const auto [time, date] = CDateTime::BreakdownTimestampFiletime(u.ticks);
    ExpectFields(CDateTime(date, time, CDateTime::Utc, std::nullopt), u.fields, what + " breakdown");

    // The clock counts nanoseconds in 64 bits, about 292 years either side of 1970.
    if (std::llabs(instant.seconds) < 9'000'000'000) {
      // The cast fits the sum to whatever tick the library's system clock has, which need not be a
      // microsecond.
      const std::chrono::system_clock::time_point point{
          std::chrono::duration_cast<std::chrono::system_clock::duration>(
              std::chrono::seconds(instant.seconds) + std::chrono::microseconds(instant.micros))};
      ExpectFields(CDateTime(point), u.fields, what + " from time point");
    }

    // Arguments are month, day, year here, while GetDayInYear takes the year first. Both are plain
    // ints, so a mix-up compiles.
    EXPECT_EQ(CDateTime::GetDayInWeek(u.fields.month, u.fields.day, u.fields.year), u.weekday)
        << what;
  }
}

// A no-year timestamp drops the year and keeps the day number. Going back places that day in 1976,
// so month and day may differ from the original date.
TEST(DateTimeReference, NoYearTimestampsAgreeWithPython) {
  const SReference& ref = Reference();
  ASSERT_EQ(ref.utc.size(), kInstantCount) << "python reference did not run";
  for (size_t i = 0; i < kInstantCount; ++i) {
    const SReference::SUtc& u = ref.utc.at(i);
    // The day number enters as it is, not less one: midnight on 1 January gives 86,400,000,000,
    // not 0. The int64_t casts keep the products out of 32-bit arithmetic.
    const int64_t noYear = int64_t{u.fields.yday} * kUsPerDay +
                           ((int64_t{u.fields.hour} * 60 + u.fields.minute) * 60 + u.fields.second) *
                               1'000'000 +
                           u.fields.us;
    const CDateTime system(zvk::SFileTime{u.ticks});
    EXPECT_EQ(system.asTimestampNoYear(), noYear);
    // Changes the clock and the year to 1976. The span it reports then equals the no-year
    // timestamp, no longer a distance from 1601.
    const CDateTime irig = system.asIrigNoYear();
    EXPECT_EQ(irig.clock(), CDateTime::IrigNoYear);
    EXPECT_EQ(irig.year(), 1976);
    EXPECT_EQ(irig.asStdChronoMicroseconds().count(), noYear);

    // Local and -300 are labels to be stored; the fields must not move by five hours.
    const CDateTime back = CDateTime::FromTimestampNoYear(noYear, CDateTime::Local, -300);
    const SFields expected{1976, u.noYearMonth, u.noYearDay, u.fields.yday, u.fields.hour,
                           u.fields.minute, u.fields.second, u.fields.us};
    ExpectFields(back, expected, "no-year " + std::to_string(noYear));
    EXPECT_EQ(back.clock(), CDateTime::IrigNoYear);
    EXPECT_EQ(back.timeZoneBias(), -300);

    // The same day mapping reached through CIrigDate, where the date is derived from the day
    // number and not from a timestamp.
    const CDateTime viaDate(CIrigDate(std::nullopt, static_cast<uint16_t>(u.fields.yday)),
                            CTime(static_cast<uint8_t>(u.fields.hour), 0, 0, 0, 0), CDateTime::Utc,
                            std::nullopt);
    EXPECT_EQ(viaDate.month(), u.noYearMonth);
    EXPECT_EQ(viaDate.day(), u.noYearDay);
  }
}

// Neighbours in kInstants serve as pairs. The table is not sorted, so the differences run in both
// directions, and the longest reaches from year 1 to the end of year 9999.
TEST(DateTimeReference, SpanArithmeticAgreesWithPython) {
  const SReference& ref = Reference();
  ASSERT_EQ(ref.utc.size(), kInstantCount) << "python reference did not run";
  for (size_t i = 0; i + 1 < kInstantCount; ++i) {
    const SReference::SUtc& a = ref.utc.at(i);
    const SReference::SUtc& b = ref.utc.at(i + 1);
    // Ticks to microseconds. Nothing is lost, as both counts are multiples of ten.
    const std::chrono::microseconds diff((b.ticks - a.ticks) / 10);
    const CDateTime ta(zvk::SFileTime{a.ticks});
    const CDateTime tb(zvk::SFileTime{b.ticks});
    EXPECT_EQ(tb - ta, diff) << i;
    ExpectFields(ta + diff, b.fields, "a + (b - a) at " + std::to_string(i));
    ExpectFields(diff + ta, b.fields, "(b - a) + a at " + std::to_string(i));
    ExpectFields(tb - diff, a.fields, "b - (b - a) at " + std::to_string(i));
  }
}

// Converts each instant to local fields and back under a real zone, including the seconds around
// the daylight saving switches.
TEST_F(TimeZoneTest, LocalTimeAndUtcAgreeWithPythonInTwoZones) {
  const SReference& ref = Reference();
  ASSERT_EQ(ref.local.size(), 2u) << "python reference did not run";
  for (const char* zone : kZones) {
    // Needed before any conversion in this round, since ToLocalTime and ToUtc follow the process's
    // current zone.
    UseZone(zone);
    const auto& locals = ref.local.at(zone);
    ASSERT_FALSE(locals.empty());
    for (const auto& [index, l] : locals) {
      const SReference::SUtc& u = ref.utc.at(index);
      const std::string what = std::string(zone) + " instant " + std::to_string(kInstants[index].seconds);

      // ToLocalTime reads Unknown as UTC. The odd bias of 17 must have no part in the result and
      // is replaced by the zone's own offset.
      for (const auto tz : {CDateTime::Utc, CDateTime::Unknown}) {
        const CDateTime local = FromFields(u.fields, tz, 17).ToLocalTime();
        ExpectFields(local, l.fields, what + " to local");
        EXPECT_EQ(local.timeZoneType(), CDateTime::Local);
        EXPECT_EQ(local.timeZoneBias(), l.offsetMinutes) << what;
        EXPECT_EQ(local.clock(), CDateTime::System);
      }

      // ToUtc reads Unknown as local time, the opposite of ToLocalTime, so what an unlabelled
      // value means depends on the conversion asked for.
      for (const auto tz : {CDateTime::Local, CDateTime::Unknown}) {
        const CDateTime back = FromFields(l.fields, tz, 99).ToUtc();
        EXPECT_EQ(back.timeZoneType(), CDateTime::Utc) << what;
        EXPECT_EQ(back.timeZoneBias(), 99) << what << " keeps the bias label";
        // Joins seconds and fraction into one count since 1970, the form the script uses for both
        // readings of the wall time.
        const int64_t micros = back.asTimestampUnix() * 1'000'000 + back.millisecond() * 1000 +
                               back.microsecond();
        // Equal readings mean the wall time occurred once, so the fields must match exactly.
        if (l.utcMicrosFold0 == l.utcMicrosFold1) {
          ExpectFields(back, u.fields, what + " back to UTC");
        } else {  // a wall time of the repeated hour: either reading is right
          EXPECT_TRUE(micros == l.utcMicrosFold0 || micros == l.utcMicrosFold1) << what;
        }
      }
    }
  }
}

// Shows that the zone label decides whether a conversion happens, while the bias never enters the
// arithmetic.
TEST_F(TimeZoneTest, LabelledValuesPassUnchangedAndBiasFollowsTheZone) {
  UseZone("Asia/Kolkata");
  EXPECT_EQ(CDateTime::systemTimeZoneBias(), 330);
  // The bias of -600 contradicts the zone's +330 deliberately, so using it by mistake would show.
  const CDateTime local(CDate(2024, 3, 5), CTime(14, 7, 9, 4, 3), CDateTime::Local, -600);
  // Already labelled Local, so it comes back with its bias untouched and is not corrected to 330.
  const CDateTime same = local.ToLocalTime();
  EXPECT_EQ(same, local);
  EXPECT_EQ(same.timeZoneBias(), -600);
  EXPECT_EQ(same.timeZoneType(), CDateTime::Local);
  const CDateTime utc(CDate(2024, 3, 5), CTime(14, 7, 9, 4, 3), CDateTime::Utc, 60);
  EXPECT_EQ(utc.ToUtc().timeZoneBias(), 60);
  EXPECT_EQ(utc.ToUtc(), utc);
  // 14:07 less the zone's 5:30 is 8:37. Applying the stored bias of -600 would have given 00:07 of
  // the next day.
  const CDateTime converted = local.ToUtc();
  EXPECT_EQ(converted.hour(), 8);
  EXPECT_EQ(converted.minute(), 37);
  EXPECT_EQ(converted.timeZoneBias(), -600);

  UseZone("UTC");
  EXPECT_EQ(CDateTime::systemTimeZoneBias(), 0);
  // With a zero offset the fields stay the same, and the comparison does not look at the changed
  // label.
  EXPECT_EQ(local.ToUtc(), local);
}

// A day number is checked against the length of its year, 1976 when none is given. Day 60 shows
// the leap rule: 31 + 29 makes 29 February in 1976, while in 2023 31 + 28 + 1 makes 1 March.
TEST(DateTime, IrigDayToMonthRefusesDaysPastTheYear) {
  const struct {
    std::optional<int16_t> year;
    uint16_t dayInYear;
    // True when the day does not exist in the year and the whole value must come out empty.
    bool empty;
    int expectYear, month, day;
    CDateTime::EClock clock;
  } cases[] = {
      {std::nullopt, 60, false, 1976, 2, 29, CDateTime::IrigNoYear},
      {std::nullopt, 61, false, 1976, 3, 1, CDateTime::IrigNoYear},
      {std::nullopt, 366, false, 1976, 12, 31, CDateTime::IrigNoYear},
      {std::nullopt, 31, false, 1976, 1, 31, CDateTime::IrigNoYear},
      {std::nullopt, 32, false, 1976, 2, 1, CDateTime::IrigNoYear},
      {std::nullopt, 0, false, 1976, 1, 0, CDateTime::IrigNoYear},  // kept: offsets count from day 0
      {std::nullopt, 367, true, 0, 0, 0, CDateTime::System},
      {std::nullopt, 400, true, 0, 0, 0, CDateTime::System},
      {std::nullopt, 65535, true, 0, 0, 0, CDateTime::System},
      {2023, 365, false, 2023, 12, 31, CDateTime::System},
      {2023, 366, true, 0, 0, 0, CDateTime::System},  // no "32 December"
      {2024, 366, false, 2024, 12, 31, CDateTime::System},
      {2023, 60, false, 2023, 3, 1, CDateTime::System},
      {2100, 366, true, 0, 0, 0, CDateTime::System},
      {2000, 366, false, 2000, 12, 31, CDateTime::System},
  };
  for (const auto& c : cases) {
    const CDateTime t(CIrigDate(c.year, c.dayInYear), CTime(1, 2, 3, 4, 5), CDateTime::Unknown,
                      std::nullopt);
    const std::string what = std::to_string(c.year.value_or(0)) + "/" + std::to_string(c.dayInYear);
    if (c.empty) {
      // The time passed in was 01:02:03, so an hour of 0 proves that it was discarded along with
      // the bad date.
      EXPECT_EQ(t.ToStruct().hour, 0) << what;
      EXPECT_EQ(t.dayInYear(), 0) << what;
      EXPECT_FALSE(t.ok()) << what;
      EXPECT_EQ(t.timeZoneType(), CDateTime::Unknown);
      continue;
    }
    EXPECT_EQ(t.year(), c.expectYear) << what;
    EXPECT_EQ(t.month(), c.month) << what;
    EXPECT_EQ(t.day(), c.day) << what;
    EXPECT_EQ(t.dayInYear(), c.dayInYear) << what;
    // The clock follows from the year: IrigNoYear when it was absent, System when it was given,
    // even for the same day number.
    EXPECT_EQ(t.clock(), c.clock) << what;
    EXPECT_EQ(t.hour(), 1);
    EXPECT_EQ(t.microsecond(), 5);
  }
}

TEST(DateTime, NoYearValuesFromSpansAndTimestamps) {
  // A span counts from the start of day 1, so one day and one hour lies in day 2. The timestamp
  // below holds the day number itself, so the same count means day 1.
  const CDateTime fromSpan(std::chrono::microseconds(kUsPerDay + 3'600'000'000), CDateTime::Utc, 0);
  EXPECT_EQ(fromSpan.dayInYear(), 2);
  EXPECT_EQ(fromSpan.hour(), 1);
  EXPECT_EQ(fromSpan.month(), 1);
  EXPECT_EQ(fromSpan.day(), 1);
  EXPECT_EQ(fromSpan.clock(), CDateTime::IrigNoYear);
  EXPECT_EQ(fromSpan.timeZoneBias(), 0);

  const CDateTime fromStamp =
      CDateTime::FromTimestampNoYear(kUsPerDay + 3'600'000'000, CDateTime::Utc, std::nullopt);
  EXPECT_EQ(fromStamp.dayInYear(), 1);
  EXPECT_EQ(fromStamp.hour(), 1);
  EXPECT_EQ(fromStamp.month(), 1);
  EXPECT_EQ(fromStamp.day(), 1);

  // Spans outside the placeholder year have no day in it.
  EXPECT_FALSE(CDateTime(-1us, CDateTime::Utc, 0).timeZoneBias().has_value());
  // 366 full days would be day 367, past the end of 1976. One microsecond less is still the last
  // moment of day 366.
  EXPECT_EQ(CDateTime(std::chrono::microseconds(366 * kUsPerDay), CDateTime::Utc, 0).dayInYear(), 0);
  EXPECT_EQ(CDateTime(std::chrono::microseconds(366 * kUsPerDay - 1), CDateTime::Utc, 0).dayInYear(),
            366);
  EXPECT_EQ(CDateTime(std::chrono::microseconds(INT64_MAX), CDateTime::Utc, 0).dayInYear(), 0);

  // A refusal drops the labels as well: the bias of 3 is gone, which sets it apart from a valid
  // value with zero fields.
  const CDateTime negative = CDateTime::FromTimestampNoYear(-1, CDateTime::Utc, 3);
  EXPECT_EQ(negative.clock(), CDateTime::System);
  EXPECT_FALSE(negative.timeZoneBias().has_value());
  // The limit is 367 days and not 366, because timestamps include day 0.
  for (const int64_t pastTheYear : {367 * kUsPerDay, INT64_MAX}) {
    const CDateTime past = CDateTime::FromTimestampNoYear(pastTheYear, CDateTime::Utc, 3);
    EXPECT_EQ(past.dayInYear(), 0);
    EXPECT_FALSE(past.timeZoneBias().has_value());
  }
  // 367 days less one microsecond is 366 days and 23:59:59.999999, the highest count accepted.
  const CDateTime lastDay = CDateTime::FromTimestampNoYear(367 * kUsPerDay - 1, CDateTime::Utc, 3);
  EXPECT_EQ(lastDay.dayInYear(), 366);
  EXPECT_EQ(lastDay.month(), 12);
  EXPECT_EQ(lastDay.day(), 31);

  // Every day in the year and a spread of times of day survive the round trip.
  for (int64_t t = 0; t < 367 * kUsPerDay; t += 7'777'777'777 + 13) {
    // Starts in day 0, which is kept for offsets. The step of about 2 hours 10 minutes does not
    // divide a day, so the time of day keeps shifting. ASSERT ends the loop at the first miss and
    // avoids thousands of repeats.
    ASSERT_EQ(CDateTime::FromTimestampNoYear(t, CDateTime::Utc, std::nullopt).asTimestampNoYear(), t);
  }
  // A time alone is placed on day 1, so its last microsecond is one day for the day number plus
  // nearly another, 2 days - 1 us.
  const CDateTime time(CTime(23, 59, 59, 999, 999), CDateTime::Local, std::nullopt);
  EXPECT_EQ(time.dayInYear(), 1);
  EXPECT_EQ(time.month(), 1);
  EXPECT_EQ(time.asTimestampNoYear(), 2 * kUsPerDay - 1);
}

// Equality and order look at date and time fields alone. Two values in different zones can
// therefore compare equal without being the same instant; convert both first where that matters.
TEST(DateTime, ComparisonsIgnoreClockZoneAndBias) {
  const CDateTime a(CDate(1976, 2, 29), CTime(1, 2, 3, 4, 5), CDateTime::Utc, std::nullopt);
  // Day 60 of 1976 is 29 February, so this has the same fields as a with a different clock, zone
  // and bias.
  const CDateTime b(CIrigDate(std::nullopt, 60), CTime(1, 2, 3, 4, 5), CDateTime::Local, 120);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a != b);
  EXPECT_TRUE(a <= b && a >= b && !(a < b) && !(a > b));

  // Ordered pairs, first before second, each differing in one field of the order.
  const CDateTime ordered[][2] = {
      {CDateTime(CDate(-1, 12, 31), CTime(), CDateTime::Utc, {}),
       CDateTime(CDate(1, 1, 1), CTime(), CDateTime::Utc, {})},
      {CDateTime(CIrigDate(2020, 5), CTime(23, 0, 0, 0, 0), CDateTime::Utc, {}),
       CDateTime(CIrigDate(2020, 6), CTime(0, 0, 0, 0, 0), CDateTime::Utc, {})},
      {CDateTime(CTime(1, 59, 0, 0, 0), CDateTime::Utc, {}), CDateTime(CTime(2, 0, 0, 0, 0), CDateTime::Utc, {})},
      {CDateTime(CTime(1, 1, 59, 0, 0), CDateTime::Utc, {}), CDateTime(CTime(1, 2, 0, 0, 0), CDateTime::Utc, {})},
      {CDateTime(CTime(1, 1, 1, 999, 0), CDateTime::Utc, {}), CDateTime(CTime(1, 1, 2, 0, 0), CDateTime::Utc, {})},
      {CDateTime(CTime(1, 1, 1, 1, 999), CDateTime::Utc, {}), CDateTime(CTime(1, 1, 1, 2, 0), CDateTime::Utc, {})},
      {CDateTime(CTime(1, 1, 1, 1, 1), CDateTime::Utc, {}), CDateTime(CTime(1, 1, 1, 1, 2), CDateTime::Utc, {})},
  };
  // In several pairs the lower field runs the other way, such as 1:59 before 2:00, so an order
  // that weighed minutes ahead of hours would fail. Each operator is called, since one could be
  // wrong alone.
  for (const auto& pair : ordered) {
    EXPECT_LT(pair[0], pair[1]);
    EXPECT_GT(pair[1], pair[0]);
    EXPECT_NE(pair[0], pair[1]);
    EXPECT_LE(pair[0], pair[1]);
    EXPECT_GE(pair[1], pair[0]);
  }
}

TEST(DateTime, EpochAndTimePointFractions) {
  // The same fields give the same ticks under each label; asFiletime does not shift by zone or
  // bias.
  for (const auto tz : {CDateTime::Utc, CDateTime::Local, CDateTime::Unknown}) {
    EXPECT_EQ(CDateTime(CDate(1970, 1, 1), CTime(), tz, 60).asFiletime(), kEpochTicks);
  }
  const CDateTime epoch(zvk::SFileTime{kEpochTicks});
  EXPECT_EQ(epoch.year(), 1970);
  EXPECT_EQ(epoch.dayInYear(), 1);
  EXPECT_TRUE(epoch.ok());

  // The fraction must reach the millisecond field in full, whatever tick the system clock has.
  const CDateTime half(std::chrono::system_clock::time_point(1'000'000'000s + 500ms));
  EXPECT_EQ(half.millisecond(), 500);
  EXPECT_EQ(half.microsecond(), 0);
  EXPECT_EQ(half.clock(), CDateTime::System);
  EXPECT_EQ(half.timeZoneType(), CDateTime::Utc);

  const CDateTime now = CDateTime::Now();
  EXPECT_TRUE(now.ok());
  EXPECT_EQ(now.timeZoneType(), CDateTime::Utc);
  EXPECT_FALSE(now.timeZoneBias().has_value());
  const int64_t clockSeconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch()).count();
  // Allows a minute between the two clock readings, so a slow machine does not fail the test,
  // while an error of an hour or a wrong epoch still does.
  EXPECT_LE(std::llabs(now.asTimestampUnix() - clockSeconds), 60);
}

// Adding a span goes through the FILETIME count. When a value has no such count, or the sum leaves
// 64 bits, the result is an empty value without labels.
TEST(DateTime, SpanArithmeticRefusesValuesWithoutAnInstant) {
  // Year 32767 lies past the last FILETIME count, so this value has none.
  const CDateTime far(CDate(32767, 12, 31), CTime(), CDateTime::Local, 60);
  // -1 is the failure mark here. The span form reports 0 instead, so neither result alone tells
  // failure from a real count.
  EXPECT_EQ(far.asFiletime(), -1);
  EXPECT_EQ(far.asStdChronoMicroseconds().count(), 0);
  const CDateTime ok(CDate(2024, 3, 5), CTime(14, 7, 9, 4, 3), CDateTime::Local, 60);

  // INT64_MAX / 10 fits when turned into ticks, but not once added to the ticks of 2024. INT64_MIN
  // can't be negated, so subtraction may not be done as adding the opposite.
  const CDateTime results[] = {far + 1us, 1us + far, far - 1us, ok + std::chrono::microseconds(INT64_MAX),
                               ok - std::chrono::microseconds(INT64_MIN),
                               ok + std::chrono::microseconds(INT64_MAX / 10)};
  for (const CDateTime& r : results) {
    EXPECT_EQ(r.year(), 0);
    EXPECT_EQ(r.dayInYear(), 0);
    EXPECT_EQ(r.hour(), 0);
    EXPECT_EQ(r.timeZoneType(), CDateTime::Unknown);
    EXPECT_FALSE(r.timeZoneBias().has_value());
  }
  // A difference has no room for an error mark, so zero stands for it even though the values
  // differ.
  EXPECT_EQ((far - ok).count(), 0);
  EXPECT_EQ((ok - far).count(), 0);

  // On success the labels of the starting value are carried over.
  const CDateTime moved = ok + 3'600'000'000us;
  EXPECT_EQ(moved.hour(), 15);
  EXPECT_EQ(moved.timeZoneType(), CDateTime::Local);
  EXPECT_EQ(moved.timeZoneBias(), 60);
  const CDateTime irig(CIrigDate(std::nullopt, 366), CTime(23, 0, 0, 0, 0), CDateTime::Utc, {});
  // One hour past 23:00 on day 366 wraps to day 1, and the value keeps its no-year clock.
  const CDateTime next = irig + 3'600'000'000us;
  EXPECT_EQ(next.clock(), CDateTime::IrigNoYear);
  EXPECT_EQ(next.dayInYear(), 1);
  // Day 1 to day 366 is 365 days, plus the 23 hours. The result stays on one clock, as both values
  // are placed in 1976.
  EXPECT_EQ((irig - CDateTime(CIrigDate(std::nullopt, 1), CTime(), CDateTime::Utc, {})).count(),
            365 * kUsPerDay + 23 * 3'600'000'000);
}

// Splitting a count into fields must work over the whole 64-bit range, and a count too large for
// the year field must give zeros, not a wrapped year.
TEST(DateTime, BreakdownsOfHugeCountsStayDefined) {
  // FILETIME counts span years -27627 to 30828, all within the 16-bit year.
  for (const int64_t ticks : {INT64_MIN, INT64_MIN + 1, int64_t{-1}, INT64_MAX}) {
    const CDateTime t = CDateTime::FromTimestampFiletime(ticks, CDateTime::Utc, std::nullopt);
    EXPECT_TRUE(t.ok()) << ticks;
    EXPECT_LE(t.month(), 12);
    EXPECT_LE(t.hour(), 23);
  }
  // Fields stop at microseconds, ten ticks each, so the last digit is cut: ...807 becomes ...800.
  EXPECT_EQ(CDateTime(zvk::SFileTime{INT64_MAX}).asFiletime(), INT64_MAX - 7);
  // Rounds toward the past: -1 falls in the microsecond that starts at -10. Rounding toward zero
  // would give 0.
  EXPECT_EQ(CDateTime(zvk::SFileTime{-1}).asFiletime(), -10);

  // Unix seconds whose year does not fit the field leave the fields 0 and keep the labels.
  for (const int64_t seconds : {INT64_MAX, INT64_MIN, int64_t{1} << 40, -(int64_t{1} << 40)}) {
    // Differs from FromTimestampNoYear, which drops the labels on failure. Here bias and zone
    // stay, so test ok() and not the bias.
    const CDateTime t = CDateTime::FromTimestampUnix(seconds, CDateTime::Local, 30);
    EXPECT_EQ(t.year(), 0) << seconds;
    EXPECT_EQ(t.dayInYear(), 0) << seconds;
    EXPECT_EQ(t.timeZoneBias(), 30);
    EXPECT_EQ(t.timeZoneType(), CDateTime::Local);
    const auto [time, date] = CDateTime::BreakdownTimestampUnix(seconds);
    EXPECT_FALSE(date.ok());
    EXPECT_EQ(time.hour(), 0);
  }
  const CDateTime maxFields(CDate(INT16_MIN, 255, 255), CTime(255, 255, 255, 65535, 65535),
                            CDateTime::Utc, INT_MIN);
  EXPECT_EQ(maxFields.asFiletime(), -1);
  // No field is clamped: each counts with its full stored value, and the sum is formed in 64 bits.
  EXPECT_EQ(maxFields.asTimestampNoYear(),
            int64_t{maxFields.dayInYear()} * kUsPerDay + int64_t{255} * 3'600'000'000 +
                int64_t{255} * 60'000'000 + int64_t{255} * 1'000'000 + 65535 * 1000 + 65535);
}

// Covers the static calendar functions and the zvkDateTime_ functions, which must return the same
// results for the same input.
TEST(DateTime, CalendarHelpers) {
  EXPECT_TRUE(CDateTime::IsLeapYear(2000));
  EXPECT_TRUE(CDateTime::IsLeapYear(2024));
  EXPECT_FALSE(CDateTime::IsLeapYear(1900));
  EXPECT_FALSE(CDateTime::IsLeapYear(2023));
  // The rule extends below year 1: 0 is divisible by 400 and -4 by 4 but not by 100.
  EXPECT_TRUE(CDateTime::IsLeapYear(0));
  EXPECT_TRUE(CDateTime::IsLeapYear(-4));
  EXPECT_EQ(CDateTime::NumDaysInYear(2024), 366);
  EXPECT_EQ(CDateTime::NumDaysInYear(2023), 365);

  const struct {
    // Odd months follow |month - 1| mod 12: 0 acts as February, so day 1 gives 32, and -10 as
    // December, 335. The day is added without a range check, and 31 + INT_MAX wraps round to
    // INT_MIN + 30.
    int year, month, day, expected;
  } inYear[] = {{2023, 1, 1, 1},    {2023, 12, 1, 335},  {2024, 12, 1, 336}, {2023, 3, 1, 60},
                {2024, 3, 1, 61},   {2023, 0, 1, 32},    {2023, 13, 1, 1},   {2023, 14, 1, 32},
                {2023, -10, 1, 335}, {2024, INT_MIN, 1, 275}, {2023, 2, INT_MAX, INT_MIN + 30}};
  for (const auto& c : inYear) {
    EXPECT_EQ(CDateTime::GetDayInYear(c.year, c.month, c.day), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(zvkDateTime_GetDayInYear(c.year, c.month, c.day), c.expected);
  }
  EXPECT_EQ(CDate(2024, 3, 1).dayInYear(), 61);

  const struct {
    // A day past the year's end gives month 0 and the day unchanged, while 0 or less gives month 1
    // and the day unchanged. A caller can spot both without a separate error result.
    int year, dayInYear, month, day;
  } inMonth[] = {{2023, 1, 1, 1},     {2023, 59, 2, 28},  {2023, 60, 3, 1},   {2024, 60, 2, 29},
                 {2024, 366, 12, 31}, {2023, 365, 12, 31}, {2023, 366, 0, 366}, {2024, 367, 0, 367},
                 {2023, 0, 1, 0},     {2023, -5, 1, -5},  {2023, INT_MAX, 0, INT_MAX}};
  for (const auto& c : inMonth) {
    // -1 is in none of the expected results, so an output left unwritten shows.
    int month = -1, day = -1;
    CDateTime::GetDayInMonth(month, day, c.year, c.dayInYear);
    EXPECT_EQ(month, c.month) << c.year << "/" << c.dayInYear;
    EXPECT_EQ(day, c.day) << c.year << "/" << c.dayInYear;
    // Reset, or the values from the call above would hide a C function that wrote nothing.
    month = day = -1;
    zvkDateTime_GetDayInMonth(&month, &day, c.year, c.dayInYear);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
  }
  // Null outputs are accepted. There is nothing to compare; the call has to return.
  zvkDateTime_GetDayInMonth(nullptr, nullptr, 2024, 1);

  // Counts from 0 for Sunday, so 1 January 2000 is a Saturday, 6.
  EXPECT_EQ(CDateTime::GetDayInWeek(1, 1, 2000), 6);
  EXPECT_EQ(CDateTime::GetDayInWeek(3, 5, 2024), 2);
  EXPECT_EQ(zvkDateTime_IsLeapYear(2024), true);
  EXPECT_EQ(zvkDateTime_IsLeapYear(1900), false);
  CDateTime::GetDayInWeek(INT_MIN, INT_MIN, INT_MIN);  // must stay defined
}

TEST(DateTime, PlainRecordsAndDurations) {
  const CDateTime t(CDate(2024, 2, 29), CTime(13, 14, 15, 16, 17), CDateTime::Local, 60);
  const zvk::SDateTime s = t.ToStruct();
  EXPECT_EQ(s.year, 2024);
  EXPECT_EQ(s.dayInYear, 60);
  EXPECT_EQ(s.microsecond, 17);
  // The plain record holds no zone or bias, so they come back as Unknown and absent, yet the copy
  // equals t because comparison ignores them.
  const CDateTime copy(s);
  EXPECT_EQ(copy, t);
  EXPECT_EQ(copy.month(), 2);
  EXPECT_EQ(copy.timeZoneType(), CDateTime::Unknown);
  EXPECT_FALSE(copy.timeZoneBias().has_value());
  // Declared without an initializer, so the zeros below come from its constructor.
  const zvk::CSDateTime zero;
  EXPECT_EQ(zero.year, 0);
  EXPECT_EQ(zero.microsecond, 0);
  EXPECT_EQ(zvk::CSDateTime(s).hour, 13);
  EXPECT_FALSE(CDateTime().ok());
  EXPECT_EQ(CDateTime().clock(), CDateTime::System);
  EXPECT_EQ(CDateTime().timeZoneType(), CDateTime::Unknown);
  // Month 0 is enough for a date to fail ok().
  EXPECT_FALSE(CDate(2024, 0, 1).ok());
  EXPECT_TRUE(CDate(2024, 1, 1).ok());
  EXPECT_EQ(t.asSystem().clock(), CDateTime::System);
  EXPECT_EQ(t.asIrigNoYear().dayInYear(), 60);

  // Parts are cut toward zero and share the span's sign. In the last case 255 s + 65.535 s +
  // 0.065535 s = 320.600535 s, or 5 min 20.600535 s. Then 255 + 5 minutes is 4 h 20 min, 255 + 4
  // hours is 10 days 19 h, and 65535 + 10 gives 65545 days.
  const struct {
    CDuration d;
    int64_t days, hours, minutes, seconds, ms, us;
  } cases[] = {
      {CDuration(1, CTime(2, 3, 4, 5, 6)), 1, 2, 3, 4, 5, 6},
      {CDuration(std::chrono::microseconds(kUsPerDay + 2 * 3'600'000'000 + 3 * 60'000'000 +
                                           4 * 1'000'000 + 5006)),
       1, 2, 3, 4, 5, 6},
      {CDuration(-1us), 0, 0, 0, 0, 0, -1},
      {CDuration(std::chrono::microseconds(-(kUsPerDay + 3'661'001'001))), -1, -1, -1, -1, -1, -1},
      {CDuration(), 0, 0, 0, 0, 0, 0},
      {CDuration(65535, CTime(255, 255, 255, 65535, 65535)), 65545, 19, 20, 20, 600, 535},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.d.days(), c.days) << c.d.duration().count();
    EXPECT_EQ(c.d.hours(), c.hours) << c.d.duration().count();
    EXPECT_EQ(c.d.minutes(), c.minutes) << c.d.duration().count();
    EXPECT_EQ(c.d.seconds(), c.seconds) << c.d.duration().count();
    EXPECT_EQ(c.d.milliseconds(), c.ms) << c.d.duration().count();
    EXPECT_EQ(c.d.microseconds(), c.us) << c.d.duration().count();
  }
  // Checks the ends of the 64-bit range, where a split that first took the absolute value would
  // overflow on INT64_MIN.
  for (const int64_t extreme : {INT64_MIN, INT64_MAX}) {
    const CDuration d{std::chrono::microseconds(extreme)};
    EXPECT_EQ(d.days(), extreme / kUsPerDay);
  }
}

}  // namespace
