// Messages exchanged between the engine's processes.
#pragma once

#include "include/cef_base.h"
#include "include/cef_values.h"

using CefProcessId = cef_process_id_t;

// A named message with a list of arguments.
class CefProcessMessage : public virtual CefBaseRefCounted {
 public:
  // A new message called `name` with an empty argument list.
  static CefRefPtr<CefProcessMessage> Create(const CefString& name);

  // Called to learn whether the message can be used.
  virtual bool IsValid() = 0;
  // Called to learn whether changes are refused (true once sent).
  virtual bool IsReadOnly() = 0;
  // Called to get an independent, writable copy.
  virtual CefRefPtr<CefProcessMessage> Copy() = 0;
  // Called to read the message's name.
  virtual CefString GetName() = 0;
  // Called to get the arguments, to read or fill.
  virtual CefRefPtr<CefListValue> GetArgumentList() = 0;
};
