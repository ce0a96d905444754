// Fuzzes the rule files through the checks start-up runs on them, in start-up's
// order. The first byte picks the file; the rest is its text, and the other files
// are the shipped ones. A set that passes every check then plans a station and
// steps its night a little, so a value the checks let through cannot crash it.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "day/market.h"
#include "day/workshop.h"
#include "platform/json_util.h"
#include "shift/flight_plan.h"
#include "shift/forge.h"
#include "shift/overtime.h"
#include "shift/salvage.h"
#include "shift/trial.h"
#include "daily/orbit.h"
#include "home/album.h"
#include "home/habitat.h"

using namespace qv;

namespace {

const char* const FILES[] = {"trials", "moon_route", "cargo", "forge", "overtime", "salvage",
                             "orbit", "market", "cameo", "workshop", "shift_help", "album", "habitat"};
constexpr size_t N = sizeof(FILES) / sizeof(FILES[0]);

struct Shipped {
  std::map<std::string, json> files;
  std::string overtime_text;
};

const Shipped& shipped() {
  static const Shipped* s = [] {
    auto* out = new Shipped;
    for (const char* f : FILES) {
      std::string path = std::string(QV_SOURCE_DIR) + "/data/config/" + f + ".json";
      json j = read_json_file(path);
      out->files[f] = j.is_object() ? j : json::object();
    }
    // The draft bag follows the card order as the file writes it, not the sorted one.
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/data/config/overtime.json");
    out->overtime_text.assign(std::istreambuf_iterator<char>(in), {});
    return out;
  }();
  return *s;
}

using Files = std::map<std::string, const json*>;

bool run_checks(Files& c, const std::string& overtime_text) {
  const json& settings = *c["trials"];
  for (const char* section : {"quorvane", "hammer", "rage", "campaign"})
    if (!settings.contains(section) || !settings[section].is_object()) return false;
  if (Plan::check_config(settings, *c["moon_route"], *c["cargo"])) return false;
  Trial::use_cargo(*c["cargo"]);
  for (const std::string& err : {Forge::use_config(*c["forge"]),
                                 Overtime::use_config(*c["overtime"], keys_in_file_order(overtime_text, "cards")),
                                 Orbit::use_config(*c["orbit"]), Salvage::use_config(*c["salvage"])})
    if (!err.empty()) return false;
  Market market;
  if (market.configure(*c["market"], *c["cameo"])) return false;
  if (!Workshop::check(*c["workshop"], *c["shift_help"], settings).empty()) return false;
  Workshop shop;
  shop.configure(*c["workshop"], *c["shift_help"], settings);
  for (const std::string& err : {Album::check_config(*c["album"]), Habitat::check_config(*c["habitat"]),
                                 Habitat::check_help(*c["shift_help"])})
    if (!err.empty()) return false;
  Album album;
  album.configure(*c["album"]);
  album.normalise(json::object());
  Habitat base;
  base.configure(*c["habitat"], *c["shift_help"]);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string file = FILES[data[0] % N];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  json fuzzed = parse_json(text);
  if (!fuzzed.is_object()) return 0;  // start-up refuses anything else before any check
  Files c;
  for (const auto& [name, j] : shipped().files) c[name] = &j;
  c[file] = &fuzzed;
  if (!run_checks(c, file == "overtime" ? text : shipped().overtime_text)) return 0;

  int64_t level = 1 + int64_t(size % 60);
  json stage = Plan::plan(*c["trials"], *c["moon_route"], level, int64_t(size % 2), {}, 0);
  Plan::loadout(stage, 0, "", "", 0, 0);
  Trial m;
  m.setup(stage, 0, 0, "");
  for (int i = 0; i < 120 && m.result.empty(); ++i) m.tick(Trial::STEP);
  return 0;
}
