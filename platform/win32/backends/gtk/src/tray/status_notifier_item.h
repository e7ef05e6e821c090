// One notification-area icon as a StatusNotifierItem: its own connection to
// the session bus, a well-known name, the item object, and a registration
// with whichever StatusNotifierWatcher owns the watcher name, made again
// each time a watcher appears. Activate, ContextMenu and SecondaryActivate
// become the icon's callback messages through win32/display_events.h.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tray/icon_images.h"
#include "win32/types.h"

namespace win32::gtk {

// What the item's properties show. Text is UTF-8.
struct ItemLook {
  std::string id;
  std::string title;
  std::string tooltip;
  bool passive = false;  // The icon is hidden.
  std::vector<ArgbImage> pixmaps;
  std::uint32_t window_id = 0;
};

class StatusNotifierItem {
 public:
  // Runs with true each time a watcher accepts the item, with false when
  // the watcher that had it leaves the bus.
  using Shown = std::function<void(bool)>;

  // Takes `bus`, a connection of the item's own (tray/session_bus.h). Null,
  // with the reason in `problem`, when the object cannot be exported.
  static std::unique_ptr<StatusNotifierItem> Create(GDBusConnection* bus, HWND hwnd, UINT id, ItemLook look,
                                                    Shown shown, std::string* problem);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Takes a new look and emits NewTitle, NewIcon, NewToolTip and NewStatus
  // for the parts that changed.
  void Update(ItemLook look);
  const ItemLook& look() const { return look_; }

  const std::string& bus_name() const { return bus_name_; }
  // Whether the watcher that owns the name now accepted this item.
  bool registered() const { return registered_; }
  // Asks the bus whether any watcher owns the watcher name right now.
  bool WatcherPresent() const;

 private:
  StatusNotifierItem(GDBusConnection* bus, HWND hwnd, UINT id, ItemLook look, Shown shown);
  bool Export(std::string* problem);
  void Register();
  void Emit(const char* signal, GVariant* parameters);

  static void OnMethodCall(GDBusConnection* bus, const gchar* sender, const gchar* path, const gchar* interface,
                           const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                           gpointer self);
  static GVariant* OnGetProperty(GDBusConnection* bus, const gchar* sender, const gchar* path,
                                 const gchar* interface, const gchar* property, GError** error, gpointer self);
  static void OnNameAcquired(GDBusConnection* bus, const gchar* name, gpointer self);
  static void OnNameLost(GDBusConnection* bus, const gchar* name, gpointer self);
  static void OnWatcherAppeared(GDBusConnection* bus, const gchar* name, const gchar* owner, gpointer self);
  static void OnWatcherVanished(GDBusConnection* bus, const gchar* name, gpointer self);
  static void OnRegisterReply(GObject* bus, GAsyncResult* result, gpointer self);

  GDBusConnection* bus_;
  HWND hwnd_;
  UINT id_;
  ItemLook look_;
  Shown shown_;
  std::string bus_name_;
  guint object_ = 0;
  guint owner_ = 0;
  guint watch_ = 0;
  bool name_owned_ = false;
  bool watcher_seen_ = false;
  bool registered_ = false;
  GCancellable* registering_ = nullptr;
};

}  // namespace win32::gtk
