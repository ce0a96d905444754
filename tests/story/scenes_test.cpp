// The three story scenes and their shared cue protocol, against a fake host.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/locale_pack.h"
#include "platform/files.h"
#include "story/cue_table.h"
#include "story/distress.h"
#include "story/first_shift.h"
#include "story/prologue.h"
#include "view/lunar_spark.h"

namespace qv {
namespace {

// Records every cue and line, every entry into the film and every turn of the globe.
struct FakeHost : PrologueHost {
  std::vector<std::string> heard;  // "sound:key" or "line:id" in the order they came
  std::vector<std::shared_ptr<Node>> overlay;
  // A real parent node, so that a test can check where a scene hangs its heroine.
  Node overlay_root;
  LunarSpark rig;
  Deck::MoonWalk monsters;
  int entered = 0, music = 0, aimed = 0;
  Vec2 focus;
  bool subtitles = true;

  FakeHost() {
    files::set_data_root(QV_DATA);
    rig.setup();
  }
  void cue(const std::string& key, double, double, double) override { heard.push_back("sound:" + key); }
  void say(const std::string& id, bool force) override {
    EXPECT_TRUE(force) << id;  // the scenes' lines are always forced
    heard.push_back("line:" + id);
  }
  // The same text for whatever id is asked; a test changes it between two draws to try other
  // lengths.
  std::string words;  // every line's text
  std::string line_words(const std::string& id) override { return words; }
  std::string line_speaker(const std::string& id) override { return ""; }
  bool subtitles_on() const override { return subtitles; }
  LunarSpark& hero() override { return rig; }
  Deck::MoonWalk& monster_rig() override { return monsters; }
  TextureRef monster_sheet() override { return nullptr; }
  void overlay_child(std::shared_ptr<Node> node) override {
    // The node is kept here as well as attached, so a test can count how many a scene has handed
    // over.
    overlay.push_back(node);
    overlay_root.add_child(node);
  }
  void show_intro() override {
    ++entered;
    // The rig starts out hidden, so if it is visible later the film's own posing has shown it.
    rig.visible = false;
  }
  void film_music() override { ++music; }
  // Fixed angles, which the film test uses to work out where the globe should end up.
  Vec2 first_station_angles() const override { return {0.4f, 0.2f}; }
  void aim_globe(Vec2 f) override {
    ++aimed;
    focus = f;
  }
  TextureRef globe_picture() override { return nullptr; }
};

TEST(CueClock, FiresEveryDueEntryOnceInTableOrder) {
  static constexpr Cue table[] = {sound(0.1, "a", -1, 1), voice(0.1, "b"), sound(0.5, "c", -1, 1),
                                  sound(2.0, "d", -1, 1)};
  FakeHost h;
  CueClock clock;
  // At 0.05 the clock is still short of the first entries at 0.1.
  clock.advance(0.05, table, h);
  EXPECT_TRUE(h.heard.empty());
  clock.advance(0.9, table, h);  // one long frame: three entries fall due at once
  EXPECT_EQ(h.heard, (std::vector<std::string>{"sound:a", "line:b", "sound:c"}));
  // Neither the negative step nor NAN moves the clock, which stays at 0.05 + 0.9 = 0.95. A NAN let
  // into the sum would stay there for good.
  clock.advance(-5, table, h);  // a clock never runs backwards
  clock.advance(NAN, table, h);
  EXPECT_DOUBLE_EQ(clock.t, 0.95);
  clock.advance(1.05, table, h);
  // The step before this brings the clock to about 2.0, right at the last entry, and this one goes
  // clearly past it. The count of 4 shows that the entry fired once over both steps.
  clock.advance(1.0, table, h);
  EXPECT_EQ(h.heard.size(), 4u);
  EXPECT_EQ(h.heard.back(), "sound:d");
}

TEST(CueClock, EveryScenesTableIsInTimeOrder) {
  EXPECT_TRUE(in_time_order(Prologue::AUDIO));
  EXPECT_TRUE(in_time_order(FirstShift::CUES));
  EXPECT_TRUE(in_time_order(Distress::CUES));
  // A table that goes from 1 back to 0.5, to show that the check can fail.
  static constexpr Cue unsorted[] = {sound(1, "a", 0, 1), sound(0.5, "b", 0, 1)};
  EXPECT_FALSE(in_time_order(unsorted));
}

TEST(CaptionSize, FitsTheRoomAndNeverDividesByZero) {
  struct Case {
    float width, want;
  } cases[] = {{0, 28}, {-3, 28}, {NAN, 28}, {INFINITY, 28}, {447, 28}, {894, 14}, {600, 20}, {5000, 14}, {100, 28}};
  // The size is 28 * 447 / width, rounded down and kept within 14 to 28. Width 600 gives 20.86 and
  // so 20; 5000 gives 2.5 and so 14. Zero, negative, NAN and infinite widths keep the full 28.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(caption_size(c.width, 28, 447, 14, 28), c.want) << c.width;
}

TEST(Film, TheSplashEndsAtTwoSecondsWithItsThreeSoundsAndNeverCounts) {
  FakeHost h;
  Prologue film;
  film.start(h, true);
  EXPECT_EQ(h.entered, 1);
  EXPECT_EQ(h.music, 1);
  int frames = 0;
  while (!film.tick(h, 1.0 / 60)) ++frames;
  EXPECT_GE(film.t(), 2.0);
  // The splash ends on the first frame at or past 2 s, so it overshoots by less than one frame.
  EXPECT_LT(film.t(), 2.0 + 1.0 / 60);
  EXPECT_EQ(h.heard, (std::vector<std::string>{"sound:glimmer", "sound:metal_click", "sound:dispatch"}));
  EXPECT_FALSE(film.watched());
  EXPECT_EQ(h.aimed, 0);  // the globe turns only in the full film
}

TEST(Film, TheFullFilmRunsEighteenSecondsFiresAllItsCuesAndCounts) {
  FakeHost h;
  Prologue film;
  film.start(h, false);
  double last = 0;
  while (!film.tick(h, 0.1)) {
    // The film must not count as watched before the tick that ends it.
    EXPECT_FALSE(film.watched());
    // The last time at which the film was still running. Together with the final time it brackets
    // the end within one step of 0.1.
    last = film.t();
  }
  EXPECT_LT(last, 18.0);
  EXPECT_GE(film.t(), 18.0);
  EXPECT_TRUE(film.watched());
  // Sounds and lines together; four of the 26 are the lines checked below.
  ASSERT_EQ(h.heard.size(), 26u);
  std::vector<std::string> lines;
  for (const auto& e : h.heard)
    if (e.rfind("line:", 0) == 0) lines.push_back(e.substr(5));
  EXPECT_EQ(lines, (std::vector<std::string>{"cg_feast", "cg_help", "cg_call", "cg_launch"}));
  // The fly-in ends near the first station, the last of its travel still to go.
  EXPECT_GT(h.aimed, 0);
  // Taken from the film's real end time, since that can overshoot 18. At 18.0 about 0.038 of the
  // way is left, which puts the focus near x 0.348 and y 0.161.
  double travel = 1 - Style::smoothstep(15.0, 18.4, film.t());
  EXPECT_NEAR(h.focus.x, 0.4 + 1.52 * travel - 0.11, 1e-5);
  EXPECT_NEAR(h.focus.y, 0.2 - 0.24 * travel - 0.03, 1e-5);
}

TEST(Film, TheWebGateHoldsTheClockAndTheMusicUntilTheFirstTap) {
  FakeHost h;
  Prologue film;
  film.start(h, false, true);
  EXPECT_TRUE(film.waiting);
  EXPECT_EQ(h.music, 0);
  // Thirty seconds of ticks, longer than the whole film, and still the clock must not start.
  for (int i = 0; i < 300; ++i) EXPECT_FALSE(film.tick(h, 0.1));
  EXPECT_DOUBLE_EQ(film.t(), 0);
  EXPECT_TRUE(h.heard.empty());
  EXPECT_TRUE(film.release_gate());
  EXPECT_FALSE(film.release_gate());  // only the first tap counts
  EXPECT_FALSE(film.tick(h, 0.05));
  // Exactly one step: the time spent waiting at the gate is not added afterwards.
  EXPECT_DOUBLE_EQ(film.t(), 0.05);
  // A new start of the same film forgets that it was seen.
  while (!film.tick(h, 0.1)) {
  }
  EXPECT_TRUE(film.watched());
  film.start(h, false);
  EXPECT_FALSE(film.watched());
  EXPECT_DOUBLE_EQ(film.t(), 0);
}

TEST(Film, TheHeroineShowsOnlyInTheLaunchShot) {
  FakeHost h;
  Prologue film;
  film.start(h, false);
  struct Case {
    double t;
    bool shown;
  } cases[] = {{5, false}, {13.7, false}, {13.8, true}, {14.5, true}, {15.2, true}, {15.3, false}, {17.9, false}};
  // The film only runs forward, so the cases are in rising order of time. Steps are at most 0.05
  // and the last one lands just past the wanted moment, which keeps the edges at 13.8 and 15.3
  // sharp.
  for (const Case& c : cases) {
    while (film.t() < c.t) film.tick(h, std::min(0.05, c.t - film.t() + 1e-9));
    // Visibility is set by pose(), not by tick(), so it has to be called before looking at the
    // rig.
    film.pose(1.0 / 60);
    EXPECT_EQ(h.rig.visible, c.shown) << c.t;
    if (c.shown) {
      EXPECT_TRUE(h.rig.hammer->visible && h.rig.bell->visible);
    }
  }
}

TEST(Film, SubtitlesFollowTheirTimeWindows) {
  struct Case {
    double t;
    const char* id;
    bool own;
  } cases[] = {{1.0, "", false},         {2.1, "cg_feast", false}, {4.27, "cg_feast", false}, {4.28, "", true},
               {5.93, "", true},         {5.94, "", false},        {7.78, "cg_help", false},  {10.1, "", false},
               {10.22, "cg_call", false}, {12.3, "", false},       {12.55, "cg_launch", false}, {15.36, "", false}};
  for (const Case& c : cases) {
    // Compares the characters; comparing two const char* directly would compare addresses.
    EXPECT_STREQ(Prologue::subtitle_at(c.t), c.id) << c.t;
    // The film's own caption fills part of a gap between subtitles: from 4.28 to 5.93 it is up and
    // the subtitle id is empty.
    EXPECT_EQ(Prologue::own_caption_at(c.t), c.own) << c.t;
  }
}

// The sizes of the texts a canvas recorded.
std::vector<float> text_sizes(const Deck& c) {
  std::vector<float> out;
  for (const DrawCmd& d : c.draw_list())
    if (d.kind == DrawKind::Text) out.push_back(d.font_size);
  return out;
}

TEST(Captions, LongLinesShrinkToTheirBoxAndEmptyOnesDrawNoText) {
  FakeHost h;
  // The language setting outlives this test, so the last line puts "zh" back.
  Lang::set_lang("en");
  Prologue film;
  film.start(h, false);
  while (film.t() < 8.5) film.tick(h, 0.1);  // cg_help's window
  Deck ui;
  struct Case {
    std::string words;
    size_t texts;
    float size;
  } cases[] = {{"Help!", 1, 28}, {std::string(120, 'W'), 1, 14}, {"", 0, 0}};
  for (const Case& c : cases) {
    h.words = c.words;
    // Without this the commands of the case before would remain, and sizes[0] would belong to that
    // case.
    ui.clear_draw_list();
    film.controls(h, ui);
    std::vector<float> sizes = text_sizes(ui);
    // An assert and not an expect, because sizes[0] is read next.
    ASSERT_EQ(sizes.size(), c.texts) << c.words;
    // The kit may squeeze a line still too long at the smallest size a little further.
    if (c.texts) {
      // At 28 the tolerance is 0, so a short line must keep its full size exactly.
      EXPECT_NEAR(sizes[0], c.size, c.size == 14 ? 1 : 0) << c.words;
    }
  }
  // The first-station scene keeps its boxes in a line's window even when the line has no text.
  FirstShift scene;
  scene.start(h);
  while (scene.t() < 1.5) scene.tick(h, 0.1);
  h.words = "";
  // Drops what the film drew, so that only this scene's boxes are counted.
  ui.clear_draw_list();
  scene.hud(h, ui);
  int boxes = 0;
  for (const DrawCmd& d : ui.draw_list()) boxes += d.kind == DrawKind::Box;
  EXPECT_GE(boxes, 3);  // the title box, the subtitle box and its tag (and the bar)
  Lang::set_lang("zh");
}

TEST(FirstShift, LastsNinePointSixSecondsAndFiresItsTwentyCues) {
  FakeHost h;
  FirstShift scene;
  scene.start(h);
  double last = 0;
  while (!scene.tick(h, 1.0 / 60)) last = scene.t();
  EXPECT_LT(last, 9.6);
  EXPECT_GE(scene.t(), 9.6);
  EXPECT_EQ(h.heard.size(), 20u);
  // These two places also fix where the lines fall among the sounds.
  EXPECT_EQ(h.heard[3], "line:stage1_lock");
  EXPECT_EQ(h.heard[16], "line:stage1_big");
}

TEST(FirstShift, PosesTheHeroineAndGivesTheRigBackRestored) {
  FakeHost h;
  FirstShift scene;
  scene.start(h);
  float first_bell = 0;
  while (!scene.tick(h, 1.0 / 60)) {
    // Posed after the tick, so the rig matches the scene.t() read on the next line.
    scene.pose(h, 1.0 / 60);
    double t = scene.t();
    LunarSpark& r = h.rig;
    EXPECT_EQ(r.visible, t >= FirstShift::ENTER) << t;
    if (t < FirstShift::ENTER) continue;
    // From 5.11 to 7.08 the hammer is out of her hand, so the rig's own hammer and bell must both
    // be hidden.
    bool in_hand = t < 5.11 || t >= 7.08;
    EXPECT_EQ(r.hammer->visible, in_hand) << t;
    EXPECT_EQ(r.bell->visible, in_hand) << t;
    // The tiny hammer stays tiny frame after frame: the factors never pile up.
    if (t > 3.0 && t < 4.0) {
      // The size on the first frame past 3 s is the yardstick for the rest. The absolute value is
      // used because a mirrored part has a negative scale.
      if (first_bell == 0) first_bell = std::fabs(r.bell->scale.x);
      // A factor of 0.9 multiplied onto the old scale each frame would leave about 0.002 of it
      // after 60 frames, far outside this band of a fifth.
      EXPECT_NEAR(std::fabs(r.bell->scale.x), first_bell, first_bell * 0.2f) << t;
    }
    if (t > 8.0) {
      EXPECT_GT(std::fabs(r.bell->scale.x), 3 * first_bell) << t;  // grown giant
    }
  }
  // Zero would mean that no frame fell between 3 and 4 s and the size checks above had nothing to
  // compare with.
  EXPECT_GT(first_bell, 0);
  // The release point follows her hand, the rebound's target her head.
  EXPECT_NE(scene.release, (Vec2{256, 556}));
  // y grows downwards, so a smaller value is higher up.
  EXPECT_LT(scene.target.y, h.rig.position.y);
  // The rig is put out of order on purpose, so the checks below can only pass if end_pose() resets
  // rotation, colour and hammer. The rig itself must end up hidden.
  h.rig.rotation = 0.3f;
  h.rig.self_modulate = Color(1, 0, 0, 1);
  h.rig.hammer->visible = false;
  scene.end_pose(h);
  EXPECT_FALSE(h.rig.visible);
  EXPECT_TRUE(h.rig.hammer->visible);
  EXPECT_TRUE(h.rig.bell->visible);
  EXPECT_FLOAT_EQ(h.rig.rotation, 0);
  EXPECT_EQ(h.rig.self_modulate, Style::WHITE);
}

TEST(FirstShift, SubtitleWindows) {
  struct Case {
    double t;
    const char* id;
  } cases[] = {{0.5, ""}, {0.78, "stage1_lock"}, {2.83, ""}, {3.5, "stage1_sure"}, {5, ""}, {7.05, "stage1_big"},
               {9.55, ""}};
  // The times lie inside the three windows and in the gaps around them, where the id must be
  // empty.
  for (const Case& c : cases) EXPECT_STREQ(FirstShift::subtitle_at(c.t), c.id) << c.t;
}

TEST(Distress, LastsNineEightyFiveWithItsOwnHeroineOnTheOverlay) {
  FakeHost h;
  Distress scene;
  scene.open(h);
  ASSERT_TRUE(scene.hero);
  ASSERT_EQ(h.overlay.size(), 1u);
  EXPECT_EQ(scene.hero->parent(), &h.overlay_root);
  EXPECT_FALSE(scene.hero->visible);
  double last = 0;
  while (!scene.tick(h, 1.0 / 60)) {
    last = scene.t();
    // Checked on each running frame, so she may appear neither early nor late: hidden before RUN
    // and shown from it on.
    EXPECT_EQ(scene.hero->visible, last >= Distress::RUN) << last;
  }
  EXPECT_LT(last, 9.85);
  EXPECT_GE(scene.t(), 9.85);
  EXPECT_EQ(h.heard.size(), 19u);
  // A second run reuses the rig made the first time.
  auto first = scene.hero;
  scene.open(h);
  EXPECT_EQ(scene.hero, first);
  // Still one node: opening again must not hang a second heroine on the overlay.
  EXPECT_EQ(h.overlay.size(), 1u);
  EXPECT_DOUBLE_EQ(scene.t(), 0);
}

TEST(Distress, TheHeroineNeverShowsOutsideTheScenesState) {
  FakeHost h;
  Distress scene;
  scene.open(h);
  while (scene.t() < 7) scene.tick(h, 0.1);
  // At 7 s she is already on screen. Without this the final check could pass even if she had never
  // appeared.
  ASSERT_TRUE(scene.hero->visible);
  scene.overlay_drawn(Screen::DISTRESS);
  EXPECT_TRUE(scene.hero->visible);
  // Drawing the overlay for another screen is what hides her, even though the scene was stopped
  // halfway and never reached its end.
  scene.overlay_drawn(Screen::MAP);
  EXPECT_FALSE(scene.hero->visible);
}

TEST(Distress, ShakeAndStages) {
  EXPECT_EQ(Distress::shake(1.0), (Vec2{0, 0}));
  EXPECT_GT(Distress::shake(2.2).length(), 3);
  // Dead still between the two jolts: an exact zero and not just a small leftover.
  EXPECT_EQ(Distress::shake(5.0), (Vec2{0, 0}));
  EXPECT_GT(Distress::shake(6.7).length(), 1);
  struct Case {
    double t;
    int stage;
  } cases[] = {{0, 0}, {2.11, 0}, {2.12, 1}, {2.98, 2}, {5.23, 3}, {7.45, 3}, {7.46, 4}, {9.8, 4}};
  // The pairs 2.11 and 2.12, and 7.45 and 7.46, pin two of the stage changes to a hundredth of a
  // second.
  for (const Case& c : cases) EXPECT_EQ(Distress::stage_at(c.t), c.stage) << c.t;
}

}  // namespace
}  // namespace qv
