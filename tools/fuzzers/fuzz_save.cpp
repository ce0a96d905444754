// Fuzzes the save: read as start-up reads it (only an object is taken), its
// settings and progress keys through the same clamping readers, the town's stocks
// loaded and written back, the lounge's record normalised, and the whole save written out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "home/album.h"
#include "home/town.h"
#include "platform/json_util.h"

using namespace qv;

namespace {

const Town& rules() {
  static const Town* t = new Town(read_json_file(std::string(QV_SOURCE_DIR) + "/data/config/town.json"));
  return *t;
}

const Album& lounge() {
  static const Album* a = [] {
    auto* out = new Album;
    out->configure(read_json_file(std::string(QV_SOURCE_DIR) + "/data/config/album.json"));
    return out;
  }();
  return *a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  json save = parse_json(std::string(reinterpret_cast<const char*>(data), size));
  if (!save.is_object()) return 0;
  jstr(save, "language", "zh");
  jnum(save, "speech_gain", 1.0, 0.0, 1.0);
  jbool(save, "subtitles", true);
  jint(save, "chatter", 1, 0, 2);
  jint(save, "rank", 0, 0, 1);
  for (int n = 1; n <= 60; ++n) jint(save, "stars_" + std::to_string(n), 0, 0, 3);
  jint(save, "parts", 0, 0, 1000000);
  Town town = rules();
  town.load_save(save, {0, 1, 2});
  town.save_to(save);
  save["moon_life"] = lounge().normalise(jget(save, "moon_life"));
  save.dump();
  return 0;
}
