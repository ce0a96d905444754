// Draw-time translation of the game's Chinese texts.
#pragma once
#include <string>

namespace qv {

class LocalePack {
 public:
  // The text language: "zh", "en" or "ja".
  static const std::string& lang();
  static void set_lang(const std::string& code);
  // The text in the current language; Chinese texts are the source and pass through.
  static std::string localize(const std::string& s);
};
using Lang = LocalePack;

}  // namespace qv
