/*
 * Routes a tap on the options screen to the first area that takes it: the return button, the page
 * tabs, then the areas of the open page. Settings go out through the host, while page 2 drives the
 * updater and the exit history.
 */
#include "options/release_menu.h"

#include "frame/hud.h"
#include "options/incident.h"
#include "options/updates.h"

namespace qv {

void ReleaseMenu::tap(OptionsHost& h, Vec2 p) {
  if (Hud::RETURN.has_point(p)) return h.options_close();
  for (int i = 0; i < 3; ++i)
    if (PAGES[i].has_point(p)) {
      history = false;
      page = i;
      return h.options_cue("tap");
    }
  if (page == 2) {
    Updates& up = h.options_updater();
    Incident& diary = h.options_diary();
    if (diary.enabled && INCIDENT.has_point(p)) {
      history = !history;
      if (history) diary.read_exit(h);
      return;
    }
    bool busy = up.state == Updates::State::CHECKING || up.state == Updates::State::DOWNLOADING;
    if (WEBSITE.has_point(p) && !history && !busy && !up.web()) return up.open_download_page();
    if (Hud::UPDATE.has_point(p)) {
      // With the history open this button only closes it, so the tap does not also start an update
      // action.
      if (history) {
        history = false;
        return;
      }
      return up.press_action();
    }
    return;
  }
  if (PREVIEW.has_point(p)) return h.voice_preview();
  if (page == 0) {
    for (int row = 0; row < 3; ++row)
      for (int side = 0; side < 2; ++side)
        if (Hud::volume_button(row, side).has_point(p)) return h.options_volume(row, side == 0 ? -0.1 : 0.1);
    return;
  }
  for (int j = 0; j < 3; ++j) {
    if (pick_area(j, TEXT_Y).has_point(p)) {
      h.options_text_language(CODES[j]);
      h.options_cue("tap");
      break;
    }
    if (pick_area(j, VOICE_Y).has_point(p)) {
      h.set_voice_language(CODES[j]);
      // The sample line speaks in the new voice at once.
      h.voice_preview();
      break;
    }
  }
  if (SUBS.has_point(p)) h.set_story_subtitles(!h.story_subtitles());
  if (TALK.has_point(p)) h.set_banter((h.banter() + 1) % 3);
  // A tap on the language page that gets this far saves, even one that hit nothing; volume steps
  // return earlier because they save themselves.
  h.options_persist();
}

}  // namespace qv
