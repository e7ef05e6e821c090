// Notification-area icons and popup menus on the headless display.
#include <gmock/gmock.h>
#include <shellapi.h>

#include <cwchar>

#include "win32/testing/headless_display.h"
#include "win32/testing/headless_user.h"
#include "win32_test_support.h"

using ::testing::ElementsAre;

namespace win32_test {
namespace {

constexpr UINT kTrayMessage = WM_USER + 10;

// Holds a complete icon record that the tests copy and alter. Its uID stays 0 from value
// initialization, so the icon is identified by hwnd_ together with id 0.
class TrayTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    hwnd_ = Create();
    nid_.cbSize = sizeof(nid_);
    nid_.hWnd = hwnd_;
    // The flags name the fields that count; one not named here is ignored even when it is filled
    // in.
    nid_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid_.uCallbackMessage = kTrayMessage;
    nid_.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    std::wcscpy(nid_.szTip, L"Korvel");
  }
  // Asks the headless display anew on each call, so a test sees the current icons and not an
  // earlier list.
  std::vector<win32::TrayIcon> Shown() const { return win32::Headless()->TrayIcons(); }

  HWND hwnd_ = nullptr;
  NOTIFYICONDATAW nid_{};
};

TEST_F(TrayTest, AddModifyDelete) {
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &nid_));
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].hwnd, hwnd_);
  EXPECT_EQ(Shown()[0].tip, L"Korvel");
  EXPECT_EQ(Shown()[0].callback_message, kTrayMessage);
  EXPECT_EQ(Shown()[0].icon, nid_.hIcon);
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &nid_));  // Already there.

  NOTIFYICONDATAW change = nid_;
  change.uFlags = NIF_TIP;
  std::wcscpy(change.szTip, L"Other");
  change.hIcon = nullptr;  // Not named in uFlags: kept.
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &change));
  EXPECT_EQ(Shown()[0].tip, L"Other");
  EXPECT_EQ(Shown()[0].icon, nid_.hIcon);

  // Deleting goes by window and id, so the missing icon handle makes no difference.
  nid_.hIcon = nullptr;
  EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &nid_));
  EXPECT_TRUE(Shown().empty());
  // The first delete took the icon away, so a second delete and a modify both have nothing to
  // find.
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &nid_));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &nid_));
}

TEST_F(TrayTest, RefusesBadRecords) {
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, nullptr));
  NOTIFYICONDATAW tiny = nid_;
  // Far too small for the structure, so the record must be refused by its size.
  tiny.cbSize = 8;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &tiny));
  NOTIFYICONDATAW orphan = nid_;
  orphan.hWnd = reinterpret_cast<HWND>(0x7777770);
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &orphan));
  // 99 is none of the NIM_ commands; the record itself is valid here.
  EXPECT_FALSE(Shell_NotifyIconW(99, &nid_));
  EXPECT_TRUE(Shown().empty());
}

// Whether the icon is really shown follows the desktop's notification area,
// which may be missing at first and appear or go later.
TEST_F(TrayTest, GetRectAnswersWhetherANotificationAreaShowsTheIcon) {
  // The id stays 0, which matches the one in nid_.
  NOTIFYICONIDENTIFIER icon{};
  icon.cbSize = sizeof(icon);
  icon.hWnd = hwnd_;
  // Starts as a non-empty rectangle, so the IsRectEmpty check further down proves that the call
  // wrote to it.
  RECT where{1, 2, 3, 4};
  EXPECT_EQ(Shell_NotifyIconGetRect(&icon, &where), E_FAIL);  // Not added yet.

  win32::Headless()->SetNotificationArea(false);
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &nid_)) << "added where no area shows it";
  EXPECT_EQ(Shell_NotifyIconGetRect(&icon, &where), E_FAIL);
  win32::Headless()->SetNotificationArea(true);
  // No second NIM_ADD is made: the icon was remembered although adding it returned FALSE, and it
  // counts as shown once an area exists.
  EXPECT_EQ(Shell_NotifyIconGetRect(&icon, &where), S_OK);
  EXPECT_TRUE(IsRectEmpty(&where));  // The headless area has no place on the screen.

  NOTIFYICONIDENTIFIER other = icon;
  // Same window but another id, hence a different icon.
  other.uID = 7;
  EXPECT_EQ(Shell_NotifyIconGetRect(&other, &where), E_FAIL);
  NOTIFYICONIDENTIFIER short_record = icon;
  short_record.cbSize = 4;
  EXPECT_EQ(Shell_NotifyIconGetRect(&short_record, &where), E_INVALIDARG);
  EXPECT_EQ(Shell_NotifyIconGetRect(nullptr, &where), E_INVALIDARG);
  EXPECT_EQ(Shell_NotifyIconGetRect(&icon, nullptr), E_INVALIDARG);

  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &nid_));
  EXPECT_EQ(Shell_NotifyIconGetRect(&icon, &where), E_FAIL);
}

TEST_F(TrayTest, ClickingTheIconPostsItsCallbackMessage) {
  EXPECT_FALSE(win32::user::ClickTrayIcon());  // No icon yet.
  Shell_NotifyIconW(NIM_ADD, &nid_);
  // One click posts two messages, button down and button up; the mouse message sent next posts
  // one. That gives the three entries expected below.
  EXPECT_TRUE(win32::user::ClickTrayIcon(win32::user::MouseButton::Right));
  EXPECT_TRUE(win32::user::SendTrayMouseMessage(WM_MOUSEMOVE));
  Pump();
  std::vector<LPARAM> mouse;
  // The mouse message travels in lparam, while the message number is the callback the icon
  // registered.
  for (const auto& received : Log({kTrayMessage})) mouse.push_back(received.lparam);
  EXPECT_THAT(mouse, ElementsAre(WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEMOVE));
}

// Provides a popup menu with the two commands 1034 and 1126. Choices are queued on the headless
// display before the menu is tracked, because TrackPopupMenu takes its answer from there.
class MenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    hwnd_ = Create();
    menu_ = CreatePopupMenu();
    AppendMenuW(menu_, MF_STRING, 1034, L"显示");
    AppendMenuW(menu_, MF_STRING, 1126, L"退出");
  }
  HWND hwnd_ = nullptr;
  HMENU menu_ = nullptr;
};

TEST_F(MenuTest, ReturnCommandAnswersTheQueuedChoice) {
  win32::Headless()->PushMenuChoice(1126);
  // With TPM_RETURNCMD the result is the chosen command id, and 0 means that nothing was chosen.
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 40, 50, 0, hwnd_, nullptr), 1126);
  // Nothing queued: the menu is dismissed.
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 40, 50, 0, hwnd_, nullptr), 0);
  const auto shown = win32::Headless()->LastMenu();
  ASSERT_TRUE(shown.has_value());
  ASSERT_EQ(shown->items.size(), 2u);
  EXPECT_EQ(shown->items[0].text, L"显示");
  EXPECT_EQ(shown->items[0].id, 1034u);
  EXPECT_EQ(shown->items[1].text, L"退出");
  // The dismissed menu counts too, so two calls make two menus.
  EXPECT_EQ(win32::Headless()->MenusShown(), 2);
  EXPECT_EQ(win32::Headless()->LastMenuPosition()->x, 40);
  // A choice handed back as the return value must not also arrive as WM_COMMAND.
  EXPECT_TRUE(Messages({WM_COMMAND}).empty());
}

TEST_F(MenuTest, WithoutReturnCommandTheChoiceIsPosted) {
  win32::Headless()->PushMenuChoice(1034);
  // Without TPM_RETURNCMD the result only says whether a choice was made; the id arrives in the
  // low word of WM_COMMAND's wparam once the queue is pumped.
  EXPECT_TRUE(TrackPopupMenu(menu_, 0, 0, 0, 0, hwnd_, nullptr));
  Pump();
  const auto commands = Log({WM_COMMAND});
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(LOWORD(commands[0].wparam), 1034);
  EXPECT_FALSE(TrackPopupMenu(menu_, 0, 0, 0, 0, hwnd_, nullptr));
}

TEST_F(MenuTest, OnlyEnabledCommandsOfTheMenuCanBeChosen) {
  AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu_, MF_STRING | MF_GRAYED, 7, L"grey");
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 8, L"deep");
  // With MF_POPUP the id argument carries the submenu handle.
  AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"more");
  // Item 7 exists but is greyed, and 999 belongs to no item. Both count as no choice.
  for (UINT_PTR choice : {UINT_PTR{7}, UINT_PTR{999}}) {
    win32::Headless()->PushMenuChoice(choice);
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 0, 0, 0, hwnd_, nullptr), 0);
  }
  // Item 8 sits in the submenu, so the search for a choice has to go below the top level.
  win32::Headless()->PushMenuChoice(8);
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 0, 0, 0, hwnd_, nullptr), 8);
}

TEST_F(MenuTest, ItemsInsertRemoveAndCount) {
  EXPECT_EQ(GetMenuItemCount(menu_), 2);
  EXPECT_TRUE(InsertMenuW(menu_, 0, MF_BYPOSITION, 5, L"first"));
  // By command, the new item goes in front of the one with that id. The menu is now 5, 1034, 6,
  // 1126, which puts id 6 at position 2.
  EXPECT_TRUE(InsertMenuW(menu_, 1126, MF_BYCOMMAND, 6, L"before exit"));
  EXPECT_EQ(GetMenuItemID(menu_, 0), 5u);
  EXPECT_EQ(GetMenuItemID(menu_, 2), 6u);
  EXPECT_FALSE(InsertMenuW(menu_, 4242, MF_BYCOMMAND, 9, L"nowhere"));
  EXPECT_TRUE(RemoveMenu(menu_, 5, MF_BYCOMMAND));
  // Four items less the removed 5 leave three.
  EXPECT_EQ(GetMenuItemCount(menu_), 3);
  EXPECT_TRUE(DestroyMenu(menu_));
  // An invalid menu gives -1, so it differs from an empty one with 0 items.
  EXPECT_EQ(GetMenuItemCount(menu_), -1);
  EXPECT_FALSE(AppendMenuW(menu_, MF_STRING, 1, L"x"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  EXPECT_FALSE(TrackPopupMenu(menu_, TPM_RETURNCMD, 0, 0, 0, hwnd_, nullptr));
}

TEST_F(MenuTest, TrackingNeedsALiveOwner) {
  win32::Headless()->PushMenuChoice(1034);
  EXPECT_FALSE(TrackPopupMenu(menu_, TPM_RETURNCMD, 0, 0, 0, reinterpret_cast<HWND>(0x7777770), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  // The call is refused before a menu is put up, even though a choice was waiting.
  EXPECT_EQ(win32::Headless()->MenusShown(), 0);
}

}  // namespace
}  // namespace win32_test
