// The snapshot tool gives the same PNG bytes on every run of a scenario.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int run(const std::string& cmd) {
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SnapshotRepeat, TheSameScenarioGivesTheSameBytes) {
  // The night-mod board rolls its cards and the night throws particles: both drew
  // from an unseeded generator, so two runs showed different pictures.
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / ("qv_snap_repeat_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const char* scenario : {"draft_mods", "night"}) {
    std::string a = (dir / (std::string(scenario) + "_a.png")).string();
    std::string b = (dir / (std::string(scenario) + "_b.png")).string();
    // The tool closes its window at exit, which unloads the GL driver before a
    // sanitizer build's leak checker could name what the driver keeps.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(QV_SNAP) + " --scenario " + scenario + " --size 270x480 --out ";
    ASSERT_EQ(run(cmd + a), 0) << scenario;
    ASSERT_EQ(run(cmd + b), 0) << scenario;
    std::string first = bytes_of(a);
    EXPECT_GT(first.size(), 1000u) << scenario;
    EXPECT_TRUE(first == bytes_of(b)) << scenario << " differs between two runs";
  }
  fs::remove_all(dir);
}

}  // namespace
