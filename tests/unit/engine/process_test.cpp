/*
 * Exercises the life cycle of an engine process: CefExecuteProcess for sub-processes, then
 * CefInitialize and CefShutdown for the browser process. Tests that depend on the command line set
 * it before the call that reads it. A RecordingApp writes its callbacks in order into a Log owned
 * by the test, so comparing the log checks both which hooks ran and their sequence. Where a test
 * needs a chosen exit code or a refused start, ExitCodeBackend is installed first, since the
 * backend can only be replaced while the engine is not running.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend.h"
#include "engine/runtime_state.h"
#include "unit/engine/engine_fixture.h"

namespace {

using engine_test::AppOptions;
using engine_test::EngineTest;
using engine_test::RecordingApp;
using Log = std::vector<std::string>;

// Stub backend with both answers fixed at construction. A false accept_start makes CefInitialize
// fail, and exit_code is what CefExecuteProcess sees as the result of a sub-process.
class ExitCodeBackend : public engine::EngineBackend {
 public:
  ExitCodeBackend(int exit_code, bool accept_start) : exit_code_(exit_code), accept_start_(accept_start) {}
  bool Initialize(const engine::AppliedSettings&) override { return accept_start_; }
  int RunSubProcess(const std::wstring&) override { return exit_code_; }

 private:
  int exit_code_;
  bool accept_start_;
};

using ExecuteProcessTest = EngineTest;

// Without a --type switch the process is the browser process, and -1 tells the caller to carry on
// with its own start-up. The app's hooks must stay silent here, yet the global command line is
// already filled.
TEST_F(ExecuteProcessTest, BrowserProcessAnswersMinusOneWithoutAskingTheApp) {
  engine::testing::SetProcessCommandLine(L"korvel.exe --no-activate");
  Log log;
  CefRefPtr<RecordingApp> app = new RecordingApp({}, &log);
  EXPECT_EQ(CefExecuteProcess(CefMainArgs(), app, nullptr), -1);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(CefCommandLine::GetGlobalCommandLine()->HasSwitch("no-activate"));
}

// One command line and what it must lead to. The type is compared in its original letter case, and
// expected_log has to match completely, so an additional hook fails the test as much as a lost
// one.
struct SubProcessCase {
  const char* name;
  std::wstring command_line;
  std::string type;
  bool render_handler;
  Log expected_log;
};

class SubProcessTest : public EngineTest, public ::testing::WithParamInterface<SubProcessCase> {};

TEST_P(SubProcessTest, RunsTheSubProcessHooksAndEndsWithZero) {
  const SubProcessCase& c = GetParam();
  engine::testing::SetProcessCommandLine(c.command_line);
  Log log;
  AppOptions options;
  options.render_handler = c.render_handler;
  // The app adds this switch from inside its command-line hook, which lets the test check that the
  // change reaches the global command line.
  options.switches_to_append = {"added-by-app"};
  CefRefPtr<RecordingApp> app = new RecordingApp(options, &log);

  EXPECT_EQ(CefExecuteProcess(CefMainArgs(), app, nullptr), 0);
  EXPECT_EQ(log, c.expected_log);
  EXPECT_EQ(engine::LastSubProcessType(), CefString(c.type).ToWString());
  // The command line is open for changes during the hook and read-only once CefExecuteProcess has
  // returned.
  EXPECT_TRUE(app->command_line_was_writable);
  CefRefPtr<CefCommandLine> global = CefCommandLine::GetGlobalCommandLine();
  // Compares addresses: the app is handed the global object itself, not a copy, so its edits need
  // no merging back.
  EXPECT_EQ(app->command_line_seen.get(), global.get());
  EXPECT_TRUE(global->HasSwitch("added-by-app"));
  EXPECT_TRUE(global->IsReadOnly());
}

// Only the exact type "renderer" together with a render handler brings the two render hooks.
// "Renderer" differs in case and stops after "schemes". A bare --type has an empty value but still
// marks a sub-process, because the presence of the switch decides, not its value.
const SubProcessCase kSubProcessCases[] = {
    {"renderer", L"k.exe --type=renderer --lang=zh-CN", "renderer", true,
     {"command-line:renderer", "schemes", "render-thread-created", "webkit-initialized"}},
    {"renderer_without_handler", L"k.exe --type=renderer", "renderer", false, {"command-line:renderer", "schemes"}},
    {"gpu_process", L"k.exe --type=gpu-process", "gpu-process", true, {"command-line:gpu-process", "schemes"}},
    {"renderer_in_other_case", L"k.exe --type=Renderer", "Renderer", true, {"command-line:Renderer", "schemes"}},
    {"empty_type", L"k.exe --type", "", true, {"command-line:", "schemes"}},
};

INSTANTIATE_TEST_SUITE_P(Types, SubProcessTest, ::testing::ValuesIn(kSubProcessCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Exit code 7 is passed through, while -3 becomes 0. A negative result must not leave this call
// for a sub-process, as callers take -1 to mean the browser process.
TEST_F(ExecuteProcessTest, SubProcessEndsWithTheBackendsExitCodeNeverNegative) {
  engine::testing::SetProcessCommandLine(L"k.exe --type=utility");
  ASSERT_TRUE(engine::SetBackend(std::make_unique<ExitCodeBackend>(7, true)));
  EXPECT_EQ(CefExecuteProcess(CefMainArgs(), nullptr, nullptr), 7);
  // Replacing the backend a second time succeeds because CefExecuteProcess does not leave the
  // engine initialized.
  ASSERT_TRUE(engine::SetBackend(std::make_unique<ExitCodeBackend>(-3, true)));
  EXPECT_EQ(CefExecuteProcess(CefMainArgs(), nullptr, nullptr), 0);
}

using InitializeTest = EngineTest;

CefSettings StartUpSettings() {
  CefSettings settings;
  settings.no_sandbox = 1;
  settings.multi_threaded_message_loop = 0;
  settings.windowless_rendering_enabled = 1;
  // CefString built from a field's address attaches to that field, so the assignment through the
  // temporary writes into settings.
  CefString(&settings.cache_path) = L"Z:\\opt\\korvel\\Cache";
  CefString(&settings.locale) = "zh-CN";
  settings.log_severity = LOGSEVERITY_DISABLE;
  CefString(&settings.accept_language_list) = "zh-CN,zh";
  return settings;
}

TEST_F(InitializeTest, AppliesTheSettings) {
  ASSERT_TRUE(CefInitialize(CefMainArgs(), StartUpSettings(), nullptr, nullptr));
  EXPECT_TRUE(engine::IsInitialized());
  const engine::AppliedSettings applied = engine::CurrentSettings();
  EXPECT_EQ(applied.cache_path, L"Z:\\opt\\korvel\\Cache");
  EXPECT_EQ(applied.locale, L"zh-CN");
  EXPECT_EQ(applied.accept_language_list, L"zh-CN,zh");
  EXPECT_EQ(applied.log_severity, LOGSEVERITY_DISABLE);
  // Derived rather than copied: LOGSEVERITY_DISABLE in the settings turns logging off.
  EXPECT_FALSE(applied.logging_enabled);
  EXPECT_TRUE(applied.no_sandbox);
  EXPECT_TRUE(applied.windowless_rendering_enabled);
  EXPECT_FALSE(applied.multi_threaded_message_loop);
  EXPECT_TRUE(applied.browser_subprocess_path.empty());
}

// The browser process reports an empty type, hence "command-line:" with nothing after the colon.
// The context callback comes last and on the UI thread.
TEST_F(InitializeTest, AsksTheAppInOrderWithAnEmptyProcessType) {
  engine::testing::SetProcessCommandLine(L"k.exe --use-views");
  Log log;
  AppOptions options;
  options.switches_to_append = {"enable-media-stream", "enable-system-flash"};
  CefRefPtr<RecordingApp> app = new RecordingApp(options, &log);

  ASSERT_TRUE(CefInitialize(CefMainArgs(), StartUpSettings(), app, nullptr));
  EXPECT_EQ(log, (Log{"command-line:", "schemes", "context-initialized-on-ui"}));
  CefRefPtr<CefCommandLine> global = CefCommandLine::GetGlobalCommandLine();
  EXPECT_EQ(app->command_line_seen.get(), global.get());
  EXPECT_TRUE(app->command_line_was_writable);
  std::vector<CefString> argv;
  global->GetArgv(argv);
  // The program stays first, the switches from the process command line follow, and those added by
  // the app come last in the order it appended them.
  EXPECT_EQ(argv, (std::vector<CefString>{"k.exe", "--use-views", "--enable-media-stream", "--enable-system-flash"}));
  // Once the engine runs, its command line no longer changes.
  EXPECT_TRUE(global->IsReadOnly());
  // Appending to a read-only command line has no effect, which the next check confirms.
  global->AppendSwitch("late");
  EXPECT_FALSE(global->HasSwitch("late"));
}

// Both the switch and the plain argument "page" are dropped; the program name survives because it
// is not an argument.
TEST_F(InitializeTest, DisabledCommandLineArgumentsKeepOnlyTheProgram) {
  engine::testing::SetProcessCommandLine(L"k.exe --cache-path=x page");
  CefSettings settings;
  settings.command_line_args_disabled = 1;
  ASSERT_TRUE(CefInitialize(CefMainArgs(), settings, nullptr, nullptr));
  CefRefPtr<CefCommandLine> global = CefCommandLine::GetGlobalCommandLine();
  EXPECT_EQ(global->GetProgram(), "k.exe");
  EXPECT_FALSE(global->HasSwitches());
  EXPECT_FALSE(global->HasArguments());
}

TEST_F(InitializeTest, RegistersCustomSchemesOnce) {
  Log log;
  AppOptions options;
  // Only the first entry is accepted. The second repeats its name with different options, "https"
  // is built in and the last name is empty. The refused duplicate must not overwrite the options
  // stored by the first.
  options.schemes_to_register = {{"client", CEF_SCHEME_OPTION_STANDARD}, {"client", 0}, {"https", 0}, {"", 0}};
  CefRefPtr<RecordingApp> app = new RecordingApp(options, &log);
  ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), app, nullptr));
  EXPECT_EQ(app->scheme_results, (std::vector<bool>{true, false, false, false}));
  const std::vector<engine::CustomScheme> schemes = engine::RegisteredSchemes();
  ASSERT_EQ(schemes.size(), 1u);
  EXPECT_EQ(schemes[0].name, L"client");
  EXPECT_EQ(schemes[0].options, CEF_SCHEME_OPTION_STANDARD);
}

// A refused second start leaves the first one in force; after CefShutdown the same process can
// start again.
TEST_F(InitializeTest, RefusesASecondStartUntilShutDown) {
  ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
  EXPECT_FALSE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
  CefShutdown();
  EXPECT_FALSE(engine::IsInitialized());
  EXPECT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
}

// The refusal arrives after the command-line and scheme hooks have run, so the log holds those two
// but no context callback. Posting to TID_IO fails too, as no IO thread is left to take the task.
TEST_F(InitializeTest, FailsWhenTheBackendRefuses) {
  ASSERT_TRUE(engine::SetBackend(std::make_unique<ExitCodeBackend>(0, false)));
  Log log;
  CefRefPtr<RecordingApp> app = new RecordingApp({}, &log);
  EXPECT_FALSE(CefInitialize(CefMainArgs(), CefSettings(), app, nullptr));
  EXPECT_FALSE(engine::IsInitialized());
  EXPECT_EQ(log, (Log{"command-line:", "schemes"}));
  EXPECT_FALSE(CefPostTask(TID_IO, new engine_test::FlagTask(nullptr, nullptr)));
}

TEST_F(InitializeTest, BackendCannotBeSwappedWhileRunning) {
  ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
  EXPECT_FALSE(engine::SetBackend(std::make_unique<ExitCodeBackend>(0, true)));
}

using ShutdownTest = EngineTest;

TEST_F(ShutdownTest, ReleasesTheAppAndIsIdempotent) {
  Log log;
  bool app_destroyed = false;
  // The test keeps no reference of its own, so app_destroyed shows exactly when the engine lets go
  // of the app.
  ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), new RecordingApp({}, &log, &app_destroyed), nullptr));
  EXPECT_FALSE(app_destroyed);
  EXPECT_TRUE(engine::CurrentApp());
  CefShutdown();
  EXPECT_TRUE(app_destroyed);
  EXPECT_FALSE(engine::CurrentApp());
  CefShutdown();
  EXPECT_FALSE(engine::IsInitialized());
}

TEST_F(ShutdownTest, IsIgnoredOffTheUiThread) {
  ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
  // The join makes sure the call from the other thread has finished before the state is checked.
  std::thread([] { CefShutdown(); }).join();
  EXPECT_TRUE(engine::IsInitialized());
}

// UI tasks run only from a message loop, and none runs here. Shutdown therefore has to drop the
// queued task, destroying it without running it.
TEST_F(ShutdownTest, ReleasesUiTasksThatNeverRan) {
  ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
  bool ran = false;
  bool destroyed = false;
  ASSERT_TRUE(CefPostTask(TID_UI, new engine_test::FlagTask(&ran, &destroyed)));
  EXPECT_FALSE(destroyed);
  CefShutdown();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(ran);
}

// Unlike the UI queue, pending IO work is run to its end during shutdown. The flags are read only
// after CefShutdown has drained the thread that writes them, and later posts are refused.
TEST_F(ShutdownTest, DrainsTheIoThreadFirst) {
  ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
  bool ran = false;
  bool destroyed = false;
  ASSERT_TRUE(CefPostTask(TID_IO, new engine_test::FlagTask(&ran, &destroyed)));
  CefShutdown();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(CefPostTask(TID_IO, new engine_test::FlagTask(&ran, nullptr)));
}

}  // namespace
