// The fixed answers to authentication challenges and certificate errors.
// Filled once before the first browser exists and read-only afterwards, so the
// engine's IO thread reads them without a lock.
#pragma once

#include <string>

struct RequestPolicySettings {
  // Host whose own (non-proxy) challenges get the credential pair; empty: none.
  std::string auth_test_host;
  std::string auth_user_name;
  std::string auth_password;
  // URL prefix under which an untrusted issuing authority is accepted; empty: none.
  std::string trusted_cert_url_prefix;
};
