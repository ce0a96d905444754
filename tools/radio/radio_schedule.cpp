// qv-radio-schedule: prints what the night radio does over a whole scripted night:
// every offer with its priority and time to live, every line begun (or refused),
// every offer that expired or was dropped, with the shift time. The lines and
// their clips come from the baked data tree, so holds are the clips' own.
//
//   qv-radio-schedule [--banter 0|1|2] [--station N] [--chapter C] [--goal G] [--ari]
//                     [--speed X] [--daily] [--cargo spring,coil,frost,shield,aid,spark]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "shift/trial.h"
#include "story/chatter.h"

using namespace qv;

namespace {

// Answers what the radio asks of the running game from a few fields main sets and otherwise from
// fixed values. main moves state from READY to LIVE to END and writes the scripted facts into
// race; the radio reads both back through these overrides.
struct ScriptHost : VoiceHost {
  Screen state = Screen::READY;
  int banter = 1, station = 1;
  double speed = 1;
  bool ari = false, daily = false;
  nlohmann::json selected = nlohmann::json::object(), save = nlohmann::json::object();
  // main does not set up or tick this model. It holds defaults plus what the script writes, and
  // its t is the clock that drives the script and stamps the printed lines.
  std::shared_ptr<Trial> race = std::make_shared<Trial>();

  Screen screen_state() const override { return state; }
  int banter_level() const override { return banter; }
  std::string voice_language() const override { return "zh"; }
  double voice_volume() const override { return 1; }
  double music_volume() const override { return 1; }
  double fx_volume() const override { return 1; }
  bool muted_now() const override { return false; }
  bool subtitles_on() const override { return true; }
  int locale_index() const override { return 1; }
  // Turns the speed into an index by thresholds, highest first: 2 gives 3, 1.5 gives 2, 1.25 gives
  // 1 and exactly 1 gives 0.
  int speed_index() const override { return speed >= 2 ? 3 : speed >= 1.5 ? 2 : speed > 1 ? 1 : 0; }
  double game_speed() const override { return speed; }
  int difficulty_level() const override { return 0; }
  bool headless() const override { return true; }  // lines run on their clips' lengths, silently
  bool playback_on() const override { return false; }
  int station_number() const override { return station; }
  int unlocked_count() const override { return station; }
  bool preview_night() const override { return false; }
  int64_t town_level() const override { return 0; }
  const nlohmann::json& mission() const override { return selected; }
  Trial* night_model() const override { return race.get(); }
  bool ali_fighting() const override { return ari; }
  bool daily_active() const override { return daily; }
  int64_t daily_round() const override { return 0; }
  bool market_played() const override { return true; }
  int market_grade() const override { return 2; }
  bool market_held() const override { return false; }
  bool film_waiting() const override { return false; }
  bool night_mods_taken() const override { return false; }
  Rect visible_frame() const override { return {0, 0, 540, 960}; }
  nlohmann::json& save_record() override { return save; }
  bool voice_sounding() const override { return false; }
  void cue(const std::string& key, double, double, double) override {}
  bool audio_exists(const std::string& rel) const override { return files::data_exists(rel); }
  std::shared_ptr<Stream> load_stream(const std::string& rel) override { return Stream::open(files::data_path(rel)); }
  std::shared_ptr<Sample> load_sample(const std::string&) override { return nullptr; }
};

// One scripted event. t is in shift seconds, not real ones; data is read only for "wave" and
// "burst", so it is 0 or filler elsewhere.
struct Cue {
  double t;
  const char* event;
  int data;
};

int usage() {
  std::fprintf(stderr,
               "usage: qv-radio-schedule [--banter 0|1|2] [--station N] [--chapter C] [--goal G] [--ari] [--speed X]\n"
               "                         [--daily] [--cargo spring,coil,frost,shield,aid,spark]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ScriptHost h;
  int chapter = -1, goal = -1;
  std::string cargo;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves i past it, or gives null at the end of the list. It stands
    // last in the condition below, so only a known option consumes a value, and a trailing
    // "--station" falls through to the usage text.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--ari") h.ari = true;
    else if (a == "--daily") h.daily = true;
    else if ((a == "--banter" || a == "--station" || a == "--chapter" || a == "--goal" || a == "--speed" ||
              a == "--cargo") && (v = value())) {
      if (a == "--banter") h.banter = std::atoi(v);
      if (a == "--station") h.station = std::atoi(v);
      if (a == "--chapter") chapter = std::atoi(v);
      if (a == "--goal") goal = std::atoi(v);
      if (a == "--speed") h.speed = std::atof(v);
      if (a == "--cargo") cargo = v;
    } else {
      return usage();
    }
  }
  // The speed test is written as a negated range so that a NaN from atof is refused too. Text that
  // atoi can't read becomes 0, which passes for the banter but not for the station.
  if (h.banter < 0 || h.banter > 2 || h.station < 1 || h.station > 60 || !(h.speed >= 1 && h.speed <= 2))
    return usage();
  h.selected = {{"main", chapter >= 0}, {"chapter", chapter}};
  h.race->mission = {{"goal", goal}};
  const char* kinds[6] = {"spring", "coil", "frost", "shield", "aid", "spark"};
  // The position in kinds is the index into cargo_counts, so the order matters. Names are found as
  // substrings: "spring,frost" sets counts 0 and 2 to 1, and unknown names are ignored.
  for (int k = 0; k < 6; ++k)
    if (cargo.find(kinds[k]) != std::string::npos) h.race->cargo_counts[size_t(k)] = 1;

  Chatter v(nullptr);
  if (!v.load_table()) {
    std::fprintf(stderr, "qv-radio-schedule: %s is missing from the data tree (%s)\n", Chatter::TABLE,
                 files::data_path(Chatter::TABLE).c_str());
    return 1;
  }
  // Set before the opening so that its offers are printed as well. The time passed in is ignored
  // in favour of race->t, which keeps these lines on the same clock as the event lines.
  v.night.trace = [&](double, const std::string& what) {
    std::printf("%7.2f s  %s\n", h.race->t, what.c_str());
  };
  std::printf("night at station %d, banter %d, speed %.2fx%s%s%s\n", h.station, h.banter, h.speed,
              chapter >= 0 ? (", chapter " + std::to_string(chapter)).c_str() : "",
              goal >= 0 ? (", rescue goal " + std::to_string(goal)).c_str() : "", h.ari ? ", Ari fights" : "");
  v.night.opening(h, v);
  // The run-in of 1.28 s, then the night with its scripted events.
  const double dt = 1.0 / 60.0;
  // race->t stays at 0 here, so everything traced in the run-in is stamped 0.00. The loop makes 77
  // updates, since 76 steps come to only 1.267 s.
  for (double s = 0; s < 1.28; s += dt) v.update(h, dt);
  h.state = Screen::LIVE;
  // Must stay sorted by time, because next only moves forward and a late entry would hold back
  // those after it. Entries at 58 s or beyond are not reached.
  const Cue script[] = {{3, "wave", 1},     {6.5, "split", 2}, {9, "ouch", 1},      {12, "burst", 1},
                        {14, "ink_evade", 0}, {18, "ouch", 1}, {20, "perk", 0},      {21, "wave", 3},
                        {26, "burst", 2},   {30, "freed", 0},  {33, "form", 3},      {36, "spring", 0},
                        {40, "boss", 0},    {44, "aid", 0},    {47, "burst", 3},     {50, "ouch", 1}};
  size_t next = 0;
  while (h.race->t < 58) {
    // A loop rather than a single test, so that several cues falling due within one step all run
    // before the update that follows.
    while (next < std::size(script) && h.race->t >= script[next].t) {
      const Cue& c = script[next++];
      std::string e = c.event;
      std::printf("%7.2f s  -- event %s\n", h.race->t, e.c_str());
      // The count is a running total, not an increment: 1, 2, then 3 over the night. It is stored
      // before react, which gets no number for a burst.
      if (e == "burst") h.race->blasts = c.data;
      // A perk, like the spring below, only changes the model; continue skips react, and the next
      // update runs with the new state.
      if (e == "perk") {
        h.race->perk = "split";
        continue;
      }
      if (e == "spring") {
        h.race->bounces = 1;
        continue;
      }
      if (e == "freed") {
        // Without a rescue goal nobody can be freed, so the cue stops here with only its event
        // line printed.
        if (goal < 0) continue;
        h.race->saved = true;
      }
      if (e == "boss") h.race->boss = std::make_shared<Walker>();
      // The third argument depends on the event: the wave number, false for "ink_evade", and null
      // for the rest.
      if (e == "wave") v.night.react(h, e, c.data);
      else if (e == "ink_evade") v.night.react(h, e, false);
      else v.night.react(h, e, nullptr);
    }
    // Shift time runs at the chosen speed while the radio is updated in real time. At speed 2 the
    // 58 s night takes about 1740 updates instead of 3480, leaving half the real time between
    // cues.
    h.race->t += dt * h.speed;
    v.update(h, dt);
  }
  // Result and screen are set before complete, so the closing call sees a won, ended night. No
  // update follows it, so the output ends with what complete itself traces.
  h.race->result = "win";
  h.state = Screen::END;
  std::printf("%7.2f s  -- the night ends\n", h.race->t);
  v.night.complete(h, v);
  return 0;
}
