/*
 * Keeps two views of the keyboard and mouse buttons: one process-wide set behind a mutex, changed
 * as reports arrive, and a per-thread copy that changes when that thread retrieves input.
 * GetAsyncKeyState reads the first; GetKeyState reads the second without a lock, since no other
 * thread can touch it.
 */
#include <windows.h>

#include <mutex>

#include "input/input_state.h"

namespace win32::detail {
namespace {

std::mutex& UserMutex() {
  static std::mutex mutex;
  return mutex;
}

KeySnapshot& HeldByUser() {
  static KeySnapshot keys;
  return keys;
}

thread_local KeySnapshot t_keys;
thread_local KeySnapshot t_toggled;

}  // namespace

KeySnapshot UserKeys() {
  std::lock_guard lock(UserMutex());
  return HeldByUser();
}

void SetUserKey(int vk, bool down) {
  if (vk <= 0 || vk > 0xFF) return;
  std::lock_guard lock(UserMutex());
  HeldByUser().set(static_cast<std::size_t>(vk), down);
}

void ReleaseUserKeys() {
  std::lock_guard lock(UserMutex());
  HeldByUser().reset();
  t_keys.reset();
  t_toggled.reset();
}

void ApplyThreadKeys(const KeySnapshot& keys, UINT message, WPARAM wparam) {
  const bool key_down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  // Must run before t_keys is replaced, because the old state tells a fresh press from
  // auto-repeat. Holding Caps Lock for three key-down messages flips its toggle once: only the
  // first finds the key up.
  if (key_down && wparam < 256 && !t_keys.test(wparam)) t_toggled.flip(wparam);
  t_keys = keys;
}

WPARAM MouseKeyFlags(const KeySnapshot& keys) {
  WPARAM flags = 0;
  if (keys.test(VK_LBUTTON)) flags |= MK_LBUTTON;
  if (keys.test(VK_RBUTTON)) flags |= MK_RBUTTON;
  if (keys.test(VK_MBUTTON)) flags |= MK_MBUTTON;
  if (keys.test(VK_SHIFT)) flags |= MK_SHIFT;
  if (keys.test(VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

}  // namespace win32::detail

using namespace win32::detail;

SHORT GetKeyState(int nVirtKey) {
  if (nVirtKey <= 0 || nVirtKey > 0xFF) return 0;
  const auto vk = static_cast<std::size_t>(nVirtKey);
  // The high bit makes the SHORT negative while the key is down; bit 0 carries the toggle.
  return static_cast<SHORT>((t_keys.test(vk) ? 0x8000 : 0) | (t_toggled.test(vk) ? 1 : 0));
}

SHORT GetAsyncKeyState(int vKey) {
  if (vKey <= 0 || vKey > 0xFF) return 0;
  return static_cast<SHORT>(UserKeys().test(static_cast<std::size_t>(vKey)) ? 0x8000 : 0);
}

UINT GetDoubleClickTime() { return 500; }
