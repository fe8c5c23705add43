// The developer panel's controls, one row each, top to bottom.
#include "game/dev/developer_panel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/course/encounter_policy.h"
#include "game/run_scene.h"
#include "platform/strings.h"

namespace game {

namespace {

using namespace plat;

constexpr Color PANEL_BACK{0.06f, 0.07f, 0.09f, 0.94f};
constexpr Color PANEL_BORDER{1.0f, 0.58f, 0.24f, 1.0f};
constexpr float ROW_CAPTION_MIN_WIDTH = 66.0f;
constexpr float STATE_MIN_HEIGHT = 58.0f;
constexpr float BOTTOM_MARGIN = 10.0f;  // inside the border, below the column
constexpr const char* NOT_BUILT_TOOLTIP = "Not built yet: the scene offers no %s.";

// Adds a horizontal row to the column. A caption becomes a label named after the row, such as
// SpawnRowCaption, with a minimum width so that the controls of captioned rows line up; without a
// caption the controls start at the left edge.
HBoxContainer* row(Node* column, const char* name, const char* caption = nullptr) {
  auto* r = column->make_child<HBoxContainer>(name);
  r->set_separation(6.0f);
  if (caption) {
    auto* l = r->make_child<Label>(std::string(name) + "Caption", caption);
    l->set_custom_minimum_size({ROW_CAPTION_MIN_WIDTH, 0.0f});
    l->set_vertical_alignment(VAlign::Center);
  }
  return r;
}

// A whole-number spin box from first to last, with a caption prefix.
SpinBox* number_spin(Node* parent, const char* name, int first, int last, int start, const char* prefix) {
  auto* spin = parent->make_child<SpinBox>(name);
  spin->set_min(first);
  spin->set_max(last);
  spin->set_step(1.0);
  // The start value is set without a signal, so building the panel does not look like a user's
  // edit.
  spin->set_value_no_signal(start);
  if (*prefix) spin->set_prefix(prefix);
  return spin;
}

// Rounds to the nearest whole number instead of cutting off, so a stored 2.9999 still reads as 3.
// A missing spin box reads as 0.
int whole(const SpinBox* spin) { return spin ? static_cast<int>(std::lround(spin->value())) : 0; }

}  // namespace

DeveloperPanel::DeveloperPanel(std::string name) : Panel(std::move(name)) {}

// Built once, on first use. The three entries that are not patterns come last, and the texts
// double as the arguments the Spawn button sends, so changing one changes the command as well.
const std::vector<std::string_view>& DeveloperPanel::spawn_names() {
  // The course patterns in the catalogue's order, all but Target Practice.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const PatternDescriptor& row : CindralEncounterPolicy::descriptors())
      if (row.id != PatternId::target_practice) out.push_back(row.name);
    out.insert(out.end(), {SPAWN_BOSS, SPAWN_HOLVAR_GATE, SPAWN_UPGRADE_CHOICE});
    return out;
  }();
  return names;
}

// Pairs each control's node name with an operation it needs. A control that needs two operations
// has two rows, and lacking either one is enough to disable it. The names must match those given
// in build_controls, because a name that finds no control is skipped silently there.
const std::vector<DeveloperPanel::ControlOperation>& DeveloperPanel::control_operations() {
  static const std::vector<ControlOperation> rows = {
      {"Stage", "dev_set_location"},         {"Part", "dev_set_location"},
      {"Jump", "dev_set_location"},
      // The Artifact list is filled from the registry; Apply needs both.
      {"Upgrade", "_upgrade_registry"},      {"Upgrade", "dev_set_upgrade"},
      {"Level", "_upgrade_registry"},        {"Level", "dev_set_upgrade"},
      {"ApplyUpgrade", "_upgrade_registry"}, {"ApplyUpgrade", "dev_set_upgrade"},
      {"MaxAllUpgrades", "dev_set_all_upgrades"},
      {"ClearAllUpgrades", "dev_set_all_upgrades"},
      {"Spawn", "dev_spawn"},                {"SpawnNow", "dev_spawn"},
      {"Invincible", "dev_set_feature"},     {"FreezeWorld", "dev_set_feature"},
      {"FullHealth", "dev_spawn"},           {"FullAmmo", "dev_spawn"},
      {"RunSparks", "dev_spawn"},            {"HolvarFragments", "dev_spawn"},
      {"RefreshState", "dev_state_snapshot"},
      {"CaptureScreenshot", "dev_capture_screenshot"}, {"CaptureScreenshot", "dev_state_snapshot"},
  };
  return rows;
}

bool DeveloperPanel::host_offers(std::string_view operation) {
  for (std::string_view n : RunScene::operation_names())
    if (n == operation) return true;
  return false;
}

// The host is stored first because building the controls and the closing refresh both lead to code
// that may read it. With a null host the panel still gets its controls, but the refresh returns at
// once and commands do nothing.
void DeveloperPanel::configure(RunScene* developer_host) {
  host = developer_host;
  set_name("DeveloperPanel");
  show();
  set_mouse_filter(MouseFilter::Stop);
  set_z_index(DRAW_ORDER);
  set_process(true);
  if (!find_child("Column")) build_controls();
  _refresh_state();
}

// Builds the rows from top to bottom and keeps handles to the controls that later code reads or
// updates. The check for missing operations has to come last, since it looks the controls up by
// name among the finished rows.
void DeveloperPanel::build_controls() {
  StyleBoxFlat box;
  box.bg = PANEL_BACK;
  box.border_color = PANEL_BORDER;
  box.set_border_width_all(2.0f);
  add_theme_stylebox_override("panel", box);
  set_rect({{16.0f, 150.0f}, {560.0f, 420.0f}});

  auto* margin = make_child<MarginContainer>("Margin");
  margin->set_anchors_preset(LayoutPreset::FullRect);
  margin->set_margins(12.0f, 10.0f, 12.0f, BOTTOM_MARGIN);
  auto* column = margin->make_child<VBoxContainer>("Column");
  column->set_separation(6.0f);

  auto* title = column->make_child<Label>("Title", "DEVELOPER HARNESS • SAVE-GUARDED");
  title->set_horizontal_alignment(HAlign::Center);
  title->set_font_size(19);
  auto* hint = column->make_child<Label>("Hint", "F12 panel • F10 active • every command is local and non-persistent");
  hint->set_horizontal_alignment(HAlign::Center);
  hint->set_font_size(11);

  auto* state = row(column, "State", "State");
  auto* text = state->make_child<Label>("StateText");
  text->set_autowrap(true);
  text->set_custom_minimum_size({0.0f, STATE_MIN_HEIGHT});
  text->set_font_size(12);
  text->set_size_flags_horizontal(kSizeExpandFill);
  state_label = text;

  auto* location = row(column, "LocationRow", "Location");
  stage_spin = number_spin(location, "Stage", 1, 50, 1, "S ");
  part_spin = number_spin(location, "Part", 1, 8, 1, "P ");
  location->make_child<Button>("Jump", "Jump")->pressed.connect(this, "jump", [this] {
    // Stage and part travel together as text, for example "12" and "3", because call_host takes
    // its arguments as strings.
    call_host("dev_set_location", {format("%d", whole(stage_spin.get())), format("%d", whole(part_spin.get()))});
    _refresh_state();
  });

  auto* upgrade = row(column, "UpgradeRow", "Artifact");
  upgrade_option = upgrade->make_child<OptionButton>("Upgrade");
  // One item per registry row: its display name shown, its id kept.
  upgrade_item_ids.clear();
  if (host_offers("_upgrade_registry")) {
    for (const UpgradeData& r : RunScene::_upgrade_registry()) {
      // The item's id is its index in upgrade_item_ids, read before the matching id is appended:
      // the third row gets item id 2 and its upgrade id lands at index 2. Adding to one list
      // without the other would make Apply send the wrong Artifact.
      upgrade_option->add_item(std::string(r.name), static_cast<int>(upgrade_item_ids.size()));
      upgrade_item_ids.emplace_back(r.id_text());
    }
    if (!upgrade_item_ids.empty()) upgrade_option->select(0);
  }
  upgrade_level_spin = number_spin(upgrade, "Level", 0, 20, 1, "");
  upgrade->make_child<Button>("ApplyUpgrade", "Apply")->pressed.connect(this, "apply", [this] {
    const OptionButton* o = upgrade_option.get();
    // An empty list or no selection gives -1, which skips the command and leaves just the refresh.
    // The test below also keeps the index inside upgrade_item_ids.
    const int item = o && o->item_count() > 0 && o->selected() >= 0 ? o->selected_id() : -1;
    if (item >= 0 && static_cast<std::size_t>(item) < upgrade_item_ids.size())
      call_host("dev_set_upgrade",
                {upgrade_item_ids[static_cast<std::size_t>(item)], format("%d", whole(upgrade_level_spin.get()))});
    _refresh_state();
  });

  auto* all = row(column, "AllUpgradeRow");
  all->make_child<Button>("MaxAllUpgrades", "MAX ALL ARTIFACTS")->pressed.connect(this, "max_all", [this] {
    call_host("dev_set_all_upgrades", {"true"});
    _refresh_state();
  });
  all->make_child<Button>("ClearAllUpgrades", "CLEAR ALL")->pressed.connect(this, "clear_all", [this] {
    call_host("dev_set_all_upgrades", {"false"});
    _refresh_state();
  });

  auto* spawn = row(column, "SpawnRow", "Spawn");
  spawn_option = spawn->make_child<OptionButton>("Spawn");
  for (std::string_view n : spawn_names()) spawn_option->add_item(std::string(n));
  spawn_option->select(0);
  spawn->make_child<Button>("SpawnNow", "Spawn")->pressed.connect(this, "spawn", [this] {
    OptionButton* o = spawn_option.get();
    // Sends the item's visible text itself as the name to spawn, with no separate id list as the
    // Artifact row has.
    if (o->item_count() > 0 && o->selected() >= 0) call_host("dev_spawn", {o->item_text(o->selected())});
    _refresh_state();
  });

  auto* features = row(column, "FeatureRow");
  invincible_check = features->make_child<CheckBox>("Invincible", "Invincible");
  invincible_check->set_toggle_mode(true);
  // Reports the player's click to the game, then lets the refresh set the box from the snapshot.
  // If the game did not take the switch, the box therefore falls back to the real state.
  invincible_check->toggled.connect(this, "invincible", [this](bool on) {
    call_host("dev_set_feature", {"invincible", on ? "true" : "false"});
    _refresh_state();
  });
  freeze_check = features->make_child<CheckBox>("FreezeWorld", "Freeze world");
  freeze_check->set_toggle_mode(true);
  freeze_check->toggled.connect(this, "freeze_world", [this](bool on) {
    call_host("dev_set_feature", {"freeze_world", on ? "true" : "false"});
    _refresh_state();
  });

  auto* resources = row(column, "ResourceRow");
  const std::pair<const char*, const char*> grants[] = {{"FullHealth", "Full HP"},
                                                        {"FullAmmo", "Full Ammo"},
                                                        {"RunSparks", "+10 Sparks"},
                                                        {"HolvarFragments", "+10 Fragments"}};
  // Runs parallel to grants, so both must keep the same order: index 2 joins the RunSparks button
  // to the argument "run_sparks".
  const char* grant_ids[] = {"full_health", "full_ammo", "run_sparks", "holvar_fragments"};
  for (std::size_t i = 0; i < 4; ++i) {
    // A copy for each button, captured by value, because the handler runs long after this loop has
    // ended. The same text names the connection.
    std::string id = grant_ids[i];
    resources->make_child<Button>(grants[i].first, grants[i].second)->pressed.connect(this, id, [this, id] {
      call_host("dev_spawn", {id});
      _refresh_state();
    });
  }

  auto* actions = row(column, "ActionRow");
  actions->make_child<Button>("RefreshState", "Refresh State")->pressed.connect(this, "refresh",
                                                                                  [this] { _refresh_state(); });
  actions->make_child<Button>("CaptureScreenshot", "Capture PNG")->pressed.connect(this, "capture",
                                                                                    [this] { capture(); });
  actions->make_child<Button>("ClosePanel", "Hide (F12)")->pressed.connect(this, "hide", [this] { hide(); });

  // The sandbox's whole key help, once F1 asks for it.
  auto* help = column->make_child<Label>("HelpText");
  help->set_autowrap(true);
  help->set_font_size(11);
  help->hide();
  help_label = help;

  // Controls whose operation the scene does not offer yet stay disabled and say so.
  std::vector<std::pair<Control*, std::string>> missing;  // each control with the operations it lacks
  // Gathers all lacking operations under one entry per control, so that the tooltip names them
  // together. If both Artifact operations were absent, ApplyUpgrade would list "_upgrade_registry,
  // dev_set_upgrade" instead of just the last one found.
  for (const ControlOperation& row : control_operations()) {
    auto* control = dynamic_cast<Control*>(find_descendant(row.control));
    if (!control || host_offers(row.operation)) continue;
    auto it = std::find_if(missing.begin(), missing.end(), [control](const auto& m) { return m.first == control; });
    if (it == missing.end()) missing.emplace_back(control, std::string(row.operation));
    else it->second += ", " + std::string(row.operation);
  }
  for (const auto& [control, operations] : missing) {
    if (auto* button = dynamic_cast<Button*>(control)) button->set_disabled(true);
    if (auto* spin = dynamic_cast<SpinBox*>(control)) spin->set_editable(false);
    control->set_tooltip_text(format(NOT_BUILT_TOOLTIP, operations));
  }
}

// Commands are sent by name, and both the result and the error text are dropped. What a command
// achieved shows up through the refresh that the callers run afterwards.
void DeveloperPanel::call_host(std::string_view operation, const std::vector<std::string>& args) {
  RunScene* h = host.get();
  if (!h) return;
  std::string error;
  (void)h->call_operation(operation, args, &error);
}

std::string DeveloperPanel::state_text(const DevStateSnapshot& v) {
  return format("Stage %d Part %d/%d • Distance %d • HP %d • Ammo %d/%d\n"
                "Pattern: %s • Boss %s • Gate %s • Artifacts %d • Seed %d",
                v.stage, v.part, v.part_count, v.distance, v.health, v.ammo, v.max_ammo, v.pattern,
                v.boss ? "ON" : "OFF", v.holvar_gate ? "OPEN" : "closed", v.upgrade_total, v.seed);
}

// Pulls one snapshot and fills both the text and the boxes from it, so they describe the same
// moment. Without a host or the snapshot operation, the controls keep what they showed before.
void DeveloperPanel::_refresh_state() {
  RunScene* h = host.get();
  if (!h || !host_offers("dev_state_snapshot")) return;
  const DevStateSnapshot snapshot = h->dev_state_snapshot();
  if (Label* text = state_label.get()) text->set_text(state_text(snapshot));
  // The boxes follow the game without calling back into it.
  if (CheckBox* c = invincible_check.get()) c->set_pressed_no_signal(snapshot.invincible);
  if (CheckBox* c = freeze_check.get()) c->set_pressed_no_signal(snapshot.freeze_world);
}

// The refresh comes before the capture line is added because it rewrites the whole label. For the
// same reason the line lasts only until the next refresh. An empty path adds nothing.
void DeveloperPanel::capture() {
  RunScene* h = host.get();
  const std::string path = h ? h->dev_capture_screenshot("panel") : std::string();
  _refresh_state();
  if (Label* text = state_label.get(); text && !path.empty()) text->set_text(text->text() + "\n" + format("Capture: %s", path));
}

void DeveloperPanel::fit_to_content() {
  // The panel is no container: it grows by its minimum, to what its column
  // needs. A wrapped line's height follows its width, known once laid out, so
  // the frame update fits again while the help shows, down to its last line.
  const auto* margin = dynamic_cast<const Control*>(find_child("Margin"));
  float want = margin ? margin->minimum_size().y : 0.0f;
  if (const Label* help = help_label.get(); help && help->is_visible()) {
    // Measures from the panel's top to the help's last line plus the margin. With the panel at y
    // 150 and help starting at 480 with a height of 90, that is 480 + 90 + 10 - 150 = 430.
    const Rect2 lines = help->global_rect();
    want = std::max(want, lines.position.y + lines.size.y + BOTTOM_MARGIN - global_rect().position.y);
  }
  // Written only when the height changes, since this runs every frame while the help shows.
  if (custom_minimum_size().y != want) set_custom_minimum_size({0.0f, want});
}

// While the panel has stepped aside for a dialog, the help is filled in but the panel stays
// hidden; process brings both back when the dialog closes, provided the sandbox is still active.
void DeveloperPanel::show_help(std::string_view text) {
  if (Label* help = help_label.get()) {
    help->set_text(std::string(text));
    help->show();
  }
  fit_to_content();
  if (!yielded_to_modal) show();
}

// Visibility is tested through the whole tree, so a dialog inside a hidden parent does not count
// as open. Neither does a dialog that does not exist.
bool DeveloperPanel::host_modal_open() const {
  const RunScene* h = host.get();
  if (!h) return false;
  const auto open = [](const Control* c) { return c && c->is_visible_in_tree(); };
  return open(h->reset_confirmation_panel.get()) || open(h->arcade_name_panel.get());
}

void DeveloperPanel::visibility_changed() {
  Panel::visibility_changed();
  // Hidden by the player (or the sandbox), the help goes with the panel.
  if (!is_visible() && !yielded_to_modal) {
    if (Label* help = help_label.get()) help->hide();
    fit_to_content();
  }
}

void DeveloperPanel::process(double delta) {
  // A modal dialog takes the screen's clicks: step aside while it is open.
  const bool modal = host_modal_open();
  if (modal && !yielded_to_modal && is_visible()) {
    // Set before hide, because visibility_changed reads it to tell this hiding from the player's
    // own and so keeps the help open. It is set only for a visible panel, so one the player had
    // already hidden does not pop up when the dialog closes.
    yielded_to_modal = true;
    hide();
  } else if (!modal && yielded_to_modal) {
    yielded_to_modal = false;
    const RunScene* h = host.get();
    // The sandbox may have ended while the dialog was open, in which case the panel stays hidden.
    set_visible(h && h->dev_sandbox_active);
  }
  if (const Label* help = help_label.get(); help && help->is_visible()) fit_to_content();
  refresh_timer -= delta;
  if (refresh_timer > 0.0) return;
  // Restarts from the full interval instead of adding to the remainder, so one long frame causes a
  // single refresh and not a burst of them.
  refresh_timer = REFRESH_SECONDS;
  _refresh_state();
}

}  // namespace game
