// The bench's rules: making pieces, the countdown, the spare part, the crew's
// helps and refusals, and the checks of its rule files.
#include "bench_fixture.h"

namespace qv::test {
namespace {

// Pieces: 0 dynamo, 1 garden, 2 beacon. Paths: arc 0-1, magnet 1-0, giant 0-2,
// cyclone 2-0, ice 1-2, nova 2-1.

TEST_F(BenchTest, OpenResetsTheRecordAndPutsItsPicturesAndSoundsInAgain) {
  // SetUp has already opened the bench at station 1, so a second open is needed for the new level
  // to show in these two fields.
  host.level = 5;
  bench.open(host);
  EXPECT_EQ(bench.visitors, (std::array<int, 3>{1, 2, 0}));
  EXPECT_EQ(bench.up, "+15%");
  make_selected();
  // Raising quality alone breaks the record's invariants, as there is still no second piece or
  // path. That is why expect_record is not called again until open has reset everything.
  bench.quality = 3;  // as the market's kit might leave it
  // The open in SetUp has filled both maps already; unless they are emptied, the counts below
  // could not show that a later open registers the files again.
  host.pictures.clear();
  host.sounds.clear();
  bench.open(host);
  expect_record();
  EXPECT_EQ(bench.quality, 0);
  EXPECT_EQ(bench.core, "");
  EXPECT_EQ(host.pictures.size(), 2u + 9u + 1u);  // station, mat, nine customers, oxygen
  EXPECT_EQ(host.pictures["ws_visitor_pilot_gasp"], "art/ws_visitor_pilot_gasp.webp");
  EXPECT_EQ(host.sounds.count("ws_tool_press"), 1u);
  EXPECT_EQ(host.sounds.count("help_time"), 1u);
  EXPECT_DOUBLE_EQ(bench.left, bench.rules.seconds);
}

TEST_F(BenchTest, HelperSecondsJoinTheSpanWhileCrewZeroLivesInTown) {
  // SetUp opened the bench with nobody in town, so it is opened once more after crew member 0 has
  // moved in.
  host.residents = {0};
  bench.open(host);
  EXPECT_DOUBLE_EQ(bench.span, bench.rules.seconds + bench.rules.helper_seconds);
}

// weak holds the paths the host reports as resonating, core is the piece made first, and offered
// is the piece the bench should have selected by itself afterwards.
struct OfferCase {
  std::set<std::string> weak;
  int core, offered;
};

// The next index wraps round, so core 2 is followed by 0. The remaining piece is offered only if
// it counters the boss and the next one does not: with nova weak, 2 then 0 gives cyclone, which
// does not help, so 1 is offered. When both counter, as in the last row, the next index wins.
TEST_F(BenchTest, AfterTheCoreTheOfferedPieceCountersTheBossIfItCan) {
  const OfferCase cases[] = {
      {{}, 0, 1},              // nothing counters: the next index
      {{"arc"}, 0, 1},         // 0 then 1 counters
      {{"giant"}, 0, 2},       // only the remaining one counters
      {{"cyclone"}, 2, 0},     // 2 then 0
      {{"nova"}, 2, 1},        // 2 then 1: the remaining index
      {{"arc", "giant"}, 0, 1},
  };
  for (const OfferCase& c : cases) {
    // The weak paths must be in place before the core is made, because the offer is chosen at that
    // moment.
    host.weak = c.weak;
    bench.open(host);
    tap_card(c.core);
    make_selected();
    EXPECT_EQ(bench.first, c.core);
    EXPECT_EQ(bench.choice, c.offered) << "core " << c.core;
  }
}

TEST_F(BenchTest, ThreePiecesMakeThePathAtFullStrength) {
  make_selected();  // core 0 by crank
  EXPECT_EQ(bench.quality, 1);
  EXPECT_EQ(bench.choice, 1);
  tap_card(0);  // the core cannot be picked again
  EXPECT_EQ(bench.choice, 1);
  tap_card(2);
  EXPECT_EQ(bench.choice, 2);
  make_selected();
  EXPECT_EQ(bench.path_id, "giant");
  EXPECT_EQ(bench.choice, 1);  // the remaining piece is the strengthening job
  // The core stays barred in the strengthening job too, so the selection remains on piece 1.
  tap_card(0);
  EXPECT_EQ(bench.choice, 1);
  make_selected();
  EXPECT_EQ(bench.quality, 3);
  // At full strength progress rests at 1, whereas making the core puts it back to 0 for the next
  // piece.
  EXPECT_EQ(bench.progress, 1);
  // The trailing \"!\" is added by the fake host when a line is forced, so only the third craft
  // line is.
  EXPECT_EQ(host.lines, (std::vector<std::string>{"craft_1", "craft_1", "craft_1!"}));
  EXPECT_TRUE(host.cued("star_3"));
  // Nothing more is made; the table takes no gesture.
  run({{'t', 270, 524}});
  EXPECT_EQ(bench.finger, -1);
}

TEST_F(BenchTest, TheSecondRunnerSpeaksNoCraftLines) {
  host.ali = true;
  make_selected();
  EXPECT_TRUE(host.lines.empty());
}

TEST_F(BenchTest, TheCountdownRunsOnlyBetweenCoreAndFullStrength) {
  // Before the core is made, time costs nothing: five seconds leave the whole span.
  tick(5);
  EXPECT_DOUBLE_EQ(bench.left, bench.span);
  make_selected();
  tick(1.5);
  EXPECT_DOUBLE_EQ(bench.left, bench.span - 1.5);
  make_selected();
  make_selected();
  // Gestures pass no time, so making the last two pieces did not move the clock. The value is read
  // at quality 3, where the next tick must leave it alone.
  double at = bench.left;
  tick(3);
  EXPECT_DOUBLE_EQ(bench.left, at);
}

TEST_F(BenchTest, HurryAndTimeOutCanFireInOneFrame) {
  // With this set the craft lines stay silent, so the list checked below holds just what the clock
  // itself causes to be said.
  host.ali = true;
  make_selected();
  tap_card(2);
  run({{'t', 370, 524}, {'d', 270 + 100 * 0.8776f, 524 + 100 * 0.4794f}});
  ASSERT_GT(bench.progress, 0);
  // One tick of hurry + 2 seconds crosses both the hurry mark and zero. The plain difference would
  // be -1, so left must be held at 0, and both cues must sound in order.
  bench.left = bench.rules.hurry + 1;
  host.cues.clear();
  tick(bench.rules.hurry + 2);
  EXPECT_EQ(bench.left, 0);
  EXPECT_TRUE(bench.alerted);
  EXPECT_EQ(host.cues, (std::vector<std::string>{"squeak", "gasp"}));
  EXPECT_EQ(host.lines, std::vector<std::string>{"rush"});
  // The gesture in hand and its progress are dropped; the table takes no more.
  EXPECT_EQ(bench.finger, -1);
  EXPECT_EQ(bench.progress, 0);
  run({{'t', 370, 524}});
  EXPECT_EQ(bench.finger, -1);
  // The bench counts as finished once the time is up, although only the core has been made.
  EXPECT_TRUE(bench.finished());
}

TEST_F(BenchTest, AfterTheTimeOutCardsNeedASparePart) {
  make_selected();
  // One second more than the span runs the clock out whatever length the rule file gives.
  tick(bench.span + 1);
  tap_card(2);
  // The bench offered piece 1 after the core. With no time and no parts left there is no way to
  // make another piece, so the tap on card 2 changes nothing.
  EXPECT_EQ(bench.choice, 1);
  host.parts = 1;
  tap_card(2);
  EXPECT_EQ(bench.choice, 2);
  turbo();
  EXPECT_EQ(bench.quality, 2);
  EXPECT_EQ(bench.path_id, "giant");
  EXPECT_TRUE(bench.spent);
}

// The spare-part box in every state of the bench.
struct TurboCase {
  const char* name;
  int made_by_hand;  // pieces made by gesture before
  int parts;
  bool part_first;   // a spare part made the second piece before the press
  bool timed_out;
  int quality_after;
  bool spent_after;
  bool refused;
};

TEST_F(BenchTest, TurboTable) {
  const TurboCase cases[] = {
      {"quality 0 refuses", 0, 3, false, false, 0, false, true},
      {"quality 1 makes the second piece", 1, 1, false, false, 2, true, false},
      {"quality 1 after the time-out still makes it", 1, 1, false, true, 2, true, false},
      {"quality 1 without parts refuses", 1, 0, false, false, 1, false, true},
      {"quality 2 by hand refuses", 2, 3, false, false, 2, false, true},
      {"quality 2 by part undoes", 1, 1, true, false, 1, false, false},
      {"quality 2 by part undoes after the time-out", 1, 1, true, true, 1, false, false},
      {"quality 3 refuses", 3, 3, false, false, 3, false, true},
  };
  for (const TurboCase& c : cases) {
    SCOPED_TRACE(c.name);
    host.parts = c.parts;
    bench.open(host);
    // After each piece the bench selects another one by itself, so repeating the call is enough to
    // climb from quality 0 to 3.
    for (int k = 0; k < c.made_by_hand; ++k) make_selected();
    // For the undo rows this press makes the second piece and sets spent; the press under test
    // further down then takes it back. The time-out comes after it, to show that undoing works
    // without any time left.
    if (c.part_first) turbo();
    if (c.timed_out) tick(bench.span + 1);
    // Making pieces leaves cues behind; they are dropped so that the refusal click can come only
    // from the press under test.
    host.cues.clear();
    turbo();
    EXPECT_EQ(bench.quality, c.quality_after);
    EXPECT_EQ(bench.spent, c.spent_after);
    EXPECT_EQ(bench.buzz > 0, c.refused);
    EXPECT_EQ(host.cued("metal_click"), c.refused);
    EXPECT_EQ(host.parts, c.parts);  // parts are paid only when the night starts
  }
}

TEST_F(BenchTest, TurboUndoSelectsThePartsPieceAgain) {
  host.parts = 1;
  make_selected();  // core 0
  // Piece 2 is picked over the offered 1, so that choice 2 after the undo proves the part's own
  // piece is selected again and not the usual offer.
  tap_card(2);
  turbo();
  ASSERT_EQ(bench.path_id, "giant");
  turbo();
  EXPECT_EQ(bench.quality, 1);
  EXPECT_EQ(bench.first, 0);
  EXPECT_EQ(bench.choice, 2);
  EXPECT_EQ(bench.second, -1);
  EXPECT_EQ(bench.path_id, "");
}

TEST_F(BenchTest, TurboUndoAfterACrewSwapStillKnowsWhichPieceThePartMade) {
  host.parts = 1;
  host.residents = {0, 1, 2};
  bench.open(host);
  make_selected();  // core 0 by hand
  tap_card(2);
  turbo();  // piece 2 by the part: giant
  crew(2);  // flipped: first 2, second 0, cyclone
  ASSERT_EQ(bench.first, 2);
  ASSERT_EQ(bench.path_id, "cyclone");
  ASSERT_EQ(bench.help.active, 2);
  // The swap has moved the hand-made piece 0 to second place. An undo that simply dropped the
  // second piece would throw away the player's work and keep the one the part made, so the bench
  // has to remember which piece that was.
  turbo();
  EXPECT_EQ(bench.first, 0);  // the core made by hand
  EXPECT_EQ(bench.core, "dynamo");
  EXPECT_EQ(bench.choice, 2);  // the piece the part made
  // The words shown for the swap close as well, since the path they describe is gone.
  EXPECT_EQ(bench.help.active, -1);
  EXPECT_EQ(bench.transit, 0);
}

TEST_F(BenchTest, NavigationButtons) {
  bench.tap(host, Workshop::BACK.center(), 99);
  bench.tap(host, Workshop::SOUND.center(), 99);
  make_selected();
  bench.tap(host, Workshop::LAUNCH.center(), 99);
  EXPECT_EQ(host.homes, 1);
  EXPECT_EQ(host.toggles, 1);
  EXPECT_EQ(host.starts, 1);
  // The fake host only counts these calls, so the bench stays open and its record can be checked:
  // none of the three buttons changes it.
  EXPECT_EQ(bench.quality, 1);
}

// ---- The crew ----

struct ReasonCase {
  int id;
  int quality;
  bool timed_out;
  const char* reason;  // "" ready
};

// A time-out stops crew member 0, whose help needs a gesture to act on, but not crew member 1, who
// can bring the clock back. The others depend on how many pieces are made: a pair to flip, or all
// three to swap one.
TEST_F(BenchTest, CrewRefusalReasons) {
  const ReasonCase cases[] = {
      {0, 0, false, ""},
      {0, 3, false, "三单都完成啦！"},
      {0, 1, true, "先续单，再来帮忙"},
      {1, 0, false, "装好核心再来加时"},
      {1, 1, false, ""},
      {1, 2, true, ""},
      {1, 3, false, "已经赶完单啦！"},
      {2, 1, false, "做完两单就能反接"},
      {2, 2, false, ""},
      {2, 3, false, ""},
      {3, 2, false, "三单全做完就能换配件"},
      {3, 3, false, ""},
  };
  // Everyone lives in town, so a refusal can come only from the state of the bench and not from a
  // missing crew member.
  host.residents = {0, 1, 2, 3};
  for (const ReasonCase& c : cases) {
    bench.open(host);
    for (int k = 0; k < c.quality; ++k) make_selected();
    if (c.timed_out) tick(bench.span + 1);
    EXPECT_EQ(bench.help.reason(host, bench, c.id), c.reason) << "crew " << c.id << " quality " << c.quality;
    // Only refused helps are pressed here. The press must show the same text that reason returned,
    // with no cast and the plain tap sound last.
    if (*c.reason) {
      crew(c.id);
      EXPECT_EQ(bench.help.remark, c.reason);
      EXPECT_FALSE(bench.help.cast);
      EXPECT_EQ(host.cues.back(), "tap");
    }
  }
}

TEST_F(BenchTest, CrewZeroHelpsOncePerVisit) {
  host.residents = {0};
  bench.open(host);
  crew(0);
  EXPECT_TRUE(bench.help.quick);
  EXPECT_TRUE(bench.help.cast);
  EXPECT_EQ(host.cues.back(), "help_quick");
  crew(0);
  EXPECT_EQ(bench.help.remark, "这单手势已减半");
  // A spare part leaves the help on for the next gesture.
  host.parts = 1;
  // Making a piece by gesture uses up the help. The next press is then refused for a different
  // reason than while the halving was still on, and only a new visit makes it available again.
  make_selected();
  EXPECT_FALSE(bench.help.quick);
  crew(0);
  EXPECT_EQ(bench.help.remark, "本班已助力");
  bench.open(host);
  EXPECT_EQ(bench.help.reason(host, bench, 0), "");
}

TEST_F(BenchTest, CrewZeroHelpSurvivesASparePart) {
  host.residents = {0};
  host.parts = 1;
  bench.open(host);
  make_selected();
  crew(0);
  // The part makes the second piece without a gesture, so the halving has not been used and stays
  // on for the third.
  turbo();
  EXPECT_EQ(bench.quality, 2);
  EXPECT_TRUE(bench.help.quick);
}

TEST_F(BenchTest, CrewOneAddsTimeAndRestartsTheGesturesAfterATimeOut) {
  host.residents = {0, 1};
  bench.open(host);
  make_selected();
  make_selected();
  tick(bench.span + 1);
  ASSERT_TRUE(bench.alerted);
  crew(1);
  // The clock stood at exactly 0, so what is left now is the overtime alone; had it run below
  // zero, the result would fall short.
  EXPECT_DOUBLE_EQ(bench.left, bench.help.data.overtime);
  EXPECT_FALSE(bench.alerted);
  // This text is a literal while the check of left reads the number from the rule file, so a
  // change to the wording or its number needs an edit here.
  EXPECT_EQ(bench.help.subtitle, "倒计时 +6 秒");
  run({{'t', 270, 420}});
  EXPECT_GE(bench.finger, 0);
  crew(1);
  EXPECT_EQ(bench.help.remark, "本班已续过单");
}

TEST_F(BenchTest, CrewTwoFlipsThePairAndTwiceRestoresIt) {
  host.residents = {0, 1, 2};
  host.weak = {"magnet"};
  bench.open(host);
  tap_card(0);
  make_selected();
  make_selected();  // 0 then 1: arc
  ASSERT_EQ(bench.path_id, "arc");
  // Any value but 0 would do; the crew press has to put it back to 0.
  bench.help.showtime = 3;
  crew(2);
  EXPECT_EQ(bench.first, 1);
  EXPECT_EQ(bench.second, 0);
  EXPECT_EQ(bench.core, "garden");
  EXPECT_EQ(bench.path_id, "magnet");
  // Magnet is in the weak set, so the subtitle ends on the boss. Arc is not, so flipping back ends
  // on what that hammer does instead.
  EXPECT_EQ(bench.help.subtitle, "换成磁吸锤 · 克制首领");
  EXPECT_EQ(bench.help.showtime, 0);
  crew(2);
  EXPECT_EQ(bench.path_id, "arc");
  EXPECT_EQ(bench.help.subtitle, "换成雷链锤 · 电到旁边的怪");
}

TEST_F(BenchTest, CrewThreeSwapsTheRemainingPieceInAtFullStrength) {
  host.residents = {0, 1, 2, 3};
  bench.open(host);
  make_selected();
  make_selected();
  // With pieces 0 and 1 made, piece 2 remains, and 0 then 2 is giant. The target is already named
  // at quality 2, although the press itself is refused until all three are done.
  EXPECT_EQ(bench.help.target(host, bench, 3), "巨震锤");
  crew(3);
  EXPECT_EQ(bench.help.remark, "三单全做完就能换配件");
  make_selected();
  crew(3);
  // Piece 2 takes the place of piece 1 while the core stays, so arc becomes giant and the strength
  // is kept.
  EXPECT_EQ(bench.second, 2);
  EXPECT_EQ(bench.path_id, "giant");
  EXPECT_EQ(bench.quality, 3);
}

TEST_F(BenchTest, TheMissingBoxNamesTheLowestMissingCrewMember) {
  host.residents = {0};
  bench.open(host);
  for (int id : {1, 2, 3}) {
    crew(id);
    // Whichever empty slot is pressed, the words belong to crew member 1, the lowest one not in
    // town.
    EXPECT_EQ(bench.help.active, 1);
    // Not rescued yet: the station of the chapter that rescues crew member 1.
    EXPECT_EQ(bench.help.remark, "第 16 站等你救小火苗！");
    EXPECT_EQ(bench.help.subtitle, "入住锅炉房后  ·  给倒计时加时");
  }
  // Rescued but not yet resident is a state of its own: the headline turns from the station to
  // reach into the room still to be built.
  host.rescued = {1};
  crew(2);
  EXPECT_EQ(bench.help.remark, "小火苗在等锅炉房");
  // The gap between two slots is the strip's but does nothing.
  bench.help.active = -1;
  bench.tap(host, {ShiftCrew::slot(1).right() + 2.5f, ShiftCrew::DECK.center().y}, 99);
  EXPECT_EQ(bench.help.active, -1);
}

TEST_F(BenchTest, WithoutAChapterForTheCrewMemberTheHeadlineIsThePlainOne) {
  // The list is emptied after SetUp has configured and opened the bench, so the headline has to
  // follow the settings as they stand at the press.
  host.settings["campaign"]["episodes"] = nlohmann::json::array();
  bench.tap(host, ShiftCrew::slot(0).center(), 99);
  EXPECT_EQ(bench.help.remark, "阿栗在等机修间");
}

TEST_F(BenchTest, WordsCloseAfterAWhile) {
  host.residents = {0};
  bench.open(host);
  crew(0);
  // The words must outlast the first second and be gone by the end of the second one.
  tick(1.0);
  EXPECT_EQ(bench.help.active, 0);
  tick(1.0);
  EXPECT_EQ(bench.help.active, -1);
}

// ---- Rule files ----

struct FaultCase {
  const char* file;  // which of the three is broken
  const char* pointer;
  nlohmann::json value;  // null removes the key
  const char* line;
};

// check returns one line for a fault and an empty string for none, which SetUp relies on. The last
// two rows change the second piece of nova, which is 2 then 1: a 2 there pairs the piece with
// itself, and a 0 repeats the pair that cyclone already has.
TEST_F(BenchTest, RuleFileFaultsNameTheFileAndKey) {
  const FaultCase cases[] = {
      {"workshop", "/seconds", nullptr, "config/workshop.json: seconds is missing"},
      {"workshop", "/seconds", 0, "config/workshop.json: seconds must be above 0"},
      {"workshop", "/hurry", "soon", "config/workshop.json: hurry must be a number"},
      {"workshop", "/jobs", nlohmann::json::array(), "config/workshop.json: jobs needs at least 4 entries"},
      {"workshop", "/quips/2/1", "x", "config/workshop.json: quips[2][1] must be a list"},
      {"workshop", "/support", nullptr, "config/workshop.json: support is missing"},
      {"help", "/boost", 0, "config/shift_help.json: boost must be above 0"},
      {"help", "/assist/3/color", "purple", "config/shift_help.json: assist[3].color must be a colour of six hex digits"},
      {"help", "/assist/1/tip", nullptr, "config/shift_help.json: assist[1].tip is missing"},
      {"help", "/routes/nova", nullptr, "config/shift_help.json: routes.nova is missing"},
      {"trials", "/day/0/craft/strokes", 0, "config/trials.json: day[0].craft.strokes must be above 0"},
      {"trials", "/day/1/craft/distance", 0, "config/trials.json: day[1].craft.distance must be above 0"},
      {"trials", "/day/2/craft/degrees", 0, "config/trials.json: day[2].craft.degrees must be above 0"},
      {"trials", "/day/2/craft/max_step", "big", "config/trials.json: day[2].craft.max_step must be a number"},
      {"trials", "/day/1/craft/mode", "twist", "config/trials.json: day[1].craft.mode must be crank, press or wheel"},
      {"trials", "/shifts/paths/nova/6", 2, "config/trials.json: shifts.paths.nova must name two different pieces 0..2"},
      {"trials", "/shifts/paths/nova/6", 0, "config/trials.json: shifts.paths needs exactly one path for pieces 2 then 0"},
  };
  for (const FaultCase& c : cases) {
    // Each row breaks fresh copies, so faults do not add up and the line returned belongs to that
    // row alone.
    nlohmann::json w = workshop, hp = help, t = host.settings;
    nlohmann::json& target = std::string(c.file) == "workshop" ? w : std::string(c.file) == "help" ? hp : t;
    nlohmann::json::json_pointer ptr(c.pointer);
    // Assigning null would leave the key in place with a null value; erasing it from its parent is
    // what makes it missing.
    if (c.value.is_null())
      target[ptr.parent_pointer()].erase(ptr.back());
    else
      target[ptr] = c.value;
    EXPECT_EQ(Workshop::check(w, hp, t), c.line) << c.pointer;
  }
}

TEST_F(BenchTest, ABenchWithoutItsDataOnlyLaunches) {
  // This bench is not configured. Gestures, ticks and TURBO must all pass without making a piece,
  // yet LAUNCH must still reach the host so that the player can go on.
  Workshop empty;
  empty.open(host);
  empty.tap(host, Workshop::card(1).center(), 99);
  empty.tap(host, {270, 524}, 99);
  empty.drag(host, {370, 524}, 99);
  empty.tick(host, 30);
  empty.tap(host, Workshop::TURBO.center(), 99);
  EXPECT_EQ(empty.quality, 0);
  empty.tap(host, Workshop::LAUNCH.center(), 99);
  EXPECT_EQ(host.starts, 1);
  EXPECT_EQ(empty._path(-1, 2), "");
  // Pieces run from 0 to 2. An index outside that range gives an empty path even here, where the
  // rules are loaded, so the -1 of a piece not yet made can be passed in.
  EXPECT_EQ(bench._path(0, -1), "");
  EXPECT_EQ(bench._path(0, 3), "");
}

}  // namespace
}  // namespace qv::test
