// Windows of other clients (a tray, a menu, a window being destroyed) may
// vanish while a test reads them. Xlib's own error handler ends the process
// on the error that follows, leaving the test's helpers running; inside this
// scope errors on `display` are ignored instead (the reading call simply
// fails), and errors on other connections go where they went before.
#pragma once

namespace korvel::testing {

class XErrorsIgnored {
 public:
  // `display` is an Xlib Display*; null ignores nothing. Nested scopes are
  // covered by the outermost one.
  explicit XErrorsIgnored(void* display);
  ~XErrorsIgnored();
  XErrorsIgnored(const XErrorsIgnored&) = delete;
  XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;

 private:
  bool active_ = false;
};

}  // namespace korvel::testing
