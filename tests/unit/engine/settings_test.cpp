/*
 * Checks the defaults and copying of CefSettings, and the order of the thread identifiers.
 */
#include <gtest/gtest.h>

#include "include/cef_app.h"

namespace {

TEST(SettingsTest, StartsZeroedWithItsSize) {
  const CefSettings settings;
  EXPECT_EQ(settings.size, sizeof(cef_settings_t));
  EXPECT_EQ(settings.no_sandbox, 0);
  EXPECT_EQ(settings.log_severity, LOGSEVERITY_DEFAULT);
  EXPECT_EQ(settings.cache_path.str, nullptr);
  EXPECT_EQ(LOGSEVERITY_DISABLE, 99);
}

// Each settings object needs string buffers of its own. Changing and then resetting the original
// would otherwise alter the copy or leave it pointing to freed memory.
TEST(SettingsTest, CopiesOwnTheirStrings) {
  CefSettings original;
  CefString(&original.locale) = "zh-CN";
  CefString(&original.cache_path) = L"Z:\\k\\Cache";
  original.log_severity = LOGSEVERITY_DISABLE;

  CefSettings copy = original;
  CefString(&original.locale) = "en-US";
  original.Reset();

  EXPECT_EQ(CefString(&copy.locale), "zh-CN");
  EXPECT_EQ(CefString(&copy.cache_path), L"Z:\\k\\Cache");
  EXPECT_EQ(copy.log_severity, LOGSEVERITY_DISABLE);
  // Reset has left the original's pointer null, so this holds as long as the copy still has a
  // buffer.
  EXPECT_NE(copy.locale.str, original.locale.str);
  EXPECT_EQ(original.locale.str, nullptr);

  CefSettings assigned;
  assigned = copy;
  EXPECT_EQ(CefString(&assigned.locale), "zh-CN");
}

// TID_FILE is an alias for the background file thread, not a thread of its own.
TEST(ThreadIdTest, FollowsTheEngineNumbering) {
  EXPECT_EQ(TID_UI, 0);
  EXPECT_EQ(TID_FILE, TID_FILE_BACKGROUND);
  EXPECT_LT(TID_FILE_USER_BLOCKING, TID_PROCESS_LAUNCHER);
  EXPECT_LT(TID_PROCESS_LAUNCHER, TID_IO);
  EXPECT_LT(TID_IO, TID_RENDERER);
}

}  // namespace
