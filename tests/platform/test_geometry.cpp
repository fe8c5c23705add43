/*
 * Checks the code that turns outlines, lines, shapes and style boxes into triangles. Most tests
 * build a triangulation or mesh and measure it with the helpers at the top: total area, how many
 * triangles cover a point, and the bounding box. This judges what would be drawn without tying a
 * test to one way of cutting it up. Exact vertex and index counts are checked only where the
 * layout itself matters. The y axis points down, as on a screen.
 */
#include "platform/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <pcg_random.hpp>
#include <string>
#include <vector>

namespace plat {
namespace {

// --- Helpers -------------------------------------------------------------------

double tri_area(Vec2 a, Vec2 b, Vec2 c) {
  // Half the cross product of two edges. Casting to double before subtracting avoids float
  // rounding, and fabs makes the result independent of the triangle's winding.
  return 0.5 * std::fabs((static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x));
}

bool strictly_inside(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
  auto side = [](Vec2 u, Vec2 v, Vec2 q) {
    return (static_cast<double>(v.x) - u.x) * (static_cast<double>(q.y) - u.y) -
           (static_cast<double>(v.y) - u.y) * (static_cast<double>(q.x) - u.x);
  };
  // A point is inside when it lies on the same side of all three edges, so either winding works. A
  // point exactly on an edge gives a zero and counts as outside.
  const double d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
  return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
}

double filled_area(const Triangulation& t) {
  double sum = 0.0;
  // Writing the bound as i + 2 < size skips an incomplete last triple and copes with an empty
  // list, where size - 2 would wrap around.
  for (std::size_t i = 0; i + 2 < t.indices.size(); i += 3) {
    sum += tri_area(t.vertices[t.indices[i]], t.vertices[t.indices[i + 1]], t.vertices[t.indices[i + 2]]);
  }
  return sum;
}

// How many triangles hold the point: 1 inside the fill, 0 outside, never 2.
// Sample points must stay off triangle edges, which the test points do.
int coverage(const Triangulation& t, Vec2 p) {
  int n = 0;
  for (std::size_t i = 0; i + 2 < t.indices.size(); i += 3) {
    n += strictly_inside(t.vertices[t.indices[i]], t.vertices[t.indices[i + 1]], t.vertices[t.indices[i + 2]], p);
  }
  return n;
}

int coverage(const Mesh& m, Vec2 p) {
  int n = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    n += strictly_inside(m.vertices[m.indices[i]].pos, m.vertices[m.indices[i + 1]].pos,
                         m.vertices[m.indices[i + 2]].pos, p);
  }
  return n;
}

Rect2 bounds(const Mesh& m) {
  // An empty mesh has no first vertex to start from. Starting at the first vertex, not at zero,
  // keeps the box from being stretched to the origin.
  if (m.vertices.empty()) return {};
  Vec2 lo = m.vertices[0].pos, hi = lo;
  // Each vertex counts, including the transparent ones of an antialiased edge, so a fade makes the
  // box larger.
  for (const MeshVertex& v : m.vertices) {
    lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y)};
    hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y)};
  }
  return {lo, hi - lo};
}

void expect_rect_near(const Rect2& got, const Rect2& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.position.x, want.position.x, tol);
  EXPECT_NEAR(got.position.y, want.position.y, tol);
  EXPECT_NEAR(got.size.x, want.size.x, tol);
  EXPECT_NEAR(got.size.y, want.size.y, tol);
}

std::vector<Vec2> star(int tips, float outer, float inner) {
  std::vector<Vec2> pts;
  for (int i = 0; i < tips * 2; ++i) {
    // The points are spaced evenly by pi / tips. With five tips that is 36 degrees: even points
    // lie on the outer radius and odd ones on the inner, starting with a tip on the positive x
    // axis.
    const float a = std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(tips);
    const float r = i % 2 == 0 ? outer : inner;
    pts.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  return pts;
}

// Five tips joined every second one: the outline crosses itself five times.
std::vector<Vec2> pentagram(float r) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 5; ++i) {
    // i * 2 % 5 runs through 0, 2, 4, 1, 3, giving angles of 0, 144, 288, 72 and 216 degrees, so
    // each side skips one tip.
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i * 2 % 5) / 5.0f;
    pts.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  return pts;
}

// --- Triangulation ---------------------------------------------------------------

struct FillCase {
  std::string name;
  std::vector<Vec2> points;
  // The area that should be painted, with overlapping parts counted once. It can differ from
  // polygon_area, whose signed parts may cancel.
  double area;
  // Points that exactly one triangle must cover.
  std::vector<Vec2> inside;
  std::vector<Vec2> outside;
};

std::vector<FillCase> fill_cases() {
  const float pentagram_r = 10.0f;
  // The pentagram's outline equals a 10-point star whose inner points are the crossings.
  const float crossing_r = pentagram_r * std::cos(0.4f * std::numbers::pi_v<float>) /
                           std::cos(0.2f * std::numbers::pi_v<float>);
  // cos 72 over cos 36 degrees is about 0.382, so the crossings lie about 3.82 from the centre.
  // This star does not cross itself, so its area gives the pentagram's filled area with the middle
  // counted once.
  const std::vector<Vec2> ten = star(5, pentagram_r, crossing_r);
  const std::vector<Vec2> star_pts = star(5, 10.0f, 4.0f);
  // Areas given as numbers can be worked out by hand. The comb is a bar of 150, a wide tooth of
  // 150 and two narrow ones of 75, together 450. The bow tie is two triangles of 25, although its
  // signed area is zero.
  return {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100.0, {{5.3f, 4.1f}, {0.5f, 9.1f}}, {{11, 5}, {-0.5f, 5}}},
      {"square_reversed", {{0, 10}, {10, 10}, {10, 0}, {0, 0}}, 100.0, {{5.3f, 4.1f}}, {{5, -1}}},
      {"hexagon",
       {{2, 0}, {8, 0}, {10, 5}, {8, 10}, {2, 10}, {0, 5}},
       80.0,
       {{5.3f, 4.1f}, {1.1f, 5.3f}},
       {{0.5f, 0.5f}, {9.5f, 9.5f}}},
      {"l_shape",
       {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}},
       300.0,
       {{5.3f, 15.2f}, {15.2f, 5.3f}, {5.3f, 4.1f}},
       {{15, 15}, {19, 19}}},
      {"star_concave", star_pts, std::fabs(polygon_area(star_pts)), {{0, 0}, {9, 0}}, {{5, 5}, {-9, 0.5f}}},
      {"comb",  // deep notches that make naive fans fail
       {{0, 0}, {30, 0}, {30, 20}, {25, 20}, {25, 5}, {20, 5}, {20, 20}, {15, 20}, {15, 5}, {10, 5}, {10, 20}, {0, 20}},
       30.0 * 5.0 + 10.0 * 15.0 + 5.0 * 15.0 + 5.0 * 15.0,
       {{5.3f, 15.2f}, {17.3f, 15.2f}, {27.3f, 15.2f}, {12.3f, 2.2f}},
       {{12, 15}, {22, 15}}},
      {"duplicates_and_collinear",
       {{0, 0}, {0, 0}, {5, 0}, {10, 0}, {10, 10}, {10, 10}, {5, 10}, {0, 10}, {0, 0}},
       100.0,
       {{5.3f, 4.1f}},
       {{10.5f, 5}}},
      {"bow_tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 50.0, {{2.1f, 5.3f}, {8.1f, 5.3f}}, {{5, 2}, {5, 8}}},
      {"figure_eight_touching",
       {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}},
       50.0,
       {{5.3f, 2.2f}, {5.3f, 7.9f}},
       {{2, 5}, {8, 5}}},
      {"pentagram_nonzero_fills_middle", pentagram(pentagram_r), std::fabs(polygon_area(ten)), {{0.3f, 0.2f}, {8, 0.5f}},
       {{-9, 0}}},
  };
}

TEST(TriangulatePolygon, FillsExactlyTheFilledArea) {
  for (const FillCase& c : fill_cases()) {
    SCOPED_TRACE(c.name);
    const Triangulation t = triangulate_polygon(c.points);
    // These checks stop the test before the helpers below index the vertices, since operator[] on
    // a vector does no range check.
    ASSERT_EQ(t.indices.size() % 3, 0u);
    ASSERT_EQ(t.sources.size(), t.vertices.size());
    for (std::uint32_t i : t.indices) ASSERT_LT(i, t.vertices.size());
    // The tolerance scales with the shape: an area of 100 may be off by 0.1.
    EXPECT_NEAR(filled_area(t), c.area, 1e-3 * c.area);
    // Area alone could hide a gap balanced by an overlap elsewhere. Requiring exactly one triangle
    // at each point catches both.
    for (Vec2 p : c.inside) EXPECT_EQ(coverage(t, p), 1) << p.x << "," << p.y;
    for (Vec2 p : c.outside) EXPECT_EQ(coverage(t, p), 0) << p.x << "," << p.y;
  }
}

TEST(TriangulatePolygon, SimpleOutlinesAreEarClippedOverTheirOwnPoints) {
  const std::vector<Vec2> l_shape{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
  const Triangulation t = triangulate_polygon(l_shape);
  EXPECT_EQ(t.vertices.size(), 6u);
  // A simple outline of n points splits into n - 2 triangles, so six points give four triangles
  // and no vertices need to be added.
  EXPECT_EQ(t.indices.size(), 4u * 3u);
  // sources links each output vertex to the input point it came from, and other per-point data can
  // be looked up the same way.
  for (std::size_t i = 0; i < t.vertices.size(); ++i) EXPECT_EQ(t.vertices[i], l_shape[t.sources[i].from]);
}

TEST(TriangulatePolygon, EvenOddLeavesThePentagramMiddleOpen) {
  // The outline winds twice around the middle. Two is not zero, so NonZero fills it, but it is
  // even, so EvenOdd leaves a hole.
  const std::vector<Vec2> p = pentagram(10.0f);
  const Triangulation nonzero = triangulate_polygon(p, FillRule::NonZero);
  const Triangulation evenodd = triangulate_polygon(p, FillRule::EvenOdd);
  EXPECT_EQ(coverage(nonzero, {0.3f, 0.2f}), 1);
  EXPECT_EQ(coverage(evenodd, {0.3f, 0.2f}), 0);
  EXPECT_LT(filled_area(evenodd), filled_area(nonzero));
}

TEST(TriangulatePolygon, DegenerateInputGivesNoTriangles) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // None of these encloses an area; the spike, for instance, runs out and back along the same
  // line. The nan case is refused as a whole: leaving out just the bad point would still give a
  // triangle from the other three.
  const std::vector<std::pair<std::string, std::vector<Vec2>>> cases{
      {"empty", {}},
      {"one_point", {{1, 1}}},
      {"two_points", {{0, 0}, {5, 5}}},
      {"collinear", {{0, 0}, {5, 5}, {10, 10}, {2, 2}}},
      {"same_point", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}},
      {"spike", {{0, 0}, {10, 0}, {0, 0}}},
      {"nan", {{0, 0}, {10, 0}, {nan, 5}, {0, 10}}},
  };
  for (const auto& [name, pts] : cases) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(triangulate_polygon(pts).indices.empty());
  }
}

// Random outlines, most of them crossing themselves: each sample point is
// covered exactly once where the winding rule says "inside", else not at all.
TEST(TriangulatePolygon, RandomOutlinesAgreeWithPointInPolygon) {
  // The fixed seed yields the same outlines on each run, so the round number in a failure message
  // is enough to reproduce it.
  pcg32 rng(20240611u);
  for (int round = 0; round < 60; ++round) {
    // rng(10) returns 0 to 9, so an outline has 3 to 12 points.
    const int n = 3 + static_cast<int>(rng(10));
    std::vector<Vec2> pts;
    // Whole coordinates from 0 to 20 are coarse enough to make repeated points, collinear runs and
    // edges that touch likely, which are the hard cases for a triangulator.
    for (int i = 0; i < n; ++i) pts.push_back({static_cast<float>(rng(21)), static_cast<float>(rng(21))});
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      const Triangulation t = triangulate_polygon(pts, rule);
      for (int gy = 0; gy < 20; ++gy) {
        for (int gx = 0; gx < 20; ++gx) {
          // The offsets keep samples off the whole-number grid lines where the corners lie. On a
          // triangle edge coverage would report 0 even inside the fill.
          const Vec2 p{static_cast<float>(gx) + 0.37f, static_cast<float>(gy) + 0.61f};
          ASSERT_EQ(coverage(t, p), point_in_polygon(p, pts, rule) ? 1 : 0)
              << "round " << round << " at " << p.x << "," << p.y;
        }
      }
    }
  }
}

TEST(PolygonQueries, AreaSignAndSelfIntersection) {
  const std::vector<Vec2> cw{{0, 0}, {10, 0}, {10, 10}, {0, 10}};  // clockwise on screen
  const std::vector<Vec2> ccw{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  // The sign gives the direction: positive for clockwise with y pointing down, negative for the
  // reverse.
  EXPECT_FLOAT_EQ(polygon_area(cw), 100.0f);
  EXPECT_FLOAT_EQ(polygon_area(ccw), -100.0f);
  EXPECT_FLOAT_EQ(polygon_area(std::vector<Vec2>{{0, 0}, {1, 1}}), 0.0f);
  EXPECT_FALSE(polygon_self_intersects(cw));
  EXPECT_TRUE(polygon_self_intersects(std::vector<Vec2>{{0, 0}, {10, 10}, {10, 0}, {0, 10}}));
  // point_in_polygon counts the boundary as inside, unlike the strict test in the helpers above.
  EXPECT_TRUE(point_in_polygon({10, 5}, cw));  // on an edge
  EXPECT_FALSE(point_in_polygon({10.01f, 5}, cw));
}

TEST(AddPolygon, CarriesColoursAndUvsOntoAddedVertices) {
  // The first and third edges cross at (5, 5), which is not an input point, so its colour and uv
  // have to be interpolated along those edges.
  const std::vector<Vec2> bow{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  const std::vector<Color> colors{{1, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}};
  const std::vector<Vec2> uvs{{0, 0}, {1, 1}, {1, 0}, {0, 1}};
  Mesh m;
  add_polygon(m, bow, colors, uvs, 7);
  ASSERT_FALSE(m.empty());
  ASSERT_EQ(m.segments.size(), 1u);
  EXPECT_EQ(m.segments[0].texture, 7u);
  for (const MeshVertex& v : m.vertices) {
    if (v.pos == Vec2{5, 5}) {  // the crossing: halfway along red-red and blue-blue edges
      EXPECT_NEAR(v.uv.x, 0.5f, 1e-5f);
      EXPECT_NEAR(v.uv.y, 0.5f, 1e-5f);
    }
    // At each input point the uv is the position divided by ten. Linear interpolation keeps that
    // relation, so it must also hold for vertices the triangulator adds.
    EXPECT_NEAR(v.uv.x, v.pos.x / 10.0f, 1e-5f);  // uvs here are the position scaled
    EXPECT_NEAR(v.uv.y, v.pos.y / 10.0f, 1e-5f);
  }
  Mesh wrong_count;
  // One colour for four points is no per-point list; it has to end up on each vertex without
  // reading past the end of the list.
  add_polygon(wrong_count, bow, std::vector<Color>{{0, 1, 0, 1}});
  for (const MeshVertex& v : wrong_count.vertices) EXPECT_EQ(v.color, (Color{0, 1, 0, 1}));
}

// --- Polylines -------------------------------------------------------------------

TEST(AddPolyline, VertexAndIndexCounts) {
  const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    std::string name;
    bool closed, aa;
    std::size_t vertices, indices;
  };
  // A plain line has two vertices per point and 6 indices per segment: four points give 8
  // vertices, with 3 segments when open and 4 when closed. Antialiasing doubles the vertices to 16
  // and triples the indices to 18 per segment. Each open end adds 4 more vertices and 18 indices.
  const std::vector<Case> cases{
      {"open", false, false, 8, 3 * 6},
      {"closed", true, false, 8, 4 * 6},
      {"open_aa", false, true, 16 + 8, 3 * 18 + 2 * 18},  // plus fade past both ends
      {"closed_aa", true, true, 16, 4 * 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m;
    add_polyline(m, square, 2.0f, Color{}, c.closed, c.aa);
    EXPECT_EQ(m.vertices.size(), c.vertices);
    EXPECT_EQ(m.indices.size(), c.indices);
  }
}

TEST(AddPolyline, ClosedLineJoinsItsLastSegmentToTheFirst) {
  const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  Mesh open, closed;
  add_polyline(open, square, 2.0f, Color{}, false);
  add_polyline(closed, square, 2.0f, Color{}, true);
  EXPECT_EQ(coverage(closed, {0.3f, 5.2f}), 1);  // the closing edge
  EXPECT_EQ(coverage(open, {0.3f, 5.2f}), 0);
  EXPECT_EQ(coverage(closed, {-0.9f, -0.5f}), 1);  // mitred outer corner at the seam
  EXPECT_EQ(coverage(open, {-0.9f, -0.5f}), 0);    // square cut at the open start
  // A width of 2 reaches 1 past the square on each side, so 10 grows to 12. Full corners at the
  // seam are needed to reach it.
  expect_rect_near(bounds(closed), {-1, -1, 12, 12});
}

TEST(AddPolyline, SharpTurnsAreBevelledNotSpiked) {
  // A hairpin: the miter would reach far past the joint.
  const std::vector<Vec2> hairpin{{0, 0}, {20, 0}, {0, 2}};
  Mesh m;
  add_polyline(m, hairpin, 4.0f, Color{});
  const Rect2 b = bounds(m);
  // Half the width is 2, so 22 is as far right as the joint may reach. At this angle of under 6
  // degrees, a miter would stick out by about 40.
  EXPECT_LE(b.end().x, 20.0f + 2.0f + 1e-3f);
  // At least one is asked for, not exactly one, because the two arms of such a narrow turn may
  // overlap.
  EXPECT_GE(coverage(m, {20.05f, 0.2f}), 1);  // the bevel fills the outside of the joint
}

TEST(AddPolyline, HairlineAndDegenerateInput) {
  Mesh hair;
  // A width of zero is drawn one unit wide, centred on the line, so y runs from -0.5 to 0.5.
  add_polyline(hair, std::vector<Vec2>{{0, 0}, {10, 0}}, 0.0f, Color{});
  expect_rect_near(bounds(hair), {0, -0.5f, 10, 1});

  Mesh none;
  // Points that all coincide give no direction to build a side from, so even a closed, antialiased
  // line must add nothing.
  add_polyline(none, std::vector<Vec2>{{3, 3}, {3, 3}, {3, 3}}, 2.0f, Color{}, true, true);
  add_polyline(none, std::vector<Vec2>{{3, 3}}, 2.0f, Color{});
  add_polyline(none, std::vector<Vec2>{}, 2.0f, Color{});
  EXPECT_TRUE(none.empty());

  Mesh dup;
  add_polyline(dup, std::vector<Vec2>{{0, 0}, {0, 0}, {10, 0}, {10, 0}}, 2.0f, Color{});
  // Repeated points are skipped: two distinct points remain, with two vertices each.
  EXPECT_EQ(dup.vertices.size(), 4u);
}

TEST(AddPolyline, AntialiasedEdgesFadeToClearAndGradientsFollowPoints) {
  const std::vector<Vec2> line{{0, 0}, {10, 0}};
  const std::vector<Color> colors{{1, 0, 0, 1}, {0, 0, 1, 1}};
  Mesh m;
  add_polyline(m, line, 2.0f, colors, false, true);
  // The solid part spans 0 to 10 by -1 to 1. The fade adds 1 on each side, ends included, which
  // makes 12 by 4.
  expect_rect_near(bounds(m), {-1, -2, 12, 4});
  for (const MeshVertex& v : m.vertices) {
    // Core vertices lie on or within the solid part and keep full alpha; the others form the outer
    // rim of the fade and must be fully clear.
    const bool core = std::fabs(v.pos.y) <= 1.0f + 1e-4f && v.pos.x >= 0.0f && v.pos.x <= 10.0f;
    EXPECT_FLOAT_EQ(v.color.a, core ? 1.0f : 0.0f) << v.pos.x << "," << v.pos.y;
    // Fade vertices past an end keep the colour of that end and lose only alpha. A rim of another
    // colour would tint the soft edge.
    if (v.pos.x <= 0.0f) {
      EXPECT_FLOAT_EQ(v.color.r, 1.0f);
    }
    if (v.pos.x >= 10.0f) {
      EXPECT_FLOAT_EQ(v.color.b, 1.0f);
    }
  }
}

// --- Shapes ------------------------------------------------------------------------

TEST(Shapes, RectsCirclesAndRings) {
  Mesh m;
  add_texture_rect(m, {10, 20, 30, 40}, 5, {0.25f, 0.5f, 0.5f, 0.25f}, Color{1, 1, 1, 0.5f});
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.segments.back().texture, 5u);
  // Vertex 2 is the corner opposite the origin: position plus size gives (40, 60), and the uv
  // rectangle gives (0.75, 0.75) in the same way.
  EXPECT_EQ(m.vertices[2].pos, (Vec2{40, 60}));
  EXPECT_EQ(m.vertices[2].uv, (Vec2{0.75f, 0.75f}));

  Mesh disc;
  add_circle(disc, {50, 50}, 20.0f, Color{});
  const Rect2 db = bounds(disc);
  // The disc is a polygon with straight sides, so its box may fall slightly short of the full 40.
  EXPECT_NEAR(db.size.x, 40.0f, 0.5f);
  EXPECT_EQ(coverage(disc, {50.3f, 50.2f}), 1);
  // 14.5 along both axes is about 20.5 from the centre, just beyond the radius of 20 but still
  // inside the square around the disc.
  EXPECT_EQ(coverage(disc, {50.0f + 14.5f, 50.0f + 14.5f}), 0);

  Mesh ring;
  add_ring(ring, {0, 0}, 5.0f, 10.0f, Color{}, 32);
  EXPECT_EQ(coverage(ring, {0.1f, 0.2f}), 0);
  EXPECT_EQ(coverage(ring, {7.3f, 0.2f}), 1);

  Mesh nothing;
  // An inner radius larger than the outer one, or a negative radius, draws nothing instead of an
  // inverted shape.
  add_ring(nothing, {0, 0}, 10.0f, 5.0f, Color{});
  add_circle(nothing, {0, 0}, -1.0f, Color{});
  EXPECT_TRUE(nothing.empty());
}

// --- Style boxes ---------------------------------------------------------------------

TEST(StyleBox, SquareAndRoundedCornersStayInsideTheRect) {
  const Rect2 rect{10, 10, 100, 40};
  StyleBoxFlat s;
  // Antialiasing would add a fade outside the rectangle, so it is off here to let the bounds match
  // exactly.
  s.anti_aliased = false;
  Mesh square;
  add_style_box(square, rect, s);
  expect_rect_near(bounds(square), rect);
  EXPECT_EQ(coverage(square, {10.5f, 10.5f}), 1);

  s.set_corner_radius_all(10.0f);
  Mesh round;
  add_style_box(round, rect, s);
  expect_rect_near(bounds(round), rect);
  // The corner's circle is centred at (20, 20). This point is about 12.7 away from it, more than
  // the radius of 10.
  EXPECT_EQ(coverage(round, {11.0f, 11.0f}), 0);  // cut away by the corner
  EXPECT_EQ(coverage(round, {61.3f, 31.7f}), 1);
  EXPECT_EQ(coverage(round, {60.0f, 10.5f}), 1);

  // With a height of 40, equal corners above 20 cannot both fit on a side. The bounds must still
  // match the rectangle after the radius is reduced.
  s.set_corner_radius_all(500.0f);  // too big: shrinks to a pill
  Mesh pill;
  add_style_box(pill, rect, s);
  expect_rect_near(bounds(pill), rect);
  EXPECT_EQ(coverage(pill, {61.3f, 31.7f}), 1);
}

TEST(StyleBox, BordersShadowExpandAndAntialiasing) {
  const Rect2 rect{0, 0, 50, 50};
  StyleBoxFlat s;
  s.anti_aliased = false;
  // Without the centre only the 4-wide frame is left: x = 1.3 and y = 48.3 lie within it, while
  // the middle stays empty.
  s.draw_center = false;
  s.set_border_width_all(4.0f);
  s.border_color = {1, 0, 0, 1};
  Mesh frame;
  add_style_box(frame, rect, s);
  EXPECT_EQ(coverage(frame, {25.0f, 25.0f}), 0);
  EXPECT_EQ(coverage(frame, {1.3f, 27.1f}), 1);
  EXPECT_EQ(coverage(frame, {25.0f, 48.3f}), 1);

  StyleBoxFlat shadowed;
  shadowed.anti_aliased = false;
  shadowed.shadow_size = 6.0f;
  shadowed.shadow_offset = {3.0f, 4.0f};
  Mesh sm;
  add_style_box(sm, rect, shadowed);
  // The shadow grows by 6 on each side and then moves by the offset, so it runs from (-3, -2) to
  // (59, 60). That contains the 50 by 50 box, so it alone sets the bounds.
  expect_rect_near(bounds(sm), {3.0f - 6.0f, 4.0f - 6.0f, 50.0f + 12.0f, 50.0f + 12.0f});

  StyleBoxFlat focus;
  focus.anti_aliased = true;
  focus.set_expand_all(2.0f);
  Mesh fm;
  add_style_box(fm, rect, focus);
  expect_rect_near(bounds(fm), {-3, -3, 56, 56});  // expand + 1 px fade
  for (const MeshVertex& v : fm.vertices) {
    // Vertices beyond the expanded edge at -2 belong to the fade and must be clear. The small
    // margin keeps rounding from catching the solid edge.
    if (v.pos.x < -2.0f - 1e-4f) {
      EXPECT_FLOAT_EQ(v.color.a, 0.0f);
    }
  }

  Mesh empty;
  // A rectangle with zero width draws nothing, even though this style has a border.
  add_style_box(empty, {0, 0, 0, 20}, s);
  StyleBoxFlat invisible;
  // With no centre, border or shadow, nothing of this box is left to draw.
  invisible.draw_center = false;
  add_style_box(empty, rect, invisible);
  EXPECT_TRUE(empty.empty());
}

TEST(StyleBox, ContentAndDrawRects) {
  StyleBoxFlat s;
  s.margin_left = 4;
  s.margin_top = 2;
  s.margin_right = 6;
  s.margin_bottom = 8;
  s.expand_left = 1;
  // The margins come off each side: 100 - 4 - 6 is 90 and 50 - 2 - 8 is 40.
  expect_rect_near(style_box_content_rect({0, 0, 100, 50}, s), {4, 2, 90, 40});
  // The margins total 10 on each axis, more than the 5 available, so the size stops at zero
  // instead of going negative, while the position still moves in by the left and top margins.
  expect_rect_near(style_box_content_rect({0, 0, 5, 5}, s), {4, 2, 0, 0});
  // The drawn rectangle ignores the margins. Expanding left by 1 moves the edge to -1 and widens
  // the box to 101, so the right edge stays at 100.
  expect_rect_near(style_box_draw_rect({0, 0, 100, 50}, s), {-1, 0, 101, 50});
}

}  // namespace
}  // namespace plat
