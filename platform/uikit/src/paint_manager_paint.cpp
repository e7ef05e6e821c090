// Layout, painting and the images of the skin folder.
#include <cstring>
#include <mutex>
#include <set>
#include <win32/file_read.h>
#include <win32/native_handles.h>
#include <win32/paths.h>

#include "debug_log.h"
#include "painters/cairo_painter.h"
#include "uikit/paint_manager.h"

namespace DuiLib {

namespace {

// A single painter shared by the whole process, used when the program has set none.
CNullPainterUI& HeadlessPainter() {
  static CNullPainterUI painter;
  return painter;
}

// Missing files are reported once per process, whichever window asks.
bool FirstReportOf(const CDuiString& path) {
  // Shared by every window in the process, hence the lock. insert reports true only for a path not
  // yet in the set, so later requests stay quiet.
  static std::mutex mutex;
  static std::set<std::wstring> reported;
  std::lock_guard<std::mutex> lock(mutex);
  return reported.insert(path.str()).second;
}

// Far above any real skin image; a larger file is not one.
constexpr std::size_t kMaxImageFileBytes = 32u << 20;

// Width and height from a PNG file's header; zero when it is not a PNG.
void ReadPngSize(const std::string& bytes, TImageInfo& info) {
  unsigned char header[24] = {};
  // 24 bytes are the least that hold both numbers: 8 of signature, 8 of chunk length and type,
  // then 4 each for width and height.
  if (bytes.size() < sizeof(header)) {
    return;
  }
  std::memcpy(header, bytes.data(), sizeof(header));
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int i = 0; i < 8; ++i) {
    if (header[i] != kSignature[i]) {
      return;
    }
  }
  // PNG stores numbers with the highest byte first: 00 00 01 40 gives 256 + 64 = 320.
  auto be32 = [&](int at) {
    return static_cast<int>((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]);
  };
  info.nX = be32(16);
  info.nY = be32(20);
}

bool IsAbsolutePath(const CDuiString& name) {
  return (name.GetLength() >= 2 && name[1] == L':') || name[0] == L'\\' || name[0] == L'/';
}

}  // namespace

void CPaintManagerUI::NeedUpdate() {
  // Only marks the layout as stale; the work is done by the next UpdateLayout, at the latest in
  // the paint requested here. Several changes in a row thus cost one layout.
  layout_needed_ = true;
  Invalidate();
}

void CPaintManagerUI::Invalidate() {
  if (hwnd_paint_ != nullptr) {
    ::InvalidateRect(hwnd_paint_, nullptr, FALSE);
  }
}

void CPaintManagerUI::Invalidate(const RECT& rcItem) {
  if (hwnd_paint_ != nullptr) {
    ::InvalidateRect(hwnd_paint_, &rcItem, FALSE);
  }
}

bool CPaintManagerUI::UpdateLayout(bool bForce) {
  // in_layout_ stops a control from starting a second layout from inside SetPos; its request is
  // kept in layout_needed_ instead.
  if (root_ == nullptr || hwnd_paint_ == nullptr || in_layout_ || (!bForce && !layout_needed_)) {
    return false;
  }
  RECT client = {};
  // With an empty client area the request stays pending and is retried on a later call.
  if (!::GetClientRect(hwnd_paint_, &client) || client.right <= client.left || client.bottom <= client.top) {
    return false;
  }
  in_layout_ = true;
  auto alive = alive_;
  // A control that asks for layout while the tree is laid out gets one more pass.
  for (int pass = 0; pass < 2 && root_ != nullptr && (pass == 0 || layout_needed_); ++pass) {
    // Cleared before SetPos, so that a request set afterwards is known to come from this pass.
    layout_needed_ = false;
    root_->SetPos(client, true);
    // The manager is gone here, so in_layout_ must not be reset.
    if (!*alive) return true;
  }
  // Requests from the second pass are dropped; otherwise a control that asks on every layout would
  // keep the window busy forever.
  layout_needed_ = false;
  in_layout_ = false;
  return true;
}

void CPaintManagerUI::Paint(const RECT& rcPaint) { PaintWith(GetPainter(), rcPaint); }

void CPaintManagerUI::Paint(HDC hdc, const RECT& rcPaint) {
  // A painter set by the program wins, so tests can watch every call.
  void* surface = painter_ == nullptr ? win32::PaintSurface(hdc) : nullptr;
  // With a painter set by the program, or no surface behind the device context, painting goes
  // through GetPainter.
  if (surface == nullptr) {
    Paint(rcPaint);
    return;
  }
  CCairoPainterUI painter(static_cast<cairo_t*>(surface), *this);
  PaintWith(painter, rcPaint);
}

void CPaintManagerUI::PaintWith(IPainterUI& painter, const RECT& rcPaint) {
  RECT area = rcPaint;
  // An empty rectangle stands for the whole client area.
  if ((area.right <= area.left || area.bottom <= area.top) && hwnd_paint_ != nullptr) {
    ::GetClientRect(hwnd_paint_, &area);
  }
  // Begin and end are called as a pair even without a visible root, so a painter can rely on both.
  painter.BeginPaint(hwnd_paint_, area);
  if (root_ != nullptr && root_->IsVisible()) {
    root_->DoPaint(painter, area);
  }
  painter.EndPaint(hwnd_paint_);
}

void CPaintManagerUI::SetPainter(IPainterUI* pPainter) {
  painter_ = pPainter;
  Invalidate();
}

IPainterUI& CPaintManagerUI::GetPainter() const { return painter_ != nullptr ? *painter_ : HeadlessPainter(); }

const TImageInfo* CPaintManagerUI::GetImageEx(LPCTSTR pstrFile) {
  const CDuiString file = pstrFile;
  if (file.IsEmpty()) {
    return nullptr;
  }
  const CDuiString path = IsAbsolutePath(file) ? file : GetResourcePath() + file;
  // Keyed by the resolved path, so a relative and an absolute name for the same file share an
  // entry. A null entry records an earlier failure and is returned without touching the disk
  // again.
  auto found = images_.find(path);
  if (found != images_.end()) {
    return found->second.get();
  }
  const std::optional<std::string> posix = win32::ToPosixPath(path.str());
  win32::FileContents contents;
  if (posix) {
    contents = win32::ReadRegularFile(*posix, kMaxImageFileBytes);
  }
  if (!posix || contents.error == ERROR_FILE_NOT_FOUND || contents.error == ERROR_PATH_NOT_FOUND) {
    if (FirstReportOf(path)) {
      detail::DebugLine(L"image file \"%s\" not found (looked for \"%s\")", file.GetData(), path.GetData());
    }
    // The failure is remembered, so painting the same missing image repeatedly does not search for
    // it each time.
    images_[path] = nullptr;
    return nullptr;
  }
  if (!contents.ok()) {
    if (FirstReportOf(path)) {
      detail::DebugLine(L"image file \"%s\" cannot be used: \"%s\" %S", file.GetData(), path.GetData(),
                        contents.problem.c_str());
    }
    images_[path] = nullptr;
    return nullptr;
  }
  auto info = std::make_unique<TImageInfo>();
  info->sFile = file;
  info->sPath = path;
  // A readable file that is not a PNG still gets an entry; only its size is not filled in.
  ReadPngSize(contents.bytes, *info);
  // Taken before the move below empties info. The cache keeps ownership, so callers must not
  // delete the result.
  const TImageInfo* result = info.get();
  images_[path] = std::move(info);
  return result;
}

}  // namespace DuiLib
