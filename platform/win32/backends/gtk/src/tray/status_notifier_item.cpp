/*
 * Exports one tray icon on its own bus connection and keeps it registered with the current
 * watcher. Create exports the object, then asks for a bus name and watches the watcher's name; the
 * answers arrive through the main loop, and once both are positive Register announces the item. An
 * accepted registration or a vanished watcher is reported through `shown_`. Hosts read `look_`
 * through OnGetProperty, Update replaces it and signals the differences, and method calls become
 * tray events for the window. The static callbacks get the item as a bare pointer, so the
 * destructor has to detach them all.
 */
#include "tray/status_notifier_item.h"

#include <unistd.h>

#include <windows.h>

#include <utility>

#include "tray/session_bus.h"
#include "tray/tray_debug.h"
#include "win32/display_events.h"

namespace win32::gtk {
namespace {

constexpr char kInterface[] = "org.kde.StatusNotifierItem";
constexpr char kPath[] = "/StatusNotifierItem";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";

// OnGetProperty must answer each property in the type declared here, and Emit must be given the
// arguments its signal declares: a string for NewStatus, none for the others.
constexpr char kIntrospection[] = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* ItemInterface() {
  // Parsed once and kept for the life of the process, as GDBus expects of
  // interface descriptions it is handed.
  static GDBusInterfaceInfo* info = [] {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // The lookup returns a pointer owned by the node, so a reference is taken before the node is
    // released.
    GDBusInterfaceInfo* interface = g_dbus_interface_info_ref(g_dbus_node_info_lookup_interface(node, kInterface));
    g_dbus_node_info_unref(node);
    return interface;
  }();
  return info;
}

// Process id and counter keep names apart between programs and between items: process 1234 gets
// names ending in -1234-1, then -1234-2. The counter is a plain static, so items must be created
// on one thread.
std::string NextBusName() {
  static unsigned next = 0;
  return "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" + std::to_string(++next);
}

const char* StatusText(bool passive) { return passive ? "Passive" : "Active"; }

// The result is a floating reference, taken over by the call it is passed to. The pixel bytes are
// copied, so `images` need not outlive it. An empty list still gives an array of the right type,
// which ToolTip relies on.
GVariant* Pixmaps(const std::vector<ArgbImage>& images) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  for (const ArgbImage& image : images) {
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, image.argb.data(), image.argb.size(), 1);
    g_variant_builder_add(&builder, "(ii@ay)", image.width, image.height, bytes);
  }
  return g_variant_builder_end(&builder);
}

}  // namespace

std::unique_ptr<StatusNotifierItem> StatusNotifierItem::Create(GDBusConnection* bus, HWND hwnd, UINT id, ItemLook look,
                                                               Shown shown, std::string* problem) {
  std::unique_ptr<StatusNotifierItem> item(
      new StatusNotifierItem(bus, hwnd, id, std::move(look), std::move(shown)));
  // A failed export destroys the item, and its destructor closes and releases `bus`; the caller
  // must not release it in either case.
  if (!item->Export(problem)) return nullptr;
  return item;
}

StatusNotifierItem::StatusNotifierItem(GDBusConnection* bus, HWND hwnd, UINT id, ItemLook look, Shown shown)
    : bus_(bus), hwnd_(hwnd), id_(id), look_(std::move(look)), shown_(std::move(shown)),
      bus_name_(NextBusName()) {}

StatusNotifierItem::~StatusNotifierItem() {
  // No callback of ours runs after these: GDBus checks for them, and the
  // pending registration is cancelled before its reply is looked at.
  if (watch_ != 0) g_bus_unwatch_name(watch_);
  if (owner_ != 0) g_bus_unown_name(owner_);
  if (object_ != 0) g_dbus_connection_unregister_object(bus_, object_);
  // Not null after a finished registration either, where cancelling has no effect. For a pending
  // one OnRegisterReply still runs later, and the cancellation tells it that the item is gone.
  if (registering_ != nullptr) {
    g_cancellable_cancel(registering_);
    g_object_unref(registering_);
  }
  // Closes without blocking the caller; the operation holds its own reference to the connection,
  // so ours can go at once.
  g_dbus_connection_close(bus_, nullptr, nullptr, nullptr);
  g_object_unref(bus_);
}

bool StatusNotifierItem::Export(std::string* problem) {
  // No setter, as every property is read-only.
  static const GDBusInterfaceVTable vtable = {&StatusNotifierItem::OnMethodCall, &StatusNotifierItem::OnGetProperty,
                                              nullptr, {}};
  GError* error = nullptr;
  // The object comes before the name and the registration, so that a host told of the item finds
  // something to read. An id of 0 means failure.
  object_ = g_dbus_connection_register_object(bus_, kPath, ItemInterface(), &vtable, this, nullptr, &error);
  if (object_ == 0) {
    *problem = std::string("the StatusNotifierItem cannot be exported (") + error->message + ")";
    g_error_free(error);
    return false;
  }
  // With DO_NOT_QUEUE, a name that is already taken is reported as lost instead of being waited
  // for.
  owner_ = g_bus_own_name_on_connection(bus_, bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                        &StatusNotifierItem::OnNameAcquired, &StatusNotifierItem::OnNameLost, this,
                                        nullptr);
  // Also reports a watcher that is already running, so the first registration takes the same path
  // as later ones.
  watch_ = g_bus_watch_name_on_connection(bus_, kStatusNotifierWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                          &StatusNotifierItem::OnWatcherAppeared,
                                          &StatusNotifierItem::OnWatcherVanished, this, nullptr);
  return true;
}

// Blocks for a round trip. `watcher_seen_` cannot answer this right after Create, because it
// changes only when the main loop runs.
bool StatusNotifierItem::WatcherPresent() const { return WatcherOwnsItsName(bus_); }

void StatusNotifierItem::Update(ItemLook look) {
  const bool title = look.title != look_.title;
  const bool icon = look.pixmaps != look_.pixmaps;
  const bool tooltip = look.tooltip != look_.tooltip;
  const bool status = look.passive != look_.passive;
  // Stored after the comparisons but before the signals, since a host reacts to a signal by
  // reading the property back. A changed `id` or `window_id` is stored without a signal.
  look_ = std::move(look);
  if (title) Emit("NewTitle", nullptr);
  if (icon) Emit("NewIcon", nullptr);
  if (tooltip) Emit("NewToolTip", nullptr);
  if (status) Emit("NewStatus", g_variant_new("(s)", StatusText(look_.passive)));
}

void StatusNotifierItem::Emit(const char* signal, GVariant* parameters) {
  // The null destination broadcasts the signal to whoever listens; a floating `parameters` is
  // consumed.
  g_dbus_connection_emit_signal(bus_, nullptr, kPath, kInterface, signal, parameters, nullptr);
}

void StatusNotifierItem::Register() {
  // The name and the watcher can turn up in either order. Both callbacks call this, and the one
  // that comes second gets through.
  if (!name_owned_ || !watcher_seen_) return;
  // An earlier call is dropped, so that only the reply to the latest registration counts.
  if (registering_ != nullptr) {
    g_cancellable_cancel(registering_);
    g_object_unref(registering_);
  }
  registering_ = g_cancellable_new();
  g_dbus_connection_call(bus_, kStatusNotifierWatcherName, kWatcherPath, kStatusNotifierWatcherName,
                         "RegisterStatusNotifierItem", g_variant_new("(s)", bus_name_.c_str()), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, registering_, &StatusNotifierItem::OnRegisterReply, this);
}

void StatusNotifierItem::OnRegisterReply(GObject* bus, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (reply != nullptr) g_variant_unref(reply);
  // Tested before `self` is cast or read: a cancelled call may belong to a destroyed item or to
  // one that has registered again.
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(error);  // The item may be gone: `self` is not touched.
    return;
  }
  auto* item = static_cast<StatusNotifierItem*>(self);
  if (error != nullptr) {
    TrayDebugLine("the StatusNotifierWatcher refused " + item->bus_name_ + ": " + error->message);
    g_error_free(error);
    return;
  }
  item->registered_ = true;
  if (item->shown_) item->shown_(true);
}

void StatusNotifierItem::OnNameAcquired(GDBusConnection*, const gchar*, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  item->name_owned_ = true;
  item->Register();
}

void StatusNotifierItem::OnNameLost(GDBusConnection*, const gchar* name, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  item->name_owned_ = false;
  item->registered_ = false;
  TrayDebugLine(std::string("lost the bus name ") + name + "; the StatusNotifierItem is not shown");
}

void StatusNotifierItem::OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  item->watcher_seen_ = true;
  item->Register();
}

void StatusNotifierItem::OnWatcherVanished(GDBusConnection*, const gchar*, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  item->watcher_seen_ = false;
  // Remembered because `shown_` hears false only if this watcher had accepted the item. The flag
  // is cleared before the call, so the callback already sees registered() as false.
  const bool was_registered = item->registered_;
  item->registered_ = false;
  if (was_registered && item->shown_) item->shown_(false);
}

// The coordinates a host sends are not passed on. Scroll matches no branch and is merely answered.
void StatusNotifierItem::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                      GVariant*, GDBusMethodInvocation* invocation, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  const std::string name = method;
  // The icon may have lost its callback message or its window meanwhile; the
  // host still gets its answer.
  if (name == "Activate") {
    events::TrayIconActivated(item->hwnd_, item->id_);
  } else if (name == "ContextMenu") {
    events::TrayMenuRequested(item->hwnd_, item->id_);
  } else if (name == "SecondaryActivate") {
    // A secondary activation is delivered as the release of the middle mouse button.
    events::TrayIconMouse(item->hwnd_, item->id_, WM_MBUTTONUP);
  }
  // Uses only `invocation`, so the answer goes out even if handling the event destroyed the item.
  // Null stands for an empty result.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// Builds a fresh value from the current look on each read and hands its floating reference to
// GDBus.
GVariant* StatusNotifierItem::OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                            const gchar* property, GError** error, gpointer self) {
  const ItemLook& look = static_cast<StatusNotifierItem*>(self)->look_;
  const std::string name = property;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(look.id.c_str());
  if (name == "Title") return g_variant_new_string(look.title.c_str());
  if (name == "Status") return g_variant_new_string(StatusText(look.passive));
  // The property is declared as a signed 32-bit integer, so the unsigned id is converted.
  if (name == "WindowId") return g_variant_new_int32(static_cast<gint32>(look.window_id));
  if (name == "IconName") return g_variant_new_string("");
  if (name == "IconPixmap") return Pixmaps(look.pixmaps);
  if (name == "ToolTip") {
    // The fields are icon name, pictures, title and description; the tip goes in as the title.
    return g_variant_new("(s@a(iiay)ss)", "", Pixmaps({}), look.tooltip.c_str(), "");
  }
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  // An object path cannot be an empty string, so this names one where the item exports nothing.
  // Menu requests come through ContextMenu.
  if (name == "Menu") return g_variant_new_object_path("/NO_DBUSMENU");
  // GDBus needs the error set whenever null is returned.
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", property);
  return nullptr;
}

}  // namespace win32::gtk
