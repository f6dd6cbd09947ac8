// Text forms of dates, times and spans: %-patterns, IRIG text, the IRIG and HTTP-date
// parsers and the name tables.
#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "zvk/Ascii.h"
#include "zvk/DateTime.h"
#include "zvk/StringUtils.h"

namespace zvk {
namespace {

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};
constexpr const char* kShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kLongWeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
constexpr const char* kShortWeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Inline storage covers every pattern the system uses without touching the heap.
using Buffer = fmt::basic_memory_buffer<char, 500>;

// Wraps a month to a table index, so a name lookup stays inside the table: 1 gives 0 and 13 gives
// 0 again. Widening to 64 bits first keeps month - 1 from overflowing.
int MonthIndex(int month) { return static_cast<int>(std::llabs(int64_t{month} - 1) % 12); }
int WeekdayIndex(int day) { return static_cast<int>(std::llabs(int64_t{day}) % 7); }

// The pattern is a fmt::format_string, so a mismatch between it and the arguments fails the build.
template <typename... Args>
void Put(Buffer& out, fmt::format_string<Args...> pattern, Args&&... args) {
  fmt::format_to(std::back_inserter(out), pattern, std::forward<Args>(args)...);
}

// Copies `pattern` into a string, handing every %-code to `letter(out, c)` or, for %(name),
// to `named(out, name)`; each returns false for a code it does not know. An unknown letter
// stands for itself, an unknown or unclosed %( for "(", and a final lone % is dropped.
template <typename Letter, typename Named>
std::string Expand(std::string_view pattern, Letter&& letter, Named&& named) {
  Buffer out;
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c != '%') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 >= pattern.size()) break;
    const char code = pattern[i + 1];
    if (code == '(') {
      const size_t close = pattern.find(')', i + 2);
      if (close != std::string_view::npos && named(out, pattern.substr(i + 2, close - i - 2))) {
        i = close + 1;
      } else {
        out.push_back('(');
        // Scanning resumes right after the parenthesis, so an unknown name is copied as ordinary
        // text: %(foo) comes out as (foo).
        i += 2;
      }
      continue;
    }
    // %% never reaches letter; it takes the same path as an unknown code and prints its second
    // character.
    if (code == '%' || !letter(out, code)) out.push_back(code);
    i += 2;
  }
  return std::string(out.data(), out.size());
}

// Hour 0 and hours above 23 become 12, and 13 becomes 1.
int TwelveHour(int hour) {
  if (hour >= 1 && hour <= 12) return hour;
  return (hour >= 13 && hour <= 23) ? hour - 12 : 12;
}

bool FormatDateTimeLetter(Buffer& out, char code, const CDateTime& t) {
  const int hour = t.hour();
  switch (code) {
    case 'Y': Put(out, "{:04d}", int{t.year()}); return true;
    case 'y': Put(out, "{:02d}", t.year() % 100); return true;
    case 'm': Put(out, "{:02d}", int{t.month()}); return true;
    case 'n': Put(out, "{}", int{t.month()}); return true;
    case 'B': Put(out, "{}", kMonthNames[MonthIndex(t.month())]); return true;
    case 'b': Put(out, "{}", kShortMonthNames[MonthIndex(t.month())]); return true;
    case 'D': Put(out, "{:02d}", int{t.day()}); return true;
    case 'd': Put(out, "{}", int{t.day()}); return true;
    case 'j': Put(out, "{:03d}", int{t.dayInYear()}); return true;
    case 'H': Put(out, "{:02d}", hour); return true;
    case 'I': Put(out, "{:02d}", TwelveHour(hour)); return true;
    case 'i': Put(out, "{}", TwelveHour(hour)); return true;
    case 'p': Put(out, "{}", (hour >= 12 && hour <= 23) ? "pm" : "am"); return true;
    case 'M': Put(out, "{:02d}", int{t.minute()}); return true;
    case 'S': Put(out, "{:02d}", int{t.second()}); return true;
    case 'T': Put(out, "{:03d}", int{t.millisecond()}); return true;
    case 'U': Put(out, "{:03d}", int{t.microsecond()}); return true;
    case 'A':
    case 'a': {
      const int w = WeekdayIndex(CDateTime::GetDayInWeek(t.month(), t.day(), t.year()));
      Put(out, "{}", code == 'A' ? kLongWeekdayNames[w] : kShortWeekdayNames[w]);
      return true;
    }
    case 'z':
      if (const std::optional<int> bias = t.timeZoneBias()) {
        const int64_t b = *bias;  // 64-bit: no bias can overflow the ±HHMM arithmetic
        // Turns minutes into HHMM digits by adding 40 for each whole hour: 330 + 5 * 40 = 530
        // prints as +0530, and -90 - 40 = -130 as -0130. The width of 5 includes the sign.
        Put(out, "{:+05d}", b + (b / 60) * 40);
      }
      // A value without a bias prints nothing, but the code is still known; returning false would
      // put a literal z in the text.
      return true;
    default: return false;
  }
}

bool FormatDateTimeNamed(Buffer& out, std::string_view name, const CDateTime& t) {
  if (name == "irig") {
    Put(out, "{:02d}:{:02d}:{:02d}.{:03d}{:03d}", int{t.hour()}, int{t.minute()}, int{t.second()},
        int{t.millisecond()}, int{t.microsecond()});
  } else if (name == "timestamp") {
    // Same origin as asTimestampNoYear: the day number is counted whole, so midnight on day 1 is
    // 86400, not 0.
    const int64_t s = int64_t{t.dayInYear()} * 86400 + int64_t{t.hour()} * 3600 +
                      int64_t{t.minute()} * 60 + t.second();
    Put(out, "{:02d}.{:03d}{:03d}", s, int{t.millisecond()}, int{t.microsecond()});
  } else if (name == "z:") {
    if (const std::optional<int> bias = t.timeZoneBias()) {
      // The sign belongs to the whole bias: -30 minutes is "-00:30", not "+00:30".
      const int64_t b = *bias;
      const int64_t magnitude = b < 0 ? -b : b;
      Put(out, "{}{:02d}:{:02d}", b < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    }
  } else {
    return false;
  }
  return true;
}

bool FormatDurationLetter(Buffer& out, char code, const CDuration& d) {
  switch (code) {
    // Hours, minutes and seconds are what is left after the larger units, so a span of a day or
    // more needs %j as well: 25 hours prints 01 for %H and 001 for %j.
    case 'H': Put(out, "{:02d}", d.hours()); return true;
    case 'M': Put(out, "{:02d}", d.minutes()); return true;
    case 'S': Put(out, "{:02d}", d.seconds()); return true;
    case 'T': Put(out, "{:03d}", d.milliseconds()); return true;
    case 'U': Put(out, "{:03d}", d.microseconds()); return true;
    case 'j': Put(out, "{:03d}", static_cast<int16_t>(d.days())); return true;
    default: return false;
  }
}

bool FormatDurationNamed(Buffer& out, std::string_view name, const CDuration& d) {
  // The irig form leaves the days out and timestamp gives total seconds: one day and one second is
  // 00:00:01.000000 in the first and 86401.000000 in the second.
  if (name == "irig") {
    Put(out, "{:02d}:{:02d}:{:02d}.{:03d}{:03d}", d.hours(), d.minutes(), d.seconds(),
        d.milliseconds(), d.microseconds());
  } else if (name == "timestamp") {
    Put(out, "{:02d}.{:03d}{:03d}", d.duration().count() / 1'000'000, d.milliseconds(),
        d.microseconds());
  } else {
    return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An empty piece is refused too, so a missing number cannot pass as 0.
bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

// The digit runs of an IRIG text and the character that ends each (0 at the end of the text).
struct SIrigFields {
  // Runs past count stay empty, which IrigTime and IrigNumber take as a missing field.
  std::array<std::string_view, 6> runs;
  std::array<char, 6> seps{};
  size_t count = 0;
};

// Any character that is not a digit ends a run, and the caller checks which one it was.
// 045:12:30:15.25 gives the runs 045, 12, 30, 15 and 25 with the separators colon, colon, colon,
// dot and 0.
SIrigFields SplitIrig(std::string_view text) {
  SIrigFields f;
  size_t pos = 0;
  // Six runs are enough for the longest form: year, day, hour, minute, second and fraction. Text
  // after the sixth is not looked at.
  while (f.count < 6) {
    const size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    f.runs[f.count] = text.substr(start, pos - start);
    f.seps[f.count] = pos < text.size() ? text[pos] : '\0';
    ++f.count;
    if (pos >= text.size()) break;
    // Skips one separator. Text that ends in one gets a further, empty run, as long as fewer than
    // six were found.
    ++pos;
  }
  return f;
}

// Microseconds of a fraction's digits; digits past the sixth are below a microsecond and
// are cut rather than read as a larger number.
int64_t FractionMicroseconds(std::string_view digits) {
  digits = digits.substr(0, 6);
  int64_t value = int32_from_ascii(digits, 10);
  // Scales a short fraction up to six digits: .25 is read as 25 and multiplied by 10 four times to
  // 250,000 microseconds.
  for (size_t n = digits.size(); n < 6 && !digits.empty(); ++n) value *= 10;
  return value;
}

// A time of day from runs [first, first + 3) and an optional fraction; nothing when a field
// is missing or out of range.
std::optional<CTime> IrigTime(const SIrigFields& f, size_t first, bool hasFraction) {
  int fields[3] = {};
  // Inclusive limits; 60 seconds admits a leap second.
  static constexpr int kLimits[3] = {23, 59, 60};
  for (size_t k = 0; k < 3; ++k) {
    const std::string_view run = f.runs[first + k];
    if (run.empty()) return std::nullopt;
    fields[k] = int32_from_ascii(run, 10);
    if (fields[k] > kLimits[k]) return std::nullopt;
  }
  // Callers pass first as at most 2, so first + 3 stays inside the six runs.
  const int64_t us = hasFraction ? FractionMicroseconds(f.runs[first + 3]) : 0;
  return CTime(static_cast<uint8_t>(fields[0]), static_cast<uint8_t>(fields[1]),
               static_cast<uint8_t>(fields[2]), static_cast<uint16_t>(us / 1000),
               static_cast<uint16_t>(us % 1000));
}

std::optional<int> IrigNumber(std::string_view run, int limit) {
  if (run.empty()) return std::nullopt;
  const int value = int32_from_ascii(run, 10);
  if (value > limit) return std::nullopt;
  return value;
}

}  // namespace

const char* CDateTime::GetMonthName(int month) { return kMonthNames[MonthIndex(month)]; }
const char* CDateTime::GetShortMonthName(int month) { return kShortMonthNames[MonthIndex(month)]; }
const char* CDateTime::GetLongWeekdayName(int day) { return kLongWeekdayNames[WeekdayIndex(day)]; }
const char* CDateTime::GetShortWeekdayName(int day) {
  return kShortWeekdayNames[WeekdayIndex(day)];
}

const char* CDateTime::ClockToString(EClock clock) {
  switch (clock) {
    case System: return "System";
    case IrigNoYear: return "IrigNoYear";
  }
  // Reached only by a value outside the cases above, for example an integer cast to the enum.
  return "I AM ERROR";
}

const char* CDateTime::TimeZoneTypeToString(ETimeZoneType tz) {
  switch (tz) {
    case Utc: return "Utc";
    case Local: return "Local";
    case Unknown: return "Unknown";
  }
  return "I AM ERROR";
}

std::string CDateTime::Format(std::string_view pattern) const {
  return Expand(
      pattern, [this](Buffer& out, char c) { return FormatDateTimeLetter(out, c, *this); },
      [this](Buffer& out, std::string_view name) { return FormatDateTimeNamed(out, name, *this); });
}

std::string CDuration::Format(std::string_view pattern) const {
  return Expand(
      pattern, [this](Buffer& out, char c) { return FormatDurationLetter(out, c, *this); },
      [this](Buffer& out, std::string_view name) { return FormatDurationNamed(out, name, *this); });
}

// Zero padding is sign-aware ("-01", never "0-1"), which only matters for negative spans
// and years.
std::string CDateTime::ToIrigString(bool microseconds, bool withYear) const {
  Buffer out;
  if (withYear) Put(out, "{:04d}:", int{year_});
  Put(out, "{:03d}:{:02d}:{:02d}:{:02d}.{:03d}", int{dayInYear_}, int{hour_}, int{minute_},
      int{second_}, int{millisecond_});
  // Follows the milliseconds with no separator, so the two make one six-digit fraction, as in
  // 045:12:30:15.250003.
  if (microseconds) Put(out, "{:03d}", int{microsecond_});
  return std::string(out.data(), out.size());
}

std::string CDuration::ToIrigString(bool microseconds) const {
  Buffer out;
  Put(out, "{:03d}:{:02d}:{:02d}:{:02d}.{:03d}", static_cast<int16_t>(days()), hours(), minutes(),
      seconds(), milliseconds());
  if (microseconds) Put(out, "{:03d}", this->microseconds());
  return std::string(out.data(), out.size());
}

CDateTime CDateTime::ParseIrig(std::string_view text) {
  const SIrigFields f = SplitIrig(text);
  // Separators past the last run read as 0, so the shape tests below need no length checks.
  const auto sep = [&f](size_t k) { return k < f.count ? f.seps[k] : '\0'; };
  const bool c0 = sep(0) == ':', c1 = sep(1) == ':', c2 = sep(2) == ':', c3 = sep(3) == ':';

  // Two colons and no third can only be a bare time, which becomes day 1 of a year-less date.
  if (c0 && c1 && !c2) {  // HH:MM:SS[.f]
    const std::optional<CTime> time = IrigTime(f, 0, sep(2) == '.');
    return time ? CDateTime(*time, Unknown, std::nullopt) : CDateTime();
  }
  std::optional<int> year;
  size_t dayRun = 0;
  // Four colons also satisfy the three-colon test below, so the form with a year is decided first.
  if (c0 && c1 && c2 && c3) {  // YYYY:DDD:HH:MM:SS[.f]
    year = IrigNumber(f.runs[0], std::numeric_limits<int16_t>::max());
    if (!year || *year == 0) return CDateTime();
    dayRun = 1;
  } else if (!((c0 && c1 && c2) || (sep(0) == ' ' && c1 && c2))) {
    return CDateTime();
  }
  // In the forms without a year, run 0 is the day, and a space may stand between it and the time,
  // as in 045 12:30:15.
  const std::optional<int> day = IrigNumber(f.runs[dayRun], 366);
  const std::optional<CTime> time = IrigTime(f, dayRun + 1, sep(dayRun + 3) == '.');
  if (!day || !time) return CDateTime();
  const std::optional<int16_t> irigYear =
      year ? std::optional<int16_t>(static_cast<int16_t>(*year)) : std::nullopt;
  // The constructor refuses a day past the end of the year.
  return CDateTime(CIrigDate(irigYear, static_cast<uint16_t>(*day)), *time, Unknown, std::nullopt);
}

// Expects six space-separated pieces such as Thu, 29 Feb 2024 10:20:30 GMT. The weekday and zone
// pieces are not examined, and the result is labelled with an Unknown zone. Text of another shape
// or with a field out of range gives a default CDateTime.
CDateTime CDateTime::ParseHttpDate(std::string_view text) {
  const std::vector<std::string_view> pieces = SplitView(text, " ");
  if (pieces.size() != 6) return CDateTime();
  // Stays 0 when the name matches no table entry; the comparison is case-sensitive.
  int month = 0;
  for (int m = 0; m < 12; ++m)
    if (pieces[2] == kShortMonthNames[m]) month = m + 1;
  const std::vector<std::string_view> clock = SplitView(pieces[4], ":");
  // The digit checks come first, so signs and letters never reach the conversions below.
  if (month == 0 || clock.size() != 3 || !AllDigits(pieces[1]) || !AllDigits(pieces[3]))
    return CDateTime();
  for (const std::string_view part : clock)
    if (!AllDigits(part)) return CDateTime();
  const int day = int32_from_ascii(pieces[1], 10);
  const int year = int32_from_ascii(pieces[3], 10);
  const int hour = int32_from_ascii(clock[0], 10);
  const int minute = int32_from_ascii(clock[1], 10);
  const int second = int32_from_ascii(clock[2], 10);
  if (year < 1 || year > std::numeric_limits<int16_t>::max() || hour > 23 || minute > 59 ||
      second > 60)
    return CDateTime();
  // Day 0 of a month counts the days before it, so the difference between two months is the length
  // of the first: for February 2024, 60 - 31 = 29. December is handled apart because month 13
  // would wrap to January.
  const int monthEnd = month == 12 ? NumDaysInYear(year) : GetDayInYear(year, month + 1, 0);
  if (day < 1 || day > monthEnd - GetDayInYear(year, month, 0)) return CDateTime();
  return CDateTime(CDate(static_cast<int16_t>(year), static_cast<uint8_t>(month),
                         static_cast<uint8_t>(day)),
                   CTime(static_cast<uint8_t>(hour), static_cast<uint8_t>(minute),
                         static_cast<uint8_t>(second), 0, 0),
                   Unknown, std::nullopt);
}

std::ostream& operator<<(std::ostream& os, const CDateTime& t) {
  // A placeholder year is left out of the text; the day in the year is printed instead.
  if (t.clock() == CDateTime::IrigNoYear) return os << t.Format("%j:%(irig)");
  // %z adds nothing when the bias is absent, so such a value ends after the microseconds with no
  // zone mark.
  if (t.timeZoneType() != CDateTime::Utc) return os << t.Format("%Y-%m-%DT%H:%M:%S.%T%U%z");
  return os << t.Format("%Y-%m-%DT%H:%M:%S.%T%UZ");
}

}  // namespace zvk
