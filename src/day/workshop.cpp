#include "day/workshop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/json_util.h"
#include "shift/config_check.h"

namespace qv {

namespace {

constexpr const char* WORKSHOP_FILE = "config/workshop.json";
constexpr const char* TRIALS_FILE = "config/trials.json";

// The pictures and tool sounds the bench puts into the shared tables at every opening.
constexpr std::pair<const char*, const char*> PICTURES[] = {
    {"ws_station", "art/ws_moon_station.png"}, {"ws_mat", "art/ws_mat17.webp"}};
constexpr const char* MOODS[3] = {"look", "gasp", "joy"};
constexpr const char* TOOL_SOUNDS[3] = {"ws_tool_crank", "ws_tool_press", "ws_tool_wheel"};

std::string key_at(const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; }

void check_texts_list(Checker& c, const json& v, const std::string& key, size_t n) {
  if (!c.list(v, key, n)) return;
  for (size_t i = 0; i < n; ++i) c.texts(v[i], key_at(key, i));
}

void check_piece(Checker& c, const json& row, const std::string& at) {
  if (!c.object(row, at)) return;
  for (const char* k : {"key", "name", "effect"}) c.text(jget(row, k), at + "." + k);
  const json& craft = jget(row, "craft");
  std::string ck = at + ".craft";
  if (!c.object(craft, ck)) return;
  for (const char* k : {"tool", "mode", "hint"}) c.text(jget(craft, k), ck + "." + k);
  std::string mode = jstr(craft, "mode");
  if (mode == "crank") {
    c.at_least(jget(craft, "stroke"), ck + ".stroke", 0);
    c.at_least(jget(craft, "axis_ratio"), ck + ".axis_ratio", 0);
    c.above(jget(craft, "strokes"), ck + ".strokes", 0);
  } else if (mode == "press") {
    c.at_least(jget(craft, "axis_ratio"), ck + ".axis_ratio", 0);
    c.above(jget(craft, "distance"), ck + ".distance", 0);
  } else if (mode == "wheel") {
    c.at_least(jget(craft, "min_radius"), ck + ".min_radius", 0);
    c.above(jget(craft, "max_radius"), ck + ".max_radius", 0);
    c.above(jget(craft, "max_step"), ck + ".max_step", 0);
    c.above(jget(craft, "degrees"), ck + ".degrees", 0);
  } else if (jget(craft, "mode").is_string()) {
    c.fail(ck + ".mode", "must be crank, press or wheel");
  }
}

// The `day` rows and the paths they lead to, in config/trials.json.
std::string check_settings(const json& settings) {
  Checker c(TRIALS_FILE);
  const json& day = jget(settings, "day");
  if (c.list(day, "day", 3)) {
    if (day.size() != 3) c.fail("day", "must hold exactly three pieces");
    for (size_t i = 0; i < day.size(); ++i) check_piece(c, day[i], key_at("day", i));
  }
  const json& shifts = jget(settings, "shifts");
  if (c.object(shifts, "shifts")) {
    c.number(jget(shifts, "up_bonus"), "shifts.up_bonus");
    const json& paths = jget(shifts, "paths");
    if (c.object(paths, "shifts.paths")) {
      int seen[3][3] = {};
      for (auto it = paths.begin(); it != paths.end(); ++it) {
        std::string at = "shifts.paths." + it.key();
        const json& row = it.value();
        if (!c.list(row, at, 7)) continue;
        c.text(row[0], at + "[0]");
        c.text(row[1], at + "[1]");
        c.colour(row[4], at + "[4]");
        bool ok = c.whole(row[5], at + "[5]", 0) && c.whole(row[6], at + "[6]", 0);
        int a = ok ? int(to_int(row[5])) : -1, b = ok ? int(to_int(row[6])) : -1;
        if (ok && (a > 2 || b > 2 || a == b)) c.fail(at, "must name two different pieces 0..2");
        else if (ok) ++seen[a][b];
      }
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
          if (a != b && seen[a][b] != 1)
            c.fail("shifts.paths", "needs exactly one path for pieces " + std::to_string(a) + " then " +
                                       std::to_string(b));
    }
  }
  return c.fault.value_or("");
}

std::string check_workshop(const json& file) {
  Checker c(WORKSHOP_FILE);
  for (const BenchNumber& n : BENCH_NUMBERS) {
    const json& v = jget(file, n.key);
    if (n.above ? c.above(v, n.key, n.lo) : c.at_least(v, n.key, n.lo))
      if (to_num(v) > n.hi) c.fail(n.key, "must be at most " + std::to_string(int(n.hi)));
  }
  check_texts_list(c, jget(file, "jobs"), "jobs", 4);
  const json& quips = jget(file, "quips");
  if (c.list(quips, "quips", 3))
    for (size_t q = 1; q < 3; ++q) check_texts_list(c, quips[q], key_at("quips", q), 3);
  check_texts_list(c, jget(file, "details"), "details", 3);
  check_texts_list(c, jget(file, "support"), "support", 3);
  return c.fault.value_or("");
}

}  // namespace

std::string Workshop::check(const json& workshop, const json& shift_help, const json& settings) {
  for (std::string fault : {check_workshop(workshop), ShiftCrew::check(shift_help), check_settings(settings)})
    if (!fault.empty()) return fault;
  // Every hammer path needs its card trait and its table description.
  Checker c("config/shift_help.json");
  const json& paths = jget(jget(settings, "shifts"), "paths");
  for (auto it = paths.begin(); it != paths.end(); ++it)
    for (const char* table : {"traits", "routes"})
      c.texts(jget(jget(shift_help, table), it.key()), std::string(table) + "." + it.key());
  return c.fault.value_or("");
}

void Workshop::configure(const json& workshop, const json& shift_help, const json& settings) {
  rules = BenchRules{};
  for (const BenchNumber& n : BENCH_NUMBERS) rules.*n.field = jnum(workshop, n.key, n.def, n.lo, n.hi);
  rules.jobs = jget(workshop, "jobs");
  rules.quips = jget(workshop, "quips");
  rules.details = jget(workshop, "details");
  rules.support = jget(workshop, "support");

  pieces.clear();
  for (const json& row : jget(settings, "day")) {
    const json& craft = jget(row, "craft");
    Piece p;
    p.key = jstr(row, "key");
    p.name = jstr(row, "name");
    p.effect = jstr(row, "effect");
    p.tool = jstr(craft, "tool");
    p.mode = jstr(craft, "mode");
    p.hint = jstr(craft, "hint");
    p.stroke = jnum(craft, "stroke", p.stroke, 0, 1e4);
    p.axis_ratio = jnum(craft, "axis_ratio", p.axis_ratio, 0, 1e4);
    p.strokes = jnum(craft, "strokes", p.strokes, 1e-6, 1e4);
    p.distance = jnum(craft, "distance", p.distance, 1e-6, 1e5);
    p.min_radius = jnum(craft, "min_radius", p.min_radius, 0, 1e5);
    p.max_radius = jnum(craft, "max_radius", p.max_radius, 1e-6, 1e5);
    p.max_step = jnum(craft, "max_step", p.max_step, 1e-6, 10);
    p.degrees = jnum(craft, "degrees", p.degrees, 1e-6, 1e6);
    pieces.push_back(p);
  }

  const json& paths = jget(jget(settings, "shifts"), "paths");
  if (paths.is_object())
    for (auto it = paths.begin(); it != paths.end(); ++it) {
      const json& row = it.value();
      if (!row.is_array() || row.size() < 7) continue;
      rules.paths[it.key()] = {to_str(row[0]), to_str(row[1]), Color::hex(to_str(row[4]))};
      int64_t a = to_int(row[5], -1), b = to_int(row[6], -1);
      if (a >= 0 && a < 3 && b >= 0 && b < 3 && a != b) rules.routes[a][b] = it.key();
    }
  help.configure(shift_help);
  configured_ = true;
}

bool Workshop::usable() const {
  if (!configured_ || pieces.size() != 3) return false;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      if (a != b && rules.routes[a][b].empty()) return false;
  return true;
}

std::string Workshop::_path(int a, int b) const {
  if (a < 0 || b < 0 || a > 2 || b > 2) return "";
  return rules.routes[a][b];
}

const PathInfo* Workshop::path_info(const std::string& key) const {
  auto it = rules.paths.find(key);
  return it == rules.paths.end() ? nullptr : &it->second;
}

const Piece* Workshop::selected() const {
  return choice >= 0 && size_t(choice) < pieces.size() ? &pieces[size_t(choice)] : nullptr;
}

void Workshop::open(BenchHost& h) {
  for (auto [key, file] : PICTURES) h.add_picture(key, file);
  for (const char* look : CUSTOMERS)
    for (const char* mood : MOODS) {
      std::string key = std::string("ws_visitor_") + look + "_" + mood;
      h.add_picture(key, "art/" + key + ".webp");
    }
  for (const char* key : TOOL_SOUNDS) h.add_sound(key, std::string("audio/") + key + ".wav");
  for (const ShiftCrew::Assist& a : help.data.assist)
    if (!a.cue.empty()) h.add_sound(a.cue, "audio/" + a.cue + ".wav");

  help.reset(h);
  char buf[32];
  double bonus = jnum(jget(h.trial_settings(), "shifts"), "up_bonus", 0, -1e6, 1e6);
  std::snprintf(buf, sizeof buf, "+%d%%", int(std::lround(bonus * 100)));
  up = buf;

  core.clear();
  path_id.clear();
  quality = 0;
  spent = false;
  first = second = -1;

  for (int k = 0; k < 3; ++k) visitors[size_t(k)] = (((h.station() + k - 1) % 3) + 3) % 3;
  span = rules.seconds + (h.resident(0) ? rules.helper_seconds : 0);
  left = span;
  elapsed = transit = buzz = stinger = 0;
  dispatch.clear();
  alerted = false;
  _select(0);
}

void Workshop::_select(int slot) {
  choice = slot;
  progress = 0;
  stroke = last_dir = 0;
  spin = 0;
  finger = -1;
  anchor = lever = Vec2{};
}

bool Workshop::_can_pick(int i) const {
  if (i < 0 || i > 2) return false;
  if (quality == 0) return true;
  if (quality == 1) return i != first;
  return false;
}

bool Workshop::_counter(const BenchHost& h, int index) const {
  if (quality == 0) {
    for (int j = 0; j < 3; ++j)
      if (j != index && h.resonates(_path(index, j))) return true;
    return false;
  }
  return index != first && h.resonates(_path(first, index));
}

void Workshop::tap(BenchHost& h, Vec2 p, int touch) {
  if (BACK.has_point(p)) return h.home();
  if (SOUND.has_point(p)) return h.audio_toggle();
  if (LAUNCH.has_point(p)) {
    finger = -1;
    return h.start(0);
  }
  if (!usable()) return;
  if (help.tap(h, *this, p)) return;
  if (finger >= 0) return;
  if (TURBO.has_point(p)) return _use_part(h);
  for (int i = 0; i < 3; ++i)
    if (card(i).has_point(p)) {
      if (_can_pick(i) && (left > 0 || h.stock() > 0)) {
        if (choice != i) _select(i);
        h.cue("tap", -10, 1 + 0.1 * i);
      }
      return;
    }
  if (TABLE.has_point(p) && quality < 3 && left > 0) {
    finger = touch;
    anchor = p;
    lever = p - ORIGIN;
    last_dir = 0;
  }
}

void Workshop::drag(BenchHost& h, Vec2 p, int touch) {
  if (finger < 0 || touch != finger || quality >= 3 || left <= 0) return;
  const Piece* piece = selected();
  if (!piece) return;
  Vec2 d = p - anchor;
  double f = help.quick ? help.data.boost : 1.0;
  double before = progress;
  if (piece->mode == "crank") {
    lever = {std::clamp(p.x - 270.0f, -88.0f, 88.0f), 0};
    double dx = d.x, dy = d.y;
    if (std::fabs(dx) >= piece->stroke && std::fabs(dx) * piece->axis_ratio >= std::fabs(dy)) {
      double r = std::round(dx);
      int dir = r > 0 ? 1 : r < 0 ? -1 : 0;
      if (dir != last_dir) {
        last_dir = dir;
        stroke += 1;
        double need = std::max(1.0, std::ceil(piece->strokes * f));
        progress = std::min(1.0, stroke / need);
      }
      anchor = p;
    }
  } else if (piece->mode == "press") {
    if (d.y * piece->axis_ratio >= std::fabs(d.x)) {
      progress = std::clamp(d.y / (piece->distance * f), 0.0, 1.0);
      lever = {0, float(63 * progress)};
    }
  } else if (piece->mode == "wheel") {
    Vec2 a = anchor - ORIGIN, b = p - ORIGIN;
    lever = b;
    double angle = std::atan2(double(a.cross(b)), double(a.dot(b)));
    if (a.length() >= piece->min_radius && b.length() >= piece->min_radius &&
        b.length() <= piece->max_radius * 1.38 && std::fabs(angle) < piece->max_step) {
      spin += angle;
      progress = std::min(1.0, std::fabs(spin * 180 / M_PI) / (piece->degrees * f));
    }
    anchor = p;
  }
  if (progress > before && stinger <= 0) {
    h.cue("ws_tool_" + piece->mode, -11, 1 + 0.45 * progress);
    stinger = 0.16;
  }
  if (progress >= 1) _install(h, false);
}

void Workshop::release(BenchHost& h, int touch) {
  if (finger < 0 || touch != finger) return;
  finger = -1;
  lever = {};
  if (const Piece* piece = selected(); piece && piece->mode == "press") progress = 0;
}

void Workshop::_install(BenchHost& h, bool use_stock) {
  if (!usable() || quality >= 3) return;
  int made = choice, old = quality;
  // The second piece must differ from the core, or the pair names no path.
  if (old == 1 && (made == first || made < 0 || made > 2)) return;
  transit = 1;
  dispatch = pieces[size_t(made)].tool;
  finger = -1;
  quality += 1;
  if (old == 0) {
    first = made;
    core = pieces[size_t(made)].key;
    int c = (first + 1) % 3;
    if (!_counter(h, c)) c = 3 - first - c;
    if (!_counter(h, c)) c = (first + 1) % 3;
    _select(c);
  } else if (old == 1) {
    second = made;
    path_id = _path(first, second);
    spent = use_stock;
    _select(3 - first - second);
  } else {
    progress = 1;
  }
  help.installed(*this, use_stock);
  if (!h.ali_selected()) h.say("craft_1", quality == 3);
  h.cue(quality == 3 ? "star_3" : "repair", -10, 0.87 + 0.1 * quality);
}

void Workshop::_use_part(BenchHost& h) {
  if (spent && quality == 2) {
    quality = 1;
    spent = false;
    int manual = help.first_manual >= 0 && help.first_manual < 3 ? help.first_manual : first;
    // Worked out before `first` is overwritten: after a crew swap the part's piece may sit in `first`.
    int again = first == manual ? second : first;
    first = manual;
    core = pieces[size_t(first)].key;
    help.active = -1;
    _select(again);
    second = -1;
    path_id.clear();
    transit = 0;
    h.cue("tap", -10, 0.9);
    return;
  }
  if (quality == 1 && h.stock() > 0) return _install(h, true);
  buzz = 0.32;
  h.cue("metal_click", -13, 0.92, 0.19);
}

void Workshop::tick(BenchHost& h, double dt) {
  elapsed += dt;
  help.tick(dt);
  buzz = std::max(0.0, buzz - dt);
  stinger = std::max(0.0, stinger - dt);
  transit = std::max(0.0, transit - 1.77 * dt);
  if (!running() || left <= 0) return;
  left = std::max(0.0, left - dt);
  if (!alerted && left <= rules.hurry) {
    alerted = true;
    h.cue("squeak", -11, 1.2);
    if (h.ali_selected()) h.say("rush", false);
  }
  if (left <= 0) {
    _select(choice);
    h.cue("gasp", -10);
  }
}

}  // namespace qv
