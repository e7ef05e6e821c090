// The global request context: one per process, holding nothing the sim
// engine needs to keep.
#include "engine/runtime_state.h"
#include "include/cef_request_context.h"

namespace {

class GlobalRequestContext : public CefRequestContext {
 public:
  bool IsSame(CefRefPtr<CefRequestContext> other) override { return other.get() == this; }
  bool IsGlobal() override { return true; }
  CefString GetCachePath() override { return engine::CurrentSettings().cache_path; }

 private:
  IMPLEMENT_REFCOUNTING(GlobalRequestContext);
};

}  // namespace

CefRefPtr<CefRequestContext> CefRequestContext::GetGlobalContext() {
  // Never released: it lives as long as the process, like the engine's own.
  static CefRequestContext* const context = [] {
    auto* made = new GlobalRequestContext();
    made->AddRef();
    return made;
  }();
  return context;
}
