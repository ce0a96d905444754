// The battlefield canvas: draws one frame of a night shift from the shift model
// in pseudo-3D, back to front, and is the base of the root and of the overlay.
// It only reads the model.
#pragma once
#include <array>
#include <span>
#include <string>
#include <vector>

#include "kit/style.h"
#include "shift/field.h"
#include "view/walkers.h"

namespace qv {

class Deck : public Style {
 public:
  // The monster rig every screen draws its monsters with: the generic warp plus
  // per-kind extra motion and a jaw, and the eye points for comic hit faces.
  class MoonWalk final : public Walkers {
   public:
    // Eye centre in the cell and half the distance between the eyes, by kind.
    static constexpr Vec2 GAZE[9] = {{0.55f, 0.74f},   {0.64f, 0.686f}, {0.503f, 0.535f},
                                     {0.56f, 0.246f},  {0.755f, 0.642f}, {0.574f, 0.406f},
                                     {0.534f, 0.51f},  {0.535f, 0.422f}, {0.482f, 0.307f}};
    static constexpr float SPACING[9] = {0.113f, 0.1f, 0.133f, 0.137f, 0.093f, 0.141f, 0.113f, 0.121f, 0.106f};

    Vec2 pose(Vec2 p, int kind, double t) const override { return moon_walk(p, kind, t); }
    // The generic warp with each kind's extra motion and the jaw.
    static Vec2 moon_walk(Vec2 p, int kind, double t);
    // The two eye points (left, then right in the cell) of the frame `draw` shows with
    // the same arguments, with rect as the cell. An unknown kind gives feet twice.
    std::array<Vec2, 2> eye_pair(int kind, double phase, Vec2 feet, float w, float angle, float squish, bool flip,
                                 Rect rect) const;

   protected:
    Warp warp() const override { return &moon_walk; }
  };

  static constexpr int NEAR_FACE_BUDGET = 10;
  static constexpr int BUSY_VOLLEY = 56;
  static constexpr int SWARM_VOLLEY = 108;
  static constexpr int BUSY_IMPACTS = 46;
  static constexpr float FAR_DEPTH = 0.24f;
  // The boss's crowning star keeps its centre at least this low on the canvas, so it
  // stays clear of the boss bar and the guide strip below it (which end at y 156).
  static constexpr float BOSS_STAR_TOP = 172;
  // Scene items (hammers, particles and walkers together) from which a frame is drawn reduced.
  static constexpr size_t REDUCED_ITEMS = 96;

  MoonWalk rigs;
  // Detail of the current frame, set at the start of every `battlefield` and spent by the layers.
  bool reduced17 = false;
  int reactions17 = 0;
  int accents_left17 = 0;
  // The platform's frame-rate cap (0 = none); a cap of 30 or less keeps reduced detail on.
  int max_fps = 0;

  void sky();
  Vec2 at(float x, float z) const { return project({x, z}); }
  void lane_rect(float xa, float xb, float za, float zb, Color col);
  // Sky, span, aim track and front rail.
  void quorvane();
  static std::string device_icon(int level, int mode) { return "fly"; }
  void battlefield();

  // Hooks the root fills: the night-mod field layer and the flying drops.
  virtual void night_scene17() {}
  virtual void draw_drops() {}

  // Monsters.
  void monster(const Walker& e);
  // A soft ellipse of light on the ground, brightest in the middle and added to what
  // lies under it, so it reads as a glow rather than a stain.
  void ground_glow(Vec2 p, float rx, float ry, Color c);
  void comic_hit(const std::array<Vec2, 2>& eyes, float w, float snap, float daze, float dir);
  void step17(Vec2 p, float w, float k, float side);

  // Hammers and feedback particles.
  Vec2 fly_pos(Vec2f point) const;
  void projectiles();
  float hammer_radius17(const Hammer& a, float density, bool lead, float z) const;
  void hammer_tail(const Hammer& a, Vec2 p, Color tint, float r, float density);
  void split_tail17(const Hammer& a, Vec2 p, float r, Color c);
  void whirl17(Vec2 p, float r, float angle, Color tint, bool hot);
  void arcs();
  void impact17(const Particle& f, Vec2 p, float life, Color c);
  void blast17(Vec2 p, float rho, Color c, float spin, float life);

  // Props, the quake warning and the heroine's ground marks.
  void crate(const Prop& b);
  void warning_strip();
  void avatars();

 protected:
  // An arc drawn as a line through n evenly spaced points.
  void arc_points(Vec2 centre, float r, float from, float to, int n, Color c, float width, bool aa = true);

 private:
  TextureRef sky_texture();
  // The sky; stars that would lie wholly under one of the `covers` (opaque convex
  // quadrilaterals drawn later, in canvas units) are left out.
  void sky_under(std::span<const std::array<Vec2, 4>> covers);
  // The part of the sky picture the sky shows, resized to the pixels it covers on
  // screen (made again when that size changes), so the whole picture and its mipmaps
  // are never held; nothing when it would be drawn larger than the picture.
  TextureRef baked_sky(const TextureRef& picture, Rect src, int w, int h);
  bool sky_tried_ = false;
  TextureRef baked_sky_;
  std::weak_ptr<Texture> baked_from_;
  std::vector<const Walker*> order_;  // reused every frame
  std::vector<Vec2> pts_;
  std::vector<Color> cols_;
};

}  // namespace qv
