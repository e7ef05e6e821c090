#include "tray/session_bus.h"

#include <cstdlib>

namespace win32::gtk {

GDBusConnection* ConnectToSessionBus(std::string* problem) {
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
    *problem = std::string("no session bus (") + (error != nullptr ? error->message : "no address") + ")";
    g_clear_error(&error);
  }
  return bus;
}

PreparedSessionBus::PreparedSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || *address == '\0') return;
  prepared_ = std::async(std::launch::async, [] {
    Connection connection;
    connection.bus = ConnectToSessionBus(&connection.problem);
    return connection;
  });
}

PreparedSessionBus::~PreparedSessionBus() {
  if (!prepared_.valid()) return;
  Connection left = prepared_.get();
  if (left.bus == nullptr) return;
  g_dbus_connection_close_sync(left.bus, nullptr, nullptr);
  g_object_unref(left.bus);
}

GDBusConnection* PreparedSessionBus::Take(std::string* problem) {
  if (!prepared_.valid()) return ConnectToSessionBus(problem);
  Connection connection = prepared_.get();
  if (connection.bus == nullptr) *problem = connection.problem;
  return connection.bus;
}

}  // namespace win32::gtk
