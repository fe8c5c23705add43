// The view, the window and the screen.
//
// The game lays out everything in a fixed reference view of 1280 x 720. The
// backends scale that view into the window, keeping 16:9 with letterbox bars,
// and map pointer positions back into view coordinates.
#pragma once

#include <cstdint>
#include <string>

#include "platform/math.h"

namespace plat {

inline constexpr float kViewWidth = 1280.0f;
inline constexpr float kViewHeight = 720.0f;

struct DisplayInfo {
  Vec2 view_size{kViewWidth, kViewHeight};  // reference view
  Vec2 window_size{kViewWidth, kViewHeight};  // framebuffer pixels
  Vec2 screen_size{kViewWidth, kViewHeight};  // the monitor or the browser's screen
  Rect2 safe_area{{0.0f, 0.0f}, {kViewWidth, kViewHeight}};  // screen pixels free of notches
  bool touchscreen = false;
};

const DisplayInfo& display();
void set_display(const DisplayInfo& info);  // backends, and tests

// The program window's title (the page title on the web). Backends apply a
// change on their next frame.
void set_window_title(const std::string& title);
const std::string& window_title_text();
std::uint64_t window_title_version();  // bumped by every set

// Where the view lands inside a window: uniform scale and the bar offset.
struct Letterbox {
  float scale = 1.0f;
  Vec2 offset;  // pixels from the window's top-left to the view's top-left
  Vec2 window_to_view(Vec2 p) const { return {(p.x - offset.x) / scale, (p.y - offset.y) / scale}; }
};
Letterbox letterbox(Vec2 window_size, Vec2 view_size = {kViewWidth, kViewHeight});

}  // namespace plat
