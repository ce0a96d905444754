/*
 * Reads loosely typed JSON, with a default for a missing key or a value of the wrong type and
 * clamping for numbers. The readers that take a key look it up with jget and pass the value to the
 * matching converter, where a missing key arrives as null. Text has its nesting measured before it
 * is parsed, and a parse failure comes back as a discarded value, not as an exception.
 */
#include "platform/json_util.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace qv {

// Integers are read by their own signedness, so a value above the int64 range does not turn
// negative. NaN gives def, but infinity passes through.
double to_num(const json& v, double def) {
  double x;
  if (v.is_number_integer()) {
    x = v.is_number_unsigned() ? double(v.get<uint64_t>()) : double(v.get<int64_t>());
  } else if (v.is_number_float()) {
    x = v.get<double>();
  } else if (v.is_boolean()) {
    x = v.get<bool>() ? 1.0 : 0.0;
  } else {
    return def;
  }
  return std::isnan(x) ? def : x;
}

double clamp_num(double x, double lo, double hi) {
  // Both comparisons below are false for NaN, which would otherwise be returned as it is.
  if (std::isnan(x)) return lo;
  return x < lo ? lo : (x > hi ? hi : x);
}

// The default is clamped too: def 0 in the range 1 to 5 gives 1. Fractions are cut towards zero,
// so 2.9 gives 2 and -2.9 gives -2 when the range allows.
int64_t to_int(const json& v, int64_t def, int64_t lo, int64_t hi) {
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    int64_t i = v.get<int64_t>();
    return i < lo ? lo : (i > hi ? hi : i);
  }
  if (!v.is_number() && !v.is_boolean()) return def < lo ? lo : (def > hi ? hi : def);
  double x = to_num(v, double(def));
  // Clamp in double first; 2^63 itself is not representable as int64, so stop just below it.
  double dlo = double(lo), dhi = double(hi);
  if (x <= dlo) return lo;
  if (x >= dhi) return hi;
  return int64_t(std::trunc(x));
}

int to_i32(const json& v, int def, int lo, int hi) { return int(to_int(v, def, lo, hi)); }

bool to_bool(const json& v, bool def) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return to_num(v) != 0.0;
  return def;
}

std::string to_str(const json& v, const std::string& def) { return v.is_string() ? v.get<std::string>() : def; }

// The reference points into obj or at a shared null, so it must not outlive obj.
const json& jget(const json& obj, const std::string& key) {
  static const json null_value;
  if (!obj.is_object()) return null_value;
  auto it = obj.find(key);
  return it == obj.end() ? null_value : *it;
}

double jnum(const json& obj, const std::string& key, double def, double lo, double hi) {
  return clamp_num(to_num(jget(obj, key), def), lo, hi);
}

int64_t jint(const json& obj, const std::string& key, int64_t def, int64_t lo, int64_t hi) {
  return to_int(jget(obj, key), def, lo, hi);
}

bool jbool(const json& obj, const std::string& key, bool def) { return to_bool(jget(obj, key), def); }

std::string jstr(const json& obj, const std::string& key, const std::string& def) {
  return to_str(jget(obj, key), def);
}

// Counts brackets without checking that they match. Those inside strings are ignored, so
// {"a":"[["} has depth 1, and an escaped quote does not end a string.
int json_depth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      // Held at 0, so stray closing brackets cannot offset the nesting that follows.
      depth = std::max(0, depth - 1);
    }
  }
  return deepest;
}

json parse_json(const std::string& text) {
  // Writing or comparing a value recurses once per level: a file nested thousands deep
  // would overflow the stack later, so it is refused here as unreadable.
  if (json_depth(text) > MAX_JSON_DEPTH) return json(json::value_t::discarded);
  return json::parse(text, nullptr, false);
}

std::vector<std::string> keys_in_file_order(const std::string& text, const std::string& key) {
  std::vector<std::string> out;
  if (json_depth(text) > MAX_JSON_DEPTH) return out;
  // ordered_json keeps members as they stand in the text, where the default json type sorts them
  // by key.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!doc.is_object()) return out;
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_object()) return out;
  for (auto k = it->begin(); k != it->end(); ++k) out.push_back(k.key());
  return out;
}

json read_json_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An unreadable file gives the same discarded value as malformed text.
  if (!in) return json(json::value_t::discarded);
  std::stringstream text;
  text << in.rdbuf();
  return parse_json(text.str());
}

}  // namespace qv
