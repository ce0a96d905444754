// Fuzzes the save through what start-up does with it. One root is started once,
// on the shipped rule files and without a window; every input is then taken as
// the save's text the way start-up takes it (only a JSON object is adopted), its
// player settings applied, the progress, town, support pick and focused station
// recomputed from it, the lounge's record normalised as the castle reads it, and the whole save written back out as `persist` writes it
// (the writer once overflowed its stack on deep nesting). Each input starts from
// the empty save; one that is not an object is refused, as start-up refuses it.
//
// The data root is the authored data/ folder: the rule files are what matters
// here; missing art and sound are warned about once at start-up and drawn as
// fallbacks, which nothing in this path reaches.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "frame/quorvane.h"
#include "platform/files.h"

using namespace qv;

namespace {

Quorvane& root() {
  static Quorvane* r = [] {
    files::set_data_root(std::string(QV_SOURCE_DIR) + "/data");
    // Playback keeps start-up from touching a real save, the exit diary and the film.
    auto* q = new Quorvane;
    q->playback = true;
    if (auto err = q->startup()) {
      std::fprintf(stderr, "fuzz_save: start-up failed: %s\n", err->c_str());
      std::abort();
    }
    return q;
  }();
  return *r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  root();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Quorvane& q = root();
  *q.save_data = json::object();
  if (!q.adopt_save(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  q.apply_settings();
  q.apply_progress();
  q.album.read(q);
  (void)q.save_text();
  return 0;
}
