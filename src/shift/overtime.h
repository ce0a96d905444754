// Night mods and special nights (alias ShiftMods), attached to a campaign
// model as `extra` before its set-up: card drafts at kill and time
// milestones, the cards' hooks into the step, and the special nights' windows.
// Campaign only, so its own generator `roll` needs no fixed seed.
//
// `config/overtime.json` is read once for all objects; the root hands it over
// at start-up with `use_config`.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/pcg32.h"
#include "shift/field.h"

namespace qv {

using json = nlohmann::json;
class Trial;

class Overtime {
 public:
  using Text = std::vector<std::string>;  // [Chinese, English, Japanese], or empty

  struct Vortex {
    Vec2f p;
    int64_t side = 1;
    double end = 0.0;
    double force = 0.0;
  };
  struct Spark {
    Vec2f p;
    double r = 0.0, age = 0.0;
    std::string tint;  // hex colour
    double life = 0.0;
  };
  // Values of a giant night's rows while its window runs.
  struct Giant {
    int64_t count = 0;
    int64_t pack = 0;
    double hp = 1.0;
    double size = 1.0;
    double speed = 1.0;
  };

  json cards;
  std::vector<std::string> offers;
  std::vector<std::string> chosen;
  Text combo;
  std::vector<std::array<double, 3>> milestones;  // [kills, earliest s, latest s]
  int64_t next = 0;
  Pcg32 roll;
  json night = json::object();
  std::string kind;
  bool active = false;
  int64_t window = -1;
  double scale = 1.0;
  double bonus = 1.0;
  double late_rate = 1.0;
  int64_t gold_multiple = 1;
  int64_t extra_foes = 0;
  double hurry = 0.0;
  bool frenzy = false;
  double angry_until = 0.0;
  // When each hitting card (jumbo, vortex, split) may act again.
  std::array<double, 3> next_hit{-1e300, -1e300, -1e300};
  std::vector<Vortex> fields;
  std::vector<Spark> sparks;
  int64_t active_children = 0;
  int64_t cart_dir = 1;
  double cart_meter = 0.0;
  bool paid = false;
  double rebel_timer = 0.0;
  int64_t hat = -99;

  // Checks `config/overtime.json` and shares it: "" when usable, else the fault (one
  // line naming the file and key; the table in use is then left unchanged).
  // `card_order` is the order of the keys of `cards` as the file writes them (see
  // keys_in_file_order): the draft bag follows it. Without it the bag follows the keys'
  // sorted order.
  static std::string use_config(const json& overtime, std::vector<std::string> card_order = {});
  static std::string check_config(const json& overtime);
  static void use_file(const std::string& path);
  // The card keys in the draft bag's order: those of `cards` in the file's order, then
  // any others in sorted order.
  std::vector<std::string> bag_order() const;
  static const json& config();
  // The special night of a station, {} for none.
  static json at(int64_t level);

  void setup(int64_t level, uint64_t seed);
  // Asked by the root after a step when no core pick is due; true opens the card board.
  bool ready(Trial& model);
  // The player's pick; "" for an index outside the offers (the board stays open).
  std::string take(int64_t index);
  Text pairing(const std::string& key) const;

  // A one-time message for the shift display, in the text language ("zh", "en" or "ja").
  bool has_message() const;
  std::string take_message(const std::string& lang);

  // Model hooks.
  void on_step(Trial& model, double dt);
  double tempo(const Trial& model);
  void impact(Trial& model, Hammer& hammer, Walker& walker);
  void injury(Trial& model);
  void child_caught() { --active_children; }
  bool giant() const { return active && kind == std::string_view("giant"); }
  Giant giant_night() const;
  bool floating() const { return active && kind == std::string_view("float"); }
  double float_speed(double t) const;
  double float_arc() const;
  double blackout(double t) const;

 private:
  bool has(const std::string& card) const;
  const json& card(const std::string& key) const;
  void spark(Vec2f p, double r, const std::string& tint, double life);
  void night_step(Trial& model, double dt);

  const json& message_row(int64_t window) const;

  int64_t level_ = 0;
  int64_t pending_ = -1;  // the window whose message waits to be shown
  mutable std::vector<std::pair<double, double>> spans_;  // the night's windows, refilled in place
};

using ShiftMods = Overtime;

}  // namespace qv
