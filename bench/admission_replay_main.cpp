// velith_admission_replay: the admission plans of a real run, timed on the
// real clock. Reads an admission log of the headless driver
// (`velith --headless ... --admission-log FILE`, one JSON line per proof),
// certifies every plan again with the stateful certifier and its own 8000 µs
// budget, and prints how many certified, how many answers differ from the
// logged ones (under the driver's fake clock no budget runs out; here a slow
// call may), and the median, 99th percentile and worst wall time of a call,
// for all calls and for each answer (the search that certified, or the reason):
//   build-release/bench/velith_admission_replay FILE [ROUNDS]
// It judges nothing: the figures depend on the machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/course/route_certifier.h"
#include "platform/json.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velith_admission_replay ADMISSION_LOG [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  std::vector<game::EncounterPlan> plans;
  std::vector<bool> logged_certified;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const plat::JsonParseResult parsed = plat::parse_json_object(line);
    if (!parsed.ok || !parsed.value.contains("plan") || !parsed.value.contains("admission") ||
        !parsed.value["admission"].is_object() || !parsed.value["admission"].contains("certified") ||
        !parsed.value["admission"]["certified"].is_boolean()) {
      std::fprintf(stderr, "line %d: not an admission log line\n", number);
      return 2;
    }
    const game::EncounterPlanRead read = game::encounter_plan_from_json(parsed.value["plan"]);
    if (!read.ok) {
      std::fprintf(stderr, "line %d: %s\n", number, read.error.c_str());
      return 2;
    }
    plans.push_back(read.plan);
    logged_certified.push_back(parsed.value["admission"]["certified"].get<bool>());
  }
  if (plans.empty()) {
    std::fprintf(stderr, "%s holds no admission\n", argv[1]);
    return 2;
  }

  const game::CindralRouteCertifier certifier;
  std::vector<double> usec;
  std::map<std::string, std::vector<double>> answers;  // wall times by answer: the search that certified, or the reason
  int certified = 0, differ = 0;
  for (const game::EncounterPlan& plan : plans) (void)certifier.certify_stateful(plan);  // warm-up
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < plans.size(); ++i) {
      const auto started = std::chrono::steady_clock::now();
      const game::CertificationResult r = certifier.certify_stateful(plans[i]);
      const double took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
      usec.push_back(took);
      certified += r.certified;
      differ += r.certified != logged_certified[i];
      answers[r.certified ? std::string(r.search_kind.value_or("beam")) : r.reason].push_back(took);
    }
  }
  const auto print = [](const char* name, std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    const auto at = [&](double share) {
      return times[std::min(times.size() - 1, static_cast<std::size_t>(share * static_cast<double>(times.size())))];
    };
    std::printf("%-30s calls %5zu  median %8.1f us  p99 %8.1f us  worst %8.1f us\n", name, times.size(), at(0.5),
                at(0.99), times.back());
  };
  std::printf("%zu admission plans, %d rounds: certified %d of %zu calls, %d answers differ from the log\n",
              plans.size(), rounds, certified, usec.size(), differ);
  print("all", usec);
  for (auto& [answer, times] : answers) print(answer.c_str(), times);
  return 0;
}
