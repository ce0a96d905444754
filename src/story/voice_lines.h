// The voice line table, audio/voices/lines.json: line id -> speaker and the
// line's text in Chinese, English and Japanese.
#pragma once
#include <map>
#include <string>

namespace qv {

struct VoiceLine {
  std::string actor;  // speaker code; "" when the record has none
  std::string text[3];  // zh, en, ja; "" where the record lacks the field
};

using VoiceLines = std::map<std::string, VoiceLine>;

// Reads the table from its text. Anything but a JSON object gives an empty table;
// a record that is not an object is left out, and fields that are not strings count
// as missing. The reason for an empty or shortened table goes to `error` when given.
VoiceLines read_voice_lines(const std::string& text, std::string* error = nullptr);

}  // namespace qv
