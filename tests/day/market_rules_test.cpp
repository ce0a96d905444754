// The market day's configuration, plan, guests, patience and modes.
#include <functional>

#include "market_fixture.h"

namespace qv::test {
namespace {

using Mode = Market::Mode;

// Checks how a market day is configured and how it runs up to its report: which files are
// accepted, how orders and faces are dealt to the two seats, how patience drains, and what each
// mode does with a press. The configuration tests pass both JSON documents straight to configure,
// and the first compares the result with the shipped files themselves. The other tests edit the
// fixture's mj and cj and then call begin, so the edits must come first. Time moves only through
// run or tick, and patience stands still until a machine run or a tool has started the day.
// Navigation, cues and spoken lines are read back from the host h.
TEST(MarketConfig, TheShippedFilesAreAccepted) {
  Market m;
  auto err = m.configure(shipped("market.json"), shipped("cameo.json"));
  ASSERT_FALSE(err) << *err;
  EXPECT_EQ(m.cfg.jobs.size(), 6u);
  EXPECT_EQ(m.cfg.tools.size(), 3u);
  EXPECT_GE(m.cfg.faces.size(), 3u);
  // The map card announces the inspection on station 5 with the gold order on the right.
  EXPECT_EQ(m.cfg.inspection.level, 5);
  EXPECT_EQ(m.cfg.inspection.slot, 1);
  // Every reader fills its field from the file.
  const json& raw = m.raw;
  // The expected values are read from the raw document, so tuning the shipped numbers does not
  // break these checks. Many of them look at a late entry, such as the last plan or job 5, which a
  // reader that stopped early would leave unfilled.
  EXPECT_EQ(m.cfg.plans.back().title[2], raw["plans"].back()["title"][2]);
  EXPECT_EQ(m.cfg.plans[0].orders, raw["plans"][0]["orders"].get<std::vector<int>>());
  EXPECT_EQ(m.cfg.jobs[5].hint[1], raw["jobs"][5]["hint"][1]);
  EXPECT_EQ(m.cfg.jobs[1].cost[1], raw["jobs"][1]["cost"][1]);
  EXPECT_EQ(m.cfg.faces[2][0], raw["faces"][2][0]);
  EXPECT_EQ(m.cfg.faces_order, raw["faces_order"].get<std::vector<int>>());
  EXPECT_EQ(m.cfg.goal_reward[5].threshold, raw["goal_reward"][5][0]);
  EXPECT_EQ(m.cfg.goal_reward[5].text[1], raw["goal_reward"][5][2]);
  EXPECT_EQ(m.cfg.tools[2].note[0], raw["tools"][2]["note"][0]);
  EXPECT_EQ(m.cfg.gesture.alternations, raw["gesture"]["alternations"]);
  EXPECT_EQ(m.cfg.third_type_for_prime, raw["requirements"]["third_type_for_prime"]);
  // The inspection comes from the second document, kept in callbacks, and not from raw.
  EXPECT_EQ(m.cfg.inspection.reward[1], m.callbacks["inspection"]["reward"][1]);
  EXPECT_EQ(m.cfg.inspection.cost[0], m.callbacks["inspection"]["cost"][0]);
}

TEST(MarketConfig, AFaultyFileNamesTheFileAndTheKey) {
  // Each edit gets both documents, the market first and the cameo second, and the error is
  // compared in full: the file, the path to the key and the rule it breaks.
  struct Case {
    const char* what;
    std::function<void(json&, json&)> edit;
    const char* error;
  };
  const Case cases[] = {
      {"two faces", [](json& m, json&) { m["faces"] = {{"a", "a", "a"}, {"b", "b", "b"}}; },
       "config/market.json: faces needs at least 3 entries"},
      {"no jobs", [](json& m, json&) { m["jobs"] = json::array(); }, "config/market.json: jobs needs at least 6 entries"},
      {"a day without orders", [](json& m, json&) { m["plans"][0]["orders"] = json::array(); },
       "config/market.json: plans[0].orders needs at least 1 entries"},
      {"zero angle", [](json& m, json&) { m["gesture"]["angle"] = 0; },
       "config/market.json: gesture.angle must be at least 1"},
      {"zero alternations", [](json& m, json&) { m["gesture"]["alternations"] = 0; },
       "config/market.json: gesture.alternations must be at least 1"},
      {"missing warning", [](json& m, json&) { m.erase("warning"); }, "config/market.json: warning is missing"},
      {"missing upgrade", [](json& m, json&) { m["upgrades"].erase("batch"); },
       "config/market.json: upgrades.batch is missing"},
      {"face beyond the names", [](json& m, json&) { m["faces_order"] = {0, 9}; },
       "config/market.json: faces_order[1] must be at most 5"},
      {"unknown gesture", [](json& m, json&) { m["jobs"][2]["mode"] = "spin"; },
       "config/market.json: jobs[2].mode must be press, seal, wheel, crank, pump or shake"},
      {"tools out of order", [](json& m, json&) { std::swap(m["tools"][0], m["tools"][1]); },
       "config/market.json: tools[0].key must be \"hush\""},
      {"plans not ascending", [](json& m, json&) { m["plans"][1]["from"] = 1; },
       "config/market.json: plans[1].from must ascend over the plans"},
      {"inspector slot", [](json&, json& c) { c["inspection"]["slot"] = 2; },
       "config/cameo.json: inspection.slot must be at most 1"},
      {"missing minimum", [](json&, json& c) { c["inspection"].erase("minimum"); },
       "config/cameo.json: inspection.minimum is missing"},
      {"seven faces", [](json& m, json&) { m["faces"] = json::array(); for (int i = 0; i < 7; ++i) m["faces"].push_back({"a", "b", "c"}); },
       "config/market.json: faces holds at most 6 entries"},
      {"an order dearer than the store", [](json& m, json&) { m["jobs"][4]["cost"] = {0, 9}; },
       "config/market.json: jobs[4].cost[1] must not exceed storage"},
      {"a text in one language", [](json& m, json&) { m["jobs"][0]["hint"] = "pull"; },
       "config/market.json: jobs[0].hint must be a list"},
      {"an inspector face nobody has", [](json& m, json& c) {
         // Three faces leave the indexes 0 to 2. The rotation is narrowed to them as well, so the
         // inspector's face 4 is the only index out of range.
         m["faces"] = {{"a", "a", "a"}, {"b", "b", "b"}, {"c", "c", "c"}};
         m["faces_order"] = {0, 1, 2};
         c["inspection"]["face"] = 4;
       }, "config/cameo.json: inspection.face must be below the number of faces"},
      {"no bubble lines", [](json&, json& c) { c["day"]["boot"] = json::array(); },
       "config/cameo.json: day.boot needs at least 1 entries"},
  };
  for (const Case& c : cases) {
    // Fresh copies for each row keep one fault from leaking into the next.
    json mj = shipped("market.json"), cj = shipped("cameo.json");
    c.edit(mj, cj);
    Market m;
    auto err = m.configure(mj, cj);
    // The message is dereferenced below, so a file accepted by mistake must stop the test here.
    ASSERT_TRUE(err) << c.what;
    EXPECT_EQ(*err, c.error) << c.what;
    // This Market has never been configured, so a job list that is still empty shows that
    // configure fills cfg only after all checks have passed.
    EXPECT_TRUE(m.cfg.jobs.empty()) << c.what << ": a refused file changes nothing";
  }
}

TEST_F(MarketTest, ThePlanFollowsTheStationAndRotatesItsOrders) {
  mj["plans"] = {plan_row(1, {0, 1, 2, 3}, 30), plan_row(5, {4, 5, 0, 1, 2}, 30)};
  // Keeps the inspector away from station 5, where its order would replace the one in its slot and
  // spoil the expected lists.
  cj["inspection"]["level"] = 99;
  struct Case {
    int level, station;
    std::vector<int> jobs;
  };
  // The last plan whose from is not above the station is used, and its orders turn left by the
  // distance from it, modulo their number. Station 13 is 8 past from 5, and 8 mod 5 = 3, so {4, 5,
  // 0, 1, 2} becomes {1, 2, 4, 5, 0}.
  for (const Case& c : {Case{1, 0, {0, 1, 2, 3}}, Case{2, 0, {1, 2, 3, 0}}, Case{4, 0, {3, 0, 1, 2}},
                        Case{5, 1, {4, 5, 0, 1, 2}}, Case{7, 1, {0, 1, 2, 4, 5}}, Case{13, 1, {1, 2, 4, 5, 0}}}) {
    begin(c.level);
    EXPECT_EQ(m.station, c.station) << c.level;
    EXPECT_EQ(m.jobs, c.jobs) << c.level;
  }
}

TEST_F(MarketTest, BelowTheFirstPlanTheFirstRowIsUsedUnrotated) {
  mj["plans"] = {plan_row(3, {0, 1, 2}, 30), plan_row(6, {3, 4}, 30)};
  // Stations 1 and 2 lie before the first from, where the distance would be negative; they get the
  // same unshifted list as station 3.
  for (int level : {1, 2, 3}) {
    begin(level);
    EXPECT_EQ(m.station, 0);
    EXPECT_EQ(m.jobs, (std::vector<int>{0, 1, 2})) << level;
  }
}

TEST_F(MarketTest, SeatedFacesFollowTheRotationAndNeverMatch) {
  mj["faces_order"] = {2, 2, 4};
  begin(1);
  EXPECT_EQ(m.guests[0].face, 2);
  EXPECT_EQ(m.guests[1].face, 3) << "the rotation's face is taken by the other seat: the next one";
  EXPECT_EQ(m.waiting(), 2);
  // Station 3 starts two places into {2, 2, 4}, so seat 0 gets 4 and seat 1 wraps round to 2.
  begin(3);  // the station shifts the rotation
  EXPECT_EQ(m.guests[0].face, 4);
  EXPECT_EQ(m.guests[1].face, 2);

  // Over a long day of boots and misses the two seats never share a face.
  mj["faces_order"] = {1, 1, 1, 2, 2, 1};
  // Twelve short orders at a patience of 3 make the seats change often, and the rotation is mostly
  // the same face, so clashes keep coming up.
  mj["plans"][0] = plan_row(1, std::vector<int>(12, 0), 3);
  begin(1);
  // Running a machine starts the day; without it no patience would drain and nobody would miss.
  m.feed(h, 0);
  for (int frame = 0; frame < 4000 && m.mode == Mode::open; ++frame) {
    // Every 97 frames of 0.05 s, about 4.9 s, the cooldowns are cleared and a guest is booted, so
    // replacements mix with ordinary misses. The 4000 frames allow 200 s for the day to end.
    if (frame % 97 == 0) {
      m.cds = {0, 0, 0};
      m.use_tool(h, 1);
    }
    m.tick(h, 0.05);
    if (m.guests[0].seated && m.guests[1].seated) ASSERT_NE(m.guests[0].face, m.guests[1].face) << frame;
  }
  EXPECT_EQ(m.mode, Mode::report);
  EXPECT_GT(m.changed, 0);
}

TEST_F(MarketTest, TheInspectorDay) {
  cj["inspection"]["item"] = 3;
  cj["inspection"]["face"] = 5;
  cj["inspection"]["patience"] = 40;
  cj["inspection"]["cost"] = {2, 2};
  // The rotation offers nothing but the inspector's own face, so the other seat has to move on to
  // a different one.
  mj["faces_order"] = {5, 5, 5, 5};
  begin(5);
  ASSERT_TRUE(m.inspection);
  EXPECT_EQ(m.jobs[1], 3);
  EXPECT_EQ(m.inspection->cost, (std::array<int, 2>{2, 2}));
  EXPECT_EQ(m.inspection->effect, m.cfg.inspection.offer);
  EXPECT_EQ(m.focus, 1) << "the inspector's seat has the focus from the start";
  EXPECT_TRUE(h.cued("dispatch"));
  const auto& insp = m.guests[1];
  EXPECT_TRUE(insp.inspector);
  EXPECT_EQ(insp.face, 5);
  EXPECT_EQ(insp.limit, 40);
  EXPECT_EQ(m.guest_name(insp), "Inspector");
  EXPECT_NE(m.guests[0].face, 5) << "no ordinary guest wears the inspector's face";

  // On time while at least `minimum` of its patience is left.
  m.guests[1].left = 40 * m.cfg.inspection.minimum;
  // The limit itself still counts as on time; 0.01 s less does not.
  EXPECT_TRUE(m.inspection_on_time(m.guests[1]));
  m.guests[1].left -= 0.01;
  EXPECT_FALSE(m.inspection_on_time(m.guests[1]));

  // Booted, it comes back as an ordinary guest with the same order.
  m.guests[0].left = 99;
  // The other guest was given 99 s, which leaves the inspector with the least patience and so
  // makes it the tool's target.
  m.use_tool(h, 1);
  ASSERT_EQ(m.guests[1].tool, "boot");
  // Runs just past the boot, so that the replacement is already seated.
  run(m.cfg.tools[1].duration + 0.1);
  const auto& back = m.guests[1];
  EXPECT_FALSE(back.inspector);
  EXPECT_EQ(back.slot, 1);
  EXPECT_EQ(back.kind, 3);
  EXPECT_NE(back.face, 5);
  EXPECT_NE(back.face, m.guests[0].face);
  EXPECT_EQ(m.recipe(back).cost, m.cfg.jobs[3].cost);
  // The replacement has the plan's patience of 30, not the inspector's 40.
  EXPECT_EQ(back.limit, 30);

  h.daily = true;  // a daily run has no inspector
  begin(5);
  EXPECT_FALSE(m.inspection);
}

TEST_F(MarketTest, PatienceWithEveryModifier) {
  mj["time_factors"] = {1, 0.5, 1, 1, 1, 1};
  mj["rush_factor"] = 0.5;
  mj["upgrades"]["patience"] = 6;
  struct Case {
    const char* what;
    int face;
    bool upgraded, rush;
    double helper, expected;
  };
  // The face factor applies to the base first, then the upgrade and the helper are added, and the
  // rush factor halves the sum. For the last row that is (30 * 0.5 + 6 + 4) * 0.5 = 12.5.
  for (const Case& c : {Case{"plain", 0, false, false, 0, 30}, Case{"slow face", 1, false, false, 0, 15},
                        Case{"patience upgrade", 0, true, false, 0, 36}, Case{"crew at home", 0, false, false, 4, 34},
                        Case{"rush", 0, false, true, 0, 15}, Case{"all", 1, true, true, 4, 12.5}}) {
    // The face under test leads the rotation so that it lands on seat 0, the seat being measured.
    mj["faces_order"] = {c.face, 2, 3};
    mj["rush_from"] = c.rush ? 1 : 99;
    mj["rush_at"] = {1};
    h.helper = c.helper;
    // Clears the stars of the row before, or its upgrade would carry over.
    h.save = json::object();
    // Rank 5 needs 36 day stars: twelve stations at three.
    if (c.upgraded)
      for (int n = 1; n <= 12; ++n) h.save["day_badge_" + std::to_string(n)] = 3;
    begin(1);
    EXPECT_EQ(m.boost, c.upgraded ? 5 : 0) << c.what;
    EXPECT_DOUBLE_EQ(m.guests[0].limit, c.expected) << c.what;
    EXPECT_DOUBLE_EQ(m.guests[0].left, c.expected) << c.what;
    EXPECT_EQ(m.guests[0].rush, c.rush) << c.what;
  }
}

TEST_F(MarketTest, PatienceRunsOnlyOnceStartedAndNeverInAPose) {
  begin(1);
  // Before the start only the guest's age moves on; patience and the day's clock stay where they
  // were.
  run(5);
  EXPECT_DOUBLE_EQ(m.guests[0].left, 30) << "no drain before the first machine run or tool";
  EXPECT_NEAR(m.guests[0].age, 5, 1e-9);
  EXPECT_FALSE(m.started);
  EXPECT_EQ(m.clock, 0);

  m.guests[1].left = 20;  // the hush takes the guest with the least patience
  // Using the tool also starts the day, so the other guest's patience begins to drain from here.
  m.use_tool(h, 0);
  ASSERT_TRUE(m.started);
  ASSERT_EQ(m.guests[1].tool, "hush");
  run(1);
  EXPECT_NEAR(m.guests[0].left, 29, 1e-9);
  EXPECT_DOUBLE_EQ(m.guests[1].left, 20) << "a hushed guest's patience stands still";
  EXPECT_TRUE(m.serving(m.guests[1])) << "and can still be served";
  EXPECT_NEAR(m.clock, 1, 1e-9);
  // With the second already run, the hush ends about one second before this run does, and the
  // guest's patience falls again in that time.
  run(m.cfg.tools[0].duration);
  EXPECT_EQ(m.guests[1].tool, "");
  EXPECT_LT(m.guests[1].left, 20);
}

TEST_F(MarketTest, WarningThenMissThenTheNextGuest) {
  mj["plans"][0] = plan_row(1, {0, 1, 2}, 10);
  mj["warning"] = 0.3;
  h.ali = true;
  begin(1);
  // Plenty of patience on the other seat keeps its guest from warning or leaving, so the counts
  // below belong to seat 0.
  m.guests[1].left = 100;
  m.feed(h, 0);
  // The warning comes at 0.3 of 10, with 3 s left. After 6.9 s there are 3.1 s left, and after 0.2
  // s more only 2.9.
  run(6.9);
  EXPECT_FALSE(m.guests[0].warned);
  run(0.2);
  EXPECT_TRUE(m.guests[0].warned);
  EXPECT_EQ(m.angry, 1);
  EXPECT_TRUE(h.cued("squeak"));
  EXPECT_EQ(h.said, std::vector<std::string>{"rush"});
  EXPECT_EQ(m.visits.back().kind, "warn");

  // A streak above zero makes the reset by the miss visible.
  m.streak = 2;
  // This brings the total to 10.1 s, just past the patience of 10.
  run(3);
  EXPECT_EQ(m.missed, 1);
  EXPECT_EQ(m.streak, 0);
  EXPECT_EQ(m.guests[0].tool, "leave");
  EXPECT_EQ(m.focus, 1) << "the focus moves to the guest still serving";
  EXPECT_EQ(m.visits.back().kind, "miss");
  // The seat stays taken during the leaving pose, so the third and last order is seated only after
  // it.
  run(m.cfg.leave + 0.05);
  EXPECT_EQ(m.guests[0].slot, 2) << "the next order takes the seat";
  EXPECT_EQ(m.waiting(), 0);
}

TEST_F(MarketTest, TheReportOpensWhenTheLastGuestsHaveGone) {
  mj["plans"][0] = plan_row(1, {0, 1}, 2);
  begin(1);
  m.feed(h, 0);
  // Both guests run out together after 2 s, and the leaving pose must end before the report opens.
  // No order is left to fill the seats.
  run(2 + m.cfg.leave + 0.2);
  EXPECT_EQ(m.missed, 2);
  EXPECT_EQ(m.mode, Mode::report);
  EXPECT_TRUE(h.cued("gasp"));
}

TEST_F(MarketTest, BackAndActionByMode) {
  struct Case {
    Mode mode;
    bool started;
    Mode after_back;
    const char* back_nav;
    Mode after_action;
    const char* action_nav;
  };
  // Before the start, leaving costs nothing, so back goes home and action goes to the bench at
  // once. Once started, both ask first, through exit and confirm. In the modes laid over the
  // counter either one returns to it, and on the report both navigate while the mode stays.
  const Case cases[] = {
      {Mode::open, false, Mode::open, "home", Mode::open, "bench"},
      {Mode::open, true, Mode::exit, "", Mode::confirm, ""},
      {Mode::paused, true, Mode::open, "", Mode::open, ""},
      {Mode::goals, false, Mode::open, "", Mode::open, ""},
      {Mode::confirm, true, Mode::open, "", Mode::open, ""},
      {Mode::exit, true, Mode::open, "", Mode::open, ""},
      {Mode::report, true, Mode::report, "home", Mode::report, "night"},
  };
  for (const Case& c : cases) {
    for (bool use_back : {true, false}) {
      // Begins anew for each direction, so that action does not inherit the state that back left
      // behind.
      begin(1);
      m.mode = c.mode;
      m.started = c.started;
      h.nav.clear();
      if (use_back) m.back(h);
      else m.action(h);
      std::string nav = h.nav.empty() ? "" : h.nav.back();
      EXPECT_EQ(m.mode, use_back ? c.after_back : c.after_action) << Market::mode_name(c.mode) << use_back;
      EXPECT_EQ(nav, use_back ? c.back_nav : c.action_nav) << Market::mode_name(c.mode) << use_back;
    }
  }
}

TEST_F(MarketTest, PressesByMode) {
  struct Case {
    Mode mode;
    Rect where;
    Mode after;
    const char* nav;
  };
  // The DIALOG button acts by mode: in confirm it closes the day into the report, in exit it goes
  // home. BACK differs too, since from paused it asks before leaving, while from the other dialogs
  // it returns to the counter.
  const Case cases[] = {
      {Mode::paused, Market::PAUSE, Mode::open, ""},   {Mode::paused, Market::RESUME, Mode::open, ""},
      {Mode::paused, Market::BACK, Mode::exit, ""},    {Mode::goals, Market::TASK, Mode::open, ""},
      {Mode::goals, Market::BACK, Mode::open, ""},     {Mode::confirm, Market::RESUME, Mode::open, ""},
      {Mode::confirm, Market::DIALOG, Mode::report, ""}, {Mode::exit, Market::DIALOG, Mode::exit, "home"},
      {Mode::exit, Market::BACK, Mode::open, ""},      {Mode::report, Market::PLAY, Mode::report, "night"},
      {Mode::report, Market::MANUAL, Mode::report, "bench"}, {Mode::report, Market::REDO, Mode::report, "redo"},
      {Mode::report, Market::BACK, Mode::report, "home"}, {Mode::open, Market::TASK, Mode::goals, ""},
      {Mode::open, Market::PAUSE, Mode::paused, ""},
  };
  for (const Case& c : cases) {
    begin(1);
    m.started = true;
    m.mode = c.mode;
    h.nav.clear();
    m.tap(h, c.where.center(), 0);
    EXPECT_EQ(m.mode, c.after) << Market::mode_name(c.mode) << " " << c.where.x << "," << c.where.y;
    EXPECT_EQ(h.nav.empty() ? "" : h.nav.back(), c.nav) << Market::mode_name(c.mode);
  }
}

TEST_F(MarketTest, DoneBeforeTheDayBeginsGoesToTheBenchWithoutAReport) {
  begin(1);
  stock_up();
  // No machine or tool has been used yet, so DONE skips the confirmation, and without a report
  // there is nothing to deliver.
  m.tap(h, Market::DONE.center(), 0);
  EXPECT_EQ(h.nav, std::vector<std::string>{"bench"});
  EXPECT_EQ(m.mode, Mode::open);
  EXPECT_TRUE(m.delivery(h).empty());
}

TEST_F(MarketTest, PickingASeatMovesTheFocusOnlyToAServingGuest) {
  begin(1);
  m.note("x");
  // Shifting the first seat's card by SEAT_SHIFT hits the second seat's card, just inside its
  // corner. The pick also clears the note that was showing.
  m.tap(h, (Market::CARD.pos() + Vec2{Market::SEAT_SHIFT + 5, 5}), 0);
  EXPECT_EQ(m.focus, 1);
  EXPECT_EQ(m.toast_time, 0);
  // Unlike a hushed guest, one in the joy pose is no longer serving, so the press leaves the focus
  // on seat 1.
  m.guests[0].tool = "joy";
  m.tap(h, Market::GUEST.center(), 0);
  EXPECT_EQ(m.focus, 1) << "a guest who is not serving cannot be picked";
}

}  // namespace
}  // namespace qv::test
