/*
 * Checks the process-wide clock through its free functions, first with the system clock and then
 * with a fake one that moves only when a test steps it. The installed clock is shared state, so
 * the fixture hands control back to the system clock after each test.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override { plat::install_clock(nullptr); }
};

TEST_F(ClockTest, SystemClockIsMonotonicAndDatesLookRight) {
  plat::install_clock(nullptr);
  const std::int64_t a = plat::ticks_usec();
  const std::int64_t b = plat::ticks_usec();
  EXPECT_GE(a, 0);
  EXPECT_GE(b, a);
  EXPECT_EQ(plat::ticks_msec(), plat::ticks_usec() / 1000);
  EXPECT_TRUE(std::regex_match(plat::local_datetime_text(),
                               std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
      << plat::local_datetime_text();
}

TEST_F(ClockTest, ReinstalledSystemClockStillCountsFromProgramStart) {
  const std::int64_t before = plat::ticks_usec();
  plat::install_clock(nullptr);
  EXPECT_GE(plat::ticks_usec(), before);
}

TEST_F(ClockTest, FakeClockMovesOnlyWhenAdvanced) {
  plat::FakeClock& fake = plat::install_fake_clock(5'000);
  EXPECT_EQ(plat::ticks_usec(), 5'000);
  EXPECT_EQ(plat::ticks_msec(), 5);
  fake.advance_usec(1'500);
  EXPECT_EQ(plat::ticks_usec(), 6'500);
  // 6'500 plus 2'000 microseconds is 8'500, and the millisecond reading drops the remainder, so it
  // shows 8.
  fake.advance_msec(2);
  EXPECT_EQ(plat::ticks_msec(), 8);
  // The earlier value of 8'500 must survive this call.
  fake.advance_usec(-10'000);  // ignored: time never runs backwards
  EXPECT_EQ(plat::ticks_usec(), 8'500);
  EXPECT_EQ(plat::local_datetime_text(), "2000-01-01 00:00:00");
  fake.set_datetime_text("2031-07-04 12:34:56");
  EXPECT_EQ(plat::local_datetime_text(), "2031-07-04 12:34:56");
}

}  // namespace
