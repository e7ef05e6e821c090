// CefExecuteProcess: the sub-process entry of every process of the engine.
#include <algorithm>

#include "command_line/global_command_line.h"
#include "engine/backend.h"
#include "include/cef_app.h"
#include "runtime/runtime.h"
#include "runtime/scheme_registrar.h"
#include "threads/ui_thread.h"

namespace {

constexpr char kTypeSwitch[] = "type";
constexpr char kRendererType[] = "renderer";

void RecordSubProcessType(const std::wstring& type) {
  engine::runtime::Runtime& state = engine::runtime::State();
  std::lock_guard lock(state.mutex);
  state.last_sub_process_type = type;
}

// The render process's start-up as the application sees it: its main thread
// is created, then the web engine is ready.
void StartRenderer(CefApp& app) {
  CefRefPtr<CefRenderProcessHandler> handler = app.GetRenderProcessHandler();
  if (!handler) return;
  handler->OnRenderThreadCreated(CefListValue::Create());
  handler->OnWebKitInitialized();
}

}  // namespace

int CefExecuteProcess(const CefMainArgs& /*args*/, CefRefPtr<CefApp> application, void* /*windows_sandbox_info*/) {
  engine::ui_thread::AdoptIfUnknown();
  engine::RefillGlobalCommandLine(/*arguments_disabled=*/false);
  CefRefPtr<engine::CommandLineImpl> command_line = engine::GlobalCommandLine();
  if (!command_line->HasSwitch(kTypeSwitch)) {
    RecordSubProcessType(L"");
    return -1;
  }
  const CefString type = command_line->GetSwitchValue(kTypeSwitch);
  RecordSubProcessType(type.ToWString());
  if (application) {
    engine::LetAppAdjustCommandLine(*application, type);
    engine::SchemeRegistrar registrar;
    application->OnRegisterCustomSchemes(&registrar);
    if (type == kRendererType) StartRenderer(*application);
  }
  // Whatever the backend answers, a sub-process never reports itself as the
  // browser process.
  return std::max(0, engine::Backend().RunSubProcess(type.ToWString()));
}
