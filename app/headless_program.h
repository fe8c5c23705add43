// `velith --headless`: the script driver on a script file or standard input.
// Desktop builds run it (app/headless_program.cpp); the web page has no
// command line, and its stand-in (app/web_script_bridge.cpp) only refuses.
#pragma once

#include <string>

#include "app/script_driver.h"

namespace game {

// Runs the script at `script_path` (standard input when empty). A bad
// command line is reported through `usage`, whose status it returns. With
// `sound`, the cues play on the desktop's audio device and every frame waits
// for its sixtieth of a second of wall time, so a script is heard as played.
int run_headless(const DriverOptions& driver, const std::string& script_path, bool sound,
                 int (*usage)(const std::string& why));

}  // namespace game
