/*
 * Drives a Soundtrack against a fake host and checks which music key it picks, how it crossfades
 * between two music players, how speech and bursts lower the volume, and how the impact players
 * are shared out. The tests set fields on the host, advance time with run() or a direct tick, then
 * read back the soundtrack's state and the paths listed in h.loaded. A tick of zero seconds lets a
 * change of screen take effect without moving the fade, so a test can read the starting gains
 * before it advances by a measured amount.
 */
#include "story/soundtrack.h"

#include <cmath>

#include <gtest/gtest.h>

#include "fake_voice_host.h"

namespace qv {
namespace {

using test::FakeVoiceHost;

struct Score : ::testing::Test {
  FakeVoiceHost h;
  Soundtrack s;
  void SetUp() override {
    h.headless_on = false;  // players without a device: they keep their state, their clocks stand still
    h.state = Screen::TITLE;
  }
  // The 1e-9 slack keeps summed rounding from adding a tick at the end: run(0.08) makes eight
  // ticks of 0.01, not nine.
  void run(double seconds, double dt = 0.01) {
    for (double t = 0; t < seconds - 1e-9; t += dt) s.tick(h, dt);
  }
  // Tells a stream that came from the cache (count unchanged) from one that was loaded again.
  size_t loads_of(const std::string& path) const {
    return size_t(std::count(h.loaded.begin(), h.loaded.end(), path));
  }
};

TEST_F(Score, EachStateHasItsKey) {
  struct Case {
    const char* name;
    Screen state;
    std::function<void(FakeVoiceHost&)> set;
    std::string key;
  };
  const Case cases[] = {
      {"title", Screen::TITLE, {}, "menu1"},
      {"film waiting", Screen::INTRO, [](auto& f) { f.film_wait = true; }, ""},
      {"film", Screen::INTRO, {}, "intro"},
      {"scene", Screen::VIGNETTE, {}, "shift1"},
      {"album", Screen::ALBUM, {}, "menu2"},
      {"map", Screen::MAP, {}, "moon1"},
      {"map later", Screen::MAP, [](auto& f) { f.unlocked = 21; }, "moon2"},
      {"map hard", Screen::DISTRESS, [](auto& f) { f.difficulty = 1; }, "moon2"},
      {"castle", Screen::CASTLE, [](auto& f) { f.town = 2; }, "castle1"},
      {"castle built", Screen::RECIPES, [](auto& f) { f.town = 3; }, "castle2"},
      {"market", Screen::MARKET, [](auto& f) { f.station = 7; }, "shift2"},
      {"bench", Screen::BENCH, [](auto& f) { f.station = 5; }, "rush"},
      {"daily screen", Screen::DAILY, {}, "moon2"},
      {"ready", Screen::READY, {}, ""},
      {"night", Screen::LIVE, [](auto& f) { f.station = 6; }, "night1"},
      {"lunar station", Screen::LIVE, [](auto& f) { f.station = 5; }, "lunar25"},
      {"hard night", Screen::LIVE, [](auto& f) { f.race->diff = 1, f.station = 2; }, "hard2"},
      {"last station", Screen::LIVE, [](auto& f) { f.station = 60; }, "hard3"},
      {"daily run", Screen::LIVE, [](auto& f) { f.daily = true, f.round = -3; }, "daily2"},
      {"won", Screen::END, [](auto& f) { f.race->result = "win"; }, "menu2"},
      {"lost", Screen::END, [](auto& f) { f.race->result = "breach"; }, "moon1"},
      {"pause", Screen::PAUSE, {}, "menu1"},
  };
  // A new host and a new Soundtrack for each case, because current and the boss latch would
  // otherwise carry over from one row to the next.
  for (const Case& c : cases) {
    FakeVoiceHost f;
    f.state = c.state;
    // Calling an empty std::function throws, and rows that need no setup leave it empty.
    if (c.set) c.set(f);
    Soundtrack fresh;
    EXPECT_EQ(fresh.key_for(f), c.key) << c.name;
  }
  FakeVoiceHost f;
  // The options screen keeps the music that was playing beneath it. The film's music and silence
  // are the exceptions, and both fall back to menu1.
  f.state = Screen::OPTIONS;
  s.current = "moon2";
  EXPECT_EQ(s.key_for(f), "moon2");
  s.current = "intro";
  EXPECT_EQ(s.key_for(f), "menu1");
  s.current = "";
  EXPECT_EQ(s.key_for(f), "menu1");
  EXPECT_EQ(Soundtrack::music_keys().size(), 23u);
  EXPECT_EQ(Soundtrack::impact_names().size(), 26u);
  EXPECT_EQ(Soundtrack::music_path("rush"), "audio/rush.ogg");
  EXPECT_EQ(Soundtrack::music_path("boss2"), "audio/score/boss2.ogg");
}

TEST_F(Score, CrossfadesAreEqualPowerOntoTheQuieterPlayer) {
  run(1.0);
  ASSERT_EQ(s.current, "menu1");
  // The two players are numbered 0 and 1, so 1 - menu is the other one.
  const int menu = s.active_player();
  EXPECT_DOUBLE_EQ(s.gain(menu), 1.0);
  h.state = Screen::MAP;
  s.tick(h, 0.0);
  EXPECT_EQ(s.current, "moon1");
  EXPECT_EQ(s.active_player(), 1 - menu);
  EXPECT_DOUBLE_EQ(s.span(), 0.63);
  // Half of 0.63 s puts both gains at about 0.707. Their squares add up to 1, which keeps the
  // loudness steady through the fade.
  s.tick(h, 0.315);  // halfway
  EXPECT_NEAR(s.gain(1 - menu), std::sin(M_PI / 4), 1e-9);
  EXPECT_NEAR(s.gain(menu), std::cos(M_PI / 4), 1e-9);
  // Now 0.365 of 0.63 s has passed: menu1 is at about 0.61 and moon1 at about 0.79.
  s.tick(h, 0.05);  // past the midpoint: menu1's player is the quieter one
  const double left = s.gain(menu);
  auto stream = s.music[size_t(menu)]->stream();
  h.state = Screen::TITLE;
  s.tick(h, 0.0);
  EXPECT_EQ(s.active_player(), menu);  // fades up again where it was, no restart
  EXPECT_EQ(s.music[size_t(menu)]->stream(), stream);
  EXPECT_NEAR(s.gain(menu), left, 1e-9);
  s.tick(h, 0.315);
  // The rise starts from the gain the player still had, not from zero: halfway it is 0.61 + 0.39 *
  // 0.707, about 0.89.
  EXPECT_NEAR(s.gain(menu), left + (1 - left) * std::sin(M_PI / 4), 1e-9);
  run(1.0);
  EXPECT_EQ(s.player_key(1 - menu), "");  // the faded-out player lets its stream go
  EXPECT_FALSE(s.music[size_t(1 - menu)]->playing());

  // Before the midpoint the old key is still the louder: the new one starts on the other player.
  h.state = Screen::MAP;
  s.tick(h, 0.0);
  // After 0.1 s menu1 is still at about 0.97 and moon1 at about 0.25, so it is moon1's player that
  // gets taken over, from gain zero.
  s.tick(h, 0.1);
  h.state = Screen::TITLE;
  s.tick(h, 0.0);
  EXPECT_EQ(s.player_key(s.active_player()), "menu1");
  EXPECT_EQ(s.active_player(), 1 - menu);
  EXPECT_EQ(s.gain(s.active_player()), 0.0);
}

TEST_F(Score, TheNightHasItsFadesAndItsBossMusic) {
  h.state = Screen::MARKET;
  h.station = 6;
  run(1.0);
  h.state = Screen::READY;
  // The ready screen has no key, so this fades to silence. It also fetches the night's two tracks
  // early, so neither has to load once the night is live.
  s.tick(h, 0.0);
  EXPECT_EQ(s.current, "");
  EXPECT_DOUBLE_EQ(s.span(), 0.26);
  EXPECT_EQ(loads_of("audio/score/night1.ogg"), 1u);  // loaded while the heroine walks in
  EXPECT_EQ(loads_of("audio/score/boss1.ogg"), 1u);
  run(0.5);
  h.state = Screen::LIVE;
  s.tick(h, 0.0);
  EXPECT_EQ(s.current, "night1");
  EXPECT_DOUBLE_EQ(s.span(), 0.094);
  EXPECT_DOUBLE_EQ(s.level_for(h), -2.0);
  h.race->boss = std::make_shared<Walker>();
  s.tick(h, 0.0);
  EXPECT_EQ(s.current, "boss1");
  EXPECT_DOUBLE_EQ(s.span(), 0.33);
  EXPECT_DOUBLE_EQ(s.level_for(h), -1.9);
  // With the boss gone, key selection must not drop back to night1 in mid-night.
  h.race->boss.reset();
  s.tick(h, 0.1);
  EXPECT_EQ(s.current, "boss1");  // latched for the rest of the night

  // Daily runs and the lunar25 station have no boss track, so a boss on the field leaves their own
  // music playing.
  for (bool daily : {false, true}) {
    FakeVoiceHost f;
    f.headless_on = false;
    f.station = daily ? 6 : 5;  // station 5 plays lunar25
    f.daily = daily;
    f.state = Screen::LIVE;
    f.race->boss = std::make_shared<Walker>();
    Soundtrack t;
    t.tick(f, 0.1);
    EXPECT_EQ(t.boss_track(), "");
    EXPECT_EQ(t.current, daily ? "daily1" : "lunar25");
  }
}

TEST_F(Score, VoiceAndBurstDucksTakeTheLarger) {
  h.state = Screen::LIVE;
  h.station = 6;
  Chatter v(nullptr);
  v.load_lines(test::table_of({"a"}));
  h.channel = &v;
  // Long enough for the fade-in to finish, so base is night1's level of -2 dB and nothing else.
  run(2.0);
  const int p = s.active_player();
  const double base = s.music[size_t(p)]->volume_db();
  EXPECT_NEAR(base, -2.0, 1e-9);
  ASSERT_TRUE(v.say(h, "a", true));
  ASSERT_TRUE(v.sounding());
  run(0.08);
  EXPECT_NEAR(s.speech_db(), 4.5, 1e-9);
  EXPECT_NEAR(s.music[size_t(p)]->volume_db(), base - 4.5, 1e-9);
  h.race->blasts = 1;  // a burst: 2.4 dB, below the voice's 4.5
  s.tick(h, 0.01);
  EXPECT_NEAR(s.music[size_t(p)]->volume_db(), base - 4.5, 1e-9);
  v.stop();
  run(0.35);
  EXPECT_LT(s.speech_db(), 0.1);
  EXPECT_GT(s.duck(), 0.0);
  // The burst's share stays at the full 2.4 dB while duck() is at least 0.25, then falls in
  // proportion: at 0.1 it is 0.96 dB.
  EXPECT_NEAR(s.music[size_t(p)]->volume_db(), base - 2.4 * std::min(1.0, 4 * s.duck()), 1e-6);
  run(0.3);
  EXPECT_EQ(s.duck(), 0.0);
  EXPECT_NEAR(s.music[size_t(p)]->volume_db(), base, 1e-9);
  h.music_gain = 0.5;
  s.tick(h, 0.01);
  // Halving the gain takes off about 6.02 dB on top of the track's own level.
  EXPECT_NEAR(s.music[size_t(p)]->volume_db(), base + 20 * std::log10(0.5), 1e-9);
  h.muted = true;
  s.tick(h, 0.01);
  EXPECT_EQ(s.music[size_t(p)]->volume_db(), SILENT_DB);
}

TEST_F(Score, ImpactPlayersUnderLoad) {
  h.state = Screen::LIVE;
  h.race->path_id = "ice";
  run(0.5);
  EXPECT_EQ(s.bank(), "ice");
  // A minimum interval between hits lets the first one through and drops the other seven.
  for (int i = 0; i < 8; ++i) s.hit_fx(h);  // eight hits in one frame
  int busy = 0;
  for (int i = 0; i < 7; ++i) busy += s.fx[size_t(i)]->playing();
  EXPECT_EQ(busy, 1);
  EXPECT_DOUBLE_EQ(s.fx[0]->volume_db(), -14.3);
  EXPECT_DOUBLE_EQ(s.fx[0]->pitch_scale(), 1 + (1 - 3) * 0.015);
  // Fill the seven: players without a device never finish.
  for (int i = 0; i < 6; ++i) {
    // The pause outlasts the throw interval. The hit still holds player 0, so six throws take the
    // remaining six players.
    run(0.13);
    s.throw_fx(h);
  }
  busy = 0;
  for (int i = 0; i < 7; ++i) busy += s.fx[size_t(i)]->playing();
  ASSERT_EQ(busy, 7);
  run(0.2);
  // The interval has passed, so it is the lack of a free player among the first seven that drops
  // this throw. The eighth is kept for bursts.
  s.throw_fx(h);  // dropped
  h.race->blasts = 1;
  s.tick(h, 0.01);  // a burst always plays, on the eighth
  EXPECT_TRUE(s.fx[7]->playing());
  EXPECT_DOUBLE_EQ(s.fx[7]->pitch_scale(), 1.0);
  EXPECT_DOUBLE_EQ(s.fx[7]->volume_db(), -7.2);
  EXPECT_EQ(loads_of("audio/impact/spark_burst.wav"), 1u);
  s.end_fire();
  for (auto& p : s.fx) EXPECT_FALSE(p->playing());
  EXPECT_EQ(s.duck(), 0.0);
  s.throw_fx(h);
  EXPECT_TRUE(s.fx[0]->playing());  // intervals cleared
}

TEST_F(Score, TheBankFollowsThePathOrTheCorePart) {
  struct Case {
    const char* path;
    const char* part;
    const char* bank;
  };
  // A known path decides the bank. An unknown one such as "x" gives way to the core part, and an
  // unknown part ends at giant.
  for (const Case& c : {Case{"nova", "", "nova"}, Case{"", "dynamo", "arc"}, Case{"x", "garden", "ice"},
                        Case{"", "anything", "giant"}}) {
    FakeVoiceHost f;
    f.headless_on = false;
    f.state = Screen::READY;
    f.race->path_id = c.path;
    f.race->part = c.part;
    Soundtrack t;
    t.tick(f, 0.01);
    EXPECT_EQ(t.bank(), c.bank);
  }
}

TEST_F(Score, MusicThatWillNotLoadIsNotAskedForEveryFrame) {
  run(0.5);
  h.missing.insert("audio/score/moon1.ogg");
  h.state = Screen::MAP;
  // The failed load leaves menu1 playing instead of falling silent, and the key is remembered as
  // refused.
  run(1.0);
  EXPECT_EQ(s.current, "menu1");  // unchanged
  EXPECT_TRUE(s.refused("moon1"));
  h.state = Screen::TITLE;
  run(0.1);
  // Counted back on the title screen, so the hundred ticks on the map that follow must not add one
  // request.
  size_t asked = h.loaded.size();
  h.state = Screen::MAP;
  run(1.0);
  EXPECT_EQ(h.loaded.size(), asked);
}

TEST_F(Score, AtMostFiveStreamsAreKept) {
  const Screen walk[] = {Screen::TITLE, Screen::MAP, Screen::ALBUM, Screen::CASTLE, Screen::VIGNETTE, Screen::BENCH,
                         Screen::DAILY, Screen::TITLE};
  // Six other screens lie between the two visits to the title, enough to push menu1 out of the
  // five slots. The newest key sits at the back of the list.
  for (Screen st : walk) {
    h.state = st;
    run(0.7);
  }
  EXPECT_EQ(s.cached().size(), 5u);
  EXPECT_EQ(s.cached().back(), "menu1");
  EXPECT_EQ(loads_of("audio/score/menu1.ogg"), 2u);  // forgotten, then loaded again
}

TEST_F(Score, PausingStopsTheMusicAndTheClock) {
  h.state = Screen::MARKET;
  run(0.5);
  const double clock = s.clock;
  h.market_stopped = true;
  run(0.5);
  EXPECT_TRUE(s.music[0]->paused());
  EXPECT_TRUE(s.fx[0]->paused());
  // Exact equality holds because the clock is not advanced at all while paused.
  EXPECT_EQ(s.clock, clock);
  h.market_stopped = false;
  run(0.1);
  EXPECT_FALSE(s.music[0]->paused());
  // The draft screen pauses the players too, without market_stopped being set.
  h.state = Screen::DRAFT;
  run(0.1);
  EXPECT_TRUE(s.music[1]->paused());
}

TEST_F(Score, AHeadlessDisplayMakesNoPlayers) {
  h.headless_on = true;
  run(0.5);
  // Neither call may touch a player here, since none has been created and the music slots are
  // null.
  s.hit_fx(h);
  s.intro(h);
  EXPECT_FALSE(s.prepared());
  EXPECT_EQ(s.music[0], nullptr);
  EXPECT_TRUE(h.loaded.empty());
}

TEST_F(Score, TheFilmStartsAtOnce) {
  h.state = Screen::INTRO;
  // No tick follows: the key, the short fade and a gain above zero must all be in place when
  // intro() returns.
  s.intro(h);
  EXPECT_EQ(s.current, "intro");
  EXPECT_DOUBLE_EQ(s.span(), 0.065);
  EXPECT_GT(s.gain(s.active_player()), 0.0);
  EXPECT_FALSE(s.music[size_t(s.active_player())]->stream()->loop);
}

}  // namespace
}  // namespace qv
