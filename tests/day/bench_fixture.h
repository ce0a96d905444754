// The bench's tests: a fake root that records what the bench asks of it, and a
// bench configured from the game's own rule files.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "day/workshop.h"
#include "platform/files.h"
#include "platform/json_util.h"

namespace qv::test {

class FakeBenchHost : public BenchHost {
 public:
  nlohmann::json settings = nlohmann::json::object();
  int level = 1, support = 0, parts = 0, lang = 0;
  std::set<int64_t> residents, rescued;
  std::set<std::string> weak;  // paths tonight's boss fears
  bool ali = false, preview = false;

  std::vector<std::string> cues, lines;
  std::map<std::string, std::string> pictures, sounds;
  int starts = 0, homes = 0, toggles = 0;

  const nlohmann::json& trial_settings() const override { return settings; }
  int station() const override { return level; }
  bool resident(int64_t id) const override { return residents.count(id) > 0; }
  bool was_rescued(int64_t id) const override { return rescued.count(id) > 0 || resident(id); }
  int support_pick() const override { return support; }
  int stock() const override { return parts; }
  bool resonates(const std::string& path) const override { return weak.count(path) > 0; }
  bool ali_selected() const override { return ali; }
  bool preview_station() const override { return preview; }
  int locale_index() const override { return lang; }
  void home() override { ++homes; }
  void audio_toggle() override { ++toggles; }
  void start(int) override { ++starts; }
  void cue(const std::string& key, double, double, double) override { cues.push_back(key); }
  void say(const std::string& id, bool force) override { lines.push_back(id + (force ? "!" : "")); }
  void add_picture(const std::string& key, const std::string& file) override { pictures[key] = file; }
  void add_sound(const std::string& key, const std::string& file) override { sounds[key] = file; }

  bool cued(const std::string& key) const {
    for (const std::string& c : cues)
      if (c == key) return true;
    return false;
  }
};

inline nlohmann::json data_file(const std::string& rel) { return read_json_file(std::string(QV_DATA) + "/" + rel); }

// One input of a scripted gesture: a tap, a drag or a release by a finger (99 the mouse).
struct Touch {
  char kind;  // 't' tap, 'd' drag, 'r' release
  float x = 0, y = 0;
  int finger = 99;
};

class BenchTest : public ::testing::Test {
 protected:
  static constexpr int MOUSE = 99;

  void SetUp() override {
    files::set_data_root(QV_DATA);
    host.settings = data_file("config/trials.json");
    workshop = data_file("config/workshop.json");
    help = data_file("config/shift_help.json");
    ASSERT_EQ(Workshop::check(workshop, help, host.settings), "");
    bench.configure(workshop, help, host.settings);
    ASSERT_TRUE(bench.usable());
    bench.open(host);
  }

  // The record's invariants, checked after every operation of a script.
  void expect_record(const char* where = "") const {
    SCOPED_TRACE(where);
    const Workshop& s = bench;
    EXPECT_GE(s.quality, 0);
    EXPECT_LE(s.quality, 3);
    EXPECT_EQ(s.quality >= 1, s.first >= 0 && !s.core.empty());
    EXPECT_EQ(s.quality >= 2, s.second >= 0 && !s.path_id.empty() && s.path_id == s._path(s.first, s.second));
    if (s.quality >= 1) {
      EXPECT_EQ(s.core, s.pieces[size_t(s.first)].key);
    }
    if (s.spent) {
      EXPECT_GE(s.quality, 2);
    }
    if (s.quality >= 2) {
      EXPECT_NE(s.first, s.second);
    }
  }

  void run(const std::vector<Touch>& script) {
    for (const Touch& t : script) {
      if (t.kind == 't') {
        bench.tap(host, {t.x, t.y}, t.finger);
      } else if (t.kind == 'd') {
        bench.drag(host, {t.x, t.y}, t.finger);
      } else if (t.kind == 'r') {
        bench.release(host, t.finger);
      }
      expect_record("after a scripted touch");
    }
  }
  void tick(double dt) {
    bench.tick(host, dt);
    expect_record("after a tick");
  }
  void tap_card(int i) {
    bench.tap(host, Workshop::card(i).center(), MOUSE);
    expect_record("after a card");
  }
  void turbo() {
    bench.tap(host, Workshop::TURBO.center(), MOUSE);
    expect_record("after TURBO");
  }
  void crew(int id) {
    bench.tap(host, ShiftCrew::slot(id).center(), MOUSE);
    expect_record("after a crew press");
  }

  // Crank sweeps by one finger from the table's centre, alternating directions.
  void crank(int sweeps, int finger = MOUSE) {
    float x = 270;
    run({{'t', x, 524, finger}});
    for (int k = 0; k < sweeps; ++k) {
      x += k % 2 == 0 ? 70 : -70;
      run({{'d', x, 524, finger}});
    }
    run({{'r', 0, 0, finger}});
  }
  // A downward pull of `length` from the table's upper middle.
  void pull(float length, int finger = MOUSE, bool lift = true) {
    run({{'t', 270, 420, finger}, {'d', 270, 420 + length, finger}});
    if (lift) run({{'r', 0, 0, finger}});
  }
  // A turn around the table's centre at radius r in steps of `step` radians.
  void turn(double radians, double step = 0.4, float r = 100, int finger = MOUSE) {
    Vec2 o = Workshop::ORIGIN;
    run({{'t', o.x + r, o.y, finger}});
    int n = int(std::ceil(std::fabs(radians) / step));
    for (int k = 1; k <= n; ++k) {
      double a = radians * k / n;
      run({{'d', float(o.x + r * std::cos(a)), float(o.y + r * std::sin(a)), finger}});
    }
    run({{'r', 0, 0, finger}});
  }
  // Makes the selected piece by its own gesture.
  void make_selected(int finger = MOUSE) {
    const std::string& mode = bench.selected()->mode;
    if (mode == "crank") {
      crank(12, finger);
    } else if (mode == "press") {
      pull(200, finger);
    } else {
      turn(2 * M_PI * 2);
    }
  }

  FakeBenchHost host;
  nlohmann::json workshop, help;
  Workshop bench;
};

}  // namespace qv::test
