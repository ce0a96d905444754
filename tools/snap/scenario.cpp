/*
 * Keeps the scenario table in a function-local static, so registration from other files'
 * initialisers works in any order.
 */
#include "scenario.h"

#include "frame/quorvane.h"

namespace qv {

std::map<std::string, Scenario>& scenarios() {
  static std::map<std::string, Scenario> table;
  return table;
}

void prepare(Quorvane& root, const Scenario& s, bool series) {
  s.setup(root);
  if (series) return;
  for (int i = 0; i < s.lead; ++i) root.frame_tick(1.0 / 60.0);
}

}  // namespace qv
