/*
 * Asks the user where to break one word. The installed runner receives the word and its suggested
 * points, calls ExecuteManualHyphenationDialog, and turns the answer and position into a choice.
 * The form owns a box that draws the word: a click there selects a break, and the box's OnSelect
 * callback then updates the form's buttons. "Customize..." can change the language's patterns,
 * after which new suggestions go into the box and may move the selection. A break position is the
 * number of UTF-16 units before the hyphen, and -1 means none.
 */
#include "ui/dialogs/proofing/ManualHyphenationDialog.h"

#include "engine/layout/lines/ManualHyphenation.h"
#include "foundation/text/LangManager.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "proofing/hyphenation/HyphManager.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/proofing/CustomizeHyphenationDialog.h"
#include "ui/document/window/DocumentFrame.h"

#include <algorithm>
#include <optional>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kManualHyphenationHelp = 37520;
constexpr int32_t kBoxPadding = 4;  // between the frame and the first character
constexpr TColor kForbiddenZoneColor = 0xC0C0C0;
constexpr TColor kSuggestionColor = 0x0000FF;  // 0x00BBGGRR: red
constexpr TColor kSelectionColor = 0xFF0000;   // blue
constexpr TColor kFrameShadow = 0x808080;
constexpr TColor kFrameDarkShadow = 0x404040;
constexpr TColor kFrameLight = 0xFFFFFF;
constexpr TColor kFrameFace = 0xE0E0E0;

platform::TFontDescription HyphenationBoxFont() {
  platform::TFontDescription font = DefaultRichTextFont();
  font.Height = -ScaleDesignPixels(16);  // 12 points
  font.Weight = platform::kFontWeightBold;
  return font;
}

platform::TFormSpec ManualHyphenationSpec(int32_t language) {
  platform::TFormSpec spec;
  spec.Name = "ManualHyphForm";
  spec.Caption = "Manual Hyphenation: " + platform::Utf16ToUtf8(GetLanguageName(language));
  spec.HelpContext = kManualHyphenationHelp;
  // No standard button row: the four buttons are ordinary controls of the form, placed by Arrange.
  spec.Buttons = 0;
  spec.Controls = {
      platform::FormControl("Lbl1", TControlKind::Label, "Click where you want to insert a hyphen:", {}),
      platform::FormControl("WordBox", TControlKind::Custom, "", {}),
      platform::FormControl("Lbl2", TControlKind::Label, "The red lines show hyphenation suggested by Quillora.", {}),
      platform::FormControl("YesBtn", TControlKind::Button, "&Hyphenate", {}),
      platform::FormControl("NoBtn", TControlKind::Button, "Do&n't Hyphenate", {}),
      platform::FormControl("CustomizeBtn", TControlKind::Button, "C&ustomize...", {}),
      platform::FormControl("CancelBtn", TControlKind::Button, "Cancel", {}),
  };
  // These indexes count the entries of the list above, so a control added or moved there shifts
  // them. "Customize..." gets no result here because it must leave the dialog open.
  spec.Controls[3].ModalResult = TManualHyphForm::kHyphenateResult;
  spec.Controls[4].ModalResult = TManualHyphForm::kDontHyphenateResult;
  spec.Controls[6].ModalResult = platform::FormResult::Cancel;
  return spec;
}

// Where the dialog stood when it last closed (its left edge and bottom), for this run.
std::optional<TPoint> gManualHyphenationLeftBottom;

// The first time: centred over the main window and raised by a fifteenth of its height, so
// that the line whose end is being hyphenated, usually near the middle, stays in sight below.
void PlaceFirstManualHyphenation(platform::TForm& form) {
  platform::TWindow* main = GetHostWindow();
  // Without a visible main window the form stays where it is.
  if (!main || !main->IsVisible()) return;
  const TSize client = main->ClientSize();
  const TPoint origin = main->ClientToScreen({0, 0});
  const TSize size = form.ClientSize();
  // For a main window 1200 high and a form 200 high, the top lands at 500 - 80 = 420 below the
  // main window's client top.
  form.MoveTo({origin.X + (client.Width - size.Width) / 2, origin.Y + (client.Height - size.Height) / 2 - client.Height / 15});
}

// The word with "-" at every suggested point, lower-cased: what the custom patterns dialog
// starts from.
String SuggestedPattern(const String& word, const std::vector<int32_t>& points) {
  // "Hyphenation" with points 2 and 6 becomes "hy-phen-ation".
  const String lower = HyphenationLowerCase(word);
  String pattern;
  std::size_t from = 0;
  for (int32_t point : points) {
    // Leaves out points at or before the start, at or past the end, and before the last one used;
    // otherwise the length in append would wrap round to a huge number. The test for <= 0 comes
    // first so that the casts see positive values only.
    if (point <= 0 || static_cast<std::size_t>(point) >= lower.size() || static_cast<std::size_t>(point) < from)
      continue;
    pattern.append(lower, from, point - from);
    pattern += u'-';
    from = point;
  }
  pattern.append(lower, from);
  return pattern;
}

class TManualHyphenationDialogRunner final : public IManualHyphenationDialog {
 public:
  TManualHyphenChoice Choose(const String& word, const std::vector<int32_t>& points, uint16_t language) override {
    const TLangHyphData& data = GetHyphManager().GetLangData(language);
    int32_t position = -1;
    TManualHyphenChoice choice;
    // The right limit comes before the left one here, while SetWord takes the left first; both are
    // plain integers, so a swap would compile. The box allows breaks from the left limit plus one,
    // so a LeftHyphenMin of 2 gives limit 1 and a first break at 2.
    if (!ExecuteManualHyphenationDialog(word, language, points, position, data.RightHyphenMin - 1,
                                        data.LeftHyphenMin - 1))
      return choice;
    // The call succeeded, so a negative position is the "Don't Hyphenate" answer; a cancelled
    // dialog has already returned the choice as it was constructed.
    choice.Kind = position < 0 ? TManualHyphenChoice::TKind::NoHyphen : TManualHyphenChoice::TKind::AtPosition;
    choice.Position = position;
    return choice;
  }
};

}  // namespace

// ---- THyphenationBox

THyphenationBox::THyphenationBox() : Fonts(HyphenationBoxFont()) {}

void THyphenationBox::SetWord(const String& word, const std::vector<int32_t>& suggested, int32_t leftLimit,
                              int32_t rightLimit) {
  Word = word;
  LeftLimit_ = leftLimit;
  RightLimit_ = rightLimit;
  // Holds one boundary more than the word has units: each is the one before plus the unit's width
  // and one pixel for the break line. Widths 9 and 7 give 0, 10, 18. Painting, hit testing and the
  // box's size all read these values, so they have to agree with the font used in OnPaint.
  Positions.assign(1, 0);
  const TRichFontStyle bold{true, false, false};
  for (std::size_t i = 0; i < Word.size(); ++i)
    Positions.push_back(Positions.back() + Fonts.UnitWidth(Word, i, bold) + 1);
  SetSuggestedPoints(suggested);
}

// Leaves the selected break alone; a caller that wants it to follow the new suggestions has to
// select one itself, as Customize does.
void THyphenationBox::SetSuggestedPoints(const std::vector<int32_t>& suggested) {
  Suggested = suggested;
  Invalidate();
}

void THyphenationBox::SelectBreak(int32_t position) {
  // -1 clears the selection; other positions are pulled into the allowed range. Limits 1 and 2 in
  // a word of 8 units allow 2 to 6. The inner max is needed because std::clamp must not get an
  // upper bound under the lower, as a two-unit word with both limits 1 would give it.
  if (position != -1)
    position = std::clamp(position, LeftLimit_ + 1, std::max(LeftLimit_ + 1, static_cast<int32_t>(Word.size()) - RightLimit_));
  // An unchanged position neither repaints nor calls OnSelect.
  if (position == Selected_) return;
  Selected_ = position;
  Invalidate();
  if (OnSelect) OnSelect();
}

int32_t THyphenationBox::BreakAtX(int32_t x) const {
  // The boundaries are drawn kBoxPadding pixels into the control: the one at or left of the
  // click, or the next when the click is nearer to that.
  const int32_t at = x - kBoxPadding;
  const int32_t count = static_cast<int32_t>(Positions.size());
  // With boundaries 0, 10, 18, a click at x 18 is 14 after the padding, equally far from both
  // neighbours, and stays on 1; x 19 is nearer to 18 and gives 2. Clicks before the first boundary
  // give 0, and those past the last give the end of the word.
  int32_t i = count - 1;
  while (i > 0 && Positions[i] > at) --i;
  if (i + 1 < count && at - Positions[i] > Positions[i + 1] - at) return i + 1;
  return i;
}

TSize THyphenationBox::NeededSize() {
  return {Positions.back() + 2 * kBoxPadding, Fonts.Height() + 2 * kBoxPadding};
}

// Shows the selection as text: "window" with break 3 reads "win-dow", and without a selection the
// word comes back unchanged.
std::string THyphenationBox::ControlText() const {
  if (Selected_ < 0 || static_cast<std::size_t>(Selected_) > Word.size()) return platform::Utf16ToUtf8(Word);
  return platform::Utf16ToUtf8(Word.substr(0, Selected_)) + "-" + platform::Utf16ToUtf8(Word.substr(Selected_));
}

// Paints in layers, each over the one before: white ground, grey zones, frame, suggested lines,
// word, and last the selected break with its marks.
void THyphenationBox::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  const TRect inner{2, 2, size.Width - 2, size.Height - 2};
  canvas.FillRect(inner, 0xFFFFFF);
  const int32_t length = static_cast<int32_t>(Word.size());
  auto boundaryX = [&](int32_t index) {
    // The clamp lets a limit larger than a short word be drawn without reading outside Positions.
    return kBoxPadding + Positions[std::clamp(index, 0, static_cast<int32_t>(Positions.size()) - 1)];
  };
  // The grey ends exactly where SelectBreak's range starts, at LeftLimit_ + 1, and on the other
  // side begins at the last allowed break, length - RightLimit_. A change to the range has to be
  // made in both places.
  if (LeftLimit_ > 0) canvas.FillRect({inner.Left, inner.Top, boundaryX(LeftLimit_ + 1), inner.Bottom}, kForbiddenZoneColor);
  if (RightLimit_ > 0)
    canvas.FillRect({boundaryX(length - RightLimit_), inner.Top, inner.Right, inner.Bottom}, kForbiddenZoneColor);
  // The two-level sunken frame.
  canvas.DrawLine({0, size.Height - 1}, {0, 0}, kFrameShadow);
  canvas.DrawLine({0, 0}, {size.Width - 1, 0}, kFrameShadow);
  canvas.DrawLine({1, size.Height - 2}, {1, 1}, kFrameDarkShadow);
  canvas.DrawLine({1, 1}, {size.Width - 2, 1}, kFrameDarkShadow);
  canvas.DrawLine({size.Width - 1, 0}, {size.Width - 1, size.Height - 1}, kFrameLight);
  canvas.DrawLine({0, size.Height - 1}, {size.Width - 1, size.Height - 1}, kFrameLight);
  canvas.DrawLine({size.Width - 2, 1}, {size.Width - 2, size.Height - 2}, kFrameFace);
  canvas.DrawLine({1, size.Height - 2}, {size.Width - 2, size.Height - 2}, kFrameFace);
  for (int32_t point : Suggested)
    if (point > 0 && point < length) canvas.DrawLine({boundaryX(point), inner.Top}, {boundaryX(point), inner.Bottom}, kSuggestionColor);

  const TRichFontStyle bold{true, false, false};
  std::vector<int32_t> advances;
  // The advances are the distances between boundaries, so the glyphs are spaced just as they were
  // measured and not by the font alone.
  for (std::size_t i = 0; i + 1 < Positions.size(); ++i) advances.push_back(Positions[i + 1] - Positions[i]);
  canvas.SetFont(Fonts.CanvasFont(bold));
  canvas.SetTextColor(0x000000);
  canvas.SetTextAlign(platform::TTextAlign::Top);
  // Starting one pixel right of the first boundary, together with the spare pixel in each advance,
  // leaves the boundary's own column free for the break lines.
  canvas.DrawText(kBoxPadding + 1, (size.Height - Fonts.Height()) / 2, Word, advances);

  if (Selected_ < 0 || Selected_ > length) return;
  const int32_t x = boundaryX(Selected_);
  // A selected break on a suggested point keeps its red line; elsewhere the line is blue. The
  // marks are blue in both cases, so the selection still stands out among the suggestions.
  const bool suggested = std::find(Suggested.begin(), Suggested.end(), Selected_) != Suggested.end();
  canvas.DrawLine({x, inner.Top}, {x, inner.Bottom}, suggested ? kSuggestionColor : kSelectionColor);
  // Five rows of small marks narrowing towards the break, above and below it.
  for (int32_t row = 0; row < 5; ++row) {
    // Runs from 4 in the row at the edge, 9 pixels wide, to 0 in the fifth, a single pixel on the
    // break.
    const int32_t half = 4 - row;
    canvas.FillRect({x - half, inner.Top + row, x + half + 1, inner.Top + row + 1}, kSelectionColor);
    canvas.FillRect({x - half, inner.Bottom - 1 - row, x + half + 1, inner.Bottom - row}, kSelectionColor);
  }
}

void THyphenationBox::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  // Positions holds fewer than two boundaries for an empty word, which has nowhere to break. A
  // click in a grey zone is not refused: SelectBreak moves it to the nearest allowed break.
  if (button != platform::TMouseButton::Left || Positions.size() < 2) return;
  SelectBreak(BreakAtX(point.X));
}

// ---- TManualHyphForm

TManualHyphForm::TManualHyphForm(const String& word, int32_t language, const std::vector<int32_t>& suggested,
                                 int32_t rightLimit, int32_t leftLimit)
    : TFormEx(ManualHyphenationSpec(language), GetHostWindow()), Word(word), Language(language),
      Box_(std::make_unique<THyphenationBox>()) {
  Box_->SetWord(word, suggested, leftLimit, rightLimit);
  Box_->OnSelect = [this] { SelectionChanged(); };
  Form().AttachWindow("WordBox", *Box_, Box_.get());
  SelectInitialBreak(suggested);
  // The box calls OnSelect only on a change, so the buttons are set here for a start without any
  // selection too.
  SelectionChanged();
  Arrange(!suggested.empty());
}

TManualHyphForm::~TManualHyphForm() = default;

// The last suggestion that a break may take, else none.
void TManualHyphForm::SelectInitialBreak(const std::vector<int32_t>& suggested) {
  const int32_t length = static_cast<int32_t>(Word.size());
  const THyphenationBox& box = *Box_;
  // The limits are tested here because SelectBreak would move a suggestion outside them to another
  // place, one that nobody suggested, and not turn it down.
  int32_t initial = -1;
  for (auto it = suggested.rbegin(); it != suggested.rend(); ++it)
    if (*it >= box.LeftLimit() + 1 && *it <= length - box.RightLimit()) {
      initial = *it;
      break;
    }
  Box_->SelectBreak(initial);
}

void TManualHyphForm::SelectionChanged() {
  const bool chosen = Box_->Selected() >= 0;
  // "Hyphenate" is available and the default button only while a break is selected; otherwise
  // "Don't Hyphenate" is the default.
  Form().SetEnabled("YesBtn", chosen);
  Form().SetDefaultButton("YesBtn", chosen);
  Form().SetDefaultButton("NoBtn", !chosen);
}

void TManualHyphForm::Arrange(bool hasSuggestions) {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t space = ScaleDesignPixels(10);
  const TSize box = Box_->NeededSize();
  const int32_t buttonWidth = layout.ButtonWidth({"YesBtn", "NoBtn", "CustomizeBtn", "CancelBtn"});
  const int32_t rowWidth = 4 * buttonWidth + 3 * gap;
  // The note on the red lines counts towards the width only when there are suggestions, as it is
  // hidden otherwise.
  const int32_t labelsWidth = std::max(layout.Width("Lbl1"), hasSuggestions ? layout.Width("Lbl2") : 0);
  int32_t width = std::max({labelsWidth, rowWidth, box.Width}) + 2 * m;
  const int32_t boxLeft = std::max(m, (width - box.Width) / 2);
  width = std::max(width, 2 * boxLeft + box.Width);

  int32_t y = layout.Place("Lbl1", m, m, width - 2 * m).Bottom + space;
  y = layout.Place("WordBox", boxLeft, y, box.Width, box.Height).Bottom;
  f.SetVisible("Lbl2", hasSuggestions);
  if (hasSuggestions) y = layout.Place("Lbl2", m, y + space, width - 2 * m).Bottom;
  y += 2 * space;
  int32_t x = width - space - buttonWidth;
  // Placed from the right edge leftwards, so the list runs backwards: on screen "Hyphenate" comes
  // first and "Cancel" last.
  for (const char* name : {"CancelBtn", "CustomizeBtn", "NoBtn", "YesBtn"}) {
    layout.Place(name, x, y, buttonWidth, layout.ButtonHeight());
    x -= buttonWidth + gap;
  }
  f.SetClientSize({width, y + layout.ButtonHeight() + space});
}

void TManualHyphForm::ControlClick(const std::string& name) {
  if (name == "CustomizeBtn") Customize();
}

void TManualHyphForm::Customize() {
  TLangHyphData& data = GetHyphManager().GetLangData(Language);
  std::vector<int32_t> points;
  data.GetHyphenationPoints(Word, points);
  // The patterns dialog starts from the suggestions now in the box, and if it is not confirmed,
  // box and selection stay as they are.
  if (!ExecuteCustomizeHyphenationDialog(data, SuggestedPattern(Word, Box_->SuggestedPoints()))) return;
  points.clear();
  data.GetHyphenationPoints(Word, points);
  Box_->SetSuggestedPoints(points);
  // Selects each allowed point in turn, so the last one remains selected. If none is allowed, the
  // former selection stays.
  for (int32_t point : points)
    if (point >= Box_->LeftLimit() + 1 && point <= static_cast<int32_t>(Word.size()) - Box_->RightLimit())
      Box_->SelectBreak(point);
}

bool ExecuteManualHyphenationDialog(const String& word, int32_t language, const std::vector<int32_t>& suggested,
                                    int32_t& position, int32_t rightLimit, int32_t leftLimit) {
  TManualHyphForm form(word, language, suggested, rightLimit, leftLimit);
  platform::TForm& f = form.Form();
  if (gManualHyphenationLeftBottom) {
    // The bottom edge is kept, not the top, because the height differs from word to word, for
    // example without the note on suggestions. A stored bottom of 700 and a height of 200 put the
    // top at 500. The constructor has already sized the form, so its height can be used here.
    f.MoveTo({gManualHyphenationLeftBottom->X, gManualHyphenationLeftBottom->Y - f.ClientSize().Height});
  } else {
    PlaceFirstManualHyphenation(f);
  }
  const int result = form.ShowModal();
  // Remembered after every answer, Cancel included.
  const TPoint at = f.ScreenPosition();
  gManualHyphenationLeftBottom = TPoint{at.X, at.Y + f.ClientSize().Height};
  if (result == TManualHyphForm::kHyphenateResult && form.Box().Selected() >= 0) {
    position = form.Box().Selected();
    return true;
  }
  if (result == TManualHyphForm::kDontHyphenateResult) {
    position = -1;
    return true;
  }
  // Cancelled: the caller's position is left as it was, which tells this apart from "Don't
  // Hyphenate" with its true and -1.
  return false;
}

void InstallManualHyphenationDialog() {
  // Static because its address is handed on and has to stay valid after this function returns.
  static TManualHyphenationDialogRunner runner;
  SetManualHyphenationDialog(&runner);
}

}  // namespace qlx
