// The intro film runs against a fake host, without the root.
#include <gtest/gtest.h>

#include "story/prologue.h"

namespace qv {
namespace {

struct FakeFilmHost : PrologueHost {
  int shown = 0;
  void show_intro() override { ++shown; }
};

TEST(PrologueHost, StartingTheFilmShowsItAndRemembersItsLength) {
  struct Case {
    bool quick, web;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const Case& c : cases) {
    FakeFilmHost host;
    Prologue film;
    film.start(host, c.quick, c.web);
    EXPECT_EQ(host.shown, 1);
    EXPECT_EQ(film.is_short(), c.quick);
    // The stand-in film is over at once and never counts as watched.
    EXPECT_TRUE(film.tick(host, 0.016));
    EXPECT_FALSE(film.watched());
  }
}

}  // namespace
}  // namespace qv
