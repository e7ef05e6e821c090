// Feeds arbitrary text to both command-line readers: the Windows layer's
// splitter (CommandLineToArgvW's rules) and the engine's CefCommandLine. The
// whole input is one command line; the same bytes then drive a sequence of
// edits of an engine command line. Each reader must give back what it printed:
// a line that does not survive print-then-parse loses switches or arguments
// when a process hands its command line on.
#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "include/cef_command_line.h"
#include "win32/command_line.h"
#include "win32/paths.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "command_line_fuzzer: %s\n", what);
  std::abort();
}

void CheckWindowsSplitter(const std::wstring& line) {
  const std::vector<std::wstring> arguments = win32::SplitCommandLine(line);
  Check(!arguments.empty(), "a split without a program");
  Check(win32::SplitCommandLine(win32::BuildCommandLine(arguments)) == arguments,
        "BuildCommandLine then SplitCommandLine changed the arguments");

  // CommandLineToArgvW reads the line up to its first NUL and answers the
  // same split in one block; an empty line means the program alone.
  const std::wstring c_line = line.substr(0, line.find(L'\0'));
  if (c_line.empty()) return;
  const std::vector<std::wstring> expected = win32::SplitCommandLine(c_line);
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(c_line.c_str(), &count);
  Check(argv != nullptr, "CommandLineToArgvW failed");
  Check(count == static_cast<int>(expected.size()), "CommandLineToArgvW counted differently");
  for (int i = 0; i < count; ++i) Check(expected[static_cast<size_t>(i)] == argv[i], "CommandLineToArgvW differs");
  Check(argv[count] == nullptr, "CommandLineToArgvW's list is not terminated");
  LocalFree(argv);
}

// What a reader of an engine command line can ask of it.
struct Reading {
  std::u16string program;
  std::map<std::u16string, std::u16string> switches;
  std::vector<std::u16string> arguments;
  bool operator==(const Reading&) const = default;
};

Reading Read(CefRefPtr<CefCommandLine> command_line) {
  Reading reading;
  reading.program = command_line->GetProgram().ToString16();
  CefCommandLine::SwitchMap switches;
  command_line->GetSwitches(switches);
  for (const auto& [name, value] : switches) {
    reading.switches[name.ToString16()] = value.ToString16();
    Check(command_line->HasSwitch(name), "GetSwitches names a switch HasSwitch denies");
    Check(command_line->GetSwitchValue(name).ToString16() == value.ToString16(),
          "GetSwitchValue differs from GetSwitches");
  }
  Check(command_line->HasSwitches() == !switches.empty(), "HasSwitches differs from GetSwitches");
  CefCommandLine::ArgumentList arguments;
  command_line->GetArguments(arguments);
  for (const CefString& argument : arguments) reading.arguments.push_back(argument.ToString16());
  Check(command_line->HasArguments() == !arguments.empty(), "HasArguments differs from GetArguments");
  return reading;
}

std::vector<std::u16string> Argv(CefRefPtr<CefCommandLine> command_line) {
  std::vector<CefString> argv;
  command_line->GetArgv(argv);
  std::vector<std::u16string> text;
  for (const CefString& arg : argv) text.push_back(arg.ToString16());
  return text;
}

// The printed line splits into GetArgv, and, unless a wrapper was put in
// front (which turns the old program into an argument on purpose), parsing it
// reads the same program, switches and arguments.
void CheckEngineRoundTrip(CefRefPtr<CefCommandLine> command_line, bool wrapped) {
  const std::vector<std::u16string> argv = Argv(command_line);
  const CefString printed = command_line->GetCommandLineString();
  if (argv.empty()) {
    Check(printed.empty(), "an empty command line printed something");
    return;
  }
  std::vector<std::u16string> split;
  for (const std::wstring& arg : win32::SplitCommandLine(printed.ToWString())) split.push_back(CefString(arg).ToString16());
  Check(split == argv, "GetCommandLineString does not split into GetArgv");

  CefRefPtr<CefCommandLine> again = CefCommandLine::CreateCommandLine();
  again->InitFromString(printed);
  if (!wrapped) Check(Read(again) == Read(command_line), "parsing the printed command line reads differently");
  Check(Read(command_line->Copy()) == Read(command_line), "Copy reads differently");
}

void ApplyEdits(FuzzedDataProvider& provider, CefRefPtr<CefCommandLine> command_line) {
  bool wrapped = false;
  while (provider.remaining_bytes() > 0) {
    const int edit = provider.ConsumeIntegralInRange(0, 6);
    const std::string raw = provider.ConsumeRandomLengthString(64);
    const CefString text(raw);
    // A program's name never holds a quote (Windows file names cannot), and
    // a command line has no way to write one in the program's place.
    if ((edit == 3 || edit == 4) && raw.find('"') != std::string::npos) continue;
    // "--a=b" is switch "a" with value "b": a name holding '=' has no spelling.
    if ((edit == 0 || edit == 1) && raw.find('=') != std::string::npos) continue;
    switch (edit) {
      case 0: command_line->AppendSwitch(text); break;
      case 1: command_line->AppendSwitchWithValue(text, CefString(provider.ConsumeRandomLengthString(64))); break;
      case 2: command_line->AppendArgument(text); break;
      case 3: command_line->SetProgram(text); break;
      case 4:
        command_line->PrependWrapper(text);
        wrapped = true;
        break;
      case 5:
        command_line->InitFromString(text);
        wrapped = false;
        break;
      default:
        command_line->Reset();
        wrapped = false;
        break;
    }
    CheckEngineRoundTrip(command_line, wrapped);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::wstring line = win32::Utf8ToWide(bytes);
  CheckWindowsSplitter(line);

  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(line);
  CheckEngineRoundTrip(command_line, false);

  // The same arguments given as argv read the same as the line.
  std::vector<std::string> narrow;
  for (const std::wstring& arg : win32::SplitCommandLine(line)) narrow.push_back(win32::WideToUtf8(arg));
  std::vector<const char*> argv;
  for (const std::string& arg : narrow) argv.push_back(arg.c_str());
  CefRefPtr<CefCommandLine> from_argv = CefCommandLine::CreateCommandLine();
  from_argv->InitFromArgv(static_cast<int>(argv.size()), argv.data());
  if (line.find(L'\0') == std::wstring::npos) {
    Check(Read(from_argv) == Read(command_line), "InitFromArgv reads differently from InitFromString");
  }

  FuzzedDataProvider provider(data, size);
  ApplyEdits(provider, command_line);
  return 0;
}
