// SHA-256 (FIPS 180-4), portable and dependency-free.
//
// Used to fingerprint saved data and build identities, so the same bytes give
// the same digest on desktop and web.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Streaming form: update() any number of times, then finish() once. After
// finish() the object starts over as if new.
class Sha256 {
 public:
  Sha256() { reset(); }
  void reset();
  void update(std::string_view data);
  void update(const void* data, std::size_t size);
  std::array<std::uint8_t, 32> finish();
  std::string finish_hex();  // 64 lower-case hex digits

 private:
  void compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> h_{};
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t total_bytes_ = 0;
};

std::string sha256_hex(std::string_view data);

// Whether the processor's SHA instructions are there (x86 SHA-NI). When they
// are, they do the work; use_sha256_hardware(false) keeps to the portable
// code (tests check both give the same digests).
bool sha256_hardware_available();
void use_sha256_hardware(bool on);

}  // namespace plat
