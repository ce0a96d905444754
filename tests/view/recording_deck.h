// A battlefield canvas whose draw() runs whatever the test hands it, so a painter's
// commands can be read back from the draw list without a window.
#pragma once
#include <functional>

#include "view/deck.h"

namespace qv {

class RecordingDeck : public Deck {
 public:
  std::function<void(RecordingDeck&)> paint;
  void draw() override {
    if (paint) paint(*this);
  }
};

}  // namespace qv
