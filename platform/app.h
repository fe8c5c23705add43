// What a backend runs: the platform owns the loop and calls the game back.
//
// The game gives a start function that builds its scene into the tree. The
// desktop and web backends open a window, then step the tree at a fixed 60
// steps a second with one frame per display refresh; the headless backend
// (platform/backend/headless/headless_app.h) steps only when told to.
#pragma once

#include <functional>
#include <string>

#include "platform/draw.h"
#include "platform/scene_tree.h"

namespace plat {

struct AppConfig {
  std::string title;  // the window title
  int width = 1280;
  int height = 720;
  // Optional: after this many frames, capture to `capture_path` and quit
  // (smoke tests). 0 = run until closed.
  int exit_after_frames = 0;
  std::string capture_path;
};

using StartFn = std::function<bool(SceneTree&)>;

// The native backend (desktop or web, whichever was built). Returns the
// process exit status. On desktop without a display it prints a clear message
// and returns 3.
int run_native(const AppConfig& config, StartFn start);
bool native_display_available();

// One still picture in a window: the desktop program's `--script` without
// `--headless` drives the game on the fake clock, then shows the frame the
// script left here (with `exit_after_frames` and `capture_path`: captures it
// and quits; without: until the window closes). On the web the page always
// has its live game: use show_still_frame. Returns the exit status.
int show_frame_native(const AppConfig& config, const DrawList& frame);

// The web page draws `frame` instead of its live game's picture until
// clear_still_frame (the test page's look of a scripted state); the live game
// keeps running behind it. No effect on the desktop.
void show_still_frame(const DrawList& frame);
void clear_still_frame();

}  // namespace plat
