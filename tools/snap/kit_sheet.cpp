/*
 * Paints a fixed test picture laid out for a 540 by 960 window and lists points where its colours
 * are known. The probe table repeats coordinates and colours that draw() passes to the drawing
 * calls, so moving or recolouring a shape means changing its probe too. Both texture rows sample
 * one shared four-colour texture. A static initialiser registers the sheet as the scenario "kit",
 * which hangs it on the root.
 */
#include "kit_sheet.h"

#include <cmath>

#include "frame/quorvane.h"
#include "scenario.h"

namespace qv {

namespace {

const Color NAVY = Color::hex("0b1838");

// A small texture with four flat quarters, to show sampling, regions and meshes.
TextureRef quarters() {
  // Built on the first call and kept, so repeated draws reuse one texture.
  static TextureRef t = [] {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        img.set_pixel(x, y, x < 32 ? (y < 32 ? Style::RED : Style::GOLD) : (y < 32 ? Style::AQUA : Style::VIOLET));
    return Texture::from_image(std::move(img), false);
  }();
  return t;
}

}  // namespace

const std::vector<KitSheet::Probe>& KitSheet::probes() {
  // Points sit clear of edges and of shapes drawn later. The box starts at x = 310, so 370 - 58 =
  // 312 lands 2 pixels inside its border. The 80-pixel texture rect at (20, 335) changes colour at
  // x = 60 and y = 375, which puts (40, 355) in red and (80, 395) in violet.
  static const std::vector<Probe> p = {
      {{60, 140}, RED, "disk"},
      {{160, 140}, AQUA, "oval"},
      {{370, 140}, GOLD, "box fill"},
      {{370 - 58, 140}, INK, "box border"},
      {{480, 140}, VIOLET, "gem centre"},
      {{60, 250}, CYAN, "quad"},
      {{170, 232}, MILK, "thick line"},
      {{310, 250}, Color::rgb(0x3aa0ff), "bar fill"},
      {{414, 262}, GOLD, "tab face"},
      {{40, 355}, RED, "texture rect, red quarter"},
      {{80, 395}, VIOLET, "texture rect, violet quarter"},
      {{150, 370}, AQUA, "region, aqua quarter"},
      {{250, 375}, Color(1, 1, 1), "mesh with modulate above 1"},
      {{323, 333}, Color::rgb(0x40ff80), "per-vertex polygon, green corner"},
      {{20, 940}, NAVY, "background"},
  };
  return p;
}

void KitSheet::draw() {
  // Must come first: it fills the whole frame and would cover anything painted before it.
  box(frame, NAVY, 0);
  text("绘图工具", 270, 40, 34, GOLD, 4);

  // Row 1: disk, oval, shadow, glow, box, gem.
  disk({60, 140}, 34, RED);
  oval({160, 140}, 44, 24, AQUA);
  shadow({255, 165}, 70);
  glow({255, 130}, 34, GOLD);
  // Drawn after the glow on the same centre, so the core stays solid.
  disk({255, 130}, 12, GOLD);
  box({310, 110, 120, 60}, GOLD, 16, INK, 4, 6);
  gem({480, 140}, 34, VIOLET, 0, 5);

  // Row 2: quad, lines, bar, tab, arrows.
  quad({25, 220}, {95, 215}, {100, 285}, {20, 280}, CYAN);
  line({130, 215}, {210, 250}, MILK, 10);
  line({130, 280}, {210, 280}, RED, 2);
  bar({240, 238, 140, 24}, 0.8, Color::rgb(0x3aa0ff));
  tab({400, 232, 120, 56}, "出发", GOLD);
  arrow({510, 200}, MILK, 1);
  arrow({490, 200}, MILK, -1);

  // Row 3: textures, region, mesh with modulate above 1, per-vertex colours, arcs, polylines.
  TextureRef t = quarters();
  draw_texture_rect(t, {20, 335, 80, 80});
  draw_texture_rect_region(t, {120, 340, 60, 60}, {32, 0, 32, 32});
  std::vector<Vec2> verts = {{0, 0}, {60, 0}, {60, 60}, {0, 60}};
  std::vector<Vec2> uvs = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
  // The uvs stop at 0.5, so only the red quarter is sampled. Its probe expects white, which needs
  // the factor 4 to lift each channel of RED to full.
  draw_mesh(t, verts, uvs, {0, 1, 2, 0, 2, 3}, Transform2D::make({220, 345}, 0, {1, 1}), Color(4, 4, 4, 1));
  draw_polygon({{320, 330}, {420, 330}, {420, 420}, {320, 420}},
               {Color::rgb(0x40ff80), Color::rgb(0x4060ff), Color::rgb(0xff4080), Color::rgb(0xffff40)});
  draw_arc({475, 375}, 38, -float(M_PI) * 0.9f, float(M_PI) * 0.4f, 24, GOLD, 6, true);
  draw_polyline_colors({{20, 450}, {120, 480}, {220, 450}, {320, 480}, {420, 450}, {520, 480}},
                       {RED, GOLD, MILK, AQUA, CYAN, VIOLET}, 6, true);

  // Row 4: textures from the table, each through pen or icon (a missing key shows the fallback).
  float x = 40;
  for (int cell = 0; cell < 9; ++cell, x += 56) icon(cell, {x, 540}, 52);
  pen(std::string("fly"), {60, 620}, {60, 80});
  pen(std::string("spark_face"), {140, 620}, {80, 80});
  pen(std::string("pet_ember"), {220, 620}, {70, 70});
  pen(std::string("crew_gold_joy"), {300, 620}, {70, 70});
  pen(std::string("rover17"), {380, 620}, {70, 70}, 0.2f);
  pen(std::string("a_key_that_is_missing"), {460, 620}, {70, 70}, 0, WHITE, true);

  // Row 5: texts in the three languages, left, centred and right aligned, with outlines.
  std::string was = Lang::lang();
  Lang::set_lang("zh");
  text("月面夜班 · 守住双车道", 270, 720, 30, MILK, 4);
  Lang::set_lang("en");
  text("Night shift on the Moon", 24, 780, 26, AQUA, 3, -1);
  text("Hold the span!", 516, 830, 26, GOLD, 0, 1);
  Lang::set_lang("ja");
  text("月面の夜勤 ハンマーで守れ", 270, 880, 28, VIOLET, 4);
  // The language is shared state, so leaving "ja" set would change whatever is drawn after this
  // sheet.
  Lang::set_lang(was);
}

namespace {

ScenarioEntry kit_entry("kit", Scenario{[](Quorvane& root) {
                                          auto sheet = std::make_shared<KitSheet>();
                                          sheet->tex = root.tex;
                                          sheet->z = 200;
                                          root.add_child(sheet);
                                        },
                                        2});

}  // namespace

}  // namespace qv
