// Calendar time in UTC, as the engine exchanges it.
#pragma once

#include <ctime>

struct cef_time_t {
  int year;          // Four digits, e.g. 2019.
  int month;         // 1 (January) to 12.
  int day_of_week;   // 0 (Sunday) to 6; ignored when converting from fields.
  int day_of_month;  // 1 to 31.
  int hour;          // 0 to 23.
  int minute;        // 0 to 59.
  int second;        // 0 to 59 (60 is accepted as a leap second).
  int millisecond;   // 0 to 999.
};

// Conversions to and from seconds (time_t) and fractional seconds (double)
// since 1970-01-01 00:00:00 UTC. Years 1601 to 30827 are representable. Each
// answers 1, or 0 for a null pointer or a field out of range (the output is
// then 0 or all-zero).
int cef_time_to_timet(const cef_time_t* cef_time, time_t* time);
int cef_time_from_timet(time_t time, cef_time_t* cef_time);
int cef_time_to_doublet(const cef_time_t* cef_time, double* time);
int cef_time_from_doublet(double time, cef_time_t* cef_time);
// The current time (system clock).
int cef_time_now(cef_time_t* cef_time);
// Milliseconds from `cef_time1` to `cef_time2`.
int cef_time_delta(const cef_time_t* cef_time1, const cef_time_t* cef_time2, long long* delta);
