// The editing commands the document window needs from the first day: the characters and
// breaks typed by command (Enter, Shift+Enter, Ctrl+Enter, Tab ...), deleting forward and
// backward by character and by word, Undo, Redo and Select All. They act on the command
// target document and run through the operation dispatcher like typing does; Duplicate
// Selection copies the selection after itself. Other areas stand in front for the rest of the
// edit range.
#pragma once

#include "ui/commands/CommandManager.h"

#include <memory>

namespace qlx {

namespace EditCmd {
inline constexpr int32_t ParagraphEnd = 3000, LineBreak = 3001, PageBreak = 3002, Tab = 3003;
inline constexpr int32_t NonBreakingSpace = 3007, ColumnBreak = 3022;
inline constexpr int32_t Delete = 3200, Backspace = 3220, DeletePreviousWord = 3240, DeleteNextWord = 3260;
inline constexpr int32_t DuplicateSelection = 3500, SelectAll = 3740, Undo = 3840, Redo = 3860;
}  // namespace EditCmd

// Reasons of the edit rules.
namespace Reason {
inline constexpr uint8_t NothingToUndo = 5;
inline constexpr uint8_t NothingToRedo = 6;
}  // namespace Reason

// The character a command of 3000-3027 types (0 for none).
char16_t SpecialCharacterOfCommand(int32_t id);

std::unique_ptr<ICommandExecutor> MakeDocEditCommands();

}  // namespace qlx
