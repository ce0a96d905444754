// State-driven music and the night's impact sounds. Each frame the state picks a
// music key; a new key crossfades (equal power) onto the quieter of two players;
// the level follows the state and dips under voice lines and after bursts. In a
// night the hammer's sounds come from the bank of its path on a pool of players.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/sound_player.h"
#include "story/voice_host.h"

namespace qv {

class Trial;

class Soundtrack : public Node {
 public:
  static constexpr std::array<const char*, 4> DAY = {"rush", "shift1", "shift2", "shift3"};
  static constexpr std::array<const char*, 4> NIGHT = {"lunar25", "night1", "night2", "night3"};
  static constexpr std::array<const char*, 3> HEAVY = {"hard1", "hard2", "hard3"};
  static constexpr std::array<const char*, 3> FINAL = {"boss1", "boss2", "boss3"};
  static constexpr std::array<const char*, 2> DAILY = {"daily1", "daily2"};
  static constexpr std::array<const char*, 6> FORGE = {"arc", "magnet", "giant", "cyclone", "ice", "nova"};
  static constexpr const char* FX_BANK = "audio/impact/";
  static constexpr const char* BANK = "audio/score/";
  static constexpr size_t CACHE_LIMIT = 5;
  static constexpr int FX_PLAYERS = 8;  // the last one is the burst's

  // Where a music key's stream lives in the data tree.
  static std::string music_path(const std::string& key);
  // Every music key the game asks for (23).
  static std::vector<std::string> music_keys();
  // Every impact sound's name (26).
  static std::vector<std::string> impact_names();

  std::string current;  // music key playing or fading in; "" silence
  double clock = 0;     // s of unpaused ticks

  // Players: two for music, eight for effects; none on a headless display.
  std::array<std::shared_ptr<SoundPlayer>, 2> music{};
  std::array<std::shared_ptr<SoundPlayer>, FX_PLAYERS> fx{};

  void tick(VoiceHost& h, double dt);
  void intro(VoiceHost& h);
  void throw_fx(VoiceHost& h);
  void hit_fx(VoiceHost& h);
  void end_fire();

  // Read-outs for tests and the benchmark.
  bool prepared() const { return prepared_; }
  double gain(int player) const { return gains_[size_t(player & 1)]; }
  int active_player() const { return active_; }
  double mix() const { return mix_; }
  double speech_db() const { return speech_db_; }
  double duck() const { return duck_; }
  double span() const { return span_; }
  const std::string& bank() const { return bank_; }
  const std::string& boss_track() const { return boss_track_; }
  const std::vector<std::string>& cached() const { return recent_; }
  bool refused(const std::string& key) const { return unloadable_.count(key) > 0; }
  const std::string& player_key(int player) const { return player_key_[size_t(player & 1)]; }

  // The key and level of a state, and the night's keys.
  static std::string night_key(VoiceHost& h);
  static std::string boss_key(VoiceHost& h);
  std::string key_for(VoiceHost& h) const;
  double level_for(VoiceHost& h) const;

 private:
  void prepare(VoiceHost& h);
  void prepare_night(VoiceHost& h, Trial& m);
  void follow(VoiceHost& h, Trial& m);
  std::shared_ptr<Stream> fetch(VoiceHost& h, const std::string& key);
  void switch_to(VoiceHost& h, const std::string& key, double span, bool restart = false);
  double fade_for(VoiceHost& h, const std::string& from, const std::string& to) const;
  void blend(VoiceHost& h, double dt, double level);
  void set_paused(bool paused);
  std::shared_ptr<Sample> sound(VoiceHost& h, const std::string& name);
  void play_fx(VoiceHost& h, const std::string& kind, double level, double interval);
  static double gain_db(double v) { return v > 0 ? 20.0 * std::log10(v) : -80.0; }

  bool prepared_ = false, tried_ = false;
  std::map<std::string, std::shared_ptr<Stream>> clips_;
  std::vector<std::string> recent_;  // use order of clips_, oldest first
  std::set<std::string> unloadable_;  // music that would not load: not asked for again
  std::map<std::string, std::shared_ptr<Sample>> sounds_;  // nullptr remembers a missing file
  std::map<std::string, double> last_;
  std::array<double, 2> gains_{0, 0};
  std::array<std::string, 2> player_key_{};
  int active_ = 0;
  double cross_ = 1, lead_ = 0, tail_ = 0, span_ = 0.65, mix_ = 0, duck_ = 0, speech_db_ = 0;
  bool faded_out_ = true;
  bool has_last_scene_ = false;
  Screen last_scene_ = Screen::MENU;
  const Trial* race_id_ = nullptr;
  std::string bank_;
  int64_t hits_ = 0, catches_ = 0, skills_ = 0, bursts_ = 0;
  std::string boss_track_;
  int cycle_ = 0;
};

}  // namespace qv
