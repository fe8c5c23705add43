/*
 * Answers time queries from the clock in use: the newest leased clock or, with no lease, the
 * installed one, which is a SystemClock unless install_clock replaced it.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace plat {

namespace {
std::int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Taken during static initialisation, so "since program start" holds even
// for a clock made later.
const std::int64_t g_program_start_ns = steady_ns();

std::unique_ptr<Clock>& clock_slot() {
  static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
  return clock;
}
}  // namespace

SystemClock::SystemClock() : start_ns_(g_program_start_ns) {}

// The steady clock keeps these ticks from jumping when the system time is set.
std::int64_t SystemClock::now_usec() { return (steady_ns() - start_ns_) / 1000; }

std::string SystemClock::local_datetime_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return "1970-01-01 00:00:00";
  char buf[32];
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return n ? std::string(buf, n) : std::string("1970-01-01 00:00:00");
}

namespace {
// Leased clocks, oldest first.
std::vector<Clock*>& leases() {
  static std::vector<Clock*> list;
  return list;
}

Clock& clock_in_use() { return leases().empty() ? *clock_slot() : *leases().back(); }
}  // namespace

std::int64_t ticks_usec() { return clock_in_use().now_usec(); }
std::int64_t ticks_msec() { return clock_in_use().now_usec() / 1000; }
std::string local_datetime_text() { return clock_in_use().local_datetime_text(); }

ClockLease::ClockLease(Clock& clock) : clock_(&clock) { leases().push_back(clock_); }

ClockLease::~ClockLease() {
  auto& list = leases();
  // Searches from the newest, so leases may end in any order: ending the lease of B in A, B, C
  // leaves A, C.
  for (auto it = list.end(); it != list.begin();) {
    if (*--it == clock_) {
      list.erase(it);
      break;
    }
  }
}

Clock* install_clock(std::unique_ptr<Clock> clock) {
  // Null puts a fresh SystemClock in place. The previous clock is destroyed here, and a live lease
  // still takes precedence over the new one.
  clock_slot() = clock ? std::move(clock) : std::make_unique<SystemClock>();
  return clock_slot().get();
}

FakeClock& install_fake_clock(std::int64_t start_usec) {
  auto fake = std::make_unique<FakeClock>(start_usec);
  // Taken before the move; the object stays where it is on the heap, and the reference lasts until
  // the next install_clock.
  FakeClock& ref = *fake;
  install_clock(std::move(fake));
  return ref;
}

}  // namespace plat
