// Small helpers shared by the night's rule files: the same arithmetic in every
// model file (so the daily's replays agree), and the holder of a rule file that
// is read once and shared by every model.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json_util.h"

namespace qv::rules {

using json = nlohmann::json;

inline double move_toward(double x, double v, double d) {
  if (std::fabs(v - x) <= d) return v;
  return x + (v > x ? d : -d);
}

inline double smoothstep(double e0, double e1, double x) {
  double s = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return s * s * (3.0 - 2.0 * s);
}

// A configuration real used as a count: truncated toward zero, clamped first
// so a wild value cannot overflow the conversion.
inline int64_t whole(double x) { return int64_t(std::trunc(std::clamp(x, -1e15, 1e15))); }

// Per-wave and per-tier lists are checked on load; an entry missing anyway
// takes the last one rather than reading past the end.
inline double entry(const std::vector<double>& list, int64_t i) {
  if (list.empty()) return 0.0;
  if (i < 0) return list.front();
  return size_t(i) < list.size() ? list[size_t(i)] : list.back();
}

inline std::vector<double> numbers(const json& v) {
  std::vector<double> out;
  if (v.is_array())
    for (const json& x : v) out.push_back(to_num(x));
  return out;
}

// A rule file shared by every model. The game installs it checked at start-up
// (`use`); tools point it at a path (`use_file`) and it is read on first use,
// an unreadable file reading as an empty table. Hold it in a function-local
// static so a caller's static initialiser may install it first.
class RuleFile {
 public:
  explicit RuleFile(std::string path) : path_(std::move(path)) {}

  // "" when `table` passed `check` and is now in use, else the fault (the table in use stays).
  std::string use(const json& table, std::string (*check)(const json&)) {
    std::string fault = check(table);
    if (!fault.empty()) return fault;
    table_ = table;
    loaded_ = true;
    ++generation_;
    return "";
  }
  void use_file(const std::string& path) {
    path_ = path;
    loaded_ = false;
  }
  const json& get() {
    if (!loaded_) {
      loaded_ = true;
      json parsed = read_json_file(path_);
      table_ = parsed.is_object() ? parsed : json::object();
      ++generation_;
    }
    return table_;
  }
  // Counts the tables put in use, so a reader can tell when to read its fields again.
  int generation() {
    get();
    return generation_;
  }

 private:
  json table_;
  bool loaded_ = false;
  int generation_ = 0;
  std::string path_;
};

}  // namespace qv::rules
