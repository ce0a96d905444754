// The in-shift banter director.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "story/story_host.h"

namespace qv {

class NightRadio {
 public:
  void react(StoryHost& h, const std::string& kind, const nlohmann::json& data) {}
};

}  // namespace qv
