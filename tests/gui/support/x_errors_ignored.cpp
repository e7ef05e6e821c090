#include "gui/support/x_errors_ignored.h"

#include <X11/Xlib.h>

namespace korvel::testing {
namespace {

Display* g_ignored = nullptr;
XErrorHandler g_previous = nullptr;

int IgnoreOrPass(Display* display, XErrorEvent* error) {
  if (display == g_ignored) return 0;
  return g_previous != nullptr ? g_previous(display, error) : 0;
}

}  // namespace

XErrorsIgnored::XErrorsIgnored(void* display) {
  if (display == nullptr || g_ignored != nullptr) return;
  auto* dpy = static_cast<Display*>(display);
  // Errors of earlier requests are not this scope's to hide.
  XSync(dpy, False);
  active_ = true;
  g_ignored = dpy;
  g_previous = XSetErrorHandler(&IgnoreOrPass);
}

XErrorsIgnored::~XErrorsIgnored() {
  if (!active_) return;
  // The replies to this scope's requests, errors included, arrive now.
  XSync(g_ignored, False);
  XSetErrorHandler(g_previous);
  g_ignored = nullptr;
  g_previous = nullptr;
}

}  // namespace korvel::testing
