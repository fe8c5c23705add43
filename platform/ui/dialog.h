// A modal question with OK and Cancel.
//
// The dialog covers its parent's rect (the view for a top-level one) with a
// dim backdrop that takes every click, and shows a centred panel with a
// title, a wrapped text and the two buttons. popup_centered() shows it,
// makes it modal (only its controls hear input, see GuiService) and focuses
// OK; OK emits `confirmed`, Cancel or Escape emits `canceled`, both hide it
// and hand focus back to the control that had it before. Put it last in its
// layer (or in a high CanvasLayer) so it draws above what it covers.
#pragma once

#include <string>

#include "platform/ui/containers.h"
#include "platform/ui/controls.h"

namespace plat {

class ConfirmationDialog : public Control {
 public:
  static constexpr float kTextWidth = 420.0f;  // px the text wraps at

  explicit ConfirmationDialog(std::string name = "ConfirmationDialog");
  const char* type_name() const override { return "ConfirmationDialog"; }

  void set_title(std::string title);
  void set_text(std::string text);
  const std::string& title() const { return title_->text(); }
  const std::string& text() const { return text_->text(); }
  void set_ok_text(std::string text) { ok_->set_text(std::move(text)); }
  void set_cancel_text(std::string text) { cancel_->set_text(std::move(text)); }
  Label* text_label() const { return text_; }  // the wrapped text, for its font and colour
  Button* ok_button() const { return ok_; }
  Button* cancel_button() const { return cancel_; }
  PanelContainer* panel() const { return panel_; }

  // Shows the dialog; `min_size` widens the panel.
  void popup_centered(Vec2 min_size = {});
  bool is_open() const { return is_visible_in_tree(); }
  void confirm();  // as if OK was pressed
  void cancel();   // as if Cancel was pressed

  Signal<> confirmed;
  Signal<> canceled;

 protected:
  void draw(Mesh& mesh) override;
  void modal_cancel() override { cancel(); }

 private:
  void close();

  PanelContainer* panel_;
  Label* title_;
  Label* text_;
  Button* ok_;
  Button* cancel_;
  NodeRef<Control> focus_before_;
};

}  // namespace plat
