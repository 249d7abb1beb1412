// The refresh pass and the request for it. Whatever changes what the menus, bars, caption or
// status bar show asks for the pass from any room of the window, and the main window serves
// the request on its next turn; a command that must show its effect at once runs the pass.
// The main window installs its part of the pass while it exists; without it a pass only
// takes the request back.
#pragma once

#include <cstdint>

namespace qlx {

void RequestUIUpdate();
bool UIUpdateRequested();
// The request now pending came from a typed character alone (marked after the typing asked
// for it; any other request takes the mark off): the idle pass may then leave the command
// states that typing hardly changes until the keys pause.
void MarkUIUpdateForTyping();
// Inside the refresh pass: whether the request it serves was marked so.
bool RefreshPassForTypingOnly();
// The refresh pass took the request.
void ClearUIUpdateRequest();
// Runs the refresh pass now (not again from inside itself).
void UpdateUI();
// How many refresh passes have run; the start-up test and the refresh tests look at it.
uint64_t RefreshPassCount();
void SetRefreshPass(void (*pass)());

}  // namespace qlx
