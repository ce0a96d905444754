/*
 * Builds a jointed paper-doll figure once, poses it from a few motion and combat inputs, and
 * records it as draw commands. `setup` creates the bones and the pieces hung on them. `pose` then
 * writes absolute bone transforms into `bones_abs_`, working outward from the hips because later
 * joints are read off earlier ones through `at`. `draw` combines those transforms with the
 * skeleton's mirroring scale and the sorted piece list. Smoothed values such as `jog`, `vigor` and
 * `tail_angle` persist between poses, so the result depends on the previous frames as well as on
 * the arguments.
 */
#include "view/lunar_spark.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/files.h"

namespace qv {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float TAU = 2 * PI;

float lerp(float a, float b, float t) { return a + (b - a) * t; }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
float frac(float x) { return x - std::floor(x); }
// Turns from +x towards +y. Up is negative y in this rig, so {0, 1} is a limb hanging straight
// down, and a positive angle swings its end towards -x.
Vec2 rotated(Vec2 v, float r) {
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
Vec2 dir(float r) { return {std::cos(r), std::sin(r)}; }

// Lands exactly on the target instead of stepping past it, so eased values settle without jitter.
// A step of 0 leaves the value as it is.
float toward(float v, float target, float step) {
  if (std::fabs(target - v) <= step) return target;
  return v + (target > v ? step : -step);
}

Vec2 toward(Vec2 v, Vec2 target, float step) {
  Vec2 d = target - v;
  float len = d.length();
  // Also covers equal points: the zero distance returns here, before the division below.
  if (len <= step) return target;
  return v + d * (step / len);
}

// p moved toward `origin` until it lies at most `reach` from it.
Vec2 within(Vec2 p, Vec2 origin, float reach) {
  Vec2 d = p - origin;
  float len = d.length();
  return len > reach ? origin + d * (reach / len) : p;
}

// A null texture does not fit. A region may touch the right and bottom edges, since those bounds
// are exclusive.
bool fits(const TextureRef& t, Rect r) {
  return t && r.x >= 0 && r.y >= 0 && r.right() <= t->width() && r.bottom() <= t->height();
}

// A sheet that misses pieces would draw a figure with holes: use it whole or not at all.
TextureRef sheet(const char* rel, Vec2 size) {
  TextureRef t = Texture::load(files::data_path(rel));
  return fits(t, {0, 0, size.x, size.y}) ? t : nullptr;
}

// Cubic curve that starts at `a` and ends at `d`; `b` and `c` shape the path and in general do not
// lie on it.
Vec2 bezier(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t) {
  float u = 1 - t;
  return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

}  // namespace

// ---------------------------------------------------------------- building

void LunarSpark::Piece::show_region(Rect r) {
  // `pose` calls this for the face and the tail on each frame, so an unchanged region keeps its
  // view. A region that did not fit left the view null and is tried again.
  if (r == region && view) return;
  region = r;
  view = fits(sheet, r) ? Texture::region(sheet, r, true) : nullptr;
}

// The id is an index into both `bones_` and `bones_abs_`, so the two must grow together. The
// parent has to exist already, and the creation order in `setup` must match the `Bone` enum.
int LunarSpark::bone(const std::string& name, int parent, float span) {
  int id = int(bones_.size());
  bones_.push_back({name, parent, span, {}});
  bones_abs_.emplace_back();
  if (parent != SKELETON) bones_[parent].bones.push_back(id);
  order_dirty_ = true;
  return id;
}

int LunarSpark::bone_index(const std::string& name) const {
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].name == name) return int(i);
  return -1;
}

// Pieces live on the heap, so the raw pointers handed out here, such as `face` and `bell`, stay
// valid while the vector grows.
LunarSpark::Piece* LunarSpark::add(std::unique_ptr<Piece> piece) {
  pieces_.push_back(std::move(piece));
  order_dirty_ = true;
  return pieces_.back().get();
}

// `pivot` is a pixel position on the sheet, and that pixel lands on the piece's origin. The shoe
// region starts at {63, 502} with its pivot at {167, 573}, so its corner is drawn at {-104, -71}.
LunarSpark::Piece* LunarSpark::stamp(int bone, const TextureRef& sheet, Rect region, Vec2 pivot, Vec2 scale, int z,
                                     float rotation, bool far) {
  auto p = std::make_unique<Piece>();
  p->kind = Piece::Kind::Sprite;
  p->bone = bone;
  p->z = z;
  p->tint = far ? FAR_SPRITE : Color{};
  p->rotation = rotation;
  p->scale = scale;
  p->sheet = sheet;
  // The alpha ramp follows from which sheet is passed, so `faces_` must be loaded before face
  // pieces are stamped. A null sheet falls back to the body ramp.
  p->cut = sheet && sheet == faces_ ? FACE_CUT : BODY_CUT;
  p->offset = region.pos() - pivot;
  p->show_region(region);
  return add(std::move(p));
}

LunarSpark::Piece* LunarSpark::between(int bone, Rect region, Vec2 start, Vec2 end, float scale_x, float scale_y,
                                       int z, bool far) {
  // Turns the art so that the line from `start` to `end` runs along the bone's +y. The scale goes
  // in first because uneven scaling changes the slope: the calf's {-44, 342} becomes about {-30.3,
  // 100.5}, which needs a turn of about -0.29 and spans about 105 units, close to `SHIN`.
  float turn_down = -down({0, 0}, (end - start) * Vec2{scale_x, scale_y});
  return stamp(bone, suit_, region, start, {scale_x, scale_y}, z, turn_down, far);
}

LunarSpark::Piece* LunarSpark::skin(int bone, float length, float r1, float r2, int z, bool far) {
  auto p = std::make_unique<Piece>();
  p->kind = Piece::Kind::Capsule;
  p->bone = bone;
  p->z = z;
  p->tint = far ? FAR_SKIN : Color{};
  p->a = r1;
  p->b = r2;
  p->span = length;
  return add(std::move(p));
}

LunarSpark::Piece* LunarSpark::drawn(int bone, int z, std::function<void(CanvasItem&)> paint) {
  auto p = std::make_unique<Piece>();
  p->kind = Piece::Kind::Drawn;
  p->bone = bone;
  p->z = z;
  p->paint = std::move(paint);
  return add(std::move(p));
}

void LunarSpark::setup() {
  if (built_) return;
  built_ = true;
  // If a sheet is missing or too small, its sprites get no view and `draw` skips them; the skin
  // capsules need no sheet and still appear.
  suit_ = sheet(SUIT, SUIT_SIZE);
  faces_ = sheet(FACES, FACES_SIZE);

  bone("Hips", SKELETON, 56);
  bone("Spine", Bone::HIPS, 176);
  bone("Neck", Bone::SPINE, 59);
  bone("Head", Bone::NECK, 175);
  bone("Ponytail", Bone::HEAD, 320);
  bone("Belt", Bone::SPINE, 68);
  // Far comes first because `limb` computes ids from `FAR_THIGH` and `NEAR_THIGH`. Swapping the
  // sides or reordering the six bones would make poses move the wrong limbs.
  for (Side side : {FAR, NEAR}) {
    bool far = side == FAR;
    std::string s = far ? "Far" : "Near";
    int thigh = bone(s + "Thigh", Bone::HIPS, THIGH);
    int shin = bone(s + "Shin", thigh, SHIN);
    int foot = bone(s + "Foot", shin, 87);
    int upper = bone(s + "Upper", Bone::SPINE, UPPER);
    int fore = bone(s + "Arm", upper, FORE);
    int hand = bone(s + "Hand", fore, GRIP);
    // Base depths for this side: the far arm takes 0 to 4, the far leg 5 to 8, the near leg 9 to
    // 12 and the near arm 22 to 26, with the trunk and head in between.
    int l = far ? 5 : 9, a = far ? 0 : 22;
    skin(shin, SHIN, 21, 19, l, far);
    between(shin, CALF, {1571, 52}, {1527, 394}, 0.689f, 0.294f, l + 1, far);
    stamp(foot, suit_, SHOE, {167, 573}, {0.494f, 0.424f}, l + 2, 0, far);
    between(thigh, LEG, {1088, 119}, {1169, 401}, 0.695f, 0.334f, l + 3, far);
    Piece* upper_skin = skin(upper, UPPER, 22, 18, a, far);
    stamp(upper, suit_, SLEEVE, {649, 565}, {0.467f, 0.384f}, a + 1, far ? -0.05f : 0.04f, far);
    Piece* fore_skin = skin(fore, FORE + 7, 19, 15, a + 2, far);
    stamp(hand, suit_, HAND, {1118, 640}, {0.401f, 0.369f}, a + 4, -0.2f, far);
    // `arm` stretches these two capsules when it pulls the far elbow off its solved position.
    if (far) {
      far_joint = upper_skin;
      far_lower = fore_skin;
    }
  }
  bone("Spring", Bone::NEAR_HAND, 190);
  // Depth 23 ties with the near sleeve. The spring bone descends from the upper arm, so tree order
  // puts the shaft behind the sleeve, while the hand at 26 covers the grip.
  hammer = stamp(Bone::SPRING, suit_, SHAFT, {1546, 788}, {0.9f, 0.95f}, 23, 0, false);
  bell = stamp(Bone::SPRING, suit_, MALLET_HEAD, {1546, 617}, {1.69f, 1.63f}, 25, 0, false);
  stamp(Bone::BELT, suit_, BELT, {685, 176}, {0.641f, 0.48f}, 13, 0, false);
  stamp(Bone::SPINE, suit_, SHIRT, {235, 354}, {0.911f, 0.557f}, 14, 0, false);
  skin(Bone::NECK, 55, 23, 20, 13, false)->rotation = PI;  // points up the neck
  face = stamp(Bone::HEAD, faces_, HEADS[0], {290, 400}, {1.23f, 1.205f}, 19, 0, false);
  tail = stamp(Bone::PONYTAIL, faces_, TAIL[0], {1371, 100}, {0.79f, 0.789f}, 0, 0, false);
  // The callback captures `this`, so the figure has to stay at the same address once it is built.
  steam = drawn(Bone::HEAD, 20, [this](CanvasItem& c) { breath.paint(c); });
  steam->scale = {2, 2};

  // Comes last because `pose` dereferences the pieces made above. An attack of -1 lies before the
  // start of each throw curve, so no swing shows.
  pose(0, 0, 1, 0, 0, -1, 0);
}

// ---------------------------------------------------------------- helpers

Vec2 LunarSpark::place(Vec2 p) const { return position + Vec2{facing * p.x, p.y} * scale; }

// Transforms are absolute in skeleton space, not relative to the parent: moving one bone does not
// carry its children along. An unknown id is ignored.
void LunarSpark::joint(int id, Vec2 p, float angle) {
  if (id >= 0 && size_t(id) < bones_abs_.size()) bones_abs_[id] = Transform2D::make(p, angle, {1, 1});
}

// Reads the transform as last written, so the bone's `joint` call must come earlier in the same
// pose or the point lags a frame. An unknown id returns `p` unchanged.
Vec2 LunarSpark::at(int id, Vec2 p) const {
  return id >= 0 && size_t(id) < bones_abs_.size() ? bones_abs_[id].apply(p) : p;
}

// Finds the middle joint of a two-part limb with the law of cosines. For lengths 98 and 107 and
// ends 150 apart, the joint lies 68.85 along the line and about 69.7 to its side. For a limb
// hanging down, a `pole` of 1 bends it towards +x and -1 towards -x.
Vec2 LunarSpark::bend(Vec2 p, Vec2 end, float l, float r, float pole) {
  Vec2 d = end - p;
  float len = d.length();
  // With the ends on top of each other there is no direction: let the limb hang down.
  Vec2 u = len > 1e-6f ? d / len : Vec2{0, 1};
  // Keeps the triangle solvable: the span stays short of fully stretched and fully folded, which
  // also keeps the divisor below above zero.
  float s = std::clamp(len, std::fabs(l - r) + 0.08f, l + r - 0.08f);
  float a = (l * l - r * r + s * s) / (2 * s);
  return p + u * a + Vec2{u.y, -u.x} * (pole * std::sqrt(std::max(0.0f, l * l - a * a)));
}

// Angle that points a bone's +y axis from `p` to `q`: 0 when `q` is straight below, -PI/2 when it
// lies towards +x.
float LunarSpark::down(Vec2 p, Vec2 q) {
  Vec2 v = q - p;
  return std::atan2(-v.x, v.y);
}

// Smooth step clamped to 0 and 1, with level slopes at both ends. Equal bounds give a hard step at
// `a` rather than a division by zero.
float LunarSpark::curve(float a, float b, float t) {
  float x = b == a ? (t < a ? 0.0f : 1.0f) : std::clamp((t - a) / (b - a), 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// Rises from 0 at `a` to 1 at `b` and returns to 0 at `c`, staying 0 outside. Terms built on it
// can therefore be added unconditionally: they vanish before and after their phase.
float LunarSpark::pulse(float t, float a, float b, float c) { return curve(a, b, t) * (1 - curve(b, c, t)); }

// Expects a phase from 0 to 1. Stance carries the foot from about +76 to -76, and three curves
// bring it back through the air. Their end points and pitches match where they meet, and the last
// one ends where stance begins, so an edit to one joint must be made on both sides to avoid a
// jump.
LunarSpark::FootPose LunarSpark::foot_curve(float t) {
  if (t < 0.36f) return {(0.18f - t) * STRIDE, 0, 0};  // stance: the planted foot slides back
  float k = (t - 0.36f) / 0.64f;
  Vec2 p;
  float pitch;
  if (k < 0.38f) {
    float f = k / 0.38f;
    p = bezier({-0.18f * STRIDE, 0}, {-213, -8}, {-228, -128}, {-142, -147}, f);
    pitch = lerp(0, 1.03f, curve(0, 0.8f, f));
  } else if (k < 0.78f) {
    float f = (k - 0.38f) / 0.4f;
    p = bezier({-142, -147}, {-58, -154}, {28, -96}, {115, -73}, f);
    pitch = lerp(1.03f, -0.22f, curve(0.03f, 1, f));
  } else {
    float f = (k - 0.78f) / 0.22f;
    p = bezier({115, -73}, {176, -56}, {187, -9}, {0.18f * STRIDE, 0}, f);
    pitch = lerp(-0.22f, 0, f * f);
  }
  return {p.x, p.y, pitch};
}

// `weight` blends from standing (0) to the walk cycle (1), and `kick` spreads the standing feet
// during a blow.
void LunarSpark::leg(Side side, float t, Vec2 hip, float weight, float kick) {
  FootPose f = foot_curve(t);
  f.x *= 0.63f;
  f.y *= 0.6f;
  bool far = side == FAR;
  float dx = far ? 34 : -34;
  Vec2 h = hip + Vec2{dx, 0};
  float foot_x = lerp(far ? 65 + 14 * kick : -53 - 11 * kick, f.x + dx / 2, weight);
  float toe = f.pitch * weight;
  // Raises the ankle so a tilted foot does not sink into the ground. At a pitch of 1.03 the toe
  // term gives about 61.7 - 50.5 = 11.3; at -0.22 the heel term gives about 5.7.
  float lift = std::max(0.0f, 72 * std::sin(toe) - (1 - std::cos(toe)) * SOLE) + std::max(0.0f, -26 * std::sin(toe));
  // Ground is y = 0 and up is negative, so `min` takes the higher of the swing path and the tilt
  // lift. The 0.1 margin exceeds the 0.08 in `bend`, so a foot pulled in at full reach is still
  // met exactly by the shin.
  Vec2 foot = within({foot_x, -SOLE + std::min(weight * f.y, -lift)}, h, THIGH + SHIN - 0.1f);
  Vec2 knee = bend(h, foot, THIGH, SHIN, 1);
  joint(limb(side, THIGH_BONE), h, down(h, knee));
  joint(limb(side, SHIN_BONE), knee, down(knee, foot));
  joint(limb(side, FOOT_BONE), foot, toe);
}

void LunarSpark::arm(Side side, Vec2 shoulder, Vec2 goal, float hand_angle) {
  constexpr float REACH = UPPER + FORE + GRIP - 7;
  // The elbow is solved as if forearm and hand were one straight part of 159 units, which makes
  // the full reach 299.
  constexpr float LOWER = FORE + GRIP - 7;
  bool far = side == FAR;
  Vec2 hand = within(goal, shoulder, REACH);
  Vec2 elbow = bend(shoulder, hand, UPPER, LOWER, -1);
  if (far) {
    // The first pose snaps to the goal. Later ones chase it at up to 1890 units per second, or
    // 31.5 in a 1/60 s frame.
    if (!free_hand) {
      free_hand = hand;
    } else {
      free_hand = toward(*free_hand, hand, 1890 * free_step);
      // The shoulder may have moved since the lagging hand was stored, so its reach is limited
      // again and the elbow solved afresh.
      hand = within(*free_hand, shoulder, REACH);
      elbow = bend(shoulder, hand, UPPER, LOWER, -1);
    }
    // The elbow hugs the body when the hand is close and in front.
    float tuck = (1 - curve(126, 194, (hand - shoulder).length())) * curve(-62, -9, hand.x - shoulder.x) *
                 (1 - 0.94f * jog);
    elbow = lerp(elbow, shoulder + Vec2{-7, 132}, tuck);
  }
  joint(limb(side, UPPER_BONE), shoulder, down(shoulder, elbow));
  joint(limb(side, ARM_BONE), elbow, down(elbow, hand));
  if (far && far_lower && far_joint) {
    // Tucking changes the distances between the joints, so both skin capsules are rescaled to keep
    // covering the arm. Untucked, the 159-unit lower part gives (159 - 21) / 132, about 1.05.
    far_lower->scale.y = std::clamp(((hand - elbow).length() - 21) / FORE, 0.38f, 1.08f);
    far_joint->scale.y = (elbow - shoulder).length() / UPPER;
  }
  Vec2 v = hand - elbow;
  float wrist = std::atan2(v.x, -v.y);  // from straight up
  // Turns the hand a third of the way from the forearm's line towards the requested angle.
  // `remainder` picks the shorter way round, so the wrist does not spin when the angles straddle
  // half a turn.
  float angle = wrist + 0.33f * std::remainder(hand_angle - wrist, TAU);
  joint(limb(side, HAND_BONE), hand, angle);
  if (!far) grip_point = hand;
}

// ---------------------------------------------------------------- posing

void LunarSpark::pose(float dt, float velocity, float dir_in, float heat, float burst_in, float attack, float surge) {
  // Before `setup` the piece pointers used below are null.
  if (!built_) return;
  // Facing is a sign; anything else would collapse the figure to nothing.
  float dir_sign = dir_in < 0 ? -1.0f : 1.0f;

  // 1. Turning: flip at once, un-squash over about 0.22 s.
  if (dir_sign != facing) {
    facing = dir_sign;
    turn = 1;
    tail_spin += 1.4f;
    // Half a cycle swaps the phases of the two legs as the figure is mirrored.
    cycle = frac(cycle + 0.5f);
  }
  turn = toward(turn, 0, 4.6f * dt);
  sk.scale = {facing * (1 - 0.2f * turn), 1 - 0.04f * turn};

  // 2.
  s_time += dt;
  // Hands the frame time to `arm`, which uses it to limit the far hand's speed.
  free_step = dt;

  // 3. Face state.
  state = burst_in > 0.5f ? 3 : (heat > 0.63f || surge > 0) ? 2 : 0;

  // 4. Battle terms (the face tests use the previous frame's jog).
  bool battle = impact17 >= 0;
  // Progress through the hurt flash, the reverse of the time left: 0.4 s or more gives 0, 0.35 s
  // gives 0.125, where the flinch peaks, and 0 s gives 1.
  float hurt = 1 - std::clamp(impact17 / 0.4f, 0.0f, 1.0f);
  // These stay 0 with the battle layer off, so the sums below can include them without a test.
  float flinch = 0, settle = 0, draw_back = 0, let_go = 0, receive = 0;
  if (battle) {
    flinch = pulse(hurt, 0, 0.125f, 0.52f);
    settle = pulse(hurt, 0.35f, 0.61f, 0.96f);
    draw_back = pulse(attack, 0, 0.205f, 0.385f);
    let_go = pulse(attack, 0.23f, 0.423f, 0.68f);
    receive = pulse(attack, 0.687f, 0.806f, 0.968f);
    // Fury outranks the battle faces. Otherwise pain comes first, then the strained wind-up, then
    // eyes shut on release.
    if (state != 3) {
      if (flinch > 0.05f || settle > 0.35f)
        state = 2;
      else if (heat < 0.63f && draw_back > 0.46f && (jog > 0.55f || heat > 0.28f))
        state = 2;
      else if (heat < 0.56f && let_go > 0.66f && jog < 0.57f)
        state = 1;
    }
  }

  // 5. Burst easing.
  vigor = toward(vigor, burst_in, (burst_in > vigor ? 5.6f : 4.0f) * dt);
  float burst = curve(0, 1, vigor);

  // 6. Gait.
  float pace = std::clamp(std::fabs(velocity) / 260, 0.0f, 1.0f);
  // `jog` is the eased walking weight, full at a speed of 260. It also multiplies the cycle rate,
  // so the legs stop when it reaches 0 and run at 2.89 cycles per second at 1.
  jog = toward(jog, pace, (pace > jog ? 9.0f : 6.9f) * dt);
  cycle = frac(cycle + (2.34f + 0.55f * jog) * jog * dt);
  // Peaks at phase 0.18, where the near foot passes under its stance centre. `bob` runs at twice
  // the rate, once for either foot.
  float footfall = std::cos(TAU * (cycle - 0.18f));
  float bob = std::cos(2 * TAU * (cycle - 0.18f));
  float idle = std::sin(3.52f * s_time);

  // 7. Throw terms.
  float wind = pulse(attack, 0, WINDUP, CONTACT);
  float impact = pulse(attack, 0.31f, CONTACT, 0.96f);
  float ricochet = pulse(attack, 0.5f, 0.665f, 0.84f);
  float dip = 0.64f * surge;

  // 8.
  float lean = -0.036f + 0.19f * jog + 0.095f * burst - 0.19f * wind + 0.255f * impact + 0.073f * turn -
               0.14f * draw_back + 0.071f * let_go - 0.103f * receive - 0.345f * flinch + 0.088f * settle;

  // 9. Hip point.
  Vec2 hip{6 * idle * (1 - jog) + 2 * jog * footfall + 13 * impact - 7 * wind,
           lerp(-299 + 6 * idle, -265 + 16 * bob, jog) + (38 * impact + 14 * dip + 14 * turn) * (1 - 0.5f * jog)};
  // Battle shifts shrink to 42% at a full run, so they do not overpower the gait.
  hip += Vec2{-22 * draw_back + 18 * let_go - 15 * receive - 19 * flinch,
              27 * draw_back - 24 * let_go + 19 * receive + 26 * flinch + 7 * settle} *
         (1 - 0.58f * jog);

  // 10. Trunk.
  joint(Bone::HIPS, hip, 0.023f * footfall * jog);
  Vec2 waist = hip + rotated({3, -50}, 0.4f * lean);
  joint(Bone::SPINE, waist, lean);
  joint(Bone::BELT, waist, 0.04f * footfall * jog + 0.15f * lean);

  // 11. Legs.
  leg(FAR, frac(cycle + 0.5f), hip, jog, impact);
  // Half a cycle apart from the far leg, so the feet alternate.
  leg(NEAR, cycle, hip, jog, impact);

  // 12. Neck and head.
  joint(Bone::NECK, at(Bone::SPINE, {3, -163}), 0.6f * lean);
  // Needs the neck joint set just above, as the neck needs the spine. Multiplying the turn tilt by
  // `facing` cancels the skeleton's mirroring, so the head tips the same way on the canvas for
  // both directions.
  joint(Bone::HEAD, at(Bone::NECK, {1, -34 + 2 * idle + 5 * surge}),
        0.018f * idle + 0.076f * facing * turn + 0.48f * lean + 0.033f * jog * bob +
            0.026f * burst * std::sin(41 * s_time) + 0.15f * surge + 0.16f * draw_back - 0.11f * let_go -
            0.095f * flinch + 0.055f * settle);
  head_at = at(Bone::HEAD, {0, -203});

  // 13. Blink and face.
  blink_time -= dt;
  // The next blink comes 2.13 to 3.57 s later, varied by the clock rather than by a random source.
  if (blink_time < 0) blink_time = 2.85f + 0.72f * std::sin(4.73f * s_time);
  // Eyes close for the last 0.115 s of the countdown and around the blow, but only on a calm face.
  if (state == 0 && (blink_time < 0.115f || (attack > 0.435f && attack < 0.534f))) state = 1;
  face->show_region(HEADS[state]);
  // The head cut-outs differ in position and size, so each needs its own offset; this replaces the
  // one `stamp` computed.
  face->offset = state < 2 ? Vec2{-237, -373} : Vec2{-237, state == 3 ? -377.0f : -368.0f};

  // 14. Steam.
  breath.heat = burst;
  breath.time = s_time;

  // 15. Ponytail spring.
  float target;
  Vec2 root;
  // The two hair sprites have separate pivots and scales, so region, offset, scale and root must
  // change together or the hair comes loose from the head.
  if (state == 3) {  // the hair flies up
    target = -0.22f + 0.145f * std::sin(13.1f * s_time) - 0.23f * jog + 0.1f * impact;
    root = at(Bone::HEAD, {-154, -218});
    tail->show_region(TAIL[1]);
    tail->offset = TAIL[1].pos() - Vec2{1400, 820};
    tail->scale = {1.04f, 0.963f};
  } else {
    target = 0.035f + 0.072f * std::sin(3.52f * s_time - 0.9f) + 0.64f * jog + 0.16f * bob * jog - 0.12f * wind +
             0.24f * impact - 0.26f * turn;
    root = at(Bone::HEAD, {-146, -317});
    tail->show_region(TAIL[0]);
    tail->offset = TAIL[0].pos() - Vec2{1371, 100};
    tail->scale = {1.09f, 1.08f};
  }
  target += 0.18f * draw_back + 0.39f * let_go - 0.27f * receive - 0.39f * flinch + 0.2f * settle;
  // A damped spring: the distance to the target feeds the speed, and the speed then moves the
  // angle. Exponential damping removes the same share per second at different frame rates, and the
  // clamp bounds the angle. With `dt` at 0 nothing moves.
  tail_spin += dt * (target - tail_angle) * 207;
  tail_spin *= std::exp(-14 * dt);
  tail_angle = std::clamp(tail_angle + dt * tail_spin, -0.8f, 1.12f);
  joint(Bone::PONYTAIL, root, tail_angle + 0.29f * lean);

  // 16. Mallet arm.
  Vec2 near_shoulder = at(Bone::SPINE, Vec2{-59, -121} + Vec2{7, 1} * (0.6f * jog + 0.35f * burst + 0.4f * impact));
  Vec2 far_shoulder = at(Bone::SPINE, {59, -121});
  float swing = -std::cos(TAU * (cycle + 0.055f));
  Vec2 front = lerp(Vec2{211, 74 + 9 * idle}, Vec2{210 + 45 * swing, 70 - 48 * swing + 12 * bob}, jog) +
               Vec2{13, -52} * burst;
  float m = 0.95f + 0.06f * idle + jog * (0.09f - 0.22f * swing) + 0.18f * burst;
  float lift = curve(0, WINDUP, attack), chop = curve(WINDUP, CONTACT, attack), unwind = curve(0.58f, 1, attack);
  // Weight of the swing over the carrying pose. It is 0 at attack 0 and again at 1, so a blow
  // starts and ends without a jump.
  float sw = lift * (1 - unwind);
  // The sine pushes the hand up to 87 units forward halfway through the chop and adds nothing at
  // either end.
  Vec2 blow = lerp(Vec2{247, -84}, Vec2{252, 113 - 66 * ricochet}, chop) + Vec2{87 * std::sin(PI * chop), 0};
  front = lerp(front, blow, sw);
  m = lerp(m, lerp(0.63f, 1.89f, chop) - 0.54f * ricochet, sw);
  if (battle) {
    float load_up = curve(0, 0.196f, attack), snap_up = curve(0.215f, 0.425f, attack);
    float finish = curve(0.405f, 0.583f, attack), rest = curve(0.68f, 0.956f, attack);
    Vec2 throw_at = lerp(Vec2{252, 93}, Vec2{253, -138 - 24 * burst}, snap_up) + Vec2{47 * std::sin(PI * snap_up), 0};
    throw_at = lerp(throw_at, Vec2{253, 38}, finish);
    float cock = lerp(1.389f, 0.984f, snap_up) + 0.18f * finish;
    // From 0.196 to 0.68 this is 1 and the throw fully replaces the chop computed above; outside
    // that span the two blend.
    float strength = load_up * (1 - rest);
    front = lerp(front, throw_at, strength) + Vec2{-14 * flinch, -18 * receive + 26 * flinch};
    m = lerp(m, cock, strength) + 0.16f * receive + 0.16f * flinch;
  }
  // Must run before the far arm: it sets `grip_point`, from which the far hand's goal is taken.
  arm(NEAR, near_shoulder, near_shoulder + front, m);

  // 17. Free arm.
  Vec2 goal = grip_point + rotated({20, 30}, m);
  float counter = std::clamp(std::max((0.56f + 0.44f * swing) * jog, burst * (1 - jog)), 0.0f, 1.0f);
  counter = std::max(counter, impact);
  far_shoulder += Vec2{-100, 13} * counter;
  // Adds up an upper and a lower arm direction, each swinging with the gait, to get a hand offset
  // from the shoulder.
  Vec2 running = rotated({0, 1}, 0.34f + 1.14f * swing) * UPPER + rotated({0, 1}, -1.29f + 1.69f * swing) * (FORE + 26);
  running = lerp(running, Vec2{-207, 160}, burst * (1 - jog));
  float free_move = std::max({jog, burst, curve(0, 0.24f, attack) * (1 - unwind)});
  goal = lerp(goal, far_shoulder + running, free_move);
  goal = lerp(goal, far_shoulder + Vec2{-245, 130}, impact);
  goal += Vec2{43 * draw_back - 29 * let_go - 48 * flinch, -57 * draw_back - 12 * let_go - 104 * flinch - 42 * receive};
  arm(FAR, far_shoulder, goal, 0);

  // 18. Mallet pieces.
  float compress = pulse(attack, 0.13f, 0.24f, 0.43f);
  float length = 1.04f + 0.043f * jog * swing + 0.34f * pulse(attack, 0.25f, 0.397f, 0.55f) - 0.26f * compress -
                 0.22f * pulse(attack, 0.48f, 0.57f, 0.78f) + 0.09f * ricochet + 0.22f * let_go - 0.13f * draw_back -
                 0.25f * receive;
  if (battle) length += 0.16f * pulse(attack, 0.83f, 0.916f, 1.0f);
  float head = 1.27f + 0.13f * burst + 0.11f * wind + 0.055f * let_go + 0.087f * receive;
  // The pose rewrites these scales, positions and angles on each call, so changes from outside
  // have to be made afterwards.
  hammer->scale = {1.12f, 1.06f * length};
  // The head rides at the scaled end of the shaft; both use `length`, so they stay joined as the
  // handle stretches.
  bell->position = {0, -172 * length};
  bell->scale = {1.72f * head, 1.56f * head};
  bell->rotation = 0.07f * std::sin(4 * s_time) + 0.15f * compress - 0.19f * ricochet;
  // The mallet takes `m` itself, not the softened wrist angle, and its joint must be set before
  // the contact point is read from it.
  joint(Bone::SPRING, grip_point, m);
  contact_point = at(Bone::SPRING, bell->position + Vec2{0, -104 * head});
  anchor = at(Bone::HEAD, {-52, -418});

  // 19. Battle accents.
  if (battle) {
    // Created on first need, then hidden rather than removed when the layer goes off, so repeated
    // battles reuse one piece.
    if (!accents17) accents17 = drawn(SKELETON, 17, [this](CanvasItem& c) { ink.paint(c); });
    accents17->visible = true;
    ink.palm = grip_point;
    ink.crown = anchor;
    ink.release = pulse(attack, 0.247f, 0.39f, 0.572f);
    ink.progress = curve(0.235f, 0.505f, attack);
    ink.receive = receive;
    // Full strength until 28% of the flash has passed, then fading to 0 at its end.
    ink.hurt = 1 - curve(0.28f, 1.0f, hurt);
    ink.heat = heat;
    ink.fury = burst;
    ink.time = s_time;
  } else if (accents17) {
    accents17->visible = false;
  }
  queue_redraw();
}

// ---------------------------------------------------------------- drawing

const std::vector<LunarSpark::Piece*>& LunarSpark::draw_order() {
  // Only adding a bone or piece marks the order stale. Changing `z` or `bone` on an existing piece
  // later does not re-sort it.
  if (!order_dirty_) return order_;
  std::vector<std::vector<Piece*>> on(bones_.size() + 1);  // the last list is the skeleton's
  for (auto& p : pieces_) on[p->bone == SKELETON ? bones_.size() : size_t(p->bone)].push_back(p.get());
  order_.clear();
  auto visit = [&](auto& self, int id) -> void {
    for (int child : bones_[id].bones) self(self, child);
    order_.insert(order_.end(), on[id].begin(), on[id].end());
  };
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].parent == SKELETON) visit(visit, int(i));
  order_.insert(order_.end(), on.back().begin(), on.back().end());
  // The sort must be stable: the tree order gathered above decides between pieces of equal depth.
  std::stable_sort(order_.begin(), order_.end(), [](const Piece* a, const Piece* b) { return a->z < b->z; });
  order_dirty_ = false;
  return order_;
}

// Unlike `at`, this does not check the id: it must be `SKELETON` or an existing bone.
Transform2D LunarSpark::bone_transform(int id) const {
  return id == SKELETON ? sk.transform() : sk.transform() * bones_abs_[id];
}

void LunarSpark::draw() {
  for (Piece* p : draw_order()) {
    if (!p->visible) continue;
    draw_set_transform_matrix(bone_transform(p->bone) * Transform2D::make(p->position, p->rotation, p->scale));
    switch (p->kind) {
      case Piece::Kind::Sprite: {
        if (!p->view) break;
        DrawCmd& c = push(DrawKind::TextureRect);
        c.texture = p->view;
        // The size stays in sheet pixels; the piece's scale, already in the matrix, brings it to
        // rig units.
        c.rect = {p->offset.x, p->offset.y, p->region.w, p->region.h};
        c.color = p->tint;
        c.material = Material::AlphaCut;
        c.cut = p->cut.x;
        c.cut_high = p->cut.y;
        break;
      }
      case Piece::Kind::Capsule: {
        // A tapered quad with a round cap at either end. The calls below stack from back to front:
        // a dark rim 2.7 units wider, the base tone, then a narrower light tone shifted sideways.
        auto layer = [&](float r1, float r2, float dx, Color col) {
          col = col * p->tint;
          draw_colored_polygon({{dx - r1, 0}, {dx + r1, 0}, {dx + r2, p->span}, {dx - r2, p->span}}, col);
          draw_circle({dx, 0}, r1, col);
          draw_circle({dx, p->span}, r2, col);
        };
        layer(p->a + 2.7f, p->b + 2.7f, 0, Color::rgb(0x55212b));  // outline
        layer(p->a, p->b, 0, Color::rgb(0xda7660));
        layer(0.83f * p->a, 0.82f * p->b, 1.2f, Color::rgb(0xffb58f));
        draw_line({p->a / 2, 0}, {p->b / 2, 0.83f * p->span}, Color::rgb(0xffd5a9) * p->tint, 3, true);
        break;
      }
      case Piece::Kind::Drawn:
        if (p->paint) p->paint(*this);
        break;
    }
  }
  // Resets the matrix so the last piece's transform does not carry over to later commands.
  draw_set_transform_matrix({});
}

void LunarSpark::Breath::paint(CanvasItem& c) const {
  if (heat <= 0.01f) return;
  for (float s : {-1.0f, 1.0f}) {
    // A repeating 0 to 1 phase, offset between the two sides so they do not puff together. The
    // alpha reaches 0 as the phase ends, which hides the jump back.
    float q = frac(2.55f * time + (s > 0 ? 0.45f : 0.0f));
    Vec2 a{76 * s, -26};
    Vec2 b = a + Vec2{(34 + 18 * q) * s, -14 * q};
    Color col(1, 0.92f, 0.8f, heat * (1 - q * q));
    c.draw_line(a, b, col, 7, true);
    for (int k = 0; k < 3; ++k) c.draw_circle(b + dir(k * TAU / 3) * 9, 6 + 7 * q, col);
  }
  for (int i = 0; i < 4; ++i) {
    // Four puffs a quarter cycle apart rise 68 units while growing and fading, giving a steady
    // stream.
    float q = frac(1.25f * time + 0.25f * i);
    c.draw_circle({-20 - 13 * q + 6 * std::sin(5 * q + 4 * time), -3 - 68 * q}, 4 + 7 * q,
                  Color(1, 0.95f, 0.82f, 0.58f * heat * (1 - q)));
  }
}

void LunarSpark::CatchInk::paint(CanvasItem& c) const {
  Color tone = Color::rgb(fury > 0.25f ? 0xff7134 : 0xffc743);
  if (release > 0.02f) {  // throw swoosh
    float r = 356 + 80 * release;
    Vec2 centre = palm + Vec2{-135, 53};
    // The arc's start angle sweeps from 0.51 to -1.18 as the throw progresses, and the bright arc
    // and the tip below follow it.
    float e = 0.51f - 1.69f * progress;
    // Added light: the wide gold bands brighten what lies under them instead of
    // darkening the night sky to an olive band. Each fades out over the back half
    // of its length, so where a lone band runs on past the bright arc the sky
    // shows through it rather than a flat grey strip (gold added to navy is grey).
    c.draw_set_material(Material::Additive);
    constexpr int SEGMENTS = 32;
    std::array<Vec2, SEGMENTS + 1> arc;
    std::array<Color, SEGMENTS + 1> fade;
    // Three bands share a start but get shorter and narrower (47, 36, then 25 wide), so the glow
    // builds up near the leading end.
    for (int j = 0; j < 3; ++j) {
      float length = 1.64f - 0.31f * j;
      for (int i = 0; i <= SEGMENTS; ++i) {
        float s = float(i) / SEGMENTS;
        arc[size_t(i)] = centre + dir(e + length * s) * r;
        fade[size_t(i)] = tone.with_alpha(0.34f * release * (1 - curve(0.45f, 1, s)));
      }
      c.draw_polyline_colors(arc, fade, 47 - 11.0f * j, true);
    }
    // Back to normal blending before the solid strokes that follow.
    c.draw_set_material(Material::Normal);
    c.draw_arc(centre, r - 27, e, e + 1.38f, 32, Color::rgb(0xfff5bc, 0.92f * release), 11, true);
    Vec2 tip = centre + dir(e) * r;
    for (float k : {-1.0f, 1.0f})
      c.draw_line(tip + Vec2{75 * k, -65}, tip + Vec2{42 * k, 45}, Color::rgb(0xfffbae, release), 12, true);
  }
  if (receive > 0.04f) {  // catch rays
    float a = 0.94f * receive;
    for (int i = 0; i < 3; ++i) {
      Vec2 u = dir(-1.93f + 0.71f * i);
      c.draw_line(palm + u * 73, palm + u * (86 + 87 * a), Color::rgb(0xa5faff, a), 13, true);
    }
  }
  if (hurt > 0.05f) {  // hurt stars
    for (int i = 0; i < 3; ++i) {
      // High enough above the crown that the helmet does not hide them.
      Vec2 p = crown + Vec2{-112 + 116.0f * i, HURT_STAR_RISE - 32 * std::sin(i + 24 * time)};
      float half = 31 + 16 * hurt, spin = 0.87f * i + 7 * time;
      // Two perpendicular arms make a spinning four-pointed star.
      Vec2 u = dir(spin) * half, v = dir(spin + PI / 2) * half;
      c.draw_line(p - u, p + u, Color::rgb(0xffda50, hurt), 21, true);
      c.draw_line(p - v, p + v, Color::rgb(0xfffad0, hurt), 17, true);
    }
  } else if (fury > 0.04f || heat > 0.8f) {  // anger streaks
    // Heat alone reaches at most 0.7: a heat of 0.9 gives 0.35. Fury can go to full strength.
    float a = std::max(fury, 0.7f * curve(0.8f, 1.0f, heat));
    for (int i = 0; i < 3; ++i) {
      Vec2 u = dir(-0.97f + 0.39f * i);
      Vec2 q = crown + Vec2{169, 91} + u * 139;
      Vec2 end = q + u * (55 + 17 * std::sin(22 * time + i));
      // The wide dark stroke goes first, so it remains visible as a rim around the narrower bright
      // one.
      c.draw_line(q, end, Color::rgb(0x90233e, a), 29, true);
      c.draw_line(q, end, Color::rgb(0xffb942, a), 16, true);
    }
  }
}

}  // namespace qv
