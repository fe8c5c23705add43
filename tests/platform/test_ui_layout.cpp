// Interface layout: anchors and offsets, presets, minimum sizes, boxes,
// scroll views and label text fitting. Text metrics are the fixed headless ones.
#include <gtest/gtest.h>

#include "platform/scene_tree.h"
#include "platform/text.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

// Builds small scene trees without a window and compares the rects, minimum sizes and vertex
// counts that controls report with sums worked out by hand. Most tests set something and read the
// answer straight after, so they also require a getter such as size(), rect() or popup_rect() to
// reflect earlier setters with no frame in between. This helper runs one physics step and then one
// process frame of the same length, for the wrapping label test, which reads its result after a
// frame. Each test owns its tree, and the view is 1280 by 720 throughout.
void run_frame(SceneTree& tree) {
  tree.physics_step();
  tree.process_frame(kPhysicsDelta);
}

}  // namespace

TEST(UiLayout, PresetsPlaceControlsInTheView) {
  struct Case {
    LayoutPreset preset;
    float margin;
    Rect2 expected;
  };
  // Each rect follows from the view, the margin and the 200 by 100 size. BottomRight with margin
  // 16 starts at 1280 - 16 - 200 = 1064 and 720 - 16 - 100 = 604; Center starts at (1280 - 200) /
  // 2 = 540 and (720 - 100) / 2 = 310.
  const Case cases[] = {
      {LayoutPreset::FullRect, 0.0f, {0, 0, 1280, 720}},
      {LayoutPreset::FullRect, 20.0f, {20, 20, 1240, 680}},
      {LayoutPreset::TopLeft, 10.0f, {10, 10, 200, 100}},
      {LayoutPreset::Center, 0.0f, {540, 310, 200, 100}},
      {LayoutPreset::BottomRight, 16.0f, {1064, 604, 200, 100}},
      {LayoutPreset::TopRight, 0.0f, {1080, 0, 200, 100}},
      {LayoutPreset::BottomWide, 0.0f, {0, 620, 1280, 100}},
  };
  for (const Case& c : cases) {
    SceneTree tree;
    auto* p = tree.root()->make_child<Control>("Box");
    // The size is set before the preset because corner and centre presets must keep it. FullRect
    // replaces it on both axes, and BottomWide replaces only the width, keeping the height of 100.
    p->set_size({200, 100});
    p->set_anchors_preset(c.preset, c.margin);
    EXPECT_EQ(p->global_rect(), c.expected) << "preset " << static_cast<int>(c.preset);
  }
}

TEST(UiLayout, CentredControlStaysCentredWhenResizedAndNestedFollowsParent) {
  SceneTree tree;
  auto* panel = tree.root()->make_child<Panel>("Panel");
  panel->set_anchors_preset(LayoutPreset::Center);
  // The preset was applied before the panel had this size, so the panel has to grow around its
  // centre: (1280 - 400) / 2 = 440 and (720 - 300) / 2 = 210.
  panel->set_size({400, 300});
  EXPECT_EQ(panel->global_rect(), Rect2(440, 210, 400, 300));

  auto* inner = panel->make_child<Control>("Inner");
  inner->set_anchors_preset(LayoutPreset::BottomRight, 10.0f);
  inner->set_size({50, 20});  // grows towards the top-left from the corner
  // The position is local to the panel: 400 - 10 - 50 = 340 and 300 - 10 - 20 = 270. Adding the
  // panel's own corner (440, 210) gives the global (780, 480).
  EXPECT_EQ(inner->position(), Vec2(340, 270));
  EXPECT_EQ(inner->global_rect(), Rect2(780, 480, 50, 20));

  // Both the panel's corner and the child's local offset move here. The panel goes to (340, 160),
  // the child to 600 - 10 - 50 = 540 and 400 - 10 - 20 = 370 inside it, which makes (880, 530) in
  // the view.
  panel->set_size({600, 400});
  EXPECT_EQ(panel->global_rect(), Rect2(340, 160, 600, 400));
  EXPECT_EQ(inner->global_rect(), Rect2(880, 530, 50, 20)) << "the child follows its parent's new size";
}

TEST(UiLayout, ResizedSignalAndMinimumSizeGrowth) {
  SceneTree tree;
  auto* c = tree.root()->make_child<Control>("C");
  int resized = 0;
  c->resized.connect_untargeted([&] { ++resized; });
  c->set_size({100, 40});
  // The size is read before the signal count, so the test accepts a signal sent by the setter as
  // well as one sent when the layout is worked out on reading.
  EXPECT_EQ(c->size(), Vec2(100, 40));
  EXPECT_EQ(resized, 1);
  c->size();
  EXPECT_EQ(resized, 1) << "asking again recomputes nothing";
  // Only the width is below the new minimum, so 100 grows to 150 while the height stays 40. That
  // one change of size must send exactly one more signal.
  c->set_custom_minimum_size({150, 20});
  EXPECT_EQ(c->size(), Vec2(150, 40)) << "never smaller than the minimum";
  EXPECT_EQ(resized, 2);

  auto* centred = tree.root()->make_child<Control>("Centred");
  centred->set_anchors_preset(LayoutPreset::Center);
  // No size is ever set, so the minimum alone opens the rect, half to each side of the view's
  // centre: 640 - 50 = 590 and 360 - 25 = 335.
  centred->set_custom_minimum_size({100, 50});
  EXPECT_EQ(centred->global_rect(), Rect2(590, 335, 100, 50)) << "a centred control grows both ways";
}

TEST(UiLayout, ControlUnderCanvasLayerUsesViewAndLayerOffset) {
  SceneTree tree;
  auto* layer = tree.root()->make_child<CanvasLayer>("HUD", 5);
  // The offset must move what is under the layer without shrinking it: the full-rect child still
  // measures the whole view and only its global corner shifts.
  layer->set_offset({10, 20});
  auto* c = layer->make_child<Control>("Full");
  c->set_anchors_preset(LayoutPreset::FullRect);
  EXPECT_EQ(c->size(), Vec2(1280, 720));
  EXPECT_EQ(c->global_rect().position, Vec2(10, 20));
}

TEST(UiLayout, ButtonAndLabelMinimumFromText) {
  SceneTree tree;
  auto* b = tree.root()->make_child<Button>("Start", "Start");
  const Font& f18 = Font::get(18);
  // The button adds 28 across and 16 down to its text at font size 18. The label below uses size
  // 16 and adds nothing, so its size is the widest line by two line heights.
  EXPECT_EQ(b->minimum_size(), Vec2(f18.measure("Start") + 28.0f, f18.line_height() + 16.0f));
  EXPECT_EQ(b->size(), b->minimum_size());
  auto* l = tree.root()->make_child<Label>("L", "two\nlines");
  const Font& f16 = Font::get(16);
  EXPECT_EQ(l->size(), Vec2(f16.measure("lines"), 2.0f * f16.line_height()));
  l->set_text("longer text");
  EXPECT_EQ(l->size().x, f16.measure("longer text")) << "a new text lays out again";
}

TEST(UiLayout, ButtonTextOfSeveralLinesIsCentredAsOneBlock) {
  SceneTree tree;
  auto* b = tree.root()->make_child<Button>("Offer", "1 Long Burst\n+25% Burst distance\n+35% recharge time\nlocks");
  const Font& f18 = Font::get(18);
  EXPECT_EQ(b->minimum_size().y, 4.0f * f18.line_height() + 16.0f);
  b->set_rect({{0, 0}, {520, 110}});
  // The text is copied because the button is emptied next. With no text the mesh holds the box
  // alone, and its vertex count marks where the glyphs begin once the text is put back.
  const std::string text = b->text();
  b->set_text("");
  const std::size_t box_vertices = b->mesh().vertices.size();  // the glyphs come after the box
  b->set_text(text);
  const Mesh& mesh = b->mesh();
  // The glyphs' vertical extent sits in the middle of the button, each line
  // centred on its own (the short last line starts right of the first).
  float top = 1e9f, bottom = -1e9f, last_line_left = 1e9f, first_line_left = 1e9f;
  {
    for (std::size_t i = box_vertices; i < mesh.vertices.size(); ++i) {
      const Vec2 p = mesh.vertices[i].pos;
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
      // The spare height is split evenly above and below the four lines, so this limit is the
      // bottom edge of the first line. If a line were 20 high, the block would start at 15, the
      // first line would end at 35 and the last, tested below, would start at 75.
      if (p.y < f18.line_height() + (110 - 4 * f18.line_height()) / 2) first_line_left = std::min(first_line_left, p.x);
      if (p.y > 110 - (110 - 4 * f18.line_height()) / 2 - f18.line_height()) last_line_left = std::min(last_line_left, p.x);
    }
  }
  ASSERT_LT(top, bottom) << "the text was drawn";
  EXPECT_GE(top, 0.0f);
  EXPECT_LE(bottom, 110.0f);
  // Glyphs do not fill their line evenly above and below, so the two gaps may differ by up to half
  // a line.
  EXPECT_NEAR(top, 110.0f - bottom, f18.line_height() * 0.5f);
  EXPECT_GT(last_line_left, first_line_left + 20.0f);
}

TEST(UiLayout, BoxesStackChildrenWithSeparation) {
  SceneTree tree;
  auto* v = tree.root()->make_child<VBoxContainer>("V");
  v->set_separation(10.0f);
  auto* a = v->make_child<Control>("A");
  a->set_custom_minimum_size({100, 30});
  auto* b = v->make_child<Control>("B");
  b->set_custom_minimum_size({60, 20});
  auto* c = v->make_child<Control>("C");
  c->set_custom_minimum_size({80, 40});
  // The width is the widest child's, 100. The height is 30 + 20 + 40 plus two gaps of 10, which
  // makes 110; there is no gap before the first child or after the last.
  EXPECT_EQ(v->minimum_size(), Vec2(100, 110));
  EXPECT_EQ(a->rect(), Rect2(0, 0, 100, 30));
  EXPECT_EQ(b->rect(), Rect2(0, 40, 100, 20)) << "fill takes the full width";
  EXPECT_EQ(c->rect(), Rect2(0, 70, 100, 40));

  // With B gone only one gap is left, so C moves from 70 up to 30 + 10 = 40.
  b->hide();
  EXPECT_EQ(c->rect(), Rect2(0, 40, 100, 40)) << "a hidden child leaves no gap";

  auto* h = tree.root()->make_child<HBoxContainer>("H");
  h->set_separation(5.0f);
  h->set_size({300, 20});
  auto* x = h->make_child<Control>("X");
  x->set_custom_minimum_size({50, 10});
  auto* y = h->make_child<Control>("Y");
  y->set_custom_minimum_size({30, 10});
  // Y alone expands, so it gets its own 30 and all the spare width: 300 - 50 - 40 - 2 * 5 = 200,
  // starting at 50 + 5 = 55. Z then starts at 55 + 200 + 5 = 260.
  y->set_size_flags_horizontal(kSizeExpandFill);
  auto* z = h->make_child<Control>("Z");
  z->set_custom_minimum_size({40, 10});
  // Z keeps its height of 10 and sits in the middle of the row's 20, at y = 5, while X and Y are
  // stretched to the full 20.
  z->set_size_flags_vertical(kSizeShrinkCenter);
  EXPECT_EQ(x->rect(), Rect2(0, 0, 50, 20));
  EXPECT_EQ(y->rect(), Rect2(55, 0, 200, 20)) << "the expander takes the spare room";
  EXPECT_EQ(z->rect(), Rect2(260, 5, 40, 10));
}

TEST(UiLayout, HidingThroughABasePointerLaysOutAtOnce) {
  // Game code keeps HUD parts as CanvasItem pointers; every way of hiding or
  // showing must reach the container's layout, not only Control's own.
  struct Way {
    const char* name;
    void (*set)(CanvasItem*, bool);
  };
  const Way ways[] = {
      {"set_visible", [](CanvasItem* item, bool on) { item->set_visible(on); }},
      {"hide/show", [](CanvasItem* item, bool on) { on ? item->show() : item->hide(); }},
      {"Control::hide/show", [](CanvasItem* item, bool on) {
         // The cast is valid because the test only passes in plain Control children. It makes the
         // call go through the derived type, where the other two ways go through CanvasItem.
         auto* c = static_cast<Control*>(item);
         on ? c->show() : c->hide();
       }},
  };
  for (const Way& way : ways) {
    SceneTree tree;
    auto* v = tree.root()->make_child<VBoxContainer>("V");
    v->set_separation(10.0f);
    auto* a = v->make_child<Control>("A");
    a->set_custom_minimum_size({100, 30});
    auto* b = v->make_child<Control>("B");
    b->set_custom_minimum_size({100, 20});
    // Reading the rect here settles the layout first, so the hide that follows has to undo a
    // finished result and not merely come before the first layout.
    EXPECT_EQ(b->rect(), Rect2(0, 40, 100, 20)) << way.name;
    way.set(a, false);
    EXPECT_FALSE(a->is_visible()) << way.name;
    EXPECT_EQ(b->rect(), Rect2(0, 0, 100, 20)) << way.name << ": no frame in between";
    EXPECT_EQ(v->minimum_size(), Vec2(100, 20)) << way.name;
    way.set(a, true);
    EXPECT_EQ(b->rect(), Rect2(0, 40, 100, 20)) << way.name;
  }
}

TEST(UiLayout, NestedBoxesGrowWithTheirContent) {
  SceneTree tree;
  auto* panel = tree.root()->make_child<PanelContainer>("Panel");
  auto* v = panel->make_child<VBoxContainer>("V");
  v->set_separation(0.0f);
  auto* l = v->make_child<Label>("L", "abc");
  auto* row = v->make_child<HBoxContainer>("Row");
  row->make_child<Button>("B", "Go");
  const Vec2 before = panel->size();
  l->set_text("a much longer line of text");
  // The label is two containers below the panel, so its change has to pass through the box to
  // reach this size. The expected width is the text plus 24 for the panel; the button row is
  // narrower and has no say.
  const Vec2 after = panel->size();
  EXPECT_GT(after.x, before.x) << "a label's new text widens every container up the chain";
  EXPECT_EQ(after.x, Font::get(16).measure("a much longer line of text") + 24.0f);
}

TEST(UiLayout, LabelClipsWithEllipsisAndWraps) {
  SceneTree tree;
  auto* l = tree.root()->make_child<Label>("L", "Quendar twenty");
  l->set_clip_text(true);
  const Font& f = Font::get(16);
  // Six advances of 'x' leave room for five letters and the ellipsis, which must itself fit inside
  // the width.
  l->set_size({f.advance(U'x') * 6.0f, 20});
  const std::vector<std::string> lines = l->display_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Quend\u2026");
  EXPECT_EQ(l->size().x, f.advance(U'x') * 6.0f) << "a clipping label can be narrower than its text";

  auto* w = tree.root()->make_child<Label>("W", "one two three");
  w->set_autowrap(true);
  // Eight advances hold "one two" but not "three" as well, so the text breaks there. The height is
  // given as 0 to show that the label grows to its two lines by itself.
  w->set_size({f.advance(U'x') * 8.0f, 0});
  run_frame(tree);
  EXPECT_EQ(w->display_lines(), (std::vector<std::string>{"one two", "three"}));
  EXPECT_EQ(w->size().y, 2.0f * f.line_height()) << "as tall as its wrapped lines";
}

TEST(UiLayout, ScrollContainerScrollsAndClamps) {
  SceneTree tree;
  auto* s = tree.root()->make_child<ScrollContainer>("S");
  s->set_size({200, 100});
  auto* list = s->make_child<VBoxContainer>("List");
  list->set_separation(0.0f);
  // Ten rows of 30 with no separation are 300 high; less the 100 in view, that leaves a largest
  // scroll of 200.
  for (int i = 0; i < 10; ++i) list->make_child<Control>("Row")->set_custom_minimum_size({0, 30});
  EXPECT_FLOAT_EQ(s->max_scroll(), 200.0f);
  s->set_scroll(50.0f);
  // Scrolling moves the content, not the container, so the list's position is the scroll negated.
  EXPECT_EQ(list->position(), Vec2(0, -50));
  s->set_scroll(1000.0f);
  EXPECT_FLOAT_EQ(s->scroll(), 200.0f);
  s->scroll_to_top();
  EXPECT_EQ(list->position(), Vec2(0, 0));
  EXPECT_TRUE(s->clips_children());

  // The pointer must lie inside the 200 by 100 container for the wheel to reach it. The scroll was
  // put back to 0 above, so one notch has to give exactly one wheel step.
  tree.dispatch_input([] {
    InputEvent e;
    e.type = InputEvent::Type::MouseWheel;
    e.position = {50, 50};
    e.relative = {0, -1};  // one notch down
    return e;
  }());
  EXPECT_FLOAT_EQ(s->scroll(), ScrollContainer::kWheelStep);
}

TEST(UiLayout, ProgressBarClampsAndDrawsFill) {
  SceneTree tree;
  auto* bar = tree.root()->make_child<ProgressBar>("Bar");
  bar->set_max(200.0);
  // The maximum comes first so that 50 is read against 200, giving 0.25. The later 500 is cut to
  // that same maximum.
  bar->set_value(50.0);
  EXPECT_DOUBLE_EQ(bar->ratio(), 0.25);
  bar->set_value(500.0);
  EXPECT_DOUBLE_EQ(bar->value(), 200.0);
  bar->set_max(0.0);
  EXPECT_DOUBLE_EQ(bar->ratio(), 0.0) << "an empty range shows empty, never divides by zero";
}

TEST(UiLayout, EveryControlDrawsInsideALayer) {
  SceneTree tree;
  auto* layer = tree.root()->make_child<CanvasLayer>("Menu", 2);
  auto* panel = layer->make_child<PanelContainer>("Panel");
  auto* v = panel->make_child<VBoxContainer>("V");
  v->make_child<Label>("L", "Velith")->set_shadow({0, 0, 0, 1}, {2, 2});
  auto* b = v->make_child<Button>("B", "Start");
  v->make_child<CheckBox>("C", "Music")->set_pressed_no_signal(true);
  auto* o = v->make_child<OptionButton>("O");
  o->add_item("Easy");
  o->add_item("Hard");
  v->make_child<SpinBox>("S");
  v->make_child<LineEdit>("E")->set_placeholder("Name");
  v->make_child<ProgressBar>("P")->set_value(40);
  v->make_child<ColorRect>("R", Color{1, 0, 0, 1})->set_custom_minimum_size({10, 10});
  v->make_child<TextureRect>("T");
  auto* scroll = v->make_child<ScrollContainer>("Scroll");
  scroll->set_custom_minimum_size({100, 40});
  scroll->make_child<Label>("Long", "a\nb\nc\nd\ne");
  // The focus and the open list put those states through the drawing as well. The checks after it
  // are only lower bounds on the output, so they show that everything draws together, not how it
  // looks.
  b->grab_focus();
  o->show_popup();
  DrawList list;
  tree.build_draw_list(list);
  EXPECT_GT(list.batches.size(), 0u);
  EXPECT_GT(list.indices.size(), 200u);
  EXPECT_GT(scroll->max_scroll(), 0.0f);
}

TEST(UiTheme, AnOverrideSetToTheValueItHoldsChangesNothing) {
  SceneTree tree;
  auto* b = tree.root()->make_child<Button>("B", "Bank");
  StyleBoxFlat box;
  box.bg = {0.1f, 0.2f, 0.3f, 1.0f};
  b->add_theme_stylebox_override("normal", box);
  b->add_theme_color_override("font_color", {1, 1, 1, 1});
  b->add_theme_font_size_override("font_size", 14);
  b->add_theme_constant_override("separation", 3.0f);
  // Building the mesh clears the pending redraw. Without this the flag would still be set from the
  // first overrides, and the repeats could not be told apart from real changes.
  b->mesh();
  ASSERT_FALSE(b->needs_redraw());
  b->add_theme_stylebox_override("normal", box);
  b->add_theme_color_override("font_color", {1, 1, 1, 1});
  b->add_theme_font_size_override("font_size", 14);
  b->add_theme_constant_override("separation", 3.0f);
  EXPECT_FALSE(b->needs_redraw()) << "the same looks again draw nothing anew";
  // One differing field must be enough to count as a change, so the comparison has to cover the
  // contents of the box.
  box.border_left = 2.0f;
  b->add_theme_stylebox_override("normal", box);
  EXPECT_TRUE(b->needs_redraw());

  auto* l = tree.root()->make_child<Label>("L", "DIST 0");
  l->set_horizontal_alignment(HAlign::Left);
  l->set_font_color({1, 1, 1, 1});
  l->mesh();
  l->set_horizontal_alignment(HAlign::Left);
  // Top was never set before the mesh was built, so this also requires it to be the label's
  // default.
  l->set_vertical_alignment(VAlign::Top);
  l->set_font_color({1, 1, 1, 1});
  l->set_text("DIST 0");
  EXPECT_FALSE(l->needs_redraw()) << "a label told what it already is draws nothing anew";
  EXPECT_EQ(b->theme_stylebox("normal").border_left, 2.0f);
}

TEST(UiTheme, AClippedButtonCutsEachLineOnItsOwn) {
  SceneTree tree;
  const Font& f = Font::get(18);
  // Returns the vertices of the text alone, by subtracting the mesh of the same button while
  // empty. The count is taken before the button leaves the tree, and the pointer is not used
  // afterwards.
  auto glyph_vertices = [&](const std::string& text, bool clip) {
    auto* b = tree.root()->make_child<Button>("B", "");
    b->set_clip_text(clip);
    // The 28 is the button's side padding, so the text itself gets six advances of 'x'.
    b->set_rect({{0, 0}, {f.advance(U'x') * 6.0f + 28.0f, 80}});
    const std::size_t box_vertices = b->mesh().vertices.size();
    b->set_text(text);
    const std::size_t n = b->mesh().vertices.size() - box_vertices;
    tree.root()->remove_child(b);
    return n;
  };
  const std::size_t one = glyph_vertices("Wayfinder Node", true);
  ASSERT_GT(one, 0u);
  EXPECT_LT(one, glyph_vertices("Wayfinder Node", false)) << "the line was cut";
  // Both lines are the same, so cutting each one separately gives exactly twice the single count.
  // Cutting the text as a single run would lose glyphs from the second line.
  EXPECT_EQ(glyph_vertices("Wayfinder Node\nWayfinder Node", true), 2 * one) << "the second line is drawn, cut as well";
}

TEST(UiTheme, AnOptionListsItemsTakeTheirOwnFontSize) {
  SceneTree tree;
  auto* o = tree.root()->make_child<OptionButton>("Kit");
  o->add_item("Vanguard");
  o->add_item("Courier");
  o->set_rect({{100, 100}, {200, 40}});
  o->add_theme_font_size_override("font_size", 14);
  // Read before the popup size is overridden, to have the list's height at 14 for comparison.
  const float at_button_size = o->popup_rect().size.y;
  o->add_theme_font_size_override("popup_font_size", 30);
  const float pad = o->theme_constant("item_padding");
  const StyleBoxFlat& panel = o->theme_stylebox("panel");
  EXPECT_GT(o->popup_rect().size.y, at_button_size);
  // Two items, each one line of size 30 with padding above and below, inside the panel's top and
  // bottom margins.
  EXPECT_EQ(o->popup_rect().size.y,
            2.0f * (Font::get(30).line_height() + 2.0f * pad) + panel.margin_top + panel.margin_bottom);
  EXPECT_EQ(o->minimum_size().y, Font::get(14).line_height() + o->theme_stylebox("normal").margin_top +
                                     o->theme_stylebox("normal").margin_bottom)
      << "the button itself keeps its size";
}

TEST(UiTheme, AClippingOptionListKeepsToItsRect) {
  SceneTree tree;
  auto* o = tree.root()->make_child<OptionButton>("Tier");
  o->add_item("Beginner");
  o->add_item("Nightmare Ascendant Without Mercy");
  // Taken before clipping is turned on, while the longest item still sets the width.
  const float whole = o->minimum_size().x;
  o->set_clip_text(true);
  EXPECT_LT(o->minimum_size().x, Font::get(o->theme_font_size()).measure("Beginner")) << "no item widens it";
  o->set_rect({{0, 0}, {150, 40}});
  EXPECT_EQ(o->size().x, 150.0f);
  // The reference is the button's width and not the list's own, hence the slack of 20.
  EXPECT_GE(o->popup_rect().size.x, whole - 20.0f) << "the list still shows every item whole";
}
