/*
 * Paints real control trees into a host window and checks the drawing calls instead of pixels. A
 * recording painter, set on the host's paint manager, turns each fill, border, image and text call
 * into one line of text, and the tests match those lines by their beginning after a forced
 * repaint. Other cases ask for images that are missing or are no regular files and read the
 * outcome from the kit's debug lines. The last one listens for the notification that goes with the
 * first paint.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "UIlib.h"
#include "uikit_test_support.h"

using namespace DuiLib;

namespace {

// Keeps every drawing call as a line of text.
class RecordingPainter : public IPainterUI {
 public:
  void FillRect(const RECT& rc, DWORD color) override { Add(L"fill", rc, std::to_wstring(color)); }
  void DrawBorder(const RECT& rc, int size, DWORD color) override { Add(L"border", rc, std::to_wstring(size)); }
  void DrawImage(const TImageInfo& image, const RECT& dest, const RECT& source, const TDrawInfo&) override {
    // The path goes last so that an expectation can stop before it: a prefix ending in "src 0,100"
    // matches whatever folder the image came from.
    Add(L"image", dest,
        image.sFile.str() + L" " + std::to_wstring(image.nX) + L"x" + std::to_wstring(image.nY) + L" src " +
            std::to_wstring(source.left) + L"," + std::to_wstring(source.right) + L" path " + image.sPath.str());
  }
  void DrawText(const RECT& rc, LPCTSTR text, DWORD color, int font, UINT style) override {
    Add(L"text", rc, text);
  }
  std::vector<std::wstring> calls;

 private:
  // Rectangle edges come before the detail, so a fill of the whole window with 0xFF102030 reads
  // "fill 0,0,400,300 4279246896", the colour in decimal.
  void Add(const std::wstring& what, const RECT& rc, const std::wstring& detail) {
    calls.push_back(what + L" " + std::to_wstring(rc.left) + L"," + std::to_wstring(rc.top) + L"," +
                    std::to_wstring(rc.right) + L"," + std::to_wstring(rc.bottom) + L" " + detail);
  }
};

class PaintTest : public uikit_test::KitTest {
 protected:
  // Searching backwards from position 0 can only match at the start of a line, so "image" finds
  // image calls and not a text that happens to hold the word.
  bool Contains(const std::wstring& prefix) const {
    for (const std::wstring& call : painter_.calls) {
      if (call.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
  // Old calls are dropped first, so what a test finds comes from this paint. UpdateWindow delivers
  // the paint message before it returns, so the lines can be read straight away.
  void Repaint() {
    painter_.calls.clear();
    ::InvalidateRect(host_.GetHWND(), nullptr, FALSE);
    ::UpdateWindow(host_.GetHWND());
  }
  uikit_test::SkinFolder skin_;
  uikit_test::HostWindow host_;
  RecordingPainter painter_;
};

TEST_F(PaintTest, VisibleControlsDrawThroughThePainter) {
  CPaintManagerUI::SetResourcePath(skin_.WindowsPath().c_str());
  skin_.WritePng("tab_add.png", 100, 34);
  CDialogBuilder builder;
  CControlUI* root = builder.Create(
      L"<VerticalLayout bkcolor=\"#FF102030\">"
      L"<Button name=\"add\" height=\"30\" text=\"新建\" bordersize=\"1\" bordercolor=\"#FF000000\""
      L" normalimage=\"file='tab_add.png' source='0,0,25,34' dest='0,0,25,30'\"/>"
      L"<Label name=\"hidden\" text=\"secret\" visible=\"false\"/>"
      L"<Label name=\"plain\" bkimage=\"tab_add.png\"/>"
      L"</VerticalLayout>");
  ASSERT_TRUE(host_.Open(root));
  host_.pm.SetPainter(&painter_);
  Repaint();
  const std::wstring path = skin_.WindowsPath() + L"tab_add.png";
  EXPECT_TRUE(Contains(L"fill 0,0,400,300 " + std::to_wstring(0xFF102030u)));
  EXPECT_TRUE(Contains(L"image 0,0,25,30 tab_add.png 100x34 src 0,25 path " + path));
  EXPECT_TRUE(Contains(L"text 0,0,400,30 新建"));
  EXPECT_TRUE(Contains(L"border 0,0,400,30 1"));
  // Without source or dest the whole image, 0 to 100, is stretched over the label. The hidden
  // label takes no height, so this one gets everything from 30 down to 300.
  EXPECT_TRUE(Contains(L"image 0,30,400,300 tab_add.png 100x34 src 0,100"));
  EXPECT_FALSE(Contains(L"text 0,30,400,300 secret"));
  // The prefix check above rules out one rectangle only; this loop rules out the text anywhere in
  // any call.
  for (const std::wstring& call : painter_.calls) {
    EXPECT_EQ(std::wstring::npos, call.find(L"secret"));
  }
}

TEST_F(PaintTest, MissingImagesAreReportedOnceAndSkipped) {
  // Reports are once per process: a name no other run of this test used.
  static int run = 0;
  const std::wstring file = L"nowhere-" + std::to_wstring(++run) + L".png";
  CPaintManagerUI::SetResourcePath(skin_.WindowsPath().c_str());
  auto* label = new CLabelUI;
  label->SetBkImage((L"file='" + file + L"' source='0,0,1,1'").c_str());
  label->SetText(L"still drawn");
  ASSERT_TRUE(host_.Open(label));
  host_.pm.SetPainter(&painter_);
  Repaint();
  // The second paint meets the same missing file again, which is what the single debug line
  // expected below depends on.
  Repaint();
  EXPECT_FALSE(Contains(L"image"));
  EXPECT_TRUE(Contains(L"text 0,0,400,300 still drawn"));
  EXPECT_EQ(1u, DebugLinesWith({file, L"not found"}).size());
  EXPECT_EQ(nullptr, host_.pm.GetImageEx(file.c_str()));
}

TEST_F(PaintTest, ImageThatIsNoFileIsReportedAndSkipped) {
  CPaintManagerUI::SetResourcePath(skin_.WindowsPath().c_str());
  // Opening a pipe that has no writer blocks a plain reader, so this case would hang if the file's
  // type were not looked at before reading.
  ASSERT_EQ(0, ::mkfifo(skin_.PosixPath("pipe.png").c_str(), 0600));
  ASSERT_EQ(0, ::mkdir(skin_.PosixPath("folder.png").c_str(), 0700));
  struct Case {
    const wchar_t* file;
    const wchar_t* problem;
  } const cases[] = {{L"pipe.png", L"is a pipe"}, {L"folder.png", L"is a folder"}};
  for (const Case& c : cases) {
    EXPECT_EQ(nullptr, host_.pm.GetImageEx(c.file)) << c.file;
    EXPECT_EQ(1u, DebugLinesWith({c.file, c.problem}).size()) << c.file;
  }
}

TEST_F(PaintTest, FirstPaintAnnouncesTheWindow) {
  auto* root = new CContainerUI;
  root->SetName(L"root");
  ASSERT_TRUE(host_.Open(root));
  uikit_test::RecordingNotifier notifier;
  host_.pm.AddNotifier(&notifier);
  win32::RunUntilIdle();
  Repaint();
  // The notifier was added after the root was attached and still hears the entry, so painting
  // sends it. One entry is expected although the idle run and the forced repaint can both paint.
  EXPECT_EQ(std::vector<std::wstring>{L"windowinit:root"}, notifier.Entries());
}

}  // namespace
