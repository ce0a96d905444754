// Touch fingers get small indices from a table of the fingers down, so two fingers
// held at once never share one, whatever ids the device hands out.
#include "platform/input_map.h"

#include <gtest/gtest.h>

#include <set>

namespace qv {
namespace {

SDL_Event touch(Uint32 type, SDL_FingerID id, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  return e;
}

int finger_of(const SDL_Event& e) {
  auto ev = translate_event(e, 540, 960);
  return ev ? ev->finger : -1;
}

TEST(FingerTable, FingersDownNeverShareAnIndex) {
  ASSERT_EQ(finger_table().held(), 0);
  // Ids that agree modulo 64 (and one past it) still get indices of their own.
  const SDL_FingerID ids[] = {1, 65, 129, int64_t(1) << 40, -63};
  std::set<int> seen;
  for (SDL_FingerID id : ids) {
    int f = finger_of(touch(SDL_FINGERDOWN, id));
    EXPECT_GE(f, 0);
    EXPECT_LT(f, FingerTable::SLOTS);
    EXPECT_TRUE(seen.insert(f).second) << id;
  }
  EXPECT_EQ(finger_of(touch(SDL_FINGERMOTION, 65)), 1);  // a drag keeps the finger's index
  EXPECT_EQ(finger_of(touch(SDL_FINGERDOWN, 65, 2)), 5);  // the same id on another device is another finger
  EXPECT_EQ(finger_of(touch(SDL_FINGERUP, 65)), 1);
  EXPECT_EQ(finger_of(touch(SDL_FINGERDOWN, 7)), 1);  // the freed index is taken again
  for (SDL_FingerID id : {SDL_FingerID(1), SDL_FingerID(7), SDL_FingerID(129), int64_t(1) << 40, SDL_FingerID(-63)})
    EXPECT_GE(finger_of(touch(SDL_FINGERUP, id)), 0);
  EXPECT_EQ(finger_of(touch(SDL_FINGERUP, 65, 2)), 5);
  EXPECT_EQ(finger_table().held(), 0);
  EXPECT_EQ(finger_of(touch(SDL_FINGERUP, 99)), -1);  // the lift of a finger never seen is dropped
}

TEST(FingerTable, AFullTableRefusesTheNextFinger) {
  FingerTable t;
  for (int i = 0; i < FingerTable::SLOTS; ++i) EXPECT_EQ(t.hold(0, 1000 + i * 64), i);
  EXPECT_EQ(t.hold(0, 5), -1);
  EXPECT_EQ(t.hold(0, 1000 + 3 * 64), 3);
  EXPECT_EQ(t.release(0, 1000 + 10 * 64), 10);
  EXPECT_EQ(t.hold(0, 5), 10);
}

// Keys and buttons reach the game as its own codes; the Android back key is the back request.
TEST(InputMap, KeysAndButtonsBecomeTheGamesCodes) {
  struct Case {
    SDL_Keycode sym;
    Key key;
  } keys[] = {{SDLK_a, Key::A},       {SDLK_d, Key::D},         {SDLK_z, Key::Z},           {SDLK_0, Key::NUM_0},
              {SDLK_3, Key::NUM_3},   {SDLK_SPACE, Key::SPACE}, {SDLK_RETURN, Key::RETURN}, {SDLK_ESCAPE, Key::ESCAPE},
              {SDLK_LEFT, Key::LEFT}, {SDLK_RIGHT, Key::RIGHT}, {SDLK_F5, Key::NONE}};
  for (const Case& c : keys) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = c.sym;
    auto ev = translate_event(e, 540, 960);
    ASSERT_TRUE(ev) << c.sym;
    EXPECT_EQ(ev->type, InputEvent::Type::KeyDown) << c.sym;
    EXPECT_EQ(ev->key, c.key) << c.sym;
  }
  SDL_Event back{};
  back.type = SDL_KEYDOWN;
  back.key.keysym.sym = SDLK_AC_BACK;
  EXPECT_EQ(translate_event(back, 540, 960)->type, InputEvent::Type::BackRequest);

  for (auto [sdl, ours] : {std::pair{SDL_BUTTON_LEFT, MOUSE_LEFT}, std::pair{SDL_BUTTON_RIGHT, MOUSE_RIGHT},
                           std::pair{SDL_BUTTON_MIDDLE, MOUSE_MIDDLE}, std::pair{SDL_BUTTON_X1, MOUSE_OTHER}}) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = Uint8(sdl);
    EXPECT_EQ(translate_event(e, 540, 960)->finger, ours) << sdl;
  }
}

}  // namespace
}  // namespace qv
