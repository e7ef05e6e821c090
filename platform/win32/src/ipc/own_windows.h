// What a peer may do with this process's top-level windows. Each function
// runs on a UI thread and only looks at that thread's own windows, so it
// never reaches into another thread's window state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace win32::ipc {

// The first top-level window of the calling thread whose class (and title, if
// given) equal the ones asked for, ignoring case as FindWindowW does.
std::optional<std::uint64_t> FindOwnWindow(const std::wstring& class_name, const std::optional<std::wstring>& title);
// ShowWindow's answer (was it visible) when `window` is one of the calling thread's.
std::optional<std::uint64_t> ShowOwnWindow(std::uint64_t window, int show_command);
// SetForegroundWindow's answer when `window` is one of the calling thread's.
std::optional<std::uint64_t> BringOwnWindowForward(std::uint64_t window);
// 1 when `window` is a live window of the calling thread.
std::optional<std::uint64_t> IsOwnWindow(std::uint64_t window);

}  // namespace win32::ipc
