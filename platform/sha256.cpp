/*
 * Hashes a byte stream in 64-byte blocks. update() tops up a partly filled buffer, passes whole
 * blocks straight to compress() and keeps the remainder, so the way a message is split across
 * calls does not affect its digest. compress() folds one block into the eight state words, through
 * the CPU's instructions or the portable rounds, as one process-wide switch decides. finish()
 * feeds its padding through update() as well, then resets the object for the next message.
 */
#include "platform/sha256.h"

#include <cstring>

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace plat {

namespace {

// Indexed by round; the hardware path loads four consecutive entries at a time, so the order
// matters to both paths.
constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::array<std::uint32_t, 8> kInitial = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

// n must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit value.
constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

void Sha256::reset() {
  h_ = kInitial;
  buffered_ = 0;
  total_bytes_ = 0;
}

// --- The CPU's SHA instructions (x86 SHA-NI) ------------------------------------------
// The same compression in the processor's own instructions: about ten times
// the portable speed, which a save of a long history notices. Chosen at run
// time; the portable code below stays the reference and the fallback.
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define VELITH_SHA256_HARDWARE 1
namespace {

// The compiled target covers three instruction sets, so all three bits are required: SSSE3 and
// SSE4.1 from leaf 1, SHA from leaf 7. A leaf the processor does not offer counts as no support.
bool cpu_has_sha_instructions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3 = (c & (1u << 9)) != 0, sse41 = (c & (1u << 19)) != 0;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return ssse3 && sse41 && (b & (1u << 29)) != 0;
}

// Shared by every Sha256 object; the processor is probed on first use.
bool& hardware_switch() {
  static bool on = cpu_has_sha_instructions();
  return on;
}

// h: the eight state words; one 64-byte block.
__attribute__((target("sha,sse4.1,ssse3"))) void compress_hardware(std::uint32_t* h, const std::uint8_t* block) {
  // Reverses the bytes within each 32-bit word, since the message is big-endian and x86 loads are
  // little-endian.
  const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  // The state as the instructions want it: ABEF and CDGH.
  __m128i t = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)), 0xB1);      // CDAB
  __m128i state1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + 4)), 0x1B);  // EFGH
  __m128i state0 = _mm_alignr_epi8(t, state1, 8);  // ABEF
  state1 = _mm_blend_epi16(state1, t, 0xF0);       // CDGH
  // Kept because the block's result is added to the state it started from.
  const __m128i abef = state0, cdgh = state1;

  // Schedule groups G0..G15 of four words each, in a ring of four registers.
  __m128i g[4];
  for (int k = 0; k < 4; ++k)
    g[k] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k)), byte_swap);
  for (int k = 0; k < 16; ++k) {
    __m128i& current = g[k & 3];
    __m128i msg = _mm_add_epi32(current, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound.data() + 4 * k)));
    // Each instruction runs two rounds, taking the low two words of msg. The two registers swap
    // roles: state1 now holds the new ABEF and state0 serves as CDGH, until the second call swaps
    // them back.
    state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
    // For k = 3 this completes G4 (W16 to W19) in the slot of G0, adding W9 to W12 taken from G2
    // and G3. It must precede the step below, which overwrites G(k-1) in place.
    if (k >= 3 && k <= 14) {  // finish G(k+1): + W[t-7], then the sigma-1 part
      __m128i& following = g[(k + 1) & 3];
      following = _mm_add_epi32(following, _mm_alignr_epi8(current, g[(k + 3) & 3], 4));
      following = _mm_sha256msg2_epu32(following, current);
    }
    // Moves the upper two words down for the next two rounds.
    msg = _mm_shuffle_epi32(msg, 0x0E);
    state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
    if (k >= 1 && k <= 12) {  // start G(k+3): W[t-16] + sigma-0 part
      __m128i& previous = g[(k + 3) & 3];
      previous = _mm_sha256msg1_epu32(previous, current);
    }
  }
  state0 = _mm_add_epi32(state0, abef);
  state1 = _mm_add_epi32(state1, cdgh);
  // Restores the memory order of h, A to H, which the portable code and finish() expect.
  t = _mm_shuffle_epi32(state0, 0x1B);       // FEBA
  state1 = _mm_shuffle_epi32(state1, 0xB1);  // DCHG
  state0 = _mm_blend_epi16(t, state1, 0xF0); // DCBA
  state1 = _mm_alignr_epi8(state1, t, 8);    // HGFE
  _mm_storeu_si128(reinterpret_cast<__m128i*>(h), state0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(h + 4), state1);
}

}  // namespace
#endif

// Reports the processor's ability, not the switch, so it stays true after
// use_sha256_hardware(false).
bool sha256_hardware_available() {
#ifdef VELITH_SHA256_HARDWARE
  return cpu_has_sha_instructions();
#else
  return false;
#endif
}

void use_sha256_hardware(bool on) {
#ifdef VELITH_SHA256_HARDWARE
  // Asking for hardware on a processor without it leaves the portable code selected.
  hardware_switch() = on && cpu_has_sha_instructions();
#else
  (void)on;
#endif
}

void Sha256::compress(const std::uint8_t* block) {
#ifdef VELITH_SHA256_HARDWARE
  if (hardware_switch()) {
    compress_hardware(h_.data(), block);
    return;
  }
#endif
  std::uint32_t w[64];
  // Big-endian words: bytes 61 62 63 80 (hex) become 0x61626380.
  for (int i = 0; i < 16; ++i)
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
    const std::uint32_t ch = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + s1 + ch + kRound[static_cast<std::size_t>(i)] + w[i];
    const std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
    const std::uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = s0 + maj;
    // Shifted from h down to a, so each variable is read before it is overwritten; e needs the old
    // d.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h_[0] += a;
  h_[1] += b;
  h_[2] += c;
  h_[3] += d;
  h_[4] += e;
  h_[5] += f;
  h_[6] += g;
  h_[7] += h;
}

void Sha256::update(std::string_view data) { update(data.data(), data.size()); }

void Sha256::update(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  total_bytes_ += size;
  if (buffered_ > 0) {
    // With 50 bytes buffered and 20 arriving, 14 complete the block and the other 6 are buffered
    // below. Between calls buffered_ stays under 64.
    const std::size_t take = size < 64 - buffered_ ? size : 64 - buffered_;
    std::memcpy(buffer_.data() + buffered_, p, take);
    buffered_ += take;
    p += take;
    size -= take;
    if (buffered_ < 64) return;
    compress(buffer_.data());
    buffered_ = 0;
  }
  for (; size >= 64; p += 64, size -= 64) compress(p);
  if (size > 0) {
    std::memcpy(buffer_.data(), p, size);
    buffered_ = size;
  }
}

std::array<std::uint8_t, 32> Sha256::finish() {
  // Taken before the padding goes through update(), which would add to total_bytes_.
  const std::uint64_t bits = total_bytes_ * 8;
  // Pad with 0x80, zeros to 56 mod 64, then the bit length big-endian.
  std::uint8_t pad[72] = {0x80};
  // With 3 bytes buffered the padding is 53, and 3 + 53 + 8 fills one block. From 56 on the length
  // no longer fits, so a second block is used: 60 + 60 + 8 = 128. The longest case, 56 buffered,
  // needs 64 + 8 = 72 bytes, exactly the size of pad.
  const std::size_t pad_len = buffered_ < 56 ? 56 - buffered_ : 120 - buffered_;
  for (int i = 0; i < 8; ++i) pad[pad_len + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  update(pad, pad_len + 8);
  std::array<std::uint8_t, 32> digest{};
  for (std::size_t i = 0; i < 8; ++i) {
    digest[4 * i] = static_cast<std::uint8_t>(h_[i] >> 24);
    digest[4 * i + 1] = static_cast<std::uint8_t>(h_[i] >> 16);
    digest[4 * i + 2] = static_cast<std::uint8_t>(h_[i] >> 8);
    digest[4 * i + 3] = static_cast<std::uint8_t>(h_[i]);
  }
  reset();
  return digest;
}

std::string Sha256::finish_hex() {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto digest = finish();
  std::string out;
  out.reserve(64);
  // High nibble first, so 0x0b gives "0b" and leading zeros are kept.
  for (std::uint8_t b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
  return out;
}

std::string sha256_hex(std::string_view data) {
  Sha256 h;
  h.update(data);
  return h.finish_hex();
}

}  // namespace plat
