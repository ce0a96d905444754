/*
 * Builds one day's challenge as a Trial, advances it step by step, scores it, and checks a
 * recorded run by playing it again. The calendar day picks a schedule row and seeds the random
 * draws, so the same day, inputs and configuration lead to the same setup. Progress lives in the
 * trial's own mission["daily"] object, which exercise creates, tick updates and mark reads, so
 * they must run in that order. verify follows the same path frame by frame and reports either an
 * error or a result.
 */
#include "daily/orbit.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/json_util.h"
#include "platform/pcg32.h"
#include "platform/rule_table.h"
#include "shift/flight_plan.h"
#include "shift/rules.h"
#include "shift/trial.h"

namespace qv {

namespace {

// The one configuration holder behind use_config, use_file and config. As a function-local static
// it is built on the first call, so nothing depends on static initialisation order.
rules::RuleFile& shared() {
  static rules::RuleFile file("config/orbit.json");
  return file;
}

// Remainder that is not negative when b is positive: pmod(-1, 7) is 6, where plain % gives -1.
// Days before the epoch therefore still index lists correctly. A b of zero or less gives 0 instead
// of dividing by zero.
int64_t pmod(int64_t a, int64_t b) {
  if (b <= 0) return 0;
  int64_t r = a % b;
  return r < 0 ? r + b : r;
}

// Rounds toward minus infinity: for -1 and 7, pmod gives 6 and -7 / 7 is -1, while plain division
// would give 0. The divisor must not be zero, since only pmod guards against that.
int64_t floor_div(int64_t a, int64_t b) { return (a - pmod(a, b)) / b; }

const json& routes() { return jget(Orbit::config(), "routes"); }

double route_num(const char* key, double def = 0.0) { return jnum(routes(), key, def); }

bool is_int(const json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

}  // namespace

namespace {

// Every key of config/orbit.json; the daily's rules read them where they act,
// so its scores stay the same on the board's verifier.
const RuleTable<NoFields>& orbit_table() {
  static const RuleTable<NoFields> table = [] {
    const rule::Range any{-1e6, 1e6};
    using Rows = RuleTable<NoFields>;
    Rows t("config/orbit.json");
    for (const char* k : {"zone", "pace", "armor", "combo", "clear", "shield"}) t.number(k, any);
    t.whole("shields", {1, 1000});

    t.object("routes")
        .check("routes.boss_cycle",
               [](RuleFaults& f, const json&, const json& bc, const std::string& k) {
                 // Stops at the first fault. A minimum length of 1 matters because task steps
                 // through this list modulo its size.
                 if (!rule::list(f, bc, k, 1, 60)) return false;
                 for (size_t i = 0; i < bc.size(); ++i) {
                   std::string at = k + "[" + std::to_string(i) + "]";
                   if (!rule::number(f, bc[i], at, {1, rule::INF}, true)) return false;
                   if (to_num(bc[i]) > 60) return f.fail(at, "must be a station number 1..60");
                 }
                 return true;
               });
    for (const char* k : {"window", "box_hp", "route_boss_scale", "bonus"}) t.number(std::string("routes.") + k, any);
    t.whole("routes.wind_damage", {0, 1000});
    for (const char* k : {"guard", "charge", "wind", "haul"})
      t.numbers(std::string("routes.") + k, t.count(0), {-1e6, 3600}, 256);
    t.numbers("routes.rescue_at", t.count(0), {0, 1e6}, 64)
        .check("routes.rescue_at",
               [](RuleFaults& f, const json&, const json& at, const std::string& k) {
                 for (size_t i = 0; i < at.size(); ++i)
                   if (!rule::number(f, at[i], k + "[" + std::to_string(i) + "]", {0, 1e6}, true)) return false;
                 return true;
               })
        .numbers("routes.locks", t.count_like("routes.rescue_at"), {0, 1e6, true}, 64);

    // Each variant of the rotation needs its factors.
    t.list("schedule", t.count(1), 366)
        .numbers("routes.route_speed", t.count_like("schedule"), {0, 100})
        .numbers("routes.pack", t.count_like("schedule"), {0, 100});
    // Columns of a schedule row as used below: 0 boss station, 1 a 0 or 1 that picks the path, 2
    // mode name, 3 mission summary, 4 kind of task, 6 credits needed for the bonus, 7 points per
    // credit. exercise and mark read them by position, so moving a column means changing both.
    Rows day;
    day.list("", day.count(9))
        .check("[0]",
               [](RuleFaults& f, const json& root, const json& v, const std::string& k) {
                 if (!rule::number(f, v, k, {1, rule::INF}, true)) return false;
                 const json& cycle = jget(jget(root, "routes"), "boss_cycle");
                 // task looks the station up in the cycle to find where the rotation starts, so a
                 // station outside the cycle would have no starting place.
                 return std::find(cycle.begin(), cycle.end(), v) != cycle.end() ||
                        f.fail(k, "must be a station of routes.boss_cycle");
               })
        .check("[1]",
               [](RuleFaults& f, const json&, const json& v, const std::string& k) {
                 return rule::number(f, v, k, {0, rule::INF}, true) && (to_num(v) <= 1 || f.fail(k, "must be 0 or 1"));
               })
        .text("[2]")
        .text("[3]")
        .check("[4]",
               [](RuleFaults& f, const json&, const json& v, const std::string& k) {
                 static const char* const KINDS[] = {"gates", "crate", "rescue", "guard", "charge", "wind", "haul"};
                 return rule::text(f, v, k) &&
                        (std::find(std::begin(KINDS), std::end(KINDS), v.get_ref<const std::string&>()) != std::end(KINDS) ||
                         f.fail(k, "must be one of gates, crate, rescue, guard, charge, wind, haul"));
               })
        .text("[5]")
        .number("[6]", any)
        .number("[7]", any)
        .colour("[8]");
    t.rows("schedule", t.count(1), day, 366);

    // The second runner: the station that unlocks her, her chain shock and her burst.
    t.object("ali", true)
        .whole("ali.unlock", {1, 60}).maybe()
        .whole("ali.max_targets", {0, 100}).maybe()
        .number("ali.radius", {0, 2}).maybe()
        .number("ali.shock", {0, 100}).maybe()
        .number("ali.duration", {0, 60, true}).maybe()
        .number("ali.per_kill", {0, 1000}).maybe()
        .number("ali.per_loot", {0, 1000}).maybe()
        .number("ali.multiplier", {0, 100, true}).maybe();

    Rows quake;
    quake.numbers("", quake.count(0), {-1e6, 3600}, 64);
    t.rows("quake", t.count(1), quake, 64);
    return t;
  }();
  return table;
}

}  // namespace

std::string Orbit::check_config(const json& o) { return orbit_table().check(o); }

std::string Orbit::use_config(const json& orbit) { return shared().use(orbit, check_config); }

void Orbit::use_file(const std::string& path) { shared().use_file(path); }

const json& Orbit::config() { return shared().get(); }

// Unsigned arithmetic wraps, so negative days are well defined too. Changing either constant
// changes the draws of every day, and recorded traces would then replay against a different setup.
uint64_t Orbit::day_seed(int64_t day) { return uint64_t(day) * 2654435761ull + 40503ull; }

// The zone is an offset in seconds added before the division. With zone 28800, time 57600 becomes
// 86400 and falls on day 1, though it is still day 0 in UTC.
int64_t Orbit::day_at(int64_t unix_time, int64_t zone) { return floor_div(unix_time + zone, 86400); }

int64_t Orbit::today() { return day_at(int64_t(std::time(nullptr)), jint(config(), "zone")); }

json Orbit::task(int64_t day) {
  const json& schedule = jget(config(), "schedule");
  if (!schedule.is_array() || schedule.empty()) return json::array();
  int64_t n = int64_t(schedule.size());
  // A copy, because the station and path columns are rewritten below while the shared
  // configuration must stay as loaded.
  json row = schedule[size_t(pmod(day, n))];
  // Counts full passes through the schedule. With 7 rows, day 15 uses row 1 with week 2, so its
  // station moves two places along the cycle and its 0 or 1 flips twice, back to where it began.
  int64_t week = floor_div(day, n);
  const json& cycle = jget(routes(), "boss_cycle");
  if (row.is_array() && row.size() >= 9 && cycle.is_array() && !cycle.empty()) {
    int64_t p = -1;
    for (size_t i = 0; i < cycle.size(); ++i)
      if (to_int(cycle[i]) == to_int(row[0])) {
        p = int64_t(i);
        break;
      }
    row[0] = cycle[size_t(pmod(p + week, int64_t(cycle.size())))];
    row[1] = pmod(to_int(row[1]) + week, 2);
  }
  return row;
}

std::shared_ptr<Trial> Orbit::exercise(const json& base, const json& chart, int64_t day) {
  const json& cfg = config();
  json spec = task(day);
  // Fallback row when the schedule yields nothing usable: station 1, no kind and no points per
  // credit. It has nine columns so that the indexed reads below stay in range.
  if (!spec.is_array() || spec.size() < 9) spec = json::array({1, 0, "", "", "", "", 0, 0, "ffffff"});
  int64_t n = std::max<int64_t>(1, int64_t(jget(cfg, "schedule").size()));
  json c = Plan::plan(base, chart, to_int(spec[0], 1, 1, 60), 1, {0, 1, 2}, 18);
  json& mission = c["mission"];
  mission["goal"] = -1;
  mission["person"] = "";
  mission["main"] = false;
  mission["summary"] = spec[3];
  const json& quake = jget(cfg, "quake");
  json quakes = quake.is_array() && !quake.empty() ? quake[size_t(pmod(day, int64_t(quake.size())))] : json::array();
  if (!quakes.is_array()) quakes = json::array();

  // All draws below share this generator, so their order and number are part of the result. An
  // added, removed or moved draw shifts every later value for that day.
  Pcg32 dice(day_seed(day));
  mission["seed"] = dice.next_u32();

  std::string kind = to_str(spec[4]);
  int64_t variant = pmod(day, n);
  std::vector<double> times;
  for (const json& v : jget(routes(), kind)) times.push_back(to_num(v));
  json rails = json::array();
  for (size_t i = 0; i < times.size(); ++i) {
    int64_t side = dice.next_u32() % 2 == 1 ? 1 : -1;
    // Prevents three equal sides in a row: draws of 1, 1, 1 become 1, 1, -1. The flip happens
    // after the draw, so it uses up no extra random number.
    if (i >= 2 && to_int(rails[i - 1]) == side && to_int(rails[i - 2]) == side) side = -side;
    rails.push_back(side);
    times[i] += dice.real(-0.7, 0.7);
  }
  // These kinds are judged by the side held at a given time. Quakes closer than the window to one
  // of the already shifted times are dropped, so the two do not compete for the same moment.
  if (kind == "haul" || kind == "wind") {
    double window = route_num("window");
    json kept = json::array();
    for (const json& q : quakes) {
      bool near = false;
      for (double at : times) near = near || std::fabs(to_num(q) - at) < window;
      if (!near) kept.push_back(q);
    }
    quakes = kept;
  }
  mission["quakes"] = quakes;
  // Running state of the task. idx is the next entry of times to judge, total counts credits, and
  // leaks and blasts hold the trial's counters as tick last saw them. pass remembers a timely
  // burst until its entry is judged.
  mission["daily"] = {{"task", spec},    {"kind", kind},    {"total", 0},      {"idx", 0},
                      {"leaks", 0},      {"times", times},  {"rails", rails},  {"pass", false},
                      {"blasts", 0},     {"flash", 0.0},    {"success", false}};
  // One side for each quake that survived the filter, so both lists have the same length and share
  // an index.
  json safe = json::array();
  for (size_t i = 0; i < quakes.size(); ++i) safe.push_back(dice.unit() > 0.5 ? 1 : -1);
  mission["safe"] = safe;

  json& mode = c["modes"][0];
  json& gates = mode["gates"];
  if (gates.is_array() && !gates.empty()) {
    int64_t lane = dice.next_u32() % 2 == 1 ? 1 : -1;
    for (size_t i = 0; i < gates.size(); ++i) {
      json& row = gates[i];
      if (!row.is_array() || row.size() < 3) continue;
      if (i > 0) {
        // The short circuit matters: for gates the lane always flips and no number is drawn, while
        // other kinds draw one and flip on values below 0.64.
        if (kind == "gates" || dice.unit() < 0.64) lane = -lane;
        row[0] = to_num(row[0]) + dice.real(-0.17, 0.17);
      }
      row[1] = lane;
      if (kind == "crate") row[2] = to_num(row[2]) * route_num("box_hp", 1.0);
    }
  }
  if (kind == "rescue") mission["person"] = "小火苗";
  if (kind == "gates") c["quorvane"]["gate_time"] = jnum(c["quorvane"], "gate_time", 1.0) * 0.82;
  if (kind == "charge") c["rage"]["per_kill"] = jnum(c["rage"], "per_kill") * 1.32;

  mode["boss_hp"] = jnum(mode, "boss_hp") * route_num("route_boss_scale", 1.0);
  const json& route_speed = jget(routes(), "route_speed");
  const json& pack = jget(routes(), "pack");
  double speed_factor = route_speed.is_array() && size_t(variant) < route_speed.size() ? to_num(route_speed[size_t(variant)], 1.0) : 1.0;
  double pack_factor = pack.is_array() && size_t(variant) < pack.size() ? to_num(pack[size_t(variant)], 1.0) : 1.0;
  json& rows = mode["row"];
  json& speeds = mode["speed"];
  for (size_t i = 0; rows.is_array() && i < rows.size(); ++i) {
    // Spreads a three-step pattern over the rows, shifted by the day. Surge 0, 1, 2 changes the
    // count by -1, 0, +1 and the speed by factors 1.065, 1, 0.935, so fuller rows are slower. The
    // count never drops below 4.
    int64_t surge = pmod(day + int64_t(i), 3);
    rows[i] = std::max(4.0, to_num(rows[i]) + double(surge) - 1.0);
    if (speeds.is_array() && i < speeds.size())
      speeds[i] = to_num(speeds[i]) * speed_factor * (1.0 + double(1 - surge) * 0.065);
  }
  json& rank = c["ranks"][1];
  rank["pace"] = jnum(rank, "pace", 1.0) * pack_factor;
  mode["name"] = spec[2];
  mode["code"] = "测";

  const json& shifts = jget(c, "shifts");
  const json& weak = jget(jget(shifts, "weak"), std::to_string(jint(mode, "skin")));
  std::string path = weak.is_array() && weak.size() >= 2 ? to_str(weak[size_t(to_int(spec[1], 0, 0, 1))]) : "";
  const json& path_row = jget(jget(shifts, "paths"), path);
  std::string core;
  const json& day_rows = jget(c, "day");
  // Column 5 of the path row is an index into the day list. A missing or out-of-range index leaves
  // core empty, and that is then what loadout and setup receive.
  int64_t core_at = path_row.is_array() && path_row.size() > 5 ? to_int(path_row[5], -1) : -1;
  if (day_rows.is_array() && core_at >= 0 && size_t(core_at) < day_rows.size()) core = jstr(day_rows[size_t(core_at)], "key");
  Plan::loadout(c, 1, core, path, 3, 0);
  // Applied after loadout, so the configured shields replace any hp it left, and the pace and
  // toughness factors scale the values it left.
  rank["hp"] = double(jint(cfg, "shields", 3));
  rank["pace"] = jnum(rank, "pace", 1.0) * jnum(cfg, "pace", 1.0);
  rank["toughness"] = jnum(rank, "toughness", 1.0) * jnum(cfg, "armor", 1.0);

  auto s = std::make_shared<Trial>();
  s->setup(c, 0, 1, core);
  s->equip(path, 3);
  // Takes the day itself rather than dice, so the cards do not depend on how many numbers were
  // drawn above.
  Plan::roll_cards(*s, uint64_t(day));
  return s;
}

// Records one judged attempt. success holds only the latest outcome and flash restarts on success
// and failure alike, while total grows on success only.
void Orbit::credit(json& d, bool ok) {
  d["flash"] = 0.72;
  d["success"] = ok;
  if (ok) d["total"] = jint(d, "total") + 1;
}

void Orbit::tick(Trial& s) {
  // Both values are taken before the step, so that the code below can tell whether the simulation
  // advanced and which events are new.
  int64_t step_before = s.step;
  size_t first = s.events.size();
  s.tick(Trial::STEP);
  json& d = s.mission["daily"];
  if (!d.is_object()) return;
  d["flash"] = std::max(0.0, jnum(d, "flash") - Trial::STEP);
  const std::string kind = jstr(d, "kind");

  if (kind == "rescue" && s.step != step_before) {
    const json& at = jget(routes(), "rescue_at");
    const json& locks = jget(routes(), "locks");
    for (size_t q = 0; at.is_array() && q < at.size(); ++q) {
      // Compared with the step number before the tick, and only when the step changed, so a rescue
      // cannot trigger twice on the same step. The first live case becomes the captive; if there
      // is none, this entry passes without one.
      if (to_int(at[q]) != step_before) continue;
      for (const PropPtr& p : s.props) {
        if (p->dead || p->type != "case") continue;
        p->type = "rescue";
        p->hp = p->max = locks.is_array() && q < locks.size() ? to_num(locks[q]) : p->hp;
        s.target_pod = p;
        s.signal_fx(EventKind::SOS, p->p, EventText("小火苗"));
        break;
      }
      break;
    }
  }

  // Starts at the old size because the caller may leave earlier events in the list, and counting
  // those again would credit them twice.
  for (size_t i = first; i < s.events.size(); ++i) {
    const Event& e = s.events[i];
    bool ok = (kind == "gates" && e.kind == EventKind::SPLIT && double(e.where.y) <= s.line()) ||
              (kind == "crate" && e.kind == EventKind::BREAK && std::holds_alternative<EventText>(e.data) &&
               std::get<EventText>(e.data) == "case") ||
              (kind == "rescue" && e.kind == EventKind::FREED);
    if (ok) credit(d, true);
  }

  const json& times = jget(d, "times");
  int64_t idx = jint(d, "idx");
  if (!times.is_array() || size_t(idx) >= times.size()) return;
  // Entries are judged in list order, at most one per tick. If the random shift put the next time
  // in the past as well, it is judged on the following tick.
  double left = to_num(times[size_t(idx)]) - s.t;
  // A burst counts when it comes within the window before the target time. This must run before
  // blasts is updated on the next line, since the new burst shows only as a difference from the
  // stored count.
  if (kind == "charge" && s.blasts > jint(d, "blasts") && left >= 0 && left <= route_num("window")) d["pass"] = true;
  d["blasts"] = s.blasts;
  if (left > 0) return;
  const json& rails = jget(d, "rails");
  bool ok = size_t(idx) < rails.size() && s.side() == to_int(rails[size_t(idx)]);
  if (kind == "guard") {
    // Leaks are compared with the count at the previous judgement, so an early leak spoils only
    // its own interval.
    ok = s.leaks == jint(d, "leaks");
    d["leaks"] = s.leaks;
  } else if (kind == "charge") {
    ok = jbool(d, "pass");
    d["pass"] = false;
  } else if (kind == "wind") {
    // A night that already has a result takes no more damage, so a win cannot turn into a breach
    // here.
    if (!ok && s.result.empty()) {
      s.hp -= jint(routes(), "wind_damage", 1);
      s.signal_fx(EventKind::OUCH, point(s.lane, 0.0), EventText("撞上风墙！"));
      if (s.hp <= 0) s.result = "breach";
    }
  } else if (kind == "haul") {
    if (ok) s.charge(jnum(jget(s.cfg, "rage"), "per_loot"));
  }
  d["idx"] = idx + 1;
  credit(d, ok);
}

int64_t Orbit::mark(const Trial& s) {
  const json& cfg = config();
  const json& d = jget(s.mission, "daily");
  const json& spec = jget(d, "task");
  double per = spec.is_array() && spec.size() > 7 ? to_num(spec[7]) : 0.0;
  double target = spec.is_array() && spec.size() > 6 ? to_num(spec[6]) : 0.0;
  double total = double(jint(d, "total"));
  // With task[6] at 3 and task[7] at 50, three credits add 150 and also earn the bonus, because
  // the target is inclusive.
  double score = double(s.points) + jnum(cfg, "combo") * double(s.longest) + total * per;
  if (total >= target) score += route_num("bonus");
  if (s.result == "win") score += jnum(cfg, "clear") + jnum(cfg, "shield") * double(s.hp);
  // The clamp keeps the value well inside the int64_t range, where the cast is defined, and below
  // 2^53, where doubles still hold whole numbers exactly.
  return int64_t(std::trunc(std::clamp(score, -9e15, 9e15)));
}

std::string Orbit::check_trace(const json& trace) {
  if (!trace.is_object()) return "the trace is not a JSON object";
  for (const char* key : {"choice", "frames", "lane"})
    if (!trace.contains(key)) return std::string("the trace has no \"") + key + "\"";
  const json& choice = trace["choice"];
  if (!is_int(choice)) return "\"choice\" is not an integer";
  if (to_int(choice) < 0 || to_int(choice) > 2) return "\"choice\" is outside 0..2";
  const json& lane = trace["lane"];
  if (!is_int(lane)) return "\"lane\" is not an integer";
  if (std::llabs(to_int(lane, 0, -1000000, 1000000)) > 910) return "\"lane\" is outside -910..910";
  const json& frames = trace["frames"];
  if (!frames.is_array()) return "\"frames\" is not a list";
  if (frames.size() > MAX_FRAMES) return "\"frames\" holds more than " + std::to_string(MAX_FRAMES) + " steps";
  for (size_t i = 0; i < frames.size(); ++i) {
    const json& v = frames[i];
    if (!is_int(v)) return "frame " + std::to_string(i) + " is not an integer";
    int64_t x = to_int(v, 0, -1000000, 1000000);
    // A frame is the aim in thousandths, with 3000 added when a burst is fired: 3250 means burst
    // and aim 0.25. Values from 911 to 2089 match neither form and are refused. verify decodes
    // frames the same way, so both must change together.
    if (x >= 2000) x -= 3000;
    if (std::llabs(x) > 910) return "frame " + std::to_string(i) + " is out of range";
  }
  return "";
}

Orbit::Ticket Orbit::read_ticket(const json& doc) {
  Ticket t;
  if (!doc.is_object()) {
    t.error = "the ticket is not a JSON object";
    return t;
  }
  if (!doc.contains("day")) {
    t.error = "the ticket has no \"day\"";
    return t;
  }
  const json& day = doc["day"];
  if (!day.is_number_integer() && !day.is_number_unsigned()) {
    t.error = "\"day\" is not an integer";
    return t;
  }
  // Compared without abs(): the most negative 64-bit day has no positive counterpart.
  if (day.is_number_unsigned() ? day.get<uint64_t>() > 100000000u
                               : day.get<int64_t>() < -100000000 || day.get<int64_t>() > 100000000) {
    t.error = "\"day\" is out of range";
    return t;
  }
  t.day = day.get<int64_t>();
  // Accepts a trace nested under "trace" or a document that is itself the trace with a day beside
  // its fields.
  t.trace = doc.contains("trace") ? doc["trace"] : doc;
  return t;
}

Orbit::Verdict Orbit::verify(const json& base, const json& chart, int64_t day, const json& trace) {
  Verdict out;
  out.error = check_trace(trace);
  // Checking first lets the code below index the keys and convert the numbers without further
  // tests.
  if (!out.error.empty()) return out;
  auto s = exercise(base, chart, day);
  // Set before the replay, so the caller can inspect the trial even when a later frame is refused.
  out.model = s;
  s->lane = double(to_int(trace["lane"])) * 0.001;
  int64_t choice = to_int(trace["choice"]);
  double draft_at = s->draft_at();
  const json& frames = trace["frames"];
  for (size_t i = 0; i < frames.size(); ++i) {
    if (!s->result.empty()) {
      out.error = "frame " + std::to_string(i) + " comes after the night ended";
      return out;
    }
    // Runs before the aim and the step of the same frame, and again on later frames while perk is
    // empty. Choice 0 evolves; 1 and 2 install the draft entry at that index, if there is one.
    if (s->t >= draft_at && s->perk.empty()) {
      if (choice == 0)
        s->evolve();
      else if (size_t(choice) < s->draft.size())
        s->install(s->draft[size_t(choice)]);
    }
    int64_t v = to_int(frames[i]);
    if (v >= 2000) {
      if (!s->burst()) {
        out.error = "frame " + std::to_string(i) + " fires a burst the meter cannot pay";
        return out;
      }
      v -= 3000;
    }
    s->aim = double(v) * 0.001;
    tick(*s);
    // tick has already counted this step's events, so dropping them keeps the list from growing
    // over a long trace.
    s->events.clear();
  }
  // A score needs a finished night, so a trace cut short is an error rather than a partial result.
  if (s->result.empty()) {
    out.error = "the trace ends before the night does";
    return out;
  }
  out.result = {{"score", mark(*s)}, {"win", s->result == "win"}, {"kills", s->kos}, {"combo", s->longest}};
  return out;
}

// Drops the reason for a refusal: callers get an empty object, and must use verify to learn the
// error.
json Orbit::replay(const json& base, const json& chart, int64_t day, const json& trace) {
  Verdict v = verify(base, chart, day, trace);
  return v.error.empty() ? v.result : json::object();
}

}  // namespace qv
