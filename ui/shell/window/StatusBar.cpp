/*
 * Lays out, fills, paints and answers the mouse for a row of status panels. A refresh enters
 * through UpdatePanels, which turns the document's state into texts and cached values, widens
 * panels where needed and lets InvalidateChangedPanels mark what differs, so that OnPaint draws
 * from those members and not from the document. Painting, hit testing, hints and clicks take their
 * rectangles from the same Layout, where an empty rectangle stands for a panel that is not shown.
 * A message or progress display, set through SetStatusText and SetProgress, replaces the panels
 * until its kind is 0 again.
 */
#include "ui/shell/window/StatusBar.h"

#include "engine/model/document/DocSpellingState.h"
#include "ui/document/spelling/SpellingMenu.h"
#include "ui/shell/idle/SpellingServices.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/statistics/BackgroundStatistics.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/statistics/EditingTime.h"
#include "platform/Files.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/text/Typing.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/text/LangManager.h"
#include "foundation/text/NumberTexts.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Unicode.h"
#include "ui/dialogs/writing/WritingTargetDialog.h"
#include "ui/dialogs/edit/GoToDialog.h"
#include "ui/document/window/CaretLocation.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "engine/layout/view/DocView.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/CommandMenus.h"
#include "ui/shell/bars/DropDownMenus.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/window/StatusContextPanel.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/idle/SelectedTextCounter.h"
#include "ui/shell/bars/ToolbarColors.h"

#include <algorithm>
#include <cstdio>

namespace qlx {

// Starting widths in design pixels, indexed by panel number. The order matters beyond the widths:
// LayoutStatusPanels keeps 0 to 13 at the left and may drop them, while 14 to 19 stand at the
// right and stay.
const std::array<int32_t, kStatusPanelCount> kStatusPanelDesignWidths = {40, 40, 40, 20, 53, 50, 33, 30, 30, 30,
                                                                         30, 50, 50, 100, 24, 24, 24, 150, 40, 24};

namespace {

constexpr int32_t kHorizontalMargin = 6, kVerticalMargin = 3;
constexpr int32_t kGoToCommand = 203600;
constexpr TColor kTopLineColor = 0x808080;
constexpr TColor kAlertColor = 0x0000FF;
constexpr const char* kStatisticsClick = ".\r\rClick to open the dialog with detailed statistics.";
// Panels that answer the mouse (2 only while Save is enabled).
constexpr uint32_t kClickablePanels = 0x000F77EFu & ~(1u << 4) & ~(1u << 11) & ~(1u << 12) & ~(1u << 17);

// Bit n of the option stands for panel n; Layout passes the same mask on as the set to place.
bool PanelShown(int panel) { return (ViewOptions().SBarPanels3 >> panel) & 1u; }

// The counts the idle pass last finished for the document; empty until the first sweep ends.
std::string CountPanelText(const TDoc& doc, int panel) {
  // Without finished totals the text is empty, and UpdatePanels then leaves the panel's width
  // alone.
  const std::optional<TCountTotals> totals = BackgroundStatistics().Totals(doc);
  if (!totals) return {};
  switch (panel) {
    case StatusPanel::CharsNoSpaces: return "Chars: " + IntToGroupedStr(totals->CharsWithoutSpaces);
    case StatusPanel::CharsWithSpaces: return "Chars: " + IntToGroupedStr(totals->CharsWithSpaces);
    default: return "Words: " + IntToGroupedStr(totals->Words);
  }
}

// The bookmarks a right click on the caret panels offers: none while a header or footer is
// edited, where the document's bookmarks cannot be reached.
std::vector<String> BookmarkNamesForMenu(TDoc* doc) {
  if (!doc) return {};
  TDocDispatcher* documents = GetDocDispatcher();
  // A document without a form still has its bookmarks listed, since there is no view that could be
  // editing a header or footer.
  TDocForm* form = documents ? documents->FormOf(*doc) : nullptr;
  if (form && form->View().EditingHeaderFooter()) return {};
  return BookmarkNamesInOrder(*doc);
}

// Half-open on the right and bottom, so neighbouring rectangles never both claim a point, and the
// empty rectangle of a panel not shown contains none.
bool In(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

// The result is cut at 95 characters. A format with a single number may leave b out, as snprintf
// ignores surplus arguments.
std::string Format(const char* format, int a, int b = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The size of the file the document is kept open on; empty for a document without one.
std::string FileSizeText(const TDoc& doc) {
  if (doc.FileName.empty()) return {};
  // A size that cannot be had leaves the panel empty instead of claiming 0 bytes.
  const std::optional<uint64_t> size = platform::FileSizeOf(doc.FileName);
  if (!size) return {};
  return IntToGroupedStr(int64_t(*size)) + " bytes";
}

// The spelling panel's mark: the letters "ABC" over a sign of the document's spelling
// state: grey while automatic spelling is off or has not started, a green tick when nothing
// was found, a blue tick for words without a checker, a red cross for misspellings, and a
// pen moving along the letters while the scan runs.
void PaintSpellingMark(platform::TCanvas& canvas, TControlText& text, const TRect& r, int32_t state, int32_t frame) {
  constexpr TColor kIdle = 0x909090, kClean = 0x208020, kNoChecker = 0xC06020, kMisspelt = 0x2020D0, kRunning = 0x303030;
  const String letters = u"ABC";
  const int32_t width = text.Width(letters);
  const int32_t x = (r.Left + r.Right - width) / 2;
  // Raised two pixels from the centre to make room for the sign, which reaches one pixel below the
  // text.
  const int32_t y = r.Top + (r.Bottom - r.Top - text.Height()) / 2 - 2;
  // The comparison relies on the order of the state values: those up to NotStarted are the idle
  // ones and grey the letters as well as the tick.
  text.Draw(canvas, x, y, letters, state <= SpellState::NotStarted ? kIdle : kRunning);
  const int32_t base = y + text.Height();
  switch (state) {
    case SpellState::Misspelt:
      canvas.DrawLine({x + width / 3, base - 4}, {x + width * 2 / 3, base + 1}, kMisspelt);
      canvas.DrawLine({x + width / 3, base + 1}, {x + width * 2 / 3, base - 4}, kMisspelt);
      break;
    case SpellState::Running: {
      // Each frame moves the pen by a sixth of the letters' width: with letters 30 pixels wide,
      // frame 3 starts the stroke 15 pixels in.
      const int32_t pen = x + (width * frame) / 6;
      canvas.DrawLine({pen, base + 1}, {pen + width / 6, base - 4}, kRunning);
      break;
    }
    default: {
      // The idle states share this branch and get the tick in grey, so a state without a branch of
      // its own also looks idle.
      const TColor tick = state == SpellState::Clean ? kClean : state == SpellState::NoCheckerWords ? kNoChecker : kIdle;
      canvas.DrawLine({x + width / 4, base - 2}, {x + width / 2, base + 1}, tick);
      canvas.DrawLine({x + width / 2, base + 1}, {x + width, base - 4}, tick);
      break;
    }
  }
}

TDocView* ViewOf(TDoc& doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDocForm* form = dispatcher ? dispatcher->FormOf(doc) : nullptr;
  return form ? &form->View() : nullptr;
}

// The sections the text has now. The document keeps every section it ever made (an undone
// section break leaves its section behind, for Redo), so their number is not the count.
int32_t SectionsInDocument(TDoc& doc) { return int32_t(doc.SectionsInOrder().size()); }

int32_t SectionNumberOfCaret(TDoc& doc) {
  TSection* section = doc.GetSectionOfParagraph(doc.Caret.Par);
  const std::vector<TSection*>& sections = doc.SectionsInOrder();
  const auto found = std::find(sections.begin(), sections.end(), section);
  // A section missing from the current order counts as the first, so the panel never shows a
  // number below 1.
  return found == sections.end() ? 1 : int32_t(found - sections.begin()) + 1;
}

}  // namespace

// Places the panels in three steps: drop what does not fit, work out the free width, then hand out
// rectangles from left to right. With panels 0, 1, 2 (40 wide each) and 14 (24 wide), separator 1
// and a bar of 120, the need is 148; dropping panel 2 leaves 107 and 13 free pixels, so the panels
// land at 1 to 41, 42 to 82 and 96 to 120.
TStatusLayout LayoutStatusPanels(const std::array<int32_t, kStatusPanelCount>& widths, uint32_t shown,
                                 int32_t barWidth, int32_t height, int32_t separator) {
  TStatusLayout layout;
  // The width a set of panels takes. The separator is counted for panels 0 to 14, exactly as the
  // placing loop adds it; if the two differed, the right-hand group would miss the bar's edge.
  auto required = [&](uint32_t set) {
    int32_t total = 0;
    for (int panel = 0; panel < kStatusPanelCount; ++panel)
      if (set & (1u << panel)) total += widths[size_t(panel)] + (panel <= 14 ? separator : 0);
    return total;
  };
  uint32_t placed = shown;
  // Panels go from 13 downwards, one at a time, until the rest fits, so the lowest numbers survive
  // longest. Panels from 14 on are not candidates, and in a very narrow bar they run past its
  // right edge.
  for (int panel = 13; panel >= 0 && required(placed) > barWidth; --panel)
    if (placed & (1u << panel)) {
      placed &= ~(1u << panel);
      layout.Dropped |= 1u << panel;
    }
  // Zero when even the remaining panels are too wide, so the right-hand group is never pulled back
  // over the left one.
  const int32_t free = std::max(0, barWidth - required(placed));
  int32_t x = 0;
  for (int panel = 0; panel < kStatusPanelCount; ++panel) {
    // The free width is added before the test for a placed panel, so the right-hand group still
    // moves to the edge when panel 14 itself is hidden.
    if (panel == 14) x += free;
    if (!(placed & (1u << panel))) continue;
    if (panel <= 14) x += separator;
    // The top at 1 leaves the bar's top line uncovered.
    layout.Rects[size_t(panel)] = {x, 1, x + widths[size_t(panel)], height};
    x += widths[size_t(panel)];
  }
  return layout;
}

// Maps the zoom onto a track whose middle is 100 %: the left half covers 10 to 100 and the right
// half 100 to 500. With Half at 50, a zoom of 300 puts the thumb 50 * 200 / 400 = 25 pixels right
// of the centre, and 55 puts it 50 * 45 / 90 - 50 = 25 pixels left of it.
TZoomSlider ZoomSliderGeometry(const TRect& panel, int32_t zoom, int32_t textHeight) {
  TZoomSlider s;
  const int32_t margin = ScaleDesignPixels(kHorizontalMargin);
  // Forced to be odd, so the buttons have a true middle pixel for the strokes of the minus and
  // plus signs.
  const int32_t side = textHeight | 1;
  const int32_t top = (panel.Top + panel.Bottom - side) / 2;
  s.Minus = {panel.Left + margin, top, panel.Left + margin + side, top + side};
  s.Plus = {panel.Right - margin - side, top, panel.Right - margin, top + side};
  const int32_t space = ScaleDesignPixels(4);
  s.Track = {s.Minus.Right + space, top, s.Plus.Left - space, top + side};
  // At least 1 even when the panel is too narrow for a track, because ZoomFromPosition divides by
  // it.
  s.Half = std::max(1, (s.Track.Right - s.Track.Left) / 2);
  const int32_t centre = s.Track.Left + s.Half;
  const int32_t offset = zoom >= 100 ? s.Half * (zoom - 100) / 400 : s.Half * (zoom - 10) / 90 - s.Half;
  const int32_t thumb = ScaleDesignPixels(4);
  s.Thumb = {centre + offset - thumb / 2, top, centre + offset - thumb / 2 + thumb, top + side};
  return s;
}

// The inverse of the thumb placement in ZoomSliderGeometry, with rounding to handy steps. A
// position outside the track gives a limit, 10 or 500.
int32_t ZoomFromPosition(const TZoomSlider& s, int32_t x) {
  const int32_t c = x - s.Track.Left - s.Half;
  // A small zone around the centre snaps to 100, which would otherwise be hard to hit exactly.
  if (std::abs(c) <= ScaleDesignPixels(2)) return 100;
  if (c < 0) {
    const int32_t zoom = std::max(10, (x - s.Track.Left) * 90 / s.Half + 10);
    // Rounds to the nearest 5: with Half at 50, a point 22 pixels into the track gives 22 * 90 /
    // 50 + 10 = 49, which becomes 50.
    return (zoom + 2) / 5 * 5;
  }
  // The added 1 lets the track's last pixel reach the top: with Half at 50 that pixel has c = 49,
  // and 50 * 400 / 50 + 100 = 500. Above 100 the steps are tens, so c = 25 gives 308 and then 310.
  const int32_t zoom = std::min(500, (c + 1) * 400 / s.Half + 100);
  return (zoom + 5) / 10 * 10;
}

TStatusBar::TStatusBar(platform::TWindow& parent)
    : TWindow(&parent, platform::TWindowKind::Child), Text(std::make_unique<TControlText>()) {
  // The bar answers the mouse without becoming the focused window.
  SetTakesFocus(false);
  for (int panel = 0; panel < kStatusPanelCount; ++panel)
    Widths[size_t(panel)] = ScaleDesignPixels(kStatusPanelDesignWidths[size_t(panel)]);
}

TStatusBar::~TStatusBar() = default;

int32_t TStatusBar::BarHeight() {
  // One text line with a margin above and below, plus the scaled thickness of the top line.
  return Text->Height() + ScaleDesignPixels(1) + 2 * ScaleDesignPixels(kVerticalMargin);
}

// Worked out anew on each call from the current widths, options and client size, so there is no
// stored layout to go stale. A caller that needs several panels should take the result once.
TStatusLayout TStatusBar::Layout() {
  const TSize size = ClientSize();
  return LayoutStatusPanels(Widths, ViewOptions().SBarPanels3, size.Width, size.Height, ScaleDesignPixels(1));
}

const String& TStatusBar::ContextText() const {
  // The function returns a reference, so the empty answer needs an object that outlives the call.
  static const String kNone;
  return ContextPanel && ContextPanel->IsVisible() ? ContextPanel->Text() : kNone;
}

// The panel window is created with the first label that has text. After that it is kept, and an
// empty label is passed on to it so that PlaceContextPanel hides it.
void TStatusBar::UpdateContextPanel(TDoc* doc) {
  const String label = doc ? SelectedTextCounterLabel(*doc) : String();
  if (label.empty() && !ContextPanel) return;
  if (!ContextPanel) ContextPanel = std::make_unique<TStatusContextPanel>(*this);
  ContextPanel->SetText(label);
}

// The panel sits in the bar's row below its top line; the bar's message hides it, as it
// hides the panels.
void TStatusBar::PlaceContextPanel() {
  if (!ContextPanel) return;
  // Depends on MessageKind and HasDocument, so whoever changes them has to call this afterwards,
  // as UpdatePanels and SetStatusText do.
  if (ContextPanel->Text().empty() || MessageKind != 0 || !HasDocument) {
    if (ContextPanel->IsVisible()) ContextPanel->Hide();
    return;
  }
  const TSize size = ClientSize();
  const TRect place = PlaceStatusContextPanel(Layout(), size.Width, 1, size.Height, ContextPanel->NeededWidth());
  // The bounds are set only when they differ, so a refresh that changes nothing does not move the
  // window again.
  const TRect now = ContextPanel->Bounds();
  if (now.Left != place.Left || now.Top != place.Top || now.Width() != place.Width() || now.Height() != place.Height())
    ContextPanel->SetBounds(place);
  if (!ContextPanel->IsVisible()) ContextPanel->Show();
}

void TStatusBar::OnResize(TSize) { PlaceContextPanel(); }

TRect TStatusBar::GetPanelRect(int panel) {
  // A number outside the range gives the same empty rectangle as a hidden or dropped panel.
  if (panel < 0 || panel >= kStatusPanelCount) return {};
  return Layout().Rects[size_t(panel)];
}

uint8_t TStatusBar::PanelAt(TPoint point) {
  if (!HasDocument) return kNoPanel;
  const TStatusLayout layout = Layout();
  for (int panel = kStatusPanelCount - 1; panel >= 0; --panel)
    if (In(layout.Rects[size_t(panel)], point)) return uint8_t(panel);
  return kNoPanel;
}

// Gathers the state of the document, or clears the bar for null. The order matters: texts come
// before widths, widths before the layout that InvalidateChangedPanels compares, and the context
// panel is placed last because its position depends on that layout.
void TStatusBar::UpdatePanels(TDoc* doc) {
  HasDocument = doc != nullptr;
  UpdateContextPanel(doc);
  const int32_t viewMode = doc ? doc->ViewMode : -1;
  // Widths otherwise only grow, so that the row does not jitter as numbers gain and lose digits.
  // Panels 0 and 1 start over when the view mode changes, since their texts then take another
  // form; the loop after the panels restores their minimum.
  if (viewMode != LastViewMode) Widths[0] = Widths[1] = 0;
  LastViewMode = viewMode;
  // The caret is located once for the two position panels.
  TCaretLocation caret;
  bool caretLocated = false;
  for (int panel = kStatusPanelCount - 1; panel >= 0; --panel) {
    std::string& text = Texts[size_t(panel)];
    // Cleared before the test below, so a panel that has just been hidden keeps no old text.
    text.clear();
    if (!doc || !PanelShown(panel)) continue;
    switch (panel) {
      case StatusPanel::Position:
      case StatusPanel::Line: {
        TDocView* view = ViewOf(*doc);
        if (!view) {
          // Without a view only the section can be told; the line panel stays empty.
          if (panel == StatusPanel::Position) text = Format("Sec %d/%d", SectionNumberOfCaret(*doc), SectionsInDocument(*doc));
          break;
        }
        if (!caretLocated) {
          // Only the draft views number lines from the start of the document.
          caret = LocateCaret(*view, doc->ViewMode != 0);
          caretLocated = true;
        }
        text = panel == StatusPanel::Line
                   ? LinePanelText(*view, caret)
                   : PositionPanelText(*view, caret, SectionNumberOfCaret(*doc), SectionsInDocument(*doc));
        break;
      }
      case StatusPanel::Modified: text = doc->Modified() ? "Modified" : ""; break;
      case StatusPanel::InsertMode: text = OvertypeState() == 1 ? "Ovr" : "Ins"; break;
      case StatusPanel::Language: {
        const int32_t language = GetLanguageAt(*doc, doc->Caret.Par, doc->Caret.Offset);
        // The lowest 32-bit value is not looked up as a language, and the panel stays empty for
        // it.
        if (language != int32_t(0x80000000)) text = platform::Utf16ToUtf8(GetLanguageName(language));
        break;
      }
      case StatusPanel::Zoom: text = Format("%d%%", doc->Zoom() > 0 ? doc->Zoom() : 100); break;
      case StatusPanel::FileSize: text = FileSizeText(*doc); break;
      case StatusPanel::WritingTime: text = EditingTimeText(EditingTimeOf(*doc)); break;
      case StatusPanel::WritingSpeed: text = TypingSpeedText(EditingTimeOf(*doc)); break;
      case StatusPanel::CharsNoSpaces:
      case StatusPanel::CharsWithSpaces:
      case StatusPanel::Words: text = CountPanelText(*doc, panel); break;
      case StatusPanel::WritingTarget: text = WritingTargetPanelText(*doc); break;
      default: break;
    }
    if (!text.empty()) {
      // Room for the text and a margin on both sides; OnPaint starts the text at the left margin.
      const int32_t needed = Text->Width(platform::Utf8ToUtf16(text)) + 2 * ScaleDesignPixels(kHorizontalMargin);
      Widths[size_t(panel)] = std::max(Widths[size_t(panel)], needed);
    }
  }
  // Undoes the reset to 0 made on a change of view mode: both panels get at least their design
  // width again, with or without a text.
  for (int panel : {0, 1})
    Widths[size_t(panel)] = std::max(Widths[size_t(panel)], ScaleDesignPixels(kStatusPanelDesignWidths[size_t(panel)]));
  // A zoom that is not positive counts as 100, here and in the zoom panel's text, so the slider
  // and the number agree.
  Zoom = doc && doc->Zoom() > 0 ? doc->Zoom() : 100;
  SpellingPanel = SpellingPanelState(doc);
  SpellingFrame = SpellingAnimationFrame();
  TDocView* spellingView = doc ? ViewOf(*doc) : nullptr;
  SpellingInPreview = spellingView && spellingView->PrintPreview();
  ViewMode = doc ? doc->ViewMode : 0;
  Modified = doc && doc->Modified();
  // Has to follow all the assignments above, because it compares these members with the picture
  // recorded at the previous refresh.
  InvalidateChangedPanels();
  PlaceContextPanel();
}

// What the bar shows of each panel, taken after a refresh: the next refresh repaints only
// the panels whose picture differs, so typing redraws the position and the counts rather
// than the whole width of the bar.
TStatusBar::TShownPanels TStatusBar::ShownPanels() {
  // Whatever OnPaint starts to depend on belongs in this record and in the comparison, or a
  // refresh will leave the old picture standing. The message text is left out because
  // SetStatusText repaints the bar itself, and Modified because its panel shows it through its
  // text.
  TShownPanels shown;
  shown.Layout = Layout();
  shown.Texts = Texts;
  shown.HasDocument = HasDocument;
  shown.MessageKind = MessageKind;
  shown.Width = ClientSize().Width;
  shown.Zoom = Zoom;
  shown.ViewMode = ViewMode;
  shown.SpellingPanel = SpellingPanel;
  shown.SpellingFrame = SpellingFrame;
  shown.SpellingInPreview = SpellingInPreview;
  return shown;
}

// Whether the panel's picture differs between two refreshes, the layout being the same.
bool TStatusBar::PanelDiffers(const TShownPanels& a, const TShownPanels& b, int panel) {
  // This covers all panels painted from their text; the cases below are those drawn from other
  // members.
  if (a.Texts[size_t(panel)] != b.Texts[size_t(panel)]) return true;
  switch (panel) {
    case StatusPanel::Draft:
    case StatusPanel::DraftWrapped:
    case StatusPanel::PrintLayout: return a.ViewMode != b.ViewMode;
    case StatusPanel::ZoomSlider:
    case StatusPanel::Zoom: return a.Zoom != b.Zoom;
    case StatusPanel::Spelling:
      return a.SpellingPanel != b.SpellingPanel || a.SpellingFrame != b.SpellingFrame ||
             a.SpellingInPreview != b.SpellingInPreview;
    default: return false;
  }
}

// Invalidates either the whole bar or single panels, then records the new picture. The whole bar
// is needed on the first refresh and whenever the document's presence, the message kind, the width
// or a rectangle changes, since any of these can move or replace several panels at once.
void TStatusBar::InvalidateChangedPanels() {
  TShownPanels now = ShownPanels();
  const bool sameFrame = Shown && Shown->HasDocument == now.HasDocument && Shown->MessageKind == now.MessageKind &&
                         Shown->Width == now.Width &&
                         Shown->Layout.Rects == now.Layout.Rects;
  if (!sameFrame) {
    Invalidate();
  } else if (now.MessageKind == 0 && now.HasDocument) {
    // Reached only while the panels are on show. During a message nothing is repainted here, and
    // the end of the message redraws the whole bar through SetStatusText.
    for (int panel = 0; panel < kStatusPanelCount; ++panel) {
      const TRect r = now.Layout.Rects[size_t(panel)];
      if (r.Right <= r.Left || !PanelDiffers(*Shown, now, panel)) continue;
      // The separator right of the panel is drawn with it.
      Invalidate({r.Left, r.Top, r.Right + 1, r.Bottom});
    }
  }
  // Recorded even when nothing was invalidated, so the next comparison is made with the newest
  // state.
  Shown = std::move(now);
}

// Kind 0 brings the panels back, kind 1 draws the progress boxes before the text, and other kinds
// show the text alone. A repeated message returns early and costs no repaint.
void TStatusBar::SetStatusText(int kind, const std::string& text) {
  if (kind == MessageKind && text == MessageText) return;
  MessageKind = kind;
  MessageText = text;
  Invalidate();
  PlaceContextPanel();
}

void TStatusBar::SetProgress(int32_t position, int32_t minimum, int32_t maximum) {
  // Taken before the range and position change, to be compared with the new number of boxes below.
  const int32_t before = ProgressBoxes();
  ProgressMin = minimum;
  // Keeps the range at least 1 wide, which ProgressBoxes needs for its division and clamp for its
  // ordered limits: 0 to 0 becomes 0 to 1.
  ProgressMax = std::max(minimum + 1, maximum);
  ProgressPos = std::clamp(position, ProgressMin, ProgressMax);
  // A long task reports far more steps than the bar has boxes: only a new box is drawn.
  if (MessageKind == 1 && ProgressBoxes() == before) return;
  Invalidate();
}

void TStatusBar::RestoreMessageState(const TMessageState& state) {
  // The progress is set before the kind, so a restored progress display already has its own range
  // when it appears. The last call is needed because both setters may return without repainting.
  SetProgress(state.Position, state.Minimum, state.Maximum);
  SetStatusText(state.Kind, state.Text);
  Invalidate();
}

int32_t TStatusBar::ProgressBoxes() const {
  // Rounds down, so the last box fills only when the position reaches the maximum.
  return (ProgressPos - ProgressMin) * kProgressBoxes / (ProgressMax - ProgressMin);
}

// Paints from back to front: face and top line, then either the message or the panels, each with
// its highlight beneath its content and its separator last.
void TStatusBar::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  const TToolbarColors& colors = ToolbarColors();
  const TColor face = BlendColor(colors.Face, 0, 10);  // the interface colour at 90 %
  canvas.FillRect({0, 0, size.Width, size.Height}, face);
  canvas.FillRect({0, 0, size.Width, 1}, kTopLineColor);
  const int32_t margin = ScaleDesignPixels(kHorizontalMargin);
  const int32_t textTop = (size.Height - Text->Height()) / 2;
  const TColor textColor = colors.MenuText;
  if (MessageKind != 0) {
    int32_t x = margin;
    if (MessageKind == 1) {
      const int32_t box = Text->Height() / 2, boxes = kProgressBoxes;
      // Each box takes box + 1 pixels. With a text height of 16, box is 8 and the step 9: the
      // first fill covers 2 to 9 from the frame's left and the second 11 to 18, which leaves gaps
      // of two pixels.
      const TRect frame{x, textTop, x + boxes * (box + 1) + 1, textTop + Text->Height()};
      canvas.FrameRect(frame, 0x696969);
      const int32_t filled = ProgressBoxes();
      for (int32_t i = 0; i < filled; ++i)
        canvas.FillRect({frame.Left + 1 + i * (box + 1) + 1, frame.Top + 2, frame.Left + 1 + i * (box + 1) + box, frame.Bottom - 2},
                        0xD77800);
      x = frame.Right + margin;
    }
    Text->Draw(canvas, x, textTop, platform::Utf8ToUtf16(MessageText), textColor);
    return;
  }
  if (!HasDocument) return;
  const TStatusLayout layout = Layout();
  for (int panel = 0; panel < kStatusPanelCount; ++panel) {
    const TRect r = layout.Rects[size_t(panel)];
    if (r.Right <= r.Left) continue;
    const bool clickable = (kClickablePanels >> panel) & 1u;
    // The pressed colour wins over the hot one when a panel is both. Panels outside the clickable
    // mask get no highlight, though their hints still work.
    if ((panel == HotPanel || panel == PressedPanel) && clickable) {
      canvas.FillRect(r, panel == PressedPanel ? 0xF0D8C0 : 0xF8ECE0);
      canvas.FrameRect(r, 0xC08040);
    }
    switch (panel) {
      case StatusPanel::Draft:
      case StatusPanel::DraftWrapped:
      case StatusPanel::PrintLayout: {
        // The view modes are numbered differently from the panels: mode 1 belongs to panel 14,
        // mode 2 to 15 and mode 0 to 16.
        const bool current = (panel == 14 && ViewMode == 1) || (panel == 15 && ViewMode == 2) || (panel == 16 && ViewMode == 0);
        if (current) canvas.FrameRect({r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}, 0x808080);
        const int32_t w = r.Right - r.Left, cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
        if (panel == 16) {
          canvas.FrameRect({cx - w / 5, cy - w / 4, cx + w / 5, cy + w / 4}, textColor);
        } else {
          // Three lines of text stand for the two draft views, 40 % of the panel wide for panel 14
          // and 55 % for panel 15.
          const int32_t length = w * (panel == 14 ? 40 : 55) / 100;
          for (int32_t dy = -4; dy <= 4; dy += 4) canvas.DrawLine({cx - length / 2, cy + dy}, {cx + length / 2, cy + dy}, textColor);
        }
        break;
      }
      case StatusPanel::ZoomSlider: {
        // The same call with the same arguments serves PanelHint and ClickPanel, so the drawn
        // buttons and the places that react coincide.
        const TZoomSlider s = ZoomSliderGeometry(r, Zoom, Text->Height());
        const int32_t my = (s.Track.Top + s.Track.Bottom) / 2;
        canvas.DrawLine({s.Minus.Left + 2, my}, {s.Minus.Right - 2, my}, textColor);
        canvas.DrawLine({s.Plus.Left + 2, my}, {s.Plus.Right - 2, my}, textColor);
        canvas.DrawLine({(s.Plus.Left + s.Plus.Right) / 2, s.Plus.Top + 2}, {(s.Plus.Left + s.Plus.Right) / 2, s.Plus.Bottom - 2},
                        textColor);
        canvas.DrawLine({s.Track.Left, my}, {s.Track.Right, my}, 0x808080);
        canvas.FillRect(s.Thumb, textColor);
        break;
      }
      case StatusPanel::Spelling:
        if (!SpellingInPreview) PaintSpellingMark(canvas, *Text, r, SpellingPanel, SpellingFrame);
        break;
      case StatusPanel::ColorMode: {
        const int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2, d = Text->Height() / 3;
        canvas.FillRect({cx - d, cy - d, cx, cy + d}, 0xFFFFFF);
        canvas.FillRect({cx, cy - d, cx + d, cy + d}, 0x202020);
        canvas.FrameRect({cx - d, cy - d, cx + d, cy + d}, 0x808080);
        break;
      }
      default: {
        const std::string& text = Texts[size_t(panel)];
        const TColor color = panel == StatusPanel::Modified || (panel == StatusPanel::InsertMode && text == "Ovr")
                                 ? kAlertColor
                                 : textColor;
        // The last argument is the room from the text's start to the panel's right edge.
        if (!text.empty()) Text->Draw(canvas, r.Left + margin, textTop, platform::Utf8ToUtf16(text), color, r.Right - r.Left - margin);
        break;
      }
    }
    // Falls into the gap that LayoutStatusPanels leaves before the next panel. Panels 14 and up
    // stand without gaps and get no line.
    if (panel <= 13) canvas.FillRect({r.Right, r.Top + 2, r.Right + 1, r.Bottom - 2}, 0xA0A0A0);
  }
}

std::string TStatusBar::PanelHint(int panel, TPoint point) {
  switch (panel) {
    case StatusPanel::Position:
    case StatusPanel::Line:
      // The right click is mentioned only when ShowBookmarkMenu would have something to list.
      return BookmarkNamesForMenu(GetCommandTargetDoc()).empty()
                 ? "Caret position in document.\r\rClick to go to another document location."
                 : "Caret position in document.\r\rClick to go to another document location.\r\rRight-click to go "
                   "to a bookmarked location.";
    case StatusPanel::Modified: return Modified ? "Modified/Unmodified.\r\rClick to save changes." : "Modified/Unmodified";
    case StatusPanel::InsertMode: return "Insert/Overwrite mode.\r\rClick to toggle.";
    case StatusPanel::Language: return "Current language.\r\rClick to change.\r\rRight-click for options.";
    case StatusPanel::Spelling: return SpellingInPreview ? std::string() : SpellingPanelHint(SpellingPanel);
    case StatusPanel::CharsNoSpaces: return "Number of characters (without spaces) in document" + std::string(kStatisticsClick);
    case StatusPanel::CharsWithSpaces: return "Number of characters (with spaces) in document" + std::string(kStatisticsClick);
    case StatusPanel::Words: return "Number of words in document" + std::string(kStatisticsClick);
    case StatusPanel::FileSize: return "Document file size" + std::string(kStatisticsClick);
    case StatusPanel::WritingTime: return "Writing time (Hours:Minutes:Seconds).\r\rRight-click for options.";
    case StatusPanel::WritingSpeed:
      return Texts[size_t(panel)].empty()
                 ? "Writing speed.\r\rType more text to make this information available.\r\rRight-click for options."
                 : "Writing speed.\r\rRight-click for options.";
    case StatusPanel::Draft: return GetCommandHint(8100, HintFlag::AppendHotKey);
    case StatusPanel::DraftWrapped: return GetCommandHint(8102, HintFlag::AppendHotKey);
    case StatusPanel::PrintLayout: return GetCommandHint(8101, HintFlag::AppendHotKey);
    case StatusPanel::ZoomSlider: {
      // The thumb is tested before the rest of the track, which announces the zoom a click at that
      // point would set.
      const TZoomSlider s = ZoomSliderGeometry(GetPanelRect(panel), Zoom, Text->Height());
      if (In(s.Minus, point)) return "Zoom out";
      if (In(s.Plus, point)) return "Zoom in";
      if (In(s.Thumb, point)) return "Zoom";
      return Format("Zoom %d%%", ZoomFromPosition(s, point.X));
    }
    case StatusPanel::Zoom: return "Zoom level.\r\rClick to open the Zoom dialog.";
    case StatusPanel::WritingTarget: {
      std::string hint = "Writing target.\r\rClick to set or change the target.";
      const TDoc* doc = GetCommandTargetDoc();
      // The note needs a target that is set and a negative progress, meaning that more text was
      // removed than added.
      if (doc && WritingTargetOf(*doc).Amount != 0 && WritingTargetProgress(*doc) < 0)
        hint += "\r\rNote: after setting the writing target, you removed more text than added.";
      return hint;
    }
    case StatusPanel::ColorMode: return "Color mode";
    default: return {};
  }
}

void TStatusBar::OnMouseMove(platform::TShiftState, TPoint point) {
  const uint8_t panel = PanelAt(point);
  // Set before the early return below, because the slider's hint changes with the pointer inside
  // one and the same panel.
  if (panel != kNoPanel) SetHint(platform::Utf8ToUtf16(PanelHint(panel, point)));
  if (panel == HotPanel) return;
  HotPanel = panel;
  if (panel == kNoPanel) SetHint(String());
  Invalidate();
}

void TStatusBar::OnMouseLeave() {
  // The press is forgotten as well, so a button released after the pointer has left and come back
  // does not click.
  HotPanel = PressedPanel = kNoPanel;
  Invalidate();
}

// The right button acts at once and opens a menu. The left one only marks the panel as pressed;
// OnMouseUp carries out the click.
void TStatusBar::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Right && HasDocument) {
    const uint8_t panel = PanelAt(point);
    // Without bookmarks ShowBookmarkMenu returns false, and the bar's general menu opens instead.
    if ((panel == StatusPanel::Position || panel == StatusPanel::Line) && ShowBookmarkMenu(point)) return;
    if (panel == StatusPanel::Spelling && SpellingInPreview) return;
    // The spelling panel has its menu of options; the writing-data panels will have theirs
    // once that area exists; everywhere else the bar's own menu serves.
    TMenuNode menu;
    menu.IsPopupRoot = true;
    LoadMenuResource(menu, panel == StatusPanel::Spelling ? "STATBAR_SPLCHCK" : "STATBAR");
    BindMenu(&menu);
    PopupMenuNode(menu, ClientToScreen(point), this);
    return;
  }
  if (button != platform::TMouseButton::Left) return;
  const uint8_t panel = PanelAt(point);
  if (panel == kNoPanel) return;
  TCommandManager* manager = GetCommandManager();
  // The slider is let through apart from the mask, which also decides the highlight in OnPaint.
  const bool clickable = ((kClickablePanels >> panel) & 1u) || panel == StatusPanel::ZoomSlider;
  // The modified panel takes a press only while command 180, which its click runs, is enabled;
  // without a command manager it takes none.
  if (!clickable || (panel == StatusPanel::Modified && !(manager && manager->IsEnabled(180)))) return;
  PressedPanel = panel;
  Invalidate();
}

void TStatusBar::OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button != platform::TMouseButton::Left) return;
  // The press is read and cleared before ClickPanel runs, since that may open a menu or dialog and
  // the panel should not look pressed meanwhile.
  const uint8_t pressed = PressedPanel;
  PressedPanel = kNoPanel;
  Invalidate();
  // Releasing the button over another panel, or off the panels, cancels the click.
  if (pressed != kNoPanel && PanelAt(point) == pressed) ClickPanel(pressed, point);
}

// The caret panels' right click lists the bookmarks; the chosen one takes the caret (and
// selects its range, as going to a bookmark by name does everywhere).
bool TStatusBar::ShowBookmarkMenu(TPoint point) {
  TDoc* doc = GetCommandTargetDoc();
  const std::vector<String> names = BookmarkNamesForMenu(doc);
  if (names.empty()) return false;
  TMenuNode menu;
  menu.IsPopupRoot = true;
  // Points into names, which stays unchanged until the function ends. The handlers capture locals
  // by reference, so they must run before PopupMenuNode returns.
  const String* chosen = nullptr;
  for (const String& name : names) menu.Add(MenuSafeCaption(name), 0).OnClick = [&chosen, &name](TMenuNode&) {
    chosen = &name;
  };
  PopupMenuNode(menu, ClientToScreen(point), this);
  // The document may have gone while the menu was open.
  if (!chosen || GetCommandTargetDoc() != doc) return true;
  if (GoToBookmark(*doc, *chosen, true))
    if (TDocDispatcher* documents = GetDocDispatcher())
      if (TDocForm* form = documents->FormOf(*doc)) form->AfterCaretMove();
  RequestUIUpdate();
  // Also true when the menu was closed without a choice: a menu was shown, and the caller must not
  // open a second one.
  return true;
}

int32_t TStatusBar::GoToKindOfClick(int panel, TPoint point) {
  if (panel == StatusPanel::Line) return GoToKind::Line;
  // The position panel shows the page on its left and the section on its right.
  TDoc* doc = GetCommandTargetDoc();
  // Outside view mode 0 the whole panel stands for the section, whichever half was clicked.
  if (!doc || doc->ViewMode != 0) return GoToKind::Section;
  const TRect r = GetPanelRect(panel);
  const bool leftHalf = point.X < (r.Left + r.Right) / 2;
  // With a panel from 1 to 101 the middle is 51, so a click at 60 asks for the section. A document
  // with a single section gets the page from either half.
  return leftHalf || SectionsInDocument(*doc) <= 1 ? GoToKind::Page : GoToKind::Section;
}

void TStatusBar::ClickPanel(int panel, TPoint point) {
  switch (panel) {
    case StatusPanel::Position:
    case StatusPanel::Line: {
      TVarCommandParam param;
      // Tells the go-to command which kind of place was clicked.
      param.Number = GoToKindOfClick(panel, point);
      ExecuteCommandWithParam(kGoToCommand, param);
      break;
    }
    case StatusPanel::Modified: ExecuteCommand(180); break;
    case StatusPanel::InsertMode: ExecuteCommand(3720); break;
    case StatusPanel::Language: ExecuteCommand(12440); break;
    case StatusPanel::Spelling:
      // In print preview the mark is not painted, so a click on its empty place does nothing.
      if (SpellingInPreview) break;
      // With automatic spelling off the click opens the panel's menu, as a right click does.
      if (SpellingPanel == 0) OnMouseDown(platform::TMouseButton::Right, 0, point);
      else GoToNextSpellingProblem();
      RequestUIUpdate();
      break;
    case StatusPanel::CharsNoSpaces:
    case StatusPanel::CharsWithSpaces:
    case StatusPanel::Words:
    case StatusPanel::FileSize: ExecuteCommand(600); break;
    case StatusPanel::Draft: ExecuteCommand(8100); break;
    case StatusPanel::DraftWrapped: ExecuteCommand(8102); break;
    case StatusPanel::PrintLayout: ExecuteCommand(8101); break;
    case StatusPanel::Zoom: ExecuteCommand(6200); break;
    case StatusPanel::WritingTarget:
      // The document is fetched now and not remembered from the press; without one the click has
      // no effect here.
      if (TDoc* doc = GetCommandTargetDoc()) {
        // A reached target is done with: the dialog starts without one.
        if (WritingTargetProgress(*doc) == kWritingTargetReached) ApplyWritingTarget(*doc, false, 0, 0);
        ExecuteWritingTargetDialog(*doc);
        RequestUIUpdate();
      }
      break;
    case StatusPanel::ZoomSlider: {
      const TZoomSlider s = ZoomSliderGeometry(GetPanelRect(panel), Zoom, Text->Height());
      // Starts from the current zoom, so a click beside the buttons and the track changes nothing.
      // The buttons step by 10 and stop at 10 and 500.
      int32_t zoom = Zoom;
      if (In(s.Minus, point)) zoom = std::max(10, Zoom - 10);
      else if (In(s.Plus, point)) zoom = std::min(500, Zoom + 10);
      else if (In(s.Track, point)) zoom = ZoomFromPosition(s, point.X);
      // Sends the command only for a real change; pressing minus at 10 %, for example, runs
      // nothing.
      if (zoom != Zoom) {
        TVarCommandParam param;
        param.Number = zoom;
        ExecuteCommandWithParam(206100, param);
      }
      break;
    }
    case StatusPanel::ColorMode: {
      TMenuNode menu;
      menu.IsPopupRoot = true;
      LoadMenuResource(menu, "COLORMODE");
      BindMenu(&menu);
      const TRect r = GetPanelRect(panel);
      // Opens from the panel's lower left corner instead of the click point, so the menu appears
      // in the same place each time.
      PopupMenuNode(menu, ClientToScreen({r.Left, r.Bottom}), this);
      break;
    }
    default: break;
  }
  // A refresh is requested after each click, whichever panel it hit, so that the bar picks up what
  // the command changed.
  RequestUIUpdate();
}

}  // namespace qlx
