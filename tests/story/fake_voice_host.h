// A root for the voice channel, the night radio and the soundtrack: plain fields,
// a data tree of made-up files, and a record of the cues asked for.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shift/trial.h"
#include "story/chatter.h"
#include "story/voice_host.h"

namespace qv::test {

// The getters return the matching field as it is now, so a test changes a field between two calls
// and the next query sees it. Nothing here advances time: the tests move race->t themselves.
struct FakeVoiceHost : VoiceHost {
  Screen state = Screen::LIVE;
  int banter = 1, lang = 0, rate_index = 0, difficulty = 0, station = 1, unlocked = 1, grade = 0;
  std::string voice = "zh";
  double voice_gain = 1, music_gain = 1, fx_gain = 1, speed = 1;
  bool muted = false, subtitles = true, headless_on = true, playback = false, preview = false;
  bool ali = false, daily = false, market = false, market_stopped = false, film_wait = false, mods = false;
  int64_t town = 0, round = 0;
  Rect frame{0, 0, 540, 960};
  nlohmann::json selected = nlohmann::json::object();
  nlohmann::json save = nlohmann::json::object();
  // The host owns the trial and night_model() lends it as a raw pointer, valid while this field
  // still holds that trial.
  std::shared_ptr<Trial> race = std::make_shared<Trial>();
  // Not owned. While it is null, voice_sounding() answers false, so a test that cares must point
  // it at its Chatter.
  Chatter* channel = nullptr;  // whose clip counts as sounding

  // The data tree: every path exists unless listed as missing; clip lengths by path.
  std::set<std::string> missing;
  // Only streams look here. A path without an entry gets default_length, and a path listed in
  // `missing` fails before its length is read.
  std::map<std::string, double> lengths;
  double default_length = 1.0;
  // A failed load leaves no entry, because the `missing` check returns first.
  std::vector<std::string> loaded;  // paths of streams and samples read, in order
  std::vector<std::string> cues;

  Screen screen_state() const override { return state; }
  int banter_level() const override { return banter; }
  std::string voice_language() const override { return voice; }
  double voice_volume() const override { return voice_gain; }
  double music_volume() const override { return music_gain; }
  double fx_volume() const override { return fx_gain; }
  bool muted_now() const override { return muted; }
  bool subtitles_on() const override { return subtitles; }
  int locale_index() const override { return lang; }
  int speed_index() const override { return rate_index; }
  double game_speed() const override { return speed; }
  int difficulty_level() const override { return difficulty; }
  bool headless() const override { return headless_on; }
  bool playback_on() const override { return playback; }
  int station_number() const override { return station; }
  int unlocked_count() const override { return unlocked; }
  bool preview_night() const override { return preview; }
  int64_t town_level() const override { return town; }
  const nlohmann::json& mission() const override { return selected; }
  Trial* night_model() const override { return race.get(); }
  bool ali_fighting() const override { return ali; }
  bool daily_active() const override { return daily; }
  int64_t daily_round() const override { return round; }
  bool market_played() const override { return market; }
  int market_grade() const override { return grade; }
  bool market_held() const override { return market_stopped; }
  bool film_waiting() const override { return film_wait; }
  bool night_mods_taken() const override { return mods; }
  Rect visible_frame() const override { return frame; }
  // Handed out by mutable reference, so what the radio writes stays in `save` and can be compared
  // after the night.
  nlohmann::json& save_record() override { return save; }
  bool voice_sounding() const override { return channel && channel->sounding(); }
  // Only the key is kept; the three numbers are dropped, so tests can check which cues came and in
  // what order.
  void cue(const std::string& key, double, double, double) override { cues.push_back(key); }
  bool audio_exists(const std::string& rel) const override { return !missing.count(rel); }
  std::shared_ptr<Stream> load_stream(const std::string& rel) override {
    if (missing.count(rel)) return nullptr;
    loaded.push_back(rel);
    // With lengths = {"a": 2.5}, "a" gives a blank stream of 2.5 and "b" one of 1.0. find() is
    // used because operator[] would add an entry for "b".
    auto it = lengths.find(rel);
    return Stream::blank(it == lengths.end() ? default_length : it->second);
  }
  std::shared_ptr<Sample> load_sample(const std::string& rel) override {
    if (missing.count(rel)) return nullptr;
    loaded.push_back(rel);
    // Samples have one fixed length, whatever `lengths` says.
    return Sample::blank(0.2);
  }
};

// A line table holding every id given, spoken by `actor`.
inline std::string table_of(const std::vector<std::string>& ids, const std::string& actor = "command") {
  // Starting from an explicit object makes an empty id list dump as {} and not as null.
  nlohmann::json t = nlohmann::json::object();
  // The id is part of each text, so lines differ by id and by language: "win_1" reads "中win_1",
  // "en win_1" and "ja win_1". A repeated id just overwrites its own entry.
  for (const auto& id : ids) t[id] = {{"actor", actor}, {"zh", "中" + id}, {"en", "en " + id}, {"ja", "ja " + id}};
  return t.dump();
}

}  // namespace qv::test
