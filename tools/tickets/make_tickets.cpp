// quorvane-tickets: records the daily tickets that the fair-play check
// replays on every target. Each valid ticket is a real run: the day's model
// is played step by step by a simple policy, and the input is recorded the
// way the game's recorder does (aim in thousandths, +3000 after a burst,
// the module pick's choice once). The refused tickets are made from a valid
// one by breaking it in one way each.
//
//   quorvane-tickets CONFIG_DIR OUT_DIR
//
// Writes OUT_DIR/<name>.json, and OUT_DIR/short_night/ with a copy of the
// configuration whose night ends 15 s after the boss comes (no policy keeps
// a boss alive for the two minutes of the shipped night, so the boss's
// escape is recorded there) and its tickets. Prints one line per ticket (day, kind,
// policy, outcome). Policies that fail to reach the outcome a ticket is
// named for make the tool fail, so a change to the rules cannot quietly
// take a case away.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "daily/orbit.h"
#include "platform/json_util.h"
#include "shift/flight_plan.h"
#include "shift/forge.h"
#include "shift/trial.h"

using namespace qv;

namespace {

enum class Policy { chase, sway, hold_left, shun_boss, rails };

const char* policy_name(Policy p) {
  switch (p) {
    case Policy::chase: return "chase";
    case Policy::sway: return "sway";
    case Policy::hold_left: return "hold_left";
    case Policy::shun_boss: return "shun_boss";
    case Policy::rails: return "rails";
  }
  return "?";
}

// Aim in thousandths, a triangle sweeping the span about once a minute.
int64_t sweep(int64_t step) {
  int64_t phase = (step * 3) % 3640;
  return phase < 1820 ? phase - 910 : 2730 - phase;
}

int64_t aim_for(Policy p, const Trial& m, int64_t k) {
  WalkerPtr near;
  for (const WalkerPtr& e : m.enemies)
    if (!e->dead && (!near || e->p.y < near->p.y)) near = e;
  int64_t chase = (near && near->p.x < 0 ? -500 : 500) + sweep(k) / 10;
  switch (p) {
    case Policy::chase: return chase;
    case Policy::sway: return sweep(k);
    case Policy::hold_left: return -900;
    case Policy::shun_boss:
      if (m.boss && !m.boss->dead) return m.boss->p.x < 0 ? 910 : -910;
      return chase;
    case Policy::rails: {
      // Stand on the side of the next timed check, chase otherwise.
      const json& d = m.mission["daily"];
      size_t idx = size_t(to_int(d["idx"]));
      const json& times = d["times"];
      if (idx < times.size() && to_num(times[idx]) - m.t < 2.0)
        return to_int(d["rails"][idx]) < 0 ? -600 : 600;
      return chase;
    }
  }
  return 0;
}

struct Run {
  json ticket;
  std::string result;
  int64_t bursts = 0;
};

// Plays the day like the game's recorder: the pick by `choice` when due, a
// burst whenever the meter is full, then the aim, then the daily step.
Run play(const json& settings, const json& route, int64_t day, Policy policy, int64_t choice, int64_t lane) {
  auto m = Orbit::exercise(settings, route, day);
  json frames = json::array();
  m->lane = double(lane) * 0.001;
  Run out;
  for (int64_t k = 0; m->result.empty() && k < int64_t(Orbit::MAX_FRAMES); ++k) {
    if (m->t >= m->draft_at() && m->perk.empty()) {
      if (choice == 0)
        m->evolve();
      else if (size_t(choice) < m->draft.size())
        m->install(m->draft[size_t(choice)]);
    }
    // Shunning the boss means holding the burst too once it is out.
    bool hold = policy == Policy::shun_boss && m->boss;
    bool fired = !hold && m->energy >= m->rage_max() && m->burst();
    out.bursts += fired;
    int64_t v = aim_for(policy, *m, k);
    m->aim = double(v) * 0.001;
    frames.push_back(v + (fired ? 3000 : 0));
    Orbit::tick(*m);
    m->events.clear();
  }
  out.result = m->result;
  out.ticket = {{"day", day}, {"trace", {{"choice", choice}, {"frames", frames}, {"lane", lane}}}};
  return out;
}

bool write(const std::string& dir, const std::string& name, const std::string& text) {
  std::ofstream f(dir + "/" + name + ".json", std::ios::binary);
  f << text << "\n";
  return bool(f);
}

struct Case {
  const char* name;
  int64_t day;
  Policy policy;
  int64_t choice;
  int64_t lane;
  const char* want;  // the outcome the ticket is there for ("" = any)
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quorvane-tickets CONFIG_DIR OUT_DIR\n");
    return 2;
  }
  std::string cfg = argv[1], out = argv[2];
  json settings = read_json_file(cfg + "/trials.json"), route = read_json_file(cfg + "/moon_route.json");
  json cargo = read_json_file(cfg + "/cargo.json");
  if (auto fault = Plan::check_config(settings, route, cargo)) {
    std::fprintf(stderr, "quorvane-tickets: %s\n", fault->c_str());
    return 2;
  }
  Trial::use_cargo(cargo);
  for (const std::string& fault :
       {Forge::use_config(read_json_file(cfg + "/forge.json")), Orbit::use_config(read_json_file(cfg + "/orbit.json"))})
    if (!fault.empty()) {
      std::fprintf(stderr, "quorvane-tickets: %s\n", fault.c_str());
      return 2;
    }

  // Every daily kind, each result, each choice, bursts, negative days and
  // both ends of the accepted day range (|day| <= 100000000).
  const std::vector<Case> cases = {
      {"gates_win", 20006, Policy::chase, 1, 0, "win"},
      {"crate_win", 20000, Policy::chase, 1, 0, "win"},
      {"rescue_win", 20001, Policy::chase, 2, 0, ""},
      {"guard_chase", 20002, Policy::chase, 0, 0, ""},
      {"charge_chase", 20003, Policy::chase, 1, 0, ""},
      {"wind_rails", 20004, Policy::rails, 2, 0, ""},
      {"haul_rails", 20005, Policy::rails, 0, 0, ""},
      {"wind_breach", 20004, Policy::hold_left, 1, -900, "breach"},
      {"gates_breach", 20013, Policy::hold_left, 0, 0, "breach"},
      {"sway_choice0", 20008, Policy::sway, 0, 910, ""},
      {"sway_choice2", 20009, Policy::sway, 2, -910, ""},
      {"day_zero", 0, Policy::chase, 1, 0, ""},
      {"day_minus_one", -1, Policy::chase, 0, 250, ""},
      {"day_minus_9999", -9999, Policy::rails, 2, 0, ""},
      {"day_max", 100000000, Policy::chase, 1, 0, ""},
      {"day_min", -100000000, Policy::chase, 2, 0, ""},
  };
  bool ok = true;
  Run base;
  for (const Case& c : cases) {
    Run r = play(settings, route, c.day, c.policy, c.choice, c.lane);
    std::string kind = Orbit::task(c.day)[4].get<std::string>();
    std::printf("%-20s day %10lld  %-6s  %-9s choice %lld  %-7s %5zu frames, %lld bursts\n", c.name,
                static_cast<long long>(c.day), kind.c_str(), policy_name(c.policy), static_cast<long long>(c.choice),
                r.result.c_str(), r.ticket["trace"]["frames"].size(), static_cast<long long>(r.bursts));
    if (*c.want && r.result != c.want) {
      std::fprintf(stderr, "quorvane-tickets: %s ended as \"%s\", not \"%s\"\n", c.name, r.result.c_str(), c.want);
      ok = false;
    }
    ok = write(out, c.name, r.ticket.dump()) && ok;
    if (std::string(c.name) == "wind_breach") base = r;  // a short night keeps the broken copies small
  }

  // Refused tickets, each broken in one way.
  auto broken = [&](const char* name, auto&& edit) {
    json t = base.ticket;
    edit(t);
    ok = write(out, name, t.dump()) && ok;
  };
  const json& frames = base.ticket["trace"]["frames"];
  size_t first_burst = 0;
  while (first_burst < frames.size() && frames[first_burst].get<int64_t>() < 2000) ++first_burst;
  broken("refused_lane_911", [](json& t) { t["trace"]["lane"] = 911; });
  broken("refused_choice_3", [](json& t) { t["trace"]["choice"] = 3; });
  broken("refused_choice_negative", [](json& t) { t["trace"]["choice"] = -1; });
  broken("refused_aim_911", [](json& t) { t["trace"]["frames"][100] = 911; });
  broken("refused_aim_burst_911", [&](json& t) { t["trace"]["frames"][first_burst] = 3911; });
  broken("refused_unpaid_burst", [](json& t) { t["trace"]["frames"][0] = 3000; });
  broken("refused_ends_early", [](json& t) { t["trace"]["frames"].erase(t["trace"]["frames"].size() - 1); });
  broken("refused_after_the_end", [](json& t) { t["trace"]["frames"].push_back(0); });
  broken("refused_frame_real", [](json& t) { t["trace"]["frames"][5] = 1.5; });
  broken("refused_frame_text", [](json& t) { t["trace"]["frames"][5] = "0"; });
  broken("refused_no_frames", [](json& t) { t["trace"].erase("frames"); });
  broken("refused_day_above_range", [](json& t) { t["day"] = 100000001; });
  broken("refused_day_below_range", [](json& t) { t["day"] = -100000001; });
  broken("refused_day_real", [](json& t) { t["day"] = 20004.5; });
  broken("refused_no_day", [](json& t) { t.erase("day"); });
  broken("trace_on_another_day", [](json& t) { t["day"] = 20005; });
  ok = write(out, "refused_not_json", "{\"day\": 20004, \"trace\": {\"choice\": 1, \"frames\": [0, 0,") && ok;
  ok = write(out, "refused_not_object", "[20004, 1, [0, 0]]") && ok;

  // The boss escapes: the same rules with the night cut short.
  std::string short_dir = out + "/short_night";
  json short_settings = settings;
  short_settings["span"] = to_num(settings["boss_at"]) + 15;
  std::filesystem::create_directories(short_dir + "/config");
  ok = write(short_dir + "/config", "trials", short_settings.dump(2)) && ok;
  for (const char* name : {"moon_route", "cargo", "forge", "orbit"})
    ok = write(short_dir + "/config", name, read_json_file(cfg + "/" + name + ".json").dump(2)) && ok;
  const std::vector<Case> short_cases = {
      {"timeout_shun_boss_2", 20011, Policy::shun_boss, 2, 400, "timeout"},
      {"timeout_shun_boss", 20010, Policy::shun_boss, 0, 0, "timeout"},
  };
  for (const Case& c : short_cases) {
    Run r = play(short_settings, route, c.day, c.policy, c.choice, c.lane);
    std::printf("%-20s day %10lld  short night, %-9s choice %lld  %-7s %5zu frames, %lld bursts\n", c.name,
                static_cast<long long>(c.day), policy_name(c.policy), static_cast<long long>(c.choice),
                r.result.c_str(), r.ticket["trace"]["frames"].size(), static_cast<long long>(r.bursts));
    if (*c.want && r.result != c.want) {
      std::fprintf(stderr, "quorvane-tickets: %s ended as \"%s\", not \"%s\"\n", c.name, r.result.c_str(), c.want);
      ok = false;
    }
    ok = write(short_dir, c.name, r.ticket.dump()) && ok;
  }
  std::printf("tickets written to %s\n", out.c_str());
  return ok ? 0 : 1;
}
