// The web build's hook for tests, built only into the test page's program
// (<build>/test-page/, never the page players download): the page runs a
// script of the headless script driver (app/script_driver.h) on a run scene of
// its own, with its own fake clock and data folder, and gets back what the
// driver printed. The browser test runs the very script the desktop scenarios
// run, so the two builds are held to the same answers. The live game is not
// touched: the call runs between two of its frames.
//
// From the page: Module.velith_run_script(script, features, seed)
// (app/web_script_bridge.js), which copies the texts into the heap and calls
// velith_run_script_text below. features: feature names separated by spaces;
// seed: a whole number, or -1 for none. The answer is one JSON text:
// {"status": 0 or 2, "out": "...", "err": "..."}.
//
// Module.velith_live_state() reads, for the browser's touch test, what the live
// game shows a touch player: the craft's height, the camera it is seen
// through, the pause and the touch buttons' captions (velith_live_state_text).
//
// The texts never go through emscripten's ccall: it copies a string argument
// onto the wasm stack (5 MiB here) at four bytes a character, so a script of
// 1.3 MB ran the stack pointer into the heap and trapped the module. A script
// longer than kMaxPageScriptBytes, or features longer than
// kMaxPageFeatureBytes, are refused with status 2 and a message.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <string>

#include "app/game_start.h"
#include "app/script_driver.h"
#include "game/craft/player_controller.h"
#include "platform/app.h"
#include "platform/ui/ui.h"
#include "platform/json.h"

namespace {

constexpr const char* kScriptDataDir = "/tmp/velith-script-data";  // in the page's memory, never saved
constexpr std::size_t kMaxPageScriptBytes = 1024 * 1024;  // a script the page may run (the determinism script: 30 KB)
constexpr std::size_t kMaxPageFeatureBytes = 4096;         // the feature names

std::string answer_json(int status, const std::string& out, const std::string& err) {
  return plat::dump_json(plat::Json{{"status", status}, {"out", out}, {"err", err}});
}

// The options of one page script: the page's script data folder (emptied
// first), the features named in `features`, the seed.
game::DriverOptions page_options(const char* features, std::size_t feature_bytes, double seed) {
  game::DriverOptions options;
  std::error_code ec;
  std::filesystem::remove_all(kScriptDataDir, ec);
  std::filesystem::create_directories(kScriptDataDir, ec);
  options.data_dir = kScriptDataDir;
  const std::string_view names = features ? std::string_view(features, feature_bytes) : std::string_view();
  for (std::size_t at = 0; at < names.size();) {  // names apart by spaces
    const std::size_t end = std::min(names.find_first_of(" \t\n", at), names.size());
    if (end > at) options.features.emplace_back(names.substr(at, end - at));
    at = end + 1;
  }
  if (std::isfinite(seed) && seed >= 0.0 && seed == std::floor(seed)) options.seed = static_cast<std::uint64_t>(seed);
  return options;
}

// The refusal of a text over its bound, or "" when both fit.
std::string refusal(std::size_t script_bytes, std::size_t feature_bytes) {
  if (script_bytes <= kMaxPageScriptBytes && feature_bytes <= kMaxPageFeatureBytes) return "";
  const bool script_too_long = script_bytes > kMaxPageScriptBytes;
  return answer_json(game::kScriptError, "",
                     std::string(script_too_long ? "script" : "feature list") + " refused: " +
                         std::to_string(script_too_long ? script_bytes : feature_bytes) + " bytes, at most " +
                         std::to_string(script_too_long ? kMaxPageScriptBytes : kMaxPageFeatureBytes) + " bytes\n");
}

}  // namespace

extern "C" {

// The longest script the page may hand over, in UTF-8 bytes.
std::size_t velith_run_script_max_bytes() { return kMaxPageScriptBytes; }

// `script` holds `script_bytes` bytes (a NUL after them is not needed);
// `features` is NUL-terminated. Returns the answer, valid until the next call.
const char* velith_run_script_text(const char* script, std::size_t script_bytes, const char* features,
                                   std::size_t feature_bytes, double seed) {
  static std::string answer;
  answer = refusal(script_bytes, feature_bytes);
  if (!answer.empty()) return answer.c_str();
  const game::DriverOptions options = page_options(features, feature_bytes, seed);
  game::StringSource in(script ? std::string_view(script, script_bytes) : std::string_view());
  game::StringSink out, err;
  const int status = game::run_script_driver(options, in, out, err);
  answer = answer_json(status, out.text(), err.text());
  return answer.c_str();
}

// The look of a scripted state: `prepare` runs first on an emptied data
// folder, as one start of the program (it may be empty), then `screen` as the
// next start on the folder it left; the page then shows the frame `screen`
// left in place of the live game until velith_show_live_frame. Both texts hold
// at most kMaxPageScriptBytes each. The answer is `screen`'s, as above (a
// failed `prepare` answers for itself and shows nothing).
const char* velith_show_script_frame_text(const char* prepare, std::size_t prepare_bytes, const char* screen,
                                          std::size_t screen_bytes, const char* features,
                                          std::size_t feature_bytes, double seed) {
  static std::string answer;
  answer = refusal(std::max(prepare_bytes, screen_bytes), feature_bytes);
  if (!answer.empty()) return answer.c_str();
  game::DriverOptions options = page_options(features, feature_bytes, seed);
  game::StringSink out, err;
  if (prepare_bytes > 0) {
    game::StringSource in(std::string_view(prepare, prepare_bytes));
    const int status = game::run_script_driver(options, in, out, err);
    if (status != game::kScriptOk) {
      answer = answer_json(status, out.text(), err.text());
      return answer.c_str();
    }
  }
  plat::DrawList frame;
  options.last_frame = &frame;
  game::StringSource in(screen ? std::string_view(screen, screen_bytes) : std::string_view());
  game::StringSink screen_out, screen_err;
  const int status = game::run_script_driver(options, in, screen_out, screen_err);
  if (status == game::kScriptOk) plat::show_still_frame(frame);
  answer = answer_json(status, screen_out.text(), screen_err.text());
  return answer.c_str();
}

// The live game's picture again after velith_show_script_frame_text.
void velith_show_live_frame() { plat::clear_still_frame(); }

// The live game's touch state as one JSON object ({} before start-up).
const char* velith_live_state_text() {
  static std::string answer;
  plat::Json state = plat::Json::object();
  if (game::RunScene* s = game::program_run_scene()) {
    const auto caption = [](const plat::Button* b) { return b ? b->text() : std::string(); };
    const auto shown = [](const plat::Control* c) { return c && c->is_visible_in_tree(); };
    const plat::Camera2D* cam = s->camera.get();
    state = plat::Json{{"running", s->running},
                       {"paused", s->paused},
                       {"touch_controls", shown(s->mobile_controls_root.get())},
                       {"touch_active", s->touch_active},
                       {"touch_target_y", s->touch_target_y},
                       {"craft_y", s->player ? s->player->position().y : 0.0f},
                       {"camera_y", cam ? cam->global_position().y + cam->offset().y : 0.0f},
                       {"camera_zoom", cam ? cam->zoom().y : 1.0f},
                       {"arena_min_y", s->current_arena_min_y},
                       {"arena_max_y", s->current_arena_max_y},
                       {"burst_uses", s->run_dash_uses},
                       {"burst_caption", caption(s->mobile_burst_button.get())},
                       {"pause_caption", caption(s->mobile_pause_button.get())},
                       {"burst_shown", shown(s->mobile_burst_button.get())}};
  }
  answer = plat::dump_json(state);
  return answer.c_str();
}

}  // extern "C"
