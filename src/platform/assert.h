// QV_ASSERT(cond): marks what can never happen unless the program itself is
// wrong (a position gone non-finite, a timer below zero, a mesh index past its
// vertices). It is on in Debug and RelWithDebInfo builds, where the build sets
// QV_ASSERTS=1, and compiles to nothing in Release: the condition is still
// type-checked but never evaluated.
//
// Never use it on outside data: a bad file, save, ticket or reply keeps its
// own clear error. An assertion that fires is a bug to fix, not a message for
// the player.
#pragma once

#ifndef QV_ASSERTS
#define QV_ASSERTS 0
#endif

#if QV_ASSERTS

#include <cstdio>
#include <cstdlib>

namespace qv::detail {

[[noreturn]] inline void assert_failed(const char* cond, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: internal fault: QV_ASSERT(%s) failed\n", file, line, cond);
  std::fflush(stderr);
  std::abort();
}

}  // namespace qv::detail

#define QV_ASSERT(cond) ((cond) ? (void)0 : ::qv::detail::assert_failed(#cond, __FILE__, __LINE__))

#else

#define QV_ASSERT(cond) ((void)sizeof(!(cond)))

#endif
