// The collection book's pages, its button on the castle screen, the ornaments
// over the sky, the skit darkening and the street layer. Drawing changes nothing.
#include <algorithm>
#include <cmath>

#include "home/album.h"
#include "home/castle_street.h"
#include "home/home_text.h"
#include "kit/style.h"
#include "platform/json_util.h"

namespace qv {

namespace {

using home_text::frac;
using home_text::PALE;
using home_text::RIM;
using home_text::PANEL;
using home_text::fill;
using home_text::fitted;
using home_text::tri;

const Color PINK = Color::rgb(0xff8fb8);
const Color DEEP = Color::hex("050f2e");

void badge(Style& c, Vec2 p) {
  c.disk(p, 14, Style::INK);
  c.disk(p, 12, Style::RED);
  c.text("!", p.x, p.y, 17, Style::WHITE);
}

// Below a tenth of full size nothing is drawn. The callers shrink their rising hearts to zero, so
// the last bit of the way is skipped.
void heart(Style& c, Vec2 p, float s) {
  if (s < 0.1f) return;
  c.disk(p + Vec2{-5, -3} * s, 6 * s, PINK);
  c.disk(p + Vec2{5, -3} * s, 6 * s, PINK);
  c.draw_colored_polygon({p + Vec2{-10.5f, -1} * s, p + Vec2{10.5f, -1} * s, p + Vec2{0, 11} * s}, PINK);
  c.disk(p + Vec2{-6, -5} * s, 1.8f * s, Style::WHITE);
}

// Draws a speech bubble above the feet, as wide as its text needs. Near an edge the box stops
// while the tail goes on pointing at the speaker.
void balloon(Style& c, const std::string& s, Vec2 feet, float above, float size, Color edge) {
  Style::TextFit f = c.fit_text(s, 270, 400, size, 0);
  // Width times squeeze is the width the text takes after fitting. The cap of 505 also keeps the
  // clamp below valid, since its lower bound would pass the upper one once w exceeded 516.
  float w = std::min(505.0f, f.width * f.squeeze + 32);
  float cx = std::clamp(feet.x, 12 + w / 2, 528 - w / 2);
  Rect r{cx - w / 2, feet.y - above - 21.5f, w, 43};
  // The tail keeps 16 units from the box's sides, clear of the rounded corners.
  Vec2 tip{std::clamp(feet.x, r.x + 16, r.right() - 16), r.bottom() + 11};
  // Drawn before the box and reaching 1 unit into it, so no gap shows where they meet.
  c.draw_colored_polygon({Vec2{tip.x - 9, r.bottom() - 1}, Vec2{tip.x + 9, r.bottom() - 1}, tip}, edge);
  c.box(r, Color::hex("0b1d44f0"), 16, edge, 2);
  fitted(c, s, r.center().x, r.center().y, size, w - 20, Style::MILK);
}

}  // namespace

// Draws a pal standing on feet, with a bobbing motion taken from elapsed. The id shifts the phase,
// so two pals side by side do not move in step.
void Album::creature(Style& c, int64_t id, Vec2 feet, float w, float rate, float roll, bool flip) const {
  double phase = elapsed * rate + 0.113 * double(id);
  double s = std::sin(2 * M_PI * phase);
  // The absolute value makes two hops per cycle and keeps the pal from sinking below its feet.
  Vec2 at = feet + Vec2{float(0.023 * w * s), float(-0.055 * w * std::fabs(s))};
  // Runs at the pace of the hops: at phase 0, on the ground, the height factor is 0.954, and at
  // phase 0.25, the top of a hop, it is 1.046.
  float squish = float(1 - 0.046 * std::cos(4 * M_PI * phase));
  float r = roll + float(0.055 * s);
  if (id < 0 || id > 8) return;
  TextureRef t = c.lookup(int(id));
  // Without a texture an icon stands in, raised by 0.4 of the width because icons are placed by
  // their centre and not by their feet.
  if (!t) return c.icon(std::string("pet_ember"), at - Vec2{0, w * 0.4f}, w, r);
  float tw = float(t->width()), th = float(t->height());
  // Scales the longer side of the texture to w, so tall and wide pals come out at a similar size.
  float k = w / std::max(tw, th);
  // The width goes against the height: at 0.954 the pal is about 2 percent wider.
  Vec2 size{tw * k / std::sqrt(squish), th * k * squish};
  // The origin is put at the feet, so tilting and mirroring turn about the ground contact. The
  // reset after drawing is needed, or what follows would be drawn in this transform.
  c.draw_set_transform(at, r, {flip ? -1.0f : 1.0f, 1.0f});
  c.draw_texture_rect(t, {-size.x / 2, -size.y, size.x, size.y});
  c.draw_set_transform({0, 0});
}

void Album::entry(Style& c, HomeHost& h) const {
  int lang = h.home_lang();
  int64_t wait = waiting(h);
  // Shows the pal waiting for adoption, then the one on watch, then pal 3. Opening the book
  // through tap() preselects by the same first two steps.
  int64_t who = wait >= 0 ? wait : watch() >= 0 ? watch() : 3;
  c.box(ENTRY, Color::hex("1d4a8cf0"), 18, Color::hex("7fb6ff"), 2, 4);
  double e = elapsed;
  c.icon(int(who), {ENTRY.x + 36, float(ENTRY.center().y + 2 * std::sin(4 * e))}, 56, float(0.07 * std::sin(3 * e)));
  fitted(c, tri(lang, "月怪图鉴", "Moon pals", "月の図鑑"), ENTRY.x + 118, ENTRY.y + 28, 22, 102, Style::MILK);
  if (wait >= 0)
    fitted(c, tri(lang, "可领养", "Adopt", "お迎え"), ENTRY.x + 118, ENTRY.y + 56, 16, 104, Style::GOLD);
  else
    fitted(c, tri(lang, "剧场 · 布置", "Skits · Decor", "劇場・飾り"), ENTRY.x + 118, ENTRY.y + 56, 16, 104, Style::CYAN);
  if (wait >= 0) badge(c, {ENTRY.right() - 6, float(ENTRY.y + 6 + 2 * std::sin(5 * e))});
}

// Covers the frame with a nearly opaque backdrop, then draws the header and tabs, then the one
// page that is open.
void Album::draw(Style& c, HomeHost& h) const {
  int lang = h.home_lang();
  Rect f = c.frame;
  c.draw_colored_polygon({f.pos(), Vec2{f.right(), f.y}, Vec2{f.right(), f.bottom()}, Vec2{f.x, f.bottom()}},
                         Color::hex("061234f2"));
  c.glow({270, 44}, 150, Style::VIOLET.with_alpha(0.5f));
  c.box(BACK, PANEL, 16, RIM, 2);
  c.arrow({BACK.x + 22, BACK.center().y}, Style::AQUA, -1);
  fitted(c, tri(lang, "城堡", "Home", "お城"), BACK.x + 66, BACK.center().y, 19, 70, Style::MILK);
  fitted(c, tri(lang, "月球休息站", "Moon Lounge", "月の休憩所"), 270, 44, 30, 256, Style::GOLD);
  Rect count{424, 22, 98, 46};
  c.box(count, PANEL, 14, RIM, 2);
  c.icon(std::string("pet_ember"), {count.x + 22, count.center().y}, 30);
  // The 9 is part of the text and not counted from the config. The footer of gallery() and the
  // count line of decorations() hold it as well, so a change in the number of pals has to reach
  // those strings too.
  c.text(fill("%d / 9", int64_t(house().size())), count.x + 62, count.center().y, 17, Style::MILK);
  const char* tabs[3][3] = {{"月怪图鉴", "Moon pals", "月の図鑑"}, {"下班剧场", "Off duty", "退勤劇場"},
                            {"城堡布置", "Decor", "お城の飾り"}};
  for (int i = 0; i < 3; ++i) {
    Rect r = tab_area(i);
    bool on = page == i;
    c.box(r, on ? Style::CYAN : PANEL, 16, on ? Style::AQUA : RIM, 2);
    fitted(c, tri(lang, tabs[i][0], tabs[i][1], tabs[i][2]), r.center().x, r.center().y, 20, r.w - 14,
           on ? Style::INK : Style::MILK);
  }
  if (page == 0) gallery(c, h);
  if (page == 1) theatre(c, h);
  if (page == 2) decorations(c, h);
}

// Shows the picked pal large with its status, then the grid of tiles and the button that adopt()
// answers. The choices follow the same queries as the tap code, so what looks enabled is what a
// tap accepts.
void Album::gallery(Style& c, HomeHost& h) const {
  int lang = h.home_lang();
  Rect card{22, 158, 496, 406};
  c.box(card, Color::hex("0c2150ee"), 22, RIM, 2, 4);
  for (int k = 0; k < 20; ++k) {
    // Multiplying k by a fraction and keeping the part after the point scatters the stars without
    // random numbers, so they stay in place from frame to frame. Star 1 lies at about x 324, y
    // 288.
    Vec2 p{float(card.x + 20 + frac(k * 0.618) * (card.w - 40)), float(card.y + 16 + frac(k * 0.37 + 0.2) * 200)};
    c.disk(p, float(1.2 + 0.8 * std::sin(2.3 * elapsed + k)), Color(0.85f, 0.92f, 1, 0.7f));
  }
  size_t id = size_t(std::max<int64_t>(0, pick));
  // A pick beyond the list leaves the pointer null, and the name, the bio and the unlock hint are
  // then left out.
  bool known = id < cfg.friends.size();
  const Pal* p = known ? &cfg.friends[id] : nullptr;
  fitted(c, p ? home_text::pick(p->name, lang) : "", 270, 190, 28, 440, Style::GOLD);
  c.glow({270, 372}, 110, Style::CYAN.with_alpha(0.35f));
  c.oval({270, 372}, 88, 20, Color::hex("1e3c78"));
  c.oval({270, 368}, 80, 15, Color::hex("3361a8"));
  creature(c, pick, {270, 370}, 144, 0.58f);
  std::string hits_line = tri(lang, "击退 %d 次", "Repelled × %d", "撃退 %d 回");
  c.text(fill(hits_line, hits(pick)), 270, 400, 18, Style::FOG);
  if (p) {
    for (int k = 0; k < 2; ++k)
      fitted(c, home_text::pick(home_text::at(p->bio, k), lang), 270, 432.0f + 28 * k, 17, 460, Style::MILK);
  }
  // The flags are nested: a pal on watch is adopted, and an adopted one is available. The tests
  // below therefore run from the narrowest to the widest; in another order the wider text would
  // hide the narrower one.
  bool on_watch = watch() == pick, home = adopted(pick), open = available(h, pick);
  std::string status;
  Color col = PALE;
  if (on_watch) {
    status = tri(lang, "正在看家，点它会有回应", "On watch. Tap your pal back home!", "お留守番中。お城でタップしてね");
    col = Style::CYAN;
  } else if (home) {
    status = tri(lang, "已经入住，随时可以换它看家", "At home and ready for a turn", "お迎え済み。いつでも交代できます");
    col = Style::CYAN;
  } else if (open) {
    status = tri(lang, "它想下班了！给它一个家吧。", "Off the clock! Give this pal a home.", "退勤の時間！おうちに迎えよう。");
    col = Style::GOLD;
  } else if (p) {
    // The goal fills the first placeholder and the stage the second in each of the languages, so a
    // translation has to keep that order. Goal 30 and stage 7 read "Repel 30 or clear stage 07".
    status = fill(tri(lang, "击退 %d 次或通过第 %02d 站", "Repel %d or clear stage %02d", "撃退 %d 回または第 %02d 駅クリア"),
                  p->goal, p->stage);
  }
  fitted(c, status, 270, 532, 19, 460, col);
  // At most ten tiles are drawn, which fills the two rows of five that tile_area() lays out.
  for (size_t i = 0; i < cfg.order.size() && i < 10; ++i) {
    int64_t pal = cfg.order[i];
    Rect r = tile_area(int(i));
    bool picked = pal == pick;
    bool pal_open = available(h, pal), pal_home = adopted(pal);
    Color edge = picked ? Style::GOLD : watch() == pal ? Style::CYAN : RIM;
    c.box(r, Color::hex("0c2150ee"), 14, edge, picked ? 4.0f : 2.0f);
    // A pal that is not available yet gets a dark tint, so its shape shows but not its colours.
    c.icon(int(pal), r.center() + Vec2{0, -4}, 66, 0, pal_open ? Style::WHITE : Color(0.25f, 0.3f, 0.45f, 0.9f));
    Vec2 corner{r.right() - 14, r.y + 14};
    // The mark tells the state: a gem for the pal on watch, a tick for one at home, a badge for
    // one that can be adopted. The rest show their progress, such as "12/30".
    if (pal_home) {
      c.disk(corner, 12, Style::INK);
      if (watch() == pal)
        c.gem(corner, 8, Style::GOLD, float(-M_PI / 2));
      else
        c.draw_polyline({corner + Vec2{-6, 0}, corner + Vec2{-2, 5}, corner + Vec2{6, -5}}, Style::CYAN, 3, true);
    } else if (pal_open) {
      badge(c, corner);
    } else if (size_t(pal) < cfg.friends.size()) {
      c.text(std::to_string(hits(pal)) + "/" + std::to_string(cfg.friends[size_t(pal)].goal), r.center().x, r.bottom() - 12,
             14, PALE);
    }
  }
  std::string label = on_watch ? tri(lang, "让它休息", "Give my pal a break", "休ませる")
                      : home   ? tri(lang, "换它来看家", "Put on watch", "お留守番を交代")
                      : open   ? tri(lang, "领养并带回城堡", "Adopt and take home", "お城に迎える")
                               : tri(lang, "尚未解锁", "Not yet available", "未解放");
  // Only the look is decided here. adopt() asks available() again and answers a tap on the grey
  // button with a dull click.
  if (open)
    c.tab(ADOPT, label, Style::GOLD, 24);
  else {
    c.box(ADOPT, Color::hex("1a2c4ce8"), 20, RIM, 2);
    c.text(label, ADOPT.center().x, ADOPT.center().y, 22, PALE);
  }
  std::string foot = lang == 1   ? fill("%d / 9 adopted · More pals unlock decor", int64_t(house().size()))
                     : lang == 2 ? fill("お迎え %d / 9", int64_t(house().size())) + "\u3000仲間が増えると飾りが増える"
                                 : fill("领养 %d / 9  ·  领养更多伙伴可解锁布置", int64_t(house().size()));
  fitted(c, foot, 270, 908, 16, 490, Style::FOG);
}

// Lists the five skits with their actors and guests. A card that cannot be played is dimmed and
// says what is still needed.
void Album::theatre(Style& c, HomeHost& h) const {
  int lang = h.home_lang();
  fitted(c, tri(lang, "月怪也在被迫加班！点一幕，去城堡看。", "Even the moon pals work late! Pick a skit.",
                "月の仲間も残業中！一幕選んでお城で見よう。"),
         270, 186, 19, 490, Style::MILK);
  std::vector<int64_t> members = h.home_members();
  for (int i = 0; i < 5; ++i) {
    Rect r = skit_card(i);
    int actor = card_actor(i);
    bool ok = playable(h, actor);
    // The scene list is indexed by actor, not by card: card 0 belongs to the mechanic and so shows
    // scene 4, and card 1 shows scene 0.
    const Scene* s = scene(actor);
    c.box(r, ok ? Color::hex("123064f0") : Color::hex("0b1a3ad8"), 18, ok ? Style::CYAN : RIM, 2);
    Color dim = ok ? Style::WHITE : Color(0.5f, 0.55f, 0.7f, 0.8f);
    Vec2 face{r.x + 52, r.center().y};
    c.disk(face, 38, DEEP);
    std::string key = actor == MECHANIC ? "spark_face" : home_text::portrait(h, actor, ok ? "joy" : "look");
    c.icon(key, face, 66, float(0.06 * std::sin(3 * elapsed + i)), dim);
    if (s) c.icon(int(s->guest), {r.x + 118, r.center().y + 14}, 48, 0, dim);
    fitted(c, s ? home_text::pick(s->title, lang) : "", r.x + 310, r.y + 38, 24, 294, ok ? Style::MILK : PALE);
    std::string who = actor == MECHANIC ? "火花姐" : home_text::crew_name(h, actor);
    std::string tip;
    // Three steps in order: playable now, rescued but not yet living at home, or still to be
    // rescued at the scene's site.
    if (ok)
      tip = tri(lang, "  ·  开演", "  ·  Play", "  ·  開演");
    else if (h.home_rescued(actor))
      tip = tri(lang, "  ·  等待入住", "  ·  Needs a room", "  ·  入居待ち");
    else
      tip = fill(tri(lang, "  ·  第 %02d 站营救", "  ·  Rescue at %02d", "  ·  第 %02d 駅で救出"), s ? s->site : 0);
    // The name is localised before the hint is added, since the hint is already in the chosen
    // language.
    std::string who_shown = Lang::localize(who);
    fitted(c, who_shown + tip, r.x + 310, r.y + 76, 18, 294, ok ? Style::GOLD : PALE);
    if (ok) c.arrow({r.right() - 24, r.center().y}, Style::AQUA, 1);
  }
  fitted(c, tri(lang, "在城堡里，直接点居民或头像也能看。", "Tap a resident or portrait at home to watch.",
                "お城で住人や顔アイコンをタップしても再生。"),
         270, 880, 17, 490, Style::FOG);
}

// Shows the chosen ornament in a small view of the sky, which may be a locked one on trial, and
// the cards below it. The pal on watch poses in front, or pal 3 when nobody is.
void Album::decorations(Style& c, HomeHost& h) const {
  int lang = h.home_lang();
  Rect view{26, 162, 488, 250};
  c.box(view, Color::hex("0a1c48f0"), 20, RIM, 2, 4);
  for (int k = 0; k < 21; ++k) {
    Vec2 p{float(view.x + 14 + frac(k * 0.618) * (view.w - 28)), float(view.y + 12 + frac(k * 0.41 + 0.3) * 170)};
    c.disk(p, float(1.3 + 0.9 * std::sin(2.1 * elapsed + k)), Color(0.9f, 0.95f, 1, 0.75f));
  }
  // The ornaments hang from 212 here and not from the default 137, which puts them inside the view
  // that starts at 162.
  decor(c, chosen, 212);
  int64_t pal = watch() >= 0 ? watch() : 3;
  c.shadow({270, 398}, 90);
  creature(c, pal, {270, 398}, 103, 0.62f);
  std::string count = lang == 1   ? fill("%d / 9 adopted · Tap locked decor to preview", int64_t(house().size()))
                      : lang == 2 ? fill("お迎え %d / 9", int64_t(house().size())) + "\u3000未解放の飾りも試せます"
                                  : fill("领养 %d / 9  ·  点未解锁的布置可预览", int64_t(house().size()));
  fitted(c, count, 270, 438, 17, 480, Style::FOG);
  for (size_t i = 0; i < cfg.decor.size() && i < 4; ++i) {
    Rect r = decor_card(int(i));
    // Saved and previewed are separate: the saved card is gold and says so, while the thick edge
    // follows the choice. Both meet on one card until a locked one is tried.
    bool saved = int64_t(i) == decor_id(), open = unlocked(int64_t(i));
    Color col = saved ? Style::GOLD : open ? Style::CYAN : PALE;
    bool preview = int64_t(i) == chosen;
    c.box(r, Color::hex("0c2150ee"), 18, preview ? col : RIM, preview ? 4.0f : 2.0f);
    Vec2 icon{r.x + 50, r.center().y};
    c.disk(icon, 34, DEEP);
    // Card 0 is the plain sky, for which ornament() draws nothing. It gets a crescent instead: a
    // gold disc partly covered by one in the background colour.
    if (i == 0) {
      c.disk(icon, 16, Style::GOLD);
      c.disk(icon + Vec2{7, -5}, 14, DEEP);
    } else {
      ornament(c, int64_t(i), icon + Vec2{0, 4}, 0.96f);
    }
    fitted(c, home_text::pick(cfg.decor[i].name, lang), r.x + 206, r.center().y, 23, 206, Style::MILK);
    // Saved is tested before unlocked, because the saved ornament is normally unlocked as well.
    std::string status = saved  ? tri(lang, "已布置", "In place", "設置済み")
                         : open ? tri(lang, "布置", "Decorate", "飾る")
                                : fill(tri(lang, "领养 %d 只", "Adopt %d", "%d 匹で解放"), cfg.decor[i].need);
    fitted(c, status, r.x + 400, r.center().y, 20, 153, col);
  }
  fitted(c, tri(lang, "布置只改变城堡外观，不消耗资源。", "Decor is free and cosmetic only.",
                "飾りは無料。お城の外観だけが変わります。"),
         270, 912, 16, 490, Style::FOG);
}

// Draws one ornament about p at scale s. Ids 1 to 3 have a shape; others draw nothing.
void Album::ornament(Style& c, int64_t id, Vec2 p, float s) const {
  double e = elapsed;
  // The x position enters the phase, so neighbours on the rope do not swing together.
  float sway = float(0.12 * std::sin(3 * e + 0.063 * p.x));
  if (id == 1) {
    c.glow(p, 22 * s, Style::GOLD.with_alpha(0.7f));
    c.gem(p, 14 * s, Style::GOLD, sway - float(M_PI / 2));
    c.disk(p + Vec2{-4, -5} * s, 2.5f * s, Style::WHITE);
  } else if (id == 2) {
    c.glow(p, 30 * s, PINK.with_alpha(0.6f));
    float twitch = float(0.15 * std::sin(5 * e + p.x));
    // One pass per ear. The twitch is added with the same sign to both, so the tips lean the same
    // way, by at most 1.5 units at full scale.
    for (int side = -1; side <= 1; side += 2) {
      Vec2 base = p + Vec2{side * 7.0f, -12} * s;
      Vec2 tip = base + Vec2{float(side * 4 + 10 * twitch), -18} * s;
      c.oval((base + tip) * 0.5f, 4.5f * s, 11 * s, Color::rgb(0xfff0dc));
      c.oval((base + tip) * 0.5f, 2 * s, 7 * s, PINK);
    }
    c.disk(p, 15 * s, Color::rgb(0xfff0dc));
    c.disk(p + Vec2{-5, -2} * s, 2 * s, Style::INK);
    c.disk(p + Vec2{5, -2} * s, 2 * s, Style::INK);
    c.disk(p + Vec2{-9, 4} * s, 2.5f * s, PINK.with_alpha(0.8f));
    c.disk(p + Vec2{9, 4} * s, 2.5f * s, PINK.with_alpha(0.8f));
    c.line(p + Vec2{-2, 5} * s, p + Vec2{2, 5} * s, Style::INK, 1.5f);
  } else if (id == 3) {
    c.glow(p, 30 * s, Style::CYAN.with_alpha(0.6f));
    // Five wavy strands, with j and k in the phase so that the ripple runs down and across them.
    // They come before the bell, which covers their upper ends.
    for (int k = 0; k < 5; ++k) {
      std::vector<Vec2> wave;
      for (int j = 0; j < 6; ++j)
        wave.push_back(p + Vec2{float(-10 + 5 * k + 2.5 * std::sin(4 * e + j + k)), float(2 + 4 * j)} * s);
      c.draw_polyline(wave, k % 2 ? Style::VIOLET : Style::CYAN, 2.2f * s, true);
    }
    std::vector<Vec2> bell;
    // The angle runs from half a turn to a full turn, which is the upper half of a circle because
    // y grows downwards. The points go from (-15, 2) over (0, -12) to (15, 2).
    for (int k = 0; k <= 16; ++k) {
      double a = M_PI + M_PI * k / 16;
      bell.push_back(p + Vec2{float(std::cos(a) * 15), float(std::sin(a) * 14 + 2)} * s);
    }
    c.draw_colored_polygon(bell, Color::rgb(0x6fb6ff));
    c.disk(p + Vec2{-5, -4} * s, 1.8f * s, Style::INK);
    c.disk(p + Vec2{5, -4} * s, 1.8f * s, Style::INK);
  }
}

// Spreads one kind of ornament over the sky, hanging from top. Id 0 and unknown ids leave the sky
// plain.
void Album::decor(Style& c, int64_t id, float top) const {
  double e = elapsed;
  if (id == 1) {
    std::vector<Vec2> rope;
    // The rope is a parabola through 23 points. u runs from -1 to 1, so the ends stay at top and
    // the middle, x 270, hangs 48 lower, with a small ripple on everything.
    for (int k = 0; k <= 22; ++k) {
      float x = 34 + (506 - 34) * k / 22.0f;
      float u = (x - 270) / 236;
      rope.push_back({x, float(top + 48 * (1 - u * u) + 3 * std::sin(2 * e + k))});
    }
    c.draw_polyline(rope, Color::rgb(0xe6c27a), 2.5f, true);
    // Hangs an ornament from every third point, eight in all. They are tied to the rope's own
    // points and so follow its ripple.
    for (int k = 0; k <= 22; k += 3) {
      Vec2 hang = rope[size_t(k)] + Vec2{0, 14};
      c.line(rope[size_t(k)], hang, Color::rgb(0xe6c27a, 0.8f), 1.5f);
      ornament(c, 1, hang + Vec2{0, 6}, float(0.74 + 0.13 * std::cos(k)));
    }
  } else if (id == 2 || id == 3) {
    const float xs[4] = {68, 146, 394, 472};
    // Odd ones sit 33 lower and are drawn larger. The factor 0.36 staggers the bobbing of the
    // four.
    for (int k = 0; k < 4; ++k) {
      double bob = 10 * std::sin(2 * M_PI * (0.14 * e + 0.36 * k));
      float x = float(xs[k] + 13 * std::sin(1.3 * e + k));
      float y = float(top + 43 + (k % 2 ? 33 : 0) + bob);
      float s = k % 2 ? 0.98f : 0.74f;
      // Id 2 hangs on a string that ends at its top. Id 3 floats free and gets another 22 units in
      // the same phase, so it swings 32 units each way and not 10.
      if (id == 2) {
        c.line({xs[k], top}, {x, y - 20 * s}, Color::rgb(0xe6c27a, 0.8f), 1.5f);
      } else {
        y += float(22 * std::sin(2 * M_PI * (0.14 * e + 0.36 * k)));
      }
      ornament(c, id, {x, y}, s);
    }
  }
}

// Darkens the street during a skit, fading in over 0.34 seconds and out over the last 0.42. The
// 6.48 is three times BEAT written out, here and in perform(), and has to change with it.
void Album::stage_lights(Style& c) const {
  if (play_id == -1) return;
  double strength = Style::smoothstep(0, 0.34, age) * (1 - Style::smoothstep(6.48 - 0.42, 6.48, age));
  Color d = Color::hex("02082a").with_alpha(float(0.57 * strength));
  Rect f = c.frame;
  // Three bands meet at 222 and 435 without overlapping, as an overlap of translucent areas would
  // show as a darker stripe. The outer two fade to nothing.
  c.draw_polygon({Vec2{f.x, 124}, Vec2{f.right(), 124}, Vec2{f.right(), 222}, Vec2{f.x, 222}},
                 {d.with_alpha(0), d.with_alpha(0), d, d});
  c.draw_colored_polygon({Vec2{f.x, 222}, Vec2{f.right(), 222}, Vec2{f.right(), 435}, Vec2{f.x, 435}}, d);
  c.draw_polygon({Vec2{f.x, 435}, Vec2{f.right(), 435}, Vec2{f.right(), 544}, Vec2{f.x, 544}},
                 {d, d, d.with_alpha(0), d.with_alpha(0)});
}

// Draws either the running skit or the pal on watch, in keeping with pet_here(), which takes no
// taps during a skit.
void Album::street_layer(Style& c, HomeHost& h) const {
  if (play_id != -1) return perform(c, h);
  int64_t pal = watch();
  if (pal < 0) return;
  Vec2 at = watch_at();
  // The shadow stays put while the pal sways above it.
  c.shadow({268, 425}, 60);
  c.glow(at - Vec2{0, 26}, 44, Style::CYAN.with_alpha(0.45f));
  float rise = 0, roll = 0;
  if (reaction > 0) {
    // Counts up from the greeting, since reaction counts down. The hop is over after about 0.65
    // seconds, while the hearts and the bubble last for the full 2.45.
    double u = std::clamp((REACTION - reaction) * 1.54, 0.0, 1.0);
    rise = float(31 * std::sin(M_PI * u));
    roll = float(0.29 * std::sin(2 * M_PI * u));
    // The hearts are a third of a cycle apart, and each shrinks as it rises, so the jump back to
    // the start is not seen.
    for (int k = 0; k < 3; ++k) {
      double q = frac(elapsed * 0.91 + k / 3.0);
      heart(c, at + Vec2{float(34 + 10 * k - 18), float(-50 - 40 * q)}, float(0.8 * (1 - q)));
    }
    if (size_t(pal) < cfg.friends.size())
      balloon(c, home_text::pick(cfg.friends[size_t(pal)].voice, h.home_lang()), at, 95, 19, PINK);
  }
  // The cosine is the sideways speed of watch_at(), so the pal is mirrored while it drifts left.
  // The factor 1.87 has to match the one there.
  bool flip = std::cos(1.87 * elapsed) < 0;
  creature(c, pal, at - Vec2{0, rise}, 62, 0.62f, roll, flip);
}

// Draws the whole skit from age and play_id alone: the guest walks in, a prop appears in the
// middle, and the speech goes from actor to guest and back. Nothing is stored between frames;
// tick() moves the clock.
void Album::perform(Style& c, HomeHost& h) const {
  const Scene* s = scene(play_id);
  if (!s) return;
  int lang = h.home_lang();
  // Splits the age into a beat and the part of it that has passed: 3.24 seconds is beat 1 with u
  // at 0.5. The cap holds the third beat when the age reaches the very end.
  int beat = std::min(2, int(std::floor(age / BEAT)));
  double u = age / BEAT - beat;
  bool mech = play_id == MECHANIC;
  float side = mech ? 1.0f : -1.0f;  // the guest stands right of the mechanic's, left of a crew skit
  double in = Style::smoothstep(0, 0.53, age), out = Style::smoothstep(6.48 - 0.36, 6.48, age);
  // The guest starts 346 units from the middle, at x -76 or 616, stands at 123 units, x 147 or
  // 393, and leaves the way it came.
  float dist = float(123 + (346 - 123) * ((1 - in) + out));
  // Two hops: one of 45 units on arriving and one of 26 just before the end. The clamps make the
  // sine zero outside those moments.
  float hop = float(45 * std::sin(M_PI * std::clamp((age - 0.53) / 0.4, 0.0, 1.0)) +
                    26 * std::sin(M_PI * std::clamp((age - 6.12) / 0.36, 0.0, 1.0)));
  // A short jump at the start of the guest's line. It peaks at about a fifth of the beat and is
  // over before u reaches 0.4.
  double shout = beat == 1 ? std::sin(M_PI * std::min(2.6 * u, 1.0)) : 0;
  Vec2 guest{270 + side * dist, float(430 - hop - 29 * shout)};
  c.shadow({guest.x, 432}, 80);
  creature(c, s->guest, guest, 96, beat == 1 ? 1.07f : 0.57f, float(-side * 0.12 * shout), side > 0);
  // The actor's prop floats between them.
  double grow = Style::smoothstep(0, 0.44, age) * (1 - out);
  // The prop grows from nothing and shrinks as the guest leaves; the tiny sizes at either end are
  // skipped.
  if (grow > 0.05) {
    Vec2 p{270, float(351 + 8 * std::cos(3.1 * age))};
    float k = float(grow);
    // The mechanic and crew member 0 share the alarm clock. In the last beat the mechanic's is
    // flattened, while the other one runs backwards.
    if (play_id == 0 || mech) {
      float shake = beat == 1 ? float(4 * std::sin(40 * age)) : 0;
      Vec2 q = p + Vec2{shake, 0};
      bool squashed = mech && beat == 2;
      if (squashed) {
        c.oval(q + Vec2{0, 18 * k}, 30 * k, 8 * k, Color::rgb(0xff8a5a));
        // The icon falls from 60 above the clock's middle to 10 below it in the first 0.625 of the
        // beat and then stays there, still turning.
        double drop = std::clamp(u * 1.6, 0.0, 1.0);
        c.icon(std::string("fly"), q + Vec2{0, float(-60 + 70 * drop) * k}, 44 * k, float(6 * u));
      } else {
        c.disk(q + Vec2{-14, -20} * k, 8 * k, Color::rgb(0xffd35a));
        c.disk(q + Vec2{14, -20} * k, 8 * k, Color::rgb(0xffd35a));
        c.line(q + Vec2{-12, 18} * k, q + Vec2{-18, 28} * k, Style::INK, 3 * k);
        c.line(q + Vec2{12, 18} * k, q + Vec2{18, 28} * k, Style::INK, 3 * k);
        c.disk(q, 24 * k, Style::INK);
        c.disk(q, 21 * k, Color::rgb(0xfff5d9));
        for (int j = 0; j < 12; ++j) {
          double a = j * M_PI / 6;
          Vec2 d{float(std::cos(a)), float(std::sin(a))};
          c.line(q + d * 17 * k, q + d * 20 * k, Style::INK, 1.5f);
        }
        double speed = beat == 2 ? -9.0 : 1.65;
        // The short hand turns at a quarter of the long one's pace. The angle comes straight from
        // age, so no hand position has to be kept.
        double la = speed * age, sa = la / 4;
        c.line(q, q + Vec2{float(std::cos(la)), float(std::sin(la))} * 16 * k, Style::INK, 2);
        c.line(q, q + Vec2{float(std::cos(sa)), float(std::sin(sa))} * 10 * k, Style::INK, 3);
        // Each ring mark blinks four times a second. Adding j shifts it by half a blink, so the
        // middle one is lit while the outer two are dark.
        if (beat == 1)
          for (int j = 0; j < 3; ++j)
            if (std::fmod(age * 8 + j, 2) < 1) c.line(q + Vec2{28 + 4.0f * j, -20 + 10.0f * j} * k, q + Vec2{36 + 4.0f * j, -24 + 10.0f * j} * k, Style::GOLD, 2);
        if (play_id == 0) c.line(q + Vec2{22, 24} * k, q + Vec2{34, -6} * k, Color::rgb(0xc9d6e8), 4 * k);
      }
    } else if (play_id == 1) {
      Rect r{p.x - 34 * k, p.y - 22 * k, 68 * k, 44 * k};
      c.box(r, Color::hex("0a2040"), 6, Style::INK, 2);
      Color col = beat == 2 ? Style::CYAN : PINK;
      std::vector<Vec2> trace;
      // Three waves over 21 points. In the guest's beat they are higher and faster, 14 against 5
      // and 9 against 2, and they calm down again in the last beat.
      for (int j = 0; j <= 20; ++j) {
        double x = j / 20.0;
        double amp = beat == 1 ? 14 : 5;
        double speed = beat == 1 ? 9 : 2;
        double v = std::sin(2 * M_PI * (x * 3 - speed * age)) * amp * k;
        trace.push_back({r.x + float(x) * r.w, float(p.y + v)});
      }
      c.draw_polyline(trace, col, 2, true);
      float beatk = float(1 + 0.2 * std::fabs(std::sin(6 * age)));
      heart(c, {r.right() - 4, r.y + 2}, 0.7f * k * beatk);
      if (beat == 2) c.text("Z z z", p.x, p.y - 40 * k, 18, Style::FOG);
    } else if (play_id == 2) {
      Rect r{p.x - 20 * k, p.y - 30 * k, 40 * k, 60 * k};
      c.box(r, Color::hex("0a2040"), 6, Style::INK, 2);
      c.box({p.x - 8 * k, r.y - 6 * k, 16 * k, 7 * k}, Color::rgb(0x7b8aa8), 2);
      // Beat 1 drains the battery, with 4 bars at u 0, 2 at 0.5 and 1 from 0.75; beat 2 fills it
      // again from 1 to 4. The opening beat is then set to full.
      int bars = beat == 1 ? std::max(1, 4 - int(u * 4)) : std::min(4, 1 + int(u * 4));
      if (beat == 0) bars = 4;
      for (int j = 0; j < bars; ++j)
        c.box({r.x + 5 * k, r.bottom() - (12 + 13.0f * j) * k, 30 * k, 10 * k}, beat == 1 ? PINK : Style::CYAN, 2);
      // The cable ends at the visitor's head, 73 above its feet. With nobody at home or no street,
      // a fixed place near the same spot is used.
      Vec2 head = h.home_members().empty() ? Vec2{147, 350} : Vec2{street ? street->visitor.x : 147, (street ? street->visitor.y : 420) - 73};
      std::vector<Vec2> cable;
      for (int j = 0; j <= 10; ++j) {
        // A straight line from the battery to the head, with a quick tremble of 4 units laid over
        // its points.
        float q = j / 10.0f;
        Vec2 a = Vec2{r.x, p.y} + (head - Vec2{r.x, p.y}) * q;
        cable.push_back(a + Vec2{0, float(4 * std::sin(30 * age + j * 2))});
      }
      c.draw_polyline(cable, Style::CYAN, 2, true);
      if (beat == 2) c.glow(head, 16, Style::GOLD);
    } else {
      c.oval(p, 34 * k, 18 * k, Color::rgb(0xd9e4ff));
      // The gem bounces above the oval for two beats; in the last one a cover and the sleeping
      // letters take its place.
      if (beat < 2) {
        float b = float(std::fabs(std::sin(5 * age)) * 20);
        c.gem(p - Vec2{0, (22 + b) * k}, 10 * k, Style::GOLD, float(age));
      } else {
        c.oval(p + Vec2{0, 6 * k}, 36 * k, 14 * k, Color::rgb(0x6f8fd8));
        c.text("Z z z", p.x, p.y - 40 * k, 18, Style::FOG);
      }
    }
  }
  // The beat's speech box over its speaker.
  bool guest_speaks = beat == 1;
  // The guest speaks in the middle beat and the actor in the other two. The fixed points keep the
  // box in place when there is no street.
  Vec2 speaker = guest_speaks ? guest : mech ? (street ? street->mechanic : Vec2{99, 531}) : (street ? street->visitor : Vec2{386, 523});
  std::string said = home_text::pick(home_text::at(s->lines, beat), lang);
  Style::TextFit f = c.fit_text(said, 270, 254, 20, 0);
  // The cap of 414 keeps the clamp below valid: at full width its bounds are 309 and 315. The box
  // starts at 102 at the earliest, which leaves room for the portrait of radius 30.
  float w = std::min(414.0f, f.width * f.squeeze + 33);
  float cx = std::clamp(speaker.x, 102 + w / 2, 522 - w / 2);  // the portrait sits left of the box
  float cy = float(254 + 3 * std::sin(3 * age));
  Rect r{cx - w / 2, cy - 25, w, 50};
  Color edge = guest_speaks ? Style::CYAN : Style::GOLD;
  c.box(r, Color::hex("0b1d44f2"), 18, edge, 2);
  fitted(c, said, r.center().x, r.center().y, 20, w - 22, Style::MILK);
  Vec2 face{r.x - 32, cy};
  c.disk(face, 30, DEEP);
  c.draw_arc(face, 30, 0, float(2 * M_PI), 28, edge, 2, true);
  if (guest_speaks)
    c.icon(int(s->guest), face, 48);
  else
    c.icon(mech ? std::string("spark_face") : home_text::portrait(h, play_id, "joy"), face, 52);
  // In the last beat four hearts rise from the guest, a quarter of a cycle apart, and shrink to
  // nothing on the way.
  if (beat == 2)
    for (int k = 0; k < 4; ++k) {
      double q = frac(u * 1.27 + k / 4.0);
      heart(c, guest + Vec2{float(-24 + 16 * k), float(-110 - 50 * q)}, float(0.8 * (1 - q)));
    }
}

}  // namespace qv
