#include "platform/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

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

void gl_release_texture(uint32_t id, uint32_t epoch) { released().push_back({id, epoch}); }

std::vector<uint32_t> gl_take_released(uint32_t epoch) {
  std::vector<uint32_t> ids;
  for (const Released& r : released())
    if (r.epoch == epoch) ids.push_back(r.id);
  released().clear();
  return ids;
}

// ---- Shaders

namespace {

const char* VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Modes: 0 straight alpha (also additive), 1 alpha cut-out, 2 premultiplied.
// The cut-out keeps the tint's own opacity and only turns the texture's soft
// edge into coverage, so fading a cut-out figure fades it evenly.
const char* FRAGMENT_SHADER = R"(#version 300 es
precision highp float;
uniform sampler2D u_tex;
uniform int u_mode;
uniform vec2 u_cut;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  vec4 t = texture(u_tex, v_uv);
  if (u_mode == 1) {
    float k = u_cut.y > u_cut.x ? smoothstep(u_cut.x, u_cut.y, t.a) : step(u_cut.x, t.a);
    if (k <= 0.0) discard;
    o_color = vec4(t.rgb * v_color.rgb, v_color.a * k);
  } else if (u_mode == 2) {
    o_color = t * vec4(v_color.rgb * v_color.a, v_color.a);
  } else {
    o_color = t * v_color;
  }
}
)";

GLuint compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "renderer: shader does not compile: %s\n", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

struct Vertex {
  float x, y, u, v, r, g, b, a;
};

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

// Ear clipping of a simple polygon (either winding); what is left of a
// self-intersecting one is fanned so something is still drawn.
void triangulate(const std::vector<Vec2>& p, std::vector<int>& out) {
  int n = int(p.size());
  float area = 0;
  for (int i = 0; i < n; ++i) area += p[i].cross(p[(i + 1) % n]);
  float sign = area < 0 ? -1.0f : 1.0f;
  std::vector<int> v(n);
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
  GLint u_screen = -1, u_tex = -1, u_mode = -1, u_cut = -1;
  uint32_t epoch = 0;

  struct Item {
    CanvasItem* item;
    Transform2D xf;
    Color mod;
    int z;
  };
  struct Batch {
    Texture* tex;
    Material material;
    float cut_lo, cut_hi;
    uint32_t first, count;
  };
  std::vector<Item> items;
  std::vector<Vertex> verts;
  std::vector<uint32_t> idx;
  std::vector<Batch> batches;
  std::vector<Vec2> scratch_a, scratch_b;
  std::vector<int> scratch_idx;
  std::vector<glyphs::Quad> quads;

  // State of the command being tessellated.
  Transform2D m;  // item space to window pixels
  Color mod;      // the item's inherited tint
  float px = 1;   // item units per device pixel
  Material material = Material::Normal;
  float cut_lo = 0.5f, cut_hi = 0;

  void collect(Node& n, const Transform2D& parent_xf, Color parent_mod, int parent_z) {
    if (!n.visible) return;
    Transform2D xf = parent_xf * n.transform();
    Color mod = parent_mod * n.modulate;
    int z = parent_z + n.z;
    if (n.is_canvas_item()) items.push_back({static_cast<CanvasItem*>(&n), xf, mod * n.self_modulate, z});
    for (Node* c : n.ordered_children()) collect(*c, xf, mod, z);
  }

  // Starts or continues a batch; untextured geometry joins the current atlas page.
  void use(Texture* tex) {
    if (!tex) {
      Texture* cur = batches.empty() ? nullptr : batches.back().tex;
      tex = cur && glyphs::is_page(cur) ? cur : &glyphs::first_page();
    }
    float lo = material == Material::AlphaCut ? cut_lo : 0, hi = material == Material::AlphaCut ? cut_hi : 0;
    if (!batches.empty()) {
      Batch& b = batches.back();
      if (b.tex == tex && b.material == material && b.cut_lo == lo && b.cut_hi == hi) return;
      if (b.count == 0) {
        b = {tex, material, lo, hi, b.first, 0};
        return;
      }
    }
    batches.push_back({tex, material, lo, hi, uint32_t(idx.size()), 0});
  }

  uint32_t vertex(Vec2 p, Vec2 uv, Color c) {
    Vec2 q = m.apply(p);
    verts.push_back({q.x, q.y, uv.x, uv.y, c.r, c.g, c.b, c.a});
    return uint32_t(verts.size() - 1);
  }
  void tri(uint32_t a, uint32_t b, uint32_t c) {
    idx.insert(idx.end(), {a, b, c});
    batches.back().count += 3;
  }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
  }

  // A stroke along `pts` with mitred joints; `cols` holds one colour per point or one for all.
  void stroke(const std::vector<Vec2>& pts, const std::vector<Color>& cols, float width, bool aa) {
    use(nullptr);
    Vec2 w = glyphs::white_uv().pos();
    std::vector<Vec2>& p = scratch_a;
    std::vector<Color> c;
    p.clear();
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

  // A filled disc whose rim fades over one device pixel.
  void disc(Vec2 centre, float r, Color col) {
    use(nullptr);
    Vec2 w = glyphs::white_uv().pos();
    float r_px = r / px;
    int segs = r_px < 1 ? 8 : int(std::ceil(PI / std::acos(std::max(0.0f, 1 - 0.25f / r_px))));
    segs = std::clamp(segs, 8, 256);
    Color c = col * mod, clear = c.with_alpha(0);
    float inner = std::max(0.0f, r - px / 2), outer = r + px / 2;
    if (r < px / 2) c.a *= 2 * r / px;
    uint32_t mid = vertex(centre, w, c), first = 0, last_in = 0, last_out = 0;
    for (int i = 0; i <= segs; ++i) {
      float a = 2 * PI * i / segs;
      Vec2 d(std::cos(a), std::sin(a));
      uint32_t vi = i == segs ? first : vertex(centre + d * inner, w, c);
      uint32_t vo = i == segs ? first + 1 : vertex(centre + d * outer, w, clear);
      if (i == 0) first = vi;
      if (i > 0) {
        tri(mid, last_in, vi);
        quad(last_in, last_out, vo, vi);
      }
      last_in = vi;
      last_out = vo;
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
    if (t.is_region() && t.clip()) {
      const Image& img = t.image();
      float hx = 0.5f / img.width, hy = 0.5f / img.height;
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
    quad(a, b, d, e);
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
    triangulate(c.points, scratch_idx);
    uint32_t base = uint32_t(verts.size());
    for (size_t i = 0; i < c.points.size(); ++i) {
      Color col = (c.colors.size() == c.points.size() ? c.colors[i] : c.color) * mod;
      vertex(c.points[i], uv(t ? c.uvs[i] : Vec2()), col);
    }
    for (size_t i = 0; i + 2 < scratch_idx.size(); i += 3)
      tri(base + scratch_idx[i], base + scratch_idx[i + 1], base + scratch_idx[i + 2]);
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
    for (size_t i = 0; i + 2 < c.indices.size(); i += 3)
      if (in_range(c.indices[i]) && in_range(c.indices[i + 1]) && in_range(c.indices[i + 2]))
        tri(base + uint32_t(c.indices[i]), base + uint32_t(c.indices[i + 1]), base + uint32_t(c.indices[i + 2]));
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

  void command(const DrawCmd& c) {
    material = c.material;
    cut_lo = c.cut;
    cut_hi = c.cut_high;
    float det = std::abs(m.a * m.d - m.b * m.c);
    if (!(det > 1e-12f) || !std::isfinite(det)) return;  // collapsed: nothing to see
    px = 1 / std::sqrt(det);
    float device_scale = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    switch (c.kind) {
      case DrawKind::Line:
      case DrawKind::Polyline:
        if (c.points.size() >= 2) stroke(c.points, c.colors.empty() ? std::vector<Color>{c.color} : c.colors,
                                         c.width, c.antialiased);
        break;
      case DrawKind::Arc: {
        if (c.points.empty() || c.segments < 1) break;
        std::vector<Vec2> pts;
        for (int i = 0; i <= c.segments; ++i) {
          float a = c.start + (c.end - c.start) * i / c.segments;
          pts.push_back(c.points[0] + Vec2(std::cos(a), std::sin(a)) * c.radius);
        }
        stroke(pts, {c.color}, c.width, c.antialiased);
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

  void upload(Texture& t) {
    if (t.is_produced()) return;  // its producer fills gl_id on the GPU
    if (t.gl_id && t.gl_epoch == epoch && !t.dirty) return;
    if (!t.gl_id || t.gl_epoch != epoch) {
      GLuint id = 0;
      glGenTextures(1, &id);
      t.gl_id = id;
      t.gl_epoch = epoch;
    }
    const Image& img = t.image();
    glBindTexture(GL_TEXTURE_2D, t.gl_id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    if (t.mipmaps()) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.mipmaps() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.dirty = false;
  }

  static void blend(Material m) {
    switch (m) {
      case Material::Premultiplied:
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
      case Material::Additive:
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
      default:
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
  }

  int submit(int w, int h) {
    glUseProgram(program);
    glUniform2f(u_screen, float(w), float(h));
    glUniform1i(u_tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STREAM_DRAW);
    int calls = 0;
    const Batch* last = nullptr;
    for (const Batch& b : batches) {
      if (b.count == 0) continue;
      upload(*b.tex);
      glBindTexture(GL_TEXTURE_2D, b.tex->gl_id);
      if (!last || last->material != b.material) {
        blend(b.material);
        glUniform1i(u_mode, b.material == Material::AlphaCut ? 1 : b.material == Material::Premultiplied ? 2 : 0);
      }
      if (!last || last->cut_lo != b.cut_lo || last->cut_hi != b.cut_hi) glUniform2f(u_cut, b.cut_lo, b.cut_hi);
      glDrawElements(GL_TRIANGLES, GLsizei(b.count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(uintptr_t(b.first) * sizeof(uint32_t)));
      ++calls;
      last = &b;
    }
    glBindVertexArray(0);
    return calls;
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
}

bool Renderer::init() {
  Impl& r = *impl_;
  if (r.program) return true;
  GLuint vs = compile(GL_VERTEX_SHADER, VERTEX_SHADER), fs = compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
  if (!vs || !fs) return false;
  r.program = glCreateProgram();
  glAttachShader(r.program, vs);
  glAttachShader(r.program, fs);
  glLinkProgram(r.program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(r.program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "renderer: shaders do not link\n");
    glDeleteProgram(r.program);
    r.program = 0;
    return false;
  }
  r.u_screen = glGetUniformLocation(r.program, "u_screen");
  r.u_tex = glGetUniformLocation(r.program, "u_tex");
  r.u_mode = glGetUniformLocation(r.program, "u_mode");
  r.u_cut = glGetUniformLocation(r.program, "u_cut");
  glGenVertexArrays(1, &r.vao);
  glGenBuffers(1, &r.vbo);
  glGenBuffers(1, &r.ibo);
  glBindVertexArray(r.vao);
  glBindBuffer(GL_ARRAY_BUFFER, r.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.ibo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(0));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(2 * sizeof(float)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  r.epoch = next_epoch++;
  return true;
}

void Renderer::render(Node& root, int w, int h, Color clear) {
  Impl& r = *impl_;
  stats_ = {};
  if (!r.program || w <= 0 || h <= 0) return;
  for (uint32_t id : gl_take_released(r.epoch)) glDeleteTextures(1, &id);

  r.items.clear();
  r.collect(root, Transform2D{}, Color{}, 0);
  std::stable_sort(r.items.begin(), r.items.end(), [](const Impl::Item& a, const Impl::Item& b) { return a.z < b.z; });
  r.verts.clear();
  r.idx.clear();
  r.batches.clear();
  for (const Impl::Item& it : r.items) {
    if (it.item->needs_redraw()) it.item->redraw();
    r.mod = it.mod;
    for (const DrawCmd& c : it.item->draw_list()) {
      r.m = it.xf * c.xf;
      r.command(c);
      ++stats_.commands;
    }
  }

  // Pictures drawn on the GPU (the 3D sub-view) are brought up to date first:
  // producing one may bind its own framebuffer and state, all set again below.
  for (const Impl::Batch& b : r.batches)
    if (b.count > 0 && b.tex->is_produced()) b.tex->produce();

  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);
  stats_.draw_calls = r.submit(w, h);
  stats_.vertices = int(r.verts.size());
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
