/*
 * Opens GnuTLS at run time and fills a table of function pointers from it, all or nothing. The
 * first call of GnuTls() does the work, and its result, table or null, is kept for the rest of the
 * run, so a failed load is not tried again.
 */
#include "gnutls_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace korvel::webkit {
namespace {

constexpr char kLibrary[] = "libgnutls.so.30";

template <typename Function>
bool Find(void* library, const char* name, Function* function, std::string* missing) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  // Keeps the first missing name only, for the message in Load.
  if (*function == nullptr && missing->empty()) *missing = name;
  return *function != nullptr;
}

const GnuTlsFunctions* Load() {
  // Static, because callers keep using the returned pointer after Load has ended.
  static GnuTlsFunctions functions{};
  // The handle is not closed after success: the table's pointers lead into the library.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    std::fprintf(stderr, "korvel: %s cannot be opened (%s); certificates are shown without their details\n",
                 kLibrary, why != nullptr ? why : "unknown error");
    return nullptr;
  }
  std::string missing;
  Find(library, "gnutls_x509_crt_init", &functions.crt_init, &missing);
  Find(library, "gnutls_x509_crt_deinit", &functions.crt_deinit, &missing);
  Find(library, "gnutls_x509_crt_import", &functions.crt_import, &missing);
  Find(library, "gnutls_x509_crt_get_serial", &functions.crt_get_serial, &missing);
  Find(library, "gnutls_x509_crt_get_dn_by_oid", &functions.crt_get_dn_by_oid, &missing);
  Find(library, "gnutls_x509_crt_get_issuer_dn_by_oid", &functions.crt_get_issuer_dn_by_oid, &missing);
  Find(library, "gnutls_x509_crt_get_activation_time", &functions.crt_get_activation_time, &missing);
  Find(library, "gnutls_x509_crt_get_expiration_time", &functions.crt_get_expiration_time, &missing);
  // One missing function rejects the whole table, so callers need to check only the table for
  // null.
  if (!missing.empty()) {
    std::fprintf(stderr, "korvel: %s lacks %s; certificates are shown without their details\n", kLibrary,
                 missing.c_str());
    return nullptr;
  }
  return &functions;
}

}  // namespace

const GnuTlsFunctions* GnuTls() {
  // Threads that arrive together wait here for a single Load, as C++ initializes a local static
  // once.
  static const GnuTlsFunctions* const functions = Load();
  return functions;
}

}  // namespace korvel::webkit
