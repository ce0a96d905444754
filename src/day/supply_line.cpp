/*
 * Paints the two machine panels and loads the pictures and sounds they use. For each panel,
 * `panel` takes one `State` from the market and passes it to the helpers, which draw the belt, the
 * goods, the machine, its eyes, the button and the chip. Nothing is stored between frames: motion
 * is computed from `q` (run progress), `t` (market time), `flash` and `click`, so the same market
 * state gives the same picture. An idle machine has `q` 0, and the helpers rely on that as their
 * rest pose. The icon names used here must match the keys `load_assets` puts in the table.
 */
#include "day/supply_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "day/market.h"
#include "platform/files.h"

namespace qv {

namespace {

constexpr float TAU = 6.2831853f;
const Color DARK = Color::rgb(0x081831);
const Color PANEL = Color::rgb(0x0c1f3d);
const Color FACE = Color::rgb(0x132d52);
const Color GREY_EDGE = Color::rgb(0x6887a9);
const Color PALE_LAMP = Color::rgb(0xa5c3df);
const Color MILK = Color::rgb(0xfff7dd);
const Color WHITE{1, 1, 1, 1};

double ss(double a, double b, double x) { return Style::smoothstep(a, b, x); }

// The text goes to snprintf as its format, so each translation passed in must hold exactly one %d
// and no other conversion. Output beyond 127 bytes is cut.
std::string fmt(const std::string& format, int a) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format.c_str(), a);
  return buf;
}

std::string fmt2(const char* format, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

// A missing file yields a null reference, which lets `load_key` move on to WebP and lets
// `load_assets` skip the entry.
TextureRef load(const std::string& rel) {
  return files::data_exists(rel) ? Texture::load(files::data_path(rel)) : nullptr;
}

// The art file of a product key: PNG first, then WebP.
TextureRef load_key(const std::string& key) {
  if (TextureRef t = load("art/" + key + ".png")) return t;
  return load("art/" + key + ".webp");
}

// A four-pointed sparkle.
void sparkle(Style& h, Vec2 p, float r, Color c) { h.gem(p, r, c, 0, 4); }

// The visor with two eyes; `clock` is the machine's own clock.
void eyes(Style& h, Vec2 at, const SupplyLine::State& s, double clock, Color accent) {
  h.box({at.x - 21, at.y - 9, 42, 18}, DARK, 9, accent.with_alpha(0.7f), 2);
  // The eyes close for the first 0.12 s of each 3.6 s of the clock.
  bool blink = std::fmod(clock, 3.6) < 0.12;
  // During a run the gaze follows the work: -1 until q is 1/6, 0 at 1/3, +1 from 1/2 on. At rest
  // two sines of unequal speed make it wander without an obvious loop.
  double gaze = s.running ? std::clamp(6 * s.q - 2, -1.0, 1.0) : 0.7 * std::sin(clock * 0.9) * std::sin(clock * 0.37);
  for (int e = -1; e <= 1; e += 2) {
    Vec2 c = at + Vec2{float(e * 9 + gaze * 3), 0};
    // The order sets the priority: the happy arcs after an output beat the narrowed working eyes,
    // which beat the blink. With `q` at 0 the middle case cannot occur at rest.
    if (s.flash > 0.13) {
      h.draw_arc(c + Vec2{0, 3}, 4.5f, float(M_PI) * 1.1f, float(M_PI) * 1.9f, 8, SupplyLine::MINT, 2.5f, true);
    } else if (s.q > 0.27 && s.q < 0.77) {
      h.line(c - Vec2{4.5f, 0}, c + Vec2{4.5f, 0}, Color::rgb(0xffe36a), 3);
    } else if (blink) {
      h.line(c - Vec2{4, 0}, c + Vec2{4, 0}, Color::rgb(0x75f5ff), 2.5f);
    } else {
      h.oval(c, 3.6f, 5, Color::rgb(0x75f5ff));
      h.disk(c + Vec2{1, -2}, 1.3f, WHITE);
    }
  }
}

void conveyor(Style& h, Rect win, const SupplyLine::State& s) {
  float y = win.bottom() - 13;
  float x0 = win.x + 14, x1 = win.right() - 14;
  h.box({x0 - 8, y - 5, x1 - x0 + 16, 14}, Color::rgb(0x1f3558), 7, Color::rgb(0x48749a), 2);
  // A run moves the marks by 104 units, exactly eight gaps of 13, so the pattern at q = 1 equals
  // that at q = 0 and the belt does not jump when the run ends. Keep this a multiple of 13.
  float shift = float(s.q * 104.0);
  float len = x1 - x0;
  for (int k = 0; k < 16; ++k) {
    // Positions wrap at 208, which is 16 marks times 13, and are then scaled to the real belt
    // length.
    float pos = std::fmod(k * 13.0f + shift, 208.0f);
    float x = x0 + pos / 208.0f * len;
    h.line({x, y - 2}, {x - 3, y + 6}, Color::rgb(0x6e8db4), 2);
  }
  // Four whole turns per run, so the rollers also end at the angle they started from.
  float turn = float(s.q * 4 * TAU);
  for (float rx : {x0 - 2, x1 + 2}) {
    h.disk({rx, y + 2}, 7, Color::rgb(0x3d5a84));
    h.line({rx, y + 2}, {rx + 5.5f * std::cos(turn), y + 2 + 5.5f * std::sin(turn)}, MILK, 2);
    h.disk({rx, y + 2}, 2, MILK);
  }
}

void materials(Style& h, int i, Rect win, const SupplyLine::State& s) {
  Color accent = SupplyLine::ACCENT[i];
  float base = win.bottom() - 30;
  Vec2 raw{win.x + 30, base};
  Vec2 out{win.right() - 32, base};
  // chevrons between raw, machine and product pulse while the machine runs
  for (int c = 0; c < 2; ++c) {
    float x = c == 0 ? win.x + 62 : win.right() - 64;
    // The alpha swings between 0.35 and 1; the second chevron lags by 1.4 rad, so the pulse
    // appears to travel towards the product.
    float a = s.running ? float(0.35 + 0.65 * (0.5 + 0.5 * std::sin(s.t * 9 - c * 1.4))) : 0.3f;
    h.arrow({x, base}, accent.with_alpha(a));
  }
  float turn = i == 0 ? 0.72f : 0.18f;
  // The raw piece hops 79 px into the machine while shrinking from 51 to 35. At rest u is 0, so
  // this same branch draws the waiting piece at full size.
  if (s.q < 0.35) {
    double u = s.q / 0.35;
    float size = float(51 - 16 * u);
    Vec2 p = raw + Vec2{float(79 * u), float(-14 * std::sin(M_PI * u))};
    h.icon(SupplyLine::RAW[i], p, size, float(turn * u));
  }
  // The next raw piece grows in between 0.42 and 0.71, after the first has gone into the machine,
  // and reaches the 51 px at which the rest pose draws it.
  if (s.q > 0.42) h.icon(SupplyLine::RAW[i], raw, float(51 * ss(0.42, 0.71, s.q)));
  // the stored product, dim while the store is empty
  float swell = float(8 * s.flash);
  Color tint = s.amount > 0 ? WHITE : Color::hex("a1bad89c");
  // With an empty store the dim placeholder disappears once the new product sets out at 0.62, so
  // the two are not seen together.
  if (s.amount > 0 || s.q <= 0.62) h.icon(SupplyLine::PRODUCT[i], out, 49 + swell, 0, tint);
  // The product starts 84 px left of its place and lands there at 49 px, the size of the resting
  // icon. For example, q = 0.81 gives u = 0.5: 42 px to go, 20 px up, about 40 px wide.
  if (s.q > 0.62) {
    double u = (s.q - 0.62) / 0.38;
    Vec2 p = out + Vec2{float(-84 * (1 - u)), float(-20 * std::sin(M_PI * u))};
    h.icon(SupplyLine::PRODUCT[i], p, float(32 + 17 * u));
  }
  // A run that added nothing has gain 0 and shows no label. The label rises 12 px as `flash` falls
  // from 1 to 0.
  if (s.flash > 0 && s.gain > 0) {
    float rise = float(12 * (1 - s.flash));
    h.label(fmt("+%d", s.gain), out + Vec2{-26, -14 - rise}, 18, SupplyLine::MINT.with_alpha(float(s.flash)), 3);
    for (int k = 0; k < 3; ++k) {
      float a = float(k * 2.1 + s.t * 3);
      sparkle(h, out + Vec2{24 * std::cos(a), -8 + 16 * std::sin(a)}, float(6 * s.flash), WHITE);
    }
  }
}

void sawmill(Style& h, Vec2 c, const SupplyLine::State& s) {
  Color accent = SupplyLine::ACCENT[0];
  // An envelope over the run: it rises from 0.12 to 0.34, holds at 1 and is back to 0 at 0.93.
  // Shake, blade and dust are scaled or gated by it, so the mill stands still at both ends of a
  // run.
  double loading = ss(0.12, 0.34, s.q) * (1 - ss(0.72, 0.93, s.q));
  float shake = float(1.6 * loading * std::sin(s.q * 8 * TAU));
  Vec2 b = c + Vec2{shake, 0};
  if (loading > 0.01) {
    // two planks feed in under the blade
    for (int k = 0; k < 2; ++k) {
      float x = b.x - 30 + float(30 * ss(0.12, 0.6, s.q)) + k * 8;
      h.box({x - 14, b.y + 15 + k * 5.0f, 30, 5}, Color::rgb(0xe8b06a), 2);
    }
  }
  h.icon("sl_mill", b, 74);
  if (loading > 0.01) {
    Vec2 hub = b + Vec2{0, -9};
    // the blade guard and its teeth
    h.draw_arc(hub, 19, float(M_PI) * 1.05f, float(M_PI) * 1.95f, 14, Color::rgb(0xffd16a), 4, true);
    float spin = float(s.q * 12 * TAU);
    for (int k = 0; k < 8; ++k) {
      float a = spin + k * TAU / 8;
      h.line(hub + Vec2{14 * std::cos(a), 14 * std::sin(a)}, hub + Vec2{18 * std::cos(a + 0.3f), 18 * std::sin(a + 0.3f)},
             WHITE.with_alpha(float(loading)), 2);
    }
    // the white cut line sweeps 12 times per run
    float sweep = float(std::fmod(s.q * 12, 1.0));
    h.line(hub + Vec2{-16 + 32 * sweep, 10}, hub + Vec2{-16 + 32 * sweep, 26}, WHITE.with_alpha(float(loading)), 2);
    // sawdust to both sides, fading
    for (int k = 0; k < 9; ++k) {
      // Nine grains are offset by about a ninth of a life each, which keeps the spray even; each
      // lives six times per run. Even grains fly left, odd ones right.
      double life = std::fmod(s.q * 6 + k * 0.111, 1.0);
      float dir = k % 2 ? 1.0f : -1.0f;
      // The height is a parabola with y pointing down: 18 at birth, about 14 at a third of the
      // life, 26 at the end, so a grain lifts a little and then drops.
      Vec2 p = hub + Vec2{dir * float(8 + 34 * life), float(18 - 22 * life + 30 * life * life)};
      h.disk(p, float(2.4 * (1 - life)), accent.with_alpha(float(loading * (1 - life))));
    }
  }
  // the beacon on top
  Vec2 top = b + Vec2{0, -38};
  Color lamp = loading > 0.01 ? accent : SupplyLine::MINT;
  if (loading > 0.01) h.glow(top, 14, accent);
  h.disk(top, 5, Color::rgb(0x081831));
  h.disk(top, 3.6f, lamp);
}

void press(Style& h, Vec2 c, const SupplyLine::State& s) {
  // The ram goes down from 0.36 to 0.51, rests until 0.6 and is up again at 0.81. `hit` is a much
  // shorter peak around 0.52 that drives the shake and the 2.5 px sink of the body.
  double stroke = ss(0.36, 0.51, s.q) * (1 - ss(0.6, 0.81, s.q));
  double hit = ss(0.48, 0.52, s.q) * (1 - ss(0.53, 0.68, s.q));
  float shake = float(1.4 * hit * std::sin(s.q * 10 * TAU));
  Vec2 b = c + Vec2{shake, float(2.5 * hit)};
  h.icon("sl_press", b, 74);
  Vec2 bed = b + Vec2{0, 22};
  if (s.q > 0.15 && s.q < 0.8) {
    // The stroke flattens the workpiece from 32 by 12 px to 52 by 4 px.
    float w = float(16 + 10 * stroke), hh = float(6 - 4 * stroke);
    h.box({bed.x - w, bed.y - 2 * hh, 2 * w, 2 * hh}, Color::rgb(0x9fb4d8), 2, Color::rgb(0x081831), 1.5f);
  }
  // the ram head
  float ram = float(5 * stroke);
  // `bed.y - 22` equals `b.y`, so the rod below is 14 px long with no piece on the bed and 21 px
  // at full stroke; its height never turns negative.
  float ram_y = bed.y - 22 + ram + float(s.q > 0.15 && s.q < 0.8 ? 0 : -2);
  h.box({b.x - 13, b.y - 16, 26, ram_y - (b.y - 16)}, Color::rgb(0x7f95c0), 3);
  h.box({b.x - 16, ram_y - 4, 32, 8}, Color::rgb(0xc9d6ee), 3, Color::rgb(0x081831), 1.5f);
  if (s.q > 0.5 && s.q < 0.83) {
    double f = (s.q - 0.5) / 0.33;
    float a = float(1 - f);
    h.glow(bed + Vec2{0, -4}, float(18 + 20 * f), WHITE.with_alpha(a));
    for (int k = 0; k < 4; ++k) {
      // Four rays spread around straight up, at -0.75, -0.25, 0.25 and 0.75 rad from it.
      float ang = float(-M_PI / 2 + (k - 1.5) * 0.5);
      Vec2 d{std::cos(ang), std::sin(ang)};
      h.line(bed + d * float(14 + 14 * f), bed + d * float(22 + 20 * f), WHITE.with_alpha(a), 2.5f);
    }
    for (int side = -1; side <= 1; side += 2)
      for (int k = 0; k < 2; ++k)
        h.disk(bed + Vec2{side * float(20 + 26 * f + 10 * k), float(-2 - 6 * k * f)}, float(5 + 3 * f - k),
               Color::rgb(0xdde9ff).with_alpha(a * 0.8f));
  }
}

}  // namespace

void SupplyLine::load_assets(TexTable& table, const Market& m, const AddSample& add_sample) {
  auto put = [&](const std::string& key, const std::string& rel) {
    // The key is tested before loading, so a repeated call reads no file for pictures already
    // present. A picture that fails to load leaves its key absent instead of storing a null.
    if (table.count(key)) return;
    if (TextureRef t = load(rel)) table[key] = t;
  };
  put("sl_wood", "art/sl_wood.png");
  put("sl_metal", "art/metal.png");
  put("sl_plank", "art/sl_plank.png");
  put("sl_plate", "art/plate.png");
  put("sl_mill", "art/sl_mill.png");
  put("sl_press", "art/sl_press.png");
  // the product pictures the orders name
  for (const auto& job : m.cfg.jobs)
    if (!job.art.empty() && !table.count(job.art))
      if (TextureRef t = load_key(job.art)) table[job.art] = t;
  // Calling an empty std::function would throw, so a caller that wants pictures alone may pass an
  // empty one.
  if (add_sample)
    for (const char* k : {"sl_saw", "sl_press", "sl_ready", "sl_hush", "sl_boot", "sl_hire"})
      add_sample(k, std::string("audio/") + k + ".wav");
}

void SupplyLine::prop(Style& h, int i, Vec2 pos, float size) {
  // The index test also guards the two-entry `PRODUCT` array.
  if (size <= 0 || (i != 0 && i != 1)) return;
  h.icon(PRODUCT[i], pos, size);
}

// `i` indexes the market's arrays unchecked, so callers must pass 0 or 1.
SupplyLine::State SupplyLine::state(const Market& m, int i) {
  State s;
  s.t = m.elapsed;
  s.running = m.busy[i] > 0;
  // `busy` is the time left, so a delay of 2 s with 0.5 s left gives 0.75. The floor of 0.001
  // keeps a zero delay from dividing by zero.
  if (s.running) s.q = std::clamp(1 - m.busy[i] / std::max(0.001, m.delays[i]), 0.0, 1.0);
  s.amount = m.stock[i];
  s.limit = m.limit;
  s.full = s.amount >= m.limit;
  s.gain = m.last_gain[i];
  // The batch is cut to the room left: with limit 10, stock 8 and batch 5 the next run adds 2. A
  // stock above the limit gives 0, not a negative number.
  s.next = std::min(m.batch, std::max(0, m.limit - s.amount));
  s.need = m.need(i);
  s.flash = std::clamp(m.flash[i] / 0.55, 0.0, 1.0);
  // `delays - busy` is the time since the start: the button is fully pressed for the first 0.016 s
  // and back up after 0.14 s.
  if (s.running) s.click = 1 - Style::smoothstep(0.016, 0.14, m.delays[i] - m.busy[i]);
  return s;
}

std::string SupplyLine::button_text(const Market& m, int i, const State& s) {
  // Running is tested before full, so a machine at work keeps its working text even when the store
  // is full. That is why the amount needs the `next > 0` test here and not further down, where
  // full has already returned.
  if (s.running) {
    std::string t = i == 0 ? m.words("加工中", "Cutting", "加工中") : m.words("加工中", "Pressing", "加工中");
    if (s.need > 0 && s.next > 0) t += fmt(" +%d", s.next);
    return t;
  }
  if (s.full) return m.words("仓满", "Full", "満タン");
  std::string t = i == 0 ? m.words("点一下切木", "Tap to cut", "タップで切る")
                         : m.words("点一下冲压", "Tap to press", "タップで加工");
  if (s.need > 0) t += fmt(" +%d", s.next);
  return t;
}

std::string SupplyLine::chip_text(const Market& m, const State& s) {
  // An open need wins over a full store, matching the red chip that `panel` draws when `need` is
  // above 0.
  if (s.need > 0) return fmt(m.words("还缺 %d", "Need %d", "あと%d"), s.need);
  if (s.full) return m.words("库存足", "In stock", "在庫あり");
  return fmt(m.words("本次 +%d", "+%d next", "次は%d枚"), s.next);
}

void SupplyLine::draw(Style& h, const Market& m) {
  for (int i = 0; i < 2; ++i) panel(h, m, i);
}

void SupplyLine::panel(Style& h, const Market& m, int i) {
  // Taken once, so that colours, texts and motion within a panel agree.
  const State s = state(m, i);
  const Color accent = ACCENT[i];
  const Vec2 o = ORIGINS[i];
  const bool needed = s.need > 0;
  const float dip = float(2 * s.click);
  // frame and face
  h.box({o.x, o.y, SIZE.x, SIZE.y}, PANEL, 18, Color::rgb(0x081831), 2, 4);
  Color edge = s.flash > 0.34 ? MINT : (s.running || needed) ? accent : GREY_EDGE;
  // The face and what lies on it move down by `dip` while the frame stays put, which gives the
  // press-in effect. New parts need `dip` in their y as well.
  h.box({o.x + 4, o.y + 4 + dip, SIZE.x - 8, SIZE.y - 10}, FACE, 15, edge, 2);
  // lamp
  Vec2 lamp{o.x + 20, o.y + 22 + dip};
  Color lamp_c = (s.flash > 0 || s.full) ? MINT : (needed || s.running) ? accent : PALE_LAMP;
  if ((needed || s.running) && !(s.flash > 0 || s.full))
    h.glow(lamp, float(13 + 3 * std::sin(s.t * 6)), accent);
  h.disk(lamp, 6.5f, Color::rgb(0x081831));
  h.disk(lamp, 4.8f, lamp_c);
  // top line: machine, material, store count
  std::string name = i == 0 ? m.words("切木机", "Sawmill", "製材機") : m.words("冲压机", "Press", "プレス");
  std::string material = i == 0 ? m.words("木板", "Planks", "木の板") : m.words("钢板", "Steel", "鋼板");
  h.text(name, o.x + 34, lamp.y, 17, MILK, 0, -1);
  float name_w = 0;
  {
    // Measures the name with the same position, size and alignment as the call above, so the
    // material can start 8 px after its drawn width. Change both calls together.
    Style::TextFit fit = h.fit_text(name, o.x + 34, lamp.y, 17, -1);
    name_w = fit.width * fit.squeeze;
  }
  h.text(material, o.x + 42 + name_w, lamp.y, 15, accent, 0, -1);
  h.text(fmt2("%d/%d", s.amount, s.limit), o.x + SIZE.x - 16, lamp.y, 18, s.flash > 0 ? MINT : MILK, 0, 1);
  // window
  Rect win{o.x + 12, o.y + 38 + dip, SIZE.x - 24, 72};
  h.box(win, Color::rgb(0x081831), 12, Color::rgb(0x24406a), 1.5f);
  Vec2 mc{win.center().x, win.y + 36};
  h.glow(mc, 46, accent.with_alpha(s.running ? 0.38f : 0.12f));
  // The drawing order matters: goods lie on the belt, the machine covers them as they enter and
  // leave, and the eyes go on top.
  conveyor(h, win, s);
  materials(h, i, win, s);
  if (i == 0)
    sawmill(h, mc, s);
  else
    press(h, mc, s);
  // The press clock runs 1.3 s ahead, so the two machines do not blink together.
  eyes(h, mc + Vec2{0, i == 0 ? 14.0f : -9.0f}, s, s.t + (i == 1 ? 1.3 : 0.0), accent);
  // button (lower left) and chip (lower right)
  Rect btn{o.x + 10, o.y + 114 + dip, 143, 32};
  std::string label = button_text(m, i, s);
  if (s.running) {
    h.box(btn, Color::rgb(0x0a1a33), 11, accent.with_alpha(0.7f), 2);
    // The bar fills the 139 px inside the border; up to 3 px it is left out, being too narrow for
    // its rounded corners.
    Rect fill{btn.x + 2, btn.y + 2, float((btn.w - 4) * s.q), btn.h - 4};
    if (fill.w > 3) h.box(fill, accent.with_alpha(0.85f), 9);
    h.label(label, btn.center(), 16, MILK, 3);
  } else if (s.full) {
    h.box(btn, Color::rgb(0x0f3a3c), 11, MINT.with_alpha(0.6f), 2);
    h.label(label, btn.center(), 16, MINT, 0);
  } else {
    h.box({btn.x, btn.y + 4, btn.w, btn.h}, LIP[i], 11);
    h.box({btn.x, btn.y, btn.w, btn.h}, accent, 11, accent.lightened(0.3f), 2);
    h.line({btn.x + 12, btn.y + 3}, {btn.right() - 12, btn.y + 3}, Color::hex("fffdf380"), 2);
    h.label(label, btn.center(), needed ? 15 : 16, Color::rgb(0x081831), 0);
  }
  if (s.click > 0) h.line({btn.x + 8, btn.y + 1}, {btn.right() - 8, btn.y + 1}, WHITE.with_alpha(float(s.click)), 2);
  Rect chip{o.x + 158, o.y + 114 + dip, 88, 32};
  std::string ct = chip_text(m, s);
  if (needed) {
    h.box(chip, Color::rgb(0xff5d6e), 11, Color::rgb(0xffb0b8), 2);
    h.label(ct, chip.center(), 15, WHITE, 2);
  } else {
    h.box(chip, Color::rgb(0x0a1a33), 11, (s.full ? MINT : GREY_EDGE).with_alpha(0.8f), 2);
    h.label(ct, chip.center(), 14, s.full ? MINT : Color::rgb(0xc1d6ec), 0);
  }
}

}  // namespace qv
