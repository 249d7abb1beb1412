/*
 * Lets the user edit a packed set of option bits and a minimum height, redrawing a small sample
 * after each edit. The form holds working copies: control events go through Changed into Working
 * and WorkingHeight, Reload writes those back into the controls, and PaintPreview builds a fresh
 * sample document, paints it and lays the effect over it. A timer in the preview box repaints the
 * sample with its cursor text toggled. The caller's values receive the choice only after OK, apart
 * from the first-use bit, which is cleared at the start. An open flag shared through
 * SpotlightSettingsOpen is set before the caller's callback runs.
 */
#include "ui/dialogs/writing/SpotlightSettingsDialog.h"

#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/painting/Spotlight.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/SystemMetrics.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qlx {
namespace {

using platform::TControlKind;

// These names tie Spec, Arrange, Changed and Reload together: an event is matched to its control
// by name, so a name must be the same in all four.
constexpr const char* kSpotLineBtn = "LineRBtn";
constexpr const char* kSpotParBtn = "ParRBtn";
constexpr const char* kSpotBlurChk = "BlurChkBx";
constexpr const char* kSpotDimChk = "DimChkBx";
constexpr const char* kSpotDimCombo = "DimCmbBx";
constexpr const char* kSpotCentreChk = "CenterChkBx";
constexpr const char* kSpotHeightChk = "HeightChkBx";
constexpr const char* kSpotHeightEdit = "HeightEdt";
constexpr const char* kSpotHideCaretChk = "HideCaretChkBx";
constexpr int32_t kSpotlightHelpTopic = 37700;
// The level the combo box shows while dimming is off. Changed reads the combo when dimming is
// ticked, so ticking it starts at level 3, whatever level was set before it was unticked.
constexpr int32_t kStrongLevel = 3;

// The runner lives in a function-local static, so it is constructed at first use and does not
// depend on the order in which globals are initialised.
TSpotlightFormRunner& SpotlightRunner() {
  static TSpotlightFormRunner runner;
  return runner;
}

bool gSpotlightSettingsOpen = false;

// Level n is bit n of the flags, so 0x0008 gives level 3; 0 means no dimming. The search runs
// downwards, so if several level bits are set the strongest wins.
int32_t DimmingLevelOf(uint16_t flags) {
  for (int32_t level = 4; level >= 1; --level)
    if (flags & (1u << level)) return level;
  return 0;
}

// Clears all four level bits first, which keeps at most one set. For example 0x0022 (level 1 and
// Paragraph) with level 3 becomes 0x0020 and then 0x0028. A level outside 1 to 4 leaves dimming
// off.
uint16_t WithDimmingLevel(uint16_t flags, int32_t level) {
  flags = static_cast<uint16_t>(flags & ~SpotlightBit::DimmingLevels);
  return level >= 1 && level <= 4 ? static_cast<uint16_t>(flags | (1u << level)) : flags;
}

uint16_t WithBit(uint16_t flags, uint16_t bit, bool on) {
  return static_cast<uint16_t>(on ? flags | bit : flags & ~bit);
}

// The sample's sentences and the timer that blinks its text cursor.
constexpr const char16_t* kPreviousSentence = u"This is the previous paragraph.";
constexpr const char16_t* kCurrentSentence = u"This is the current paragraph.";
constexpr const char16_t* kCurrentLineSentence = u"This is the current paragraph line.";
constexpr const char16_t* kNextSentence = u"This is the next paragraph.";
constexpr uint32_t kCursorBlinkTimer = 1;
constexpr int32_t kSampleHalfPoints = 22;
constexpr int32_t kSampleSideRoom = 7;  // pixels left and right of the sample's text
// Zero-based index into the list SpotlightSampleParagraphs returns; it must follow if paragraphs
// are added before the current one.
constexpr int32_t kCurrentSampleParagraph = 2;

// The sample's paragraphs: the previous one, an empty one, the current one of three lines
// (broken by line breaks, the text cursor standing after its middle sentence), an empty one
// and the next one.
std::vector<String> SpotlightSampleParagraphs(const String& cursorText) {
  // The cursor text goes in just before a line break, so no text follows it on its line and
  // nothing beside it shifts as it blinks.
  const String previous = kPreviousSentence, current = kCurrentSentence, next = kNextSentence;
  return {previous + previous + previous,
          String{},
          current + u'\v' + kCurrentLineSentence + cursorText + u'\v' + current,
          String{},
          next + next + next};
}

// Where the caret stands in the current paragraph: after its first two sentences.
int32_t SampleCaretOffset() {
  // 30 + 35 = 65. In the typed text the first line break takes offset 30, so 65 is the last
  // character of the middle sentence. The cursor text comes after it, so the offset falls in the
  // same sentence whether the cursor is shown or not.
  return static_cast<int32_t>(String(kCurrentSentence).size() + String(kCurrentLineSentence).size());
}

// The sample as a hidden document whose page is the image's width less the side room, no
// margins, in 11-point text, laid out.
std::unique_ptr<TDoc> NewSpotlightSample(int32_t imageWidth, const String& cursorText) {
  // The steps depend on their order: the text has to exist before the font range can span it, and
  // pagination comes last because the caller reads finished lines.
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->InitAsNewDocument();
  // The side room is taken off both sides; the lower limit of 1 keeps the page width positive when
  // the image is narrower than that.
  const int32_t pageWidth = doc->PixelsToTwips(std::max(1, imageWidth - 2 * kSampleSideRoom));
  // The page is 22 inches high (1440 twips to the inch), ample for the few lines, so that the
  // sample stays on page 0, the one page the preview looks at.
  PerformOperation(*doc, OpCode::ChangePageSettings, PreviewPageRequest(*doc, pageWidth, 22 * 1440, TRect{}));
  const std::vector<String> paragraphs = SpotlightSampleParagraphs(cursorText);
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    // Enter is typed on its own, as the keyboard gives it.
    for (const String& piece : {i == 0 ? String{} : String(u"\r"), paragraphs[i]}) {
      // The first paragraph has no Enter before it and two paragraphs have no text, so these empty
      // pieces are skipped. Four Enters thus make the five paragraphs.
      if (piece.empty()) continue;
      TTypeTextArgs typed;
      typed.Text = piece;
      PerformOperation(*doc, OpCode::TypeText, typed);
    }
  }
  TFormatFontArgs size;
  // The range runs from the start of the first paragraph to the end of the last, so the empty
  // paragraphs get the size too and their height matches the text.
  size.Target = TFormatTarget::OfRange(0, 0, doc->ParagraphCount() - 1, doc->Paragraph(doc->ParagraphCount() - 1).Length);
  size.Format[TCharProp::Size] = kSampleHalfPoints;
  PerformOperation(*doc, OpCode::FormatFont, size);
  PaginateToEnd(*doc);
  return doc;
}

// The rows the spotlight keeps clear, in page pixels: the caret's line, or the whole current
// paragraph.
TRect SampleSpotRows(TDocView& view, TDoc& doc, bool wholeParagraph) {
  // Walks the lines placed on page 0, keeps those belonging to the current paragraph and joins
  // their rectangles. If none matches, the result is an empty rectangle.
  const TPar& current = doc.Paragraph(kCurrentSampleParagraph);
  const int32_t caret = SampleCaretOffset();
  TRect rows{};
  bool any = false;
  for (const TLinePlace& place : PageLines(view, 0)) {
    // Lines are matched by address, so the view must have been arranged from this same document,
    // with no new layout in between.
    const auto own = std::find_if(current.Lines.begin(), current.Lines.end(),
                                  [&](const TLine* line) { return line == place.Line; });
    if (own == current.Lines.end()) continue;
    const TLine& line = **own;
    // A line owns the offsets from Start up to but not including Start + Count. The paragraph's
    // last line also takes an offset at or past its end, so that some line always holds the caret.
    const bool caretLine = caret >= line.Start && (caret < line.Start + line.Count || own + 1 == current.Lines.end());
    if (!wholeParagraph && !caretLine) continue;
    // The first match is taken whole; later ones extend only top and bottom, so rows 40 to 60 and
    // 60 to 80 become 40 to 80. Left and right are zeroed then, which does no harm because the
    // caller replaces them with the image's sides.
    rows = any ? TRect{0, std::min(rows.Top, place.Rect.Top), 0, std::max(rows.Bottom, place.Rect.Bottom)} : place.Rect;
    any = true;
  }
  return rows;
}

}  // namespace

// The rectangles here are only starting values, as Arrange places the controls again from measured
// sizes. Controls naming SpotGrpBx as their parent have positions relative to that box.
platform::TFormSpec TSpotlightForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "SpotlightForm";
  spec.Caption = "Spotlight Settings";
  spec.ClientSize = {560, 262};
  spec.HelpContext = kSpotlightHelpTopic;
  spec.Buttons = platform::FormButtons::OK | platform::FormButtons::Cancel | platform::FormButtons::Help;
  platform::TControlSpec dim = platform::FormControl(kSpotDimCombo, TControlKind::ComboBox, "", {424, 92, 540, 113});
  // The order matters: entry 0 is level 1 and entry 3 is level 4. Arrange measures the same four
  // words for the combo's width, so a changed word has to be changed there too.
  dim.Items = {"light", "moderate", "strong", "heavy"};
  spec.Controls = {
      platform::FormControl("PreviewLbl", TControlKind::Label, "Preview:", {12, 8, 200, 24}),
      platform::FormControl("PreviewImg", TControlKind::Custom, "", {12, 26, 200, 216}),
      platform::FormControl("SpotGrpBx", TControlKind::GroupBox, "Spotlight", {214, 8, 548, 60}),
      platform::FormControl(kSpotLineBtn, TControlKind::RadioButton, "current &line", {12, 22, 150, 40}, "SpotGrpBx"),
      platform::FormControl(kSpotParBtn, TControlKind::RadioButton, "current &paragraph", {160, 22, 320, 40}, "SpotGrpBx"),
      platform::FormControl(kSpotBlurChk, TControlKind::CheckBox, "&Blurring outside the spotlight", {214, 68, 548, 86}),
      platform::FormControl(kSpotDimChk, TControlKind::CheckBox, "&Dimming outside the spotlight:", {214, 94, 420, 112}),
      dim,
      platform::FormControl(kSpotCentreChk, TControlKind::CheckBox, "&Center spotlight vertically", {214, 122, 548, 140}),
      platform::FormControl(kSpotHeightChk, TControlKind::CheckBox, "Spotlight must be at least", {214, 150, 410, 168}),
      platform::FormControl(kSpotHeightEdit, TControlKind::Edit, "", {412, 148, 462, 169}),
      platform::FormControl("PixelsLbl", TControlKind::Label, "pixels tall", {468, 152, 548, 168}),
      platform::FormControl(kSpotHideCaretChk, TControlKind::CheckBox, "&Hide the text cursor", {214, 180, 548, 198}),
  };
  return spec;
}

// A negative height becomes 0, which means no minimum, and the upper bound never falls below
// kSpotlightMinHeight, so the accepted range is never empty. The handlers capture this, so the
// form must stay at one address while they are connected.
TSpotlightForm::TSpotlightForm(uint16_t flags, int32_t height, int32_t maxHeight)
    : Form_(std::make_unique<platform::TForm>(Spec())), Working(flags), WorkingHeight(std::max(height, 0)),
      MaxHeight(std::max(maxHeight, kSpotlightMinHeight)) {
  Arrange();
  Form_->AttachWindow("PreviewImg", Preview);
  Preview.OnBlink = [this] { BlinkCursor(); };
  Preview.StartBlinking();
  // The first fill comes before the click and change handlers are connected, and after the preview
  // is attached, since it also paints the sample.
  Reload();
  Form_->OnClick = [this](const std::string& name) { Changed(name); };
  Form_->OnChange = [this](const std::string& name) { Changed(name); };
  Form_->OnValidate = [this] { return Validate(); };
}

// Every place follows from the measured captions: the choice of line or paragraph side by side
// in its group, the options under it one a row (the dimming level and the height edit beside
// their check boxes), and the sample beside them as tall as they are.
void TSpotlightForm::Arrange() {
  platform::TForm& f = *Form_;
  TMeasuredLayout layout(f);
  TDialogMeasure measure;
  const int32_t m = layout.Margin(), gap = layout.Gap(), row = layout.EditHeight();
  const int32_t groupTop = measure.LineHeight() + gap;
  const int32_t previewWidth = ScaleDesignPixels(188);
  const int32_t left = m + previewWidth + 2 * gap;

  const int32_t lineWidth = layout.Width(kSpotLineBtn), parWidth = layout.Width(kSpotParBtn);
  const int32_t choiceHeight = std::max(layout.Height(kSpotLineBtn), layout.Height(kSpotParBtn));
  const int32_t groupHeight = groupTop + choiceHeight + m;
  // The right-hand column is as wide as its widest row. The group box, the full-width check boxes
  // and the two rows with a field beside the check box all compete for it.
  int32_t width = std::max(m + lineWidth + 3 * gap + parWidth + m, layout.Width("SpotGrpBx") + 2 * m);

  const int32_t comboWidth = measure.Widest({"light", "moderate", "strong", "heavy"}) + row + 2 * gap;
  const int32_t editWidth = measure.Width("88888") + 2 * gap;
  width = std::max({width, layout.WidestOf({kSpotBlurChk, kSpotCentreChk, kSpotHideCaretChk}),
                    layout.Width(kSpotDimChk) + gap + comboWidth,
                    layout.Width(kSpotHeightChk) + gap + editWidth + gap + layout.Width("PixelsLbl")});

  layout.Place("SpotGrpBx", left, m, width, groupHeight);
  layout.Place(kSpotLineBtn, m, groupTop, lineWidth);
  layout.Place(kSpotParBtn, m + lineWidth + 3 * gap, groupTop, parWidth);
  int32_t y = m + groupHeight + 2 * gap;
  // Centres a control on a row as tall as an edit: with a row of 24 and a label of 16 it starts 4
  // pixels lower.
  const auto centredOnRow = [&](const char* name, int32_t top) { return top + (row - layout.Height(name)) / 2; };
  y = layout.Place(kSpotBlurChk, left, y, width).Bottom + 2 * gap;
  layout.Place(kSpotDimChk, left, centredOnRow(kSpotDimChk, y), layout.Width(kSpotDimChk));
  layout.Place(kSpotDimCombo, left + layout.Width(kSpotDimChk) + gap, y, comboWidth, row);
  y += row + 2 * gap;
  y = layout.Place(kSpotCentreChk, left, y, width).Bottom + 2 * gap;
  const int32_t heightCheck = layout.Width(kSpotHeightChk);
  layout.Place(kSpotHeightChk, left, centredOnRow(kSpotHeightChk, y), heightCheck);
  layout.Place(kSpotHeightEdit, left + heightCheck + gap, y, editWidth, row);
  layout.Place("PixelsLbl", left + heightCheck + 2 * gap + editWidth, centredOnRow("PixelsLbl", y),
               layout.Width("PixelsLbl"));
  y += row + 2 * gap;
  const int32_t bottom = layout.Place(kSpotHideCaretChk, left, y, width).Bottom;

  // The sample is placed last because its height is what remains down to the bottom of the last
  // check box.
  const int32_t previewTop = layout.PlaceLabel("PreviewLbl", m, m, previewWidth);
  layout.Place("PreviewImg", m, previewTop, previewWidth, bottom - previewTop);
  f.SetClientSize({left + width + m, bottom + 2 * gap + layout.ButtonHeight() + m});
}

// Accepts plain digits only, so signs and blanks fail. The limit of 9 characters keeps std::stoi
// from overflowing, as 999999999 still fits in 32 bits. An out-of-range number is stored in value
// even though the result is false, so callers may use value only on true.
bool TSpotlightForm::HeightTyped(int32_t& value) const {
  const std::string text = Form_->Text(kSpotHeightEdit);
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  value = std::stoi(text);
  return value >= kSpotlightMinHeight && value <= MaxHeight;
}

// Turns one control's event into the working values, then refreshes all controls through Reload,
// because one choice can enable or disable another. An unknown name changes nothing and repaints
// nothing.
void TSpotlightForm::Changed(const std::string& name) {
  if (Updating) return;
  if (name == kSpotLineBtn || name == kSpotParBtn) {
    // Both radio buttons end here, and reading just the paragraph button settles the choice for
    // either.
    Working = WithBit(Working, SpotlightBit::Paragraph, Form_->Value(kSpotParBtn) == 1);
  } else if (name == kSpotBlurChk) {
    Working = WithBit(Working, SpotlightBit::Blur, Form_->Value(kSpotBlurChk) == 1);
  } else if (name == kSpotDimChk) {
    // The combo's index starts at 0 and levels at 1, hence the added 1; unticking passes 0, which
    // removes every level bit.
    Working = WithDimmingLevel(Working, Form_->Value(kSpotDimChk) == 1 ? Form_->Value(kSpotDimCombo) + 1 : 0);
  } else if (name == kSpotDimCombo) {
    if (Form_->Value(kSpotDimChk) == 1) Working = WithDimmingLevel(Working, Form_->Value(kSpotDimCombo) + 1);
  } else if (name == kSpotCentreChk) {
    Working = WithBit(Working, SpotlightBit::Centre, Form_->Value(kSpotCentreChk) == 1);
  } else if (name == kSpotHideCaretChk) {
    Working = WithBit(Working, SpotlightBit::HideCaret, Form_->Value(kSpotHideCaretChk) == 1);
  } else if (name == kSpotHeightChk) {
    int32_t typed = 0;
    // Unticking sets 0. Ticking takes the number still in the edit if it is valid, otherwise the
    // scaled default, capped at MaxHeight. Reload leaves the edit's text alone at height 0, so a
    // typed number survives unticking and ticking again.
    WorkingHeight = Form_->Value(kSpotHeightChk) != 1 ? 0
                    : HeightTyped(typed)              ? typed
                                                      : std::min(ScaleDesignPixels(kSpotlightDefaultDesignHeight), MaxHeight);
  } else if (name == kSpotHeightEdit) {
    int32_t typed = 0;
    // A height being typed counts once it is valid; the edit keeps what is typed meanwhile.
    if (Form_->Value(kSpotHeightChk) == 1 && HeightTyped(typed)) WorkingHeight = typed;
    // Returns without Reload, which would overwrite the edit with WorkingHeight while the user is
    // still typing.
    PaintPreview();
    return;
  } else {
    return;
  }
  Reload();
}

// Updating makes Changed ignore events raised by these setters; otherwise a half-filled form could
// be read back into the working values.
void TSpotlightForm::Reload() {
  Updating = true;
  const bool paragraph = (Working & SpotlightBit::Paragraph) != 0;
  Form_->SetValue(kSpotLineBtn, paragraph ? 0 : 1);
  Form_->SetValue(kSpotParBtn, paragraph ? 1 : 0);
  Form_->SetValue(kSpotBlurChk, (Working & SpotlightBit::Blur) ? 1 : 0);
  const int32_t level = DimmingLevelOf(Working);
  Form_->SetValue(kSpotDimChk, level > 0 ? 1 : 0);
  // Level 4 selects entry 3; with dimming off, entry 2 (strong) is shown in the disabled combo.
  Form_->SetValue(kSpotDimCombo, (level > 0 ? level : kStrongLevel) - 1);
  Form_->SetEnabled(kSpotDimCombo, level > 0);
  Form_->SetValue(kSpotCentreChk, (Working & SpotlightBit::Centre) ? 1 : 0);
  Form_->SetValue(kSpotHeightChk, WorkingHeight > 0 ? 1 : 0);
  Form_->SetEnabled(kSpotHeightEdit, WorkingHeight > 0);
  if (WorkingHeight > 0) Form_->SetText(kSpotHeightEdit, std::to_string(WorkingHeight));
  Form_->SetValue(kSpotHideCaretChk, (Working & SpotlightBit::HideCaret) ? 1 : 0);
  Updating = false;
  PaintPreview();
}

// Rebuilds and lays out the whole sample on every call, blinks included, because the cursor is
// text in the document rather than something drawn on top.
void TSpotlightForm::PaintPreview() {
  Preview.FitBitmap();
  platform::TSurface& bitmap = Preview.Bitmap();
  if (!bitmap.IsAllocated()) return;
  platform::TCanvas& canvas = bitmap.Canvas();
  const TRect all = bitmap.Bounds();
  canvas.FillRect(all, DialogSchemeColor(TPaletteEntry::PageBackground));

  const bool cursorShown = !(Working & SpotlightBit::HideCaret) && CursorTextShown;
  std::unique_ptr<TDoc> doc = NewSpotlightSample(all.Width(), cursorShown ? u"|" : u"");
  TDocView view(*doc);
  view.Rearrange();
  const TRect page = view.PageRect(0);
  TRect spot = SampleSpotRows(view, *doc, (Working & SpotlightBit::Paragraph) != 0);
  // Changes the rows from view coordinates to page coordinates, adds a pixel above and below, and
  // stretches them across the whole image.
  spot = {all.Left, spot.Top - page.Top - 1, all.Right, spot.Bottom - page.Top + 1};
  if (WorkingHeight > spot.Height()) {
    const int32_t h = std::min(WorkingHeight, all.Height());
    // Grows the rows evenly about their middle. With rows 20 to 40 and a minimum of 72, top
    // becomes 20 + (20 - 72) / 2 = -6 and bottom 66. A negative top is fine here, since the page
    // offset is added below.
    spot.Top += (spot.Height() - h) / 2;
    spot.Bottom = spot.Top + h;
  }
  // Centred, the lit rows stand in the middle of the image as they do in the window;
  // otherwise the sample starts at the top.
  const int32_t top = (Working & SpotlightBit::Centre) ? all.Height() / 2 - (spot.Top + spot.Bottom) / 2 : kSampleSideRoom;
  PaintPreviewPage(*doc, bitmap, kSampleSideRoom, top);
  // The rows move by the same offset the page was painted at, so that the clear band stays on its
  // text.
  spot.Top += top;
  spot.Bottom += top;
  const TSpotlightOptions options = TSpotlightOptions::FromBits(Working, 0);
  // The effect works on pixels already painted, so it must follow the page; the frame comes after
  // it and so keeps its plain grey.
  if (options.DoesAnything()) ApplySpotlight(bitmap, all, spot, options, all.Top, all.Bottom - 1);
  canvas.FrameRect(all, 0x808080);
  bitmap.Flush();
  Preview.Invalidate();
}

// With the cursor hidden the timer goes on but does nothing here, which saves rebuilding the
// sample. Blinking resumes by itself once the option is cleared.
void TSpotlightForm::BlinkCursor() {
  if (Working & SpotlightBit::HideCaret) return;
  CursorTextShown = !CursorTextShown;
  PaintPreview();
}

void TSpotlightPreviewBox::OnTimer(uint32_t id) {
  if (id == kCursorBlinkTimer && OnBlink) OnBlink();
}

void TSpotlightPreviewBox::StartBlinking() {
  const int32_t blink = platform::GetSystemMetric(platform::TSystemMetric::CaretBlinkTime);
  // The fallback of 500 milliseconds covers a zero or negative answer; cast to unsigned, -1 would
  // become an interval of 4294967295 milliseconds.
  SetTimer(kCursorBlinkTimer, static_cast<uint32_t>(blink > 0 ? blink : 500));
}

// Runs when the form validates and again for a form answered by a runner. An unticked box passes
// whatever the edit holds. On success the height is taken from the edit, so the result matches the
// text on screen; on failure WorkingHeight keeps its last valid value.
bool TSpotlightForm::Validate() {
  if (Form_->Value(kSpotHeightChk) != 1) return true;
  int32_t typed = 0;
  if (HeightTyped(typed)) {
    WorkingHeight = typed;
    return true;
  }
  ShowWarning("Please enter a value between " + std::to_string(kSpotlightMinHeight) + " and " + std::to_string(MaxHeight) + ".");
  Form_->FocusControl(kSpotHeightEdit);
  return false;
}

// Setting an empty function brings back the modal dialog, since the runner is tested before use.
void SetSpotlightFormRunner(TSpotlightFormRunner runner) { SpotlightRunner() = std::move(runner); }

bool SpotlightSettingsOpen() { return gSpotlightSettingsOpen; }

// On Cancel height is untouched, and flags differ at most by the first-use bit. The bit is read
// into firstUse before it is cleared, or the introductory message would never appear.
bool ExecuteSpotlightSettingsDialog(uint16_t& flags, int32_t& height, int32_t maxHeight,
                                   const std::function<void()>& onOpen) {
  const bool firstUse = (flags & SpotlightBit::NotSetUp) != 0;
  // Asked once: cancelling the first dialog still counts as having seen it.
  flags = static_cast<uint16_t>(flags & ~SpotlightBit::NotSetUp);
  TSpotlightForm form(flags, height, maxHeight);
  // Set before onOpen, so that a repaint started there already finds SpotlightSettingsOpen true.
  gSpotlightSettingsOpen = true;
  if (onOpen) onOpen();
  if (firstUse) ShowInformation("Before using it for the first time, please choose your desired settings for the Spotlight mode.");
  // The modal form validates through its OnValidate handler; a runner bypasses that, so Validate
  // is called here and an invalid height counts as not accepted.
  const bool accepted = SpotlightRunner() ? SpotlightRunner()(form) && form.Validate()
                                          : form.Form().ShowModal() == platform::FormResult::OK;
  // Cleared on both outcomes, before the result is examined. onOpen is not called a second time,
  // so repainting after the close is up to the caller.
  gSpotlightSettingsOpen = false;
  if (!accepted) return false;
  flags = static_cast<uint16_t>(form.Flags() & ~SpotlightBit::NotSetUp);
  height = form.Height();
  return true;
}

}  // namespace qlx
