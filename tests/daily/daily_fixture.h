// A fake root for the daily, with the shipped rules loaded, and a player that
// plays a daily run to its end the way the root's fixed step does.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "daily/daily.h"
#include "daily/orbit.h"
#include "platform/json_util.h"
#include "platform/node.h"
#include "platform/os.h"
#include "shift/flight_plan.h"
#include "shift/forge.h"
#include "shift/trial.h"

namespace qv::testing {

struct Rules {
  json settings, route, orbit;
};

inline const Rules& shipped_rules() {
  static const Rules* r = [] {
    auto* out = new Rules;
    const std::string dir = std::string(QV_DATA) + "/config/";
    out->settings = read_json_file(dir + "trials.json");
    out->route = read_json_file(dir + "moon_route.json");
    out->orbit = read_json_file(dir + "orbit.json");
    Trial::use_cargo(read_json_file(dir + "cargo.json"));
    Forge::use_config(read_json_file(dir + "forge.json"));
    Orbit::use_config(out->orbit);
    return out;
  }();
  return *r;
}

struct FakeDailyHost : DailyHost {
  json cfg, save = json::object();
  int persists = 0, stars = 0, level = 5, shown = 0, homes = 0, restored_to = -1, gift = -1, decor = 0;
  std::map<int, int> records;
  std::vector<std::string> cues, urls;
  std::vector<std::shared_ptr<Node>> nodes;
  std::shared_ptr<Trial> launched;
  std::string castle_report;
  bool castle = false;

  FakeDailyHost() : cfg(shipped_rules().orbit) {}
  const json& daily_config() const override { return cfg; }
  const json& trial_settings() const override { return shipped_rules().settings; }
  const json& daily_chart() const override { return shipped_rules().route; }
  json& daily_save() override { return save; }
  void persist() override { ++persists; }
  int record_level(int n) const override { return records.count(n) ? records.at(n) : 0; }
  int star_total() const override { return stars; }
  int station() const override { return level; }
  void cue(const std::string& key, double, double, double) override { cues.push_back(key); }
  void home() override { ++homes; }
  void castle_view(const std::string& report) override {
    castle = true;
    castle_report = report;
  }
  void daily_launch(std::shared_ptr<Trial> model) override { launched = std::move(model); }
  void daily_show() override { ++shown; }
  void daily_restore(int l) override { restored_to = l; }
  void set_flying_gift(int r) override { gift = r; }
  void set_moon_decor(int look) override { decor = look; }
  int moon_decor_look() const override { return decor; }
  bool open_page(const std::string& url) override {
    urls.push_back(url);
    return true;
  }
  void attach_node(std::shared_ptr<Node> node) override { nodes.push_back(std::move(node)); }
  void unlock() { records[int(jint(cfg, "unlock", 8))] = 1; }
};

// A trace of a few steps, well formed.
inline json fresh_trace_for_test() { return {{"choice", 0}, {"frames", json::array({0, 10, -20})}, {"lane", -510}}; }

// Plays the launched model to its result as the root's fixed step would: the
// core pick when due, a burst whenever the meter is full, a weaving aim.
inline void play_out(Daily& daily, Trial& s, int choice = 0) {
  double draft_at = s.draft_at();
  for (int step = 0; s.result.empty() && step < int(Orbit::MAX_FRAMES); ++step) {
    if (s.t >= draft_at && s.perk.empty()) {
      if (choice == 0)
        s.evolve();
      else
        s.install(s.draft[size_t(choice)]);
      daily.trace["choice"] = choice;
    }
    if (s.energy >= s.rage_max() && s.burst()) daily.pending_burst = true;
    s.aim = 0.8 * std::sin(step / 97.0) + 0.0004;  // never on a thousandth
    daily.capture(s);
    Orbit::tick(s);
    s.events.clear();
  }
}

}  // namespace qv::testing
