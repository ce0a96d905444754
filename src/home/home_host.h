// What the home screens (the castle, the collection book, the crew base) ask
// of the root: the shared records, navigation, sound and the save. The root
// implements it; tests give a fake.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/screen.h"

namespace qv {

using json = nlohmann::json;

class Node;
class Town;

class HomeHost {
 public:
  virtual ~HomeHost() = default;

  // Records shared with the root.
  virtual const json& home_settings() const = 0;  // config/trials.json
  virtual json& home_save() = 0;
  virtual Town& home_town() = 0;
  // Crew ids who live in town, in story order.
  virtual std::vector<int64_t> home_members() const = 0;
  virtual bool home_rescued(int64_t id) const = 0;
  // Night stars of station n (0..3).
  virtual int home_record(int station) const = 0;
  virtual int home_lang() const = 0;  // 0 Chinese, 1 English, 2 Japanese
  virtual int home_stock() const = 0;  // spare parts
  virtual int home_station() const = 0;  // the selected station
  virtual int home_stars() const = 0;
  virtual int home_support() const = 0;
  virtual Screen home_state() const = 0;
  virtual bool home_ending_ready() const = 0;
  virtual std::string home_report() const = 0;  // the line the screen opened with
  virtual std::string home_tip() const = 0;     // the progress hint
  virtual int home_night_look() const = 0;      // 0..3, set by the daily

  // Sound, save and navigation.
  virtual void home_cue(const std::string& key, double db, double pitch) = 0;
  virtual void home_persist() = 0;
  // Builds the next step; says the build line, recomputes residents and saves. False when nothing was built.
  virtual bool home_build() = 0;
  virtual void home_map() = 0;
  virtual void home_base() = 0;
  virtual void home_castle() = 0;
  virtual void home_leave() = 0;  // the ending reel when due, else the map's go action
  virtual void home_bench() = 0;
  virtual void home_pick_support(int i) = 0;
  virtual void home_sound_toggle() = 0;
  // Adds a picture of the data tree to the shared texture table under `key` (kept when already there).
  virtual void home_picture(const std::string& key, const std::string& file) = 0;
  // The overlay node the home rigs hang on; nullptr where nothing is drawn.
  virtual Node* home_layer() = 0;
};

}  // namespace qv
