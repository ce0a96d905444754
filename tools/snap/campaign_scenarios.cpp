// The overlay during a campaign night, each started from the map's GO like a player would:
//   live          the shift display mid-night
//   draft         the module pick
//   results_win   the results page after a won first night
//   results_loss  the results page after the shields ran out
#include "frame/quorvane.h"
#include "scenario.h"

namespace qv {
namespace {

// Until the overlay's dispatch draws the night's pages, a second overlay canvas paints them.
class NightPages : public Hud {
 public:
  void draw() override {
    clock = host->clock;
    state = host->state;
    race = host->race;
    muted = host->muted;
    frame = host->frame;
    if (!race) return;
    if (state == "draft") return upgrade_board();
    if (state == "ready" || state == "live" || state == "pause" || state == "end") shift_layers();
  }
};

void go(Quorvane& root) {
  if (root.hud && root.hud->draw_list().empty()) {
    auto pages = std::make_shared<NightPages>();
    pages->host = &root;
    pages->tex = root.tex;
    pages->settings = root.settings;
    pages->save_data = root.save_data;
    pages->z = 146;
    root.add_child(pages);
  }
  (*root.save_data)["station1_intro"] = true;
  root.home();
  root.map_action();
  for (int i = 0; i < 3 && root.state != "ready"; ++i) root.frame_tick(1.0 / 60.0);
  while (root.state == "ready") root.frame_tick(1.0 / 60.0);
}

// Plays on with the heroine kept alive, steering toward the latest gate, until `done`.
template <class Done>
void play(Quorvane& root, Done done, double limit) {
  Trial& m = *root.race;
  while (!done() && root.state == "live" && m.t < limit) {
    m.hp = std::max<int64_t>(m.hp, 3);
    if (m.gate && !m.gate->dead) m.aim = std::clamp(double(m.gate->p.x), -0.91, 0.91);
    root.frame_tick(1.0 / 60.0);
  }
}

void finish_with(Quorvane& root, const char* result) {
  Trial& m = *root.race;
  m.result = result;
  if (std::string(result) == "win") {
    m.saved = true;
    m.cleared = true;
  }
  root.frame_tick(1.0 / 60.0);
}

ScenarioEntry live("live", {[](Quorvane& root) {
                              go(root);
                              play(root, [&] { return root.race->t > 24 && root.race->gate && root.race->kos > 20; }, 40);
                              root.race->chain = 12;
                              root.race->energy = root.race->rage_max() * 0.62;
                            },
                            1});

ScenarioEntry draft("draft", {[](Quorvane& root) {
                                go(root);
                                play(root, [] { return false; }, 200);
                              },
                              30});

ScenarioEntry results_win("results_win", {[](Quorvane& root) {
                                            go(root);
                                            play(root, [&] { return root.race->t > 20; }, 30);
                                            root.race->longest = 31;
                                            finish_with(root, "win");
                                          },
                                          40});

ScenarioEntry results_loss("results_loss", {[](Quorvane& root) {
                                              go(root);
                                              play(root, [&] { return root.race->t > 20; }, 30);
                                              root.race->hp = 0;
                                              finish_with(root, "breach");
                                            },
                                            40});

}  // namespace
}  // namespace qv
