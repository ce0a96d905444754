// The loot counters' side of a night on frame time: the town level they open
// at, and the arrival sounds. The rules are in shift/salvage.
#include "view/loot_view.h"

namespace qv {

void LootLink::open(Salvage& loot, const LootHost& h) { loot.reset(h.town_level()); }

void LootLink::tick(Salvage& loot, LootHost& h, double dt) {
  for (const Salvage::Sound& s : loot.advance(dt)) h.loot_cue("glimmer", s.db, s.pitch);
}

}  // namespace qv
