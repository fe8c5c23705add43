/*
 * Sizes and draws the basic controls and turns mouse and key events into button presses. A typical
 * setter stores a value and then asks for a new minimum size, or just for a redraw when the size
 * cannot change. content_minimum_size reports the room a control needs, and draw adds its geometry
 * to the mesh in local coordinates, with (0, 0) at the top-left. Button keeps the held mouse press
 * apart from the toggle state, and draw_state merges both into one look. CheckBox reuses that
 * input and state logic and replaces only sizing and drawing.
 */
#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/strings.h"

namespace plat {

namespace {

// Offset of the content's left edge inside the width: 100 wide with content 40 gives 0, 30 or 60.
// Content that is too wide gives a negative offset for Center and Right, so 140 in 100 starts at
// -20 when centred and overhangs both sides equally.
float aligned_x(HAlign a, float width, float content) {
  switch (a) {
    case HAlign::Left: return 0.0f;
    case HAlign::Center: return (width - content) * 0.5f;
    case HAlign::Right: return width - content;
  }
  // Reached only by a value outside the three enumerators, which then counts as Left.
  return 0.0f;
}

float aligned_y(VAlign a, float height, float content) {
  switch (a) {
    case VAlign::Top: return 0.0f;
    case VAlign::Center: return (height - content) * 0.5f;
    case VAlign::Bottom: return height - content;
  }
  return 0.0f;
}

// These keys are fixed and serve gui_key. Keys added with add_shortcut live in a separate list
// that gui_key does not consult.
bool is_activate_key(Key k) { return k == Key::Space || k == Key::Enter || k == Key::KpEnter; }

}  // namespace

// --- Panel ------------------------------------------------------------------------

void Panel::draw(Mesh& mesh) { add_style_box(mesh, {{0.0f, 0.0f}, size()}, theme_stylebox("panel")); }

// --- Label ------------------------------------------------------------------------

Label::Label(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {
  set_mouse_filter(MouseFilter::Ignore);
}

void Label::set_text(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  update_minimum_size();
}

// Alignment moves the text within the rect and plays no part in content_minimum_size, so a redraw
// is enough.
void Label::set_horizontal_alignment(HAlign a) {
  if (a == halign_) return;
  halign_ = a;
  queue_redraw();
}

void Label::set_vertical_alignment(VAlign a) {
  if (a == valign_) return;
  valign_ = a;
  queue_redraw();
}

// Wrapping changes both the width and the line count that content_minimum_size reports. If
// clipping is on as well, wrapping wins in display_lines and no line is ellipsized.
void Label::set_autowrap(bool on) {
  autowrap_ = on;
  update_minimum_size();
}

void Label::set_clip_text(bool on) {
  clip_text_ = on;
  update_minimum_size();
}

void Label::set_shadow(Color c, Vec2 offset) {
  add_theme_color_override("font_shadow_color", c);
  add_theme_constant_override("shadow_offset_x", offset.x);
  add_theme_constant_override("shadow_offset_y", offset.y);
}

// Both values matter: draw skips the outline unless the size and the colour's alpha are above 0.
void Label::set_outline(Color c, float size_px) {
  add_theme_color_override("font_outline_color", c);
  add_theme_constant_override("outline_size", size_px);
}

// Empty text yields no lines at all, although content_minimum_size still reserves the height of
// one. Otherwise the result depends on the current width when wrapping or clipping, so it can
// change after a layout.
std::vector<std::string> Label::display_lines() const {
  const Font& font = theme_font();
  if (text_.empty()) return {};
  const float width = size().x;
  if (autowrap_) return wrap_text(text_, font, width);
  std::vector<std::string> lines = split(text_, '\n');
  if (clip_text_) {
    for (std::string& line : lines) line = ellipsize(line, font, width);
  }
  return lines;
}

Vec2 Label::content_minimum_size() const {
  const Font& font = theme_font();
  const float line_h = font.line_height();
  if (autowrap_) {
    // Height follows width here: text that wraps to 3 lines at a line height of 20 asks for {0,
    // 60}. The width asked for stays 0, since wrapped text adapts to the width it is given.
    const std::size_t lines = text_.empty() ? 1 : wrap_text(text_, font, cached_size().x).size();
    return {0.0f, line_h * static_cast<float>(std::max<std::size_t>(lines, 1))};
  }
  if (text_.empty()) return {0.0f, line_h};
  const Vec2 block = measure_block(text_, font);
  if (clip_text_) return {0.0f, line_h};
  return block;
}

void Label::draw(Mesh& mesh) {
  const Vec2 sz = size();
  const Font& font = theme_font();
  const std::vector<std::string> lines = display_lines();
  const float line_h = font.line_height();
  // The lines are placed as one block: three lines of 20 in a height of 100 start at 0, 20 or 40.
  // A block taller than the rect starts above it for Center and Bottom.
  const float top = aligned_y(valign_, sz.y, line_h * static_cast<float>(lines.size()));
  const Color color = theme_color("font_color");
  const Color shadow = theme_color("font_shadow_color");
  const Vec2 shadow_offset{theme_constant("shadow_offset_x"), theme_constant("shadow_offset_y")};
  const Color outline = theme_color("font_outline_color");
  const float outline_size = theme_constant("outline_size");
  float y = top;
  for (const std::string& line : lines) {
    const Vec2 at{aligned_x(halign_, sz.x, font.measure(line)), y};
    // Added back to front: shadow, outline, then the text itself, so that the text covers the
    // shifted copies.
    if (shadow.a > 0.0f) font.draw(mesh, at + shadow_offset, line, shadow);
    if (outline_size > 0.0f && outline.a > 0.0f) {
      const float o = outline_size;
      // The outline is the same line drawn eight more times, shifted along the axes and diagonals.
      // Diagonal copies move by the full size on both axes, so a size of 2 puts them about 2.8 px
      // away. An outlined line therefore costs nine text draws, or ten with a shadow.
      const Vec2 ring[8] = {{-o, 0}, {o, 0}, {0, -o}, {0, o}, {-o, -o}, {o, -o}, {-o, o}, {o, o}};
      for (const Vec2& d : ring) font.draw(mesh, at + d, line, outline);
    }
    font.draw(mesh, at, line, color);
    y += line_h;
  }
}

// --- Button -----------------------------------------------------------------------

Button::Button(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {
  set_focus_mode(FocusMode::All);
}

void Button::set_text(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  update_minimum_size();
}

void Button::set_text_alignment(HAlign a) {
  text_align_ = a;
  queue_redraw();
}

void Button::set_clip_text(bool on) {
  if (on == clip_text_) return;
  clip_text_ = on;
  update_minimum_size();
}

void Button::set_disabled(bool disabled) {
  if (disabled == disabled_) return;
  disabled_ = disabled;
  // Drops a mouse press in progress. The release that follows finds held_ false and does not
  // activate, even if the button has been enabled again by then.
  if (disabled) held_ = false;
  queue_redraw();
}

// The new state is stored before toggled fires, so handlers read it through is_pressed, and a
// handler that sets the same value again stops at the first check. This works on disabled buttons
// too and does not emit pressed.
void Button::set_pressed(bool p) {
  if (p == pressed_state_) return;
  pressed_state_ = p;
  queue_redraw();
  toggled.emit(p);
}

void Button::set_pressed_no_signal(bool p) {
  pressed_state_ = p;
  queue_redraw();
}

void Button::add_shortcut(Key key) {
  if (key != Key::None && !has_shortcut(key)) shortcuts_.push_back(key);
}

bool Button::has_shortcut(Key key) const {
  return std::find(shortcuts_.begin(), shortcuts_.end(), key) != shortcuts_.end();
}

// Mouse clicks and activation keys both end here. In toggle mode the state flips first, then
// toggled fires, then pressed, so handlers of either signal see the new state.
bool Button::activate() {
  if (disabled_) return false;
  NodeRef<Button> self(this);  // a handler may free the button
  if (toggle_mode_) {
    pressed_state_ = !pressed_state_;
    queue_redraw();
    toggled.emit(pressed_state_);
    // The reference tests false once the button is gone, and emitting pressed would then use a
    // destroyed member. The result is still true because the press did take place.
    if (!self) return true;
  }
  pressed.emit();
  return true;
}

// The order of the tests sets the priority: Disabled beats Pressed, and Pressed beats Hover. A
// held press counts only while the pointer is inside, but a toggle that is on looks pressed
// wherever the pointer is.
Button::DrawState Button::draw_state() const {
  if (disabled_) return DrawState::Disabled;
  if ((held_ && held_inside_) || (toggle_mode_ && pressed_state_)) return DrawState::Pressed;
  if (is_hovered()) return DrawState::Hover;
  return DrawState::Normal;
}

Color Button::font_color_for_state() const {
  switch (draw_state()) {
    case DrawState::Disabled: return theme_color("font_disabled_color");
    case DrawState::Pressed: return theme_color("font_pressed_color");
    case DrawState::Hover: return theme_color("font_hover_color");
    case DrawState::Normal: break;
  }
  // The focus colour applies only in the Normal state; the other three states keep their own
  // colour even with focus.
  return has_focus() ? theme_color("font_focus_color") : theme_color("font_color");
}

const StyleBoxFlat& Button::box_for_state() const {
  switch (draw_state()) {
    case DrawState::Disabled: return theme_stylebox("disabled");
    case DrawState::Pressed: return theme_stylebox("pressed");
    case DrawState::Hover: return theme_stylebox("hover");
    case DrawState::Normal: break;
  }
  return theme_stylebox("normal");
}

void Button::draw_focus(Mesh& mesh) const {
  if (has_focus() && !disabled_) add_style_box(mesh, {{0.0f, 0.0f}, size()}, theme_stylebox("focus"));
}

// Margins come from the "normal" box in every state, so hovering or pressing does not change the
// size asked for. With margins of 8 on each side, text 50 wide asks for 66, or for 16 when
// clipped.
Vec2 Button::content_minimum_size() const {
  const StyleBoxFlat& box = theme_stylebox("normal");
  const Font& font = theme_font();
  const float text_w = clip_text_ ? 0.0f : font.measure(text_);
  const float lines = clip_text_ ? 1.0f : static_cast<float>(std::max<std::size_t>(1, split(text_, '\n').size()));
  return {text_w + box.margin_left + box.margin_right, font.line_height() * lines + box.margin_top + box.margin_bottom};
}

void Button::draw(Mesh& mesh) {
  const Rect2 r{{0.0f, 0.0f}, size()};
  const StyleBoxFlat& box = box_for_state();
  add_style_box(mesh, r, box);
  if (!text_.empty()) {
    const Font& font = theme_font();
    Rect2 content = style_box_content_rect(r, box);
    // The reserve comes off the right side only, so centred text is centred in what remains:
    // content 100 wide with a reserve of 20 puts text 40 wide at offset 20. The max keeps a very
    // narrow button from getting a negative width.
    content.size.x = std::max(0.0f, content.size.x - text_reserve_right());
    // Several lines stand as one block, centred on the button, each line
    // aligned on its own (and, when clipping, cut to the width on its own).
    std::vector<std::string> lines = split(text_, '\n');
    if (clip_text_)
      for (std::string& line : lines) line = ellipsize(line, font, content.size.x);
    const float line_h = font.line_height();
    float y = content.position.y + (content.size.y - line_h * static_cast<float>(lines.size())) * 0.5f;
    for (const std::string& line : lines) {
      const float w = font.measure(line);
      font.draw(mesh, {content.position.x + aligned_x(text_align_, content.size.x, w), y}, line, font_color_for_state());
      y += line_h;
    }
  }
  draw_focus(mesh);
}

// A left press sets held_, motion while held only tracks whether the pointer is inside, and the
// release decides. Dragging out and back in before releasing therefore still counts as a click.
bool Button::gui_input(InputEvent& event, Vec2 local) {
  const bool inside = Rect2({0.0f, 0.0f}, size()).has_point(local);
  if (event.type == InputEvent::Type::MouseButton && event.button == MouseButton::Left) {
    if (event.pressed) {
      // A disabled button still consumes the press but leaves held_ unset, so the matching release
      // returns false.
      if (disabled_) return true;
      held_ = true;
      held_inside_ = inside;
      queue_redraw();
      return true;
    }
    if (!held_) return false;
    // Cleared before activate runs, because a handler may free the button; no member is touched
    // after that call.
    held_ = false;
    queue_redraw();
    if (inside && !disabled_) activate();
    return true;
  }
  if (event.type == InputEvent::Type::MouseMotion && held_) {
    if (inside != held_inside_) {
      held_inside_ = inside;
      queue_redraw();
    }
    return true;
  }
  return false;
}

// Key releases and echoes return true without activating, so holding Enter presses the button
// once.
bool Button::gui_key(InputEvent& event) {
  if (event.type != InputEvent::Type::Key || !is_activate_key(event.key) || disabled_) return false;
  if (event.pressed && !event.echo) activate();
  return true;
}

// Ends the press without activating; a later release finds held_ false and is not used.
void Button::gui_cancel_press() {
  held_ = false;
  queue_redraw();
}

// --- CheckBox -------------------------------------------------------------------------

CheckBox::CheckBox(std::string name, std::string text) : Button(std::move(name), std::move(text)) {
  // Toggle mode makes activate flip the state that draw shows as the tick.
  set_toggle_mode(true);
  set_text_alignment(HAlign::Left);
}

// With side margins of 4, a box of 16, a separation of 6 and text 50 wide, the width is 80.
// Without text the separation goes too, leaving 24. The height fits the taller of the box and one
// text line.
Vec2 CheckBox::content_minimum_size() const {
  const StyleBoxFlat& box = theme_stylebox("normal");
  const Font& font = theme_font();
  const float check = theme_constant("check_size");
  const float text_w = text().empty() ? 0.0f : theme_constant("h_separation") + font.measure(text());
  return {box.margin_left + check + text_w + box.margin_right,
          box.margin_top + std::max(check, font.line_height()) + box.margin_bottom};
}

void CheckBox::draw(Mesh& mesh) {
  const Rect2 r{{0.0f, 0.0f}, size()};
  const StyleBoxFlat& box = box_for_state();
  add_style_box(mesh, r, box);
  const Rect2 content = style_box_content_rect(r, box);
  const float check = theme_constant("check_size");
  const Rect2 square{{content.position.x, content.position.y + (content.size.y - check) * 0.5f}, {check, check}};
  add_style_box(mesh, square, theme_stylebox("box"));
  if (is_pressed()) {
    const Color tick = is_disabled() ? theme_color("font_disabled_color") : theme_color("check_color");
    const Vec2 o = square.position;
    // The points are fractions of the box size, so the tick scales with it. For a box of 20 it
    // runs from (4.4, 10.4) down to (8.4, 14.4) and up to (15.6, 5.6), and is 2.8 thick.
    const Vec2 pts[3] = {o + Vec2{check * 0.22f, check * 0.52f}, o + Vec2{check * 0.42f, check * 0.72f},
                         o + Vec2{check * 0.78f, check * 0.28f}};
    add_polyline(mesh, pts, std::max(2.0f, check * 0.14f), tick, false, true);
  }
  if (!text().empty()) {
    const Font& font = theme_font();
    const float x = square.end().x + theme_constant("h_separation");
    font.draw(mesh, {x, content.position.y + (content.size.y - font.line_height()) * 0.5f}, text(),
              font_color_for_state());
  }
  draw_focus(mesh);
}

// --- ColorRect / TextureRect ------------------------------------------------------------

ColorRect::ColorRect(std::string name, Color color) : Control(std::move(name)), color_(color) {
  set_mouse_filter(MouseFilter::Ignore);
}

void ColorRect::set_color(Color c) {
  if (c == color_) return;
  color_ = c;
  queue_redraw();
}

void ColorRect::draw(Mesh& mesh) { add_rect(mesh, {{0.0f, 0.0f}, size()}, color_); }

TextureRect::TextureRect(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Ignore); }

// The flag records whether the id resolved at the time of this call. Until a call succeeds, draw
// adds nothing, even though texture_ starts as kWhiteTexture.
void TextureRect::set_texture(TextureId texture) {
  texture_ = texture;
  has_texture_ = texture_data(texture) != nullptr;
  update_minimum_size();
}

void TextureRect::set_stretch(Stretch s) {
  stretch_ = s;
  queue_redraw();
}

void TextureRect::set_ignore_texture_size(bool on) {
  ignore_size_ = on;
  update_minimum_size();
}

void TextureRect::set_modulate_color(Color c) {
  tint_ = c;
  queue_redraw();
}

Vec2 TextureRect::content_minimum_size() const {
  if (ignore_size_ || !has_texture_) return {};
  // The data is looked up on each use instead of keeping the pointer, and a failed lookup counts
  // as no size.
  const TextureData* d = texture_data(texture_);
  return d ? Vec2{static_cast<float>(d->width), static_cast<float>(d->height)} : Vec2{};
}

void TextureRect::draw(Mesh& mesh) {
  const TextureData* d = texture_data(texture_);
  if (!d || !has_texture_) return;
  const Vec2 sz = size();
  const Vec2 natural{static_cast<float>(d->width), static_cast<float>(d->height)};
  Rect2 r{{0.0f, 0.0f}, sz};
  switch (stretch_) {
    case Stretch::Scale: break;
    // The natural size is not limited to the rect, so a larger texture extends past it here and,
    // evenly on both sides, in KeepCentered.
    case Stretch::Keep: r.size = natural; break;
    case Stretch::KeepCentered: r = {(sz - natural) * 0.5f, natural}; break;
    case Stretch::KeepAspectCentered: {
      // A texture without area would make the divisions below divide by zero.
      if (natural.x <= 0.0f || natural.y <= 0.0f) return;
      // The smaller ratio is the largest scale that fits both ways: 200x100 in a 100x100 rect
      // gives min(0.5, 1) = 0.5, so it is drawn 100x50 at (0, 25).
      const float s = std::min(sz.x / natural.x, sz.y / natural.y);
      r = {(sz - natural * s) * 0.5f, natural * s};
      break;
    }
  }
  add_texture_rect(mesh, r, texture_, {0.0f, 0.0f, 1.0f, 1.0f}, tint_);
}

// --- ProgressBar ---------------------------------------------------------------------------

ProgressBar::ProgressBar(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Ignore); }

// Setting the value again clamps it to the new range: a minimum of 20 lifts a value of 5 to 20.
// The redraw is needed even if the value stays, because the ratio changes. A value moved by a
// bound is not restored later, so set both bounds before the value.
void ProgressBar::set_min(double v) {
  min_ = v;
  set_value(value_);
  queue_redraw();
}

void ProgressBar::set_max(double v) {
  max_ = v;
  set_value(value_);
  queue_redraw();
}

void ProgressBar::set_value(double v) {
  // std::clamp needs its low bound not to exceed the high one, so an empty or reversed range is
  // handled first and pins the value to the minimum.
  const double clamped = max_ > min_ ? std::clamp(v, min_, max_) : min_;
  if (clamped == value_) return;
  value_ = clamped;
  queue_redraw();
}

double ProgressBar::ratio() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0; }

void ProgressBar::draw(Mesh& mesh) {
  const Vec2 sz = size();
  add_style_box(mesh, {{0.0f, 0.0f}, sz}, theme_stylebox("background"));
  // A value of 50 between 20 and 80 has a ratio of 0.5 and fills 100 of a bar 200 wide. At ratio 0
  // no fill box is added.
  const float w = static_cast<float>(ratio()) * sz.x;
  if (w > 0.0f) add_style_box(mesh, {{0.0f, 0.0f}, {w, sz.y}}, theme_stylebox("fill"));
}

}  // namespace plat
