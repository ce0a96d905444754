#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "frame/quorvane.h"
#include "root_fixture.h"
#include "platform/files.h"

namespace qv {
namespace {

using UI = Quorvane::UI;

class InputTest : public test::RootFixture {
 protected:

  // Puts the root into a state the way the game gets there.
  void enter(const std::string& s) {
    Quorvane& h = *root;
    if (s == "ready" || s == "live" || s == "pause" || s == "draft" || s == "end") {
      h.start(0);
      ASSERT_EQ(h.state, "ready");
      if (s != "ready") h.state = "live";
      if (s == "pause") h.freeze();
      if (s == "draft") {
        h.state = "draft";
        h.module_time = 1;
      }
      if (s == "end") {
        h.finish();
        h.results_clock = 0.4;
      }
      return;
    }
    if (s == "map") return h.home();
    if (s == "castle") return h.castle_view();
    if (s == "base") return h.base_view();
    if (s == "bench") return h.workbench();
    if (s == "opening" || s == "finale") return h.roll_story(s == "finale");
    h.state = s;
  }

  // Presses and drags as the platform delivers them, in window pixels.
  void event(InputEvent::Type type, Vec2 at, int finger = 0) {
    InputEvent e;
    e.type = type;
    e.pos = at;
    e.finger = finger;
    root->input(e);
  }

};

enum class Act { Press, Space, Back };

struct Case {
  const char* from;
  Act act;
  Vec2 at;
  const char* to;
};

const Vec2 NONE{};

TEST_F(InputTest, EveryStateRoutesPressesSpaceAndBack) {
  const Case cases[] = {
      {"title", Act::Press, UI::SETTINGS.center(), "options"},
      {"title", Act::Press, UI::GO.center(), "distress"},  // no film seen: the rescue opening first
      {"title", Act::Press, UI::THEATER.center(), "vignette"},
      {"title", Act::Press, UI::TITLE_REPLAY.center(), "intro"},
      {"title", Act::Space, NONE, "distress"},
      {"options", Act::Back, NONE, "title"},
      {"options", Act::Press, UI::RETURN.center(), "title"},  // the stand-in page's back button
      {"options", Act::Space, NONE, "options"},
      {"map", Act::Press, UI::RETURN.center(), "title"},
      {"map", Act::Press, UI::HOME_BASE.center(), "castle"},
      {"map", Act::Press, UI::RECIPES.center(), "recipes"},
      {"map", Act::Press, UI::DIARY.center(), "album"},
      {"map", Act::Press, UI::GO.center(), "vignette"},  // station 1's scene comes before its first day
      {"map", Act::Space, NONE, "vignette"},
      {"map", Act::Back, NONE, "title"},
      {"runner", Act::Press, UI::RETURN.center(), "map"},
      {"runner", Act::Back, NONE, "map"},
      {"runner", Act::Space, NONE, "runner"},
      {"recipes", Act::Press, UI::RETURN.center(), "map"},
      {"recipes", Act::Press, UI::GO.center(), "vignette"},
      {"recipes", Act::Space, NONE, "map"},
      {"recipes", Act::Back, NONE, "map"},
      {"album", Act::Press, UI::RETURN.center(), "map"},
      {"album", Act::Press, UI::REPLAY.center(), "opening"},
      {"album", Act::Press, UI::GO.center(), "map"},
      {"album", Act::Space, NONE, "map"},
      {"album", Act::Back, NONE, "map"},
      {"logbook", Act::Press, UI::RETURN.center(), "album"},
      {"logbook", Act::Back, NONE, "album"},
      {"logbook", Act::Space, NONE, "logbook"},
      {"castle", Act::Space, NONE, "vignette"},  // leave_castle goes on to the station
      {"castle", Act::Back, NONE, "map"},
      {"castle", Act::Press, UI::RETURN.center(), "map"},
      {"base", Act::Space, NONE, "bench"},
      {"base", Act::Back, NONE, "castle"},
      {"distress", Act::Space, NONE, "distress"},
      {"distress", Act::Back, NONE, "distress"},
      {"opening", Act::Back, NONE, "opening"},
      {"finale", Act::Space, NONE, "finale"},
      {"vignette", Act::Back, NONE, "vignette"},
      {"intro", Act::Back, NONE, "intro"},
      {"bench", Act::Space, NONE, "ready"},
      {"bench", Act::Back, NONE, "map"},
      {"ready", Act::Press, UI::PAUSE.center(), "pause"},
      {"ready", Act::Back, NONE, "pause"},
      {"ready", Act::Space, NONE, "ready"},
      {"live", Act::Press, UI::PAUSE.center(), "pause"},
      {"live", Act::Back, NONE, "pause"},
      {"draft", Act::Back, NONE, "draft"},  // the pick must be made
      {"draft", Act::Space, NONE, "draft"},
      {"draft", Act::Press, UI::option_area(0).center(), "live"},
      {"pause", Act::Space, NONE, "live"},
      {"pause", Act::Back, NONE, "live"},
      {"pause", Act::Press, UI::TOP.center(), "live"},
      {"pause", Act::Press, UI::NEXT.center(), "ready"},
      {"pause", Act::Press, UI::BACK.center(), "map"},
      {"end", Act::Press, UI::TOP.center(), "ready"},  // a loss retries
      {"end", Act::Press, UI::NEXT.center(), "bench"},
      {"end", Act::Press, UI::BACK.center(), "map"},
      {"end", Act::Space, NONE, "ready"},
      {"end", Act::Back, NONE, "map"},
  };
  for (const Case& c : cases) {
    // One root for the table: reset what the previous case may have changed.
    root->save_data->clear();
    root->daily.active = false;
    root->control = -1;
    root->select_level(1);
    enter(c.from);
    ASSERT_EQ(root->state, c.from);
    std::string what = std::string(c.from) + (c.act == Act::Press ? " press" : c.act == Act::Space ? " space" : " back");
    if (c.act == Act::Press) root->press(c.at, 0);
    if (c.act == Act::Space) root->key_press(SDLK_SPACE);
    if (c.act == Act::Back) root->back_action();
    EXPECT_EQ(root->state, c.to) << what << " at " << c.at.x << "," << c.at.y;
  }
}

TEST_F(InputTest, SoundIsTestedFirstExceptOnTheNightTheCastleAndTheScenes) {
  for (const char* s : {"title", "options", "map", "runner", "recipes", "album", "logbook", "daily", "base",
                        "distress", "opening", "finale", "market", "bench", "draft", "pause", "end"}) {
    root->muted = false;
    enter(s);
    root->press(UI::SOUND.center(), 0);
    EXPECT_TRUE(root->muted) << s;
    EXPECT_EQ(root->state, s);
  }
  // SOUND overlaps FAST and PAUSE; on the night they win.
  for (const char* s : {"intro", "vignette", "ready", "live", "castle"}) {
    root->muted = false;
    enter(s);
    root->press({430, 40}, 0);
    EXPECT_FALSE(root->muted) << s;
  }
}

TEST_F(InputTest, TheMapButtonsAndTheGoRow) {
  enter("map");
  root->press(UI::FORWARD.center(), 0);
  EXPECT_EQ(root->level, 2);
  root->press(UI::PREV.center(), 0);
  root->press(UI::PREV.center(), 0);
  EXPECT_EQ(root->level, 1);  // clamped
  root->select_level(7);
  root->press(UI::LOCATE.center(), 0);
  EXPECT_EQ(root->level, root->next_main);
  root->press(UI::RANK.center(), 0);
  EXPECT_EQ(root->difficulty, 1);
  EXPECT_EQ(jint(root->selected, "level"), root->level);  // re-planned
  root->key_press(SDLK_RIGHT);
  EXPECT_EQ(root->level, 2);

  // Without the second runner its corner of the go row is GO; the half-open edge at x 164 too.
  ASSERT_FALSE(root->ali_available());
  root->select_level(1);
  root->press({100, 850}, 0);
  EXPECT_EQ(root->state, "vignette");
}

TEST_F(InputTest, TheRunnerButtonLiesInsideGo) {
  // The runner comes with station 1's first clear once the first crew member has a room.
  root->daily_rules["ali"] = {{"unlock", 1}};
  (*root->save_data)["stars_1"] = 1;
  ASSERT_FALSE(root->town.require.empty());
  root->town.lv = root->town.require[0];
  root->reload_map();
  ASSERT_TRUE(root->ali_available());
  struct { Vec2 at; const char* to; } cases[] = {
      {{100, 850}, "runner"}, {{163.9f, 850}, "runner"}, {{164, 850}, "bench"}, {{170, 850}, "bench"}};
  (*root->save_data)["station1_intro"] = true;
  for (auto c : cases) {
    enter("map");
    root->select_level(root->next_main);
    root->press(c.at, 0);
    EXPECT_TRUE(root->state == c.to || (std::string(c.to) == "bench" && root->state == "market"))
        << c.at.x << " -> " << root->state;
  }
}

TEST_F(InputTest, TheStampStripWinsOverTheLowerChapterRows) {
  const json& story = jget(root->book, "story");
  ASSERT_GE(story.size(), 8u);
  ASSERT_TRUE(UI::chapter_area(7).has_point({100, 650}));
  enter("album");
  root->press({100, 650}, 0);
  EXPECT_EQ(root->state, "logbook");

  enter("album");
  root->press({100, 617}, 0);  // chapter 7's row above the strip
  EXPECT_EQ(root->state, "map");
  EXPECT_EQ(root->level, to_int(story[7]));

  enter("album");
  root->press(UI::chapter_area(1).center(), 0);
  EXPECT_EQ(root->level, to_int(story[1]));
}

TEST_F(InputTest, ResultsIgnoreEarlyPressesAndKeysActOnlyWhereTheyBelong) {
  enter("end");
  root->results_clock = 0.2;
  root->press(UI::TOP.center(), 0);
  EXPECT_EQ(root->state, "end");
  root->results_clock = 0.4;
  root->key_press(SDLK_p);
  EXPECT_EQ(root->state, "end");  // P on the results does nothing
  root->key_press(SDLK_r);
  EXPECT_EQ(root->state, "ready");

  // A pause during the run-in returns to the run-in.
  root->freeze();
  EXPECT_EQ(root->state, "pause");
  EXPECT_EQ(root->before, "ready");
  root->key_press(SDLK_p);
  EXPECT_EQ(root->state, "ready");

  root->state = "live";
  int rate = root->night_rate;
  root->key_press(SDLK_f);
  EXPECT_NE(root->night_rate, rate);
  root->key_press(SDLK_m);
  EXPECT_TRUE(root->muted);
  root->key_press(SDLK_ESCAPE);
  EXPECT_EQ(root->state, "pause");
}

TEST_F(InputTest, ADailyRunsResultsBelongToTheDaily) {
  enter("end");
  root->daily.active = true;
  root->back_action();
  EXPECT_EQ(root->state, "end");  // the daily's screen opens (its own state change)
  root->press(UI::NEXT.center(), 0);
  EXPECT_EQ(root->state, "end");  // another daily run, never a campaign retry
  root->key_press(SDLK_r);
  EXPECT_EQ(root->state, "end");
  root->press(UI::BACK.center(), 0);
  EXPECT_EQ(root->state, "map");
}

TEST_F(InputTest, OneFingerSteersWhileOthersCanStillPressTheButtons) {
  enter("live");
  Quorvane& h = *root;
  h.press({480, 600}, 0);
  EXPECT_EQ(h.control, 0);
  EXPECT_NEAR(h.race->aim, 0.91, 1e-9);  // clamped
  h.press({60, 600}, 1);  // a second finger on the span
  EXPECT_EQ(h.control, 0);
  EXPECT_NEAR(h.race->aim, 0.91, 1e-9);
  h.drag({60, 600}, 1);
  EXPECT_NEAR(h.race->aim, 0.91, 1e-9);
  h.drag({270, 500}, 0);
  EXPECT_NEAR(h.race->aim, 0, 1e-9);

  int rate = h.night_rate;
  h.press(UI::FAST.center(), 1);
  EXPECT_NE(h.night_rate, rate);
  h.press(h.skill_center(), 1);  // the burst dial casts without taking the aim
  EXPECT_EQ(h.control, 0);
  EXPECT_NEAR(h.race->aim, 0, 1e-9);
  h.press(UI::PAUSE.center(), 1);
  EXPECT_EQ(h.state, "pause");
  EXPECT_EQ(h.control, -1);  // pausing drops the drag
}

TEST_F(InputTest, TheMouseIsFinger99AndMotionAloneSteersNothing) {
  root->playback = false;
  enter("live");
  Quorvane& h = *root;
  h.race->aim = 0;
  event(InputEvent::Type::MouseMotion, {480, 600});
  EXPECT_EQ(h.race->aim, 0);
  event(InputEvent::Type::MouseDown, {375, 600}, SDL_BUTTON_LEFT);
  EXPECT_EQ(h.control, Quorvane::MOUSE);
  EXPECT_NEAR(h.race->aim, 0.5, 1e-6);
  event(InputEvent::Type::MouseMotion, {165, 600});
  EXPECT_NEAR(h.race->aim, -0.5, 1e-6);
  event(InputEvent::Type::MouseUp, {165, 600}, SDL_BUTTON_LEFT);
  EXPECT_EQ(h.control, -1);
  event(InputEvent::Type::MouseMotion, {375, 600});
  EXPECT_NEAR(h.race->aim, -0.5, 1e-6);
  event(InputEvent::Type::MouseDown, {375, 600}, SDL_BUTTON_RIGHT);
  EXPECT_EQ(h.control, -1);  // only the left button presses
}

TEST_F(InputTest, HeldKeysSteerAtTheirRateUntilTheEdge) {
  root->playback = false;
  enter("live");
  Quorvane& h = *root;
  std::set<int> down;
  h.key_held = [&](int code) { return down.count(code) > 0; };
  struct Step {
    std::set<int> keys;
    double aim_before, aim_after;
  };
  const double step = 2.62 / 60;
  const Step steps[] = {
      {{SDL_SCANCODE_D}, 0, step},
      {{SDL_SCANCODE_RIGHT}, 0, step},
      {{SDL_SCANCODE_A}, 0, -step},
      {{SDL_SCANCODE_LEFT}, 0.5, 0.5 - step},
      {{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0.2, 0.2},  // both sides cancel
      {{SDL_SCANCODE_D}, 0.9, 0.91},                 // the edge of the span
      {{}, 0.3, 0.3},
  };
  for (const Step& s : steps) {
    down = s.keys;
    h.race->aim = s.aim_before;
    h.frame_tick(1.0 / 60);
    EXPECT_NEAR(h.race->aim, s.aim_after, 1e-9) << "from " << s.aim_before;
  }
  h.playback = true;  // a recorded run steers only from its trace
  down = {SDL_SCANCODE_D};
  h.race->aim = 0;
  h.frame_tick(1.0 / 60);
  EXPECT_EQ(h.race->aim, 0);
}

TEST_F(InputTest, WindowPixelsBecomeCanvasUnits) {
  root->playback = false;
  root->resize(1080, 1920);
  enter("live");
  event(InputEvent::Type::TouchDown, {750, 1200}, 3);  // canvas (375, 600)
  EXPECT_EQ(root->control, 3);
  EXPECT_NEAR(root->race->aim, 0.5, 1e-6);
  root->resize(1000, 1000);  // canvas at x 218.75, factor 1000/960
  event(InputEvent::Type::TouchDrag, {218.75f + 165 * 1000 / 960.0f, 500}, 3);
  EXPECT_NEAR(root->race->aim, -0.5, 1e-4);
}

TEST_F(InputTest, PlaybackIgnoresEveryEvent) {
  enter("live");
  event(InputEvent::Type::TouchDown, UI::PAUSE.center(), 0);
  EXPECT_EQ(root->state, "live");
  InputEvent key;
  key.type = InputEvent::Type::KeyDown;
  key.key = SDLK_ESCAPE;
  root->input(key);
  event(InputEvent::Type::FocusLost, NONE);
  EXPECT_EQ(root->state, "live");
}

TEST_F(InputTest, KeyRepeatsAndReleasesDoNothing) {
  root->playback = false;
  enter("live");
  InputEvent key;
  key.type = InputEvent::Type::KeyDown;
  key.key = SDLK_p;
  key.repeat = true;
  root->input(key);
  EXPECT_EQ(root->state, "live");
  key.type = InputEvent::Type::KeyUp;
  key.repeat = false;
  root->input(key);
  EXPECT_EQ(root->state, "live");
  key.type = InputEvent::Type::KeyDown;
  root->input(key);
  EXPECT_EQ(root->state, "pause");
}

TEST_F(InputTest, LosingFocusPausesTheNightAndEndsEveryDrag) {
  root->playback = false;
  enter("live");
  root->press({300, 600}, 2);
  event(InputEvent::Type::FocusLost, NONE);
  EXPECT_EQ(root->state, "pause");
  EXPECT_EQ(root->control, -1);
  event(InputEvent::Type::FocusLost, NONE);
  EXPECT_EQ(root->state, "pause");  // a second loss does not resume
  event(InputEvent::Type::BackRequest, NONE);
  EXPECT_EQ(root->state, "live");

  // On the map a lost drag settles on the station it had reached.
  enter("map");
  Vec2 start = MoonGlobe::PLAYFIELD.center();
  root->press(start, 0);
  ASSERT_EQ(root->control, 0);
  ASSERT_TRUE(root->globe->dragging);
  for (int i = 1; i <= 20 && root->level == 1; ++i) root->drag(start - Vec2{float(12 * i), 0}, 0);
  int reached = root->globe->selection + 1;
  EXPECT_NE(reached, 1);
  EXPECT_EQ(root->level, reached);  // the card follows the drag
  event(InputEvent::Type::FocusLost, NONE);
  EXPECT_FALSE(root->globe->dragging);
  EXPECT_EQ(root->level, reached);
  EXPECT_EQ(root->control, -1);
}

TEST_F(InputTest, AGlobeDragBelongsToItsFinger) {
  enter("map");
  Vec2 start = MoonGlobe::PLAYFIELD.center();
  root->press(start, 1);
  root->press(start, 2);  // a second finger starts nothing
  EXPECT_EQ(root->control, 1);
  root->drag(start + Vec2{200, 0}, 2);
  EXPECT_EQ(root->level, 1);
  root->release(start, 2);
  EXPECT_EQ(root->control, 1);
  root->release(start, 1);  // a tap without a marker keeps the station
  EXPECT_EQ(root->control, -1);
  EXPECT_FALSE(root->globe->dragging);
  EXPECT_EQ(root->state, "map");
}

TEST_F(InputTest, BackOnTheTitleQuits) {
  root->back_action();
  EXPECT_TRUE(root->quit_requested);
}

}  // namespace
}  // namespace qv
