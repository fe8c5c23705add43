// The web programs' stand-in for `velith --headless`: the page has no command
// line, so no headless mode. Scripts reach the driver in the browser only
// through the test page's hook (app/web_script_bridge.cpp).
#include "app/headless_program.h"

namespace game {

int run_headless(const DriverOptions& /*driver*/, const std::string& /*script_path*/, bool /*sound*/,
                 int (*usage)(const std::string& why)) {
  return usage("--headless runs in the desktop program only");
}

}  // namespace game
