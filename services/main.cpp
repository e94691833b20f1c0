// devservices: the developer-services server (sign-in, users, the leaderboards) over HTTP + JSON.
//
//   devservices [--bind ADDR] [--port P] [--store sqlite|redis] [--sqlite FILE] [--redis HOST:PORT]
//               [--threads N] [--port-file FILE]
//
// Settings come from the environment or the file DEVSERVICES_SETTINGS names (the README lists them);
// the options above override the deployment ones. --port 0 takes a free port; --port-file writes the
// port taken once the server listens. SIGTERM or SIGINT stops it cleanly.
#include <signal.h>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "services/devservices/HttpServer.h"
#include "services/devservices/RedisStore.h"
#include "services/devservices/Service.h"
#include "services/devservices/Settings.h"
#include "services/devservices/SqliteStore.h"

namespace {
int Usage(const std::string& error) {
  std::cerr << "devservices: " << error << "\n"
            << "usage: devservices [--bind ADDR] [--port P] [--store sqlite|redis] [--sqlite FILE]"
               " [--redis HOST:PORT] [--threads N] [--port-file FILE]\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    devservices::Settings settings("DEVSERVICES_SETTINGS");
    std::string bind = settings.Get("DEVSERVICES_BIND", "127.0.0.1");
    std::string port = settings.Get("DEVSERVICES_PORT", "8765");
    std::string storeKind = settings.Get("DEVSERVICES_STORE", "sqlite");
    std::string sqlitePath = settings.Get("DEVSERVICES_SQLITE_PATH", "devservices.db");
    std::string redis = settings.Get("DEVSERVICES_REDIS", "127.0.0.1:6379");
    std::string threads = settings.Get("DEVSERVICES_THREADS", "32");
    std::string portFile;
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "-h" || a == "--help") return Usage("the developer-services server"), 0;
      if (i + 1 >= argc) return Usage(a + " needs a value");
      const std::string v = argv[++i];
      if (a == "--bind") bind = v;
      else if (a == "--port") port = v;
      else if (a == "--store") storeKind = v;
      else if (a == "--sqlite") sqlitePath = v;
      else if (a == "--redis") redis = v;
      else if (a == "--threads") threads = v;
      else if (a == "--port-file") portFile = v;
      else return Usage("unknown option " + a);
    }
    devservices::ServiceConfig config = devservices::ServiceConfig::FromSettings(settings);

    std::shared_ptr<devservices::Store> store;
    if (storeKind == "sqlite") {
      store = std::make_shared<devservices::SqliteStore>(sqlitePath);
    } else if (storeKind == "redis") {
      const size_t colon = redis.rfind(':');
      if (colon == std::string::npos) return Usage("--redis expects HOST:PORT");
      store = std::make_shared<devservices::RedisStore>(redis.substr(0, colon), std::stoi(redis.substr(colon + 1)));
    } else {
      return Usage("--store is sqlite or redis, not " + storeKind);
    }
    devservices::Service service(store, config);
    devservices::HttpServer server(service, std::max(1, std::stoi(threads)), config.maxBodyBytes);

    // Stop on SIGTERM/SIGINT from a thread of its own, so the server's threads never see the signal.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    const int bound = server.Bind(bind, std::stoi(port));
    if (bound < 0) {
      std::cerr << "devservices: cannot listen on " << bind << ":" << port << "\n";
      return 1;
    }
    std::thread stopper([&] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      server.Stop();
    });
    stopper.detach();
    spdlog::info("devservices: listening on {}:{} ({} store)", bind, bound, store->Kind());
    if (!portFile.empty()) {
      const std::string tmp = portFile + ".tmp";
      std::ofstream(tmp) << bound << "\n";
      std::rename(tmp.c_str(), portFile.c_str());
    }
    server.Listen();
    spdlog::info("devservices: stopped");
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "devservices: " << e.what() << "\n";
    return 1;
  }
}
