/*
 * Implements two focusable fields, one that edits a line of text and one that steps a number.
 * LineEdit edits chars_, one entry per code point, and rebuilds the UTF-8 text_ from it; typed
 * edits end in changed(), which emits, while the setters stop at sync_text() and stay silent.
 * SpinBox passes each new value through adjusted(), and only set_value() emits. In both, a
 * gui_key() that returns false leaves the key to focus navigation and shortcuts.
 */
#include "platform/ui/line_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/strings.h"

namespace plat {

namespace {

// Refuses the control ranges, surrogates, which are not characters on their own, and values past
// the end of Unicode.
bool is_typeable(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;
  return cp <= 0x10FFFF;
}

// Keys a text field leaves to navigation and the game.
bool passes_through(Key k) {
  // The range test relies on F1 to F12 being consecutive in Key.
  if (k >= Key::F1 && k <= Key::F12) return true;
  return k == Key::Escape || k == Key::Tab || k == Key::Up || k == Key::Down || k == Key::PageUp ||
         k == Key::PageDown;
}

}  // namespace

// --- LineEdit ---------------------------------------------------------------------------

LineEdit::LineEdit(std::string name) : Control(std::move(name)) { set_focus_mode(FocusMode::All); }

// Has to follow any change to chars_: it renews text_ and pulls the caret back if the text became
// shorter than its position.
void LineEdit::sync_text() {
  text_ = utf8_encode(chars_);
  caret_ = std::min(caret_, chars_.size());
  queue_redraw();
}

void LineEdit::changed() {
  sync_text();
  text_changed.emit(text_);
}

void LineEdit::set_text(std::string_view text) {
  chars_ = utf8_decode(text);
  // The limit counts code points, not bytes, and 0 means none.
  if (max_length_ > 0 && chars_.size() > max_length_) chars_.resize(max_length_);
  caret_ = chars_.size();
  sync_text();
}

void LineEdit::set_max_length(std::size_t code_points) {
  max_length_ = code_points;
  if (max_length_ > 0 && chars_.size() > max_length_) {
    chars_.resize(max_length_);
    sync_text();
  }
}

void LineEdit::set_placeholder(std::string text) {
  placeholder_ = std::move(text);
  queue_redraw();
}

void LineEdit::set_editable(bool on) {
  editable_ = on;
  queue_redraw();
}

void LineEdit::set_caret_column(std::size_t column) {
  // Clamping here lets callers pass a column past the end, as the Right key does.
  caret_ = std::min(column, chars_.size());
  queue_redraw();
}

Vec2 LineEdit::content_minimum_size() const {
  const StyleBoxFlat& box = theme_stylebox("normal");
  const Font& font = theme_font();
  // Room for four wide letters, whatever the text, so typing does not alter the layout.
  return {box.margin_left + box.margin_right + font.advance(U'M') * 4.0f,
          box.margin_top + box.margin_bottom + font.line_height()};
}

void LineEdit::draw(Mesh& mesh) {
  const Rect2 r{{0.0f, 0.0f}, size()};
  const StyleBoxFlat& box = theme_stylebox(editable_ ? "normal" : "disabled");
  add_style_box(mesh, r, box);
  const Rect2 content = style_box_content_rect(r, box);
  const Font& font = theme_font();
  const float y = content.position.y + (content.size.y - font.line_height()) * 0.5f;
  const float width = content.size.x;

  if (chars_.empty()) {
    scroll_x_ = 0.0f;
    if (!placeholder_.empty())
      font.draw(mesh, {content.position.x, y}, ellipsize(placeholder_, font, width),
                theme_color("font_placeholder_color"));
  } else {
    // Keep the caret in view, then draw the code points that fit.
    float caret_x = 0.0f;
    for (std::size_t i = 0; i < caret_; ++i) caret_x += font.advance(chars_[i]);
    // scroll_x_ persists between draws and moves only as far as needed: at width 100 a caret at
    // 130 scrolls to 30, and going back to 20 scrolls to 20.
    if (caret_x - scroll_x_ > width) scroll_x_ = caret_x - width;
    if (caret_x < scroll_x_) scroll_x_ = caret_x;
    float x = 0.0f;
    std::size_t first = 0, last = 0;
    for (std::size_t i = 0; i < chars_.size(); ++i) {
      const float adv = font.advance(chars_[i]);
      // A code point cut by either edge is left out whole. With 10 px letters, width 35 and scroll
      // 15, first becomes 2 and last 5, so letters 2 to 4 are drawn, starting 5 px in.
      if (x < scroll_x_) first = i + 1;
      if (x + adv - scroll_x_ <= width + 0.01f) last = i + 1;
      x += adv;
    }
    float start = 0.0f;
    for (std::size_t i = 0; i < first; ++i) start += font.advance(chars_[i]);
    if (last > first) {
      const std::vector<char32_t> shown(chars_.begin() + static_cast<std::ptrdiff_t>(first),
                                        chars_.begin() + static_cast<std::ptrdiff_t>(last));
      const Color col = editable_ ? theme_color("font_color") : theme_color("font_disabled_color");
      font.draw(mesh, {content.position.x + start - scroll_x_, y}, utf8_encode(shown), col);
    }
  }
  if (has_focus() && editable_) {
    float caret_x = 0.0f;
    for (std::size_t i = 0; i < caret_; ++i) caret_x += font.advance(chars_[i]);
    add_rect(mesh, {content.position.x + caret_x - scroll_x_, y, 2.0f, font.line_height()},
             theme_color("caret_color"));
    add_style_box(mesh, r, theme_stylebox("focus"));
  }
}

bool LineEdit::gui_input(InputEvent& event, Vec2 local) {
  if (event.type != InputEvent::Type::MouseButton) return false;
  if (event.pressed && event.button == MouseButton::Left && editable_) {
    // Caret to the nearest gap between code points.
    const Rect2 content = style_box_content_rect({{0.0f, 0.0f}, size()}, theme_stylebox("normal"));
    const Font& font = theme_font();
    // Adding the scroll turns the pointer's place in the box into a distance from the start of the
    // text.
    const float target = local.x - content.position.x + scroll_x_;
    float x = 0.0f;
    std::size_t col = 0;
    while (col < chars_.size()) {
      const float adv = font.advance(chars_[col]);
      // Stops at the first code point whose middle lies beyond the pointer: with 10 px letters, 14
      // gives column 1 and 16 gives column 2.
      if (x + adv * 0.5f > target) break;
      x += adv;
      ++col;
    }
    set_caret_column(col);
  }
  // Button events are consumed even when the field is read-only.
  return true;
}

bool LineEdit::gui_key(InputEvent& event) {
  if (!editable_) return false;
  if (event.type == InputEvent::Type::Text) {
    const char32_t cp = static_cast<char32_t>(event.codepoint);
    // Refused input, here and when the field is full, is still consumed, so it does not go on to
    // other handlers.
    if (!is_typeable(cp)) return true;
    if (max_length_ > 0 && chars_.size() >= max_length_) return true;
    chars_.insert(chars_.begin() + static_cast<std::ptrdiff_t>(caret_), cp);
    ++caret_;
    changed();
    return true;
  }
  if (event.type != InputEvent::Type::Key) return false;
  // Tested before the release check, so both press and release of these keys pass on.
  if (passes_through(event.key)) return false;
  // Releases of all other keys are swallowed, matching their presses.
  if (!event.pressed) return true;
  switch (event.key) {
    case Key::Backspace:
      if (caret_ > 0) {
        chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(caret_ - 1));
        --caret_;
        changed();
      }
      break;
    case Key::Delete:
      if (caret_ < chars_.size()) {
        chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(caret_));
        changed();
      }
      break;
    case Key::Left: set_caret_column(caret_ > 0 ? caret_ - 1 : 0); break;
    case Key::Right: set_caret_column(caret_ + 1); break;
    case Key::Home: set_caret_column(0); break;
    case Key::End: set_caret_column(chars_.size()); break;
    case Key::Enter:
    case Key::KpEnter:
      // A held Enter submits once.
      if (!event.echo) text_submitted.emit(text_);
      break;
    default: break;  // typing keys: their text arrives as Text events
  }
  return true;
}

// --- SpinBox ----------------------------------------------------------------------------

SpinBox::SpinBox(std::string name) : Control(std::move(name)) { set_focus_mode(FocusMode::All); }

double SpinBox::adjusted(double v) const {
  // NaN and infinities become the minimum, since rounding and clamping could not repair a NaN.
  if (!std::isfinite(v)) v = min_;
  // The grid starts at min_, not at zero: with min 1 and step 5, 8 becomes 1 + round(1.4) * 5 = 6.
  if (step_ > 0.0) v = min_ + std::round((v - min_) / step_) * step_;
  // std::clamp needs ordered bounds; a maximum below the minimum collapses the range to min_.
  const double hi = std::max(min_, max_);
  // Clamping after rounding keeps a maximum off the grid reachable: from 0 to 10 in steps of 4, 10
  // rounds to 12 and comes back to 10.
  return std::clamp(v, min_, hi);
}

void SpinBox::set_min(double v) {
  min_ = v;
  // Fits the current value into the new range without emitting.
  set_value_no_signal(value_);
}

void SpinBox::set_max(double v) {
  max_ = v;
  set_value_no_signal(value_);
}

void SpinBox::set_step(double v) {
  // A step of 0 means no grid, and a non-finite step is treated the same.
  step_ = std::isfinite(v) ? v : 0.0;
  set_value_no_signal(value_);
  // The step decides how many decimals are shown, and so the width needed.
  update_minimum_size();
}

void SpinBox::set_value(double v) {
  const double a = adjusted(v);
  // Compared after adjusting, so stepping up at the maximum emits nothing.
  if (a == value_) return;
  value_ = a;
  queue_redraw();
  value_changed.emit(value_);
}

void SpinBox::set_value_no_signal(double v) {
  value_ = adjusted(v);
  queue_redraw();
}

void SpinBox::set_prefix(std::string text) {
  prefix_ = std::move(text);
  update_minimum_size();
}

void SpinBox::set_suffix(std::string text) {
  suffix_ = std::move(text);
  update_minimum_size();
}

void SpinBox::set_editable(bool on) {
  editable_ = on;
  queue_redraw();
}

std::string SpinBox::display_text() const {
  int decimals = 0;
  // Finds the fewest decimals that show the step exactly, up to six: 0.25 scales to 2.5, then 25,
  // giving two. Without a step the value shows none.
  if (step_ > 0.0)
    while (decimals < 6) {
      const double scaled = step_ * std::pow(10.0, decimals);
      if (std::abs(scaled - std::round(scaled)) < 1e-9) break;
      ++decimals;
    }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value_);
  std::string out = prefix_;
  if (!prefix_.empty()) out += ' ';
  out += buf;
  if (!suffix_.empty()) out += ' ' + suffix_;
  return out;
}

void SpinBox::nudge(double steps) {
  if (!editable_) return;
  // Without a grid one nudge is 1. set_value() keeps the result in range.
  set_value(value_ + steps * (step_ > 0.0 ? step_ : 1.0));
}

Vec2 SpinBox::content_minimum_size() const {
  const StyleBoxFlat& box = theme_stylebox("normal");
  const Font& font = theme_font();
  // h_separation serves as the width of the arrow column, here, in draw() and in the hit test of
  // gui_input().
  return {box.margin_left + box.margin_right + font.measure(display_text()) + theme_constant("h_separation"),
          box.margin_top + box.margin_bottom + font.line_height()};
}

void SpinBox::draw(Mesh& mesh) {
  const Vec2 sz = size();
  const Rect2 r{{0.0f, 0.0f}, sz};
  const StyleBoxFlat& box = theme_stylebox(editable_ ? "normal" : "disabled");
  add_style_box(mesh, r, box);
  const Rect2 content = style_box_content_rect(r, box);
  const Font& font = theme_font();
  const float arrows = theme_constant("h_separation");
  const Color col = editable_ ? theme_color("font_color") : theme_color("font_disabled_color");
  font.draw(mesh, {content.position.x, content.position.y + (content.size.y - font.line_height()) * 0.5f},
            ellipsize(display_text(), font, std::max(0.0f, content.size.x - arrows)), col);
  // Up and down triangles in the arrow column.
  const float cx = sz.x - arrows * 0.5f, h = sz.y;
  // Bounded by both the column and the height, so the triangles fit in a narrow or a flat box.
  const float s = std::min(arrows * 0.25f, h * 0.15f);
  const Vec2 up[3] = {{cx - s, h * 0.40f}, {cx + s, h * 0.40f}, {cx, h * 0.40f - s * 1.2f}};
  const Vec2 down[3] = {{cx - s, h * 0.60f}, {cx, h * 0.60f + s * 1.2f}, {cx + s, h * 0.60f}};
  add_polygon(mesh, up, col);
  add_polygon(mesh, down, col);
  if (has_focus()) add_style_box(mesh, r, theme_stylebox("focus"));
}

bool SpinBox::gui_input(InputEvent& event, Vec2 local) {
  if (event.type == InputEvent::Type::MouseWheel) {
    // A purely sideways wheel changes nothing but is consumed like the rest, so a scroll list
    // around the box stays still.
    if (event.relative.y != 0.0f) nudge(event.relative.y > 0.0f ? 1.0 : -1.0);
    return true;
  }
  if (event.type == InputEvent::Type::MouseButton && event.pressed && event.button == MouseButton::Left) {
    // In the arrow column the upper half steps up and the lower half down; a press elsewhere is
    // only consumed.
    if (local.x >= size().x - theme_constant("h_separation")) nudge(local.y < size().y * 0.5f ? 1.0 : -1.0);
    return true;
  }
  return event.type == InputEvent::Type::MouseButton;
}

bool SpinBox::gui_key(InputEvent& event) {
  if (event.type != InputEvent::Type::Key || !editable_) return false;
  double steps = 0.0;
  switch (event.key) {
    case Key::Up: steps = 1.0; break;
    case Key::Down: steps = -1.0; break;
    case Key::PageUp: steps = 10.0; break;
    case Key::PageDown: steps = -10.0; break;
    // Left, Right and Tab end up here and go on to move the focus.
    default: return false;
  }
  // Repeats are not filtered, so a held key keeps stepping; the release is consumed without a
  // step.
  if (event.pressed) nudge(steps);
  return true;
}

}  // namespace plat
