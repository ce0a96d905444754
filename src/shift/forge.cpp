#include "shift/forge.h"

namespace qv {

namespace {
const char* const PATHS[] = {"arc", "magnet", "giant", "cyclone", "ice", "nova"};
}

void Forge::equip(const std::string& path) {
  active = false;
  key.clear();
  for (const char* k : PATHS) {
    if (path == k) {
      active = true;
      key = path;
    }
  }
}

}  // namespace qv
