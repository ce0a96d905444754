/*
 * Translates SDL's keyboard, mouse, touch, app and window events into InputEvent, and answers
 * whether a key is down at this moment. translate_event yields at most one event for each SDL
 * event, and nothing for those it does not handle. Touches pass through one FingerTable shared by
 * the program: a finger enters it on its first down or motion event and leaves on its lift, so the
 * result for a touch depends on earlier calls.
 */
#include "platform/input_map.h"

#include <SDL2/SDL.h>

namespace qv {

namespace {

// Relies on the letters and the digits of Key being consecutive, as SDL's keycodes are: SDLK_c is
// 2 past SDLK_a and so gives Key::A + 2.
Key key_of(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return Key(int(Key::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return Key(int(Key::NUM_0) + (sym - SDLK_0));
  switch (sym) {
    case SDLK_SPACE:
      return Key::SPACE;
    case SDLK_RETURN:
      return Key::RETURN;
    case SDLK_ESCAPE:
      return Key::ESCAPE;
    case SDLK_BACKSPACE:
      return Key::BACKSPACE;
    case SDLK_TAB:
      return Key::TAB;
    case SDLK_LEFT:
      return Key::LEFT;
    case SDLK_RIGHT:
      return Key::RIGHT;
    case SDLK_UP:
      return Key::UP;
    case SDLK_DOWN:
      return Key::DOWN;
    default:
      return Key::NONE;
  }
}

// SDL's keyboard state is indexed by scancode, which names a position on the board, while key_of
// reads the keycode the layout gives.
SDL_Scancode scancode_of(Key key) {
  int k = int(key);
  if (key >= Key::A && key <= Key::Z) return SDL_Scancode(SDL_SCANCODE_A + (k - int(Key::A)));
  if (key == Key::NUM_0) return SDL_SCANCODE_0;  // the scancodes run 1..9, then 0
  if (key >= Key::NUM_1 && key <= Key::NUM_9) return SDL_Scancode(SDL_SCANCODE_1 + (k - int(Key::NUM_1)));
  switch (key) {
    case Key::SPACE:
      return SDL_SCANCODE_SPACE;
    case Key::RETURN:
      return SDL_SCANCODE_RETURN;
    case Key::ESCAPE:
      return SDL_SCANCODE_ESCAPE;
    case Key::BACKSPACE:
      return SDL_SCANCODE_BACKSPACE;
    case Key::TAB:
      return SDL_SCANCODE_TAB;
    case Key::LEFT:
      return SDL_SCANCODE_LEFT;
    case Key::RIGHT:
      return SDL_SCANCODE_RIGHT;
    case Key::UP:
      return SDL_SCANCODE_UP;
    case Key::DOWN:
      return SDL_SCANCODE_DOWN;
    default:
      return SDL_SCANCODE_UNKNOWN;
  }
}

int button_of(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MOUSE_LEFT;
    case SDL_BUTTON_MIDDLE:
      return MOUSE_MIDDLE;
    case SDL_BUTTON_RIGHT:
      return MOUSE_RIGHT;
    default:
      return MOUSE_OTHER;
  }
}

}  // namespace

bool input::held(Key key) {
  // Until the video subsystem is up, every key counts as not held.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  SDL_Scancode code = scancode_of(key);
  if (code == SDL_SCANCODE_UNKNOWN) return false;
  // SDL owns this array and updates it as events are pumped, so it is not freed here.
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  return keys && keys[code];
}

bool input::touch_screen() { return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0; }

// The search goes on past a free slot, because the finger's own may lie behind it. With slot 0
// free and the finger in slot 1, stopping at slot 0 would give the same finger a second index.
int FingerTable::hold(int64_t device, int64_t id) {
  int free = -1;
  for (int i = 0; i < SLOTS; ++i) {
    if (slots_[i].used && slots_[i].device == device && slots_[i].id == id) return i;
    if (!slots_[i].used && free < 0) free = i;
  }
  if (free >= 0) slots_[free] = {true, device, id};
  return free;
}

int FingerTable::release(int64_t device, int64_t id) {
  for (int i = 0; i < SLOTS; ++i)
    if (slots_[i].used && slots_[i].device == device && slots_[i].id == id) {
      // The old device and id stay behind but can no longer match, since both searches test used
      // first.
      slots_[i].used = false;
      return i;
    }
  return -1;
}

int FingerTable::held() const {
  int n = 0;
  for (const Slot& s : slots_) n += s.used;
  return n;
}

FingerTable& finger_table() {
  static FingerTable t;
  return t;
}

std::optional<InputEvent> translate_event(const SDL_Event& e, int w, int h) {
  using T = InputEvent::Type;
  InputEvent out;
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      // A lift frees the index and still reports it, so TouchUp carries the same index as the
      // TouchDown it ends.
      out.type = e.type == SDL_FINGERDOWN ? T::TouchDown : e.type == SDL_FINGERUP ? T::TouchUp : T::TouchDrag;
      // SDL finger ids are arbitrary 64-bit values: the table gives each finger down its own small index.
      out.finger = e.type == SDL_FINGERUP ? finger_table().release(e.tfinger.touchId, e.tfinger.fingerId)
                                          : finger_table().hold(e.tfinger.touchId, e.tfinger.fingerId);
      if (out.finger < 0) return std::nullopt;  // a 65th finger, or the lift of one never seen
      // In a window 800 wide, a touch at x = 0.25 lands at 200.
      out.pos = {e.tfinger.x * w, e.tfinger.y * h};
      return out;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;  // already seen as a touch
      out.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
      out.finger = button_of(e.button.button);
      out.pos = {float(e.button.x), float(e.button.y)};
      return out;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      out.type = T::MouseMotion;
      // Motion reports the left button alone; with any other button held, finger stays 0.
      out.finger = (e.motion.state & SDL_BUTTON_LMASK) ? MOUSE_LEFT : 0;
      out.pos = {float(e.motion.x), float(e.motion.y)};
      return out;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
      out.key = key_of(e.key.keysym.sym);
      out.repeat = e.key.repeat != 0;
      // Android's back button arrives as this key. key_of has no entry for it, so key is
      // Key::NONE: the press becomes a BackRequest and the lift a plain KeyUp.
      if (e.key.keysym.sym == SDLK_AC_BACK) out.type = e.type == SDL_KEYDOWN ? T::BackRequest : T::KeyUp;
      return out;
    case SDL_APP_WILLENTERBACKGROUND:
      out.type = T::Paused;
      return out;
    case SDL_APP_DIDENTERFOREGROUND:
      out.type = T::Resumed;
      return out;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        out.type = T::FocusLost;
        return out;
      }
      // Shares Resumed with the return to the foreground, so Resumed can arrive with no Paused
      // before it.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        out.type = T::Resumed;
        return out;
      }
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        out.type = T::Resize;
        // The new size is taken from the caller's w and h, not from the event, so they must be up
        // to date.
        out.pos = {float(w), float(h)};
        return out;
      }
      return std::nullopt;
    case SDL_QUIT:
      out.type = T::Quit;
      return out;
    default:
      return std::nullopt;
  }
}

}  // namespace qv
