// The file commands the document windows carry out before the file commands proper arrive:
// closing the active document (with the question about unsaved changes) and the Word count
// box, and sending documents by e-mail. The other commands of the file range are refused as
// not in this build.
#pragma once

#include "ui/shell/CommandManager.h"

#include <memory>

namespace qlx {

namespace FileCmd {
inline constexpr int32_t CloseActiveDocument = 140;
inline constexpr int32_t WordCount = 600;
inline constexpr int32_t SendByMail = 300;
inline constexpr int32_t SendAllByMail = 320;
inline constexpr int32_t SendByMailZipped = 305;
inline constexpr int32_t SendAllByMailZipped = 325;
}  // namespace FileCmd

std::unique_ptr<ICommandExecutor> MakeDocFileCommands();

}  // namespace qlx
