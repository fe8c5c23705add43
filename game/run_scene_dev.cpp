// Developer tools of the run scene: the sandbox overlay and the developer
// panel. Only builds with the developer feature have them; everywhere else the
// builders leave the HUD untouched.
#include "game/developer_panel.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/flags.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

constexpr int OVERLAY_FONT_SIZE = 14;
constexpr plat::Color OVERLAY_TINT{1.0f, 0.58f, 0.24f, 1.0f};

// Visible exactly while the build has the feature and the sandbox is active.
void update_dev_sandbox_overlay(RunScene& s) {
  plat::Label* label = s.dev_sandbox_overlay_label.get();
  if (!label) return;
  const bool show = plat::has_feature(DEV_SANDBOX_FEATURE) && s.dev_sandbox_active;
  label->set_visible(show);
  if (!show) return;
  label->set_text(plat::format("%s | %s | Stage %d Part %d/%d | Seed %d | Invincible %s", DEV_SANDBOX_OVERLAY_TEXT,
                               s.dev_sandbox_status, s.current_stage, s.current_stage_part,
                               s.current_stage_part_count, s.current_run_seed,
                               s.dev_sandbox_invincible ? "ON" : "OFF"));
}

}  // namespace

void RunScene::_ensure_dev_sandbox_overlay_ui() {
  if (!plat::has_feature(DEV_SANDBOX_FEATURE)) return;
  plat::Node* hud = find_child("HUD");
  if (!hud) return;
  if (!dev_sandbox_overlay_label) {
    auto* label = hud->make_child<plat::Label>("DevSandboxOverlayLabel");
    label->set_horizontal_alignment(plat::HAlign::Center);
    label->set_vertical_alignment(plat::VAlign::Center);
    label->set_font_size(OVERLAY_FONT_SIZE);
    label->set_font_color(OVERLAY_TINT);
    label->set_mouse_filter(plat::MouseFilter::Ignore);
    label->set_rect({{240.0f, 650.0f}, {800.0f, 24.0f}});
    label->hide();
    dev_sandbox_overlay_label = label;
  }
  update_dev_sandbox_overlay(*this);
}

void RunScene::_ensure_developer_panel_ui() {
  if (!plat::has_feature(DEV_SANDBOX_FEATURE)) return;
  plat::Node* hud = find_child("HUD");
  if (!hud) return;
  if (!developer_panel) {
    auto* panel = hud->make_child<DeveloperPanel>("DeveloperPanel");
    panel->configure(this);
    developer_panel = panel;
  }
  if (auto* panel = dynamic_cast<DeveloperPanel*>(developer_panel.get())) panel->set_visible(dev_sandbox_active);
}

}  // namespace game
