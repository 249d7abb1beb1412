// The document mode flags that the undo history and the operation dispatcher read and
// write, by number in the document's mode-flag array.
#pragma once

#include <cstdint>

namespace qlx::OpMode {
inline constexpr uint8_t UntouchedNewDocument = 37;
inline constexpr uint8_t KeepView = 39;             // the view does not follow the caret
inline constexpr uint8_t SingleTypingStep = 40;
inline constexpr uint8_t UndoInProgress = 42;
inline constexpr uint8_t UndoOrRedoInProgress = 43;
inline constexpr uint8_t LinkedStepGuard = 44;
inline constexpr uint8_t ChangedSinceAutoSave = 75;
inline constexpr uint8_t LastOperationRecorded = 108;
inline constexpr uint8_t TextBeingChanged = 110;
inline constexpr uint8_t OperationRunning = 111;
inline constexpr uint8_t CaretNeedsRebuilding = 117;
inline constexpr uint8_t RulersNeedRefresh = 118;
inline constexpr uint8_t EditingInProgress = 120;
}  // namespace qlx::OpMode
