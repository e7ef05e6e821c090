/*
 * Watches and drives the screen over a connection of its own, opened in the constructor and closed
 * in the destructor. Methods that take a window, and those that walk the window tree, hold an
 * XErrorsIgnored, so a window that vanishes midway gives an empty or missing result instead of
 * ending the process. Calls that change something or send input finish with XSync: the server has
 * handled them on return, but the window's owner may not have reacted yet. Apart from the title
 * searches, the methods need connected() to be true.
 */
#include "x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <vector>

#include "gui/support/x_errors_ignored.h"

namespace korvel::testing {
namespace {

Display* Dpy(void* display) { return static_cast<Display*>(display); }

// Reads at most 4096 units of 32 bits, so text beyond 16384 bytes is cut off. A property that is
// missing or has another type than `type` gives an empty string, the same as an empty one.
std::string PropertyText(Display* dpy, Window window, Atom property, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(dpy, window, property, 0, 4096, False, type, &actual, &format, &items, &after, &data) ==
          Success &&
      data != nullptr) {
    // `items` counts units of `format` bits, so it is a byte length only for format 8.
    if (format == 8) text.assign(reinterpret_cast<const char*>(data), items);
    XFree(data);
  }
  return text;
}

// XQueryTree lists the children bottom-most first, and the searches below rely on that order. A
// window without children and one that has vanished both give an empty list.
std::vector<Window> Children(Display* dpy, Window parent) {
  Window root = 0;
  Window up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<Window> list;
  if (XQueryTree(dpy, parent, &root, &up, &children, &count) && children != nullptr) {
    list.assign(children, children + count);
    XFree(children);
  }
  return list;
}

}  // namespace

XServer::XServer() { display_ = XOpenDisplay(nullptr); }

XServer::~XServer() {
  if (display_ != nullptr) XCloseDisplay(Dpy(display_));
}

std::string XServer::Title(unsigned long window) {
  XErrorsIgnored vanished_windows(display_);
  Display* dpy = Dpy(display_);
  const Atom net_name = XInternAtom(dpy, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  std::string title = PropertyText(dpy, window, net_name, utf8);
  // WM_NAME is read only when the UTF-8 name is missing or empty, and only as STRING, which is
  // Latin-1. A WM_NAME of another type, such as COMPOUND_TEXT, counts as no title.
  if (title.empty()) title = PropertyText(dpy, window, XA_WM_NAME, XA_STRING);
  return title;
}

unsigned long XServer::FindTopLevel(const std::string& title) {
  return FindTopLevelEndingWith(title, true);
}

unsigned long XServer::FindTopLevelEndingWith(const std::string& suffix) {
  return FindTopLevelEndingWith(suffix, false);
}

// Searches from the bottom of the stacking order and does not ask whether a window is mapped, so a
// hidden window can be the one found. The scope opened by each Title call inside does nothing, as
// this one already covers the display.
unsigned long XServer::FindTopLevelEndingWith(const std::string& suffix, bool whole) {
  XErrorsIgnored vanished_windows(display_);
  if (display_ == nullptr) return 0;
  Display* dpy = Dpy(display_);
  auto matches = [&](Window window) {
    const std::string title = Title(window);
    if (whole) return title == suffix;
    // The size test comes first because the subtraction would wrap for a title shorter than the
    // suffix. For "Notes - Korvel" and "Korvel" the comparison starts at 14 - 6 = 8.
    return title.size() >= suffix.size() && title.compare(title.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  for (Window window : Children(dpy, DefaultRootWindow(dpy))) {
    if (matches(window)) return window;
    // Under a reparenting window manager the client sits one level down.
    for (Window inner : Children(dpy, window)) {
      if (matches(inner)) return inner;
    }
  }
  return 0;
}

bool XServer::AsksForNoDecorations(unsigned long window) {
  XErrorsIgnored vanished_windows(display_);
  Display* dpy = Dpy(display_);
  const Atom hints = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
  Atom actual = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  bool none = false;
  if (XGetWindowProperty(dpy, window, hints, 0, 5, False, AnyPropertyType, &actual, &format, &items, &after,
                         &data) == Success &&
      data != nullptr) {
    const auto* values = reinterpret_cast<const long*>(data);  // Format 32 arrives as longs.
    constexpr long kDecorationsFlag = 1L << 1;
    // The first value holds the flags and the third the decorations, so three items must be there.
    // Values 2, 0, 0 give true; 2, 0, 1 ask for decorations, and 0, 0, 0 say nothing about them,
    // so both give false.
    none = format == 32 && items >= 3 && (values[0] & kDecorationsFlag) != 0 && values[2] == 0;
    XFree(data);
  }
  return none;
}

// The result need not be a real window: the server reports None (0) or PointerRoot (1) when no
// window holds the focus. It can also be a child inside a top-level window.
unsigned long XServer::FocusWindow() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(Dpy(display_), &focus, &revert);
  return focus;
}

std::optional<XGeometry> XServer::Geometry(unsigned long window) {
  XErrorsIgnored vanished_windows(display_);
  Display* dpy = Dpy(display_);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(dpy, window, &attributes)) return std::nullopt;
  XGeometry geometry;
  Window child = 0;
  // The attributes give a position relative to the parent, which may be a window manager's frame,
  // so the window's own origin is translated to the root. A borderless client at (4, 24) in a
  // frame at (100, 50) comes out as (104, 74).
  XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &geometry.x, &geometry.y, &child);
  geometry.width = attributes.width;
  geometry.height = attributes.height;
  // IsViewable also needs every ancestor to be mapped, so a mapped window in a hidden frame is not
  // viewable.
  geometry.viewable = attributes.map_state == IsViewable;
  return geometry;
}

std::vector<unsigned long> XServer::ViewableRootChildren(bool override_redirect, int min_side) {
  XErrorsIgnored vanished_windows(display_);
  Display* dpy = Dpy(display_);
  std::vector<unsigned long> found;
  for (Window window : Children(dpy, DefaultRootWindow(dpy))) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(dpy, window, &attributes) && (attributes.override_redirect != 0) == override_redirect &&
        attributes.map_state == IsViewable && attributes.width >= min_side && attributes.height >= min_side) {
      found.push_back(window);
    }
  }
  return found;
}

unsigned long XServer::FindPopup() {
  // A menu being set up is a 1x1 window for a moment.
  const std::vector<unsigned long> popups = ViewableRootChildren(true, 2);
  return popups.empty() ? 0 : popups.back();  // Stacking order: the last is the top-most.
}

// Only direct children of the root are looked at, so a client inside a window manager's frame is
// not listed itself.
std::vector<unsigned long> XServer::ViewableTopLevels() { return ViewableRootChildren(false, 1); }

std::optional<std::uint32_t> XServer::Pixel(int root_x, int root_y) {
  Display* dpy = Dpy(display_);
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), root_x, root_y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return static_cast<std::uint32_t>(pixel & 0xFFFFFF);
}

// One request fetches the whole rectangle, so all pixels show the same moment. Pixel (x, y) is at
// y * width + x: with a width of 10, (3, 2) is element 23. The rectangle must lie within the root
// window.
std::vector<std::uint32_t> XServer::Pixels(int root_x, int root_y, int width, int height) {
  Display* dpy = Dpy(display_);
  std::vector<std::uint32_t> pixels;
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), root_x, root_y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
  }
  XDestroyImage(image);
  return pixels;
}

// `x` and `y` count from the window's parent. A window manager that redirects such requests
// decides what becomes of them.
void XServer::MoveResize(unsigned long window, int x, int y, int width, int height) {
  XErrorsIgnored vanished_windows(display_);
  XMoveResizeWindow(Dpy(display_), window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(Dpy(display_), False);
}

// The server refuses the focus to a window that is not viewable; that error is swallowed here and
// the focus stays where it was.
void XServer::Focus(unsigned long window) {
  XErrorsIgnored vanished_windows(display_);
  XSetInputFocus(Dpy(display_), window, RevertToParent, CurrentTime);
  XSync(Dpy(display_), False);
}

void XServer::RequestClose(unsigned long window) {
  XErrorsIgnored vanished_windows(display_);
  Display* dpy = Dpy(display_);
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window, whatever events
  // it selected. Whether the window then closes is up to that client.
  XSendEvent(dpy, window, False, NoEventMask, &event);
  XSync(dpy, False);
}

void XServer::MovePointer(int root_x, int root_y) {
  XTestFakeMotionEvent(Dpy(display_), -1, root_x, root_y, CurrentTime);
  XSync(Dpy(display_), False);
}

// A pressed button stays down until the matching release, which lets a caller move the pointer in
// between to drag.
void XServer::Button(int button, bool press) {
  XTestFakeButtonEvent(Dpy(display_), static_cast<unsigned>(button), press ? True : False, CurrentTime);
  XSync(Dpy(display_), False);
}

void XServer::Click(int root_x, int root_y, int button) {
  MovePointer(root_x, root_y);
  Button(button, true);
  Button(button, false);
}

// Only the one key is sent, without modifiers. Where "a" and "A" share a key both names send the
// same event, so a capital needs "Shift_L" held down around it.
void XServer::Key(const char* keysym_name, bool press) {
  Display* dpy = Dpy(display_);
  const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(keysym_name));
  XTestFakeKeyEvent(dpy, code, press ? True : False, CurrentTime);
  XSync(dpy, False);
}

void XServer::Sync() { XSync(Dpy(display_), False); }

}  // namespace korvel::testing
