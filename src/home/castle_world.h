// The backdrop of the castle screen: the sky, the town at its level (crash
// site, camp, city), the residents' windows, the night look and the build flash.
// Keeps nothing between frames but the last call's values.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math2d.h"
#include "platform/texture.h"

namespace qv {

class Style;

class CastleWorld {
 public:
  static constexpr const char* PAGE = "art/castle_atlas.png";
  static constexpr Vec2 ATLAS{1080, 1600};
  static constexpr const char* CAMPS[7] = {"坠落舱", "机修营地", "牵引营地", "月海营地", "月海新城", "星火新城", "月光城堡"};
  // Resident windows of crew 0..3, atlas points of the city.
  static constexpr Vec2 WINDOWS[4] = {{364, 641}, {826, 647}, {562, 361}, {552, 202}};

  double t = 0, flash = 10;
  Rect frame{0, 0, 540, 960};
  Vec2 offset{0, 0};
  float ratio = 1;

  // `lv` the town level, `team` the residents, `time` the castle clock, `elapsed`
  // the time since the last build, `style` the night look 0..3.
  void draw(Style& c, int64_t lv, const std::vector<int64_t>& team, double time, double elapsed, int style);
  // The canvas point of crew member i's window (the city's mapping).
  static Vec2 window_at(int i);
  static std::string camp(int64_t lv);

 private:
  Vec2 at(Vec2 p) const { return offset + p * ratio; }
  void skin(Style& c, std::span<const Vec2> corners);
  void sky(Style& c, int64_t lv);
  void horizon(Style& c, const TextureRef& sheet, Rect to, Rect from);
  void crash(Style& c);
  void camp_site(Style& c, int64_t lv);
  void city(Style& c, int64_t lv, const std::vector<int64_t>& team);
  void welder(Style& c, Vec2 base, float s);
  void atmosphere(Style& c, int style);
  void burst(Style& c);
  void light(Style& c, Vec2 p, float r, Color col, float amp);
  void pulse(Style& c, Vec2 p, float s);
};

}  // namespace qv
