#pragma once
// The developer services inside the game: the same service code as the server, on an SQLite file in
// the data folder, so a player without a server still gets sign-in, compliance and boards. Its session
// secret is made once and kept beside the file; its clock is the game's, so a headless run that goes
// faster than the wall clock is judged by its own time.
#include <memory>
#include <string>

#include "online/ServicesTransport.h"
#include "services/devservices/Service.h"

class EmbeddedServices : public ServicesTransport {
 public:
  /// Opens (creating) `dbPath`; the secret is kept in `secretPath`. Throws on an unusable folder.
  EmbeddedServices(const std::string& dbPath, const std::string& secretPath, int64_t wallAtGameStartMs);
  ServiceAnswer Exchange(const ServiceCall& call) override;

 private:
  int64_t wallAtGameStartMs_;
  int64_t callNowMs_ = 0;
  std::unique_ptr<devservices::Service> service_;
};
