// JavaScript glue of the web backend. The script bodies are stringified by the
// preprocessor onto one line: they use only block comments, double quotes, and
// no apostrophes.
#include "platform/backend/web/web_page.h"

#include <emscripten.h>

#include <string>

namespace {

// --- Scripts -----------------------------------------------------------------------------

// Two calls so no JavaScript allocation crosses into C++: the first keeps the
// text and answers its UTF-8 length (-1 for nothing), the second copies it out.
EM_JS(int, velith_js_eval, (const char* expression), {
  Module.velithEvalResult = null;
  try {
    // Called through the comma expression, eval runs in the global scope: the text sees the
    // globals of the page, not the locals of this function.
    var value = (0, eval)(UTF8ToString(expression));
    // Only undefined and null count as no answer. An empty string goes on and returns 0, which
    // reaches the C++ caller as a present but empty text.
    if (value === undefined || value === null) return -1;
    var text = String(value);
    Module.velithEvalResult = text;
    return lengthBytesUTF8(text);
  } catch (e) {
    return -1;
  }
});

/* The score board hand-off: the payload arrives as JSON text and is parsed,
   never evaluated; the board and method are looked up by name on the global
   object. Its answer is kept like an evaluated value (-1 for nothing). */
EM_JS(int, velith_js_submit_score, (const char* board_name, const char* method_name, const char* payload_json), {
  Module.velithEvalResult = null;
  try {
    // A property lookup on the global object finds var and function globals, but not a top-level
    // let, const or class of a page script.
    var board = globalThis[UTF8ToString(board_name)];
    var method = UTF8ToString(method_name);
    if (board === undefined || board === null || typeof board[method] !== "function") return -1;
    var payload = JSON.parse(UTF8ToString(payload_json));
    // Called as a member, so the method sees the board as its this. If it throws, the catch below
    // turns that into -1, the same as no answer.
    var answer = board[method](payload);
    if (answer === undefined || answer === null) return -1;
    var text = String(answer);
    Module.velithEvalResult = text;
    return lengthBytesUTF8(text);
  } catch (e) {
    return -1;
  }
});

// Second half of each text hand-off. Evaluation, score answers and both storage texts share the
// one velithEvalResult slot, so this must directly follow the call that gave the length. It
// empties the slot, so a second take yields an empty string. The size counts the terminating zero
// that stringToUTF8 writes.
EM_JS(void, velith_js_eval_take, (char* out, int size), {
  var text = Module.velithEvalResult || "";
  Module.velithEvalResult = null;
  stringToUTF8(text, out, size);
});

// Fills eight doubles: width, height, pixel ratio, the insets top, right, bottom, left, then 1 or
// 0 for touch. The shift by 3 turns the byte address into an index of 8-byte elements, so address
// 4096 becomes element 512. The order must match the reads in page_metrics().
EM_JS(void, velith_js_page_metrics, (double* out), {
  var insets = [0, 0, 0, 0];
  try {
    if (typeof window.velithSafeAreaInsets === "function") {
      var got = window.velithSafeAreaInsets();
      if (got && got.length === 4) insets = got;
    }
  } catch (e) {
  }
  var at = out >> 3;
  HEAPF64[at + 0] = window.innerWidth || 0;
  HEAPF64[at + 1] = window.innerHeight || 0;
  HEAPF64[at + 2] = window.devicePixelRatio || 1;
  for (var i = 0; i < 4; ++i) {
    // The insets come from a page function, so each is forced to a finite positive number: "20"
    // gives 20, while "20px", -5 and undefined all give 0.
    var v = Number(insets[i]);
    HEAPF64[at + 3 + i] = isFinite(v) && v > 0 ? v : 0;
  }
  HEAPF64[at + 7] = (("ontouchstart" in window) || (navigator.maxTouchPoints > 0)) ? 1 : 0;
});

/* state: 0 loading, 1 ready, 2 failed. */
EM_JS(void, velith_js_storage_load, (const char* folder), {
  var dir = UTF8ToString(folder);
  var describe = function(err) {
    if (err && err.message) return String(err.message) + (err.errno !== undefined ? " (errno " + err.errno + ")" : "");
    return String(err);
  };
  var st = {state: 0, error: "", busy: false, pending: false, describe: describe,
            problems: 0, problemText: "", startedAt: 0, stallReported: false};
  Module.velithStorage = st;
  try {
    // mkdir throws when the folder exists. Its own try keeps that from reaching the outer catch,
    // which would skip the mount and mark the storage failed.
    try {
      FS.mkdir(dir);
    } catch (e) {
      /* already there */
    }
    FS.mount(IDBFS, {}, dir);
    // True copies from IndexedDB into memory, false the other way. The answer comes in a later
    // callback, so the state stays 0 until then and callers have to poll it.
    FS.syncfs(true, function(err) {
      if (err) {
        st.state = 2;
        st.error = describe(err);
      } else {
        st.state = 1;
      }
    });
  } catch (e) {
    st.state = 2;
    st.error = describe(e);
  }
});

// Without an earlier velith_js_storage_load there is no record, and that reads as failed rather
// than loading, so a poller does not wait forever.
EM_JS(int, velith_js_storage_state, (), {
  var st = Module.velithStorage;
  return st ? st.state : 2;
});

EM_JS(int, velith_js_storage_error_length, (), {
  var st = Module.velithStorage;
  Module.velithEvalResult = st ? st.error : "storage was never mounted";
  return lengthBytesUTF8(Module.velithEvalResult);
});

// Saves are ignored until the load has succeeded; a copy outwards before that could replace the
// stored files with a folder not yet filled.
EM_JS(void, velith_js_storage_sync, (), {
  var st = Module.velithStorage;
  if (!st || st.state !== 1) return;
  if (st.busy) {
    // One flag stands for any number of requests. Three calls during a running copy lead to one
    // further copy, which starts after all three and so includes what they wrote.
    st.pending = true;
    return;
  }
  st.busy = true;
  var run = function() {
    st.startedAt = Date.now();
    st.stallReported = false;
    FS.syncfs(false, function(err) {
      // With a request pending, the error is passed over because run() copies again at once, and
      // that attempt reports its own result.
      if (err && !st.pending) {
        var say = Module.printErr || console.error;
        say("WARNING: saving to the browser storage failed: " + st.describe(err));
        st.problems += 1;
        st.problemText = "saving to the browser storage failed: " + st.describe(err);
      }
      if (st.pending) {
        st.pending = false;
        // busy stays true across the repeat, so a request arriving meanwhile still only sets
        // pending and two copies do not overlap. Each run restarts the stall clock.
        run();
      } else {
        st.busy = false;
      }
    });
  };
  run();
});

/* Failed copies so far, counting once a copy that has not answered for stall_ms. */
EM_JS(int, velith_js_storage_problems, (double stall_ms), {
  var st = Module.velithStorage;
  if (!st) return 0;
  if (st.busy && !st.stallReported && Date.now() - st.startedAt > stall_ms) {
    // Set once per run, so polling repeatedly during one long copy adds a single problem. If that
    // copy later answers with an error, the callback counts it separately.
    st.stallReported = true;
    st.problems += 1;
    st.problemText = "the browser storage did not answer a save for " + Math.round(stall_ms / 1000) + " s";
  }
  return st.problems;
});

EM_JS(int, velith_js_storage_problem_length, (), {
  var st = Module.velithStorage;
  Module.velithEvalResult = st ? st.problemText : "";
  return lengthBytesUTF8(Module.velithEvalResult);
});

EM_JS(void, velith_js_resume_audio, (), {
  try {
    // typeof guards against AL not being defined at all. Resuming only a suspended context makes
    // repeated calls from input handlers harmless.
    if (typeof AL !== "undefined" && AL.currentCtx && AL.currentCtx.audioCtx &&
        AL.currentCtx.audioCtx.state === "suspended") {
      AL.currentCtx.audioCtx.resume();
    }
  } catch (e) {
  }
});

// The flag stays readable for a page that polls, while the callback serves one that set
// velithOnRunning beforehand. Failure is reported in the same two ways.
EM_JS(void, velith_js_report_running, (), {
  Module.velithRunning = true;
  if (typeof Module.velithOnRunning === "function") Module.velithOnRunning();
});

EM_JS(void, velith_js_report_failed, (const char* reason), {
  var text = UTF8ToString(reason);
  Module.velithRunning = false;
  Module.velithFailed = text;
  if (typeof Module.velithOnFailed === "function") Module.velithOnFailed(text);
});

EM_JS(void, velith_js_report_frame, (unsigned frames, unsigned stepped, unsigned drawn), {
  Module.velithFrames = frames;
  Module.velithSteppedFrames = stepped;
  Module.velithDrawnFrames = drawn;
});

EM_JS(void, velith_js_report_key, (const char* name), {
  Module.velithKeyCount = (Module.velithKeyCount | 0) + 1;
  Module.velithLastKey = UTF8ToString(name);
});

EM_JS(void, velith_js_report_press, (const char* kind, double x, double y), {
  Module.velithLastPress = {kind: UTF8ToString(kind), x: x, y: y};
});

}  // namespace

namespace plat::web {

// --- Page bridge ---------------------------------------------------------------------------

std::optional<std::string> eval_expression(std::string_view expression) {
  // A string_view need not end in a zero byte, which UTF8ToString relies on, hence the copy.
  const std::string source(expression);
  const int length = velith_js_eval(source.c_str());
  if (length < 0) return std::nullopt;
  // Lengths are UTF-8 bytes without the terminator. For "é" the length is 2, the buffer holds 3
  // bytes, and the resize drops the final zero.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  velith_js_eval_take(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::optional<std::string> submit_score(std::string_view board, std::string_view method,
                                        std::string_view payload_json) {
  const std::string board_text(board);
  const std::string method_text(method);
  const std::string payload_text(payload_json);
  const int length = velith_js_submit_score(board_text.c_str(), method_text.c_str(), payload_text.c_str());
  if (length < 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  velith_js_eval_take(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// --- Display -----------------------------------------------------------------------------------

PageMetrics page_metrics() {
  double raw[8] = {};
  velith_js_page_metrics(raw);
  PageMetrics m;
  m.viewport_width = raw[0];
  m.viewport_height = raw[1];
  m.device_pixel_ratio = raw[2] > 0.0 ? raw[2] : 1.0;
  m.inset_top = raw[3];
  m.inset_right = raw[4];
  m.inset_bottom = raw[5];
  m.inset_left = raw[6];
  m.touchscreen = raw[7] != 0.0;
  return m;
}

// --- Saved data -----------------------------------------------------------------------------------

void begin_storage_load(const std::string& folder) { velith_js_storage_load(folder.c_str()); }

StorageState storage_state() {
  switch (velith_js_storage_state()) {
    case 0: return StorageState::Loading;
    case 1: return StorageState::Ready;
    default: return StorageState::Failed;
  }
}

std::string storage_error() {
  // Unlike the evaluating calls, this one has no -1 answer: with no error the length is 0 and the
  // result is empty.
  const int length = velith_js_storage_error_length();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  velith_js_eval_take(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void request_storage_sync() { velith_js_storage_sync(); }

int storage_sync_problems(double stall_ms) { return velith_js_storage_problems(stall_ms); }

// Holds only the latest problem, even when storage_sync_problems() has risen by more than one
// since the last look.
std::string storage_sync_problem_text() {
  const int length = velith_js_storage_problem_length();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  velith_js_eval_take(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// --- Sound and program state ----------------------------------------------------------------------

void resume_audio_after_gesture() { velith_js_resume_audio(); }

void report_running() { velith_js_report_running(); }
void report_failed(const std::string& reason) { velith_js_report_failed(reason.c_str()); }
void report_frame(unsigned frame_count, unsigned stepped_count, unsigned drawn_count) {
  velith_js_report_frame(frame_count, stepped_count, drawn_count);
}
// The temporary string lives until the call returns, and the script has copied the name by then.
void report_key_press(std::string_view key_name) { velith_js_report_key(std::string(key_name).c_str()); }
void report_press(const char* kind, float x, float y) { velith_js_report_press(kind, x, y); }

}  // namespace plat::web
