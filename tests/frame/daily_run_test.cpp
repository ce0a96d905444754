// A daily run played through the root as a player plays it (touch steering,
// the burst dial, the module pick, uneven frames): the trace it records must
// verify with quorvane-replay to the same result and score.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "daily/orbit.h"
#include "root_fixture.h"

namespace qv {
namespace {

using UI = Quorvane::UI;

// Gives the fixture a suite name of its own; the root it drives comes from RootFixture.
class DailyRun : public test::RootFixture {};

// Standard error is folded into the result, so a failure message from the tool reaches the
// assertion text, but any warning would also end up in the JSON being parsed. An empty string can
// mean that the pipe did not open.
std::string run_replay(const std::string& ticket_path) {
  std::string out;
  FILE* p = popen((std::string(QV_REPLAY) + " " + ticket_path + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

TEST_F(DailyRun, ATraceCapturedInTheGameVerifiesToTheSameResultAndScore) {
  Quorvane& h = *root;
  h.daily.start(h, true);  // offline: practice, on today's stage
  ASSERT_EQ(h.state, Screen::READY);
  ASSERT_TRUE(jget(h.race->mission, "daily").is_object());
  const double dts[3] = {1.0 / 60, 1.0 / 45, 1.0 / 75};
  bool picked = false;
  int bursts = 0;
  // The cap keeps a stuck run from looping forever: 28800 frames at these three steps come to
  // about 501 game seconds.
  for (int frame = 0; h.state != Screen::END && frame < 60 * 60 * 8; ++frame) {
    if (h.state == Screen::DRAFT && h.module_time > 0.3) {
      h.press(UI::option_area(1).center(), 0);
      picked = true;
    }
    if (h.state == Screen::LIVE) {
      // Finger 0 steers for 40 of every 50 frames; the dial below uses finger 1, so a burst can
      // overlap a held steer.
      if (frame % 50 == 0) h.press({float(270 + 190 * std::sin(frame / 70.0)), 640}, 0);
      if (frame % 50 == 20) h.drag({float(270 - 150 * std::sin(frame / 30.0)), 600}, 0);
      if (frame % 50 == 40) h.release({0, 0}, 0);
      if (h.race->energy >= h.race->rage_max() && h.race->boost <= 0) {
        h.press(h.skill_center(), 1);
        ++bursts;
      }
    }
    h.frame_tick(dts[frame % 3]);
  }
  ASSERT_EQ(h.state, Screen::END);
  EXPECT_TRUE(picked);
  EXPECT_GT(bursts, 0);
  EXPECT_EQ(h.daily.trace["choice"], 1);
  int recorded = 0;
  // Entries of 2000 and above must number exactly the dial presses counted in the loop.
  for (const json& v : h.daily.trace["frames"]) recorded += to_int(v) >= 2000;
  EXPECT_EQ(recorded, bursts);
  EXPECT_GT(h.daily.last_score, 0);

  json verdict = Orbit::replay(*h.settings, h.route, h.daily.round_day, h.daily.trace);
  ASSERT_FALSE(verdict.empty());
  EXPECT_EQ(verdict["score"], h.daily.last_score);
  EXPECT_EQ(verdict["win"], h.race->result == "win");
  EXPECT_EQ(verdict["kills"], h.race->kos);

  auto path = dir / "ticket.json";
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // the tool reads it.
  std::ofstream(path) << json{{"day", h.daily.round_day}, {"trace", h.daily.trace}}.dump();
  json printed = parse_json(run_replay(path.string()));
  ASSERT_TRUE(printed.is_object()) << run_replay(path.string());
  EXPECT_EQ(printed["score"], h.daily.last_score);
  EXPECT_EQ(printed["result"], h.race->result);
}

}  // namespace
}  // namespace qv
