// The user's input on a WebKit view: keys shown to the keyboard handler with
// Windows key codes before the page sees them, Ctrl + wheel handed to the embedder, and
// keyboard focus that the focus handler may refuse. What the page received
// is read back from the page itself, focus and zoom from GTK and WebKit.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/support/pump.h"
#include "input_client.h"
#include "page_scripting.h"
#include "webkit_fixture.h"

namespace korvel::testing {
namespace {

// A page that writes down the keys it receives, with fields (one in a frame)
// and a tall body to scroll.
constexpr char kPageScript[] =
    "document.body.innerHTML = '<input id=field><textarea id=area></textarea><input id=locked readonly>"
    "<input id=check type=checkbox><iframe id=frame srcdoc=\"<input id=inner>\"></iframe><button id=button>b</button>';"
    "document.body.style.height = '5000px';"
    "window.received = [];"
    "addEventListener('keydown', e => received.push(e.key));"
    "'ready'";

class InputTest : public WebKitBrowserTest {
 protected:
  void SetUp() override {
    WebKitBrowserTest::SetUp();
    client_ = input_;
  }

  // Opens the page and waits until it can report keys.
  WebKitWebView* OpenPage() {
    browser_ = Open(server_.Url(PageServer::kPageOne));
    if (!browser_ || !WaitForPage(PageServer::kPageOne, PageServer::kTitleOne)) return nullptr;
    view_ = WEBKIT_WEB_VIEW(ViewOf(browser_));
    if (view_ == nullptr || Eval(kPageScript) != "ready") return nullptr;
    return view_;
  }

  std::string Eval(const std::string& script) { return Evaluate(view_, script); }

  void Key(guint keyval, guint state, GdkEventType type) { SendKey(view_, keyval, state, type, ++key_time_); }

  void Type(guint keyval, guint state = 0) {
    Key(keyval, state, GDK_KEY_PRESS);
    Key(keyval, state, GDK_KEY_RELEASE);
  }

  // Turns the wheel over the middle of the view.
  void Wheel(GdkScrollDirection direction, guint state, double delta_y = 0.0) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view_));
    GdkDisplay* display = gdk_window_get_display(window);
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    event->scroll.window = GDK_WINDOW(g_object_ref(window));
    event->scroll.time = ++key_time_;
    event->scroll.direction = direction;
    event->scroll.state = state;
    event->scroll.delta_y = delta_y;
    event->scroll.x = 200;
    event->scroll.y = 200;
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }

  // Focuses the view itself, as a user's click would, and then `element`.
  bool FocusElement(const std::string& element) {
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    return Eval("document.getElementById('" + element + "').focus(); document.activeElement.id") == element;
  }

  // Waits until the page received `count` keydowns; answers them joined.
  std::string Received(size_t count) {
    std::string keys;
    PumpUntil([&] {
      keys = Eval("received.length + ':' + received.join(',')");
      return keys.rfind(std::to_string(count) + ":", 0) == 0;
    }, kPatience);
    return keys;
  }

  CefRefPtr<InputClient> input_ = new InputClient();
  CefRefPtr<CefBrowser> browser_;
  WebKitWebView* view_ = nullptr;
  guint32 key_time_ = 1000;
};

struct KeyCase {
  const char* name;
  guint keyval;
  guint state;
  int windows_key_code;
  std::uint32_t modifiers;
  char16 character;  // 0: no CHAR event.
};

TEST_F(InputTest, KeysReachTheHandlerWithWindowsCodesModifiersAndCharacters) {
  ASSERT_NE(OpenPage(), nullptr);
  ASSERT_TRUE(FocusElement("button"));
  const KeyCase cases[] = {
      {"letter", GDK_KEY_a, 0, 'A', EVENTFLAG_NONE, 'a'},
      {"shifted letter", GDK_KEY_A, GDK_SHIFT_MASK, 'A', EVENTFLAG_SHIFT_DOWN, 'A'},
      {"shifted digit", GDK_KEY_exclam, GDK_SHIFT_MASK, '1', EVENTFLAG_SHIFT_DOWN, '!'},
      {"ctrl letter", GDK_KEY_s, GDK_CONTROL_MASK, 'S', EVENTFLAG_CONTROL_DOWN, 0x13},
      {"alt letter", GDK_KEY_d, GDK_MOD1_MASK, 'D', EVENTFLAG_ALT_DOWN, 'd'},
      {"function key", GDK_KEY_F5, 0, VK_F5, EVENTFLAG_NONE, 0},
      {"high function key", GDK_KEY_F12, GDK_CONTROL_MASK | GDK_SHIFT_MASK, VK_F12,
       EVENTFLAG_CONTROL_DOWN | EVENTFLAG_SHIFT_DOWN, 0},
      {"arrow", GDK_KEY_Left, 0, VK_LEFT, EVENTFLAG_NONE, 0},
      {"page down", GDK_KEY_Page_Down, 0, VK_NEXT, EVENTFLAG_NONE, 0},
      {"delete types nothing", GDK_KEY_Delete, 0, VK_DELETE, EVENTFLAG_NONE, 0},
      {"backspace", GDK_KEY_BackSpace, 0, VK_BACK, EVENTFLAG_NONE, 0x08},
      {"enter", GDK_KEY_Return, 0, VK_RETURN, EVENTFLAG_NONE, 0x0D},
      {"escape", GDK_KEY_Escape, 0, VK_ESCAPE, EVENTFLAG_NONE, 0x1B},
      {"numpad digit", GDK_KEY_KP_7, GDK_MOD2_MASK, VK_NUMPAD7, EVENTFLAG_IS_KEY_PAD | EVENTFLAG_NUM_LOCK_ON, '7'},
      {"punctuation", GDK_KEY_semicolon, 0, VK_OEM_1, EVENTFLAG_NONE, ';'},
      {"left shift itself", GDK_KEY_Shift_L, 0, VK_SHIFT, EVENTFLAG_SHIFT_DOWN | EVENTFLAG_IS_LEFT, 0},
      {"right control itself", GDK_KEY_Control_R, 0, VK_CONTROL, EVENTFLAG_CONTROL_DOWN | EVENTFLAG_IS_RIGHT, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = input_->keys().size();
    Key(c.keyval, c.state, GDK_KEY_PRESS);
    ASSERT_GT(input_->keys().size(), before);
    const CefKeyEvent down = input_->keys()[before];
    EXPECT_EQ(down.type, KEYEVENT_RAWKEYDOWN);
    EXPECT_EQ(down.windows_key_code, c.windows_key_code);
    EXPECT_EQ(down.modifiers, c.modifiers);
    EXPECT_EQ(down.focus_on_editable_field, 0);
    EXPECT_EQ(down.is_system_key != 0, (c.state & GDK_MOD1_MASK) != 0);
    const std::vector<CefKeyEvent> chars = input_->KeysOf(KEYEVENT_CHAR, c.windows_key_code);
    if (c.character != 0) {
      ASSERT_EQ(input_->keys().size(), before + 2);
      EXPECT_EQ(input_->keys().back().type, KEYEVENT_CHAR);
      EXPECT_EQ(input_->keys().back().character, c.character);
    } else {
      EXPECT_EQ(input_->keys().size(), before + 1);
    }
    const size_t pressed = input_->keys().size();
    Key(c.keyval, c.state, GDK_KEY_RELEASE);
    ASSERT_EQ(input_->keys().size(), pressed + 1);
    EXPECT_EQ(input_->keys().back().type, KEYEVENT_KEYUP);
    EXPECT_EQ(input_->keys().back().windows_key_code, c.windows_key_code);
  }
  // A modifier key going up no longer holds its own modifier.
  EXPECT_EQ(input_->keys().back().modifiers & EVENTFLAG_CONTROL_DOWN, 0u);
}

TEST_F(InputTest, EditableFocusIsReportedInsideTextFieldsOnly) {
  ASSERT_NE(OpenPage(), nullptr);
  const struct {
    const char* element;
    bool editable;
  } cases[] = {{"field", true}, {"button", false}, {"area", true},  {"field", true},
               {"locked", false}, {"check", false},  {"field", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    ASSERT_TRUE(FocusElement(c.element));
    Type(GDK_KEY_Right);
    const std::vector<CefKeyEvent> downs = input_->KeysOf(KEYEVENT_RAWKEYDOWN, VK_RIGHT);
    ASSERT_FALSE(downs.empty());
    EXPECT_EQ(downs.back().focus_on_editable_field != 0, c.editable);
  }
  // A field in a frame the page added after it loaded.
  ASSERT_TRUE(PumpUntil([&] { return Eval("String(!!frame.contentDocument.getElementById('inner'))") == "true"; }));
  EXPECT_EQ(Eval("frame.contentDocument.getElementById('inner').focus(); frame.contentDocument.activeElement.id"),
            "inner");
  Type(GDK_KEY_Right);
  EXPECT_NE(input_->KeysOf(KEYEVENT_RAWKEYDOWN, VK_RIGHT).back().focus_on_editable_field, 0);
  ASSERT_TRUE(FocusElement("button"));
  Type(GDK_KEY_Right);
  EXPECT_EQ(input_->KeysOf(KEYEVENT_RAWKEYDOWN, VK_RIGHT).back().focus_on_editable_field, 0);
  // Nothing focused any more: the body takes no text.
  EXPECT_EQ(Eval("document.activeElement.blur(); document.activeElement.localName"), "body");
  Type(GDK_KEY_Right);
  EXPECT_EQ(input_->KeysOf(KEYEVENT_RAWKEYDOWN, VK_RIGHT).back().focus_on_editable_field, 0);
}

TEST_F(InputTest, SwallowedKeyNeverReachesThePage) {
  input_->SwallowKey('X');
  ASSERT_NE(OpenPage(), nullptr);
  ASSERT_TRUE(FocusElement("field"));
  Type(GDK_KEY_x);
  Type(GDK_KEY_y);
  EXPECT_EQ(Received(1), "1:y");
  EXPECT_EQ(Eval("document.getElementById('field').value"), "y");
}

TEST_F(InputTest, KeyThePageLeavesAloneIsShownToTheHandlerOnce) {
  ASSERT_NE(OpenPage(), nullptr);
  ASSERT_TRUE(FocusElement("button"));
  // WebKit gives GTK back the keys the page did not handle: F9 comes back,
  // and must not be shown to the handler a second time.
  Type(GDK_KEY_F9);
  Type(GDK_KEY_F9);
  Type(GDK_KEY_b);
  EXPECT_EQ(Received(3), "3:F9,F9,b");
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_EQ(input_->KeysOf(KEYEVENT_RAWKEYDOWN, VK_F9).size(), 2u);
  EXPECT_EQ(input_->KeysOf(KEYEVENT_KEYUP, VK_F9).size(), 2u);
}

// The wheel messages that travelled up to the browser's parent window.
std::vector<WPARAM>& WheelsReceived() {
  static std::vector<WPARAM> received;
  return received;
}

LRESULT CALLBACK RecordWheels(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEWHEEL) {
    WheelsReceived().push_back(wparam);
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(InputTest, CtrlWheelReachesTheEmbedderOneNotchAtATimeAndPlainWheelScrolls) {
  ASSERT_NE(OpenPage(), nullptr);
  ::SetWindowLongPtrW(area_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordWheels));
  // The page takes wheel events once it has been drawn; before that WebKit
  // hands them on as unhandled.
  Eval("requestAnimationFrame(() => requestAnimationFrame(() => window.drawn = true)); 0");
  ASSERT_TRUE(PumpUntil([&] { return Eval("window.drawn === true") == "true"; }, kPatience));
  WheelsReceived().clear();
  const struct {
    const char* name;
    GdkScrollDirection direction;
    double delta_y;
    std::vector<short> deltas;  // What the embedder receives for it.
  } cases[] = {
      {"notch up", GDK_SCROLL_UP, 0.0, {WHEEL_DELTA}},
      {"notch down", GDK_SCROLL_DOWN, 0.0, {-WHEEL_DELTA}},
      {"half a fine notch up", GDK_SCROLL_SMOOTH, -0.5, {}},
      {"the other half", GDK_SCROLL_SMOOTH, -0.5, {WHEEL_DELTA}},
      {"two fine notches down at once", GDK_SCROLL_SMOOTH, 2.0, {-WHEEL_DELTA, -WHEEL_DELTA}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WheelsReceived().clear();
    Wheel(c.direction, GDK_CONTROL_MASK, c.delta_y);
    ASSERT_EQ(WheelsReceived().size(), c.deltas.size());
    for (size_t i = 0; i < c.deltas.size(); ++i) {
      EXPECT_EQ(static_cast<short>(HIWORD(WheelsReceived()[i])), c.deltas[i]);
      EXPECT_EQ(LOWORD(WheelsReceived()[i]) & MK_CONTROL, MK_CONTROL);
    }
  }
  // Zooming is the embedder's: the engine neither zoomed nor scrolled.
  EXPECT_DOUBLE_EQ(browser_->GetHost()->GetZoomLevel(), 0.0);
  EXPECT_NEAR(webkit_web_view_get_zoom_level(view_), 1.0, 1e-9);
  EXPECT_EQ(Eval("scrollY"), "0");

  // Without Ctrl the page scrolls and nobody else hears of it.
  WheelsReceived().clear();
  Wheel(GDK_SCROLL_DOWN, 0);
  EXPECT_TRUE(PumpUntil([&] { return Eval("scrollY") != "0"; }, kPatience));
  EXPECT_TRUE(WheelsReceived().empty());
}

TEST_F(InputTest, ZoomLevelFollowsWebKitsZoomChangedByOtherMeans) {
  ASSERT_NE(OpenPage(), nullptr);
  webkit_web_view_set_zoom_level(view_, 1.44);
  EXPECT_NEAR(browser_->GetHost()->GetZoomLevel(), 2.0, 1e-9);
  // A level that is no whole step stays as it was set.
  browser_->GetHost()->SetZoomLevel(0.4);
  EXPECT_DOUBLE_EQ(browser_->GetHost()->GetZoomLevel(), 0.4);
  EXPECT_NEAR(webkit_web_view_get_zoom_level(view_), std::pow(1.2, 0.4), 1e-9);
}

TEST_F(InputTest, SetFocusGivesAndTakesKeyboardFocus) {
  ASSERT_NE(OpenPage(), nullptr);
  CefRefPtr<CefBrowserHost> host = browser_->GetHost();
  host->SetFocus(false);
  ASSERT_FALSE(gtk_widget_has_focus(GTK_WIDGET(view_)));
  const size_t asked = input_->focus_asked().size();
  const int got = input_->got_focus();

  host->SetFocus(true);
  EXPECT_TRUE(gtk_widget_has_focus(GTK_WIDGET(view_)));
  ASSERT_EQ(input_->focus_asked().size(), asked + 1);
  EXPECT_EQ(input_->focus_asked().back(), FOCUS_SOURCE_SYSTEM);
  EXPECT_EQ(input_->got_focus(), got + 1);
  // Asked again while it has the focus: nothing changes, nobody is asked.
  host->SetFocus(true);
  EXPECT_EQ(input_->focus_asked().size(), asked + 1);

  host->SetFocus(false);
  EXPECT_FALSE(gtk_widget_has_focus(GTK_WIDGET(view_)));
}

TEST_F(InputTest, TabbingPastThePageHandsTheFocusOnOnce) {
  ASSERT_NE(OpenPage(), nullptr);
  // Within the page, Tab is the page's.
  ASSERT_TRUE(FocusElement("field"));
  Type(GDK_KEY_Tab);
  EXPECT_TRUE(PumpUntil([&] { return Eval("document.activeElement.id") == "area"; }, kPatience));
  EXPECT_TRUE(input_->took_focus().empty());

  ASSERT_TRUE(FocusElement("button"));
  Type(GDK_KEY_Tab);
  ASSERT_TRUE(PumpUntil([&] { return !input_->took_focus().empty(); }, kPatience));
  ASSERT_TRUE(FocusElement("field"));
  Type(GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
  ASSERT_TRUE(PumpUntil([&] { return input_->took_focus().size() >= 2; }, kPatience));
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(input_->took_focus(), (std::vector<bool>{true, false}));
  // Where the focus goes is the handler's to say: GTK's did not move.
  EXPECT_TRUE(gtk_widget_has_focus(GTK_WIDGET(view_)));
}

TEST_F(InputTest, RefusedFocusStaysAwayWhoeverAsks) {
  input_->SetRefuseFocus(true);
  ASSERT_NE(OpenPage(), nullptr);
  // Not even the window's first focus went to the view.
  EXPECT_FALSE(gtk_widget_has_focus(GTK_WIDGET(view_)));
  browser_->GetHost()->SetFocus(true);
  EXPECT_FALSE(gtk_widget_has_focus(GTK_WIDGET(view_)));
  // A click on the page asks GTK for the focus the same way.
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  EXPECT_FALSE(gtk_widget_has_focus(GTK_WIDGET(view_)));
  EXPECT_GE(input_->focus_asked().size(), 2u);
  EXPECT_EQ(input_->got_focus(), 0);

  // Once allowed, the same request succeeds.
  input_->SetRefuseFocus(false);
  browser_->GetHost()->SetFocus(true);
  EXPECT_TRUE(gtk_widget_has_focus(GTK_WIDGET(view_)));
  EXPECT_EQ(input_->got_focus(), 1);
}

}  // namespace
}  // namespace korvel::testing
