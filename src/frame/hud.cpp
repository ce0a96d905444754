#include "frame/hud.h"

#include "frame/quorvane.h"

namespace qv {

void Hud::draw() {
  if (!host) return;
  // The overlay mirrors the root's frame state at the start of every draw.
  clock = host->clock;
  state = host->state;
  feature = host->feature;
  difficulty = host->difficulty;
  race = host->race;
  muted = host->muted;
  frame = host->frame;
  if (state == "title") {
    text("QUORVANE", 270, 300, 64, GOLD, 6);
    text("月面夜班", 270, 380, 34, MILK, 4);
  }
}

}  // namespace qv
