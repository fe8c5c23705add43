// Every font the game's screens use, baked at start-up (app/game_start.cpp):
// a font first baked during play costs its frame several milliseconds.
// tests/game/interface/test_screen_fonts.cpp walks every surface and fails on
// a font asked for that this list lacks; the log warns of one in play.
#pragma once

#include "platform/text.h"

namespace game {

// clang-format off
inline constexpr plat::FontKey SCREEN_FONTS[] = {
  {11, false},  // developer panel hints
  {12, false},  // HUD setting buttons, small lines, the Holvar Board's notes
  {13, false},  // status line, extract hint, small panel text
  {14, false},  // tooltips, summaries, help text, the HUD's control hint
  {15, false},  // menu tagline and objective, the board's root card
  {16, false},  // every control's default, HUD lines
  {17, false},  // the board's node cards
  {18, false},  // buttons' default, section titles
  {19, false},  // developer panel title
  {20, false},  // results title, panel headings
  {20, true},   // dialog titles (the kit purchase)
  {21, false},  // the main menu's Start Run button
  {22, false},  // the Artifact offer's and the help panel's titles
  {24, false},  // the Holvar Board's title
  {30, false},  // the result cards' figures
  {56, false},  // the main menu's title
};
// clang-format on

}  // namespace game
