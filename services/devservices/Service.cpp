/*
 * Answers the developer services' requests. Handle checks the body size and the client token,
 * Route picks an endpoint from the method and path, and the endpoint checks its input, works on
 * the shared store and returns JSON. A failed check throws a Refusal, which Handle turns into the
 * error answer, so an endpoint can stop wherever it finds a fault in the request. RealName,
 * StartRun and SubmitStatistics keep one order: Authenticate, TakeWrite, ParseObject, field
 * checks, then the store. The date helpers at the top serve the age and birth-date rules, which
 * count days on China's calendar.
 */
#include "services/devservices/Service.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <algorithm>
#include <cmath>

#include "services/devservices/AchievementsApi.h"
#include "services/devservices/AnalyticsApi.h"
#include "services/devservices/Crypto.h"
#include "services/devservices/Settings.h"
#include "services/devservices/VersionApi.h"

namespace devservices {

using nlohmann::json;

namespace {

constexpr int64_t kChinaOffsetMs = 8LL * 3600 * 1000;  // China keeps UTC+8 all year

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so a leap day falls at its end and needs no special case:
  // 2024-02-29 becomes day 365, counted from 0, of the year that began in March 2023.
  y -= m <= 2;
  // Integer division rounds toward zero, so a negative year is shifted first to get the floor; yoe
  // then stays within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01 itself era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
// Undoes DaysFromCivil in reverse: era, year of the era, day of the March-based year, then month
// and day. ParseDate relies on the two being exact inverses for real dates.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The leap days are taken out before dividing by 365. Otherwise the last day of an era, 146096,
  // would land in year 400 instead of 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March as 0, so 10 and 11 are January and February, which belong to the
  // next civil year; the last line adds that year back.
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

/// "YYYY-MM-DD" of a real day; false otherwise.
bool ParseDate(const std::string& s, int64_t& y, unsigned& m, unsigned& d) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  // With digits proven at these places the conversions below cannot throw, and no sign or space
  // gets through, which stoi alone would accept.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (s[i] < '0' || s[i] > '9') return false;
  y = std::stoll(s.substr(0, 4));
  m = static_cast<unsigned>(std::stoi(s.substr(5, 2)));
  d = static_cast<unsigned>(std::stoi(s.substr(8, 2)));
  if (m < 1 || m > 12 || d < 1 || d > 31) return false;
  // A day the month does not have comes back changed from the round trip: 2023-02-30 returns as
  // 2023-03-02, so the comparison fails.
  int64_t y2;
  unsigned m2, d2;
  CivilFromDays(DaysFromCivil(y, m, d), y2, m2, d2);
  return y2 == y && m2 == m && d2 == d;
}

// The length limit is what lets a caller pass the text to stoll without fear of overflow. Signs,
// spaces and the empty string are refused.
bool IsWholeDigits(const std::string& s, size_t maxLen) {
  if (s.empty() || s.size() > maxLen) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

/// A name a person typed: 1 to 64 bytes of UTF-8 (checked by the JSON parser) without control characters.
bool IsGoodName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

int FromHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A refusal's message quotes what the client sent (a method, a board's name, a field): it is cut to a
// sane length and every byte that is not part of valid UTF-8 becomes U+FFFD, so the answer always
// serialises as JSON and a client cannot make the server fail by naming a board in bad bytes.
std::string SafeMessage(const std::string& s) {
  constexpr size_t kMax = 512;
  std::string out;
  out.reserve(std::min(s.size(), kMax));
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  // The limit is tested between characters, so none is cut in half; the result can run to 515
  // bytes when a four-byte character starts at 511.
  for (size_t i = 0; i < n && out.size() < kMax;) {
    const unsigned char c = p[i];
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
    // character, such as a stray continuation byte.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool ok = len != 0 && i + len <= n;
    // Keeps the payload bits of the lead byte; the loop adds six from each continuation byte. C3
    // A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; ok && k < len; ++k) {
      ok = (p[i + k] & 0xC0) == 0x80;
      cp = (cp << 6) | (p[i + k] & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not valid either.
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
               (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
      ok = false;
    if (ok) {
      out.append(s, i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped after a bad sequence, so a valid character right behind a broken
      // lead byte survives.
      ++i;
    }
  }
  return out;
}

// Decodes one query key or value in a single pass, so "%2541" becomes "%41" and no further. A
// percent sign without two hex digits behind it stays as it is.
std::string Decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && FromHex(s[i + 1]) >= 0 && FromHex(s[i + 2]) >= 0) {
      out += static_cast<char>(FromHex(s[i + 1]) * 16 + FromHex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

// The struct's own initial values go in as the fallbacks, so a default is changed in ServiceConfig
// and not here. The run and plausibility limits are not read from settings.
ServiceConfig ServiceConfig::FromSettings(const Settings& s) {
  ServiceConfig c;
  c.secret = s.Get("DEVSERVICES_SECRET");
  if (c.secret.size() < 16)
    throw std::runtime_error("DEVSERVICES_SECRET must be set (at least 16 characters) in the environment or the settings file");
  c.clientToken = s.Get("DEVSERVICES_CLIENT_TOKEN");
  // The setting is in seconds while the field is in milliseconds, hence the division of the
  // default and the multiplication of the result.
  c.sessionTtlMs = s.GetInt("DEVSERVICES_SESSION_TTL", c.sessionTtlMs / 1000) * 1000;
  c.maxBodyBytes = static_cast<size_t>(s.GetInt("DEVSERVICES_MAX_BODY", static_cast<long long>(c.maxBodyBytes)));
  c.writesPerMinute = static_cast<int>(s.GetInt("DEVSERVICES_WRITES_PER_MINUTE", c.writesPerMinute));
  c.writeBurst = static_cast<int>(s.GetInt("DEVSERVICES_WRITE_BURST", c.writeBurst));
  c.storeId = s.Get("DEVSERVICES_STORE_ID");
  c.latestVersion = s.Get("DEVSERVICES_LATEST_VERSION");
  if (c.sessionTtlMs <= 0 || c.maxBodyBytes == 0 || c.writesPerMinute <= 0 || c.writeBurst <= 0)
    throw std::runtime_error("DEVSERVICES_SESSION_TTL, _MAX_BODY, _WRITES_PER_MINUTE and _WRITE_BURST must be positive");
  c.ads = AdConfig::FromSettings(s);
  return c;
}

// Members are initialised in the order the class declares them, and the last three read config_,
// so config_ must stay declared before them. The parameter has been moved from by then. The
// lambdas hold this, so the service must stay at its address while ads_ lives.
Service::Service(std::shared_ptr<Store> store, ServiceConfig config)
    : store_(std::move(store)),
      config_(std::move(config)),
      tokens_(config_.secret),
      limiter_(config_.writesPerMinute, config_.writeBurst),
      ads_(std::make_unique<AdService>(config_.ads, [this] { return Now(); }, [this](const std::string& l) { Log(l); })) {}

// The order matters: SubmitStatistics sorts by it and OwnStatistics lists by it.
const std::vector<std::string>& Service::Boards() {
  static const std::vector<std::string> boards{"kills", "combo"};
  return boards;
}

int64_t Service::Now() const {
  if (config_.clock) return config_.clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void Service::Log(const std::string& line) const {
  if (config_.log)
    config_.log(line);
  else
    spdlog::warn("devservices: {}", line);
}

// A birth date that is empty or not a real day counts as unverified. The band is worked out from
// the date on demand, so it changes by itself on the birthday.
std::string Service::AgeBand(const std::string& birthDate, int64_t nowMs) {
  int64_t by, ny;
  unsigned bm, bd, nm, nd;
  if (!ParseDate(birthDate, by, bm, bd)) return "unverified";
  const int64_t chinaMs = nowMs + kChinaOffsetMs;
  // Shifting by eight hours makes the UTC day split fall on China's midnight: 16:00 UTC on 1
  // January is already 2 January. The subtraction floors times before 1970.
  CivilFromDays((chinaMs >= 0 ? chinaMs : chinaMs - 86399999) / 86400000, ny, nm, nd);
  int64_t age = ny - by;
  // Born 2006-05-10, a player is 17 on 2024-05-09 and 18 the next day. One born on 29 February
  // comes of age on 1 March in a common year.
  if (nm < bm || (nm == bm && nd < bd)) --age;
  return age >= 18 ? "adult" : "minor";
}

// The query is split first and decoded afterwards, so an encoded "%26" inside a value does not end
// the pair. The path is left undecoded.
void Service::SplitTarget(const std::string& target, std::string& path, std::map<std::string, std::string>& query) {
  const size_t q = target.find('?');
  path = target.substr(0, q);
  query.clear();
  if (q == std::string::npos) return;
  size_t from = q + 1;
  // A trailing "&" makes from equal the size; substr then gives an empty pair, which is skipped,
  // and the loop ends.
  while (from <= target.size()) {
    size_t amp = target.find('&', from);
    if (amp == std::string::npos) amp = target.size();
    const std::string pair = target.substr(from, amp - from);
    if (!pair.empty()) {
      // A key without "=" gets an empty value, and a repeated key keeps its last one.
      const size_t eq = pair.find('=');
      query[Decode(pair.substr(0, eq))] = eq == std::string::npos ? "" : Decode(pair.substr(eq + 1));
    }
    from = amp + 1;
  }
}

ServiceResponse Service::Handle(const ServiceRequest& r) {
  try {
    if (r.body.size() > config_.maxBodyBytes)
      throw Refusal{413, "body_too_large", "the body is over " + std::to_string(config_.maxBodyBytes) + " bytes"};
    // The health check is exempt so that a monitor can ask without holding the token.
    if (!config_.clientToken.empty() && r.path != "/v1/health" &&
        !crypto::SameSecret(r.clientToken, config_.clientToken))
      throw Refusal{401, "bad_client", "the client token is missing or wrong"};
    return Route(r);
  } catch (const Refusal& f) {
    // Refusal does not derive from std::exception, so it needs its own handler; without it a
    // refusal would escape Handle.
    return {f.status, json{{"error", f.error}, {"message", SafeMessage(f.message)}}};
  } catch (const StoreError& e) {
    // The store's own error text goes to the log, while the client gets a fixed message that says
    // to try again.
    Log(std::string("store unavailable: ") + e.what());
    return {503, json{{"error", "store_unavailable"}, {"message", "the store does not answer; try again"}}};
  } catch (const std::exception& e) {
    Log(std::string("request failed: ") + r.method + " " + r.path + ": " + e.what());
    return {500, json{{"error", "internal"}, {"message", "the request failed"}}};
  }
}

ServiceResponse Service::Route(const ServiceRequest& r) {
  // The advert service looks at the request first; true means it has filled in the answer and the
  // routing below is skipped.
  if (ServiceResponse ad; ads_->Handle(r, ad)) return ad;
  std::vector<std::string> seg;
  // Starts behind the leading slash. A trailing slash adds an empty segment, so "/v1/health/" has
  // three segments and ends as 404.
  for (size_t from = 1; from <= r.path.size();) {
    size_t slash = r.path.find('/', from);
    if (slash == std::string::npos) slash = r.path.size();
    seg.push_back(r.path.substr(from, slash - from));
    from = slash + 1;
  }
  if (r.path.empty() || r.path[0] != '/' || seg.empty() || seg[0] != "v1")
    throw Refusal{404, "not_found", "no such endpoint"};
  const bool get = r.method == "GET", post = r.method == "POST";
  // Used as "return need(post), X(r)": the comma operator runs the check first, and its throw
  // keeps the endpoint from starting. A known path with the wrong method thus answers 405 and not
  // 404.
  auto need = [&](bool ok) {
    if (!ok) throw Refusal{405, "method_not_allowed", r.method + " is not allowed on " + r.path};
  };
  const size_t n = seg.size();
  if (n == 2 && seg[1] == "health") {
    need(get);
    const bool ok = store_->Healthy();
    return {ok ? 200 : 503, json{{"status", ok ? "ok" : "store_unavailable"}, {"store", store_->Kind()}}};
  }
  if (n == 3 && seg[1] == "signin" && seg[2] == "anonymous") return need(post), SignInAnonymous(r);
  if (n == 3 && seg[1] == "signin" && seg[2] == "account") return need(post), SignInAccount(r);
  if (n == 2 && seg[1] == "session") {
    need(get);
    return {200, json{{"user", OwnUser(Authenticate(r))}}};
  }
  if (n == 4 && seg[1] == "users" && seg[2] == "me" && seg[3] == "realname") return need(post), RealName(r);
  if (n == 3 && seg[1] == "users") {
    need(get);
    // An id that is too long or holds control characters is answered as unknown without asking the
    // store.
    auto user = IsGoodName(seg[2]) ? store_->GetUser(seg[2]) : std::nullopt;
    if (!user) throw Refusal{404, "unknown_user", "no such user"};
    return {200, PublicUser(*user)};
  }
  if (n == 2 && seg[1] == "runs") return need(post), StartRun(r);
  if (n == 2 && seg[1] == "statistics") return need(post), SubmitStatistics(r);
  if (n == 3 && seg[1] == "statistics" && seg[2] == "me") return need(get), OwnStatistics(r);
  if ((n == 4 || n == 5) && seg[1] == "leaderboards") {
    const auto& boards = Boards();
    // Checked here so that TopRankings and AroundMe receive a known board's name and can hand it
    // to the store unchecked.
    if (std::find(boards.begin(), boards.end(), seg[2]) == boards.end())
      throw Refusal{404, "unknown_board", "no board named \"" + seg[2] + "\""};
    if (n == 4 && seg[3] == "top") return need(get), TopRankings(seg[2], r);
    if (n == 5 && seg[3] == "around" && seg[4] == "me") return need(get), AroundMe(seg[2], r);
  }
  if (n >= 2 && seg[1] == "achievements") return AchievementsApi(*this).Handle(r, seg);
  if (n >= 2 && seg[1] == "analytics") return AnalyticsApi(*this).Handle(r, seg);
  if (n == 2 && seg[1] == "version") return need(get), VersionApi(*this).Handle(r);
  throw Refusal{404, "not_found", "no such endpoint"};
}

// An empty body counts as an empty object, so an endpoint without required fields can be called
// with none. Parsing runs without exceptions, and failure shows as a discarded value.
json Service::ParseObject(const std::string& body) {
  if (body.empty()) return json::object();
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded()) throw Refusal{400, "bad_json", "the body is not JSON"};
  if (!j.is_object()) throw Refusal{400, "wrong_type", "the body must be a JSON object"};
  return j;
}

// Turns the bearer token into the current user record. The record is read from the store on each
// call, so a token whose user is gone is refused even though its signature still holds.
UserRecord Service::Authenticate(const ServiceRequest& r) {
  static const std::string bearer = "Bearer ";
  if (r.authorization.empty()) throw Refusal{401, "missing_token", "sign in first"};
  if (r.authorization.compare(0, bearer.size(), bearer) != 0)
    throw Refusal{401, "bad_token", "the session token is not valid"};
  const auto v = tokens_.Verify(r.authorization.substr(bearer.size()), Now());
  if (v.check == SessionTokens::Check::Expired) throw Refusal{401, "expired_token", "the session has expired"};
  if (v.check != SessionTokens::Check::Valid) throw Refusal{401, "bad_token", "the session token is not valid"};
  auto user = store_->GetUser(v.userId);
  if (!user) throw Refusal{401, "bad_token", "the session's user does not exist"};
  return *user;
}

// Spends one write from the user's allowance. The callers here do so before parsing the body, so a
// request refused for its content still counts.
void Service::TakeWrite(const std::string& userId) {
  if (!limiter_.Allow(userId, Now())) {
    Log("rate limit: user " + userId + " is over " + std::to_string(config_.writesPerMinute) + " writes a minute");
    throw Refusal{429, "rate_limited", "too many writes; slow down"};
  }
}

// What other players may see: empty fields are left out, and the birth date, creation time and
// password hash are not copied.
json Service::PublicUser(const UserRecord& u) {
  json j{{"objectId", u.objectId}};
  if (!u.nickname.empty()) j["nickname"] = u.nickname;
  if (!u.avatar.empty()) j["avatar"] = u.avatar;
  if (!u.username.empty()) j["username"] = u.username;
  return j;
}

json Service::OwnUser(const UserRecord& u) const {
  json j = PublicUser(u);
  // An account without a username is an anonymous one; SignInAnonymous leaves the field empty.
  j["anonymous"] = u.username.empty();
  j["ageBand"] = AgeBand(u.birthDate, Now());
  return j;
}

// The expiry sent to the client is the same number that is signed into the token.
json Service::SignedIn(const UserRecord& u) {
  const int64_t expires = Now() + config_.sessionTtlMs;
  return json{{"token", tokens_.Issue(u.objectId, expires)}, {"expiresAt", expires}, {"user", OwnUser(u)}};
}

ServiceResponse Service::SignInAnonymous(const ServiceRequest& r) {
  // The result is dropped; the call is there to refuse a malformed body.
  ParseObject(r.body);
  UserRecord u;
  u.objectId = crypto::RandomHex(12);
  u.createdMs = Now();
  // As a StoreError this becomes a 503, which invites the client to try again with a fresh id.
  if (!store_->CreateUser(u)) throw StoreError("a new user id collided");
  return {200, SignedIn(u)};
}

// Serves as both registration and sign-in: a known username has its password checked, and an
// unknown one gets a new account. The fields are validated first, in either case.
ServiceResponse Service::SignInAccount(const ServiceRequest& r) {
  const json b = ParseObject(r.body);
  auto text = [&](const char* key, bool required) -> std::string {
    auto it = b.find(key);
    // A null optional field is treated as absent, while a value of another type is refused.
    if (it == b.end() || it->is_null()) {
      if (required) throw Refusal{400, "missing_field", std::string("\"") + key + "\" is required"};
      return "";
    }
    if (!it->is_string()) throw Refusal{400, "wrong_type", std::string("\"") + key + "\" must be a string"};
    return it->get<std::string>();
  };
  const std::string username = text("username", true), password = text("password", true);
  const std::string nickname = text("nickname", false), avatar = text("avatar", false);
  const std::string birthDate = text("birthDate", false);
  if (!IsGoodName(username)) throw Refusal{422, "bad_username", "the username must be 1 to 64 printable bytes"};
  if (password.size() < 6 || password.size() > 128)
    throw Refusal{422, "bad_password", "the password must be 6 to 128 bytes"};
  if (!nickname.empty() && !IsGoodName(nickname))
    throw Refusal{422, "bad_nickname", "the nickname must be 1 to 64 printable bytes"};
  if (avatar.size() > 256) throw Refusal{422, "bad_avatar", "the avatar must be at most 256 bytes"};
  int64_t y;
  unsigned m, d;
  // Dates of fixed width with leading zeros sort as text in calendar order, so the string
  // comparison is enough once ParseDate has accepted the text. Today itself passes.
  if (!birthDate.empty() && (!ParseDate(birthDate, y, m, d) || y < 1900 || birthDate > Today()))
    throw Refusal{422, "bad_birth_date", "the birth date must be a past day written YYYY-MM-DD"};

  if (auto existing = store_->FindUserByName(username)) {
    if (!crypto::CheckPassword(password, existing->passwordHash))
      throw Refusal{401, "wrong_password", "the username or the password is wrong"};
    // For an existing account the nickname, avatar and birth date sent along are not saved;
    // RealName is the way to add a birth date later.
    return {200, SignedIn(*existing)};
  }
  UserRecord u;
  u.objectId = crypto::RandomHex(12);
  u.username = username;
  u.nickname = nickname.empty() ? username : nickname;
  u.avatar = avatar;
  u.birthDate = birthDate;
  u.passwordHash = crypto::HashPassword(password);
  u.createdMs = Now();
  // Two first sign-ins can both find the name free. The one whose CreateUser returns false gets
  // 409, and a retry then takes the password branch above.
  if (!store_->CreateUser(u)) throw Refusal{409, "username_taken", "the username was just taken; try again"};
  return {200, SignedIn(u)};
}

std::string Service::Today() const {
  int64_t y;
  unsigned m, d;
  const int64_t chinaMs = Now() + kChinaOffsetMs;
  CivilFromDays(chinaMs / 86400000, y, m, d);
  char buf[48];
  // The zero padding keeps the text comparable with birth dates as plain strings.
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
  return buf;
}

// Sets the birth date of a signed-in user, anonymous or not, who has none yet. Here a null value
// is a wrong type, unlike in SignInAccount.
ServiceResponse Service::RealName(const ServiceRequest& r) {
  UserRecord u = Authenticate(r);
  TakeWrite(u.objectId);
  const json b = ParseObject(r.body);
  auto it = b.find("birthDate");
  if (it == b.end()) throw Refusal{400, "missing_field", "\"birthDate\" is required"};
  if (!it->is_string()) throw Refusal{400, "wrong_type", "\"birthDate\" must be a string"};
  const std::string date = it->get<std::string>();
  int64_t y;
  unsigned m, d;
  if (!ParseDate(date, y, m, d) || y < 1900 || date > Today())
    throw Refusal{422, "bad_birth_date", "the birth date must be a past day written YYYY-MM-DD"};
  // A stored date is final, so a minor cannot later replace it with an adult's.
  if (!u.birthDate.empty()) throw Refusal{409, "already_verified", "the account's real name is already verified"};
  u.birthDate = date;
  store_->UpdateUser(u);
  return {200, json{{"user", OwnUser(u)}}};
}

// Records who started the run and when by the server's clock; SubmitStatistics later measures the
// claimed length against that time.
ServiceResponse Service::StartRun(const ServiceRequest& r) {
  const UserRecord u = Authenticate(r);
  TakeWrite(u.objectId);
  ParseObject(r.body);
  const std::string token = crypto::RandomHex(16);
  const int64_t now = Now();
  store_->PutRun(token, RunRecord{u.objectId, now}, now + config_.runTtlMs);
  return {200, json{{"runToken", token}, {"startedAt", now}}};
}

// Checks that need the body alone come before TakeRun, so a malformed submission does not use up
// the run's token. The plausibility checks need the run's start time and so come after it.
ServiceResponse Service::SubmitStatistics(const ServiceRequest& r) {
  const UserRecord u = Authenticate(r);
  TakeWrite(u.objectId);
  const json b = ParseObject(r.body);
  // Builds and logs the refusal but leaves the throw to the caller, so the control flow stays
  // visible at each check.
  auto refuse = [&](int status, const std::string& error, const std::string& message) {
    Log("refused statistics from user " + u.objectId + ": " + error + " (" + message + ")");
    return Refusal{status, error, message};
  };

  auto token = b.find("runToken");
  if (token == b.end()) throw refuse(400, "missing_field", "\"runToken\" is required");
  if (!token->is_string() || token->get_ref<const std::string&>().empty() ||
      token->get_ref<const std::string&>().size() > 128)
    throw refuse(400, "wrong_type", "\"runToken\" must be the run's token");
  auto seconds = b.find("runSeconds");
  if (seconds == b.end()) throw refuse(400, "missing_field", "\"runSeconds\" is required");
  if (!seconds->is_number()) throw refuse(400, "wrong_type", "\"runSeconds\" must be a number");
  const double runSeconds = seconds->get<double>();
  if (!std::isfinite(runSeconds) || runSeconds < 0 || runSeconds > 86400)
    throw refuse(422, "out_of_bounds", "\"runSeconds\" must be between 0 and 86400");
  auto stats = b.find("statistics");
  if (stats == b.end()) throw refuse(400, "missing_field", "\"statistics\" is required");
  if (!stats->is_object()) throw refuse(400, "wrong_type", "\"statistics\" must be an object of board names");

  std::vector<std::pair<std::string, int64_t>> values;
  const auto& boards = Boards();
  for (auto it = stats->begin(); it != stats->end(); ++it) {
    if (std::find(boards.begin(), boards.end(), it.key()) == boards.end())
      throw refuse(404, "unknown_board", "no board named \"" + it.key() + "\"");
    if (!it->is_number()) throw refuse(400, "wrong_type", "\"" + it.key() + "\" must be a number");
    const double v = it->get<double>();
    // The number is read as a double, so 12.0 passes and 12.5 does not.
    if (!std::isfinite(v) || v != std::floor(v))
      throw refuse(422, "not_whole", "\"" + it.key() + "\" must be a whole number");
    // The range check must come before the cast below, since converting a double outside int64_t's
    // range is undefined.
    if (v < 0 || v > static_cast<double>(config_.maxValue))
      throw refuse(422, "out_of_bounds",
                   "\"" + it.key() + "\" must be between 0 and " + std::to_string(config_.maxValue));
    values.emplace_back(it.key(), static_cast<int64_t>(v));
  }
  // Boards in their own order (kills, then combo), whatever order the object's keys came in.
  auto place = [&](const std::string& name) { return std::find(boards.begin(), boards.end(), name) - boards.begin(); };
  // A JSON object here iterates in key order, which puts combo first; place gives kills 0 and
  // combo 1.
  std::sort(values.begin(), values.end(), [&](const auto& a, const auto& b) { return place(a.first) < place(b.first); });
  std::optional<int64_t> kills, combo;
  // Whatever is not kills lands in combo, so a third board needs a change here.
  for (const auto& [name, v] : values) (name == "kills" ? kills : combo) = v;
  if (kills && combo && *combo > *kills)
    throw refuse(422, "combo_exceeds_kills", "the longest streak cannot exceed the kills");

  const int64_t now = Now();
  const auto run = store_->TakeRun(token->get<std::string>(), now);
  if (!run || run->userId != u.objectId)
    throw refuse(403, "bad_run_token", "the run token is unknown, spent, expired or another player's");
  // With the default slack of 5000 ms, a token issued 60 seconds ago allows a claim of 65 seconds
  // but not 66.
  if (runSeconds * 1000 > static_cast<double>(now - run->startedMs + config_.runSlackMs))
    throw refuse(422, "implausible_run_length", "the run cannot have lasted that long");
  // By default a 60-second run allows 20 + 3 * 60 = 200 kills. This rests on the length check
  // above, since a longer claimed run would raise the limit.
  const double most = config_.baseKills + config_.killsPerSecond * runSeconds;
  // Without kills the streak stands in, as a streak of n needs at least n kills. With neither the
  // claim is 0.
  const int64_t claimed = kills ? *kills : combo.value_or(0);
  if (static_cast<double>(claimed) > most)
    throw refuse(422, "implausible_kills", "more kills than a run of that length allows");

  json out = json::array();
  for (const SubmitOutcome& o : store_->Submit(u.objectId, values))
    out.push_back({{"name", o.board}, {"value", o.value}, {"updated", o.updated}});
  return {200, json{{"statistics", out}}};
}

// A board on which the player has no rank is left out, so a new player gets an empty list.
ServiceResponse Service::OwnStatistics(const ServiceRequest& r) {
  const UserRecord u = Authenticate(r);
  json out = json::array();
  for (const std::string& board : Boards())
    if (auto rank = store_->RankOf(board, u.objectId))
      out.push_back({{"name", board}, {"value", rank->value}, {"userId", u.objectId}});
  return {200, json{{"statistics", out}}};
}

namespace {
// Refusal is private to Service and cannot be named here, so a bad value is thrown as
// invalid_argument carrying the key, which the callers quote in their 400. Nine digits at most
// keep stoll within range.
int64_t QueryNumber(const std::map<std::string, std::string>& q, const char* key, int64_t fallback, int64_t lo,
                    int64_t hi) {
  auto it = q.find(key);
  if (it == q.end()) return fallback;
  if (!IsWholeDigits(it->second, 9)) throw std::invalid_argument(key);
  const int64_t v = std::stoll(it->second);
  if (v < lo || v > hi) throw std::invalid_argument(key);
  return v;
}
json RankingsJson(const std::vector<Ranking>& rankings) {
  json out = json::array();
  for (const Ranking& r : rankings) out.push_back({{"rank", r.rank}, {"userId", r.userId}, {"value", r.value}});
  return out;
}
}  // namespace

ServiceResponse Service::TopRankings(const std::string& board, const ServiceRequest& r) {
  int64_t skip, limit;
  try {
    skip = QueryNumber(r.query, "skip", 0, 0, 1000000);
    limit = QueryNumber(r.query, "limit", 10, 1, 100);
  } catch (const std::invalid_argument& e) {
    throw Refusal{400, "bad_query", std::string("\"") + e.what() + "\" is out of range"};
  }
  return {200, json{{"rankings", RankingsJson(store_->Top(board, skip, limit))}}};
}

// Lists the player first and then those ranked directly below, up to limit entries. A player
// without a rank gets an empty list, not an error.
ServiceResponse Service::AroundMe(const std::string& board, const ServiceRequest& r) {
  const UserRecord u = Authenticate(r);
  int64_t limit;
  try {
    limit = QueryNumber(r.query, "limit", 1, 1, 100);
  } catch (const std::invalid_argument& e) {
    throw Refusal{400, "bad_query", std::string("\"") + e.what() + "\" is out of range"};
  }
  std::vector<Ranking> out;
  if (auto own = store_->RankOf(board, u.objectId)) {
    out.push_back(*own);
    // Ranks count from 0, so rank + 1 entries are skipped: at rank 4 with limit 3, Top skips 5 and
    // returns up to 2.
    if (limit > 1)
      for (const Ranking& next : store_->Top(board, own->rank + 1, limit - 1)) out.push_back(next);
  }
  return {200, json{{"rankings", RankingsJson(out)}}};
}

}  // namespace devservices
