/*
 * Pins down the UTF-8 helpers, the small string tools and the printf-like formatter. The formatter
 * is mostly compared with the C library's own snprintf, through two helpers that take the same
 * format and value. Where it departs from C on purpose, as with mismatched arguments, the expected
 * text is written out. Random inputs come from a fixed seed, so a failure repeats on the next run.
 */
#include "platform/strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using plat::format;

// --- UTF-8 ---------------------------------------------------------------------

TEST(Utf8, LengthCountsCodePointsAndMalformedRunsAsOne) {
  // A broken sequence counts once for as long as it could still have become a character. E2 82 is
  // the start of a valid one and counts 1. C0 can begin nothing, so C0 AF counts 2, and ED A0 80
  // counts 3 because A0 may not follow ED.
  struct Case {
    const char* text;
    std::size_t length;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"h\xC3\xA9llo", 5},              // é
      {"\xE2\x82\xAC", 1},              // €
      {"\xF0\x9F\x98\x80!", 2},         // emoji + !
      {"\x80", 1},                      // stray continuation
      {"\xE2\x82", 1},                  // cut-off sequence
      {"\xC0\xAF", 2},                  // overlong: two invalid bytes
      {"\xED\xA0\x80", 3},              // surrogate: lead and two strays
      {"\xF4\x90\x80\x80", 4},          // past U+10FFFF
      {"a\xFF" "b", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::utf8_length(c.text), c.length) << c.text;
}

TEST(Utf8, DecodeReplacesInvalidBytes) {
  EXPECT_EQ(plat::utf8_decode("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
            (std::vector<char32_t>{U'a', 0xE9, 0x20AC, 0x1F600}));
  // The y after the cut-off E2 82 must survive: the decoder stops at the first byte that does not
  // fit and reads it afresh.
  EXPECT_EQ(plat::utf8_decode("x\xE2\x82y\xFF"),
            (std::vector<char32_t>{U'x', plat::kReplacementChar, U'y', plat::kReplacementChar}));
  // The length is given explicitly, as a plain literal would stop at the NUL.
  const std::string embedded_nul("a\0b", 3);
  EXPECT_EQ(plat::utf8_decode(embedded_nul), (std::vector<char32_t>{U'a', 0, U'b'}));
}

TEST(Utf8, EncodeRoundTripsAndRejectsNonScalars) {
  // The first and last code points of each encoded length, from one byte (0 to 7F) to four (10000
  // to 10FFFF).
  for (char32_t cp : {char32_t{0}, char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                      char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
    // Braces make a vector holding the one value cp; parentheses would make cp zeros.
    EXPECT_EQ(plat::utf8_decode(plat::utf8_encode(cp)), std::vector<char32_t>{cp}) << static_cast<std::uint32_t>(cp);
  }
  // Surrogates and values past U+10FFFF are not characters, so both encode as U+FFFD, the bytes EF
  // BF BD.
  EXPECT_EQ(plat::utf8_encode(char32_t{0xD800}), "\xEF\xBF\xBD");
  EXPECT_EQ(plat::utf8_encode(char32_t{0x110000}), "\xEF\xBF\xBD");
  EXPECT_EQ(plat::utf8_encode(std::vector<char32_t>{U'h', 0xE9}), "h\xC3\xA9");
}

TEST(Utf8, SubstrWorksInCodePointsAndClips) {
  const std::string text = "h\xC3\xA9\xE2\x82\xAC!";  // h é € !
  // Start and count are in code points: skipping one byte for h, the two characters taken are 2 +
  // 3 bytes long.
  EXPECT_EQ(plat::utf8_substr(text, 1, 2), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(plat::utf8_substr(text, 2), "\xE2\x82\xAC!");
  EXPECT_EQ(plat::utf8_substr(text, 0, 0), "");
  EXPECT_EQ(plat::utf8_substr(text, 3, 100), "!");
  // A start beyond the end gives empty text, where std::string::substr would throw.
  EXPECT_EQ(plat::utf8_substr(text, 10, 1), "");
  EXPECT_EQ(plat::utf8_substr("a\xE2\x82" "b", 1, 1), "\xE2\x82");  // malformed run kept as bytes
}

TEST(Utf8, PopBackRemovesOneCodePoint) {
  // The last step back follows the same grouping as decoding. In C3 A9 80 the lead byte C3 takes
  // only one continuation, so the final 80 stands alone and is removed by itself.
  struct Case {
    std::string before, after;
  } cases[] = {
      {"ab", "a"},
      {"a\xC3\xA9", "a"},
      {"a\xF0\x9F\x98\x80", "a"},
      {"a\xE2\x82", "a"},           // cut-off sequence goes as one
      {"a\x80\x80", "a\x80"},       // stray continuations go one at a time
      {"\xC3\xA9\x80", "\xC3\xA9"},
      {"x", ""},
  };
  for (Case c : cases) {
    std::string s = c.before;
    EXPECT_TRUE(plat::utf8_pop_back(s));
    EXPECT_EQ(s, c.after);
  }
  std::string empty;
  // The return value tells whether there was anything to remove.
  EXPECT_FALSE(plat::utf8_pop_back(empty));
}

// --- Small string tools ----------------------------------------------------------

TEST(StringTools, TrimSplitJoinReplace) {
  EXPECT_EQ(plat::trim("  a b \t\n"), "a b");
  EXPECT_EQ(plat::trim(" \t "), "");
  EXPECT_EQ(plat::split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
  // Splitting gives one part more than there are separators, so empty text is one empty part and a
  // trailing comma adds another.
  EXPECT_EQ(plat::split("", ','), (std::vector<std::string>{""}));
  EXPECT_EQ(plat::split("a,", ','), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(plat::join({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(plat::join({}, ","), "");
  // Matches are taken from the left and do not overlap: the first two letters become b and the
  // third is left.
  EXPECT_EQ(plat::replace_all("aaa", "aa", "b"), "ba");
  // An empty search text changes nothing; it would otherwise match at every position.
  EXPECT_EQ(plat::replace_all("x", "", "y"), "x");
  EXPECT_EQ(plat::replace_all("a.b.c", ".", "::"), "a::b::c");
  EXPECT_TRUE(plat::starts_with("quendar", "quen"));
  EXPECT_FALSE(plat::starts_with("q", "quen"));
  EXPECT_TRUE(plat::ends_with("save.json", ".json"));
  EXPECT_FALSE(plat::ends_with("json", "save.json"));
  // Only A to Z change. The two bytes of the accented capital stay as they are, which keeps the
  // UTF-8 intact.
  EXPECT_EQ(plat::to_lower_ascii("AbC\xC3\x89"), "abc\xC3\x89");
}

TEST(StringTools, FormatThousands) {
  // -999 checks that the sign is not counted as a digit, which would put a comma after it.
  // INT64_MIN has no positive counterpart in 64 signed bits, so its digits cannot be had by plain
  // negation.
  struct Case {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},          {999, "999"},        {1000, "1,000"},
      {12345, "12,345"}, {-1234567, "-1,234,567"}, {-999, "-999"},
      {INT64_MAX, "9,223,372,036,854,775,807"}, {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::format_thousands(c.value), c.text);
}

// --- Formatting --------------------------------------------------------------------

std::string c_printf(const char* fmt, double v) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// The format must already contain the ll length, since the argument is passed as a long long.
std::string c_printf_ll(const char* fmt, long long v) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

TEST(Format, RealsMatchCPrintf) {
  const char* formats[] = {"%.1f", "%.0f", "%+.0f", "%.3f", "%f", "%+.2f", "%8.2f", "%-8.1f|", "%e", "%g", "%.10g"};
  // 2.5 and 3.5 are exact ties for %.0f and round to the even neighbours, 2 and 4. Values such as
  // 0.15 have no exact double, so they round by what is really stored. -0.4 must keep its sign and
  // print as -0.
  const double values[] = {0.0, -0.0, 0.05, 0.15, 0.25, 2.5, 3.5, -2.5, 1e-300, 123456.789, -0.4, 1e21, 99.95};
  for (const char* f : formats) {
    for (double v : values) EXPECT_EQ(format(f, v), c_printf(f, v)) << f << " " << v;
  }
}

// "%.Nf" for small N is formatted without snprintf; it must give C's text for
// every value: exact ties (round half to even), values just beside them,
// negatives that round to zero, the edge of the fast range, and random bits.
TEST(Format, FixedPrecisionMatchesCPrintfEverywhere) {
  std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -0.5, 0.05, -0.04, 0.95, 9.995, 99.95, 0x1p52, 0x1p53 - 1,
                                0x1p53, 0x1p53 + 2, 1e300, 4.9e-324, -2.2250738585072014e-308};
  for (int k = -1500; k <= 1500; ++k) {
    // Dividing by 8, 16 or 1024 is exact and yields true ties: 1/8 = 0.125 prints as 0.12 with two
    // decimals. Dividing by 10 or 1000 is mostly inexact and lands just beside one.
    for (double d : {8.0, 16.0, 1024.0, 10.0, 1000.0}) {
      const double v = k / d;
      values.push_back(v);
      // The nearest doubles on either side of a tie must round away from it: just above 0.125
      // gives 0.13.
      values.push_back(std::nextafter(v, 1e9));
      values.push_back(std::nextafter(v, -1e9));
    }
  }
  std::mt19937_64 bits(20);
  for (int i = 0; i < 5000; ++i) {
    std::uint64_t b = bits();
    double v;
    // Copying the bits reaches every kind of double, including infinities and NaNs, without
    // breaking aliasing rules.
    std::memcpy(&v, &b, sizeof v);
    values.push_back(v);
    // Raw bits mostly give huge or tiny numbers. The top 53 bits fit a double exactly, and scaling
    // them by 2^0 to 2^-69 gives many values of ordinary size.
    values.push_back(std::ldexp(static_cast<double>(b >> 11), -static_cast<int>(b % 70)));
  }
  values.push_back(std::nan(""));
  values.push_back(-HUGE_VAL);
  const char* formats[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.f", "%.1F", "x%.1fs"};
  // There are over 440,000 comparisons, so all mismatches are counted but only the first ten are
  // printed.
  int mismatches = 0;
  for (const char* f : formats)
    for (double v : values)
      if (format(f, v) != c_printf(f, v) && ++mismatches <= 10) ADD_FAILURE() << f << " of " << v << ": " << format(f, v);
  EXPECT_EQ(mismatches, 0);
}

TEST(Format, IntegersMatchCPrintf) {
  // %d with every integer width: the argument's type picks the C length.
  EXPECT_EQ(format("%d %d %d %d", short{-3}, 42, 7L, INT64_MIN), "-3 42 7 -9223372036854775808");
  // The argument's own type decides the sign, so a large unsigned value stays positive even under
  // %d.
  EXPECT_EQ(format("%d", UINT64_MAX), "18446744073709551615");
  // An 8-bit integer prints as a number, not as a character.
  EXPECT_EQ(format("%u", std::uint8_t{200}), "200");
  const char* formats[] = {"%d", "%+d", "%5d", "%-5d|", "%05d", "%x", "%X", "%#x", "% d", "%i"};
  const long long values[] = {0, 1, -1, 42, -42, 123456789, LLONG_MAX};
  for (const char* f : formats) {
    std::string ll = f;
    // C needs the length before the conversion letter, so %#x becomes %#llx for snprintf while
    // format gets the short form.
    ll.insert(ll.find_first_of("dixX"), "ll");
    for (long long v : values) EXPECT_EQ(format(f, v), c_printf_ll(ll.c_str(), v)) << f << " " << v;
  }
  EXPECT_EQ(format("%ld %lld %zu", 1, 2, std::size_t{3}), "1 2 3");  // C length letters are ignored
  EXPECT_EQ(format("%d", true), "1");
}

TEST(Format, TextAndPercent) {
  const std::string owned = "owned";
  const std::string_view view = "view";
  const char* pointer = "pointer";
  const char* null_pointer = nullptr;
  EXPECT_EQ(format("%s/%s/%s/%s", owned, view, pointer, "literal"), "owned/view/pointer/literal");
  EXPECT_EQ(format("[%6s][%-6s][%.2s]", "ab", "ab", "abcdef"), "[    ab][ab    ][ab]");
  // A null pointer is the one text argument with nothing to read, and it has a fixed rendering.
  EXPECT_EQ(format("%s", null_pointer), "(null)");
  EXPECT_EQ(format("100%% done"), "100% done");
  EXPECT_EQ(format("%s", std::string("a\0b", 3)), std::string("a\0b", 3));  // embedded NUL kept
  // %c takes a code point and writes it as UTF-8, so 0xE9 comes out as two bytes.
  EXPECT_EQ(format("%c%c", 'A', 0xE9), "A\xC3\xA9");
  EXPECT_EQ(format("no conversions"), "no conversions");
}

TEST(Format, MistakesRenderVisiblyInsteadOfCrashing) {
  // An unknown conversion consumes no argument, so the 1 given to %q is reported afterwards as
  // extra. A bad width does consume its argument, so no extra note follows. The number after
  // "extra" counts the arguments left over: 1, 2, 3 with one %d leaves 2.
  struct Case {
    std::string got, expected;
  } cases[] = {
      {format("%d and %d", 1), "1 and %!d(missing)"},
      {format("%s"), "%!s(missing)"},
      {format("%d", 2.5), "%!d(real=2.5)"},
      {format("%s", 7), "%!s(int=7)"},
      {format("%f", "x"), "%!f(string=x)"},
      {format("%q", 1), "%!q(unknown)%!(extra 1)"},
      {format("%n", 1), "%!n(unknown)%!(extra 1)"},
      {format("%d", 1, 2, 3), "1%!(extra 2)"},
      {format("50%", 1), "50%%!(extra 1)"},
      {format("%999999999999d", 1), "%!d(bad width)"},
      {format("%.99999f", 1.0), "%!f(bad width)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// The conversion goes one way only: an integer is accepted where a real is wanted, while a real
// given to %d is reported as a mistake.
TEST(Format, IntegerForRealConversionIsConverted) {
  EXPECT_EQ(format("%.1f", 3), "3.0");
  EXPECT_EQ(format("%+.0f", -2), "-2");
}

TEST(Format, LongOutputIsNotTruncated) {
  const std::string long_text(1000, 'z');
  EXPECT_EQ(format("<%s>", long_text), "<" + long_text + ">");
  EXPECT_EQ(format("%300d", 1).size(), 300u);
  // One digit, the point and 200 decimals make 202 characters.
  EXPECT_EQ(format("%.200f", 1.0).size(), 202u);
}

}  // namespace
