/*
 * Drives the root with presses, drags, keys, focus changes and back requests, then checks the
 * screen it lands on and which finger holds control. Tests usually reach a starting screen through
 * enter(), then either call press, drag and key_press directly in canvas units or send an
 * InputEvent in window pixels through event(). Events are dropped while playback is on, and the
 * fixture starts that way, so a test that expects an event to act first sets playback to false.
 * The control field holds the finger that steers or turns the globe, or -1 when none does.
 */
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
  void enter(Screen s) {
    // The night screens all begin with start(0), which gives READY, and are moved on from there.
    // PAUSE goes through freeze() from LIVE, so that resuming has a screen to return to. A failed
    // ASSERT leaves only this helper, not the calling test.
    Quorvane& h = *root;
    if (s == Screen::READY || s == Screen::LIVE || s == Screen::PAUSE || s == Screen::DRAFT || s == Screen::END) {
      h.start(0);
      ASSERT_EQ(h.state, Screen::READY);
      if (s != Screen::READY) h.state = Screen::LIVE;
      if (s == Screen::PAUSE) h.freeze();
      if (s == Screen::DRAFT) {
        h.state = Screen::DRAFT;
        h.module_time = 1;
      }
      if (s == Screen::END) {
        h.finish();
        // Sets the clock past the short time in which the results ignore presses: 0.2 is still too
        // early, 0.4 is accepted.
        h.results_clock = 0.4;
      }
      return;
    }
    if (s == Screen::MAP) return h.home();
    if (s == Screen::CASTLE) return h.castle_view();
    if (s == Screen::BASE) return h.base_view();
    if (s == Screen::BENCH) return h.workbench();
    if (s == Screen::OPENING || s == Screen::FINALE) return h.roll_story(s == Screen::FINALE);
    h.state = s;
  }

  // Presses and drags as the platform delivers them, in window pixels.
  void event(InputEvent::Type type, Vec2 at, int finger = 0) {
    // For mouse buttons the finger field carries the button, so MOUSE_LEFT is passed in that
    // place. The window pixels equal canvas units until a test resizes the window.
    InputEvent e;
    e.type = type;
    e.pos = at;
    e.finger = finger;
    root->input(e);
  }

};

enum class Act { Press, Space, Back };

// One row of the routing table; the position matters for presses only, and the other acts pass
// NONE.
struct Case {
  Screen from;
  Act act;
  Vec2 at;
  Screen to;
};

const Vec2 NONE{};

TEST_F(InputTest, EveryStateRoutesPressesSpaceAndBack) {
  // Each row starts from an empty save at station 1, and that decides some targets: with
  // station1_intro set, for instance, GO on the map no longer stops at VIGNETTE. A row whose
  // target equals its start checks that the act does not leave the screen.
  const Case cases[] = {
      {Screen::TITLE, Act::Press, UI::SETTINGS.center(), Screen::OPTIONS},
      {Screen::TITLE, Act::Press, UI::GO.center(), Screen::DISTRESS},  // no film seen: the rescue opening first
      {Screen::TITLE, Act::Press, UI::THEATER.center(), Screen::VIGNETTE},
      {Screen::TITLE, Act::Press, UI::TITLE_REPLAY.center(), Screen::INTRO},
      {Screen::TITLE, Act::Space, NONE, Screen::DISTRESS},
      {Screen::OPTIONS, Act::Back, NONE, Screen::TITLE},
      {Screen::OPTIONS, Act::Press, UI::RETURN.center(), Screen::TITLE},  // the stand-in page's back button
      {Screen::OPTIONS, Act::Space, NONE, Screen::OPTIONS},
      {Screen::MAP, Act::Press, UI::RETURN.center(), Screen::TITLE},
      {Screen::MAP, Act::Press, UI::HOME_BASE.center(), Screen::CASTLE},
      {Screen::MAP, Act::Press, UI::RECIPES.center(), Screen::RECIPES},
      {Screen::MAP, Act::Press, UI::DIARY.center(), Screen::ALBUM},
      {Screen::MAP, Act::Press, UI::GO.center(), Screen::VIGNETTE},  // station 1's scene comes before its first day
      {Screen::MAP, Act::Space, NONE, Screen::VIGNETTE},
      {Screen::MAP, Act::Back, NONE, Screen::TITLE},
      {Screen::RUNNER, Act::Press, UI::RETURN.center(), Screen::MAP},
      {Screen::RUNNER, Act::Back, NONE, Screen::MAP},
      {Screen::RUNNER, Act::Space, NONE, Screen::RUNNER},
      {Screen::RECIPES, Act::Press, UI::RETURN.center(), Screen::MAP},
      {Screen::RECIPES, Act::Press, UI::GO.center(), Screen::VIGNETTE},
      {Screen::RECIPES, Act::Space, NONE, Screen::MAP},
      {Screen::RECIPES, Act::Back, NONE, Screen::MAP},
      {Screen::ALBUM, Act::Press, UI::RETURN.center(), Screen::MAP},
      {Screen::ALBUM, Act::Press, UI::REPLAY.center(), Screen::OPENING},
      {Screen::ALBUM, Act::Press, UI::GO.center(), Screen::MAP},
      {Screen::ALBUM, Act::Space, NONE, Screen::MAP},
      {Screen::ALBUM, Act::Back, NONE, Screen::MAP},
      {Screen::LOGBOOK, Act::Press, UI::RETURN.center(), Screen::ALBUM},
      {Screen::LOGBOOK, Act::Back, NONE, Screen::ALBUM},
      {Screen::LOGBOOK, Act::Space, NONE, Screen::LOGBOOK},
      {Screen::CASTLE, Act::Space, NONE, Screen::VIGNETTE},  // leave_castle goes on to the station
      {Screen::CASTLE, Act::Back, NONE, Screen::MAP},
      {Screen::CASTLE, Act::Press, UI::RETURN.center(), Screen::MAP},
      {Screen::BASE, Act::Space, NONE, Screen::BENCH},
      {Screen::BASE, Act::Back, NONE, Screen::CASTLE},
      {Screen::DISTRESS, Act::Space, NONE, Screen::DISTRESS},
      {Screen::DISTRESS, Act::Back, NONE, Screen::DISTRESS},
      {Screen::OPENING, Act::Back, NONE, Screen::OPENING},
      {Screen::FINALE, Act::Space, NONE, Screen::FINALE},
      {Screen::VIGNETTE, Act::Back, NONE, Screen::VIGNETTE},
      {Screen::INTRO, Act::Back, NONE, Screen::INTRO},
      {Screen::BENCH, Act::Space, NONE, Screen::READY},
      {Screen::BENCH, Act::Back, NONE, Screen::MAP},
      {Screen::READY, Act::Press, UI::PAUSE.center(), Screen::PAUSE},
      {Screen::READY, Act::Back, NONE, Screen::PAUSE},
      {Screen::READY, Act::Space, NONE, Screen::READY},
      {Screen::LIVE, Act::Press, UI::PAUSE.center(), Screen::PAUSE},
      {Screen::LIVE, Act::Back, NONE, Screen::PAUSE},
      {Screen::DRAFT, Act::Back, NONE, Screen::DRAFT},  // the pick must be made
      {Screen::DRAFT, Act::Space, NONE, Screen::DRAFT},
      {Screen::DRAFT, Act::Press, UI::option_area(0).center(), Screen::LIVE},
      {Screen::PAUSE, Act::Space, NONE, Screen::LIVE},
      {Screen::PAUSE, Act::Back, NONE, Screen::LIVE},
      {Screen::PAUSE, Act::Press, UI::TOP.center(), Screen::LIVE},
      {Screen::PAUSE, Act::Press, UI::NEXT.center(), Screen::READY},
      {Screen::PAUSE, Act::Press, UI::BACK.center(), Screen::MAP},
      {Screen::END, Act::Press, UI::TOP.center(), Screen::READY},  // a loss retries
      {Screen::END, Act::Press, UI::NEXT.center(), Screen::BENCH},
      {Screen::END, Act::Press, UI::BACK.center(), Screen::MAP},
      {Screen::END, Act::Space, NONE, Screen::READY},
      {Screen::END, Act::Back, NONE, Screen::MAP},
  };
  for (const Case& c : cases) {
    // One root for the table: reset what the previous case may have changed.
    root->save_data->clear();
    root->daily.active = false;
    // A press in the previous row may still own the drag, and a held control would keep the next
    // press from taking it.
    root->control = -1;
    root->select_level(1);
    enter(c.from);
    // enter() can give up early, so this keeps a row from being judged from the wrong screen.
    ASSERT_EQ(root->state, c.from);
    std::string what = std::string(name_of(c.from)) + (c.act == Act::Press   ? " press"
                                                       : c.act == Act::Space ? " space"
                                                                             : " back");
    if (c.act == Act::Press) root->press(c.at, 0);
    if (c.act == Act::Space) root->key_press(Key::SPACE);
    if (c.act == Act::Back) root->back_action();
    EXPECT_EQ(root->state, c.to) << what << " at " << c.at.x << "," << c.at.y;
  }
}

TEST_F(InputTest, SoundIsTestedFirstExceptOnTheNightTheCastleAndTheScenes) {
  for (Screen s : {Screen::TITLE, Screen::OPTIONS, Screen::MAP, Screen::RUNNER, Screen::RECIPES, Screen::ALBUM,
                   Screen::LOGBOOK, Screen::DAILY, Screen::BASE, Screen::DISTRESS, Screen::OPENING, Screen::FINALE,
                   Screen::MARKET, Screen::BENCH, Screen::DRAFT, Screen::PAUSE, Screen::END}) {
    // The previous round ended muted, and a second press would turn the sound on again.
    root->muted = false;
    enter(s);
    root->press(UI::SOUND.center(), 0);
    EXPECT_TRUE(root->muted) << s;
    EXPECT_EQ(root->state, s);
  }
  // SOUND overlaps FAST and PAUSE; on the night they win.
  for (Screen s : {Screen::INTRO, Screen::VIGNETTE, Screen::READY, Screen::LIVE, Screen::CASTLE}) {
    root->muted = false;
    enter(s);
    // This point lies in both SOUND and FAST. Only the mute is checked, as on the night the same
    // press belongs to FAST.
    root->press({430, 40}, 0);
    EXPECT_FALSE(root->muted) << s;
  }
}

TEST_F(InputTest, TheMapButtonsAndTheGoRow) {
  enter(Screen::MAP);
  root->press(UI::FORWARD.center(), 0);
  EXPECT_EQ(root->level, 2);
  root->press(UI::PREV.center(), 0);
  root->press(UI::PREV.center(), 0);
  EXPECT_EQ(root->level, 1);  // clamped
  root->select_level(7);
  // Station 7 is ahead of the campaign, so LOCATE must leave it for next_main. That is 1 here,
  // which is why the RIGHT key below ends on 2.
  root->press(UI::LOCATE.center(), 0);
  EXPECT_EQ(root->level, root->next_main);
  root->press(UI::RANK.center(), 0);
  EXPECT_EQ(root->difficulty, 1);
  EXPECT_EQ(jint(root->selected, "level"), root->level);  // re-planned
  root->key_press(Key::RIGHT);
  EXPECT_EQ(root->level, 2);

  // Without the second runner its corner of the go row is GO; the half-open edge at x 164 too.
  ASSERT_FALSE(root->ali_available());
  root->select_level(1);
  root->press({100, 850}, 0);
  EXPECT_EQ(root->state, Screen::VIGNETTE);
}

TEST_F(InputTest, TheRunnerButtonLiesInsideGo) {
  // The runner comes with station 1's first clear once the first crew member has a room.
  root->daily_rules["ali"] = {{"unlock", 1}};
  (*root->save_data)["stars_1"] = 1;
  // The first requirement is read by index next, so an empty list has to stop the test here.
  ASSERT_FALSE(root->town.require.empty());
  root->town.lv = root->town.require[0];
  root->reload_map();
  ASSERT_TRUE(root->ali_available());
  // The button's right edge is at 164 and exclusive: 163.9 still opens the runner, while 164
  // already belongs to GO.
  struct {
    Vec2 at;
    Screen to;
  } cases[] = {{{100, 850}, Screen::RUNNER},
               {{163.9f, 850}, Screen::RUNNER},
               {{164, 850}, Screen::BENCH},
               {{170, 850}, Screen::BENCH}};
  (*root->save_data)["station1_intro"] = true;
  for (auto c : cases) {
    enter(Screen::MAP);
    root->select_level(root->next_main);
    root->press(c.at, 0);
    // GO may lead to the market instead of the bench; either one shows that the press went to GO
    // and not to the runner.
    EXPECT_TRUE(root->state == c.to || (c.to == Screen::BENCH && root->state == Screen::MARKET))
        << c.at.x << " -> " << root->state;
  }
}

TEST_F(InputTest, TheStampStripWinsOverTheLowerChapterRows) {
  const json& story = jget(root->book, "story");
  // Chapters count from 0, so reading story[7] below needs eight of them.
  ASSERT_GE(story.size(), 8u);
  ASSERT_TRUE(UI::chapter_area(7).has_point({100, 650}));
  enter(Screen::ALBUM);
  // The point lies in both the strip and chapter 7's row. Were the rows tested first, this would
  // open the chapter's station on the map instead of the logbook.
  root->press({100, 650}, 0);
  EXPECT_EQ(root->state, Screen::LOGBOOK);

  enter(Screen::ALBUM);
  root->press({100, 617}, 0);  // chapter 7's row above the strip
  EXPECT_EQ(root->state, Screen::MAP);
  EXPECT_EQ(root->level, to_int(story[7]));

  enter(Screen::ALBUM);
  root->press(UI::chapter_area(1).center(), 0);
  EXPECT_EQ(root->level, to_int(story[1]));
}

TEST_F(InputTest, ResultsIgnoreEarlyPressesAndKeysActOnlyWhereTheyBelong) {
  enter(Screen::END);
  // At 0.4 the same press retries, as the routing table shows, so the clock is what holds it back.
  root->results_clock = 0.2;
  root->press(UI::TOP.center(), 0);
  EXPECT_EQ(root->state, Screen::END);
  root->results_clock = 0.4;
  root->key_press(Key::P);
  EXPECT_EQ(root->state, Screen::END);  // P on the results does nothing
  root->key_press(Key::R);
  EXPECT_EQ(root->state, Screen::READY);

  // A pause during the run-in returns to the run-in.
  root->freeze();
  EXPECT_EQ(root->state, Screen::PAUSE);
  // The before field holds the screen to resume, so P returns to READY here rather than to LIVE.
  EXPECT_EQ(root->before, Screen::READY);
  root->key_press(Key::P);
  EXPECT_EQ(root->state, Screen::READY);

  root->state = Screen::LIVE;
  int rate = root->night_rate;
  root->key_press(Key::F);
  EXPECT_NE(root->night_rate, rate);
  root->key_press(Key::M);
  EXPECT_TRUE(root->muted);
  root->key_press(Key::ESCAPE);
  EXPECT_EQ(root->state, Screen::PAUSE);
}

TEST_F(InputTest, ADailyRunsResultsBelongToTheDaily) {
  Quorvane& h = *root;
  // Takes a daily from its start to its results without any ticks. The ASSERTs return from the
  // lambda only, not from the test.
  auto daily_results = [&] {
    h.daily.start(h, false);
    ASSERT_EQ(h.state, Screen::READY);
    h.state = Screen::LIVE;
    h.finish();
    h.results_clock = 0.4;
    ASSERT_EQ(h.state, Screen::END);
  };
  daily_results();
  h.back_action();
  EXPECT_EQ(h.state, Screen::DAILY);  // the daily's own screen, the run left
  EXPECT_FALSE(h.daily.active);

  // NEXT and R start another daily run, never a campaign retry.
  daily_results();
  h.press(UI::NEXT.center(), 0);
  EXPECT_EQ(h.state, Screen::READY);
  // A campaign retry would also end in READY, so the mission itself has to show that the new night
  // is a daily.
  EXPECT_TRUE(jget(h.race->mission, "daily").is_object());
  daily_results();
  h.key_press(Key::R);
  EXPECT_EQ(h.state, Screen::READY);
  EXPECT_TRUE(h.daily.active);

  daily_results();
  h.press(UI::BACK.center(), 0);
  EXPECT_EQ(h.state, Screen::MAP);
  EXPECT_FALSE(h.daily.active);
}

TEST_F(InputTest, OneFingerSteersWhileOthersCanStillPressTheButtons) {
  enter(Screen::LIVE);
  Quorvane& h = *root;
  // The aim is (x - 270) / 210, so 480 gives 1 and is cut to 0.91. The second finger at 60 would
  // pull it to the opposite edge, so an unchanged aim shows that it was ignored.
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
  EXPECT_EQ(h.state, Screen::PAUSE);
  EXPECT_EQ(h.control, -1);  // pausing drops the drag
}

TEST_F(InputTest, TheMouseIsFinger99AndMotionAloneSteersNothing) {
  root->playback = false;
  enter(Screen::LIVE);
  Quorvane& h = *root;
  h.race->aim = 0;
  // At 480 a steering motion would take the aim to 0.91, so an aim of 0 shows that motion without
  // a button is ignored.
  event(InputEvent::Type::MouseMotion, {480, 600});
  EXPECT_EQ(h.race->aim, 0);
  event(InputEvent::Type::MouseDown, {375, 600}, MOUSE_LEFT);
  EXPECT_EQ(h.control, Quorvane::MOUSE);
  EXPECT_NEAR(h.race->aim, 0.5, 1e-6);
  event(InputEvent::Type::MouseMotion, {165, 600});
  EXPECT_NEAR(h.race->aim, -0.5, 1e-6);
  event(InputEvent::Type::MouseUp, {165, 600}, MOUSE_LEFT);
  EXPECT_EQ(h.control, -1);
  event(InputEvent::Type::MouseMotion, {375, 600});
  EXPECT_NEAR(h.race->aim, -0.5, 1e-6);
  event(InputEvent::Type::MouseDown, {375, 600}, MOUSE_RIGHT);
  EXPECT_EQ(h.control, -1);  // only the left button presses
}

TEST_F(InputTest, HeldKeysSteerAtTheirRateUntilTheEdge) {
  root->playback = false;
  enter(Screen::LIVE);
  Quorvane& h = *root;
  std::set<Key> down;
  // Replaces the keyboard. The lambda captures down by reference, so assigning a new set changes
  // what the next frame sees.
  h.key_held = [&](Key code) { return down.count(code) > 0; };
  struct Step {
    std::set<Key> keys;
    double aim_before, aim_after;
  };
  // Held keys move the aim by 2.62 per second, so one frame of 1/60 s adds about 0.0437. From 0.9
  // that would reach 0.9437, and the edge cuts it to 0.91.
  const double step = 2.62 / 60;
  const Step steps[] = {
      {{Key::D}, 0, step},
      {{Key::RIGHT}, 0, step},
      {{Key::A}, 0, -step},
      {{Key::LEFT}, 0.5, 0.5 - step},
      {{Key::A, Key::D}, 0.2, 0.2},  // both sides cancel
      {{Key::D}, 0.9, 0.91},         // the edge of the span
      {{}, 0.3, 0.3},
  };
  for (const Step& s : steps) {
    down = s.keys;
    h.race->aim = s.aim_before;
    h.frame_tick(1.0 / 60);
    EXPECT_NEAR(h.race->aim, s.aim_after, 1e-9) << "from " << s.aim_before;
  }
  h.playback = true;  // a recorded run steers only from its trace
  down = {Key::D};
  h.race->aim = 0;
  h.frame_tick(1.0 / 60);
  EXPECT_EQ(h.race->aim, 0);
}

TEST_F(InputTest, WindowPixelsBecomeCanvasUnits) {
  root->playback = false;
  // Twice the 540 x 960 canvas, so window (750, 1200) halves to (375, 600), and the aim becomes
  // (375 - 270) / 210 = 0.5.
  root->resize(1080, 1920);
  enter(Screen::LIVE);
  event(InputEvent::Type::TouchDown, {750, 1200}, 3);  // canvas (375, 600)
  EXPECT_EQ(root->control, 3);
  EXPECT_NEAR(root->race->aim, 0.5, 1e-6);
  // The height sets the factor, which makes the canvas 562.5 wide and leaves 218.75 on each side.
  // Finger 3 is still down, so its drag goes on under the new scale, and canvas x 165 gives (165 -
  // 270) / 210 = -0.5.
  root->resize(1000, 1000);  // canvas at x 218.75, factor 1000/960
  event(InputEvent::Type::TouchDrag, {218.75f + 165 * 1000 / 960.0f, 500}, 3);
  EXPECT_NEAR(root->race->aim, -0.5, 1e-4);
}

TEST_F(InputTest, PlaybackIgnoresEveryEvent) {
  // Playback is left on, unlike in the other tests that send events. The press, the key and the
  // focus loss would each pause the night if they got through.
  enter(Screen::LIVE);
  event(InputEvent::Type::TouchDown, UI::PAUSE.center(), 0);
  EXPECT_EQ(root->state, Screen::LIVE);
  InputEvent key;
  key.type = InputEvent::Type::KeyDown;
  key.key = Key::ESCAPE;
  root->input(key);
  event(InputEvent::Type::FocusLost, NONE);
  EXPECT_EQ(root->state, Screen::LIVE);
}

TEST_F(InputTest, KeyRepeatsAndReleasesDoNothing) {
  root->playback = false;
  enter(Screen::LIVE);
  InputEvent key;
  key.type = InputEvent::Type::KeyDown;
  key.key = Key::P;
  // P toggles the pause, so repeats that counted would flip it again and again while the key is
  // held.
  key.repeat = true;
  root->input(key);
  EXPECT_EQ(root->state, Screen::LIVE);
  key.type = InputEvent::Type::KeyUp;
  key.repeat = false;
  root->input(key);
  EXPECT_EQ(root->state, Screen::LIVE);
  // The same key pressed afresh does pause, which shows that the repeat and the release were what
  // kept it from acting.
  key.type = InputEvent::Type::KeyDown;
  root->input(key);
  EXPECT_EQ(root->state, Screen::PAUSE);
}

TEST_F(InputTest, LosingFocusPausesTheNightAndEndsEveryDrag) {
  root->playback = false;
  enter(Screen::LIVE);
  root->press({300, 600}, 2);
  event(InputEvent::Type::FocusLost, NONE);
  EXPECT_EQ(root->state, Screen::PAUSE);
  EXPECT_EQ(root->control, -1);
  // freeze() is a toggle, so a focus loss must not flip a night that is already paused.
  event(InputEvent::Type::FocusLost, NONE);
  EXPECT_EQ(root->state, Screen::PAUSE);  // a second loss does not resume
  event(InputEvent::Type::BackRequest, NONE);
  EXPECT_EQ(root->state, Screen::LIVE);

  // On the map a lost drag settles on the station it had reached.
  enter(Screen::MAP);
  Vec2 start = MoonGlobe::PLAYFIELD.center();
  root->press(start, 0);
  ASSERT_EQ(root->control, 0);
  ASSERT_TRUE(root->globe->dragging);
  // Drags left in steps of 12, up to 240, and stops as soon as the station changes, so the drag is
  // still open when the focus goes.
  for (int i = 1; i <= 20 && root->level == 1; ++i) root->drag(start - Vec2{float(12 * i), 0}, 0);
  // The globe counts stations from 0, the level from 1.
  int reached = root->globe->selection + 1;
  EXPECT_NE(reached, 1);
  EXPECT_EQ(root->level, reached);  // the card follows the drag
  event(InputEvent::Type::FocusLost, NONE);
  EXPECT_FALSE(root->globe->dragging);
  EXPECT_EQ(root->level, reached);
  EXPECT_EQ(root->control, -1);
}

TEST_F(InputTest, AGlobeDragBelongsToItsFinger) {
  enter(Screen::MAP);
  Vec2 start = MoonGlobe::PLAYFIELD.center();
  root->press(start, 1);
  root->press(start, 2);  // a second finger starts nothing
  EXPECT_EQ(root->control, 1);
  // Finger 2 neither turns the globe nor, by lifting, takes control from finger 1.
  root->drag(start + Vec2{200, 0}, 2);
  EXPECT_EQ(root->level, 1);
  root->release(start, 2);
  EXPECT_EQ(root->control, 1);
  root->release(start, 1);  // a tap without a marker keeps the station
  EXPECT_EQ(root->control, -1);
  EXPECT_FALSE(root->globe->dragging);
  EXPECT_EQ(root->state, Screen::MAP);
}

TEST_F(InputTest, BackOnTheTitleQuits) {
  // The root starts on the title, where back raises a flag instead of changing to another screen;
  // acting on the flag is left to whoever reads it.
  root->back_action();
  EXPECT_TRUE(root->quit_requested);
}

}  // namespace
}  // namespace qv
