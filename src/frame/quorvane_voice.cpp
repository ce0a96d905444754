// What the voice channel, the night radio and the soundtrack read of the root.
#include <map>

#include "frame/quorvane.h"
#include "platform/files.h"
#include "platform/os.h"
#include "shift/overtime.h"
#include "shift/trial.h"

namespace qv {

bool Quorvane::headless() const {
  AudioDevice* device = AudioDevice::instance();
  return !device || !device->enabled();
}

int64_t Quorvane::daily_round() const { return daily.round_day; }

bool Quorvane::market_held() const {
  return market.mode != Market::Mode::open && market.mode != Market::Mode::report;
}

bool Quorvane::night_mods_taken() const { return race && race->extra && !race->extra->chosen.empty(); }

bool Quorvane::audio_exists(const std::string& rel_path) const {
  // Asked for every line said: the answer of the read-only data tree is kept.
  static std::map<std::string, bool> known;
  auto it = known.find(rel_path);
  if (it != known.end()) return it->second;
  return known[rel_path] = files::data_exists(rel_path);
}

std::shared_ptr<Stream> Quorvane::load_stream(const std::string& rel_path) {
  std::string err;
  auto s = Stream::open(files::data_path(rel_path), &err);
  if (!s && files::data_exists(rel_path)) os::log_warning("sound " + rel_path + ": " + err);
  return s;
}

std::shared_ptr<Sample> Quorvane::load_sample(const std::string& rel_path) {
  if (!files::data_exists(rel_path)) return nullptr;
  std::string err;
  auto s = Sample::load(files::data_path(rel_path), &err);
  if (!s) os::log_warning("sound " + rel_path + ": " + err);
  return s;
}

}  // namespace qv
