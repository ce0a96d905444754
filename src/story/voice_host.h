// What the voice channel, the night radio and the soundtrack read of the root and
// ask of it. The root implements it; tests give a fake.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/screen.h"
#include "platform/audio.h"
#include "platform/math2d.h"

namespace qv {

class Trial;

class VoiceHost {
 public:
  virtual ~VoiceHost() = default;

  // --- the player's settings ---
  virtual Screen screen_state() const = 0;
  virtual int banter_level() const = 0;  // 0 low, 1 normal, 2 high
  virtual std::string voice_language() const = 0;  // "zh", "en" or "ja"
  virtual double voice_volume() const = 0;  // 0..1
  virtual double music_volume() const = 0;  // 0..1
  virtual double fx_volume() const = 0;     // 0..1
  virtual bool muted_now() const = 0;
  virtual bool subtitles_on() const = 0;
  virtual int locale_index() const = 0;  // text language: 0 zh, 1 en, 2 ja
  virtual int speed_index() const = 0;   // the chosen night speed, 0..3
  virtual double game_speed() const = 0;  // the multiplier in force now
  virtual int difficulty_level() const = 0;
  // No sound device (a headless display): lines run silently, no music is made.
  virtual bool headless() const = 0;
  // The harness's switch: spoken ids are recorded.
  virtual bool playback_on() const = 0;

  // --- the campaign and the night ---
  virtual int station_number() const = 0;  // 1..60
  virtual int unlocked_count() const = 0;
  virtual bool preview_night() const = 0;  // station 60 fought early
  virtual int64_t town_level() const = 0;
  virtual const nlohmann::json& mission() const = 0;  // the planned mission record
  virtual Trial* night_model() const = 0;  // the night's model, nullptr before the first
  virtual bool ali_fighting() const = 0;  // the runner Ari fights this night
  virtual bool daily_active() const = 0;
  virtual int64_t daily_round() const = 0;
  virtual bool market_played() const = 0;  // the market was played for this night
  virtual int market_grade() const = 0;
  virtual bool market_held() const = 0;  // the market is in a mode that stops the clock
  virtual bool film_waiting() const = 0;  // the intro film waits for a first tap
  virtual bool night_mods_taken() const = 0;  // a night-mod card was taken this night
  virtual Rect visible_frame() const = 0;
  virtual nlohmann::json& save_record() = 0;
  // The voice channel sounds a clip now (the music dips under it).
  virtual bool voice_sounding() const = 0;

  // --- sounds and files of the data tree ---
  virtual void cue(const std::string& key, double db, double pitch, double interval) = 0;
  virtual bool audio_exists(const std::string& rel_path) const = 0;
  // nullptr for a file that is missing or cannot be read.
  virtual std::shared_ptr<Stream> load_stream(const std::string& rel_path) = 0;
  virtual std::shared_ptr<Sample> load_sample(const std::string& rel_path) = 0;
};

}  // namespace qv
