/*
 * Opens the default OpenAL device and hands install_audio a player on either outcome, so the
 * return value tells only whether that player can sound, not whether one is installed.
 */
#include "platform/backend/web/web_audio.h"

#include <AL/alc.h>

#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/backend/openal/openal_player.h"
#include "platform/log.h"

namespace plat {

bool install_web_audio() {
  std::string why;
  std::unique_ptr<AudioPlayer> player =
      open_openal_player(alcOpenDevice(nullptr), "this browser offers no Web Audio", why);
  if (!player) {
    log_line("Sound is off: " + why + ".");
    install_audio(std::make_unique<SilentAudioPlayer>(true));  // so the game can say there is none
    return false;
  }
  install_audio(std::move(player));
  return true;
}

}  // namespace plat
