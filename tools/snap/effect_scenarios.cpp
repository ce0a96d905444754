// The night's effect layers over a busy battlefield.
//   paths_<path>   each forged path equipped at full strength and evolved, in action
//   ink_charge     an ink caster winding up, its marks on the lanes
//   ink_volley     the blobs in flight
//   ink_landing    the blobs about to land
//   mods_card      a chosen night-mod card at work (badges and proc rings)
//   mods_truck     the snack-truck night with its cart and panel
//   mods_blackout  the blackout night
//   mods_rebel     the rebel night, its striker wearing the hat
//   partner        the second runner on duty, mid-toss with her meter nearly full
//   cameo_hush     a returning guest's mochi landing on the nearest monster
//   cameo_drop     a returning inspector parachuting in with shields
#include <algorithm>
#include <memory>

#include "frame/quorvane.h"
#include "scenario.h"
#include "shift/flight_plan.h"
#include "shift/overtime.h"
#include "shift/trial.h"

namespace qv {
namespace {

// A campaign night on `level` as the root starts one, night mods included.
void begin(Quorvane& root, int64_t level, const std::string& path = "") {
  root.stage = Plan::plan(*root.settings, root.route, level, root.difficulty, {}, 0);
  root.race = std::make_shared<Trial>();
  root.race->extra = std::make_shared<Overtime>();
  root.race->extra->setup(level, 7);
  root.race->setup(root.stage, 0, root.difficulty);
  if (!path.empty()) {
    root.race->equip(path, 3);
    root.race->evolve();
  }
  root.state = Screen::LIVE;
}

// Runs the root's frames until `done`, taking the first card of every pick and
// keeping the shields up so the later parts of the night are reached.
template <class Done>
void play(Quorvane& root, Done done, double limit) {
  while (!done() && root.race->t < limit && root.race->result.empty()) {
    Trial& m = *root.race;
    m.hp = std::max<int64_t>(m.hp, 3);
    if (root.state == Screen::DRAFT) {
      if (m.extra && !m.extra->offers.empty()) {
        // A card whose badge lights up while it works, when one is offered.
        const auto& offers = m.extra->offers;
        auto lit = std::find_if(offers.begin(), offers.end(),
                                [](const std::string& k) { return k == "temper" || k == "finish" || k == "rush"; });
        m.extra->take(lit == offers.end() ? 0 : int64_t(lit - offers.begin()));
      } else {
        Plan::roll_cards(m, 1);
        if (!m.draft.empty()) m.install(m.draft[0]);
        if (m.perk.empty()) return;
      }
      root.state = Screen::LIVE;
    }
    if (root.state != Screen::LIVE) return;
    root.frame_tick(1.0 / 60.0);
  }
}

// The heroine sways between the lanes, so both lanes fill with work.
void sway(Quorvane& root) {
  Trial& m = *root.race;
  m.aim = float(0.55 * std::sin(0.7 * m.t));
}

bool path_busy(const Trial& m) {
  const std::string& k = m.path_id;
  size_t mobs = std::count_if(m.enemies.begin(), m.enemies.end(), [](const WalkerPtr& e) { return !e->dead; });
  if (mobs < 7) return false;
  if (k == "magnet" || k == "cyclone" || k == "ice" || k == "nova") return !m.forge.fields.empty() && m.forge.effects.size() >= 2;
  return m.forge.effects.size() >= 3;
}

void path_scene(Quorvane& root, const std::string& path) {
  begin(root, 12, path);
  play(root, [&] {
    sway(root);
    return path_busy(*root.race);
  }, 150);
}

ScenarioEntry paths_arc("paths_arc", {[](Quorvane& r) { path_scene(r, "arc"); }, 2});
ScenarioEntry paths_magnet("paths_magnet", {[](Quorvane& r) { path_scene(r, "magnet"); }, 2});
ScenarioEntry paths_giant("paths_giant", {[](Quorvane& r) { path_scene(r, "giant"); }, 2});
ScenarioEntry paths_cyclone("paths_cyclone", {[](Quorvane& r) { path_scene(r, "cyclone"); }, 2});
ScenarioEntry paths_ice("paths_ice", {[](Quorvane& r) { path_scene(r, "ice"); }, 2});
ScenarioEntry paths_nova("paths_nova", {[](Quorvane& r) { path_scene(r, "nova"); }, 2});

// Ink: station 9 brings its first caster at 40 s; the heroine stays in her lane.
void ink_scene(Quorvane& root, int stage) {
  begin(root, 9);
  play(root, [&] {
    const Ink& ink = root.race->ink;
    if (!ink.busy()) return false;
    if (stage == 0) return ink.caster && ink.charge > 0.6;
    if (ink.shots.empty()) return false;
    return stage == 1 ? ink.shots[0].u > 0.35 : ink.shots[0].u > 0.85;
  }, 120);
}

ScenarioEntry ink_charge("ink_charge", {[](Quorvane& r) { ink_scene(r, 0); }, 1});
ScenarioEntry ink_volley("ink_volley", {[](Quorvane& r) { ink_scene(r, 1); }, 1});
ScenarioEntry ink_landing("ink_landing", {[](Quorvane& r) { ink_scene(r, 2); }, 1});

ScenarioEntry mods_card("mods_card", {[](Quorvane& root) {
                                        begin(root, 4);
                                        play(root, [&] {
                                          sway(root);
                                          const Trial& m = *root.race;
                                          const Overtime& ex = *m.extra;
                                          auto has = [&](const char* k) {
                                            return std::find(ex.chosen.begin(), ex.chosen.end(), k) != ex.chosen.end();
                                          };
                                          bool working = (has("temper") && m.t < ex.angry_until) ||
                                                         (has("finish") && ex.frenzy) || (has("rush") && ex.hurry >= 1);
                                          return working && !ex.sparks.empty() && m.enemies.size() >= 6;
                                        }, 95);
                                      },
                                      2});

ScenarioEntry mods_truck("mods_truck", {[](Quorvane& root) {
                                          begin(root, 6);
                                          // Stay away from the cart so it stays unpaid, as it drives across.
                                          play(root, [&] {
                                            Trial& m = *root.race;
                                            const Overtime& ex = *m.extra;
                                            m.aim = -0.6 * double(ex.cart_dir);
                                            double sw = jnum(ex.night, "switch", 1);
                                            double into = m.t - 20;
                                            return ex.active && into > sw && std::fmod(into, sw) > 0.3;
                                          }, 90);
                                        },
                                        1});

ScenarioEntry mods_blackout("mods_blackout", {[](Quorvane& root) {
                                                begin(root, 10);
                                                play(root, [&] { return root.race->t > 50 && root.race->enemies.size() >= 5; }, 74);
                                              },
                                              2});

ScenarioEntry mods_rebel("mods_rebel", {[](Quorvane& root) {
                                          begin(root, 8);
                                          play(root, [&] {
                                            const Overtime& ex = *root.race->extra;
                                            return ex.active && ex.hat >= 0 && !ex.sparks.empty();
                                          }, 90);
                                        },
                                        2});

ScenarioEntry partner("partner", {[](Quorvane& root) {
                                    begin(root, 12);
                                    root.ali_active = true;
                                    play(root, [&] {
                                      sway(root);
                                      Trial& m = *root.race;
                                      m.energy = 0.95 * m.rage_max();
                                      double w = root.swat_span > 0 ? 1 - root.swat / root.swat_span : 1;
                                      return m.t > 25 && m.enemies.size() >= 6 && w > 0.5 && w < 0.7;
                                    }, 90);
                                  },
                                  1});

// The day's market hands over its report with returnees, and the night arms the cameo.
void cameo_scene(Quorvane& root, std::vector<Market::Ticket> guests, double after) {
  root.level = 4;
  begin(root, 4);
  Market& mk = root.market;
  mk.active = true;
  mk.level = 4;
  mk.mode = Market::Mode::report;
  mk.cargo = {0, 1, 0, 1, 0, 0};
  mk.returnees = std::move(guests);
  root.market_assets();  // the day at the market loaded the guests' pictures
  root.cameo.begin(root);
  play(root, [&] {
    sway(root);
    const Cameo& c = root.cameo;
    return c.on_stage && c.applied && c.age >= c.schedule.flight + after && root.race->enemies.size() >= 5;
  }, 60);
}

Market::Ticket guest(const std::string& kind, int face, bool inspector = false) {
  Market::Ticket t;
  t.kind = kind;
  t.face = face;
  t.inspector = inspector;
  return t;
}

ScenarioEntry cameo_hush("cameo_hush", {[](Quorvane& root) { cameo_scene(root, {guest("hush", 2)}, 0.12); }, 1});
ScenarioEntry cameo_drop("cameo_drop", {[](Quorvane& root) {
                                          cameo_scene(root, {guest("inspect", 5, true)}, 0.1);
                                        },
                                        1});

}  // namespace
}  // namespace qv
