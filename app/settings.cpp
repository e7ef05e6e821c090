#include "app/settings.h"

#include <windows.h>
#include <wincrypt.h>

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

struct StringSetting {
  const wchar_t* section;
  const wchar_t* key;
  const char* switch_name;
};

std::wstring ReadProfileString(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
  std::vector<wchar_t> buffer(4096, L'\0');
  ::GetPrivateProfileStringW(section, key, L"", buffer.data(), static_cast<DWORD>(buffer.size()),
                             file.c_str());
  return std::wstring(buffer.data());
}

// The file's value, replaced by the switch's value when the switch is given.
std::wstring ReadSetting(const std::wstring& file, CefRefPtr<CefCommandLine> command_line,
                         const StringSetting& setting) {
  if (command_line && command_line->HasSwitch(setting.switch_name)) {
    return command_line->GetSwitchValue(setting.switch_name).ToWString();
  }
  return ReadProfileString(file, setting.section, setting.key);
}

void Report(const std::wstring& message) { ::OutputDebugStringW((L"Korvel settings: " + message).c_str()); }

DATA_BLOB EntropyBlob() {
  DATA_BLOB entropy;
  entropy.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(kPasswordEntropy));
  entropy.cbData = sizeof(kPasswordEntropy) - 1;
  return entropy;
}

std::string UnprotectPassword(const std::wstring& encoded) {
  CefRefPtr<CefBinaryValue> blob = CefBase64Decode(encoded);
  if (!blob || blob->GetSize() == 0) {
    Report(L"the protected password is not valid base64; no password is used.");
    return std::string();
  }
  std::vector<BYTE> bytes(blob->GetSize());
  blob->GetData(bytes.data(), bytes.size(), 0);
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), bytes.data()};
  DATA_BLOB entropy = EntropyBlob();
  DATA_BLOB out{0, nullptr};
  if (!::CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, 0, &out)) {
    Report(L"the protected password cannot be decrypted with this user's key; no password is used.");
    return std::string();
  }
  std::string password(reinterpret_cast<char*>(out.pbData), out.cbData);
  ::SecureZeroMemory(out.pbData, out.cbData);
  ::LocalFree(out.pbData);
  return password;
}

}  // namespace

std::wstring SettingsFilePath(const std::wstring& exe_directory) { return exe_directory + L"Korvel.ini"; }

bool IsValidHost(const std::wstring& host) {
  if (host.empty() || host.size() > 253 + 6) {
    return false;
  }
  const std::wstring::size_type colon = host.find(L':');
  const std::wstring name = host.substr(0, colon);
  if (name.empty() || name.front() == L'.' || name.front() == L'-') {
    return false;
  }
  for (wchar_t c : name) {
    const bool allowed = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                         (c >= L'0' && c <= L'9') || c == L'-' || c == L'.';
    if (!allowed) {
      return false;
    }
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

std::wstring StartAddress(const std::wstring& host) {
  return L"https://" + host + L"/?source=web&promote_id=12";
}

AppSettings LoadAppSettings(const std::wstring& settings_file,
                            CefRefPtr<CefCommandLine> command_line) {
  AppSettings settings;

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
  policy.trusted_cert_url_prefix =
      CefString(ReadSetting(settings_file, command_line,
                            {kPolicySection, L"TrustedCertUrlPrefix", "trusted-cert-url-prefix"}))
          .ToString();

  // The password has no switch: a command line is visible to every local user.
  const std::wstring protected_password =
      ReadProfileString(settings_file, kPolicySection, kProtectedPasswordKey);
  if (!protected_password.empty()) {
    policy.auth_password = UnprotectPassword(protected_password);
  }
  return settings;
}

bool StoreAuthPassword(const std::wstring& settings_file, const std::string& password) {
  std::vector<BYTE> plain(password.begin(), password.end());
  DATA_BLOB in{static_cast<DWORD>(plain.size()), plain.data()};
  DATA_BLOB entropy = EntropyBlob();
  DATA_BLOB out{0, nullptr};
  const BOOL protected_ok =
      ::CryptProtectData(&in, L"Korvel", &entropy, nullptr, nullptr, 0, &out);
  ::SecureZeroMemory(plain.data(), plain.size());
  if (!protected_ok) {
    Report(L"the password could not be protected; nothing was stored.");
    return false;
  }
  const std::wstring encoded = CefBase64Encode(out.pbData, out.cbData).ToWString();
  ::LocalFree(out.pbData);
  if (!::WritePrivateProfileStringW(kPolicySection, kProtectedPasswordKey, encoded.c_str(),
                                    settings_file.c_str())) {
    Report(L"the settings file could not be written; nothing was stored.");
    return false;
  }
  return true;
}

}  // namespace client
