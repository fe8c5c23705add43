// The page around the web build: every JavaScript call of the backend.
//
// Kept in one unit so the rest of the backend is plain C++ on top of
// emscripten's C APIs. The page shell (web/index.html) may define hooks that
// these calls use when present:
//   Module.velithOnRunning()        the game started (hide the loading text)
//   Module.velithOnFailed(text)     the game cannot run (show why)
//   window.velithSafeAreaInsets()   [top, right, bottom, left] in CSS pixels
// and the backend keeps a few counters on Module for tests and debugging:
// velithRunning, velithFrames, velithSteppedFrames (frames that ran a
// fixed step), velithDrawnFrames, velithKeyCount, velithLastKey, velithLastPress.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat::web {

// --- Page bridge ---------------------------------------------------------------

// Evaluates one expression at the page's global scope. Nothing for an
// exception, undefined or null; otherwise String(value).
std::optional<std::string> eval_expression(std::string_view expression);
// Calls globalThis[board][method](JSON.parse(payload_json)) without evaluating
// any text; nothing when the board or its method is missing, the payload is
// not JSON, the call throws, or it answers undefined or null.
std::optional<std::string> submit_score(std::string_view board, std::string_view method,
                                        std::string_view payload_json);

// --- Display ---------------------------------------------------------------------

struct PageMetrics {
  double viewport_width = 0.0;   // CSS pixels
  double viewport_height = 0.0;
  double device_pixel_ratio = 1.0;
  double inset_top = 0.0;        // safe-area insets, CSS pixels
  double inset_right = 0.0;
  double inset_bottom = 0.0;
  double inset_left = 0.0;
  bool touchscreen = false;
};
PageMetrics page_metrics();

// --- Saved data (IDBFS) ------------------------------------------------------------

enum class StorageState { Loading, Ready, Failed };

// Mounts IDBFS at `folder` and starts copying the browser's stored files into
// it. Poll storage_state() until it leaves Loading.
void begin_storage_load(const std::string& folder);
StorageState storage_state();
std::string storage_error();  // why loading failed
// Copies the folder out to the browser's storage. A call while a copy is in
// flight queues one more copy after it (never more than one queued); a copy
// that fails while another is queued is not reported (the next one redoes it).
void request_storage_sync();
// Copies out that failed so far, counting once a copy that has not answered
// for `stall_ms`; the reason of the last one.
int storage_sync_problems(double stall_ms);
std::string storage_sync_problem_text();

// --- Sound ---------------------------------------------------------------------------

// Browsers start audio suspended until the player does something: call from
// an input handler. Cheap once audio is running.
void resume_audio_after_gesture();

// --- Program state for the shell and the browser test ---------------------------------

void report_running();
void report_failed(const std::string& reason);
// Frames run, and how many of them drew (the rest kept the picture on the canvas).
void report_frame(unsigned frame_count, unsigned stepped_count, unsigned drawn_count);
void report_key_press(std::string_view key_name);
// A mouse button or finger went down at (x, y) in view coordinates; `kind` is
// "mouse" or "touch". Kept as Module.velithLastPress = {kind, x, y}.
void report_press(const char* kind, float x, float y);

}  // namespace plat::web
