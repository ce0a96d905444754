// Stage planning (alias Plan): turns the shared tuning into one station's
// stage record, applies the day's hammer and the support pick, rolls the
// module offers and awards a finished shift its stars. Stateless.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv {

using json = nlohmann::json;
class Trial;

class FlightPlan {
 public:
  // Fixed seeding of the planner's dice from station and difficulty; the
  // board's verifier uses the same function.
  static uint64_t dice_seed(int64_t level, int64_t rank);

  static json plan(const json& base, const json& route, int64_t level, int64_t rank,
                   const std::vector<int64_t>& support, int64_t stars);
  static void loadout(json& stage, int64_t rank, const std::string& core, const std::string& path,
                      int64_t grade, int64_t support);
  static void roll_cards(Trial& model, uint64_t seed);
  static int64_t points(const Trial& model);

  // Checks the three shift configuration files as loaded: nothing when they
  // are usable, else one line naming the file and the key at fault.
  static std::optional<std::string> check_config(const json& settings, const json& route, const json& cargo);
};

using Plan = FlightPlan;

}  // namespace qv
