// The foot of the castle screen: the mechanic patrols and hammers, one resident
// at a time strolls up and down, and whoever is called says a short line.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "home/home_host.h"
#include "platform/math2d.h"
#include "view/lunar_spark.h"

namespace qv {

class Album;
class Style;

// The mechanic on the street: shows only on the castle screen with the lounge closed.
class Mechanic : public LunarSpark {
 public:
  HomeHost* host = nullptr;
  const Album* album = nullptr;
  void process(double dt) override;
};

class CastleStreet {
 public:
  static constexpr double PATROL = 8.8;       // seconds of one patrol loop
  static constexpr double BUBBLE = 2.36;      // how long a line shows
  static constexpr double ROTATE_WAIT = 2.65; // no new visitor this soon after a call
  static constexpr double VISIT = 7.9;        // a visitor's turn
  static constexpr float STREET_Y = 531, VISITOR_Y = 523;

  std::shared_ptr<Mechanic> actor;
  const Album* album = nullptr;  // only whether the lounge is open and a skit runs

  double t = 0;
  int64_t who = -1;
  double guest_time = 0;
  int order = 0;
  double work = 2;
  bool hit_done = true;
  double next_swing = 1.56;
  double call_time = 10;
  int voice = -1;
  std::string spoken;
  int repeat = 0;
  Vec2 visitor{316, VISITOR_Y};
  Vec2 target{150, 500};
  double jump = 0;
  Vec2 hand;
  // The mechanic's feet, speed (units per second) and facing (+1 right).
  Vec2 mechanic{99, STREET_Y};
  double speed = 0;
  float facing = 1;
  bool hard = false;

  void open(HomeHost& h);
  // The visitor's crew id, 4 for the mechanic, -1 for neither.
  int distance_tap(Vec2 p) const;
  void call_on(HomeHost& h, int id, bool arrival = false);
  void tick(HomeHost& h, double dt);
  void draw(Style& c, HomeHost& h) const;

  // Quip `k` of speaker `id` (crew 0..3, 4 the mechanic) and the moving-in line, in language `lang`.
  static std::string quip(int id, int k, int lang);
  static std::string greeting(int lang);

 private:
  void draw_doll(Style& c, HomeHost& h) const;
  void draw_bubble(Style& c) const;
};

}  // namespace qv
