// The desktop loop's frame pacing, run against a simulated display: frames
// that take `work` seconds, a swap that either waits for the next vblank
// (vsync) or returns after `swap` seconds, and sleeps that overshoot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/backend/desktop/frame_pacing.h"

namespace {

struct Display {
  double vblank_period = 1.0 / 60.0;  // the real one, which may differ from the reported
  bool vsync = false;
  double swap = 0.001;                // seconds, without vsync
  double overshoot = 0.0002;          // how much later than asked a sleep ends
};

// Runs `frames` frames; returns when each swap ended (when the frame showed).
std::vector<double> run_loop(plat::FramePacer& pacer, const Display& d, int frames, double work,
                             int stall_frame = -1, double stall = 0.0) {
  std::vector<double> shown;
  double t = 0.0;
  for (int i = 0; i < frames; ++i) {
    t += work + (i == stall_frame ? stall : 0.0);
    if (d.vsync) {
      t = (std::floor(t / d.vblank_period) + 1.0) * d.vblank_period;  // the next vblank
    } else {
      t += d.swap;
    }
    shown.push_back(t);
    const double sleep = pacer.after_swap(t);
    EXPECT_GE(sleep, 0.0);
    if (sleep > 0.0) t += sleep + d.overshoot;
  }
  return shown;
}

TEST(FramePacer, WithoutVsyncFramesKeepTheDisplayRate) {
  struct Case {
    const char* what;
    int refresh_hz;
    double work;
  };
  const Case cases[] = {
      {"light frames at 60 Hz", 60, 0.002},
      {"heavier frames at 60 Hz", 60, 0.012},
      {"light frames at 144 Hz", 144, 0.001},
  };
  for (const Case& c : cases) {
    plat::FramePacer pacer(plat::display_period(c.refresh_hz));
    const Display d;
    const int frames = 10 * c.refresh_hz;
    const std::vector<double> shown = run_loop(pacer, d, frames, c.work);
    // Sleep overshoots are won back: the average rate is the pacing rate, a
    // hair above the display's, not the hundreds an unpaced loop reaches.
    const double rate = (frames - 1) / (shown.back() - shown.front());
    EXPECT_NEAR(rate, c.refresh_hz / plat::FramePacer::kPaceShare, 0.1) << c.what;
  }
}

TEST(FramePacer, FramesSlowerThanThePeriodNeverSleep) {
  plat::FramePacer pacer(plat::display_period(60));
  const Display d;
  double t = 0.0;
  for (int i = 0; i < 120; ++i) {
    t += 0.02 + d.swap;  // longer than a 60 Hz period
    EXPECT_EQ(pacer.after_swap(t), 0.0) << "frame " << i;
  }
}

TEST(FramePacer, WithVsyncNoVblankIsMissed) {
  struct Case {
    const char* what;
    double real_hz;  // the monitor reports 60
    double work;
  };
  const Case cases[] = {
      {"exactly 60 Hz", 60.0, 0.003},
      {"a little faster than reported", 60.4, 0.003},
      {"a little slower than reported", 59.94, 0.003},
      {"heavy frames, a little faster", 60.4, 0.014},
  };
  for (const Case& c : cases) {
    plat::FramePacer pacer(plat::display_period(60));
    Display d;
    d.vsync = true;
    d.vblank_period = 1.0 / c.real_hz;
    const std::vector<double> shown = run_loop(pacer, d, 3000, c.work);
    int missed = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
      if (shown[i] - shown[i - 1] > 1.5 * d.vblank_period) ++missed;
    }
    EXPECT_EQ(missed, 0) << c.what;
  }
}

TEST(FramePacer, AStallIsNotFollowedByABurst) {
  plat::FramePacer pacer(plat::display_period(60));
  const Display d;
  const int stall_frame = 100;
  const std::vector<double> shown = run_loop(pacer, d, 200, 0.002, stall_frame, 0.5);
  // The frame after the stall starts at once (the picture is late already);
  // the ones after it are paced again.
  for (int i = stall_frame + 2; i < stall_frame + 10; ++i) {
    EXPECT_GE(shown[i] - shown[i - 1], 0.9 * pacer.period()) << "frame " << i << " after the stall";
  }
}

TEST(FramePacer, DisplayPeriodFallsBackToSixtyHertz) {
  struct Case {
    int reported_hz;
    double expected_hz;
  };
  const Case cases[] = {{60, 60.0}, {144, 144.0}, {75, 75.0}, {0, 60.0}, {-1, 60.0}, {1, 60.0}, {100000, 60.0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(plat::display_period(c.reported_hz), 1.0 / c.expected_hz) << c.reported_hz;
  }
}

}  // namespace

// The once-a-second line names the second's worst frame, and the next second
// starts its own count: one spike shows in its second only.
TEST(FrameMeter, EachSecondReportsItsWorstFrame) {
  plat::FrameMeter meter;
  plat::FrameTimes calm;
  calm.busy = 0.002;
  calm.cpu = 0.0015;
  plat::FrameTimes spike = calm;
  spike.busy = 0.0096;
  spike.cpu = 0.0091;
  double now = 0.0;
  std::vector<std::string> reports;
  for (int frame = 0; frame < 125; ++frame) {
    now += 1.0 / 60.0;
    const plat::FrameTimes& t = frame == 30 ? spike : calm;
    if (meter.add(now, t)) reports.push_back(meter.report());
  }
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[0].find("worst frame: busy 9.60 ms, cpu 9.10 ms"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("busy 2.12 ms"), std::string::npos) << "the mean still counts the spike: " << reports[0];
  EXPECT_NE(reports[1].find("worst frame: busy 2.00 ms, cpu 1.50 ms"), std::string::npos) << reports[1];
}

// A frame over the CPU budget is named with where its time went; one at or
// under it is not named at all (a line a frame would flood the log).
TEST(FrameMeter, SlowFrameLineNamesItsPhases) {
  plat::FrameTimes slow;
  slow.cpu = 0.0065;
  slow.busy = 0.021;
  slow.phases = {0.0005, 0.0041, 0.0003};
  EXPECT_EQ(plat::slow_frame_line(241, slow),
            "slow frame 241: cpu 6.50 ms (input 0.50, steps 4.10, draw list 0.30, render and swap 1.60), busy 21.00 ms");

  plat::FrameTimes at_budget = slow;
  at_budget.cpu = plat::kFrameCpuBudget;
  plat::FrameTimes calm = slow;
  calm.cpu = 0.0012;
  for (const plat::FrameTimes& quiet : {at_budget, calm}) EXPECT_EQ(plat::slow_frame_line(7, quiet), "");
}
