// The crafting bench.
#pragma once
#include <string>

namespace qv {

class Quorvane;

class Workshop {
 public:
  // The bench result record.
  std::string core, first, second, path_id;
  int quality = 0;
  bool spent = false;
  void tick(Quorvane& h, double dt) {}
};

}  // namespace qv
