// Real drags onto a page, through the real engine: text dragged with the
// pointer (XTest) from a window of the test's own reaches the drag handler
// with what it carries, and is dropped into the page unless the handler
// refuses it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <string>

#include "gui/support/pump.h"
#include "gui/support/x_server.h"
#include "input_client.h"
#include "page_scripting.h"
#include "webkit_fixture.h"

namespace korvel::testing {
namespace {

constexpr char kDraggedText[] = "dragged from outside";

// The whole page takes drops and keeps what the last one carried.
constexpr char kDropScript[] =
    "document.body.style.margin = '0';"
    "document.body.style.height = '100vh';"
    "addEventListener('dragover', e => e.preventDefault());"
    "addEventListener('drop', e => { e.preventDefault(); window.dropped = e.dataTransfer.getData('text/plain'); });"
    "'ready'";

void GiveText(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer) {
  gtk_selection_data_set_text(selection, kDraggedText, -1);
}

struct DragCase {
  const char* name;
  bool refuse;
  const char* dropped;
};

class DragTest : public WebKitBrowserTest, public ::testing::WithParamInterface<DragCase> {
 protected:
  void SetUp() override {
    WebKitBrowserTest::SetUp();
    client_ = input_;
  }

  void TearDown() override {
    if (source_ != nullptr) gtk_widget_destroy(source_);
    WebKitBrowserTest::TearDown();
  }

  // A small window over the page's top-left corner whose text can be dragged.
  bool ShowSource(int x, int y) {
    source_ = gtk_window_new(GTK_WINDOW_POPUP);
    GtkWidget* label = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(label), gtk_label_new("drag me"));
    gtk_container_add(GTK_CONTAINER(source_), label);
    gtk_window_move(GTK_WINDOW(source_), x, y);
    gtk_window_resize(GTK_WINDOW(source_), 120, 60);
    GtkTargetEntry text{const_cast<gchar*>("text/plain"), 0, 0};
    gtk_drag_source_set(label, GDK_BUTTON1_MASK, &text, 1, GDK_ACTION_COPY);
    g_signal_connect(label, "drag-data-get", G_CALLBACK(&GiveText), nullptr);
    gtk_widget_show_all(source_);
    return PumpUntil([&] { return gtk_widget_get_mapped(label); }, kPatience);
  }

  CefRefPtr<InputClient> input_ = new InputClient();
  GtkWidget* source_ = nullptr;
};

TEST_P(DragTest, HandlerSeesTheDragAndDecidesWhetherItDrops) {
  input_->SetRefuseDrags(GetParam().refuse);
  CefRefPtr<CefBrowser> browser = Open(server_.Url(PageServer::kPageOne));
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForPage(PageServer::kPageOne, PageServer::kTitleOne));
  GtkWidget* view = ViewOf(browser);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(Evaluate(WEBKIT_WEB_VIEW(view), kDropScript), "ready");

  int view_x = 0;
  int view_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(view), &view_x, &view_y);
  GtkAllocation size;
  gtk_widget_get_allocation(view, &size);
  ASSERT_GT(size.width, 300);
  ASSERT_GT(size.height, 200);
  ASSERT_TRUE(ShowSource(view_x, view_y));

  XServer x_server;
  ASSERT_TRUE(x_server.connected());
  const int from_x = view_x + 60;
  const int from_y = view_y + 30;
  const int to_x = view_x + size.width / 2;
  const int to_y = view_y + size.height / 2;
  x_server.MovePointer(from_x, from_y);
  x_server.Sync();
  PumpFor(std::chrono::milliseconds(200));
  x_server.Button(1, true);
  x_server.Sync();
  PumpFor(std::chrono::milliseconds(100));
  // In steps, as a hand moves: GTK starts the drag past a small distance.
  constexpr int kSteps = 12;
  for (int step = 1; step <= kSteps; ++step) {
    x_server.MovePointer(from_x + (to_x - from_x) * step / kSteps, from_y + (to_y - from_y) * step / kSteps);
    x_server.Sync();
    PumpFor(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(PumpUntil([&] { return !input_->drags().empty(); }, kPatience));
  // Once more over the page after the handler answered, then the drop.
  x_server.MovePointer(to_x + 5, to_y + 5);
  x_server.Sync();
  PumpFor(std::chrono::milliseconds(300));
  x_server.Button(1, false);
  x_server.Sync();

  ASSERT_EQ(input_->drags().size(), 1u);
  const SeenDrag& drag = input_->drags().front();
  EXPECT_TRUE(drag.is_fragment);
  EXPECT_EQ(drag.text, kDraggedText);
  EXPECT_TRUE(drag.mask & DRAG_OPERATION_COPY);
  const std::string expected = GetParam().dropped;
  auto dropped = [&] { return Evaluate(WEBKIT_WEB_VIEW(view), "String(window.dropped)"); };
  if (GetParam().refuse) {
    // Nothing may arrive, however long it is given.
    PumpFor(std::chrono::seconds(1));
    EXPECT_EQ(dropped(), expected);
  } else {
    EXPECT_TRUE(PumpUntil([&] { return dropped() == expected; }, kPatience)) << dropped();
  }
}

INSTANTIATE_TEST_SUITE_P(Verdicts, DragTest,
                         ::testing::Values(DragCase{"Allowed", false, kDraggedText},
                                           DragCase{"Refused", true, "undefined"}),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvel::testing
