/*
 * Turns the JSON text of the voice table into a map from line id to speaker and texts, dropping
 * whatever has the wrong shape instead of failing.
 */
#include "story/voice_lines.h"

#include "platform/json_util.h"

namespace qv {

VoiceLines read_voice_lines(const std::string& text, std::string* error) {
  VoiceLines out;
  json doc = parse_json(text);
  // A failed parse yields a discarded value, which is not an object either, so this one test
  // catches both cases and the message tells them apart.
  if (!doc.is_object()) {
    if (error) *error = doc.is_discarded() ? "not valid JSON" : "not a JSON object";
    return out;
  }
  static const char* LANGS[3] = {"zh", "en", "ja"};
  int skipped = 0;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const json& rec = it.value();
    if (!rec.is_object()) {
      ++skipped;
      continue;
    }
    VoiceLine line;
    auto field = [&](const char* name) {
      auto f = rec.find(name);
      return f != rec.end() && f->is_string() ? f->get<std::string>() : std::string();
    };
    line.actor = field("actor");
    for (int i = 0; i < 3; ++i) line.text[i] = field(LANGS[i]);
    out.emplace(it.key(), std::move(line));
  }
  if (skipped && error) *error = std::to_string(skipped) + " records are not objects";
  return out;
}

}  // namespace qv
