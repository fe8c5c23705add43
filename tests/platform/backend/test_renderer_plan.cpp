// The renderer's GPU-free planning: where the view lands in the framebuffer,
// where scissor boxes go, how batches are cut for 16-bit indices, and when an
// upload or a whole frame is the same as the last one.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/gles2/renderer.h"

namespace {

using plat::ClipRect;
using plat::DrawBatch;
using plat::DrawList;
using plat::PixelRect;
using plat::Rect2;

// One framebuffer size in pixels and the box the view should fill in it. The box is x, y, width,
// height, with y counted up from the bottom row.
struct ViewCase {
  int fb_w, fb_h;
  PixelRect expected;
};

TEST(RendererViewArea, KeepsSixteenByNineWithBars) {
  // The view takes the largest 16:9 box that fits, rounded down to whole pixels and centred. At
  // 1000x720 the width limits it: 1000 * 9 / 16 = 562.5 gives 562 rows, and (720 - 562) / 2 = 79
  // rows stay free below. At 1280x500 the height limits it: 500 * 16 / 9 gives 888 columns, and
  // (1280 - 888) / 2 = 196 stay free on the left.
  const ViewCase cases[] = {
      {1280, 720, {0, 0, 1280, 720}},
      {2560, 1440, {0, 0, 2560, 1440}},
      {1000, 720, {0, 79, 1000, 562}},   // bars above and below (GL rows from the bottom)
      {1280, 500, {196, 0, 888, 500}},   // bars left and right
      {0, 0, {0, 0, 0, 0}},              // minimised window
  };
  for (const ViewCase& c : cases) {
    EXPECT_EQ(plat::view_area_pixels(c.fb_w, c.fb_h), c.expected) << c.fb_w << "x" << c.fb_h;
  }
}

// A clip in view coordinates, whose y runs down from the top, against the expected framebuffer
// box, whose y runs up from the bottom.
struct ScissorCase {
  const char* what;
  ClipRect clip;
  int fb_w, fb_h;
  PixelRect expected;
};

TEST(RendererScissor, MapsClipIntoFramebufferRows) {
  // The flip puts the box's lower edge at framebuffer height minus the clip's bottom. In the
  // scaled window the factor is 2, so a clip ending at y = 50 + 100 = 150 starts at row 1440 - 300
  // = 1140. The clip at -50 with size 100 keeps only 0 to 50, hence row 720 - 50 = 670. A negative
  // size spans the same corners from the other end.
  const ScissorCase cases[] = {
      {"no clip is the view area", {}, 1280, 500, {196, 0, 888, 500}},
      {"top-left box flips to GL rows", {Rect2(0, 0, 150, 100), true}, 1280, 720, {0, 620, 150, 100}},
      {"scaled window", {Rect2(100, 50, 200, 100), true}, 2560, 1440, {200, 1140, 400, 200}},
      {"letterboxed window", {Rect2(0, 0, 1280, 720), true}, 1000, 720, {0, 79, 1000, 562}},
      {"partly off the view is cut", {Rect2(-50, -50, 100, 100), true}, 1280, 720, {0, 670, 50, 50}},
      {"wholly off the view is empty", {Rect2(-500, -500, 100, 100), true}, 1280, 720, {0, 720, 0, 0}},
      {"negative size is the same box", {Rect2(150, 100, -150, -100), true}, 1280, 720, {0, 620, 150, 100}},
  };
  for (const ScissorCase& c : cases) {
    const PixelRect got = plat::scissor_pixels(c.clip, c.fb_w, c.fb_h);
    // Checked for each case, since glScissor rejects a negative width or height with an error.
    EXPECT_GE(got.w, 0) << c.what;
    EXPECT_GE(got.h, 0) << c.what;
    // For an empty result only the area counts: where the box lies, and which side is zero, is
    // left open.
    if (c.expected.w == 0) {
      EXPECT_EQ(got.w * got.h, 0) << c.what;
    } else {
      EXPECT_EQ(got, c.expected) << c.what;
    }
  }
}

// A strip of triangles (i, i+1, i+2) over `vertices` vertices, in one batch.
DrawList strip(std::uint32_t vertices) {
  DrawList list;
  list.vertices.resize(vertices);
  // Written as i + 2 < vertices because vertices - 2 would wrap round for an unsigned count below
  // 2. A strip of n vertices gives n - 2 triangles.
  for (std::uint32_t i = 0; i + 2 < vertices; ++i) {
    list.indices.insert(list.indices.end(), {i, i + 1, i + 2});
  }
  list.batches.push_back({plat::kWhiteTexture, {}, {}, 0, static_cast<std::uint32_t>(list.indices.size())});
  return list;
}

// What the 16-bit draws name, back in list vertex numbers.
std::vector<std::uint32_t> resolved(const plat::Plan16& plan) {
  std::vector<std::uint32_t> out;
  // Walks the draws in plan order and adds each draw's base vertex back. A result equal to the
  // list's indices therefore proves that no triangle was lost, repeated or moved.
  for (const plat::Draw16& d : plan.draws) {
    for (std::uint32_t k = 0; k < d.count; ++k) out.push_back(d.base_vertex + plan.indices[d.first + k]);
  }
  return out;
}

TEST(RendererPlan16, SmallListIsOneDrawPerBatch) {
  DrawList list = strip(10);
  const std::uint32_t half = 12;  // four triangles each
  // strip(10) makes 8 triangles, 24 indices, so the two batches split the array exactly in half.
  // Their index ranges touch, yet they must stay separate draws because each has its own texture.
  list.batches = {{plat::kWhiteTexture, {}, {}, 0, half}, {5, {}, {}, half, half}};
  list.indices.resize(2 * half);
  const plat::Plan16 plan = plat::plan_16bit_draws(list);
  ASSERT_EQ(plan.draws.size(), 2u);
  EXPECT_EQ(plan.draws[0].batch, 0u);
  EXPECT_EQ(plan.draws[1].batch, 1u);
  EXPECT_EQ(resolved(plan), list.indices);
  EXPECT_EQ(plan.dropped_triangles, 0u);
}

TEST(RendererPlan16, LongListIsCutIntoRunsThatFitSixteenBits) {
  const DrawList list = strip(200000);
  const plat::Plan16 plan = plat::plan_16bit_draws(list);
  // A 16-bit index reaches 65536 vertices from its base, and 200000 / 65536 is a little over 3, so
  // fewer than four draws can't cover the strip.
  EXPECT_GE(plan.draws.size(), 4u);
  for (const plat::Draw16& d : plan.draws) {
    // A cut may fall only between triangles; a draw with a stray index would shift the corners of
    // what follows.
    EXPECT_EQ(d.count % 3, 0u);
    EXPECT_EQ(d.batch, 0u);
  }
  EXPECT_EQ(resolved(plan), list.indices);  // every triangle drawn, in order
  EXPECT_EQ(plan.dropped_triangles, 0u);
}

TEST(RendererPlan16, BrokenTrianglesAreLeftOut) {
  DrawList list;
  list.vertices.resize(70000);
  list.indices = {0, 1, 2,          // fine
                  0, 1, 70000,      // past the vertex array
                  0, 1, 69999,      // corners too far apart for 16 bits
                  3, 4, 5};         // fine
  // A batch reaching past the index array is clamped, not read beyond.
  list.batches.push_back({plat::kWhiteTexture, {}, {}, 0, 15});
  const plat::Plan16 plan = plat::plan_16bit_draws(list);
  EXPECT_EQ(resolved(plan), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
  // The two bad triangles are counted, but the three indices the batch claims beyond the array's
  // 12 are not.
  EXPECT_EQ(plan.dropped_triangles, 2u);
}

TEST(RendererUploadCache, SkipsOnlyTheVeryBytesLastUploaded) {
  plat::UploadCache cache;
  const std::vector<std::uint32_t> first = {1, 2, 3, 4};
  // changed() also remembers what it was given, so the order of these calls matters: each
  // expectation compares with the call just before it, not with some fixed buffer.
  EXPECT_TRUE(cache.changed(first.data(), 16)) << "a new buffer's first upload";
  EXPECT_FALSE(cache.changed(first.data(), 16)) << "the same bytes";
  const std::vector<std::uint32_t> copy = first;  // other storage, same bytes
  EXPECT_FALSE(cache.changed(copy.data(), 16));
  const std::vector<std::uint32_t> last_differs = {1, 2, 3, 5};
  EXPECT_TRUE(cache.changed(last_differs.data(), 16));
  // Only the latest upload is remembered, so bytes seen two calls ago count as new.
  EXPECT_TRUE(cache.changed(first.data(), 16)) << "back to the old bytes is a change too";
  EXPECT_TRUE(cache.changed(first.data(), 12)) << "a shorter upload with the same start";
  EXPECT_TRUE(cache.changed(first.data(), 16)) << "a longer one";
  cache.forget();
  EXPECT_TRUE(cache.changed(first.data(), 16)) << "after the buffer is lost";
  EXPECT_TRUE(cache.changed(nullptr, 0)) << "nothing is a change from something";
  EXPECT_FALSE(cache.changed(nullptr, 0));
}

// A small frame: two quads, the second in its own batch with a clip.
DrawList two_quads() {
  DrawList list;
  // Vertex 0 gets x = 0 and the others differ from it; the minus zero case below relies on that.
  for (int i = 0; i < 8; ++i) {
    list.vertices.push_back({static_cast<float>(i), 1.0f, 0.5f, 0.25f, 0xff00ff00u});
  }
  list.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  list.batches.push_back({plat::kWhiteTexture, {}, {}, 0, 6});
  list.batches.push_back({7, {}, {Rect2(0, 0, 100, 50), true}, 6, 6});
  list.clear_color = {0.1f, 0.2f, 0.3f, 1.0f};
  return list;
}

TEST(RendererFrameRecord, AnyChangeMeansANewFrame) {
  struct Case {
    const char* what;
    void (*change)(DrawList&);
  };
  // Each edit starts from a fresh two_quads(). Minus zero equals zero as a float but has other
  // bits, so that case holds only if vertices are compared by their bytes. The case where the clip
  // goes leaves its rectangle in place and clears just the flag.
  const Case cases[] = {
      {"a vertex moves", [](DrawList& l) { l.vertices[5].x += 0.001f; }},
      {"a colour changes", [](DrawList& l) { l.vertices[0].rgba ^= 1u; }},
      {"a uv changes", [](DrawList& l) { l.vertices[7].v = 0.0f; }},
      {"minus zero for zero", [](DrawList& l) { l.vertices[0].x = -0.0f; }},
      {"an index changes", [](DrawList& l) { l.indices[11] = 5; }},
      {"a vertex more", [](DrawList& l) { l.vertices.push_back(l.vertices.back()); }},
      {"a triangle less", [](DrawList& l) { l.indices.resize(9); l.batches[1].index_count = 3; }},
      {"a batch's texture", [](DrawList& l) { l.batches[0].texture = 3; }},
      {"a batch's shader", [](DrawList& l) { l.batches[0].material.shader = 2; }},
      {"a shader parameter", [](DrawList& l) { l.batches[1].material.param[3] = 0.5f; }},
      {"a clip moves", [](DrawList& l) { l.batches[1].clip.rect.size.x = 101.0f; }},
      {"a clip goes", [](DrawList& l) { l.batches[1].clip.enabled = false; }},
      {"batches split differently", [](DrawList& l) { l.batches[0].index_count = 3; l.batches[1].first_index = 3; }},
      {"a batch less", [](DrawList& l) { l.batches.pop_back(); }},
      {"the clear colour", [](DrawList& l) { l.clear_color.a = 0.5f; }},
  };
  for (const Case& c : cases) {
    plat::FrameRecord record;
    const DrawList before = two_quads();
    record.record(before, 1280, 720);
    // The list is built anew, so its arrays lie elsewhere in memory: sameness must come from the
    // contents, not from pointers. If this failed, the check after the change would prove nothing,
    // hence the ASSERT.
    ASSERT_TRUE(record.same(two_quads(), 1280, 720)) << "an equal list is the same frame";
    DrawList after = two_quads();
    c.change(after);
    EXPECT_FALSE(record.same(after, 1280, 720)) << c.what;
  }
}

TEST(RendererFrameRecord, SizeAndForgettingMeanANewFrame) {
  plat::FrameRecord record;
  const DrawList list = two_quads();
  EXPECT_FALSE(record.same(list, 1280, 720)) << "nothing recorded yet";
  EXPECT_FALSE(record.same(DrawList{}, 0, 0)) << "not even an empty frame";
  record.record(list, 1280, 720);
  EXPECT_TRUE(record.same(list, 1280, 720));
  EXPECT_FALSE(record.same(list, 1281, 720));
  EXPECT_FALSE(record.same(list, 1280, 719));
  // A disabled clip's leftover rectangle draws nothing different.
  DrawList stale_rect = list;
  // Batch 0 is the one whose clip is disabled; the same edit to batch 1 would make a new frame.
  stale_rect.batches[0].clip.rect = Rect2(1, 2, 3, 4);
  EXPECT_TRUE(record.same(stale_rect, 1280, 720));
  record.forget();
  EXPECT_FALSE(record.same(list, 1280, 720));
}

TEST(RendererFragmentSource, AddsTheSharedHeader) {
  const std::string full = plat::fragment_source("void main() { gl_FragColor = v_color * u_param; }");
  for (const char* line : {"precision mediump float;", "varying vec4 v_color;", "varying vec2 v_uv;",
                           "uniform sampler2D u_texture;", "uniform vec4 u_param;"}) {
    EXPECT_NE(full.find(line), std::string::npos) << line;
  }
  // A body that already has its own main() must not be wrapped in a second one.
  EXPECT_EQ(full.find("void main() {\nvoid main"), std::string::npos);
  // A body of bare statements becomes main().
  const std::string wrapped = plat::fragment_source("gl_FragColor = v_color;");
  EXPECT_NE(wrapped.find("void main() {\ngl_FragColor = v_color;\n}"), std::string::npos);
}

}  // namespace
