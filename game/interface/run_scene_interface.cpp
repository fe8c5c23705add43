// The interface services of the run scene: the status writer and who owns the
// screen, the feedback settings with their captions, cues, messages and test
// flash, the help / pause panel and the reset confirmation, the tutorial
// hints, and the refreshes of the build identity labels and the menu panels.
//
// Every subsystem writes the one status line through _update_hud; every
// surface change ends by naming the surface that owns the screen, and that
// owner alone decides which desktop chrome shows. Feedback is throttled by the
// scene tree's clock (game/interface/feedback.h), which keeps running while the
// game is paused, so a repeated message or cue never stutters after a pause.
//
// Order of the unit: texts and tables, feedback (cues, messages, flash),
// services other units reach, the status line and ownership, the feedback
// settings, the refreshes, the controls panel and reset, tutorial hints.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "game/interface/feedback.h"
#include "game/interface/velith_interface.h"
#include "game/interface/velith_portal_stage.h"
#include "game/meta/difficulty_tiers.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/audio.h"
#include "platform/scene_tree.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

using namespace plat;

// == Texts ==========================================================================

// clang-format off
constexpr std::string_view RESET_ERASURE_SUMMARY = "ERASES: Holvar Fragments, Holvar Board unlocks, player level/XP, personal records, local arcade leaderboard, run history, lifetime/Burden statistics, kit/difficulty records, and tutorial memory.\n\nPRESERVES: Sound, Flash, Shake, and Motion settings.\n\nThis cannot be undone.";
constexpr std::string_view RESET_PATH_REFUSED_LINE =
    "Reset not started: local progress can only be erased from a file inside the local data folder.";
// clang-format on

constexpr std::string_view MENU_HELP_BODY =
    "MOVE / DODGE\nW/S or Up/Down move. D or Shift bursts.\n\n"
    "PICKUPS\nRun Sparks plus safe gates unlock Artifacts.\n"
    "F spends Blue Ammo on teal blockers, cracked movers and boss weak points.\n\n"
    "HOLVAR GATES\nE banks. Waiting pushes deeper at added risk.\n\n"
    "BOSS\nDodge red shards. Shoot teal weak points or survive the timer.\n\n"
    "FEEDBACK\nSound, Flash, Shake and Motion are separate saved settings.\n"
    "Reduced Motion keeps the camera zoom stable; gameplay speed and hazard motion stay unchanged.\n\n"
    "Sound: M | Flash: V | Pause: P or Esc";

// Shared by the touch help and the desktop pause help, so both give the same account of what
// outlasts a run.
constexpr std::string_view PERMANENT_LINES =
    "Permanent: Holvar Fragments, Holvar Board, Player Level, local records.\n"
    "Run-only: Run Sparks, Artifacts, Ammo, Burdens.";

constexpr std::string_view PAUSE_HELP_BODY =
    "Paused.\n\n"
    "Resume: P, Esc or Resume Run.\n"
    "Move: W/S or Up/Down.\n"
    "Burst: D/Shift.\n"
    "Slow Pulse: A/Left after unlock.\n"
    "Shoot: F spends Blue Ammo on teal blockers, cracked movers and boss weak points.\n"
    "Bank: E at a Holvar Gate; wait to push deeper.\n\n"
    "Sound, Flash, Shake and Motion are independent settings; Reduced Motion stabilises camera zoom only.\n\n";

constexpr std::string_view TOUCH_HELP_LINES =
    "Drag the left playfield to move up and down in side view, or left and right inside a portal.\n"
    "Tap BURST for a short dash.\n"
    "Tap PULSE after unlocking Slow Pulse.\n"
    "Tap SHOOT to spend Blue Ammo on teal blockers, cracked movers and boss weak points.\n"
    "At a Holvar Gate tap BANK to keep the run's Fragments, or wait to push deeper.\n"
    "Tap PAUSE to review controls or change feedback settings.\n\n"
    "Sound, Flash, Shake and Motion are separate saved settings.\n\n";

constexpr Color LIVE_HINT_COLOUR = VISUAL_BALANCED_COLOR;

// The sound buttons' caption where the program found no audio device.
constexpr std::string_view NO_AUDIO_DEVICE_CAPTION = "No Audio";

// == Feedback cues ===================================================================

void append_tone(std::vector<std::int16_t>& out, double frequency, double duration, double volume) {
  // Even a zero duration yields one sample, so n can be divided by below.
  const int n = std::max(1, static_cast<int>(duration * FEEDBACK_TONE_MIX_RATE));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / FEEDBACK_TONE_MIX_RATE;
    const double progress = static_cast<double>(i) / n;
    // The loudness rises in a straight line over the first 18 percent of the tone and is capped by
    // a fall that runs along its whole length. At 9 percent it is 0.5, at 18 percent 0.82, at half
    // time 0.5. Starting at zero and ending near it avoids a click at either end, also where two
    // tones follow each other.
    const double envelope = std::min(std::min(1.0, progress / 0.18), 1.0 - progress);
    const double value = std::sin(2.0 * std::numbers::pi * frequency * t) * envelope * volume;
    // The clamp comes before the conversion, because a value beyond 1.0 would not fit into 16
    // bits.
    out.push_back(static_cast<std::int16_t>(std::clamp(value, -1.0, 1.0) * 32767.0));
  }
}

// Turns a cue row into mono samples. The portal cue is the special case: it takes only its volume
// from the row and plays two fixed tones an octave apart, 330 then 660, with a gap of 0.03 s
// between them.
std::vector<std::int16_t> synthesise_cue(const FeedbackCueRow& cue) {
  std::vector<std::int16_t> samples;
  const double volume = cue.data.volume * FEEDBACK_MASTER_VOLUME;
  if (cue.name == "portal_enter") {
    append_tone(samples, 330, 0.105, volume);
    samples.insert(samples.end(), static_cast<std::size_t>(0.03 * FEEDBACK_TONE_MIX_RATE), 0);
    append_tone(samples, 660, 0.105, volume);
  } else {
    append_tone(samples, cue.data.frequency, cue.data.duration, volume);
  }
  return samples;
}

// Decides whether a cue may sound now and starts it if so. The tests run from setting to pause to
// priority to cooldown, and a cue turned away at any of them changes no state, so it can be asked
// for again straight away.
void play_feedback_cue(RunScene& s, std::string_view name) {
  // The node only marks that _setup_generated_feedback_audio has run; the sound itself goes
  // through the shared audio() player.
  if (!s.feedback_sound_enabled || !s.feedback_audio_player) return;
  if (s.tree() && s.tree()->is_paused()) return;
  const double now = feedback_clock_seconds(s);
  const std::optional<std::size_t> row = feedback_cue_index(name);
  // A name outside the table still gets a row from feedback_cue, so an unknown cue is handled like
  // the others except for the cooldown.
  const FeedbackCueRow cue = row ? FEEDBACK_CUES[*row] : feedback_cue(name);
  // While a cue is sounding, one of lower priority is dropped and one of equal or higher priority
  // takes over. With priority 2 playing, a 1 is ignored and another 2 replaces it. Testing this
  // before the cooldown means a dropped cue does not use its cooldown up.
  if (now < s.feedback_active_until && cue.priority < s.feedback_active_priority) return;
  // Only the table's cues have a cooldown; every other name is always ready.
  if (row) {
    if (now < s.feedback_cue_ready_at.ready_time(*row)) return;
    s.feedback_cue_ready_at.start(*row, now + cue.cooldown);
  }
  // The active cue is recorded whether or not a device exists, so priorities work the same on a
  // silent machine.
  s.feedback_active_cue = std::string(name);
  s.feedback_active_priority = cue.priority;
  s.feedback_active_until = now + cue.data.duration;
  // Synthesised afresh at every play: a few thousand samples, nothing kept.
  AudioPlayer& player = audio();
  player.set_stream(synthesise_cue(cue));
  if (player.has_device()) player.play();
}

// Clearing the priority and end time along with the sound lets the next cue start at once,
// whatever its rank. The cues' cooldowns are left running here; _clear_feedback_state resets
// those.
void stop_feedback_audio(RunScene& s) {
  audio().stop();
  s.feedback_active_cue.clear();
  s.feedback_active_priority = 0;
  s.feedback_active_until = 0.0;
}

// == Messages and flash ==============================================================

void flash_feedback(RunScene& s, Color colour, double duration, double alpha) {
  ColorRect* flash = s.feedback_flash.get();
  if (!flash) return;
  // With flashes off, the call also ends one that is still showing, instead of merely ignoring the
  // new one.
  if (s.feedback_flash_mode == FeedbackFlashMode::Off) {
    s.feedback_flash_timer = 0.0;
    s.feedback_flash_duration = 0.0;
    flash->hide();
    return;
  }
  // The reduced mode shortens and dims the flash the caller asked for, so callers pass full values
  // and need not know the mode.
  if (s.feedback_flash_mode == FeedbackFlashMode::Reduced) {
    duration *= FEEDBACK_REDUCED_FLASH_DURATION_SCALE;
    alpha *= FEEDBACK_REDUCED_FLASH_ALPHA_SCALE;
  }
  // The caller's alpha argument replaces whatever alpha the colour carries.
  s.feedback_flash_color = Color{colour.r, colour.g, colour.b, static_cast<float>(alpha)};
  // A zero or negative duration is raised to 0.01, so a shown flash always has a positive length.
  s.feedback_flash_duration = std::max(duration, 0.01);
  s.feedback_flash_timer = s.feedback_flash_duration;
  flash->set_color(s.feedback_flash_color);
  flash->show();
}

const char* on_off(bool on) { return on ? "On" : "Off"; }
const char* motion_word(bool reduced) { return reduced ? "Reduced" : "Full"; }

// Line breaks and runs of spaces become single spaces, the ends are trimmed,
// and a text longer than max_chars keeps max_chars - 3 characters and "...".
std::string compact_text(std::string_view text, int max_chars) {
  std::string out = replace_all(text, "\n", " ");
  const std::size_t first = out.find_first_not_of(' ');
  // A text of nothing but spaces and line breaks ends here as empty; the trimming below needs at
  // least one other character.
  if (first == std::string::npos) return {};
  out = out.substr(first, out.find_last_not_of(' ') - first + 1);
  while (out.find("  ") != std::string::npos) out = replace_all(out, "  ", " ");
  // Length is measured in UTF-8 characters, so a bullet or accent is never cut in half. With a
  // limit of 10, a text of 12 characters keeps 7 and gains "...", while one of exactly 10 stays
  // whole. The limit must be at least 3, because the subtraction result is cast to an unsigned
  // type.
  if (utf8_length(out) > static_cast<std::size_t>(max_chars))
    out = utf8_substr(out, 0, static_cast<std::size_t>(max_chars - 3)) + "...";
  return out;
}

// Everything up to and including the first "." (line breaks read as spaces).
std::string first_sentence(std::string_view text) {
  std::string flat = replace_all(text, "\n", " ");
  const std::size_t dot = flat.find('.');
  // A text without a full stop is returned whole. "E banks; wait to push deeper. Failure keeps
  // only capped salvage." gives "E banks; wait to push deeper."
  return dot == std::string::npos ? flat : flat.substr(0, dot + 1);
}

// A missing control counts as hidden, which lets callers test panels that may not have been built
// yet.
bool visible(const Control* c) { return c && c->is_visible(); }

// == Tutorial hints ==================================================================

// The results panel and the Holvar Board cover the feedback line: while one
// of them shows, a live hint goes to that panel's own hint line (the results:
// below the buttons' row; the board: under the tree, left of its unlock and
// close buttons), so the player reads it on the surface
// in front. The line is built the first time a hint needs it.
struct CoveringHintLine {
  std::string_view name;
  Rect2 rect;  // in the panel
};
constexpr CoveringHintLine RESULTS_HINT_LINE = {"ResultsHintLabel", {{24.0f, 630.0f}, {860.0f, 22.0f}}};
constexpr CoveringHintLine BOARD_HINT_LINE = {"HolvarBoardHintLabel", {{240.0f, 616.0f}, {560.0f, 28.0f}}};
constexpr int COVERING_HINT_FONT_SIZE = 14;

// Looks the line up by name before making it, so each panel gets one at most. A null result means
// that there is no panel. A new line starts hidden, and _show_safe_live_hint shows it once it has
// text.
Label* covering_hint_line(Panel* panel, const CoveringHintLine& where) {
  if (!panel) return nullptr;
  if (auto* line = dynamic_cast<Label*>(panel->find_child(where.name))) return line;
  auto* line = panel->make_child<Label>(std::string(where.name));
  line->set_rect(where.rect);
  line->set_font_size(COVERING_HINT_FONT_SIZE);
  line->set_vertical_alignment(VAlign::Center);
  // Clipping keeps a long hint inside its rectangle, away from the buttons beside it.
  line->set_clip_text(true);
  line->hide();
  return line;
}

// The line a live hint is written to now: the board (drawn over the results)
// first, then the results, else the feedback line.
Label* live_hint_line(RunScene& s) {
  if (visible(s.holvar_board_panel.get())) return covering_hint_line(s.holvar_board_panel.get(), BOARD_HINT_LINE);
  if (visible(s.results_panel.get())) return covering_hint_line(s.results_panel.get(), RESULTS_HINT_LINE);
  return s.feedback_label.get();
}

}  // namespace

// == Services other units reach ========================================================

void RunScene::_show_feedback(const std::string& message, Color colour, double shake_strength) {
  // A message repeated within its cooldown is dropped entirely: no text, no timer, no shake. A
  // different message always goes through.
  const double now = feedback_clock_seconds(*this);
  if (message == last_feedback_message && now - last_feedback_message_time < feedback_message_cooldown(message))
    return;
  // The time is stored only when a message is accepted, so the cooldown counts from the last one
  // shown and a steady stream of repeats cannot extend it for ever.
  last_feedback_message = message;
  last_feedback_message_time = now;
  if (Label* line = feedback_label.get()) {
    line->set_text(message);
    line->set_modulate(colour);
    line->show();
  }
  // Set outright, not raised, so a message also cuts short the longer time that a live hint on the
  // same line had been given.
  feedback_timer = 0.75;
  // A strength of zero leaves a shake already under way alone instead of stopping it.
  if (feedback_shake_enabled && shake_strength > 0.0) {
    camera_shake_timer = 0.18;
    camera_shake_strength = shake_strength;
  }
}

// The owner the state implies; the first match wins.
void RunScene::_restore_surface_ownership() {
  // These panels can open above the pause, the results or the menu, so they are tested before the
  // states beneath them. Callers therefore have to hide a panel before asking for the owner again.
  const bool secondary = visible(arcade_name_panel.get()) || visible(reset_confirmation_panel.get()) ||
                         visible(controls_panel.get()) || visible(holvar_board_panel.get()) ||
                         visible(style_index_panel.get()) || visible(local_stats_panel.get()) ||
                         visible(main_menu_leaderboard_panel.get());
  if (secondary) _apply_surface_ownership("secondary");
  else if (paused) _apply_surface_ownership("pause");
  else if (visible(results_panel.get())) _apply_surface_ownership("results");
  else if (running) _apply_surface_ownership("active_run");
  else _apply_surface_ownership("main_menu");
}

void RunScene::_toggle_shake_feedback() {
  note_operation("_toggle_shake_feedback");
  feedback_shake_enabled = !feedback_shake_enabled;
  // Turning shake off also ends the one in progress, so the setting takes hold at once.
  if (!feedback_shake_enabled) {
    camera_shake_timer = 0.0;
    camera_shake_strength = 0.0;
  }
  _update_feedback_controls_ui();
  _request_progress_save();
  // The zero strength keeps the announcement from shaking the camera when shake has just been
  // turned on.
  _show_feedback(format("Shake %s", on_off(feedback_shake_enabled)), VISUAL_BALANCED_COLOR, 0.0);
}

void RunScene::_toggle_motion_feedback() {
  note_operation("_toggle_motion_feedback");
  feedback_reduced_motion = !feedback_reduced_motion;
  _update_feedback_controls_ui();
  _request_progress_save();
  _apply_camera_position();  // the zoom takes the new setting at once, not at the next step
  _show_feedback(format("Motion %s", motion_word(feedback_reduced_motion)), VISUAL_BALANCED_COLOR, 0.0);
}

void RunScene::_focus_pause_help_copy() {
  note_operation("_focus_pause_help_copy");
  if (controls_text_label) controls_text_label->set_text(_pause_help_text());
  // Without this, a reader who had scrolled down would see the new text from its middle.
  if (controls_scroll) controls_scroll->scroll_to_top();
  _update_hud("Pause help shown. Resume, restart, return to menu, or adjust feedback toggles.");
}

void RunScene::_hide_reset_confirmation() {
  if (reset_confirmation_panel) reset_confirmation_panel->hide();
  if (reset_confirmation_backdrop) reset_confirmation_backdrop->hide();
  // The default paths come back whenever the dialog closes, so a path given for one request cannot
  // carry over into the next. _confirm_progress_reset relies on having copied them earlier.
  pending_reset_save_path = std::string(SAVE_PATH);
  pending_reset_legacy_path = std::string(LEGACY_SAVE_PATH);
  // Comes after the hiding, because ownership is worked out from the panels that are still
  // visible.
  _restore_surface_ownership();
}

void RunScene::_cancel_progress_reset() {
  note_operation("_cancel_progress_reset");
  _hide_reset_confirmation();
  _update_hud("Reset cancelled. Local progress and feedback preferences are unchanged.");
}

// The dialog closes before the reset runs; the reset writes its own outcome.
void RunScene::_confirm_progress_reset() {
  note_operation("_confirm_progress_reset");
  // Copied first, because _hide_reset_confirmation puts the default paths back. Read after it,
  // they would send the reset to the default files instead of the ones the player confirmed.
  const std::string save_path = pending_reset_save_path;
  const std::string legacy_path = pending_reset_legacy_path;
  _hide_reset_confirmation();
  _reset_progress(save_path, legacy_path);
}

std::string RunScene::_reset_erasure_summary() { return std::string(RESET_ERASURE_SUMMARY); }

// == Status line and screen ownership =================================================

void RunScene::_update_hud(const std::string& status_text) {
  // Writing the status line also refreshes the labels that depend on the run's state. Callers
  // therefore change paused, running and the like first and call this afterwards, or the labels
  // show the old state until the next refresh.
  if (shard_label) shard_label->set_text(format("RUN • SPARKS %d • GATES %d", shard_count, hazard_gates_passed));
  // The label gets the shortened single-line form, so callers may pass longer texts with line
  // breaks.
  if (status_label) status_label->set_text(_compact_status_text(status_text));
  _update_build_identity_labels();
  _update_health_shield_hud();
  _apply_ui_visual_hierarchy();
  _update_run_state();
  _update_extract_hint();
  _update_objective_hud();
  _update_upgrade_progress_hud();
  _update_encounter_hud();  // a pause, an offer or the run's end hides the record status
}

void RunScene::_style_theme_button(plat::Button* button, bool primary, bool destructive) {
  velith_interface::style_button(button, primary, destructive);
}

std::string RunScene::_compact_status_text(std::string_view text) {
  return compact_text(text, LIVE_HINT_MAX_CHARS);
}

std::string RunScene::_first_sentence(std::string_view text) { return first_sentence(text); }

// Only "main_menu" is told apart here; every other name gives the same result, with the settings
// buttons, the key hint and the status line hidden. On touch the menu keeps its status line but
// not the desktop buttons.
void RunScene::_apply_surface_ownership(std::string_view surface) {
  const bool main_menu = surface == "main_menu";
  const bool chrome = main_menu && !_mobile_controls_enabled();
  for (Button* b : {sound_toggle_button.get(), visual_feedback_button.get(), shake_feedback_button.get(),
                    motion_feedback_button.get()})
    if (b) b->set_visible(chrome);
  if (control_hint_label) control_hint_label->set_visible(chrome);
  if (status_label) status_label->set_visible(main_menu);
  // Hidden for every surface, the menu included.
  if (restart_button) restart_button->hide();
  _sync_menu_world_cover();
}

// == Feedback settings ================================================================

void RunScene::_setup_generated_feedback_audio() {
  // A second call keeps the existing node, so setup may be repeated without adding another child.
  if (feedback_audio_player) return;
  feedback_audio_player = make_child<Node>("GeneratedFeedbackAudio");
}

// Writes the captions of both button sets, the menu's and the pause panel's, from the same
// settings, so a change made in one place shows in the other. Each toggle calls it after changing
// its setting.
void RunScene::_update_feedback_controls_ui() {
  const std::string flash(feedback_flash_mode_caption(feedback_flash_mode));
  auto caption = [](Button* b, const std::string& text) {
    if (b) b->set_text(text);
  };
  // Without an audio device the sound buttons say so: the setting still
  // flips and is saved, for the next time the program finds a device.
  const bool no_device = audio().device_missing();
  const std::string sound_tooltip =
      no_device ? format("No audio device was found: nothing can be heard. Sound stays %s in your settings.",
                         on_off(feedback_sound_enabled))
                : std::string();
  // With a device present the text is empty, which also removes an earlier notice.
  for (Button* b : {sound_toggle_button.get(), pause_sound_toggle_button.get()})
    if (b) b->set_tooltip_text(sound_tooltip);
  caption(sound_toggle_button.get(),
          no_device ? std::string(NO_AUDIO_DEVICE_CAPTION) + " (M)" : format("Sound %s (M)", on_off(feedback_sound_enabled)));
  caption(visual_feedback_button.get(), format("Flash %s (V)", flash));
  caption(shake_feedback_button.get(), format("Shake %s", on_off(feedback_shake_enabled)));
  caption(motion_feedback_button.get(), format("Motion %s", motion_word(feedback_reduced_motion)));
  caption(pause_sound_toggle_button.get(),
          no_device ? std::string(NO_AUDIO_DEVICE_CAPTION) : format("Sound %s", on_off(feedback_sound_enabled)));
  caption(pause_flash_toggle_button.get(), format("Flash %s", flash));
  caption(pause_shake_toggle_button.get(), format("Shake %s", on_off(feedback_shake_enabled)));
  caption(pause_motion_toggle_button.get(), format("Motion %s", motion_word(feedback_reduced_motion)));
}

void RunScene::_toggle_feedback_sound() {
  note_operation("_toggle_feedback_sound");
  feedback_sound_enabled = !feedback_sound_enabled;
  // The running sound is cut off at once, and the active cue is cleared so that it cannot block
  // the first cue after sound returns.
  if (!feedback_sound_enabled) stop_feedback_audio(*this);
  _update_feedback_controls_ui();
  _request_progress_save();
  const std::string line = format("Sound %s", on_off(feedback_sound_enabled));
  _show_feedback(audio().device_missing() ? line + " (no audio device)" : line, VISUAL_BALANCED_COLOR, 0.0);
  // A short sample lets the player hear that sound is back. play_feedback_cue refuses to play
  // while the scene tree is paused, so there the caption and the message are the only answer.
  if (feedback_sound_enabled) play_feedback_cue(*this, "upgrade");
}

void RunScene::_toggle_flash_feedback() {
  note_operation("_toggle_flash_feedback");
  feedback_flash_mode = next_feedback_flash_mode(feedback_flash_mode);
  _update_feedback_controls_ui();
  _request_progress_save();
  _show_feedback(format("Flash %s", feedback_flash_mode_caption(feedback_flash_mode)), VISUAL_BALANCED_COLOR, 0.0);
  // Shows a sample of the mode just chosen: full, weakened, or, with flashes off, the end of any
  // flash still showing.
  flash_feedback(*this, VISUAL_BALANCED_COLOR, 0.08, 0.06);
}

// == Refreshes ========================================================================

void RunScene::_update_build_identity_labels() {
  // The style and level labels follow the menu alone, while the build stamp also shows on the
  // other panels and during a pause.
  const bool menu = visible(main_menu_panel.get());
  if (Label* stamp = build_stamp_label.get()) {
    stamp->set_text(_build_identity_line());
    stamp->set_visible(menu || visible(results_panel.get()) || visible(holvar_board_panel.get()) ||
                       visible(style_index_panel.get()) || visible(local_stats_panel.get()) ||
                       visible(arcade_name_panel.get()) || visible(controls_panel.get()) || paused);
  }
  if (Label* l = menu_build_label.get()) {
    l->set_text(_build_identity_line() + "\n" + std::string(EXPORT_STATUS_LABEL));
    // The text is kept current although the label stays hidden.
    l->hide();
  }
  if (Label* l = menu_style_theme_label.get()) {
    l->set_text(format("Style: %s • %s • local only", _current_style_theme_name(), _active_core_style_name()));
    l->set_visible(menu);
  }
  if (Label* l = menu_player_level_label.get()) {
    l->set_text(_player_level_progress_line());
    l->set_visible(menu);
  }
  // Runs at every status line, whether or not the style panel is open, unlike the statistics
  // below.
  _update_style_index_ui();
  // Every status line comes here, in play too: the stats text is rebuilt
  // only while its panel shows (each change of the numbers refreshes it).
  if (local_stats_panel && local_stats_panel->is_visible()) _update_local_stats_ui();
}

// Rebuilds the choices first and the description after them. The choices are refreshed even when
// the body label is missing.
void RunScene::_update_style_index_ui() {
  _refresh_style_choices_ui();
  if (Label* body = style_index_body_label.get()) body->set_text(_style_index_body_text());
}

// The heading and the table both come from the selected filter's id, so the name shown always
// belongs to the rows beneath it.
void RunScene::_update_main_menu_leaderboard_ui() {
  Label* body = main_menu_leaderboard_body_label.get();
  if (!body) return;
  const std::string label = _leaderboard_filter_label(selected_leaderboard_filter_id);
  const std::string board = _arcade_leaderboard_summary_filtered(selected_leaderboard_filter_id);
  body->set_text(join({format("Showing: %s", label), "Rank | Name | Distance | Stage | Difficulty | Kit | Boss | Bank | Date",
                       "", board, "", "Scoring: distance first, then stage and banked fragments.",
                       "Local-only. No web ranking, sign-in, telemetry, or remote sync."},
                      "\n"));
}

// == Help texts ======================================================================

std::string RunScene::_build_identity_line() {
  return std::string(PLAYER_VERSION_LABEL) + " | " + std::string(LOCAL_PROTOTYPE_LABEL);
}

// The first line of every help text.
std::string RunScene::_internal_build_identity_line() { return _build_identity_line(); }

// One text serves the menu and the pause; only the line after the build identity differs.
std::string RunScene::_mobile_help_text(bool paused_mode) {
  std::string text = _internal_build_identity_line() + "\n";
  text += paused_mode ? "Paused. Tap RESUME or Resume Run." : "TOUCH CONTROLS - hold your phone sideways.";
  text += "\n\n";
  text += TOUCH_HELP_LINES;
  text += PERMANENT_LINES;
  return text;
}

std::string RunScene::_menu_help_text() const {
  // Touch players get a text of their own in place of the keyboard one, not a translated copy of
  // it.
  if (_mobile_controls_enabled()) return _mobile_help_text(false);
  return _internal_build_identity_line() + "\n\n" + std::string(MENU_HELP_BODY);
}

std::string RunScene::_pause_help_text() const {
  if (_mobile_controls_enabled()) return _mobile_help_text(true);
  return _internal_build_identity_line() + "\n" + std::string(PAUSE_HELP_BODY) + std::string(PERMANENT_LINES);
}

// Touch wording for hint bodies and HUD lines, applied in this order.
std::string RunScene::_mobile_hint_body(std::string body) const {
  // On desktop the text comes back untouched, since it is already written for the keyboard.
  if (!_mobile_controls_enabled()) return body;
  // Matching is by exact case, hence the separate entries for "Press E" and "press E". A phrase
  // not listed, such as "E banks", passes through unchanged, so callers using one have to choose
  // the touch wording themselves, as _update_extract_hint does.
  constexpr std::pair<std::string_view, std::string_view> swaps[] = {
      {"D, Right, or Shift", "BURST"}, {"W, Up, or Shift", "BURST"}, {"Press F", "Tap SHOOT"},
      {"F spends", "SHOOT spends"},    {"Press E", "Tap BANK"},      {"press E", "tap BANK"},
  };
  for (const auto& [from, to] : swaps) body = replace_all(body, from, to);
  return body;
}

std::vector<plat::Key> RunScene::_pause_resume_shortcut() { return {Key::P, Key::Escape}; }

// Locked while the help panel shows over the menu; unlocking hands focus back to Controls.
void RunScene::_set_main_menu_interaction_enabled(bool enabled) {
  for (Button* b : {static_cast<Button*>(menu_start_button.get()), menu_controls_button.get(),
                    menu_reset_progress_button.get(), menu_style_index_button.get(),
                    menu_local_stats_button.get(), menu_leaderboard_button.get(),
                    static_cast<Button*>(starter_kit_option.get()),
                    static_cast<Button*>(difficulty_tier_option.get())}) {
    if (!b) continue;
    b->set_disabled(!enabled);
    // Disabling alone is not all that is done: focus is switched off too, so keyboard navigation
    // cannot wander to the menu behind the open panel.
    b->set_focus_mode(enabled ? FocusMode::All : FocusMode::None);
  }
  // Focus is taken only while the menu is on screen; unlocking with the menu hidden leaves it
  // where it is.
  if (enabled && main_menu_panel && main_menu_panel->is_visible() && menu_controls_button)
    menu_controls_button->grab_focus();
}

// == Help / pause panel and reset confirmation =======================================

void RunScene::_configure_controls_panel(bool paused_mode) {
  // Comes first because the visibility and captions set further down apply to these buttons, and
  // missing ones are skipped silently.
  _ensure_pause_settings_buttons();
  if (controls_title_label) controls_title_label->set_text(paused_mode ? "Paused / Help" : "Tutorial / Controls");
  if (controls_text_label) {
    // Inside the portal its controls paragraph comes first.
    std::string text = paused_mode ? _pause_help_text() : _menu_help_text();
    if (const auto* stage = portal_stage.get(); stage && stage->active)
      text = stage->help_text() + text;
    controls_text_label->set_text(text);
  }
  if (Button* close = close_controls_button.get()) {
    // Cleared on every call and filled only for the pause. Otherwise repeated pauses would pile up
    // the same keys, and the menu's Close button would keep P and Escape from an earlier one.
    close->clear_shortcuts();
    if (paused_mode) {
      close->set_text("Resume Run");
      for (Key key : _pause_resume_shortcut()) close->add_shortcut(key);
    } else {
      close->set_text("Close");
    }
  }
  // These buttons act on a paused run, so the menu's version of the panel hides them all.
  for (Button* b : {pause_help_button.get(), pause_restart_button.get(), pause_menu_button.get(),
                    pause_sound_toggle_button.get(), pause_flash_toggle_button.get(),
                    pause_shake_toggle_button.get(), pause_motion_toggle_button.get()})
    if (b) b->set_visible(paused_mode);
  _update_feedback_controls_ui();
}

void RunScene::_open_controls_panel() {
  note_operation("_open_controls_panel");
  // Only a live run is paused. From the menu, after a failure or during an upgrade offer the panel
  // opens as plain help, and the menu buttons are locked behind it.
  if (running && !failed && !upgrade_choice_active) {
    paused = true;
    if (pause_button) pause_button->set_text("Resume (P)");
    _configure_controls_panel(true);
  } else {
    _configure_controls_panel(false);
    _set_main_menu_interaction_enabled(false);
  }
  if (controls_panel) controls_panel->show();
  _apply_surface_ownership("secondary");
  _update_hud("Help open. Controls and reset/persist rules are listed.");
  _show_help_tutorial_hint();
  // Focus can move only once the panel is shown, and it lands on the button that closes it.
  if (close_controls_button) close_controls_button->grab_focus();
  // The same test guards the release in _close_controls_panel, so a pause taken here is given back
  // there. Taking it last lets the panel, status line and focus be set up first.
  if (paused && running) _acquire_run_pause();
}

void RunScene::_close_controls_panel() {
  note_operation("_close_controls_panel");
  if (controls_panel) controls_panel->hide();
  // paused still tells which kind of panel is closing, so it is read before being cleared.
  if (paused && running) {
    _release_run_pause();
    paused = false;
    if (pause_button) pause_button->set_text("Pause (P)");
    // Follows the clearing of paused, so the refresh already sees a live run: the run-state line
    // leaves "Paused" and the extraction hint comes back.
    _update_hud("Run resumed. Push toward the next Holvar Gate.");
  } else {
    _set_main_menu_interaction_enabled(true);
    _update_hud("Help closed. Start when ready.");
  }
  // Returns the panel to its plain form, which takes P and Escape off the close button and hides
  // the pause buttons.
  _configure_controls_panel(false);
  // The panel is hidden by now; while visible it would still count as the secondary surface and
  // keep ownership from returning to the run or the menu.
  _restore_surface_ownership();
  _hide_tutorial_hint();
}

void RunScene::_request_progress_reset(const std::string& save_path, const std::string& legacy_path) {
  note_operation("_request_progress_reset");
  // Only files of the data folder can be erased: nothing else ever reaches the dialog.
  if (!_save_path_refusal(save_path).empty() || !_save_path_refusal(legacy_path).empty()) {
    // Either path being refused is enough. The dialog stays shut and the pending paths keep their
    // earlier values.
    _update_hud(std::string(RESET_PATH_REFUSED_LINE));
    return;
  }
  // The dialog is built before its label and buttons are used, since each missing part is simply
  // skipped.
  _ensure_reset_confirmation_ui();
  pending_reset_save_path = save_path;
  pending_reset_legacy_path = legacy_path;
  if (reset_confirmation_body_label) reset_confirmation_body_label->set_text(std::string(RESET_ERASURE_SUMMARY));
  if (reset_confirmation_backdrop) reset_confirmation_backdrop->show();
  if (reset_confirmation_panel) reset_confirmation_panel->show();
  _apply_surface_ownership("secondary");
  // Cancel has the focus, so a reflexive key press does not confirm the erasure.
  if (reset_cancel_button) reset_cancel_button->grab_focus();
  _update_hud("Reset not applied. Review the erased and preserved lists, then confirm or cancel.");
}

// == Tutorial hints ===================================================================

void RunScene::_dismiss_tutorial_hint() {
  note_operation("_dismiss_tutorial_hint");
  _hide_tutorial_hint();
}

void RunScene::_hide_tutorial_hint() {
  if (tutorial_panel) tutorial_panel->hide();
  // A hint taken down is no longer there to be replaced.
  if (tutorial_hint_moment.surface == TutorialHintSurface::Panel) tutorial_hint_moment.surface = TutorialHintSurface::None;
  // Only the display is cleared. The topic stays remembered as seen, so a dismissed hint does not
  // come back by itself.
  tutorial_current_topic.clear();
  tutorial_hint_timer = 0.0;
}

void RunScene::_remember_tutorial_topic(const std::string& topic) {
  // Saved data of another kind is replaced by an empty object, since only an object can hold
  // topics as keys.
  if (!tutorial_seen_topics.is_object()) tutorial_seen_topics = Json::object();
  // A known topic returns early, so a save is requested only when something new was learned.
  if (tutorial_seen_topics.contains(topic)) return;
  tutorial_seen_topics[topic] = true;
  _request_progress_save();
}

// Beginners by choice keep the hints for good; on other tiers they end once the lifetime count
// reaches the limit. With a limit of N, runs counted 0 to N - 1 still show them.
bool RunScene::_tutorial_hints_enabled() const {
  return selected_difficulty_tier_id == "beginner" || lifetime_total_runs < TUTORIAL_BEGINNER_RUN_LIMIT;
}

// True where the hint panel would cover something the player is using: live play, an upgrade
// offer, the results or the board. A paused run with none of those open gets the full panel.
bool RunScene::_tutorial_should_use_safe_text_only() const {
  return (running && !paused) || upgrade_choice_active || visible(results_panel.get()) ||
         visible(holvar_board_panel.get());
}

// Writes the title and the first sentence of the body to whichever line is readable now. It
// returns false when there is no such line, so that the caller does not count the hint as seen.
bool RunScene::_show_safe_live_hint(const std::string& title, const std::string& body) {
  if (!feedback_label) return false;
  Label* line = live_hint_line(*this);
  if (!line) return false;
  line->set_text(compact_text(format("%s: %s", title, first_sentence(body)), LIVE_FEEDBACK_HINT_MAX_CHARS));
  line->set_modulate(LIVE_HINT_COLOUR);
  line->show();
  // A hint gets at least 2.5 s and at most the long duration, and never shortens a time already
  // running. tutorial_hint_timer must therefore be set before the call: 0 gives 2.5 s, and a
  // feedback_timer of 4 stays at 4.
  feedback_timer = std::max(feedback_timer, std::clamp(tutorial_hint_timer, 2.5, TUTORIAL_HINT_LONG_DURATION));
  return true;
}

void RunScene::_hide_covering_hint_lines() {
  // Both panels are searched, because the hint may have been written while the other one was in
  // front. Looking up by name avoids building a line merely to hide it.
  for (auto [panel, where] : {std::pair{holvar_board_panel.get(), BOARD_HINT_LINE}, std::pair{results_panel.get(), RESULTS_HINT_LINE}})
    if (panel)
      if (auto* line = dynamic_cast<Label*>(panel->find_child(where.name))) line->hide();
}

void RunScene::_show_help_tutorial_hint() {
  // The open help panel already explains the controls, so a hint on screen is taken down and no
  // new one is shown.
  if (controls_panel && controls_panel->is_visible()) _hide_tutorial_hint();
}

void RunScene::_show_tutorial_hint(const std::string& topic, const std::string& title, const std::string& body,
                                   double duration, bool force) {
  // Decides whether a hint may show, where it goes and whether its topic counts as seen. A hint is
  // remembered only after it has really been put on screen, and one replaced before it could be
  // read is forgotten again. tutorial_hint_moment carries what the next call needs for that
  // judgement.
  const std::string text = _mobile_hint_body(body);
  if (!tutorial_panel || !tutorial_title_label || !tutorial_body_label) return;
  // A forced hint skips both the beginner limit and the memory of seen topics.
  if (!force) {
    if (!_tutorial_hints_enabled()) return;
    if (tutorial_seen_topics.is_object() && tutorial_seen_topics.contains(topic)) return;
  }
  const SceneTree* t = tree();
  const std::uint64_t steps = t ? t->physics_frames() : 0;
  const std::uint64_t frames = t ? t->process_frames() : 0;
  const double now = feedback_clock_seconds(*this);
  const bool live = _tutorial_should_use_safe_text_only();
  const TutorialHintSurface surface = live ? TutorialHintSurface::Line : TutorialHintSurface::Panel;
  // Is the last hint still on this surface, too new to have been read?
  bool unread = false;
  if (t && live && tutorial_hint_moment.surface == TutorialHintSurface::Line) {
    // The text on the line is compared with what the last hint wrote there. If another message has
    // replaced it since, or the live line has moved to another panel, the hint no longer counts as
    // waiting to be read.
    const Label* line = live_hint_line(*this);
    unread = line && line->is_visible() && line->text() == tutorial_hint_moment.line_text &&
             now - tutorial_hint_moment.shown_at < LIVE_HINT_READING_SECONDS;
  } else if (t && !live) {
    // On the panel the test is the moment of showing, not a reading time: a second hint in the
    // same moment would replace the first before the player could see it.
    unread = tutorial_hint_moment.same_moment(steps, frames, surface) && visible(tutorial_panel.get());
  }
  // An unread live hint keeps its place against an unforced one. Returning here leaves the new
  // topic unremembered, which is what allows it to be offered later.
  if (unread && live && !force) {
    tutorial_hint_timer = 0.0;  // held: offered again at its next trigger
    return;
  }
  // Set before the live branch, because _show_safe_live_hint reads it to work out how long the
  // line stays.
  tutorial_hint_timer = std::max(0.0, duration);
  std::string line_text;
  if (live) {
    if (!_show_safe_live_hint(title, text)) {
      tutorial_hint_timer = 0.0;
      return;
    }
    // Read back from the label because the hint was shortened on its way there; the next call
    // compares against this exact text.
    if (const Label* line = live_hint_line(*this)) line_text = line->text();
  } else {
    tutorial_current_topic = topic;
    tutorial_title_label->set_text(title);
    tutorial_body_label->set_text(text);
    tutorial_panel->show();
  }
  // The hint replaced was never read: it is offered again at its next trigger.
  if (unread && !tutorial_hint_moment.added_topic.empty() && tutorial_hint_moment.added_topic != topic &&
      tutorial_seen_topics.is_object()) {
    // Forgets only a topic that the replaced hint itself had added. If A has just been shown for
    // the first time and a forced B replaces it at once, A is erased and B is remembered below.
    tutorial_seen_topics.erase(tutorial_hint_moment.added_topic);
    _request_progress_save();
  }
  // Asked before the topic is remembered, after which the answer would always be yes. A topic
  // known earlier is stored as an empty added_topic, so replacing a forced repeat cannot erase
  // what an earlier showing had earned.
  const bool seen_before = tutorial_seen_topics.is_object() && tutorial_seen_topics.contains(topic);
  _remember_tutorial_topic(topic);
  tutorial_hint_moment = {steps, frames, surface, seen_before ? std::string() : topic, now, line_text};
}

// == Feedback cues and flashes, by the scene's own names =============================

FeedbackCueData RunScene::_feedback_cue_data(std::string_view cue) { return feedback_cue(cue).data; }
// This and the cooldown read the same row that play_feedback_cue uses, so the values reported are
// the ones applied.
std::int64_t RunScene::_feedback_cue_priority(std::string_view cue) { return feedback_cue(cue).priority; }
double RunScene::_feedback_cue_cooldown(std::string_view cue) { return feedback_cue(cue).cooldown; }

void RunScene::_play_feedback_cue(std::string_view cue) { play_feedback_cue(*this, cue); }

void RunScene::_flash_feedback(plat::Color color, double duration, double alpha) {
  flash_feedback(*this, color, duration, alpha);
}

// Sound, flash and message each obey their own setting and limits. A message dropped as a repeat,
// for instance, does not hold back its flash.
void RunScene::_show_juice_feedback(std::string_view cue, const std::string& message, plat::Color color,
                                    double shake_strength, double flash_duration, double flash_alpha) {
  _play_feedback_cue(cue);
  _flash_feedback(color, flash_duration, flash_alpha);
  _show_feedback(message, color, shake_strength);
}

void RunScene::_stop_feedback_audio() { stop_feedback_audio(*this); }

// Returns feedback to its quiet state: sound stopped, timers at zero, the labels and the flash
// hidden.
void RunScene::_clear_feedback_state() {
  _stop_feedback_audio();
  feedback_timer = camera_shake_timer = player_flash_timer = hazard_flash_timer = 0.0;
  burst_trail_timer = feedback_flash_timer = 0.0;
  camera_shake_strength = feedback_flash_duration = 0.0;
  // Cooldowns left from before would otherwise silence the first cues that follow.
  feedback_cue_ready_at.clear();
  // Forgetting the last message lets the next one show even when it repeats the one from before
  // the clear.
  last_feedback_message.clear();
  last_feedback_message_time = -10.0;
  // White with zero alpha, so the overlay has no visible tint even before it is hidden.
  feedback_flash_color = Color{1.0f, 1.0f, 1.0f, 0.0f};
  if (feedback_label) feedback_label->hide();
  // Live hints may have gone to the board's or the results' own line, which hiding feedback_label
  // does not reach.
  _hide_covering_hint_lines();
  if (feedback_flash) {
    feedback_flash->set_color(feedback_flash_color);
    feedback_flash->hide();
  }
  if (player_burst_trail) player_burst_trail->hide();
  // The body and hazard colours are the world reset's to restore.
}

}  // namespace game
