// The game's mark: a cut Holvar crystal, drawn once into a small texture that
// the main menu and the results show beside their titles.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/draw.h"

namespace game {

inline constexpr int BRAND_MARK_SIZE = 64;  // px, square

// The mark's pixels, RGBA, row by row from the top: a diamond whose upper
// planes catch the light (cyan on the left, white on the right), whose lower
// planes fall into shade, with a gold rim and a gold girdle line. Outside the
// diamond every pixel is clear; the rim's edge is smoothed.
std::vector<std::uint8_t> brand_mark_pixels();

// The texture of those pixels, made the first time it is asked for.
plat::TextureId brand_mark_texture();

}  // namespace game
