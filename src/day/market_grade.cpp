// What a market day leaves behind: its grade and day stars, the hammer kits of
// its cores, the guests who come back tonight and the night's supplies.
#include <algorithm>
#include <cstdio>

#include "day/market.h"
#include "platform/json_util.h"

namespace qv {

namespace {

// Patterns may hold one or two %d; a spare b is ignored by snprintf, and longer output is cut at
// 199 bytes.
std::string format(const std::string& pattern, int a, int b = 0) {
  char buf[200];
  std::snprintf(buf, sizeof buf, pattern.c_str(), a, b);
  return buf;
}

}  // namespace

// Each stop has its own save key, so n = 7 reads day_badge_7.
int Market::best(const nlohmann::json& save, int n) {
  return int(jint(save, "day_badge_" + std::to_string(n), 0, 0, 3));
}

int Market::stars(const nlohmann::json& save) {
  int sum = 0;
  for (int n = 1; n <= 60; ++n) sum += best(save, n);
  return sum;
}

// An unknown task never earns the badge. For calm, zero angry guests is not enough: every order
// must also be served.
bool Market::badge() const {
  int n = plan.target;
  const std::string& t = plan.task;
  if (t == "combo") return combo >= n;
  if (t == "fast") return fast >= n;
  if (t == "calm") return angry == 0 && served == orders();
  if (t == "help") return help >= n;
  if (t == "rush") return urgent >= n;
  return false;
}

// The badge counts only from silver up. With bronze 4 and silver 6, five served orders give 1 even
// when the task is met.
int Market::grade() const {
  if (served < plan.bronze) return 0;
  if (served < plan.silver) return 1;
  return badge() ? 3 : 2;
}

std::string Market::detail() const {
  const std::string& t = plan.task;
  int n = plan.target;
  if (t == "combo") return format(words("连续交付 %d 单", "Deliver %d in a row", "連続で %d 件"), n);
  if (t == "fast") return format(words("耐心过半时交付 %d 单", "%d with over half time left", "時間半分以上で %d 件"), n);
  if (t == "calm") return words("全员取件，没人急眼", "No angry guests or misses", "全員接客・怒らせない");
  if (t == "help") return format(words("让客人加工 %d 份材料", "Have guests make %d parts", "お客さんに %d 個作らせる"), n);
  if (t == "rush") return format(words("完成 %d 张加急单", "Complete %d rush jobs", "特急注文を %d 件"), n);
  return "";
}

// Progress is capped at the target, so 7 of 5 reads 5/5; calm has no target and shows the plain
// count of angry guests.
std::string Market::counter() const {
  const std::string& t = plan.task;
  int n = plan.target;
  auto of = [&](int v) { return format("%d/%d", std::min(v, n), n); };
  if (t == "combo") return of(combo);
  if (t == "fast") return of(fast);
  if (t == "calm") return words("急眼 ", "Upset ", "怒り ") + std::to_string(angry);
  if (t == "help") return of(help);
  if (t == "rush") return of(urgent);
  return format("%d/%d", 0, n);
}

// Cores can repeat, and std::unique drops only neighbours, hence the sort on a copy: {2, 0, 2, 5}
// counts as three types.
bool Market::prime() const {
  std::vector<int> distinct = cores;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  return (distinct.size() >= 3 && cfg.third_type_for_prime) || grade() >= cfg.stars_for_prime;
}

// Order matters in a pair, so cores {0, 3} give both 0-3 and 3-0. The first kit whose path passes
// market_fears is preselected; otherwise index 0 stays.
void Market::_kits(MarketHost& h) {
  kits.clear();
  kit = 0;
  if (cores.size() < 2) {
    kits.push_back({cores.empty() ? -1 : cores[0], -1, ""});
  } else {
    for (int a : cores)
      for (int b : cores)
        if (a != b) kits.push_back({a, b, h.market_path(a, b)});
  }
  for (size_t i = 0; i < kits.size(); ++i)
    if (!kits[i].path.empty() && h.market_fears(kits[i].path)) {
      kit = int(i);
      break;
    }
}

// An index outside kits falls back to a default Kit. Quality is 0 without a core, 1 for one core,
// 2 for a pair and 3 for a prime pair.
void Market::load_kit(MarketHost& h) {
  Kit k = kit >= 0 && kit < int(kits.size()) ? kits[kit] : Kit{};
  std::string core = k.first >= 0 ? h.market_core_key(k.first) : "";
  int quality = k.second >= 0 ? (prime() ? 3 : 2) : k.first >= 0 ? 1 : 0;
  h.market_load(core, k.first, k.second, k.second >= 0 ? k.path : "", quality);
}

// Keeps the first ticket of each special kind, in visit order.
void Market::_handover(MarketHost& h) {
  returnees.clear();
  if (served == 0 || h.market_daily() || preview) return;
  const Ticket* last = nullptr;
  for (const Ticket& t : visits) {
    if (t.kind == "deliver") last = &t;
    if (t.kind == "hush" || t.kind == "boot" || t.kind == "hire" || t.kind == "inspect") {
      bool seen = std::any_of(returnees.begin(), returnees.end(), [&](const Ticket& r) { return r.kind == t.kind; });
      if (!seen) returnees.push_back(t);
    }
  }
  bool perfect = grade() == 3 && served == orders() && missed == 0;
  // A perfect day adds its ticket beside the others; thanks appears only when nobody else returns.
  // Both reuse the face of the last delivery.
  if ((perfect || returnees.empty()) && last) {
    Ticket t = *last;
    t.kind = perfect ? "perfect" : "thanks";
    returnees.push_back(t);
  }
}

std::vector<int> Market::delivery(MarketHost& h) const {
  if (!active || level != h.market_level() || mode != Mode::report || h.market_daily()) return {};
  return {cargo.begin(), cargo.end()};
}

}  // namespace qv
