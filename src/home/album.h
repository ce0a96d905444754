// The collection book of befriended monsters: the castle's lounge. Its save
// record, unlock rules, taps and skit timers; the pages are drawn in album_pages.cpp.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "home/home_host.h"
#include "platform/math2d.h"

namespace qv {

using json = nlohmann::json;

class CastleStreet;
class Style;

class Album {
 public:
  static constexpr double BEAT = 2.16;  // one skit beat; a skit has three
  static constexpr double REACTION = 2.45;
  static constexpr Rect ENTRY{339, 740, 172, 79};
  static constexpr Rect BACK{18, 17, 106, 55};
  static constexpr Rect ADOPT{29, 799, 482, 76};
  static constexpr int MECHANIC = 4;
  static constexpr Rect tab_area(int i) { return {19.0f + 169 * i, 89, 163, 57}; }
  static constexpr Rect tile_area(int i) {
    return {24.0f + 100 * (i % 5) + (i >= 5 ? 50 : 0), 578.0f + 101 * (i / 5), 92, 90};
  }
  static constexpr Rect skit_card(int i) { return {22, 224.0f + 126 * i, 496, 111}; }
  static constexpr Rect decor_card(int i) { return {26, 465.0f + 111 * i, 488, 96}; }
  // The actor of skit card i: the mechanic first, then crew 0 to 3.
  static constexpr int card_actor(int i) { return ((i - 1) % 5 + 5) % 5; }

  struct Pal {
    json name, bio, voice;
    int64_t goal = 0, stage = 0;
  };
  struct Ornament {
    json name;
    int64_t need = 0;
  };
  struct Scene {
    json title, lines;
    int64_t guest = 0, site = 0;
    std::string cue;
  };
  struct Config {
    std::vector<Pal> friends;
    std::vector<int64_t> order;
    std::vector<Ornament> decor;
    std::vector<Scene> scenes;
  };

  // Checks config/album.json: "" when usable, else one line naming the file and the key.
  static std::string check_config(const json& config);
  void configure(const json& config);

  Config cfg;
  json data = json::object();  // the normalised moon_life record
  int page = -1;               // -1 closed; 0 pals, 1 skits, 2 decor
  int64_t pick = 3;
  int64_t chosen = 0;
  int play_id = -1;
  double age = 0, elapsed = 0, reaction = 0;
  double last_squeak = -1;  // `elapsed` of the last greeting squeak
  CastleStreet* street = nullptr;  // set by the castle; skits reach into it

  bool active() const { return page != -1; }
  // A clean record from a saved moon_life of any shape.
  json normalise(const json& saved) const;
  void read(HomeHost& h);
  void collect(HomeHost& h, const std::map<int64_t, int64_t>& counts);
  void open(HomeHost& h);
  bool available(HomeHost& h, int64_t id) const;
  int64_t waiting(HomeHost& h) const;
  bool unlocked(int64_t ornament) const;
  bool playable(HomeHost& h, int id) const;
  bool back(HomeHost& h);
  void stop_play() { play_id = -1; }
  void play(HomeHost& h, int id);
  bool pet_here(Vec2 p) const;
  void tick(HomeHost& h, double dt);
  bool tap(HomeHost& h, Vec2 p);

  // The record's parts.
  int64_t hits(int64_t id) const;
  std::vector<int64_t> house() const;
  int64_t watch() const;
  int64_t decor_id() const;
  bool adopted(int64_t id) const;
  Vec2 watch_at() const;
  const Scene* scene(int id) const;

  // Drawing (album_pages.cpp); change nothing.
  void entry(Style& c, HomeHost& h) const;
  void draw(Style& c, HomeHost& h) const;
  void decor(Style& c, int64_t id, float top = 137) const;
  void stage_lights(Style& c) const;
  void street_layer(Style& c, HomeHost& h) const;

 private:
  void gallery(Style& c, HomeHost& h) const;
  void theatre(Style& c, HomeHost& h) const;
  void decorations(Style& c, HomeHost& h) const;
  void perform(Style& c, HomeHost& h) const;
  void ornament(Style& c, int64_t id, Vec2 p, float scale) const;
  void creature(Style& c, int64_t id, Vec2 feet, float w, float rate, float roll = 0, bool flip = false) const;
  void adopt(HomeHost& h);
};

}  // namespace qv
