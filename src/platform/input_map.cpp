#include "platform/input_map.h"

namespace qv {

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
      out.type = e.type == SDL_FINGERDOWN ? T::TouchDown : e.type == SDL_FINGERUP ? T::TouchUp : T::TouchDrag;
      // SDL finger ids are arbitrary 64-bit values: the table gives each finger down its own small index.
      out.finger = e.type == SDL_FINGERUP ? finger_table().release(e.tfinger.touchId, e.tfinger.fingerId)
                                          : finger_table().hold(e.tfinger.touchId, e.tfinger.fingerId);
      if (out.finger < 0) return std::nullopt;  // a 65th finger, or the lift of one never seen
      out.pos = {e.tfinger.x * w, e.tfinger.y * h};
      return out;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;  // already seen as a touch
      out.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
      out.finger = e.button.button;
      out.pos = {float(e.button.x), float(e.button.y)};
      return out;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      out.type = T::MouseMotion;
      out.finger = (e.motion.state & SDL_BUTTON_LMASK) ? SDL_BUTTON_LEFT : 0;
      out.pos = {float(e.motion.x), float(e.motion.y)};
      return out;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
      out.key = e.key.keysym.sym;
      out.repeat = e.key.repeat != 0;
      if (out.key == SDLK_AC_BACK) out.type = e.type == SDL_KEYDOWN ? T::BackRequest : T::KeyUp;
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
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        out.type = T::Resumed;
        return out;
      }
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        out.type = T::Resize;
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
