// The crafting bench, reached from the map's GO like a player would:
//   bench       mid-assembly: the core made, the second piece half cranked, the countdown running
//   bench_done  all three pieces made, the path preview playing
//   bench_crew  a crew member's help in use (the pair flipped)
#include "frame/quorvane.h"
#include "scenario.h"

namespace qv {
namespace {

constexpr int MOUSE = Quorvane::MOUSE;

void to_bench(Quorvane& root) {
  (*root.save_data)["station1_intro"] = true;
  root.home();
  root.map_action();
  // The market's "gear only" before its day begins leads straight to the bench.
  root.press(Market::DONE.center(), MOUSE);
}

void frames(Quorvane& root, int n) {
  for (int i = 0; i < n; ++i) root.frame_tick(1.0 / 60.0);
}

// Makes the selected piece with the mouse by its own gesture; `share` of it only.
void make(Quorvane& root, double share = 1) {
  const Piece* piece = root.shop.selected();
  if (!piece) return;
  Vec2 o = Workshop::ORIGIN;
  if (piece->mode == "crank") {
    int sweeps = int(piece->strokes * share + 0.5);
    root.press(o, MOUSE);
    for (int k = 0; k < sweeps; ++k) {
      root.drag(o + Vec2{k % 2 == 0 ? 75.0f : 0.0f, 0}, MOUSE);
      frames(root, 2);
    }
    if (share < 1) root.drag(o + Vec2{float(80 * (sweeps % 2 == 0 ? 1 : -1)) * 0.6f, 0}, MOUSE);
  } else if (piece->mode == "press") {
    root.press(o - Vec2{0, 100}, MOUSE);
    for (int k = 1; k <= 10; ++k) {
      root.drag(o - Vec2{0, float(100 - piece->distance * share * 1.05 * k / 10)}, MOUSE);
      frames(root, 1);
    }
  } else {
    double need = piece->degrees * M_PI / 180 * share * 1.05;
    root.press(o + Vec2{100, 0}, MOUSE);
    for (double a = 0.3; a <= need + 0.31; a += 0.3) {
      root.drag(o + Vec2{float(100 * std::cos(a)), float(100 * std::sin(a))}, MOUSE);
      frames(root, 1);
    }
  }
  if (share >= 1) root.release(o, MOUSE);
}

ScenarioEntry bench_entry("bench", Scenario{[](Quorvane& root) {
                                               (*root.save_data)["parts"] = 2;
                                               to_bench(root);
                                               make(root);
                                               frames(root, 70);
                                               make(root, 0.5);
                                               frames(root, 200);
                                             },
                                             2});

ScenarioEntry bench_done_entry("bench_done", Scenario{[](Quorvane& root) {
                                                         to_bench(root);
                                                         make(root);
                                                         frames(root, 40);
                                                         make(root);
                                                         frames(root, 40);
                                                         make(root);
                                                         frames(root, 40);
                                                       },
                                                       2});

ScenarioEntry bench_crew_entry("bench_crew", Scenario{[](Quorvane& root) {
                                                         to_bench(root);
                                                         root.members = json::array({0, 1, 2});
                                                         root.rescued = json::array({0, 1, 2});
                                                         root.workbench();
                                                         make(root);
                                                         frames(root, 40);
                                                         make(root);
                                                         frames(root, 60);
                                                         root.press(ShiftCrew::slot(2).center(), MOUSE);
                                                       },
                                                       24});

}  // namespace
}  // namespace qv
