#include "profile/ini_document.h"

#include "profile/profile_text.h"

namespace win32::profile {
namespace {

void AddDistinct(std::vector<std::wstring>& names, const std::wstring& name) {
  for (const std::wstring& known : names) {
    if (EqualsNoCase(known, name)) return;
  }
  names.push_back(name);
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view utf8) {
  IniDocument document;
  bool newline_seen = false;
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    std::size_t end = utf8.find('\n', begin);
    std::string terminator;
    std::size_t next = utf8.size();
    if (end == std::string_view::npos) {
      end = utf8.size();
    } else {
      next = end + 1;
      terminator = "\n";
      if (end > begin && utf8[end - 1] == '\r') {
        --end;
        terminator = "\r\n";
      }
      if (!newline_seen) {
        document.newline_ = terminator;
        newline_seen = true;
      }
    }
    document.lines_.push_back(Classify(std::string(utf8.substr(begin, end - begin)), std::move(terminator)));
    begin = next;
  }
  return document;
}

IniDocument::Line IniDocument::Classify(std::string text, std::string terminator) {
  Line line{std::move(text), std::move(terminator), Kind::kOther, {}, {}};
  const std::wstring wide = Utf8ToWide(line.text);
  const std::wstring_view trimmed = TrimBlanks(wide);
  if (trimmed.empty() || trimmed.front() == L';' || trimmed.front() == L'#') return line;
  if (trimmed.front() == L'[') {
    const std::size_t close = trimmed.find(L']');
    if (close != std::wstring_view::npos) {
      line.kind = Kind::kSection;
      line.name = TrimBlanks(trimmed.substr(1, close - 1));
    }
    return line;
  }
  const std::size_t equals = trimmed.find(L'=');
  if (equals == std::wstring_view::npos) return line;
  const std::wstring_view key = TrimBlanks(trimmed.substr(0, equals));
  if (key.empty()) return line;
  line.kind = Kind::kEntry;
  line.name = key;
  line.value = TrimBlanks(trimmed.substr(equals + 1));
  return line;
}

template <typename Visit>
void IniDocument::ForEachEntryIn(std::wstring_view section, Visit visit) const {
  bool inside = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::kSection) {
      inside = EqualsNoCase(line.name, section);
    } else if (inside && line.kind == Kind::kEntry) {
      visit(i);
    }
  }
}

std::vector<std::wstring> IniDocument::SectionNames() const {
  std::vector<std::wstring> names;
  for (const Line& line : lines_) {
    if (line.kind == Kind::kSection) AddDistinct(names, line.name);
  }
  return names;
}

std::optional<std::vector<std::wstring>> IniDocument::KeyNames(std::wstring_view section) const {
  bool found = false;
  for (const Line& line : lines_) {
    found = found || (line.kind == Kind::kSection && EqualsNoCase(line.name, section));
  }
  if (!found) return std::nullopt;
  std::vector<std::wstring> names;
  ForEachEntryIn(section, [&](std::size_t i) { AddDistinct(names, lines_[i].name); });
  return names;
}

std::optional<std::wstring> IniDocument::Value(std::wstring_view section, std::wstring_view key) const {
  std::optional<std::wstring> value;
  ForEachEntryIn(section, [&](std::size_t i) {
    if (!value && EqualsNoCase(lines_[i].name, key)) value = lines_[i].value;
  });
  return value;
}

void IniDocument::SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  std::optional<std::size_t> existing;
  ForEachEntryIn(section, [&](std::size_t i) {
    if (!existing && EqualsNoCase(lines_[i].name, key)) existing = i;
  });
  if (existing) {
    Line& line = lines_[*existing];
    line = Classify(WideToUtf8(line.name) + "=" + WideToUtf8(value), std::move(line.terminator));
    return;
  }

  // A new key goes after the last key of the section's first appearance, so
  // comments that follow the section's keys stay below them.
  std::optional<std::size_t> insert_after;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::kSection) {
      if (insert_after) break;
      if (EqualsNoCase(lines_[i].name, section)) insert_after = i;
    } else if (insert_after && lines_[i].kind == Kind::kEntry) {
      insert_after = i;
    }
  }
  const std::string entry = WideToUtf8(key) + "=" + WideToUtf8(value);
  if (!insert_after) {
    if (!lines_.empty() && !lines_.back().text.empty()) AppendLine("");
    AppendLine("[" + WideToUtf8(section) + "]");
    AppendLine(entry);
    return;
  }
  Line& before = lines_[*insert_after];
  if (before.terminator.empty()) before.terminator = newline_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insert_after + 1), Classify(entry, newline_));
}

bool IniDocument::DeleteKey(std::wstring_view section, std::wstring_view key) {
  std::vector<std::size_t> doomed;
  ForEachEntryIn(section, [&](std::size_t i) {
    if (EqualsNoCase(lines_[i].name, key)) doomed.push_back(i);
  });
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*it));
  }
  return !doomed.empty();
}

bool IniDocument::DeleteSection(std::wstring_view section) {
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  bool inside = false;
  bool removed = false;
  for (Line& line : lines_) {
    if (line.kind == Kind::kSection) inside = EqualsNoCase(line.name, section);
    if (inside) {
      removed = true;
    } else {
      kept.push_back(std::move(line));
    }
  }
  lines_ = std::move(kept);
  return removed;
}

void IniDocument::AppendLine(std::string text) {
  if (!lines_.empty() && lines_.back().terminator.empty()) lines_.back().terminator = newline_;
  lines_.push_back(Classify(std::move(text), newline_));
}

std::string IniDocument::Serialize() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.text;
    out += line.terminator;
  }
  return out;
}

}  // namespace win32::profile
