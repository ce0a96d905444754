// Reading and checking config/market.json and the parts of config/cameo.json
// the market reads. No key has a fallback: a missing or out-of-range key stops
// start-up with one line naming the file and the key.
#include <algorithm>

#include "day/market.h"
#include "platform/json_util.h"
#include "platform/rule_table.h"

namespace qv {

namespace {

using Config = Market::Config;
using rule::Range;

// The mode rule in job_table compares a job's mode with this list by exact spelling, so a new
// gesture has to be added here, and to the error text there, before a job can name it.
const char* const MODES[] = {"press", "seal", "wheel", "crank", "pump", "shake"};
// The order counts: the rule in market_table wants tools[i].key to equal entry i, which ties tool
// ids 0, 1 and 2 to hush, boot and hire. cameo_table builds its "day." keys from the same list.
const char* const TOOL_KEYS[] = {"hush", "boot", "hire"};
const char* const EVENT_KINDS[] = {"hush", "boot", "hire", "inspect", "perfect", "thanks"};
// Keys below "inspection." whose texts are only checked, not stored in Config. The last three
// share their spelling with the tools but live under a different parent key.
const char* const BUBBLES[] = {"brief", "intro", "remind", "late", "accept", "miss", "hush", "boot", "hire"};

// A text in the three languages into a Words field.
template <class R, class F>
void add_words(RuleTable<R>& t, const std::string& key, F field) {
  // Checking and storing are two separate callbacks: the first reports a fault under the key, the
  // second writes the field. parse runs the check over the whole file before it reads anything, so
  // the second normally sees a valid text.
  t.check(key, [](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::texts(f, v, k); },
          [field](R& r, const json& v) {
            Words& w = field(r);
            // The shape is tested again here, so a value that is not a list of three gives three
            // empty strings instead of an index past its end.
            for (size_t i = 0; i < 3; ++i) w[i] = v.is_array() && v.size() == 3 ? to_str(v[i]) : "";
          });
}

// Checks the length first and then each entry against r, stopping at the first bad one. The fault
// carries the entry's index: a bad third entry of "orders" is reported as orders[2] below its
// plan.
bool whole_list(RuleFaults& f, const json& v, const std::string& k, size_t min, size_t max, Range r) {
  if (!rule::list(f, v, k, min, max)) return false;
  for (size_t i = 0; i < v.size(); ++i)
    if (!rule::number(f, v[i], k + "[" + std::to_string(i) + "]", r, true)) return false;
  return true;
}

// A list of whole numbers into a vector<int>.
template <class R, class F>
void add_ints(RuleTable<R>& t, const std::string& key, F field, size_t min, size_t max, Range r) {
  // The bounds and the field accessor are captured by value because the table keeps these
  // callbacks after add_ints has returned. A reference capture would dangle.
  t.check(key,
          [=](RuleFaults& f, const json&, const json& v, const std::string& k) { return whole_list(f, v, k, min, max, r); },
          [field](R& rec, const json& v) {
            auto& out = field(rec);
            // Emptied first, so filling a record that already holds values replaces them instead
            // of appending.
            out.clear();
            if (v.is_array())
              for (const json& x : v) out.push_back(to_i32(x));
          });
}

// [planks, steel] into a cost.
template <class R, class F>
void add_cost(RuleTable<R>& t, const std::string& key, F field) {
  t.check(key,
          [](RuleFaults& f, const json&, const json& v, const std::string& k) {
            // The range 0 to 99 applies to each amount alone. Whether the cost fits the store
            // depends on another key, so job costs are compared with storage in market_table and
            // the inspection's cost in parse.
            return whole_list(f, v, k, 2, 2, {0, 99});
          },
          [field](R& rec, const json& v) {
            auto& c = field(rec);
            for (size_t i = 0; i < 2; ++i) c[i] = v.is_array() && v.size() == 2 ? to_i32(v[i]) : 0;
          });
}

// The rules for one row of "plans". The table gets no file name since it is nested in
// market_table. Its last rule lets silver equal bronze: 3 and 3 pass, while bronze 3 with silver 2
// is a fault at the row's silver key.
RuleTable<Market::Plan> plan_table() {
  RuleTable<Market::Plan> t;
  t.whole("from", QV_FIELD(from), {1, 1000});
  // At least one order a day, each a job kind from 0 to 5, which is an index into the six rows of
  // "jobs". Repeated kinds are allowed.
  add_ints(t, "orders", QV_FIELD(orders), 1, 99, {0, 5});
  t.number("patience", QV_FIELD(patience), {1, 600});
  t.whole("bronze", QV_FIELD(bronze), {0, 99}).whole("silver", QV_FIELD(silver), {0, 99});
  t.text("task", QV_FIELD(task)).whole("target", QV_FIELD(target), {0, 99});
  add_words(t, "title", QV_FIELD(title));
  t.across([](RuleFaults& f, const json&, const json& at, const std::string& p) {
    if (to_num(at["silver"]) < to_num(at["bronze"])) f.fail(p + ".silver", "must not be below bronze");
  });
  return t;
}

// The rules for one row of "jobs". The row's position is its job kind, so reordering rows in the
// file changes what plans and the inspection order.
RuleTable<Market::Job> job_table() {
  RuleTable<Market::Job> t;
  add_words(t, "name", QV_FIELD(name));
  add_words(t, "effect", QV_FIELD(effect));
  add_words(t, "hint", QV_FIELD(hint));
  add_cost(t, "cost", QV_FIELD(cost));
  // -1 means the job yields no core; 0 to 2 name a bench piece.
  t.whole("core", QV_FIELD(core), {-1, 2});
  t.text("mode", QV_FIELD(mode)).text("art", QV_FIELD(art));
  t.across([](RuleFaults& f, const json&, const json& at, const std::string& p) {
    std::string mode = to_str(at["mode"]);
    if (std::find(std::begin(MODES), std::end(MODES), mode) == std::end(MODES))
      f.fail(p + ".mode", "must be press, seal, wheel, crank, pump or shake");
  });
  return t;
}

RuleTable<Market::Tool> tool_table() {
  RuleTable<Market::Tool> t;
  t.text("key", QV_FIELD(key));
  // The cooldown may be 0, but the duration has a floor of 0.05 seconds, so a tool's effect always
  // has some length.
  t.number("cooldown", QV_FIELD(cooldown), {0, 600}).number("duration", QV_FIELD(duration), {0.05, 60});
  add_words(t, "name", QV_FIELD(name));
  add_words(t, "note", QV_FIELD(note));
  return t;
}

// Built once, on the first call, and shared by reference afterwards. Rules on single keys come
// first; the rules that compare several keys or rows stand in the last block.
const RuleTable<Config>& market_table() {
  static const RuleTable<Config> t = [] {
    RuleTable<Config> t("config/market.json");
    // Lengths of time and divisors stay clear of zero: a zero production period would never end a frame.
    t.whole("rush_from", QV_FIELD(rush_from), {1, 1000})
        .number("rush_factor", QV_FIELD(rush_factor), {0.05, 10})
        .number("warning", QV_FIELD(warning), {0, 1})
        .number("speed_threshold", QV_FIELD(speed_threshold), {0, 1})
        .number("leave", QV_FIELD(leave), {0.05, 30})
        .number("delivery", QV_FIELD(delivery), {0.05, 30})
        .number("worker_period", QV_FIELD(worker_period), {0.05, 60})
        .whole("storage", QV_FIELD(storage), {1, 99})
        .whole("batch", QV_FIELD(batch), {1, 99})
        .number("wood_time", QV_FIELD(wood_time), {0.05, 60})
        .number("metal_time", QV_FIELD(metal_time), {0.05, 60})
        .whole("upgrades.storage", QV_FIELD(upgrades.storage), {0, 99})
        .number("upgrades.time", QV_FIELD(upgrades.time), {0.05, 1})
        .whole("upgrades.stock", QV_FIELD(upgrades.stock), {0, 99})
        .number("upgrades.cooldown", QV_FIELD(upgrades.cooldown), {0.05, 1})
        .number("upgrades.patience", QV_FIELD(upgrades.patience), {0, 600})
        .whole("upgrades.batch", QV_FIELD(upgrades.batch), {0, 99})
        .number("gesture.press", QV_FIELD(gesture.press), {1, 1000})
        .number("gesture.seal_dist", QV_FIELD(gesture.seal_dist), {1, 1000})
        .number("gesture.radius", QV_FIELD(gesture.radius), {0, Market::WHEEL_OUTER})
        .number("gesture.max_angle", QV_FIELD(gesture.max_angle), {0.01, 3.14159})
        // Zero would finish a wheel or a stroke order without any movement.
        .number("gesture.angle", QV_FIELD(gesture.angle), {1, 100000})
        .whole("gesture.alternations", QV_FIELD(gesture.alternations), {1, 999})
        .number("gesture.crank", QV_FIELD(gesture.crank), {1, 1000})
        .number("gesture.pump", QV_FIELD(gesture.pump), {1, 1000})
        .number("gesture.shake", QV_FIELD(gesture.shake), {1, 1000})
        .whole("requirements.stars_for_prime", QV_FIELD(stars_for_prime), {0, 4});
    // A missing key and a wrong type get different messages: null gives "is missing", while 1 or
    // the string "true" gives "must be true or false".
    t.check("requirements.third_type_for_prime",
            [](RuleFaults& f, const json&, const json& v, const std::string& k) {
              return v.is_boolean() || f.fail(k, v.is_null() ? "is missing" : "must be true or false");
            },
            [](Config& c, const json& v) { c.third_type_for_prime = v.is_boolean() && v.get<bool>(); });
    t.rows("plans", QV_FIELD(plans), RuleTable<Config>::count(1), plan_table(), 60);
    // Six rows cover exactly the kinds 0 to 5 that a plan's orders and inspection.item may hold.
    // The cost rule below also loops over six rows with a fixed bound, so these numbers must
    // change together.
    t.rows("jobs", QV_FIELD(jobs), RuleTable<Config>::count(6), job_table(), 6);
    t.rows("tools", QV_FIELD(tools), RuleTable<Config>::count(3), tool_table(), 3);
    // A new face must differ from the other seat's and from the inspector's: three at least.
    t.check("faces",
            [](RuleFaults& f, const json&, const json& v, const std::string& k) {
              if (!rule::list(f, v, k, 3, 6)) return false;
              for (size_t i = 0; i < v.size(); ++i)
                if (!rule::texts(f, v[i], k + "[" + std::to_string(i) + "]")) return false;
              return true;
            },
            [](Config& c, const json& v) {
              c.faces.clear();
              for (const json& w : v) c.faces.push_back({to_str(w[0]), to_str(w[1]), to_str(w[2])});
            });
    t.check("faces_order",
            [](RuleFaults& f, const json& root, const json& v, const std::string& k) {
              // Each entry is an index into faces, so the upper bound comes from the root: with
              // four faces, 0 to 3 pass. The count becomes a double before 1 is subtracted,
              // because size() is unsigned and 0 - 1 would wrap to a huge bound.
              double faces = double(jget(root, "faces").size());
              return whole_list(f, v, k, 1, 999, {0, faces - 1});
            },
            [](Config& c, const json& v) {
              c.faces_order.clear();
              for (const json& x : v) c.faces_order.push_back(to_i32(x));
            });
    // The length follows faces, one factor for each, so adding a face to the file also needs a new
    // factor here.
    t.numbers("time_factors", QV_FIELD(time_factors), RuleTable<Config>::count_like("faces"), {0.05, 10}, 99);
    // This list may be empty, unlike a plan's orders.
    add_ints(t, "rush_at", QV_FIELD(rush_at), 0, 99, {1, 99});
    t.check("goal_reward",
            [](RuleFaults& f, const json&, const json& v, const std::string& k) {
              // Six rows of the form [threshold, Chinese, English, Japanese].
              if (!rule::list(f, v, k, 6, 6)) return false;
              double last = 0;
              for (size_t i = 0; i < v.size(); ++i) {
                std::string p = k + "[" + std::to_string(i) + "]";
                if (!rule::list(f, v[i], p, 4, 4)) return false;
                // The previous threshold is the lower bound of the next, so thresholds may repeat
                // but never fall: 20, 20, 45 passes, and a 30 after the 45 fails against the range
                // 45 to 180.
                if (!rule::number(f, v[i][0], p + "[0]", {last, 180}, true)) return false;
                for (size_t j = 1; j < 4; ++j)
                  if (!rule::text(f, v[i][j], p + "[" + std::to_string(j) + "]")) return false;
                last = to_num(v[i][0]);
              }
              return true;
            },
            [](Config& c, const json& v) {
              c.goal_reward.clear();
              for (const json& row : v)
                c.goal_reward.push_back({to_i32(row[0]), {to_str(row[1]), to_str(row[2]), to_str(row[3])}});
            });
    t.across([](RuleFaults& f, const json& root, const json&, const std::string&) {
      // These rules index the const json directly, which nlohmann leaves undefined for an absent
      // key, so they depend on the keys and row counts having passed their own checks. The first
      // three loops leave at their first fault.
      const json& plans = root["plans"];
      // Each row is compared with the one before it, and equal values fail too: from values 1, 5,
      // 5 give a fault at plans[2].from.
      for (size_t i = 1; i < plans.size(); ++i)
        if (to_num(plans[i]["from"]) <= to_num(plans[i - 1]["from"]))
          return void(f.fail("plans[" + std::to_string(i) + "].from", "must ascend over the plans"));
      for (size_t i = 0; i < 3; ++i)
        if (to_str(root["tools"][i]["key"]) != TOOL_KEYS[i])
          return void(f.fail("tools[" + std::to_string(i) + "].key", std::string("must be \"") + TOOL_KEYS[i] + "\""));
      // An order that costs more than the store holds could never be made.
      double storage = to_num(root["storage"]);
      // Compared with the basic storage, without the upgrade, so every job can be made in a store
      // that was never enlarged. With storage 6 a cost of [6, 2] passes and [7, 0] fails at
      // cost[0].
      for (size_t i = 0; i < 6; ++i)
        for (size_t j = 0; j < 2; ++j)
          if (to_num(root["jobs"][i]["cost"][j]) > storage)
            return void(f.fail("jobs[" + std::to_string(i) + "].cost[" + std::to_string(j) + "]",
                               "must not exceed storage"));
      // The upgraded stock is measured against the enlarged store: storage 6 and upgrades.storage
      // 2 allow a stock of 8, but not 9.
      if (to_num(root["upgrades"]["stock"]) > storage + to_num(root["upgrades"]["storage"]))
        f.fail("upgrades.stock", "must fit the store");
    });
    return t;
  }();
  return t;
}

// Works on the same Config as market_table but stores only the inspection. The keys given without
// a field are just checked; their values stay available in the raw JSON that configure keeps in
// callbacks.
const RuleTable<Config>& cameo_table() {
  static const RuleTable<Config> t = [] {
    RuleTable<Config> t("config/cameo.json");
    t.whole("inspection.level", QV_FIELD(inspection.level), {1, 1000})
        // The inspector is one of the first two guests, seated at the start.
        .whole("inspection.slot", QV_FIELD(inspection.slot), {0, 1})
        .whole("inspection.item", QV_FIELD(inspection.item), {0, 5})
        .whole("inspection.face", QV_FIELD(inspection.face), {0, 5})
        .number("inspection.patience", QV_FIELD(inspection.patience), {1, 600})
        .number("inspection.minimum", QV_FIELD(inspection.minimum), {0, 1});
    add_cost(t, "inspection.cost", QV_FIELD(inspection.cost));
    add_words(t, "inspection.product", QV_FIELD(inspection.product));
    add_words(t, "inspection.offer", QV_FIELD(inspection.offer));
    add_words(t, "inspection.name", QV_FIELD(inspection.name));
    add_words(t, "inspection.reward", QV_FIELD(inspection.reward));
    add_words(t, "inspection.ordinary", QV_FIELD(inspection.ordinary));
    // What the painter shows of the inspector and the report's cameo texts.
    for (const char* key : BUBBLES) t.texts(std::string("inspection.") + key);
    t.texts("hint").texts("perfect_hint").texts("summary");
    for (const char* key : TOOL_KEYS)
      t.check(std::string("day.") + key, [](RuleFaults& f, const json&, const json& v, const std::string& k) {
        // Each tool needs at least one line, and every line must be a text in all three languages.
        if (!rule::list(f, v, k, 1, 99)) return false;
        for (size_t i = 0; i < v.size(); ++i)
          if (!rule::texts(f, v[i], k + "[" + std::to_string(i) + "]")) return false;
        return true;
      });
    // Each kind needs the same set of presentation keys, for example events.hush.color and
    // events.hush.lines. The numbers that differ from kind to kind follow after the loop.
    for (const char* kind : EVENT_KINDS) {
      std::string p = std::string("events.") + kind;
      t.colour(p + ".color").text(p + ".icon").texts(p + ".label");
      // What the night cameo plays: its sounds, caption lines and effect text.
      t.text(p + ".sound").text(p + ".impact").texts(p + ".effect");
      t.check(p + ".lines", [](RuleFaults& f, const json&, const json& v, const std::string& k) {
        if (!rule::list(f, v, k, 1, 99)) return false;
        for (size_t i = 0; i < v.size(); ++i)
          if (!rule::texts(f, v[i], k + "[" + std::to_string(i) + "]")) return false;
        return true;
      });
    }
    // The cameo's timing: the flight is a divisor and a retry of 0 would retry every frame.
    t.number("schedule.first", {0, 3600})
        .number("schedule.interval", {0, 3600})
        .number("schedule.retry", {0, 3600, true})
        .number("schedule.flight", {0, 60, true})
        .number("schedule.pad", {0, 60})
        .number("schedule.hold", {0, 600, true});
    t.whole("events.hush.targets", {1, 100}).number("events.hush.freeze", {0, 600});
    t.whole("events.boot.targets", {1, 100}).number("events.boot.push", {0, 1.02}).number("events.boot.stun", {0, 600});
    t.number("events.hire.duration", {0, 600}).number("events.hire.haste", {0, 100});
    t.whole("events.inspect.shield", {0, 100});
    t.whole("events.perfect.hammers", {0, 100});
    t.number("events.thanks.charge", {0, 1e6});
    return t;
  }();
  return t;
}

}  // namespace

// Both files are checked completely before anything is read, the market first, so a fault there
// hides one in the cameo file until it is mended.
std::optional<std::string> Market::parse(const json& market, const json& cameo, Config& out) {
  std::string fault = market_table().check(market);
  if (!fault.empty()) return fault;
  fault = cameo_table().check(cameo);
  if (!fault.empty()) return fault;
  Config c = market_table().read(market);
  // Fills the record that already holds the market's values, since the two comparisons below need
  // settings from both files side by side.
  cameo_table().fill(c, cameo);
  // The inspection's face and cost must fit the market's faces and store.
  if (c.inspection.face >= int(c.faces.size()))
    return std::string("config/cameo.json: inspection.face must be below the number of faces");
  for (int v : c.inspection.cost)
    if (v > c.storage) return std::string("config/cameo.json: inspection.cost must not exceed storage");
  // The only write to out, made after the last check, so on an error the caller's Config is as it
  // was.
  out = std::move(c);
  return std::nullopt;
}

// Parses into a local Config and then replaces cfg, raw and callbacks together, so the parsed
// settings and the raw files always match. The fields of a day in progress, such as plan and
// stock, are not touched.
std::optional<std::string> Market::configure(const json& market, const json& cameo) {
  Config c;
  if (auto err = parse(market, cameo, c)) return err;
  cfg = std::move(c);
  raw = market;
  callbacks = cameo;
  return std::nullopt;
}

}  // namespace qv
