// Fuzzes the exit diary's readers: the scene file a previous run left and the
// installer's exit record, both turned into the exit-history panel's lines in
// the three languages.
#include <cstddef>
#include <cstdint>
#include <string>

#include "options/incident.h"

using namespace qv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // The first half as the exit record, the second as the scene file, and each whole.
  std::string a = text.substr(0, size / 2), b = text.substr(size / 2);
  for (int lang = 0; lang < 3; ++lang) {
    auto words = [lang](const std::string& zh, const std::string& en, const std::string& ja) {
      return lang == 0 ? zh : lang == 1 ? en : ja;
    };
    Incident::panel(Incident::read_exit_record(a), Incident::read_scene(b), words);
    Incident::panel(Incident::read_exit_record(text), Incident::read_scene(text), words);
  }
  return 0;
}
