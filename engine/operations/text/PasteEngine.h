// The one way content from outside the current text enters a document (code 14): the
// clipboard, a file, an RTF buffer the program made itself, or one character. The content is
// built into a temporary window-less document, which is then turned into tagged text for the
// target (InsertDocument) or, for plain text, typed; formats are adapted afterwards.
#pragma once

#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/text/Memory.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDoc;

namespace PasteSource {
inline constexpr uint8_t Clipboard = 0;
inline constexpr uint8_t File = 1;
inline constexpr uint8_t RtfBuffer = 2;
inline constexpr uint8_t Character = 3;
}  // namespace PasteSource

namespace PasteFlag {
inline constexpr uint8_t AtCaret = 1;         // the selection is cleared, not replaced
inline constexpr uint8_t NotWholeWords = 2;   // no smart spacing
// The caller pastes on its own terms (the clip bank collecting or handing out its content):
// the content goes in as it stands, without smart spacing.
inline constexpr uint8_t OwnTerms = 4;
}  // namespace PasteFlag

// Paste commands, and the modes the engine chooses from them.
namespace PasteMode {
inline constexpr int32_t Paste = 3360;
inline constexpr int32_t AsEnvironment = 3380;
inline constexpr int32_t AsNewRows = 3381;
inline constexpr int32_t AsNewColumns = 3382;
inline constexpr int32_t Cells = 3383;
inline constexpr int32_t AsCellContents = 3384;
// Chosen by the engine only.
inline constexpr int32_t TableIntoCells = 3390;  // a copied table into a block of selected cells
inline constexpr int32_t TextIntoCells = 3391;   // text into several selected cells
inline constexpr int32_t EachRange = 3392;       // into each range of a multiple selection
inline constexpr int32_t ColumnBlock = 3399;     // a copied column block, line under line
}  // namespace PasteMode

// Clipboard formats the engine asks for. Unicode text keeps its system number; the rich
// formats are the program's own numbers, which the clipboard service maps.
namespace ClipboardFormat {
inline constexpr int32_t Best = 0;
inline constexpr int32_t UnicodeText = 13;
inline constexpr int32_t Rtf = 0xC100;
inline constexpr int32_t Html = 0xC101;
}  // namespace ClipboardFormat

struct TPasteData {
  uint8_t SourceKind = PasteSource::Clipboard;
  uint8_t Flags = 0;
  int32_t Command = PasteMode::Paste;
  int32_t ClipboardFormat = ClipboardFormat::Best;
  String FileName;                 // kind 1
  int32_t LoadFormat = 7;          // kind 1: the loader's format code, 7 detects
  const TMemory* Data = nullptr;   // kind 2: RTF, not owned
  int32_t Character = 0;           // kind 3
  String FontName;                 // kind 3: empty = the typing font
};

struct TPasteArgs final : TOperationArgs {
  TPasteData Data;
};

// What the paste engine reads from the clipboard; the clipboard service installs it. Without
// one, a clipboard paste finds nothing to paste.
class IPasteClipboard {
 public:
  virtual ~IPasteClipboard() = default;
  virtual bool Open(int32_t timeoutMs) = 0;
  virtual void Close() = 0;
  virtual bool HasFormat(int32_t format) = 0;
  // The data of a format: UTF-16 little-endian for Unicode text, the bytes as given else.
  virtual bool Read(int32_t format, Bytes& out) = 0;
  // The content was copied from inside words (no smart spacing).
  virtual bool NotWholeWords() = 0;
  // The content is a copied column block: its paragraphs go line under line.
  virtual bool HoldsColumnBlock() { return false; }
};
void SetPasteClipboard(IPasteClipboard* clipboard);  // not owned; nullptr removes it

// Pastes; refusals show their message and change nothing.
void PasteDocument(TDoc& doc, const TPasteData& data);
// The mode a paste of the source takes: an explicit table command stays; a plain Paste
// follows the copied table selection's kind when the caret is in a table, and a selection
// in a table or of several ranges. sourceKind: the copied table selection's kind (0 none,
// 1 a block of cells, 2 whole rows, 3 a whole table).
int32_t ChoosePasteMode(TDoc& doc, const TPasteData& data, TDoc* source, bool plainText);
// Inserts a file's content at the caret through code 14.
void InsertFileContent(TDoc& doc, const String& fileName, int32_t loadFormat);

// Registers code 14 (start-up).
void RegisterPasteOperations();

}  // namespace qlx
