/*
 * Checks the conversion between calendar fields and seconds since 1970, in both directions and for
 * rejected input. Success is told by the return value alone, because 0 and -1 are both valid
 * times.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "include/cef_base.h"

namespace {

struct TimeCase {
  const char* name;
  cef_time_t fields;  // day_of_week is what the conversion back gives
  time_t seconds;
};

// Fields are year, month, day of week with Sunday as 0, day of month, hour, minute, second and
// millisecond. The rollover row is 2^31, one more than a signed 32-bit count can hold.
const TimeCase kValidTimes[] = {
    {"epoch", {1970, 1, 4, 1, 0, 0, 0, 0}, 0},
    {"march_2019", {2019, 3, 2, 5, 7, 4, 9, 0}, 1551769449},
    {"leap_day_2000", {2000, 2, 2, 29, 0, 0, 0, 0}, 951782400},
    {"first_representable_day", {1601, 1, 1, 1, 0, 0, 0, 0}, -11644473600LL},
    {"after_32_bit_rollover", {2038, 1, 2, 19, 3, 14, 8, 0}, 2147483648LL},
    {"just_before_epoch", {1969, 12, 3, 31, 23, 59, 59, 0}, -1},
};

class ValidTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ValidTimeTest, FieldsAndSecondsConvertBothWays) {
  const TimeCase& c = GetParam();
  // Starts with a value that matches no row, so an output left unwritten is noticed.
  time_t seconds = 12345;
  EXPECT_EQ(cef_time_to_timet(&c.fields, &seconds), 1);
  EXPECT_EQ(seconds, c.seconds);

  cef_time_t back = {};
  EXPECT_EQ(cef_time_from_timet(c.seconds, &back), 1);
  EXPECT_EQ(back.year, c.fields.year);
  EXPECT_EQ(back.month, c.fields.month);
  EXPECT_EQ(back.day_of_week, c.fields.day_of_week);
  EXPECT_EQ(back.day_of_month, c.fields.day_of_month);
  EXPECT_EQ(back.hour, c.fields.hour);
  EXPECT_EQ(back.minute, c.fields.minute);
  EXPECT_EQ(back.second, c.fields.second);
  EXPECT_EQ(CefTime(back).GetTimeT(), c.seconds);
}

INSTANTIATE_TEST_SUITE_P(Times, ValidTimeTest, ::testing::ValuesIn(kValidTimes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeTest, DayOfWeekIsIgnoredAndMillisecondsDoNotCount) {
  // That day was a Tuesday, 2, but the 6 given here changes nothing. The 999 milliseconds are cut
  // off in whole seconds, not rounded up, and kept in the fractional form.
  const cef_time_t time = {2019, 3, 6, 5, 7, 4, 9, 999};
  time_t seconds = 0;
  EXPECT_EQ(cef_time_to_timet(&time, &seconds), 1);
  EXPECT_EQ(seconds, 1551769449);
  double fractional = 0;
  EXPECT_EQ(cef_time_to_doublet(&time, &fractional), 1);
  EXPECT_DOUBLE_EQ(fractional, 1551769449.999);
}

TEST(TimeTest, InvalidFieldsFailWithZero) {
  // Each row breaks a limit. 1900 was no leap year, being divisible by 100 but not by 400, while
  // 2000 in the valid table was. Years before 1601 are refused.
  const cef_time_t invalid[] = {
      {2019, 0, 0, 5, 0, 0, 0, 0},    {2019, 13, 0, 5, 0, 0, 0, 0},  {2019, 3, 0, 0, 0, 0, 0, 0},
      {2019, 2, 0, 29, 0, 0, 0, 0},   {1900, 2, 0, 29, 0, 0, 0, 0},  {2019, 4, 0, 31, 0, 0, 0, 0},
      {2019, 3, 0, 5, 24, 0, 0, 0},   {2019, 3, 0, 5, 0, 60, 0, 0},  {2019, 3, 0, 5, 0, 0, 61, 0},
      {2019, 3, 0, 5, 0, 0, 0, 1000}, {2019, 3, 0, 5, -1, 0, 0, 0},  {1600, 12, 0, 31, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const cef_time_t& time : invalid) {
    // The 99 makes it visible that a failed conversion writes 0 to the output.
    time_t seconds = 99;
    EXPECT_EQ(cef_time_to_timet(&time, &seconds), 0) << time.year << "-" << time.month << "-" << time.day_of_month;
    EXPECT_EQ(seconds, 0);
  }
  time_t seconds = 99;
  EXPECT_EQ(cef_time_to_timet(nullptr, &seconds), 0);
  EXPECT_EQ(seconds, 0);
  // These fields are valid, so the failure below comes from the null output alone.
  const cef_time_t valid = {2019, 3, 0, 5, 0, 0, 0, 0};
  EXPECT_EQ(cef_time_to_timet(&valid, nullptr), 0);
  EXPECT_EQ(cef_time_from_timet(0, nullptr), 0);
}

// Delta is the argument minus the object itself: one second and 250 ms later gives 1250, and
// swapping the two flips the sign.
TEST(TimeTest, DeltaIsInMilliseconds) {
  const CefTime start(static_cast<time_t>(1551769449));
  CefTime end = start;
  end.millisecond = 250;
  end.second += 1;
  EXPECT_EQ(start.Delta(end), 1250);
  EXPECT_EQ(end.Delta(start), -1250);
}

}  // namespace
