// Canvas items record their drawing into a draw list; the GL renderer plays the
// lists back in painter's order. Tests read the lists directly.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font.h"
#include "platform/math2d.h"
#include "platform/node.h"
#include "platform/texture.h"

namespace qv {

struct StyleBox {
  Color bg;
  float radius = 0;
  Color border{0, 0, 0, 0};
  float border_width = 0;
  Color shadow{0, 0, 0, 0};
  float shadow_size = 0;
  Vec2 shadow_offset;
  bool operator==(const StyleBox&) const = default;
};

// A run of entries in one of a draw list's arenas: the command keeps where its
// points (or colours, uvs, indices, text) start and how many there are, and reads
// them from the arena that the list reuses frame after frame.
template <class T>
class ArenaSpan {
 public:
  ArenaSpan() = default;
  ArenaSpan(const std::vector<T>* arena, uint32_t first, uint32_t count) : arena_(arena), first_(first), count_(count) {}
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const T* data() const { return count_ ? arena_->data() + first_ : nullptr; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + count_; }
  const T& operator[](size_t i) const { return data()[i]; }
  const T& front() const { return data()[0]; }
  const T& back() const { return data()[count_ - 1]; }
  uint32_t first() const { return first_; }
  operator std::span<const T>() const { return {data(), count_}; }
  std::vector<T> to_vector() const { return {begin(), end()}; }
  friend bool operator==(const ArenaSpan& a, const std::vector<T>& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

 private:
  const std::vector<T>* arena_ = nullptr;
  uint32_t first_ = 0, count_ = 0;
};

// The text of a command, read from the list's text arena.
class ArenaText {
 public:
  ArenaText() = default;
  ArenaText(const std::vector<char>* arena, uint32_t first, uint32_t count) : chars_(arena, first, count) {}
  std::string_view view() const { return {chars_.data(), chars_.size()}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }
  operator std::string() const { return str(); }
  size_t size() const { return chars_.size(); }
  bool empty() const { return chars_.empty(); }
  friend bool operator==(const ArenaText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ArenaText& a, const std::string& b) { return a.view() == std::string_view(b); }
  friend bool operator==(const ArenaText& a, const char* b) { return a.view() == std::string_view(b); }
  template <class C, class T>
  friend std::basic_ostream<C, T>& operator<<(std::basic_ostream<C, T>& out, const ArenaText& t) {
    return out << t.view();
  }

 private:
  ArenaSpan<char> chars_;
};

enum class DrawKind {
  Line,          // points[0..1], width, antialiased
  Polyline,      // points, colors (one per point, or empty for `color`), width, antialiased
  Arc,           // center=points[0], radius, start, end, segments, width, antialiased
  Circle,        // center=points[0], radius, filled antialiased disc
  Polygon,       // points, colors (per vertex or empty), uvs (0..1 of the texture, or empty), texture
  Mesh,          // points, uvs, indices (triangles), texture, mesh_xf, color (modulate, may exceed 1)
  TextureRect,   // rect, texture, color (modulate)
  TextureRegion, // rect, src (pixels of the texture), texture, color
  Box,           // rect, box
  Text,          // points[0] baseline-left, text, font, font_size, color
  TextOutline,   // as Text, plus outline (width in canvas units)
};

// Shaders a command may ask for; the default is straight-alpha blending.
enum class Material { Normal, AlphaCut, Premultiplied, Additive };

// One recorded command. Its points, colours, uvs, indices and text live in the
// arenas of the list it belongs to, so recording allocates nothing once the
// arenas have grown to a frame's size.
struct DrawCmd {
  DrawKind kind = DrawKind::Line;
  Transform2D xf;  // the draw transform in force, in the item's own space
  Color color;
  ArenaSpan<Vec2> points;
  ArenaSpan<Color> colors;
  ArenaSpan<Vec2> uvs;
  ArenaSpan<int> indices;
  TextureRef texture;
  Rect rect, src;
  Transform2D mesh_xf;
  float width = 1, radius = 0, start = 0, end = 0;
  int segments = 0;
  bool antialiased = false;
  StyleBox box;
  ArenaText text;
  FontRef font;
  float font_size = 16;
  float outline = 0;
  Material material = Material::Normal;
  float cut = 0.5f;  // alpha threshold of Material::AlphaCut
  // When above `cut`, AlphaCut's coverage rises smoothly from `cut` to here instead of a hard step.
  float cut_high = 0;
};

class CanvasItem : public Node {
 public:
  bool is_canvas_item() const override { return true; }

  // Called by the renderer (or a test) when a redraw was requested.
  virtual void draw() {}
  void queue_redraw() { dirty_ = true; }
  bool needs_redraw() const { return dirty_; }
  // Clears the list and records a fresh one through draw().
  void redraw();
  const std::vector<DrawCmd>& draw_list() const { return list_; }
  void clear_draw_list();

  // Primitives, all in the item's own units under the current draw transform.
  void draw_line(Vec2 a, Vec2 b, Color c, float width = 1, bool antialiased = false);
  void draw_polyline(std::span<const Vec2> pts, Color c, float width = 1, bool antialiased = false);
  void draw_polyline_colors(std::span<const Vec2> pts, std::span<const Color> cols, float width = 1,
                            bool antialiased = false);
  void draw_arc(Vec2 center, float radius, float start, float end, int segments, Color c, float width = 1,
                bool antialiased = false);
  void draw_circle(Vec2 center, float radius, Color c);
  void draw_colored_polygon(std::span<const Vec2> pts, Color c, std::span<const Vec2> uvs = {},
                            TextureRef tex = nullptr);
  void draw_polygon(std::span<const Vec2> pts, std::span<const Color> cols, std::span<const Vec2> uvs = {},
                    TextureRef tex = nullptr);
  void draw_mesh(TextureRef tex, std::span<const Vec2> verts, std::span<const Vec2> uvs, std::span<const int> indices,
                 const Transform2D& xf, Color modulate, std::span<const Color> cols = {});
  // The same for lists written in place ({a, b, c}).
  void draw_polyline(const std::vector<Vec2>& pts, Color c, float width = 1, bool antialiased = false) {
    draw_polyline(std::span<const Vec2>(pts), c, width, antialiased);
  }
  void draw_polyline_colors(const std::vector<Vec2>& pts, const std::vector<Color>& cols, float width = 1,
                            bool antialiased = false) {
    draw_polyline_colors(std::span<const Vec2>(pts), std::span<const Color>(cols), width, antialiased);
  }
  void draw_colored_polygon(const std::vector<Vec2>& pts, Color c, const std::vector<Vec2>& uvs = {},
                            TextureRef tex = nullptr) {
    draw_colored_polygon(std::span<const Vec2>(pts), c, std::span<const Vec2>(uvs), std::move(tex));
  }
  void draw_polygon(const std::vector<Vec2>& pts, const std::vector<Color>& cols, const std::vector<Vec2>& uvs = {},
                    TextureRef tex = nullptr) {
    draw_polygon(std::span<const Vec2>(pts), std::span<const Color>(cols), std::span<const Vec2>(uvs), std::move(tex));
  }
  void draw_mesh(TextureRef tex, const std::vector<Vec2>& verts, const std::vector<Vec2>& uvs,
                 const std::vector<int>& indices, const Transform2D& xf, Color modulate,
                 const std::vector<Color>& cols = {}) {
    draw_mesh(std::move(tex), std::span<const Vec2>(verts), std::span<const Vec2>(uvs), std::span<const int>(indices),
              xf, modulate, std::span<const Color>(cols));
  }
  void draw_texture_rect(TextureRef tex, Rect r, Color modulate = {});
  void draw_texture_rect_region(TextureRef tex, Rect r, Rect src, Color modulate = {});
  void draw_style_box(const StyleBox& box, Rect r);
  void draw_string(FontRef font, Vec2 baseline, std::string_view text, float size, Color c);
  void draw_string_outline(FontRef font, Vec2 baseline, std::string_view text, float size, float outline, Color c);
  void draw_set_transform(Vec2 pos, float rot = 0, Vec2 scale = {1, 1});
  void draw_set_transform_matrix(const Transform2D& xf) { xf_ = xf; }
  const Transform2D& draw_transform() const { return xf_; }
  // Device pixels per unit of the item's own space, as the renderer last placed it
  // (1 until then): painters choose how finely to build shapes from it.
  float pixel_scale() const { return pixel_scale_; }
  void set_pixel_scale(float s) { pixel_scale_ = s > 0 && std::isfinite(s) ? s : 1; }
  // The material for the commands that follow (reset to Normal at every redraw).
  // With `cut_high` above `cut`, AlphaCut coverage rises smoothly between the two instead of a hard cut.
  void draw_set_material(Material m, float cut = 0.5f, float cut_high = 0) {
    material_ = m;
    cut_ = cut;
    cut_high_ = cut_high;
  }

 protected:
  DrawCmd& push(DrawKind kind);
  // Copies entries into the list's arenas and returns where they landed.
  ArenaSpan<Vec2> keep_points(std::span<const Vec2> pts);
  ArenaSpan<Color> keep_colors(std::span<const Color> cols);
  ArenaSpan<Vec2> keep_uvs(std::span<const Vec2> uvs);
  ArenaText keep_text(std::string_view text);

 private:
  std::vector<DrawCmd> list_;
  // Arenas of the list's commands, cleared with it and reused by the next frame.
  std::vector<Vec2> points_, uvs_;
  std::vector<Color> colors_;
  std::vector<int> indices_;
  std::vector<char> text_;
  Transform2D xf_;
  Material material_ = Material::Normal;
  float cut_ = 0.5f;
  float cut_high_ = 0;
  float pixel_scale_ = 1;
  bool dirty_ = true;
};

}  // namespace qv
