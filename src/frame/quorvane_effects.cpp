// Turning the model's events into sound cues, notices and feedback particles.
#include "frame/quorvane.h"

#include <algorithm>

#include "platform/json_util.h"

namespace qv {

void Quorvane::effects() {
  if (race) race->events.clear();
}

void Quorvane::cue(const std::string& key, double db, double pitch) {}

void Quorvane::notify(const std::string& text, Color c, double time) {
  notice = text;
  notice_color = c;
  notice_time = time;
}

void Quorvane::emit(const std::string& type, Vec2 at, Color c, double r, double span, Vec2 dest) {
  if (feedback.size() >= 216) feedback.erase(feedback.begin());
  feedback.push_back({type, at, dest, c, 0, span, r, 0});
}

void Quorvane::silence() {
  for (auto& v : voices) v->stop();
}

}  // namespace qv
