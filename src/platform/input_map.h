// Turns SDL's events into the engine's input events (positions in window pixels).
#pragma once
#include <optional>

#include <SDL2/SDL_events.h>

#include "platform/node.h"

namespace qv {

// `w`, `h`: the window's size in pixels, to place touch points (SDL gives them as fractions).
std::optional<InputEvent> translate_event(const SDL_Event& e, int w, int h);

}  // namespace qv
