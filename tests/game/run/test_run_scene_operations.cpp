// Operations by name: whole numbers read one way, arguments checked against
// their row before anything runs, and echoes cut short.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_start.h"
#include "game/run/operation_arguments.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"
#include "tests/game/scene_test.h"

using game::RunScene;
using game::WholeNumberError;

namespace {

// Takes script words from text to a call on a live run. The parser turns a word into a 64-bit
// value or a named reason for refusing it, and the echo makes a word fit to be quoted in a
// message. call_operation then checks the number and kind of arguments and, only if they fit, runs
// the handler and adds its name to the trace. The parser and echo tests need no scene, while the
// operation tests use the live run's fixture.
TEST(WholeNumbers, ReadOneWayOrSayWhyNot) {
  struct Case {
    const char* text;
    WholeNumberError error;
    std::int64_t value;
  };
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // The form of the word decides before its size does: "1.0" is refused although its value is
  // whole, and "1e300" is NotWhole, not OutOfRange. An unfinished form such as "1e" or "0x" is no
  // number at all, and spaces are not trimmed. The lowest value has no positive counterpart in 64
  // bits, so reading the digits first and negating them afterwards would refuse it.
  const Case cases[] = {
      {"0", WholeNumberError::None, 0},
      {"42", WholeNumberError::None, 42},
      {"-7", WholeNumberError::None, -7},
      {"+7", WholeNumberError::None, 7},
      {"007", WholeNumberError::None, 7},
      {"9223372036854775807", WholeNumberError::None, kMax},
      {"-9223372036854775808", WholeNumberError::None, kMin},
      {"9223372036854775808", WholeNumberError::OutOfRange, 0},
      {"99999999999999999999", WholeNumberError::OutOfRange, 0},
      {"-99999999999999999999", WholeNumberError::OutOfRange, 0},
      {"2.9", WholeNumberError::NotWhole, 0},
      {"1.0", WholeNumberError::NotWhole, 0},
      {"-.5", WholeNumberError::NotWhole, 0},
      {"1e300", WholeNumberError::NotWhole, 0},
      {"2E-3", WholeNumberError::NotWhole, 0},
      {"nan", WholeNumberError::NotFinite, 0},
      {"-INF", WholeNumberError::NotFinite, 0},
      {"Infinity", WholeNumberError::NotFinite, 0},
      {"0x10", WholeNumberError::Hexadecimal, 0},
      {"-0XfF", WholeNumberError::Hexadecimal, 0},
      {"", WholeNumberError::NotANumber, 0},
      {"-", WholeNumberError::NotANumber, 0},
      {"+-1", WholeNumberError::NotANumber, 0},
      {"12abc", WholeNumberError::NotANumber, 0},
      {" 1", WholeNumberError::NotANumber, 0},
      {"1 ", WholeNumberError::NotANumber, 0},
      {"1e", WholeNumberError::NotANumber, 0},
      {".", WholeNumberError::NotANumber, 0},
      {"0x", WholeNumberError::NotANumber, 0},
      {"ten", WholeNumberError::NotANumber, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const game::WholeNumberParse parsed = game::parse_whole_number(c.text);
    EXPECT_EQ(parsed.error, c.error);
    EXPECT_EQ(parsed.value, c.value);  // 0 when refused
  }
}

TEST(WholeNumbers, EchoesAreCutShortOnACharacterBoundary) {
  EXPECT_EQ(game::echo_text("short"), "short");
  // A word of exactly the limit is kept whole and gets no dots. One byte more would be cut.
  const std::string exactly(game::kEchoBytes, 'x');
  EXPECT_EQ(game::echo_text(exactly), exactly);
  EXPECT_EQ(game::echo_text(std::string(200'000, 'y')), std::string(game::kEchoBytes, 'y') + "...");
  // A two-byte character straddling the cut is left out whole.
  const std::string straddling = std::string(game::kEchoBytes - 1, 'z') + "\xC3\xA9" + "tail";
  // Only the first byte of the character would fit. The cut moves back before it, so the result
  // keeps one byte fewer than the limit allows.
  EXPECT_EQ(game::echo_text(straddling), std::string(game::kEchoBytes - 1, 'z') + "...");
}

// Nothing a script word holds reaches a terminal as a command.
TEST(WholeNumbers, EchoesShowControlBytesEscaped) {
  struct Case {
    // A std::string, not a char pointer, so that the row with a zero byte keeps all of its 8
    // bytes.
    std::string text;
    std::string shown;
  };
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // "\x9B31" would be read as one number.
  const Case cases[] = {
      {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07"},  // clear screen, set the title
      {std::string("a\0b\tc\rd\x7f", 8), "a\\x00b\\x09c\\x0dd\\x7f"},
      {"\xC2\x9B" "31m", "\\xc2\\x9b31m"},        // U+009B, the one-character CSI
      {"\x9B" "31m\xFF", "\\x9b31m\\xff"},         // bytes of no character
      {"back\\x1b", "back\\\\x1b"},              // a typed backslash stays told apart from an escape
      {"h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80", "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80"},  // é € 🚀 kept
  };
  for (const Case& c : cases) EXPECT_EQ(game::echo_text(c.text), c.shown) << c.shown;
  // The cut counts the word's own bytes; the escapes come after it.
  EXPECT_EQ(game::echo_text(std::string(200, '\x1b')), [] {
    std::string s;
    // Each escape byte becomes four characters, so the shown text may be about four times the
    // limit. Cutting after the escaping could split an escape in the middle.
    for (std::size_t i = 0; i < game::kEchoBytes; ++i) s += "\\x1b";
    return s + "...";
  }());
}

struct Operations : game::testing::LiveRunTest {};

TEST_F(Operations, ArgumentsAreCheckedAgainstTheRowBeforeTheCall) {
  struct Case {
    const char* operation;
    std::vector<std::string> args;
    RunScene::CallStatus status;
    const char* error;
  };
  using S = RunScene::CallStatus;
  // Kept for comparison because the trace may already hold entries from the fixture's setup, so an
  // empty trace cannot be assumed.
  const std::vector<std::string> trace_before = scene->operation_trace;
  // Whole-number arguments have a 32-bit range, narrower than the parser's. "2147483648" therefore
  // parses well and is refused only by the range check, with the same wording as a word too long
  // for 64 bits. A wrong count of arguments names the operation instead of a word, and an unknown
  // name has its own status.
  const Case cases[] = {
      {"_on_ammo_collected", {"2.9"}, S::BadArguments, "'2.9' is not a whole number"},
      {"_on_ammo_collected", {"1e300"}, S::BadArguments, "'1e300' is not a whole number"},
      {"_on_ammo_collected", {"nan"}, S::BadArguments, "'nan' is not a finite number"},
      {"_on_ammo_collected", {"0x10"}, S::BadArguments, "'0x10' is hexadecimal (write whole numbers in decimal)"},
      {"_on_ammo_collected", {"99999999999999999999"}, S::BadArguments,
       "'99999999999999999999' is out of range (-2147483648 to 2147483647)"},
      {"_on_ammo_collected", {"2147483648"}, S::BadArguments, "'2147483648' is out of range (-2147483648 to 2147483647)"},
      {"_on_ammo_collected", {"3 rounds"}, S::BadArguments, "'3 rounds' is not a number"},
      {"_on_ammo_collected", {}, S::BadArguments, "_on_ammo_collected takes one whole number, not 0"},
      {"_on_ammo_collected", {"1", "2"}, S::BadArguments, "_on_ammo_collected takes one whole number, not 2"},
      {"start_run", {"now"}, S::BadArguments, "start_run takes no arguments, not 1"},
      {"_on_negative_artifact_collected", {}, S::BadArguments, "_on_negative_artifact_collected takes one text, not 0"},
      {"_request_progress_reset", {"a", "b", "c"}, S::BadArguments, "_request_progress_reset takes up to two texts, not 3"},
      {"_no_such_operation", {}, S::UnknownOperation, "unknown operation _no_such_operation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation + (c.args.empty() ? std::string() : " " + c.args[0]));
    std::string error;
    EXPECT_EQ(scene->call_operation(c.operation, c.args, &error), c.status);
    EXPECT_EQ(error, c.error);
  }
  // None of them reached the run.
  EXPECT_EQ(scene->ammo_pickups_collected, 0);
  // A refused call leaves no entry, so the trace lists only operations that passed the checks.
  EXPECT_EQ(scene->operation_trace, trace_before);
}

TEST_F(Operations, TheLargestAmountReachesTheRunWithoutOverflow) {
  std::string error;
  ASSERT_EQ(scene->call_operation("_on_ammo_collected", {"2147483647"}, &error), RunScene::CallStatus::Ok) << error;
  ASSERT_EQ(scene->call_operation("_on_ammo_collected", {"+2147483647"}, &error), RunScene::CallStatus::Ok) << error;
  EXPECT_EQ(scene->current_ammo, scene->max_ammo);
  // The sum is 4294967294, too large for 32 bits, so the counter has to be wider than the
  // arguments. It also counts rounds offered to a full magazine.
  EXPECT_EQ(scene->ammo_rounds_supplied, 2 * std::int64_t{2147483647});
  ASSERT_EQ(scene->call_operation("_on_health_pack_collected", {"2147483647"}, &error), RunScene::CallStatus::Ok);
  EXPECT_EQ(scene->player_health, 100);
  // Text arguments pass as typed, numbers or not.
  ASSERT_EQ(scene->call_operation("_on_negative_artifact_collected", {"1e300"}, &error), RunScene::CallStatus::Ok);
  // The call is traced although no Burden has that id, since the trace records the operation and
  // not its effect.
  EXPECT_EQ(scene->operation_trace.back(), "_on_negative_artifact_collected");
}

}  // namespace
