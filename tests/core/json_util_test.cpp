/*
 * Pins how loosely typed JSON is turned into plain values: a wrong type or a missing key yields
 * the caller's default, and numbers are forced into a range. Text that is malformed or nested too
 * deeply comes back as a discarded value, which callers have to test for.
 */
#include "platform/json_util.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qv;

TEST(JsonUtil, NumbersFromEveryKindOfValue) {
  struct Case {
    json v;
    // Only numbers and booleans convert. The text "7" is not parsed as a number, so it takes the
    // default 9, as null and the array do.
    double want;
  } cases[] = {{3, 3.0}, {-2.5, -2.5}, {true, 1.0}, {false, 0.0}, {"7", 9.0}, {nullptr, 9.0}, {json::array(), 9.0}};
  for (const Case& c : cases) EXPECT_EQ(to_num(c.v, 9.0), c.want) << c.v.dump();
}

TEST(JsonUtil, WholeNumbersAreClampedBeforeConversion) {
  // Casting a double outside the range of int64_t is undefined in C++, so the limit has to be
  // applied while the value is still a double.
  EXPECT_EQ(to_int(json(1e300)), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(to_int(json(-1e300)), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(to_int(json(2.9)), 2);
  EXPECT_EQ(to_int(json(-2.9)), -2);
  EXPECT_EQ(to_i32(json(5e9)), std::numeric_limits<int>::max());
  EXPECT_EQ(to_int(json(50), 0, 0, 10), 10);
  EXPECT_EQ(to_int(json("x"), 42, 0, 10), 10);  // the default is clamped too
}

TEST(JsonUtil, KeyedAccessNeverThrows) {
  json obj = {{"a", 2.5}, {"s", "t"}, {"b", true}};
  EXPECT_EQ(jnum(obj, "a"), 2.5);
  // The trailing arguments are default, lowest and highest, so 2.5 is cut to 1.
  EXPECT_EQ(jnum(obj, "a", 0, 0, 1), 1.0);
  EXPECT_EQ(jnum(obj, "missing", 4.0), 4.0);
  EXPECT_EQ(jint(json::array({1}), "a", 7), 7);
  EXPECT_TRUE(jget(json(3), "a").is_null());
  EXPECT_EQ(jstr(obj, "s"), "t");
  // A number is not turned into text: "a" holds 2.5, and the default "d" comes back.
  EXPECT_EQ(jstr(obj, "a", "d"), "d");
  EXPECT_TRUE(jbool(obj, "b"));
  EXPECT_TRUE(parse_json("{broken").is_discarded());
  EXPECT_EQ(parse_json("[1,2]").size(), 2u);
}

namespace {

// Gives exactly `levels` nested arrays, the innermost one empty. A negative count would wrap to a
// huge size_t.
std::string nested(int levels) { return std::string(size_t(levels), '[') + std::string(size_t(levels), ']'); }

TEST(JsonUtil, NestingDeeperThanTheLimitIsUnreadable) {
  struct Case {
    std::string text;
    bool readable;
  } cases[] = {
      {nested(MAX_JSON_DEPTH), true},
      {nested(MAX_JSON_DEPTH + 1), false},
      {"{\"a\": " + nested(MAX_JSON_DEPTH - 1) + "}", true},
      {"{\"a\": " + nested(MAX_JSON_DEPTH) + "}", false},
      {"{\"stars_1\": 3, \"junk\": " + nested(100000) + "}", false},
      {"{\"k\": \"" + std::string(500, '[') + "\"}", true},  // brackets inside a string
      {"{\"k\": \"\\\"[[[\"}", true},                          // an escaped quote does not end the string
      {std::string(100000, '['), false},                       // cut off and deep
  };
  // An enclosing object uses up one level itself, which is why MAX_JSON_DEPTH - 1 arrays inside it
  // still pass and one more does not. The message is cut to 80 characters because some texts are
  // 100000 brackets or longer.
  for (const Case& c : cases) EXPECT_EQ(!parse_json(c.text).is_discarded(), c.readable) << c.text.substr(0, 80);
  // The outer array, the object and the array under "a" make three; the sibling [2] reaches only
  // two, and the deepest branch counts.
  EXPECT_EQ(json_depth(R"([{"a": [1]}, [2]])"), 3);
}

}  // namespace
