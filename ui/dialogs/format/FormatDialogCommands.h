// The format commands that open dialogs (Font, Paragraph, Tabs, Paragraph Borders & Shading)
// and the copy and paste of whole character and paragraph formats. Each dialog opens on the
// formats of the target document's selection (mixed properties undefined) and applies what
// the user changed as one undoable step through the operation dispatcher. The executor wraps
// the one already installed for its range, which keeps every other command of the range.
#pragma once

#include "ui/commands/CommandManager.h"

#include <cstdint>
#include <memory>

namespace qlx {

class TDoc;

namespace FormatDialogCmd {
inline constexpr int32_t Paragraph = 9000, CopyParagraphFormat = 9020, PasteParagraphFormat = 9040;
inline constexpr int32_t Tabs = 9280, BordersAndShading = 9285;
inline constexpr int32_t Font = 12000, CopyFontFormat = 12020, PasteFontFormat = 12040;
}  // namespace FormatDialogCmd

// The dialog commands of the paragraph or font range; the others go to `rest` (none: they
// are refused as an area not in this build).
std::unique_ptr<ICommandExecutor> MakeFormatDialogCommands(std::unique_ptr<ICommandExecutor> rest);
// The Tabs dialog on the selection's stops with stop `preselected` (-1: none) chosen; OK sets
// the edited stops and default interval as one step.
void OpenTabsDialog(TDoc& doc, int32_t preselected);
// Wraps the paragraph and font ranges' executors of the manager (start-up).
void InstallFormatDialogCommands(TCommandManager& manager);

}  // namespace qlx
