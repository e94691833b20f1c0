#pragma once
// The developer services over HTTP with JSON bodies (cpp-httplib): every GET and POST goes to the
// service; bodies over the cap, unknown methods and transport errors answer a JSON error as well.
#include <memory>
#include <string>

#include "services/devservices/Service.h"

namespace httplib {
class Server;
}

namespace devservices {

class HttpServer {
 public:
  /// Serves `service` with `threads` request threads; bodies above `maxBodyBytes` are refused.
  HttpServer(Service& service, int threads, size_t maxBodyBytes);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  /// Binds `host`:`port` (0 picks a free port); answers the port, or -1 when it cannot bind.
  int Bind(const std::string& host, int port);
  /// Serves until Stop(); call after Bind.
  void Listen();
  /// Makes Listen return (from any thread).
  void Stop();

 private:
  Service& service_;
  std::unique_ptr<httplib::Server> server_;
};

}  // namespace devservices
