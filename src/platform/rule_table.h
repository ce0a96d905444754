// One table per rule file: every key the game reads from it, the field it
// fills, its default and its allowed range. The same table checks the file at
// start-up (the first fault as one line, "<file>: <key> <what>") and reads it
// into typed fields, so a key can never be read in one place and checked in
// another, and a value the check would refuse can never reach a reader.
//
//   RuleTable<Kit> t("config/trials.json");
//   t.whole("hammer.start", QV_FIELD(start), {1, 100}, rule::needed(1));
//   t.numbers("hammer.damage", QV_FIELD(damage), t.count(4), {0, 1e6});
//
// Keys are paths: "hammer.start", "modes[0].row", "campaign.bonuses[0][2]".
// Every step of a path must exist (an object, or a list long enough); the
// first missing or mistyped step is the key named in the fault. A key with a
// default may be left out; numbers are clamped into their range when read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json_util.h"

namespace qv {

using json = nlohmann::json;

// The field a key fills: `QV_FIELD(kit.start)` is a projection from the
// table's record to that member.
#define QV_FIELD(member) [](auto& rec_) -> auto& { return rec_.member; }

// Collects the first fault of a file as "<file>: <key> <what>".
class RuleFaults {
 public:
  explicit RuleFaults(std::string file) : file_(std::move(file)) {}
  std::optional<std::string> fault;
  bool fail(const std::string& key, const std::string& what) {
    if (!fault) fault = file_ + ": " + key + " " + what;
    return false;
  }
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

namespace rule {

constexpr double INF = std::numeric_limits<double>::infinity();

// An allowed range. `above` makes the lower bound exclusive (divisors, lengths of time).
struct Range {
  double lo = -INF, hi = INF;
  bool above = false;
};

// What a reader takes when a key is absent or mistyped, and whether the file
// may leave the key out: `needed(fallback)` must be in the file (the fallback
// serves unchecked records only), `or_default(value)` may be left out.
struct Default {
  double value = 0.0;
  bool optional = false;
};
inline Default needed(double fallback = 0.0) { return Default{fallback, false}; }
inline Default or_default(double value) { return Default{value, true}; }

// How many entries a list needs: a fixed number, or as many as another list of
// the same file holds (at least `floor`).
struct Count {
  size_t fixed = 0;
  std::string like;  // path of the list whose length sets the count
  size_t floor = 0;
  size_t of(const json& root) const;
};

// A key path split into steps: names and list indices.
struct Step {
  std::string name;
  long index = -1;  // >= 0 for "[n]"
};
std::vector<Step> split(const std::string& path);
std::string join(const std::string& prefix, const std::string& path);
// The value at `path` below `at`, or null json.
const json& find(const json& at, const std::vector<Step>& path);

std::string show(double x);

// The checks, each naming `key` in its fault; false when a fault was recorded.
bool number(RuleFaults& f, const json& v, const std::string& key, Range r, bool whole = false);
bool text(RuleFaults& f, const json& v, const std::string& key);
bool colour(RuleFaults& f, const json& v, const std::string& key);
bool texts(RuleFaults& f, const json& v, const std::string& key);
bool list(RuleFaults& f, const json& v, const std::string& key, size_t min_size, size_t max_size = SIZE_MAX);
bool object(RuleFaults& f, const json& v, const std::string& key);
// Walks `path` below `at`, checking that every step before the last exists
// (an optional key may lack them); the value at its end (null when absent) through `out`.
bool reach(RuleFaults& f, const json& at, const std::string& prefix, const std::vector<Step>& path, bool optional,
           const json*& out);

// A number read under a range: the default for anything else, clamped into the range.
double read_number(const json& v, double def, Range r);

}  // namespace rule

template <class T>
class RuleTable {
 public:
  using Range = rule::Range;
  using Count = rule::Count;
  // A check of one key's value; `key` is its full name in the file.
  using Check = std::function<bool(RuleFaults&, const json& root, const json& v, const std::string& key)>;
  using Fill = std::function<void(T&, const json& v)>;
  // A check across keys, run after every key passed.
  using Across = std::function<void(RuleFaults&, const json& root, const json& at, const std::string& prefix)>;

  explicit RuleTable(std::string file = "") : file_(std::move(file)) {}

  static Count count(size_t n) { return Count{n, "", 0}; }
  static Count count_like(const std::string& path, size_t floor = 0) { return Count{0, path, floor}; }

  // A real number.
  template <class F>
  RuleTable& number(const std::string& key, F field, Range r, rule::Default def = rule::needed()) {
    double d = def.value;
    add(key, def.optional,
        [r](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::number(f, v, k, r); },
        [field, d, r](T& t, const json& v) { assign(field(t), rule::read_number(v, d, r)); });
    return *this;
  }
  // A count, index or cap: a whole number.
  template <class F>
  RuleTable& whole(const std::string& key, F field, Range r, rule::Default def = rule::needed()) {
    double d = def.value;
    add(key, def.optional,
        [r](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::number(f, v, k, r, true); },
        [field, d, r](T& t, const json& v) { assign(field(t), rule::read_number(v, d, r)); });
    return *this;
  }
  // A list of numbers, each in `r`.
  template <class F>
  RuleTable& numbers(const std::string& key, F field, Count n, Range r, size_t max_size = SIZE_MAX) {
    add(key, false,
        [n, r, max_size](RuleFaults& f, const json& root, const json& v, const std::string& k) {
          if (!rule::list(f, v, k, n.of(root), max_size)) return false;
          for (size_t i = 0; i < v.size(); ++i)
            if (!rule::number(f, v[i], k + "[" + std::to_string(i) + "]", r)) return false;
          return true;
        },
        [field, r](T& t, const json& v) {
          auto& out = field(t);
          out.clear();
          if (v.is_array())
            for (const json& x : v) out.push_back(rule::read_number(x, 0.0, r));
        });
    return *this;
  }
  template <class F>
  RuleTable& text(const std::string& key, F field, std::optional<std::string> def = std::nullopt) {
    std::string d = def.value_or("");
    add(key, def.has_value(),
        [](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::text(f, v, k); },
        [field, d](T& t, const json& v) { field(t) = to_str(v, d); });
    return *this;
  }
  // Keys only checked here; their owner reads them where they are used.
  RuleTable& number(const std::string& key, Range r) {
    return check(key, [r](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::number(f, v, k, r); });
  }
  RuleTable& whole(const std::string& key, Range r) {
    return check(key,
                 [r](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::number(f, v, k, r, true); });
  }
  RuleTable& text(const std::string& key) {
    return check(key, [](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::text(f, v, k); });
  }
  RuleTable& numbers(const std::string& key, Count n, Range r, size_t max_size = SIZE_MAX) {
    return check(key, [n, r, max_size](RuleFaults& f, const json& root, const json& v, const std::string& k) {
      if (!rule::list(f, v, k, n.of(root), max_size)) return false;
      for (size_t i = 0; i < v.size(); ++i)
        if (!rule::number(f, v[i], k + "[" + std::to_string(i) + "]", r)) return false;
      return true;
    });
  }
  // A text in the three languages, a colour of six hex digits, an object, a list:
  // checked here, read by their owner where they are used.
  RuleTable& texts(const std::string& key) {
    return check(key, [](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::texts(f, v, k); });
  }
  // ...or kept as it stands in the record, for the screen to pick the language from.
  template <class F>
  RuleTable& texts(const std::string& key, F field) {
    return check(
        key, [](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::texts(f, v, k); },
        [field](T& r, const json& v) { field(r) = v; });
  }
  RuleTable& colour(const std::string& key) {
    return check(key, [](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::colour(f, v, k); });
  }
  RuleTable& object(const std::string& key, bool optional = false) {
    add(key, optional,
        [](RuleFaults& f, const json&, const json& v, const std::string& k) { return rule::object(f, v, k); }, nullptr);
    return *this;
  }
  RuleTable& list(const std::string& key, Count n, size_t max_size = SIZE_MAX) {
    return check(key, [n, max_size](RuleFaults& f, const json& root, const json& v, const std::string& k) {
      return rule::list(f, v, k, n.of(root), max_size);
    });
  }
  // A list of records, each checked (and read) by `row`, whose keys are relative
  // to the entry ("hp" names "ranks[1].hp", "[0]" names "campaign.perks[2][0]").
  template <class R, class F>
  RuleTable& rows(const std::string& key, F field, Count n, const RuleTable<R>& row, size_t max_size = SIZE_MAX) {
    add(key, false,
        [n, row, max_size](RuleFaults& f, const json& root, const json& v, const std::string& k) {
          if (!rule::list(f, v, k, n.of(root), max_size)) return false;
          for (size_t i = 0; i < v.size(); ++i)
            if (!row.check_at(f, root, v[i], k + "[" + std::to_string(i) + "]")) return false;
          return true;
        },
        [field, row](T& t, const json& v) {
          auto& out = field(t);
          out.clear();
          if (v.is_array())
            for (const json& x : v) {
              R r{};
              row.fill(r, x);
              out.push_back(std::move(r));
            }
        });
    return *this;
  }
  // Rows only checked; their owner reads them where they are used.
  template <class R>
  RuleTable& rows(const std::string& key, Count n, const RuleTable<R>& row, size_t max_size = SIZE_MAX) {
    return check(key, [n, row, max_size](RuleFaults& f, const json& root, const json& v, const std::string& k) {
      if (!rule::list(f, v, k, n.of(root), max_size)) return false;
      for (size_t i = 0; i < v.size(); ++i)
        if (!row.check_at(f, root, v[i], k + "[" + std::to_string(i) + "]")) return false;
      return true;
    });
  }
  // A nested record checked by its own table, whose keys are relative to it.
  template <class R>
  RuleTable& record(const std::string& key, const RuleTable<R>& sub, bool optional = false) {
    add(key, optional,
        [sub](RuleFaults& f, const json& root, const json& v, const std::string& k) {
          return rule::object(f, v, k) && sub.check_at(f, root, v, k);
        },
        nullptr);
    return *this;
  }
  // An object whose every member is a record checked by `entry` ("cards.jumbo").
  template <class R>
  RuleTable& members(const std::string& key, const RuleTable<R>& entry, bool optional = false) {
    add(key, optional,
        [entry](RuleFaults& f, const json& root, const json& v, const std::string& k) {
          if (!rule::object(f, v, k)) return false;
          for (auto it = v.begin(); it != v.end(); ++it)
            if (!entry.check_at(f, root, it.value(), k + "." + it.key())) return false;
          return true;
        },
        nullptr);
    return *this;
  }
  // A key with its own check and, optionally, its own reading.
  RuleTable& check(const std::string& key, Check c, Fill fill = nullptr, bool optional = false) {
    add(key, optional, std::move(c), std::move(fill));
    return *this;
  }
  // Lets the key added last be left out of the file.
  RuleTable& maybe() {
    rows_.back().optional = true;
    return *this;
  }
  // A rule between keys (one must not be below another, an index must fit a list).
  RuleTable& across(Across a) {
    across_.push_back(std::move(a));
    return *this;
  }

  // "" when `doc` passes, else the first fault.
  std::string check(const json& doc) const {
    RuleFaults f(file_);
    if (rule::object(f, doc, "(top level)")) check_at(f, doc, doc, "");
    return f.fault.value_or("");
  }
  bool check_at(RuleFaults& f, const json& root, const json& at, const std::string& prefix) const {
    for (const Rule& r : rows_) {
      const json* v = nullptr;
      if (!rule::reach(f, at, prefix, r.path, r.optional, v)) return false;
      if (v->is_null() && r.optional) continue;
      if (r.check && !r.check(f, root, *v, rule::join(prefix, r.key))) return false;
    }
    for (const Across& a : across_) {
      a(f, root, at, prefix);
      if (f.fault) return false;
    }
    return true;
  }
  // Fills every field from `doc`: a missing or mistyped value takes the default,
  // a number is clamped into its range.
  void fill(T& out, const json& doc) const {
    for (const Rule& r : rows_)
      if (r.fill) r.fill(out, rule::find(doc, r.path));
  }
  T read(const json& doc) const {
    T out{};
    fill(out, doc);
    return out;
  }
  const std::string& file() const { return file_; }

 private:
  struct Rule {
    std::string key;
    std::vector<rule::Step> path;
    bool optional = false;
    Check check;
    Fill fill;
  };
  void add(const std::string& key, bool optional, Check c, Fill fill) {
    rows_.push_back(Rule{key, rule::split(key), optional, std::move(c), std::move(fill)});
  }
  template <class X>
  static void assign(X& to, double x) {
    if constexpr (std::is_integral_v<X>)
      to = X(to_int(json(x), 0, std::numeric_limits<X>::min(), std::numeric_limits<X>::max()));
    else
      to = X(x);
  }

  std::string file_;
  std::vector<Rule> rows_;
  std::vector<Across> across_;
};

// A record with no fields, for tables that only check.
struct NoFields {};

}  // namespace qv
