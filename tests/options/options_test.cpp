// The options screen's presses and the exit diary, against a fake root.
#include <gtest/gtest.h>

#include <filesystem>

#include "fake_device.h"
#include "fake_options_host.h"
#include "frame/hud.h"
#include "options/release_menu.h"
#include "platform/files.h"
#include "update_server.h"

namespace qv {
namespace {

using test::FakeOptionsHost;
using Calls = std::vector<std::string>;
using State = Updates::State;

// A fixed release for the updater to attach to. Its name is the version expected in the diary's
// record, and its origin begins the download page's address.
Release plain_release() {
  Release r;
  r.name = "0.9.0";
  r.code = 90;
  r.package = "org.fernhollow.quorvane";
  r.manifest = "/castle/update.json";
  r.path = "/castle/quorvane-%d.apk";
  r.origin = "https://update.example.invalid";
  return r;
}

// Presses go through the real menu to the fake host. The updater starts as a desktop one, and its
// browser hook is replaced, so addresses are collected in opened and no browser starts.
class MenuTest : public ::testing::Test {
 protected:
  FakeOptionsHost h;
  ReleaseMenu menu;
  test::FakeDevice device;
  std::vector<std::string> opened;
  void SetUp() override {
    h.updater.attach(plain_release(), "Linux", this_device());
    h.updater.open_browser = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
  }
  // Clears the list first, so the result holds just the calls of this one press. The menu's page
  // and history carry over from press to press.
  Calls press(Vec2 p) {
    h.calls.clear();
    menu.tap(h, p);
    return h.calls;
  }
  // Attaches the updater again with the fake phone behind it. The diary is switched on by hand
  // because these tests do not call its open().
  void android() {
    h.updater.attach(plain_release(), "Android", device);
    h.diary.enabled = true;
  }
};

TEST_F(MenuTest, PagesReturnAndPreview) {
  EXPECT_EQ(press(Hud::RETURN.center()), Calls{"close"});
  // Counts down so that the loop ends on page 0, where the first preview press below is made. The
  // history is opened again each round, so every tab has to close it.
  for (int i : {2, 1, 0}) {
    menu.history = true;
    EXPECT_EQ(press(ReleaseMenu::PAGES[i].center()), Calls{"cue tap"});
    EXPECT_EQ(menu.page, i);
    EXPECT_FALSE(menu.history);
  }
  EXPECT_EQ(press(ReleaseMenu::PREVIEW.center()), Calls{"preview zh"});
  menu.page = 1;
  EXPECT_EQ(press(ReleaseMenu::PREVIEW.center()), Calls{"preview zh"});
  menu.page = 2;
  // The Update page has no preview button, so the same spot does nothing.
  EXPECT_EQ(press(ReleaseMenu::PREVIEW.center()), Calls{});
}

// The second argument of volume_button picks the direction: 0 steps down and 1 steps up. Each
// press has to give exactly one call.
TEST_F(MenuTest, SoundPageStepsEachVolumeAndNothingElse) {
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(press(Hud::volume_button(row, 0).center()), Calls{"volume " + std::to_string(row) + " -"});
    EXPECT_EQ(press(Hud::volume_button(row, 1).center()), Calls{"volume " + std::to_string(row) + " +"});
  }
  // The Language page's rows are not live here.
  EXPECT_EQ(press(ReleaseMenu::TALK.center()), Calls{});
  EXPECT_EQ(press(ReleaseMenu::pick_area(1, ReleaseMenu::TEXT_Y).center()), Calls{});
  EXPECT_EQ(h.chatter, 1);
}

TEST_F(MenuTest, LanguagePagePresses) {
  menu.page = 1;
  // The order of the calls is part of the check: the language changes before the cue, and saving
  // comes last. The rows also run in order on one host, so the single SUBS press leaves the
  // subtitles off for the check after the loop.
  struct Case {
    Vec2 at;
    Calls calls;
  } cases[] = {
      {ReleaseMenu::pick_area(1, ReleaseMenu::TEXT_Y).center(), {"lang en", "cue tap", "persist"}},
      {ReleaseMenu::pick_area(2, ReleaseMenu::TEXT_Y).center(), {"lang ja", "cue tap", "persist"}},
      // The preview speaks in the voice just chosen.
      {ReleaseMenu::pick_area(2, ReleaseMenu::VOICE_Y).center(), {"preview ja", "persist"}},
      {ReleaseMenu::pick_area(0, ReleaseMenu::VOICE_Y).center(), {"preview zh", "persist"}},
      {ReleaseMenu::SUBS.center(), {"persist"}},
  };
  for (const Case& c : cases) EXPECT_EQ(press(c.at), c.calls);
  EXPECT_FALSE(h.subtitles);
  press(ReleaseMenu::SUBS.center());
  EXPECT_TRUE(h.subtitles);
  // Banter: Normal, High, Low, Normal; each step saved.
  for (int want : {2, 0, 1}) {
    // The level starts at 1 and goes round: 1 to 2, 2 to 0, 0 to 1.
    EXPECT_EQ(press(ReleaseMenu::TALK.center()), Calls{"persist"});
    EXPECT_EQ(h.chatter, want);
  }
}

TEST_F(MenuTest, UpdatePageOnADesktop) {
  menu.page = 2;
  // No exit diary off Android: its button is not there.
  EXPECT_EQ(press(ReleaseMenu::INCIDENT.center()), Calls{});
  EXPECT_FALSE(menu.history);
  press(ReleaseMenu::WEBSITE.center());
  // Stays at one for the rest of the test; every later press must open nothing.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://update.example.invalid/m");
  // While a check runs the download-page button is not offered.
  h.updater.state = State::CHECKING;
  press(ReleaseMenu::WEBSITE.center());
  EXPECT_EQ(opened.size(), 1u);
  h.updater.state = State::DOWNLOADING;
  press(ReleaseMenu::WEBSITE.center());
  EXPECT_EQ(opened.size(), 1u);
  // Nor on the web build.
  h.updater.state = State::IDLE;
  // The state is back at IDLE by now, so only the platform can be what holds the button back.
  h.updater.platform = "Web";
  press(ReleaseMenu::WEBSITE.center());
  EXPECT_EQ(opened.size(), 1u);
}

// The update button has two jobs. With the history open it closes the panel and leaves the updater
// alone; with it closed, the press goes to the updater.
TEST_F(MenuTest, UpdateWithTheHistoryOpenOnlyClosesIt) {
  android();
  device.the_installer->exit_record = R"({"state": "unknown", "label": "LOW_MEMORY", "reason": 3})";
  menu.page = 2;
  press(ReleaseMenu::INCIDENT.center());
  EXPECT_TRUE(menu.history);
  // Opening the panel is what reads the exit record from the installer; the test does not call
  // read_exit itself.
  EXPECT_EQ(jstr(h.diary.previous_exit, "label"), "LOW_MEMORY");
  // Neither the download page nor the updater is reached while the panel is open.
  press(ReleaseMenu::WEBSITE.center());
  EXPECT_TRUE(opened.empty());
  press(Hud::UPDATE.center());
  EXPECT_FALSE(menu.history);
  EXPECT_EQ(h.updater.state, State::IDLE);
  // Closed, the same button is the updater's.
  h.updater.state = State::ERROR;
  // From ERROR a press starts a new check.
  press(Hud::UPDATE.center());
  EXPECT_EQ(h.updater.state, State::CHECKING);
  // Ends the check that the press started, before the test goes on.
  h.updater.cancel();
  // The toggle closes it too.
  press(ReleaseMenu::INCIDENT.center());
  press(ReleaseMenu::INCIDENT.center());
  EXPECT_FALSE(menu.history);
}

// --- The exit diary ---

class DiaryTest : public ::testing::Test {
 protected:
  // The scene file lives in a temporary folder of this test, and the updater is attached as
  // Android because the diary is enabled only there.
  FakeOptionsHost h;
  test::FakeDevice device;
  test::TempDir dir;
  void SetUp() override {
    h.scene_file = dir.file("last_scene.json");
    h.updater.attach(plain_release(), "Android", device);
  }
  // Reads the file and not the diary's memory, so it shows what a later run would find.
  std::string written() const { return jstr(read_json_file(h.scene_file), "scene"); }
  // Marks one frame of a scene and gives what the file then says.
  std::string frame(Screen s, bool burst = false, bool boss = false) {
    // The second member is true for LIVE and READY alone. The 7 comes back as the "stage" of the
    // record.
    h.scene = {s, s == Screen::LIVE || s == Screen::READY, burst, boss, 7};
    h.diary.mark(h);
    return written();
  }
};

TEST_F(DiaryTest, LabelSequenceOfANight) {
  // Opening comes before the first mark, since it decides whether the diary is enabled.
  h.diary.open(h);
  ASSERT_TRUE(h.diary.enabled);
  std::vector<std::string> seen;
  // Drops repeats in a row, so seven frames give four labels.
  auto note = [&](const std::string& s) {
    if (seen.empty() || seen.back() != s) seen.push_back(s);
  };
  note(frame(Screen::READY));
  note(frame(Screen::LIVE));
  note(frame(Screen::LIVE, true));
  note(frame(Screen::LIVE, true));
  note(frame(Screen::LIVE));
  // A second burst of the same night is not a scene of its own.
  note(frame(Screen::LIVE, true));
  note(frame(Screen::LIVE));
  EXPECT_EQ(seen, (std::vector<std::string>{"ready", "live", "burst", "live"}));
  // The boss on the field, also after the first burst ends.
  EXPECT_EQ(frame(Screen::LIVE, false, true), "boss");
  // The first burst of this night is over, so the boss takes the label even while another burst
  // runs.
  EXPECT_EQ(frame(Screen::LIVE, true, true), "boss");
  // After the next "ready" the first burst counts again.
  frame(Screen::READY);
  // Until the first burst after "ready" has ended, it outranks the boss.
  EXPECT_EQ(frame(Screen::LIVE, true, true), "burst");
  EXPECT_EQ(frame(Screen::LIVE, false, true), "boss");
  json record = read_json_file(h.scene_file);
  // Compares the whole object, so an extra or missing key fails too. The time is the fake host's
  // fixed clock.
  EXPECT_EQ(record, (json{{"stage", 7}, {"scene", "boss"}, {"time", 1767225600}, {"version", "0.9.0"}}));
  // Written whole through a rename: nothing else is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), std::filesystem::directory_iterator()), 1);
}

TEST_F(DiaryTest, ThePreviousRunIsReadBeforeItIsOverwritten) {
  test::write_file(h.scene_file, R"({"stage": 12, "scene": "market", "time": 5, "version": "0.8.0"})");
  // Opening copies the old record into prev, and only then may a mark replace the file. Marking
  // first would lose what the previous run was doing.
  h.diary.open(h);
  frame(Screen::TITLE);
  EXPECT_EQ(jstr(h.diary.prev, "scene"), "market");
  EXPECT_EQ(written(), "title");
  // A broken file leaves nothing to show.
  test::write_file(h.scene_file, "[1, 2");
  // A new diary, because the first one still holds the market record in prev.
  Incident fresh;
  fresh.open(h);
  EXPECT_TRUE(fresh.prev.empty());
}

TEST_F(DiaryTest, OffAndroidNothingIsWrittenOrRead) {
  // SetUp attached the updater as Android, so the platform has to change before open() looks at
  // it.
  h.updater.attach(plain_release(), "Linux", device);
  h.diary.open(h);
  EXPECT_FALSE(h.diary.enabled);
  frame(Screen::TITLE);
  EXPECT_FALSE(std::filesystem::exists(h.scene_file));
  h.diary.read_exit(h);
  EXPECT_TRUE(h.diary.previous_exit.empty());
}

TEST(DiaryPanel, HeadlinesAndLines) {
  // Stands in for the host's words() and picks the English text.
  auto english = [](const std::string&, const std::string& en, const std::string&) { return en; };
  // A missing reason shows as -1. A missing timestamp leaves the time blank, while a timestamp of
  // 0 is a real time and prints as 1970. Milliseconds are cut off, not rounded: 1767225601999
  // gives second 01. A normal exit that carries an earlier abnormal one shows the details of the
  // earlier one.
  struct Case {
    const char* record;
    const char* headline;
    const char* exit_line;
    const char* exit_time;
  } cases[] = {
      {R"({"state": "abnormal", "label": "CRASH", "reason": 4, "timestamp_ms": 1767225601999})", "Last abnormal exit",
       "CRASH   /   4", "2026-01-01 00:00:01 UTC"},
      {R"({"state": "unknown"})", "Reason unknown", "", ""},
      {R"({"state": "unsupported"})", "Requires Android 11+ support", "", ""},
      {R"({})", "Requires Android 11+ support", "", ""},
      {R"({"state": "none", "label": "EXIT_SELF"})", "No abnormal exit found", "EXIT_SELF   /   -1", ""},
      {R"({"state": "normal", "previous_abnormal": {"state": "abnormal", "label": "ANR", "reason": 6,
           "timestamp_ms": 0}})",
       "Earlier abnormal exit", "ANR   /   6", "1970-01-01 00:00:00 UTC"},
  };
  for (const Case& c : cases) {
    // The previous scene is empty here, so each panel shows a dash for it, whatever the exit
    // record says.
    Incident::Panel p = Incident::panel(Incident::read_exit_record(c.record), json::object(), english);
    EXPECT_EQ(p.headline, c.headline) << c.record;
    EXPECT_EQ(p.exit_line, c.exit_line) << c.record;
    EXPECT_EQ(p.exit_time, c.exit_time) << c.record;
    EXPECT_EQ(p.previous, "—");
  }
  // The stage is padded to two digits, so 3 shows as 03.
  json prev = {{"stage", 3}, {"scene", "live"}, {"version", "0.9.0"}};
  EXPECT_EQ(Incident::panel(json::object(), prev, english).previous, "v0.9.0    /    03    /    live");
}

}  // namespace
}  // namespace qv
