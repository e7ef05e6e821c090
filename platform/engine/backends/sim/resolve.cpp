/*
 * Turns a URL into the SiteEntry that a load then acts on. ResolveUrl asks the World's site table
 * first and, failing that, goes by scheme: data: URLs are decoded, file: URLs read from disk, and
 * built-in pages made up on the spot. Failures are returned as entries too, so callers have a
 * single result to look at. The SiteEntry factories at the end set the kind and the fields that go
 * with it. DevToolsUrl writes the query that BuiltInPage reads back.
 */
#include "sim/resolve.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <utility>

#include "include/cef_parser.h"
#include "sim/urls.h"
#include "sim/world.h"

namespace korvel::sim {
namespace {

SiteEntry PageOf(std::string body, std::string mime_type) {
  SiteEntry entry = SiteEntry::Page(std::move(body));
  entry.mime_type = std::move(mime_type);
  return entry;
}

// data:[<mime type>][;charset=...][;base64],<data>
SiteEntry DecodeDataUrl(const std::string& url) {
  // Takes "data:text/html;base64,PGI+#x" apart like this: the comma is at 21, so the header is the
  // 16 characters from 5, "text/html;base64", and the data is "PGI+" once the fragment is cut. The
  // result is a text/html page holding "<b>". A URL without a comma is invalid.
  const size_t comma = url.find(',');
  if (comma == std::string::npos) return SiteEntry::NetError(ERR_INVALID_URL);
  std::string header = url.substr(5, comma - 5);
  std::string data = url.substr(comma + 1);
  // The fragment is cut before percent-decoding, so an escaped "%23" survives as a "#" in the
  // data.
  data = data.substr(0, data.find('#'));
  bool base64 = false;
  // The length test keeps the subtraction from wrapping on a short header. The marker counts only
  // at the very end.
  if (header.size() >= 7 && header.compare(header.size() - 7, 7, ";base64") == 0) {
    base64 = true;
    header.resize(header.size() - 7);
  }
  // Keeps the part before the first semicolon and drops parameters. A header of ";charset=utf-8"
  // leaves an empty type, which becomes text/plain.
  std::string mime_type = header.substr(0, header.find(';'));
  if (mime_type.empty()) mime_type = "text/plain";
  std::string bytes = PercentDecode(data);
  if (base64) {
    // Base64 text may be wrapped over lines. Blanks go only after percent-decoding, which can
    // itself produce them from "%0A" or "%20".
    std::string compact;
    for (char c : bytes) {
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
    }
    CefRefPtr<CefBinaryValue> decoded = CefBase64Decode(compact);
    if (!decoded) return SiteEntry::NetError(ERR_INVALID_URL);
    bytes.assign(decoded->GetSize(), '\0');
    if (!bytes.empty()) decoded->GetData(bytes.data(), bytes.size(), 0);
  }
  return PageOf(std::move(bytes), std::move(mime_type));
}

std::string MimeTypeOfPath(const std::string& path) {
  // Looks for the last dot in the whole path. For "/a.b/readme" the extension comes out as
  // "b/readme", matches nothing and gives text/plain.
  const size_t dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (extension == "htm" || extension == "html") return "text/html";
  if (extension == "png") return "image/png";
  if (extension == "js") return "application/javascript";
  if (extension == "css") return "text/css";
  return "text/plain";
}

SiteEntry ReadFileUrl(const std::string& url) {
  const std::optional<std::string> path = FileUrlToPath(url);
  struct stat info {};
  // The tests run left to right, so `path` is checked before it is dereferenced and `info` is read
  // only after stat succeeded. A directory counts as not found, while a regular file that won't
  // open is reported as access denied below.
  if (!path || ::stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return SiteEntry::NetError(ERR_FILE_NOT_FOUND);
  }
  std::ifstream file(*path, std::ios::binary);
  if (!file) return SiteEntry::NetError(ERR_ACCESS_DENIED);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return PageOf(std::move(bytes), MimeTypeOfPath(*path));
}

SiteEntry BuiltInPage(const std::string& url, const std::string& scheme) {
  if (scheme == "about") return PageOf(std::string(), "text/html");
  if (scheme == "devtools" || scheme == "chrome-devtools") {
    const size_t query = url.find("?url=");
    // Skips the five characters of "?url=" and undoes the encoding of DevToolsUrl, so the title
    // shows the inspected URL in readable form.
    const std::string inspected = query == std::string::npos ? "" : PercentDecode(url.substr(query + 5));
    return PageOf("<html><head><title>DevTools - " + inspected + "</title></head><body></body></html>",
                  "text/html");
  }
  return PageOf("<html><head><title>" + url + "</title></head><body></body></html>", "text/html");
}

}  // namespace

SiteEntry ResolveUrl(const std::string& url) {
  // The table comes first, so an entry there overrides even a file on disk or a built-in page.
  if (std::optional<SiteEntry> entry = World::Get().Site(url)) return *entry;
  const std::string scheme = SchemeOf(url);
  if (scheme == "data") return DecodeDataUrl(url);
  if (scheme == "file") return ReadFileUrl(url);
  if (scheme == "about" || scheme == "chrome" || scheme == "devtools" || scheme == "chrome-devtools") {
    return BuiltInPage(url, scheme);
  }
  return SiteEntry::NetError(ERR_NAME_NOT_RESOLVED);
}

std::string NormalizeUrlForLoad(const std::string& text) { return NormalizeUrl(text); }

std::string DevToolsUrl(const std::string& inspected_url) {
  // Encoding keeps a "?", "&" or "#" of the inspected URL from being read as part of this one.
  // With `false`, spaces become "%20" and not "+".
  return "devtools://devtools/inspector.html?url=" + CefURIEncode(inspected_url, false).ToString();
}

SiteEntry SiteEntry::Page(std::string html, int status) {
  SiteEntry entry;
  entry.kind = Kind::kPage;
  entry.body = std::move(html);
  entry.status = status;
  return entry;
}

SiteEntry SiteEntry::NetError(cef_errorcode_t error, std::string text) {
  SiteEntry entry;
  entry.kind = Kind::kNetError;
  entry.error = error;
  // Without a text of its own the entry gets the error's standard name.
  entry.error_text = text.empty() ? NetErrorText(error) : std::move(text);
  return entry;
}

SiteEntry SiteEntry::CertificateError(cef_errorcode_t error, CefRefPtr<CefX509Certificate> certificate,
                                      cef_cert_status_t status, std::string html) {
  // Starts as a page so that the body and status are ready to serve if the client lets the load go
  // on. The kind must be set after Page, which sets kPage.
  SiteEntry entry = Page(std::move(html));
  entry.kind = Kind::kCertificateError;
  entry.error = error;
  entry.error_text = NetErrorText(error);
  entry.certificate = std::move(certificate);
  entry.cert_status = status;
  return entry;
}

SiteEntry SiteEntry::AuthChallenge(AuthRequirement auth, std::string html) {
  // Built on Page for the same reason: this body is served once the challenge is answered.
  SiteEntry entry = Page(std::move(html));
  entry.kind = Kind::kAuthChallenge;
  entry.auth = std::move(auth);
  return entry;
}

SiteEntry SiteEntry::Download(std::string suggested_name, std::string bytes, std::string mime_type) {
  SiteEntry entry;
  entry.kind = Kind::kDownload;
  entry.suggested_name = std::move(suggested_name);
  entry.body = std::move(bytes);
  entry.mime_type = std::move(mime_type);
  return entry;
}

}  // namespace korvel::sim
