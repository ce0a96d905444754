// The collection book of befriended monsters.
#pragma once
#include "home/home_host.h"

namespace qv {

class Album {
 public:
  // The lounge is open inside the castle.
  bool active() const { return false; }
  // Closes the lounge when open; false when it was closed.
  bool back(HomeHost& h) { return false; }
};

}  // namespace qv
