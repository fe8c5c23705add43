#include "platform/backend/web/web_capture.h"

#include <cstdio>

// Static: the desktop backend compiles its own copy, and either may share a
// link with other users of stb one day.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace plat {

CaptureResult write_web_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
    return {false, "no frame to capture"};
  }
  // The canvas may be translucent where nothing was drawn; a screenshot is not.
  std::vector<std::uint8_t> opaque = rgba;
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  const std::string temp = path + ".tmp";
  if (stbi_write_png(temp.c_str(), width, height, 4, opaque.data(), width * 4) == 0) {
    std::remove(temp.c_str());
    return {false, "cannot write " + temp};
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return {false, "cannot rename " + temp + " to " + path};
  }
  return {true, ""};
}

}  // namespace plat
