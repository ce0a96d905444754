// The board reply's reader: every field and row is checked before the game uses it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "daily/board_reply.h"

namespace qv {
namespace {

// Each row of top is place, name, score. The second score is written 3900.0 to show that a whole
// value in floating-point form is accepted, whereas a place of 1.5 breaks the reply.
const char* GOOD = R"({"day": 20400, "top": [[1, "月兔", 4210], [2, "Kit", 3900.0]], "place": 2, "score": 3900,
  "stamps": 3, "card": "c-20400_7", "player": "Kit", "size": 9, "yesterday": 4, "verified": 3900})";

TEST(BoardReply, ReadsAWholeBoard) {
  BoardReply r = read_board_reply(GOOD);
  // Stops the test here on failure, printing the reader's reason, before the rows are indexed.
  ASSERT_EQ(r.kind, BoardReply::Kind::board) << r.why;
  EXPECT_EQ(r.day, 20400);
  ASSERT_EQ(r.top.size(), 2u);
  EXPECT_EQ(r.top[0].name, "月兔");
  EXPECT_EQ(r.top[1].score, 3900);
  EXPECT_EQ(r.card, "c-20400_7");
  EXPECT_EQ(r.player, "Kit");
  EXPECT_EQ(r.yesterday, 4);
}

TEST(BoardReply, AnyFaultMakesItBroken) {
  nlohmann::json good = nlohmann::json::parse(GOOD);
  std::vector<std::pair<std::string, std::string>> cases = {
      {"not json", "<html>"}, {"array", "[1,2,3]"}, {"number", "7"}, {"empty", ""}, {"bad utf8", "{\"a\":\"\xff\"}"}};
  // These are all the keys of the sample, removed one at a time: none of them is optional.
  for (const char* key : {"day", "top", "place", "score", "stamps", "card", "player", "size", "yesterday", "verified"}) {
    nlohmann::json j = good;
    j.erase(key);
    cases.push_back({std::string("without ") + key, j.dump()});
  }
  // parse throws on malformed text, so a slip in a row written here ends the test instead of
  // passing as a broken reply.
  auto with_top = [&](const std::string& top) {
    nlohmann::json j = good;
    j["top"] = nlohmann::json::parse(top);
    return j.dump();
  };
  // dump() adds the quotes and escapes, so the name can hold any valid UTF-8 text.
  auto named = [](const std::string& name) { return "[[1, " + nlohmann::json(name).dump() + ", 3]]"; };
  cases.push_back({"top not a list", with_top(R"({"a": 1})")});
  cases.push_back({"row of two", with_top(R"([[1, "a"]])")});
  cases.push_back({"row not a list", with_top(R"(["1 a 3"])")});
  cases.push_back({"fractional place", with_top(R"([[1.5, "a", 3]])")});
  cases.push_back({"text score", with_top(R"([[1, "a", "3"]])")});
  cases.push_back({"number name", with_top(R"([[1, 2, 3]])")});
  cases.push_back({"33 code points", with_top(named(std::string(33, 'a')))});
  cases.push_back({"33 CJK code points", with_top(named([] { std::string s; for (int i = 0; i < 33; ++i) s += "月"; return s; }()))});
  nlohmann::json day_text = good;
  day_text["day"] = "20400";
  cases.push_back({"day as text", day_text.dump()});
  nlohmann::json long_player = good;
  long_player["player"] = std::string(40, 'p');
  cases.push_back({"long player", long_player.dump()});
  for (const auto& [name, body] : cases) EXPECT_EQ(read_board_reply(body).kind, BoardReply::Kind::broken) << name;

  // Thirty-two code points is still a name.
  std::string s;
  // This name is 96 bytes long, three for each character, so the limit of 32 has to count code
  // points and not bytes.
  for (int i = 0; i < 32; ++i) s += "月";
  EXPECT_EQ(read_board_reply(with_top(named(s))).kind, BoardReply::Kind::board);
}

TEST(BoardReply, AnErrorIsReadAsSuchAndAnUnsafeCardIsNoCard) {
  BoardReply e = read_board_reply(R"({"error": "date"})");
  EXPECT_EQ(e.kind, BoardReply::Kind::error);
  EXPECT_EQ(e.error, "date");
  // An error that is not text leaves the message empty instead of being converted to "5".
  EXPECT_EQ(read_board_reply(R"({"error": 5})").error, "");

  nlohmann::json j = nlohmann::json::parse(GOOD);
  // A card with unusable text is only blanked and the rest of the board stays readable, unlike a
  // reply with no card key, which is broken. The run of 65 letters is one over the longest id
  // accepted below.
  for (std::string card : std::vector<std::string>{"../../etc", "a/b", "a?x=1", "a b", "", std::string(65, 'c'), "卡"}) {
    j["card"] = card;
    BoardReply r = read_board_reply(j.dump());
    EXPECT_EQ(r.kind, BoardReply::Kind::board);
    EXPECT_EQ(r.card, "") << card;
  }
  EXPECT_TRUE(safe_card_id(std::string(64, 'Z')));
}

TEST(BoardReply, Utf8IsCheckedStrictly) {
  // One, three and four bytes make three code points, so a limit of 3 admits the text and 2 does
  // not.
  EXPECT_TRUE(utf8_within("a月😀", 3));
  EXPECT_FALSE(utf8_within("a月😀", 2));
  // In order: an overlong form, a surrogate, a sequence cut short, a value above U+10FFFF and a
  // stray continuation byte. The limit of 10 is generous, so length can't be what refuses them.
  for (const char* bad : {"\xc0\xaf", "\xed\xa0\x80", "\xe6\x9c", "\xf4\x90\x80\x80", "\x80"}) EXPECT_FALSE(utf8_within(bad, 10));
}

}  // namespace
}  // namespace qv
