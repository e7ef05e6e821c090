// A process command line: program, switches and arguments.
#pragma once

#include <map>
#include <vector>

#include "include/cef_base.h"

// Parses and builds command lines as the engine's processes see them.
// Switches start with "--" or "-" and may carry a value after "="; names are
// kept exactly as written (case-sensitive). A lone "--" ends switch parsing:
// everything after it is an argument. "/" does not start a switch, since
// arguments here may be POSIX paths. Switches keep the order they were given
// or appended in; a repeated switch answers its last value.
class CefCommandLine : public virtual CefBaseRefCounted {
 public:
  using ArgumentList = std::vector<CefString>;
  using SwitchMap = std::map<CefString, CefString>;

  // A new, empty, writable command line.
  static CefRefPtr<CefCommandLine> CreateCommandLine();
  // The process's own command line: filled from the process arguments when
  // the engine starts (or, before that, on first use). Read-only except while
  // the application's OnBeforeCommandLineProcessing runs.
  static CefRefPtr<CefCommandLine> GetGlobalCommandLine();

  // Called to learn whether the object can still be used.
  virtual bool IsValid() = 0;
  // Called to learn whether changes are refused.
  virtual bool IsReadOnly() = 0;
  // Called to get a writable copy.
  virtual CefRefPtr<CefCommandLine> Copy() = 0;
  // Called to replace everything with `argv`; argv[0] is the program.
  virtual void InitFromArgv(int argc, const char* const* argv) = 0;
  // Called to replace everything with a Windows command line, split as
  // CommandLineToArgvW splits it.
  virtual void InitFromString(const CefString& command_line) = 0;
  // Called to empty the command line (program included).
  virtual void Reset() = 0;
  // Called to get the program, then the switches, then the arguments.
  virtual void GetArgv(std::vector<CefString>& argv) = 0;
  // Called to get the command line as one string quoted for Windows.
  virtual CefString GetCommandLineString() = 0;
  // Called to read the program (argv[0]).
  virtual CefString GetProgram() = 0;
  // Called to replace the program.
  virtual void SetProgram(const CefString& program) = 0;
  // Called to learn whether any switch is present.
  virtual bool HasSwitches() = 0;
  // Called to learn whether the switch `name` is present.
  virtual bool HasSwitch(const CefString& name) = 0;
  // Called to read a switch's value; empty when absent or valueless.
  virtual CefString GetSwitchValue(const CefString& name) = 0;
  // Called to get every switch with its value.
  virtual void GetSwitches(SwitchMap& switches) = 0;
  // Called to add a switch without a value after the existing ones.
  virtual void AppendSwitch(const CefString& name) = 0;
  // Called to add a switch with a value after the existing ones.
  virtual void AppendSwitchWithValue(const CefString& name, const CefString& value) = 0;
  // Called to learn whether any argument is present.
  virtual bool HasArguments() = 0;
  // Called to get the arguments (without the "--" that ended switches).
  virtual void GetArguments(ArgumentList& arguments) = 0;
  // Called to add an argument at the end.
  virtual void AppendArgument(const CefString& argument) = 0;
  // Called to put a wrapper program (split on spaces) in front of the program.
  virtual void PrependWrapper(const CefString& wrapper) = 0;
};
