#include "ui/display_title.h"

#include <algorithm>
#include <iterator>

namespace {

bool IsHiddenFromTitles(wchar_t ch) {
  const auto code = static_cast<unsigned long>(ch);
  return code < 0x20 ||                       // C0 controls
         (code >= 0x7F && code <= 0x9F) ||    // DEL and the C1 controls
         code == 0x061C ||                    // Arabic letter mark
         code == 0x200E || code == 0x200F ||  // left-to-right / right-to-left marks
         (code >= 0x202A && code <= 0x202E) ||  // embeddings, pop, overrides
         (code >= 0x2066 && code <= 0x2069);    // isolates and their pop
}

}  // namespace

std::wstring DisplayTitle(const std::wstring& title) {
  std::wstring shown;
  shown.reserve(title.size());
  std::copy_if(title.begin(), title.end(), std::back_inserter(shown), [](wchar_t ch) { return !IsHiddenFromTitles(ch); });
  return shown;
}
