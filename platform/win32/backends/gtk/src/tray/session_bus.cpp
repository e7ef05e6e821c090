#include "tray/session_bus.h"

#include <gio/gunixconnection.h>
#include <gio/gunixcredentialsmessage.h>
#include <gio/gunixfdlist.h>
#include <gio/gunixfdmessage.h>
#include <gio/gunixsocketaddress.h>

#include <cstdlib>

namespace win32::gtk {

SessionBusConnection ConnectToSessionBus() {
  SessionBusConnection connection;
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  GDBusConnection* bus = nullptr;
  if (address != nullptr) {
    // A connection of its own: every item lives at the same object path, and
    // its name leaves the bus with it.
    bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
  }
  if (bus == nullptr) {
    connection.problem = std::string("no session bus (") + (error != nullptr ? error->message : "no address") + ")";
    g_clear_error(&error);
  }
  connection.bus = bus;
  return connection;
}

bool WatcherOwnsItsName(GDBusConnection* bus) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", kStatusNotifierWatcherName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      nullptr);
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned != FALSE;
}

namespace {

// GLib registers a type on first use, under a lock it also holds while it
// initialises a class: a thread registering GSocket (say) while the UI
// thread initialises a class that needs GSocket waits for the UI thread,
// which waits for it. So the types a connection registers are registered
// here, on the UI thread, before the connecting thread starts.
void RegisterConnectionTypes() {
  const GType types[] = {G_TYPE_CANCELLABLE,     G_TYPE_CREDENTIALS,     G_TYPE_DBUS_CONNECTION,
                         G_TYPE_DBUS_MESSAGE,    G_TYPE_INET_ADDRESS,    G_TYPE_INET_SOCKET_ADDRESS,
                         G_TYPE_IO_STREAM,       G_TYPE_MEMORY_INPUT_STREAM,
                         G_TYPE_MEMORY_OUTPUT_STREAM, G_TYPE_NETWORK_ADDRESS, G_TYPE_SOCKET,
                         G_TYPE_SOCKET_ADDRESS,  G_TYPE_SOCKET_CLIENT,   G_TYPE_SOCKET_CONNECTION,
                         G_TYPE_SOCKET_CONTROL_MESSAGE, G_TYPE_TASK,     G_TYPE_TCP_CONNECTION,
                         G_TYPE_UNIX_CONNECTION, G_TYPE_UNIX_CREDENTIALS_MESSAGE, G_TYPE_UNIX_FD_LIST,
                         G_TYPE_UNIX_FD_MESSAGE, G_TYPE_UNIX_SOCKET_ADDRESS};
  for (GType type : types) g_type_ensure(type);
}

}  // namespace

PreparedSessionBus::PreparedSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || *address == '\0') return;
  RegisterConnectionTypes();
  prepared_ = std::async(std::launch::async, [] {
    SessionBusConnection connection = ConnectToSessionBus();
    if (connection.bus != nullptr) connection.watcher_present = WatcherOwnsItsName(connection.bus);
    return connection;
  });
}

PreparedSessionBus::~PreparedSessionBus() {
  if (!prepared_.valid()) return;
  SessionBusConnection left = prepared_.get();
  if (left.bus == nullptr) return;
  g_dbus_connection_close_sync(left.bus, nullptr, nullptr);
  g_object_unref(left.bus);
}

SessionBusConnection PreparedSessionBus::Take() {
  if (!prepared_.valid()) return ConnectToSessionBus();
  return prepared_.get();
}

}  // namespace win32::gtk
