// Checks the baked data tree: every picture of the art manifest exists at its
// stated size with an alpha channel, the monster sheet's cells hold a creature
// that keeps clear of the cell edges, and the fonts and config were copied.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Entry {
  std::string key, format;
  int width = 0, height = 0;
};

std::vector<Entry> read_manifest() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/assets/art/manifest.txt");
  std::vector<Entry> entries;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Entry e;
    if (!(fields >> e.key) || e.key[0] == '#') continue;
    fields >> e.format >> e.width >> e.height;
    entries.push_back(e);
  }
  return entries;
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Loads a picture converted to straight RGBA bytes; null when unreadable.
Surface load_rgba(const std::string& path, bool* had_alpha = nullptr) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return Surface(nullptr, SDL_FreeSurface);
  if (had_alpha) *had_alpha = SDL_ISPIXELFORMAT_ALPHA(raw->format->format);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return Surface(rgba, SDL_FreeSurface);
}

constexpr int MARGIN = 4;

const uint8_t* pixel(const SDL_Surface* s, int x, int y) {
  return static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch + size_t(x) * 4;
}

TEST(Art, ManifestPicturesAreBakedAtTheirSizeWithAlpha) {
  std::vector<Entry> entries = read_manifest();
  ASSERT_FALSE(entries.empty());
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.key);
    ASSERT_TRUE(e.format == "png" || e.format == "webp");
    bool alpha = false;
    Surface s = load_rgba(std::string(QV_DATA) + "/art/" + e.key + "." + e.format, &alpha);
    ASSERT_TRUE(s) << IMG_GetError();
    EXPECT_EQ(s->w, e.width);
    EXPECT_EQ(s->h, e.height);
    // Backdrops and the globe's surface map are opaque edge to edge.
    bool opaque = e.key == "lunar_field" || e.key == "moon_crust" || e.key == "ws_moon_station";
    if (!opaque) {
      EXPECT_TRUE(alpha);
    }
    // A picture that is wholly opaque or wholly clear is a baking fault.
    int clear = 0, solid = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) (pixel(s.get(), x, y)[3] == 0 ? clear : solid)++;
    EXPECT_GT(solid, 0);
    if (opaque) continue;
    EXPECT_GT(clear, 0);
    // Mipmaps bleed: every piece keeps a clear border.
    int edge = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        if ((x < MARGIN || y < MARGIN || x >= s->w - MARGIN || y >= s->h - MARGIN) && pixel(s.get(), x, y)[3] != 0)
          ++edge;
    EXPECT_EQ(edge, 0) << "pixels within " << MARGIN << " px of the edge";
  }
}

// Monster cells (x, y, width, height) and eye centres as fractions of the cell,
// with the half distance between the eyes: the rig cuts and warps these.
struct Cell {
  int x, y, w, h;
  double eye_x, eye_y, spacing;
};
const Cell CELLS[9] = {
    {17, 9, 385, 395, 0.55, 0.74, 0.113},    {416, 54, 379, 338, 0.64, 0.686, 0.1},
    {802, 8, 440, 396, 0.503, 0.535, 0.133}, {31, 492, 345, 305, 0.56, 0.246, 0.137},
    {382, 421, 409, 361, 0.755, 0.642, 0.093}, {810, 412, 428, 374, 0.574, 0.406, 0.141},
    {31, 839, 320, 390, 0.534, 0.51, 0.113}, {375, 864, 384, 353, 0.535, 0.422, 0.121},
    {766, 788, 480, 460, 0.482, 0.307, 0.106}};

TEST(Art, MonsterCellsFillTheirRectanglesAndStandOnTheBottomEdge) {
  Surface sheet = load_rgba(std::string(QV_DATA) + "/art/moon_feral.png");
  ASSERT_TRUE(sheet);
  ASSERT_GE(sheet->w, 1246);
  ASSERT_GE(sheet->h, 1248);
  for (int kind = 0; kind < 9; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    const Cell& c = CELLS[kind];
    int left = c.w, right = -1, top = c.h, bottom = -1, stray = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        if (pixel(sheet.get(), c.x + x, c.y + y)[3] == 0) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        if (x < MARGIN || x >= c.w - MARGIN || y < MARGIN) ++stray;
      }
    ASSERT_GE(right, 0) << "empty cell";
    EXPECT_EQ(stray, 0) << "pixels within " << MARGIN << " px of the left, right or top edge";
    // The rig scales by the cell, so the creature must fill it, feet on the bottom edge.
    EXPECT_GE(right - left + 1, c.w * 85 / 100);
    EXPECT_GE(bottom - top + 1, c.h * 85 / 100);
    EXPECT_GE(bottom, c.h - 1 - MARGIN);
    // The hit marks land on the eye centres: each must be inside a dark pupil.
    for (int side : {-1, 1}) {
      int ex = c.x + int((c.eye_x + side * c.spacing) * c.w);
      int ey = c.y + int(c.eye_y * c.h);
      const uint8_t* p = pixel(sheet.get(), ex, ey);
      EXPECT_EQ(p[3], 255) << "eye " << side;
      EXPECT_LT(p[0] + p[1] + p[2], 160) << "eye " << side;
    }
  }
}

TEST(Art, FontsAndConfigAreInTheDataTree) {
  for (const char* font : {"quorvane.ttf", "locale_jp.ttf"}) {
    fs::path path = fs::path(QV_DATA) / "fonts" / font;
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_GT(fs::file_size(path), 1000000u) << path;
  }
  fs::path authored = fs::path(QV_SOURCE_DIR) / "data" / "config";
  if (!fs::exists(authored)) return;
  for (const auto& file : fs::directory_iterator(authored)) {
    if (file.path().extension() != ".json") continue;
    fs::path copy = fs::path(QV_DATA) / "config" / file.path().filename();
    ASSERT_TRUE(fs::exists(copy)) << copy;
    auto slurp = [](const fs::path& p) {
      std::ifstream in(p, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(slurp(copy), slurp(file.path())) << copy;
  }
}

}  // namespace
