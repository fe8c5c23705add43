// The basic controls: panels, text, buttons, check boxes, coloured and
// textured rectangles, progress bars.
//
// Example:
//   auto* b = panel->make_child<Button>("StartButton");
//   b->set_text("Start");
//   b->add_shortcut(Key::Enter);
//   b->pressed.connect(this, "start", [this] { start_run(); });
#pragma once

#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace plat {

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Center, Bottom };

// A style box ("panel") over the whole rect.
class Panel : public Control {
 public:
  explicit Panel(std::string name = "Panel") : Control(std::move(name)) {}
  const char* type_name() const override { return "Panel"; }

 protected:
  void draw(Mesh& mesh) override;
};

// Text in the rect. The mouse passes through a label unless told otherwise.
// Without autowrap or clipping the label is at least as big as its text; with
// clip_text a line too wide ends in "…"; with autowrap lines break at spaces
// to fit the width and the label is as tall as the lines.
class Label : public Control {
 public:
  explicit Label(std::string name = "Label", std::string text = {});
  const char* type_name() const override { return "Label"; }

  const std::string& text() const { return text_; }
  void set_text(std::string text);
  void set_horizontal_alignment(HAlign a);
  void set_vertical_alignment(VAlign a);
  HAlign horizontal_alignment() const { return halign_; }
  VAlign vertical_alignment() const { return valign_; }
  void set_autowrap(bool on);
  void set_clip_text(bool on);

  // Shorthands for the theme overrides "font_size", "font_color",
  // "font_shadow_color" + "shadow_offset_x/y", "font_outline_color" + "outline_size".
  void set_font_size(int px) { add_theme_font_size_override("font_size", px); }
  void set_font_color(Color c) { add_theme_color_override("font_color", c); }
  void set_shadow(Color c, Vec2 offset);
  void set_outline(Color c, float size_px);

  // The lines as drawn now (wrapped, or ellipsized when clipping).
  std::vector<std::string> display_lines() const;

 protected:
  Vec2 content_minimum_size() const override;
  void draw(Mesh& mesh) override;

 private:
  std::string text_;
  HAlign halign_ = HAlign::Left;
  VAlign valign_ = VAlign::Top;
  bool autowrap_ = false;
  bool clip_text_ = false;
};

// A push button, optionally a toggle. It fires `pressed` on a mouse release
// inside after a press inside, on Space / Enter / keypad Enter while focused,
// and on any of its shortcut keys (see GuiService for when those reach it).
class Button : public Control {
 public:
  explicit Button(std::string name = "Button", std::string text = {});
  const char* type_name() const override { return "Button"; }

  const std::string& text() const { return text_; }
  void set_text(std::string text);
  void set_text_alignment(HAlign a);
  // Clipped text never widens the button; each line too wide ends in "…".
  void set_clip_text(bool on);

  void set_disabled(bool disabled);
  bool is_disabled() const { return disabled_; }

  // Toggle buttons flip their pressed state on every press.
  void set_toggle_mode(bool on) { toggle_mode_ = on; }
  bool is_toggle_mode() const { return toggle_mode_; }
  bool is_pressed() const { return pressed_state_; }
  void set_pressed(bool pressed);           // emits toggled when it changes
  void set_pressed_no_signal(bool pressed);  // never emits

  void add_shortcut(Key key);
  void clear_shortcuts() { shortcuts_.clear(); }
  bool has_shortcut(Key key) const;
  const std::vector<Key>& shortcuts() const { return shortcuts_; }

  // Presses the button as a click would; false (nothing happens) when disabled.
  bool activate();
  // The mouse is held down on the button.
  bool is_held_down() const { return held_ && held_inside_; }

  bool accepts_keyboard_focus() const override { return Control::accepts_keyboard_focus() && !disabled_; }

  Signal<> pressed;
  Signal<bool> toggled;

 protected:
  enum class DrawState : std::uint8_t { Normal, Hover, Pressed, Disabled };
  DrawState draw_state() const;
  Color font_color_for_state() const;
  const StyleBoxFlat& box_for_state() const;
  void draw_focus(Mesh& mesh) const;

  Vec2 content_minimum_size() const override;
  void draw(Mesh& mesh) override;
  bool gui_input(InputEvent& event, Vec2 local) override;
  bool gui_key(InputEvent& event) override;
  void gui_cancel_press() override;
  // Px at the right of the content kept free of text (an option list's mark).
  virtual float text_reserve_right() const { return 0.0f; }
  bool clips_text() const { return clip_text_; }

 private:
  std::string text_;
  std::vector<Key> shortcuts_;
  HAlign text_align_ = HAlign::Center;
  bool clip_text_ = false;
  bool disabled_ = false;
  bool toggle_mode_ = false;
  bool pressed_state_ = false;
  bool held_ = false;
  bool held_inside_ = false;
};

// A toggle button drawn as a box with a tick, then its text.
class CheckBox : public Button {
 public:
  explicit CheckBox(std::string name = "CheckBox", std::string text = {});
  const char* type_name() const override { return "CheckBox"; }

 protected:
  Vec2 content_minimum_size() const override;
  void draw(Mesh& mesh) override;
};

// A flat colour over the rect; the mouse passes through unless told otherwise.
class ColorRect : public Control {
 public:
  explicit ColorRect(std::string name = "ColorRect", Color color = {1, 1, 1, 1});
  const char* type_name() const override { return "ColorRect"; }
  Color color() const { return color_; }
  void set_color(Color c);

 protected:
  void draw(Mesh& mesh) override;

 private:
  Color color_;
};

// A texture in the rect.
class TextureRect : public Control {
 public:
  enum class Stretch : std::uint8_t {
    Scale,               // fill the rect
    Keep,                // natural size at the top-left
    KeepCentered,        // natural size, centred
    KeepAspectCentered,  // as large as fits, aspect kept, centred
  };
  explicit TextureRect(std::string name = "TextureRect");
  const char* type_name() const override { return "TextureRect"; }

  void set_texture(TextureId texture);
  TextureId texture() const { return texture_; }
  void set_stretch(Stretch s);
  // Off (the default): at least the texture's size. On: any size.
  void set_ignore_texture_size(bool on);
  void set_modulate_color(Color c);  // tint of the texture itself

 protected:
  Vec2 content_minimum_size() const override;
  void draw(Mesh& mesh) override;

 private:
  TextureId texture_ = kWhiteTexture;
  Stretch stretch_ = Stretch::Scale;
  Color tint_{1, 1, 1, 1};
  bool has_texture_ = false;
  bool ignore_size_ = false;
};

// A horizontal bar filled by (value - min) / (max - min). Shows no text.
class ProgressBar : public Control {
 public:
  explicit ProgressBar(std::string name = "ProgressBar");
  const char* type_name() const override { return "ProgressBar"; }

  void set_min(double v);
  void set_max(double v);
  void set_value(double v);  // clamped to [min, max]
  double min() const { return min_; }
  double max() const { return max_; }
  double value() const { return value_; }
  double ratio() const;  // 0..1; 0 when max <= min

 protected:
  Vec2 content_minimum_size() const override { return {0.0f, 8.0f}; }
  void draw(Mesh& mesh) override;

 private:
  double min_ = 0.0;
  double max_ = 100.0;
  double value_ = 0.0;
};

}  // namespace plat
