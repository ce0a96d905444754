// The voice channel: the one player that speaks voice lines by id, holds each
// line's subtitle while it lasts, spaces unforced lines by the banter level, and
// draws the subtitle. It owns and ticks the night radio.
#pragma once
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/sound_player.h"
#include "story/night_caption.h"
#include "story/night_radio.h"
#include "story/voice_host.h"
#include "story/voice_lines.h"

namespace qv {

class Style;

class Chatter : public SoundPlayer {
 public:
  static constexpr const char* TABLE = "audio/voices/lines.json";
  static constexpr double MIN_HOLD = 0.76;  // s; the shortest a subtitle stays up
  static constexpr double TAIL = 0.17;      // s after the clip ends
  static constexpr double REST[3] = {8.0, 4.0, 1.5};  // s of cool-down after a line, by banter level

  explicit Chatter(AudioDevice* device = AudioDevice::instance()) : SoundPlayer(device) {}

  VoiceLines lines;
  std::string key;       // the line whose subtitle is up, "" for none
  double elapsed = 99;   // s since the current line began
  double hold = 0;       // s the current line stays up
  double cooldown = 0;   // s before an unforced line may start
  std::map<std::string, int> wheel;  // next index per prefix of pick()
  NightRadio night;
  // Ids spoken while the playback switch is on, in order.
  std::vector<std::string> history;

  // Reads the line table from its text (a bad table leaves the channel mute, never broken).
  void load_lines(const std::string& text);
  // Reads audio/voices/lines.json through the host's data tree; false when absent.
  bool load_table();

  // Starts line `id`; true when it started. Every gate is checked before the line
  // that is playing is cut.
  bool say(VoiceHost& h, const std::string& id, bool force = false);
  // Says the next line of the rotating series prefix_1 .. prefix_<count>.
  void pick(VoiceHost& h, const std::string& prefix, bool force = false, int count = 2);
  void reset();
  // Fixes the picks of rotating series and of the radio's lines, so a scripted run
  // (the snapshots) says the same lines every time; the game leaves them random.
  void reseed(uint64_t seed);
  // Once per frame with the frame's real time (capped by the caller).
  void update(VoiceHost& h, double dt);

  std::string words_for(const VoiceHost& h, const std::string& id) const;
  std::string actor_name(const VoiceHost& h, const std::string& id) const;
  static std::string speaker_name(const std::string& actor, int locale);
  // True while a clip sounds (not a silent line, not paused).
  bool sounding() const { return playing() && !paused(); }

  // The subtitle on the overlay: the night caption box in "ready" and "live", a pill elsewhere.
  void caption(VoiceHost& h, Style& ui);

  // The one-line pill of the other screens: its text size and box.
  struct Pill {
    int size = 22;
    Rect rect;
  };
  static Pill pill_for(const std::string& text, const NightCaption::Measure& width, float centre_y);
  // Where the pill sits in the current state; below 0 when it is not shown there.
  static float pill_y(const VoiceHost& h);

 private:
  static double gain_db(double v) { return v > 0 ? 20.0 * std::log10(v) : -80.0; }
};

}  // namespace qv
