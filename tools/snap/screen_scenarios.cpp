// Scenarios of the screens outside the night.
#include "frame/quorvane.h"
#include "scenario.h"

namespace qv {
namespace {

ScenarioEntry title_entry("title", Scenario{[](Quorvane& root) { root.state = Screen::TITLE; }, 150});

ScenarioEntry map_entry("map", Scenario{[](Quorvane& root) { root.home(); }, 30});

}  // namespace
}  // namespace qv
