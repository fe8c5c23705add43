// Frame pacing and the frame meter of the desktop loop.
//
// The loop asks for vsync (swap interval 1), but many set-ups ignore it: a
// virtual X server, drivers with vsync forced off, some compositors. There the
// swap returns early and an unpaced loop renders hundreds of frames a second
// on several cores for no visible gain. FramePacer keeps a chain of deadlines
// one pacing period apart and, after each swap, says how long to sleep: until
// the deadline when the frame finished well before it, not at all otherwise.
// Sleeping to a chain rather than a period after each frame's start keeps the
// average rate: a sleep that overshoots is won back by the next frame.
//
// The pacing period is 1% shorter than the display's. Where vsync works the
// swap ends on a vblank, and a chain slower than the vblanks would creep past
// them until a sleep pushed a frame beyond its vblank (a dropped frame now and
// then, as monitors run a little off the whole number they report); a chain a
// little faster always falls behind them, so it never adds a sleep there.
// Where vsync does not work the loop then runs at 1.01 times the display rate.
// How long the swap took cannot tell the two cases apart: a software renderer
// does its drawing inside the swap (5 ms a frame under Xvfb), which looks like
// waiting for the display.
//
// A frame that ends more than a period after its deadline (a stall, a window
// drag) restarts the chain at its end, so no burst of unpaced catch-up frames
// follows.
//
// The fixed 1/60 s game steps do not depend on any of this: the loop still
// feeds the real elapsed time to FrameStepper's accumulator.
//
// FrameMeter (VELITH_PRINT_FPS=1) sums what each frame spent where and, once a
// second, gives a line: frames per second, the main thread's busy wall time and
// CPU time per frame (busy leaves out the swap and the pacing sleep), the
// renderer's part of it, the swap and sleep per frame, in how many frames the
// renderer drew and uploaded vertices or indices, and the draw list's size;
// and the second's worst frame: its longest busy time and its largest CPU
// time (a spike the averages hide, such as a save or a font bake).
//
// slow_frame_line names a frame over the main thread's budget (4 ms of CPU)
// with where its CPU time went: input, the fixed steps, the draw list, and the
// rest (render, swap, pacing), so a spike can be traced to its phase.
//
// Both are plain arithmetic on seconds, so they are tested without a window.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

namespace plat {

inline constexpr double kDefaultRefreshHz = 60.0;  // when the monitor does not say
inline constexpr double kMinRefreshHz = 24.0;      // below this a reported rate is taken as unknown
inline constexpr double kMaxRefreshHz = 500.0;     // above this too

// The display period for a monitor's reported refresh rate (0 or nonsense: 60 Hz).
inline double display_period(int refresh_hz) {
  const double hz = static_cast<double>(refresh_hz);
  if (!(hz >= kMinRefreshHz && hz <= kMaxRefreshHz)) return 1.0 / kDefaultRefreshHz;
  return 1.0 / hz;
}

class FramePacer {
 public:
  static constexpr double kPaceShare = 0.99;   // of the display period: the pacing period
  static constexpr double kMinSleep = 0.0005;  // seconds: closer to the deadline than this, no sleep

  explicit FramePacer(double display_period = 1.0 / kDefaultRefreshHz) { set_display_period(display_period); }

  double period() const { return period_; }
  void set_display_period(double display_period) {
    if (display_period > 0.0) period_ = display_period * kPaceShare;
  }

  // Called right after the swap returns, at `now` (seconds, monotonic).
  // Returns the seconds to sleep before the next frame starts.
  double after_swap(double now) {
    if (!started_) {  // the first frame has no deadline before it: it starts the chain
      started_ = true;
      deadline_ = now;
      return 0.0;
    }
    deadline_ += period_;
    if (now - deadline_ > period_) {
      deadline_ = now;
      return 0.0;
    }
    const double left = deadline_ - now;
    return left >= kMinSleep ? left : 0.0;
  }

 private:
  double period_ = 1.0 / kDefaultRefreshHz;
  double deadline_ = 0.0;
  bool started_ = false;
};

// What one frame spent, in seconds.
struct FrameTimes {
  // The main thread's CPU time, in seconds, by phase (they sum to `cpu`).
  struct Phases {
    double input = 0.0;  // polling the window's events
    double steps = 0.0;  // the fixed game steps and the frame update
    double list = 0.0;   // building the draw list
  };
  Phases phases;
  double busy = 0.0;    // wall time from the frame's start to just before the swap
  double cpu = 0.0;     // the main thread's CPU time over the whole frame
  double render = 0.0;  // wall time inside the renderer
  double swap = 0.0;
  double sleep = 0.0;   // the pacing sleep, as slept
  std::size_t vertices = 0;  // in the frame's draw list
  std::size_t batches = 0;   // draw calls, about
  bool drawn = false;        // false: the picture on screen was kept (nothing drawn or swapped)
  bool uploaded = false;     // the renderer sent vertices or indices to the GPU
  int textures = 0;          // texture uploads
};

class FrameMeter {
 public:
  static constexpr double kReportEvery = 1.0;  // seconds

  // Adds one frame that ended at `now`; true when a report is due (read it
  // with report(), which also starts the next second).
  bool add(double now, const FrameTimes& t) {
    if (!started_) {
      started_ = true;
      since_ = now;
    }
    ++frames_;
    sum_.busy += t.busy;
    sum_.cpu += t.cpu;
    sum_.render += t.render;
    sum_.swap += t.swap;
    sum_.sleep += t.sleep;
    worst_busy_ = std::max(worst_busy_, t.busy);
    worst_cpu_ = std::max(worst_cpu_, t.cpu);
    vertices_ = t.vertices;
    batches_ = t.batches;
    if (t.drawn) ++drawn_;
    if (t.uploaded) ++uploads_;
    textures_ += t.textures;
    elapsed_ = now - since_;
    return elapsed_ >= kReportEvery;
  }

  std::string report() {
    const double n = frames_ > 0 ? static_cast<double>(frames_) : 1.0;
    const double ms = 1000.0 / n;
    char line[320];
    std::snprintf(line, sizeof line,
                  "fps %.1f | busy %.2f ms (render %.2f ms) | main-thread cpu %.2f ms | swap %.2f ms | sleep %.2f ms"
                  " | worst frame: busy %.2f ms, cpu %.2f ms"
                  " | drawn %ld, uploads %ld of %ld frames | %zu vertices in %zu batches, %ld texture uploads",
                  elapsed_ > 0.0 ? static_cast<double>(frames_) / elapsed_ : 0.0, sum_.busy * ms, sum_.render * ms,
                  sum_.cpu * ms, sum_.swap * ms, sum_.sleep * ms, worst_busy_ * 1000.0, worst_cpu_ * 1000.0, drawn_,
                  uploads_, frames_, vertices_, batches_, textures_);
    worst_busy_ = 0.0;
    worst_cpu_ = 0.0;
    since_ += elapsed_;
    elapsed_ = 0.0;
    frames_ = 0;
    drawn_ = 0;
    uploads_ = 0;
    textures_ = 0;
    sum_ = {};
    return line;
  }

 private:
  bool started_ = false;
  double since_ = 0.0;
  double elapsed_ = 0.0;
  long frames_ = 0;
  long drawn_ = 0;
  long uploads_ = 0;
  long textures_ = 0;
  double worst_busy_ = 0.0;  // seconds, this second's longest
  double worst_cpu_ = 0.0;
  std::size_t vertices_ = 0;  // in the last frame
  std::size_t batches_ = 0;
  FrameTimes sum_;
};

inline constexpr double kFrameCpuBudget = 0.004;  // seconds of main-thread CPU a frame may take

// The line for a frame whose CPU time is over the budget; empty otherwise.
inline std::string slow_frame_line(long frame, const FrameTimes& t) {
  if (!(t.cpu > kFrameCpuBudget)) return {};
  const FrameTimes::Phases& p = t.phases;
  const double rest = std::max(0.0, t.cpu - p.input - p.steps - p.list);
  char line[200];
  std::snprintf(line, sizeof line,
                "slow frame %ld: cpu %.2f ms (input %.2f, steps %.2f, draw list %.2f, render and swap %.2f),"
                " busy %.2f ms",
                frame, t.cpu * 1000.0, p.input * 1000.0, p.steps * 1000.0, p.list * 1000.0, rest * 1000.0,
                t.busy * 1000.0);
  return line;
}

}  // namespace plat
