// The engine's command line object.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "include/cef_command_line.h"

namespace engine {

class CommandLineImpl : public CefCommandLine {
 public:
  explicit CommandLineImpl(bool read_only = false) : read_only_(read_only) {}

  // Replaces everything with `command_line` even when read-only: the runtime
  // refills the process's own command line this way.
  void ParseFrom(const std::wstring& command_line);
  void SetReadOnly(bool read_only);

  // CefCommandLine:
  bool IsValid() override { return true; }
  bool IsReadOnly() override;
  CefRefPtr<CefCommandLine> Copy() override;
  void InitFromArgv(int argc, const char* const* argv) override;
  void InitFromString(const CefString& command_line) override;
  void Reset() override;
  void GetArgv(std::vector<CefString>& argv) override;
  CefString GetCommandLineString() override;
  CefString GetProgram() override;
  void SetProgram(const CefString& program) override;
  bool HasSwitches() override;
  bool HasSwitch(const CefString& name) override;
  CefString GetSwitchValue(const CefString& name) override;
  void GetSwitches(SwitchMap& switches) override;
  void AppendSwitch(const CefString& name) override;
  void AppendSwitchWithValue(const CefString& name, const CefString& value) override;
  bool HasArguments() override;
  void GetArguments(ArgumentList& arguments) override;
  void AppendArgument(const CefString& argument) override;
  void PrependWrapper(const CefString& wrapper) override;

 private:
  struct Switch {
    std::u16string name;
    std::u16string value;
  };

  // Everything below is guarded by `mutex_`; the *Locked helpers expect it held.
  void ParseLocked(const std::vector<std::u16string>& argv);
  void ClearLocked();
  const Switch* FindLocked(const std::u16string& name) const;
  std::vector<std::u16string> ArgvLocked() const;
  std::vector<std::u16string> ArgumentsLocked() const;
  bool WritableLocked() const { return !read_only_; }

  mutable std::mutex mutex_;
  bool read_only_;
  std::u16string program_;
  // Wrapper words placed before the program's switches by PrependWrapper.
  std::vector<std::u16string> wrapper_tail_;
  std::vector<Switch> switches_;
  // As given, including a "--" that ended switch parsing.
  std::vector<std::u16string> arguments_;

  IMPLEMENT_REFCOUNTING(CommandLineImpl);
};

}  // namespace engine
