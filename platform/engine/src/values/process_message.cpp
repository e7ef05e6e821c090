/*
 * Pairs a fixed name with an argument list that starts empty and is filled through
 * GetArgumentList.
 */
#include "include/cef_process_message.h"

namespace {

class ProcessMessage : public CefProcessMessage {
 public:
  ProcessMessage(CefString name, CefRefPtr<CefListValue> arguments)
      : name_(std::move(name)), arguments_(std::move(arguments)) {}

  // CefProcessMessage:
  bool IsValid() override { return true; }
  bool IsReadOnly() override { return false; }
  // The list is copied as well, so changing the arguments of one message leaves the other
  // untouched.
  CefRefPtr<CefProcessMessage> Copy() override { return new ProcessMessage(name_, arguments_->Copy()); }
  CefString GetName() override { return name_; }
  CefRefPtr<CefListValue> GetArgumentList() override { return arguments_; }

 private:
  const CefString name_;
  // Only the reference is constant; callers share this list and may change it.
  const CefRefPtr<CefListValue> arguments_;
  IMPLEMENT_REFCOUNTING(ProcessMessage);
};

}  // namespace

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  return new ProcessMessage(name, CefListValue::Create());
}
