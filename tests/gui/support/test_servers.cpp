/*
 * Starts a Python program that runs the test servers and learns from the one JSON line it prints
 * which ports, certificates and credentials it uses. ReadLine fetches that line under a time
 * limit, JsonReader turns it into a Json tree, and Start copies the fields into members and
 * refuses a report that lacks needed ones. The accessors then answer from those members, so Start
 * has to succeed first. SeenRequests differs in that it reads the program's log file afresh at
 * each call.
 */
#include "test_servers.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "child_process.h"

namespace korvel::testing {
namespace {

// Just enough JSON for the program's one report line: objects, strings,
// integers (and the other literals, skipped over).
struct Json {
  enum class Kind { kNull, kBool, kNumber, kString, kObject, kArray } kind = Kind::kNull;
  // Also holds a bool: 1 for true, 0 for false.
  long long number = 0;
  std::string text;
  // In an object keys[i] names values[i], so both grow together. An array fills `values` alone.
  std::vector<std::string> keys;
  std::vector<Json> values;

  // The first of duplicate keys wins. Null for a missing key and for anything but an object, whose
  // `keys` is empty. The pointer lasts as long as this value does.
  const Json* Get(const std::string& key) const {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return &values[i];
    }
    return nullptr;
  }
};

// Recursive descent over one string, with at_ as the shared cursor. A method answers false at the
// first error and may leave its output half filled, so the result counts only once ReadDocument
// answers true. The text is held by reference and must outlive the reader.
class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : text_(text) {}

  bool ReadDocument(Json* out) {
    if (!ReadValue(out, 0)) return false;
    // White space may follow the value, but anything else makes the document fail.
    SkipSpace();
    return at_ == text_.size();
  }

 private:
  // Bounds the recursion. The outermost value has depth 0, so 17 levels pass and the next one
  // fails.
  static constexpr int kMaxDepth = 16;

  void SkipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  // Skips white space even when `c` does not follow, but moves past a character only on a match.
  bool Take(char c) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool TakeWord(const std::string& word) {
    if (text_.compare(at_, word.size(), word) != 0) return false;
    at_ += word.size();
    return true;
  }

  // The first character decides the kind. ReadObject, ReadArray and ReadString rely on the cursor
  // still standing on their opening character.
  bool ReadValue(Json* out, int depth) {
    if (depth > kMaxDepth) return false;
    SkipSpace();
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    if (c == '{') return ReadObject(out, depth);
    if (c == '[') return ReadArray(out, depth);
    if (c == '"') {
      out->kind = Json::Kind::kString;
      return ReadString(&out->text);
    }
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) return ReadNumber(out);
    if (TakeWord("true")) {
      out->kind = Json::Kind::kBool;
      out->number = 1;
      return true;
    }
    if (TakeWord("false")) {
      out->kind = Json::Kind::kBool;
      return true;
    }
    // A null needs no more, as kind starts out as kNull.
    return TakeWord("null");
  }

  bool ReadObject(Json* out, int depth) {
    out->kind = Json::Kind::kObject;
    ++at_;
    // The empty object is settled first because the loop insists on a member. For the same reason
    // a comma before the closing brace is refused.
    if (Take('}')) return true;
    do {
      SkipSpace();
      std::string key;
      Json value;
      // ReadString steps over its first character unchecked, so the quote is tested here.
      if (at_ >= text_.size() || text_[at_] != '"' || !ReadString(&key) || !Take(':') ||
          !ReadValue(&value, depth + 1)) {
        return false;
      }
      out->keys.push_back(std::move(key));
      out->values.push_back(std::move(value));
    } while (Take(','));
    return Take('}');
  }

  bool ReadArray(Json* out, int depth) {
    out->kind = Json::Kind::kArray;
    ++at_;
    if (Take(']')) return true;
    do {
      Json value;
      if (!ReadValue(&value, depth + 1)) return false;
      out->values.push_back(std::move(value));
    } while (Take(','));
    return Take(']');
  }

  bool ReadNumber(Json* out) {
    size_t start = at_;
    if (text_[at_] == '-') ++at_;
    // Takes the whole run of number characters, so that the cursor ends up behind a fraction too;
    // strtoll then keeps the integer part: 12.9 gives 12.
    while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.' ||
                                  text_[at_] == 'e' || text_[at_] == 'E' || text_[at_] == '+' || text_[at_] == '-')) {
      ++at_;
    }
    std::string digits = text_.substr(start, at_ - start);
    char* end = nullptr;
    out->kind = Json::Kind::kNumber;
    out->number = std::strtoll(digits.c_str(), &end, 10);
    // strtoll leaves `end` at the start when it found no digits, as for a lone minus sign.
    return end != digits.c_str();
  }

  // Splits the code point into groups of six bits behind a lead byte that tells the length. For
  // example 0x20AC takes the third branch and becomes E2 82 AC.
  static void AppendUtf8(unsigned code, std::string* out) {
    if (code < 0x80) {
      out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (code >> 6)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (code >> 12)));
      out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (code >> 18)));
      out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  // Wants exactly four hex digits and leaves the cursor behind them: 00e9 gives 0xE9.
  bool ReadHex4(unsigned* code) {
    if (at_ + 4 > text_.size()) return false;
    *code = 0;
    for (int i = 0; i < 4; ++i) {
      char c = text_[at_++];
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
      *code = *code * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                     ? c - '0'
                                                     : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    return true;
  }

  bool ReadString(std::string* out) {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '"') return true;
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      if (at_ >= text_.size()) return false;
      char escaped = text_[at_++];
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          out->push_back(escaped);
          break;
        case 'b':
          out->push_back('\b');
          break;
        case 'f':
          out->push_back('\f');
          break;
        case 'n':
          out->push_back('\n');
          break;
        case 'r':
          out->push_back('\r');
          break;
        case 't':
          out->push_back('\t');
          break;
        case 'u': {
          unsigned code = 0;
          if (!ReadHex4(&code)) return false;
          // Code points above 0xFFFF come as two escapes, and a first half without its second is
          // refused. For d83d and de00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          if (code >= 0xD800 && code < 0xDC00) {
            unsigned low = 0;
            if (!TakeWord("\\u") || !ReadHex4(&low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(code, out);
          break;
        }
        default:
          return false;
      }
    }
    // The text ended before the closing quote.
    return false;
  }

  const std::string& text_;
  size_t at_ = 0;
};

// A missing key and a value of another kind both read as empty, which Start's checks treat as not
// reported.
std::string Text(const Json& object, const std::string& key) {
  const Json* value = object.Get(key);
  return value != nullptr && value->kind == Json::Kind::kString ? value->text : std::string();
}

long long Number(const Json& object, const std::string& key) {
  const Json* value = object.Get(key);
  return value != nullptr && value->kind == Json::Kind::kNumber ? value->number : 0;
}

// One line from `fd`, or false when it ended or `limit` passed first (a guard
// against a hung program, not a measurement).
bool ReadLine(int fd, std::chrono::milliseconds limit, std::string* line) {
  // One deadline for the whole line, so output that trickles in does not extend the limit.
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::string got;
  while (true) {
    size_t newline = got.find('\n');
    if (newline != std::string::npos) {
      *line = got.substr(0, newline);
      return true;
    }
    // Less than a millisecond counts as passed. It also keeps a negative timeout from poll, which
    // would wait without end.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd waiting{fd, POLLIN, 0};
    int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[4096];
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    // Zero means that the program closed its output before finishing a line.
    if (count <= 0) return false;
    // A read may bring just part of a line, so the pieces are gathered until a newline shows up.
    got.append(buffer, static_cast<size_t>(count));
  }
}

}  // namespace

// A repeatable pattern, so a download can be checked without a stored copy: it starts 3, 10, 17
// and wraps at index 37, where 262 becomes 6. It repeats every 256 bytes. `size` must not be
// negative.
std::string DownloadBytes(int size) {
  std::string bytes(static_cast<size_t>(size), '\0');
  for (int i = 0; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(((i % 256) * 7 + 3) % 256);
  return bytes;
}

TestServers::TestServers() = default;
TestServers::~TestServers() = default;

std::string TestServers::ScriptPath() { return std::string(KORVEL_SOURCE_DIR) + "/tests/servers/test_servers.py"; }

bool TestServers::Start(const std::string& scratch_dir, std::string* problem) {
  std::string script = ScriptPath();
  std::error_code ignored;
  // With an error code the check does not throw; a path that cannot be examined counts as missing.
  if (!std::filesystem::is_regular_file(script, ignored)) {
    *problem = "the server program is missing: " + script;
    return false;
  }
  // The output is piped because the report is read from it below.
  process_ = std::make_unique<ChildProcess>(std::vector<std::string>{"python3", script, "--dir", scratch_dir},
                                            ChildStreams::kPiped);
  if (!process_->running()) {
    *problem = "cannot start python3 (is it in PATH?)";
    return false;
  }
  std::string line;
  // It makes its certificates with openssl first: seconds on a busy machine.
  // A limit, not an expectation.
  if (!ReadLine(process_->output_fd(), std::chrono::seconds(60), &line)) {
    *problem = "the server program did not report its ports (its error output is in the test's)";
    process_->Stop();
    return false;
  }
  Json report;
  if (!JsonReader(line).ReadDocument(&report) || report.kind != Json::Kind::kObject) {
    *problem = "the server program's report is not JSON: " + line;
    process_->Stop();
    return false;
  }

  const Json* ports = report.Get("ports");
  if (ports != nullptr) {
    for (size_t i = 0; i < ports->keys.size(); ++i) {
      // Anything but a number is left out, so Port answers -1 for it and the check further down
      // names the server.
      if (ports->values[i].kind == Json::Kind::kNumber)
        ports_[ports->keys[i]] = static_cast<int>(ports->values[i].number);
    }
  }
  const Json* certificates = report.Get("certificates");
  if (certificates != nullptr) {
    for (const char* name : {"self_signed", "wrong_host", "expired", "not_yet_valid"}) {
      const Json* facts = certificates->Get(name);
      // Skipped here, but noticed below, where all four must be present.
      if (facts == nullptr) continue;
      certificates_[name] = CertificateFacts{Text(*facts, "pem"),
                                             Text(*facts, "der"),
                                             Text(*facts, "subject"),
                                             Text(*facts, "issuer"),
                                             Text(*facts, "serial"),
                                             Number(*facts, "not_before_unix"),
                                             Number(*facts, "not_after_unix")};
    }
    if (const Json* client = certificates->Get("client"); client != nullptr) {
      client_ = ClientCertificate{Text(*client, "pem"), Text(*client, "key"), Text(*client, "p12"),
                                  Text(*client, "subject"), std::string()};
    }
    // Comes after client_ is assigned as a whole, which would otherwise wipe this path.
    if (const Json* ca = certificates->Get("client_ca"); ca != nullptr) client_.ca_pem_path = Text(*ca, "pem");
  }
  if (const Json* credentials = report.Get("credentials"); credentials != nullptr) {
    credentials_ = ServerCredentials{Text(*credentials, "user"), Text(*credentials, "password"),
                                     Text(*credentials, "proxy_user"), Text(*credentials, "proxy_password")};
  }

  cookie_log_ = Text(report, "cookie_log");
  if (cookie_log_.empty()) {
    *problem = "the server program reported no cookie log: " + line;
    process_->Stop();
    return false;
  }

  for (const char* name : {"http", "https", "https_wrong_host", "https_expired", "https_not_yet_valid",
                           "https_client_cert", "proxy", "refused"}) {
    // Covers both a port that was not reported (-1) and one reported as zero or less.
    if (Port(name) <= 0) {
      *problem = std::string("the server program reported no port for ") + name + ": " + line;
      process_->Stop();
      return false;
    }
  }
  if (certificates_.size() != 4 || client_.pem_path.empty() || client_.ca_pem_path.empty()) {
    *problem = "the server program reported no certificates: " + line;
    process_->Stop();
    return false;
  }
  return true;
}

// Answers -1 for an unknown name, and for each name before Start.
int TestServers::Port(const std::string& name) const {
  auto found = ports_.find(name);
  return found == ports_.end() ? -1 : found->second;
}

std::string TestServers::Url(const std::string& server, const std::string& path) const {
  int port = Port(server);
  if (port <= 0) return std::string();
  // Tests for a prefix, so https_expired gives https, while proxy and refused give http.
  std::string scheme = server.rfind("https", 0) == 0 ? "https" : "http";
  return scheme + "://127.0.0.1:" + std::to_string(port) + path;
}

std::vector<SeenRequest> TestServers::SeenRequests() const {
  std::vector<SeenRequest> seen;
  // A log that cannot be opened gives an empty list, the same as one with no requests.
  std::ifstream log(cookie_log_);
  std::string line;
  // A line still being written has no newline yet: getline gives it only
  // once whole, and a torn last one is left for the next call.
  while (std::getline(log, line) && !log.eof()) {
    // Splits at the first tab; further tabs stay in the second field. A line without one is
    // skipped.
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    seen.push_back(SeenRequest{line.substr(0, tab), line.substr(tab + 1)});
  }
  return seen;
}

// An unknown name gives a shared empty record, so the reference is valid either way and the caller
// can tell by the empty fields.
const CertificateFacts& TestServers::Certificate(const std::string& name) const {
  static const CertificateFacts kNone;
  auto found = certificates_.find(name);
  return found == certificates_.end() ? kNone : found->second;
}

}  // namespace korvel::testing
