// One profile file as a list of lines. Lines the profile functions do not
// change keep their exact bytes, so comments, blank lines and text we cannot
// parse survive every write.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32::profile {

class IniDocument {
 public:
  // `utf8` is the file's text without byte-order mark. Added lines end like
  // the file's first line, or with "\r\n" in a file that has no line break.
  static IniDocument Parse(std::string_view utf8);

  // Repeated sections count as one, in the order of their first appearance;
  // the first spelling of a name is the one reported.
  std::vector<std::wstring> SectionNames() const;
  std::optional<std::vector<std::wstring>> KeyNames(std::wstring_view section) const;
  // The value as written, blanks trimmed, quotes kept.
  std::optional<std::wstring> Value(std::wstring_view section, std::wstring_view key) const;

  void SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value);
  // Both answer whether anything was removed.
  bool DeleteKey(std::wstring_view section, std::wstring_view key);
  bool DeleteSection(std::wstring_view section);

  std::string Serialize() const;

 private:
  enum class Kind { kOther, kSection, kEntry };
  struct Line {
    std::string text;        // bytes without the line break
    std::string terminator;  // "\r\n", "\n", or "" on a last line without one
    Kind kind = Kind::kOther;
    std::wstring name;  // section name or key, trimmed
    std::wstring value;
  };

  static Line Classify(std::string text, std::string terminator);
  // Calls `visit(index)` for every entry line inside a section called `section`.
  template <typename Visit>
  void ForEachEntryIn(std::wstring_view section, Visit visit) const;
  void AppendLine(std::string text);

  std::vector<Line> lines_;
  std::string newline_ = "\r\n";
};

}  // namespace win32::profile
