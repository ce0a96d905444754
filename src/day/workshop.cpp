/*
 * Checks and loads the bench's rules, then runs the bench as a small state machine on `quality`,
 * from 0 to 3. `check` is meant to pass before `configure`, and `open` resets the bench for a new
 * visit. A tap on the table starts a gesture, `drag` turns its motion into `progress`, and at 1
 * `_install` raises `quality` and selects the next piece. `tick` runs the countdown while
 * `quality` is 1 or 2. The handlers share `choice`, `progress` and `finger`, which `_select`
 * resets together.
 */
#include "day/workshop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/json_util.h"
#include "platform/rule_table.h"

namespace qv {

namespace {

// The pictures and tool sounds the bench puts into the shared tables at every opening.
constexpr std::pair<const char*, const char*> PICTURES[] = {
    {"ws_station", "art/ws_moon_station.png"}, {"ws_mat", "art/ws_mat17.webp"}};
constexpr const char* MOODS[3] = {"look", "gasp", "joy"};
// `drag` builds these names from "ws_tool_" and the piece's mode, so the endings must equal the
// mode names accepted in `piece_table`.
constexpr const char* TOOL_SOUNDS[3] = {"ws_tool_crank", "ws_tool_press", "ws_tool_wheel"};

using rule::Range;

std::string at(const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; }

// A list of `n` texts in the three languages, kept as they stand for the screen to pick from.
template <class R, class F>
void add_texts(RuleTable<R>& t, const std::string& key, size_t n, F field) {
  // The lambdas capture `n` and `field` by value because the table keeps them after this function
  // has returned.
  t.check(
      key,
      [n](RuleFaults& f, const json&, const json& v, const std::string& k) {
        if (!rule::list(f, v, k, n)) return false;
        for (size_t i = 0; i < n; ++i)
          if (!rule::texts(f, v[i], at(k, i))) return false;
        return true;
      },
      [field](R& r, const json& v) { field(r) = v; });
}

// config/workshop.json.
const RuleTable<BenchRules>& workshop_table() {
  static const RuleTable<BenchRules> t = [] {
    RuleTable<BenchRules> t("config/workshop.json");
    t.number("seconds", QV_FIELD(seconds), Range{0, 600, true}, rule::needed(20))
        .number("helper_seconds", QV_FIELD(helper_seconds), Range{0, 600}, rule::needed(5))
        .number("hurry", QV_FIELD(hurry), Range{0, 600}, rule::needed(5));
    add_texts(t, "jobs", 4, QV_FIELD(jobs));
    // Urgent headlines by quality and customer look; quality 0 is never urgent.
    t.check(
        "quips",
        [](RuleFaults& f, const json&, const json& v, const std::string& k) {
          if (!rule::list(f, v, k, 3)) return false;
          // Starts at 1: entry 0 holds a place so that the index equals the quality, and its
          // contents are not checked.
          for (size_t q = 1; q < 3; ++q) {
            if (!rule::list(f, v[q], at(k, q), 3)) return false;
            for (size_t look = 0; look < 3; ++look)
              if (!rule::texts(f, v[q][look], at(at(k, q), look))) return false;
          }
          return true;
        },
        [](BenchRules& r, const json& v) { r.quips = v; });
    add_texts(t, "details", 3, QV_FIELD(details));
    add_texts(t, "support", 3, QV_FIELD(support));
    return t;
  }();
  return t;
}

// A row of `day`: a piece and its gesture. Each gesture needs its own keys; a
// sweep count, pull length or turn of zero would leave nothing to divide by.
const RuleTable<Piece>& piece_table() {
  static const RuleTable<Piece> t = [] {
    RuleTable<Piece> t;
    t.text("key", QV_FIELD(key)).text("name", QV_FIELD(name)).text("effect", QV_FIELD(effect));
    t.text("craft.tool", QV_FIELD(tool)).text("craft.mode", QV_FIELD(mode)).text("craft.hint", QV_FIELD(hint));
    t.number("craft.stroke", QV_FIELD(stroke), Range{0, 1e4}, rule::or_default(60));
    t.number("craft.axis_ratio", QV_FIELD(axis_ratio), Range{0, 1e4}, rule::or_default(1.5));
    t.number("craft.strokes", QV_FIELD(strokes), Range{0, 1e4, true}, rule::or_default(6));
    t.number("craft.distance", QV_FIELD(distance), Range{0, 1e5, true}, rule::or_default(150));
    t.number("craft.min_radius", QV_FIELD(min_radius), Range{0, 1e5}, rule::or_default(40));
    t.number("craft.max_radius", QV_FIELD(max_radius), Range{0, 1e5, true}, rule::or_default(200));
    t.number("craft.max_step", QV_FIELD(max_step), Range{0, 10, true}, rule::or_default(0.6));
    t.number("craft.degrees", QV_FIELD(degrees), Range{0, 1e6, true}, rule::or_default(540));
    // The defaults above serve the keys of the other gestures. A key that the row's own mode uses
    // must be written out, or the row is refused. An unknown mode leaves `keys` empty and reports
    // the mode alone.
    t.across([](RuleFaults& f, const json&, const json& row, const std::string& prefix) {
      const json& craft = jget(row, "craft");
      std::string mode = jstr(craft, "mode"), ck = prefix + ".craft";
      std::vector<const char*> keys;
      if (mode == "crank") keys = {"stroke", "axis_ratio", "strokes"};
      else if (mode == "press") keys = {"axis_ratio", "distance"};
      else if (mode == "wheel") keys = {"min_radius", "max_radius", "max_step", "degrees"};
      else f.fail(ck + ".mode", "must be crank, press or wheel");
      for (const char* k : keys)
        if (!craft.contains(k)) f.fail(ck + "." + k, "is missing");
    });
    return t;
  }();
  return t;
}

struct BenchSettings {
  std::vector<Piece> pieces;
};

// What the bench reads of config/trials.json: exactly three pieces, and one
// hammer path for every ordered pair of two different pieces.
const RuleTable<BenchSettings>& settings_table() {
  static const RuleTable<BenchSettings> t = [] {
    RuleTable<BenchSettings> t("config/trials.json");
    t.rows("day", QV_FIELD(pieces), RuleTable<BenchSettings>::count(3), piece_table(), 3);
    t.number("shifts.up_bonus", Range{-100, 100});
    t.object("shifts.paths");
    t.across([](RuleFaults& f, const json& root, const json&, const std::string&) {
      const json& paths = jget(jget(root, "shifts"), "paths");
      // Counts the paths per ordered pair, so 0 then 1 and 1 then 0 are separate entries.
      int seen[3][3] = {};
      for (auto it = paths.begin(); it != paths.end(); ++it) {
        std::string k = "shifts.paths." + it.key();
        const json& row = it.value();
        // The chain stops at its first failure, so the length is checked before a column is read.
        // The columns used are 0 and 1 for texts, 4 for the colour, 5 and 6 for the first and
        // second piece.
        if (!rule::list(f, row, k, 7) || !rule::text(f, row[0], at(k, 0)) || !rule::text(f, row[1], at(k, 1)) ||
            !rule::colour(f, row[4], at(k, 4)) || !rule::number(f, row[5], at(k, 5), Range{0, 2}, true) ||
            !rule::number(f, row[6], at(k, 6), Range{0, 2}, true))
          return;
        int a = int(to_int(row[5])), b = int(to_int(row[6]));
        if (a == b) return void(f.fail(k, "must name two different pieces 0..2"));
        ++seen[a][b];
      }
      // Six pairs must each be counted once. A second path for a pair would overwrite the first in
      // `configure`, and a missing one would make `usable` return false.
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
          if (a != b && seen[a][b] != 1)
            return void(f.fail("shifts.paths", "needs exactly one path for pieces " + std::to_string(a) + " then " +
                                                   std::to_string(b)));
    });
    return t;
  }();
  return t;
}

}  // namespace

std::string Workshop::check(const json& workshop, const json& shift_help, const json& settings) {
  // All three checks run before the loop starts; the first fault in this order is the one
  // returned.
  for (std::string fault : {workshop_table().check(workshop), ShiftCrew::check(shift_help), settings_table().check(settings)})
    if (!fault.empty()) return fault;
  // Every hammer path needs its card trait and its table description.
  RuleFaults f("config/shift_help.json");
  const json& paths = jget(jget(settings, "shifts"), "paths");
  // This comes last because it walks the keys of `shifts.paths`, whose shape the settings check
  // has by then confirmed.
  for (auto it = paths.begin(); it != paths.end() && !f.fault; ++it)
    for (const char* table : {"traits", "routes"})
      rule::texts(f, jget(jget(shift_help, table), it.key()), std::string(table) + "." + it.key());
  return f.fault.value_or("");
}

void Workshop::configure(const json& workshop, const json& shift_help, const json& settings) {
  // Must come before the loop below, which adds paths and routes to `rules`; assigning afterwards
  // would wipe them.
  rules = workshop_table().read(workshop);
  pieces = settings_table().read(settings).pieces;
  const json& paths = jget(jget(settings, "shifts"), "paths");
  if (paths.is_object())
    for (auto it = paths.begin(); it != paths.end(); ++it) {
      const json& row = it.value();
      if (!row.is_array() || row.size() < 7) continue;
      rules.paths[it.key()] = {to_str(row[0]), to_str(row[1]), Color::hex(to_str(row[4]))};
      // An unreadable index becomes -1 and fails the range test, so the row gets no route. For
      // example, 2 and 0 in these columns fill `routes[2][0]`.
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

// Two equal pieces also give an empty key, since `configure` leaves the diagonal unfilled.
std::string Workshop::_path(int a, int b) const {
  if (a < 0 || b < 0 || a > 2 || b > 2) return "";
  return rules.routes[a][b];
}

// The pointer leads into `rules.paths`, so do not keep it across a call to `configure`.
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
  // The bonus is a fraction: 0.25 becomes "+25%".
  std::snprintf(buf, sizeof buf, "+%d%%", int(std::lround(bonus * 100)));
  up = buf;

  // Clears the result of the previous visit; `quality` 0 with no core stands for the basic hammer.
  core.clear();
  path_id.clear();
  quality = 0;
  spent = false;
  first = second = -1;

  // Rotates the three looks by station: station 1 gives 0, 1, 2 and station 3 gives 2, 0, 1. The
  // second modulo keeps the index in range when the first is negative, as for station 0.
  for (int k = 0; k < 3; ++k) visitors[size_t(k)] = (((h.station() + k - 1) % 3) + 3) % 3;
  span = rules.seconds + (h.resident(0) ? rules.helper_seconds : 0);
  left = span;
  elapsed = transit = buzz = stinger = 0;
  dispatch.clear();
  alerted = false;
  _select(0);
}

// Drops the held finger and all gesture state along with the progress. Selecting the current slot
// again is therefore a reset, which `tick` uses when time runs out.
void Workshop::_select(int slot) {
  choice = slot;
  progress = 0;
  stroke = last_dir = 0;
  spin = 0;
  finger = -1;
  anchor = lever = Vec2{};
}

// At quality 2 the third piece is the one left over, so there is nothing to pick.
bool Workshop::_can_pick(int i) const {
  if (i < 0 || i > 2) return false;
  if (quality == 0) return true;
  if (quality == 1) return i != first;
  return false;
}

// Before a core exists, asks whether `index` as core could lead to a resonating path with either
// other piece. Afterwards it asks about the one pair of `first` and `index`.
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
  // The three buttons come before the `usable` test, so a bench without valid rules can still be
  // left or launched from.
  if (LAUNCH.has_point(p)) {
    finger = -1;
    return h.start(0);
  }
  if (!usable()) return;
  if (help.tap(h, *this, p)) return;
  // While a finger holds the gesture, other touches cannot switch the piece or use a part.
  if (finger >= 0) return;
  if (TURBO.has_point(p)) return _use_part(h);
  for (int i = 0; i < 3; ++i)
    if (card(i).has_point(p)) {
      // Cards stay selectable after the countdown if a spare part is in stock, because `_use_part`
      // does not look at the time.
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
  // Scales the work each gesture needs; a factor of 0.5 would halve it.
  double f = help.quick ? help.data.boost : 1.0;
  double before = progress;
  if (piece->mode == "crank") {
    lever = {std::clamp(p.x - 270.0f, -88.0f, 88.0f), 0};
    double dx = d.x, dy = d.y;
    // A sweep must be long enough and mostly sideways. With stroke 60 and ratio 1.5, a move of 70
    // across and 90 down counts, since 105 is at least 90; 110 down would not.
    if (std::fabs(dx) >= piece->stroke && std::fabs(dx) * piece->axis_ratio >= std::fabs(dy)) {
      double r = std::round(dx);
      int dir = r > 0 ? 1 : r < 0 ? -1 : 0;
      // Only a change of direction scores, so the handle has to go back and forth; `last_dir` 0
      // lets the first sweep go either way.
      if (dir != last_dir) {
        last_dir = dir;
        stroke += 1;
        // Rounded up to whole sweeps and at least one: 6 sweeps at a factor of 0.75 need 5.
        double need = std::max(1.0, std::ceil(piece->strokes * f));
        progress = std::min(1.0, stroke / need);
      }
      // The anchor follows long moves in the same direction too, so the way back is measured from
      // near the turning point.
      anchor = p;
    }
  } else if (piece->mode == "press") {
    // Here the anchor stays at the touch point, so moving back up lowers the progress. At distance
    // 150 and factor 1, a pull of 75 gives 0.5.
    if (d.y * piece->axis_ratio >= std::fabs(d.x)) {
      progress = std::clamp(d.y / (piece->distance * f), 0.0, 1.0);
      lever = {0, float(63 * progress)};
    }
  } else if (piece->mode == "wheel") {
    Vec2 a = anchor - ORIGIN, b = p - ORIGIN;
    lever = b;
    double angle = std::atan2(double(a.cross(b)), double(a.dot(b)));
    // Steps too close to the centre, too far out or too large in angle are ignored; near the
    // centre a tiny move would make a huge turn.
    if (a.length() >= piece->min_radius && b.length() >= piece->min_radius &&
        b.length() <= piece->max_radius * 1.38 && std::fabs(angle) < piece->max_step) {
      // The sum is signed: turning back undoes work, while either direction can finish. At 540
      // degrees and factor 1 that takes one and a half turns.
      spin += angle;
      progress = std::min(1.0, std::fabs(spin * 180 / M_PI) / (piece->degrees * f));
    }
    // Moves even after a refused step, so a jump is not carried into the next angle.
    anchor = p;
  }
  // `stinger` keeps tool sounds at least 0.16 s apart, and they sound only while progress grows.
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
  // A press must be done in one pull, whereas crank and wheel keep their progress for the next
  // touch.
  if (const Piece* piece = selected(); piece && piece->mode == "press") progress = 0;
}

void Workshop::_install(BenchHost& h, bool use_stock) {
  if (!usable() || quality >= 3) return;
  int made = choice, old = quality;
  // The second piece must differ from the core, or the pair names no path.
  if (old == 1 && (made == first || made < 0 || made > 2)) return;
  transit = 1;
  // Uses `made`, saved at the top, because `_select` below changes `choice`.
  dispatch = pieces[size_t(made)].tool;
  finger = -1;
  // Raised before `_counter` is called, which then judges the pair with the new core.
  quality += 1;
  if (old == 0) {
    first = made;
    core = pieces[size_t(made)].key;
    // Proposes a second piece. With core 0 it tries 1, then 2, and returns to 1 if neither path
    // resonates.
    int c = (first + 1) % 3;
    if (!_counter(h, c)) c = 3 - first - c;
    if (!_counter(h, c)) c = (first + 1) % 3;
    _select(c);
  } else if (old == 1) {
    second = made;
    path_id = _path(first, second);
    spent = use_stock;
    // The three indices add up to 3, so with 2 and 0 made this selects 1.
    _select(3 - first - second);
  } else {
    progress = 1;
  }
  help.installed(*this, use_stock);
  if (!h.ali_selected()) h.say("craft_1", quality == 3);
  h.cue(quality == 3 ? "star_3" : "repair", -10, 0.87 + 0.1 * quality);
}

void Workshop::_use_part(BenchHost& h) {
  // A second tap takes the part back as long as the third piece is not made: the bench returns to
  // quality 1 with the hand-made piece as core, the other one selected, and no path.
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
  // With no part to use, or at a quality where none fits, the button just buzzes.
  buzz = 0.32;
  h.cue("metal_click", -13, 0.92, 0.19);
}

void Workshop::tick(BenchHost& h, double dt) {
  elapsed += dt;
  help.tick(dt);
  buzz = std::max(0.0, buzz - dt);
  stinger = std::max(0.0, stinger - dt);
  // The install animation fades from 1 to 0 in about 0.56 s.
  transit = std::max(0.0, transit - 1.77 * dt);
  // The effect timers above run in all states; the countdown stands still until the core is made
  // and again once the third piece is done.
  if (!running() || left <= 0) return;
  left = std::max(0.0, left - dt);
  // `alerted` limits the warning to one per opening. A span no longer than `hurry` triggers it on
  // the first counted tick.
  if (!alerted && left <= rules.hurry) {
    alerted = true;
    h.cue("squeak", -11, 1.2);
    if (h.ali_selected()) h.say("rush", false);
  }
  if (left <= 0) {
    // Time is up: the unfinished gesture is dropped and the finger let go, but the chosen piece
    // and the quality reached remain.
    _select(choice);
    h.cue("gasp", -10);
  }
}

}  // namespace qv
