/*
 * Checks that the program's directory is a Z: path with backslashes only, ending in one.
 */
#include <gtest/gtest.h>

#include "app/exe_directory.h"

TEST(GetExeDirectory, IsTheExecutablesWindowsDirectoryWithItsBackslash) {
  const std::wstring directory = GetExeDirectory();
  ASSERT_GE(directory.size(), 3u);
  EXPECT_EQ(directory.substr(0, 3), L"Z:\\");
  EXPECT_EQ(directory.back(), L'\\');
  EXPECT_EQ(directory.find(L'/'), std::wstring::npos);
}
