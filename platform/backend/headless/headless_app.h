// The headless backend: no window, GPU or sound, and a fake clock.
//
// Tests and the game's script driver own the loop: every step() is one fixed
// physics step followed by its frame, and the fake clock advances by exactly
// one step (1/60 s, rounded to whole microseconds the same way every time).
// Each app owns its clock and leases it to the process while it lives, so apps
// may follow or overlap one another (the newest live one's clock is read).
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/scene_tree.h"

namespace plat {

class HeadlessApp {
 public:
  // Its own FakeClock, starting at `start_usec`, is the process's clock while
  // the app lives.
  explicit HeadlessApp(std::int64_t start_usec = 0);
  ~HeadlessApp();
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  SceneTree& tree() { return tree_; }
  FakeClock& clock() { return clock_; }

  // One physics step and its frame; `draw` also builds the frame's draw list.
  void step(int count = 1, bool draw = false);
  const DrawList& last_draw_list() const { return list_; }
  std::uint64_t steps_run() const { return steps_; }

 private:
  FakeClock clock_;
  ClockLease clock_lease_{clock_};  // after clock_: ends before it
  SceneTree tree_;
  DrawList list_;
  std::uint64_t steps_ = 0;
  std::int64_t micro_remainder_ = 0;  // sixtieths of a microsecond carried between steps
};

}  // namespace plat
