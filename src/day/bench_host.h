// What the crafting bench and its crew strip use of the root: stock, the boss's
// weak paths, residents, cues, voice lines, navigation and the shared tables.
// The root implements it; tests give a fake, so the bench's rules run headless.
#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace qv {

class BenchHost {
 public:
  virtual ~BenchHost() = default;

  // config/trials.json: the bench reads `day`, `shifts` and `campaign`.
  virtual const nlohmann::json& trial_settings() const = 0;
  // The selected station, 1..60.
  virtual int station() const = 0;
  // Crew member `id` (0..3) lives in the town.
  virtual bool resident(int64_t id) const = 0;
  // Crew member `id` has been rescued (resident or waiting for a room).
  virtual bool was_rescued(int64_t id) const = 0;
  // The night's support choice, 0..2.
  virtual int support_pick() const = 0;
  // Spare parts held.
  virtual int stock() const = 0;
  // Tonight's boss fears this hammer path.
  virtual bool resonates(const std::string& path_id) const = 0;
  // The second runner plays tonight instead of the heroine.
  virtual bool ali_selected() const = 0;
  // The selected station is a replay that banks and pays nothing.
  virtual bool preview_station() const = 0;
  // 0 Chinese, 1 English, 2 Japanese.
  virtual int locale_index() const = 0;

  virtual void home() = 0;
  virtual void audio_toggle() = 0;
  // Starts the night with the bench's record (every caller passes 0).
  virtual void start(int idx) = 0;
  // A sound by key: volume in dB, pitch, and the least time between two plays.
  virtual void cue(const std::string& key, double db = -10, double pitch = 1, double interval = 0) = 0;
  // A voice line by id through the voice channel.
  virtual void say(const std::string& id, bool force) = 0;
  // Puts a picture into the shared texture table, replacing one of the same key.
  virtual void add_picture(const std::string& key, const std::string& file) = 0;
  // Puts a sound into the root's sample table, replacing one of the same key.
  virtual void add_sound(const std::string& key, const std::string& file) = 0;
};

}  // namespace qv
