// Campaign progress, station choice, and the start, launch and settlement of a shift.
#include "frame/quorvane.h"

#include <algorithm>

#include "platform/json_util.h"

namespace qv {

void Quorvane::reload_map() {}

void Quorvane::select_level(int n) {
  level = std::clamp(n, 1, 60);
}

void Quorvane::finish() {
  state = "end";
  results_clock = 0;
}

void Quorvane::home() { state = "map"; }

void Quorvane::lobby() { state = "title"; }

void Quorvane::begin_shift() { state = "market"; }

int Quorvane::record_level(int n) const { return int(jint(*save_data, "stars_" + std::to_string(n), 0, 0, 3)); }

}  // namespace qv
