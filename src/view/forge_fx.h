// The gear-path painter: the elite guards' signals, the lingering fields of the
// six forged paths, the short impact stamps, the boss's status marks and the
// ornament circling the lead hammers. It holds no state and only reads the
// model; the battlefield calls it as its gear-path layer.
#pragma once
#include <cmath>

#include "shift/forge.h"
#include "view/deck.h"

namespace qv {

class Trial;
struct Hammer;

class ForgeFx {
 public:
  static constexpr Color WHITE = Color::rgb(0xfff9db);
  static constexpr Color SUN = Color::rgb(0xffcd55);
  static constexpr Color AQUA = Color::rgb(0x80edff);
  static constexpr Color PINK = Color::rgb(0xff69bc);
  static constexpr Color FIRE = Color::rgb(0xff5625);
  static constexpr float TAU = float(2 * M_PI);
  // Impacts per frame that get their full marks (the rest of the common kinds
  // shrink to a ring and a dot).
  static constexpr int IMPACT_BUDGET = 13;
  static constexpr int REDUCED_IMPACT_BUDGET = 5;

  // An arc about p; nothing too small to see. Its point count grows with its length.
  static void ring(Deck& cv, Vec2 p, float r, Color c, float width = 2, float sweep = TAU, float start = 0);
  // The point count `ring` uses (0 when it draws nothing).
  static int ring_points(bool reduced, float r, float width, float sweep);
  // A jagged electric strand that changes shape 38 times a second of t.
  static void wire(Deck& cv, Vec2 a, Vec2 b, double t, Color c);
  static void crystal(Deck& cv, Vec2 p, float r, float angle, Color c);
  static void cyclone(Deck& cv, Vec2 p, float r, double t, float alpha, float direction);

  static void guard_signals(Deck& cv, const Trial& s);
  static void fields(Deck& cv, const Trial& s);
  static void burst_marks(Deck& cv, const Forge::Stamp& f, Vec2 p, float size, float u, Color hue);
  static void impacts(Deck& cv, const Trial& s);
  static void stamp(Deck& cv, const Trial& s, Vec2 p, const Hammer& a, float r);
  static void boss_fx(Deck& cv, const Trial& s);
};

}  // namespace qv
