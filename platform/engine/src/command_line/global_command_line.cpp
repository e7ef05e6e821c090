/*
 * Keeps one command line object for the whole process, together with an optional text that stands
 * in for the real one. The object is created on first use and later refilled or adjusted in place,
 * so everyone who holds a reference sees the change. It is read-only except while
 * RefillGlobalCommandLine or LetAppAdjustCommandLine lifts that.
 */
#include "command_line/global_command_line.h"

#include <mutex>
#include <optional>

#include "windows.h"

namespace engine {
namespace {

struct Global {
  std::mutex mutex;
  std::optional<std::wstring> override_text;
  CefRefPtr<CommandLineImpl> command_line;
};

Global& State() {
  static Global global;
  return global;
}

}  // namespace

std::wstring ProcessCommandLineText() {
  {
    Global& global = State();
    std::lock_guard lock(global.mutex);
    if (global.override_text) return *global.override_text;
  }
  const wchar_t* text = GetCommandLineW();
  return text ? std::wstring(text) : std::wstring();
}

void SetProcessCommandLineOverride(const std::wstring* command_line) {
  Global& global = State();
  std::lock_guard lock(global.mutex);
  global.override_text = command_line ? std::optional<std::wstring>(*command_line) : std::nullopt;
}

CefRefPtr<CommandLineImpl> GlobalCommandLine() {
  Global& global = State();
  {
    std::lock_guard lock(global.mutex);
    if (global.command_line) return global.command_line;
  }
  // Filled without holding the lock, because ProcessCommandLineText takes the same mutex, which is
  // not recursive.
  CefRefPtr<CommandLineImpl> fresh = new CommandLineImpl(/*read_only=*/true);
  fresh->ParseFrom(ProcessCommandLineText());
  std::lock_guard lock(global.mutex);
  // Another thread may have won the race; everyone gets the same object.
  if (!global.command_line) global.command_line = fresh;
  return global.command_line;
}

void RefillGlobalCommandLine(bool arguments_disabled) {
  CefRefPtr<CommandLineImpl> command_line = GlobalCommandLine();
  command_line->ParseFrom(ProcessCommandLineText());
  if (arguments_disabled) {
    // Saved first, because the next ParseFrom replaces the program too. SetProgram, unlike
    // ParseFrom, respects the read-only state, which is why that is lifted around it.
    const CefString program = command_line->GetProgram();
    command_line->ParseFrom(L"");
    command_line->SetReadOnly(false);
    command_line->SetProgram(program);
    command_line->SetReadOnly(true);
  }
}

void LetAppAdjustCommandLine(CefApp& app, const CefString& process_type) {
  CefRefPtr<CommandLineImpl> command_line = GlobalCommandLine();
  command_line->SetReadOnly(false);
  app.OnBeforeCommandLineProcessing(process_type, command_line.get());
  command_line->SetReadOnly(true);
}

void ForgetGlobalCommandLine() {
  // Declared before the lock so that it is destroyed after the unlock: a last reference is then
  // released outside the mutex.
  CefRefPtr<CommandLineImpl> dropped;
  Global& global = State();
  std::lock_guard lock(global.mutex);
  dropped = std::move(global.command_line);
}

}  // namespace engine

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() { return new engine::CommandLineImpl(); }

CefRefPtr<CefCommandLine> CefCommandLine::GetGlobalCommandLine() { return engine::GlobalCommandLine().get(); }
