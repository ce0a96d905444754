/*
 * Exercises a table that describes a config record field by field and serves two uses: check()
 * returns one line naming a fault, or an empty string, and read() fills the record. The two are
 * independent, so read() must cope with documents that check() would refuse. One sample table and
 * one good document feed most of the tests, which spoil a copy of the document and look at the
 * result.
 */
#include "platform/rule_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

struct Row {
  double hp = 0.0;
};
struct Rec {
  int64_t count = 0;
  double speed = 0.0;
  std::vector<double> waves;
  std::vector<Row> rows;
  std::string name;
};

// The row table has no file name of its own; faults inside a row are reported under the outer
// table's name with the index added, as in "config/test.json: rows[1].hp".
RuleTable<Rec> table() {
  RuleTable<Row> row;
  row.number("hp", QV_FIELD(hp), {1, 10});
  RuleTable<Rec> t("config/test.json");
  // A needed count is a fault when absent, while speed and name fall back to defaults. The `true`
  // in the range of speed shuts out the lower bound itself, so 0 is refused as not "above 0". The
  // length asked of rows follows that of waves.
  t.whole("a.count", QV_FIELD(count), {1, 100}, rule::needed(1))
      .number("a.speed", QV_FIELD(speed), {0, 5, true}, rule::or_default(2.0))
      .numbers("waves", QV_FIELD(waves), t.count(2), {0, 50})
      .rows("rows", QV_FIELD(rows), t.count_like("waves"), row)
      .text("name", QV_FIELD(name), std::string("none"));
  return t;
}

// Leaves out a.speed and name on purpose, so that their defaults get used. In these lists nlohmann
// turns a list of pairs that start with text into an object and other lists into arrays.
json good() { return {{"a", {{"count", 3}}}, {"waves", {1, 2}}, {"rows", {{{"hp", 4}}, {{"hp", 5}}}}}; }

TEST(RuleTable, ReadsEveryFieldWithItsDefault) {
  RuleTable<Rec> t = table();
  ASSERT_EQ(t.check(good()), "");
  Rec r = t.read(good());
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.speed, 2.0);  // left out: its default
  EXPECT_EQ(r.waves, (std::vector<double>{1, 2}));
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[1].hp, 5);
  EXPECT_EQ(r.name, "none");
}

TEST(RuleTable, RefusesWithOneLineNamingTheKey) {
  struct Case {
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*spoil)(json&);
    const char* line;
  } cases[] = {
      {[](json& d) { d["a"]["count"] = 1e9; }, "config/test.json: a.count must be at most 100"},
      {[](json& d) { d["a"]["count"] = 1e300; }, "config/test.json: a.count must be at most 100"},
      {[](json& d) { d["a"]["count"] = 2.5; }, "config/test.json: a.count must be a whole number"},
      {[](json& d) { d["a"]["count"] = 0; }, "config/test.json: a.count must be at least 1"},
      {[](json& d) { d["a"].erase("count"); }, "config/test.json: a.count is missing"},
      {[](json& d) { d["a"]["speed"] = 0; }, "config/test.json: a.speed must be above 0"},
      {[](json& d) { d["a"]["speed"] = "fast"; }, "config/test.json: a.speed must be a number"},
      {[](json& d) { d["a"] = 4; }, "config/test.json: a must be an object"},
      {[](json& d) { d.erase("a"); }, "config/test.json: a is missing"},
      {[](json& d) { d["waves"] = {1}; }, "config/test.json: waves needs at least 2 entries"},
      {[](json& d) { d["waves"][1] = 51; }, "config/test.json: waves[1] must be at most 50"},
      {[](json& d) { d["rows"].erase(1); }, "config/test.json: rows needs at least 2 entries"},
      {[](json& d) { d["rows"][1]["hp"] = 11; }, "config/test.json: rows[1].hp must be at most 10"},
      {[](json& d) { d["rows"][0] = 3; }, "config/test.json: rows[0] must be an object"},
      {[](json& d) { d = json::array(); }, "config/test.json: (top level) must be an object"},
  };
  RuleTable<Rec> t = table();
  for (const Case& c : cases) {
    // Each case starts from a fresh document, so one spoiled key can't hide or cause the fault
    // expected of the next.
    json d = good();
    c.spoil(d);
    EXPECT_EQ(t.check(d), c.line);
  }
}

// A record that skipped the check (a tool's own file) still reads inside the ranges.
TEST(RuleTable, ReadingClampsIntoTheRange) {
  json d = good();
  d["a"]["count"] = 1e300;
  // Clamping lands on 0, the bound that check() refuses for speed, so a record read without a
  // check can hold a speed of exactly 0.
  d["a"]["speed"] = -3;
  // The huge entry drops to the upper bound 50 and the text entry reads as 0.
  d["waves"] = {1e300, "x"};
  Rec r = table().read(d);
  EXPECT_EQ(r.count, 100);
  EXPECT_EQ(r.speed, 0.0);
  EXPECT_EQ(r.waves, (std::vector<double>{50, 0}));
  // A null document has no keys at all, yet the needed count still reads as 1.
  EXPECT_EQ(table().read(json()).count, 1);
}

TEST(RuleTable, KeysAreStepsOfNamesAndIndices) {
  // Three entries per bonus keep the inner lists arrays; with two, the leading text would make
  // nlohmann build an object.
  json d = {{"campaign", {{"bonuses", {{"a", "b", 1}, {"c", "d", 2}}}}}};
  EXPECT_EQ(rule::find(d, rule::split("campaign.bonuses[1][2]")), json(2));
  EXPECT_TRUE(rule::find(d, rule::split("campaign.bonuses[2][2]")).is_null());
  RuleTable<NoFields> t("config/t.json");
  t.number("campaign.bonuses[2][2]", {0, 10});
  // Index 2 calls for three entries and the list has two, so the fault names the list that is too
  // short, not the full path to the number.
  EXPECT_EQ(t.check(d), "config/t.json: campaign.bonuses needs at least 3 entries");
}

}  // namespace
}  // namespace qv
