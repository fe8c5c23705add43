/*
 * Keeps a list of items, at most one of them selected, and shows them in a popup opened and closed
 * through the GuiService. A press of the button toggles the list; keys and the mouse then move
 * highlight_, and a pick goes through choose(), which closes the list, selects and emits, in that
 * order. Drawing and hit testing both work from popup_rect() and item_height(), computed afresh on
 * each call, so they agree on where a row is. selected_ and highlight_ are indices into items_,
 * with -1 for none.
 */
#include "platform/ui/option_button.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/ui/gui_service.h"

namespace plat {

namespace {
// The item getters return references, so a bad index needs a string that outlives the call.
const std::string kNoText;
constexpr float kArrowWidth = 20.0f;  // px kept at the right for the drop-down mark
}  // namespace

OptionButton::OptionButton(std::string name) : Button(std::move(name)) {
  set_text_alignment(HAlign::Left);
  pressed.connect(this, "toggle_popup", [this] { is_popup_open() ? hide_popup() : show_popup(); });
}

void OptionButton::add_item(std::string text, int id) {
  // item_count() is read before the list grows, so the third item gets id 2 by default. Ids may
  // repeat: after a first item with id 1, a second one added without an id also gets 1, and
  // item_index(1) finds only the first.
  items_.push_back({std::move(text), id < 0 ? item_count() : id, false, {}});
  // Also true after select(-1): the next add then selects item 0, not the new item.
  if (selected_ < 0) select(0);
  update_minimum_size();
}

void OptionButton::clear_items() {
  // Must come before the items go: closing resets highlight_, which would otherwise point at a
  // removed item.
  hide_popup();
  items_.clear();
  selected_ = -1;
  set_text({});
  update_minimum_size();
}

const std::string& OptionButton::item_text(int index) const { return valid(index) ? items_[index].text : kNoText; }
int OptionButton::item_id(int index) const { return valid(index) ? items_[index].id : -1; }
int OptionButton::item_index(int id) const {
  for (int i = 0; i < item_count(); ++i)
    if (items_[i].id == id) return i;
  return -1;
}

void OptionButton::set_item_text(int index, std::string text) {
  if (!valid(index)) return;
  items_[index].text = std::move(text);
  // The button's caption is set apart from the item's text, so it has to follow the change.
  if (index == selected_) set_text(items_[index].text);
  update_minimum_size();
}

void OptionButton::set_item_disabled(int index, bool disabled) {
  if (!valid(index)) return;
  items_[index].disabled = disabled;
  // Searches only further down. With nothing enabled below, the highlight becomes -1 and Enter
  // just closes the list.
  if (disabled && highlight_ == index) highlight_ = next_enabled(index, 1);
}

bool OptionButton::is_item_disabled(int index) const { return valid(index) && items_[index].disabled; }

void OptionButton::set_item_tooltip(int index, std::string tooltip) {
  if (valid(index)) items_[index].tooltip = std::move(tooltip);
}

const std::string& OptionButton::item_tooltip(int index) const {
  return valid(index) ? items_[index].tooltip : kNoText;
}

void OptionButton::select(int index) {
  if (index != -1 && !valid(index)) return;
  selected_ = index;
  set_text(valid(index) ? items_[index].text : std::string());
  queue_redraw();
}

// Starts beside from, not at it, and does not wrap. from may lie just outside the list: -1 with
// dir 1 finds the first enabled item, item_count() with dir -1 the last. dir must not be 0, or the
// loop may never end.
int OptionButton::next_enabled(int from, int dir) const {
  for (int i = from + dir; i >= 0 && i < item_count(); i += dir)
    if (!items_[i].disabled) return i;
  return -1;
}

void OptionButton::show_popup() {
  GuiService* g = gui();
  if (!g || items_.empty() || is_disabled()) return;
  // select() accepts a disabled item, so the highlight may have to start on the first enabled one
  // instead.
  highlight_ = valid(selected_) && !items_[selected_].disabled ? selected_ : next_enabled(-1, 1);
  popup_open_ = true;
  g->open_popup(this);
  queue_redraw();
}

void OptionButton::hide_popup() {
  if (!popup_open_) return;
  if (GuiService* g = gui(); g && g->popup_owner() == this) {
    g->close_popup();  // calls popup_closed
  } else {
    // The service is absent or does not hold this popup, so the open state is reset directly.
    popup_closed();
  }
}

void OptionButton::popup_closed() {
  popup_open_ = false;
  highlight_ = -1;
  queue_redraw();
}

void OptionButton::choose(int index) {
  if (!valid(index) || items_[index].disabled) return;
  // Members are read again after the close only if the button still exists.
  NodeRef<OptionButton> self(this);
  hide_popup();
  if (!self || index == selected_) return;
  select(index);
  // Comes last, so handlers already see the new selected() and caption.
  item_selected.emit(index);
}

// The list may take a size of its own ("popup_font_size"), else the button's.
const Font& OptionButton::popup_font() const {
  return Font::get(has_theme_font_size("popup_font_size") ? theme_font_size("popup_font_size") : theme_font_size());
}

float OptionButton::item_height() const {
  const Font& font = popup_font();
  return font.line_height() + 2.0f * theme_constant("item_padding");
}

Rect2 OptionButton::popup_rect() const {
  const Rect2 button = global_rect();
  const StyleBoxFlat& panel = theme_stylebox("panel");
  const Font& font = popup_font();
  const float pad = theme_constant("item_padding");
  float text_w = 0.0f;
  for (const Item& it : items_) text_w = std::max(text_w, font.measure(it.text));
  // At least as wide as the button. Of the extra 12 px, 4 go before the text, where draw_popup()
  // shifts it, and 8 after it.
  const float w = std::max(button.size.x, text_w + 2.0f * pad + panel.margin_left + panel.margin_right + 12.0f);
  const float h = item_height() * static_cast<float>(items_.size()) + panel.margin_top + panel.margin_bottom;
  const Vec2 view = display().view_size;
  Rect2 r{{button.position.x, button.end().y + 2.0f}, {w, h}};
  // With a view 600 high, a button from y 560 to 590 and a list 200 high, the list would end at
  // 792, so it moves up to 560 - 200 - 2 = 358.
  if (r.end().y > view.y) r.position.y = button.position.y - h - 2.0f;
  // No room above either: the list is pushed against the view's bottom edge and may cover the
  // button. One taller than the view starts at 0 and runs off the bottom.
  if (r.position.y < 0.0f) r.position.y = std::max(0.0f, view.y - h);
  if (r.end().x > view.x) r.position.x = std::max(0.0f, view.x - w);
  return r;
}

int OptionButton::item_at(Vec2 p) const {
  const Rect2 r = popup_rect();
  if (!r.has_point(p)) return -1;
  const StyleBoxFlat& panel = theme_stylebox("panel");
  const float y = p.y - r.position.y - panel.margin_top;
  // The cast below truncates toward zero, so a point in the top margin would otherwise count as
  // row 0.
  if (y < 0.0f) return -1;
  const int i = static_cast<int>(y / item_height());
  // The bottom margin can give an index past the end: three rows of 30 px and y = 92 give 3, which
  // is no item.
  return valid(i) ? i : -1;
}

bool OptionButton::popup_input(InputEvent& event) {
  switch (event.type) {
    case InputEvent::Type::Key: {
      if (!event.pressed) return false;
      switch (event.key) {
        case Key::Up:
          // Without a highlight, Up starts from below the list and lands on the last enabled item.
          // At either end the highlight stays put.
          if (int i = next_enabled(highlight_ < 0 ? item_count() : highlight_, -1); i >= 0) highlight_ = i;
          return true;
        case Key::Down:
          if (int i = next_enabled(highlight_, 1); i >= 0) highlight_ = i;
          return true;
        case Key::Enter:
        case Key::KpEnter:
        case Key::Space:
          // Key repeats are swallowed without picking, so holding the key that opened the list
          // does not choose an item at once.
          if (!event.echo) {
            if (valid(highlight_))
              choose(highlight_);
            else
              hide_popup();
          }
          return true;
        case Key::Escape:
        case Key::Tab: hide_popup(); return true;
        default: return false;
      }
    }
    case InputEvent::Type::MouseMotion: {
      const int i = item_at(event.position);
      // Over a disabled row, a margin or outside the list, the last highlight stays.
      if (i >= 0 && !items_[i].disabled) highlight_ = i;
      return popup_rect().has_point(event.position);
    }
    case InputEvent::Type::MouseButton: {
      if (!popup_rect().has_point(event.position)) return false;
      // A click on the panel's margin (-1) or on a disabled item does nothing in choose(), and the
      // list stays open.
      if (event.pressed && event.button == MouseButton::Left) choose(item_at(event.position));
      return true;
    }
    case InputEvent::Type::MouseWheel: return popup_rect().has_point(event.position);
    default: return false;
  }
}

std::string OptionButton::popup_tooltip(Vec2 p) const {
  const int i = item_at(p);
  return i >= 0 ? items_[i].tooltip : std::string();
}

Vec2 OptionButton::content_minimum_size() const {
  const StyleBoxFlat& box = theme_stylebox("normal");
  const Font& font = theme_font();
  float text_w = 0.0f;
  // Measures every item, not just the selected one, so the width does not jump with the selection.
  if (!clips_text())
    for (const Item& it : items_) text_w = std::max(text_w, font.measure(it.text));
  return {box.margin_left + text_w + kArrowWidth + box.margin_right,
          box.margin_top + font.line_height() + box.margin_bottom};
}

float OptionButton::text_reserve_right() const { return kArrowWidth; }

void OptionButton::draw(Mesh& mesh) {
  Button::draw(mesh);
  // The drop-down mark.
  const Vec2 sz = size();
  const float cx = sz.x - kArrowWidth * 0.5f - theme_stylebox("normal").margin_right * 0.5f, cy = sz.y * 0.5f;
  const Vec2 tri[3] = {{cx - 5.0f, cy - 2.5f}, {cx + 5.0f, cy - 2.5f}, {cx, cy + 3.5f}};
  add_polygon(mesh, tri, font_color_for_state());
}

void OptionButton::draw_popup(Mesh& mesh) {
  if (!popup_open_) return;
  const Rect2 r = popup_rect();
  const StyleBoxFlat& panel = theme_stylebox("panel");
  add_style_box(mesh, r, panel);
  const Font& font = popup_font();
  const float pad = theme_constant("item_padding");
  const float h = item_height();
  const float x = r.position.x + panel.margin_left;
  const float w = r.size.x - panel.margin_left - panel.margin_right;
  for (int i = 0; i < item_count(); ++i) {
    const Rect2 row{x, r.position.y + panel.margin_top + h * static_cast<float>(i), w, h};
    if (i == highlight_) add_style_box(mesh, row, theme_stylebox("item_hover"));
    // The bar covers x 1 to 4 of the row; the text's extra 4 px keep it clear of the bar.
    if (i == selected_) add_rect(mesh, {row.position.x + 1.0f, row.position.y + 4.0f, 3.0f, h - 8.0f},
                                 theme_color("font_focus_color"));
    const Color col = items_[i].disabled ? theme_color("font_disabled_color")
                                         : (i == highlight_ ? theme_color("font_hover_color") : theme_color("font_color"));
    font.draw(mesh, {row.position.x + pad + 4.0f, row.position.y + pad}, items_[i].text, col);
  }
}

}  // namespace plat
