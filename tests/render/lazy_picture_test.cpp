// Pictures from files are decoded when first needed and let go after upload.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "gl_fixture.h"
#include "platform/texture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

fs::path temp_png(const char* name, const Image& img) {
  fs::path path = fs::temp_directory_path() / (std::string("qv_lazy_") + std::to_string(getpid()) + "_" + name);
  EXPECT_TRUE(img.save_png(path.string()));
  return path;
}

Image checker(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.set_pixel(x, y, (x + y) % 2 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1));
  return img;
}

TEST(LazyPicture, SizeComesFromTheHeaderAndPixelsOnFirstUse) {
  Image img = checker(6, 4);
  fs::path path = temp_png("header.png", img);
  TextureRef t = Texture::load(path.string());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 6);
  EXPECT_EQ(t->height(), 4);
  EXPECT_FALSE(t->has_pixels()) << "nothing is decoded before it is needed";
  TextureRef cell = Texture::region(t, {1, 1, 2, 2});
  EXPECT_EQ(cell->width(), 2);
  EXPECT_FALSE(t->has_pixels()) << "a region needs no pixels either";
  EXPECT_EQ(cell->read_back().rgba, img.crop(1, 1, 2, 2).rgba);
  EXPECT_EQ(t->read_back().rgba, img.rgba);
  fs::remove(path);
}

TEST(LazyPicture, AHeaderWithoutAPictureBecomesAnInvalidTexture) {
  Image img = checker(8, 8);
  fs::path path = temp_png("cut.png", img);
  // Keep the header (and the size it gives) but cut the picture's data short.
  fs::resize_file(path, 40);
  TextureRef t = Texture::load(path.string());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 8);
  EXPECT_TRUE(t->image().empty());
  EXPECT_FALSE(t->valid()) << "once the decode failed the texture shows nothing";
  fs::remove(path);
}


TEST(LazyPicture, APictureDecodedAheadIsTheOneItsLaterLoadsShow) {
  Image img = checker(9, 7);
  fs::path path = temp_png("ahead.png", img);
  TextureRef ahead = Texture::load(path.string(), false);
  ASSERT_TRUE(ahead && ahead->awaits_decode());
  ahead->decode_ahead();
  ahead->decode_ahead();  // once is enough; a second call changes nothing
  TextureRef later = Texture::load(path.string());
  EXPECT_EQ(later, ahead) << "the later load shares the picture being decoded";
  EXPECT_TRUE(later->mipmaps());
  EXPECT_EQ(later->width(), 9);
  EXPECT_EQ(later->image().rgba, img.rgba);
  EXPECT_TRUE(later->has_pixels());
  // Let go, the pixels come back from the file as with any picture.
  later->drop_pixels();
  EXPECT_FALSE(later->has_pixels());
  EXPECT_EQ(later->read_back().rgba, img.rgba);
  // A picture whose data is cut short fails ahead as it would on first use.
  fs::path cut = temp_png("ahead_cut.png", checker(8, 8));
  fs::resize_file(cut, 40);
  TextureRef broken = Texture::load(cut.string());
  ASSERT_TRUE(broken);
  broken->decode_ahead();
  EXPECT_TRUE(broken->image().empty());
  EXPECT_FALSE(broken->valid());
  // One let go while its decode runs takes the decode with it.
  TextureRef gone = Texture::load(temp_png("ahead_gone.png", img).string());
  ASSERT_TRUE(gone);
  gone->decode_ahead();
  gone = nullptr;
  fs::remove(path);
  fs::remove(cut);
  fs::remove(fs::temp_directory_path() / (std::string("qv_lazy_") + std::to_string(getpid()) + "_ahead_gone.png"));
}

TEST(LazyPicture, LoadsOfOneFileShareOnePicture) {
  fs::path path = temp_png("shared.png", checker(4, 4));
  TextureRef flat = Texture::load(path.string(), false);
  TextureRef again = Texture::load(path.string(), false);
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat, again) << "the same file is not held twice";
  EXPECT_FALSE(flat->mipmaps());
  TextureRef minified = Texture::load(path.string());
  EXPECT_EQ(minified, flat);
  EXPECT_TRUE(flat->mipmaps()) << "a user that draws it smaller gets its mipmaps";
  // An edited picture no longer stands for the file: the next load reads the file anew.
  flat->edit_image().set_pixel(0, 0, Color(0, 1, 0, 1));
  again = minified = nullptr;
  TextureRef fresh = Texture::load(path.string());
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, flat);
  EXPECT_EQ(fresh->read_back().rgba, checker(4, 4).rgba);
  fs::remove(path);
}

class LazyUpload : public test::RenderTest {};

TEST_F(LazyUpload, PixelsAreDroppedAfterUploadAndDecodedAgainWhenReadBack) {
  Image img = checker(4, 4);
  fs::path path = temp_png("upload.png", img);
  TextureRef file = Texture::load(path.string(), false);
  TextureRef made = Texture::from_image(checker(4, 4), false);
  ASSERT_TRUE(file && made);
  Image shot = frame([&](test::Painter& p) {
    p.draw_texture_rect(file, {0, 0, 4, 4});
    p.draw_texture_rect(made, {8, 0, 4, 4});
  });
  EXPECT_EQ(shot.at(1, 1)[2], 255) << "the file's picture was drawn";
  EXPECT_FALSE(file->has_pixels()) << "a picture from a file lets its pixels go once uploaded";
  EXPECT_TRUE(made->has_pixels()) << "a picture made from pixels keeps them";
  EXPECT_EQ(file->read_back().rgba, img.rgba);
  // Editing keeps the pixels from then on, and the edit reaches the screen.
  file->edit_image().set_pixel(1, 1, Color(0, 1, 0, 1));
  shot = frame([&](test::Painter& p) { p.draw_texture_rect(file, {0, 0, 4, 4}); });
  EXPECT_TRUE(file->has_pixels());
  EXPECT_EQ(shot.at(1, 1)[1], 255);
  fs::remove(path);
}

TEST_F(LazyUpload, SeveralNewPicturesInOneFrameAreDecodedSideBySide) {
  const Color tones[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
  std::vector<fs::path> paths;
  std::vector<TextureRef> pictures;
  for (int i = 0; i < 6; ++i) {
    Image img(5, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) img.set_pixel(x, y, tones[i]);
    paths.push_back(temp_png(("tone" + std::to_string(i) + ".png").c_str(), img));
    pictures.push_back(Texture::load(paths.back().string(), false));
    ASSERT_TRUE(pictures.back() && pictures.back()->awaits_decode());
  }
  Image shot = frame([&](test::Painter& p) {
    for (int i = 0; i < 6; ++i) p.draw_texture_rect(pictures[size_t(i)], {float(10 * i), 0, 5, 5});
  });
  for (int i = 0; i < 6; ++i) {
    const uint8_t* px = shot.at(10 * i + 2, 2);
    EXPECT_EQ(px[0], tones[i].r * 255) << "picture " << i;
    EXPECT_EQ(px[1], tones[i].g * 255) << "picture " << i;
    EXPECT_EQ(px[2], tones[i].b * 255) << "picture " << i;
    EXPECT_FALSE(pictures[size_t(i)]->has_pixels());
  }
  for (const fs::path& p : paths) fs::remove(p);
}

// GL copies are let go, least recently drawn first, when a frame's new pictures would
// pass the budget; what a frame draws is never let go, and a picture let go comes back
// (decoded again, or from the pixels it keeps) the next time it is drawn.
TEST_F(LazyUpload, PicturesNotDrawnMakeRoomForNewOnesWithinTheBudget) {
  const Color tones[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  std::vector<fs::path> paths;
  std::vector<TextureRef> pics;
  for (int i = 0; i < 3; ++i) {
    Image img(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) img.set_pixel(x, y, tones[i]);
    if (i < 2) {
      paths.push_back(temp_png(("budget" + std::to_string(i) + ".png").c_str(), img));
      pics.push_back(Texture::load(paths.back().string(), false));
    } else {
      pics.push_back(Texture::from_image(img, false));  // keeps its pixels
    }
  }
  Renderer& r = test::gl().renderer;
  const int64_t one = 16 * 16 * 4;
  auto shows = [&](const Image& shot, int x, int i) {
    const uint8_t* px = shot.at(x + 8, 8);
    return px[0] == tones[i].r * 255 && px[1] == tones[i].g * 255 && px[2] == tones[i].b * 255;
  };
  r.set_texture_budget(r.texture_bytes_held() + 2 * one);  // what is held already, and two more
  Image shot = frame([&](test::Painter& p) {
    p.draw_texture_rect(pics[0], {0, 0, 16, 16});
    p.draw_texture_rect(pics[2], {20, 0, 16, 16});
  });
  EXPECT_TRUE(shows(shot, 0, 0) && shows(shot, 20, 2));
  // Lowering the budget below what is held lets go of the old copies as new ones come.
  r.set_texture_budget(one);
  shot = frame([&](test::Painter& p) { p.draw_texture_rect(pics[1], {40, 0, 16, 16}); });
  EXPECT_TRUE(shows(shot, 40, 1));
  EXPECT_EQ(pics[0]->gl_id, 0u) << "the picture not drawn was let go";
  EXPECT_EQ(pics[2]->gl_id, 0u);
  EXPECT_NE(pics[1]->gl_id, 0u);
  EXPECT_LE(r.texture_bytes_held(), one);
  // All three in one frame: over the budget, but nothing a frame draws is let go.
  shot = frame([&](test::Painter& p) {
    for (int i = 0; i < 3; ++i) p.draw_texture_rect(pics[size_t(i)], {float(20 * i), 0, 16, 16});
  });
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(shows(shot, 20 * i, i)) << "picture " << i << " came back";
    EXPECT_NE(pics[size_t(i)]->gl_id, 0u);
  }
  r.set_texture_budget(Renderer::TEXTURE_BUDGET);
  for (const fs::path& p : paths) fs::remove(p);
}

// A baked picture lets its pixels go after upload; when its GL copy is let go too, the
// next draw bakes it again, and shows the very pixels of the first bake.
TEST_F(LazyUpload, ABakedPictureIsBakedAgainWhenItComesBack) {
  Image img(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) img.set_pixel(x, y, Color(float(x) / 15, float(y) / 15, 0.5f, 1));
  int bakes = 0;
  TextureRef pic = Texture::baked(img, [&] {
    ++bakes;
    return img;
  });
  TextureRef other = Texture::from_image(checker(16, 16), false);
  Renderer& r = test::gl().renderer;
  Image first = frame([&](test::Painter& p) { p.draw_texture_rect(pic, {0, 0, 16, 16}); });
  EXPECT_FALSE(pic->has_pixels()) << "let go after upload";
  EXPECT_EQ(bakes, 0);
  EXPECT_TRUE(pic->can_reupload());
  r.set_texture_budget(1);  // the next new picture pushes it out of GL
  frame([&](test::Painter& p) { p.draw_texture_rect(other, {0, 0, 16, 16}); });
  EXPECT_EQ(pic->gl_id, 0u);
  r.set_texture_budget(Renderer::TEXTURE_BUDGET);
  Image again = frame([&](test::Painter& p) { p.draw_texture_rect(pic, {0, 0, 16, 16}); });
  EXPECT_EQ(bakes, 1);
  EXPECT_EQ(again.rgba, first.rgba);
  EXPECT_EQ(pic->read_back().rgba, img.rgba);
  // An edit ends the bake: the edited pixels stay.
  pic->edit_image().set_pixel(0, 0, Color(1, 1, 1, 1));
  frame([&](test::Painter& p) { p.draw_texture_rect(pic, {0, 0, 16, 16}); });
  EXPECT_TRUE(pic->has_pixels());
  EXPECT_EQ(pic->read_back().get_pixel(0, 0).r, 1.0f);
}

// A picture's second mipmap level made on the CPU is texel for texel the one the GPU
// makes, so a picture can be decoded straight into it (pairs of a row averaged and
// rounded, then the two rows'; odd sums and values near both ends catch any other rounding).
TEST_F(LazyUpload, ASecondLevelMadeHereIsTheOneTheGpuMakes) {
  const int W = 96, H = 40;
  Image img(W, H);
  uint32_t seed = 12345;
  for (uint8_t& b : img.rgba) {
    seed = seed * 1664525u + 1013904223u;
    b = uint8_t(seed >> 24);
  }
  GLuint id = 0, fbo = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexStorage2D(GL_TEXTURE_2D, 2, GL_RGBA8, W, H);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  GLint read_fbo = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fbo);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 1);
  Image gpu(W / 2, H / 2);
  glReadPixels(0, 0, W / 2, H / 2, GL_RGBA, GL_UNSIGNED_BYTE, gpu.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read_fbo));
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &id);
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  const Image cpu = img.mip_half();
  ASSERT_EQ(cpu.width, W / 2);
  ASSERT_EQ(cpu.height, H / 2);
  EXPECT_EQ(cpu.rgba, gpu.rgba);
  // Straight from a file, the same.
  fs::path path = temp_png("half.png", img);
  EXPECT_EQ(Image::load_mip_half(path.string()).rgba, gpu.rgba);
  fs::remove(path);
  // Only even sizes halve exactly: others have no such level here.
  EXPECT_TRUE(Image(5, 4).mip_half().empty());
  EXPECT_TRUE(Image(4, 1).mip_half().empty());
}

// A mipmapped picture that no draw shows at its full size is stored from its second
// level down, with the same pixels on screen; a larger draw brings the full size back,
// and a while without one lets it go again.
TEST_F(LazyUpload, PicturesDrawnSmallerKeepOnlyTheLevelsTheyShow) {
  Image img(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)  // fine detail that each level averages differently
      img.set_pixel(x, y, Color(float((x * 7 + y * 3) % 256) / 255, float((x ^ y) & 255) / 255,
                                float((x * y) % 251) / 250, 1));
  fs::path path = temp_png("levels.png", img);
  TextureRef pic = Texture::load(path.string());
  TextureRef whole = Texture::from_image(img);  // the same picture always stored whole:
  whole->upload_only();                         // its pixels cannot be had again
  ASSERT_TRUE(pic && pic->mipmaps());
  auto same = [](const Image& shot, int x0, int x1, int y0, int size) {
    for (int y = y0; y < y0 + size; ++y)
      if (std::memcmp(shot.at(x0, y), shot.at(x1, y), size_t(size) * 4) != 0) return false;
    return true;
  };
  auto both = [&](Rect at, float gap) {
    return frame([&](test::Painter& p) {
      p.draw_texture_rect(pic, at);
      p.draw_texture_rect(whole, {at.x + gap, at.y, at.w, at.h});
    });
  };
  // First drawn at a quarter of its size: decoded straight into its second level.
  frame([&](test::Painter& p) { p.draw_texture_rect(pic, {0, 0, 64, 64}); });
  EXPECT_LT(stats().bytes_uploaded, 256 * 256 * 4) << "sent at half its size: the full size never held";
  EXPECT_EQ(pic->gl_w, 128);
  EXPECT_FALSE(pic->has_pixels());
  // Beside the same picture stored whole, it shows the same pixels.
  Image shot = both({0, 0, 64, 64}, 128);
  EXPECT_EQ(pic->gl_w, 128) << "stored from its second level";
  EXPECT_EQ(pic->gl_skipped, 1);
  EXPECT_EQ(whole->gl_w, 256);
  EXPECT_TRUE(same(shot, 0, 128, 0, 64)) << "the same pixels as the whole picture";
  EXPECT_LT(pic->gl_bytes, whole->gl_bytes / 3);
  {  // the whole picture's mipmaps, made a level at a time, leave it sampling every level
    GLint base = -1, max = -1;
    glBindTexture(GL_TEXTURE_2D, whole->gl_id);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, &base);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &max);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(base, 0);
    EXPECT_EQ(max, 8) << "256 x 256: nine levels";
  }
  // Drawn at full size: uploaded whole again, from the file, in the frame that needs it.
  shot = both({0, 0, 128, 128}, 128);
  shot = both({0, 0, 200, 100}, 0);  // nothing else drawn beside: only its own pixels matter
  EXPECT_EQ(pic->gl_w, 256) << "a draw that reads the full size brings it back";
  EXPECT_EQ(pic->gl_skipped, 0);
  shot = frame([&](test::Painter& p) { p.draw_texture_rect(pic, {0, 0, 128, 128}); });
  Image ref = frame([&](test::Painter& p) { p.draw_texture_rect(whole, {0, 0, 128, 128}); });
  EXPECT_EQ(shot.rgba, ref.rgba) << "drawn at half size, the whole picture and its second level agree";
  // Not drawn for a while (or drawn small only): the full size goes again, copied down on
  // the GPU, and still shows the same pixels.
  const GLuint full = pic->gl_id;
  for (int i = 0; i < 70; ++i) frame([&](test::Painter& p) { p.draw_texture_rect(whole, {0, 0, 8, 8}); });
  EXPECT_EQ(pic->gl_w, 128) << "a while without a full-size draw";
  EXPECT_NE(pic->gl_id, full);
  EXPECT_FALSE(glIsTexture(full)) << "the storage it was copied from is deleted";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_FALSE(pic->has_pixels()) << "copied down, not decoded again";
  shot = both({10, 20, 100, 60}, 110);
  EXPECT_TRUE(same(shot, 10, 120, 20, 60));
  EXPECT_EQ(pic->gl_w, 128);
  fs::remove(path);
}

}  // namespace
}  // namespace qv
