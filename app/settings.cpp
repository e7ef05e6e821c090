#include "app/settings.h"

#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "include/cef_parser.h"

namespace client {

const wchar_t kDefaultStartHost[] = L"www.example.com";

namespace {

const wchar_t kStartSection[] = L"Start";
const wchar_t kPolicySection[] = L"RequestPolicy";
const wchar_t kProtectedPasswordKey[] = L"AuthPasswordProtected";
// Binds the protected password to its purpose.
const char kPasswordEntropy[] = "Korvel auth password";
// No value can be longer than the largest file the profile functions read.
const DWORD kMaxValueChars = (16u << 20) + 2;

struct StringSetting {
  const wchar_t* section;
  const wchar_t* key;
  const char* switch_name;
};

void Report(const std::wstring& message) { ::OutputDebugStringW((L"Korvel settings: " + message).c_str()); }

// The whole value, however long: the buffer grows until the answer is no
// longer cut (a cut answer fills the buffer to size-1).
std::wstring ReadProfileString(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
  std::vector<wchar_t> buffer(4096, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = ::GetPrivateProfileStringW(section, key, L"", buffer.data(), size, file.c_str());
    if (length < size - 1) {
      return std::wstring(buffer.data(), length);
    }
    if (size >= kMaxValueChars) {
      Report(std::wstring(L"the value of ") + key + L" is too long to be read; it is ignored.");
      return std::wstring();
    }
    buffer.assign(std::min<std::size_t>(buffer.size() * 2, kMaxValueChars), L'\0');
  }
}

// The file's value, replaced by the switch's value when the switch is given.
std::wstring ReadSetting(const std::wstring& file, CefRefPtr<CefCommandLine> command_line,
                         const StringSetting& setting) {
  if (command_line && command_line->HasSwitch(setting.switch_name)) {
    return command_line->GetSwitchValue(setting.switch_name).ToWString();
  }
  return ReadProfileString(file, setting.section, setting.key);
}

// Why a file function failed, in the platform's words for its code.
std::wstring FileProblem(DWORD error) {
  wchar_t text[512];
  const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof(text) / sizeof(text[0]), nullptr);
  std::wstring cause = length > 0 ? std::wstring(text, length) : std::wstring(L"it cannot be used");
  // Some platforms end the text as a sentence; it goes inside one here.
  while (!cause.empty() && (cause.back() == L'\n' || cause.back() == L'\r' || cause.back() == L'.')) {
    cause.pop_back();
  }
  return cause + L" (error " + std::to_wstring(error) + L")";
}

// A file that is there but cannot be used is worth a word: the user wrote
// settings that are not applied. (The profile functions name the cause on
// the line before, also for a link to a file that is missing.)
void ReportUnusableFile(const std::wstring& file) {
  ::GetPrivateProfileIntW(kStartSection, L"Host", 0, file.c_str());
  const DWORD error = ::GetLastError();
  if (error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND) {
    return;
  }
  Report(L"the settings file " + file + L" is ignored: " + FileProblem(error) +
         L". Built-in defaults and command-line switches apply.");
}

// Why the user's key cannot open or seal the password, from the code the
// data protection functions answer.
std::wstring KeyProblem(DWORD error) {
  switch (error) {
    case static_cast<DWORD>(NTE_BAD_KEY_STATE):
      return L"it cannot be decrypted with this user's key (the key that protected it is missing or was "
             L"replaced; store the password again with --set-auth-password)";
    case static_cast<DWORD>(NTE_BAD_KEY):
      return L"this user's key file is damaged (wrong size, or not a regular file)";
    case ERROR_STOPPED_ON_SYMLINK:
      return L"this user's key file is a symbolic link, which is never followed";
    case ERROR_INVALID_OWNER:
      return L"this user's key file or key folder belongs to another user";
    case ERROR_ACCESS_DENIED:
      return L"other users have access to this user's key file or key folder, or it cannot be opened";
    case ERROR_INVALID_DATA:
      return L"it is damaged, or was not protected for this purpose";
    case ERROR_PATH_NOT_FOUND:
      return L"no key folder can be found (no home folder)";
    default:
      return L"the data protection functions failed (error " + std::to_wstring(error) + L")";
  }
}

DATA_BLOB EntropyBlob() {
  DATA_BLOB entropy;
  entropy.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(kPasswordEntropy));
  entropy.cbData = sizeof(kPasswordEntropy) - 1;
  return entropy;
}

struct Unprotected {
  bool ok = false;
  std::string password;
  std::wstring problem;  // when not ok
};

Unprotected UnprotectPassword(const std::wstring& encoded) {
  Unprotected result;
  CefRefPtr<CefBinaryValue> blob = CefBase64Decode(encoded);
  if (!blob || blob->GetSize() == 0) {
    result.problem = L"it is not valid base64";
    return result;
  }
  std::vector<BYTE> bytes(blob->GetSize());
  blob->GetData(bytes.data(), bytes.size(), 0);
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), bytes.data()};
  DATA_BLOB entropy = EntropyBlob();
  DATA_BLOB out{0, nullptr};
  if (!::CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, 0, &out)) {
    result.problem = KeyProblem(::GetLastError());
    return result;
  }
  result.password.assign(reinterpret_cast<char*>(out.pbData), out.cbData);
  ::SecureZeroMemory(out.pbData, out.cbData);
  ::LocalFree(out.pbData);
  result.ok = true;
  return result;
}

void WipeString(std::string& text) {
  if (!text.empty()) {
    ::SecureZeroMemory(text.data(), text.size());
  }
  text.clear();
}

bool IsSchemeCharacter(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

}  // namespace

std::wstring SettingsFilePath(const std::wstring& exe_directory) { return exe_directory + L"Korvel.ini"; }

bool IsValidHost(const std::wstring& host) {
  if (host.empty() || host.size() > 253 + 6) {
    return false;
  }
  const std::wstring::size_type colon = host.find(L':');
  const std::wstring name = host.substr(0, colon);
  if (name.empty() || name.size() > 253) {
    return false;
  }
  for (wchar_t c : name) {
    const bool allowed = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                         (c >= L'0' && c <= L'9') || c == L'-' || c == L'.';
    if (!allowed) {
      return false;
    }
  }
  // Every label: 1 to 63 characters, no hyphen at either end. An empty label
  // (a leading, doubled or trailing dot) names a different host, or none.
  std::wstring::size_type start = 0;
  for (;;) {
    const std::wstring::size_type dot = name.find(L'.', start);
    const std::wstring label = name.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == L'-' || label.back() == L'-') {
      return false;
    }
    if (dot == std::wstring::npos) {
      break;
    }
    start = dot + 1;
  }
  if (colon == std::wstring::npos) {
    return true;
  }
  const std::wstring port = host.substr(colon + 1);
  if (port.empty() || port.size() > 5) {
    return false;
  }
  for (wchar_t c : port) {
    if (c < L'0' || c > L'9') {
      return false;
    }
  }
  const long number = std::wcstol(port.c_str(), nullptr, 10);
  return number >= 1 && number <= 65535;
}

std::string BoundTrustedCertUrlPrefix(const std::string& prefix) {
  const std::string::size_type scheme_end = prefix.find("://");
  if (scheme_end == std::string::npos || scheme_end == 0) {
    return prefix;
  }
  for (std::string::size_type i = 0; i < scheme_end; ++i) {
    if (!IsSchemeCharacter(prefix[i], i == 0)) {
      return prefix;
    }
  }
  // The authority runs to the first '/', '?' or '#'; a prefix that stops
  // inside it would also match longer host names and user-info tricks.
  if (prefix.find_first_of("/?#", scheme_end + 3) != std::string::npos) {
    return prefix;
  }
  return prefix + "/";
}

std::wstring StartAddress(const std::wstring& host) {
  return L"https://" + host + L"/?source=web&promote_id=12";
}

AppSettings LoadAppSettings(const std::wstring& settings_file,
                            CefRefPtr<CefCommandLine> command_line) {
  AppSettings settings;
  ReportUnusableFile(settings_file);

  settings.start_host = ReadSetting(settings_file, command_line, {kStartSection, L"Host", "start-host"});
  if (settings.start_host.empty()) {
    settings.start_host = kDefaultStartHost;
  } else if (!IsValidHost(settings.start_host)) {
    Report(L"the start host \"" + settings.start_host + L"\" is not a host name; using " +
           kDefaultStartHost + L".");
    settings.start_host = kDefaultStartHost;
  }

  RequestPolicySettings& policy = settings.request_policy;
  policy.auth_test_host =
      CefString(ReadSetting(settings_file, command_line, {kPolicySection, L"AuthTestHost", "auth-test-host"})).ToString();
  policy.auth_user_name =
      CefString(ReadSetting(settings_file, command_line, {kPolicySection, L"AuthUserName", "auth-user-name"})).ToString();
  const std::string trusted_prefix =
      CefString(ReadSetting(settings_file, command_line,
                            {kPolicySection, L"TrustedCertUrlPrefix", "trusted-cert-url-prefix"}))
          .ToString();
  policy.trusted_cert_url_prefix = BoundTrustedCertUrlPrefix(trusted_prefix);
  if (policy.trusted_cert_url_prefix != trusted_prefix) {
    const std::wstring given = CefString(trusted_prefix).ToWString();
    Report(L"the trusted certificate prefix \"" + given + L"\" ends inside the host part; using \"" + given +
           L"/\", so that \"" + given + L".other.example/\" and \"" + given + L"@other.example/\" are not trusted.");
  }

  // The password has no switch: a command line is visible to every local user.
  const std::wstring protected_password =
      ReadProfileString(settings_file, kPolicySection, kProtectedPasswordKey);
  if (!protected_password.empty()) {
    Unprotected unprotected = UnprotectPassword(protected_password);
    if (unprotected.ok) {
      policy.auth_password = std::move(unprotected.password);
    } else {
      Report(L"the protected password cannot be used: " + unprotected.problem + L"; no password is used.");
    }
  }
  return settings;
}

bool StoreAuthPassword(const std::wstring& settings_file, const std::string& password, std::wstring* problem) {
  auto fail = [&](const std::wstring& why) {
    Report(L"the password was not stored: " + why + L".");
    if (problem != nullptr) {
      *problem = why;
    }
    return false;
  };

  std::vector<BYTE> plain(password.begin(), password.end());
  DATA_BLOB in{static_cast<DWORD>(plain.size()), plain.data()};
  DATA_BLOB entropy = EntropyBlob();
  DATA_BLOB out{0, nullptr};
  const BOOL protected_ok =
      ::CryptProtectData(&in, L"Korvel", &entropy, nullptr, nullptr, 0, &out);
  const DWORD protect_error = ::GetLastError();
  ::SecureZeroMemory(plain.data(), plain.size());
  if (!protected_ok) {
    return fail(L"it could not be protected: " + KeyProblem(protect_error));
  }
  const std::wstring encoded = CefBase64Encode(out.pbData, out.cbData).ToWString();
  ::LocalFree(out.pbData);

  const std::wstring previous = ReadProfileString(settings_file, kPolicySection, kProtectedPasswordKey);
  if (!::WritePrivateProfileStringW(kPolicySection, kProtectedPasswordKey, encoded.c_str(),
                                    settings_file.c_str())) {
    const DWORD error = ::GetLastError();
    const std::wstring cause = L"the settings file " + settings_file + L" could not be written: " + FileProblem(error);
    return fail(cause);
  }

  // Only a password that reads back counts as stored; otherwise the
  // previous value is put back, so a failed attempt loses nothing.
  Unprotected read_back = UnprotectPassword(ReadProfileString(settings_file, kPolicySection, kProtectedPasswordKey));
  const bool same = read_back.ok && read_back.password == password;
  WipeString(read_back.password);
  if (!same) {
    ::WritePrivateProfileStringW(kPolicySection, kProtectedPasswordKey, previous.empty() ? nullptr : previous.c_str(),
                                 settings_file.c_str());
    return fail(L"it did not read back from " + settings_file +
                (read_back.ok ? std::wstring(L" unchanged") : L" (" + read_back.problem + L")") +
                L"; the previous value was put back");
  }
  return true;
}

}  // namespace client
