/*
 * Checks the reference counting beneath the engine's objects, for CefRefPtr as well as
 * scoped_refptr. Small test classes report their own destruction through a pointer to a variable
 * in the test, so each test can tell when the last holder let go. That variable must outlive the
 * object, because the destructor writes to it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "include/base/cef_ref_counted.h"
#include "include/cef_app.h"

namespace {

// The counter is atomic because the last reference may be dropped on whichever thread holds it.
class Counted : public virtual CefBaseRefCounted {
 public:
  explicit Counted(std::atomic<int>* deletions) : deletions_(deletions) {}
  ~Counted() override { ++*deletions_; }

 private:
  std::atomic<int>* deletions_;
  IMPLEMENT_REFCOUNTING(Counted);
};

// A new object starts with a count of zero and belongs to nobody until the first CefRefPtr takes
// it.
TEST(RefCountingTest, CountFollowsHoldersAndDeletesAtZeroOnce) {
  std::atomic<int> deletions{0};
  auto* raw = new Counted(&deletions);
  EXPECT_FALSE(raw->HasAtLeastOneRef());

  CefRefPtr<Counted> first(raw);
  EXPECT_TRUE(raw->HasOneRef());
  {
    CefRefPtr<Counted> second = first;
    EXPECT_FALSE(raw->HasOneRef());
    EXPECT_TRUE(raw->HasAtLeastOneRef());
    // Moving hands the reference over instead of adding one: the count stays at two, held by first
    // and moved, and second becomes null.
    CefRefPtr<Counted> moved = std::move(second);
    EXPECT_EQ(second, nullptr);
    EXPECT_FALSE(raw->HasOneRef());
  }
  EXPECT_TRUE(raw->HasOneRef());
  EXPECT_EQ(deletions, 0);
  first = nullptr;
  EXPECT_EQ(deletions, 1);
}

// Release answers true only when it drops the last reference. The object is deleted by then, so
// raw must not be used afterwards.
TEST(RefCountingTest, ReleaseReportsTheLastReference) {
  std::atomic<int> deletions{0};
  auto* raw = new Counted(&deletions);
  raw->AddRef();
  raw->AddRef();
  EXPECT_FALSE(raw->Release());
  EXPECT_TRUE(raw->Release());
  EXPECT_EQ(deletions, 1);
}

TEST(RefCountingTest, PointerConvertsUpwardsComparesAndResets) {
  std::atomic<int> deletions{0};
  CefRefPtr<Counted> derived = new Counted(&deletions);
  CefRefPtr<CefBaseRefCounted> base = derived;
  EXPECT_TRUE(base == derived.get());
  EXPECT_FALSE(derived->HasOneRef());
  CefRefPtr<CefBaseRefCounted> assigned;
  assigned = derived;
  EXPECT_EQ(assigned, base);
  // The temporary adds a reference and gives it to assigned, and the null assignment drops it
  // again. Once derived is reset as well, base is the sole holder.
  assigned = CefRefPtr<Counted>(derived);
  assigned = nullptr;
  CefRefPtr<CefBaseRefCounted> empty;
  EXPECT_FALSE(empty);
  EXPECT_NE(base, empty);
  derived.reset();
  EXPECT_TRUE(base->HasOneRef());
  base = nullptr;
  EXPECT_EQ(deletions, 1);
}

// Four threads make 20000 rounds of two copies each, 160000 pairs of increment and decrement. One
// lost update would leave a count other than one or delete the object too early. The main thread's
// own reference keeps it alive until the joins are done.
TEST(RefCountingTest, ConcurrentHoldersLeaveTheCountExact) {
  std::atomic<int> deletions{0};
  CefRefPtr<Counted> shared = new Counted(&deletions);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&shared] {
      for (int i = 0; i < 20000; ++i) {
        CefRefPtr<Counted> copy = shared;
        CefRefPtr<Counted> another = copy;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(shared->HasOneRef());
  EXPECT_EQ(deletions, 0);
  shared = nullptr;
  EXPECT_EQ(deletions, 1);
}

// An application object in the shape the system uses: two engine interfaces
// over one shared reference count.
class TwoInterfaces : public CefApp, public CefBrowserProcessHandler {
 public:
  explicit TwoInterfaces(std::atomic<int>* deletions) : deletions_(deletions) {}
  ~TwoInterfaces() override { ++*deletions_; }
  // Converting this to a CefRefPtr of the second interface adds to the same count that the CefApp
  // pointer uses.
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }

 private:
  std::atomic<int>* deletions_;
  IMPLEMENT_REFCOUNTING(TwoInterfaces);
};

TEST(RefCountingTest, InterfacesOfOneObjectShareItsCount) {
  std::atomic<int> deletions{0};
  CefRefPtr<CefApp> app = new TwoInterfaces(&deletions);
  CefRefPtr<CefBrowserProcessHandler> handler = app->GetBrowserProcessHandler();
  ASSERT_TRUE(handler);
  EXPECT_FALSE(app->HasOneRef());
  // The handler alone must now keep the whole object alive, although it points to a different base
  // of it.
  app = nullptr;
  EXPECT_EQ(deletions, 0);
  EXPECT_TRUE(handler->HasOneRef());
  handler = nullptr;
  EXPECT_EQ(deletions, 1);
}

class Helper : public base::RefCountedThreadSafe<Helper> {
 public:
  explicit Helper(bool* deleted) : deleted_(deleted) {}

 private:
  // The destructor is private so that nobody can delete a Helper directly; the base needs this
  // friendship to delete it on the last release.
  friend class base::RefCountedThreadSafe<Helper>;
  ~Helper() { *deleted_ = true; }
  bool* deleted_;
};

TEST(RefCountingTest, ThreadSafeHelperBaseDeletesWithItsLastReference) {
  bool deleted = false;
  scoped_refptr<Helper> first = new Helper(&deleted);
  scoped_refptr<Helper> second = first;
  EXPECT_FALSE(first->HasOneRef());
  first = nullptr;
  EXPECT_FALSE(deleted);
  second = nullptr;
  EXPECT_TRUE(deleted);
}

}  // namespace
