// The market's guests as small puppets built in code from two sprite sheets:
// a head with one of four expressions, a vest, two bent sleeves with hands,
// boots and props. It walks the two counter guests in and out, lets them wait,
// check the watch, knock, cheer and play the three tool scenes, and draws the
// queue behind them. The night cameo uses the compact `visitor` and `_spray`.
// A painter: it keeps nothing and only reads the market.
#pragma once
#include <map>
#include <string>

#include "day/market.h"
#include "kit/style.h"

namespace qv {

class CounterCast {
 public:
  // Face cells of art/cc_head25.png (x, y, width, height): row = expression
  // (0 calm, 1 worried, 2 angry, 3 strained), column = face id 0..5.
  static constexpr Rect HEADS[4][6] = {
      {{22, 22, 218, 231}, {259, 25, 256, 218}, {522, 20, 239, 223}, {775, 20, 247, 223}, {1038, 19, 228, 236},
       {1285, 25, 240, 218}},
      {{18, 278, 222, 227}, {255, 280, 259, 218}, {522, 274, 239, 224}, {773, 277, 249, 219}, {1040, 274, 225, 234},
       {1286, 281, 239, 217}},
      {{17, 531, 227, 227}, {258, 534, 254, 223}, {520, 527, 244, 226}, {774, 531, 248, 222}, {1039, 527, 228, 233},
       {1282, 534, 246, 220}},
      {{20, 786, 223, 228}, {261, 791, 250, 216}, {518, 785, 244, 222}, {771, 780, 251, 228}, {1036, 783, 231, 228},
       {1285, 792, 240, 215}},
  };
  static constexpr const char* HEAD_SHEET = "art/cc_head25.png";
  static constexpr const char* PROP_SHEET = "art/cc_prop25.png";
  static constexpr float PROP_CELL = 418;
  // Props of the prop sheet, prop k at column k mod 3, row k / 3.
  static constexpr const char* PROPS[9] = {"cc_mochi", "cc_boot",  "cc_claw", "cc_hat",  "cc_hand",
                                           "cc_fist",  "cc_watch", "cc_vest", "cc_badge"};

  static constexpr Color COAT[6] = {Color::rgb(0x7be3e7), Color::rgb(0xabdf89), Color::rgb(0xffc254),
                                    Color::rgb(0xbbadff), Color::rgb(0xf78e51), Color::rgb(0x83bdff)};
  static constexpr Color UNIFORM = Color::rgb(0x303f87);  // the inspector's
  static constexpr Color HIRED = Color::rgb(0xffac36);    // a hired guest's
  static constexpr Color DARK = Color::rgb(0x121431);
  static constexpr Color GOLD = Color::rgb(0xffda61);
  static constexpr Color CREAM = Color::rgb(0xfff1dd);
  static constexpr Color AQUA = Color::rgb(0x75f5ff);
  static constexpr double WORK_PERIOD = 1.65;

  using TexTable = std::map<TexKey, TextureRef>;
  // Cuts the faces and props once into the table (skipped when cc_mochi is already there).
  static void load_assets(TexTable& table);
  static std::string face_key(int expression, int id) { return "cc_face" + std::to_string(6 * expression + id); }

  // Tool picture i (0 mochi, 1 boot tilted, 2 claw) for the tool buttons; nothing for other i.
  static void prop(Style& h, int i, Vec2 pos, float size);
  // The queue and both counter guests.
  static void draw(Style& h, const Market& m);
  // A compact returnee figure for the night cameo; t is the scene time (0 start, 1 landing).
  static void visitor(Style& h, const Market::Ticket& d, Vec2 at, double t, float k, float spin, float side);
  // A ten-particle burst, nothing unless 0 < age < 1.
  static void _spray(Style& h, Vec2 at, double age, Color tint, float reach);

  // The figure's mood when it holds no pose: 0 calm, 1 watch (worried), 2 angry.
  static int mood(const Market::Guest& g);
  // How far the guest is walked out (0 at the counter, 1 at the edge).
  static double walk(const Market::Guest& g);
  // The boot scene's bubble scale (the guest is gone at 0.008 or less).
  static double boot_bubble(double pct);

 private:
  static void _sleeve(Style& h, Vec2 start, Vec2 end, float side, Color colour, float k);
  static void _patron(Style& h, const Market& m, int i);
  static void queue(Style& h, const Market& m);
};

}  // namespace qv
