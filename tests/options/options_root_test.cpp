// The options screen in the running game: reached from the title, every change
// saved, left by a press with any update stopped.
#include <gtest/gtest.h>

#include "../frame/root_fixture.h"
#include "frame/hud.h"
#include "platform/json_util.h"

namespace qv {
namespace {

// Runs the real root and checks the file it writes, not just its fields. The base SetUp goes
// first, and the playback flag and the state are set on top of it.
class OptionsRoot : public test::RootFixture {
 protected:
  void SetUp() override {
    test::RootFixture::SetUp();
    // Saves are what is under test here.
    root->playback = false;
    root->state = Screen::TITLE;
  }
  // Reads the file again on every call, so each check sees what the press just before it wrote.
  json saved() const { return read_json_file(root->path_for_records()); }
  bool drew(const std::string& text) {
    // The draw list holds the last drawing, so it is renewed before the search. The text has to
    // match in full.
    root->hud->redraw();
    for (const DrawCmd& c : root->hud->draw_list())
      if ((c.kind == DrawKind::Text || c.kind == DrawKind::TextOutline) && c.text == text) return true;
    return false;
  }
};

TEST_F(OptionsRoot, TheTitleShowsTheVersion) {
  EXPECT_EQ(root->updater->version.name, "0.9.0");
  EXPECT_TRUE(drew("v0.9.0"));
}

TEST_F(OptionsRoot, EveryChangeIsSaved) {
  root->press(Hud::SETTINGS.center(), Quorvane::MOUSE);
  ASSERT_EQ(root->state, Screen::OPTIONS);
  EXPECT_EQ(root->menu.page, 0);
  root->press(Hud::volume_button(0, 0).center(), Quorvane::MOUSE);
  // One press on the minus button takes one step of 0.1 from full volume.
  EXPECT_DOUBLE_EQ(jnum(saved(), "bgm"), 0.9);
  root->press(Hud::volume_button(2, 0).center(), Quorvane::MOUSE);
  EXPECT_DOUBLE_EQ(jnum(saved(), "speech_gain"), 0.9);

  root->press(ReleaseMenu::PAGES[1].center(), Quorvane::MOUSE);
  root->press(ReleaseMenu::TALK.center(), Quorvane::MOUSE);
  EXPECT_EQ(jint(saved(), "chatter"), 2);
  root->press(ReleaseMenu::SUBS.center(), Quorvane::MOUSE);
  // The default is true, so only a stored false passes; a missing key would fail.
  EXPECT_FALSE(jbool(saved(), "subtitles", true));
  root->press(ReleaseMenu::pick_area(2, ReleaseMenu::VOICE_Y).center(), Quorvane::MOUSE);
  EXPECT_EQ(jstr(saved(), "voice_language"), "ja");
  root->press(ReleaseMenu::pick_area(1, ReleaseMenu::TEXT_Y).center(), Quorvane::MOUSE);
  EXPECT_EQ(jstr(saved(), "language"), "en");
  EXPECT_EQ(root->locale_index(), 1);
  // Puts the global language back for the tests that follow.
  root->set_lang("zh");
}

TEST_F(OptionsRoot, LeavingByPressOrBackStopsTheUpdater) {
  for (bool by_press : {true, false}) {
    root->options();
    root->menu.page = 2;
    root->menu.history = true;
    // Set by hand, so the IDLE expected below can only come from leaving the screen. Page and
    // history are moved off their defaults for the same reason.
    root->updater->state = Updates::State::AVAILABLE;
    if (by_press)
      root->press(Hud::RETURN.center(), Quorvane::MOUSE);
    else
      root->back_action();
    EXPECT_EQ(root->state, Screen::TITLE) << by_press;
    EXPECT_EQ(root->updater->state, Updates::State::IDLE) << by_press;
    // The next visit opens on the Sound page with the history closed.
    root->options();
    EXPECT_EQ(root->menu.page, 0);
    EXPECT_FALSE(root->menu.history);
    // Closes the second visit, so the next round does not begin inside the options.
    root->close_options();
  }
}

}  // namespace
}  // namespace qv
