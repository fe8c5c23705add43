// The web page players download: no command line and no script hook, so the
// developer feature can never be switched on. This answer takes the place of
// game/dev/developer_tools.cpp at the link, and the sandbox's code drops out.
#include "game/dev/developer_tools.h"

namespace game {

bool developer_tools_available() { return false; }

}  // namespace game
