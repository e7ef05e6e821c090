/*
 * Checks how a CEventSource calls its delegates: in the order they were added, until one returns
 * false, with the source's own result telling whether any refused. Listeners append their tag to a
 * log shared within a test, so the log's text is the order of calls. The later tests let a
 * listener's action change, or even destroy, the source while a call is running, and then check
 * which listeners were still reached. Listeners are bound by address and have to outlive the calls
 * that use them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UIlib.h"

using namespace DuiLib;

namespace {

// A listener whose handlers log and may act on the source while it runs.
class Listener {
 public:
  Listener(std::wstring* log, wchar_t tag, bool answer) : log_(log), tag_(tag), answer_(answer) {}
  bool OnEvent(void* param) {
    *log_ += tag_;
    if (action) {
      action();
    }
    return answer_;
  }
  std::function<void()> action;

 private:
  std::wstring* log_;
  wchar_t tag_;
  bool answer_;
};

// A plain function has no object to keep a result in, so it reports through this flag, which the
// test clears before use.
bool g_static_called = false;
bool StaticHandler(void*) {
  g_static_called = true;
  return true;
}

TEST(EventSourceTest, CallsInOrderAndStopsAtTheFirstRefusal) {
  std::wstring log;
  Listener a(&log, L'a', true), b(&log, L'b', false), c(&log, L'c', true);
  CEventSource source;
  source += MakeDelegate(&a, &Listener::OnEvent);
  source += MakeDelegate(&b, &Listener::OnEvent);
  source += MakeDelegate(&c, &Listener::OnEvent);
  EXPECT_FALSE(source(nullptr));
  // The refusal by b ends the round, so c leaves no tag.
  EXPECT_EQ(L"ab", log);

  // The delegate is built anew here, so removal has to match by object and method, not by the
  // identity of the delegate added earlier.
  source -= MakeDelegate(&b, &Listener::OnEvent);
  log.clear();
  EXPECT_TRUE(source(nullptr));
  EXPECT_EQ(L"ac", log);
  EXPECT_EQ(2, source.GetCount());
}

TEST(EventSourceTest, StaticFunctionsAndEmptySources) {
  CEventSource source;
  EXPECT_FALSE(source);
  EXPECT_TRUE(source(nullptr));
  g_static_called = false;
  source += StaticHandler;
  EXPECT_TRUE(source);
  EXPECT_TRUE(source(nullptr));
  EXPECT_TRUE(g_static_called);
  source -= StaticHandler;
  EXPECT_FALSE(source);
}

TEST(EventSourceTest, RemovalDuringACallSkipsTheRemovedOne) {
  std::wstring log;
  CEventSource source;
  Listener a(&log, L'a', true), b(&log, L'b', true);
  a.action = [&] {
    source -= MakeDelegate(&b, &Listener::OnEvent);
    source -= MakeDelegate(&a, &Listener::OnEvent);  // itself, while running
  };
  source += MakeDelegate(&a, &Listener::OnEvent);
  source += MakeDelegate(&b, &Listener::OnEvent);
  EXPECT_TRUE(source(nullptr));
  // a takes b out before b's turn, so the running call must notice the change rather than walk a
  // list fixed at its start.
  EXPECT_EQ(L"a", log);
  EXPECT_FALSE(source);
}

TEST(EventSourceTest, AdditionDuringACallWaitsForTheNextCall) {
  std::wstring log;
  CEventSource source;
  Listener a(&log, L'a', true), b(&log, L'b', true);
  a.action = [&] {
    source += MakeDelegate(&b, &Listener::OnEvent);
    a.action = nullptr;
  };
  source += MakeDelegate(&a, &Listener::OnEvent);
  source(nullptr);
  EXPECT_EQ(L"a", log);
  source(nullptr);
  // The first call logs "a" only; the second logs "ab" behind it.
  EXPECT_EQ(L"aab", log);
}

TEST(EventSourceTest, SourceDestroyedByItsDelegateStopsSafely) {
  std::wstring log;
  auto source = std::make_unique<CEventSource>();
  Listener a(&log, L'a', true), b(&log, L'b', true);
  a.action = [&] { source.reset(); };
  *source += MakeDelegate(&a, &Listener::OnEvent);
  *source += MakeDelegate(&b, &Listener::OnEvent);
  CEventSource* raw = source.get();
  // The source is gone once a's action returns, so the call has to finish without reading its
  // members again. It still answers true, and b is not reached.
  EXPECT_TRUE((*raw)(nullptr));
  EXPECT_EQ(L"a", log);
  EXPECT_EQ(nullptr, source);
}

TEST(EventSourceTest, CopiesAreIndependent) {
  std::wstring log;
  Listener a(&log, L'a', true), b(&log, L'b', true);
  CEventSource original;
  original += MakeDelegate(&a, &Listener::OnEvent);
  CEventSource copy = original;
  copy += MakeDelegate(&b, &Listener::OnEvent);
  original(nullptr);
  EXPECT_EQ(L"a", log);
  copy(nullptr);
  // Only the copy holds b: the original added "a", then the copy adds "ab".
  EXPECT_EQ(L"aab", log);
}

}  // namespace
