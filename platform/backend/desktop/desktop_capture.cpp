/*
 * Turns a frame of RGBA bytes into a PNG on disk and registers that as the backend behind the
 * platform's capture call. The closure given to install_capture asks the grabber for fresh pixels
 * on each request and passes them to write_png. The picture goes to a temporary file first and is
 * then renamed, and failures on the way come back as a CaptureResult with a message.
 */
#include "platform/backend/desktop/desktop_capture.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace plat {

CaptureResult write_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
  // Negative sizes count as zero before the widening: -1 by 720 gives 0 bytes and is refused
  // below, where a direct cast would wrap to a huge number.
  const std::size_t bytes = static_cast<std::size_t>(width > 0 ? width : 0) *
                            static_cast<std::size_t>(height > 0 ? height : 0) * 4;
  if (bytes == 0 || rgba.size() < bytes) return {false, "no frame to capture"};
  // A screenshot shows what is on screen: the window is opaque whatever alpha
  // the blending left in the framebuffer.
  std::vector<std::uint8_t> opaque(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(bytes));
  for (std::size_t i = 3; i < bytes; i += 4) opaque[i] = 255;

  const std::string temp = path + ".tmp";
  if (stbi_write_png(temp.c_str(), width, height, 4, opaque.data(), width * 4) == 0) {
    std::remove(temp.c_str());
    return {false, "cannot write " + temp};
  }
  std::error_code ec;
  // The error_code overload reports a failed rename without throwing, so the temporary file can
  // still be removed.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    return {false, "cannot move the capture to " + path + ": " + ec.message()};
  }
  return {true, {}};
}

void install_desktop_capture(FrameGrabber grab) {
  install_capture([grab = std::move(grab)](const std::string& path) -> CaptureResult {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (!grab(rgba, width, height)) return {false, "no rendered frame to capture yet"};
    return write_png(path, rgba, width, height);
  });
}

void uninstall_desktop_capture() { install_capture(nullptr); }

}  // namespace plat
