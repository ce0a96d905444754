// Fuzzes every configuration file through the game's own start-up: the first
// byte picks a file of data/config (all of them, in name order), the rest
// replaces its text in a data tree of this process's own, and a fresh root runs
// its whole start-up on that tree without a window. A refused file must end
// start-up with its one line; an accepted one must leave a root that draws its
// first frames. Slower per run than the rules target, which runs the same checks
// directly; this one follows start-up wherever it grows.
//
// The phrase table is read once per process, as in a real run, so when it is the
// picked file it is reread for this start-up and again once the shipped text is
// back. The tree holds only config/: the missing pictures and sounds are warned
// about at every accepted start-up, and those lines are dropped here (tools/fuzz
// puts the tree on a memory file system when there is one).
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "frame/quorvane.h"
#include "kit/locale_pack.h"
#include "platform/files.h"
#include "platform/os.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {

struct Tree {
  fs::path root;
  std::vector<std::string> names;  // the files of data/config
  std::vector<std::string> texts;  // their shipped texts
};

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }

Tree& tree() {
  static Tree* t = [] {
    auto* out = new Tree;
    out->root = fs::temp_directory_path() / ("qv_fuzz_startup_" + std::to_string(::getpid()));
    fs::create_directories(out->root / "config");
    fs::path shipped = fs::path(QV_SOURCE_DIR) / "data" / "config";
    for (const auto& e : fs::directory_iterator(shipped))
      if (e.path().extension() == ".json") out->names.push_back(e.path().filename().string());
    std::sort(out->names.begin(), out->names.end());
    for (const std::string& n : out->names) {
      out->texts.push_back(read(shipped / n));
      put(out->root / "config" / n, out->texts.back());
    }
    files::set_data_root(out->root.string());
    return out;
  }();
  return *t;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  os::set_log_sink([](const std::string&) {});
  tree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tree& t = tree();
  if (size < 1 || t.names.empty()) return 0;
  size_t pick = data[0] % t.names.size();
  fs::path file = t.root / "config" / t.names[pick];
  put(file, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const bool phrases = t.names[pick] == "locale_ui.json";
  if (phrases) Lang::reload();
  {
    auto root = std::make_shared<Quorvane>();
    root->playback = true;  // no save, exit diary or film: only the rule files differ
    if (!root->startup())
      for (int i = 0; i < 3; ++i) root->frame_tick(1.0 / 60);
  }
  put(file, t.texts[pick]);
  if (phrases) Lang::reload();
  return 0;
}
