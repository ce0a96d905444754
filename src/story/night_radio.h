// The in-shift banter director.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace qv {

class Quorvane;

class NightRadio {
 public:
  void react(Quorvane& h, const std::string& kind, const nlohmann::json& data) {}
};

}  // namespace qv
