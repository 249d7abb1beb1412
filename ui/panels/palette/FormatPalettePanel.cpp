/*
 * Shows the formats of the Format Palette as a list in a Control Board panel and carries out the
 * commands that edit, apply or load them. Panel and commands share one highlighted row, kept
 * outside the panel so that the commands work even when no panel has been made. Clicks and
 * commands store the row through HighlightPaletteItem. Changes to the palette then go through
 * PaletteChanged, which brings the panel into line and asks for a refresh of the bars. Rows are
 * painted from cached pictures, so a change to an item's content needs RedrawList, not only
 * RefreshList.
 */
#include "ui/panels/palette/FormatPalettePanel.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "foundation/controls/HotKeyEdit.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/OptionsServices.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/CaptionWeight.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "ui/dialogs/format/FontFormatDialog.h"
#include "ui/dialogs/format/ParFormatDialog.h"
#include "ui/dialogs/lists/StrEditDialogs.h"
#include "ui/dialogs/styles/StyleEditor.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/dialogs/format/FormatPalette.h"
#include "ui/panels/styles/StylePanel.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/dialogs/hotkeys/HotKeyDialog.h"
#include "ui/commands/HotKeyManager.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint8_t kPaletteEmptyReason = 70, kDefaultPaletteLoadedReason = 71;
constexpr uint32_t kPaletteFontHelp = 9100, kPaletteParagraphHelp = 10100;
constexpr int32_t kEndFormatBrushCommand = 700;

// The row as last asked for, which may lie past the end once the palette shrinks. Read it through
// HighlightedPaletteItem, which fits it to the current count.
int32_t gHighlightedPaletteItem = 0;

bool PalettePopupsOn() { return (GeneralOptions().Flags & kGeneralFlagsStylePopups) != 0; }
bool PaletteBrushOn() { return MouseToolState().Tool == TMouseTool::FormatBrush; }

// Does nothing when there is no active document, no dispatcher or no form for the document.
void FocusActiveDocumentFromPalette() {
  TDoc* doc = GetActiveDoc();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (TDocForm* form = doc && dispatcher ? dispatcher->FormOf(*doc) : nullptr) form->SetFocus();
}

// After a change of the palette the panel shows it and the bars ask again what is allowed.
void PaletteChanged() {
  if (TFormatPalManager* panel = FormatPalettePanelIfMade()) {
    // RefreshList sees only a new count, row or brush state. An edited font or name changes none
    // of these, so RedrawList must follow to drop the old pictures.
    panel->RefreshList();
    panel->RedrawList();
  }
  RequestUIUpdate();
}

// The item's description for its hint: its formatting in words, capitalised, with its key.
std::string PaletteItemDescription(int32_t k) {
  const TStyle* item = FormatPalette().Item(k);
  // An empty text here clears the list's hint when the pointer is over no item.
  if (!item) return {};
  String text = StyleDescription(*item);
  // Only a plain a to z is raised, by its distance from 'a': 'c' is 2 past it and becomes 'C'. Any
  // other first character stays as it is.
  if (!text.empty() && text[0] >= u'a' && text[0] <= u'z') text[0] = char16_t(text[0] - u'a' + u'A');
  std::string hint = platform::Utf16ToUtf8(text);
  if (item->HotKey != 0) hint += " (" + HotKeyToText(item->HotKey) + ")";
  return hint;
}

}  // namespace

// Returns -1 for an empty palette, which also keeps std::clamp from getting an upper bound below
// its lower one. Otherwise the stored row is fitted to the count: a stored 7 with 5 items gives 4.
int32_t HighlightedPaletteItem() {
  const int32_t count = FormatPalette().Count();
  if (count == 0) return -1;
  return std::clamp(gHighlightedPaletteItem, 0, count - 1);
}

// Negative rows become 0, so the -1 that deleting the last remaining item produces is stored as a
// usable row. The upper end is checked only on reading.
void HighlightPaletteItem(int32_t k) { gHighlightedPaletteItem = std::max(0, k); }

void AddPickedFormatToPalette(const TCharFormat& format) {
  HighlightPaletteItem(FormatPalette().AddFormat(&format));
  PaletteChanged();
}

// The palette's list: one row per item, drawn off-screen by the palette and kept until the
// palette, the width, the selection or the brush's formats change.
class TFormatPalListBox final : public TListBoxControl {
 public:
  explicit TFormatPalListBox(TFormatPalManager& panel)
      : TListBoxControl(ScaleDesignPixels(kPaletteItemDesignHeight)), Panel(panel) {
    List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
      DrawItem(canvas, index, rect, selected);
    };
    // This reports every change of the row, whether from the user or from code; RowClicked sorts
    // out the panel's own changes by its Updating flag.
    List().OnChange = [this] { Panel.RowClicked(List().ItemIndex()); };
  }

  // Empties the cache, so each row is drawn anew at its next painting. Call it when an item's
  // content or the colours change, since DrawItem cannot notice that itself.
  void Forget() { Pictures.clear(); }

  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    TListBoxControl::OnDoubleClick(button, shift, point);
    if (button == platform::TMouseButton::Left) Panel.RowDoubleClicked(List().ItemAtPoint(point));
  }
  void OnMouseMove(platform::TShiftState shift, TPoint point) override {
    TListBoxControl::OnMouseMove(shift, point);
    Panel.RowHovered(List().ItemAtPoint(point));
  }

 private:
  struct TPicture {
    // The row's finished image, unallocated until the row is first painted.
    platform::TSurface Surface;
    // The frames the image was drawn with, compared at each painting to tell whether it still
    // fits.
    TPaletteItemLook Look;
  };
  using TPictureSlot = std::unique_ptr<TPicture>;

  void DrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
    TFormatPalette& palette = FormatPalette();
    if (!palette.Item(index)) return;
    TPaletteItemLook look;
    look.Inset = 1;
    // The two frames exclude each other. With the brush on, the rows that match its formats are
    // red and the selected row gets no blue; with it off, only the selected row is framed, in
    // blue.
    look.RedFrames = PaletteBrushOn() && palette.MatchesFormatClipboards(index);
    look.BlueFrame = selected && !PaletteBrushOn();
    while (Pictures.size() < std::size_t(List().Count())) Pictures.push_back(std::make_unique<TPicture>());
    // The loop above has made a slot for each row of the list, so a row's index can be used
    // directly. Rows never painted cost only an empty slot.
    TPicture& picture = *Pictures[std::size_t(index)];
    // Only the size and the frames are compared, as the inset is always 1. A changed format is not
    // detected here, which is why the panel calls Forget after edits.
    if (!picture.Surface.IsAllocated() || picture.Surface.Width() != rect.Width() ||
        picture.Surface.Height() != rect.Height() || picture.Look.RedFrames != look.RedFrames ||
        picture.Look.BlueFrame != look.BlueFrame) {
      picture.Surface.Allocate(rect.Width(), rect.Height());
      palette.DrawItem(picture.Surface, index, look);
      picture.Look = look;
    }
    canvas.CopyFrom(rect, picture.Surface, {0, 0});
  }

  TFormatPalManager& Panel;
  std::vector<TPictureSlot> Pictures;
};

// The form must exist before the list attaches to it, and the list before RefreshList fills it.
// The bounds given here are placeholders that Arrange replaces.
TFormatPalManager::TFormatPalManager(platform::TWindow& host) : platform::TWindow(&host, platform::TWindowKind::Child) {
  platform::TFormSpec spec;
  spec.Name = "FormatPalManager";
  spec.Caption = "Format Palette";
  spec.ClientSize = {200, 400};
  spec.Buttons = 0;
  auto control = [](const char* name, TControlKind kind, const char* caption) {
    return platform::FormControl(name, kind, caption, {0, 0, 10, 10});
  };
  spec.Controls = {
      control("FormatsLbl", TControlKind::Label, "Formats:"),
      control("PaletteBox", TControlKind::Custom, ""),
      control("PopupChkBx", TControlKind::CheckBox, "Popup descriptions"),
      control("UpBtn", TControlKind::Button, "\u25B2"),
      control("DownBtn", TControlKind::Button, "\u25BC"),
  };
  Form_ = std::make_unique<platform::TForm>(spec, nullptr);
  List_ = std::make_unique<TFormatPalListBox>(*this);
  List_->Attach(*Form_, "PaletteBox");
  platform::SetCaptionBold(*Form_, "FormatsLbl", true);
  Form_->SetHint("UpBtn", "Move highlighted format up");
  Form_->SetHint("DownBtn", "Move highlighted format down");
  Form_->SetValue("PopupChkBx", PalettePopupsOn() ? 1 : 0);
  Form_->OnClick = [this](const std::string& name) {
    if (name == "UpBtn" || name == "DownBtn") {
      MoveHighlighted(name == "UpBtn" ? -1 : 1);
    } else if (name == "PopupChkBx") {
      uint32_t& flags = GeneralOptions().Flags;
      // Sets or clears the one bit and leaves the other general options as they were.
      flags = Form_->Value("PopupChkBx") ? flags | kGeneralFlagsStylePopups : flags & ~kGeneralFlagsStylePopups;
      // Without this the description from the last hover would stay on the list after popups are
      // switched off.
      Form_->SetHint("PaletteBox", "");
      Arrange();
    }
  };
  // Esc leaves the panel for the document.
  Form_->OnCloseQuery = [] { return false; };
  Form_->EmbedIn(*this);
  RefreshList();
}

TFormatPalManager::~TFormatPalManager() {
  // The list is attached to a control of the form, so it is released first.
  List_.reset();
  Form_.reset();
}

TListBoxControl& TFormatPalManager::List() { return *List_; }

// Compares what the list shows with the palette and repaints only on a difference, so it is cheap
// to call on every content update.
void TFormatPalManager::RefreshList() {
  const int32_t count = FormatPalette().Count();
  bool changed = false;
  if (List_->List().Count() != count) {
    // The items carry no text: rows are drawn by their index from the palette, so the list needs
    // only the right number of them. The pictures go too, as an index may now mean another format.
    std::vector<TListItem> items(std::size_t(std::max(0, count)));
    List_->Forget();
    List_->List().SetItems(std::move(items));
    changed = true;
  }
  const int32_t highlighted = HighlightedPaletteItem();
  if (List_->List().ItemIndex() != highlighted) {
    // While this is set RowClicked returns at once. Otherwise moving the row from code could count
    // as a click and, with the brush on, load a format into it.
    Updating = true;
    List_->List().SetItemIndex(highlighted);
    Updating = false;
    changed = true;
  }
  // The frames follow the Format Brush.
  if (BrushShown != PaletteBrushOn()) {
    BrushShown = PaletteBrushOn();
    changed = true;
  }
  if (changed) List_->Invalidate();
}

// For changes RefreshList cannot see, such as an edited format or new colours.
void TFormatPalManager::RedrawList() {
  List_->Forget();
  List_->Invalidate();
}

void TFormatPalManager::OnResize(TSize) {
  Arrange();
  List_->Forget();
  List_->Invalidate();
}

void TFormatPalManager::Arrange() {
  if (!Form_) return;
  const TSize size = ClientSize();
  Form_->SetClientSize(size);
  const int32_t margin = ScaleDesignPixels(4), gap = ScaleDesignPixels(4);
  const TSize label = Form_->PreferredSize("FormatsLbl"), popup = Form_->PreferredSize("PopupChkBx");
  const TSize up = Form_->PreferredSize("UpBtn"), down = Form_->PreferredSize("DownBtn");
  const int32_t button = std::max({up.Height, down.Height, popup.Height});
  const int32_t right = size.Width - margin;
  auto place = [this](const char* name, int32_t left, int32_t top, int32_t r, int32_t bottom) {
    // Right and bottom never fall before left and top, so a very small panel gives empty
    // rectangles, not inverted ones.
    Form_->SetControlBounds(name, {left, top, std::max(left, r), std::max(top, bottom)});
  };
  place("FormatsLbl", margin, margin, margin + label.Width, margin + label.Height);
  const int32_t top = margin + label.Height + gap;
  // With a 200 by 400 panel, margin and gap 4 and 20-pixel buttons, right is 196 and the row
  // starts at 376. The down button spans 176 to 196, the up button 152 to 172, and the check box
  // may reach 148.
  const int32_t rowTop = size.Height - margin - button;
  // The buttons are square, the down button at the right edge.
  place("DownBtn", right - button, rowTop, right, rowTop + button);
  place("UpBtn", right - 2 * button - gap, rowTop, right - button - gap, rowTop + button);
  // The check box beside the buttons when its caption fits there, else on a row of its own
  // above them.
  const int32_t besideButtons = right - 2 * button - 2 * gap;
  int32_t listBottom = rowTop - gap;
  if (margin + popup.Width <= besideButtons) {
    place("PopupChkBx", margin, rowTop + (button - popup.Height) / 2, besideButtons,
          rowTop + (button - popup.Height) / 2 + popup.Height);
  } else {
    // The list gives up the check box's height and a gap. If it would have ended at 372 and the
    // box is 16 high, it now ends at 352 and the box takes 356 to 372.
    listBottom -= popup.Height + gap;
    place("PopupChkBx", margin, listBottom + gap, right, listBottom + gap + popup.Height);
  }
  place("PaletteBox", margin, top, right, listBottom);
}

void TFormatPalManager::RowClicked(int32_t row) {
  if (Updating || !FormatPalette().Item(row)) return;
  HighlightPaletteItem(row);
  // With the brush on a click also loads the format. That can change which rows match the brush,
  // so the whole list is redrawn, not just this row.
  if (PaletteBrushOn()) {
    LoadPaletteFormatIntoBrush(row);
    RedrawList();
  }
  RequestUIUpdate();
}

void TFormatPalManager::RowDoubleClicked(int32_t row) {
  // A double click beside the items hands the focus back to the document.
  if (!FormatPalette().Item(row)) {
    FocusActiveDocumentFromPalette();
    return;
  }
  // The row is stored first because both commands act on the highlighted item.
  HighlightPaletteItem(row);
  TDoc* doc = GetActiveDoc();
  // Applies the format only when the brush is off and something is selected. In the other cases
  // LoadBrush runs, which loads the brush when it is off and ends it when it is on.
  ExecuteCommand(!PaletteBrushOn() && doc && HasSelection(*doc) ? PaletteCmd::Apply : PaletteCmd::LoadBrush);
}

void TFormatPalManager::RowHovered(int32_t row) {
  Form_->SetHint("PaletteBox", PalettePopupsOn() ? PaletteItemDescription(row) : "");
}

void TFormatPalManager::MoveHighlighted(int32_t step) {
  const int32_t k = HighlightedPaletteItem();
  // The highlight travels with the format: row 3 moved by -1 is highlighted at row 2. When the
  // palette refuses the move, the row stays.
  if (FormatPalette().MoveFormat(k, step)) HighlightPaletteItem(k + step);
  PaletteChanged();
  Form_->FocusControl("PaletteBox");
}

TFormatPalManager* FormatPalettePanelIfMade() {
  return static_cast<TFormatPalManager*>(BoardPanelObject(BoardPanel::FormatPalette));
}

namespace {

// The dialogs work on copies that are written back only when they report a change, so cancelling
// leaves the item untouched. Returns whether the item changed.
bool EditPaletteItem(int32_t id) {
  TFormatPalette& palette = FormatPalette();
  const int32_t k = HighlightedPaletteItem();
  TStyle* item = palette.Item(k);
  if (!item) return false;
  bool changed = false;
  switch (id) {
    case PaletteCmd::EditFont: {
      TCharFormat format = item->CharFormat;
      changed = ExecuteFontFormatDialog(format, 1, kPaletteFontHelp);
      if (changed) item->CharFormat = format;
      break;
    }
    case PaletteCmd::EditParagraph: {
      TParFormat format = item->ParFormat;
      changed = ExecuteParFormatDialog(format, 1, kPaletteParagraphHelp);
      if (changed) {
        // The item keeps its place in the list.
        SetParFormatField(format, TParProp::Style, k + 1);
        // The style field set above counts from 1, so row 0 stores 1, whatever the dialog left
        // there.
        item->ParFormat = format;
      }
      break;
    }
    case PaletteCmd::EditName: {
      String name = item->DisplayName.empty() ? item->Name : item->DisplayName;
      // The check runs on the typed text: a problem is shown to the user and the name refused; an
      // empty problem text means the name is accepted.
      changed = ExecuteStrEditDialog(name, "Format Name", [&palette, k](const String& text) {
        const std::string problem = FormatNameProblem(palette, k, text);
        if (!problem.empty()) MessageDlg(problem, TMsgDlgType::Error, MsgDlgButtons::OK);
        return problem.empty();
      });
      if (changed) item->Name = item->DisplayName = name;
      // Both names are set because the display name, when not empty, wins over the other; changing
      // only one could leave the old name showing.
      break;
    }
    case PaletteCmd::EditHotKey: {
      THotKeyCode key = item->HotKey;
      changed = ExecuteHotKeyDialog(key, "Format Palette item (" + platform::Utf16ToUtf8(palette.ItemLabel(k, false)) + ")", false);
      if (changed) item->HotKey = key;
      break;
    }
    default: break;
  }
  if (changed) {
    // Marked before the refresh, because whether Restore is allowed depends on the palette being
    // modified.
    palette.MarkModified();
    PaletteChanged();
  }
  return changed;
}

void DeleteHighlightedPaletteItem() {
  const int32_t k = HighlightedPaletteItem();
  if (!FormatPalette().Item(k)) return;
  if (MessageDlg("Are you sure that you want to delete the highlighted format?", TMsgDlgType::Confirm,
                 MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return;
  FormatPalette().DeleteFormat(k);
  // The row stays, so the next format moves under the highlight. Deleting the last of five leaves
  // four, and min(4, 3) picks row 3.
  HighlightPaletteItem(std::min(k, FormatPalette().Count() - 1));
  PaletteChanged();
}

void RestoreDefaultPalette() {
  if (MessageDlg("Are you sure that you want to restore the default Format Palette?", TMsgDlgType::Confirm,
                 MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return;
  FormatPalette().LoadDefault();
  HighlightPaletteItem(0);
  PaletteChanged();
}

bool IsPaletteCommand(int32_t id) {
  // The range test needs the ids from EditFont to EditHotKey to stay consecutive. A new command
  // must be added both here and in Run.
  return id == PaletteCmd::Add || id == 15810 || (id >= PaletteCmd::EditFont && id <= PaletteCmd::EditHotKey) ||
         id == PaletteCmd::Delete || id == PaletteCmd::Restore || id == PaletteCmd::LoadBrush || id == PaletteCmd::Apply;
}

class TFormatPaletteCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return IsPaletteCommand(id); }

  bool Allowed(int32_t id) override {
    const bool brushOn = PaletteBrushOn();
    // While the brush is on only LoadBrush goes through, as it is also the way to end the brush.
    if (brushOn && id != PaletteCmd::LoadBrush) {
      RefuseCommand(Reason::FormatBrushOn);
      return false;
    }
    // Add and Restore are settled before the count is checked, so an empty palette can still be
    // filled.
    if (id == PaletteCmd::Add) return true;
    if (id == PaletteCmd::Restore) {
      if (FormatPalette().Modified()) return true;
      RefuseCommand(kDefaultPaletteLoadedReason);
      return false;
    }
    if (FormatPalette().Count() == 0) {
      RefuseCommand(kPaletteEmptyReason);
      return false;
    }
    if (id == PaletteCmd::Apply) {
      TDoc* doc = GetActiveDoc();
      if (!doc) {
        RefuseCommand(Reason::NoActiveDocument);
        return false;
      }
      if (!doc->SelectedShapes.empty()) {
        RefuseCommand(Reason::ObjectsSelected);
        return false;
      }
    }
    // Ending a brush that is on needs no document; loading one does.
    if (id == PaletteCmd::LoadBrush && !brushOn && !GetActiveDoc()) {
      RefuseCommand(Reason::NoActiveDocument);
      return false;
    }
    return true;
  }

  void Run(int32_t id, const TVarCommandParam*) override {
    TFormatPalette& palette = FormatPalette();
    switch (id) {
      case PaletteCmd::Add:
        HighlightPaletteItem(palette.AddFormat(nullptr));
        PaletteChanged();
        break;
      case 15810:
      // The fixed id is passed, not the incoming one, because EditPaletteItem has no case for
      // 15810 and would change nothing.
      case PaletteCmd::EditFont: EditPaletteItem(PaletteCmd::EditFont); break;
      case PaletteCmd::EditParagraph:
      case PaletteCmd::EditName:
      case PaletteCmd::EditHotKey: EditPaletteItem(id); break;
      case PaletteCmd::Delete: DeleteHighlightedPaletteItem(); break;
      case PaletteCmd::Restore: RestoreDefaultPalette(); break;
      case PaletteCmd::LoadBrush:
        if (PaletteBrushOn()) ExecuteCommand(kEndFormatBrushCommand);
        else LoadPaletteFormatIntoBrush(HighlightedPaletteItem());
        // Switching the brush changes the frames of the rows, so the list is redrawn either way.
        if (TFormatPalManager* panel = FormatPalettePanelIfMade()) panel->RedrawList();
        break;
      case PaletteCmd::Apply:
        if (TDoc* doc = GetActiveDoc()) ApplyPaletteFormat(*doc, HighlightedPaletteItem());
        break;
      default: break;
    }
  }
};

}  // namespace

void InstallFormatPaletteCommands(TCommandManager& manager) {
  PutExecutorInFront<TFormatPaletteCommands>(manager, CommandRangeOf(PaletteCmd::Add));
  // The palette's keys are connected only if the hot key manager already exists when this runs.
  if (THotKeyManager* keys = GetHotKeyManager())
    keys->OnPaletteHotKey = [](THotKeyCode code) { return RunPaletteHotKey(GetActiveDoc(), code); };
  // The palette is written into the settings when it changed.
  SetComponentSaver(TComponentSection::FormatPalette, [](TSettingsStorage&) {
    // Asked first, so that saving the settings stores nothing when no palette was made.
    if (FormatPaletteMade()) FormatPalette().StoreInSettings();
  });
}

void RegisterFormatPalettePanel() {
  TBoardPanelKind kind;
  kind.Create = [](platform::TWindow& host) -> std::unique_ptr<platform::TWindow> {
    return std::make_unique<TFormatPalManager>(host);
  };
  kind.UpdateContent = [](platform::TWindow& panel) { static_cast<TFormatPalManager&>(panel).RefreshList(); };
  // The cached pictures hold the old colours and RefreshList would not notice, so this one drops
  // them.
  kind.ColorsChanged = [](platform::TWindow& panel) { static_cast<TFormatPalManager&>(panel).RedrawList(); };
  RegisterBoardPanel(BoardPanel::FormatPalette, std::move(kind));
}

}  // namespace qlx
