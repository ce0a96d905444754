/*
 * Runs the card drafts and the special nights of a station on top of the shared, checked table.
 * `setup` picks the night's record and milestones and seeds `roll`; after that `ready` fills
 * `offers` when a milestone is met, and `take` moves one offer into `chosen`. The hooks `tempo`,
 * `injury`, `impact` and `on_step` look cards up there by key and act on the model. Lasting
 * effects gather in `bonus` and `late_rate`, while timed ones wait in `fields` and `sparks` until
 * `on_step` ages them out. `on_step` also drives `night_step`, which tracks the current window and
 * the night's own events.
 */
#include "shift/overtime.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/det_math.h"
#include "platform/json_util.h"
#include "platform/rule_table.h"
#include "shift/rules.h"
#include "shift/trial.h"

namespace qv {

namespace {

rules::RuleFile& shared() {
  static rules::RuleFile file("config/overtime.json");
  return file;
}

// The keys of `cards` in the order the file writes them.
std::vector<std::string>& card_order() {
  // A json object iterates sorted by key, so the order of the file has to be kept apart from the
  // table. `bag_order` reads it.
  static std::vector<std::string> order;
  return order;
}

using rules::smoothstep;

// The result is either empty or exactly three long, and `take_message` indexes it on that ground.
// A short array repeats its last entry: texts a and b give a, b, b.
Overtime::Text text3(const json& v) {
  Overtime::Text out;
  if (v.is_array() && !v.empty())
    for (size_t i = 0; i < 3; ++i) out.push_back(to_str(v[std::min(i, v.size() - 1)]));
  return out;
}

// The windows of a night record: [start, end) pairs.
// Refills `out` (kept by its caller, so a running night reuses its storage).
const std::vector<std::pair<double, double>>& windows(const json& night, std::vector<std::pair<double, double>>& out) {
  // The returned reference is `out` itself, so another call with the same buffer rewrites what an
  // earlier caller still holds.
  out.clear();
  for (const json& w : jget(night, "t"))
    if (w.is_array() && w.size() >= 2) out.emplace_back(to_num(w[0]), to_num(w[1]));
  return out;
}

}  // namespace

namespace {

// POSITIVE is for the values the readers divide by: `delay`, `cap`, `period` and `switch`.
const rule::Range ANY{-1e6, 1e6}, POSITIVE{0, 1e6, true};

// One card record: what every card has, then its own keys. Counts stay
// within the bounds their readers clamp to.
struct CardKeys {
  const char* key;
  std::vector<const char*> numbers, positive;
  std::vector<std::pair<const char*, double>> counts;  // key, upper bound
  bool procs;
};

const std::vector<CardKeys>& card_keys() {
  // The position in this list matters: the check in `overtime_table` builds one table per entry in
  // the same order and finds it by index.
  static const std::vector<CardKeys> known = {
      {"jumbo", {"scale", "damage", "rate", "radius", "splash"}, {}, {}, true},
      {"pay", {}, {}, {{"more", 16}, {"mult", 1000}}, false},
      {"split", {"reach", "force", "speed", "scale"}, {}, {{"count", 64}}, true},
      {"vortex", {"radius", "force", "drag"}, {"delay"}, {}, true},
      {"rush", {"factor"}, {"cap"}, {}, false},
      {"temper", {"duration"}, {}, {}, false},
      {"finish", {"seconds", "rate", "force"}, {}, {}, false}};
  return known;
}

RuleTable<NoFields> card_table(const CardKeys& k) {
  RuleTable<NoFields> t;
  t.texts("title").texts("hint").text("icon").colour("color");
  // `gap` is the pause between two triggers, which `impact` reads for the cards that act on a hit.
  if (k.procs) t.number("gap", {0, 3600});
  for (const char* key : k.numbers) t.number(key, ANY);
  for (const char* key : k.positive) t.number(key, POSITIVE);
  // `mult` starts at 1 where the other counts start at 0, the same bounds `take` clamps to.
  for (const auto& [key, hi] : k.counts) t.whole(key, {std::string(key) == "mult" ? 1.0 : 0.0, hi});
  return t;
}

// One special night: its windows, texts and the keys of its kind.
struct NightKeys {
  const char* kind;
  std::vector<const char*> numbers, positive;
  std::vector<std::pair<const char*, double>> counts;
};

const std::vector<NightKeys>& night_keys() {
  static const std::vector<NightKeys> kinds = {{"giant", {"hp", "size", "speed"}, {}, {{"count", 64}, {"pack", 16}}},
                                               {"float", {"amplitude", "arc"}, {"period"}, {}},
                                               {"truck", {"need"}, {"switch"}, {{"bonus", 1e6}}},
                                               {"rebel", {"reach", "damage", "charge", "gap"}, {}, {}},
                                               {"memo", {}, {}, {}},
                                               {"out", {"shade"}, {}, {}}};
  return kinds;
}

RuleTable<NoFields> night_table(const NightKeys& k) {
  RuleTable<NoFields> window;
  window.numbers("", RuleTable<NoFields>::count(2), {0, 3600})
      .across([](RuleFaults& f, const json&, const json& w, const std::string& at) {
        if (!(to_num(w[0]) < to_num(w[1]))) f.fail(at, "must start before it ends");
      });
  RuleTable<NoFields> t;
  t.rows("t", t.count(1), window, 64).texts("title").texts("hint");
  for (const char* key : k.numbers) t.number(key, ANY);
  for (const char* key : k.positive) t.number(key, POSITIVE);
  for (const auto& [key, hi] : k.counts) t.whole(key, {0, hi});
  // The notes are matched to windows by index in `message_row`, so a memo night needs at least as
  // many notes as windows; three windows with two notes is a fault.
  if (std::string(k.kind) == "memo")
    t.check("notes", [](RuleFaults& f, const json&, const json& notes, const std::string& at) {
      // One note per window, each in the three languages.
      return rule::list(f, notes, at, 0) && std::all_of(notes.begin(), notes.end(), [&, i = size_t(0)](const json& n) mutable {
               return rule::texts(f, n, at + "[" + std::to_string(i++) + "]");
             });
    }).across([](RuleFaults& f, const json&, const json& n, const std::string& at) {
      const json& windows = jget(n, "t");
      size_t need = windows.is_array() ? windows.size() : 1;
      if (jget(n, "notes").size() < need) f.fail(at + ".notes", "needs at least " + std::to_string(need) + " entries");
    });
  return t;
}

// Every key of config/overtime.json; the cards and nights are read where they act.
const RuleTable<NoFields>& overtime_table() {
  // Built once, on the first check. Some checks read other parts of the root, such as `cards` or
  // `night_cycle`, to judge their own key.
  static const RuleTable<NoFields> table = [] {
    RuleTable<NoFields> t("config/overtime.json");
    t.whole("night_cycle", {1, 60});
    t.check("cards", [](RuleFaults& f, const json& root, const json& cards, const std::string& at) {
      static const std::vector<RuleTable<NoFields>> tables = [] {
        std::vector<RuleTable<NoFields>> out;
        for (const CardKeys& k : card_keys()) out.push_back(card_table(k));
        return out;
      }();
      if (!rule::object(f, cards, at)) return false;
      // Stops at the first bad card. The key is matched against the known cards first, because its
      // position there selects the table to check it with.
      for (auto it = cards.begin(); it != cards.end(); ++it) {
        const auto& known = card_keys();
        auto spec = std::find_if(known.begin(), known.end(), [&](const CardKeys& k) { return it.key() == k.key; });
        if (spec == known.end()) return f.fail(at + "." + it.key(), "is not a known card");
        if (!rule::object(f, it.value(), at + "." + it.key()) ||
            !tables[size_t(spec - known.begin())].check_at(f, root, it.value(), at + "." + it.key()))
          return false;
      }
      return true;
    });

    // A milestone is three numbers that `ready` reads in this order: the knock-outs needed, the
    // earliest time and the latest time.
    RuleTable<NoFields> milestone;
    milestone.numbers("", RuleTable<NoFields>::count(3), {0, 3600}, 3);
    t.object("draft").whole("draft.count", {1, 16}).number("draft.separation", ANY);
    t.whole("draft.proc_cap", {1, 4096}).whole("draft.max_children", {0, 4096});
    for (const char* list : {"first_night", "regular", "giant"})
      t.rows(std::string("draft.") + list, t.count(0), milestone, 64)
          .across([list](RuleFaults& f, const json& o, const json&, const std::string&) {
            // Each offer draws `count` cards not yet chosen; station 1 also keeps two cards out.
            const json& cards = jget(o, "cards");
            const json& rows = jget(jget(o, "draft"), list);
            int64_t count = to_int(jget(jget(o, "draft"), "count"));
            // Each earlier milestone can take one card out of the pool, hence the `rows.size() -
            // 1`. With seven cards, station 1 draws from five; at three per offer, three
            // milestones leave 5 - 2 = 3 and pass, while four leave 2 and fail.
            int64_t bag = int64_t(cards.size()) - (std::string(list) == "first_night"
                                                       ? int64_t(cards.contains("pay")) + int64_t(cards.contains("temper"))
                                                       : 0);
            if (!rows.empty() && bag - int64_t(rows.size() - 1) < count)
              f.fail(std::string("draft.") + list,
                     "has more milestones than the cards can fill with " + std::to_string(count) + " offers each");
          });

    t.object("duo").number("duo.force", ANY);
    RuleTable<NoFields> combo;
    // The first two entries of a combo must be keys of `cards`, or `ready` and `pairing` could
    // never match them; the third is the text shown for the pair.
    auto names_card = [](RuleFaults& f, const json& root, const json& v, const std::string& k) {
      return rule::text(f, v, k) && (jget(jget(root, "cards"), to_str(v)).is_object() || f.fail(k, "must name a card"));
    };
    combo.list("", combo.count(3)).check("[0]", names_card).check("[1]", names_card).texts("[2]");
    t.rows("combos", t.count(0), combo, 256);

    t.check("nights", [](RuleFaults& f, const json& root, const json& nights, const std::string& at) {
      static const std::vector<RuleTable<NoFields>> tables = [] {
        std::vector<RuleTable<NoFields>> out;
        for (const NightKeys& k : night_keys()) out.push_back(night_table(k));
        return out;
      }();
      if (!rule::object(f, nights, at)) return false;
      int64_t cycle = to_int(jget(root, "night_cycle"));
      for (auto it = nights.begin(); it != nights.end(); ++it) {
        std::string here = at + "." + it.key();
        const std::string& key = it.key();
        // `std::stoll` throws on text that is no number or is too large, so the digits and the
        // length are tested before it is called. Nine digits fit with room to spare.
        bool digits = !key.empty() && key.size() < 10 &&
                      std::all_of(key.begin(), key.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        if (!digits || std::stoll(key) < 1 || std::stoll(key) > cycle)
          return f.fail(here, "must be keyed by a station of the cycle, 1.." + std::to_string(cycle));
        const json& n = it.value();
        if (!rule::object(f, n, here)) return false;
        const auto& kinds = night_keys();
        auto spec = std::find_if(kinds.begin(), kinds.end(), [&](const NightKeys& k) { return jstr(n, "kind") == k.kind; });
        if (spec == kinds.end()) return f.fail(here + ".kind", "must be one of giant, float, truck, rebel, memo, out");
        if (!tables[size_t(spec - kinds.begin())].check_at(f, root, n, here)) return false;
      }
      return true;
    });
    return t;
  }();
  return table;
}

}  // namespace

std::string Overtime::check_config(const json& o) { return overtime_table().check(o); }

std::string Overtime::use_config(const json& overtime, std::vector<std::string> order) {
  std::string fault = shared().use(overtime, check_config);
  // The order is replaced only once the table has been accepted, so a refused table leaves both as
  // they were.
  if (fault.empty()) card_order() = std::move(order);
  return fault;
}

void Overtime::use_file(const std::string& path) {
  shared().use_file(path);
  // The file is read a second time as plain text, because the parsed table no longer knows the
  // order of its keys.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  card_order() = keys_in_file_order(text.str(), "cards");
}

// Keys in file order come first, without repeats or keys the table lacks, then whatever the order
// list missed. `ready` draws by index from this list, so changing its order changes which cards a
// given seed offers.
std::vector<std::string> Overtime::bag_order() const {
  std::vector<std::string> out;
  for (const std::string& k : card_order())
    if (cards.contains(k) && std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
  for (auto it = cards.begin(); it != cards.end(); ++it)
    if (std::find(out.begin(), out.end(), it.key()) == out.end()) out.push_back(it.key());
  return out;
}

const json& Overtime::config() { return shared().get(); }

json Overtime::at(int64_t level) {
  int64_t cycle = jint(config(), "night_cycle", 0, 0);
  // Stations past the first cycle reuse its records, except that later multiples of the cycle have
  // none. With a cycle of 10, level 13 reads record 3, level 10 reads record 10 and level 20 is an
  // ordinary night.
  if (level <= 0 || cycle <= 0 || (level > cycle && level % cycle == 0)) return json::object();
  const json& n = jget(jget(config(), "nights"), std::to_string(1 + (level - 1) % cycle));
  return n.is_object() ? n : json::object();
}

void Overtime::setup(int64_t level, uint64_t seed) {
  level_ = level;
  roll.reseed(seed);
  cards = jget(config(), "cards");
  if (!cards.is_object()) cards = json::object();
  night = at(level);
  kind = jstr(night, "kind");
  const json& draft = jget(config(), "draft");
  // A giant night uses its own milestones even on level 1.
  const json& list = jget(draft, kind == "giant" ? "giant" : (level == 1 ? "first_night" : "regular"));
  milestones.clear();
  for (const json& m : list)
    if (m.is_array() && m.size() >= 3) milestones.push_back({to_num(m[0]), to_num(m[1]), to_num(m[2])});
  const auto& w = windows(night, spans_);
  // Set here as well as in `night_step`, so a night whose first window opens at 0 already counts
  // as active before the first step.
  active = !night.empty() && !w.empty() && w.front().first == 0.0;
  window = -1;  // the first step enters the window and posts its message
  pending_ = -1;
  // Room for everything the night keeps at once, so its steps never grow them.
  sparks.reserve(size_t(jint(jget(config(), "draft"), "proc_cap", 24, 1, 4096)));
  fields.reserve(64);
}

bool Overtime::has(const std::string& c) const { return std::find(chosen.begin(), chosen.end(), c) != chosen.end(); }

const json& Overtime::card(const std::string& key) const { return jget(cards, key); }

void Overtime::spark(Vec2f p, double r, const std::string& tint, double life) {
  // The lower bound of 1 matters: with a cap of 0 the loop below would go on erasing from an empty
  // list. When the cap is reached the oldest spark goes first.
  size_t cap = size_t(jint(jget(config(), "draft"), "proc_cap", 24, 1, 4096));
  while (sparks.size() >= cap) sparks.erase(sparks.begin());
  sparks.push_back(Spark{p, r, 0.0, tint, life});
}

// --- card drafts ------------------------------------------------------------------

bool Overtime::ready(Trial& m) {
  // Returns true only in the call that puts up new offers. While offers are open it does nothing,
  // so `take` has to clear them before the next milestone can count.
  if (size_t(next) >= milestones.size() || !offers.empty() || !m.result.empty()) return false;
  const auto& ms = milestones[size_t(next)];
  // A milestone that was not met in time is lost, one per call. With 20, 30 and 60 it can open
  // from second 30 through 60 once 20 knock-outs are made.
  if (m.t > ms[2]) {
    next += 1;
    return false;
  }
  const json& draft = jget(config(), "draft");
  // These conditions only postpone the draft: `next` stays, and the milestone is tried again until
  // its latest time has passed.
  if (double(m.kos) < ms[0] || m.t < ms[1] || m.danger != 0 || m.ink.busy() ||
      std::fabs(m.t - m.draft_at()) < jnum(draft, "separation") || (m.target_pod && !m.target_pod->dead))
    return false;

  bool first_station = level_ == 1;
  auto barred = [&](const std::string& k) { return first_station && (k == "pay" || k == "temper"); };
  std::vector<std::string> bag;
  for (const std::string& k : bag_order())
    if (!has(k) && !barred(k)) bag.push_back(k);
  auto take_from_bag = [&](const std::string& k) {
    auto it = std::find(bag.begin(), bag.end(), k);
    if (it == bag.end()) return false;
    bag.erase(it);
    offers.push_back(k);
    return true;
  };

  // From the second draft on, one offer is a combo partner of the first chosen card, if one is
  // still free. Later picks are not considered here.
  if (!chosen.empty()) {
    std::vector<std::string> partners;
    for (const json& row : jget(config(), "combos")) {
      if (!row.is_array() || row.size() < 2) continue;
      std::string a = to_str(row[0]), b = to_str(row[1]);
      std::string other = a == chosen.front() ? b : (b == chosen.front() ? a : "");
      if (other.empty() || has(other) || barred(other)) continue;
      if (std::find(bag.begin(), bag.end(), other) == bag.end()) continue;
      // Each partner is listed once, so a pair written in two rows is no likelier to be drawn.
      if (std::find(partners.begin(), partners.end(), other) == partners.end()) partners.push_back(other);
    }
    if (!partners.empty()) take_from_bag(partners[size_t(roll.range(0, int64_t(partners.size()) - 1))]);
  }
  // Station 1 offers `split` in each draft until it is chosen; if it was already drawn as the
  // partner, this call finds nothing and changes nothing.
  if (first_station) take_from_bag("split");
  size_t count = size_t(jint(draft, "count", 3, 1, 16));
  // Draws without putting back, so no card shows twice. The partner and `split` count towards
  // `count`, and a bag that runs out leaves fewer offers.
  while (offers.size() < count && !bag.empty()) {
    size_t at = size_t(roll.range(0, int64_t(bag.size()) - 1));
    offers.push_back(bag[at]);
    bag.erase(bag.begin() + ptrdiff_t(at));
  }
  // The milestone is used up even when the bag was empty and nothing could be offered.
  next += 1;
  return !offers.empty();
}

Overtime::Text Overtime::pairing(const std::string& key) const {
  for (const json& row : jget(config(), "combos")) {
    if (!row.is_array() || row.size() < 3) continue;
    std::string a = to_str(row[0]), b = to_str(row[1]);
    if ((a == key && has(b)) || (b == key && has(a))) return text3(row[2]);
  }
  return {};
}

std::string Overtime::take(int64_t index) {
  if (index < 0 || size_t(index) >= offers.size()) return "";
  // Copied because clearing `offers` destroys the string it came from.
  std::string key = offers[size_t(index)];
  offers.clear();
  // Looked up before the card joins `chosen`, so it pairs with earlier cards only. The first
  // matching row of `combos` decides the text.
  combo = pairing(key);
  if (!combo.empty()) bonus *= jnum(jget(config(), "duo"), "force", 1.0);
  chosen.push_back(key);
  const json& c = card(key);
  // Only these two cards change values at the moment of taking; the others act later, when the
  // hooks find them in `chosen`. Factors on `bonus` multiply: a duo force of 1.2 and a damage of
  // 1.5 together give 1.8.
  if (key == "jumbo") {
    scale = jnum(c, "scale", 1.0);
    bonus *= jnum(c, "damage", 1.0);
    late_rate *= jnum(c, "rate", 1.0);
  } else if (key == "pay") {
    gold_multiple = jint(c, "mult", 1, 1, 1000);
    extra_foes = jint(c, "more", 0, 0, 16);
  }
  return key;
}

// A memo night shows its note for the window, any other special night its title.
const json& Overtime::message_row(int64_t w) const {
  const json& notes = jget(night, "notes");
  return kind == "memo" && notes.is_array() && size_t(w) < notes.size() ? notes[size_t(w)] : jget(night, "title");
}

bool Overtime::has_message() const {
  if (pending_ < 0) return false;
  const json& row = message_row(pending_);
  return row.is_array() && !row.empty();
}

std::string Overtime::take_message(const std::string& lang) {
  if (!has_message()) return "";
  Text text = text3(message_row(pending_));
  pending_ = -1;
  // The texts are stored with English second and Japanese third; any other language gets the
  // first.
  size_t i = lang == "en" ? 1 : (lang == "ja" ? 2 : 0);
  return text[i];
}

// --- model hooks ------------------------------------------------------------------------

double Overtime::tempo(const Trial& m) {
  if (!has("rush")) return late_rate;
  const json& c = card("rush");
  // With a cap of 20 and a factor of 1.5, a chain of 10 gives a `hurry` of 0.5 and a tempo of 1.25
  // times `late_rate`. A chain beyond the cap adds nothing more.
  hurry = std::clamp(double(m.chain) / std::max(1e-9, jnum(c, "cap", 1.0)), 0.0, 1.0);
  return late_rate * (1.0 + (jnum(c, "factor", 1.0) - 1.0) * hurry);
}

void Overtime::injury(Trial& m) {
  if (m.hp <= 0 || !has("temper")) return;
  double duration = jnum(card("temper"), "duration");
  // Taking the larger value keeps a longer boost already running from being cut short.
  m.boost = std::max(m.boost, duration);
  // Does nothing when no cast is on. A volley that is just landing has emptied its targets by
  // then, so it is not cancelled.
  m.ink.stop(m, true);
  angry_until = m.t + duration;
  m.signal_fx(EventKind::RAGE_REACT, point(m.lane, 0.05));
}

void Overtime::impact(Trial& m, Hammer& hammer, Walker& walker) {
  // Hammers made by `split` set off no cards, otherwise every child could spawn more children.
  if (hammer.child17) return;
  int64_t cap = jint(jget(config(), "draft"), "max_children", 8);
  for (const std::string& key : chosen) {
    if (key != "jumbo" && key != "vortex" && key != "split") continue;
    // Each of the three cards has its own cooldown slot. This `next` hides the member of the same
    // name, which counts milestones.
    double& next = next_hit[key == "jumbo" ? 0 : (key == "vortex" ? 1 : 2)];
    if (m.t < next) continue;
    const json& c = card(key);
    // The cooldown starts before the effect, so a `split` that finds no target still has to wait.
    next = m.t + jnum(c, "gap");
    std::string tint = jstr(c, "color", "ffffff");
    if (key == "split") {
      // Holds the struck walker and each target picked so far, so every child goes for a different
      // one. The cap is tested per child: with 7 active, a cap of 8 and a count of 3, one child is
      // made.
      InlineList<int64_t, 16> used{walker.uid};
      for (int64_t j = 0; j < jint(c, "count") && active_children < cap; ++j) {
        WalkerPtr n = m.nearest(walker.p, hammer.flight_side, used, jnum(c, "reach"));
        if (!n) break;
        used.push_back(n->uid);
        auto h = m.new_hammer();
        h->p = walker.p;
        h->flight_side = hammer.flight_side;
        h->force = hammer.force * jnum(c, "force", 1.0);
        h->tier = hammer.tier;
        h->speed = hammer.speed * jnum(c, "speed", 1.0);
        h->spin = hammer.spin;
        h->blast = hammer.blast;
        h->hit = {walker.uid};
        h->child17 = true;
        h->has_scale17 = true;
        h->scale17 = scale * jnum(c, "scale", 1.0);
        // Children leave in turn with 0.18 and -0.18, so neighbours in the row differ in sign.
        m.flight(*h, n, nullptr, j % 2 == 0 ? 0.18 : -0.18);
        m.shots.push_back(h);
        active_children += 1;
        spark(walker.p, 0.08, tint, 0.27);
      }
    } else if (key == "jumbo") {
      double radius = jnum(c, "radius");
      spark(walker.p, radius, tint, 0.3);
      // The struck walker is left out, as the splash is meant for those around it. The list holds
      // its own pointers, so hurting walkers does not disturb the loop.
      for (const WalkerPtr& w : m.forge.near_in_lane(m, walker.p, radius, hammer.flight_side))
        if (w.get() != &walker) m.hurt(w, hammer.force * jnum(c, "splash"));
    } else {
      // The spark lives as long as the field, which pulls until its end time and then strikes in
      // `on_step`.
      spark(walker.p, jnum(c, "radius"), tint, jnum(c, "delay"));
      fields.push_back(Vortex{walker.p, hammer.flight_side, m.t + jnum(c, "delay"), hammer.force * jnum(c, "force")});
    }
  }
}

void Overtime::on_step(Trial& m, double dt) {
  // Goes backwards so that erasing an entry does not shift one that is still to be visited.
  for (size_t i = sparks.size(); i-- > 0;) {
    sparks[i].age += dt;
    if (sparks[i].age >= sparks[i].life) sparks.erase(sparks.begin() + ptrdiff_t(i));
  }
  const json& vc = card("vortex");
  double radius = jnum(vc, "radius"), delay = std::max(1e-9, jnum(vc, "delay", 1.0)), drag = jnum(vc, "drag");
  for (size_t i = fields.size(); i-- > 0;) {
    // A copy, so the loop below and the closing spark do not depend on the entry staying in place.
    Vortex v = fields[i];
    bool done = m.t >= v.end;
    for (const WalkerPtr& w : m.forge.near_in_lane(m, v.p, radius, v.side)) {
      if (done) {
        m.hurt(w, v.force);
      } else {
        // The share of the remaining distance closed in this step. Over the field's life the
        // shares add up to about `drag`: with a drag of 2, a delay of 1 and 60 steps a second,
        // each is about 0.033.
        double k = drag * dt / delay;
        // Sideways the walker is moved through its `pull` offset, held within 0.22 either way,
        // while its depth is changed directly.
        w->pull = std::clamp(w->pull + (double(v.p.x) - double(w->p.x)) * k, -0.22, 0.22);
        w->p.y = float(double(w->p.y) + (double(v.p.y) - double(w->p.y)) * k);
      }
    }
    if (done) {
      spark(v.p, radius * 0.62, jstr(vc, "color", "ffffff"), 0.3);
      fields.erase(fields.begin() + ptrdiff_t(i));
    }
  }
  // `frenzy` lets this happen once; without it the factors would multiply again on every step.
  // With a span of 180 and 30 seconds it starts at 150.
  if (has("finish") && !frenzy) {
    const json& c = card("finish");
    if (m.t >= m.span() - jnum(c, "seconds")) {
      frenzy = true;
      late_rate *= jnum(c, "rate", 1.0);
      bonus *= jnum(c, "force", 1.0);
      m.signal_fx(EventKind::CLOCK_OFF, point(m.lane, 0.05));
    }
  }
  if (!night.empty()) night_step(m, dt);
}

void Overtime::night_step(Trial& m, double dt) {
  const auto& w = windows(night, spans_);
  int64_t now = -1;
  for (size_t i = 0; i < w.size(); ++i) {
    // The start belongs to the window and the end does not: with windows 0 to 20 and 20 to 40,
    // second 20 falls in the later one. If windows overlap, the first listed wins.
    if (w[i].first <= m.t && m.t < w[i].second) {
      now = int64_t(i);
      break;
    }
  }
  if (now >= 0 && now != window) pending_ = now;  // its text is built when shown, outside the step
  window = now;
  active = now >= 0;
  if (!active) return;

  if (kind == "truck") {
    double sw = std::max(1e-9, jnum(night, "switch", 1.0));
    // Sides are counted from the start of the first window, not the current one. With a switch of
    // 5, the cart is on side 1 for the first five seconds, on -1 for the next five, and so on.
    cart_dir = int64_t(std::floor((m.t - w.front().first) / sw)) % 2 == 0 ? 1 : -1;
    if (!paid && m.side() == cart_dir) {
      // Time on the cart's side adds up across switches and windows, and leaving the side does not
      // reset it. `paid` ends the count, so the bonus is signalled once.
      cart_meter += dt;
      if (cart_meter >= jnum(night, "need")) {
        paid = true;
        m.signal_fx(EventKind::TRUCK_DONE, point(0.6 * double(cart_dir), 0.13), jint(night, "bonus"));
      }
    }
  } else if (kind == "rebel" && m.t >= rebel_timer) {
    WalkerPtr striker;
    // Takes the first fit in the order of `enemies`, not the closest: alive, not big, and strictly
    // between the two depths.
    for (const WalkerPtr& e : m.enemies) {
      if (!e->dead && !e->big && double(e->p.y) > 0.3 && double(e->p.y) < 0.82) {
        striker = e;
        break;
      }
    }
    WalkerPtr victim = striker ? m.nearest(striker->p, m.on_lane(striker->p.x), {striker->uid}, jnum(night, "reach"))
                               : nullptr;
    if (!victim) {
      // Without a striker or a victim the search rests for 0.24 seconds instead of running every
      // step.
      rebel_timer = m.t + 0.24;
      return;
    }
    hat = striker->uid;
    striker->stun = 0.72;
    m.signal_fx(EventKind::BEAM, striker->p, Beam{victim->p, 0.0});
    spark(victim->p, 0.13, "ffcf40", 0.3);
    // The damage is a share of the victim's full health, whatever it has left: 0.5 on a walker
    // with a maximum of 40 deals 20.
    m.hurt(victim, victim->max * jnum(night, "damage"));
    m.charge(jnum(night, "charge"));
    rebel_timer = m.t + jnum(night, "gap");
  }
}

Overtime::Giant Overtime::giant_night() const {
  return {jint(night, "count", 1, 0, 64), jint(night, "pack", 1, 0, 16), jnum(night, "hp", 1.0),
          jnum(night, "size", 1.0), jnum(night, "speed", 1.0)};
}

double Overtime::float_speed(double t) const {
  // Swings around 1 once per period: an amplitude of 0.2 and a period of 4 give 1.2 at second 1
  // and 0.8 at second 3. A period of 0 is caught before the division.
  double period = jnum(night, "period", 1.0);
  if (period == 0) return 1.0;
  return 1.0 + jnum(night, "amplitude") * dm::sin(t * dm::TAU / period);
}

double Overtime::float_arc() const { return jnum(night, "arc"); }

double Overtime::blackout(double t) const {
  // The shade fades in over the first 0.7 seconds of a window and out over the last 0.7. In a
  // window shorter than 1.4 seconds the two ramps overlap, so the full shade is never reached.
  if (kind != "out") return 0.0;
  for (const auto& [start, end] : windows(night, spans_))
    if (start <= t && t < end)
      return jnum(night, "shade") * smoothstep(start, start + 0.7, t) * (1.0 - smoothstep(end - 0.7, end, t));
  return 0.0;
}

}  // namespace qv
