// Fuzzes the daily board's reply as the board client reads it: any bytes a
// board (or something pretending to be one) may send back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "daily/board_reply.h"

using namespace qv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BoardReply r = read_board_reply(std::string(reinterpret_cast<const char*>(data), size));
  if (r.kind != BoardReply::Kind::board) return 0;
  // What the screens rely on holds for every accepted reply.
  for (const BoardRow& row : r.top)
    if (!utf8_within(row.name, MAX_BOARD_NAME)) __builtin_trap();
  if (!r.card.empty() && !safe_card_id(r.card)) __builtin_trap();
  if (!utf8_within(r.player, MAX_BOARD_NAME)) __builtin_trap();
  return 0;
}
