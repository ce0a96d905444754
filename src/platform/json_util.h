// Reading values out of JSON records: every number goes through these, so a
// wrong type falls back to the default and a huge value is clamped in double
// before it is converted (a plain cast of an out-of-range double is undefined).
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv {

using json = nlohmann::json;

// Number of `v` (ints, floats, bools count as 0/1), or `def` for anything else or NaN.
double to_num(const json& v, double def = 0.0);
// A double clamped into [lo, hi]; NaN gives lo.
double clamp_num(double x, double lo, double hi);
// An integer: rounds toward zero after clamping into [lo, hi] in double.
int64_t to_int(const json& v, int64_t def = 0, int64_t lo = std::numeric_limits<int64_t>::min(),
               int64_t hi = std::numeric_limits<int64_t>::max());
int to_i32(const json& v, int def = 0, int lo = std::numeric_limits<int>::min(),
           int hi = std::numeric_limits<int>::max());
bool to_bool(const json& v, bool def = false);
// a + b held at the ends of the 64-bit range instead of overflowing (stocks read from
// an old or edited save may sit at the top).
inline int64_t sat_add(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
std::string to_str(const json& v, const std::string& def = "");

// Keyed access on an object; a non-object or a missing key gives the default.
const json& jget(const json& obj, const std::string& key);  // null json when missing
double jnum(const json& obj, const std::string& key, double def = 0.0,
            double lo = -std::numeric_limits<double>::infinity(),
            double hi = std::numeric_limits<double>::infinity());
int64_t jint(const json& obj, const std::string& key, int64_t def = 0,
             int64_t lo = std::numeric_limits<int64_t>::min(), int64_t hi = std::numeric_limits<int64_t>::max());
bool jbool(const json& obj, const std::string& key, bool def = false);
std::string jstr(const json& obj, const std::string& key, const std::string& def = "");

// Deepest nesting of arrays and objects that parse_json accepts; every file and reply
// the game reads stays far below it.
constexpr int MAX_JSON_DEPTH = 64;
// Deepest bracket nesting of the text, outside strings (the text need not be valid JSON).
int json_depth(const std::string& text);
// Parses text without exceptions; a discarded value (is_discarded()) when it is not JSON
// or nests deeper than MAX_JSON_DEPTH.
json parse_json(const std::string& text);
// The keys of the object under `key` at the top of the JSON text, in the order the
// text writes them (a parsed json keeps its keys sorted); empty when there is none.
std::vector<std::string> keys_in_file_order(const std::string& text, const std::string& key);
// Reads and parses a whole file; a discarded value when it cannot be read or is not JSON.
json read_json_file(const std::string& path);

}  // namespace qv
