#include "platform/texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <system_error>
#include <thread>

#include "platform/background.h"
#include "platform/render_gl.h"

namespace qv {

namespace {

uint8_t to_byte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Half the size (at least 1), each pixel the mean of the 2x2 block it covers
// (edge pixels of an odd size repeat).
Image box_half(const Image& src) {
  Image out(std::max(1, src.width / 2), std::max(1, src.height / 2));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      int x0 = std::min(2 * x, src.width - 1), x1 = std::min(2 * x + 1, src.width - 1);
      int y0 = std::min(2 * y, src.height - 1), y1 = std::min(2 * y + 1, src.height - 1);
      for (int ch = 0; ch < 4; ++ch) {
        int sum = src.at(x0, y0)[ch] + src.at(x1, y0)[ch] + src.at(x0, y1)[ch] + src.at(x1, y1)[ch];
        out.at(x, y)[ch] = uint8_t((sum + 2) / 4);
      }
    }
  return out;
}

// One row of a picture's second mipmap level from the two rows it covers: each pair's
// mean rounded, then the mean of the two rounded again, as the GPU's own mipmaps are
// made (Mesa's software rasteriser, texel for texel), so a level made here and one made
// there show the same.
void mip_row(const uint8_t* top, const uint8_t* bottom, int out_w, uint8_t* out) {
  for (int i = 0; i < out_w * 4; ++i) {
    const int k = (i / 4) * 8 + i % 4;
    const int upper = (top[k] + top[k + 4] + 1) >> 1, lower = (bottom[k] + bottom[k + 4] + 1) >> 1;
    out[i] = uint8_t((upper + lower + 1) >> 1);
  }
}

// Bilinear sample at normalised (u, v), texel centres at (i + 0.5) / size, clamped to the edge.
void bilinear(const Image& img, float u, float v, float out[4]) {
  float fx = u * img.width - 0.5f, fy = v * img.height - 0.5f;
  fx = std::clamp(fx, 0.0f, float(img.width - 1));
  fy = std::clamp(fy, 0.0f, float(img.height - 1));
  int x0 = int(fx), y0 = int(fy);
  int x1 = std::min(x0 + 1, img.width - 1), y1 = std::min(y0 + 1, img.height - 1);
  float tx = fx - x0, ty = fy - y0;
  for (int ch = 0; ch < 4; ++ch) {
    float top = img.at(x0, y0)[ch] * (1 - tx) + img.at(x1, y0)[ch] * tx;
    float bottom = img.at(x0, y1)[ch] * (1 - tx) + img.at(x1, y1)[ch] * tx;
    out[ch] = top * (1 - ty) + bottom * ty;
  }
}

}  // namespace

Image::Image(int w, int h) : width(std::max(0, w)), height(std::max(0, h)), rgba(size_t(width) * height * 4, 0) {}

Color Image::get_pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const uint8_t* p = at(x, y);
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::set_pixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = at(x, y);
  p[0] = to_byte(c.r);
  p[1] = to_byte(c.g);
  p[2] = to_byte(c.b);
  p[3] = to_byte(c.a);
}

Image Image::crop(int x, int y, int w, int h) const {
  int x0 = std::clamp(x, 0, width), y0 = std::clamp(y, 0, height);
  int x1 = std::clamp(x + std::max(0, w), 0, width), y1 = std::clamp(y + std::max(0, h), 0, height);
  Image out(x1 - x0, y1 - y0);
  if (out.empty()) return Image();
  for (int row = 0; row < out.height; ++row)
    std::memcpy(out.at(0, row), at(x0, y0 + row), size_t(out.width) * 4);
  return out;
}

Image Image::resized(int w, int h) const {
  if (empty() || w <= 0 || h <= 0) return Image(std::max(0, w), std::max(0, h));
  // The level of detail follows the stronger minification of the two axes, as a GPU does.
  float ratio = std::max(float(width) / w, float(height) / h);
  float lod = ratio > 1 ? std::log2(ratio) : 0.0f;
  // Level 0 is this image itself, not a copy; only the levels sampled are kept.
  std::vector<Image> halves;
  auto level = [&](int i) -> const Image& { return i == 0 ? *this : halves[size_t(i - 1)]; };
  int levels = 1;
  while (levels < int(lod) + 2 && (level(levels - 1).width > 1 || level(levels - 1).height > 1)) {
    Image next = box_half(level(levels - 1));
    if (levels >= 2 && levels - 1 < int(lod)) halves[size_t(levels - 2)] = Image();  // below the two sampled
    halves.push_back(std::move(next));
    ++levels;
  }
  int l0 = std::min(int(lod), levels - 1), l1 = std::min(l0 + 1, levels - 1);
  float t = l0 == l1 ? 0.0f : lod - int(lod);
  Image out(w, h);
  const Image &lo = level(l0), &hi = level(l1);
  auto rows = [&](int from, int to) {
    float a[4], b[4];
    for (int y = from; y < to; ++y)
      for (int x = 0; x < w; ++x) {
        float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
        bilinear(lo, u, v, a);
        if (t > 0) bilinear(hi, u, v, b);
        for (int ch = 0; ch < 4; ++ch) {
          float val = t > 0 ? a[ch] * (1 - t) + b[ch] * t : a[ch];
          out.at(x, y)[ch] = uint8_t(std::clamp(val + 0.5f, 0.0f, 255.0f));
        }
      }
  };
  // A large picture (the battlefield's sky, baked while the first frame of a screen
  // waits) is shared out by rows over a few threads; every pixel is worked out alone,
  // so the result is the same however the rows are split.
  const int parts = int(std::clamp<int64_t>(int64_t(w) * h / (128 * 1024), 1, 4));
  if (parts == 1) {
    rows(0, h);
    return out;
  }
  std::vector<std::thread> helpers;
  helpers.reserve(size_t(parts - 1));
  try {
    for (int k = 1; k < parts; ++k) helpers.emplace_back(rows, h * k / parts, h * (k + 1) / parts);
    rows(0, h / parts);
  } catch (const std::system_error&) {  // no thread to be had: the rest here
    int done = helpers.empty() ? 0 : h * int(helpers.size() + 1) / parts;
    rows(0, h / parts);
    rows(done, h);
  }
  for (std::thread& helper : helpers) helper.join();
  return out;
}

Image Image::mip_half() const {
  if (width < 2 || height < 2 || width % 2 || height % 2) return Image();
  Image out(width / 2, height / 2);
  for (int y = 0; y < out.height; ++y) mip_row(at(0, 2 * y), at(0, 2 * y + 1), out.width, out.at(0, y));
  return out;
}

namespace {
// The decoder's own surface of a PNG or WebP file, or nullptr and the reason.
SDL_Surface* decode_surface(const std::string& path, std::string& why) {
  // Loading the decoders once, before any thread may decode at the same time as another.
  static const int formats = IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);
  (void)formats;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    why = SDL_GetError();
    return nullptr;
  }
  SDL_Surface* raw = IMG_Load_RW(rw, 1);
  if (!raw) why = IMG_GetError();
  return raw;
}
}  // namespace

Image Image::load_mip_half(const std::string& path, std::string* error) {
  std::string why;
  SDL_Surface* raw = decode_surface(path, why);
  if (!raw) {
    if (error) *error = path + ": " + why;
    return Image();
  }
  if (raw->format->format != SDL_PIXELFORMAT_RGBA32 || raw->w % 2 || raw->h % 2 || raw->w < 2 || raw->h < 2) {
    SDL_FreeSurface(raw);  // another layout (rare in our art): through the full picture
    return load(path, error).mip_half();
  }
  // Straight from the decoder's rows: the full size is never copied.
  Image out(raw->w / 2, raw->h / 2);
  SDL_LockSurface(raw);
  const auto* pixels = static_cast<const uint8_t*>(raw->pixels);
  for (int y = 0; y < out.height; ++y)
    mip_row(pixels + size_t(2 * y) * raw->pitch, pixels + size_t(2 * y + 1) * raw->pitch, out.width, out.at(0, y));
  SDL_UnlockSurface(raw);
  SDL_FreeSurface(raw);
  return out;
}

Image Image::load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return Image();
  };
  std::string why;
  SDL_Surface* raw = decode_surface(path, why);
  if (!raw) return fail(why);
  Image img(raw->w, raw->h);
  if (img.empty()) {
    SDL_FreeSurface(raw);
    return fail("image has no pixels");
  }
  if (!SDL_ISPIXELFORMAT_INDEXED(raw->format->format)) {
    // Straight from the decoder's surface into ours, converted on the way: no second surface.
    SDL_LockSurface(raw);
    int ok = SDL_ConvertPixels(raw->w, raw->h, raw->format->format, raw->pixels, raw->pitch, SDL_PIXELFORMAT_RGBA32,
                               img.rgba.data(), raw->w * 4);
    SDL_UnlockSurface(raw);
    SDL_FreeSurface(raw);
    if (ok != 0) return fail(SDL_GetError());
    return img;
  }
  // A palette picture goes through a converted surface (pixel conversion cannot read palettes).
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return fail(SDL_GetError());
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(img.at(0, y), static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch, size_t(s->w) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return img;
}

bool Image::read_size(const std::string& path, int& w, int& h) {
  unsigned char b[32] = {};
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  size_t n = std::fread(b, 1, sizeof b, f);
  std::fclose(f);
  auto be32 = [&](int at) { return int(uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]); };
  auto le16 = [&](int at) { return int(b[at] | b[at + 1] << 8); };
  auto le24 = [&](int at) { return int(b[at] | b[at + 1] << 8 | b[at + 2] << 16); };
  w = h = 0;
  if (n >= 24 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0) {
    w = be32(16);
    h = be32(20);
  } else if (n >= 30 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WEBP", 4) == 0) {
    if (std::memcmp(b + 12, "VP8 ", 4) == 0) {  // lossy: the key frame's header
      w = le16(26) & 0x3FFF;
      h = le16(28) & 0x3FFF;
    } else if (std::memcmp(b + 12, "VP8L", 4) == 0 && b[20] == 0x2F) {  // lossless: 14-bit sizes less one
      uint32_t bits = uint32_t(b[21]) | uint32_t(b[22]) << 8 | uint32_t(b[23]) << 16 | uint32_t(b[24]) << 24;
      w = int(bits & 0x3FFF) + 1;
      h = int((bits >> 14) & 0x3FFF) + 1;
    } else if (std::memcmp(b + 12, "VP8X", 4) == 0) {  // extended: the canvas size less one
      w = le24(24) + 1;
      h = le24(27) + 1;
    }
  }
  return w > 0 && h > 0 && w <= 1 << 15 && h <= 1 << 15;
}

bool Image::save_png(const std::string& path) const {
  if (empty()) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

// ---- Texture

Texture::~Texture() {
  if (gl_id && !produce_) gl_release_texture(this, gl_id, gl_epoch);
  else if (produce_) gl_forget_texture(this);
}

TextureRef Texture::from_image(Image image, bool mipmaps) {
  auto t = std::make_shared<Texture>();
  t->image_ = std::move(image);
  t->w_ = t->image_.width;
  t->h_ = t->image_.height;
  t->region_ = Rect(0, 0, float(t->w_), float(t->h_));
  t->mipmaps_ = mipmaps;
  return t;
}

TextureRef Texture::baked(Image image, std::function<Image()> bake, bool mipmaps) {
  TextureRef t = from_image(std::move(image), mipmaps);
  t->bake_ = std::move(bake);
  return t;
}

namespace {
// Pictures loaded from files and still held, by path.
std::map<std::string, std::weak_ptr<Texture>>& loaded() {
  static auto* table = new std::map<std::string, std::weak_ptr<Texture>>;  // textures may outlive statics at exit
  return *table;
}
}  // namespace

TextureRef Texture::load(const std::string& path, bool mipmaps) {
  auto& table = loaded();
  if (auto it = table.find(path); it != table.end()) {
    if (TextureRef t = it->second.lock(); t && !t->path_.empty()) {
      if (mipmaps && !t->mipmaps_) {
        t->mipmaps_ = true;  // another user draws it smaller: upload it again with its mipmaps
        t->dirty = true;
        t->serial_ = next_serial();
      }
      return t;
    }
    table.erase(it);
  }
  int w = 0, h = 0;
  if (!Image::read_size(path, w, h)) {
    // Not a header this reader knows: decode now, as before, and keep the pixels.
    Image img = Image::load(path);
    if (img.empty()) return nullptr;
    return from_image(std::move(img), mipmaps);
  }
  auto t = std::make_shared<Texture>();
  t->path_ = path;
  t->w_ = w;
  t->h_ = h;
  t->region_ = Rect(0, 0, float(w), float(h));
  t->mipmaps_ = mipmaps;
  table[path] = t;
  return t;
}

TextureRef Texture::coverage(int w, int h) {
  auto t = std::make_shared<Texture>();
  t->w_ = std::max(1, w);
  t->h_ = std::max(1, h);
  t->region_ = Rect(0, 0, float(t->w_), float(t->h_));
  t->mipmaps_ = false;
  t->coverage_.assign(size_t(t->w_) * t->h_, 0);
  return t;
}

uint64_t Texture::next_serial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

uint8_t* Texture::edit_coverage() {
  dirty = true;
  serial_ = next_serial();
  return coverage_.data();
}

bool Texture::awaits_decode() const { return !base_ && image_.empty() && !path_.empty() && w_ > 0; }

void Texture::decode() const { image(); }

void Texture::decode_ahead() {
  if (!awaits_decode() || ahead_.valid()) return;
  ahead_ = in_background([path = path_] {
    auto out = std::make_shared<Decoded>();
    out->image = Image::load(path, &out->error);
    return out;
  });
}

void Texture::drop_pixels() {
  half_ = Image();
  if (!base_ && (!path_.empty() || bake_ || upload_only_)) image_ = Image();  // unedited: the file or bake gives them again
}

const Image& Texture::mip_half() const {
  if (base_) return base_->mip_half();
  if (!half_.empty() || !mipmaps_ || !coverage_.empty() || w_ < 2 || h_ < 2 || w_ % 2 || h_ % 2) return half_;
  if (!image_.empty() || ahead_.valid() || path_.empty()) {
    half_ = image().mip_half();  // from the pixels held (or being decoded ahead)
    return half_;
  }
  std::string error;
  half_ = Image::load_mip_half(path_, &error);
  if (half_.width != w_ / 2 || half_.height != h_ / 2) {
    // The header promised a picture the decoder cannot give: nothing to show.
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    half_ = Image();
    w_ = h_ = 0;
  }
  return half_;
}

TextureRef Texture::region(const TextureRef& base, Rect pixels, bool clip) {
  if (!base) return nullptr;
  const TextureRef& owner = base->base_ ? base->base_ : base;
  Rect in = base->base_ ? base->region_ : Rect(0, 0, float(owner->w_), float(owner->h_));
  // Whole pixels, kept inside the parent so no read can leave the image.
  float x0 = std::clamp(std::round(in.x + pixels.x), in.x, in.right());
  float y0 = std::clamp(std::round(in.y + pixels.y), in.y, in.bottom());
  float x1 = std::clamp(std::round(in.x + pixels.x + pixels.w), x0, in.right());
  float y1 = std::clamp(std::round(in.y + pixels.y + pixels.h), y0, in.bottom());
  auto t = std::make_shared<Texture>();
  t->base_ = owner;
  t->region_ = Rect(x0, y0, x1 - x0, y1 - y0);
  t->clip_ = clip;
  t->mipmaps_ = owner->mipmaps_;
  return t;
}

TextureRef Texture::produced(int w, int h, std::function<void()> produce, std::function<void()> release) {
  auto t = std::make_shared<Texture>();
  t->region_ = Rect(0, 0, float(std::max(0, w)), float(std::max(0, h)));
  t->mipmaps_ = false;
  t->dirty = false;
  t->produce_ = std::move(produce);
  t->release_ = std::move(release);
  return t;
}

int Texture::width() const { return base_ || produce_ ? int(region_.w) : w_; }
int Texture::height() const { return base_ || produce_ ? int(region_.h) : h_; }

const Image& Texture::image() const {
  if (base_) return base_->image();
  if (!coverage_.empty()) {
    // Read back as the white picture it draws (only tests and tools ask).
    image_ = Image(w_, h_);
    for (size_t i = 0; i < coverage_.size(); ++i) {
      std::memset(&image_.rgba[i * 4], 255, 3);
      image_.rgba[i * 4 + 3] = coverage_[i];
    }
    return image_;
  }
  if (image_.empty() && !path_.empty() && w_ > 0) {
    std::string error;
    if (ahead_.valid()) {
      std::shared_ptr<Decoded> done = ahead_.get();
      ahead_ = {};
      image_ = std::move(done->image);
      error = std::move(done->error);
    } else {
      image_ = Image::load(path_, &error);
    }
    if (image_.width != w_ || image_.height != h_) {
      // The header promised a picture the decoder cannot give: nothing to show.
      if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
      image_ = Image();
      w_ = h_ = 0;
    }
  }
  if (image_.empty() && bake_ && w_ > 0) {
    image_ = bake_();
    if (image_.width != w_ || image_.height != h_) {
      std::fprintf(stderr, "a baked picture came out %dx%d instead of %dx%d\n", image_.width, image_.height, w_, h_);
      image_ = Image();
      w_ = h_ = 0;
    }
  }
  return image_;
}

Image& Texture::edit_image() {
  if (base_) return base_->edit_image();
  image();
  if (!path_.empty()) {
    auto& table = loaded();
    if (auto it = table.find(path_); it != table.end() && it->second.lock().get() == this) table.erase(it);
  }
  path_.clear();  // edited pixels cannot be decoded again
  bake_ = {};
  half_ = Image();
  dirty = true;
  serial_ = next_serial();
  return image_;
}

Image Texture::read_back() const {
  if (!base_) return image();  // decoded again if the pixels were let go after upload
  return base_->image().crop(int(region_.x), int(region_.y), int(region_.w), int(region_.h));
}

TextureRef Texture::resized(int w, int h, bool mipmaps) const { return from_image(read_back().resized(w, h), mipmaps); }

Rect Texture::uv_rect() const {
  if (!base_) return {0, 0, 1, 1};
  float w = float(base_->width()), h = float(base_->height());
  if (!(w > 0 && h > 0)) return {0, 0, 1, 1};
  return {region_.x / w, region_.y / h, region_.w / w, region_.h / h};
}

}  // namespace qv
