/*
 * Runs the castle screen: it draws the town, the residents' roster and the upgrade panel, and
 * turns taps into upgrades, navigation or short messages. The town's level, stocks and steps are
 * read from the host on demand, while this class keeps the clock, the current message and the
 * latest build's result. Build time, newcomer and highlighted slot are set on a tap, then read by
 * tick for sound and expiry and by draw for animation. The album is optional and checked for null
 * before use; while active it takes over taps and drawing and halts the street. open must run
 * first, since it links album and street and resets the clock.
 */
#include "home/castle.h"

#include <algorithm>
#include <cmath>

#include "home/home_text.h"
#include "home/town.h"
#include "kit/style.h"
#include "platform/json_util.h"

namespace qv {

namespace {

using home_text::has;
using home_text::RIM;
using home_text::PANEL;
using home_text::fill;
using home_text::fitted;

const Color ORANGE = Color::rgb(0xff9a4a);

// The text after the first full-width comma, up to a second one; the whole text without one.
std::string second_piece(const std::string& s) {
  // Offsets are in bytes and the comma takes several, so the piece starts comma.size() past the
  // match. "a，b，c" gives "b", and "a，b" also gives "b".
  const std::string comma = "，";
  size_t a = s.find(comma);
  if (a == std::string::npos) return s;
  size_t from = a + comma.size();
  size_t b = s.find(comma, from);
  return s.substr(from, b == std::string::npos ? std::string::npos : b - from);
}

void coin(Style& c, Vec2 p, float r) {
  c.disk(p + Vec2{0, 2}, r, Style::INK);
  c.disk(p, r, Color::rgb(0xffc93f));
  c.disk(p, r * 0.7f, Color::rgb(0xffe07a));
  c.text("$", p.x, p.y, r * 1.1f, Color::rgb(0xc98a12));
}

}  // namespace

// Finds the first episode whose field 3 equals who and reads the station at the same index in
// story, so the two arrays must stay parallel. Without a match, or when story is too short, the
// built-in SITES entry is used. An id outside 0 to 3 gives 0, which also keeps the SITES index in
// range.
int Castle::site(const HomeHost& h, int64_t who) {
  if (who < 0 || who > 3) return 0;
  const json& book = jget(h.home_settings(), "campaign");
  const json& story = jget(book, "story");
  const json& episodes = jget(book, "episodes");
  for (size_t i = 0; episodes.is_array() && i < episodes.size(); ++i)
    if (to_int(home_text::at(episodes[i], 3), -1) == who && story.is_array() && i < story.size())
      return int(to_int(story[i], SITES[who], 1, 60));
  return SITES[who];
}

void Castle::open(HomeHost& h) {
  if (album) {
    // Both links are made before the side that uses them is opened: the album gets its street
    // here, and the street gets its album before street.open.
    album->street = &street;
    album->open(h);
    street.album = album;
  }
  h.home_picture("metal", "art/metal.png");
  h.home_picture("tank", "art/tank.png");
  h.home_picture("castle_atlas", "art/castle_atlas.png");
  h.home_picture("lunar_field", "art/lunar_field.png");
  street.open(h);
  t = 0;
  // With t at 0 this makes the last build look ten seconds old, so the screen does not open in the
  // middle of a build animation.
  built_at = -10;
  picked = -1;
  hero = -1;
  chime = false;
  msg(h.home_report(), 3.0);
}

// Empty text gets zero time, so it clears the message whatever duration was asked for.
void Castle::msg(const std::string& text, double secs) {
  line = text;
  say_time = text.empty() ? 0 : std::max(0.0, secs);
}

void Castle::tick(HomeHost& h, double dt) {
  // The clock runs even while the album is active, but the street, the message countdown and the
  // chime wait. A chime that falls due meanwhile plays on the first tick after the album closes.
  t += dt;
  if (album) album->tick(h, dt);
  if (album && album->active()) return;
  street.tick(h, dt);
  say_time = std::max(0.0, say_time - dt);
  if (chime && t - built_at > CHIME_DELAY) {
    chime = false;
    h.home_cue(hero >= 0 ? "star_3" : "glimmer", -8, 1);
  }
  // The roster highlight lives only as long as the message that came with it.
  if (say_time <= 0) picked = -1;
}

// Names only the resources that fall short. A step costing 120 gold and 30 metal against a stock
// of 100 and 5 gives "还差 20 金币、25 合金". The result is empty when the step is affordable or no step
// is left, and panel relies on that.
std::string Castle::shortage(HomeHost& h) const {
  const Town& town = h.home_town();
  if (town.lv < 0 || size_t(town.lv) >= town.steps.size()) return "";
  const Town::Step& s = town.steps[size_t(town.lv)];
  int64_t gold = std::max<int64_t>(0, s.gold - town.gold), metal = std::max<int64_t>(0, s.metal - town.metal);
  std::string out;
  if (gold > 0) out = fill("%d 金币", gold);
  if (metal > 0) out += (out.empty() ? "" : "、") + fill("%d 合金", metal);
  return out.empty() ? "" : "还差 " + out;
}

std::string Castle::effect(HomeHost& h, int64_t step) const {
  const Town& town = h.home_town();
  if (step < 0 || size_t(step) >= town.steps.size()) return "";
  const Town::Step& s = town.steps[size_t(step)];
  // A step tied to nobody, or to someone already rescued, shows its full benefit. Otherwise the
  // text leads with the station where that person is found and keeps just the second piece of the
  // benefit.
  if (s.who < 0 || h.home_rescued(s.who)) return s.benefit;
  return fill("第 %02d 站接回", site(h, s.who)) + home_text::crew_name(h, s.who) + "，" + second_piece(s.benefit);
}

void Castle::resident_line(HomeHost& h, int64_t id) {
  const Town::Step* room = h.home_town().room(id);
  if (room) msg(room->name + "  ·  " + room->benefit);
  if (album) album->play(h, int(id));
}

void Castle::build(HomeHost& h) {
  if (album) album->stop_play();
  // Presses soon after a successful build are dropped. A refused build leaves built_at alone and
  // starts no wait.
  if (t - built_at < BUILD_GAP) return;
  Town& town = h.home_town();
  // With every step built the same button leads to the base, matching the label panel gives it.
  if (town.lv >= int64_t(town.steps.size())) return h.home_base();
  if (!town.can_build()) {
    h.home_cue("metal_click", -10, 0.83);
    return msg(shortage(h) + "，夜战会自动回收！", 3.0);
  }
  // The step and member list are copied before home_build because town is a reference to live
  // data, and the messages below must describe the step just bought.
  int64_t step = town.lv;
  Town::Step next = town.steps[size_t(step)];
  std::vector<int64_t> before = h.home_members();
  if (!h.home_build()) return;
  built_at = t;
  chime = true;
  hero = -1;
  // A newcomer is whoever is in the list now but was not before. If several arrive, the last one
  // becomes hero; if none does, hero stays -1 and the plain message is used.
  for (int64_t id : h.home_members())
    if (!has(before, id)) hero = id;
  picked = hero;
  if (hero >= 0) {
    msg("欢迎" + home_text::crew_name(h, hero) + "入住" + next.name + "！", 3.4);
    street.call_on(h, int(hero), true);
  } else {
    msg(next.name + "建好了！" + effect(h, step), 3.4);
  }
  h.home_cue("build", -6, 1);
}

// The first match wins, so the order of tests is the priority: album, buttons, walking figures,
// lit windows, roster, then the town itself.
void Castle::tap(HomeHost& h, Vec2 p, int) {
  // 1. The lounge takes every press while open, and its own button and the watch pal.
  if (album && (album->active() || Album::ENTRY.has_point(p) || album->pet_here(p))) {
    album->tap(h, p);
    return;
  }
  if (MAP.has_point(p)) return h.home_map();
  if (BASE.has_point(p)) return h.home_base();
  if (GO.has_point(p)) return h.home_leave();
  if (BUILD.has_point(p)) return build(h);
  int figure = street.distance_tap(p);
  if (figure >= 0 && p.y <= 542) {
    if (album) album->play(h, figure);
    return;
  }
  const Town& town = h.home_town();
  std::vector<int64_t> members = h.home_members();
  if (town.lv >= 4)
    for (int64_t id : members)
      if (id >= 0 && id < 4 && (p - CastleWorld::window_at(int(id))).length() <= 21) return resident_line(h, id);
  if (p.y >= 542 && p.y <= 637) {
    // Slots are 120 wide from x 30, as in roster. x 275 gives 245 / 120, so slot 2; x 520 would
    // give 4 and is clamped to 3.
    int64_t id = std::clamp<int64_t>(int64_t(std::floor((p.x - 30) / 120)), 0, 3);
    picked = id;
    const Town::Step* room = town.room(id);
    std::string room_name = room ? room->name : "";
    if (has(members, id)) return resident_line(h, id);
    if (h.home_rescued(id)) {
      msg(home_text::crew_name(h, id) + "暂住救援船，建好" + room_name + "就搬来！");
    } else {
      msg(fill("第 %02d 站接回", site(h, id)) + home_text::crew_name(h, id) + "，住进" + room_name + "。");
    }
    h.home_cue("tap", -10, 1);
    return;
  }
  if (p.y > 122 && p.y < 542) {
    h.home_cue("glimmer", -9, 1.24);
    if (town.lv <= 0) return msg("机修间的灯亮了，阿栗就能回家啦。");
    int64_t best = -1;
    float near = 1e30f;
    // Only steps already built compete, up to the first six positions, and the nearest one to the
    // tap is described however far away it is.
    for (int64_t i = 0; i < std::min<int64_t>(town.lv, 6); ++i) {
      float d = (p - POS[i]).length();
      if (d < near) {
        near = d;
        best = i;
      }
    }
    if (best >= 0 && size_t(best) < town.steps.size()) msg(town.steps[size_t(best)].name + "  ·  " + effect(h, best));
  }
}

// Draws from a reduced copy stored in the shared texture map under a "thumb:" key, falling back to
// the plain icon when there is none.
void Castle::sticker(Style& c, const std::string& key, Vec2 p, float w, float rot, Color tint) {
  std::string thumb = "thumb:" + key;
  if (!thumbs_.count(key)) {
    // Marked before the lookup, so a key that finds nothing is not searched again on each frame.
    thumbs_[key] = true;
    TextureRef src = c.lookup(key);
    if (src && src->has_pixels()) {
      const Image& img = src->image();
      float longer = float(std::max(img.width, img.height));
      // The longer side shrinks to w or 67, whichever is larger, and is never enlarged. A 268 by
      // 200 image at w 47 gets k 0.25 and becomes 67 by 50. The size is fixed by the first caller,
      // and later calls reuse it at their own w.
      float k = std::min(1.0f, std::max(w, 67.0f) / std::max(1.0f, longer));
      int tw = std::max(1, int(std::lround(img.width * k))), th = std::max(1, int(std::lround(img.height * k)));
      (*c.tex)[thumb] = Texture::from_image(img.resized(tw, th), true);
    } else if (src) {
      (*c.tex)[thumb] = src;
    }
  }
  auto it = c.tex->find(thumb);
  if (it == c.tex->end() || !it->second) return c.icon(key, p, w, rot, tint);
  c.pen(thumb, p, {w, w}, rot, tint);
}

void Castle::draw(Style& c, HomeHost& h) {
  if (album && album->active()) return album->draw(c, h);
  const Town& town = h.home_town();
  std::vector<int64_t> members = h.home_members();
  // Painted back to front: city, album decor and lights, street, album street layer, then the bars
  // and buttons, so controls stay on top of the scene.
  city.draw(c, town.lv, members, t, t - built_at, h.home_night_look());
  if (album) {
    album->decor(c, album->decor_id());
    album->stage_lights(c);
  }
  street.draw(c, h);
  if (album) album->street_layer(c, h);
  bar(c, h);
  roster(c, h);
  panel(c, h);
  if (album) album->entry(c, h);
  std::string go = h.home_ending_ready() ? "全员入住 · 看结局" : fill("第 %02d 站  ·  进工坊", h.home_station());
  c.tab(GO, go, Style::GOLD, 25);
  fitted(c, h.home_tip(), 270, 936, 16, 500, Style::FOG);
}

void Castle::bar(Style& c, HomeHost& h) {
  const Town& town = h.home_town();
  c.box(MAP, PANEL, 16, RIM, 2);
  c.arrow({MAP.x + 22, MAP.center().y}, Style::AQUA, -1);
  c.text("月球", 85, 42, 19, Style::MILK);
  fitted(c, CastleWorld::camp(town.lv), 270, 42, 26, 250, Style::GOLD, 0, 3);
  c.box(BASE, Color::hex("1d3f6ef0"), 16, Style::CYAN, 2);
  c.text("选支援", BASE.center().x, BASE.center().y, 19, Style::MILK);
  Rect gold{21, 78, 170, 40}, lvl{199, 78, 142, 40}, metal{349, 78, 170, 40};
  for (Rect r : {gold, lvl, metal}) c.box(r, Color::hex("0b1d44d8"), 14, RIM, 2);
  coin(c, {gold.x + 22, gold.center().y}, 12);
  fitted(c, "金币 " + std::to_string(town.gold), gold.x + 98, gold.center().y, 18, 111, Style::GOLD);
  // The 6 is a literal, like the cap in tap; neither follows the number of steps.
  c.text(fill("Lv. %d / 6", town.lv), lvl.center().x, lvl.center().y, 19, Style::MILK);
  sticker(c, "metal", {metal.x + 22, metal.center().y}, 34);
  fitted(c, "合金 " + std::to_string(town.metal), metal.x + 98, metal.center().y, 18, 110, Style::AQUA);
}

void Castle::roster(Style& c, HomeHost& h) {
  std::vector<int64_t> members = h.home_members();
  const Rect band{16, 562, 508, 98};
  c.box(band, Color::hex("0a1a3ee6"), 18, RIM, 2);
  for (int id = 0; id < 4; ++id) {
    float cx = 30 + 120 * id + 60;
    bool home = has(members, id), rescued = h.home_rescued(id);
    bool lit = picked == id || street.who == id;
    if (lit) c.glow({cx, 600}, 52, Style::CYAN.with_alpha(0.7f));
    float hop = 0;
    // The newcomer's portrait bounces three times, 14 high, with 0.46 seconds per bounce. 1.38 is
    // exactly three bounces, so the hop ends at height zero without a jump.
    if (id == hero && t - built_at < 1.38) hop = float(14 * std::fabs(std::sin(M_PI * (t - built_at) / 0.46)));
    // The portrait keeps to the left half of its slot and the words to the right, so longer
    // names and states (English, Japanese) shrink instead of running over the ring.
    Vec2 face{cx - 30, float(598 + 2 * std::sin(2.2 * t + id) - hop)};
    c.disk(face, 26, Color::hex("06112b"));
    c.draw_arc(face, 26, 0, float(2 * M_PI), 32, home ? Style::CYAN : rescued ? Style::GOLD : RIM, 3, true);
    std::string key = home_text::portrait(h, id, home ? "joy" : "look");
    sticker(c, key, face, 47, 0, rescued || home ? Style::WHITE : Color(0.42f, 0.5f, 0.66f, 0.9f));
    fitted(c, home_text::crew_name(h, id), cx + 27, 578, 18, 58, Style::MILK);
    std::string status = home ? "已入住" : rescued ? "暂住救援船" : fill("%02d 站待救", site(h, id));
    Color col = home ? Style::CYAN : rescued ? Style::GOLD : Color::hex("8ea6c8");
    fitted(c, status, cx + 27, 618, 15, 58, col);
  }
}

void Castle::panel(Style& c, HomeHost& h) {
  const Town& town = h.home_town();
  bool complete = town.lv >= int64_t(town.steps.size());
  Rect r{16, 668, 508, 64};
  c.box(r, Color::hex("0b1d44e8"), 18, RIM, 2);
  if (complete) {
    fitted(c, "全城点亮！", 270, 690, 22, 468, Style::GOLD);  // nothing to price beside it
  } else {
    // Levels at or past the end went to the branch above, and max turns a negative level into step
    // 0.
    const Town::Step& s = town.steps[size_t(std::max<int64_t>(0, town.lv))];
    fitted(c, fill("Lv.%d   ", town.lv + 1) + s.name, 140, 690, 22, 222, Style::MILK);
    coin(c, {300, 690}, 10);
    c.text(std::to_string(s.gold), 345, 690, 18, town.gold >= s.gold ? Style::GOLD : ORANGE);
    sticker(c, "metal", {400, 690}, 30);
    c.text(std::to_string(s.metal), 448, 690, 18, town.metal >= s.metal ? Style::AQUA : ORANGE);
  }
  std::string info;
  Color col = Style::CYAN;
  std::string lack = shortage(h);
  if (say_time > 0) {
    // A live message comes first. Otherwise the shortage, if any, shows for the last 2.4 seconds
    // of each 6.4: at t 11 the remainder is 4.6, so it shows, while at t 8 it is 1.6 and the
    // step's effect shows.
    info = line;
    col = Style::GOLD;
  } else if (!lack.empty() && std::fmod(t, 6.4) > 4) {
    info = lack + "，夜战自动回收";
  } else {
    info = complete ? "点点伙伴，让他们出来打个招呼" : effect(h, town.lv);
  }
  fitted(c, info, 270, 716, 16, 468, col);
  std::string label = complete ? "前往基地选支援" : town.can_build() ? "升级城堡" : "资源不足";
  c.text_room = BUILD.w - 40;  // a translation may use the button's width, not the Chinese label's
  c.tab(BUILD, label, complete || town.can_build() ? Style::GOLD : Color::hex("6f7f98"), 24);
  // Put back to 0 because draw uses the same Style for the next tab right after this panel.
  c.text_room = 0;
}

}  // namespace qv
