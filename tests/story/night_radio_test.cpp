/*
 * Runs the radio inside a Chatter against the fake host and judges it by the lines spoken, the
 * offers waiting and the cues played. A test sets up the host, calls opening(), switches to LIVE
 * with live(), then feeds events through react() and lets time pass with run(). The chatter's
 * history is the main evidence, and it keeps growing when a test opens a second night. Many tests
 * also set race->t by hand to jump near a window, after which run() carries on from there.
 */
#include "story/night_radio.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "fake_voice_host.h"

namespace qv {
namespace {

using test::FakeVoiceHost;

// The ids for the fixture's line table: single names first, then numbered families. Families count
// from 1, while those tied to a chapter or a goal count from 0.
std::vector<std::string> every_radio_id() {
  std::vector<std::string> ids = {"daily", "back_0", "crew_0", "crew_1", "crew_2", "crew_3", "hq_size", "size_1",
                                  "hq_scale", "size_2", "spring_1", "coil_1", "ice_1", "spark_1", "ari_day",
                                  "safe_1", "safe_2", "ari_save", "ari_aid", "plate_1", "bare_1", "ari_ink",
                                  "ari_stack", "command", "hq_boss", "bot_boss", "ari_boss", "warning", "hq_wave",
                                  "bot_wave"};
  // family("win", 6) adds win_1 to win_6.
  auto family = [&](const std::string& p, int n) {
    for (int i = 1; i <= n; ++i) ids.push_back(p + "_" + std::to_string(i));
  };
  family("enter", 7), family("ari_enter", 4), family("full", 2), family("win", 6), family("ari_win", 4);
  family("loss", 6), family("ari_loss", 3), family("quip", 14), family("ari_quip", 6), family("rage", 9);
  family("ari_rage", 5), family("aid", 2), family("hit", 7), family("ari_hit", 3), family("ink", 3);
  family("stack", 3), family("boss", 3);
  for (int c = 0; c <= 6; ++c) {
    ids.push_back("call_" + std::to_string(c));
    ids.push_back("ari_ch_" + std::to_string(c));
    ids.push_back("tale_" + std::to_string(c));
  }
  for (int g = 0; g <= 3; ++g) {
    ids.push_back("rescue_" + std::to_string(g));
    ids.push_back("alt_" + std::to_string(g));
  }
  return ids;
}

// GoogleTest builds a new fixture for each test, so history, memory and random state start afresh.
struct Radio : ::testing::Test {
  FakeVoiceHost h;
  Chatter v{nullptr};
  // An alias into v, so v has to be declared before it.
  NightRadio& r = v.night;

  void SetUp() override {
    v.load_lines(test::table_of(every_radio_id()));
    // The host's voice_sounding() now answers from the same chatter that is being tested.
    h.channel = &v;
    h.playback = true;
    h.state = Screen::READY;
    h.race->mission = {{"goal", -1}};
    // A fixed seed makes the random picks repeat from run to run.
    r.rng.reseed(7);
  }
  // Shift time and real time advance together at 1x.
  void run(double seconds, double dt = 0.05) {
    // The small margin stops rounding from adding a step: ten additions of 0.1 make
    // 0.9999999999999999, which is still below 1.
    for (double s = 0; s < seconds - 1e-9; s += dt) {
      // Shift time moves only in LIVE and is scaled: at speed 1.5 a step of 0.05 adds 0.075 here,
      // while the chatter still gets 0.05. It moves first, so the update sees the new time.
      if (h.state == Screen::LIVE) h.race->t += dt * h.speed;
      v.update(h, dt);
    }
  }
  // Runs until `done` holds, at most `limit` seconds; true when it held.
  template <class F>
  bool run_until(F done, double limit = 20, double dt = 0.05) {
    for (double s = 0; s < limit; s += dt) {
      if (done()) return true;
      run(dt, dt);
    }
    // One more look after the last step, so a condition met by that step still counts.
    return done();
  }
  void live() {
    h.state = Screen::LIVE;
  }
  bool heard(const std::string& id) const {
    return std::find(v.history.begin(), v.history.end(), id) != v.history.end();
  }
  size_t heard_with(const std::string& prefix) const {
    // rfind(prefix, 0) matches only at the start, so "win_" does not count "ari_win_1".
    return size_t(std::count_if(v.history.begin(), v.history.end(),
                                [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
  }
};

TEST_F(Radio, OpeningSaysALineAndPlansTheNight) {
  h.selected = {{"main", true}, {"chapter", 3}};
  h.station = 6;
  h.banter = 2;
  r.opening(h, v);
  EXPECT_TRUE(r.active);
  // The opening line is in the history at once, before any update.
  ASSERT_EQ(v.history.size(), 1u);
  EXPECT_EQ(v.history[0].rfind("enter_", 0), 0u);
  EXPECT_NE(v.history[0], "enter_7");  // no rescue goal tonight
  EXPECT_EQ(r.choice, "call_3");
  EXPECT_EQ(r.scene_plan, "size");
  // Banter level 2 gives a quota of 4. The quick night below gets 1, though the banter level has
  // not changed.
  EXPECT_EQ(r.limit, 4);

  h.ali = true;
  h.rate_index = 2;  // quick
  r.opening(h, v);
  EXPECT_EQ(v.history.back().rfind("ari_enter_", 0), 0u);
  EXPECT_EQ(h.cues.back(), "ion24");
  EXPECT_TRUE(r.quick);
  EXPECT_EQ(r.limit, 1);
  // The mission is still chapter 3, so the second opening has cleared the earlier plan and not
  // added to it.
  EXPECT_EQ(r.choice, "");
  EXPECT_EQ(r.scene_plan, "");
}

TEST_F(Radio, AGoldMarketDayWithSuppliesOpensWithTheFullLine) {
  h.race->cargo_counts[1] = 1;
  h.market = true;
  h.grade = 3;
  r.opening(h, v);
  EXPECT_EQ(v.history.back().rfind("full_", 0), 0u);
  // Supplies and market stay as they were; the lower grade alone brings back the ordinary opening.
  h.grade = 2;
  r.opening(h, v);
  EXPECT_EQ(v.history.back().rfind("enter_", 0), 0u);
}

TEST_F(Radio, ASecondBurstWaitsForTheFirstOfferToGo) {
  r.opening(h, v);
  live();
  h.race->blasts = 1;
  r.react(h, "burst");
  r.react(h, "burst");
  // The second burst is ignored while the first one still waits, so there is one entry and not
  // two.
  ASSERT_EQ(r.waiting.size(), 1u);
  EXPECT_EQ(r.waiting[0].clips, std::vector<std::string>{"rage_3"});  // the night's first burst
  run(2.5);  // the opening line ends, then the burst speaks
  EXPECT_TRUE(heard("rage_3"));
  EXPECT_TRUE(r.waiting.empty());
  h.race->blasts = 2;
  r.react(h, "burst");
  EXPECT_EQ(r.waiting.size(), 1u);
  EXPECT_NE(r.waiting[0].clips[0], "rage_3");  // spoken tonight: loses to the others
}

TEST_F(Radio, AnOfferExpiresWhileLinesAreUp) {
  r.opening(h, v);
  live();
  v.hold = 6.0;  // the opening line stays up for six seconds
  r.react(h, "wave", 3);
  ASSERT_EQ(r.waiting.size(), 1u);
  run(6.5);
  // The wave line could come from any of three families, so the sum has to be zero.
  EXPECT_EQ(heard_with("warning") + heard_with("hq_wave") + heard_with("bot_wave"), 0u);
  EXPECT_TRUE(r.waiting.empty());
}

TEST_F(Radio, AFreedPodCutsTheChapterChainAfterTheLineInProgress) {
  h.selected = {{"main", true}, {"chapter", 0}};
  h.race->mission = {{"goal", 0}};
  h.banter = 2;
  r.opening(h, v);
  ASSERT_EQ(r.choice, "call_0");
  live();
  // Jumps close to the chapter call, so the test does not have to run through the quiet start.
  h.race->t = 2.0;
  ASSERT_TRUE(run_until([&] { return heard("call_0"); }, 5));  // from 2.7 s, once the opening has ended
  ASSERT_FALSE(r.chain.empty());  // the knock, back_0 and crew_0 still to come
  r.react(h, "boss");             // 83: waits behind the chain
  h.race->saved = true;
  r.react(h, "freed");
  run(4.0);
  EXPECT_TRUE(heard("rescue_0"));
  EXPECT_TRUE(heard("safe_1"));
  // back_0 was next in the chain after the knock, so its absence shows that the chain was dropped
  // and not just delayed.
  EXPECT_FALSE(heard("back_0"));
  EXPECT_FALSE(r.knocking);
  // The boss (83) outlives the freed offer's sweep of everything below 80 and speaks after the rescue.
  EXPECT_EQ(heard_with("command") + heard_with("hq_boss") + heard_with("bot_boss") + heard_with("boss_"), 1u);
}

TEST_F(Radio, TheKnockLastsWithoutVoiceAndTheChainGoesOnRightAfter) {
  h.selected = {{"main", true}, {"chapter", 0}};
  h.race->mission = {{"goal", 0}};
  r.opening(h, v);
  live();
  h.race->t = 2.0;
  ASSERT_TRUE(run_until([&] { return heard("call_0"); }, 6));
  // Stops at the step where the knock begins. Counted from there, the checks below put its end
  // between 1.2 and 1.35 s.
  ASSERT_TRUE(run_until([&] { return r.knocking; }, 2));
  EXPECT_EQ(h.cues.back(), "hatch_knock");
  run(1.2);
  EXPECT_TRUE(r.knocking);
  EXPECT_FALSE(heard("back_0"));
  // No line is up during the knock: the chain itself is waiting, not a clip.
  EXPECT_EQ(v.key, "");
  run(0.15);
  EXPECT_FALSE(r.knocking);
  EXPECT_TRUE(heard("back_0"));
  EXPECT_FALSE(heard("crew_0"));  // only at banter level 2
}

TEST_F(Radio, GoingFastTurnsQuickModeOnAndDropsMinorOffers) {
  r.opening(h, v);
  live();
  // Waits for the opening line to clear, so that it cannot be what holds the offers back.
  ASSERT_TRUE(run_until([&] { return v.key.empty(); }, 3));
  EXPECT_EQ(r.limit, 2);
  h.race->t = 6.5;
  r.react(h, "split");  // 42: minor
  r.react(h, "ouch");   // the armour line, 63
  ASSERT_EQ(r.waiting.size(), 2u);  // the rest after the opening holds both back
  h.speed = 1.5;
  run(0.05);
  EXPECT_TRUE(r.quick);
  EXPECT_EQ(r.limit, 1);
  // One step at speed 1.5 is enough: the offer of 42 goes and the one of 63 stays.
  ASSERT_EQ(r.waiting.size(), 1u);
  // The offer is stored as "armor", though the event passed in was "ouch".
  EXPECT_EQ(r.waiting[0].event, "armor");
}

TEST_F(Radio, TheDailyAndThePreviewLeaveTheMemoryAlone) {
  h.daily = true;
  // A memory with one old night in it, so that a stray write would show.
  h.save["night_lines"] = nlohmann::json::parse(R"([["old"]])");
  r.opening(h, v);
  EXPECT_EQ(v.history.back(), "daily");
  live();
  h.race->t = 7.5;
  // Shift time goes from 7.5 to 27.5, long enough for scheduled lines to show up if there were
  // any.
  run(20);
  EXPECT_EQ(v.history.size(), 1u);  // no scheduled lines
  r.react(h, "burst");
  run(1.0);
  EXPECT_EQ(heard_with("rage_"), 1u);  // reactions still speak
  r.complete(h, v);
  EXPECT_EQ(heard_with("win_") + heard_with("loss_"), 0u);
  EXPECT_EQ(h.save["night_lines"], nlohmann::json::parse(R"([["old"]])"));

  h.daily = false;
  h.preview = true;
  r.opening(h, v);
  r.complete(h, v);
  // The result was never set to a win, so the night closes with a loss line. The preview speaks it
  // but does not save it.
  EXPECT_EQ(heard_with("loss_"), 1u);
  EXPECT_EQ(h.save["night_lines"], nlohmann::json::parse(R"([["old"]])"));

  h.preview = false;
  h.race->result = "win";
  r.opening(h, v);
  r.complete(h, v);
  ASSERT_EQ(h.save["night_lines"].size(), 2u);
  // Nights are stored newest first: tonight goes to place 0 and the old one moves to 1.
  EXPECT_EQ(h.save["night_lines"][1], nlohmann::json::parse(R"(["old"])"));
  // The closing line is the last id in tonight's list, so it has to be noted before the list is
  // saved.
  EXPECT_EQ(h.save["night_lines"][0].back(), v.history.back());
  EXPECT_EQ(v.history.back().rfind("win_", 0), 0u);
}

TEST_F(Radio, NoveltyPrefersTheLineHeardLongestAgo) {
  // `recent` runs from last night backwards and `current` is tonight. From freshest to stalest the
  // ids are therefore z, x, y, w, and v has never been heard.
  r.recent = {{"x"}, {"y"}, {"w"}};
  r.current = {"z"};
  // Repeated so that a lucky random pick cannot pass.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(r.choose({"z", "x", "y", "w", "v"}), "v");
    EXPECT_EQ(r.choose({"z", "x", "y", "w"}), "w");
    EXPECT_EQ(r.choose({"z", "x", "y"}), "y");
    EXPECT_EQ(r.choose({"z", "x"}), "x");
  }
  EXPECT_EQ(r.choose({}), "");
  std::set<std::string> seen;
  // With even odds, the chance that 60 draws miss one of three ids is below one in ten billion.
  for (int i = 0; i < 60; ++i) seen.insert(r.choose({"a", "b", "c"}));
  EXPECT_EQ(seen.size(), 3u);  // ties are broken at random
}

TEST_F(Radio, SavedMemoryIsReadLeniently) {
  // The 7 is skipped but still uses up one of the three places, so "d" and "e" are not reached.
  // The 3 inside the first night is dropped and its neighbours stay.
  h.save["night_lines"] = nlohmann::json::parse(R"([["a", 3, "b"], 7, ["c"], ["d"], ["e"]])");
  r.load_memory(h.save);
  ASSERT_EQ(r.recent.size(), 2u);  // of the first three entries, the arrays
  EXPECT_EQ(r.recent[0], (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(r.recent[1], std::vector<std::string>{"c"});
  h.save["night_lines"] = "nonsense";
  // A value that is not a list also clears what the earlier load had put there.
  r.load_memory(h.save);
  EXPECT_TRUE(r.recent.empty());
}

TEST_F(Radio, AtBanterLevelZeroOnlyTheEssentialLinesSpeak) {
  h.banter = 0;
  h.race->mission = {{"goal", 1}};
  r.opening(h, v);
  live();
  for (const char* e : {"ouch", "aid", "boss", "split"}) r.react(h, e);
  r.react(h, "wave", 3);
  EXPECT_TRUE(r.waiting.empty());
  h.race->saved = true;
  r.react(h, "freed");
  r.react(h, "burst");
  EXPECT_EQ(r.waiting.size(), 2u);
  run(30);
  EXPECT_EQ(heard_with("rescue_1") + heard_with("alt_1"), 1u);
  EXPECT_EQ(heard_with("rage_"), 1u);
  // The opening, the rescue and the burst: in 30 s no scheduled line joins them.
  EXPECT_EQ(v.history.size(), 3u);
}

TEST_F(Radio, MinorLinesHoldBackInTheirWindows) {
  r.opening(h, v);
  live();
  ASSERT_TRUE(run_until([&] { return v.key.empty(); }, 3));
  // Clears the rest after the opening, so that only the time window can hold the line back.
  r.gap = 0;
  h.race->t = 20.0;  // no module picked yet: 19.5 < t < 24 holds minor lines back
  r.react(h, "split");
  // Shift time reaches about 21, still inside the window.
  run(1.0);
  EXPECT_EQ(heard_with("stack_"), 0u);
  h.race->perk = "split";
  // The offer was held and not dropped, so it speaks soon after the module is picked.
  run(0.2);
  EXPECT_EQ(heard_with("stack_"), 1u);
  EXPECT_EQ(r.limit, 1);  // it used the quota
}

TEST_F(Radio, TheScheduleSpeaksOverAQuietNight) {
  h.banter = 2;
  h.race->cargo_counts[2] = 1;  // frost supplies
  r.opening(h, v);
  live();
  // Set from the start, so the wait for a module does not hold minor lines back during the run.
  h.race->perk = "split";
  run(55);
  EXPECT_TRUE(heard("ice_1"));  // the early window names the supplies
  EXPECT_GE(heard_with("quip_"), 1u);
  EXPECT_LE(heard_with("quip_") + heard_with("ice_"), 4u);  // the quota at banter level 2
}

}  // namespace
}  // namespace qv
