#include "platform/backend/desktop/desktop_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/backend/openal/openal_player.h"
#include "platform/log.h"

namespace plat {

namespace {

// Opening the default device probes every sound system in turn, and the ALSA
// library prints several lines for each card it cannot find. A machine without
// sound deserves one line from us, not a page from them: keep stderr closed
// for the probe.
ALCdevice* open_default_device_quietly() {
  setenv("ALSOFT_LOGLEVEL", "0", 0);  // a value the user set stays
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
  ALCdevice* device = alcOpenDevice(nullptr);
  if (saved >= 0 && null_fd >= 0) dup2(saved, STDERR_FILENO);
  if (null_fd >= 0) close(null_fd);
  if (saved >= 0) close(saved);
  return device;
}

}  // namespace

bool install_desktop_audio() {
  std::string why;
  std::unique_ptr<AudioPlayer> player = open_openal_player(open_default_device_quietly(), "no audio device", why);
  if (!player) {
    log_line("Sound is off: " + why + ".");
    install_audio(std::make_unique<SilentAudioPlayer>(true));  // so the game can say there is none
    return false;
  }
  install_audio(std::move(player));
  return true;
}

void uninstall_desktop_audio() { install_audio(nullptr); }

}  // namespace plat
