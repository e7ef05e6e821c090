// The session-bus connections tray items speak on. Connecting takes a few
// round trips (the address, authentication, Hello), and so does asking
// whether a StatusNotifierWatcher is there; a display that may show a tray
// icon has both done on a worker thread as it opens, so that adding the
// program's icon waits for neither.
#pragma once

#include <gio/gio.h>

#include <future>
#include <optional>
#include <string>

namespace win32::gtk {

inline constexpr char kStatusNotifierWatcherName[] = "org.kde.StatusNotifierWatcher";

// A connection of its own for one tray item.
struct SessionBusConnection {
  GDBusConnection* bus = nullptr;  // Owned by the taker; null when there is none.
  std::string problem;             // Why there is none.
  // Whether a StatusNotifierWatcher owned its name just after the connection
  // was made; unknown when nobody asked.
  std::optional<bool> watcher_present;
};

// A new connection to the session bus; the watcher is not asked about.
SessionBusConnection ConnectToSessionBus();

// Asks the bus whether any StatusNotifierWatcher owns the watcher name now.
bool WatcherOwnsItsName(GDBusConnection* bus);

class PreparedSessionBus {
 public:
  // Starts connecting on a worker thread, when the session names its bus;
  // without an address nothing starts (finding one may launch a bus).
  PreparedSessionBus();
  // Waits for the worker; closes a connection nobody took.
  ~PreparedSessionBus();
  PreparedSessionBus(const PreparedSessionBus&) = delete;
  PreparedSessionBus& operator=(const PreparedSessionBus&) = delete;

  // The prepared connection, with the watcher's presence as it was then, to
  // the first caller (waiting for it when it is not ready yet); a new one to
  // every later caller and when none was prepared.
  SessionBusConnection Take();

 private:
  std::future<SessionBusConnection> prepared_;
};

}  // namespace win32::gtk
