// Screenshots in the browser: PNG files in the in-memory file system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/capture.h"

namespace plat {

// Writes an RGBA8 image (top row first) as an opaque PNG, through a temporary
// file so a failed write never leaves a truncated picture under `path`.
CaptureResult write_web_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace plat
