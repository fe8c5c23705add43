// The upgrade offer: when the upgrade cycle completes the run stops and
// offers up to three different Artifacts, or a skip.
//
// Each slot is drawn in two steps from upgrade_rng: first a rarity, by the
// stage's rarity shares among the rarities that still have a valid
// candidate, then one candidate of that rarity by weight. A row's weight
// grows with the stage past its own minimum, the starter kit's bias and the
// build's momentum in its category, and shrinks once it is held or was
// offered lately, so offers drift toward a coherent build without repeating
// themselves. At the second offer of a run the two burst specialisations take
// slots 1 and 2 (the slot draws still happen, so the generator's sequence does
// not depend on the window).
//
// A pick (run_scene_upgrade_effects.cpp) and a skip both end the offer through
// _end_upgrade_offer: it closes, raises the offer index, resets the cycle and
// resumes the run behind the speed ramp and re-entry window.
#include <algorithm>
#include <array>
#include <limits>

#include "game/rewards/upgrade_registry.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/run_scene_wiring.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

constexpr std::size_t OFFER_SLOTS = 3;             // slot buttons on the panel
constexpr std::size_t RECENT_OFFER_MEMORY = 9;     // ids remembered from the last offers
constexpr double RECENT_OFFER_WEIGHT_FACTOR = 0.35;
constexpr double HELD_UPGRADE_WEIGHT_FACTOR = 0.75;
constexpr double WEIGHT_PER_STAGE_PAST_MINIMUM = 1.5;
constexpr double MOMENTUM_BASE = 1.16;             // factor for a category already in the build
constexpr double MOMENTUM_PER_LEVEL = 0.035;       // ... plus this per level of the category
constexpr double MOMENTUM_CAP = 0.16;              // ... at most this much more
constexpr double BROAD_BUILD_FACTOR = 1.06;        // a new category once the build holds 2 levels
constexpr double MIN_UPGRADE_WEIGHT = 0.1;

constexpr std::int64_t kLastBand = std::numeric_limits<std::int64_t>::max();

// Rarity shares by stage band, in rarity order (Common ... Legendary).
struct RarityShares {
  std::int64_t up_to_stage;  // the band's last stage
  std::array<double, UPGRADE_RARITY_COUNT> shares;
};
// clang-format off
constexpr std::array<RarityShares, 4> RARITY_SHARES = {{
  //  up to stage   Common Uncommon Rare Epic Legendary
  {1,             {60,    30,      9,   1,   0}},
  {3,             {45,    32,      18,  4,   1}},
  {7,             {35,    32,      22,  8,   3}},
  {kLastBand,     {28,    30,      25,  12,  5}},
}};
// clang-format on
static_assert(RARITY_SHARES.size() == 4, "four stage bands of rarity shares");

// The rarity factor inside a row's weight: base + min(cap, per_stage x stages past the first).
struct RarityFactor {
  double base, per_stage, cap;
};
constexpr std::array<RarityFactor, UPGRADE_RARITY_COUNT> RARITY_FACTORS = {{
    {1.0, 0.0, 0.0},      // Common
    {0.72, 0.04, 0.12},   // Uncommon
    {0.36, 0.08, 0.24},   // Rare
    {0.12, 0.035, 0.1},   // Epic
    {0.04, 0.015, 0.06},  // Legendary
}};

// Stage shaping: the first stage leans on steering, collecting and shields;
// from stage 3 bursts, ammo and banking come forward.
double stage_shaping(std::int64_t stage, UpgradeCategory category) {
  using enum UpgradeCategory;
  if (stage <= 1) {
    switch (category) {
      case control:
      case collection:
      case defense: return 1.12;
      case risk_reward: return 0.78;
      case mobility_burst: return 0.95;
      case legendary: return 1.0;
    }
  }
  if (stage >= 3) {
    switch (category) {
      case risk_reward:
      case mobility_burst: return 1.14;
      case collection: return 1.06;
      default: return 1.0;
    }
  }
  return 1.0;
}

constexpr plat::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

void show_control(plat::Control* c, bool visible) {
  if (c) c->set_visible(visible);
}

std::string_view specialization_gain(UpgradeId id) {
  return id == UpgradeId::long_burst ? "+25% Burst distance" : "-30% recharge time";
}
std::string_view specialization_cost(UpgradeId id) {
  return id == UpgradeId::long_burst ? "+35% recharge time" : "-20% Burst distance";
}

}  // namespace

// == Presentation =====================================================================

std::string_view RunScene::_upgrade_rarity_tag(UpgradeRarity rarity) { return upgrade_rarity_tag(rarity); }

std::string_view RunScene::_upgrade_category_tag(std::string_view category) { return upgrade_category_tag(category); }

plat::Color RunScene::_upgrade_category_color(std::string_view category) { return upgrade_category_color(category); }

std::string RunScene::_level_roman(std::int64_t level) { return upgrade_level_roman(level); }

// == The draw =========================================================================

std::array<double, UPGRADE_RARITY_COUNT> RunScene::_rarity_offer_weights() const {
  for (const RarityShares& band : RARITY_SHARES)
    if (current_stage <= band.up_to_stage) return band.shares;
  return RARITY_SHARES.back().shares;
}

double RunScene::_rarity_offer_multiplier(UpgradeRarity rarity) const {
  const RarityFactor& f = RARITY_FACTORS[upgrade_rarity_index(rarity)];
  const double stages_past_first = static_cast<double>(std::max<std::int64_t>(0, current_stage - 1));
  return f.base + std::min(f.cap, f.per_stage * stages_past_first);
}

double RunScene::_upgrade_weight(const UpgradeData& row) const {
  double weight = row.weight * _rarity_offer_multiplier(row.effective_rarity());
  if (current_stage > row.min_stage) weight += WEIGHT_PER_STAGE_PAST_MINIMUM * static_cast<double>(current_stage - row.min_stage);
  if (!starter_kit_bias_path.empty() && row.path == starter_kit_bias_path)
    weight += starter_kit_bias_weight;
  else if (!starter_kit_bias_category.empty() && row.category_name() == starter_kit_bias_category)
    weight += starter_kit_bias_weight;
  weight *= stage_shaping(current_stage, row.category());
  if (const std::int64_t category_level = _category_level(row.category()); category_level > 0)
    weight *= MOMENTUM_BASE + std::min(MOMENTUM_CAP, MOMENTUM_PER_LEVEL * static_cast<double>(category_level));
  else if (_total_run_upgrade_levels() >= 2)
    weight *= BROAD_BUILD_FACTOR;
  if (upgrade_levels[row.id] > 0) weight *= HELD_UPGRADE_WEIGHT_FACTOR;
  if (std::find(recent_upgrade_offer_ids.begin(), recent_upgrade_offer_ids.end(), row.id_text()) !=
      recent_upgrade_offer_ids.end())
    weight *= RECENT_OFFER_WEIGHT_FACTOR;
  return std::max(MIN_UPGRADE_WEIGHT, weight);
}

UpgradeRarity RunScene::_choose_offer_rarity(const std::vector<const UpgradeData*>& candidates) {
  std::array<bool, UPGRADE_RARITY_COUNT> present{};
  for (const UpgradeData* row : candidates) present[upgrade_rarity_index(row->effective_rarity())] = true;
  const std::array<double, UPGRADE_RARITY_COUNT> shares = _rarity_offer_weights();
  double total = 0.0;
  for (std::size_t r = 0; r < UPGRADE_RARITY_COUNT; ++r)
    if (present[r]) total += shares[r];
  // Without a share to draw from, the first candidate's own rarity, and no draw.
  if (total <= 0.0) return candidates.empty() ? UpgradeRarity::common : candidates.front()->rarity;
  const double draw = upgrade_rng.randf_range(0.0, total);
  double running_sum = 0.0;
  for (std::size_t r = 0; r < UPGRADE_RARITY_COUNT; ++r) {
    if (!present[r]) continue;
    running_sum += shares[r];
    if (running_sum >= draw) return static_cast<UpgradeRarity>(r);
  }
  return UpgradeRarity::common;
}

IdList RunScene::_build_upgrade_offer() {
  std::vector<const UpgradeData*> candidates;
  for (const UpgradeData& row : _upgrade_pool())
    if (!row.specialization && _is_upgrade_valid(row)) candidates.push_back(&row);

  std::vector<UpgradeId> drawn;
  std::vector<const UpgradeData*> narrowed;
  std::vector<double> weights;
  while (drawn.size() < OFFER_SLOTS && !candidates.empty()) {
    const UpgradeRarity rarity = _choose_offer_rarity(candidates);
    narrowed.clear();
    for (const UpgradeData* row : candidates)
      if (row->effective_rarity() == rarity) narrowed.push_back(row);
    if (narrowed.empty()) narrowed = candidates;
    weights.clear();
    double total = 0.0;
    for (const UpgradeData* row : narrowed) total += weights.emplace_back(_upgrade_weight(*row));
    const double draw = upgrade_rng.randf_range(0.0, total);
    const UpgradeData* pick = narrowed.front();  // when rounding leaves none
    double running_sum = 0.0;
    for (std::size_t i = 0; i < narrowed.size(); ++i) {
      running_sum += weights[i];
      if (running_sum >= draw) {
        pick = narrowed[i];
        break;
      }
    }
    drawn.push_back(pick->id);
    candidates.erase(std::find(candidates.begin(), candidates.end(), pick));
  }

  // The burst specialisation window: both are valid only at the second offer
  // while neither is held. The first drawn id keeps slot 3.
  if (_is_upgrade_valid(upgrade_data(UpgradeId::long_burst)) && _is_upgrade_valid(upgrade_data(UpgradeId::quick_burst))) {
    std::vector<UpgradeId> window = {UpgradeId::long_burst, UpgradeId::quick_burst};
    if (!drawn.empty()) window.push_back(drawn.front());
    drawn = std::move(window);
  }

  IdList offer;
  for (UpgradeId id : drawn) offer.emplace_back(upgrade_id_text(id));
  return offer;
}

void RunScene::_remember_upgrade_offer(const IdList& offer) {
  recent_upgrade_offer_ids.insert(recent_upgrade_offer_ids.end(), offer.begin(), offer.end());
  if (recent_upgrade_offer_ids.size() > RECENT_OFFER_MEMORY)
    recent_upgrade_offer_ids.erase(recent_upgrade_offer_ids.begin(),
                                   recent_upgrade_offer_ids.end() - static_cast<std::ptrdiff_t>(RECENT_OFFER_MEMORY));
}

bool RunScene::_offer_contains_rarity(UpgradeRarity rarity) const {
  for (const std::string& id : current_upgrade_offer)
    if (const UpgradeData* row = _upgrade_data(id); row && row->effective_rarity() == rarity) return true;
  return false;
}

// == The panel ========================================================================

std::string RunScene::_upgrade_button_text(std::int64_t slot_number, const UpgradeData& row, std::int64_t next_level) const {
  if (row.specialization) {
    const UpgradeId other = row.id == UpgradeId::long_burst ? UpgradeId::quick_burst : UpgradeId::long_burst;
    return plat::format("%d %s\n%s\n%s\nThis run: locks %s", slot_number, row.name, specialization_gain(row.id),
                        specialization_cost(row.id), upgrade_data(other).name);
  }
  const std::string_view effect = row.effect_plain.empty() ? std::string_view("Helps this run.") : row.effect_plain;
  return plat::format("%d %s [%s • %s]\n%s\nLevel %d/%d", slot_number, row.name.empty() ? row.id_text() : row.name,
                      upgrade_rarity_caps(row.effective_rarity()), _upgrade_category_tag(row.category_name()), effect,
                      next_level, row.max_level);
}

void RunScene::_update_upgrade_offer_buttons() {
  const std::array<plat::Button*, OFFER_SLOTS> slots = {swift_step_button.get(), magnet_shard_button.get(),
                                                        stone_skin_button.get()};
  for (std::size_t i = 0; i < OFFER_SLOTS; ++i) {
    plat::Button* button = slots[i];
    if (!button) continue;
    const std::int64_t slot_number = static_cast<std::int64_t>(i) + 1;
    const UpgradeData* row = i < current_upgrade_offer.size() ? _upgrade_data(current_upgrade_offer[i]) : nullptr;
    if (!row) {
      button->set_disabled(true);
      button->set_text(plat::format("%d No Upgrade", slot_number));
      button->set_self_modulate(UPGRADE_EMPTY_SLOT_COLOR);
      continue;
    }
    button->set_disabled(false);
    button->set_self_modulate(upgrade_rarity_color(row->effective_rarity()));
    button->set_text(_upgrade_button_text(slot_number, *row, upgrade_levels[row->id] + 1));
  }
}

// == Opening, skipping and the ramp ===================================================

void RunScene::_show_upgrade_choice() {
  note_operation("_show_upgrade_choice");
  if (upgrade_choice_active) return;  // one offer at a time
  // 1. The run stops.
  running = false;
  paused = false;
  upgrade_choice_active = true;
  // 2. The offer, remembered so that the next offers lean away from it.
  current_upgrade_offer = _build_upgrade_offer();
  _remember_upgrade_offer(current_upgrade_offer);
  // 3. The panel.
  _update_upgrade_offer_buttons();
  show_control(upgrade_panel.get(), true);
  if (plat::Button* skip = upgrade_skip_button.get()) {
    skip->show();
    skip->set_disabled(false);
  }
  // 4-5. Banking, pausing and the boss panel stand aside while the offer is open.
  if (plat::Button* bank = extract_button.get()) {
    bank->hide();
    bank->set_self_modulate(WHITE);
  }
  if (plat::Button* pause = pause_button.get()) {
    pause->hide();
    pause->set_text("Pause (P)");
  }
  show_control(extract_hint_label.get(), false);
  _refresh_extraction_gate_ui();
  _update_boss_stage_ui();
  // The whole scene is about to pause, and with it the per-frame refresh of the touch buttons.
  _update_mobile_controls_state();
  // 6. Cue and flash.
  const bool rare = _offer_contains_rarity(UpgradeRarity::rare) || _offer_contains_rarity(UpgradeRarity::epic) ||
                    _offer_contains_rarity(UpgradeRarity::legendary);
  _play_feedback_cue(rare ? "rare" : "upgrade");
  if (rare) _flash_feedback(VISUAL_HOLVAR_COLOR, 0.14, 0.1);
  else _flash_feedback(VISUAL_BALANCED_COLOR, 0.08, 0.05);
  // 7-8. What the player is asked.
  _update_run_state();
  _update_hud("Choose 1 of 3 Artifacts. Artifacts reset after this run.");
  _show_tutorial_hint("upgrade_choice", "Choose One Artifact",
                      "Choose one for this run. Artifacts reset after the run; Holvar Board progress is permanent.", 0.0,
                      true);
  // 9. Keys go to the panel, and the scene holds still.
  if (plat::Panel* panel = upgrade_panel.get()) panel->grab_focus();
  _acquire_upgrade_pause();
}

void RunScene::_select_upgrade_from_slot(std::int64_t slot) {
  note_operation("_select_upgrade_from_slot");
  if (!upgrade_choice_active || slot < 0 || slot >= static_cast<std::int64_t>(current_upgrade_offer.size())) return;
  const std::string id = current_upgrade_offer[static_cast<std::size_t>(slot)];
  _select_upgrade(id);
}

void RunScene::_start_post_upgrade_ramp() {
  post_upgrade_ramp_timer = POST_UPGRADE_SPEED_RAMP_DURATION;
  post_upgrade_anti_spawn_death_timer = POST_UPGRADE_ANTI_SPAWN_DEATH_DURATION;
}

// The one way an offer ends, picked or skipped. The order is the rule: the
// offer closes and gives back its pause before anything resumes, since a
// paused scene plays no cue, so the pick's cue and the start of a boss stage
// that waited for the offer are heard; and the index rises before the pick's
// effect, so what the effect refreshes reads the next offer's requirements.
void RunScene::_end_upgrade_offer(const UpgradeData* pick) {
  // 1. The offer closes; the next one needs the next index's requirements.
  upgrade_choice_active = false;
  ++next_upgrade_index;
  _reset_upgrade_cycle_progress();
  current_upgrade_offer.clear();
  show_control(upgrade_panel.get(), false);
  show_control(upgrade_skip_button.get(), false);
  _release_upgrade_pause();
  // 2. A pick takes its level (run_scene_upgrade_effects.cpp).
  if (pick) _store_upgrade_pick(*pick);
  // 3. The run resumes behind the ramp.
  running = true;
  failed = false;
  paused = false;
  _start_post_upgrade_ramp();
  // 4. The world and the HUD follow; a boss stage that waited may start now.
  _update_difficulty();
  _refresh_extraction_gate_ui();
  _update_boss_stage_ui();
  _start_pending_boss_stage_if_ready();
  if (plat::Button* pause = pause_button.get()) {
    pause->show();
    pause->set_text("Pause (P)");
  }
  _update_upgrade_hud();
  _update_run_state();
  _update_extract_hint();
  _update_objective_hud();
  _update_upgrade_progress_hud();
}

void RunScene::_continue_without_upgrade() {
  note_operation("_continue_without_upgrade");
  if (!upgrade_choice_active) return;
  _end_upgrade_offer(nullptr);
  _update_hud(plat::format("RE-ENTERING: continued without an Artifact; speed ramps back up over %.1fs.",
                           POST_UPGRADE_SPEED_RAMP_DURATION));
  _show_feedback("RE-ENTERING | SPEEDING UP", VISUAL_BALANCED_COLOR, 0.8);
}

// The skip button below the three slots, and the panel's keys; the offer pauses
// the whole scene, so its controls are the ones that answer then.
void RunScene::_ensure_upgrade_skip_ui() {
  plat::Panel* panel = upgrade_panel ? upgrade_panel.get() : get_node_as<plat::Panel>("HUD/UpgradePanel");
  if (!panel) return;
  panel->set_process_mode(plat::ProcessMode::WhenPaused);
  panel->set_focus_mode(plat::FocusMode::All);
  if (!panel->key_handler)
    panel->key_handler = [this](plat::InputEvent& event) { return _on_upgrade_panel_gui_input(event); };
  for (plat::Button* b : {swift_step_button.get(), magnet_shard_button.get(), stone_skin_button.get()})
    if (b) b->set_process_mode(plat::ProcessMode::WhenPaused);
  if (!upgrade_skip_button) {
    auto* b = find_or_make_child<plat::Button>(panel, "UpgradeSkipButton", "Skip / Continue (0)");
    b->set_focus_mode(plat::FocusMode::All);
    upgrade_skip_button = b;
  }
  plat::Button* skip = upgrade_skip_button.get();
  skip->set_process_mode(plat::ProcessMode::WhenPaused);
  connect_pressed_once(skip, *this, "_continue_without_upgrade", [this] { _continue_without_upgrade(); });
  skip->set_rect({{40, 404}, {520, 36}});
  skip->hide();
  skip->set_disabled(false);
}

}  // namespace game
