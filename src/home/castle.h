// The home castle screen: the town seen from the street, the stocks, the next
// building step, the roster, the build button, the way to the base and the lounge.
#pragma once
#include <map>
#include <string>

#include "home/album.h"
#include "home/castle_street.h"
#include "home/castle_world.h"
#include "home/home_host.h"
#include "platform/math2d.h"

namespace qv {

class Style;

class Castle {
 public:
  static constexpr int SITES[4] = {1, 20, 40, 60};
  static constexpr Vec2 POS[6] = {{100, 403}, {100, 221}, {423, 397}, {121, 315}, {415, 248}, {270, 210}};
  static constexpr Rect MAP{21, 16, 109, 54};
  static constexpr Rect BASE{411, 16, 110, 54};
  static constexpr Rect BUILD{29, 740, 297, 79};
  static constexpr Rect GO{29, 845, 482, 77};
  static constexpr double BUILD_GAP = 0.84;  // a second build tap this soon is ignored
  static constexpr double CHIME_DELAY = 0.52;

  // The station where crew member `who` is rescued, for texts: the story chapter that
  // rescues them, else SITES; 0 for an id outside 0..3.
  static int site(const HomeHost& h, int64_t who);

  CastleWorld city;
  CastleStreet street;
  Album* album = nullptr;  // the root's lounge

  double t = 0;
  double built_at = -10;
  int64_t picked = -1;
  double say_time = 0;
  std::string line;
  int64_t hero = -1;
  bool chime = false;

  void open(HomeHost& h);
  void msg(const std::string& text, double secs = 3.0);
  void tick(HomeHost& h, double dt);
  void tap(HomeHost& h, Vec2 p, int finger = 0);
  void draw(Style& c, HomeHost& h);

  std::string shortage(HomeHost& h) const;
  std::string effect(HomeHost& h, int64_t step) const;

 private:
  void bar(Style& c, HomeHost& h);
  void roster(Style& c, HomeHost& h);
  void panel(Style& c, HomeHost& h);
  void build(HomeHost& h);
  void resident_line(HomeHost& h, int64_t id);
  void sticker(Style& c, const std::string& key, Vec2 p, float w, float rot = 0, Color tint = {1, 1, 1, 1});
  std::map<std::string, bool> thumbs_;
};

}  // namespace qv
