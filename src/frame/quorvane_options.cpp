// The root's side of the options screen and the exit diary.
#include <algorithm>

#include "frame/quorvane.h"
#include "platform/files.h"
#include "platform/os.h"
#include "shift/trial.h"

namespace qv {

// Row 0 is the music and row 1 the effects; any other row gives the voice gain.
double Quorvane::option_gain(int row) const { return row == 0 ? music_gain : row == 1 ? fx_gain : voice_gain; }

// A code that is not among the locales falls back to "zh".
void Quorvane::set_voice_language(const std::string& code) {
  voice_lang = std::find(std::begin(locales), std::end(locales), code) != std::end(locales) ? code : "zh";
}

// Levels outside 0 to 2 are pulled to the nearer end, so 5 becomes 2.
void Quorvane::set_banter(int level) { chatter = std::clamp(level, 0, 2); }

void Quorvane::voice_preview() { speech->pick(*this, "enter", true); }

bool Quorvane::subtitle_showing() const { return !speech->key.empty(); }

// Without a race, night, burst and boss keep the defaults of Scene.
OptionsHost::Scene Quorvane::diary_scene() const {
  Scene s;
  s.state = state;
  s.level = level;
  if (race) {
    s.night = true;
    s.burst = race->boost > 0;
    s.boss = race->boss != nullptr;
  }
  return s;
}

double Quorvane::unix_time() const { return os::unix_time(); }

std::string Quorvane::diary_path() const { return files::user_path("last_scene.json"); }

}  // namespace qv
