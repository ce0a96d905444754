// The crafting bench. Until its screen lands it only resets the result record
// when it opens and hands a basic hammer (no core) straight to the night.
#pragma once
#include <string>

#include "platform/math2d.h"

namespace qv {

class Quorvane;
void start_night_from_bench(Quorvane& h);

class Workshop {
 public:
  // The bench result record.
  std::string core;
  int first = -1, second = -1;
  std::string path_id;
  int quality = 0;
  bool spent = false;

  void open(Quorvane& h) {
    core.clear();
    path_id.clear();
    first = second = -1;
    quality = 0;
    spent = false;
    opened_ = true;
  }
  void tick(Quorvane& h, double dt) {
    if (!opened_) return;
    opened_ = false;
    start_night_from_bench(h);
  }
  void tap(Quorvane& h, Vec2 p, int finger) {}
  void back(Quorvane& h) {}
  void drag(Quorvane& h, Vec2 p, int finger) {}
  void release(Quorvane& h, int finger) {}

 private:
  bool opened_ = false;
};

}  // namespace qv
