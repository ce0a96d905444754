#include <gtest/gtest.h>

#include "platform/font.h"

namespace qv {
namespace {

// The same files the build copies into the data tree as fonts/quorvane.ttf (face 2) and fonts/locale_jp.ttf.
const char* BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
const char* REGULAR = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

class FontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    heavy = Font::load(BOLD, 2);
    intl = Font::load(REGULAR, 0);
  }
  void SetUp() override {
    if (!heavy || !intl) GTEST_SKIP() << "Noto Sans CJK is not installed";
  }
  static FontRef heavy, intl;
};
FontRef FontTest::heavy, FontTest::intl;

TEST_F(FontTest, MetricsArePositiveAndLinearInSize) {
  for (const FontRef& f : {heavy, intl}) {
    EXPECT_GT(f->ascent(20), 10);
    EXPECT_GT(f->descent(20), 1);
    EXPECT_LT(f->descent(20), f->ascent(20));
    EXPECT_FLOAT_EQ(f->height(20), f->ascent(20) + f->descent(20));
    float w16 = f->string_width("Quorvane 12", 16);
    EXPECT_GT(w16, 40);
    EXPECT_NEAR(f->string_width("Quorvane 12", 32), 2 * w16, 1e-3);
    EXPECT_NEAR(f->ascent(33), 33 / 20.0 * f->ascent(20), 1e-3);
  }
  // Advances add up: a string is as wide as its parts.
  EXPECT_NEAR(intl->string_width("ab", 18), intl->string_width("a", 18) + intl->string_width("b", 18), 1e-4);
}

TEST_F(FontTest, ChineseAndJapaneseGlyphsHaveWidth) {
  // CJK ideographs are one em wide in Noto Sans CJK.
  EXPECT_NEAR(heavy->string_width("营救", 20), 40, 0.5);
  EXPECT_NEAR(intl->string_width("日本語", 20), 60, 0.5);
  EXPECT_GT(intl->string_width("ひらがな", 20), 40);
}

TEST_F(FontTest, InvalidUtf8IsSkipped) {
  float a = intl->string_width("A", 20);
  struct Case {
    const char* text;
    float want;
  };
  const Case cases[] = {
      {"\xff\xfe" "A", a},          // bytes that never start a character
      {"A\x80\xbf", a},             // stray continuation bytes
      {"A\xe6\x97", a},             // a character cut off at the end
      {"\xc0\xc1" "A", a},          // overlong lead bytes
      {"\xed\xa0\x80" "A", a},      // an encoded surrogate
      {"\xf4\x90\x80\x80" "A", a},  // past U+10FFFF
      {"", 0},
      {"A\nA", 2 * a},              // control characters take no room
  };
  for (const Case& c : cases) EXPECT_NEAR(intl->string_width(c.text, 20), c.want, 1e-4) << testing::PrintToString(c.text);
}

TEST(FontLoad, UnreadableFontsAreRefused) {
  EXPECT_EQ(Font::load("/no/such/font.ttf"), nullptr);
  EXPECT_EQ(Font::load(REGULAR, 99), nullptr);
  EXPECT_EQ(Font::load(REGULAR, -1), nullptr);
}

}  // namespace
}  // namespace qv
