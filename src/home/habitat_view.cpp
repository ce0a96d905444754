// The crew base's drawing: the window scene, the drone, the desks, the dialogue
// box and the support boxes. Drawing changes nothing.
#include <algorithm>
#include <cmath>

#include "home/habitat.h"
#include "home/home_text.h"
#include "kit/style.h"
#include "platform/json_util.h"

namespace qv {

namespace {

using home_text::has;
using home_text::frac;
using home_text::PALE;
using home_text::RIM;
using home_text::PANEL;
using home_text::fill;
using home_text::fitted;

// Warm gold for crew member 0, the flame and the mechanic; every other id, the drone included,
// gets cyan.
Color tag_color(int id) { return id == 0 || id == Habitat::FIRE || id == Habitat::ENGINEER ? Style::GOLD : Style::CYAN; }

}  // namespace

// The whole pose is computed from the clocks at the moment of drawing, so the drone needs no
// animation state of its own.
void Habitat::robot(Style& c, Vec2 p) const {
  bool talking = speaker() == DRONE;
  // Counted from the start of the dialogue, not of the reply: with the default talk_after of 2.4,
  // the arms go up only when the drone speaks first.
  double since = speak_time;
  float bounce = talking ? float(4 * std::fabs(std::sin(9 * time))) : 0;
  // Half a sine wave over the 0.68 seconds after a support is picked. At its peak, 0.34 seconds
  // in, the drone is 24 to the left and 26 higher, as if throwing the parcel.
  double hop = parcel_time < 0.68 ? std::sin(M_PI * parcel_time / 0.68) : 0;
  Vec2 at = p + Vec2{float(-24 * hop), float(6 * std::sin(2.2 * time) - bounce - 26 * hop)};
  c.glow(at + Vec2{0, 40}, 30, Style::CYAN.with_alpha(0.4f));
  bool arms_up = talking && since < 0.61;
  // The sign mirrors one arm into the other; the eyes below use the same trick.
  for (int s = -1; s <= 1; s += 2) {
    Vec2 sh = at + Vec2{s * 24.0f, 4};
    Vec2 hand = sh + (arms_up ? Vec2{s * 10.0f, -18} : Vec2{s * 8.0f, 14});
    // The wide dark stroke goes first, so the narrower one on top leaves an outline of 1 on each
    // side.
    c.line(sh, hand, Style::INK, 5);
    c.line(sh, hand, Color::rgb(0xb9cbe6), 3);
    c.disk(hand, 4, Color::rgb(0xe0ecff));
  }
  c.line(at + Vec2{0, -24}, at + Vec2{0, -36}, Style::INK, 3);
  c.disk(at + Vec2{0, -38}, 5, arms_up ? Style::GOLD : Style::RED);
  c.box({at.x - 24, at.y - 24, 48, 42}, Color::rgb(0xdfe9f8), 14, Style::INK, 3);
  c.box({at.x - 17, at.y - 16, 34, 22}, Color::hex("0a1b3c"), 8);
  // The eyes close for 0.14 seconds out of every 3.4. Talking takes precedence over the blink.
  bool blink = frac(time / 3.4) < 0.14 / 3.4;
  for (int s = -1; s <= 1; s += 2) {
    Vec2 e = at + Vec2{s * 8.0f, -6};
    if (talking)
      c.draw_arc(e + Vec2{0, 3}, 4, float(-M_PI), 0, 8, Style::CYAN, 2.5f, true);
    else if (blink)
      c.line(e - Vec2{4, 0}, e + Vec2{4, 0}, Style::CYAN, 2);
    else
      c.disk(e, 3.4f, Style::CYAN);
  }
  if (talking)
    c.oval(at + Vec2{0, 10}, 5, float(2 + 2 * std::fabs(std::sin(14 * time))), Style::CYAN);
  else
    c.draw_arc(at + Vec2{0, 8}, 5, 0.3f, float(M_PI - 0.3), 8, Style::CYAN, 2, true);
}

// Paints from back to front, so the order of calls is the layering: background, top bars, window,
// desks, dialogue box, supports. Movement comes only from clocks that tick() advances; drawing
// twice without a tick gives the same picture.
void Habitat::draw(Style& c, HomeHost& h) const {
  Rect f = c.frame;
  c.draw_colored_polygon({f.pos(), Vec2{f.right(), f.y}, Vec2{f.right(), f.bottom()}, Vec2{f.x, f.bottom()}},
                         Color::hex("071536"));
  // The top: back to the castle, sound, title.
  c.box(MAP, PANEL, 16, RIM, 2);
  c.arrow({MAP.x + 22, MAP.center().y}, Style::AQUA, -1);
  c.text("城堡", 85, 42, 19, Style::MILK);
  c.box(SOUND, PANEL, 16, RIM, 2);
  c.text("声音", SOUND.x + 62, SOUND.center().y, 18, Style::AQUA);
  for (int n = 0; n < 4; ++n) {
    // Each half height swings between 4 and 11, and the phase step of 2 per bar keeps the four
    // from moving together.
    float half = float(4 + 7 * (0.5 + 0.5 * std::sin(2 * n + 5 * time)));
    float x = SOUND.x + 17 + 5 * n;
    c.line({x, SOUND.center().y - half}, {x, SOUND.center().y + half}, Style::AQUA, 3);
  }
  c.text("Quorvane基地", 273, 42, 27, Style::GOLD, 3);

  // The stats bar.
  Rect bar = SUPPLY_BAR;
  c.box(bar, Color::hex("0c2150ee"), 16, RIM, 2);
  c.gem({bar.x + 26, bar.center().y}, 13, Style::GOLD, float(-M_PI / 2));
  c.text(std::to_string(h.home_stars()), bar.x + 62, bar.center().y, 20, Style::GOLD);
  std::vector<int64_t> members = h.home_members();
  fitted(c, fill("入住  %d / 4", int64_t(members.size())), bar.x + 190, bar.center().y, 19, 140, Style::MILK);
  c.icon(std::string("plate"), {bar.x + 314, bar.center().y}, 36, float(0.2 * std::sin(2 * time)));
  fitted(c, fill("万能件  %d / 3", h.home_stock()), bar.x + 410, bar.center().y, 19, 150, Style::MILK);

  draw_window(c, h);
  draw_desks(c, h);

  // The dialogue box.
  int who = speaker();
  Rect box{22, 566, 496, 82};
  double slide = 0;
  if (who >= 0) {
    // Time since the current speaker began: at a speak_time of 2.5 with the default talk_after of
    // 2.4 it is 0.1. The box thus drops by 6 and slides back within 0.21 seconds for the first
    // line and again for the reply.
    double since = speak_time >= specs.talk_after ? speak_time - specs.talk_after : speak_time;
    slide = 6 * (1 - Style::smoothstep(0, 0.21, since));
  }
  box.y += float(slide);
  c.box(box, Color::hex("0b1d44f4"), 18, who >= 0 ? tag_color(who) : Style::CYAN, 2, 4);
  // Placed from the box after the slide was added, so the name plate moves with it.
  Rect name{box.x + 16, box.y - 14, 112, 30};
  Color tc = who >= 0 ? tag_color(who) : Style::CYAN;
  c.box(name, tc, 12);
  fitted(c, tag(h, who), name.center().x, name.center().y, 17, name.w - 10, Style::INK);
  std::string said = shown(h);
  // Steps down from 19 until the line fits 387, but not below 12. The localised text is measured,
  // since a translation can be much wider; without a font the size stays at 19.
  float fs = 19;
  while (fs > 12 && Style::Heavy() && Style::Heavy()->string_width(Lang::localize(said), fs) > 387) fs -= 1;
  fitted(c, said, 270, box.center().y + 6, fs, 470, Style::MILK);

  draw_supports(c, h);
  c.tab(GO, fill("第 %02d 站   ·   进工坊", h.home_station()), Style::GOLD, 25);
  c.text(members.empty() ? "点船员聊聊  ·  入住就能帮忙赶单" : "点船员聊聊  ·  工坊点头像叫帮手", 270, 940, 15, Style::FOG);
}

// The scene is layered from the stars to the drone and the flame. Here work_time drives the plate,
// while the general clock drives the background.
void Habitat::draw_window(Style& c, HomeHost& h) const {
  Rect w = WINDOW;
  c.box(w, Color::hex("020a22"), 20, Color::rgb(0x6b88b0), 4, 4);
  for (int k = 0; k < 30; ++k) {
    // Multiplying the index by 0.618 and keeping the fraction scatters the stars evenly without
    // random numbers, so each keeps its place from frame to frame. The drift of 0.02 carries a
    // star across in 50 seconds, and height stops 60 short of the bottom.
    float x = float(w.x + 10 + frac(k * 0.618 + 0.02 * time) * (w.w - 20));
    float y = float(w.y + 10 + frac(k * 0.377) * (w.h - 60));
    c.disk({x, y}, float(1 + 0.6 * std::sin(3 * time + k)), Color(0.9f, 0.95f, 1, 0.8f));
  }
  Vec2 planet{w.x + 330, w.y + 74};
  c.glow(planet, 60, Style::CYAN.with_alpha(0.4f));
  c.disk(planet, 36, Color::rgb(0x3e9cf4));
  for (int k = 0; k < 3; ++k) {
    // Wraps each cloud within -40 to 40, which the factor 0.6 below narrows to 24 either side of
    // the planet's centre. The bands move at speeds 6, 9 and 12.
    float dx = float(std::fmod(time * (6 + 3 * k) + k * 20, 80) - 40);
    c.oval(planet + Vec2{dx * 0.6f, -18.0f + 16 * k}, 14, 4, Color::rgb(0xbfe8ff, 0.6f));
  }
  // One crossing takes 1/0.062, about 16 seconds. The path runs 20 beyond both edges of the
  // window, so the jump back to the start happens outside it.
  double u = frac(0.062 * time);
  Vec2 ship{float(w.x - 20 + (w.w + 40) * u), w.y + 40};
  c.icon(std::string("ship"), ship, 34, 0.1f);
  // Struts, consoles and the floor.
  for (float x : {w.x + 120, w.x + 372}) c.line({x, w.y}, {x, w.y + 24}, Color::rgb(0x3a5682), 6);
  for (int k = 0; k < 2; ++k) {
    Rect con{k == 0 ? w.x + 12 : w.right() - 82, w.bottom() - 58, 70, 34};
    c.box(con, Color::hex("13284e"), 6, Style::INK, 2);
    for (int j = 0; j < 6; ++j) {
      float hgt = float(4 + 12 * std::fabs(std::sin(2.5 * time + 0.6 * j + k)));
      c.line({con.x + 10 + 10.0f * j, con.bottom() - 5}, {con.x + 10 + 10.0f * j, con.bottom() - 5 - hgt},
             j < 4 ? Style::CYAN : Style::GOLD, 4);
    }
  }
  c.box({w.x + 4, w.bottom() - 22, w.w - 8, 18}, Color::hex("22365c"), 6);
  // The anvil and the plate.
  Vec2 anvil{w.x + 210, w.bottom() - 28};
  c.box({anvil.x - 26, anvil.y - 10, 52, 16}, Color::rgb(0x46587a), 4, Style::INK, 2);
  // The offset must equal the strike time in tick(), or the plate would leave the anvil before or
  // after the sound. The flight fills the next 0.61 seconds and ends at a work_time of 1.
  double fly = work_time - 0.39;
  Vec2 plate = anvil + Vec2{0, -16};
  float turn = 0;
  if (fly >= 0 && fly < 0.61) {
    double q = fly / 0.61;
    // Rises to 43 at half time and is back on the anvil at the end, after one full turn, so the
    // resting plate follows without a jump.
    plate.y -= float(43 * std::sin(M_PI * q));
    turn = float(2 * M_PI * q);
    if (q < 0.78)
      for (int k = 0; k < 10; ++k) {
        // Ten sparks fan out around straight up, from -1.35 to 1.35 radians; the squared term in
        // the next line makes them sink as they spread.
        double a = -M_PI / 2 + (k - 4.5) * 0.3;
        Vec2 sp = anvil + Vec2{float(std::cos(a) * 40 * q), float(std::sin(a) * 34 * q + 20 * q * q)};
        c.disk(sp, 2.4f, k % 2 ? Style::GOLD : Style::MILK);
      }
  }
  c.icon(std::string("plate"), plate, 30, turn);
  robot(c, {376, 246});
  // Shown under the same condition that lets tap() reach it, and drawn inside the corner that
  // tap() reserves for it.
  if (has(h.home_members(), 3)) {
    float hop = speaker() == FIRE ? float(23 * std::fabs(std::sin(8 * time))) : float(6 * std::fabs(std::sin(3 * time)));
    c.icon(std::string("pet_ember"), {w.right() - 40, w.bottom() - 48 - hop}, 52);
  }
}

void Habitat::draw_desks(Style& c, HomeHost& h) const {
  std::vector<int64_t> members = h.home_members();
  int who = speaker();
  for (int i = 0; i < 3; ++i) {
    // desk_area() is 3 larger on each side for easier tapping; this takes the margin off again,
    // leaving the 154 by 187 panel.
    Rect r = desk_area(i).grow(-3);
    bool home = has(members, i);
    const Desk& d = specs.stations[size_t(i)];
    // A desk also lights up while the drone speaks after that desk was tapped, as when its owner
    // has not moved in and the drone explains.
    bool lit = who == i || (who == DRONE && last_pick == i);
    Color light = Color::hex(d.light.empty() ? "3edaf4" : d.light);
    c.box(r, Color::hex("0c2150ee"), 16, home ? light : RIM, lit ? 4.0f : 2.0f);
    if (lit) c.glow(r.center(), 90, light.with_alpha(0.35f));
    Rect title{r.x + 6, r.y + 6, r.w - 12, 28};
    c.box(title, home ? light.with_alpha(0.85f) : Color::hex("1a2c4c"), 10);
    std::string room = titles.size() > size_t(i) ? titles[size_t(i)] : "";
    fitted(c, room, title.center().x, title.center().y, 17, title.w - 8, home ? Style::INK : PALE);
    Vec2 face{r.center().x, r.y + 82};
    // An absent crew member appears as a faint projection with a scan line, and the rest of the
    // desk is skipped.
    if (!home) {
      c.draw_colored_polygon({Vec2{face.x - 10, r.bottom() - 54}, Vec2{face.x + 10, r.bottom() - 54},
                              Vec2{face.x + 42, face.y - 30}, Vec2{face.x - 42, face.y - 30}},
                             Style::CYAN.with_alpha(0.12f));
      c.icon(home_text::portrait(h, i, "look"), face, 70, 0, Style::CYAN.with_alpha(0.45f));
      // The line sweeps 68 downwards in about 1.4 seconds; the shift of 0.3 per desk keeps the
      // scans out of step.
      float scan = float(face.y - 34 + 68 * frac(0.7 * time + i * 0.3));
      c.line({face.x - 34, scan}, {face.x + 34, scan}, Style::AQUA.with_alpha(0.6f), 2);
      fitted(c, home_text::crew_name(h, i), r.center().x, r.bottom() - 44, 17, r.w - 10, Style::MILK);
      std::string state = h.home_rescued(i) ? "暂住救援船" : fill("第 %02d 站待救", d.level);
      fitted(c, state, r.center().x, r.bottom() - 20, 15, r.w - 10, h.home_rescued(i) ? Style::GOLD : PALE);
      continue;
    }
    bool talking = who == i;
    // A speaker at desk 1 gasps and the others smile. A silent face looks around for one second in
    // every five, at a different moment for each desk.
    std::string mood = talking ? (i == 1 ? "gasp" : "joy") : frac(time / 5 + i * 0.3) < 0.2 ? "look" : "joy";
    float jump = lit ? float(8 * std::fabs(std::sin(7 * time))) : 0;
    c.icon(home_text::portrait(h, i, mood), face + Vec2{0, float(2 * std::sin(2 * time + i)) - jump}, 74);
    Vec2 bench{r.center().x, r.bottom() - 64};
    c.box({bench.x - 44, bench.y, 88, 10}, Color::rgb(0x5a6f94), 3, Style::INK, 1.5f);
    if (i == 0) {
      float pump = float(6 * std::fabs(std::sin(5 * time)));
      c.icon(d.tool.empty() ? std::string("hammer_tower") : d.tool, bench + Vec2{-18, -10 + pump * 0.3f}, 30);
      c.icon(std::string("fly"), bench + Vec2{18, -18 - pump}, 26, float(time));
      c.gem(bench + Vec2{30, -30 - pump}, 4, Style::GOLD, float(time));
    } else if (i == 1) {
      c.icon(d.tool.empty() ? std::string("frost_tower") : d.tool, bench + Vec2{0, -12}, 30);
      for (int k = 0; k < 3; ++k) {
        // Three bubbles a third of a cycle apart, each living 1.25 seconds: it climbs 24, shrinks
        // from 4 to 1 and fades out, so its restart at the bottom is hardly noticed.
        double q = frac(0.8 * time + k / 3.0);
        c.disk(bench + Vec2{float(-10 + 10 * k), float(-26 - 24 * q)}, float(3 * (1 - q) + 1), Style::AQUA.with_alpha(float(1 - q)));
      }
    } else {
      c.icon(std::string("spark_tower"), bench + Vec2{0, -12}, 30);
      std::vector<Vec2> zig{bench + Vec2{-8, -30}, bench + Vec2{0, -38}, bench + Vec2{-4, -44}, bench + Vec2{6, -54}};
      // The spark shows for 0.2 seconds out of each third of a second, which reads as a flicker.
      if (frac(3 * time) < 0.6) c.draw_polyline(zig, Style::GOLD, 2.5f, true);
    }
    // Before configure() the list is empty; a null value then stands in, so nothing is read past
    // the end.
    std::string role = home_text::pick(help.short_name.size() > size_t(i) ? help.short_name[size_t(i)] : json(), h.home_lang());
    fitted(c, Lang::localize(home_text::crew_name(h, i)) + " · " + role, r.center().x, r.bottom() - 38, 16, r.w - 10, Style::MILK);
    const char* bonus[3] = {"飞锤 +1 · 加时", "护盾上限 +1", "初始能量 +30"};
    fitted(c, bonus[i], r.center().x, r.bottom() - 16, 15, r.w - 10, light);
  }
}

void Habitat::draw_supports(Style& c, HomeHost& h) const {
  c.text("出勤支援   ·   选一份", 270, 684, 18, Style::FOG);
  int chosen = h.home_support();
  for (int i = 0; i < 3; ++i) {
    Rect r = support_box(i);
    const Support& s = specs.support[size_t(i)];
    Color col = Color::hex(s.color.empty() ? "ffdb61" : s.color);
    // The same test that tap() uses, so a box that looks locked also behaves as locked.
    bool open = available(h, i);
    bool on = chosen == i;
    if (!open) {
      c.box(r, Color::hex("1a2436e8"), 16, Color::hex("4a5670"), 2);
      c.box({r.center().x - 12, r.y + 30, 24, 20}, Color::hex("6f7f98"), 4);
      c.draw_arc({r.center().x, r.y + 30}, 8, float(-M_PI), 0, 10, Color::hex("6f7f98"), 3, true);
      fitted(c, home_text::pick(s.name, h.home_lang()), r.center().x, r.y + 72, 18, r.w - 12, PALE);
      // Names the person who unlocks the box, one index lower; box 0 never gets here because it is
      // always available.
      fitted(c, home_text::crew_name(h, i - 1) + "入住解锁", r.center().x, r.y + 100, 15,
             r.w - 12, PALE);
      continue;
    }
    c.box(r, on ? col.with_alpha(0.28f) : Color::hex("0c2150ee"), 16, col, on ? 4.0f : 2.0f);
    float bob = on ? float(4 * std::sin(4 * time)) : 0;
    if (on) c.glow({r.center().x, r.y + 38 + bob}, 34, col.with_alpha(0.6f));
    // While the parcel is in the air its box stays without an icon, so the item is not seen in two
    // places.
    bool flying = parcel_to == i && parcel_time < specs.on_support;
    if (!flying) c.icon(s.tool.empty() ? std::string("plate") : s.tool, {r.center().x, r.y + 38 + bob}, 44);
    fitted(c, home_text::pick(s.name, h.home_lang()), r.center().x, r.y + 76, 19, r.w - 12, col);
    fitted(c, home_text::pick(s.gain, h.home_lang()), r.center().x, r.y + 102, 15, r.w - 12, Style::MILK);
    if (on) {
      Vec2 tick{r.right() - 12, r.y + 12};
      c.disk(tick, 12, col);
      c.draw_polyline({tick + Vec2{-6, 0}, tick + Vec2{-2, 5}, tick + Vec2{6, -5}}, Style::INK, 3, true);
    }
  }
  // An on_support of 0 turns the flight off, since parcel_time is never below it. The range test
  // on parcel_to protects the indexing below.
  if (parcel_time < specs.on_support && parcel_to >= 0 && parcel_to < 3) {
    double q = parcel_time / std::max(1e-6, specs.on_support);
    Rect r = support_box(parcel_to);
    // Starts at the point where draw_window() places the drone and ends where the box's own icon
    // rests when not bobbing.
    Vec2 from{376, 246}, to{r.center().x, r.y + 38};
    // A straight path plus a bulge that is zero at both ends. For box 0 it runs from (376, 246) to
    // (102.5, 742); halfway the line is at (239.25, 494), and the bulge moves the parcel to
    // (199.25, 422).
    Vec2 p = from + (to - from) * float(q) + Vec2{float(-40 * std::sin(M_PI * q)), float(-72 * std::sin(M_PI * q))};
    const Support& s = specs.support[size_t(parcel_to)];
    Color col = Color::hex(s.color.empty() ? "ffdb61" : s.color);
    c.glow(p, 30, col.with_alpha(0.7f));
    c.icon(s.tool.empty() ? std::string("plate") : s.tool, p, 40, float(2 * M_PI * q));
  }
}

}  // namespace qv
