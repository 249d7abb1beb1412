/*
 * Offers the note conversions that a document's notes allow and runs the chosen one as a single
 * ConvertNotes operation. ExecuteConvertNotesDialog is the way in: it finds out which kinds of
 * note exist, shows the form, then turns the choice into a list of note handles for the operation.
 * The form itself never touches the document; it only reports which radio button is set. One array
 * of button names ties the specification, the enabling, the layout and the result together by
 * index.
 */
#include "ui/dialogs/notes/ConvertNotesDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/objects/NoteOperations.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>
#include <vector>

namespace qlx {
namespace {

using platform::TControlKind;

constexpr uint32_t kConvertNotesHelp = 37600;  // the page on notes, which tells of this dialog
// The order must match the values of TNoteConversion, since Chosen casts the index of the set
// button straight to that type.
constexpr const char* kConversionButtons[] = {"F2ERadBtn", "E2FRadBtn", "SwapRadBtn"};

platform::TFormSpec ConvertNotesSpec() {
  platform::TFormSpec spec;
  spec.Name = "ConvertNotesForm";
  spec.Caption = "Convert Notes";
  spec.ClientSize = {204, 110};
  spec.HelpContext = kConvertNotesHelp;
  spec.Controls = {
      platform::FormControl(kConversionButtons[0], TControlKind::RadioButton, "Convert all &footnotes to endnotes",
                            {0, 0, 1, 1}),
      platform::FormControl(kConversionButtons[1], TControlKind::RadioButton, "Convert all &endnotes to footnotes",
                            {0, 0, 1, 1}),
      platform::FormControl(kConversionButtons[2], TControlKind::RadioButton, "&Swap footnotes and endnotes",
                            {0, 0, 1, 1}),
  };
  return spec;
}

// The containers of a note story, first to last.
void CollectNoteContainers(TDoc& doc, TStory story, std::vector<TObjHandle>& out) {
  for (TField* note : GetNotesOfStory(doc, story)) out.push_back(doc.HandleOf(note));
}

}  // namespace

// At least one flag must be true. With both false every choice would be disabled and the endnote
// one still set, so ExecuteConvertNotesDialog returns before it gets here.
TConvertNotesForm::TConvertNotesForm(bool hasFootnotes, bool hasEndnotes) : TStdDlgForm(ConvertNotesSpec()) {
  SetHelpTopic(kConvertNotesHelp);
  platform::TForm& f = Form();
  const bool enabled[] = {hasFootnotes, hasEndnotes, hasFootnotes && hasEndnotes};
  for (int i = 0; i < 3; ++i) f.SetEnabled(kConversionButtons[i], enabled[i]);
  // The first of the two one-way choices that the notes allow starts chosen.
  f.SetValue(kConversionButtons[hasFootnotes ? 0 : 1], 1);
  Arrange();
  Form().OnDoubleClick = [this](const std::string& name) {
    if (std::find(std::begin(kConversionButtons), std::end(kConversionButtons), name) != std::end(kConversionButtons))
      Confirm();
  };
}

TNoteConversion TConvertNotesForm::Chosen() const {
  for (int i = 0; i < 3; ++i)
    if (Form().Value(kConversionButtons[i]) == 1) return TNoteConversion(i);
  return TNoteConversion::FootnotesToEndnotes;
}

void TConvertNotesForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t width = layout.WidestOf({kConversionButtons[0], kConversionButtons[1], kConversionButtons[2]});
  int32_t y = m;
  for (const char* name : kConversionButtons) y = layout.Place(name, m, y, width).Bottom + gap;
  // The row of OK and Cancel can be wider than the captions, so the client takes the larger of the
  // two. With captions of 120, buttons of 75 and a gap of 8, the row's 158 decides.
  const int32_t rowButtons = 2 * DlgButtons().ButtonWidth + DlgButtons().Gap;
  f.SetClientSize({std::max(width, rowButtons) + 2 * m, y + gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

bool ExecuteConvertNotesDialog(TDoc& doc) {
  UpdateRangeObjects(doc);
  const bool hasFootnotes = doc.StorySize(TStory::Footnotes) > 0 && !GetNotesOfStory(doc, TStory::Footnotes).empty();
  const bool hasEndnotes = doc.StorySize(TStory::Endnotes) > 0 && !GetNotesOfStory(doc, TStory::Endnotes).empty();
  if (!hasFootnotes && !hasEndnotes) return false;
  TConvertNotesForm form(hasFootnotes, hasEndnotes);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  const TNoteConversion chosen = form.Chosen();
  TConvertNotesArgs args;
  // The two tests overlap on purpose: a swap passes both and collects footnotes, then endnotes,
  // while a one-way choice passes just one.
  if (chosen != TNoteConversion::EndnotesToFootnotes) CollectNoteContainers(doc, TStory::Footnotes, args.Containers);
  if (chosen != TNoteConversion::FootnotesToEndnotes) CollectNoteContainers(doc, TStory::Endnotes, args.Containers);
  if (args.Containers.empty()) return false;
  return PerformOperation(doc, OpCode::ConvertNotes, args);
}

}  // namespace qlx
