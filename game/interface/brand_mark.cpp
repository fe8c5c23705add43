#include "game/interface/brand_mark.h"

#include <algorithm>
#include <cmath>

#include "game/interface/velith_interface.h"

namespace game {

namespace {

constexpr int SAMPLES = 4;            // per side of a pixel, for the smoothed rim
constexpr float HALF_WIDTH = 0.40f;   // of the square, the diamond's waist
constexpr float HALF_HEIGHT = 0.48f;  // of the square, tip to centre
constexpr float GIRDLE = 0.18f;       // the girdle line's height above the centre (of the half height)
constexpr float RIM = 0.12f;          // the gold rim's depth, in the diamond's own measure

struct Sample {
  plat::Color color;
  bool inside = false;
};

// One point of the square, (u, v) from -0.5 to 0.5, y downward.
Sample shade(float u, float v) {
  const float x = u / HALF_WIDTH, y = v / HALF_HEIGHT;
  const float reach = std::fabs(x) + std::fabs(y);  // 1 on the diamond's edge
  if (reach > 1.0f) return {};
  using namespace velith_interface;
  if (reach > 1.0f - RIM) return {GOLD, true};
  const float girdle = -GIRDLE;
  if (std::fabs(y - girdle) < 0.035f) return {GOLD, true};
  const bool upper = y < girdle;
  const bool right = x > 0.0f;
  plat::Color c = upper ? (right ? WHITE : CYAN) : (right ? CYAN.darkened(0.45f) : CYAN.darkened(0.62f));
  // A glint down the upper right plane's edge toward the tip.
  if (upper && right && std::fabs(x) < 0.06f) c = WHITE.lightened(0.3f);
  return {c, true};
}

}  // namespace

std::vector<std::uint8_t> brand_mark_pixels() {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(BRAND_MARK_SIZE * BRAND_MARK_SIZE * 4), 0);
  const float step = 1.0f / static_cast<float>(BRAND_MARK_SIZE * SAMPLES);
  for (int py = 0; py < BRAND_MARK_SIZE; ++py)
    for (int px = 0; px < BRAND_MARK_SIZE; ++px) {
      float r = 0, g = 0, b = 0;
      int covered = 0;
      for (int sy = 0; sy < SAMPLES; ++sy)
        for (int sx = 0; sx < SAMPLES; ++sx) {
          const float u = (static_cast<float>(px * SAMPLES + sx) + 0.5f) * step - 0.5f;
          const float v = (static_cast<float>(py * SAMPLES + sy) + 0.5f) * step - 0.5f;
          const Sample s = shade(u, v);
          if (!s.inside) continue;
          r += s.color.r;
          g += s.color.g;
          b += s.color.b;
          ++covered;
        }
      if (covered == 0) continue;
      const auto byte = [](float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
      const std::size_t at = static_cast<std::size_t>((py * BRAND_MARK_SIZE + px) * 4);
      const float n = static_cast<float>(covered);
      rgba[at + 0] = byte(r / n);
      rgba[at + 1] = byte(g / n);
      rgba[at + 2] = byte(b / n);
      rgba[at + 3] = byte(n / static_cast<float>(SAMPLES * SAMPLES));
    }
  return rgba;
}

plat::TextureId brand_mark_texture() {
  static plat::TextureId texture = plat::kWhiteTexture;
  // Made again should the texture registry have let it go.
  if (texture == plat::kWhiteTexture || plat::texture_data(texture) == nullptr) {
    const std::vector<std::uint8_t> rgba = brand_mark_pixels();
    texture = plat::create_texture(BRAND_MARK_SIZE, BRAND_MARK_SIZE, rgba.data(), true);
  }
  return texture;
}

}  // namespace game
