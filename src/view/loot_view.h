// The loot counters of a campaign night beside the rules in shift/salvage:
// what they need of the root (`LootHost`), their link to it on frame time
// (`LootLink`), and their painter (`LootView`), which changes nothing.
#pragma once
#include <cstdint>
#include <string>

#include "shift/salvage.h"

namespace qv {

class Style;

// What the loot asks of the root: the town level a night opens at, and a sound cue.
class LootHost {
 public:
  virtual ~LootHost() = default;
  virtual int64_t town_level() const = 0;
  virtual void loot_cue(const std::string& key, double db, double pitch) = 0;
};

class LootLink {
 public:
  // Resets the counters for a new night at the host's town level.
  static void open(Salvage& loot, const LootHost& h);
  // Ages the drops and plays the arrival sounds.
  static void tick(Salvage& loot, LootHost& h, double dt);
};

class LootView {
 public:
  // The flying drops on the battlefield.
  static void draw_field(Style& canvas, const Salvage& loot);
  // The two counters with their pop-ups, on the overlay.
  static void draw(Style& canvas, const Salvage& loot);
};

}  // namespace qv
