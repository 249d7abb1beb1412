#include "ui/dialogs/toolbars/CustomizeToolbarsDialog.h"

#include "foundation/controls/ListBoxControl.h"
#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormValEdits.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/interface/MenuResources.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Application.h"
#include "platform/FormControls.h"
#include "platform/FormStacking.h"
#include "platform/FrameWindow.h"
#include "platform/Pointer.h"
#include "platform/Screens.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/bars/ToolbarCustomizing.h"
#include "ui/shell/bars/ToolbarManager.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/DocBar.h"
#include "ui/shell/window/MainForm.h"

#include <algorithm>
#include <array>
#include <string>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint32_t kCustomizeToolbarsHelpTopic = 38000;
constexpr int32_t kCompactSpacingOption = 1500, kToolbarNamesOption = 1501, kBriefTooltipsOption = 1502,
                  kShowPreviewsOption = 1506;
constexpr const char* kRestoreQuestion = "Do you want to restore the original toolbar settings of Quillora?";

platform::TFormSpec CustomizeToolbarsSpec() {
  platform::TFormSpec spec;
  spec.Name = "CustomizeToolbarsForm";
  spec.Caption = "Customize Toolbars";
  spec.HelpContext = kCustomizeToolbarsHelpTopic;
  platform::TControlSpec size = platform::FormControl("SizeCmbBx", TControlKind::ComboBox, "", {});
  size.Items = {"Small", "Normal", "Large"};
  platform::TControlSpec brightness = platform::FormControl("BrightnessEdt", TControlKind::NumericEdit, "", {});
  brightness.Min = 0;
  brightness.Max = 4;
  spec.Controls = {
      platform::FormControl("BandsRb", TControlKind::RadioButton, "Tool b&ands", {}),
      platform::FormControl("ClassicRb", TControlKind::RadioButton, "C&lassic toolbars", {}),
      platform::FormControl("ToolbarsLbl", TControlKind::Label, "&Enabled toolbars:", {}),
      platform::FormControl("ToolbarsLstBx", TControlKind::Custom, "", {}),
      platform::FormControl("ContextChkBx", TControlKind::CheckBox, "customize conte&xt toolbars", {}),
      platform::FormControl("SizeLbl", TControlKind::Label, "Button &size:", {}),
      size,
      platform::FormControl("RowsLbl", TControlKind::Label, "Command &rows:", {}),
      platform::FormControl("RowsEdt", TControlKind::Edit, "", {}),
      platform::FormControl("BrightnessLbl", TControlKind::Label, "Icon &brightness:", {}),
      brightness,
      platform::FormControl("MoreBtn", TControlKind::Button, "More &Options", {}),
      platform::FormControl("RestoreBtn", TControlKind::Button, "Restore &Default", {}),
      platform::FormControl("ReorderLbl", TControlKind::Label, "Use drag && drop to reorder icons on the toolbar.", {}),
      platform::FormControl("RemoveLbl", TControlKind::Label,
                            "Drag icon off the toolbar to remove command from the toolbar.", {}),
      platform::FormControl("AddLbl", TControlKind::Label,
                            "Use the list of available commands to grab and drag icons onto the toolbar.", {}),
      platform::FormControl("CategoryLbl", TControlKind::Label, "Command &category:", {}),
      platform::FormControl("CategoryCmbBx", TControlKind::ComboBox, "", {}),
      platform::FormControl("AvailableLbl", TControlKind::Label, "Available commands:", {}),
      platform::FormControl("PaletteBx", TControlKind::Custom, "", {}),
  };
  return spec;
}

TToolbarSettings& CurrentToolbarSettings() { return GetToolbarManager()->GetCurrentSettings(); }
bool ClassicStyle() { return GetToolbarManager()->Style == TToolbarStyle::Classic; }

// The toolbars a style lets the user switch: the classic one and the document bar, or the
// band's regular toolbars (with the context ones while they are being customised), Help and
// the document bar.
std::vector<int> SwitchableToolbars() {
  if (ClassicStyle()) return {kClassicToolbar, kDocumentBarToolbar};
  std::vector<int> toolbars;
  const bool context = CurrentToolbarSettings().CustomizeContextToolbars;
  for (int index = 0; index < kHelpToolbar; ++index)
    if (!IsContextToolbar(index) || context) toolbars.push_back(index);
  toolbars.push_back(kHelpToolbar);
  toolbars.push_back(kDocumentBarToolbar);
  return toolbars;
}

std::string ToolbarListCaption(int toolbar) {
  if (toolbar == kClassicToolbar && ClassicStyle()) return "Classic toolbars";
  std::string name = ToolbarName(toolbar);
  std::replace(name.begin(), name.end(), '\r', ' ');
  return name;
}

// The document bar counts as a toolbar while it stands among them; the classic toolbar
// cannot be switched off.
uint8_t ToolbarCheckState(int toolbar) {
  if (toolbar == kDocumentBarToolbar)
    return ViewOptions().DocBar[0] && DocBarPosition() == DocBarPlace::Embedded ? CheckState::Checked
                                                                                 : CheckState::Unchecked;
  if (toolbar == kClassicToolbar && ClassicStyle()) return CheckState::Grayed;
  return CurrentToolbarSettings().IsHidden(toolbar) ? CheckState::Unchecked : CheckState::Checked;
}

// Toolbars 7-9 gather commands of any category: their palette follows the category box.
bool ToolbarTakesAnyCategory(int toolbar) { return toolbar >= 7 && toolbar <= 9; }

// How many rows of buttons the palette shows without scrolling.
constexpr int kPaletteRows = 5;

TCustomizeToolbarsForm*& OpenCustomizeForm() {
  static TCustomizeToolbarsForm* form = nullptr;
  return form;
}

void ApplyToolbarsToMainWindow() {
  if (TMainForm* main = GetMainForm()) {
    main->RefreshDocBar();
    main->ApplyToolbarLayout();
  }
}

}  // namespace

TCustomizeToolbarsForm::TCustomizeToolbarsForm() : TStdDlgForm(CustomizeToolbarsSpec()) {
  TToolbarManager& toolbars = *GetToolbarManager();
  StartBands.Assign(toolbars.BandSettings);
  StartClassic.Assign(toolbars.ClassicSettings);
  StartStyle = toolbars.Style;
  StartDocBarShown = ViewOptions().DocBar[0];
  StartDocBarPlace = ViewOptions().DocBar[1];
  if (TCommandManager* commands = GetCommandManager()) commands->SetCustomizingToolbars(true);
  OpenCustomizeForm() = this;
  if (TMainForm* main = GetMainForm(); main && platform::FrameState(*main) == platform::TFrameState::Normal) {
    platform::SetFrameState(*main, platform::TFrameState::Maximized);
    MaximisedMainWindow = true;
  }

  TDialogMeasure measure;
  List = std::make_unique<TCheckListBoxControl>(measure.ListItemHeight());
  List->Attach(Form(), "ToolbarsLstBx");
  RowsEdit = std::make_unique<TValEdit>();
  RowsEdit->SetSepDigits(0);
  RowsEdit->Min = 1;
  RowsEdit->Max = 5;
  Bound = std::make_unique<TFormValEdits>(Form());
  Bound->Bind("RowsEdt", *RowsEdit);
  PaletteBar = std::make_unique<TCommandBar>(nullptr, -1);
  TCommandBar& palette = *PaletteBar;
  palette.IsPalette = true;
  palette.InBand = false;
  palette.CanOverflow = false;
  palette.SetBorderSides(BarBorder::Left | BarBorder::Right | BarBorder::Top | BarBorder::Bottom);
  palette.OnCommand = [](int32_t) {};
  palette.OnDrop = [this](int32_t command, size_t, TPoint screen) { Dropped(command, -1, 0, screen); };
  Form().AttachWindow("PaletteBx", palette);
  FillCategories();
  LetBandBarsDrag(true);
  Arrange();
  Refill();
  Form().OnChange = [this](const std::string& name) { ControlChange(name); };
  ApplyToolbarsToMainWindow();
  Form().FocusControl("ToolbarsLstBx");
}

TCustomizeToolbarsForm::~TCustomizeToolbarsForm() {
  LetBandBarsDrag(false);
  MarkToolbars(-1, false);
  if (TMainForm* main = GetMainForm(); main && MaximisedMainWindow)
    platform::SetFrameState(*main, platform::TFrameState::Normal);
  if (OpenCustomizeForm() == this) OpenCustomizeForm() = nullptr;
  if (TCommandManager* commands = GetCommandManager()) commands->SetCustomizingToolbars(false);
}

void TCustomizeToolbarsForm::FillCategories() {
  std::vector<std::string> names;
  for (int category : ListedCommandCategories()) {
    Categories.push_back(category);
    std::string name = CategoryName(category);
    std::replace(name.begin(), name.end(), '\r', ' ');
    names.push_back(name);
  }
  Form().SetItems("CategoryCmbBx", names);
  Form().SetValue("CategoryCmbBx", 0);
}

// While the window is open the buttons of the main window's toolbars are dragged along and
// off them, and a click on a toolbar picks it in the list.
void TCustomizeToolbarsForm::LetBandBarsDrag(bool on) {
  TMainForm* main = GetMainForm();
  if (!main) return;
  for (int index = 0; index < kToolbarCount; ++index) {
    TCommandBar& bar = main->Band().Bar(index);
    if (!on || index == kDocumentBarToolbar) {
      bar.OnDrop = nullptr;
      bar.OnPicked = nullptr;
      continue;
    }
    bar.OnPicked = [index] {
      // Picking rebuilds the bar that was clicked: it waits until that bar's mouse handling ends.
      platform::PostTask([=] {
        if (TCustomizeToolbarsForm* form = CustomizeToolbarsWindow()) form->ToolbarPicked(index);
      });
    };
    bar.OnDrop = [index](int32_t command, size_t listIndex, TPoint screen) {
      // The drop rebuilds the bar it started on: it waits until that bar's mouse handling ends.
      platform::PostTask([=] {
        if (TCustomizeToolbarsForm* form = CustomizeToolbarsWindow()) form->Dropped(command, index, listIndex, screen);
      });
    };
  }
}

void TCustomizeToolbarsForm::Dropped(int32_t command, int fromToolbar, size_t fromIndex, TPoint screen) {
  if (!DropToolbarCommand(command, fromToolbar, fromIndex, screen)) return;
  Refill();
}

void TCustomizeToolbarsForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  TDialogMeasure measure;
  std::vector<std::string> names;
  for (int index = 0; index < kToolbarCount; ++index) names.push_back(ToolbarListCaption(index));
  const int32_t listWidth = std::max({layout.Width("ToolbarsLbl"), layout.Width("ContextChkBx"),
                                      ScaleDesignPixels(measure.Widest(names) + 40)});
  int32_t y = m;
  layout.Place("BandsRb", m, y, layout.Width("BandsRb"));
  layout.Place("ClassicRb", m + layout.Width("BandsRb") + 2 * gap, y, layout.Width("ClassicRb"));
  y += layout.Height("BandsRb") + 2 * gap;
  y = layout.PlaceLabel("ToolbarsLbl", m, y, listWidth);
  const int32_t listHeight = measure.ListHeight(12);
  layout.Place("ToolbarsLstBx", m, y, listWidth, listHeight);
  const int32_t listBottom = y + listHeight;
  layout.Place("ContextChkBx", m, listBottom + gap, listWidth);

  // Right of the list: the bar metrics and the buttons, then how to drag, the category and
  // the palette, as wide as the hints or a row of buttons.
  const int32_t left = m + listWidth + 3 * gap;
  const TCommandBarMetrics& bar = CommandBarMetrics();
  const int32_t labels = layout.WidestOf({"SizeLbl", "RowsLbl", "BrightnessLbl"});
  const int32_t control = std::max(layout.Width("SizeCmbBx"), ScaleDesignPixels(80));
  const int32_t buttons = std::max(labels + gap + control, layout.ButtonWidth({"MoreBtn", "RestoreBtn"}));
  const int32_t width = std::max({buttons + gap + labels + gap + control, layout.WidestOf({"ReorderLbl", "RemoveLbl", "AddLbl"}),
                                  12 * (bar.ButtonPixels + 2 * bar.GapPixels)});
  int32_t ry = y;
  ry = layout.PlaceLabelled("SizeLbl", "SizeCmbBx", left, ry, labels, control);
  // The rows row is offered only with the toolbars across the top (the position cannot change
  // while the dialog is open): at a side the brightness takes its place.
  if (GetToolbarPosition() == 0) ry = layout.PlaceLabelled("RowsLbl", "RowsEdt", left, ry, labels, control);
  ry = layout.PlaceLabelled("BrightnessLbl", "BrightnessEdt", left, ry, labels, control);
  // The two buttons stand beside the metrics, at the column's right edge.
  const int32_t buttonsLeft = left + width - buttons;
  layout.Place("MoreBtn", buttonsLeft, y, buttons, layout.ButtonHeight());
  layout.Place("RestoreBtn", buttonsLeft, y + layout.ButtonHeight() + gap, buttons, layout.ButtonHeight());
  ry += gap;
  for (const char* hint : {"ReorderLbl", "RemoveLbl", "AddLbl"}) {
    layout.Place(hint, left, ry, width);
    ry += layout.Height(hint);
  }
  ry += gap;
  const int32_t categoryWidth = std::max(layout.Width("CategoryCmbBx"), ScaleDesignPixels(200));
  ry = layout.PlaceLabelled("CategoryLbl", "CategoryCmbBx", left, ry, layout.Width("CategoryLbl"), categoryWidth);
  ry = layout.PlaceLabel("AvailableLbl", left, ry, width);
  const int32_t paletteHeight =
      kPaletteRows * (bar.ButtonPixels + bar.GapPixels) + 2 * bar.GapPixels + 2 * bar.LinePixels;
  layout.Place("PaletteBx", left, ry, width, paletteHeight);
  ry += paletteHeight;

  const int32_t bottom = std::max(listBottom + gap + layout.Height("ContextChkBx"), ry);
  f.SetClientSize({left + width + m, bottom + 2 * gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// Shows the settings as they stand now; the list is rebuilt only when its toolbars or their
// checks differ, so that the user's place in it stays.
void TCustomizeToolbarsForm::Refill() {
  platform::TForm& f = Form();
  Filling = true;
  const TToolbarSettings& settings = CurrentToolbarSettings();
  f.SetValue("BandsRb", ClassicStyle() ? 0 : 1);
  f.SetValue("ClassicRb", ClassicStyle() ? 1 : 0);
  const std::vector<int> toolbars = SwitchableToolbars();
  bool same = toolbars == Listed;
  for (size_t i = 0; same && i < toolbars.size(); ++i)
    same = List->Checks().GetState(int32_t(i)) == ToolbarCheckState(toolbars[i]);
  if (!same) {
    const int32_t selected = List->ControlValue();
    const int selectedToolbar = selected >= 0 && size_t(selected) < Listed.size() ? Listed[size_t(selected)] : -1;
    Listed = toolbars;
    std::vector<std::string> captions;
    for (int toolbar : toolbars) captions.push_back(ToolbarListCaption(toolbar));
    f.SetItems("ToolbarsLstBx", captions);
    for (size_t i = 0; i < toolbars.size(); ++i)
      List->Checks().SetState(int32_t(i), ToolbarCheckState(toolbars[i]));
    const auto kept = std::find(toolbars.begin(), toolbars.end(), selectedToolbar);
    f.SetValue("ToolbarsLstBx", kept != toolbars.end() ? int32_t(kept - toolbars.begin()) : 0);
    List->Invalidate();
  }
  f.SetVisible("ContextChkBx", !ClassicStyle());
  f.SetValue("ContextChkBx", settings.CustomizeContextToolbars ? 1 : 0);
  f.SetValue("SizeCmbBx", settings.ButtonSize);
  // Command rows belong to toolbars across the top; a side panel's rows are dragged at each
  // toolbar's bottom handle instead.
  const bool atTop = GetToolbarPosition() == 0;
  f.SetVisible("RowsLbl", atTop);
  f.SetVisible("RowsEdt", atTop);
  if (!RowsEdit->IsValid() || RowsEdit->Value() != settings.CommandRows) RowsEdit->SetValue(settings.CommandRows);
  f.SetValue("BrightnessEdt", settings.IconBrightness);
  f.SetEnabled("RestoreBtn", settings.Modified);
  const int32_t selected = List->ControlValue();
  const int toolbar = selected >= 0 && size_t(selected) < Listed.size() ? Listed[size_t(selected)] : -1;
  const bool checked = toolbar >= 0 && ToolbarCheckState(toolbar) != CheckState::Unchecked;
  RefillPalette(toolbar, checked);
  MarkToolbars(checked ? toolbar : -1);
  Filling = false;
}

// The customised toolbar wears the red frame on the band with its red handles: at the top
// one resizes the toolbar between its minimum width and the screen's width (the Help
// toolbar, which ends at the band's end, has none); at a side one on the panel's inner edge
// resizes the whole panel between the largest minimum width of the shown toolbars and a
// third of the main window, and one at the bottom sets the toolbar's rows. Every combo box
// on the band gets a handle for its width. (-1: no toolbar is customised; only the combo
// handles stay while the window is open; windowOpen false: it closes and every mark goes.)
void TCustomizeToolbarsForm::MarkToolbars(int customized, bool windowOpen) {
  TMainForm* main = GetMainForm();
  TToolbarManager* toolbars = GetToolbarManager();
  if (!main) return;
  const int position = GetToolbarPosition();
  const bool atTop = position == 0;
  const int32_t screenWidth = platform::WorkAreaOf(*main).Width();
  int32_t widestMinimum = 0;
  const uint32_t shown = main->Band().ShownToolbars();
  for (int index = 0; toolbars && index < kToolbarCount; ++index)
    if (shown >> index & 1u) widestMinimum = std::max(widestMinimum, toolbars->GetToolbarMinWidth(index));
  for (int index = 0; index < kToolbarCount; ++index) {
    TCommandBar& bar = main->Band().Bar(index);
    const bool marked = toolbars && index == customized;
    const bool widthHandle = marked && !(atTop && index == kHelpToolbar);
    const bool rowsHandle = marked && !atTop;
    const bool comboHandles = toolbars && windowOpen && index != kDocumentBarToolbar;
    if (bar.Marked != marked || bool(bar.OnResize) != widthHandle || bool(bar.OnRowsResize) != rowsHandle ||
        bool(bar.OnComboResize) != comboHandles || bar.ResizeEdgeLeft != (position == 2))
      bar.Invalidate();
    // Neighbours overlap by their shared line: the framed bar stands above them so that its
    // frame shows whole; the band's scroll buttons stay above every bar.
    if (marked && !bar.Marked) {
      platform::BringChildToFront(bar);
      platform::BringChildToFront(main->Band().ScrollButton(false));
      platform::BringChildToFront(main->Band().ScrollButton(true));
    }
    if (bar.Marked != marked && bar.OverflowBar()) bar.OverflowBar()->Invalidate();
    bar.Marked = marked;
    bar.ResizeEdgeLeft = position == 2;
    bar.OnResize = nullptr;
    bar.OnRowsResize = nullptr;
    bar.OnComboResize = nullptr;
    // The new sizes rebuild the bar whose mouse handling reports them: they wait until that ends.
    if (comboHandles) {
      bar.ComboResizeMin = MinUserComboWidth();
      bar.ComboResizeMax = MaxUserComboWidth();
      bar.OnComboResize = [index](int32_t combo, int32_t width) {
        platform::PostTask([=] {
          if (TCustomizeToolbarsForm* form = CustomizeToolbarsWindow()) form->ComboResized(index, combo, width);
        });
      };
    }
    if (rowsHandle)
      bar.OnRowsResize = [index](int rows) {
        platform::PostTask([=] {
          if (TCustomizeToolbarsForm* form = CustomizeToolbarsWindow()) form->SideRowsResized(index, rows);
        });
      };
    if (!widthHandle) continue;
    if (atTop) {
      bar.ResizeMin = toolbars->GetToolbarMinWidth(index);
      bar.ResizeMax = screenWidth;
      bar.OnResize = [index](int32_t width) {
        platform::PostTask([=] {
          if (TCustomizeToolbarsForm* form = CustomizeToolbarsWindow()) form->ToolbarResized(index, width);
        });
      };
    } else {
      bar.ResizeMin = widestMinimum;
      bar.ResizeMax = main->ClientSize().Width / 3;
      bar.OnResize = [](int32_t width) {
        platform::PostTask([=] {
          if (TCustomizeToolbarsForm* form = CustomizeToolbarsWindow()) form->SidePanelResized(width);
        });
      };
    }
  }
}

// A width equal to the default one is stored as the default (0), so that it follows the
// button size.
void TCustomizeToolbarsForm::ToolbarResized(int toolbar, int32_t width) {
  if (toolbar < 0 || toolbar >= kToolbarCount) return;
  TToolbarSettings& settings = CurrentToolbarSettings();
  settings.ToolbarWidths[size_t(toolbar)] = width == settings.GetDefaultToolbarWidth(toolbar) ? 0 : width;
  Applied(settings);
}

void TCustomizeToolbarsForm::SidePanelResized(int32_t width) {
  TToolbarSettings& settings = CurrentToolbarSettings();
  settings.SidePanelWidth = std::max(0, width);
  Applied(settings);
}

void TCustomizeToolbarsForm::SideRowsResized(int toolbar, int rows) {
  if (toolbar < 0 || toolbar >= kToolbarCount) return;
  TToolbarSettings& settings = CurrentToolbarSettings();
  settings.SideRows[size_t(toolbar)] = std::max(0, rows);
  Applied(settings);
}

// A wider box may no longer fit a toolbar at the top: the toolbar takes its new minimum.
void TCustomizeToolbarsForm::ComboResized(int toolbar, int32_t combo, int32_t width) {
  if (toolbar < 0 || toolbar >= kToolbarCount || !IsToolbarCombo(combo)) return;
  TToolbarSettings& settings = CurrentToolbarSettings();
  settings.SetComboWidth(toolbar, combo, std::max(0, width));
  TToolbarManager& toolbars = *GetToolbarManager();
  if (GetToolbarPosition() == 0 && toolbars.GetToolbarWidth(toolbar) < toolbars.GetToolbarMinWidth(toolbar))
    settings.ToolbarWidths[size_t(toolbar)] = toolbars.GetToolbarMinWidth(toolbar);
  Applied(settings);
}

// A toolbar clicked on the band is chosen in the list, as a click there would choose it;
// one the list does not hold is left alone.
void TCustomizeToolbarsForm::ToolbarPicked(int toolbar) {
  const auto at = std::find(Listed.begin(), Listed.end(), toolbar);
  if (at == Listed.end()) return;
  const int32_t row = int32_t(at - Listed.begin());
  if (List->ControlValue() == row) return;
  Filling = true;
  Form().SetValue("ToolbarsLstBx", row);
  Filling = false;
  ToolbarsTicked();
}

// The palette offers what the chosen toolbar lacks, while that toolbar shows and is not the
// document bar; the category box serves the toolbars that gather any category.
void TCustomizeToolbarsForm::RefillPalette(int toolbar, bool checked) {
  platform::TForm& f = Form();
  const bool shown = checked && toolbar != kDocumentBarToolbar;
  PaletteToolbar = shown ? toolbar : -1;
  for (const char* name : {"ReorderLbl", "RemoveLbl", "AddLbl", "AvailableLbl", "PaletteBx"}) f.SetVisible(name, shown);
  const bool anyCategory = shown && ToolbarTakesAnyCategory(toolbar);
  f.SetVisible("CategoryLbl", anyCategory);
  f.SetVisible("CategoryCmbBx", anyCategory);
  if (!shown) return;
  int category = toolbar;
  if (anyCategory) {
    const int32_t chosen = f.Value("CategoryCmbBx");
    category = chosen >= 0 && size_t(chosen) < Categories.size() ? Categories[size_t(chosen)] : Categories.front();
  }
  std::vector<int32_t> commands = ToolbarPaletteCommands(toolbar, category);
  // A new button size lays the same commands out again.
  const int32_t buttonPixels = CommandBarMetrics().ButtonPixels;
  if (commands == PaletteShown && buttonPixels == PaletteButtonPixels) return;
  PaletteShown = std::move(commands);
  PaletteButtonPixels = buttonPixels;
  // The Help toolbar's commands explain themselves in a line; the others show the rich hint.
  PaletteBar->TooltipMode = toolbar == kHelpToolbar ? 0 : 1;
  PaletteBar->BuildButtons(PaletteShown, 0, BarBuildFlag::Palette, kPaletteRows, PaletteBar->ClientSize().Width);
  PaletteBar->UpdateButtonStates();
  PaletteBar->Invalidate();
}

void TCustomizeToolbarsForm::ControlChange(const std::string& name) {
  if (Filling) return;
  const bool rowsText = Bound->Changed(name);
  platform::TForm& f = Form();
  TToolbarSettings& settings = CurrentToolbarSettings();
  if (name == "BandsRb" || name == "ClassicRb") {
    if (f.Value(name) != 1) return;
    const bool classic = name == "ClassicRb";
    ViewOptions().Toolbars[1] = classic ? 1 : 0;
    GetToolbarManager()->Style = classic ? TToolbarStyle::Classic : TToolbarStyle::Bands;
    ApplyToolbarsToMainWindow();
    Refill();
    return;
  }
  if (name == "ToolbarsLstBx") {
    ToolbarsTicked();
    return;
  }
  if (name == "CategoryCmbBx") {
    Refill();
    return;
  }
  if (name == "ContextChkBx") settings.CustomizeContextToolbars = f.Value(name) == 1;
  else if (name == "SizeCmbBx") settings.ButtonSize = uint8_t(std::clamp(f.Value(name), 0, 2));
  else if (name == "BrightnessEdt") settings.IconBrightness = uint8_t(std::clamp(f.Value(name), 0, 4));
  else if (rowsText) {
    if (!RowsEdit->IsValid()) return;
    settings.CommandRows = uint8_t(RowsEdit->Value());
  } else {
    return;
  }
  Applied(settings);
}

// Every toolbar takes the state of its item; the document bar stands among the toolbars
// while ticked, and unticked goes back to the place it had before, or away when it was
// among the toolbars then.
void TCustomizeToolbarsForm::ToolbarsTicked() {
  TToolbarSettings& settings = CurrentToolbarSettings();
  TViewOptions& view = ViewOptions();
  for (size_t i = Listed.size(); i-- > 0;) {
    const int toolbar = Listed[i];
    std::vector<int>& hidden = settings.HiddenToolbars;
    const auto at = std::find(hidden.begin(), hidden.end(), toolbar);
    const bool wasHidden = at != hidden.end();
    if (wasHidden) hidden.erase(at);
    const bool on = List->Checks().GetState(int32_t(i)) == CheckState::Checked ||
                    (toolbar == kClassicToolbar && ClassicStyle());
    if (toolbar == kDocumentBarToolbar) {
      if (on) {
        view.DocBar[0] = 1;
        view.DocBar[1] = DocBarPlace::Embedded;
      } else if (StartDocBarPlace != DocBarPlace::Embedded) {
        view.DocBar[1] = StartDocBarPlace;
      } else {
        view.DocBar[0] = 0;
      }
      continue;
    }
    if (on) {
      if (wasHidden) settings.Modified = true;
    } else {
      hidden.push_back(toolbar);
      if (!wasHidden) settings.Modified = true;
    }
  }
  ApplyToolbarsToMainWindow();
  Refill();
}

void TCustomizeToolbarsForm::Applied(TToolbarSettings& settings) {
  settings.Modified = true;
  ApplyToolbarsToMainWindow();
  Refill();
}

void TCustomizeToolbarsForm::ControlClick(const std::string& name) {
  if (name == "MoreBtn") ShowMoreOptions();
  else if (name == "RestoreBtn") RestoreDefault();
}

void TCustomizeToolbarsForm::BuildMoreOptions(TMenuNode& menu) {
  const TToolbarSettings& settings = CurrentToolbarSettings();
  menu.Clear();
  menu.IsPopupRoot = true;
  struct TOption {
    const char* Caption;
    int32_t Command;
    bool Checked;
    bool Radio;
  };
  const std::array<TOption, 6> options = {{
      {"&Compact button spacing", kCompactSpacingOption, settings.CompactSpacing, false},
      {"Toolbar &names", kToolbarNamesOption, settings.ToolbarNames, false},
      {"Show &previews", kShowPreviewsOption, settings.ShowPreviews, false},
      {"&Brief tooltips", kBriefTooltipsOption, settings.TooltipMode == 0, true},
      {"&Advanced tooltips", kBriefTooltipsOption + 1, settings.TooltipMode == 1, true},
      {"Brief tooltips, then advanced tooltips after &delay", kBriefTooltipsOption + 2, settings.TooltipMode == 2,
       true},
  }};
  for (const TOption& option : options) {
    if (option.Command == kBriefTooltipsOption) menu.Add("-", 0);
    TMenuNode& item = menu.Add(option.Caption, 0);
    item.Checked = option.Checked;
    item.RadioItem = option.Radio;
    const int32_t command = option.Command;
    item.OnClick = [this, command](TMenuNode&) {
      ExecuteCommand(command);
      Applied(CurrentToolbarSettings());
    };
  }
}

void TCustomizeToolbarsForm::ShowMoreOptions() {
  TMenuNode menu;
  BuildMoreOptions(menu);
  const TRect button = Form().ControlScreenBounds("MoreBtn");
  PopupMenuNode(menu, TPoint{button.Left, button.Bottom});
}

void TCustomizeToolbarsForm::RestoreDefault() {
  if (MessageDlg(kRestoreQuestion, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return;
  CurrentToolbarSettings().SetDefaults();
  ViewOptions().DocBar[0] = StartDocBarShown;
  ViewOptions().DocBar[1] = StartDocBarPlace;
  ApplyToolbarsToMainWindow();
  Refill();
}

void TCustomizeToolbarsForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (kind == TDlgButtonKind::OK && GetToolbarPosition() == 0 && !RowsEdit->ValidateAndFocus()) SetModalResult(platform::FormResult::None);
  // The window ends after this click: it is finished and freed once the click is done.
  if (ModalResult() != platform::FormResult::None) platform::PostTask(RunCustomizeToolbarsStep);
}

void TCustomizeToolbarsForm::Restore() {
  TToolbarManager& toolbars = *GetToolbarManager();
  toolbars.BandSettings.Assign(StartBands);
  toolbars.ClassicSettings.Assign(StartClassic);
  toolbars.Style = StartStyle;
  ViewOptions().Toolbars[1] = StartStyle == TToolbarStyle::Classic ? 1 : 0;
  ViewOptions().DocBar[0] = StartDocBarShown;
  ViewOptions().DocBar[1] = StartDocBarPlace;
}

TCustomizeToolbarsForm* CustomizeToolbarsWindow() { return OpenCustomizeForm(); }

namespace {

std::unique_ptr<TCustomizeToolbarsForm>& CustomizeWindowHolder() {
  static std::unique_ptr<TCustomizeToolbarsForm> window;
  return window;
}

// Centred across the work area with its bottom a little above the work area's, where it
// leaves the toolbars and most of the document in view.
void PlaceCustomizeWindow(platform::TForm& form) {
  TMainForm* main = GetMainForm();
  if (!main) return;
  const TRect area = platform::WorkAreaOf(*main);
  const TSize size = form.ClientSize();
  const int32_t top = std::max(area.Top, area.Bottom - ScaleDesignPixels(50) - size.Height);
  form.MoveTo({area.Left + std::max(0, (area.Right - area.Left - size.Width) / 2), top});
}

void FinishCustomizeWindow(bool kept) {
  std::unique_ptr<TCustomizeToolbarsForm> window = std::move(CustomizeWindowHolder());
  if (!window) return;
  if (!kept) window->Restore();
  window.reset();
  // The customising state has ended with the window: the context toolbars go back to their
  // conditions.
  ApplyToolbarsToMainWindow();
  RequestUIUpdate();
}

}  // namespace

void ExecuteCustomizeToolbars() {
  if (!GetToolbarManager()) return;
  std::unique_ptr<TCustomizeToolbarsForm>& window = CustomizeWindowHolder();
  if (window) {
    window->Form().Activate();
    return;
  }
  window = std::make_unique<TCustomizeToolbarsForm>();
  // The user drags between the window and the toolbars: a click on the main window must not
  // bury it.
  platform::SetFormStaysOnTop(window->Form(), true);
  window->Form().Open();
  PlaceCustomizeWindow(window->Form());
  window->Form().FocusControl("ToolbarsLstBx");
}

void RunCustomizeToolbarsStep() {
  const std::unique_ptr<TCustomizeToolbarsForm>& window = CustomizeWindowHolder();
  if (!window || window->Form().IsOpen()) return;
  FinishCustomizeWindow(window->Form().Result() == platform::FormResult::OK);
}

void FreeCustomizeToolbarsWindow() {
  const std::unique_ptr<TCustomizeToolbarsForm>& window = CustomizeWindowHolder();
  FinishCustomizeWindow(window && !window->Form().IsOpen() && window->Form().Result() == platform::FormResult::OK);
}

}  // namespace qlx
