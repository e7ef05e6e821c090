// Command lines: quoting arguments so that splitting gives them back.
#include <gmock/gmock.h>
#include <shellapi.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "win32/command_line.h"
#include "win32/paths.h"

namespace {

struct QuoteCase {
  std::wstring argument;
  std::wstring quoted;
};

class QuoteTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteTest, QuotesAndSplitsBack) {
  const QuoteCase c = GetParam();
  EXPECT_EQ(win32::QuoteCommandLineArgument(c.argument), c.quoted);
  // With neighbours on both sides, an argument quoted wrongly would break into pieces or swallow
  // the tail, and the count would no longer be 3.
  const auto split = win32::SplitCommandLine(L"prog " + c.quoted + L" tail");
  ASSERT_EQ(split.size(), 3u);
  EXPECT_EQ(split[1], c.argument);
  EXPECT_EQ(split[2], L"tail");
}

INSTANTIATE_TEST_SUITE_P(Arguments, QuoteTest,
                         ::testing::Values(QuoteCase{L"plain", L"plain"}, QuoteCase{L"", L"\"\""},
                                           QuoteCase{L"two words", L"\"two words\""},
                                           QuoteCase{L"tab\there", L"\"tab\there\""},
                                           QuoteCase{L"say \"hi\"", L"\"say \\\"hi\\\"\""},
                                           QuoteCase{L"C:\\dir\\", L"C:\\dir\\"},
                                           QuoteCase{L"C:\\my dir\\", L"\"C:\\my dir\\\\\""},
                                           QuoteCase{L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
                                           QuoteCase{L"--type=renderer", L"--type=renderer"},
                                           QuoteCase{L"中文 参数", L"\"中文 参数\""}));

struct SplitCase {
  std::wstring line;
  std::vector<std::wstring> arguments;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, FollowsTheWindowsRules) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetParam().line.c_str(), &count);
  ASSERT_NE(argv, nullptr);
  // The strings are copied out first, since one LocalFree releases the array along with its
  // strings.
  std::vector<std::wstring> got(argv, argv + count);
  EXPECT_EQ(argv[count], nullptr);
  LocalFree(argv);
  EXPECT_EQ(got, GetParam().arguments);
}

// Before a quote, two backslashes give one: three and a quote yield a backslash and a literal
// quote, two and a quote yield a backslash and open a quoted part. The last line shows that the
// program name follows other rules: its backslash and quote stay literal, it ends at the blank,
// and the later unclosed quote runs to the end of the line.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTest,
    ::testing::Values(SplitCase{L"\"C:\\Program Files\\k.exe\" a b", {L"C:\\Program Files\\k.exe", L"a", L"b"}},
                      SplitCase{L"k.exe   a\t\tb  ", {L"k.exe", L"a", L"b"}},
                      SplitCase{L"k a\\\\\\\"b", {L"k", L"a\\\"b"}},
                      SplitCase{L"k a\\\\\"b c\"", {L"k", L"a\\b c"}},
                      SplitCase{L"k a\\b\\", {L"k", L"a\\b\\"}},
                      SplitCase{L"k \"\" x", {L"k", L"", L"x"}},
                      SplitCase{L"k\\dir\\\"x y\" z", {L"k\\dir\\\"x", L"y z"}}));

TEST(CommandLineTest, EmptyLineNamesTheExecutable) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(L"", &count);
  ASSERT_NE(argv, nullptr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(std::wstring(argv[0]),
            win32::ToWindowsPath(std::filesystem::read_symlink("/proc/self/exe").string()));
  LocalFree(argv);
  EXPECT_EQ(CommandLineToArgvW(L"x", nullptr), nullptr);
  EXPECT_EQ(CommandLineToArgvW(nullptr, &count), nullptr);
}

TEST(CommandLineTest, GetCommandLineGivesTheRealArgumentsBack) {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::wstring> expected;
  // Each argument in raw ends with a zero byte, so moving one past it reaches the next, and an
  // empty argument still yields an empty string.
  for (std::size_t start = 0; start < raw.size();) {
    const std::size_t end = raw.find('\0', start);
    expected.push_back(win32::Utf8ToWide(raw.substr(start, end - start)));
    start = end + 1;
  }
  // An absolute program path is expected in its Windows form, whereas a relative one is compared
  // as typed.
  if (expected[0][0] == L'/') expected[0] = win32::ToWindowsPath(win32::WideToUtf8(expected[0]));
  EXPECT_EQ(win32::SplitCommandLine(GetCommandLineW()), expected);
  EXPECT_EQ(GetCommandLineW(), GetCommandLineW());  // One buffer for the process.
}

}  // namespace
