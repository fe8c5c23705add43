// The web build's hook for tests: the page runs a script of the headless
// script driver (app/script_driver.h) on a run scene of its own, with its own
// fake clock and data folder, and gets back what the driver printed. The
// browser test runs the very script the desktop scenarios run, so the two
// builds are held to the same answers. The live game is not touched: the
// call runs between two of its frames.
//
// From the page: Module.ccall("velith_run_script", "string",
//                             ["string", "string", "number"], [script, features, seed])
// features: feature names separated by spaces; seed: a whole number, or -1 for none.
// The answer is one JSON object: {"status": 0 or 2, "out": "...", "err": "..."}.
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/script_driver.h"
#include "platform/json.h"

namespace {

constexpr const char* kScriptDataDir = "/tmp/velith-script-data";  // in the page's memory, never saved

}  // namespace

extern "C" const char* velith_run_script(const char* script, const char* features, double seed) {
  static std::string answer;
  game::DriverOptions options;
  std::error_code ec;
  std::filesystem::remove_all(kScriptDataDir, ec);
  std::filesystem::create_directories(kScriptDataDir, ec);
  options.data_dir = kScriptDataDir;
  std::istringstream names(features ? features : "");
  for (std::string name; names >> name;) options.features.push_back(name);
  if (std::isfinite(seed) && seed >= 0.0 && seed == std::floor(seed)) options.seed = static_cast<std::uint64_t>(seed);
  std::istringstream in(script ? script : "");
  std::ostringstream out, err;
  const int status = game::run_script_driver(options, in, out, err);
  answer = plat::dump_json(plat::Json{{"status", status}, {"out", out.str()}, {"err", err.str()}});
  return answer.c_str();
}
