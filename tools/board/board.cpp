/*
 * Answers one request body at a time: handle checks the id and season, re-runs a trace if there is
 * one, records the score and replies with the day's standings. The handlers that mount registers
 * may run on several server threads, so handle and card_page take mu_ before touching the players
 * or cards. board_for and place_of take no lock themselves and count on handle holding it.
 */
#include "board.h"

#include <httplib.h>

#include <algorithm>
#include <vector>

#include "daily/orbit.h"
#include "platform/json_util.h"

namespace qv {

namespace {

bool is_pilot_id(const json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  // Exactly 32 lowercase hex digits, so the substr calls in handle have enough characters and card
  // ids stay plain.
  return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string error_body(const char* what) { return json{{"error", what}}.dump(); }

}  // namespace

LoopbackBoard::LoopbackBoard(json settings, json route, std::string season, int64_t merit)
    : today([] { return Orbit::today(); }),
      settings_(std::move(settings)),
      route_(std::move(route)),
      season_(std::move(season)),
      merit_(merit) {}

// Returns 0 without a run that day, otherwise one plus the players ahead. Equal scores go to the
// smaller id, matching the sort in board_for: 900, 900 and 700 give places 1, 2 and 3.
int64_t LoopbackBoard::place_of(const std::string& id, int64_t day) const {
  auto me = players_.find(id);
  if (me == players_.end() || !me->second.best.count(day)) return 0;
  int64_t mine = me->second.best.at(day), place = 1;
  for (const auto& [other, p] : players_)
    if (other != id && p.best.count(day) && (p.best.at(day) > mine || (p.best.at(day) == mine && other < id))) ++place;
  return place;
}

json LoopbackBoard::board_for(const std::string& id, int64_t day, int64_t verified) {
  struct Row {
    std::string id, name;
    int64_t score;
  };
  std::vector<Row> rows;
  for (const auto& [pid, p] : players_)
    if (p.best.count(day)) rows.push_back({pid, p.name, p.best.at(day)});
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.score != b.score ? a.score > b.score : a.id < b.id; });
  json top = json::array();
  for (size_t i = 0; i < rows.size() && i < 10; ++i) top.push_back({int64_t(i + 1), rows[i].name, rows[i].score});
  // The index operator would insert a missing player; handle has already created and named this
  // one.
  const Player& me = players_[id];
  return {{"day", day},
          {"top", top},
          {"place", place_of(id, day)},
          {"score", me.best.count(day) ? me.best.at(day) : 0},
          {"stamps", me.stamps},
          {"card", me.card},
          {"player", me.name},
          {"size", int64_t(rows.size())},
          {"yesterday", place_of(id, day - 1)},
          {"verified", verified}};
}

LoopbackBoard::Answer LoopbackBoard::handle(const std::string& body) {
  json doc = parse_json(body);
  if (!doc.is_object() || !is_pilot_id(jget(doc, "id"))) return {400, error_body("request")};
  // From here on refusals answer 200 with an error body; only a malformed request gets 400.
  if (jget(doc, "season") != json(season_)) return {200, error_body("version")};
  const std::string id = doc["id"].get<std::string>();
  // Read once, so a re-run that crosses midnight is still stored and ranked under the day its
  // ticket was checked against.
  const int64_t day = today();
  int64_t verified = 0;
  if (doc.contains("trace")) {
    Orbit::Ticket t = Orbit::read_ticket(json{{"day", jget(doc, "day")}, {"trace", doc["trace"]}});
    if (!t.error.empty()) return {200, error_body("invalid")};
    if (t.day != day) return {200, error_body("date")};
    // The heavy part runs outside the lock: a re-run of a whole night.
    Orbit::Verdict v = Orbit::verify(settings_, route_, t.day, t.trace);
    if (!v.error.empty()) return {200, error_body("invalid")};
    verified = jint(v.result, "score");
    std::lock_guard<std::mutex> lock(mu_);
    Player& p = players_[id];
    if (p.name.empty()) p.name = "月兔-" + id.substr(0, 4);
    // INT64_MIN marks no run yet, so the first score replaces it and counts as coming from below
    // the mark. With a mark of 500, runs of 300, 600 and 800 earn one stamp, at 600.
    int64_t before = p.best.count(day) ? p.best[day] : INT64_MIN;
    p.best[day] = std::max(before, verified);
    // The first run of a day to reach the mark earns a stamp and a card.
    if (verified >= merit_ && before < merit_) {
      ++p.stamps;
      p.card = "c" + std::to_string(day) + "-" + id.substr(0, 8);
      cards_[p.card] = p.name + "  ·  " + std::to_string(verified);
    }
    return {200, board_for(id, day, verified).dump()};
  }
  // A request without a trace only reads the board, though it still registers a new id under a
  // default name.
  std::lock_guard<std::mutex> lock(mu_);
  Player& p = players_[id];
  if (p.name.empty()) p.name = "月兔-" + id.substr(0, 4);
  return {200, board_for(id, day, 0).dump()};
}

std::string LoopbackBoard::card_page(const std::string& id) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = cards_.find(id);
  if (it == cards_.end()) return "";
  // The card id is the board's own ([a-z0-9-]); the name is ours too. Nothing of the request is echoed.
  return "<!doctype html><meta charset=utf-8><title>月背日测纪念卡</title><h1>月背日测纪念卡</h1><p>" + it->second +
         "</p>";
}

void LoopbackBoard::mount(httplib::Server& server) {
  // Both handlers capture this, so the board must outlive the server's use of them.
  server.Post("/orbit/v1", [this](const httplib::Request& q, httplib::Response& r) {
    Answer a = handle(q.body);
    r.status = a.status;
    r.set_content(a.body, "application/json");
  });
  server.Get(R"(/orbit/card/([A-Za-z0-9_-]{1,64}))", [this](const httplib::Request& q, httplib::Response& r) {
    std::string page = card_page(q.matches[1]);
    if (page.empty()) {
      r.status = 404;
      return;
    }
    r.set_content(page, "text/html; charset=utf-8");
  });
}

}  // namespace qv
