/*
 * Plays the watcher's side of the StatusNotifierItem protocol on a private bus connection. Start
 * connects, exports the object, subscribes to item signals and then asks for the well-known name.
 * From there on GLib callbacks fill registrations_, items_ and signals_seen_, which the accessors
 * read. Those callbacks need a running main context, so the records change while something
 * iterates it, such as IterateUntil. Calls to items go out through Call, which runs that same loop
 * until the answer is in.
 */
#include "status_notifier_watcher.h"

#include <algorithm>

#include "glib_loop.h"

namespace korvel::testing {
namespace {

constexpr char kName[] = "org.kde.StatusNotifierWatcher";
constexpr char kPath[] = "/StatusNotifierWatcher";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kItemPath[] = "/StatusNotifierItem";

// GDBus checks incoming calls against this description: a method not listed, or one with other
// argument types, is refused before OnMethodCall sees it.
constexpr char kIntrospection[] = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)xml";

// Parsed at the first call and kept for the life of the process, as the registered object refers
// to it.
GDBusInterfaceInfo* WatcherInterface() {
  static GDBusInterfaceInfo* info = [] {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // The interface gets a reference of its own, or dropping the node would free it as well.
    GDBusInterfaceInfo* interface = g_dbus_interface_info_ref(node->interfaces[0]);
    g_dbus_node_info_unref(node);
    return interface;
  }();
  return info;
}

// A null value and one of another type both read as an empty string. The result is a copy, so the
// caller may release `value` afterwards.
std::string Text(GVariant* value) {
  return value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ? g_variant_get_string(value, nullptr)
                                                                               : "";
}

// Unpacks an array of (width, height, bytes). Null or another type gives an empty list, so the
// g_variant_get below can rely on the shape of each entry.
std::vector<ItemPixmap> Pixmaps(GVariant* array) {
  std::vector<ItemPixmap> pixmaps;
  if (array == nullptr || !g_variant_is_of_type(array, G_VARIANT_TYPE("a(iiay)"))) return pixmaps;
  for (gsize i = 0; i < g_variant_n_children(array); ++i) {
    GVariant* entry = g_variant_get_child_value(array, i);
    ItemPixmap pixmap;
    GVariant* bytes = nullptr;
    // The @ hands the byte array over as a GVariant with a reference of its own, which is released
    // below.
    g_variant_get(entry, "(ii@ay)", &pixmap.width, &pixmap.height, &bytes);
    gsize size = 0;
    // With an element size of 1, `size` counts bytes. The data belongs to `bytes`, so it is copied
    // before that goes.
    const auto* data = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes, &size, 1));
    pixmap.argb.assign(data, data + size);
    g_variant_unref(bytes);
    g_variant_unref(entry);
    pixmaps.push_back(std::move(pixmap));
  }
  return pixmaps;
}

}  // namespace

TestStatusNotifierWatcher::~TestStatusNotifierWatcher() { Stop(); }

bool TestStatusNotifierWatcher::Start() {
  if (bus_ != nullptr) return true;
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (address != nullptr) {
    // A connection of its own rather than the process's shared one: Stop can close it, and so give
    // up the name, without cutting off items that live in this same process.
    bus_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
  }
  if (bus_ == nullptr) {
    error_ = error != nullptr ? error->message : "no session bus";
    g_clear_error(&error);
    return false;
  }
  static const GDBusInterfaceVTable vtable = {&TestStatusNotifierWatcher::OnMethodCall,
                                              &TestStatusNotifierWatcher::OnGetProperty, nullptr, {}};
  // The object and the subscription come before the name: an item that sees the name appear may
  // register at once, and something must be there to answer.
  object_ = g_dbus_connection_register_object(bus_, kPath, WatcherInterface(), &vtable, this, nullptr, &error);
  // No sender is given, as the items are not known yet. OnSignal notes who sent each signal, and
  // SignalsFrom sorts them out.
  signals_ = g_dbus_connection_signal_subscribe(bus_, nullptr, kItemInterface, nullptr, kItemPath, nullptr,
                                                G_DBUS_SIGNAL_FLAGS_NONE, &TestStatusNotifierWatcher::OnSignal, this,
                                                nullptr);
  // Asked of the bus itself, which answers without this thread's loop.
  GVariant* reply = g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", kName, 4u /* DO_NOT_QUEUE */),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  // Stays 0 when the call fails, so a failed call and a refused name take the same way out. With
  // DO_NOT_QUEUE a name that is taken gives 3 rather than a place in the queue.
  guint32 result = 0;
  if (reply != nullptr) {
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
  }
  if (result != 1 /* PRIMARY_OWNER */) {
    error_ = error != nullptr ? error->message : "another watcher owns the name";
    g_clear_error(&error);
    // Undoes the connection, the object and the subscription, so that Start can be tried again.
    // The text in error_ stays.
    Stop();
    return false;
  }
  return true;
}

// Does nothing when not connected, so the destructor may follow an explicit Stop. The records
// outlive the connection: registrations and signals can still be read, and the items are kept but
// no longer live.
void TestStatusNotifierWatcher::Stop() {
  if (bus_ == nullptr) return;
  for (auto& [service, item] : items_) {
    // The watches end before the connection does, as GLib reports watched names as vanished when
    // their connection closes.
    if (item.watch != 0) g_bus_unwatch_name(item.watch);
    item.watch = 0;
    item.live = false;
  }
  if (signals_ != 0) g_dbus_connection_signal_unsubscribe(bus_, signals_);
  if (object_ != 0) g_dbus_connection_unregister_object(bus_, object_);
  signals_ = object_ = 0;
  // Dropping the reference would not be enough if GLib still held one. Closing makes the bus
  // release the name.
  g_dbus_connection_close_sync(bus_, nullptr, nullptr);
  g_object_unref(bus_);
  bus_ = nullptr;
}

// Counts over the whole record, not from this call on, so an earlier registration satisfies it at
// once. To see an item register again, ask for one more than there were: 2 after the first.
bool TestStatusNotifierWatcher::WaitForRegistration(const std::string& service, int times) {
  return IterateUntil([&] {
    return std::count(registrations_.begin(), registrations_.end(), service) >= times;
  });
}

// Sorted by service name, as the map keeps them, not by arrival.
std::vector<std::string> TestStatusNotifierWatcher::Items() const {
  std::vector<std::string> live;
  for (const auto& [service, item] : items_) {
    if (item.live) live.push_back(service);
  }
  return live;
}

// A service that never registered counts as gone and gives true at once, so wait for its
// registration first.
bool TestStatusNotifierWatcher::WaitUntilGone(const std::string& service) {
  return IterateUntil([&] {
    const auto it = items_.find(service);
    return it == items_.end() || !it->second.live;
  });
}

// Runs for repeated registrations too. The list grows each time, while items_ keeps one entry per
// service, which takes the newest sender and becomes live again.
void TestStatusNotifierWatcher::Registered(const std::string& service, const std::string& sender) {
  registrations_.push_back(service);
  Item& item = items_[service];
  // Ended before its id is overwritten, or nothing could stop the old watch any more.
  if (item.watch != 0) g_bus_unwatch_name(item.watch);
  item.sender = sender;
  item.live = true;
  // A service given as an object path lives on the caller's connection.
  const std::string name = !service.empty() && service[0] == '/' ? sender : service;
  // GLib also reports a name that has no owner when the watch starts, so an item registered under
  // a dead name stops being live once the loop runs.
  item.watch = g_bus_watch_name_on_connection(bus_, name.c_str(), G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr,
                                              &TestStatusNotifierWatcher::OnItemVanished, this, nullptr);
  // A null destination broadcasts the signal to whoever listens.
  g_dbus_connection_emit_signal(bus_, nullptr, kPath, kName, "StatusNotifierItemRegistered",
                                g_variant_new("(s)", service.c_str()), nullptr);
}

// The vanished name may be the service itself or, for an item given as a path, the sender's
// connection, so both are compared. One connection can hold several items: if :1.5 registered /a
// and /b, the first callback ends both, and the test of `live` keeps the second from announcing
// them again.
void TestStatusNotifierWatcher::OnItemVanished(GDBusConnection*, const gchar* name, gpointer self) {
  auto* watcher = static_cast<TestStatusNotifierWatcher*>(self);
  for (auto& [service, item] : watcher->items_) {
    if (item.live && (service == name || item.sender == name)) {
      item.live = false;
      g_dbus_connection_emit_signal(watcher->bus_, nullptr, kPath, kName, "StatusNotifierItemUnregistered",
                                    g_variant_new("(s)", service.c_str()), nullptr);
    }
  }
}

void TestStatusNotifierWatcher::OnMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                                             const gchar* method, GVariant* parameters,
                                             GDBusMethodInvocation* invocation, gpointer self) {
  auto* watcher = static_cast<TestStatusNotifierWatcher*>(self);
  if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
    const gchar* service = nullptr;
    // The & borrows the string from `parameters`; Registered makes its own copies.
    g_variant_get(parameters, "(&s)", &service);
    watcher->Registered(service, sender != nullptr ? sender : "");
  }
  // Each call gets an empty reply, RegisterStatusNotifierHost included, for which nothing is
  // recorded. Without a reply the caller would wait until its timeout.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// GDBus takes over the returned value. A null return must come with `error` set, which the caller
// receives as a D-Bus error.
GVariant* TestStatusNotifierWatcher::OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                                   const gchar* property, GError** error, gpointer self) {
  auto* watcher = static_cast<TestStatusNotifierWatcher*>(self);
  if (g_strcmp0(property, "RegisteredStatusNotifierItems") == 0) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    for (const std::string& service : watcher->Items()) g_variant_builder_add(&builder, "s", service.c_str());
    return g_variant_builder_end(&builder);
  }
  // True without any host having registered, as the watcher stands in for the host too.
  if (g_strcmp0(property, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
  if (g_strcmp0(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", property);
  return nullptr;
}

// Keeps signals from any sender on the item path, registered or not; the choice is made when they
// are read.
void TestStatusNotifierWatcher::OnSignal(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                                         const gchar* signal, GVariant*, gpointer self) {
  static_cast<TestStatusNotifierWatcher*>(self)->signals_seen_.emplace_back(sender != nullptr ? sender : "", signal);
}

// Signals carry the sender's unique connection name, not the well-known name an item may have
// registered with, so the comparison goes through the sender stored in items_. After a
// registration from another connection, only the new sender's signals are listed.
std::vector<std::string> TestStatusNotifierWatcher::SignalsFrom(const std::string& service) const {
  std::vector<std::string> names;
  const auto it = items_.find(service);
  if (it == items_.end()) return names;
  for (const auto& [sender, signal] : signals_seen_) {
    if (sender == it->second.sender) names.push_back(signal);
  }
  return names;
}

// Runs one method call to its end. The reply belongs to the caller, who must unref it; null stands
// for any failure: not connected, an error reply, a reply of another type or the time limit. A
// floating `parameters` is consumed in each case.
GVariant* TestStatusNotifierWatcher::Call(const std::string& destination, const char* path, const char* interface,
                                          const char* method, GVariant* parameters, const char* reply_type) {
  if (bus_ == nullptr) {
    // g_variant_new gives a floating reference that the bus call would have taken over. Sinking
    // and dropping it here frees it instead.
    if (parameters != nullptr) g_variant_unref(g_variant_ref_sink(parameters));
    return nullptr;
  }
  // Asynchronous, with the loop running meanwhile: the callee may be on this
  // very thread.
  struct Pending {
    bool done = false;
    GVariant* reply = nullptr;
  } pending;
  GCancellable* cancellable = g_cancellable_new();
  g_dbus_connection_call(
      bus_, destination.c_str(), path, interface, method, parameters,
      reply_type != nullptr ? G_VARIANT_TYPE(reply_type) : nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable,
      [](GObject* bus, GAsyncResult* result, gpointer data) {
        auto* state = static_cast<Pending*>(data);
        state->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
        state->done = true;
      },
      &pending);
  if (!IterateUntil([&] { return pending.done; })) {
    // The callback writes to `pending` on this stack frame, so returning before it has run would
    // leave it a dead address. Cancelling makes it come soon, and the loop goes on until it did.
    g_cancellable_cancel(cancellable);
    while (!pending.done) g_main_context_iteration(nullptr, TRUE);
  }
  g_object_unref(cancellable);
  return pending.reply;
}

// The reply type "()" makes an answer that carries values count as a failure. True means the item
// answered, not that it did anything visible.
bool TestStatusNotifierWatcher::CallItem(const std::string& service, const char* method, GVariant* parameters) {
  GVariant* reply = Call(service, kItemPath, kItemInterface, method, parameters, "()");
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

bool TestStatusNotifierWatcher::Activate(const std::string& service, int x, int y) {
  return CallItem(service, "Activate", g_variant_new("(ii)", x, y));
}

bool TestStatusNotifierWatcher::ContextMenu(const std::string& service, int x, int y) {
  return CallItem(service, "ContextMenu", g_variant_new("(ii)", x, y));
}

bool TestStatusNotifierWatcher::SecondaryActivate(const std::string& service, int x, int y) {
  return CallItem(service, "SecondaryActivate", g_variant_new("(ii)", x, y));
}

bool TestStatusNotifierWatcher::Scroll(const std::string& service, int delta, const std::string& orientation) {
  return CallItem(service, "Scroll", g_variant_new("(is)", delta, orientation.c_str()));
}

// False also when the bus could not be asked, for example after Stop.
bool TestStatusNotifierWatcher::NameHasOwner(const std::string& name) {
  GVariant* reply = Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                         g_variant_new("(s)", name.c_str()), "(b)");
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned != FALSE;
}

// Takes the properties from a single GetAll reply. One that is missing or has an unexpected type
// keeps its default, so nullopt means that the call itself failed.
std::optional<ItemProperties> TestStatusNotifierWatcher::ReadItem(const std::string& service) {
  GVariant* reply = Call(service, kItemPath, "org.freedesktop.DBus.Properties", "GetAll",
                         g_variant_new("(s)", kItemInterface), "(a{sv})");
  if (reply == nullptr) return std::nullopt;
  // The reply is a tuple whose one member is the dictionary.
  GVariant* all = g_variant_get_child_value(reply, 0);
  // No type is asked for here, so each use checks the type itself. A value that is found comes
  // with a reference to release.
  auto lookup = [&](const char* key) { return g_variant_lookup_value(all, key, nullptr); };
  ItemProperties item;
  auto text = [&](const char* key, std::string& out) {
    if (GVariant* value = lookup(key)) {
      out = Text(value);
      // An object path is a type of its own, which Text turns down, so it is read here: Menu may
      // come as one.
      if (g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH)) out = g_variant_get_string(value, nullptr);
      g_variant_unref(value);
    }
  };
  text("Category", item.category);
  text("Id", item.id);
  text("Title", item.title);
  text("Status", item.status);
  text("IconName", item.icon_name);
  text("Menu", item.menu);
  if (GVariant* value = lookup("WindowId")) {
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) item.window_id = g_variant_get_int32(value);
    g_variant_unref(value);
  }
  if (GVariant* value = lookup("ItemIsMenu")) {
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) item.item_is_menu = g_variant_get_boolean(value);
    g_variant_unref(value);
  }
  if (GVariant* value = lookup("IconPixmap")) {
    item.pixmaps = Pixmaps(value);
    g_variant_unref(value);
  }
  if (GVariant* value = lookup("ToolTip")) {
    if (g_variant_is_of_type(value, G_VARIANT_TYPE("(sa(iiay)ss)"))) {
      const gchar* title = nullptr;
      const gchar* text_value = nullptr;
      // The nulls skip the icon name and the pixmaps. The two & strings point into `value`, so
      // they are copied before it is released.
      g_variant_get(value, "(&s@a(iiay)&s&s)", nullptr, nullptr, &title, &text_value);
      item.tooltip_title = title;
      item.tooltip_text = text_value;
    }
    g_variant_unref(value);
  }
  g_variant_unref(all);
  g_variant_unref(reply);
  return item;
}

}  // namespace korvel::testing
