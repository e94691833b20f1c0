/*
 * Sends each call through one HTTP client and turns the result into a ServiceAnswer, with status 0
 * when no response came.
 */
#include "online/RemoteServices.h"

#include <httplib.h>

RemoteServices::RemoteServices(const std::string& url, std::string clientToken)
    : client_(std::make_unique<httplib::Client>(url)), clientToken_(std::move(clientToken)) {
  client_->set_keep_alive(true);
  client_->set_tcp_nodelay(true);
  client_->set_connection_timeout(3, 0);
  client_->set_read_timeout(10, 0);
}

// Defined here because unique_ptr needs the complete httplib::Client to delete it, and the header
// only declares it.
RemoteServices::~RemoteServices() = default;

ServiceAnswer RemoteServices::Exchange(const ServiceCall& call) {
  httplib::Headers h;
  if (!call.authorization.empty()) h.emplace("Authorization", call.authorization);
  if (!clientToken_.empty()) h.emplace("X-Client-Token", clientToken_);
  httplib::Result res = call.method == "POST" ? client_->Post(call.target.c_str(), h, call.body, "application/json")
                                              : client_->Get(call.target.c_str(), h);
  if (!res) return {0, nullptr};
  // Parsing without exceptions turns malformed text into a discarded value, not an object, so
  // error() and message() give "".
  return {res->status, nlohmann::json::parse(res->body, nullptr, false)};
}
