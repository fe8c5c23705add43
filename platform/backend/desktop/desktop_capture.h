// Screenshots on the desktop: the last rendered frame to a PNG file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/capture.h"

namespace plat {

// Produces the current frame, top row first, RGBA8; false when there is none.
using FrameGrabber = std::function<bool(std::vector<std::uint8_t>& rgba, int& width, int& height)>;

// Installs plat::capture_frame_png's backend using `grab`.
void install_desktop_capture(FrameGrabber grab);
void uninstall_desktop_capture();

// Writes an RGBA8 image (top row first) as an opaque PNG, through a temporary
// file so a failed write never leaves a truncated picture under `path`.
CaptureResult write_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace plat
