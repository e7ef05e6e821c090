/*
 * Picks titles, iframes and alert messages out of text by plain string search, without building a
 * document tree or running script. DocumentTitle and FrameTags share a case-insensitive search and
 * an entity decoder; FrameTags also reads attributes and resolves each source against the
 * document's URL. Broken markup gives a best-effort result, while AlertMessage rejects a script
 * that departs from its one accepted form. The functions keep no state between calls.
 */
#include "sim/page_content.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "sim/urls.h"

namespace korvel::sim {
namespace {

// Case-insensitive search for an ASCII `needle` from `from`.
size_t FindNoCase(const std::string& text, const std::string& needle, size_t from) {
  // Clamping `from` keeps the start iterator within the text, so a start past the end finds
  // nothing.
  auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                        needle.begin(), needle.end(), [](char a, char b) {
                          // tolower is undefined for negative values, which bytes above 127 would
                          // be where char is signed.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                        });
  return it == text.end() ? std::string::npos : static_cast<size_t>(it - text.begin());
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string DecodeEntities(const std::string& text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
  std::string decoded;
  // One pass, and decoded text is not read again: "&amp;lt;" becomes "&lt;", not "<". Entities
  // outside the table are copied as they stand.
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, value] : kEntities) {
        if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
          decoded += value;
          i += std::char_traits<char>::length(entity);
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) decoded += text[i++];
  }
  return decoded;
}

std::string CollapseSpaces(const std::string& text) {
  std::string collapsed;
  bool pending_space = false;
  for (char c : text) {
    if (IsSpace(c)) {
      // A space is only noted here and written before the next visible character, so leading and
      // trailing ones vanish: "  a \n b " gives "a b".
      pending_space = !collapsed.empty();
      continue;
    }
    if (pending_space) collapsed += ' ';
    pending_space = false;
    collapsed += c;
  }
  return collapsed;
}

// The value of attribute `name` inside one tag's text (between '<' and '>').
std::optional<std::string> AttributeValue(const std::string& tag, const std::string& name) {
  size_t position = 0;
  while ((position = FindNoCase(tag, name, position)) != std::string::npos) {
    // White space must come before the name, so "data-src" does not match "src". A match at offset
    // 0 fails too, which is why FrameTags puts a space in front.
    const bool starts_word = position > 0 && IsSpace(tag[position - 1]);
    size_t cursor = position + name.size();
    position = cursor;
    if (!starts_word) continue;
    while (cursor < tag.size() && IsSpace(tag[cursor])) ++cursor;
    // Rejects longer names and attributes without a value: in "srcdoc=..." the character after
    // "src" is "d", so the search goes on.
    if (cursor >= tag.size() || tag[cursor] != '=') continue;
    ++cursor;
    while (cursor < tag.size() && IsSpace(tag[cursor])) ++cursor;
    if (cursor >= tag.size()) return std::string();
    const char quote = tag[cursor];
    if (quote == '"' || quote == '\'') {
      const size_t end = tag.find(quote, cursor + 1);
      // Without a closing quote the value runs to the end of the tag.
      return DecodeEntities(tag.substr(cursor + 1, end == std::string::npos ? std::string::npos : end - cursor - 1));
    }
    size_t end = cursor;
    while (end < tag.size() && !IsSpace(tag[end]) && tag[end] != '>') ++end;
    return DecodeEntities(tag.substr(cursor, end - cursor));
  }
  return std::nullopt;
}

}  // namespace

std::string DocumentTitle(const std::string& html) {
  const size_t open = FindNoCase(html, "<title", 0);
  if (open == std::string::npos) return {};
  const size_t text_start = html.find('>', open);
  if (text_start == std::string::npos) return {};
  const size_t close = FindNoCase(html, "</title", text_start);
  // Without a closing tag the title is the rest of the document.
  const std::string raw = html.substr(text_start + 1, close == std::string::npos ? std::string::npos
                                                                                 : close - text_start - 1);
  // Entities are decoded first, so that the space from "&nbsp;" is collapsed as well.
  return CollapseSpaces(DecodeEntities(raw));
}

std::vector<FrameTag> FrameTags(const std::string& html, const std::string& document_url) {
  std::vector<FrameTag> tags;
  size_t position = 0;
  while ((position = FindNoCase(html, "<iframe", position)) != std::string::npos) {
    // 7 is the length of "<iframe". The search resumes right behind it, so each match moves
    // forward.
    const size_t after = position + 7;
    position = after;
    // The name must end here, or a longer element name such as "<iframes" would count.
    if (after < html.size() && !IsSpace(html[after]) && html[after] != '>' && html[after] != '/') continue;
    const size_t end = html.find('>', after);
    const std::string tag = html.substr(after, end == std::string::npos ? std::string::npos : end - after);
    FrameTag frame;
    frame.name = AttributeValue(" " + tag, "name").value_or("");
    const std::string src = AttributeValue(" " + tag, "src").value_or("");
    frame.src = src.empty() ? "about:blank" : ResolveReference(document_url, src);
    // A reference that resolves to nothing still yields a frame, with a blank document.
    if (frame.src.empty()) frame.src = "about:blank";
    tags.push_back(std::move(frame));
  }
  return tags;
}

std::optional<std::string> AlertMessage(const CefString& script) {
  static const std::u16string kStart = u"alert('";
  static const std::u16string kEnd = u");";
  const std::u16string code = script.ToString16();
  if (!code.starts_with(kStart)) return std::nullopt;
  std::u16string message;
  size_t i = kStart.size();
  for (;; ++i) {
    if (i >= code.size()) return std::nullopt;
    const char16_t c = code[i];
    if (c == u'\'') break;
    if (c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029') return std::nullopt;
    if (c == u'\\') {
      // Only a backslash or a single quote may be escaped: alert('It\'s'); gives "It's", while a
      // literal containing \n is refused.
      if (i + 1 >= code.size() || (code[i + 1] != u'\\' && code[i + 1] != u'\'')) return std::nullopt;
      message += code[++i];
      continue;
    }
    message += c;
  }
  // The rest after the closing quote must be exactly ");", so trailing spaces or further
  // statements give nothing. When the quote ends the script, i + 1 equals its size, which compare
  // still accepts.
  if (code.compare(i + 1, std::u16string::npos, kEnd) != 0) return std::nullopt;
  return CefString(message).ToString();
}

}  // namespace korvel::sim
