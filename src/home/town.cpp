/*
 * Keeps the town's level and its two stocks, and moves them through building and night shifts.
 * Construction turns the configuration into typed steps, used for prices, and a JSON copy of the
 * rules, from which payouts are read. Loading a save then restores the level and stocks. A shift
 * is paid once: further payouts are ignored until the next departure resets the receipt.
 */
#include "home/town.h"

#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "platform/json_util.h"
#include "platform/os.h"
#include "platform/rule_table.h"

namespace qv {

namespace {

std::pair<int64_t, int64_t> pair_of(const json& rules, const std::string& key) {
  const json& p = jget(rules, key);
  if (!p.is_array() || p.size() < 2) return {0, 0};
  return {to_int(p[0], 0, 0), to_int(p[1], 0, 0)};
}

// Every key of config/town.json. Prices and bonuses stay below a billion so
// stocks cannot overflow; the loss share is a fraction.
const RuleTable<Town>& town_table() {
  static const RuleTable<Town> table = [] {
    const rule::Range price{0, 1e9};
    RuleTable<Town::Step> step;
    step.text("name", QV_FIELD(name))
        .whole("gold", QV_FIELD(gold), price)
        .whole("metal", QV_FIELD(metal), price)
        .whole("who", QV_FIELD(who), {-1, 63}, rule::needed(-1))
        .text("benefit", QV_FIELD(benefit));
    RuleTable<Town> t("config/town.json");
    t.rows("steps", QV_FIELD(steps), t.count(0), step, 256)
        .numbers("first", t.count(2), price, 2)
        .numbers("replay", t.count(2), price, 2)
        .number("loss", {0, 1})
        .numbers("signals", t.count(0), {0, 1e3}, 64);
    return t;
  }();
  return table;
}

}  // namespace

Town::Town() {
  const char* rel = "config/town.json";
  auto text = files::read_data_text(rel);
  json config = text ? parse_json(*text) : json();
  if (!config.is_object()) {
    error = std::string(rel) + (text ? ": not a JSON object" : ": cannot read the file");
    os::log_warning(error);
    config = json::object();
  }
  // After a failed read the object is empty, so use() neither replaces the error set above nor
  // logs it again.
  use(config);
}

std::string Town::check_config(const json& config) { return town_table().check(config); }

Town::Town(const json& config) { use(config.is_object() ? config : json::object()); }

void Town::use(const json& config) {
  // A broken town file is named in the log; the town still opens with what it can read.
  if (error.empty() && !config.empty()) error = town_table().check(config);
  if (!error.empty() && !config.empty()) os::log_warning(error);
  town_table().fill(*this, config);
  rules = config;
  json& list = rules["steps"];
  if (!list.is_array()) list = json::array();
  // Prices and residents become whole numbers in place, so every reader sees integers.
  for (size_t i = 0; i < list.size(); ++i) {
    json& row = list[i];
    if (!row.is_object()) row = json::object();
    row["gold"] = steps[i].gold;
    row["metal"] = steps[i].metal;
    row["who"] = steps[i].who;
  }
  // Stores level numbers, one above the step index: housing steps at indexes 1 and 4 give {2, 5}.
  // Entries follow step order.
  for (size_t i = 0; i < steps.size(); ++i)
    if (steps[i].who >= 0) require.push_back(int64_t(i) + 1);
}

void Town::load_save(json& data, const std::vector<int64_t>& legacy_crew) {
  bool present = data.is_object() && data.contains("outpost");
  const json& rec = present ? data["outpost"] : json();
  // The upper bound is the step count, which is the level of a finished town.
  lv = jint(rec, "lv", 0, 0, int64_t(steps.size()));
  gold = jint(rec, "gold", 0, 0);
  metal = jint(rec, "metal", 0, 0);
  if (present) return;
  // A save from before the town: every rescued member gets the room that houses them.
  for (int64_t id : legacy_crew)
    if (id >= 0 && size_t(id) < require.size()) lv = std::max(lv, require[size_t(id)]);
  if (!require.empty() && legacy_crew.size() >= require.size()) data["ended"] = true;
  // Writes the record at once, so the next load of this data finds it and skips this conversion.
  save_to(data);
}

void Town::save_to(json& data) const { data["outpost"] = {{"lv", lv}, {"gold", gold}, {"metal", metal}}; }

bool Town::can_build() const {
  // lv counts finished steps, so it is also the index of the next one; at steps.size() nothing is
  // left to build.
  if (lv < 0 || size_t(lv) >= steps.size()) return false;
  return gold >= steps[size_t(lv)].gold && metal >= steps[size_t(lv)].metal;
}

bool Town::build() {
  if (!can_build()) return false;
  gold -= steps[size_t(lv)].gold;
  metal -= steps[size_t(lv)].metal;
  lv += 1;
  return true;
}

// After a payout, collect() does nothing until paid is cleared here.
void Town::depart() {
  paid = false;
  receipt = gross = {0, 0};
}

void Town::collect(int64_t amount, int64_t alloy, bool won, bool first, bool trial) {
  if (paid) return;
  paid = true;
  // A trial uses up the shift's payout but leaves the stocks alone, and after depart() its receipt
  // stays at zero.
  if (trial) return;
  gross = {std::max<int64_t>(0, amount), std::max<int64_t>(0, alloy)};
  if (won) {
    auto bonus = pair_of(rules, first ? "first" : "replay");
    receipt = {sat_add(gross.first, bonus.first), sat_add(gross.second, bonus.second)};
  } else {
    // The loss value is the share kept, not the share taken: with 0.5, a gross of 7 gold and 3
    // alloy pays 3 and 1.
    double loss = clamp_num(jnum(rules, "loss", 0.5), 0, 1);
    receipt = {int64_t(std::floor(double(gross.first) * loss)), int64_t(std::floor(double(gross.second) * loss))};
  }
  gold = sat_add(gold, receipt.first);
  metal = sat_add(metal, receipt.second);
}

const Town::Step* Town::room(int64_t id) const {
  if (id < 0 || size_t(id) >= require.size()) return nullptr;
  int64_t at = require[size_t(id)];
  // Turns the 1-based level back into an index: level 3 is steps[2].
  return at >= 1 && size_t(at) <= steps.size() ? &steps[size_t(at - 1)] : nullptr;
}

}  // namespace qv
