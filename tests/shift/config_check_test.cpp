/*
 * Checks that broken configuration files are refused with one exact line naming the file and the
 * key, and that the shipped files are accepted. The tests take a sound JSON document, spoil one
 * thing in it and compare the whole line returned, first by calling the checkers directly and then
 * by running the replay program on files in a temporary folder. Direct calls cover the rules
 * themselves; the program runs cover its output, its exit code and files that cannot be read or
 * parsed. The tables set by use_config are shared by the whole process, so tests that compare them
 * depend on what is in use at that moment.
 */
#include "shift/flight_plan.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "daily/orbit.h"
#include "platform/json_util.h"
#include "shift/forge.h"
#include "shift/overtime.h"
#include "shift/salvage.h"
#include "stage_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// Returns the shipped file by value from the source tree, so a case can spoil its own document
// without affecting the next one.
json data_file(const std::string& name) { return read_json_file(std::string(QV_SOURCE_DIR) + "/data/config/" + name); }

}  // namespace

TEST(ConfigCheck, TheShippedFilesAndTheFixturePass) {
  // The arguments go in the order trials, route, cargo. Success is nullopt here, while the rule
  // file checkers further down return an empty string.
  EXPECT_EQ(Plan::check_config(data_file("trials.json"), data_file("moon_route.json"), data_file("cargo.json")),
            std::nullopt);
  EXPECT_EQ(Plan::check_config(settings(), route(), cargo()), std::nullopt);
}

TEST(ConfigCheck, OneLineNamesTheFileAndTheKey) {
  struct Case {
    // Receives all three documents by reference, so one table can spoil any of them. The erase
    // cases need the fixture to hold exactly the minimum: erasing pins[59] leaves 59 of 60 and is
    // refused, but with 61 pins it would leave 60 and pass.
    std::function<void(json&, json&, json&)> spoil;
    // The complete expected text. The checker is handed parsed JSON without a path, so the
    // "config/..." prefix comes from the checker itself.
    std::string line;
  } cases[] = {
      {[](json& s, json&, json&) { s["rage"]["max"] = 0; }, "config/trials.json: rage.max must be above 0"},
      {[](json& s, json&, json&) { s["ranks"][1]["pace"] = 0; }, "config/trials.json: ranks[1].pace must be above 0"},
      {[](json& s, json&, json&) { s["campaign"]["safe_lead"] = "2"; },
       "config/trials.json: campaign.safe_lead must be a number"},
      {[](json& s, json&, json&) { s["hammer"]["fan_group"] = 0; },
       "config/trials.json: hammer.fan_group must be at least 1"},
      {[](json& s, json&, json&) { s["campaign"]["perks"] = {s["campaign"]["perks"][0], s["campaign"]["perks"][1]}; },
       "config/trials.json: campaign.perks needs at least 3 entries"},
      {[](json& s, json&, json&) { s["raiders"].erase(5); }, "config/trials.json: raiders needs at least 6 entries"},
      {[](json& s, json&, json&) { s["modes"][0]["hp"] = {10, 10}; },
       "config/trials.json: modes[0].hp needs at least 5 entries"},
      {[](json& s, json&, json&) { s["quorvane"].erase("gate_time"); },
       "config/trials.json: quorvane.gate_time is missing"},
      {[](json& s, json&, json&) { s["campaign"]["locks"] = json::array(); },
       "config/trials.json: campaign.locks needs at least 1 entries"},
      {[](json& s, json&, json&) { s["campaign"]["episodes"][1][3] = 7; },
       "config/trials.json: campaign.episodes[1][3] must be -1 or a crew index"},
      {[](json& s, json&, json&) { s["shifts"]["weak"].erase("4"); },
       "config/trials.json: shifts.weak.4 is missing"},
      {[](json& s, json&, json&) { s["day"].erase(2); }, "config/trials.json: day needs at least 3 entries"},
      {[](json&, json& r, json&) { r["levels"][3]["rank"] = 4; },
       "config/moon_route.json: levels[3].rank must index colors"},
      {[](json&, json& r, json&) { r["pins"].erase(59); }, "config/moon_route.json: pins needs at least 60 entries"},
      {[](json&, json& r, json&) { r["challenge"] = 61; },
       "config/moon_route.json: challenge must be a station number 1..60"},
      {[](json&, json&, json& c) { c["aid"].erase("restore"); }, "config/cargo.json: aid.restore is missing"},
      {[](json& s, json&, json&) { s = json::array(); }, "config/trials.json: (top level) must be an object"},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case. Without them the damage of earlier cases would remain and could
    // be reported in place of the fault under test.
    json s = settings(), r = route(), k = cargo();
    c.spoil(s, r, k);
    // A checker that wrongly accepts the document yields "(passed)", which matches no expected
    // line and so shows up plainly in the failure message.
    EXPECT_EQ(Plan::check_config(s, r, k).value_or("(passed)"), c.line);
  }
}

// The rule files of the night and of the daily: each check refuses a broken file with one line
// naming the file and key, and a refused file leaves the table in use unchanged.
TEST(ConfigCheck, TheShippedRuleFilesPass) {
  EXPECT_EQ(Forge::check_config(data_file("forge.json")), "");
  EXPECT_EQ(Forge::check_config(forge_config()), "");
  EXPECT_EQ(Overtime::check_config(data_file("overtime.json")), "");
  EXPECT_EQ(Orbit::check_config(data_file("orbit.json")), "");
  // Salvage goes through use_config rather than check_config; an empty string means accepted here
  // too.
  EXPECT_EQ(Salvage::use_config(data_file("salvage.json")), "");
}

TEST(ConfigCheck, BrokenRuleFilesAreRefusedWithOneLine) {
  struct Case {
    // Serves twice: it names the shipped file to load and selects the checker below.
    const char* file;
    // These cases start from the shipped data, so they lean on its present size. Erasing
    // routes.pack[6] is refused because six of the required seven entries remain; if an eighth
    // were added to the shipped file, the same case would pass the check and fail the test. The
    // copies, such as nights.11 taken from nights.3, have a sound body, so only the key can be at
    // fault.
    std::function<void(json&)> spoil;
    std::string line;
  } cases[] = {
      {"forge.json", [](json& f) { f["paths"].erase("nova"); }, "config/forge.json: paths.nova is missing"},
      {"forge.json", [](json& f) { f["paths"]["cyclone"]["span"] = 0; },
       "config/forge.json: paths.cyclone.span must be above 0"},
      {"forge.json", [](json& f) { f["paths"]["arc"]["color"] = "blue"; },
       "config/forge.json: paths.arc.color must be a colour of six hex digits"},
      {"forge.json", [](json& f) { f["paths"]["ice"]["damage"] = "0.5"; },
       "config/forge.json: paths.ice.damage must be a number"},
      {"forge.json", [](json& f) { f["common"]["max_fx"] = 0; }, "config/forge.json: common.max_fx must be at least 1"},
      {"forge.json", [](json& f) { f["bosses"]["4"]["dash"] = 0; }, "config/forge.json: bosses.4.dash must be above 0"},
      {"forge.json", [](json& f) { f["bosses"]["5"].erase("gorge"); }, "config/forge.json: bosses.5.gorge is missing"},
      {"forge.json", [](json& f) { f["bosses"].erase("0"); }, "config/forge.json: bosses.0 is missing"},
      {"forge.json", [](json& f) { f["bosses"]["1"]["period"] = 0; },
       "config/forge.json: bosses.1.period must be above 0"},
      {"forge.json", [](json& f) { f = json::array(); }, "config/forge.json: (top level) must be an object"},
      {"overtime.json", [](json& o) { o["night_cycle"] = 0; }, "config/overtime.json: night_cycle must be at least 1"},
      {"overtime.json", [](json& o) { o["nights"]["11"] = o["nights"]["3"]; },
       "config/overtime.json: nights.11 must be keyed by a station of the cycle, 1..10"},
      {"overtime.json", [](json& o) { o["nights"]["5"]["period"] = 0; },
       "config/overtime.json: nights.5.period must be above 0"},
      {"overtime.json", [](json& o) { o["nights"]["6"]["switch"] = -1; },
       "config/overtime.json: nights.6.switch must be above 0"},
      {"overtime.json", [](json& o) { o["nights"]["9"]["notes"].erase(1); },
       "config/overtime.json: nights.9.notes needs at least 2 entries"},
      {"overtime.json", [](json& o) { o["nights"]["3"]["t"][0] = {60, 40}; },
       "config/overtime.json: nights.3.t[0] must start before it ends"},
      {"overtime.json", [](json& o) { o["nights"]["8"]["kind"] = "party"; },
       "config/overtime.json: nights.8.kind must be one of giant, float, truck, rebel, memo, out"},
      {"overtime.json", [](json& o) { o["cards"]["vortex"]["delay"] = 0; },
       "config/overtime.json: cards.vortex.delay must be above 0"},
      {"overtime.json", [](json& o) { o["cards"]["rush"].erase("cap"); },
       "config/overtime.json: cards.rush.cap is missing"},
      {"overtime.json", [](json& o) { o["cards"]["pay"]["title"] = {"加薪", "Pay Rise"}; },
       "config/overtime.json: cards.pay.title needs at least 3 entries"},
      {"overtime.json", [](json& o) { o["cards"]["lucky"] = o["cards"]["pay"]; },
       "config/overtime.json: cards.lucky is not a known card"},
      {"overtime.json", [](json& o) { o["combos"][1][1] = "rocket"; },
       "config/overtime.json: combos[1][1] must name a card"},
      {"overtime.json", [](json& o) { o["draft"]["count"] = 6; },
       "config/overtime.json: draft.first_night has more milestones than the cards can fill with 6 offers each"},
      {"overtime.json", [](json& o) { o["draft"]["regular"][1] = {90, 70}; },
       "config/overtime.json: draft.regular[1] needs at least 3 entries"},
      {"orbit.json", [](json& o) { o["schedule"] = json::array(); },
       "config/orbit.json: schedule needs at least 1 entries"},
      {"orbit.json", [](json& o) { o["routes"]["pack"].erase(6); },
       "config/orbit.json: routes.pack needs at least 7 entries"},
      {"orbit.json", [](json& o) { o["routes"]["locks"] = {45}; },
       "config/orbit.json: routes.locks needs at least 2 entries"},
      {"orbit.json", [](json& o) { o["schedule"][2][0] = 12; },
       "config/orbit.json: schedule[2][0] must be a station of routes.boss_cycle"},
      {"orbit.json", [](json& o) { o["schedule"][3][1] = 2; }, "config/orbit.json: schedule[3][1] must be 0 or 1"},
      {"orbit.json", [](json& o) { o["schedule"][4][4] = "dance"; },
       "config/orbit.json: schedule[4][4] must be one of gates, crate, rescue, guard, charge, wind, haul"},
      {"orbit.json", [](json& o) { o["schedule"][0].erase(8); },
       "config/orbit.json: schedule[0] needs at least 9 entries"},
      {"orbit.json", [](json& o) { o["quake"] = json::array(); }, "config/orbit.json: quake needs at least 1 entries"},
      {"orbit.json", [](json& o) { o["shields"] = 0; }, "config/orbit.json: shields must be at least 1"},
      {"orbit.json", [](json& o) { o["routes"].erase("wind"); }, "config/orbit.json: routes.wind is missing"},
  };
  for (const Case& c : cases) {
    json f = data_file(c.file);
    c.spoil(f);
    // The name is wrapped in std::string because comparing two char pointers would compare
    // addresses. Whatever is neither forge.json nor overtime.json goes to Orbit, so cases for
    // another file need a branch of their own.
    std::string got = std::string(c.file) == "forge.json"      ? Forge::check_config(f)
                      : std::string(c.file) == "overtime.json" ? Overtime::check_config(f)
                                                               : Orbit::check_config(f);
    EXPECT_EQ(got, c.line);
  }
}

TEST(ConfigCheck, ARefusedFileLeavesTheTableInUse) {
  // Nothing is installed first: the comparison below expects the fixture's forge table to be in
  // use already when this test begins.
  json bad = forge_config();
  bad["common"].erase("max_fx");
  EXPECT_EQ(Forge::use_config(bad), "config/forge.json: common.max_fx is missing");
  // Compares the whole table, so a refused file that had been taken over even in part would be
  // noticed.
  EXPECT_EQ(Forge::config(), forge_config());

  json orbit = data_file("orbit.json");
  // Puts a known table in use before the broken one is offered. ASSERT stops the test here, as the
  // last comparison means nothing if this one was refused.
  ASSERT_EQ(Orbit::use_config(orbit), "");
  json broken = orbit;
  // A string where a list is required; the rest of the document stays as accepted above.
  broken["routes"]["route_speed"] = "fast";
  EXPECT_EQ(Orbit::use_config(broken), "config/orbit.json: routes.route_speed must be a list");
  EXPECT_EQ(Orbit::config(), orbit);
}

TEST(ConfigCheck, TheVerifierStopsOnABrokenRuleFile) {
  namespace fs = std::filesystem;
  struct Case {
    const char* file;
    std::function<void(json&)> spoil;
    // As the program prints it: the checker's line with the program's name before it and a newline
    // after it.
    std::string line;
  } cases[] = {
      {"forge.json", [](json& f) { f["bosses"]["2"]["inhale"] = 0; },
       "quorvane-replay: config/forge.json: bosses.2.inhale must be above 0\n"},
      {"trials.json", [](json& s) { s["rage"]["max"] = 0; },
       "quorvane-replay: config/trials.json: rage.max must be above 0\n"},
  };
  for (const Case& c : cases) {
    fs::path dir = fs::path(::testing::TempDir()) / "qv_replay_config";
    // Clears what an earlier run may have left, since a failed ASSERT below returns before the
    // removal at the end of the loop.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The folder gets five files, without overtime.json or salvage.json. Just the one named by the
    // case is spoiled, so the expected line can have no other cause.
    for (const char* name : {"trials.json", "moon_route.json", "cargo.json", "forge.json", "orbit.json"}) {
      json f = data_file(name);
      if (std::string(name) == c.file) c.spoil(f);
      // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
      // file before the program reads it.
      std::ofstream(dir / name) << f.dump();
    }
    std::ofstream(dir / "ticket.json") << R"({"day": 1, "trace": {"choice": 0, "frames": [0], "lane": 0}})";

    // Standard error is joined to standard output, so the exact comparison below covers both.
    std::string cmd =
        std::string(QV_REPLAY) + " --config " + dir.string() + " " + (dir / "ticket.json").string() + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // Called once the output has been read to its end. It waits for the program and returns a wait
    // status, not the exit code itself, hence the macros on the next line.
    int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_EQ(out, c.line);
    fs::remove_all(dir);
  }
}

// What the verifier says about a file it cannot use: why it cannot read it, and
// broken text as "not valid JSON" rather than the wrong kind of value.
TEST(ConfigCheck, TheVerifierSaysWhyItCannotUseAFile) {
  namespace fs = std::filesystem;
  // Named after the process: checkouts running their suites at once share the temporary folder.
  fs::path dir = fs::path(::testing::TempDir()) / ("qv_replay_files_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // One call makes the test folder and, inside it, a directory with a file's name, which serves as
  // the unreadable ticket below.
  fs::create_directories(dir / "folder.json");
  // All five are sound, so in the first loop only the ticket can be the reason for a refusal.
  for (const char* name : {"trials.json", "moon_route.json", "cargo.json", "forge.json", "orbit.json"})
    std::ofstream(dir / name) << data_file(name).dump();
  // Runs the program, returns everything it printed and puts its exit code in code, or -1 if it
  // could not be started or did not exit normally.
  auto run = [](const std::string& args, int& code) {
    std::string out;
    FILE* p = popen((std::string(QV_REPLAY) + " " + args + " 2>&1").c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    // A failed popen gives status -1, which WIFEXITED does not take for a normal exit, so code
    // becomes -1 and matches none of the expected codes.
    int status = p ? pclose(p) : -1;
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  };
  struct Ticket {
    std::string path, line;
  } tickets[] = {
      {(dir / "none.json").string(), "cannot read " + (dir / "none.json").string() + ": no such file"},
      {(dir / "folder.json").string(), "cannot read " + (dir / "folder.json").string() + ": it is a directory"},
      {"/dev/null", "cannot read /dev/null: not a regular file"},
  };
  int code = 0;
  for (const Ticket& t : tickets) {
    // The run inside this comparison also sets code, so it must stay ahead of the check on the
    // next line.
    EXPECT_EQ(run("--config " + dir.string() + " " + t.path, code), "quorvane-replay: " + t.line + "\n");
    // An unusable ticket ends with 1, while a broken configuration file ends with 2.
    EXPECT_EQ(code, 1) << t.path;
  }
  // With a usable ticket in place, the runs below get as far as the configuration.
  std::ofstream(dir / "ticket.json") << R"({"day": 1, "trace": {"choice": 0, "frames": [0], "lane": 0}})";
  for (const char* text : {"", "{\"span\": {"}) {
    // Opening the stream truncates the sound forge.json and replaces it. The second text opens two
    // objects and closes neither, so it cannot be parsed.
    std::ofstream(dir / "forge.json") << text;
    // Unlike a broken rule, which is reported as "config/forge.json", a file that fails to parse
    // is named by its full path.
    EXPECT_EQ(run("--config " + dir.string() + " " + (dir / "ticket.json").string(), code),
              "quorvane-replay: " + (dir / "forge.json").string() + " is not valid JSON\n");
    EXPECT_EQ(code, 2);
  }
  // Valid JSON of the wrong kind: it parses, but the top level is an array. The program words this
  // differently from the checker's "(top level) must be an object".
  std::ofstream(dir / "forge.json") << "[1]";
  EXPECT_EQ(run("--config " + dir.string() + " " + (dir / "ticket.json").string(), code),
            "quorvane-replay: " + (dir / "forge.json").string() + " is not a JSON object\n");
  fs::remove_all(dir);
}
