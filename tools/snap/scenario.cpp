#include "scenario.h"

namespace qv {

std::map<std::string, Scenario>& scenarios() {
  static std::map<std::string, Scenario> table;
  return table;
}

}  // namespace qv
