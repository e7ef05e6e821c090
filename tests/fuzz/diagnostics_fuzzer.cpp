// Feeds arbitrary names, bytes and times to the generated diagnostic pages:
// the certificate table shown below a certificate error and the page that
// replaces a failed load, and to the data: URIs they travel in. Whatever a
// certificate or a URL holds must reach the page as text: the page's markup
// is the same as for harmless input, so the input adds no tag, no script.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "browser/diagnostics.h"
#include "include/cef_frame.h"
#include "korvel/sim/certificate.h"
#include "korvel/sim/site_table.h"
#include "sim/resolve.h"

namespace {

// Aborting is what makes the fuzzer report the input as a failure; the text on stderr tells which
// rule broke.
void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "diagnostics_fuzzer: %s\n", what);
  std::abort();
}

// A frame that only keeps the URL it was asked to load.
class LoadRecordingFrame : public CefFrame {
 public:
  std::string loaded;

  bool IsValid() override { return true; }
  void Undo() override {}
  void Redo() override {}
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void Del() override {}
  void SelectAll() override {}
  void ViewSource() override {}
  void LoadURL(const CefString& url) override { loaded = url.ToString(); }
  void LoadRequest(CefRefPtr<CefRequest>) override {}
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  bool IsMain() override { return true; }
  bool IsFocused() override { return true; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return 1; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return CefString(); }
  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
  void SendProcessMessage(CefProcessId, CefRefPtr<CefProcessMessage>) override {}

 private:
  // Supplies the reference counting that CefRefPtr uses to own and delete the frame.
  IMPLEMENT_REFCOUNTING(LoadRecordingFrame);
};

// Counts every '<', closing tags included. Escaped text contributes none, so two pages built from
// the same template differ only if some input arrived unescaped.
size_t CountTags(const std::string& html) { return static_cast<size_t>(std::count(html.begin(), html.end(), '<')); }

bool HasScriptTag(std::string html) {
  // Tag names ignore case, so the copy is lowered first and "<ScRiPt" is caught too. The cast to
  // unsigned char matters because tolower is undefined for negative values.
  std::transform(html.begin(), html.end(), html.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return html.find("<script") != std::string::npos;
}

// The same text with nothing a page could mistake for markup, keeping
// emptiness (an empty name falls back to the next one).
std::string Harmless(const std::string& text) { return text.empty() ? std::string() : std::string("x"); }

// Keeps the number of entries as well as which are empty, so both pages have equally many names to
// print: {"<b>", ""} becomes {"x", ""}.
std::vector<std::string> Harmless(const std::vector<std::string>& texts) {
  std::vector<std::string> result;
  for (const std::string& text : texts) result.push_back(Harmless(text));
  return result;
}

korvel::sim::PrincipalFields ConsumePrincipal(FuzzedDataProvider& provider) {
  korvel::sim::PrincipalFields principal;
  principal.common_name = provider.ConsumeRandomLengthString(64);
  // The count is drawn once, giving 0 to 2 names. When the input runs out the provider returns the
  // lower bound and empty strings, so short inputs still build a valid principal.
  for (int i = provider.ConsumeIntegralInRange(0, 2); i > 0; --i) {
    principal.organization_names.push_back(provider.ConsumeRandomLengthString(32));
  }
  for (int i = provider.ConsumeIntegralInRange(0, 2); i > 0; --i) {
    principal.organization_unit_names.push_back(provider.ConsumeRandomLengthString(32));
  }
  return principal;
}

korvel::sim::PrincipalFields Harmless(const korvel::sim::PrincipalFields& principal) {
  // Starts from a full copy, so anything not replaced below stays identical in both certificates.
  korvel::sim::PrincipalFields harmless = principal;
  harmless.common_name = Harmless(principal.common_name);
  harmless.organization_names = Harmless(principal.organization_names);
  harmless.organization_unit_names = Harmless(principal.organization_unit_names);
  return harmless;
}

CefTime ConsumeTime(FuzzedDataProvider& provider) {
  CefTime time;
  // Half the choices keep the default time. The others fill each field from the whole int range,
  // so negative months and huge hours reach the formatter.
  if (provider.ConsumeBool()) return time;
  time.year = provider.ConsumeIntegral<int>();
  time.month = provider.ConsumeIntegral<int>();
  time.day_of_week = provider.ConsumeIntegral<int>();
  time.day_of_month = provider.ConsumeIntegral<int>();
  time.hour = provider.ConsumeIntegral<int>();
  time.minute = provider.ConsumeIntegral<int>();
  time.second = provider.ConsumeIntegral<int>();
  time.millisecond = provider.ConsumeIntegral<int>();
  return time;
}

std::optional<std::string> ConsumeBytes(FuzzedDataProvider& provider) {
  // A missing value and a present but empty one are different cases, and both can be produced.
  if (provider.ConsumeBool()) return std::nullopt;
  return provider.ConsumeRandomLengthString(64);
}

// Builds one certificate from the input and a twin with harmless names, then compares the markup
// of their tables. The order of the provider calls decides which bytes feed which field, so
// reordering them changes what saved inputs mean.
void CheckCertificateTable(FuzzedDataProvider& provider) {
  korvel::sim::CertificateFields fields;
  if (provider.ConsumeBool()) fields.subject = ConsumePrincipal(provider);
  if (provider.ConsumeBool()) fields.issuer = ConsumePrincipal(provider);
  fields.serial_number = ConsumeBytes(provider);
  fields.valid_start = ConsumeTime(provider);
  fields.valid_expiry = ConsumeTime(provider);
  fields.der = ConsumeBytes(provider);
  fields.pem = ConsumeBytes(provider);
  for (int i = provider.ConsumeIntegralInRange(0, 3); i > 0; --i) {
    // Both chains grow together and so have equal length, which is what lets the check below
    // insist that the certificate is accepted.
    fields.issuer_chain_der.push_back(provider.ConsumeRandomLengthString(32));
    fields.issuer_chain_pem.push_back(provider.ConsumeRandomLengthString(32));
  }
  // The same status goes into both tables, so rows that depend on it cannot upset the comparison.
  const auto status = static_cast<cef_cert_status_t>(provider.ConsumeIntegral<int>());

  CefRefPtr<CefX509Certificate> cert = korvel::sim::MakeCertificate(fields);
  Check(cert != nullptr, "a certificate with matching chains was refused");
  const std::string html = client::CertificateInfoHtml(cert, status);
  Check(!HasScriptTag(html), "the certificate table holds a script tag");

  korvel::sim::CertificateFields harmless = fields;
  // Replaced only when present, so a missing subject or issuer is missing from both tables. Serial
  // number, times and encoded bytes stay equal, which leaves the names as the only source of a
  // difference.
  if (fields.subject) harmless.subject = Harmless(*fields.subject);
  if (fields.issuer) harmless.issuer = Harmless(*fields.issuer);
  const std::string reference = client::CertificateInfoHtml(korvel::sim::MakeCertificate(harmless), status);
  // A common name of "<b>" printed raw would give this table one more '<' than its twin, where the
  // name is "x".
  Check(CountTags(html) == CountTags(reference), "a certificate's names added markup to the table");

  // Both tables carry the same times, so markup from a time would raise both counts equally and go
  // unnoticed above. The time text is therefore checked on its own.
  for (const CefTime& time : {fields.valid_start, fields.valid_expiry}) {
    const std::string text = client::CertTimeText(time);
    Check(text.find('<') == std::string::npos, "a time printed markup");
  }
}

// The document a generated data: URI carries, read the way the engine reads it.
std::string Document(const std::string& uri) {
  const korvel::sim::SiteEntry entry = korvel::sim::ResolveUrl(uri);
  // Checked before the body is used, so a URI that fails to resolve is reported as such and not as
  // a difference in content.
  Check(entry.kind == korvel::sim::SiteEntry::Kind::kPage, "a generated data: URI does not load");
  return entry.body;
}

void CheckErrorPage(FuzzedDataProvider& provider) {
  const std::string failed_url = provider.ConsumeRandomLengthString(128);
  const int error_code = provider.ConsumeIntegral<int>();
  // The caller's extra text, escaped as callers must.
  const std::string other_info = client::HtmlEscape(provider.ConsumeRandomLengthString(128));

  // The frame is reference counted, so it is created on the heap and held here while the callee
  // receives a plain pointer.
  CefRefPtr<LoadRecordingFrame> frame = new LoadRecordingFrame;
  client::ShowLoadErrorPage(frame.get(), failed_url, error_code, other_info);
  const std::string page = Document(frame->loaded);
  Check(!HasScriptTag(page), "the error page holds a script tag");

  CefRefPtr<LoadRecordingFrame> reference = new LoadRecordingFrame;
  // The error code is unchanged and other_info was already escaped, so a higher '<' count in the
  // first page points to the failed URL.
  client::ShowLoadErrorPage(reference.get(), Harmless(failed_url), error_code, Harmless(other_info));
  Check(CountTags(page) == CountTags(Document(reference->loaded)), "a failed URL added markup to the error page");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built with an explicit size, so NUL bytes and invalid UTF-8 are kept and the round trip below
  // must return them exactly.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Check(Document(client::BuildDataUri(bytes, "text/html")) == bytes, "BuildDataUri lost bytes");
  // '&' is not in the list because the escapes themselves contain it, as in "&lt;".
  Check(client::HtmlEscape(bytes).find_first_of("<>\"'") == std::string::npos, "HtmlEscape left markup");

  // The provider starts again over the same input that was just tested whole. The certificate
  // check draws first and the error page gets what is left, so a short input may leave it an empty
  // URL.
  FuzzedDataProvider provider(data, size);
  CheckCertificateTable(provider);
  CheckErrorPage(provider);
  return 0;
}
