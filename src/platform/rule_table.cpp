/*
 * Splits key paths into steps, walks them through parsed json and judges the value they lead to.
 * The steps from split() feed two walkers: find() answers null when a step fails, which suits
 * filling a record, while reach() records a fault naming the step, which suits checking a file.
 * The checks pass on the false that RuleFaults::fail() returns, so they can be chained and a
 * caller stops at the first fault.
 */
#include "platform/rule_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qv::rule {

namespace {

// Must outlive every caller, since find() returns a reference to it and reach() hands out its
// address.
const json NONE;

// Spells the path up to and including step `upto`: prefix "ranks[1]" with steps hp and [0] gives
// "ranks[1].hp" for 0 and "ranks[1].hp[0]" for 1.
std::string step_name(const std::string& prefix, const std::vector<Step>& path, size_t upto) {
  std::string key = prefix;
  for (size_t i = 0; i <= upto && i < path.size(); ++i) {
    if (path[i].index >= 0)
      key += "[" + std::to_string(path[i].index) + "]";
    else
      key += (key.empty() ? "" : ".") + path[i].name;
  }
  return key;
}

}  // namespace

// `like` is looked up from the root of the file, even for a list nested in a row. With a floor of
// 2, a list of 5 asks for 5; a missing one counts as 0 and asks for 2.
size_t Count::of(const json& root) const {
  if (like.empty()) return fixed;
  const json& v = find(root, split(like));
  return std::max(floor, v.is_array() ? v.size() : size_t(0));
}

std::vector<Step> split(const std::string& path) {
  std::vector<Step> out;
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '.') {
      ++i;
    } else if (path[i] == '[') {
      size_t end = path.find(']', i);
      out.push_back(Step{"", std::strtol(path.c_str() + i + 1, nullptr, 10)});
      // An unclosed bracket ends the path; npos + 1 would wrap to 0 and start the loop over.
      i = end == std::string::npos ? path.size() : end + 1;
    } else {
      size_t end = path.find_first_of(".[", i);
      if (end == std::string::npos) end = path.size();
      out.push_back(Step{path.substr(i, end - i), -1});
      i = end;
    }
  }
  return out;
}

std::string join(const std::string& prefix, const std::string& path) {
  if (prefix.empty() || path.empty()) return prefix + path;
  return path[0] == '[' ? prefix + path : prefix + "." + path;
}

// The result refers into `at` or to NONE, so it must not be kept longer than the document.
const json& find(const json& at, const std::vector<Step>& path) {
  const json* v = &at;
  for (const Step& s : path) {
    if (s.index >= 0) {
      if (!v->is_array() || size_t(s.index) >= v->size()) return NONE;
      v = &(*v)[size_t(s.index)];
    } else {
      if (!v->is_object()) return NONE;
      auto it = v->find(s.name);
      if (it == v->end()) return NONE;
      v = &*it;
    }
  }
  return *v;
}

std::string show(double x) {
  char buf[32];
  // Keeps bounds readable in faults: 1000000 prints in full, where %g would give "1e+06". Infinity
  // fails the second test and goes to %g.
  if (std::floor(x) == x && std::fabs(x) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", x);
  else
    std::snprintf(buf, sizeof buf, "%g", x);
  return buf;
}

bool number(RuleFaults& f, const json& v, const std::string& key, Range r, bool whole) {
  // NaN has to be refused here, as the range comparisons below would all let it through.
  if (!v.is_number() || !std::isfinite(v.get<double>()))
    return f.fail(key, v.is_null() ? "is missing" : "must be a number");
  double x = v.get<double>();
  if (whole && std::floor(x) != x) return f.fail(key, "must be a whole number");
  if (r.above && !(x > r.lo)) return f.fail(key, "must be above " + show(r.lo));
  if (!r.above && x < r.lo) return f.fail(key, "must be at least " + show(r.lo));
  if (x > r.hi) return f.fail(key, "must be at most " + show(r.hi));
  return true;
}

bool text(RuleFaults& f, const json& v, const std::string& key) {
  return v.is_string() || f.fail(key, v.is_null() ? "is missing" : "must be a text");
}

bool colour(RuleFaults& f, const json& v, const std::string& key) {
  if (!text(f, v, key)) return false;
  const std::string& s = v.get_ref<const std::string&>();
  bool ok = s.size() == 6;
  // The cast matters because isxdigit() is undefined for negative char values.
  for (char ch : s) ok = ok && std::isxdigit(static_cast<unsigned char>(ch));
  return ok || f.fail(key, "must be a colour of six hex digits");
}

bool texts(RuleFaults& f, const json& v, const std::string& key) {
  if (!list(f, v, key, 3)) return false;
  for (size_t i = 0; i < 3; ++i)
    if (!text(f, v[i], key + "[" + std::to_string(i) + "]")) return false;
  return true;
}

bool list(RuleFaults& f, const json& v, const std::string& key, size_t min_size, size_t max_size) {
  if (!v.is_array()) return f.fail(key, v.is_null() ? "is missing" : "must be a list");
  if (v.size() < min_size) return f.fail(key, "needs at least " + std::to_string(min_size) + " entries");
  return v.size() <= max_size || f.fail(key, "holds at most " + std::to_string(max_size) + " entries");
}

bool object(RuleFaults& f, const json& v, const std::string& key) {
  return v.is_object() || f.fail(key, v.is_null() ? "is missing" : "must be an object");
}

bool reach(RuleFaults& f, const json& at, const std::string& prefix, const std::vector<Step>& path, bool optional,
           const json*& out) {
  const json* v = &at;
  for (size_t i = 0; i < path.size(); ++i) {
    const Step& s = path[i];
    // Names the container about to be entered, not the step taken from it.
    std::string here = i == 0 ? (prefix.empty() ? "(top level)" : prefix) : step_name(prefix, path, i - 1);
    if (s.index >= 0) {
      if (v->is_null() && optional) break;
      if (!list(f, *v, here, size_t(s.index) + 1)) return false;
      v = &(*v)[size_t(s.index)];
    } else {
      if (v->is_null() && optional) break;
      if (!object(f, *v, here)) return false;
      auto it = v->find(s.name);
      if (it == v->end()) {
        v = &NONE;
        // With "hammer" absent, "hammer.start" faults here as "hammer is missing". An absent last
        // step is no fault yet: it leaves as null, for the key's own check to report.
        if (i + 1 < path.size() && !optional) return object(f, *v, step_name(prefix, path, i));
      } else {
        v = &*it;
      }
    }
  }
  out = v->is_null() ? &NONE : v;
  return true;
}

double read_number(const json& v, double def, Range r) { return clamp_num(to_num(v, def), r.lo, r.hi); }

}  // namespace qv::rule
