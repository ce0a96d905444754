// The heroine's sheets and the runner's pictures are cut by fixed rectangles
// and hung on bones by fixed pivots; these checks keep the baked art in step
// with those numbers.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Rect {
  int x, y, w, h;
};

struct Point {
  int x, y;
};

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface load(const std::string& key) {
  const std::string path = std::string(QV_DATA) + "/art/" + key;
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return Surface(nullptr, SDL_FreeSurface);
  Surface rgba(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  SDL_FreeSurface(raw);
  return rgba;
}

int alpha(const SDL_Surface& s, int x, int y) {
  const auto* row = static_cast<const Uint8*>(s.pixels) + y * s.pitch;
  return row[x * 4 + 3];
}

// The rig cuts body pieces at alpha 0.859..0.944 and faces at 0.125..0.91:
// a pixel counts as solid once it is past the top of that ramp.
constexpr int BODY_SOLID = 241;
constexpr int FACE_SOLID = 233;
constexpr int MARGIN = 4;

struct Piece {
  const char* name;
  Rect rect;
  std::vector<Point> pivots;    // must land on solid paint
  std::vector<Point> segment;   // ends of a limb segment: inside the drawing's bounds
  int solid;
};

struct Bounds {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  long solid = 0;
};

Bounds measure(const SDL_Surface& s, const Rect& r, int solid) {
  Bounds b;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      if (alpha(s, x, y) >= solid) {
        ++b.solid;
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

int stray_margin_pixels(const SDL_Surface& s, const Rect& r) {
  int stray = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const bool inner = x >= r.x + MARGIN && x < r.x + r.w - MARGIN && y >= r.y + MARGIN &&
                         y < r.y + r.h - MARGIN;
      if (!inner && alpha(s, x, y) != 0) ++stray;
    }
  return stray;
}

void check_sheet(const char* key, int min_w, int min_h, const std::vector<Piece>& pieces) {
  Surface sheet = load(key);
  ASSERT_TRUE(sheet) << key << ": " << IMG_GetError();
  EXPECT_GE(sheet->w, min_w) << key;
  EXPECT_GE(sheet->h, min_h) << key;
  if (sheet->w < min_w || sheet->h < min_h) return;
  for (const Piece& p : pieces) {
    SCOPED_TRACE(std::string(key) + " " + p.name);
    const Rect& r = p.rect;
    EXPECT_EQ(stray_margin_pixels(*sheet, r), 0) << "paint inside the 4 px margin";
    const Bounds b = measure(*sheet, r, p.solid);
    ASSERT_GT(b.solid, 0) << "empty piece";
    // A piece must fill its rectangle: the rig scales by the rectangle (limb
    // segments lie slanted in theirs, so the bounds are checked loosely).
    EXPECT_GE(double(b.solid) / (r.w * r.h), 0.3);
    EXPECT_GE(b.x1 - b.x0 + 1, r.w * 3 / 5);
    EXPECT_GE(b.y1 - b.y0 + 1, r.h * 3 / 5);
    for (Point q : p.pivots)
      EXPECT_GE(alpha(*sheet, r.x + q.x, r.y + q.y), p.solid) << "pivot " << q.x << "," << q.y;
    for (Point q : p.segment) {
      EXPECT_TRUE(r.x + q.x >= b.x0 && r.x + q.x <= b.x1 && r.y + q.y >= b.y0 && r.y + q.y <= b.y1)
          << "segment end " << q.x << "," << q.y;
    }
  }
}

class HeroineSheets : public testing::Test {
 protected:
  static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP); }
};

TEST_F(HeroineSheets, SuitPiecesSitInTheirRectanglesAroundTheirPivots) {
  check_sheet("suit.png", 1709, 881,
              {
                  {"SHIRT", {99, 12, 296, 429}, {{136, 342}, {136, 49 + 20}, {71, 125}, {201, 125}}, {}, BODY_SOLID},
                  {"BELT", {475, 106, 385, 299}, {{210, 70}}, {}, BODY_SOLID},
                  {"LEG", {984, 12, 259, 435}, {{104, 107}}, {{104, 107}, {185, 389}}, BODY_SOLID},
                  {"CALF", {1466, 11, 176, 424}, {}, {{105, 41}, {61, 383}}, BODY_SOLID},
                  {"SHOE", {63, 502, 357, 338}, {{104, 71}}, {}, BODY_SOLID},
                  {"SLEEVE", {525, 478, 269, 383}, {{124, 87}}, {}, BODY_SOLID},
                  {"HAND", {983, 504, 263, 353}, {{135, 136}}, {}, BODY_SOLID},
                  // The whole mallet is also the thrown-hammer icon; its head pivot
                  // and the shaft's grip both sit on the centre line.
                  {"MALLET", {1390, 455, 319, 426}, {{156, 162}, {90 + 66, 167 + 166}}, {}, BODY_SOLID},
              });
}

TEST_F(HeroineSheets, HeadsAndPonytailsSitInTheirRectanglesAroundTheirPivots) {
  check_sheet("faces.png", 1533, 977,
              {
                  {"head 0", {53, 12, 444, 427}, {{237, 373}}, {}, FACE_SOLID},
                  {"head 1", {534, 12, 444, 427}, {{237, 373}}, {}, FACE_SOLID},
                  {"head 2", {53, 529, 444, 427}, {{237, 368}}, {}, FACE_SOLID},
                  {"head 3", {534, 529, 444, 448}, {{237, 377}}, {}, FACE_SOLID},
                  {"tail 0", {1088, 2, 332, 508}, {{283, 98}}, {}, FACE_SOLID},
                  {"tail 1", {991, 520, 542, 446}, {{409, 300}}, {}, FACE_SOLID},
              });
}

// The runner's rig lays patches of these pictures on the heroine's bones by
// these pivots; each must land on her drawing, and the pictures' borders stay
// clear so the patches never pick up a cut edge.
TEST_F(HeroineSheets, RunnerPicturesHoldTheirPatchPivots) {
  struct Picture {
    const char* key;
    std::vector<Point> pivots;
  };
  const std::vector<Picture> pictures = {
      {"crew_gold.png", {{147, 160}, {157, 281}, {91, 189}}},
      {"crew_gold_look.webp", {{157, 192}}},
      {"crew_gold_joy.webp", {{178, 184}}},
      {"crew_gold_gasp.webp", {{166, 200}}},
  };
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.key);
    Surface pic = load(p.key);
    ASSERT_TRUE(pic) << IMG_GetError();
    EXPECT_EQ(stray_margin_pixels(*pic, {0, 0, pic->w, pic->h}), 0);
    for (Point q : p.pivots) {
      ASSERT_TRUE(q.x < pic->w && q.y < pic->h) << "pivot " << q.x << "," << q.y << " outside";
      EXPECT_GE(alpha(*pic, q.x, q.y), FACE_SOLID) << "pivot " << q.x << "," << q.y;
    }
  }
}

TEST_F(HeroineSheets, OtherCrewPicturesAreBaked) {
  for (const char* who : {"teal", "green"}) {
    for (const std::string& key : {std::string("crew_") + who + ".png", std::string("crew_") + who + "_look.webp",
                                   std::string("crew_") + who + "_joy.webp", std::string("crew_") + who + "_gasp.webp"}) {
      SCOPED_TRACE(key);
      Surface pic = load(key);
      ASSERT_TRUE(pic) << IMG_GetError();
      EXPECT_EQ(stray_margin_pixels(*pic, {0, 0, pic->w, pic->h}), 0);
      EXPECT_GT(measure(*pic, {0, 0, pic->w, pic->h}, FACE_SOLID).solid, pic->w * pic->h / 5);
    }
  }
}

}  // namespace
