// The platform layer's example program.
#include "app/demo_scene.h"
#include "platform/app.h"

int main() {
  plat::AppConfig config;
  config.title = "Velith Yvark - platform demo";
  return plat::run_native(config, demo::build_demo_scene);
}
