// Windows-specific parts of the engine's API.
#pragma once

#include <windows.h>

struct cef_main_args_t {
  HINSTANCE instance;
};

// The arguments of the process's entry point; on Windows only the module
// instance, the command line is read with GetCommandLineW.
class CefMainArgs : public cef_main_args_t {
 public:
  CefMainArgs() : cef_main_args_t{nullptr} {}
  explicit CefMainArgs(HINSTANCE hInstance) : cef_main_args_t{hInstance} {}
};
