// The Print command: the Print dialog (or, when printing files named on the command line to
// a named printer, that printer's defaults without a dialog), then the print job for the
// document. The executor answers the print command and hands every other command of the
// file range to the file executor it wraps.
#pragma once

#include "ui/commands/CommandManager.h"

#include <memory>

namespace qlx {

class TDoc;

namespace FileCmd {
inline constexpr int32_t PrintDocument = 280;
}  // namespace FileCmd

// Prints the document: the single entry of printing.
void PrintDocument(TDoc& doc);

std::unique_ptr<ICommandExecutor> MakePrintCommands(std::unique_ptr<ICommandExecutor> fileCommands);

}  // namespace qlx
