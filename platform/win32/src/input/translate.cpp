// TranslateMessage: key-down messages of character keys post the character
// the display reported for the key, else the one a US keyboard layout types.
#include <windows.h>

#include <optional>

#include "input/input_state.h"

namespace {

// The character reported with the key message this thread removed last.
struct ReportedCharacter {
  MSG msg{};
  wchar_t character = 0;
};
// Per thread, because RememberKeyCharacter and TranslateMessage have to run on the same thread for
// the match to work.
thread_local ReportedCharacter t_reported;

// Every compared field must agree, time included, so a character kept from an earlier press is not
// typed for a later one. A message the program made up itself normally fails the match and falls
// back to the US layout.
std::optional<wchar_t> Reported(const MSG& msg) {
  const MSG& last = t_reported.msg;
  if (t_reported.character == 0 || msg.hwnd != last.hwnd || msg.message != last.message ||
      msg.wParam != last.wParam || msg.lParam != last.lParam || msg.time != last.time) {
    return std::nullopt;
  }
  return t_reported.character;
}

// Reads the thread's key state, which belongs to the last retrieved message, not to what the user
// holds now.
bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

std::optional<wchar_t> Punctuation(WPARAM vk, bool shift) {
  struct Pair {
    WPARAM vk;
    wchar_t plain;
    wchar_t shifted;
  };
  static constexpr Pair kPairs[] = {
      {VK_OEM_1, L';', L':'},  {VK_OEM_PLUS, L'=', L'+'},   {VK_OEM_COMMA, L',', L'<'}, {VK_OEM_MINUS, L'-', L'_'},
      {VK_OEM_PERIOD, L'.', L'>'}, {VK_OEM_2, L'/', L'?'}, {VK_OEM_3, L'`', L'~'},     {VK_OEM_4, L'[', L'{'},
      {VK_OEM_5, L'\\', L'|'}, {VK_OEM_6, L']', L'}'},      {VK_OEM_7, L'\'', L'"'},
  };
  for (const auto& pair : kPairs) {
    if (pair.vk == vk) return shift ? pair.shifted : pair.plain;
  }
  return std::nullopt;
}

std::optional<wchar_t> CharacterOf(const MSG& msg) {
  const WPARAM vk = msg.wParam;
  // Ctrl together with Alt does not count as control, so a character reported for an AltGr
  // combination is still used.
  const bool control = Held(VK_CONTROL) && !Held(VK_MENU);
  // The user's own layout wins, except that Ctrl+letter types control
  // characters whatever the layout says.
  if (const auto reported = Reported(msg); reported && !control) return reported;
  // Ctrl+Alt (AltGr) types nothing on this layout.
  if (Held(VK_CONTROL) && Held(VK_MENU)) return std::nullopt;
  const bool shift = Held(VK_SHIFT);
  // Bit 0 is the toggle: Caps Lock being on matters here, not its key being held.
  const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl+C gives 67 - 65 + 1 = 3; A to Z map to 1 to 26, whatever Shift and Caps Lock say.
    if (control) return static_cast<wchar_t>(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other: with both active, A types 'a'.
    const bool upper = shift != caps;
    return static_cast<wchar_t>(upper ? vk : vk - 'A' + 'a');
  }
  // Has to come before the digits and the plain keys, so that Ctrl+5 types nothing and Ctrl+Enter
  // gives a line feed instead of a carriage return.
  if (control) {
    switch (vk) {
      case VK_RETURN: return L'\n';
      case VK_BACK: return static_cast<wchar_t>(0x7F);
      case VK_ESCAPE: return static_cast<wchar_t>(0x1B);
      default: return std::nullopt;
    }
  }
  if (vk >= '0' && vk <= '9') {
    // Indexed by digit, starting at 0: Shift+7 picks index 7, '&'.
    static constexpr wchar_t kShiftedDigits[] = L")!@#$%^&*(";
    return shift ? kShiftedDigits[vk - '0'] : static_cast<wchar_t>(vk);
  }
  // Shift has no effect on keypad digits.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<wchar_t>(L'0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE: return L' ';
    case VK_RETURN: return L'\r';
    case VK_BACK: return L'\b';
    case VK_TAB: return L'\t';
    case VK_ESCAPE: return static_cast<wchar_t>(0x1B);
    case VK_MULTIPLY: return L'*';
    case VK_ADD: return L'+';
    case VK_SUBTRACT: return L'-';
    case VK_DECIMAL: return L'.';
    case VK_DIVIDE: return L'/';
    default: return Punctuation(vk, shift);
  }
}

}  // namespace

namespace win32::detail {

// A character of 0 is stored too, which wipes the previous one and leaves the choice to the
// layout.
void RememberKeyCharacter(const MSG& msg, wchar_t character) {
  t_reported.msg = msg;
  t_reported.character = character;
}

}  // namespace win32::detail

BOOL TranslateMessage(const MSG* lpMsg) {
  if (lpMsg == nullptr) return FALSE;
  if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN) return FALSE;
  const auto character = CharacterOf(*lpMsg);
  if (!character) return FALSE;
  const UINT message = lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // The character is posted, so it arrives through the queue after this key message. It keeps the
  // key's lParam, and with it the repeat count and the Alt bit.
  PostMessageW(lpMsg->hwnd, message, static_cast<WPARAM>(*character), lpMsg->lParam);
  return TRUE;
}
