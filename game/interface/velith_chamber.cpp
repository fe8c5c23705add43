/*
 * Turns a palette, a view size and an arena band into an ordered list of flat polygons and lines.
 * configure() stores those inputs, mixes the two working colours and asks for a redraw; draw()
 * later calls shapes(), which rebuilds the whole list from the stored values. The free functions
 * share one output vector and one Frame, and since later shapes cover earlier ones, the order of
 * their calls is part of the picture. Lengths scale with the view height, so the composition keeps
 * its proportions at other sizes.
 */
#include "game/interface/velith_chamber.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/geometry.h"

namespace game {

namespace {

using plat::Color;
using plat::Vec2;
using Shape = VelithChamber::Shape;

// Beside the main menu the vista draws above every world body (below the
// portal view, which never shows with the menu).
constexpr int MENU_VISTA_Z = 3000;
constexpr float kSame = 1e-3f;  // view units: closer than this is the same size or band

// The tolerance absorbs float noise from subtracting the camera origin, which would otherwise make
// an unchanged band look new as the camera moves. A NaN compares as different, so it leads to a
// redraw.
bool near(float a, float b) { return std::fabs(a - b) <= kSame; }
bool near(Vec2 a, Vec2 b) { return near(a.x, b.x) && near(a.y, b.y); }

// Collects the drawing in order, later over earlier.
struct Painter {
  // Borrowed, so a Painter must not outlive the vector it appends to.
  std::vector<Shape>& out;
  // Copied into each Shape as a view, not as text. The callers pass string literals, which outlive
  // the shapes; a temporary string here would leave them dangling.
  std::string_view part;

  void face(std::initializer_list<Vec2> pts, Color c) const { face(std::vector<Vec2>(pts), c); }
  void face(std::vector<Vec2> pts, Color c) const {
    out.push_back({Shape::Kind::Face, part, std::move(pts), c, 0.0f});
  }
  void line(std::initializer_list<Vec2> pts, Color c, float width) const { line(std::vector<Vec2>(pts), c, width); }
  void line(std::vector<Vec2> pts, Color c, float width) const {
    // Widths scale with the view, so a floor of one unit keeps thin lines from vanishing: at a
    // height of 360, s is 0.5, and a line asked for at width s is still drawn 1 wide.
    out.push_back({Shape::Kind::Line, part, std::move(pts), c, std::max(1.0f, width)});
  }
  void rect(float x, float y, float w, float h, Color c) const { face({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, c); }
};

struct Frame {
  // s is the view height over 720, so a 720-high view gives s = 1 and s2 = 0.76.
  float w, h, s, s2;  // s2: the menu sculptures' unit, 0.76 s
  Color ink, accent;
};

void atmosphere(std::vector<Shape>& out, const Frame& f) {
  const Painter p{out, "atmosphere"};
  p.rect(0, 0, f.w, f.h, f.ink);
  const Color glow{f.accent.r * 0.19f, f.accent.g * 0.17f, f.accent.b * 0.19f, 1.0f};
  for (int i = 0; i < 36; ++i) {
    // Peaks just below the middle and falls to zero near both ends: band 18 is centred at 18.5 /
    // 36 = 0.514, giving a haze of about 0.99, while band 0, at 0.014, would go negative and is
    // held at 0.
    const float haze = std::max(0.0f, 1.0f - std::fabs((static_cast<float>(i) + 0.5f) / 36.0f - 0.51f) * 2.2f);
    // The extra unit of height runs under the next band, so rounding cannot open a seam between
    // the two.
    p.rect(0, static_cast<float>(i) * f.h / 36.0f, f.w, f.h / 36.0f + 1.0f, f.ink.lerp(glow, 0.4f * haze));
  }
}

// c is the y of the ceiling's lower edge in the middle of the view; towards the sides that edge
// rises by L, which gives the slab its depth.
void ceiling(std::vector<Shape>& out, const Frame& f, float c) {
  const Painter p{out, "ceiling"};
  const float w = f.w, s = f.s, L = 22.0f * s;
  p.face({{0, 0}, {w, 0}, {w, c - L}, {0.86f * w, c}, {0.14f * w, c}, {0, c - L}}, f.ink.darkened(0.32f));
  p.face({{0, c - L}, {0.14f * w, c}, {0.86f * w, c}, {w, c - L}, {w, c - 0.45f * L}, {0.86f * w, c + 5 * s},
          {0.14f * w, c + 5 * s}, {0, c - 0.45f * L}},
         f.ink.lightened(0.018f));
  p.line({{0, c - L}, {0.14f * w, c}, {0.86f * w, c}, {w, c - L}}, f.accent.with_alpha(0.2f), 1.2f * s);
  for (int i = 0; i <= 10; ++i) {
    const float x = w * static_cast<float>(i) / 10.0f;
    // The lower end is pulled towards the centre line to suggest depth: in a view 1280 wide, the
    // line from x = 0 ends at 640 - 640 * 0.72 = 179.2.
    p.line({{x, 0}, {w / 2 + (x - w / 2) * 0.72f, c - 24 * s}}, f.accent.with_alpha(0.045f), s);
  }
  for (int i = 0; i <= 4; ++i) {
    const float x = w * (0.22f + 0.14f * static_cast<float>(i));
    p.line({{x - 12 * s, c - 13 * s}, {x + 12 * s, c - 13 * s}}, VelithChamber::WARM.with_alpha(0.23f), 2 * s);
  }
}

// fl is the y of the floor's far edge, which drops by B at the sides, mirroring the ceiling. The
// menu flag only changes brightness and line strength.
void floor_at(std::vector<Shape>& out, const Frame& f, float fl, bool menu) {
  const Painter p{out, "floor"};
  const float w = f.w, h = f.h, s = f.s, B = 22.0f * s;
  p.face({{0, fl + B}, {0.16f * w, fl}, {0.84f * w, fl}, {w, fl + B}, {w, h}, {0, h}},
         f.ink.lightened(menu ? 0.021f : 0.012f));
  p.line({{0, fl + B}, {0.16f * w, fl}, {0.84f * w, fl}, {w, fl + B}}, f.accent.with_alpha(menu ? 0.18f : 0.12f),
         1.2f * s);
  const Vec2 v{0.54f * w, fl - 100 * s};
  // The rays fan out from v above the floor, and k is the fraction of each ray at which it crosses
  // fl, so only the part on the floor is drawn. With h = 720, s = 1 and fl = 620, v.y is 520 and k
  // is 100 / 200 = 0.5.
  const float k = (fl - v.y) / std::max(1.0f, h - v.y);
  for (int i = 0; i <= 10; ++i) {
    const Vec2 e{w * (static_cast<float>(i) - 0.5f) / 9.0f, h};
    p.line({v + (e - v) * k, e}, f.accent.with_alpha(menu ? 0.09f : 0.055f), s);
  }
  for (const float t : {0.22f, 0.49f, 0.83f}) {
    const float y = fl + (h - fl) * t;
    p.line({{0, y}, {w, y}}, f.accent.with_alpha(menu ? 0.08f : 0.045f), s);
  }
  const float y0 = fl + (h - fl) * 0.45f;
  p.face({{0, y0}, {0.12f * w, h}, {0, h}}, f.ink.darkened(0.28f));
  p.face({{w, y0}, {0.88f * w, h}, {w, h}}, f.ink.darkened(0.28f));
}

// Sits 78 scaled units above the band but stays inside the view's upper part: in a 720-high view a
// band top of 270 gives 192, within the limits 130 and 259.2. The inner max keeps the upper limit
// from falling below the lower one, which std::clamp requires.
float run_ceiling(const Frame& f, float arena_top) {
  return std::clamp(arena_top - 78.0f * f.s, 130.0f * f.s, std::max(130.0f * f.s, 0.36f * f.h));
}
// Sits 87 scaled units below the band, between 74% and 90% of the height: at 720 high, a band
// bottom of 500 gives 587.
float run_floor(const Frame& f, float arena_bottom) {
  return std::clamp(arena_bottom + 87.0f * f.s, 0.74f * f.h, 0.9f * f.h);
}

// arena is a pair of heights (top y, bottom y), not a point. The buttresses must follow ceiling(),
// whose dark face starts at the top of the view and would cover them.
void run_chamber(std::vector<Shape>& out, const Frame& f, Vec2 arena) {
  const float c = run_ceiling(f, arena.x), fl = run_floor(f, arena.y);
  ceiling(out, f, c);
  floor_at(out, f, fl, false);
  const Painter p{out, "buttress"};
  const float s = f.s, d = f.w / 24.0f;
  for (int i = 0; i <= 6; ++i) {
    const float x = f.w * (static_cast<float>(i) + 0.5f) / 7.0f;
    p.face({{x - d, 26 * s}, {x + d, 26 * s}, {x + 0.55f * d, c - 14 * s}, {x - 0.55f * d, c - 14 * s}},
           f.ink.lightened(0.013f));
    p.line({{x - 0.55f * d, c - 25 * s}, {x + 0.55f * d, c - 25 * s}}, f.accent.with_alpha(0.16f), s);
  }
  const Painter floor_line{out, "floor"};
  floor_line.line({{40 * s, fl + 11 * s}, {f.w - 40 * s, fl + 11 * s}}, VelithChamber::WARM.with_alpha(0.22f), s);
}

void far_spires(std::vector<Shape>& out, const Frame& f) {
  const Painter p{out, "spires"};
  constexpr float kTops[] = {0.33f, 0.49f, 0.41f, 0.59f, 0.45f, 0.55f, 0.36f};
  const float s = f.s, b = 0.78f * f.h;
  for (int i = 0; i < 7; ++i) {
    const float x = f.w * (0.46f + 0.083f * static_cast<float>(i));
    const float y = kTops[i] * f.h;
    const float e = (19.0f + static_cast<float>(i % 3) * 6.0f) * s;
    p.face({{x - e, y + 25 * s}, {x, y}, {x + e, y + 25 * s}, {x + e, b}, {x - e, b}}, f.ink.lightened(0.018f));
    // Repaints the right half in a darker tone, so one outline reads as a lit side and a shaded
    // side.
    p.face({{x, y}, {x + e, y + 25 * s}, {x + e, b}, {x, b}}, f.ink.lightened(0.008f));
    p.line({{x, y + 35 * s}, {x, std::min(b, y + 97 * s)}}, f.accent.with_alpha(0.12f), s);
  }
}

void arch(std::vector<Shape>& out, const Frame& f, Vec2 c, float p_y) {
  const Painter p{out, "arch"};
  const float u = f.s2;
  // Everything in units of s' about the sculpture centre's x; heights absolute.
  const float r = 171 * u, a = c.y - 169 * u, t = c.y - 70 * u;
  // Both legs come from the same formulas, with sg mirroring them about c.x. o is the outer
  // shoulder, n the inner edge 22 units nearer the centre, and q the foot, splayed 16 units
  // outwards.
  for (const float sg : {-1.0f, 1.0f}) {
    const float o = c.x + sg * r, n = c.x + sg * (r - 22 * u), q = c.x + sg * (r + 16 * u);
    p.face({{c.x, a - 26 * u}, {o, t}, {q, p_y}, {n, p_y}, {n, t + 15 * u}, {c.x, a}}, f.ink.lightened(0.058f));
    p.face({{o, t}, {q, p_y}, {q + 12 * u * sg, p_y + 10 * u}, {o + 12 * u * sg, t + 4 * u}}, f.ink.lightened(0.018f));
    p.line({{c.x, a}, {n, t + 15 * u}, {n, p_y - 6 * u}}, VelithChamber::WARM.with_alpha(0.42f), 1.6f * u);
    p.line({{n - 8 * u * sg, t + 40 * u}, {n - 8 * u * sg, p_y - 32 * u}}, f.accent.with_alpha(0.18f), u);
    for (int j = 0; j <= 2; ++j) {
      const float y = p_y - (29.0f + 12.0f * static_cast<float>(j)) * u;
      p.line({{n, y}, {n + 14 * u * sg, y}}, VelithChamber::WARM.with_alpha(0.4f), 2 * u);
    }
  }
}

void podium(std::vector<Shape>& out, const Frame& f, Vec2 at) {
  const Painter p{out, "podium"};
  const float u = f.s2;
  // Local coordinates in sculpture units about the centre of the podium's top face; negative y is
  // up.
  auto P = [&](float x, float y) { return Vec2{at.x + x * u, at.y + y * u}; };
  p.face({P(-114, 0), P(0, -23), P(114, 0), P(0, 23)}, f.ink.lightened(0.092f));
  p.face({P(-114, 0), P(0, 23), P(0, 46), P(-114, 23)}, f.ink.lightened(0.052f));
  p.face({P(114, 0), P(0, 23), P(0, 46), P(114, 23)}, f.ink.lightened(0.025f));
  p.line({P(-114, 0), P(0, 23), P(114, 0)}, VelithChamber::WARM.with_alpha(0.64f), 1.7f * u);
  const float k = 0.67f;
  // A copy of the top face's outline shrunk to 67%. The first point is repeated at the end to
  // close the ring.
  p.line({P(-114 * k, 0), P(0, -23 * k), P(114 * k, 0), P(0, 23 * k), P(-114 * k, 0)}, f.accent.with_alpha(0.27f), u);
  p.rect(at.x - 3 * u, at.y - 80 * u, 6 * u, 78 * u, f.ink.lightened(0.056f));
  p.line({P(0, -74), P(0, -5)}, VelithChamber::WARM.with_alpha(0.3f), u);
}

void crystal(std::vector<Shape>& out, const Frame& f, Vec2 c) {
  const Painter p{out, "crystal"};
  const float u = f.s2;
  auto P = [&](float x, float y) { return Vec2{c.x + x * u, c.y + y * u}; };
  const Vec2 top = P(0, -109), left = P(-65, -4), right = P(65, -4), bottom = P(0, 132), ridge = P(0, 9);
  const Vec2 left_notch = P(-23, -27), right_notch = P(26, -27);
  const Color& a = f.accent;
  const Color& warm = VelithChamber::WARM;
  const Color& ivory = VelithChamber::IVORY;
  // Four facets meet at the ridge point and fill the outline. The two notch facets then cover part
  // of the upper pair, so they have to come after it, and the edge lines go on top of them all.
  p.face({top, left, ridge}, Color{0.3f, 0.63f, 0.66f, 1}.lerp(a, 0.14f));
  p.face({top, right, ridge}, ivory.darkened(0.09f));
  p.face({left, bottom, ridge}, Color{0.075f, 0.24f, 0.31f, 1}.lerp(a, 0.12f));
  p.face({right, bottom, ridge}, Color{0.15f, 0.37f, 0.43f, 1}.lerp(a, 0.2f));
  p.face({top, left_notch, ridge}, Color{0.38f, 0.69f, 0.72f, 1});
  p.face({top, right_notch, ridge}, Color{0.96f, 0.96f, 0.85f, 1});
  p.line({top, left, bottom, right, top}, ivory.with_alpha(0.72f), 1.3f * u);
  p.line({top, ridge, bottom}, warm.with_alpha(0.84f), 1.8f * u);
  p.line({left, ridge, right}, ivory.with_alpha(0.41f), u);
  p.line({P(-43, 38), P(43, 38)}, warm.with_alpha(0.72f), 2.2f * u);
  p.face({P(-8, 59), P(0, 52), P(8, 59), P(0, 78)}, f.ink);
}

void menu_vista(std::vector<Shape>& out, const Frame& f) {
  const Vec2 c{0.785f * f.w, 0.244f * f.h};
  // Height of the podium's top face and of the arch's feet. At 720 high it lies 0.144 * 720 =
  // 103.7 below the crystal's centre, while the crystal's tip reaches 132 * 0.76 = 100.3, so the
  // crystal hovers just above the podium. Change either fraction and that gap changes too.
  const float p_y = 0.388f * f.h;
  {
    const Painter p{out, "glow"};
    // Nine nested diamonds, from 220 units half-width down to 76. Each is almost transparent, but
    // they overlap towards the centre, so the glow builds up there without a gradient.
    for (int i = 9; i >= 1; --i) {
      const float d = (58.0f + 18.0f * static_cast<float>(i)) * f.s2;
      p.face({{c.x, c.y - 1.55f * d}, {c.x + d, c.y}, {c.x, c.y + 1.65f * d}, {c.x - d, c.y}},
             f.accent.with_alpha(0.013f));
    }
  }
  far_spires(out, f);
  ceiling(out, f, 116.0f * f.s);
  floor_at(out, f, 0.785f * f.h, true);
  arch(out, f, c, p_y);
  podium(out, f, {c.x, p_y});
  crystal(out, f, c);
  const Painter p{out, "podium"};
  for (int i = 0; i <= 2; ++i) {
    const float fi = static_cast<float>(i);
    const float y = p_y + (38.0f + 8.0f * fi) * f.s2, half = (151.0f - 10.0f * fi) * f.s2;
    p.line({{c.x - half, y}, {c.x + half, y}}, VelithChamber::WARM.with_alpha(0.2f - 0.045f * fi), f.s);
  }
}

// Eight strips per side with opacity falling from 0.176 at the border to 0.022, 72 scaled units
// deep in total. The bottom edge gets none. It must run last to darken everything beneath it.
void edge_shading(std::vector<Shape>& out, const Frame& f) {
  const Painter p{out, "edge"};
  const float t = 9.0f * f.s;
  for (int i = 0; i <= 7; ++i) {
    const float g = 9.0f * static_cast<float>(i) * f.s;
    const Color shade{0, 0, 0, 0.022f * static_cast<float>(8 - i)};
    p.rect(g, 0, t, f.h, shade);
    p.rect(f.w - g - t, 0, t, f.h, shade);
    p.rect(0, g, f.w, t, shade);
  }
}

}  // namespace

void VelithChamber::configure(const StageVisualData& stage_palette, plat::Vec2 view_size, plat::Vec2 camera_center,
                              plat::Vec2 arena_bounds, bool menu_mode) {
  // At least one unit each way, so the scale derived from the height cannot become zero or
  // negative.
  const Vec2 size{std::max(1.0f, view_size.x), std::max(1.0f, view_size.y)};
  const Vec2 origin = camera_center - size * 0.5f;
  // Done before the early return below: following the camera only needs the node moved, not a new
  // drawing.
  set_position(origin);
  // Both components are y values, so both lose origin.y. With a 720-high view centred on y = 385,
  // the origin is 25 and a band of 295 to 525 becomes 270 to 500.
  const Vec2 arena{arena_bounds.x - origin.y, arena_bounds.y - origin.y};
  // The stored values change only when this test fails, so slow drift adds up against the last
  // drawing and still triggers a redraw. Sideways camera movement leaves every compared value
  // alone; vertical movement shifts the local band and does not.
  if (configured_ && stage_palette == palette_ && near(size, size_) && near(arena, arena_) && menu_mode == menu_mode_)
    return;
  palette_ = stage_palette;
  size_ = size;
  arena_ = arena;
  menu_mode_ = menu_mode;
  // Beside the main menu the vista is the whole picture: it draws over the
  // world (the last run's craft and course), whose opaque atmosphere hides it.
  set_z_index(menu_mode ? MENU_VISTA_Z : 0);
  // The typed palette always carries its background and accent.
  ink_ = INK.lerp(stage_palette.background, 0.24f);
  // The stage accent is made opaque first, so a translucent palette entry cannot thin out the
  // mixed colour.
  accent_ = ACCENT.lerp(stage_palette.accent.with_alpha(1.0f), 0.32f);
  configured_ = true;
  ++redraw_requests_;
  queue_redraw();
}

// Uses the same function as the drawing, so callers get the height that is drawn in a run. It
// answers in menu mode too, where the vista uses its own fixed heights, and before the first
// configure, from the default members.
float VelithChamber::ceiling_height() const {
  const float s = size_.y / 720.0f;
  return run_ceiling({size_.x, size_.y, s, 0.76f * s, ink_, accent_}, arena_.x);
}

float VelithChamber::floor_height() const {
  const float s = size_.y / 720.0f;
  return run_floor({size_.x, size_.y, s, 0.76f * s, ink_, accent_}, arena_.y);
}

std::vector<VelithChamber::Shape> VelithChamber::shapes() const {
  std::vector<Shape> out;
  if (!configured_) return out;
  const float s = size_.y / 720.0f;
  const Frame f{size_.x, size_.y, s, 0.76f * s, ink_, accent_};
  out.reserve(menu_mode_ ? 200 : 140);
  atmosphere(out, f);
  if (menu_mode_) menu_vista(out, f);
  else run_chamber(out, f, arena_);
  edge_shading(out, f);
  return out;
}

void VelithChamber::draw(plat::Mesh& mesh) {
  for (const Shape& sh : shapes()) {
    if (sh.kind == Shape::Kind::Face) plat::add_polygon(mesh, sh.points, sh.color);
    else plat::add_polyline(mesh, sh.points, sh.width, sh.color, false, true);
  }
}

}  // namespace game
