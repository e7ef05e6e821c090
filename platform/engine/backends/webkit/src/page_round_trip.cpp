// Messages to a page's process are handled in the order they were sent: the
// answer to an empty script comes after everything sent before it.
#include "page_round_trip.h"

#include <memory>
#include <utility>

namespace korvel::webkit {
namespace {

constexpr guint kAnswerWaitMs = 1000;

// Shared by the script's answer and the timer: whichever comes first runs it.
struct Waiter {
  std::function<void()> then;
  guint timer = 0;
  void Run() {
    if (std::function<void()> once = std::exchange(then, nullptr)) once();
  }
};

void Answered(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<Waiter>> waiter(static_cast<std::shared_ptr<Waiter>*>(data));
  GError* error = nullptr;
  // No value is wanted, only that an answer came; an error is an answer too.
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
    g_object_unref(value);
  }
  if (error != nullptr) g_error_free(error);
  if (const guint timer = std::exchange((*waiter)->timer, 0)) g_source_remove(timer);
  (*waiter)->Run();
}

gboolean TimedOut(gpointer data) {
  const std::shared_ptr<Waiter>& waiter = *static_cast<std::shared_ptr<Waiter>*>(data);
  waiter->timer = 0;
  waiter->Run();
  return G_SOURCE_REMOVE;
}

void DropWaiter(gpointer data) { delete static_cast<std::shared_ptr<Waiter>*>(data); }

}  // namespace

void AfterPageCaughtUp(WebKitWebView* view, std::function<void()> then) {
  if (view == nullptr) {
    then();
    return;
  }
  auto waiter = std::make_shared<Waiter>();
  waiter->then = std::move(then);
  waiter->timer = g_timeout_add_full(G_PRIORITY_DEFAULT, kAnswerWaitMs, &TimedOut,
                                     new std::shared_ptr<Waiter>(waiter), &DropWaiter);
  static constexpr char kNothing[] = "0";
  webkit_web_view_evaluate_javascript(view, kNothing, -1, nullptr, nullptr, nullptr, &Answered,
                                      new std::shared_ptr<Waiter>(waiter));
}

}  // namespace korvel::webkit
