/*
 * Checks how text is measured, wrapped, shortened and drawn in two modes, Fixed and Baked. Most
 * tests run in Fixed mode, where a size 10 font advances 6 px per code point and has 13 px lines,
 * so the expected widths can be worked out by hand. The tests that load the font file skip
 * themselves when it cannot be opened. Text mode, font files, log sink, warning count and the
 * record of requested fonts are global: the fixture restores the first two, and a test that uses
 * the others sets them up itself.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/log.h"

namespace plat {
namespace {

// Every test starts and ends in Fixed mode with the default font files, so
// the order tests run in does not matter.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // Runs on both sides of a test because a Baked test changes the mode and the missing-file test
  // changes the paths. The log sink and the counters are not touched here.
  static void reset() {
    set_text_mode(TextMode::Fixed);
    set_font_files(VELITH_FONT_PATH, VELITH_FONT_BOLD_PATH);
  }
  static bool font_file_exists() {
    std::FILE* f = std::fopen(VELITH_FONT_PATH, "rb");
    if (f) std::fclose(f);
    return f != nullptr;
  }
};

// Valid UTF-8 by the same rules the decoder uses, checked independently.
bool valid_utf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is 14, so 3;
    // 0xF0 >> 3 is 30, so 4. A continuation byte such as 0x80 matches none of these and gives 0.
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Rejecting 0 keeps the loop from standing still, and the length test keeps s[i + k] below
    // inside the string when a sequence is cut off at the end.
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

TEST_F(TextTest, FixedMetricsFollowTheSize) {
  struct Case {
    int size;
    float advance, line, ascent;
  };
  for (const Case& c : {Case{16, 10, 20, 15}, Case{10, 6, 13, 10}, Case{24, 14, 30, 23}}) {
    SCOPED_TRACE(c.size);
    const Font& f = Font::get(c.size);
    // A wide and a narrow letter share one advance in Fixed mode. The metrics are whole numbers,
    // so comparing floats exactly works.
    EXPECT_EQ(f.advance(U'W'), c.advance);
    EXPECT_EQ(f.advance(U'i'), c.advance);
    EXPECT_EQ(f.line_height(), c.line);
    EXPECT_EQ(f.ascent(), c.ascent);
  }
  // Comparing addresses shows that one size and weight yields one shared Font, while bold is a
  // separate object.
  EXPECT_EQ(&Font::get(16), &Font::get(16));
  EXPECT_NE(&Font::get(16), &Font::get(16, true));
  // Sizes are clamped to 1..256 rather than refused.
  EXPECT_EQ(Font::get(0).size(), 1);
  EXPECT_EQ(Font::get(100000).size(), 256);
  EXPECT_TRUE(Font::get(16).atlas_textures().empty());
}

TEST_F(TextTest, MeasureCountsCodePointsNotBytes) {
  const Font& f = Font::get(10);  // 6 px per code point
  struct Case {
    const char* name;
    std::string text;
    float width;
  };
  // Control characters take no width, and the widest line decides the result. A sequence cut off
  // by the end of the text counts as one replacement ("a" plus one is 12), but an overlong,
  // surrogate or too large sequence counts once per byte: the three surrogate bytes give 18.
  const std::vector<Case> cases{
      {"empty", "", 0},
      {"ascii", "abc", 18},
      {"two_byte", "\xC3\xA9", 6},                                  // é
      {"symbols", "\xE2\x80\xA2\xC2\xB7\xE2\x80\x94\xC3\x97\xE2\x86\x92\xC3\xA9", 36},  // •·—×→é
      {"four_byte", "\xF0\x9F\x8E\xB2", 6},
      {"widest_line", "ab\ncde\nf", 18},
      {"carriage_return_and_controls", "ab\r\x01", 12},
      {"stray_continuation", "a\x80z", 18},
      {"cut_off_sequence", "a\xE2\x82", 12},
      {"overlong", "\xC0\xAF", 12},
      {"surrogate", "\xED\xA0\x80", 18},
      {"past_unicode", "\xF4\x90\x80\x80", 24},
      {"bad_lead", "\xFF", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f.measure(c.text), c.width);
  }
}

TEST_F(TextTest, WrapKeepsWordsAndExplicitBreaks) {
  const Font& f = Font::get(10);  // 6 px per code point
  struct Case {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  // A line may fill the width exactly: 11 code points are 66 px and stay whole at 66 but break at
  // 60. A word too long for a line starts on a fresh one, and even a width of 1 yields one glyph
  // per line, so wrapping makes progress. Width 0 means no limit. Empty text gives no lines, yet a
  // trailing newline adds an empty one.
  const std::vector<Case> cases{
      {"fits", "hello world", 66, {"hello world"}},
      {"breaks_at_space", "hello world", 60, {"hello", "world"}},
      {"greedy", "a bb ccc dd e", 30, {"a bb", "ccc", "dd e"}},
      {"long_word_hard_breaks", "abcdefghij", 24, {"abcd", "efgh", "ij"}},
      {"long_word_after_word", "ab abcdefgh", 24, {"ab", "abcd", "efgh"}},
      {"explicit_breaks_and_blank_line", "one\n\ntwo", 100, {"one", "", "two"}},
      {"trailing_newline", "one\n", 100, {"one", ""}},
      {"spaces_at_break_dropped", "aaa     bbb", 30, {"aaa", "bbb"}},
      {"indent_kept", "  ab cd", 30, {"  ab", "cd"}},
      {"code_points", "\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9", 18,
       {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"}},
      {"narrower_than_a_glyph", "abc", 1, {"a", "b", "c"}},
      {"no_width_breaks_only_at_newlines", "a b c\nd", 0, {"a b c", "d"}},
      {"empty", "", 50, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wrap_text(c.text, f, c.width), c.lines);
  }
}

TEST_F(TextTest, WrappedLinesFitAndLoseNoWords) {
  const Font& f = Font::get(14);
  const std::string text = "Chain the sparks through every gate, then bank the fragments before the storm \xE2\x80\x94 "
                           "a longwordthatcannotfitanywhere ends it.";
  for (float width : {40.0f, 90.0f, 200.0f}) {
    SCOPED_TRACE(width);
    std::string joined;
    for (const std::string& line : wrap_text(text, f, width)) {
      EXPECT_LE(f.measure(line), width);
      joined += line;
    }
    // Wrapping drops spaces at breaks, so both sides are compared without spaces; a lost, repeated
    // or reordered letter would still show. Going byte by byte is fine, as no byte of the
    // multi-byte dash equals a space.
    std::string squeezed;
    for (char c : text) {
      if (c != ' ') squeezed += c;
    }
    std::string joined_squeezed;
    for (char c : joined) {
      if (c != ' ') joined_squeezed += c;
    }
    EXPECT_EQ(joined_squeezed, squeezed);
  }
}

TEST_F(TextTest, EllipsizeFitsTheWidthAndCutsAtCodePoints) {
  const Font& f = Font::get(10);  // 6 px per code point, "…" too
  struct Case {
    const char* name;
    std::string text;
    float width;
    std::string expected;
  };
  // At 30 px five code points fit, so a cut keeps four and the ellipsis. Text after a newline is
  // dropped and marked even when there is room. The literal after \xFF is split because a hex
  // escape would otherwise swallow the following "b" as another digit.
  const std::vector<Case> cases{
      {"fits_unchanged", "abcde", 30, "abcde"},
      {"cut", "abcdefghij", 30, "abcd\xE2\x80\xA6"},
      {"trailing_space_dropped", "abc defghij", 30, "abc\xE2\x80\xA6"},
      {"two_byte_code_points", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 18, "\xC3\xA9\xC3\xA9\xE2\x80\xA6"},
      {"only_ellipsis_fits", "abcdef", 6, "\xE2\x80\xA6"},
      {"nothing_fits", "abcdef", 5, ""},
      {"first_line_only", "ab\ncd", 100, "ab\xE2\x80\xA6"},
      {"invalid_bytes_become_replacement", "a\xFF" "bcdef", 24, "a\xEF\xBF\xBD" "b\xE2\x80\xA6"},
      {"empty", "", 30, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string got = ellipsize(c.text, f, c.width);
    EXPECT_EQ(got, c.expected);
    EXPECT_LE(f.measure(got), c.width);
    EXPECT_TRUE(valid_utf8(got));
  }
}

TEST_F(TextTest, MeasureBlockAndInvalidInputStaysValid) {
  const Font& f = Font::get(10);
  EXPECT_EQ(measure_block("", f), (Vec2{0, 0}));
  // Three code points make 18 px, and two lines of 13 px make 26. In the next check "aaa bbb"
  // needs 42 px, over the limit of 40, so each word gets its own line: 3 * 13 = 39.
  EXPECT_EQ(measure_block("abc\nde", f), (Vec2{18, 26}));
  EXPECT_EQ(measure_block("aaa bbb ccc", f, 40), (Vec2{18, 39}));

  const std::string garbage = "\xF0\x9F\x92\xA9 \xE2\x28\xA1 \xF8\x88\x80\x80\x80 \xC3 \xED\xBF\xBF end";
  for (const std::string& line : wrap_text(garbage, f, 20)) EXPECT_TRUE(valid_utf8(line)) << line;
}

TEST_F(TextTest, FixedDrawEmitsOneBoxPerVisibleGlyphOnThePixelGrid) {
  const Font& f = Font::get(10);
  Mesh m;
  f.draw(m, {10.4f, 20.6f}, "ab c\nd", Color{1, 0, 0, 1});
  // Each box has four vertices and six indices.
  EXPECT_EQ(m.vertices.size(), 4u * 4u);  // a, b, c, d; the space draws nothing
  EXPECT_EQ(m.indices.size(), 4u * 6u);
  for (const MeshVertex& v : m.vertices) {
    EXPECT_EQ(v.pos.x, static_cast<float>(static_cast<int>(v.pos.x)));
    EXPECT_EQ(v.pos.y, static_cast<float>(static_cast<int>(v.pos.y)));
    EXPECT_EQ(v.color, (Color{1, 0, 0, 1}));
  }
  EXPECT_GE(m.vertices[0].pos.x, 10.0f);
  EXPECT_LT(m.vertices[0].pos.x, 16.0f);
  // "d" sits one line lower, back at the left edge.
  EXPECT_EQ(m.vertices[12].pos.x, m.vertices[0].pos.x);
  // Boxes come in text order, so vertex 12 is the first one of the fourth box.
  EXPECT_EQ(m.vertices[12].pos.y, m.vertices[0].pos.y + f.line_height());
}

TEST_F(TextTest, BakedModeLoadsDejaVuIntoAnAtlas) {
  if (!font_file_exists()) GTEST_SKIP() << "no DejaVu Sans on this machine";
  ASSERT_TRUE(set_text_mode(TextMode::Baked));
  EXPECT_EQ(text_mode(), TextMode::Baked);
  const Font& f = Font::get(18);
  const std::vector<TextureId> atlas = f.atlas_textures();
  ASSERT_FALSE(atlas.empty());
  const TextureData* tex = texture_data(atlas[0]);
  ASSERT_NE(tex, nullptr);
  EXPECT_GT(tex->width, 0);

  for (char32_t cp : std::u32string(U"\u2022\u00B7\u2014\u00D7\u2192\u00E9\u2605\u2713\u2026")) {
    EXPECT_TRUE(f.has_glyph(cp)) << static_cast<unsigned>(cp);
    EXPECT_GT(f.advance(cp), 0.0f) << static_cast<unsigned>(cp);
  }
  EXPECT_GT(f.advance(U'W'), f.advance(U'i'));  // real, proportional metrics
  EXPECT_GT(f.line_height(), f.ascent());
  // The width is the plain sum of the advances, with no kerning between the pair.
  EXPECT_EQ(f.measure("ab"), f.advance(U'a') + f.advance(U'b'));

  // A glyph outside the preloaded set is added on first use.
  std::map<TextureId, std::uint64_t> versions;
  // Page versions are noted before the draw, so that a rise afterwards proves the page's pixels
  // were changed.
  for (TextureId id : f.atlas_textures()) versions[id] = texture_data(id)->version;
  Mesh m;
  f.draw(m, {0, 0}, "\xD0\x96", Color{});  // Ж
  ASSERT_EQ(m.segments.size(), 1u);
  EXPECT_EQ(m.vertices.size(), 4u);
  const TextureId page = m.segments[0].texture;
  ASSERT_NE(texture_data(page), nullptr);
  const auto before = versions.find(page);
  // The new glyph may have landed on a page that did not exist before, which has no earlier
  // version to compare.
  if (before != versions.end()) {
    EXPECT_GT(texture_data(page)->version, before->second);
  }

  const Font& bold = Font::get(18, true);
  EXPECT_FALSE(bold.atlas_textures().empty());
  EXPECT_NE(bold.atlas_textures()[0], atlas[0]);
}

// bake_fonts bakes its fonts at once and asks for none; a font baked after it
// warns, once, with its size.
TEST_F(TextTest, FontsBakedUpFrontAndLateOnesWarn) {
  if (!font_file_exists()) GTEST_SKIP() << "no DejaVu Sans on this machine";
  ASSERT_TRUE(set_text_mode(TextMode::Baked));
  // Earlier tests may have requested fonts or logged warnings, so both records are cleared before
  // anything is counted.
  forget_fonts_asked();
  reset_warning_count();
  std::vector<std::string> lines;
  set_log_sink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
  const FontKey keys[] = {{37, false}, {37, true}, {900, false}};  // sizes are clamped as Font::get clamps them
  bake_fonts(keys);
  EXPECT_TRUE(fonts_asked().empty());
  EXPECT_FALSE(Font::get(37).atlas_textures().empty());
  EXPECT_FALSE(Font::get(37, true).atlas_textures().empty());
  EXPECT_FALSE(Font::get(256).atlas_textures().empty());
  EXPECT_EQ(warning_count(), 0) << ::testing::PrintToString(lines);
  // Only the Font::get calls above are recorded, in order of first use and with the clamped size,
  // so 256 appears instead of 900.
  EXPECT_EQ(fonts_asked(), (std::vector<FontKey>{{37, false}, {37, true}, {256, false}}));
  // Every page of every font baked is among the textures a renderer uploads up front.
  const std::vector<TextureId> uploaded = baked_atlas_textures();
  for (const Font* font : {&Font::get(37), &Font::get(37, true), &Font::get(256)})
    for (TextureId page : font->atlas_textures())
      EXPECT_NE(std::find(uploaded.begin(), uploaded.end(), page), uploaded.end()) << page;

  // Size 41 was not in the keys; using it twice must still give a single warning.
  Font::get(41).measure("late");
  Font::get(41).measure("again");
  EXPECT_EQ(warning_count(), 1);
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("the 41 px font was baked during play"), std::string::npos) << lines[0];
  set_log_sink({});
  forget_fonts_asked();
}

TEST_F(TextTest, MissingFontFileWarnsAndFallsBackToFixed) {
  reset_warning_count();
  std::vector<std::string> logged;
  set_log_sink([&](LogLevel, std::string_view text) { logged.emplace_back(text); });
  set_font_files("/nonexistent/font.ttf", "/nonexistent/bold.ttf");
  EXPECT_FALSE(set_text_mode(TextMode::Baked));
  EXPECT_FALSE(set_text_mode(TextMode::Baked));
  // The sink holds a reference to the local vector, so it is removed before that vector goes away.
  set_log_sink({});
  EXPECT_EQ(text_mode(), TextMode::Fixed);
  EXPECT_EQ(warning_count(), 1);  // once, not on every attempt
  EXPECT_EQ(Font::get(16).advance(U'x'), 10.0f);
  EXPECT_EQ(logged.size(), 1u);
}

}  // namespace
}  // namespace plat
