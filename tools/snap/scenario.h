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
};

std::map<std::string, Scenario>& scenarios();

// Registers a scenario from a file's static initialiser.
struct ScenarioEntry {
  ScenarioEntry(const std::string& name, Scenario s) { scenarios()[name] = std::move(s); }
};

}  // namespace qv
