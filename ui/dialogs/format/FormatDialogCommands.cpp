/*
 * Routes the paragraph and font commands that need a dialog or a format clipboard, and hands other
 * ids to the executor it wraps. The Font, Paragraph and Borders commands read the selection's
 * format, let the dialog edit a copy, and send only the differences to the dispatcher, so mixed
 * text keeps what the user did not touch. Tabs sends its whole result instead. Copy and paste go
 * through two shared clipboards that the Format Palette also fills. IsEnabled and Execute each
 * look up the target document, so neither relies on the other's result.
 */
#include "ui/dialogs/format/FormatDialogCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "ui/dialogs/format/BorderDialog.h"
#include "ui/dialogs/format/FontFormatDialog.h"
#include "ui/dialogs/format/ParFormatDialog.h"
#include "ui/dialogs/format/TabsDialog.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>

namespace qlx {

namespace {

// Both ranges share one executor class, so this list decides for either range what is handled here
// and what goes to the wrapped executor. A new command needs a case here as well as in Execute, or
// it is passed on.
bool IsFormatDialogCommand(int32_t id) {
  using namespace FormatDialogCmd;
  switch (id) {
    case Paragraph: case CopyParagraphFormat: case PasteParagraphFormat: case Tabs: case BordersAndShading:
    case Font: case CopyFontFormat: case PasteFontFormat: return true;
    default: return false;
  }
}

// The character format the dialog shows: common to the selection, or the caret's.
TCharFormat DialogCharFormat(TDoc& doc) {
  TCharFormat format = SelectionCharFormat(doc);
  // Leaving the language undefined keeps it out of the copied format and out of the comparison
  // after the dialog, so neither changes the language of the text.
  format[TCharProp::Language] = kUndefined32;
  return format;
}


// A heading style fixes the outline level of its paragraphs: the dialog then only shows it.
bool SelectionHasHeadingStyle(TDoc& doc) {
  // One heading paragraph anywhere in the target is enough. The bounds on p keep the walk inside
  // the document even when a range starts before paragraph 0 or ends past the last one.
  for (const TDocRange& range : TargetParagraphRanges(doc, TFormatTarget{}))
    for (int32_t p = std::max(0, range.Start.Par); p <= range.End.Par && p < doc.ParagraphCount(); ++p) {
      const TStyle* style = doc.StyleAt(GetParFormatField(doc.Paragraph(p).Format, TParProp::Style));
      if (style && style->IsHeading()) return true;
    }
  return false;
}

// What the user changed: properties left as they were shown are not applied again.
void ApplyCharChanges(TDoc& doc, const TCharFormat& shown, const TCharFormat& result) {
  TFormatFontArgs args;
  args.Format = result;
  // If the text was shown at size 24 and comes back at 28 with the rest untouched, only the size
  // stays defined. A mixed property that was undefined and stays so is not applied either.
  UndefineEqualCharProps(args.Format, shown);
  // Pressing OK without a change leaves nothing defined, so no operation runs and no empty undo
  // step appears.
  if (!IsCharFormatUndefined(args.Format)) PerformOperation(doc, OpCode::FormatFont, args);
}

// The paragraph counterpart of ApplyCharChanges; the Paragraph and the Borders commands both end
// here.
void ApplyParChanges(TDoc& doc, const TParFormat& shown, const TParFormat& result) {
  TFormatParagraphsArgs args;
  args.Format = result;
  UndefineEqualParProps(args.Format, shown);
  if (!IsParFormatUndefined(args.Format)) PerformOperation(doc, OpCode::FormatParagraphs, args);
}

// Sits in front of another executor and owns it. It holds no state of its own: the clipboards and
// the brush are shared, and the document is fetched for each call.
class TFormatDialogCommands final : public ICommandExecutor {
 public:
  explicit TFormatDialogCommands(std::unique_ptr<ICommandExecutor> rest) : Rest(std::move(rest)) {}

  bool IsEnabled(int32_t id) override {
    // Without a wrapped executor the command is refused, with a reason left on the manager when
    // there is one.
    if (!IsFormatDialogCommand(id)) {
      if (Rest) return Rest->IsEnabled(id);
      if (TCommandManager* manager = GetCommandManager()) manager->SetUnavailableReason(Reason::AreaNotAvailable);
      return false;
    }
    if (!GetCommandTargetDoc()) {
      if (TCommandManager* manager = GetCommandManager()) manager->SetUnavailableReason(Reason::NoActiveDocument);
      return false;
    }
    // Every command here needs a document, but the two pastes also need their own clipboard to
    // have been filled, by a copy or by the palette.
    if (id == FormatDialogCmd::PasteFontFormat) return FontFormatClipboard().Filled;
    if (id == FormatDialogCmd::PasteParagraphFormat) return ParFormatClipboard().Filled;
    return true;
  }

  // The commands handled here have no checked state, so they report 0, as does any other id when
  // nothing is wrapped.
  int CheckState(int32_t id) override { return !IsFormatDialogCommand(id) && Rest ? Rest->CheckState(id) : 0; }

  void Execute(int32_t id, const TVarCommandParam* param) override {
    if (!IsFormatDialogCommand(id)) {
      if (Rest) Rest->Execute(id, param);
      return;
    }
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    switch (id) {
      case FormatDialogCmd::Font: FontCommand(*doc); break;
      case FormatDialogCmd::Paragraph: ParagraphCommand(*doc); break;
      // The optional number picks the tab stop to start on; without a parameter, -1 means none.
      case FormatDialogCmd::Tabs: OpenTabsDialog(*doc, param ? param->Number : -1); break;
      case FormatDialogCmd::BordersAndShading: BordersCommand(*doc); break;
      case FormatDialogCmd::CopyFontFormat: FontFormatClipboard() = {DialogCharFormat(*doc), true}; break;
      case FormatDialogCmd::PasteFontFormat: {
        TFormatFontArgs args;
        args.Format = FontFormatClipboard().Format;
        // Cleared again although copying already leaves it out, because a palette item can fill
        // this clipboard with a format whose language is defined.
        args.Format[TCharProp::Language] = kUndefined32;
        PerformOperation(*doc, OpCode::FormatFont, args);
        break;
      }
      case FormatDialogCmd::CopyParagraphFormat: CopyToParFormatClipboard(SelectionParFormat(*doc), {}); break;
      case FormatDialogCmd::PasteParagraphFormat: PasteParagraphFormat(*doc); break;
      default: break;
    }
    // What a dialog applied shows at once, not at the next click into the text.
    RefreshFormAfterCommand(*doc);
  }

 private:
  static void FontCommand(TDoc& doc) {
    // While the Format Brush is on, the dialog edits what the brush carries, as a pattern.
    TMouseToolState& tool = MouseToolState();
    // The dialog works directly on the brush's format, so OK changes only what the next brush
    // stroke applies. The document stays as it is, and just the interface is refreshed.
    if (tool.Tool == TMouseTool::FormatBrush) {
      if (ExecuteFontFormatDialog(tool.Brush, FontDialogFlag::AllowUndefined, 9100)) RequestUIUpdate();
      return;
    }
    // The shown format is kept unchanged beside the edited copy, since ApplyCharChanges needs both
    // to find the differences.
    const TCharFormat shown = DialogCharFormat(doc);
    TCharFormat result = shown;
    if (ExecuteFontFormatDialog(result, 0, 9000)) ApplyCharChanges(doc, shown, result);
  }

  static void ParagraphCommand(TDoc& doc) {
    const TParFormat shown = SelectionParFormat(doc);
    TParFormat result = shown;
    const int32_t flags = SelectionHasHeadingStyle(doc) ? ParDialogFlag::NoOutlineLevel : 0;
    if (ExecuteParFormatDialog(result, flags, 10000)) ApplyParChanges(doc, shown, result);
  }

  static void BordersCommand(TDoc& doc) {
    const TParFormat shown = SelectionParFormat(doc);
    int32_t borders = GetParFormatField(shown, TParProp::Borders);
    int32_t shading = GetParFormatField(shown, TParProp::Shading);
    if (!ExecuteBorderDialog(borders, shading, false)) return;
    // Starting from the shown format makes every field but these two compare equal, so
    // ApplyParChanges drops the rest. If only the shading was edited, the borders are not applied
    // either.
    TParFormat result = shown;
    SetParFormatField(result, TParProp::Borders, borders);
    SetParFormatField(result, TParProp::Shading, shading);
    ApplyParChanges(doc, shown, result);
  }

  // Pastes the clipboard whole, without comparing it to the selection; fields left undefined do
  // not change the paragraphs.
  static void PasteParagraphFormat(TDoc& doc) {
    TFormatParagraphsArgs args;
    args.Format = ParFormatClipboard().Format;
    // The paragraphs keep their style, outline level, lists and table nesting.
    for (const TParProp p : {TParProp::Style, TParProp::OutlineLevel, TParProp::List, TParProp::ListLevel,
                             TParProp::TableLevel, TParProp::Collapsed})
      SetParFormatFieldUndefined(args.Format, static_cast<int>(p));
    PerformOperation(doc, OpCode::FormatParagraphs, args);
  }

  std::unique_ptr<ICommandExecutor> Rest;
};

}  // namespace

std::unique_ptr<ICommandExecutor> MakeFormatDialogCommands(std::unique_ptr<ICommandExecutor> rest) {
  return std::make_unique<TFormatDialogCommands>(std::move(rest));
}

void OpenTabsDialog(TDoc& doc, int32_t preselected) {
  TTabSettings settings;
  settings.DefaultTabWidth = doc.DefaultTabInterval;
  const int32_t index = GetParFormatField(SelectionParFormat(doc), TParProp::TabTable);
  // A selection with differing tab tables has no common index, so the dialog then starts from
  // table 0.
  settings.TabTable = index == kUndefined32 ? 0 : index;
  // Cancel leaves the document alone. OK sends both the interval and the table, whether or not
  // they were edited.
  if (!ExecuteTabsDialog(settings, preselected, false)) return;
  TFormatTabsArgs args;
  args.DefaultTabWidth = settings.DefaultTabWidth;
  args.TabTable = settings.TabTable;
  PerformOperation(doc, OpCode::FormatTabs, args);
}

void InstallFormatDialogCommands(TCommandManager& manager) {
  // Taking the executor out before setting the new one lets the wrapper own it. A range that had
  // none gets a wrapper with nothing behind it.
  for (const TCommandRange range : {TCommandRange::Paragraph, TCommandRange::Font})
    manager.SetExecutor(range, MakeFormatDialogCommands(manager.TakeExecutor(range)));
}

}  // namespace qlx
