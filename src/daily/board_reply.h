// Reading the daily board's reply: the whole text is checked before the game
// trusts any of it, so a wrong or hostile board can only make the daily offline.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct BoardRow {
  int64_t place = 0;
  std::string name;
  int64_t score = 0;
};

struct BoardReply {
  enum class Kind { broken, error, board };
  Kind kind = Kind::broken;
  std::string error;  // the board's "error" value (Kind::error)
  std::string why;    // what was wrong with a broken reply
  int64_t day = 0, place = 0, score = 0, stamps = 0, size = 0, yesterday = 0, verified = 0;
  std::vector<BoardRow> top;
  std::string card;    // "" when none, or when the board's id is not a safe one
  std::string player;
};

// Longest name, in code points, that a board row may carry.
constexpr size_t MAX_BOARD_NAME = 32;

// The reply's body as the board sent it.
BoardReply read_board_reply(const std::string& body);
// True for a valid UTF-8 text of at most `most` code points (no overlong forms, no surrogates).
bool utf8_within(const std::string& s, size_t most);
// A memorial card id that may become part of an address: 1 to 64 of A-Z a-z 0-9 _ -.
bool safe_card_id(const std::string& id);

}  // namespace qv
