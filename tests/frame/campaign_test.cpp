/*
 * Drives the game's root object through whole nights and checks what they leave behind: stars,
 * unlocked stations, parts, town stocks and the texts shown. Most tests write records into the
 * save and call reload_map, because the derived values follow the save only after that. They then
 * start a night, tick frames and let the root settle the result, either played out or written
 * straight into the running night. The tests at the end use the town alone, built from small JSON
 * configurations, and cover its payments, its limits and the repair of older saves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "frame/quorvane.h"
#include "root_fixture.h"
#include "platform/files.h"
#include "shift/overtime.h"

namespace qv {
namespace {


class CampaignTest : public test::RootFixture {
 protected:

  json& save() { return *root->save_data; }
  // At the default step 15 frames are a quarter of a second and 60 are one second, which is how
  // the waits below are to be read.
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) root->frame_tick(dt);
  }
  // Ends the running night with a win that freed the pod, as the model would report it.
  void win_now() {
    while (root->state == Screen::READY) frames(1);
    // The result is written straight into the running night, and the single frame at the end lets
    // the root notice it and settle. hp 5 and longest 30 are the values the star rules are then
    // applied to.
    Trial& m = *root->race;
    m.result = "win";
    m.saved = true;
    m.cleared = true;
    m.hp = 5;
    m.longest = 30;
    frames(1);
  }

};

TEST_F(CampaignTest, AFreshSaveOpensOnlyTheFirstStation) {
  EXPECT_EQ(root->stars, 0);
  EXPECT_EQ(root->unlocked, 1);
  EXPECT_EQ(root->target, 1);
  EXPECT_EQ(root->next_main, 1);
  EXPECT_EQ(root->route_tip(), "先救阿栗，修好机修间");
  for (int n : {2, 7, 59}) {
    root->select_level(n);
    EXPECT_TRUE(root->locked()) << n;
  }
  // Station 60 opens without a single win because it is the preview. It has to come last in this
  // list, as the preview check below looks at the station selected last.
  for (int n : {1, 60}) {
    root->select_level(n);
    EXPECT_FALSE(root->locked()) << n;
  }
  EXPECT_TRUE(root->preview);
  EXPECT_TRUE(save().contains("outpost"));  // the town's record joins a fresh save
}

TEST_F(CampaignTest, TheSignalGateOpensTheNextChapter) {
  const json& story = root->book["story"];
  ASSERT_EQ(story[1], 8);
  int needed = int(root->town.rules["signals"][0]);
  ASSERT_EQ(needed, 3);
  // Signals count stations won, not stars: 2 + 1 stars on two stations give 2 signals. Station 8
  // needs 3, so the unlocked range ends at 7 and next_main points back to the first station not
  // yet won.
  save()["stars_1"] = 2;
  save()["stars_3"] = 1;
  root->reload_map();
  EXPECT_EQ(root->signals, 2);
  EXPECT_EQ(root->unlocked, 7);
  EXPECT_EQ(root->next_main, 2);
  EXPECT_EQ(root->route_tip(), "信号 2/3 · 通往第 08 站");
  save()["stars_2"] = 1;
  root->reload_map();
  EXPECT_EQ(root->signals, 3);
  EXPECT_EQ(root->unlocked, 8);
  // Once the gate is open the next goal is the story station itself, although stations 4 to 7 have
  // not been won.
  EXPECT_EQ(root->next_main, 8);
  EXPECT_EQ(root->stars, 4);
  EXPECT_EQ(root->total_won, 3);
  EXPECT_EQ(root->rescued, json::array({0}));
  EXPECT_TRUE(root->members.empty());  // rescued, but the room is not built
  save()["stars_30"] = 1;               // won before a change of the configuration
  root->select_level(30);
  EXPECT_FALSE(root->locked());
}

TEST_F(CampaignTest, SupportNeedsAResident) {
  root->set_support(1);
  EXPECT_EQ(root->support, 0);
  // Support 1 stands for crew member 0, who needs both the rescue, recorded by this star, and a
  // built room, given by the town level. Either one alone leaves support at 0, and losing the room
  // later clears it on the next reload.
  save()["stars_1"] = 1;
  root->town.lv = 1;
  root->reload_map();
  root->set_support(1);
  EXPECT_EQ(root->support, 1);
  EXPECT_EQ(save()["support"], 1);
  root->set_support(2);  // crew member 1 is not home
  EXPECT_EQ(root->support, 1);
  root->town.lv = 0;
  root->reload_map();
  EXPECT_EQ(root->support, 0);
}

TEST_F(CampaignTest, AWholeNightFromTheMap) {
  save()["station1_intro"] = true;
  root->home();
  ASSERT_EQ(root->state, Screen::MAP);
  root->map_action();
  EXPECT_EQ(root->state, Screen::MARKET);
  root->press(Market::DONE.center(), 0);  // "Gear only" before the day begins: to the bench
  ASSERT_EQ(root->state, Screen::BENCH);
  root->press(Workshop::LAUNCH.center(), Quorvane::MOUSE);  // with the basic hammer
  ASSERT_EQ(root->state, Screen::READY);
  ASSERT_TRUE(root->race);
  EXPECT_TRUE(root->town.receipt == std::make_pair(int64_t(0), int64_t(0)));
  EXPECT_FALSE(root->town.paid);
  // 80 frames are about 1.3 seconds, enough for the countdown to finish.
  frames(80);
  ASSERT_EQ(root->state, Screen::LIVE);

  Trial& m = *root->race;
  // Shields far beyond what a night can take, so that standing still can't lose it before the
  // drafts come up.
  m.hp = 1 << 20;
  double draft_at = jnum(root->book, "draft_at", 0);
  // Night-mod drafts may come first; the core pick waits for draft_at.
  for (;;) {
    while (root->state == Screen::LIVE && m.t < draft_at + 1) frames(1);
    ASSERT_EQ(root->state, Screen::DRAFT);
    if (!m.extra || m.extra->offers.empty()) break;
    // A board ignores picks right after it opens, so a quarter of a second has to pass before the
    // choice counts.
    frames(15);
    root->take_module(0);
    ASSERT_EQ(root->state, Screen::LIVE);
    ASSERT_TRUE(m.extra->offers.empty());
  }
  ASSERT_GE(m.t, draft_at);
  int64_t t = m.tick_no;
  root->take_module(1);  // too soon after the board opened
  EXPECT_EQ(root->state, Screen::DRAFT);
  frames(15);
  EXPECT_EQ(m.tick_no, t);  // the night waits for the pick
  // The draft holds indexes into perk_rows, not the rows themselves. The index is read before the
  // pick so that the expected notice doesn't depend on what the pick leaves in the draft.
  int64_t pick = m.draft[1];
  root->take_module(1);
  EXPECT_EQ(root->state, Screen::LIVE);
  EXPECT_FALSE(m.perk.empty());
  EXPECT_EQ(root->notice, m.perk_rows()[size_t(pick)].title + "装配完成");
  frames(60);
  EXPECT_GT(m.tick_no, t);

  win_now();
  ASSERT_EQ(root->state, Screen::END);
  const json& table = jget(root->book, "stars");
  // Comparisons add as 0 or 1: one star for the win, one for enough shields left and one for a
  // long enough combo, so a win is worth 1 to 3.
  EXPECT_EQ(root->gained, 1 + (5 >= jint(table, "remaining")) + (30 >= jint(table, "combo")));
  EXPECT_EQ(save()["stars_1"], root->gained);
  EXPECT_EQ(root->stars, root->gained);
  EXPECT_EQ(root->rescued, json::array({0}));
  EXPECT_EQ(root->target, 8);
  // A first win with the pod freed pays both, limited by the cap.
  const json& shifts = (*root->settings)["shifts"];
  int pay = std::min(int(shifts["cap"]), int(shifts["finish_pay"]) + int(shifts["first_rescue_pay"]));
  EXPECT_EQ(save()["parts"], pay);
  EXPECT_EQ(root->reward_line, "万能件 +" + std::to_string(pay));
  EXPECT_EQ(root->cargo_msg, "阿栗在救援船等你");
  EXPECT_TRUE(root->town.paid);
  const json& first = root->town.rules["first"];
  // The night's loot comes home with the first-win bonus.
  EXPECT_GT(root->loot.gold, 0);
  // The receipt is the first-win bonus plus the loot, for gold and metal separately. The stock
  // started at 0, so gold must equal the receipt's first half.
  EXPECT_EQ(root->town.receipt,
            std::make_pair(int64_t(first[0]) + root->loot.gold, int64_t(first[1]) + root->loot.metal));
  EXPECT_EQ(root->town.gold, int64_t(first[0]) + root->loot.gold);
  EXPECT_TRUE(root->feedback.empty());
  EXPECT_FALSE(root->actor->visible);

  frames(30);
  root->after_win();
  EXPECT_EQ(root->state, Screen::CASTLE);
  EXPECT_EQ(root->cargo_msg, "阿栗在救援船等你");
  EXPECT_EQ(root->level, root->next_main);
}

TEST_F(CampaignTest, ASecondWinIsPaidAsAReplayAndTheStockStopsAtTheCap) {
  const json& shifts = (*root->settings)["shifts"];
  save()["stars_1"] = 1;
  // The stock already stands at the cap, so the win can add no parts and the line says so instead
  // of naming an amount.
  save()["parts"] = int(shifts["cap"]);
  root->reload_map();
  root->select_level(1);
  root->start(0);
  win_now();
  EXPECT_EQ(root->reward_line, "万能件已满");
  // Exactly the replay amount: the night is won at once, before there is loot to add.
  EXPECT_EQ(root->town.receipt.first, int64_t(root->town.rules["replay"][0]));
  EXPECT_EQ(root->cargo_msg.rfind("带回 ", 0), 0u) << root->cargo_msg;
}

TEST_F(CampaignTest, AStationsBestStarsNeverDrop) {
  const json& rules = (*root->settings)["campaign"]["stars"];
  const int shields = int(rules["remaining"]), chain = int(rules["combo"]);
  for (int n = 1; n <= 3; ++n) save()["stars_" + std::to_string(n)] = 1;
  root->reload_map();
  auto night = [&](const char* result, int hp, int longest) {
    root->select_level(2);
    root->start(0);
    while (root->state == Screen::READY) frames(1);
    Trial& m = *root->race;
    m.result = result;
    m.saved = true;
    m.cleared = true;
    m.hp = hp;
    m.longest = longest;
    frames(1);
  };
  // Shields and combo sit exactly on their thresholds, so three stars here also show that both
  // limits are inclusive.
  night("win", shields, chain);
  ASSERT_EQ(root->gained, 3);
  ASSERT_EQ(root->record_level(2), 3);
  const int total = root->stars, unlocked = root->unlocked, next = root->next_main;
  // Three weaker wins, worth one, two and two stars, and two losses. The record must stay at 3
  // after each, and with no new stars no chest can be crossed, so the medal stays empty.
  struct Replay {
    const char* result;
    int hp, longest;
  } replays[] = {{"win", 1, 0}, {"win", shields, 0}, {"win", 1, chain}, {"breach", 0, 0}, {"timeout", 3, 0}};
  for (const Replay& r : replays) {
    night(r.result, r.hp, r.longest);
    EXPECT_EQ(root->record_level(2), 3) << r.result << " " << r.hp << " " << r.longest;
    EXPECT_EQ(root->stars, total);
    EXPECT_EQ(root->unlocked, unlocked);
    EXPECT_EQ(root->next_main, next);
    EXPECT_EQ(root->medal, "");
  }
}

TEST_F(CampaignTest, ACraftedHammerIsPaidOncePerBenchVisit) {
  save()["parts"] = 2;
  // The spent mark is set after workbench, as if a hammer had been made during that visit. start
  // takes one part for it and drops the mark, so the retry below is free.
  auto craft = [&] {
    root->workbench();
    root->shop.spent = true;
  };
  craft();
  root->start(0);
  EXPECT_EQ(root->state, Screen::READY);
  EXPECT_EQ(save()["parts"], 1);
  root->start(0);  // retry
  EXPECT_EQ(save()["parts"], 1);
  craft();
  root->start(0);
  EXPECT_EQ(save()["parts"], 0);
  auto night = root->race;
  craft();
  // Payment is checked before a new night is made. With no parts left the root goes back to the
  // bench, and the previous race object stays in place.
  root->start(0);  // none left: back to the bench
  EXPECT_EQ(root->state, Screen::BENCH);
  EXPECT_EQ(root->race, night);
  EXPECT_EQ(save()["parts"], 0);
}

TEST_F(CampaignTest, ThePreviewPaysAndStoresNothing) {
  save()["parts"] = 1;
  root->select_level(60);
  ASSERT_TRUE(root->preview);
  root->workbench();
  // Marked as crafted on purpose: outside the preview this start would cost the one part in the
  // save.
  root->shop.spent = true;
  root->start(0);
  EXPECT_EQ(save()["parts"], 1);
  win_now();
  // Stars are still worked out for the results page, but no stars_60 key is written. The town
  // counts as paid with a receipt of 0, so nothing can be settled afterwards either.
  EXPECT_GT(root->gained, 0);
  EXPECT_FALSE(save().contains("stars_60"));
  EXPECT_EQ(root->stars, 0);
  EXPECT_EQ(save()["parts"], 1);
  EXPECT_TRUE(root->town.paid);
  EXPECT_TRUE(root->town.receipt == std::make_pair(int64_t(0), int64_t(0)));
  root->after_win();
  EXPECT_EQ(root->state, Screen::MAP);
  EXPECT_EQ(root->level, 1);
}

TEST_F(CampaignTest, AWinThatCrossesAChestNamesIt) {
  const json& chest = root->book["chests"][0];
  ASSERT_EQ(chest[0], 12);
  // 3 + 3 + 3 + 2 = 11, one short of the chest at 12. Station 2 is left out, so winning it brings
  // at least one new star and crosses the line.
  for (auto [n, s] : {std::pair{1, 3}, {3, 3}, {4, 3}, {5, 2}}) save()["stars_" + std::to_string(n)] = s;
  root->reload_map();
  ASSERT_EQ(root->stars, 11);
  root->select_level(2);
  root->start(0);
  win_now();
  EXPECT_EQ(root->medal, to_str(chest[1]) + " · " + to_str(chest[2]));
}

TEST_F(CampaignTest, TheBurstButtonExplainsAnEmptyMeter) {
  root->select_level(1);
  root->start(0);
  frames(90);
  Trial& m = *root->race;
  m.energy = 0;
  root->cast();
  EXPECT_EQ(root->notice, "打怪蓄能，满了再按！");
  root->notice.clear();
  // The meter is full here, so the running boost is the one reason to refuse, and the refusal has
  // to be silent.
  m.boost = 1;
  m.energy = m.rage_max();
  root->cast();  // a burst is running: no second burst and no notice
  EXPECT_EQ(root->notice, "");
  EXPECT_EQ(m.blasts, 0);
}

TEST_F(CampaignTest, TheSecondRunnerKeepsHerBurstToTheStationAndShocksAChain) {
  root->daily_rules["ali"] = {{"unlock", 1},   {"max_targets", 2}, {"radius", 0.6},    {"shock", 0.25},
                              {"duration", 9.5}, {"per_kill", 7},  {"per_loot", 3}, {"multiplier", 2.5}};
  save()["stars_1"] = 1;
  save()["ali"] = true;
  root->town.lv = 1;
  root->reload_map();
  ASSERT_TRUE(root->ali_selected());
  // A copy by value. Comparing it after the start shows that the runner's numbers went into the
  // night's own configuration and left the shared one alone.
  json shared = (*root->settings)["rage"];
  root->select_level(1);
  root->start(0);
  ASSERT_TRUE(root->ali_active);
  EXPECT_EQ(root->race->cfg["rage"]["duration"], 9.5);
  EXPECT_EQ(root->race->cfg["rage"]["multiplier"], 2.5);
  EXPECT_EQ((*root->settings)["rage"], shared) << "the runner's values never reach the shared settings";

  Trial& m = *root->race;
  auto foe = [&](float x, float y, bool big = false, bool dead = false) {
    auto w = std::make_shared<Walker>();
    w->p = {x, y};
    w->hp = w->max = 100;
    w->big = big;
    w->dead = dead;
    m.enemies.push_back(w);
    return w;
  };
  m.enemies.clear();
  // Each of these fails one condition: the first is big, the second is dead and the third stands
  // at depth 0.9, beyond the radius of 0.6.
  auto boss = foe(0, 0.2f, true), gone = foe(0.1f, 0.2f, false, true), deep = foe(0.2f, 0.9f);
  // All three are in reach but max_targets is 2. c at depth 0.4 is nearer than b at 0.5 and is
  // still the one left out, so the choice doesn't go by depth. The shock of 0.25 takes 25 of 100
  // from a and b.
  auto a = foe(0.3f, 0.3f), b = foe(-0.2f, 0.5f), c = foe(0.1f, 0.4f);
  root->feedback.clear();
  root->discharge();
  EXPECT_DOUBLE_EQ(a->hp, 75);
  EXPECT_DOUBLE_EQ(b->hp, 75);
  for (auto& w : {boss, deep, c}) EXPECT_DOUBLE_EQ(w->hp, 100);  // the boss, too deep, over max_targets
  ASSERT_EQ(root->feedback.size(), 2u);
  EXPECT_EQ(root->feedback[0].at, root->project({float(m.lane), 0.05f}));
  EXPECT_EQ(root->feedback[0].dest, ParticleDest(root->project({a->p.x, a->p.y})));
  EXPECT_EQ(root->feedback[1].at, root->project({a->p.x, a->p.y})) << "each beam starts where the last one hit";
  EXPECT_EQ(root->feedback[1].dest, ParticleDest(root->project({b->p.x, b->p.y})));
}

// A night played through the root's input path only, as the app shell delivers a player's
// mouse and keys: GO on the map, steering by mouse drags, both drafts picked by pressing a
// card or its number, the results page, and back on the map with the stars shown.
TEST_F(CampaignTest, ANightPlayedWithMouseAndKeys) {
  using UI = Quorvane::UI;
  using T = InputEvent::Type;
  save()["station1_intro"] = true;
  root->home();
  root->playback = false;  // from here on the root takes the player's events
  // Gives back whether the root accepted the event, which the steering below relies on when it
  // presses the road.
  auto mouse = [&](T type, Vec2 at) {
    InputEvent e;
    e.type = type;
    e.pos = at;
    e.finger = MOUSE_LEFT;
    return root->input(e);
  };
  auto click = [&](Vec2 at) {
    mouse(T::MouseDown, at);
    mouse(T::MouseUp, at);
  };
  auto key = [&](Key k) {
    InputEvent e;
    e.type = T::KeyDown;
    e.key = k;
    root->input(e);
  };

  click(UI::GO.center());
  ASSERT_EQ(root->state, Screen::MARKET);
  click(Market::DONE.center());  // skip the counter: straight to the bench
  ASSERT_EQ(root->state, Screen::BENCH);
  key(Key::RETURN);  // the bench's Enter launches with what is made
  ASSERT_EQ(root->state, Screen::READY);
  while (root->state == Screen::READY) frames(1);
  ASSERT_EQ(root->state, Screen::LIVE);
  Trial& m = *root->race;

  // Hold the mouse down on the road and drag toward the lane worth standing in.
  float hand = 375;
  // The road maps x to aim as (x - 270) / 210, so the press at 375 aims at 0.5 straight away,
  // before the mouse has moved.
  ASSERT_TRUE(mouse(T::MouseDown, {hand, 600}));
  EXPECT_NEAR(m.aim, (hand - 270) / 210, 1e-6);
  bool held = true, mods_taken = false, core_taken = false;
  // At 60 frames a second this allows 300 seconds of play. A night that doesn't end by then falls
  // out of the loop and fails the check for the end screen.
  for (int n = 0; n < 60 * 300 && m.result.empty(); ++n) {
    if (root->state == Screen::DRAFT) {
      held = false;  // the board ends the drag
      bool mods = m.extra && !m.extra->offers.empty();
      if (mods) {
        // A copy, because the pick empties the list that it is compared with afterwards.
        std::vector<std::string> offers = m.extra->offers;
        click(UI::option_area(0).center());  // too soon: the board ignores it
        ASSERT_EQ(root->state, Screen::DRAFT);
        frames(16);
        click(UI::option_area(0).center());
        ASSERT_EQ(root->state, Screen::LIVE) << "the card's rectangle takes the pick";
        ASSERT_FALSE(m.extra->chosen.empty());
        EXPECT_EQ(m.extra->chosen.back(), offers[0]);
        mods_taken = true;
      } else {
        frames(16);
        key(Key::NUM_2);
        ASSERT_EQ(root->state, Screen::LIVE) << "the key 2 takes the middle card";
        EXPECT_FALSE(m.perk.empty());
        core_taken = true;
      }
      continue;
    }
    ASSERT_EQ(root->state, Screen::LIVE);
    // Steers for the boss until the night is cleared, otherwise for a living gate, and otherwise
    // stays in the present lane. The clamp on the next line keeps the hand between 81 and 459.
    double x = m.boss && !m.cleared ? m.boss->p.x : m.gate && !m.gate->dead ? m.gate->p.x : m.lane;
    hand = float(270 + 210 * std::clamp(x, -0.9, 0.9));
    // Opening a board dropped the drag, and a motion without a button down would not steer, so the
    // mouse is pressed again.
    if (!held) {
      ASSERT_TRUE(mouse(T::MouseDown, {hand, 600}));
      held = true;
    }
    mouse(T::MouseMotion, {hand, 600});
    ASSERT_EQ(root->control, Quorvane::MOUSE);
    EXPECT_NEAR(m.aim, std::clamp((hand - 270.0) / 210, -0.91, 0.91), 1e-5);
    // Raised again before every frame, so damage can't add up and the night ends through its own
    // course.
    m.hp = std::max<int64_t>(m.hp, 3);  // the player here never runs out of shields
    frames(1);
  }
  EXPECT_TRUE(mods_taken);
  EXPECT_TRUE(core_taken);
  ASSERT_EQ(root->state, Screen::END) << "the night ends on its own";
  ASSERT_EQ(m.result, "win") << "kills " << m.kos << ", t " << m.t;
  EXPECT_GT(m.t, 100) << m.kos;
  mouse(T::MouseUp, {hand, 600});

  // The results page: presses in its first 0.3 s do nothing, then BACK goes to the map.
  click(UI::BACK.center());
  EXPECT_EQ(root->state, Screen::END);
  // 20 frames are a third of a second, just past the 0.3 seconds in which the page ignores
  // presses.
  frames(20);
  click(UI::BACK.center());
  ASSERT_EQ(root->state, Screen::MAP);
  int stars = root->record_level(1);
  EXPECT_GE(stars, 1);
  EXPECT_EQ(stars, root->gained);
  EXPECT_EQ(root->stars, stars);
  // The map's station card lights that many night stars, and the archive counts them.
  root->hud->redraw();
  int lit = 0;
  bool archive = false;
  for (const DrawCmd& c : root->hud->draw_list()) {
    // A star is a polygon of ten points. Weighting each by 0.1 gives its centre, and those within
    // 30 px of the card's star row are counted, which leaves out gold stars elsewhere on the map.
    if (c.kind == DrawKind::Polygon && c.color == Style::GOLD && c.points.size() == 10) {
      Vec2 mid;
      for (Vec2 q : c.points) mid = mid + q * 0.1f;
      if ((mid - Vec2{392, 712}).length() < 30) ++lit;
    }
    if (c.kind == DrawKind::Text && c.text == "档案  " + std::to_string(stars)) archive = true;
  }
  EXPECT_EQ(lit, stars);
  EXPECT_TRUE(archive);
}

TEST(TownTest, StocksStepsAndReceipts) {
  json config = json::parse(R"({
    "steps": [{"name": "A", "gold": 10, "metal": 2, "who": 0}, {"name": "B", "gold": 5.9, "metal": 0, "who": -1},
              {"name": "C", "gold": 1, "metal": 1, "who": 1}],
    "first": [4, 2], "replay": [1, 1], "loss": 0.5})");
  Town town(config);
  // require holds the step numbers, counted from 1, of the rooms that belong to a crew member. A
  // is step 1 and C is step 3, while B with who -1 is skipped. room looks up by crew member, so 1
  // finds C and 2 finds nothing.
  EXPECT_EQ(town.require, (std::vector<int64_t>{1, 3}));
  // A price of 5.9 is cut to 5, and the rules the town holds carry the cut value too, so both
  // places show the same price.
  EXPECT_EQ(town.steps[1].gold, 5);
  EXPECT_EQ(town.rules["steps"][1]["gold"], 5);
  EXPECT_EQ(town.room(1)->name, "C");
  EXPECT_EQ(town.room(2), nullptr);

  struct Case { int64_t amount, alloy; bool won, first, trial; std::pair<int64_t, int64_t> receipt; } cases[] = {
      {7, 3, false, false, false, {3, 1}},  // a loss banks half, rounded down
      {0, 0, true, true, false, {4, 2}},    // a win with no pick-up still gets its bonus
      {0, 0, true, false, false, {1, 1}},
      {-5, 2, true, false, false, {1, 3}},  // negative pick-up counts as 0
      {9, 9, true, true, true, {0, 0}},     // the preview banks nothing
  };
  for (const Case& c : cases) {
    town.gold = town.metal = 0;
    // depart opens a new settlement and collect closes it, so the second collect below must leave
    // the stocks as they are. They were set to 0 first and therefore equal the receipt.
    town.depart();
    town.collect(c.amount, c.alloy, c.won, c.first, c.trial);
    EXPECT_EQ(town.receipt, c.receipt) << c.amount << " " << c.won << c.first << c.trial;
    EXPECT_TRUE(town.paid);
    town.collect(100, 100, true, true, false);  // one settlement per launch
    EXPECT_EQ(town.gold, c.receipt.first);
    EXPECT_EQ(town.metal, c.receipt.second);
  }

  town.gold = 10;
  town.metal = 2;
  EXPECT_TRUE(town.build());  // exactly enough
  EXPECT_EQ(town.gold, 0);
  EXPECT_EQ(town.metal, 0);
  EXPECT_FALSE(town.build());
  EXPECT_EQ(town.lv, 1);
  // All three steps are built, so even a large stock can't buy a fourth.
  town.lv = 3;
  town.gold = town.metal = 1000;
  EXPECT_FALSE(town.can_build());  // complete
}

// Stocks at the top of the range (an edited or very old save) stay there: a won
// night's receipt must not wrap them round to a negative that reloads as 0.
TEST(TownTest, StocksSaturateAtTheTop) {
  json config = json::parse(R"({"steps": [{"who": 0}], "first": [4, 2], "replay": [1, 1], "loss": 0.5})");
  constexpr int64_t TOP = std::numeric_limits<int64_t>::max();
  // The top value, one past it as an unsigned number, a double far out of range, and a value three
  // below the top, which any larger addition would carry over the edge.
  for (json stock : {json(TOP), json(9223372036854775808ull), json(1e300), json(TOP - 3)}) {
    Town town(config);
    json data = {{"outpost", {{"lv", 0}, {"gold", stock}, {"metal", stock}}}};
    town.load_save(data, {});
    town.depart();
    town.collect(TOP, TOP, true, true, false);
    EXPECT_EQ(town.receipt, std::make_pair(TOP, TOP)) << stock;
    EXPECT_EQ(town.gold, TOP) << stock;
    EXPECT_EQ(town.metal, TOP) << stock;
    json saved;
    town.save_to(saved);
    Town again(config);
    // Saved to text and read back, because a number that changed type or sign on the way would
    // show up only after the reload.
    json reread = parse_json(saved.dump());
    again.load_save(reread, {});
    EXPECT_EQ(again.gold, TOP) << stock;
    EXPECT_EQ(again.metal, TOP) << stock;
  }
  EXPECT_EQ(sat_add(std::numeric_limits<int64_t>::min(), -1), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(sat_add(5, -7), -2);
}

TEST(TownTest, OldSavesGetTheRoomsTheirStoryEarned) {
  json config = json::parse(R"({"steps": [{"who": 0}, {"who": -1}, {"who": 1}, {"who": 2}, {"who": 3}]})");
  Town town(config);
  json data = {{"outpost", {{"lv", 99}, {"gold", -4}, {"metal", 7}}}};
  // The save already has a town record, so its level counts and is cut to the five steps. The
  // rescued list matters only when there is no record.
  town.load_save(data, {0, 1});
  EXPECT_EQ(town.lv, 5);  // clamped
  EXPECT_EQ(town.gold, 0);
  EXPECT_EQ(town.metal, 7);

  json old = json::object();
  Town migrated(config);
  migrated.load_save(old, {0, 1});
  // Crew members 0 and 1 are home, and member 1 lives in the third room, so the level becomes 3
  // and takes in the room without a resident on the way. The new record is written into the save
  // passed in.
  EXPECT_EQ(migrated.lv, 3);
  EXPECT_EQ(old["outpost"], json::parse(R"({"lv": 3, "gold": 0, "metal": 0})"));
  EXPECT_FALSE(old.contains("ended"));
  json done = json::object();
  Town all(config);
  // The last of the four lives in the fifth and final room, so the town is complete, which also
  // sets the ended flag.
  all.load_save(done, {0, 1, 2, 3});
  EXPECT_EQ(all.lv, 5);
  EXPECT_EQ(done["ended"], true);
}

}  // namespace
}  // namespace qv
