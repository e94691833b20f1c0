// devservices_load: many concurrent players against a running devservices server, for a bounded time;
// prints requests per second, p50/p99 latency, refusals and failures, then checks that every best the
// server acknowledged is stored. scripts/services-load starts the servers and runs it on each store.
//
//   devservices_load --port P [--host H] [--clients 200] [--seconds 60] [--seed 1]
//
// Exit status: 0 when no request failed and no acknowledged best was lost, 1 otherwise, 2 bad options.
#include <iostream>
#include <string>

#include "services/devservices/LoadDriver.h"

int main(int argc, char** argv) {
  devservices::LoadOptions o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--host") o.host = v;
    else if (a == "--port") o.port = std::stoi(v);
    else if (a == "--clients") o.clients = std::stoi(v);
    else if (a == "--seconds") o.seconds = std::stod(v);
    else if (a == "--seed") o.seed = std::stoull(v);
    else {
      std::cerr << "devservices_load: unknown option " << a << "\n";
      return 2;
    }
  }
  if (o.port <= 0 || o.clients <= 0 || o.clients > 2000 || o.seconds <= 0 || o.seconds > 600) {
    std::cerr << "usage: devservices_load --port P [--host H] [--clients 1..2000] [--seconds 1..600] [--seed N]\n";
    return 2;
  }
  const devservices::LoadReport r = devservices::LoadDriver::Run(o);
  std::cout << devservices::LoadDriver::Describe(r) << "\n";
  const auto lost = devservices::LoadDriver::LostBests(o.host, o.port, r);
  for (const std::string& l : lost) std::cout << "lost: " << l << "\n";
  std::cout << (lost.empty() ? "every acknowledged best is stored" : "acknowledged bests were lost") << "\n";
  return lost.empty() && r.unavailable == 0 ? 0 : 1;
}
