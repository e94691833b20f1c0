#pragma once
// The signed-in user object of the developer services, as the game reads it.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct OnlineUser {
  std::string objectId;
  std::optional<std::string> nickname;  // absent when the user has none
  std::optional<std::string> avatar;
  std::string ageBand = "unverified";   // "adult", "minor" or "unverified"
  bool anonymous = true;

  /// From the service's user JSON.
  static OnlineUser FromJson(const nlohmann::json& j) {
    OnlineUser u;
    u.objectId = j.value("objectId", "");
    if (j.contains("nickname") && j["nickname"].is_string()) u.nickname = j["nickname"].get<std::string>();
    if (j.contains("avatar") && j["avatar"].is_string()) u.avatar = j["avatar"].get<std::string>();
    u.ageBand = j.value("ageBand", "unverified");
    u.anonymous = j.value("anonymous", true);
    return u;
  }
};
