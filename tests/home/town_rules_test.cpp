/*
 * Checks how the town rules treat values far outside their bounds. The checker must name the first
 * fault in one line, and building a Town from the same data must still work, with that line kept
 * in its error field and the value clamped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "home/town.h"
#include "platform/json_util.h"

namespace qv {
namespace {

json town_file() { return read_json_file(std::string(QV_SOURCE_DIR) + "/data/config/town.json"); }

TEST(TownRules, WildValuesAreRefusedWithOneLine) {
  EXPECT_EQ(Town::check_config(town_file()), "");
  struct Case {
    std::function<void(json&)> spoil;
    std::string line;
  } cases[] = {
      {[](json& t) { t["steps"][0]["gold"] = 1e300; }, "config/town.json: steps[0].gold must be at most 1000000000"},
      {[](json& t) { t["steps"][2]["metal"] = -5; }, "config/town.json: steps[2].metal must be at least 0"},
      {[](json& t) { t["steps"][1]["who"] = 1e9; }, "config/town.json: steps[1].who must be at most 63"},
      {[](json& t) { t["first"][1] = 1e12; }, "config/town.json: first[1] must be at most 1000000000"},
      {[](json& t) { t["loss"] = 2; }, "config/town.json: loss must be at most 1"},
  };
  for (const Case& c : cases) {
    json t = town_file();
    c.spoil(t);
    // The whole message is compared here, limit included, so a changed bound fails the test.
    EXPECT_EQ(Town::check_config(t), c.line);
    Town town(t);
    EXPECT_EQ(town.error, c.line);  // named in the log; the town still opens
  }
}

// A wild price is read clamped, so building never overflows the stock.
TEST(TownRules, AWildPriceIsReadInsideItsBound) {
  json t = town_file();
  t["steps"][0]["gold"] = 1e300;
  Town town(t);
  ASSERT_FALSE(town.steps.empty());
  // 1e300 is cut to the upper bound of 1000000000, which is still more than a new town can pay.
  EXPECT_EQ(town.steps[0].gold, 1000000000);
  EXPECT_FALSE(town.can_build());
}

}  // namespace
}  // namespace qv
