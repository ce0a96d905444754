// The night cameo against a scripted model and a fake host: arming, the head
// ticket that finds no target retrying and holding back the queue, the unsafe
// moments and the lack of room, a flight standing still while unsafe, each
// kind's landing, tickets played once per launch, never in the daily or a
// preview, and a new model disarming the old scene.
#include "day/cameo.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "kit/style.h"
#include "market_fixture.h"
#include "platform/files.h"
#include "shift/flight_plan.h"
#include "shift/trial.h"

namespace qv {
namespace {

using test::shipped;

// Stands in for the game around the cameo. Tests write the plain fields and the overrides hand
// them back on each call, so a change is seen by the next tick. Sounds and bursts are only
// recorded. The host owns the model, and the cameo gets a bare pointer to it.
struct FakeCameoHost : CameoHost {
  std::shared_ptr<Trial> model;
  bool live = true, daily = false, preview = false, knocking = false, subtitle = false;
  double recovering = 0;
  int level = 4;
  Market market;
  // One supply above 0 is enough to arm; an empty list or all zeros is not.
  std::vector<int> delivery{0, 1, 0, 0, 0, 0};
  std::vector<std::string> cues;
  int bursts = 0;
  Style canvas;

  Trial* cameo_model() override { return model.get(); }
  bool cameo_live() const override { return live; }
  bool cameo_daily() const override { return daily; }
  bool cameo_preview() const override { return preview; }
  double cameo_recovering() const override { return recovering; }
  bool cameo_knocking() const override { return knocking; }
  bool cameo_subtitle() const override { return subtitle; }
  int cameo_level() const override { return level; }
  int cameo_language() const override { return 1; }
  Market& cameo_market() override { return market; }
  std::vector<int> cameo_delivery() override { return delivery; }
  void cameo_cue(const std::string& key, double, double) override { cues.push_back(key); }
  void cameo_burst(Vec2, Color, double, double) override { ++bursts; }
  const Style& cameo_canvas() const override { return canvas; }
};

Market::Ticket ticket(const std::string& kind, int face = 1) {
  Market::Ticket t;
  t.kind = kind;
  t.face = face;
  return t;
}

// Members are public because the case tables below reach them through a CameoTest reference from
// inside a derived test class, which protected access would not allow.
class CameoTest : public ::testing::Test {
 public:
  // Runs before each test and is also called by hand between the cases of one test, so it must
  // undo whatever a case may change in the host, market or model. It does not reset the cameo
  // itself, nor the recorded cues and bursts; begin() has to replace the cameo's old state.
  void SetUp() override {
    files::set_data_root(QV_DATA);
    h.live = true;
    h.daily = h.preview = h.knocking = h.subtitle = false;
    h.recovering = 0;
    h.delivery = {0, 1, 0, 0, 0, 0};
    settings_ = read_json_file(std::string(QV_SOURCE_DIR) + "/data/config/trials.json");
    route_ = read_json_file(std::string(QV_SOURCE_DIR) + "/data/config/moon_route.json");
    // configure() returns an error or nothing. On an error this leaves SetUp early, before a model
    // is built.
    ASSERT_FALSE(h.market.configure(shipped("market.json"), shipped("cameo.json")));
    fresh_model();
    h.market.returnees = {ticket("hush"), ticket("thanks")};
  }
  // Replaces the model with a new one, which carries a new serial, so a cameo armed for the old
  // one must go through begin() again.
  void fresh_model(int64_t level = 4) {
    json stage = Plan::plan(settings_, route_, level, 0, {}, 0);
    stage["mission"]["quakes"] = json::array();  // quakes are put in where a test needs one
    h.model = std::make_shared<Trial>();
    h.model->setup(stage, 0, 0);
    // Whatever setup() placed is removed, so the only possible targets are those a test adds.
    h.model->enemies.clear();
    h.model->t = 10;
  }
  Trial& m() { return *h.model; }
  // The sign of x gives the lane, and z is the depth, stored in p.y; a smaller depth is nearer.
  // The returned pointer is shared with the model, so a test can watch or change the walker
  // afterwards.
  WalkerPtr add(float x, float z, int64_t uid) {
    auto w = std::make_shared<Walker>();
    w->uid = uid;
    w->p = {x, z};
    w->hp = w->max = 5;
    m().enemies.push_back(w);
    return w;
  }
  // Steps frames of `dt`, advancing the model's clock with them.
  void run(double seconds, double dt = 1.0 / 60) {
    // The small slack keeps rounding in the sum from adding a frame: 0.05 seconds at 1/60 is three
    // frames, even if the sum ends a hair under 0.05.
    for (double s = 0; s < seconds - 1e-9; s += dt) {
      // Only the clock is moved here, and before the cameo's tick, so that the tick sees the new
      // time. No step of the model is called, so walkers are not made to walk and cooldowns are
      // not drained by ordinary play.
      m().t += dt;
      cameo.tick(h, dt);
    }
  }
  const Cameo::Schedule& sch() const { return cameo.schedule; }

  json settings_, route_;
  FakeCameoHost h;
  Cameo cameo;
};

TEST_F(CameoTest, ArmsOnlyForACampaignNightWithReturneesAndSupplies) {
  struct Case {
    const char* what;
    std::function<void(FakeCameoHost&)> change;
    bool armed;
  } cases[] = {
      {"campaign night", [](FakeCameoHost&) {}, true},
      {"daily run", [](FakeCameoHost& x) { x.daily = true; }, false},
      {"preview", [](FakeCameoHost& x) { x.preview = true; }, false},
      {"daily stage", [](FakeCameoHost& x) { x.model->mission["daily"] = json::object(); }, false},
      {"no returnees", [](FakeCameoHost& x) { x.market.returnees.clear(); }, false},
      {"no supplies handed over", [](FakeCameoHost& x) { x.delivery.clear(); }, false},
      {"supplies all 0", [](FakeCameoHost& x) { x.delivery = {0, 0, 0, 0, 0, 0}; }, false},
  };
  for (const Case& c : cases) {
    // The cameo is carried over from case to case. The first case leaves it armed with two
    // tickets, so the later ones also show that begin() clears an earlier arming.
    SetUp();
    c.change(h);
    cameo.begin(h);
    EXPECT_EQ(cameo.attempt != 0, c.armed) << c.what;
    if (c.armed) {
      // The serial of the model ties the queue to one launch; 0 means not armed.
      EXPECT_EQ(cameo.attempt, m().serial);
      EXPECT_EQ(cameo.queue.size(), 2u);
      EXPECT_DOUBLE_EQ(cameo.due, sch().first);
    } else {
      EXPECT_TRUE(cameo.queue.empty()) << c.what;
    }
  }
}

TEST_F(CameoTest, ANewModelDisarmsEvenAtTheSameAddress) {
  add(-0.5f, 0.5f, 1);
  cameo.begin(h);
  m().t = sch().first + 1;
  // The next night's model, built in the very same place.
  Trial* at = h.model.get();
  // Copied out first, since the old model is about to be destroyed.
  json mission = m().mission;
  // Destroying and rebuilding in place keeps the address, so comparing pointers would see the same
  // model. The serial is what tells them apart. The shared pointer still owns the storage and
  // later destroys the new object.
  h.model->~Trial();
  new (at) Trial();
  h.model->t = 30;
  h.model->mission = mission;
  // The first walker went with the old model, so a target is added again; otherwise its absence
  // could explain why nothing plays.
  add(-0.5f, 0.5f, 1);
  cameo.tick(h, 0.1);
  EXPECT_FALSE(cameo.on_stage);
  EXPECT_EQ(cameo.queue.size(), 2u) << "nothing is played for a model it was not armed for";
  cameo.begin(h);  // the next launch arms again from the market
  EXPECT_EQ(cameo.attempt, m().serial);
}

TEST_F(CameoTest, AHushWithoutATargetRetriesAndHoldsTheQueue) {
  cameo.begin(h);
  m().t = sch().first;
  cameo.tick(h, 1.0 / 60);
  EXPECT_FALSE(cameo.on_stage);
  EXPECT_EQ(cameo.queue.size(), 2u);
  EXPECT_EQ(cameo.queue.front().kind, "hush") << "the thanks behind it waits";
  EXPECT_NEAR(cameo.due, m().t + sch().retry, 1e-9);
  add(0.5f, 0.95f, 1);  // too deep to be a target
  // The extra 0.05 seconds is about three frames, enough for the next try to come due whatever the
  // rounding.
  run(sch().retry + 0.05);
  EXPECT_FALSE(cameo.on_stage);
  add(0.5f, 0.6f, 2);
  run(sch().retry + 0.05);
  ASSERT_TRUE(cameo.on_stage);
  EXPECT_EQ(cameo.current.kind, "hush");
  EXPECT_EQ(cameo.target_id, 2);
  EXPECT_EQ(cameo.side, -1) << "minus the target's lane";
}

TEST_F(CameoTest, NothingStartsInUnsafeMomentsOrWithoutRoom) {
  add(-0.5f, 0.5f, 1);
  // Read once from the first model and captured by value. Every case plans the same level again,
  // so the times still fit the later models.
  const double alert = jnum(m().cfg, "alert_at"), draft = m().draft_at();
  const double lead = jnum(jget(m().cfg, "campaign"), "safe_lead");
  struct Case {
    const char* what;
    std::function<void(CameoTest&)> change;
  } cases[] = {
      {"quake warning", [](CameoTest& c) { c.m().danger = 1; }},
      {"ink volley", [](CameoTest& c) { c.m().ink.targets = {0.5}; }},
      {"pod flying home", [](CameoTest& c) { c.h.recovering = 0.5; }},
      {"radio knock", [](CameoTest& c) { c.h.knocking = true; }},
      {"live rescue pod", [](CameoTest& c) { c.m().target_pod = std::make_shared<Prop>(); }},
      {"near the module pick", [draft](CameoTest& c) { c.m().t = draft - 0.5 * c.sch().pad; }},
      {"after the boss warning", [alert](CameoTest& c) { c.m().t = alert; }},
      {"boss on the span", [](CameoTest& c) { c.m().boss = std::make_shared<Walker>(); }},
      {"flight reaches the boss warning", [alert](CameoTest& c) { c.m().t = alert - c.sch().flight; }},
      {"flight reaches the module pick", [draft](CameoTest& c) { c.m().t = draft - c.sch().flight - 0.5 * c.sch().pad; }},
      {"flight reaches a quake warning", [lead](CameoTest& c) {
         // The warning begins `lead` seconds before the quake, so this quake's warning starts
         // halfway through the flight. Nothing is wrong at the moment of starting; the cameo has
         // to look ahead.
         c.m().mission["quakes"] = {c.m().t + lead + 0.5 * c.sch().flight};
       }},
      {"flight reaches a rescue gate", [](CameoTest& c) {
         c.m().mission["goal"] = 1;
         // The first rescue step is used as an index into the gates, and the clock is then set
         // half a flight before that gate.
         int64_t step = to_int(jget(jget(c.m().cfg, "campaign"), "rescue_steps")[0]);
         ASSERT_LT(size_t(step), c.m().rules.gates.size());
         c.m().t = c.m().rules.gates[size_t(step)].time - 0.5 * c.sch().flight;
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    add(-0.5f, 0.5f, 1);
    cameo.begin(h);
    // The ticket is due by now, so a scene that fails to start is held back by the case's change
    // and not by the schedule. Cases that move the clock do so after this line.
    m().t = sch().first + 1;
    c.change(*this);
    cameo.tick(h, 1.0 / 60);
    EXPECT_FALSE(cameo.on_stage) << c.what;
  }
  // The control run: it shows that the setup used by the cases above does start a scene when left
  // alone.
  SetUp();
  add(-0.5f, 0.5f, 1);
  cameo.begin(h);
  m().t = sch().first + 1;
  cameo.tick(h, 1.0 / 60);
  EXPECT_TRUE(cameo.on_stage) << "the same night with nothing in the way";
}

TEST_F(CameoTest, AFlightStandsStillWhileUnsafeThenLands) {
  auto w = add(-0.5f, 0.5f, 1);
  cameo.begin(h);
  m().t = sch().first;
  run(0.5 * sch().flight);
  ASSERT_TRUE(cameo.on_stage);
  const double age = cameo.age;
  // A negative value counts as unsafe just as the 1 used for a quake warning does; only 0 is calm.
  m().danger = -1;
  run(3);
  EXPECT_DOUBLE_EQ(cameo.age, age);
  EXPECT_FALSE(cameo.applied);
  EXPECT_EQ(w->frozen, 0);
  m().danger = 0;
  // Half the flight is left, so a whole flight's time lands it with room to spare. The single
  // burst checked below shows that the landing is applied once, not on each later frame.
  run(sch().flight);
  EXPECT_TRUE(cameo.applied);
  EXPECT_GT(w->frozen, 0);
  EXPECT_EQ(h.bursts, 1);
}

TEST_F(CameoTest, TheSceneLastsTheLongerOfHoldAndFlightPlusItsEffect) {
  const json ev = h.market.callbacks["events"];
  // `extra` is how long the kind's effect lasts after landing. Inspect has no lasting effect, so
  // its scene takes the longer of the plain hold and the flight.
  struct Case {
    const char* kind;
    double extra;
  } cases[] = {{"hush", jnum(ev["hush"], "freeze")}, {"hire", jnum(ev["hire"], "duration")}, {"inspect", 0}};
  for (const Case& c : cases) {
    SetUp();
    add(-0.5f, 0.5f, 1);
    h.market.returnees = {ticket(c.kind)};
    cameo.begin(h);
    m().t = sch().first;
    cameo.tick(h, 0.01);
    ASSERT_TRUE(cameo.on_stage) << c.kind;
    EXPECT_DOUBLE_EQ(cameo.hold, std::max(sch().hold, sch().flight + c.extra)) << c.kind;
    // The landed scene runs on frame time, unsafe or not, and then ends.
    run(sch().flight + 0.05);
    // Danger stops a scene in flight but not one that has landed. Running the whole hold again, on
    // top of the time already spent, is sure to pass its end.
    m().danger = 1;
    run(cameo.hold);
    EXPECT_FALSE(cameo.on_stage) << c.kind;
  }
}

TEST_F(CameoTest, LandingsChangeTheModelByKind) {
  const json ev = h.market.callbacks["events"];
  // Plays a single ticket through its landing, with about 0.1 seconds to spare. The caller runs
  // SetUp() and adds walkers first, since begin() needs the fresh model.
  auto play = [&](const char* kind) {
    h.market.returnees = {ticket(kind)};
    cameo.begin(h);
    m().t = sch().first;
    run(sch().flight + 0.1);
    EXPECT_TRUE(cameo.applied) << kind;
  };
  // Hush: up to `targets` across both lanes, nearest first; the boss and the caster are left alone.
  SetUp();
  // Lanes alternate and the depth grows with the uid: 1 is left at 0.2, 2 is right at 0.3, up to 6
  // at 0.7. With `targets` at 4, uids 1 to 4 would freeze.
  for (int i = 0; i < 6; ++i) add(i % 2 ? 0.5f : -0.5f, 0.2f + 0.1f * i, i + 1);
  // These two stand nearer than all the others, so they would be picked first if they were not
  // exempt.
  add(0.5f, 0.1f, 50)->ink = true;
  add(-0.5f, 0.1f, 51)->big = true;
  play("hush");
  const int64_t most = jint(ev["hush"], "targets");
  EXPECT_EQ(int64_t(cameo.marked.size()), most);
  for (int64_t i = 1; i <= 6; ++i) EXPECT_EQ(m().enemies[size_t(i - 1)]->frozen > 0, i <= most) << i;
  EXPECT_EQ(m().enemies[6]->frozen, 0);
  EXPECT_EQ(m().enemies[7]->frozen, 0);
  // Boot: only the target's lane, pushed back.
  SetUp();
  auto near_left = add(-0.5f, 0.3f, 1), right = add(0.5f, 0.4f, 2), far_left = add(-0.5f, 0.6f, 3);
  play("boot");
  // The push adds to the depth and stops at 1.02: from 0.3, a push of 0.2 gives 0.5, while a push
  // of 0.9 gives 1.02.
  EXPECT_NEAR(near_left->p.y, std::min(1.02, 0.3 + jnum(ev["boot"], "push")), 1e-5);
  EXPECT_GT(far_left->frozen, 0);
  EXPECT_EQ(right->frozen, 0);
  EXPECT_FLOAT_EQ(right->p.y, 0.4f);
  // Inspect: the shield maximum and the shields left both rise.
  SetUp();
  // No walkers are added from here on: inspect, perfect and hire play without a target, which hush
  // cannot do.
  const int64_t hp = m().hp;
  const double full = m().rank.hp;
  play("inspect");
  EXPECT_EQ(m().hp, hp + jint(ev["inspect"], "shield"));
  EXPECT_DOUBLE_EQ(m().rank.hp, full + double(jint(ev["inspect"], "shield")));
  // Perfect: more hammers per volley, and the model tells the root.
  SetUp();
  const int64_t hammers = m().hammers;
  // Emptied so that a SPLIT found below can only come from this landing.
  m().events.clear();
  play("perfect");
  EXPECT_EQ(m().hammers, hammers + jint(ev["perfect"], "hammers"));
  EXPECT_TRUE(std::any_of(m().events.begin(), m().events.end(), [](const Event& e) { return e.kind == EventKind::SPLIT; }));
  // Hire: the volley cooldown drains faster for `duration` seconds of frame time.
  SetUp();
  play("hire");
  // The haste runs from the landing, so about 0.1 seconds of it is gone; the tolerance covers
  // which frame the landing falls on.
  EXPECT_NEAR(cameo.haste, jnum(ev["hire"], "duration") - 0.1 + 1.0 / 60, 0.05);
  m().shot_cd = 1;
  cameo.tick(h, 0.1);
  // This is the drain the cameo adds by itself: a haste of 0.5 over 0.1 seconds would take the
  // cooldown from 1 to 0.95.
  EXPECT_NEAR(m().shot_cd, 1 - 0.1 * jnum(ev["hire"], "haste"), 1e-9);
}

TEST_F(CameoTest, ThanksFillsTheMeterAndKeepsTheRestForAfterTheBurst) {
  const double max = jnum(jget(m().cfg, "rage"), "max"), charge = jnum(h.market.callbacks["events"]["thanks"], "charge");
  // The maximum is a divisor in the last check of this test.
  ASSERT_GT(max, 0);
  h.market.returnees = {ticket("thanks")};
  // Leaves room for a quarter of the charge. With a maximum of 100 and a charge of 40, the meter
  // starts at 90, takes 10 and holds back 30.
  m().energy = max - 0.25 * charge;
  cameo.begin(h);
  m().t = sch().first;
  run(sch().flight + 0.05);
  ASSERT_TRUE(cameo.applied);
  EXPECT_NEAR(cameo.spare_charge, 0.75 * charge, 1e-9);
  // While a burst runs the rest stays held; once it is over and the meter is low it is added.
  m().boost = 1;
  cameo.tick(h, 0.01);
  EXPECT_NEAR(cameo.spare_charge, 0.75 * charge, 1e-9);
  m().boost = 0;
  m().energy = 0;
  cameo.tick(h, 0.01);
  EXPECT_EQ(cameo.spare_charge, 0);
  EXPECT_GT(m().energy, 0);
  // During a burst, thanks lengthens it instead.
  SetUp();
  h.market.returnees = {ticket("thanks")};
  cameo.begin(h);
  m().t = sch().first;
  m().boost = 2;
  const double duration = jnum(jget(m().cfg, "rage"), "duration");
  run(sch().flight + 0.05);
  // The charge becomes burst time in proportion to a full meter: with a duration of 8, a charge of
  // 40 out of 100 adds 3.2 seconds.
  EXPECT_NEAR(m().boost, 2 + duration * charge / max, 1e-9);
}

TEST_F(CameoTest, ATargetThatDiesInFlightPassesToTheNearestOnItsLane) {
  auto target = add(-0.5f, 0.3f, 1);
  add(0.5f, 0.35f, 2);
  add(-0.5f, 0.7f, 3);
  cameo.begin(h);
  m().t = sch().first;
  cameo.tick(h, 0.01);
  ASSERT_EQ(cameo.target_id, 1);
  // The walker stays in the enemies list with only its flag set, so choosing a new target has to
  // skip the dead.
  target->dead = true;
  cameo.tick(h, 0.01);
  EXPECT_EQ(cameo.target_id, 3) << "same lane first, though the other lane's is nearer";
}

TEST_F(CameoTest, EveryTicketPlaysOncePerLaunchAndARetryReplaysThem) {
  add(-0.5f, 0.5f, 1);
  h.market.returnees = {ticket("inspect"), ticket("thanks"), ticket("perfect")};
  cameo.begin(h);
  m().t = sch().first;
  std::vector<std::string> played;
  // Stepped by hand instead of with run(), to note each scene as it starts and to jump the clock.
  // Both limits keep the loop finite if a ticket never plays.
  for (int i = 0; i < 60 * 60 && m().t < 90; ++i) {
    bool was = cameo.on_stage;
    m().t += 1.0 / 60;
    cameo.tick(h, 1.0 / 60);
    // Counts a start only when the stage was empty before the tick, so there must be a frame
    // without a scene between two tickets.
    if (cameo.on_stage && !was) played.push_back(cameo.current.kind);
    if (std::fabs(m().t - m().draft_at()) < 1) m().t = m().draft_at() + 1;  // past the module pick
  }
  EXPECT_EQ(played, (std::vector<std::string>{"inspect", "thanks", "perfect"}));
  EXPECT_TRUE(cameo.queue.empty());
  // Playing empties the cameo's queue but not market.returnees, so begin() can fill it again for
  // the new model.
  fresh_model();
  cameo.begin(h);
  EXPECT_EQ(cameo.queue.size(), 3u) << "a retried night replays every returnee";
}

TEST_F(CameoTest, TheScheduleIsCheckedAtLoad) {
  for (const char* key : {"flight", "retry", "hold"}) {
    // A fresh copy for each key, so the value under test is the only wrong one and the error must
    // name it.
    json cj = shipped("cameo.json");
    cj["schedule"][key] = 0;
    Market::Config c;
    auto err = Market::parse(shipped("market.json"), cj, c);
    ASSERT_TRUE(err) << key;
    EXPECT_NE(err->find(std::string("config/cameo.json: schedule.") + key), std::string::npos) << *err;
  }
  json cj = shipped("cameo.json");
  // A missing number is refused like a bad one, and the message gives its path in the file.
  cj["events"]["boot"].erase("push");
  Market::Config c;
  auto err = Market::parse(shipped("market.json"), cj, c);
  ASSERT_TRUE(err);
  EXPECT_NE(err->find("events.boot.push"), std::string::npos) << *err;
  cj = shipped("cameo.json");
  cj["events"]["hush"]["lines"] = json::array();
  EXPECT_TRUE(Market::parse(shipped("market.json"), cj, c));
}

}  // namespace
}  // namespace qv
