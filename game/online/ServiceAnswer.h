#pragma once
// One request to the developer services and its answer, as the game's online code passes them around.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

struct ServiceCall {
  std::string method;         // "GET" or "POST"
  std::string target;         // "/v1/leaderboards/kills/top?limit=10"
  std::string body;           // JSON text, empty for none
  std::string authorization;  // "Bearer TOKEN", empty when the call needs no sign-in
  int64_t gameNowMs = 0;      // the game's clock when the call was made (the embedded service's clock)
};

struct ServiceAnswer {
  int status = 0;  // 0 when no answer came (no network, no server)
  nlohmann::json body;

  bool ok() const { return status >= 200 && status < 300; }
  /// The service's error code ("bad_token"...), or "unreachable" when no answer came.
  std::string error() const {
    if (status == 0) return "unreachable";
    return body.is_object() ? body.value("error", "") : "";
  }
  std::string message() const { return body.is_object() ? body.value("message", "") : ""; }
};
