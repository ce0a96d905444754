/*
 * Boots the whole game root against throwaway data trees in the temporary folder and checks what
 * it says about damaged files. One test copies the config folder and spoils a single key per case,
 * expecting start-up to return the matching line. The other mirrors the data tree with links,
 * spoils two meshes, and runs frames until the log names them. Both redirect the data root shared
 * by the process, so each points it back to QV_DATA at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "frame/moonglobe.h"
#include "frame/quorvane.h"
#include "platform/files.h"
#include "platform/os.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Start-up stops with the checker's line when one of the night's rule files is broken.
TEST(RuleFiles, ABrokenRuleFileStopsStartUpWithOneLine) {
  fs::path dir = fs::temp_directory_path() / ("qv_rules_" + std::to_string(::getpid()));
  struct Case {
    const char* file;
    const char* key;
    json value;
    std::string line;
  } cases[] = {
      {"forge.json", "common", json::object(), "config/forge.json: common.max_fx is missing"},
      {"overtime.json", "night_cycle", "ten", "config/overtime.json: night_cycle must be a number"},
      {"orbit.json", "shields", 0, "config/orbit.json: shields must be at least 1"},
      {"salvage.json", "metal_every", 0, "config/salvage.json: metal_every must be at least 1"},
      {"album.json", "order", "all", "config/album.json: order must be a list"},
      {"habitat.json", "on_support", -1, "config/habitat.json: on_support must be above 0"},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh tree: damage from the case before would still be there, and a
    // recursive copy fails on files that already exist.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "user");
    fs::copy(fs::path(QV_DATA) / "config", dir / "data" / "config", fs::copy_options::recursive);
    fs::path file = dir / "data" / "config" / c.file;
    json doc;
    {
      std::ifstream in(file);
      doc = json::parse(in);
    }
    // The key's whole value is replaced, so an empty object under "common" drops max_fx and the
    // expected line names common.max_fx.
    doc[c.key] = c.value;
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // start-up reads it.
    std::ofstream(file, std::ios::trunc) << doc.dump();
    files::set_data_root((dir / "data").string());
    files::set_user_dir((dir / "user").string());
    auto root = std::make_shared<Quorvane>();
    root->playback = true;
    auto err = root->startup();
    ASSERT_TRUE(err) << c.file;
    EXPECT_EQ(*err, c.line);
  }
  fs::remove_all(dir);
  files::set_data_root(QV_DATA);
}

// The globe's mesh files are read while start-up goes on; a damaged or missing one is
// still named, once each, on the thread that runs the game, and the game starts.
TEST(RuleFiles, ABadGlobeMeshIsNamedOnTheGamesThreadAndTheGameStarts) {
  fs::path dir = fs::temp_directory_path() / ("qv_meshes_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::path data = dir / "data";
  fs::create_directories(data / "art");
  fs::create_directories(dir / "user");
  for (const auto& e : fs::directory_iterator(QV_DATA))
    if (e.path().filename() != "art") fs::create_directory_symlink(e.path(), data / e.path().filename());
  for (const auto& e : fs::directory_iterator(fs::path(QV_DATA) / "art")) {
    std::string name = e.path().filename().string();
    // The feet mesh must not be linked: the short write below would follow the link and truncate
    // the real file. The digit mesh simply stays absent.
    if (name != "moon28_feet.mesh" && name != "moon28_digit7.mesh") fs::create_symlink(e.path(), data / "art" / name);
  }
  std::ofstream(data / "art" / "moon28_feet.mesh") << "QVMESH but cut short";
  files::set_data_root(data.string());
  files::set_user_dir((dir / "user").string());

  struct Line {
    std::string text;
    std::thread::id from;
  };
  std::vector<Line> lines;
  // The sink holds a reference to the local list, so it is removed before the list goes away.
  os::set_log_sink([&](const std::string& l) { lines.push_back({l, std::this_thread::get_id()}); });
  auto root = std::make_shared<Quorvane>();
  root->playback = true;
  auto err = root->startup();
  EXPECT_FALSE(err) << *err;
  // The root's frames take the report once the files are read; the map would wait for them.
  for (int i = 0; i < 200 && lines.empty(); ++i) {
    // Up to 200 rounds of at least 5 ms allow about a second for the first line.
    root->frame_tick(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  root->globe->settle(true);
  root->frame_tick(1.0 / 60.0);
  os::set_log_sink(nullptr);
  files::set_data_root(QV_DATA);

  std::vector<std::string> globe;
  for (const Line& l : lines) {
    EXPECT_EQ(l.from, std::this_thread::get_id()) << l.text;
    // rfind from position 0 is a prefix test; other log lines are checked for their thread but not
    // counted.
    if (l.text.rfind("globe: ", 0) == 0) globe.push_back(l.text);
  }
  ASSERT_EQ(globe.size(), 2u);
  EXPECT_EQ(globe[0], "globe: " + (data / "art" / "moon28_feet.mesh").string() + ": not a mesh file");
  EXPECT_EQ(globe[1], "globe: " + (data / "art" / "moon28_digit7.mesh").string() + ": cannot open");
  EXPECT_EQ(root->state, Screen::TITLE);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qv
