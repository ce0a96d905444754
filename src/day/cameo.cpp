/*
 * Brings returnee tickets on stage one at a time, lands each with an effect on the night's model,
 * and draws the scene from the same state. `begin` must run for each new model, because it ties
 * the queue to that model's serial. `tick` then starts a scene when it is due and clear, tracks
 * the target in flight, applies the effect once and lets the scene run out. `draw` changes nothing
 * and derives its motion from `age`, `side` and `landing`.
 */
#include "day/cameo.h"

#include <algorithm>
#include <cmath>

#include "day/counter_cast.h"
#include "day/market_view.h"
#include "kit/style.h"
#include "platform/json_util.h"
#include "shift/overtime.h"
#include "shift/trial.h"

namespace qv {

namespace {

using json = nlohmann::json;

constexpr float PI = float(M_PI);
constexpr double REACH = 0.89;     // a hush or boot target lies at most this deep
constexpr double TOUCHED = 0.97;   // the landing reaches monsters up to this depth

double S(double a, double b, double x) { return Style::smoothstep(a, b, x); }
Vec2 vec(Vec2f p) { return {p.x, p.y}; }

// Falls back to the row's first text when `lang` has no entry; a negative `lang` turns into a huge
// index and ends there too.
std::string text_in(const json& row, int lang) {
  if (!row.is_array() || row.empty()) return row.is_string() ? row.get<std::string>() : "";
  return to_str(row[size_t(lang) < row.size() ? size_t(lang) : 0]);
}

// Bosses aside, this also drops entries whose depth is not finite, which would break the distance
// comparisons and the sort in `land`.
bool ordinary(const WalkerPtr& e) { return e && !e->dead && !e->big && !e->ink && std::isfinite(e->p.y); }

// The ordinary monster nearest the heroine within `reach`, on `lane` (0: either).
Walker* mob(const Trial& m, int64_t lane, double reach) {
  // The strict comparison below keeps the earlier list entry when two monsters are equally near.
  Walker* best = nullptr;
  for (const WalkerPtr& e : m.enemies) {
    if (!ordinary(e) || double(e->p.y) > reach) continue;
    if (lane != 0 && m.on_lane(e->p.x) != lane) continue;
    if (!best || e->p.y < best->p.y) best = e.get();
  }
  return best;
}

double rage_value(const Trial& m, const char* key) { return jnum(jget(m.cfg, "rage"), key); }

}  // namespace

Cameo::Schedule Cameo::read_schedule(const json& cameo) {
  const json& s = jget(cameo, "schedule");
  Schedule out;
  out.first = jnum(s, "first");
  out.interval = jnum(s, "interval");
  out.retry = jnum(s, "retry", 1);
  out.flight = jnum(s, "flight", 1);
  out.pad = jnum(s, "pad");
  out.hold = jnum(s, "hold", 1);
  // The file's check refuses these; a record that slipped past must still not divide by zero.
  if (!(out.flight > 0)) out.flight = 1;
  // The negated test also catches NaN. With no delay, a ticket without a target would search again
  // on the next frame.
  if (!(out.retry > 0)) out.retry = 1;
  return out;
}

// A model with another serial leaves the cameo inert until `begin` runs again, so tickets cannot
// leak into a later night.
bool Cameo::armed_for(const Trial& m) const { return attempt != 0 && attempt == m.serial; }

double Cameo::ev(const std::string& key, double def) const { return jnum(spec, key, def); }

void Cameo::end_scene() {
  on_stage = false;
  current = {};
  marked.clear();
}

// Everything is cleared before the first early return, so a night that does not qualify leaves the
// cameo disarmed. Besides returnees, at least one delivery flag must be 1.
void Cameo::begin(CameoHost& h) {
  queue.clear();
  end_scene();
  age = haste = spare_charge = 0;
  applied = false;
  attempt = 0;
  const Trial* m = h.cameo_model();
  if (!m || h.cameo_daily() || h.cameo_preview() || jget(m->mission, "daily").is_object()) return;
  Market& market = h.cameo_market();
  std::vector<int> flags = h.cameo_delivery();
  if (market.returnees.empty() || std::find(flags.begin(), flags.end(), 1) == flags.end()) return;
  cfg = market.callbacks;
  schedule = read_schedule(cfg);
  queue = market.returnees;
  attempt = m->serial;
  due = schedule.first;
}

bool Cameo::allowed(CameoHost& h) const {
  const Trial* m = h.cameo_model();
  return m && armed_for(*m) && h.cameo_live() && !h.cameo_daily() && m->result.empty();
}

bool Cameo::unsafe(const CameoHost& h, const Trial& m) const {
  if (m.danger != 0 || m.ink.busy() || h.cameo_recovering() > 0 || h.cameo_knocking()) return true;
  if (m.target_pod && !m.target_pod->dead) return true;
  // Blocks both sides of the module pick: with a pad of 2 and the pick at 40, times strictly
  // between 38 and 42 are refused.
  if (std::fabs(m.draft_at() - m.t) < schedule.pad) return true;
  return m.t >= jnum(m.cfg, "alert_at") || m.boss != nullptr;
}

bool Cameo::room(const Trial& m) const {
  // The latest moment that must still be clear. At time 50 with a flight of 2 and a pad of 1 it is
  // 53; a quake at 60 with a safe lead of 8 then refuses the start, since 53 is past 52.
  const double horizon = m.t + schedule.flight + schedule.pad;
  if (horizon >= jnum(m.cfg, "alert_at")) return false;
  if (m.t < m.draft_at() && m.draft_at() <= horizon) return false;
  const json& camp = jget(m.cfg, "campaign");
  const json& quakes = jget(m.mission, "quakes");
  if (quakes.is_array() && m.quake >= 0 && size_t(m.quake) < quakes.size() &&
      horizon >= to_num(quakes[size_t(m.quake)]) - jnum(camp, "safe_lead"))
    return false;
  if (jint(m.mission, "goal", -1) >= 0 && !m.saved) {
    // Matters only while a rescue goal is open. Step numbers outside the gate list are skipped,
    // and so are gates already passed or beyond the horizon.
    for (const json& step : jget(camp, "rescue_steps")) {
      int64_t i = to_int(step);
      if (i < 0 || size_t(i) >= m.rules.gates.size()) continue;
      double gate = m.rules.gates[size_t(i)].time;
      if (gate > m.t && gate <= horizon) return false;
    }
  }
  return true;
}

void Cameo::tick(CameoHost& h, double dt) {
  // The negated comparison turns away NaN as well as negative frame times.
  if (!allowed(h) || !(dt >= 0)) return;
  Trial& m = *h.cameo_model();

  const double rage_max = rage_value(m, "max");
  // Held-back rage is paid out, and haste below keeps running, ahead of the `unsafe` test, so
  // danger does not suspend effects already earned.
  if (spare_charge > 0 && m.boost <= 0 && m.energy < rage_max) {
    m.charge(spare_charge);
    spare_charge = 0;
  }
  if (haste > 0) {
    const double rate = jnum(jget(jget(cfg, "events"), "hire"), "haste");
    // The last frame counts only the haste that is left: with 0.1 s left, a frame of 0.25 s and a
    // rate of 2, the cooldown drops by 0.2, not 0.5.
    m.shot_cd = std::max(0.0, m.shot_cd - std::min(haste, dt) * rate);
    haste = std::max(0.0, haste - dt);
  }
  // A landed scene plays out even while the night is unsafe.
  if (on_stage && applied) {
    age += dt;
    if (age < hold) return;
    // No return follows, so the next guest may start in this same frame if it is due and the night
    // is clear.
    end_scene();
  }
  if (unsafe(h, m)) return;  // nothing starts, and a flight stands still
  if (!on_stage) {
    if (!queue.empty() && m.t >= due && room(m)) start(h, m);
    return;
  }
  age += dt;
  // Runs before the landing test so that the effect and its burst use the target's position in
  // this frame.
  follow(h, m);
  if (age >= schedule.flight) land(h, m);
}

Vec2 Cameo::spot(CameoHost& h, const Trial& m, const Walker* target) const {
  const Style& cv = h.cameo_canvas();
  const float bottom = cv.skill_center().y;
  // Without a target the spot depends on `side`, which must be set first: side 1 gives x 118, side
  // -1 gives x 422.
  if (!target) return {270 - 152.0f * float(side), bottom - 126};
  Vec2 p = cv.project(vec(target->p)) - Vec2{0, 24};
  // The inner maximum keeps the upper bound from falling below 310, as `std::clamp` needs ordered
  // bounds.
  return {std::clamp(p.x, 63.0f, 477.0f), std::clamp(p.y, 310.0f, std::max(310.0f, bottom - 112))};
}

void Cameo::start(CameoHost& h, Trial& m) {
  const Market::Ticket& next = queue.front();
  const bool aimed = next.kind == "hush" || next.kind == "boot";
  Walker* target = aimed ? mob(m, 0, REACH) : nullptr;
  if (aimed && !target) {
    due = m.t + schedule.retry;  // the ticket waits at the head, the rest behind it
    return;
  }
  // Copied before the erase, which invalidates the reference `next`.
  current = next;
  queue.erase(queue.begin());
  on_stage = true;
  spec = jget(jget(cfg, "events"), current.kind);
  if (!spec.is_object()) spec = json::object();
  // `duration` takes precedence over `freeze`. The scene lasts at least until the effect has run
  // out: flight 1.2, freeze 2 and a configured hold of 3 give 3.2 seconds.
  double d = spec.contains("duration") ? ev("duration") : spec.contains("freeze") ? ev("freeze") : 0.0;
  hold = std::max(schedule.hold, schedule.flight + d);
  age = 0;
  applied = false;
  marked.clear();
  target_id = target ? target->uid : 0;
  side = target ? int(-m.on_lane(target->p.x)) : int(m.side());
  landing = spot(h, m, target);
  // The interval counts from this start, not from the scene's end; a scene that outlasts it still
  // blocks the next one through `on_stage`.
  due = m.t + schedule.interval;
  h.cameo_cue(jstr(spec, "sound"), -9, 1.06 + 0.035 * double(current.face % 3));
}

void Cameo::follow(CameoHost& h, Trial& m) {
  // Zero means the guest never had a target or has lost the last one; `landing` then stays fixed.
  if (target_id == 0) return;
  // A living target is kept even when it has moved deeper than REACH; that limit applies only to
  // picking a new one.
  for (const WalkerPtr& e : m.enemies)
    if (e && e->uid == target_id && !e->dead && std::isfinite(e->p.x) && std::isfinite(e->p.y)) {
      landing = spot(h, m, e.get());
      return;
    }
  // The target died or left: the nearest on its lane takes over, else on either.
  Walker* next = mob(m, -side, REACH);
  if (!next) next = mob(m, 0, REACH);
  if (!next) {
    target_id = 0;  // the landing stays where it was
    return;
  }
  target_id = next->uid;
  side = int(-m.on_lane(next->p.x));
  landing = spot(h, m, next);
}

void Cameo::land(CameoHost& h, Trial& m) {
  // Switches `tick` to its landed branch, so the effect is given once per scene.
  applied = true;
  const std::string& kind = current.kind;
  if (kind == "hush" || kind == "boot") {
    const bool boot = kind == "boot";
    std::vector<Walker*> near;
    for (const WalkerPtr& e : m.enemies)
      if (ordinary(e) && double(e->p.y) <= TOUCHED && (!boot || m.on_lane(e->p.x) == -side)) near.push_back(e.get());
    // Nearest first, with ties left in list order, so the cut below takes the front ones: depths
    // 0.7, 0.2 and 0.5 with two targets leave 0.2 and 0.5.
    std::stable_sort(near.begin(), near.end(), [](const Walker* a, const Walker* b) { return a->p.y < b->p.y; });
    size_t most = size_t(std::max<int64_t>(0, jint(spec, "targets")));
    if (near.size() > most) near.resize(most);
    for (Walker* e : near) {
      if (boot) {
        // The push stops at depth 1.02: a monster at 0.95 pushed by 0.2 ends there rather than at
        // 1.15. Taking the maximum for `frozen` never shortens a longer freeze.
        e->p.y = std::min(1.02f, e->p.y + float(ev("push")));
        e->frozen = std::max(e->frozen, ev("stun"));
      } else {
        e->frozen = std::max(e->frozen, ev("freeze"));
      }
      e->stagger = std::max(e->stagger, 0.16);
      marked.push_back(e->uid);
    }
  } else if (kind == "hire") {
    haste = ev("duration");
  } else if (kind == "inspect") {
    const int64_t shield = jint(spec, "shield");
    Trial::Rank raised = m.rank;
    // The rank's hp and the current hp rise by the same amount, so the gap between them stays as
    // it was.
    raised.hp += double(shield);
    m.rank = raised;
    m.hp += shield;
  } else if (kind == "perfect") {
    const int64_t more = jint(spec, "hammers");
    m.hammers += more;
    m.signal_fx(EventKind::SPLIT, point(m.lane, 0.1), more);
  } else if (kind == "thanks") {
    const double charge = ev("charge");
    const double max = rage_value(m, "max");
    if (m.boost > 0) {
      // During a burst the charge becomes burst time in proportion to the meter: 50 of 100 with a
      // duration of 6 adds 3 seconds.
      if (max > 0) m.boost += rage_value(m, "duration") * charge / max;
    } else {
      // Worked out from the energy before the charge is added: 80 plus 50 on a meter of 100 holds
      // back 30, which `tick` pays out later.
      spare_charge = std::max(0.0, m.energy + charge - max);
      m.charge(charge);
    }
  }
  h.cameo_cue(jstr(spec, "impact"), -8, kind == "boot" ? 0.8 : 1.15);
  h.cameo_burst(landing, Color::hex(jstr(spec, "color", "ffffff")), 86, 0.29);
}

// --- drawing ---------------------------------------------------------------------

void Cameo::draw(Style& ui, CameoHost& h) const {
  const Trial* mp = h.cameo_model();
  // The order matters: `allowed` rejects a null model before `unsafe` receives it. Danger hides a
  // landed scene too, although its clock runs on.
  if (!on_stage || !allowed(h) || unsafe(h, *mp)) return;
  const Trial& m = *mp;
  const float flight = float(schedule.flight);
  // `u` keeps growing after touchdown while `f` stops at 1. With a flight of 2 and an age of 3,
  // `u` is 1.5, `f` is 1 and `impact` is 1 second.
  const float u = float(age) / flight;
  const float f = std::clamp(u, 0.0f, 1.0f);
  const float fade = float(1 - S(hold - 0.41, hold, age));
  const float k = 0.7f * fade * float(S(0, 0.21, u));
  const float sd = float(side);
  const Vec2 perch{270 - 205 * sd, 408 + 10 * std::sin(float(3 * age))};
  const float impact = float(age) - flight;
  // A half sine over the first 0.39 seconds after landing, zero before and after, that drives the
  // squash and bounce.
  const float hit = std::sin(PI * std::clamp(impact / 0.39f, 0.0f, 1.0f));
  const Color tint = Color::hex(jstr(spec, "color", "ffffff"));
  const std::string& kind = current.kind;
  const std::string icon = jstr(spec, "icon");

  if (kind == "hush") {
    CounterCast::visitor(ui, current, perch, u, k, 0, sd);
    if (u >= 0.32f && impact < 0.36f) {
      const float g = std::clamp((u - 0.32f) / 0.68f, 0.0f, 1.0f);
      const Vec2 from = perch + Vec2{34 * sd, -30};
      // The term 4g(1 - g) is 0 at both ends and 1 halfway, so the throw arcs 83 above the
      // straight line and still ends on `landing`.
      Vec2 p = from + (landing - from) * g - Vec2{0, 83 * 4 * g * (1 - g)};
      ui.icon(std::string("cc_mochi"), p, 46 * (1 + 0.5f * hit), 9 * g);
    }
  } else if (kind == "boot") {
    const Vec2 from{270 + 150 * sd, 313};
    Vec2 p = from + (landing - from) * (f * f) - Vec2{0, 43 * hit};
    float spin = -2 * PI * f * sd;
    if (impact > 0.32f) {
      // From 0.32 seconds after impact the guest arcs back to the perch within 0.69 seconds,
      // turning the other way.
      const float g = std::clamp((impact - 0.32f) / 0.69f, 0.0f, 1.0f);
      p = landing + (perch - landing) * g - Vec2{0, 63 * 4 * g * (1 - g)};
      spin = 2 * PI * g * sd;
    }
    CounterCast::visitor(ui, current, p, u, k, spin, sd);
  } else if (kind == "hire") {
    const float down = float(S(0, 1, f));
    const Vec2 p = perch + Vec2{-65 * sd, -76} * (1 - down);
    const float shown = 1 - float(S(0.96, 1.35, u));
    if (shown > 0.01f) {
      const Vec2 claw = p - Vec2{0, 70 * k};
      ui.line({claw.x, 265}, claw, CounterCast::DARK.with_alpha(0.85f * shown), 3);
      ui.icon(std::string("cc_claw"), claw, 58 * k, 0, Color(1, 1, 1, shown));
    }
    CounterCast::visitor(ui, current, p, u, k, 0, sd);
    if (impact > 0) {
      // The spray restarts every half flight: with a flight of 2 and 1.5 seconds since landing,
      // its progress is 0.5.
      const double half = flight / 2;
      CounterCast::_spray(ui, perch + Vec2{40 * sd, -20}, std::fmod(impact, half) / half, tint, 44);
    }
  } else {
    // A parachute drop.
    const Vec2 p = landing - Vec2{float(9 * std::sin(5 * age)) * (1 - f), 146 * (1 - f)};
    const float canopy = 90 * k * (1 - float(S(0.85, 1.18, u)));
    if (canopy > 1) {
      const Vec2 top = p - Vec2{0, 86 * k};
      ui.draw_arc(top, canopy, PI, 2 * PI, 24, tint, 2.5f, true);
      std::vector<Vec2> dome;
      // Angles from PI to 2 PI have a negative sine, which points up on the canvas, so the 17
      // points form a dome flattened to 0.62.
      for (int i = 0; i <= 16; ++i) dome.push_back(top + Vec2{std::cos(PI + PI * i / 16), 0.62f * std::sin(PI + PI * i / 16)} * canopy);
      ui.draw_colored_polygon(dome, tint.with_alpha(0.92f));
      ui.line(top - Vec2{0.5f * canopy, 0.45f * canopy}, top + Vec2{0.5f * canopy, -0.45f * canopy},
              Color(1, 1, 1, 0.45f), 5);  // the light stripe
      for (float s : {-1.0f, 1.0f}) ui.line(top + Vec2{s * canopy, 0}, p - Vec2{0, 30 * k}, CounterCast::DARK, 1.5f);
    }
    CounterCast::visitor(ui, current, p, u, k, 0, sd);
    if (u < 1.2f) {
      const Vec2 box = p + Vec2{0, 18 * k};
      ui.box({box.x - 22 * k, box.y - 14 * k, 44 * k, 28 * k}, Color::rgb(0x9a6235), 6 * k, tint, 2.5f);
    }
    if (u > 0.94f && u < 1.63f) {
      const float g = float(S(0.94, 1.63, u));
      ui.icon(icon, landing + Vec2{106 * sd * g, -60 * g}, 56 * std::min(1.0f, fade + 0.2f), 2 * PI * g);
    }
  }

  if (applied || impact >= 0) {
    CounterCast::_spray(ui, landing, impact / 0.57, tint, 100);
    const float low = 265, high = ui.skill_center().y - 75;
    // Monsters are found again by uid in each frame because they may have left the list since the
    // landing; such a uid simply draws nothing.
    for (int64_t uid : marked)
      for (const WalkerPtr& e : m.enemies) {
        if (!e || e->uid != uid || e->dead || !(e->frozen > 0)) continue;
        Vec2 p = ui.project(vec(e->p)) - Vec2{0, 46 * Style::size_at(e->p.y)};
        if (p.y < low || p.y > high) continue;
        if (kind == "hush") {
          ui.icon(std::string("cc_mochi"), p, 39 * fade, 0.2f * std::sin(float(9 * age + uid)));
        } else if (kind == "boot" && impact < 0.37f) {
          ui.gem(p, 16 * (1 - impact / 0.37f), tint, float(6 * age), 5);
        }
      }
  }
  caption(ui, h);
}

void Cameo::caption(Style& ui, CameoHost& h) const {
  const Trial& m = *h.cameo_model();
  const int lang = h.cameo_language();
  const json& lines = jget(spec, "lines");
  std::string line;
  // Varies the line by guest, slot and station: 2 + 1 + 5 = 8 picks index 2 of three lines.
  // Negative sums count as 0.
  if (lines.is_array() && !lines.empty())
    line = text_in(lines[size_t(std::max(0, current.face + current.slot + h.cameo_level())) % lines.size()], lang);
  const Market& market = h.cameo_market();
  std::string name;
  if (current.inspector) {
    name = text_in(jget(jget(cfg, "inspection"), "name"), lang);
  } else if (current.face >= 0 && size_t(current.face) < market.cfg.faces.size()) {
    // The language is clamped because it indexes the name directly; a face outside the table
    // leaves the name empty.
    name = market.cfg.faces[size_t(current.face)][size_t(std::clamp(lang, 0, 2))];
  }
  bool truck = m.extra && m.extra->active && m.extra->kind == "truck" && !m.extra->paid;
  // An unpaid truck or a subtitle moves the caption from y 185 down to 240 and widens it from 286
  // to 304.
  const bool low = truck || h.cameo_subtitle();
  const float w = low ? 304 : 286, y = low ? 240 : 185;
  const Color tint = Color::hex(jstr(spec, "color", "ffffff"));
  const float fade = float(1 - S(hold - 0.41, hold, age));
  ui.box({270 - w / 2, y - 25, w, 50}, Color::rgb(0x0e1d3d).with_alpha(0.94f * fade), 16, tint.with_alpha(fade), 2,
         4);
  const Vec2 face{270 - w / 2 + 28, y};
  ui.icon(CounterCast::face_key(0, current.face), face, 40, 0.12f * std::sin(float(7 * age)), Color(1, 1, 1, fade));
  const float tx = 270 + 22, width = w - 58;
  MarketView::fit(ui, name + " · " + line, {tx, y - 9}, width, 17, Style::MILK.with_alpha(fade), 1);
  MarketView::fit(ui, text_in(jget(spec, "effect"), lang), {tx, y + 13}, width, 16, tint.with_alpha(fade), 1);
}

}  // namespace qv
