/*
 * Arranges child controls inside a parent, with minimum sizes flowing up and final rectangles
 * flowing down. Each container reports the room its visible children need, and layout_children
 * calls its sort_children when the size, the children's layout inputs or a queued request calls
 * for it. The sorting code works out cells and, apart from the centring container, hands them to
 * fit_child_in_cell, which applies the size flags. The scrolling container also keeps an offset
 * and a drag state, which its input, layout and drawing code share.
 */
#include "platform/ui/containers.h"

#include <algorithm>
#include <cmath>

namespace plat {

// --- Container ----------------------------------------------------------------------

Container::Container(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Pass); }

// The flag forces a sort for changes that the children's keys cannot show, such as a new
// alignment, margin or scroll offset.
void Container::queue_sort() {
  sort_pending_ = true;
  invalidate_all_layouts();
}

// Hidden children and those waiting for deletion are left out, so they take neither room nor a
// separation gap.
std::vector<Control*> Container::sorted_children() const {
  std::vector<Control*> out;
  for (const auto& n : children())
    if (auto* c = dynamic_cast<Control*>(n.get()); c && c->is_visible() && !c->is_queued_for_deletion())
      out.push_back(c);
  return out;
}

// Skips the sort when nothing that affects it has changed. Showing, hiding, adding or reordering a
// child changes the key list, so those cases need no explicit request.
void Container::layout_children(bool resized) {
  std::vector<ChildKey> keys;
  for (Control* c : sorted_children())
    keys.push_back({c->id(), c->minimum_size(), c->size_flags_horizontal(), c->size_flags_vertical(),
                    c->stretch_ratio()});
  if (!resized && !sort_pending_ && keys == last_children_) return;
  last_children_ = std::move(keys);
  // Cleared before sorting, so a request raised during the sort is kept for the next layout.
  sort_pending_ = false;
  sort_children();
}

void Container::fit_child_in_cell(Control* child, const Rect2& cell) {
  const Vec2 mn = child->minimum_size();
  // Fill wins over the shrink flags, and in every case the child gets at least its minimum, even
  // if that overflows the cell. Centring a 31 px child in 100 px puts it at floor(34.5) = 34; in a
  // cell smaller than the child the offset is negative and it spills over both sides.
  auto axis = [](std::uint8_t flags, float pos, float extent, float min, float& out_pos, float& out_extent) {
    if (flags & kSizeFill) {
      out_pos = pos;
      out_extent = std::max(extent, min);
      return;
    }
    out_extent = min;
    if (flags & kSizeShrinkCenter)
      out_pos = pos + std::floor((extent - min) * 0.5f);
    else if (flags & kSizeShrinkEnd)
      out_pos = pos + extent - min;
    else
      out_pos = pos;
  };
  Rect2 r;
  axis(child->size_flags_horizontal(), cell.position.x, cell.size.x, mn.x, r.position.x, r.size.x);
  axis(child->size_flags_vertical(), cell.position.y, cell.size.y, mn.y, r.position.y, r.size.y);
  fit_child_in_rect(child, r);
}

// --- BoxContainer ---------------------------------------------------------------------

BoxContainer::BoxContainer(std::string name, bool vertical) : Container(std::move(name)), vertical_(vertical) {}

void BoxContainer::set_alignment(Alignment a) {
  alignment_ = a;
  queue_sort();
}

Vec2 BoxContainer::content_minimum_size() const {
  const std::vector<Control*> kids = sorted_children();
  float main = 0.0f, cross = 0.0f;
  for (Control* c : kids) {
    const Vec2 m = c->minimum_size();
    main += vertical_ ? m.y : m.x;
    cross = std::max(cross, vertical_ ? m.x : m.y);
  }
  // Gaps lie only between children: heights of 20, 30 and 10 with a separation of 4 need 60 + 8 =
  // 68.
  if (kids.size() > 1) main += separation() * static_cast<float>(kids.size() - 1);
  return vertical_ ? Vec2{cross, main} : Vec2{main, cross};
}

void BoxContainer::sort_children() {
  const std::vector<Control*> kids = sorted_children();
  if (kids.empty()) return;
  const Vec2 sz = size();
  const float main_size = vertical_ ? sz.y : sz.x;
  const float cross_size = vertical_ ? sz.x : sz.y;
  const float sep = separation();

  std::vector<float> extent(kids.size());
  std::vector<bool> expands(kids.size());
  // Collects the room that is not up for sharing: the gaps and the minimums of children that do
  // not expand. An expander's minimum is left out because it is weighed against its share later.
  float fixed = sep * static_cast<float>(kids.size() - 1);
  float ratio_sum = 0.0f;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const Vec2 m = kids[i]->minimum_size();
    extent[i] = vertical_ ? m.y : m.x;
    const std::uint8_t flags = vertical_ ? kids[i]->size_flags_vertical() : kids[i]->size_flags_horizontal();
    expands[i] = (flags & kSizeExpand) != 0;
    if (expands[i])
      ratio_sum += kids[i]->stretch_ratio();
    else
      fixed += extent[i];
  }

  float leftover = std::max(0.0f, main_size - fixed);
  if (ratio_sum > 0.0f) {
    // Share the room by ratio; an expander whose minimum exceeds its share
    // keeps its minimum and leaves the sharing, until the shares settle.
    std::vector<bool> sharing = expands;
    // With 300 px for three equal expanders whose minimums are 150, 50 and 50, the first share is
    // 100, so the first child keeps 150 and the other two split the rest at 75 each. Every
    // unsettled round removes one sharer, so the loop must end.
    for (bool settled = false; !settled;) {
      settled = true;
      float ratios = 0.0f;
      for (std::size_t i = 0; i < kids.size(); ++i)
        if (sharing[i]) ratios += kids[i]->stretch_ratio();
      // Every expander has fallen back to its minimum, and going on would divide by zero.
      if (ratios <= 0.0f) break;
      for (std::size_t i = 0; i < kids.size(); ++i) {
        if (!sharing[i]) continue;
        const float share = leftover * kids[i]->stretch_ratio() / ratios;
        if (extent[i] > share) {
          sharing[i] = false;
          leftover = std::max(0.0f, leftover - extent[i]);
          settled = false;
          // The remaining room and ratio sum are now out of date, so the shares are worked out
          // again from the start.
          break;
        }
      }
      if (settled)
        for (std::size_t i = 0; i < kids.size(); ++i)
          if (sharing[i]) extent[i] = leftover * kids[i]->stretch_ratio() / ratios;
    }
    // The expanders have taken the spare room, so alignment has nothing left to shift.
    leftover = 0.0f;
  }

  float at = 0.0f;
  if (alignment_ == Alignment::Center) at = std::floor(leftover * 0.5f);
  if (alignment_ == Alignment::End) at = leftover;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const Rect2 cell = vertical_ ? Rect2{0.0f, at, cross_size, extent[i]} : Rect2{at, 0.0f, extent[i], cross_size};
    fit_child_in_cell(kids[i], cell);
    at += extent[i] + sep;
  }
}

// --- PanelContainer / MarginContainer / CenterContainer ---------------------------------

namespace {
// Children of these containers share one area instead of being stacked, so the need is the largest
// width and the largest height, which may come from different children.
Vec2 max_child_min(const std::vector<Control*>& kids) {
  Vec2 m;
  for (Control* c : kids) {
    const Vec2 cm = c->minimum_size();
    m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
  }
  return m;
}
}  // namespace

Vec2 PanelContainer::content_minimum_size() const {
  const StyleBoxFlat& box = theme_stylebox("panel");
  return max_child_min(sorted_children()) +
         Vec2{box.margin_left + box.margin_right, box.margin_top + box.margin_bottom};
}

void PanelContainer::sort_children() {
  const Rect2 inner = style_box_content_rect({{0.0f, 0.0f}, size()}, theme_stylebox("panel"));
  for (Control* c : sorted_children()) fit_child_in_cell(c, inner);
}

void PanelContainer::draw(Mesh& mesh) { add_style_box(mesh, {{0.0f, 0.0f}, size()}, theme_stylebox("panel")); }

MarginContainer::MarginContainer(std::string name) : Container(std::move(name)) {}

void MarginContainer::set_margins(float left, float top, float right, float bottom) {
  margin_[0] = left;
  margin_[1] = top;
  margin_[2] = right;
  margin_[3] = bottom;
  queue_sort();
}

Vec2 MarginContainer::content_minimum_size() const {
  return max_child_min(sorted_children()) + Vec2{margin_[0] + margin_[2], margin_[1] + margin_[3]};
}

void MarginContainer::sort_children() {
  const Vec2 sz = size();
  // Margins larger than the container leave an empty inner area, not a negative one; children
  // still get their minimum size from fit_child_in_cell.
  const Rect2 inner{margin_[0], margin_[1], std::max(0.0f, sz.x - margin_[0] - margin_[2]),
                    std::max(0.0f, sz.y - margin_[1] - margin_[3])};
  for (Control* c : sorted_children()) fit_child_in_cell(c, inner);
}

Vec2 CenterContainer::content_minimum_size() const { return max_child_min(sorted_children()); }

// Bypasses fit_child_in_cell, so size flags have no effect here and each child gets exactly its
// minimum size. A child larger than the container gets a negative offset and overflows on both
// sides.
void CenterContainer::sort_children() {
  const Vec2 sz = size();
  for (Control* c : sorted_children()) {
    const Vec2 m = c->minimum_size();
    fit_child_in_rect(c, {{std::floor((sz.x - m.x) * 0.5f), std::floor((sz.y - m.y) * 0.5f)}, m});
  }
}

// --- ScrollContainer --------------------------------------------------------------------

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
  // Children are laid out at full content height and moved up by the scroll offset, so without
  // clipping they would draw outside the view.
  set_clip_contents(true);
  set_mouse_filter(MouseFilter::Stop);
}

float ScrollContainer::content_height() const { return max_child_min(sorted_children()).y; }

// Zero means everything fits, which is also the test for hiding the bar and ignoring wheel and
// press input. Content of 500 in a view of 200 scrolls up to 300.
float ScrollContainer::max_scroll() const { return std::max(0.0f, content_height() - size().y); }

float ScrollContainer::bar_width() const { return max_scroll() > 0.0f ? theme_constant("scroll_width") : 0.0f; }

void ScrollContainer::set_scroll(float px) {
  // A NaN would pass through the clamp and stay in the offset, so non-finite values become 0.
  const float clamped = std::clamp(std::isfinite(px) ? px : 0.0f, 0.0f, max_scroll());
  if (clamped == scroll_) return;
  scroll_ = clamped;
  queue_sort();
  queue_redraw();
}

Vec2 ScrollContainer::content_minimum_size() const {
  // Only the width is needed: the height is what scrolling is for.
  return {max_child_min(sorted_children()).x + theme_constant("scroll_width"), 0.0f};
}

void ScrollContainer::sort_children() {
  const Vec2 sz = size();
  // The content may have shrunk or the view grown since the last scroll. The field is set directly
  // because set_scroll would queue another sort from within this one.
  scroll_ = std::clamp(scroll_, 0.0f, max_scroll());
  const float width = std::max(0.0f, sz.x - bar_width());
  // Content shorter than the view still gets a cell of the full view height, so a filling child
  // covers it.
  const float height = std::max(content_height(), sz.y);
  // Only the position is rounded; the stored offset keeps its fraction, so small scroll steps are
  // not lost.
  for (Control* c : sorted_children()) fit_child_in_cell(c, {0.0f, -std::round(scroll_), width, height});
  queue_redraw();
}

// The grabber's height is the visible fraction of the view, but at least 24 px so it stays easy to
// grab. A view of 200 over content of 500 gives a height of 80 and a travel of 120, so a scroll of
// 150 out of 300 puts it at 60.
Rect2 ScrollContainer::grabber_rect() const {
  const Vec2 sz = size();
  const float total = content_height();
  if (total <= 0.0f || sz.y <= 0.0f) return {};
  const float h = std::max(24.0f, sz.y * sz.y / total);
  const float travel = sz.y - h;
  const float max = max_scroll();
  const float y = max > 0.0f ? travel * scroll_ / max : 0.0f;
  return {sz.x - bar_width(), y, bar_width(), h};
}

void ScrollContainer::draw(Mesh& mesh) {
  if (max_scroll() <= 0.0f) return;
  const Vec2 sz = size();
  add_style_box(mesh, {sz.x - bar_width(), 0.0f, bar_width(), sz.y}, theme_stylebox("scroll"));
  add_style_box(mesh, grabber_rect(), theme_stylebox("grabber"));
}

void ScrollContainer::ensure_control_visible(const Control* control) {
  if (!control || !is_ancestor_of(control)) return;
  const Rect2 mine = global_rect();
  const Rect2 theirs = control->global_rect();
  if (theirs.position.y < mine.position.y)
    set_scroll(scroll_ - (mine.position.y - theirs.position.y));
  else if (theirs.end().y > mine.end().y)
    set_scroll(scroll_ + std::min(theirs.end().y - mine.end().y, theirs.position.y - mine.position.y));
}

// Drags are measured from this starting point, not from the previous event, so rounding and
// clamping do not build up along the way.
void ScrollContainer::begin_drag(Vec2 local) {
  drag_ = Drag::Content;
  drag_from_y_ = local.y;
  drag_from_scroll_ = scroll_;
}

// Returns true when the event was used here. Content drags move the content with the pointer,
// while bar drags scale the pointer's movement up to the scroll range.
bool ScrollContainer::gui_input(InputEvent& event, Vec2 local) {
  switch (event.type) {
    case InputEvent::Type::MouseWheel:
      if (max_scroll() <= 0.0f || event.relative.y == 0.0f) return false;
      set_scroll(scroll_ - event.relative.y * kWheelStep);
      return true;
    case InputEvent::Type::MouseButton:
      if (event.button != MouseButton::Left) return false;
      // Handled before the check for scrollable content, so a release ends the drag even if the
      // content has come to fit meanwhile.
      if (!event.pressed) {
        drag_ = Drag::None;
        return true;
      }
      if (max_scroll() <= 0.0f) return false;
      if (local.x >= size().x - bar_width()) {
        const Rect2 g = grabber_rect();
        if (!g.has_point(local)) {
          // A press on the track jumps the grabber's centre there.
          const float travel = size().y - g.size.y;
          if (travel > 0.0f) set_scroll((local.y - g.size.y * 0.5f) / travel * max_scroll());
        }
        drag_ = Drag::Bar;
        drag_from_y_ = local.y;
        // Read after any jump above, so the drag continues from the new offset.
        drag_from_scroll_ = scroll_;
        return true;
      }
      begin_drag(local);
      return true;
    case InputEvent::Type::MouseMotion: {
      if (drag_ == Drag::Content) {
        set_scroll(drag_from_scroll_ - (local.y - drag_from_y_));
        return true;
      }
      if (drag_ == Drag::Bar) {
        const float travel = size().y - grabber_rect().size.y;
        // With a travel of 120 and a scroll range of 300, each pixel of pointer movement scrolls
        // 2.5 px.
        if (travel > 0.0f) set_scroll(drag_from_scroll_ + (local.y - drag_from_y_) / travel * max_scroll());
        return true;
      }
      return false;
    }
    default: return false;
  }
}

}  // namespace plat
