/*
 * Checks who owns what when a method or function is bound into a callback, and what happens when
 * that callback is run, copied, reset or wrapped in a CefTask. The tests bind a small counted
 * receiver whose destructor sets a flag in the test's own stack frame, so the moment the last
 * reference goes can be observed from outside. A typical test binds, drops its own references,
 * looks at the flag, then lets go of the callback or task and looks again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "include/wrapper/cef_closure_task.h"

namespace {

// A reference-counted receiver that records calls and its own destruction.
class Receiver : public CefBaseRefCounted {
 public:
  explicit Receiver(bool* destroyed) : destroyed_(destroyed) {}
  ~Receiver() override { *destroyed_ = true; }

  void Record(const std::string& text) { calls.push_back(text); }
  // The recorded text tells whether the reference argument arrived: number 5 with a live object
  // gives "with:5:held".
  void RecordWith(CefRefPtr<Receiver> other, int number) {
    calls.push_back("with:" + std::to_string(number) + (other ? ":held" : ":null"));
  }
  int Add(int a, int b) const { return a + b; }

  std::vector<std::string> calls;

 private:
  // Not owned. The destructor writes through it, so the flag must be declared before any reference
  // to the receiver and outlive it.
  bool* destroyed_;
  IMPLEMENT_REFCOUNTING(Receiver);
};

int Multiply(int a, int b) { return a * b; }

TEST(ClosureTest, RawThisOfACountedReceiverIsHeldUntilTheCallbackGoes) {
  bool destroyed = false;
  auto* receiver = new Receiver(&destroyed);
  // A new counted object starts with no references. This one belongs to the test, so HasOneRef
  // turns false once Bind has added its own, and Release then leaves the closure as sole owner.
  receiver->AddRef();
  base::Closure closure = base::Bind(&Receiver::Record, receiver, std::string("x"));
  EXPECT_FALSE(receiver->HasOneRef());
  receiver->Release();
  EXPECT_FALSE(destroyed);
  closure.Run();
  EXPECT_FALSE(destroyed);
  closure.Reset();
  EXPECT_TRUE(destroyed);
}

TEST(ClosureTest, UnretainedReceiverTakesNoReference) {
  bool destroyed = false;
  CefRefPtr<Receiver> receiver = new Receiver(&destroyed);
  // Unretained leaves the count at one, so the closure must not be run after `receiver` is gone.
  base::Closure closure = base::Bind(&Receiver::Record, base::Unretained(receiver.get()), std::string("y"));
  EXPECT_TRUE(receiver->HasOneRef());
  closure.Run();
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"y"}));
}

TEST(ClosureTest, TaskKeepsBoundReferencesAliveAndReleasesThemUnrun) {
  bool receiver_destroyed = false;
  bool argument_destroyed = false;
  CefRefPtr<CefTask> task;
  {
    // Both local references end with this block, which leaves the unexecuted task as the only
    // holder of the two objects.
    CefRefPtr<Receiver> receiver = new Receiver(&receiver_destroyed);
    CefRefPtr<Receiver> argument = new Receiver(&argument_destroyed);
    task = CefCreateClosureTask(base::Bind(&Receiver::RecordWith, receiver, argument, 3));
  }
  EXPECT_FALSE(receiver_destroyed);
  EXPECT_FALSE(argument_destroyed);
  task = nullptr;
  EXPECT_TRUE(receiver_destroyed);
  EXPECT_TRUE(argument_destroyed);
}

TEST(ClosureTest, TaskRunsWithTheValuesBoundAtCreation) {
  bool destroyed = false;
  CefRefPtr<Receiver> receiver = new Receiver(&destroyed);
  std::string text = "before";
  CefRefPtr<CefTask> task = CefCreateClosureTask(base::Bind(&Receiver::Record, receiver, text));
  // The receiver is bound twice here, as the target and as an argument.
  CefRefPtr<CefTask> second = CefCreateClosureTask(base::Bind(&Receiver::RecordWith, receiver, receiver, 5));
  text = "after";
  task->Execute();
  second->Execute();
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"before", "with:5:held"}));
}

TEST(ClosureTest, LeadingArgumentsBindAndTheRestArePassedAtRun) {
  bool destroyed = false;
  CefRefPtr<Receiver> receiver = new Receiver(&destroyed);
  // The bound value fills the first parameter and Run supplies the rest: 6 * 7 and 2 + 40 both
  // give 42.
  base::Callback<int(int)> times_six = base::Bind(&Multiply, 6);
  base::Callback<int(int)> plus_two = base::Bind(&Receiver::Add, receiver, 2);
  base::Callback<int(int, int)> unbound = base::Bind(&Multiply);
  EXPECT_EQ(times_six.Run(7), 42);
  EXPECT_EQ(plus_two.Run(40), 42);
  EXPECT_EQ(unbound.Run(3, 4), 12);
}

TEST(ClosureTest, CopiesShareOneBoundState) {
  bool destroyed = false;
  auto* receiver = new Receiver(&destroyed);
  base::Closure first = base::Bind(&Receiver::Record, receiver, std::string("z"));
  base::Closure copy = first;
  EXPECT_TRUE(copy.Equals(first));
  // Equality means the same bound state, not equal contents: this closure has the same method,
  // receiver and text and still differs.
  EXPECT_FALSE(copy.Equals(base::Bind(&Receiver::Record, receiver, std::string("z"))));
  first.Reset();
  EXPECT_FALSE(destroyed);
  copy.Reset();
  EXPECT_TRUE(destroyed);
}

TEST(ClosureTest, OnceCallbackMovesItsArgumentsInAndRunsOnce) {
  int result = 0;
  // Taking the unique_ptr by value means the bound argument has to be moved out, which is possible
  // only for a callback that runs once.
  auto sink = [](int* out, std::unique_ptr<int> value) { *out = *value; };
  base::OnceClosure once = base::BindOnce(sink, &result, std::make_unique<int>(9));
  EXPECT_FALSE(once.is_null());
  std::move(once).Run();
  EXPECT_EQ(result, 9);
  EXPECT_TRUE(once.is_null());
}

TEST(ClosureTest, NullCallbacksRunAsNoOps) {
  base::Closure closure;
  closure.Run();
  base::Callback<int()> value;
  // A null callback with a result type answers a zero value instead of failing.
  EXPECT_EQ(value.Run(), 0);
  CefRefPtr<CefTask> task = CefCreateClosureTask(base::OnceClosure());
  task->Execute();
  EXPECT_TRUE(closure.is_null());
}

}  // namespace
