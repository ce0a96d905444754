#include "platform/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <type_traits>

#include "platform/assert.h"
#include "platform/os.h"
#include "platform/render_gl.h"
#include "platform/render_text.h"

namespace qv {

// ---- GL names released by textures

namespace {

struct Released {
  uint32_t id, epoch;
};
std::vector<Released>& released() {
  static auto* list = new std::vector<Released>;  // never destroyed: textures may outlive it at exit
  return *list;
}
uint32_t next_epoch = 1;

}  // namespace

// Textures holding GL storage, so the renderer can let the least recently drawn go.
static std::vector<Texture*>& resident() {
  static auto* list = new std::vector<Texture*>;
  return *list;
}

void gl_release_texture(const Texture* texture, uint32_t id, uint32_t epoch) {
  released().push_back({id, epoch});
  std::erase(resident(), texture);
}

void gl_forget_texture(const Texture* texture) { std::erase(resident(), texture); }

std::vector<uint32_t> gl_take_released(uint32_t epoch) {
  std::vector<uint32_t> ids;
  for (const Released& r : released())
    if (r.epoch == epoch) ids.push_back(r.id);
  released().clear();
  return ids;
}

// ---- Shaders

namespace {

// Material codes carried by every vertex.
enum Mode : uint8_t { STRAIGHT, CUT, PREMULTIPLIED, ADDITIVE };
// What a vertex's fragments take as the texture's colour.
enum Fill : uint8_t { WHITE_FILL, TEXTURE_FILL, DISC_FILL };

const char* VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_cut;
layout(location = 4) in uvec3 a_textured_mode;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
flat out vec2 v_cut;
flat out uint v_fill;
flat out uint v_mode;
void main() {
  v_uv = a_uv;
  v_color = a_color * (float(a_textured_mode.z) / 16.0);  // colours above 1 travel scaled down
  v_cut = a_cut;
  v_fill = a_textured_mode.x;
  v_mode = a_textured_mode.y;
  gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Every material leaves a premultiplied colour, so one blend function,
// (ONE, ONE_MINUS_SRC_ALPHA), serves them all: straight alpha is multiplied
// here, additive keeps its colour and adds no coverage. Colours are clamped
// before the multiply, as the framebuffer would clamp them, so a modulate
// above 1 saturates. The cut-out keeps the tint's own opacity and only turns
// the texture's soft edge into coverage, so fading a cut-out figure fades it
// evenly. A call samples one texture, once per fragment: a software rasteriser
// runs every branch of a choice between samplers, which made each fragment pay
// for all of them. Shapes share any call and take white instead of the sample.
// A disc is a few corners around the circle with its own unit coordinates in the
// uvs; its edge is found here, fading over one device pixel as the rims of the
// other shapes do, so a disc needs no ring of corners at all.
const char* FRAGMENT_SHADER = R"(#version 300 es
precision highp float;
uniform sampler2D u_tex;
in vec2 v_uv;
in vec4 v_color;
flat in vec2 v_cut;
flat in uint v_fill;
flat in uint v_mode;
out vec4 o_color;
void main() {
  vec4 t = mix(vec4(1.0), texture(u_tex, v_uv), float(v_fill == 1u));
  float r = length(v_uv), per_pixel = length(vec2(dFdx(r), dFdy(r)));
  float cover = v_fill == 2u ? clamp((1.0 - r) / max(per_pixel, 1e-6) + 0.5, 0.0, 1.0) : 1.0;
  vec4 col = vec4(v_color.rgb, v_color.a * cover);
  if (v_mode == 1u) {
    float k = v_cut.y > v_cut.x ? smoothstep(v_cut.x, v_cut.y, t.a) : step(v_cut.x, t.a);
    if (k <= 0.0) discard;
    float a = clamp(col.a * k, 0.0, 1.0);
    o_color = vec4(clamp(t.rgb * col.rgb, 0.0, 1.0) * a, a);
  } else if (v_mode == 2u) {
    o_color = clamp(t * vec4(col.rgb * col.a, col.a), 0.0, 1.0);
  } else {
    vec4 s = clamp(t * col, 0.0, 1.0);
    o_color = vec4(s.rgb * s.a, v_mode == 3u ? 0.0 : s.a);
  }
}
)";

// The retained picture is copied into the window as it was read out of it: one
// triangle over the whole viewport, each fragment taking its own texel, unblended.
const char* COPY_VERTEX_SHADER = R"(#version 300 es
void main() {
  gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0);
}
)";
const char* COPY_FRAGMENT_SHADER = R"(#version 300 es
precision highp float;
uniform highp sampler2D u_picture;
out vec4 o_color;
void main() { o_color = texelFetch(u_picture, ivec2(gl_FragCoord.xy), 0); }
)";

// A running 64-bit hash of what a frame draws, fed a word at a time: equal hashes
// after the same number of commands mean the same leading commands.
struct Hash {
  uint64_t h;
  void word(uint64_t w) { h = std::rotl(h ^ (w * 0x9E3779B97F4A7C15ull), 27) * 0x94D049BB133111EBull; }
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (; n >= 8; b += 8, n -= 8) {
      uint64_t w;
      std::memcpy(&w, b, 8);
      word(w);
    }
    if (n) {
      uint64_t w = 0;
      std::memcpy(&w, b, n);
      word(w ^ (uint64_t(n) << 56));
    }
  }
  template <class T>
  void pod(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes(&v, sizeof v);
  }
  template <class T>
  void run(const ArenaSpan<T>& s) {
    word(s.size());
    if (!s.empty()) bytes(s.data(), s.size() * sizeof(T));
  }
};

// Everything a command's pixels depend on besides the item it belongs to. A picture
// drawn on the GPU may change on any frame, so a command drawing one never matches.
uint64_t command_hash(const DrawCmd& c, uint64_t item, uint64_t frame) {
  Hash k{item};
  k.word(uint64_t(c.kind) | uint64_t(c.material) << 8 | uint64_t(c.antialiased) << 16 |
         uint64_t(uint32_t(c.segments)) << 32);
  k.pod(c.xf);
  k.pod(c.color);
  k.run(c.points);
  k.run(c.colors);
  k.run(c.uvs);
  k.run(c.indices);
  if (const Texture* t = c.texture.get()) {
    if (t->is_produced() || t->owner()->is_produced()) k.word(~frame);
    k.word(t->serial());
    k.word(uint64_t(uint32_t(t->width())) << 32 | uint32_t(t->height()));
    k.word(uint64_t(t->owner()->mipmaps()) | uint64_t(t->clip()) << 1);
    k.pod(t->uv_rect());
  } else {
    k.word(0);
  }
  k.pod(c.rect);
  k.pod(c.src);
  k.pod(c.mesh_xf);
  const float numbers[] = {c.width, c.radius, c.start, c.end, c.font_size, c.outline, c.cut, c.cut_high};
  k.pod(numbers);
  k.pod(c.box);
  k.word(c.text.size());
  if (!c.text.empty()) k.bytes(c.text.view().data(), c.text.size());
  k.word(uint64_t(uintptr_t(c.font.get())));
  return k.h;
}

// 28 bytes: the colour travels in four bytes. Colours may exceed 1 (a modulate that
// brightens), so each vertex also carries the scale its bytes are multiplied by, in
// sixteenths: 16 for colours within 0..1, which then keep every step of 1/255.
struct Vertex {
  float x, y, u, v;
  uint8_t rgba[4];
  uint16_t cut_lo, cut_hi;  // 0..1 in 65535ths
  uint8_t fill, mode, scale, pad;  // fill: 0 white, 1 the call's texture, 2 a disc's coverage
};
static_assert(sizeof(Vertex) == 28);

constexpr int UNIT_SCALE = 16;

uint8_t to_byte(float v) {
  v = v * 255 + 0.5f;
  return uint8_t(v > 0 ? (v < 255 ? v : 255) : 0);  // NaN lands on 0
}

// Packs a colour into `rgba` and its scale.
void pack(Color c, uint8_t* rgba, uint8_t& scale) {
  float top = std::max(std::max(c.r, c.g), std::max(c.b, c.a));
  if (top > 1 && std::isfinite(top)) {
    int k = std::min(255, int(std::ceil(top * UNIT_SCALE)));
    float inv = float(UNIT_SCALE) / float(k);
    c = {c.r * inv, c.g * inv, c.b * inv, c.a * inv};
    scale = uint8_t(k);
  } else {
    scale = UNIT_SCALE;
  }
  rgba[0] = to_byte(c.r);
  rgba[1] = to_byte(c.g);
  rgba[2] = to_byte(c.b);
  rgba[3] = to_byte(c.a);
}

uint16_t to_unit16(float v) {
  v = v * 65535 + 0.5f;
  return uint16_t(v > 0 ? (v < 65535 ? v : 65535) : 0);
}

constexpr float PI = 3.14159265358979f;

Rect inset(Rect r, float d) {
  float w = std::max(0.0f, r.w - 2 * d), h = std::max(0.0f, r.h - 2 * d);
  return {r.center().x - w / 2, r.center().y - h / 2, w, h};
}

// Outline of a rounded rectangle, clockwise on screen from the top-left corner;
// every call with the same `segs` gives the same number of points, so rings can be stitched.
void rounded_points(Rect r, float rad, int segs, std::vector<Vec2>& out) {
  out.clear();
  rad = std::clamp(rad, 0.0f, std::min(r.w, r.h) / 2);
  const Vec2 centres[4] = {{r.x + rad, r.y + rad}, {r.right() - rad, r.y + rad},
                           {r.right() - rad, r.bottom() - rad}, {r.x + rad, r.bottom() - rad}};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= segs; ++i) {
      float a = PI * (1 + 0.5f * c) + 0.5f * PI * i / segs;
      out.push_back(centres[c] + Vec2(std::cos(a), std::sin(a)) * rad);
    }
}

// Segments a circle of r_px device pixels needs so that no chord strays more than a
// quarter of a pixel from the true curve.
int circle_segments(float r_px) {
  if (!(r_px >= 1)) return 8;
  return std::clamp(int(std::ceil(PI / std::acos(std::max(0.0f, 1 - 0.25f / r_px)))), 8, 256);
}

// Corners of a filled disc of r_px device pixels. The corners sit a little outside the
// circle (see `disc`), so the outline strays at most a quarter of a pixel to either side
// of the true curve: out at the corners, in at the middle of each edge.
int disc_segments(float r_px) {
  if (!(r_px >= 1)) return 6;
  return std::clamp(int(std::ceil(PI / std::acos((r_px - 0.25f) / (r_px + 0.25f)))), 6, 256);
}

// An arc keeps the segments it asked for unless it is small enough on screen to look
// the same with fewer.
int arc_segments(int asked, float r_px, float sweep) {
  if (!std::isfinite(r_px) || !std::isfinite(sweep)) return asked;
  int needed = int(std::ceil(std::fabs(sweep) / (2 * PI) * float(circle_segments(std::fabs(r_px)))));
  return std::clamp(needed, 1, asked);
}

// Ear clipping of a simple polygon (either winding); what is left of a
// self-intersecting one is fanned so something is still drawn. `v` is scratch space.
void triangulate(std::span<const Vec2> p, std::vector<int>& out, std::vector<int>& v) {
  int n = int(p.size());
  float area = 0;
  for (int i = 0; i < n; ++i) area += p[i].cross(p[(i + 1) % n]);
  float sign = area < 0 ? -1.0f : 1.0f;
  // A convex outline (every corner turning the same way) gives the fan from its last
  // corner, which is what clipping its ears one by one from the first would give.
  // The edges' left-right direction may flip only twice, or the outline winds round
  // more than once (a pentagram turns the same way at every corner too).
  bool convex = n >= 3;
  int flips = 0;
  float last_dx = 0;
  for (int i = 0; i < n && convex; ++i) {
    Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
    convex = sign * (b - a).cross(c - b) > 0;
    float dx = c.x - b.x;
    if (dx != 0) {
      if (last_dx != 0 && (dx > 0) != (last_dx > 0)) ++flips;
      last_dx = dx;
    }
  }
  convex = convex && flips <= 2;
  if (convex) {
    for (int i = 0; i + 2 < n; ++i) out.insert(out.end(), {n - 1, i, i + 1});
    return;
  }
  v.resize(n);
  for (int i = 0; i < n; ++i) v[i] = i;
  auto inside = [&](Vec2 q, Vec2 a, Vec2 b, Vec2 c) {
    return sign * (b - a).cross(q - a) > 0 && sign * (c - b).cross(q - b) > 0 && sign * (a - c).cross(q - c) > 0;
  };
  while (v.size() > 3) {
    int m = int(v.size()), ear = -1;
    for (int i = 0; i < m && ear < 0; ++i) {
      Vec2 a = p[v[(i + m - 1) % m]], b = p[v[i]], c = p[v[(i + 1) % m]];
      if (sign * (b - a).cross(c - b) <= 0) continue;  // reflex or flat corner
      bool empty = true;
      for (int k = 0; k < m && empty; ++k) {
        Vec2 q = p[v[k]];
        if (q == a || q == b || q == c) continue;
        empty = !inside(q, a, b, c);
      }
      if (empty) ear = i;
    }
    if (ear < 0) ear = 0;
    out.insert(out.end(), {v[(ear + m - 1) % m], v[ear], v[(ear + 1) % m]});
    v.erase(v.begin() + ear);
  }
  out.insert(out.end(), {v[0], v[1], v[2]});
}

}  // namespace

// ---- The renderer

struct Renderer::Impl {
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
  GLint u_screen = -1;
  int screen_w = 0, screen_h = 0;  // what u_screen holds
  uint32_t epoch = 0;

  struct Item {
    CanvasItem* item;
    Transform2D xf;
    Color mod;
    int z;
  };
  // One draw call: the indices from `first` up to the next batch's first, sampling
  // `tex` (none yet while the call holds only shapes).
  struct Batch {
    uint32_t first;
    Texture* tex = nullptr;
  };
  std::vector<Item> items;
  std::vector<Vertex> verts;
  std::vector<uint32_t> idx;
  std::vector<Batch> batches;
  std::vector<Vec2> scratch_a, scratch_b, scratch_c;
  std::vector<Color> scratch_colors;
  std::vector<int> scratch_idx, scratch_ear;
  std::vector<glyphs::Quad> quads;

  // The retained picture: the frame's leading commands as they were drawn into the
  // window, read back into one window-sized texture.
  // The window pixels a command may touch (`known` false when it cannot tell).
  struct Reach {
    float x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool known = false;
  };
  struct Retained {
    GLuint tex = 0;
    int w = 0, h = 0;
    std::vector<uint64_t> hashes;  // of the leading commands it holds
    std::vector<Reach> reach;      // where they drew
  } kept;
  // Each command's hash (with the frame's size and clear colour) and reach, this frame
  // and the last, as far as they were taken.
  std::vector<uint64_t> hashes, last_hashes;
  std::vector<Reach> reaches, last_reaches;
  // Leading commands the last frames could have taken from a picture, and for how many frames.
  size_t candidate = 0;
  int candidate_frames = 0;
  // Frames alike before a picture is made. A picture that soon stops fitting doubles
  // it, so a screen whose still part keeps changing every few frames does not pay for
  // a read of the window every few frames; a picture that lasts brings it back down.
  static constexpr int FIRST_WAIT = 2, LONGEST_WAIT = 480, SHORT_LIFE = 120;
  int wait_frames = FIRST_WAIT;
  uint64_t kept_since = 0;  // the frame the picture was made
  bool retain = true, retain_failed = false;
  GLuint copy_program = 0, copy_vao = 0;
  GLint target_fb = 0;           // the framebuffer this frame draws into
  Color clear_color;
  // Where a command may draw, in window pixels, under the transform `xf`.
  Reach reach_of(const DrawCmd& c, const Transform2D& xf) {
    m = xf;
    float det = std::abs(m.a * m.d - m.b * m.c);
    if (!(det > 1e-12f) || !std::isfinite(det)) return {0, 0, -1, -1, true};  // collapsed: draws nothing
    px = 1 / std::sqrt(det);
    Extent e;
    if (!reach(c, e)) return {};
    return {e.x0, e.y0, e.x1, e.y1, true};
  }
  size_t reuse = 0, build = 0;   // commands drawn from the picture, or to put in it this frame
  size_t build_batch = SIZE_MAX;  // the picture is read before this batch is drawn
  // Window rectangles (pixels, top row 0) where small changes among the picture's
  // commands are drawn again over it, and the calls that hold those commands.
  struct Patch {
    int x0, y0, x1, y1;
  };
  std::vector<Patch> patches;
  size_t patch_batches = 0;
  // The picture's commands built for the patches (their indices and reach), and for each
  // patch and each of those calls, the indices of only the commands that reach the patch,
  // copied in painter's order after the frame's own: a patch draws a few triangles, not
  // the whole backdrop clipped away.
  struct Repair {
    uint32_t first, end;
    Reach reach;
  };
  std::vector<Repair> repairs;
  struct Span {
    uint32_t first, count;
  };
  std::vector<Span> patch_spans;  // [patch * patch_batches + call]
  static bool reaches_patch(const Reach& e, const Patch& p) {
    return !e.known || (e.x1 >= float(p.x0) && e.x0 <= float(p.x1) && e.y1 >= float(p.y0) && e.y0 <= float(p.y1));
  }
  uint32_t own_indices = 0;  // the frame's own, before the patches' copies
  void gather_patch_spans() {
    patch_spans.clear();
    own_indices = uint32_t(idx.size());
    for (const Patch& p : patches)
      for (size_t k = 0; k < patch_batches; ++k) {
        const uint32_t lo = batches[k].first, hi = batches[k + 1].first, start = uint32_t(idx.size());
        for (const Repair& c : repairs) {
          uint32_t a = std::max(c.first, lo), b = std::min(c.end, hi);
          if (a < b && reaches_patch(c.reach, p)) idx.insert(idx.end(), idx.begin() + a, idx.begin() + b);
        }
        patch_spans.push_back({start, uint32_t(idx.size()) - start});
      }
  }

  // State of the command being tessellated.
  Transform2D m;  // item space to window pixels
  Color mod;      // the item's inherited tint
  float px = 1;   // item units per device pixel
  float view_w = 0, view_h = 0;  // the window, in pixels
  uint8_t mode = STRAIGHT, fill = WHITE_FILL;
  uint16_t cut_lo = 0, cut_hi = 0;

  // The visible canvas items in drawing order.
  void gather(Node& root) {
    items.clear();
    collect(root, Transform2D{}, Color{}, 0);
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
  }
  // Brings an item's draw list up to date for the size it is drawn at.
  static void prepare(const Item& it) {
    it.item->set_pixel_scale(std::max(std::hypot(it.xf.a, it.xf.b), std::hypot(it.xf.c, it.xf.d)));
    if (it.item->needs_redraw()) it.item->redraw();
  }
  void collect(Node& n, const Transform2D& parent_xf, Color parent_mod, int parent_z) {
    if (!n.visible) return;
    Transform2D xf = parent_xf * n.transform();
    Color mod = parent_mod * n.modulate;
    int z = parent_z + n.z;
    if (n.is_canvas_item()) items.push_back({static_cast<CanvasItem*>(&n), xf, mod * n.self_modulate, z});
    for (Node* c : n.ordered_children()) collect(*c, xf, mod, z);
  }

  // Untextured geometry joins whatever call is open; a texture other than the
  // open call's starts the next call (unless nothing is drawn in it yet).
  void use(Texture* tex) {
    fill = tex ? TEXTURE_FILL : WHITE_FILL;
    Batch& b = batches.back();
    if (!tex || b.tex == tex) return;
    if (b.tex && idx.size() != b.first) batches.push_back({uint32_t(idx.size()), tex});
    else b.tex = tex;
  }

  uint32_t vertex(Vec2 p, Vec2 uv, Color c) {
    Vec2 q = m.apply(p);
    Vertex& v = verts.emplace_back();
    v.x = q.x;
    v.y = q.y;
    v.u = uv.x;
    v.v = uv.y;
    pack(c, v.rgba, v.scale);
    v.cut_lo = cut_lo;
    v.cut_hi = cut_hi;
    v.fill = fill;
    v.mode = mode;
    return uint32_t(verts.size() - 1);
  }
  // Every index names a vertex this frame has already written.
  void tri(uint32_t a, uint32_t b, uint32_t c) {
    QV_ASSERT(a < verts.size() && b < verts.size() && c < verts.size());
    idx.push_back(a);
    idx.push_back(b);
    idx.push_back(c);
  }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
  }

  // A stroke along `pts` with mitred joints; `cols` holds one colour per point or one for all.
  void stroke(std::span<const Vec2> pts, std::span<const Color> cols, float width, bool aa) {
    use(nullptr);
    Vec2 w = glyphs::white_uv().pos();
    std::vector<Vec2>& p = scratch_a;
    std::vector<Color>& c = scratch_colors;
    p.clear();
    c.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
      if (!p.empty() && (pts[i] - p.back()).length() < 1e-6f) continue;
      p.push_back(pts[i]);
      c.push_back(cols.size() == pts.size() ? cols[i] * mod : cols[0] * mod);
    }
    if (p.size() < 2) return;
    float hw = width > 0 ? width / 2 : px / 2;
    float fade = 1;
    if (aa && 2 * hw < px) {
      fade = 2 * hw / px;  // thinner than a pixel: keep the pixel, lower the ink
      hw = px / 2;
    }
    float core = aa ? std::max(0.0f, hw - px / 2) : hw, outer = aa ? hw + px / 2 : hw;
    size_t n = p.size();
    uint32_t prev[4] = {};
    for (size_t i = 0; i < n; ++i) {
      auto normal = [&](size_t a, size_t b) {
        Vec2 d = p[b] - p[a];
        return Vec2(-d.y, d.x) / d.length();
      };
      Vec2 n0 = i > 0 ? normal(i - 1, i) : normal(0, 1), n1 = i + 1 < n ? normal(i, i + 1) : n0;
      Vec2 mit = n0 + n1;
      float len = mit.length();
      mit = len < 1e-4f ? n0 : mit / len;
      float k = std::min(4.0f, 1.0f / std::max(0.25f, mit.dot(n0)));  // miter length, limited at sharp turns
      Color col = c[i].with_alpha(c[i].a * fade), clear = col.with_alpha(0);
      uint32_t cur[4];
      if (aa) {
        cur[0] = vertex(p[i] + mit * (outer * k), w, clear);
        cur[1] = vertex(p[i] + mit * (core * k), w, col);
        cur[2] = vertex(p[i] - mit * (core * k), w, col);
        cur[3] = vertex(p[i] - mit * (outer * k), w, clear);
      } else {
        cur[1] = vertex(p[i] + mit * (hw * k), w, col);
        cur[2] = vertex(p[i] - mit * (hw * k), w, col);
      }
      if (i > 0) {
        quad(prev[1], cur[1], cur[2], prev[2]);
        if (aa) {
          quad(prev[0], cur[0], cur[1], prev[1]);
          quad(prev[2], cur[2], cur[3], prev[3]);
        }
      }
      std::copy(cur, cur + 4, prev);
    }
  }

  // A filled disc whose rim fades over one device pixel. From a device pixel across
  // it is a square (an octagon when large, to spare the rasteriser the corners) whose
  // fragments find the circle's edge themselves; smaller ones keep a ring of corners.
  void disc(Vec2 centre, float r, Color col) {
    use(nullptr);
    Color c = col * mod;
    if (r >= px) {
      fill = DISC_FILL;
      const int corners = r > 24 * px ? 8 : 4;
      const float reach = (r + px) / std::cos(PI / float(corners));  // the soft edge's outside, and a margin
      const uint32_t first = uint32_t(verts.size());
      for (int i = 0; i < corners; ++i) {
        float a = PI / float(corners) * float(2 * i + 1);
        Vec2 d(std::cos(a) * reach, std::sin(a) * reach);
        vertex(centre + d, d / r, c);
      }
      for (uint32_t i = 1; i + 1 < uint32_t(corners); ++i) tri(first, first + i, first + i + 1);
      fill = WHITE_FILL;
      return;
    }
    Vec2 w = glyphs::white_uv().pos();
    int segs = disc_segments(r / px);
    Color clear = c.with_alpha(0);
    // The corners go out by the amount that puts each edge's middle as far inside the
    // circle as they are outside it, so the polygon keeps the circle's size.
    float fit = 2 / (1 + std::cos(PI / float(segs)));
    float inner = std::max(0.0f, r * fit - px / 2), outer = r * fit + px / 2;
    if (r < px / 2) c.a *= 2 * r / px;
    // Inner and outer corners alternate; the inside is fanned from the first inner
    // corner, so a disc needs no centre vertex. The corners turn by a fixed rotation.
    const float step = 2 * PI / float(segs), cs = std::cos(step), sn = std::sin(step);
    const uint32_t first = uint32_t(verts.size());
    Vec2 d(1, 0);
    for (int i = 0; i < segs; ++i) {
      vertex(centre + d * inner, w, c);
      vertex(centre + d * outer, w, clear);
      d = {d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    }
    for (uint32_t i = 0; i < uint32_t(segs); ++i) {
      uint32_t j = (i + 1) % uint32_t(segs);
      quad(first + 2 * i, first + 2 * i + 1, first + 2 * j + 1, first + 2 * j);
      if (i >= 1 && i + 1 < uint32_t(segs)) tri(first, first + 2 * i, first + 2 * j);
    }
  }

  // Maps 0..1 coordinates of a texture (or region) into its owning GL texture;
  // a clipped region stays half a texel inside its edges.
  struct UvMap {
    Rect r, lim;
    bool clamp = false;
    Vec2 operator()(Vec2 uv) const {
      Vec2 o(r.x + uv.x * r.w, r.y + uv.y * r.h);
      if (clamp) o = {std::clamp(o.x, lim.x, lim.right()), std::clamp(o.y, lim.y, lim.bottom())};
      return o;
    }
  };
  static UvMap uv_map(const Texture& t) {
    UvMap u;
    u.r = t.uv_rect();
    if (t.is_region() && t.clip() && t.base()->width() > 0 && t.base()->height() > 0) {
      float hx = 0.5f / float(t.base()->width()), hy = 0.5f / float(t.base()->height());
      u.lim = {u.r.x + hx, u.r.y + hy, std::max(0.0f, u.r.w - 2 * hx), std::max(0.0f, u.r.h - 2 * hy)};
      u.clamp = true;
    }
    return u;
  }
  static Texture* owner(const TextureRef& t) { return t->is_region() ? t->base().get() : t.get(); }

  void textured_quad(const TextureRef& t, Rect dst, Rect src01, Color col) {
    use(owner(t));
    UvMap uv = uv_map(*t);
    Color c = col * mod;
    uint32_t a = vertex(dst.pos(), uv(src01.pos()), c);
    uint32_t b = vertex({dst.right(), dst.y}, uv({src01.right(), src01.y}), c);
    uint32_t d = vertex({dst.right(), dst.bottom()}, uv({src01.right(), src01.bottom()}), c);
    uint32_t e = vertex({dst.x, dst.bottom()}, uv({src01.x, src01.bottom()}), c);
    const size_t first = idx.size();
    quad(a, b, d, e);
    footprint(owner(t), first);
  }

  void ring(const std::vector<Vec2>& out, Color co, const std::vector<Vec2>& in, Color ci) {
    Vec2 w = glyphs::white_uv().pos();
    size_t n = out.size();
    uint32_t base = uint32_t(verts.size());
    for (size_t i = 0; i < n; ++i) {
      vertex(out[i], w, co);
      vertex(in[i], w, ci);
    }
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t j = (i + 1) % n;
      quad(base + 2 * i, base + 2 * j, base + 2 * j + 1, base + 2 * i + 1);
    }
  }
  void fan(Vec2 centre, const std::vector<Vec2>& pts, Color c) {
    Vec2 w = glyphs::white_uv().pos();
    uint32_t mid = vertex(centre, w, c), base = uint32_t(verts.size());
    for (Vec2 q : pts) vertex(q, w, c);
    for (uint32_t i = 0; i < pts.size(); ++i) tri(mid, base + i, base + (i + 1) % uint32_t(pts.size()));
  }

  void box(const StyleBox& s, Rect r) {
    use(nullptr);
    int segs = std::clamp(int(std::ceil(2 * std::sqrt(std::max(0.0f, s.radius) / px))), 1, 16);
    std::vector<Vec2>&a = scratch_a, &b = scratch_b;
    auto outline = [&](std::vector<Vec2>& out, Rect base, float d) {
      rounded_points(inset(base, -d), s.radius + d, segs, out);
    };
    if (s.shadow.a > 0 && (s.shadow_size > 0 || s.shadow_offset != Vec2())) {
      Rect sr(r.x + s.shadow_offset.x, r.y + s.shadow_offset.y, r.w, r.h);
      Color c = s.shadow * mod;
      outline(a, sr, 0);
      fan(sr.center(), a, c);
      outline(b, sr, std::max(s.shadow_size, px));  // soft falloff to nothing
      ring(b, c.with_alpha(0), a, c);
    }
    bool border = s.border_width > 0 && s.border.a > 0;
    Color edge = (border ? s.border : s.bg) * mod, bg = s.bg * mod;
    if (!border && bg.a <= 0) return;
    outline(a, r, px / 2);
    outline(b, r, -px / 2);
    ring(a, edge.with_alpha(0), b, edge);
    if (border && s.border_width > px / 2) {
      outline(a, r, -s.border_width);
      ring(b, edge, a, edge);
      std::swap(a, b);
    }
    if (bg.a > 0) fan(r.center(), b, bg);
  }

  void polygon(const DrawCmd& c) {
    Texture* t = c.texture && c.texture->valid() && c.uvs.size() == c.points.size() ? owner(c.texture) : nullptr;
    use(t);
    UvMap uv = t ? uv_map(*c.texture) : UvMap{glyphs::white_uv(), {}, false};
    scratch_idx.clear();
    triangulate(c.points, scratch_idx, scratch_ear);
    uint32_t base = uint32_t(verts.size());
    for (size_t i = 0; i < c.points.size(); ++i) {
      Color col = (c.colors.size() == c.points.size() ? c.colors[i] : c.color) * mod;
      vertex(c.points[i], uv(t ? c.uvs[i] : Vec2()), col);
    }
    const size_t first = idx.size();
    for (size_t i = 0; i + 2 < scratch_idx.size(); i += 3)
      tri(base + scratch_idx[i], base + scratch_idx[i + 1], base + scratch_idx[i + 2]);
    if (t) footprint(t, first);
    if (!t && !scratch_idx.empty()) rim(c.points, base);
  }

  // The faded rim of a filled shape, as discs and strokes have: a strip one device pixel
  // wide outside the outline `pts` (whose vertices start at index `base`), going from the
  // edge's colour to nothing, so slanted edges do not step.
  void rim(std::span<const Vec2> pts, uint32_t base) {
    size_t n = pts.size();
    if (n < 3) return;
    float area = 0;
    for (size_t i = 0; i < n; ++i) area += pts[i].cross(pts[(i + 1) % n]);
    if (std::fabs(area) < 1e-9f) return;
    float side = area > 0 ? 1.0f : -1.0f;  // which hand of the walk is outside
    auto outward = [&](size_t a, size_t b) {
      Vec2 d = pts[b] - pts[a];
      float len = d.length();
      return len < 1e-6f ? Vec2() : Vec2(d.y, -d.x) * (side / len);
    };
    uint32_t first = uint32_t(verts.size());
    for (size_t i = 0; i < n; ++i) {
      Vec2 n0 = outward((i + n - 1) % n, i), n1 = outward(i, (i + 1) % n);
      if (n0 == Vec2()) n0 = n1;
      if (n1 == Vec2()) n1 = n0;
      Vec2 mit = n0 + n1;
      float len = mit.length();
      mit = len < 1e-4f ? n0 : mit / len;
      float k = std::min(2.0f, 1.0f / std::max(0.5f, mit.dot(n0)));  // miter, limited at sharp corners
      Vertex out = verts[base + i];  // a copy: the push below may move the buffer
      Vec2 q = m.apply(pts[i] + mit * (px * k));
      out.x = q.x;
      out.y = q.y;
      out.rgba[3] = 0;
      verts.push_back(out);
    }
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t j = (i + 1) % uint32_t(n);
      quad(base + i, base + j, first + j, first + i);
    }
  }

  void mesh(const DrawCmd& c) {
    Texture* t = c.texture && c.texture->valid() ? owner(c.texture) : nullptr;
    use(t);
    UvMap uv = t ? uv_map(*c.texture) : UvMap{glyphs::white_uv(), {}, false};
    Transform2D keep = m;
    m = m * c.mesh_xf;
    uint32_t base = uint32_t(verts.size());
    Color tint = c.color * mod;
    for (size_t i = 0; i < c.points.size(); ++i) {
      Color col = c.colors.size() == c.points.size() ? c.colors[i] * tint : tint;
      vertex(c.points[i], uv(t && i < c.uvs.size() ? c.uvs[i] : Vec2()), col);
    }
    auto in_range = [&](int k) { return k >= 0 && size_t(k) < c.points.size(); };
    const size_t first = idx.size();
    for (size_t i = 0; i + 2 < c.indices.size(); i += 3)
      if (in_range(c.indices[i]) && in_range(c.indices[i + 1]) && in_range(c.indices[i + 2]))
        tri(base + uint32_t(c.indices[i]), base + uint32_t(c.indices[i + 1]), base + uint32_t(c.indices[i + 2]));
    if (t) footprint(t, first);
    m = keep;
  }

  void text(const DrawCmd& c, float device_scale) {
    if (!c.font) return;
    quads.clear();
    glyphs::layout(*c.font, c.text, c.font_size, device_scale, c.kind == DrawKind::TextOutline ? c.outline : 0,
                   quads);
    Vec2 o = c.points.empty() ? Vec2() : c.points[0];
    Color col = c.color * mod;
    for (const glyphs::Quad& q : quads) {
      use(q.page);
      uint32_t a = vertex(o + q.rect.pos(), q.uv.pos(), col);
      uint32_t b = vertex(o + Vec2(q.rect.right(), q.rect.y), {q.uv.right(), q.uv.y}, col);
      uint32_t d = vertex(o + Vec2(q.rect.right(), q.rect.bottom()), {q.uv.right(), q.uv.bottom()}, col);
      uint32_t e = vertex(o + Vec2(q.rect.x, q.rect.bottom()), {q.uv.x, q.uv.bottom()}, col);
      quad(a, b, d, e);
    }
  }

  // The smallest and largest coordinates of a non-empty run of points.
  struct Extent {
    float x0, y0, x1, y1;
  };
  static Extent extent(std::span<const Vec2> pts) {
    Extent e{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const Vec2& q : pts) {
      e.x0 = std::min(e.x0, q.x);
      e.x1 = std::max(e.x1, q.x);
      e.y0 = std::min(e.y0, q.y);
      e.y1 = std::max(e.y1, q.y);
    }
    return e;
  }
  static Rect bounds(std::span<const Vec2> pts) {
    Extent e = extent(pts);
    return {e.x0, e.y0, e.x1 - e.x0, e.y1 - e.y0};
  }
  // Commands that cannot reach the window are not built at all: the span's near rows
  // and whatever flies off the edges cost nothing. Each box is grown by what the
  // tessellation adds around the outline (stroke widths at the mitre limit, the rims'
  // device pixel, a box's border and shadow). Text is always built.
  bool off_screen(const DrawCmd& c) const {
    Extent e;
    return reach(c, e) && (e.x1 < 0 || e.y1 < 0 || e.x0 > view_w || e.y0 > view_h);
  }
  // The window pixels a command can touch, as a box; false when it cannot tell (text,
  // commands without points).
  bool reach(const DrawCmd& c, Extent& e) const {
    auto box = [&](Rect r, const Transform2D& xf) {
      Vec2 k[4] = {xf.apply(r.pos()), xf.apply({r.right(), r.y}), xf.apply({r.right(), r.bottom()}),
                   xf.apply({r.x, r.bottom()})};
      e = extent(k);
      return true;
    };
    switch (c.kind) {
      case DrawKind::Line:
      case DrawKind::Polyline:
        if (c.points.empty()) return false;
        return box(bounds(c.points).grow(4 * (std::max(c.width, px) / 2 + px)), m);
      case DrawKind::Arc:
        if (c.points.empty()) return false;
        return box(Rect(c.points[0].x, c.points[0].y, 0, 0).grow(c.radius + 4 * (std::max(c.width, px) / 2 + px)), m);
      case DrawKind::Circle:
        if (c.points.empty()) return false;
        return box(Rect(c.points[0].x, c.points[0].y, 0, 0).grow(c.radius + 2 * px), m);
      case DrawKind::Polygon:
        return c.points.size() >= 3 && box(bounds(c.points).grow(3 * px), m);
      case DrawKind::Mesh:
        return !c.points.empty() && box(bounds(c.points), m * c.mesh_xf);
      case DrawKind::TextureRect:
      case DrawKind::TextureRegion:
        return box(c.rect, m);
      case DrawKind::Box: {
        const StyleBox& b = c.box;
        float grow = std::max(0.0f, b.border_width) + std::max(0.0f, b.shadow_size) + std::fabs(b.shadow_offset.x) +
                     std::fabs(b.shadow_offset.y) + 2 * px;
        return box(c.rect.grow(grow), m);
      }
      case DrawKind::Text:
      case DrawKind::TextOutline:
        return false;
    }
    return false;
  }

  void command(const DrawCmd& c) {
    switch (c.material) {
      case Material::Normal: mode = STRAIGHT; break;
      case Material::AlphaCut: mode = CUT; break;
      case Material::Premultiplied: mode = PREMULTIPLIED; break;
      case Material::Additive: mode = ADDITIVE; break;
    }
    cut_lo = mode == CUT ? to_unit16(c.cut) : 0;
    cut_hi = mode == CUT ? to_unit16(c.cut_high) : 0;
    float det = std::abs(m.a * m.d - m.b * m.c);
    if (!(det > 1e-12f) || !std::isfinite(det)) return;  // collapsed: nothing to see
    px = 1 / std::sqrt(det);
    if (off_screen(c)) return;
    float device_scale = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    switch (c.kind) {
      case DrawKind::Line:
      case DrawKind::Polyline:
        if (c.points.size() >= 2)
          stroke(c.points, c.colors.empty() ? std::span<const Color>(&c.color, 1) : std::span<const Color>(c.colors),
                 c.width, c.antialiased);
        break;
      case DrawKind::Arc: {
        if (c.points.empty() || c.segments < 1) break;
        const int segs = arc_segments(c.segments, c.radius / px, c.end - c.start);
        std::vector<Vec2>& pts = scratch_c;
        pts.clear();
        for (int i = 0; i <= segs; ++i) {
          float a = c.start + (c.end - c.start) * i / segs;
          pts.push_back(c.points[0] + Vec2(std::cos(a), std::sin(a)) * c.radius);
        }
        stroke(pts, std::span<const Color>(&c.color, 1), c.width, c.antialiased);
        break;
      }
      case DrawKind::Circle:
        if (!c.points.empty() && c.radius > 0) disc(c.points[0], c.radius, c.color);
        break;
      case DrawKind::Polygon:
        if (c.points.size() >= 3) polygon(c);
        break;
      case DrawKind::Mesh:
        mesh(c);
        break;
      case DrawKind::TextureRect:
        if (c.texture && c.texture->valid()) textured_quad(c.texture, c.rect, {0, 0, 1, 1}, c.color);
        break;
      case DrawKind::TextureRegion:
        if (c.texture && c.texture->valid()) {
          float w = float(c.texture->width()), h = float(c.texture->height());
          textured_quad(c.texture, c.rect, {c.src.x / w, c.src.y / h, c.src.w / w, c.src.h / h}, c.color);
        }
        break;
      case DrawKind::Box:
        box(c.box, c.rect);
        break;
      case DrawKind::Text:
      case DrawKind::TextOutline:
        text(c, device_scale);
        break;
    }
  }

  int64_t texture_bytes = 0;  // uploaded by the current frame
  uint64_t frame = 0;         // frames submitted, for the textures' last use

  static int levels_for(int w, int h) {
    int n = 1;
    while ((std::max(w, h) >> n) > 0) ++n;
    return n;
  }

  // A mipmapped picture that every draw of a frame minifies by more than this is stored
  // from its second level down: trilinear sampling then never reads the full size, so the
  // smaller storage shows the same pixels (a margin over two for rounding).
  static constexpr float SKIP_FIRST_LEVEL = 2.02f;

  static bool may_skip_levels(const Texture& t) {
    return t.mipmaps() && !t.is_coverage() && !t.is_produced() && t.can_reupload() && !t.is_upload_only();
  }

  // The least texels per device pixel that a frame's triangles read from each mipmapped
  // picture, as far as the storage needs it: exact below SKIP_FIRST_LEVEL, and only known
  // to be at least that otherwise. A triangle maps pixels to texels affinely, so its
  // footprint is one number: the largest component of that map's derivatives, which no
  // implicit level of detail falls below. Taken as each textured command is built (from
  // the triangles it added from index `first` on), so the frame's untextured shapes are
  // never looked at, and a picture already drawn at full size is not measured again.
  void footprint(Texture* t, size_t first) {
    if (!may_skip_levels(*t)) return;
    const uint64_t building = frame + 1;  // submit() counts the frame when it starts
    if (t->footprint_frame != building) {
      t->footprint_frame = building;
      t->frame_footprint = std::numeric_limits<float>::max();
    }
    if (t->frame_footprint < SKIP_FIRST_LEVEL) return;  // nothing below changes what the storage needs
    const float tw = float(t->width()), th = float(t->height());
    const uint32_t* ix = idx.data();
    const Vertex* vx = verts.data();
    for (size_t i = first, n = idx.size(); i + 2 < n; i += 3) {
      const Vertex &a = vx[ix[i]], &b = vx[ix[i + 1]], &c = vx[ix[i + 2]];
      const float x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - a.x, y2 = c.y - a.y;
      const float det = std::fabs(x1 * y2 - x2 * y1);
      const float u1 = (b.u - a.u) * tw, v1 = (b.v - a.v) * th, u2 = (c.u - a.u) * tw, v2 = (c.v - a.v) * th;
      // The derivatives are these over the determinant: compared without dividing.
      const float most = std::max(std::max(std::fabs(u1 * y2 - u2 * y1), std::fabs(u2 * x1 - u1 * x2)),
                                  std::max(std::fabs(v1 * y2 - v2 * y1), std::fabs(v2 * x1 - v1 * x2)));
      if (most < SKIP_FIRST_LEVEL * det && det > 1e-6f) {  // (a triangle of no area covers no pixel)
        t->frame_footprint = most / det;
        return;
      }
    }
    t->frame_footprint = SKIP_FIRST_LEVEL;
  }
  // What the frame's footprints decide, once per picture drawn: a draw that reads the full
  // size keeps it (or, for a picture stored without its first level, uploads it whole again).
  void measure_footprints() {
    for (const Batch& b : batches) {
      Texture* t = b.tex;
      if (!t || !may_skip_levels(*t)) continue;
      if (t->footprint_frame != frame) {  // drawn with no textured triangle
        t->footprint_frame = frame;
        t->frame_footprint = std::numeric_limits<float>::max();
      }
      const float least = t->frame_footprint;
      if (least < SKIP_FIRST_LEVEL) t->full_frame = frame;
      if (t->gl_skipped > 0 && t->gl_id && t->gl_epoch == epoch && least < SKIP_FIRST_LEVEL) t->dirty = true;
    }
  }

  // Of the texture bound.
  static void set_sampling(int levels, bool coverage) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (coverage) {  // sampled as white with the channel's opacity, like an RGBA picture
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
  }

  // Mipmaps of the texture bound, one level at a time, each waited for before the next.
  // The software driver records work in batches it keeps and reuses lowest first; the
  // levels made all at once queue up in batches the frames after never reach again, and
  // those keep the texture's storage alive after it is deleted (a shrunk picture's whole
  // former chain, for good). Waited for, every level goes through the one batch in use.
  static void make_mipmaps(int levels) {
    glFinish();
    for (int level = 0; level + 1 < levels; ++level) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level + 1);
      glGenerateMipmap(GL_TEXTURE_2D);
      glFinish();
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  }

  // A picture uploaded in a frame whose every draw reads it at half its size or less is
  // stored from its second level at once, from pixels made at that size (as a later
  // shrink would copy them down): neither the full size nor its chain is ever held.
  bool stored_halved(const Texture& t) const {
    return may_skip_levels(t) && t.footprint_frame == frame && t.frame_footprint >= SKIP_FIRST_LEVEL &&
           t.width() >= 2 && t.height() >= 2 && t.width() % 2 == 0 && t.height() % 2 == 0;
  }

  void upload(Texture& t) {
    if (t.is_produced()) return;  // its producer fills gl_id on the GPU
    if (t.gl_id && t.gl_epoch == epoch && !t.dirty) return;
    const bool coverage = t.is_coverage();
    const bool halved = stored_halved(t);
    const uint8_t* pixels = nullptr;
    int w = 0, h = 0;
    if (coverage) {
      pixels = t.coverage_pixels().data();
      w = t.width();
      h = t.height();
    } else {
      const Image& img = halved ? t.mip_half() : t.image();
      if (img.empty()) return;  // a picture that would not decode: nothing to send
      pixels = img.rgba.data();
      w = img.width;
      h = img.height;
    }
    const int levels = t.mipmaps() ? levels_for(w, h) : 1;
    const int64_t bytes = int64_t(w) * h * (coverage ? 1 : 4);
    if (!t.gl_id || t.gl_epoch != epoch || t.gl_w != w || t.gl_h != h || t.gl_levels != levels) {
      if (t.gl_id && t.gl_epoch == epoch) glDeleteTextures(1, &t.gl_id);
      else if (!t.gl_id) resident().push_back(&t);
      GLuint id = 0;
      glGenTextures(1, &id);
      t.gl_id = id;
      t.gl_epoch = epoch;
      glBindTexture(GL_TEXTURE_2D, id);
      // Storage of exactly the levels drawn: a texture given its level 0 alone is
      // otherwise stored by the driver with room for a whole mip chain it may never use.
      glTexStorage2D(GL_TEXTURE_2D, levels, coverage ? GL_R8 : GL_RGBA8, w, h);
      set_sampling(levels, coverage);
      t.gl_w = w;
      t.gl_h = h;
      t.gl_levels = levels;
      t.gl_bytes = levels > 1 ? bytes * 4 / 3 : bytes;
    } else {
      glBindTexture(GL_TEXTURE_2D, t.gl_id);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    texture_bytes += bytes;
    if (levels > 1) make_mipmaps(levels);
    t.gl_skipped = halved ? 1 : 0;
    if (!halved) t.full_frame = frame;
    t.dirty = false;
    t.drop_pixels();  // a picture from a file is decoded again if it is ever read back
  }

  // A picture stored with its whole chain that has not needed its full size for a while
  // (drawn smaller, or not drawn) keeps only the levels from its second down: they are
  // copied on the GPU from the storage they replace, so the smaller storage holds the
  // very texels the full one did and, as no sampling read the full size, shows the same
  // pixels. A draw that needs the full size uploads it again (decoded if need be).
  static constexpr uint64_t SHRINK_AFTER = 60;  // frames without a need for the full size
  bool may_shrink(const Texture& t) const {
    return may_skip_levels(t) && t.gl_id && t.gl_epoch == epoch && !t.dirty && t.gl_skipped == 0 &&
           t.gl_levels > 1 && t.gl_w % 2 == 0 && t.gl_h % 2 == 0;
  }
  void shrink(Texture& t) {
    const int w = t.gl_w / 2, h = t.gl_h / 2, levels = t.gl_levels - 1;
    glFinish();  // the levels copied may still be being made (a software driver has been seen copying them blank)
    GLuint id = 0, fbo = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, w, h);
    set_sampling(levels, false);
    GLint read_fbo = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fbo);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    for (int level = 0; level < levels; ++level) {
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.gl_id, level + 1);
      glCopyTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, 0, 0, std::max(1, w >> level), std::max(1, h >> level));
      glFinish();  // each copy waited for, as the mipmaps are, so no batch of the driver's keeps the old storage
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read_fbo));
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &t.gl_id);  // the copies are done (waited for): the storage can go now
    let_go += t.gl_bytes;
    t.gl_id = id;
    t.gl_w = w;
    t.gl_h = h;
    t.gl_levels = levels;
    t.gl_bytes = int64_t(w) * h * 4 * (levels > 1 ? 4 : 3) / 3;
    t.gl_skipped = 1;
  }

  // Before a frame's uploads: while the pictures held in GL and those this frame adds
  // would pass the budget, the GL copies of pictures this frame does not draw are let
  // go, least recently drawn first (they are uploaded again, decoded if need be, when
  // drawn again). A screen's pictures thus replace those of the screen before it
  // instead of piling up; a screen that alone needs more keeps all it draws.
  //
  // Pictures drawn by a producer (the 3D sub-view) that have not been drawn for
  // a second's frames let their producer's storage go: the globe's targets and
  // pictures are tens of megabytes that only the map shows.
  static constexpr uint64_t PRODUCED_IDLE = 60;
  static constexpr uint64_t PICTURE_IDLE = 600;  // ten seconds at 60 frames a second
  void make_room() {
    int64_t adding = 0, held = 0;
    for (const Batch& b : batches) {
      Texture* t = b.tex;
      if (!t || t->gl_frame == frame) continue;  // counted already
      t->gl_frame = frame;
      if (t->is_produced()) {
        if (t->gl_levels == 0) resident().push_back(t);  // followed until it goes idle
        t->gl_levels = 1;
        t->gl_epoch = epoch;
      } else if (!t->gl_id || t->gl_epoch != epoch) {
        adding += int64_t(t->width()) * t->height() * (t->is_coverage() ? 1 : 4) * (t->mipmaps() ? 4 : 3) / 3;
      }
    }
    for (size_t k = 0; k < resident().size();) {
      Texture* t = resident()[k];
      if (t->is_produced() && t->gl_epoch == epoch && t->gl_frame + PRODUCED_IDLE < frame) {
        t->gl_levels = 0;
        resident().erase(resident().begin() + std::ptrdiff_t(k));
        t->release_produced();
        let_go += int64_t(t->width()) * t->height() * 4;
      } else {
        ++k;
      }
    }
    for (Texture* t : resident())
      if (may_shrink(*t) && t->full_frame + SHRINK_AFTER < frame) shrink(*t);
    // Pictures no screen has drawn for a long while go whatever the budget.
    for (size_t k = 0; k < resident().size();) {
      Texture* t = resident()[k];
      if (!t->is_produced() && t->gl_epoch == epoch && t->gl_frame + PICTURE_IDLE < frame && t->can_reupload() &&
          !t->is_upload_only()) {
        glDeleteTextures(1, &t->gl_id);
        let_go += t->gl_bytes;
        t->gl_id = 0;
        t->gl_bytes = 0;
        t->dirty = true;
        resident().erase(resident().begin() + std::ptrdiff_t(k));
      } else {
        ++k;
      }
    }
    if (adding == 0) return;
    std::vector<Texture*> idle;
    for (Texture* t : resident())
      if (t->gl_epoch == epoch && !t->is_produced()) {
        held += t->gl_bytes;
        if (t->gl_frame != frame && t->can_reupload() && !t->is_upload_only()) idle.push_back(t);
      }
    if (held + adding <= texture_budget) return;
    std::sort(idle.begin(), idle.end(), [](const Texture* a, const Texture* b) { return a->gl_frame < b->gl_frame; });
    for (Texture* t : idle) {
      if (held + adding <= texture_budget) break;
      glDeleteTextures(1, &t->gl_id);
      held -= t->gl_bytes;
      let_go += t->gl_bytes;
      t->gl_id = 0;
      t->gl_bytes = 0;
      t->dirty = true;
      std::erase(resident(), t);
    }
  }
  int64_t texture_budget = Renderer::TEXTURE_BUDGET;
  // Storage let go by the frames since the heap last gave its free pages back: the
  // driver frees it once the frame that last read it is drawn, so the next frame trims.
  int64_t let_go = 0;
  static constexpr int64_t TRIM_AFTER = int64_t(1) << 20;

  std::vector<Texture*> to_decode;
  static constexpr int64_t LARGE_DECODE = int64_t(4) << 20;

  // Pictures this frame uploads for the first time are decoded side by side on a few
  // threads (the first frames of a screen need several at once); the uploads stay here.
  void decode_pending() {
    to_decode.clear();
    for (const Batch& b : batches) {
      if (Texture* t = b.tex;
          t->awaits_decode() && (!t->gl_id || t->gl_epoch != epoch || t->dirty) &&
            std::find(to_decode.begin(), to_decode.end(), t) == to_decode.end())
        to_decode.push_back(t);
    }
    if (to_decode.size() < 2) return;  // one picture: decoded where it is uploaded
    // The largest pictures are decoded one at a time: each passes through a surface
    // of its full size, and two of those at once are most of a night's peak memory.
    auto large = [](const Texture* t) { return int64_t(t->width()) * t->height() * 4 > LARGE_DECODE; };
    std::stable_partition(to_decode.begin(), to_decode.end(), large);
    std::mutex one_large;
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t k; (k = next.fetch_add(1)) < to_decode.size();) {
        Texture* t = to_decode[k];
        std::unique_lock<std::mutex> turn(one_large, std::defer_lock);
        if (large(t)) turn.lock();
        if (stored_halved(*t)) t->decode_mip_half();
        else t->decode();
      }
    };
    size_t helpers = std::min<size_t>(to_decode.size() - 1, std::max(1u, std::thread::hardware_concurrency()) - 1);
    helpers = std::min<size_t>(helpers, 3);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
  }

  // Textures are brought up to date and bound on unit 0.
  void submit(int w, int h, RenderStats& stats) {
    ++frame;
    measure_footprints();
    make_room();
    decode_pending();
    glActiveTexture(GL_TEXTURE0);
    texture_bytes = 0;
    for (const Batch& b : batches) upload(*b.tex);
    stats.bytes_uploaded = texture_bytes + int64_t(verts.size() * sizeof(Vertex) + idx.size() * sizeof(uint32_t));
    glUseProgram(program);
    if (w != screen_w || h != screen_h) {
      glUniform2f(u_screen, float(w), float(h));
      screen_w = w;
      screen_h = h;
    }
    if (reuse) draw_kept(stats);
    glUseProgram(program);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STREAM_DRAW);
    GLuint bound = ~0u;  // unknown: uploads and producers bind textures too
    auto draw = [&](size_t k) {
      const Batch& b = batches[k];
      uint32_t end = k + 1 < batches.size() ? batches[k + 1].first : own_indices;
      QV_ASSERT(b.first <= end && end <= own_indices);
      if (end == b.first) return;
      if (bound != b.tex->gl_id) glBindTexture(GL_TEXTURE_2D, bound = b.tex->gl_id);
      glDrawElements(GL_TRIANGLES, GLsizei(end - b.first), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(uintptr_t(b.first) * sizeof(uint32_t)));
      ++stats.draw_calls;
    };
    // Under each patch the picture's commands there are drawn again from the clear, as a
    // frame drawn in full draws them.
    if (!patches.empty()) {
      QV_ASSERT(patch_spans.size() == patches.size() * patch_batches);
      const Span* span = patch_spans.data();
      glEnable(GL_SCISSOR_TEST);
      glClearColor(clear_color.r, clear_color.g, clear_color.b, clear_color.a);
      for (const Patch& p : patches) {
        glScissor(p.x0, h - p.y1, p.x1 - p.x0, p.y1 - p.y0);
        glClear(GL_COLOR_BUFFER_BIT);
        for (size_t k = 0; k < patch_batches; ++k, ++span) {
          if (!span->count) continue;
          const Texture* t = batches[k].tex;
          if (bound != t->gl_id) glBindTexture(GL_TEXTURE_2D, bound = t->gl_id);
          glDrawElements(GL_TRIANGLES, GLsizei(span->count), GL_UNSIGNED_INT,
                         reinterpret_cast<const void*>(uintptr_t(span->first) * sizeof(uint32_t)));
          ++stats.draw_calls;
        }
      }
      glDisable(GL_SCISSOR_TEST);
      stats.repaired = int(patches.size());
    }
    for (size_t k = patches.empty() ? 0 : patch_batches; k < batches.size(); ++k) {
      if (k == build_batch) {
        take_kept(w, h, stats);
        bound = ~0u;
      }
      draw(k);
    }
    glBindVertexArray(0);
  }

  // ---- The retained picture

  void drop_kept() {
    if (kept.tex) glDeleteTextures(1, &kept.tex);
    kept = {};
  }

  // Window pixels the commands [0, n) may cover, boxes clipped to the window; what
  // cannot say where it draws (text) counts for nothing.
  double prefix_area(size_t n) {
    double area = 0;
    size_t gi = 0;
    for (const Item& it : items)
      for (const DrawCmd& c : it.item->draw_list()) {
        if (gi++ == n) return area;
        m = it.xf * c.xf;
        float det = std::abs(m.a * m.d - m.b * m.c);
        if (!(det > 1e-12f) || !std::isfinite(det)) continue;
        px = 1 / std::sqrt(det);
        Extent e;
        if (!reach(c, e)) continue;
        float x0 = std::clamp(e.x0, 0.0f, view_w), x1 = std::clamp(e.x1, 0.0f, view_w);
        float y0 = std::clamp(e.y0, 0.0f, view_h), y1 = std::clamp(e.y1, 0.0f, view_h);
        if (std::isfinite(x1 - x0) && std::isfinite(y1 - y0)) area += double(x1 - x0) * double(y1 - y0);
      }
    return area;
  }

  // A command that changed but stays small (a twinkling star, a blinking mark) need
  // not end the still part: the picture is drawn again under the union of where it
  // was and where it is. Anything without a known reach, or larger, does end it.
  static constexpr float SMALL_PATCH = 96 * 96;
  static bool small_change(const Reach& was, const Reach& now, Patch& out, int w, int h) {
    if (!was.known || !now.known) return false;
    bool was_empty = was.x1 < was.x0, now_empty = now.x1 < now.x0;
    if (was_empty && now_empty) {
      out = {0, 0, 0, 0};
      return true;
    }
    float x0 = std::min(was_empty ? now.x0 : was.x0, now_empty ? was.x0 : now.x0);
    float y0 = std::min(was_empty ? now.y0 : was.y0, now_empty ? was.y0 : now.y0);
    float x1 = std::max(was_empty ? now.x1 : was.x1, now_empty ? was.x1 : now.x1);
    float y1 = std::max(was_empty ? now.y1 : was.y1, now_empty ? was.y1 : now.y1);
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return false;
    out = {std::clamp(int(std::floor(x0)) - 1, 0, w), std::clamp(int(std::floor(y0)) - 1, 0, h),
           std::clamp(int(std::ceil(x1)) + 1, 0, w), std::clamp(int(std::ceil(y1)) + 1, 0, h)};
    return float(out.x1 - out.x0) * float(out.y1 - out.y0) <= SMALL_PATCH;
  }
  static int64_t area(const Patch& p) { return int64_t(std::max(0, p.x1 - p.x0)) * std::max(0, p.y1 - p.y0); }

  // Overlapping or nearly touching patches become one; then, past a few, the pair that
  // grows least when joined, so the picture is mended in a few passes.
  static void merge(std::vector<Patch>& ps) {
    std::erase_if(ps, [](const Patch& p) { return area(p) == 0; });
    auto join = [](const Patch& a, const Patch& b) {
      return Patch{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    };
    for (bool again = true; again;) {
      again = false;
      for (size_t a = 0; a < ps.size() && !again; ++a)
        for (size_t b = a + 1; b < ps.size() && !again; ++b)
          if (area(join(ps[a], ps[b])) <= area(ps[a]) + area(ps[b]) + 64) {
            ps[a] = join(ps[a], ps[b]);
            ps.erase(ps.begin() + std::ptrdiff_t(b));
            again = true;
          }
    }
    while (ps.size() > 12) {
      size_t ba = 0, bb = 1;
      int64_t best = INT64_MAX;
      for (size_t a = 0; a < ps.size(); ++a)
        for (size_t b = a + 1; b < ps.size(); ++b)
          if (int64_t grow = area(join(ps[a], ps[b])) - area(ps[a]) - area(ps[b]); grow < best) {
            best = grow;
            ba = a;
            bb = b;
          }
      ps[ba] = join(ps[ba], ps[bb]);
      ps.erase(ps.begin() + std::ptrdiff_t(bb));
    }
  }

  // Chooses, from this frame's hashes, whether the picture is drawn (`reuse` leading
  // commands are then not built, but for those under a patch), made (from the first
  // `build` commands), or let go. Leading commands are put in a picture once enough
  // frames in a row could have taken them from one (three at first, see `wait_frames`),
  // and when they cover more than the copy does (one and a half windows): a layer that
  // changes every frame or so never costs a copy of the window.
  void decide(int w, int h) {
    reuse = build = 0;
    build_batch = SIZE_MAX;
    patches.clear();
    patch_batches = 0;
    if (!retain || retain_failed || !copy_program) {
      if (kept.tex) drop_kept();
      return;
    }
    const size_t n = hashes.size();
    const int64_t patch_budget = int64_t(w) * h / 4;
    if (kept.tex && kept.w == w && kept.h == h && !kept.hashes.empty() && kept.hashes.size() <= n) {
      bool fits = true;
      int64_t patched = 0;
      for (size_t i = 0; i < kept.hashes.size() && fits; ++i) {
        if (hashes[i] == kept.hashes[i]) continue;
        Patch p;
        fits = small_change(kept.reach[i], reaches[i], p, w, h) && (patched += area(p)) <= patch_budget;
        if (fits) patches.push_back(p);
      }
      if (fits) {
        reuse = kept.hashes.size();
        merge(patches);
        return;
      }
      patches.clear();
    }
    if (kept.tex) {
      wait_frames = frame - kept_since < SHORT_LIFE ? std::min(2 * wait_frames, LONGEST_WAIT) : FIRST_WAIT;
      drop_kept();
    }
    int64_t patched = 0;
    size_t same = 0;
    for (Patch p; same < n && same < last_hashes.size(); ++same)
      if (hashes[same] != last_hashes[same] &&
          !(small_change(last_reaches[same], reaches[same], p, w, h) && (patched += area(p)) <= patch_budget))
        break;
    if (same > 0 && same == candidate) {
      ++candidate_frames;
    } else {
      candidate = same;
      candidate_frames = 1;
    }
    if (candidate_frames >= wait_frames && same > 0 && prefix_area(same) >= 1.5 * double(w) * double(h)) build = same;
  }

  void draw_kept(RenderStats& stats) {
    glDisable(GL_BLEND);
    glUseProgram(copy_program);
    glBindVertexArray(copy_vao);
    glBindTexture(GL_TEXTURE_2D, kept.tex);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_BLEND);
    ++stats.draw_calls;
    stats.retained = int(reuse);
  }

  // Reads what the window holds now (the first `build` commands over the clear) into the
  // picture through the window's own read-back, so later frames show the very pixels a
  // frame drawn in full shows. A context that cannot take the picture turns retaining off
  // for good.
  void take_kept(int w, int h, RenderStats& stats) {
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!kept.tex || kept.w != w || kept.h != h) {
      drop_kept();
      glGenTextures(1, &kept.tex);
      glBindTexture(GL_TEXTURE_2D, kept.tex);
      glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      kept.w = w;
      kept.h = h;
    }
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);  // only while the picture is made
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(target_fb));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, kept.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) return give_up_retaining();
    kept_since = frame;
    kept.hashes.assign(hashes.begin(), hashes.begin() + std::ptrdiff_t(build));
    kept.reach.assign(reaches.begin(), reaches.begin() + std::ptrdiff_t(build));
    stats.retained_built = true;
  }

  void give_up_retaining() {
    drop_kept();
    retain_failed = true;
    std::fprintf(stderr, "renderer: the window cannot be read into a picture; every frame is drawn in full\n");
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
  Impl& r = *impl_;
  if (!r.program) return;
  for (uint32_t id : gl_take_released(r.epoch)) glDeleteTextures(1, &id);
  glDeleteProgram(r.program);
  glDeleteBuffers(1, &r.vbo);
  glDeleteBuffers(1, &r.ibo);
  glDeleteVertexArrays(1, &r.vao);
  r.drop_kept();
  if (r.copy_program) glDeleteProgram(r.copy_program);
  if (r.copy_vao) glDeleteVertexArrays(1, &r.copy_vao);
}

namespace {
GLuint compile_stage(GLenum type, const std::string& src, const char* who) {
  GLuint s = glCreateShader(type);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "%s: shader does not compile: %s\n", who, log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

uint32_t gl_build_program(const std::string& vertex, const std::string& fragment, const char* who) {
  GLuint vs = compile_stage(GL_VERTEX_SHADER, vertex, who), fs = compile_stage(GL_FRAGMENT_SHADER, fragment, who);
  GLuint program = 0;
  if (vs && fs) {
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      std::fprintf(stderr, "%s: shaders do not link\n", who);
      glDeleteProgram(program);
      program = 0;
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return program;
}

void Renderer::warm_up_driver() {
  // The compiled code depends on the texture's format and on whether its sides are powers
  // of two (the pictures the title needs first are not); 6x6 goes through three levels.
  constexpr int SIDE = 6;
  GLint bound = 0, unpack = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  std::vector<uint8_t> texels(size_t(SIDE) * SIDE * 4, 0);
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexStorage2D(GL_TEXTURE_2D, Impl::levels_for(SIDE, SIDE), GL_RGBA8, SIDE, SIDE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SIDE, SIDE, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  Impl::make_mipmaps(Impl::levels_for(SIDE, SIDE));  // the very calls a picture's upload makes
  glDeleteTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, GLuint(bound));
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
}

bool Renderer::init() {
  Impl& r = *impl_;
  if (r.program) return true;
  r.program = gl_build_program(VERTEX_SHADER, FRAGMENT_SHADER, "renderer");
  if (!r.program) return false;
  r.u_screen = glGetUniformLocation(r.program, "u_screen");
  glUseProgram(r.program);
  glUniform1i(glGetUniformLocation(r.program, "u_tex"), 0);
  glUseProgram(0);
  glGenVertexArrays(1, &r.vao);
  glGenBuffers(1, &r.vbo);
  glGenBuffers(1, &r.ibo);
  glBindVertexArray(r.vao);
  glBindBuffer(GL_ARRAY_BUFFER, r.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.ibo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  for (GLuint i = 0; i < 5; ++i) glEnableVertexAttribArray(i);
  auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, u)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, rgba)));
  glVertexAttribPointer(3, 2, GL_UNSIGNED_SHORT, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, cut_lo)));
  glVertexAttribIPointer(4, 3, GL_UNSIGNED_BYTE, sizeof(Vertex), at(offsetof(Vertex, fill)));
  glBindVertexArray(0);
  // Without the copy, frames are drawn in full as before.
  r.copy_program = gl_build_program(COPY_VERTEX_SHADER, COPY_FRAGMENT_SHADER, "renderer copy");
  if (r.copy_program) {
    glUseProgram(r.copy_program);
    glUniform1i(glGetUniformLocation(r.copy_program, "u_picture"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &r.copy_vao);
  }
  // Both programs are made: the driver may drop its compiler's tables (megabytes with a
  // software driver), which the globe's programs rebuild when the map shows it.
  glReleaseShaderCompiler();
  r.epoch = next_epoch++;
  return true;
}

void Renderer::record(Node& root) {
  Impl& r = *impl_;
  r.gather(root);
  for (const Impl::Item& it : r.items) Impl::prepare(it);
}

void Renderer::render(Node& root, int w, int h, Color clear) {
  Impl& r = *impl_;
  stats_ = {};
  if (!r.program || w <= 0 || h <= 0) return;
  for (uint32_t id : gl_take_released(r.epoch)) glDeleteTextures(1, &id);
  if (r.let_go >= Impl::TRIM_AFTER) {
    os::return_free_memory();
    r.let_go = 0;
  }

  r.gather(root);
  r.verts.clear();
  r.idx.clear();
  r.batches.assign(1, {0});
  r.repairs.clear();
  r.fill = WHITE_FILL;
  r.view_w = float(w);
  r.view_h = float(h);
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  r.target_fb = target;

  // Every list is brought up to date first, and the frame's running hash taken after
  // each command, so the leading commands that stay the same can come from the picture.
  Hash frame_key{0x51ED270B7A3C94F1ull};
  frame_key.word(uint64_t(uint32_t(w)) << 32 | uint32_t(h));
  frame_key.pod(clear);
  frame_key.word(r.epoch);
  r.clear_color = clear;
  std::swap(r.hashes, r.last_hashes);
  std::swap(r.reaches, r.last_reaches);
  r.hashes.clear();
  r.reaches.clear();
  // Hashing stops after the first command that changed more than a little since the
  // last frame (but not before the picture's commands are all checked): nothing after
  // it can be part of this frame's still part, nor of the next frame's. A frame that
  // matched the last one as far as that one was hashed is hashed to its end.
  const size_t check = r.kept.tex ? r.kept.hashes.size() : 0;
  bool hashing = r.retain && !r.retain_failed;
  size_t gi = 0;
  for (const Impl::Item& it : r.items) {
    Impl::prepare(it);
    if (!hashing) continue;
    Hash item{frame_key.h};
    item.pod(it.xf);
    item.pod(it.mod);
    for (const DrawCmd& c : it.item->draw_list()) {
      uint64_t h = command_hash(c, item.h, r.frame);
      bool was = gi < r.last_hashes.size();
      bool same = was && h == r.last_hashes[gi];
      r.hashes.push_back(h);
      r.reaches.push_back(same ? r.last_reaches[gi] : r.reach_of(c, it.xf * c.xf));
      Impl::Patch p;
      if (was && !same && gi + 1 >= check && !Impl::small_change(r.last_reaches[gi], r.reaches.back(), p, w, h)) {
        hashing = false;
        break;
      }
      ++gi;
    }
  }
  r.decide(w, h);

  // The picture's commands are built only where a patch needs them (what cannot tell
  // where it draws always), into calls of their own that each patch draws again.
  gi = 0;
  auto under_patch = [&](const Impl::Reach& e) {
    return std::any_of(r.patches.begin(), r.patches.end(), [&](const Impl::Patch& p) { return Impl::reaches_patch(e, p); });
  };
  auto close_patch_calls = [&] {
    if (r.patches.empty() || r.patch_batches) return;
    r.batches.push_back({uint32_t(r.idx.size())});
    r.patch_batches = r.batches.size() - 1;
  };
  for (const Impl::Item& it : r.items) {
    r.mod = it.mod;
    for (const DrawCmd& c : it.item->draw_list()) {
      if (gi < r.reuse) {
        if (!r.patches.empty() && under_patch(r.reaches[gi])) {
          r.m = it.xf * c.xf;
          const uint32_t first = uint32_t(r.idx.size());
          r.command(c);
          r.repairs.push_back({first, uint32_t(r.idx.size()), r.reaches[gi]});
        }
        ++gi;
        continue;
      }
      close_patch_calls();
      r.m = it.xf * c.xf;
      size_t before = r.verts.size();
      r.command(c);
      stats_.vertices_by_kind[int(c.kind)] += int(r.verts.size() - before);
      if (++gi == r.build) {  // the picture is read here, so the next command starts a call of its own
        r.batches.push_back({uint32_t(r.idx.size())});
        r.build_batch = r.batches.size() - 1;
      }
    }
    stats_.commands += int(it.item->draw_list().size());
  }
  close_patch_calls();
  r.gather_patch_spans();

  // A call of shapes alone still needs a texture to sample: any complete one will do.
  for (Impl::Batch& b : r.batches)
    if (!b.tex) b.tex = &glyphs::first_page();
  // Pictures drawn on the GPU (the 3D sub-view) are brought up to date first:
  // producing one may bind its own framebuffer and state, all set again below.
  for (const Impl::Batch& b : r.batches)
    if (b.tex->is_produced()) b.tex->produce();

  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  if (!r.reuse) {  // the picture covers every pixel, the clear included
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  r.submit(w, h, stats_);
  stats_.vertices = int(r.verts.size());
}

void Renderer::set_retain(bool on) {
  impl_->retain = on;
  impl_->wait_frames = Impl::FIRST_WAIT;
  if (!on && impl_->program) impl_->drop_kept();
}

int64_t Renderer::retained_bytes() const {
  const Impl::Retained& k = impl_->kept;
  return k.tex ? int64_t(k.w) * k.h * 4 : 0;
}

void Renderer::set_texture_budget(int64_t bytes) { impl_->texture_budget = std::max<int64_t>(0, bytes); }

int64_t Renderer::texture_bytes_held() const {
  int64_t sum = 0;
  for (const Texture* t : resident())
    if (t->gl_epoch == impl_->epoch) sum += t->gl_bytes;
  return sum;
}

Image Renderer::read_pixels(int w, int h) {
  Image img(w, h);
  if (img.empty()) return img;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> rows(img.rgba.size());
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  for (int y = 0; y < h; ++y)  // GL's first row is the bottom one
    std::memcpy(img.at(0, y), &rows[size_t(h - 1 - y) * w * 4], size_t(w) * 4);
  return img;
}

}  // namespace qv
