// The crafting bench: three pieces made one after the other by gestures on the
// work table. The first is the core (untimed); the ordered pair of the first two
// picks one of the six hammer paths and the third raises it to full strength,
// both against a countdown. A spare part can make the second piece at once.
#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "day/bench_host.h"
#include "day/shift_crew.h"
#include "day/shift_demo.h"
#include "platform/math2d.h"

namespace qv {

class Hud;

// One row of the `day` section: a piece and the gesture that makes it.
struct Piece {
  std::string key, name, effect, tool, mode, hint;
  double stroke = 60, axis_ratio = 1.5, strokes = 6;        // crank: sweep length, axis dominance, sweeps
  double distance = 150;                                     // press: pull length
  double min_radius = 40, max_radius = 200, max_step = 0.6;  // wheel: radii, largest turn per event (rad)
  double degrees = 540;                                      // wheel: total turn
};

// A hammer path as the bench shows it.
struct PathInfo {
  std::string name, evolved;
  Color color;
};

// config/workshop.json, with the route and path tables built from the shifts' `paths`.
struct BenchRules {
  double seconds = 20;        // countdown span for pieces two and three, s
  double helper_seconds = 5;  // added to the span while crew member 0 lives in town, s
  double hurry = 5;           // countdown value at which the hurry alert fires, s
  nlohmann::json jobs, quips, details, support;  // texts [zh, en, ja]
  std::string routes[3][3];
  std::map<std::string, PathInfo> paths;
};

class Workshop {
 public:
  using json = nlohmann::json;
  static constexpr Rect BACK{17, 12, 117, 63};
  static constexpr Rect SOUND{414, 12, 111, 63};
  static constexpr Rect LAUNCH{28, 813, 484, 82};
  static constexpr Rect TURBO{301, 736, 220, 67};
  static constexpr Rect TABLE{12, 378, 516, 287};
  static constexpr Vec2 ORIGIN{270, 524};
  // Piece colours on the cards and the table until a path colour takes over.
  static constexpr Color TYPES[3] = {Color::rgb(0x6ff7ef), Color::rgb(0xffbd67), Color::rgb(0x97caff)};
  static constexpr const char* CUSTOMERS[3] = {"ice", "rock", "pilot"};

  // The bench result record, read by the night's start and written by the market's kit.
  std::string core;  // key of the core piece; "" none
  int first = -1, second = -1;
  std::string path_id;
  int quality = 0;  // 0 basic hammer, 1 core, 2 core and second piece, 3 full strength
  bool spent = false;

  // Working fields.
  std::vector<Piece> pieces;
  BenchRules rules;
  int choice = 0;
  double progress = 0;
  double left = 0, span = 0;
  int finger = -1;  // finger that holds the gesture (99 the mouse); -1 none
  Vec2 anchor, lever;
  int stroke = 0, last_dir = 0;
  double spin = 0;
  std::array<int, 3> visitors{0, 1, 2};
  std::string up;
  bool alerted = false;
  double elapsed = 0, transit = 0, buzz = 0, stinger = 0;
  std::string dispatch;
  ShiftCrew help;
  ShiftDemo demo;

  // Checks config/workshop.json and config/shift_help.json against the `day` and
  // `shifts` sections; "" when good, else one line naming the file and key.
  static std::string check(const json& workshop, const json& shift_help, const json& settings);
  // Takes checked files; builds the pieces, the route table and the path table.
  void configure(const json& workshop, const json& shift_help, const json& settings);
  // Three pieces and a path for every ordered pair: without them the bench only launches.
  bool usable() const;

  void open(BenchHost& h);
  void tick(BenchHost& h, double dt);
  void tap(BenchHost& h, Vec2 p, int touch);
  void drag(BenchHost& h, Vec2 p, int touch);
  void release(BenchHost& h, int touch);
  // Focus loss: lets go of whichever finger holds the gesture.
  void release_all(BenchHost& h) { release(h, finger); }
  void back(BenchHost& h) { h.home(); }
  // The screen, on the overlay (workshop_view.cpp).
  void draw(Hud& ui) const;

  // Key of the path of the ordered pair (a, b); "" when either is not a piece.
  std::string _path(int a, int b) const;
  const PathInfo* path_info(const std::string& key) const;
  static constexpr Rect card(int i) { return {15.0f + 172 * i, 256, 166, 112}; }

  void _select(int slot);
  void _install(BenchHost& h, bool use_stock);
  void _use_part(BenchHost& h);
  bool _counter(const BenchHost& h, int index) const;
  bool _can_pick(int i) const;
  // The gesture of the selected piece; nullptr when the bench has no pieces.
  const Piece* selected() const;

  // The three flags the screen is drawn from.
  bool running() const { return quality == 1 || quality == 2; }
  bool urgent() const { return running() && left > 0 && left <= rules.hurry; }
  bool finished() const { return quality == 3 || left <= 0; }

 private:
  bool configured_ = false;
};

}  // namespace qv
