#include "app/headless_program.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace game {

// The script: the file, or standard input. Both are read through a file
// stream where the system has /dev/stdin, so that a failed read (a folder
// given as input, a failing disk) is told apart from the end.
int run_headless(const DriverOptions& driver, const std::string& script_path, int (*usage)(const std::string& why)) {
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

}  // namespace game
