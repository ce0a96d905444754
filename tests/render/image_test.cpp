#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/texture.h"

namespace qv {
namespace {

Image gradient(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.at(x, y);
      p[0] = uint8_t(x * 10), p[1] = uint8_t(y * 20), p[2] = uint8_t(x + y), p[3] = uint8_t(255 - x * y);
    }
  return img;
}

// One channel's values of a one-row image, all channels equal.
Image row(std::initializer_list<int> values) {
  Image img(int(values.size()), 1);
  int x = 0;
  for (int v : values) {
    for (int ch = 0; ch < 4; ++ch) img.at(x, 0)[ch] = uint8_t(v);
    ++x;
  }
  return img;
}

TEST(Image, PngRoundTripKeepsEveryByte) {
  auto path = std::filesystem::temp_directory_path() / "qv_image_round_trip.png";
  Image img = gradient(7, 5);
  ASSERT_TRUE(img.save_png(path.string()));
  std::string error;
  Image back = Image::load(path.string(), &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(back.width, 7);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.rgba, img.rgba);
  std::filesystem::remove(path);
}

TEST(Image, WebpFromTheDataTreeLoads) {
  std::filesystem::path dir = std::filesystem::path(QV_DATA) / "art";
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (e.path().extension() != ".webp") continue;
    std::string error;
    Image img = Image::load(e.path().string(), &error);
    EXPECT_FALSE(img.empty()) << error;
    return;
  }
  GTEST_SKIP() << "no baked WebP art in " << dir;
}

TEST(Image, UnreadableFilesGiveAnEmptyImageAndTheReason) {
  auto path = std::filesystem::temp_directory_path() / "qv_not_a_picture.png";
  std::ofstream(path) << "this is not a picture";
  for (std::string p : {path.string(), std::string("/no/such/file.png")}) {
    std::string error;
    Image img = Image::load(p, &error);
    EXPECT_TRUE(img.empty());
    EXPECT_NE(error.find(p), std::string::npos) << error;
  }
  std::filesystem::remove(path);
  EXPECT_FALSE(Image().save_png("/tmp/qv_empty.png"));
}

TEST(Image, PixelsAndCropStayInsideTheImage) {
  Image img(4, 3);
  img.set_pixel(1, 2, {1, 0.5f, 0, 1});
  img.set_pixel(9, 9, {1, 1, 1, 1});  // outside: ignored
  EXPECT_EQ(img.at(1, 2)[1], 128);
  EXPECT_EQ(img.get_pixel(-1, 0), Color(0, 0, 0, 0));
  Image c = img.crop(1, 1, 10, 10);
  EXPECT_EQ(c.width, 3);
  EXPECT_EQ(c.height, 2);
  EXPECT_EQ(c.at(0, 1)[0], 255);
  EXPECT_TRUE(img.crop(5, 0, 2, 2).empty());
}

TEST(Image, ResizedFiltersTrilinearly) {
  struct Case {
    Image src;
    int w;
    std::vector<int> want;
  };
  std::vector<Case> cases = {
      // Halving exactly reads the box-filtered level 1.
      {row({0, 0, 255, 255}), 2, {0, 255}},
      // Enlarging is bilinear in level 0: texel centres at 0.5 and 1.5 of 2, clamped at the edges.
      {row({0, 255}), 4, {0, 64, 191, 255}},
      // 8 -> 3: lod = log2(8/3) = 1.415, between level 1 (128 0 0 0) and level 2 (64 0).
      // x = 0 reads level 1 at 0.167 (106.7) and level 2 at its edge (64): 106.7 * 0.585 + 64 * 0.415 = 89;
      // x = 1 reads level 1 at 1.5 (0) and level 2 at 0.5 (32): 32 * 0.415 = 13.
      {row({255, 0, 0, 0, 0, 0, 0, 0}), 3, {89, 13, 0}},
  };
  for (const Case& c : cases) {
    Image out = c.src.resized(c.w, 1);
    ASSERT_EQ(out.width, c.w);
    for (int x = 0; x < c.w; ++x) EXPECT_EQ(out.at(x, 0)[0], c.want[x]) << "width " << c.w << " x " << x;
  }
  // Two-dimensional halving averages 2x2 blocks of every channel.
  Image sq = gradient(4, 4).resized(2, 2);
  Image src = gradient(4, 4);
  for (int ch = 0; ch < 4; ++ch) {
    int sum = src.at(2, 0)[ch] + src.at(3, 0)[ch] + src.at(2, 1)[ch] + src.at(3, 1)[ch];
    EXPECT_NEAR(sq.at(1, 0)[ch], sum / 4.0, 1.0) << "channel " << ch;
  }
  EXPECT_TRUE(Image().resized(3, 3).rgba == std::vector<uint8_t>(36, 0));
}

// A large resize is worked out in bands of rows side by side: with a picture that
// changes only from row to row, every column of the result must be the one column
// of the same picture four texels wide resized alone.
TEST(Image, ALargeResizeGivesEveryRowAsAloneWouldBe) {
  auto stripes = [](int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = img.at(x, y);
        p[0] = uint8_t(y * 7), p[1] = uint8_t(y * y), p[2] = uint8_t(255 - y), p[3] = uint8_t(128 + y % 128);
      }
    return img;
  };
  Image big = stripes(2048, 2048).resized(512, 512);
  Image alone = stripes(4, 2048).resized(1, 512);
  ASSERT_EQ(big.height, 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; x += 73)
      ASSERT_EQ(std::memcmp(big.at(x, y), alone.at(0, y), 4), 0) << "row " << y << " column " << x;
}

TEST(Texture, RegionsMapIntoTheirOwner) {
  TextureRef base = Texture::from_image(gradient(20, 10));
  TextureRef r = Texture::region(base, {4, 2, 8, 5});
  EXPECT_TRUE(r->is_region());
  EXPECT_EQ(r->owner(), base.get());
  EXPECT_EQ(r->width(), 8);
  EXPECT_EQ(r->height(), 5);
  EXPECT_EQ(r->uv_rect(), Rect(0.2f, 0.2f, 0.4f, 0.5f));
  EXPECT_EQ(base->uv_rect(), Rect(0, 0, 1, 1));
  Image back = r->read_back();
  EXPECT_EQ(back.rgba, base->image().crop(4, 2, 8, 5).rgba);

  // A region of a region is a region of the owner; rectangles past the edge are cut to the image.
  TextureRef rr = Texture::region(r, {2, 1, 100, 100});
  EXPECT_EQ(rr->owner(), base.get());
  EXPECT_EQ(rr->region_rect(), Rect(6, 3, 6, 4));
  TextureRef outside = Texture::region(base, {30, 30, 5, 5});
  EXPECT_FALSE(outside->valid());
  EXPECT_TRUE(outside->read_back().empty());
}

TEST(Texture, EditingMarksTheOwnerDirtyAndResizedMakesANewTexture) {
  TextureRef base = Texture::from_image(gradient(8, 8), false);
  TextureRef r = Texture::region(base, {0, 0, 4, 4});
  base->dirty = false;
  r->edit_image().set_pixel(0, 0, {1, 1, 1, 1});
  EXPECT_TRUE(base->dirty);
  EXPECT_EQ(base->image().at(0, 0)[0], 255);

  TextureRef small = r->resized(2, 2, false);
  EXPECT_FALSE(small->is_region());
  EXPECT_FALSE(small->mipmaps());
  EXPECT_EQ(small->width(), 2);
  EXPECT_EQ(small->image().rgba, r->read_back().resized(2, 2).rgba);
  EXPECT_EQ(Texture::load("/no/such/art.png"), nullptr);
}

}  // namespace
}  // namespace qv
