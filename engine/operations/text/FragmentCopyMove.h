// Copying or moving a piece of text to another place of the same document (Duplicate
// selection, drag and drop inside a document): the source is written as RTF into memory and
// pasted back at the target, so everything it carries (formats, notes, fields, tables)
// arrives the way a paste would bring it. Operation code 18.
#pragma once

#include "engine/model/document/DocPos.h"
#include "engine/operations/undo/OperationDispatcher.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace qlx {

class TDoc;
class TCompoundFragment;
class TMemory;

// Flags of CopyOrMoveFragment. All of them also reach the deletion of a move, so the
// deletion flags (DeleteFlag, TextEditing.h) ride along.
namespace CopyMoveFlag {
inline constexpr uint32_t SelectPasted = 0x2;     // the pasted content becomes the selection
inline constexpr uint32_t NoRangeObjects = 0x400; // the source is written without fields, bookmarks...
inline constexpr uint32_t Move = 0x2000;          // otherwise a copy
inline constexpr uint32_t NoSmartSpacing = 0x40000;  // the text arrives exactly as it was (find and replace)
}  // namespace CopyMoveFlag

// Code 18. Fragment (not owned) is the source when given, else SourceStart..SourceEnd.
struct TCopyOrMoveArgs final : TOperationArgs {
  const TCompoundFragment* Fragment = nullptr;
  TDocPos SourceStart{};
  TDocPos SourceEnd{};
  TDocPos Target{};
  uint32_t Flags = 0;
};

// A move onto a place inside its own source does nothing. A source of several ranges is
// gathered into a scratch document first and arrives as consecutive paragraphs; a move
// deletes every range of it.
void CopyOrMoveFragment(TDoc& doc, const TCompoundFragment* fragment, const TDocPos& sourceStart,
                        const TDocPos& sourceEnd, const TDocPos& target, uint32_t flags);

// The ranges of a fragment gathered into one window-less document, each after a paragraph
// break of its own, as a paste would bring each of them.
std::unique_ptr<TDoc> GatherFragment(TDoc& source, const TCompoundFragment& fragment);

// Registers code 18 (start-up).
void RegisterFragmentCopyMove();

// Writes a range of the document as RTF into memory, without fields, bookmarks, note
// references and anchors when asked; false when the writer failed. The writers lie above the
// operations, so the RTF writer installs it when it registers; without one nothing is copied.
using TRangeRtfWriter = std::function<bool(TDoc& doc, const TDocRange& range, bool withoutRangeObjects, TMemory& out)>;
void SetRangeRtfWriter(TRangeRtfWriter writer);

}  // namespace qlx
