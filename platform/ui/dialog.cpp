/*
 * Builds a modal dialog, a centred panel over a dimmed full-rect backdrop, and reports the answer
 * through confirmed or canceled. popup_centered remembers the focused control, shows and lays out
 * the dialog, makes it modal and focuses OK. Both answers go through close, which hides the dialog
 * and hands focus back.
 */
#include "platform/ui/dialog.h"

#include "platform/ui/gui_service.h"

namespace plat {

ConfirmationDialog::ConfirmationDialog(std::string name) : Control(std::move(name)) {
  set_anchors_preset(LayoutPreset::FullRect);
  set_mouse_filter(MouseFilter::Stop);
  set_visible(false);

  panel_ = make_child<PanelContainer>("Panel");
  panel_->set_anchors_preset(LayoutPreset::Center);
  auto* box = panel_->make_child<VBoxContainer>("Content");
  box->set_separation(theme_constant("separation"));
  title_ = box->make_child<Label>("Title");
  title_->set_bold(true);
  title_->set_font_size(20);
  title_->set_horizontal_alignment(HAlign::Center);
  text_ = box->make_child<Label>("Text");
  text_->set_autowrap(true);
  text_->set_custom_minimum_size({kTextWidth, 0.0f});
  auto* row = box->make_child<HBoxContainer>("Buttons");
  row->set_alignment(BoxContainer::Alignment::Center);
  row->set_separation(16.0f);
  ok_ = row->make_child<Button>("OkButton", "OK");
  cancel_ = row->make_child<Button>("CancelButton", "Cancel");
  ok_->set_custom_minimum_size({120.0f, 0.0f});
  cancel_->set_custom_minimum_size({120.0f, 0.0f});
  ok_->pressed.connect(this, "confirm", [this] { confirm(); });
  cancel_->pressed.connect(this, "cancel", [this] { cancel(); });
}

void ConfirmationDialog::set_title(std::string title) { title_->set_text(std::move(title)); }
void ConfirmationDialog::set_text(std::string text) { text_->set_text(std::move(text)); }

void ConfirmationDialog::popup_centered(Vec2 min_size) {
  panel_->set_custom_minimum_size(min_size);
  // Recorded only while hidden, so a second call on an open dialog keeps the control focused
  // before it opened, not one of its own buttons.
  if (!is_visible()) {
    GuiService* g = gui();
    focus_before_ = NodeRef<Control>(g ? g->focused() : nullptr);
  }
  set_visible(true);
  // Wrapped text settles its height once it knows its width: lay out twice.
  panel_->size();
  invalidate_all_layouts();
  panel_->set_size({0.0f, 0.0f});
  if (GuiService* g = gui()) g->push_modal(this);
  ok_->grab_focus();
}

void ConfirmationDialog::close() {
  set_visible(false);
  if (GuiService* g = gui()) {
    g->pop_modal(this);
    // Focus goes back only to a control that still exists and is visible. Otherwise it is cleared
    // if it would stay inside the hidden dialog.
    if (Control* back = focus_before_.get(); back && back->is_visible_in_tree())
      back->grab_focus();
    else if (g->focused() && is_ancestor_of(g->focused()))
      g->clear_focus();
  }
  focus_before_.reset();
}

void ConfirmationDialog::confirm() {
  if (!is_visible()) return;
  // Closing comes before the signal, so a handler finds the modal gone and can open this dialog
  // again.
  close();
  confirmed.emit();
}

void ConfirmationDialog::cancel() {
  if (!is_visible()) return;
  close();
  canceled.emit();
}

void ConfirmationDialog::draw(Mesh& mesh) { add_rect(mesh, {{0.0f, 0.0f}, size()}, theme_color("dim")); }

}  // namespace plat
