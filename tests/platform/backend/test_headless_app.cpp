// The headless app's fake clock: each app owns its own, and the process reads
// the newest app still alive, whatever order apps come and go in.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/headless_app.h"
#include "platform/clock.h"

using namespace plat;

namespace {
constexpr std::int64_t kStepUsec = 16666;  // the first step of an app: 1/60 s rounded down
}

TEST(HeadlessAppClock, AppsInSequenceAndOverlappingEachKeepTheirOwnClock) {
  auto first = std::make_unique<HeadlessApp>(1'000);
  EXPECT_EQ(ticks_usec(), 1'000);
  {
    HeadlessApp second(50'000);
    EXPECT_EQ(ticks_usec(), 50'000) << "the newest app's clock is read";
    second.step();
    EXPECT_EQ(ticks_usec(), 50'000 + kStepUsec);
  }
  EXPECT_EQ(ticks_usec(), 1'000) << "the older app's clock again, untouched by the other's steps";
  first->step();
  EXPECT_EQ(first->clock().now_usec(), 1'000 + kStepUsec);
  EXPECT_EQ(ticks_usec(), 1'000 + kStepUsec);

  // Lifetimes that overlap and end out of order.
  auto third = std::make_unique<HeadlessApp>(7'000);
  first.reset();
  EXPECT_EQ(ticks_usec(), 7'000) << "ending an older app leaves the newer one's clock";
  third->step();
  EXPECT_EQ(ticks_usec(), 7'000 + kStepUsec);
  third.reset();

  // With no app left the installed clock is read again.
  FakeClock& installed = install_fake_clock(123);
  EXPECT_EQ(ticks_usec(), 123);
  {
    HeadlessApp fourth(9);
    EXPECT_EQ(ticks_usec(), 9);
  }
  installed.advance_usec(1);
  EXPECT_EQ(ticks_usec(), 124);
  install_clock(nullptr);
}
