// Campaign progress, station choice, and the start, launch and settlement of a shift.
#include <algorithm>
#include <cstdio>

#include "frame/quorvane.h"
#include "platform/files.h"
#include "platform/os.h"
#include "platform/json_util.h"
#include "shift/overtime.h"
#include "shift/trial.h"

namespace qv {

namespace {

constexpr int STATIONS = 60;

std::string format(const char* pattern, int a, int b = 0, int c = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, pattern, a, b, c);
  return buf;
}

std::vector<int64_t> ids_of(const json& list) {
  std::vector<int64_t> out;
  for (const json& v : list) out.push_back(to_int(v));
  return out;
}

// Row `key` of `paths` in the shifts section, entry `i` as text.
std::string path_entry(const json& settings, const std::string& key, size_t i) {
  const json& row = jget(jget(jget(settings, "shifts"), "paths"), key);
  return row.is_array() && row.size() > i ? to_str(row[i]) : std::string();
}

}  // namespace


int Quorvane::record_level(int n) const { return int(jint(*save_data, "stars_" + std::to_string(n), 0, 0, 3)); }

bool Quorvane::resident(int64_t id) const {
  for (const json& m : members)
    if (to_int(m) == id) return true;
  return false;
}

bool Quorvane::was_rescued(int64_t id) const {
  for (const json& m : rescued)
    if (to_int(m) == id) return true;
  return resident(id);
}

void Quorvane::reload_map() {
  stars = 0;
  total_won = 0;
  members = json::array();
  rescued = json::array();
  next_main = 1;
  for (int n = 1; n <= STATIONS; ++n) {
    int s = record_level(n);
    stars += s;
    total_won += s > 0;
    if (globe) globe->set_won(n - 1, s > 0);
  }
  const json& story = jget(book, "story");
  const json& episodes = jget(book, "episodes");
  size_t arc = 0;
  if (story.is_array())
    for (; arc < story.size() && record_level(int(to_int(story[arc]))) > 0; ++arc) {
      const json& row = episodes.is_array() && arc < episodes.size() ? episodes[arc] : json();
      int64_t crew = row.is_array() && row.size() > 3 ? to_int(row[3], -1) : -1;
      if (crew != -1) rescued.push_back(crew);
    }

  if (!daily_rules_loaded) {
    daily_rules_loaded = true;
    if (auto text = files::read_data_text("config/orbit.json")) {
      json parsed = parse_json(*text);
      if (parsed.is_object()) daily_rules = std::move(parsed);
    }
  }
  const json& ribbons = jget(daily_rules, "ribbons");
  int reached = -1;
  if (ribbons.is_array())
    for (size_t i = 0; i < ribbons.size(); ++i)
      if (ribbons[i].is_array() && !ribbons[i].empty() && stars >= to_num(ribbons[i][0], 1e18)) reached = int(i);
  flying_gift = reached;
  if (save_data->contains("gift")) {
    int64_t gift = jint(*save_data, "gift", -1);
    if (gift >= 0 && gift <= reached) flying_gift = int(gift);
  }

  if (!town_loaded) {
    town.load_save(*save_data, ids_of(rescued));
    town_loaded = true;
  }
  for (const json& id : rescued) {
    int64_t c = to_int(id);
    if (c >= 0 && size_t(c) < town.require.size() && town.lv >= town.require[size_t(c)]) members.push_back(c);
  }
  if (support > 0 && !resident(support - 1)) support = 0;
  size_t chapters = story.is_array() ? story.size() : 0;
  completed = arc == chapters && members.size() == jget(book, "crew").size();

  signals = 0;
  needed = 0;
  if (arc == 0) {
    unlocked = 1;
    target = 1;
  } else if (arc >= chapters) {
    target = STATIONS;
    unlocked = STATIONS;
    next_main = STATIONS;
    for (int n = 1; n <= STATIONS; ++n)
      if (record_level(n) == 0) {
        next_main = n;
        break;
      }
  } else {
    target = int(to_int(story[arc], 1, 1, STATIONS));
    const json& gates = jget(town.rules, "signals");
    needed = gates.is_array() && arc - 1 < gates.size() ? int(to_int(gates[arc - 1], 0, 0)) : 0;
    int from = int(to_int(story[arc - 1], 1, 1, STATIONS));
    int open = 0;
    for (int n = from; n < target; ++n) {
      if (record_level(n) > 0)
        ++signals;
      else if (open == 0)
        open = n;
    }
    if (signals >= needed) {
      unlocked = target;
      next_main = target;
    } else {
      unlocked = target - 1;
      next_main = open > 0 ? open : target - 1;
    }
  }
}

void Quorvane::select_level(int n, bool snap) {
  level = std::clamp(n, 1, STATIONS);
  stage = Plan::plan(*settings, route, level, difficulty, ids_of(members), stars);
  selected = jget(stage, "mission");
  preview = level == STATIONS && unlocked < STATIONS;
  if (snap && globe) globe->choose(level - 1);
}

bool Quorvane::locked() const { return level > unlocked && level != STATIONS && record_level(level) == 0; }

int Quorvane::stock() const {
  int cap = int(jint(jget(*settings, "shifts"), "cap", 0, 0, 1 << 20));
  return int(jint(*save_data, "parts", 0, 0, cap));
}

void Quorvane::set_support(int i) {
  if (i < 0 || i > 2 || (i > 0 && !resident(i - 1))) return;
  support = i;
  (*save_data)["support"] = i;
  persist();
  cue("repair", -9);
}

std::vector<std::string> Quorvane::weaknesses() const {
  const json& modes = jget(stage, "modes");
  int64_t skin = modes.is_array() && !modes.empty() ? jint(modes[0], "skin") : 0;
  const json& weak = jget(jget(jget(stage, "shifts"), "weak"), std::to_string(skin));
  std::vector<std::string> out;
  if (weak.is_array())
    for (const json& k : weak) out.push_back(to_str(k));
  return out;
}

bool Quorvane::resonates(const std::string& path_id) const {
  auto w = weaknesses();
  return std::find(w.begin(), w.end(), path_id) != w.end();
}

std::string Quorvane::forecast() const {
  const json& modes = jget(stage, "modes");
  std::string boss = modes.is_array() && !modes.empty() ? jstr(modes[0], "boss") : "";
  auto w = weaknesses();
  std::string a = w.size() > 0 ? path_entry(stage, w[0], 0) : "", b = w.size() > 1 ? path_entry(stage, w[1], 0) : "";
  return boss + "怕" + a + "、" + b;
}

std::string Quorvane::gear_name() const {
  if (!race) return "基础飞锤";
  if (!race->path_id.empty()) return path_entry(*settings, race->path_id, 0);
  if (!race->part.empty()) return jstr(race->upgrade, "effect") + "飞锤";
  return "基础飞锤";
}

std::string Quorvane::route_tip() const {
  if (completed) return "全员归队 · 月面巡逻";
  if (record_level(STATIONS) > 0) return "修好观星台，接团团回家";
  if (target == 1) return "先救阿栗，修好机修间";
  if (signals >= needed) return format("信号已锁定 · 第 %02d 站", target);
  return format("信号 %d/%d · 通往第 %02d 站", signals, needed, target);
}

bool Quorvane::ending_ready() const { return completed && !jbool(*save_data, "ended"); }

void Quorvane::lobby() {
  silence();
  state = Screen::TITLE;
  control = -1;
  if (actor) actor->self_modulate = WHITE;
  cue("tap");
}

void Quorvane::home() {
  market.leave();
  if (daily.active) daily.leave(*this);
  state = Screen::MAP;
  if (actor) {
    actor->visible = false;
    actor->self_modulate = WHITE;
  }
  silence();
  control = -1;
  feedback.clear();
  cue("tap");
  select_level(level);
}

void Quorvane::map_action() {
  if (locked())
    select_level(next_main);
  else if (level == 1 && !jbool(*save_data, "station1_intro"))
    first_scene();
  else
    begin_shift();
  cue("tap");
}

void Quorvane::castle_view(const std::string& report) {
  if (locked() || preview) select_level(next_main);
  state = Screen::CASTLE;
  control = -1;
  if (actor) actor->visible = false;
  cargo_msg = report;
  castle.album = &album;
  castle.open(*this);
  cue("tap");
}

void Quorvane::leave_castle() {
  if (ending_ready()) return roll_story(true);
  map_action();
}

bool Quorvane::build_castle() {
  if (state != Screen::CASTLE || !town.build()) return false;
  say("build", true);
  reload_map();
  select_level(level, false);
  persist();
  return true;
}

void Quorvane::base_view(const std::string& report) {
  if (locked()) select_level(next_main);
  state = Screen::BASE;
  control = -1;
  if (actor) actor->visible = false;
  cargo_msg = report;
  hab.open(*this);
  cue("tap");
}

void Quorvane::begin_shift() {
  if (locked()) select_level(next_main);
  workbench();
  state = Screen::MARKET;
  market.start(*this);
}

void Quorvane::workbench() {
  if (locked()) select_level(next_main);
  state = Screen::BENCH;
  control = -1;
  load_paid = false;
  if (actor) actor->visible = false;
  shop.open(*this);
  say(ali_selected() ? "day_2" : "day_1", true);
  cue("tap");
}

void Quorvane::start(int idx) {
  if (daily.active) {
    if (!daily.busy) daily.start(*this, daily.rated);
    return;
  }
  select_level(level);
  if (shop.spent && !load_paid && !preview) {
    if (stock() == 0) return workbench();
    (*save_data)["parts"] = stock() - 1;
    load_paid = true;
    persist();
  }
  Plan::loadout(stage, difficulty, shop.core, shop.path_id, shop.quality, support);
  ali_active = ali_selected();
  if (ali_active) {
    // The runner's burst values go into this station's copy, never into the shared settings.
    const json& ali = jget(daily_rules, "ali");
    json& rage = stage["rage"];
    for (const char* key : {"duration", "per_kill", "per_loot", "multiplier"})
      if (ali.contains(key)) rage[key] = ali[key];
  }
  race = std::make_shared<Trial>();
  race->extra = std::make_shared<Overtime>();
  race->extra->setup(level, fx_rng().next_u32());
  race->setup(stage, 0, difficulty, shop.core);
  race->equip(shop.path_id, shop.quality);
  race->apply_cargo(json(market.delivery(*this)));
  town.depart();
  LootLink::open(loot, *this);
  Plan::roll_cards(*race, fx_rng().next_u32());
  launch(idx);
}

void Quorvane::launch(int idx) {
  if (daily.active) ali_active = false;
  reward_line.clear();
  cargo_msg.clear();
  module_time = 0;
  recovering = 0;
  speed_smooth = 0;
  fly_sound = false;
  if (actor) {
    actor->self_modulate = WHITE;
    actor->visible = true;
  }
  state = Screen::READY;
  silence();
  feedback.clear();
  control = -1;
  bank = 0;
  bank_units_ = 0;
  steps = notice_time = small_flash = hit_flash = shift = swat = 0;
  face = 1;
  ready_time = 1.28;
  if (actor && partner) show_actor(0.017);
  cameo.begin(*this);
  speech->night.opening(*this, *speech);
  cue("board_ready", -10);
}

void Quorvane::finish() {
  if (state == Screen::END || !race) return;
  state = Screen::END;
  control = -1;
  results_clock = 0;
  if (actor) actor->visible = false;
  if (partner) partner->visible = false;
  feedback.clear();
  notice_time = hit_flash = small_flash = recovering = swat = 0;
  fly_sound = false;
  score->end_fire();
  silence();
  if (daily.active) return daily.finish(*this, *race);
  gained = int(Plan::points(*race));
  bool debut = record_level(level) == 0;
  town.collect(loot.gold, loot.metal, gained > 0, debut, preview);
  if (!preview) album.collect(*this, std::map<int64_t, int64_t>(race->album_counts.begin(), race->album_counts.end()));
  medal.clear();
  if (gained > 0 && !preview) {
    settle_shift();
    int old = stars;
    std::string key = "stars_" + std::to_string(level);
    (*save_data)[key] = std::max(record_level(level), gained);
    reload_map();
    // Each rule that holds replaces the line, so the last one wins.
    for (const json& row : jget(book, "chests"))
      if (row.is_array() && row.size() > 2 && to_num(row[0]) > old && to_num(row[0]) <= stars)
        medal = to_str(row[1]) + " · " + to_str(row[2]);
    for (const json& row : jget(daily_rules, "ribbons"))
      if (row.is_array() && row.size() > 1 && to_num(row[0]) > old && to_num(row[0]) <= stars)
        medal = "新收藏 · " + to_str(row[1]);
    if (debut && level == jint(daily_rules, "unlock", -1)) medal = "月背日测已开放";
    if (debut && level == jint(jget(daily_rules, "ali"), "unlock", -1)) medal = "阿栗出战 · 月球页换人";
  }
  speech->night.complete(*this, *speech);
  persist();
  cue(gained > 0 ? "star_3" : "slam24", -9);
}

void Quorvane::daily_launch(std::shared_ptr<Trial> model) {
  race = std::move(model);
  stage = race->cfg;
  selected = race->mission;
  level = int(jint(race->mission, "level", level, 1, STATIONS));
  preview = false;
  LootLink::open(loot, *this);
  launch(0);
}

void Quorvane::daily_show() {
  state = Screen::DAILY;
  if (actor) actor->visible = false;
  control = -1;
  sync_sound();
}

void Quorvane::daily_restore(int back_to) {
  select_level(back_to);
  if (actor) {
    actor->self_modulate = WHITE;
    actor->visible = false;
  }
  feedback.clear();
  control = -1;
}

bool Quorvane::open_page(const std::string& url) { return os::open_url(url); }

void Quorvane::settle_shift() {
  const json& shifts = jget(*settings, "shifts");
  bool new_rescue = record_level(level) == 0 && race->saved;
  int quantity = int(jint(shifts, "finish_pay", 0, 0, 1 << 20));
  if (new_rescue) quantity += int(jint(shifts, "first_rescue_pay", 0, 0, 1 << 20));
  int cap = int(jint(shifts, "cap", 0, 0, 1 << 20));
  int have = stock();
  int earned = std::max(0, std::min(cap - have, quantity));
  (*save_data)["parts"] = have + earned;
  reward_line = earned > 0 ? format("万能件 +%d", earned) : "万能件已满";
  const std::string& path = race->path_id;
  if (!path.empty()) {
    if (!jbool(*save_data, "win_" + path)) reward_line += " · " + gear_name() + "首胜";
    (*save_data)["win_" + path] = true;
    if (race->evolved) (*save_data)["master_" + path] = true;
  }
  cargo_msg = format("带回 %d 金币 · %d 合金", int(town.receipt.first), int(town.receipt.second));
  if (new_rescue) {
    int64_t goal = jint(race->mission, "goal", -1);
    bool housed = goal >= 0 && size_t(goal) < town.require.size() && town.lv >= town.require[size_t(goal)];
    cargo_msg = jstr(race->mission, "person") + (housed ? "已入住" : "在救援船等你");
  }
}

void Quorvane::after_win() {
  bool trial = preview;
  select_level(next_main);
  if (trial) return home();
  castle_view(cargo_msg);
}

void Quorvane::take_module(int k) {
  if (state != Screen::DRAFT || module_time < 0.24 || k < 0 || k >= 3 || !race) return;
  Trial& m = *race;
  Vec2 at = project({float(m.lane), 0.075f});
  if (m.extra && !m.extra->offers.empty()) {
    std::string key = m.extra->take(k);
    if (key.empty()) return;
    const json& card = jget(m.extra->cards, key);
    const json& title = jget(card, "title");
    size_t li = size_t(locale_index());
    bool combo = m.extra->combo.size() > li;
    std::string name = combo ? m.extra->combo[li] : title.is_array() && title.size() > li ? to_str(title[li]) : key;
    Color tint = Color::hex(jstr(card, "color", "ffdb61"));
    state = Screen::LIVE;
    sync_sound();
    cue("perfect", -7, combo ? 1.16 : 1.0);
    emit("burst", at, tint, 105, 0.38);
    notify(name + "！", tint, 1.48);
    shift = 1;
    return;
  }
  // The daily's trace keeps the pick for the board's re-run.
  if (daily.active) daily.trace["choice"] = k;
  if (!m.path_id.empty() && k == 0) {
    m.evolve();
    shift = 1;
    cue("perfect", -7);
    emit("burst", at, GOLD, 165, 0.42);
    notify(path_entry(*settings, m.path_id, 1) + "！", GOLD, 1.6);
  } else if (size_t(k) < m.draft.size()) {
    m.install(m.draft[size_t(k)]);
  }
  state = Screen::LIVE;
  sync_sound();
  effects();
}

void Quorvane::cast() {
  if (!race) return;
  if (race->burst()) {
    if (daily.active) daily.pending_burst = true;
    if (!daily.active && ali_active) discharge();
    return;
  }
  if (race->boost <= 0) notify("打怪蓄能，满了再按！", GOLD, 0.95);
  cue("metal_click", -14, 0.94);
}

bool Quorvane::ali_available() const {
  int64_t unlock = jint(jget(daily_rules, "ali"), "unlock", 0, 0, STATIONS);
  return resident(0) && unlock > 0 && record_level(int(unlock)) > 0;
}

bool Quorvane::ali_selected() const { return ali_available() && jbool(*save_data, "ali"); }

void Quorvane::choose_runner(bool on) {
  if (on && !ali_available()) return;
  (*save_data)["ali"] = on;
  persist();
  cue("perfect");
  state = Screen::MAP;
  control = -1;  // every screen change drops the drag
}

void Quorvane::discharge() {
  const json& ali = jget(daily_rules, "ali");
  int64_t most = jint(ali, "max_targets", 0, 0, 1 << 20);
  double radius = jnum(ali, "radius", 0), shock = jnum(ali, "shock", 0);
  Vec2f from = point(race->lane, 0.05);
  // Walk a copy: a hit may change the model's list.
  std::vector<WalkerPtr> foes = race->enemies;
  int64_t hit = 0;
  for (const WalkerPtr& e : foes) {
    if (hit >= most) break;
    if (!e || e->dead || e->big || e->p.y > radius) continue;
    race->hurt(e, e->max * shock);
    emit("beam", project({from.x, from.y}), AQUA, 4.0, 0.24, project({e->p.x, e->p.y}));
    from = e->p;
    ++hit;
  }
}

}  // namespace qv
