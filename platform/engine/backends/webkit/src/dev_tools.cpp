// A browser's developer tools: WebKit's inspector, its web view hosted in a
// window of the engine's own made from the embedder's window info (under the
// window the embedder prepared). The tools close when asked, when WebKit
// closes the inspector (the inspected view went) or when their window is
// destroyed from outside (its parent went).
#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "dev_tools.h"
#include "shared/tasks.h"
#include "shared/window_class.h"
#include "win32/native_handles.h"
#include "windows.h"

namespace korvel::webkit {
namespace {

constexpr wchar_t kWindowClass[] = L"KorvelEngineDevToolsWindow";

// The open tools by their window. UI thread only.
std::map<HWND, DevToolsHost*>& HostsByWindow() {
  static std::map<HWND, DevToolsHost*> hosts;
  return hosts;
}

LRESULT CALLBACK DevToolsWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    auto found = HostsByWindow().find(window);
    if (found != HostsByWindow().end()) found->second->WindowDestroyed();
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

DevToolsHost::DevToolsHost(WebKitBrowser* browser) : browser_(browser) {}

DevToolsHost::~DevToolsHost() { Close(); }

bool DevToolsHost::Open(WebKitWebView* view, const CefWindowInfo& info) {
  if (info.parent_window && !::IsWindow(info.parent_window)) return false;
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!engine::EnsureWindowClass(instance, kWindowClass, &DevToolsWindowProc)) return false;
  DWORD style = info.style;
  int width = info.width;
  int height = info.height;
  // Window info left empty asks for a window of its own, where a window goes.
  if (style == 0 && !info.parent_window) style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  if (width <= 0 || height <= 0) {
    width = 800;
    height = 600;
  }
  const CefString name(&info.window_name);
  HWND window = ::CreateWindowExW(info.ex_style, kWindowClass, name.ToWString().c_str(), style, info.x, info.y,
                                  width, height, info.parent_window, (style & WS_CHILD) ? nullptr : info.menu,
                                  instance, nullptr);
  if (!window) return false;
  auto* area = static_cast<GtkWidget*>(win32::NativeWindowHandle(window));
  if (area == nullptr || !GTK_IS_LAYOUT(area)) {
    ::DestroyWindow(window);
    return false;
  }
  window_ = window;
  area_ = area;
  HostsByWindow()[window_] = this;
  g_signal_connect(area_, "size-allocate", G_CALLBACK(&DevToolsHost::OnAreaAllocated), this);

  webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view), TRUE);
  inspector_ = WEBKIT_WEB_INSPECTOR(g_object_ref(webkit_web_view_get_inspector(view)));
  g_signal_connect(inspector_, "open-window", G_CALLBACK(&DevToolsHost::OnOpenWindow), this);
  g_signal_connect(inspector_, "attach", G_CALLBACK(&DevToolsHost::OnAttach), this);
  g_signal_connect(inspector_, "bring-to-front", G_CALLBACK(&DevToolsHost::OnBringToFront), this);
  g_signal_connect(inspector_, "closed", G_CALLBACK(&DevToolsHost::OnClosed), this);
  webkit_web_inspector_show(inspector_);
  // WebKit asks where to put its view (attach or open-window) the first time
  // only; shown again later it just has one: it goes in now either way.
  if (webkit_web_inspector_get_web_view(inspector_) != nullptr) PlaceView();
  return true;
}

void DevToolsHost::BringForward() {
  if (inspector_ != nullptr) webkit_web_inspector_show(inspector_);
  if (window_) ::SetForegroundWindow(::GetAncestor(window_, GA_ROOT));
}

gboolean DevToolsHost::OnOpenWindow(WebKitWebInspector*, gpointer self) {
  return static_cast<DevToolsHost*>(self)->PlaceView();
}

gboolean DevToolsHost::OnAttach(WebKitWebInspector*, gpointer self) {
  // The tools have a window of their own: they are never docked in the page.
  return static_cast<DevToolsHost*>(self)->PlaceView();
}

gboolean DevToolsHost::OnBringToFront(WebKitWebInspector*, gpointer self) {
  auto* host = static_cast<DevToolsHost*>(self);
  if (host->window_) ::SetForegroundWindow(::GetAncestor(host->window_, GA_ROOT));
  return TRUE;
}

void DevToolsHost::OnClosed(WebKitWebInspector*, gpointer self) {
  auto* host = static_cast<DevToolsHost*>(self);
  // Raised while WebKit takes the inspector (or the inspected view) down:
  // the window goes from the loop.
  CefRefPtr<WebKitBrowser> browser = host->browser_;
  engine::PostUi([browser] { browser->CloseDevTools(); });
}

gboolean DevToolsHost::PlaceView() {
  if (area_ == nullptr || inspector_ == nullptr) return FALSE;
  WebKitWebViewBase* inspector_view = webkit_web_inspector_get_web_view(inspector_);
  if (inspector_view == nullptr) return FALSE;
  GtkWidget* widget = GTK_WIDGET(inspector_view);
  if (tools_view_ == widget && gtk_widget_get_parent(widget) == area_) return TRUE;
  if (GtkWidget* parent = gtk_widget_get_parent(widget)) gtk_container_remove(GTK_CONTAINER(parent), widget);
  if (tools_view_ != nullptr) g_object_unref(tools_view_);
  tools_view_ = GTK_WIDGET(g_object_ref(widget));
  RECT client{};
  ::GetClientRect(window_, &client);
  GtkAllocation allocation;
  gtk_widget_get_allocation(area_, &allocation);
  const int width = allocation.width > 1 ? allocation.width : client.right - client.left;
  const int height = allocation.height > 1 ? allocation.height : client.bottom - client.top;
  gtk_widget_set_size_request(widget, std::max(1, width), std::max(1, height));
  gtk_layout_put(GTK_LAYOUT(area_), widget, 0, 0);
  gtk_widget_show(widget);
  return TRUE;
}

void DevToolsHost::OnAreaAllocated(GtkWidget*, GdkRectangle* allocation, gpointer self) {
  auto* host = static_cast<DevToolsHost*>(self);
  if (host->tools_view_ == nullptr) return;
  GtkWidget* widget = host->tools_view_;
  const int width = std::max(1, allocation->width);
  const int height = std::max(1, allocation->height);
  int requested_width = 0;
  int requested_height = 0;
  gtk_widget_get_size_request(widget, &requested_width, &requested_height);
  if (requested_width == width && requested_height == height) return;
  gtk_widget_set_size_request(widget, width, height);
  // A resize queued from inside an allocation is not acted on: place it now.
  gtk_widget_get_preferred_size(widget, nullptr, nullptr);
  GtkAllocation child{0, 0, width, height};
  gtk_widget_size_allocate(widget, &child);
}

void DevToolsHost::WindowDestroyed() {
  // The window's widgets go with it; the inspector must not outlive them.
  HostsByWindow().erase(window_);
  window_ = nullptr;
  CefRefPtr<WebKitBrowser> browser = browser_;
  browser->CloseDevTools();
}

void DevToolsHost::Close() {
  if (inspector_ != nullptr) {
    WebKitWebInspector* inspector = std::exchange(inspector_, nullptr);
    g_signal_handlers_disconnect_by_data(inspector, this);
    webkit_web_inspector_close(inspector);
    g_object_unref(inspector);
  }
  if (tools_view_ != nullptr) {
    GtkWidget* widget = std::exchange(tools_view_, nullptr);
    if (area_ != nullptr && gtk_widget_get_parent(widget) == area_) gtk_container_remove(GTK_CONTAINER(area_), widget);
    g_object_unref(widget);
  }
  if (area_ != nullptr) g_signal_handlers_disconnect_by_data(area_, this);
  area_ = nullptr;
  if (window_) {
    HWND window = std::exchange(window_, nullptr);
    HostsByWindow().erase(window);
    ::DestroyWindow(window);
  }
}

// CefBrowserHost: the developer tools.

void WebKitBrowser::ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient>, const CefBrowserSettings&,
                                 const CefPoint&) {
  const CefWindowInfo info = windowInfo;
  OnView([this, info](WebKitWebView* view) {
    if (!IsAlive()) return;
    if (dev_tools_) {
      dev_tools_->BringForward();
      return;
    }
    auto host = std::make_shared<DevToolsHost>(this);
    if (!host->Open(view, info)) return;
    dev_tools_ = host;
    dev_tools_open_ = true;
  });
}

void WebKitBrowser::CloseDevTools() {
  if (!CefCurrentlyOn(TID_UI)) {
    CefRefPtr<WebKitBrowser> self(this);
    engine::PostUi([self] { self->CloseDevTools(); });
    return;
  }
  std::shared_ptr<DevToolsHost> host = std::move(dev_tools_);
  dev_tools_open_ = false;
  if (host) host->Close();
}

bool WebKitBrowser::HasDevTools() { return dev_tools_open_; }

}  // namespace korvel::webkit
