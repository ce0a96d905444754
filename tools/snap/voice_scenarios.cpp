// Voice lines on screen:
//   subtitles  the bench greeting with its subtitle pill, in the chosen text language
//   caption    a night with the caption box on the second page of a long line
#include <memory>

#include "frame/quorvane.h"
#include "scenario.h"
#include "shift/flight_plan.h"
#include "shift/trial.h"

namespace qv {
namespace {

void frames(Quorvane& root, int n) {
  for (int i = 0; i < n; ++i) root.frame_tick(1.0 / 60.0);
}

ScenarioEntry subtitles("subtitles", {[](Quorvane& root) {
                                        (*root.save_data)["station1_intro"] = true;
                                        root.home();
                                        root.map_action();
                                        // The market's "gear only" leads to the bench, whose greeting is forced.
                                        root.press(Market::DONE.center(), Quorvane::MOUSE);
                                        frames(root, 20);
                                      },
                                      2});

ScenarioEntry caption("caption", {[](Quorvane& root) {
                                    root.stage = Plan::plan(*root.settings, root.route, 1, root.difficulty, {}, 0);
                                    root.race = std::make_shared<Trial>();
                                    root.race->setup(root.stage, 0, root.difficulty);
                                    root.state = Screen::LIVE;
                                    for (int i = 0; i < 150 && root.race->result.empty(); ++i) root.frame_tick(1.0 / 60.0);
                                    // A briefing long enough for three pages, a third of the way through its clip.
                                    auto& v = *root.speech;
                                    v.lines["snap_briefing"] = {
                                        "command",
                                        {"火花姐，左路的怪潮越压越近了，先把桥头守住，别让它们碰到救生舱；等暴走充满，"
                                         "再一口气把两条道都清干净，记得留意远处那只打盹的大熊，它醒来就麻烦了！",
                                         "Spark, the left lane is pressing closer every second. Hold the bridge first and "
                                         "keep them off the pod; once the burst is charged, clear both lanes in one go, "
                                         "and keep an eye on that sleepy bear at the far end, it's trouble when it wakes!",
                                         "スパーク、左のレーンの群れがどんどん迫ってる。まず橋を守って、ポッドに近づけないで。"
                                         "バーストがたまったら両方のレーンを一気に片付けて、奥で眠ってるクマにも気をつけてね、起きたら大変！"}};
                                    v.key = "snap_briefing";
                                    v.hold = 9.17;
                                    v.elapsed = 4.2;
                                  },
                                  1});

}  // namespace
}  // namespace qv
