// Reading and checking config/market.json and the inspection record of
// config/cameo.json. No key has a fallback: a missing or out-of-range key stops
// start-up with one line naming the file and the key.
#include <algorithm>
#include <cmath>
#include <limits>

#include "day/market.h"
#include "platform/json_util.h"

namespace qv {

namespace {

constexpr const char* MARKET_FILE = "config/market.json";
constexpr const char* CAMEO_FILE = "config/cameo.json";
constexpr double INF = std::numeric_limits<double>::infinity();

// Walks one file; the first fault is kept and every later read is skipped.
struct Reader {
  const char* file;
  std::optional<std::string> err;

  bool fail(const std::string& key, const std::string& why) {
    if (!err) err = std::string(file) + ": key \"" + key + "\" " + why;
    return false;
  }
  const json* at(const json& obj, const std::string& key, const std::string& path) {
    if (err) return nullptr;
    auto it = obj.find(key);
    if (!obj.is_object() || it == obj.end()) {
      fail(path, "is missing");
      return nullptr;
    }
    return &*it;
  }
  bool number(const json& v, const std::string& path, double lo, double hi, double& out) {
    if (err) return false;
    if (!v.is_number() || !std::isfinite(v.get<double>())) return fail(path, "must be a number");
    double x = v.get<double>();
    if (x < lo || x > hi) return fail(path, "must lie in " + range(lo, hi));
    out = x;
    return true;
  }
  bool whole(const json& v, const std::string& path, int lo, int hi, int& out) {
    double x = 0;
    if (!number(v, path, lo, hi, x)) return false;
    if (x != std::floor(x)) return fail(path, "must be a whole number");
    out = int(x);
    return true;
  }
  void num(const json& obj, const std::string& key, const std::string& path, double lo, double hi, double& out) {
    if (const json* v = at(obj, key, path)) number(*v, path, lo, hi, out);
  }
  void integer(const json& obj, const std::string& key, const std::string& path, int lo, int hi, int& out) {
    if (const json* v = at(obj, key, path)) whole(*v, path, lo, hi, out);
  }
  void flag(const json& obj, const std::string& key, const std::string& path, bool& out) {
    if (const json* v = at(obj, key, path)) {
      if (!v->is_boolean()) fail(path, "must be true or false");
      else out = v->get<bool>();
    }
  }
  void text(const json& obj, const std::string& key, const std::string& path, std::string& out) {
    if (const json* v = at(obj, key, path)) {
      if (!v->is_string()) fail(path, "must be a text");
      else out = v->get<std::string>();
    }
  }
  bool words(const json& v, const std::string& path, Words& out) {
    if (err) return false;
    if (!v.is_array() || v.size() != 3) return fail(path, "must be three texts [zh, en, ja]");
    for (size_t i = 0; i < 3; ++i) {
      if (!v[i].is_string()) return fail(path, "must be three texts [zh, en, ja]");
      out[i] = v[i].get<std::string>();
    }
    return true;
  }
  void words(const json& obj, const std::string& key, const std::string& path, Words& out) {
    if (const json* v = at(obj, key, path)) words(*v, path, out);
  }
  const json* list(const json& obj, const std::string& key, const std::string& path, size_t lo, size_t hi) {
    const json* v = at(obj, key, path);
    if (!v) return nullptr;
    if (!v->is_array()) {
      fail(path, "must be a list");
      return nullptr;
    }
    if (v->size() < lo || v->size() > hi) {
      fail(path, lo == hi ? "must hold " + std::to_string(lo) + " entries"
                 : hi == size_t(-1) ? "must hold at least " + std::to_string(lo) + " entries"
                                    : "must hold " + std::to_string(lo) + " to " + std::to_string(hi) + " entries");
      return nullptr;
    }
    return v;
  }
  const json* record(const json& obj, const std::string& key, const std::string& path) {
    const json* v = at(obj, key, path);
    if (v && !v->is_object()) {
      fail(path, "must be an object");
      return nullptr;
    }
    return v;
  }
  void ints(const json& obj, const std::string& key, const std::string& path, size_t lo, size_t hi, int vlo, int vhi,
            std::vector<int>& out) {
    const json* v = list(obj, key, path, lo, hi);
    if (!v) return;
    out.clear();
    for (size_t i = 0; i < v->size(); ++i) {
      int x = 0;
      if (!whole((*v)[i], path + "[" + std::to_string(i) + "]", vlo, vhi, x)) return;
      out.push_back(x);
    }
  }
  void cost(const json& obj, const std::string& key, const std::string& path, int hi, std::array<int, 2>& out) {
    std::vector<int> v;
    ints(obj, key, path, 2, 2, 0, hi, v);
    if (v.size() == 2) out = {v[0], v[1]};
  }
  static std::string range(double lo, double hi) {
    auto show = [](double x) {
      if (std::isinf(x)) return std::string(x < 0 ? "-inf" : "inf");
      std::string s = std::to_string(x);
      s.erase(s.find_last_not_of('0') + 1);
      if (!s.empty() && s.back() == '.') s.pop_back();
      return s;
    };
    return show(lo) + ".." + show(hi);
  }
};

// The market's plain numbers: key, the field it fills, its bounds. The same
// rows read the file and check it.
struct NumberKey {
  const char* key;
  double lo, hi;
  bool whole;
  double Market::Config::*real;
  int Market::Config::*count;
};

const NumberKey NUMBER_KEYS[] = {
    {"rush_from", 1, 1000, true, nullptr, &Market::Config::rush_from},
    {"rush_factor", 0.05, 10, false, &Market::Config::rush_factor, nullptr},
    {"warning", 0, 1, false, &Market::Config::warning, nullptr},
    {"speed_threshold", 0, 1, false, &Market::Config::speed_threshold, nullptr},
    {"leave", 0.05, 30, false, &Market::Config::leave, nullptr},
    {"delivery", 0.05, 30, false, &Market::Config::delivery, nullptr},
    {"worker_period", 0.05, 60, false, &Market::Config::worker_period, nullptr},
    {"storage", 1, 99, true, nullptr, &Market::Config::storage},
    {"batch", 1, 99, true, nullptr, &Market::Config::batch},
    {"wood_time", 0.05, 60, false, &Market::Config::wood_time, nullptr},
    {"metal_time", 0.05, 60, false, &Market::Config::metal_time, nullptr},
};

const char* const MODES[] = {"press", "seal", "wheel", "crank", "pump", "shake"};
const char* const TOOL_KEYS[] = {"hush", "boot", "hire"};

void read_plans(Reader& r, const json& m, Market::Config& c) {
  const json* plans = r.list(m, "plans", "plans", 1, size_t(-1));
  if (!plans) return;
  for (size_t i = 0; i < plans->size() && !r.err; ++i) {
    const json& row = (*plans)[i];
    std::string p = "plans[" + std::to_string(i) + "]";
    Market::Plan plan;
    r.integer(row, "from", p + ".from", 1, 1000, plan.from);
    r.ints(row, "orders", p + ".orders", 1, 99, 0, 5, plan.orders);
    r.num(row, "patience", p + ".patience", 1, 600, plan.patience);
    r.integer(row, "bronze", p + ".bronze", 0, 99, plan.bronze);
    r.integer(row, "silver", p + ".silver", 0, 99, plan.silver);
    r.text(row, "task", p + ".task", plan.task);
    r.integer(row, "target", p + ".target", 0, 99, plan.target);
    r.words(row, "title", p + ".title", plan.title);
    if (r.err) return;
    if (plan.silver < plan.bronze) r.fail(p + ".silver", "must not be below bronze");
    if (!c.plans.empty() && plan.from <= c.plans.back().from) r.fail(p + ".from", "must ascend over the plans");
    c.plans.push_back(std::move(plan));
  }
}

void read_jobs(Reader& r, const json& m, Market::Config& c) {
  const json* jobs = r.list(m, "jobs", "jobs", 6, 6);
  if (!jobs) return;
  for (size_t i = 0; i < jobs->size() && !r.err; ++i) {
    const json& row = (*jobs)[i];
    std::string p = "jobs[" + std::to_string(i) + "]";
    Market::Job job;
    r.words(row, "name", p + ".name", job.name);
    r.words(row, "effect", p + ".effect", job.effect);
    r.words(row, "hint", p + ".hint", job.hint);
    r.cost(row, "cost", p + ".cost", c.storage, job.cost);
    r.integer(row, "core", p + ".core", -1, 2, job.core);
    r.text(row, "mode", p + ".mode", job.mode);
    r.text(row, "art", p + ".art", job.art);
    if (r.err) return;
    if (std::find(std::begin(MODES), std::end(MODES), job.mode) == std::end(MODES))
      r.fail(p + ".mode", "must be press, seal, wheel, crank, pump or shake");
    c.jobs.push_back(std::move(job));
  }
}

void read_faces(Reader& r, const json& m, Market::Config& c) {
  // A new guest's face must differ from the other seat's and the inspector's.
  if (const json* faces = r.list(m, "faces", "faces", 3, 6)) {
    for (size_t i = 0; i < faces->size(); ++i) {
      Words w;
      if (!r.words((*faces)[i], "faces[" + std::to_string(i) + "]", w)) return;
      c.faces.push_back(w);
    }
  }
  int n = int(c.faces.size());
  r.ints(m, "faces_order", "faces_order", 1, 999, 0, n - 1, c.faces_order);
  if (const json* tf = r.list(m, "time_factors", "time_factors", size_t(n), 99)) {
    for (size_t i = 0; i < tf->size(); ++i) {
      double x = 0;
      if (!r.number((*tf)[i], "time_factors[" + std::to_string(i) + "]", 0.05, 10, x)) return;
      c.time_factors.push_back(x);
    }
  }
}

void read_upgrades(Reader& r, const json& m, Market::Config& c) {
  if (const json* u = r.record(m, "upgrades", "upgrades")) {
    r.integer(*u, "storage", "upgrades.storage", 0, 99, c.upgrades.storage);
    r.num(*u, "time", "upgrades.time", 0.05, 1, c.upgrades.time);
    r.integer(*u, "stock", "upgrades.stock", 0, 99, c.upgrades.stock);
    r.num(*u, "cooldown", "upgrades.cooldown", 0.05, 1, c.upgrades.cooldown);
    r.num(*u, "patience", "upgrades.patience", 0, 600, c.upgrades.patience);
    r.integer(*u, "batch", "upgrades.batch", 0, 99, c.upgrades.batch);
  }
  if (const json* g = r.list(m, "goal_reward", "goal_reward", 6, 6)) {
    for (size_t i = 0; i < g->size() && !r.err; ++i) {
      std::string p = "goal_reward[" + std::to_string(i) + "]";
      const json& row = (*g)[i];
      Market::Config::Reward reward;
      if (!row.is_array() || row.size() != 4) {
        r.fail(p, "must be [threshold, text zh, text en, text ja]");
        return;
      }
      if (!r.whole(row[0], p + "[0]", 0, 180, reward.threshold)) return;
      if (!r.words(json::array({row[1], row[2], row[3]}), p, reward.text)) return;
      if (!c.goal_reward.empty() && reward.threshold < c.goal_reward.back().threshold)
        r.fail(p + "[0]", "must not fall below the row before");
      c.goal_reward.push_back(std::move(reward));
    }
  }
}

void read_tools(Reader& r, const json& m, Market::Config& c) {
  const json* tools = r.list(m, "tools", "tools", 3, 3);
  if (!tools) return;
  for (size_t i = 0; i < 3 && !r.err; ++i) {
    const json& row = (*tools)[i];
    std::string p = "tools[" + std::to_string(i) + "]";
    Market::Tool tool;
    r.text(row, "key", p + ".key", tool.key);
    r.num(row, "cooldown", p + ".cooldown", 0, 600, tool.cooldown);
    r.num(row, "duration", p + ".duration", 0.05, 60, tool.duration);
    r.words(row, "name", p + ".name", tool.name);
    r.words(row, "note", p + ".note", tool.note);
    if (!r.err && tool.key != TOOL_KEYS[i]) r.fail(p + ".key", std::string("must be \"") + TOOL_KEYS[i] + "\"");
    c.tools.push_back(std::move(tool));
  }
}

void read_gesture(Reader& r, const json& m, Market::Config& c) {
  const json* g = r.record(m, "gesture", "gesture");
  if (!g) return;
  auto& t = c.gesture;
  r.num(*g, "press", "gesture.press", 1, 1000, t.press);
  r.num(*g, "seal_dist", "gesture.seal_dist", 1, 1000, t.seal_dist);
  r.num(*g, "radius", "gesture.radius", 0, Market::WHEEL_OUTER, t.radius);
  r.num(*g, "max_angle", "gesture.max_angle", 0.01, 3.14159, t.max_angle);
  // Zero would finish a wheel or stroke order without any movement.
  r.num(*g, "angle", "gesture.angle", 1, 100000, t.angle);
  r.integer(*g, "alternations", "gesture.alternations", 1, 999, t.alternations);
  r.num(*g, "crank", "gesture.crank", 1, 1000, t.crank);
  r.num(*g, "pump", "gesture.pump", 1, 1000, t.pump);
  r.num(*g, "shake", "gesture.shake", 1, 1000, t.shake);
}

void read_inspection(Reader& r, const json& cameo, Market::Config& c) {
  const json* in = r.record(cameo, "inspection", "inspection");
  if (!in) return;
  auto& s = c.inspection;
  r.integer(*in, "level", "inspection.level", 1, 1000, s.level);
  // The inspector is one of the first two guests, seated at the start.
  r.integer(*in, "slot", "inspection.slot", 0, 1, s.slot);
  r.integer(*in, "item", "inspection.item", 0, 5, s.item);
  r.words(*in, "product", "inspection.product", s.product);
  r.cost(*in, "cost", "inspection.cost", c.storage, s.cost);
  r.words(*in, "offer", "inspection.offer", s.offer);
  r.integer(*in, "face", "inspection.face", 0, std::max(0, int(c.faces.size()) - 1), s.face);
  r.num(*in, "patience", "inspection.patience", 1, 600, s.patience);
  r.num(*in, "minimum", "inspection.minimum", 0, 1, s.minimum);
  r.words(*in, "name", "inspection.name", s.name);
  r.words(*in, "reward", "inspection.reward", s.reward);
  r.words(*in, "ordinary", "inspection.ordinary", s.ordinary);
  // The painter's bubble texts of the inspector and the report's cameo texts.
  for (const char* key : {"brief", "intro", "remind", "late", "accept", "miss", "hush", "boot", "hire"}) {
    Words w;
    r.words(*in, key, std::string("inspection.") + key, w);
  }
  for (const char* key : {"hint", "perfect_hint", "summary"}) {
    Words w;
    r.words(cameo, key, key, w);
  }
  if (const json* day = r.record(cameo, "day", "day"))
    for (const char* key : TOOL_KEYS) {
      std::string p = std::string("day.") + key;
      if (const json* lines = r.list(*day, key, p, 1, 99))
        for (size_t i = 0; i < lines->size(); ++i) {
          Words w;
          if (!r.words((*lines)[i], p + "[" + std::to_string(i) + "]", w)) return;
        }
    }
  if (const json* events = r.record(cameo, "events", "events"))
    for (const char* key : {"hush", "boot", "hire", "inspect", "perfect", "thanks"}) {
      std::string p = std::string("events.") + key;
      if (const json* ev = r.record(*events, key, p)) {
        std::string s2;
        r.text(*ev, "color", p + ".color", s2);
        r.text(*ev, "icon", p + ".icon", s2);
        Words w;
        r.words(*ev, "label", p + ".label", w);
      }
    }
}

}  // namespace

std::optional<std::string> Market::parse(const json& market, const json& cameo, Config& out) {
  Config c;
  Reader r{MARKET_FILE, std::nullopt};
  if (!market.is_object()) return std::string(MARKET_FILE) + ": the top level must be an object";
  for (const NumberKey& k : NUMBER_KEYS) {
    if (k.whole) r.integer(market, k.key, k.key, int(k.lo), int(k.hi), c.*(k.count));
    else r.num(market, k.key, k.key, k.lo, k.hi, c.*(k.real));
  }
  read_plans(r, market, c);
  read_jobs(r, market, c);
  read_faces(r, market, c);
  r.ints(market, "rush_at", "rush_at", 0, 99, 1, 99, c.rush_at);
  read_upgrades(r, market, c);
  read_tools(r, market, c);
  read_gesture(r, market, c);
  if (const json* q = r.record(market, "requirements", "requirements")) {
    r.flag(*q, "third_type_for_prime", "requirements.third_type_for_prime", c.third_type_for_prime);
    r.integer(*q, "stars_for_prime", "requirements.stars_for_prime", 0, 4, c.stars_for_prime);
  }
  if (!r.err && c.storage + c.upgrades.storage < c.upgrades.stock)
    r.fail("upgrades.stock", "must fit the store");
  if (r.err) return r.err;

  Reader rc{CAMEO_FILE, std::nullopt};
  if (!cameo.is_object()) return std::string(CAMEO_FILE) + ": the top level must be an object";
  read_inspection(rc, cameo, c);
  if (rc.err) return rc.err;
  out = std::move(c);
  return std::nullopt;
}

std::optional<std::string> Market::configure(const json& market, const json& cameo) {
  Config c;
  if (auto err = parse(market, cameo, c)) return err;
  cfg = std::move(c);
  raw = market;
  callbacks = cameo;
  return std::nullopt;
}

}  // namespace qv
