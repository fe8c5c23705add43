// Whether this program has the developer sandbox (its panel, overlay and
// commands): the build's or the command line's developer feature. The one
// answer every sandbox entry point asks. It has a unit of its own so that a
// program which can never switch the feature on (the web page players
// download) links its own answer, `false`, and none of the sandbox's code.
#pragma once

namespace game {

bool developer_tools_available();

}  // namespace game
