/*
 * Bends a grid over each sheet cell through one walking cycle and stores the results as meshes.
 * init either bakes at once through the virtual pose or, when warp() gives a plain function, takes
 * a matching bake from a process-wide list or starts one in the background. baked() turns that
 * pending result into the one in use on first access, which is how frames, links and draw reach
 * it. draw then only selects a grid level and a frame and places the mesh. Before init the bake is
 * empty, so draw shows nothing.
 */
#include "view/walkers.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/background.h"

namespace qv {

double Walkers::smooth(double lo, double hi, double v) {
  // An empty or reversed range becomes a step at lo, which avoids dividing by zero.
  if (!(hi > lo)) return v < lo ? 0.0 : 1.0;
  double u = std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
  return u * u * (3 - 2 * u);
}

// Returns an offset to add, not a position. With d = (1, 0), a quarter turn and weight 0.5 it
// gives (-0.5, 0.5), halfway along the straight line to the turned point.
Vec2 Walkers::hinge(Vec2 v, Vec2 pivot, float angle, float weight) {
  Vec2 d = v - pivot;
  float cs = std::cos(angle), sn = std::sin(angle);
  Vec2 turned{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
  return (turned - d) * weight;
}

// Each offset is computed from the original p and summed into q, so the order of the terms does
// not matter. t enters the sines and cosines only as t or 2t, so the pose at 2 pi equals the one
// at 0; a new term must keep to whole multiples or the loop will jump.
Vec2 Walkers::walk(Vec2 p, int kind, double t) {
  const double x = p.x, y = p.y;
  const double a = std::fabs(x - 0.5);
  const double sg = x > 0.5 ? 1.0 : -1.0;
  const double s = std::sin(t), c = std::cos(t);
  auto S = smooth;
  Vec2 q = p;
  auto add = [&](double dx, double dy) { q += Vec2{float(dx), float(dy)}; };
  auto H = [&](double px, double py, double angle, double weight) {
    q += hinge(p, {float(px), float(py)}, float(angle), float(weight));
  };
  switch (kind) {
    case 0: {
      double stomp = S(0.66, 0.94, y) * S(0.14, 0.27, a);
      // The two sides lift in alternate halves of the cycle. At t = pi / 2 the point (0.8, 1)
      // rises by 0.083 while (0.2, 1) stays down.
      add(0.036 * sg * c * stomp, -0.083 * std::max(0.0, sg * s) * stomp);
      H(0.5, 0.72, 0.096 * s, 1 - S(0.42, 0.77, y));
      break;
    }
    case 1:
    case 4: {
      double curl = 1 - S(0.12, 0.51, x);
      // The phase depends on x and y, so the bend travels across the left part as a wave; the
      // weight is 1 up to x = 0.12 and 0 from 0.51.
      H(0.55, 0.67, 0.19 * std::sin(2 * t - 4.2 * x + 3 * y), curl);
      add(0.085 * curl * c, 0);
      H(0.68, 0.6, 0.21 * std::sin(t - 0.62), S(0.35, 0.7, 0.85 - y) * S(0.35, 0.7, x));
      break;
    }
    case 2:
    case 5: {
      double tail = 1 - S(0.11, 0.4, y);
      H(0.5, 0.33, 0.32 * std::sin(t - 0.63), tail);
      H(0.5 + 0.28 * sg, 0.67, 0.58 * sg * c, S(0.245, 0.48, a) * S(0.38, 0.58, y));
      break;
    }
    case 7: {
      double flap = 1 - S(0.14, 0.45, y);
      H(0.5 + 0.29 * sg, 0.33, 0.66 * sg * c, flap * S(0.19, 0.37, a));
      add(0, 0.055 * s * (1 - S(0.1, 0.46, y)));
      break;
    }
    case 3:
    case 6:
    case 8: {
      double stride = S(0.7, 0.92, y);
      add(0.055 * c * sg * stride, -0.122 * std::max(0.0, s * sg) * stride);
      // The factor 1 - stride fades this turn out where the stride takes over, so the lowest
      // points are not moved by both.
      double shoulder = S(0.235, 0.42, a) * S(0.24, 0.58, y) * (1 - stride);
      H(0.5 + 0.27 * sg, 0.52, 0.57 * s, shoulder);
      if (kind != 3) H(0.5 + 0.14 * sg, 0.34, 0.27 * sg * std::sin(t - 0.8), 1 - S(0.075, 0.32, y));
      break;
    }
    default:
      break;
  }
  // A bob twice per cycle for each kind, limited to the lower middle of the cell.
  add(0, 0.026 * S(0.48, 0.76, y) * (1 - S(0.06, 0.23, a)) * std::sin(2 * t - 0.76));
  return q;
}

Vec2 Walkers::to_mesh(Vec2 warped, Rect cell) {
  float longer = std::max(cell.w, cell.h);
  // A cell without size collapses to the origin. Otherwise, in a 100 by 50 cell, the top left
  // corner (0, 0) becomes (-0.5, -0.5).
  if (!(longer > 0)) return {0, 0};
  return Vec2{(warped.x - 0.5f) * cell.w, (warped.y - 1.0f) * cell.h} / longer;
}

Walkers::Bake Walkers::bake(const std::vector<Rect>& cells, Vec2 size,
                            const std::function<Vec2(Vec2, int, double)>& pose) {
  Bake b;
  for (int level = 0; level < LEVELS; ++level) {
    const int n = LEVEL_CELLS[level], side = n + 1;
    std::vector<int>& links = b.links[level];
    links.reserve(size_t(n) * n * 6);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Each grid square becomes two triangles sharing the diagonal from a + 1 to a + side; the
        // full grid needs 16 * 16 * 6 = 1536 indices.
        int a = side * y + x;
        links.insert(links.end(), {a, a + 1, a + side, a + 1, a + side + 1, a + side});
      }
  }
  bool sized = size.x > 0 && size.y > 0 && std::isfinite(size.x) && std::isfinite(size.y);
  b.frames.assign(cells.size(), {});
  for (size_t i = 0; i < cells.size(); ++i) {
    Rect cell = cells[i];
    for (int j = 0; j < COUNT; ++j) {
      Mesh& m = b.frames[i][j];
      m.verts.resize(VERTICES);
      m.uvs.resize(VERTICES);
      // The frame at a full turn is left out because it would repeat frame 0.
      double t = j * 2 * M_PI / COUNT;
      for (int y = 0; y <= N; ++y)
        for (int x = 0; x <= N; ++x) {
          Vec2 g{float(x) / N, float(y) / N};
          int k = SIDE * y + x;
          m.verts[k] = to_mesh(pose(g, int(i), t), cell);
          m.uvs[k] = sized ? Vec2{(cell.x + g.x * cell.w) / size.x, (cell.y + g.y * cell.h) / size.y} : Vec2{};
        }
    }
  }
  for (int level = 1; level < LEVELS; ++level) {
    const int n = LEVEL_CELLS[level], side = n + 1, stride = N / n;
    b.coarse[level].assign(cells.size(), {});
    for (size_t i = 0; i < cells.size(); ++i)
      for (int j = 0; j < COUNT; ++j) {
        const Mesh& full = b.frames[i][j];
        Mesh& m = b.coarse[level][i][j];
        m.verts.resize(size_t(side) * side);
        m.uvs.resize(size_t(side) * side);
        for (int y = 0; y <= n; ++y)
          for (int x = 0; x <= n; ++x) {
            // Picks every stride-th point of the full grid, so N must divide evenly by each
            // level's cell count. At level 1, x = 3, y = 1 is vertex 12 here and 17 * 2 + 6 = 40
            // there.
            int k = side * y + x, from = SIDE * y * stride + x * stride;
            m.verts[k] = full.verts[from];
            m.uvs[k] = full.uvs[from];
          }
      }
  }
  return b;
}

namespace {

// Bakes made or being made in this process, by warp, cells and sheet size. A few at
// most: the game has one rig; tests and tools bake a handful of sheets.
struct Shared {
  Walkers::Warp warp;
  std::vector<Rect> cells;
  Vec2 size;
  std::shared_future<std::shared_ptr<const Walkers::Bake>> bake;
};
constexpr size_t SHARED_KEPT = 8;

bool same_cells(const std::vector<Rect>& a, const std::vector<Rect>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Rect& p, const Rect& q) {
           return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
         });
}

}  // namespace

void Walkers::init(const Rect* cells, int count, Vec2 texture_size) {
  cells_.assign(cells, cells + std::max(0, count));
  size_ = texture_size;
  baked_.reset();
  pending_ = {};
  const Warp w = warp();
  if (!w) {
    // Capturing this is fine here because the bake finishes before init returns.
    baked_ = std::make_shared<const Bake>(bake(cells_, size_, [this](Vec2 p, int kind, double t) {
      return pose(p, kind, t);
    }));
    return;
  }
  static std::mutex guard;
  static std::vector<Shared> shared;
  // Held from the search to the insertion, so two rigs with the same key cannot both start a bake.
  std::lock_guard<std::mutex> hold(guard);
  for (const Shared& s : shared)
    if (s.warp == w && s.size.x == size_.x && s.size.y == size_.y && same_cells(s.cells, cells_)) {
      pending_ = s.bake;
      return;
    }
  // The job owns copies of its inputs and never refers to the rig, which may be gone before the
  // bake ends.
  pending_ = in_background([w, cells = cells_, size = size_] {
    return std::shared_ptr<const Bake>(std::make_shared<const Bake>(bake(cells, size, w)));
  });
  // Drops the oldest entry. Rigs already using that bake keep their own handle to it, and a later
  // init with the same key bakes again.
  if (shared.size() >= SHARED_KEPT) shared.erase(shared.begin());
  shared.push_back({w, cells_, size_, pending_});
}

const Walkers::Bake& Walkers::baked() const {
  // Fetching waits for an unfinished bake; afterwards baked_ answers directly until init resets
  // it.
  if (!baked_ && pending_.valid()) baked_ = pending_.get();
  static const Bake none;
  return baked_ ? *baked_ : none;
}

// The limits are inclusive: 101 gives level 0, 100 gives 1 and 36 gives 2. A NaN fails the
// comparison and gets the full grid.
int Walkers::level_for(float pixels) {
  int level = 0;
  while (level + 1 < LEVELS && pixels <= LEVEL_UP_TO[level + 1]) ++level;
  return level;
}

int Walkers::frame_index(double phase) {
  if (!std::isfinite(phase)) return 0;
  double f = std::fmod(phase, 1.0);
  if (f < 0) f += 1.0;
  // Phase -0.25 becomes 0.75 and shows frame 21. The clamp matters for a tiny negative phase,
  // where adding 1 rounds to exactly 1.0 and would give 28.
  return std::clamp(int(std::floor(f * COUNT)), 0, COUNT - 1);
}

Transform2D Walkers::placement(Vec2 feet, float w, float roll, float squish, bool flip) {
  // Width is divided and height multiplied by squish, so the area is kept: w 100 and squish 1.25
  // scale by 80 and 125. A negative x scale mirrors the picture.
  return Transform2D::make(feet, roll, {(flip ? -w : w) / squish, w * squish});
}

void Walkers::draw(CanvasItem& canvas, const TextureRef& sheet, int kind, double phase, Vec2 feet, float w,
                   float roll, float squish, Color col, bool flip) const {
  if (kind < 0 || size_t(kind) >= frames().size() || !sheet || !sheet->valid()) return;
  if (!(w > 0) || !std::isfinite(w) || !(squish > 0) || !std::isfinite(squish) || !std::isfinite(roll)) return;
  if (!std::isfinite(feet.x) || !std::isfinite(feet.y)) return;
  // The grid follows the monster's size on screen: the longer of its stretched sides
  // under the canvas's transform, in device pixels.
  const Transform2D& xf = canvas.draw_transform();
  float along = std::max(std::hypot(xf.a, xf.b), std::hypot(xf.c, xf.d)) * canvas.pixel_scale();
  // Example: w 40 with squish 1.25 is 50 long, and a canvas factor of 2 makes it 100 pixels, so
  // level 1 is used.
  int level = level_for(w * std::max(squish, 1 / squish) * along);
  const Mesh& m = frames(level)[kind][frame_index(phase)];
  // Vertices and links must come from the same level, since the indices depend on that grid's row
  // length.
  canvas.draw_mesh(sheet, m.verts, m.uvs, links(level), placement(feet, w, roll, squish, flip), col);
}

}  // namespace qv
