#include <gtest/gtest.h>

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/audio.h"
#include "platform/sound_player.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A PCM WAV written by hand: a sine in every channel.
void write_wav(const fs::path& path, int channels, int rate, int bits, double seconds) {
  int frames = int(seconds * rate), bytes = bits / 8;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t data = uint32_t(frames * channels * bytes);
  out << "RIFF";
  u32(36 + data);
  out << "WAVEfmt ";
  u32(16), u16(1), u16(uint16_t(channels)), u32(uint32_t(rate)), u32(uint32_t(rate * channels * bytes));
  u16(uint16_t(channels * bytes)), u16(uint16_t(bits));
  out << "data";
  u32(data);
  for (int i = 0; i < frames; ++i) {
    double v = 0.5 * std::sin(2 * M_PI * 440 * i / rate);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) out.put(char(uint8_t(128 + v * 127)));
      else u16(uint16_t(int16_t(v * 32767)));
    }
  }
}

// Sound files made once for the whole program in a temporary folder.
struct Files {
  fs::path dir;
  fs::path beep, click, stereo8, tone, garbage, truncated;
  Files() {
    dir = fs::temp_directory_path() / ("qv_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    beep = dir / "beep.wav";
    write_wav(beep, 1, 22050, 16, 0.5);
    click = dir / "click.wav";
    write_wav(click, 1, 22050, 16, 0.05);
    stereo8 = dir / "stereo8.wav";
    write_wav(stereo8, 2, 11025, 8, 0.25);
    tone = dir / "tone.ogg";
    std::string cmd = "sox -n -r 22050 -c 1 '" + tone.string() + "' synth 1 sine 440 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) fs::copy_file(fs::path(QV_FIXTURES) / "audio/tone.ogg", tone);
    garbage = dir / "garbage.ogg";
    std::ofstream(garbage) << "this is not a sound";
    truncated = dir / "truncated.wav";
    std::ifstream in(beep, std::ios::binary);
    std::string head(30, '\0');
    in.read(head.data(), 30);
    std::ofstream(truncated, std::ios::binary) << head;
  }
  ~Files() { fs::remove_all(dir); }
};

const Files& files() {
  static Files f;
  return f;
}

void use_null_device() {
  setenv("ALSOFT_DRIVERS", "null", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(DbToGain, Table) {
  struct Case { double db; float gain; } cases[] = {
      {0, 1}, {-6.0206, 0.5f}, {-20, 0.1f}, {6.0206, 2}, {-79.9, 1.0116e-4f}, {-80, 0}, {-200, 0}, {NAN, 0}};
  for (auto c : cases) EXPECT_NEAR(db_to_gain(c.db), c.gain, c.gain * 1e-3 + 1e-7) << c.db;
}

TEST(Loading, SamplesAndStreams) {
  const Files& f = files();
  auto beep = Sample::load(f.beep);
  ASSERT_TRUE(beep);
  EXPECT_EQ(beep->channels(), 1);
  EXPECT_EQ(beep->rate(), 22050);
  EXPECT_NEAR(beep->length(), 0.5, 1e-4);

  auto stereo = Sample::load(f.stereo8);  // 8-bit stereo comes out as 16-bit stereo
  ASSERT_TRUE(stereo);
  EXPECT_EQ(stereo->channels(), 2);
  EXPECT_NEAR(stereo->length(), 0.25, 1e-3);

  auto ogg = Sample::load(f.tone);
  ASSERT_TRUE(ogg);
  EXPECT_NEAR(ogg->length(), 1.0, 1e-3);

  auto stream = Stream::open(f.tone);
  ASSERT_TRUE(stream);
  EXPECT_NEAR(stream->length(), 1.0, 1e-3);
  EXPECT_EQ(stream->path(), f.tone.string());
  EXPECT_FALSE(stream->loop);
}

TEST(Loading, BadFilesGiveNullAndAReason) {
  const Files& f = files();
  fs::path missing = f.dir / "missing.wav";
  for (const fs::path& p : {missing, f.garbage, f.truncated}) {
    std::string error;
    EXPECT_FALSE(Sample::load(p, &error)) << p;
    EXPECT_NE(error.find(p.string()), std::string::npos) << error;
  }
  for (const fs::path& p : {missing, f.garbage, f.beep}) {  // a WAV is no stream
    std::string error;
    EXPECT_FALSE(Stream::open(p, &error)) << p;
    EXPECT_FALSE(error.empty());
  }
}

TEST(SoundPlayer, PitchAndVolumeAreKeptSane) {
  SoundPlayer p(nullptr);
  struct Case { double in, out; } pitches[] = {{1.31, 1.31}, {0, SoundPlayer::MIN_PITCH},
      {-2, SoundPlayer::MIN_PITCH}, {100, SoundPlayer::MAX_PITCH}, {NAN, 1}};
  for (auto c : pitches) {
    p.set_pitch_scale(c.in);
    EXPECT_DOUBLE_EQ(p.pitch_scale(), c.out) << c.in;
  }
  p.set_volume_db(NAN);
  EXPECT_EQ(db_to_gain(p.volume_db()), 0);
}

// Every behaviour runs twice: on the real backend over OpenAL's null device, and silent as on
// a headless display. Both must look the same to the game.
class Playback : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    use_null_device();
    device = std::make_unique<AudioDevice>(headless());
    ASSERT_EQ(device->enabled(), !headless()) << device->error();
  }
  bool headless() const { return GetParam(); }

  // Frames of 10 ms until done() holds, for at most `seconds`.
  template <class F>
  bool pump_until(F done, double seconds = 3) {
    for (int i = 0; i < seconds * 100; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      device->update(0.01);
    }
    return done();
  }
  void pump(double seconds) {
    pump_until([] { return false; }, seconds);
  }

  std::unique_ptr<AudioDevice> device;
};

INSTANTIATE_TEST_SUITE_P(Modes, Playback, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Silent" : "NullDevice"; });

TEST_P(Playback, PlayPauseStop) {
  auto beep = Sample::load(files().beep);
  SoundPlayer p;
  EXPECT_FALSE(p.playing());
  p.play();  // nothing to play yet
  EXPECT_FALSE(p.playing());

  p.set_sample(beep);
  p.play();
  EXPECT_TRUE(p.playing());
  ASSERT_TRUE(pump_until([&] { return p.position() > 0.05; }));

  p.set_paused(true);
  double held = p.position();
  pump(0.1);
  EXPECT_TRUE(p.playing());
  EXPECT_TRUE(p.paused());
  EXPECT_NEAR(p.position(), held, 1e-3);

  p.set_paused(false);
  EXPECT_TRUE(pump_until([&] { return p.position() > held + 0.05; }));

  p.stop();
  EXPECT_FALSE(p.playing());
  EXPECT_EQ(p.position(), 0);
}

TEST_P(Playback, FinishedSampleIsNotPlayingAndLoopedOneIs) {
  auto click = Sample::load(files().click);
  SoundPlayer once, looped;
  once.set_sample(click);
  looped.set_sample(click);
  looped.set_loop(true);
  once.play();
  looped.play();
  EXPECT_TRUE(pump_until([&] { return !once.playing(); }));
  pump(0.1);  // two more lengths of the click
  EXPECT_TRUE(looped.playing());
  EXPECT_LT(looped.position(), click->length());
}

TEST_P(Playback, PlayFromAnOffsetAndWhilePaused) {
  auto beep = Sample::load(files().beep);
  SoundPlayer p;
  p.set_sample(beep);
  p.set_paused(true);
  p.play(0.3);
  EXPECT_TRUE(p.playing());
  pump(0.05);
  EXPECT_NEAR(p.position(), 0.3, 1e-3);  // waits for the unpause
  p.set_paused(false);
  EXPECT_TRUE(pump_until([&] { return p.position() > 0.35; }));

  p.play(5);  // past the end of a sound that does not loop
  EXPECT_FALSE(p.playing());
}

TEST_P(Playback, StreamLoopsFromItsLoopOffset) {
  auto tone = Stream::open(files().tone);
  ASSERT_TRUE(tone);
  auto looped = std::make_shared<Stream>(*tone);  // copies share the data, not the settings
  looped->loop = true;
  looped->loop_offset = 0.5;
  EXPECT_FALSE(tone->loop);

  SoundPlayer once, loop;
  once.set_stream(tone);
  loop.set_stream(looped);
  for (SoundPlayer* p : {&once, &loop}) p->set_pitch_scale(8);  // a second of music in 1/8 s
  once.play(0.2);
  loop.play(0.2);
  EXPECT_NEAR(loop.position(), 0.2, 0.02);
  EXPECT_TRUE(pump_until([&] { return !once.playing(); }));
  pump(0.2);
  ASSERT_TRUE(loop.playing());
  for (int i = 0; i < 20; ++i) {
    pump(0.02);
    EXPECT_GE(loop.position(), 0.5 - 1e-3);
    EXPECT_LT(loop.position(), 1.0);
  }
}

TEST_P(Playback, ReplacingTheSoundStopsIt) {
  SoundPlayer p;
  p.set_sample(Sample::load(files().beep));
  p.play();
  p.set_stream(Stream::open(files().tone));
  EXPECT_FALSE(p.playing());
  EXPECT_FALSE(p.sample());
  p.play();
  EXPECT_TRUE(p.playing());
}

TEST_P(Playback, MuteKeepsPlayersRunning) {
  auto beep = Sample::load(files().beep);
  SoundPlayer p;
  p.set_sample(beep);
  p.play();
  device->set_muted(true);
  EXPECT_TRUE(device->muted());
  if (!headless()) {
    float gain = -1;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 0);
  }
  EXPECT_TRUE(pump_until([&] { return p.position() > 0.05; }));
  device->set_muted(false);
  EXPECT_FALSE(device->muted());
}

TEST_P(Playback, PlayersOutliveTheDevice) {
  auto p = std::make_unique<SoundPlayer>();
  p->set_sample(Sample::load(files().beep));
  p->play();
  device.reset();
  EXPECT_TRUE(p->playing());
  p->stop();
  p->play();
  p.reset();
}

// The device is opened with sources for fewer voices than the library's default, to
// save its mixing state: every player the game can have sounding at once (16 cue
// players, eight impact players, two music players and the voice) still gets one.
TEST(NullDevice, EveryPlayerTheGameHasSoundsAtOnce) {
  use_null_device();
  AudioDevice device(false);
  ASSERT_TRUE(device.enabled()) << device.error();
  auto beep = Sample::load(files().beep);
  ASSERT_TRUE(beep);
  std::vector<std::unique_ptr<SoundPlayer>> players;
  for (int i = 0; i < 16 + 8 + 2 + 1; ++i) {
    players.push_back(std::make_unique<SoundPlayer>());
    players.back()->set_sample(beep);
    players.back()->set_loop(true);
    players.back()->play();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (auto& p : players) EXPECT_GT(p->position(), 0.02) << "a player went without a source";
}

// On the real backend sounds run in the mixer's time, without update(); the silent one
// stands still until update(). Sources go back to the pool when players die, so the
// device never runs out of them.
TEST(NullDevice, SourcesArePooledAndReallyPlay) {
  use_null_device();
  AudioDevice device(false);
  ASSERT_TRUE(device.enabled()) << device.error();
  auto beep = Sample::load(files().beep);
  std::vector<std::unique_ptr<SoundPlayer>> voices;
  for (int i = 0; i < 400; ++i) {
    voices.push_back(std::make_unique<SoundPlayer>());
    voices.back()->set_sample(beep);
    voices.back()->play();
    if (voices.size() > 16) voices.erase(voices.begin());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (auto& v : voices) EXPECT_GT(v->position(), 0.02);

  AudioDevice silent(true);
  SoundPlayer still(&silent);
  still.set_sample(beep);
  still.play();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(still.position(), 0);
  silent.update(0.05);
  EXPECT_NEAR(still.position(), 0.05, 1e-9);
}

// Listening to the mix: a loopback device renders what the players send, 10 ms at a time
// with an update between, as frames would.
class Mix : public ::testing::Test {
 protected:
  static constexpr int RATE = 22050;
  void SetUp() override {
    device = AudioDevice::loopback(RATE);
    ASSERT_TRUE(device->enabled()) << device->error();
  }
  std::vector<int16_t> listen(double seconds) {
    std::vector<int16_t> out(size_t(seconds * RATE));
    for (size_t at = 0; at < out.size(); at += RATE / 100) {
      device->render(out.data() + at, int(std::min<size_t>(RATE / 100, out.size() - at)));
      device->update(0.01);
    }
    return out;
  }
  // The loudest sample of the second half: gain changes glide over the first few samples.
  static int peak(const std::vector<int16_t>& pcm) {
    int p = 0;
    for (size_t i = pcm.size() / 2; i < pcm.size(); ++i) p = std::max(p, std::abs(int(pcm[i])));
    return p;
  }
  std::unique_ptr<AudioDevice> device;
};

TEST_F(Mix, VolumeMuteAndStopReachTheOutput) {
  SoundPlayer p;
  p.set_sample(Sample::load(files().beep));
  p.set_loop(true);
  p.play();
  int full = peak(listen(0.1));
  ASSERT_GT(full, 10000);  // the beep peaks at half of full scale
  p.set_volume_db(-6.0206);
  EXPECT_NEAR(peak(listen(0.1)), full / 2, full * 0.03);
  p.set_volume_db(SILENT_DB);
  EXPECT_LE(peak(listen(0.1)), 2);  // dither
  p.set_volume_db(0);
  device->set_muted(true);
  EXPECT_LE(peak(listen(0.1)), 2);  // dither
  device->set_muted(false);
  EXPECT_NEAR(peak(listen(0.1)), full, full * 0.03);
  p.stop();
  EXPECT_LE(peak(listen(0.1)), 2);  // dither
}

// A 440 Hz sine of exactly one second repeats in phase from 0.5 s, so a seamless loop leaves
// the wave unbroken: no jump larger than the sine's own steepest step and no stretch of
// silence.
TEST_F(Mix, StreamLoopsWithoutAGap) {
  auto tone = Stream::open(files().tone);
  ASSERT_TRUE(tone);
  tone->loop = true;
  tone->loop_offset = 0.5;
  SoundPlayer p;
  p.set_stream(tone);
  p.play();
  std::vector<int16_t> pcm = listen(3.0);  // the whole file and four loops
  int amplitude = peak(pcm);
  ASSERT_GT(amplitude, 10000);
  double steepest = amplitude * 2 * M_PI * 440 / RATE;
  int quiet_run = 0, longest_quiet = 0;
  double worst_step = 0;
  for (size_t i = RATE / 10; i < pcm.size(); ++i) {  // past the attack of the first note
    worst_step = std::max(worst_step, std::abs(double(pcm[i]) - pcm[i - 1]));
    quiet_run = std::abs(int(pcm[i])) < amplitude / 10 ? quiet_run + 1 : 0;
    longest_quiet = std::max(longest_quiet, quiet_run);
  }
  EXPECT_LT(worst_step, steepest * 1.3);
  EXPECT_LE(longest_quiet, 3);
  EXPECT_TRUE(p.playing());
}

TEST_F(Mix, StreamGoesOnAfterALongFrame) {
  auto tone = Stream::open(files().tone);
  ASSERT_TRUE(tone);
  tone->loop = true;
  SoundPlayer p;
  p.set_stream(tone);
  p.play();
  std::vector<int16_t> starved(size_t(RATE) * 2);  // longer than every queued buffer together
  device->render(starved.data(), int(starved.size()));
  device->update(2.0);
  EXPECT_TRUE(p.playing());
  EXPECT_GT(peak(listen(0.2)), 10000);
}

}  // namespace
}  // namespace qv
