// The daily's rules and the trace verifier, on the shipped configuration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "daily/orbit.h"
#include "platform/json_util.h"
#include "shift/state_hash.h"
#include "stage_fixture.h"

using namespace qv;

namespace {

const std::string CONFIG = std::string(QV_SOURCE_DIR) + "/data/config";

json load(const std::string& name) { return read_json_file(CONFIG + "/" + name); }

struct Daily : ::testing::Test {
  static void SetUpTestSuite() {
    Forge::use_file(CONFIG + "/forge.json");
    Orbit::use_file(CONFIG + "/orbit.json");
  }
  static void TearDownTestSuite() { Forge::use_config(test::forge_config()); }
  json settings = load("trials.json"), route = load("moon_route.json");

  // Plays a day like the game's recorder: lane of the nearest walker, burst on a full meter.
  json record(int64_t day, std::string* final_hash = nullptr, int64_t* score = nullptr) {
    auto m = Orbit::exercise(settings, route, day);
    json trace = {{"choice", 0}, {"frames", json::array()}, {"lane", std::llround(m->lane * 1000)}};
    m->lane = double(trace["lane"].get<int64_t>()) * 0.001;
    while (m->result.empty()) {
      if (m->t >= m->draft_at() && m->perk.empty()) m->evolve();
      WalkerPtr near;
      for (const WalkerPtr& e : m->enemies)
        if (!e->dead && (!near || e->p.y < near->p.y)) near = e;
      int64_t v = near && near->p.x < 0 ? -480 : 480;
      bool fired = m->energy >= m->rage_max() && m->burst();
      m->aim = double(v) * 0.001;
      trace["frames"].push_back(v + (fired ? 3000 : 0));
      Orbit::tick(*m);
      m->events.clear();
    }
    if (final_hash) *final_hash = state_hex(*m);
    if (score) *score = Orbit::mark(*m);
    return trace;
  }
};

std::string run(const std::string& cmd, int& code) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  code = p ? pclose(p) : -1;
  return out;
}

}  // namespace

TEST_F(Daily, SameDaySameModel) {
  auto a = Orbit::exercise(settings, route, 20001), b = Orbit::exercise(settings, route, 20001);
  for (int k = 0; k < 3000; ++k) {
    a->aim = b->aim = (k / 200) % 2 ? 0.5 : -0.5;
    Orbit::tick(*a);
    Orbit::tick(*b);
  }
  EXPECT_EQ(state_hex(*a), state_hex(*b));
  EXPECT_FALSE(a->path_id.empty());  // the day's fixed hammer carries a forged path
  EXPECT_EQ(a->quality, 3);
  EXPECT_FALSE(a->ink.enabled);
  EXPECT_FALSE(a->extra);
}

TEST_F(Daily, TaskRotationChecksAndRails) {
  const json& cycle = Orbit::config()["routes"]["boss_cycle"];
  size_t n = Orbit::config()["schedule"].size();
  for (int64_t day = 0; day < 40; ++day) {
    json a = Orbit::task(day), b = Orbit::task(day + int64_t(n));
    size_t at = 0;
    while (at < cycle.size() && cycle[at] != a[0]) ++at;
    ASSERT_LT(at, cycle.size());
    EXPECT_EQ(b[0], cycle[(at + 1) % cycle.size()]);
    EXPECT_NE(a[1], b[1]);

    auto m = Orbit::exercise(settings, route, day);
    const json& d = m->mission["daily"];
    const json& rails = d["rails"];
    for (size_t i = 2; i < rails.size(); ++i)
      EXPECT_FALSE(rails[i] == rails[i - 1] && rails[i] == rails[i - 2]) << "day " << day;
    if (d["kind"] == "wind" || d["kind"] == "haul") {
      for (const json& q : m->mission["quakes"])
        for (const json& t : d["times"]) EXPECT_GE(std::fabs(to_num(q) - to_num(t)), 3.0);
    }
  }
}

TEST_F(Daily, ReplayRepeatsARecordedRunAndRefusesTampering) {
  std::string hash;
  int64_t score = 0;
  json trace = record(20000, &hash, &score);
  Orbit::Verdict v = Orbit::verify(settings, route, 20000, trace);
  ASSERT_EQ(v.error, "");
  EXPECT_EQ(state_hex(*v.model), hash);
  EXPECT_EQ(Orbit::replay(settings, route, 20000, trace)["score"], score);

  json moved = trace;
  moved["frames"][600] = -to_int(moved["frames"][600]) ;
  for (size_t i = 600; i < 1200; ++i) moved["frames"][i] = -910;
  json r = Orbit::replay(settings, route, 20000, moved);
  EXPECT_TRUE(r.empty() || r["score"] != score || state_hex(*Orbit::verify(settings, route, 20000, moved).model) != hash);

  struct Bad {
    const char* what;
    json trace;
  };
  json early = trace, late = trace, burst = trace, wrong_type = trace, far = trace, no_lane = trace;
  early["frames"].erase(early["frames"].size() - 1);
  late["frames"].push_back(0);
  burst["frames"][0] = 3000;  // the meter is not full at the start
  wrong_type["frames"][5] = "left";
  far["frames"][5] = 1500;
  no_lane.erase("lane");
  for (const Bad& b : {Bad{"ends early", early}, Bad{"goes on", late}, Bad{"unpaid burst", burst},
                       Bad{"wrong type", wrong_type}, Bad{"out of range", far}, Bad{"missing key", no_lane}}) {
    EXPECT_TRUE(Orbit::replay(settings, route, 20000, b.trace).empty()) << b.what;
    EXPECT_NE(Orbit::verify(settings, route, 20000, b.trace).error, "") << b.what;
  }
  EXPECT_TRUE(Orbit::replay(settings, route, 20001, trace).empty() ||
              Orbit::replay(settings, route, 20001, trace)["score"] != score);  // another day's stage
}

TEST_F(Daily, TheVerifierToolAgreesAndRefusesBrokenTickets) {
  std::string hash;
  int64_t score = 0;
  json trace = record(20002, &hash, &score);
  std::string dir = ::testing::TempDir();
  std::string good = dir + "/qv_ticket.json", bad = dir + "/qv_bad.json", junk = dir + "/qv_junk.json";
  std::ofstream(good) << json{{"day", 20002}, {"trace", trace}}.dump();
  json broken = trace;
  broken["choice"] = "evolve";
  std::ofstream(bad) << json{{"day", 20002}, {"trace", broken}}.dump();
  std::ofstream(junk) << "{\"day\": 1, \"frames\": [1, 2";

  std::string tool = std::string(QV_REPLAY) + " --config " + CONFIG + " ";
  int code = 0;
  json out = parse_json(run(tool + good, code));
  ASSERT_EQ(code, 0);
  EXPECT_EQ(out["score"], score);
  EXPECT_EQ(out["hash"], hash);
  EXPECT_TRUE(out.contains("kills") && out.contains("longest") && out.contains("result"));

  for (const std::string& f : {bad, junk, dir + "/qv_missing.json"}) {
    std::string err = run(tool + f + " 2>&1", code);
    EXPECT_NE(code, 0) << f;
    EXPECT_NE(err.find("quorvane-replay: "), std::string::npos) << err;
  }
}
