// velith_certifier_timing: the stateful route certifier timed call by call on
// the plausible admission plans (bench/certifier_plans.cpp) and on those that
// admission built in ten minutes of play (bench/admission_plans_seed7.jsonl),
// built for the desktop and, as a script for node and as a page for a
// browser (scripts/bench-web.sh), for the web build, so they can be compared:
//   build/bench/velith_certifier_timing [ROUNDS] [--no-wall-budget | --still-clock] [--cpu-time]
//                                       [--captured FILE]
//   node build-web/velith_certifier_timing.js [ROUNDS]
// (--no-wall-budget lifts the 8000 µs budget, for profilers that run the
// program slower than any budget allows; --still-clock reads a clock that
// never moves for the budget tests, which shows what the reads of the real
// one cost; --cpu-time times each call by the thread's processor time, so
// that on a busy machine the time other programs take the processor away
// does not count.)
// Prints, per stage, for all plausible plans and for the captured ones, how
// many certified, the answers that were not, and each call's median, 99th
// percentile and worst time in microseconds; for the captured plans also how
// many answers differ from the run's (on a slow machine a spent wall budget);
// and how long a call over 100,000 envelopes runs past its 8000 µs budget.
// It judges nothing: the figures depend on the machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <ctime>
#include <string>
#include <vector>

#include "bench/certifier_plans.h"
#include "game/course/route_certifier.h"
#include "platform/clock.h"

namespace {

constexpr int kDefaultRounds = 30;
constexpr int kPlansPerStage = 16;  // as bench/certifier_plans.cpp lays them

struct Tally {
  std::vector<double> usec;
  int calls = 0;
  int certified = 0;
  std::int64_t most_checks = 0;
  double all_checks = 0.0;
  double all_usec = 0.0;
  std::map<std::string, int> refusals;  // and, for the certified, the search that found the witness

  void add(double took, const game::CertificationResult& r) {
    usec.push_back(took);
    ++calls;
    if (r.certified) {
      ++certified;
      ++refusals[r.search_kind.value_or("beam")];
    } else {
      ++refusals[r.reason];
    }
    most_checks = std::max(most_checks, r.transition_checks);
    all_checks += static_cast<double>(r.transition_checks);
    all_usec += took;
  }
  void print(const char* name) {
    std::sort(usec.begin(), usec.end());
    const auto at = [&](double share) {
      return usec[std::min(usec.size() - 1, static_cast<std::size_t>(share * static_cast<double>(usec.size())))];
    };
    std::printf("%-9s calls %5d  certified %5.1f%%  median %8.1f us  p99 %8.1f us  worst %8.1f us  checks <= %lld"
                "  %.0f checks a call  %.1f ns/check",
                name, calls, 100.0 * certified / calls, at(0.5), at(0.99), usec.back(),
                static_cast<long long>(most_checks), all_checks / calls, 1000.0 * all_usec / std::max(1.0, all_checks));
    for (const auto& [reason, count] : refusals) std::printf("  %s %d", reason.c_str(), count);
    std::printf("\n");
  }
};

// Microseconds on the chosen clock: steady wall time, or this thread's
// processor time (where the system offers it).
double now_usec(bool cpu_time) {
  timespec t{};
  if (cpu_time && clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0)
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
  bool no_wall_budget = false, still_clock = false, cpu_time = false;
  std::string captured_path = VELITH_CAPTURED_PLANS;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    no_wall_budget |= option == "--no-wall-budget";
    still_clock |= option == "--still-clock";
    cpu_time |= option == "--cpu-time";
    if (option == "--captured" && i + 1 < argc) captured_path = argv[++i];
  }
  const bench_plans::CapturedPlansRead captured = bench_plans::captured_admission_plans(captured_path);
  if (!captured.ok) {
    std::fprintf(stderr, "velith_certifier_timing: %s\n", captured.error.c_str());
    return 2;
  }
  std::vector<game::EncounterPlan> plans = bench_plans::admission_plans();
  const std::size_t synthetic = plans.size();
  for (const bench_plans::CapturedPlan& c : captured.plans) plans.push_back(c.plan);
  if (no_wall_budget)
    for (game::EncounterPlan& plan : plans) plan.max_wall_usec = 1000000000;
  plat::FakeClock still;
  std::optional<plat::ClockLease> lease;
  if (still_clock) lease.emplace(still);
  const game::CindralRouteCertifier certifier;
  Tally all_synthetic, all_captured;
  std::vector<Tally> stages(synthetic / kPlansPerStage);
  int differ = 0;  // captured answers other than the run's
  // One warm-up round, then the timed ones.
  for (const game::EncounterPlan& plan : plans) (void)certifier.certify_stateful(plan);
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < plans.size(); ++i) {
      const double started = now_usec(cpu_time);
      const game::CertificationResult r = certifier.certify_stateful(plans[i]);
      const double took = now_usec(cpu_time) - started;
      if (i < synthetic) {
        all_synthetic.add(took, r);
        stages[i / kPlansPerStage].add(took, r);
      } else {
        all_captured.add(took, r);
        const bench_plans::CapturedPlan& c = captured.plans[i - synthetic];
        differ += r.reason != c.reason || r.transition_checks != c.transition_checks;
      }
    }
  }
  std::printf("certify_stateful, %d rounds (budget 8000 us, goal p99 < 1000 us)%s\n", rounds,
              cpu_time ? ", processor time" : "");
  std::printf("%zu plausible admission plans:\n", synthetic);
  for (std::size_t s = 0; s < stages.size(); ++s) stages[s].print(("stage " + std::to_string(s + 1)).c_str());
  all_synthetic.print("all");
  std::printf("%zu admission plans of ten minutes of play (%s), %d answers other than the run's:\n",
              captured.plans.size(), captured_path.c_str(), differ);
  all_captured.print("captured");

  // A plan far heavier than any of play: a 120-frame window over 100,000
  // envelopes below the band, against the 8000 µs budget. The call should end
  // soon after the budget runs out, answering "time_budget_exceeded".
  if (!still_clock && !no_wall_budget) {
    game::EncounterPlan heavy;
    heavy.arena_min_y = 225.0;
    heavy.arena_max_y = 500.0;
    heavy.end_x = 440.0;
    heavy.forward_speed = 220.0;
    heavy.vertical_speed = 325.0;
    heavy.vertical_acceleration = 2400.0;
    heavy.vertical_deceleration = 5200.0;
    heavy.entry_states = {{300.0f, 0.0f}};
    heavy.max_wall_usec = 8000;
    for (int i = 0; i < 100000; ++i) {
      game::CertificationSpec h;
      h.origin = {static_cast<float>(i % 440), -4000.0f - static_cast<float>(i % 97)};
      h.half_extents = {220.0f, 10.0f};
      heavy.hazards.push_back(h);
    }
    Tally tally;
    for (int round = 0; round < rounds; ++round) {
      const double started = now_usec(cpu_time);
      const game::CertificationResult r = certifier.certify_stateful(heavy);
      tally.add(now_usec(cpu_time) - started, r);
    }
    std::printf("120 frames over 100,000 envelopes, budget 8000 us:\n");
    tally.print("heavy");
  }
  return 0;
}
