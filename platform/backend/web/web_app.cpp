// The web program: a WebGL 1 canvas through emscripten's GLFW, Web Audio
// through its OpenAL, saved data in IndexedDB through IDBFS.
//
// The browser owns the loop: requestAnimationFrame calls frame() once per
// display refresh. Like the desktop loop it steps the tree at a fixed 60 Hz
// from the real time that passed (through FrameStepper: at most five steps a frame, so
// a stall never snowballs), then runs one frame, builds the draw list and
// renders; the browser presents the canvas when frame() returns.
//
// Start-up waits for the saved data: IDBFS copies the browser's stored files
// into the data folder asynchronously, and the game must not read its progress
// before they arrive (nor write over them). So the loop starts at once but does
// nothing until the copy is in, then calls the game's start function once. A
// storage that fails or never answers still lets the game start, with a
// warning, and nothing is then copied back (it could only overwrite the
// player's stored progress with a fresh one). Writes mark the folder dirty;
// it is copied out at the end of the frame that wrote (and at once when the
// page is hidden), so a save's temp file and rename go out together.
//
// Input comes from emscripten's html5 callbacks rather than GLFW's: GLFW's web
// port reads legacy key codes (keypad Enter looks like Enter) and reports every
// touch as a left click at the last mouse position. Events arrive between
// frames, never in the middle of a step.
//
// The page keeps the canvas 16:9 with CSS (web/index.html); each frame the
// backend matches the canvas's pixel size to its CSS size times the device
// pixel ratio, and maps pointer positions through the renderer's letterbox.
#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/backend/gles2/renderer.h"
#include "platform/backend/web/web_audio.h"
#include "platform/backend/web/web_capture.h"
#include "platform/backend/web/web_input.h"
#include "platform/backend/web/web_page.h"
#include "platform/capture.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/page_bridge.h"
#include "platform/score_page.h"
#include "platform/text.h"

namespace plat {

namespace {

constexpr double kStorageWaitMs = 10000;  // how long start-up waits for the saved data
constexpr double kStorageSyncStallMs = 10000;  // a copy-out unanswered this long is reported as failed
constexpr int kMaxCanvasSide = 4096;      // pixels; a larger canvas gains nothing but memory
constexpr double kWheelPixelsPerNotch = 100.0;  // browsers' pixel deltas for one wheel notch
constexpr double kWheelLinesPerNotch = 3.0;
const char* const kCanvasTarget = "#canvas";

enum class Phase { LoadingData, Running, Stopped };

struct WebApp {
  AppConfig config;
  StartFn start;
  GLFWwindow* window = nullptr;
  Gles2Renderer renderer;
  SceneTree tree;
  DrawList list;

  Phase phase = Phase::LoadingData;
  double load_started_ms = 0.0;
  double previous_ms = 0.0;
  FrameStepper stepper;  // real time into fixed steps
  unsigned frames = 0;
  unsigned stepped_frames = 0;  // frames that ran at least one fixed step
  unsigned drawn_frames = 0;    // frames that drew; an unchanged picture is kept on the canvas
  bool rendered = false;
  bool storage_dirty = false;  // written since the last copy to the browser's storage
  int storage_problems_reported = 0;  // failed or stalled copies passed on so far

  // Canvas: pixel size (the framebuffer) and CSS size (pointer coordinates).
  int fb_width = 0;
  int fb_height = 0;
  double css_width = 0.0;
  double css_height = 0.0;

  // Pointer state.
  std::uint32_t buttons = 0;  // mouse buttons held, kMouseMask* bits
  Vec2 mouse_view;
  bool have_mouse = false;
  TouchFingers fingers;
  HeldKeyLabels held_keys;  // the key each held key went down as
  int primary_finger = -1;  // the finger that also drives the mouse, or -1

  bool running() const { return phase == Phase::Running; }

  // An input event can save (a setting's key, a purchase): its files are
  // copied to the browser's storage before the event returns, not at the end
  // of the next frame, so a page closed or reloaded right after the save
  // still finds it.
  void dispatch(InputEvent event) {
    if (!running()) return;
    tree.dispatch_input(event);
    flush_storage();
  }

  // A position relative to the canvas (CSS pixels) in view coordinates.
  Vec2 to_view(double css_x, double css_y) const {
    const double sx = css_width > 0.0 ? fb_width / css_width : 1.0;
    const double sy = css_height > 0.0 ? fb_height / css_height : 1.0;
    const Letterbox lb = letterbox({static_cast<float>(fb_width), static_cast<float>(fb_height)});
    return lb.window_to_view({static_cast<float>(css_x * sx), static_cast<float>(css_y * sy)});
  }

  void update_display() const {
    const web::PageMetrics page = web::page_metrics();
    const auto px = [&](double css) { return static_cast<float>(css * page.device_pixel_ratio); };
    DisplayInfo info = display();
    info.window_size = {static_cast<float>(fb_width), static_cast<float>(fb_height)};
    // The browser's viewport is the screen the game has; the safe area is the
    // part of it clear of notches and rounded corners, in the same pixels.
    info.screen_size = {px(page.viewport_width), px(page.viewport_height)};
    const float w = std::max(0.0f, info.screen_size.x - px(page.inset_left) - px(page.inset_right));
    const float h = std::max(0.0f, info.screen_size.y - px(page.inset_top) - px(page.inset_bottom));
    info.safe_area = {{px(page.inset_left), px(page.inset_top)}, {w, h}};
    info.touchscreen = page.touchscreen;
    set_display(info);
  }

  // Matches the canvas's pixels to its CSS box; true when the size changed.
  bool sync_canvas_size() {
    double w_css = 0.0, h_css = 0.0;
    if (emscripten_get_element_css_size(kCanvasTarget, &w_css, &h_css) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    if (w_css < 1.0 || h_css < 1.0) return false;  // hidden or not laid out yet: keep the old size
    css_width = w_css;
    css_height = h_css;
    const double dpr = std::max(emscripten_get_device_pixel_ratio(), 0.25);
    const int w = std::clamp(static_cast<int>(std::lround(w_css * dpr)), 1, kMaxCanvasSide);
    const int h = std::clamp(static_cast<int>(std::lround(h_css * dpr)), 1, kMaxCanvasSide);
    if (w == fb_width && h == fb_height) return false;
    glfwSetWindowSize(window, w, h);  // sets the canvas's width and height attributes
    fb_width = w;
    fb_height = h;
    update_display();
    return true;
  }

  // Buttons the browser no longer reports held were released off the canvas.
  void release_buttons_not_in(std::uint32_t dom_buttons) {
    struct Bit {
      MouseButton button;
      std::uint32_t mask;
      std::uint32_t dom;  // MouseEvent.buttons bit
    };
    static constexpr Bit kBits[] = {{MouseButton::Left, kMouseMaskLeft, 1u},
                                    {MouseButton::Right, kMouseMaskRight, 2u},
                                    {MouseButton::Middle, kMouseMaskMiddle, 4u}};
    for (const Bit& b : kBits) {
      if ((buttons & b.mask) != 0 && (dom_buttons & b.dom) == 0) {
        buttons &= ~b.mask;
        dispatch(InputEvent::mouse_button(b.button, false, mouse_view));
      }
    }
  }

  // Ends every touch: the page lost focus or was hidden, and the ends of
  // these touches may never arrive.
  void cancel_touches() {
    for (int i = 0; i < TouchFingers::kMaxFingers; ++i) {
      if (fingers.is_down(i)) dispatch(InputEvent::touch(InputEvent::Type::TouchCancel, i, fingers.position(i)));
    }
    if (primary_finger >= 0 && (buttons & kMouseMaskLeft) != 0) {
      buttons &= ~kMouseMaskLeft;
      InputEvent up = InputEvent::mouse_button(MouseButton::Left, false, mouse_view);
      up.from_touch = true;
      dispatch(up);
    }
    fingers.clear();
    primary_finger = -1;
  }

  // Copies the data folder out once a batch of writes is complete. Syncing
  // from inside the write hook would race a save's own temp-file-and-rename.
  void flush_storage() {
    if (storage_dirty) {
      storage_dirty = false;
      web::request_storage_sync();
    }
    // A copy that failed or hangs is the player's business: the files module
    // passes it on to the game, which says so on screen.
    const int problems = web::storage_sync_problems(kStorageSyncStallMs);
    if (problems > storage_problems_reported) {
      storage_problems_reported = problems;
      const std::string text = web::storage_sync_problem_text();
      log_warning(text);
      report_storage_problem(text);
    }
  }

  bool try_start();
  void run_frame();
  void stop(const std::string& failure);
};

WebApp* g_app = nullptr;  // the one program of the page; lives until the page closes

// The picture show_still_frame put in place of the live game's, if any.
std::unique_ptr<DrawList>& still_frame() {
  static std::unique_ptr<DrawList> frame;
  return frame;
}

// --- Keyboard ---------------------------------------------------------------------------

EM_BOOL on_key(int event_type, const EmscriptenKeyboardEvent* e, void* data) {
  WebApp& app = *static_cast<WebApp*>(data);
  web::resume_audio_after_gesture();
  const bool down = event_type == EMSCRIPTEN_EVENT_KEYDOWN;
  const std::uint32_t physical = physical_id_from_dom_code(e->code);
  const Key labelled = key_from_dom_event(e->code, e->key);
  const Key key = down ? app.held_keys.press(physical, labelled) : app.held_keys.release(physical, labelled);
  const bool shortcut = e->ctrlKey || e->metaKey;
  if (key != Key::None) {
    app.dispatch(InputEvent::key_event(key, down, down && e->repeat));
    if (down && !e->repeat) web::report_key_press(key_name(key));
  }
  if (down && !shortcut && !e->altKey) {
    if (const std::uint32_t cp = text_from_dom_key(e->key); cp != 0) app.dispatch(InputEvent::text(cp));
  }
  // Keep the browser from scrolling or moving focus on the game's keys, but
  // leave its shortcuts (reload, developer tools, zoom) alone.
  const bool function_key = key >= Key::F1 && key <= Key::F12;
  return key != Key::None && !shortcut && !function_key;
}

// --- Mouse --------------------------------------------------------------------------------

MouseButton button_from_dom(unsigned short dom_button) {
  switch (dom_button) {
    case 0: return MouseButton::Left;
    case 1: return MouseButton::Middle;
    case 2: return MouseButton::Right;
    default: return MouseButton::None;
  }
}

std::uint32_t mask_of(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return kMouseMaskLeft;
    case MouseButton::Right: return kMouseMaskRight;
    case MouseButton::Middle: return kMouseMaskMiddle;
    default: return 0;
  }
}

EM_BOOL on_mouse(int event_type, const EmscriptenMouseEvent* e, void* data) {
  WebApp& app = *static_cast<WebApp*>(data);
  const Vec2 pos = app.to_view(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
  switch (event_type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
    case EMSCRIPTEN_EVENT_MOUSEUP: {
      const bool down = event_type == EMSCRIPTEN_EVENT_MOUSEDOWN;
      if (down) web::resume_audio_after_gesture();
      const MouseButton button = button_from_dom(e->button);
      if (button == MouseButton::None) return EM_FALSE;
      const std::uint32_t mask = mask_of(button);
      if (down == ((app.buttons & mask) != 0)) return EM_TRUE;  // already in that state
      app.mouse_view = pos;
      app.have_mouse = true;
      app.buttons = down ? (app.buttons | mask) : (app.buttons & ~mask);
      app.dispatch(InputEvent::mouse_button(button, down, pos));
      if (down) web::report_press("mouse", pos.x, pos.y);
      return EM_TRUE;
    }
    case EMSCRIPTEN_EVENT_MOUSEMOVE: {
      app.release_buttons_not_in(e->buttons);
      const Vec2 rel = app.have_mouse ? Vec2{pos.x - app.mouse_view.x, pos.y - app.mouse_view.y} : Vec2{};
      app.mouse_view = pos;
      app.have_mouse = true;
      app.dispatch(InputEvent::mouse_motion(pos, rel, app.buttons));
      return EM_FALSE;
    }
    default:
      return EM_FALSE;
  }
}

EM_BOOL on_wheel(int /*event_type*/, const EmscriptenWheelEvent* e, void* data) {
  WebApp& app = *static_cast<WebApp*>(data);
  double per_notch = 1.0;
  if (e->deltaMode == DOM_DELTA_PIXEL) per_notch = kWheelPixelsPerNotch;
  if (e->deltaMode == DOM_DELTA_LINE) per_notch = kWheelLinesPerNotch;
  InputEvent event;
  event.type = InputEvent::Type::MouseWheel;
  event.position = app.to_view(static_cast<double>(e->mouse.targetX), static_cast<double>(e->mouse.targetY));
  // Browsers count down the page as positive; the game counts scrolling up.
  event.relative = {static_cast<float>(e->deltaX / per_notch), static_cast<float>(-e->deltaY / per_notch)};
  event.button_mask = app.buttons;
  app.dispatch(event);
  return EM_TRUE;  // the page itself never scrolls
}

// --- Touch ----------------------------------------------------------------------------------

EM_BOOL on_touch(int event_type, const EmscriptenTouchEvent* e, void* data) {
  WebApp& app = *static_cast<WebApp*>(data);
  web::resume_audio_after_gesture();
  for (int t = 0; t < e->numTouches; ++t) {
    const EmscriptenTouchPoint& point = e->touches[t];
    if (!point.isChanged) continue;
    const Vec2 pos = app.to_view(static_cast<double>(point.targetX), static_cast<double>(point.targetY));
    switch (event_type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: {
        const bool first = !app.fingers.any_down();
        const int index = app.fingers.press(point.identifier);
        if (index < 0) break;  // more fingers than the game tracks
        app.fingers.set_position(index, pos);
        app.dispatch(InputEvent::touch(InputEvent::Type::TouchPress, index, pos));
        web::report_press("touch", pos.x, pos.y);
        if (first) {
          app.primary_finger = index;
          const Vec2 rel = app.have_mouse ? Vec2{pos.x - app.mouse_view.x, pos.y - app.mouse_view.y} : Vec2{};
          app.mouse_view = pos;
          app.have_mouse = true;
          InputEvent move = InputEvent::mouse_motion(pos, rel, app.buttons);
          move.from_touch = true;
          app.dispatch(move);
          app.buttons |= kMouseMaskLeft;
          InputEvent press = InputEvent::mouse_button(MouseButton::Left, true, pos);
          press.from_touch = true;
          app.dispatch(press);
        }
        break;
      }
      case EMSCRIPTEN_EVENT_TOUCHMOVE: {
        const int index = app.fingers.find(point.identifier);
        if (index < 0) break;
        const Vec2 last = app.fingers.position(index);
        if (last.x == pos.x && last.y == pos.y) break;
        const Vec2 rel{pos.x - last.x, pos.y - last.y};
        app.fingers.set_position(index, pos);
        app.dispatch(InputEvent::touch(InputEvent::Type::TouchDrag, index, pos, rel));
        if (index == app.primary_finger) {
          app.mouse_view = pos;
          InputEvent move = InputEvent::mouse_motion(pos, rel, app.buttons);
          move.from_touch = true;
          app.dispatch(move);
        }
        break;
      }
      case EMSCRIPTEN_EVENT_TOUCHEND:
      case EMSCRIPTEN_EVENT_TOUCHCANCEL: {
        const int index = app.fingers.release(point.identifier);
        if (index < 0) break;
        const bool cancel = event_type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
        app.dispatch(InputEvent::touch(cancel ? InputEvent::Type::TouchCancel : InputEvent::Type::TouchRelease, index,
                                       pos));
        if (index == app.primary_finger) {
          app.primary_finger = -1;
          app.buttons &= ~kMouseMaskLeft;
          InputEvent up = InputEvent::mouse_button(MouseButton::Left, false, pos);
          up.from_touch = true;
          app.dispatch(up);
        }
        break;
      }
      default:
        break;
    }
  }
  return EM_TRUE;  // no page scroll or zoom, and no mouse events made up by the browser
}

// --- Page focus and visibility ----------------------------------------------------------------

EM_BOOL on_focus(int event_type, const EmscriptenFocusEvent* /*e*/, void* data) {
  WebApp& app = *static_cast<WebApp*>(data);
  if (!app.running()) return EM_FALSE;
  if (event_type == EMSCRIPTEN_EVENT_BLUR) {
    app.buttons = 0;  // releases happen elsewhere while unfocused
    app.cancel_touches();
    app.held_keys.clear();  // the scene tree lets go of every held key too
    app.tree.notify(Notification::FocusLost);
  } else {
    app.tree.notify(Notification::FocusGained);
  }
  return EM_FALSE;
}

EM_BOOL on_visibility(int /*event_type*/, const EmscriptenVisibilityChangeEvent* e, void* data) {
  WebApp& app = *static_cast<WebApp*>(data);
  if (!app.running()) return EM_FALSE;
  if (e->hidden) {
    app.cancel_touches();
    app.held_keys.clear();
    app.tree.notify(Notification::PageHidden);
    // Frames stop while hidden, and a hidden page may be closed without
    // another word: what was saved goes to the browser's storage now.
    app.flush_storage();
  } else {
    // The time spent hidden is not game time.
    app.previous_ms = emscripten_get_now();
    app.stepper.backlog = 0.0;
    app.tree.notify(Notification::PageVisible);
  }
  return EM_FALSE;
}

void install_input_callbacks(WebApp& app) {
  const char* window_target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window_target, &app, EM_TRUE, on_key);
  emscripten_set_keyup_callback(window_target, &app, EM_TRUE, on_key);
  emscripten_set_mousedown_callback(kCanvasTarget, &app, EM_TRUE, on_mouse);
  emscripten_set_mouseup_callback(kCanvasTarget, &app, EM_TRUE, on_mouse);
  emscripten_set_mousemove_callback(kCanvasTarget, &app, EM_TRUE, on_mouse);
  emscripten_set_wheel_callback(kCanvasTarget, &app, EM_TRUE, on_wheel);
  emscripten_set_touchstart_callback(kCanvasTarget, &app, EM_TRUE, on_touch);
  emscripten_set_touchmove_callback(kCanvasTarget, &app, EM_TRUE, on_touch);
  emscripten_set_touchend_callback(kCanvasTarget, &app, EM_TRUE, on_touch);
  emscripten_set_touchcancel_callback(kCanvasTarget, &app, EM_TRUE, on_touch);
  emscripten_set_blur_callback(window_target, &app, EM_TRUE, on_focus);
  emscripten_set_focus_callback(window_target, &app, EM_TRUE, on_focus);
  emscripten_set_visibilitychange_callback(&app, EM_TRUE, on_visibility);
}

// --- Loop ---------------------------------------------------------------------------------------

bool WebApp::try_start() {
  switch (web::storage_state()) {
    case web::StorageState::Loading:
      if (emscripten_get_now() - load_started_ms < kStorageWaitMs) return false;
      log_warning("the browser storage did not answer: progress made now will not be kept.");
      report_storage_problem("the browser storage did not answer when the game started");
      break;
    case web::StorageState::Failed:
      log_warning("the browser storage cannot be read (" + web::storage_error() +
                  "): progress made now will not be kept.");
      report_storage_problem("the browser storage cannot be read (" + web::storage_error() + ")");
      break;
    case web::StorageState::Ready:
      set_after_write_hook([] {
        if (g_app != nullptr) g_app->storage_dirty = true;
      });
      break;
  }
  sync_canvas_size();
  update_display();
  if (!start(tree)) {
    stop("the game could not start");
    return false;
  }
  flush_storage();
  install_input_callbacks(*this);
  phase = Phase::Running;
  previous_ms = emscripten_get_now();
  stepper.backlog = 0.0;
  web::report_running();
  return true;
}

void WebApp::stop(const std::string& failure) {
  phase = Phase::Stopped;
  emscripten_cancel_main_loop();
  if (!failure.empty()) {
    std::fprintf(stderr, "velith: %s.\n", failure.c_str());
    web::report_failed(failure);
  }
}

void WebApp::run_frame() {
  const bool resized = sync_canvas_size();  // a canvas of a new size starts blank
  if (resized) tree.notify(Notification::SizeChanged);

  const double now = emscripten_get_now();
  double frame_delta = (now - previous_ms) / 1000.0;
  previous_ms = now;
  if (stepper.advance(tree, frame_delta) > 0) ++stepped_frames;

  if (still_frame()) {
    list = *still_frame();
  } else {
    tree.build_draw_list(list);
  }
  // A frame that would draw the picture already on the canvas draws nothing,
  // as on the desktop: the browser keeps showing the last picture drawn.
  if (resized || !rendered || !renderer.same_picture(list, fb_width, fb_height)) {
    renderer.render(list, fb_width, fb_height);
    rendered = fb_width > 0 && fb_height > 0;
    ++drawn_frames;
  }
  ++frames;
  web::report_frame(frames, stepped_frames, drawn_frames);
  flush_storage();

  if (config.exit_after_frames > 0 && static_cast<int>(frames) >= config.exit_after_frames) {
    std::string failure;
    if (!config.capture_path.empty()) {
      const CaptureResult result = capture_frame_png(config.capture_path);
      if (result.ok) {
        log_line("Captured frame " + std::to_string(frames) + " to " + config.capture_path);
      } else {
        failure = "capture to " + config.capture_path + " failed: " + result.reason;
      }
    }
    stop(failure);
  }
}

EM_JS(void, velith_set_page_title, (const char* title), { document.title = UTF8ToString(title); });

void frame(void* data) {
  WebApp& app = *static_cast<WebApp*>(data);
  if (app.phase == Phase::LoadingData && !app.try_start()) return;
  if (app.phase != Phase::Running) return;
  static std::uint64_t title_version = 0;
  if (window_title_version() != title_version) {  // the game names its page
    title_version = window_title_version();
    velith_set_page_title(window_title_text().c_str());
  }
  app.run_frame();
}

int fail_before_start(const std::string& reason) {
  std::fprintf(stderr, "velith: %s.\n", reason.c_str());
  web::report_failed(reason);
  return 1;
}

}  // namespace

bool native_display_available() { return true; }  // a page always has a canvas

int run_native(const AppConfig& config, StartFn start) {
  if (g_app != nullptr) return fail_before_start("the game is already running on this page");
  if (glfwInit() != GLFW_TRUE) return fail_before_start("cannot start the browser window layer");

  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_ALPHA_BITS, 0);  // an opaque canvas: the page never shows through
  glfwWindowHint(GLFW_DEPTH_BITS, 0);  // 2D only
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  const int width = config.width > 0 ? config.width : static_cast<int>(kViewWidth);
  const int height = config.height > 0 ? config.height : static_cast<int>(kViewHeight);
  GLFWwindow* window = glfwCreateWindow(width, height, config.title.c_str(), nullptr, nullptr);
  if (window == nullptr) return fail_before_start("this browser cannot draw the game: WebGL is off or unsupported");
  glfwMakeContextCurrent(window);

  // Never freed: the page closing ends the program, and the loop and the
  // browser's callbacks hold it until then.
  auto* app = new WebApp;
  app->config = config;
  app->start = std::move(start);
  app->window = window;
  app->fb_width = width;
  app->fb_height = height;
  if (!app->renderer.init()) return fail_before_start("the WebGL renderer cannot start (see the warning above)");
  g_app = app;

  set_text_mode(TextMode::Baked);  // the fonts are embedded in the program's data
  install_web_audio();
  install_page_bridge([](std::string_view expression) { return web::eval_expression(expression); });
  install_score_page([](std::string_view board, std::string_view method, std::string_view payload_json) {
    return web::submit_score(board, method, payload_json);
  });
  // A capture redraws the last list and reads it back at once: the browser
  // clears the canvas after presenting it, so the last frame is not kept.
  install_capture([app](const std::string& path) -> CaptureResult {
    if (!app->rendered) return {false, "nothing rendered yet"};
    app->renderer.render(app->list, app->fb_width, app->fb_height);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!app->renderer.read_pixels(rgba, w, h)) return {false, "cannot read the canvas back"};
    return write_web_png(path, rgba, w, h);
  });

  web::begin_storage_load(std::string(kWebDataDir));
  app->load_started_ms = emscripten_get_now();
  // 0 frames a second: requestAnimationFrame. Does not return (the browser's
  // event loop runs the program from here on).
  emscripten_set_main_loop_arg(frame, app, 0, EM_TRUE);
  return 0;
}

int show_frame_native(const AppConfig& /*config*/, const DrawList& /*frame*/) {
  return fail_before_start("the page shows a still frame through show_still_frame");
}

void show_still_frame(const DrawList& frame) { still_frame() = std::make_unique<DrawList>(frame); }
void clear_still_frame() { still_frame().reset(); }

}  // namespace plat
