/*
 * Creates the skin folder beside the test program, fills it with test files and removes it again,
 * keeping a Windows path for the kit and a POSIX path for the file system.
 */
#include "uikit_test_support.h"

#include <unistd.h>
#include <win32/paths.h>

#include <filesystem>
#include <fstream>

namespace uikit_test {

SkinFolder::SkinFolder() {
  // The process id keeps test programs running side by side out of each other's folder.
  name_ = L"uikit-skin-" + std::to_wstring(::getpid());
  const std::wstring base = DuiLib::CPaintManagerUI::GetInstancePath().str();
  posix_dir_ = win32::ToPosixPath(base + name_).value_or("");
  std::filesystem::create_directories(posix_dir_);
}

SkinFolder::~SkinFolder() {
  // The overload with an error code does not throw on a file system error, which matters in a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(posix_dir_, ignored);
}

std::wstring SkinFolder::WindowsPath() const {
  return DuiLib::CPaintManagerUI::GetInstancePath().str() + name_ + L"\\";
}

void SkinFolder::Write(const std::string& file, const std::string& content) const {
  std::ofstream out(posix_dir_ + "/" + file, std::ios::binary);
  out << content;
}

void SkinFolder::WritePng(const std::string& file, int width, int height) const {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  // The length is given because the text starts with null bytes, which would otherwise end it at
  // once.
  bytes += std::string("\0\0\0\x0dIHDR", 8);
  // Sizes are written high byte first, so 100 becomes 0, 0, 0, 0x64. The file ends after the
  // height, at 24 bytes, and holds no pixels.
  for (int value : {width, height}) {
    bytes += static_cast<char>((value >> 24) & 0xFF);
    bytes += static_cast<char>((value >> 16) & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
    bytes += static_cast<char>(value & 0xFF);
  }
  Write(file, bytes);
}

}  // namespace uikit_test
