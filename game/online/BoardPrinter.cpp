/*
 * Fetches a leaderboard with blocking requests, then looks up each ranked user for a nickname, and
 * writes tab-separated lines.
 */
#include "online/BoardPrinter.h"

#include "online/ServicesClient.h"

int BoardPrinter::Print(const std::string& board, std::ostream& out, std::ostream& err) {
  // The name becomes part of the request path, so only the two known boards get that far.
  if (board != "kills" && board != "combo") {
    err << "refused: --leaderboard takes kills or combo, not " << board << "\n";
    return 2;
  }
  const ServiceAnswer top = ServicesClient::RequestNow("GET", "/v1/leaderboards/" + board + "/top?skip=0&limit=10");
  if (!top.ok()) {
    err << "the services (" << ServicesClient::Where() << ") answered " << top.status << " " << top.error() << "\n";
    return 1;
  }
  out << (board == "kills" ? "无尽模式 最多击杀" : "无尽模式 最长连杀") << " (" << ServicesClient::Where() << ")\n";
  for (const auto& r : top.body["rankings"]) {
    const std::string id = r.value("userId", "");
    const ServiceAnswer user = ServicesClient::RequestNow("GET", "/v1/users/" + id);
    // A failed lookup does not stop the listing; the row shows the user id instead.
    const std::string name = user.ok() && user.body.contains("nickname") ? user.body["nickname"].get<std::string>() : "";
    // The service counts ranks from 0.
    out << (r.value("rank", 0) + 1) << "\t" << (name.empty() ? id : name) << "\t" << r.value("value", 0) << "\n";
  }
  if (top.body["rankings"].empty()) out << "席位暂缺\n";
  return 0;
}
