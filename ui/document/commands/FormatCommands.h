// The paragraph commands (alignment, indents, spacing, the keep flags, lists and styles) and
// the font commands (bold, italic, underline and the other character properties, size and
// spacing steps, copying formats). Each builds a format request from the selection's
// common format and runs it as one formatting step; while the Format Brush is on, the font
// commands change what the brush carries instead. Commands that work through a dialog not
// in this version are refused with that reason.
#pragma once

#include "ui/commands/CommandManager.h"

#include <memory>

namespace qlx {

class TAutoList;

// The list the Bullets (0), Numbering (1) and Outline (2) commands apply.
std::unique_ptr<TAutoList> MakeGalleryList(int kind);

// Stands the paragraph and font executors in front of the ranges 9000-11999 and 12000-14999,
// and the style-name command 209050 in front of the argument range.
void InstallFormatCommands(TCommandManager& manager);

}  // namespace qlx
