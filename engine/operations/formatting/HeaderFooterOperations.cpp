/*
 * Gives sections header and footer containers of their own, links them back to earlier sections
 * and fills them with page numbers. A container is a range object over paragraphs of the
 * header/footer story; a section names one per slot by handle, and 0 means it shows what the
 * nearest earlier section names. RunHeaderFooterStep receives the steps from the dispatcher. New
 * text goes to the end of the story first, then the section's slots are rewritten, and text that
 * no section names is deleted after that. InsertPageNumbers sits above the steps and joins a
 * page-settings change and a numbering step into one Undo.
 */
#include "engine/operations/formatting/HeaderFooterOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/text/DocumentTransfer.h"
#include "engine/operations/undo/EditedObjects.h"
#include "engine/operations/objects/NoteOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextEditing.h"

#include <algorithm>
#include <span>

namespace qlx {

namespace {

constexpr uint8_t kUndoHeaderAndFooter = 50;
constexpr uint8_t kUndoSameAsPrevious = 51;
constexpr uint8_t kUndoPageNumbers = 52;
constexpr uint8_t kUndoFormatSections = 41;
constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignCenter = 1;
constexpr int32_t kAlignRight = 2;

bool IsFooterSlot(int32_t slot) {
  const auto s = static_cast<THeaderFooterSlot>(slot);
  return s == THeaderFooterSlot::EvenFooter || s == THeaderFooterSlot::Footer || s == THeaderFooterSlot::FirstFooter;
}

// The index of a section in document order, -1 for one the document does not hold.
int32_t SectionIndexOf(TDoc& doc, const TSection& section) {
  const std::vector<TSection*>& all = doc.SectionsInOrder();
  const auto it = std::find(all.begin(), all.end(), &section);
  return it == all.end() ? -1 : static_cast<int32_t>(it - all.begin());
}

// Whether the container's range lies in the header/footer story, as every container a
// section names must.
bool ContainerInText(TDoc& doc, TObjHandle container) {
  if (container == kNoObject || !doc.RangeObjectOf(container)) return false;
  // An object can exist without being placed in the text, so a handle that resolves is still
  // looked up in the list of ranges.
  UpdateRangeObjects(doc);
  const std::vector<TObjHandle>& inText = RangeBook(doc).RangeList;
  return std::find(inText.begin(), inText.end(), container) != inText.end();
}

// A new paragraph at the end of the header/footer story in the built-in "Header" or
// "Footer" style, aligned as asked (kUndefined32 keeps the style's alignment), holding a
// page number field when asked. Gives the paragraph's index.
int32_t AppendHeaderFooterParagraph(TDoc& doc, int32_t slot, int32_t alignment, bool pageField) {
  const int32_t style = EnsureBuiltInStyle(doc, IsFooterSlot(slot) ? kFooterStyleId : kHeaderStyleId);
  TCharFormat chars = DefaultCharFormat();
  TParFormat format = DefaultParFormat();
  if (const TStyle* s = doc.Styles.At(style)) ResolveStyleFormats(*s, &chars, &format, 0);
  if (style >= 0) SetParFormatField(format, TParProp::Style, style);
  SetParFormatField(format, TParProp::TableLevel, 0);
  if (alignment != kUndefined32) SetParFormatField(format, TParProp::Alignment, alignment);
  TMemory text;
  AppendCharFormatTags(text, chars, nullptr);
  // The field's result until the page it is shown on updates it.
  if (pageField) AppendTextUnits(text, u"1");
  AppendFormatTag(text, TTagKind::Special, SpecialChar::ParagraphMark);
  AppendParagraphBreak(text, format);
  // Taken before the append, which makes it the index of the new paragraph: if the story ends at
  // paragraph 12, the new one becomes 13.
  const int32_t par = doc.GetStoryEnd(TStory::HeadersFooters) + 1;
  doc.PushModeFlagOn(RangeMode::HeaderFooterOrNoteBuild);
  AppendParagraphsToStory(doc, TStory::HeadersFooters, text, 1);
  doc.PopModeFlag();
  if (pageField) {
    auto field = NewFieldOfType(TFieldType::Page);
    field->Code = u"PAGE";
    // The field spans offsets 0 to 1, just the "1" and not the paragraph mark, which is the shape
    // IsEmptyOrPageNumberOnly looks for later.
    InsertRangeObject(doc, doc.AddRangeObject(std::move(field)), TDocPos{par, 0}, TDocPos{par, 1});
  }
  return par;
}

// Wraps paragraphs first..last of the header/footer story into a new container.
TObjHandle WrapInContainer(TDoc& doc, int32_t first, int32_t last) {
  const TObjHandle container = doc.AddRangeObject(NewField(TRangeKind::HeaderFooter));
  doc.PushModeFlagOn(RangeMode::HeaderFooterOrNoteBuild);
  InsertRangeObject(doc, container, TDocPos{first, 0}, TDocPos{last, doc.Paragraph(last).Length});
  doc.PopModeFlag();
  return container;
}

// A new container for the slot: one empty paragraph, or a page number.
TObjHandle NewContainer(TDoc& doc, int32_t slot, int32_t alignment, bool pageField) {
  const int32_t par = AppendHeaderFooterParagraph(doc, slot, alignment, pageField);
  return WrapInContainer(doc, par, par);
}

// A copy of a container with everything in it, at the end of the header/footer story: the
// fields and bookmarks inside become objects of their own, and so does the container,
// whose marks travel with its paragraphs.
TObjHandle CopyOfContainer(TDoc& doc, TObjHandle source) {
  const TDocRange from = FieldRange(doc, source);
  // One transfer serves all paragraphs, so the handle asked for after the loop is the one that the
  // container's rewritten marks already carry in the copied text.
  TObjectTransfer transfer(doc, doc);
  TMemory text;
  int32_t paragraphs = 0;
  for (int32_t p = from.Start.Par; p <= from.End.Par; ++p) {
    const TPar& par = doc.Paragraph(p);
    transfer.AppendRewritten(text, std::span<const uint8_t>(par.Text.Data(), par.Text.Size()));
    AppendParagraphBreak(text, transfer.RewriteParFormat(par.Format));
    ++paragraphs;
  }
  const TObjHandle copy = transfer.MapRangeObject(source);
  doc.PushModeFlagOn(RangeMode::HeaderFooterOrNoteBuild);
  AppendParagraphsToStory(doc, TStory::HeadersFooters, text, paragraphs);
  doc.PopModeFlag();
  return copy;
}

// Hands over the whole set of slots with one changed, because SetSectionHeadersFooters takes them
// together. A container of 0 makes the section inherit that slot again.
void SetSlot(TDoc& doc, const TSection& section, int32_t slot, TObjHandle container) {
  std::array<int32_t, kHeaderFooterSlotCount> slots = section.HeaderFooter;
  slots[static_cast<size_t>(slot)] = container;
  SetSectionHeadersFooters(doc, doc.HandleOf(&section), slots);
}

// The text of containers that no section names any more goes.
void DeleteUnnamedContainers(TDoc& doc, const std::vector<TObjHandle>& containers) {
  // Call this after the slots have been rewritten, since a container that a section still names is
  // not an orphan and would stay.
  TDeleteState state;
  DeleteContainerTexts(doc, OrphanedHeadersFooters(doc, containers), {TStory::HeadersFooters},
                       DeleteFlag::KeepNotes | DeleteFlag::BracketFromEnd, state);
}

// The position goes into the document and into the step's post-actions alike, so the two agree on
// the caret and on an empty selection there.
void PutCaretAt(TDoc& doc, const TDocPos& pos) {
  doc.Caret = pos;
  doc.Selection().Clear();
  TPostActions& pa = CurrentPostActions(doc);
  pa.Caret = pos;
  pa.Selection->SetSingleRange(pos.Par, pos.Offset, pos.Par, pos.Offset);
}

// Filling the first section is enough, because a later section with 0 in a slot searches backwards
// and ends there at the latest. A slot naming a container that is not in the text counts as
// missing. When nothing is missing, nothing is written.
void CreateMissingContainers(TDoc& doc) {
  const std::vector<TSection*>& sections = doc.SectionsInOrder();
  if (sections.empty()) return;
  const TSection& first = *sections.front();
  std::array<int32_t, kHeaderFooterSlotCount> slots = first.HeaderFooter;
  bool added = false;
  for (int32_t slot = 0; slot < kHeaderFooterSlotCount; ++slot) {
    int32_t& own = slots[static_cast<size_t>(slot)];
    if (own != 0 && ContainerInText(doc, own)) continue;
    own = NewContainer(doc, slot, kUndefined32, false);
    added = true;
  }
  if (!added) return;
  SetSectionHeadersFooters(doc, doc.HandleOf(&first), slots);
  KeepCaretAfterStep(doc, false);
}

// Switches one slot between inherited and own. If section 3 shows container 40 of section 1, its
// slot gets a copy, say 57; toggling again with 57 shown sets the slot to 0, deletes the text of
// 57 and puts the caret at the start of 40.
void ToggleSameAsPrevious(TDoc& doc, const THeaderFooterStepArgs& a) {
  TSection* section = doc.SectionOf(a.Section);
  const int32_t index = section ? SectionIndexOf(doc, *section) : -1;
  // The first section has no previous one to take a header from.
  const int32_t slot = section ? SlotShowingContainer(doc, *section, a.Container) : -1;
  if (index <= 0 || slot < 0) {
    RefuseOperation(doc);
    return;
  }
  const TObjHandle own = section->HeaderFooter[static_cast<size_t>(slot)];
  TObjHandle edited = kNoObject;
  if (own == 0) {
    // Unlink: the section gets a copy of what it showed.
    edited = CopyOfContainer(doc, a.Container);
    SetSlot(doc, *section, slot, edited);
  } else {
    SetSlot(doc, *section, slot, 0);
    DeleteUnnamedContainers(doc, {own});
    // Looked up after the slot was cleared and the text deleted, so the search passes this section
    // by and the caret position is taken from the final paragraphs.
    edited = ContainerInForce(doc, *section, static_cast<THeaderFooterSlot>(slot));
  }
  if (edited != kNoObject) PutCaretAt(doc, FieldRange(doc, edited).Start);
  else KeepCaretAfterStep(doc, false);
}

void CreateInSection(TDoc& doc, const THeaderFooterStepArgs& a) {
  TSection* section = doc.SectionOf(a.Section);
  if (!section || a.Slot < 0 || a.Slot >= kHeaderFooterSlotCount ||
      OwnContainer(doc, *section, static_cast<THeaderFooterSlot>(a.Slot)) != kNoObject ||
      (a.Source != kNoObject && !ContainerInText(doc, a.Source))) {
    RefuseOperation(doc);
    return;
  }
  const TObjHandle made = a.Source != kNoObject ? CopyOfContainer(doc, a.Source) : NewContainer(doc, a.Slot, kUndefined32, false);
  SetSlot(doc, *section, a.Slot, made);
  // Runs after the new container is in its slot; if the section is the first one, that slot is
  // then already filled and gets no second container.
  CreateMissingContainers(doc);
  KeepCaretAfterStep(doc, true);
}

// A missing section, a slot out of range and an inherited slot all come out as 0 and are refused
// together. The raw slot is read instead of OwnContainer, so a handle whose container is not in
// the text can be given up too.
void DeleteFromSection(TDoc& doc, const THeaderFooterStepArgs& a) {
  TSection* section = doc.SectionOf(a.Section);
  const TObjHandle own = section && a.Slot >= 0 && a.Slot < kHeaderFooterSlotCount
                             ? section->HeaderFooter[static_cast<size_t>(a.Slot)]
                             : 0;
  if (own == 0) {
    RefuseOperation(doc);
    return;
  }
  SetSlot(doc, *section, a.Slot, 0);
  DeleteUnnamedContainers(doc, {own});
  KeepCaretAfterStep(doc, true);
}

// Whether paragraph `par` is nothing but one page number field (or nothing at all).
bool IsEmptyOrPageNumberOnly(TDoc& doc, int32_t par) {
  // The field must cover everything before the paragraph mark. "12" plus the mark has length 3, so
  // chars is 2 and a page field over 0 to 2 passes; in "Page 1" the field starts at 5 and the
  // answer is false.
  const TPar& p = doc.Paragraph(par);
  const int32_t chars = p.GetLastChar() == SpecialChar::ParagraphMark ? p.Length - 1 : p.Length;
  if (chars <= 0) return true;
  for (const auto& f : doc.RangeObjects()) {
    if (f->Kind != TRangeKind::Field || f->FieldType() != TFieldType::Page) continue;
    if (SamePos(f->Range.Start, TDocPos{par, 0}) && SamePos(f->Range.End, TDocPos{par, chars})) return true;
  }
  return false;
}

// The order is even, default, first page. PutPageNumbers picks alignment and first-page handling
// by position, so both rows must keep it.
std::array<int32_t, 3> HeaderSlotsOf(bool bottom) {
  using S = THeaderFooterSlot;
  return bottom ? std::array<int32_t, 3>{int32_t(S::EvenFooter), int32_t(S::Footer), int32_t(S::FirstFooter)}
                : std::array<int32_t, 3>{int32_t(S::EvenHeader), int32_t(S::Header), int32_t(S::FirstHeader)};
}

// The paragraph alignment of the number in the default (odd) and even containers.
std::pair<int32_t, int32_t> NumberAlignments(TPageNumberAlign align) {
  switch (align) {
    case TPageNumberAlign::Left: return {kAlignLeft, kAlignLeft};
    case TPageNumberAlign::Center: return {kAlignCenter, kAlignCenter};
    case TPageNumberAlign::Right: return {kAlignRight, kAlignRight};
    // Odd pages lie on the right of a spread, so their inner edge is the left one; even pages
    // mirror that.
    case TPageNumberAlign::Inside: return {kAlignLeft, kAlignRight};
    case TPageNumberAlign::Outside: return {kAlignRight, kAlignLeft};
  }
  return {kAlignRight, kAlignRight};
}

// Every section's chosen containers are replaced by ones holding only a page number; a
// section that inherits a slot keeps inheriting, except the first, which has no earlier
// section to inherit from.
void PutPageNumbers(TDoc& doc, const TPageNumberRequest& a) {
  if (HeadersBlockPageNumbers(doc, a.Bottom)) {
    RefuseOperation(doc);
    return;
  }
  const auto [odd, even] = NumberAlignments(a.Align);
  const std::array<int32_t, 3> slots = HeaderSlotsOf(a.Bottom);
  const std::vector<TSection*> sections = doc.SectionsInOrder();
  // Old containers are only collected in the loop. Deleting waits until the last section is
  // rewritten, when none of the replaced slots names them any more.
  std::vector<TObjHandle> replaced;
  for (size_t i = 0; i < sections.size(); ++i) {
    TSection& section = *sections[i];
    std::array<int32_t, kHeaderFooterSlotCount> next = section.HeaderFooter;
    for (size_t k = 0; k < slots.size(); ++k) {
      const int32_t slot = slots[k];
      int32_t& own = next[static_cast<size_t>(slot)];
      const bool firstPageSlot = k == 2;
      if (own == 0 && i > 0) continue;
      if (own != 0) replaced.push_back(own);
      // With OnFirstPage off, the first-page slot still gets a new container, but an empty one, so
      // its former number goes as well.
      const bool number = !firstPageSlot || a.OnFirstPage;
      // The first-page slot shares the odd alignment: Outside gives a left-aligned number in the
      // even container and right-aligned ones in the other two.
      own = NewContainer(doc, slot, k == 0 ? even : odd, number);
    }
    SetSectionHeadersFooters(doc, doc.HandleOf(&section), next);
  }
  DeleteUnnamedContainers(doc, replaced);
  KeepCaretAfterStep(doc, false);
}

void RunHeaderFooterStep(TDoc& doc, const THeaderFooterStepArgs& a) {
  switch (a.Step) {
    case THeaderFooterStep::CreateMissing: CreateMissingContainers(doc); break;
    case THeaderFooterStep::PageNumbers: PutPageNumbers(doc, a.Numbers); break;
    case THeaderFooterStep::ToggleLink: ToggleSameAsPrevious(doc, a); break;
    case THeaderFooterStep::CreateInSection: CreateInSection(doc, a); break;
    case THeaderFooterStep::DeleteFromSection: DeleteFromSection(doc, a); break;
  }
}

uint8_t UndoNameOfStep(const THeaderFooterStepArgs& a) {
  switch (a.Step) {
    case THeaderFooterStep::CreateMissing: return kUndoHeaderAndFooter;
    case THeaderFooterStep::PageNumbers: return kUndoPageNumbers;
    case THeaderFooterStep::CreateInSection:
    case THeaderFooterStep::DeleteFromSection: return kUndoFormatSections;
    case THeaderFooterStep::ToggleLink: break;
  }
  return kUndoSameAsPrevious;
}

}  // namespace

// The search goes from this section back to the first, so the nearest section naming the container
// decides. A section that the document does not hold has index -1, and the loop never starts.
int32_t SlotShowingContainer(TDoc& doc, const TSection& section, TObjHandle container) {
  if (container == kNoObject) return -1;
  const std::vector<TSection*>& all = doc.SectionsInOrder();
  for (int32_t i = SectionIndexOf(doc, section); i >= 0; --i)
    for (int32_t slot = 0; slot < kHeaderFooterSlotCount; ++slot)
      if (all[static_cast<size_t>(i)]->HeaderFooter[static_cast<size_t>(slot)] == container) return slot;
  return -1;
}

// With 40, 0, 0 in a slot of three sections, the third shows 40. The handle is returned without
// checking that its container is in the text.
TObjHandle ContainerInForce(TDoc& doc, const TSection& section, THeaderFooterSlot slot) {
  const std::vector<TSection*>& all = doc.SectionsInOrder();
  for (int32_t i = SectionIndexOf(doc, section); i >= 0; --i)
    if (const int32_t own = all[static_cast<size_t>(i)]->Slot(slot); own != 0) return own;
  return kNoObject;
}

TObjHandle OwnContainer(TDoc& doc, const TSection& section, THeaderFooterSlot slot) {
  const TObjHandle own = section.Slot(slot);
  return own != 0 && ContainerInText(doc, own) ? own : kNoObject;
}

// Once the section's own slots are ruled out, a slot found by the backward search can come from an
// earlier section only.
bool IsLinkedToPrevious(TDoc& doc, const TSection& section, TObjHandle container) {
  if (container == kNoObject) return false;
  return std::find(section.HeaderFooter.begin(), section.HeaderFooter.end(), container) == section.HeaderFooter.end() &&
         SlotShowingContainer(doc, section, container) >= 0;
}

bool HeadersBlockPageNumbers(TDoc& doc, bool bottom) {
  UpdateRangeObjects(doc);
  for (const TSection* section : doc.SectionsInOrder()) {
    for (int32_t slot : HeaderSlotsOf(bottom)) {
      const TObjHandle own = section->HeaderFooter[static_cast<size_t>(slot)];
      if (!ContainerInText(doc, own)) continue;
      const TDocRange r = FieldRange(doc, own);
      // Paragraphs are judged one by one: a container with an empty paragraph and a number
      // paragraph does not block, while a single other character in one section blocks the whole
      // command.
      for (int32_t p = r.Start.Par; p <= r.End.Par; ++p)
        if (!IsEmptyOrPageNumberOnly(doc, p)) return true;
    }
  }
  return false;
}

bool InsertPageNumbers(TDoc& doc, const TPageNumberRequest& request) {
  // Asked before the page settings change; a refusal in the second operation would come too late
  // to leave the document untouched.
  if (HeadersBlockPageNumbers(doc, request.Bottom)) return false;
  TPageSettingsArgs page;
  page.Request = KeepAllPageRequest();
  // A first page without a number needs a container of its own to show, hence 1 when OnFirstPage
  // is off; with 0 the first page shares the ordinary ones.
  page.Request.DifferentFirstPage = request.OnFirstPage ? 0 : 1;
  if (request.Align == TPageNumberAlign::Inside || request.Align == TPageNumberAlign::Outside)
    page.Request.FacingPages = 1;
  page.Range = GetMainTextRange(doc);
  PerformOperation(doc, OpCode::ChangePageSettings, page);
  THeaderFooterStepArgs numbers;
  numbers.Step = THeaderFooterStep::PageNumbers;
  numbers.Numbers = request;
  // One Undo takes the numbers and the page settings they needed away together.
  if (doc.ModeFlag(OpMode::LastOperationRecorded))
    return PerformChained(doc, OpCode::ToggleSameAsPrevious, numbers, kUndoPageNumbers);
  // If the page settings recorded nothing, there is no step to chain to, and the numbers become an
  // undo step by themselves.
  return PerformOperation(doc, OpCode::ToggleSameAsPrevious, numbers);
}

void RegisterHeaderFooterOperations() {
  RegisterOperation<THeaderFooterStepArgs>(OpCode::ToggleSameAsPrevious, RunHeaderFooterStep, UndoNameOfStep);
}

}  // namespace qlx
