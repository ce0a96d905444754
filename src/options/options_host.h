// What the options screen and the exit diary ask of the root.
#pragma once
#include <string>

#include "kit/screen.h"

namespace qv {

class Updates;
class Incident;

class OptionsHost {
 public:
  virtual ~OptionsHost() = default;

  // The player's settings the screen shows and sets.
  virtual double option_gain(int row) const = 0;  // 0 music, 1 effects, 2 voice
  virtual bool option_muted() const = 0;
  virtual int locale_index() const = 0;  // text language: 0 Chinese, 1 English, 2 Japanese
  virtual std::string voice_language() const = 0;
  virtual void set_voice_language(const std::string& code) = 0;
  virtual bool story_subtitles() const = 0;
  virtual void set_story_subtitles(bool on) = 0;
  virtual int banter() const = 0;  // 0 low, 1 normal, 2 high
  virtual void set_banter(int level) = 0;
  // The root's setters: the text language (not saved by itself), a volume step
  // (saved by itself), the save.
  virtual void options_text_language(const std::string& code) = 0;
  virtual void options_volume(int row, double delta) = 0;
  virtual void options_persist() = 0;
  virtual void options_cue(const std::string& key) = 0;
  virtual void options_close() = 0;
  // A sample line in the voice language, through the voice channel.
  virtual void voice_preview() = 0;
  // A voice line's subtitle is on screen.
  virtual bool subtitle_showing() const = 0;
  virtual std::string words(const std::string& zh, const std::string& en, const std::string& ja) const = 0;

  virtual Updates& options_updater() = 0;
  virtual Incident& options_diary() = 0;

  // What the exit diary records of the running game.
  struct Scene {
    Screen state = Screen::MENU;
    bool night = false;  // a shift model is present
    bool burst = false;  // its burst is running
    bool boss = false;   // its boss is on the field
    int level = 1;
  };
  virtual Scene diary_scene() const = 0;
  virtual double unix_time() const = 0;
  // Where the scene file lives; "" when there is no user folder.
  virtual std::string diary_path() const = 0;
};

}  // namespace qv
