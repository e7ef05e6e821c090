// The theme GTK starts with: an empty one until the program's first frame is
// on the screen, then the desktop's; sooner when a window GTK paints itself
// is shown first; and a theme the user names is used from the start.
#include <windows.h>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <stdlib.h>

#include <string>

#include "gui/support/desktop.h"
#include "gui/support/pump.h"
#include "start_theme.h"

namespace {

using korvel::testing::PumpFor;
using korvel::testing::PumpUntil;
using win32::gtk::DesktopThemeInUse;

// None in the empty theme, some in any theme meant for people.
int ButtonPadding(GtkWidget* button) {
  GtkBorder padding{};
  GtkStyleContext* style = gtk_widget_get_style_context(button);
  gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &padding);
  return padding.left + padding.right + padding.top + padding.bottom;
}

class StartThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTK picks its theme once per process; ctest gives each test its own.
    if (gdk_display_get_default() != nullptr) GTEST_SKIP() << "GTK was started earlier in this process";
  }

  void TearDown() override {
    if (button_ != nullptr) g_object_unref(button_);
  }

  void StartDisplay() {
    std::string why;
    ASSERT_TRUE(korvel::testing::UseGtkDisplay(&why)) << why;
    button_ = gtk_button_new_with_label("OK");
    g_object_ref_sink(button_);
  }

  GtkWidget* button_ = nullptr;
};

TEST_F(StartThemeTest, EmptyUntilTheFirstFrameIsShownThenTheDesktops) {
  ::unsetenv("GTK_THEME");
  StartDisplay();
  EXPECT_EQ(::getenv("GTK_THEME"), nullptr) << "the environment programs inherit is as it was";
  EXPECT_FALSE(DesktopThemeInUse());
  EXPECT_EQ(ButtonPadding(button_), 0);

  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"KorvelStartThemeWindow";
  ASSERT_NE(::RegisterClassExW(&wc), 0);
  HWND hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"first frame", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(PumpUntil(DesktopThemeInUse)) << "the desktop's theme never followed the first frame";
  EXPECT_GT(ButtonPadding(button_), 0) << "widgets made earlier take the desktop's theme too";
  ::DestroyWindow(hwnd);
}

TEST_F(StartThemeTest, WindowsGtkPaintsItselfBringTheDesktopsThemeBeforeTheyAreShown) {
  ::unsetenv("GTK_THEME");
  StartDisplay();
  // Shown without a theme: windows that never reach the screen, and icons
  // the panel embeds.
  GtkWidget* offscreen = gtk_offscreen_window_new();
  gtk_widget_show(offscreen);
  GtkWidget* plug = gtk_plug_new(0);
  gtk_widget_show(plug);
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_FALSE(DesktopThemeInUse());

  GtkWidget* dialog = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_type_hint(GTK_WINDOW(dialog), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_container_add(GTK_CONTAINER(dialog), gtk_button_new_with_label("Cancel"));
  gtk_widget_show_all(dialog);
  EXPECT_TRUE(DesktopThemeInUse()) << "a dialog was shown in the empty theme";
  EXPECT_GT(ButtonPadding(button_), 0);
  for (GtkWidget* window : {dialog, plug, offscreen}) gtk_widget_destroy(window);
}

TEST_F(StartThemeTest, ThemeTheUserNamesIsUsedFromTheStart) {
  ::setenv("GTK_THEME", "Adwaita", 1);
  StartDisplay();
  ASSERT_NE(::getenv("GTK_THEME"), nullptr);
  EXPECT_STREQ(::getenv("GTK_THEME"), "Adwaita");
  EXPECT_TRUE(DesktopThemeInUse());
  EXPECT_GT(ButtonPadding(button_), 0);
}

}  // namespace
