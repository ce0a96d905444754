/*
 * Plays a sample or a stream through an OpenAL source acquired from the device, or silently on a
 * clock when no source can be had. play() sets up the source, and update() must then run regularly
 * to refill the stream's queue, notice the end and advance the silent clock. release() gives up
 * the source and buffers but leaves playing_ alone, so a sound can go on without them.
 */
#include "platform/sound_player.h"

#include <algorithm>
#include <cmath>

#include <AL/al.h>

namespace qv {

namespace {
// Four buffers of 8192 frames hold about 0.7 s at 44.1 kHz: plenty between two frames.
constexpr int STREAM_BUFFERS = 4;
constexpr int64_t CHUNK_FRAMES = 8192;

ALint source_state(unsigned source) {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}
}  // namespace

SoundPlayer::SoundPlayer(AudioDevice* device) : device_(device) {
  if (device_) device_->attach(this);
}

SoundPlayer::~SoundPlayer() {
  release();
  if (device_) device_->detach(this);
}

void SoundPlayer::set_sample(std::shared_ptr<Sample> sample) {
  // Lets go of the source while the old sample is still held. The reader goes too, as it belongs
  // to the previous stream.
  stop();
  stream_.reset();
  reader_.reset();
  sample_ = std::move(sample);
}

void SoundPlayer::set_stream(std::shared_ptr<Stream> stream) {
  stop();
  sample_.reset();
  reader_.reset();
  stream_ = std::move(stream);
}

double SoundPlayer::length() const {
  return sample_ ? sample_->length() : stream_ ? stream_->length() : 0;
}

double SoundPlayer::loop_start() const {
  double at = stream_ ? stream_->loop_offset : 0;
  // An offset outside the sound counts as 0, which keeps len - loop_start() above zero for the
  // fmod calls.
  return at > 0 && at < length() ? at : 0;
}

void SoundPlayer::play(double from) {
  stop();
  double len = length();
  // Written as a negated test so that NaN is caught too, as in the next line.
  if (!(len > 0)) return;
  if (!(from > 0)) from = 0;
  if (from >= len) {
    if (!looping()) return;
    // With a length of 10 and a loop start of 4, 17 becomes 4 + fmod(13, 6) = 5.
    from = loop_start() + std::fmod(from - loop_start(), len - loop_start());
  }
  playing_ = true;
  clock_ = from;
  // playing_ and clock_ are already set, so without a source update() carries the sound on.
  if (!device_ || !(source_ = device_->acquire_source())) return;
  alSourcef(source_, AL_GAIN, db_to_gain(volume_db_));
  alSourcef(source_, AL_PITCH, float(pitch_));
  bool ready;
  if (sample_) {
    unsigned buffer = device_->buffer_for(*sample_);
    ready = buffer != 0;
    if (ready) {
      alSourcei(source_, AL_BUFFER, ALint(buffer));
      alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
      alSourcei(source_, AL_SAMPLE_OFFSET, ALint(from * sample_->rate()));
    }
  } else {
    ready = start_stream(int64_t(from * stream_->rate()));
  }
  if (!ready) {
    release();  // goes on silently, on the clock
    return;
  }
  // When paused, the source stays in AL_INITIAL: position() then answers from clock_, and
  // set_paused(false) starts it.
  if (!paused_) alSourcePlay(source_);
}

void SoundPlayer::stop() {
  release();
  playing_ = false;
  clock_ = 0;
}

double SoundPlayer::position() const {
  if (!playing_) return 0;
  if (!source_ || source_state(source_) == AL_INITIAL) return clock_;
  ALint offset = 0;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  if (sample_) return double(offset) / sample_->rate();
  // A streaming source counts its offset from the first buffer still queued.
  for (const Chunk& c : queued_) {
    // With chunks of 8192 frames starting at 8192 and 16384, offset 10000 lies 1808 into the
    // second, at frame 18192. Each chunk keeps its own start, so this holds across a loop as well.
    if (offset < c.frames) return double(c.start + offset) / stream_->rate();
    offset -= ALint(c.frames);
  }
  return double(cursor_) / stream_->rate();
}

void SoundPlayer::set_paused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  if (!source_) return;
  ALint state = source_state(source_);
  if (paused && state == AL_PLAYING) alSourcePause(source_);
  // A sound that ended meanwhile is left for update() to reap, not started again.
  if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(source_);
}

void SoundPlayer::set_volume_db(double db) {
  volume_db_ = std::isnan(db) ? SILENT_DB : db;
  if (source_) alSourcef(source_, AL_GAIN, db_to_gain(volume_db_));
}

void SoundPlayer::set_pitch_scale(double pitch) {
  // NaN needs its own case, since std::clamp would hand it back unchanged.
  pitch_ = std::isnan(pitch) ? 1.0 : std::clamp(pitch, MIN_PITCH, MAX_PITCH);
  if (source_) alSourcef(source_, AL_PITCH, float(pitch_));
}

void SoundPlayer::set_loop(bool loop) {
  loop_ = loop;
  // Streams are left out because AL_LOOPING would repeat the queued buffers; fill() loops them by
  // seeking.
  if (source_ && sample_) alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void SoundPlayer::update(double dt) {
  if (!playing_ || paused_) return;
  if (!source_) {
    // Scaled by pitch, as a source at pitch 2 would also cover two seconds of sound in one.
    clock_ += dt * pitch_;
    double len = length();
    if (clock_ < len) return;
    if (looping()) clock_ = loop_start() + std::fmod(clock_ - loop_start(), len - loop_start());
    else stop();
    return;
  }
  if (source_state(source_) == AL_STOPPED) {
    if (stream_) {
      // Starved (a long frame) rather than finished: refill and go on.
      refill();
      if (!queued_.empty()) {
        alSourcePlay(source_);
        return;
      }
    }
    // A sample that stopped has ended; a stream gets here only when refill() left nothing queued.
    stop();
    return;
  }
  if (stream_) refill();
}

void SoundPlayer::detach_device() {
  // release() still needs device_, so the pointer is cleared after it.
  release();
  device_ = nullptr;
}

void SoundPlayer::release() {
  if (source_) device_->release_source(source_);
  source_ = 0;
  // Comes after the source is given back, since OpenAL refuses to delete buffers still attached to
  // one. Only stream buffers are listed here; a sample's buffer comes from the device.
  if (!buffers_.empty()) alDeleteBuffers(ALsizei(buffers_.size()), buffers_.data());
  buffers_.clear();
  queued_.clear();
}

bool SoundPlayer::start_stream(int64_t frame) {
  // The reader is kept between plays of the same stream, so a replay only seeks.
  if (!reader_ && !stream_->path().empty()) reader_ = OggReader::open_file(stream_->path());
  if (!reader_ || !reader_->seek(frame)) return false;
  cursor_ = frame;
  decoded_all_ = false;
  // Clears any earlier error, so the test below sees only that of alGenBuffers.
  alGetError();
  buffers_.resize(STREAM_BUFFERS);
  alGenBuffers(STREAM_BUFFERS, buffers_.data());
  if (alGetError() != AL_NO_ERROR) {
    buffers_.clear();
    return false;
  }
  // A short stream may leave some buffers unfilled; they stay in buffers_ for release() to delete.
  for (unsigned b : buffers_)
    if (!fill(b)) break;
  return !queued_.empty();
}

// Decodes the next chunk into buffer and queues it. Each chunk is one unbroken stretch of the
// stream; at the end of a looping stream the next chunk starts at the loop point, so the
// source plays straight through it without a gap.
bool SoundPlayer::fill(unsigned buffer) {
  const int ch = stream_->channels();
  std::vector<int16_t> pcm(size_t(CHUNK_FRAMES) * ch);
  int64_t got = reader_->read(pcm.data(), CHUNK_FRAMES);
  if (got == 0 && stream_->loop) {
    int64_t at = int64_t(loop_start() * stream_->rate());
    if (reader_->seek(at)) {
      cursor_ = at;
      got = reader_->read(pcm.data(), CHUNK_FRAMES);
    }
  }
  // Also reached when the loop point yields nothing, which ends decoding instead of seeking again
  // and again.
  if (got == 0) {
    decoded_all_ = true;
    return false;
  }
  // The size is in bytes: 8192 stereo frames of 16 bits make 32768. OpenAL copies the data, so pcm
  // may go afterwards.
  alBufferData(buffer, ch == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(), ALsizei(got * ch * 2),
               stream_->rate());
  alSourceQueueBuffers(source_, 1, &buffer);
  queued_.push_back({buffer, cursor_, got});
  cursor_ += got;
  return true;
}

void SoundPlayer::refill() {
  ALint done = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &done);
  // OpenAL hands buffers back oldest first, the order queued_ keeps. Once decoded_all_ is set they
  // are no longer refilled, so the queue drains and update() can stop.
  for (; done > 0 && !queued_.empty(); --done) {
    ALuint b = queued_.front().buffer;
    alSourceUnqueueBuffers(source_, 1, &b);
    queued_.pop_front();
    if (!decoded_all_) fill(b);
  }
}

}  // namespace qv
