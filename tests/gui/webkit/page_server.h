// A tiny HTTP server for the engine's tests, on 127.0.0.1 and a port of its
// own choosing: two small pages with titles, a 404 for everything else, and
// a port that refuses connections. It answers on GLib's worker threads, so
// it serves while the test's UI thread waits in its loop.
#pragma once

#include <gio/gio.h>

#include <mutex>
#include <string>
#include <vector>

namespace korvel::testing {

class PageServer {
 public:
  // The served pages: path -> title.
  static constexpr const char* kPageOne = "/one";
  static constexpr const char* kPageTwo = "/two";
  static constexpr const char* kTitleOne = "Page one";
  static constexpr const char* kTitleTwo = "Page two";

  PageServer();
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  // Whether both ports are ready (the reason in error() otherwise).
  bool ok() const { return port_ > 0 && refused_port_ > 0; }
  const std::string& error() const { return error_; }
  std::string Url(const std::string& path) const;
  // A URL on a port that is bound but never listens: connecting is refused.
  std::string RefusedUrl() const;
  // The request paths served so far, in order.
  std::vector<std::string> Requests();

 private:
  static gboolean OnRun(GThreadedSocketService* service, GSocketConnection* connection, GObject* source,
                        gpointer self);
  void Serve(GSocketConnection* connection);

  GSocketService* service_ = nullptr;
  GSocket* refusing_ = nullptr;
  int port_ = 0;
  int refused_port_ = 0;
  std::string error_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

}  // namespace korvel::testing
