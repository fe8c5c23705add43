// The wall clock, behind an interface so tests and the headless driver can
// own time.
//
// Game rules never read this clock (they run on the fixed step, or on the
// scene tree's own clock, SceneTree::clock_msec); it serves the time budgets,
// the run seed and the date stamps in saved data. The default clock is
// monotonic time since program start plus the local date; a FakeClock moves
// only when advanced.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace plat {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t now_usec() = 0;               // monotonic
  virtual std::string local_datetime_text() = 0;     // "YYYY-MM-DD HH:MM:SS"
};

// Steady time since program start; the local date from the C library.
class SystemClock : public Clock {
 public:
  SystemClock();
  std::int64_t now_usec() override;
  std::string local_datetime_text() override;

 private:
  std::int64_t start_ns_;
};

class FakeClock : public Clock {
 public:
  explicit FakeClock(std::int64_t start_usec = 0, std::string datetime = "2000-01-01 00:00:00")
      : usec_(start_usec), datetime_(std::move(datetime)) {}
  std::int64_t now_usec() override { return usec_; }
  std::string local_datetime_text() override { return datetime_; }

  // Negative steps are ignored: the clock is monotonic.
  void advance_usec(std::int64_t usec) {
    if (usec > 0) usec_ += usec;
  }
  void advance_msec(std::int64_t msec) { advance_usec(msec * 1000); }
  void set_datetime_text(std::string text) { datetime_ = std::move(text); }

 private:
  std::int64_t usec_;
  std::string datetime_;
};

// A clock that moves on by a fixed step at every reading: a work budget read
// often enough runs out, whatever the machine's speed (tests of budgets).
class SteppingClock : public Clock {
 public:
  explicit SteppingClock(std::int64_t step_usec) : step_(step_usec) {}
  std::int64_t now_usec() override { return now_ += step_; }
  std::string local_datetime_text() override { return "2000-01-01 00:00:00"; }

 private:
  std::int64_t step_;
  std::int64_t now_ = 0;
};

// Through the clock in use: the newest live ClockLease's, else the installed
// one (a SystemClock until one is installed).
std::int64_t ticks_usec();
std::int64_t ticks_msec();
std::string local_datetime_text();

// Installs `clock` for the whole process; nullptr restores the system clock.
// Returns a pointer to the installed clock, valid until the next install.
Clock* install_clock(std::unique_ptr<Clock> clock);
// Installs a new FakeClock and returns it (for tests).
FakeClock& install_fake_clock(std::int64_t start_usec = 0);

// Puts a clock its owner keeps alive in front of the installed one for as long
// as the lease lives (the headless app's fake clock). Leases may overlap and
// end in any order: the newest one still alive is read.
class ClockLease {
 public:
  explicit ClockLease(Clock& clock);
  ~ClockLease();
  ClockLease(const ClockLease&) = delete;
  ClockLease& operator=(const ClockLease&) = delete;

 private:
  Clock* clock_;
};

}  // namespace plat
