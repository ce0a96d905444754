/*
 * Chooses and paces the short banter clips of a shift. opening clears the night's state, sets the
 * level, clip prefix and quota, and speaks a greeting; from then on react and schedule put offers
 * into waiting. tick ages the timers, takes the best offer its rules let through and loads its
 * clips into chain, which begin plays one by one. Spoken ids gather in current, complete moves
 * them into recent and the save, and age reads both so that choose leans towards lines not heard
 * lately. opening must run first, since react and tick do nothing while active is false.
 */
#include "story/night_radio.h"

#include <algorithm>
#include <random>

#include "platform/json_util.h"
#include "shift/trial.h"
#include "story/chatter.h"

namespace qv {

namespace {

// Both ends count: ("boss", 1, 3) gives boss_1, boss_2 and boss_3. With last below first the list
// is empty, which choose turns into "".
std::vector<std::string> numbered(const std::string& prefix, int first, int last) {
  std::vector<std::string> out;
  for (int n = first; n <= last; ++n) out.push_back(prefix + "_" + std::to_string(n));
  return out;
}
}  // namespace

// Two 32-bit draws make one 64-bit seed. The cast must come before the shift, because a 32-bit
// value cannot be shifted by 32.
NightRadio::NightRadio() : rng((uint64_t(std::random_device{}()) << 32) | std::random_device{}()) {}

// Tonight is tested first, so a line spoken both tonight and last night counts as -1. Index 0 is
// the newest stored night; 4 lies above any index of the three nights kept.
int NightRadio::age(const std::string& id) const {
  if (std::find(current.begin(), current.end(), id) != current.end()) return -1;
  for (size_t d = 0; d < recent.size(); ++d)
    if (std::find(recent[d].begin(), recent[d].end(), id) != recent[d].end()) return int(d);
  return 4;
}

std::string NightRadio::choose(const std::vector<std::string>& ids) {
  if (ids.empty()) return "";
  // Below the lowest age, -1, so the first id always enters top and the draw at the end has
  // something to pick from.
  int best = -2;
  std::vector<const std::string*> top;
  for (const std::string& id : ids) {
    int a = age(id);
    if (a > best) {
      best = a;
      // A higher age throws out the candidates so far: ages 0, 4, 4 leave the last two in top.
      top.clear();
    }
    if (a == best) top.push_back(&id);
  }
  return *top[size_t(rng.range(0, int64_t(top.size()) - 1))];
}

std::string NightRadio::series(const std::string& prefix, int first, int last) {
  return choose(numbered(prefix, first, last));
}

void NightRadio::load_memory(const nlohmann::json& save) {
  recent.clear();
  auto it = save.is_object() ? save.find(SAVE_KEY) : save.end();
  if (!save.is_object() || it == save.end() || !it->is_array()) return;
  size_t n = 0;
  for (const auto& night : *it) {
    // Entries are counted before their type is checked, so a malformed one still uses up one of
    // the three places.
    if (n++ >= 3) break;
    if (!night.is_array()) continue;
    std::vector<std::string> ids;
    for (const auto& id : night)
      if (id.is_string()) ids.push_back(id.get<std::string>());
    // A night left with no ids is stored all the same; dropping it would make every older night
    // look one night fresher.
    recent.push_back(std::move(ids));
  }
}

bool NightRadio::offer(const std::string& event, std::vector<std::string> clips, int priority, double ttl,
                       bool once) {
  // Callers may pass the "" that choose returns for an empty list. Dropping it here keeps chain
  // free of blank clips and means a stored offer has at least one.
  clips.erase(std::remove(clips.begin(), clips.end(), std::string()), clips.end());
  if (clips.empty()) return false;
  if (once && used.count(event)) return false;
  for (const Offer& o : waiting)
    if (o.event == event) return false;
  // Marked only once the offer is sure to be stored. It stays marked if the offer later expires
  // unheard, so the event does not come back that night.
  if (once) used.insert(event);
  if (trace) {
    std::string list;
    for (const auto& c : clips) list += (list.empty() ? "" : " ") + c;
    // The time to live is cut to two decimals and then to four characters: 2.5 becomes "2.500000"
    // and prints as "2.50".
    note("offer " + event + " (" + std::to_string(priority) + ", " + std::to_string(int(ttl * 100) / 100.0).substr(0, 4) +
         " s): " + list);
  }
  waiting.push_back({event, std::move(clips), priority, clock + ttl});
  return true;
}

// Starts one clip and sets the timers that hold back the next. The knock is a plain sound cue, so
// idle alone covers its length, and neither current nor gap is touched.
bool NightRadio::begin(VoiceHost& h, Chatter& v, const std::string& clip) {
  if (clip == KNOCK) {
    knocking = true;
    h.cue("hatch_knock", -1, 1.0, 0.0);
    idle = KNOCK_TIME;
    note("knock");
    return true;
  }
  if (!v.say(h, clip, true)) {
    note("refused " + clip);
    return false;
  }
  note("say " + clip);
  // Each id is kept once, as this list becomes the night's entry in the memory.
  if (std::find(current.begin(), current.end(), clip) == current.end()) current.push_back(clip);
  // tick lowers gap only while the voice is silent, so the rest is counted from the end of the
  // line. idle runs down during speech as well.
  gap = REST[std::clamp(chatter, 0, 2)];
  idle = 0.18;
  return true;
}

// -1 stands for no goal, and also for no model; saving and the "freed" reaction both test for it.
int NightRadio::goal(VoiceHost& h) const {
  Trial* m = h.night_model();
  return m ? int(jint(m->mission, "goal", -1, -1, 3)) : -1;
}

bool NightRadio::saving(VoiceHost& h) const {
  Trial* m = h.night_model();
  return m && goal(h) >= 0 && !m->saved;
}

// Leaves current, used and the timers alone. complete relies on that: it stops first and still
// stores tonight's ids afterwards.
void NightRadio::stop() {
  waiting.clear();
  chain.clear();
  active = false;
  knocking = false;
}

// The order matters: the level, hero prefix, cleared current and loaded memory must all be in
// place before the first series call, because age and begin read them.
void NightRadio::opening(VoiceHost& h, Chatter& v) {
  stop();
  active = true;
  chatter = std::clamp(h.banter_level(), 0, 2);
  clock = hit_after = gap = idle = 0;
  used.clear();
  current.clear();
  // After a stored night recent is already up to date in memory, so the save is read only while it
  // is empty.
  if (recent.empty()) load_memory(h.save_record());

  const bool daily = h.daily_active();
  hero = h.ali_fighting() ? "ari_" : "";
  const nlohmann::json& mission = h.mission();
  main = !daily && jbool(mission, "main");
  chapter = main ? int(jint(mission, "chapter", -1, -1, 1000)) : -1;
  quick = h.speed_index() >= 2 && !daily;
  limit = HOLD_BACK[chatter];
  // Quick nights get one minor line at most: level 2 drops from 4 to 1, while level 0 stays at 0.
  if (quick) limit = std::min(limit, 1);
  choice.clear();
  scene_plan.clear();
  cargo.fill(0);
  if (Trial* m = h.night_model())
    for (size_t i = 0; i < cargo.size(); ++i) cargo[i] = m->cargo_counts[i] > 0 ? 1 : 0;

  // A daily run speaks its one fixed line and leaves choice and scene_plan empty.
  if (daily) {
    begin(h, v, "daily");
    return;
  }
  const bool any_cargo = std::any_of(cargo.begin(), cargo.end(), [](int c) { return c != 0; });
  std::string line;
  if (!hero.empty()) {
    line = series("ari_enter", 1, 4);
  } else if (any_cargo && h.market_played() && h.market_grade() == 3 && chatter > 0 && !quick &&
             (is_new("full_1") || is_new("full_2"))) {
    line = series("full", 1, 2);
  } else {
    // The condition covers both tests: quick or level 0 draws from the first two lines, otherwise
    // from all seven.
    line = series("enter", 1, quick || chatter == 0 ? 2 : 7);
    // enter_7 is kept for nights with a goal; without one the draw is repeated over the first six.
    if (line == "enter_7" && goal(h) < 0) line = series("enter", 1, 6);
  }
  begin(h, v, line);
  if (!hero.empty()) h.cue("ion24", -11, 1.17, 0.0);
  if (chatter == 0) return;
  if (main && !quick) {
    // Chapter 3 gives "call_3", or "ari_ch_3" with the hero prefix set. It is only noted here;
    // schedule offers it some seconds into the shift.
    std::string call = (hero.empty() ? "call_" : "ari_ch_") + std::to_string(chapter);
    if (is_new(call)) choice = call;
  }
  // Stations 2, 6, 10 and so on, until size_1 has been heard within the remembered nights.
  if (!quick && hero.empty() && h.station_number() % 4 == 2 && is_new("size_1")) scene_plan = "size";
}

void NightRadio::complete(VoiceHost& h, Chatter& v) {
  stop();
  if (h.daily_active()) return;
  Trial* m = h.night_model();
  const bool won = m && m->result == "win";
  std::string line = won ? (hero.empty() ? series("win", 1, 6) : series("ari_win", 1, 4))
                         : (hero.empty() ? series("loss", 1, 6) : series("ari_loss", 1, 3));
  // Spoken before current is copied into recent, so the closing line is remembered too. Preview
  // nights speak but store nothing.
  begin(h, v, line);
  if (h.preview_night()) return;
  // Tonight goes in front and the resize drops the oldest, which keeps index 0 as the newest
  // night.
  recent.insert(recent.begin(), current);
  if (recent.size() > 3) recent.resize(3);
  nlohmann::json store = nlohmann::json::array();
  for (const auto& night : recent) store.push_back(night);
  h.save_record()[SAVE_KEY] = std::move(store);
}

// Offers only lines for cargo aboard that are new, so "" is a normal answer and callers must
// handle it. All candidates share age 4, which makes the draw a plain random one.
std::string NightRadio::supplies_line(VoiceHost& h) {
  if (!hero.empty()) {
    bool any = std::any_of(cargo.begin(), cargo.end(), [](int c) { return c != 0; });
    return any && is_new("ari_day") ? "ari_day" : "";
  }
  Trial* m = h.night_model();
  std::vector<std::string> fresh;
  auto add = [&](bool carried, const char* id) {
    if (carried && is_new(id)) fresh.push_back(id);
  };
  add(cargo[SPRING] && m && m->bounces > 0, "spring_1");  // only once a ricochet was seen
  add(cargo[COIL], "coil_1");
  add(cargo[FROST], "ice_1");
  add(cargo[SPARK], "spark_1");
  return choose(fresh);
}

void NightRadio::react(VoiceHost& h, const std::string& event, const nlohmann::json& data) {
  if (!active) return;
  Trial* m = h.night_model();
  const bool ari_on = !hero.empty();
  const double t = m ? m->t : 0.0;
  if (event == "burst") {
    std::string line = ari_on ? series("ari_rage", 1, 5) : series("rage", 1, 9);
    // The first blast of the night prefers rage_3 while it is new, replacing the line drawn above.
    if (m && m->blasts == 1 && !ari_on && !h.daily_active() && is_new("rage_3")) line = "rage_3";
    offer("burst", {line}, 95, 4.8, false);
    return;
  }
  if (event == "freed") {
    const int g = goal(h);
    if (g < 0) return;
    if (g == 0 && ari_on) {
      offer("freed", {"ari_save"}, 100, 5.0);
      return;
    }
    const std::string n = std::to_string(g);
    std::vector<std::string> clips;
    // With goal 2 the pick is between rescue_2 and alt_2, whichever was heard longer ago; goal 0
    // uses rescue_0 first while it is new.
    clips.push_back(g == 0 && is_new("rescue_0") ? "rescue_0" : choose({"rescue_" + n, "alt_" + n}));
    if (chatter > 0 && !quick) {
      if (!ari_on && g == 0 && is_new("safe_1")) clips.push_back("safe_1");
      else if (ari_on) clips.push_back("ari_save");
      else if (is_new("safe_2")) clips.push_back("safe_2");
    }
    offer("freed", clips, 100, 6.0);
    return;
  }
  // Level 0 stops here: only bursts and rescues speak at that setting.
  if (chatter == 0) return;
  if (event == "aid") {
    offer("aid", {ari_on ? "ari_aid" : series("aid", 1, 2)}, 90, 5.0);
  } else if (event == "ouch") {
    if (clock < hit_after) return;
    // Set whether or not the line gets spoken, so hits in the next 8 seconds make no offer.
    hit_after = clock + 8.0;
    const std::string armour = cargo[SHIELD] ? "plate_1" : "bare_1";
    if (!ari_on && !quick && !h.daily_active() && !used.count("armor") && is_new(armour))
      offer("armor", {armour}, 63, 1.7);
    else
      offer("hit", {ari_on ? series("ari_hit", 1, 3) : series("hit", 1, 7)}, 48, 0.55, false);
  } else if (event == "ink_clear" || event == "ink_evade") {
    if (quick || to_bool(data, false) || t <= 5.0) return;
    std::string line = ari_on ? "ari_ink" : event == "ink_evade" ? "ink_3" : series("ink", 1, 2);
    if (is_new(line)) offer("ink", {line}, 47, 1.65);
  } else if (event == "split" || event == "form") {
    if (quick || t <= 6.0) return;
    std::string line = ari_on ? "ari_stack" : series("stack", 1, 3);
    if (is_new(line)) offer("stack", {line}, 42, 1.5);
  } else if (event == "boss") {
    if (scene_plan == "size" && used.count("size")) return;
    std::vector<std::string> pool = {"command", "hq_boss", "bot_boss"};
    if (!quick) {
      if (ari_on) pool.push_back("ari_boss");
      else
        for (const std::string& id : numbered("boss", 1, 3)) pool.push_back(id);
    }
    offer("boss", {choose(pool)}, 83, 3.6);
  } else if (event == "wave") {
    // Only the value 3 speaks; data that is no number falls back to -1.
    if (to_num(data, -1) == 3) offer("wave", {choose({"warning", "hq_wave", "bot_wave"})}, 68, 2.5);
  }
}

// Runs from tick while the voice is silent. The windows are spans of shift time, so a line still
// speaking when one opens only delays the offer; used stops repeats in later frames.
void NightRadio::schedule(VoiceHost& h) {
  // A daily run plans nothing after its opening; only reactions speak there.
  if (chatter == 0 || h.daily_active()) return;
  Trial* m = h.night_model();
  if (!m) return;
  const double t = m->t;
  const bool ari_on = !hero.empty();
  const bool daily = h.daily_active();
  const bool at_1x = h.game_speed() <= 1.0;
  const bool save_on = saving(h);
  const int g = goal(h);

  if (t >= 2.7 && t < 6.0 && main && !choice.empty() && !quick) {
    std::vector<std::string> clips = {choice};
    if (choice == "call_0" && save_on) {
      clips.push_back(KNOCK);
      clips.push_back("back_0");
      if (chatter == 2 && at_1x) clips.push_back("crew_0");
    } else if (save_on && (chapter == 2 || chapter == 4 || chapter == 6) && at_1x && !ari_on) {
      // save_on already implies a goal of 0 or more, so the id is well formed: goal 2 gives
      // crew_2.
      clips.push_back("crew_" + std::to_string(g));
    }
    offer("chapter", clips, 79, 2.4);
    choice.clear();
  }
  if (t >= 27.1 && t < 31.0) {
    const std::string tale = "tale_" + std::to_string(chapter);
    // Once the tale has been offered, a later call inside the window falls through to the minor
    // "second" line if quota is left.
    if (!daily && !quick && !used.count("tale") && main && !ari_on && is_new(tale))
      offer("tale", {tale}, 64, 3.4);
    else if (!used.count("second") && limit > 0)
      offer("second", {ari_on ? series("ari_quip", 1, 6) : series("quip", 1, 14)}, 46, 3.0);
  }
  if (t >= 37.3 && t < 39.0 && scene_plan == "size" && !quick && at_1x)
    offer("size", {"hq_size", "size_1", "hq_scale", "size_2"}, 76, 1.65);

  if (quick || daily || limit <= 0) return;
  // The supplies line draws from the generator, so it is made only where a window asks.
  if (t >= 7.0 && t < 10.0 && !save_on && !main && !used.count("early")) {
    std::string line = supplies_line(h);
    if (line.empty()) line = ari_on ? series("ari_quip", 1, 6) : series("quip", 4, 14);
    offer("early", {line}, 44, 2.5);
  }
  // Passed over when "early" was offered, since that window has already asked for a supplies line.
  if (t >= 16.0 && t < 19.5 && !used.count("made") && !used.count("early") && !save_on) {
    std::string line = supplies_line(h);
    if (!line.empty()) offer("made", {line}, 49, 3.0);
  }
  if (t >= 36.6 && t < 40.0 && scene_plan.empty() && !used.count("late")) {
    std::string line = supplies_line(h);
    if (line.empty() || age(line) == -1) line = ari_on ? series("ari_quip", 1, 6) : series("quip", 7, 14);
    offer("late", {line}, 48, 3.3);
  }
  // tick refuses offers under 80 after 49 s at more than normal speed, so this line is heard only
  // at 1x or slower.
  if (t >= 49.0 && t < 52.0 && chatter == 2 && !used.count("final"))
    offer("final", {ari_on ? series("ari_quip", 1, 6) : series("quip", 1, 14)}, 45, 2.0);
}

// Timers come before the early returns on purpose: clock and idle run on during speech, so offers
// can expire behind a long line, while gap falls only in silence.
void NightRadio::tick(VoiceHost& h, Chatter& v, double dt) {
  if (!active) return;
  dt = std::max(0.0, dt);
  clock += dt;
  idle = std::max(0.0, idle - dt);
  if (idle == 0) knocking = false;
  if (!v.key.empty() || v.playing()) return;
  gap = std::max(0.0, gap - dt);
  if (h.screen_state() != Screen::LIVE) return;
  if (h.game_speed() >= 1.5 && !quick) {
    // One way for the night; slowing down again does not restore the quota. opening sets it
    // afresh.
    quick = true;
    limit = std::min(limit, 1);
    note("quick mode");
  }
  // Called before the idle check, so a window that passes during a knock still makes its offer.
  schedule(h);
  if (idle > 0) return;

  Trial* m = h.night_model();
  const double t = m ? m->t : 0.0;
  const bool held = m && (m->danger != 0 || m->ink.busy());
  const bool no_module = m && m->perk.empty();
  const bool save_on = saving(h);
  const double speed = h.game_speed();
  auto eligible = [&](const Offer& o) {
    // Minor offers need quota and a finished rest; "hit" is free of the quota but still waits for
    // the rest.
    if (o.priority < 60 && ((limit <= 0 && o.event != "hit") || gap > 0)) return false;
    // The middle band may cut the rest short: after a 4.1 s rest it can speak about 2 s in.
    if (o.priority >= 60 && o.priority <= 79 && gap > 2.1) return false;
    if (o.priority < 80) {
      if (held) return false;
      if (t > 19.5 && t < 24.0 && no_module) return false;
      if (t > 7.0 && t < 13.0 && save_on) return false;
      if (t > 51.8 || (t > 49.0 && speed > 1.0)) return false;
    }
    return true;
  };
  int best = -1;
  // Sweeps out stale offers and finds the best in one pass. Erasing at i does not shift best,
  // which lies before it, and i advances only when nothing was erased. On equal priority the
  // earlier offer wins.
  for (size_t i = 0; i < waiting.size();) {
    const Offer& o = waiting[i];
    if (clock > o.until || (quick && o.priority < 60 && o.event != "hit")) {
      note(std::string(clock > o.until ? "expired " : "dropped in quick mode ") + o.event);
      waiting.erase(waiting.begin() + long(i));
      continue;
    }
    if (eligible(o) && (best < 0 || o.priority > waiting[size_t(best)].priority)) best = int(i);
    ++i;
  }
  // A running chain goes ahead of offers below 90, so a dialogue is broken only by aid, burst or
  // freed.
  if (!chain.empty() && (best < 0 || waiting[size_t(best)].priority < 90)) {
    std::string next = chain.front();
    chain.pop_front();
    begin(h, v, next);  // a later clip that fails only skips itself
    return;
  }
  if (best < 0) return;
  // Copied, because the erase below would leave a reference dangling.
  Offer o = waiting[size_t(best)];
  waiting.erase(waiting.begin() + best);
  note("take " + o.event + (o.priority >= 90 && !chain.empty() ? ", cutting the chain" : ""));
  if (o.priority >= 90) {
    chain.clear();
    // An urgent line also clears weaker offers, so stale small talk does not follow it.
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(), [](const Offer& w) { return w.priority < 80; }),
                  waiting.end());
  }
  // The quota is charged when the offer is taken, even if the voice then refuses the clip.
  if (o.priority < 60 && o.event != "hit") --limit;
  chain.assign(o.clips.begin(), o.clips.end());
  std::string first = chain.front();
  chain.pop_front();
  // Without its first clip the rest of a dialogue would make no sense, so it is dropped whole.
  if (!begin(h, v, first)) chain.clear();
}

}  // namespace qv
