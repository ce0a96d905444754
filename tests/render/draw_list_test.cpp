// What a draw list keeps: commands that cannot show anything are never recorded,
// and a list read back holds its points and text as recorded.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gl_fixture.h"

namespace qv {
namespace {

using test::Painter;

// Each call builds a new painter, so no commands carry over from an earlier count. The callback
// runs during redraw(), and the size of the list is read after that.
size_t recorded(const std::function<void(Painter&)>& f) {
  auto p = test::painter(f);
  p->redraw();
  return p->draw_list().size();
}

TEST(DrawList, CommandsThatCannotShowAreNotRecorded) {
  // Both colours are white and differ only in alpha. The faint one is barely visible but not zero,
  // so a command dropped for being nearly clear would fail the test.
  const Color clear{1, 1, 1, 0}, faint{1, 1, 1, 0.01f};
  const std::vector<Vec2> tri{{0, 0}, {10, 0}, {0, 10}};
  const std::vector<Vec2> uvs{{0, 0}, {1, 0}, {0, 1}};
  const std::vector<int> idx{0, 1, 2};
  auto tex = Texture::from_image(Image(2, 2));
  FontRef font = Font::load(std::string(QV_DATA) + "/fonts/locale_jp.ttf");
  struct Case {
    const char* what;
    // The colour is a parameter so that the same call runs once clear and once faint, with nothing
    // else changed.
    std::function<void(Painter&, Color)> draw;
  };
  const std::vector<Case> cases = {
      {"line", [](Painter& p, Color c) { p.draw_line({0, 0}, {5, 5}, c, 2, true); }},
      {"polyline", [&](Painter& p, Color c) { p.draw_polyline(tri, c); }},
      {"polyline, every point clear", [&](Painter& p, Color c) { p.draw_polyline_colors(tri, {c, c, c}); }},
      {"arc", [](Painter& p, Color c) { p.draw_arc({5, 5}, 4, 0, 3, 8, c); }},
      {"circle", [](Painter& p, Color c) { p.draw_circle({5, 5}, 4, c); }},
      {"polygon", [&](Painter& p, Color c) { p.draw_colored_polygon(tri, c); }},
      {"polygon, every vertex clear", [&](Painter& p, Color c) { p.draw_polygon(tri, {c, c, c}); }},
      {"mesh under a clear modulate", [&](Painter& p, Color c) { p.draw_mesh(tex, tri, uvs, idx, {}, c); }},
      {"texture", [&](Painter& p, Color c) { p.draw_texture_rect(tex, {0, 0, 4, 4}, c); }},
      {"region", [&](Painter& p, Color c) { p.draw_texture_rect_region(tex, {0, 0, 4, 4}, {0, 0, 1, 1}, c); }},
      {"box", [](Painter& p, Color c) { p.draw_style_box(test::panel(c, 4), {0, 0, 8, 8}); }},
      {"text", [&](Painter& p, Color c) { p.draw_string(font, {0, 10}, "Hi", 12, c); }},
      {"outlined text", [&](Painter& p, Color c) { p.draw_string_outline(font, {0, 10}, "Hi", 12, 2, c); }},
  };
  for (const Case& k : cases) {
    // The faint run proves that the call is otherwise valid. Without it, a shape dropped for some
    // other reason would pass as correctly skipped. A string counts as one command, not one for
    // each glyph.
    EXPECT_EQ(recorded([&](Painter& p) { k.draw(p, clear); }), 0u) << k.what << " in a clear colour";
    EXPECT_EQ(recorded([&](Painter& p) { k.draw(p, faint); }), 1u) << k.what << " in a faint colour";
  }
  // One visible vertex is enough to keep a per-vertex command.
  EXPECT_EQ(recorded([&](Painter& p) { p.draw_polygon(tri, {clear, faint, clear}); }), 1u);
  // A clear box that still has a border or a shadow shows them.
  StyleBox edged = test::panel(clear, 4, Color(1, 0, 0, 1), 2);
  // The fill has zero alpha, so looking at the fill alone would wrongly drop this box.
  EXPECT_EQ(recorded([&](Painter& p) { p.draw_style_box(edged, {0, 0, 8, 8}); }), 1u);
}

TEST(DrawList, ArenasKeepEachCommandsOwnEntriesAcrossRedraws) {
  FontRef font = Font::load(std::string(QV_DATA) + "/fonts/locale_jp.ttf");
  int frame = 0;
  // The callback captures frame by reference, so each redraw() sees the loop's current value. The
  // lists and the text differ in length, so an entry read from the wrong place would show up as a
  // neighbour's points or letters.
  auto p = test::painter([&](Painter& q) {
    q.draw_polyline({{0, 0}, {1, float(frame)}, {2, 2}}, Color(1, 0, 0, 1));
    q.draw_string(font, {0, 0}, frame ? "second" : "first", 12, Color(1, 1, 1, 1));
    q.draw_colored_polygon({{5, 5}, {6, 5}, {6, 6}}, Color(0, 1, 0, 1));
  });
  // Frame 0 records "first" and the next two record "second", one letter longer, so text positions
  // left from the previous frame would give a wrong result.
  for (frame = 0; frame < 3; ++frame) {
    p->redraw();
    const auto& list = p->draw_list();
    // A redraw replaces the list. If it appended, the second frame would hold 6 commands. The
    // assertion also protects the indexing below.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].points, (std::vector<Vec2>{{0, 0}, {1, float(frame)}, {2, 2}}));
    EXPECT_EQ(list[1].text, frame ? "second" : "first");
    EXPECT_EQ(list[2].points, (std::vector<Vec2>{{5, 5}, {6, 5}, {6, 6}}));
  }
}

}  // namespace
}  // namespace qv
