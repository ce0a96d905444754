// The crew strip of the crafting bench: four crew members who help once they
// live in the town, their refusals, and the box that names the next one to bring home.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "day/bench_host.h"
#include "platform/math2d.h"

namespace qv {

class Workshop;
class Hud;

class ShiftCrew {
 public:
  using json = nlohmann::json;
  static constexpr int CREW = 4;
  static constexpr Rect DECK{13, 667, 514, 61};
  // Words close this long after they start, seconds.
  static constexpr double WORDS_SPAN = 1.92;

  // One crew member's help, from config/shift_help.json (texts as [zh, en, ja]).
  struct Assist {
    json seat, effect, reply, short_name, tip, line;
    Color color;
    std::string cue;
  };
  // config/shift_help.json.
  struct Data {
    std::vector<Assist> assist = std::vector<Assist>(CREW);  // by crew id
    double overtime = 6;  // seconds crew member 1 adds
    double boost = 0.5;   // factor on every gesture target while crew member 0 helps
    json traits = json::object(), routes = json::object();  // by path key
  };

  // Checks config/shift_help.json: "" when good, else one line naming the file and key.
  static std::string check(const json& file);
  // Takes a checked file.
  void configure(const json& file);

  Data data;
  bool configured = false;

  int active = -1;  // crew id whose portrait and words show
  double age = 0;   // seconds since the last words
  std::string remark, subtitle;
  bool cast = false;  // the last words came with a help
  bool quick = false, quick_used = false, saved = false;
  double showtime = 0;   // clock of the path preview
  int first_manual = -1;  // the core made by hand

  void reset(BenchHost& h);
  void tick(double dt);
  // From the bench once a piece is made (its quality has risen).
  void installed(const Workshop& s, bool use_stock);
  static Rect slot(int id);
  // True when the press is the strip's.
  bool tap(BenchHost& h, Workshop& s, Vec2 p);

  // Why crew member `id` cannot help now; "" when ready (texts in the host's language).
  std::string reason(const BenchHost& h, const Workshop& s, int id) const;
  // Name of the path a swap by crew member 2 or 3 would give.
  std::string target(const BenchHost& h, const Workshop& s, int id) const;
  // The lowest crew id that does not live in the town; CREW when all do.
  static int first_missing(const BenchHost& h);
  // Headline and subtitle of a press on the missing-crew box.
  std::pair<std::string, std::string> missing_words(const BenchHost& h, int id) const;

  // Drawing, called by the bench's screen.
  void draw_strip(Hud& ui, const Workshop& s) const;
  void speak(Hud& ui, const Workshop& s) const;
  void draw_action(Hud& ui, const Workshop& s) const;

 private:
  void say_words(BenchHost& h, int id, const std::string& a, const std::string& b, bool action);
  void help(BenchHost& h, Workshop& s, int id);
};

}  // namespace qv
