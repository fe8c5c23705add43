// Font metrics, glyph atlases and line layout.
//
// Atlas pages are never resized once created: a mesh recorded earlier keeps
// its uvs valid, and a page that fills up is followed by a new one (glyphs
// carry their page's texture). Glyphs are packed on shelves with a 1 px gap
// so linear filtering does not bleed between neighbours.
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/log.h"

#ifndef VELITH_FONT_PATH
// Fallback for builds that define no path of their own; TextState starts with it, and
// set_font_files() can replace it at run time.
#define VELITH_FONT_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif
#ifndef VELITH_FONT_BOLD_PATH
#define VELITH_FONT_BOLD_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace plat {

namespace {

// --- Tuning -------------------------------------------------------------------

constexpr double kFixedAdvance = 0.6;       // x size, per code point
// The Fixed metrics are fractions of the pixel size, each rounded to a whole pixel. At 20 px they
// give an advance of 12, a line height of 25, an ascent of 19 and a box 14 high with 2 px of inset
// on each side.
constexpr double kFixedLineHeight = 1.25;   // x size
constexpr double kFixedAscent = 0.95;       // x size
constexpr double kFixedBoxHeight = 0.7;     // x size: the plain box a Fixed glyph draws as
constexpr double kFixedBoxInset = 0.1;      // x size, each side
constexpr int kMinFontSize = 1;             // px
constexpr int kMaxFontSize = 256;           // px
constexpr int kAtlasPageSize = 512;         // px, square
constexpr int kGlyphGap = 1;                // px between packed glyphs
// Advances are whole pixels, so a sum of them is whole too. The slack lets a 60 px line fit a
// limit that came out of float arithmetic as 59.9995.
constexpr float kFitSlack = 1e-3f;          // px: widths this close to the limit still fit
constexpr char32_t kReplacement = U'\uFFFD';

// Baked up front with every atlas; everything else is added on first use.
constexpr char32_t kPreloadedSymbols[] = {
    U'\u2022',  // • bullet
    U'\u2014',  // — em dash
    U'\u2013',  // – en dash
    U'\u2192',  // →
    U'\u2190',  // ←
    U'\u2191',  // ↑
    U'\u2193',  // ↓
    U'\u2605',  // ★
    U'\u2713',  // ✓
    U'\u2026',  // …
    U'\uFFFD',  // replacement character, also drawn for glyphs the font lacks
};

// --- UTF-8 ----------------------------------------------------------------------

// Decodes the code point at `i` and moves past it. An ill-formed sequence
// gives U+FFFD and consumes its maximal valid prefix (at least one byte).
char32_t next_code_point(std::string_view s, std::size_t& i) {
  // The caller must ensure i < s.size(), since the lead byte is read unchecked. Because i moves
  // here first, even a bad lead byte makes progress and the callers' loops end.
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  int length = 0;
  char32_t cp = 0;
  // Narrowing the second byte alone is enough to exclude the bad forms. E0 80 80 would be an
  // overlong U+0000, but 80 is below A0 and is rejected there.
  unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0Fu;
    if (lead == 0xE0) lo = 0xA0;  // overlong
    if (lead == 0xED) hi = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07u;
    if (lead == 0xF0) lo = 0x90;  // overlong
    if (lead == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    // Stray continuation bytes land here, as do C0, C1 and F5 to FF, which can start no valid
    // sequence.
    return kReplacement;
  }
  for (int k = 1; k < length; ++k) {
    if (i >= s.size()) return kReplacement;
    const auto b = static_cast<unsigned char>(s[i]);
    // i is not advanced past the byte that fails, so that byte is decoded afresh on the next call.
    // E2 82 41 gives U+FFFD and then 'A', and a newline after a cut-off sequence still breaks the
    // line.
    if (b < (k == 1 ? lo : 0x80u) || b > (k == 1 ? hi : 0xBFu)) return kReplacement;
    // Each continuation byte adds six bits. For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3Fu);
    ++i;
  }
  return cp;
}

// Inverse of next_code_point() for valid code points; surrogates and values past U+10FFFF are
// written as U+FFFD. U+2026 takes the three-byte branch and becomes E2 80 A6.
void append_utf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = U'\uFFFD';
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string encode(const std::u32string& cps) {
  std::string out;
  // One byte per code point is exact for ASCII; other text makes the string grow.
  out.reserve(cps.size());
  for (char32_t cp : cps) append_utf8(out, cp);
  return out;
}

// The text as lines of code points ('\r' dropped). Empty text has no lines.
std::vector<std::u32string> split_lines(std::string_view s) {
  std::vector<std::u32string> lines;
  if (s.empty()) return lines;
  // Non-empty text has at least one line, and a newline at the end opens another: "a\n" gives "a"
  // and an empty line, which measure_block() counts in the height.
  lines.emplace_back();
  for (std::size_t i = 0; i < s.size();) {
    const char32_t cp = next_code_point(s, i);
    if (cp == U'\r') continue;
    if (cp == U'\n') {
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(cp);
  }
  return lines;
}

// Characters that take no space and draw nothing.
bool is_control(char32_t cp) { return cp < 0x20 ? cp != U'\t' : (cp >= 0x7F && cp <= 0x9F); }
// Used where a character leaves no mark but may still have width: Fixed drawing skips its box, and
// ellipsize() drops it before the ellipsis.
bool is_blank(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == U'\u00A0' || is_control(cp); }

// --- Font files -------------------------------------------------------------------

struct FontFile {
  std::string path;
  std::vector<unsigned char> bytes;
  // stb_truetype keeps a pointer into the bytes it was given rather than a copy, so `bytes` must
  // stay unchanged for as long as `info` is in use.
  stbtt_fontinfo info{};
  // Set on the first attempt, whether it succeeds or not, so a missing file is not opened again at
  // each text call. Only a fresh FontFile, as set_font_files() makes, gets another attempt.
  bool tried = false;
  bool ok = false;
  bool warned = false;
};

// Reads the whole file into memory and parses its first font. A file that cannot be opened leaves
// `bytes` empty and takes the same failure path as one that does not parse.
bool load_font_file(FontFile& f) {
  if (f.tried) return f.ok;
  f.tried = true;
  f.ok = false;
  f.bytes.clear();
  std::FILE* fp = std::fopen(f.path.c_str(), "rb");
  if (fp) {
    unsigned char chunk[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, fp)) > 0) f.bytes.insert(f.bytes.end(), chunk, chunk + got);
    std::fclose(fp);
  }
  if (!f.bytes.empty()) {
    const int offset = stbtt_GetFontOffsetForIndex(f.bytes.data(), 0);
    // A negative offset means the data is not a font stb_truetype recognises, so it must be tested
    // before InitFont uses it.
    f.ok = offset >= 0 && stbtt_InitFont(&f.info, f.bytes.data(), offset) != 0;
  }
  if (!f.ok && !f.warned) {
    f.warned = true;
    log_warning("text: cannot load font file '" + f.path + "'");
  }
  return f.ok;
}

struct TextState {
  TextMode mode = TextMode::Fixed;
  FontFile regular;
  FontFile bold;
  // Keyed by clamped size and boldness. The unique_ptr keeps each Font at a fixed address while
  // the map grows, which the references from Font::get() depend on.
  std::map<std::pair<int, bool>, std::unique_ptr<Font>> fonts;
  std::vector<FontKey> asked;  // by Font::get, in order, each once
  bool startup_baked = false;  // bake_fonts has run: a later bake is worth a warning
  TextState() {
    regular.path = VELITH_FONT_PATH;
    bold.path = VELITH_FONT_BOLD_PATH;
  }
};

// Never destroyed: fonts hand out references for the program's life, and
// tearing down atlases after the texture registry is gone would be unsafe.
TextState& text_state() {
  static TextState* state = new TextState;
  return *state;
}

// Halves round away from zero, so 7.5 becomes 8. Rounding each advance keeps the pen on whole
// pixels, so glyph bitmaps are drawn without resampling.
int round_px(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// --- Baked atlas --------------------------------------------------------------------

struct Font::Baked {
  // Glyphs hold the texture id and uvs by value, not a pointer to their Page, because `pages` may
  // reallocate when a page is added.
  struct Glyph {
    float advance = 0.0f;
    int x0 = 0, y0 = 0;  // bitmap corner relative to the pen on the baseline
    int w = 0, h = 0;    // 0 when nothing is drawn (space)
    TextureId texture = kWhiteTexture;
    Vec2 uv0, uv1;
  };
  struct Page {
    TextureId texture = kWhiteTexture;
    int size = kAtlasPageSize;
    // A copy of the pixels stays in memory, since upload() sends the whole page again each time
    // glyphs have been added to it.
    std::vector<std::uint8_t> rgba;
    // The cursor where the next glyph goes, and the height of the tallest glyph on the current
    // shelf. Starting at the gap keeps glyphs off the page's edge.
    int shelf_x = kGlyphGap, shelf_y = kGlyphGap, shelf_h = 0;
    bool dirty = false;
  };

  // Points into a FontFile of the TextState, so the atlas must be dropped before that FontFile is
  // reset; set_font_files() does it in that order.
  const stbtt_fontinfo* info = nullptr;
  float scale = 1.0f;
  float ascent = 0.0f;
  float line_height = 0.0f;
  int replacement_glyph = 0;
  std::unordered_map<char32_t, Glyph> glyphs;
  std::vector<Page> pages;
  std::vector<unsigned char> scratch;

  // Bakes on first use and then serves from the map. The reference survives later insertions, as
  // unordered_map does not move its elements, but not release(). A new bitmap stays in memory
  // until upload(); when advance() or measure() caused the bake, that comes with the next draw().
  const Glyph& glyph(char32_t cp) {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    return glyphs.emplace(cp, bake(cp)).first->second;
  }

  Glyph bake(char32_t cp) {
    Glyph g;
    if (is_control(cp)) return g;
    // A tab has the width of one space; there are no tab stops.
    const char32_t shape = cp == U'\t' ? U' ' : cp;
    int index = stbtt_FindGlyphIndex(info, static_cast<int>(shape));
    // The result is stored under cp itself, so each character the font lacks gets its own copy of
    // the replacement shape. If the font has no U+FFFD either, the index stays 0, the font's own
    // missing-glyph shape.
    if (index == 0) index = replacement_glyph;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info, index, &advance, &bearing);
    g.advance = static_cast<float>(round_px(advance * scale));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, index, scale, scale, &x0, &y0, &x1, &y1);
    // The advance is already set, so blank glyphs still move the pen while taking no room in an
    // atlas.
    if (x1 <= x0 || y1 <= y0 || shape == U' ') return g;
    g.x0 = x0;
    g.y0 = y0;
    g.w = x1 - x0;
    g.h = y1 - y0;
    // This reference is good until the next page is added, so everything needed from the page is
    // read or written before another place() call.
    Page& page = place(g.w, g.h);
    const int px = page.shelf_x, py = page.shelf_y;
    page.shelf_x += g.w + kGlyphGap;
    page.shelf_h = std::max(page.shelf_h, g.h);
    scratch.assign(static_cast<std::size_t>(g.w) * static_cast<std::size_t>(g.h), 0);
    stbtt_MakeGlyphBitmap(info, scratch.data(), g.w, g.h, g.w, scale, scale, index);
    for (int y = 0; y < g.h; ++y) {
      for (int x = 0; x < g.w; ++x) {
        const std::size_t at = (static_cast<std::size_t>(py + y) * static_cast<std::size_t>(page.size) +
                                static_cast<std::size_t>(px + x)) * 4;
        // Colour is white everywhere, empty texels included, and coverage sits in alpha. Linear
        // filtering at a glyph's edge then blends alpha alone and brings in no dark fringe.
        page.rgba[at + 0] = 255;
        page.rgba[at + 1] = 255;
        page.rgba[at + 2] = 255;
        page.rgba[at + 3] = scratch[static_cast<std::size_t>(y * g.w + x)];
      }
    }
    page.dirty = true;
    const float inv = 1.0f / static_cast<float>(page.size);
    g.texture = page.texture;
    g.uv0 = {static_cast<float>(px) * inv, static_cast<float>(py) * inv};
    g.uv1 = {static_cast<float>(px + g.w) * inv, static_cast<float>(py + g.h) * inv};
    return g;
  }

  // A page with room for a w x h glyph at its shelf cursor.
  Page& place(int w, int h) {
    // Only the newest page is tried; room left on earlier ones is not used again.
    if (!pages.empty()) {
      Page& p = pages.back();
      // On a 512 px page a glyph 20 wide fits at x = 480, as 480 + 20 + 1 = 501, but not at 492,
      // which gives 513. It then moves to a new shelf below the tallest glyph of this one.
      if (p.shelf_x + w + kGlyphGap > p.size) {  // next shelf
        p.shelf_x = kGlyphGap;
        p.shelf_y += p.shelf_h + kGlyphGap;
        p.shelf_h = 0;
      }
      if (p.shelf_x + w + kGlyphGap <= p.size && p.shelf_y + h + kGlyphGap <= p.size) return p;
    }
    // A glyph too large for the standard page gets a larger one by doubling: 600 px needs 602 with
    // both gaps, so the page is 1024. The uvs are scaled by each page's own size for this reason.
    Page page;
    while (page.size < std::max(w, h) + 2 * kGlyphGap) page.size *= 2;
    page.rgba.assign(static_cast<std::size_t>(page.size) * static_cast<std::size_t>(page.size) * 4, 0);
    for (std::size_t i = 0; i < page.rgba.size(); i += 4) page.rgba[i] = page.rgba[i + 1] = page.rgba[i + 2] = 255;
    page.texture = create_texture(page.size, page.size, page.rgba.data(), true);
    pages.push_back(std::move(page));
    return pages.back();
  }

  void upload() {
    for (Page& p : pages) {
      if (!p.dirty) continue;
      update_texture(p.texture, p.size, p.size, p.rgba.data());
      p.dirty = false;
    }
  }

  // Destroying a Baked does not free its textures, so this must run before the pointer is reset.
  void release() {
    for (const Page& p : pages) destroy_texture(p.texture);
    pages.clear();
    glyphs.clear();
  }
};

Font::Font(int size_px, bool bold) : size_(size_px), bold_(bold) {}
Font::~Font() = default;

namespace {

Font& font_slot(int size, bool bold) {
  // Looking up a missing key inserts a null pointer, which the next line fills. Creating the Font
  // loads and bakes nothing; that waits for baked().
  auto& slot = text_state().fonts[{size, bold}];
  if (!slot) slot = std::make_unique<Font>(size, bold);
  return *slot;
}

}  // namespace

Font& Font::get(int size_px, bool bold) {
  // Clamping comes before the key is made, so sizes 0 and 1 share one font and one entry in
  // `asked`.
  const int size = std::clamp(size_px, kMinFontSize, kMaxFontSize);
  std::vector<FontKey>& asked = text_state().asked;
  const FontKey key{size, bold};
  if (std::find(asked.begin(), asked.end(), key) == asked.end()) asked.push_back(key);
  return font_slot(size, bold);
}

// Goes through font_slot() rather than Font::get(), so fonts baked here do not count as asked for.
// The flag is set after the loop, so the first run does not trigger the warning in baked(). In
// Fixed mode prepare() bakes nothing.
void bake_fonts(const FontKey* keys, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    font_slot(std::clamp(keys[i].size_px, kMinFontSize, kMaxFontSize), keys[i].bold).prepare();
  text_state().startup_baked = true;
}

std::vector<FontKey> fonts_asked() { return text_state().asked; }
void forget_fonts_asked() { text_state().asked.clear(); }

void Font::prepare() const { baked(); }

// Returns the atlas, building it on first use, or null when the Fixed metrics apply. Every metric
// and draw call passes through here, so any of them can be the one that loads the file and bakes
// the whole initial set.
Font::Baked* Font::baked() const {
  TextState& st = text_state();
  // Tested before baked_, so switching to Fixed hides an existing atlas without destroying it, and
  // switching back finds it again.
  if (st.mode != TextMode::Baked) return nullptr;
  if (baked_) return baked_.get();
  const FontFile* file = nullptr;
  // If the bold file does not load, the bold font is baked from the regular one, so bold text
  // still appears.
  if (bold_ && load_font_file(st.bold)) file = &st.bold;
  if (!file && load_font_file(st.regular)) file = &st.regular;
  if (!file) return nullptr;

  auto b = std::make_unique<Baked>();
  b->info = &file->info;
  b->scale = stbtt_ScaleForMappingEmToPixels(&file->info, static_cast<float>(size_));
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&file->info, &asc, &desc, &gap);
  b->ascent = static_cast<float>(round_px(asc * b->scale));
  // stb_truetype gives the descent as a negative number below the baseline, so subtracting it adds
  // to the height.
  b->line_height = static_cast<float>(round_px((asc - desc + gap) * b->scale));
  // Must be set before the first glyph() call below, since bake() falls back to it.
  b->replacement_glyph = stbtt_FindGlyphIndex(&file->info, 0xFFFD);
  // Printable ASCII, then Latin-1 from U+00A0. The range between is control characters, which have
  // neither shape nor width.
  for (char32_t cp = 32; cp <= 126; ++cp) b->glyph(cp);
  for (char32_t cp = 160; cp <= 255; ++cp) b->glyph(cp);
  for (char32_t cp : kPreloadedSymbols) b->glyph(cp);
  b->upload();
  baked_ = std::move(b);
  if (st.startup_baked)
    log_warning("text: the " + std::to_string(size_) + " px" + (bold_ ? " bold" : "") +
                " font was baked during play, a frame's time; bake it at start-up");
  return baked_.get();
}

float Font::line_height() const {
  if (const Baked* b = baked()) return b->line_height;
  return static_cast<float>(round_px(size_ * kFixedLineHeight));
}

float Font::ascent() const {
  if (const Baked* b = baked()) return b->ascent;
  return static_cast<float>(round_px(size_ * kFixedAscent));
}

float Font::advance(char32_t cp) const {
  if (Baked* b = baked()) return b->glyph(cp).advance;
  if (is_control(cp)) return 0.0f;
  return static_cast<float>(round_px(size_ * kFixedAdvance));
}

// Width of the widest line, with no kerning. It uses the same decoder and advances as draw(), so
// the two agree on where each glyph goes.
float Font::measure(std::string_view utf8) const {
  float widest = 0.0f, width = 0.0f;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = next_code_point(utf8, i);
    if (cp == U'\n') {
      widest = std::max(widest, width);
      width = 0.0f;
      continue;
    }
    width += advance(cp);
  }
  return std::max(widest, width);
}

bool Font::has_glyph(char32_t cp) const {
  // In Fixed mode every character counts as present, because it is drawn as a box or a blank and
  // needs no font.
  if (!baked()) return true;
  return stbtt_FindGlyphIndex(baked_->info, static_cast<int>(cp)) != 0;
}

std::vector<TextureId> baked_atlas_textures() {
  std::vector<TextureId> out;
  // Only the atlases already baked: listing them must not bake a font nobody uses now.
  for (const auto& entry : text_state().fonts) {
    if (!entry.second->baked_) continue;
    for (const Font::Baked::Page& p : entry.second->baked_->pages) out.push_back(p.texture);
  }
  return out;
}

std::vector<TextureId> Font::atlas_textures() const {
  std::vector<TextureId> out;
  // Unlike baked_atlas_textures(), this may bake the font in order to list its pages.
  if (const Baked* b = baked()) {
    for (const Baked::Page& p : b->pages) out.push_back(p.texture);
  }
  return out;
}

namespace {
// Four corners clockwise from the top left, with y pointing down, and two triangles sharing the
// diagonal from a to b. Indices count from what begin() returns, so it must come before the
// vertices.
void glyph_quad(Mesh& mesh, TextureId texture, Rect2 r, Vec2 uv0, Vec2 uv1, Color color) {
  const std::uint32_t base = mesh.begin(texture);
  const Vec2 a = r.position, b = r.end();
  mesh.add_vertex(a, color, uv0);
  mesh.add_vertex({b.x, a.y}, color, {uv1.x, uv0.y});
  mesh.add_vertex(b, color, uv1);
  mesh.add_vertex({a.x, b.y}, color, {uv0.x, uv1.y});
  mesh.add_triangle(base, base + 1, base + 2);
  mesh.add_triangle(base, base + 2, base + 3);
}
}  // namespace

void Font::draw(Mesh& mesh, Vec2 top_left, std::string_view utf8, Color color) const {
  const float left = std::round(top_left.x);
  float top = std::round(top_left.y);
  float pen = left;
  Baked* b = baked();
  // At least 1 px, so neighbouring boxes stay apart at small sizes. At 4 px the advance is 2 and
  // the insets use all of it, so the width test below draws nothing; at 5 px the advance is 3 and
  // a box 1 px wide remains.
  const float fixed_inset = static_cast<float>(std::max(1, round_px(size_ * kFixedBoxInset)));
  const float fixed_box_h = static_cast<float>(std::max(1, round_px(size_ * kFixedBoxHeight)));
  const float asc = ascent(), line = line_height();
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = next_code_point(utf8, i);
    if (cp == U'\n') {
      pen = left;
      top += line;
      continue;
    }
    if (b) {
      const Baked::Glyph& g = b->glyph(cp);
      if (g.w > 0) {
        // y0 is measured from the baseline and is negative above it, so adding the ascent turns it
        // into a distance from the top of the line.
        const Rect2 r{pen + static_cast<float>(g.x0), top + asc + static_cast<float>(g.y0), static_cast<float>(g.w),
                      static_cast<float>(g.h)};
        glyph_quad(mesh, g.texture, r, g.uv0, g.uv1, color);
      }
      pen += g.advance;
      continue;
    }
    const float adv = advance(cp);
    if (!is_blank(cp) && adv > 2.0f * fixed_inset) {
      glyph_quad(mesh, kWhiteTexture, {pen + fixed_inset, top + asc - fixed_box_h, adv - 2.0f * fixed_inset, fixed_box_h},
                 {}, {1.0f, 1.0f}, color);
    }
    pen += adv;
  }
  // Quads hold just texture ids and uvs, so glyphs baked during the loop can be sent once at the
  // end. This must happen before the mesh is rendered.
  if (b) b->upload();
}

// --- Mode and files -------------------------------------------------------------------

bool set_text_mode(TextMode mode) {
  TextState& st = text_state();
  // The regular file decides whether Baked mode is possible, since bold can fall back to it. On
  // failure the mode becomes Fixed, whatever it was before.
  if (mode == TextMode::Baked && !load_font_file(st.regular)) {
    st.mode = TextMode::Fixed;
    return false;
  }
  st.mode = mode;
  return true;
}

TextMode text_mode() { return text_state().mode; }

// Fonts keep their identity and bake again from the new files on next use, so references from
// Font::get() stay valid. The old atlas textures are destroyed, so meshes recorded with them must
// be recorded again.
void set_font_files(std::string regular_path, std::string bold_path) {
  TextState& st = text_state();
  for (auto& entry : st.fonts) {
    if (entry.second->baked_) entry.second->baked_->release();
    entry.second->baked_.reset();
  }
  st.regular = {};
  st.bold = {};
  st.startup_baked = false;  // the atlases are gone; the next bake_fonts makes them again
  st.regular.path = std::move(regular_path);
  st.bold.path = std::move(bold_path);
  // A file that does not load drops the mode to Fixed. A later call with a good file does not
  // restore Baked; set_text_mode() must ask for it again.
  if (st.mode == TextMode::Baked && !load_font_file(st.regular)) st.mode = TextMode::Fixed;
}

// --- Layout ---------------------------------------------------------------------------

std::vector<std::string> wrap_text(std::string_view utf8, const Font& font, float max_width) {
  std::vector<std::string> out;
  const std::vector<std::u32string> paragraphs = split_lines(utf8);
  // A width that is zero, negative, infinite or NaN turns wrapping off, leaving one output line
  // per input line.
  const bool wrap = max_width > 0.0f && std::isfinite(max_width);
  const float limit = max_width + kFitSlack;
  for (const std::u32string& para : paragraphs) {
    if (!wrap) {
      out.push_back(encode(para));
      continue;
    }
    std::u32string line;
    float line_w = 0.0f;
    // Stays true when the line holds only the paragraph's indent, so a long first word is split
    // after the indent instead of leaving it on a line of its own by the flush below.
    bool fresh = true;  // nothing placed on this line yet
    auto flush = [&] {
      out.push_back(encode(line));
      line.clear();
      line_w = 0.0f;
      fresh = true;
    };
    std::size_t i = 0;
    bool paragraph_start = true;
    while (i < para.size()) {
      const std::size_t space_start = i;
      while (i < para.size() && para[i] == U' ') ++i;
      const std::size_t word_start = i;
      while (i < para.size() && para[i] != U' ') ++i;
      const std::u32string_view spaces(para.data() + space_start, word_start - space_start);
      std::u32string_view word(para.data() + word_start, i - word_start);
      float spaces_w = 0.0f, word_w = 0.0f;
      for (char32_t cp : spaces) spaces_w += font.advance(cp);
      for (char32_t cp : word) word_w += font.advance(cp);

      if (paragraph_start) {  // leading spaces indent the first line
        paragraph_start = false;
        if (spaces_w <= limit) {
          line.append(spaces);
          line_w = spaces_w;
        }
      } else if (!fresh && line_w + spaces_w + word_w <= limit) {
        line.append(spaces);
        line.append(word);
        line_w += spaces_w + word_w;
        continue;
      } else if (!fresh) {
        if (word.empty()) continue;  // trailing spaces that do not fit vanish
        // The spaces before the word are dropped with the break, so a continued line starts at its
        // word.
        flush();
      }
      if (word.empty()) continue;
      if (line_w + word_w <= limit) {
        line.append(word);
        line_w += word_w;
        fresh = false;
        continue;
      }
      // Too long for any line: split between code points.
      for (char32_t cp : word) {
        const float w = font.advance(cp);
        // The test for an empty line puts at least one code point on each line, even when the
        // limit is narrower than a glyph; without it such a limit would produce empty lines. The
        // last piece stays open, so the next word can follow it.
        if (!line.empty() && line_w + w > limit) flush();
        line.push_back(cp);
        line_w += w;
        fresh = false;
      }
    }
    // Also runs for an empty paragraph, which keeps blank lines in the result.
    flush();
  }
  return out;
}

// Gives a single line: later lines are cut, and their presence alone adds an ellipsis even when
// the first line fits. The result is empty when not even the ellipsis fits.
std::string ellipsize(std::string_view utf8, const Font& font, float max_width) {
  if (std::isnan(max_width)) return {};
  const std::vector<std::u32string> lines = split_lines(utf8);
  if (lines.empty()) return {};
  const std::u32string& first = lines.front();
  float width = 0.0f;
  for (char32_t cp : first) width += font.advance(cp);
  if (lines.size() == 1 && width <= max_width + kFitSlack) return encode(first);

  const float ellipsis_w = font.advance(kEllipsis);
  if (ellipsis_w > max_width + kFitSlack) return {};
  std::u32string kept;
  float kept_w = 0.0f;
  for (char32_t cp : first) {
    const float w = font.advance(cp);
    // Room for the ellipsis is reserved at each step. With 12 px advances and a limit of 60,
    // "abcdefg" keeps four letters, as 36 + 12 + 12 = 60, and becomes "abcd…".
    if (kept_w + w + ellipsis_w > max_width + kFitSlack) break;
    kept.push_back(cp);
    kept_w += w;
  }
  while (!kept.empty() && is_blank(kept.back())) kept.pop_back();
  kept.push_back(kEllipsis);
  return encode(kept);
}

Vec2 measure_block(std::string_view utf8, const Font& font, float max_width) {
  std::vector<std::string> lines;
  if (max_width > 0.0f) {
    lines = wrap_text(utf8, font, max_width);
  } else {
    for (const std::u32string& l : split_lines(utf8)) lines.push_back(encode(l));
  }
  float widest = 0.0f;
  for (const std::string& l : lines) widest = std::max(widest, font.measure(l));
  // Empty text has no lines and so measures 0 by 0, while a blank line counts at full height.
  return {widest, static_cast<float>(lines.size()) * font.line_height()};
}

}  // namespace plat
