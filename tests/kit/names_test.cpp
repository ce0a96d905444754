// Every event kind and every screen state has one text, and the text reads back
// to the same enumerator; a text that names nothing is refused.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kit/screen.h"
#include "shift/event_kind.h"

using namespace qv;

namespace {

template <class E, size_t N>
void round_trips(const EnumNames<E, N>& table, std::initializer_list<const char*> unknown) {
  std::set<std::string> seen;
  for (size_t i = 0; i < N; ++i) {
    E e = E(i);
    std::string text(table.name(e));
    EXPECT_FALSE(text.empty()) << i;
    EXPECT_TRUE(seen.insert(text).second) << text << " names two enumerators";
    ASSERT_TRUE(table.parse(text)) << text;
    EXPECT_EQ(*table.parse(text), e) << text;
  }
  for (const char* text : unknown) EXPECT_FALSE(table.parse(text)) << text;
}

TEST(Names, EveryEventKindReadsBack) {
  round_trips(EVENT_KINDS, {"", "Hit", "hit ", "ink", "quake", "truck"});
  // The texts the state hash and the traces have always carried.
  EXPECT_EQ(name_of(EventKind::HIT), "hit");
  EXPECT_EQ(name_of(EventKind::BREAK), "break");
  EXPECT_EQ(name_of(EventKind::INK_CLEAR), "ink_clear");
  EXPECT_EQ(name_of(EventKind::TRUCK_DONE), "truck_done");
  EXPECT_EQ(EVENT_KINDS.size(), 31u);
}

TEST(Names, EveryScreenStateReadsBack) {
  round_trips(SCREENS, {"", "Live", "game", "shop", "results"});
  EXPECT_EQ(name_of(Screen::MENU), "menu");
  EXPECT_EQ(name_of(Screen::LIVE), "live");
  EXPECT_EQ(name_of(Screen::END), "end");
  EXPECT_EQ(SCREENS.size(), 23u);  // "menu" and the game's 22 states
}

}  // namespace
