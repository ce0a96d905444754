// The root's side of the loot counters: the town level at the start of a
// shift, and the arrival sounds on frame time. The rules are in shift/salvage.
#include "frame/quorvane.h"
#include "shift/salvage.h"

namespace qv {

void Salvage::open(Quorvane& h) { reset(h.town.lv); }

void Salvage::tick(Quorvane& h, double dt) {
  for (const Sound& s : advance(dt)) h.cue("glimmer", s.db, s.pitch);
}

}  // namespace qv
