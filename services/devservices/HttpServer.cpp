/*
 * Translates between cpp-httplib and the service: a request is copied into a ServiceRequest, the
 * service answers, and its status and JSON body are sent back. Failures that arise outside the
 * service get a JSON body from the two handlers at the end of the constructor. Bind must succeed
 * before Listen, which blocks its caller until Stop.
 */
#include "services/devservices/HttpServer.h"

#include <httplib.h>

namespace devservices {

namespace {
void Send(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}
}  // namespace

HttpServer::HttpServer(Service& service, int threads, size_t maxBodyBytes)
    : service_(service), server_(std::make_unique<httplib::Server>()) {
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  // One more byte than the service's cap reaches the service, which refuses it with its own error.
  server_->set_payload_max_length(maxBodyBytes + 1);
  server_->set_keep_alive_max_count(100);
  server_->set_tcp_nodelay(true);
  // Runs on the pool's threads, so the service is entered by several requests at once. It holds
  // `this`, so the HttpServer must outlive Listen.
  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    ServiceRequest r;
    r.method = req.method;
    r.path = req.path;
    // A repeated parameter keeps its last value: "?limit=5&limit=9" gives 9.
    for (const auto& [k, v] : req.params) r.query[k] = v;
    r.authorization = req.get_header_value("Authorization");
    r.clientToken = req.get_header_value("X-Client-Token");
    r.body = req.body;
    const ServiceResponse out = service_.Handle(r);
    Send(res, out.status, out.body);
  };
  server_->Get(R"(/.*)", handle);
  server_->Post(R"(/.*)", handle);
  server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // httplib calls this for error statuses the service chose too; their body is already set and
    // must stay.
    if (!res.body.empty()) return;
    const int s = res.status;
    const char* error = s == 413 ? "body_too_large" : s == 404 ? "not_found" : s == 405 ? "method_not_allowed"
                                                                          : s < 500 ? "bad_request" : "internal";
    Send(res, s, nlohmann::json{{"error", error}, {"message", "HTTP status " + std::to_string(s)}});
  });
  server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    Send(res, 500, nlohmann::json{{"error", "internal"}, {"message", "the request failed"}});
  });
}

// Defined here because unique_ptr needs the complete httplib::Server to delete it, and the header
// only declares that class.
HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& host, int port) {
  if (port == 0) return server_->bind_to_any_port(host.c_str());
  return server_->bind_to_port(host.c_str(), port) ? port : -1;
}

void HttpServer::Listen() { server_->listen_after_bind(); }

void HttpServer::Stop() { server_->stop(); }

}  // namespace devservices
