#include "platform/canvas_item.h"

namespace qv {

void CanvasItem::redraw() {
  list_.clear();
  xf_ = Transform2D{};
  material_ = Material::Normal;
  cut_ = 0.5f;
  cut_high_ = 0;
  dirty_ = false;
  draw();
}

DrawCmd& CanvasItem::push(DrawKind kind) {
  DrawCmd& c = list_.emplace_back();
  c.kind = kind;
  c.xf = xf_;
  c.material = material_;
  c.cut = cut_;
  c.cut_high = cut_high_;
  return c;
}

void CanvasItem::draw_line(Vec2 a, Vec2 b, Color col, float width, bool aa) {
  DrawCmd& c = push(DrawKind::Line);
  c.points = {a, b};
  c.color = col;
  c.width = width;
  c.antialiased = aa;
}

void CanvasItem::draw_polyline(const std::vector<Vec2>& pts, Color col, float width, bool aa) {
  if (pts.size() < 2) return;
  DrawCmd& c = push(DrawKind::Polyline);
  c.points = pts;
  c.color = col;
  c.width = width;
  c.antialiased = aa;
}

void CanvasItem::draw_polyline_colors(const std::vector<Vec2>& pts, const std::vector<Color>& cols, float width,
                                      bool aa) {
  if (pts.size() < 2) return;
  DrawCmd& c = push(DrawKind::Polyline);
  c.points = pts;
  c.colors = cols;
  c.colors.resize(pts.size(), cols.empty() ? Color{} : cols.back());
  c.width = width;
  c.antialiased = aa;
}

void CanvasItem::draw_arc(Vec2 center, float radius, float start, float end, int segments, Color col, float width,
                          bool aa) {
  if (segments < 1 || radius <= 0) return;
  DrawCmd& c = push(DrawKind::Arc);
  c.points = {center};
  c.radius = radius;
  c.start = start;
  c.end = end;
  c.segments = segments;
  c.color = col;
  c.width = width;
  c.antialiased = aa;
}

void CanvasItem::draw_circle(Vec2 center, float radius, Color col) {
  if (!(radius > 0)) return;
  DrawCmd& c = push(DrawKind::Circle);
  c.points = {center};
  c.radius = radius;
  c.color = col;
}

void CanvasItem::draw_colored_polygon(const std::vector<Vec2>& pts, Color col, const std::vector<Vec2>& uvs,
                                      TextureRef tex) {
  if (pts.size() < 3) return;
  DrawCmd& c = push(DrawKind::Polygon);
  c.points = pts;
  c.color = col;
  if (uvs.size() == pts.size()) c.uvs = uvs;
  c.texture = std::move(tex);
}

void CanvasItem::draw_polygon(const std::vector<Vec2>& pts, const std::vector<Color>& cols,
                              const std::vector<Vec2>& uvs, TextureRef tex) {
  if (pts.size() < 3) return;
  DrawCmd& c = push(DrawKind::Polygon);
  c.points = pts;
  if (cols.size() == 1) {
    c.color = cols[0];
  } else if (cols.size() == pts.size()) {
    c.colors = cols;
  }
  if (uvs.size() == pts.size()) c.uvs = uvs;
  c.texture = std::move(tex);
}

void CanvasItem::draw_mesh(TextureRef tex, const std::vector<Vec2>& verts, const std::vector<Vec2>& uvs,
                           const std::vector<int>& indices, const Transform2D& xf, Color modulate,
                           const std::vector<Color>& cols) {
  if (verts.empty() || indices.size() < 3) return;
  DrawCmd& c = push(DrawKind::Mesh);
  c.texture = std::move(tex);
  c.points = verts;
  c.uvs = uvs;
  c.uvs.resize(verts.size());
  c.indices.reserve(indices.size() - indices.size() % 3);
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    bool ok = true;
    for (int k = 0; k < 3; ++k) ok = ok && indices[i + k] >= 0 && size_t(indices[i + k]) < verts.size();
    if (!ok) continue;  // a bad index would read past the vertex array
    c.indices.insert(c.indices.end(), {indices[i], indices[i + 1], indices[i + 2]});
  }
  if (cols.size() == verts.size()) c.colors = cols;
  c.mesh_xf = xf;
  c.color = modulate;
}

void CanvasItem::draw_texture_rect(TextureRef tex, Rect r, Color modulate) {
  if (!tex) return;
  DrawCmd& c = push(DrawKind::TextureRect);
  c.texture = std::move(tex);
  c.rect = r;
  c.color = modulate;
}

void CanvasItem::draw_texture_rect_region(TextureRef tex, Rect r, Rect src, Color modulate) {
  if (!tex) return;
  DrawCmd& c = push(DrawKind::TextureRegion);
  c.texture = std::move(tex);
  c.rect = r;
  c.src = src;
  c.color = modulate;
}

void CanvasItem::draw_style_box(const StyleBox& box, Rect r) {
  DrawCmd& c = push(DrawKind::Box);
  c.box = box;
  c.rect = r;
  c.color = box.bg;
}

void CanvasItem::draw_string(FontRef font, Vec2 baseline, const std::string& text, float size, Color col) {
  if (!font || text.empty()) return;
  DrawCmd& c = push(DrawKind::Text);
  c.font = std::move(font);
  c.points = {baseline};
  c.text = text;
  c.font_size = size;
  c.color = col;
}

void CanvasItem::draw_string_outline(FontRef font, Vec2 baseline, const std::string& text, float size,
                                     float outline, Color col) {
  if (!font || text.empty() || !(outline > 0)) return;
  DrawCmd& c = push(DrawKind::TextOutline);
  c.font = std::move(font);
  c.points = {baseline};
  c.text = text;
  c.font_size = size;
  c.outline = outline;
  c.color = col;
}

void CanvasItem::draw_set_transform(Vec2 pos, float rot, Vec2 scale) { xf_ = Transform2D::make(pos, rot, scale); }

}  // namespace qv
