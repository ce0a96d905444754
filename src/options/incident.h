// The exit diary (kept on Android only).
#pragma once

namespace qv {

class Quorvane;

class Incident {
 public:
  void open(Quorvane& h) {}
  void mark(Quorvane& h) {}
};

}  // namespace qv
