// The game program. `--headless` runs it without a window, sound or GPU.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/demo_scene.h"
#include "platform/app.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr, "velith: %s\nusage: velith [--exit-after-frames N] [--capture ABS_PATH.png]\n       velith --headless\n", why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  plat::AppConfig config;
  config.title = "Velith Yvark - Quendar 20";
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--headless") {
      headless = true;
    } else if (arg == "--exit-after-frames" && i + 1 < argc) {
      config.exit_after_frames = std::atoi(argv[++i]);
    } else if (arg == "--capture" && i + 1 < argc) {
      config.capture_path = argv[++i];
    } else {
      return usage(("unknown argument: " + std::string(arg)).c_str());
    }
  }
  if (headless) {
    plat::SceneTree tree;
    if (!demo::build_demo_scene(tree)) return 1;
    for (int i = 0; i < 60; ++i) {
      tree.physics_step();
      tree.process_frame(plat::kPhysicsDelta);
    }
    return 0;
  }
  return plat::run_native(config, demo::build_demo_scene);
}
