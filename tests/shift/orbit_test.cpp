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

// Plays daily runs on models from Orbit::exercise, steps them with Orbit::tick, and compares state
// hashes, scores and the JSON under mission.daily with expected values. The fixture installs the
// shipped forge and orbit tables before its first test, because both are shared by the whole
// process. Its record() turns a finished run into a trace, which the replay tests feed back
// through Orbit::verify, Orbit::replay and the command-line tool. Other tests write check times,
// rails and counters straight into the model and step it to the moment of judgement. The
// DailyTrace test checks the trace format alone and needs no model.
const std::string CONFIG = std::string(QV_SOURCE_DIR) + "/data/config";

json load(const std::string& name) { return read_json_file(CONFIG + "/" + name); }

struct Daily : ::testing::Test {
  static void SetUpTestSuite() {
    Forge::use_file(CONFIG + "/forge.json");
    Orbit::use_file(CONFIG + "/orbit.json");
  }
  // Puts back the round-numbered forge table that stage_fixture.h installs at program start;
  // without this, shift tests run later in the same process would compute with the shipped
  // numbers.
  static void TearDownTestSuite() { Forge::use_config(test::forge_config()); }
  // Googletest builds a new fixture object for each test, so these are read afresh and a change
  // made by one test cannot reach the next.
  json settings = load("trials.json"), route = load("moon_route.json");

  // Plays a day like the game's recorder: lane of the nearest walker, burst on a full meter.
  json record(int64_t day, std::string* final_hash = nullptr, int64_t* score = nullptr) {
    auto m = Orbit::exercise(settings, route, day);
    // The trace holds whole thousandths: a lane of -0.5104 is stored as -510.
    json trace = {{"choice", 0}, {"frames", json::array()}, {"lane", std::llround(m->lane * 1000)}};
    // The run must start from the rounded lane, not the original one, or the replay would begin a
    // fraction away and its hash could differ.
    m->lane = double(trace["lane"].get<int64_t>()) * 0.001;
    while (m->result.empty()) {
      // The evolution is taken before this step's aim and burst, on the first step at or past
      // draft_at(); the trace names it through choice 0.
      if (m->t >= m->draft_at() && m->perk.empty()) m->evolve();
      WalkerPtr near;
      // Smallest y among the living wins, and on a tie the earlier entry stays.
      for (const WalkerPtr& e : m->enemies)
        if (!e->dead && (!near || e->p.y < near->p.y)) near = e;
      // Without a living walker, or with one exactly at x 0, the aim goes right.
      int64_t v = near && near->p.x < 0 ? -480 : 480;
      // burst() runs only on a full meter, and its return value decides what is recorded, so a
      // refused burst is not written to the trace.
      bool fired = m->energy >= m->rage_max() && m->burst();
      m->aim = double(v) * 0.001;
      // One number carries both inputs. Aim -480 with a burst becomes 2520 and aim 480 becomes
      // 3480; since aims stay within 910 of zero, the two ranges cannot overlap.
      trace["frames"].push_back(v + (fired ? 3000 : 0));
      Orbit::tick(*m);
      m->events.clear();
    }
    if (final_hash) *final_hash = state_hex(*m);
    if (score) *score = Orbit::mark(*m);
    return trace;
  }
};

// Collects what the command prints on standard output; standard error is included only if the
// command redirects it. The code is the status from pclose, not a plain exit code, so callers
// compare it with zero and nothing else. It is -1 when the pipe could not be opened.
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
    // The aim flips every 200 steps, starting at -0.5, so both models cross the field many times
    // before their hashes are compared.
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
    // The two days lie one full schedule apart and so share a schedule slot; what differs between
    // them comes from the round.
    json a = Orbit::task(day), b = Orbit::task(day + int64_t(n));
    size_t at = 0;
    while (at < cycle.size() && cycle[at] != a[0]) ++at;
    // The search must have found the entry, as a miss would make the wrapped index below
    // meaningless.
    ASSERT_LT(at, cycle.size());
    // One round later the same slot has moved on by one entry, and the modulo takes the last entry
    // back to the first.
    EXPECT_EQ(b[0], cycle[(at + 1) % cycle.size()]);
    EXPECT_NE(a[1], b[1]);

    auto m = Orbit::exercise(settings, route, day);
    const json& d = m->mission["daily"];
    const json& rails = d["rails"];
    // Starts at the third rail so that two neighbours exist; a side may repeat once but not three
    // times in a row.
    for (size_t i = 2; i < rails.size(); ++i)
      EXPECT_FALSE(rails[i] == rails[i - 1] && rails[i] == rails[i - 2]) << "day " << day;
    // In these two kinds the side she stands on decides the check, so each quake has to keep its
    // distance from each check time; a gap of exactly 3.0 still passes.
    if (d["kind"] == "wind" || d["kind"] == "haul") {
      for (const json& q : m->mission["quakes"])
        for (const json& t : d["times"]) EXPECT_GE(std::fabs(to_num(q) - to_num(t)), 3.0);
    }
  }
}

// The timed checks of the task kinds, judged in the step that reaches a check time.
TEST_F(Daily, TimedChecksCreditByKind) {
  struct Case {
    const char* kind;
    int64_t stand;  // the heroine's side at the check; the rail is +1
    int burst_at;   // step of a burst (-1 none), counted from the start of the case
    int leak_at;    // step of a leak (-1 none)
    bool success;
  };
  // The guard and charge cases that succeed stand on the wrong side and those that fail stand on
  // the right one, so the side cannot be what decides them.
  for (Case c : {Case{"wind", 1, -1, -1, true}, Case{"wind", -1, -1, -1, false}, Case{"haul", 1, -1, -1, true},
                 Case{"haul", -1, -1, -1, false}, Case{"guard", -1, -1, -1, true}, Case{"guard", 1, -1, 10, false},
                 Case{"charge", -1, 10, -1, true}, Case{"charge", 1, -1, -1, false},
                 Case{"charge", 1, 40, -1, false}}) {  // a burst after the check time is too late for it
    auto m = Orbit::exercise(settings, route, 20000);
    // A reference into the model's own mission, so the values written here are the ones the next
    // tick reads.
    json& d = m->mission["daily"];
    d["kind"] = c.kind;
    // The first check falls 30 steps ahead, inside the 60 steps run.
    d["times"] = {m->t + 0.5, m->t + 30.0};
    d["rails"] = {1, 1};
    // Lane and aim are equal, so she stays on her side until the check.
    m->lane = m->aim = 0.5 * double(c.stand);
    int64_t hp = m->hp;
    double energy = 0;
    int checked_at = -1;
    for (int k = 0; k < 60 && m->result.empty(); ++k) {
      // The counters are raised by hand instead of playing a burst or a leak, which leaves energy
      // and shields to the check alone.
      if (k == c.burst_at) m->blasts += 1;
      if (k == c.leak_at) m->leaks += 1;
      // Read just before the step, so the haul comparison below sees the gain of that step and not
      // of the whole run.
      energy = m->energy;
      m->events.clear();
      Orbit::tick(*m);
      // An idx of 0 means the first check is still open. Once it has been judged the loop keeps
      // stepping, which lets the burst at step 40 happen after it.
      if (checked_at >= 0 || jint(d, "idx") == 0) continue;
      checked_at = k;  // the step that reached the first check time
      EXPECT_DOUBLE_EQ(jnum(d, "flash"), 0.72) << c.kind;
      EXPECT_EQ(jbool(d, "success"), c.success) << c.kind << " standing " << c.stand;
      EXPECT_EQ(d["total"], c.success ? 1 : 0) << c.kind;
      // Of the failing kinds, wind alone costs a shield and reports it.
      bool hit = std::string(c.kind) == "wind" && !c.success;
      EXPECT_EQ(m->hp, hit ? hp - 1 : hp) << c.kind;
      EXPECT_EQ(test::find(*m, "ouch") != nullptr, hit) << c.kind;
      if (std::string(c.kind) == "haul") {
        EXPECT_EQ(m->energy > energy, c.success) << c.kind;
      }
    }
    // Thirty steps of 1/60 add up to 0.5 only within rounding, so the check lands on the 30th
    // step, index 29, or on the one after.
    EXPECT_TRUE(checked_at == 29 || checked_at == 30) << c.kind << " checked at step " << checked_at;
    EXPECT_EQ(d["idx"], 1) << c.kind;          // the second check lies beyond the steps run
    EXPECT_FALSE(jbool(d, "pass")) << c.kind;  // a late burst does not carry over to the next check
  }
}

TEST_F(Daily, RescueDaysTurnTheListedRowsCrateIntoAPod) {
  int64_t day = 20000;
  while (Orbit::task(day)[4] != "rescue") ++day;
  auto m = Orbit::exercise(settings, route, day);
  const json& routes = Orbit::config()["routes"];
  int64_t first = to_int(routes["rescue_at"][0]);
  bool sos = false;
  while (!sos && m->result.empty() && m->t < 200) {
    // Taken before the tick: the listed number is compared with the step count at which the tick
    // began, not with the one it leaves behind.
    int64_t before = m->step;
    m->aim = -0.5;
    m->hp = 99;  // kept alive: only the rows matter here
    m->events.clear();
    Orbit::tick(*m);
    sos = test::find(*m, "sos") != nullptr;
    if (sos) {
      EXPECT_EQ(before, first);
      EXPECT_EQ(std::get<EventText>(test::find(*m, "sos")->data), "小火苗");
    }
  }
  ASSERT_TRUE(sos) << "t " << m->t << " result " << m->result << " step " << m->step << " props " << m->props.size();
  ASSERT_TRUE(m->target_pod);
  EXPECT_EQ(m->target_pod->type, "rescue");
  EXPECT_DOUBLE_EQ(m->target_pod->hp, to_num(routes["locks"][0]));
}

TEST_F(Daily, AWindCheckFailedOnTheLastShieldBreaches) {
  auto m = Orbit::exercise(settings, route, 20000);
  json& d = m->mission["daily"];
  d["kind"] = "wind";
  // Due after about six steps, well inside the ten allowed below.
  d["times"] = {m->t + 0.1};
  d["rails"] = {1};
  m->lane = m->aim = -0.5;
  m->hp = 1;
  for (int k = 0; k < 10 && m->result.empty(); ++k) Orbit::tick(*m);
  EXPECT_EQ(m->result, "breach");
  EXPECT_EQ(d["idx"], 1);
  EXPECT_FALSE(jbool(d, "success"));
  EXPECT_EQ(d["total"], 0);
}

TEST_F(Daily, ScoreAddsTheTaskAndOnlyAWinAddsClearAndShields) {
  const json& cfg = Orbit::config();
  struct Case {
    const char* result;
    int64_t total;
  };
  for (Case c : {Case{"breach", 0}, Case{"timeout", 99}, Case{"win", 1}}) {
    auto m = Orbit::exercise(settings, route, 20000);
    json& d = m->mission["daily"];
    const json& task = d["task"];
    int64_t target = to_int(task[6]), per = to_int(task[7]);
    // The target is known only once the model exists, so 99 in the table stands for reaching it
    // exactly.
    int64_t total = c.total == 99 ? target : c.total;
    d["total"] = total;
    m->points = 400;
    m->longest = 12;
    m->hp = 2;
    m->result = c.result;
    double want = 400 + jnum(cfg, "combo") * 12 + double(total * per);
    // The bonus depends on the target alone, which the timeout case shows by earning it without a
    // win.
    if (total >= target) want += jnum(jget(cfg, "routes"), "bonus");
    if (std::string(c.result) == "win") want += jnum(cfg, "clear") + jnum(cfg, "shield") * 2;
    // The score drops its fraction instead of rounding: 912.7 would count as 912.
    EXPECT_EQ(Orbit::mark(*m), int64_t(std::trunc(want))) << c.result;
  }
}

TEST_F(Daily, ReplayRepeatsARecordedRunAndRefusesTampering) {
  std::string hash;
  int64_t score = 0;
  json trace = record(20000, &hash, &score);
  Orbit::Verdict v = Orbit::verify(settings, route, 20000, trace);
  // Must hold before the model is dereferenced in the next check.
  ASSERT_EQ(v.error, "");
  EXPECT_EQ(state_hex(*v.model), hash);
  EXPECT_EQ(Orbit::replay(settings, route, 20000, trace)["score"], score);

  json moved = trace;
  moved["frames"][600] = -to_int(moved["frames"][600]) ;
  // Holds the aim at the left edge for 600 steps. Each entry is legal by itself, so the difference
  // can show only by playing the trace.
  for (size_t i = 600; i < 1200; ++i) moved["frames"][i] = -910;
  json r = Orbit::replay(settings, route, 20000, moved);
  // Any of three outcomes will do: the moved run no longer ends with its frames, scores
  // differently, or ends in another state. The model is read last, after the replay has been
  // accepted.
  EXPECT_TRUE(r.empty() || r["score"] != score || state_hex(*Orbit::verify(settings, route, 20000, moved).model) != hash);

  struct Bad {
    const char* what;
    json trace;
  };
  json early = trace, late = trace, burst = trace, wrong_type = trace, far = trace, no_lane = trace;
  // The frames run out before the run has a result.
  early["frames"].erase(early["frames"].size() - 1);
  // A frame is left over after the result.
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
  // The same inputs on another day are either refused or score differently.
  EXPECT_TRUE(Orbit::replay(settings, route, 20001, trace).empty() ||
              Orbit::replay(settings, route, 20001, trace)["score"] != score);  // another day's stage
}

TEST(DailyTrace, EachFieldIsCheckedAtBothEdges) {
  // The frames hold both aim edges, 910 and -910, and both burst edges, 3000 + 910 and 3000 - 910.
  const json ok = {{"choice", 1}, {"frames", {0, 910, -910, 3910, 2090}}, {"lane", 0}};
  // Works on a copy of the sample, so the cases stay independent.
  auto with = [&](const char* key, json v) {
    json t = ok;
    t[key] = std::move(v);
    return t;
  };
  // The value goes in second place behind a legal 0, so a check that looked only at the first
  // frame would fail here.
  auto frame = [&](json v) { return with("frames", json::array({0, std::move(v)})); };
  struct Case {
    const char* what;
    json trace;
    bool good;
  } cases[] = {
      {"the sample", ok, true},
      {"choice 0", with("choice", 0), true},
      {"choice 2", with("choice", 2), true},
      {"choice 3", with("choice", 3), false},
      {"choice -1", with("choice", -1), false},
      {"choice 1.5", with("choice", 1.5), false},
      {"choice text", with("choice", "1"), false},
      {"lane 910", with("lane", 910), true},
      {"lane -910", with("lane", -910), true},
      {"lane 911", with("lane", 911), false},
      {"lane -911", with("lane", -911), false},
      {"lane huge", with("lane", 1e300), false},
      {"lane 0.5", with("lane", 0.5), false},
      {"aim 910", frame(910), true},
      {"aim 911", frame(911), false},
      {"aim -911", frame(-911), false},
      {"burst and aim 910", frame(3910), true},
      {"burst and aim -910", frame(2090), true},
      {"burst and aim 911", frame(3911), false},
      {"burst and aim -911", frame(2089), false},
      {"between aim and burst", frame(1500), false},
      {"aim huge", frame(-1e300), false},
      {"aim 0.5", frame(0.5), false},
      {"aim null", frame(nullptr), false},
      {"no steps", with("frames", json::array()), true},
      {"the longest run", with("frames", json(std::vector<int>(Orbit::MAX_FRAMES, 0))), true},
      {"one step too long", with("frames", json(std::vector<int>(Orbit::MAX_FRAMES + 1, 0))), false},
      {"frames not a list", with("frames", 0), false},
      {"not an object", json::array({1, {}, 0}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Orbit::check_trace(c.trace).empty(), c.good) << c.what;
  for (const char* key : {"choice", "frames", "lane"}) {
    json t = ok;
    t.erase(key);
    EXPECT_NE(Orbit::check_trace(t), "") << "without " << key;
  }
}

TEST_F(Daily, TheVerifierToolAgreesAndRefusesBrokenTickets) {
  std::string hash;
  int64_t score = 0;
  json trace = record(20002, &hash, &score);
  std::string dir = ::testing::TempDir();
  std::string good = dir + "/qv_ticket.json", bad = dir + "/qv_bad.json", junk = dir + "/qv_junk.json";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // tool opens it.
  std::ofstream(good) << json{{"day", 20002}, {"trace", trace}}.dump();
  json broken = trace;
  broken["choice"] = "evolve";
  std::ofstream(bad) << json{{"day", 20002}, {"trace", broken}}.dump();
  std::ofstream(junk) << "{\"day\": 1, \"frames\": [1, 2";
  std::string far_day = dir + "/qv_far_day.json";  // the one day without a positive counterpart
  std::ofstream(far_day) << "{\"day\": -9223372036854775808, \"trace\": " << trace.dump() << "}";

  std::string tool = std::string(QV_REPLAY) + " --config " + CONFIG + " ";
  int code = 0;
  // Standard output alone must parse as JSON, so no redirect is added here.
  json out = parse_json(run(tool + good, code));
  ASSERT_EQ(code, 0);
  EXPECT_EQ(out["score"], score);
  EXPECT_EQ(out["hash"], hash);
  EXPECT_TRUE(out.contains("kills") && out.contains("longest") && out.contains("result"));

  // The last path is not written by this test and stands for a file that cannot be opened.
  for (const std::string& f : {bad, junk, far_day, dir + "/qv_missing.json"}) {
    // Messages may go to standard error, so it is folded into the captured text.
    std::string err = run(tool + f + " 2>&1", code);
    EXPECT_NE(code, 0) << f;
    EXPECT_NE(err.find("quorvane-replay: "), std::string::npos) << err;
    if (f == far_day) {
      EXPECT_NE(err.find("\"day\" is out of range"), std::string::npos) << err;
    }
  }
}
