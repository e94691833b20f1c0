#pragma once
// The game's way to the developer services. Requests go to a worker thread, which talks to the
// embedded service (the default: an SQLite file in the data folder) or to a devservices server
// (`game --services URL`, or the deployment setting INKBLADE_SERVICES_URL); each answer completes its
// task on the main thread, in the frame's Async stage. The kept session token (the store's kept
// sign-in) lives in the data folder, never in a log or the save.
//
//   ServiceAnswer a = co_await ServicesClient::Request("GET", "/v1/leaderboards/kills/top?limit=10");
#include <string>

#include <nlohmann/json.hpp>

#include "engine/async/Task.h"
#include "online/ServiceAnswer.h"

class ServicesClient {
 public:
  /// Points the client at a server ("http://127.0.0.1:8765"); "" goes back to the embedded service.
  static void Configure(const std::string& url, const std::string& clientToken = "");
  /// Reads the deployment settings (environment, or the file INKBLADE_SETTINGS names): the server
  /// address INKBLADE_SERVICES_URL and the client token INKBLADE_CLIENT_TOKEN.
  static void ConfigureFromSettings();
  /// "embedded" or the server's address.
  static std::string Where();
  /// With true, each request waits for its answer before returning (the answer is still applied in the
  /// next Async stage): headless runs and tests replay the same frames whatever the machine's pace.
  static void SetWaitForReplies(bool wait);

  /// Sends a request; with `signedIn` it carries the kept session token. Main thread only.
  static engine::TaskOf<ServiceAnswer> Request(std::string method, std::string target,
                                               nlohmann::json body = nullptr, bool signedIn = false);
  /// Sends a request and waits for its answer on the calling thread (tools without a frame loop).
  static ServiceAnswer RequestNow(const std::string& method, const std::string& target,
                                  const nlohmann::json& body = nullptr, bool signedIn = false);

  /// The kept session token of this data folder and services ("" when none).
  static std::string SessionToken();
  /// Keeps `token` as the session, in the data folder.
  static void KeepSession(const std::string& token);
  /// Forgets the kept session.
  static void ForgetSession();
  /// A small JSON file the online services keep in the data folder (the session, the device's account): null
  /// when it is missing or unreadable (a warning names why).
  static nlohmann::json ReadKeptJson(const std::string& path);
  /// Writes such a file whole or not at all (an error is logged when the disk refuses).
  static void WriteKept(const std::string& path, const nlohmann::json& j);

  /// Finishes the requests in flight and stops the worker (the game's exit; tests between cases).
  static void Shutdown();
};
