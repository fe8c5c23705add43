// The desktop program: a GLFW window with an OpenGL ES 2 context, OpenAL sound.
//
// The loop steps the tree at a fixed 60 Hz from the real time that passed
// (through FrameStepper: at most five steps a frame, so a stall never snowballs into a
// spiral of catch-up steps), then runs one frame, builds the draw list,
// renders and swaps. A frame whose draw list would draw the very picture on
// screen is neither drawn nor swapped (Gles2Renderer::same_picture), unless the
// window asked for a redraw. Frames keep to the monitor's refresh rate: vsync
// where the swap waits for it, a sleep after the swap where it does not
// (FramePacer, frame_pacing.h). VELITH_PRINT_FPS=1 logs the frame rate and the time a frame
// takes once a second, and each frame over its CPU budget with its phases. GLFW callbacks turn window events into InputEvents and
// notifications between frames, never in the middle of a step.
#include <GLFW/glfw3.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "platform/app.h"
#include "platform/backend/desktop/desktop_audio.h"
#include "platform/backend/desktop/desktop_capture.h"
#include "platform/backend/desktop/desktop_input.h"
#include "platform/backend/desktop/frame_pacing.h"
#include "platform/backend/gles2/renderer.h"
#include "platform/display.h"
#include "platform/key_labels.h"
#include "platform/log.h"
#include "platform/text.h"

namespace plat {

namespace {

constexpr double kRateCheckEvery = 1.0;  // seconds between looks at the monitor's refresh rate

const char* const kNoDisplayMessage =
    "No display found: the desktop window cannot open here. Serve the web build instead: see README "
    "(python3 -m http.server 8080 -d build-web, then open http://127.0.0.1:8080).";

std::string& last_glfw_error() {
  static std::string text;
  return text;
}

void on_glfw_error(int code, const char* description) {
  last_glfw_error() = std::to_string(code) + ": " + (description != nullptr ? description : "?");
}

// Everything the callbacks need, reached through the window's user pointer.
struct DesktopApp {
  GLFWwindow* window = nullptr;
  SceneTree* tree = nullptr;
  std::uint32_t buttons = 0;  // mouse buttons held
  HeldKeyLabels held_keys;    // the key each held key went down as
  Vec2 mouse_view;            // last pointer position in view coordinates
  bool have_mouse = false;
  bool needs_redraw = true;   // the window lost its picture (exposed, restored): draw even an unchanged frame

  // Null once the loop has ended: late callbacks are then ignored.
  static DesktopApp* of(GLFWwindow* w) { return static_cast<DesktopApp*>(glfwGetWindowUserPointer(w)); }

  // Window coordinates (screen units) to reference-view coordinates.
  Vec2 to_view(double wx, double wy) const {
    int ww = 0, wh = 0, fw = 0, fh = 0;
    glfwGetWindowSize(window, &ww, &wh);
    glfwGetFramebufferSize(window, &fw, &fh);
    const double sx = ww > 0 ? static_cast<double>(fw) / ww : 1.0;
    const double sy = wh > 0 ? static_cast<double>(fh) / wh : 1.0;
    const Letterbox lb = letterbox({static_cast<float>(fw), static_cast<float>(fh)});
    return lb.window_to_view({static_cast<float>(wx * sx), static_cast<float>(wy * sy)});
  }

  void update_display(int fb_width, int fb_height) const {
    DisplayInfo info = display();
    info.window_size = {static_cast<float>(fb_width), static_cast<float>(fb_height)};
    info.screen_size = info.window_size;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
      if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
        info.screen_size = {static_cast<float>(mode->width), static_cast<float>(mode->height)};
      }
    }
    info.safe_area = {{0.0f, 0.0f}, info.screen_size};
    info.touchscreen = false;
    set_display(info);
  }
};

void on_key(GLFWwindow* w, int key, int scancode, int action, int /*mods*/) {
  DesktopApp* app = DesktopApp::of(w);
  if (app == nullptr) return;
  // The letter keys answer to the label the active layout gives them.
  const Key labelled = key_from_glfw_labelled(key, glfwGetKeyName(key, scancode));
  const std::uint32_t physical = scancode > 0 ? static_cast<std::uint32_t>(scancode)
                                              : 0x80000000u | static_cast<std::uint32_t>(key & 0xffff);
  const bool down = action != GLFW_RELEASE;
  const Key k = down ? app->held_keys.press(physical, labelled) : app->held_keys.release(physical, labelled);
  if (k == Key::None) return;
  app->tree->dispatch_input(InputEvent::key_event(k, down, action == GLFW_REPEAT));
}

void on_char(GLFWwindow* w, unsigned int codepoint) {
  if (DesktopApp* app = DesktopApp::of(w)) app->tree->dispatch_input(InputEvent::text(codepoint));
}

void on_mouse_button(GLFWwindow* w, int glfw_button, int action, int /*mods*/) {
  DesktopApp* found = DesktopApp::of(w);
  if (found == nullptr) return;
  DesktopApp& app = *found;
  const MouseButton button = button_from_glfw(glfw_button);
  if (button == MouseButton::None) return;
  double x = 0.0, y = 0.0;
  glfwGetCursorPos(w, &x, &y);
  const Vec2 pos = app.to_view(x, y);
  const bool down = action == GLFW_PRESS;
  if (down) {
    app.buttons |= button_mask(button);
  } else {
    app.buttons &= ~button_mask(button);
  }
  app.tree->dispatch_input(InputEvent::mouse_button(button, down, pos));
}

void on_cursor(GLFWwindow* w, double x, double y) {
  DesktopApp* found = DesktopApp::of(w);
  if (found == nullptr) return;
  DesktopApp& app = *found;
  const Vec2 pos = app.to_view(x, y);
  const Vec2 rel = app.have_mouse ? Vec2{pos.x - app.mouse_view.x, pos.y - app.mouse_view.y} : Vec2{};
  app.mouse_view = pos;
  app.have_mouse = true;
  app.tree->dispatch_input(InputEvent::mouse_motion(pos, rel, app.buttons));
}

void on_scroll(GLFWwindow* w, double dx, double dy) {
  DesktopApp* found = DesktopApp::of(w);
  if (found == nullptr) return;
  DesktopApp& app = *found;
  double x = 0.0, y = 0.0;
  glfwGetCursorPos(w, &x, &y);
  InputEvent e;
  e.type = InputEvent::Type::MouseWheel;
  e.position = app.to_view(x, y);
  e.relative = {static_cast<float>(dx), static_cast<float>(dy)};
  e.button_mask = app.buttons;
  app.tree->dispatch_input(e);
}

void on_focus(GLFWwindow* w, int focused) {
  DesktopApp* found = DesktopApp::of(w);
  if (found == nullptr) return;
  DesktopApp& app = *found;
  if (!focused) {  // releases happen elsewhere while unfocused
    app.buttons = 0;
    app.held_keys.clear();
  }
  app.tree->notify(focused ? Notification::FocusGained : Notification::FocusLost);
}

void on_iconify(GLFWwindow* w, int iconified) {
  if (DesktopApp* app = DesktopApp::of(w)) app->tree->notify(iconified ? Notification::AppPaused : Notification::AppResumed);
}

void on_refresh(GLFWwindow* w) {
  if (DesktopApp* app = DesktopApp::of(w)) app->needs_redraw = true;
}

void on_framebuffer_size(GLFWwindow* w, int width, int height) {
  DesktopApp* found = DesktopApp::of(w);
  if (found == nullptr) return;
  DesktopApp& app = *found;
  app.update_display(width, height);
  app.tree->notify(Notification::SizeChanged);
}

// An ES 2.0 context: the native API first, EGL when that fails (Mesa under Xvfb).
GLFWwindow* open_window(const AppConfig& config) {
  const int width = config.width > 0 ? config.width : static_cast<int>(kViewWidth);
  const int height = config.height > 0 ? config.height : static_cast<int>(kViewHeight);
  const int apis[] = {GLFW_NATIVE_CONTEXT_API, GLFW_EGL_CONTEXT_API};
  for (int api : apis) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    if (GLFWwindow* w = glfwCreateWindow(width, height, config.title.c_str(), nullptr, nullptr)) return w;
  }
  return nullptr;
}

// The refresh rate of the monitor under the window's centre (the primary
// monitor when none is), 0 when unknown.
int window_refresh_hz(GLFWwindow* window) {
  int x = 0, y = 0, w = 0, h = 0;
  glfwGetWindowPos(window, &x, &y);
  glfwGetWindowSize(window, &w, &h);
  const int cx = x + w / 2, cy = y + h / 2;
  GLFWmonitor* chosen = glfwGetPrimaryMonitor();
  int count = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&count);
  for (int i = 0; i < count; ++i) {
    const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
    if (mode == nullptr) continue;
    int mx = 0, my = 0;
    glfwGetMonitorPos(monitors[i], &mx, &my);
    if (cx >= mx && cx < mx + mode->width && cy >= my && cy < my + mode->height) {
      chosen = monitors[i];
      break;
    }
  }
  if (chosen == nullptr) return 0;
  const GLFWvidmode* mode = glfwGetVideoMode(chosen);
  return mode != nullptr ? mode->refreshRate : 0;
}

// VELITH_PRINT_FPS=1 logs the frame meter's line once a second.
bool print_fps_wanted() {
  const char* flag = std::getenv("VELITH_PRINT_FPS");
  return flag != nullptr && flag[0] == '1';
}

// CPU seconds this thread has used.
double thread_cpu_seconds() {
  timespec ts{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return 0.0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The capture path as given on the command line, made absolute.
std::string absolute_capture_path(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(path, ec);
  return ec ? path : abs.string();
}

// The last frame's capture, when the command line asked for one: false when
// it was asked for and could not be written.
bool capture_at_exit(const AppConfig& config, int frames) {
  if (config.capture_path.empty()) return true;
  const std::string path = absolute_capture_path(config.capture_path);
  const CaptureResult result = capture_frame_png(path);
  if (!result.ok) {
    std::fprintf(stderr, "velith: capture to %s failed: %s\n", path.c_str(), result.reason.c_str());
    return false;
  }
  log_line("Captured frame " + std::to_string(frames) + " to " + path);
  return true;
}

int run_window(GLFWwindow* window, const AppConfig& config, const StartFn& start) {
  Gles2Renderer renderer;
  if (!renderer.init()) {
    std::fprintf(stderr, "velith: the OpenGL ES 2 renderer cannot start (see the warning above).\n");
    return 1;
  }
  DrawList list;
  int fb_width = 0, fb_height = 0;
  int shown_width = 0, shown_height = 0;  // size of the last frame actually drawn
  // A capture redraws the last list into the back buffer and reads it back,
  // so it works whenever the game asks, not only right after a render.
  install_desktop_capture([&](std::vector<std::uint8_t>& rgba, int& w, int& h) {
    if (shown_width <= 0 || shown_height <= 0) return false;
    renderer.render(list, shown_width, shown_height);
    return renderer.read_pixels(rgba, w, h);
  });

  SceneTree tree;
  DesktopApp app;
  app.window = window;
  app.tree = &tree;
  glfwSetWindowUserPointer(window, &app);
  glfwGetFramebufferSize(window, &fb_width, &fb_height);
  app.update_display(fb_width, fb_height);

  int status = 0;
  if (!start(tree)) {
    std::fprintf(stderr, "velith: the game could not start.\n");
    status = 1;
  } else {
    renderer.upload_textures(baked_atlas_textures());  // the fonts start-up baked
    glfwSetKeyCallback(window, on_key);
    glfwSetCharCallback(window, on_char);
    glfwSetMouseButtonCallback(window, on_mouse_button);
    glfwSetCursorPosCallback(window, on_cursor);
    glfwSetScrollCallback(window, on_scroll);
    glfwSetWindowFocusCallback(window, on_focus);
    glfwSetWindowIconifyCallback(window, on_iconify);
    glfwSetFramebufferSizeCallback(window, on_framebuffer_size);
    glfwSetWindowRefreshCallback(window, on_refresh);

    double previous = glfwGetTime();
    FrameStepper stepper;
    int frames = 0;
    std::uint64_t title_version = 0;
    const bool print_fps = print_fps_wanted();
    FrameMeter meter;
    FramePacer pacer(display_period(window_refresh_hz(window)));
    double next_rate_check = 0.0;
    while (!glfwWindowShouldClose(window)) {
      const double frame_start = glfwGetTime();
      if (frame_start >= next_rate_check) {  // the window may have moved to another monitor
        next_rate_check = frame_start + kRateCheckEvery;
        pacer.set_display_period(display_period(window_refresh_hz(window)));
      }
      const double cpu_start = print_fps ? thread_cpu_seconds() : 0.0;
      FrameTimes times;
      glfwPollEvents();
      const double cpu_polled = print_fps ? thread_cpu_seconds() : 0.0;
      if (window_title_version() != title_version) {  // the game names its window
        title_version = window_title_version();
        glfwSetWindowTitle(window, window_title_text().c_str());
      }
      const double now = glfwGetTime();
      double frame_delta = now - previous;
      previous = now;
      stepper.advance(tree, frame_delta);
      const double cpu_stepped = print_fps ? thread_cpu_seconds() : 0.0;

      tree.build_draw_list(list);
      if (print_fps) {
        times.phases.input = cpu_polled - cpu_start;
        times.phases.steps = cpu_stepped - cpu_polled;
        times.phases.list = thread_cpu_seconds() - cpu_stepped;
      }
      glfwGetFramebufferSize(window, &fb_width, &fb_height);
      // A frame that would draw the picture already on screen is neither drawn nor swapped.
      const bool draw = app.needs_redraw || !renderer.same_picture(list, fb_width, fb_height);
      app.needs_redraw = false;
      if (draw) {
        const double render_start = glfwGetTime();
        renderer.render(list, fb_width, fb_height);
        times.render = glfwGetTime() - render_start;
        const Gles2Renderer::Stats& drawn = renderer.last_stats();
        times.drawn = true;
        times.uploaded = drawn.uploaded_vertices || drawn.uploaded_indices;
        times.textures = drawn.uploaded_textures;
      }
      times.vertices = list.vertices.size();
      times.batches = list.batches.size();
      if (fb_width > 0 && fb_height > 0) {  // a minimised window keeps its last picture
        shown_width = fb_width;
        shown_height = fb_height;
      }
      ++frames;

      if (config.exit_after_frames > 0 && frames >= config.exit_after_frames) {
        if (!capture_at_exit(config, frames)) status = 1;
        break;
      }
      const double swap_start = glfwGetTime();
      times.busy = swap_start - frame_start;
      if (draw) glfwSwapBuffers(window);
      const double swap_end = glfwGetTime();
      times.swap = swap_end - swap_start;
      const double sleep = pacer.after_swap(swap_end);
      if (sleep > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
      const double frame_end = glfwGetTime();
      times.sleep = frame_end - swap_end;
      if (print_fps) {
        times.cpu = thread_cpu_seconds() - cpu_start;
        if (const std::string slow = slow_frame_line(frames, times); !slow.empty()) log_line(slow);
        if (meter.add(frame_end, times)) log_line(meter.report());
      }
    }
  }

  // Unhook the callbacks and the capture before the tree and the renderer go away.
  glfwSetWindowUserPointer(window, nullptr);
  uninstall_desktop_capture();
  renderer.shutdown();
  return status;
}

// The still window of show_frame_native: the frame redrawn at every refresh
// until it is captured or the window closes.
int show_frame(GLFWwindow* window, const AppConfig& config, const DrawList& frame) {
  Gles2Renderer renderer;
  if (!renderer.init()) {
    std::fprintf(stderr, "velith: the OpenGL ES 2 renderer cannot start (see the warning above).\n");
    return 1;
  }
  renderer.upload_textures(baked_atlas_textures());
  int fb_width = 0, fb_height = 0;
  install_desktop_capture([&](std::vector<std::uint8_t>& rgba, int& w, int& h) {
    if (fb_width <= 0 || fb_height <= 0) return false;
    renderer.render(frame, fb_width, fb_height);
    return renderer.read_pixels(rgba, w, h);
  });
  int status = 0;
  int frames = 0;
  while (!glfwWindowShouldClose(window)) {
    glfwPollEvents();
    glfwGetFramebufferSize(window, &fb_width, &fb_height);
    renderer.render(frame, fb_width, fb_height);
    ++frames;
    if (config.exit_after_frames > 0 && frames >= config.exit_after_frames) {
      if (!capture_at_exit(config, frames)) status = 1;
      break;
    }
    glfwSwapBuffers(window);
  }
  uninstall_desktop_capture();
  renderer.shutdown();
  return status;
}

// Opens the program's window with its context current; nullptr after
// reporting why there is none (`status` then holds the exit status).
GLFWwindow* open_program_window(const AppConfig& config, int& status) {
  glfwSetErrorCallback(on_glfw_error);
  if (!native_display_available() || glfwInit() != GLFW_TRUE) {
    std::fprintf(stderr, "%s\n", kNoDisplayMessage);
    if (!last_glfw_error().empty()) std::fprintf(stderr, "(GLFW %s)\n", last_glfw_error().c_str());
    status = 3;
    return nullptr;
  }
  GLFWwindow* window = open_window(config);
  if (window == nullptr) {
    std::fprintf(stderr,
                 "velith: cannot open an OpenGL ES 2 window (%s). Serve the web build instead: see README.\n",
                 last_glfw_error().c_str());
    glfwTerminate();
    status = 1;
    return nullptr;
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  return window;
}

}  // namespace

bool native_display_available() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

int run_native(const AppConfig& config, StartFn start) {
  int status = 0;
  GLFWwindow* window = open_program_window(config, status);
  if (window == nullptr) return status;
  install_desktop_audio();
  set_text_mode(TextMode::Baked);  // real glyphs on screen; stays Fixed (with a warning) without the font

  status = run_window(window, config, start);

  uninstall_desktop_audio();
  glfwDestroyWindow(window);
  glfwTerminate();
  return status;
}

}  // namespace plat

namespace plat {

int show_frame_native(const AppConfig& config, const DrawList& frame) {
  int status = 0;
  GLFWwindow* window = open_program_window(config, status);
  if (window == nullptr) return status;
  status = show_frame(window, config, frame);
  glfwDestroyWindow(window);
  glfwTerminate();
  return status;
}

void show_still_frame(const DrawList& /*frame*/) {}
void clear_still_frame() {}

}  // namespace plat
