// Counts the heap allocations of a test or benchmark program, for the checks
// that a running night takes nothing from the heap. Including this header
// replaces the program's global operator new and delete, so exactly one source
// file of such a program includes it; the game itself never does.
//
//   int64_t before = heap_count::allocations;
//   m.tick(Trial::STEP);
//   int64_t made = heap_count::allocations - before;
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace qv::heap_count {

// Every allocation made since the program started.
inline std::atomic<int64_t> allocations{0};
// While set, every allocation also passes through qv_watched_allocation().
inline std::atomic<bool> watching{false};

}  // namespace qv::heap_count

// A debugger's breakpoint here shows where a watched allocation came from.
extern "C" [[gnu::noinline]] inline void qv_watched_allocation() { asm volatile(""); }

void* operator new(size_t n) {
  qv::heap_count::allocations.fetch_add(1, std::memory_order_relaxed);
  if (qv::heap_count::watching.load(std::memory_order_relaxed)) qv_watched_allocation();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
