// quorvane-autoplay: plays every station headless with a plain policy (aim at
// the lane of the nearest walker, burst when the meter is full, take the first
// module) on both difficulties and prints one line per night, for tuning.
//
//   quorvane-autoplay [config-dir]      (default: the source tree's data/config)
#include <cstdio>
#include <string>
#include <vector>

#include "platform/json_util.h"
#include "shift/flight_plan.h"
#include "shift/trial.h"

using namespace qv;

namespace {

// The crew a player who cleared every chapter before `level` would house.
std::vector<int64_t> crew_before(const json& settings, int64_t level) {
  std::vector<int64_t> crew;
  const json& camp = jget(settings, "campaign");
  const json& story = jget(camp, "story");
  const json& eps = jget(camp, "episodes");
  for (size_t i = 0; i < story.size() && i < eps.size(); ++i) {
    if (to_int(story[i]) >= level) break;
    int64_t who = to_int(eps[i][3], -1);
    if (who >= 0) crew.push_back(who);
  }
  return crew;
}

struct Outcome {
  std::string result;
  double length = 0;
  int64_t kos = 0, hp = 0, stars = 0, leaks = 0, chain = 0;
};

// Night stars as the campaign awards them: one for the win, one for the shields left, one for the chain.
int64_t stars_of(const json& settings, const Outcome& o) {
  if (o.result != "win") return 0;
  const json& table = jget(jget(settings, "campaign"), "stars");
  return 1 + (o.hp >= jint(table, "remaining")) + (o.chain >= jint(table, "combo"));
}

Outcome play(const json& settings, const json& route, int64_t level, int64_t diff) {
  json stage = Plan::plan(settings, route, level, diff, crew_before(settings, level), 2 * (level - 1));
  Plan::loadout(stage, diff, "", "", 0, 0);
  Model m;
  m.setup(stage, 0, diff, "");
  m.equip("", 0);
  Plan::roll_cards(m, uint64_t(level * 31 + diff));
  const double rage_max = jnum(jget(stage, "rage"), "max", 100.0);
  while (m.result.empty()) {
    WalkerPtr near;
    for (const WalkerPtr& e : m.enemies)
      if (!e->dead && (!near || e->p.y < near->p.y)) near = e;
    if (near) m.aim = near->p.x < 0 ? -0.5 : 0.5;
    if (m.energy >= rage_max) m.burst();
    if (m.t >= m.draft_at() && m.perk.empty()) {
      if (!m.path_id.empty())
        m.evolve();
      else if (!m.draft.empty())
        m.install(m.draft[0]);
    }
    m.tick(Model::STEP);
    m.events.clear();
  }
  return {m.result, m.t, m.kos, m.hp, Plan::points(m), m.leaks, m.longest};
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : std::string(QV_SOURCE_DIR) + "/data/config";
  json settings = read_json_file(dir + "/trials.json");
  json route = read_json_file(dir + "/moon_route.json");
  json cargo = read_json_file(dir + "/cargo.json");
  Forge::use_file(dir + "/forge.json");
  if (auto fault = Plan::check_config(settings, route, cargo)) {
    std::fprintf(stderr, "%s\n", fault->c_str());
    return 1;
  }
  std::printf("%-4s | %-8s %6s %4s %3s %5s %5s %2s | %-8s %6s %4s %3s %5s %5s %2s\n", "stn", "normal", "len_s", "kos",
              "hp", "leaks", "chain", "*", "hard", "len_s", "kos", "hp", "leaks", "chain", "*");
  int wins[2] = {0, 0};
  int64_t stars[2] = {0, 0};
  for (int64_t level = 1; level <= 60; ++level) {
    Outcome o[2] = {play(settings, route, level, 0), play(settings, route, level, 1)};
    std::printf("%-4lld", (long long)level);
    for (int d = 0; d < 2; ++d) {
      wins[d] += o[d].result == "win";
      stars[d] += stars_of(settings, o[d]);
      std::printf(" | %-8s %6.1f %4lld %3lld %5lld %5lld %2lld", o[d].result.c_str(), o[d].length, (long long)o[d].kos,
                  (long long)o[d].hp, (long long)o[d].leaks, (long long)o[d].chain, (long long)stars_of(settings, o[d]));
    }
    std::printf("\n");
  }
  std::printf("wins: normal %d/60, hard %d/60; stars: normal %lld/180, hard %lld/180\n", wins[0], wins[1],
              (long long)stars[0], (long long)stars[1]);
  return 0;
}
