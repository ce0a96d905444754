// The work of a market day: the two machines, the gestures on the table and
// the three tools.
#include <algorithm>
#include <cmath>

#include "day/market.h"

namespace qv {

namespace {

constexpr double PI = 3.14159265358979323846;

}  // namespace

// Starting a machine only sets its countdown from delays[i]; the stock itself grows in _supply.
// The part under way is not counted against the limit here, so _supply clamps again when it adds
// one.
void Market::feed(MarketHost& h, int i) {
  if (i < 0 || i > 1) return;
  if (busy[i] > 0) return note(words("正在加工啦！", "Already running!", "加工中！"), 0.7);
  if (stock[i] >= limit) return note(words("备料架满啦，先接单！", "Stock full! Serve a guest.", "満杯！先に納品しよう"), 1.3);
  started = true;
  busy[i] = delays[i];
  h.market_cue(i == 0 ? "sl_saw" : "sl_press", -10);
}

// The gain is taken before the stock changes, because it depends on the old amount. With limit 5,
// stock 4 and n 2, last_gain is 1 and the stock ends at 5.
void Market::_supply(MarketHost& h, int i, int n) {
  last_gain[i] = std::max(0, std::min(n, limit - stock[i]));
  stock[i] = std::min(limit, stock[i] + n);
  flash[i] = FLASH;
  h.market_cue("sl_ready", -12, 1 + 0.09 * i, 0.06);
}

// Takes the focused guest's order into the hand. Progress, count and spin are left as they are, so
// a crank or wheel goes on from where the last touch stopped. Direction 0 lets the first stroke of
// a new touch count whichever way it goes.
void Market::_begin(MarketHost& h, Vec2 p, int touch) {
  Guest& g = guests[focus];
  if (!serving(g)) return;
  if (!prepared()) {
    note(words("先点下方机器备料", "Tap the machines below", "下の機械で準備"), 0.8);
    h.market_cue("metal_click", -15, 0.82, 0.3);
    return;
  }
  // The seam's first bolt sits at the left: a seal must begin there.
  if (recipe(g).mode == "seal" && p.x > CENTER.x - 45) {
    note(words("从左边第一颗铆钉起划", "Start at the left bolt", "左のリベットから"), 1);
    return;
  }
  hand = touch;
  anchor = grab = p;
  g.direction = 0;
  toast_time = 0;
}

void Market::drag(MarketHost& h, Vec2 p, int touch) {
  if (mode != Mode::open || hand < 0 || touch != hand || !prepared()) return;
  Guest& g = guests[focus];
  const std::string& kind = recipe(g).mode;
  const auto& t = cfg.gesture;
  Vec2 step = p - anchor;
  grab = p;
  double was = g.progress;
  const char* sound = "ws_tool_crank";
  if (kind == "press") {
    sound = "ws_tool_press";
    // Sideways drift may reach 40, or 1.3 times the vertical travel if that is more: at 100 down,
    // less than 130 across. The anchor stays put here, so moving back up lowers the progress.
    if (std::fabs(step.x) < std::max(40.0, 1.3 * std::fabs(step.y)))
      g.progress = std::clamp(step.y / t.press, 0.0, 1.0);
  } else if (kind == "seal") {
    sound = "ws_tool_press";
    if (std::fabs(step.y) < 80) g.progress = std::clamp(step.x / t.seal_dist, 0.0, 1.0);
  } else if (kind == "wheel") {
    sound = "ws_tool_wheel";
    Vec2 a = anchor - CENTER, b = p - CENTER;
    // The signed angle swept since the last event. Events too near the hub, too far out or turning
    // too much at once add nothing.
    double angle = std::atan2(double(a.cross(b)), double(a.dot(b)));
    double la = std::hypot(a.x, a.y), lb = std::hypot(b.x, b.y);
    if (la >= t.radius && lb >= t.radius && lb <= WHEEL_OUTER && std::fabs(angle) < t.max_angle) {
      g.spin += angle;
      // Spin is in radians and t.angle in degrees. The sum is signed, so turning back undoes
      // progress, while the absolute value accepts either direction.
      g.progress = std::min(1.0, std::fabs(g.spin * 180 / PI) / t.angle);
    }
    // The anchor moves on even after a rejected step; otherwise one jump would spoil every later
    // angle.
    anchor = p;
  } else {
    Vec2 axis = kind == "crank" ? Vec2{1, 0} : kind == "pump" ? Vec2{0, 1} : Vec2{0.70710678f, -0.70710678f};
    double shortest = kind == "crank" ? t.crank : kind == "pump" ? t.pump : t.shake;
    // Splits the step into its part along the stroke axis and its part across, so a stroke must be
    // long enough and mostly in line.
    double along = step.dot(axis), across = std::fabs(step.cross(axis));
    if (std::fabs(along) >= shortest && std::fabs(along) > 0.8 * across) {
      int sign = along > 0 ? 1 : -1;
      // Only a change of direction counts. With four alternations, right, left, right, left gives
      // 0.25, 0.5, 0.75 and 1, while two strokes to the right count once.
      if (sign != g.direction) {
        ++g.count;
        g.direction = sign;
        g.progress = std::min(1.0, double(g.count) / std::max(1, t.alternations));
      }
      // Re-anchoring after a long stroke in either direction measures the way back from near the
      // turning point, not from where the finger first came down.
      anchor = p;
    }
  }
  if (g.progress > was && elapsed - last_sound > 0.14) {
    h.market_cue(sound, -11, 1 + 0.4 * g.progress);
    last_sound = elapsed;
  }
  if (g.progress >= 1) deliver(h);
}

void Market::release(int touch) {
  if (hand >= 0 && touch == hand) cancel_touch();
}

void Market::cancel_touch() {
  if (hand < 0) return;
  Guest& g = guests[focus];
  if (serving(g)) {
    const std::string& kind = recipe(g).mode;
    // A lever or a seam springs back when the finger lets go.
    if (kind == "press" || kind == "seal") g.progress = 0;
  }
  hand = -1;
}

// Picks the served guest with the least time left and no tool on them yet, or -1. On a tie the
// lower seat wins, since the comparison is strict.
int Market::tool_target(int id) const {
  int best = -1;
  for (int i = 0; i < 2; ++i) {
    const Guest& g = guests[i];
    if (!serving(g) || !g.tool.empty()) continue;
    // The boot never takes the guest whose order is being made.
    if (id == 1 && hand >= 0 && i == focus) continue;
    if (best < 0 || g.left < guests[best].left) best = i;
  }
  return best;
}

void Market::use_tool(MarketHost& h, int id) {
  if (id < 0 || id >= int(cfg.tools.size()) || cds[id] > 0) return;
  // The target is settled before the cooldown is set, so a press that finds nobody costs nothing.
  int target = tool_target(id);
  if (target < 0) return note(words("客人正忙着呢！", "Everybody is busy!", "みんな手が離せない！"), 1.3);
  const Tool& tool = cfg.tools[id];
  started = true;
  cds[id] = tool.cooldown * (boost >= 4 ? cfg.upgrades.cooldown : 1.0);
  Guest& g = guests[target];
  _pose(g, tool.key, tool.duration);
  _visit(tool.key, g);
  static const char* const SOUNDS[] = {"sl_hush", "sl_boot", "sl_hire"};
  h.market_cue(SOUNDS[id], -6);
  if (id == 0) note(words("年糕封嘴！耐心暂停", "Mochi! Timer frozen", "もちで時間停止！"));
  if (id == 1) {
    note(words("下一位！不算漏单", "Next! No penalty", "次の方！失注なし"));
    ++changed;
    _other();
  }
  if (id == 2) {
    note(words("你行你上！自动备料", "Hired! Making parts", "助っ人が材料を作る！"));
    g.worker = cfg.worker_period;
  }
}

void Market::_worked(MarketHost& h, Guest& g) {
  // A needed part comes first, machine 0 before machine 1. With nothing needed, the lower stock is
  // topped up and a tie goes to 0: stocks 3 and 2 choose 1. If the chosen stock is full, the turn
  // passes without counting as help.
  int i = need(0) > 0 ? 0 : need(1) > 0 ? 1 : stock[0] <= stock[1] ? 0 : 1;
  if (stock[i] >= limit) return;
  _supply(h, i, 1);
  ++help;
  _visit("work", g);
}

}  // namespace qv
