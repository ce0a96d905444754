/*
 * Runs one visit to the market, from seating the first two guests to the closing report. start
 * rebuilds the whole state from the configuration and the host; after that tick moves the timers
 * on while the mode is open, and tap turns touches into actions or mode changes. Orders are dealt
 * out in sequence by _seat, and a guest ends by a delivery or by running out of patience, both of
 * which go through a timed pose before the seat is filled again. When both seats stay empty, tick
 * closes the visit.
 */
#include "day/market.h"

#include <algorithm>
#include <cmath>

#include "platform/json_util.h"

namespace qv {

namespace {

// The second remainder makes negative input wrap: -1 with n = 3 gives 2. An empty range gives 0
// instead of dividing by zero.
int posmod(int a, int n) { return n <= 0 ? 0 : ((a % n) + n) % n; }

}  // namespace

const char* Market::mode_name(Mode m) {
  switch (m) {
    case Mode::open: return "open";
    case Mode::paused: return "paused";
    case Mode::goals: return "goals";
    case Mode::confirm: return "confirm";
    case Mode::exit: return "exit";
    case Mode::report: return "report";
  }
  return "open";
}

std::string Market::words(const char* zh, const char* en, const char* ja) const {
  return language == 1 ? en : language == 2 ? ja : zh;
}

const Market::Job& Market::job(int kind) const {
  // One shared empty job stands in for an index out of range, so the returned reference is valid
  // for every kind.
  static const Job none;
  if (kind < 0 || kind >= int(cfg.jobs.size())) return none;
  return cfg.jobs[kind];
}

// ---------------------------------------------------------------- the visit

void Market::start(MarketHost& h) {
  // ready is not reset with the rest, so the assets are requested once for this object and not on
  // every visit.
  if (!ready) {
    h.market_assets();
    ready = true;
  }
  language = std::clamp(h.market_language(), 0, 2);
  level = h.market_level();
  preview = h.market_preview();
  visits.clear();
  returnees.clear();
  inspection.reset();
  active = true;
  mode = Mode::open;
  elapsed = clock = toast_time = 0;
  toast.clear();
  last_sound = -2;
  // Until this becomes true the clock and the guests' patience stand still, although poses and
  // arrival animations already run.
  started = false;
  issued = served = missed = streak = combo = 0;
  fast = urgent = help = angry = changed = 0;
  earned = 0;
  just_unlocked.clear();
  hand = -1;
  anchor = grab = {};
  kit = 0;
  cores.clear();
  kits.clear();
  focus = 0;
  cargo.fill(0);
  guests = {};

  // The plan of the last row that this station has reached; below every row, the first.
  station = 0;
  for (size_t i = 0; i < cfg.plans.size(); ++i)
    if (cfg.plans[i].from <= level) station = int(i);
  plan = cfg.plans.empty() ? Plan{} : cfg.plans[station];
  jobs = plan.orders;
  int shift = level - plan.from;
  // Each level after the plan's first starts the same list one order later: level 5 on a plan from
  // 3 begins with order 2. The empty check also protects the remainder from a zero size.
  if (level > 1 && shift > 0 && !jobs.empty())
    std::rotate(jobs.begin(), jobs.begin() + shift % int(jobs.size()), jobs.end());

  const Inspection& in = cfg.inspection;
  // Must follow the rotation, because the slot counts places in the final sequence. The job is
  // copied before its fields are replaced, so the configured one keeps its own values.
  if (level == in.level && !h.market_daily() && in.slot < int(jobs.size())) {
    jobs[in.slot] = in.item;
    Job j = job(in.item);
    j.name = in.product;
    j.cost = in.cost;
    j.effect = in.offer;
    inspection = j;
  }

  before = best(h, level);
  total = stars(h.market_save());
  boost = 0;
  // boost is the number of thresholds reached, and each upgrade below asks for a minimum count, so
  // they add up.
  for (const auto& row : cfg.goal_reward)
    if (row.threshold <= total) ++boost;

  limit = cfg.storage + (boost >= 1 ? cfg.upgrades.storage : 0);
  double f = boost >= 2 ? cfg.upgrades.time : 1.0;
  delays = {cfg.wood_time * f, cfg.metal_time * f};
  // The starting stock is capped by the storage limit, which therefore has to be worked out first.
  int s = boost >= 3 ? std::min(cfg.upgrades.stock, limit) : 0;
  stock = {s, s};
  batch = cfg.batch + (boost >= 6 ? cfg.upgrades.batch : 0);
  busy = {0, 0};
  flash = {0, 0};
  last_gain = {0, 0};
  cds = {0, 0, 0};

  // Seating reads jobs, plan, boost and inspection, so it comes after them.
  _seat(h, 0);
  _seat(h, 1);
  if (inspection) {
    // The two seats have just received orders 0 and 1, so the slot number serves as the seat
    // number here.
    focus = in.slot;
    h.market_cue("dispatch", -12, 1.14);
  }
}

void Market::leave() {
  active = false;
  visits.clear();
  returnees.clear();
  inspection.reset();
}

int Market::waiting() const { return std::max(0, int(jobs.size()) - issued); }

// Guests in the hush and hire poses can still be served; those in boot, joy and leave cannot.
bool Market::serving(const Guest& g) const {
  return g.seated && (g.tool.empty() || g.tool == "hush" || g.tool == "hire");
}

const Market::Job& Market::recipe(const Guest& g) const {
  if (g.inspector && inspection) return *inspection;
  return job(g.kind);
}

std::string Market::guest_name(const Guest& g) const {
  if (g.inspector) return words(cfg.inspection.name);
  if (g.face < 0 || g.face >= int(cfg.faces.size())) return "";
  return words(cfg.faces[g.face]);
}

bool Market::inspection_on_time(const Guest& g) const {
  // minimum is a share of the patience: at 0.5, a guest with a limit of 60 must have 30 or more
  // left.
  return g.inspector && g.left >= g.limit * cfg.inspection.minimum;
}

int Market::need(int i) const {
  if (i < 0 || i > 1) return 0;
  const Guest& g = current();
  // A guest who can't be served needs nothing and gives 0. That is why prepared tests serving as
  // well as the two amounts.
  if (!serving(g)) return 0;
  return std::max(0, recipe(g).cost[i] - stock[i]);
}

bool Market::prepared() const { return serving(current()) && need(0) == 0 && need(1) == 0; }

void Market::note(const std::string& text, double seconds) {
  toast = text;
  toast_time = seconds;
}

void Market::_visit(const std::string& kind, const Guest& g) {
  visits.push_back({kind, g.face, g.inspector, g.slot, g.kind, clock, g.left, g.rush});
}

void Market::_pose(Guest& g, const std::string& tool, double duration) {
  g.tool = tool;
  g.time = 0;
  g.duration = duration;
}

// ---------------------------------------------------------------- guests

void Market::_seat(MarketHost& h, int i, int replace) {
  // Clearing the seat before looking for an order leaves it empty when none is left, and tick
  // relies on that to end the visit.
  guests[i] = Guest{};
  if (replace < 0 && waiting() == 0) return;
  // With replace the newcomer takes over the order of the guest before, and issued stays as it is;
  // otherwise the next order is used up.
  int n = replace >= 0 ? replace : issued++;
  const Guest& other = guests[1 - i];
  int faces = std::max(1, int(cfg.faces.size()));
  int face = cfg.faces_order.empty()
                 ? 0
                 : cfg.faces_order[posmod(n + level - 1 + changed, int(cfg.faces_order.size()))];
  // A replacement is an ordinary guest, so an inspector sent away does not come back for the same
  // order.
  bool inspector = inspection && n == cfg.inspection.slot && replace < 0;
  if (inspector) {
    face = cfg.inspection.face;
  } else {
    // At least three faces, so at most two are ruled out and this ends.
    for (int tries = 0; tries < faces; ++tries) {
      // Avoids the face at the other seat and the inspector's, so that no two guests at the
      // counter look alike.
      bool clash = (other.seated && face == other.face) || (inspection && face == cfg.inspection.face);
      if (!clash) break;
      face = (face + 1) % faces;
    }
  }
  // rush_at counts orders from 1, while n starts at 0.
  bool rush = level >= cfg.rush_from && std::count(cfg.rush_at.begin(), cfg.rush_at.end(), n + 1) > 0;
  double patience = 0;
  if (inspector) {
    patience = cfg.inspection.patience;
  } else {
    double factor = face < int(cfg.time_factors.size()) ? cfg.time_factors[face] : 1.0;
    patience = plan.patience * factor;
    if (boost >= 5) patience += cfg.upgrades.patience;
    patience += h.market_helper_seconds();
    // The rush factor comes last and so cuts the bonuses as well: (40 + 5 + 3) * 0.5 leaves 24.
    if (rush) patience *= cfg.rush_factor;
  }
  Guest& g = guests[i];
  g.seated = true;
  g.slot = n;
  g.kind = n < int(jobs.size()) ? jobs[n] : 0;
  g.inspector = inspector;
  g.face = face;
  g.rush = rush;
  g.left = g.limit = patience;
  _visit("arrive", g);
}

void Market::_guests_tick(MarketHost& h, double dt) {
  for (int i = 0; i < 2; ++i) {
    Guest& g = guests[i];
    if (!g.seated) continue;
    g.age += dt;
    if (!g.tool.empty()) {
      g.time += dt;
      if (g.tool == "hire") {
        g.worker -= dt;
        // A long frame may hold several work steps. With 0.2 left, a period of 0.8 and a frame of
        // 2 s, the timer goes from -1.8 to 0.6 and _worked runs three times. A period of zero or
        // less would loop forever without the second test.
        while (g.worker <= 0 && cfg.worker_period > 0) {
          g.worker += cfg.worker_period;
          _worked(h, g);
        }
      }
      if (g.time >= g.duration) {
        std::string pose = g.tool;
        // After a boot the same order gets a new guest, after joy or leave the next order is
        // seated, and hush or hire returns the guest to plain waiting.
        if (pose == "boot") {
          _seat(h, i, g.slot);
        } else if (pose == "joy" || pose == "leave") {
          _seat(h, i);
        } else {
          _pose(g, "", 0);
        }
      }
      continue;  // a guest in a pose loses no patience
    }
    if (!started) continue;
    g.left = std::max(0.0, g.left - dt);
    // warned lets the warning through once per guest, even if the patience stays low for many
    // frames.
    if (!g.warned && g.left <= g.limit * cfg.warning) {
      g.warned = true;
      ++angry;
      _visit("warn", g);
      if (h.market_ali()) h.market_say("rush");
      h.market_cue("squeak", -10, 1.12, 0.34);
    }
    // The leave pose set here makes later ticks skip the patience part, so a miss is counted once.
    if (g.left <= 0) {
      streak = 0;
      ++missed;
      _visit("miss", g);
      if (i == focus) hand = -1;
      _pose(g, "leave", cfg.leave);
      h.market_cue("gasp", -10, 0.95);
    }
  }
  _other();
}

void Market::_other() {
  int o = 1 - focus;
  // Focus moves only when its own guest can't be served and the other can; a player's choice
  // between two waiting guests is left alone.
  if (!serving(guests[focus]) && serving(guests[o])) {
    hand = -1;
    focus = o;
  }
}

void Market::deliver(MarketHost& h) {
  // This guarantees enough of both materials, so the subtraction below can't take the stock under
  // zero.
  if (!prepared()) return;
  Guest& g = guests[focus];
  const Job spec = recipe(g);
  hand = -1;
  stock[0] -= spec.cost[0];
  stock[1] -= spec.cost[1];
  bool on_time = inspection_on_time(g);
  ++served;
  _visit("deliver", g);
  if (on_time) _visit("inspect", g);
  ++streak;
  combo = std::max(combo, streak);
  if (g.rush) ++urgent;
  if (g.left > g.limit * cfg.speed_threshold) ++fast;
  if (!h.market_ali() && (served == 1 || served == orders())) h.market_say("craft_1");
  // Has to be read before the flag is set, since it decides which message appears.
  bool first = cargo[g.kind] == 0;
  cargo[g.kind] = 1;
  if (spec.core >= 0 && std::find(cores.begin(), cores.end(), spec.core) == cores.end()) cores.push_back(spec.core);
  _pose(g, "joy", cfg.delivery);
  // The pitch climbs with the streak from 1.01 to 1.25 and stays there from the fifth delivery on.
  h.market_cue(streak >= 3 ? "star_3" : "repair", -9, 0.95 + 0.06 * std::min(streak, 5));
  if (first)
    note(words("夜战 · ", "Tonight · ", "夜戦 · ") + words(spec.effect), 0.95);
  else
    note(words("连单加星！", "Keep the streak!", "連続納品！"), 0.95);
  if (g.inspector) {
    // note keeps a single text, so this replaces the message set just before it.
    note(words(on_time ? cfg.inspection.reward : cfg.inspection.ordinary), 2);
    h.market_cue(on_time ? "perfect" : "bonk25", -8, 1.04);
  }
  // The joy pose has made the focused guest unservable, so this passes the focus on if the other
  // one is waiting.
  _other();
}

// ---------------------------------------------------------------- frame and modes

void Market::tick(MarketHost& h, double dt) {
  if (mode != Mode::open || !active) return;
  dt = std::max(0.0, dt);
  elapsed += dt;
  toast_time = std::max(0.0, toast_time - dt);
  if (started) clock += dt;
  for (int i = 0; i < 2; ++i) {
    if (busy[i] > 0) {
      busy[i] = std::max(0.0, busy[i] - dt);
      // Runs once per job, on the step that brings busy to zero; an idle entry is skipped by the
      // outer test.
      if (busy[i] == 0) _supply(h, i, batch);
    }
    flash[i] = std::max(0.0, flash[i] - dt);
  }
  for (double& cd : cds) cd = std::max(0.0, cd - dt);
  _guests_tick(h, dt);
  if (!guests[0].seated && !guests[1].seated) close(h);
}

void Market::_leave_open() { cancel_touch(); }

void Market::exit_choice(MarketHost& h) {
  if (!started) return h.market_bench();
  _leave_open();
  mode = Mode::confirm;
}

void Market::close(MarketHost& h) {
  _leave_open();
  mode = Mode::report;
  _kits(h);
  _handover(h);
  if (preview) return;
  // Only an improvement on the earlier result counts: a grade of 3 after a 1 earns 2, a repeat
  // earns nothing. A preview has returned before this and saves nothing.
  earned = std::max(0, grade() - before);
  if (earned > 0) {
    h.market_save()["day_badge_" + std::to_string(level)] = grade();
    // Picks the thresholds crossed by this gain, so total may only be raised after the loop. With
    // several crossed, the last one's text remains.
    for (const auto& row : cfg.goal_reward)
      if (total < row.threshold && row.threshold <= total + earned) just_unlocked = words(row.text);
    total += earned;
    h.market_persist();
  }
  h.market_cue(grade() > 0 ? "star_3" : "gasp", -7);
}

void Market::pause() {
  if (mode == Mode::open) {
    _leave_open();
    mode = Mode::paused;
  } else if (mode == Mode::paused) {
    mode = Mode::open;
  }
}

void Market::back(MarketHost& h) {
  switch (mode) {
    case Mode::goals:
    case Mode::paused:
    case Mode::confirm:
    case Mode::exit: mode = Mode::open; return;
    case Mode::open:
      if (started) {
        _leave_open();
        mode = Mode::exit;
        return;
      }
      return h.market_home();
    case Mode::report: return h.market_home();
  }
}

void Market::action(MarketHost& h) {
  switch (mode) {
    case Mode::open: return exit_choice(h);
    case Mode::report:
      // The chosen kit is loaded before the change to the night.
      load_kit(h);
      return h.market_night();
    default: mode = Mode::open; return;
  }
}

void Market::step_kit(int by) {
  // Wraps at both ends: with three kits, one step back from 0 gives 2.
  if (kits.size() >= 2) kit = posmod(kit + by, int(kits.size()));
}

void Market::tap(MarketHost& h, Vec2 p, int touch) {
  // Every mode but open handles the touch itself and returns, so the counter behind a panel
  // doesn't react.
  switch (mode) {
    case Mode::report:
      if (PLAY.has_point(p)) return action(h);
      if (MANUAL.has_point(p)) return h.market_bench();
      if (REDO.has_point(p)) return h.market_redo();
      if (BACK.has_point(p)) return h.market_home();
      if (kits.size() >= 2 && (PREV.has_point(p) || NEXT.has_point(p))) {
        step_kit(PREV.has_point(p) ? -1 : 1);
        h.market_cue("tap", -10);
      }
      return;
    case Mode::paused:
      if (PAUSE.has_point(p) || RESUME.has_point(p)) mode = Mode::open;
      else if (BACK.has_point(p)) mode = Mode::exit;
      return;
    case Mode::goals:
      if (RESUME.has_point(p) || BACK.has_point(p) || TASK.has_point(p)) mode = Mode::open;
      return;
    case Mode::confirm:
    case Mode::exit:
      if (RESUME.has_point(p) || BACK.has_point(p)) {
        mode = Mode::open;
      } else if (DIALOG.has_point(p)) {
        // The two dialogs share their buttons; confirming goes home from exit but closes the visit
        // and shows the report from confirm.
        if (mode == Mode::exit) h.market_home();
        else close(h);
      }
      return;
    case Mode::open: break;
  }
  if (BACK.has_point(p)) return back(h);
  if (PAUSE.has_point(p)) return pause();
  if (TASK.has_point(p)) {
    _leave_open();
    mode = Mode::goals;
    h.market_cue("tap", -10);
    return;
  }
  if (DONE.has_point(p)) {
    // The button takes the touch even while something is held, so it doesn't fall through to the
    // table.
    if (hand < 0) exit_choice(h);
    return;
  }
  for (int i = 0; i < 2; ++i) {
    Vec2 shift{SEAT_SHIFT * i, 0};
    auto moved = [&](Rect r) { return Rect{r.x + shift.x, r.y, r.w, r.h}; };
    // Tested before the hand check, because feeding also has to work while something is held. The
    // areas of the second seat are those of the first moved by SEAT_SHIFT.
    if (moved(FEED).has_point(p)) return feed(h, i);
    if (hand < 0 && (moved(CARD).has_point(p) || moved(GUEST).has_point(p))) {
      if (serving(guests[i])) {
        focus = i;
        toast_time = 0;
        h.market_cue("tap", -10);
      }
      return;
    }
  }
  for (int k = 0; k < 3; ++k)
    if (Rect{TOOL.x, TOOL.y + TOOL_STEP * k, TOOL.w, TOOL.h}.has_point(p)) return use_tool(h, k);
  if (hand < 0 && TABLE.has_point(p)) _begin(h, p, touch);
}

}  // namespace qv
