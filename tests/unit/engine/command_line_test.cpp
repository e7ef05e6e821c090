/*
 * Checks how a command line is split into program, switches and arguments, how it is edited, and
 * how it is turned back into text. Two parameterised suites run over tables: one parses
 * Windows-style strings, the other appends arguments one by one. Both also print the command line
 * and parse the result again, because the printed form must carry the same meaning as the object.
 * The remaining tests cover ordering, UTF-8 argv input, copying, resetting and wrapper programs.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "include/cef_command_line.h"

namespace {

using Switches = std::vector<std::pair<std::string, std::string>>;

// Input is wide text and expectations are UTF-8, so each row also passes through the string
// conversion. An empty `switches` list is itself a check: HasSwitches must then be false.
struct ParseCase {
  const char* name;
  std::wstring command_line;
  std::string program;
  Switches switches;  // name, value; every listed switch must be present
  std::vector<std::string> arguments;
  std::vector<std::string> absent_switches;
};

// Backslashes matter only in front of a quote, where each pair gives one backslash and an odd one
// left over makes the quote literal. So a\\\"b reads as a\"b, while in "a\\" the pair gives one
// backslash and the quote closes the group. A switch needs a name after its dashes, which is why -
// and --=x land among the arguments and the empty name is listed as absent.
const ParseCase kParseCases[] = {
    {"switches_and_argument", L"prog.exe --a --b=1 arg", "prog.exe", {{"a", ""}, {"b", "1"}}, {"arg"}, {}},
    {"quoted_program_with_spaces", L"\"Z:\\Program Files\\k.exe\" --type=renderer", "Z:\\Program Files\\k.exe",
     {{"type", "renderer"}}, {}, {}},
    {"quotes_group_spaces", L"k \"a b\" c", "k", {}, {"a b", "c"}, {}},
    {"tabs_separate", L"k\ta\t\tb", "k", {}, {"a", "b"}, {}},
    {"odd_backslashes_give_literal_quote", L"k a\\\\\\\"b", "k", {}, {"a\\\"b"}, {}},
    {"even_backslashes_close_quote", L"k \"a\\\\\" b", "k", {}, {"a\\", "b"}, {}},
    {"lone_backslashes_are_literal", L"k a\\b c\\\\d", "k", {}, {"a\\b", "c\\\\d"}, {}},
    {"quoted_switch_value", L"k --name=\"x y\"", "k", {{"name", "x y"}}, {}, {}},
    {"value_keeps_later_equals", L"k --url=a=b", "k", {{"url", "a=b"}}, {}, {}},
    {"single_dash_switch", L"k -s -t=v", "k", {{"s", ""}, {"t", "v"}}, {}, {}},
    {"double_dash_ends_switches", L"k --a -- --not-switch -x", "k", {{"a", ""}}, {"--not-switch", "-x"},
     {"not-switch", "x"}},
    {"names_are_case_sensitive", L"k --Type=Renderer", "k", {{"Type", "Renderer"}}, {}, {"type"}},
    {"dash_without_name_is_argument", L"k - --=x", "k", {}, {"-", "--=x"}, {""}},
    {"repeated_switch_answers_last_value", L"k --a=1 --a=2", "k", {{"a", "2"}}, {}, {}},
    {"utf16_text", L"k --locale=\u4E2D\u6587 \U0001F600", "k", {{"locale", "\xE4\xB8\xAD\xE6\x96\x87"}},
     {"\xF0\x9F\x98\x80"}, {}},
    {"slash_is_not_a_switch", L"k /tmp/file", "k", {}, {"/tmp/file"}, {"tmp/file"}},
};

class CommandLineParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParseTest, SplitsLikeWindowsAndFindsSwitches) {
  const ParseCase& c = GetParam();
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(c.command_line);

  EXPECT_EQ(command_line->GetProgram().ToString(), c.program);
  EXPECT_EQ(command_line->HasSwitches(), !c.switches.empty());
  for (const auto& [name, value] : c.switches) {
    // An absent switch and one without a value both answer an empty string, so presence has to be
    // asked separately from the value.
    EXPECT_TRUE(command_line->HasSwitch(name)) << name;
    EXPECT_EQ(command_line->GetSwitchValue(name).ToString(), value) << name;
  }
  for (const std::string& name : c.absent_switches) {
    EXPECT_FALSE(command_line->HasSwitch(name)) << name;
    EXPECT_TRUE(command_line->GetSwitchValue(name).empty()) << name;
  }
  CefCommandLine::ArgumentList arguments;
  command_line->GetArguments(arguments);
  std::vector<std::string> texts;
  for (const CefString& argument : arguments) texts.push_back(argument.ToString());
  EXPECT_EQ(texts, c.arguments);
  EXPECT_EQ(command_line->HasArguments(), !c.arguments.empty());
}

// The comparison is on the split argv and not on the text, since quoting may be written
// differently and still mean the same. For k "a b" c the reparsed form must again give k, a b and
// c; losing the quotes would give four parts.
TEST_P(CommandLineParseTest, StringFormParsesBackToTheSameCommandLine) {
  CefRefPtr<CefCommandLine> original = CefCommandLine::CreateCommandLine();
  original->InitFromString(GetParam().command_line);
  CefRefPtr<CefCommandLine> reparsed = CefCommandLine::CreateCommandLine();
  reparsed->InitFromString(original->GetCommandLineString());

  std::vector<CefString> original_argv, reparsed_argv;
  original->GetArgv(original_argv);
  reparsed->GetArgv(reparsed_argv);
  EXPECT_EQ(reparsed_argv, original_argv);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineParseTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Flattens the command line to UTF-8 in argv order: program, switches, then arguments.
std::vector<std::string> Argv(CefRefPtr<CefCommandLine> command_line) {
  std::vector<CefString> argv;
  command_line->GetArgv(argv);
  std::vector<std::string> texts;
  for (const CefString& arg : argv) texts.push_back(arg.ToString());
  return texts;
}

// file.txt is parsed before the three switches are appended and still ends up behind them, because
// switches are inserted ahead of the arguments. Otherwise the order of the calls is kept.
TEST(CommandLineTest, AppendedSwitchesKeepTheirOrderBeforeArguments) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(L"k --first file.txt");
  command_line->AppendSwitch("enable-media-stream");
  command_line->AppendSwitchWithValue("top-chrome-md", "non-material");
  command_line->AppendSwitch("disable-gpu-shader-disk-cache");
  command_line->AppendArgument("more");

  EXPECT_EQ(Argv(command_line),
            (std::vector<std::string>{"k", "--first", "--enable-media-stream", "--top-chrome-md=non-material",
                                      "--disable-gpu-shader-disk-cache", "file.txt", "more"}));
  EXPECT_EQ(command_line->GetCommandLineString().ToString(),
            "k --first --enable-media-stream --top-chrome-md=non-material --disable-gpu-shader-disk-cache file.txt "
            "more");
  CefCommandLine::SwitchMap switches;
  command_line->GetSwitches(switches);
  // One switch was parsed and three were appended; the program and the arguments are not counted.
  EXPECT_EQ(switches.size(), 4u);
  EXPECT_EQ(switches[CefString("top-chrome-md")], "non-material");
}

// AppendArgument does not interpret its text, but a parser does. The printed form therefore has to
// mark where switches end, or the reparse would report a switch called not-a-switch.
TEST(CommandLineTest, ArgumentThatLooksLikeASwitchStaysAnArgument) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->SetProgram("k");
  command_line->AppendArgument("--not-a-switch");
  CefRefPtr<CefCommandLine> reparsed = CefCommandLine::CreateCommandLine();
  reparsed->InitFromString(command_line->GetCommandLineString());
  EXPECT_FALSE(reparsed->HasSwitches());
  CefCommandLine::ArgumentList arguments;
  reparsed->GetArguments(arguments);
  ASSERT_EQ(arguments.size(), 1u);
  EXPECT_EQ(arguments[0], "--not-a-switch");
}

// Rows list what goes in through AppendArgument and what GetArguments must answer. With two "--"
// appended, the first ends switch parsing and is dropped, and the second comes back as an
// argument. In "-x", "--" both stay, because the end of the switches was already settled by "-x".
struct AppendedArgumentsCase {
  const char* name;
  std::vector<std::string> appended;
  std::vector<std::string> arguments;  // What GetArguments answers, before and after a reparse.
};

// Only a "--" that ends switch parsing is left out of the arguments; one
// appended after an argument that reads like a switch is an argument itself.
const AppendedArgumentsCase kAppendedArgumentsCases[] = {
    {"terminator_first", {"--", "-x"}, {"-x"}},
    {"double_dash_after_switch_like_argument", {"-x", "--"}, {"-x", "--"}},
    {"double_dash_after_plain_and_switch_like", {"a", "--b", "--", "c"}, {"a", "--b", "--", "c"}},
    {"two_double_dashes", {"--", "--"}, {"--"}},
};

class AppendedArgumentsTest : public ::testing::TestWithParam<AppendedArgumentsCase> {};

// Like Argv, but without the program and the switches.
std::vector<std::string> Arguments(CefRefPtr<CefCommandLine> command_line) {
  CefCommandLine::ArgumentList arguments;
  command_line->GetArguments(arguments);
  std::vector<std::string> texts;
  for (const CefString& argument : arguments) texts.push_back(argument.ToString());
  return texts;
}

TEST_P(AppendedArgumentsTest, ReadTheSameBeforeAndAfterPrinting) {
  const AppendedArgumentsCase& c = GetParam();
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->SetProgram("k");
  for (const std::string& argument : c.appended) command_line->AppendArgument(argument);
  EXPECT_EQ(Arguments(command_line), c.arguments);

  CefRefPtr<CefCommandLine> reparsed = CefCommandLine::CreateCommandLine();
  reparsed->InitFromString(command_line->GetCommandLineString());
  // Everything was added as an argument, so a switch showing up here means that printing lost the
  // boundary between the two.
  EXPECT_FALSE(reparsed->HasSwitches());
  EXPECT_EQ(Arguments(reparsed), c.arguments) << command_line->GetCommandLineString().ToString();
}

INSTANTIATE_TEST_SUITE_P(Cases, AppendedArgumentsTest, ::testing::ValuesIn(kAppendedArgumentsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The three bytes E4 B8 AD must decode to the single character U+4E2D and be encoded to the same
// bytes again on the way out.
TEST(CommandLineTest, InitFromArgvReadsUtf8) {
  const char* argv[] = {"prog", "--lang=\xE4\xB8\xAD", "page.html"};
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromArgv(3, argv);
  EXPECT_EQ(command_line->GetSwitchValue("lang"), L"\u4E2D");
  EXPECT_EQ(Argv(command_line), (std::vector<std::string>{"prog", "--lang=\xE4\xB8\xAD", "page.html"}));
  // Initialising again replaces the earlier contents, and a count of zero with a null array leaves
  // nothing, not even a program.
  command_line->InitFromArgv(0, nullptr);
  EXPECT_TRUE(Argv(command_line).empty());
}

// Changes are made on both sides, since a copy sharing its state could pass a check in one
// direction: the added switch must not reach the original, and resetting the original must not
// empty the copy.
TEST(CommandLineTest, CopyIsWritableAndIndependent) {
  CefRefPtr<CefCommandLine> original = CefCommandLine::CreateCommandLine();
  original->InitFromString(L"k --a");
  CefRefPtr<CefCommandLine> copy = original->Copy();
  copy->AppendSwitch("b");
  EXPECT_FALSE(copy->IsReadOnly());
  EXPECT_TRUE(copy->HasSwitch("b"));
  EXPECT_FALSE(original->HasSwitch("b"));
  original->Reset();
  EXPECT_TRUE(copy->HasSwitch("a"));
  EXPECT_FALSE(original->HasSwitch("a"));
  EXPECT_TRUE(original->GetProgram().empty());
}

// The wrapper text is split at the space, so its first word becomes the program and --args follows
// it. The former program k moves to third place, yet the switch behind it is still found.
TEST(CommandLineTest, WrapperGoesBeforeTheProgram) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(L"k --a x");
  command_line->PrependWrapper("gdb --args");
  EXPECT_EQ(Argv(command_line), (std::vector<std::string>{"gdb", "--args", "k", "--a", "x"}));
  EXPECT_EQ(command_line->GetProgram(), "gdb");
  EXPECT_TRUE(command_line->HasSwitch("a"));
}

}  // namespace
