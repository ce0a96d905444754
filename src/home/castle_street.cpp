/*
 * Animates the foot of the castle screen: a mechanic on a fixed patrol loop, one strolling crew
 * member, and a speech bubble over whoever was called last. open() resets the clocks and ends with
 * a zero-length tick, tick() turns them into positions, sounds and the state of the hammer, and
 * draw() only reads the result. A hit from distance_tap() can go to call_on(), which restarts
 * call_time, the clock behind the bubble, the hop and the acting pose. The mechanic's figure is a
 * node of its own, so draw() adds just his shadow and sparks.
 */
#include "home/castle_street.h"

#include <algorithm>
#include <cmath>

#include "home/album.h"
#include "home/home_text.h"
#include "kit/style.h"
#include "platform/node.h"

namespace qv {

namespace {

using home_text::tri;

struct Line {
  const char *zh, *en, *ja;
};

// Three quips per speaker: crew 0 to 3, then the mechanic.
constexpr Line QUIPS[5][3] = {
    {{"扳手在手，天下我有！", "Wrench in hand, all is grand!", "レンチがあれば無敵！"},
     {"机修间的灯，我每晚都擦一遍。", "I polish the bay lamps every night.", "整備室のランプ、毎晩みがいてる。"},
     {"别碰那颗螺丝，它刚睡着。", "Don't touch that bolt, it just fell asleep.", "そのネジ触らないで、寝たばかり。"}},
    {{"锅炉烧得正旺，谁要热可可？", "Boiler's hot! Cocoa, anyone?", "ボイラー全開！ココアいる？"},
     {"加班不加班，锅炉都在加温。", "Overtime or not, the boiler keeps warming.", "残業でも、ボイラーは温まる。"},
     {"小心烫手，我说的是我自己。", "Careful, hot stuff. I mean me.", "やけど注意。わたしのことよ。"}},
    {{"每颗铆钉拧三遍，才算下班。", "Three turns a rivet, then I clock off.", "リベットは三回締めて退勤。"},
     {"这面墙是我铆的，稳得很。", "I riveted that wall. Rock solid.", "あの壁はわたしが留めた。頑丈よ。"},
     {"听，城堡在咔哒咔哒地长大。", "Hear that? The castle clicks as it grows.", "聞いて、お城がカチカチ育ってる。"}},
    {{"团团看见流星啦！", "Pip saw a shooting star!", "ピップ、流れ星見た！"},
     {"望远镜借我再看一眼嘛。", "One more look through the scope?", "望遠鏡もう一回だけ！"},
     {"暖暖的，像小火苗一样。", "Warm and toasty, like a tiny flame.", "ぽかぽか、ちいさな炎みたい。"}},
    {{"再砸一锤，就下班！", "One more swing, then home!", "あと一振りで退勤！"},
     {"城堡的每块砖，都是夜班换来的。", "Every brick here was paid by a night shift.", "お城のレンガは夜勤のたまもの。"},
     {"别看了，来帮我扶一下！", "Don't just watch, hold this!", "見てないで支えて！"}},
};

constexpr Line GREETING{"我搬进来啦！谢谢你！", "I've moved in! Thank you!", "引っ越してきたよ！ありがとう！"};

double smooth(double a, double b, double x) { return Style::smoothstep(a, b, x); }

// Walks from 99 to 218 in the first 1.43 s, stands until 4.19, is back by 5.62 and waits out the
// 8.8 s loop. Both ends give 99, so the wrap causes no jump. For t = 10.8, q is 2.0 and x is 218.
double patrol_x(double t) {
  double q = std::fmod(t, CastleStreet::PATROL);
  return 99 + 119 * (smooth(0, 1.43, q) - smooth(4.19, 5.62, q));
}

const Color SUN = Color::rgb(0xffc44d);
const Color LIGHT = Color::rgb(0xfff5d9);

// Suit, glove and tool colours of crew 0..2 on the street.
constexpr uint32_t SUIT[3] = {0xff9a3c, 0x3ccfc4, 0x6fd36a};
constexpr uint32_t GLOVE[3] = {0xffe0a0, 0xe6fbff, 0xe8ffd8};

// The paper-doll pieces, in pixels of the 300 x 464 crew pictures: the head
// (pivot the neck) and the body (pivot the feet).
constexpr Vec2 HEAD[] = {{122, 10}, {202, 13}, {246, 41}, {257, 91}, {246, 141}, {218, 176}, {172, 188},
                         {118, 188}, {72, 179}, {43, 160}, {32, 114}, {35, 40}, {68, 15}};
// draw_doll() writes the row 186 out again to find the neck on the body; change both together or
// the head leaves the shoulders.
constexpr Vec2 HEAD_PIVOT{146, 186};
constexpr Vec2 BODY[] = {{104, 178}, {196, 178}, {226, 250}, {222, 372}, {200, 456}, {96, 456}, {76, 372}, {72, 250}};
constexpr Vec2 BODY_PIVOT{148, 456};

}  // namespace

// Overrides the visible = true set in open(). A null host hides the mechanic; a null album counts
// as a closed lounge.
void Mechanic::process(double) {
  visible = host && host->home_state() == Screen::CASTLE && !(album && album->active());
}

// The double modulo keeps the index in 0..2 for negative k as well: -1 becomes 2.
std::string CastleStreet::quip(int id, int k, int lang) {
  if (id < 0 || id > 4) return "";
  const Line& l = QUIPS[id][((k % 3) + 3) % 3];
  return tri(lang, l.zh, l.en, l.ja);
}

std::string CastleStreet::greeting(int lang) { return tri(lang, GREETING.zh, GREETING.en, GREETING.ja); }

void CastleStreet::open(HomeHost& h) {
  // The actor is created once and kept. If there is no layer, a later open() tries again, and
  // tick() meanwhile uses a fixed offset as the hammer's contact point.
  if (!actor) {
    if (Node* layer = h.home_layer()) {
      actor = std::make_shared<Mechanic>();
      actor->z = 1;
      layer->add_child(actor);
      actor->setup();
    }
  }
  if (actor) {
    actor->host = &h;
    actor->album = album;
    actor->scale = {0.101f, 0.097f};
    actor->visible = true;
  }
  // work 2 and call_time 10 lie past every threshold below, so nothing is spoken and no strike is
  // pending at the start.
  t = 0;
  next_swing = 1.56;
  work = 2;
  // The latest resident; ids outside the crew never walk the street.
  who = -1;
  for (int64_t id : h.home_members())
    if (id >= 0 && id <= 3) who = id;
  order = 0;
  guest_time = 0;
  voice = -1;
  call_time = 10;
  hit_done = true;
  tick(h, 0);
}

// Where the two circles overlap, the visitor wins. With the mechanic at x 218 and a grounded
// visitor at 316, a tap at (276, 485) is 58 from his centre and 40 from the visitor's, inside
// both, and returns who.
int CastleStreet::distance_tap(Vec2 p) const {
  if (who >= 0 && (p - (visitor - Vec2{0, 36})).length() <= 49) return int(who);
  if ((p - (mechanic - Vec2{0, 48})).length() <= 67) return 4;
  return -1;
}

void CastleStreet::call_on(HomeHost& h, int id, bool arrival) {
  repeat = id == voice ? repeat + 1 : 0;
  voice = id;
  spoken = arrival ? greeting(h.home_lang()) : quip(id, repeat, h.home_lang());
  call_time = 0;
  if (id == 4) {
    // Starts a swing at once, even in mid-walk, and moves the timed one back. The strike follows
    // 0.39 s later, within the 1.34 s in which hard is set, so it gets the louder cue.
    work = 0;
    hit_done = false;
    next_swing = t + 3.72;
    h.home_cue("metal_click", -9, 1.12);
    return;
  }
  if (id < 0 || id > 3) return;
  // Only a newcomer restarts the stroll; a visitor already on the street would otherwise snap back
  // to x 316.
  if (id != who) {
    who = id;
    guest_time = 0;
  }
  h.home_cue("squeak", -10, 0.94 + 0.14 * id);
}

void CastleStreet::tick(HomeHost& h, double dt) {
  t += dt;
  call_time += dt;
  work += dt;
  guest_time += dt;

  // Speed is the change since the last tick, so it is taken before mechanic is overwritten. The
  // zero-length tick from open() sets the position first, so the next tick measures no leap.
  double x = patrol_x(t);
  speed = dt > 0 ? (x - mechanic.x) / dt : 0;
  mechanic = {float(x), STREET_Y};
  double q = std::fmod(t, PATROL);
  facing = (q < 4.18 || q > 8.6) ? 1.0f : -1.0f;
  hard = voice == 4 && call_time < 1.34;

  // A swing that falls due in mid-walk is held until he has nearly stopped. The first comes at
  // about 1.56 s, after the walk out; the next at about 5.93, after the walk back.
  if (t >= next_swing && std::fabs(speed) < 9) {
    work = 0;
    hit_done = false;
    next_swing = t + 4.37;
  }
  if (!hit_done && work >= 0.39) {
    if (hard)
      h.home_cue("bonk25", -8, 1.08);
    else
      h.home_cue("bonk25", -17, 1.3);
    hit_done = true;
  }
  if (actor) {
    actor->position = mechanic;
    actor->pose(float(dt), float(std::min(std::fabs(speed) * 1.75, 260.0)), facing, 0.09f, hard ? 1.0f : 0.0f,
                float(std::min(1.0, work / 0.78)), 0);
    if (actor->bell) actor->bell->scale = actor->bell->scale * 0.73f;
    // Follows the tool until just after the strike, then stays put, so the sparks do not move with
    // the hammer as it is drawn back.
    if (work < 0.43) target = actor->place(actor->contact_point);
  } else if (work < 0.43) {
    target = mechanic + Vec2{facing * 34, -38};
  }

  std::vector<int64_t> members = h.home_members();
  // Keep ROTATE_WAIT above BUBBLE: with 2.65 against 2.36 s, a speaker is not replaced while their
  // line still shows.
  if (guest_time >= VISIT && call_time >= ROTATE_WAIT && !members.empty()) {
    int n = int(members.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
      if (members[size_t(i)] == who) at = i;
    // If who is not listed, at stays -1 and the first member is next. With members {0, 2} and who
    // 2, at is 1 and order wraps to 0.
    order = (at + 1) % n;
    if (members[size_t(order)] >= 0 && members[size_t(order)] <= 3) who = members[size_t(order)];
    guest_time = 0;
  }
  if (who < 0) return;
  double g = guest_time;
  // Runs from 316 to 456 and back in about 6.8 s. draw_doll() repeats the rate 0.147 to find the
  // walking direction, so the two must agree.
  double vx = 316 + 140 * (0.5 - 0.5 * std::cos(2 * M_PI * 0.147 * g));
  jump = 0;
  if (voice == who) {
    double s = std::sin(M_PI * 1.86 * call_time);
    if (s > 0 && call_time * 1.86 < 1) jump = 39 * std::max(0.0, 1 - call_time) * s;
  }
  double lift = who == 3 ? 21 + 19 * std::sin(4.7 * g) : 0;
  visitor = {float(vx), float(VISITOR_Y - jump - lift)};
}

void CastleStreet::draw(Style& c, HomeHost& h) const {
  c.shadow(mechanic + Vec2{0, 2}, 62);
  // Hammer sparks from the strike until 0.88 s into the swing.
  if (hit_done && work >= 0.39 && work < 0.88) {
    double u = std::clamp((work - 0.39) / 0.49, 0.0, 1.0);
    c.glow(target, float(39 * (1 - u)), SUN.with_alpha(0.8f));
    for (int j = 0; j < 14; ++j) {
      double a = M_PI + M_PI * (j + 0.5) / 14;
      double d = (31 + 22 * std::sin(1.6 * j)) * u;
      Vec2 p = target + Vec2{float(std::cos(a) * d), float(std::sin(a) * d)};
      c.gem(p, float(6 * (1 - u)), j % 2 ? LIGHT : SUN, float(j));
    }
  }
  if (who >= 0) draw_doll(c, h);
  draw_bubble(c);
}

void CastleStreet::draw_doll(Style& c, HomeHost& h) const {
  double g = guest_time;
  bool acting = voice == who && call_time < 1.66;
  Vec2 feet = visitor;
  if (who == 3) {
    // visitor.y includes the hop and the float, so the shadow uses VISITOR_Y to stay on the
    // street.
    Vec2 ground{visitor.x, VISITOR_Y};
    c.shadow(ground, 44);
    c.glow(feet - Vec2{0, 26}, 46, Color::rgb(0xff9a3c, 0.7f));
    c.icon(std::string(home_text::portrait(h, 3, "joy")), feet - Vec2{0, 28}, 58, float(0.12 * std::sin(3 * g)));
    for (int k = 0; k < 6; ++k) {
      double u = std::fmod(g * 0.8 + k / 6.0, 1.0);
      Vec2 p = feet + Vec2{float(14 * std::sin(k * 2.1 + 3 * g)), float(-40 - 50 * u)};
      c.disk(p, float(3 * (1 - u)), Color::rgb(0xffb03a, float(1 - u)));
    }
    return;
  }
  if (who < 0 || who > 2) return;
  c.shadow(Vec2{visitor.x, VISITOR_Y + 2}, 48);
  // Facing the walking direction: the stroll's velocity sign.
  double v = std::sin(2 * M_PI * 0.147 * g);
  float dir = v >= 0 ? 1.0f : -1.0f;
  // Near the turning points v approaches 0, which shrinks the steps so the legs do not march on
  // the spot.
  double stride = std::min(1.0, std::fabs(v) * 3);
  double step = std::sin(2 * M_PI * 1.93 * g) * stride;
  Color suit = Color::rgb(SUIT[who]);
  Color glove = Color::rgb(GLOVE[who]);
  Color ink = Style::INK;
  // Legs.
  for (int s = -1; s <= 1; s += 2) {
    Vec2 hip = feet + Vec2{float(5 * s), -22};
    Vec2 foot = feet + Vec2{float(8 * s * step * dir + 3 * s), 0};
    c.line(hip, foot, ink, 7);
    c.line(hip, foot, suit.lightened(0.1f), 4);
  }
  // Body and head cut from the crew picture.
  std::string key = to_str(home_text::at(home_text::crew_row(h, who), 1));
  TextureRef tex = c.lookup(key);
  float bob = float(1.5 * std::sin(2 * M_PI * 1.93 * g));
  // The same corners give the shape and the texture area. Only the shape is mirrored by dir,
  // around the pivot, so one picture serves both directions. Without a texture the piece is
  // skipped, but the limbs are still drawn.
  auto piece = [&](const Vec2* pts, size_t n, Vec2 pivot, Vec2 at, float scale) {
    if (!tex || !tex->valid()) return;
    std::vector<Vec2> poly, uv;
    for (size_t i = 0; i < n; ++i) {
      Vec2 d = pts[i] - pivot;
      poly.push_back(at + Vec2{d.x * scale * dir, d.y * scale});
      uv.push_back({pts[i].x / 300.0f, pts[i].y / 464.0f});
    }
    c.draw_colored_polygon(poly, Style::WHITE, uv, tex);
  };
  Vec2 body_at = feet + Vec2{0, -16};
  piece(BODY, std::size(BODY), BODY_PIVOT, body_at, 0.179f);
  float hs = who == 1 ? 0.254f : 0.228f;
  Vec2 neck = body_at + Vec2{0, -(BODY_PIVOT.y - 186) * 0.179f + bob};
  piece(HEAD, std::size(HEAD), HEAD_PIVOT, neck, hs);
  // Arms: the front one swings, the back one holds the tool; both up while acting.
  Vec2 shoulder = body_at + Vec2{0, -(BODY_PIVOT.y - 214) * 0.179f};
  // Angles count from straight down. Past a quarter turn the hand is above the shoulder: cos(-2.4)
  // is about -0.74, which puts it some 12 up.
  double swing = acting ? -2.4 + 0.4 * std::sin(12 * call_time) : 0.5 * step;
  Vec2 front = shoulder + Vec2{float(dir * 16 * std::sin(swing)), float(16 * std::cos(swing))};
  c.line(shoulder, front, suit, 5);
  c.disk(front, 3.5f, glove);
  double hold = acting ? -2.7 + 0.5 * std::sin(10 * call_time) : 0.25;
  Vec2 tool = shoulder + Vec2{float(-dir * 15 * std::sin(hold)), float(15 * std::cos(hold))};
  c.line(shoulder, tool, suit.lightened(-0.1f), 5);
  c.disk(tool, 3.5f, glove);
  if (who == 0) {  // a wrench
    Vec2 tip = tool + Vec2{-dir * 4, -14};
    c.line(tool, tip, Color::rgb(0xc9d6e8), 4);
    c.draw_arc(tip, 4, 0.6f, 5.6f, 10, Color::rgb(0xc9d6e8), 3, true);
  } else if (who == 1) {  // a first-aid box
    Rect r{tool.x - 8, tool.y - 4, 16, 12};
    c.box(r, Color::rgb(0xfff5d9), 3, ink, 1.5f);
    c.line({r.center().x - 4, r.center().y}, {r.center().x + 4, r.center().y}, Color::rgb(0xff4a5a), 2.5f);
    c.line({r.center().x, r.center().y - 4}, {r.center().x, r.center().y + 4}, Color::rgb(0xff4a5a), 2.5f);
  } else {  // a glowing orb on a rod
    Vec2 top = tool + Vec2{0, -18};
    c.line(tool, top, Color::rgb(0x7b8aa8), 3);
    c.glow(top, 12, Style::CYAN);
    c.disk(top, 4.5f, Color::rgb(0xbff8ff));
  }
  if (acting) {
    for (int k = 0; k < 6; ++k) {
      double u = std::fmod(call_time * 1.3 + k / 6.0, 1.0);
      Vec2 p = tool + Vec2{float(12 * std::sin(k * 1.7)), float(-10 - 40 * u)};
      Color col = who == 0 ? SUN : Style::CYAN;
      if (who == 1) {
        c.line(p - Vec2{3, 0}, p + Vec2{3, 0}, col.with_alpha(float(1 - u)), 2);
        c.line(p - Vec2{0, 3}, p + Vec2{0, 3}, col.with_alpha(float(1 - u)), 2);
      } else {
        c.gem(p, float(4 * (1 - u)), col, float(k));
      }
    }
  }
}

void CastleStreet::draw_bubble(Style& c) const {
  if (call_time > BUBBLE || spoken.empty() || (album && album->play_id != -1)) return;
  Vec2 feet = voice == 4 ? mechanic : visitor;
  float tw = 0;
  Style::TextFit fit = c.fit_text(spoken, 270, 400, 17, 0);
  tw = fit.width * fit.squeeze;
  float w = tw + 23;
  float cy = float(feet.y - 145 + 5 * std::sin(5.4 * call_time));
  // Keeps the bubble 7 from either side of the 540 wide screen. The bounds cross if w exceeds 526,
  // which std::clamp does not allow.
  float cx = std::clamp(feet.x, 7 + w / 2, 533 - w / 2);
  Rect r{cx - w / 2, cy - 19, w, 38};
  Color edge = (voice == 0 || voice == 4) ? SUN : Style::CYAN;
  Vec2 tip{std::clamp(feet.x, r.x + 14, r.right() - 14), r.bottom() + 10};
  c.draw_colored_polygon({Vec2{tip.x - 8, r.bottom() - 1}, Vec2{tip.x + 8, r.bottom() - 1}, tip}, edge);
  c.box(r, Color::hex("0b1d44ee"), 14, edge, 2);
  c.text(spoken, r.center().x, r.center().y, 17, Style::MILK);
}

}  // namespace qv
