// Records of the night's field: walkers, props, hammers and events. Field
// points are 32-bit; every other quantity is 64-bit (the bit-exact contract of
// the daily board's verifier depends on keeping the two apart).
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shift/event_kind.h"
#include "shift/pool.h"

namespace qv {

struct Vec2f {
  float x = 0.0f;
  float y = 0.0f;
};

inline Vec2f point(double x, double y) { return {float(x), float(y)}; }

// Interpolation in 32-bit arithmetic, the weight rounded to 32 bits first.
inline Vec2f lerp(Vec2f a, Vec2f b, double w) {
  float wf = float(w);
  return {a.x + (b.x - a.x) * wf, a.y + (b.y - a.y) * wf};
}

// Squared field distance: the lateral offset weighs 0.36, all in 32 bits.
inline float field_dist_sq(Vec2f a, Vec2f b) {
  float dx = (a.x - b.x) * 0.36f;
  float dy = (a.y - b.y) * 1.0f;
  return dx * dx + dy * dy;
}

inline float field_dist(Vec2f a, Vec2f b) { return std::sqrt(field_dist_sq(a, b)); }

// A walking monster; the boss and the ink caster share the shape.
struct Walker {
  int64_t uid = 0;
  Vec2f p;
  double orig = 0.0;
  double free = 0.0;
  double v = 0.0;
  double gait = 0.0;
  double trot = 0.0;
  double hp = 0.0;
  double max = 0.0;
  int64_t kind = 0;
  double s = 1.0;
  bool big = false;
  bool dead = false;
  double flash = 0.0;
  double stagger = 0.0;
  double pull = 0.0;
  double frozen = 0.0;
  double frost = 0.0;
  double stun = 0.0;
  bool ink = false;
  // Elite guards (raider styles 4 and 5); the forge fills the rest.
  bool elite = false;
  int64_t seal = 0;
  double temper = 0.0;
  std::string skill;
  std::string action;
  double phase = 0.0;
};

// A gate, supply case or rescue pod drifting toward the defence line.
struct Prop {
  std::string type;  // "gate", "case" or "rescue"
  Vec2f p;
  double hp = 0.0;
  double max = 0.0;
  int64_t n = 0;
  double hit = 0.0;
  double flash = 0.0;
  double age = 0.0;
  bool dead = false;
};

using WalkerPtr = std::shared_ptr<Walker>;
using PropPtr = std::shared_ptr<Prop>;

// A hammer in flight. It locks either an enemy or a prop, never both.
struct Hammer {
  Vec2f p;
  double delay = 0.0;
  int64_t flight_side = 1;
  double force = 0.0;
  int64_t tier = 0;
  double speed = 0.0;
  bool lead = false;
  double spin = 0.0;
  std::array<Vec2f, 7> tail{};  // the last positions, oldest first
  size_t tail_n = 0;            // entries of `tail` in use
  bool back = false;
  bool blast = false;
  int64_t jumps = 0;
  InlineList<int64_t, 8> hit;  // uids struck on the way out
  int64_t home_hits = 0;
  Vec2f from;
  Vec2f to;
  WalkerPtr lock_enemy;
  PropPtr lock_prop;
  double progress = 0.0;
  double arc = 0.0;
  double duration = 0.0;
  bool has_scale17 = false;
  double scale17 = 1.0;
  bool child17 = false;

  void trail(Vec2f at) {
    if (tail_n == tail.size()) {
      static_assert(std::tuple_size_v<decltype(tail)> == 7, "the slide below names every entry");
      // Every entry is read before any is written, so the slide stays in
      // registers (a loop here becomes a call to memmove).
      Vec2f a = tail[1], b = tail[2], c = tail[3], d = tail[4], e = tail[5], f = tail[6];
      tail[0] = a, tail[1] = b, tail[2] = c, tail[3] = d, tail[4] = e, tail[5] = f;
      tail_n -= 1;
    }
    tail[tail_n++] = at;
  }
  bool has_lock() const { return lock_enemy || lock_prop; }
  bool struck(int64_t uid) const {
    for (int64_t u : hit)
      if (u == uid) return true;
    return false;
  }
};

using HammerPtr = std::shared_ptr<Hammer>;

// Payload of a "beam": the end point and a trailing 0.
struct Beam {
  Vec2f end;
  double tail = 0.0;
};

// The text of an event. It is kept inline up to a length that holds every message
// the night sends (longer ones spill to the heap), so announcing takes no memory
// from the heap; texts are built by appending: EventText("差 ") + number + " 点".
class EventText {
 public:
  EventText() = default;
  EventText(std::string_view s) { append(s); }
  EventText(const char* s) : EventText(std::string_view(s)) {}
  EventText(const std::string& s) : EventText(std::string_view(s)) {}

  EventText& append(std::string_view s) {
    for (char c : s) chars_.push_back(c);
    return *this;
  }
  EventText& operator+=(std::string_view s) { return append(s); }
  friend EventText operator+(EventText a, std::string_view b) { return a.append(b); }

  std::string_view view() const { return {chars_.data(), chars_.size()}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }
  bool empty() const { return chars_.empty(); }
  size_t size() const { return chars_.size(); }
  const char* data() const { return chars_.data(); }
  friend bool operator==(const EventText& a, const EventText& b) { return a.view() == b.view(); }
  friend bool operator==(const EventText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const EventText& a, const char* b) { return a.view() == std::string_view(b); }
  friend bool operator==(const EventText& a, const std::string& b) { return a.view() == std::string_view(b); }
  template <class C, class T>
  friend std::basic_ostream<C, T>& operator<<(std::basic_ostream<C, T>& out, const EventText& t) {
    return out << t.view();
  }

 private:
  InlineList<char, 72> chars_;
};

using EventData = std::variant<std::monostate, double, bool, int64_t, EventText, Beam>;

struct Event {
  EventKind kind;
  Vec2f where;
  EventData data;
};

}  // namespace qv
