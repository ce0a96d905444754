// Compiled as a Release build compiles the game: the switch off, whatever this
// test program's own configuration says.
#undef QV_ASSERTS
#define QV_ASSERTS 0
#include "platform/assert.h"

// A failing check neither aborts nor runs its condition; returns true when it got past it.
bool assert_evaluates_when_off(int& evaluated) {
  QV_ASSERT(++evaluated < 0);
  return true;
}
