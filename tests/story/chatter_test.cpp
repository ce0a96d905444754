/*
 * Drives the Chatter voice channel against a fake host that supplies the screen, language, banter
 * level, clip lengths and missing files. Lines come from a table, say() accepts or refuses one,
 * and an accepted line sets the key, hold and cool-down that update() then runs down. The later
 * tests cover rotation between variants, reset, translated texts, broken tables and the subtitle
 * pill's size and place. Most tests share a fixture, and many pass force so that the cool-down of
 * an earlier line doesn't refuse the next.
 */
#include "story/chatter.h"

#include <gtest/gtest.h>

#include "fake_voice_host.h"

namespace qv {
namespace {

using test::FakeVoiceHost;
using test::table_of;

// Host and channel are built anew for each test. The host holds the channel's address, so both
// live side by side as members.
struct Channel : ::testing::Test {
  FakeVoiceHost h;
  Chatter v{nullptr};
  void SetUp() override {
    v.load_lines(table_of({"a", "b", "enter_1", "enter_2"}));
    h.channel = &v;
  }
};

struct Gate {
  const char* name;
  bool force;
  double cooldown;
  bool busy;  // another clip sounds
  int banter;
  Screen state;
  bool ari, spark_line, missing_clip;
  bool said;
};

// Force gets past the cool-down, a sounding clip and banter 0. It doesn't get past a missing clip,
// an id outside the table, or a spark line on the LIVE screen with Ari there.
TEST_F(Channel, SayChecksItsGatesInOrder) {
  const Gate gates[] = {
      {"plain", false, 0, false, 1, Screen::BENCH, false, false, false, true},
      {"cooling down", false, 0.5, false, 1, Screen::BENCH, false, false, false, false},
      {"forced through cool-down", true, 0.5, false, 1, Screen::BENCH, false, false, false, true},
      {"another clip sounds", false, 0, true, 1, Screen::BENCH, false, false, false, false},
      {"forced over a clip", true, 0, true, 1, Screen::BENCH, false, false, false, true},
      {"banter off", false, 0, false, 0, Screen::BENCH, false, false, false, false},
      {"banter off, forced", true, 0, false, 0, Screen::BENCH, false, false, false, true},
      {"spark while Ari fights", true, 0, false, 2, Screen::LIVE, true, true, false, false},
      {"spark with Ari in ready", true, 0, false, 2, Screen::READY, true, true, false, true},
      {"spark without Ari", true, 0, false, 2, Screen::LIVE, false, true, false, true},
      {"missing clip", true, 0, false, 2, Screen::BENCH, false, false, true, false},
  };
  for (const Gate& g : gates) {
    SCOPED_TRACE(g.name);
    // A fresh host and channel per row keep one row's cool-down and clip out of the next.
    FakeVoiceHost host;
    Chatter ch(nullptr);
    ch.load_lines(table_of({"a"}, g.spark_line ? "spark" : "command") + "");
    ch.lines["busy"] = {"command", {"x", "x", "x"}};
    host.channel = &ch;
    host.state = g.state;
    host.banter = g.banter;
    host.ali = g.ari;
    if (g.busy) {
      host.headless_on = false;  // a clip that plays (no device: it never ends by itself)
      ASSERT_TRUE(ch.say(host, "busy", true));
      ASSERT_TRUE(ch.sounding());
    }
    // Set after the busy clip has started, because say() writes its own cool-down. Otherwise the
    // "another clip sounds" row could be refused for cooling down instead.
    ch.cooldown = g.cooldown;
    if (g.missing_clip) host.missing.insert("audio/voices/zh/a.ogg");
    EXPECT_EQ(ch.say(host, "a", g.force), g.said);
    // A refusal leaves the key as it was: "busy" if that clip sounds, else empty.
    EXPECT_EQ(ch.key, g.said ? "a" : g.busy ? "busy" : "");
  }
  EXPECT_FALSE(v.say(h, "nobody", true));  // not in the table
}

TEST_F(Channel, ARefusedLineLeavesTheCurrentOneAlone) {
  h.headless_on = false;
  ASSERT_TRUE(v.say(h, "a", true));
  // Even a forced line must be found playable before the current clip is touched.
  h.missing.insert("audio/voices/zh/b.ogg");
  EXPECT_FALSE(v.say(h, "b", true));
  EXPECT_EQ(v.key, "a");
  EXPECT_TRUE(v.sounding());
  h.missing.clear();
  EXPECT_FALSE(v.say(h, "b"));  // unforced over a sounding clip
  EXPECT_TRUE(v.say(h, "b", true));
  EXPECT_EQ(v.key, "b");
  EXPECT_FALSE(v.stream()->loop);
}

// Hold is the clip plus 0.17, but at least 0.76: 0.4 + 0.17 = 0.57 is raised, 2.0 gives 2.17. The
// cool-down adds a pause to the hold: 8 at banter 0, 4 at banter 1, 1.5 at banter 2, and none on
// the INTRO screen.
TEST_F(Channel, HoldAndCoolDownFollowTheClipAndTheBanterLevel) {
  struct Case {
    double clip;
    int banter;
    Screen state;
    double hold, cooldown;
  };
  const Case cases[] = {
      {0.4, 1, Screen::BENCH, 0.76, 4.76},     {2.0, 0, Screen::BENCH, 2.17, 10.17},
      {2.0, 2, Screen::LIVE, 2.17, 3.67},      {2.0, 1, Screen::INTRO, 2.17, 2.17},
  };
  for (const Case& c : cases) {
    h.lengths["audio/voices/zh/a.ogg"] = c.clip;
    h.banter = c.banter;
    h.state = c.state;
    // Forced, as the case before leaves its cool-down running.
    ASSERT_TRUE(v.say(h, "a", true));
    EXPECT_NEAR(v.hold, c.hold, 1e-9);
    EXPECT_NEAR(v.cooldown, c.cooldown, 1e-9);
    EXPECT_EQ(v.elapsed, 0);
  }
}

TEST_F(Channel, SilentLinesKeepTheirTimingAndPausingFreezesEverything) {
  h.voice_gain = 0;  // no sound, but subtitles and timing as usual
  h.headless_on = false;
  h.state = Screen::BENCH;
  ASSERT_TRUE(v.say(h, "a", true));
  EXPECT_FALSE(v.playing());
  // A gain of 0 has no finite decibel value, so the volume sits at a fixed low level.
  EXPECT_DOUBLE_EQ(v.volume_db(), -79.0);
  v.update(h, 0.5);
  h.state = Screen::PAUSE;
  // Five seconds pass on the pause screen, far beyond the hold, yet the line must survive with
  // elapsed still at 0.5.
  for (int i = 0; i < 50; ++i) v.update(h, 0.1);
  EXPECT_EQ(v.key, "a");
  EXPECT_DOUBLE_EQ(v.elapsed, 0.5);
  h.state = Screen::BENCH;
  // 0.5 + 0.6 = 1.1 is still within the hold of 1.17.
  v.update(h, 0.6);
  EXPECT_EQ(v.key, "a");
  v.update(h, 0.1);  // 1.2 s > hold 1.17
  EXPECT_EQ(v.key, "");
  EXPECT_GT(v.cooldown, 0);
}

TEST_F(Channel, PickRotatesAndRetriesARefusedLine) {
  h.state = Screen::OPTIONS;
  v.pick(h, "enter", true);
  // The starting variant isn't fixed, so the test reads it and derives the other.
  std::string first = v.key;
  ASSERT_TRUE(first == "enter_1" || first == "enter_2");
  std::string other = first == "enter_1" ? "enter_2" : "enter_1";
  v.pick(h, "enter", true);
  EXPECT_EQ(v.key, other);
  h.missing.insert("audio/voices/zh/" + first + ".ogg");
  // A refused pick leaves the old key in place, so it is emptied first to show that nothing was
  // spoken.
  v.key.clear();
  v.pick(h, "enter", true);
  EXPECT_EQ(v.key, "");
  h.missing.clear();
  v.pick(h, "enter", true);
  EXPECT_EQ(v.key, first);  // the refused one again
}

TEST_F(Channel, ResetClearsTheLineAndClosesTheRadio) {
  h.headless_on = false;
  ASSERT_TRUE(v.say(h, "a", true));
  v.night.active = true;
  v.reset();
  EXPECT_EQ(v.key, "");
  // With a hold of 0, an elapsed time of 99 reads as long finished.
  EXPECT_EQ(v.elapsed, 99);
  EXPECT_EQ(v.hold, 0);
  EXPECT_EQ(v.cooldown, 0);
  EXPECT_FALSE(v.playing());
  EXPECT_FALSE(v.night.active);
}

TEST_F(Channel, TextsAndNamesFollowTheTextLanguage) {
  // Texts are ordered Chinese, English, Japanese, matching language numbers 0 to 2.
  v.lines["s"] = {"spark", {"中", "Hi", "やあ"}};
  v.lines["nobody"] = {"", {"中", "", ""}};
  const std::string words[3] = {"中", "Hi", "やあ"}, names[3] = {"火花姐", "Spark", "スパーク"};
  for (int lang = 0; lang < 3; ++lang) {
    h.lang = lang;
    EXPECT_EQ(v.words_for(h, "s"), words[lang]);
    EXPECT_EQ(v.actor_name(h, "s"), names[lang]);
  }
  h.lang = 1;
  // An empty translation stays empty; it doesn't fall back to the Chinese text.
  EXPECT_EQ(v.words_for(h, "nobody"), "");
  EXPECT_EQ(v.actor_name(h, "nobody"), "");
  EXPECT_EQ(v.words_for(h, "absent"), "");
  EXPECT_EQ(Chatter::speaker_name("robot", 1), "Bot");
  EXPECT_EQ(Chatter::speaker_name("ghost", 0), "");
}

TEST_F(Channel, PlaybackRecordsEverySpokenId) {
  h.playback = true;
  v.say(h, "a", true);
  v.say(h, "nobody", true);
  v.say(h, "b", true);
  // The unknown id was refused, so it leaves no trace in the history.
  EXPECT_EQ(v.history, (std::vector<std::string>{"a", "b"}));
}

// A broken table must load without throwing. Damage is dropped piecemeal: "c" isn't an object and
// disappears, while "b" stays with its Chinese text and an empty English one.
TEST(ChannelTable, BrokenTablesLeaveTheChannelMute) {
  for (const char* text : {"", "[1,2]", "{\"a\": 3, \"b\": {\"en\": 5}}", "{{{"}) {
    Chatter v(nullptr);
    v.load_lines(text);
    FakeVoiceHost h;
    EXPECT_FALSE(v.say(h, "a", true)) << text;
  }
  VoiceLines t = read_voice_lines(R"({"b": {"en": 5, "zh": "好"}, "c": "x"})");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t["b"].actor, "");
  EXPECT_EQ(t["b"].text[0], "好");
  EXPECT_EQ(t["b"].text[1], "");
}

TEST(ChannelPill, TextSizeAndWidthAreClamped) {
  // Every code point as wide as half the size.
  NightCaption::Measure w = [](const std::string& s, int size) {
    size_t n = 0;
    // UTF-8 continuation bytes start with the bits 10 and are skipped, so a three-byte character
    // counts once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return double(n) * size * 0.5;
  };
  struct Case {
    size_t chars;
    int size;
    float width;
  };
  const Case cases[] = {
      {40, 22, 44 + 40 * 11},  // 460 at 23: still 22
      {60, 14, 44 + 60 * 7},   // shrinks
      {200, 13, 492},          // never below 13, the pill never wider than 492
      {2, 22, 145},            // a short text still gets the narrowest pill
  };
  // The pill is the text plus 44, kept between 145 and 492. Sixty characters at 15 would need 494,
  // so 14 is chosen and gives 464. Two characters need only 66 and are widened to 145.
  for (const Case& c : cases) {
    Chatter::Pill p = Chatter::pill_for(std::string(c.chars, 'x'), w, 906);
    EXPECT_EQ(p.size, c.size) << c.chars;
    EXPECT_FLOAT_EQ(p.rect.w, c.width) << c.chars;
    EXPECT_FLOAT_EQ(p.rect.h, 40);
    EXPECT_FLOAT_EQ(p.rect.x + p.rect.w / 2, 270);
    // The last argument is the pill's middle: 906 - 40 / 2 = 886.
    EXPECT_FLOAT_EQ(p.rect.y, 886);
  }
  // One host is changed step by step, so mods and the taller frame stay set for the checks that
  // follow them.
  FakeVoiceHost h;
  h.state = Screen::END;
  EXPECT_EQ(Chatter::pill_y(h), 872);
  h.mods = true;
  EXPECT_EQ(Chatter::pill_y(h), 920);
  h.state = Screen::BENCH;
  EXPECT_EQ(Chatter::pill_y(h), 926);
  h.frame = {0, -30, 540, 1050};
  EXPECT_EQ(Chatter::pill_y(h), 984);
  h.state = Screen::CASTLE;
  EXPECT_EQ(Chatter::pill_y(h), 163);
  h.state = Screen::MAP;
  EXPECT_LT(Chatter::pill_y(h), 0);
}

}  // namespace
}  // namespace qv
