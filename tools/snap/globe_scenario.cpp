// The "globe" scenarios: the map with the moon globe turned to a station, as
// the root canvas shows it (sky veil, blue glow, the globe's picture). "globe"
// faces station 1; "globe_turn" is caught halfway through easing from station 12
// to station 31 with a few stations won; "globe_boss" faces the boss station
// with its horns, ring and glow.
#include "frame/quorvane.h"
#include "scenario.h"

namespace qv {

namespace {

// Paints what the root canvas paints under the map page until the root does it itself.
class GlobeBackdrop : public Style {
 public:
  Quorvane* root = nullptr;
  void draw() override {
    box(frame, Color::hex("06152d88"), 0);
    glow({270, 450}, 318, Color::hex("277dcd97"));
    root->globe->show_at(*this);
  }
  void process(double) override { queue_redraw(); }
};

// Hangs the backdrop on the root in state "map" with the globe on station `from`,
// easing toward `to`.
void on_map(Quorvane& root, int from, int to, std::vector<int> won = {}) {
  root.state = "map";
  if (root.actor) root.actor->visible = false;
  for (int i : won) root.globe->set_won(i - 1, true);
  root.globe->choose(from - 1, true);
  if (to != from) root.globe->choose(to - 1);
  auto backdrop = std::make_shared<GlobeBackdrop>();
  backdrop->root = &root;
  backdrop->z = 1;
  root.add_child(backdrop);
}

ScenarioEntry globe_entry("globe", Scenario{[](Quorvane& root) { on_map(root, 1, 1, {2, 3}); }, 2});
ScenarioEntry turn_entry("globe_turn", Scenario{[](Quorvane& root) { on_map(root, 12, 31, {29, 30, 32}); }, 9});
ScenarioEntry boss_entry("globe_boss", Scenario{[](Quorvane& root) { on_map(root, 60, 60, {59}); }, 2});

}  // namespace

}  // namespace qv
