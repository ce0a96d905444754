// Paints every market screen on the overlay: the counter with its guests,
// bubbles, order cards, work table, tool buttons and machine panels; the goals
// page, the pause veil and the two dialogs; and the hand-over report. It also
// draws the night's supplies row on the ready card and offers `fit`, the
// width-fitted text the night cameo's caption uses too.
// A painter: it keeps nothing and only reads the market.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "day/market.h"
#include "kit/style.h"

namespace qv {

class Hud;

class MarketView {
 public:
  // The painter's own palette (apart from the drawing kit's colours of the same names).
  static constexpr Color INK = Color::rgb(0x081831);   // background, dark text
  static constexpr Color NAVY = Color::rgb(0x102746);  // panels
  static constexpr Color BLUE = Color::rgb(0x74f5ff);  // a plain guest; accents
  static constexpr Color EDGE = Color::rgb(0x48749a);  // frames of unselected and unavailable things
  static constexpr Color PALE = Color::rgb(0xc1d6ec);  // secondary text
  static constexpr Color MILK = Color::rgb(0xfff7dd);  // main text
  static constexpr Color GOLD = Color::rgb(0xffda61);  // selection, rush, an inspector on time, titles
  static constexpr Color MINT = Color::rgb(0x89ffbc);  // done, in stock, a guest in a hush or hire pose
  static constexpr Color ROSE = Color::rgb(0xff827c);  // an impatient guest, a late inspector
  static constexpr Color TINT[6] = {Color::rgb(0xffcc55), Color::rgb(0x77efff), Color::rgb(0x9aacff),
                                    Color::rgb(0x8ee9ff), Color::rgb(0x91fca2), Color::rgb(0xff8a57)};
  static constexpr Color CREAM = Color::rgb(0xfff2d1);  // a plain bubble
  static constexpr Color PINK = Color::rgb(0xffb1a2);   // a warned guest's bubble

  // The whole market picture.
  static void draw(Hud& h, const Market& m);
  // The supplies row on the ready card of a night (the flags of the shift model's cargo).
  static void night_bag(Style& h, const Market& m, const std::array<int64_t, 6>& cargo_counts);

  // Text centred at p, shrunk to fit `width` but never below size 11 (so a very
  // long text may still overflow).
  static void fit(Style& h, const std::string& text, Vec2 p, float width, float size, Color c, float outline = 1);
  static float fit_size(const std::string& text, float width, float size);

  // What seat i's bubble says, and in which colour.
  struct Bubble {
    std::string text;
    Color color;
  };
  static Bubble bubble(const Market& m, int seat);
  // Centres of the returnee tiles on the report and the spacing between them.
  static std::vector<float> returnee_xs(int n, float* spacing = nullptr);

 private:
  static void counter(Hud& h, const Market& m);
  static void backdrop(Hud& h, const Market& m, bool report);
  static void speech(Hud& h, const Market& m, int seat);
  static void card(Hud& h, const Market& m, int seat);
  static void table(Hud& h, const Market& m);
  static void guide(Hud& h, const Market& m);
  static void tools(Hud& h, const Market& m);
  static void goals(Hud& h, const Market& m);
  static void paused(Hud& h, const Market& m);
  static void dialog(Hud& h, const Market& m);
  static void report(Hud& h, const Market& m);
  static void kit_panel(Hud& h, const Market& m);
  static void returnees(Hud& h, const Market& m);
};

}  // namespace qv
