// Fuzzes the update manifest as the updater reads a reply: parsed, checked by
// its six rules, compared with the running build and turned into the message
// the options screen shows, on each platform. The release file's check runs on
// the same bytes, as a file a build could ship.
#include <cstddef>
#include <cstdint>
#include <string>

#include "options/updates.h"
#include "platform/json_util.h"

using namespace qv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string body(reinterpret_cast<const char*>(data), size);
  Release running;
  running.name = "0.9.0";
  running.code = 90;
  running.package = "org.fernhollow.quorvane";
  running.manifest = "/castle/update.json";
  running.path = "/castle/quorvane-%d.apk";
  running.origin = "https://update.example";
  for (const char* platform : {"Android", "Web", "Linux"}) {
    Updates::Reading r = Updates::read_manifest(body, running, platform);
    if (r.state == Updates::State::AVAILABLE || r.state == Updates::State::CURRENT) {
      // An accepted manifest names exactly the package path the build expects.
      if (jstr(r.info, "apk") != running.package_path(jint(r.info, "code"))) __builtin_trap();
    }
  }
  json doc = parse_json(body);
  if (doc.is_object() && Release::check(doc).empty()) {
    Release r = Release::read(doc);
    if (r.origin.rfind("https://", 0) != 0) __builtin_trap();
    r.package_path(INT64_MAX);
  }
  return 0;
}
