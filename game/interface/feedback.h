// The feedback's tables and records: the cue table, the cue cooldowns kept per
// row of that table, the screen flash modes, and the message cooldown classes.
//
// A cue is a short generated tone with a priority (a lower one never cuts a
// sounding higher one) and a cooldown (the same cue stays silent that long
// after it sounded). A name missing from the table is played as the default
// row: a 440 Hz blip without cooldown, at priority 2 for the boss cues.
//
// Every throttle runs on the feedback clock: the scene tree's own clock in
// milliseconds, which keeps running while the game is paused and moves with
// the steps in headless runs, never the wall clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/node.h"

namespace game {

// == Cues =============================================================================

struct FeedbackCueData {
  double frequency;  // Hz
  double duration;   // s
  double volume;     // 0..1, before the master volume
};

struct FeedbackCueRow {
  std::string_view name;
  FeedbackCueData data;
  std::int64_t priority;
  double cooldown;  // s before the same cue may sound again
};

// clang-format off
inline constexpr std::array<FeedbackCueRow, 22> FEEDBACK_CUES = {{
  {"portal_enter",   {330, 0.24,  0.09},  2, 3.0},  // two tones; the window still uses 0.24 s
  {"shard",          {760, 0.06,  0.085}, 0, 0.1},
  {"ammo",           {520, 0.07,  0.09},  0, 0.12},
  {"shoot",          {640, 0.045, 0.085}, 1, 0.06},
  {"no_ammo",        {180, 0.055, 0.055}, 1, 0.4},
  {"target",         {790, 0.09,  0.115}, 1, 0.12},
  {"burst",          {920, 0.07,  0.095}, 1, 0.16},
  {"slow_pulse",     {390, 0.115, 0.09},  1, 0.3},
  {"shield",         {330, 0.1,   0.11},  3, 0.0},
  {"hit",            {110, 0.12,  0.12},  3, 0.0},
  {"upgrade",        {720, 0.075, 0.09},  0, 0.0},
  {"rare",           {960, 0.1,   0.1},   0, 0.0},
  {"stage",          {560, 0.12,  0.09},  0, 0.3},
  {"extract",        {760, 0.13,  0.11},  2, 0.0},
  {"holvar",         {620, 0.12,  0.1},   0, 0.0},
  {"bank",           {700, 0.145, 0.125}, 2, 0.5},
  {"record",         {840, 0.12,  0.09},  0, 0.0},
  {"result_success", {680, 0.15,  0.105}, 2, 0.0},
  {"result_fail",    {150, 0.13,  0.09},  2, 0.0},
  {"challenge",      {700, 0.16,  0.11},  0, 0.0},
  {"negative",       {150, 0.09,  0.075}, 0, 0.35},
  {"burden_fade",    {420, 0.08,  0.065}, 0, 0.0},
}};
// clang-format on
static_assert(FEEDBACK_CUES.size() == 22, "one row per named cue");
inline constexpr std::size_t FEEDBACK_CUE_COUNT = FEEDBACK_CUES.size();

// Every other name ("heal", "level", "boss", "boss_exit", ...).
inline constexpr FeedbackCueRow FEEDBACK_DEFAULT_CUE = {"", {440, 0.05, 0.07}, 0, 0.0};
inline constexpr std::int64_t FEEDBACK_BOSS_CUE_PRIORITY = 2;  // "boss", "boss_clear", "boss_escape"

// The row of a named cue; nullopt for a name the table lacks.
std::optional<std::size_t> feedback_cue_index(std::string_view cue);
// The cue's row, or the default row (with the boss cues' priority) for any other name.
FeedbackCueRow feedback_cue(std::string_view cue);

// When each cue of the table may sound again, in feedback clock seconds. A cue
// that never sounded since the last clear has no time and is ready; names
// outside the table have no cooldown and so no entry.
struct FeedbackCueCooldowns {
  std::array<double, FEEDBACK_CUE_COUNT> ready_at{};
  std::array<bool, FEEDBACK_CUE_COUNT> started{};

  double ready_time(std::size_t row) const { return started[row] ? ready_at[row] : 0.0; }
  void start(std::size_t row, double at) {
    ready_at[row] = at;
    started[row] = true;
  }
  void clear() { *this = {}; }
  // {"shard": 1.23, ...}: the cues that have a time, in table order.
  plat::Json to_json() const;
};

// == Screen flash ======================================================================

enum class FeedbackFlashMode : std::uint8_t { Full, Reduced, Off };

// "full", "reduced" or "off": the saved and printed form.
std::string_view feedback_flash_mode_text(FeedbackFlashMode mode);
// The saved form read back; anything else is "reduced".
FeedbackFlashMode feedback_flash_mode_from_text(std::string_view text);
// "Full", "Reduced" or "Off": the captions and the toggle's message.
std::string_view feedback_flash_mode_caption(FeedbackFlashMode mode);
// The flash toggle's cycle: full, reduced, off, full.
FeedbackFlashMode next_feedback_flash_mode(FeedbackFlashMode mode);

// == Messages ==========================================================================

// How long the same message stays throttled, chosen by its text: the first
// row that matches wins, any other message gets the default.
struct FeedbackMessageCooldown {
  std::string_view text;
  bool whole;       // the message must equal the text (else: begin with it)
  double cooldown;  // s
};

// clang-format off
inline constexpr FeedbackMessageCooldown FEEDBACK_MESSAGE_COOLDOWNS[] = {
  {"+1 shard",         false, 0.28},
  {"+1 Run Spark",     false, 0.28},
  {"Run Spark +",      false, 0.28},
  {"No ammo",          false, 0.45},
  {"Shot cooling",     false, 0.45},
  {"Ammo +",           false, 0.45},
  {"Blue Ammo +",      false, 0.45},
  {"Ammo full",        true,  0.45},
  {"Blue Ammo full",   true,  0.45},
  {"Shot fired",       true,  0.1},
  {"Cracked target",   false, 0.16},
  {"Cracked blocker",  false, 0.16},
  {"Shot hit cracked", false, 0.16},
};
// clang-format on
inline constexpr double FEEDBACK_MESSAGE_DEFAULT_COOLDOWN = 0.04;  // s

double feedback_message_cooldown(std::string_view message);

// == Tutorial hints ===================================================================

// Where a shown hint stands: the tutorial panel, or one line (the feedback
// line, or the covering panel's own hint line while the results or the
// Holvar Board cover the feedback line).
enum class TutorialHintSurface : std::uint8_t { None, Panel, Line };

// The shortest time a live hint stays on its line: until then a newer hint
// is held (not shown, not remembered, so offered again at its next trigger),
// unless it is forced (a forced hint belongs to the surface just opened).
inline constexpr double LIVE_HINT_READING_SECONDS = 2.5;  // s

// The hint last put on screen. A moment is one step or one frame's input and
// update (the tree's step and frame counts do not change within it): a second
// panel hint of the same moment replaces the first before the player could
// read it, and a forced live hint replaces one still being read; in both
// cases only the hint that stays counts as seen.
struct TutorialHintMoment {
  std::uint64_t steps = 0;
  std::uint64_t frames = 0;
  TutorialHintSurface surface = TutorialHintSurface::None;
  std::string added_topic;  // remembered by that hint; "" when it was seen before
  double shown_at = -10.0;  // feedback clock s
  std::string line_text;    // what a live hint wrote on its line

  bool same_moment(std::uint64_t at_steps, std::uint64_t at_frames, TutorialHintSurface on) const {
    return surface != TutorialHintSurface::None && surface == on && steps == at_steps && frames == at_frames;
  }
  // {"steps", "frames", "surface", "added_topic", "shown_at", "line_text"}
  plat::Json to_json() const;
};

// == Clock =============================================================================

// The feedback clock: the node's scene tree clock in milliseconds (0 outside a tree).
std::int64_t feedback_clock_msec(const plat::Node& node);
inline double feedback_clock_seconds(const plat::Node& node) {
  return static_cast<double>(feedback_clock_msec(node)) / 1000.0;
}

}  // namespace game
