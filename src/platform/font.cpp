#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render_text.h"

namespace qv {

namespace {

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// Next code point of a UTF-8 string; malformed bytes (stray continuations,
// overlong forms, surrogates, values past U+10FFFF, cut-off sequences) are skipped.
bool next_code_point(std::string_view s, size_t& i, uint32_t& cp) {
  while (i < s.size()) {
    unsigned char c = s[i];
    if (c < 0x80) {
      cp = c;
      ++i;
      return true;
    }
    int extra = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
    bool ok = extra > 0 && i + extra < s.size();
    uint32_t v = c & (0x3F >> extra);
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char cc = s[i + k];
      ok = (cc & 0xC0) == 0x80;
      v = (v << 6) | (cc & 0x3F);
    }
    if (ok) {
      unsigned char second = s[i + 1];
      ok = !(c == 0xE0 && second < 0xA0) && !(c == 0xF0 && second < 0x90)  // overlong
           && !(c == 0xED && second > 0x9F)                                 // surrogate
           && !(c == 0xF4 && second > 0x8F);                                // past U+10FFFF
    }
    if (!ok) {
      ++i;
      continue;
    }
    cp = v;
    i += extra + 1;
    return true;
  }
  return false;
}

// Rasterised sizes are rounded so a handful of bitmaps serve every zoom; larger
// glyphs are drawn scaled up from the cap.
constexpr int MAX_PX = 200;
int quantise_px(float p) {
  if (!(p > 4)) return 4;
  int step = p <= 24 ? 1 : p <= 64 ? 2 : p <= 128 ? 4 : 8;
  return std::min(MAX_PX, int(std::lround(p / step)) * step);
}

// The font file is read where FreeType asks, not mapped: a CJK collection is tens of
// megabytes of which a game touches a few glyphs, and a mapping would count every page
// the kernel reads around them as resident memory.
unsigned long read_font(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: 0 when it lands in the file
  ssize_t n = pread(int(stream->descriptor.value), buffer, count, off_t(offset));
  return n > 0 ? (unsigned long)n : 0;
}

void close_font(FT_Stream stream) {
  if (stream->descriptor.value >= 0) ::close(int(stream->descriptor.value));
  stream->descriptor.value = -1;
}

}  // namespace

struct Font::Impl {
  std::unique_ptr<FT_StreamRec> stream;  // outlives the face, which reads through it
  FT_Face face = nullptr;
  uint32_t serial = 0;
  float units = 1000;  // units per em
  struct Char { uint32_t index; float advance; };  // advance in font units
  std::unordered_map<uint32_t, Char> chars;

  const Char& info(uint32_t cp) {
    auto it = chars.find(cp);
    if (it != chars.end()) return it->second;
    Char ch{FT_Get_Char_Index(face, cp), 0};
    FT_Fixed adv = 0;
    if (FT_Get_Advance(face, ch.index, FT_LOAD_NO_SCALE, &adv) == 0) ch.advance = float(adv);
    return chars.emplace(cp, ch).first->second;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}

Font::~Font() {
  if (impl_->face) FT_Done_Face(impl_->face);
}

FontRef Font::load(const std::string& path, int face) {
  FT_Library lib = library();
  if (!lib || face < 0) return nullptr;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  off_t size = lseek(fd, 0, SEEK_END);
  if (size <= 0) {
    ::close(fd);
    return nullptr;
  }
  auto stream = std::make_unique<FT_StreamRec>();
  std::memset(stream.get(), 0, sizeof(FT_StreamRec));
  stream->size = (unsigned long)size;
  stream->descriptor.value = fd;
  stream->read = read_font;
  stream->close = close_font;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream.get();
  FT_Face f = nullptr;
  if (FT_Open_Face(lib, &args, face, &f) != 0) {
    close_font(stream.get());  // a face that failed to open leaves the stream to us
    return nullptr;
  }
  if (!FT_IS_SCALABLE(f) || f->units_per_EM == 0) {
    FT_Done_Face(f);  // closes the stream
    return nullptr;
  }
  static uint32_t next_serial = 1;
  FontRef font(new Font());
  font->impl_->stream = std::move(stream);
  font->impl_->face = f;
  font->impl_->serial = next_serial++;
  font->impl_->units = float(f->units_per_EM);
  return font;
}

// Control characters take no room and draw nothing.
float Font::string_width(const std::string& utf8, float size) {
  float units = 0;
  uint32_t cp = 0;
  for (size_t i = 0; next_code_point(utf8, i, cp);)
    if (cp >= 0x20) units += impl_->info(cp).advance;
  return units * size / impl_->units;
}

float Font::ascent(float size) { return float(impl_->face->ascender) * size / impl_->units; }
float Font::descent(float size) { return -float(impl_->face->descender) * size / impl_->units; }

// ---- The glyph atlas

namespace glyphs {

namespace {

constexpr int PAGE = 1024;
constexpr int WHITE = 4;  // the white block in every page's top-left corner

struct Glyph {
  int page = 0, x = 0, y = 0, w = 0, h = 0;  // pixels in the page
  int left = 0, top = 0;                     // bitmap offset from the pen, pixels (top is up)
};

struct Page {
  TextureRef tex;
  struct Shelf { int y, h, x; };
  std::vector<Shelf> shelves;
  int bottom = 0;
};

struct Atlas {
  std::vector<Page> pages;
  std::unordered_map<uint64_t, Glyph> glyphs;
  FT_Stroker stroker = nullptr;

  Page& add_page() {
    Page& p = pages.emplace_back();
    p.tex = Texture::coverage(PAGE, PAGE);  // white glyphs: only their opacity is stored
    uint8_t* a = p.tex->edit_coverage();
    for (int y = 0; y < WHITE; ++y) std::memset(a + size_t(y) * PAGE, 255, WHITE);
    p.shelves.push_back({0, WHITE, WHITE + 1});
    p.bottom = WHITE + 1;
    return p;
  }

  // A free cell of w x h pixels (padding included) on the last page, or a new page.
  void place(int w, int h, Glyph& g) {
    if (pages.empty()) add_page();
    for (int attempt = 0; attempt < 2; ++attempt) {
      Page& p = pages.back();
      Page::Shelf* best = nullptr;
      for (auto& s : p.shelves)
        if (s.h >= h && s.h <= h + h / 2 + 2 && s.x + w <= PAGE && (!best || s.h < best->h)) best = &s;
      if (!best && p.bottom + h <= PAGE) {
        p.shelves.push_back({p.bottom, h, 0});
        p.bottom += h;
        best = &p.shelves.back();
      }
      if (best) {
        g.page = int(pages.size()) - 1;
        g.x = best->x + 1;
        g.y = best->y + 1;
        best->x += w;
        return;
      }
      add_page();
    }
  }

  const Glyph& get(Font::Impl& f, uint32_t index, int px, int outline_halves) {
    uint64_t key = (uint64_t(f.serial) << 48) | (uint64_t(index & 0xFFFFFF) << 24) | (uint64_t(px) << 14) |
                   uint64_t(outline_halves & 0x3FFF);
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second;
    Glyph g;
    FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(px));
    if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0) {
      FT_Glyph glyph = nullptr;
      if (FT_Get_Glyph(f.face->glyph, &glyph) == 0) {
        bool ok = true;
        if (outline_halves > 0) {
          if (!stroker) FT_Stroker_New(library(), &stroker);
          FT_Stroker_Set(stroker, FT_Fixed(outline_halves * 32), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                         0);
          ok = stroker && FT_Glyph_StrokeBorder(&glyph, stroker, false, true) == 0;  // the outer border, filled
        }
        if (ok && FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) == 0) {
          auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
          const FT_Bitmap& bm = bg->bitmap;
          g.w = int(bm.width);
          g.h = int(bm.rows);
          g.left = bg->left;
          g.top = bg->top;
          if (g.w > 0 && g.h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            place(g.w + 2, g.h + 2, g);
            uint8_t* a = pages[g.page].tex->edit_coverage();
            for (int y = 0; y < g.h; ++y)
              std::memcpy(a + size_t(g.y + y) * PAGE + g.x, bm.buffer + y * bm.pitch, size_t(g.w));
          } else {
            g.w = g.h = 0;
          }
        }
        FT_Done_Glyph(glyph);
      }
    }
    return glyphs.emplace(key, g).first->second;
  }
};

Atlas& atlas() {
  static Atlas a;
  if (a.pages.empty()) a.add_page();
  return a;
}

}  // namespace

void layout(Font& font, std::string_view text, float size, float px_per_unit, float outline,
            std::vector<Quad>& out) {
  if (!(size > 0) || !(px_per_unit > 0)) return;
  Font::Impl& f = *font.impl();
  Atlas& a = atlas();
  int px = quantise_px(size * px_per_unit);
  float unit = size / px;  // text units per rasterised pixel
  int halves = outline > 0 ? std::max(1, int(std::lround(outline / unit * 2))) : 0;
  float pen = 0, em = size / f.units;
  uint32_t cp = 0;
  for (size_t i = 0; next_code_point(text, i, cp);) {
    if (cp < 0x20) continue;
    const Font::Impl::Char& ch = f.info(cp);
    const Glyph& g = a.get(f, ch.index, px, halves);
    if (g.w > 0) {
      Quad q;
      q.rect = Rect(pen + g.left * unit, -g.top * unit, g.w * unit, g.h * unit);
      q.uv = Rect(float(g.x) / PAGE, float(g.y) / PAGE, float(g.w) / PAGE, float(g.h) / PAGE);
      q.page = a.pages[g.page].tex.get();
      out.push_back(q);
    }
    pen += ch.advance * em;
  }
}

Texture& first_page() { return *atlas().pages.front().tex; }

bool is_page(const Texture* t) {
  for (auto& p : atlas().pages)
    if (p.tex.get() == t) return true;
  return false;
}

Rect white_uv() { return Rect(float(WHITE / 2) / PAGE, float(WHITE / 2) / PAGE, 0, 0); }

}  // namespace glyphs

}  // namespace qv
