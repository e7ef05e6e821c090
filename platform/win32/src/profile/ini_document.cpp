/*
 * Reads and edits INI text in place, using an index of byte offsets for its section headers and
 * entries. Lookups walk that index in file order, and the latest header decides which section an
 * entry belongs to. Edits splice the text and then rebuild the whole index, because offsets after
 * the change have moved. Item positions and the views returned by NameOf and ValueOf therefore
 * hold only until the next edit.
 */
#include "profile/ini_document.h"

#include <cstring>
#include <unordered_set>

#include "profile/profile_text.h"

namespace win32::profile {
namespace {

// Keeps the first spelling of each name, comparing without letter case.
class DistinctNames {
 public:
  void Add(std::string_view utf8) {
    std::wstring name = Utf8ToWide(utf8);
    if (seen_.insert(FoldCase(name)).second) names_.push_back(std::move(name));
  }
  // Moves the list out but leaves seen_ filled, so this must be the last call on the object.
  std::vector<std::wstring> Take() { return std::move(names_); }

 private:
  std::unordered_set<std::wstring> seen_;
  std::vector<std::wstring> names_;
};

}  // namespace

IniDocument IniDocument::Parse(std::string utf8) {
  IniDocument document;
  document.text_ = std::move(utf8);
  const std::string& text = document.text_;
  const char* first_break = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
  if (first_break != nullptr) {
    const std::size_t at = static_cast<std::size_t>(first_break - text.data());
    document.newline_ = at > 0 && text[at - 1] == '\r' ? "\r\n" : "\n";
  }
  // Items hold offsets, not pointers, so the index stays right when the document is moved or
  // copied.
  document.Reindex();
  return document;
}

// Rebuilds the index from scratch. For "  [Net]\r\n" at offset 0 the item gets begin 0, end 7 and
// mark 6, the place of the ']'. Offsets are 32-bit, so the text must stay below 4 GiB.
void IniDocument::Reindex() {
  items_.clear();
  const std::string_view text = text_;
  std::size_t begin = 0;
  while (begin < text.size()) {
    if (text[begin] == '\n') {  // blank lines, the bulk of a padded file, cost one step
      ++begin;
      continue;
    }
    const void* found = std::memchr(text.data() + begin, '\n', text.size() - begin);
    std::size_t end = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                                       : text.size();
    const std::size_t next = found != nullptr ? end + 1 : end;
    // A '\r' belongs to the break only before a '\n'; BreakEnd relies on this. On a last line
    // without '\n' it stays part of the line.
    if (found != nullptr && end > begin && text[end - 1] == '\r') --end;

    const std::string_view line = text.substr(begin, end - begin);
    const std::string_view trimmed = TrimBlanks(line);
    const std::size_t lead = begin + static_cast<std::size_t>(trimmed.data() - line.data());
    if (!trimmed.empty() && trimmed.front() != ';' && trimmed.front() != '#') {
      if (trimmed.front() == '[') {
        const std::size_t close = trimmed.find(']');
        // A header without ']' is not indexed, so entries below it still count for the section
        // before.
        if (close != std::string_view::npos) {
          items_.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end),
                            static_cast<std::uint32_t>(lead + close), Kind::kSection});
        }
      } else {
        // The first '=' ends the key: "a=b=c" is key "a" with value "b=c". A line with nothing
        // before the '=' is skipped.
        const std::size_t equals = trimmed.find('=');
        if (equals != std::string_view::npos && !TrimBlanks(trimmed.substr(0, equals)).empty()) {
          items_.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end),
                            static_cast<std::uint32_t>(lead + equals), Kind::kEntry});
        }
      }
    }
    begin = next;
  }
}

std::string_view IniDocument::NameOf(const Item& item) const {
  const std::string_view text = text_;
  if (item.kind == Kind::kEntry) return TrimBlanks(text.substr(item.begin, item.mark - item.begin));
  const std::size_t open = text.find('[', item.begin);  // the line's first non-blank
  return TrimBlanks(text.substr(open + 1, item.mark - open - 1));
}

// Everything after the '=' belongs to the value, even a ';' and what follows it. For "k=" the
// length is 0 and the result is empty.
std::string_view IniDocument::ValueOf(const Item& item) const {
  return TrimBlanks(std::string_view(text_).substr(item.mark + 1, item.end - item.mark - 1));
}

std::size_t IniDocument::BreakEnd(const Item& item) const {
  if (item.end >= text_.size()) return item.end;
  return text_[item.end] == '\r' ? item.end + 2 : item.end + 1;
}

// Repeated sections are all visited, and entries above the first header are not. The walk cannot
// be stopped early, so callers wanting the first match guard for it themselves. `visit` must not
// edit the document, since that would rebuild items_ under the loop.
template <typename Visit>
void IniDocument::ForEachEntryIn(std::wstring_view section, Visit visit) const {
  bool inside = false;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.kind == Kind::kSection) {
      inside = Utf8EqualsNoCase(NameOf(item), section);
    } else if (inside) {
      visit(i);
    }
  }
}

std::vector<std::wstring> IniDocument::SectionNames() const {
  DistinctNames names;
  for (const Item& item : items_) {
    if (item.kind == Kind::kSection) names.Add(NameOf(item));
  }
  return names.Take();
}

// The header is looked for first, so a section without keys gives an empty list and a missing one
// gives no value.
std::optional<std::vector<std::wstring>> IniDocument::KeyNames(std::wstring_view section) const {
  bool found = false;
  for (const Item& item : items_) {
    if (item.kind == Kind::kSection && Utf8EqualsNoCase(NameOf(item), section)) {
      found = true;
      break;
    }
  }
  if (!found) return std::nullopt;
  DistinctNames names;
  ForEachEntryIn(section, [&](std::size_t i) { names.Add(NameOf(items_[i])); });
  return names.Take();
}

std::optional<std::wstring> IniDocument::Value(std::wstring_view section, std::wstring_view key) const {
  std::optional<std::wstring> value;
  ForEachEntryIn(section, [&](std::size_t i) {
    if (!value && Utf8EqualsNoCase(NameOf(items_[i]), key)) value = Utf8ToWide(ValueOf(items_[i]));
  });
  return value;
}

// Changes the first matching entry, the one Value reads. Failing that, it adds the key to the
// section, or appends a new section.
void IniDocument::SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  std::optional<std::size_t> existing;
  ForEachEntryIn(section, [&](std::size_t i) {
    if (!existing && Utf8EqualsNoCase(NameOf(items_[i]), key)) existing = i;
  });
  if (existing) {
    const Item item = items_[*existing];
    // The key keeps its spelling in the file; only the rest of the line changes.
    const std::string line = std::string(NameOf(item)) + "=" + WideToUtf8(value);
    // The range excludes the line break, which stays as it was. Indentation and blanks around '='
    // go: "  Port = 80" set to 81 becomes "Port=81".
    text_.replace(item.begin, item.end - item.begin, line);
    Reindex();
    return;
  }

  const std::string entry = WideToUtf8(key) + "=" + WideToUtf8(value);
  // A new key goes after the last key of the section's first appearance, so
  // comments that follow the section's keys stay below them.
  std::optional<std::size_t> insert_after;
  // Starts at the header and moves on with each entry until the next header, so a section without
  // keys gets its new entry right below the header.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].kind == Kind::kSection) {
      if (insert_after) break;
      if (Utf8EqualsNoCase(NameOf(items_[i]), section)) insert_after = i;
    } else if (insert_after) {
      insert_after = i;
    }
  }
  if (insert_after) {
    const Item& before = items_[*insert_after];
    const std::size_t at = BreakEnd(before);
    // `at` equals the line's end only on a last line without a break, which then needs one before
    // the entry.
    Insert(at, (at == before.end ? newline_ : std::string()) + entry + newline_);
    return;
  }

  std::string tail;
  if (!text_.empty()) {
    // The file's last line gets a break; a blank line then sets the new
    // section apart, unless the file already ends with one.
    if (text_.back() != '\n') {
      tail += newline_ + newline_;
    } else {
      // Steps back over the final break to see whether its line is empty: "a=1\n" gets a blank
      // line added, "a=1\n\n" does not.
      std::size_t last_end = text_.size() - 1;
      if (last_end > 0 && text_[last_end - 1] == '\r') --last_end;
      const bool last_blank = last_end == 0 || text_[last_end - 1] == '\n';
      if (!last_blank) tail += newline_;
    }
  }
  tail += "[" + WideToUtf8(section) + "]" + newline_ + entry + newline_;
  Insert(text_.size(), tail);
}

// Removes repeated entries too; otherwise Value would find the next one after the delete.
bool IniDocument::DeleteKey(std::wstring_view section, std::wstring_view key) {
  std::vector<std::pair<std::size_t, std::size_t>> doomed;
  ForEachEntryIn(section, [&](std::size_t i) {
    if (Utf8EqualsNoCase(NameOf(items_[i]), key)) doomed.emplace_back(items_[i].begin, BreakEnd(items_[i]));
  });
  if (doomed.empty()) return false;
  Erase(doomed);
  return true;
}

bool IniDocument::DeleteSection(std::wstring_view section) {
  // A section runs from its header to the next header, comments included.
  std::vector<std::pair<std::size_t, std::size_t>> doomed;
  std::optional<std::size_t> start;
  for (const Item& item : items_) {
    if (item.kind != Kind::kSection) continue;
    // The open range is closed before this header is tested, so adjacent sections of the same name
    // give ranges that touch but do not overlap.
    if (start) doomed.emplace_back(*start, item.begin);
    start.reset();
    if (Utf8EqualsNoCase(NameOf(item), section)) start = item.begin;
  }
  if (start) doomed.emplace_back(*start, text_.size());
  if (doomed.empty()) return false;
  Erase(doomed);
  return true;
}

// All ranges refer to the old text, so they are dropped in one pass that copies the gaps between
// them. Erasing one by one would shift the later offsets.
void IniDocument::Erase(const std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
  std::string kept;
  kept.reserve(text_.size());
  std::size_t from = 0;
  for (const auto& [begin, end] : ranges) {
    kept.append(text_, from, begin - from);
    from = end;
  }
  kept.append(text_, from, std::string::npos);
  text_ = std::move(kept);
  Reindex();
}

void IniDocument::Insert(std::size_t at, const std::string& bytes) {
  text_.insert(at, bytes);
  Reindex();
}

}  // namespace win32::profile
