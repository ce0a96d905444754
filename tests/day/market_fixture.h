// A market on its own against a fake host: the shipped configuration as a
// base, which each test overrides where its numbers matter.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "day/market.h"
#include "platform/json_util.h"

namespace qv::test {

// Gives the market its settings through plain fields and records what it asks for. Navigation
// calls go into one list, so their order can be checked as well as their number. The save is
// handed out by reference, so the market's writes show up here directly, and `persisted` counts
// the requests to store it.
struct FakeMarketHost : MarketHost {
  int level = 1;
  bool preview = false, daily = false, ali = false;
  int language = 1;
  double helper = 0;
  json save = json::object();
  int persisted = 0;
  std::vector<std::string> nav, cues, said;
  std::set<std::string> feared;
  struct Load {
    std::string core;
    // -2 until a load arrives, so a load that passes -1 can be told from no load.
    int first = -2, second = -2;
    std::string path;
    int quality = -1;
  } loaded;

  int market_level() const override { return level; }
  bool market_preview() const override { return preview; }
  bool market_daily() const override { return daily; }
  int market_language() const override { return language; }
  bool market_ali() const override { return ali; }
  double market_helper_seconds() const override { return helper; }
  void market_cue(const std::string& key, double, double, double) override { cues.push_back(key); }
  void market_say(const std::string& line) override { said.push_back(line); }
  json& market_save() override { return save; }
  void market_persist() override { ++persisted; }
  void market_bench() override { nav.push_back("bench"); }
  void market_redo() override { nav.push_back("redo"); }
  void market_home() override { nav.push_back("home"); }
  void market_night() override { nav.push_back("night"); }
  // Path "p<a><b>" of each ordered pair.
  std::string market_path(int a, int b) const override { return "p" + std::to_string(a) + std::to_string(b); }
  bool market_fears(const std::string& path) const override { return feared.count(path) > 0; }
  std::string market_core_key(int piece) const override { return "core" + std::to_string(piece); }
  void market_load(const std::string& core, int first, int second, const std::string& path, int quality) override {
    loaded = {core, first, second, path, quality};
  }
  bool cued(const std::string& key) const { return std::count(cues.begin(), cues.end(), key) > 0; }
};

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. It is inline so that
// several test sources can include this header.
inline json shipped(const char* name) {
  json j = read_json_file(std::string(QV_SOURCE_DIR) + "/data/config/" + name);
  EXPECT_TRUE(j.is_object()) << name;
  return j;
}

// Tests edit mj and cj first, then call begin(), which hands both to the market; after that they
// drive it with run() and stroke().
class MarketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mj = shipped("market.json");
    cj = shipped("cameo.json");
    // A small, even day unless a test says otherwise.
    mj["plans"] = json::array({plan_row(1, {0, 1, 2, 3}, 30)});
    mj["faces_order"] = {0, 1, 2, 3, 4, 5};
    // Factors of 1 leave the times below as written.
    mj["time_factors"] = {1, 1, 1, 1, 1, 1};
    mj["rush_from"] = 99;
    mj["storage"] = 4;
    mj["batch"] = 2;
    mj["wood_time"] = 2;
    mj["metal_time"] = 3;
    mj["goal_reward"] = json::array();
    // Each threshold makes a row with its own strings, such as 8, "z8", "e8", "j", so a test can
    // tell which reward was given.
    for (int t : {3, 8, 15, 24, 36, 50}) mj["goal_reward"].push_back({t, "z" + std::to_string(t), "e" + std::to_string(t), "j"});
    cj["inspection"]["level"] = 5;
    cj["inspection"]["slot"] = 1;
  }

  static json plan_row(int from, std::vector<int> orders, double patience, int bronze = 1, int silver = 2,
                       const std::string& task = "combo", int target = 2) {
    return {{"from", from}, {"orders", orders}, {"patience", patience}, {"bronze", bronze}, {"silver", silver},
            {"task", task}, {"target", target}, {"title", {"t", "t", "t"}}};
  }
  // Job kind `k`: its cost and gesture.
  void job(int k, int planks, int steel, const std::string& mode, int core = -1) {
    mj["jobs"][k]["cost"] = {planks, steel};
    mj["jobs"][k]["mode"] = mode;
    mj["jobs"][k]["core"] = core;
  }

  // Configures and starts a day at station `level`.
  void begin(int level = 1) {
    // A refused configuration ends begin() before the day starts, with the market's message in the
    // output.
    auto err = m.configure(mj, cj);
    ASSERT_FALSE(err) << *err;
    // Set before start(), so that the day begins with this level.
    h.level = level;
    m.start(h);
  }
  void run(double seconds, double dt = 0.05) {
    // The frame count is rounded once, so steps do not gather error: 1 second at 0.05 is 20 ticks.
    // Less than half a step gives none.
    for (long i = 0, n = std::lround(seconds / dt); i < n; ++i) m.tick(h, dt);
  }
  // Fills both stores so any order is prepared.
  void stock_up() { m.stock = {m.limit, m.limit}; }
  // A finger's path: down at the first point, then drags, then up.
  void stroke(std::vector<Vec2> path, int finger = 0, bool lift = true) {
    // The path needs at least one point; a single point is a plain tap. With `lift` false the
    // finger stays down, so another stroke can run beside it under a different finger number.
    m.tap(h, path[0], finger);
    for (size_t i = 1; i < path.size(); ++i) m.drag(h, path[i], finger);
    if (lift) m.release(finger);
  }

  json mj, cj;
  FakeMarketHost h;
  Market m;
};

}  // namespace qv::test
