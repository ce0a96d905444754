/*
 * Keeps the record of repelled and adopted pals and runs the book's taps and the skit clock. The
 * config has to be loaded first, because cleaning a saved record measures it against the pals and
 * ornaments in cfg. read() brings the "moon_life" part of the save into data, the queries answer
 * from data, and collect(), adopt() and a decor tap copy it back. Taps open pages, pick pals or
 * start a skit, which tick() then carries through three beats. The castle's street is shared
 * through a pointer that may be null, so it is tested before use.
 */
#include "home/album.h"

#include <algorithm>
#include <cmath>

#include "home/castle_street.h"
#include "platform/json_util.h"
#include "platform/rule_table.h"

namespace qv {

namespace {

using rule::Range;

// A list of `n` text triples.
template <class R, class F>
void add_lines(RuleTable<R>& t, const std::string& key, size_t n, F field) {
  // The list must hold exactly n entries, and checking stops at the first bad one, named by its
  // index as in "[2]". The reading half stores an empty array when the value is no array.
  t.check(
      key,
      [n](RuleFaults& f, const json&, const json& v, const std::string& k) {
        if (!rule::list(f, v, k, n, n)) return false;
        for (size_t i = 0; i < v.size(); ++i)
          if (!rule::texts(f, v[i], k + "[" + std::to_string(i) + "]")) return false;
        return true;
      },
      [field](R& r, const json& v) { field(r) = v.is_array() ? v : json::array(); });
}

// The table is built once, at the first call, and then serves both check_config() and configure(),
// so checking and reading follow the same rules.
const RuleTable<Album::Config>& album_table() {
  static const RuleTable<Album::Config> table = [] {
    RuleTable<Album::Pal> pal;
    pal.texts("name", QV_FIELD(name));
    add_lines(pal, "bio", 2, QV_FIELD(bio));
    pal.whole("goal", QV_FIELD(goal), {0, 1e9}).whole("stage", QV_FIELD(stage), {1, 60});
    pal.texts("voice", QV_FIELD(voice));

    RuleTable<Album::Ornament> orn;
    orn.texts("name", QV_FIELD(name));
    orn.whole("need", QV_FIELD(need), {0, 1e3});

    RuleTable<Album::Scene> scene;
    scene.texts("title", QV_FIELD(title));
    add_lines(scene, "lines", 3, QV_FIELD(lines));
    scene.whole("guest", QV_FIELD(guest), {0, 1e3}).text("cue", QV_FIELD(cue)).whole("site", QV_FIELD(site), {1, 60});

    RuleTable<Album::Config> t("config/album.json");
    t.rows("friends", QV_FIELD(friends), t.count(1), pal, 64)
        .numbers("order", QV_FIELD(order), t.count(1), {0, 63}, 64)
        .rows("decor", QV_FIELD(decor), t.count(1), orn, 16)
        .rows("scenes", QV_FIELD(scenes), t.count(5), scene, 5);
    // Ids must name pals that exist.
    t.across([](RuleFaults& f, const json& root, const json&, const std::string&) {
      // Ids count from 0, so with 9 pals the id 8 passes and 9 is a fault.
      size_t pals = jget(root, "friends").size();
      const json& order = jget(root, "order");
      for (size_t i = 0; i < order.size(); ++i)
        if (to_num(order[i]) >= double(pals)) f.fail("order[" + std::to_string(i) + "]", "names no pal");
      const json& scenes = jget(root, "scenes");
      for (size_t i = 0; i < scenes.size(); ++i)
        if (jnum(scenes[i], "guest") >= double(pals)) f.fail("scenes[" + std::to_string(i) + "].guest", "names no pal");
    });
    return t;
  }();
  return table;
}

bool in_list(const std::vector<int64_t>& v, int64_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

std::string Album::check_config(const json& config) { return album_table().check(config); }

void Album::configure(const json& config) { cfg = album_table().read(config); }

// Builds a record with the four known keys from whatever was saved. It needs cfg, since the
// lengths and limits come from there, and it does not touch data or the save.
json Album::normalise(const json& saved) const {
  const json& rec = saved.is_object() ? saved : json::object();
  size_t pals = cfg.friends.size();
  json hits = json::array();
  const json& old_hits = jget(rec, "hits");
  for (size_t i = 0; i < pals; ++i) {
    // A saved list that is too short is filled up with zeros, and one that is too long is cut to
    // the number of pals.
    const json& v = old_hits.is_array() && i < old_hits.size() ? old_hits[i] : json();
    hits.push_back(v.is_number() ? to_int(v, 0, 0) : 0);
  }
  std::vector<int64_t> taken;
  const json& old_house = jget(rec, "house");
  if (old_house.is_array())
    for (const json& v : old_house) {
      // Entries that are no numbers, name no pal or repeat an earlier one are dropped, and the
      // order is kept: with 9 pals, [3, 3, 12, 0] becomes [3, 0].
      if (!v.is_number()) continue;
      int64_t id = to_int(v, -1);
      if (id >= 0 && size_t(id) < pals && !in_list(taken, id)) taken.push_back(id);
    }
  const json& old_watch = jget(rec, "watch");
  int64_t w = old_watch.is_number() ? to_int(old_watch, -1) : -1;
  // A pal can stand watch only if it is adopted; otherwise nobody does.
  if (!in_list(taken, w)) w = -1;
  const json& old_decor = jget(rec, "decor");
  int64_t d = old_decor.is_number() ? to_int(old_decor, 0) : 0;
  // Has to follow the cleaning of the house list, because the ornament's need is compared with the
  // number of pals left in it. An ornament that is unknown or no longer earned falls back to 0.
  if (d < 0 || size_t(d) >= cfg.decor.size() || cfg.decor[size_t(d)].need > int64_t(taken.size())) d = 0;
  return {{"hits", hits}, {"house", taken}, {"watch", w}, {"decor", d}};
}

// Also puts the cleaned record back into the save in memory, without persisting it. A save that is
// no object is left alone, and data then holds the defaults.
void Album::read(HomeHost& h) {
  json& save = h.home_save();
  data = normalise(save.is_object() ? jget(save, "moon_life") : json());
  if (save.is_object()) save["moon_life"] = data;
}

// Adds a night's counts by pal id. It reads the save again first, so the sums build on the stored
// record. Unknown ids are skipped and negative counts add nothing. Persisting is left to the
// caller.
void Album::collect(HomeHost& h, const std::map<int64_t, int64_t>& counts) {
  read(h);
  json& hits = data["hits"];
  for (const auto& [kind, n] : counts) {
    if (kind < 0 || size_t(kind) >= hits.size()) continue;
    hits[size_t(kind)] = sat_add(to_int(hits[size_t(kind)], 0, 0), std::max<int64_t>(0, n));
  }
  h.home_save()["moon_life"] = data;
}

int64_t Album::hits(int64_t id) const {
  const json& list = jget(data, "hits");
  return list.is_array() && id >= 0 && size_t(id) < list.size() ? to_int(list[size_t(id)], 0, 0) : 0;
}

std::vector<int64_t> Album::house() const {
  std::vector<int64_t> out;
  for (const json& v : jget(data, "house")) out.push_back(to_int(v));
  return out;
}

int64_t Album::watch() const { return jint(data, "watch", -1); }
int64_t Album::decor_id() const { return jint(data, "decor", 0); }
bool Album::adopted(int64_t id) const { return in_list(house(), id); }

// Resets the last squeak together with the clock it is measured on. A value of 50 left over would
// mute the greeting until elapsed came past it again.
void Album::open(HomeHost& h) {
  read(h);
  page = -1;
  play_id = -1;
  elapsed = 0;
  reaction = 0;
  last_squeak = -1;
}

// One of three things is enough: the pal is adopted already, it was repelled often enough, or its
// stage has a record above 0.
bool Album::available(HomeHost& h, int64_t id) const {
  if (id < 0 || size_t(id) >= cfg.friends.size()) return false;
  const Pal& p = cfg.friends[size_t(id)];
  return adopted(id) || hits(id) >= p.goal || h.home_record(int(p.stage)) > 0;
}

// Goes by the display order of the config, not by id, and gives -1 when nobody is waiting.
int64_t Album::waiting(HomeHost& h) const {
  for (int64_t id : cfg.order)
    if (available(h, id) && !adopted(id)) return id;
  return -1;
}

bool Album::unlocked(int64_t ornament) const {
  if (ornament < 0 || size_t(ornament) >= cfg.decor.size()) return false;
  return int64_t(house().size()) >= cfg.decor[size_t(ornament)].need;
}

bool Album::playable(HomeHost& h, int id) const {
  if (id == MECHANIC) return true;
  std::vector<int64_t> m = h.home_members();
  return id >= 0 && id < 4 && in_list(m, id);
}

const Album::Scene* Album::scene(int id) const {
  return id >= 0 && size_t(id) < cfg.scenes.size() ? &cfg.scenes[size_t(id)] : nullptr;
}

// The result tells the caller whether a page was closed. The castle's back step and Space leave
// the castle on false.
bool Album::back(HomeHost& h) {
  if (!active()) return false;
  page = -1;
  h.home_cue("tap", -10, 1);
  return true;
}

// Closes the book so the skit can be seen, and restarts its clock. Calling it for the skit that is
// already running stops that skit.
void Album::play(HomeHost& h, int id) {
  if (!playable(h, id)) return;
  page = -1;
  reaction = 0;
  if (street) street->call_on(h, id);
  play_id = play_id == id ? -1 : id;
  age = 0;
}

// Depends on elapsed alone, so the tap test in pet_here() and the drawing agree on the place. It
// stays within 7 units sideways and 6 up or down of (268, 421).
Vec2 Album::watch_at() const {
  double e = elapsed;
  return {float(268 + 7 * std::sin(1.87 * e)), float(421 + 6 * std::sin(3.5 * e))};
}

bool Album::pet_here(Vec2 p) const {
  if (watch() < 0 || play_id != -1) return false;
  return (p - (watch_at() - Vec2{0, 22})).length() <= 31;
}

void Album::tick(HomeHost& h, double dt) {
  elapsed += dt;
  reaction = std::max(0.0, reaction - dt);
  if (play_id == -1) return;
  double before = age;
  age += dt;
  // Comparing the age before and after the step fires the cue once per skit, whatever the size of
  // dt. One long step can cross both beat marks, 2.16 and 4.32, and then fires both.
  if (before < BEAT && age >= BEAT) h.home_cue("squeak", -12, 1.18);
  if (before < 2 * BEAT && age >= 2 * BEAT) {
    const Scene* s = scene(play_id);
    if (s && !s->cue.empty()) h.home_cue(s->cue, -10, 0.98);
    if (street) {
      street->call_time = 0;
      street->spoken.clear();
      if (play_id == MECHANIC) {
        street->work = 0;
        street->hit_done = false;
      }
    }
  }
  // The skit ends after three beats, at 6.48 seconds.
  if (age >= 3 * BEAT) {
    play_id = -1;
    if (street) street->voice = -1;
  }
}

// Serves three cases with one button: it adopts a new pal and puts it on watch, puts an adopted
// one on watch, or relieves the one already there.
void Album::adopt(HomeHost& h) {
  if (!available(h, pick)) {
    h.home_cue("metal_click", -13, 0.72);
    return;
  }
  json& list = data["house"];
  if (!list.is_array()) list = json::array();
  if (!adopted(pick)) list.push_back(pick);
  data["watch"] = watch() == pick ? int64_t(-1) : pick;
  page = -1;
  // Uses the watch value written just above, so the greeting plays only when a pal has taken the
  // post, not when it was relieved.
  reaction = watch() >= 0 ? REACTION : 0;
  h.home_save()["moon_life"] = data;
  h.home_persist();
  h.home_cue("glimmer", -8, 1);
}

// True means the tap was used. An open book uses up every tap, even one that hits nothing, so the
// castle behind it does not react.
bool Album::tap(HomeHost& h, Vec2 p) {
  if (!active()) {
    if (ENTRY.has_point(p)) {
      stop_play();
      page = 0;
      int64_t w = waiting(h);
      // Preselects a pal waiting for adoption, then the one on watch, then the first in the order,
      // and 0 when the order is empty.
      pick = w >= 0 ? w : watch() >= 0 ? watch() : cfg.order.empty() ? 0 : cfg.order.front();
      h.home_cue("board_ready", -11, 1);
      return true;
    }
    if (pet_here(p)) {
      reaction = REACTION;
      // Each tap restarts the reaction, but squeaks are held at least 0.16 seconds apart. The
      // pitch rises with the id, from 0.84 for pal 0 to 1.10 for pal 4.
      if (last_squeak < 0 || elapsed - last_squeak >= 0.16) {
        last_squeak = elapsed;
        h.home_cue("squeak", -11, 0.84 + 0.065 * double(watch()));
      }
      return true;
    }
    return false;
  }
  if (BACK.has_point(p)) {
    page = -1;
    h.home_cue("tap", -10, 1);
    return true;
  }
  for (int i = 0; i < 3; ++i)
    if (tab_area(i).has_point(p)) {
      page = i;
      // Switching tabs returns the choice to the saved ornament, which drops a preview of a locked
      // one.
      chosen = decor_id();
      h.home_cue("tap", -10, 1);
      return true;
    }
  if (page == 0) {
    for (size_t i = 0; i < cfg.order.size(); ++i)
      if (tile_area(int(i)).has_point(p)) {
        pick = cfg.order[i];
        h.home_cue("metal_click", -13, 0.89 + 0.05 * double(i));
        return true;
      }
    if (ADOPT.has_point(p)) adopt(h);
  } else if (page == 1) {
    for (int i = 0; i < 5; ++i)
      if (skit_card(i).has_point(p)) {
        int actor = card_actor(i);
        if (playable(h, actor))
          play(h, actor);
        else
          h.home_cue("metal_click", -13, 0.74);
        return true;
      }
  } else if (page == 2) {
    for (size_t i = 0; i < cfg.decor.size(); ++i)
      if (decor_card(int(i)).has_point(p)) {
        // A locked ornament is chosen for the preview only. An unlocked one is also saved at once,
        // and the book closes to show it.
        chosen = int64_t(i);
        if (unlocked(chosen)) {
          data["decor"] = chosen;
          h.home_save()["moon_life"] = data;
          h.home_persist();
          page = -1;
          h.home_cue("glimmer", -9, 1);
        } else {
          h.home_cue("tap", -10, 1);
        }
        return true;
      }
  }
  return true;
}

}  // namespace qv
