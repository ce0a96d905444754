// The overlay during a campaign night, each started from the map's GO like a player would:
//   live          the shift display mid-night
//   draft         the core module pick (the perk board)
//   draft_mods    the night-mod ticket board
//   results_win   the results page after a won first night
//   results_loss  the results page after the shields ran out
#include "frame/quorvane.h"
#include "scenario.h"
#include "shift/overtime.h"
#include "shift/trial.h"

namespace qv {
namespace {

void go(Quorvane& root) {
  (*root.save_data)["station1_intro"] = true;
  root.home();
  root.map_action();
  // GO opens the day's market first; these scenarios are about the night, so they
  // leave the market at once and launch from the bench without a crafted hammer.
  if (root.state == Screen::MARKET) {
    root.market.leave();
    root.start(0);
  }
  for (int i = 0; i < 3 && root.state != Screen::READY; ++i) root.frame_tick(1.0 / 60.0);
  while (root.state == Screen::READY) root.frame_tick(1.0 / 60.0);
}

bool mod_draft(const Quorvane& root) {
  return root.state == Screen::DRAFT && root.race->extra && !root.race->extra->offers.empty();
}

// Holds a board open for a quarter second, as a player reading it would, then takes its first card.
void pick_first(Quorvane& root) {
  for (int i = 0; i < 16; ++i) root.frame_tick(1.0 / 60.0);
  root.take_module(0);
}

enum class Stop { Never, AtModDraft, AtCoreDraft };

// Plays on with the heroine kept alive, steering toward the latest gate, until `done`. Drafts
// on the way are taken like a player would, except the one the scenario wants to show.
template <class Done>
void play(Quorvane& root, Done done, double limit, Stop stop = Stop::Never) {
  Trial& m = *root.race;
  for (;;) {
    // A board that opened on the last frame is dealt with before `done` may end the play.
    if (root.state == Screen::DRAFT) {
      bool mods = mod_draft(root);
      if ((mods && stop == Stop::AtModDraft) || (!mods && stop == Stop::AtCoreDraft)) return;
      pick_first(root);
      if (root.state == Screen::DRAFT) return;  // the pick did not take: show the board as it is
      continue;
    }
    if (root.state != Screen::LIVE || done() || m.t >= limit) return;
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
                                play(root, [] { return false; }, 200, Stop::AtCoreDraft);
                              },
                              30});

ScenarioEntry draft_mods("draft_mods", {[](Quorvane& root) {
                                          go(root);
                                          play(root, [] { return false; }, 200, Stop::AtModDraft);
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
