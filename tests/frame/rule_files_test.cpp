#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/quorvane.h"
#include "platform/files.h"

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
    doc[c.key] = c.value;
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

}  // namespace
}  // namespace qv
