// The session-bus connections tray items speak on. Connecting takes a few
// round trips (the address, authentication, Hello); a display that may show
// a tray icon has one made on a worker thread as it opens, so that adding
// the program's icon does not wait for the bus.
#pragma once

#include <gio/gio.h>

#include <future>
#include <string>

namespace win32::gtk {

// A new connection of its own to the session bus (owned by the caller);
// null, with the reason in `problem`, when there is none.
GDBusConnection* ConnectToSessionBus(std::string* problem);

class PreparedSessionBus {
 public:
  // Starts connecting on a worker thread, when the session names its bus;
  // without an address nothing starts (finding one may launch a bus).
  PreparedSessionBus();
  // Waits for the worker; closes a connection nobody took.
  ~PreparedSessionBus();
  PreparedSessionBus(const PreparedSessionBus&) = delete;
  PreparedSessionBus& operator=(const PreparedSessionBus&) = delete;

  // The prepared connection to the first caller (waiting for it when it is
  // not ready yet); a new one to every later caller and when none was
  // prepared. Owned by the caller; null with `problem` set on failure.
  GDBusConnection* Take(std::string* problem);

 private:
  struct Connection {
    GDBusConnection* bus = nullptr;
    std::string problem;
  };
  std::future<Connection> prepared_;
};

}  // namespace win32::gtk
