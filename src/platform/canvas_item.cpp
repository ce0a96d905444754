/*
 * Records drawing calls as a list of commands. redraw() empties the list, resets the drawing state
 * and runs draw(), whose draw_ calls check their input, push a command and fill it in. Points,
 * colours, texture coordinates, indices and text go into arenas shared by the item's commands,
 * which refer to them by arena, start and length. Those references hold until the next
 * clear_draw_list(). Calls found to show nothing leave no command.
 */
#include "platform/canvas_item.h"

namespace qv {

namespace {

// True when nothing of a command with colour `c` (and per-vertex colours `cols`) can show.
bool invisible(Color c, std::span<const Color> cols = {}) {
  // With per-vertex colours given, c is not looked at. The negated test also counts a NaN alpha as
  // invisible.
  if (cols.empty()) return !(c.a > 0);
  for (const Color& k : cols)
    if (k.a > 0) return false;
  return true;
}

// Appends the items and returns where they sit: 4 points added to an arena of 10 give start 10,
// length 4. The start is an index because the vector may move as it grows. The items must not come
// from the same arena, as insert() can't read from the vector it is changing.
template <class T>
ArenaSpan<T> keep(std::vector<T>& arena, std::span<const T> items) {
  uint32_t first = uint32_t(arena.size());
  arena.insert(arena.end(), items.begin(), items.end());
  return {&arena, first, uint32_t(items.size())};
}

}  // namespace

// The list and its arenas are cleared together, since a command left behind would refer to data
// that is gone. The vectors keep their capacity, so a redraw of similar size needs little or no
// new memory.
void CanvasItem::clear_draw_list() {
  list_.clear();
  points_.clear();
  uvs_.clear();
  colors_.clear();
  indices_.clear();
  text_.clear();
}

void CanvasItem::redraw() {
  clear_draw_list();
  // Nothing set during the last draw() carries over: each redraw starts from the identity
  // transform and the normal material.
  xf_ = Transform2D{};
  material_ = Material::Normal;
  cut_ = 0.5f;
  cut_high_ = 0;
  // Cleared before draw(), so a mark set while drawing survives this redraw.
  dirty_ = false;
  draw();
}

// Copies the transform, material and cuts of the moment, so later changes touch only later
// commands. The reference points into list_ and may dangle after the next push(); each caller
// finishes its command first.
DrawCmd& CanvasItem::push(DrawKind kind) {
  DrawCmd& c = list_.emplace_back();
  c.kind = kind;
  c.xf = xf_;
  c.material = material_;
  c.cut = cut_;
  c.cut_high = cut_high_;
  return c;
}

ArenaSpan<Vec2> CanvasItem::keep_points(std::span<const Vec2> pts) { return keep(points_, pts); }
ArenaSpan<Color> CanvasItem::keep_colors(std::span<const Color> cols) { return keep(colors_, cols); }
ArenaSpan<Vec2> CanvasItem::keep_uvs(std::span<const Vec2> uvs) { return keep(uvs_, uvs); }
// The characters are copied, so the caller's text need not outlive the call. No terminator is
// added: the length alone marks the end.
ArenaText CanvasItem::keep_text(std::string_view text) {
  uint32_t first = uint32_t(text_.size());
  text_.insert(text_.end(), text.begin(), text.end());
  return {&text_, first, uint32_t(text.size())};
}

void CanvasItem::draw_line(Vec2 a, Vec2 b, Color col, float width, bool aa) {
  if (invisible(col)) return;
  const Vec2 ends[2] = {a, b};
  DrawCmd& c = push(DrawKind::Line);
  c.points = keep_points(ends);
  c.color = col;
  c.width = width;
  c.antialiased = aa;
}

void CanvasItem::draw_polyline(std::span<const Vec2> pts, Color col, float width, bool aa) {
  if (pts.size() < 2 || invisible(col)) return;
  DrawCmd& c = push(DrawKind::Polyline);
  c.points = keep_points(pts);
  c.color = col;
  c.width = width;
  c.antialiased = aa;
}

void CanvasItem::draw_polyline_colors(std::span<const Vec2> pts, std::span<const Color> cols, float width,
                                      bool aa) {
  if (pts.size() < 2) return;
  // Missing colours repeat the last one given (white when none is).
  Color last = cols.empty() ? Color{} : cols.back();
  // Colours beyond the number of points are cut off.
  std::span<const Color> given = cols.subspan(0, std::min(cols.size(), pts.size()));
  // When no colours are given this tests last alone. Otherwise it tests the given ones, and any
  // repeats are copies of the last of them.
  if (invisible(last, given)) return;
  DrawCmd& c = push(DrawKind::Polyline);
  c.points = keep_points(pts);
  uint32_t first = uint32_t(colors_.size());
  colors_.insert(colors_.end(), given.begin(), given.end());
  // Fills up to one colour per point: 5 points with 2 colours keep both, and points 3 to 5 get the
  // second.
  colors_.resize(first + pts.size(), last);
  c.colors = {&colors_, first, uint32_t(pts.size())};
  c.width = width;
  c.antialiased = aa;
}

void CanvasItem::draw_arc(Vec2 center, float radius, float start, float end, int segments, Color col, float width,
                          bool aa) {
  if (segments < 1 || radius <= 0 || invisible(col)) return;
  DrawCmd& c = push(DrawKind::Arc);
  // An arc is stored as its centre, radius and angles; no outline points are worked out here.
  c.points = keep_points({&center, 1});
  c.radius = radius;
  c.start = start;
  c.end = end;
  c.segments = segments;
  c.color = col;
  c.width = width;
  c.antialiased = aa;
}

void CanvasItem::draw_circle(Vec2 center, float radius, Color col) {
  // The negated test also drops a NaN radius.
  if (!(radius > 0) || invisible(col)) return;
  DrawCmd& c = push(DrawKind::Circle);
  c.points = keep_points({&center, 1});
  c.radius = radius;
  c.color = col;
}

void CanvasItem::draw_colored_polygon(std::span<const Vec2> pts, Color col, std::span<const Vec2> uvs,
                                      TextureRef tex) {
  if (pts.size() < 3 || invisible(col)) return;
  DrawCmd& c = push(DrawKind::Polygon);
  c.points = keep_points(pts);
  c.color = col;
  // Texture coordinates are kept only when there is exactly one per point; otherwise the command
  // has none.
  if (uvs.size() == pts.size()) c.uvs = keep_uvs(uvs);
  c.texture = std::move(tex);
}

void CanvasItem::draw_polygon(std::span<const Vec2> pts, std::span<const Color> cols, std::span<const Vec2> uvs,
                              TextureRef tex) {
  if (pts.size() < 3) return;
  // Four points with four colours are coloured per vertex, and a single colour fills the whole
  // shape. Any other count, such as 3 colours for 4 points, is ignored and the default colour is
  // used.
  bool per_vertex = cols.size() == pts.size() && cols.size() != 1;
  Color one = cols.size() == 1 ? cols[0] : Color{};
  if (per_vertex ? invisible(one, cols) : invisible(one)) return;
  DrawCmd& c = push(DrawKind::Polygon);
  c.points = keep_points(pts);
  c.color = one;
  if (per_vertex) c.colors = keep_colors(cols);
  if (uvs.size() == pts.size()) c.uvs = keep_uvs(uvs);
  c.texture = std::move(tex);
}

void CanvasItem::draw_mesh(TextureRef tex, std::span<const Vec2> verts, std::span<const Vec2> uvs,
                           std::span<const int> indices, const Transform2D& xf, Color modulate,
                           std::span<const Color> cols) {
  if (verts.empty() || indices.size() < 3) return;
  // Either a modulate with no alpha or a full set of vertex colours with none is enough to hide
  // the mesh. A set of the wrong size is ignored, here and below.
  if (invisible(modulate) || (cols.size() == verts.size() && invisible(modulate, cols))) return;
  DrawCmd& c = push(DrawKind::Mesh);
  c.texture = std::move(tex);
  c.points = keep_points(verts);
  uint32_t first_uv = uint32_t(uvs_.size());
  // Makes exactly one texture coordinate per vertex: extra ones are dropped and missing ones
  // become a default Vec2.
  uvs_.insert(uvs_.end(), uvs.begin(), uvs.begin() + std::min(uvs.size(), verts.size()));
  uvs_.resize(first_uv + verts.size());
  c.uvs = {&uvs_, first_uv, uint32_t(verts.size())};
  uint32_t first = uint32_t(indices_.size());
  // Takes whole triples only: of 7 indices the loop reads 0 to 2 and 3 to 5, and the last is left
  // out.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    bool ok = true;
    for (int k = 0; k < 3; ++k) ok = ok && indices[i + k] >= 0 && size_t(indices[i + k]) < verts.size();
    if (!ok) continue;  // a bad index would read past the vertex array
    indices_.insert(indices_.end(), {indices[i], indices[i + 1], indices[i + 2]});
  }
  // Counts what was really kept, so skipped triangles shorten the span; it may even be empty.
  c.indices = {&indices_, first, uint32_t(indices_.size() - first)};
  if (cols.size() == verts.size()) c.colors = keep_colors(cols);
  // Kept apart from c.xf, which push() has already filled with the item's own transform.
  c.mesh_xf = xf;
  c.color = modulate;
}

void CanvasItem::draw_texture_rect(TextureRef tex, Rect r, Color modulate) {
  if (!tex || invisible(modulate)) return;
  DrawCmd& c = push(DrawKind::TextureRect);
  c.texture = std::move(tex);
  c.rect = r;
  c.color = modulate;
}

void CanvasItem::draw_texture_rect_region(TextureRef tex, Rect r, Rect src, Color modulate) {
  if (!tex || invisible(modulate)) return;
  DrawCmd& c = push(DrawKind::TextureRegion);
  c.texture = std::move(tex);
  c.rect = r;
  c.src = src;
  c.color = modulate;
}

void CanvasItem::draw_style_box(const StyleBox& box, Rect r) {
  // A shadow with neither size nor offset would lie exactly behind the box, so it counts as none.
  // The box is dropped only when shadow, border and background all have nothing to show.
  bool shadow = box.shadow.a > 0 && (box.shadow_size > 0 || box.shadow_offset != Vec2());
  bool border = box.border_width > 0 && box.border.a > 0;
  if (!shadow && !border && !(box.bg.a > 0)) return;
  DrawCmd& c = push(DrawKind::Box);
  c.box = box;
  c.rect = r;
  c.color = box.bg;
}

void CanvasItem::draw_string(FontRef font, Vec2 baseline, std::string_view text, float size, Color col) {
  if (!font || text.empty() || invisible(col)) return;
  DrawCmd& c = push(DrawKind::Text);
  c.font = std::move(font);
  c.points = keep_points({&baseline, 1});
  c.text = keep_text(text);
  c.font_size = size;
  c.color = col;
}

void CanvasItem::draw_string_outline(FontRef font, Vec2 baseline, std::string_view text, float size, float outline,
                                     Color col) {
  // An outline of zero, below zero or NaN draws nothing.
  if (!font || text.empty() || !(outline > 0) || invisible(col)) return;
  DrawCmd& c = push(DrawKind::TextOutline);
  c.font = std::move(font);
  c.points = keep_points({&baseline, 1});
  c.text = keep_text(text);
  c.font_size = size;
  c.outline = outline;
  c.color = col;
}

// Replaces the transform instead of adding to it: moving by (10, 0) and then (5, 0) leaves (5, 0).
// It holds for the commands that follow, until the next call or redraw().
void CanvasItem::draw_set_transform(Vec2 pos, float rot, Vec2 scale) { xf_ = Transform2D::make(pos, rot, scale); }

}  // namespace qv
