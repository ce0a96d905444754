#include "story/cue_table.h"

namespace qv {

void CueClock::advance(double dt, std::span<const Cue> table, CueHost& h) {
  // A negative or broken step would run the clock backwards: scenes only move forward.
  if (dt > 0) t += dt;
  fire(table, h);
}

void CueClock::fire(std::span<const Cue> table, CueHost& h) {
  while (next < table.size() && table[next].at <= t) {
    const Cue& c = table[next++];
    if (c.line)
      h.say(c.key, true);
    else
      h.cue(c.key, c.db, c.pitch);
  }
}

bool in_time_order(std::span<const Cue> table) {
  for (size_t i = 1; i < table.size(); ++i)
    if (table[i].at < table[i - 1].at) return false;
  return true;
}

}  // namespace qv
