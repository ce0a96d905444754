// A small route for the globe's tests, and a globe configured with it from the
// baked data tree (the meshes), with no GL needed until something renders.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "frame/moonglobe.h"
#include "platform/files.h"

namespace qv::test {

// Six stations: 1 in front, 2 to its east, 3 to its west and a little north,
// 4 north (the boss), 5 on the far side, 6 near the south pole. Classes: cyan,
// green, red.
inline json small_route() {
  return parse_json(R"({
    "colors": ["6fd3ff", "9dff8a", "ff6f6f"],
    "pins": [[0.0, 0.0], [0.3, 0.0], [-0.3, 0.1], [0.0, 0.35], [3.1, 0.0], [0.2, -1.3]],
    "levels": [{"rank": 0}, {"rank": 1}, {"rank": 0}, {"rank": 2}, {"rank": 1}, {"rank": 0}],
    "challenge": 4
  })");
}

class GlobeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    files::set_data_root(QV_DATA);
    globe = std::make_shared<MoonGlobe>();
    globe->configure(small_route(), 0);
  }
  std::shared_ptr<MoonGlobe> globe;
};

}  // namespace qv::test
