// The collection book of befriended monsters.
#pragma once

namespace qv {

class Quorvane;

class Album {
 public:
  // The lounge is open inside the castle.
  bool active() const { return false; }
  // Closes the lounge when open; false when it was closed.
  bool back(Quorvane& h) { return false; }
};

}  // namespace qv
