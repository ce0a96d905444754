// The forge: forged hammer paths, elite guards and the boss's behaviour. This
// first cut holds the hooks the shift model calls at the fixed points of its
// step; paths equip by key, but pulses, guard skills and boss patterns do
// nothing yet, so the boss rests where it entered and guards walk as raiders.
#pragma once
#include <cstdint>
#include <string>

#include "shift/field.h"

namespace qv {

class Trial;

class Forge {
 public:
  bool active = false;
  bool counter = false;
  std::string key;
  double pulse_damage = 1.0;  // factor on the path's damage (spark cargo)
  int64_t pulses = 0;

  // Equips a path by key; an unknown key leaves the forge inactive.
  void equip(const std::string& path);
  // The spark cargo strengthens the equipped path's pulses.
  void boost_damage(double factor) { pulse_damage *= factor; }

  void mark(const std::string& kind, Vec2f p, double radius, double life) {}
  void pulse(Trial& model, const Hammer& hammer, Walker& enemy) {}
  void update(Trial& model, double dt) {}
  void recruit(Trial& model, Walker& walker) {}
  void drop_guard(int64_t uid) {}
  double guard_hit(Trial& model, Walker& guard, double amount) { return amount; }
  double advance_guard(Trial& model, Walker& guard, double d) { return 1.0; }
  double scale_damage(Trial& model, double amount) { return amount; }
  void move_boss(Trial& model, Walker& boss, double dt) {}
};

}  // namespace qv
