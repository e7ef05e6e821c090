/*
 * Turns what is asked of a frame into work for its browser: loads become navigations on the UI
 * thread, edit commands and scripts become entries in the browser's record, and an alert found in
 * a script is shown from a later task. The URL, validity, generation and browser reference are
 * guarded by the frame's mutex and copied out, so the browser is called without it held. Detach
 * ends this: afterwards loads, scripts and edit commands do nothing.
 */
#include "sim/sim_frame.h"

#include <utility>

#include "sim/navigation.h"
#include "sim/page_content.h"
#include "sim/script_dialogs.h"
#include "sim/sim_browser.h"
#include "shared/tasks.h"

namespace korvel::sim {

SimFrame::SimFrame(CefRefPtr<SimBrowser> browser, int64 id, int64 parent_id, std::string name, bool is_main)
    : id_(id), parent_id_(parent_id), name_(std::move(name)), is_main_(is_main), browser_(std::move(browser)) {}

CefRefPtr<SimBrowser> SimFrame::browser() {
  std::lock_guard lock(mutex_);
  return browser_;
}

std::string SimFrame::url() {
  std::lock_guard lock(mutex_);
  return url_;
}

void SimFrame::SetUrl(const std::string& url) {
  std::lock_guard lock(mutex_);
  url_ = url;
}

// Answers the value after the increment: a new frame stands at 0, so the first call answers 1.
std::uint64_t SimFrame::BumpGeneration() {
  std::lock_guard lock(mutex_);
  return ++generation_;
}

std::uint64_t SimFrame::generation() {
  std::lock_guard lock(mutex_);
  return generation_;
}

void SimFrame::Detach() {
  // Outlives the locked block, so the browser reference, possibly the last, is dropped only after
  // the mutex is free.
  CefRefPtr<SimBrowser> released;
  {
    std::lock_guard lock(mutex_);
    valid_ = false;
    // Work that remembered the earlier generation no longer matches, just as if a newer navigation
    // had begun.
    ++generation_;
    released = std::move(browser_);
    browser_ = nullptr;
  }
}

bool SimFrame::IsValid() {
  std::lock_guard lock(mutex_);
  return valid_;
}

// A detached frame has no browser, so its command is dropped silently.
void SimFrame::RunEditCommand(int command_id) {
  if (CefRefPtr<SimBrowser> owner = browser()) {
    owner->EditRecord([command_id](BrowserRecord& record) { record.engine_commands.push_back(command_id); });
  }
}

void SimFrame::Undo() { RunEditCommand(MENU_ID_UNDO); }
void SimFrame::Redo() { RunEditCommand(MENU_ID_REDO); }
void SimFrame::Cut() { RunEditCommand(MENU_ID_CUT); }
void SimFrame::Copy() { RunEditCommand(MENU_ID_COPY); }
void SimFrame::Paste() { RunEditCommand(MENU_ID_PASTE); }
void SimFrame::Del() { RunEditCommand(MENU_ID_DELETE); }
void SimFrame::SelectAll() { RunEditCommand(MENU_ID_SELECT_ALL); }
void SimFrame::ViewSource() { RunEditCommand(MENU_ID_VIEW_SOURCE); }

void SimFrame::LoadURL(const CefString& url) {
  // Off the UI thread the call posts itself again, with a counted reference that keeps the frame
  // alive and its own copy of the URL. Validity is checked only in the second run, so a Detach in
  // between is noticed.
  if (!CefCurrentlyOn(TID_UI)) {
    CefRefPtr<SimFrame> self(this);
    const std::string text = url.ToString();
    engine::PostUi([self, text] { self->LoadURL(text); });
    return;
  }
  if (!IsValid()) return;
  StartNavigation(this, NavigationRequest{url.ToString()});
}

void SimFrame::LoadRequest(CefRefPtr<CefRequest> request) {
  if (request) LoadURL(request->GetURL());
}

void SimFrame::ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) {
  CefRefPtr<SimBrowser> owner = browser();
  if (!owner || !IsValid()) return;
  ScriptRun run{id_, code.ToString(), script_url.ToString(), start_line};
  // Recorded at once, whether or not the script holds an alert.
  owner->EditRecord([&run](BrowserRecord& record) { record.scripts.push_back(run); });
  // Scripts run in the page later, apart from the page's own scripts (which
  // the sim engine does not run), so an alert shows its own text; only an
  // alert has an effect here.
  if (std::optional<std::string> message = AlertMessage(code)) {
    // The task holds both references: the frame may be detached before it runs, and would then no
    // longer lead to its browser.
    CefRefPtr<SimFrame> self(this);
    engine::PostUi([owner, self, text = *message] { ShowAlert(owner, self, text); });
  }
}

// Focus is tracked for the browser as a whole and credited to the main frame; a child frame
// answers false even while the browser has it.
bool SimFrame::IsFocused() {
  CefRefPtr<SimBrowser> owner = browser();
  return owner && is_main_ && owner->focused();
}

// Answers -1 once detached, although id_ itself is kept.
int64 SimFrame::GetIdentifier() {
  std::lock_guard lock(mutex_);
  return valid_ ? id_ : -1;
}

CefRefPtr<CefFrame> SimFrame::GetParent() {
  CefRefPtr<SimBrowser> owner = browser();
  if (!owner || is_main_) return nullptr;
  return owner->FindFrame(parent_id_).get();
}

CefString SimFrame::GetURL() { return url(); }

CefRefPtr<CefBrowser> SimFrame::GetBrowser() { return browser().get(); }

void SimFrame::SendProcessMessage(CefProcessId, CefRefPtr<CefProcessMessage>) {
  // The sim engine has no render process to deliver it to.
}

}  // namespace korvel::sim
