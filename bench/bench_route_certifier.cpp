// The stateful route certifier on plausible runtime admission plans
// (bench/certifier_plans.cpp), one call per iteration, cycling through the
// set. Besides the mean, the counters give each call's median, 99th
// percentile and worst time in microseconds, and the share certified.
// Admission's budget is 8000 µs; the goal is a 99th percentile under 1000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/certifier_plans.h"
#include "game/course/route_certifier.h"

namespace {

void BM_CertifyStatefulAdmissionPlans(benchmark::State& state) {
  const std::vector<game::EncounterPlan> plans = bench_plans::admission_plans();
  const game::CindralRouteCertifier certifier;
  std::vector<double> usec;
  std::size_t next = 0;
  std::int64_t certified = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    const game::CertificationResult r = certifier.certify_stateful(plans[next]);
    const auto took = std::chrono::steady_clock::now() - started;
    benchmark::DoNotOptimize(r.transition_checks);
    usec.push_back(std::chrono::duration<double, std::micro>(took).count());
    certified += r.certified ? 1 : 0;
    next = (next + 1) % plans.size();
  }
  if (usec.empty()) return;
  std::sort(usec.begin(), usec.end());
  const auto at = [&](double share) { return usec[std::min(usec.size() - 1, static_cast<std::size_t>(share * static_cast<double>(usec.size())))]; };
  state.counters["p50_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = usec.back();
  state.counters["certified"] = static_cast<double>(certified) / static_cast<double>(usec.size());
}
BENCHMARK(BM_CertifyStatefulAdmissionPlans)->Unit(benchmark::kMicrosecond);

}  // namespace
