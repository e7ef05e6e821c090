// One profile file as its text and an index of the lines that mean
// something (section headers and entries). Lines the profile functions do
// not change keep their exact bytes, so comments, blank lines and text we
// cannot parse survive every write; they cost nothing in the index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32::profile {

class IniDocument {
 public:
  // `utf8` is the file's text without byte-order mark. Added lines end like
  // the file's first line, or with "\r\n" in a file that has no line break.
  static IniDocument Parse(std::string utf8);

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

  const std::string& Text() const { return text_; }

 private:
  enum class Kind : std::uint8_t { kSection, kEntry };
  // Offsets into text_: the line without its break, and the ']' that closes
  // a section name or the '=' that ends a key. 16 bytes a line.
  struct Item {
    std::uint32_t begin;
    std::uint32_t end;
    std::uint32_t mark;
    Kind kind;
  };

  std::string_view NameOf(const Item& item) const;
  std::string_view ValueOf(const Item& item) const;
  // Where the line's break ends: the next line's start, or `end` on a last
  // line without one.
  std::size_t BreakEnd(const Item& item) const;
  // Calls `visit(index)` for every entry inside a section called `section`.
  template <typename Visit>
  void ForEachEntryIn(std::wstring_view section, Visit visit) const;
  // Drops the byte ranges (sorted, not overlapping) and indexes the rest again.
  void Erase(const std::vector<std::pair<std::size_t, std::size_t>>& ranges);
  void Insert(std::size_t at, const std::string& bytes);
  void Reindex();

  std::string text_;
  std::vector<Item> items_;
  std::string newline_ = "\r\n";
};

}  // namespace win32::profile
