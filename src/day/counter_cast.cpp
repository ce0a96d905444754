/*
 * Draws the market's guests as jointed puppets, working every position out afresh from the
 * market's timers, so nothing is remembered between frames. load_assets cuts the two sheets into
 * named regions, and the drawing code refers to those names. draw paints the queue first and the
 * two counter guests over it. For a counter guest, the pose and its timers first settle one local
 * frame; joints are then read from that frame, wrists are chosen, and the parts are painted from
 * back to front. visitor repeats the scheme in a shorter form for a ticket instead of a seated
 * guest.
 */
#include "day/counter_cast.h"

#include <algorithm>
#include <cmath>

#include "platform/files.h"

namespace qv {

namespace {

constexpr float PI = 3.14159265f;
constexpr float TAU = 2 * PI;
const Color WHITE{1, 1, 1, 1};

double ss(double a, double b, double x) { return Style::smoothstep(a, b, x); }
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// A bump rising and falling over a..b, 1 at its middle.
double hump(double a, double b, double x) { return x <= a || x >= b ? 0.0 : std::sin(M_PI * (x - a) / (b - a)); }

// With y pointing down, a positive angle turns clockwise on screen: {0, -40} turned by PI / 2
// becomes {40, 0}.
Vec2 rot(Vec2 v, float a) {
  float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
Vec2 from_angle(float a) { return {std::cos(a), std::sin(a)}; }

// The figure's frame: local units at scale 1, the neck at the origin, y down.
struct Fig {
  Vec2 o;
  float k = 1, turn = 0;
  // Scales, then turns, then moves. The result depends on the frame at the moment of the call, so
  // points must be taken after o, k and turn are final.
  Vec2 at(Vec2 l) const { return o + rot(l * k, turn); }
};

// Angle that points a hand picture (fingers up) along the forearm from e to w.
float hand_angle(Vec2 e, Vec2 w) {
  Vec2 d = w - e;
  // atan2 gives 0 for a forearm pointing right, while the picture points up; the added quarter
  // turn lines them up.
  return std::atan2(d.y, d.x) + PI / 2;
}

void steam(Style& h, Vec2 p, double t, float k) {
  for (int j = 0; j < 3; ++j) {
    // The three puffs run a third of a cycle apart, each lasting 1 / 0.9, about 1.1 s. Opacity
    // reaches 0 at the end of a life, so the jump back to the start isn't seen.
    double life = std::fmod(t * 0.9 + j / 3.0, 1.0);
    Vec2 c = p + Vec2{float(std::sin(t * 3 + j) * 4 * k), float(-life * 34 * k)};
    h.disk(c, float((6 + 8 * life) * k), Color::rgb(0xf2f6ff).with_alpha(float(0.75 * (1 - life))));
  }
}

void drop(Style& h, Vec2 p, float r, Color c) {
  h.disk(p, r, c);
  h.draw_colored_polygon({p + Vec2{-r * 0.9f, -r * 0.3f}, p + Vec2{0, -r * 2.3f}, p + Vec2{r * 0.9f, -r * 0.3f}}, c);
}

void sweat(Style& h, Vec2 head, double t, float k, float side) {
  for (int j = 0; j < 2; ++j) {
    double life = std::fmod(t * 1.7 + j * 0.5, 1.0);
    float dir = j ? side : -side;
    // The height follows a thrown drop: -30 at the start, -32 at life 0.2, back down to 0 at life
    // 1, while it drifts outwards from 34 to 60.
    Vec2 p = head + Vec2{dir * float((34 + 26 * life) * k), float((-30 - 20 * life + 50 * life * life) * k)};
    drop(h, p, float(4.5 * k), Color::rgb(0x9fe7ff).with_alpha(float(1 - life)));
  }
}

// The inspector's cap with a cream star.
void inspector_hat(Style& h, Vec2 head, float k, float turn) {
  // The offset is turned together with the picture, so the cap swings around the head's centre
  // instead of sliding off when the head tilts.
  Vec2 c = head + rot(Vec2{0, -40} * k, turn);
  h.pen("cc_hat", c, {96 * k, 70 * k}, turn, CounterCast::UNIFORM.lightened(0.15f));
  h.gem(c + rot(Vec2{0, 4} * k, turn), 9 * k, CounterCast::CREAM, turn);
}

}  // namespace

void CounterCast::load_assets(TexTable& table) {
  // cc_mochi is the first region cut from the prop sheet, so its presence marks that sheet as
  // done. If the sheet could not be loaded the key stays absent and a later call tries again.
  if (table.count(std::string("cc_mochi"))) return;
  auto load = [](const char* rel) {
    return files::data_exists(rel) ? Texture::load(files::data_path(rel)) : nullptr;
  };
  // Both sheets stay one texture each; every face and prop is a clipped region of it.
  if (TextureRef heads = load(HEAD_SHEET))
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 6; ++c) {
        Rect cell = HEADS[r][c];
        // A cell reaching past the sheet's edge is left out, so a smaller sheet loses that face
        // rather than yielding a region outside the picture.
        if (cell.right() <= heads->width() && cell.bottom() <= heads->height())
          table[face_key(r, c)] = Texture::region(heads, cell, true);
      }
  if (TextureRef props = load(PROP_SHEET))
    for (int k = 0; k < 9; ++k) {
      // Integer division gives the row: k = 7 lands in column 1, row 2, at x 418, y 836.
      Rect cell{(k % 3) * PROP_CELL, (k / 3) * PROP_CELL, PROP_CELL, PROP_CELL};
      // Props are trimmed to the sheet rather than dropped; only a cell with nothing left of it is
      // skipped.
      cell.w = std::min(cell.w, props->width() - cell.x);
      cell.h = std::min(cell.h, props->height() - cell.y);
      if (cell.w > 0 && cell.h > 0) table[std::string(PROPS[k])] = Texture::region(props, cell, true);
    }
}

void CounterCast::prop(Style& h, int i, Vec2 pos, float size) {
  if (i == 0) h.icon("cc_mochi", pos, size);
  if (i == 1) h.icon("cc_boot", pos, size, -0.11f);
  if (i == 2) h.icon("cc_claw", pos, size);
}

int CounterCast::mood(const Market::Guest& g) {
  // A guest without a limit counts as fully patient, which also avoids dividing by zero.
  double patience = g.limit > 0 ? clamp01(g.left / g.limit) : 1.0;
  // Apart from "leave", a held pose reports calm, because the pose picks its own face in _patron.
  // The limits 0.25 and 0.53 are repeated there and must change together: 20 of 80 seconds left is
  // 0.25, already angry.
  if (g.tool == "leave" || (g.tool.empty() && patience <= 0.25)) return 2;
  if (g.tool.empty() && patience <= 0.53) return 1;
  return 0;
}

double CounterCast::walk(const Market::Guest& g) {
  double enter = ss(0, 0.47, g.age);
  double pct = g.duration > 0 ? clamp01(g.time / g.duration) : 0.0;
  // A happy guest stays until 48 % of the pose and a leaving one until 14 %; other poses don't
  // walk out. _patron uses the same curve.
  double exit = g.tool == "joy" ? ss(0.48, 1, pct) : g.tool == "leave" ? ss(0.14, 1, pct) : 0.0;
  return 1 - enter + exit;
}

// Holds 0.34 up to 80 % of the scene, then shrinks to 0 at its end; at 90 % it is half that, 0.17.
double CounterCast::boot_bubble(double pct) { return 0.34 * (1 - ss(0.8, 1.0, pct)); }

void CounterCast::_spray(Style& h, Vec2 at, double age, Color tint, float reach) {
  // Callers pass ages that run below 0 and beyond 1, and rely on this test to start and end the
  // burst. Written as a negation, it rejects NaN too.
  if (!(age > 0 && age < 1)) return;
  // Fast at first, then slowing: at half its age the burst has covered 0.875 of its way.
  double out = 1 - std::pow(1 - age, 3);
  Color c = tint.with_alpha(float(tint.a * (1 - age * age)));
  for (int j = 0; j < 10; ++j) {
    float a = 0.17f + j * TAU / 10;
    // j % 3 spreads the particles over three rings, at 0.46, 0.73 and 1.0 of the reach.
    float d = float(reach * (0.46 + 0.27 * (j % 3)) * out);
    Vec2 dir = from_angle(a);
    // The ring is flattened to 0.62 of its height and sinks with the square of the age, up to 23,
    // like falling sparks.
    Vec2 p = at + Vec2{dir.x * d, dir.y * d * 0.62f + float(23 * age * age)};
    if (j % 2 == 0) {
      h.gem(p, float(9 * (1 - age)), c, float(3 * age + j), 4);
    } else {
      float len = float(15 * (1 - age));
      h.line(p - dir * (len / 2), p + dir * (len / 2), c, 3);
    }
  }
}

// Finds the elbow from the two end points alone, so callers need only place shoulder and wrist.
// side chooses which way the joint bends.
void CounterCast::_sleeve(Style& h, Vec2 start, Vec2 end, float side, Color colour, float k) {
  Vec2 d = end - start;
  float len = d.length();
  Vec2 mid = (start + end) * 0.5f;
  // Upper arm and forearm are each 32 k long, and half the distance is the other leg of a right
  // triangle. At k = 1 and a distance of 48 the elbow moves out by sqrt(1024 - 576), about 21.
  // Beyond 64 the root is held at 0, and the arm becomes a straight line that stretches.
  float push = std::sqrt(std::max(0.0f, (32 * k) * (32 * k) - len * len / 4));
  // When both ends coincide there is no direction to normalise, so the elbow stays on the same
  // point.
  Vec2 perp = len > 0.001f ? rot(d / len, side * PI / 2) : Vec2{0, 0};
  Vec2 elbow = mid + perp * push;
  // The whole arm is laid down in the dark colour first and then 6 k narrower in the coat colour.
  // Finishing one pass before the next leaves a 3 k outline without a dark seam at the elbow.
  for (int pass = 0; pass < 2; ++pass) {
    Color c = pass == 0 ? DARK : colour;
    float w = (pass == 0 ? 23 : 17) * k;
    h.line(start, elbow, c, w);
    h.line(elbow, end, c, w);
    h.disk(start, w / 2, c);
    h.disk(elbow, w / 2, c);
    h.disk(end, w / 2, c);
  }
  // the gold cuff band over 61 % to 78 % of the forearm
  h.line(elbow.lerp(end, 0.61f), elbow.lerp(end, 0.78f), GOLD, 17 * k);
}

void CounterCast::queue(Style& h, const Market& m) {
  // At most four figures are shown, however many orders still wait.
  int n = std::min(m.waiting(), 4);
  const Color dim = Color::hex("7c99cbb9");
  for (int j = 0; j < n; ++j) {
    // Centres the row on 270, midway between the two counter seats: four figures stand at 226.5,
    // 255.5, 284.5 and 313.5.
    float x = 270 + (j - (n - 1) / 2.0f) * 29;
    float bob = float(2 * std::sin(m.elapsed * 3.1 + j * 1.7));
    Vec2 neck{x, 170 + bob};
    float k = 0.36f;
    // Face and expression come from the place in the row, not from the order behind it, so the
    // queue shows a number of guests and not who comes next.
    int face = (j + 3) % 6;
    h.icon("cc_vest", neck + Vec2{0, 34 * k}, 85 * k, 0, COAT[face] * dim);
    h.icon(face_key(j % 2, face), neck + Vec2{0, -36 * k}, 116 * k, 0, dim);
  }
}

void CounterCast::draw(Style& h, const Market& m) {
  queue(h, m);
  for (int i = 0; i < 2; ++i)
    if (!m.guests[i].empty()) _patron(h, m, i);
}

// Works in a fixed order: motion timers, the frame with the pose's changes, the joints, the
// wrists, then painting. A new pose must change the frame before the joints are read, or its parts
// come loose from the body.
void CounterCast::_patron(Style& h, const Market& m, int i) {
  const Market::Guest& d = m.guests[i];
  const double t = m.elapsed;
  // Both the coat table and the face keys have six columns, so the face is forced into 0 to 5
  // before it is used as an index.
  const int id = std::clamp(d.face, 0, 5);
  // +1 for the left seat and -1 for the right, so side times x points towards the middle of the
  // counter. One set of numbers thus serves both seats, mirrored.
  const float side = i == 0 ? 1.0f : -1.0f;
  const Vec2 home{136.0f + 268 * i, 198};
  // Face and seat change both speed and phase, which keeps the two guests from swaying in step.
  const double beat = t * (4.3 + 0.22 * id) + 2.1 * id + 1.8 * i;
  const double stride = 2.5 * beat;
  const double enter = ss(0, 0.47, d.age);
  const double pct = d.duration > 0 ? clamp01(d.time / d.duration) : 0.0;
  const double patience = d.limit > 0 ? clamp01(d.left / d.limit) : 1.0;
  const double u = d.time;
  const std::string& pose = d.tool;
  const bool hush = pose == "hush", boot = pose == "boot", hire = pose == "hire", joy = pose == "joy";
  const bool leave = pose == "leave";
  const bool angry = leave || (pose.empty() && patience <= 0.25);
  const bool watch = !angry && pose.empty() && patience <= 0.53;
  int expr = angry ? 2 : watch ? 1 : 0;

  // walking in from and out towards the outer edge
  const double exit = joy ? ss(0.48, 1, pct) : leave ? ss(0.14, 1, pct) : 0.0;
  const double walk = 1 - enter + exit;
  Fig f;
  // At the far end of the walk the figure is 0.64 in size and 179 further out; at the counter it
  // is 1.02. The bouncing step is scaled by walk as well, so it dies away on arrival.
  f.k = float(1.02 - 0.38 * walk);
  f.o = home + Vec2{float(-side * 179 * walk + 2 * std::sin(beat)),
                    float(-10 * std::fabs(std::sin(stride)) * walk - 9 * std::sin(M_PI * enter))};
  // Leans one way while entering, stands straight at the counter, and leans the other way on the
  // way out.
  f.turn = float(side * 0.18 * (1 - enter - exit));
  // base sway
  float spin = float(0.042 * std::sin(beat));
  float tilt = float(0.078 * std::sin(0.84 * beat));
  f.o.y += float(2.4 * std::sin(2 * beat));
  f.turn += tilt * 0.5f;

  // the scene moves the whole figure
  float extra_scale = 1;
  float head_shake = 0;
  float bang = 0;
  double bubble_k = 0;
  Vec2 bubble_at;
  if (hush) {
    // The jolt starts at 0.18 s, the moment the thrown mochi reaches the mouth further down, peaks
    // at 0.3 s and is over at 0.57 s.
    double recoil = ss(0.18, 0.3, u) * (1 - ss(0.3, 0.57, u));
    f.o += Vec2{float(-side * 22 * recoil), float(-11 * recoil)};
    head_shake = float(0.14 * std::sin(u * 38) * (1 - ss(0.2, 0.9, u)));
    expr = u < 0.87 ? 3 : (std::sin(5.7 * u) > 0 ? 3 : 2);
  } else if (boot) {
    expr = 3;
    // The flight runs from 19 % to 60 % of the scene: 215 outwards along an arc 56 high, one and a
    // quarter turns, shrinking to 0.31.
    double launch = clamp01((pct - 0.19) / 0.41);
    if (pct < 0.6) {
      f.o += Vec2{float(-side * 215 * launch), float(-56 * std::sin(M_PI * launch))};
      f.turn += float(-side * TAU * 1.25 * launch);
      extra_scale = float(1 - 0.69 * launch);
    } else {
      double b = (pct - 0.6) / 0.4;
      bubble_k = boot_bubble(pct);
      // Once the bubble is this small the guest is gone, so the rest is skipped. The kick and its
      // sparks have ended long before.
      if (bubble_k <= 0.008) return;
      // The bubble starts beyond the outer edge and drifts inwards: for the left seat from x = -32
      // to 313 as b goes from 0 to 1.
      bubble_at = Vec2{float(home.x - side * 168 + side * (168 + 177) * b), float(home.y - 40 - 18 * std::sin(b * 7))};
      f.o = bubble_at + Vec2{0, 10};
      // Gives 0.31 while the bubble is full, the size the flight ended with, so the switch between
      // the two halves shows no jump.
      extra_scale = float(bubble_k / 0.34 * 0.31);
      f.turn = float(0.3 * std::sin(t * 4));
    }
  } else if (hire) {
    f.o.y -= float(19 * hump(0.38, 0.89, u) * (u < 0.635 ? 1 : 1));
    double cycle = std::fmod(u, WORK_PERIOD);
    bool swinging = u > 1 && cycle > 1.13;
    bool striking = u > 1 && cycle < 0.2;
    // Strained while being lifted, while raising the mallet and for 0.2 s after a strike; the
    // angry face covers the rest of the cycle.
    expr = (u < 1.32 || swinging || striking) ? 3 : 2;
  } else if (joy) {
    // One hop, 12 high at a quarter of the pose and back down at half, about when the walk out
    // begins.
    if (pct < 0.5) f.o.y -= float(12 * std::fabs(std::sin(2 * M_PI * pct)));
    expr = 0;
  } else if (angry) {
    // Two knocks in every 1.45 s, peaking at 0.08 and 0.44. bang pushes the body down here and
    // later drives the fists, the head size and the sparks.
    double c = std::fmod(d.age, 1.45);
    bang = float(std::max(hump(0, 0.16, c), hump(0.36, 0.52, c)));
    f.o.y += 8 * bang;
  } else if (watch) {
    f.turn += side * 0.225f;
  }
  f.k *= extra_scale;
  const float k = f.k;
  if (k < 0.01f) return;

  // points of the figure
  const Vec2 head_c = f.at({0, -36});
  const Vec2 vest_c = f.at({0, 40});
  const Vec2 mouth = f.at({side * 8, -18});
  const bool uniform_orange = hire && u >= 0.74;
  Color coat = uniform_orange ? HIRED : d.inspector ? UNIFORM : COAT[id];

  // the aqua bubble behind a booted guest drifting across
  if (boot && bubble_k > 0) {
    float r = float(91 * bubble_k / 0.34 * 0.34 * 1.0);
    h.glow(bubble_at, r * 1.25f, AQUA.with_alpha(0.6f));
    h.disk(bubble_at, r, AQUA.with_alpha(0.16f));
    h.draw_arc(bubble_at, r, 0, TAU, 40, AQUA.with_alpha(0.85f), 3, true);
    h.draw_arc(bubble_at, r * 0.72f, PI * 1.1f, PI * 1.45f, 8, WHITE.with_alpha(0.8f), 4, true);
    // The bubble moves towards side, so the gems placed on the opposite side trail behind it.
    for (int s = 0; s < 3; ++s)
      h.gem(bubble_at + Vec2{side * -(r + 14 + 18.0f * s), float(8 * std::sin(t * 5 + s))}, 7.0f - s, GOLD, float(t * 3));
  }
  // 6. shadow and the focus glow
  if (!(boot && pct > 0.19)) {
    h.shadow(f.at({0, 86}), 90 * k);
    if (m.focus == i) h.glow(f.at({0, 10}), 79, Color::hex("59cfff77"));
  }

  // 8. hands: decide each hand's wrist, whether open, and what it holds
  struct Hand {
    Vec2 wrist;
    bool open = false;
    float angle = 0;
    bool has_angle = false;
  } hands[2];
  const Vec2 shoulder[2] = {f.at({-30, 10}), f.at({30, 10})};
  // fmod keeps the sign of its first argument, so the phase is negative before the first repeat
  // and the test below rejects it. Face 2 waves on arrival, again from 2.65 to 4.0 s, and then
  // every 4.7 s.
  const double wave_phase = std::fmod(d.age - 1.45 - 0.6 * id, 4.7);
  const bool waving = pose.empty() && expr == 0 && !angry && !watch && enter >= 1 &&
                      (d.age < 1.45 || (wave_phase >= 0 && wave_phase < 1.35));
  const bool walking = walk > 0.05;
  const double stamp_c = std::fmod(t, 1.95);
  const double stamp = d.inspector && pose.empty() && enter >= 1 && !angry ? hump(0.0, 0.7, stamp_c) : 0.0;
  const double hire_cycle = std::fmod(u, WORK_PERIOD);
  // The mallet is down again at 1.65, exactly where the cycle wraps, so the strike falls on cycle
  // 0. The sparks and the head jolt count from there.
  const double raise = hire ? ss(1.13, 1.49, hire_cycle) * (1 - ss(1.55, 1.65, hire_cycle)) : 0.0;
  for (int s = 0; s < 2; ++s) {
    float sx = s == 0 ? -1.0f : 1.0f;
    // The front hand is the one nearer the middle of the counter; it holds the mallet, watch or
    // stamp.
    bool front = sx == side;
    Hand& hd = hands[s];
    // The first matching branch wins, so scene poses come before the inspector's stamping, walking
    // and moods. During the first second of a hire both arms flail, before there is a mallet to
    // hold.
    if (boot || (hire && u < 1)) {
      double fl = std::sin(t * 17 + s * 2.1);
      hd.wrist = f.at({sx * float(48 + 8 * fl), float(-22 + 16 * std::cos(t * 13 + s))});
      hd.open = true;
    } else if (hush) {
      hd.wrist = f.at({sx * 20, -14});
      hd.open = u < 0.66;
    } else if (hire && front) {
      // the mallet swing: up between 1.13 and 1.49 s of each cycle, the strike at its end
      float a = float(-0.4 - 1.5 * raise);
      hd.wrist = f.at({sx * float(44 + 10 * std::cos(a)), float(8 + 30 * std::sin(a))});
      hd.open = false;
    } else if (joy) {
      hd.wrist = f.at({sx * 44, float(-64 - 8 * std::sin(t * 14 + s))});
      // Between stamps the inspector's front hand rests at 26 instead of dropping to 58, so the
      // next stamp starts without a jump; at the peak it is at -20.
      hd.open = true;
    } else if (stamp > 0 || (d.inspector && pose.empty() && enter >= 1 && !angry && front)) {
      if (front) {
        hd.wrist = f.at({sx * 42, float(-20 + 46 * (1 - stamp))});
        hd.open = false;
      } else {
        hd.wrist = f.at({sx * 40, 58});
      }
    } else if (walking) {
      double sw = std::sin(stride + s * PI);
      hd.wrist = f.at({sx * 38 + float(10 * sw), float(52 - 6 * std::fabs(sw))});
    } else if (angry) {
      hd.wrist = f.at({sx * 40, float(26 + 26 * bang)});
    } else if (watch && front) {
      hd.wrist = f.at({sx * 26, -18});
    } else if (waving && front) {
      hd.wrist = f.at({sx * float(56 + 6 * std::sin(t * 12)), -34});
      hd.open = true;
    } else {
      hd.wrist = f.at({sx * 40, 58});
    }
  }

  // 9. feet while walking or in the boot scene
  if (walking || boot) {
    for (int s = 0; s < 2; ++s) {
      float sx = s == 0 ? -1.0f : 1.0f;
      // A walking foot lifts during only half of its cycle, and the PI offset gives the other half
      // to the other foot.
      float lift = boot ? float(8 * std::sin(t * 15 + s * 2)) : float(6 * std::max(0.0, std::sin(stride + s * PI)));
      h.pen("cc_boot", f.at({sx * 16, 80 - lift}), {34 * k, 34 * k}, f.turn, WHITE, sx < 0);
    }
  }
  // 10. sleeves, vest, head
  for (int s = 0; s < 2; ++s) _sleeve(h, shoulder[s], hands[s].wrist, s == 0 ? 1.0f : -1.0f, coat, k);
  h.icon("cc_vest", vest_c, 85 * k, f.turn, coat);
  float head_size = 116 * k + 3 * bang * k;
  if (hire && u > 1 && hire_cycle < 0.12) head_size += 3 * k;
  h.pen(face_key(expr, id), head_c, {head_size, head_size}, f.turn + spin + head_shake, WHITE, side < 0);
  // the inspector's badge and hat (not while hired)
  if (d.inspector && !uniform_orange) {
    h.icon("cc_badge", f.at({side * 16, 30}), 24 * k, f.turn);
    inspector_hat(h, head_c, k, f.turn + spin);
  }

  // scene props
  if (hush) {
    Vec2 from = f.at({side * 120, -30});
    if (u < 0.18) {
      Vec2 p = from.lerp(mouth, float(u / 0.18));
      h.icon("cc_mochi", p, 40 * k);
    } else {
      // The mochi swells on impact to 1.66 times its size at about 0.305 s and settles by 0.43 s.
      double pop = hump(0.18, 0.43, u);
      for (int s = 0; s < 2; ++s) h.line(mouth, hands[s].wrist, CREAM.with_alpha(0.9f), 3 * k);
      h.icon("cc_mochi", mouth, float(34 * k * (1 + 0.66 * pop)));
      _spray(h, mouth, (u - 0.18) / 0.4, CREAM, 85);
    }
    // The pushing hand travels with the mochi, stays at the mouth until 0.31 s and has faded by
    // 0.44 s.
    double push = 1 - ss(0.31, 0.44, u);
    if (push > 0.01) {
      Vec2 p = u < 0.18 ? from.lerp(mouth, float(u / 0.18)) : mouth;
      h.pen("cc_hand", p + Vec2{side * 30 * k, 0}, {70 * k, 70 * k}, -side * 1.4f, WHITE.with_alpha(float(push)), side > 0);
    }
    sweat(h, head_c, u, k, side);
  }
  if (hire) {
    // the crane claw on a gold cable from a rail on the outer side
    double in = ss(0, 0.28, u) * (1 - ss(0.36, 0.75, u));
    if (u < 0.86) {
      Vec2 rail{home.x - side * 150, 70};
      Vec2 claw = rail.lerp(head_c + Vec2{0, -70 * k}, float(in));
      h.line({home.x - side * 200, 70}, {home.x - side * 60, 70}, Color::rgb(0x48749a), 5);
      h.line(rail, claw, GOLD, 3);
      h.icon("cc_claw", claw + Vec2{0, 20}, 58 * k);
    }
    if (u >= 0.74) {
      // The hat falls the last 60 into place within 0.2 s, starting as the coat changes to the
      // hired colour.
      double drop_in = ss(0.74, 0.94, u);
      Vec2 hat = head_c + Vec2{0, float(-44 * k - 60 * (1 - drop_in))};
      h.pen("cc_hat", hat, {96 * k, 70 * k}, f.turn + spin);
      h.icon("cc_badge", f.at({side * 16, 30}), 24 * k, f.turn);
    }
    if (u >= 0.74) {
      // the steel plate on the inner side and its sparks
      Vec2 plate = f.at({side * 68, 18});
      h.icon("sl_plate", plate, 40 * k);
      // A new burst starts whenever the cycle wraps. The test on u holds it back during the
      // flailing, so the first sparks come at 1.65 s.
      if (u > 1 && hire_cycle < 0.5) _spray(h, plate + Vec2{0, -10}, hire_cycle / 0.5, GOLD, 59);
    }
    sweat(h, head_c, u, k, side);
  }
  if (joy) {
    _spray(h, f.at({-60, -40}), 1.55 * pct, GOLD, 61);
    _spray(h, f.at({60, -40}), 1.55 * pct, GOLD, 61);
  }
  // hands and what they hold
  for (int s = 0; s < 2; ++s) {
    float sx = s == 0 ? -1.0f : 1.0f;
    bool front = sx == side;
    const Hand& hd = hands[s];
    Vec2 sh = shoulder[s];
    // Starting from the middle of the line between shoulder and wrist gives that line's direction;
    // the bend of the elbow is ignored.
    float a = hand_angle(sh.lerp(hd.wrist, 0.5f), hd.wrist);
    if (hire && front && u >= 1) {
      float ma = float(-side * (0.4 + 1.6 * raise) + side * 0.2);
      // The picture is placed by its centre, so the centre is moved 26 k along the turned handle
      // and the mallet pivots in the hand.
      h.pen("mallet", hd.wrist + rot(Vec2{0, -26 * k}, ma), {40 * k, 60 * k}, ma);
    }
    // Taking off the quarter turn added by hand_angle recovers the arm's direction, and the hand
    // sits 8 k beyond the wrist along it.
    Vec2 hand_at = hd.wrist + from_angle(a - PI / 2) * (8 * k);
    if (hd.open)
      h.pen("cc_hand", hand_at, {48 * k, 48 * k}, a, WHITE, sx < 0);
    else
      h.pen("cc_fist", hand_at, {38 * k, 38 * k}, a, WHITE, sx < 0);
    if (watch && front && pose.empty() && !walking) h.icon("cc_watch", hand_at + Vec2{0, 14 * k}, 30 * k, f.turn);
    if (angry && bang > 0.5f && !walking) h.gem(hand_at + Vec2{0, 16 * k}, 10 * k, GOLD, float(t * 5));
    if (stamp > 0 && front) {
      Vec2 sp = hand_at + Vec2{0, 18 * k};
      h.disk(sp, 13 * k, GOLD);
      h.disk(sp, 9 * k, Color::rgb(0xfff0b0));
      h.gem(sp, 7 * k, Color::rgb(0xb8452e));
      if (stamp > 0.9) h.gem(sp + Vec2{0, -24 * k}, 10 * k, CREAM, float(t * 4), 4);
    }
  }
  // clouds or drops
  if (angry) {
    steam(h, head_c + Vec2{-50 * k, -20 * k}, t, k);
    steam(h, head_c + Vec2{50 * k, -20 * k}, t + 0.5, k);
  }
  // the boot of the kick last
  if (boot) {
    // The boot is fully in at 9.5 % of the scene and holds until 21 %, so it is still touching
    // when the guest takes off at 19 %.
    double swing = ss(0, 0.095, pct) * (1 - ss(0.21, 0.48, pct));
    if (swing > 0.01) {
      Vec2 at = home + Vec2{float(side * (200 - 140 * swing)), float(-10 + 20 * (1 - swing))};
      h.pen("cc_boot", at, {124, 124}, float(side * (0.6 - 0.9 * swing)), WHITE, side < 0);
    }
    if (pct > 0.095) _spray(h, home + Vec2{side * 50, -10}, (pct - 0.095) / 0.3, GOLD, 110);
  }
}

// Takes position, size and spin from the caller and has no walk or patience; the ticket's kind
// alone selects face, arms and props.
void CounterCast::visitor(Style& h, const Market::Ticket& d, Vec2 at, double t, float k, float spin, float side) {
  if (k < 0.01f) return;
  int id = std::clamp(d.face, 0, 5);
  Fig f;
  f.o = at + Vec2{0, float(3 * std::sin(8 * t) * k)};
  f.k = k;
  f.turn = spin;
  int expr = 0;
  bool hire = d.kind == "hire", boot = d.kind == "boot", hush = d.kind == "hush";
  if (hire) expr = t < 0.86 ? 3 : 2;
  if (boot) expr = 3;
  if (hush) expr = t < 0.44 ? 2 : 0;
  Color coat = hire ? HIRED : d.inspector ? UNIFORM : COAT[id];
  Vec2 shoulder[2] = {f.at({-28, 10}), f.at({28, 10})};
  Vec2 wrist[2];
  // Strikes twice a second, with a peak at t = 1. The negative half is cut to 0 and the cube
  // narrows each peak, leaving a short blow and a long rest.
  double strike = std::pow(std::max(0.0, std::cos((t - 1) * 4 * M_PI)), 3);
  double throw_out = ss(0.16, 0.52, t) * (1 - ss(0.82, 1.31, t));
  for (int s = 0; s < 2; ++s) {
    float sx = s == 0 ? -1.0f : 1.0f;
    bool front = sx == side;
    if (boot) {
      wrist[s] = f.at({sx * 46, float(-18 + 14 * std::sin(t * 20 + s))});
    } else if (hire && front) {
      wrist[s] = f.at({sx * 40, float(-30 + 40 * strike)});
    } else if (hush && front) {
      wrist[s] = f.at({sx * float(30 + 26 * throw_out), float(20 - 50 * throw_out)});
    } else {
      wrist[s] = f.at({sx * 38, float(50 + 4 * std::sin(8 * t + s))});
    }
  }
  for (int s = 0; s < 2; ++s) {
    float sx = s == 0 ? -1.0f : 1.0f;
    bool front = sx == side;
    float kick = float(std::sin(10 * t + s * PI) * 6);
    // For a boot ticket the front foot is drawn at 78 instead of 43 and stuck out sideways.
    float size = boot && front ? 78 * k : 43 * k;
    Vec2 foot = boot && front ? f.at({sx * 46, 72}) : f.at({sx * 16, 84 + kick});
    h.pen("cc_boot", foot, {size, size}, f.turn, WHITE, sx < 0);
  }
  for (int s = 0; s < 2; ++s) _sleeve(h, shoulder[s], wrist[s], s == 0 ? 1.0f : -1.0f, coat, k);
  h.icon("cc_vest", f.at({0, 38}), 82 * k, f.turn, coat);
  Vec2 head = f.at({0, -36});
  h.pen(face_key(expr, id), head, {118 * k, 118 * k}, f.turn, WHITE, side < 0);
  // A hired figure wears the plain cap and badge even when it is the inspector, so this test has
  // to come first.
  if (hire) {
    h.pen("cc_hat", head + Vec2{0, -44 * k}, {96 * k, 70 * k}, f.turn);
    h.icon("cc_badge", f.at({side * 16, 30}), 24 * k, f.turn);
  } else if (d.inspector) {
    h.icon("cc_badge", f.at({side * 16, 30}), 24 * k, f.turn);
    inspector_hat(h, head, k, f.turn);
  }
  for (int s = 0; s < 2; ++s) {
    float sx = s == 0 ? -1.0f : 1.0f;
    bool front = sx == side;
    if (hire && front) {
      float ma = float(-side * (1.4 - 1.4 * strike));
      h.pen("mallet", wrist[s] + rot(Vec2{0, -30 * k}, ma), {110 * k * 0.5f, 110 * k}, ma);
    }
    h.pen("cc_hand", wrist[s], {46 * k, 46 * k}, hand_angle(shoulder[s], wrist[s]), WHITE, sx < 0);
  }
}

}  // namespace qv
