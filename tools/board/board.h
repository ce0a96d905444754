// The loopback board: a small stand-in for the daily board service, for tests
// and for trying the daily by hand. It keeps its rows in memory, re-runs every
// submitted trace with the verifier's code (Orbit::verify, as quorvane-replay
// does) before ranking it, and refuses a trace that does not verify.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace qv {

using json = nlohmann::json;

class LoopbackBoard {
 public:
  // The rules the verifier re-runs with: config/trials.json and config/moon_route.json
  // (cargo, forge and orbit must already be in use, as in quorvane-replay).
  LoopbackBoard(json settings, json route, std::string season, int64_t merit);

  // The board's day; today in the daily's zone unless a test sets its own.
  std::function<int64_t()> today;

  // One request to /orbit/v1: the reply's HTTP status and body.
  struct Answer {
    int status = 200;
    std::string body;
  };
  Answer handle(const std::string& body);
  // The page of a memorial card, "" when there is no such card.
  std::string card_page(const std::string& id) const;
  // Serves POST /orbit/v1 and GET /orbit/card/<id>.
  void mount(httplib::Server& server);

 private:
  struct Player {
    std::string name;
    int64_t stamps = 0;
    std::string card;
    std::map<int64_t, int64_t> best;  // day -> best verified score
  };
  json board_for(const std::string& id, int64_t day, int64_t verified);
  int64_t place_of(const std::string& id, int64_t day) const;

  json settings_, route_;
  std::string season_;
  int64_t merit_ = 0;
  std::map<std::string, Player> players_;
  std::map<std::string, std::string> cards_;  // id -> text of the card
  mutable std::mutex mu_;
};

}  // namespace qv
