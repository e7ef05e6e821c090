// The process-type rule and the switches each application object adds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/client_app.h"
#include "app/client_app_browser.h"
#include "app/client_app_other.h"
#include "app/client_app_renderer.h"

namespace client {
namespace {

// Parses a whole Windows command line, so the text must begin with the program's name; what
// follows is read as switches.
CefRefPtr<CefCommandLine> CommandLine(const std::wstring& text) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(text);
  return command_line;
}

struct ProcessTypeCase {
  const wchar_t* command_line;
  ProcessType expected;
};

// No type switch means the browser process, and exactly "renderer" means the renderer. Everything
// else is Other, including an empty value, different case and a longer word that merely begins
// with "renderer". The quoted path checks that a space in the program's name does not upset the
// parsing.
TEST(DetectProcessType, FollowsTheTypeSwitch) {
  const ProcessTypeCase cases[] = {
      {L"korvel.exe", ProcessType::Browser},
      {L"korvel.exe --no-activate", ProcessType::Browser},
      {L"korvel.exe --type=renderer", ProcessType::Renderer},
      {L"korvel.exe --type=renderer --lang=zh-CN", ProcessType::Renderer},
      {L"\"C:\\Program Files\\korvel.exe\" --type=renderer", ProcessType::Renderer},
      {L"korvel.exe --type=", ProcessType::Other},
      {L"korvel.exe --type", ProcessType::Other},
      {L"korvel.exe --type=Renderer", ProcessType::Other},
      {L"korvel.exe --type=renderers", ProcessType::Other},
      {L"korvel.exe --type=gpu-process", ProcessType::Other},
      {L"korvel.exe --type=utility", ProcessType::Other},
  };
  for (const ProcessTypeCase& c : cases) {
    EXPECT_EQ(ClientApp::DetectProcessType(CommandLine(c.command_line)), c.expected)
        << std::string(CefString(c.command_line).ToString());
  }
}

// The switches after the program name, in order, as "--name" or "--name=value".
std::vector<std::string> Switches(CefRefPtr<CefCommandLine> command_line) {
  std::vector<CefString> argv;
  command_line->GetArgv(argv);
  std::vector<std::string> switches;
  // Entry 0 is the program's name, so the switches begin at 1.
  for (size_t i = 1; i < argv.size(); ++i) {
    switches.push_back(argv[i].ToString());
  }
  return switches;
}

// `process_type` is handed to the application object as the engine would pass it, empty for the
// browser process. `expected` lists all switches afterwards, those given on the command line
// included.
struct SwitchCase {
  const char* name;
  const wchar_t* process_type;
  const wchar_t* command_line;
  std::vector<std::string> expected;
};

TEST(ClientAppBrowser, AppendsTheEngineSwitchesInOrder) {
  const std::vector<std::string> always = {"--enable-media-stream", "--enable-system-flash",
                                           "--enable-speech-input"};
  // Builds head + the three constant switches + tail: what the command line already had, what is
  // added each time, and what depends on the case. The vectors are taken by value, so `head` can
  // be extended and returned.
  auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
    head.insert(head.end(), always.begin(), always.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  // The rows come in pairs that switch one rule on and off. Off-screen rendering turns the GPU off
  // unless --enable-gpu or --shared-texture-enabled is given; views add a top-chrome style unless
  // one is given; the shader disk cache is turned off unless a cache path is set or the switch is
  // there already. The sub-process row has both the off-screen and the views switch, yet gains
  // only the three constant ones.
  const SwitchCase cases[] = {
      {"ordinary start", L"", L"korvel", with({}, {"--disable-gpu-shader-disk-cache"})},
      {"off-screen alone", L"", L"korvel --off-screen-rendering-enabled",
       with({"--off-screen-rendering-enabled"},
            {"--disable-gpu", "--disable-gpu-compositing", "--disable-gpu-shader-disk-cache"})},
      {"off-screen with gpu", L"", L"korvel --off-screen-rendering-enabled --enable-gpu",
       with({"--off-screen-rendering-enabled", "--enable-gpu"}, {"--disable-gpu-shader-disk-cache"})},
      {"off-screen with shared texture", L"",
       L"korvel --off-screen-rendering-enabled --shared-texture-enabled",
       with({"--off-screen-rendering-enabled", "--shared-texture-enabled"},
            {"--disable-gpu-shader-disk-cache"})},
      {"views", L"", L"korvel --use-views",
       with({"--use-views"}, {"--top-chrome-md=non-material", "--disable-gpu-shader-disk-cache"})},
      {"views with chrome style", L"", L"korvel --use-views --top-chrome-md=material",
       with({"--use-views", "--top-chrome-md=material"}, {"--disable-gpu-shader-disk-cache"})},
      {"cache path", L"", L"korvel --cache-path=C:\\c", with({"--cache-path=C:\\c"}, {})},
      {"shader cache off already", L"", L"korvel --disable-gpu-shader-disk-cache",
       with({"--disable-gpu-shader-disk-cache"}, {})},
      {"sub-process", L"renderer", L"korvel --off-screen-rendering-enabled --use-views",
       with({"--off-screen-rendering-enabled", "--use-views"}, {})},
  };
  for (const SwitchCase& c : cases) {
    CefRefPtr<ClientAppBrowser> app(new ClientAppBrowser());
    // Built anew for each row, because the call below changes the command line in place.
    CefRefPtr<CefCommandLine> command_line = CommandLine(c.command_line);
    app->OnBeforeCommandLineProcessing(CefString(c.process_type), command_line);
    EXPECT_EQ(Switches(command_line), c.expected) << c.name;
  }
}

TEST(ClientAppBrowser, AnswersOnlyTheBrowserProcessHandler) {
  CefRefPtr<ClientAppBrowser> app(new ClientAppBrowser());
  // The application object is its own handler. The cast picks the matching base class part of the
  // object, whose address may differ from that of the object itself.
  EXPECT_EQ(app->GetBrowserProcessHandler().get(), static_cast<CefBrowserProcessHandler*>(app.get()));
  EXPECT_FALSE(app->GetRenderProcessHandler());
  EXPECT_FALSE(app->GetResourceBundleHandler());
  EXPECT_FALSE(app->GetPrintHandler());
}

TEST(ClientAppRenderer, HandlesNoProcessMessage) {
  CefRefPtr<ClientAppRenderer> app(new ClientAppRenderer());
  EXPECT_EQ(app->GetRenderProcessHandler().get(), static_cast<CefRenderProcessHandler*>(app.get()));
  EXPECT_FALSE(app->GetBrowserProcessHandler());
  EXPECT_FALSE(app->GetLoadHandler());
  // False tells the engine that the message was not handled. The null arguments show that the
  // answer does not depend on the browser, frame or message.
  EXPECT_FALSE(app->OnProcessMessageReceived(nullptr, nullptr, PID_BROWSER, nullptr));
}

TEST(ClientAppOther, KeepsTheEngineDefaults) {
  CefRefPtr<ClientAppOther> app(new ClientAppOther());
  EXPECT_FALSE(app->GetBrowserProcessHandler());
  EXPECT_FALSE(app->GetRenderProcessHandler());
  CefRefPtr<CefCommandLine> command_line = CommandLine(L"korvel --type=gpu-process");
  app->OnBeforeCommandLineProcessing("gpu-process", command_line);
  // The one switch it came with is still the only one: this application object adds nothing, not
  // even the three the browser's object adds each time.
  EXPECT_EQ(Switches(command_line), std::vector<std::string>{"--type=gpu-process"});
}

TEST(ClientAppRefCount, DeletesItselfAtZero) {
  // A new object starts with no references, so it is held by a raw pointer until `first` takes it
  // over.
  auto* app = new ClientAppOther();
  EXPECT_FALSE(app->HasAtLeastOneRef());
  {
    CefRefPtr<ClientAppOther> first(app);
    EXPECT_TRUE(app->HasOneRef());
    // The count goes from 1 to 2, so HasOneRef turns false. Leaving the block releases both
    // references and the object deletes itself; `app` must not be used after that.
    CefRefPtr<ClientAppOther> second(first);
    EXPECT_FALSE(app->HasOneRef());
    EXPECT_TRUE(app->HasAtLeastOneRef());
  }
  // LeakSanitizer reports the object if the last release did not delete it.
}

}  // namespace
}  // namespace client
