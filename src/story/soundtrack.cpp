/*
 * Chooses music for the current screen, crossfades it between two players and plays short fight
 * sounds. tick drives it: it asks key_for and level_for what should sound, lets switch_to start a
 * new piece on one player, and has blend move both gains on each unpaused call. During a night,
 * prepare_night records the Trial's counters and follow plays a sound when one has grown. intro,
 * throw_fx and hit_fx are called from outside tick, so they run prepare themselves.
 */
#include "story/soundtrack.h"

#include <algorithm>
#include <cmath>

#include "platform/json_util.h"
#include "shift/trial.h"

namespace qv {

namespace {
constexpr double PI = 3.14159265358979323846;

// Wraps negative indices too: with four keys, i = -1 gives (-1 + 4) % 4 = 3, the last key. A
// station number of 0 therefore still finds a key.
template <size_t N>
const char* at_mod(const std::array<const char*, N>& keys, int64_t i) {
  int64_t n = int64_t(N);
  return keys[size_t(((i % n) + n) % n)];
}

double toward(double value, double target, double step) {
  if (value < target) return std::min(target, value + step);
  return std::max(target, value - step);
}
}  // namespace

std::string Soundtrack::music_path(const std::string& key) {
  if (key == "rush" || key == "lunar25") return "audio/" + key + ".ogg";
  return std::string(BANK) + key + ".ogg";
}

std::vector<std::string> Soundtrack::music_keys() {
  std::vector<std::string> out = {"intro", "menu1", "menu2", "moon1", "moon2", "castle1", "castle2"};
  // Takes the first four keys of DAY and NIGHT, so a longer table would need this bound raised
  // with it.
  for (auto* group : {DAY.data(), NIGHT.data()})
    for (size_t i = 0; i < 4; ++i) out.push_back(group[i]);
  for (auto* k : HEAVY) out.push_back(k);
  for (auto* k : FINAL) out.push_back(k);
  for (auto* k : DAILY) out.push_back(k);
  return out;
}

// These names must match what prepare_night and play_fx build: the bank, an underscore and the
// kind, or one of the two bursts.
std::vector<std::string> Soundtrack::impact_names() {
  std::vector<std::string> out;
  for (auto* b : FORGE)
    for (auto* kind : {"throw", "hit", "skill", "catch"}) out.push_back(std::string(b) + "_" + kind);
  out.push_back("ali_burst");
  out.push_back("spark_burst");
  return out;
}

// A daily round wins over everything else. Otherwise a raised difficulty or station 60 takes the
// heavy set. Stations count from 1, hence the minus one.
std::string Soundtrack::night_key(VoiceHost& h) {
  if (h.daily_active()) return at_mod(DAILY, h.daily_round());
  Trial* m = h.night_model();
  int station = h.station_number();
  if ((m && m->diff > 0) || station == 60) return at_mod(HEAVY, station - 1);
  return at_mod(NIGHT, station - 1);
}

std::string Soundtrack::boss_key(VoiceHost& h) {
  Trial* m = h.night_model();
  return at_mod(FINAL, m ? m->rules.skin : 0);
}

// An empty key means silence: switch_to then fades the old piece out and starts nothing.
std::string Soundtrack::key_for(VoiceHost& h) const {
  switch (h.screen_state()) {
    case Screen::INTRO:
      return h.film_waiting() ? "" : "intro";
    case Screen::VIGNETTE:
      return "shift1";
    case Screen::OPTIONS:
      // Keeps the piece already playing, so opening the options doesn't change the music; silence
      // or the film's piece gives way to the menu's.
      return current.empty() || current == "intro" ? "menu1" : current;
    case Screen::TITLE:
    case Screen::OPENING:
      return "menu1";
    case Screen::RUNNER:
    case Screen::ALBUM:
    case Screen::LOGBOOK:
    case Screen::FINALE:
      return "menu2";
    case Screen::MAP:
    case Screen::DISTRESS:
      return h.unlocked_count() > 20 || h.difficulty_level() > 0 ? "moon2" : "moon1";
    case Screen::CASTLE:
    case Screen::BASE:
    case Screen::RECIPES:
      return h.town_level() >= 3 ? "castle2" : "castle1";
    case Screen::MARKET:
    case Screen::BENCH:
      return at_mod(DAY, h.station_number() - 1);
    case Screen::DAILY:
      return "moon2";
    case Screen::READY:
      return "";
    case Screen::LIVE:
      return boss_track_.empty() ? night_key(h) : boss_track_;
    case Screen::END: {
      Trial* m = h.night_model();
      return m && m->result == "win" ? "menu2" : "moon1";
    }
    default:
      return "menu1";
  }
}

// Decibels added to the music players' volume. blend moves mix_ towards this value rather than
// jumping to it.
double Soundtrack::level_for(VoiceHost& h) const {
  switch (h.screen_state()) {
    case Screen::LIVE:
      return boss_track_.empty() ? -2.0 : -1.9;
    case Screen::MARKET:
    case Screen::BENCH:
      return -5.6;
    case Screen::INTRO:
      return -4.8;
    case Screen::OPENING:
    case Screen::FINALE:
    case Screen::END:
    case Screen::DISTRESS:
    case Screen::VIGNETTE:
      return -10.0;
    case Screen::MAP:
    case Screen::CASTLE:
    case Screen::BASE:
    case Screen::DAILY:
      return -7.4;
    default:
      return -8.6;
  }
}

void Soundtrack::prepare(VoiceHost& h) {
  if (tried_) return;
  // Set before the headless test, so the question is asked once. In a headless run prepared_ stays
  // false, and the callers return early because of it.
  tried_ = true;
  if (h.headless()) return;
  for (auto& p : music) {
    p = std::make_shared<SoundPlayer>();
    p->set_volume_db(SILENT_DB);
    add_child(p);
  }
  for (auto& p : fx) {
    p = std::make_shared<SoundPlayer>();
    p->set_volume_db(SILENT_DB);
    add_child(p);
  }
  prepared_ = true;
}

// Returns a cached clip and marks it as the latest used, or loads it and drops the longest unused
// beyond CACHE_LIMIT. A key that failed once is remembered and not loaded again.
std::shared_ptr<Stream> Soundtrack::fetch(VoiceHost& h, const std::string& key) {
  auto it = clips_.find(key);
  if (it != clips_.end()) {
    recent_.erase(std::remove(recent_.begin(), recent_.end(), key), recent_.end());
    recent_.push_back(key);
    return it->second;
  }
  if (unloadable_.count(key)) return nullptr;
  std::shared_ptr<Stream> loaded = h.load_stream(music_path(key));
  if (!loaded) {
    unloadable_.insert(key);
    return nullptr;
  }
  auto copy = std::make_shared<Stream>(*loaded);  // shares the encoded data
  // Set on the copy, so the host's own stream keeps its flag. The film's piece plays once; the
  // others loop.
  copy->loop = key != "intro";
  copy->loop_offset = 0;
  clips_[key] = copy;
  recent_.push_back(key);
  while (recent_.size() > CACHE_LIMIT) {
    clips_.erase(recent_.front());
    recent_.erase(recent_.begin());
  }
  return copy;
}

void Soundtrack::switch_to(VoiceHost& h, const std::string& key, double span, bool restart) {
  if (key == current && !restart) return;
  std::shared_ptr<Stream> stream;
  if (!key.empty()) {
    stream = fetch(h, key);
    // Nothing has changed yet at this point, so a piece that can't be loaded leaves the old one
    // playing.
    if (!stream) return;
  }
  current = key;
  // Takes the quieter player, or the inactive one on a tie, so a change in mid-fade cuts off the
  // less audible piece. With gains 0.4 and 0.92, player 0 is chosen and the tail starts from 0.92
  // without a jump.
  int chosen = gains_[0] > gains_[1] ? 1 : gains_[0] < gains_[1] ? 0 : 1 - active_;
  tail_ = gains_[size_t(1 - chosen)];
  lead_ = 0;
  cross_ = 0;
  span_ = span;
  faded_out_ = false;
  active_ = chosen;
  SoundPlayer* p = music[size_t(chosen)].get();
  // True when the wanted piece is still fading out on the chosen player. It then rises again from
  // its present gain instead of starting over.
  const bool holds = !key.empty() && player_key_[size_t(chosen)] == key && p && p->playing();
  if (holds && !restart) {
    lead_ = gains_[size_t(chosen)];
    return;
  }
  player_key_[size_t(chosen)] = key;
  gains_[size_t(chosen)] = 0;
  if (!p) return;
  p->stop();
  p->set_stream(stream);
  p->set_paused(false);
  p->set_volume_db(SILENT_DB);
  if (stream) p->play();
}

// Length of the crossfade in seconds. Any change to or from the film's piece is nearly a cut,
// whatever the screen.
double Soundtrack::fade_for(VoiceHost& h, const std::string& from, const std::string& to) const {
  if (from == "intro" || to == "intro") return 0.073;
  Screen s = h.screen_state();
  if (s == Screen::LIVE) return boss_track_.empty() ? 0.094 : 0.33;
  if (s == Screen::END || s == Screen::READY) return 0.26;
  return 0.63;
}

void Soundtrack::blend(VoiceHost& h, double dt, double level) {
  // The fade's progress from 0 to 1; the floor on span_ prevents a division by zero. A span of
  // 0.63 with dt 0.021 takes 30 calls.
  const double u = std::min(1.0, cross_ + dt / std::max(0.001, span_));
  cross_ = u;
  const size_t in = size_t(active_), out = 1 - in;
  // Runs once per switch. Clearing the key stops switch_to from taking the stopped player for one
  // that still holds its piece.
  if (u >= 1 && !faded_out_) {
    faded_out_ = true;
    if (music[out]) {
      music[out]->stop();
      music[out]->set_stream(nullptr);
    }
    player_key_[out].clear();
  }
  // Sine in and cosine out keep the summed power steady: halfway through a plain fade both gains
  // are about 0.71.
  gains_[in] = current.empty() ? 0.0 : lead_ + (1 - lead_) * std::sin(u * PI / 2);
  gains_[out] = faded_out_ ? 0.0 : tail_ * std::cos(u * PI / 2);
  mix_ = toward(mix_, level, 33.0 * dt);
  duck_ = std::max(0.0, duck_ - dt);
  const bool speaking = h.voice_sounding() && h.voice_volume() > 0.001;
  // Speech lowers the music by up to 4.5 dB, reached in about 0.08 s and released over about 0.35
  // s, so short gaps between words don't make it pump.
  speech_db_ = speaking ? std::min(4.5, speech_db_ + 58.0 * dt) : std::max(0.0, speech_db_ - 13.0 * dt);
  // The larger dip wins, so speech and a burst don't add up. A burst's 2.4 dB holds until 0.25 s
  // of duck_ remain, then fades out.
  const double dip = std::max(speech_db_, 2.4 * std::min(1.0, 4.0 * duck_));
  const double music_gain = h.muted_now() ? 0.0 : h.music_volume();
  for (size_t i = 0; i < 2; ++i) {
    if (!music[i]) continue;
    double g = music_gain * gains_[i];
    // Near-zero gains go straight to SILENT_DB, since zero has no finite decibel value.
    music[i]->set_volume_db(g <= 0.0001 ? SILENT_DB : gain_db(g) + mix_ - dip);
  }
}

void Soundtrack::set_paused(bool paused) {
  for (auto& p : music)
    if (p) p->set_paused(paused);
  for (auto& p : fx)
    if (p) p->set_paused(paused);
}

void Soundtrack::intro(VoiceHost& h) {
  prepare(h);
  if (!prepared_) return;
  // Sets the film's level at once; otherwise blend would slide there from the last screen's.
  mix_ = -4.8;
  set_paused(false);
  switch_to(h, "intro", 0.065, true);
  // Takes the first fade step now, about 0.4 of full gain, without waiting for the next tick.
  blend(h, 0.017, level_for(h));
}

void Soundtrack::tick(VoiceHost& h, double dt) {
  prepare(h);
  if (!prepared_) return;
  dt = std::max(0.0, dt);
  const Screen s = h.screen_state();
  const bool paused = s == Screen::PAUSE || s == Screen::DRAFT || (s == Screen::MARKET && h.market_held());
  // Pausing is passed on when the screen changes, but on each tick in the market, where
  // market_held can flip while the screen stays the same.
  if (!has_last_scene_ || s != last_scene_ || s == Screen::MARKET) set_paused(paused);
  has_last_scene_ = true;
  last_scene_ = s;
  // Leaving here freezes clock, the fades and the dips, so they go on from the same point after
  // the pause.
  if (paused) return;
  clock += dt;
  if (s == Screen::READY || s == Screen::LIVE) {
    if (Trial* m = h.night_model()) {
      if (m != race_id_) prepare_night(h, *m);
      if (s == Screen::LIVE) {
        // Latched the first time the boss is seen and kept until prepare_night clears it, so the
        // piece stays even if m->boss turns false. Daily rounds and a "lunar25" night keep their
        // own music.
        if (boss_track_.empty() && !h.daily_active() && m->boss) {
          std::string night = night_key(h);
          if (night != "lunar25") boss_track_ = boss_key(h);
        }
        follow(h, *m);
      }
    }
  }
  std::string key = key_for(h);
  if (key != current) switch_to(h, key, fade_for(h, current, key));
  blend(h, dt, level_for(h));
}

// Starts a new night: takes the present counters as the baseline, so earlier events make no sound,
// and loads the samples and music now rather than in mid-fight. race_id_ keeps the Trial's
// address, by which the callers tell that the night is new.
void Soundtrack::prepare_night(VoiceHost& h, Trial& m) {
  race_id_ = &m;
  hits_ = m.kos + m.bounces + m.returned_hits + m.panel_hits;
  catches_ = m.catches;
  skills_ = m.forge.pulses;
  bursts_ = m.blasts;
  last_.clear();
  boss_track_.clear();
  bank_ = "giant";
  // A path_id found in FORGE decides the bank first; m.part counts only without one, and "giant"
  // is left for the rest.
  if (std::find(FORGE.begin(), FORGE.end(), m.path_id) != FORGE.end()) bank_ = m.path_id;
  else if (m.part == "dynamo") bank_ = "arc";
  else if (m.part == "garden") bank_ = "ice";
  for (auto* kind : {"throw", "hit", "skill", "catch"}) sound(h, bank_ + "_" + kind);
  sound(h, h.ali_fighting() ? "ali_burst" : "spark_burst");
  // The night's music is read while the heroine still walks in.
  std::string night = night_key(h);
  fetch(h, night);
  if (!h.daily_active() && night != "lunar25") fetch(h, boss_key(h));
}

// Tests whether a counter grew, not by how much: hits going from 5 to 8 ask for one sound. The
// counters are stored even if play_fx drops the sound, so it isn't made up for later.
void Soundtrack::follow(VoiceHost& h, Trial& m) {
  if (m.blasts > bursts_) {
    duck_ = 0.57;
    play_fx(h, "burst", -7.2, 0.65);
  }
  if (m.forge.pulses > skills_) play_fx(h, "skill", -12.0, 0.46);
  int64_t hits = m.kos + m.bounces + m.returned_hits + m.panel_hits;
  if (hits > hits_) play_fx(h, "hit", -14.3, 0.115);
  if (m.catches > catches_) play_fx(h, "catch", -18.3, 0.249);
  bursts_ = m.blasts;
  skills_ = m.forge.pulses;
  hits_ = hits;
  catches_ = m.catches;
}

std::shared_ptr<Sample> Soundtrack::sound(VoiceHost& h, const std::string& name) {
  auto it = sounds_.find(name);
  if (it != sounds_.end()) return it->second;
  std::shared_ptr<Sample> s = h.load_sample(std::string(FX_BANK) + name + ".wav");
  sounds_[name] = s;  // a missing file is remembered as missing
  return s;
}

void Soundtrack::play_fx(VoiceHost& h, const std::string& kind, double level, double interval) {
  if (!prepared_ || h.muted_now() || h.fx_volume() <= 0.001) return;
  auto last = last_.find(kind);
  // The gap is kept per kind: after a hit at 10.00 with an interval of 0.115, one at 10.10 is
  // dropped and one at 10.12 plays.
  if (last != last_.end() && clock - last->second < interval) return;
  const bool burst = kind == "burst";
  std::string name = burst ? (h.ali_fighting() ? "ali_burst" : "spark_burst") : bank_ + "_" + kind;
  std::shared_ptr<Sample> sample = sound(h, name);
  if (!sample) return;
  SoundPlayer* player = nullptr;
  if (burst) {
    // The last player is kept for bursts, so a burst can cut off an earlier burst but no other
    // sound.
    player = fx[FX_PLAYERS - 1].get();
  } else {
    for (int i = 0; i < FX_PLAYERS - 1 && !player; ++i)
      if (!fx[size_t(i)]->playing()) player = fx[size_t(i)].get();
    if (!player) return;  // all seven busy: dropped, and its time is not taken
  }
  last_[kind] = clock;
  cycle_ = (cycle_ + 1) % 7;
  double pitch = 1.0;
  if (!burst) {
    Trial* m = h.night_model();
    // Seven steps of 0.015 shift the pitch from 0.955 to 1.045, so quick repeats don't sound
    // identical; the other two terms raise it further.
    pitch = 1 + (cycle_ - 3) * 0.015 + (h.ali_fighting() ? 0.08 : 0.0) + (m && m->boost > 0 ? 0.055 : 0.0);
  }
  player->stop();
  player->set_sample(sample);
  player->set_pitch_scale(pitch);
  player->set_volume_db(level + gain_db(h.fx_volume()));
  player->play();
}

void Soundtrack::throw_fx(VoiceHost& h) {
  prepare(h);
  if (!prepared_) return;
  Trial* m = h.night_model();
  // A throw may arrive before tick has seen the new Trial; without this it would use the last
  // night's bank.
  if (m && m != race_id_) prepare_night(h, *m);
  play_fx(h, "throw", -11.5, 0.129);
}

// Uses the same kind and interval as follow's hits, so a hit reported both ways within 0.115 s
// sounds once.
void Soundtrack::hit_fx(VoiceHost& h) {
  prepare(h);
  if (!prepared_) return;
  Trial* m = h.night_model();
  if (m && m != race_id_) prepare_night(h, *m);
  play_fx(h, "hit", -14.3, 0.115);
}

void Soundtrack::end_fire() {
  for (auto& p : fx)
    if (p) p->stop();
  duck_ = 0;
  // Forgets the intervals, so the next sound of any kind isn't held back by one that was just
  // stopped.
  last_.clear();
}

}  // namespace qv
