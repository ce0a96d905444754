// The daily's run and board client against fake roots, the loopback board and
// scripted servers on 127.0.0.1: rated and practice runs, tickets, every kind
// of reply, time-outs and closed ports, the anonymous id and the card link.
#include <gtest/gtest.h>

#include <board.h>

#include <atomic>
#include <mutex>

#include "daily_fixture.h"
#include "loopback.h"
#include "platform/http_client.h"

namespace qv {
namespace {

using testing::FakeDailyHost;
using testing::Loopback;

// A server that answers every board request with what the test sets, and keeps what it was sent.
struct Scripted {
  // The handler runs on a server thread, so it takes this lock to read the settings and to append
  // what it was sent.
  std::mutex mu;
  int status = 200;
  std::string reply;
  int delay_ms = 0;
  std::vector<std::string> bodies, paths;
  // Declared last on purpose: it starts when the fields above exist, and it is destroyed first,
  // joining its thread before they go.
  Loopback server{[this](httplib::Server& s) {
    // The pattern takes any path, so a request to an unexpected address is recorded for the test
    // to see and not answered with a 404.
    s.Post(R"(/.*)", [this](const httplib::Request& q, httplib::Response& r) {
      int wait;
      {
        std::lock_guard<std::mutex> lock(mu);
        bodies.push_back(q.body);
        paths.push_back(q.path);
        r.status = status;
        r.set_content(reply, "application/json");
        // The delay is copied under the lock and slept outside it, so a slow reply does not hold
        // up last() or a test that is changing the settings.
        wait = delay_ms;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    });
  }};
  json last() {
    std::lock_guard<std::mutex> lock(mu);
    return bodies.empty() ? json() : json::parse(bodies.back());
  }
};

// A reply that agrees with itself: the player is Kit, whose row in `top` gives place 2 and 1800
// points, and `size` is the number of rows. Tests break or pad one part of it at a time.
json board_reply(int64_t day) {
  return {{"day", day},   {"top", json::array({json::array({1, "月兔-aaaa", 2400}), json::array({2, "Kit", 1800})})},
          {"place", 2},   {"score", 1800}, {"stamps", 2}, {"card", "c1-ab"}, {"player", "Kit"},
          {"size", 2},    {"yesterday", 0}, {"verified", 1800}};
}

// Each test gets a fresh host and daily. The daily's clock reads clock_day at every call, so a
// test turns the day just by changing that number.
class DailyBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::shipped_rules();
    // A locked daily only gives practice runs, so without this no test could start a rated one.
    host.unlock();
  }
  // A daily pointed at `base`, on a clock at noon of day `day` in the daily's zone.
  void begin(const std::string& base) {
    // The address has to be in the config before init, which is where the daily takes it up.
    host.cfg["endpoint"] = base;
    // The zone offset in seconds is taken off to get from local time to the clock's time: for day
    // 20500 that is 20500 * 86400 + 43200 = 1771243200, less the zone. Noon stays far from either
    // day change.
    daily.now = [this] { return double(clock_day) * 86400.0 + 43200.0 - double(jint(host.cfg, "zone")); };
    daily.init(host);
  }
  // The reply is taken in by poll(), on this thread, so nothing in the daily changes until a test
  // calls this. False means the request was still open when the seconds ran out.
  bool settle(double seconds = 20) {
    return testing::pump([&] { return daily.busy; }, [&] { daily.poll(); }, seconds);
  }
  // A rated run played to its end, submitted; returns the model.
  std::shared_ptr<Trial> rated_run() {
    // Needs a connected daily, or start gives practice and the check below fails. On return the
    // submission is still under way, so the caller has to settle before it looks at the reply.
    daily.start(host, true);
    EXPECT_TRUE(daily.rated);
    auto model = host.launched;
    testing::play_out(daily, *model);
    daily.finish(host, *model);
    return model;
  }
  // Connects first, as the screen's opening does.
  void connect() {
    daily.open(host);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(daily.connected) << daily.status;
  }

  // Members are destroyed in reverse order, so the host outlasts the daily that was given it.
  FakeDailyHost host;
  Daily daily;
  int64_t clock_day = 20500;
};

TEST_F(DailyBoard, ARatedRunIsVerifiedAndRankedByTheLoopbackBoard) {
  const auto& rules = testing::shipped_rules();
  LoopbackBoard board(rules.settings, rules.route, jstr(rules.orbit, "season"), 0);
  // The board judges by the same clock as the daily; with the real date it would not agree on
  // which day is being played.
  board.today = [this] { return clock_day; };
  // The routes use `board` by reference, so the server comes after it and stops before the board
  // is destroyed.
  Loopback server([&](httplib::Server& s) { board.mount(s); });
  begin(server.base());
  connect();
  EXPECT_EQ(daily.status, daily.info.player + "   ·   同网实时排名");

  auto model = rated_run();
  // Nothing has polled since finish, so the daily is still busy and the ticket still saved,
  // however fast the board has answered.
  EXPECT_TRUE(daily.busy);
  EXPECT_GT(daily.trace["frames"].size(), 600u) << model->result;  // a whole night, not a few steps
  // The ticket is saved before it is sent.
  ASSERT_TRUE(host.save.contains("pending_daily"));
  EXPECT_EQ(jint(host.save["pending_daily"], "day"), clock_day);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(daily.connected) << daily.status;
  // The score is reached twice, by the model that was played and by the board replaying the trace.
  // They agree only if the trace holds all that the run depended on.
  EXPECT_EQ(daily.last_score, Orbit::mark(*model));
  EXPECT_EQ(daily.info.verified, daily.last_score);
  EXPECT_EQ(daily.receipt, "本次 " + std::to_string(daily.last_score) + " 分  ·  新增 1 枚印章");
  EXPECT_FALSE(host.save.contains("pending_daily"));
  EXPECT_TRUE(daily.ticket.is_null());
  EXPECT_EQ(jint(host.save, "stamps"), 1);
  ASSERT_EQ(daily.info.top.size(), 1u);
  EXPECT_EQ(daily.info.top[0].name, daily.info.player);
  EXPECT_EQ(daily.info.place, 1);

  // A worse run later gives no second stamp, and the receipt says so.
  rated_run();
  ASSERT_TRUE(settle());
  EXPECT_EQ(jint(host.save, "stamps"), 1);
  EXPECT_NE(daily.receipt.find("已核分"), std::string::npos);
}

TEST_F(DailyBoard, AForgedTraceIsRefusedAndItsTicketDropped) {
  const auto& rules = testing::shipped_rules();
  LoopbackBoard board(rules.settings, rules.route, jstr(rules.orbit, "season"), 0);
  board.today = [this] { return clock_day; };
  Loopback server([&](httplib::Server& s) { board.mount(s); });
  begin(server.base());
  connect();
  daily.start(host, true);
  testing::play_out(daily, *host.launched);
  // Copied because the loop below overwrites daily.trace; the untouched run is sent at the end to
  // show that the same board accepts it.
  json honest = daily.trace;
  // Edited by hand: a burst in the first step (the meter is empty), and a run cut short.
  json burst = honest, cut = honest;
  // Adding 3000 marks a burst on a frame. The first aim of play_out is 0.0004, recorded as 0, so
  // this frame becomes 3000.
  burst["frames"][0] = to_int(burst["frames"][0]) + 3000;
  cut["frames"].erase(cut["frames"].end() - 10, cut["frames"].end());
  for (const json& forged : {burst, cut}) {
    daily.trace = forged;
    // The model passed in is still the honest one, only the trace is edited. The run began as
    // rated, so finish submits it again even though the refusal before has put the daily offline.
    daily.finish(host, *host.launched);
    ASSERT_TRUE(settle());
    EXPECT_EQ(daily.status, "回放未通过，请更新后重试");
    EXPECT_FALSE(daily.connected);
    EXPECT_TRUE(daily.ticket.is_null());
    EXPECT_FALSE(host.save.contains("pending_daily"));
  }
  EXPECT_EQ(jint(host.save, "stamps"), 0);
  // A score written into the request by hand is not what the board ranks.
  json claimed = {{"id", std::string(32, 'a')}, {"season", jstr(host.cfg, "season")}, {"day", clock_day},
                  {"trace", honest}, {"score", 999999}, {"verified", 999999}};
  // Asks the board directly, without HTTP, so that the request can carry score fields of its own.
  // The id has the form the daily makes, 32 lowercase hex digits.
  json ranked = json::parse(board.handle(claimed.dump()).body);
  EXPECT_EQ(ranked["verified"], Orbit::replay(rules.settings, rules.route, clock_day, honest)["score"]);
  daily.trace = honest;
  daily.finish(host, *host.launched);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(daily.connected) << daily.status;
}

TEST_F(DailyBoard, EveryErrorValueGoesOfflineAndOnlySomeDropTheTicket) {
  Scripted s;
  begin(s.server.base());
  struct Case {
    std::string error, status;
    bool keeps;
  } cases[] = {{"date", "已换日，刷新领取新题", false},
               {"invalid", "回放未通过，请更新后重试", false},
               {"version", "榜单已经换季，请更新试玩包", true},
               {"mystery", "提交暂存，点刷新补交", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // The ticket is put both in memory and in the save, as a finished run leaves it, because each
    // case checks that the two copies are kept or dropped together.
    daily.ticket = {{"day", clock_day}, {"trace", testing::fresh_trace_for_test()}};
    host.save["pending_daily"] = daily.ticket;
    // The HTTP status stays 200, so it is the `error` value in the body alone that decides the
    // outcome.
    s.reply = json{{"error", c.error}}.dump();
    daily.query(host);
    // Set by query itself before any reply. With a ticket the text speaks of checking the replay;
    // without one it only speaks of connecting.
    EXPECT_EQ(daily.status, "核对操作回放中…");
    ASSERT_TRUE(settle());
    EXPECT_FALSE(daily.connected);
    EXPECT_EQ(daily.status, c.status);
    EXPECT_EQ(!daily.ticket.is_null(), c.keeps);
    EXPECT_EQ(host.save.contains("pending_daily"), c.keeps);
  }
}

TEST_F(DailyBoard, BrokenRepliesAndTransportFailuresLeaveTheBoardOffline) {
  Scripted s;
  begin(s.server.base());
  daily.read_timeout = 0.4;
  json good = board_reply(clock_day);
  auto without = [&](const char* key) {
    json j = good;
    j.erase(key);
    return j.dump();
  };
  auto rows = [&](const std::string& top) {
    json j = good;
    j["top"] = json::parse(top);
    return j.dump();
  };
  struct Case {
    std::string name;
    int status;
    std::string body;
    int delay_ms;
  };
  // Each case spoils one thing and leaves the rest good: the HTTP 500 carries a valid body, so
  // only its status can fail it, and the byte 0xff can occur nowhere in UTF-8.
  std::vector<Case> cases = {{"HTTP 500", 500, good.dump(), 0},
                             {"not JSON", 200, "<html>oops</html>", 0},
                             {"a JSON array", 200, "[1, 2, 3]", 0},
                             {"rows of two", 200, rows(R"([[1, "a"]])"), 0},
                             {"a text score", 200, rows(R"([[1, "a", "9"]])"), 0},
                             {"a name of 33", 200, rows("[[1, \"" + std::string(33, 'n') + "\", 9]]"), 0},
                             {"invalid UTF-8", 200, rows(R"([[1, "ok", 9]])").replace(good.dump().size() / 2, 0, "\xff"), 0},
                             {"slower than the time-out", 200, good.dump(), 1500}};
  // All ten keys are required; a reply that lacks a single one counts as no reply.
  for (const char* key : {"day", "top", "place", "score", "stamps", "card", "player", "size", "yesterday", "verified"})
    cases.push_back({std::string("without ") + key, 200, without(key), 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, so that finding it false afterwards is the work of this query and
    // not left over from the last.
    daily.connected = true;
    {
      // After the time-out case its handler is still asleep on the server while the next case
      // begins, so the settings are changed under the lock.
      std::lock_guard<std::mutex> lock(s.mu);
      s.status = c.status;
      s.reply = c.body;
      s.delay_ms = c.delay_ms;
    }
    auto t0 = std::chrono::steady_clock::now();
    daily.query(host);
    EXPECT_EQ(daily.status, "正在连接同网榜单…");
    ASSERT_TRUE(settle());
    // The slow reply comes after 1.5 s and the time-out is 0.4 s, so staying under 1.4 s shows
    // that the daily gave up and did not wait for the answer.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 1.4);
    EXPECT_FALSE(daily.connected);
    EXPECT_EQ(daily.status, "同网榜未连接 · 可离线练习");
  }
  // The same board answered properly is read.
  s.status = 200;
  s.reply = good.dump();
  s.delay_ms = 0;
  daily.query(host);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(daily.connected);
}

TEST_F(DailyBoard, RepliesLongerThanTheLimitFailWithAndWithoutALength) {
  std::string big(32769, ' ');
  Loopback server([&](httplib::Server& s) {
    s.Post("/orbit/v1", [&](const httplib::Request&, httplib::Response& r) { r.set_content(big, "application/json"); });
    s.Post("/chunked/orbit/v1", [&](const httplib::Request&, httplib::Response& r) {
      // `sent` belongs to this one provider, so each request counts from zero. Without a length
      // header the client has to count for itself: 32,769 bytes come as eight pieces of 4096 and
      // one of a single byte.
      r.set_chunked_content_provider("application/json", [&, sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
        if (sent >= big.size()) return sink.done(), true;
        size_t n = std::min<size_t>(4096, big.size() - sent);
        sink.write(big.data() + sent, n);
        sent += n;
        return true;
      });
    });
  });
  // A board reply padded with spaces to 32,769 bytes is refused though it is valid JSON.
  std::string reply = board_reply(clock_day).dump();
  // Replaces as many spaces as the reply has bytes, so the total stays at 32,769.
  big.replace(0, reply.size(), reply);
  // The daily puts "/orbit/v1" after its base, so a path at the end of the base is enough to reach
  // the chunked route.
  for (std::string base : {server.base(), server.base() + "/chunked"}) {
    SCOPED_TRACE(base);
    Daily fresh;
    fresh.now = [this] { return double(clock_day) * 86400.0 + 43200.0 - double(jint(host.cfg, "zone")); };
    host.cfg["endpoint"] = base;
    fresh.init(host);
    fresh.query(host);
    ASSERT_TRUE(testing::pump([&] { return fresh.busy; }, [&] { fresh.poll(); }));
    EXPECT_FALSE(fresh.connected);
  }
  // Drops one trailing space. The routes hold `big` by reference and now serve exactly 32,768
  // bytes, which is still within the limit.
  big.resize(32768);
  Daily fits;
  fits.now = [this] { return double(clock_day) * 86400.0 + 43200.0 - double(jint(host.cfg, "zone")); };
  host.cfg["endpoint"] = server.base();
  fits.init(host);
  fits.query(host);
  ASSERT_TRUE(testing::pump([&] { return fits.busy; }, [&] { fits.poll(); }));
  EXPECT_TRUE(fits.connected);
}

TEST_F(DailyBoard, ATicketSurvivesAClosedPortAndTheNextRefreshSendsIt) {
  begin("http://127.0.0.1:" + std::to_string(testing::closed_port()));
  daily.connected = true;  // as if the board had answered before going away
  daily.start(host, true);
  testing::play_out(daily, *host.launched);
  daily.finish(host, *host.launched);
  ASSERT_TRUE(settle());
  EXPECT_EQ(daily.status, "提交暂存，点刷新补交");
  ASSERT_FALSE(daily.ticket.is_null());
  ASSERT_TRUE(host.save.contains("pending_daily"));

  // The game restarts the same day: the saved ticket comes back, and the refresh sends it.
  Scripted s;
  s.reply = board_reply(clock_day).dump();
  Daily again;
  // The copied clock still reads this fixture's clock_day, so both dailies agree on the day and
  // the ticket is not taken for an old one.
  again.now = daily.now;
  host.cfg["endpoint"] = s.server.base();
  // The host's save stands in for the save on disk; init takes the ticket from there.
  again.init(host);
  ASSERT_FALSE(again.ticket.is_null());
  again.press(host, Daily::AGAIN.center());
  ASSERT_TRUE(testing::pump([&] { return again.busy; }, [&] { again.poll(); }));
  json sent = s.last();
  EXPECT_EQ(jint(sent, "day"), clock_day);
  EXPECT_EQ(sent["trace"], daily.trace);
  EXPECT_TRUE(again.ticket.is_null());
  EXPECT_FALSE(host.save.contains("pending_daily"));
}

TEST_F(DailyBoard, ATicketFromAnOldDayIsDroppedAndSaysSo) {
  Scripted s;
  // The reply is for the next day because it is only read after the clock has moved on.
  s.reply = board_reply(clock_day + 1).dump();
  begin(s.server.base());
  daily.connected = true;
  daily.start(host, true);
  testing::play_out(daily, *host.launched);
  // The day turns before the submission goes out.
  s.status = 500;
  daily.finish(host, *host.launched);
  ASSERT_TRUE(settle());
  ++clock_day;
  s.status = 200;
  // The ticket's day is compared before sending, so this goes out as a plain query with no trace
  // in it.
  daily.query(host);
  ASSERT_TRUE(settle());
  json sent = s.last();
  EXPECT_FALSE(sent.contains("trace"));
  EXPECT_FALSE(host.save.contains("pending_daily"));
  EXPECT_EQ(daily.lost, "上一局的日子已过，成绩未能提交");

  // A saved ticket of another day is not taken up at start-up either.
  host.save["pending_daily"] = {{"day", clock_day - 1}, {"trace", daily.trace}};
  Daily later;
  later.now = daily.now;
  later.init(host);
  EXPECT_TRUE(later.ticket.is_null());
}

TEST_F(DailyBoard, TheAnonymousIdIsMadeOnceKeptOutOfTheAddressAndReused) {
  Scripted s;
  s.reply = board_reply(clock_day).dump();
  begin(s.server.base());
  std::vector<std::string> logged;
  // Set before the first query, since that is where the id is made and could first be logged.
  os::set_log_sink([&](const std::string& line) { logged.push_back(line); });
  daily.query(host);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(host.save.contains("pilot_key"));
  std::string key = host.save["pilot_key"];
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
  int persisted = host.persists;
  daily.query(host);
  ASSERT_TRUE(settle());
  EXPECT_EQ(jstr(s.last(), "id"), key);
  EXPECT_EQ(jstr(s.last(), "season"), jstr(host.cfg, "season"));
  EXPECT_EQ(host.save["pilot_key"], key);
  EXPECT_EQ(host.persists, persisted + 1);  // the reply's save only, no new key
  for (const std::string& path : s.paths) EXPECT_EQ(path, "/orbit/v1");
  for (const std::string& line : logged) EXPECT_EQ(line.find(key), std::string::npos);
  // The sink writes to the local `logged`, so it has to be removed before that vector is gone.
  os::set_log_sink(nullptr);
  // Another player's id is a new one.
  FakeDailyHost other;
  other.cfg["endpoint"] = s.server.base();
  Daily theirs;
  theirs.now = daily.now;
  theirs.init(other);
  theirs.query(other);
  ASSERT_TRUE(testing::pump([&] { return theirs.busy; }, [&] { theirs.poll(); }));
  EXPECT_NE(jstr(other.save, "pilot_key"), key);
}

TEST_F(DailyBoard, PracticeWritesNoTicketAndAnOfflineDailyMakesNoRequest) {
  Scripted s;
  s.reply = board_reply(clock_day).dump();
  begin(s.server.base());
  // Not connected: practice.
  daily.start(host, true);
  EXPECT_FALSE(daily.rated);
  testing::play_out(daily, *host.launched);
  daily.finish(host, *host.launched);
  EXPECT_FALSE(daily.busy);
  EXPECT_FALSE(host.save.contains("pending_daily"));
  EXPECT_GT(daily.last_score, 0);
  // Connected, but locked, busy or asked for practice: still practice.
  connect();
  // From here each case spoils one condition and then restores it, so that practice can only come
  // from the one being tested.
  host.records.clear();
  daily.start(host, true);
  EXPECT_FALSE(daily.rated);
  host.unlock();
  daily.start(host, false);
  EXPECT_FALSE(daily.rated);
  daily.busy = true;
  daily.start(host, true);
  EXPECT_FALSE(daily.rated);
  daily.busy = false;
  clock_day += 1;  // the board's day is over
  daily.start(host, true);
  EXPECT_FALSE(daily.rated);
  EXPECT_EQ(daily.round_day, clock_day);

  // Without an address nothing is ever sent, and FIGHT starts practice.
  size_t sent = s.bodies.size();
  Daily offline;
  // Blanks are trimmed away, so this counts as no address at all.
  host.cfg["endpoint"] = "  ";
  offline.init(host);
  EXPECT_EQ(offline.base, "");
  offline.open(host);
  offline.press(host, Daily::FIGHT.center());
  EXPECT_TRUE(offline.active);
  EXPECT_FALSE(offline.rated);
  offline.press(host, Daily::AGAIN.center());
  EXPECT_EQ(s.bodies.size(), sent);
}

TEST_F(DailyBoard, ABoardAddressMustBeAWebAddress) {
  for (const char* bad : {"file:///tmp/board", "ftp://127.0.0.1", "127.0.0.1:8770", "http:// spaced"}) {
    json orbit = host.cfg;
    orbit["endpoint"] = bad;
    // check_config returns the reason, and an empty string means the config is accepted. init does
    // not rely on that check having been made: it leaves the base empty, as for an offline daily.
    EXPECT_NE(Daily::check_config(orbit), "") << bad;
    host.cfg = orbit;
    Daily d;
    d.init(host);
    EXPECT_EQ(d.base, "") << bad;
  }
  json orbit = host.cfg;
  // Outer spaces and the closing slash are removed, so that adding "/orbit/v1" gives no double
  // slash.
  orbit["endpoint"] = " https://board.example/ ";
  EXPECT_EQ(Daily::check_config(orbit), "");
  host.cfg = orbit;
  Daily d;
  d.init(host);
  EXPECT_EQ(d.base, "https://board.example");
}

TEST_F(DailyBoard, TheCardOpensOnlyAtItsCheckedAddress) {
  Scripted s;
  json reply = board_reply(clock_day);
  s.reply = reply.dump();
  begin(s.server.base());
  connect();
  daily.press(host, {400, 320});  // the prizes tab
  ASSERT_TRUE(daily.gifts);
  daily.press(host, Daily::CARD.center());
  ASSERT_EQ(host.urls.size(), 1u);
  EXPECT_EQ(host.urls[0], s.server.base() + "/orbit/card/c1-ab");

  // These would climb out of the card path, add a query, name no card or break the address. The
  // reply itself still counts as good; only the link is withheld.
  for (const char* card : {"../../admin", "x?steal=1", "", "a b"}) {
    reply["card"] = card;
    s.reply = reply.dump();
    daily.query(host);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(daily.connected);
    daily.press(host, Daily::CARD.center());
    EXPECT_EQ(host.urls.size(), 1u) << card;
    EXPECT_EQ(daily.status, "日测达到 " + std::to_string(jint(host.cfg, "merit")) + " 分可领纪念卡");
  }
}

TEST_F(DailyBoard, TheRecordedLaneAndAimAreTheOnesTheModelGoesOnWith) {
  begin("");
  daily.start(host, false);
  Trial& s = *host.launched;
  s.lane = 0.12345;
  s.aim = -0.98765;
  daily.capture(s);
  // The lane is kept in whole thousandths: 0.12345 becomes 123.
  EXPECT_EQ(daily.trace["lane"], 123);
  // Compared without tolerance: the model must go on with the very value a replay will compute
  // from the trace, or the two runs would drift apart.
  EXPECT_EQ(s.lane, 123 * 0.001);
  // -0.98765 would round to -988, but the aim is held at -910, and the model gets the limited
  // value too.
  EXPECT_EQ(daily.trace["frames"][0], -910);
  EXPECT_EQ(s.aim, -910 * 0.001);
  daily.pending_burst = true;
  s.aim = 0.4996;
  daily.capture(s);
  // 0.4996 rounds to 500 and the burst adds 3000, giving 3500. Aims in thousandths stay well below
  // that, so a replay can tell the two apart.
  EXPECT_EQ(daily.trace["frames"][1], 500 + 3000);
  // Cleared once recorded, so one burst marks one frame.
  EXPECT_FALSE(daily.pending_burst);
  s.lane = 0.9;
  daily.capture(s);
  EXPECT_EQ(daily.trace["lane"], 123);  // only the first step's lane
}

TEST_F(DailyBoard, AReplyNeverLowersTheStamps) {
  Scripted s;
  json reply = board_reply(clock_day);
  reply["stamps"] = 1;
  s.reply = reply.dump();
  begin(s.server.base());
  host.save["stamps"] = 5;
  daily.ticket = {{"day", clock_day}, {"trace", testing::fresh_trace_for_test()}};
  daily.active = true;
  daily.query(host);
  ASSERT_TRUE(settle());
  EXPECT_EQ(jint(host.save, "stamps"), 5);
  // One stamp in the reply against five saved is no gain, so the receipt says the score was
  // checked and names no new stamp. The 1800 comes from the reply, as no run was played here.
  EXPECT_EQ(daily.receipt, "本次 1800 分  ·  已核分");
  EXPECT_EQ(daily.last_score, 1800);
}

}  // namespace
}  // namespace qv
