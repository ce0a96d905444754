// The exit diary (Android only): a one-line record of the current scene, kept in
// a small file and rewritten whenever the scene changes, so the next run can tell
// what the player was doing when the game last ended; and, on request, the
// system's record of the app's last exit, read through the installer class.
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "options/options_host.h"

namespace qv {

using json = nlohmann::json;
class Hud;

class Incident {
 public:
  bool enabled = false;
  json prev = json::object();           // the scene file of the previous run
  json previous_exit = json::object();  // the last exit record read
  std::string last;                     // the scene label last written
  bool recorded_burst = false;          // the night's first burst has been recorded
  std::string path;                     // the scene file

  void open(OptionsHost& h);
  void mark(OptionsHost& h);
  void read_exit(OptionsHost& h);
  // The exit-history panel over the Update page.
  void render(OptionsHost& h, Hud& u) const;

  // The scene label for what the game shows now; `first_burst` is this night's
  // first burst still running.
  std::string label(const OptionsHost::Scene& s);

  // What the panel says, in the text language: the headline, the exit's line
  // ("" without a label), its time ("" without one), the previous run's line.
  struct Panel {
    std::string headline, exit_line, exit_time, previous;
  };
  static Panel panel(const json& previous_exit, const json& prev,
                     const std::function<std::string(const std::string&, const std::string&, const std::string&)>& words);
  // The scene file's record of a run, or an empty object when `text` is not one.
  static json read_scene(const std::string& text);
  static json read_exit_record(const std::string& text);

 private:
  bool in_first_burst_ = false;
};

}  // namespace qv
