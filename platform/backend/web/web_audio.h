// Sound in the browser: emscripten's OpenAL over Web Audio, one source
// playing one buffer of 16-bit mono PCM at 22050 Hz.
//
// Browsers keep a page's audio suspended until the player presses a key,
// clicks or touches; the backend calls web::resume_audio_after_gesture()
// from its input handlers. Until then play() succeeds and nothing is heard.
#pragma once

namespace plat {

// Opens Web Audio and installs a player for it. Without it (an old or locked
// down browser), logs one line and leaves the silent player; returns false.
bool install_web_audio();

}  // namespace plat
