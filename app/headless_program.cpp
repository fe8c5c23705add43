#include "app/headless_program.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "platform/backend/desktop/desktop_audio.h"

namespace game {

namespace {

int run_script_file(const DriverOptions& driver, const std::string& script_path,
                    int (*usage)(const std::string& why)) {
  const std::string path = script_path.empty() ? "/dev/stdin" : script_path;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    return usage((script_path.empty() ? std::string("standard input") : "script " + script_path) + " is a folder");
  std::ifstream script(path, std::ios::binary);
  if (!script) {
    if (script_path.empty()) return run_script_driver(driver, std::cin, std::cout, std::cerr);
    return usage("cannot open script " + script_path);
  }
  return run_script_driver(driver, script, std::cout, std::cerr);
}

}  // namespace

// The script: the file, or standard input. Both are read through a file
// stream where the system has /dev/stdin, so that a failed read (a folder
// given as input, a failing disk) is told apart from the end.
int run_headless(const DriverOptions& driver, const std::string& script_path, bool sound,
                 int (*usage)(const std::string& why)) {
  if (!sound) return run_script_file(driver, script_path, usage);
  using Clock = std::chrono::steady_clock;
  DriverOptions paced = driver;
  Clock::time_point next = Clock::now();
  paced.after_frame = [&next] {
    next += std::chrono::nanoseconds(1'000'000'000 / kStepsPerSecond);
    std::this_thread::sleep_until(next);
  };
  plat::install_desktop_audio();  // without a device it says so once and stays silent
  const int status = run_script_file(paced, script_path, usage);
  plat::uninstall_desktop_audio();  // closes the device, which ends a recording
  return status;
}

}  // namespace game
