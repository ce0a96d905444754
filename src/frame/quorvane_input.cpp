// Screen states and input routing: presses, drags, keys, back and pause.
#include "frame/quorvane.h"

#include <algorithm>

#include "platform/json_util.h"

namespace qv {

bool Quorvane::input(const InputEvent& e) {
  if (playback) return true;
  return false;
}

}  // namespace qv
