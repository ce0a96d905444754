// The overlay canvas: every hit rectangle and the pages drawn above the rigs.
#pragma once
#include "view/deck.h"

namespace qv {

class Quorvane;

class Hud : public Deck {
 public:
  Quorvane* host = nullptr;
  void draw() override;

  // --- Hit rectangles, dispatch, shared buttons, title and map pages (hud.cpp) ---

  // --- Shift display, draft board, pause and results pages (hud_shift.cpp) ---
};

}  // namespace qv
