// The developer services' rules, the same cases against the embedded service and a server on SQLite
// and on Redis.
#include "tests/services/ServicesFixture.h"

#include "services/devservices/SessionTokens.h"

namespace services_test {
namespace {

// Plays a client of the developer services and checks statuses, error codes and stored results,
// with each case run against three backends. Most cases follow one path: sign in for an auth
// header, start a run for a run token, upload statistics with that token, then read the boards
// back. The reads matter as much as the answers, since they show that a refused upload left
// nothing behind. A second suite at the end runs on the embedded service alone, because it moves
// the service's clock through offsetMs_.
class Services : public ServicesFixture {};

// Each case below runs once per backend listed here, so its expectations may not depend on which
// store is behind it unless it asks GetParam, as the health case does.
INSTANTIATE_TEST_SUITE_P(Stores, Services,
                         testing::Values(Backend::InProcess, Backend::SqliteServer, Backend::RedisServer), BackendName);

TEST_P(Services, AnswersHealthWithItsStore) {
  Answer a = Call("GET", "/v1/health");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body["status"], "ok");
  // The embedded service reports sqlite as well; only the Redis server differs.
  EXPECT_EQ(a.body["store"], GetParam() == Backend::RedisServer ? "redis" : "sqlite");
}

TEST_P(Services, SignsInAnonymouslyOrWithAStoreAccountWhoseBirthDateGivesTheAgeBand) {
  Player guest = Anonymous();
  EXPECT_EQ(guest.id.size(), 24u);
  EXPECT_EQ(guest.user["anonymous"], true);
  EXPECT_EQ(guest.user["ageBand"], "unverified");
  EXPECT_FALSE(guest.user.contains("nickname"));

  Player adult = Account("mo", "1990-05-01", "墨客");
  EXPECT_EQ(adult.user["nickname"], "墨客");
  EXPECT_EQ(adult.user["ageBand"], "adult");
  // The same account signs in again as the same user, with a new token; a wrong password does not.
  Player again = Account("mo", "1990-05-01");
  // Signing in with an unknown name creates the account and with a known one returns it, so the
  // same call has to yield the same id here.
  EXPECT_EQ(again.id, adult.id);
  EXPECT_NE(again.auth, adult.auth);
  // The name is taken by now, so another password must be refused and not open a second account.
  Answer wrong = Call("POST", "/v1/signin/account", R"({"username":"mo","password":"not-the-one"})");
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(wrong.error(), "wrong_password");

  Player minor = Account("xiao", "2015-01-01");
  EXPECT_EQ(minor.user["ageBand"], "minor");

  // A kept token resumes the session; an account without a birth date verifies it once.
  Player later = Account("later");
  EXPECT_EQ(later.user["ageBand"], "unverified");
  Answer session = Call("GET", "/v1/session", "", later.auth);
  EXPECT_EQ(session.status, 200);
  EXPECT_EQ(session.body["user"]["objectId"], later.id);
  // A real leap day, which the date check has to accept; 2001-02-30 is refused further down.
  Answer verified = Call("POST", "/v1/users/me/realname", R"({"birthDate":"2000-02-29"})", later.auth);
  EXPECT_EQ(verified.status, 200) << verified.body;
  EXPECT_EQ(verified.body["user"]["ageBand"], "adult");
  // The token is the one issued while the user was unverified, so the band must come from the
  // stored user and not from the token.
  EXPECT_EQ(Call("GET", "/v1/session", "", later.auth).body["user"]["ageBand"], "adult");
  // This date would make the user a minor. The 409 means the first date stands, even against a
  // different one.
  Answer twice = Call("POST", "/v1/users/me/realname", R"({"birthDate":"2012-01-01"})", later.auth);
  EXPECT_EQ(twice.status, 409);
  EXPECT_EQ(twice.error(), "already_verified");
}

TEST_P(Services, ServesUserObjectsWithTheirNicknameAndAvatar) {
  Answer a = Call("POST", "/v1/signin/account",
                  R"({"username":"feng","password":"secret-feng","nickname":"风","avatar":"ink/crane"})");
  ASSERT_EQ(a.status, 200);
  const std::string id = a.body["user"]["objectId"];
  Answer u = Call("GET", "/v1/users/" + id);
  EXPECT_EQ(u.status, 200);
  // The whole object is compared, so a field added to the public view fails here until it is
  // listed.
  EXPECT_EQ(u.body, json({{"objectId", id}, {"nickname", "风"}, {"avatar", "ink/crane"}, {"username", "feng"}}));
  EXPECT_FALSE(u.body.contains("birthDate"));
  Player guest = Anonymous();
  // A guest's missing nickname, avatar and username are left out, not sent as null or empty text.
  EXPECT_EQ(Call("GET", "/v1/users/" + guest.id).body, json({{"objectId", guest.id}}));
  Answer missing = Call("GET", "/v1/users/000000000000000000000000");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.error(), "unknown_user");
}

TEST_P(Services, BoardsKeepTheBetterValueAndTiesGoToWhoReachedItFirst) {
  Player a = Anonymous(), b = Anonymous(), c = Anonymous();
  Answer first = Upload(a, {{"kills", 12}, {"combo", 5}});
  ASSERT_EQ(first.status, 200) << first.body;
  // Arrays compare in order, so kills has to come before combo in the answer.
  EXPECT_EQ(first.body["statistics"], json::parse(R"([{"name":"kills","value":12,"updated":true},
                                                      {"name":"combo","value":5,"updated":true}])"));
  // A worse run leaves the best; a better one raises it, each board on its own.
  Answer worse = Upload(a, {{"kills", 8}, {"combo", 7}});
  // A board that was not raised answers with the best it kept, 12, and not with the 8 just sent.
  // Combo goes from 5 to 7 in the same upload.
  EXPECT_EQ(worse.body["statistics"], json::parse(R"([{"name":"kills","value":12,"updated":false},
                                                      {"name":"combo","value":7,"updated":true}])"));
  // The order of these uploads is the test: b must reach 12 after a for the tie below to have an
  // expected winner.
  ASSERT_EQ(Upload(b, {{"kills", 12}}).status, 200);
  ASSERT_EQ(Upload(c, {{"kills", 15}}).status, 200);
  // a reached 12 before b, and reaching it again does not send a behind b.
  ASSERT_EQ(Upload(a, {{"kills", 12}}).status, 200);
  const json top = Top("kills");
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0], json({{"rank", 0}, {"userId", c.id}, {"value", 15}}));
  EXPECT_EQ(top[1], json({{"rank", 1}, {"userId", a.id}, {"value", 12}}));
  // Equal values still get ranks of their own, 1 and 2, instead of sharing one.
  EXPECT_EQ(top[2], json({{"rank", 2}, {"userId", b.id}, {"value", 12}}));
  // b and c never sent a combo, so they have no row at all rather than one with 0.
  EXPECT_EQ(Top("combo"), json::parse(R"([{"rank":0,"userId":")" + a.id + R"(","value":7}])"));
}

TEST_P(Services, RanksCountFromZeroWithSkipAndLimitAndAroundTheUser) {
  std::vector<Player> players;
  for (int i = 0; i < 4; ++i) {
    players.push_back(Anonymous());
    // Players 0 to 3 get 10 to 13 kills, so the ranks run the other way: player 3 has rank 0 and
    // player 0 has rank 3.
    ASSERT_EQ(Upload(players.back(), {{"kills", 10 + i}}).status, 200);
  }
  // Skipping one leaves ranks 1 and 2, players 2 and 1. Ranks count over the whole board, not from
  // the start of the page.
  const json page = Top("kills", "?skip=1&limit=2");
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0]["rank"], 1);
  EXPECT_EQ(page[0]["userId"], players[2].id);
  EXPECT_EQ(page[1]["rank"], 2);
  EXPECT_EQ(Top("kills", "?version=-1&skip=0&limit=10").size(), 4u);

  // With a limit of 1 the window is the player alone: 11 kills, below 13 and 12, is rank 2.
  Answer around = Call("GET", "/v1/leaderboards/kills/around/me?limit=1", "", players[1].auth);
  EXPECT_EQ(around.status, 200);
  EXPECT_EQ(around.body["rankings"], json::parse(R"([{"rank":2,"userId":")" + players[1].id + R"(","value":11}])"));
  // The second place of the window goes to the player ranked just below, here player 0 at rank 3,
  // and not to the one above.
  Answer two = Call("GET", "/v1/leaderboards/kills/around/me?limit=2", "", players[1].auth);
  ASSERT_EQ(two.body["rankings"].size(), 2u);
  EXPECT_EQ(two.body["rankings"][1]["userId"], players[0].id);
  // A player without a value has no place; own statistics list what the boards hold.
  Player none = Anonymous();
  // Having no value is not an error: the list is empty.
  EXPECT_EQ(Call("GET", "/v1/leaderboards/kills/around/me", "", none.auth).body["rankings"], json::array());
  EXPECT_EQ(Call("GET", "/v1/statistics/me", "", none.auth).body["statistics"], json::array());
  // A combo sent without kills is accepted, as there are no kills in the upload to compare it
  // with. The 13 kills stored earlier stay.
  ASSERT_EQ(Upload(players[3], {{"combo", 4}}).status, 200);
  EXPECT_EQ(Call("GET", "/v1/statistics/me", "", players[3].auth).body["statistics"],
            json::parse(R"([{"name":"kills","value":13,"userId":")" + players[3].id +
                        R"("},{"name":"combo","value":4,"userId":")" + players[3].id + R"("}])"));
}

TEST_P(Services, RunTokensServeOneUploadOfTheirOwnPlayer) {
  Player a = Anonymous(), b = Anonymous();
  const std::string run = StartRun(a);
  // Kept as text so that the second upload repeats the first exactly; the spent token is then the
  // only difference between them.
  const std::string body = json{{"runToken", run}, {"runSeconds", 0}, {"statistics", json::object()}}.dump();
  // An empty map is a valid upload that writes nothing; the token is spent by it.
  Answer empty = Call("POST", "/v1/statistics", body, a.auth);
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.body["statistics"], json::array());
  Answer again = Call("POST", "/v1/statistics", body, a.auth);
  EXPECT_EQ(again.status, 403);
  EXPECT_EQ(again.error(), "bad_run_token");
  // A fresh token, not yet spent, so the refusal below can only come from b not being the player
  // it was issued to.
  const std::string theirs = StartRun(a);
  Answer foreign = Call("POST", "/v1/statistics",
                        json{{"runToken", theirs}, {"runSeconds", 0}, {"statistics", {{"kills", 3}}}}.dump(), b.auth);
  EXPECT_EQ(foreign.status, 403);
  EXPECT_EQ(foreign.error(), "bad_run_token");
  // Shows that b's 3 kills were not written for either player.
  EXPECT_EQ(Top("kills"), json::array());
}

TEST_P(Services, RefusesImplausibleUploadsAndLogsEachRefusal) {
  // Two players take turns, so the cases stay within each one's write limit.
  Player players[] = {Anonymous(), Anonymous()};
  // p takes the even turns, counted from 0. The log check below depends on that: the kills of 21
  // are sent by the other player, and p's implausible_kills comes from the third case, the combo
  // of 21. Putting a case in front of these shifts who sends what.
  Player& p = players[0];
  // The expected code also fixes the order of the checks. 100001 kills are far over the 20 a run
  // of 0 s allows, yet the answer is out_of_bounds, so bounds come first. In the 3600 s case 12
  // kills are well within the allowance, which leaves the run's length as the only reason.
  struct Case {
    json stats;
    double runSeconds;
    int status;
    const char* error;
  } cases[] = {
      {{{"kills", 5}, {"combo", 6}}, 0, 422, "combo_exceeds_kills"},
      {{{"kills", 21}}, 0, 422, "implausible_kills"},     // 20 kills are the most a run of 0 s allows
      {{{"combo", 21}}, 0, 422, "implausible_kills"},
      {{{"kills", 12}}, 3600, 422, "implausible_run_length"},  // the run token was issued a moment ago
      {{{"kills", 12.5}}, 0, 422, "not_whole"},
      {{{"kills", -1}}, 0, 422, "out_of_bounds"},
      {{{"kills", 100001}}, 0, 422, "out_of_bounds"},
      {{{"kills", 1e300}}, 0, 422, "out_of_bounds"},
      {{{"kills", "12"}}, 0, 400, "wrong_type"},
      {{{"kills", true}}, 0, 400, "wrong_type"},
      {{{"kills", nullptr}}, 0, 400, "wrong_type"},
      {{{"score", 1}}, 0, 404, "unknown_board"},
      {{{"kills", 3}, {"stars", 1}}, 0, 404, "unknown_board"},
  };
  int turn = 0;
  for (const Case& c : cases) {
    Answer a = Upload(players[turn++ % 2], c.stats, c.runSeconds);
    EXPECT_EQ(a.status, c.status) << c.stats;
    EXPECT_EQ(a.error(), c.error) << c.stats;
  }
  // Some refused uploads carried a valid value too, such as 3 kills beside the unknown board
  // stars; none of it may have been stored.
  EXPECT_EQ(Top("kills"), json::array());
  EXPECT_EQ(Top("combo"), json::array());
  EXPECT_NE(ServiceLog().find("refused statistics from user " + p.id + ": implausible_kills"), std::string::npos);
  EXPECT_NE(ServiceLog().find("combo_exceeds_kills"), std::string::npos);
  // The largest plausible run still counts.
  EXPECT_EQ(Upload(p, {{"kills", 20}, {"combo", 20}}).status, 200);
}

TEST_P(Services, RefusesMalformedRequestsWithAJsonErrorAndWritesNothing) {
  Player p = Anonymous();
  // The 9 is deliberately low: the refused uploads below carry 15 or 30 kills, so one that got
  // through would show on the board.
  ASSERT_EQ(Upload(p, {{"kills", 9}}).status, 200);
  const std::string run = StartRun(p);
  // Signed with the server's own secret and past its time by a second, so expiry is the only thing
  // wrong with it. The next token is the reverse: still valid for a minute, but signed with
  // another secret.
  const std::string expired = "Bearer " + devservices::SessionTokens(kSecret).Issue(p.id, WallMs() - 1000);
  const std::string foreign = "Bearer " + devservices::SessionTokens("another-secret-0123456789").Issue(p.id, WallMs() + 60000);
  // Changes the last character to 0, or to 1 if it was 0 already, so the token is certain to
  // differ.
  const std::string tampered = p.auth.substr(0, p.auth.size() - 1) + (p.auth.back() == '0' ? "1" : "0");
  // 17 KiB of spaces is not JSON either; expecting 413 means the size is checked before the body
  // is parsed.
  const std::string big(17 * 1024, ' ');
  // Joins raw text instead of building JSON, so a case can put a value of the wrong shape in
  // statistics. Every call carries the same run token, which the refusals must not spend.
  auto up = [&](const std::string& stats) {
    return R"({"runToken":")" + run + R"(","runSeconds":0,"statistics":)" + stats + "}";
  };
  // Each row gives a label, method, path, body, auth header, expected status and expected error.
  // An absent header is missing_token, while one that is present but unusable is bad_token.
  const Refusal cases[] = {
      {"not JSON", "POST", "/v1/statistics", "{\"runToken\":", p.auth, 400, "bad_json"},
      {"JSON but not an object", "POST", "/v1/statistics", "[1,2]", p.auth, 400, "wrong_type"},
      {"a string body", "POST", "/v1/signin/anonymous", "\"hello\"", "", 400, "wrong_type"},
      {"bad UTF-8", "POST", "/v1/signin/account", "{\"username\":\"\xff\xfe\",\"password\":\"123456\"}", "", 400, "bad_json"},
      {"statistics not an object", "POST", "/v1/statistics", up("[12]"), p.auth, 400, "wrong_type"},
      {"no run token", "POST", "/v1/statistics", R"({"runSeconds":0,"statistics":{"kills":30}})", p.auth, 400, "missing_field"},
      {"run token a number", "POST", "/v1/statistics", R"({"runToken":7,"runSeconds":0,"statistics":{}})", p.auth, 400, "wrong_type"},
      {"run seconds a string", "POST", "/v1/statistics", R"({"runToken":"x","runSeconds":"0","statistics":{}})", p.auth, 400, "wrong_type"},
      {"negative run seconds", "POST", "/v1/statistics", R"({"runToken":"x","runSeconds":-1,"statistics":{}})", p.auth, 422, "out_of_bounds"},
      {"unknown run token", "POST", "/v1/statistics", R"({"runToken":"nope","runSeconds":0,"statistics":{"kills":15}})", p.auth, 403, "bad_run_token"},
      {"over the body cap", "POST", "/v1/statistics", big, p.auth, 413, "body_too_large"},
      {"no token", "POST", "/v1/statistics", up(R"({"kills":15})"), "", 401, "missing_token"},
      {"not a bearer token", "POST", "/v1/statistics", up(R"({"kills":15})"), "Basic bW86c2VjcmV0", 401, "bad_token"},
      {"garbage token", "POST", "/v1/statistics", up(R"({"kills":15})"), "Bearer v1.a.b.c", 401, "bad_token"},
      {"tampered token", "POST", "/v1/statistics", up(R"({"kills":15})"), tampered, 401, "bad_token"},
      {"another server's token", "POST", "/v1/statistics", up(R"({"kills":15})"), foreign, 401, "bad_token"},
      {"expired token", "POST", "/v1/statistics", up(R"({"kills":15})"), expired, 401, "expired_token"},
      {"expired token on reads", "GET", "/v1/statistics/me", "", expired, 401, "expired_token"},
      {"unknown board top", "GET", "/v1/leaderboards/score/top", "", "", 404, "unknown_board"},
      {"unknown board around", "GET", "/v1/leaderboards/score/around/me", "", p.auth, 404, "unknown_board"},
      {"a board named in bad UTF-8", "GET", "/v1/leaderboards/%FF%FEk/top", "", "", 404, "unknown_board"},
      {"limit zero", "GET", "/v1/leaderboards/kills/top?limit=0", "", "", 400, "bad_query"},
      {"limit too big", "GET", "/v1/leaderboards/kills/top?limit=101", "", "", 400, "bad_query"},
      {"skip negative", "GET", "/v1/leaderboards/kills/top?skip=-1", "", "", 400, "bad_query"},
      {"skip not a number", "GET", "/v1/leaderboards/kills/top?skip=ten", "", "", 400, "bad_query"},
      {"account without password", "POST", "/v1/signin/account", R"({"username":"q"})", "", 400, "missing_field"},
      {"account name a number", "POST", "/v1/signin/account", R"({"username":5,"password":"123456"})", "", 400, "wrong_type"},
      {"short password", "POST", "/v1/signin/account", R"({"username":"q","password":"1"})", "", 422, "bad_password"},
      {"impossible birth date", "POST", "/v1/signin/account", R"({"username":"q","password":"123456","birthDate":"2001-02-30"})", "", 422, "bad_birth_date"},
      {"future birth date", "POST", "/v1/signin/account", R"({"username":"q","password":"123456","birthDate":"2999-01-01"})", "", 422, "bad_birth_date"},
      {"control characters in a nickname", "POST", "/v1/signin/account", R"({"username":"q","password":"123456","nickname":"a\u0007b"})", "", 422, "bad_nickname"},
      {"real name without a date", "POST", "/v1/users/me/realname", "{}", p.auth, 400, "missing_field"},
      {"unknown endpoint", "GET", "/v1/nothing", "", "", 404, "not_found"},
      {"wrong method", "GET", "/v1/statistics", "", p.auth, 405, "method_not_allowed"},
  };
  ExpectRefused(cases);
  // Nothing was written: the board holds the one upload, the account names were not taken, and the
  // run token used by the refused uploads is still there.
  EXPECT_EQ(Top("kills"), json::parse(R"([{"rank":0,"userId":")" + p.id + R"(","value":9}])"));
  // The refused sign-ins used another password for q. Had one of them created the account, this
  // would be answered with wrong_password.
  Answer q = Call("POST", "/v1/signin/account", R"({"username":"q","password":"another-one"})");
  EXPECT_EQ(q.status, 200) << q.body;
  EXPECT_EQ(q.body["user"]["ageBand"], "unverified");
  // Succeeds only if none of the refusals above spent the run token.
  EXPECT_EQ(Call("POST", "/v1/statistics", up(R"({"kills":15})"), p.auth).status, 200);
  EXPECT_EQ(Call("GET", "/v1/health").status, 200);
  // server_ is set only when the service runs as a process of its own, so the embedded backend
  // skips this.
  if (server_) {
    EXPECT_TRUE(server_->Running());
  }
}

TEST_P(Services, LimitsEachPlayersWrites) {
  Player a = Anonymous(), b = Anonymous();
  int allowed = 0;
  Answer last;
  // Counts the successes before the first refusal and keeps that refusal in last. The bound of 30
  // ends the loop if no limit ever applies.
  for (int i = 0; i < 30 && (last = Call("POST", "/v1/runs", "{}", a.auth)).status == 200; ++i) ++allowed;
  EXPECT_EQ(allowed, 20);  // the burst
  EXPECT_EQ(last.status, 429);
  EXPECT_EQ(last.error(), "rate_limited");
  // Another player is not held back, and reads are not writes.
  EXPECT_EQ(Call("POST", "/v1/runs", "{}", b.auth).status, 200);
  EXPECT_EQ(Call("GET", "/v1/statistics/me", "", a.auth).status, 200);
}

TEST_P(Services, TheAcceptedUploadNeverLeavesAPartialWrite) {
  // Both boards of one upload are written together: a refused combo keeps the kills unwritten too.
  Player p = Anonymous();
  // A combo of 11 cannot come from 10 kills. The 10 kills alone would have been accepted, so
  // finding them stored would reveal a partial write.
  EXPECT_EQ(Upload(p, {{"kills", 10}, {"combo", 11}}).status, 422);
  EXPECT_EQ(Call("GET", "/v1/statistics/me", "", p.auth).body["statistics"], json::array());
  // A combo equal to the kills is allowed; only a larger one is refused.
  EXPECT_EQ(Upload(p, {{"kills", 10}, {"combo", 10}}).status, 200);
  EXPECT_EQ(Call("GET", "/v1/statistics/me", "", p.auth).body["statistics"].size(), 2u);
}

// The embedded service on an injected clock: sessions and runs age with it.
class EmbeddedClock : public ServicesFixture {};
// Only the embedded service can be listed here, since offsetMs_ does not reach the clock of a
// separate server process.
INSTANTIATE_TEST_SUITE_P(Embedded, EmbeddedClock, testing::Values(Backend::InProcess), BackendName);

TEST_P(EmbeddedClock, SessionsExpireAndRunLengthsAreMeasuredFromTheRunToken) {
  Player p = Anonymous();
  const std::string run = StartRun(p);
  offsetMs_ = 60 * 1000;
  // A minute later a minute's run may hold 20 + 3 * 60 kills, not one more.
  auto up = [&](const std::string& token, int kills) {
    return Call("POST", "/v1/statistics",
                json{{"runToken", token}, {"runSeconds", 60}, {"statistics", {{"kills", kills}}}}.dump(), p.auth);
  };
  // The length is fine here, as the token is a minute old; 201 is one kill over the allowance of
  // 200.
  EXPECT_EQ(up(run, 201).error(), "implausible_kills");
  // Issued with the clock already a minute ahead, so its age is close to 0 while the upload claims
  // 60 s. 200 kills are within the allowance, which leaves only the length to refuse.
  const std::string run2 = StartRun(p);
  EXPECT_EQ(up(run2, 200).error(), "implausible_run_length");  // this token is new
  // The clock goes back so that run3 is issued at the start and is a full minute old when it is
  // used.
  offsetMs_ = 0;
  const std::string run3 = StartRun(p);
  offsetMs_ = 60 * 1000;
  EXPECT_EQ(up(run3, 200).status, 200);
  // 30 days on, the session has expired.
  offsetMs_ = 31LL * 24 * 3600 * 1000;
  // The session began at offset 0, so it is 31 days old. That many milliseconds, 2678400000, do
  // not fit in a 32-bit int, hence the LL in the product.
  Answer late = Call("GET", "/v1/session", "", p.auth);
  EXPECT_EQ(late.status, 401);
  EXPECT_EQ(late.error(), "expired_token");
}

}  // namespace
}  // namespace services_test
