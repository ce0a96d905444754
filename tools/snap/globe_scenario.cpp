// The "globe" scenarios: the map's root canvas with the moon globe turned to a
// station. "globe" faces station 1; "globe_turn" is caught while easing from
// station 12 to station 31 with a few stations won; "globe_boss" faces the boss
// station with its horns, ring and glow.
#include <vector>

#include "frame/quorvane.h"
#include "scenario.h"

namespace qv {

namespace {

// The map with the globe on station `from`, easing toward `to`.
void on_map(Quorvane& root, int from, int to, const std::vector<int>& won) {
  root.state = Screen::MAP;
  if (root.actor) root.actor->visible = false;
  for (int i : won) root.globe->set_won(i - 1, true);
  root.globe->choose(from - 1, true);
  // Through the root, so the station card below the globe shows the same station.
  root.select_level(to);
}

ScenarioEntry globe_entry("globe", Scenario{[](Quorvane& root) { on_map(root, 1, 1, {2, 3}); }, 2});
ScenarioEntry turn_entry("globe_turn", Scenario{[](Quorvane& root) { on_map(root, 12, 31, {29, 30, 32}); }, 9});
ScenarioEntry boss_entry("globe_boss", Scenario{[](Quorvane& root) { on_map(root, 60, 60, {59}); }, 2});

}  // namespace

}  // namespace qv
