#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "gl_fixture.h"
#include "platform/font.h"

namespace qv::test {
namespace {

const Color RED{1, 0, 0}, GREEN{0, 1, 0}, BLUE{0, 0, 1}, WHITE{1, 1, 1};

TextureRef quadrants() {
  Image img(2, 2);
  img.set_pixel(0, 0, RED);
  img.set_pixel(1, 0, GREEN);
  img.set_pixel(0, 1, BLUE);
  img.set_pixel(1, 1, WHITE);
  return Texture::from_image(img, false);
}

TextureRef solid(Color c, int w = 4, int h = 4) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.set_pixel(x, y, c);
  return Texture::from_image(img, false);
}

FontRef intl() {
  static FontRef f = Font::load("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0);
  return f;
}

TEST_F(RenderTest, ShapesHaveTheirColoursWhereDrawn) {
  Image img = frame([](Painter& p) {
    p.draw_circle({60, 60}, 20, RED);
    p.draw_line({10, 130}, {240, 130}, GREEN, 4, true);
    p.draw_polyline_colors({{10, 160}, {120, 160}, {240, 160}}, {RED, RED, BLUE}, 6);
    p.draw_arc({190, 60}, 30, 0, 3.14159f, 16, BLUE, 4, true);
    StyleBox box = panel(RED, 8, BLUE, 4);
    p.draw_style_box(box, {20, 190, 100, 50});
  });
  EXPECT_TRUE(pixel_is(img, 60, 60, 255, 0, 0));        // disc centre
  EXPECT_TRUE(pixel_is(img, 60, 85, 0, 0, 0));          // just outside the disc
  EXPECT_TRUE(pixel_is(img, 120, 130, 0, 255, 0));      // on the line
  EXPECT_TRUE(pixel_is(img, 120, 136, 0, 0, 0));        // beside it
  EXPECT_TRUE(pixel_is(img, 60, 160, 255, 0, 0));       // polyline, first colour
  EXPECT_TRUE(pixel_is(img, 230, 160, 21, 0, 234, 6));  // polyline, fading into the last colour
  EXPECT_TRUE(pixel_is(img, 190, 90, 0, 0, 255));       // bottom of the half arc (angles turn toward +y)
  EXPECT_TRUE(pixel_is(img, 190, 30, 0, 0, 0));         // the other half is not drawn
  EXPECT_TRUE(pixel_is(img, 70, 215, 255, 0, 0));       // box fill
  EXPECT_TRUE(pixel_is(img, 22, 215, 0, 0, 255));       // box border
  EXPECT_TRUE(pixel_is(img, 21, 191, 0, 0, 0, 40));     // the rounded corner leaves the corner pixel out
}

TEST_F(RenderTest, ShadowsSitUnderTheBoxAndFadeOut) {
  Image img = frame([](Painter& p) {
    StyleBox box = panel(WHITE, 4);
    box.shadow = RED;
    box.shadow_size = 8;
    box.shadow_offset = {0, 20};
    p.draw_style_box(box, {50, 50, 100, 60});
  });
  EXPECT_TRUE(pixel_is(img, 100, 80, 255, 255, 255));
  EXPECT_TRUE(pixel_is(img, 100, 125, 255, 0, 0));  // below the box, inside the offset shadow
  int mid = img.at(100, 134)[0], far = img.at(100, 139)[0];
  EXPECT_GT(mid, 30);
  EXPECT_LT(mid, 225);
  EXPECT_LT(far, mid);
}

TEST_F(RenderTest, ConcavePolygonsAndPerVertexColours) {
  Image img = frame([](Painter& p) {
    // An L: the notch at the top right must stay empty.
    p.draw_colored_polygon({{20, 20}, {60, 20}, {60, 80}, {120, 80}, {120, 120}, {20, 120}}, GREEN);
    p.draw_polygon({{150, 150}, {250, 150}, {250, 250}, {150, 250}}, {RED, RED, BLUE, BLUE});
  });
  EXPECT_TRUE(pixel_is(img, 40, 50, 0, 255, 0));
  EXPECT_TRUE(pixel_is(img, 100, 100, 0, 255, 0));
  EXPECT_TRUE(pixel_is(img, 100, 50, 0, 0, 0));
  EXPECT_TRUE(pixel_is(img, 200, 152, 250, 0, 5, 8));
  EXPECT_TRUE(pixel_is(img, 200, 200, 128, 0, 128, 6));
}

// A filled polygon's edge fades over about a pixel, as discs and strokes do, so a
// long slanted rail does not step; a textured polygon keeps its texture's own edge.
TEST_F(RenderTest, FilledPolygonsHaveAFadedRim) {
  // A long, shallow slant: white on black, its lower edge crossing every column.
  Image img = frame([](Painter& q) {
    q.draw_colored_polygon({{0, 100}, {256, 60}, {256, 160}, {0, 160}}, {1, 1, 1, 1});
  });
  int partial = 0, columns = 0;
  for (int x = 8; x < 248; x += 8) {
    ++columns;
    bool soft = false;
    for (int y = 50; y < 110; ++y) {
      int v = img.at(x, y)[0];
      soft = soft || (v > 12 && v < 243);
    }
    partial += soft;
  }
  EXPECT_GT(partial, columns * 3 / 4) << "the slanted edge has hard steps";
  // Inside and well outside, the fill is whole and the background untouched.
  EXPECT_TRUE(pixel_is(img, 128, 140, 255, 255, 255));
  EXPECT_TRUE(pixel_is(img, 128, 40, 0, 0, 0));
}

TEST_F(RenderTest, TexturesRegionsAndMeshes) {
  TextureRef quad = quadrants();
  Image strip(4, 1);
  strip.set_pixel(0, 0, RED);
  strip.set_pixel(1, 0, GREEN);
  strip.set_pixel(2, 0, BLUE);
  strip.set_pixel(3, 0, WHITE);
  TextureRef sheet = Texture::from_image(strip, false);
  TextureRef blue = Texture::region(sheet, {2, 0, 1, 1});
  TextureRef tone = solid({0.4f, 0.2f, 0.1f});
  Image img = frame([&](Painter& p) {
    p.draw_texture_rect(quad, {0, 0, 100, 100});
    p.draw_texture_rect_region(sheet, {110, 0, 40, 40}, {1, 0, 1, 1});  // the green texel
    p.draw_texture_rect(blue, {160, 0, 40, 40});                         // a clipped region: no neighbours bleed in
    p.draw_polygon({{210, 0}, {250, 0}, {250, 40}, {210, 40}}, {WHITE}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, blue);
    // Modulate 3 saturates 0.4 and 0.2 but not 0.1; the mesh transform moves it.
    p.draw_mesh(tone, {{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3},
                Transform2D::translate({10, 150}), {3, 3, 3, 1});
    // A brightening that is no whole number keeps its strength too.
    p.draw_mesh(tone, {{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3},
                Transform2D::translate({60, 150}), {1.7f, 1.25f, 0.5f, 1});
  });
  // Pixels whose centres fall at or outside the texel centres read one texel only.
  EXPECT_TRUE(pixel_is(img, 24, 24, 255, 0, 0));
  EXPECT_TRUE(pixel_is(img, 75, 24, 0, 255, 0));
  EXPECT_TRUE(pixel_is(img, 24, 75, 0, 0, 255));
  EXPECT_TRUE(pixel_is(img, 75, 75, 255, 255, 255));
  EXPECT_TRUE(pixel_is(img, 130, 20, 0, 255, 0));
  EXPECT_TRUE(pixel_is(img, 161, 1, 0, 0, 255));
  EXPECT_TRUE(pixel_is(img, 198, 38, 0, 0, 255));
  EXPECT_TRUE(pixel_is(img, 230, 20, 0, 0, 255));
  EXPECT_TRUE(pixel_is(img, 30, 170, 255, 153, 77));
  EXPECT_TRUE(pixel_is(img, 5, 170, 0, 0, 0));
  EXPECT_TRUE(pixel_is(img, 80, 170, 173, 64, 13, 1));
}

TEST_F(RenderTest, TextHasInkInsideItsMeasuredBox) {
  FontRef font = intl();
  ASSERT_TRUE(font);
  const std::string s = "Hi 营救日本";
  Vec2 base(20, 100);
  float size = 24;
  Image img = frame([&](Painter& p) { p.draw_string(font, base, s, size, WHITE); });
  float w = font->string_width(s, size);
  int ink_in = 0, ink_out = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (img.at(x, y)[0] < 128) continue;
      bool in = x >= base.x - 2 && x <= base.x + w + 2 && y >= base.y - font->ascent(size) - 2 &&
                y <= base.y + font->descent(size) + 2;
      (in ? ink_in : ink_out)++;
    }
  EXPECT_GT(ink_in, 150);
  EXPECT_EQ(ink_out, 0);
  // The last ideograph reaches into the last em of the measured width.
  int right_ink = 0;
  for (int y = 70; y < 110; ++y)
    for (int x = int(base.x + w - size); x < int(base.x + w); ++x) right_ink += img.at(x, y)[0] > 128;
  EXPECT_GT(right_ink, 20);
}

TEST_F(RenderTest, OutlinedTextIsWiderThanTheText) {
  FontRef font = intl();
  ASSERT_TRUE(font);
  auto ink_width = [&](bool outline) {
    Image img = frame([&](Painter& p) {
      if (outline) p.draw_string_outline(font, {40, 100}, "I", 40, 4, WHITE);
      else p.draw_string(font, {40, 100}, "I", 40, WHITE);
    });
    int n = 0;
    for (int x = 0; x < W; ++x) n += img.at(x, 85)[0] > 128;
    return n;
  };
  int plain = ink_width(false), outlined = ink_width(true);
  EXPECT_GT(plain, 2);
  EXPECT_NEAR(outlined, plain + 8, 2);
}

TEST_F(RenderTest, MaterialsBlendAsNamed) {
  Image half(2, 1);
  half.set_pixel(0, 0, {1, 1, 1, 0.3f});
  half.set_pixel(1, 0, {1, 1, 1, 0.9f});
  TextureRef cutout = Texture::from_image(half, false);
  Image pm(1, 1);
  pm.set_pixel(0, 0, {0.5f, 0, 0, 0.5f});  // half-opaque red, premultiplied
  TextureRef glow = Texture::from_image(pm, false);
  Image img = frame(
      [&](Painter& p) {
        p.draw_set_material(Material::AlphaCut, 0.5f);
        p.draw_texture_rect(cutout, {0, 0, 100, 40});
        DrawCmd& soft = p.push(DrawKind::TextureRect);  // coverage rising from 0.2 to 0.4
        soft.texture = cutout;
        soft.rect = {0, 50, 100, 40};
        soft.cut = 0.2f;
        soft.cut_high = 0.4f;
        p.draw_set_material(Material::AlphaCut, 0.5f);
        p.draw_texture_rect(cutout, {120, 0, 100, 40}, {1, 1, 1, 0.5f});  // a faded cut-out fades evenly
        p.draw_set_material(Material::Premultiplied);
        p.draw_texture_rect(glow, {0, 100, 40, 40});
        p.draw_set_material(Material::Normal);
        p.draw_texture_rect(glow, {50, 100, 40, 40});
        p.draw_set_material(Material::Additive);
        p.draw_circle({150, 150}, 20, RED);
      },
      BLUE);
  EXPECT_TRUE(pixel_is(img, 24, 20, 0, 0, 255));       // below the cut: discarded
  EXPECT_TRUE(pixel_is(img, 75, 20, 255, 255, 255));   // above it: the tint's full opacity
  EXPECT_TRUE(pixel_is(img, 24, 70, 131, 131, 255));   // alpha 77/255 half way up the soft cut: smoothstep 0.515
  EXPECT_TRUE(pixel_is(img, 75, 70, 255, 255, 255));
  EXPECT_TRUE(pixel_is(img, 195, 20, 128, 128, 255));  // faded: half of the tint's opacity
  EXPECT_TRUE(pixel_is(img, 144, 20, 0, 0, 255));
  EXPECT_TRUE(pixel_is(img, 20, 120, 128, 0, 128));    // premultiplied over blue
  EXPECT_TRUE(pixel_is(img, 70, 120, 64, 0, 128));     // the same bytes as straight alpha
  EXPECT_TRUE(pixel_is(img, 150, 150, 255, 0, 255));   // additive
  EXPECT_EQ(stats().draw_calls, 2);                    // one blend state: only the change of texture breaks
}

// Materials change per command inside one call, and each blends with what the
// earlier commands of the same call left.
TEST_F(RenderTest, MixedMaterialsBlendInPaintersOrder) {
  TextureRef tone = solid({0.4f, 0.6f, 0.3f});
  Image pm(1, 1);
  pm.set_pixel(0, 0, {0, 0.5f, 0, 0.5f});
  TextureRef glow = Texture::from_image(pm, false);
  Image img = frame(
      [&](Painter& p) {
        p.draw_style_box(panel({0, 1, 0, 0.5f}), {0, 0, 60, 60});  // half green over blue
        p.draw_set_material(Material::Additive);
        p.draw_style_box(panel({1, 0, 0, 0.5f}), {30, 0, 60, 60});  // adds half red, keeps coverage
        p.draw_set_material(Material::Premultiplied);
        p.draw_texture_rect(glow, {0, 30, 90, 30});
        p.draw_set_material(Material::AlphaCut, 0.5f);
        p.draw_texture_rect(tone, {100, 0, 40, 40}, {1, 1, 1, 0.5f});
        p.draw_set_material(Material::Normal);
        // Above 1 the modulate saturates each channel before the half alpha applies.
        p.draw_mesh(tone, {{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3},
                    Transform2D::translate({150, 0}), {3, 3, 3, 0.5f});
      },
      BLUE);
  EXPECT_EQ(stats().draw_calls, 2);  // the glow's call and the tone's: the materials break nothing
  EXPECT_TRUE(pixel_is(img, 15, 15, 0, 128, 128));     // normal
  EXPECT_TRUE(pixel_is(img, 45, 15, 128, 128, 128));   // normal, then additive
  EXPECT_TRUE(pixel_is(img, 75, 15, 128, 0, 255));     // additive alone
  EXPECT_TRUE(pixel_is(img, 15, 45, 0, 192, 64));      // premultiplied over the normal
  EXPECT_TRUE(pixel_is(img, 75, 45, 64, 128, 128));    // premultiplied over the additive
  EXPECT_TRUE(pixel_is(img, 120, 20, 51, 77, 166));    // faded cut-out
  EXPECT_TRUE(pixel_is(img, 170, 20, 128, 128, 242));  // mesh modulate 3
  // The blend state is set for every frame, not kept from an earlier one.
  EXPECT_TRUE(pixel_is(frame([](Painter& p) { p.draw_circle({50, 50}, 20, {1, 0, 0, 0.5f}); }, WHITE), 50, 50, 255,
                       128, 128));
}

TEST_F(RenderTest, TreeOrderTintAndVisibility) {
  auto root = painter([](Painter& p) { p.draw_circle({20, 20}, 10, WHITE); });
  root->scale = {2, 2};  // the whole canvas is under the root's transform
  root->position = {8, 0};
  auto back = painter([](Painter& p) { p.draw_style_box(panel(RED), {40, 40, 40, 40}); });
  auto front = painter([](Painter& p) { p.draw_style_box(panel(GREEN), {50, 50, 40, 40}); });
  back->z = 5;                        // global 5: over the front sibling's 3
  front->z = 3;
  auto child = painter([](Painter& p) { p.draw_style_box(panel(WHITE), {60, 60, 40, 40}); });
  child->z = -4;                      // relative to its parent: 5 - 4 = 1, under both siblings
  child->modulate = {1, 1, 0};        // tints white to yellow
  auto hidden = painter([](Painter& p) { p.draw_style_box(panel(BLUE), {0, 90, 30, 30}); });
  auto hidden_child = painter([](Painter& p) { p.draw_style_box(panel(BLUE), {0, 90, 30, 30}); });
  hidden->visible = false;
  hidden->add_child(hidden_child);
  root->add_child(back);
  root->add_child(front);
  back->add_child(child);
  root->add_child(hidden);
  Image img = frame(*root);
  EXPECT_TRUE(pixel_is(img, 8 + 40, 40, 255, 255, 255));           // root disc at (20, 20) scaled by 2
  EXPECT_TRUE(pixel_is(img, 8 + 2 * 55, 2 * 55, 255, 0, 0));       // back (z 5) over front (z 3)
  EXPECT_TRUE(pixel_is(img, 8 + 2 * 85, 2 * 85, 0, 255, 0));       // front over the child (global z 1)
  EXPECT_TRUE(pixel_is(img, 8 + 2 * 95, 2 * 95, 255, 255, 0));     // the child, tinted by its modulate
  EXPECT_TRUE(pixel_is(img, 8 + 2 * 10, 2 * 100, 0, 0, 0));        // hidden subtree
  EXPECT_EQ(hidden_child->draws, 0);

  // Lists are recorded once and replayed until a redraw is asked for.
  frame(*root);
  EXPECT_EQ(back->draws, 1);
  back->queue_redraw();
  frame(*root);
  EXPECT_EQ(back->draws, 2);
}

TEST_F(RenderTest, ModulateMultipliesDownTheTree) {
  auto root = painter(nullptr);
  root->modulate = {1, 0.5f, 1};
  auto item = painter([](Painter& p) { p.draw_style_box(panel(WHITE), {0, 0, 50, 50}); });
  item->modulate = {0.5f, 1, 1};
  item->self_modulate = {1, 1, 0.5f};
  auto grandchild = painter([](Painter& p) { p.draw_style_box(panel(WHITE), {100, 0, 50, 50}); });
  item->add_child(grandchild);
  root->add_child(item);
  Image img = frame(*root);
  EXPECT_TRUE(pixel_is(img, 25, 25, 128, 128, 128));   // root x own modulate x self_modulate
  EXPECT_TRUE(pixel_is(img, 125, 25, 128, 128, 255));  // self_modulate is not inherited
}

TEST_F(RenderTest, ShapesAndTextShareOneDrawCall) {
  FontRef font = intl();
  ASSERT_TRUE(font);
  TextureRef tex = quadrants();
  auto item = painter([&](Painter& p) {
    for (int i = 0; i < 40; ++i) {
      p.draw_circle({float(i * 6), 20}, 5, RED);
      p.draw_line({0, float(i * 6)}, {200, float(i * 6)}, GREEN, 2, true);
      p.draw_style_box(panel(BLUE, 4, WHITE, 1), {float(i), 100, 30, 20});
      p.draw_string(font, {10, 200}, "营救 Quorvane", 18, WHITE);
      p.draw_string_outline(font, {10, 230}, "日本語", 18, 2, RED);
    }
  });
  frame(*item);
  frame(*item);  // every glyph is in the atlas by now
  EXPECT_EQ(stats().commands, 200);
  EXPECT_EQ(stats().draw_calls, 1);
  EXPECT_GT(stats().vertices, 1000);
}

// A call samples one texture: a different texture starts the next call, the same
// one again does not, and shapes (and the text of one atlas page) join whatever
// call is open. Every rect must still show its own texture, in painter's order
// across the breaks.
TEST_F(RenderTest, TexturesBreakCallsAndShapesNever) {
  std::vector<TextureRef> tex;
  for (int i = 0; i < 17; ++i) tex.push_back(solid({i / 16.0f, 1 - i / 16.0f, (i % 3) / 2.0f}));
  auto expect = [](int i) { return std::array<int, 3>{i * 255 / 16, 255 - i * 255 / 16, (i % 3) * 255 / 2}; };
  struct Case {
    int textures;
    bool shapes;
    int repeat;  // each texture drawn this many times in a row
    int calls;
  } cases[] = {{1, false, 1, 1}, {1, true, 3, 1}, {2, false, 1, 2},   {9, false, 1, 9},
               {9, true, 1, 9},  {9, true, 2, 9}, {17, true, 1, 17}};
  for (const Case& c : cases) {
    Image img = frame([&](Painter& p) {
      for (int i = 0; i < c.textures; ++i)
        for (int k = 0; k < c.repeat; ++k) {
          p.draw_texture_rect(tex[i], {float(i * 14), 0, 20, 20});  // each covers the previous one's right edge
          if (c.shapes) p.draw_circle({float(i * 14 + 7), 40}, 5, WHITE);
        }
    });
    EXPECT_EQ(stats().draw_calls, c.calls) << c.textures << " textures, shapes " << c.shapes;
    for (int i = 0; i < c.textures; ++i) {
      auto [r, g, b] = expect(i);
      EXPECT_TRUE(pixel_is(img, i * 14 + 7, 10, r, g, b)) << "texture " << i << " of " << c.textures;
      if (c.shapes) {
        EXPECT_TRUE(pixel_is(img, i * 14 + 7, 40, 255, 255, 255));
      }
    }
  }

  // Shape, texture, shape, texture: a call per texture, the shapes in between in
  // painter's order; the same texture after another one is a call of its own.
  Image img = frame([&](Painter& p) {
    p.draw_circle({30, 30}, 20, RED);
    p.draw_texture_rect(tex[0], {30, 0, 40, 60});
    p.draw_style_box(panel(GREEN), {50, 20, 40, 20});
    p.draw_texture_rect(tex[16], {80, 0, 20, 60});
    p.draw_texture_rect(tex[0], {95, 0, 10, 60});
  });
  EXPECT_EQ(stats().draw_calls, 3);
  EXPECT_TRUE(pixel_is(img, 20, 30, 255, 0, 0));
  EXPECT_TRUE(pixel_is(img, 40, 30, 0, 255, 0));  // tex[0] over the disc
  EXPECT_TRUE(pixel_is(img, 60, 30, 0, 255, 0));  // the box over tex[0]
  EXPECT_TRUE(pixel_is(img, 60, 50, 0, 255, 0));
  EXPECT_TRUE(pixel_is(img, 85, 30, 255, 0, 127));  // tex[16] over the box
  EXPECT_TRUE(pixel_is(img, 100, 30, 0, 255, 0));   // tex[0] again, over tex[16]
}

// What cannot reach the window is not built; what reaches it only by its stroke
// width, rim, border, shadow or mesh transform still is, and shows there.
TEST_F(RenderTest, CommandsOutsideTheWindowAreNotBuilt) {
  TextureRef tex = solid(WHITE);
  struct Case {
    const char* what;
    std::function<void(Painter&)> draw;
    bool built;
    int x, y;  // a pixel it colours when built
  } cases[] = {
      {"line far left", [](Painter& p) { p.draw_line({-60, 10}, {-30, 40}, WHITE, 4, true); }, false, 0, 0},
      {"wide line beside the left edge", [](Painter& p) { p.draw_line({-4, 0}, {-4, 100}, WHITE, 12); }, true, 0, 50},
      {"polyline below", [](Painter& p) { p.draw_polyline({{10, 300}, {90, 320}}, WHITE, 3); }, false, 0, 0},
      {"arc whose circle reaches in", [](Painter& p) { p.draw_arc({-20, 50}, 24, -1, 1, 16, WHITE, 4); }, true, 2, 50},
      {"arc above", [](Painter& p) { p.draw_arc({50, -40}, 20, 0, 6.28f, 16, WHITE, 4); }, false, 0, 0},
      {"disc right of the window", [](Painter& p) { p.draw_circle({W + 14, 50}, 10, WHITE); }, false, 0, 0},
      {"disc straddling the edge", [](Painter& p) { p.draw_circle({W + 2, 50}, 10, WHITE); }, true, W - 3, 50},
      {"polygon below", [](Painter& p) { p.draw_colored_polygon({{0, H + 5}, {50, H + 5}, {20, H + 40}}, WHITE); },
       false, 0, 0},
      {"box whose shadow reaches in",
       [](Painter& p) {
         StyleBox b = panel(WHITE);
         b.shadow = WHITE;
         b.shadow_offset = {0, 30};
         p.draw_style_box(b, {40, -50, 60, 40});
       },
       true, 70, 10},
      {"box above", [](Painter& p) { p.draw_style_box(panel(WHITE, 4, RED, 2), {40, -50, 60, 40}); }, false, 0, 0},
      {"mesh moved in by its transform",
       [&](Painter& p) {
         p.draw_mesh(tex, {{-500, 0}, {-460, 0}, {-460, 40}, {-500, 40}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                     {0, 1, 2, 0, 2, 3}, Transform2D::translate({520, 10}), WHITE);
       },
       true, 40, 30},
      {"texture rect to the left", [&](Painter& p) { p.draw_texture_rect(tex, {-80, 10, 40, 40}); }, false, 0, 0},
      {"everything under a transform that moves it away",
       [&](Painter& p) {
         p.draw_set_transform({1000, 0});
         p.draw_circle({50, 50}, 20, WHITE);
         p.draw_texture_rect(tex, {10, 10, 40, 40});
       },
       false, 0, 0},
  };
  for (const Case& c : cases) {
    Image img = frame(c.draw);
    EXPECT_EQ(stats().vertices > 0, c.built) << c.what;
    if (c.built) {
      EXPECT_GT(img.at(c.x, c.y)[0], 100) << c.what;
    }
  }
}

// A disc takes fewer corners than it once did but keeps its size: the corners stand
// outside the circle by as much as the edges dip inside it, so the covered area and
// the edge stay where the true circle puts them.
TEST_F(RenderTest, DiscsKeepTheirSize) {
  for (float r : {3.0f, 11.0f, 40.0f, 100.0f}) {
    Vec2 c{128.3f, 128.6f};
    Image img = frame([&](Painter& p) { p.draw_circle(c, r, WHITE); });
    double covered = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) covered += img.at(x, y)[0] / 255.0;
    double area = M_PI * r * r, rim = 2 * M_PI * r;
    EXPECT_NEAR(covered, area, 0.1 * rim) << "radius " << r;
    // Along the row through the centre, half coverage falls a radius out.
    int row = int(c.y);
    float edge = 0;
    for (int x = int(c.x); x + 1 < W; ++x) {
      float a = img.at(x, row)[0] / 255.0f, b = img.at(x + 1, row)[0] / 255.0f;
      if (a >= 0.5f && b < 0.5f) {
        edge = x + 0.5f + (a - 0.5f) / (a - b);
        break;
      }
    }
    EXPECT_NEAR(edge - c.x, r, 0.35f) << "radius " << r;
  }
}

TEST_F(RenderTest, ReadPixelsReturnsTheTopRowFirst) {
  Image img = frame([](Painter& p) { p.draw_style_box(panel(RED), {0, 0, W, 1}); });
  EXPECT_TRUE(pixel_is(img, 10, 0, 255, 0, 0));
  EXPECT_TRUE(pixel_is(img, 10, 1, 0, 0, 0));
}

TEST_F(RenderTest, ReleasedAndEditedTexturesUploadAgain) {
  TextureRef tex = solid(RED);
  auto item = painter([&](Painter& p) { p.draw_texture_rect(tex, {0, 0, 20, 20}); });
  EXPECT_TRUE(pixel_is(frame(*item), 10, 10, 255, 0, 0));
  Image& img = tex->edit_image();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) img.set_pixel(x, y, GREEN);
  EXPECT_TRUE(pixel_is(frame(*item), 10, 10, 0, 255, 0));
  // A texture dropped while drawn must not break the next frames.
  item->paint = [](Painter& p) { p.draw_circle({10, 10}, 5, BLUE); };
  item->queue_redraw();
  tex.reset();
  EXPECT_TRUE(pixel_is(frame(*item), 10, 10, 0, 0, 255));
}

}  // namespace
}  // namespace qv::test
