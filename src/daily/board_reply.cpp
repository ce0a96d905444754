/*
 * Turns the text a board sent into a BoardReply, or into one that says why it was refused.
 * read_board_reply runs its checks in a fixed order: encoding, JSON, an error answer, the presence
 * of the keys, then the type and size of their values. The first check that fails returns through
 * broken(), and the kind becomes board only after the last row has passed, so a caller that looks
 * at the kind first meets no half-read board. utf8_within also bounds the names, and safe_card_id
 * decides whether the card's id is kept.
 */
#include "daily/board_reply.h"

#include <cmath>

#include "platform/json_util.h"

namespace qv {

namespace {

// A whole number inside the 53-bit range that a double holds exactly.
bool whole(const json& v, int64_t& out) {
  constexpr double LIMIT = 9007199254740992.0;
  if (v.is_number_integer()) {
    int64_t x = v.get<int64_t>();
    if (x < -int64_t(LIMIT) || x > int64_t(LIMIT)) return false;
    out = x;
    return true;
  }
  if (v.is_number_unsigned()) {
    uint64_t x = v.get<uint64_t>();
    if (x > uint64_t(LIMIT)) return false;
    out = int64_t(x);
    return true;
  }
  // 5.0 is taken as 5 and 5.5 is refused. The range test has to come before the cast, because
  // converting a double too large for int64_t is undefined.
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > LIMIT) return false;
    out = int64_t(d);
    return true;
  }
  return false;
}

BoardReply broken(const std::string& why) {
  BoardReply r;
  r.why = why;
  return r;
}

}  // namespace

bool utf8_within(const std::string& s, size_t most) {
  size_t points = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xE2 >> 4 is 14, so three bytes. A continuation byte in this
    // place, such as 0x85, fits no pattern and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
    for (size_t k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    // Indexed by sequence length. The bytes C0 80 decode to 0 with length 2, which is below 0x80,
    // so the overlong form is refused.
    static const uint32_t LEAST[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < LEAST[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    if (++points > most) return false;
    i += n;
  }
  return true;
}

bool safe_card_id(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

BoardReply read_board_reply(const std::string& body) {
  if (!utf8_within(body, body.size())) return broken("the reply is not UTF-8");
  json doc = parse_json(body);
  if (doc.is_discarded()) return broken("the reply is not JSON");
  if (!doc.is_object()) return broken("the reply is not a JSON object");
  // An error answer needs none of the board's keys, so it is handled before they are looked for.
  if (doc.contains("error")) {
    BoardReply r;
    r.kind = BoardReply::Kind::error;
    r.error = doc["error"].is_string() ? doc["error"].get<std::string>() : "";
    return r;
  }
  for (const char* key : {"day", "top", "place", "score", "stamps", "card", "player", "size", "yesterday", "verified"})
    if (!doc.contains(key)) return broken(std::string("the reply has no \"") + key + "\"");
  BoardReply r;
  // The table points into r, so r must stay where it is until the loop has filled it.
  struct Field {
    const char* key;
    int64_t* out;
  } numbers[] = {{"day", &r.day},     {"place", &r.place}, {"score", &r.score},         {"stamps", &r.stamps},
                 {"size", &r.size},   {"yesterday", &r.yesterday}, {"verified", &r.verified}};
  for (const Field& f : numbers)
    if (!whole(doc[f.key], *f.out)) return broken(std::string("\"") + f.key + "\" is not a whole number");
  if (!doc["player"].is_string() || !utf8_within(doc["player"].get<std::string>(), MAX_BOARD_NAME))
    return broken("\"player\" is not a name");
  r.player = doc["player"].get<std::string>();
  if (!doc["card"].is_string()) return broken("\"card\" is not text");
  // A card id that could change the address it is put into is no card at all.
  if (safe_card_id(doc["card"].get<std::string>())) r.card = doc["card"].get<std::string>();
  const json& top = doc["top"];
  if (!top.is_array()) return broken("\"top\" is not a list");
  for (size_t i = 0; i < top.size(); ++i) {
    const json& row = top[i];
    std::string at = "row " + std::to_string(i);
    BoardRow out;
    // Values after the third are ignored, so a longer row still passes.
    if (!row.is_array() || row.size() < 3) return broken(at + " is not a list of three");
    if (!whole(row[0], out.place) || !whole(row[2], out.score)) return broken(at + " has no whole place and score");
    if (!row[1].is_string() || !utf8_within(row[1].get<std::string>(), MAX_BOARD_NAME))
      return broken(at + " has no name of at most 32 characters");
    out.name = row[1].get<std::string>();
    r.top.push_back(std::move(out));
  }
  r.kind = BoardReply::Kind::board;
  return r;
}

}  // namespace qv
