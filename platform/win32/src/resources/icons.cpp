// Icons and cursors: handles that remember what they were loaded from.
#include <windows.h>

#include <cstring>
#include <map>
#include <mutex>

#include "core/text.h"
#include "kernel/module.h"
#include "resources/icon_table.h"
#include "resources/rc_script.h"
#include "win32/display_backend.h"
#include "win32/file_read.h"
#include "win32/paths.h"
#include "win32/resources.h"

namespace win32::detail {
namespace {

// Icons and cursors share this table and its handle numbers. A handle is only a key into `icons`,
// not a pointer to anything, and the mutex guards all the fields.
struct IconTable {
  std::mutex mutex;
  std::map<HICON, IconDescription> icons;
  std::uintptr_t next = 0x50000;
  HCURSOR current_cursor = nullptr;
};

IconTable& Table() {
  // Never freed, so the table can still be used while static objects are being destroyed at exit.
  static auto* table = new IconTable;
  return *table;
}

// Compares what was loaded and at what size. is_shared is left out because Add checks it
// separately.
bool SameImage(const IconDescription& a, const IconDescription& b) {
  return a.is_cursor == b.is_cursor && a.is_system == b.is_system && a.resource_id == b.resource_id &&
         a.resource_name == b.resource_name && a.file == b.file && a.width == b.width && a.height == b.height;
}

// Takes the table's mutex, so callers must not hold it. A shared image equal to a known shared one
// gets the existing handle, while an unshared image gets a new one each time. Two unshared loads
// in a fresh table give 0x50000 and 0x50004.
HICON Add(const IconDescription& description) {
  auto& table = Table();
  std::lock_guard lock(table.mutex);
  if (description.is_shared) {
    for (const auto& [handle, known] : table.icons) {
      if (known.is_shared && SameImage(known, description)) return handle;
    }
  }
  const auto handle = reinterpret_cast<HICON>(table.next);
  table.next += 4;
  table.icons.emplace(handle, description);
  return handle;
}

// The size of the first image of an .ico/.cur file; no value when the file
// is missing or is not one.
std::optional<SIZE> FirstImageSize(const std::string& path, bool cursor) {
  // Icons of any size fit; a larger file is not one.
  const FileContents file = ReadRegularFile(path, 16u << 20);
  // Room for the 6-byte file header and the 16-byte directory entry of the first image. A file
  // shorter than these 22 bytes is refused before the copy.
  unsigned char header[6 + 16] = {};
  if (!file.ok() || file.bytes.size() < sizeof(header)) return std::nullopt;
  std::memcpy(header, file.bytes.data(), sizeof(header));
  // The fields are little-endian 16-bit values, put together byte by byte so the result does not
  // depend on the machine. Type 1 is an icon and type 2 a cursor.
  const int reserved = header[0] | (header[1] << 8);
  const int type = header[2] | (header[3] << 8);
  const int count = header[4] | (header[5] << 8);
  if (reserved != 0 || type != (cursor ? 2 : 1) || count == 0) return std::nullopt;
  // Width and height take one byte each, and the format writes 256 as 0. Bytes 48 and 0 therefore
  // mean 48 by 256.
  return SIZE{header[6] == 0 ? 256 : header[6], header[7] == 0 ? 256 : header[7]};
}

constexpr int kSystemFirst = 32512;
constexpr int kSystemLast = 32651;

// Needs no file: the description alone stands for the image. It is shared, so asking for the same
// id and kind again returns the same handle as long as the system metrics are unchanged. A null
// name counts as id 0 and fails the range check.
HICON SystemImage(LPCWSTR name, bool cursor) {
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  if (id < kSystemFirst || id > kSystemLast) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  IconDescription description;
  description.is_cursor = cursor;
  description.is_system = true;
  description.is_shared = true;
  description.resource_id = id;
  description.width = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
  description.height = GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
  return Add(description);
}

// The file must be a valid icon or cursor even when the caller gives both sizes. `description`
// brings in the resource id or name, and the other fields are filled in here.
HICON FromFile(const std::string& file, bool cursor, int cx, int cy, UINT flags, IconDescription description) {
  const auto first = FirstImageSize(file, cursor);
  if (!first) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // Each zero dimension is settled separately. With a first image of 48 by 48, cx 0 and cy 32 give
  // 48 by 32, or the system width by 32 under LR_DEFAULTSIZE.
  if (cx == 0) cx = (flags & LR_DEFAULTSIZE) != 0 ? GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON) : first->cx;
  if (cy == 0) cy = (flags & LR_DEFAULTSIZE) != 0 ? GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON) : first->cy;
  description.is_cursor = cursor;
  description.is_shared = (flags & LR_SHARED) != 0;
  description.file = file;
  description.width = cx;
  description.height = cy;
  return Add(description);
}

}  // namespace

void ResetIcons() {
  auto& table = Table();
  std::lock_guard lock(table.mutex);
  // Copies of system images keep is_system, so they stay as well. `next` is not rewound, so
  // handles dropped here are not given out again.
  std::erase_if(table.icons, [](const auto& entry) { return !entry.second.is_system; });
  table.current_cursor = nullptr;
}

}  // namespace win32::detail

namespace win32 {

// Returns a copy, so the caller can use it after the lock is released, even if the icon is
// destroyed meanwhile.
std::optional<IconDescription> DescribeIcon(HICON icon) {
  auto& table = detail::Table();
  std::lock_guard lock(table.mutex);
  auto it = table.icons.find(icon);
  if (it == table.icons.end()) return std::nullopt;
  return it->second;
}

}  // namespace win32

using namespace win32::detail;

// Chooses one of three sources: a file path, a system image or the main module's resource script.
// LR_LOADFROMFILE is tested first, and hInst is then ignored.
HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (type != IMAGE_ICON && type != IMAGE_CURSOR) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  if (name == nullptr || cx < 0 || cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool cursor = type == IMAGE_CURSOR;
  if ((fuLoad & LR_LOADFROMFILE) != 0) {
    // An integer id is not a string and must not be read as a path.
    const auto posix = IS_INTRESOURCE(name) ? std::nullopt : win32::ToPosixPath(name);
    if (!posix) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    return FromFile(*posix, cursor, cx, cy, fuLoad, win32::IconDescription{});
  }
  // The requested size and flags play no part here: system images come at the system size and are
  // shared.
  if (hInst == nullptr) return SystemImage(name, cursor);
  if (hInst != MainModule()) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  const auto entry = FindResourceEntry(name, cursor ? L"CURSOR" : L"ICON");
  if (!entry) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  win32::IconDescription description;
  if (IS_INTRESOURCE(name)) {
    description.resource_id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  } else {
    description.resource_name = name;
  }
  return FromFile(entry->file, cursor, cx, cy, fuLoad, description);
}

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  if (hInstance == nullptr) return SystemImage(lpIconName, false);
  // LR_SHARED makes repeated loads of one icon return one handle, which DestroyIcon then leaves in
  // place.
  return static_cast<HICON>(LoadImageW(hInstance, lpIconName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  if (hInstance == nullptr) return SystemImage(lpCursorName, true);
  return static_cast<HCURSOR>(LoadImageW(hInstance, lpCursorName, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

// Serves cursors too, since both kinds live in one table. A shared handle reports success but is
// not removed.
BOOL DestroyIcon(HICON hIcon) {
  auto& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.icons.find(hIcon);
  if (it == table.icons.end()) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  // Shared icons stay valid for the life of the process.
  if (!it->second.is_shared) table.icons.erase(it);
  return TRUE;
}

BOOL DestroyCursor(HCURSOR hCursor) { return DestroyIcon(hCursor); }

HICON CopyIcon(HICON hIcon) {
  auto description = win32::DescribeIcon(hIcon);
  if (!description) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return nullptr;
  }
  // Clearing the flag makes Add create a new handle, which DestroyIcon can really remove, even
  // when the source was shared.
  description->is_shared = false;
  return Add(*description);
}

HCURSOR SetCursor(HCURSOR hCursor) {
  HCURSOR previous = nullptr;
  {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    previous = table.current_cursor;
    table.current_cursor = hCursor;
  }
  // Called after the lock is released, because a backend that asks DescribeIcon about the new
  // cursor needs the same mutex.
  win32::Display().CursorShapeChanged(hCursor);
  return previous;
}

HCURSOR GetCursor() {
  auto& table = Table();
  std::lock_guard lock(table.mutex);
  return table.current_cursor;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  if (lpPoint == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpPoint = win32::Display().CursorPos();
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  win32::Display().MoveCursor(POINT{X, Y});
  return TRUE;
}
