/*
 * Loads sound files as 16-bit PCM and hands them to OpenAL, whose context, sources and sample
 * buffers the device owns. Samples are decoded whole and uploaded on the first buffer_for(), while
 * a Stream keeps only header facts and leaves decoding to an OggReader. Players register through
 * attach(), borrow sources with acquire_source() and give them back with release_source(). With no
 * context, source and buffer requests give 0. A sample and its device may die in either order,
 * because the sample holds only a weak pointer to the device's self_.
 */
#include "platform/audio.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <AL/al.h>
#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#include <AL/efx.h>
#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include "platform/sound_player.h"

namespace qv {

AudioDevice* AudioDevice::instance_ = nullptr;

float db_to_gain(double db) {
  // Written as a negated test so that NaN ends here too; db <= SILENT_DB would let it through to
  // pow(). Above the floor, -20 dB gives 10^-1 = 0.1.
  if (!(db > SILENT_DB)) return 0;
  return float(std::pow(10.0, db / 20.0));
}

namespace {

// Null means the file could not be opened. An empty file gives a non-null, empty vector, which
// Sample::load() then refuses as neither format.
AudioBytes read_file(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  auto bytes = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>());
  return bytes;
}

bool starts_with(const std::vector<unsigned char>& bytes, const char* magic) {
  size_t n = std::strlen(magic);
  // The size test comes first so that memcmp() never reads past a file shorter than the magic.
  return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// WAV through SDL, converted to 16-bit mono or stereo at the file's rate.
bool decode_wav(const std::vector<unsigned char>& bytes, int& channels, int& rate,
                std::vector<int16_t>& pcm, std::string& why) {
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // The 1 lets SDL close the memory reader, on failure as well. From here on buf belongs to SDL
  // and each way out must free it.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &spec, &buf, &len)) {
    why = SDL_GetError();
    return false;
  }
  if (spec.freq <= 0 || spec.channels == 0) {
    why = "no sound in the file";
    SDL_FreeWAV(buf);
    return false;
  }
  // Mono stays mono and anything wider is mixed to stereo. Source and target rates are the same
  // below, so nothing is resampled.
  channels = spec.channels == 1 ? 1 : 2;
  rate = spec.freq;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, Uint8(channels),
                        spec.freq) < 0) {
    why = SDL_GetError();
    SDL_FreeWAV(buf);
    return false;
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate size: 1000 bytes
  // of 8-bit mono need 2000 as 16-bit.
  std::vector<Uint8> work(size_t(len) * std::max(1, cvt.len_mult));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = work.data();
  cvt.len = int(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    why = SDL_GetError();
    return false;
  }
  size_t bytes_out = cvt.needed ? size_t(cvt.len_cvt) : size_t(len);
  // Rounds down to whole frames: 10 bytes of stereo are 10 / 4 = 2 frames, so 4 samples, and the
  // last 2 bytes are dropped.
  pcm.resize(bytes_out / (2 * channels) * channels);
  std::memcpy(pcm.data(), work.data(), pcm.size() * 2);
  return true;
}

}  // namespace

// ---- OggReader ----

struct OggReader::File {
  AudioBytes data;  // in memory, or
  FILE* fp = nullptr;  // read as decoding goes
  size_t pos = 0;
  OggVorbis_File vf;
  // Set once vf has been opened, and so must be given to ov_clear().
  bool is_open = false;

  ~File() {
    // vorbisfile gets no close callback, so the handle is closed here and nowhere else.
    if (fp) std::fclose(fp);
  }
  // Follows fread(): returns whole items, not bytes. With 10 bytes left, size 4 and count 5, it
  // copies 2 items and moves pos by 8. At the end it returns 0.
  static size_t read(void* out, size_t size, size_t count, void* self) {
    auto* f = static_cast<File*>(self);
    if (size == 0) return 0;
    if (f->fp) return std::fread(out, size, count, f->fp);
    size_t n = std::min(count, (f->data->size() - f->pos) / size);
    std::memcpy(out, f->data->data() + f->pos, n * size);
    f->pos += n * size;
    return n;
  }
  static int seek(void* self, ogg_int64_t offset, int whence) {
    auto* f = static_cast<File*>(self);
    if (f->fp) return fseeko(f->fp, off_t(offset), whence) == 0 ? 0 : -1;
    ogg_int64_t base = whence == SEEK_CUR ? ogg_int64_t(f->pos)
                       : whence == SEEK_END ? ogg_int64_t(f->data->size())
                                            : 0;
    ogg_int64_t to = base + offset;
    // Landing exactly on the end is allowed, since vorbisfile seeks there to learn the length.
    // Keeping pos within the data also keeps the subtraction in read() from wrapping.
    if (to < 0 || to > ogg_int64_t(f->data->size())) return -1;
    f->pos = size_t(to);
    return 0;
  }
  static long tell(void* self) {
    auto* f = static_cast<File*>(self);
    return f->fp ? long(ftello(f->fp)) : long(f->pos);
  }
};

// The reader shares ownership of the bytes, so the caller may let go of its own pointer.
std::unique_ptr<OggReader> OggReader::open(AudioBytes data, std::string* error) {
  if (!data) {
    if (error) *error = "no data";
    return nullptr;
  }
  auto file = std::make_unique<File>();
  file->data = std::move(data);
  return start(std::move(file), error);
}

std::unique_ptr<OggReader> OggReader::open_file(const std::string& path, std::string* error) {
  auto file = std::make_unique<File>();
  file->fp = std::fopen(path.c_str(), "rb");
  if (!file->fp) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  return start(std::move(file), error);
}

// Shared end of both open functions. The reader owns the File before anything can fail, so an
// early return also closes the handle and frees the data.
std::unique_ptr<OggReader> OggReader::start(std::unique_ptr<File> file, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return nullptr;
  };
  std::unique_ptr<OggReader> r(new OggReader);
  r->file_ = std::move(file);
  ov_callbacks cb{&File::read, &File::seek, nullptr, &File::tell};
  // vf keeps the File's address for its callbacks. The File therefore lives on the heap and stays
  // in place for the reader's whole life.
  if (ov_open_callbacks(r->file_.get(), &r->file_->vf, nullptr, 0, cb) < 0) return fail("not an Ogg Vorbis file");
  // Must come before the format checks, so that refusing a file with, say, six channels still
  // clears vf.
  r->file_->is_open = true;
  vorbis_info* info = ov_info(&r->file_->vf, -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0)
    return fail("only mono or stereo Ogg Vorbis is supported");
  r->channels_ = info->channels;
  r->rate_ = int(info->rate);
  // ov_pcm_total() returns a negative code when the length can't be told; that becomes 0 frames.
  r->frames_ = std::max<ogg_int64_t>(0, ov_pcm_total(&r->file_->vf, -1));
  return r;
}

OggReader::~OggReader() {
  // Runs before file_ is destroyed, so the decoder is cleared while its data or handle still
  // exists.
  if (file_ && file_->is_open) ov_clear(&file_->vf);
}

int64_t OggReader::read(int16_t* out, int64_t frames) {
  const int big_endian = std::endian::native == std::endian::big;
  // Counted in bytes: 8192 stereo frames are 8192 * 2 * 2 = 32768. ov_read() may return far less
  // than asked, hence the loop.
  int64_t want = frames * channels_ * 2, got = 0;
  auto* dst = reinterpret_cast<char*>(out);
  while (got < want) {
    int section = 0;
    long n = ov_read(&file_->vf, dst + got, int(std::min<int64_t>(want - got, 1 << 16)), big_endian, 2, 1,
                     &section);
    if (n == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
    // Zero is the end of the data and a negative value an error. Both stop here, and the frames
    // decoded so far are returned.
    if (n <= 0) break;
    got += n;
  }
  return got / (2 * channels_);
}

bool OggReader::seek(int64_t frame) { return ov_pcm_seek(&file_->vf, frame) == 0; }

// ---- Sample and Stream ----

std::shared_ptr<Sample> Sample::load(const std::string& path, std::string* error) {
  // read_file() has already put the path in its message, so this return adds nothing to it.
  AudioBytes bytes = read_file(path, error);
  if (!bytes) return nullptr;
  auto s = std::make_shared<Sample>();
  std::string why;
  if (starts_with(*bytes, "RIFF")) {
    if (!decode_wav(*bytes, s->channels_, s->rate_, s->pcm_, why)) s = nullptr;
  } else if (starts_with(*bytes, "OggS")) {
    auto reader = OggReader::open(bytes, &why);
    if (reader) {
      s->channels_ = reader->channels();
      s->rate_ = reader->rate();
      // Room for 8192 frames, which is 16384 values in stereo. The loop appends only what each
      // read returned and stops at 0.
      std::vector<int16_t> chunk(size_t(8192) * s->channels_);
      while (int64_t n = reader->read(chunk.data(), 8192))
        s->pcm_.insert(s->pcm_.end(), chunk.begin(), chunk.begin() + n * s->channels_);
    } else {
      s = nullptr;
    }
  } else {
    why = "neither WAV nor Ogg Vorbis";
    s = nullptr;
  }
  if (!s && error) *error = path + ": " + why;
  return s;
}

Sample::~Sample() {
  // The lock succeeds only while the device that took the upload lives. A sample never played has
  // no owner, and a device that has gone deleted its buffers itself.
  if (auto owner = owner_.lock()) (*owner)->free_buffer(buffer_);
}

std::shared_ptr<Stream> Stream::open(const std::string& path, std::string* error) {
  std::string why;
  // Opened only to check the format and copy the header's facts; the reader closes the file again
  // on return.
  auto reader = OggReader::open_file(path, &why);
  if (!reader) {
    // The "cannot open" message already names the path; the others get it put in front.
    if (error) *error = why.rfind("cannot open", 0) == 0 ? why : path + ": " + why;
    return nullptr;
  }
  auto s = std::make_shared<Stream>();
  s->path_ = path;
  s->channels_ = reader->channels();
  s->rate_ = reader->rate();
  s->frames_ = reader->frames();
  return s;
}

std::shared_ptr<Sample> Sample::blank(double seconds, int rate) {
  auto s = std::make_shared<Sample>();
  s->rate_ = rate > 0 ? rate : 44100;
  // At least one value is kept, so even 0 seconds gives a sample that can be uploaded. Half a
  // second at 44100 gives 22050.
  s->pcm_.assign(size_t(std::max(1.0, seconds * s->rate_)), 0);
  return s;
}

std::shared_ptr<Stream> Stream::blank(double seconds, int rate) {
  auto s = std::make_shared<Stream>();
  s->rate_ = rate > 0 ? rate : 44100;
  s->frames_ = seconds > 0 ? int64_t(seconds * s->rate_) : 0;
  return s;
}

// ---- AudioDevice ----

AudioDevice::AudioDevice() {
  if (!instance_) instance_ = this;
}

namespace {
// The game never has more players than this sounding at once (16 cue players, the
// soundtrack's eight impact and two music players, the voice); the library would
// otherwise prepare mixing state for 256 voices with effect sends (about 9 MB) that
// nothing uses. A player that finds no source left plays silently on its clock.
constexpr ALCint MONO_SOURCES = 40, STEREO_SOURCES = 8;
}  // namespace

AudioDevice::AudioDevice(bool headless) : AudioDevice() {
  // Name and value pairs ended by a lone 0: the first 0 at the end is the number of sends, the
  // second closes the list.
  const ALCint attributes[] = {ALC_MONO_SOURCES, MONO_SOURCES, ALC_STEREO_SOURCES, STEREO_SOURCES,
                               ALC_MAX_AUXILIARY_SENDS, 0, 0};
  if (!headless) open(alcOpenDevice(nullptr), attributes);
}

std::unique_ptr<AudioDevice> AudioDevice::loopback(int rate) {
  // The default constructor is private, so make_unique() can't reach it.
  std::unique_ptr<AudioDevice> d(new AudioDevice);
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                               ALC_FREQUENCY, rate, ALC_MONO_SOURCES, MONO_SOURCES, ALC_STEREO_SOURCES,
                               STEREO_SOURCES, ALC_MAX_AUXILIARY_SENDS, 0, 0};
  d->open(alcLoopbackOpenDeviceSOFT(nullptr), attributes);
  return d;
}

void AudioDevice::render(int16_t* out, int frames) {
  // Without a context, out is left untouched.
  if (context_) alcRenderSamplesSOFT(device_, out, frames);
}

// Takes ownership of the device. On failure both pointers end up null, which is the state the
// other methods read as silent.
void AudioDevice::open(ALCdevice* device, const ALCint* attributes) {
  device_ = device;
  if (!device_) {
    error_ = "no audio device could be opened";
    return;
  }
  context_ = alcCreateContext(device_, attributes);
  if (!context_ || !alcMakeContextCurrent(context_)) {
    error_ = "the audio device gave no context";
    if (context_) alcDestroyContext(context_);
    context_ = nullptr;
    alcCloseDevice(device_);
    device_ = nullptr;
  }
}

AudioDevice::~AudioDevice() {
  // Walks a copy, so a player that calls detach() here can't upset the loop. Players let go first,
  // while the context is still current, and sources go before buffers because OpenAL won't delete
  // a buffer still attached to a source.
  for (SoundPlayer* p : std::vector<SoundPlayer*>(players_)) p->detach_device();
  if (context_) {
    if (!free_sources_.empty()) alDeleteSources(ALsizei(free_sources_.size()), free_sources_.data());
    if (!sample_buffers_.empty()) alDeleteBuffers(ALsizei(sample_buffers_.size()), sample_buffers_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }
  if (instance_ == this) instance_ = nullptr;
}

void AudioDevice::set_muted(bool muted) {
  muted_ = muted;
  if (context_) alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

void AudioDevice::update(double dt) {
  // A negative or NaN step counts as 0, and players are still updated. attach() and detach()
  // change the vector walked below, so a player's update must call neither.
  if (!(dt > 0)) dt = 0;
  for (SoundPlayer* p : players_) p->update(dt);
}

unsigned AudioDevice::acquire_source() {
  if (!context_) return 0;
  if (!free_sources_.empty()) {
    ALuint s = free_sources_.back();
    free_sources_.pop_back();
    return s;
  }
  // Clears any older error, so the check below speaks only for alGenSources().
  alGetError();
  ALuint s = 0;
  alGenSources(1, &s);
  return alGetError() == AL_NO_ERROR ? s : 0;
}

// The source must be stopped before its buffer can be taken off. Only buffer and looping are
// reset: gain, pitch and the like keep their last values, so the next taker must set them.
void AudioDevice::release_source(unsigned source) {
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  alSourcei(source, AL_LOOPING, AL_FALSE);
  free_sources_.push_back(source);
}

unsigned AudioDevice::buffer_for(Sample& sample) {
  if (!context_ || sample.pcm_.empty()) return 0;
  // self_ is never null, so a sample that was never uploaded, or whose device has gone, can't
  // match and is uploaded below.
  if (sample.owner_.lock() == self_) return sample.buffer_;
  alGetError();
  ALuint b = 0;
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(b, sample.channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, sample.pcm_.data(),
               ALsizei(sample.pcm_.size() * 2), sample.rate_);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    return 0;
  }
  sample.buffer_ = b;
  sample.owner_ = self_;
  sample_buffers_.push_back(b);
  return b;
}

void AudioDevice::free_buffer(unsigned buffer) {
  auto it = std::find(sample_buffers_.begin(), sample_buffers_.end(), buffer);
  // Names not in the list are ignored, so a buffer is deleted at most once.
  if (it == sample_buffers_.end()) return;
  sample_buffers_.erase(it);
  alDeleteBuffers(1, &buffer);
}

// The pointer is not owned: a player must be detached before it dies. Attached twice, it would be
// updated twice a frame, though one detach() removes both entries.
void AudioDevice::attach(SoundPlayer* player) { players_.push_back(player); }

void AudioDevice::detach(SoundPlayer* player) { std::erase(players_, player); }

}  // namespace qv
