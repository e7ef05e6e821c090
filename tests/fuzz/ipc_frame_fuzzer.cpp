// Feeds arbitrary bytes to the single-instance window server as a running
// instance reads them: each request goes through the server's frame reader
// in uneven pieces and, once complete, through its request handler, whose
// window work runs on a real UI thread that owns a main window and a decoy.
// Successive frames of one input reach one handler, as successive
// connections do, so a FIND can name the window a later SHOW acts on.
//
// Besides the sanitizers it checks two promises: every answer is a
// well-formed response frame, and every frame the reader accepts is exactly
// the frame the client side would encode for that request.
#include <stdlib.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "../../platform/win32/src/ipc/frame_reader.h"
#include "../../platform/win32/src/ipc/request_handler.h"
#include "../../platform/win32/src/ipc/wire.h"

namespace {

namespace ipc = win32::ipc;

// The window server's socket appears in the runtime directory: keep it out
// of the user's own.
void UsePrivateRuntimeDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvel-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) ::abort();
  ::chmod(pattern.c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
  static std::string directory = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  });
}

bool Register(const wchar_t* class_name) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name;
  return RegisterClassExW(&window_class) != 0;
}

// A UI thread like a running instance's: owns the windows and pumps messages
// for as long as the fuzzer runs.
void StartUiThread() {
  std::mutex mutex;
  std::condition_variable ready;
  bool started = false;
  std::thread([&] {
    if (!Register(L"MainWndClass") || !Register(L"DecoyWndClass")) ::abort();
    HWND main = CreateWindowExW(0, L"MainWndClass", L"Korvel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
    HWND decoy = CreateWindowExW(0, L"DecoyWndClass", L"Decoy", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    if (main == nullptr || decoy == nullptr) ::abort();
    {
      // Notified under the lock: the waiter's state ends as soon as it returns.
      std::lock_guard lock(mutex);
      started = true;
      ready.notify_one();
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }).detach();
  std::unique_lock lock(mutex);
  ready.wait(lock, [&] { return started; });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  UsePrivateRuntimeDirectory();
  StartUiThread();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  ipc::RequestHandler handler;
  std::size_t at = 0;
  while (at < input.size()) {
    // One connection: the reader takes what it wants, in pieces of 1 to 7 bytes.
    ipc::FrameReader reader;
    const std::size_t frame_start = at;
    while (reader.Current() == ipc::FrameReader::State::kNeedMore && at < input.size()) {
      const std::size_t piece = std::min({reader.Wanted(), input.size() - at, 1 + at % 7});
      reader.Add(input.subspan(at, piece));
      at += piece;
    }
    if (reader.Current() != ipc::FrameReader::State::kComplete) {
      if (reader.Current() == ipc::FrameReader::State::kNeedMore) break;
      continue;  // The server hangs up; the peer may connect again.
    }
    const std::vector<std::uint8_t> encoded = ipc::wire::EncodeRequest(reader.Request());
    if (!std::equal(encoded.begin(), encoded.end(), input.begin() + frame_start, input.begin() + at) ||
        encoded.size() != at - frame_start) {
      __builtin_trap();  // Accepted a frame no client would send.
    }
    const std::vector<std::uint8_t> answer = ipc::AnswerRequest(handler, reader.Request());
    if (!ipc::wire::DecodeResponse(answer)) __builtin_trap();
  }
  return 0;
}
