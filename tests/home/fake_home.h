// A root stand-in for the home screens: the shipped rule files, a save in memory,
// and a log of the cues and navigation the screens ask for.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "home/album.h"
#include "home/habitat.h"
#include "home/home_host.h"
#include "home/town.h"
#include "platform/json_util.h"

namespace qv {

// The path starts at the source tree, so tests find the files from whatever directory they run in.
inline json shipped(const std::string& name) {
  return read_json_file(std::string(QV_SOURCE_DIR) + "/data/config/" + name);
}

// Tests set the public fields directly to arrange a situation, then read back the same fields.
// Calls that would leave the screen only add a word to the log, so one test can press several
// exits in a row.
class FakeHome : public HomeHost {
 public:
  json settings = shipped("trials.json");
  json save = json::object();
  Town town{shipped("town.json")};
  std::vector<int64_t> members, rescued;
  std::vector<std::string> cues, calls;
  int lang = 0, stock = 0, station = 1, stars = 0, support = 0, look = 0, persisted = 0;
  bool ending = false;
  std::string report, tip = "tip";
  Screen state = Screen::CASTLE;
  std::vector<int> records = std::vector<int>(61, 0);

  // Moves everyone rescued whose room stands into town, as the root does.
  void settle() {
    // Rebuilt from nothing, so lowering the town's level also moves people out. An id with no
    // entry in require, such as 9 when there are four, is skipped. Tests that assign members by
    // hand must not settle afterwards, or that list is lost.
    members.clear();
    for (int64_t id : rescued)
      if (id >= 0 && size_t(id) < town.require.size() && town.lv >= town.require[size_t(id)]) members.push_back(id);
  }

  const json& home_settings() const override { return settings; }
  // Returned by reference, so what a screen writes lands in the save that the test inspects.
  json& home_save() override { return save; }
  Town& home_town() override { return town; }
  std::vector<int64_t> home_members() const override { return members; }
  bool home_rescued(int64_t id) const override {
    // Someone living in town counts as rescued even when a test filled only the members list.
    return std::find(rescued.begin(), rescued.end(), id) != rescued.end() ||
           std::find(members.begin(), members.end(), id) != members.end();
  }
  // Stations run from 0 to 60, matching the 61 entries above; a number outside that range reads as
  // 0.
  int home_record(int n) const override { return n >= 0 && n < 61 ? records[size_t(n)] : 0; }
  int home_lang() const override { return lang; }
  int home_stock() const override { return stock; }
  int home_station() const override { return station; }
  int home_stars() const override { return stars; }
  int home_support() const override { return support; }
  Screen home_state() const override { return state; }
  bool home_ending_ready() const override { return ending; }
  std::string home_report() const override { return report; }
  std::string home_tip() const override { return tip; }
  int home_night_look() const override { return look; }
  // Only the key is kept; the two numbers are ignored, so tests can check which cues came and in
  // what order, but not these values.
  void home_cue(const std::string& key, double, double) override { cues.push_back(key); }
  void home_persist() override { ++persisted; }
  bool home_build() override {
    // A refused build returns before the log and the move, leaving both lists as they were.
    if (!town.build()) return false;
    calls.push_back("build");
    // Runs after the level has risen, so a new resident is already a member when the caller gets
    // true.
    settle();
    return true;
  }
  void home_map() override { calls.push_back("map"); }
  void home_base() override { calls.push_back("base"); }
  void home_castle() override { calls.push_back("castle"); }
  void home_leave() override { calls.push_back("leave"); }
  void home_bench() override { calls.push_back("bench"); }
  // Every pick is logged, including one that repeats the current support.
  void home_pick_support(int i) override {
    calls.push_back("support " + std::to_string(i));
    support = i;
  }
  void home_sound_toggle() override { calls.push_back("sound"); }
  void home_picture(const std::string&, const std::string&) override {}
  // There is no layer to draw into, so the screens under test have to run with a null one.
  Node* home_layer() override { return nullptr; }
};

}  // namespace qv
