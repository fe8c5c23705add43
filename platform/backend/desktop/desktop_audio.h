// Sound on the desktop: one OpenAL source playing one buffer.
#pragma once

namespace plat {

// Opens the default OpenAL device and installs a player for it. Without a
// device, logs one line and installs a silent player that says none was found
// (AudioPlayer::device_missing); returns false.
bool install_desktop_audio();
// Closes the device and puts the silent player back.
void uninstall_desktop_audio();

}  // namespace plat
