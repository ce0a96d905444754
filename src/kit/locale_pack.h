// Draw-time translation of the game's Chinese texts into English or Japanese.
// Phrases come from config/locale_ui.json: an exact line is looked up whole;
// any other line is cut, longest phrase first, into known phrases (which may hold
// number and text placeholders) and characters copied as they are.
// There is one text language for the whole program, so all state is class-level.
#pragma once
#include <cstddef>
#include <string>

namespace qv {

class LocalePack {
 public:
  // Results kept at most; the next new one empties the cache first.
  static constexpr std::size_t CACHE_LIMIT = 2048;

  // The text language: "zh", "en" or "ja".
  static const std::string& lang();
  // Anything but "en" or "ja" means "zh"; a change of language empties the cache.
  static void set_lang(const std::string& code);
  // The text in the current language; Chinese texts are the source and pass through.
  static std::string localize(const std::string& s);

  // Forgets the phrase table and the cache, so the next translation reads the
  // table again from the data tree (for a data tree pointed elsewhere).
  static void reload();
  // Empty when the phrase table was read, else one line naming the file and why
  // it was not (missing, not valid JSON, not an object): every text then stays Chinese.
  static std::string problem();
  static std::size_t cache_size();
};
using Lang = LocalePack;

}  // namespace qv
