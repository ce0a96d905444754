// The partner rig: the second runner, crew member 0, on the night shift in the
// heroine's place. It wraps one hero rig for the skeleton and the motion, hides
// the heroine's face, hair, steam, shirt and sleeves, and patches on textured
// polygons cut from the runner's own pictures by outlines authored with them,
// plus two forearm guards. It re-poses the throwing arm for an underarm toss and
// draws her electric effects (charge lights, toss arcs) under the figure.
#pragma once
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/canvas_item.h"
#include "view/lunar_spark.h"

namespace qv {

// What the partner rig asks of the root: the runner's pictures from the texture table.
class PartnerHost {
 public:
  virtual ~PartnerHost() = default;
  virtual TextureRef partner_texture(const std::string& key) = 0;
};

class Partner : public CanvasItem {
 public:
  using Rig = LunarSpark;

  static constexpr Color AIR = Color::rgb(0x61eeff);
  static constexpr Color EDGE = Color::rgb(0x342438);
  static constexpr Color AMBER = Color::rgb(0xffc441);
  static constexpr Color WHITE = Color::rgb(0xfffacf);
  static constexpr Color FAR_SLEEVE = Color::rgb(0xd8c0ba);

  // One patch: a texture key, the pivot and scale that place its picture pixels on
  // the bone, and the outline polygon (picture pixels) it is cut by.
  struct Patch {
    const char* key;
    Vec2 pivot, scale;
    std::span<const Vec2> outline;
  };
  static const std::array<Patch, 4>& heads();
  static const Patch& apron();
  static const Patch& sleeve();

  std::shared_ptr<Rig> rig;
  bool active = false;
  float time = 0, heading = 1, charged = 0, flare = 0, launch = 0;
  bool in_hand = true;
  int face_id = 0;
  // The throwing hand, the mallet tip and the top of the head, in the partner's coordinates.
  Vec2 hand, tip, framing;
  std::array<Rig::Piece*, 4> head_patch{};
  Rig::Piece* apron_patch = nullptr;
  Rig::Piece* sleeve_near = nullptr;
  Rig::Piece* sleeve_far = nullptr;
  Rig::Piece* brace_near = nullptr;
  Rig::Piece* brace_far = nullptr;

  // Builds once; the host's texture table supplies the pictures. A second call does nothing.
  void setup(PartnerHost& host);
  // The hero rig's arguments: dt, speed, facing, heat 0..1, burst, swing (the attack) and shift.
  void pose(float dt, float speed, float face, float heat, float burst, float swing, float shift);
  // A textured polygon on a bone: texture coordinates are the points, vertices are
  // (point - pivot) * scale in the bone's frame. Concave outlines are triangulated by ear clipping.
  Rig::Piece* patch(int bone, const TextureRef& texture, std::span<const Vec2> points, Vec2 pivot, Vec2 scale, int z,
                    Color tint = Color{});

  // Triangle indices (three per triangle) covering a simple polygon of either winding;
  // empty for fewer than three points or a polygon with no area.
  static std::vector<int> ear_clip(std::span<const Vec2> polygon);
  // The face shown: 0 calm, 1 look, 2 joy, 3 gasp (which replaces the head).
  static int face_for(bool fast, float swing, float shift, float blink_time, float charged);
  // Whether head patch n shows for face f.
  static bool head_shows(int n, int f) { return n == f || (n == 0 && f != 3); }

  void draw() override;

 private:
  void arc_light(Vec2 a, Vec2 b, int i, float power);
  void shine(Vec2 p, float r, Color c);
  void arc(Vec2 c, float r, float from, float to, Color col, float width);
  Vec2 carry(Vec2 skeleton_point) const;
};

}  // namespace qv
