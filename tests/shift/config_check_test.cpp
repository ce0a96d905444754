#include "shift/flight_plan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/json_util.h"
#include "stage_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

json data_file(const std::string& name) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/data/config/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return parse_json(text.str());
}

}  // namespace

TEST(ConfigCheck, TheShippedFilesAndTheFixturePass) {
  EXPECT_EQ(Plan::check_config(data_file("trials.json"), data_file("moon_route.json"), data_file("cargo.json")),
            std::nullopt);
  EXPECT_EQ(Plan::check_config(settings(), route(), cargo()), std::nullopt);
}

TEST(ConfigCheck, OneLineNamesTheFileAndTheKey) {
  struct Case {
    std::function<void(json&, json&, json&)> spoil;
    std::string line;
  } cases[] = {
      {[](json& s, json&, json&) { s["rage"]["max"] = 0; }, "config/trials.json: rage.max must be above 0"},
      {[](json& s, json&, json&) { s["ranks"][1]["pace"] = 0; }, "config/trials.json: ranks[1].pace must be above 0"},
      {[](json& s, json&, json&) { s["campaign"]["safe_lead"] = "2"; },
       "config/trials.json: campaign.safe_lead must be a number"},
      {[](json& s, json&, json&) { s["hammer"]["fan_group"] = 0; },
       "config/trials.json: hammer.fan_group must be at least 1"},
      {[](json& s, json&, json&) { s["campaign"]["perks"] = {s["campaign"]["perks"][0], s["campaign"]["perks"][1]}; },
       "config/trials.json: campaign.perks needs at least 3 entries"},
      {[](json& s, json&, json&) { s["raiders"].erase(5); }, "config/trials.json: raiders needs at least 6 entries"},
      {[](json& s, json&, json&) { s["modes"][0]["hp"] = {10, 10}; },
       "config/trials.json: modes[0].hp needs at least 5 entries"},
      {[](json& s, json&, json&) { s["quorvane"].erase("gate_time"); },
       "config/trials.json: quorvane.gate_time is missing"},
      {[](json& s, json&, json&) { s["campaign"]["locks"] = json::array(); },
       "config/trials.json: campaign.locks needs at least 1 entries"},
      {[](json& s, json&, json&) { s["campaign"]["episodes"][1][3] = 7; },
       "config/trials.json: campaign.episodes[1][3] must be -1 or a crew index"},
      {[](json& s, json&, json&) { s["shifts"]["weak"].erase("4"); },
       "config/trials.json: shifts.weak.4 is missing"},
      {[](json& s, json&, json&) { s["day"].erase(2); }, "config/trials.json: day needs at least 3 entries"},
      {[](json&, json& r, json&) { r["levels"][3]["rank"] = 4; },
       "config/moon_route.json: levels[3].rank must index colors"},
      {[](json&, json& r, json&) { r["pins"].erase(59); }, "config/moon_route.json: pins needs at least 60 entries"},
      {[](json&, json& r, json&) { r["challenge"] = 61; },
       "config/moon_route.json: challenge must be a station number 1..60"},
      {[](json&, json&, json& c) { c["aid"].erase("restore"); }, "config/cargo.json: aid.restore is missing"},
      {[](json& s, json&, json&) { s = json::array(); }, "config/trials.json: (top level) must be an object"},
  };
  for (const Case& c : cases) {
    json s = settings(), r = route(), k = cargo();
    c.spoil(s, r, k);
    EXPECT_EQ(Plan::check_config(s, r, k).value_or("(passed)"), c.line);
  }
}
