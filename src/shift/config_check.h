// The shared check of a configuration file: walks the values a reader will use
// and keeps the first fault as one line, "<file>: <key> <what>".
#pragma once
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json_util.h"

namespace qv {

using json = nlohmann::json;

// Collects the first fault as "<file>: <key> <what>".
class Checker {
 public:
  explicit Checker(std::string file) : file_(std::move(file)) {}

  std::optional<std::string> fault;

  bool fail(const std::string& key, const std::string& what) {
    if (!fault) fault = file_ + ": " + key + " " + what;
    return false;
  }
  bool object(const json& v, const std::string& key) {
    return v.is_object() || fail(key, v.is_null() ? "is missing" : "must be an object");
  }
  bool text(const json& v, const std::string& key) {
    return v.is_string() || fail(key, v.is_null() ? "is missing" : "must be a text");
  }
  bool number(const json& v, const std::string& key) {
    return (v.is_number() && std::isfinite(to_num(v))) || fail(key, v.is_null() ? "is missing" : "must be a number");
  }
  // A number strictly above `lo` (divisors, lengths of time, speeds).
  bool above(const json& v, const std::string& key, double lo) {
    if (!number(v, key)) return false;
    return to_num(v) > lo || fail(key, "must be above " + trim(lo));
  }
  bool at_least(const json& v, const std::string& key, double lo) {
    if (!number(v, key)) return false;
    return to_num(v) >= lo || fail(key, "must be at least " + trim(lo));
  }
  bool list(const json& v, const std::string& key, size_t min_size) {
    if (!v.is_array()) return fail(key, v.is_null() ? "is missing" : "must be a list");
    return v.size() >= min_size || fail(key, "needs at least " + std::to_string(min_size) + " entries");
  }
  bool numbers(const json& v, const std::string& key, size_t min_size, double above_value = -INFINITY) {
    if (!list(v, key, min_size)) return false;
    for (size_t i = 0; i < v.size(); ++i) {
      std::string k = key + "[" + std::to_string(i) + "]";
      if (!(std::isinf(above_value) ? number(v[i], k) : above(v[i], k, above_value))) return false;
    }
    return true;
  }
  void numbers_in(const json& obj, const std::string& prefix, const std::vector<const char*>& keys) {
    for (const char* k : keys) number(jget(obj, k), prefix + k);
  }
  // A whole number of at least `lo` (counts, indices, caps).
  bool whole(const json& v, const std::string& key, double lo) {
    if (!number(v, key)) return false;
    double x = to_num(v);
    if (std::floor(x) != x) return fail(key, "must be a whole number");
    return x >= lo || fail(key, "must be at least " + trim(lo));
  }
  // A colour as six hex digits.
  bool colour(const json& v, const std::string& key) {
    if (!text(v, key)) return false;
    const std::string& s = v.get_ref<const std::string&>();
    bool ok = s.size() == 6;
    for (char ch : s) ok = ok && std::isxdigit(static_cast<unsigned char>(ch));
    return ok || fail(key, "must be a colour of six hex digits");
  }
  // A text in the three languages: [Chinese, English, Japanese].
  bool texts(const json& v, const std::string& key) {
    if (!list(v, key, 3)) return false;
    for (size_t i = 0; i < 3; ++i)
      if (!text(v[i], key + "[" + std::to_string(i) + "]")) return false;
    return true;
  }

 private:
  static std::string trim(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
  }
  std::string file_;
};

}  // namespace qv
