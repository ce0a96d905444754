// The night-mod painter. Overlay side: the offer board of mod cards, the chosen
// cards on the pause and results pages, and the live badges and snack-truck panel.
// Battlefield side: each special night's visuals and the mod procs.
// It holds no state and only reads the model and its `extra`.
#pragma once
#include <string>

#include "frame/hud.h"
#include "shift/overtime.h"

namespace qv {

class Trial;

class OvertimeUi {
 public:
  using Rules = Overtime;

  // The painter's own palette (it stands in for the kit's inside this painter).
  static constexpr Color INK = Color::rgb(0x071934);
  static constexpr Color ICE = Color::rgb(0x76f7ff);
  static constexpr Color GOLD = Color::rgb(0xffdb69);
  static constexpr Color MILK = Color::rgb(0xfff7e0);
  static constexpr Color FOG = Color::rgb(0xb2cee8);

  // txt fitted into width w (never below size 13), centred on `center` or left-aligned at its x.
  static void line_text(Hud& ui, const std::string& txt, Vec2 center, float size, float w, Color c,
                        bool left = false);
  // The size line_text draws txt at.
  static float fitted_size(const Hud& ui, const std::string& txt, float size, float w);
  // The offer board (full screen).
  static void tickets(Hud& ui, const Trial& s);
  // The chosen cards row; nothing when ex is absent or nothing was chosen.
  static void card_summary(Hud& ui, const Overtime* ex);
  // The badges of the chosen cards and the snack-truck panel.
  static void live(Hud& ui, const Trial& s);

  // Battlefield side, on the root canvas: the blackout, the snack cart, the rebel's
  // hat and the rings that mark mod procs; nothing without night mods.
  static void field(Deck& h, const Trial& s);
  // The snack cart at canvas point p; lit while the heroine fills its meter.
  static void cart(Deck& h, Vec2 p, double t, bool lit);
  // Where the cart stands across the span (lane x) at model time t of a truck night.
  static float cart_x(const Overtime& ex, double t);
};

}  // namespace qv
