/*
 * Runs the services inside the game's process. The constructor gets the secret, fills the
 * configuration and opens the SQLite store; Exchange then turns a call into a service request and
 * the response into an answer. They are tied by callNowMs_, which Exchange sets and the configured
 * clock reads.
 */
#include "online/EmbeddedServices.h"

#include <sys/stat.h>

#include <fstream>

#include "engine/core/Log.h"
#include "online/AdSettings.h"
#include "services/devservices/Crypto.h"
#include "services/devservices/Settings.h"
#include "services/devservices/SqliteStore.h"

#ifndef INKBLADE_VERSION
#define INKBLADE_VERSION "0"
#endif

namespace {
std::string KeptSecret(const std::string& path) {
  {
    std::ifstream in(path);
    std::string s;
    // A missing file, or a first line under 32 characters, falls through to a new secret that
    // replaces it.
    if (in && std::getline(in, s) && s.size() >= 32) return s;
  }
  const std::string s = devservices::crypto::RandomHex(32);
  {
    std::ofstream out(path, std::ios::trunc);
    out << s << "\n";
    if (!out) throw std::runtime_error("cannot keep the embedded services' secret in the data folder");
  }
  chmod(path.c_str(), 0600);
  return s;
}
}  // namespace

EmbeddedServices::EmbeddedServices(const std::string& dbPath, const std::string& secretPath, int64_t wallAtGameStartMs)
    : wallAtGameStartMs_(wallAtGameStartMs) {
  devservices::ServiceConfig config;
  config.secret = KeptSecret(secretPath);
  // The lambda holds this, so the object must stay at its address while service_ lives. A game
  // start at 1,000,000 ms and a call at 5,000 ms read as 1,005,000.
  config.clock = [this] { return wallAtGameStartMs_ + callNowMs_; };
  config.log = [](const std::string& line) { engine::Debug::LogWarning("devservices: " + line); };
  config.ads = AdSettings::EmbeddedConfig();
  // With no server there is no store to ask: the newest version is the deployment's word, else this one.
  try {
    config.latestVersion = devservices::Settings("INKBLADE_SETTINGS").Get("INKBLADE_LATEST_VERSION", INKBLADE_VERSION);
  } catch (const std::exception& e) {
    config.latestVersion = INKBLADE_VERSION;
    engine::Debug::LogError(std::string("online services: ") + e.what());
  }
  service_ = std::make_unique<devservices::Service>(std::make_shared<devservices::SqliteStore>(dbPath), config);
}

ServiceAnswer EmbeddedServices::Exchange(const ServiceCall& call) {
  // Must come before Handle, or the service would judge this call by the previous call's time.
  callNowMs_ = call.gameNowMs;
  devservices::ServiceRequest r;
  r.method = call.method;
  devservices::Service::SplitTarget(call.target, r.path, r.query);
  r.authorization = call.authorization;
  r.body = call.body;
  const devservices::ServiceResponse out = service_->Handle(r);
  return {out.status, out.body};
}
