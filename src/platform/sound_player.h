// A node that plays one sample or one stream at a time.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/node.h"

namespace qv {

class SoundPlayer : public Node {
 public:
  static constexpr double MIN_PITCH = 0.01;
  static constexpr double MAX_PITCH = 8.0;

  // Without a device the player keeps its state but its clock stands still.
  explicit SoundPlayer(AudioDevice* device = AudioDevice::instance());
  ~SoundPlayer() override;

  // Giving a new sound stops the one playing. A player holds a sample or a stream, not both.
  void set_sample(std::shared_ptr<Sample> sample);
  void set_stream(std::shared_ptr<Stream> stream);
  const std::shared_ptr<Sample>& sample() const { return sample_; }
  const std::shared_ptr<Stream>& stream() const { return stream_; }

  // Starts from `from` seconds. Pausing is separate: a paused player that is told to play
  // starts when it is unpaused.
  void play(double from = 0);
  void stop();
  // True from play() until stop() or the end of a sound that does not loop, paused or not.
  bool playing() const { return playing_; }
  double position() const;  // seconds into the sound; 0 when not playing

  void set_paused(bool paused);
  bool paused() const { return paused_; }

  void set_volume_db(double db);
  double volume_db() const { return volume_db_; }
  void set_pitch_scale(double pitch);  // clamped to MIN_PITCH..MAX_PITCH
  double pitch_scale() const { return pitch_; }
  // Loops a sample; a stream loops by its own settings.
  void set_loop(bool loop);
  bool loop() const { return loop_; }

 private:
  friend class AudioDevice;
  struct Chunk {
    unsigned buffer;
    int64_t start;  // first frame of the stream held by the buffer
    int64_t frames;
  };

  void update(double dt);
  void detach_device();
  void release();
  bool looping() const { return stream_ ? stream_->loop : loop_; }
  double length() const;
  double loop_start() const;
  bool start_stream(int64_t frame);
  bool fill(unsigned buffer);
  void refill();

  AudioDevice* device_;
  std::shared_ptr<Sample> sample_;
  std::shared_ptr<Stream> stream_;
  bool playing_ = false;
  bool paused_ = false;
  bool loop_ = false;
  double volume_db_ = 0;
  double pitch_ = 1;
  double clock_ = 0;  // position while no source plays it, and the start of the last play

  unsigned source_ = 0;
  std::unique_ptr<OggReader> reader_;
  std::vector<unsigned> buffers_;
  std::deque<Chunk> queued_;
  int64_t cursor_ = 0;  // next frame the reader decodes
  bool decoded_all_ = false;
};

}  // namespace qv
