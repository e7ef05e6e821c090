// A StatusNotifierWatcher for tests, on a session-bus connection of its own,
// as a desktop panel would be: it records the items that register, reads
// their properties and signals, and clicks them. Everything that waits runs
// GLib's default main context (with a 10 s limit), so the items may live in
// this same process or in a program the test started.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvel::testing {

struct ItemPixmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> argb;  // A, R, G, B per pixel, as sent.
};

struct ItemProperties {
  std::string category;
  std::string id;
  std::string title;
  std::string status;
  int window_id = 0;
  std::string icon_name;
  std::vector<ItemPixmap> pixmaps;
  std::string tooltip_title;
  std::string tooltip_text;
  bool item_is_menu = false;
  std::string menu;  // Empty when the item has no Menu property.
};

class TestStatusNotifierWatcher {
 public:
  TestStatusNotifierWatcher() = default;
  ~TestStatusNotifierWatcher();
  TestStatusNotifierWatcher(const TestStatusNotifierWatcher&) = delete;
  TestStatusNotifierWatcher& operator=(const TestStatusNotifierWatcher&) = delete;

  // Connects and takes org.kde.StatusNotifierWatcher; false (with the reason
  // in error()) when the bus is out of reach or another watcher has the name.
  bool Start();
  // Leaves the bus, as a panel that quits: the watcher name goes away.
  void Stop();
  const std::string& error() const { return error_; }

  // Every service named in a RegisterStatusNotifierItem call, in order of
  // arrival: an item that registers again is listed again.
  const std::vector<std::string>& registrations() const { return registrations_; }
  // Waits until `service` registered at least `times` times.
  bool WaitForRegistration(const std::string& service, int times = 1);
  // The registered items whose services are still on the bus.
  std::vector<std::string> Items() const;
  bool WaitUntilGone(const std::string& service);

  std::optional<ItemProperties> ReadItem(const std::string& service);
  // The item's methods, as a panel calls them on clicks.
  bool Activate(const std::string& service, int x = 0, int y = 0);
  bool ContextMenu(const std::string& service, int x = 0, int y = 0);
  bool SecondaryActivate(const std::string& service, int x = 0, int y = 0);
  bool Scroll(const std::string& service, int delta, const std::string& orientation);

  // Names of the org.kde.StatusNotifierItem signals the registered `service`
  // sent since it registered, in order.
  std::vector<std::string> SignalsFrom(const std::string& service) const;
  // Whether anyone owns `name` on the bus now.
  bool NameHasOwner(const std::string& name);

 private:
  GVariant* Call(const std::string& destination, const char* path, const char* interface, const char* method,
                 GVariant* parameters, const char* reply_type);
  bool CallItem(const std::string& service, const char* method, GVariant* parameters);
  void Registered(const std::string& service, const std::string& sender);

  static void OnMethodCall(GDBusConnection* bus, const gchar* sender, const gchar* path, const gchar* interface,
                           const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                           gpointer self);
  static GVariant* OnGetProperty(GDBusConnection* bus, const gchar* sender, const gchar* path,
                                 const gchar* interface, const gchar* property, GError** error, gpointer self);
  static void OnSignal(GDBusConnection* bus, const gchar* sender, const gchar* path, const gchar* interface,
                       const gchar* signal, GVariant* parameters, gpointer self);
  static void OnItemVanished(GDBusConnection* bus, const gchar* name, gpointer self);

  GDBusConnection* bus_ = nullptr;
  guint object_ = 0;
  guint signals_ = 0;
  std::string error_;
  std::vector<std::string> registrations_;
  struct Item {
    std::string sender;  // The item's unique connection name.
    guint watch = 0;
    bool live = true;
  };
  std::map<std::string, Item> items_;
  std::vector<std::pair<std::string, std::string>> signals_seen_;  // Sender, signal.
};

}  // namespace korvel::testing
