// Night shifts on the battlefield: a campaign night on station 1 captured at a
// few chosen moments, and the busiest night the configuration allows.
//   night        the opening rows
//   night_volley a full volley in the air
//   night_boss   the boss on the span
//   swarm        the last station on the hard rank, at its busiest step
#include <algorithm>
#include <memory>

#include "frame/quorvane.h"
#include "scenario.h"
#include "shift/flight_plan.h"
#include "shift/trial.h"

namespace qv {
namespace {

json stage_for(Quorvane& root, int64_t level) {
  return Plan::plan(*root.settings, root.route, level, root.difficulty, {}, 0);
}

void begin_night(Quorvane& root, int64_t level) {
  root.stage = stage_for(root, level);
  root.race = std::make_shared<Trial>();
  root.race->setup(root.stage, 0, root.difficulty);
  root.state = Screen::LIVE;
}

// Runs the root's frame loop until `done`; the module pick is taken with the first
// card so the night goes on, and the shields are kept up so the later stages are
// reached. Stops early when the night ends or cannot go on.
template <class Done>
void play_until(Quorvane& root, Done done, double limit) {
  while (!done() && root.race->t < limit && root.race->result.empty()) {
    root.race->hp = std::max<int64_t>(root.race->hp, 3);
    if (root.state == Screen::DRAFT) {
      Plan::roll_cards(*root.race, 1);
      if (!root.race->draft.empty()) root.race->install(root.race->draft[0]);
      if (root.race->perk.empty()) return;
      root.state = Screen::LIVE;
    }
    if (root.state != Screen::LIVE) return;
    root.frame_tick(1.0 / 60.0);
  }
}

size_t scene_items(const Trial& m) { return m.shots.size() + m.enemies.size(); }

ScenarioEntry night("night", {[](Quorvane& root) {
                                begin_night(root, 1);
                                play_until(root, [&] { return root.race->enemies.size() >= 6; }, 30);
                              },
                              2});

ScenarioEntry night_volley("night_volley", {[](Quorvane& root) {
                                              begin_night(root, 1);
                                              play_until(root, [&] { return root.race->shots.size() >= 4; }, 90);
                                            },
                                            2});

ScenarioEntry night_boss("night_boss", {[](Quorvane& root) {
                                          begin_night(root, 1);
                                          play_until(root, [&] { return root.race->boss != nullptr && root.race->boss->p.y < 0.9f; }, 400);
                                        },
                                        2});

ScenarioEntry swarm("swarm", {[](Quorvane& root) {
                                root.difficulty = 1;
                                const int64_t last = int64_t(jget(root.route, "levels").size());
                                // Find the busiest step on a model of its own, then play the root to it.
                                Trial probe;
                                probe.setup(stage_for(root, last), 0, root.difficulty);
                                int64_t busiest = 0;
                                size_t most = 0;
                                while (probe.result.empty() && probe.tick_no < 60 * 400) {
                                  probe.tick(Trial::STEP);
                                  probe.events.clear();
                                  if (scene_items(probe) > most) {
                                    most = scene_items(probe);
                                    busiest = probe.tick_no;
                                  }
                                }
                                begin_night(root, last);
                                play_until(root, [&] { return root.race->tick_no >= busiest; }, 400);
                              },
                              2});

}  // namespace
}  // namespace qv
