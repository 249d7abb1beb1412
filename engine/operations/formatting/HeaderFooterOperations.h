// The header and footer containers of sections as editing steps (code 44): giving the first
// section all six containers when header/footer editing starts, linking a section's header
// or footer to the previous section's or giving it a copy of its own ("Same as Previous"),
// and putting page numbers into the headers or footers of every section.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/undo/OperationDispatcher.h"

#include <cstdint>

namespace qlx {

class TDoc;
class TSection;

inline constexpr int32_t kHeaderStyleId = 31;
inline constexpr int32_t kFooterStyleId = 32;

// Page-number placement of the Page Numbers dialog.
enum class TPageNumberAlign : uint8_t { Left, Center, Right, Inside, Outside };
struct TPageNumberRequest {
  bool Bottom = false;  // footers, else headers
  TPageNumberAlign Align = TPageNumberAlign::Right;
  bool OnFirstPage = true;
};

// What a code-44 step does.
enum class THeaderFooterStep : uint8_t {
  ToggleLink,     // link the edited one to the previous section, or unlink it with a copy
  CreateMissing,  // the first section gets every container it lacks (undo name "Header and Footer")
  PageNumbers,    // every section's chosen containers hold a page number (undo name "Page Numbers")
  // A section's own container in a slot: a new empty one, or a copy of Source (the one it
  // inherits); the first section then gets every container it lacks, so that later sections
  // always have something to inherit (undo name "format sections").
  CreateInSection,
  // A section gives up its own container in a slot, whose text goes (undo name "format sections").
  DeleteFromSection,
};
struct THeaderFooterStepArgs final : TOperationArgs {
  THeaderFooterStep Step = THeaderFooterStep::ToggleLink;
  TObjHandle Section = kNoObject;    // ToggleLink: the section of the page being edited
  TObjHandle Container = kNoObject;  // ToggleLink: the container shown on that page
  TPageNumberRequest Numbers;        // PageNumbers
  int32_t Slot = 0;                  // CreateInSection, DeleteFromSection
  TObjHandle Source = kNoObject;     // CreateInSection: the container copied, none for an empty one
};

// The slot of `section` (or of the nearest earlier section naming it) that shows the
// container; -1 when no section up to this one names it.
int32_t SlotShowingContainer(TDoc& doc, const TSection& section, TObjHandle container);
// The container a section shows in a slot: its own, else the nearest earlier section's.
TObjHandle ContainerInForce(TDoc& doc, const TSection& section, THeaderFooterSlot slot);
// Whether the shown container is inherited from an earlier section (the check state of the
// "Same as previous" command).
bool IsLinkedToPrevious(TDoc& doc, const TSection& section, TObjHandle container);

// The section's own container in the slot, kNoObject when it has none (or names one that
// is not in the text).
TObjHandle OwnContainer(TDoc& doc, const TSection& section, THeaderFooterSlot slot);

// Whether a header (or footer, with `bottom`) of some section holds anything but one page
// number field: page numbers are then not inserted over it.
bool HeadersBlockPageNumbers(TDoc& doc, bool bottom);

// The Page Numbers command as one undoable step: the different-first-page flag (and facing
// pages for inside or outside numbers) over the whole main text, then the numbers. False,
// changing nothing, when a header or footer holds other text.
bool InsertPageNumbers(TDoc& doc, const TPageNumberRequest& request);

// Registers code 44 (start-up).
void RegisterHeaderFooterOperations();

}  // namespace qlx
