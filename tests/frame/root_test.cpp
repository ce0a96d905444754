/*
 * Starts whole roots on a throwaway user folder and drives them through frames, presses and keys,
 * then checks their state, their draw lists and the save file on disk. Most tests build the root
 * themselves, after putting a save, a data tree or a blocked folder in place, because start-up is
 * when these are read. A root with playback on leaves the save file alone, while one with it off
 * loads and writes it. The user folder, data root, language and log sink belong to the process and
 * not to a root, so a test that changes the language or the sink puts it back.
 */
#include "frame/quorvane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "kit/locale_pack.h"
#include "platform/files.h"
#include "platform/os.h"
#include "root_fixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Roots are made inside the tests and not in SetUp, so that a test can first write the files that
// start-up will meet.
class RootTestBase : public test::UserDirTest {
 protected:
  // Playback on keeps the save file out of the test; pass false to have it loaded and written. The
  // check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
  std::shared_ptr<Quorvane> started(bool playback = true) {
    auto root = std::make_shared<Quorvane>();
    root->playback = playback;
    auto err = root->startup();
    EXPECT_FALSE(err) << *err;
    return root;
  }

  // A campaign night on station 1, ready to step.
  void begin_night(Quorvane& root) {
    // Builds the night directly, without going through the map or the run-in. The stage has to be
    // planned first, as the race is set up from it.
    root.stage = Plan::plan(*root.settings, root.route, 1, root.difficulty, {}, 0);
    root.race = std::make_shared<Trial>();
    root.race->setup(root.stage, 0, 0);
    root.state = Screen::LIVE;
  }
};

class RootTest : public RootTestBase {};

TEST_F(RootTest, ResizeLetterboxesTheCanvas) {
  auto root = started();
  // The canvas is 540 by 960, and the smaller of the two window ratios wins. For 1000x1000 that is
  // 1000/960: the canvas becomes 562.5 wide, leaving 218.75 pixels on each side, which is 210
  // canvas units, hence the frame from -210 with a width of 960. For 540x1160 the scale stays 1
  // and the 200 spare pixels split into 100 above and 100 below.
  struct Case { int w, h; float factor; Rect frame; Vec2 at; } cases[] = {
      {540, 960, 1, {0, 0, 540, 960}, {0, 0}},
      {1080, 1920, 2, {0, 0, 540, 960}, {0, 0}},
      {1000, 1000, 1000.0f / 960, {-210, 0, 960, 960}, {218.75f, 0}},
      {540, 1160, 1, {0, -100, 540, 1160}, {0, 100}},
  };
  for (auto c : cases) {
    root->resize(c.w, c.h);
    EXPECT_FLOAT_EQ(root->scale.x, c.factor);
    EXPECT_NEAR(root->position.x, c.at.x, 1e-3);
    EXPECT_NEAR(root->position.y, c.at.y, 1e-3);
    EXPECT_NEAR(root->frame.x, c.frame.x, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(root->frame.y, c.frame.y, 1e-3);
    EXPECT_NEAR(root->frame.w, c.frame.w, 1e-3);
    EXPECT_NEAR(root->frame.h, c.frame.h, 1e-3);
  }
}

TEST_F(RootTest, GameSpeedFollowsStateStarsAndDaily) {
  auto root = started();
  // Rate index 3 asks for 2x. Without a star on the current level it falls back to 1.5x, and the
  // star key must carry the same number as the level.
  root->night_rate = 3;
  root->level = 4;
  root->state = Screen::LIVE;
  EXPECT_DOUBLE_EQ(root->speed(), 1.5);  // no stars yet: 2x needs a cleared station
  (*root->save_data)["stars_4"] = 2;
  EXPECT_DOUBLE_EQ(root->speed(), 2.0);
  root->daily.active = true;
  EXPECT_DOUBLE_EQ(root->speed(), 1.0);
  root->daily.active = false;
  // Outside the live night the chosen rate has no effect, even with the stars earned.
  for (Screen s : {Screen::READY, Screen::MAP, Screen::DRAFT, Screen::PAUSE}) {
    root->state = s;
    EXPECT_DOUBLE_EQ(root->speed(), 1.0) << s;
  }
  // The daily is off again, so index 1 gives its own 1.25x.
  root->night_rate = 1;
  root->state = Screen::LIVE;
  EXPECT_DOUBLE_EQ(root->speed(), 1.25);
}

TEST_F(RootTest, LongFramesAreCappedAndStepsNeverDrift) {
  auto root = started();
  begin_night(*root);
  root->night_rate = 3;
  (*root->save_data)["stars_1"] = 3;
  root->level = 1;
  root->frame_tick(0.5);  // capped at 0.1 s, at 2x: 0.2 s of game time
  // 0.2 s of game time in steps of 1/60 s makes 12 steps.
  EXPECT_EQ(root->race->tick_no, 12);
  EXPECT_NEAR(root->clock, 0.2, 1e-12);
  for (int i = 0; i < 300; ++i) root->frame_tick(1.0 / 60.0);  // 2x: two steps a frame, exactly
  EXPECT_EQ(root->race->tick_no, 12 + 600);
  // The bank holds time not yet stepped; a whole step left in it would mean that a frame had
  // fallen behind.
  EXPECT_LT(root->bank, 1.0 / 60.0);
}

TEST_F(RootTest, PauseFreezesTheClockAndTheNight) {
  auto root = started();
  begin_night(*root);
  root->frame_tick(0.05);
  int64_t steps = root->race->tick_no;
  double clock = root->clock;
  root->state = Screen::PAUSE;
  root->frame_tick(0.05);
  EXPECT_EQ(root->race->tick_no, steps);
  EXPECT_DOUBLE_EQ(root->clock, clock);
  // A pause stops the clock, but the draft and the end screen keep it running for their own
  // animation.
  for (Screen s : {Screen::DRAFT, Screen::END}) {
    root->state = s;
    root->frame_tick(0.05);
    EXPECT_GT(root->clock, clock) << s;
    clock = root->clock;
  }
}

TEST_F(RootTest, TheCorePickStopsTheFrameAndDropsTheBank) {
  auto root = started();
  begin_night(*root);
  double draft_at = jnum(root->book, "draft_at", 0);
  ASSERT_GT(draft_at, 0);
  root->race->hp = 1 << 20;  // the idle heroine must outlast the walkers that get through
  // Run to just before the pick, then a long frame that crosses it.
  while (root->race->t + 0.05 < draft_at && root->state == Screen::LIVE) root->frame_tick(1.0 / 60.0);
  ASSERT_EQ(root->state, Screen::LIVE);
  root->frame_tick(0.1);
  EXPECT_EQ(root->state, Screen::DRAFT);
  // The rest of the long frame is thrown away; kept in the bank, it would be played in one burst
  // once the pick is made.
  EXPECT_DOUBLE_EQ(root->bank, 0);
  EXPECT_GE(root->race->t, draft_at);
  // The steps break off at the pick: the race may be at most about one step past it, with half a
  // step of slack for rounding.
  EXPECT_LT(root->race->t, draft_at + 1.5 / 60);
  EXPECT_EQ(root->control, -1);
}

TEST_F(RootTest, AResultEndsTheStepsAndFinishesInTheSameFrame) {
  auto root = started();
  begin_night(*root);
  root->race->hp = 1;  // the first walker through ends the night
  int frames = 0;
  // The frame limit keeps a night that never ends from hanging the run; the assertion after the
  // loop then reports it.
  while (root->race->result.empty() && frames < 60 * 600) {
    root->frame_tick(0.1);
    ++frames;
  }
  ASSERT_FALSE(root->race->result.empty());
  // No extra frame is run before this check, so the frame that produced the result must also have
  // moved to the end screen.
  EXPECT_EQ(root->state, Screen::END);
  int64_t steps = root->race->tick_no;
  root->frame_tick(0.1);
  EXPECT_EQ(root->race->tick_no, steps);  // no step after the result
}

TEST_F(RootTest, TheRunInWalksToTheAim) {
  auto root = started();
  begin_night(*root);
  root->state = Screen::READY;
  // The run-in lasts 0.5 s, and the six frames of 0.1 s in this test outlast it.
  root->ready_time = 0.5;
  root->race->lane = -0.5;
  root->race->aim = 0.5;
  root->frame_tick(0.1);
  double step = 0.1 * jnum(jget(*root->settings, "quorvane"), "speed", 0);
  // One frame moves the lane by speed times 0.1, and the minimum stops the walk at the aim when
  // the step would overshoot it.
  EXPECT_NEAR(root->race->lane, std::min(0.5, -0.5 + step), 1e-9);
  for (int i = 0; i < 5; ++i) root->frame_tick(0.1);
  EXPECT_EQ(root->state, Screen::LIVE);
  EXPECT_EQ(root->race->tick_no, 0);  // the run-in never steps the model
}

TEST_F(RootTest, UnreadableSavesAreKeptAsideAndTheGameStartsEmpty) {
  int n = 0;
  // Valid JSON is not enough: an array and a bare string are refused like broken or empty text,
  // because a save has to be an object.
  for (const char* text : {"[1, 2, 3]", "{broken", "\"text\"", ""}) {
    std::ofstream(files::user_path("rescue.json")) << text;
    auto root = started(false);
    EXPECT_TRUE(root->save_data->is_object()) << text;
    json rest = *root->save_data;
    rest.erase("outpost");  // the town writes its fresh record into every save
    EXPECT_TRUE(rest.empty()) << text;
    EXPECT_FALSE(files::exists(files::user_path("rescue.json"))) << text;
    bool kept = false;
    for (auto& e : fs::directory_iterator(dir)) {
      // The name is matched by its prefix, since what follows the dash differs from one copy to
      // the next.
      if (e.path().filename().string().rfind("rescue.json.unreadable-", 0) != 0) continue;
      std::ifstream in(e.path());
      std::string body((std::istreambuf_iterator<char>(in)), {});
      kept = kept || body == text;
      // Removed at once, so that the next round finds no copy but its own.
      fs::remove(e.path());
    }
    EXPECT_TRUE(kept) << text;
    ++n;
  }
  // Confirms that all four texts went through the loop.
  EXPECT_EQ(n, 4);
}

TEST_F(RootTest, SettingsAreClampedOnLoadAndWrittenBack) {
  std::ofstream(files::user_path("rescue.json"))
      << R"({"language": "ja", "night_rate": 99, "rank": 5, "chatter": 2.7, "bgm": 7, "sound": false,
             "speech_gain": -3, "support": 1e300, "mystery": {"kept": [1, 2]}})";
  // Out-of-range values move to the nearest bound and fractions are cut: night_rate 99 becomes 3,
  // rank 5 becomes 1, chatter 2.7 becomes 2, bgm 7 becomes 1.0 and speech_gain -3 becomes 0.
  auto root = started(false);
  EXPECT_EQ(Lang::lang(), "ja");
  EXPECT_EQ(root->voice_lang, "ja");  // defaults to the text language
  EXPECT_EQ(root->night_rate, 3);
  EXPECT_EQ(root->difficulty, 1);
  EXPECT_EQ(root->chatter, 2);
  EXPECT_DOUBLE_EQ(root->music_gain, 1.0);
  EXPECT_DOUBLE_EQ(root->voice_gain, 0.0);
  EXPECT_TRUE(root->muted);
  EXPECT_EQ(root->support, 0);  // no residents yet

  root->audio_toggle();
  root->music_gain = 0.05;
  // 0.05 - 0.1 would be -0.05 and stops at 0. Below, 0.95 + 0.1 would be 1.05 and stops at 1.
  // Channel 0 is the music and channel 2 the voice.
  root->change_volume(0, -0.1);
  EXPECT_DOUBLE_EQ(root->music_gain, 0.0);
  root->voice_gain = 0.95;
  root->change_volume(2, 0.1);
  EXPECT_DOUBLE_EQ(root->voice_gain, 1.0);

  // Read back from disk to show that the changes were stored without a call to persist here, and
  // that a key the game does not know survives the round trip.
  json saved = parse_json(*files::read_text(files::user_path("rescue.json")));
  EXPECT_EQ(saved["sound"], true);
  EXPECT_EQ(saved["bgm"], 0.0);
  EXPECT_EQ(saved["language"], "ja");
  EXPECT_EQ(saved["rank"], 1);
  EXPECT_EQ(saved["mystery"], json::parse(R"({"kept": [1, 2]})"));
  // The language outlives the root, so it is put back for the tests that follow.
  Lang::set_lang("zh");
}

TEST_F(RootTest, LanguageOutsideTheThreeIsChinese) {
  std::ofstream(files::user_path("rescue.json")) << R"({"language": "fr", "voice_language": "de"})";
  auto root = started(false);
  EXPECT_EQ(Lang::lang(), "zh");
  EXPECT_EQ(root->voice_lang, "zh");
  // A voice language that is there but not a text is outside the three too, not a missing key.
  std::ofstream(files::user_path("rescue.json")) << R"({"language": "ja", "voice_language": 2})";
  EXPECT_EQ(started(false)->voice_lang, "zh");
  Lang::set_lang("zh");
  // Silence needs a floor, because the logarithm of 0 is minus infinity; a gain of 0.5 is 20 *
  // log10(0.5), about -6.02 dB.
  EXPECT_DOUBLE_EQ(Quorvane::gain_db(0), -80);
  EXPECT_NEAR(Quorvane::gain_db(0.5), -6.0206, 1e-4);
}

TEST_F(RootTest, PlaybackNeverReadsTheSave) {
  std::ofstream(files::user_path("rescue.json")) << R"({"language": "ja"})";
  auto root = started(true);
  EXPECT_FALSE(root->save_data->contains("language"));
  EXPECT_EQ(root->state, Screen::TITLE);  // no intro film either
  // Even an explicit persist must leave the file byte for byte as it was, which is why the raw
  // text is compared.
  root->persist();
  std::ifstream in(files::user_path("rescue.json"));
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, R"({"language": "ja"})");
}

std::string save_text() {
  std::ifstream in(files::user_path("rescue.json"));
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Frames of 1/60 s until the state leaves `s`; the seconds they took.
double run_while(Quorvane& root, Screen s, double limit = 40) {
  double spent = 0;
  // The limit ends the loop quietly if the state never changes, so a caller has to check the state
  // or the time afterwards.
  while (root.state == s && spent < limit) {
    root.frame_tick(1.0 / 60);
    spent += 1.0 / 60;
  }
  return spent;
}

TEST_F(RootTest, AFreshSaveShowsTheFilmThenTheTitleAndOnlyThenCountsItSeen) {
  auto root = started(false);
  ASSERT_EQ(root->state, Screen::INTRO);  // a first run starts the full film
  EXPECT_FALSE(root->cg.is_short());
  // Seventeen seconds in, the full film must still be running.
  for (int i = 0; i < 60 * 17; ++i) root->frame_tick(1.0 / 60);
  ASSERT_EQ(root->state, Screen::INTRO);
  EXPECT_FALSE(root->save_data->contains("film_seen"));  // not before its end
  run_while(*root, Screen::INTRO);
  EXPECT_EQ(root->state, Screen::TITLE);
  EXPECT_TRUE(jbool(*root->save_data, "film_seen"));
  // Looks at the text on disk, since the flag in memory alone would not reach the next start.
  EXPECT_NE(save_text().find("\"film_seen\":true"), std::string::npos);
  EXPECT_TRUE(root->actor->visible);

  // The next start shows the two-second logo only and leaves the save as it is.
  std::string before = save_text();
  auto again = started(false);
  ASSERT_EQ(again->state, Screen::INTRO);
  EXPECT_TRUE(again->cg.is_short());
  double spent = run_while(*again, Screen::INTRO);
  // Whole frames are counted, so the measured time may run about one frame past the film's length.
  EXPECT_NEAR(spent, 2.0, 1.5 / 60);
  EXPECT_EQ(again->state, Screen::TITLE);
  EXPECT_EQ(save_text(), before);
}

TEST_F(RootTest, TheFilmCannotBeSkippedAndRunsOnCappedTime) {
  auto root = started(false);
  ASSERT_EQ(root->state, Screen::INTRO);
  root->frame_tick(2.5);  // a stalled frame advances the film by a tenth of a second
  EXPECT_NEAR(root->cg.t(), 0.1, 1e-9);
  // Each usual way to move on is tried: a press in the middle, a press where the sound button
  // would be, three keys and the back action.
  root->press({270, 480}, Quorvane::MOUSE);
  root->press(Quorvane::UI::SOUND.center(), Quorvane::MOUSE);
  for (Key k : {Key::SPACE, Key::RETURN, Key::ESCAPE}) root->key_press(k);
  root->back_action();
  EXPECT_EQ(root->state, Screen::INTRO);
  EXPECT_FALSE(root->muted);  // the sound button is not there during the film
  root->key_press(Key::M);  // M mutes everywhere
  EXPECT_TRUE(root->muted);
  root->frame_tick(1.0 / 60);
  // 0.1 s plus one frame: none of the presses and keys moved the film's clock.
  EXPECT_NEAR(root->cg.t(), 0.1 + 1.0 / 60, 1e-9);
  EXPECT_FALSE(root->save_data->contains("film_seen"));
}

TEST_F(RootTest, ATapDuringTheFilmsGateStartsIt) {
  auto root = started(true);
  // The plus signs turn the lambdas into plain function pointers, giving both the one type that
  // the list needs. The first starts the film by touch, the second by key.
  for (auto start : {+[](Quorvane& r) { r.press({270, 600}, 0); }, +[](Quorvane& r) { r.key_press(Key::SPACE); }}) {
    root->intro_begin(false, true);
    ASSERT_EQ(root->state, Screen::INTRO);
    ASSERT_TRUE(root->cg.waiting);
    // Three seconds of frames leave the film at 0, as the gate waits for input and not for time.
    for (int i = 0; i < 30; ++i) root->frame_tick(0.1);
    EXPECT_DOUBLE_EQ(root->cg.t(), 0);
    EXPECT_EQ(root->state, Screen::INTRO);
    start(*root);
    EXPECT_FALSE(root->cg.waiting);
    root->frame_tick(1.0 / 60);
    EXPECT_NEAR(root->cg.t(), 1.0 / 60, 1e-9);
  }
}

TEST_F(RootTest, TheFirstStationSceneLeadsIntoTheDayAndGivesTheRigBack) {
  auto root = started(true);
  root->home();
  root->first_scene();
  ASSERT_EQ(root->state, Screen::VIGNETTE);
  // The scene cannot be skipped either; the duration measured below would come out short if one of
  // these inputs got through.
  root->press({270, 480}, Quorvane::MOUSE);
  root->key_press(Key::SPACE);
  root->back_action();
  EXPECT_EQ(root->state, Screen::VIGNETTE);
  double spent = run_while(*root, Screen::VIGNETTE);
  EXPECT_NEAR(spent, 9.6, 1.5 / 60);
  EXPECT_NE(root->state, Screen::VIGNETTE);
  EXPECT_TRUE(jbool(*root->save_data, "station1_intro"));
  // The scene plays with the same actor as the rest of the game, so her hammer, her bell and her
  // upright stance must be back when it ends.
  EXPECT_TRUE(root->actor->hammer->visible);
  EXPECT_TRUE(root->actor->bell->visible);
  EXPECT_FLOAT_EQ(root->actor->rotation, 0);

  // From the title's preview it returns to the title and stores nothing.
  auto other = started(true);
  other->first_scene(true);
  run_while(*other, Screen::VIGNETTE);
  EXPECT_EQ(other->state, Screen::TITLE);
  EXPECT_FALSE(other->save_data->contains("station1_intro"));
}

TEST_F(RootTest, TheRescueOpeningEndsOnTheMapWithItsFlagsStored) {
  auto root = started(true);
  root->begin();
  ASSERT_EQ(root->state, Screen::DISTRESS);
  double spent = run_while(*root, Screen::DISTRESS);
  EXPECT_NEAR(spent, 9.85, 1.5 / 60);
  EXPECT_EQ(root->state, Screen::MAP);
  EXPECT_TRUE(jbool(*root->save_data, "castle_intro"));
  EXPECT_TRUE(jbool(*root->save_data, "seen"));
  ASSERT_TRUE(root->distress.hero);
  // She hangs under the HUD and outlives her scene, so a redraw on the map has to leave her
  // hidden.
  EXPECT_EQ(root->distress.hero->parent(), root->hud.get());
  root->hud->redraw();
  EXPECT_FALSE(root->distress.hero->visible);
}

TEST_F(RootTest, ABrokenPhraseTableIsNamedAtStartUp) {
  // The game's data tree, with only the phrase table replaced.
  fs::path data = dir / "data";
  fs::create_directories(data / "config");
  // Links stand in for copies, and removing the test folder deletes the links without following
  // them into the real data. The config folder is made for real, so that one file in it can
  // differ.
  for (const auto& e : fs::directory_iterator(QV_DATA))
    if (e.path().filename() != "config") fs::create_directory_symlink(e.path(), data / e.path().filename());
  for (const auto& e : fs::directory_iterator(fs::path(QV_DATA) / "config"))
    if (e.path().filename() != "locale_ui.json") fs::create_symlink(e.path(), data / "config" / e.path().filename());
  std::ofstream(data / "config" / "locale_ui.json") << R"({"快跑": ["Ru)";
  files::set_data_root(data.string());
  // The phrase table is held apart from the root, so it must be reloaded after the data root
  // changes, and once more when the real root is back.
  Lang::reload();
  std::vector<std::string> lines;
  os::set_log_sink([&](const std::string& l) { lines.push_back(l); });
  auto root = started(true);
  os::set_log_sink(nullptr);
  files::set_data_root(QV_DATA);
  Lang::reload();
  // One line in all, however many phrases are looked up in the broken table during start-up.
  int named = 0;
  for (const auto& l : lines) named += l.find("config/locale_ui.json: not valid JSON") != std::string::npos;
  EXPECT_EQ(named, 1);
}

// The lookup takes both variables as arguments, so no environment or test folder is involved. With
// no absolute path in either variable the result is empty, and a trailing slash must not be
// doubled.
TEST(SaveFolder, FollowsTheXdgRule) {
  struct Case {
    const char *xdg, *home;
    std::optional<std::string> dir;
  } cases[] = {
      {"/data/me", "/home/me", "/data/me/fernhollow/quorvane"},
      {"/data/me/", "/home/me", "/data/me/fernhollow/quorvane"},
      {"", "/home/me", "/home/me/.local/share/fernhollow/quorvane"},  // empty counts as unset
      {nullptr, "/home/me/", "/home/me/.local/share/fernhollow/quorvane"},
      {"data/me", "/home/me", "/home/me/.local/share/fernhollow/quorvane"},  // relative: ignored
      {"", "", std::nullopt},
      {nullptr, nullptr, std::nullopt},
      {"", "home/me", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(files::xdg_data_dir(c.xdg, c.home, "fernhollow", "quorvane"), c.dir)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

// The save alert the overlay draws, or "" when it draws none.
std::string drawn_alert(Quorvane& root) {
  // Redrawn first, so the answer reflects the current state and not an earlier recording.
  root.hud->redraw();
  for (const DrawCmd& c : root.hud->draw_list())
    if (c.kind == DrawKind::Text && c.text == root.save_alert) return c.text;
  return "";
}

TEST_F(RootTest, AFailedSaveIsToldOnceOnScreen) {
  // A plain file where a parent folder should be makes creating the save folder fail for every
  // user, root included.
  std::ofstream(dir / "plain") << "a file, not a folder";
  files::set_user_dir((dir / "plain" / "save").string());
  std::vector<std::string> lines;
  os::set_log_sink([&](const std::string& l) { lines.push_back(l); });
  auto root = started(false);
  root->frame_tick(0.1);  // past the stand-in film
  EXPECT_EQ(root->save_alert_time, 0);
  root->persist();
  EXPECT_EQ(root->save_alert, "进度没能存档：存档文件夹无法写入");
  EXPECT_EQ(root->save_alert_time, Quorvane::SAVE_ALERT_TIME);
  EXPECT_EQ(drawn_alert(*root), root->save_alert);
  // Six seconds of frames, enough for the alert to run out.
  for (int i = 0; i < 60; ++i) root->frame_tick(0.1);
  EXPECT_EQ(root->save_alert_time, 0);
  EXPECT_EQ(drawn_alert(*root), "");
  root->persist();  // told once, logged again
  EXPECT_EQ(root->save_alert_time, 0);
  // Two failed saves give two log lines, although the screen told of the first one alone.
  EXPECT_EQ(lines.size(), 2u);
  files::set_user_dir(dir.string());
  root->persist();  // works again: the next failure is told again
  EXPECT_TRUE(files::exists(files::user_path("rescue.json")));
  files::set_user_dir((dir / "plain" / "save").string());
  root->persist();
  EXPECT_EQ(root->save_alert_time, Quorvane::SAVE_ALERT_TIME);
  // The sink writes into a local vector, so it has to go before the test returns.
  os::set_log_sink(nullptr);
}

TEST_F(RootTest, NoUserFolderIsToldAndNothingIsSavedHere) {
  files::set_user_dir("");
  std::vector<std::string> lines;
  os::set_log_sink([&](const std::string& l) { lines.push_back(l); });
  // The working folder may already hold a file of this name, so the test compares before and after
  // and does not expect it to be absent.
  bool here = fs::exists("rescue.json");
  auto root = started(false);
  root->persist();
  os::set_log_sink(nullptr);
  EXPECT_EQ(root->save_alert, "找不到用户文件夹，进度不会存档");
  // Start-up and the explicit persist share a single line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no user data folder"), std::string::npos) << lines[0];
  EXPECT_EQ(fs::exists("rescue.json"), here);
}

TEST_F(RootTest, AnUnreadableSaveThatCannotBeSetAsideIsKeptAndTold) {
  // A folder whose path leaves no room for the set-aside name: the rename fails for
  // every user, root included, while the save itself can still be opened.
  fs::path deep = dir;
  while (deep.string().size() < 3800) deep /= std::string(200, 'd');
  // Pads the folder to 4070 characters, the 1 being the separator. Adding "/rescue.json" makes
  // 4082, which fits Linux's limit of 4096, while the set-aside name reaches 4094 before its
  // varying end is added.
  deep /= std::string(4070 - deep.string().size() - 1, 'e');
  fs::create_directories(deep);
  files::set_user_dir(deep.string());
  const std::string broken = R"({"stars_1": 3, "outpost": {"gold")";
  std::ofstream(files::user_path("rescue.json")) << broken;
  ASSERT_TRUE(files::exists(files::user_path("rescue.json")));
  auto root = started(false);
  EXPECT_TRUE(root->save_locked);
  EXPECT_EQ(root->save_alert, "存档无法读取也无法移开，本次进度不会存档");
  (*root->save_data)["stars_1"] = 1;
  // The star count was changed in memory first, so a write that slipped through the lock would
  // alter the file.
  root->persist();
  EXPECT_EQ(files::read_text(files::user_path("rescue.json")), broken);
  files::set_user_dir(dir.string());
  fs::remove_all(dir / std::string(200, 'd'));
}

// A save nested far too deep is unreadable: set aside at start-up, never written back.
TEST_F(RootTest, ADeeplyNestedSaveIsSetAside) {
  // The brackets all match, so the text is well-formed and its depth alone makes it unreadable.
  std::string deep = R"({"stars_1": 3, "junk": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  std::ofstream(files::user_path("rescue.json")) << deep;
  auto root = started(false);
  EXPECT_FALSE(root->save_data->contains("stars_1"));
  root->persist();
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("rescue.json.unreadable-", 0) == 0) {
      ++aside;
      EXPECT_EQ(files::read_text(e.path().string()), deep);
    }
  EXPECT_EQ(aside, 1);
  // With the old text moved away, persist is free to write a fresh save under the usual name.
  EXPECT_TRUE(parse_json(*files::read_text(files::user_path("rescue.json"))).is_object());
}

TEST_F(RootTest, MissingConfigurationStopsStartUpWithOneLine) {
  fs::path data = dir / "data";
  fs::create_directories(data / "config");
  // Not put back here, because the fixture's SetUp sets the data root before each test.
  files::set_data_root(data.string());
  auto root = std::make_shared<Quorvane>();
  root->playback = true;
  auto err = root->startup();
  ASSERT_TRUE(err);
  EXPECT_NE(err->find("config/trials.json"), std::string::npos) << *err;
  // A file that parses but holds an array is refused like a missing one, and the message must
  // still name it.
  std::ofstream(data / "config" / "trials.json") << "[]";
  err = root->startup();
  ASSERT_TRUE(err);
  EXPECT_NE(err->find("config/trials.json"), std::string::npos) << *err;
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

class StoryTest : public RootTestBase {};

TEST_F(StoryTest, FasterCyclesThroughTheRatesTheStationAllows) {
  auto root = started(false);
  root->state = Screen::LIVE;
  root->level = 5;
  root->night_rate = 3;
  root->faster();  // no stars: 1x, 1.25x, 1.5x; index 3 wraps to 1x with the hint
  EXPECT_EQ(root->night_rate, 0);
  EXPECT_EQ(root->notice, "通关后可用 2 倍速");
  (*root->save_data)["stars_5"] = 1;
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    root->faster();
    seen.push_back(root->night_rate);
  }
  // One star opens index 3, so the cycle from 0 now has four steps before it wraps.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(parse_json(*files::read_text(files::user_path("rescue.json")))["night_rate"], 0);
  // Before the night and during a pause the button does nothing, so the index stays at 0.
  for (Screen s : {Screen::READY, Screen::PAUSE}) {
    root->state = s;
    root->faster();
    EXPECT_EQ(root->night_rate, 0) << s;
  }
  root->state = Screen::LIVE;
  root->daily.active = true;
  root->faster();
  EXPECT_EQ(root->night_rate, 0);
  EXPECT_EQ(root->notice, "日测统一 1 倍速");
  EXPECT_EQ(root->speed_text(), "1×");
}

TEST_F(StoryTest, ReelsRunFiveBeatsAndStoreTheirFlags) {
  // Both rounds share one save folder, so the opening has to run first: an ended flag stored by
  // the finale could still be there when the opening's round checks for false.
  for (bool end : {false, true}) {
    auto root = started(false);
    root->roll_story(end);
    double brief = jnum(root->book, "brief_time", 0);
    ASSERT_GT(brief, 0);
    root->frame_tick(0.016);
    EXPECT_EQ(root->beat, 0);
    while (root->state == (end ? Screen::FINALE : Screen::OPENING)) root->frame_tick(0.1);
    EXPECT_EQ(root->state, Screen::MAP);
    // Five beats and a closing 1.35 s; the tolerance covers the one frame of 0.1 s by which the
    // loop can overshoot.
    EXPECT_NEAR(root->story_clock, 5 * brief + 1.35, 0.11);
    json saved = parse_json(*files::read_text(files::user_path("rescue.json")));
    EXPECT_EQ(saved.value("seen", false), true);
    EXPECT_EQ(saved.value("ended", false), end);
  }
}

TEST_F(StoryTest, TitleSceneDrawsFiveMonstersAndTheHeroine) {
  auto root = started();
  ASSERT_EQ(root->state, Screen::TITLE);
  root->frame_tick(0.016);
  root->redraw();
  int meshes = 0;
  // The monsters are the meshes in the root's own list; the heroine is a separate actor and is
  // checked on her own.
  for (const auto& c : root->draw_list()) meshes += c.kind == DrawKind::Mesh;
  EXPECT_EQ(meshes, 5);
  EXPECT_TRUE(root->actor->visible);
  EXPECT_EQ(root->actor->position, (Vec2{190, 704}));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

class SaveWriteTest : public RootTestBase {
 protected:
  std::string read(const std::string& name) {
    // Reads the bytes straight from the test folder, apart from the file layer that these tests
    // are about.
    std::ifstream in(dir / name);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
};

TEST_F(SaveWriteTest, AWriteCutOffBeforeTheRenameLeavesTheOldSave) {
  // A crash between the temporary file and the rename leaves half a text beside the old save.
  std::ofstream(files::user_path("rescue.json")) << R"({"stars_1": 3, "rank": 1})";
  std::ofstream(files::user_path("rescue.json.tmp")) << R"({"stars_1": 0, "ra)";
  auto root = started(false);
  EXPECT_EQ(root->record_level(1), 3);
  EXPECT_EQ(root->difficulty, 1);
  root->persist();
  // A good save goes through the temporary name and renames it, so the leftover is gone
  // afterwards.
  EXPECT_FALSE(files::exists(files::user_path("rescue.json.tmp")));
  EXPECT_EQ(parse_json(read("rescue.json"))["stars_1"], 3);

  // A write that cannot even start leaves the old file whole, and the next one succeeds.
  std::string before = read("rescue.json");
  // A folder under the temporary name cannot be opened for writing, which makes the save fail at
  // its first step.
  fs::create_directories(dir / "rescue.json.tmp");
  (*root->save_data)["stars_2"] = 1;
  root->persist();
  EXPECT_EQ(read("rescue.json"), before);
  fs::remove_all(dir / "rescue.json.tmp");
  // The star is still in memory after the failure, so clearing the way and saving again is enough
  // to store it.
  root->persist();
  EXPECT_EQ(parse_json(read("rescue.json"))["stars_2"], 1);
}

TEST_F(SaveWriteTest, ALongerLeftoverTemporaryFileLeavesNoTailInTheSave) {
  // Much longer than the new text: if the temporary file were opened without being emptied, the
  // rest of the x's would end up behind the JSON.
  const std::string leftover(64 * 1024, 'x');
  std::ofstream(files::user_path("rescue.json.tmp")) << leftover;
  ASSERT_TRUE(files::write_text_atomic(files::user_path("rescue.json"), R"({"stars_1": 2})"));
  EXPECT_EQ(read("rescue.json"), R"({"stars_1": 2})");

  // The same through the game's own save.
  std::ofstream(files::user_path("rescue.json.tmp")) << leftover;
  auto root = started(false);
  root->persist();
  json back = parse_json(read("rescue.json"));
  ASSERT_TRUE(back.is_object()) << "the leftover's tail survived the write";
  // The value comes from the file written in the first half, so the root loaded the save and
  // ignored the leftover.
  EXPECT_EQ(back["stars_1"], 2);
  EXPECT_FALSE(files::exists(files::user_path("rescue.json.tmp")));
}

TEST_F(SaveWriteTest, ATruncatedSaveIsKeptAsideAndTheNextPersistStillWrites) {
  std::string whole = R"({"stars_1": 3, "language": "en", "mystery": [1, 2, 3]})";
  // Cuts the 54 characters to 27, just after the language key. The star entry is still complete in
  // that half, yet nothing may be taken from a text that does not parse.
  std::string cut = whole.substr(0, whole.size() / 2);
  std::ofstream(files::user_path("rescue.json")) << cut;
  auto root = started(false);
  EXPECT_FALSE(root->save_data->contains("stars_1"));
  root->persist();
  EXPECT_TRUE(parse_json(read("rescue.json")).is_object());
  int kept = 0;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("rescue.json.unreadable-", 0) == 0) kept += read(e.path().filename()) == cut;
  // Exactly one copy, holding the cut text unchanged, so persist neither overwrote it nor made a
  // second.
  EXPECT_EQ(kept, 1);
  Lang::set_lang("zh");
}

}  // namespace
}  // namespace qv
