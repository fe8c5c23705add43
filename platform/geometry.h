// 2D shapes as triangles: polygons, polylines, rectangles, circles, arcs and
// the interface's flat style boxes.
//
// Every add_* builder appends to a Mesh in the mesh's own local coordinates
// and opens its segment with mesh.begin(texture, material), so shapes with
// different textures can share one mesh.
//
// Polygon fill rule: NON-ZERO winding. A point is inside when the outline
// winds around it a non-zero number of times, so a five-point star drawn
// through its tips ("pentagram") fills its middle too, and a bow-tie fills
// both lobes. Simple outlines (no edge touches another) are ear-clipped into
// n - 2 triangles over the input points; outlines that cross or touch
// themselves are cut into horizontal trapezoids between every vertex and
// every crossing, which may add vertices. Both paths ignore duplicate and
// collinear points, and input that encloses no area (fewer than three
// distinct points, all on a line, NaN coordinates) gives no triangles.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/draw.h"
#include "platform/math.h"

namespace plat {

// --- Polygons -----------------------------------------------------------------

enum class FillRule { NonZero, EvenOdd };

struct Triangulation {
  // Where a vertex lies on the input outline: input point `from` moved the
  // fraction `t` toward input point `to` (t = 0 for input points themselves).
  // Builders use it to carry per-point colours and uvs onto added vertices.
  struct Source {
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    float t = 0.0f;
  };

  std::vector<Vec2> vertices;
  std::vector<Source> sources;          // one per vertex
  std::vector<std::uint32_t> indices;   // triangle triples into `vertices`
};

Triangulation triangulate_polygon(std::span<const Vec2> points, FillRule rule = FillRule::NonZero);

// Shoelace area: positive when the points turn clockwise on screen (y down),
// i.e. counter-clockwise in y-up terms. Zero for fewer than three points.
float polygon_area(std::span<const Vec2> points);
// Under the same non-zero rule the fill uses; points on an edge count as inside.
bool point_in_polygon(Vec2 point, std::span<const Vec2> points, FillRule rule = FillRule::NonZero);
// True when two non-adjacent edges cross or touch (the polygon is not simple).
bool polygon_self_intersects(std::span<const Vec2> points);

// A filled polygon in one colour. `uvs`, when given, has one entry per point
// (otherwise uvs are zero); `texture` is sampled with them.
void add_polygon(Mesh& mesh, std::span<const Vec2> points, Color color, std::span<const Vec2> uvs = {},
                 TextureId texture = kWhiteTexture, const Material& material = {});
// Per-point colours, blended across each triangle. A `colors` list of another
// length than `points` falls back to its first colour (white if empty).
void add_polygon(Mesh& mesh, std::span<const Vec2> points, std::span<const Color> colors,
                 std::span<const Vec2> uvs = {}, TextureId texture = kWhiteTexture, const Material& material = {});

// --- Lines --------------------------------------------------------------------

// A quad strip `width` pixels wide centred on the points. Joins are mitred,
// and bevelled where the miter would reach past kMiterLimit half-widths; open
// ends are cut square at the end points. `antialiased` adds a 1 px strip on
// both sides (and the open ends) fading to alpha 0. Width <= 0 draws a 1 px
// hairline. Repeated points are skipped; fewer than two distinct points draw
// nothing.
inline constexpr float kMiterLimit = 2.0f;  // half-widths

void add_polyline(Mesh& mesh, std::span<const Vec2> points, float width, Color color, bool closed = false,
                  bool antialiased = false);
// A gradient line: one colour per point (a list of another length falls back
// to its first colour, white if empty).
void add_polyline(Mesh& mesh, std::span<const Vec2> points, float width, std::span<const Color> colors,
                  bool closed = false, bool antialiased = false);

// --- Simple shapes ------------------------------------------------------------

void add_rect(Mesh& mesh, const Rect2& rect, Color color);
// `uv` is the part of the texture shown, in 0..1 texture coordinates.
void add_texture_rect(Mesh& mesh, const Rect2& rect, TextureId texture, const Rect2& uv = {0.0f, 0.0f, 1.0f, 1.0f},
                      Color modulate = {});

// Segment count for a circle of this radius when the caller passes 0:
// enough that no chord strays more than about a quarter pixel.
int auto_circle_segments(float radius);

// A filled disc as a fan; segments <= 0 picks auto_circle_segments(radius).
void add_circle(Mesh& mesh, Vec2 center, float radius, Color color, int segments = 0);
// An outlined arc from `start` to `end` radians (clockwise on screen for
// end > start); a full turn or more closes the ring.
void add_arc(Mesh& mesh, Vec2 center, float radius, float start, float end, float width, Color color,
             int segments = 0, bool antialiased = false);
// A filled ring between two radii (inner may be 0 for a disc).
void add_ring(Mesh& mesh, Vec2 center, float inner_radius, float outer_radius, Color color, int segments = 0);

// --- Style boxes --------------------------------------------------------------

// A flat interface panel: background, borders of their own width per side,
// a radius per corner, a soft drop shadow and content margins. Corner radii
// that do not fit the box are scaled down together, keeping the shape.
struct StyleBoxFlat {
  Color bg{0.6f, 0.6f, 0.6f, 1.0f};

  float border_left = 0.0f;    // px
  float border_top = 0.0f;     // px
  float border_right = 0.0f;   // px
  float border_bottom = 0.0f;  // px
  Color border_color{0.8f, 0.8f, 0.8f, 1.0f};

  float corner_tl = 0.0f;  // radius, px
  float corner_tr = 0.0f;
  float corner_br = 0.0f;
  float corner_bl = 0.0f;
  int corner_detail = 8;  // segments per rounded corner

  // Space kept free inside the box for its content; not drawn.
  float margin_left = 0.0f;  // px
  float margin_top = 0.0f;
  float margin_right = 0.0f;
  float margin_bottom = 0.0f;

  Color shadow_color{0.0f, 0.0f, 0.0f, 0.6f};
  float shadow_size = 0.0f;  // px of fade around the box; 0 draws no shadow
  Vec2 shadow_offset;        // px

  // Drawn this far outside the given rect (a focus ring, a pressed glow).
  float expand_left = 0.0f;  // px
  float expand_top = 0.0f;
  float expand_right = 0.0f;
  float expand_bottom = 0.0f;

  bool draw_center = true;
  bool anti_aliased = true;  // 1 px fade on the outer edge

  void set_border_width_all(float w) { border_left = border_top = border_right = border_bottom = w; }
  void set_corner_radius_all(float r) { corner_tl = corner_tr = corner_br = corner_bl = r; }
  void set_margin_all(float m) { margin_left = margin_top = margin_right = margin_bottom = m; }
  void set_expand_all(float e) { expand_left = expand_top = expand_right = expand_bottom = e; }

  bool operator==(const StyleBoxFlat&) const = default;
};

void add_style_box(Mesh& mesh, const Rect2& rect, const StyleBoxFlat& style);
// The rect inset by the content margins (never negative in size).
Rect2 style_box_content_rect(const Rect2& rect, const StyleBoxFlat& style);
// The rect grown by the expand margins: where the panel itself is drawn.
Rect2 style_box_draw_rect(const Rect2& rect, const StyleBoxFlat& style);

}  // namespace plat
