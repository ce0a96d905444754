// Each rule file's table refuses a wild value above its upper bound with one
// line naming the file and the key, and a record that skipped the check (the
// verifier's own files) is read inside the same bounds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "daily/orbit.h"
#include "platform/json_util.h"
#include "shift/flight_plan.h"
#include "shift/forge.h"
#include "shift/overtime.h"
#include "shift/salvage.h"
#include "shift/trial.h"
#include "stage_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// Spoils shipped rule files in memory and compares the checkers' answers with the exact expected
// text, then runs a stage that no checker has seen. In the first test each case changes one number
// through its spoil function, and the file name picks the checker that receives the result. The
// second test hands wild numbers directly to Trial::setup, reads them back from the kit and the
// rules, and steps the model. Files are read again for each case, so no spoiled value carries over
// to another.
json data_file(const std::string& name) { return read_json_file(std::string(QV_SOURCE_DIR) + "/data/config/" + name); }

}  // namespace

// The whole message is compared, so a renamed key, another bound or a different path style all
// fail. The path includes list positions, as in campaign.bonuses[0][2], and object keys that are
// digits, as in nights.3.count. A value of 1e300 fits no integer type, while 1e9 still fits a
// 32-bit one, so both kinds of excess are covered.
TEST(RuleBounds, WildValuesAreRefusedByTheirFilesTable) {
  struct Case {
    std::string file;
    // Edits the parsed file in place and must touch one key alone, since a single message is
    // expected.
    std::function<void(json&)> spoil;
    std::string line;
  } cases[] = {
      // Measured: each of these grew memory until the process died, crashed, or overflowed.
      {"trials.json", [](json& s) { s["hammer"]["start"] = 1e9; }, "config/trials.json: hammer.start must be at most 100"},
      {"trials.json", [](json& s) { s["shifts"]["bonus_roll"] = 1e9; },
       "config/trials.json: shifts.bonus_roll must be at most 100"},
      {"trials.json", [](json& s) { s["campaign"]["bonuses"][0][2] = 1e9; },
       "config/trials.json: campaign.bonuses[0][2] must be at most 1000"},
      {"trials.json", [](json& s) { s["modes"][0]["row"][2] = 1e9; },
       "config/trials.json: modes[0].row[2] must be at most 100"},
      {"trials.json", [](json& s) { s["modes"][0]["pack"][0] = 1e9; },
       "config/trials.json: modes[0].pack[0] must be at most 100"},
      {"trials.json", [](json& s) { s["hammer"]["fan_group"] = 1e300; },
       "config/trials.json: hammer.fan_group must be at most 100"},
      {"trials.json", [](json& s) { s["hammer"]["ricochets"] = 1e300; },
       "config/trials.json: hammer.ricochets must be at most 100"},
      {"trials.json", [](json& s) { s["hammer"]["extra_jumps"] = 1e300; },
       "config/trials.json: hammer.extra_jumps must be at most 100"},
      {"trials.json", [](json& s) { s["ranks"][0]["hp"] = 1e9; }, "config/trials.json: ranks[0].hp must be at most 1000"},
      {"trials.json", [](json& s) { s["span"] = 1e9; }, "config/trials.json: span must be at most 3600"},
      {"trials.json", [](json& s) { s["shifts"]["assist"][1] = 1e9; },
       "config/trials.json: shifts.assist[1] must be at most 1000"},
      {"cargo.json", [](json& c) { c["shield"]["hp"] = 1e9; }, "config/cargo.json: shield.hp must be at most 1000"},
      {"cargo.json", [](json& c) { c["spring"]["jumps"] = 1e300; }, "config/cargo.json: spring.jumps must be at most 100"},
      {"moon_route.json", [](json& r) { r["pins"][4][1] = 1e300; },
       "config/moon_route.json: pins[4][1] must be at most 1000"},
      {"salvage.json", [](json& s) { s["gold_value"] = 1e9; }, "config/salvage.json: gold_value must be at most 1000000"},
      {"salvage.json", [](json& s) { s["flight_time"] = 1e9; }, "config/salvage.json: flight_time must be at most 60"},
      {"forge.json", [](json& f) { f["common"]["max_fx"] = 1e9; }, "config/forge.json: common.max_fx must be at most 4096"},
      {"forge.json", [](json& f) { f["paths"]["arc"]["hops"] = 1e300; },
       "config/forge.json: paths.arc.hops must be at most 100"},
      {"forge.json", [](json& f) { f["bosses"]["break_bonus"] = 1e9; },
       "config/forge.json: bosses.break_bonus must be at most 1000"},
      {"overtime.json", [](json& o) { o["cards"]["split"]["count"] = 1e9; },
       "config/overtime.json: cards.split.count must be at most 64"},
      {"overtime.json", [](json& o) { o["draft"]["proc_cap"] = 1e300; },
       "config/overtime.json: draft.proc_cap must be at most 4096"},
      {"overtime.json", [](json& o) { o["nights"]["3"]["count"] = 1e9; },
       "config/overtime.json: nights.3.count must be at most 64"},
      {"overtime.json", [](json& o) { o["night_cycle"] = 1e9; }, "config/overtime.json: night_cycle must be at most 60"},
      {"orbit.json", [](json& o) { o["shields"] = 1e9; }, "config/orbit.json: shields must be at most 1000"},
      {"orbit.json", [](json& o) { o["routes"]["wind_damage"] = 1e300; },
       "config/orbit.json: routes.wind_damage must be at most 1000"},
  };
  for (const Case& c : cases) {
    // These three files are checked together by Plan::check_config, so all are loaded and just the
    // one named by the case is spoiled; the other two stay as shipped.
    json s = data_file("trials.json"), r = data_file("moon_route.json"), k = data_file("cargo.json");
    json f = data_file(c.file);
    if (c.file == "trials.json") c.spoil(s);
    if (c.file == "moon_route.json") c.spoil(r);
    if (c.file == "cargo.json") c.spoil(k);
    // This copy serves the four files that have a checker of their own; for the other three it is
    // not read.
    c.spoil(f);
    // Salvage is checked through use_config, which also installs a table it accepts, so this case
    // goes through the installing path. Plan::check_config returns an optional, and value_or turns
    // no complaint into an empty text that cannot match an expected line.
    std::string got = c.file == "salvage.json"    ? Salvage::use_config(f)
                      : c.file == "forge.json"    ? Forge::check_config(f)
                      : c.file == "overtime.json" ? Overtime::check_config(f)
                      : c.file == "orbit.json"    ? Orbit::check_config(f)
                                                  : Plan::check_config(s, r, k).value_or("");
    EXPECT_EQ(got, c.line) << c.file;
  }
  // The refused salvage table left the one in use alone.
  EXPECT_EQ(Salvage::use_config(data_file("salvage.json")), "");
}

// The verifier reads a stage it did not check: wild counts are read clamped,
// so the night runs instead of dividing by zero or filling memory.
TEST(RuleBounds, AnUncheckedStageIsReadInsideTheBounds) {
  json s = stage();
  s["hammer"]["fan_group"] = 1e300;
  s["hammer"]["start"] = 1e9;
  s["hammer"]["ricochets"] = 1e300;
  // The one value far below its range: it has to come back as 0, the lower end, and not as 100.
  s["hammer"]["extra_jumps"] = -1e300;
  // The values for all five waves are spoiled, so it does not matter which wave the night is in
  // when it reads them.
  s["modes"][0]["row"] = {1e9, 1e9, 1e9, 1e9, 1e9};
  s["modes"][0]["pack"] = {1e9, 1e9, 1e9, 1e9, 1e9};
  Trial m;
  m.setup(s, 0, 0);
  // The clamp ends at the same 100 that the table check names for hammer.fan_group, so checked and
  // unchecked files obey one limit.
  EXPECT_EQ(m.kit.fan_group, 100);
  EXPECT_EQ(m.kit.start, 100);
  EXPECT_EQ(m.kit.ricochets, 100);
  EXPECT_EQ(m.kit.extra_jumps, 0);
  EXPECT_EQ(m.rules.row[0], 100);
  // Up to 120 steps, two seconds of play; an early result also ends the loop, so what counts is
  // that steps were made at all.
  for (int i = 0; i < 120 && m.result.empty(); ++i) m.tick(Trial::STEP);
  EXPECT_GT(m.tick_no, 0);
}
