/*
 * Edits the page format of sections through a dialog with margin, paper and layout pages, and
 * applies the result to the chosen scope. The form keeps a working record in which a field may be
 * undefined, meaning that the sections differ there; user input changes the record, and Refresh
 * writes it back to the controls and repaints the pictures. OK goes through validation and a check
 * against the printer's border before the record reaches the caller. The remembered tab and the
 * copied format are static, so they outlive a single dialog. Applying the record is a separate
 * step, used for documents and for template defaults alike.
 */
#include "ui/dialogs/page/PageSettingsDialog.h"

#include "engine/layout/painting/PageSample.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/sections/Section.h"
#include "engine/model/sections/SectionFormatting.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/RichTextFonts.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/units/PaperSizes.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Printers.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/page/LineNumbersDialog.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/format/TemplateDefaults.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"

#include <algorithm>
#include <utility>

namespace qlx {
namespace {

using platform::TControlKind;
using platform::TControlSpec;

constexpr uint32_t kPageSettingsHelp = 4000;
constexpr int32_t kPageSettingsMaxTwips = 31680;  // 22 inches
constexpr int32_t kPageSettingsMinPaper = 1440;   // 1 inch
constexpr uint8_t kMarginsOutsidePrinterMessage = 18;
constexpr TColor kOrientationFrameColor = 0x808080;

// The numeric edits, their page format fields and their least values; FEdits keeps this order.
struct TPageSettingsEdit {
  const char* Name;
  const char* Label;
  int32_t TPageFormat::*Field;
  int32_t MinTwips;
};
// Row i describes FEdits[i], so a new row needs a matching edit at the same index. Paper sizes may
// not go below an inch, while margins and distances may be 0.
constexpr std::array<TPageSettingsEdit, 8> kPageSettingsEdits = {{
    {"TMEdt", "TMLbl", &TPageFormat::TopMargin, 0},
    {"BMEdt", "BMLbl", &TPageFormat::BottomMargin, 0},
    {"LMEdt", "LMLbl", &TPageFormat::LeftMargin, 0},
    {"RMEdt", "RMLbl", &TPageFormat::RightMargin, 0},
    {"HMEdt", "HMLbl", &TPageFormat::HeaderDistance, 0},
    {"FMEdt", "FMLbl", &TPageFormat::FooterDistance, 0},
    {"WEdt", "WLbl", &TPageFormat::PageWidth, kPageSettingsMinPaper},
    {"HEdt", "HLbl", &TPageFormat::PageHeight, kPageSettingsMinPaper},
}};

// The check boxes and the flags they edit.
struct TPageSettingsCheck {
  const char* Name;
  int8_t TPageFormat::*Field;
};
constexpr std::array<TPageSettingsCheck, 4> kPageSettingsChecks = {{
    {"MirrorBx", &TPageFormat::MirrorMargins},
    {"OEBx", &TPageFormat::FacingPages},
    {"FPBx", &TPageFormat::DifferentFirstPage},
    {"SEBx", &TPageFormat::EndnotesNotAtSectionEnd},
}};

constexpr const char* kPageSettingsPages[] = {"MarginsPage", "FormatPage", "LayoutPage"};

// The names give width and height in the order the orientation shows them.
std::vector<std::string> PaperNames(bool landscape) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < kCustomPaperSize; ++i) names.push_back(GetPaperSizeName(i, landscape));
  return names;
}

// Names, captions and parents are settled here, but the places are not: Arrange computes them once
// the captions can be measured. Parents are added before the controls that name them.
platform::TFormSpec PageSettingsSpec() {
  platform::TFormSpec spec;
  spec.Name = "PageFormatForm";
  spec.Caption = "Page Settings";
  spec.ClientSize = {442, 313};
  spec.HelpContext = kPageSettingsHelp;
  auto add = [&spec](TControlSpec c) { spec.Controls.push_back(std::move(c)); };
  auto control = [&add](const char* name, TControlKind kind, const char* caption, const char* parent) {
    // The one-pixel bounds are placeholders that Arrange replaces.
    add({.Name = name, .Kind = kind, .Caption = caption, .Parent = parent, .Bounds = {0, 0, 1, 1}});
  };
  add({.Name = "Pages", .Kind = TControlKind::PageControl, .Bounds = {8, 8, 300, 260}});
  control("MarginsPage", TControlKind::Page, "Margins", "Pages");
  control("FormatPage", TControlKind::Page, "Page Format", "Pages");
  control("LayoutPage", TControlKind::Page, "Layout", "Pages");

  control("TMLbl", TControlKind::Label, "&Top:", "MarginsPage");
  control("TMEdt", TControlKind::Edit, "", "MarginsPage");
  control("BMLbl", TControlKind::Label, "&Bottom:", "MarginsPage");
  control("BMEdt", TControlKind::Edit, "", "MarginsPage");
  control("LMLbl", TControlKind::Label, "&Left:", "MarginsPage");
  control("LMEdt", TControlKind::Edit, "", "MarginsPage");
  control("RMLbl", TControlKind::Label, "&Right:", "MarginsPage");
  control("RMEdt", TControlKind::Edit, "", "MarginsPage");
  control("MirrorBx", TControlKind::CheckBox, "&Mirror margins", "MarginsPage");
  control("EdgeGrpBx", TControlKind::GroupBox, "From edge", "MarginsPage");
  control("HMLbl", TControlKind::Label, "&Header:", "EdgeGrpBx");
  control("HMEdt", TControlKind::Edit, "", "EdgeGrpBx");
  control("FMLbl", TControlKind::Label, "&Footer:", "EdgeGrpBx");
  control("FMEdt", TControlKind::Edit, "", "EdgeGrpBx");

  control("SizeLbl", TControlKind::Label, "Paper &format:", "FormatPage");
  add({.Name = "SizeBx", .Kind = TControlKind::ComboBox, .Items = PaperNames(false), .Parent = "FormatPage",
       .Bounds = {0, 0, 1, 1}});
  control("WLbl", TControlKind::Label, "&Width:", "FormatPage");
  control("WEdt", TControlKind::Edit, "", "FormatPage");
  control("HLbl", TControlKind::Label, "&Height:", "FormatPage");
  control("HEdt", TControlKind::Edit, "", "FormatPage");
  control("OrientGrpBx", TControlKind::GroupBox, "Page orientation", "FormatPage");
  control("PortBtn", TControlKind::RadioButton, "&Portrait", "OrientGrpBx");
  control("PImg", TControlKind::Custom, "", "OrientGrpBx");
  control("LandBtn", TControlKind::RadioButton, "&Landscape", "OrientGrpBx");
  control("LImg", TControlKind::Custom, "", "OrientGrpBx");

  control("HFGrpBx", TControlKind::GroupBox, "Headers and footers", "LayoutPage");
  control("OEBx", TControlKind::CheckBox, "Different &odd and even", "HFGrpBx");
  control("FPBx", TControlKind::CheckBox, "Different &first page", "HFGrpBx");
  control("SEBx", TControlKind::CheckBox, "&Suppress endnotes", "LayoutPage");
  control("LineNumBtn", TControlKind::Button, "Line &Numbers...", "LayoutPage");

  control("PreviewGrpBx", TControlKind::GroupBox, "Preview", "");
  control("PreviewImg", TControlKind::Custom, "", "PreviewGrpBx");
  control("ApplyLbl", TControlKind::Label, "&Apply to:", "");
  control("ApplyBx", TControlKind::ComboBox, "", "");
  control("DefBtn", TControlKind::Button, "&Default...", "");
  control("CopyBtn", TControlKind::Button, "Copy", "");
  control("PasteBtn", TControlKind::Button, "Paste", "");
  return spec;
}

// The field order here must match the member order of TLineNumbering, as the braces fill it by
// position.
TLineNumbering LineNumberingOf(const TPageFormat& f) {
  return {f.LineNumberingCountBy, f.LineNumberingDistance, f.LineNumberingStart, f.LineNumberingRestart};
}

void SetLineNumbering(TPageFormat& f, const TLineNumbering& block) {
  f.LineNumberingCountBy = block.CountBy;
  f.LineNumberingDistance = block.Distance;
  f.LineNumberingStart = block.Start;
  f.LineNumberingRestart = block.Restart;
}

// The working record with what is undefined taken from the base, so the miniature can draw it.
TPageFormat DrawablePageFormat(const TPageFormat& working, const TPageFormat& base) {
  TPageFormat f = working;
  for (const TPageSettingsEdit& e : kPageSettingsEdits)
    if (f.*e.Field == kUndefined32) f.*e.Field = base.*e.Field;
  for (const TPageSettingsCheck& c : kPageSettingsChecks)
    if (f.*c.Field == kUndefined8) f.*c.Field = base.*c.Field;
  ClampPageFormat(f);
  // Computed after clamping, so it fits the final margins: a page 12240 wide with side margins of
  // 1440 each leaves 9360 for text.
  f.TextWidth = f.PageWidth - f.LeftMargin - f.RightMargin;
  return f;
}

// The last section, in document order, whose pages the scope's settings reach.
std::size_t LastSectionReached(TDoc& doc, TApplyScope scope, const std::vector<TSection*>& sections) {
  const std::size_t last = sections.size() - 1;
  const auto indexOf = [&](int32_t par) {
    // The inner max keeps the upper bound from falling below 0 when there are no main paragraphs,
    // as std::clamp requires ordered bounds.
    const TSection* s = doc.GetSectionOfParagraph(std::clamp(par, 0, std::max(0, doc.MainParagraphCount() - 1)));
    const auto at = std::find(sections.begin(), sections.end(), s);
    return at == sections.end() ? last : static_cast<std::size_t>(at - sections.begin());
  };
  switch (scope) {
    case TApplyScope::ThisSection: return indexOf(doc.Caret.Par);
    case TApplyScope::SelectedText:
    case TApplyScope::SelectedSections: {
      const TCompoundFragment& selection = doc.Selection();
      if (selection.GetCount() == 0) return indexOf(doc.Caret.Par);
      // The end of the last range stands for the whole selection, so ranges are taken to be in
      // document order.
      return indexOf(selection.GetRange(selection.GetCount() - 1).End.Par);
    }
    // Both scopes run to the end of the document, so the answer is the last section wherever the
    // caret is.
    case TApplyScope::WholeDocument:
    case TApplyScope::ThisPointForward: break;
  }
  return last;
}

// Visits each defined margin below the printer's least, with that least; the header and
// footer distances too when pages show headers or footers, since those print at them.
template <class TVisit>
void ForEachUnprintable(const TPageFormat& f, const TPrintableArea& area, TVisit visit) {
  const std::pair<int32_t TPageFormat::*, int32_t> limits[] = {
      {&TPageFormat::LeftMargin, area.MinMargins.Left},   {&TPageFormat::TopMargin, area.MinMargins.Top},
      {&TPageFormat::RightMargin, area.MinMargins.Right}, {&TPageFormat::BottomMargin, area.MinMargins.Bottom},
      {&TPageFormat::HeaderDistance, area.MinMargins.Top}, {&TPageFormat::FooterDistance, area.MinMargins.Bottom},
  };
  for (size_t i = 0; i < std::size(limits); ++i) {
    // The first four entries are the margins and the last two the header and footer distances, so
    // the order of the table matters to this test.
    if (i >= 4 && !area.HeadersShown) break;
    const auto [field, least] = limits[i];
    // The field is compared before the visit, so the visitor may overwrite it, as
    // RaiseMarginsToPrintable does.
    if (f.*field != kUndefined32 && f.*field < least) visit(field, least);
  }
}

}  // namespace

// Items are added in the order of the scopes, so that ChosenApplyScope can turn the selected index
// back into a scope. If the default is not in the list, the first item is chosen. With a single
// scope the box is disabled, as there is nothing to choose.
void FillApplyToBox(platform::TForm& form, const std::string& name, const TApplyScopeChoice& scopes) {
  std::vector<std::string> names;
  int32_t chosen = 0;
  for (size_t i = 0; i < scopes.Scopes.size(); ++i) {
    names.emplace_back(ApplyScopeName(scopes.Scopes[i]));
    if (scopes.Scopes[i] == scopes.Default) chosen = int32_t(i);
  }
  form.SetItems(name, names);
  form.SetValue(name, chosen);
  form.SetEnabled(name, scopes.Scopes.size() > 1);
}

// Must be given the same list that filled the box. An index outside it, such as -1 for no
// selection, falls back to the first scope, and an empty list to the whole document.
TApplyScope ChosenApplyScope(const platform::TForm& form, const std::string& name, const std::vector<TApplyScope>& scopes) {
  const int32_t index = form.Value(name);
  if (index < 0 || size_t(index) >= scopes.size()) return scopes.empty() ? TApplyScope::WholeDocument : scopes.front();
  return scopes[size_t(index)];
}

// Nothing is drawn while the box has no bitmap. The background is filled first, so a smaller page
// leaves no remains of the previous picture.
void PaintPageMiniature(TPreviewBox& box, const TPageFormat& page, int scope, const TSectColumns* columns) {
  box.FitBitmap();
  platform::TSurface& bitmap = box.Bitmap();
  if (!bitmap.IsAllocated()) return;
  const TColor face = ControlTheme().ButtonFace;
  bitmap.Canvas().FillRect(bitmap.Bounds(), face);
  TPageSampleStyle style;
  style.Background = face;
  DrawPageSample(bitmap.Canvas(), bitmap.Bounds(), page, PageSampleKind::Frame, scope, nullptr, columns, style);
  bitmap.Flush();
  box.Invalidate();
}

// The scan starts at the first section, not at the start of the scope. If the scope is the third
// section and only the first has a header, the answer is still true. A slot of 0 counts as having
// no header or footer.
bool PagesShowHeadersOrFooters(TDoc& doc, TApplyScope scope) {
  const std::vector<TSection*>& sections = doc.SectionsInOrder();
  if (sections.empty()) return false;
  const std::size_t last = LastSectionReached(doc, scope, sections);
  for (std::size_t i = 0; i <= last && i < sections.size(); ++i)
    for (int32_t slot : sections[i]->HeaderFooter)
      if (slot != 0) return true;
  return false;
}

// Shares its limits with RaiseMarginsToPrintable, so a format raised for an area passes this test
// for the same area.
bool MarginsPrintable(const TPageFormat& format, const TPrintableArea& area) {
  bool printable = true;
  ForEachUnprintable(format, area, [&](auto, int32_t) { printable = false; });
  return printable;
}

// Margins are only ever made larger here; those already wide enough and those undefined stay as
// they are.
void RaiseMarginsToPrintable(TPageFormat& format, const TPrintableArea& area) {
  ForEachUnprintable(format, area, [&](int32_t TPageFormat::*field, int32_t least) { format.*field = least; });
}

// Returned by reference so that callers can also set the tab to open. It is written on OK and by
// ExecuteSectionPageSettingsDialog.
int32_t& TPageFormatForm::RememberedPage() {
  static int32_t page = 0;
  return page;
}

// One copy shared by successive dialogs, which lets a format be copied from one document and
// pasted into another. Its Filled flag tells whether Paste has anything to give.
TPageFormatForm::TCopiedFormat& TPageFormatForm::CopiedFormat() {
  static TCopiedFormat copied;
  return copied;
}

// The fixed printable area is wrapped in a function that ignores its arguments, so CheckMargins
// has one way of asking, whether the area is constant or computed.
TPageFormatForm::TPageFormatForm(const TPageFormat& format, const TPageFormat& preview, const TApplyScopeChoice& scopes,
                                 const TPrintableArea& printable)
    : TStdDlgForm(PageSettingsSpec()),
      FWorking(format),
      FPreviewBase(preview),
      FScopes(scopes.Scopes),
      FPrintable([printable](const TPageFormat&, TApplyScope) { return printable; }),
      FBound(Form()) {
  SetHelpTopic(kPageSettingsHelp);
  platform::TForm& f = Form();
  for (size_t i = 0; i < FEdits.size(); ++i) {
    TValEdit& edit = FEdits[i];
    edit.UseMeasurementUnitTail();
    // The table holds twips, while the edit's limits are in hundredths of the measurement unit,
    // hence the conversion for both bounds.
    edit.Min = TwipsToUnitHundredths(kPageSettingsEdits[i].MinTwips);
    edit.Max = TwipsToUnitHundredths(kPageSettingsMaxTwips);
    // Edits start blank; the Refresh at the end of the constructor fills those whose field is
    // defined.
    edit.SetBlank(true);
    FBound.Bind(kPageSettingsEdits[i].Name, edit);
  }
  // Grey ("as each section has it") is offered only where the sections differ at opening.
  for (const TPageSettingsCheck& c : kPageSettingsChecks) f.SetAllowGrey(c.Name, FWorking.*c.Field == kUndefined8);
  FillApplyToBox(f, "ApplyBx", scopes);
  f.AttachWindow("PreviewImg", FPreview);
  // The miniature is drawn at the box's size, which is final only once the dialog shows.
  FPreview.OnSized = [this] { PaintPreview(); };
  f.AttachWindow("PImg", FPortraitImage);
  f.AttachWindow("LImg", FLandscapeImage);
  Arrange();
  f.OnChange = [this](const std::string& name) { ControlChange(name); };
  // The remembered value may come from a caller's page argument, so it is limited to the three
  // tabs.
  f.SetValue("Pages", std::clamp(RememberedPage(), 0, 2));
  Refresh();
}

// Every place follows from the measured captions: the labels of a page share the width of
// the widest, the edits hold the widest value in the measurement unit, the pages share the
// size of the fullest, and the preview is as tall as the pages.
void TPageFormatForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  TDialogMeasure measure;
  const int32_t m = layout.Margin(), gap = layout.Gap(), row = layout.EditHeight();
  const int32_t groupTop = measure.LineHeight() + gap;  // below a group box's caption
  // The mirrored captions are measured as well, since Refresh puts them into the left and right
  // labels while the form is open and the labels are not laid out again.
  const int32_t labelWidth = std::max(layout.WidestOf({"TMLbl", "BMLbl", "LMLbl", "RMLbl", "HMLbl", "FMLbl", "WLbl", "HLbl"}),
                                      measure.Widest({"I&nside:", "&Outside:"}));
  const int32_t editWidth = measure.Width(FormatMeasurement(kPageSettingsMaxTwips)) + 3 * gap;
  // Centres the label on the edit's height and returns the top for the next row, so calls can be
  // chained through y.
  const auto placeRow = [&](const char* label, const char* edit, int32_t left, int32_t top) {
    layout.Place(label, left, top + (row - layout.Height(label)) / 2, labelWidth);
    return layout.Place(edit, left + labelWidth + gap, top, editWidth, row).Bottom + gap;
  };
  const int32_t fieldWidth = labelWidth + gap + editWidth;

  // Margins: the four margins, mirror margins, and the two distances in their group.
  int32_t y = m;
  y = placeRow("TMLbl", "TMEdt", m, y);
  y = placeRow("BMLbl", "BMEdt", m, y);
  y = placeRow("LMLbl", "LMEdt", m, y);
  y = placeRow("RMLbl", "RMEdt", m, y);
  y = layout.Place("MirrorBx", m, y, layout.Width("MirrorBx")).Bottom + gap;
  // gy counts from the top of the group box, because the controls inside it have it as their
  // parent; y goes on counting on the tab. The final gy gives the group its height.
  int32_t gy = placeRow("HMLbl", "HMEdt", m, groupTop);
  gy = placeRow("FMLbl", "FMEdt", m, gy);
  const int32_t edgeWidth = std::max(fieldWidth, layout.Width("EdgeGrpBx")) + 2 * m;
  y = layout.Place("EdgeGrpBx", m, y, edgeWidth, gy + m).Bottom + m;
  int32_t contentWidth = std::max({fieldWidth, layout.Width("MirrorBx"), edgeWidth}) + 2 * m;
  int32_t contentHeight = y;

  // Page format: the paper list over the size and the orientation group.
  const int32_t paperWidth = std::max(layout.Width("SizeBx"), fieldWidth);
  y = layout.PlaceLabel("SizeLbl", m, m, paperWidth);
  y = layout.Place("SizeBx", m, y, paperWidth, row).Bottom + 2 * gap;
  y = placeRow("WLbl", "WEdt", m, y);
  y = placeRow("HLbl", "HEdt", m, y) + gap;
  const int32_t image = ScaleDesignPixels(32);
  const int32_t radioWidth = layout.WidestOf({"PortBtn", "LandBtn"});
  gy = groupTop;
  // Each radio button is centred on its picture, and the picture's height sets the distance to the
  // next row.
  for (auto [radio, picture] : {std::pair{"PortBtn", "PImg"}, std::pair{"LandBtn", "LImg"}}) {
    layout.Place(radio, m, gy + (image - layout.Height(radio)) / 2, radioWidth);
    gy = layout.Place(picture, m + radioWidth + 2 * gap, gy, image, image).Bottom + gap;
  }
  const int32_t orientWidth = std::max(radioWidth + 2 * gap + image, layout.Width("OrientGrpBx")) + 2 * m;
  y = layout.Place("OrientGrpBx", m, y, orientWidth, gy + m).Bottom + m;
  contentWidth = std::max({contentWidth, paperWidth + 2 * m, orientWidth + 2 * m});
  contentHeight = std::max(contentHeight, y);

  // Layout: the header and footer flags, endnotes and the line numbers button.
  gy = layout.Place("OEBx", m, groupTop, layout.Width("OEBx")).Bottom + gap;
  gy = layout.Place("FPBx", m, gy, layout.Width("FPBx")).Bottom + gap;
  const int32_t flagsWidth = std::max(layout.WidestOf({"OEBx", "FPBx", "HFGrpBx"}), 0) + 2 * m;
  y = layout.Place("HFGrpBx", m, m, flagsWidth, gy + m).Bottom + 2 * gap;
  y = layout.Place("SEBx", m, y, layout.Width("SEBx")).Bottom + 2 * gap;
  y = layout.Place("LineNumBtn", m, y, layout.ButtonWidth({"LineNumBtn"}), layout.ButtonHeight()).Bottom + m;
  contentWidth = std::max({contentWidth, flagsWidth + 2 * m, layout.Width("SEBx") + 2 * m});
  contentHeight = std::max(contentHeight, y);

  // The page control adds its tab bar and frame around the pages' content.
  const TSize chrome = layout.Need("Pages");
  // Room for three tabs as wide as the widest caption, with padding, so the tab bar fits even when
  // the content is narrower.
  const int32_t tabsWidth = measure.Widest({"Margins", "Page Format", "Layout"}) * 3 + 6 * measure.Width("MM");
  const int32_t pagesWidth = std::max(contentWidth + 2 * gap, tabsWidth);
  const TRect pages = layout.Place("Pages", m, m, pagesWidth, contentHeight + std::max(chrome.Height, 2 * row));
  // The preview has a 3 to 4 shape: pages 400 high give a group 300 wide.
  const int32_t previewWidth = pages.Height() * 3 / 4;
  layout.Place("PreviewGrpBx", pages.Right + 2 * gap, m, previewWidth, pages.Height());
  layout.Place("PreviewImg", m, groupTop, previewWidth - 2 * m, pages.Height() - groupTop - m);

  const int32_t applyTop = pages.Bottom + 2 * gap;
  const int32_t applyLabel = layout.Width("ApplyLbl");
  layout.Place("ApplyLbl", m, applyTop + (row - layout.Height("ApplyLbl")) / 2, applyLabel);
  const int32_t applyWidth = std::max(layout.Width("ApplyBx"), measure.Widest({"Selected sections", "Whole document"}) + 4 * row / 2);
  layout.Place("ApplyBx", m + applyLabel + gap, applyTop, applyWidth, row);

  const int32_t buttonTop = applyTop + row + 2 * gap;
  int32_t x = m;
  for (const char* button : {"DefBtn", "CopyBtn", "PasteBtn"}) {
    const int32_t w = std::max(layout.Width(button) + 2 * gap, layout.ButtonWidth({}) * 3 / 4);
    x = layout.Place(button, x, buttonTop, w, layout.ButtonHeight()).Right + gap;
  }
  // The standard buttons share the row with Default, Copy and Paste, so the window must be wide
  // enough for x, a gap and two of them, even if the tabs and the preview need less.
  const int32_t rowButtons = 2 * ScaleDesignPixels(DlgButtons().ButtonWidth) + ScaleDesignPixels(DlgButtons().Gap);
  const int32_t clientWidth = std::max(pages.Right + 2 * gap + previewWidth + m, x + 2 * gap + rowButtons + m);
  f.SetClientSize({clientWidth, buttonTop + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

TApplyScope TPageFormatForm::Scope() const { return ChosenApplyScope(Form(), "ApplyBx", FScopes); }

// Refresh sets FUpdating while it writes to the controls, so changes it causes itself do not come
// back here and alter the working record.
void TPageFormatForm::ControlChange(const std::string& name) {
  if (FUpdating) return;
  if (FBound.Changed(name)) {
    // A number that cannot be read yet is ignored until it is corrected.
    for (size_t i = 0; i < FEdits.size(); ++i)
      if (name == kPageSettingsEdits[i].Name && FEdits[i].IsValid() && !FEdits[i].Blank())
        FWorking.*kPageSettingsEdits[i].Field = FEdits[i].GetValueTwips();
    // The edit being typed in is left out, or its text would be reformatted under the user's
    // hands. The other controls follow, for example the paper box when a new width no longer
    // matches a paper.
    Refresh(name);
    return;
  }
  if (name == "SizeBx") {
    ChoosePaper(Form().Value("SizeBx"));
    Refresh();
  }
}

// Branches that change the record fall through to the Refresh at the end; Default leaves the
// record alone and returns before it.
void TPageFormatForm::ControlClick(const std::string& name) {
  if (FUpdating) return;
  platform::TForm& f = Form();
  for (const TPageSettingsCheck& c : kPageSettingsChecks) {
    if (name != c.Name) continue;
    const int32_t state = f.Value(name);
    // A grey box reads as neither 0 nor 1 and goes back to undefined, so the sections keep their
    // own values.
    FWorking.*c.Field = state == 1 ? 1 : state == 0 ? 0 : kUndefined8;
    Refresh();
    return;
  }
  if (name == "PortBtn" || name == "LandBtn") {
    ChooseOrientation(name == "LandBtn" ? 1 : 0);
  } else if (name == "LineNumBtn") {
    // The dialog works on a copy of the four fields, so cancelling it leaves the record unchanged.
    TLineNumbering block = LineNumberingOf(FWorking);
    if (ExecuteLineNumbersDialog(block)) SetLineNumbering(FWorking, block);
  } else if (name == "CopyBtn") {
    // Validation comes first because an unreadable number never reached the working record, and
    // the copy would silently hold the older value.
    if (ValidateValEdits()) CopiedFormat() = {FWorking, true};
  } else if (name == "PasteBtn") {
    if (!CopiedFormat().Filled) return;
    // Paste replaces the whole record, including fields with no control here. The grey state is
    // then offered again according to the pasted flags, as a copied format can be undefined where
    // this one was not.
    FWorking = CopiedFormat().Format;
    for (const TPageSettingsCheck& c : kPageSettingsChecks) f.SetAllowGrey(c.Name, FWorking.*c.Field == kUndefined8);
  } else if (name == "DefBtn") {
    if (!ValidateValEdits()) return;
    // The callback holds this local by reference, so it may run only before ConfirmTemplateDefault
    // returns.
    const TPageFormat format = FWorking;
    ConfirmTemplateDefault("Do you want the current page settings to become the default page settings?",
                           [&format](TDoc& templateDoc) { ApplyPageSettings(templateDoc, TApplyScope::WholeDocument, format); });
    return;
  } else {
    return;
  }
  Refresh();
}

// Ignores -1 for no selection and the "custom" item, whose index is kCustomPaperSize, so choosing
// either keeps the current size. A paper of 12240 by 15840 chosen in landscape gives a page 15840
// wide and 12240 high.
void TPageFormatForm::ChoosePaper(int32_t index) {
  if (index < 0 || index >= kCustomPaperSize) return;
  const TPaperSize& paper = PaperSizes[size_t(index)];
  // With no common orientation, the paper's own shape decides it, because the sides cannot be
  // assigned without one.
  if (FWorking.Landscape == kUndefined8) FWorking.Landscape = paper.Width > paper.Height ? 1 : 0;
  const bool landscape = FWorking.Landscape == 1;
  FWorking.PageWidth = landscape ? paper.Height : paper.Width;
  FWorking.PageHeight = landscape ? paper.Width : paper.Height;
}

void TPageFormatForm::ChooseOrientation(int8_t landscape) {
  // A page already in the chosen shape, or one of undefined size, only takes the flag.
  const bool defined = FWorking.Landscape != kUndefined8 && FWorking.PageWidth != kUndefined32 &&
                       FWorking.PageHeight != kUndefined32;
  // Asks whether the sides are the wrong way round for the new orientation. Going to landscape,
  // 12240 by 15840 is swapped, while 15840 by 12240 is kept. A square page never turns.
  const bool turns = landscape ? FWorking.PageWidth < FWorking.PageHeight : FWorking.PageHeight < FWorking.PageWidth;
  if (defined && turns) std::swap(FWorking.PageWidth, FWorking.PageHeight);
  FWorking.Landscape = landscape;
}

// Writes the working record to the controls and never the other way round, so it can follow any
// change. The argument names the edit to leave untouched; when it is empty, no edit is skipped.
void TPageFormatForm::Refresh(const std::string& typing) {
  platform::TForm& f = Form();
  FUpdating = true;
  for (size_t i = 0; i < FEdits.size(); ++i) {
    if (typing == kPageSettingsEdits[i].Name) continue;
    const int32_t twips = FWorking.*kPageSettingsEdits[i].Field;
    // A blank edit stands for sections that differ, and ControlChange does not store a blank, so
    // the field stays undefined until a number is entered.
    if (twips == kUndefined32) FEdits[i].SetBlank(true);
    else FEdits[i].SetValueTwips(twips);
  }
  const bool mirrored = FWorking.MirrorMargins == 1;
  f.SetText("LMLbl", mirrored ? "I&nside:" : "&Left:");
  f.SetText("RMLbl", mirrored ? "&Outside:" : "&Right:");
  for (const TPageSettingsCheck& c : kPageSettingsChecks) {
    const int8_t v = FWorking.*c.Field;
    // State 2 is the grey one, the counterpart of the reading in ControlClick.
    f.SetValue(c.Name, v == kUndefined8 ? 2 : v != 0 ? 1 : 0);
  }
  RefreshPaperBox();
  const int8_t landscape = FWorking.Landscape;
  // An undefined orientation matches neither 0 nor 1, so both radio buttons are off and both
  // pictures hidden.
  f.SetValue("PortBtn", landscape == 0 ? 1 : 0);
  f.SetValue("LandBtn", landscape == 1 ? 1 : 0);
  f.SetVisible("PImg", landscape == 0);
  f.SetVisible("LImg", landscape == 1);
  f.SetEnabled("PasteBtn", CopiedFormat().Filled);
  FUpdating = false;
  // The pictures follow their boxes' sizes, which are final only once the form shows.
  PaintOrientationImages();
  PaintPreview();
}

// An undefined side gives -1, which selects nothing. The items are rebuilt only when "custom"
// comes or goes or the names must swap width and height, not on each keystroke.
void TPageFormatForm::RefreshPaperBox() {
  platform::TForm& f = Form();
  const bool sizeKnown = FWorking.PageWidth != kUndefined32 && FWorking.PageHeight != kUndefined32;
  const int32_t found = sizeKnown ? FindPaperSize(FWorking.PageWidth, FWorking.PageHeight) : -1;
  // "custom" is an item only while the size matches no paper.
  const bool custom = found == kCustomPaperSize;
  const bool landscape = FWorking.Landscape == 1;
  if (custom != FCustomShown || landscape != FLandscapeNames) {
    std::vector<std::string> names = PaperNames(landscape);
    if (custom) names.push_back("custom");
    f.SetItems("SizeBx", names);
    FCustomShown = custom;
    FLandscapeNames = landscape;
  }
  // Set after the items are in place. The found index also fits "custom", because that item is
  // appended behind exactly kCustomPaperSize papers.
  f.SetValue("SizeBx", found);
}

void TPageFormatForm::PaintPreview() {
  PaintPageMiniature(FPreview, DrawablePageFormat(FWorking, FPreviewBase), 0, nullptr);
}

// A sheet in each orientation with a bold "A" on it, in a grey frame.
void TPageFormatForm::PaintOrientationImages() {
  for (auto [box, landscape] : {std::pair{&FPortraitImage, false}, std::pair{&FLandscapeImage, true}}) {
    box->FitBitmap();
    platform::TSurface& bitmap = box->Bitmap();
    if (!bitmap.IsAllocated()) continue;
    platform::TCanvas& canvas = bitmap.Canvas();
    const TSize size{bitmap.Width(), bitmap.Height()};
    // The short side is 26/32 of the long one. In a box 32 by 32 the landscape sheet is 32 wide
    // and 26 high, and centring puts its top at 3.
    const int32_t longSide = size.Height, shortSide = size.Height * 26 / 32;
    const int32_t w = landscape ? longSide : shortSide, h = landscape ? shortSide : longSide;
    const TRect sheet{(size.Width - w) / 2, (size.Height - h) / 2, (size.Width - w) / 2 + w, (size.Height - h) / 2 + h};
    canvas.FillRect(bitmap.Bounds(), ControlTheme().ButtonFace);
    canvas.FillRect(sheet, 0xFFFFFF);
    canvas.FrameRect(sheet, kOrientationFrameColor);
    TRichTextFonts letters({u"Times New Roman", -HalfPointsToFontHeight(32), 0, 0, platform::kFontWeightBold});
    const TRichFontStyle bold{true, false, false};
    const int32_t letterWidth = letters.TextWidth(u"A", bold);
    // The measured width serves both to centre the letter and as its advance, so the drawn text
    // takes the space that was measured.
    const int32_t advance[] = {letterWidth};
    canvas.SetFont(letters.CanvasFont(bold));
    canvas.SetTextColor(0x000000);
    canvas.SetTextAlign(platform::TTextAlign::Top);
    canvas.DrawText(sheet.Left + (sheet.Width() - letterWidth) / 2, sheet.Top + (sheet.Height() - letters.Height(bold)) / 2,
                    u"A", advance);
    bitmap.Flush();
    box->Invalidate();
  }
}

// Returns true when the dialog may close. Yes raises the margins but still returns false, so the
// user sees the new numbers and must press OK again; No accepts the margins as they are; any other
// answer goes back to editing.
bool TPageFormatForm::CheckMargins() {
  // Asked now: the paper, the orientation and the scope may have changed since the opening.
  const TPrintableArea area = FPrintable ? FPrintable(FWorking, Scope()) : TPrintableArea{};
  if (MarginsPrintable(FWorking, area)) return true;
  // Brings the margins tab to the front before asking, so the values in question are visible
  // behind the message.
  Form().SetValue("Pages", 0);
  switch (OptionalMessageDlg(OptionalMessageText(kMarginsOutsidePrinterMessage), TMsgDlgType::Confirm,
                             kMarginsOutsidePrinterMessage)) {
    case ModalResult::Yes:
      RaiseMarginsToPrintable(FWorking, area);
      Refresh();
      return false;
    case ModalResult::No:
      return true;
    default:
      return false;
  }
}

// The base class handles the click first and sets the modal result examined here. Setting it back
// to None keeps the dialog open after a failed check. Validation runs before the margin check,
// which relies on the working record matching the edits.
void TPageFormatForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  if (!ValidateValEdits() || !CheckMargins()) {
    SetModalResult(platform::FormResult::None);
    return;
  }
  // Reached only by an accepted OK, so a cancelled dialog does not change the remembered tab.
  RememberedPage() = Form().Value("Pages");
}

// Uses the sections touched by the selection, or the caret's section if there are none. Where
// their formats differ, merging leaves the field undefined.
TPageFormat SelectionPageFormat(TDoc& doc) {
  std::vector<TSection*> sections;
  if (doc.Selection().GetCount() > 0) sections = doc.GetSectionsInFragment(doc.Selection());
  if (sections.empty())
    if (TSection* s = doc.GetSectionOfParagraph(std::clamp(doc.Caret.Par, 0, std::max(0, doc.MainParagraphCount() - 1))))
      sections.push_back(s);
  TPageFormat common;
  SetDefaultPageFormat(common);
  bool first = true;
  for (TSection* s : sections) {
    // Continuous sections print on the pages of the section they continue.
    const TSection* governing = doc.GetPageFormatSection(s->FirstPar);
    const TPageFormat& format = governing ? governing->PageFormat : s->PageFormat;
    // The first format is taken whole. Merging it with the defaults instead would mark fields as
    // differing even for a single section. The defaults remain only when no section was found.
    if (first) common = format;
    else MergePageFormat(common, format);
    first = false;
  }
  return common;
}

namespace {

// The format and scope are written back only on OK, so callers may rely on their own values after
// a cancel.
bool RunPageFormatForm(TDoc& doc, TPageFormat& format, TApplyScope& scope, const TApplyScopeChoice& scopes) {
  TPageFormat preview;
  doc.GetCurrentPageFormat(preview);
  // The default printer's border for the paper and orientation the dialog ends with, and the
  // headers and footers of the pages the chosen scope reaches.
  const auto printable = [&doc, preview](const TPageFormat& working, TApplyScope chosen) {
    const TPageFormat drawn = DrawablePageFormat(working, preview);
    TPrintableArea area;
    area.MinMargins = platform::PrinterMinMargins(platform::DefaultPrinterName(), drawn.PageWidth, drawn.PageHeight,
                                                  drawn.Landscape == 1);
    area.HeadersShown = PagesShowHeadersOrFooters(doc, chosen);
    return area;
  };
  // The empty area only satisfies the constructor; the function is handed over before the modal
  // loop, so the check on OK uses current values.
  TPageFormatForm form(format, preview, scopes, TPrintableArea{});
  form.AskPrintableArea(printable);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  format = form.Working();
  scope = form.Scope();
  return true;
}

}  // namespace

bool ExecutePageSettingsDialog(TDoc& doc, TPageFormat& format, TApplyScope& scope) {
  return RunPageFormatForm(doc, format, scope, doc.FillApplyToList(kPageSettingsScopes));
}

// The requested tab overwrites the remembered one even if the dialog is then cancelled. The scope
// stays local, since the list offers nothing but this section.
bool ExecuteSectionPageSettingsDialog(TDoc& doc, TPageFormat& format, int32_t page) {
  TPageFormatForm::RememberedPage() = page;
  TApplyScope scope = TApplyScope::ThisSection;
  return RunPageFormatForm(doc, format, scope, TApplyScopeChoice{{TApplyScope::ThisSection}, TApplyScope::ThisSection});
}

// The incoming value of the format is ignored: it is replaced by that of the template's first
// section, or by the defaults if there are no sections. Nothing is applied here; on true the
// caller has the edited format.
bool ExecuteTemplatePageSettingsDialog(TDoc& templateDoc, TPageFormat& format) {
  const std::vector<TSection*>& sections = templateDoc.SectionsInOrder();
  if (!sections.empty()) format = sections.front()->PageFormat;
  else SetDefaultPageFormat(format);
  TApplyScope scope = TApplyScope::WholeDocument;
  return RunPageFormatForm(templateDoc, format, scope, TApplyScopeChoice{{TApplyScope::WholeDocument}});
}

// Resolves the scopes that name sections into an explicit range and leaves the others to
// ApplySectionFormat. An empty document is refused at once, which also keeps the upper bound of
// the clamp below from being negative.
bool ApplyPageSettings(TDoc& doc, TApplyScope scope, const TPageFormat& request) {
  if (doc.ParagraphCount() == 0) return false;
  const TSection* first = nullptr;
  const TSection* last = nullptr;
  if (scope == TApplyScope::ThisSection) {
    first = last = doc.GetSectionOfParagraph(std::clamp(doc.Caret.Par, 0, doc.ParagraphCount() - 1));
  } else if (scope == TApplyScope::SelectedSections && doc.Selection().GetCount() > 0) {
    // Sections between the first and the last range are included too, even if the selection skips
    // them: ranges in sections 1 and 3 also cover section 2.
    first = doc.GetSectionOfParagraph(doc.Selection().GetRange(0).Start.Par);
    last = doc.GetSectionOfParagraph(doc.Selection().GetRange(doc.Selection().GetCount() - 1).End.Par);
  }
  // Taken for the remaining scopes, for selected sections without a selection, and when a section
  // cannot be found. The null range leaves it to the scope to say what is reached.
  if (!first || !last) return doc.ApplySectionFormat(scope, nullptr, nullptr, &request, TSectionApplyMode::PageSettings);
  TDocRange sections{TDocPos{first->FirstPar, 0, 0, 0}, TDocPos{last->LastPar, 0, 0, 0}};
  // Starts as a copy, so there is a valid range whatever the expansion changes.
  TDocRange widened = sections;
  doc.ExpandRangeToSections(sections, widened);
  return doc.ApplySectionFormat(scope, &widened, nullptr, &request, TSectionApplyMode::PageSettings);
}

// Reads the common format, lets the user edit it, applies it and repaints, in that order. False
// means that the dialog was cancelled or that nothing was applied.
bool EditPageSettings(TDoc& doc) {
  TPageFormat format = SelectionPageFormat(doc);
  // Only a starting value; OK replaces it with the scope chosen in the dialog.
  TApplyScope scope = TApplyScope::WholeDocument;
  if (!ExecutePageSettingsDialog(doc, format, scope)) return false;
  // What stayed undefined keeps each section's own value; sections that already have the
  // rest are left alone, so OK without changes leaves no step behind.
  if (!ApplyPageSettings(doc, scope, format)) return false;
  // New paper, margins or line numbers move every page: the window draws them all again now,
  // not only where the caret next goes.
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) form->RepaintView();
  return true;
}

}  // namespace qlx
