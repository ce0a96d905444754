// The reference night: a fixed daily (day, configuration and scripted input
// compiled into the program) whose state hash after a fixed number of steps
// is frozen below. The board's verifier re-runs it at start-up before it
// trusts its own arithmetic: a compiler, flag or CPU that fuses, reorders or
// approximates floating-point operations changes the hash and is refused.
//
// After a deliberate change to the model, `golden_shift <dir> --print` prints
// the new hash to put here (the golden test reports a stale one).
#pragma once
#include <cstdint>
#include <string>

namespace qv::reference_night {

inline constexpr const char* FROZEN_HASH = "e65379d2f921fcac";

// Day of the reference night and the number of fixed steps it runs: long
// enough to pass moonquakes, bursts and the task's checks, short enough to
// take a few milliseconds.
inline constexpr int64_t DAY = 20003;
inline constexpr int64_t STEPS = 600;

// Runs the night on the built-in configuration and returns its hash (16 hex
// digits), or a text starting with "error:" when the built-in configuration
// is refused. Installs the built-in rule tables: load the real ones after.
std::string run();

// "" when this build reproduces the frozen hash, else the message to print.
std::string check();

// The scripted aim of the reference night and the golden nights, in thousandths
// of the span at fixed step `step`: a triangle sweeping it about once a minute.
int64_t sweep(int64_t step);
// A hash as the 16 lower-case hex digits the golden files and FROZEN_HASH hold.
std::string hex(uint64_t v);

}  // namespace qv::reference_night
