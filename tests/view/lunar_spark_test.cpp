// The hero rig: its solvers and pose curves against worked values, the bone
// chain of the rest pose, and the order and tints of its draw list.
#include "view/lunar_spark.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "platform/files.h"
#include "platform/renderer.h"
#include "platform/window.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using B = LunarSpark::Bone;

constexpr float TOL = 2e-3f;

#define EXPECT_VEC(v, ex, ey)        \
  do {                               \
    Vec2 v_ = (v);                   \
    EXPECT_NEAR(v_.x, (ex), TOL);    \
    EXPECT_NEAR(v_.y, (ey), TOL);    \
  } while (0)

Vec2 origin(const Transform2D& t) { return {t.tx, t.ty}; }
float angle(const Transform2D& t) { return std::atan2(t.b, t.a); }

Image filled(int w, int h, Color c) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.set_pixel(x, y, c);
  return img;
}

// A data tree whose sheets are flat images of the given sizes (0 leaves the sheet out).
class SheetTree {
 public:
  SheetTree(int suit_w, int suit_h, int faces_w, int faces_h, Color suit = {0, 0, 0, 0}, Color faces = {0, 0, 0, 0}) {
    dir_ = fs::temp_directory_path() / ("qv_spark_" + std::to_string(getpid()) + "_" + std::to_string(next_++));
    fs::create_directories(dir_ / "art");
    if (suit_w > 0) filled(suit_w, suit_h, suit).save_png((dir_ / LunarSpark::SUIT).string());
    if (faces_w > 0) filled(faces_w, faces_h, faces).save_png((dir_ / LunarSpark::FACES).string());
    files::set_data_root(dir_.string());
  }
  ~SheetTree() {
    files::set_data_root(QV_DATA);
    fs::remove_all(dir_);
  }

 private:
  fs::path dir_;
  static inline int next_ = 0;
};

class SparkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files::set_data_root(QV_DATA);
    rig.setup();
  }
  LunarSpark rig;
};

// ---------------------------------------------------------------- solvers

TEST(SparkMath, BendSolvesReachableLimbs) {
  // Far hip to the far foot at rest: knee worked out by hand from the law of cosines.
  Vec2 knee = LunarSpark::bend({34, -299}, {65, -104}, 98, 107, 1);
  EXPECT_VEC(knee, 75.9599f, -210.4372f);
  EXPECT_NEAR((knee - Vec2{34, -299}).length(), 98, TOL);
  EXPECT_NEAR((knee - Vec2{65, -104}).length(), 107, TOL);
  // The elbow pole bends the other way.
  Vec2 elbow = LunarSpark::bend({34, -299}, {65, -104}, 98, 107, -1);
  EXPECT_LT((elbow - Vec2{34, -299}).cross(Vec2{31, 195}), 0);
  EXPECT_GT((knee - Vec2{34, -299}).cross(Vec2{31, 195}), 0);
}

TEST(SparkMath, BendNeverFails) {
  struct Case {
    Vec2 end;
    const char* what;
  } cases[] = {{{0, 500}, "beyond reach"}, {{0, 3}, "closer than the length difference"}, {{0, 0}, "coincident"}};
  for (const Case& c : cases) {
    Vec2 j = LunarSpark::bend({0, 0}, c.end, 98, 107, 1);
    ASSERT_TRUE(std::isfinite(j.x) && std::isfinite(j.y)) << c.what;
    EXPECT_NEAR(j.length(), 98, TOL) << c.what;
  }
  // Out of reach the limb is almost straight along the target's direction.
  Vec2 far = LunarSpark::bend({0, 0}, {0, 500}, 98, 107, 1);
  EXPECT_NEAR(far.y, 97.96f, 0.05f);
  // Coincident ends: the limb hangs from a downward direction, folded.
  EXPECT_VEC(LunarSpark::bend({5, 5}, {5, 5}, 98, 107, 1), 18.5630f, -92.0569f);
}

TEST(SparkMath, DownAndPulse) {
  EXPECT_NEAR(LunarSpark::down({0, 0}, {0, 10}), 0, 1e-6);
  EXPECT_NEAR(LunarSpark::down({0, 0}, {-10, 0}), M_PI / 2, 1e-6);  // clockwise from down lands on -x
  EXPECT_NEAR(LunarSpark::down({0, 0}, {10, 0}), -M_PI / 2, 1e-6);
  EXPECT_FLOAT_EQ(LunarSpark::pulse(-1, 0, 0.24f, 0.5f), 0);
  EXPECT_FLOAT_EQ(LunarSpark::pulse(0.24f, 0, 0.24f, 0.5f), 1);
  EXPECT_FLOAT_EQ(LunarSpark::pulse(1, 0, 0.24f, 0.5f), 0);
  EXPECT_FLOAT_EQ(LunarSpark::curve(0, 1, 0.5f), 0.5f);
}

TEST(SparkMath, FootPathPhases) {
  struct Case {
    float t, x, y, pitch;
  } cases[] = {
      {0.0f, 75.96f, 0, 0},                  // planted, in front
      {0.18f, 0, 0, 0},                      // under the hip
      {0.36f, -75.96f, 0, 0},                // lifts off behind
      {0.36f + 0.64f * 0.19f, -192.62f, -69.375f, 0.704102f},  // middle of the first arc
      {0.36f + 0.64f * 0.38f, -142, -147, 1.03f},               // top of the swing, toe down
      {0.36f + 0.64f * 0.58f, -14.625f, -121.25f, 0.433986f},
      {0.36f + 0.64f * 0.78f, 115, -73, -0.22f},                // heel reaching forward
      {0.36f + 0.64f * 0.89f, 159.995f, -33.5f, -0.165f},
      {0.99999f, 75.96f, 0, 0},              // lands where the stance starts
  };
  for (const Case& c : cases) {
    auto f = LunarSpark::foot_curve(c.t);
    EXPECT_NEAR(f.x, c.x, 0.05f) << "t " << c.t;
    EXPECT_NEAR(f.y, c.y, 0.05f) << "t " << c.t;
    EXPECT_NEAR(f.pitch, c.pitch, 1e-3f) << "t " << c.t;
  }
}

// ---------------------------------------------------------------- skeleton

TEST_F(SparkTest, BuildsNineteenBonesInOrder) {
  const char* names[] = {"Hips", "Spine", "Neck", "Head", "Ponytail", "Belt", "FarThigh", "FarShin", "FarFoot",
                         "FarUpper", "FarArm", "FarHand", "NearThigh", "NearShin", "NearFoot", "NearUpper",
                         "NearArm", "NearHand", "Spring"};
  const char* parents[] = {"", "Hips", "Spine", "Neck", "Head", "Spine", "Hips", "FarThigh", "FarShin", "Spine",
                           "FarUpper", "FarArm", "Hips", "NearThigh", "NearShin", "Spine", "NearUpper", "NearArm",
                           "NearHand"};
  ASSERT_EQ(rig.bones().size(), 19u);
  for (int i = 0; i < 19; ++i) {
    EXPECT_EQ(rig.bones()[i].name, names[i]);
    EXPECT_EQ(rig.bone_index(names[i]), i);
    int p = rig.bones()[i].parent;
    EXPECT_EQ(p < 0 ? std::string() : rig.bones()[p].name, parents[i]) << names[i];
  }
  EXPECT_FLOAT_EQ(rig.bones()[B::SPRING].length, 190);
  EXPECT_EQ(rig.sk.name, "SparkSkeleton");
}

TEST_F(SparkTest, RestPoseChain) {
  const auto& abs = rig.bones_abs();
  EXPECT_VEC(origin(abs[B::HIPS]), 0, -299);
  EXPECT_NEAR(angle(abs[B::HIPS]), 0, 1e-6);
  EXPECT_VEC(origin(abs[B::SPINE]), 2.27971f, -349.038f);
  EXPECT_NEAR(angle(abs[B::SPINE]), -0.036f, 1e-6);
  EXPECT_VEC(origin(abs[B::NECK]), -0.58896f, -512.0404f);
  EXPECT_VEC(origin(abs[B::HEAD]), -0.32354f, -546.0540f);
  EXPECT_VEC(rig.head_at, -3.8312f, -749.0237f);
  // Legs stand apart with the ankles at sole height.
  EXPECT_VEC(origin(abs[B::FAR_THIGH]), 34, -299);
  EXPECT_NEAR(angle(abs[B::FAR_THIGH]), -0.442458f, 1e-4);
  EXPECT_VEC(origin(abs[B::FAR_SHIN]), 75.9599f, -210.4372f);
  EXPECT_NEAR(angle(abs[B::FAR_SHIN]), 0.102609f, 1e-4);
  EXPECT_VEC(origin(abs[B::FAR_FOOT]), 65, -104);
  EXPECT_VEC(origin(abs[B::NEAR_SHIN]), -13.05518f, -203.26435f);
  EXPECT_VEC(origin(abs[B::NEAR_FOOT]), -53, -104);
  // The mallet hangs on the near hand.
  EXPECT_EQ(origin(abs[B::SPRING]), rig.grip_point);
  EXPECT_EQ(origin(abs[B::NEAR_HAND]), rig.grip_point);
  EXPECT_FLOAT_EQ(rig.sk.scale.x, 1);
  EXPECT_FLOAT_EQ(rig.sk.scale.y, 1);
}

TEST_F(SparkTest, LegInMidSwing) {
  rig.leg(LunarSpark::FAR, 0.36f + 0.64f * 0.38f, {0, -265}, 1, 0);
  const auto& abs = rig.bones_abs();
  EXPECT_VEC(origin(abs[B::FAR_THIGH]), 34, -265);
  EXPECT_NEAR(angle(abs[B::FAR_THIGH]), 0.025128f, 1e-3);
  EXPECT_VEC(origin(abs[B::FAR_SHIN]), 31.5377f, -167.0309f);
  // Lifted by the toe roll: sole lift 11.27 is below the curve's own lift, so the curve wins.
  EXPECT_VEC(origin(abs[B::FAR_FOOT]), -72.46f, -192.2f);
  EXPECT_NEAR(angle(abs[B::FAR_FOOT]), 1.03f, 1e-5);
}

TEST_F(SparkTest, ArmReachAndShorterArcWrist) {
  rig.arm(LunarSpark::NEAR, {0, 0}, {0, 500}, -3.0f);
  EXPECT_VEC(rig.grip_point, 0, 299);  // out of reach: full reach toward the goal
  const auto& abs = rig.bones_abs();
  EXPECT_VEC(origin(abs[B::NEAR_ARM]), -3.45110f, 139.95746f);
  // The wrist points almost straight down (3.12 from up); a third of the short way toward -3.0.
  float a = angle(abs[B::NEAR_HAND]);
  EXPECT_NEAR(std::cos(a), std::cos(3.173782f), 1e-4);
  EXPECT_NEAR(std::sin(a), std::sin(3.173782f), 1e-4);
}

TEST_F(SparkTest, ArmWithGoalOnTheShoulderStaysFinite) {
  rig.free_step = 1;  // the lagging far hand catches up at once
  rig.arm(LunarSpark::NEAR, {10, -400}, {10, -400}, 0.5f);
  rig.arm(LunarSpark::FAR, {10, -400}, {10, -400}, 0);
  for (int id : {B::NEAR_UPPER, B::NEAR_ARM, B::NEAR_HAND, B::FAR_UPPER, B::FAR_ARM, B::FAR_HAND}) {
    const Transform2D& t = rig.bones_abs()[id];
    for (float v : {t.a, t.b, t.c, t.d, t.tx, t.ty}) ASSERT_TRUE(std::isfinite(v)) << rig.bones()[id].name;
  }
  EXPECT_TRUE(std::isfinite(rig.far_lower->scale.y));
  EXPECT_GE(rig.far_lower->scale.y, 0.38f);
}

TEST_F(SparkTest, FarHandLagsBehindItsGoal) {
  Vec2 before = origin(rig.bones_abs()[B::FAR_HAND]);
  rig.free_step = 0.01f;  // at most 18.9 units this frame
  rig.arm(LunarSpark::FAR, {59, -470}, {59 + 200, -470}, 0);
  Vec2 after = origin(rig.bones_abs()[B::FAR_HAND]);
  EXPECT_NEAR((after - before).length(), 18.9f, 0.01f);
}

// ---------------------------------------------------------------- animation

TEST_F(SparkTest, WalkCycleAdvancesWithJog) {
  rig.pose(0.05f, 260, 1, 0, 0, -1, 0);
  EXPECT_NEAR(rig.jog, 0.45f, 1e-6);
  EXPECT_NEAR(rig.cycle, 0.0582188f, 1e-6);
  for (int i = 0; i < 30; ++i) rig.pose(0.05f, 300, 1, 0, 0, -1, 0);
  EXPECT_FLOAT_EQ(rig.jog, 1);
  float c0 = rig.cycle;
  rig.pose(0.1f, 300, 1, 0, 0, -1, 0);
  EXPECT_NEAR(std::fmod(rig.cycle - c0 + 1, 1.0f), 0.289f, 1e-5);  // 2.89 cycles a second
  // Standing still the cycle stops within about 0.15 s.
  rig.pose(0.1f, 0, 1, 0, 0, -1, 0);
  rig.pose(0.05f, 0, 1, 0, 0, -1, 0);
  EXPECT_FLOAT_EQ(rig.jog, 0);
  float c1 = rig.cycle;
  rig.pose(0.1f, 0, 1, 0, 0, -1, 0);
  EXPECT_FLOAT_EQ(rig.cycle, c1);
}

TEST_F(SparkTest, TurningFlipsAndUnsquashes) {
  rig.pose(0, 0, -1, 0, 0, -1, 0);
  EXPECT_FLOAT_EQ(rig.facing, -1);
  EXPECT_NEAR(rig.sk.scale.x, -0.8f, 1e-6);
  EXPECT_NEAR(rig.sk.scale.y, 0.96f, 1e-6);
  EXPECT_NEAR(rig.cycle, 0.5f, 1e-6);
  EXPECT_NEAR(rig.tail_spin, 1.4f, 1e-6);
  rig.pose(0.22f, 0, -1, 0, 0, -1, 0);
  EXPECT_FLOAT_EQ(rig.turn, 0);
  EXPECT_FLOAT_EQ(rig.sk.scale.x, -1);
  // A facing of 0 is read as right rather than collapsing the figure.
  rig.pose(0, 0, 0, 0, 0, -1, 0);
  EXPECT_FLOAT_EQ(rig.facing, 1);
  EXPECT_NEAR(rig.sk.scale.x, 0.8f, 1e-6);
}

TEST_F(SparkTest, PonytailSpring) {
  rig.pose(0.01f, 0, 1, 0, 0, -1, 0);
  EXPECT_NEAR(rig.tail_spin, -0.0356127f, 1e-6);
  EXPECT_NEAR(rig.tail_angle, -0.000356127f, 1e-7);
  EXPECT_NEAR(angle(rig.bones_abs()[B::PONYTAIL]), -0.0107961f, 1e-6);
  EXPECT_VEC(origin(rig.bones_abs()[B::PONYTAIL]), rig.at(B::HEAD, {-146, -317}).x,
             rig.at(B::HEAD, {-146, -317}).y);
  // However hard it is kicked, it stays in its range.
  float lo = 0, hi = 0;
  for (int i = 0; i < 400; ++i) {
    rig.pose(1 / 60.0f, 300, i % 6 < 3 ? 1 : -1, 0, i % 50 < 25 ? 1 : 0, std::fmod(i * 0.05f, 1.0f), 0);
    lo = std::min(lo, rig.tail_angle);
    hi = std::max(hi, rig.tail_angle);
  }
  EXPECT_GE(lo, -0.8f);
  EXPECT_LE(hi, 1.12f);
  EXPECT_LT(lo, -0.5f);  // the kicks do swing it far
}

TEST_F(SparkTest, FacesBlinkAndBurst) {
  rig.pose(2.1f, 0, 1, 0, 0, -1, 0);  // 0.1 s before the first blink ends
  EXPECT_EQ(rig.state, 1);
  EXPECT_EQ(rig.face->region, LunarSpark::HEADS[1]);
  EXPECT_EQ(rig.face->offset, (Vec2{-237, -373}));
  rig.pose(0.2f, 0, 1, 0, 0, -1, 0);
  EXPECT_EQ(rig.state, 0);
  EXPECT_NEAR(rig.blink_time, 2.85f + 0.72f * std::sin(4.73f * 2.3f), 1e-4);
  rig.pose(0.01f, 0, 1, 0.7f, 0, -1, 0);  // strained when the meter is nearly full
  EXPECT_EQ(rig.state, 2);
  EXPECT_EQ(rig.face->offset, (Vec2{-237, -368}));
  rig.pose(0.01f, 0, 1, 0, 0, 0.48f, 0);  // eyes shut at the strike
  EXPECT_EQ(rig.state, 1);
  // Fury and the flying ponytail at once; the body eases in.
  rig.pose(0.1f, 0, 1, 0, 1, -1, 0);
  EXPECT_EQ(rig.state, 3);
  EXPECT_EQ(rig.face->offset, (Vec2{-237, -377}));
  EXPECT_EQ(rig.tail->region, LunarSpark::TAIL[1]);
  EXPECT_EQ(rig.tail->offset, (Vec2{-409, -300}));
  EXPECT_NEAR(rig.vigor, 0.56f, 1e-6);
  rig.pose(0.1f, 0, 1, 0, 0, -1, 0);
  EXPECT_NEAR(rig.vigor, 0.16f, 1e-6);
  EXPECT_EQ(rig.tail->region, LunarSpark::TAIL[0]);
}

TEST_F(SparkTest, HitFlinchesAfterTheFirstFrame) {
  LunarSpark calm;
  calm.setup();
  rig.impact17 = 0.4f;
  rig.pose(0.01f, 0, 1, 0, 0, -1, 0);
  calm.pose(0.01f, 0, 1, 0, 0, -1, 0);
  EXPECT_EQ(rig.bones_abs()[B::HIPS], calm.bones_abs()[B::HIPS]);  // no flinch at the moment of the hit
  EXPECT_EQ(rig.state, 0);
  rig.impact17 = 0.35f;  // hurt 0.125: the flinch's peak
  rig.pose(0.01f, 0, 1, 0, 0, -1, 0);
  calm.pose(0.01f, 0, 1, 0, 0, -1, 0);
  EXPECT_VEC(origin(rig.bones_abs()[B::HIPS]) - origin(calm.bones_abs()[B::HIPS]), -19, 26);
  EXPECT_EQ(rig.state, 2);
  ASSERT_TRUE(rig.accents17);
  EXPECT_FALSE(calm.accents17);  // never in battle: no accent layer at all
  EXPECT_NEAR(rig.ink.hurt, 1 - LunarSpark::curve(0.28f, 1, 0.125f), 1e-6);
  rig.impact17 = -1;
  rig.pose(0.01f, 0, 1, 0, 0, -1, 0);
  EXPECT_FALSE(rig.accents17->visible);
}

// The hurt stars turn clear above the helmet, and the throw swoosh's wide gold bands are
// added light, so they read bright on the night sky instead of as a dark band, and
// fade out toward their tails instead of ending in a grey one.
TEST(SparkAccents, HurtStarsAboveTheHelmetAndABrightSwoosh) {
  struct Accents : CanvasItem {
    LunarSpark::CatchInk ink;
    void draw() override { ink.paint(*this); }
  } a;
  a.ink.crown = {0, 0};
  a.ink.palm = {100, 0};
  a.ink.hurt = 1;
  a.ink.release = 1;
  a.redraw();
  int stars = 0, bands = 0;
  for (const DrawCmd& c : a.draw_list()) {
    if (c.kind == DrawKind::Line && (c.width == 21 || c.width == 17)) {
      ++stars;
      Vec2 mid = (c.points[0] + c.points[1]) / 2;
      EXPECT_LE(mid.y, LunarSpark::CatchInk::HURT_STAR_RISE + 32 + 0.01f);
      EXPECT_LE(mid.y, -118);
    }
    if (c.kind == DrawKind::Polyline && c.width >= 25) {
      ++bands;
      EXPECT_EQ(c.material, Material::Additive);
      // Full strength at the hammer's end, nothing left at the tail, never a flat band.
      ASSERT_EQ(c.colors.size(), c.points.size());
      EXPECT_NEAR(c.colors[0].a, 0.34f, 1e-6);
      EXPECT_EQ(c.colors[c.colors.size() - 1].a, 0.0f);
      for (size_t i = 1; i < c.colors.size(); ++i) EXPECT_LE(c.colors[i].a, c.colors[i - 1].a);
    }
  }
  EXPECT_EQ(stars, 6);
  EXPECT_EQ(bands, 3);
}

TEST_F(SparkTest, ThrowOnlyInBattle) {
  LunarSpark battle;
  battle.setup();
  battle.impact17 = 0;
  rig.pose(0.01f, 0, 1, 0, 0, 0.3f, 0);
  battle.pose(0.01f, 0, 1, 0, 0, 0.3f, 0);
  EXPECT_GT((rig.grip_point - battle.grip_point).length(), 20);
  // Mallet length at attack 0.3 without battle: 1.04 + 0.34 pulse(0.25, 0.397, 0.55) - 0.26 compress.
  float len = 1.04f + 0.34f * LunarSpark::pulse(0.3f, 0.25f, 0.397f, 0.55f) -
              0.26f * LunarSpark::pulse(0.3f, 0.13f, 0.24f, 0.43f);
  EXPECT_NEAR(rig.hammer->scale.y, 1.06f * len, 1e-5);
  EXPECT_VEC(rig.bell->position, 0, -172 * len);
  float head = 1.27f + 0.11f * LunarSpark::pulse(0.3f, 0, 0.24f, 0.5f);
  Vec2 contact = rig.at(B::SPRING, rig.bell->position + Vec2{0, -104 * head});
  EXPECT_VEC(rig.contact_point, contact.x, contact.y);
}

TEST_F(SparkTest, PlaceMirrorsWithFacing) {
  rig.position = {100, 200};
  rig.scale = {0.15f, 0.15f};
  rig.pose(0.1f, 0, -1, 0, 0, -1, 0);
  EXPECT_VEC(rig.place({10, -20}), 98.5f, 197);
  rig.pose(0.1f, 0, 1, 0, 0, -1, 0);
  EXPECT_VEC(rig.place({10, -20}), 101.5f, 197);
}

// ---------------------------------------------------------------- drawing

class SparkDrawTest : public ::testing::Test {
 protected:
  SheetTree tree{1709, 881, 1533, 977};
};

TEST_F(SparkDrawTest, StackBackToFront) {
  LunarSpark rig;
  rig.setup();
  rig.impact17 = 0;
  rig.pose(0.01f, 0, 1, 0, 0, -1, 0);
  std::map<const LunarSpark::Piece*, std::string> names{
      {rig.tail, "tail"}, {rig.face, "face"}, {rig.hammer, "shaft"}, {rig.bell, "head"},
      {rig.steam, "steam"}, {rig.accents17, "accents"}};
  std::vector<std::string> stack;
  int last_z = -1000;
  for (const auto* p : rig.draw_order()) {
    EXPECT_GE(p->z, last_z);
    last_z = p->z;
    auto it = names.find(p);
    std::string bone = p->bone < 0 ? "skeleton" : rig.bones()[p->bone].name;
    stack.push_back(it != names.end() ? it->second : bone + "/" + std::to_string(p->z));
  }
  std::vector<std::string> expected{
      "tail", "FarUpper/0", "FarUpper/1", "FarArm/2", "FarHand/4",          // ponytail behind the far arm
      "FarShin/5", "FarShin/6", "FarFoot/7", "FarThigh/8",                   // far leg
      "NearShin/9", "NearShin/10", "NearFoot/11", "NearThigh/12",            // near leg
      "Neck/13", "Belt/13",                                                   // the neck's subtree comes first
      "Spine/14", "accents", "face", "steam",
      "NearUpper/22", "shaft", "NearUpper/23", "NearArm/24", "head", "NearHand/26"};
  EXPECT_EQ(stack, expected);
}

TEST_F(SparkDrawTest, EqualZDrawsChildBonesBeforeOwnPieces) {
  LunarSpark rig;
  rig.setup();
  // Added to Spine at the belt's z: Belt is Spine's child bone, so the belt draws first.
  auto* mark = rig.drawn(B::SPINE, 13, [](CanvasItem& c) { c.draw_circle({0, 0}, 5, Color{}); });
  auto* low = rig.drawn(B::HIPS, 0, [](CanvasItem& c) { c.draw_circle({0, 0}, 5, Color{}); });
  const auto& order = rig.draw_order();
  auto pos = [&](const LunarSpark::Piece* p) { return std::find(order.begin(), order.end(), p) - order.begin(); };
  const LunarSpark::Piece* belt = nullptr;
  for (const auto* p : order)
    if (p->bone == B::BELT) belt = p;
  ASSERT_TRUE(belt);
  EXPECT_EQ(pos(mark), pos(belt) + 1);
  // On the hips at z 0 it follows everything at z 0 in the spine's subtree (ponytail, far upper arm).
  EXPECT_GT(pos(low), pos(rig.tail));
  EXPECT_GT(pos(low), pos(rig.far_joint));
  EXPECT_EQ(order[pos(low) + 1]->z, 1);
}

TEST_F(SparkDrawTest, FarTintIsThePieceOwn) {
  LunarSpark rig;
  rig.setup();
  Color seen;
  // A piece on the far hand keeps its own colours: the far tint does not pass down.
  rig.drawn(B::FAR_HAND, 4, [&](CanvasItem& c) { c.draw_circle({0, 0}, 5, Color::rgb(0x336699)); });
  rig.redraw();
  const auto& list = rig.draw_list();
  int far_sprites = 0, near_sprites = 0, cut_body = 0, cut_face = 0;
  for (const DrawCmd& c : list) {
    if (c.kind == DrawKind::TextureRect) {
      EXPECT_EQ(c.material, Material::AlphaCut);
      if (c.color == LunarSpark::FAR_SPRITE) ++far_sprites;
      if (c.color == Color{}) ++near_sprites;
      if (c.cut == LunarSpark::BODY_CUT.x && c.cut_high == LunarSpark::BODY_CUT.y) ++cut_body;
      if (c.cut == LunarSpark::FACE_CUT.x && c.cut_high == LunarSpark::FACE_CUT.y) ++cut_face;
    }
    if (c.kind == DrawKind::Circle && c.radius == 5) seen = c.color;
  }
  EXPECT_EQ(far_sprites, 5);       // calf, shoe, trouser, sleeve, glove
  EXPECT_EQ(near_sprites, 5 + 6);  // the near five, mallet shaft and head, belt, shirt, face, ponytail
  EXPECT_EQ(cut_body, 14);
  EXPECT_EQ(cut_face, 2);
  EXPECT_EQ(seen, Color::rgb(0x336699));
  // Capsules: the far forearm's outline layer is shaded, the near one's is not.
  Color outline = Color::rgb(0x55212b);
  int far_outline = 0, near_outline = 0;
  for (const DrawCmd& c : list)
    if (c.kind == DrawKind::Polygon) {
      if (c.color == outline * LunarSpark::FAR_SKIN) ++far_outline;
      if (c.color == outline) ++near_outline;
    }
  EXPECT_EQ(far_outline, 3);   // shin, upper arm, forearm
  EXPECT_EQ(near_outline, 4);  // the near three and the neck
}

TEST_F(SparkDrawTest, PiecesSitOnTheirBones) {
  LunarSpark rig;
  rig.setup();
  rig.position = {50, 60};
  rig.pose(0.3f, 0, -1, 0, 0, -1, 0);  // turned and un-squashed
  rig.redraw();
  // The shoe's pivot (167, 573) lies on the far ankle, mirrored by the skeleton.
  Transform2D foot = rig.bone_transform(B::FAR_FOOT);
  Vec2 ankle = origin(rig.bones_abs()[B::FAR_FOOT]);
  EXPECT_VEC(foot.apply({0, 0}), -ankle.x, ankle.y);
  bool found = false;
  for (const DrawCmd& c : rig.draw_list())
    if (c.kind == DrawKind::TextureRect && c.rect.w == LunarSpark::SHOE.w && c.color == LunarSpark::FAR_SPRITE) {
      found = true;
      EXPECT_EQ(c.rect.pos(), LunarSpark::SHOE.pos() - Vec2(167, 573));
      Vec2 pivot = c.xf.apply({0, 0});
      EXPECT_VEC(pivot, -ankle.x, ankle.y);  // in the rig's own space; the node's position is the renderer's
    }
  EXPECT_TRUE(found);
}

// Rendered through the real renderer with flat sheets: suit red, faces blue, all opaque.
TEST(SparkRender, CutOutsKeepTheRigsFade) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SheetTree tree(1709, 881, 1533, 977, Color(1, 0, 0), Color(0, 0, 1));
  // Kept open until the program ends, so the GL driver stays loaded for the leak checker.
  static Window& win = *new Window;
  ASSERT_TRUE(win.is_open() || win.open({"spark", 400, 400, true, false})) << win.error();
  Renderer renderer;
  ASSERT_TRUE(renderer.init());
  Node root;
  auto rig = std::make_shared<LunarSpark>();
  rig->position = {200, 380};
  rig->scale = {0.4f, 0.4f};
  root.add_child(rig);
  rig->setup();
  auto pixel = [&](Vec2 skeleton_point) {
    renderer.render(root, 400, 400, {0, 0, 0, 1});
    Vec2 p = rig->place(skeleton_point);
    return renderer.read_pixels(400, 400).get_pixel(int(p.x), int(p.y));
  };
  Vec2 face = rig->at(B::HEAD, {0, -150});
  Vec2 far_shoe{150, -80};  // only the far shoe covers this
  auto near = [](Color got, Color want) {
    return std::fabs(got.r - want.r) < 0.02f && std::fabs(got.g - want.g) < 0.02f && std::fabs(got.b - want.b) < 0.02f;
  };
  Color got = pixel(face);
  EXPECT_TRUE(near(got, Color(0, 0, 1))) << got.r << " " << got.g << " " << got.b;
  got = pixel(far_shoe);
  EXPECT_TRUE(near(got, Color(LunarSpark::FAR_SPRITE.r, 0, 0))) << got.r << " " << got.g << " " << got.b;
  got = pixel({-600, -700});
  EXPECT_TRUE(near(got, Color(0, 0, 0))) << got.r << " " << got.g << " " << got.b;
  rig->modulate = Color(1, 1, 1, 0.5f);  // fading the whole figure fades every piece evenly
  got = pixel(face);
  EXPECT_TRUE(near(got, Color(0, 0, 0.5f))) << got.r << " " << got.g << " " << got.b;
  got = pixel(far_shoe);
  EXPECT_TRUE(near(got, Color(LunarSpark::FAR_SPRITE.r * 0.5f, 0, 0))) << got.r << " " << got.g << " " << got.b;
}

TEST(SparkSheets, MissingOrSmallSheetsDrawNoSprites) {
  for (auto [w, h] : {std::pair{0, 0}, std::pair{1700, 881}}) {
    SheetTree tree(w, h, w, h);
    LunarSpark rig;
    rig.setup();
    rig.pose(0.1f, 200, 1, 0.9f, 1, 0.4f, 0);
    rig.redraw();
    int sprites = 0, shapes = 0;
    for (const DrawCmd& c : rig.draw_list()) (c.kind == DrawKind::TextureRect ? sprites : shapes)++;
    EXPECT_EQ(sprites, 0) << w;
    EXPECT_GT(shapes, 0) << w;  // the skin and the steam still draw
  }
}

TEST(SparkSheets, ShippedSheetsCoverEveryPiece) {
  files::set_data_root(QV_DATA);
  LunarSpark rig;
  rig.setup();
  for (const auto& p : rig.pieces())
    if (p->kind == LunarSpark::Piece::Kind::Sprite) {
      EXPECT_TRUE(p->view) << "region at " << p->region.x;
    }
  for (Rect r : LunarSpark::HEADS) {
    rig.face->show_region(r);
    EXPECT_TRUE(rig.face->view);
  }
}

}  // namespace
}  // namespace qv
