// The game program. `--headless` runs it without a window or GPU (and silent
// unless `--sound`), driven by a script (app/script_driver.h) from a file or standard input.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/game_start.h"
#include "app/headless_program.h"
#include "app/script_driver.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/flags.h"
#include "platform/log.h"
#include "platform/text.h"

namespace {

int usage(const std::string& why) {
  std::fprintf(stderr,
               "velith: %s\n"
               "usage: velith [--data-dir DIR] [--feature NAME]... [--exit-after-frames N] [--capture ABS_PATH.png]\n"
               "       velith --script FILE [--data-dir DIR] [--feature NAME]... [--seed N] [--exit-after-frames N] [--capture PATH.png]\n"
               "       velith --headless [--data-dir DIR] [--feature NAME]... [--seed N] [--script FILE] [--admission-log FILE] [--sound]\n",
               why.c_str());
  return 2;
}

// `--script` with a window: the script drives the game on the fake clock as
// `--headless` does (its answers on standard output), then the window shows
// the frame it left, so a screen reached by a script looks the same at every
// run. The fonts are the window's own from the start, so every text is laid
// out as the player sees it.
int show_script_frame(const plat::AppConfig& config, game::DriverOptions driver, const std::string& script_path) {
  if (!plat::native_display_available()) return plat::show_frame_native(config, plat::DrawList{});
  plat::set_text_mode(plat::TextMode::Baked);
  plat::DrawList frame;
  driver.last_frame = &frame;
  const int status = game::run_headless(driver, script_path, false, usage);
  if (status != 0) return status;
  // Standard output carries only the script's answers, so the window's log lines go to the error stream too.
  plat::set_log_sink([](plat::LogLevel level, std::string_view text) {
    std::fprintf(stderr, "%s%.*s\n", level == plat::LogLevel::Warning ? "WARNING: " : "", static_cast<int>(text.size()),
                 text.data());
  });
  return plat::show_frame_native(config, frame);
}

}  // namespace

int main(int argc, char** argv) {
  plat::AppConfig config;
  config.title = "Velith Yvark - Quendar 20";
  game::DriverOptions driver;
  std::string script_path;
  bool headless = false;
  bool sound = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--headless") {
      headless = true;
    } else if (arg == "--sound") {
      sound = true;
    } else if (arg == "--data-dir" && has_value) {
      driver.data_dir = argv[++i];
      if (driver.data_dir.empty()) return usage("--data-dir needs a folder");
    } else if (arg == "--feature" && has_value) {
      driver.features.emplace_back(argv[++i]);
      if (driver.features.back().empty()) return usage("--feature needs a name");
    } else if (arg == "--seed" && has_value) {
      const std::string_view text = argv[++i];
      std::uint64_t seed = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
      if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return usage("--seed needs a whole number from 0 to 18446744073709551615");
      driver.seed = seed;
    } else if (arg == "--admission-log" && has_value) {
      driver.admission_log = argv[++i];
      if (driver.admission_log.empty()) return usage("--admission-log needs a file");
    } else if (arg == "--script" && has_value) {
      script_path = argv[++i];
    } else if (arg == "--exit-after-frames" && has_value) {
      config.exit_after_frames = std::atoi(argv[++i]);
    } else if (arg == "--capture" && has_value) {
      config.capture_path = argv[++i];
    } else {
      return usage("unknown or incomplete argument: " + std::string(arg));
    }
  }

  if (headless) return game::run_headless(driver, script_path, sound, usage);
  if (sound) return usage("--sound needs --headless (the window's program always plays its sound)");
  if (!script_path.empty()) return show_script_frame(config, driver, script_path);
  if (driver.seed) return usage("--seed needs --headless or --script");
  if (!driver.admission_log.empty()) return usage("--admission-log needs --headless");
  for (const std::string& f : driver.features) plat::set_feature(f, true);
  if (!driver.data_dir.empty()) plat::set_data_dir_override(driver.data_dir);
  return plat::run_native(config, game::game_start);
}
