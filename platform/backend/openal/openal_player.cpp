/*
 * Plays one mono sound at a time through a single OpenAL source and buffer. The factory takes over
 * the device, makes a context current and creates both objects, and each failure ends with
 * everything released and a reason in `why`. After that, set_stream loads the samples, and play,
 * stop and is_playing act on the source.
 */
#include "platform/backend/openal/openal_player.h"

#include <AL/al.h>

#include <vector>

namespace plat {

namespace {

class OpenAlPlayer : public AudioPlayer {
 public:
  // nullptr (with `why` filled) when no device or context can be had.
  static std::unique_ptr<OpenAlPlayer> open(ALCdevice* device, const char* no_device_reason, std::string& why) {
    if (device == nullptr) {
      why = no_device_reason;
      return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
      if (context != nullptr) alcDestroyContext(context);
      alcCloseDevice(device);
      why = "cannot create an audio context";
      return nullptr;
    }
    // Clears any earlier error, so the check below reports only the two calls that follow it.
    alGetError();
    auto player = std::unique_ptr<OpenAlPlayer>(new OpenAlPlayer(device, context));
    alGenSources(1, &player->source_);
    alGenBuffers(1, &player->buffer_);
    if (alGetError() != AL_NO_ERROR) {
      why = "cannot create an audio source";
      return nullptr;  // the destructor releases what was made
    }
    return player;
  }

  // Order matters: OpenAL refuses to delete a buffer still attached to a source, a context should
  // not be current when destroyed, and a device cannot close while it has contexts.
  ~OpenAlPlayer() override {
    if (source_ != 0) {
      alSourceStop(source_);
      alSourcei(source_, AL_BUFFER, 0);
      alDeleteSources(1, &source_);
    }
    if (buffer_ != 0) alDeleteBuffers(1, &buffer_);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  void set_stream(std::vector<std::int16_t> samples) override {
    // A buffer attached to a source cannot be refilled: stop and detach first.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    has_stream_ = false;
    if (samples.empty()) return;
    // OpenAL copies the samples, so the vector may go when this returns. The size is in bytes:
    // 22050 samples are 44100 bytes, one second of sound.
    alBufferData(buffer_, AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), kAudioSampleRate);
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
    has_stream_ = alGetError() == AL_NO_ERROR;
  }

  void play() override {
    if (has_stream_) alSourcePlay(source_);  // restarts from the start when playing
  }

  void stop() override { alSourceStop(source_); }

  bool is_playing() const override {
    // Stays in force if the query fails, which then reads as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }

  bool has_device() const override { return true; }

 private:
  OpenAlPlayer(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

  ALCdevice* device_;
  ALCcontext* context_;
  ALuint source_ = 0;
  ALuint buffer_ = 0;
  bool has_stream_ = false;
};

}  // namespace

std::unique_ptr<AudioPlayer> open_openal_player(ALCdevice* device, const char* no_device_reason, std::string& why) {
  return OpenAlPlayer::open(device, no_device_reason, why);
}

}  // namespace plat
