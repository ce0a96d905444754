// The moon globe of the map: the level select. A small 3D scene of the moon
// with a raised marker for every station, rendered off screen (only after a
// change) into a square picture that the root canvas draws. The player turns it
// by dragging and picks a station by tapping its marker, or lets the station
// nearest the front snap into place.
#pragma once
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas_item.h"
#include "platform/json_util.h"
#include "platform/node.h"
#include "platform/view3d.h"

namespace qv {

class MoonGlobe : public Node {
 public:
  struct Angles {  // longitude, latitude in radians
    double x = 0, y = 0;
  };

  static constexpr Vec2 CENTER{270, 453};  // canvas point of the globe's centre
  static constexpr float RADIUS = 222;     // the moon's radius on the canvas
  static constexpr float TILE = 548;       // side of the picture on the canvas
  static constexpr float DISTANCE = 2.72f; // camera to the moon's centre, in moon radii
  // Added to the latitude when posing, so the station in focus sits a little above the centre.
  static constexpr double BIAS = -0.086;
  static constexpr float CUT = 0.633f;  // facing above which markers show numbers and can be tapped
  static constexpr Rect PLAYFIELD{6, 229, 528, 411};
  // The map's "drag to spin" line above the globe, with room for a marker's head: a
  // marker whose top turns into it hides, so the line always reads clear.
  static constexpr Rect HINT_CLEAR{190, 196, 160, 62};
  static constexpr int PIXELS = 972;  // side of the off-screen picture
  static const float FOCAL;           // RADIUS * sqrt(DISTANCE^2 - 1)

  MoonGlobe();

  // Builds the scene for the route (config/moon_route.json, already checked) and
  // chooses station `index` at once.
  // Its mesh files are read on a thread of their own meanwhile (see settle).
  void configure(const json& route, int index);
  // Once the mesh files are read: hands them to the view and reports each bad one as a
  // warning, here on the caller's thread. Without `wait` it does nothing until they are.
  // The root calls it every frame; what shows the globe calls it with `wait`.
  void settle(bool wait);
  // Ends any drag, selects the station (clamped) and eases toward it, or turns there at once.
  void choose(int index, bool instant = false);
  // Whether station i has night stars; its number turns gold (or back) at once.
  void set_won(int i, bool value);
  // Eases the view toward `aim`; the root calls it every frame on the map.
  void advance(double dt);

  // The drag protocol: a press in PLAYFIELD begins, moves rotate by the pointer's
  // offset from the press point, the release finishes and returns the chosen station.
  void begin();
  void rotate_by(Vec2 delta);
  int finish(Vec2 pos);
  // The station whose marker lies under a canvas point, or -1.
  int target(Vec2 pos) const;

  // Re-poses every marker for the current `focus` and requests one render.
  void project();
  // Canvas point of a 3D point.
  static Vec2 screen(Vec3 p);
  // Draws the picture on a canvas as the TILE square centred on CENTER.
  void show_at(CanvasItem& canvas);
  // The rendered picture (premultiplied: draw it with Material::Premultiplied).
  const TextureRef& picture() const { return view_.picture(); }
  View3D& view() {
    settle(true);
    return view_;
  }

  // View state.
  Angles focus, aim, drag_base;
  int selection = 0;
  bool dragging = false, changed = false;

  // Per station: the route's angles, the class, night stars, and per pose the
  // marker's top on the canvas with its facing (z) and its tap radius (0: not tappable).
  std::vector<Angles> angles;
  std::vector<int> ranks;
  std::vector<bool> won;
  std::vector<Vec3> pins;
  std::vector<float> pick_size;
  int boss = -1;

 private:
  struct Marker {
    Vec3 dir;  // surface direction
    // Instances in the view; the boss station alone has horns, a ring (halo) and a glow shell (echo).
    int stand = -1, head = -1, digits[2] = {-1, -1}, horns = -1, halo = -1, echo = -1;
  };
  int stations() const { return int(angles.size()); }
  Vec3 direction(int j) const;
  Material3DRef digit_ink(int j) const;

  View3D view_;
  struct MeshFiles {
    std::vector<MeshData> meshes;
    std::vector<std::string> errors;  // in the order the files are read
  };
  std::future<MeshFiles> reading_;
  std::vector<int> reading_ids_;  // the view's meshes, in the order read
  int crust_ = -1;
  std::vector<Marker> markers_;
  Material3DRef crust_mat_, light_, gold_, selected_metal_, boss_metal_, glow_;
  std::vector<Material3DRef> palette_;
};
using Chart = MoonGlobe;

}  // namespace qv
