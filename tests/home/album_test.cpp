/*
 * Drives the album screen and the street beside it through their public calls, with an in-memory
 * host in place of the game. A test usually opens the album, taps the centres of the album's own
 * areas, and reads the result from three places: the album's fields, the street's fields, and the
 * host's save, cue log and persist count. Open reads the save, so a test that needs an earlier
 * record puts it there first. The remaining tests feed damaged config or save data straight to the
 * checking and reading code.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fake_home.h"
#include "home/album.h"
#include "home/castle_street.h"

namespace qv {
namespace {

// The album and the street hold plain pointers to each other, and both live in the fixture, so
// neither can outlast the other during a test.
struct Lounge : ::testing::Test {
  FakeHome h;
  Album album;
  CastleStreet street;
  void SetUp() override {
    json cfg = shipped("album.json");
    // A fatal failure in SetUp skips the test body, so a broken shipped file gives one clear
    // message instead of many odd ones.
    ASSERT_EQ(Album::check_config(cfg), "");
    album.configure(cfg);
    // The tests below use pal ids up to 8 and compare hit lists of nine entries, so they depend on
    // this count.
    ASSERT_EQ(album.cfg.friends.size(), 9u);
    album.street = &street;
    street.album = &album;
  }
  // Tiles follow the configured display order, not the pal id, so the id has to be looked up. If
  // order[4] were 5, pal 5 would be tapped on tile 4.
  Vec2 tile_of(int64_t pal) {
    for (size_t i = 0; i < album.cfg.order.size(); ++i)
      if (album.cfg.order[i] == pal) return Album::tile_area(int(i)).center();
    return {-1, -1};
  }
};

TEST_F(Lounge, ConfigFaultsAreOneLine) {
  struct Case {
    std::function<void(json&)> spoil;
    std::string line;
  } cases[] = {
      {[](json& a) { a["friends"][2]["goal"] = -1; }, "config/album.json: friends[2].goal must be at least 0"},
      {[](json& a) { a["friends"][0]["bio"] = json::array({"x"}); }, "config/album.json: friends[0].bio"},
      {[](json& a) { a["scenes"].erase(4); }, "config/album.json: scenes"},
      {[](json& a) { a["order"][3] = 40; }, "config/album.json: order[3] names no pal"},
      {[](json& a) { a["scenes"][1]["guest"] = 9; }, "config/album.json: scenes[1].guest names no pal"},
      {[](json& a) { a["friends"][4]["stage"] = 61; }, "config/album.json: friends[4].stage must be at most 60"},
  };
  for (const Case& c : cases) {
    // Each case spoils a fresh copy, so one fault cannot hide or cause the next.
    json a = shipped("album.json");
    c.spoil(a);
    std::string got = Album::check_config(a);
    // Only the start of the message is compared. A case may therefore stop at the field's path, as
    // "config/album.json: scenes" does, and leave the rest of the wording free.
    EXPECT_EQ(got.substr(0, c.line.size()), c.line) << got;
  }
}

// The second row shows the rules for the house list: of 3, 3, 12, -1, "2" and 5.0 only 3 and 5
// stay, because the repeat, the ids outside 0 to 8 and the text are dropped while a whole-valued
// float counts. Its watch of 7 falls back to -1, as 7 is not in the house. In the third row -3 and
// "x" become 0, 1e300 is held at INT64_MAX, and entries past the ninth are cut.
TEST_F(Lounge, ADamagedRecordReadsClean) {
  struct Case {
    json rec;
    json hits, house;
    int64_t watch, decor;
  } cases[] = {
      {"not a record", json::array({0, 0, 0, 0, 0, 0, 0, 0, 0}), json::array(), -1, 0},
      {{{"hits", "many"}, {"house", {3, 3, 12, -1, "2", 5.0}}, {"watch", 7}, {"decor", 3}},
       json::array({0, 0, 0, 0, 0, 0, 0, 0, 0}), json::array({3, 5}), -1, 0},
      {{{"hits", {4, -3, "x", 1e300, 2, 2, 2, 2, 2, 99, 99}}, {"house", {1, 2, 4}}, {"watch", 2}, {"decor", 2}},
       json::array({4, 0, 0, INT64_MAX, 2, 2, 2, 2, 2}), json::array({1, 2, 4}), 2, 2},
      // An ornament whose need is no longer met is taken down.
      {{{"hits", json::array()}, {"house", {1}}, {"watch", 1.0}, {"decor", 3}},
       json::array({0, 0, 0, 0, 0, 0, 0, 0, 0}), json::array({1}), 1, 0},
  };
  // The same album reads every record in turn, so reading must also replace whatever the previous
  // case left behind.
  for (const Case& c : cases) {
    h.save = {{"moon_life", c.rec}};
    album.read(h);
    EXPECT_EQ(album.data["hits"], c.hits) << c.rec.dump();
    EXPECT_EQ(album.data["house"], c.house) << c.rec.dump();
    EXPECT_EQ(album.watch(), c.watch) << c.rec.dump();
    EXPECT_EQ(album.decor_id(), c.decor) << c.rec.dump();
    // The repaired record has to reach the save as well, not just the album's own copy.
    EXPECT_EQ(h.save["moon_life"], album.data);
  }
}

TEST_F(Lounge, KillsAddUpOnlyForPals) {
  album.open(h);
  // Each pair is a pal id and a count. Ids 9 and -1 lie outside the nine pals and are ignored, and
  // the negative count leaves pal 3 at 0.
  album.collect(h, {{0, 5}, {8, 2}, {9, 7}, {-1, 4}, {3, -6}});
  album.collect(h, {{0, 1}});
  EXPECT_EQ(album.hits(0), 6);
  EXPECT_EQ(album.hits(8), 2);
  EXPECT_EQ(album.hits(3), 0);
  // Still nine entries, so the unknown id 9 did not lengthen the saved list.
  EXPECT_EQ(h.save["moon_life"]["hits"].size(), 9u);
}

TEST_F(Lounge, APalOpensByRepelsOrByItsStation) {
  album.open(h);
  const Album::Pal& p = album.cfg.friends[2];
  EXPECT_FALSE(album.available(h, 2));
  h.records[size_t(p.stage)] = 1;
  EXPECT_TRUE(album.available(h, 2));  // cleared station, no repels
  // Taking the record away again leaves the repel count as the only way to open the pal.
  h.records[size_t(p.stage)] = 0;
  // One short of the goal and then exactly on it shows that reaching the goal is enough.
  album.collect(h, {{2, p.goal - 1}});
  EXPECT_FALSE(album.available(h, 2));
  album.collect(h, {{2, 1}});
  EXPECT_TRUE(album.available(h, 2));
  EXPECT_EQ(album.waiting(h), 2);
}

TEST_F(Lounge, EntryShowsWaitingThenWatchThenFirstPal) {
  album.open(h);
  album.tap(h, Album::ENTRY.center());
  EXPECT_TRUE(album.active());
  // With no pal available and none on watch, the choice falls to the first in display order.
  EXPECT_EQ(album.pick, album.cfg.order.front());
  EXPECT_EQ(h.cues.back(), "board_ready");
  album.back(h);
  EXPECT_FALSE(album.active());
  // With the lounge already closed, back returns false, which tells the caller that the press was
  // not used here.
  EXPECT_FALSE(album.back(h));
  h.records[size_t(album.cfg.friends[6].stage)] = 2;
  album.tap(h, Album::ENTRY.center());
  EXPECT_EQ(album.pick, 6);
}

TEST_F(Lounge, AdoptingTogglesTheWatchAndSaves) {
  album.open(h);
  h.records[size_t(album.cfg.friends[5].stage)] = 1;
  album.tap(h, Album::ENTRY.center());
  // ADOPT acts on the picked pal, so the tile has to be tapped before it.
  album.tap(h, tile_of(5));
  EXPECT_EQ(album.pick, 5);
  album.tap(h, Album::ADOPT.center());
  EXPECT_FALSE(album.active());
  EXPECT_EQ(album.watch(), 5);
  EXPECT_DOUBLE_EQ(album.reaction, Album::REACTION);
  EXPECT_EQ(h.persisted, 1);
  EXPECT_EQ(h.save["moon_life"]["house"], json::array({5}));
  // Again: off watch, no greeting, still adopted.
  album.tap(h, Album::ENTRY.center());
  album.tap(h, tile_of(5));
  album.tap(h, Album::ADOPT.center());
  EXPECT_EQ(album.watch(), -1);
  EXPECT_DOUBLE_EQ(album.reaction, 0);
  EXPECT_TRUE(album.adopted(5));
  // A locked pal cannot be adopted; the lounge stays open.
  album.tap(h, Album::ENTRY.center());
  album.tap(h, tile_of(0));
  album.tap(h, Album::ADOPT.center());
  EXPECT_TRUE(album.active());
  EXPECT_FALSE(album.adopted(0));
  // Going on watch and coming off it each save once; the refused press on the locked pal adds no
  // third save.
  EXPECT_EQ(h.persisted, 2);
}

TEST_F(Lounge, LockedOrnamentsPreviewWithoutSaving) {
  album.open(h);
  album.tap(h, Album::ENTRY.center());
  album.tap(h, Album::tab_area(2).center());
  EXPECT_EQ(album.page, 2);
  album.tap(h, Album::decor_card(2).center());
  EXPECT_EQ(album.chosen, 2);
  // A preview moves only the chosen card; the ornament in use stays at 0 until an allowed card is
  // tapped.
  EXPECT_EQ(album.decor_id(), 0);
  EXPECT_TRUE(album.active());
  album.tap(h, Album::decor_card(0).center());  // row 0 needs nobody
  EXPECT_FALSE(album.active());
  // The single save belongs to card 0, so the preview before it wrote nothing.
  EXPECT_EQ(h.persisted, 1);
}

TEST_F(Lounge, SkitsRunThreeBeatsAndEnd) {
  h.members = {0};
  album.open(h);
  street.open(h);
  album.play(h, 2);  // not a resident: nothing
  EXPECT_EQ(album.play_id, -1);
  album.play(h, 0);
  EXPECT_EQ(album.play_id, 0);
  EXPECT_EQ(street.who, 0);
  // Opening and starting the skit may leave cues of their own, and the check after the first beat
  // compares the whole list.
  h.cues.clear();
  const double dt = 1.0 / 60;
  // About 132 frames of 1/60 second. Three such runs, 6.6 seconds in all, carry the skit past its
  // last beat.
  for (double t = 0; t < 2.2; t += dt) album.tick(h, dt);
  EXPECT_EQ(h.cues, std::vector<std::string>{"squeak"});
  // A planted line shows that the second beat clears the bubble instead of finding it empty
  // already.
  street.spoken = "x";
  for (double t = 0; t < 2.2; t += dt) album.tick(h, dt);
  EXPECT_EQ(h.cues.back(), album.cfg.scenes[0].cue);
  EXPECT_TRUE(street.spoken.empty());
  EXPECT_DOUBLE_EQ(street.call_time, 0);
  for (double t = 0; t < 2.2; t += dt) album.tick(h, dt);
  EXPECT_EQ(album.play_id, -1);
  EXPECT_EQ(street.voice, -1);
  // The same actor twice stops the skit; the mechanic's skit swings the hammer at beat 2.
  album.play(h, Album::MECHANIC);
  album.play(h, Album::MECHANIC);
  EXPECT_EQ(album.play_id, -1);
  album.play(h, Album::MECHANIC);
  // One long tick lands just past two beats, so the swing must also start when a single frame
  // jumps over a beat.
  album.tick(h, 2 * Album::BEAT + 0.01);
  EXPECT_DOUBLE_EQ(street.work, 0);
  EXPECT_FALSE(street.hit_done);
}

TEST_F(Lounge, TheWatchPalAnswersOnlyWithoutASkit) {
  h.members = {0};
  // Pal 3 must be in the house too, since a watch pal that is not adopted is reset on reading.
  h.save = {{"moon_life", {{"house", {3}}, {"watch", 3}}}};
  album.open(h);
  // The pal's figure is drawn above the spot it stands on, so the tap is moved up by 22.
  Vec2 pal = album.watch_at() - Vec2{0, 22};
  EXPECT_TRUE(album.tap(h, pal));
  EXPECT_DOUBLE_EQ(album.reaction, Album::REACTION);
  album.play(h, 0);
  EXPECT_FALSE(album.pet_here(pal));
}

// Card 0 is the mechanic and card n is crew n - 1, so card 2 asks for crew 1. Nobody lives in town
// here, which refuses crew 1 with a click and keeps the lounge open, while the mechanic needs no
// room and plays at once.
TEST_F(Lounge, SkitCardsPlayMechanicFirst) {
  EXPECT_EQ(Album::card_actor(0), Album::MECHANIC);
  EXPECT_EQ(Album::card_actor(1), 0);
  EXPECT_EQ(Album::card_actor(4), 3);
  album.open(h);
  album.tap(h, Album::ENTRY.center());
  album.tap(h, Album::tab_area(1).center());
  album.tap(h, Album::skit_card(2).center());  // crew 1, not in town
  EXPECT_TRUE(album.active());
  EXPECT_EQ(h.cues.back(), "metal_click");
  album.tap(h, Album::skit_card(0).center());
  EXPECT_FALSE(album.active());
  EXPECT_EQ(album.play_id, Album::MECHANIC);
}

}  // namespace
}  // namespace qv
