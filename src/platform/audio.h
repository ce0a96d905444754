// The sound backend: the output device, fully loaded samples and streamed Ogg music.
// The rules (pools, throttles, crossfades, ducking) live in game code; this only plays.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <AL/alc.h>

namespace qv {

class AudioDevice;
class SoundPlayer;

constexpr double SILENT_DB = -80.0;  // this level or lower is silence

// Linear gain of a level in decibels: 10^(dB/20), 0 at SILENT_DB or lower (and for NaN).
float db_to_gain(double db);

using AudioBytes = std::shared_ptr<const std::vector<unsigned char>>;

// A short sound decoded fully into 16-bit PCM and shared by every player that plays it.
class Sample {
 public:
  // WAV or Ogg Vorbis, told apart by content. nullptr (with the reason in error) for a
  // missing or broken file.
  static std::shared_ptr<Sample> load(const std::string& path, std::string* error = nullptr);
  // `seconds` of silence, mono: for tests.
  static std::shared_ptr<Sample> blank(double seconds, int rate = 44100);
  ~Sample();

  int channels() const { return channels_; }  // 1 or 2
  int rate() const { return rate_; }
  int64_t frames() const { return int64_t(pcm_.size()) / channels_; }
  double length() const { return double(frames()) / rate_; }

 private:
  friend class AudioDevice;
  int channels_ = 1;
  int rate_ = 44100;
  std::vector<int16_t> pcm_;
  // The device buffer holding pcm_, uploaded on first play; owner_ expires with the device.
  unsigned buffer_ = 0;
  std::weak_ptr<AudioDevice*> owner_;
};

// An Ogg Vorbis file decoded while it plays, read from the file as it goes (a track is
// megabytes encoded): a stream holds only what its header told. Copies are cheap.
class Stream {
 public:
  static std::shared_ptr<Stream> open(const std::string& path, std::string* error = nullptr);
  // A stream of `seconds` of silence with no data behind it: a player runs it on its clock
  // alone. For tests, and for lengths known without decoding.
  static std::shared_ptr<Stream> blank(double seconds, int rate = 44100);

  bool loop = false;
  double loop_offset = 0;  // seconds; where a loop starts again

  const std::string& path() const { return path_; }
  int channels() const { return channels_; }
  int rate() const { return rate_; }
  int64_t frames() const { return frames_; }
  double length() const { return double(frames_) / rate_; }

 private:
  std::string path_;
  int channels_ = 1;
  int rate_ = 44100;
  int64_t frames_ = 0;
};

// Decodes Ogg Vorbis from memory into interleaved 16-bit PCM.
class OggReader {
 public:
  // nullptr (with the reason in error) unless the data is Ogg Vorbis with one or two channels.
  static std::unique_ptr<OggReader> open(AudioBytes data, std::string* error = nullptr);
  // The same, reading the file as decoding goes on; nullptr also when it cannot be opened.
  static std::unique_ptr<OggReader> open_file(const std::string& path, std::string* error = nullptr);
  ~OggReader();
  OggReader(const OggReader&) = delete;
  OggReader& operator=(const OggReader&) = delete;

  int channels() const { return channels_; }
  int rate() const { return rate_; }
  int64_t frames() const { return frames_; }
  // Fills up to `frames` frames; fewer only at the end of the data.
  int64_t read(int16_t* out, int64_t frames);
  bool seek(int64_t frame);

 private:
  struct File;
  OggReader() = default;
  static std::unique_ptr<OggReader> start(std::unique_ptr<File> file, std::string* error);
  std::unique_ptr<File> file_;
  int channels_ = 1;
  int rate_ = 44100;
  int64_t frames_ = 0;
};

// The program's one output. Headless, or when no device opens, it runs silent: players keep
// their state and their positions advance on the clock driven by update(), but nothing is
// sent to a device.
class AudioDevice {
 public:
  explicit AudioDevice(bool headless);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Mixes into memory, mono 16-bit at `rate`, instead of into a device: render() hands out
  // the output, so tests can listen to what the players send.
  static std::unique_ptr<AudioDevice> loopback(int rate);
  void render(int16_t* out, int frames);

  // The first device made and still alive; new players attach to it.
  static AudioDevice* instance() { return instance_; }

  bool enabled() const { return context_ != nullptr; }
  const std::string& error() const { return error_; }  // why a device that was asked for is silent

  // Master mute, through the listener's gain.
  void set_muted(bool muted);
  bool muted() const { return muted_; }

  // Once per frame: refills streams, reaps finished sounds, advances silent players.
  void update(double dt);

 private:
  friend class SoundPlayer;
  friend class Sample;
  AudioDevice();
  void open(ALCdevice* device, const ALCint* attributes);
  unsigned acquire_source();  // 0 when none can be had
  void release_source(unsigned source);
  unsigned buffer_for(Sample& sample);  // 0 when it can't be uploaded
  void free_buffer(unsigned buffer);
  void attach(SoundPlayer* player);
  void detach(SoundPlayer* player);

  static AudioDevice* instance_;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::string error_;
  bool muted_ = false;
  std::vector<unsigned> free_sources_;
  std::vector<unsigned> sample_buffers_;
  std::vector<SoundPlayer*> players_;
  std::shared_ptr<AudioDevice*> self_ = std::make_shared<AudioDevice*>(this);
};

}  // namespace qv
