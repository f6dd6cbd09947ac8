#pragma once
/// \file
/// Date and time to the microsecond, for calendar clocks and for IRIG time codes that
/// carry only the day of the year, with the spans, plain records and text forms around it.
///
/// Every operation is a pure function of its arguments except `CDateTime::Now`,
/// `systemTimeZoneBias`, `ToLocalTime` and `ToUtc`, which read the system clock or the
/// C library's time zone (the TZ environment). Values may be used on any thread.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zvk {

/// Time of day: hour 0-23, minute, second, millisecond 0-999, microsecond 0-999.
class CTime {
 public:
  CTime() = default;
  CTime(uint8_t hour, uint8_t minute, uint8_t second, uint16_t millisecond, uint16_t microsecond)
      : hour_(hour), minute_(minute), second_(second), millisecond_(millisecond),
        microsecond_(microsecond) {}

  uint8_t hour() const { return hour_; }
  uint8_t minute() const { return minute_; }
  uint8_t second() const { return second_; }
  uint16_t millisecond() const { return millisecond_; }
  uint16_t microsecond() const { return microsecond_; }

 private:
  uint8_t hour_ = 0;
  uint8_t minute_ = 0;
  uint8_t second_ = 0;
  uint16_t millisecond_ = 0;
  uint16_t microsecond_ = 0;
};

/// Calendar date: year, month 1-12, day 1-31. All zero by default.
class CDate {
 public:
  CDate() = default;
  CDate(int16_t year, uint8_t month, uint8_t day) : year_(year), month_(month), day_(day) {}

  int16_t year() const { return year_; }
  uint8_t month() const { return month_; }
  uint8_t day() const { return day_; }
  /// `CDateTime::GetDayInYear(year, month, day)`.
  int dayInYear() const;
  /// True when year, month and day are all non-zero.
  bool ok() const { return year_ != 0 && month_ != 0 && day_ != 0; }

 private:
  int16_t year_ = 0;
  uint8_t month_ = 0;
  uint8_t day_ = 0;
};

/// Day of the year (1 = 1 January) with an optional year; no year means an IRIG time code
/// without a year. By default no year and day 0.
class CIrigDate {
 public:
  CIrigDate() = default;
  CIrigDate(std::optional<int16_t> year, uint16_t dayInYear) : year_(year), dayInYear_(dayInYear) {}

  std::optional<int16_t> year() const { return year_; }
  uint16_t dayInYear() const { return dayInYear_; }

 private:
  std::optional<int16_t> year_;
  uint16_t dayInYear_ = 0;
};

/// A signed span of microseconds. Its parts are taken by truncating division, so every
/// part of a negative span is negative or zero.
class CDuration {
 public:
  CDuration() = default;
  CDuration(std::chrono::microseconds span) : span_(span) {}  // NOLINT: implicit by design
  /// days x 86 400 000 000 plus the time of day in microseconds.
  CDuration(uint16_t days, CTime time);

  /// The whole span.
  std::chrono::microseconds duration() const { return span_; }

  int64_t days() const;
  int64_t hours() const;
  int64_t minutes() const;
  int64_t seconds() const;
  int64_t milliseconds() const;
  int64_t microseconds() const;

  /// The pattern with the span's %-codes replaced: %H %M %S %T %U %j %(irig) %(timestamp) %%.
  std::string Format(std::string_view pattern) const;
  /// "DDD:HH:MM:SS.mmm", with "uuu" appended when `microseconds` is set.
  std::string ToIrigString(bool microseconds) const;

  friend bool operator==(const CDuration&, const CDuration&) = default;

 private:
  std::chrono::microseconds span_{0};
};

/// Plain C-compatible record of the nine date and time fields.
struct SDateTime {
  int32_t year;
  int32_t month;
  int32_t day;
  int32_t dayInYear;
  int32_t hour;
  int32_t minute;
  int32_t second;
  int32_t millisecond;
  int32_t microsecond;
};

/// `SDateTime` that starts zeroed.
struct CSDateTime : SDateTime {
  CSDateTime() : SDateTime{0, 0, 0, 0, 0, 0, 0, 0, 0} {}
  CSDateTime(const SDateTime& s) : SDateTime(s) {}  // NOLINT: implicit by design
};

/// FILETIME: 100-nanosecond ticks since 1601-01-01 00:00 UTC.
struct SFileTime {
  int64_t ticks = 0;
};

/// Date and time to the microsecond.
///
/// The clock says whether the value has a calendar year (`System`) or only a day of the
/// year and a time of day (`IrigNoYear`, year held as the leap placeholder 1976). The
/// time-zone type and the bias (minutes east of UTC) are labels: only `ToLocalTime` and
/// `ToUtc` read the type, and no calendar conversion reads the bias.
///
/// The default value is the empty value (all fields 0, `System`, `Unknown`, no bias); the
/// conversions that fail return it, and it is not `ok()`.
class CDateTime {
 public:
  enum EClock : uint32_t { System = 0, IrigNoYear = 1 };
  enum ETimeZoneType : uint32_t { Utc = 0, Local = 1, Unknown = 2 };

  /// The year of every `IrigNoYear` value.
  static constexpr int16_t kNoYearPlaceholder = 1976;

  CDateTime() = default;
  /// Clock `System`; the day in year follows from the date.
  CDateTime(const CDate& date, const CTime& time, ETimeZoneType tz, std::optional<int> bias);
  /// With a year clock `System`, without one `IrigNoYear`; month and day follow from the day
  /// in year. A day in year outside 1..days of that year gives the empty value, except day 0,
  /// which is kept (month 1, day 0, not `ok()`) because offsets within a year count from it.
  CDateTime(const CIrigDate& date, const CTime& time, ETimeZoneType tz, std::optional<int> bias);
  /// `IrigNoYear`, day in year 1, the given time.
  CDateTime(const CTime& time, ETimeZoneType tz, std::optional<int> bias);
  /// `IrigNoYear`: day in year = whole days + 1, time of day from the rest; month and day stay
  /// 1 and 1. A negative span or one past the placeholder year's 366 days gives the empty value.
  CDateTime(const std::chrono::microseconds& sinceStartOfYear, ETimeZoneType tz,
            std::optional<int> bias);
  /// UTC breakdown of a time point, `Utc`, no bias; date and time fields 0 when it has no
  /// representable calendar date.
  explicit CDateTime(const std::chrono::system_clock::time_point& t);
  /// UTC breakdown of a FILETIME count, `Utc`, no bias; fields 0 on failure.
  explicit CDateTime(const SFileTime& ft);
  /// The nine fields copied (narrowed), `System`, `Unknown`, no bias.
  explicit CDateTime(const SDateTime& s);

  /// UTC breakdown of Unix seconds; `tz` and `bias` are only labels. Date and time fields 0
  /// when the seconds have no calendar date with a 16-bit year.
  static CDateTime FromTimestampUnix(int64_t seconds, ETimeZoneType tz, std::optional<int> bias);
  /// UTC breakdown of a FILETIME count; `tz` and `bias` are only labels. Fields 0 on failure.
  static CDateTime FromTimestampFiletime(int64_t ticks, ETimeZoneType tz, std::optional<int> bias);
  /// `IrigNoYear` value of microseconds counted from the start of day 0 (day 1 begins at
  /// 86 400 000 000), the inverse of `asTimestampNoYear`. A count before day 0 or past the end
  /// of day 366 gives the empty value.
  static CDateTime FromTimestampNoYear(int64_t microseconds, ETimeZoneType tz,
                                       std::optional<int> bias);

  /// UTC time of day and date of a FILETIME count; all fields 0 on failure.
  static std::pair<CTime, CDate> BreakdownTimestampFiletime(int64_t ticks);
  /// UTC time of day and date of Unix seconds (millisecond and microsecond 0); 0 on failure.
  static std::pair<CTime, CDate> BreakdownTimestampUnix(int64_t seconds);

  /// Current UTC time to the microsecond, or the empty value when the clock cannot be read.
  static CDateTime Now();

  int16_t year() const { return year_; }
  uint8_t month() const { return month_; }
  uint8_t day() const { return day_; }
  uint16_t dayInYear() const { return dayInYear_; }
  uint8_t hour() const { return hour_; }
  uint8_t minute() const { return minute_; }
  uint8_t second() const { return second_; }
  uint16_t millisecond() const { return millisecond_; }
  uint16_t microsecond() const { return microsecond_; }
  EClock clock() const { return clock_; }
  ETimeZoneType timeZoneType() const { return timeZoneType_; }
  void setTimeZoneType(ETimeZoneType tz) { timeZoneType_ = tz; }
  std::optional<int> timeZoneBias() const { return timeZoneBias_; }
  void setTimeZoneBias(std::optional<int> bias) { timeZoneBias_ = bias; }
  /// True when year, month and day are all non-zero.
  bool ok() const { return year_ != 0 && month_ != 0 && day_ != 0; }

  SDateTime ToStruct() const;

  CDateTime asIrigNoYear() const;
  CDateTime asSystem() const;
  /// The fields read as UTC, in FILETIME ticks; -1 (never a valid result) when they have no
  /// FILETIME count.
  int64_t asFiletime() const;
  /// Same as `asFiletime`.
  int64_t asTimestampFiletime() const;
  /// Whole Unix seconds of the fields read as UTC; -1 on failure (and for 23:59:59 on
  /// 31 December 1969).
  int64_t asTimestampUnix() const;
  /// dayInYear x 86 400 000 000 plus the time of day in microseconds.
  int64_t asTimestampNoYear() const;
  /// `IrigNoYear`: `asTimestampNoYear`; otherwise microseconds since 1601-01-01 UTC, 0 on failure.
  std::chrono::microseconds asStdChronoMicroseconds() const;
  /// The same instant in the system's local time (`Local`, bias = the zone's offset then).
  /// A `Local` value is returned unchanged; `Utc` and `Unknown` are read as UTC. Empty on failure.
  CDateTime ToLocalTime() const;
  /// The same instant in UTC, keeping the bias label. A `Utc` value is returned unchanged;
  /// `Local` and `Unknown` are read as local wall-clock time. Empty on failure.
  CDateTime ToUtc() const;

  static bool IsLeapYear(int year);
  static int NumDaysInYear(int year);
  /// day plus the lengths of the first abs(month - 1) mod 12 months of the year.
  static int GetDayInYear(int year, int month, int day);
  /// Month (1-12) and day of a day in year. Leaves month 0 and day = dayInYear when the day in
  /// year lies past the end of that year.
  static void GetDayInMonth(int& month, int& day, int year, int dayInYear);
  /// 0 = Sunday ... 6 = Saturday.
  static int GetDayInWeek(int month, int day, int year);
  /// Current offset of the local time zone from UTC in minutes; 0 when unknown.
  static int systemTimeZoneBias();

  static const char* GetMonthName(int month);
  static const char* GetShortMonthName(int month);
  static const char* GetLongWeekdayName(int day);
  static const char* GetShortWeekdayName(int day);
  static const char* ClockToString(EClock clock);
  static const char* TimeZoneTypeToString(ETimeZoneType tz);

  /// The pattern with its %-codes replaced (%Y %y %m %n %B %b %D %d %j %H %I %i %p %M %S %T
  /// %U %A %a %z %(z:) %(irig) %(timestamp) %%); any other %x gives x, a final lone % is
  /// dropped.
  std::string Format(std::string_view pattern) const;
  /// "[YYYY:]DDD:HH:MM:SS.mmm[uuu]".
  std::string ToIrigString(bool microseconds, bool withYear) const;
  /// Reads "HH:MM:SS[.f]", "DDD:HH:MM:SS[.f]", "DDD HH:MM:SS[.f]" or "YYYY:DDD:HH:MM:SS[.f]";
  /// the empty value for anything else or for fields out of range.
  static CDateTime ParseIrig(std::string_view text);
  /// Reads "Sun, 06 Nov 1994 08:49:37 GMT"; the empty value for anything else.
  static CDateTime ParseHttpDate(std::string_view text);

  friend bool operator==(const CDateTime& a, const CDateTime& b);
  friend bool operator<(const CDateTime& a, const CDateTime& b);
  friend CDateTime operator+(const CDateTime& t, std::chrono::microseconds span);

 private:
  int16_t year_ = 0;
  uint8_t month_ = 0;
  uint8_t day_ = 0;
  uint16_t dayInYear_ = 0;
  uint8_t hour_ = 0;
  uint8_t minute_ = 0;
  uint8_t second_ = 0;
  uint16_t millisecond_ = 0;
  uint16_t microsecond_ = 0;
  EClock clock_ = System;
  ETimeZoneType timeZoneType_ = Unknown;
  std::optional<int32_t> timeZoneBias_;

  // The broken-down parts with the given labels, or zeroed date and time fields (labels
  // kept) when there are none.
  static CDateTime Assemble(const std::optional<std::pair<CTime, CDate>>& parts, EClock clock,
                            ETimeZoneType tz, std::optional<int> bias);
};

/// Equality and order look only at year, day in year and the time of day, never at the
/// clock, the zone or the bias, and convert nothing first.
inline bool operator!=(const CDateTime& a, const CDateTime& b) { return !(a == b); }
inline bool operator>(const CDateTime& a, const CDateTime& b) { return b < a; }
inline bool operator<=(const CDateTime& a, const CDateTime& b) { return !(b < a); }
inline bool operator>=(const CDateTime& a, const CDateTime& b) { return !(a < b); }

/// The value moved by a span through its FILETIME count, keeping clock, zone and bias. The
/// empty value when the value has no FILETIME count or the result leaves the FILETIME range.
CDateTime operator+(const CDateTime& t, std::chrono::microseconds span);
CDateTime operator+(std::chrono::microseconds span, const CDateTime& t);
CDateTime operator-(const CDateTime& t, std::chrono::microseconds span);
/// Difference in microseconds: of the no-year timestamps when both are `IrigNoYear`, else of
/// the FILETIME counts. Zero when either value has no FILETIME count.
std::chrono::microseconds operator-(const CDateTime& a, const CDateTime& b);

/// `IrigNoYear` values as "%j:%(irig)", `Utc` values as "%Y-%m-%DT%H:%M:%S.%T%UZ", others as
/// "%Y-%m-%DT%H:%M:%S.%T%U%z".
std::ostream& operator<<(std::ostream& os, const CDateTime& t);

}  // namespace zvk

extern "C" {
/// As `zvk::CDateTime::GetDayInYear`.
int zvkDateTime_GetDayInYear(int year, int month, int day);
/// As `zvk::CDateTime::GetDayInMonth`; null pointers are ignored.
void zvkDateTime_GetDayInMonth(int* month, int* day, int year, int dayInYear);
/// As `zvk::CDateTime::IsLeapYear`.
bool zvkDateTime_IsLeapYear(int year);
}
