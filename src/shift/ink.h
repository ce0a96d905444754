// The ink-caster hazard: on stations whose stage has an `ink` section, a
// caster steps in on the far lane at scheduled times, marks the heroine's
// position, winds up and fires ink that lands on the marks. Off in the daily;
// no random draws.
#pragma once
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "shift/field.h"

namespace qv {

using json = nlohmann::json;
class Trial;

class Ink {
 public:
  struct Shot {
    double x = 0.0;  // the mark it flies to
    Vec2f p;
    double u = 0.0;  // flight progress 0..1
  };

  bool enabled = false;
  json rules;
  std::vector<double> schedule;
  int64_t tier = 0;
  int64_t cursor = 0;
  int64_t attempts = 0;
  WalkerPtr caster;              // while it winds up
  std::vector<double> targets;   // marked x positions; non-empty while a cast is on
  std::vector<Shot> shots;
  double charge = 0.0;
  double windup = 1.0, duration = 1.0;
  Vec2f origin;

  void setup(Trial& model);
  void tick(Trial& model, double dt);
  bool busy() const { return !targets.empty(); }
  bool threatened(double x) const;
  void stop(Trial& model, bool burst);

  // True when a cast started now would clear every other event of the night.
  bool room(const Trial& model) const;

 private:
  void begin(Trial& model);
  void release();
  void land(Trial& model);

  double radius_ = 0.0, cutoff_ = 0.0, lead_pad_ = 0.0, safe_gap_ = 0.0, gate_gap_ = 0.0;
  double draft_at_ = 0.0, safe_lead_ = 0.0, arrival_ = 0.0;
  std::vector<double> quakes_, rescue_steps_, gate_times_;
  std::vector<double> shell_, marks_;  // the casters' armour by wave; the marks of a landing volley
};

}  // namespace qv
