// Gold and alloy drops of a campaign night (the root's `loot`): which kill
// drops what, the town-level bonuses, and each drop's pop-and-fly path to its
// counter. Fed on frame time from the root's event effects; never part of the
// daily's score. The rules here need nothing of the root and draw nothing:
// the link to the root and the painter are in view/loot_view.h.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math2d.h"
#include "shift/field.h"

namespace qv {

using json = nlohmann::json;

class Salvage {
 public:
  static constexpr Vec2 GOLD_COUNTER{66, 184};
  static constexpr Vec2 METAL_COUNTER{474, 184};
  static constexpr float ICON_OFFSET = 28;  // the icon sits this far left of a counter's centre

  struct Rules {
    int64_t kills_per_bundle = 1, metal_every = 1, gold_value = 1, metal_value = 1;
    int64_t tractor_level = 0, gold_bonus_every = 1, bonus_level = 0, bonus_every = 1;
    double pop_time = 0.3, flight_time = 0.6, pulse_time = 0.5, voice_gap = 0.0;
  };
  struct Drop {
    Vec2f p;        // field point of the kill
    Vec2 start;     // its projected canvas point, set by the caller
    bool ore = false;
    int64_t value = 0;
    bool bonus = false;
    double age = 0.0;
  };
  // An arrival sound to play: the cue "glimmer" at `db` and `pitch`.
  struct Sound {
    double db = 0.0;
    double pitch = 1.0;
  };

  int64_t gold = 0, metal = 0;
  int64_t kills = 0;
  int64_t bundles = 0, ore_count = 0;
  int64_t level = 0;
  std::vector<Drop> drops;
  std::array<double, 2> pulse{};    // gold, alloy
  std::array<int64_t, 2> added{};
  std::array<bool, 2> boosted{};

  // Reads and checks `config/salvage.json`: "" when usable, else the fault.
  static std::string use_config(const json& salvage);
  static const Rules& rules();

  // Resets the counters for a new shift at the given town level.
  void reset(int64_t town_level);
  // A kill's drop, if it makes one; `start` is the kill's projected canvas point.
  void on_kill(Vec2f origin, Vec2 start, bool boss, int64_t multiplier = 1);
  // Ages the drops; those that reached their counter are credited to its
  // pop-up and returned as sounds (at most one per `voice_gap`).
  std::vector<Sound> advance(double dt);
  // Canvas point of a drop at age t.
  static Vec2 path(const Drop& d, double t);

 private:
  double voice_wait_ = 0.0;
};

}  // namespace qv
