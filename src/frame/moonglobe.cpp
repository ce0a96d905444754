/*
 * Draws a moon that can be turned by dragging, with numbered station markers on it, and finds
 * which station a tap hits. configure() must come first: it fills the per-station arrays, which
 * share one index, and starts reading the meshes on the side; settle() hands them to the view
 * later. Dragging runs begin(), rotate_by(), finish(), and finish() ends in choose(), which sets
 * the aim that advance() eases the focus toward. Changes of focus or selection reach the picture
 * through project(), which also refreshes the screen positions and pick sizes that target() reads.
 */
#include "frame/moonglobe.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>

#include "platform/files.h"
#include "platform/os.h"

namespace qv {

// The focal length at which a unit sphere seen from DISTANCE has an outline of exactly RADIUS
// pixels: its edge lies at an angle whose tangent is 1 / sqrt(DISTANCE^2 - 1).
const float MoonGlobe::FOCAL = RADIUS * std::sqrt(DISTANCE * DISTANCE - 1);

namespace {

constexpr double PI = 3.14159265358979323846;

float smoothstep(float a, float b, float x) {
  float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Into [-pi, pi).
double wrap_angle(double a) {
  // fmod keeps the sign of its first argument, so a negative remainder needs one more turn. For
  // example, 3.5 becomes 6.64, then 0.36, then -2.78, the same direction the short way round.
  double m = std::fmod(a + PI, 2 * PI);
  if (m < 0) m += 2 * PI;
  return m - PI;
}

// ---- Shaders (the light is fixed to the camera, so it does not turn with the moon)

// The ground: anchors in the texture coordinates darken and tint the ground under every
// station that faces the viewer, with a shadow cast away from the light. Both the
// ground's colour and the shadows are worked out per pixel: the crust picture is
// sampled where the pixel lies on the moon, and the vertex shader passes only what
// varies linearly across a triangle (the point, its station's anchor, the class
// colour), so the crater rims and the rings under the markers stay round however
// large the globe is drawn. The vertex colours serve when the picture is missing.
const char* CRUST_VERTEX = R"(
out vec3 v_normal;
out vec3 v_eye;
out vec4 v_color;
out vec3 v_ground;  // the point in the moon's own frame: where the crust picture is read
out vec3 v_point;   // the point turned with the moon
out vec3 v_anchor;  // its station's surface point turned with the moon, 0 where it has none
out float v_near;   // 1 where the vertex has a station, 0 where not
out vec3 v_tint;    // the station's class colour
void main() {
  vec4 p = u_view * u_model * vec4(a_position, 1.0);
  v_normal = u_normal_matrix * a_normal;
  v_eye = -p.xyz;
  v_color = a_color;
  v_ground = a_position;
  v_point = u_normal_matrix * a_position;
  vec3 anchor = vec3(a_uv, a_uv2.x);
  bool has = length(anchor) >= 0.8;
  v_anchor = has ? u_normal_matrix * anchor : vec3(0.0);
  v_near = has ? 1.0 : 0.0;
  float code = a_uv2.y;
  v_tint = !has ? vec3(0.0)
         : code > 2.5 ? vec3(1.0, 0.05, 0.09) * 0.69
         : code > 1.5 ? vec3(0.82, 0.38, 1.0) * 0.20
                      : vec3(0.18, 0.85, 1.0) * 0.20;
  gl_Position = u_projection * p;
}
)";

// The deeper of the two shadows wins instead of both adding up, so a marker never darkens the
// ground below 0.47. Where the ground colour is bright in both red and green, the lighting gives
// way to the plain colour times 1.22, so those spots stay lit on the dark side too.
const char* CRUST_FRAGMENT = R"(
const vec3 LIGHT = normalize(vec3(-0.52, 0.75, 0.52));
const float PI = 3.14159265;
uniform sampler2D u_picture;
in vec3 v_normal;
in vec3 v_eye;
in vec4 v_color;
in vec3 v_ground;
in vec3 v_point;
in vec3 v_anchor;
in float v_near;
in vec3 v_tint;

// The crust picture's colour at this point (longitude across, latitude down).
vec3 ground() {
#ifdef GROUND_PICTURE
  vec3 g = normalize(v_ground);
  float u = atan(g.x, g.z) / (2.0 * PI) + 0.5;
  float v = 0.5 - asin(clamp(g.y, -1.0, 1.0)) / PI;
  // u jumps from 1 to 0 behind the moon, and u shifted by a half turn (w) jumps
  // in front; the picture repeats across, so u is read with whichever of the two
  // changes less toward the neighbouring pixel, which keeps the mip level right.
  float w = fract(u + 0.5);
  float ux = dFdx(u), uy = dFdy(u), wx = dFdx(w), wy = dFdy(w);
  vec2 gx = vec2(abs(wx) < abs(ux) ? wx : ux, dFdx(v));
  vec2 gy = vec2(abs(wy) < abs(uy) ? wy : uy, dFdy(v));
  return textureGrad(u_picture, vec2(u, v), gx, gy).rgb;
#else
  return v_color.rgb;
#endif
}

void main() {
  float shade = 1.0;
  vec3 spill = vec3(0.0);
  if (v_near > 0.0 && dot(v_anchor, v_anchor) > 1e-8) {
    vec3 a = normalize(v_anchor);
    vec3 off = v_point - a;
    vec3 t = off - a * dot(off, a);
    float mask = smoothstep(0.48, 0.72, a.z) * v_near;
    float contact = 1.0 - smoothstep(0.112, 0.157, length(t));
    float thrown = 1.0 - smoothstep(0.101, 0.155, length(t + 0.088 * (LIGHT - a * dot(LIGHT, a))));
    shade = 1.0 - mask * max(0.53 * thrown, 0.42 * contact);
    spill = (1.0 - smoothstep(0.101, 0.197, length(t))) * mask * v_tint;
  }
  vec3 col = ground();
  vec3 n = normalize(v_normal);
  vec3 v = normalize(v_eye);
  float key = smoothstep(-0.34, 0.87, dot(n, LIGHT));
  float rim = pow(clamp(1.0 - dot(n, v), 0.0, 1.0), 3.5);
  vec3 c = col * mix(vec3(0.4, 0.47, 0.65), vec3(1.09, 1.09, 1.11), key);
  c = c * shade + spill + vec3(0.075, 0.14, 0.225) * rim;
  float lamp = smoothstep(0.91, 0.99, col.r) * smoothstep(0.67, 0.9, col.g);
  c = mix(c, col * 1.22, lamp);
  o_color = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Markers: magenta vertices are enamel in the tint, dark bluish parts stay untinted.
const char* METAL_FRAGMENT = R"(
const vec3 LIGHT = normalize(vec3(-0.46, 0.76, 0.55));
void main() {
  vec3 n = normalize(v_normal);
  vec3 v = normalize(v_eye);
  float sun = smoothstep(-0.48, 0.89, dot(n, LIGHT));
  vec3 h = normalize(LIGHT + v);
  vec3 col = v_color.rgb;
  vec3 c = col * mix(vec3(0.32, 0.36, 0.5), vec3(1.24, 1.22, 1.18), sun)
         + pow(max(dot(n, h), 0.0), 30.0) * vec3(0.19, 0.24, 0.27)
         + pow(clamp(1.0 - dot(n, v), 0.0, 1.0), 3.0) * vec3(0.04, 0.09, 0.14);
  c += 0.066 * u_tint.rgb * smoothstep(0.10, 0.19, col.r);
  if (col.r < 0.15 && col.b > 0.2) c *= 0.80 + 0.12 * sun;
  if (col.r >= 0.91 && col.b >= 0.91 && col.g < 0.07) c = u_tint.rgb * 1.18 + (0.08 + 0.12 * sun);
  o_color = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Takes the absolute facing because the ink materials are drawn without back-face culling, so a
// side turned away is shaded like one turned to the viewer.
const char* INK_FRAGMENT = R"(
void main() {
  float facing = abs(dot(normalize(v_normal), normalize(v_eye)));
  o_color = vec4(clamp(v_color.rgb * u_tint.rgb * (0.86 + 0.14 * facing), 0.0, 1.0), 1.0);
}
)";

// The fourth power gathers the glow where the surface faces the viewer and lets it fade to nothing
// at the outline: facing 0.5 leaves an alpha of only about 0.04.
const char* GLOW_FRAGMENT = R"(
void main() {
  float facing = clamp(dot(normalize(v_normal), normalize(v_eye)), 0.0, 1.0);
  o_color = vec4(1.0, 0.095, 0.06, pow(facing, 4.0) * 0.60);
}
)";

Material3DRef material(const char* fragment, Color tint, const char* vertex = "") {
  auto m = std::make_shared<Material3D>();
  m->vertex = vertex;
  m->fragment = fragment;
  m->tint = tint;
  return m;
}


}  // namespace

MoonGlobe::MoonGlobe() : view_(PIXELS) {}

// The unit vector for a station's longitude x and latitude y, in radians. Angles (0, 0) give +z,
// the side toward the camera, which is why project() can judge how far to the front a station is
// by z alone.
Vec3 MoonGlobe::direction(int j) const {
  const Angles& a = angles[size_t(j)];
  return {float(std::sin(a.x) * std::cos(a.y)), float(std::sin(a.y)), float(std::cos(a.x) * std::cos(a.y))};
}

// Moves finished meshes into the view. Without wait it returns at once unless the read is done;
// with wait it blocks, or runs the read here if it was deferred. get() leaves the future invalid,
// so later calls cost nothing.
void MoonGlobe::settle(bool wait) {
  if (!reading_.valid()) return;
  if (!wait && reading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  MeshFiles read = reading_.get();
  for (size_t k = 0; k < reading_ids_.size() && k < read.meshes.size(); ++k)
    view_.give_mesh(reading_ids_[k], std::move(read.meshes[k]));
  reading_ids_.clear();
  for (const std::string& error : read.errors) os::log_warning("globe: " + error);
}

void MoonGlobe::configure(const json& route, int index) {
  // Finishes any earlier read first, since its ids would otherwise mix with the new ones in
  // reading_ids_.
  settle(true);
  // Only the map draws the meshes (3 MB of them): they are read while start-up goes on.
  std::vector<std::string> paths;
  // Registers an empty mesh and returns its id, so instances can be built before the file is read.
  // Path and id are pushed together because settle() matches meshes to ids by position.
  auto load_mesh = [&](const std::string& name) {
    paths.push_back(files::data_path("art/moon28_" + name + ".mesh"));
    reading_ids_.push_back(view_.add_mesh_file(paths.back(), MeshData()));
    return reading_ids_.back();
  };
  Camera3D& cam = view_.camera();
  cam.transform = Transform3D::translation({0, 0, DISTANCE});
  // Makes TILE pixels of the picture span the same angle as in screen(), so the computed pin
  // positions fall on the drawn markers.
  cam.fov_y = 2 * std::atan(0.5f * TILE / FOCAL);
  cam.near = 0.06f;
  cam.far = 7.0f;

  crust_mat_ = material(CRUST_FRAGMENT, {}, CRUST_VERTEX);
  std::string crust = files::data_path("art/moon_crust.png");
  int w = 0, h = 0;
  // Only the size is read here, to decide whether the shader samples the picture or uses the
  // vertex colours.
  if (Image::read_size(crust, w, h)) {
    crust_mat_->fragment = std::string("#define GROUND_PICTURE\n") + CRUST_FRAGMENT;
    crust_mat_->picture = crust;
  } else {
    os::log_warning("globe: " + crust + " is not a picture; the ground keeps its vertex colours");
  }
  crust_ = view_.add_instance(load_mesh("crust"), crust_mat_);

  light_ = material(INK_FRAGMENT, Color::hex("f2fbff"));
  gold_ = material(INK_FRAGMENT, Color::hex("ffda5a"));
  light_->cull_back = gold_->cull_back = false;
  selected_metal_ = material(METAL_FRAGMENT, Color::hex("ffad19"));
  boss_metal_ = material(METAL_FRAGMENT, Color::hex("ff7271"));
  glow_ = material(GLOW_FRAGMENT, {});
  glow_->blend = Material3D::Blend::Additive;
  palette_.clear();
  for (const json& c : jget(route, "colors")) palette_.push_back(material(METAL_FRAGMENT, Color::hex(to_str(c))));
  // The palette must not stay empty, because ranks index it for each station.
  if (palette_.empty()) palette_.push_back(material(METAL_FRAGMENT, {}));

  int feet = load_mesh("feet"), dial = load_mesh("dial");
  int horns = load_mesh("horns"), ring = load_mesh("orbit"), aura = load_mesh("aura");
  int digit[10];
  for (int d = 0; d < 10; ++d) digit[d] = load_mesh("digit" + std::to_string(d));
  // The paths are captured by copy, as the read can outlive this call. Errors are collected and
  // logged later by settle(), on the caller's side.
  reading_ = std::async(std::launch::async | std::launch::deferred, [paths] {
    MeshFiles read;
    for (const std::string& path : paths) {
      std::string error;
      read.meshes.push_back(MeshData::load(path, &error));
      if (!error.empty()) read.errors.push_back(error);
    }
    return read;
  });

  angles.clear();
  // A malformed pin still takes its slot, so the station indices stay in step with the levels and
  // the challenge number.
  for (const json& p : jget(route, "pins"))
    angles.push_back({to_num(p.is_array() && !p.empty() ? p[0] : json()), to_num(p.is_array() && p.size() > 1 ? p[1] : json())});
  int n = stations();
  // The challenge counts from 1 and 0 means none: 3 makes station index 2 the boss, and 0 gives
  // -1, which matches no station.
  boss = int(std::clamp<int64_t>(jint(route, "challenge", 0), 0, n)) - 1;
  const json& levels = jget(route, "levels");
  ranks.assign(size_t(n), 0);
  won.assign(size_t(n), false);
  markers_.assign(size_t(n), Marker{});
  for (int j = 0; j < n; ++j) {
    const json& level = levels.is_array() && size_t(j) < levels.size() ? levels[size_t(j)] : json();
    ranks[size_t(j)] = to_i32(jget(level, "rank"), 0, 0, int(palette_.size()) - 1);
    Marker& m = markers_[size_t(j)];
    m.dir = direction(j);
    const Material3DRef& metal = palette_[size_t(ranks[size_t(j)])];
    m.stand = view_.add_instance(feet, metal);
    m.head = view_.add_instance(dial, metal);
    // Two digits with a leading zero: index 6 shows 07, and index 99 wraps to 00.
    int number = (j + 1) % 100;
    m.digits[0] = view_.add_instance(digit[number / 10], light_);
    m.digits[1] = view_.add_instance(digit[number % 10], light_);
    if (j == boss) {
      m.horns = view_.add_instance(horns, metal);
      m.halo = view_.add_instance(ring, boss_metal_);
      m.echo = view_.add_instance(aura, glow_);
    }
  }
  pins.assign(size_t(n), Vec3(-100, -100, 0));
  pick_size.assign(size_t(n), 0);
  // Comes last because it runs project(), which writes to the markers, pins and pick sizes set up
  // above.
  choose(index, true);
}

// Ends any drag and aims at the station. Unless instant, the focus stays where it is and advance()
// brings it over; project() still runs now, so the new selection shows its size and metal at once.
// The empty case returns early because the clamp needs a valid range.
void MoonGlobe::choose(int index, bool instant) {
  dragging = false;
  if (stations() == 0) return;
  selection = std::clamp(index, 0, stations() - 1);
  aim = angles[size_t(selection)];
  if (instant) focus = aim;
  project();
}

Material3DRef MoonGlobe::digit_ink(int j) const {
  return j == selection || j == boss || won[size_t(j)] ? gold_ : light_;
}

void MoonGlobe::set_won(int i, bool value) {
  if (i < 0 || i >= stations()) return;
  won[size_t(i)] = value;
  // These two are gold whether won or not. The stored flag takes effect when the selection moves
  // on and project() inks the digits again.
  if (i == selection || i == boss) return;
  for (int d : markers_[size_t(i)].digits) view_.set_material(d, digit_ink(i));
  view_.request_render();
}

void MoonGlobe::advance(double dt) {
  if (dragging) return;
  // The longitude difference is wrapped so the globe turns the short way, even when the focus has
  // been dragged past a full turn.
  double dx = wrap_angle(aim.x - focus.x), dy = aim.y - focus.y;
  double d2 = dx * dx + dy * dy;
  if (d2 < 1e-8) return;
  // Within about 0.004 radians it snaps to the aim, so the easing ends and the next call returns
  // without another render.
  if (d2 < 1.5e-5) {
    focus = aim;
  } else {
    // The exponential makes the motion independent of the frame rate: one step of 0.1 s covers 63%
    // of the way, and so do two steps of 0.05 s.
    double k = 1 - std::exp(-10 * dt);
    focus.x += dx * k;
    focus.y += dy * k;
  }
  project();
}

void MoonGlobe::begin() {
  drag_base = focus;
  dragging = true;
  changed = false;
}

// The delta is the whole movement since begin(), not the last step, because the focus is worked
// out from drag_base each time.
void MoonGlobe::rotate_by(Vec2 delta) {
  if (!dragging) return;
  if (!changed && delta.length() < 7) return;  // the dead zone that tells a tap from a drag
  changed = true;
  // Away from the equator the same pixels cover more longitude, hence the cosine; its floor of 0.5
  // limits the turn to twice the equator's speed. The latitude is held just short of the poles.
  focus.x = drag_base.x - delta.x / (RADIUS * 1.24 * std::max(0.5, std::cos(drag_base.y)));
  focus.y = std::clamp(drag_base.y + delta.y / (RADIUS * 1.17), -1.44, 1.44);
  // The station nearest the front of the untilted globe.
  Basis u = Basis::rotation_x(focus.y) * Basis::rotation_y(-focus.x);
  // Below any z of a unit vector, so the first station is always accepted.
  float best = -2;
  for (int j = 0; j < stations(); ++j) {
    float z = u.apply(markers_[size_t(j)].dir).z;
    if (z > best) {
      best = z;
      selection = j;
    }
  }
  project();
}

// A drag keeps the station rotate_by() found nearest the front. A tap takes the marker under it,
// or keeps the selection when it hits none. Either way choose() then centres the result.
int MoonGlobe::finish(Vec2 pos) {
  int pick = selection;
  if (!changed) {
    int hit = target(pos);
    if (hit >= 0) pick = hit;
  }
  choose(pick);
  return selection;
}

// Returns the nearest pickable station within its pick size plus 6 pixels, or -1. On equal
// distances the lower index wins.
int MoonGlobe::target(Vec2 pos) const {
  int best = -1;
  float best_d = 0;
  for (int j = 0; j < stations(); ++j) {
    if (pick_size[size_t(j)] <= 0) continue;
    const Vec3& p = pins[size_t(j)];
    float d = (Vec2(p.x, p.y) - pos).length();
    if (d <= pick_size[size_t(j)] + 6 && (best < 0 || d < best_d)) {
      best = j;
      best_d = d;
    }
  }
  return best;
}

// Does by hand the perspective that the view's camera does, with y flipped because screen y grows
// downward. The point must already be turned with the globe.
Vec2 MoonGlobe::screen(Vec3 p) {
  float k = FOCAL / (DISTANCE - p.z);
  return CENTER + Vec2(p.x, -p.y) * k;
}

// Places the whole scene for the current focus. Each station starts as off screen and not
// pickable, and gets a real position only after passing the checks below, so a hidden marker
// cannot be tapped.
void MoonGlobe::project() {
  Basis g = Basis::rotation_x(focus.y + BIAS) * Basis::rotation_y(-focus.x);
  view_.set_transform(crust_, {g, {}});
  const Vec3 eye(0, 0, DISTANCE);
  for (int j = 0; j < stations(); ++j) {
    const Marker& m = markers_[size_t(j)];
    Vec3 r = g.apply(m.dir);
    float rise = smoothstep(0.543f, 0.654f, r.z);
    bool shown = rise > 0.005f;
    pick_size[size_t(j)] = 0;
    pins[size_t(j)] = {-100, -100, r.z};
    for (int part : {m.stand, m.head, m.horns}) view_.set_visible(part, shown);
    for (int part : {m.halo, m.echo}) view_.set_visible(part, shown && r.z > 0.94f);
    for (int d : m.digits) view_.set_visible(d, shown && r.z > CUT);
    if (!shown) continue;

    // Halfway through the rise, at z about 0.6, a plain marker has 0.915 of its size and sits at
    // 0.98 of the radius, still just under the ground; fully risen it sits at 1.055.
    float size = (j == boss ? 1.235f : j == selection ? 1.09f : 1.0f) * (0.83f + 0.17f * rise);
    Vec3 seat = r * (0.91f + 0.145f * rise);  // markers rise out of the ground as they turn to the front
    view_.set_transform(m.stand, {Basis::facing(r).scaled(size), seat - r * 0.019f});
    Vec3 to_eye = (eye - seat).normalized();
    // Leans the head about halfway toward the eye and a little upward, so the dial stays readable
    // on stations away from the centre.
    Vec3 n = (r + (to_eye - r) * 0.51f + Vec3(0, 0.235f, 0)).normalized();
    Transform3D head{Basis::facing(n).scaled(size), seat};
    view_.set_transform(m.head, head);
    view_.set_material(m.head, j == selection && j != boss ? selected_metal_ : palette_[size_t(ranks[size_t(j)])]);
    for (int part : {m.horns, m.halo, m.echo}) view_.set_transform(part, head);
    for (int k = 0; k < 2; ++k) {
      view_.set_transform(m.digits[k], head * Transform3D::translation({k == 0 ? -0.031f : 0.031f, 0, 0.064f}));
      view_.set_material(m.digits[k], digit_ink(j));
    }

    Vec3 top = seat + n * (0.063f * size);
    Vec2 at = screen(top);
    // Markers that would cover this area are hidden entirely, and the continue leaves them with no
    // pin and no pick size.
    if (HINT_CLEAR.has_point(at)) {
      for (int part : {m.stand, m.head, m.horns, m.halo, m.echo, m.digits[0], m.digits[1]}) view_.set_visible(part, false);
      continue;
    }
    pins[size_t(j)] = {at.x, at.y, r.z};
    // Uses the same front limit as the digits, so only a station whose number shows can be picked.
    // The radius follows the drawn size but never drops below 32 pixels.
    if (r.z > CUT && PLAYFIELD.has_point(at))
      pick_size[size_t(j)] = std::max(32.0f, 0.125f * size * FOCAL / (DISTANCE - top.z));
  }
  view_.request_render();
}

void MoonGlobe::show_at(CanvasItem& canvas) {
  // The meshes must be in the view before its picture is used, so the first draw waits if the read
  // is still going.
  settle(true);
  canvas.draw_set_material(Material::Premultiplied);
  canvas.draw_texture_rect(picture(), {CENTER.x - TILE / 2, CENTER.y - TILE / 2, TILE, TILE});
  canvas.draw_set_material(Material::Normal);
}

}  // namespace qv
