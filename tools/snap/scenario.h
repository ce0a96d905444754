// Named snapshot scenarios: each prepares the root (already started with the
// playback switch on) and may hang extra canvases on it.
#pragma once
#include <functional>
#include <map>
#include <string>

namespace qv {

class Quorvane;

struct Scenario {
  // Sets the scene up before the frames run.
  std::function<void(Quorvane&)> setup;
  int frames = 2;  // frames to run before the capture, at 1/60 s each
  int length = 0;  // frames of the whole scene, for a series of pictures (0: `frames`)
  // Frames run without drawing between the set-up and the drawn frames, so a single
  // picture late in a long scene is quick to make; a series runs from the start instead.
  int lead = 0;
};

// Starts the scenario on the root: its set-up, then (unless for a series) its lead frames.
void prepare(Quorvane& root, const Scenario& s, bool series);

std::map<std::string, Scenario>& scenarios();

// Registers a scenario from a file's static initialiser.
struct ScenarioEntry {
  ScenarioEntry(const std::string& name, Scenario s) { scenarios()[name] = std::move(s); }
};

}  // namespace qv
