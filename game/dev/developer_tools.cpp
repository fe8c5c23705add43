/*
 * Answers from the platform's DEV_SANDBOX_FEATURE flag, asked anew on each call.
 */
#include "game/dev/developer_tools.h"

#include "game/run_scene_constants.h"
#include "platform/flags.h"

namespace game {

bool developer_tools_available() { return plat::has_feature(DEV_SANDBOX_FEATURE); }

}  // namespace game
