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
  // Every fixed touch area of the root's screens (x, y, width, height; half-open).
  static constexpr Rect SOUND{417, 16, 105, 52};
  static constexpr Rect SETTINGS{18, 15, 170, 56};
  static constexpr Rect GO{36, 810, 468, 84};
  static constexpr Rect THEATER{272, 898, 248, 60};
  static constexpr Rect TITLE_REPLAY{20, 898, 250, 60};
  static constexpr Rect RETURN{21, 16, 109, 54};
  static constexpr Rect DIARY{18, 92, 159, 62};
  static constexpr Rect LOCATE{184, 92, 171, 62};
  static constexpr Rect RANK{362, 92, 160, 62};
  static constexpr Rect HOME_BASE{15, 165, 157, 52};
  static constexpr Rect RECIPES{370, 165, 155, 52};
  static constexpr Rect RUNNER{20, 810, 144, 84};
  static constexpr Rect PREV{14, 704, 64, 72};
  static constexpr Rect FORWARD{462, 704, 64, 72};
  static constexpr Rect FIRE_CHOICE{25, 178, 490, 279};
  static constexpr Rect ALI_CHOICE{25, 496, 490, 279};
  static constexpr Rect REPLAY{149, 898, 242, 60};
  static constexpr Rect PAUSE{451, 10, 76, 72};
  static constexpr Rect FAST{350, 10, 95, 72};
  static constexpr double SKILL_RADIUS = 59.0;
  static constexpr Rect TOP{74, 531, 392, 75};
  static constexpr Rect NEXT{74, 619, 392, 66};
  static constexpr Rect BACK{74, 696, 392, 60};
  static constexpr Rect UPDATE{46, 711, 448, 85};
  // The go tab while the runner button shares its row.
  static constexpr Rect GO_BESIDE_RUNNER{177, 810, 340, 84};
  static constexpr Rect chapter_area(int i) { return {27, 139.0f + 68 * i, 486, 61}; }
  static constexpr Rect option_area(int i) { return {41, 308.0f + 150 * i, 458, 130}; }
  static constexpr Rect volume_button(int row, int side) { return {152.0f + 276 * side, 221.0f + 122 * row, 64, 64}; }

  // Shared buttons.
  void back_button(const std::string& title = "选关");
  void sound_button();
  // The one-line notice that the progress is not being saved, over every page.
  void save_alert_strip();
  void lit_stars(Vec2 p, int grade, float r);
  // Texture key of crew member `id`'s picture in a mood ("look", "joy", "gasp").
  std::string portrait(int id, const std::string& mood) const;

  // The title and map pages.
  void front();
  void world();


  // --- Runner pick, rescue archive, recipe book and story captions (hud_pages.cpp) ---
  void runners();
  void archive();
  void recipes();
  // The text half of the opening and ending reels ("opening", "finale").
  void captions();

  // --- Shift display, draft board, pause and results pages (hud_shift.cpp) ---
  // The shift layers of "ready", "live", "pause" and "end": pod flight, flashes, the
  // shift display, the ready card and the pause or results page.
  void shift_layers();
  // The shift display of "ready" and "live".
  void hud();
  // The guide strip's advice for this frame.
  std::string guide() const;
  void ready_card();
  // The draft board of "draft".
  void upgrade_board();
  // The pause page ("pause") and the results page ("end").
  void report();
};

}  // namespace qv
