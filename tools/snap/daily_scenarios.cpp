// Scenarios of the daily: its screen with the board's rows, the prizes tab and
// the calendar, a run with its task box, the results, the logbook and the
// castle's flying gift. The clock is fixed, so every picture shows the same day.
#include <cmath>

#include "daily/orbit.h"
#include "frame/quorvane.h"
#include "scenario.h"
#include "shift/trial.h"

namespace qv {
namespace {

// Noon of day 20459 (a wind day of the shipped schedule) in the daily's zone.
constexpr int64_t DAY = 20459;

void fix_clock(Quorvane& root) {
  root.daily.now = [] { return double(DAY) * 86400.0 + 43200.0 - 28800.0; };
  root.daily.day = DAY;
}

void campaign_stars(Quorvane& root, int stations) {
  for (int n = 1; n <= stations; ++n) (*root.save_data)["stars_" + std::to_string(n)] = 3;
  root.reload_map();
}

// A board that answered: the player fourth of six, with a card.
void connected_board(Quorvane& root) {
  Daily& d = root.daily;
  d.base = "http://127.0.0.1:8770";
  d.connected = true;
  d.has_info = true;
  d.info = read_board_reply(R"({"day": 20459, "top": [[1, "月兔-3fa2", 3620], [2, "Mika", 3105], [3, "ルナ", 2890],
    [4, "月兔-b07c", 2410], [5, "Pilot", 1980], [6, "Tam", 1200]], "place": 4, "score": 2410, "stamps": 5,
    "card": "c20459-b07c11aa", "player": "月兔-b07c", "size": 6, "yesterday": 3, "verified": 0})");
  d.status = "月兔-b07c   ·   昨日第 3 名";
  (*root.save_data)["stamps"] = 5;
}

void daily_screen(Quorvane& root) {
  campaign_stars(root, 10);
  fix_clock(root);
  root.daily.open(root);
  connected_board(root);
}

ScenarioEntry daily_entry("daily", Scenario{daily_screen, 30});

ScenarioEntry prizes_entry("daily_prizes", Scenario{[](Quorvane& root) {
                                                      daily_screen(root);
                                                      root.daily.gifts = true;
                                                      root.moon_decor = 1;
                                                    },
                                                    30});

ScenarioEntry calendar_entry("daily_calendar", Scenario{[](Quorvane& root) {
                                                          daily_screen(root);
                                                          root.daily.calendar = true;
                                                        },
                                                        30});

// Plays the day's run by the rules until model time t, steering gently.
void run_until(Quorvane& root, double t) {
  Trial& s = *root.race;
  root.state = Screen::LIVE;
  for (int step = 0; s.t < t && s.result.empty(); ++step) {
    s.aim = 0.6 * std::sin(step / 120.0);
    root.daily.capture(s);
    Orbit::tick(s);
    s.events.clear();
  }
}

ScenarioEntry task_entry("daily_task", Scenario{[](Quorvane& root) {
                                                  fix_clock(root);
                                                  root.daily.start(root, false);
                                                  run_until(root, 23.4);
                                                },
                                                20});

ScenarioEntry results_entry("daily_results", Scenario{[](Quorvane& root) {
                                                        daily_screen(root);
                                                        root.daily.start(root, false);
                                                        run_until(root, 1e9);
                                                        root.finish();
                                                        root.results_clock = 1;
                                                      },
                                                      30});

ScenarioEntry logbook_entry("logbook", Scenario{[](Quorvane& root) {
                                                  campaign_stars(root, 26);  // 78 stars: six ribbons lit
                                                  root.flying_gift = 5;
                                                  root.daily.page = 1;
                                                  root.state = Screen::LOGBOOK;
                                                },
                                                10});

}  // namespace
}  // namespace qv
