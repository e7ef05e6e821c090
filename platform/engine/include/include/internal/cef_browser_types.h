// Plain structures of the browser half of the engine's API and their C++
// wrappers: geometry, window information, browser settings, key events and
// popup features.
#pragma once

#include <cstdint>

#include "include/internal/cef_browser_enums.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"
#include "include/internal/cef_win.h"

// The native event behind a key event; null when the engine made the event.
using CefEventHandle = MSG*;
using CefWindowHandle = HWND;
using CefCursorHandle = HCURSOR;

struct cef_point_t {
  int x;
  int y;
};

struct cef_size_t {
  int width;
  int height;
};

struct cef_rect_t {
  int x;
  int y;
  int width;
  int height;
};

class CefPoint : public cef_point_t {
 public:
  CefPoint() : cef_point_t{} {}
  CefPoint(int x, int y) : cef_point_t{x, y} {}
  void Set(int x_value, int y_value) { x = x_value, y = y_value; }
  friend bool operator==(const CefPoint& a, const CefPoint& b) { return a.x == b.x && a.y == b.y; }
};

class CefSize : public cef_size_t {
 public:
  CefSize() : cef_size_t{} {}
  CefSize(int width, int height) : cef_size_t{width, height} {}
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  void Set(int width_value, int height_value) { width = width_value, height = height_value; }
  friend bool operator==(const CefSize& a, const CefSize& b) {
    return a.width == b.width && a.height == b.height;
  }
};

class CefRect : public cef_rect_t {
 public:
  CefRect() : cef_rect_t{} {}
  CefRect(int x, int y, int width, int height) : cef_rect_t{x, y, width, height} {}
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  void Set(int x_value, int y_value, int width_value, int height_value) {
    x = x_value, y = y_value, width = width_value, height = height_value;
  }
  friend bool operator==(const CefRect& a, const CefRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

// A part of a page that drags its window (draggable) or is excluded from such
// a part.
struct cef_draggable_region_t {
  cef_rect_t bounds;
  int draggable;
};

class CefDraggableRegion : public cef_draggable_region_t {
 public:
  CefDraggableRegion() : cef_draggable_region_t{} {}
  CefDraggableRegion(const cef_rect_t& bounds, bool draggable) : cef_draggable_region_t{bounds, draggable} {}
  friend bool operator==(const CefDraggableRegion& a, const CefDraggableRegion& b) {
    return CefRect(a.bounds.x, a.bounds.y, a.bounds.width, a.bounds.height) ==
               CefRect(b.bounds.x, b.bounds.y, b.bounds.width, b.bounds.height) &&
           a.draggable == b.draggable;
  }
};

struct cef_key_event_t {
  cef_key_event_type_t type;
  std::uint32_t modifiers;  // cef_event_flags_t bits.
  int windows_key_code;
  int native_key_code;
  int is_system_key;
  char16 character;
  char16 unmodified_character;
  int focus_on_editable_field;
};

class CefKeyEvent : public cef_key_event_t {
 public:
  CefKeyEvent() : cef_key_event_t{} {}
};

// The window features a page asked for with window.open.
struct cef_popup_features_t {
  int x;
  int xSet;
  int y;
  int ySet;
  int width;
  int widthSet;
  int height;
  int heightSet;
  int menuBarVisible;
  int statusBarVisible;
  int toolBarVisible;
  int scrollbarsVisible;
};

class CefPopupFeatures : public cef_popup_features_t {
 public:
  CefPopupFeatures() : cef_popup_features_t{} {}
};

// Where and how a browser window is made. `window_name` belongs to the
// structure (freed by CefWindowInfo); `window` is filled in by the engine.
struct cef_window_info_t {
  DWORD ex_style;
  cef_string_t window_name;
  DWORD style;
  int x;
  int y;
  int width;
  int height;
  HWND parent_window;
  HMENU menu;
  int windowless_rendering_enabled;
  int shared_texture_enabled;
  int external_begin_frame_enabled;
  HWND window;
};

class CefWindowInfo : public cef_window_info_t {
 public:
  CefWindowInfo();
  CefWindowInfo(const CefWindowInfo& other);
  CefWindowInfo& operator=(const CefWindowInfo& other);
  ~CefWindowInfo();

  // A visible child of `parent` covering `windowRect` (parent coordinates).
  void SetAsChild(HWND parent, RECT windowRect);
  // A top-level window owned by `parent` (may be null) at a default place.
  void SetAsPopup(HWND parent, const CefString& windowName);
  // No window of its own: the page is painted through a render handler.
  void SetAsWindowless(HWND parent);
};

// Per-browser settings. String fields belong to the structure and are freed
// by CefBrowserSettings; cef_state_t fields leave the engine's default at
// STATE_DEFAULT.
struct cef_browser_settings_t {
  size_t size;
  int windowless_frame_rate;
  cef_string_t standard_font_family;
  cef_string_t fixed_font_family;
  cef_string_t serif_font_family;
  cef_string_t sans_serif_font_family;
  cef_string_t cursive_font_family;
  cef_string_t fantasy_font_family;
  int default_font_size;
  int default_fixed_font_size;
  int minimum_font_size;
  int minimum_logical_font_size;
  cef_string_t default_encoding;
  cef_state_t remote_fonts;
  cef_state_t javascript;
  cef_state_t javascript_close_windows;
  cef_state_t javascript_access_clipboard;
  cef_state_t javascript_dom_paste;
  cef_state_t plugins;
  cef_state_t universal_access_from_file_urls;
  cef_state_t file_access_from_file_urls;
  cef_state_t web_security;
  cef_state_t image_loading;
  cef_state_t image_shrink_standalone_to_fit;
  cef_state_t text_area_resize;
  cef_state_t tab_to_links;
  cef_state_t local_storage;
  cef_state_t databases;
  cef_state_t application_cache;
  cef_state_t webgl;
  cef_color_t background_color;
  cef_string_t accept_language_list;
};

class CefBrowserSettings : public cef_browser_settings_t {
 public:
  CefBrowserSettings();
  CefBrowserSettings(const CefBrowserSettings& other);
  CefBrowserSettings& operator=(const CefBrowserSettings& other);
  ~CefBrowserSettings();

  // Frees the strings and sets every field back to its initial value.
  void Reset();
};
