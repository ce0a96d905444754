// The monster rig's geometry: the shared triangle list, baked frames against
// the cell and sheet, the hinge, worked warp values, frame choice and placement.
#include "view/walkers.h"

#include "view/deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace qv {
namespace {

constexpr float TOL = 1e-5f;

// A rig whose warp leaves the grid alone, so the baked frames show the bare cell.
class Still : public Walkers {
 public:
  Vec2 pose(Vec2 p, int, double) const override { return p; }
};

TextureRef sheet(int w, int h) { return Texture::from_image(Image(w, h), false); }

TEST(Walkers, LinksCoverTheGridWithTwoTrianglesPerCell) {
  Still rig;
  Rect cell{0, 0, 10, 10};
  rig.init(&cell, 1, {10, 10});
  const auto& l = rig.links();
  ASSERT_EQ(l.size(), 512u * 3);
  EXPECT_EQ(std::vector<int>(l.begin(), l.begin() + 6), (std::vector<int>{0, 1, 17, 1, 18, 17}));
  // The last cell (15, 15): a = 17 * 15 + 15.
  EXPECT_EQ(std::vector<int>(l.end() - 6, l.end()), (std::vector<int>{270, 271, 287, 271, 288, 287}));
  for (int i : l) ASSERT_TRUE(i >= 0 && i < Walkers::VERTICES);
}

TEST(Walkers, BakedFramesAreMeasuredInTheLongerSideFromTheBottomCentre) {
  Still rig;
  Rect cells[2] = {{17, 9, 385, 395}, {416, 54, 379, 338}};
  rig.init(cells, 2, {1280, 1280});
  ASSERT_EQ(rig.frames().size(), 2u);
  for (const auto& kind : rig.frames())
    for (const auto& m : kind) ASSERT_EQ(m.verts.size(), size_t(Walkers::VERTICES));
  // Cell 1 is wider than tall: x spans -0.5..0.5 and y -338/379..0.
  const Walkers::Mesh& m = rig.frames()[1][0];
  const int bottom_centre = 17 * 16 + 8, top_left = 0, top_right = 16;
  EXPECT_NEAR(m.verts[bottom_centre].x, 0, TOL);
  EXPECT_NEAR(m.verts[bottom_centre].y, 0, TOL);
  EXPECT_NEAR(m.verts[top_left].x, -0.5f, TOL);
  EXPECT_NEAR(m.verts[top_left].y, -338.0f / 379, TOL);
  EXPECT_NEAR(m.verts[top_right].x, 0.5f, TOL);
  // Texture coordinates address the cell on the whole sheet.
  EXPECT_NEAR(m.uvs[top_left].x, 416.0f / 1280, TOL);
  EXPECT_NEAR(m.uvs[top_left].y, 54.0f / 1280, TOL);
  EXPECT_NEAR(m.uvs[288].x, (416.0f + 379) / 1280, TOL);
  EXPECT_NEAR(m.uvs[288].y, (54.0f + 338) / 1280, TOL);
}

TEST(Walkers, ZeroSizedSheetBakesFiniteFramesWithoutTexturePosition) {
  Walkers rig;
  Rect cells[2] = {{0, 0, 0, 0}, {5, 5, 40, 20}};
  rig.init(cells, 2, {0, 0});
  for (const auto& kind : rig.frames())
    for (const auto& m : kind)
      for (int i = 0; i < Walkers::VERTICES; ++i) {
        ASSERT_TRUE(std::isfinite(m.verts[i].x) && std::isfinite(m.verts[i].y));
        ASSERT_EQ(m.uvs[i], Vec2(0, 0));
      }
}

// The monster rig's warp baked in place through its virtual pose, as a rig that
// names no shareable warp does: the reference for the shared bake.
class InPlace : public Walkers {
 public:
  Vec2 pose(Vec2 p, int kind, double t) const override { return Deck::MoonWalk::moon_walk(p, kind, t); }
};

bool same_bits(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2)) == 0;
}

// Every level, kind and frame bit for bit, and the triangle lists.
void expect_same_bake(const Walkers& a, const Walkers& b) {
  for (int level = 0; level < Walkers::LEVELS; ++level) {
    ASSERT_EQ(a.links(level), b.links(level)) << "level " << level;
    ASSERT_EQ(a.frames(level).size(), b.frames(level).size()) << "level " << level;
    for (size_t kind = 0; kind < a.frames(level).size(); ++kind)
      for (int j = 0; j < Walkers::COUNT; ++j) {
        const Walkers::Mesh &m = a.frames(level)[kind][j], &n = b.frames(level)[kind][j];
        ASSERT_TRUE(same_bits(m.verts, n.verts)) << "level " << level << " kind " << kind << " frame " << j;
        ASSERT_TRUE(same_bits(m.uvs, n.uvs)) << "level " << level << " kind " << kind << " frame " << j;
      }
  }
}

TEST(Walkers, TheMonsterRigsSharedBakeIsTheOneBakedInPlace) {
  for (Vec2 size : {Vec2{1280, 1280}, Vec2{640, 640}, Vec2{0, 0}}) {
    Deck::MoonWalk shared;
    shared.init(Deck::CELLS, 9, size);
    InPlace eager;
    eager.init(Deck::CELLS, 9, size);
    ASSERT_EQ(shared.frames().size(), 9u);
    expect_same_bake(shared, eager);
  }
}

TEST(Walkers, RigsOfOneSheetShareOneBakeAndOthersGetTheirOwn) {
  Deck::MoonWalk a, b, other, fewer;
  a.init(Deck::CELLS, 9, {1280, 1280});
  b.init(Deck::CELLS, 9, {1280, 1280});
  other.init(Deck::CELLS, 9, {2560, 2560});
  fewer.init(Deck::CELLS, 4, {1280, 1280});
  EXPECT_EQ(&a.baked(), &b.baked());
  EXPECT_NE(&a.baked(), &other.baked());
  EXPECT_NE(&a.baked(), &fewer.baked());
  ASSERT_EQ(fewer.frames().size(), 4u);
  // The texture coordinates follow each rig's own sheet.
  const Rect c = Deck::CELLS[2];
  EXPECT_EQ(a.frames()[2][5].uvs[0], Vec2(c.x / 1280, c.y / 1280));
  EXPECT_EQ(other.frames()[2][5].uvs[0], Vec2(c.x / 2560, c.y / 2560));
  // A rig set up again takes the bake of its new sheet.
  b.init(Deck::CELLS, 9, {2560, 2560});
  EXPECT_EQ(&b.baked(), &other.baked());
  EXPECT_EQ(a.frames()[2][5].uvs[0], Vec2(c.x / 1280, c.y / 1280));
}

TEST(Walkers, ARigGoneBeforeItsBakeWasNeededLeavesItWhole) {
  {
    Deck::MoonWalk gone;
    gone.init(Deck::CELLS, 9, {1000, 1000});
  }
  Deck::MoonWalk later;
  later.init(Deck::CELLS, 9, {1000, 1000});
  InPlace eager;
  eager.init(Deck::CELLS, 9, {1000, 1000});
  expect_same_bake(later, eager);
}

TEST(Walkers, HingeTurnsAboutThePivotAndScales) {
  Vec2 d = Walkers::hinge({2, 1}, {1, 1}, float(M_PI / 2), 0.5f);
  // (1, 0) turned a quarter clockwise on the y-down canvas is (0, 1): displacement (-1, 1), halved.
  EXPECT_NEAR(d.x, -0.5f, TOL);
  EXPECT_NEAR(d.y, 0.5f, TOL);
  EXPECT_EQ(Walkers::hinge({3, 4}, {1, 1}, 0.7f, 0), Vec2(0, 0));
}

TEST(Walkers, BaseWarpWorkedValues) {
  Walkers rig;
  const double quarter = M_PI / 2;
  struct Case {
    int kind;
    Vec2 p;
    double t;
    Vec2 want;
  } cases[] = {
      // A biped at a quarter cycle: the right foot is lifted by the full stride, the left stays down.
      {3, {0.75f, 1.0f}, quarter, {0.75f, 1.0f - 0.122f}},
      {3, {0.25f, 1.0f}, quarter, {0.25f, 1.0f}},
      // At t = 0 the feet swing sideways in opposite directions.
      {3, {0.75f, 1.0f}, 0, {0.75f + 0.055f, 1.0f}},
      {3, {0.25f, 1.0f}, 0, {0.25f - 0.055f, 1.0f}},
      // The squat kind: a bottom corner swings out by 0.036 at t = 0.
      {0, {1.0f, 1.0f}, 0, {1.036f, 1.0f}},
  };
  for (const Case& c : cases) {
    Vec2 got = rig.pose(c.p, c.kind, c.t);
    EXPECT_NEAR(got.x, c.want.x, TOL) << "kind " << c.kind << " at (" << c.p.x << ", " << c.p.y << ")";
    EXPECT_NEAR(got.y, c.want.y, TOL) << "kind " << c.kind << " at (" << c.p.x << ", " << c.p.y << ")";
  }
}

TEST(Walkers, WingHingeUsesTheUnwarpedPoint) {
  Walkers rig;
  // A flyer's wing tip at t = 0: only the flap hinge about (0.79, 0.33) applies.
  Vec2 p{1.0f, 0.2f};
  float flap = float(1 - Walkers::smooth(0.14, 0.45, 0.2));
  Vec2 want = p + Walkers::hinge(p, {0.79f, 0.33f}, 0.66f, flap);
  Vec2 got = rig.pose(p, 7, 0);
  EXPECT_NEAR(got.x, want.x, TOL);
  EXPECT_NEAR(got.y, want.y, TOL);
  EXPECT_GT(std::fabs(got.y - p.y), 0.01f);  // the wing moves noticeably
}

TEST(Walkers, FrameIndexIsThePositiveFractionAndStaysInRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    double phase;
    int frame;
  } cases[] = {{0, 0},   {1.0, 0},   {-0.25, 21}, {0.5, 14}, {0.999999, 27}, {-1e-20, 27},
               {7.25, 7}, {nan, 0},  {inf, 0},    {-inf, 0}, {1e300, 0}};
  for (const Case& c : cases) EXPECT_EQ(Walkers::frame_index(c.phase), c.frame) << c.phase;
}

class RigDraw : public ::testing::Test {
 protected:
  Still rig;
  Rect cell{0, 0, 200, 100};
  CanvasItem canvas;
  // A dense screen, so the monsters below are big enough on it to get the full grid.
  void SetUp() override {
    rig.init(&cell, 1, {256, 128});
    canvas.set_pixel_scale(4);
  }
};

TEST_F(RigDraw, PlacesTheFeetScalesAndMirrors) {
  TextureRef tex = sheet(256, 128);
  rig.draw(canvas, tex, 0, 0.3, {100, 200}, 80, 0, 1, {2.5f, 1, 1, 1}, false);
  rig.draw(canvas, tex, 0, 0.3, {100, 200}, 80, 0, 2, {1, 1, 1, 1}, true);
  ASSERT_EQ(canvas.draw_list().size(), 2u);
  const DrawCmd& a = canvas.draw_list()[0];
  EXPECT_EQ(a.kind, DrawKind::Mesh);
  EXPECT_EQ(a.color.r, 2.5f);  // brightening survives: no clamp on the way
  EXPECT_EQ(a.indices.size(), 512u * 3);
  // Bottom centre lands on the feet; the top-left corner at (-40, -40): w = 80 along the longer side.
  EXPECT_EQ(a.mesh_xf.apply(a.points[17 * 16 + 8]), Vec2(100, 200));
  Vec2 tl = a.mesh_xf.apply(a.points[0]);
  EXPECT_NEAR(tl.x, 60, 1e-3);
  EXPECT_NEAR(tl.y, 160, 1e-3);
  // Mirrored and squished by 2: half as wide, twice as tall, the left corner now on the right.
  const DrawCmd& b = canvas.draw_list()[1];
  tl = b.mesh_xf.apply(b.points[0]);
  EXPECT_NEAR(tl.x, 120, 1e-3);
  EXPECT_NEAR(tl.y, 120, 1e-3);
}

TEST_F(RigDraw, RollTurnsClockwiseAboutTheFeet) {
  rig.draw(canvas, sheet(256, 128), 0, 0, {0, 0}, 100, float(M_PI / 2), 1, {1, 1, 1, 1}, false);
  ASSERT_EQ(canvas.draw_list().size(), 1u);
  const DrawCmd& c = canvas.draw_list()[0];
  // The top centre (0, -0.5) of the cell points right after a quarter turn clockwise.
  Vec2 top = c.mesh_xf.apply(c.points[8]);
  EXPECT_NEAR(top.x, 50, 1e-3);
  EXPECT_NEAR(top.y, 0, 1e-3);
}

TEST_F(RigDraw, MonstersSmallOnScreenGetACoarserGridOfTheSamePoints) {
  TextureRef tex = sheet(256, 128);
  struct Case {
    float w, pixel_scale, squish;
    int cells;
  };
  const Case cases[] = {
      {200, 1, 1, 16}, {101, 1, 1, 16}, {100, 1, 1, 8}, {37, 1, 1, 8}, {36, 1, 1, 4}, {10, 1, 1, 4},
      {50, 2, 1, 8},   {30, 3, 1, 8},   {60, 1, 2, 16},  // a squish stretches the longer side on screen
  };
  for (const Case& k : cases) {
    canvas.clear_draw_list();
    canvas.set_pixel_scale(k.pixel_scale);
    rig.draw(canvas, tex, 0, 0.3, {100, 200}, k.w, 0.2f, k.squish, {1, 1, 1, 1}, false);
    ASSERT_EQ(canvas.draw_list().size(), 1u);
    const DrawCmd& c = canvas.draw_list()[0];
    const int side = k.cells + 1;
    EXPECT_EQ(c.points.size(), size_t(side * side)) << k.w << " at " << k.pixel_scale;
    EXPECT_EQ(c.indices.size(), size_t(k.cells * k.cells * 6));
    for (int i : c.indices) ASSERT_TRUE(i >= 0 && size_t(i) < c.points.size());
    // Every point of a coarse grid is the full grid's point at the same place.
    const Walkers::Mesh& full = rig.frames()[0][Walkers::frame_index(0.3)];
    const int stride = Walkers::N / k.cells;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        int from = Walkers::SIDE * y * stride + x * stride;
        ASSERT_EQ(c.points[side * y + x], full.verts[from]);
        ASSERT_EQ(c.uvs[side * y + x], full.uvs[from]);
      }
  }
}

TEST_F(RigDraw, BadInputDrawsNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  TextureRef ok = sheet(256, 128);
  rig.draw(canvas, nullptr, 0, 0, {0, 0}, 50, 0, 1, {}, false);         // missing sheet
  rig.draw(canvas, sheet(0, 0), 0, 0, {0, 0}, 50, 0, 1, {}, false);     // zero-sized texture
  rig.draw(canvas, ok, 1, 0, {0, 0}, 50, 0, 1, {}, false);              // no such kind
  rig.draw(canvas, ok, -1, 0, {0, 0}, 50, 0, 1, {}, false);
  rig.draw(canvas, ok, 0, 0, {0, 0}, 0, 0, 1, {}, false);               // zero size
  rig.draw(canvas, ok, 0, 0, {0, 0}, 50, 0, 0, {}, false);              // zero squish
  rig.draw(canvas, ok, 0, 0, {0, 0}, 50, 0, nan, {}, false);
  rig.draw(canvas, ok, 0, 0, {nan, 0}, 50, 0, 1, {}, false);
  EXPECT_TRUE(canvas.draw_list().empty());
  // A phase that is not a number still shows a frame, frame 0.
  rig.draw(canvas, ok, 0, std::numeric_limits<double>::quiet_NaN(), {0, 0}, 50, 0, 1, {}, false);
  EXPECT_EQ(canvas.draw_list().size(), 1u);
}

}  // namespace
}  // namespace qv
