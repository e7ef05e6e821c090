// Shared helpers of the engine runtime's tests: the shared fixture that gives
// every test a fresh engine and Windows layer, and an application object that
// records what the engine asks of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_task.h"
#include "support/engine_fixture.h"

namespace engine_test {

// The engine is not started: tests start it with the settings and
// application object they examine.
using EngineTest = korvel::testing::EngineFixture;

struct AppOptions {
  bool browser_handler = true;
  bool render_handler = true;
  std::vector<std::string> switches_to_append;
  std::vector<std::pair<std::string, int>> schemes_to_register;
};

// Records each hook as one line in `log`, in call order.
class RecordingApp : public CefApp, public CefBrowserProcessHandler, public CefRenderProcessHandler {
 public:
  RecordingApp(AppOptions options, std::vector<std::string>* log, bool* destroyed = nullptr)
      : options_(std::move(options)), log_(log), destroyed_(destroyed) {}
  ~RecordingApp() override {
    if (destroyed_) *destroyed_ = true;
  }

  CefRefPtr<CefCommandLine> command_line_seen;
  bool command_line_was_writable = false;
  std::vector<bool> scheme_results;

  // CefApp:
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override {
    log_->push_back("command-line:" + process_type.ToString());
    command_line_seen = command_line;
    command_line_was_writable = !command_line->IsReadOnly();
    for (const std::string& name : options_.switches_to_append) command_line->AppendSwitch(name);
  }
  void OnRegisterCustomSchemes(CefRawPtr<CefSchemeRegistrar> registrar) override {
    log_->push_back("schemes");
    for (const auto& [name, options] : options_.schemes_to_register) {
      scheme_results.push_back(registrar->AddCustomScheme(name, options));
    }
  }
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override {
    return options_.browser_handler ? this : nullptr;
  }
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override {
    return options_.render_handler ? this : nullptr;
  }

  // CefBrowserProcessHandler:
  void OnContextInitialized() override {
    log_->push_back(CefCurrentlyOn(TID_UI) ? "context-initialized-on-ui" : "context-initialized-elsewhere");
  }

  // CefRenderProcessHandler:
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override {
    log_->push_back(extra_info ? "render-thread-created" : "render-thread-created-without-info");
  }
  void OnWebKitInitialized() override { log_->push_back("webkit-initialized"); }

 private:
  AppOptions options_;
  std::vector<std::string>* log_;
  bool* destroyed_;
  IMPLEMENT_REFCOUNTING(RecordingApp);
};

// A task that records whether it ran and whether it was destroyed.
class FlagTask : public CefTask {
 public:
  FlagTask(bool* ran, bool* destroyed) : ran_(ran), destroyed_(destroyed) {}
  ~FlagTask() override {
    if (destroyed_) *destroyed_ = true;
  }
  void Execute() override { *ran_ = true; }

 private:
  bool* ran_;
  bool* destroyed_;
  IMPLEMENT_REFCOUNTING(FlagTask);
};

}  // namespace engine_test
