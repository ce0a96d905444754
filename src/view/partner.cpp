/*
 * Drives a hero rig as a second character: setup builds the patches and strikes a first pose, then
 * each pose call lets the rig move its skeleton, overrides the near arm and the mallet, and
 * chooses the visible head. pose also stores what draw reads later (time, heading, charged, flare,
 * launch, in_hand and the three anchor points), so draw shows the state of the last pose. Outlines
 * pass through ear_clip once, when a patch is built, and the resulting mesh arrays are reused for
 * drawing. setup has to come first, because pose and draw return at once until it has run.
 */
#include "view/partner.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr float PI = float(M_PI);
using Bone = LunarSpark::Bone;

// Outlines fitted to the runner's pictures (assets/art/figures/crew_gold_outlines.txt,
// written by the script that draws them), in picture pixels.
constexpr Vec2 HEAD_BASE[] = {{122, 10},  {68, 15},   {35, 40},   {32, 114},  {43, 160},  {72, 179}, {118, 186},
                              {172, 186}, {218, 176}, {246, 141}, {257, 91},  {246, 41},  {202, 13}};
constexpr Vec2 HEAD_LOOK[] = {{127, 13},  {63, 18},   {23, 49},   {19, 137},  {33, 192},  {67, 215}, {122, 223},
                              {187, 223}, {242, 211}, {275, 169}, {288, 110}, {275, 50},  {222, 17}};
constexpr Vec2 HEAD_JOY[] = {{147, 2},   {82, 7},    {41, 38},   {38, 128},  {52, 184},  {87, 207}, {142, 216},
                             {209, 216}, {264, 203}, {298, 161}, {312, 100}, {298, 39},  {245, 6}};
constexpr Vec2 HEAD_GASP[] = {{135, 19},  {70, 24},   {30, 55},   {26, 144},  {40, 200},  {75, 223}, {130, 231},
                              {197, 231}, {252, 219}, {286, 177}, {299, 116}, {286, 56},  {232, 22}};
// Measured in the same picture as HEAD_BASE, as is SLEEVE_EDGE: apron() and sleeve() share the key
// of the first head, while the other three heads have pictures of their own.
constexpr Vec2 APRON_EDGE[] = {{116, 190}, {150, 184}, {186, 188}, {204, 204}, {206, 250}, {214, 300},
                               {214, 332}, {160, 340}, {104, 332}, {104, 300}, {110, 250}};
constexpr Vec2 SLEEVE_EDGE[] = {{74, 182},  {91, 176},  {110, 182}, {120, 200}, {122, 226},
                                {118, 254}, {91, 262},  {64, 254},  {60, 226},  {62, 200}};

float cross(Vec2 o, Vec2 a, Vec2 b) { return (a - o).cross(b - o); }

// True when p is not strictly on opposite sides of two edges, so it works for either winding and
// counts a point lying on an edge as inside.
bool inside(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
  bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// Needs a and b to differ, since it divides by b - a; x outside the range is clamped to 0 or 1.
float smooth(float a, float b, float x) {
  float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

// The forearm guard, in the forearm bone's frame (+y along the forearm).
void bracer(CanvasItem& c) {
  // Three strokes on one line, each narrower than the last (78, 66, 54), leave the earlier colours
  // showing as a rim, so their order matters.
  c.draw_line({0, 46}, {0, 127}, Color::rgb(0x422135), 78);
  c.draw_line({0, 46}, {0, 127}, Color::rgb(0x9b4825), 66);
  c.draw_line({0, 46}, {0, 127}, Color::rgb(0xeb852f), 54);
  for (float y : {39.0f, 120.0f}) {
    c.draw_line({-35, y}, {35, y}, Color::rgb(0x462338), 23);
    c.draw_line({-33, y}, {33, y}, Color::rgb(0xffd063), 11);
  }
  c.draw_line({0, 55}, {0, 104}, Color::rgb(0x3c2842), 38);
  c.draw_line({0, 59}, {0, 100}, Color::rgb(0x46efff), 21);
  c.draw_line({-6, 59}, {-6, 97}, Color::rgb(0xcfffff), 7, true);
}

}  // namespace

// The index is the face number that face_for returns, so the order here must match it: entry 2 is
// the joy head. The outlines are spans over the constant arrays above, which live as long as the
// program.
const std::array<Partner::Patch, 4>& Partner::heads() {
  static const std::array<Patch, 4> table = {{
      {"crew_gold", {147, 160}, {2.53f, 2.53f}, HEAD_BASE},
      {"crew_gold_look", {157, 192}, {2.12f, 2.12f}, HEAD_LOOK},
      {"crew_gold_joy", {178, 184}, {2.08f, 2.08f}, HEAD_JOY},
      {"crew_gold_gasp", {166, 200}, {2.09f, 2.09f}, HEAD_GASP},
  }};
  return table;
}

// Example: outline point (160, 340) minus the pivot (157, 281) is (3, 59), which the scale turns
// into (4.86, 94.99) on the spine bone.
const Partner::Patch& Partner::apron() {
  static const Patch p{"crew_gold", {157, 281}, {1.62f, 1.61f}, APRON_EDGE};
  return p;
}

const Partner::Patch& Partner::sleeve() {
  static const Patch p{"crew_gold", {91, 189}, {1.5f, 1.94f}, SLEEVE_EDGE};
  return p;
}

// --- ear clipping ---------------------------------------------------------------

std::vector<int> Partner::ear_clip(std::span<const Vec2> poly) {
  // Cuts off one convex corner at a time until three points remain. A polygon that passes the
  // early checks gives n - 2 triangles, whether by ears alone or with the closing fan, so a
  // 13-point head gives 11 triangles and 33 indices.
  std::vector<int> out;
  const int n = int(poly.size());
  if (n < 3) return out;
  float area = 0;
  for (int i = 0; i < n; ++i) area += poly[size_t(i)].cross(poly[size_t((i + 1) % n)]);
  // Written as a negated comparison so that a NaN area is refused along with a flat polygon.
  if (!(std::fabs(area) > 1e-6f)) return out;
  const float turn = area > 0 ? 1.0f : -1.0f;  // the polygon's winding
  std::vector<int> left(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) left[size_t(i)] = i;
  // Counts attempts, not clipped ears; the limit of 4 * n * n ends the loop for an outline on
  // which no ear can be found.
  size_t guard = 0;
  size_t i = 0;
  while (left.size() > 3 && guard < 4 * poly.size() * poly.size()) {
    ++guard;
    const size_t m = left.size();
    const int ia = left[(i + m - 1) % m], ib = left[i % m], ic = left[(i + 1) % m];
    const Vec2 a = poly[size_t(ia)], b = poly[size_t(ib)], c = poly[size_t(ic)];
    // Multiplying by the winding makes a convex corner positive for both directions. A straight
    // corner gives 0 and is not an ear.
    bool ear = cross(a, b, c) * turn > 0;  // convex corner
    for (size_t k = 0; ear && k < m; ++k) {
      int j = left[k];
      // The corner's own three points would count as inside and block each ear, so they are
      // skipped by index.
      if (j == ia || j == ib || j == ic) continue;
      if (inside(poly[size_t(j)], a, b, c)) ear = false;
    }
    if (ear) {
      out.insert(out.end(), {ia, ib, ic});
      left.erase(left.begin() + long(i % m));
      // i stays put because the next vertex has moved into the freed slot. If the last of five was
      // removed, i = 4 wraps to 0.
      i = i % left.size();
    } else {
      i = (i + 1) % m;
    }
  }
  if (left.size() == 3) {
    out.insert(out.end(), {left[0], left[1], left[2]});
  } else {
    // A self-touching outline left no ear: cover what is left with a fan rather than nothing.
    for (size_t k = 1; k + 1 < left.size(); ++k) out.insert(out.end(), {left[0], left[k], left[k + 1]});
  }
  return out;
}

// --- building ----------------------------------------------------------------

LunarSpark::Piece* Partner::patch(int bone, const TextureRef& texture, std::span<const Vec2> points, Vec2 pivot,
                                  Vec2 scale, int z, Color tint) {
  std::vector<Vec2> verts, uvs;
  const float w = texture ? float(texture->width()) : 0, h = texture ? float(texture->height()) : 0;
  for (Vec2 p : points) {
    // The triangles are computed from the raw points but index these vertices too, because all
    // three lists keep the outline's order.
    verts.push_back((p - pivot) * scale);
    uvs.push_back(w > 0 && h > 0 ? Vec2{p.x / w, p.y / h} : Vec2{});
  }
  std::vector<int> tris = ear_clip(points);
  // The arrays are captured by value because the piece draws long after this call's locals are
  // gone.
  return rig->drawn(bone, z, [texture, verts, uvs, tris, tint](CanvasItem& c) {
    if (!texture || tris.empty()) return;  // a missing picture shows nothing rather than a stray shape
    c.draw_mesh(texture, verts, uvs, tris, Transform2D{}, tint);
  });
}

void Partner::setup(PartnerHost& host) {
  if (active) return;
  active = true;
  rig = std::make_shared<Rig>();
  add_child(rig);
  rig->setup();

  rig->face->visible = false;
  rig->tail->visible = false;
  rig->steam->visible = false;
  // Runs before the partner's own pieces are added, so it touches only what the hero rig built.
  // Forearm sprites are not in the list and stay visible under the guards.
  for (const auto& p : rig->pieces())
    if (p->kind == Rig::Piece::Kind::Sprite &&
        (p->bone == Bone::SPINE || p->bone == Bone::NEAR_UPPER || p->bone == Bone::FAR_UPPER))
      p->visible = false;

  for (size_t n = 0; n < heads().size(); ++n) {
    const Patch& pt = heads()[n];
    head_patch[n] = patch(Bone::HEAD, host.partner_texture(pt.key), pt.outline, pt.pivot, pt.scale, 19);
  }
  // The far arm's depths (1 and 3) lie below the apron (14) and the heads (19), and the near arm's
  // (23 and 25) above them, so the torso stays between the two arms.
  const TextureRef figure = host.partner_texture(apron().key);
  apron_patch = patch(Bone::SPINE, figure, apron().outline, apron().pivot, apron().scale, 14);
  sleeve_far = patch(Bone::FAR_UPPER, figure, sleeve().outline, sleeve().pivot, sleeve().scale, 1, FAR_SLEEVE);
  brace_far = rig->drawn(Bone::FAR_ARM, 3, bracer);
  sleeve_near = patch(Bone::NEAR_UPPER, figure, sleeve().outline, sleeve().pivot, sleeve().scale, 23);
  brace_near = rig->drawn(Bone::NEAR_ARM, 25, bracer);

  // A swing of 1 counts as a finished toss, so the first pose has the mallet in hand.
  pose(0, 0, 1, 0, 0, 1, 0);
}

// --- posing ------------------------------------------------------------------

int Partner::face_for(bool fast, float swing, float shift, float blink_time, float charged) {
  if (fast) return swing > 0.37f && swing < 0.74f ? 2 : 1;
  if (shift > 0.48f) return 3;
  if (blink_time < 0.092f) return 2;
  if (charged >= 0.91f) return 1;
  return 0;
}

// Takes a skeleton point through the skeleton's transform, then the rig's scale and position. It
// reads their current values, so pose calls it only after the rig has moved.
Vec2 Partner::carry(Vec2 p) const { return rig->position + rig->sk.transform().apply(p) * rig->scale; }

void Partner::pose(float dt, float speed, float face, float heat, float burst, float swing, float shift) {
  if (!active || !rig) return;
  time += dt;
  // A facing of 0 falls back to 1, because draw multiplies its sideways offsets by heading.
  heading = face == 0 ? 1.0f : face;
  charged = std::clamp(heat, 0.0f, 1.0f);
  const bool fast = burst > 0.5f;
  const float wind = Rig::pulse(swing, 0, 0.25f, 0.43f);
  const float toss = Rig::pulse(swing, 0.235f, 0.43f, 0.77f);
  const float grab = Rig::pulse(swing, 0.71f, 0.84f, 1.0f);

  // Rebuilt from constants on each call, so the growth from shift cannot accumulate: shift 1 gives
  // 1.082 times the base size.
  rig->scale = Vec2{0.15f, 0.146f} * (1 + 0.082f * shift);
  rig->pose(dt, speed, face, heat, burst, swing, shift);
  flare = smooth(0, 1, rig->vigor);
  launch = toss;

  // The underarm toss replaces the heroine's overhead swing.
  const float bounce = std::sin(4 * time);
  const float stride = std::sin(2 * PI * rig->cycle);
  const float jog = rig->jog;
  const Vec2 shoulder = rig->at(Bone::SPINE, {-62, -126});
  Vec2 reach{200 + 57 * stride * jog, 75 + 8 * bounce - 43 * std::fabs(stride) * jog};
  // The toss is blended after the wind-up, so a toss of 1 lands on its own target whatever wind
  // is; with flare 1 that target is (282, -102). grab is then added on top.
  reach = lerp(reach, {126, 149}, wind);
  reach = lerp(reach, {282, -61 - 41 * flare}, toss);
  reach += Vec2{20, -25} * grab;
  const float angle = 0.92f + 0.47f * wind - 0.29f * toss - 0.06f * grab + 0.16f * stride * jog;
  rig->arm(Rig::NEAR, shoulder, shoulder + reach, angle);
  rig->joint(Bone::SPRING, rig->grip_point, angle);

  // A lighter mallet, held a little shorter.
  rig->bell->scale = rig->bell->scale * (0.87f + 0.16f * flare);
  rig->hammer->scale.y *= 0.95f;
  rig->bell->position = rig->bell->position * 0.95f;
  // Uses the spring joint placed above and the shortened bell position, so it must follow both;
  // tip is derived from it below.
  rig->contact_point = rig->at(Bone::SPRING, rig->bell->position + Vec2{0, -78});

  in_hand = swing < 0.426f || swing > 0.77f;
  rig->hammer->visible = in_hand;
  rig->bell->visible = in_hand;

  hand = carry(rig->grip_point);
  tip = carry(rig->contact_point);
  framing = carry(rig->head_at);

  face_id = face_for(fast, swing, shift, rig->blink_time, charged);
  for (size_t n = 0; n < head_patch.size(); ++n)
    if (head_patch[n]) head_patch[n]->visible = head_shows(int(n), face_id);

  // Copies the far forearm's stretch so that the guard keeps the same length as the arm it covers.
  if (brace_far && rig->far_lower) brace_far->scale.y = rig->far_lower->scale.y;
  rig->queue_redraw();
  queue_redraw();
}

// --- drawing -----------------------------------------------------------------

void Partner::arc(Vec2 c, float r, float from, float to, Color col, float width) {
  // About one segment per 6 units of arc length, between 6 and 40: radius 48 over 1.44 radians is
  // 69 units, giving 11.
  int n = std::clamp(int(std::fabs(to - from) * r / 6), 6, 40);
  draw_arc(c, r, from, to, n, col, width, true);
}

void Partner::shine(Vec2 p, float r, Color c) {
  if (r < 0.7f) return;
  draw_colored_polygon({p - Vec2{0, r}, p + Vec2{0.157f * r, 0}, p + Vec2{0.58f * r, 0}, p + Vec2{0, 0.29f * r},
                        p + Vec2{0, r}, p - Vec2{0.157f * r, 0}, p - Vec2{0.58f * r, 0}, p - Vec2{0, 0.29f * r}},
                       c);
}

void Partner::arc_light(Vec2 a, Vec2 b, int i, float power) {
  Vec2 d = a - b;
  float len = d.length();
  // Returns before the division by len when the ends nearly coincide; the negated test also
  // catches a NaN length.
  if (!(len > 0.5f) || power <= 0.01f) return;
  Vec2 side{-d.y / len, d.x / len};
  std::array<Vec2, 7> pts;
  pts[0] = a;
  // The floor holds the zigzag still and then makes it jump 38 times per unit of time, which reads
  // as a flicker instead of a smooth wave. Both ends stay fixed and only the five inner points
  // move, by at most 6.3.
  const float beat = std::floor(38 * time);
  for (int k = 1; k <= 5; ++k) pts[size_t(k)] = a + (b - a) * (k / 6.0f) + side * (6.3f * std::sin(1.69f * (k + i) + beat));
  pts[6] = b;
  draw_polyline(pts, AIR.with_alpha(0.52f * power), 6, true);
  draw_polyline(pts, WHITE.with_alpha(std::min(1.0f, power)), 1.9f, true);
}

void Partner::draw() {
  if (!active) return;
  const float h = heading;
  // Charge alone lights this to at most 0.31, starting above 0.78; charged 0.89 gives 0.155. Flare
  // can raise it to 1.
  const float glow = std::max(0.31f * smooth(0.78f, 1.0f, charged), flare);
  if (glow > 0.01f) {
    const Vec2 p = framing + Vec2{-4 * h, 16};
    const float phase = time * (2.6f + 5 * flare);
    const float radius = 48 + 10 * flare;
    for (int i = 0; i < 3; ++i) {
      float a = phase + i * 2 * PI / 3;
      Vec2 hub = p + Vec2{std::cos(a), std::sin(a)} * radius;
      arc(p, radius, a - 1.44f, a, AIR.with_alpha(0.32f * glow), 7);
      arc(p, radius, a - 1.44f, a, AIR.with_alpha(glow), 2);
      draw_circle(hub, 6, EDGE.with_alpha(glow));
      draw_circle(hub, 4.7f, AMBER.with_alpha(glow));
      shine(hub, 5, WHITE.with_alpha(glow));
      if (flare > 0.05f) {
        Vec2 from = p + Vec2{std::cos(a - 0.97f), std::sin(a - 0.97f)} * (radius + 9);
        arc_light(from, hub, i, flare);
        shine(from, 7, WHITE.with_alpha(flare));
      }
    }
  }
  if (launch > 0.1f) {
    const Vec2 c = hand + Vec2{-10 * h, 9};
    // The left-facing start mirrors the right-facing arc: -1.42 to 0.18 becomes PI - 0.18 to PI +
    // 1.42, still swept by +1.6.
    const float s = h > 0 ? -1.42f : PI - 0.18f;
    arc(c, 32, s, s + 1.6f, AMBER.with_alpha(0.8f * launch), 4.1f);
    arc(c, 37, s + 0.13f, s + 1.43f, AIR.with_alpha(launch), 2.3f);
    if (!in_hand) {
      Vec2 end = hand + Vec2{24 * h, -36};
      arc_light(hand, end, 4, 0.84f * launch);
      shine(end, 10 * launch, AIR);
    }
  } else if (in_hand && flare > 0.08f) {
    arc_light(hand, tip, 1, flare);
  }
}

}  // namespace qv
