/*
 * Holds a command line split into program, wrapper words, switches and arguments, and joins the
 * parts again on request. Input text or argv is converted to UTF-16 and sorted into the parts by
 * ParseLocked; ArgvLocked puts them back in order for GetArgv and GetCommandLineString. The
 * methods here that touch the parts do so under one mutex that is not recursive, so code holding
 * it may call only the *Locked helpers. Editing calls on a read-only object are dropped without an
 * error; ParseFrom alone ignores that state.
 */
#include "command_line/command_line_impl.h"

#include <algorithm>

#include "strings/utf_convert.h"
#include "win32/command_line.h"

namespace engine {
namespace {

constexpr std::u16string_view kSwitchTerminator = u"--";

std::u16string ToU16(const std::wstring& wide) { return utf::WideToUtf16(wide.data(), wide.size()).text; }
std::wstring ToWide(const std::u16string& text) { return utf::Utf16ToWide(text.data(), text.size()).text; }

// "--name", "--name=value", "-name" and "-name=value" are switches; a lone
// "-" or "--", or a prefix followed directly by "=", is not.
bool ParseSwitch(const std::u16string& arg, std::u16string& name, std::u16string& value) {
  size_t prefix = 0;
  // The longer prefix is tested first, because "--name" also starts with "-" and would otherwise
  // give the name "-name".
  if (arg.starts_with(u"--")) {
    prefix = 2;
  } else if (arg.starts_with(u"-")) {
    prefix = 1;
  } else {
    return false;
  }
  // Only the first "=" separates: "--a=b=c" gives the name "a" and the value "b=c".
  const size_t equals = arg.find(u'=', prefix);
  name = arg.substr(prefix, equals == std::u16string::npos ? std::u16string::npos : equals - prefix);
  if (name.empty()) return false;
  // "--name=" and "--name" both end up with an empty value, so ArgvLocked prints "--name" for
  // either.
  value = equals == std::u16string::npos ? std::u16string() : arg.substr(equals + 1);
  return true;
}

bool LooksLikeSwitch(const std::u16string& arg) {
  std::u16string name, value;
  return ParseSwitch(arg, name, value);
}

}  // namespace

void CommandLineImpl::ParseFrom(const std::wstring& command_line) {
  std::vector<std::u16string> argv;
  for (const std::wstring& arg : win32::SplitCommandLine(command_line)) argv.push_back(ToU16(arg));
  // Splitting and converting are done by now, so the lock is held only while the parts are
  // replaced.
  std::lock_guard lock(mutex_);
  ParseLocked(argv);
}

void CommandLineImpl::SetReadOnly(bool read_only) {
  std::lock_guard lock(mutex_);
  read_only_ = read_only;
}

bool CommandLineImpl::IsReadOnly() {
  std::lock_guard lock(mutex_);
  return read_only_;
}

CefRefPtr<CefCommandLine> CommandLineImpl::Copy() {
  // The copy starts out writable even if this object is read-only, which lets callers edit a copy
  // of the global command line. Its fields are set without its own lock, as no other thread can
  // reach it yet.
  CefRefPtr<CommandLineImpl> copy = new CommandLineImpl();
  std::lock_guard lock(mutex_);
  copy->program_ = program_;
  copy->wrapper_tail_ = wrapper_tail_;
  copy->switches_ = switches_;
  copy->arguments_ = arguments_;
  return copy.get();
}

void CommandLineImpl::InitFromArgv(int argc, const char* const* argv) {
  std::vector<std::u16string> args;
  // A null `argv` leaves the list empty, and parsing that clears the command line.
  for (int i = 0; argv && i < argc; ++i) {
    // A null entry becomes an empty word, so the later words keep their places and the first stays
    // the program.
    const char* arg = argv[i] ? argv[i] : "";
    args.push_back(utf::Utf8ToUtf16(arg, std::char_traits<char>::length(arg)).text);
  }
  std::lock_guard lock(mutex_);
  if (WritableLocked()) ParseLocked(args);
}

void CommandLineImpl::InitFromString(const CefString& command_line) {
  std::vector<std::u16string> argv;
  for (const std::wstring& arg : win32::SplitCommandLine(command_line.ToWString())) argv.push_back(ToU16(arg));
  std::lock_guard lock(mutex_);
  if (WritableLocked()) ParseLocked(argv);
}

void CommandLineImpl::Reset() {
  std::lock_guard lock(mutex_);
  if (WritableLocked()) ClearLocked();
}

void CommandLineImpl::GetArgv(std::vector<CefString>& argv) {
  std::lock_guard lock(mutex_);
  argv.clear();
  for (const std::u16string& arg : ArgvLocked()) argv.emplace_back(arg);
}

CefString CommandLineImpl::GetCommandLineString() {
  std::vector<std::wstring> argv;
  {
    std::lock_guard lock(mutex_);
    // Collected under the lock, while the joining below runs after it is released.
    for (const std::u16string& arg : ArgvLocked()) argv.push_back(ToWide(arg));
  }
  if (argv.empty()) return CefString();
  return CefString(win32::BuildCommandLine(argv));
}

CefString CommandLineImpl::GetProgram() {
  std::lock_guard lock(mutex_);
  return CefString(program_);
}

void CommandLineImpl::SetProgram(const CefString& program) {
  std::lock_guard lock(mutex_);
  // After PrependWrapper this replaces the first word of the wrapper, since the wrapped program
  // has moved to `wrapper_tail_`.
  if (WritableLocked()) program_ = program.ToString16();
}

bool CommandLineImpl::HasSwitches() {
  std::lock_guard lock(mutex_);
  return !switches_.empty();
}

bool CommandLineImpl::HasSwitch(const CefString& name) {
  std::lock_guard lock(mutex_);
  return FindLocked(name.ToString16()) != nullptr;
}

CefString CommandLineImpl::GetSwitchValue(const CefString& name) {
  std::lock_guard lock(mutex_);
  // Points into `switches_`, so it may be used only while the lock is held. A missing switch and
  // one without a value both answer an empty string; HasSwitch tells them apart.
  const Switch* found = FindLocked(name.ToString16());
  return found ? CefString(found->value) : CefString();
}

void CommandLineImpl::GetSwitches(SwitchMap& switches) {
  std::lock_guard lock(mutex_);
  switches.clear();
  // Going from front to back leaves the last value of a repeated name in the map, in line with
  // FindLocked.
  for (const Switch& entry : switches_) switches[CefString(entry.name)] = CefString(entry.value);
}

void CommandLineImpl::AppendSwitch(const CefString& name) { AppendSwitchWithValue(name, CefString()); }

void CommandLineImpl::AppendSwitchWithValue(const CefString& name, const CefString& value) {
  // An empty name would be printed as a bare "--", which reads as the switch terminator.
  if (name.empty()) return;
  std::lock_guard lock(mutex_);
  // Added behind a switch of the same name, not in place of it. The name is expected without
  // dashes, as ArgvLocked puts "--" in front.
  if (WritableLocked()) switches_.push_back({name.ToString16(), value.ToString16()});
}

bool CommandLineImpl::HasArguments() {
  std::lock_guard lock(mutex_);
  return !ArgumentsLocked().empty();
}

void CommandLineImpl::GetArguments(ArgumentList& arguments) {
  std::lock_guard lock(mutex_);
  arguments.clear();
  for (const std::u16string& arg : ArgumentsLocked()) arguments.emplace_back(arg);
}

void CommandLineImpl::AppendArgument(const CefString& argument) {
  std::lock_guard lock(mutex_);
  if (WritableLocked()) arguments_.push_back(argument.ToString16());
}

void CommandLineImpl::PrependWrapper(const CefString& wrapper) {
  std::vector<std::u16string> words;
  const std::u16string text = wrapper.ToString16();
  for (size_t start = 0; start < text.size();) {
    // Words are cut at spaces only; quotes have no meaning here. At the last word `find` gives
    // npos, which std::min turns into the text's length, and `start` then passes the end of the
    // text.
    const size_t end = std::min(text.find(u' ', start), text.size());
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::lock_guard lock(mutex_);
  // Needed before the tail is built: with no words, `words.begin() + 1` would lie beyond the end.
  if (words.empty() || !WritableLocked()) return;
  // The old program becomes the last word of the wrapper's own arguments.
  std::vector<std::u16string> tail(words.begin() + 1, words.end());
  tail.push_back(program_);
  // Wrappers nest. With program "app", the wrapper "wrap -x" gives program "wrap" and tail "-x",
  // "app"; a further wrapper "outer" gives program "outer" and tail "wrap", "-x", "app".
  tail.insert(tail.end(), wrapper_tail_.begin(), wrapper_tail_.end());
  wrapper_tail_ = std::move(tail);
  program_ = words.front();
}

void CommandLineImpl::ParseLocked(const std::vector<std::u16string>& argv) {
  ClearLocked();
  if (argv.empty()) return;
  program_ = argv.front();
  bool parse_switches = true;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::u16string& arg = argv[i];
    // Once false this stays false. "app --a=1 x -- --b" gives the switch a=1 and the arguments
    // "x", "--", "--b": the terminator itself is kept as an argument.
    parse_switches = parse_switches && arg != kSwitchTerminator;
    Switch entry;
    if (parse_switches && ParseSwitch(arg, entry.name, entry.value)) {
      switches_.push_back(std::move(entry));
    } else {
      arguments_.push_back(arg);
    }
  }
}

void CommandLineImpl::ClearLocked() {
  program_.clear();
  wrapper_tail_.clear();
  switches_.clear();
  arguments_.clear();
}

// Names must match exactly, including case. The result is null if there is no match, and is valid
// only until `switches_` changes.
const CommandLineImpl::Switch* CommandLineImpl::FindLocked(const std::u16string& name) const {
  // A switch given twice answers its last value, as later settings win.
  for (auto it = switches_.rbegin(); it != switches_.rend(); ++it) {
    if (it->name == name) return &*it;
  }
  return nullptr;
}

std::vector<std::u16string> CommandLineImpl::ArgvLocked() const {
  std::vector<std::u16string> argv;
  if (program_.empty() && wrapper_tail_.empty() && switches_.empty() && arguments_.empty()) return argv;
  // Pushed even when empty: ParseLocked takes the first word as the program and would otherwise
  // swallow the first switch.
  argv.push_back(program_);
  argv.insert(argv.end(), wrapper_tail_.begin(), wrapper_tail_.end());
  for (const Switch& entry : switches_) {
    // Switches come out before all arguments and with two dashes, however they were given: "app x
    // -a" is printed as "app --a x".
    argv.push_back(u"--" + entry.name + (entry.value.empty() ? u"" : u"=" + entry.value));
  }
  // An appended argument that reads like a switch gets a "--" in front of it,
  // so that parsing the result gives the same command line back.
  bool terminated = false;
  for (const std::u16string& arg : arguments_) {
    // One terminator is enough for all that follows: the arguments "--b", "--c" become "--",
    // "--b", "--c".
    if (!terminated && arg != kSwitchTerminator && LooksLikeSwitch(arg)) argv.push_back(std::u16string(kSwitchTerminator));
    terminated = terminated || arg == kSwitchTerminator || LooksLikeSwitch(arg);
    argv.push_back(arg);
  }
  return argv;
}

std::vector<std::u16string> CommandLineImpl::ArgumentsLocked() const {
  std::vector<std::u16string> arguments = arguments_;
  // Only a "--" that ended switch parsing is left out. After an appended
  // argument that reads like a switch, a "--" is an argument of its own: the
  // printed form puts a terminator before that argument, so parsing it keeps
  // this one.
  auto terminator = std::find(arguments.begin(), arguments.end(), kSwitchTerminator);
  // The arguments "x", "--", "--b" answer "x", "--b", while "--b", "--" are both kept.
  if (terminator != arguments.end() && std::none_of(arguments.begin(), terminator, LooksLikeSwitch)) {
    arguments.erase(terminator);
  }
  return arguments;
}

}  // namespace engine
