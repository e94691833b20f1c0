#pragma once
// How the game reaches the developer services: the embedded service in its own process, or a
// devservices server. Exchange blocks; the client calls it on its worker thread only.
#include "online/ServiceAnswer.h"

class ServicesTransport {
 public:
  virtual ~ServicesTransport() = default;
  /// Sends one request and waits for its answer (status 0 when none came).
  virtual ServiceAnswer Exchange(const ServiceCall& call) = 0;
};
