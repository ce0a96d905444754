/*
 * Draws the game's text, icons and shapes and maps field points onto the frame. atlas has to run
 * after settings is filled, since it reads icon names from it; pen then finds textures through
 * lookup and falls back to one picture when a key is absent. A string passes from label to text to
 * fit_text, which limits its width by position and screen, so moving a text can change its size.
 * box, bar and tab draw with cached style boxes, and project and skill_center both hang from
 * deck_y.
 */
#include "kit/style.h"

#include <algorithm>
#include <cmath>

#include "kit/spark_sheet.h"
#include "platform/files.h"
#include "platform/os.h"
#include "shift/overtime.h"

namespace qv {

namespace {

// A failed load is logged and returned as null. Heavy and Intl keep that result in a static, so
// the file is tried once and later callers must cope with a null font.
FontRef load_font(const char* rel, int face) {
  FontRef f = Font::load(files::data_path(rel), face);
  if (!f) os::log_warning(std::string("cannot load font ") + files::data_path(rel));
  return f;
}

uint32_t pack(Color c) {
  auto b = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}

std::string key_text(const TexKey& k) {
  return std::holds_alternative<int>(k) ? std::to_string(std::get<int>(k)) : std::get<std::string>(k);
}

// Art keys are file names under art/; a key without an extension is looked up as PNG, then WebP.
TextureRef load_art(const std::string& name) {
  std::string rel = "art/" + name;
  if (name.find('.') == std::string::npos) {
    if (files::data_exists(rel + ".png")) return Texture::load(files::data_path(rel + ".png"));
    rel += ".webp";
  }
  return files::data_exists(rel) ? Texture::load(files::data_path(rel)) : nullptr;
}

bool fits(const TextureRef& t, Rect r) {
  return t && r.x >= 0 && r.y >= 0 && r.right() <= t->width() && r.bottom() <= t->height();
}

}  // namespace

FontRef Style::Heavy() {
  static FontRef f = load_font("fonts/quorvane.ttf", 2);  // the simplified-Chinese face of the collection
  return f;
}

FontRef Style::Intl() {
  static FontRef f = load_font("fonts/locale_jp.ttf", 0);  // the Japanese face, which also covers Latin
  return f;
}

double Style::smoothstep(double a, double b, double x) {
  double t = b == a ? (x < a ? 0.0 : 1.0) : std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Fills the shared map in place, so the other canvas sees the same entries. Later blocks replace
// earlier entries under the same key, but only when their picture loads.
void Style::atlas() {
  auto& table = *tex;
  // The thrown hammer is the suit sheet's mallet with its soft cut-out edge made crisp.
  TextureRef suit = Texture::load(files::data_path(spark_sheet::SUIT), false);
  if (fits(suit, spark_sheet::MALLET)) {
    Rect m = spark_sheet::MALLET;
    Image img = suit->image().crop(int(m.x), int(m.y), int(m.w), int(m.h));
    // Starts at byte 3 and steps by 4 to touch alpha alone. Alpha 219 and below becomes 0, 241 and
    // above becomes 255, and the values between spread over the whole range.
    for (size_t i = 3; i < img.rgba.size(); i += 4)
      img.rgba[i] = uint8_t(std::lround(255.0 * smoothstep(0.859, 0.944, img.rgba[i] / 255.0)));
    table["fly"] = Texture::from_image(std::move(img), true);
  }
  TextureRef faces = Texture::load(files::data_path(spark_sheet::FACES));
  if (fits(faces, spark_sheet::HEADS[0])) table["spark_face"] = Texture::region(faces, spark_sheet::HEADS[0], true);

  for (const json& row : jget(*settings, "day")) {
    std::string key = jstr(jget(row, "craft"), "tool");
    std::string art = jstr(row, "art");
    if (key.empty() || art.empty()) continue;
    if (TextureRef t = load_art(art)) table[key] = t;
  }

  TextureRef sheet = Texture::load(files::data_path(ANGRY));
  for (int i = 0; i < 9; ++i)
    if (fits(sheet, CELLS[i])) table[i] = Texture::region(sheet, CELLS[i], true);

  for (const char* k : {"hammer_tower", "frost_tower", "crew_gold", "crew_teal", "crew_green", "moon_feral", "solar",
                        "plate", "ship", "beacon", "pet_lantern", "pet_crab"})
    if (TextureRef t = load_art(std::string(k) + ".png")) table[std::string(k)] = t;
  // The night-mod cards and the forged paths' evolutions name their own icons.
  for (const json& card : jget(Overtime::config(), "cards"))
    if (std::string k = jstr(card, "icon"); !k.empty())
      if (TextureRef t = load_art(k)) table[k] = t;
  for (const json& row : jget(jget(*settings, "shifts"), "paths"))
    if (std::string k = row.is_array() && row.size() > 3 ? to_str(row[3]) : ""; !k.empty())
      if (TextureRef t = load_art(k)) table[k] = t;
  for (const char* who : {"gold", "teal", "green"})
    for (const char* mood : {"look", "joy", "gasp"}) {
      std::string k = std::string("crew_") + who + "_" + mood;
      if (TextureRef t = load_art(k + ".webp")) table[k] = t;
    }
  // "spring17" is drawn by the story reels, which load nothing of their own.
  for (const char* k : {"spark_tower", "mallet", "rover17", "bolt17", "pet_ember", "pet_goo", "pet_gulp", "spring17"})
    if (TextureRef t = load_art(std::string(k) + ".webp")) table[std::string(k)] = t;
}

TexKey Style::key_of(const json& v) {
  if (v.is_number()) {
    double d = v.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e9) return int(d);
  }
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

TextureRef Style::lookup(const TexKey& key) {
  auto it = tex->find(key);
  if (it != tex->end() && it->second && it->second->valid()) return it->second;
  std::string name = key_text(key);
  // insert tells whether the name is new, so an icon missing on every frame is logged once, with
  // the screen that first asked.
  if (missing_icons.insert(name).second) os::log_warning("Missing icon " + name + " in " + std::string(name_of(state)));
  return nullptr;
}

void Style::pen(const TexKey& key, Vec2 p, Vec2 bsize, float rot, Color tint, bool flip) {
  TextureRef t = lookup(key);
  if (!t) {
    auto it = tex->find(std::string("pet_ember"));
    if (it == tex->end() || !it->second || !it->second->valid()) return;
    t = it->second;
  }
  float w = float(t->width()), h = float(t->height());
  // The smaller ratio keeps the picture's proportions: 200 by 100 in a 50 by 50 box gives 0.25, so
  // 50 by 25. The negated test below also turns away NaN.
  float f = std::min(bsize.x / w, bsize.y / h);
  if (!(f > 0) || !std::isfinite(f)) return;
  Vec2 sz{w * f, h * f};
  draw_set_transform(p, rot, {flip ? -1.0f : 1.0f, 1.0f});
  draw_texture_rect(t, {-sz.x / 2, -sz.y / 2, sz.x, sz.y}, tint);
  // Ends with a zero offset, not the caller's earlier transform, so a caller with its own must set
  // it again after an icon.
  draw_set_transform({0, 0});
}

void Style::icon(const TexKey& key, Vec2 p, float w, float rot, Color tint) { pen(key, p, {w, w}, rot, tint); }

// Chinese returns before any limit is worked out, leaving squeeze at 1 and limit at 0. In the
// other languages the rules run from general to particular, and later ones overwrite or tighten
// earlier ones, so their order matters.
Style::TextFit Style::fit_text(const std::string& s, float x, float y, float fs, int align) const {
  TextFit fit;
  fit.value = Lang::localize(s);
  const std::string& lang = Lang::lang();
  fit.font = (lang != "zh" || s == "日本語") ? Intl() : Heavy();
  fit.size = fs;
  if (!fit.font) return fit;
  fit.width = fit.font->string_width(fit.value, fs);
  if (lang == "zh") return fit;

  // Leaves 12 units free at either side of a 540-wide frame. Centred text gets twice its shorter
  // side: at x = 100 that is 2 * 88 = 176.
  float available = align < 0 ? 528 - x : align > 0 ? x - 12 : 2 * std::min(x - 12, 528 - x);
  float limit = std::max(44.0f, available);
  bool translated = fit.value != s;
  if (align == 0 && std::round(x) == 270) {
    limit = y < 76 ? 232 : fs > 35 ? 459 : 478;
    if (fs >= 52) limit = 480;
  } else if (translated) {
    // A translation may run a little wider than its Chinese source: 100 units of Chinese allow
    // 122, unless the frame leaves less.
    float w0 = Heavy() ? Heavy()->string_width(s, fs) : fit.width;
    limit = std::min(limit, std::max(60.0f, w0 * 1.13f + 9));
    if (align == 0) {
      if (354 < x && x < 380 && 140 < y && y < 225) limit = 283;
      if (x == 315) limit = y > 570 ? 382 : 388;
      if (x == 119 && y >= 820) limit = 73;
      if (x == 61) limit = 91;
      if (x == 85 && y < 85) limit = 75;
      if (668 < y && y < 724 && fs <= 17) limit = std::min(limit, 79.0f);
    } else if (align < 0) {
      if (x == 43 && y == 244) limit = 334;
      if (x == 132 && fs == 16) limit = 360;
      if (x == 165 && fs == 18) limit = 301;
      if (x == 229) limit = 261;
    }
  }
  // Replaces the position rules above, but the screen rules below can still change it.
  if (text_room > 0 && translated) limit = text_room;
  float ry = std::round(y);
  if (state == Screen::ALBUM && align == 0 && 672 <= y && y <= 772) limit = 136;
  if (state == Screen::CASTLE && ry == 577) limit = std::min(limit, 47.0f);
  if (state == Screen::BENCH) {
    if (ry == 411) limit = 383;
    if (ry == 639) limit = 425;
    if (258 <= y && y < 367) limit = y < 310 ? 90 : 144;
    if (x == 191 && 738 <= y && y <= 793) limit = 175;
  }
  if ((state == Screen::READY || state == Screen::LIVE) && x < 73 && translated) limit = 83;

  fit.limit = limit;
  if (fit.width > limit) {
    fit.fitted = true;
    // Shrinks down to 13 at the lowest, or keeps a text that starts smaller at its own size; what
    // still sticks out is squeezed. Size 20, width 300 and limit 240 give 16, while width 600
    // would give 8 and so stops at 13.
    fit.size = std::max(std::min(fs, 13.0f), std::floor(fs * limit / fit.width));
    fit.width = fit.font->string_width(fit.value, fit.size);
    fit.squeeze = std::min(1.0f, limit / std::max(fit.width, 1.0f));
  }
  return fit;
}

void Style::text(const std::string& s, float x, float y, float fs, Color c, float outline, int align) {
  // A text still growing from nothing: glyphs under a unit tall would upload empty bitmaps.
  if (!(fs >= 1)) return;
  TextFit fit = fit_text(s, x, y, fs, align);
  if (!fit.font || fit.value.empty()) return;
  float drawn = fit.width * fit.squeeze;
  // y is the middle of the line: with ascent 16 and descent 4 the baseline lies 6 below it, so the
  // text spans 10 either way.
  Vec2 base{x, y + (fit.font->ascent(fit.size) - fit.font->descent(fit.size)) / 2};
  if (align == 0) base.x -= drawn / 2;
  if (align > 0) base.x -= drawn;
  Transform2D before = draw_transform();
  Vec2 at = base;
  if (fit.squeeze < 1) {
    // Scaling about the base point holds the text's left end in place, and multiplying by before
    // keeps the caller's transform in force. It is put back at the end.
    draw_set_transform_matrix(before * Transform2D::make(base, 0, {fit.squeeze, 1}));
    at = {0, 0};
  }
  if (outline > 0) draw_string_outline(fit.font, at, fit.value, fit.size, outline, INK);
  draw_string(fit.font, at, fit.value, fit.size, c);
  draw_set_transform_matrix(before);
}

void Style::label(const std::string& s, Vec2 p, float fs, Color c, float edge) { text(s, p.x, p.y, fs, c, edge, 0); }

void Style::disk(Vec2 p, float r, Color c) {
  if (r > 0) draw_circle(p, r, c);
}

void Style::oval(Vec2 p, float rx, float ry, Color c) {
  if (rx <= 0.01f || ry <= 0.01f) return;
  // The outline stays within a quarter of a device pixel of the ellipse with as few
  // corners as that allows: the corners lie on an ellipse a quarter pixel larger, so
  // the edges dip as far inside the true curve as the corners stand outside it, and
  // they crowd towards the ends of the long axis, where a flat ellipse bends most.
  const Transform2D& xf = draw_transform();
  float sx = std::hypot(xf.a, xf.b) * pixel_scale(), sy = std::hypot(xf.c, xf.d) * pixel_scale();
  float ax = rx * sx + 0.25f, ay = ry * sy + 0.25f;  // the corners' ellipse, in device pixels
  int n = 8;
  float gx = rx, gy = ry, squeeze = 1;
  if (std::isfinite(ax) && std::isfinite(ay) && sx > 0 && sy > 0) {
    float big = std::max(ax, ay), q = std::min(ax, ay) / big;
    float r = big * std::pow(q, 0.4f);  // the circle that needs as many corners
    // A circle 20 device pixels in radius gives r = 20.25 and 15 corners. The clamp below bounds
    // the work for huge ovals.
    n = r >= 1 ? int(std::ceil(M_PI / std::acos(std::max(0.0f, 1 - 0.5f / r)))) : 6;
    n = std::clamp(n, 6, 128);
    gx = ax / sx;
    gy = ay / sy;
    squeeze = std::sqrt(std::sqrt(ay / ax));
  }
  oval_pts_.resize(n);
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * float(M_PI) * i / n;
    // k puts the point back on the unit circle after squeeze has shifted its angle, so corners
    // slide along the ellipse and never off it.
    float co = std::cos(a), si = squeeze * std::sin(a), k = 1 / std::sqrt(co * co + si * si);
    oval_pts_[i] = {p.x + gx * co * k, p.y + gy * si * k};
  }
  draw_colored_polygon(std::span<const Vec2>(oval_pts_), c);
}

void Style::shadow(Vec2 p, float w) {
  oval(p + Vec2{0, 2}, 0.52f * w, 0.13f * w, Color::hex("06112b56"));
  oval(p, 0.37f * w, 0.088f * w, Color::hex("05112c93"));
}

void Style::glow(Vec2 p, float r, Color c) {
  for (int k = 0; k < 4; ++k) disk(p, r * (1 - 0.205f * k), c.with_alpha(c.a * (0.052f + 0.043f * k)));
}

void Style::line(Vec2 a, Vec2 b, Color c, float w) { draw_line(a, b, c, w, true); }

void Style::quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color col) {
  // The cross product of the diagonals is twice the signed area, so quads under 0.02 square units
  // are dropped, whichever way they wind.
  if (std::fabs((c - a).cross(d - b)) < 0.04f) return;
  draw_colored_polygon({a, b, c, d}, col);
}

// The returned reference stays good while other styles are added, because std::map does not move
// its entries.
const StyleBox& Style::style_for(Color c, float rad, Color edge, float w, float shade) {
  auto key = std::make_tuple(pack(c), rad, pack(edge), w, shade);
  auto it = styles_.find(key);
  if (it != styles_.end()) return it->second;
  StyleBox b;
  b.bg = c;
  b.radius = rad;
  b.border = edge;
  b.border_width = w;
  if (shade != 0) {
    b.shadow = Color::hex("020b22bd");
    b.shadow_size = 3;
    b.shadow_offset = {0, shade};
  }
  return styles_.emplace(key, b).first->second;
}

void Style::box(Rect r, Color c, float rad, Color edge, float w, float shade) {
  draw_style_box(style_for(c, rad, edge, w, shade), r);
}

void Style::gem(Vec2 p, float r, Color c, float spin, int n) {
  if (r < 0.65f || c.a <= 0.002f || n < 2) return;
  std::vector<Vec2> pts(2 * n);
  for (int k = 0; k < 2 * n; ++k) {
    float a = spin - float(M_PI) / 2 + float(M_PI) * k / n;
    // Tips and notches alternate: n = 5 gives ten points 36 degrees apart, the first pointing
    // straight up when spin is 0.
    float d = k % 2 == 0 ? r : 0.48f * r;
    pts[k] = {p.x + d * std::cos(a), p.y + d * std::sin(a)};
  }
  draw_colored_polygon(pts, c);
}

void Style::bar(Rect r, double value, Color color) {
  box(r, Color::hex("081532"), std::round(r.h / 2), Color::hex("416588"), 1);
  // Inset by 2 on each side: a bar 104 wide at 0.5 fills 50. A fill no wider than 2 is left out.
  Rect fill{r.x + 2, r.y + 2, (r.w - 4) * float(std::clamp(value, 0.0, 1.0)), r.h - 4};
  if (fill.w > 2) box(fill, color, std::round(fill.h * 0.45f));
}

void Style::tab(Rect r, const std::string& s, Color c, float sz) {
  box(r, INK, 18, c, 2, 4);
  box({r.x, r.y, r.w, r.h - 4}, c, 17, c.lightened(0.25f), 2);
  line({r.x + 18, r.y + 4}, {r.right() - 18, r.y + 4}, Color::hex("fffdf365"), 2);
  label(s, r.center() - Vec2{0, 2}, sz, INK, 0);
}

void Style::arrow(Vec2 p, Color c, float side) {
  draw_polyline({p + Vec2{-4 * side, -8}, p + Vec2{4 * side, 0}, p + Vec2{-4 * side, 8}}, c, 4.5f, true);
}

// Stays at 918 until the frame's bottom passes 960, then takes 0.78 of the extra height: a bottom
// of 1060 gives 996.
float Style::deck_y() const { return 918 + std::max(0.0f, frame.bottom() - 960) * 0.78f; }

Vec2 Style::skill_center() const { return {479, deck_y() - 235}; }

float Style::size_at(float y) { return 1 / (1 + 0.95f * y); }

// Both axes shrink with distance through size_at. With deck_y at 918, {1, 1} lands near {378,
// 217}. The result reaches y = 148 at an f.y of about 1.21, whatever deck_y is.
Vec2 Style::project(Vec2 f) const {
  float k = size_at(f.y);
  float b = deck_y();
  return {270 + 210 * f.x * k, b - (b - 148) * 1.774f * f.y * k};
}

}  // namespace qv
