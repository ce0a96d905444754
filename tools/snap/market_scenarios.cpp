// Scenarios of the market counter: a busy counter mid-day, the graded report
// with its kits and returnees, and the goals page.
#include <algorithm>

#include "frame/quorvane.h"
#include "scenario.h"

namespace qv {
namespace {

// A market day at a station with two guests seated and the first runs made.
Market& open_day(Quorvane& root, int level) {
  // the stations before it are won, so it is open
  for (int n = 1; n < level; ++n) (*root.save_data)["stars_" + std::to_string(n)] = 3;
  for (int n = 1; n < level; ++n) (*root.save_data)["day_badge_" + std::to_string(n)] = 2;
  root.reload_map();
  root.select_level(level);
  root.begin_shift();
  Market& m = root.market;
  m.started = true;
  m.elapsed = 21.4;
  m.clock = 18.2;
  return m;
}

Market::Ticket ticket(const std::string& kind, int face, bool inspector = false) {
  Market::Ticket t;
  t.kind = kind;
  t.face = face;
  t.inspector = inspector;
  return t;
}

void busy_counter(Quorvane& root) {
  Market& m = open_day(root, 7);
  m.served = std::max(3, m.plan.bronze);
  m.streak = m.served;
  m.combo = m.served;
  m.cargo[0] = 1;
  m.cargo[3] = 1;
  m.focus = 0;
  Market::Guest& a = m.guests[0];
  Market::Guest& b = m.guests[1];
  if (a.seated) {
    a.age = 9.4;
    a.left = a.limit * 0.72;
  }
  if (b.seated) {
    b.age = 14.1;
    b.left = b.limit * 0.21;
    b.warned = true;
  }
  // the focused order is in stock and a finger is working it at the table
  if (a.seated) {
    const Market::Job& job = m.recipe(a);
    m.stock = {std::min(m.limit, job.cost[0] + 1), std::min(m.limit, job.cost[1])};
    a.progress = 0.45;
    a.count = 3;
    a.spin = 1.2;
    m.hand = 99;
    m.anchor = Market::CENTER + Vec2{-40, -10};
    m.grab = Market::CENTER + Vec2{18, 22};
  }
  // the press runs mid-stroke; the sawmill has just delivered
  m.busy = {0, m.delays[1] * 0.46};
  m.flash = {0.3, 0};
  m.last_gain = {2, 0};
  m.cds = {4.2, 0, 0};
}

void graded_report(Quorvane& root) {
  Market& m = open_day(root, 7);
  m.served = m.orders();
  m.combo = m.orders();
  m.streak = m.orders();
  m.fast = 6;
  m.urgent = 2;
  m.help = 4;
  m.cargo = {1, 1, 0, 1, 1, 1};
  m.cores = {0, 2};
  m.kits = {Market::Kit{0, 2, root.market_path(0, 2)}, Market::Kit{2, 0, root.market_path(2, 0)}};
  m.kit = 0;
  m.before = 1;
  m.total = 14;
  m.just_unlocked = "";
  m.returnees = {ticket("hush", 1), ticket("hire", 4), ticket("inspect", 3, true), ticket("perfect", 0)};
  m.guests[0] = Market::Guest{};
  m.guests[1] = Market::Guest{};
  m.mode = Market::Mode::report;
}

void goals_page(Quorvane& root) {
  Market& m = open_day(root, 7);
  m.served = 4;
  m.combo = 2;
  m.streak = 2;
  m.mode = Market::Mode::goals;
}

ScenarioEntry market_entry("market", Scenario{busy_counter, 2});
ScenarioEntry report_entry("market_report", Scenario{graded_report, 2});
ScenarioEntry goals_entry("market_goals", Scenario{goals_page, 2});

}  // namespace
}  // namespace qv
