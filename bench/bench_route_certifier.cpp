// The stateful route certifier on plausible runtime admission plans
// (bench/certifier_plans.cpp) and on those that admission built in ten
// minutes of play (bench/admission_plans_seed7.jsonl), one call per
// iteration, cycling through the set. Besides the mean, the counters give
// each call's median, 99th percentile and worst time in microseconds, the
// share certified and the calls that found the wall budget spent.
// Admission's budget is 8000 µs; the goal is a 99th percentile under 1000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/certifier_plans.h"
#include "game/course/route_certifier.h"

namespace {

void certify_each(benchmark::State& state, const std::vector<game::EncounterPlan>& plans) {
  if (plans.empty()) {
    state.SkipWithError("no plans");
    return;
  }
  const game::CindralRouteCertifier certifier;
  std::vector<double> usec;
  std::size_t next = 0;
  std::int64_t certified = 0;
  std::int64_t spent = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    const game::CertificationResult r = certifier.certify_stateful(plans[next]);
    const auto took = std::chrono::steady_clock::now() - started;
    benchmark::DoNotOptimize(r.transition_checks);
    usec.push_back(std::chrono::duration<double, std::micro>(took).count());
    certified += r.certified ? 1 : 0;
    spent += r.reason == game::certification_reason::time_budget_exceeded ? 1 : 0;
    next = (next + 1) % plans.size();
  }
  if (usec.empty()) return;
  std::sort(usec.begin(), usec.end());
  const auto at = [&](double share) { return usec[std::min(usec.size() - 1, static_cast<std::size_t>(share * static_cast<double>(usec.size())))]; };
  state.counters["p50_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = usec.back();
  state.counters["certified"] = static_cast<double>(certified) / static_cast<double>(usec.size());
  state.counters["budget_spent"] = static_cast<double>(spent);
}

void BM_CertifyStatefulAdmissionPlans(benchmark::State& state) { certify_each(state, bench_plans::admission_plans()); }
BENCHMARK(BM_CertifyStatefulAdmissionPlans)->Unit(benchmark::kMicrosecond);

void BM_CertifyStatefulCapturedAdmissionPlans(benchmark::State& state) {
  const bench_plans::CapturedPlansRead captured = bench_plans::captured_admission_plans(VELITH_CAPTURED_PLANS);
  if (!captured.ok) {
    state.SkipWithError(captured.error.c_str());
    return;
  }
  std::vector<game::EncounterPlan> plans;
  for (const bench_plans::CapturedPlan& c : captured.plans) plans.push_back(c.plan);
  certify_each(state, plans);
}
BENCHMARK(BM_CertifyStatefulCapturedAdmissionPlans)->Unit(benchmark::kMicrosecond);

}  // namespace
