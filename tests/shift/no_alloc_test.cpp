// A running night takes nothing from the heap: busy scripted nights on the shipped
// tuning, one per hammer path, count every allocation made inside `tick`.
#include <gtest/gtest.h>

#include <string>

#include "platform/heap_count.h"
#include "platform/json_util.h"
#include "shift/flight_plan.h"
#include "shift/overtime.h"
#include "shift/trial.h"

namespace qv {
namespace {

json load(const std::string& name) { return read_json_file(std::string(QV_SOURCE_DIR) + "/data/config/" + name); }

struct Case {
  const char* path;
  const char* part;
  bool cargo;
  int64_t level = 60;
  bool cards = false;  // night mods attached, holding every card
};

// The last station on hard with a full hammer count and every supply, shields kept
// up so the whole night runs to the boss; her lane follows the nearest walker and
// she bursts whenever the meter is full.
int64_t allocations_in_ticks(const Case& c, int64_t* steps) {
  Trial::use_cargo(load("cargo.json"));
  Forge::use_file(std::string(QV_SOURCE_DIR) + "/data/config/forge.json");
  json settings = load("trials.json"), route = load("moon_route.json");
  json stage = Plan::plan(settings, route, c.level, 1, {0, 1, 2}, 180);
  Plan::loadout(stage, 1, c.part, c.path, 3, 1);
  Trial m;
  if (c.cards) {
    Overtime::use_file(std::string(QV_SOURCE_DIR) + "/data/config/overtime.json");
    m.extra = std::make_shared<Overtime>();
    m.extra->setup(c.level, 7);
    for (const std::string& key : m.extra->bag_order()) {
      m.extra->offers = {key};
      m.extra->take(0);
    }
  }
  m.setup(stage, 0, 1, c.part);
  m.equip(c.path, 3);
  if (c.cargo) m.apply_cargo({1, 1, 1, 1, 1, 1});
  m.hp = 1000000;
  m.hammers = 12;
  Plan::roll_cards(m, 5);
  int64_t made = 0;
  *steps = 0;
  while (m.result.empty() && m.t < 600) {
    const Walker* near = nullptr;
    for (const WalkerPtr& e : m.enemies)
      if (!e->dead && (!near || e->p.y < near->p.y)) near = e.get();
    if (near) m.aim = near->p.x < 0 ? -0.5 : 0.5;
    if (m.energy >= m.rage_max()) m.burst();
    if (m.t >= m.draft_at() && m.perk.empty() && !m.draft.empty()) m.install(m.draft[0]);
    int64_t before = heap_count::allocations;
    heap_count::watching = true;
    m.tick(Trial::STEP);
    heap_count::watching = false;
    made += heap_count::allocations - before;
    ++*steps;
    m.events.clear();
  }
  return made;
}

TEST(NightStep, BusyNightsAllocateNothingInTheStep) {
  const Case cases[] = {{"", "", false},         {"arc", "beacon", true},  {"magnet", "beacon", true},
                        {"giant", "dynamo", true}, {"cyclone", "garden", true}, {"ice", "beacon", true},
                        {"nova", "beacon", true}};
  for (const Case& c : cases) {
    int64_t steps = 0;
    int64_t made = allocations_in_ticks(c, &steps);
    EXPECT_GT(steps, 60 * 60) << c.path;  // a whole night was played
    EXPECT_EQ(made, 0) << "path '" << c.path << "' allocated " << made << " times in " << steps << " steps";
  }
}

// Each special night of the cycle, with every card in play: sparks, fields, split
// children and the night's own windows all run inside the step.
TEST(NightStep, SpecialNightsWithEveryCardAllocateNothingInTheStep) {
  for (int64_t level : {3, 5, 6, 8, 9, 10}) {
    int64_t steps = 0;
    int64_t made = allocations_in_ticks({"arc", "beacon", true, level, true}, &steps);
    EXPECT_GT(steps, 60 * 30) << level;
    EXPECT_EQ(made, 0) << "station " << level << " allocated " << made << " times in " << steps << " steps";
  }
}

}  // namespace
}  // namespace qv
