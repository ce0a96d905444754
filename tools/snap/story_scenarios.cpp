// Scenarios of the story's three scenes. A single picture shows a telling moment
// (reached without drawing the frames before it); --series runs the whole scene
// from its start and writes a picture every so many frames, to read as a strip.
#include "frame/quorvane.h"
#include "scenario.h"

namespace qv {
namespace {

Scenario scene(void (*start)(Quorvane&), double at, double seconds) {
  Scenario s{start, 2};
  s.lead = int(at * 60) - 2;
  // One frame short of the end, so the last picture is still the scene.
  s.length = int(seconds * 60) - 1;
  return s;
}

ScenarioEntry film_entry("film", scene([](Quorvane& r) { r.intro_begin(false, false); }, 16.6, 18));
ScenarioEntry film_gate_entry("film_gate", scene([](Quorvane& r) { r.intro_begin(false, true); }, 0.5, 1));
ScenarioEntry vignette_entry("vignette", scene([](Quorvane& r) { r.first_scene(true); }, 6.0, 9.6));
ScenarioEntry distress_entry("distress", scene([](Quorvane& r) { r.rescue_opening(); }, 7.0, 9.85));

}  // namespace
}  // namespace qv
