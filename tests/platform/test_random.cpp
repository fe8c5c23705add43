/*
 * Checks a seeded generator in two ways: draws from fixed seeds are compared with literal values,
 * and longer runs are held to the bounds, spread and restart behaviour expected of their ranges. A
 * generator carries its state from draw to draw, so in the pinned tests the order and kind of the
 * calls matter as much as the seed. The last two tests cover secure hex strings, whose byte source
 * is set through a free function and so outlives a test; their fixture clears it after each one.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

namespace {

TEST(Rng, SeedFortyTwoGivesThePinnedSequence) {
  // Pinned once; the same numbers come out of the web build.
  const std::uint32_t expected[] = {3270867926u, 1795671209u, 1924641435u, 1143034755u,
                                    4121910957u, 1757328946u, 3418829100u, 3589261271u};
  plat::Rng rng(42);
  for (std::uint32_t e : expected) EXPECT_EQ(rng.randi(), e);

  // A fresh generator for each form, so each starts at the stream's first word. The real drawn
  // below is that word, 3270867926, divided by 2^32, about 0.7616.
  plat::Rng range(42);
  const std::int64_t expected_range[] = {1, 0, 0, -1, 0, -1};
  for (std::int64_t e : expected_range) EXPECT_EQ(range.randi_range(-3, 3), e);

  plat::Rng real(42);
  EXPECT_EQ(real.randf(), 3270867926.0 / 4294967296.0);
}

// Every form of draw the course takes, in one stream: lanes (closed integer
// ranges), probability rolls [0, 1), jitter and spacing (closed real ranges).
// The wasm build runs this test too: the same draws on both standard libraries.
TEST(Rng, GoldenDrawsOfEveryFormTheCourseTakes) {
  // One generator serves all the lists below, so adding, dropping or reordering a draw shifts the
  // values after it.
  plat::Rng rng(2026 + 303);
  const std::int64_t lanes3[] = {2, 2, 1, 2, 2, 0};
  for (std::int64_t e : lanes3) EXPECT_EQ(rng.randi_range(0, 2), e);
  const std::int64_t lanes5[] = {4, 3, 0};
  for (std::int64_t e : lanes5) EXPECT_EQ(rng.randi_range(0, 4), e);
  const double rolls[] = {0.89834976987913251, 0.44401260232552886, 0.73121522669680417};
  for (double e : rolls) EXPECT_EQ(rng.randf(), e);
  const double jitter[] = {-1.8630491015182464, 12.548250063450133, 1.6820954870623765};
  for (double e : jitter) EXPECT_EQ(rng.randf_range(-16, 16), e);
  EXPECT_EQ(rng.randf_range(0.0, 0.12 * 468.0), 34.107036195478173);  // spacing jitter
  EXPECT_EQ(rng.randf_range(0.0, 13.4), 6.1903964703880243);          // a weighted pick's roll
  EXPECT_EQ(rng.randf_range(-0.18, 0.18), -0.041960618696632007);     // the target's offset
}

TEST(Rng, SameSeedSameSequenceAndReseedingRestarts) {
  plat::Rng a(7), b(7), c(8);
  std::vector<std::uint32_t> first;
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const std::uint32_t v = a.randi();
    first.push_back(v);
    EXPECT_EQ(v, b.randi());
    differs = differs || v != c.randi();
  }
  EXPECT_TRUE(differs);
  a.seed(7);
  for (std::uint32_t v : first) EXPECT_EQ(a.randi(), v);
}

TEST(Rng, IntegerRangesStayInBoundsAndReachBothEnds) {
  struct Case {
    std::int64_t a, b;
  } cases[] = {
      {0, 0}, {-3, 3}, {3, -3}, {0, 1}, {5, 5}, {-1, 0},
      {0, 0xFFFFFFFFll}, {0, 0x100000000ll}, {INT64_MIN, INT64_MIN + 2}, {INT64_MAX - 2, INT64_MAX},
  };
  plat::Rng rng(1);
  for (const Case& c : cases) {
    const std::int64_t lo = c.a < c.b ? c.a : c.b, hi = c.a < c.b ? c.b : c.a;
    bool saw_lo = false, saw_hi = false;
    for (int i = 0; i < 2000; ++i) {
      const std::int64_t v = rng.randi_range(c.a, c.b);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      saw_lo = saw_lo || v == lo;
      saw_hi = saw_hi || v == hi;
    }
    // Unsigned subtraction gives the width without signed overflow. Only narrow ranges must hit
    // both ends: -3..3 has seven values and 2000 draws all but surely find each, while a range of
    // 2^32 may well miss its ends.
    if (static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) < 10) {
      EXPECT_TRUE(saw_lo && saw_hi) << c.a << ".." << c.b;
    }
  }
  // The full range works and is not stuck on one half.
  std::set<bool> signs;
  // Sixty-four fair draws would all share one sign with a chance of only 2^-63.
  for (int i = 0; i < 64; ++i) signs.insert(rng.randi_range(INT64_MIN, INT64_MAX) < 0);
  EXPECT_EQ(signs.size(), 2u);
}

TEST(Rng, SmallRangeIsUnbiased) {
  plat::Rng rng(99);
  int counts[3] = {0, 0, 0};
  const int draws = 300000;
  for (int i = 0; i < draws; ++i) ++counts[rng.randi_range(0, 2)];
  // Each count should be near 100000 and may stray by 3000. One standard deviation is about 258,
  // so chance alone does not explain a failure here.
  for (int n : counts) EXPECT_NEAR(n, draws / 3, draws / 100);
}

TEST(Rng, RealsStayInRange) {
  plat::Rng rng(3);
  for (int i = 0; i < 10000; ++i) {
    const double f = rng.randf();
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
    const double r = rng.randf_range(2.0, -1.5);  // swapped ends
    ASSERT_GE(r, -1.5);
    ASSERT_LE(r, 2.0);
  }
  EXPECT_EQ(rng.randf_range(4.25, 4.25), 4.25);
  // Only three doubles lie in this range, -tiny, zero and tiny, so the scaling is tried at the
  // smallest step there is.
  const double tiny = std::numeric_limits<double>::denorm_min();
  for (int i = 0; i < 100; ++i) {
    const double r = rng.randf_range(-tiny, tiny);
    ASSERT_TRUE(r >= -tiny && r <= tiny);
  }
}

TEST(Rng, RandomizeGivesDifferentStreams) {
  plat::Rng a, b;
  a.randomize();
  b.randomize();
  EXPECT_NE(a.randi() ^ (std::uint64_t{a.randi()} << 32), b.randi() ^ (std::uint64_t{b.randi()} << 32));
}

class SecureRandomTest : public ::testing::Test {
 protected:
  void TearDown() override { plat::set_entropy_source({}); }
};

TEST_F(SecureRandomTest, HexIs32LowerCaseDigitsAndVaries) {
  const std::string a = plat::secure_random_hex16();
  const std::string b = plat::secure_random_hex16();
  ASSERT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
  EXPECT_NE(a, b);
}

TEST_F(SecureRandomTest, FailingSourceGivesEmptyResult) {
  plat::set_entropy_source([](void*, std::size_t) { return false; });
  EXPECT_EQ(plat::secure_random_hex16(), "");
  // Sixteen bytes of 0xAB give two digits each, 32 in all, which pins both the number of bytes
  // asked for and the lower-case digits.
  plat::set_entropy_source([](void* out, std::size_t size) {
    std::memset(out, 0xAB, size);
    return true;
  });
  EXPECT_EQ(plat::secure_random_hex16(), "abababababababababababababababab");
}

}  // namespace
