// Backend-installed services: the page bridge's literal quoting, capture
// paths, letterboxing.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/capture.h"
#include "platform/display.h"
#include "platform/page_bridge.h"
#include "platform/score_page.h"

using namespace plat;

TEST(PageBridge, LiteralsCannotEndTheStringOrTheScript) {
  struct Row {
    const char* text;
    const char* literal;
  };
  const Row rows[] = {
      {"YOU", "\"YOU\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\", "\"a\\\\\""},
      {"');alert(1);//", "\"\\u0027);alert(1);//\""},
      {"</script><b>", "\"\\u003C/script\\u003E\\u003Cb\\u003E\""},
      {"line\nbreak\t", "\"line\\nbreak\\t\""},
      {"\x01", "\"\\u0001\""},
      {"\xE2\x80\xA8", "\"\\u2028\""},
      {"`${x}`", "\"\\u0060${x}\\u0060\""},
      {"Zoé", "\"Zo\\u00E9\""},
      {"\xF0\x9F\x98\x80", "\"\\uD83D\\uDE00\""},
      {"\xEF\xBB\xBF\xEF\xBF\xBD", "\"\\uFEFF\\uFFFD\""},
  };
  for (const Row& row : rows) EXPECT_EQ(js_string_literal(row.text), row.literal) << row.text;
}

TEST(PageBridge, MalformedUtf8BecomesReplacementCharactersNeverAQuote) {
  // A lenient decoder on the way to the page reads overlong forms as the
  // character they spell (C0 A2 as a quote) and lets a cut-off sequence swallow
  // the next byte (E2 80 then the backslash of an escaped quote). Every maximal
  // malformed run becomes one U+FFFD, and the literal is plain ASCII.
  struct Row {
    // A std::string rather than a pointer, because the last row holds a NUL in the middle and a C
    // string would end there.
    std::string text;
    const char* literal;
  };
  // The number of replacements depends on how far a sequence could still have been valid. E2 80 is
  // a proper start of a three-byte character, so the pair gives one U+FFFD. E0 80 is not, because
  // E0 must be followed by A0 to BF, so each byte of E0 80 A2 gives its own.
  const Row rows[] = {
      {"\xC0\xA2);alert(1)//", "\"\\uFFFD\\uFFFD);alert(1)//\""},     // overlong quote
      {"\xC1\xBC", "\"\\uFFFD\\uFFFD\""},                              // overlong '<'
      {"\xE0\x80\xA2", "\"\\uFFFD\\uFFFD\\uFFFD\""},                // overlong, three bytes
      {"\xF0\x80\x80\xA2", "\"\\uFFFD\\uFFFD\\uFFFD\\uFFFD\""},  // overlong, four bytes
      {"\xED\xA0\x80", "\"\\uFFFD\\uFFFD\\uFFFD\""},                // a surrogate
      {"\xF4\x90\x80\x80", "\"\\uFFFD\\uFFFD\\uFFFD\\uFFFD\""},  // past U+10FFFF
      {"\xF5\x80", "\"\\uFFFD\\uFFFD\""},
      {"\xFF\xFE", "\"\\uFFFD\\uFFFD\""},
      {"\x80" "a", "\"\\uFFFDa\""},                                         // stray continuation
      {"\xE2\x80\"", "\"\\uFFFD\\\"\""},                              // cut off before a quote
      {"\xF0\x9F\x98\\", "\"\\uFFFD\\\\\""},                         // cut off before a backslash
      {"a\xE2\x80", "\"a\\uFFFD\""},                                      // cut off at the end
      {std::string("\0x", 2), "\"\\u0000x\""},
  };
  for (const Row& row : rows) {
    const std::string literal = js_string_literal(row.text);
    EXPECT_EQ(literal, row.literal);
    // The check holds whether char is signed or not: a byte of 0x80 or more is either negative or
    // above 0x7e, and both fail.
    for (char c : literal) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "plain ASCII: " << literal;
  }
}

TEST(PageBridge, AbsentOutsideTheWebUntilInstalled) {
  // The bridge outlives a test, so an empty function is installed first to clear it and the result
  // does not depend on what ran before.
  install_page_bridge({});
  EXPECT_FALSE(page_bridge_available());
  EXPECT_EQ(page_eval("1+1"), std::nullopt);
  std::string seen;
  // The view is copied into a string, since the text it points at need only live for the call.
  install_page_bridge([&](std::string_view e) -> std::optional<std::string> {
    seen = std::string(e);
    return "2";
  });
  EXPECT_EQ(page_eval("1+1"), "2");
  EXPECT_EQ(seen, "1+1");
  // The installed lambda refers to the local string, so it has to be removed before the test
  // returns.
  install_page_bridge({});
}

// The escapes have to survive inside JSON, so a reader of the text still gets the original value.
// The comparison is exact down to the case of the hex digits: 1f is lower case, 007F and the other
// page escapes are upper case.
TEST(ScorePage, JsonForThePageIsPlainAsciiWithNothingThatEndsAScript) {
  struct Row {
    std::string text;
    const char* json;
  };
  const Row rows[] = {
      {"YOU", R"({"n":"YOU"})"},
      {"</script>", R"({"n":"\u003C/script\u003E"})"},
      {"<!--", R"({"n":"\u003C!--"})"},
      {"a&b", R"({"n":"a\u0026b"})"},
      {"\xE2\x80\xA8\xE2\x80\xA9", R"({"n":"\u2028\u2029"})"},
      {"q\"b\\", R"({"n":"q\"b\\"})"},
      {std::string("\0\x1f\x7f", 3), R"({"n":"\u0000\u001f\u007F"})"},
      {"Zo\xC3\xA9 \xF0\x9F\x98\x80", R"({"n":"Zo\u00E9 \uD83D\uDE00"})"},
      {"\xC0\xA2", R"({"n":"\uFFFD\uFFFD"})"},
  };
  for (const Row& row : rows) {
    const std::string text = json_text_for_page(Json{{"n", row.text}});
    EXPECT_EQ(text, row.json);
    // Malformed input is left out of the round trip: C0 A2 is written as two U+FFFD, which cannot
    // read back as the original bytes.
    if (json_text_is_valid_utf8(Json{{"n", row.text}})) {
      EXPECT_EQ(parse_json(text).value, (Json{{"n", row.text}})) << "reads back as the same value";
    }
  }
  // Keys, numbers and nesting keep their JSON form.
  EXPECT_EQ(json_text_for_page(Json{{"<k>", {1, 2.5, true, nullptr}}}), R"({"\u003Ck\u003E":[1,2.5,true,null]})");
}

TEST(ScorePage, AbsentOutsideTheWebUntilInstalled) {
  install_score_page({});
  EXPECT_FALSE(score_page_available());
  // With nothing installed the call returns nullopt, which a caller can tell apart from any text
  // the page answers.
  EXPECT_EQ(hand_score_to_page("Board", "submit", "{}"), std::nullopt);
  std::string seen;
  install_score_page([&](std::string_view board, std::string_view method, std::string_view payload) -> std::optional<std::string> {
    // Joining the three arguments into one string checks both their content and their order.
    seen = std::string(board) + "." + std::string(method) + "(" + std::string(payload) + ")";
    return "queued";
  });
  EXPECT_TRUE(score_page_available());
  EXPECT_EQ(hand_score_to_page("Board", "submit", "{}"), "queued");
  EXPECT_EQ(seen, "Board.submit({})");
  // Uninstalled here because the lambda writes to a local of this test.
  install_score_page({});
}

TEST(Capture, RefusesRelativePathsAndMakesFolders) {
  install_capture({});
  EXPECT_FALSE(capture_frame_png("shots/a.png").ok);
  // Two levels deep, so that making the folder also means making its parent. Removing the parent
  // first guarantees neither exists at the start.
  const auto dir = std::filesystem::temp_directory_path() / "velith_capture_test" / "deep";
  std::filesystem::remove_all(dir.parent_path());
  // An absolute path gets past the path check, so the failure reported is the absent renderer.
  EXPECT_EQ(capture_frame_png((dir / "a.png").string()).reason, "no renderer in this backend");
  std::string got;
  install_capture([&](const std::string& p) {
    got = p;
    return CaptureResult{true, {}};
  });
  EXPECT_TRUE(capture_frame_png((dir / "a.png").string()).ok);
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_EQ(got, (dir / "a.png").string());
  // Dropped before the recorded path goes out of scope, as the lambda holds a reference to it.
  install_capture({});
  std::filesystem::remove_all(dir.parent_path());
}

TEST(Display, LetterboxKeepsSixteenByNine) {
  struct Row {
    Vec2 window;
    float scale;
    Vec2 offset;
  };
  // The scale is the smaller of width / 1280 and height / 720, and the space left over is split
  // evenly. For 1000 by 800 that is min(0.78125, 1.11), giving a picture 562.5 high and bars of
  // 118.75. For 2000 by 720 the scale is 1 and the side bars are (2000 - 1280) / 2 = 360. An empty
  // window gets scale 1, because a scale of 0 could not be inverted.
  const Row rows[] = {
      {{1280, 720}, 1.0f, {0, 0}},
      {{1920, 1080}, 1.5f, {0, 0}},
      {{1000, 800}, 1000.0f / 1280.0f, {0, (800 - 562.5f) / 2}},
      {{2000, 720}, 1.0f, {360, 0}},
      {{0, 0}, 1.0f, {0, 0}},
  };
  for (const Row& r : rows) {
    const Letterbox lb = letterbox(r.window);
    EXPECT_FLOAT_EQ(lb.scale, r.scale);
    EXPECT_FLOAT_EQ(lb.offset.x, r.offset.x);
    EXPECT_FLOAT_EQ(lb.offset.y, r.offset.y);
  }
  const Letterbox lb = letterbox({2000, 720});
  // The left edge of the picture, not of the window, maps to view x 0: (360 - 360) / 1.
  EXPECT_FLOAT_EQ(lb.window_to_view({360, 0}).x, 0.0f);
}
