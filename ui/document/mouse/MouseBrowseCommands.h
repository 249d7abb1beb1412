// The mouse modes (normal, Format Brush, Highlight, Font Color ...): switching them, and
// what the Format Brush captures when it is switched on; and browsing by object: choosing
// the kind (from the browse palette too) and stepping the caret to the previous or next
// heading, section, table, page, graphic, field, hyperlink, bookmark or note.
#pragma once

#include "engine/operations/formatting/InsertionFormat.h"
#include "ui/commands/CommandManager.h"

#include <cstdint>

namespace qlx {

class TDoc;

// Mouse mode 6 (command 706): a click on text takes its character format for the Format
// Palette. Only the document windows act on it, so it is kept here beside the engine's tools.
inline constexpr TMouseTool kFormatPickerTool = static_cast<TMouseTool>(6);

// Switches the mouse mode for the commands 700-706; choosing the active mode again returns
// to normal editing. Highlight and Font Color with text selected apply at once instead.
void SetMouseMode(int32_t id);
// Whether a selected range crosses a paragraph boundary or takes in a paragraph's mark.
bool SelectionSpansParagraphs(TDoc& doc);
// The brush's paragraph half: the selection's (or the caret's) paragraph format onto the
// paragraph-format clipboard, all undefined unless the selection spans paragraphs.
void CaptureBrushParagraphFormat(TDoc& doc);
// The current browse kind (0 Find ... 12 Table), chosen by 4230-4242.
uint8_t BrowseObject();

void InstallMouseBrowseCommands(TCommandManager& manager);

}  // namespace qlx
