/*
 * Keeps the text language in one process-wide string, falls back to "zh" for unknown codes, and
 * returns texts unchanged.
 */
#include "frame/locale_pack.h"

namespace qv {

static std::string& current() {
  static std::string code = "zh";
  return code;
}

const std::string& LocalePack::lang() { return current(); }

void LocalePack::set_lang(const std::string& code) {
  current() = (code == "en" || code == "ja") ? code : "zh";
}

std::string LocalePack::localize(const std::string& s) { return s; }

}  // namespace qv
