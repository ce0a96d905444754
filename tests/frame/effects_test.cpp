/*
 * Checks how race events and direct cues turn into sounds, particles, notices and timers on the
 * root. Tests either call cue() and emit() themselves or push events through drain(), then read
 * the root's voices, feedback list and notice text. Whether a sound was played is mostly judged by
 * how far pick, the index of the next voice, has moved modulo 16. Game time moves only when a test
 * adds to root->clock, so throttling is exact and needs no waiting.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/quorvane.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "shift/trial.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A root on a live night of station 1, with a device that mixes into memory so cues play.
class EffectsTest : public ::testing::Test {
 protected:
  // The data and user directories are set before startup(), and the process id in the path keeps
  // test processes running side by side apart. LIVE is set by hand after start(0), so no test has
  // to play its way there.
  void SetUp() override {
    files::set_data_root(QV_DATA);
    dir = fs::temp_directory_path() / ("qv_fx_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    files::set_user_dir(dir.string());
    device = AudioDevice::loopback(44100);
    root = std::make_shared<Quorvane>();
    root->playback = true;
    auto err = root->startup();
    ASSERT_FALSE(err) << *err;
    root->muted = false;
    root->start(0);
    root->state = Screen::LIVE;
  }
  // The root is released first, while its directory and the audio device still exist.
  void TearDown() override {
    root.reset();
    fs::remove_all(dir);
  }
  // Replaces whatever the race had queued, so effects() sees just these events. The payload type
  // goes with the kind, such as a bool for POP and a string for BREAK.
  void drain(std::vector<Event> events) {
    root->race->events = std::move(events);
    root->effects();
  }
  // Searches from the newest end and gives null when no such particle is left. Use the pointer
  // before the next emit or drain, which may change the list.
  const Particle* last(const std::string& type) const {
    for (auto it = root->feedback.rbegin(); it != root->feedback.rend(); ++it)
      if (it->type == type) return &*it;
    return nullptr;
  }

  fs::path dir;
  std::unique_ptr<AudioDevice> device;
  std::shared_ptr<Quorvane> root;
};

TEST_F(EffectsTest, TheTwentyTwoSamplesAreLoaded) {
  for (const std::string& key : Quorvane::sample_keys()) {
    ASSERT_TRUE(root->sample_bank.count(key)) << key;
    const Sample& s = *root->sample_bank[key];
    EXPECT_EQ(s.channels(), 1) << key;
    EXPECT_EQ(s.rate(), 44100) << key;
    EXPECT_GT(s.length(), 0.02) << key;
    EXPECT_LT(s.length(), 1.5) << key;
  }
  EXPECT_EQ(Quorvane::sample_keys().size(), 22u);
}

TEST_F(EffectsTest, TheSeventeenthCueCutsTheFirst) {
  ASSERT_EQ(root->voices.size(), 16u);
  root->silence();
  root->pick = 0;
  // Sixteen cues go once round the voices and bring pick from 0 back to 0, so the next cue lands
  // on voice 0 while it is still playing.
  for (int i = 0; i < 16; ++i) root->cue("tap");
  for (auto& v : root->voices) EXPECT_TRUE(v->playing());
  EXPECT_EQ(root->pick, 0);
  root->cue("alert");
  EXPECT_EQ(root->voices[0]->sample(), root->sample_bank["alert"]);
  EXPECT_EQ(root->pick, 1);
  // The next player in turn is taken even when an earlier one is idle.
  root->voices[0]->stop();
  root->cue("tap", -3, 1.5);
  EXPECT_EQ(root->pick, 2);
  EXPECT_EQ(root->voices[1]->sample(), root->sample_bank["tap"]);
  EXPECT_DOUBLE_EQ(root->voices[1]->pitch_scale(), 1.5);
  // The tap asked for at -3 dB gets a further -2.6 dB, so it plays at -5.6 dB plus the effects
  // gain.
  EXPECT_NEAR(root->voices[1]->volume_db(), -3 - 2.6 + Quorvane::gain_db(root->fx_gain), 1e-9);
}

TEST_F(EffectsTest, TheThrottleRunsOnTheGameClockAndMutingRecordsNothing) {
  root->cue("glimmer", -10, 1, 0.065);
  int after = root->pick;
  root->cue("glimmer", -10, 1, 0.065);
  EXPECT_EQ(root->pick, after);
  // The last argument is the least gap between two cues of one key: 0.07 s exceeds 0.065 s, so
  // this one plays.
  root->clock += 0.07;
  root->cue("glimmer", -10, 1, 0.065);
  EXPECT_EQ(root->pick, (after + 1) % 16);

  root->muted = true;
  root->clock += 1;
  // If a muted cue renewed the stamp, the first cue after unmuting, at the same clock, would be
  // throttled away.
  double stamp = root->last_effect["glimmer"];
  root->cue("glimmer", -10, 1, 0.065);
  EXPECT_DOUBLE_EQ(root->last_effect["glimmer"], stamp);
  root->muted = false;
  int before = root->pick;
  root->cue("glimmer", -10, 1, 0.065);
  EXPECT_EQ(root->pick, (before + 1) % 16);

  // Two stacks in one step give one chime; two hits on the shields 0.3 s apart give two.
  root->clock += 1;
  before = root->pick;
  drain({{EventKind::STACK, {0, 0.5f}, int64_t(2)}, {EventKind::STACK, {0, 0.5f}, int64_t(3)}});
  EXPECT_EQ(root->pick, (before + 1) % 16);
  before = root->pick;
  drain({{EventKind::OUCH, {0, 0}, std::string("痛")}});
  root->clock += 0.3;
  drain({{EventKind::OUCH, {0, 0}, std::string("痛")}});
  EXPECT_EQ(root->pick, (before + 2) % 16);
  EXPECT_DOUBLE_EQ(root->hit_flash, 0.4);
}

TEST_F(EffectsTest, UnknownAndVoiceKeysPlayNothing) {
  // A key that plays nothing must not use up a voice either, so pick stays put.
  int before = root->pick;
  for (const char* key : {"no_such_sound", "ws_voice_tap", "spark_hello"}) root->cue(key);
  EXPECT_EQ(root->pick, before);
}

TEST_F(EffectsTest, TheParticleListKeepsTheNewest216) {
  root->feedback.clear();
  // The radius carries the loop index, which shows who survived: 300 emitted less 216 kept drops 0
  // to 83 and leaves 84 in front.
  for (int i = 0; i < 300; ++i) root->emit("spark", {0, 0}, Style::GOLD, i, 1);
  ASSERT_EQ(root->feedback.size(), 216u);
  EXPECT_DOUBLE_EQ(root->feedback.front().r, 300 - 216);
  EXPECT_DOUBLE_EQ(root->feedback.back().r, 299);
  for (const Particle& p : root->feedback) {
    EXPECT_GE(p.spin, 0);
    EXPECT_LT(p.spin, 6.2832);
  }
}

TEST_F(EffectsTest, EventsBecomeParticlesAndNotices) {
  root->feedback.clear();
  // This copy is compared with the race's own generator further down, by drawing one number from
  // each.
  Pcg32 model_rng = root->race->rng;
  drain({{EventKind::HIT, {0.2f, 0.4f}, 0.5}});
  ASSERT_TRUE(last("burst"));
  EXPECT_DOUBLE_EQ(last("burst")->r, 89);
  drain({{EventKind::HIT, {0.2f, 0.4f}, 0.2}});
  EXPECT_NEAR(last("burst")->r, 36, 1e-9);
  Vec2 at = root->project({0.2f, 0.4f}) - Vec2{0, 18};
  EXPECT_EQ(last("burst")->at, at);

  size_t n = root->feedback.size();
  root->race->kos = 7;
  drain({{EventKind::POP, {0, 0.5f}, true}});  // the boss: no spark
  EXPECT_EQ(root->feedback.size(), n);
  drain({{EventKind::POP, {0, 0.5f}, false}});
  ASSERT_EQ(root->feedback.size(), n + 1);
  EXPECT_NEAR(last("spark")->r, 23 * Style::size_at(0.5f), 1e-5);

  drain({{EventKind::BREAK, {0, 0.3f}, std::string("case")}});
  int shards = 0;
  // The count covers all shards since the list was cleared, so it also shows that the hits and
  // pops above added none.
  for (const Particle& p : root->feedback) shards += p.type == "shard";
  EXPECT_EQ(shards, 15);
  EXPECT_EQ(root->race->rng.next_u32(), model_rng.next_u32());  // effects never draw from the model

  drain({{EventKind::FIRE, {0, 0.04f}, 0.4}});
  EXPECT_DOUBLE_EQ(root->swat, 0.4);
  EXPECT_TRUE(root->fly_sound);
  drain({{EventKind::WAVE, {0, 0}, int64_t(5)}});
  EXPECT_EQ(root->notice, "最后一波   守住！");
  EXPECT_EQ(root->notice_color, Style::RED);
  drain({{EventKind::BOSS, {0, 0.85f}, std::string("岩壳王")}});
  EXPECT_EQ(root->notice, "岩壳王   出没！");
  drain({{EventKind::FREED, {0.3f, 0.5f}, std::string("阿栗")}});
  EXPECT_EQ(root->notice, "阿栗已登船，暴走充能！");
  EXPECT_DOUBLE_EQ(root->recovering, 2.0);
  EXPECT_TRUE(root->race->events.empty());
}

}  // namespace
}  // namespace qv
