// The floor Korvel's page loading is compared with: a GTK program with one
// WebKit view below a 66-pixel band, in an undecorated 1200x800 window in
// the middle of the screen, as Korvel's main window is laid out. It trusts a
// certificate the server presents by allowing it and loading again, as
// Korvel does for a trusted address. A click in the band opens a second view
// in place of the first, loading the second address (Korvel's add button).
// Usage: bare_webkit_view <address> <address of an added view>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;
constexpr int kBand = 66;

struct Bare {
  WebKitWebContext* context = nullptr;
  GtkWidget* stack = nullptr;
  std::string added_address;
  int views = 0;
};

gboolean DrawBand(GtkWidget* widget, cairo_t* cr, gpointer) {
  cairo_set_source_rgb(cr, 0xE2 / 255.0, 0xE8 / 255.0, 0xF0 / 255.0);
  cairo_paint(cr);
  return TRUE;
}

gboolean TrustAndReload(WebKitWebView* view, gchar* uri, GTlsCertificate* certificate, GTlsCertificateFlags,
                        gpointer data) {
  auto* bare = static_cast<Bare*>(data);
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (parsed == nullptr) return FALSE;
  webkit_web_context_allow_tls_certificate_for_host(bare->context, certificate, g_uri_get_host(parsed));
  g_uri_unref(parsed);
  webkit_web_view_load_uri(view, uri);
  return TRUE;
}

void AddView(Bare* bare, const char* address) {
  GtkWidget* view = webkit_web_view_new_with_context(bare->context);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(TrustAndReload), bare);
  const std::string name = "view" + std::to_string(++bare->views);
  gtk_stack_add_named(GTK_STACK(bare->stack), view, name.c_str());
  gtk_widget_show(view);
  gtk_stack_set_visible_child(GTK_STACK(bare->stack), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
}

gboolean BandClicked(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* bare = static_cast<Bare*>(data);
  if (event->type == GDK_BUTTON_PRESS && event->button == 1) AddView(bare, bare->added_address.c_str());
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 3) {
    g_printerr("usage: bare_webkit_view <address> <address of an added view>\n");
    return 2;
  }
  Bare bare;
  bare.added_address = argv[2];
  // The engine's data in the cache folder, as Korvel keeps its own.
  const std::string base = std::string(g_get_user_cache_dir()) + "/bare-webkit";
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", (base + "/data").c_str(), "base-cache-directory", (base + "/cache").c_str(), nullptr);
  bare.context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  GdkRectangle screen;
  gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
  gtk_window_move(GTK_WINDOW(window), screen.x + (screen.width - kWidth) / 2, screen.y + (screen.height - kHeight) / 2);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* band = gtk_drawing_area_new();
  gtk_widget_set_size_request(band, -1, kBand);
  gtk_widget_add_events(band, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(band, "draw", G_CALLBACK(DrawBand), nullptr);
  g_signal_connect(band, "button-press-event", G_CALLBACK(BandClicked), &bare);
  bare.stack = gtk_stack_new();
  gtk_box_pack_start(GTK_BOX(box), band, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), bare.stack, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  AddView(&bare, argv[1]);
  gtk_main();
  return 0;
}
