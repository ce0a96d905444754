// Turns SDL's events into the engine's input events (positions in window pixels).
#pragma once
#include <cstdint>
#include <optional>

#include <SDL2/SDL_events.h>

#include "platform/node.h"

namespace qv {

// Fingers down, each under the smallest free index, so two fingers held at once never
// share an index (and so never share a control) whatever ids the device gives them.
class FingerTable {
 public:
  static constexpr int SLOTS = 64;
  // The index of the finger (device, id): the one it holds, else the smallest free one
  // (taken); -1 when all are held.
  int hold(int64_t device, int64_t id);
  // The finger's index, freed for the next finger; -1 when it held none.
  int release(int64_t device, int64_t id);
  int held() const;

 private:
  struct Slot {
    bool used = false;
    int64_t device = 0, id = 0;
  };
  Slot slots_[SLOTS];
};

// The table that translate_event keeps its fingers in.
FingerTable& finger_table();

// `w`, `h`: the window's size in pixels, to place touch points (SDL gives them as fractions).
std::optional<InputEvent> translate_event(const SDL_Event& e, int w, int h);

}  // namespace qv
