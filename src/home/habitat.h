// The crew base: the crew at their desks, the window where the mechanic hammers
// and the drone hovers, a two-speaker dialogue box, and the support pick.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "home/home_host.h"
#include "platform/math2d.h"
#include "view/lunar_spark.h"

namespace qv {

using json = nlohmann::json;

class Style;

// The mechanic in the base's window: shows only in the base.
class Resident : public LunarSpark {
 public:
  HomeHost* host = nullptr;
  void process(double dt) override;
};

class Habitat {
 public:
  // Speakers of the dialogue: 0..2 the crew at the desks, then these.
  static constexpr int FIRE = 3, ENGINEER = 4, DRONE = 5, SUPPLY = 6;
  static constexpr Rect MAP{21, 16, 109, 54};
  static constexpr Rect SOUND{417, 16, 105, 52};
  static constexpr Rect SUPPLY_BAR{22, 78, 496, 63};
  static constexpr Rect WINDOW{21, 146, 492, 207};
  static constexpr Rect GO{30, 843, 480, 81};
  static constexpr float DESK_X[3] = {110, 270, 430};
  static constexpr Rect desk_area(int i) { return Rect{DESK_X[i] - 77, 366, 154, 187}.grow(3); }
  static constexpr Rect support_box(int i) { return {23.0f + 167 * i, 704, 159, 123}; }

  struct Desk {
    json title, action, answer, benefit;
    int64_t level = 1;
    std::string light, tool;
  };
  struct Support {
    json line, name, gain;
    std::string color, tool;
  };
  struct Config {
    std::vector<Desk> stations;
    std::vector<Support> support;
    std::vector<json> sparks, bots;  // [line, reply] pairs of text triples
    double clock_hint = 9, talk_after = 2.4, talk_until = 5.2, on_support = 0.6;
  };
  // The base's part of config/shift_help.json.
  struct Help {
    std::vector<json> intro, reply, short_name;
    int64_t overtime = 0;
  };

  // Check config/habitat.json and the base's keys of config/shift_help.json: "" or one line naming the file and key.
  static std::string check_config(const json& habitat);
  static std::string check_help(const json& shift_help);
  void configure(const json& habitat, const json& shift_help);

  Config specs;
  Help help;
  std::shared_ptr<Resident> actor;
  double time = 0;
  std::string first, second;
  int first_id = -1, reply_id = -1;
  double speak_time = 0;
  bool jumped = false;
  double next_idle = 0;
  int look_at = 0;
  int last_pick = -1, repeated = 0;
  double work_time = 2;
  bool blast = false, surge = false;
  double parcel_time = 10;
  int parcel_to = 0;
  double last_squeak = -10;
  double run_in = 0;  // eased progress of the mechanic's run into the window
  std::vector<std::string> titles;  // desk titles: the crew members' room names

  void open(HomeHost& h);
  void say(int id, const std::string& line, int who = -1, const std::string& response = "");
  bool available(HomeHost& h, int i) const;
  void interact(HomeHost& h, int id);
  void tap(HomeHost& h, Vec2 p, int finger);
  void tick(HomeHost& h, double dt);
  void draw(Style& c, HomeHost& h) const;
  // Who speaks now: -1 nobody, else a speaker id.
  int speaker() const;
  // The text in the box now.
  std::string shown(HomeHost& h) const;
  static std::string tag(HomeHost& h, int id);

 private:
  std::string text(HomeHost& h, const json& triple) const;
  std::string name(HomeHost& h, int crew) const;
  void draw_window(Style& c, HomeHost& h) const;
  void draw_desks(Style& c, HomeHost& h) const;
  void draw_supports(Style& c, HomeHost& h) const;
  void robot(Style& c, Vec2 p) const;
};

}  // namespace qv
