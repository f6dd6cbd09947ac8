/*
 * Converts between calendar fields, Unix seconds, FILETIME ticks and a year-less day count, and
 * does arithmetic and comparison on CDateTime values. Counts are split into seconds and
 * microseconds, broken down by the C library and put together by Assemble; the reverse path goes
 * through FieldsToTm and UtcSeconds to FiletimeOf. Helpers signal a time that cannot be
 * represented with an empty optional, which the public methods turn into a default value, -1 or 0.
 * Values without a real year carry the clock IrigNoYear and a placeholder leap year.
 */
#include "zvk/DateTime.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <tuple>

namespace zvk {
namespace {

static_assert(sizeof(time_t) == 8, "calendar conversions assume a 64-bit time_t");

// FILETIME counts 100-nanosecond ticks from the start of 1601; the next constant is that count at
// the start of 1970.
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kFiletimeOfUnixEpoch = 116'444'736'000'000'000;
constexpr int64_t kUsPerSecond = 1'000'000;
constexpr int64_t kUsPerMinute = 60 * kUsPerSecond;
constexpr int64_t kUsPerHour = 60 * kUsPerMinute;
constexpr int64_t kUsPerDay = 24 * kUsPerHour;

constexpr int kMonthLength[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

using Parts = std::pair<CTime, CDate>;

// Division rounding toward minus infinity, so that instants before an epoch keep a
// non-negative sub-second part instead of being pulled toward the epoch.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  // C++ division truncates, so the quotient is lowered by one when a remainder exists and the
  // signs differ: -1 / 10 gives 0, corrected to -1.
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t FloorMod(int64_t a, int64_t b) {
  const int64_t r = a % b;
  return (r != 0 && (r < 0) != (b < 0)) ? r + b : r;
}

// Calendar parts of a broken-down time, or nothing when its year does not fit the 16-bit field.
std::optional<Parts> PartsOf(const std::tm& tm, int64_t subSecondUs) {
  const int64_t year = int64_t{tm.tm_year} + 1900;
  if (year < std::numeric_limits<int16_t>::min() || year > std::numeric_limits<int16_t>::max())
    return std::nullopt;
  const CTime time(static_cast<uint8_t>(tm.tm_hour), static_cast<uint8_t>(tm.tm_min),
                   static_cast<uint8_t>(tm.tm_sec), static_cast<uint16_t>(subSecondUs / 1000),
                   static_cast<uint16_t>(subSecondUs % 1000));
  const CDate date(static_cast<int16_t>(year), static_cast<uint8_t>(tm.tm_mon + 1),
                   static_cast<uint8_t>(tm.tm_mday));
  return Parts{time, date};
}

std::optional<Parts> BreakdownUtc(int64_t unixSeconds, int64_t subSecondUs) {
  const time_t t = static_cast<time_t>(unixSeconds);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) return std::nullopt;
  return PartsOf(tm, subSecondUs);
}

std::optional<Parts> BreakdownFiletime(int64_t ticks) {
  // The epoch offset is 11,644,473,600 whole seconds, so subtracting it after the division loses
  // nothing. For ticks = -1 the seconds part is one second before 1601 and the rest is 9,999,999
  // ticks, or 999,999 microseconds once the last digit is cut.
  const int64_t seconds = FloorDiv(ticks, kTicksPerSecond) - kFiletimeOfUnixEpoch / kTicksPerSecond;
  return BreakdownUtc(seconds, FloorMod(ticks, kTicksPerSecond) / 10);
}

std::tm FieldsToTm(const CDateTime& t) {
  std::tm tm{};
  tm.tm_year = t.year() - 1900;
  tm.tm_mon = t.month() - 1;
  tm.tm_mday = t.day();
  tm.tm_hour = t.hour();
  tm.tm_min = t.minute();
  tm.tm_sec = t.second();
  tm.tm_isdst = -1;  // let the zone rules decide whether daylight saving applies
  // The conversions fill in the weekday only on success; -1 is an unambiguous failure mark,
  // unlike a result of -1, which is also one second before 1970.
  tm.tm_wday = -1;
  return tm;
}

// Reads the fields as UTC whatever the value's zone says; callers that care about local time must
// convert first. Milliseconds and microseconds are not part of the result.
std::optional<int64_t> UtcSeconds(const CDateTime& t) {
  std::tm tm = FieldsToTm(t);
  const time_t s = timegm(&tm);
  if (s == static_cast<time_t>(-1) && tm.tm_wday == -1) return std::nullopt;
  return static_cast<int64_t>(s);
}

std::optional<int64_t> FiletimeOf(const CDateTime& t) {
  const std::optional<int64_t> seconds = UtcSeconds(t);
  if (!seconds) return std::nullopt;
  int64_t ticks = 0;
  const int64_t sub = int64_t{t.millisecond()} * 10'000 + int64_t{t.microsecond()} * 10;
  // The 16-bit year range reaches past what 64-bit ticks can hold: the limit lies in the year
  // 30828, so later years end here with no value.
  if (__builtin_mul_overflow(*seconds, kTicksPerSecond, &ticks) ||
      __builtin_add_overflow(ticks, sub, &ticks) ||
      __builtin_add_overflow(ticks, kFiletimeOfUnixEpoch, &ticks))
    return std::nullopt;
  return ticks;
}

// Month and day of a day in the placeholder (leap) year, by its fixed table.
std::pair<uint8_t, uint8_t> NoYearMonthDay(int dayInYear) {
  if (dayInYear > 366) return {0, static_cast<uint8_t>(dayInYear & 0xFF)};
  if (dayInYear < 32) return {1, static_cast<uint8_t>(dayInYear)};
  // Entry k is the number of days before month k + 2, so the day is measured from the entry of the
  // month before. Day 61 passes 60 and stops at month 3, giving 61 - 60 = 1 March.
  static constexpr int kStarts[] = {31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
  int month = 2;
  while (month <= 11 && dayInYear > kStarts[month - 1]) ++month;
  return {static_cast<uint8_t>(month), static_cast<uint8_t>(dayInYear - kStarts[month - 2])};
}

}  // namespace

int CDate::dayInYear() const { return CDateTime::GetDayInYear(year_, month_, day_); }

CDuration::CDuration(uint16_t days, CTime time)
    : span_(int64_t{days} * kUsPerDay + int64_t{time.hour()} * kUsPerHour +
            int64_t{time.minute()} * kUsPerMinute + int64_t{time.second()} * kUsPerSecond +
            int64_t{time.millisecond()} * 1000 + time.microsecond()) {}

int64_t CDuration::days() const { return span_.count() / kUsPerDay; }
// Each part is the total in its own unit minus the larger unit's whole count. Division truncates
// toward zero, so a negative span has no positive part: -90 minutes gives -1 hour and -30 minutes.
int64_t CDuration::hours() const { return span_.count() / kUsPerHour - days() * 24; }
int64_t CDuration::minutes() const {
  return span_.count() / kUsPerMinute - (span_.count() / kUsPerHour) * 60;
}
int64_t CDuration::seconds() const {
  return span_.count() / kUsPerSecond - (span_.count() / kUsPerMinute) * 60;
}
int64_t CDuration::milliseconds() const {
  return span_.count() / 1000 - (span_.count() / kUsPerSecond) * 1000;
}
int64_t CDuration::microseconds() const { return span_.count() % 1000; }

// Clock, zone and bias are set even when there are no parts, so a failed conversion yields default
// fields that still carry the labels the caller asked for.
CDateTime CDateTime::Assemble(const std::optional<Parts>& parts, EClock clock, ETimeZoneType tz,
                              std::optional<int> bias) {
  CDateTime result;
  if (parts) result = CDateTime(parts->second, parts->first, tz, bias);
  result.clock_ = clock;
  result.timeZoneType_ = tz;
  result.timeZoneBias_ = bias;
  return result;
}

CDateTime::CDateTime(const CDate& date, const CTime& time, ETimeZoneType tz, std::optional<int> bias)
    : year_(date.year()), month_(date.month()), day_(date.day()),
      dayInYear_(static_cast<uint16_t>(date.dayInYear())), hour_(time.hour()),
      minute_(time.minute()), second_(time.second()), millisecond_(time.millisecond()),
      microsecond_(time.microsecond()), clock_(System), timeZoneType_(tz), timeZoneBias_(bias) {}

CDateTime::CDateTime(const CIrigDate& date, const CTime& time, ETimeZoneType tz,
                     std::optional<int> bias) {
  const int year = date.year().value_or(kNoYearPlaceholder);
  const int dayInYear = date.dayInYear();
  // A day past the end of its year has no calendar date; taking it as "32 December" would
  // put a wrong date into every later conversion.
  if (dayInYear > NumDaysInYear(year)) return;
  year_ = static_cast<int16_t>(year);
  clock_ = date.year() ? System : IrigNoYear;
  dayInYear_ = static_cast<uint16_t>(dayInYear);
  int month = 0;
  int day = dayInYear;
  // Whole months are taken off until the rest fits: day 60 becomes 29 February in a leap year, but
  // 1 March in a common one, where 60 - 31 - 28 = 1.
  const int* lengths = kMonthLength[IsLeapYear(year) ? 1 : 0];
  while (month < 11 && day > lengths[month]) day -= lengths[month++];
  month_ = static_cast<uint8_t>(month + 1);
  day_ = static_cast<uint8_t>(day);
  hour_ = time.hour();
  minute_ = time.minute();
  second_ = time.second();
  millisecond_ = time.millisecond();
  microsecond_ = time.microsecond();
  timeZoneType_ = tz;
  timeZoneBias_ = bias;
}

CDateTime::CDateTime(const CTime& time, ETimeZoneType tz, std::optional<int> bias)
    : CDateTime(CIrigDate(std::nullopt, 1), time, tz, bias) {}

CDateTime::CDateTime(const std::chrono::microseconds& sinceStartOfYear, ETimeZoneType tz,
                     std::optional<int> bias) {
  const CDuration span(sinceStartOfYear);
  // The span counts from the start of day 1, so zero becomes day 1 and the largest accepted span
  // ends within day 366. FromTimestampNoYear differs: its count already contains the day number.
  if (sinceStartOfYear.count() < 0 || span.days() + 1 > NumDaysInYear(kNoYearPlaceholder)) return;
  year_ = kNoYearPlaceholder;
  month_ = 1;
  day_ = 1;
  dayInYear_ = static_cast<uint16_t>(span.days() + 1);
  hour_ = static_cast<uint8_t>(span.hours());
  minute_ = static_cast<uint8_t>(span.minutes());
  second_ = static_cast<uint8_t>(span.seconds());
  millisecond_ = static_cast<uint16_t>(span.milliseconds());
  microsecond_ = static_cast<uint16_t>(span.microseconds());
  clock_ = IrigNoYear;
  timeZoneType_ = tz;
  timeZoneBias_ = bias;
}

CDateTime::CDateTime(const std::chrono::system_clock::time_point& t) {
  const auto us = std::chrono::floor<std::chrono::microseconds>(t.time_since_epoch()).count();
  *this = Assemble(BreakdownUtc(FloorDiv(us, kUsPerSecond), FloorMod(us, kUsPerSecond)), System,
                   Utc, std::nullopt);
}

CDateTime::CDateTime(const SFileTime& ft)
    : CDateTime(Assemble(BreakdownFiletime(ft.ticks), System, Utc, std::nullopt)) {}

// The fields are taken as given, narrowed without a range check, and the day in the year is not
// recomputed from month and day. The caller has to supply a consistent set.
CDateTime::CDateTime(const SDateTime& s)
    : year_(static_cast<int16_t>(s.year)), month_(static_cast<uint8_t>(s.month)),
      day_(static_cast<uint8_t>(s.day)), dayInYear_(static_cast<uint16_t>(s.dayInYear)),
      hour_(static_cast<uint8_t>(s.hour)), minute_(static_cast<uint8_t>(s.minute)),
      second_(static_cast<uint8_t>(s.second)), millisecond_(static_cast<uint16_t>(s.millisecond)),
      microsecond_(static_cast<uint16_t>(s.microsecond)) {}

// tz and bias only label the result; the fields are still broken down as UTC.
CDateTime CDateTime::FromTimestampUnix(int64_t seconds, ETimeZoneType tz, std::optional<int> bias) {
  return Assemble(BreakdownUtc(seconds, 0), System, tz, bias);
}

CDateTime CDateTime::FromTimestampFiletime(int64_t ticks, ETimeZoneType tz,
                                           std::optional<int> bias) {
  return Assemble(BreakdownFiletime(ticks), System, tz, bias);
}

CDateTime CDateTime::FromTimestampNoYear(int64_t microseconds, ETimeZoneType tz,
                                         std::optional<int> bias) {
  // Day 366 is the last day of the placeholder year and must survive the round trip with
  // asTimestampNoYear; a count before day 0 or past day 366 has no day in that year.
  const CDuration span{std::chrono::microseconds(microseconds)};
  if (microseconds < 0 || span.days() > NumDaysInYear(kNoYearPlaceholder)) return CDateTime();
  CDateTime result;
  result.year_ = kNoYearPlaceholder;
  // No 1 is added here, because asTimestampNoYear multiplies the day number itself: 86,400,000,000
  // microseconds is day 1, not day 2.
  result.dayInYear_ = static_cast<uint16_t>(span.days());
  std::tie(result.month_, result.day_) = NoYearMonthDay(result.dayInYear_);
  result.hour_ = static_cast<uint8_t>(span.hours());
  result.minute_ = static_cast<uint8_t>(span.minutes());
  result.second_ = static_cast<uint8_t>(span.seconds());
  result.millisecond_ = static_cast<uint16_t>(span.milliseconds());
  result.microsecond_ = static_cast<uint16_t>(span.microseconds());
  result.clock_ = IrigNoYear;
  result.timeZoneType_ = tz;
  result.timeZoneBias_ = bias;
  return result;
}

std::pair<CTime, CDate> CDateTime::BreakdownTimestampFiletime(int64_t ticks) {
  return BreakdownFiletime(ticks).value_or(Parts{});
}

std::pair<CTime, CDate> CDateTime::BreakdownTimestampUnix(int64_t seconds) {
  return BreakdownUtc(seconds, 0).value_or(Parts{});
}

CDateTime CDateTime::Now() {
  timespec ts{};
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return CDateTime();
  const std::optional<Parts> parts = BreakdownUtc(ts.tv_sec, ts.tv_nsec / 1000);
  if (!parts) return CDateTime();
  return Assemble(parts, System, Utc, std::nullopt);
}

SDateTime CDateTime::ToStruct() const {
  return SDateTime{year_, month_, day_, dayInYear_, hour_, minute_, second_, millisecond_,
                   microsecond_};
}

CDateTime CDateTime::asIrigNoYear() const {
  CDateTime copy(*this);
  copy.clock_ = IrigNoYear;
  copy.year_ = kNoYearPlaceholder;
  return copy;
}

CDateTime CDateTime::asSystem() const {
  CDateTime copy(*this);
  copy.clock_ = System;
  return copy;
}

// -1 can only mean failure here, because each successful count is a multiple of 10 ticks.
int64_t CDateTime::asFiletime() const { return FiletimeOf(*this).value_or(-1); }

int64_t CDateTime::asTimestampFiletime() const { return asFiletime(); }

// -1 is returned on failure and also for the last second of 1969.
int64_t CDateTime::asTimestampUnix() const { return UtcSeconds(*this).value_or(-1); }

int64_t CDateTime::asTimestampNoYear() const {
  return int64_t{dayInYear_} * kUsPerDay + int64_t{hour_} * kUsPerHour +
         int64_t{minute_} * kUsPerMinute + int64_t{second_} * kUsPerSecond +
         int64_t{millisecond_} * 1000 + microsecond_;
}

std::chrono::microseconds CDateTime::asStdChronoMicroseconds() const {
  // The origin depends on the clock: year-less values count from day 0 of the year, others from
  // 1601, not from 1970 as the system_clock constructor does. A failed conversion gives 0.
  if (clock_ == IrigNoYear) return std::chrono::microseconds(asTimestampNoYear());
  const std::optional<int64_t> ticks = FiletimeOf(*this);
  return std::chrono::microseconds(ticks ? *ticks / 10 : 0);
}

CDateTime CDateTime::ToLocalTime() const {
  if (timeZoneType_ == Local) return *this;
  // A zone of Unknown is treated as UTC from here on. The C library works on whole seconds, so the
  // sub-second part is taken from this value and put back below.
  const std::optional<int64_t> seconds = UtcSeconds(*this);
  if (!seconds) return CDateTime();
  tzset();  // follow changes of TZ; localtime_r alone need not re-read it
  const time_t t = static_cast<time_t>(*seconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return CDateTime();
  const std::optional<Parts> parts = PartsOf(tm, int64_t{millisecond_} * 1000 + microsecond_);
  if (!parts) return CDateTime();
  // tm_gmtoff is seconds east of UTC, so two hours ahead gives a bias of 120 minutes.
  return Assemble(parts, System, Local, static_cast<int>(tm.tm_gmtoff / 60));
}

CDateTime CDateTime::ToUtc() const {
  if (timeZoneType_ == Utc) return *this;
  std::tm local = FieldsToTm(*this);
  // mktime applies the process's zone rules for that date; the stored bias is not used in the
  // calculation and is only passed on to the result.
  const time_t t = mktime(&local);
  if (t == static_cast<time_t>(-1) && local.tm_wday == -1) return CDateTime();
  const std::optional<Parts> parts =
      BreakdownUtc(static_cast<int64_t>(t), int64_t{millisecond_} * 1000 + microsecond_);
  if (!parts) return CDateTime();
  return Assemble(parts, System, Utc, timeZoneBias_);
}

bool CDateTime::IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int CDateTime::NumDaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }

// Day 0 is allowed and gives the number of days before the month, which ParseHttpDate uses to find
// a month's length. Month 13 wraps to January. For 1 March 2024 the sum is 1 + 31 + 29 = 61.
int CDateTime::GetDayInYear(int year, int month, int day) {
  // 64-bit so that no month or day a caller passes can overflow; the result wraps like the
  // int it is returned as.
  const int64_t months = std::llabs(int64_t{month} - 1) % 12;
  const int* lengths = kMonthLength[IsLeapYear(year) ? 1 : 0];
  int64_t total = day;
  for (int64_t i = 0; i < months; ++i) total += lengths[i];
  return static_cast<int>(total);
}

void CDateTime::GetDayInMonth(int& month, int& day, int year, int dayInYear) {
  month = 0;
  day = dayInYear;
  // A day past the end of the year is reported as month 0 with the day unchanged.
  if (dayInYear > NumDaysInYear(year)) return;
  const int* lengths = kMonthLength[IsLeapYear(year) ? 1 : 0];
  int index = 0;
  while (index <= 11 && day > lengths[index]) day -= lengths[index++];
  month = index + 1;
}

int CDateTime::GetDayInWeek(int month, int day, int year) {
  // January and February are counted as months 11 and 12 of the year before, so that the leap day
  // falls at the end. For 1 January 1970, a = 1, y = 1969, m = 11 and the sum is 2475, which
  // leaves 4, a Thursday with Sunday as 0.
  const int64_t a = (14 - int64_t{month}) / 12;
  const int64_t y = year - a;
  const int64_t m = month + 12 * a - 2;
  return static_cast<int>((day + y + y / 4 - y / 100 + y / 400 + 31 * m / 12) % 7);
}

int CDateTime::systemTimeZoneBias() {
  tzset();
  const time_t now = time(nullptr);
  std::tm tm{};
  if (now == static_cast<time_t>(-1) || localtime_r(&now, &tm) == nullptr) return 0;
  return static_cast<int>(tm.tm_gmtoff / 60);
}

// Month, day, clock, zone and bias take no part, so noon UTC equals noon local time on the same
// date; convert both sides to one zone before comparing instants.
bool operator==(const CDateTime& a, const CDateTime& b) {
  return std::tie(a.year_, a.dayInYear_, a.hour_, a.minute_, a.second_, a.millisecond_,
                  a.microsecond_) == std::tie(b.year_, b.dayInYear_, b.hour_, b.minute_,
                                              b.second_, b.millisecond_, b.microsecond_);
}

bool operator<(const CDateTime& a, const CDateTime& b) {
  return std::tie(a.year_, a.dayInYear_, a.hour_, a.minute_, a.second_, a.millisecond_,
                  a.microsecond_) < std::tie(b.year_, b.dayInYear_, b.hour_, b.minute_,
                                             b.second_, b.millisecond_, b.microsecond_);
}

// The move is done on a tick count with the fields read as UTC, so no daylight saving step is
// applied to local values; the clock, zone and bias are copied to the result.
CDateTime operator+(const CDateTime& t, std::chrono::microseconds span) {
  // A value without a FILETIME count has no instant to move; using -1 as one would invent a
  // date in 1600.
  const std::optional<int64_t> ticks = FiletimeOf(t);
  int64_t moved = 0;
  if (!ticks || __builtin_mul_overflow(span.count(), int64_t{10}, &moved) ||
      __builtin_add_overflow(*ticks, moved, &moved))
    return CDateTime();
  const std::optional<Parts> parts = BreakdownFiletime(moved);
  if (!parts) return CDateTime();
  return CDateTime::Assemble(parts, t.clock_, t.timeZoneType_, t.timeZoneBias_);
}

CDateTime operator+(std::chrono::microseconds span, const CDateTime& t) { return t + span; }

CDateTime operator-(const CDateTime& t, std::chrono::microseconds span) {
  // The smallest 64-bit value has no positive counterpart, so negating it would overflow.
  if (span.count() == std::numeric_limits<int64_t>::min()) return CDateTime();
  return t + (-span);
}

std::chrono::microseconds operator-(const CDateTime& a, const CDateTime& b) {
  // Two year-less values are subtracted as day counts. A mixed pair goes through FILETIME, where
  // the year-less one stands in the placeholder year.
  if (a.clock() == CDateTime::IrigNoYear && b.clock() == CDateTime::IrigNoYear)
    return std::chrono::microseconds(a.asTimestampNoYear() - b.asTimestampNoYear());
  const std::optional<int64_t> ta = FiletimeOf(a);
  const std::optional<int64_t> tb = FiletimeOf(b);
  if (!ta || !tb) return std::chrono::microseconds(0);
  // Both counts are whole microseconds, so dividing first is exact and cannot overflow.
  return std::chrono::microseconds(*ta / 10 - *tb / 10);
}

}  // namespace zvk

extern "C" {

int zvkDateTime_GetDayInYear(int year, int month, int day) {
  return zvk::CDateTime::GetDayInYear(year, month, day);
}

void zvkDateTime_GetDayInMonth(int* month, int* day, int year, int dayInYear) {
  if (month == nullptr || day == nullptr) return;
  zvk::CDateTime::GetDayInMonth(*month, *day, year, dayInYear);
}

bool zvkDateTime_IsLeapYear(int year) { return zvk::CDateTime::IsLeapYear(year); }
}
