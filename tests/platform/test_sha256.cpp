/*
 * Checks SHA-256 against fixed digests, against the sha256sum program, and against itself:
 * hardware with portable code, and streamed with one-shot input. The choice of hardware or
 * portable code is a switch that outlasts a test, so the tests that turn it off leave it on when
 * they finish. The last test needs a writable /tmp and sha256sum on the command path.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The 56-byte message matters for padding: one marker byte and eight length bytes fit a 64-byte
// block only up to 55 bytes of input, so it needs a second block.
TEST(Sha256, Fips180Vectors) {
  struct Case {
    std::string input;
    const char* digest;
  } cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // The processor's instructions where there are any, and the portable code.
  for (bool hardware : {true, false}) {
    // Hardware is requested without asking whether it exists, so the call must also work on
    // processors that lack it.
    plat::use_sha256_hardware(hardware);
    for (const Case& c : cases) EXPECT_EQ(plat::sha256_hex(c.input), c.digest) << c.input.substr(0, 20) << hardware;
  }
  plat::use_sha256_hardware(true);
}

TEST(Sha256, TheProcessorsInstructionsAgreeWithThePortableCode) {
  if (!plat::sha256_hardware_available()) GTEST_SKIP() << "no SHA instructions on this processor";
  std::string data;
  std::uint32_t x = 7;
  // A fixed seed gives the same bytes on each run. The arithmetic is unsigned, so its wrap-around
  // is well defined, and the top byte is taken because the low bits of such a generator repeat
  // quickly.
  for (int i = 0; i < 100000; ++i) data.push_back(static_cast<char>((x = x * 1103515245u + 12345u) >> 24));
  for (std::size_t len : {0u, 1u, 63u, 64u, 65u, 1000u, 100000u}) {
    plat::use_sha256_hardware(false);
    const std::string portable = plat::sha256_hex(std::string_view(data).substr(0, len));
    plat::use_sha256_hardware(true);
    EXPECT_EQ(plat::sha256_hex(std::string_view(data).substr(0, len)), portable) << len;
  }
}

TEST(Sha256, StreamingMatchesOneShotAtEveryBlockBoundary) {
  // Lengths around the 55/56/64-byte padding edges, fed in uneven pieces.
  std::string data;
  // 7 and 26 share no factor, so the text runs through all 26 letters before it repeats, and a
  // misplaced block changes the digest.
  for (int i = 0; i < 300; ++i) data += static_cast<char>('a' + i * 7 % 26);
  for (std::size_t len : {0u, 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 300u}) {
    const std::string part = data.substr(0, len);
    plat::Sha256 h;
    // The pieces start at 0, 1, 4, 11, 26, 57, 120 and 247, so they straddle block edges. The last
    // one is clipped by substr, and length 0 finishes without any update.
    for (std::size_t at = 0, step = 1; at < part.size(); at += step, step = step * 2 + 1)
      h.update(std::string_view(part).substr(at, step));
    EXPECT_EQ(h.finish_hex(), plat::sha256_hex(part)) << len;
  }
  plat::Sha256 reused;
  reused.update("junk");
  (void)reused.finish();
  reused.update("abc");  // finish() starts over
  EXPECT_EQ(reused.finish_hex(), plat::sha256_hex("abc"));
}

TEST(Sha256, MatchesSha256sumOnSeveralMegabytes) {
  std::string text;
  text.reserve(6 << 20);
  std::uint32_t x = 12345;
  while (text.size() < (6u << 20) + 13) {
    x = x * 1664525u + 1013904223u;
    text += "line " + std::to_string(x) + " \xC3\xA9\t" + static_cast<char>(x >> 24) + "\n";
  }
  // An array, not a pointer to a literal, because mkstemp writes the chosen name over the X's.
  char path[] = "/tmp/velith_sha256_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);

  const std::string command = std::string("sha256sum ") + path;
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char out[128] = {};
  // sha256sum prints 64 hex digits before the file name, and only those are read.
  const std::size_t got = std::fread(out, 1, 64, pipe);
  const int status = pclose(pipe);
  // Removed before the checks below, since a failing ASSERT returns from the test at once.
  std::remove(path);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(got, 64u);
  EXPECT_EQ(plat::sha256_hex(text), std::string(out, 64));
}

}  // namespace
