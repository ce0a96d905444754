/*
 * Validates and loads the crew base's texts and timings, then turns taps and passing time into
 * dialogue, sound cues and the mechanic's hammer swing. Dialogue goes through say(), which
 * restarts speak_time; speaker() and shown() work out the box's content from that clock alone, and
 * tick() advances it. configure() has to run before the base is used, because it gives the
 * stations, supports and help lists the fixed sizes that tap(), interact() and tick() index
 * without a check. open() then resets the clocks and starts the greeting. A second set of clocks,
 * work_time and parcel_time, times the hammer and the flying support parcel.
 */
#include "home/habitat.h"

#include <algorithm>
#include <cmath>

#include "home/home_text.h"
#include "home/town.h"
#include "platform/json_util.h"
#include "platform/node.h"
#include "platform/rule_table.h"

namespace qv {

namespace {

using home_text::has;
using home_text::fill;
using home_text::pick;
using rule::Range;

// A list of [line, reply] pairs of text triples, at least one.
template <class R, class F>
void add_pairs(RuleTable<R>& t, const std::string& key, F field) {
  t.check(
      key,
      [](RuleFaults& f, const json&, const json& v, const std::string& k) {
        if (!rule::list(f, v, k, 1, 256)) return false;
        // The path is built index by index, so a fault in the reply of the third pair is named
        // sparks[2][1].
        for (size_t i = 0; i < v.size(); ++i) {
          std::string at = k + "[" + std::to_string(i) + "]";
          if (!rule::list(f, v[i], at, 2, 2)) return false;
          for (size_t j = 0; j < 2; ++j)
            if (!rule::texts(f, v[i][j], at + "[" + std::to_string(j) + "]")) return false;
        }
        return true;
      },
      [field](R& r, const json& v) {
        // Reading tolerates what the check would refuse: a value that is no array gives an empty
        // list, and entries shorter than two are dropped. Every stored pair therefore has the
        // elements 0 and 1 that interact() reads, but the list itself may be empty.
        auto& out = field(r);
        out.clear();
        if (v.is_array())
          for (const json& p : v)
            if (p.is_array() && p.size() >= 2) out.push_back(p);
      });
}

// Built once on first use and shared by check_config() and configure(), so checking and reading
// follow the same rows.
const RuleTable<Habitat::Config>& habitat_table() {
  static const RuleTable<Habitat::Config> table = [] {
    RuleTable<Habitat::Desk> desk;
    desk.texts("title", QV_FIELD(title));
    desk.whole("level", QV_FIELD(level), {1, 60});
    desk.texts("action", QV_FIELD(action));
    desk.texts("answer", QV_FIELD(answer));
    desk.texts("benefit", QV_FIELD(benefit));
    // colour() is given no field to fill, so a second entry under the same key accepts every value
    // and stores the string, with 3edaf4 as the fallback.
    desk.colour("light").check(
        "light", [](RuleFaults&, const json&, const json&, const std::string&) { return true; },
        [](Habitat::Desk& d, const json& v) { d.light = to_str(v, "3edaf4"); });
    desk.text("tool", QV_FIELD(tool));
    RuleTable<Habitat::Support> sup;
    sup.texts("line", QV_FIELD(line));
    sup.colour("color").check(
        "color", [](RuleFaults&, const json&, const json&, const std::string&) { return true; },
        [](Habitat::Support& s, const json& v) { s.color = to_str(v, "ffdb61"); });
    sup.text("tool", QV_FIELD(tool));
    sup.texts("name", QV_FIELD(name));
    sup.texts("gain", QV_FIELD(gain));
    RuleTable<Habitat::Config> t("config/habitat.json");
    t.rows("stations", QV_FIELD(stations), t.count(3), desk, 3)
        .rows("support", QV_FIELD(support), t.count(3), sup, 3);
    add_pairs(t, "sparks", QV_FIELD(sparks));
    add_pairs(t, "bots", QV_FIELD(bots));
    t.number("clock_hint", QV_FIELD(clock_hint), Range{0, 600, true})
        .number("talk_after", QV_FIELD(talk_after), Range{0, 60, true})
        .number("talk_until", QV_FIELD(talk_until), Range{0, 60, true})
        .number("on_support", QV_FIELD(on_support), Range{0, 10, true});
    // Equal values pass. The reply then gets no time on screen, since speaker() tests talk_until
    // before talk_after.
    t.across([](RuleFaults& f, const json& root, const json&, const std::string&) {
      if (jnum(root, "talk_until") < jnum(root, "talk_after")) f.fail("talk_until", "must not be below talk_after");
    });
    return t;
  }();
  return table;
}

// The readers write into intro, reply and short_name by index, so those vectors must already hold
// four elements when the table fills a Help. Each lambda copies i, because the table outlives the
// loop.
const RuleTable<Habitat::Help>& help_table() {
  static const RuleTable<Habitat::Help> table = [] {
    RuleTable<Habitat::Help> t("config/shift_help.json");
    for (int i = 0; i < 4; ++i) {
      std::string row = "assist[" + std::to_string(i) + "].";
      t.check(
          row + "intro", [](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::texts(f, v, k); },
          [i](Habitat::Help& h, const json& v) { h.intro[size_t(i)] = v; });
      t.check(
          row + "reply", [](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::texts(f, v, k); },
          [i](Habitat::Help& h, const json& v) { h.reply[size_t(i)] = v; });
      t.check(
          row + "short", [](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::texts(f, v, k); },
          [i](Habitat::Help& h, const json& v) { h.short_name[size_t(i)] = v; });
    }
    t.whole("overtime", QV_FIELD(overtime), {0, 600});
    return t;
  }();
  return table;
}

struct Pair {
  const char *zh, *en, *ja;
};

}  // namespace

// Visibility is worked out afresh on every call, so leaving the base by any route hides the
// mechanic. A null host hides it too.
void Resident::process(double) { visible = host && host->home_state() == Screen::BASE; }

std::string Habitat::check_config(const json& habitat) { return habitat_table().check(habitat); }
std::string Habitat::check_help(const json& shift_help) { return help_table().check(shift_help); }

void Habitat::configure(const json& habitat, const json& shift_help) {
  specs = habitat_table().read(habitat);
  // These sizes must be set before fill(), whose readers index 0 to 3; slots without a value stay
  // null.
  help.intro.assign(4, json());
  help.reply.assign(4, json());
  help.short_name.assign(4, json());
  help_table().fill(help, shift_help);
  // Pads a short list with default rows, or cuts a long one, so that indexes 0 to 2 are valid
  // everywhere. Padded rows have empty colours and tools, for which the drawing has fallbacks.
  specs.stations.resize(3);
  specs.support.resize(3);
  if (specs.talk_until < specs.talk_after) specs.talk_until = specs.talk_after;
}

std::string Habitat::text(HomeHost& h, const json& triple) const { return pick(triple, h.home_lang()); }

std::string Habitat::name(HomeHost& h, int crew) const { return home_text::crew_name(h, crew); }

// Every id outside 0 to 5 gets the last label, including the -1 that speaker() returns when nobody
// talks.
std::string Habitat::tag(HomeHost& h, int id) {
  if (id >= 0 && id <= 3) return home_text::crew_name(h, id);
  if (id == ENGINEER) return "火花姐";
  if (id == DRONE) return "小助手";
  return "补给";
}

void Habitat::open(HomeHost& h) {
  const Town& town = h.home_town();
  titles.assign(3, "");
  for (int i = 0; i < 3; ++i)
    if (const Town::Step* room = town.room(i)) titles[size_t(i)] = room->name;
  h.home_picture("oxygen", "art/oxygen.png");
  for (const Support& s : specs.support)
    if (!s.tool.empty()) h.home_picture(s.tool, "art/" + s.tool + ".png");
  // The mechanic is created once and kept for later visits; without a layer it stays null, which
  // is why its other uses test it first. The host pointer is renewed on each visit and is not
  // owned.
  if (!actor)
    if (Node* layer = h.home_layer()) {
      actor = std::make_shared<Resident>();
      actor->z = 1;
      layer->add_child(actor);
      actor->setup();
    }
  if (actor) {
    actor->host = &h;
    actor->scale = {0.174f, 0.169f};
    actor->visible = true;
  }
  time = 0;
  // Starting values that mean "already over": on_support is limited to 10, so no parcel flies, and
  // a work_time of 2 is past the strike yet lets the first idle remark start a swing.
  parcel_time = 10;
  work_time = 2;
  blast = surge = false;
  last_pick = -1;
  std::vector<int64_t> members = h.home_members();
  // A pending report outranks the hint about stored parts, which outranks the plain greeting.
  if (!h.home_report().empty()) {
    say(DRONE, h.home_report(), ENGINEER, members.empty() ? "城堡建好，同伴就能进工坊！" : "点工坊里的同伴头像，一起赶单！");
  } else if (h.home_stock() > 0) {
    say(ENGINEER, "昨晚捡的万能件，今天就能用。", DRONE, "选好核心，再用它装配件。");
  } else {
    say(DRONE, "点点船员，看看大家在忙什么！", ENGINEER, "出发前记得选一份支援。");
  }
  // A step of zero places and poses the mechanic at the start of the run before any time has
  // passed.
  tick(h, 0);
}

// Replaces the running dialogue at once; nothing is queued. Clearing jumped lets tick() react once
// to the new reply, and moving next_idle keeps idle chatter away for clock_hint seconds. Without a
// reply, the first speaker stays until talk_until.
void Habitat::say(int id, const std::string& line, int who, const std::string& response) {
  first_id = id;
  first = line;
  reply_id = who;
  second = response;
  speak_time = 0;
  jumped = false;
  next_idle = time + specs.clock_hint;
}

// Support 0 is free for all; support 1 needs crew member 0 to live here, and support 2 needs crew
// member 1.
bool Habitat::available(HomeHost& h, int i) const {
  if (i == 0) return true;
  if (i < 0 || i > 2) return false;
  return has(h.home_members(), i - 1);
}

// With the default times the first speaker has 0 to 2.4 seconds, the reply 2.4 to 5.2, and after
// that nobody speaks.
int Habitat::speaker() const {
  if (speak_time >= specs.talk_until) return -1;
  if (reply_id >= 0 && !second.empty() && speak_time >= specs.talk_after) return reply_id;
  return first_id;
}

std::string Habitat::shown(HomeHost& h) const {
  if (speaker() < 0) return h.home_stock() > 0 ? "工坊可用万能件代做配件" : "胜利可回收万能件，带去工坊用";
  if (!second.empty() && speak_time >= specs.talk_after) return second;
  return first;
}

void Habitat::interact(HomeHost& h, int id) {
  // Counts repeats of the same target: the first tap gives 0, the next 1, and a different target
  // starts again at 0. The branches below use it to vary their lines.
  repeated = id == last_pick ? repeated + 1 : 0;
  last_pick = id;
  std::vector<int64_t> members = h.home_members();
  if (id == SUPPLY) {
    say(DRONE, "胜利带回万能件，最多存三件。", ENGINEER, "工坊里用一件，就能代做一个配件！");
    h.home_cue("glimmer", -10, 1);
    return;
  }
  if (id == ENGINEER || id == DRONE) {
    const std::vector<json>& list = id == ENGINEER ? specs.sparks : specs.bots;
    if (!list.empty()) {
      // Wraps around the list: with three pairs, the fourth tap in a row has repeated at 3 and
      // shows pair 0 again.
      const json& pair = list[size_t(repeated) % list.size()];
      say(id, text(h, home_text::at(pair, 0)), id == ENGINEER ? DRONE : ENGINEER, text(h, home_text::at(pair, 1)));
    }
    if (id == ENGINEER) {
      // Restarts the swing and re-arms the strike, so tick() plays the hit 0.39 seconds later, at
      // the louder surge level.
      work_time = 0;
      blast = false;
      surge = true;
      h.home_cue("metal_click", -8, 0.93);
    } else {
      h.home_cue("squeak", -9, 1.35);
    }
    return;
  }
  if (id == FIRE) {
    if (repeated % 2 == 0)
      say(FIRE, text(h, help.intro[3]), FIRE, text(h, help.reply[3]));
    else
      say(FIRE, "能给我来一口热可可吗？", ENGINEER, "再吵就把你拿去烧开水！");
    h.home_cue("squeak", -9, 1.04);
    return;
  }
  if (id < 0 || id > 2) return;
  const Desk& d = specs.stations[size_t(id)];
  std::string title = titles.size() > size_t(id) ? titles[size_t(id)] : "";
  // Someone not living here can't answer, so the drone speaks for them: either they wait on the
  // rescue ship, or the station where they can be found is named.
  if (!has(members, id)) {
    std::string a = h.home_rescued(id) ? name(h, id) + "暂住救援船，等" + title + "建好。"
                                       : fill("第 %02d 站等着你去接", d.level) + name(h, id) + "！";
    say(DRONE, a, DRONE, "入住后，" + text(h, d.benefit));
    h.home_cue("metal_click", -12, 0.83);
    return;
  }
  switch (repeated % 3) {
    case 0: {
      std::string intro = text(h, help.intro[size_t(id)]);
      if (id == 1) intro = fill(intro, help.overtime);
      say(id, intro, id, text(h, help.reply[size_t(id)]));
      break;
    }
    case 1:
      say(id, text(h, d.action), id == 2 ? DRONE : id, text(h, d.answer));
      break;
    default:
      say(id, text(h, d.benefit), DRONE, "进工坊点头像，同伴也能帮忙。");
      break;
  }
  h.home_cue("glimmer", -9, 1 + 0.13 * id);
}

// The first matching area wins and ends the call. Leaving for the castle or the workshop hides the
// mechanic directly instead of waiting for its next process().
void Habitat::tap(HomeHost& h, Vec2 p, int) {
  if (SOUND.has_point(p)) return h.home_sound_toggle();
  if (MAP.has_point(p)) {
    if (actor) actor->visible = false;
    return h.home_castle();
  }
  if (GO.has_point(p)) {
    if (actor) actor->visible = false;
    return h.home_bench();
  }
  if (SUPPLY_BAR.has_point(p)) return interact(h, SUPPLY);
  if (WINDOW.has_point(p)) {
    // This corner lies inside the drone's half of the window, so it must be tested before the
    // split at x 266. Until crew member 3 has moved in, it belongs to the drone.
    if (has(h.home_members(), 3) && p.x > 430 && p.y > 271) return interact(h, FIRE);
    return interact(h, p.x < 266 ? ENGINEER : DRONE);
  }
  for (int i = 0; i < 3; ++i) {
    if (desk_area(i).has_point(p)) return interact(h, i);
    if (!support_box(i).has_point(p)) continue;
    // A locked box acts as a tap on the crew member who unlocks it: box 2 leads to desk 1. Box 0
    // is never locked, so the id can't be negative.
    if (!available(h, i)) return interact(h, i - 1);
    h.home_pick_support(i);
    parcel_to = i;
    parcel_time = 0;
    // Forgets the last target, so the next tap on a desk starts from its first line.
    last_pick = -1;
    say(DRONE, text(h, specs.support[size_t(i)].line));
    return;
  }
}

void Habitat::tick(HomeHost& h, double dt) {
  time += dt;
  work_time += dt;
  speak_time += dt;
  parcel_time += dt;
  // say() inside the branches moves next_idle on, so this runs once per pause. look_at then passes
  // to the next desk, so the remarks go round all three.
  if (time >= next_idle) {
    int id = look_at;
    std::vector<int64_t> members = h.home_members();
    const Desk& d = specs.stations[size_t(id)];
    std::string title = titles.size() > size_t(id) ? titles[size_t(id)] : "";
    if (has(members, id)) {
      say(id, text(h, d.action), id == 2 ? DRONE : id, text(h, d.answer));
    } else if (h.home_rescued(id)) {
      say(DRONE, name(h, id) + "从救援船发来消息。", DRONE, "等" + title + "建好就搬进来！");
    } else if (id == 0) {
      say(ENGINEER, "阿栗的工具箱还在，得去接她！", DRONE, "第一站，认准金色救生舱。");
    } else if (id == 1) {
      say(DRONE, "点下面的支援箱，选一份带走。", ENGINEER, "我力气大，三份都想带！");
    } else {
      say(ENGINEER, "再跑一趟，就下班！", DRONE, "昨天那趟也是这么说的。");
    }
    look_at = (look_at + 1) % 3;
    if (work_time >= 2) {
      work_time = 0;
      blast = surge = false;
    }
  }
  // blast limits the hit to one cue per swing. The upper limit drops the sound when a long frame
  // jumps past it, rather than playing it late.
  if (!blast && work_time >= 0.39 && work_time <= 1) {
    h.home_cue("bonk25", surge ? -9 : -16, 0.92);
    blast = true;
  }
  // Runs once per dialogue, as the reply falls due. If the drone was tapped, the mechanic's answer
  // comes with a strong swing; a reply by the drone squeaks, at least 0.8 seconds after the last
  // such squeak.
  if (!jumped && speak_time >= specs.talk_after) {
    jumped = true;
    if (first_id == DRONE && reply_id == ENGINEER && last_pick == DRONE) {
      work_time = 0;
      surge = true;
      blast = false;
    } else if (reply_id == DRONE && time - last_squeak >= 0.8) {
      last_squeak = time;
      h.home_cue("squeak", -17, 1.45);
    }
  }
  // The run starts after 0.04 seconds and takes 1/1.37, about 0.73 seconds. Smoothing slows both
  // ends; at half progress x is 118.5, midway between 82 and 155.
  double progress = std::clamp((time - 0.04) * 1.37, 0.0, 1.0);
  run_in = progress * progress * (3 - 2 * progress);
  if (actor) {
    actor->position = {float(82 + (155 - 82) * run_in), 337};
    // The swing lasts 0.78 seconds, so its midpoint falls at 0.39, exactly when the hit sounds.
    double attack = std::clamp(work_time / 0.78, 0.0, 1.0);
    actor->pose(float(dt), float(230 * std::sin(M_PI * progress)), 1, 0.14f,
                surge && work_time < 1.04 ? 1.0f : 0.0f, float(attack), 0);
    if (actor->bell) actor->bell->scale = actor->bell->scale * float(0.82 + 0.18 * std::sin(M_PI * attack));
  }
}

}  // namespace qv
