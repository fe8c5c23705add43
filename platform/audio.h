// One player of generated sound: 16-bit mono PCM at 22050 samples a second.
//
// The game synthesises its tones and hands them over whole. Setting a new
// stream while one plays replaces it (the old one stops). Without an audio
// device (headless, no sound card, no display) the player is silent and quiet:
// calls succeed as no-ops and nothing is logged more than once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

inline constexpr int kAudioSampleRate = 22050;

class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;
  virtual void set_stream(std::vector<std::int16_t> samples) = 0;
  virtual void play() = 0;
  virtual void stop() = 0;
  virtual bool is_playing() const = 0;
  // False when sound cannot be heard (no device); the calls still succeed.
  virtual bool has_device() const = 0;
  // True when a device was looked for and none could be opened (a desktop
  // without sound, a browser without Web Audio), so the game can say so; a
  // headless run looks for none.
  virtual bool device_missing() const { return false; }
};

// The process-wide player. Until a backend installs one, a silent player that
// remembers its stream (so headless tests can inspect what would have played).
AudioPlayer& audio();
void install_audio(std::unique_ptr<AudioPlayer> player);

class SilentAudioPlayer : public AudioPlayer {
 public:
  SilentAudioPlayer() = default;
  // The stand-in a backend installs after looking for a device in vain.
  explicit SilentAudioPlayer(bool device_missing) : device_missing_(device_missing) {}

  void set_stream(std::vector<std::int16_t> samples) override {
    samples_ = std::move(samples);
    ++streams_set_;
  }
  void play() override { playing_ = !samples_.empty(); ++plays_; }
  void stop() override { playing_ = false; }
  bool is_playing() const override { return playing_; }
  bool has_device() const override { return false; }
  bool device_missing() const override { return device_missing_; }

  const std::vector<std::int16_t>& samples() const { return samples_; }
  int streams_set() const { return streams_set_; }
  int plays() const { return plays_; }

 private:
  std::vector<std::int16_t> samples_;
  bool playing_ = false;
  int streams_set_ = 0;
  int plays_ = 0;
  bool device_missing_ = false;
};

}  // namespace plat
