// The market counter game. Until its screen lands the day closes at once: no
// supplies, and its report hands over to the bench.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/math2d.h"

namespace qv {

class Quorvane;
void open_bench_from_market(Quorvane& h);

class Market {
 public:
  bool active = false;

  void start(Quorvane& h) { active = true; }
  void tick(Quorvane& h, double dt) {
    if (!active) return;
    active = false;
    open_bench_from_market(h);
  }
  // The six cargo flags handed to the night; all empty without a market day.
  nlohmann::json delivery(Quorvane& h) const { return nlohmann::json::array({0, 0, 0, 0, 0, 0}); }
  void tap(Quorvane& h, Vec2 p, int finger) {}
  void back(Quorvane& h) {}
  // "open" while the day runs; `started` once the player has begun serving.
  std::string mode = "open";
  bool started = false;
  void drag(Quorvane& h, Vec2 p, int finger) {}
  void release(int finger) {}
  void pause() {}
  void action(Quorvane& h) {}
};

}  // namespace qv
