// A sheet with one of every drawing-kit primitive and texts in the three languages.
#pragma once
#include "kit/style.h"

namespace qv {

class KitSheet : public Style {
 public:
  void draw() override;
  // Points whose colour the sheet fixes, for checks of the rendered picture.
  struct Probe {
    Vec2 at;
    Color c;
    const char* what;
  };
  static const std::vector<Probe>& probes();
};

}  // namespace qv
