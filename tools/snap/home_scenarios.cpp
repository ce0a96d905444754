// The home screens and the overlay pages reached from the map:
//   castle, castle_3, castle_6  the castle at town levels 0, 3 and 6
//   castle_night                the finished town under the daily's fullest night look
//   street                      the street with a visitor and the mechanic's bubble
//   album, album_skit           the lounge's pals page, and a skit on the street
//   base                        the crew base with two residents
//   runner, archive, recipes    the overlay's runner pick, rescue archive and recipe book
#include "frame/quorvane.h"
#include "scenario.h"

namespace qv {
namespace {

// Stars on the story stations up to chapter `chapters`, and the town at `lv`.
void progress(Quorvane& root, int chapters, int lv, int64_t gold = 180, int64_t metal = 20) {
  const json& story = jget(root.book, "story");
  for (int i = 0; i < chapters && i < int(story.size()); ++i)
    (*root.save_data)["stars_" + std::to_string(to_int(story[size_t(i)]))] = 2 + i % 2;
  root.town.lv = lv;
  root.town.gold = gold;
  root.town.metal = metal;
  root.reload_map();
}

void run(Quorvane& root, int frames) {
  for (int i = 0; i < frames; ++i) root.frame_tick(1.0 / 60.0);
}

ScenarioEntry castle_0("castle", Scenario{[](Quorvane& root) {
  progress(root, 0, 0, 35, 0);
  root.castle_view("带回 35 金币 · 0 合金");
}, 40});

ScenarioEntry castle_3("castle_3", Scenario{[](Quorvane& root) {
  progress(root, 3, 3);
  root.castle_view();
}, 90});

ScenarioEntry castle_6("castle_6", Scenario{[](Quorvane& root) {
  progress(root, 8, 6, 260, 44);
  (*root.save_data)["moon_life"] = {{"house", {3, 0}}, {"watch", 3}, {"decor", 1}};
  root.castle_view();
}, 90});

ScenarioEntry castle_night("castle_night", Scenario{[](Quorvane& root) {
  progress(root, 8, 6, 260, 44);
  (*root.save_data)["moon_decor"] = 3;
  (*root.save_data)["moon_life"] = {{"house", {0, 2, 5}}, {"watch", 5}, {"decor", 2}};
  root.castle_view();
}, 120});

ScenarioEntry street("street", Scenario{[](Quorvane& root) {
  progress(root, 5, 4, 400, 80);
  root.castle_view();
  run(root, 40);
  root.castle.street.call_on(root, 4);
}, 20});

ScenarioEntry album("album", Scenario{[](Quorvane& root) {
  progress(root, 3, 3);
  (*root.save_data)["moon_life"] = {{"hits", {31, 12, 0, 50, 8, 0, 0, 3, 0}}, {"house", {3}}, {"watch", 3}};
  root.castle_view();
  root.castle.tap(root, Album::ENTRY.center());
}, 40});

ScenarioEntry album_skit("album_skit", Scenario{[](Quorvane& root) {
  progress(root, 3, 3);
  root.castle_view();
  run(root, 10);
  root.album.play(root, 0);
  run(root, int(60 * 2.6));
}, 2});

ScenarioEntry base("base", Scenario{[](Quorvane& root) {
  progress(root, 3, 3);
  (*root.save_data)["parts"] = 2;
  root.base_view();
}, 90});

ScenarioEntry runner("runner", Scenario{[](Quorvane& root) {
  progress(root, 2, 1);
  root.daily_rules["ali"] = {{"unlock", 1}};
  (*root.save_data)["ali"] = true;
  root.home();
  root.state = Screen::RUNNER;
}, 30});

ScenarioEntry archive("archive", Scenario{[](Quorvane& root) {
  progress(root, 3, 2);
  root.home();
  root.state = Screen::ALBUM;
}, 30});

ScenarioEntry recipes("recipes", Scenario{[](Quorvane& root) {
  progress(root, 2, 1);
  (*root.save_data)["win_arc"] = true;
  (*root.save_data)["master_ice"] = true;
  root.home();
  root.state = Screen::RECIPES;
}, 30});

}  // namespace
}  // namespace qv
