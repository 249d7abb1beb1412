// What happens to the document when the user types: text typed at the caret or over the
// selection (code 13) or tagged text inserted there (code 12), Enter with the next style and
// the end of a list on an empty item, overtype, the language typed text takes, typing into
// several places at once (code 83) and the fast-navigation marks (code 84).
#pragma once

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocPos.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/text/Memory.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

// Document mode flags read here.
namespace TypingMode {
inline constexpr uint8_t KeyboardLanguageOnly = 37;  // the typing language ignores the text's
inline constexpr uint8_t ClipboardLanguage = 45;     // take the clipboard's locale when it has one
inline constexpr uint8_t RememberedLanguage = 46;    // take the document's remembered language
inline constexpr uint8_t KeepTypingLanguage = 47;    // leave the typing language as it is
inline constexpr uint8_t StructuralFixups = 98;
inline constexpr uint8_t PasteInProgress = 122;      // no overtype
}  // namespace TypingMode

// The application-wide overtype state: 1 means overtype is on. The command toggles it.
int32_t OvertypeState();
void SetOvertypeState(int32_t state);

// What typing needs from the desktop: the language of the current keyboard layout and the
// language of the clipboard's locale (0 when it has none; a primary language alone is
// completed with the default sub-language). The platform installs the real one; without it
// a stand-in answers 0 for both, and the typing language then follows the text.
class ITypingEnvironment {
 public:
  virtual ~ITypingEnvironment() = default;
  virtual int32_t KeyboardLayoutLanguage() = 0;
  virtual int32_t ClipboardLanguage() = 0;
};
// A settable stand-in, for tests and documents without a desktop.
class TStandInTypingEnvironment final : public ITypingEnvironment {
 public:
  int32_t KeyboardLayoutLanguage() override { return Keyboard; }
  int32_t ClipboardLanguage() override { return Clipboard; }
  int32_t Keyboard = 0;
  int32_t Clipboard = 0;
};
// nullptr puts the built-in stand-in back. Not owned.
void SetTypingEnvironment(ITypingEnvironment* environment);

// Taking paragraphs out of their lists, as the Enter key needs it (an empty item ends the
// list). The list operations install theirs; the stand-in sets list and level to none and
// gives the paragraphs their style's indents, as one recorded paragraph-format change.
using TListFormattingRemover = void (*)(TDoc& doc, int32_t firstPar, int32_t lastPar);
void SetListFormattingRemover(TListFormattingRemover remover);
void RemoveListFormattingOf(TDoc& doc, int32_t firstPar, int32_t lastPar);

// Argument records of codes 12, 13 and 84 (code 83 takes TNoArgs).
struct TTypeTextArgs final : TOperationArgs {
  String Text;
  uint32_t Flags = 0;  // InsertFlag of InsertPlainText
};
struct TInsertFormattedTextArgs final : TOperationArgs {
  TMemory Text;  // tagged-text fragment
  int32_t ParCount = 0;
  uint32_t Flags = 0;  // InsertFlag of InsertTextAt
};
struct TFastNavigationArgs final : TOperationArgs {
  int32_t Slot = 0;
};

void TypeText(TDoc& doc, StringView text, uint32_t flags);
void InsertFormattedText(TDoc& doc, const TMemory& text, int32_t parCount, uint32_t flags);

// Before typed text replaces the selection: several ranges, or one that takes a note's
// final mark, give way to a caret at the end of the first range; a whole selected cell
// loses its cell mark.
void PrepareSelectionForTyping(TDoc& doc);
// The typing format for the caret (the pending one, else the text's there) with the
// typing language; what typed text gets.
void RecomputeInsertionFormat(TDoc& doc);
// Puts the language typed text takes into the typing format (left alone under flag 47).
void GetTypingLanguage(TDoc& doc);
// The language of the selection's common format; when that is mixed, the language of its
// first character. Without a selection, the language the caret's text has.
int32_t LanguageAtCaret(TDoc& doc);
// The language the next typed text takes: the typing format's, else LanguageAtCaret.
int32_t TypedTextLanguage(TDoc& doc);

// Typing into a multiple selection: marks every range's start with a hidden bookmark, then
// deletes the ranges. The window then switches the typing flag on and repeats each typed
// text at the marks; DeactivateOvertypeMulSelection ends it.
void BeginOvertypeMulSelection(TDoc& doc);
void DeactivateOvertypeMulSelection(TDoc& doc);
// The places of the multiple-selection marks, by the index of the range each stands for.
std::vector<TDocPos> MultipleSelectionMarkPositions(TDoc& doc);

// Fast navigation: each slot remembers one document and the marks last set for it.
inline constexpr int32_t kFastNavigationSlotCount = 10;
struct TFastNavigationSlot {
  int32_t OwnerSerial = 0;  // the document's serial number (0 none), never a pointer
  std::vector<TObjHandle> Marks;
};
// nullptr for a slot number out of range.
TFastNavigationSlot* FastNavigationSlot(int32_t slot);
void ClearFastNavigationSlots();
void SetFastNavigationMarks(TDoc& doc, int32_t slot);

// Registers codes 12, 13, 83, 84, and 52 while nothing else provides it (start-up).
void RegisterTypingOperations();

}  // namespace qlx
