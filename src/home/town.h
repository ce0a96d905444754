// The town economy: how far the home town is built, the gold and alloy
// stocks, the price of each building step and the receipt of a night shift.
// It never draws and never reads input.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv {

using json = nlohmann::json;

class Town {
 public:
  struct Step {
    std::string name;
    int64_t gold = 0, metal = 0;
    int64_t who = -1;  // crew id housed by this step, -1 for none
    std::string benefit;
  };

  json rules = json::object();
  std::vector<Step> steps;
  int64_t lv = 0;
  int64_t gold = 0, metal = 0;
  std::vector<int64_t> require;  // by crew id: the 1-based level of that member's room
  std::pair<int64_t, int64_t> receipt{0, 0}, gross{0, 0};
  bool paid = false;
  // Why config/town.json could not be used; empty when it was.
  std::string error;

  // Reads config/town.json from the data tree.
  Town();
  explicit Town(const json& config);

  // Checks a town file: "" when usable, else one line naming the file and the key.
  static std::string check_config(const json& config);

  void load_save(json& data, const std::vector<int64_t>& legacy_crew);
  void save_to(json& data) const;
  bool can_build() const;
  bool build();
  void depart();
  void collect(int64_t amount, int64_t alloy, bool won, bool first, bool trial);

  // The step that houses crew member `id`, or nullptr when the configuration has none.
  const Step* room(int64_t id) const;

 private:
  void use(const json& config);
};

}  // namespace qv
