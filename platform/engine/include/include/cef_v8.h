// The script engine's objects as the render process sees them.
#pragma once

#include "include/cef_base.h"

// A script context (one per frame and global object).
class CefV8Context : public virtual CefBaseRefCounted {
 public:
  // Called to learn whether the context still exists.
  virtual bool IsValid() = 0;
  // Called to learn whether `that` is the same context.
  virtual bool IsSame(CefRefPtr<CefV8Context> that) = 0;
};

// An exception thrown by script and not caught.
class CefV8Exception : public virtual CefBaseRefCounted {
 public:
  // Called to read the line of source the exception came from.
  virtual CefString GetSourceLine() = 0;
  // Called to read the script's resource name.
  virtual CefString GetScriptResourceName() = 0;
  // Called to read the 1-based line number, 0 when unknown.
  virtual int GetLineNumber() = 0;
};

// The script call stack at one moment.
class CefV8StackTrace : public virtual CefBaseRefCounted {
 public:
  // Called to learn whether the trace can be used.
  virtual bool IsValid() = 0;
  // Called to learn the number of frames.
  virtual int GetFrameCount() = 0;
};
