/*
 * Starts the trayer program and asks the X server whether a tray manager is there and where a
 * window stands, with a connection opened and closed for each question. The constructor polls
 * TrayManagerPresent while the GLib loop runs.
 */
#include "gui/support/system_tray.h"

#include <X11/Xlib.h>

#include <string>

#include "gui/support/glib_loop.h"
#include "gui/support/x_errors_ignored.h"

namespace korvel::testing {

bool TrayManagerPresent() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  // The selection is named after the screen: screen 0 gives _NET_SYSTEM_TRAY_S0.
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
  const bool owned = XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != 0;
  XCloseDisplay(display);
  return owned;
}

namespace {

// Depth first, ending at the first match. A window with the right title that is not viewable does
// not end the search; its children are still tried.
std::optional<ScreenArea> Search(Display* display, Window window, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name != nullptr) {
    const bool match = title == name;
    XFree(name);
    XWindowAttributes attributes;
    if (match && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
      int x = 0;
      int y = 0;
      Window child = 0;
      // A window's own position is relative to its parent, so its corner is translated to the
      // root's coordinates.
      XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
      return ScreenArea{x, y, x + attributes.width, y + attributes.height};
    }
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::optional<ScreenArea> found;
  if (XQueryTree(display, window, &root, &parent, &children, &count) && children != nullptr) {
    for (unsigned i = 0; i < count && !found; ++i) found = Search(display, children[i], title);
    XFree(children);
  }
  return found;
}

}  // namespace

std::optional<ScreenArea> WindowArea(const std::string& title) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  std::optional<ScreenArea> area;
  {
    // Windows can vanish between being listed and being asked about, and Xlib's default handler
    // ends the process on such an error.
    XErrorsIgnored vanished_windows(display);
    area = Search(display, DefaultRootWindow(display), title);
  }
  XCloseDisplay(display);
  return area;
}

SystemTray::SystemTray()
    : trayer_({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "200", "--height",
               "32", "--SetDockType", "false", "--expand", "false"}) {
  // Gives up early when trayer exits. It is asked again afterwards, as an exit ends the wait too.
  ready_ = korvel::testing::IterateUntil([&] { return !trayer_.running() || TrayManagerPresent(); }) &&
           trayer_.running();
}

}  // namespace korvel::testing
