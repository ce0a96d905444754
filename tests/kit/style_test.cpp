/*
 * Checks how Style fits text and what its drawing calls leave in the draw list. The fitting tests
 * ask fit_text for a result and compare its limit, size, squeeze and font without drawing. The
 * others draw, then read the recorded commands back by index, so the order of calls within a test
 * matters. Text tests go through a fixture that sets the fonts' folder and the language first;
 * geometry and texture tests each build a Style of their own.
 */
#include "kit/style.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "platform/os.h"

namespace qv {
namespace {

// The language is a global setting shared by the whole test program, so it is switched to English
// before each test here and put back to Chinese after it. The kit is new for each test and starts
// with an empty draw list.
class StyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data root has to be set before the first font is asked for. If a font is missing, the
    // fatal assertion in SetUp keeps the test body from running on a null font.
    files::set_data_root(QV_DATA);
    Lang::set_lang("en");
    ASSERT_TRUE(Style::Heavy() && Style::Intl()) << "fonts missing from " << QV_DATA;
  }
  void TearDown() override { Lang::set_lang("zh"); }
  Style kit;
};

const std::string LONG = "A very long line of English text that will not fit anywhere on the canvas at all";

// The limit depends on both height and size. At y 50 a size of 20 gets 232, yet a size of 60 gets
// the full 480 there, the same as at y 300.
TEST_F(StyleTest, MiddleColumnLimits) {
  struct Case { float y, fs, limit; } cases[] = {{50, 20, 232}, {300, 40, 459}, {300, 20, 478}, {300, 60, 480},
                                                  {50, 60, 480}};
  for (auto c : cases) {
    auto fit = kit.fit_text(LONG, 270, c.y, c.fs, 0);
    EXPECT_FLOAT_EQ(fit.limit, c.limit) << "y " << c.y << " fs " << c.fs;
    // The width is measured before squeezing, so only the product has to fit; the 0.01 absorbs
    // float rounding.
    EXPECT_LE(fit.width * fit.squeeze, c.limit + 0.01f);
  }
}

TEST_F(StyleTest, TextTooSmallToSeeRecordsNothing) {
  // A word that grows from nothing starts at size 0: its first frames draw no glyphs at all.
  for (float fs : {0.0f, 0.4f, -3.0f, NAN}) {
    // Cleared for each size, so a failure names the size that drew something. NAN has its own case
    // because it compares false with every number, and a plain "too small" test would let it
    // through.
    kit.clear_draw_list();
    kit.text("咚！", 270, 300, fs, Style::MILK, 3);
    EXPECT_TRUE(kit.draw_list().empty()) << fs;
  }
  kit.text("咚！", 270, 300, 1, Style::MILK);
  EXPECT_FALSE(kit.draw_list().empty());
}

// Each side of the 540 wide canvas keeps a margin of 12. Text ending at 400 gets 400 - 12 = 388,
// and text centred on 100 gets twice the nearer side, 2 * (100 - 12) = 176. Text starting at 500
// would get only 540 - 12 - 500 = 28, so the floor of 44 applies.
TEST_F(StyleTest, AvailableWidthHasAFloor) {
  EXPECT_FLOAT_EQ(kit.fit_text(LONG, 500, 300, 18, -1).limit, 44);
  EXPECT_FLOAT_EQ(kit.fit_text(LONG, 400, 300, 18, 1).limit, 388);
  EXPECT_FLOAT_EQ(kit.fit_text(LONG, 100, 300, 18, 0).limit, 176);
}

// Fitting shrinks first and squeezes only for what is still too wide. Size 30 comes down to 13 and
// is then squeezed; size 12 is already below the stop, so it keeps its size and is squeezed only.
// Text that fits is left at its size with a squeeze of 1.
TEST_F(StyleTest, ShrinkStopsAtThirteenAndSqueezes) {
  auto small = kit.fit_text(LONG + LONG, 270, 300, 12, 0);
  EXPECT_FLOAT_EQ(small.size, 12);
  EXPECT_LT(small.squeeze, 1);
  auto big = kit.fit_text(LONG + LONG + LONG, 270, 300, 30, 0);
  EXPECT_FLOAT_EQ(big.size, 13);
  EXPECT_LT(big.squeeze, 1);
  auto fine = kit.fit_text("Go", 270, 300, 30, 0);
  EXPECT_FLOAT_EQ(fine.size, 30);
  EXPECT_FLOAT_EQ(fine.squeeze, 1);
}

TEST_F(StyleTest, ChineseIsNeverFitted) {
  Lang::set_lang("zh");
  std::string wide = "这是一段非常非常非常非常非常非常非常非常非常非常非常非常非常长的中文句子";
  auto fit = kit.fit_text(wide, 270, 50, 30, 0);
  EXPECT_FALSE(fit.fitted);
  EXPECT_FLOAT_EQ(fit.size, 30);
  // Wider than the 232 that English text of size 20 gets at this height, which shows that the line
  // really was left alone.
  EXPECT_GT(fit.width, 232);
  EXPECT_EQ(fit.font, Style::Heavy());
  // The font follows the text and not just the language: with Chinese still set, this Japanese
  // word takes the other font.
  EXPECT_EQ(kit.fit_text("日本語", 270, 50, 30, 0).font, Style::Intl());
}

// The pages' anchors that the fitting keys on; they apply to translated text only.
TEST_F(StyleTest, PositionalLimitsOfTranslatedText) {
  // The table below holds only for text that has a translation. If this sentence lost its entry,
  // every row would fall back to the plain limit, so that is checked first.
  const std::string zh = "白天造飞锤，夜里救伙伴，回家建城堡！";
  ASSERT_NE(Lang::localize(zh), zh);
  // Several rows differ from what the margin rule alone would give. Centred on 61 the rule allows
  // 2 * (61 - 12) = 98, but the anchor gives 91; starting at 43 it allows 485, but the anchor
  // gives 334.
  struct Case { float x, y, fs; int align; float limit; } cases[] = {
      {360, 180, 18, 0, 283}, {315, 676, 25, 0, 382}, {315, 300, 18, 0, 388}, {119, 835, 19, 0, 73},
      {61, 400, 18, 0, 91},   {85, 42, 19, 0, 75},    {200, 700, 16, 0, 79},  {43, 244, 18, -1, 334},
      {132, 500, 16, -1, 360}, {165, 500, 18, -1, 301}, {229, 500, 18, -1, 261},
  };
  for (auto c : cases)
    EXPECT_FLOAT_EQ(kit.fit_text(zh, c.x, c.y, c.fs, c.align).limit, c.limit) << c.x << "," << c.y;
  // Untranslated text at an anchor keeps the plain limit; the night's left column only when translated.
  EXPECT_FLOAT_EQ(kit.fit_text(LONG, 61, 400, 18, 0).limit, 98);
  // With the state at LIVE the same spot gives 83 to the translated sentence, while the other
  // keeps 540 - 12 - 40 = 488.
  kit.state = Screen::LIVE;
  EXPECT_FLOAT_EQ(kit.fit_text(zh, 40, 400, 18, -1).limit, 83);
  EXPECT_FLOAT_EQ(kit.fit_text(LONG, 40, 400, 18, -1).limit, 488);
}

// These limits depend on the screen state and the height, and they replace the plain one. Starting
// at 200 the margin rule gives 540 - 12 - 200 = 328; on BENCH the result is 383, 90 or 144
// depending on y.
TEST_F(StyleTest, StateLimitsApplyWithoutTranslation) {
  kit.state = Screen::BENCH;
  EXPECT_FLOAT_EQ(kit.fit_text(LONG, 200, 411.2f, 18, -1).limit, 383);
  EXPECT_FLOAT_EQ(kit.fit_text(LONG, 200, 300, 18, -1).limit, 90);
  EXPECT_FLOAT_EQ(kit.fit_text(LONG, 200, 320, 18, -1).limit, 144);
  kit.state = Screen::CASTLE;
  EXPECT_FLOAT_EQ(kit.fit_text(LONG, 270, 576.8f, 18, 0).limit, 47);
}

TEST_F(StyleTest, TextIsCentredOnItsBaseline) {
  kit.text("Hello", 270, 100, 20, Style::MILK, 3, 0);
  const auto& list = kit.draw_list();
  // A non-zero outline width records two commands, the outline first so that the fill is painted
  // over it.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].kind, DrawKind::TextOutline);
  EXPECT_EQ(list[0].color, Style::INK);
  EXPECT_EQ(list[1].kind, DrawKind::Text);
  FontRef f = Style::Intl();
  float w = f->string_width("Hello", 20);
  EXPECT_NEAR(list[1].points[0].x, 270 - w / 2, 1e-3);
  // The y passed in is the middle of the line, while the recorded point lies on the baseline,
  // lower by half the difference between ascent and descent.
  EXPECT_NEAR(list[1].points[0].y, 100 + (f->ascent(20) - f->descent(20)) / 2, 1e-3);
}

TEST(StyleGeometry, ProjectionAndRows) {
  Style kit;
  EXPECT_FLOAT_EQ(kit.deck_y(), 918);
  EXPECT_EQ(kit.project({0, 0}), (Vec2{270, 918}));
  EXPECT_EQ(kit.project({1, 0}), (Vec2{480, 918}));
  Vec2 far = kit.project({0, 1});
  EXPECT_NEAR(far.y, 918 - (918 - 148) * 1.774 / 1.95, 1e-3);
  kit.frame = {0, 0, 540, 1160};
  EXPECT_FLOAT_EQ(kit.deck_y(), 1074);
  EXPECT_EQ(kit.skill_center(), (Vec2{479, 1074 - 235}));
}

TEST(StyleGeometry, DegenerateShapesDrawNothing) {
  Style kit;
  kit.gem({10, 10}, 0.6f, Style::GOLD);
  // The four corners lie on one line, so the quad has no area.
  kit.quad({0, 0}, {1, 1}, {2, 2}, {3, 3}, Style::GOLD);
  kit.oval({0, 0}, 0.01f, 5, Style::GOLD);
  kit.disk({0, 0}, 0, Style::GOLD);
  EXPECT_TRUE(kit.draw_list().empty());
  kit.gem({10, 10}, 10, Style::GOLD, 0, 5);
  ASSERT_EQ(kit.draw_list().size(), 1u);
  const auto& star = kit.draw_list()[0].points;
  ASSERT_EQ(star.size(), 10u);
  EXPECT_NEAR(star[0].x, 10, 1e-4);  // the first point is straight up
  EXPECT_NEAR(star[0].y, 0, 1e-4);
  // Outer and inner points alternate, hence 10 points for a five-pointed star. The inner ones sit
  // at 0.48 of the radius, 4.8 for a radius of 10.
  EXPECT_NEAR((star[1] - Vec2{10, 10}).length(), 4.8f, 1e-4);
}

// Distance from q to the ellipse x²/rx² + y²/ry² = 1 centred on the origin, found by
// sampling the curve finely and refining the nearest sample.
double ellipse_distance(Vec2 q, double rx, double ry) {
  auto at = [&](double t) { return std::hypot(q.x - rx * std::cos(t), q.y - ry * std::sin(t)); };
  // The coarse scan comes first because the distance can have more than one local minimum along
  // the curve; refining from an arbitrary angle could settle on the wrong one.
  double best = 0, d = at(0);
  for (int i = 1; i < 4096; ++i)
    if (double e = at(2 * M_PI * i / 4096); e < d) d = e, best = 2 * M_PI * i / 4096;
  // Starts at the spacing of the samples and halves, trying both sides of the best angle, until
  // the step is below 1e-9 radians.
  for (double step = 2 * M_PI / 4096; step > 1e-9; step /= 2)
    for (double t : {best - step, best + step})
      if (double e = at(t); e < d) d = e, best = t;
  return d;
}

// An oval's outline stays within a quarter of a device pixel of the true ellipse, both
// at its corners and along its edges, at every size, flatness and density; flat ones
// (the monsters' shadows) need fewer corners than a circle of their long radius.
TEST(StyleGeometry, OvalsStayWithinAQuarterPixelOfTheEllipse) {
  struct Case {
    float rx, ry, density;  // device pixels per unit
  } cases[] = {{2, 1, 1},    {6, 6, 1},   {30, 7.5f, 1}, {7.5f, 30, 1}, {36, 9, 2},
               {120, 15, 1}, {90, 80, 1}, {250, 30, 1},  {12, 0.5f, 4}};
  for (const Case& c : cases) {
    Style kit;
    kit.set_pixel_scale(c.density);
    kit.oval({100, 50}, c.rx, c.ry, Style::GOLD);
    ASSERT_EQ(kit.draw_list().size(), 1u);
    const auto& pts = kit.draw_list()[0].points;
    double worst = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
      // The modulo joins the last corner to the first, so the closing edge is measured too.
      Vec2 a = pts[i] - Vec2{100, 50}, b = pts[(i + 1) % pts.size()] - Vec2{100, 50};
      // Nine points per edge, both corners included. A chord strays furthest between its corners,
      // so checking corners alone would miss the error. The density turns units into device
      // pixels.
      for (int k = 0; k <= 8; ++k)
        worst = std::max(worst, ellipse_distance(a + (b - a) * (k / 8.0f), c.rx, c.ry) * c.density);
    }
    // A quarter of a pixel plus 0.01 for rounding.
    EXPECT_LE(worst, 0.26) << c.rx << " x " << c.ry << " at " << c.density;
    float big = std::max(c.rx, c.ry) * c.density;
    // Corners a circle of the long radius needs for its chords to stay within 0.25 of the arc. For
    // 30 pixels that is pi / acos(1 - 0.25 / 30), about 24.3, so 25.
    int circle = int(std::ceil(M_PI / std::acos(1 - 0.25 / big)));
    // Fewer corners are demanded only of ovals flatter than three to one with a long radius above
    // 10 pixels; 30 x 7.5 qualifies, 90 x 80 does not.
    if (std::min(c.rx, c.ry) * 3 < std::max(c.rx, c.ry) && big > 10) {
      EXPECT_LT(int(pts.size()), circle) << c.rx << " x " << c.ry;
    }
  }
}

TEST(StyleGeometry, PanelStylesAreShared) {
  Style kit;
  kit.box({0, 0, 10, 10}, Style::GOLD, 8, Style::INK, 2, 4);
  kit.box({5, 5, 10, 10}, Style::GOLD, 8, Style::INK, 2, 4);
  const auto& l = kit.draw_list();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].box, l[1].box);
  EXPECT_EQ(l[0].box.shadow, Color::hex("020b22bd"));
  EXPECT_EQ(l[0].box.shadow_offset, (Vec2{0, 4}));
  kit.tab({0, 0, 100, 40}, "", Style::GOLD);
  // The reference follows the kit's list as it grows: the boxes are 0 and 1, the tab's commands
  // start at 2. The face checked here is 4 shorter than the 40 asked for.
  EXPECT_EQ(l[3].box.bg, Style::GOLD);
  EXPECT_EQ(l[3].box.border, Style::GOLD.lightened(0.25f));
  EXPECT_EQ(l[3].rect, (Rect{0, 0, 100, 36}));
}

TEST(StyleTextures, PenKeysAndTheMissingIconFallback) {
  Style kit;
  kit.state = Screen::MAP;
  auto cell = Texture::from_image(Image(40, 20));
  auto ember = Texture::from_image(Image(10, 10));
  (*kit.tex)[3] = cell;
  (*kit.tex)[std::string("pet_ember")] = ember;
  std::vector<std::string> log;
  os::set_log_sink([&](const std::string& s) { log.push_back(s); });

  // A number read from JSON arrives as 3.0 and must find the texture stored under the integer 3.
  kit.pen(Style::key_of(json(3.0)), {100, 100}, {20, 20});
  ASSERT_EQ(kit.draw_list().size(), 1u);
  EXPECT_EQ(kit.draw_list()[0].texture, cell);
  // The 40 x 20 picture is halved to fit a 20 x 20 space. The rectangle is centred on the origin,
  // and the transform carries the position.
  EXPECT_EQ(kit.draw_list()[0].rect, (Rect{-10, -5, 20, 10}));  // fitted keeping the aspect ratio
  EXPECT_EQ(kit.draw_list()[0].xf, Transform2D::make({100, 100}, 0, {1, 1}));

  kit.pen(std::string("nope"), {0, 0}, {8, 8});
  kit.pen(std::string("nope"), {0, 0}, {8, 8}, 0, Style::WHITE, true);
  // Two draws of the same missing icon log one line, while both still draw the fallback.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "Missing icon nope in map");
  ASSERT_EQ(kit.draw_list().size(), 3u);
  EXPECT_EQ(kit.draw_list()[2].texture, ember);
  EXPECT_EQ(kit.draw_list()[2].xf.a, -1);  // mirrored

  // With the fallback gone too, a missing icon adds no command.
  kit.tex->erase(std::string("pet_ember"));
  kit.pen(std::string("nope"), {0, 0}, {8, 8});
  EXPECT_EQ(kit.draw_list().size(), 3u);
  // The sink holds a reference to the local log, so it is removed before the log goes out of
  // scope.
  os::set_log_sink(nullptr);
}

}  // namespace
}  // namespace qv
