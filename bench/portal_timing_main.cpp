// velith_portal_timing: the portal view's frame and the portal corridor's
// admission timed call by call on the real clock, built for the desktop and,
// as a script for node, for the web build, so the two can be compared:
//   build/bench/velith_portal_timing [ROUNDS]
//   node build-web/velith_portal_timing.js [ROUNDS]
// Prints the median, 99th percentile and worst time in microseconds of the
// view's own pass and of the frame's whole draw list over a busy boss wave
// (goal: under 2000 µs), and of a straight, a bent and a fallen-back corridor
// admission (budget: 30,000 µs), after a few calls to warm up. It judges nothing: the figures depend on
// the machine.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/portal_scene.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/scene_tree.h"

namespace {

constexpr int kDefaultRounds = 300;
constexpr int kWarmUpCalls = 10;

void report(const char* what, std::vector<double> usec) {
  std::sort(usec.begin(), usec.end());
  const auto at = [&](double share) { return usec[std::min(usec.size() - 1, static_cast<std::size_t>(share * usec.size()))]; };
  std::printf("%-34s median %8.1f  p99 %8.1f  worst %8.1f  (us, %zu calls)\n", what, at(0.5), at(0.99), usec.back(),
              usec.size());
}

std::vector<double> time_calls(int rounds, const std::function<void()>& call) {
  plat::SystemClock clock;  // the real clock, whatever the headless app leases
  for (int i = 0; i < kWarmUpCalls; ++i) call();  // buffers grown, caches filled
  std::vector<double> usec;
  usec.reserve(static_cast<std::size_t>(rounds));
  for (int i = 0; i < rounds; ++i) {
    const std::int64_t t0 = clock.now_usec();
    call();
    usec.push_back(static_cast<double>(clock.now_usec() - t0));
  }
  return usec;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
  {
    bench::BusyPortal busy;
    plat::Mesh mesh;
    report("portal view pass", time_calls(rounds, [&] {
             mesh.clear();
             busy.view->render(mesh);
           }));
    plat::DrawList list;
    report("portal frame draw list", time_calls(rounds, [&] {
             busy.view->queue_redraw();
             busy.app.tree().build_draw_list(list);
           }));
    const auto stats = busy.view->get_render_stats();
    std::printf("  %lld records, %lld polygons, %zu vertices, %zu batches\n",
                static_cast<long long>(stats.visible_records), static_cast<long long>(stats.polygons),
                list.vertices.size(), list.batches.size());
  }
  struct Case {
    const char* what;
    int bend;
    bool slow;
  };
  for (const Case& c : {Case{"corridor admission, straight", 0, false}, Case{"corridor admission, bent", 1, false},
                        Case{"corridor admission, bend falls back", 1, true}}) {
    const game::CorridorCraft craft = bench::boss_arena_craft(c.slow);
    bool certified = true;
    report(c.what, time_calls(rounds, [&] {
             certified = game::VelithCorridor::admit(craft, c.bend).admission.certified() && certified;
           }));
    if (!certified) std::printf("  not always certified\n");
  }
  return 0;
}
