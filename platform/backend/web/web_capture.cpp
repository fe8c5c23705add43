#include "platform/backend/web/web_capture.h"

#include <cstdio>

#include "platform/files.h"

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
  // Written through the game's file system, so the page copies the picture
  // to its saved-data store like every other file of the folder.
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (stbi_write_png_to_func(append, &png, width, height, 4, opaque.data(), width * 4) == 0 || png.empty())
    return {false, "cannot encode the frame as PNG"};
  const std::string temp = path + ".tmp";
  if (const FileResult written = files().write_file(temp, png); !written.ok) {
    (void)files().remove(temp);
    return {false, "cannot write " + temp + ": " + written.error};
  }
  if (const FileResult moved = files().rename(temp, path); !moved.ok) {
    (void)files().remove(temp);
    return {false, "cannot rename " + temp + " to " + path + ": " + moved.error};
  }
  return {true, ""};
}

}  // namespace plat
