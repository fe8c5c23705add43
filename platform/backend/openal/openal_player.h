// The one sound player of the desktop and web builds: an OpenAL source
// playing one buffer of 16-bit mono PCM at 22050 Hz. Desktop opens the
// device quietly (no ALSA noise); the web's OpenAL runs over Web Audio.
#pragma once

#include <AL/alc.h>

#include <memory>
#include <string>

#include "platform/audio.h"

namespace plat {

// Takes `device` (closing it on failure) and answers a player, or nullptr
// with `why` filled. A null device answers nullptr with `no_device_reason`.
std::unique_ptr<AudioPlayer> open_openal_player(ALCdevice* device, const char* no_device_reason, std::string& why);

}  // namespace plat
