/*
 * Checks which sink a log call reaches and when the warning count moves. The sink and the count
 * belong to the logger, not to a test, so the fixture resets the count, installs a sink that
 * records into its own list, and undoes both afterwards. One test reads the recorded lines; the
 * other removes the recorder and captures the process's output instead.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct Captured {
  plat::LogLevel level;
  std::string text;
};

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_warning_count();
    plat::set_log_sink([this](plat::LogLevel level, std::string_view text) {
      lines.push_back({level, std::string(text)});
    });
  }
  void TearDown() override {
    // The recording sink holds a pointer to this fixture, so it has to go before the fixture is
    // destroyed.
    plat::set_log_sink({});
    plat::reset_warning_count();
  }
  std::vector<Captured> lines;
};

TEST_F(LogTest, SinkReceivesLevelAndTextAndWarningsAreCounted) {
  plat::log_line("run started");
  plat::log_warning("save file missing");
  plat::log_warning("");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, plat::LogLevel::Line);
  EXPECT_EQ(lines[0].text, "run started");
  EXPECT_EQ(lines[1].level, plat::LogLevel::Warning);
  EXPECT_EQ(lines[1].text, "save file missing");  // the sink gets the bare text
  EXPECT_EQ(plat::warning_count(), 2);
  plat::reset_warning_count();
  EXPECT_EQ(plat::warning_count(), 0);
}

TEST_F(LogTest, DefaultSinkPrintsWarningPrefixToStderrAndLinesToStdout) {
  plat::set_log_sink({});
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  plat::log_warning("disk full");
  plat::log_line("plain");
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "WARNING: disk full\n");
  EXPECT_EQ(out, "plain\n");
  EXPECT_EQ(plat::warning_count(), 1);  // counted without a sink too
}

}  // namespace
