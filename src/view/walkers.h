// The monster rig without bones: each sheet cell is laid on a grid, a per-kind
// warp bends the grid through one walking cycle, and the cycle is baked into
// meshes once, so drawing a monster is one mesh draw of the frame its gait shows.
#pragma once
#include <array>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "platform/canvas_item.h"

namespace qv {

class Walkers {
 public:
  static constexpr int COUNT = 28;  // frames per walking cycle
  static constexpr int N = 16;      // grid cells per side
  static constexpr int SIDE = N + 1;
  static constexpr int VERTICES = SIDE * SIDE;
  // Coarser grids for monsters small on screen, taken from every 2nd and 4th grid
  // point of the full one (the points they share sit exactly where the full grid's
  // do), with the on-screen length of the longer side up to which each is used.
  static constexpr int LEVELS = 3;
  static constexpr int LEVEL_CELLS[LEVELS] = {N, N / 2, N / 4};
  static constexpr float LEVEL_UP_TO[LEVELS] = {1e30f, 100, 36};

  // One baked frame: vertices in units of the cell's longer side, origin at the
  // bottom centre of the cell, y down; texture coordinates on the whole sheet.
  struct Mesh {
    std::vector<Vec2> verts, uvs;
  };

  // Everything a bake makes, shared read-only once made.
  struct Bake {
    std::vector<std::array<Mesh, COUNT>> frames;
    std::vector<std::array<Mesh, COUNT>> coarse[LEVELS];  // [0] unused: the full grid is frames
    std::vector<int> links[LEVELS];
  };
  // A warp that depends on nothing but its arguments.
  using Warp = Vec2 (*)(Vec2 p, int kind, double t);

  virtual ~Walkers() = default;

  // Bakes COUNT frames for every cell rectangle (sheet pixels; index = kind) with the
  // `pose` in force. A zero-sized sheet gives texture coordinates of 0 instead of a
  // division by zero; drawing with such a sheet shows nothing anyway.
  // A rig whose `warp()` names its pose's function bakes on a worker thread and
  // shares the result with every rig of that warp, cells and sheet size in the
  // process (the frames are the same for every start); the first use waits for it.
  void init(const Rect* cells, int count, Vec2 texture_size);

  // The displacement that turns v about pivot by angle, scaled by weight.
  static Vec2 hinge(Vec2 v, Vec2 pivot, float angle, float weight);
  // Warped position of grid point p (cell units 0..1) of kind at cycle time t (radians).
  virtual Vec2 pose(Vec2 p, int kind, double t) const { return walk(p, kind, t); }
  // The generic rig's warp, which `pose` gives unless a subclass moves more.
  static Vec2 walk(Vec2 p, int kind, double t);

  // The frame a phase shows: its positive fractional part times COUNT, always in
  // 0..COUNT-1 (a phase that is not finite shows frame 0).
  static int frame_index(double phase);
  // feet: canvas point of the cell's bottom centre; w: on-screen length of the cell's
  // longer side; squish above 1 is taller and thinner; roll in radians.
  static Transform2D placement(Vec2 feet, float w, float roll, float squish, bool flip);
  // Draws nothing for an unknown kind, a missing or empty sheet, or a size or squish
  // that is zero or not finite. Modulate components above 1 brighten.
  void draw(CanvasItem& canvas, const TextureRef& sheet, int kind, double phase, Vec2 feet, float w, float roll,
            float squish, Color col, bool flip) const;

  // The grid level for a monster `pixels` long on screen: 0 is the full grid.
  static int level_for(float pixels);

  // 0 below lo, 1 above hi, 3u^2 - 2u^3 between.
  static double smooth(double lo, double hi, double v);

  const std::vector<std::array<Mesh, COUNT>>& frames() const { return baked().frames; }
  const std::vector<int>& links() const { return baked().links[0]; }
  // The frames and triangles of a coarser level (0 gives the full grid's).
  const std::vector<std::array<Mesh, COUNT>>& frames(int level) const {
    return level ? baked().coarse[level] : baked().frames;
  }
  const std::vector<int>& links(int level) const { return baked().links[level]; }
  // The bake in use, waited for if it is still being made.
  const Bake& baked() const;
  const std::vector<Rect>& cells() const { return cells_; }
  Vec2 texture_size() const { return size_; }
  // A mesh vertex of grid point `warped` for a cell of this size.
  static Vec2 to_mesh(Vec2 warped, Rect cell);

 protected:
  // The function `pose` evaluates, when it is one that depends on its arguments alone
  // (so its bake may be made elsewhere and shared); null bakes through `pose` in `init`.
  virtual Warp warp() const { return nullptr; }

 private:
  static Bake bake(const std::vector<Rect>& cells, Vec2 size, const std::function<Vec2(Vec2, int, double)>& pose);
  mutable std::shared_ptr<const Bake> baked_;
  std::shared_future<std::shared_ptr<const Bake>> pending_;
  std::vector<Rect> cells_;
  Vec2 size_;
};

}  // namespace qv
