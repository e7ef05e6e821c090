// The X server as another client sees it: what the tests read back and the
// input they send (XTest), without Xlib's macros leaking into test code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvel::testing {

struct XGeometry {
  int x = 0;  // Root coordinates of the window's top-left corner.
  int y = 0;
  int width = 0;
  int height = 0;
  bool viewable = false;
};

class XServer {
 public:
  XServer();  // Connects to $DISPLAY.
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  bool connected() const { return display_ != nullptr; }

  // The top-level window whose WM_NAME/_NET_WM_NAME is `title`; 0 when none.
  unsigned long FindTopLevel(const std::string& title);
  // The first top-level window whose title ends with `suffix`; 0 when none.
  unsigned long FindTopLevelEndingWith(const std::string& suffix);
  // The window holding the keyboard focus.
  unsigned long FocusWindow();
  // Whether the window asks the window manager for no decorations
  // (_MOTIF_WM_HINTS with the decorations flag and none of them).
  bool AsksForNoDecorations(unsigned long window);
  // The window's title as the server holds it.
  std::string Title(unsigned long window);
  std::optional<XGeometry> Geometry(unsigned long window);
  // The newest viewable override-redirect window (a popup menu), 0 when none.
  unsigned long FindPopup();
  // The viewable top-level windows a window manager would manage (not
  // override-redirect ones such as menus and tooltips).
  std::vector<unsigned long> ViewableTopLevels();
  // 0xRRGGBB of one pixel of the screen.
  std::optional<std::uint32_t> Pixel(int root_x, int root_y);
  // 0xRRGGBB of a rectangle of the screen, row by row (empty on failure).
  std::vector<std::uint32_t> Pixels(int root_x, int root_y, int width, int height);

  // Another client moving and resizing the window, as a window manager does.
  void MoveResize(unsigned long window, int x, int y, int width, int height);
  void Focus(unsigned long window);
  // The close request a window manager's close button sends (WM_DELETE_WINDOW).
  void RequestClose(unsigned long window);

  // Real input through XTest.
  void MovePointer(int root_x, int root_y);
  void Button(int button, bool press);
  void Click(int root_x, int root_y, int button = 1);
  // `keysym_name` as XStringToKeysym knows it ("a", "Control_L", "Escape").
  void Key(const char* keysym_name, bool press);
  void Sync();

 private:
  unsigned long FindTopLevelEndingWith(const std::string& text, bool whole);
  // The root's viewable children, bottom first, of the one kind, at least
  // `min_side` pixels wide and high.
  std::vector<unsigned long> ViewableRootChildren(bool override_redirect, int min_side);
  void* display_ = nullptr;
};

}  // namespace korvel::testing
