// The game's own key codes and what it asks of the platform about its input
// devices. Input events carry these codes; only the platform layer knows the
// windowing library's.
#pragma once
#include <cstdint>

namespace qv {

enum class Key : uint8_t {
  NONE,  // a key the game has no name for
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  NUM_0, NUM_1, NUM_2, NUM_3, NUM_4, NUM_5, NUM_6, NUM_7, NUM_8, NUM_9,  // the main row's digits
  SPACE,
  RETURN,  // the main Enter key
  ESCAPE,
  BACKSPACE,
  TAB,
  LEFT,
  RIGHT,
  UP,
  DOWN,
};

// Mouse buttons, as the `finger` of a mouse event.
enum MouseButton : int { MOUSE_LEFT = 1, MOUSE_MIDDLE = 2, MOUSE_RIGHT = 3, MOUSE_OTHER = 4 };

namespace input {

// Whether the key is held right now, by its place on the keyboard (A and D
// steer from the same places on every layout); false without a window.
bool held(Key key);
// Whether a touch screen is attached.
bool touch_screen();

}  // namespace input

}  // namespace qv
