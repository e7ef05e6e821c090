// UTC calendar conversions, independent of the C library's time zone state.
#include <chrono>
#include <cmath>

#include "include/internal/cef_time.h"

namespace {

constexpr int kMinYear = 1601;
constexpr int kMaxYear = 30827;
constexpr long long kSecondsPerDay = 86400;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `month` must be 1 to 12, as it indexes the table.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end.
  year -= month <= 2;
  // An era is 400 years, or 146097 days. Subtracting 399 makes the division round down for
  // negative years.
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const unsigned year_of_era = static_cast<unsigned>(year - era * 400);
  // Days since 1 March; the fraction reproduces the uneven month lengths. For 1 April it is (153 *
  // 1 + 2) / 5 = 31.
  const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 1970-01-01 counts as year 1969, era 4, day 135080 of the era: 4 * 146097 + 135080 - 719468 =
  // 0.
  return era * 146097 + static_cast<long long>(day_of_era) - 719468;
}

// The inverse of DaysFromCivil, with the same eras and years starting in March.
void CivilFromDays(long long days, int& year, int& month, int& day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned day_of_era = static_cast<unsigned>(days - era * 146097);
  // Takes out the leap days before dividing by 365. The last day of an era, 146096, becomes 145999
  // and gives year 399; undivided by this correction it would give 400.
  const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const unsigned shifted_month = (5 * day_of_year + 2) / 153;
  day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  // Month 0 is March here, so 10 and 11 are January and February, which the next line moves into
  // the following calendar year.
  month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  year = static_cast<int>(static_cast<long long>(year_of_era) + era * 400 + (month <= 2));
}

bool IsValid(const cef_time_t& t) {
  // The month is checked before DaysInMonth uses it as an index, so the order of these tests
  // matters.
  return t.year >= kMinYear && t.year <= kMaxYear && t.month >= 1 && t.month <= 12 && t.day_of_month >= 1 &&
         t.day_of_month <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 60 && t.millisecond >= 0 && t.millisecond <= 999;
}

// Milliseconds since the epoch; false for invalid fields.
bool ToMilliseconds(const cef_time_t* t, long long& ms) {
  if (!t || !IsValid(*t)) return false;
  const long long days =
      DaysFromCivil(t->year, static_cast<unsigned>(t->month), static_cast<unsigned>(t->day_of_month));
  // A second of 60 simply runs on: 23:59:60 gives the same value as 00:00:00 of the next day.
  ms = ((days * kSecondsPerDay) + t->hour * 3600LL + t->minute * 60LL + t->second) * 1000 + t->millisecond;
  return true;
}

bool FromMilliseconds(long long ms, cef_time_t* t) {
  if (!t) return false;
  *t = cef_time_t{};
  long long days = ms / (kSecondsPerDay * 1000);
  long long rest = ms % (kSecondsPerDay * 1000);
  // Division rounds towards zero, so times before 1970 need a correction: -1 ms gives day 0 and
  // rest -1, which becomes day -1 and rest 86399999, the last millisecond of 1969.
  if (rest < 0) {
    rest += kSecondsPerDay * 1000;
    --days;
  }
  cef_time_t result{};
  CivilFromDays(days, result.year, result.month, result.day_of_month);
  if (result.year < kMinYear || result.year > kMaxYear) return false;
  // `days % 7` can be as low as -6; adding 11 (4 + 7) keeps the sum positive. Day -1 gives (-1 +
  // 11) % 7 = 3, a Wednesday.
  result.day_of_week = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4).
  result.hour = static_cast<int>(rest / 3600000);
  result.minute = static_cast<int>(rest / 60000 % 60);
  result.second = static_cast<int>(rest / 1000 % 60);
  result.millisecond = static_cast<int>(rest % 1000);
  *t = result;
  return true;
}

// The range of years 1601..30827 in milliseconds, so products stay in range.
constexpr long long kMaxAbsMs = 1'000'000LL * kSecondsPerDay * 1000;

}  // namespace

// Milliseconds are dropped downwards: one millisecond before 1970 gives (-1 - 999) / 1000 = -1,
// not 0.
int cef_time_to_timet(const cef_time_t* cef_time, time_t* time) {
  if (!time) return 0;
  *time = 0;
  long long ms = 0;
  if (!ToMilliseconds(cef_time, ms)) return 0;
  // Whole seconds, rounding towards minus infinity as the epoch offset does.
  *time = static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  return 1;
}

int cef_time_from_timet(time_t time, cef_time_t* cef_time) {
  const auto seconds = static_cast<long long>(time);
  if (seconds > kMaxAbsMs / 1000 || seconds < -kMaxAbsMs / 1000) {
    if (cef_time) *cef_time = cef_time_t{};
    return 0;
  }
  return FromMilliseconds(seconds * 1000, cef_time) ? 1 : 0;
}

int cef_time_to_doublet(const cef_time_t* cef_time, double* time) {
  if (!time) return 0;
  *time = 0;
  long long ms = 0;
  if (!ToMilliseconds(cef_time, ms)) return 0;
  *time = static_cast<double>(ms) / 1000.0;
  return 1;
}

int cef_time_from_doublet(double time, cef_time_t* cef_time) {
  if (!std::isfinite(time) || std::fabs(time) * 1000 > static_cast<double>(kMaxAbsMs)) {
    if (cef_time) *cef_time = cef_time_t{};
    return 0;
  }
  // The floor matters before 1970: -0.0005 seconds becomes -1 ms, where the cast alone would give
  // 0.
  return FromMilliseconds(static_cast<long long>(std::floor(time * 1000.0)), cef_time) ? 1 : 0;
}

int cef_time_now(cef_time_t* cef_time) {
  // The system clock counts from 1970-01-01 UTC, so its value needs no offset.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return FromMilliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(now).count(), cef_time) ? 1 : 0;
}

// The result is negative when `cef_time1` is the later time.
int cef_time_delta(const cef_time_t* cef_time1, const cef_time_t* cef_time2, long long* delta) {
  if (!delta) return 0;
  *delta = 0;
  long long first = 0;
  long long second = 0;
  if (!ToMilliseconds(cef_time1, first) || !ToMilliseconds(cef_time2, second)) return 0;
  *delta = second - first;
  return 1;
}
