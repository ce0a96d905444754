// Fuzzes the voice line table: the fuzzed text is read as audio/voices/lines.json is
// read, and every line it yields is broken into caption pages and a subtitle pill
// in each text language, as the subtitles would show it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "story/chatter.h"
#include "story/night_caption.h"
#include "story/voice_lines.h"

using namespace qv;

namespace {
// A metric that needs no font: Latin narrow, everything else a full em.
double width(const std::string& s, int size) {
  double w = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) w += c < 0x80 ? 0.55 * size : size;
  return w;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why;
  VoiceLines lines = read_voice_lines(text, &why);
  int n = 0;
  for (const auto& [id, line] : lines) {
    if (++n > 16) break;
    for (int lang = 0; lang < 3; ++lang) {
      const std::string who = Chatter::speaker_name(line.actor, lang);
      for (Rect slot : {NightCaption::SLOT, NightCaption::DAILY_SLOT, NightCaption::ABOVE}) {
        auto pages = NightCaption::layout(who, line.text[lang], slot, width);
        if (pages.empty()) __builtin_trap();  // every line has at least one page
        NightCaption::page_at(pages, 0.5, 1.2);
      }
      Chatter::pill_for(who + " · " + line.text[lang], width, 906);
    }
  }
  return 0;
}
