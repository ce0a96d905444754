// The night mods' battlefield layer read back from a recording canvas: the
// snack cart's crossing after each switch, the blackout's lane shades, the
// rebel's hat and the proc rings.
#include <gtest/gtest.h>

#include <functional>

#include "frame/overtime_ui.h"
#include "../view/recording_deck.h"
#include "shift/overtime.h"
#include "shift/trial.h"

namespace qv {
namespace {

using Canvas = RecordingDeck;

class OvertimeFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.extra = std::make_shared<Overtime>();
    s.lane = -0.5;
  }
  Overtime& ex() { return *s.extra; }
  const std::vector<DrawCmd>& record() {
    cv.paint = [&](Canvas& c) { OvertimeUi::field(c, s); };
    cv.redraw();
    return cv.draw_list();
  }
  void truck(double start, double sw) {
    ex().kind = "truck";
    ex().active = true;
    ex().night = {{"t", {{start, start + 60}}}, {"switch", sw}, {"need", 3}};
  }
  // The cart's body box (its colour is the body's own).
  const DrawCmd* body() const {
    for (const DrawCmd& c : cv.draw_list())
      if (c.kind == DrawKind::Box && c.box.bg == Color::rgb(0xce5a26)) return &c;
    return nullptr;
  }

  Canvas cv;
  Trial s;
};

TEST_F(OvertimeFieldTest, CartParksOnItsSideThenCrossesAfterEachSwitch) {
  truck(10, 8);
  struct Case {
    double t;
    int64_t dir;
    float x;
  } cases[] = {
      {12, 1, 0.68f},     // before the first switch it stands on its side
      {17.9, 1, 0.68f},
      {18.0, -1, -0.68f},  // exactly at the switch: not yet past it
      {18.3, -1, 0.0f},    // half way across (S(0, 0.6, 0.3) = 0.5)
      {18.6, -1, -0.68f},  // arrived on its new side
      {26.3, 1, 0.0f},     // the next switch drives it back
      {30, 1, 0.68f},
  };
  for (const Case& c : cases) {
    ex().cart_dir = c.dir;
    EXPECT_NEAR(OvertimeUi::cart_x(ex(), c.t), c.x, 1e-4) << "t " << c.t;
  }
  ex().cart_dir = 1;
  s.t = 30;
  record();
  ASSERT_TRUE(body());
  EXPECT_NEAR(body()->rect.x + 37, cv.at(0.68f, 0.275f).x, 1e-3);
  // Lit (ICE bumper) only while the heroine stands on the cart's side.
  auto lit = [&] {
    for (const DrawCmd& c : cv.draw_list())
      if (c.kind == DrawKind::Line && c.width == 5 && c.color == OvertimeUi::ICE) return true;
    return false;
  };
  EXPECT_FALSE(lit());
  s.lane = 0.5;
  record();
  EXPECT_TRUE(lit());
  ex().paid = true;
  record();
  EXPECT_FALSE(body()) << "once paid the cart is gone";
}

TEST_F(OvertimeFieldTest, BrokenSwitchLeavesTheCartParked) {
  truck(0, 0);
  ex().cart_dir = -1;
  EXPECT_FLOAT_EQ(OvertimeUi::cart_x(ex(), 50), -0.68f);
  truck(0, std::nan(""));
  EXPECT_FLOAT_EQ(OvertimeUi::cart_x(ex(), 50), -0.68f);
}

TEST_F(OvertimeFieldTest, BlackoutShadesTheHeroinesLaneLighter) {
  ex().kind = "out";
  ex().night = {{"t", {{5, 20}}}, {"shade", 1.0}};
  s.t = 2;
  EXPECT_TRUE(record().empty());
  s.t = 10;
  const auto& l = record();
  std::vector<float> shades;
  for (const DrawCmd& c : l)
    if (c.kind == DrawKind::Polygon && c.color.b == Color(0.007f, 0.025f, 0.11f).b) shades.push_back(c.color.a);
  ASSERT_EQ(shades.size(), 2u);
  // Left lane first (the heroine's at lane -0.5), then the right one.
  EXPECT_NEAR(shades[0], 0.36f, 1e-4);
  EXPECT_NEAR(shades[1], 1.0f, 1e-4);
  bool beam = false;
  for (const DrawCmd& c : l)
    if (c.kind == DrawKind::Line && c.width == 8) beam = c.points[0].x == cv.at(-0.5f, 0.05f).x;
  EXPECT_TRUE(beam) << "the light runs up her lane";
}

TEST_F(OvertimeFieldTest, RebelHatSitsOnItsStrikerOnly) {
  ex().kind = "rebel";
  ex().active = true;
  for (int64_t uid : {3, 4}) {
    auto w = std::make_shared<Walker>();
    w->uid = uid;
    w->p = {uid == 3 ? -0.4f : 0.4f, 0.5f};
    s.enemies.push_back(w);
  }
  ex().hat = -1;
  EXPECT_TRUE(record().empty());
  ex().hat = 4;
  record();
  int hats = 0;
  for (const DrawCmd& c : cv.draw_list())
    if (c.kind == DrawKind::Circle && c.radius == 12 && c.color == OvertimeUi::GOLD) {
      ++hats;
      EXPECT_NEAR(c.points[0].x, cv.at(0.4f, 0.5f).x, 1e-3);
    }
  EXPECT_EQ(hats, 1);
}

TEST_F(OvertimeFieldTest, ProcRingsOpenAndFade) {
  ex().sparks.push_back({{0.2f, 0.4f}, 0.1, 0.0, "ff8040", 0.5});
  auto ring = [&](double age) {
    ex().sparks[0].age = age;
    record();
    for (const DrawCmd& c : cv.draw_list())
      if (c.kind == DrawKind::Arc) return c;
    return DrawCmd{};
  };
  DrawCmd young = ring(0.05), old = ring(0.45);
  EXPECT_EQ(young.segments + 1, 36);
  EXPECT_LT(young.radius, old.radius);
  EXPECT_GT(young.color.a, old.color.a);
  EXPECT_EQ(std::count_if(cv.draw_list().begin(), cv.draw_list().end(),
                          [](const DrawCmd& c) { return c.kind == DrawKind::Line; }),
            4);
  s.extra.reset();
  EXPECT_TRUE(record().empty());
}

}  // namespace
}  // namespace qv
