/*
 * Carries out what a user picks for one section: links in its description arrive at
 * RunSectionLink, and panel commands arrive at TSectionPanelCommands, which works on the
 * highlighted section. Most paths first end header or footer editing and place the caret, then
 * gather a request, perhaps through a dialog, and hand it to the operation layer, so the change is
 * recorded for undo. Refreshing the form, returning focus to the document and updating the UI come
 * last. Sections are passed to operations as handles, while neighbours are found by position in
 * SectionsInOrder. Header and footer links take a longer route, because a container can be edited
 * in place only when some page shows it.
 */
#include "ui/panels/sections/SectionActions.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewGeometry.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/formatting/DocumentSettingsOperations.h"
#include "engine/operations/formatting/HeaderFooterOperations.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/forms/MessageDialogs.h"
#include "ui/dialogs/page/ColumnsDialog.h"
#include "ui/dialogs/page/LineNumbersDialog.h"
#include "ui/dialogs/page/PageSettingsDialog.h"
#include "ui/dialogs/notes/FootnoteDialog.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/DocPreviewWindow.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/WhiteSpaceView.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/sections/SectionPanel.h"
#include "ui/panels/sections/SectionText.h"
#include "ui/shell/bars/DropDownMenus.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/sounds/SoundEvents.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace qlx {

namespace {

// The first five ids must stay consecutive, because Claims tests them as a range from
// kGoToHighlighted to kDeleteSection. kGoToRow lies outside that run and is tested separately.
constexpr int32_t kGoToHighlighted = 15660, kSelectHighlighted = 15661, kMergeWithPrevious = 15662,
                  kMergeWithNext = 15663, kDeleteSection = 15664, kGoToRow = 15675;
// Outside the range that Claims accepts, so InstallSectionPanelCommands registers it separately
// with its own availability test.
constexpr int32_t kSectionPropertiesCommand = 15643;
constexpr int32_t kColumnsCommand = 15600, kPageNumberFormatCommand = 15700, kBreakMenuCommand = 15640,
                  kHideWhiteSpaceCommand = 8110;
constexpr uint8_t kUndoFormatSections = 41, kUndoDeleteText = 20;
constexpr int32_t kDeleteSectionSound = 2300;
constexpr uint8_t kPreviewQuestion = 37;
constexpr uint8_t kReasonOneSection = 61, kReasonNoSection = 62, kReasonFirstSection = 63, kReasonLastSection = 64;

// Null when there is no dispatcher, and callers also test the result, so work on a document
// without a form skips the window part.
TDocForm* SectionFormOf(TDoc& doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher ? dispatcher->FormOf(doc) : nullptr;
}

void LeaveEditedHeaderFooter(TDoc& doc) {
  if (TDocForm* form = SectionFormOf(doc)) LeaveHeaderFooterEditing(*form);
}

// Both paragraph indices are inclusive, and the end offset is the full length of the last
// paragraph. A section of paragraphs 3 to 7 whose last paragraph has length 12 gives the range
// from (3, 0) to (7, 12).
TDocRange WholeSectionRange(TDoc& doc, const TSection& s) {
  return {TDocPos{s.FirstPar, 0, 0, 0}, TDocPos{s.LastPar, doc.Paragraph(s.LastPar).Length, 0, 0}};
}

// The caret goes to the start of the section unless it already lies in it.
void GoToSection(TDoc& doc, const TSection& s, bool keepInside) {
  LeaveEditedHeaderFooter(doc);
  const TDocPos caret = doc.Caret;
  // A selection counts as not inside, even one within the section, so it is cleared and the caret
  // goes to the section's start. With paragraphs 3 to 7 and a plain caret in 5, keepInside leaves
  // the caret alone; without keepInside it moves to paragraph 3.
  const bool inside = !HasSelection(doc) && caret.Par >= s.FirstPar && caret.Par <= s.LastPar;
  if (!(keepInside && inside)) {
    ClearSelection(doc, 0);
    doc.Caret = TDocPos{s.FirstPar, 0, 0, 0};
  }
  RefreshFormAfterCommand(doc);
}

void FocusDocument(TDoc& doc) {
  if (TDocForm* form = SectionFormOf(doc)) form->SetFocus();
}

// A page request over a range as one step named "format sections".
bool ApplyPageRequest(TDoc& doc, const TDocRange& range, const TPageFormat& request) {
  TPageSettingsArgs args;
  args.Request = request;
  args.Range = range;
  // The name has to be set before the operation runs, since it is pending for the step that
  // PerformOperation is about to record.
  SetPendingUndoName(doc, kUndoFormatSections);
  return PerformOperation(doc, OpCode::ChangePageSettings, args);
}

bool ApplyToSection(TDoc& doc, const TSection& s, const TPageFormat& request) {
  return ApplyPageRequest(doc, WholeSectionRange(doc, s), request);
}

void ToggleSectionOption(TDoc& doc, const TSection& s, int32_t link) {
  // Starting from a request that keeps everything means only the one field set below is changed. A
  // plain copy of the section's format would also write its other values over the range.
  TPageFormat request = KeepAllPageRequest();
  const TPageFormat& f = s.PageFormat;
  if (link == SectionLink::MirrorMargins) request.MirrorMargins = f.MirrorMargins != 0 ? 0 : 1;
  else if (link == SectionLink::SuppressEndnotes) request.EndnotesNotAtSectionEnd = f.EndnotesNotAtSectionEnd != 0 ? 0 : 1;
  else if (link == SectionLink::DifferentFirstPage) request.DifferentFirstPage = f.DifferentFirstPage != 0 ? 0 : 1;
  else request.FacingPages = f.FacingPages != 0 ? 0 : 1;
  // The new value is already in the request at this point, so moving the caret and refreshing
  // cannot affect which way the option is switched.
  GoToSection(doc, s, true);
  // Mirror margins and different odd and even pages reach every section from here too.
  ApplyToSection(doc, s, request);
}

// The dialog edits a copy, so cancelling leaves the section's format as it was, although the caret
// has already moved there. On acceptance the whole edited format is the request, not a single
// field as in ToggleSectionOption.
void EditSectionPage(TDoc& doc, const TSection& s, int32_t page) {
  GoToSection(doc, s, true);
  TPageFormat format = s.PageFormat;
  if (!ExecuteSectionPageSettingsDialog(doc, format, page)) return;
  ApplyToSection(doc, s, format);
}

void EditSectionLineNumbers(TDoc& doc, const TSection& s) {
  GoToSection(doc, s, true);
  const TPageFormat& f = s.PageFormat;
  // The braces fill TLineNumbering by position, so this order must follow the order of its
  // members. The copy also serves as the baseline for the comparison after the dialog.
  const TLineNumbering before{f.LineNumberingCountBy, f.LineNumberingDistance, f.LineNumberingStart, f.LineNumberingRestart};
  TLineNumbering block = before;
  // Accepting the dialog without changing anything ends here too, so no empty step reaches the
  // undo history.
  if (!ExecuteLineNumbersDialog(block) || block == before) return;
  TPageFormat request = KeepAllPageRequest();
  request.LineNumberingCountBy = block.CountBy;
  request.LineNumberingDistance = block.Distance;
  request.LineNumberingStart = block.Start;
  request.LineNumberingRestart = block.Restart;
  ApplyToSection(doc, s, request);
}

void ShowBreakMenu(TDoc& doc, const TSection& s, int32_t link, TPoint screen) {
  const std::vector<TSection*>& all = doc.SectionsInOrder();
  const auto it = std::find(all.begin(), all.end(), &s);
  // A break belongs to the section it closes, so the break before a section is owned by its
  // predecessor. With sections A, B and C, BreakBefore on B picks A and BreakAfter on B picks B.
  // The first section has no predecessor and falls back to itself.
  const TSection* owner = link == SectionLink::BreakBefore && it != all.begin() ? *(it - 1) : &s;
  LeaveEditedHeaderFooter(doc);
  // The break menu changes the break of the caret's section.
  ClearSelection(doc, 0);
  // One position before the end of the owner's last paragraph keeps the caret in that section.
  // Length 12 gives offset 11; length 0 would give -1, which the clamp turns into 0.
  doc.Caret = TDocPos{owner->LastPar, std::max(0, doc.Paragraph(owner->LastPar).Length - 1), 0, 0};
  RefreshFormAfterCommand(doc);
  ShowDropDownMenu(kBreakMenuCommand, screen);
}

// The separators are one value for the whole document, so no section is involved. Exclusive or
// flips only the given bit: a value of 3 with bit 1 becomes 2, and doing it again gives 3.
void ToggleNoteSeparator(TDoc& doc, uint8_t bit) {
  TNoteSeparatorArgs args;
  args.Separator = static_cast<uint8_t>(doc.NoteSeparator ^ bit);
  PerformOperation(doc, OpCode::SetNoteSeparator, args);
}

// --- headers and footers ---

std::string Noun(int kind) { return IsFooterKind(kind) ? "footer" : "header"; }
// The messages' forms: every %s the noun, every %d (and %1:d) the section's number.
std::string Printf(const char* format, const std::string& noun, int32_t number) {
  std::string text(format);
  for (const std::string mark : {"%1:d", "%d", "%s"}) {
    const std::string value = mark == "%s" ? noun : std::to_string(number);
    // Each search starts again from the beginning until the mark is gone, so a mark may occur
    // several times in a message. The inserted value must never contain the mark itself, or the
    // loop would not end.
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
  }
  return text;
}

// Fields whose result is only "?" (never evaluated) get theirs, so the preview shows values.
void UpdateUnevaluatedFields(TDoc& doc) {
  // Handles are collected first and the updates run afterwards, because updating a field may
  // change the list of range objects being walked. Each handle is looked up again before use, and
  // one that no longer resolves is skipped.
  std::vector<TObjHandle> unevaluated;
  for (const auto& f : doc.RangeObjects())
    if (f->Kind == TRangeKind::Field && GetRangeText(doc, f->Range, 0) == u"?") unevaluated.push_back(doc.HandleOf(f.get()));
  TFieldContext context;
  for (TObjHandle h : unevaluated)
    if (const TField* f = doc.RangeObjectOf(h)) {
      // A copy, so the update does not work from a range stored inside the very field it may
      // rewrite.
      const TDocRange range = f->Range;
      UpdateFieldsAsOperation(doc, nullptr, &range, context);
    }
}

// The document as it stands, read anew into a preview document whose first section has the
// section's formatting, so that the first pages show the section's own headers and footers.
TPreviewDoc SectionPreviewDoc(TDoc& doc, int32_t index) {
  TMemory memory;
  // Any non-zero result from the writer ends the attempt with a null document, as does a failed
  // load below. The memory block has to outlive the load, because the opening options are set up
  // from its data and size.
  if (WriteMainStoryToMemory(doc, memory, kFormatRtf) != 0) return nullptr;
  TDocOpeningOptions opening;
  InitMemoryOpeningOptions(opening, memory.Data(), memory.Size());
  opening.Format = kFormatRtf;
  opening.Flags = kOpenPreview;
  TPreviewDoc preview = LoadPreviewDocFrom(opening);
  if (!preview) return nullptr;
  const std::vector<TSection*>& sections = preview->SectionsInOrder();
  // Index 0 needs no copying, since the first section already has the wanted formatting. The upper
  // bound covers a reloaded document with fewer sections than the original.
  if (index > 0 && static_cast<std::size_t>(index) < sections.size()) {
    TSectFormatting formatting = GetSectFormatting(*sections[static_cast<std::size_t>(index)]);
    // The first section keeps its own break kind; everything else comes from the chosen one. For
    // index 2 the preview's first section thus takes the third section's formatting but not how
    // its break behaves.
    formatting.Columns.BreakKind = sections.front()->Columns.BreakKind;
    SetSectFormatting(*sections.front(), formatting);
    // The formatting was replaced directly on the section and not through an operation, so the
    // document has to be told that its section bounds need working out again.
    preview->MarkSectionBoundsStale();
  }
  // This runs on the preview copy, so the fields of the document being edited keep their
  // unevaluated results.
  UpdateUnevaluatedFields(*preview);
  return preview;
}

// A Create of a first-page or even-page kind needs its option on; the user is asked.
bool OptionForKindOn(TDoc& doc, TSection& s, int32_t index, int kind) {
  // Kinds from 4 up depend on this section's own first-page option, while kinds 0 and 2 depend on
  // the odd and even option, read from the first section. Kinds 1 and 3 need neither and pass
  // without a question.
  if (kind >= 4 && s.PageFormat.DifferentFirstPage == 0) {
    const std::string question = Printf(
        "You need to activate \"Different header and footer on the first page of Section %d\" before a First Page %s can "
        "be created.\r\rWould you like Quillora to activate this option for you?",
        Noun(kind), index + 1);
    if (MessageDlg(question, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes) return false;
    // The option is known to be off here, so toggling turns it on. It is applied as an operation
    // of its own, ahead of the one that creates the header or footer.
    ToggleSectionOption(doc, s, SectionLink::DifferentFirstPage);
  } else if ((kind == 0 || kind == 2) && doc.SectionsInOrder().front()->PageFormat.FacingPages == 0) {
    if (MessageDlg("You need to activate \"All the document sections have different headers/footers on odd and even "
                   "pages\" before specific headers or footers can be created for odd or even pages.\r\rWould you like "
                   "Quillora to activate this option for you?",
                   TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
      return false;
    ToggleSectionOption(doc, s, SectionLink::DifferentOddEven);
  }
  return true;
}

// Deleting finishes early. Otherwise a missing container is created if asked for, and then the
// first page showing it decides the outcome: with such a page it is edited in place, without one
// the user gets a message or a preview.
void HeaderFooterAction(TDoc& doc, TSection& s, int kind, int32_t action) {
  TDocForm* form = SectionFormOf(doc);
  if (!form) return;
  TDocView& view = form->View();
  if (doc.ViewMode != ViewMode::PrintLayout) view.SetViewMode(ViewMode::PrintLayout);
  const auto slot = static_cast<THeaderFooterSlot>(kind);
  const std::vector<TSection*>& all = doc.SectionsInOrder();
  // Zero-based, so the messages below add 1: index 2 is reported as Section 3.
  const int32_t index = static_cast<int32_t>(std::find(all.begin(), all.end(), &s) - all.begin());
  TObjHandle own = OwnContainer(doc, s, slot);
  // This check must come before LeaveHeaderFooterEditing: viewing the container already being
  // edited only scrolls to it, and the editing session goes on.
  if (action == SectionLink::View && own != kNoObject && view.EditedHeaderFooter() == doc.RangeObjectOf(own)) {
    view.ScrollToEditedHeaderFooter();
    return;
  }
  // Only Create asks about the option; CreateOwnCopy goes straight on. Declining returns before
  // the current editing is ended.
  if (action == SectionLink::Create && !OptionForKindOn(doc, s, index, kind)) return;
  LeaveHeaderFooterEditing(*form);
  THeaderFooterStepArgs args;
  args.Section = doc.HandleOf(&s);
  args.Slot = kind;
  if (action == SectionLink::Delete) {
    args.Step = THeaderFooterStep::DeleteFromSection;
    PerformOperation(doc, OpCode::ToggleSameAsPrevious, args);
    RefreshFormAfterCommand(doc);
    return;
  }
  const bool creating = action == SectionLink::Create || action == SectionLink::CreateOwnCopy;
  // When the section already has its own container, creation is skipped and the existing one is
  // opened below.
  if (creating && own == kNoObject) {
    args.Step = THeaderFooterStep::CreateInSection;
    if (action == SectionLink::CreateOwnCopy) {
      // The copy is taken from the section that currently supplies this kind of header or footer.
      // A negative result means there is none, and Source then keeps its default.
      const int32_t from = ProvidingSection(doc, index, kind);
      if (from >= 0) args.Source = OwnContainer(doc, *all[static_cast<std::size_t>(from)], slot);
    }
    if (!PerformOperation(doc, OpCode::ToggleSameAsPrevious, args)) return;
    // The lookup made before the operation found nothing, so the new container has to be fetched
    // again before its page can be sought.
    own = OwnContainer(doc, s, slot);
  }
  // Reached when an action that does not create is asked of a section without a container of its
  // own; there is nothing to open.
  if (own == kNoObject) return;
  const int32_t page = PageShowingContainer(doc, own);
  if (page >= 0) {
    if (WhiteSpaceHiddenIn(*form)) ExecuteCommand(kHideWhiteSpaceCommand);
    EditHeaderFooter(*form, *doc.RangeObjectOf(own), page);
    form->SetFocus();
    return;
  }
  if (creating) {
    // No page of the section is of the kind's type: the new header or footer goes again.
    UndoStep(doc, true);
    ClearRedoHistory(doc);
    RefreshFormAfterCommand(doc);
    ShowInformation(Printf("This %s cannot be created because currently no page of the required type belongs to Section %d."
                           "\rPlease create the required page type for Section %1:d, and try again.",
                           Noun(kind), index + 1));
    return;
  }
  const std::string unused = Printf("Currently, none of the document pages use this %s. Accordingly, it cannot be viewed "
                                    "or edited in the document window.\r\rTo view or edit this %s in the document window, "
                                    "please create the appropriate pages for Section %d, and try again. You might also need "
                                    "to adjust the settings at the bottom of the \"Section properties\" box.",
                                    Noun(kind), index + 1);
  // A blank container has nothing worth previewing, so the same text is shown as plain information
  // without the offer of a separate window.
  if (IsBlankContainer(doc, own)) {
    ShowInformation(unused);
    return;
  }
  // After a continuous break the section's pages are the previous section's: its own
  // header shows in the preview without a question.
  const bool afterContinuous = index > 0 && all[static_cast<std::size_t>(index - 1)]->Columns.BreakKind == SectionBreak::Continuous;
  if (!afterContinuous &&
      OptionalMessageDlg(unused + "\r\rWould you like to preview the contents of this " + Noun(kind) + " in a separate window?",
                         TMsgDlgType::Confirm, kPreviewQuestion) != ModalResult::Yes)
    return;
  ShowDocumentPreviewWindow(SectionPreviewDoc(doc, index));
}

// --- the panel's commands ---

class TSectionPanelCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return (id >= kGoToHighlighted && id <= kDeleteSection) || id == kGoToRow; }
  bool Allowed(int32_t id) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return false;
    const std::vector<TSection*>& all = doc->SectionsInOrder();
    const bool merging = id == kMergeWithPrevious || id == kMergeWithNext || id == kDeleteSection;
    // The count is checked before the highlight, so a document with one section gives that reason
    // even when nothing is highlighted. Deleting needs two sections as well, but unlike the merges
    // it may be used on the first or the last.
    if (merging && all.size() < 2) return Refuse(kReasonOneSection);
    TSection* s = HighlightedPanelSection(*doc);
    if (!s) return Refuse(kReasonNoSection);
    if (id == kMergeWithPrevious && s == all.front()) return Refuse(kReasonFirstSection);
    if (id == kMergeWithNext && s == all.back()) return Refuse(kReasonLastSection);
    return true;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    // The highlight is looked up again at run time, and the command quietly does nothing if the
    // document or the highlighted section is gone.
    TSection* s = doc ? HighlightedPanelSection(*doc) : nullptr;
    if (!s) return;
    if (id == kGoToHighlighted || id == kGoToRow) {
      // kGoToHighlighted leaves a caret that is already in the section where it is, while kGoToRow
      // always moves it to the section's start.
      GoToSection(*doc, *s, id == kGoToHighlighted);
    } else if (id == kSelectHighlighted) {
      LeaveEditedHeaderFooter(*doc);
      const TDocRange range = WholeSectionRange(*doc, *s);
      // Mind the argument order: the start is given as paragraph then offset, but the end as
      // offset then paragraph.
      SetSelection(*doc, range.Start.Par, range.Start.Offset, 0, range.End.Offset, range.End.Par);
      RefreshFormAfterCommand(*doc);
    } else if (id == kDeleteSection) {
      Delete(*doc, *s);
    } else {
      // This branch takes whatever the tests above left over. Of the ids Claims accepts, those are
      // the two merges, so a newly claimed id needs its own branch before it.
      Merge(*doc, *s, id == kMergeWithPrevious);
    }
    FocusDocument(*doc);
    RequestUIUpdate();
  }

 private:
  // Always returns false, so Allowed can record the reason and refuse in a single return
  // statement.
  static bool Refuse(uint8_t reason) {
    RefuseCommand(reason);
    return false;
  }
  // With the previous section the previous one's formatting stays, with the next one the
  // next one's: the break between them goes.
  static void Merge(TDoc& doc, TSection& s, bool withPrevious) {
    LeaveEditedHeaderFooter(doc);
    const std::vector<TSection*>& all = doc.SectionsInOrder();
    const auto it = std::find(all.begin(), all.end(), &s);
    // Stepping to a neighbour is valid only because Allowed refuses the first section for merging
    // backwards and the last for merging forwards.
    TSection* before = withPrevious ? *(it - 1) : &s;
    TSection* after = withPrevious ? &s : *(it + 1);
    TMergeSectionsArgs args;
    // Either way Target is the highlighted section and Source is the neighbour whose formatting
    // survives. With sections A, B and C and B highlighted, merging with the previous gives Target
    // B and Source A; merging with the next gives Target B and Source C.
    args.Target = doc.HandleOf(withPrevious ? after : before);
    args.Source = doc.HandleOf(withPrevious ? before : after);
    PerformOperation(doc, OpCode::MergeSections, args);
    RefreshFormAfterCommand(doc);
  }
  // One step; when the text could not all go, what the step did is taken back.
  static void Delete(TDoc& doc, TSection& s) {
    LeaveEditedHeaderFooter(doc);
    ClearSelection(doc, 0);
    // The handle is taken before the edit, which finds the section through it. The reference must
    // not be used afterwards, because the section may no longer exist.
    const TObjHandle section = doc.HandleOf(&s);
    bool deleted = false;
    const bool recorded = PerformEditStep(doc, kUndoDeleteText, [&](TDoc& d) { deleted = DeleteSection(d, section); });
    // The two results differ: recorded says a step exists, deleted says the section really went.
    // Only a step without a deletion is undone; if nothing was recorded, an undo here would take
    // back an earlier, unrelated step.
    if (recorded && !deleted) {
      UndoStep(doc, true);
      // Otherwise Redo would offer the partial deletion that was just taken back.
      ClearRedoHistory(doc);
    }
    if (deleted) PlaySoundEvent(kDeleteSectionSound);
    RefreshFormAfterCommand(doc);
  }
};

}  // namespace

// Gives the zero-based index of the first page whose header or footer is this container, or -1
// when no page shows it. Pagination has to reach the end first, or a container used only on later
// pages would seem unused. A handle that does not resolve skips the loop and also gives -1.
int32_t PageShowingContainer(TDoc& doc, TObjHandle container) {
  PaginateToEnd(doc);
  const TField* field = doc.RangeObjectOf(container);
  const TDocLayout& layout = DocLayout(doc);
  for (int32_t i = 0; field && i < layout.PageCount(); ++i) {
    const TPage* page = layout.Page(i);
    if (page && (page->HeaderField == field || page->FooterField == field)) return i;
  }
  return -1;
}

// Cases that break share the refresh, focus and UI update at the end, even when a dialog was
// cancelled. Header and footer links return early, because HeaderFooterAction handles refresh and
// focus on its own paths, and an unknown link does nothing.
void RunSectionLink(TDoc& doc, TSection& section, int32_t link, TPoint screen) {
  switch (link) {
    case SectionLink::BreakBefore:
    case SectionLink::BreakAfter: ShowBreakMenu(doc, section, link, screen); break;
    case SectionLink::Columns: {
      GoToSection(doc, section, true);
      // It is a named object so that it lives until the end of the block and spans the command
      // below; an unnamed temporary would be destroyed before the command ran.
      const TColumnsForSectionsPanel forSection;
      ExecuteCommand(kColumnsCommand);
      break;
    }
    case SectionLink::Paper: EditSectionPage(doc, section, kPageSettingsPaperPage); break;
    case SectionLink::Margins: EditSectionPage(doc, section, kPageSettingsMarginsPage); break;
    case SectionLink::MirrorMargins:
    case SectionLink::SuppressEndnotes:
    case SectionLink::DifferentFirstPage:
    case SectionLink::DifferentOddEven: ToggleSectionOption(doc, section, link); break;
    case SectionLink::FootnoteSeparators: ToggleNoteSeparator(doc, 1); break;
    case SectionLink::EndnoteSeparators: ToggleNoteSeparator(doc, 2); break;
    case SectionLink::PageNumbering:
      GoToSection(doc, section, true);
      ExecuteCommand(kPageNumberFormatCommand);
      break;
    case SectionLink::LineNumbers: EditSectionLineNumbers(doc, section); break;
    case SectionLink::Footnotes:
    case SectionLink::Endnotes:
      GoToSection(doc, section, true);
      EditNoteOptions(doc, TNoteDialogMode::OptionsOnly);
      break;
    default:
      // Each kind of header or footer takes four consecutive links, one for each action.
      // HeadersFooters + 9 gives kind 9 / 4 = 2 and action 9 % 4 = 1. Links from
      // DifferentFirstPage on are outside this block, which limits how many kinds fit.
      if (link >= SectionLink::HeadersFooters && link < SectionLink::DifferentFirstPage) {
        HeaderFooterAction(doc, section, (link - SectionLink::HeadersFooters) / 4, (link - SectionLink::HeadersFooters) % 4);
        RequestUIUpdate();
        return;
      }
      return;
  }
  RefreshFormAfterCommand(doc);
  FocusDocument(doc);
  RequestUIUpdate();
}

// Section Properties: the Sections panel comes forward with the caret's section highlighted,
// its description showing what can be changed.
void ShowCaretSectionInPanel() {
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return;
  ShowControlBoardPanel(BoardPanel::Sections);
  // The highlight is set before the rebuild, so the rebuilt description is that of the caret's
  // section. The panel is brought forward first, yet its pointer is still tested, since it may not
  // have been made.
  SetHighlightedPanelSection(*doc, doc->GetSectionOfParagraph(doc->Caret.Par));
  if (TSectionPanel* panel = SectionPanelIfMade()) {
    panel->ForceRebuild();
    panel->UpdateContent();
  }
  RequestUIUpdate();
}

void InstallSectionPanelCommands() {
  TCommandManager* manager = GetCommandManager();
  if (!manager) return;
  PutExecutorInFront<TSectionPanelCommands>(*manager, TCommandRange::Object);
  // Registered with its own pair of functions because TSectionPanelCommands does not claim this
  // id. It needs only a target document, not a highlighted section, as running it sets the
  // highlight.
  PutCommandInFront(*manager, TCommandRange::Object, kSectionPropertiesCommand, [] { return GetCommandTargetDoc() != nullptr; },
                    ShowCaretSectionInPanel);
}

}  // namespace qlx
