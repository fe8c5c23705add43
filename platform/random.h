// Seeded random numbers that match on desktop and web.
//
// Built on PCG32 and plain integer arithmetic only: std:: distributions give
// different numbers on different standard libraries, so none are used. The
// same seed gives the same sequence everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <pcg_random.hpp>

namespace plat {

class Rng {
 public:
  Rng() : Rng(0) {}
  explicit Rng(std::uint64_t seed_value) { seed(seed_value); }

  void seed(std::uint64_t seed_value);
  // Seeds from the secure source (falls back to the clock if it fails).
  void randomize();

  std::uint32_t randi();  // any 32-bit value
  double randf();         // [0, 1), a multiple of 2^-32
  // [min(a,b), max(a,b)], both ends reachable.
  double randf_range(double a, double b);
  // Uniform over [min(a,b), max(a,b)] without bias; the full int64 range works.
  std::int64_t randi_range(std::int64_t a, std::int64_t b);

 private:
  std::uint64_t next64();
  pcg32 engine_;
};

// Fills `out` with `size` bytes from the system's secure source (getentropy,
// then /dev/urandom). False when neither gives the bytes.
bool secure_random_bytes(void* out, std::size_t size);
// 16 secure bytes as 32 lower-case hex digits; "" when no secure source works
// (never a guessable value).
std::string secure_random_hex16();

// Replaces the secure source (tests use this to make it fail); an empty
// function restores the system source.
using EntropySource = std::function<bool(void* out, std::size_t size)>;
void set_entropy_source(EntropySource source);

}  // namespace plat
