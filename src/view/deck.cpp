/*
 * Paints the playfield of a running shift in painter's order, later calls covering earlier ones.
 * battlefield() is the frame's entry point: it fixes the detail budgets, lays down sky and deck,
 * then draws monsters, effects, hammers, props, the warning strip and the player's figure. Lane
 * coordinates (x across, y as depth) become screen positions through at() and project(), and
 * size_at() scales sizes by depth. The model in `race` may be null, so each painter that needs it
 * tests it first. Budgets and scratch buffers are shared members, which makes the call order
 * matter.
 */
#include "view/deck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/files.h"
#include "shift/trial.h"
#include "view/forge_fx.h"
#include "view/ink_fx.h"

namespace qv {

namespace {

constexpr float PI = float(M_PI);
// Depth limits of the drawn deck: FORE is the near edge, past the player's line at 0, and BACK is
// the far edge.
constexpr float FORE = -0.335f, BACK = 1.215f;

// x positive-modulo y; 0 for anything not finite.
double wrap(double x, double y) {
  // fmod keeps the sign of x, so a negative remainder is lifted by y: wrap(-0.25, 1) gives 0.75.
  // For a tiny negative remainder the sum can round up to y itself, and the last line turns that
  // into 0 so that the result stays below y.
  if (!std::isfinite(x)) return 0;
  double r = std::fmod(x, y);
  if (r < 0) r += y;
  return r >= y ? 0 : r;
}

Vec2 unit(float a) { return {std::cos(a), std::sin(a)}; }
// A quarter turn: (1, 0) becomes (0, -1), which points up on a screen whose y grows downward.
Vec2 perp(Vec2 v) { return {v.y, -v.x}; }
Vec2 vec(Vec2f p) { return {p.x, p.y}; }
bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(Vec2f p) { return std::isfinite(p.x) && std::isfinite(p.y); }
float dist(Vec2 a, Vec2 b) { return (a - b).length(); }
Color hex(const char* s) { return Color::hex(s); }
Color rgba(float r, float g, float b, float a) { return {r, g, b, a}; }
double S(double lo, double hi, double v) { return Walkers::smooth(lo, hi, v); }
// Gives 0 for a zero, negative or NaN maximum, so health bars can divide without a check of their
// own.
double ratio(double a, double b) { return b > 0 && std::isfinite(a) ? a / b : 0.0; }
float sign(double v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }
// Samples of a hammer's trail in use; a count beyond the array is not trusted.
size_t tail_count(const Hammer& a) { return std::min(a.tail_n, a.tail.size()); }

}  // namespace

// --- the monster rig -------------------------------------------------------------

Vec2 Deck::MoonWalk::moon_walk(Vec2 p, int kind, double t) {
  // The shared walk comes first and the per-kind swings are added on top. A kind outside 0..8
  // keeps the plain walk, because GAZE has no entry to read for it.
  Vec2 q = Walkers::walk(p, kind, t);
  if (kind < 0 || kind > 8) return q;
  const double x = p.x, y = p.y;
  const double ex = GAZE[kind].x, ey = GAZE[kind].y;
  const double a = std::fabs(x - 0.5), r = std::fabs(x - ex);
  const double sg = sign(x - 0.5);  // 0 on the centre column
  auto add = [&](double dx, double dy) { q += Vec2{float(dx), float(dy)}; };
  switch (kind) {
    case 0:
      add(0.03 * std::sin(t - 0.45) * (1 - S(0.09, 0.58, y)), 0.045 * std::cos(2 * t - 0.9) * (1 - S(0.41, 0.73, y)));
      break;
    case 1:
    case 4:
      add(0.038 * std::cos(2 * t - 0.71) * S(0.13, 0.63, x),
          0.063 * std::sin(2 * t + 6 * x - 1.1) * (1 - S(0.14, 0.53, x)));
      break;
    case 2:
    case 5:
      add(0.067 * std::sin(2 * t - 0.4) * (1 - S(0.12, 0.41, y)),
          0.057 * sg * std::sin(t - 0.56) * S(0.29, 0.46, a) * S(0.26, 0.58, y));
      break;
    case 6:
    case 8: {
      // `top` fades the hinge out with y, and the last term takes over where it fades (1 - top).
      // On the centre column sg is 0, so the pivot sits at x 0.5 with angle 0 and those points do
      // not swing to either side.
      double top = 1 - S(0.08, 0.91 * ey, y);
      q += hinge(p, {float(0.5 + 0.15 * sg), float(0.87 * ey)}, float(0.22 * sg * std::sin(2 * t - 0.95)),
                 float(top));
      add(0, 0.044 * std::sin(2 * t + 0.83) * S(0.22, 0.38, a) * (1 - top));
      break;
    }
    case 7:
      add(0, 0.096 * (x - 0.5) * std::sin(t - 0.28) * S(0.43, 0.62, y));
      break;
    default:
      break;
  }
  // The jaw: the area just below the eyes opens and closes.
  add(0, 0.031 * S(ey + 0.05, ey + 0.2, y) * (1 - S(0.074, 0.235, r)) * std::sin(2 * t + 0.21));
  return q;
}

// Finds where the eyes land on screen by sending two rest points through the steps the mesh takes:
// pose, mapping into the rect, then placement. Returns feet twice when the kind or squish is
// unusable; !(squish > 0) also catches NaN.
std::array<Vec2, 2> Deck::MoonWalk::eye_pair(int kind, double phase, Vec2 feet, float w, float angle, float squish,
                                             bool flip, Rect rect) const {
  if (kind < 0 || kind > 8 || !(squish > 0) || !std::isfinite(squish)) return {feet, feet};
  // The phase goes through frame_index first, so the eyes move in the same COUNT steps as the
  // frames and not continuously.
  double tau = frame_index(phase) * 2 * M_PI / COUNT;
  Transform2D xf = placement(feet, w, angle, squish, flip);
  std::array<Vec2, 2> eyes;
  for (int i = 0; i < 2; ++i) {
    float sx = i == 0 ? -1.0f : 1.0f;
    Vec2 g = GAZE[kind] + Vec2{sx * SPACING[kind], 0};
    eyes[i] = xf.apply(to_mesh(pose(g, kind, tau), rect));
  }
  return eyes;
}

// --- span ------------------------------------------------------------------------

void Deck::arc_points(Vec2 centre, float r, float from, float to, int n, Color c, float width, bool aa) {
  // Callers give a number of points while draw_arc gets one less, the segments between them: 31
  // points make 30 segments. The floor of 1 covers n of 1 or less.
  draw_arc(centre, r, from, to, std::max(1, n - 1), c, width, aa);
}

// Each corner is projected by itself, so the rectangle narrows with depth as the deck does.
// Callers mirror it by multiplying x by -1, which also reverses the winding.
void Deck::lane_rect(float xa, float xb, float za, float zb, Color col) {
  quad(at(xa, za), at(xb, za), at(xb, zb), at(xa, zb), col);
}

TextureRef Deck::sky_texture() {
  // The shared texture table is asked first; a picture loaded below is entered there, so later
  // frames end at this lookup.
  auto it = tex->find(std::string("lunar_field"));
  if (it != tex->end() && it->second && it->second->valid()) return it->second;
  if (sky_tried_) return nullptr;
  sky_tried_ = true;  // a missing picture is looked for once, not every frame
  TextureRef t = files::data_exists(SKY) ? Texture::load(files::data_path(SKY)) : nullptr;
  if (t && t->valid()) (*tex)[std::string("lunar_field")] = t;
  return t && t->valid() ? t : nullptr;
}

TextureRef Deck::baked_sky(const TextureRef& picture, Rect src, int w, int h) {
  // Only ever smaller than the picture: a larger bake would hold more than it shows.
  if (w <= 0 || h <= 0 || float(w) > src.w || float(h) > src.h) return nullptr;
  // The cached bake is matched on picture and pixel size but not on src. That holds while src is
  // derived from the picture alone, as sky_under does; a caller with another crop of the same
  // picture would get the old one. An expired weak reference locks to null and so never matches a
  // live picture.
  if (baked_sky_ && baked_from_.lock() == picture && baked_sky_->width() == w && baked_sky_->height() == h)
    return baked_sky_;
  // Cropped straight from the decoded picture, which is let go at once (decoded again if
  // anything else reads it): the whole picture is never in memory twice. The bake's own
  // pixels go after upload too, and are baked again if the picture is ever uploaded again.
  auto bake = [picture, src, w, h] {
    Image part = picture->image().crop(int(src.x), int(src.y), int(src.w), int(src.h));
    picture->drop_pixels();
    return part.empty() ? Image() : part.resized(w, h);
  };
  // Baked once here, before the members change, so an empty crop returns null and leaves the
  // earlier bake in place. The callable holds its own copies of its inputs because it can run
  // again after this call has returned.
  Image first = bake();
  if (first.empty()) return nullptr;
  baked_sky_ = Texture::baked(std::move(first), bake, false);
  baked_from_ = picture;
  return baked_sky_;
}

// With no covers given, no star is skipped.
void Deck::sky() { sky_under({}); }

namespace {

// True when the disc (c, r) lies inside the convex quadrilateral q (either winding).
bool disc_inside(Vec2 c, float r, const std::array<Vec2, 4>& q) {
  // Sums the edge cross products to twice the signed area, whose sign tells the winding. Each edge
  // then gives the signed distance of c to its line, positive on the inner side, and that must be
  // at least r. In a square from (0, 0) to (10, 10) the sum is 200; a disc of radius 4 passes at
  // (5, 5) but fails at (3, 5), being 3 from the left edge. A quad without area, or with a
  // zero-length edge, contains nothing.
  float area = 0;
  for (int i = 0; i < 4; ++i) area += q[i].cross(q[(i + 1) % 4]);
  if (!(std::fabs(area) > 0)) return false;
  for (int i = 0; i < 4; ++i) {
    Vec2 a = q[i], e = q[(i + 1) % 4] - a;
    float len = e.length();
    if (!(len > 0) || (area > 0 ? 1.0f : -1.0f) * e.cross(c - a) / len < r) return false;
  }
  return true;
}

}  // namespace

void Deck::sky_under(std::span<const std::array<Vec2, 4>> covers) {
  Rect f = frame;
  // The flat colour goes down first, so the frame is filled even when no sky picture can be had.
  draw_colored_polygon({f.pos(), {f.right(), f.y}, {f.right(), f.bottom()}, {f.x, f.bottom()}}, hex("040c24"));
  if (TextureRef t = sky_texture()) {
    // Uses the right half of the picture and scales it by the larger ratio, so it covers the frame
    // on both axes. A 1000 by 1000 half in a 540 by 960 frame gets k = 0.96 and is 960 wide,
    // hanging over by 210 on each side.
    Rect src{t->width() / 2.0f, 0, t->width() / 2.0f, float(t->height())};
    float k = std::max(f.w / src.w, f.h / src.h);
    Vec2 size = src.size() * k;
    Vec2 c = f.center();
    Rect dst{c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
    const Transform2D& xf = draw_transform();
    // Device pixels per drawing unit: the longer of the transform's two axes times the pixel
    // scale. The bake is asked for at that size, so it is shown about one to one.
    float px = std::max(std::hypot(xf.a, xf.b), std::hypot(xf.c, xf.d)) * pixel_scale();
    if (TextureRef baked = baked_sky(t, src, int(std::lround(size.x * px)), int(std::lround(size.y * px))))
      draw_texture_rect(baked, dst, hex("cfdfff"));
    else
      draw_texture_rect_region(t, dst, src, hex("cfdfff"));
  }
  // A star counts as hidden with room for its faded rim, a device pixel or two.
  const float rim = 2 + 2 / std::max(pixel_scale(), 0.25f);
  // Star places follow from n alone, so they stay put from frame to frame without being stored. In
  // a frame 540 wide, star 10 has x = 774.51 - 540 = 234.51 and y = 631 - 350 = 281. Only the
  // alpha moves with the clock, between 0.10 and 0.78.
  for (int n = 0; n < 50; ++n) {
    Vec2 p = Vec2{float(wrap(n * 77.451, f.w)), float(wrap(double(n) * n * 6.31, 350))} + f.pos();
    float r = 1.4f + 0.42f * std::sin(float(n));
    if (std::any_of(covers.begin(), covers.end(), [&](const auto& q) { return disc_inside(p, 1.1f * r + rim, q); }))
      continue;
    disk(p, r, rgba(0.86f, 0.92f, 1.0f, float(0.44 + 0.34 * std::sin(2.41 * clock + n))));
  }
}

void Deck::quorvane() {
  // The side walls and the deck base are opaque: the stars they hide are not drawn.
  std::array<Vec2, 4> walls[2], base = {at(-1.12f, FORE), at(1.12f, FORE), at(1.12f, BACK), at(-1.12f, BACK)};
  // The same four points serve as cover for the stars and as the wall painted below. `base`
  // likewise has to match the first lane_rect after the walls: were it larger than what is
  // painted, stars would be missing from open sky.
  for (int i = 0; i < 2; ++i) {
    Vec2 tail = at(i ? 1.1f : -1.1f, BACK), foot = at(i ? 1.1f : -1.1f, FORE);
    walls[i] = {tail, tail + Vec2{0, 35}, foot + Vec2{0, 92}, foot};
  }
  const std::array<Vec2, 4> covers[3] = {base, walls[0], walls[1]};
  sky_under(covers);
  Rect f = frame;
  // Laid over sky and stars but under walls and deck, so it tints the background alone.
  draw_colored_polygon({f.pos(), {f.right(), f.y}, {f.right(), f.bottom()}, {f.x, f.bottom()}}, hex("06133862"));
  const Color accent = DYE[0];
  for (const auto& w : walls) quad(w[0], w[1], w[2], w[3], hex("0e213f"));
  lane_rect(-1.12f, 1.12f, FORE, BACK, hex("142743"));
  lane_rect(-1.0f, 1.0f, FORE, BACK, hex("3b5071"));

  // The deck scrolls by sliding its plates by less than one pitch of 0.098; a whole pitch wraps
  // back to 0, where plate k takes the place plate k - 1 had reached.
  const float shift_by = float(wrap(steps, 0.098));
  // Runs from far to near so that the posts of a near plate overlap the plates behind it. Plates
  // are 0.097 deep on a pitch of 0.098, and the deck colour below shows through as the joint.
  for (int k = 15; k >= -4; --k) {
    float z0 = 0.098f * k - shift_by;
    float z1 = std::min(BACK, z0 + 0.097f);
    // z1 is worked out before z0 is clamped, so a plate cut by the near edge keeps its far edge.
    // With shift 0, plate -4 runs from -0.392 to -0.295 and is drawn from -0.335; plate 13 would
    // start at 1.274, beyond BACK, and is skipped.
    z0 = std::max(z0, FORE);
    if (z0 >= z1) continue;
    // Plates darken with depth: the blend is 0.09 at z 0 and about 0.87 at the far edge.
    Color plate = hex("526886").lerp(hex("2b3d5b"), std::clamp(0.64f * z0 + 0.09f, 0.0f, 1.0f));
    Color inner{plate.r * 0.945f, plate.g * 0.945f, plate.b * 0.945f, plate.a};
    lane_rect(-0.963f, 0.963f, z0, z1, plate);
    lane_rect(-0.8f, 0.8f, z0, z1, inner);
    lane_rect(-0.96f, 0.96f, z0, z0 + 0.0021f, hex("a5bad45e"));
    const float depth = z1 - z0;
    // Everything at the sides is drawn twice, with s mirroring x around the centre line.
    for (float s : {-1.0f, 1.0f}) {
      lane_rect(0.823f * s, 0.834f * s, z0, z1, hex("21345652"));
      lane_rect(0.944f * s, 0.967f * s, z0, z1, hex("a5cef8"));
      lane_rect(0.981f * s, 1.056f * s, z0, z1, hex("122541"));
      lane_rect(1.071f * s, 1.14f * s, z0, z1, hex("4a6081"));
      lane_rect(1.095f * s, 1.115f * s, z0, z1, hex("b8d4ed"));
      lane_rect(1.013f * s, 1.033f * s, z0, z0 + 0.65f * depth, accent.with_alpha(0.68f));
      if (k % 2 == 0) {
        Vec2 p = at(1.1f * s, z0);
        float sc = size_at(z0);
        Vec2 top = p - Vec2{0, 20 * sc};
        quad(p + Vec2{-9, 3} * sc, p + Vec2{9, 3} * sc, top + Vec2{7, 0} * sc, top + Vec2{-7, 0} * sc, hex("132d50"));
        line(top - Vec2{6, 0} * sc, top + Vec2{6, 0} * sc, AQUA, 4 * sc);
        glow(top, 13 * sc, accent.with_alpha(0.7f));
      }
      if (k == 13 || k == 10 || k == 7 || k == 4 || k == 1) {
        Vec2 m = at(0.89f * s, z0 + 0.018f);
        float r = size_at(z0);
        for (int n = 0; n < 3; ++n) {
          // Three slanted strokes stacked upward, 8 units apart before the depth scale r.
          Vec2 o = m + Vec2{0, -8.0f * n * r};
          line(o + Vec2{-6, 3} * r, o + Vec2{6, -3} * r, hex("e3b76b"), 3 * r);
        }
      }
    }
    lane_rect(-0.006f, 0.006f, z0, z0 + 0.52f * depth, hex("d9e6fa8b"));
    if (k % 3 == 0) {
      float sc = size_at(z0);
      for (float x : {-0.49f, 0.49f}) {
        Vec2 o = at(x, z0);
        for (float side : {-1.0f, 1.0f}) line(o, o + Vec2{22 * side, 11} * sc, hex("d7ecff3b"), 3);
      }
    }
  }

  if (race) {
    // The sign of side() chooses which half of the deck is lit, since it multiplies each x below.
    const float track = float(race->side());
    lane_rect(0.02f * track, 0.96f * track, 0.018f, 1.18f, accent.with_alpha(0.073f));
    Vec2 a0 = at(0, 0.015f);
    line(a0, at(0, BACK), hex("b2d4f288"), 2);
    line(a0, at(0.966f * track, 0.015f), accent, 6);
    for (int j = 0; j < 3; ++j) {
      Vec2 c = at(0.49f * track, 0.023f + 0.024f * j);
      // Each mark lags the one before it by one radian, so the pulse travels away from the player,
      // with alpha between 0.36 and 0.94.
      Color col = accent.with_alpha(float(0.65 + 0.29 * std::cos(7 * clock - j)));
      for (float side : {-1.0f, 1.0f}) line(c, c + Vec2{16 * side, 7}, col, 3);
    }
    if (WalkerPtr mark = race->target(race->side()); mark && finite(mark->p)) {
      Vec2 c = project(vec(mark->p)) - Vec2{0, 20};
      float r = (mark->big ? 49.0f : 25.0f) * size_at(mark->p.y);
      // Four arcs of 0.84 radians, a quarter turn (1.571) apart, leave gaps of 0.73 and circle
      // slowly round the current target.
      for (int j = 0; j < 4; ++j) {
        float a = float(j * M_PI / 2 + 0.91 * clock);
        arc_points(c, r, a, a + 0.84f, 8, MILK, 2.3f);
      }
    }
  }
  line(at(-0.98f, 0.019f), at(0.98f, 0.019f), hex("0f2144"), 7);
  // The player's line doubles as a health warning and turns red at 2 hp or less.
  Color dash = race && race->hp <= 2 ? RED : AQUA;
  for (int k = 0; k < 14; ++k) {
    Vec2 a = at(-0.96f + 0.139f * k, 0.019f);
    line(a, a + Vec2{16, 0}, dash, 3);
  }
}

void Deck::battlefield() {
  // The load is measured before anything is drawn. A frame rate cap of 1 to 30 or a crowded scene
  // switches the whole frame to reduced detail; a max_fps below 1 is not read as a cap.
  size_t count = race ? race->shots.size() + feedback.size() + race->enemies.size() : feedback.size();
  reduced17 = (max_fps >= 1 && max_fps <= 30) || count >= REDUCED_ITEMS;
  // Budgets for this frame: monster() spends reactions17 on hit faces and arcs() spends
  // accents_left17 on rich sparks. They must be refilled before those calls, or the extras would
  // run out after the first busy frame.
  reactions17 = reduced17 ? 4 : NEAR_FACE_BUDGET;
  accents_left17 = reduced17 ? 5 : 16;

  quorvane();
  if (!race) return;

  if (const json& daily = jget(race->mission, "daily"); daily.is_object()) {
    const json& task = jget(daily, "task");
    // Element 8 is read only from an array long enough to have it.
    Color tint = Color::hex(task.is_array() && task.size() > 8 ? to_str(task[8]) : "");
    lane_rect(-0.96f, 0.96f, -0.17f, 1.17f, tint.with_alpha(0.105f));
    for (float s : {-1.0f, 1.0f})
      for (int k = 0; k < 16; ++k) {
        // The marks slide toward the player as steps grows, and wrap brings them back in at the
        // far end.
        float z = float(wrap(0.08 * k - 0.62 * steps, 1.22));
        lane_rect(0.98f * s, 1.015f * s, z, z + 0.04f, tint.with_alpha(0.85f));
      }
  }

  // Farthest first, so the nearest monsters lie on top; a walker whose position is
  // not a number is left out before sorting (it has no place in the order).
  order_.clear();
  // order_ borrows raw pointers from race->enemies for this frame, so the list must not change
  // before the loop below is done. The y limit leaves out walkers beyond the far edge of the deck.
  for (const WalkerPtr& e : race->enemies)
    if (e && finite(e->p) && e->p.y < 1.225f) order_.push_back(e.get());
  std::sort(order_.begin(), order_.end(), [](const Walker* a, const Walker* b) { return a->p.y > b->p.y; });
  for (const Walker* e : order_) monster(*e);

  // From here on the order is the layering: hammers lie over the impact particles, crates over
  // both, and the player's figure comes last so that nothing in this function hides it.
  night_scene17();
  arcs();
  projectiles();
  ForgeFx::fields(*this, *race);
  ForgeFx::impacts(*this, *race);
  ForgeFx::boss_fx(*this, *race);
  draw_drops();
  for (const PropPtr& b : race->props)
    if (b && !b->dead) crate(*b);
  warning_strip();
  InkFx::draw(*this, *race);
  avatars();
}

// --- monsters ----------------------------------------------------------------------

void Deck::monster(const Walker& e) {
  // Draws one walker from pose numbers built up in layers: the gait of its kind, then its action,
  // then the reaction to a hit. The sums are clamped at the end, so a new layer can be added
  // without checking the others. hop is a fraction of the width, roll an angle, and squash a
  // height factor around 1.
  if (!race || !finite(e.p)) return;
  const float depth = e.p.y;
  const Vec2 p = project(vec(e.p));
  double phase = wrap(e.big ? 1.17 * race->t : e.gait, 1.0);
  // st falls from 1 at the moment of a hit to 0 when the stagger of 0.16 is used up, and age runs
  // the other way: a stagger of 0.12 gives st 0.75 and age 0.25.
  const double st = std::clamp(std::isfinite(e.stagger) ? e.stagger / 0.16 : 0.0, 0.0, 1.0);
  const double age = 1 - st;
  const double stop = S(0, 0.018, st) * (1 - S(0.32, 0.72, age));
  // Holds the walk for a moment on impact. age * 0.16 is the time since the hit, 0.04 in the
  // example above, and the step takes back that much gait at the rate trot. As stop fades the gait
  // catches up, so there is no jump.
  if (stop > 0) phase = wrap(phase - stop * age * 0.16 * e.trot, 1.0);
  const double u = 2 * M_PI * phase;

  double w = 70 * size_at(depth) * e.s;
  // The big one ignores the usual depth scale and keeps a readable width: 164 at depth 0.78, about
  // 191 at 0.6, and never outside 105 to 192. The test after it drops a width that is zero,
  // negative or NaN.
  if (e.big) w = std::clamp(164 + (0.78 - depth) * 149, 105.0, 192.0);
  if (!(w > 0) || !std::isfinite(w)) return;

  double hop = 0.123 * std::max(0.0, -std::cos(2 * u));
  double roll = 0.102 * std::sin(u);
  double squash = 1 - 0.076 * std::cos(2 * u - 0.52);
  const int64_t kind = e.kind;
  // Some kinds scale the common gait and others replace it. Kind 3 is not listed here and keeps
  // the defaults, as does an unknown kind.
  switch (kind) {
    case 0: hop *= 0.39; roll *= 0.53; break;
    case 2:
    case 5:
      hop = 0.1 + 0.29 * std::max(0.0, std::sin(u));
      roll = 0.137 * std::cos(u);
      squash = 1 + 0.11 * std::sin(u - 0.51);
      break;
    case 1:
    case 4:
    case 7:
      hop = 0.23 + 0.14 * std::sin(u);
      roll = 0.14 * std::cos(u - 0.2);
      squash = 1 + 0.065 * std::cos(u);
      break;
    case 6:
    case 8: hop *= 1.45; break;
    default: break;
  }
  // Near 1 when a foot comes down, twice in each cycle; the second switch adds weight to that
  // moment, and the dust at the end waits for it.
  const double landing = std::max(0.0, std::cos(2 * u - 0.25));
  switch (kind) {
    case 0:
      squash -= 0.058 * landing;
      roll += 0.055 * std::sin(u - 0.32);
      break;
    case 2:
    case 5: {
      double coil = std::max(0.0, -std::sin(u + 0.5));
      squash -= 0.092 * coil;
      hop -= 0.062 * coil;
      break;
    }
    case 1:
    case 4:
      roll += 0.106 * std::sin(2 * u - 0.4);
      squash += 0.061 * std::cos(2 * u - 0.22);
      break;
    case 3:
    case 6:
    case 8:
      roll += std::sin(u - 0.35) * (e.big ? 0.034 : 0.14);
      squash -= landing * (e.big ? 0.028 : 0.064);
      break;
    default: break;
  }
  if (e.action == "tell") {
    // The wind-up presses the body down by up to 0.146 with a fast tremble, and the release starts
    // stretched by 0.143 and settles.
    double pr = S(0, 0.96, e.phase);
    squash -= 0.146 * pr;
    roll += 0.078 * pr * std::sin(26 * e.phase);
  } else if (e.action == "release") {
    squash += 0.143 * (1 - S(0, 0.31, e.phase));
  }
  // The ink caster swells and shivers while it winds up.
  if (e.ink && race->ink.caster && race->ink.caster->uid == e.uid) {
    // A charge that is not finite counts as 0. Width grows up to 1.22 times at full charge, while
    // the squeeze follows half a sine and is strongest at charge 0.5, so it is gone again when the
    // charge is full.
    const double q = std::isfinite(race->ink.charge) ? race->ink.charge : 0.0;
    w *= 1 + 0.22 * q;
    squash *= 1 - 0.13 * std::sin(M_PI * q);
    roll += 0.048 * std::sin(10 * M_PI * q);
  }

  const double fl = std::clamp(std::isfinite(e.flash) ? e.flash / 0.074 : 0.0, 0.0, 1.0);
  // The knock comes early in the stagger and the swing back later: rebound starts at age 0.41 and
  // peaks near 0.7.
  const double kick = S(0, 0.19, age) * (1 - S(0.32, 0.85, age));
  const double rebound = std::sin(M_PI * std::clamp((age - 0.41) / 0.59, 0.0, 1.0));
  const double d = e.uid % 2 != 0 ? 1.0 : -1.0;  // the boss (-1) and negative odd uids face right
  if (e.big) {
    squash -= 0.062 * fl;
    roll += 0.039 * fl;
  } else {
    squash += -0.096 * kick + 0.094 * rebound;
    roll += (-0.13 * rebound + 0.052 * fl) * d;
  }
  // Keeps the height factor positive and near 1 whatever the layers add up to; eye_pair() relies
  // on a value above 0.
  squash = std::clamp(squash, e.big ? 0.885 : 0.81, 1.18);

  const float wf = float(w);
  // Only the feet move with sway, hop and knock. The ground point p stays, so the shadow remains
  // on the deck and shrinks as the body rises: a hop of 0.3 leaves 0.64 of the width.
  Vec2 feet = p + Vec2{float((0.031 * std::sin(u) + 0.087 * kick - 0.034 * rebound) * d), float(-hop - 0.169 * kick)} * wf;
  shadow(p, float(w * (0.87 - 0.77 * hop)));
  const Vec2 centre = feet - Vec2{0, 0.45f * wf};
  if (e.big) {
    glow(centre, 0.72f * wf, hex("ff506475"));
    feet.y -= float(5 * fl);
  }
  const bool elite = e.s > 1.15;
  if (elite) ground_glow(p, 0.46f * wf, 0.12f * wf, hex("ff932d93"));

  // Channels above 1 brighten the sprite; a full flash gives 1.91, 0.63, 0.52. Ink multiplies this
  // colour, but frost replaces it, so a frosted walker shows neither.
  Color tint{float(1 + 0.91 * fl), float(1 - 0.37 * fl), float(1 - 0.48 * fl), 1};
  if (e.ink) tint = tint * Color{2.5f, 0.72f, 1.08f, 1};
  if (e.frost > 0) {
    tint = hex("82faff");
    arc_points(centre, 0.49f * wf, 0, 2 * PI, 16, AQUA, 2);
  }
  const float angle = float(roll + 0.246 * kick * d);
  const bool flip = d < 0;
  // An unknown kind still gets its shadow and marks, but no body, since the tables have no entry
  // for it.
  const bool known = kind >= 0 && kind <= 8;
  if (known) rigs.draw(*this, lookup(std::string("moon_feral")), int(kind), phase, feet, wf, angle, float(squash), tint, flip);

  if (known && (stop > 0.27 || (e.big && fl > 0.46)) && w > 38 && reactions17 > 0) {
    // eye_pair() gets the same phase, feet, width, angle, squash and flip as the body above; a
    // difference in any of them would move the crosses off the drawn eyes.
    comic_hit(rigs.eye_pair(int(kind), phase, feet, wf, angle, float(squash), flip, CELLS[kind]), wf, float(kick),
              float(std::max(stop, fl)), float(d));
    --reactions17;
  }
  if (e.frozen > 0 && !e.big) {
    Vec2 c = feet + Vec2{0, -0.38f * wf};
    Vec2 h{0.44f * wf, 0.43f * wf};
    Vec2 tl = c - h, tr{c.x + h.x, c.y - h.y}, bl{c.x - h.x, c.y + h.y};
    draw_colored_polygon({tl, tr, c + h, bl}, hex("61e6ff56"));
    line(tl, tr, AQUA, 2);
    line(tl, bl, hex("c5f5ff"), 2);
    gem(tl, 6, WHITE, 0, 4);
  }
  if (e.big) {
    Vec2 star = feet - Vec2{0, 0.97f * wf};
    // The star hangs above the head but never higher than BOSS_STAR_TOP, however tall the body
    // stands.
    star.y = std::max(star.y, BOSS_STAR_TOP);
    gem(star, 14, GOLD, 0, 6);
  }
  if (elite && !e.big) {
    arc_points(centre, 0.5f * wf, 1.21f * PI, 1.83f * PI, 10, GOLD, 2.7f);
    // The bar appears after the first damage. It is 28 wide: half health ends it at p.x, and an
    // empty one has no length.
    if (e.hp < e.max) {
      line(p - Vec2{14, 0}, p + Vec2{14, 0}, INK, 5);
      line(p - Vec2{14, 0}, p + Vec2{float(28 * std::clamp(ratio(e.hp, e.max), 0.0, 1.0) - 14), 0}, GOLD, 3);
    }
  }
  // Dust is kicked up only when a near walker touches down and is neither frosted nor held by a
  // hit. The sine's sign switches sides between the two steps of a cycle.
  if (landing > 0.26 && hop < 0.075 && depth < 0.55 && !(e.frost > 0) && stop < 0.14)
    step17(p, wf, float(landing), sign(std::sin(u + 1)));
}

void Deck::ground_glow(Vec2 p, float rx, float ry, Color c) {
  // Four shrinking ovals add up under additive blending, so the middle, covered by all of them, is
  // brightest. The material has to go back to Normal, or whatever is drawn next would be added as
  // well.
  draw_set_material(Material::Additive);
  for (int k = 0; k < 4; ++k) {
    float f = 1 - 0.22f * k;
    oval(p, rx * f, ry * f, c.with_alpha(c.a * (0.16f + 0.08f * k)));
  }
  draw_set_material(Material::Normal);
}

void Deck::comic_hit(const std::array<Vec2, 2>& eyes, float w, float snap, float daze, float dir) {
  // Marks both eyes with a cross, its second stroke being the first turned a quarter. The size
  // follows the walker's width within 3 to 9.5, and a width of 100 gives 6.4. Reduced detail stops
  // before the stars around the head.
  float size = std::clamp(0.064f * w, 3.0f, 9.5f);
  for (Vec2 eye : eyes) {
    disk(eye, 1.18f * size, hex("390f2d"));
    Vec2 l{0.72f * size, 0.76f * size};
    line(eye - l, eye + l, MILK, 0.48f * size);
    line(eye - perp(l), eye + perp(l), MILK, 0.48f * size);
  }
  if (reduced17) return;
  Vec2 crown = (eyes[0] + eyes[1]) / 2 + Vec2{-0.36f * dir, -0.33f} * w;
  Vec2 g = unit(-0.9f * dir - 0.85f * daze);
  gem(crown + g * (0.14f * w), size * (1.26f + snap), GOLD.with_alpha(daze), 0.52f + snap, 5);
  gem(crown - perp(g) * (0.18f * w), 1.28f * size, MILK.with_alpha(daze), 0.21f - snap, 4);
}

void Deck::step17(Vec2 p, float w, float k, float side) {
  if (reduced17 || k < 0.14f) return;
  Vec2 e = p + Vec2{side * (0.43f + 0.16f * k), -0.12f * k} * w;
  line(p + Vec2{0.31f * side, -0.01f} * w, e, rgba(0.68f, 0.89f, 1.0f, 0.77f * k), 1.8f);
  disk(e, 1.2f + 1.8f * k, rgba(0.74f, 0.9f, 1.0f, 0.83f * k));
  disk(e + Vec2{-3 * side, -5}, 1.4f, rgba(0.82f, 0.9f, 1.0f, 0.6f * k));
}

// --- hammers ---------------------------------------------------------------------

Vec2 Deck::fly_pos(Vec2f point) const {
  // Hammers fly above the deck: the lift eases from 65 near the player to 26 farther out, then
  // shrinks with depth. Trails use this function too, so they meet the hammer they belong to.
  float lift = float(65 + (26 - 65) * S(0.025, 0.36, point.y));
  return project(vec(point)) - Vec2{0, lift * size_at(point.y)};
}

float Deck::hammer_radius17(const Hammer& a, float density, bool lead, float z) const {
  double power = race ? race->power_scale : 1.0;
  // A crowd makes hammers smaller, but the lead gives up less. At density 0.405 the first factor
  // is about 0.51, and the lead's correction of 1.49 brings it back to about 0.75.
  double r = (0.17 + 0.83 * density) * power * (21 + 1.46 * a.tier) * (a.blast ? 1.2 : 1.0) * (0.58 + 0.42 * size_at(z));
  if (lead) r *= 1 + 0.82 * (1 - density);
  if (!a.back) {
    r *= lead ? 1.52 : 1.1 + (1.38 - 1.1) * density;
    r = std::min(r, lead ? 52.0 : 40.0);
  } else {
    r *= 0.88;
  }
  // The giant path overrides the cap of 52 just applied: the lead ends between 52 and 70. scale17
  // multiplies last and is not bound by these limits.
  if (lead && race && race->path_id == "giant") r = std::clamp(1.63 * r, 52.0, 70.0);
  return float(r * a.scale17);
}

void Deck::projectiles() {
  if (!race) return;
  const size_t count = race->shots.size();
  if (count == 0) return;
  // Falls by 0.005 per hammer down to a floor: 40 hammers give 0.8, and 119 or more give 0.405.
  // Size, trail length and opacity all follow it, so a big volley costs less and stays legible.
  const float density = std::clamp(1 - 0.005f * float(count), 0.405f, 1.0f);
  const bool busy = count > size_t(BUSY_VOLLEY) || (reduced17 && count > 19);
  // How many lead hammers get the full treatment in this frame, handed out in the order of
  // race->shots.
  int detailed = reduced17 ? 3 : 8;
  const bool swarm = count > size_t(SWARM_VOLLEY);
  // Later tests win: garden overrides homing, and an active forge overrides both and recolours the
  // blast hammers as well.
  Color plain = GOLD;
  if (race->homing) plain = hex("64ffc6");
  if (race->part == "garden") plain = hex("76baff");
  Color hot = hex("ff583a");
  if (race->forge.active) {
    plain = race->forge.color;
    hot = race->forge.color.lerp(hex("ff8735"), 0.48f);
  }
  const Rect bounds = frame.grow(160);

  for (const HammerPtr& ap : race->shots) {
    if (!ap) continue;
    const Hammer& a = *ap;
    // Hammers still waiting on their delay, with unusable numbers or too far behind the player are
    // skipped before projection. The next test drops those more than 160 outside the frame, a
    // margin that leaves room for size and glow.
    if (a.delay > 0 || !finite(a.p) || a.p.y <= -0.9f || !std::isfinite(a.spin)) continue;
    const Vec2 p = fly_pos(a.p);
    if (!finite(p) || !bounds.has_point(p)) continue;
    const bool child = a.child17;
    const bool lead = a.lead && !a.back && !child;
    // The first match decides: a child's own colours, then the return colour, then blast, then the
    // plain one.
    Color tint = child ? hex(a.back ? "98fff3" : "6aff98") : a.back ? AQUA : a.blast ? hot : plain;
    const float depth = a.p.y;
    const float r = hammer_radius17(a, density, lead, depth);
    if (!std::isfinite(r) || r < 0.1f) continue;
    const bool primary = lead && detailed > 0;
    // In a busy frame these hammers lose their trail and rings, and at most a short line remains.
    // A lead that still had budget is never compact.
    const bool compact = busy && !primary && (reduced17 || a.back || depth > FAR_DEPTH);
    const float spin = float(a.spin);

    if (child) {
      split_tail17(a, p, r, tint);
    } else if (!compact) {
      hammer_tail(a, p, tint, r, density);
      if (!lead) {
        if (density > 0.56f) arc_points(p, 1.27f * r, spin - 2.48f, spin - 1.06f, 9, tint.with_alpha(0.88f), 2.45f);
        if (count < 8 && !reduced17) arc_points(p, 1.39f * r, spin + 1.05f, spin + 2.13f, 8, hex("ffffffaf"), 1.85f);
      }
    } else if (!a.back && tail_count(a) >= 2 && (!swarm || std::fabs(a.arc) < 0.01)) {
      // The line starts at the last sample but one. In a swarm, hammers on a curved path go
      // without it.
      Vec2f s = a.tail[tail_count(a) - 2];
      if (finite(s) && s.y > -0.9f) {
        Vec2 o = fly_pos(s);
        if (finite(o) && dist(o, p) > 1) draw_line(o, p, tint.with_alpha(0.61f), 3, false);
      }
    }
    if (primary) {
      --detailed;
      if (race->forge.active) ForgeFx::stamp(*this, *race, p, a, r);
      if (!reduced17) glow(p, 1.46f * r, tint.with_alpha(0.53f));
      whirl17(p, r, spin, tint, a.blast);
    } else if (child) {
      arc_points(p, 1.13f * r, spin, spin + 2.13f, 7, tint, 2.1f, false);
    }
    Color modulate = a.back ? hex("a0e9ff98") : lead ? WHITE : WHITE.with_alpha(0.65f + 0.35f * density);
    // The hammer itself is drawn after its trail and whirl and so lies on top of them.
    pen(std::string("fly"), p, {3 * r, 3 * r}, spin, modulate);
    if (!compact && !child && a.blast && density > 0.65f) gem(p + unit(spin) * (1.31f * r), 6, GOLD, spin, 4);
  }
}

void Deck::hammer_tail(const Hammer& a, Vec2 p, Color tint, float r, float density) {
  // Builds the trail from stored samples, oldest first, and ends it at the hammer. A sparse scene
  // uses up to 7 samples; at density 0.405 it is ceil(2.8) = 3.
  const size_t n = tail_count(a);
  if (n < 2) return;
  const size_t take = std::min(n, size_t(std::ceil(7 * density)));
  pts_.clear();
  for (size_t i = n - take; i < n; ++i) {
    Vec2f s = a.tail[i];
    if (!finite(s) || s.y <= -0.9f) continue;
    Vec2 q = fly_pos(s);
    // Points closer than 0.8 to the last one kept are dropped, so the polyline has no segments of
    // almost no length, which have no clear direction. pts_ is a scratch buffer that arcs() also
    // refills.
    if (!finite(q) || (!pts_.empty() && dist(q, pts_.back()) < 0.8f)) continue;
    pts_.push_back(q);
  }
  if (pts_.empty() || dist(p, pts_.back()) >= 0.8f) pts_.push_back(p);
  const size_t m = pts_.size();
  if (m < 2) return;
  if (reduced17) {
    draw_polyline(pts_, tint.with_alpha(0.18f * density), 0.74f * r, false);
    draw_polyline(pts_, tint.with_alpha(0.76f * density), a.blast ? 3.3f : 2.6f, false);
    return;
  }
  const bool lead = a.lead;
  // One colour per point, so cols_ must have the length of pts_. m is at least 2 here, which keeps
  // the division by m - 1 valid. Squaring f makes the wide stroke fade toward the old end faster
  // than the thin one.
  cols_.resize(m);
  for (size_t i = 0; i < m; ++i) {
    float f = float(i) / float(m - 1);
    cols_[i] = tint.with_alpha(f * f * (lead ? 0.62f : 0.34f) * density);
  }
  draw_polyline_colors(pts_, cols_, r * (lead ? 0.78f : 0.56f), false);
  for (size_t i = 0; i < m; ++i) cols_[i] = tint.with_alpha(float(i) / float(m - 1) * (lead ? 0.97f : 0.87f) * density);
  draw_polyline_colors(pts_, cols_, lead ? (a.blast ? 5.6f : 4.4f) : 2.8f, true);
  if (!lead) return;
  // The bright core leaves out the two oldest points when there are enough of them, so it is
  // shorter than the coloured trail.
  std::vector<Vec2> core(m > 4 ? pts_.begin() + 2 : pts_.begin(), pts_.end());
  draw_polyline(core, MILK.with_alpha(0.71f * density), 1.45f, true);
  // A returning lead gets an arrowhead at the third point from the end, its two strokes running
  // back against the direction of flight.
  if (a.back && m >= 4) {
    Vec2 q = pts_[m - 3];
    Vec2 d = pts_[m - 2] - q;
    float len = d.length();
    if (len > 0) {
      Vec2 g = d / len;
      for (float side : {-1.0f, 1.0f}) line(q, q + (-g + perp(g) * (0.64f * side)) * 10, MILK, 2.3f);
    }
  }
}

void Deck::split_tail17(const Hammer& a, Vec2 p, float r, Color c) {
  const size_t n = tail_count(a);
  if (n == 0) return;
  const size_t back = reduced17 ? 3 : 5;
  // Takes the fifth newest sample, or the third with reduced detail, and the oldest one when the
  // tail is shorter. Two lines from either side of that point meet at the hammer as a thin wedge.
  // The distance test above the division rules out dividing by zero.
  Vec2f s = a.tail[n >= back ? n - back : 0];
  if (!finite(s) || s.y <= -0.9f) return;
  Vec2 o = fly_pos(s);
  if (!finite(o) || dist(o, p) <= 1) return;
  if (reduced17) {
    draw_line(o, p, c.with_alpha(0.81f), 2.3f, false);
    return;
  }
  Vec2 d = perp((p - o) / dist(o, p)) * std::min(0.42f * r, 7.0f);
  line(o + d, p, c.with_alpha(0.91f), 2.7f);
  line(o - d, p, MILK.with_alpha(0.83f), 1.7f);
  gem(o, 4.9f, c.with_alpha(0.97f), float(0.7 * a.spin), 4);
}

void Deck::whirl17(Vec2 p, float r, float angle, Color tint, bool hot) {
  // The sweep trails the hammer's angle by a quarter turn. Three nested arcs share one end but
  // start later, get thinner and grow stronger, which gives a tapering blade; reduced detail keeps
  // only the bright edge and the tip.
  const float end = angle - 1.571f, sweep = hot ? 1.74f : 1.38f, start = end - sweep;
  if (!reduced17) {
    for (int j = 0; j < 3; ++j)
      arc_points(p, r * (1.31f - 0.031f * j), start + 0.237f * j * sweep, end, 10, tint.with_alpha(0.36f + 0.18f * j),
                 r * (0.27f - 0.084f * j));
    arc_points(p, 1.4f * r, start + 0.49f, end + 0.04f, 10, MILK.with_alpha(0.88f), 1.7f);
    arc_points(p, 1.16f * r, start + PI, end + PI - 0.43f, 10, tint.with_alpha(0.68f), 2.7f);
  }
  arc_points(p, 1.135f * r, start + 0.11f, end, 12, MILK, 2.85f);
  gem(p + unit(end) * (1.34f * r), std::clamp(0.25f * r, 5.0f, 11.0f), MILK, angle, 4);
}

// --- feedback particles -------------------------------------------------------------

void Deck::arcs() {
  // Draws the short-lived particles by type. In a busy frame, particles above the screen line of
  // FAR_DEPTH take cheaper forms, since a smaller screen y means farther away.
  const size_t n = feedback.size();
  const bool busy = n > size_t(BUSY_IMPACTS) || (reduced17 && n > 17);
  const float far_line = at(0, FAR_DEPTH).y;
  const double t = race ? race->t : 0.0;
  for (const Particle& f : feedback) {
    // Written as !(x > 0) so that NaN is refused along with zero and negatives; the division below
    // then has a positive span.
    if (!(f.span > 0) || !(f.r > 0) || !std::isfinite(f.r) || !std::isfinite(f.spin)) continue;
    const double life = f.age / f.span;
    if (!std::isfinite(life) || life < 0 || life >= 1 || !finite(f.at)) continue;
    const float L = float(life), v = 1 - L, r = float(f.r), spin = float(f.spin);
    const bool distant = busy && f.at.y < far_line;
    const Vec2 at_ = f.at;
    if (f.type == "spark") {
      // The first near sparks in list order get the detailed impact until the budget is spent; the
      // rest become two small gems, or a plain cross when distant.
      if (accents_left17 > 0 && !distant && r <= 24) {
        --accents_left17;
        impact17(f, at_, L, f.c);
        continue;
      }
      float rho = r * (0.4f + 0.6f * L);
      if (distant && r <= 23) {
        draw_line(at_ - Vec2{rho, 0}, at_ + Vec2{rho, 0}, f.c.with_alpha(v), 2, false);
        draw_line(at_ - Vec2{0, 0.64f * rho}, at_ + Vec2{0, 0.64f * rho}, MILK.with_alpha(v), 2, false);
      } else {
        gem(at_, rho, f.c.with_alpha(0.9f * v), spin + 1.4f * L, 6);
        gem(at_, 0.56f * rho, MILK.with_alpha(v), spin, 4);
      }
    } else if (f.type == "burst") {
      // Opens fast and then slows: at half its life the ring already has 0.875 of its radius.
      float rho = r * (1 - v * v * v);
      if (rho < 0.65f) continue;
      if (r >= 126) {
        blast17(at_, rho, f.c, spin, L);
      } else if (distant && r < 90) {
        arc_points(at_, rho, 0, 2 * PI, 14, f.c.with_alpha(v), 4 * v + 0.25f, false);
        disk(at_, 0.5f * rho, GOLD.with_alpha(0.32f * v));
      } else {
        arc_points(at_, rho, 0, 2 * PI, 31, f.c.with_alpha(v), 10 * v + 0.1f);
        arc_points(at_, 0.86f * rho, 0, 2 * PI, 31, MILK.with_alpha(v), 3 * v + 0.1f);
        for (int k = 0; k < 7; ++k) {
          Vec2 q = at_ + unit(2 * PI * k / 7 + spin) * (0.53f * rho);
          disk(q, 0.39f * rho * v, f.c.with_alpha(v));
          disk(q, 0.26f * rho * v, GOLD.with_alpha(v));
        }
        gem(at_, 1.3f * rho * v, MILK.with_alpha(v), spin, 9);
      }
    } else if (f.type == "beam") {
      // dest is a variant whose meaning depends on the type: the far end for a beam, the drift for
      // a shard, an icon name for a join. A beam or shard holding another alternative is skipped,
      // and a join falls back to a default icon.
      const Vec2* end = std::get_if<Vec2>(&f.dest);
      if (!end || !finite(*end) || dist(*end, at_) <= 1) continue;
      if (distant && end->y < far_line && r <= 4) {
        line(at_, *end, f.c.with_alpha(v), r);
        continue;
      }
      const int segs = r > 4 ? 9 : 4;
      const float bend = 13 * std::sin(spin + at_.y);
      const float wiggle = float(std::floor(48 * t));  // the wave changes 48 times per second of shift time
      pts_.assign(1, at_);
      for (int i = 1; i < segs; ++i) {
        float u = float(i) / segs;
        Vec2 q = at_ + (*end - at_) * u;
        // The sine envelope is 0 at both ends, so the wave moves the middle of the beam but never
        // its end points.
        q.x += (bend + 7 * std::sin(4 * PI * u + spin + wiggle)) * std::sin(PI * u);
        pts_.push_back(q);
      }
      pts_.push_back(*end);
      draw_polyline(pts_, f.c.with_alpha(0.27f * v), 2.2f * r, true);
      draw_polyline(pts_, f.c.with_alpha(0.88f * v), r, true);
      draw_polyline(pts_, MILK.with_alpha(v), 0.32f * r, true);
    } else if (f.type == "shard") {
      const Vec2* drift = std::get_if<Vec2>(&f.dest);
      if (!drift || !finite(*drift)) continue;
      // Drifts evenly and falls with the square of its life: halfway through, the fall is 93 *
      // 0.25, about 23.
      Vec2 q = at_ + *drift * L + Vec2{0, 93 * L * L};
      Vec2 h = unit(spin + 7 * L) * r;
      quad(q - h, q + perp(h) * 0.44f, q + h, q - perp(h) * 0.63f, f.c.with_alpha(std::min(1.0f, v + 0.1f)));
    } else if (f.type == "join") {
      Vec2 home = race ? project({float(race->lane), 0}) : at_;
      // Flies to the player's lane, starting slowly and on an arc: at half its life it has covered
      // a quarter of the way and is 86 above the straight line.
      Vec2 q = at_ + (home - at_) * (L * L) - Vec2{0, 86 * std::sin(PI * L)};
      glow(q, 34, f.c);
      const std::string* key = std::get_if<std::string>(&f.dest);
      icon(key ? *key : device_icon(0, 0), q, 59, 2 * PI * L);
    }
  }
}

// One spark in detail, in two looks: a lasting small one pops into three puffs and a ring, a brief
// one is a slash. The rays are spread evenly, five at 1.257 radians or three at 2.094, a full turn
// either way. A radius of 15 gives an extent of 20.85, within the limits of 14 and 29.
void Deck::impact17(const Particle& f, Vec2 p, float L, Color c) {
  const float v = 1 - L, r = float(f.r), a = float(f.spin);
  const bool pop = f.span >= 0.17 && r <= 24;
  const float extent = std::clamp(1.39f * r, 14.0f, 29.0f);
  const float travel = 1 - v * v * v;
  const float rho = extent * (0.48f + 0.64f * travel);
  if (pop) {
    for (int j = 0; j < 3; ++j) {
      Vec2 q = p + unit(-2.66f + 0.97f * j + 0.14f * std::cos(a)) * (rho * (0.56f + 0.57f * travel)) - Vec2{0, 7 * L};
      disk(q, 0.31f * rho * v, hex("c0eaff").with_alpha(0.73f * v));
      disk(q - Vec2{0, 2}, 0.225f * rho * v, WHITE.with_alpha(0.89f * v));
    }
    arc_points(p, 0.93f * rho, a, a + 4.07f, 13, c.with_alpha(0.87f * v), 1.5f + 1.5f * v);
  } else {
    Vec2 g = unit(a + 0.16f * L);
    Vec2 hub = p + g * (0.12f * rho);
    line(hub - g * (1.34f * rho), hub + g * (1.34f * rho), c.with_alpha(0.73f * v), 5 * v + 0.6f);
    line(hub - g * (1.46f * rho), hub + g * (1.46f * rho), MILK.with_alpha(0.96f * v), 2.2f * v + 0.4f);
  }
  const int rays = pop ? 5 : 3;
  for (int i = 0; i < rays; ++i) {
    Vec2 n = unit(a + i * (pop ? 1.257f : 2.094f));
    Vec2 from = p + n * (rho * (0.43f + 0.59f * travel));
    Vec2 tip = from + n * (extent * (0.3f + 0.32f * v));
    line(from, tip, c.with_alpha(v), 2 + 1.5f * v);
    disk(tip, 1.98f * v, MILK);
  }
  gem(p, 0.76f * rho * v, c.with_alpha(0.98f * v), a + 0.52f * L, 6);
  gem(p, 0.48f * rho * v, MILK.with_alpha(v), a - 0.15f, 4);
}

void Deck::blast17(Vec2 p, float rho, Color c, float spin, float L) {
  const float v = 1 - L;
  // At the heroine's end only the upper half fans out.
  const bool low = p.y > deck_y() - 144;
  // Angles from PI to 2 * PI point upward on screen. The same number of rays is then packed into
  // half the turn, 15 degrees apart in place of 30 at full detail.
  const float start = low ? PI : spin + 0.49f * L, sweep = low ? PI : 2 * PI;
  const int n = reduced17 ? 7 : 12;
  for (int i = 0; i < n; ++i) {
    float alpha = start + (i + 0.5f) * sweep / n;
    float reach = rho * (0.91f + 0.12f * std::sin(2.13f * i + spin));
    // The inner end moves from 0.44 to 0.84 of the reach during the blast, so the rays get shorter
    // as they fade.
    Vec2 inner = p + unit(alpha) * (reach * (0.44f + 0.4f * L));
    Vec2 tip = p + unit(alpha) * reach;
    if (!reduced17) {
      line(inner, tip, c.with_alpha(0.53f * v), 8 * v + 0.5f);
      if (i % 2 == 0) gem(tip, 11 * v, GOLD, alpha + 4 * L, 4);
    }
    line(inner + (tip - inner) * 0.41f, tip, MILK.with_alpha(v), 3 * v + 0.5f);
  }
  // Each ring piece takes 0.29 of the sweep out of a third, which leaves gaps between the three.
  for (int k = 0; k < 3; ++k) {
    float s0 = start + k * sweep / 3 + 0.046f;
    arc_points(p, 0.9f * rho, s0, s0 + 0.29f * sweep, 15, c.with_alpha(0.68f * v), 10 * v + 0.5f);
    arc_points(p, 0.86f * rho, s0, s0 + 0.27f * sweep, 15, MILK.with_alpha(0.92f * v), 2.7f * v + 0.2f);
  }
}

// --- props, quake warning, ground marks ---------------------------------------------

void Deck::crate(const Prop& b) {
  if (!race || !finite(b.p)) return;
  const float z = b.p.y;
  Vec2 p = project(vec(b.p));
  // Compares addresses, so only the very object the model names as active is lit, even if another
  // prop has equal values.
  const bool lit = race->active_prop().get() == &b;
  // Starts near 1 on a hit and fades; it has no upper limit here, which is why the icon colour
  // below caps it at 1.
  const float flare = std::isfinite(b.flash) ? float(std::max(0.0, b.flash) / 0.083) : 0.0f;
  const bool gate = b.type == "gate";
  const float width = std::clamp(195 * size_at(z), 114.0f, 193.0f);
  const float height = gate ? 0.57f * width : 87;
  // The bob and the hit recoil move p before the box is built, so all parts of the prop travel
  // together. b.age shifts the bob's phase, which keeps props of different age out of step.
  p.y += float(2 * std::sin(3.7 * clock + b.age)) - 1.7f * flare;
  const Rect r{p.x - width / 2, p.y - height, width, height};
  const Color c = gate ? AQUA : RED;
  const double strength = std::clamp(ratio(b.hp, b.max), 0.0, 1.0);

  shadow(p, width);
  if (lit) {
    oval(p, 0.57f * width, 10, c.with_alpha(0.28f));
    for (float s : {-1.0f, 1.0f})
      gem({p.x + s * 0.43f * width, r.center().y}, float(8 + 2 * std::sin(13 * clock)), c, float(0.7 * clock), 4);
  }

  if (b.type == "rescue") {
    const json& crew = jget(jget(*settings, "campaign"), "crew");
    const int64_t goal = jint(race->mission, "goal", -1);
    std::string key = "pet_ember";
    // The mission's goal is an index into the crew list. Every step to crew[goal][1] is checked,
    // and the default picture stays when one of them fails.
    if (crew.is_array() && goal >= 0 && goal < int64_t(crew.size()) && crew[goal].is_array() && crew[goal].size() > 1)
      key = to_str(crew[goal][1]) + (goal <= 2 ? "_gasp" : "");
    // Keeps the picture's centre at y 196 or lower on screen, even for a prop far up the deck.
    Vec2 q{p.x, std::max(196.0f, p.y - 58)};
    glow(q, 94, hex("ffcf52bc"));
    box({q.x - 57, q.y - 58, 114, 115}, hex("5f3318ed"), 32, GOLD, 4, 5);
    pen(key, q, {89, 89}, float(0.12 * std::sin(8 * clock)));
    for (float s : {-1.0f, 1.0f}) line({q.x + 39 * s, q.y - 41}, {q.x + 39 * s, q.y + 41}, hex("ffb33b"), 6);
    text("救 " + jstr(race->mission, "person"), q.x, q.y - 60, 21, GOLD, 5);
    bar({q.x - 50, q.y + 38, 100, 13}, strength, GOLD);
  } else if (gate) {
    // A gate worth n shows n - 1 panels behind it, three at most. They are drawn from the highest
    // down, so each nearer one covers the last.
    const int64_t ghosts = std::clamp<int64_t>(b.n - 1, 0, 3);
    for (int64_t j = ghosts; j >= 1; --j) {
      float g = 1.6f * j;
      box({r.x + g, r.y + g - 12 * j, r.w - 2 * g, r.h - 2 * g}, hex("2b87d9bd"), 7, hex("acfaff"), 1);
    }
    box(r, hex("197ac6cf"), 8, lit ? AQUA : hex("68cbf5"), 3, 4);
    box({r.x + 6, r.y + 6, r.w - 12, 0.36f * r.h}, hex("71faff31"), 4);
    for (float x : {r.x, r.right()}) {
      line({x, r.bottom() + 2}, {x, r.y - 2}, INK, 12);
      line({x, r.bottom()}, {x, r.y}, hex("7ba4c3"), 7);
      line({x, r.bottom() - 6}, {x, r.y + 8}, AQUA, 3);
      glow({x, r.y}, 19, CYAN);
    }
    text("+" + std::to_string(b.n), r.center().x, r.center().y - 7, std::round(27 + 5 * flare), WHITE, 4);
    text("穿门加锤", p.x, p.y - 14, 14, hex("bcfffa"), 3);
    // A gate's bar shows b.hit against b.max, where the other two kinds of prop show the remaining
    // strength.
    bar({r.x + 13, p.y - 5, width - 26, 6}, std::clamp(ratio(b.hit, b.max), 0.0, 1.0), AQUA);
  } else {
    const bool repair = race->tier > 2;
    const std::string title = repair ? "修复补给" : "重锤升级";
    const std::string key = repair ? "solar" : device_icon(int(std::clamp<int64_t>(b.n, 0, 3)), 0);
    const Color hue = hex("b9324f");
    const Rect body{r.x + 5, r.y + 2, r.w - 10, r.h - 10};
    box(body, hex("08162ddc"), 14, lit ? c : hue.lightened(0.16f), 3, 4);
    glow(body.center() - Vec2{0, 9}, 0.5f * width, c.with_alpha(0.47f));
    float iy = body.y + 0.38f * body.h - 2.5f * float(std::sin(4.5 * clock)) + 4 * flare;
    icon(key, {p.x, iy}, 0.77f * body.h, float(0.079 * std::sin(3.8 * clock)), WHITE.lerp(c, 0.27f * std::min(flare, 1.0f)));
    for (float s : {-1.0f, 1.0f}) {
      float x = p.x + s * (width / 2 - 12);
      line({x, r.y + 14}, {x, p.y - 17}, INK, 13);
      line({x, r.y + 14}, {x, p.y - 17}, hue, 8);
      for (int j = 0; j < 4; ++j) {
        // Four flames on each post burn down with strength: at 0.5 those for 0, 0.22 and 0.44
        // stand and the one for 0.66 is out. The lowest never goes out.
        if (strength < 0.22 * j) continue;
        float y = p.y - 17 - j * (height - 27) / 4;
        float fw = 8 + 3 * std::sin(float(j));
        quad({x - fw, y}, {x + fw, y}, {x + 0.58f * fw, y - 12}, {x - 0.4f * fw, y - 18}, c);
        line({x - 0.3f * fw, y - 16}, {x + 0.6f * fw, y - 12}, MILK, 2);
      }
    }
    box({r.x + 8, p.y - 35, width - 16, 34}, hue, 8, c, 2, 3);
    // Rounds up and stays at 1 or above, so a prop with 0.2 hp left does not read 0. The upper
    // limit keeps the conversion to an integer in range.
    double left = std::clamp(std::ceil(std::isfinite(b.hp) ? b.hp : 1.0), 1.0, 1e9);
    text(std::to_string(int64_t(left)), p.x, p.y - 21, std::round(24 + 3 * flare), MILK, 4);
    bar({r.x + 13, p.y - 11, width - 26, 7}, strength, c);
    if (lit) {
      box({p.x - 47, r.y - 12, 94, 22}, INK, 9, c, 1);
      text(title, p.x, r.y - 2, 15, c, 1);
    }
    if (flare > 0.01f) box(body, rgba(1, 0.95f, 0.79f, 0.13f), 10);
  }
}

void Deck::warning_strip() {
  if (!race || race->danger == 0) return;
  // The sign of danger picks the half that will be hit; the other half is painted as the refuge.
  const float d = race->danger < 0 ? -1.0f : 1.0f;
  const double u = std::isfinite(race->warning) ? std::clamp(race->warning, 0.0, 1.0) : 0.0;
  lane_rect(0, d, 0, 1.1f, rgba(1.0f, 0.075f, 0.18f, float(0.17 + 0.1 * std::cos(40 * u))));
  lane_rect(0, -d, 0, 1.1f, rgba(0.12f, 0.84f, 1.0f, 0.18f));
  for (int j = 0; j < 8; ++j) {
    float z = float(wrap(0.13 * j + 0.25 * u, 1.0));
    line(at(0, z), at(d, z + 0.06f), hex("ff446baa"), 3);
  }
  const double lead = jnum(jget(*settings, "campaign"), "safe_lead", 0.0);
  char left[32];
  // Counts down as the warning runs from 0 to 1: with a lead of 2 and a quarter gone it reads 1.5.
  // snprintf cuts the text to the buffer if the number is very long.
  std::snprintf(left, sizeof left, "月震 %.1f", std::max(0.0, (1 - u) * lead));
  for (float side : {-1.0f, 1.0f}) {
    const bool danger = side == d;
    const float x = 270 + 127 * side;
    const Color c = danger ? RED : AQUA;
    box({x - 82, 539, 164, 43}, INK, 16, c, 3);
    text(danger ? std::string(left) : std::string("安全区"), x, 559, 21, c);
  }
}

void Deck::avatars() {
  if (!race) return;
  const Vec2 p = project({float(race->lane), 0});
  if (!finite(p)) return;
  shadow(p, 106);
  if (std::fabs(race->dx) > 1) {
    // Puffs trail on the side opposite to the movement, a quarter cycle apart; each one moves out,
    // grows and fades before it starts again.
    for (int i = 0; i < 4; ++i) {
      float a = float(wrap(3.1 * clock + 0.25 * i, 1.0));
      disk(p + Vec2{-sign(race->dx) * (19 + 88 * a), -10 - 18 * a}, 6 + 8 * a, rgba(0.68f, 0.85f, 1.0f, 0.57f * (1 - a)));
    }
  }
  if (race->boost > 0 || shift > 0) glow(p - Vec2{0, 48}, 95, hex("ff8926"));
  // Three quarters of a ring, open at the top.
  if (race->invincible > 0.2) arc_points(p - Vec2{0, 51}, 63, -PI / 4, 5 * PI / 4, 25, RED, 5);
  // An arrow appears only where its centre lies within 256 of x 270. With the player at 470 the
  // right arrow would be at 540 and is left out, while the left one at 400 stays.
  for (float dir : {-1.0f, 1.0f})
    if (std::fabs(p.x + 70 * dir - 270) < 256)
      arrow(p + Vec2{70 * dir, 13}, AQUA.with_alpha(float(0.5 + 0.24 * std::sin(4 * clock))), dir);
}

}  // namespace qv
