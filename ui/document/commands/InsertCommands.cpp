/*
 * Carries out a wide group of edit and insert commands for the target document, from section
 * breaks and inserted files to selecting, sorting and changing case. An executor claims the ids,
 * checks that each command can run, and passes it to one switch that calls a small function per
 * command. Most changes go through PerformOperation with an argument record, and several functions
 * compare the last operation id before and after a step to learn whether it changed anything. The
 * picture and file commands share one replaceable chooser, and files that went in are added to the
 * recent lists.
 */
#include "ui/document/commands/InsertCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/text/CaseConversion.h"
#include "engine/operations/text/ExpressionCalculator.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/formatting/ParagraphCommands.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/FileDialog.h"
#include "ui/dialogs/insert/DateTimeDialog.h"
#include "ui/dialogs/format/DropCapDialog.h"
#include "ui/dialogs/insert/HorizontalLineDialog.h"
#include "ui/document/commands/DateTimeInsertion.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/commands/DocumentDialogs.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/document/files/PictureFileDialog.h"
#include "ui/document/commands/QuickTables.h"
#include "ui/document/files/SaveCopyCommands.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/commands/CommandHints.h"
#include "platform/PopupMenu.h"
#include "ui/document/files/PictureSaving.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>
#include <initializer_list>

namespace qlx {
namespace {

constexpr uint8_t kTypingBreakMode = 47;
constexpr const char* kDocumentFilter = "Documents|*.rtf;*.doc;*.docx;*.odt;*.txt;*.htm;*.html|All files|*";

// The chooser lives in a function-local static, so it is constructed on the first call and can be
// set from anywhere without depending on the order in which globals are initialised.
TFileToInsertChooser& FileChooserHook() {
  static TFileToInsertChooser chooser;
  return chooser;
}

std::optional<String> ChooseFileToInsert(const std::string& caption, const String& folder, const std::string& filter) {
  // An installed chooser replaces the desktop dialog completely, and its empty result means the
  // same as a cancelled dialog.
  if (FileChooserHook()) return FileChooserHook()(caption, folder, filter);
  platform::TFileDialogSpec spec;
  spec.Title = caption;
  spec.Filter = filter;
  spec.Folder = folder;
  spec.ShowPreview = false;
  const platform::TFileDialogResult result = platform::RunFileDialog(spec, nullptr);
  // An accepted dialog with no files is treated like a cancelled one, which also keeps front()
  // from being called on an empty list.
  if (!result.Accepted || result.Files.empty()) return std::nullopt;
  return result.Files.front();
}

bool InsertIdIn(int32_t id, std::initializer_list<int32_t> ids) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Commands of the range that work through a dialog, window or panel not in this version.
bool IsInsertDialogCommand(int32_t id) {
  return InsertIdIn(id, {3649});
}

bool IsInsertCommandBuilt(int32_t id) {
  // The modulo test picks 3980, 4000 and 4020 out of the range; 4030 leaves a remainder of 10, so
  // it is named in the list. An id added here also needs a case in RunInsertCommand, whose default
  // hands the command to the case conversion.
  return (id >= 3080 && id <= 3083) || (id >= 3980 && id <= 4030 && id % 20 == 0) || id == 3940 ||
         InsertIdIn(id, {3520, 3540, 3580, 3560, 3590, 3595, 3630, 3960, 4030, 4040, 4120, 3510, 3511, 3570, 3571, 3600, 3605, 3620, 3680, 3700,
                         3720, 3745, 3760, 3785, 3800, 3810, 3880, 3900, 3920, 3925, 3930, 3931, 3935, 3936, 4025,
                         5200});
}

// The mode flag is pushed just before the operation and popped right after it, so it covers this
// one typing step. Each push needs its pop, or the mode would stay on for later edits.
void TypeBreakText(TDoc& doc, const String& text) {
  TTypeTextArgs args;
  args.Text = text;
  doc.PushModeFlagOn(kTypingBreakMode);
  PerformOperation(doc, OpCode::TypeText, args);
  doc.PopModeFlag();
}

// A section break is typed as the break character (a 32-bit 12) followed by its kind.
void TypeSectionBreak(TDoc& doc, int32_t kind) {
  // With several ranges selected only the first is kept, so that one break is typed in one place
  // instead of one for each range.
  if (HasSelection(doc) && doc.Selection().GetCount() > 1) {
    const TDocRange first = doc.Selection().GetRange(0);
    SetSelection(doc, first.Start.Par, first.Start.Offset, 0, first.End.Offset, first.End.Par);
  }
  // The string has three UTF-16 units: 12 and 0 form the 32-bit break character, low half first,
  // and the third is the kind. Command 3082, for example, gives 12, 0, 2. The length is explicit
  // because of the zero in the middle.
  const String breakText{u'\x0C', u'\0', static_cast<char16_t>(kind)};
  // A section cannot end inside a table: the table is split above the caret's row first, and
  // the break goes into the paragraph that opens; one Undo takes both back.
  const uint32_t before = LastOperationId(doc);
  if (IsTableParagraph(doc, GetSelectionStartOrCaret(doc).Par)) PerformOperation(doc, OpCode::SplitTable);
  // A changed id shows that the split really took place. Only then is the break chained to it
  // under the split's undo name; outside a table, or when the split did nothing, the break is
  // typed as a step of its own.
  if (LastOperationId(doc) != before) {
    TTypeTextArgs args;
    args.Text = breakText;
    doc.PushModeFlagOn(kTypingBreakMode);
    PerformChained(doc, OpCode::TypeText, args, DefaultUndoNameOfCode(OpCode::SplitTable));
    doc.PopModeFlag();
  } else {
    TypeBreakText(doc, breakText);
  }
  PlaySoundEvent(12400);
}

}  // namespace

void InsertPictureFromChooser(TDoc& doc, const String& folder) {
  // Without an installed chooser, pictures use their own open dialog rather than the general one
  // in ChooseFileToInsert.
  const std::optional<String> path = FileChooserHook() ? FileChooserHook()("Insert Picture", folder, kPictureFileFilter)
                                                       : RunOpenPictureDialog("Insert Picture", folder, kPictureFileFilter);
  if (path) InsertRecentPicture(doc, *path);
}

bool InsertRecentPicture(TDoc& doc, const String& path) {
  // A picture that did not go in returns before AddRecent, so the recent list holds no path whose
  // insertion failed here.
  if (!InsertPictureFile(doc, path)) return false;
  GetOptionsHolder().InsertPics.AddRecent(path);
  return true;
}

bool InsertRecentFile(TDoc& doc, const String& path) {
  // The reader reports a file it cannot read itself; only what went in joins the list.
  const uint32_t before = LastOperationId(doc);
  InsertFileContent(doc, path, 7);
  // InsertFileContent's own outcome is not looked at; an id that is the same before and after
  // means that no operation was recorded, and the file stays out of the recent list.
  if (LastOperationId(doc) == before) return false;
  GetOptionsHolder().InsertDocs.AddRecent(path);
  return true;
}

namespace {

void InsertFileFromChooser(TDoc& doc) {
  const std::optional<String> path = ChooseFileToInsert("Insert File", {}, kDocumentFilter);
  if (path) InsertRecentFile(doc, *path);
}

void InsertPageField(TDoc& doc, uint8_t type) {
  TInsertFieldArgs args;
  args.Type = type;
  args.Arguments = String();
  // The arguments hold only a pointer to this local context, so it has to live until
  // PerformOperation has returned.
  TFieldContext context;
  args.Context = &context;
  PerformOperation(doc, OpCode::InsertField, args);
}

void SelectSpan(TDoc& doc, const TDocRange& range) {
  // An empty range leaves the present selection and caret alone; otherwise the caret ends up at
  // the start of the new selection, not at its end.
  if (IsRangeEmpty(range)) return;
  SetSelection(doc, range.Start.Par, range.Start.Offset, 0, range.End.Offset, range.End.Par);
  MoveCaretToSelectionStart(doc);
}

void SelectWordAtCaret(TDoc& doc) {
  TDocPos at = GetSelectionStartOrCaret(doc);
  const int32_t length = doc.Paragraph(at.Par).Length;
  // At the end of a paragraph there is no word to the right, so the position steps back one
  // character. With a Length of 6, offsets 5 and 6 become 4 and 5, while offset 0 is never moved,
  // which keeps it from going negative.
  if (at.Offset > 0 && at.Offset >= length - 1) --at.Offset;
  const TTextSpan word = GetWordAtPos(doc, at);
  TDocRange range;
  MakeRangeInPar(word.Par, word.Offset, word.Offset + word.Length, range);
  SelectSpan(doc, range);
}

void SelectParagraphAtCaret(TDoc& doc) {
  const int32_t par = GetSelectionStartOrCaret(doc).Par;
  TDocRange range;
  // The range runs to the full Length of the paragraph, not to the last visible character.
  MakeRange(par, 0, par, doc.Paragraph(par).Length, range);
  SelectSpan(doc, range);
}

void SelectSectionAtCaret(TDoc& doc) {
  const int32_t par = GetSelectionStartOrCaret(doc).Par;
  // Paragraphs from MainParagraphCount upwards lie outside the main text, and the command leaves
  // the selection unchanged there.
  if (par >= doc.MainParagraphCount()) return;
  const TSection* section = doc.GetSectionOfParagraph(par);
  if (!section) return;
  TDocRange range;
  // LastPar belongs to the section, so the range ends at that paragraph's own length and not at
  // the start of the next one.
  MakeRange(section->FirstPar, 0, section->LastPar, doc.Paragraph(section->LastPar).Length, range);
  SelectSpan(doc, range);
}

TDocRange SelectedParagraphSpan(TDoc& doc) {
  TDocRange range = doc.Selection().GetRange(0);
  // With nothing selected both ends are the caret, so the span is the single paragraph it stands
  // in. Of a multiple selection only the first range counts.
  if (!HasSelection(doc)) range.Start = range.End = doc.Caret;
  return range;
}

void RunParagraphOperation(TDoc& doc, int32_t id) {
  const TDocRange span = SelectedParagraphSpan(doc);
  switch (id) {
    case 3920:
    case 3925: {
      TParagraphSpanArgs args;
      args.First = span.Start.Par;
      args.Last = span.End.Par;
      PerformOperation(doc, id == 3920 ? OpCode::JoinParagraphs : OpCode::SplitParagraphs, args);
      return;
    }
    case 3930:
    case 3931: {
      TSortParagraphsArgs args;
      args.First = span.Start.Par;
      args.Last = span.End.Par;
      args.Descending = id == 3931;
      PerformOperation(doc, OpCode::SortParagraphs, args);
      return;
    }
    default: {
      TMoveParagraphsArgs args;
      // Command 3935 moves by -1 and 3936 by 1. The span is not passed here; unlike joining,
      // splitting and sorting, the move operation is given a direction only.
      args.Direction = id == 3935 ? -1 : 1;
      PerformOperation(doc, OpCode::MoveParagraphs, args);
      return;
    }
  }
}

void ConvertCase(TDoc& doc, int32_t id) {
  TConvertTextArgs args;
  args.Options = 2;
  switch (id) {
    case 3940:
      // Text typed with the current keyboard layout becomes the next layout's.
      args.Mode = CaseMode::KeyboardLayouts;
      args.Layouts.Kind = LayoutRequestKind::CurrentToPrevious;
      break;
    case 3960:
      // Between the layout of the text's language and the current one.
      args.Mode = CaseMode::KeyboardLayouts;
      args.Layouts.Kind = LayoutRequestKind::FromTypingLanguage;
      break;
    case 3980: args.Mode = CaseMode::Upper; break;
    case 4000: args.Mode = CaseMode::Lower; break;
    case 4020: args.Mode = CaseMode::Invert; break;
    case 4025: args.Mode = CaseMode::Sentence; break;
    // Command 4030 arrives here, and so would any other id that RunInsertCommand has no case for.
    default: args.Mode = CaseMode::Heading; break;
  }
  PerformOperation(doc, OpCode::ConvertSelectedText, args);
}

// The Change Case button's drop-down; without the button on a shown bar, the same choices
// as a menu at the main window's top left.
void OpenChangeCaseMenu() {
  // The band gets the first try, and the popup below is built only when there is no host or the
  // drop-down did not open.
  if (TDocumentHost* host = GetDocumentHost(); host && host->OpenBandDropDown(4040)) return;
  std::vector<platform::TMenuItem> items;
  for (int32_t command : {3980, 4000, 4020, 4025, 4030}) {
    platform::TMenuItem item;
    item.Command = command;
    item.Caption = GetCommandHint(command);
    items.push_back(std::move(item));
  }
  platform::TWindow* form = GetHostWindow();
  const TPoint at = form ? form->ClientToScreen({0, 0}) : TPoint{0, 0};
  const int32_t chosen = platform::TrackPopupMenu(items, at, form);
  // Zero means that nothing was picked. A choice is run as a command of its own and so comes back
  // to this executor under its own id.
  if (chosen != 0) ExecuteCommand(chosen);
}

void RunInsertCommand(TDoc& doc, int32_t id) {
  switch (id) {
    case 3080:
    case 3081:
    case 3082:
    // The four ids are consecutive, so the subtraction gives kinds 0 to 3, which go unchanged into
    // the typed break.
    case 3083: TypeSectionBreak(doc, id - 3080); return;
    case 3510:
      // Commands 3510 and 3511 do no work of their own: each runs two other commands, and their
      // order is part of the result.
      ExecuteCommand(9020);
      ExecuteCommand(12020);
      return;
    case 3511:
      ExecuteCommand(9040);
      ExecuteCommand(12040);
      return;
    case 3520: InsertDateTimeWithDialog(doc); return;
    case 3580:
      if (DocumentDialogs().InsertSymbol) DocumentDialogs().InsertSymbol();
      return;
    case 3540:
    case 3560: InsertDateOrTime(doc, id == 3560 ? TDateTimeKind::Time : TDateTimeKind::Date); return;
    case 3590: InsertHorizontalLine(doc); return;
    case 3595: InsertDropCapWithDialog(doc); return;
    case 3630:
      if (DocumentDialogs().InsertField) DocumentDialogs().InsertField(doc);
      return;
    case 4040: OpenChangeCaseMenu(); return;
    case 4120:
      CalculateExpression(doc, (GeneralOptions().FlagsDOff & kFlagsDOffCalculateReplaces) ? TCalcOutput::ReplaceSelection
                                                                                            : TCalcOutput::Clipboard);
      return;
    case 3570: InsertPageField(doc, 33); return;
    case 3571: InsertPageField(doc, 26); return;
    case 3600: InsertPictureFromChooser(doc, {}); return;
    case 3605: {
      // The clip library's own pictures folder, made when missing.
      String folder = GetAppFolder(TAppFolder::UserFolder) + u"Clip Library/Images/";
      // The folder is made before the dialog is told to open in it.
      ForceFolders(folder);
      InsertPictureFromChooser(doc, folder);
      return;
    }
    case 3620: InsertFileFromChooser(doc); return;
    case 3680: SaveSelectionAs(doc); return;
    case 3700: SavePictures(doc); return;
    case 5200: InsertClipIntoDocument(doc, CurrentClip()); return;
    case 3720:
      // The state is global to the editor, not kept in the document, so only the sound and the
      // caret shape follow the switch here.
      SetOvertypeState(OvertypeState() ? 0 : 1);
      PlaySoundEvent(2520);
      // The overwrite cursor has a shape of its own.
      if (TDocForm* form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(doc) : nullptr) form->RebuildCaret();
      return;
    case 3745: InvertSelection(doc); return;
    case 3760: SelectWordAtCaret(doc); return;
    case 3785: SelectSpan(doc, GetSentenceRange(doc, GetSelectionStartOrCaret(doc))); return;
    case 3800: SelectParagraphAtCaret(doc); return;
    case 3810: SelectSectionAtCaret(doc); return;
    case 3880:
      UndoAll(doc);
      PlaySoundEvent(2540);
      return;
    case 3900:
      RedoAll(doc);
      PlaySoundEvent(2560);
      return;
    case 3920:
    case 3925:
    case 3930:
    case 3931:
    case 3935:
    case 3936: RunParagraphOperation(doc, id); return;
    default: ConvertCase(doc, id); return;
  }
}

bool InsertCommandAllowed(int32_t id) {
  // Tested before the document is looked up, so such a command gives the dialog reason even when
  // no document is open.
  if (IsInsertDialogCommand(id)) {
    RefuseCommand(Reason::DialogNotAvailable);
    return false;
  }
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return false;  // reason 0: no document
  // The conversions of text (keyboard layouts, case) take the word at the caret when nothing
  // is selected; the shell's rules refuse the case changes where that word is empty.
  const bool needsSelection = id == 3745 || id == 3680;
  // Only inverting the selection and saving it to a file insist on selected text; the selecting
  // commands start from the caret when there is none.
  if (needsSelection && !HasSelection(*doc)) {
    RefuseCommand(Reason::NoObjectAtSelection);
    return false;
  }
  // Save Picture As needs a picture or a line among what is selected.
  if (id == 3700 && SelectedPictures(*doc).empty()) {
    RefuseCommand(Reason::NoObjectAtSelection);
    return false;
  }
  if (id == 5200 && CurrentClip().empty()) {
    RefuseCommand(Reason::NoObjectAtSelection);
    return false;
  }
  // Undo All and Redo All are refused when their list is empty, each with its own reason, so
  // neither plays its sound for nothing.
  if (id == 3880 && !CanUndo(*doc)) {
    RefuseCommand(Reason::NothingToUndo);
    return false;
  }
  if (id == 3900 && !CanRedo(*doc)) {
    RefuseCommand(Reason::NothingToRedo);
    return false;
  }
  return true;
}

class TInsertCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  // Claiming includes the commands that cannot run, so that they are refused here with a reason
  // and do not fall through to the executor behind.
  bool Claims(int32_t id) const override { return IsInsertCommandBuilt(id) || IsInsertDialogCommand(id); }
  bool Allowed(int32_t id) override { return InsertCommandAllowed(id); }
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    doc->OvertypeMulSelection = false;
    RunInsertCommand(*doc, id);
    RefreshFormAfterCommand(*doc);
  }
  // Overtype is the one command of this group shown as checked.
  int State(int32_t id) override { return id == 3720 && OvertypeState() ? 1 : 0; }
};

}  // namespace

void SetFileToInsertChooser(TFileToInsertChooser chooser) { FileChooserHook() = std::move(chooser); }

// The picture goes in through the paste operation with a file as its source. The operation's
// result is returned as it is, and InsertRecentPicture relies on it to decide whether the path
// joins the recent list.
bool InsertPictureFile(TDoc& doc, const String& path) {
  TPasteArgs args;
  args.Data.SourceKind = PasteSource::File;
  args.Data.FileName = path;
  args.Data.LoadFormat = 7;
  return PerformOperation(doc, OpCode::PasteDocument, args);
}

void InstallInsertCommands(TCommandManager& manager) {
  PutExecutorInFront<TInsertCommands>(manager, TCommandRange::EditInsert);
}

}  // namespace qlx
