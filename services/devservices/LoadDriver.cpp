/*
 * Plays many clients against a server, one thread and one HTTP connection each, and measures how
 * it answers. Run gives each thread its own ClientState, joins them all and merges the counters,
 * latencies and acknowledged bests into one report. LostBests then takes that report and asks the
 * server for each player's statistics with the token saved during the run. Describe turns the
 * numbers into text.
 */
#include "services/devservices/LoadDriver.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <iomanip>
#include <sstream>
#include <thread>

namespace devservices {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Written by a single client thread without locks; Run reads it after the join.
struct ClientState {
  std::vector<float> latencies;
  uint64_t requests = 0, ok = 0, refused = 0, unavailable = 0;
  std::string userId;
  LoadReport::Player player;
};

void RunClient(const LoadOptions& o, int index, Clock::time_point end, const std::atomic<bool>* stop,
               ClientState& s) {
  httplib::Client cli(o.host, o.port);
  cli.set_keep_alive(true);
  cli.set_tcp_nodelay(true);
  cli.set_connection_timeout(2, 0);
  cli.set_read_timeout(10, 0);
  // Seed and index together give each client its own repeatable sequence: seed 1 and client 5
  // start from 1000008.
  std::mt19937_64 rng(o.seed * 1000003 + static_cast<uint64_t>(index));
  auto over = [&] { return Clock::now() >= end || (stop && stop->load()); };
  httplib::Headers auth;
  // One request: its answer's status and body (status 0 when none came).
  auto call = [&](bool post, const std::string& path, const std::string& body, json& out) {
    const auto t0 = Clock::now();
    auto res = post ? cli.Post(path.c_str(), auth, body, "application/json") : cli.Get(path.c_str(), auth);
    // Timed before the status is looked at, so refused and unanswered requests count in the
    // percentiles too.
    s.latencies.push_back(std::chrono::duration<float, std::milli>(Clock::now() - t0).count());
    ++s.requests;
    const int status = res ? res->status : 0;
    if (status >= 200 && status < 300) {
      ++s.ok;
      // With exceptions off, a body that is not JSON becomes a discarded value, which the callers'
      // is_object() checks turn away.
      out = json::parse(res->body, nullptr, false);
    } else if (status >= 400 && status < 500) {
      ++s.refused;
    } else {
      ++s.unavailable;
      // A server or store that is away is asked again shortly, not hammered.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
  };
  json out;
  // Sign-in repeats until a token arrives or the time is up, as the requests below need the token.
  while (!over() && s.player.token.empty()) {
    if (call(true, "/v1/signin/anonymous", "{}", out) == 200 && out.is_object()) {
      s.player.token = out.value("token", "");
      s.userId = out["user"].value("objectId", "");
    }
  }
  // `call` holds auth by reference, so each request from here on carries the token.
  auth = {{"Authorization", "Bearer " + s.player.token}};
  while (!over()) {
    if (call(true, "/v1/runs", "{}", out) == 200 && out.is_object()) {
      const int64_t kills = static_cast<int64_t>(rng() % 21);
      // Combo is drawn from 0 to kills, so it never exceeds them: with 7 kills the remainder is
      // taken by 8 and gives 0 to 7.
      const int64_t combo = static_cast<int64_t>(rng() % static_cast<uint64_t>(kills + 1));
      const json up{{"runToken", out.value("runToken", "")}, {"runSeconds", 0},
                    {"statistics", {{"kills", kills}, {"combo", combo}}}};
      if (call(true, "/v1/statistics", up.dump(), out) == 200 && out.is_object())
        for (const json& st : out["statistics"]) {
          // Bests come from the server's answer, not from what was sent, so an upload without a
          // good answer raises no expectation. A statistic with any name other than "kills" counts
          // as combo.
          int64_t& best = st.value("name", "") == "kills" ? s.player.kills : s.player.combo;
          best = std::max(best, st.value("value", int64_t{-1}));
        }
    }
    // Checked between requests, so a client overruns the end by no more than the request it is in.
    if (over()) break;
    call(false, "/v1/leaderboards/kills/top?limit=10", "", out);
    if (over()) break;
    call(false, "/v1/leaderboards/kills/around/me?limit=1", "", out);
  }
}

double Percentile(std::vector<float>& v, double p) {
  if (v.empty()) return 0;
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
  return v[i];
}

}  // namespace

LoadReport LoadDriver::Run(const LoadOptions& o, const std::atomic<bool>* stop) {
  // Sized in full before any thread starts, because the threads hold references to the elements
  // and growth would move them.
  std::vector<ClientState> states(static_cast<size_t>(o.clients));
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
  for (int i = 0; i < o.clients; ++i)
    threads.emplace_back(RunClient, std::cref(o), i, end, stop, std::ref(states[static_cast<size_t>(i)]));
  for (auto& t : threads) t.join();
  LoadReport r;
  // Measured after the joins, so requests that ran past the end count in the time as they do in
  // the totals.
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<float> all;
  for (ClientState& s : states) {
    r.requests += s.requests;
    r.ok += s.ok;
    r.refused += s.refused;
    r.unavailable += s.unavailable;
    all.insert(all.end(), s.latencies.begin(), s.latencies.end());
    // A client that never signed in has no user id and nothing to check later.
    if (!s.userId.empty()) r.players[s.userId] = s.player;
  }
  r.p50Ms = Percentile(all, 0.50);
  r.p99Ms = Percentile(all, 0.99);
  return r;
}

std::vector<std::string> LoadDriver::LostBests(const std::string& host, int port, const LoadReport& report) {
  std::vector<std::string> lost;
  httplib::Client cli(host, port);
  cli.set_keep_alive(true);
  for (const auto& [user, p] : report.players) {
    auto res = cli.Get("/v1/statistics/me", {{"Authorization", "Bearer " + p.token}});
    if (!res || res->status != 200) {
      lost.push_back(user + ": statistics cannot be read (status " + std::to_string(res ? res->status : 0) + ")");
      continue;
    }
    const json j = json::parse(res->body, nullptr, false);
    // -1 matches the report's "none", so a player without an acknowledged best is not reported
    // when the server has none either.
    int64_t kills = -1, combo = -1;
    if (j.is_object() && j.contains("statistics"))
      for (const json& st : j["statistics"])
        (st.value("name", "") == "kills" ? kills : combo) = st.value("value", int64_t{-1});
    // A stored value above the acknowledged one is no loss, since an upload may be saved though
    // its answer never came: 12 acknowledged and 15 stored passes, 9 stored is listed.
    if (kills < p.kills)
      lost.push_back(user + ": kills acknowledged " + std::to_string(p.kills) + ", stored " + std::to_string(kills));
    if (combo < p.combo)
      lost.push_back(user + ": combo acknowledged " + std::to_string(p.combo) + ", stored " + std::to_string(combo));
  }
  return lost;
}

std::string LoadDriver::Describe(const LoadReport& r) {
  std::ostringstream s;
  s.precision(1);
  s << std::fixed << r.requests << " requests in " << r.seconds << " s = " << (r.requests / std::max(r.seconds, 1e-9))
    << " req/s; p50 " << std::setprecision(2) << r.p50Ms << " ms, p99 " << r.p99Ms << " ms; ok " << r.ok
    << ", refused " << r.refused << ", unavailable " << r.unavailable << "; " << r.players.size() << " players";
  return s.str();
}

}  // namespace devservices
