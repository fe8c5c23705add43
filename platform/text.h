// Fonts, text measuring and line layout.
//
// Two metric modes:
//  * Fixed (the default, and what headless runs and tests use): every code
//    point advances round(size * 0.6) px, a line is round(size * 1.25) px and
//    the ascent round(size * 0.95) px, whatever the font file says. Layout is
//    then the same on every machine; glyphs draw as plain boxes.
//  * Baked: DejaVu Sans (VELITH_FONT_PATH, bold VELITH_FONT_BOLD_PATH) is
//    rasterised with stb_truetype into atlas textures, white with the glyph
//    in alpha so the vertex colour tints it. Each (size, bold) pair gets its
//    own atlas on first use, preloaded with ASCII, Latin-1 and the game's
//    symbols; any other code point is added on first use. Advances are whole
//    pixels so glyphs land on the pixel grid and a line's width is the sum of
//    its glyphs' (no kerning).
// The desktop and web backends switch to Baked at start-up. If the font file
// cannot be read, set_text_mode(Baked) logs a warning and keeps Fixed.
//
// Text is UTF-8. Malformed bytes never crash: each maximal invalid piece (a
// stray continuation byte, a cut-off sequence, an overlong form, a surrogate)
// reads as one U+FFFD. Widths count code points, never bytes. '\n' ends a
// line, '\r' is ignored, a tab advances like a space and other control
// characters take no space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw.h"
#include "platform/math.h"

namespace plat {

enum class TextMode { Fixed, Baked };

// Returns false (and stays in Fixed) when Baked is asked for but the regular
// font cannot be loaded. A missing bold file falls back to the regular face.
bool set_text_mode(TextMode mode);
TextMode text_mode();

// Font files for Baked mode; defaults are the CMake paths. Changing them drops
// every baked atlas (meshes drawn before then must be redrawn) and reloads on
// next use in Baked mode; bake_fonts then counts as not run.
void set_font_files(std::string regular_path, std::string bold_path);

inline constexpr char32_t kEllipsis = U'\u2026';

// A font as the screens ask for it: a pixel size and a weight.
struct FontKey {
  int size_px = 0;
  bool bold = false;
  friend bool operator==(const FontKey&, const FontKey&) = default;
  friend auto operator<=>(const FontKey&, const FontKey&) = default;
};

// Baking an atlas takes milliseconds (a 9.6 ms frame for the first Artifact
// offer, once), so a program bakes every font its screens use at start-up:
// bake_fonts bakes each key's atlas now (in Baked mode; in Fixed mode there is
// nothing to bake) and from then on a font baked later logs a warning naming
// its size, so a size missing from the program's list shows in the log.
void bake_fonts(const FontKey* keys, std::size_t count);
template <std::size_t N>
void bake_fonts(const FontKey (&keys)[N]) {
  bake_fonts(keys, N);
}
// Every key Font::get was asked for since the last forget_fonts_asked (or the
// program's start), in order; bake_fonts asks for none. Tests hold the
// screens' asks to the program's start-up list with it.
// The atlas page textures of every font baked so far (empty in Fixed mode):
// a renderer uploads them before the first frame, so the first screen to show
// a size (the first Artifact offer) does not pay for the upload.
std::vector<TextureId> baked_atlas_textures();
std::vector<FontKey> fonts_asked();
void forget_fonts_asked();

class Font {
 public:
  // Shared per (size, bold); the reference stays valid for the program's life.
  // Sizes are clamped to 1..256 px.
  static Font& get(int size_px, bool bold = false);

  int size() const { return size_; }
  bool bold() const { return bold_; }
  float line_height() const;
  float ascent() const;  // from a line's top to its baseline
  // Advance of one code point.
  float advance(char32_t cp) const;
  // Advance width of the text; for several lines, that of the widest.
  float measure(std::string_view utf8) const;
  // One quad per visible glyph, with the text's top-left corner at `top_left`
  // (snapped to whole pixels); '\n' starts a new line below. Baked glyphs use
  // the atlas texture, Fixed ones plain boxes on the white texture.
  void draw(Mesh& mesh, Vec2 top_left, std::string_view utf8, Color color) const;

  // Bakes the atlas now when the metrics are Baked (a no-op in Fixed mode).
  void prepare() const;
  // The atlas page textures baked so far (empty in Fixed mode).
  std::vector<TextureId> atlas_textures() const;
  // Whether this code point has a glyph in the font file (Fixed: always).
  bool has_glyph(char32_t cp) const;

  Font(int size_px, bool bold);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  struct Baked;  // atlas and glyph cache, built on first Baked use

 private:
  friend void set_font_files(std::string regular_path, std::string bold_path);
  friend std::vector<TextureId> baked_atlas_textures();
  Baked* baked() const;  // nullptr when metrics are Fixed

  int size_;
  bool bold_;
  mutable std::unique_ptr<Baked> baked_;
};

// Lines no wider than max_width: breaks at spaces (the space at a break is
// dropped), splits a word wider than a line between code points, and keeps
// every explicit '\n' (so blank lines stay). Empty text gives no lines; a
// max_width that is not positive breaks only at '\n'. Output is valid UTF-8.
std::vector<std::string> wrap_text(std::string_view utf8, const Font& font, float max_width);

// The text if it fits in max_width, else as many leading code points as fit
// followed by "…" (trailing spaces dropped). Only the first line is kept. If
// not even "…" fits, returns an empty string.
std::string ellipsize(std::string_view utf8, const Font& font, float max_width);

// Width of the widest line and the height of all lines; with max_width > 0 the
// text is wrapped first. Empty text measures {0, 0}.
Vec2 measure_block(std::string_view utf8, const Font& font, float max_width = 0.0f);

}  // namespace plat
