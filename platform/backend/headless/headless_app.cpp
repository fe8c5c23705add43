#include "platform/backend/headless/headless_app.h"

namespace plat {

HeadlessApp::HeadlessApp(std::int64_t start_usec) : clock_(start_usec) {}

HeadlessApp::~HeadlessApp() = default;

void HeadlessApp::step(int count, bool draw) {
  for (int i = 0; i < count; ++i) {
    // 1/60 s = 16666.67 us: carry the fraction so 60 steps are exactly one second.
    micro_remainder_ += 1000000;
    const std::int64_t usec = micro_remainder_ / 60;
    micro_remainder_ -= usec * 60;
    clock_.advance_usec(usec);
    tree_.physics_step();
    tree_.process_frame(kPhysicsDelta);
    if (draw) tree_.build_draw_list(list_);
    ++steps_;
  }
}

}  // namespace plat
