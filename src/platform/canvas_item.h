// Canvas items record their drawing into a draw list; the GL renderer plays the
// lists back in painter's order. Tests read the lists directly.
#pragma once
#include <memory>
#include <string>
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

struct DrawCmd {
  DrawKind kind = DrawKind::Line;
  Transform2D xf;  // the draw transform in force, in the item's own space
  Color color;
  std::vector<Vec2> points;
  std::vector<Color> colors;
  std::vector<Vec2> uvs;
  std::vector<int> indices;
  TextureRef texture;
  Rect rect, src;
  Transform2D mesh_xf;
  float width = 1, radius = 0, start = 0, end = 0;
  int segments = 0;
  bool antialiased = false;
  StyleBox box;
  std::string text;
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
  void clear_draw_list() { list_.clear(); }

  // Primitives, all in the item's own units under the current draw transform.
  void draw_line(Vec2 a, Vec2 b, Color c, float width = 1, bool antialiased = false);
  void draw_polyline(const std::vector<Vec2>& pts, Color c, float width = 1, bool antialiased = false);
  void draw_polyline_colors(const std::vector<Vec2>& pts, const std::vector<Color>& cols, float width = 1,
                            bool antialiased = false);
  void draw_arc(Vec2 center, float radius, float start, float end, int segments, Color c, float width = 1,
                bool antialiased = false);
  void draw_circle(Vec2 center, float radius, Color c);
  void draw_colored_polygon(const std::vector<Vec2>& pts, Color c, const std::vector<Vec2>& uvs = {},
                            TextureRef tex = nullptr);
  void draw_polygon(const std::vector<Vec2>& pts, const std::vector<Color>& cols,
                    const std::vector<Vec2>& uvs = {}, TextureRef tex = nullptr);
  void draw_mesh(TextureRef tex, const std::vector<Vec2>& verts, const std::vector<Vec2>& uvs,
                 const std::vector<int>& indices, const Transform2D& xf, Color modulate,
                 const std::vector<Color>& cols = {});
  void draw_texture_rect(TextureRef tex, Rect r, Color modulate = {});
  void draw_texture_rect_region(TextureRef tex, Rect r, Rect src, Color modulate = {});
  void draw_style_box(const StyleBox& box, Rect r);
  void draw_string(FontRef font, Vec2 baseline, const std::string& text, float size, Color c);
  void draw_string_outline(FontRef font, Vec2 baseline, const std::string& text, float size, float outline,
                           Color c);
  void draw_set_transform(Vec2 pos, float rot = 0, Vec2 scale = {1, 1});
  void draw_set_transform_matrix(const Transform2D& xf) { xf_ = xf; }
  const Transform2D& draw_transform() const { return xf_; }
  // The material for the commands that follow (reset to Normal at every redraw).
  // With `cut_high` above `cut`, AlphaCut coverage rises smoothly between the two instead of a hard cut.
  void draw_set_material(Material m, float cut = 0.5f, float cut_high = 0) {
    material_ = m;
    cut_ = cut;
    cut_high_ = cut_high;
  }

 protected:
  DrawCmd& push(DrawKind kind);

 private:
  std::vector<DrawCmd> list_;
  Transform2D xf_;
  Material material_ = Material::Normal;
  float cut_ = 0.5f;
  float cut_high_ = 0;
  bool dirty_ = true;
};

}  // namespace qv
