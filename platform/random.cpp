/*
 * Turns 32-bit generator draws into ranged values, and fetches secure bytes by a separate path
 * that leaves the generator alone. Replaying a sequence depends on the order of calls and on how
 * many draws each takes: randf and randf_range use one, while randi_range may draw again. Only
 * randomize joins the two paths, by seeding the generator from secure bytes.
 */
#include "platform/random.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace plat {

namespace {

EntropySource& entropy_slot() {
  static EntropySource source;
  return source;
}

bool system_entropy(void* out, std::size_t size) {
  auto* p = static_cast<unsigned char*>(out);
  std::size_t done = 0;
  // getentropy gives at most 256 bytes a call.
  while (done < size) {
    const std::size_t chunk = size - done < 256 ? size - done : 256;
    // A failure keeps the bytes already written; the fallback below reads just the missing ones.
    if (getentropy(p + done, chunk) != 0) break;
    done += chunk;
  }
  if (done == size) return true;
  std::FILE* f = std::fopen("/dev/urandom", "rb");
  if (!f) return false;
  const std::size_t got = std::fread(p + done, 1, size - done, f);
  std::fclose(f);
  return got == size - done;
}

}  // namespace

void Rng::seed(std::uint64_t seed_value) { engine_.seed(seed_value); }

void Rng::randomize() {
  std::uint64_t words[2] = {0, 0};
  if (!secure_random_bytes(words, sizeof words)) {
    // Good enough for gameplay variety; nothing secret depends on it.
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    words[0] = static_cast<std::uint64_t>(now);
    words[1] = reinterpret_cast<std::uintptr_t>(&words) ^ 0x9E3779B97F4A7C15ull;
  }
  // The second word selects the PCG stream; a later one-argument seed() returns to the default
  // stream, so its sequence repeats.
  engine_.seed(words[0], words[1]);
}

std::uint32_t Rng::randi() { return engine_(); }

std::uint64_t Rng::next64() {
  // Drawn in its own statement because C++ leaves the evaluation order of the operands of | open;
  // the first draw must be the high half.
  const std::uint64_t hi = randi();
  return (hi << 32) | randi();
}

double Rng::randf() { return static_cast<double>(randi()) * (1.0 / 4294967296.0); }

double Rng::randf_range(double a, double b) {
  const double lo = a < b ? a : b;
  const double hi = a < b ? b : a;
  const std::uint32_t r = randi();
  if (r == std::numeric_limits<std::uint32_t>::max()) return hi;
  const double t = static_cast<double>(r) * (1.0 / 4294967295.0);
  const double v = lo + (hi - lo) * t;
  return v < lo ? lo : v > hi ? hi : v;
}

std::int64_t Rng::randi_range(std::int64_t a, std::int64_t b) {
  if (a > b) std::swap(a, b);
  // Unsigned subtraction avoids signed overflow: -3 to 4 gives 7, and the full range gives 2^64 -
  // 1, where span + 1 would wrap to a zero divisor.
  const std::uint64_t span = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
  std::uint64_t offset = 0;
  if (span == std::numeric_limits<std::uint64_t>::max()) {
    offset = next64();
  } else if (span < 0xFFFFFFFFull) {
    // Reject the low values that would make `r % n` favour small offsets.
    const std::uint32_t n = static_cast<std::uint32_t>(span + 1);
    // This is 2^32 mod n. For n = 6 it is 4, so draws 0 to 3 are rejected and the remaining
    // 4294967292 values divide evenly by six.
    const std::uint32_t threshold = static_cast<std::uint32_t>(0u - n) % n;
    std::uint32_t r = randi();
    while (r < threshold) r = randi();
    offset = r % n;
  } else {
    const std::uint64_t n = span + 1;
    const std::uint64_t threshold = (0 - n) % n;
    std::uint64_t r = next64();
    while (r < threshold) r = next64();
    offset = r % n;
  }
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + offset);
}

bool secure_random_bytes(void* out, std::size_t size) {
  if (size == 0) return true;
  // An installed source has the last word: when it fails, the system source is not tried.
  if (entropy_slot()) return entropy_slot()(out, size);
  return system_entropy(out, size);
}

std::string secure_random_hex16() {
  unsigned char bytes[16];
  if (!secure_random_bytes(bytes, sizeof bytes)) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
  return out;
}

void set_entropy_source(EntropySource source) { entropy_slot() = std::move(source); }

}  // namespace plat
