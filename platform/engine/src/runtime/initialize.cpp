// CefInitialize and CefShutdown: the browser process's engine life span.
#include "command_line/global_command_line.h"
#include "engine/backend.h"
#include "include/cef_app.h"
#include "runtime/runtime.h"
#include "runtime/scheme_registrar.h"
#include "threads/engine_threads.h"
#include "threads/ui_thread.h"

namespace {

std::wstring Text(const cef_string_t& str) { return CefString(&str).ToWString(); }

// Turns the C flags, where any nonzero value means on, and the C strings into values of the
// engine's own, so that the result does not lean on the caller's strings.
engine::AppliedSettings Apply(const CefSettings& settings) {
  engine::AppliedSettings applied;
  applied.no_sandbox = settings.no_sandbox != 0;
  applied.multi_threaded_message_loop = settings.multi_threaded_message_loop != 0;
  applied.external_message_pump = settings.external_message_pump != 0;
  applied.windowless_rendering_enabled = settings.windowless_rendering_enabled != 0;
  applied.command_line_args_disabled = settings.command_line_args_disabled != 0;
  applied.persist_session_cookies = settings.persist_session_cookies != 0;
  applied.ignore_certificate_errors = settings.ignore_certificate_errors != 0;
  applied.browser_subprocess_path = Text(settings.browser_subprocess_path);
  applied.cache_path = Text(settings.cache_path);
  applied.root_cache_path = Text(settings.root_cache_path);
  applied.user_data_path = Text(settings.user_data_path);
  applied.user_agent = Text(settings.user_agent);
  applied.locale = Text(settings.locale);
  applied.log_file = Text(settings.log_file);
  applied.accept_language_list = Text(settings.accept_language_list);
  applied.log_severity = settings.log_severity;
  // Logging has no switch of its own: every severity but LOGSEVERITY_DISABLE turns it on.
  applied.logging_enabled = settings.log_severity != LOGSEVERITY_DISABLE;
  applied.remote_debugging_port = settings.remote_debugging_port;
  applied.background_color = settings.background_color;
  return applied;
}

// Claims the runtime for one start-up; false when it is running already.
bool Claim() {
  engine::runtime::Runtime& state = engine::runtime::State();
  std::lock_guard lock(state.mutex);
  if (state.running) return false;
  state.running = true;
  return true;
}

}  // namespace

// The calling thread becomes the UI thread. Returns false when the engine is running already or
// the backend refuses to start; after a refusal a later call may try again.
bool CefInitialize(const CefMainArgs& /*args*/, const CefSettings& settings, CefRefPtr<CefApp> application,
                   void* /*windows_sandbox_info*/) {
  if (!Claim()) return false;
  engine::runtime::Runtime& state = engine::runtime::State();
  engine::ui_thread::Adopt();
  const engine::AppliedSettings applied = Apply(settings);
  // The command line must be filled before the application gets to adjust it below.
  engine::RefillGlobalCommandLine(applied.command_line_args_disabled);
  engine::SchemeRegistrar registrar;
  if (application) {
    // The empty process type stands for the browser process; CefExecuteProcess passes the value of
    // the type switch instead.
    engine::LetAppAdjustCommandLine(*application, CefString());
    application->OnRegisterCustomSchemes(&registrar);
  }
  // Called without the lock, since the backend may query the runtime. IsInitialized() is true by
  // now, but CurrentSettings() and CurrentApp() still give their empty values.
  if (!engine::Backend().Initialize(applied)) {
    std::lock_guard lock(state.mutex);
    state.running = false;
    return false;
  }
  {
    // Settings, app and schemes are published under one lock and before the threads start, so a
    // task on those threads finds all three.
    std::lock_guard lock(state.mutex);
    state.settings = applied;
    state.app = application;
    state.schemes = registrar.schemes();
  }
  engine::threads::Start();
  if (application) {
    // The handler comes last and is called unlocked, so the application meets a running engine and
    // may query it.
    if (CefRefPtr<CefBrowserProcessHandler> handler = application->GetBrowserProcessHandler()) {
      handler->OnContextInitialized();
    }
  }
  return true;
}

void CefShutdown() {
  if (!engine::ui_thread::IsCurrent()) return;
  engine::runtime::Runtime& state = engine::runtime::State();
  {
    // The lock is dropped again before the teardown: a task that is still being drained may ask
    // for the runtime's state and would otherwise block for good.
    std::lock_guard lock(state.mutex);
    if (!state.running) return;
  }
  // Threads first, so that nothing they still run meets a stopped backend;
  // UI tasks last, since draining may have posted some.
  engine::threads::Stop();
  engine::Backend().Shutdown();
  engine::ui_thread::ReleasePending();
  // Declared outside the locked block so that the reference is released after the mutex; the
  // application's destructor may then query the runtime.
  CefRefPtr<CefApp> app;
  {
    std::lock_guard lock(state.mutex);
    app = std::move(state.app);
    state.settings = engine::AppliedSettings();
    state.schemes.clear();
    // Cleared only after the teardown, so a CefInitialize call made meanwhile is turned away.
    state.running = false;
  }
}
