// quorvane-replay: the daily board's verifier. Re-runs one recorded daily run
// through the same rules and shift model as the game and prints the outcome.
//
//   quorvane-replay [--config DIR] TRACE.json
//
// TRACE.json is a ticket {"day": N, "trace": {"choice", "frames", "lane"}} or
// the trace itself with a "day" beside its keys. DIR holds trials.json,
// moon_route.json, cargo.json, forge.json and orbit.json (default: the data tree beside
// this program). Prints one JSON object:
//   {"day", "result", "win", "score", "kills", "longest", "hash"}
// A malformed or refused trace prints "quorvane-replay: <reason>" on stderr
// and exits 1; bad arguments or configuration exit 2. Before anything else the
// verifier re-runs its built-in reference night: a build whose arithmetic does
// not reproduce it (fused multiply-add, fast-math, ...) says so and exits 3.
// The output is the same bytes on every target (no CR LF on Windows), so the
// board can compare verdicts across builds.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "daily/orbit.h"
#include "daily/reference_night.h"
#include "platform/json_util.h"
#include "shift/flight_plan.h"
#include "shift/forge.h"
#include "shift/state_hash.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t MAX_TRACE_BYTES = 4u << 20;

int fail(int code, const std::string& why) {
  std::fprintf(stderr, "quorvane-replay: %s\n", why.c_str());
  return code;
}

bool read_text(const fs::path& path, std::string& out, std::string& why) {
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (!fs::exists(st)) {
    why = "cannot read " + path.string() + ": no such file";
    return false;
  }
  if (fs::is_directory(st)) {
    why = "cannot read " + path.string() + ": it is a directory";
    return false;
  }
  if (!fs::is_regular_file(st)) {
    why = "cannot read " + path.string() + ": not a regular file";
    return false;
  }
  auto size = fs::file_size(path, ec);
  if (ec) {
    why = "cannot read " + path.string() + ": " + ec.message();
    return false;
  }
  if (size > MAX_TRACE_BYTES) {
    why = path.string() + " is larger than " + std::to_string(MAX_TRACE_BYTES) + " bytes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot read " + path.string() + ": permission denied or unreadable";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  out = text.str();
  if (in.bad()) {
    why = "cannot read " + path.string() + ": read error";
    return false;
  }
  return true;
}

bool load_config(const fs::path& dir, const char* name, json& out, std::string& why) {
  std::string text;
  if (!read_text(dir / name, text, why)) return false;
  out = parse_json(text);
  // Empty and cut-off files are broken text, not a value of the wrong kind.
  if (out.is_discarded()) {
    why = (dir / name).string() + " is not valid JSON";
    return false;
  }
  if (!out.is_object()) {
    why = (dir / name).string() + " is not a JSON object";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  fs::path config_dir = fs::path(argc > 0 ? argv[0] : ".").parent_path() / "data" / "config";
  std::string trace_path;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--config" && i + 1 < argc)
      config_dir = argv[++i];
    else if (trace_path.empty() && a.rfind("--", 0) != 0)
      trace_path = a;
    else
      return fail(2, "usage: quorvane-replay [--config DIR] TRACE.json");
  }
  if (trace_path.empty()) return fail(2, "usage: quorvane-replay [--config DIR] TRACE.json");
  // First, before the real rule tables are loaded (the check installs its own).
  if (std::string fault = reference_night::check(); !fault.empty()) return fail(3, fault);

  std::string why;
  json settings, route, cargo, forge, orbit;
  if (!load_config(config_dir, "trials.json", settings, why) || !load_config(config_dir, "moon_route.json", route, why) ||
      !load_config(config_dir, "cargo.json", cargo, why) || !load_config(config_dir, "forge.json", forge, why) ||
      !load_config(config_dir, "orbit.json", orbit, why))
    return fail(2, why);
  // The same checks as the game's start-up: a broken stage table is refused, not re-run.
  if (auto fault = Plan::check_config(settings, route, cargo)) return fail(2, *fault);
  Trial::use_cargo(cargo);
  for (const std::string& fault : {Forge::use_config(forge), Orbit::use_config(orbit)})
    if (!fault.empty()) return fail(2, fault);

  std::string text;
  if (!read_text(trace_path, text, why)) return fail(1, why);
  json doc = parse_json(text);
  if (doc.is_discarded()) return fail(1, trace_path + " is not valid JSON");
  Orbit::Ticket ticket = Orbit::read_ticket(doc);
  if (!ticket.error.empty()) return fail(1, ticket.error);
  const int64_t d = ticket.day;
  const json& trace = ticket.trace;

  Orbit::Verdict v = Orbit::verify(settings, route, d, trace);
  if (!v.error.empty()) return fail(1, "trace refused: " + v.error);
  json out = {{"day", d},
              {"result", v.model->result},
              {"win", v.result["win"]},
              {"score", v.result["score"]},
              {"kills", v.result["kills"]},
              {"longest", v.result["combo"]},
              {"hash", state_hex(*v.model)}};
  std::printf("%s\n", out.dump().c_str());
  return 0;
}
