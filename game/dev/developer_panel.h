// The developer panel: an in-game harness of developer builds, built in code.
//
// It has no game logic of its own. Every control calls a developer function
// of its host (the run scene) by name and then refreshes the state text; the
// host creates it under the HUD and shows or hides it with the sandbox. The
// panel never writes progress itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/dev/dev_state_snapshot.h"
#include "platform/node.h"
#include "platform/ui/ui.h"

namespace game {

class RunScene;

class DeveloperPanel : public plat::Panel {
 public:
  static constexpr int DRAW_ORDER = 100;        // above every other HUD element
  static constexpr double REFRESH_SECONDS = 0.25;

  explicit DeveloperPanel(std::string name = "DeveloperPanel");
  const char* type_name() const override { return "DeveloperPanel"; }

  // Keeps the host, names and shows the panel, stops the pointer, builds the
  // controls (once) and refreshes the state text.
  void configure(RunScene* developer_host);

  // The state text from the host's snapshot; nothing while the host cannot
  // answer one.
  void _refresh_state();

  // Steps aside while a modal dialog is open, and counts the refresh timer
  // down, also while hidden.
  void process(double delta) override;
  void visibility_changed() override;

  // The spawn list: nineteen course patterns and the three special names.
  static const std::vector<std::string_view>& spawn_names();
  static constexpr std::string_view SPAWN_BOSS = "Boss";
  static constexpr std::string_view SPAWN_HOLVAR_GATE = "Holvar Gate";
  static constexpr std::string_view SPAWN_UPGRADE_CHOICE = "Upgrade Choice";

  // Which host operation each control calls (a control may need several;
  // every action also reads the snapshot for its state refresh). A control
  // whose operation the scene does not offer is built disabled, with a
  // tooltip that says so, so that no control silently does nothing.
  struct ControlOperation {
    std::string_view control;    // node name inside the panel
    std::string_view operation;  // the host's operation by name
  };
  static const std::vector<ControlOperation>& control_operations();
  // Whether the host offers the operation by name (the scene's operation table).
  static bool host_offers(std::string_view operation);

  // The state text: two lines from the host's snapshot.
  static std::string state_text(const DevStateSnapshot& snapshot);

  // The sandbox's whole key help, word-wrapped under the state text until the
  // panel is hidden; shows the panel.
  void show_help(std::string_view text);
  // Calls the screenshot and adds its "Capture: <path>" line to the state text.
  void capture();

  // Whether a modal dialog (reset confirmation, score name entry) is open:
  // the panel then steps aside, hidden, so the dialog's backdrop takes every
  // click, and comes back when the dialog closes.
  bool host_modal_open() const;
  bool yielded_to_modal = false;

  plat::NodeRef<RunScene> host;
  plat::NodeRef<plat::SpinBox> stage_spin, part_spin, upgrade_level_spin;
  plat::NodeRef<plat::OptionButton> upgrade_option, spawn_option;
  plat::NodeRef<plat::Label> state_label, help_label;
  // The upgrade id of each Artifact list item, by the item's id.
  std::vector<std::string> upgrade_item_ids;
  plat::NodeRef<plat::CheckBox> invincible_check, freeze_check;
  double refresh_timer = 0.0;

 private:
  void build_controls();
  // Tall enough for the column, help included.
  void fit_to_content();
  // Calls a host operation by name; its answer is ignored.
  void call_host(std::string_view operation, const std::vector<std::string>& args = {});
};

}  // namespace game
