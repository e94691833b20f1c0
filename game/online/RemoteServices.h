#pragma once
// The developer services on a devservices server ("http://host:port"), over HTTP with JSON bodies.
#include <memory>
#include <string>

#include "online/ServicesTransport.h"

namespace httplib {
class Client;
}

class RemoteServices : public ServicesTransport {
 public:
  /// `url` is "http://host:port"; `clientToken` goes with every request when set.
  RemoteServices(const std::string& url, std::string clientToken);
  ~RemoteServices() override;
  ServiceAnswer Exchange(const ServiceCall& call) override;

 private:
  std::unique_ptr<httplib::Client> client_;
  std::string clientToken_;
};
