// The drawing kit: palette, fonts, texture table, shapes, text fitting and the
// lane projection shared by both canvases.
#pragma once
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "kit/locale_pack.h"
#include "kit/screen.h"
#include "platform/canvas_item.h"
#include "platform/json_util.h"

namespace qv {

class Trial;

// Texture table key: a name, or a monster cell index 0..8.
using TexKey = std::variant<int, std::string>;

// Where a particle goes: a beam's end point or a shard's drift over its life (a
// point), a join's icon key, or nothing for the others.
using ParticleDest = std::variant<std::monostate, Vec2, std::string>;

struct Particle {
  std::string type;  // spark, burst, beam, shard, join
  Vec2 at;
  ParticleDest dest;
  Color c;
  double age = 0, span = 0, r = 0, spin = 0;
};

class Style : public CanvasItem {
 public:
  static constexpr Color INK = Color::rgb(0x091733);
  static constexpr Color GOLD = Color::rgb(0xffdb61);
  static constexpr Color MILK = Color::rgb(0xfff5d9);
  static constexpr Color AQUA = Color::rgb(0x70f9ff);
  static constexpr Color RED = Color::rgb(0xff6373);
  static constexpr Color FOG = Color::rgb(0xbad7f6);
  static constexpr Color CYAN = Color::rgb(0x3edaf4);
  static constexpr Color VIOLET = Color::rgb(0xcd91ff);
  static constexpr Color DYE[3] = {Color::rgb(0x4ae9e2), Color::rgb(0xffbf54), Color::rgb(0xd0a0ff)};
  static constexpr Color WHITE = Color(1, 1, 1, 1);
  static constexpr const char* SKY = "art/lunar_field.png";
  static constexpr const char* ANGRY = "art/moon_feral.png";
  static constexpr Rect CELLS[9] = {{17, 9, 385, 395},   {416, 54, 379, 338}, {802, 8, 440, 396},
                                    {31, 492, 345, 305}, {382, 421, 409, 361}, {810, 412, 428, 374},
                                    {31, 839, 320, 390}, {375, 864, 384, 353}, {766, 788, 480, 460}};
  // The display font for Chinese, and the font for English and Japanese.
  static FontRef Heavy();
  static FontRef Intl();

  // Shared with the other canvas (the overlay points these at the root's).
  std::shared_ptr<std::map<TexKey, TextureRef>> tex = std::make_shared<std::map<TexKey, TextureRef>>();
  std::shared_ptr<json> settings = std::make_shared<json>(json::object());
  std::shared_ptr<json> save_data = std::make_shared<json>(json::object());

  std::set<std::string> missing_icons;
  // When above 0, the width a translated text may take, for pages that size
  // each line's room themselves (the daily's); 0 leaves the fitting rules below.
  float text_room = 0;
  Rect frame{0, 0, 540, 960};
  double clock = 0, steps = 0;
  std::shared_ptr<Trial> race;
  Screen state = Screen::MENU;
  int feature = 0, difficulty = 0;
  bool muted = false;
  double ready_time = 0, results_clock = 0, small_flash = 0, shift = 0, hit_flash = 0, notice_time = 0;
  std::vector<Particle> feedback;
  std::string notice;
  Color notice_color = MILK;

  static double smoothstep(double a, double b, double x);

  void atlas();

  void pen(const TexKey& key, Vec2 p, Vec2 box, float rot = 0, Color tint = WHITE, bool flip = false);
  void icon(const TexKey& key, Vec2 p, float w, float rot = 0, Color tint = WHITE);
  void text(const std::string& s, float x, float y, float fs = 18, Color c = WHITE, float outline = 0,
            int align = 0);
  void label(const std::string& s, Vec2 p, float fs, Color c = WHITE, float edge = 4);
  void disk(Vec2 p, float r, Color c);
  void oval(Vec2 p, float rx, float ry, Color c);
  void shadow(Vec2 p, float w);
  void glow(Vec2 p, float r, Color c);
  void line(Vec2 a, Vec2 b, Color c, float w = 2);
  void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color col);
  void box(Rect r, Color c, float rad = 16, Color edge = {0, 0, 0, 0}, float w = 0, float shade = 0);
  void gem(Vec2 p, float r, Color c, float spin = 0, int n = 5);
  void bar(Rect r, double value, Color color);
  void tab(Rect r, const std::string& s, Color c, float sz = 20);
  void arrow(Vec2 p, Color c, float side = 1);

  float deck_y() const;
  Vec2 skill_center() const;
  Vec2 project(Vec2 field) const;
  static float size_at(float y);

  // The outcome of fitting a text, exposed so it can be checked without a GL context.
  struct TextFit {
    std::string value;
    FontRef font;
    float size = 0, width = 0, squeeze = 1, limit = 0;
    bool fitted = false;
  };
  TextFit fit_text(const std::string& s, float x, float y, float fs, int align) const;

  // The texture under a key, or nullptr (after the missing-icon warning) when absent.
  TextureRef lookup(const TexKey& key);
  static TexKey key_of(const json& v);

 private:
  const StyleBox& style_for(Color c, float rad, Color edge, float w, float shade);
  std::map<std::tuple<uint32_t, float, uint32_t, float, float>, StyleBox> styles_;
  std::vector<Vec2> oval_pts_;  // reused by every oval
};

}  // namespace qv
