// RunScene meta progression: starter kits, difficulty tiers and run modifiers.
//
// The rules live in the registries (starter_kits.h, difficulty_tiers.h) and
// the record scripts (VelithKitProgress, VelithTierMastery); this unit is where
// the scene's fields meet them: it fills the menu's kit and tier selectors,
// answers their choices, copies the chosen rows into the run at every reset
// and draws the run modifier. The Holvar Board, meta's other screen, is
// run_scene_holvar_board.cpp.
//
// A kit purchase writes a proposed record first and touches memory only once
// that write holds, so it never outruns the save.
//
// Order of the unit: the kit table's lookups and the kit purchase with its
// dialog, the kit and tier selectors, run application and the modifier draw.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/run_scene.h"
#include "game/run_scene_wiring.h"
#include "platform/strings.h"

namespace game {

namespace {

// == Texts and looks =============================================================

constexpr std::string_view STARTER_KIT_HINT_TOPIC = "starter_kits";
constexpr std::string_view STARTER_KIT_HINT_TITLE = "Starter Kits";
constexpr std::string_view STARTER_KIT_HINT_BODY =
    "Kits change your starting conditions. They lightly nudge Artifact offers and stay local-only.";
constexpr std::string_view DIFFICULTY_HINT_TOPIC = "difficulty_tiers";
constexpr std::string_view DIFFICULTY_HINT_TITLE = "Difficulty Tiers";
// clang-format off
constexpr std::string_view DIFFICULTY_HINT_BODY = "Bank a clear to unlock a tier. Longer runs add cumulative obstacle layers; starting pace and rewards stay fixed.";
// clang-format on
constexpr std::string_view DIFFICULTY_SUMMARY_TOOLTIP =
    "Each starting tier has its own clear distance; banking it unlocks the next start. In-run layers consume "
    "cumulative clear distances and wait for a safe break. The starting tier keeps its speed, rewards and "
    "Artifact timing; speed reaches its cap at 180,000 distance. Artifacts also need fresh Sparks, gates and "
    "active traversal time; pauses and bosses do not count.";
// Used as font_disabled_color on the tier selector, so it colours only entries that
// _populate_difficulty_tier_selector has disabled.
constexpr plat::Color LOCKED_TIER_TEXT_COLOR{0.57f, 0.65f, 0.7f, 1.0f};
constexpr int KIT_PURCHASE_TEXT_FONT_SIZE = 18;  // the purchase dialog's wrapped text

// == Small helpers ================================================================

bool run_is_live(const RunScene& s) { return s.running; }

// Gives the purchase dialog its parent. Without a "HUD" child the scene itself is returned, so the
// result is never null and the caller can chain on it.
plat::Node* hud_node(RunScene& s) {
  plat::Node* hud = s.find_child("HUD");
  return hud ? hud : &s;
}

// Tells whether the clear that a kit asks for is on record. An index outside 0 to KIT_COUNT - 1
// answers false before it can reach the CLEARS array, so callers may pass a lookup result
// unchecked. An empty CLEARS entry means the kit asks for no clear and counts as met.
bool kit_clear_met(const RunScene& s, int kit_index) {
  if (kit_index < 0 || kit_index >= VelithKitProgress::KIT_COUNT) return false;
  const std::string_view clear = VelithKitProgress::CLEARS[static_cast<std::size_t>(kit_index)];
  return clear.empty() || s.tier_mastery.clears.find(clear) != s.tier_mastery.clears.end();
}

}  // namespace

// == Kit purchase ====================================================================

std::span<const StarterKitData> RunScene::_starter_kit_registry() { return starter_kit_registry(); }

const StarterKitData& RunScene::_starter_kit_data(std::string_view kit_id) { return starter_kit_data(kit_id); }

std::int64_t RunScene::_starter_kit_index(std::string_view kit_id) { return starter_kit_index(kit_id); }

bool RunScene::_starter_kit_is_unlocked(std::string_view kit_id) const {
  return starter_kit_is_unlocked(kit_progress, kit_id);
}

// Replaces the selected id with one the registry accepts for the current kit_progress. It changes
// memory only and requests no save. The selector fill and the run application both call it first,
// so neither works from a stale id.
void RunScene::_normalize_selected_starter_kit_for_level() {
  selected_starter_kit_id = std::string(normalized_starter_kit_id(kit_progress, selected_starter_kit_id));
}

// Gate for both the dialog's confirm button and the purchase itself. The scene-state refusals come
// first: a live run or a pending tier mastery blocks buying no matter how many fragments or levels
// the player has. Only then are level, fragments and clears weighed against the kit.
bool RunScene::_kit_can_purchase(std::string_view kit_id) const {
  if (run_is_live(*this)) return false;
  if (pending_tier_mastery) return false;
  // A developer build never buys a kit: its save guard holds for the program's life.
  if (_dev_sandbox_save_guard_active()) return false;
  return VelithKitProgress::eligible(kit_progress, kit_id, player_level, total_holvar_fragments, tier_mastery.clears);
}

// Builds the text shared by the selector tooltips and the purchase dialog. The index goes on
// unchecked because kit_clear_met does the range test.
std::string RunScene::_kit_purchase_description(std::string_view kit_id) const {
  const int index = VelithKitProgress::index(kit_id);
  return kit_purchase_description(kit_id, kit_progress.owns(kit_id), player_level, total_holvar_fragments,
                                  kit_clear_met(*this, index));
}

// Buys a kit as one step: on false, the owned kits, the fragments and the selection are as they
// were, and only last_kit_purchase_notice has changed. True means the kit is owned on return,
// whether it was bought now or before, and the notice tells the two apart.
bool RunScene::_purchase_starter_kit(std::string_view kit_id, const std::string& save_path) {
  note_operation("_purchase_starter_kit");
  // Ownership is tested before eligibility so that a repeated confirm succeeds without charging
  // again. This path leaves the selection alone.
  if (kit_progress.owns(kit_id)) {
    last_kit_purchase_notice = std::string(KIT_ALREADY_OWNED_NOTICE);
    return true;
  }
  // Checked again although the dialog disables its button, because the button reflects the state
  // at the time the dialog was opened, and this method can also be called without it.
  if (!_kit_can_purchase(kit_id)) {
    last_kit_purchase_notice = std::string(KIT_PURCHASE_UNAVAILABLE_NOTICE);
    return false;
  }
  const StarterKitData& kit = starter_kit_data(kit_id);
  // The price is read only after the eligibility check, since the cast index goes straight into
  // COSTS.
  const std::int64_t price = VelithKitProgress::COSTS[static_cast<std::size_t>(VelithKitProgress::index(kit_id))];
  // The proposed record is the whole record that would be saved now, with the
  // purchase applied to the copy only: memory changes once the write holds.
  KitProgressState proposed_kits = kit_progress;
  proposed_kits.owned[std::string(kit_id)] = true;
  plat::Json proposed = _progress_save_data();
  // Three entries of the record are replaced and the rest stays as _progress_save_data gave it.
  // With 50 fragments and a price of 20, the record says 30 here while memory still says 50;
  // memory follows to 30 only after the write succeeds.
  proposed["kit_progress"] = proposed_kits.to_json();
  proposed["total_holvar_fragments"] = total_holvar_fragments - price;
  proposed["selected_starter_kit_id"] = std::string(kit_id);
  if (!_write_progress_data(proposed, save_path)) {
    last_kit_purchase_notice = std::string(KIT_PURCHASE_NOT_SAVED_NOTICE);
    return false;
  }
  // Moving is fine here because the proposed state has already been serialised into the record.
  // These three assignments must mirror the three entries replaced above, or memory and save would
  // disagree until the next save.
  kit_progress = std::move(proposed_kits);
  total_holvar_fragments -= price;
  selected_starter_kit_id = std::string(kit_id);
  last_kit_purchase_notice = kit_purchase_success_notice(kit);
  // The refreshes come after the assignments because the selector fill normalises the selection
  // against kit_progress and reads ownership for its entries.
  _populate_starter_kit_selector();
  _update_holvar_board_ui();
  _update_results_ui();
  _update_build_identity_labels();
  return true;
}

void RunScene::_confirm_kit_purchase() {
  note_operation("_confirm_kit_purchase");
  // A copy, not a reference: _show_kit_purchase assigns kit_purchase_requested again, and the id
  // is still needed after that call for the description.
  const std::string kit_id = kit_purchase_requested;
  if (_purchase_starter_kit(kit_id)) {
    _update_hud(last_kit_purchase_notice);
    return;
  }
  // On failure the dialog is opened again first, since that call sets the plain description. The
  // text is then replaced with the failure notice on top, and swapping the two steps would lose
  // the notice.
  _show_kit_purchase(kit_id);
  if (auto* dialog = kit_purchase_dialog.get())
    dialog->set_text(last_kit_purchase_notice + "\n\n" + _kit_purchase_description(kit_id));
}

// Opens the dialog for one kit, including a kit that cannot be bought yet, so the player can read
// its requirements. It does nothing during a live run.
void RunScene::_show_kit_purchase(std::string_view kit_id) {
  note_operation("_show_kit_purchase");
  if (run_is_live(*this)) return;
  plat::ConfirmationDialog* dialog = kit_purchase_dialog.get();
  // Built on first use and reused while the handle still resolves. Connecting inside this branch
  // gives each dialog a single handler; connecting at every opening could make one press confirm
  // several times.
  if (!dialog) {
    dialog = hud_node(*this)->make_child<plat::ConfirmationDialog>("KitPurchaseDialog");
    dialog->set_title(std::string(KIT_PURCHASE_TITLE));
    dialog->set_cancel_text("Cancel");
    dialog->text_label()->add_theme_font_size_override("font_size", KIT_PURCHASE_TEXT_FONT_SIZE);
    dialog->hide();
    dialog->confirmed.connect(this, "kit_purchase_confirm", [this] { _confirm_kit_purchase(); });
    kit_purchase_dialog = dialog;
  }
  // The confirmed handler captures only the scene, so this field is how it learns which kit is
  // meant. It must be set before the dialog is shown.
  kit_purchase_requested = std::string(kit_id);
  dialog->set_text(_kit_purchase_description(kit_id));
  dialog->set_ok_text(std::string(KIT_PURCHASE_CONFIRM));
  dialog->ok_button()->set_disabled(!_kit_can_purchase(kit_id));
  dialog->popup_centered();
}

// == Kit and tier selectors ===========================================================

void RunScene::_on_starter_kit_selected(std::int64_t index) {
  note_operation("_on_starter_kit_selected");
  // The item index is used directly as a position in STARTER_KITS, which holds because
  // _populate_starter_kit_selector adds its entries in registry order.
  if (run_is_live(*this) || index < 0 || index >= static_cast<std::int64_t>(STARTER_KITS.size())) return;
  const StarterKitData& kit = STARTER_KITS[static_cast<std::size_t>(index)];
  if (!_starter_kit_is_unlocked(kit.id)) {
    // A locked pick must not stay visible as the choice, so the selector is set back to the kit
    // still selected before the purchase dialog opens.
    if (plat::OptionButton* option = starter_kit_option.get())
      option->select(starter_kit_index(selected_starter_kit_id));
    _show_kit_purchase(kit.id);
    return;
  }
  selected_starter_kit_id = std::string(kit.id);
  _request_progress_save();  // a refused save keeps the choice in memory and is shown once
  _update_starter_kit_summary();
  _update_hud(plat::format("Starter kit selected: %s", kit.name));
  _show_tutorial_hint(std::string(STARTER_KIT_HINT_TOPIC), std::string(STARTER_KIT_HINT_TITLE),
                      std::string(STARTER_KIT_HINT_BODY), TUTORIAL_HINT_DEFAULT_DURATION, false);
}

void RunScene::_on_difficulty_tier_selected(std::int64_t index) {
  note_operation("_on_difficulty_tier_selected");
  if (index < 0 || index >= static_cast<std::int64_t>(DIFFICULTY_TIERS.size())) return;
  const DifficultyTierData& tier = DIFFICULTY_TIERS[static_cast<std::size_t>(index)];
  // A refused pick refills the whole selector, which restores the entry for the selected tier. The
  // kit handler instead ignores input outright during a live run.
  if (run_is_live(*this) || !VelithTierMastery::can_start(tier_mastery, tier.id)) {
    _populate_difficulty_tier_selector();  // the visible choice snaps back
    return;
  }
  selected_difficulty_tier_id = std::string(tier.id);
  _request_progress_save();  // a refused save keeps the choice in memory and is shown once
  _update_difficulty_tier_summary();
  _update_hud(plat::format("Difficulty selected: %s", tier.name));
  _show_tutorial_hint(std::string(DIFFICULTY_HINT_TOPIC), std::string(DIFFICULTY_HINT_TITLE),
                      std::string(DIFFICULTY_HINT_BODY), TUTORIAL_HINT_DEFAULT_DURATION, false);
}

// Rebuilds the kit list from the registry and current ownership. Locked kits stay selectable,
// unlike locked tiers, because picking one is what opens the purchase dialog.
void RunScene::_populate_starter_kit_selector() {
  plat::OptionButton* option = starter_kit_option.get();
  if (!option) return;
  option->clear_items();
  _normalize_selected_starter_kit_for_level();
  for (std::size_t i = 0; i < STARTER_KITS.size(); ++i) {
    const StarterKitData& kit = STARTER_KITS[i];
    option->add_item(starter_kit_selector_entry(kit, kit_progress.owns(kit.id)));
    option->set_item_tooltip(static_cast<int>(i), _kit_purchase_description(kit.id));
  }
  option->select(starter_kit_index(selected_starter_kit_id));
  _update_starter_kit_summary();
}

// Rebuilds the tier list, disabling each tier that cannot be started and giving it a tooltip.
// Entry positions equal registry positions, which _on_difficulty_tier_selected relies on.
void RunScene::_populate_difficulty_tier_selector() {
  plat::OptionButton* option = difficulty_tier_option.get();
  if (!option) return;
  option->clear_items();
  option->add_theme_color_override("font_disabled_color", LOCKED_TIER_TEXT_COLOR);
  for (std::size_t i = 0; i < DIFFICULTY_TIERS.size(); ++i) {
    const DifficultyTierData& tier = DIFFICULTY_TIERS[i];
    const bool available = VelithTierMastery::can_start(tier_mastery, tier.id);
    option->add_item(difficulty_tier_entry_text(tier, available));
    if (!available) {
      option->set_item_disabled(static_cast<int>(i), true);
      option->set_item_tooltip(static_cast<int>(i), difficulty_tier_locked_tooltip(tier));
    }
  }
  // Must come before select, so that the entry shown is a startable tier. The fallback changes
  // memory only and requests no save here.
  if (!VelithTierMastery::can_start(tier_mastery, selected_difficulty_tier_id))
    selected_difficulty_tier_id = std::string(DEFAULT_DIFFICULTY_TIER_ID);
  option->select(difficulty_tier_index(selected_difficulty_tier_id));
  _update_difficulty_tier_summary();
}

// Tints both the label and the selector with the kit's accent colour. If the label is missing, the
// selector's tint is skipped too.
void RunScene::_update_starter_kit_summary() {
  plat::Label* label = starter_kit_summary_label.get();
  if (!label) return;
  const StarterKitData& kit = starter_kit_data(selected_starter_kit_id);
  label->set_self_modulate(kit.accent_color);
  if (plat::OptionButton* option = starter_kit_option.get()) option->set_self_modulate(kit.accent_color);
  label->set_text(starter_kit_summary_text(kit, all_starter_kits_owned(kit_progress)));
}

void RunScene::_update_difficulty_tier_summary() {
  plat::Label* label = difficulty_tier_summary_label.get();
  if (!label) return;
  label->set_text(difficulty_tier_summary_text(difficulty_tier_data(selected_difficulty_tier_id),
                                               tier_mastery.legacy_rank));
  label->set_tooltip_text(std::string(DIFFICULTY_SUMMARY_TOOLTIP));
}

// == Run application and the modifier draw ===============================================

void RunScene::_apply_selected_starter_kit_to_run() {
  // Normalised again because a reset can come without the selector having been filled, and that
  // fill does nothing when the option control is absent.
  _normalize_selected_starter_kit_for_level();
  const StarterKitData& kit = starter_kit_data(selected_starter_kit_id);
  // The row is copied field by field into the run's own state, so a later change of selection does
  // not alter these values until this method runs again. A new registry column has to be copied
  // here as well to reach the run.
  active_starter_kit_id = std::string(kit.id);
  active_starter_kit_name = std::string(kit.name);
  active_starter_kit_summary = std::string(kit.summary);
  active_starter_kit_symbol = std::string(kit.symbol);
  active_starter_kit_accent_color = kit.accent_color;
  starter_kit_starting_shards = kit.starting_shards;
  starter_kit_starting_ammo_bonus = kit.starting_ammo_bonus;
  starter_kit_max_ammo_bonus = kit.max_ammo_bonus;
  starter_kit_shield_charges = kit.shield_charges;
  starter_kit_pickup_radius_bonus = kit.pickup_radius_bonus;
  starter_kit_dash_cooldown_reduction = kit.dash_cooldown_reduction;
  starter_kit_bias_category = std::string(kit.bias_category);
  starter_kit_bias_path = std::string(kit.bias_path);
  starter_kit_bias_weight = kit.bias_weight;
  starter_kit_reward_multiplier = kit.reward_multiplier;
}

void RunScene::_apply_selected_difficulty_tier_to_run() {
  // Same fallback as in the selector, repeated so that a run cannot start on a locked tier when
  // the menu was never filled.
  if (!VelithTierMastery::can_start(tier_mastery, selected_difficulty_tier_id))
    selected_difficulty_tier_id = std::string(DEFAULT_DIFFICULTY_TIER_ID);
  const DifficultyTierData& tier = difficulty_tier_data(selected_difficulty_tier_id);
  // Three ids start equal but are separate fields, so the encounter and boss tiers can be changed
  // without touching the tier the run started on.
  active_difficulty_tier_id = std::string(tier.id);
  active_encounter_tier_id = std::string(tier.id);
  boss_encounter_tier_id = std::string(tier.id);
  active_difficulty_tier_name = std::string(tier.name);
  active_difficulty_tier_summary = std::string(tier.summary);
  difficulty_pressure_multiplier = tier.pressure;
  difficulty_reward_multiplier = tier.reward;
  difficulty_density_multiplier = tier.density;
  // The tier's speed goes into two fields: for a tier with speed 1.2, both the multiplier and the
  // base scale start at 1.2, and either can then change without the other.
  difficulty_speed_multiplier = tier.speed;
  difficulty_base_speed_scale = tier.speed;
  difficulty_safe_gap_multiplier = tier.safe_gap;
  difficulty_negative_artifact_multiplier = tier.negative;
  difficulty_upgrade_shard_bonus = tier.upgrade_shards;
  difficulty_upgrade_gate_bonus = tier.upgrade_gates;
}

void RunScene::_choose_run_modifier_for_run() {
  // Weighted draw: the roll spans 0 to the sum of the weights, and run_modifier_for_roll turns it
  // into a row. Taking the total from the registry means a changed weight needs no edit here. Each
  // call uses up one number from run_modifier_rng, so an extra call shifts that generator's later
  // results.
  const double roll = run_modifier_rng.randf_range(0.0, run_modifier_total_weight());
  const RunModifierData& modifier = run_modifier_for_roll(roll);
  current_run_modifier_id = std::string(modifier.id);
  current_run_modifier_name = std::string(modifier.name);
  current_run_modifier_summary = std::string(modifier.summary);
  current_run_modifier_pressure_multiplier = modifier.pressure;
  current_run_modifier_reward_multiplier = modifier.reward;
}

}  // namespace game
