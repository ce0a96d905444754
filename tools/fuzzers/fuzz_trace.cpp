// Fuzzes a board ticket the way quorvane-replay reads it: the text, the ticket's
// day and trace, then the re-run against the shipped rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "daily/orbit.h"
#include "platform/json_util.h"
#include "shift/flight_plan.h"
#include "shift/forge.h"
#include "shift/trial.h"

using namespace qv;

namespace {

struct Rules {
  json settings, route;
};

const Rules& rules() {
  static const Rules* r = [] {
    auto* out = new Rules;
    const std::string dir = std::string(QV_SOURCE_DIR) + "/data/config/";
    out->settings = read_json_file(dir + "trials.json");
    out->route = read_json_file(dir + "moon_route.json");
    Trial::use_cargo(read_json_file(dir + "cargo.json"));
    Forge::use_config(read_json_file(dir + "forge.json"));
    Orbit::use_config(read_json_file(dir + "orbit.json"));
    return out;
  }();
  return *r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  json doc = parse_json(std::string(reinterpret_cast<const char*>(data), size));
  if (doc.is_discarded()) return 0;
  Orbit::Ticket ticket = Orbit::read_ticket(doc);
  if (!ticket.error.empty()) return 0;
  Orbit::verify(rules().settings, rules().route, ticket.day, ticket.trace);
  return 0;
}
