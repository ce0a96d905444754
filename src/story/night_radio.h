// The in-shift banter director. Shift events and a schedule by shift time make
// offers (candidate lines with a priority and a time to live); one line at a
// time speaks through the voice channel, chosen by priority, a rest gap after
// each line, a quota of minor lines and windows that hold minor lines back.
// It remembers the lines of the last three nights and prefers the least recent.
#pragma once
#include <array>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/pcg32.h"
#include "story/voice_host.h"

namespace qv {

class Chatter;

class NightRadio {
 public:
  static constexpr double REST[3] = {8.0, 4.1, 2.25};  // s of rest after a line, by banter level
  static constexpr int HOLD_BACK[3] = {0, 2, 4};       // minor lines a night, by banter level
  static constexpr const char* KNOCK = "@knock";       // the pod's knocking: no voice line
  static constexpr double KNOCK_TIME = 1.27;           // s
  static constexpr const char* SAVE_KEY = "night_lines";

  struct Offer {
    std::string event;
    std::vector<std::string> clips;
    int priority = 0;  // 42..100
    double until = 0;  // radio clock at which it expires
  };

  NightRadio();

  std::vector<std::vector<std::string>> recent;  // up to three nights, newest first
  std::vector<std::string> current;  // ids spoken this night
  std::set<std::string> used;        // once-a-night events offered this night
  std::vector<Offer> waiting;
  std::deque<std::string> chain;
  Pcg32 rng;
  double clock = 0, gap = 0, idle = 0, hit_after = 0;
  bool knocking = false, active = false, quick = false, main = false;
  int limit = 0, chatter = 0, chapter = -1;
  std::string hero, choice, scene_plan;
  std::array<int, 6> cargo{};
  // Told why the radio does what it does (offers, drops, lines begun or refused);
  // the schedule printout listens, the game leaves it empty.
  std::function<void(double clock, const std::string& what)> trace;

  void opening(VoiceHost& h, Chatter& v);
  void complete(VoiceHost& h, Chatter& v);
  void react(VoiceHost& h, const std::string& event, const nlohmann::json& data = nullptr);
  void stop();
  void tick(VoiceHost& h, Chatter& v, double dt);

  // Novelty: -1 spoken tonight, d heard d nights ago, 4 neither.
  int age(const std::string& id) const;
  bool is_new(const std::string& id) const { return age(id) == 4; }
  // The candidate of the highest age, ties broken at random; "" for none.
  std::string choose(const std::vector<std::string>& ids);
  std::string series(const std::string& prefix, int first, int last);
  // Reads the memory from the save (entries that are not arrays, and ids that are not text, are dropped).
  void load_memory(const nlohmann::json& save);

 private:
  bool offer(const std::string& event, std::vector<std::string> clips, int priority, double ttl, bool once = true);
  bool begin(VoiceHost& h, Chatter& v, const std::string& clip);
  void schedule(VoiceHost& h);
  std::string supplies_line(VoiceHost& h);
  int goal(VoiceHost& h) const;
  bool saving(VoiceHost& h) const;
  void note(const std::string& what) const {
    if (trace) trace(clock, what);
  }
};

}  // namespace qv
