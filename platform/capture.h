// Capture of the current frame to a PNG file.
#pragma once

#include <functional>
#include <string>

namespace plat {

struct CaptureResult {
  bool ok = false;
  std::string reason;  // why it failed ("no renderer in the headless backend", ...)
};

// Writes the last rendered frame to `absolute_path`, making its folders.
// A relative path is refused.
CaptureResult capture_frame_png(const std::string& absolute_path);

// Installed by backends that render. Receives an absolute path whose folder exists.
using CaptureFn = std::function<CaptureResult(const std::string&)>;
void install_capture(CaptureFn fn);

}  // namespace plat
