// The "hero" scenario: the heroine running, throwing and hit, one figure each,
// over a plain backdrop so every joint of every pose can be inspected.
#include "frame/quorvane.h"
#include "scenario.h"
#include "view/lunar_spark.h"

namespace qv {

namespace {

class HeroSheet : public CanvasItem {
 public:
  void draw() override {
    draw_colored_polygon({{-400, -400}, {940, -400}, {940, 1360}, {-400, 1360}}, Color::rgb(0x1b2a55));
  }
};

struct Take {
  Vec2 feet;
  float speed;
  float attack, last_attack;  // the throw runs from one to the other over the run-up, below 0 at rest
  float impact;               // the hurt flash still to run, below 0 out of battle
};

std::shared_ptr<LunarSpark> figure(const Take& t) {
  auto rig = std::make_shared<LunarSpark>();
  rig->position = t.feet;
  rig->scale = {0.3f, 0.3f};
  rig->setup();
  constexpr int FRAMES = 24;
  for (int i = 0; i < FRAMES; ++i) {
    float k = float(i) / (FRAMES - 1);
    float attack = t.attack < 0 ? -1 : t.attack + (t.last_attack - t.attack) * k;
    rig->impact17 = t.impact;
    rig->pose(1 / 60.0f, t.speed, 1, 0.3f, 0, attack, 0);
  }
  return rig;
}

ScenarioEntry hero_entry("hero", Scenario{[](Quorvane& root) {
                                            auto sheet = std::make_shared<HeroSheet>();
                                            sheet->z = 200;
                                            root.add_child(sheet);
                                            for (const Take& t : {Take{{270, 300}, 285, -1, -1, -1},
                                                                  Take{{270, 610}, 120, 0.2f, 0.39f, 0},
                                                                  Take{{270, 920}, 0, -1, -1, 0.35f}})
                                              sheet->add_child(figure(t));
                                          },
                                          2});

}  // namespace

}  // namespace qv
