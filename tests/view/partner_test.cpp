// The partner rig: ear clipping of concave outlines, the face table, which head
// patches and mallet pieces show, and her light effects read back from the
// partner's draw list.
#include "view/partner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv {
namespace {

float area(std::span<const Vec2> p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += p[i].cross(p[(i + 1) % p.size()]);
  return a / 2;
}

bool in_polygon(Vec2 q, std::span<const Vec2> p) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    if ((p[i].y > q.y) != (p[j].y > q.y) && q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
      in = !in;
  return in;
}

TEST(PartnerEarClip, CoversConcaveOutlinesExactlyInEitherWinding) {
  std::vector<std::vector<Vec2>> shapes = {
      {{0, 0}, {4, 0}, {4, 4}, {0, 4}},                                       // square
      {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}},                       // L
      {{0, 0}, {3, 2}, {6, 0}, {6, 5}, {3, 3}, {0, 5}},                       // two notches
      {{0, 0}, {10, 0}, {10, 10}, {8, 10}, {8, 2}, {2, 2}, {2, 10}, {0, 10}},  // U: deep concavity
  };
  // A ten-pointed star.
  std::vector<Vec2> star;
  for (int k = 0; k < 10; ++k) {
    float a = float(k * M_PI / 5), r = k % 2 ? 2.0f : 5.0f;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  shapes.push_back(star);
  const auto& head = Partner::heads()[0].outline;
  shapes.emplace_back(head.begin(), head.end());
  for (auto shape : shapes) {
    for (bool reversed : {false, true}) {
      if (reversed) std::reverse(shape.begin(), shape.end());
      std::vector<int> tris = Partner::ear_clip(shape);
      ASSERT_EQ(tris.size(), 3 * (shape.size() - 2)) << shape.size() << " points";
      float covered = 0;
      for (size_t t = 0; t < tris.size(); t += 3) {
        std::vector<Vec2> tri = {shape[size_t(tris[t])], shape[size_t(tris[t + 1])], shape[size_t(tris[t + 2])]};
        covered += std::fabs(area(tri));
        Vec2 centre = (tri[0] + tri[1] + tri[2]) / 3;
        EXPECT_TRUE(in_polygon(centre, shape)) << "a triangle outside the outline";
      }
      EXPECT_NEAR(covered, std::fabs(area(shape)), 1e-3f);
    }
  }
  EXPECT_TRUE(Partner::ear_clip(std::vector<Vec2>{{0, 0}, {1, 1}}).empty());
  EXPECT_TRUE(Partner::ear_clip(std::vector<Vec2>{{0, 0}, {1, 1}, {2, 2}}).empty()) << "no area";
}

TEST(PartnerFace, TheFirstRuleThatAppliesWins) {
  struct Case {
    bool fast;
    float swing, shift, blink, charged;
    int face;
  } cases[] = {
      {true, 0.5f, 0.9f, 0.0f, 1.0f, 2},  // a burst's toss: joy, whatever else holds
      {true, 0.2f, 0.9f, 0.0f, 1.0f, 1},  // a burst outside the toss: look
      {false, 0.5f, 0.6f, 0.0f, 1.0f, 3},  // after a pick: gasp
      {false, 1.0f, 0.0f, 0.05f, 1.0f, 2},  // blinking
      {false, 1.0f, 0.0f, 1.0f, 0.91f, 1},  // meter at 91 %: look
      {false, 1.0f, 0.0f, 1.0f, 0.9f, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Partner::face_for(c.fast, c.swing, c.shift, c.blink, c.charged), c.face)
        << c.fast << " " << c.swing << " " << c.shift << " " << c.blink << " " << c.charged;
  // "look" and "joy" lie over the head, "gasp" replaces it.
  for (int f = 0; f < 4; ++f)
    for (int n = 0; n < 4; ++n) EXPECT_EQ(Partner::head_shows(n, f), n == f || (n == 0 && f != 3)) << n << f;
}

struct Pictures : PartnerHost {
  TextureRef partner_texture(const std::string& key) override {
    return Texture::load(std::string(QV_DATA) + "/art/" + key + (key == "crew_gold" ? ".png" : ".webp"));
  }
};

class PartnerRig : public ::testing::Test {
 protected:
  void SetUp() override { p.setup(host); }
  int count(const std::function<bool(const DrawCmd&)>& pred) {
    p.redraw();
    int n = 0;
    for (const DrawCmd& c : p.draw_list()) n += pred(c);
    return n;
  }
  Pictures host;
  Partner p;
};

TEST_F(PartnerRig, PatchesStandInForTheHeroinesPieces) {
  ASSERT_TRUE(p.rig);
  EXPECT_FALSE(p.rig->face->visible);
  EXPECT_FALSE(p.rig->tail->visible);
  EXPECT_FALSE(p.rig->steam->visible);
  for (const auto& piece : p.rig->pieces())
    if (piece->kind == LunarSpark::Piece::Kind::Sprite && piece->bone == LunarSpark::Bone::SPINE) {
      EXPECT_FALSE(piece->visible) << "the shirt";
    }
  // The patches draw as textured meshes on the rig.
  p.rig->redraw();
  int meshes = 0;
  for (const DrawCmd& c : p.rig->draw_list()) meshes += c.kind == DrawKind::Mesh && c.texture;
  EXPECT_EQ(meshes, 4) << "head, apron and two sleeves at rest";
  // After a pick the gasp head replaces the whole head.
  p.pose(0.016f, 0, 1, 0, 0, 1, 0.6f);
  EXPECT_EQ(p.face_id, 3);
  EXPECT_FALSE(p.head_patch[0]->visible);
  EXPECT_TRUE(p.head_patch[3]->visible);
  p.pose(0.016f, 0, 1, 0.95f, 0, 1, 0);
  EXPECT_EQ(p.face_id, 1);
  EXPECT_TRUE(p.head_patch[0]->visible && p.head_patch[1]->visible);
  // A second setup builds nothing more.
  size_t pieces = p.rig->pieces().size();
  p.setup(host);
  EXPECT_EQ(p.rig->pieces().size(), pieces);
}

TEST_F(PartnerRig, TheMalletLeavesHerHandDuringTheToss) {
  struct Case {
    float swing;
    bool in_hand;
  } cases[] = {{0.2f, true}, {0.426f, false}, {0.6f, false}, {0.77f, false}, {0.8f, true}};
  for (const Case& c : cases) {
    p.pose(0.016f, 0, 1, 0, 0, c.swing, 0);
    EXPECT_EQ(p.in_hand, c.in_hand) << c.swing;
    EXPECT_EQ(p.rig->hammer->visible, c.in_hand);
    EXPECT_EQ(p.rig->bell->visible, c.in_hand);
  }
}

TEST_F(PartnerRig, ChargeLightsAndTossArcs) {
  auto amber_hubs = [&] {
    return count([](const DrawCmd& c) { return c.kind == DrawKind::Circle && c.radius == 4.7f; });
  };
  auto max_alpha = [&] {
    float a = 0;
    p.redraw();
    for (const DrawCmd& c : p.draw_list())
      if (c.kind == DrawKind::Circle && c.radius == 4.7f) a = std::max(a, c.color.a);
    return a;
  };
  p.pose(0.016f, 0, 1, 0.5f, 0, 1, 0);
  EXPECT_EQ(amber_hubs(), 0) << "no lights below 78 %";
  p.pose(0.016f, 0, 1, 1.0f, 0, 1, 0);
  EXPECT_EQ(amber_hubs(), 3);
  EXPECT_LE(max_alpha(), 0.31f + 1e-4f) << "at most 31 % until a burst runs";
  for (int i = 0; i < 60; ++i) p.pose(0.016f, 0, 1, 1.0f, 1, 1, 0);
  EXPECT_GT(p.flare, 0.9f);
  EXPECT_GT(max_alpha(), 0.9f);
  // During the toss, with the mallet gone, a strand leaps ahead of her hand; the
  // arcs open the other way when she faces left.
  auto toss_start = [&](float face) {
    for (int i = 0; i < 3; ++i) p.pose(0.016f, 0, face, 0, 0, 0.5f, 0);
    p.redraw();
    for (const DrawCmd& c : p.draw_list())
      if (c.kind == DrawKind::Arc && c.radius == 32) return c.start;
    return -99.0f;
  };
  EXPECT_NEAR(toss_start(1), -1.42f, 1e-5);
  EXPECT_NEAR(toss_start(-1), float(M_PI) - 0.18f, 1e-5);
  EXPECT_GT(count([](const DrawCmd& c) { return c.kind == DrawKind::Polyline && c.width == 1.9f; }), 0);
}

}  // namespace
}  // namespace qv
