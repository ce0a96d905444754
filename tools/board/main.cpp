// quorvane-board: the loopback daily board, to try the daily by hand.
//
//   quorvane-board [--config DIR] [--host ADDRESS] [--port N] [--day N]
//
// Serves POST /orbit/v1 and GET /orbit/card/<id> on ADDRESS (default
// 127.0.0.1) and port N (default 8770; 0 lets the system pick one), keeping
// its rows in memory. DIR holds the rule files (default: the data tree beside
// this program); the season and the stamp mark are its orbit.json's. Every
// submitted trace is re-run as quorvane-replay re-runs it before it is ranked.
// --day fixes the board's day instead of today's.
#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "board.h"
#include "daily/orbit.h"
#include "daily/reference_night.h"
#include "platform/json_util.h"
#include "shift/flight_plan.h"
#include "shift/forge.h"
#include "shift/trial.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {

int fail(int code, const std::string& why) {
  std::fprintf(stderr, "quorvane-board: %s\n", why.c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path config_dir = fs::path(argc > 0 ? argv[0] : ".").parent_path() / "data" / "config";
  std::string host = "127.0.0.1";
  int port = 8770;
  bool fixed_day = false;
  int64_t day = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool more = i + 1 < argc;
    try {
      if (a == "--config" && more)
        config_dir = argv[++i];
      else if (a == "--host" && more)
        host = argv[++i];
      else if (a == "--port" && more)
        port = std::stoi(argv[++i]);
      else if (a == "--day" && more)
        fixed_day = true, day = std::stoll(argv[++i]);
      else
        return fail(2, "usage: quorvane-board [--config DIR] [--host ADDRESS] [--port N] [--day N]");
    } catch (const std::exception&) {
      return fail(2, "not a number: " + std::string(argv[i]));
    }
  }
  if (port < 0 || port > 65535) return fail(2, "--port must be 0..65535");
  if (std::string fault = reference_night::check(); !fault.empty()) return fail(3, fault);

  json files[5];
  const char* names[5] = {"trials.json", "moon_route.json", "cargo.json", "forge.json", "orbit.json"};
  for (int i = 0; i < 5; ++i) {
    files[i] = read_json_file((config_dir / names[i]).string());
    if (!files[i].is_object()) return fail(2, (config_dir / names[i]).string() + " is missing or not a JSON object");
  }
  if (auto fault = Plan::check_config(files[0], files[1], files[2])) return fail(2, *fault);
  Trial::use_cargo(files[2]);
  for (const std::string& fault : {Forge::use_config(files[3]), Orbit::use_config(files[4])})
    if (!fault.empty()) return fail(2, fault);

  LoopbackBoard board(files[0], files[1], jstr(files[4], "season"), jint(files[4], "merit"));
  if (fixed_day) board.today = [day] { return day; };
  httplib::Server server;
  board.mount(server);
  int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  if (bound < 0) return fail(1, "cannot listen on " + host + ":" + std::to_string(port));
  std::printf("quorvane-board: listening on http://%s:%d (day %lld)\n", host.c_str(), bound, (long long)board.today());
  std::printf("Set \"endpoint\": \"http://%s:%d\" in config/orbit.json of the game's data tree.\n", host.c_str(), bound);
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
