// The market's two machine panels at the foot of the counter: the sawmill
// (planks) on the left and the press (steel) on the right, each a small animated
// machine with a conveyor, a store count, a start button and a status chip.
// A painter: it keeps nothing and only reads the market.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "kit/style.h"

namespace qv {

class Market;

class SupplyLine {
 public:
  // Per material (0 sawmill and planks, 1 press and steel).
  static constexpr const char* RAW[2] = {"sl_wood", "sl_metal"};
  static constexpr const char* PRODUCT[2] = {"sl_plank", "sl_plate"};
  static constexpr Color ACCENT[2] = {Color::rgb(0xffd16a), Color::rgb(0x72e7ff)};
  static constexpr Color LIP[2] = {Color::rgb(0xb77335), Color::rgb(0x2783b9)};
  static constexpr Vec2 ORIGINS[2] = {{10, 706}, {275, 706}};
  static constexpr Vec2 SIZE{255, 154};
  static constexpr Color MINT = Color::rgb(0x72ffba);

  using TexTable = std::map<TexKey, TextureRef>;
  // Adds a sample to the root's table (key, path under the data tree); a key already there is kept.
  using AddSample = std::function<void(const std::string& key, const std::string& rel_path)>;

  // The panels' pictures, each product picture the market's orders name, and the
  // machine and tool sounds. A key already in the table is left alone.
  static void load_assets(TexTable& table, const Market& m, const AddSample& add_sample);

  // The product picture of material i centred at pos, `size` wide; nothing for other i.
  static void prop(Style& h, int i, Vec2 pos, float size);
  // Both panels.
  static void draw(Style& h, const Market& m);

  // What one panel shows, derived from the market each frame.
  struct State {
    double t = 0;       // the market's elapsed seconds
    bool running = false;
    double q = 0;       // progress of the run, 0..1
    int amount = 0, limit = 0;
    bool full = false;
    int gain = 0;       // units the last output really added
    int next = 0;       // units the next run would add
    int need = 0;       // units the focused order lacks
    double flash = 0;   // 0..1 of the output flash
    double click = 0;   // the button's press-in at the start of a run
  };
  static State state(const Market& m, int i);
  // The texts of the button and the chip of machine i, in the market's language.
  static std::string button_text(const Market& m, int i, const State& s);
  static std::string chip_text(const Market& m, const State& s);

 private:
  static void panel(Style& h, const Market& m, int i);
};

}  // namespace qv
