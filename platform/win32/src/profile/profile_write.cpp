// WritePrivateProfileStringW.
#include <mutex>
#include <string>
#include <string_view>

#include "profile/profile_file.h"
#include "profile/profile_lookup.h"
#include "win32/kernel.h"
#include "win32/paths.h"
#include "win32/profile.h"

namespace {

using win32::profile::TrimBlanks;

bool HasLineBreak(std::wstring_view text) { return text.find_first_of(L"\r\n") != std::wstring_view::npos; }

// Names that would read back as something else (a comment, another section,
// a different key) are refused rather than written.
bool IsWritableSection(std::wstring_view name) { return name.find(L']') == name.npos; }

bool IsWritableKey(std::wstring_view key) {
  return !key.empty() && key.find(L'=') == key.npos && key.front() != L';' && key.front() != L'#' &&
         key.front() != L'[';
}

// Read, change and replace must not interleave between threads, or one
// thread's change would be lost.
std::mutex& WriteMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName) {
  if (lpAppName == nullptr || lpFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::wstring_view section = TrimBlanks(lpAppName);
  const std::wstring_view key = lpKeyName != nullptr ? TrimBlanks(lpKeyName) : std::wstring_view();
  // Line breaks are looked for before trimming, which would drop some of them.
  if (HasLineBreak(lpAppName) || (lpKeyName != nullptr && HasLineBreak(lpKeyName)) ||
      (lpString != nullptr && HasLineBreak(lpString)) || !IsWritableSection(section) ||
      (lpKeyName != nullptr && !IsWritableKey(key))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }

  std::lock_guard<std::mutex> lock(WriteMutex());
  const win32::profile::LoadedProfile loaded = win32::profile::LoadProfile(lpFileName);
  const bool missing = loaded.error == ERROR_FILE_NOT_FOUND;
  if (loaded.error != ERROR_SUCCESS && !missing) {
    SetLastError(loaded.error);
    return FALSE;
  }

  win32::profile::IniDocument document = loaded.parsed->document;
  bool changed = true;
  if (lpKeyName == nullptr) {
    changed = document.DeleteSection(section);
  } else if (lpString == nullptr) {
    changed = document.DeleteKey(section, key);
  } else {
    document.SetValue(section, key, lpString);
  }
  // Deleting what is not there leaves the file (or its absence) alone.
  if (!changed) {
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }

  // The file keeps its encoding and byte-order mark.
  const std::string bytes = win32::profile::EncodeFileText(document.Text(), loaded.parsed->encoding);
  std::string problem;
  DWORD error = ERROR_SUCCESS;
  if (bytes.size() > win32::profile::kMaxProfileFileBytes) {
    // It could not be read back: refuse, and keep the file as it is.
    error = ERROR_FILE_TOO_LARGE;
    problem = "the new text would be larger than a profile file may be";
  } else {
    error = win32::profile::ReplaceProfileFile(loaded.posix_path, bytes, problem);
  }
  win32::profile::ForgetProfile(loaded.posix_path);
  if (error != ERROR_SUCCESS) {
    const std::wstring line = L"Profile file " + std::wstring(lpFileName) + L" is not written: " +
                              win32::Utf8ToWide(problem) + L".";
    ::OutputDebugStringW(line.c_str());
  }
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}
