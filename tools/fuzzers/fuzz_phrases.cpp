// Fuzzes the phrase table: the fuzzed text stands in for config/locale_ui.json in a
// data tree of its own, is loaded as the game loads it, and translates a few lines,
// some of them taken from the table itself.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "kit/locale_pack.h"
#include "platform/files.h"
#include "platform/json_util.h"

using namespace qv;

namespace {

std::string& table_path() {
  static std::string* path = [] {
    auto root = std::filesystem::temp_directory_path() / ("qv_fuzz_phrases_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "config");
    files::set_data_root(root.string());
    return new std::string((root / "config" / "locale_ui.json").string());
  }();
  return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(table_path(), std::ios::binary | std::ios::trunc) << text;
  Lang::reload();
  Lang::problem();
  json doc = parse_json(text);
  for (const char* lang : {"en", "ja"}) {
    Lang::set_lang(lang);
    for (const char* line : {"第 %02d 站", "飞锤 +2   每轮 4 把", "蓝门加锤，红箱强化，金舱救人", "「月球」 ×3 · 12%"})
      Lang::localize(line);
    if (doc.is_object()) {
      int n = 0;
      for (auto it = doc.begin(); it != doc.end() && n < 8; ++it, ++n) Lang::localize(it.key() + " 12 ×" + it.key());
    }
  }
  Lang::set_lang("zh");
  return 0;
}
