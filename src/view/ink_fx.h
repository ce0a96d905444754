// The ink volley painter: while a caster charges, a charge ring over it, motes
// gathering into an ink blob, and an aim beam with a landing mark on each lane it
// targets; once thrown, the blobs flying down the beams. A mark over the
// heroine's lane is hot pink with a warning badge, a safe one pale. It holds no
// state and only reads the model.
#pragma once
#include "view/deck.h"

namespace qv {

class Trial;

class InkFx {
 public:
  static constexpr Color HOT = Color::rgb(0xff3678);
  static constexpr Color RIM = Color::rgb(0xff9bba);
  static constexpr Color CORE = Color::rgb(0x530d47);
  static constexpr Color PAPER = Color::rgb(0xfff7dd);
  static constexpr Color LINE = Color::rgb(0x2c0b32);
  // The landing mark's rings are drawn in a frame squashed to this height about the mark.
  static constexpr float SQUASH = 0.36f;

  // The volley of model s; nothing unless a volley is charging or in the air.
  static void draw(Deck& h, const Trial& s);
  // The aim beam from canvas point a to b and the landing mark for target lane x.
  static void path(Deck& h, const Trial& s, Vec2 a, Vec2 b, double x, float phase);
  // The ink blob of radius r at p, animated by clock.
  static void blob(Deck& h, Vec2 p, float r, double clock);
};

}  // namespace qv
