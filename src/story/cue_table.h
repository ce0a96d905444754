// The clock-driven protocol the story's scenes share: a time-sorted table of
// timed sounds and forced voice lines, fired against the scene's own clock.
#pragma once
#include <cstddef>
#include <span>
#include <string>

namespace qv {

// One entry of a scene's cue table: a sound (sample key, volume in dB, pitch) or,
// when `line` is set, a voice line spoken forced (`key` is the line id).
struct Cue {
  double at = 0;  // seconds of scene time
  const char* key = "";
  double db = 0, pitch = 1;
  bool line = false;
};

constexpr Cue sound(double at, const char* key, double db, double pitch) { return {at, key, db, pitch, false}; }
constexpr Cue voice(double at, const char* id) { return {at, id, 0, 1, true}; }

// What a scene's cues reach: the root's sound cue and the voice channel.
class CueHost {
 public:
  virtual ~CueHost() = default;
  // A sound by key: volume in dB, pitch, and the least time between two plays.
  virtual void cue(const std::string& key, double db = -10, double pitch = 1, double interval = 0) = 0;
  // A voice line by id through the voice channel.
  virtual void say(const std::string& id, bool force) = 0;
};

// A scene's clock and the index of its next cue. `advance` adds the frame's time and
// fires every entry whose time has been reached, in table order, however many fall
// into one frame.
class CueClock {
 public:
  double t = 0;
  size_t next = 0;

  void reset() {
    t = 0;
    next = 0;
  }
  void advance(double dt, std::span<const Cue> table, CueHost& h);
  // Fires the entries due at the current time, without moving the clock.
  void fire(std::span<const Cue> table, CueHost& h);
};

// True when the table's times never decrease (checked by the tests for every scene).
bool in_time_order(std::span<const Cue> table);

}  // namespace qv
