#include "cookie_storage.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace korvel::webkit {
namespace {

// The first bytes of every SQLite database file.
constexpr char kSqliteHeader[] = "SQLite format 3";  // With its NUL: 16 bytes.

bool LooksLikeSqlite(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char head[sizeof kSqliteHeader] = {};
  file.read(head, sizeof head);
  return file.gcount() == sizeof head && std::memcmp(head, kSqliteHeader, sizeof head) == 0;
}

// `wanted`, or `wanted` with a number, whichever names nothing yet, so an
// earlier file set aside stays; empty when a hundred are taken.
std::string FreeNameBeside(const std::string& wanted) {
  struct stat info {};
  for (int number = 1; number <= 100; ++number) {
    const std::string name = number == 1 ? wanted : wanted + "-" + std::to_string(number);
    if (::lstat(name.c_str(), &info) != 0 && errno == ENOENT) return name;
  }
  return {};
}

// Whether the cookie database can be used, after setting aside a file in
// its place that is not one (the cookie store would only warn and keep
// nothing). An empty file is a database not yet written.
bool DatabaseUsable(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISREG(info.st_mode)) {
    std::fprintf(stderr, "korvel: the cookie database \"%s\" is not a file; cookies are kept until the program ends\n",
                 path.c_str());
    return false;
  }
  if (info.st_size == 0 || LooksLikeSqlite(path)) return true;
  const std::string aside = FreeNameBeside(path + ".unreadable");
  if (aside.empty() || std::rename(path.c_str(), aside.c_str()) != 0) {
    std::fprintf(stderr,
                 "korvel: the cookie database \"%s\" cannot be read and cannot be set aside (%s); cookies are kept "
                 "until the program ends\n",
                 path.c_str(), aside.empty() ? "a hundred files are set aside already" : std::strerror(errno));
    return false;
  }
  std::fprintf(stderr, "korvel: the cookie database \"%s\" cannot be read; it was kept as \"%s\" and a new one started\n",
               path.c_str(), aside.c_str());
  return true;
}

}  // namespace

void KeepCookiesOnDisk(WebKitWebsiteDataManager* manager, const ProfileFolders& folders) {
  // The folder holds secrets: only its owner may enter it.
  if (g_mkdir_with_parents(folders.data.c_str(), 0700) != 0) {
    std::fprintf(stderr, "korvel: cannot make the site data folder \"%s\" (%s); cookies are kept until the program ends\n",
                 folders.data.c_str(), std::strerror(errno));
    return;
  }
  if (!DatabaseUsable(folders.cookies)) return;
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager),
                                               folders.cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

}  // namespace korvel::webkit
