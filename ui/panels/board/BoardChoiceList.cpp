/*
 * Runs a list whose rows stand for document objects and which keeps its own set of chosen rows
 * beside the base list's single current row. Clicks and keys go through the base class and then
 * update the chosen set, from which painting and ChosenRows work. The anchor row joins successive
 * Shift choices, and the typed prefix links the search to the inverted text. Mouse moves drive two
 * passing displays, the document preview and the row hint, which both end when the pointer leaves.
 */
#include "ui/panels/board/BoardChoiceList.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Keys.h"
#include "platform/Locale.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/panels/board/BoardPanels.h"
#include "foundation/controls/ListRowHint.h"
#include "platform/Screens.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/HotKeyManager.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>

namespace qlx {

namespace {

// An empty prefix matches no row, so with nothing typed FindByPrefix returns -1 and DrawItem
// inverts nothing. The length check keeps a row shorter than the prefix from matching.
bool ChoiceRowStartsWith(StringView text, StringView prefix) {
  return !prefix.empty() && text.size() >= prefix.size() &&
         platform::CompareStrings(text.substr(0, prefix.size()), prefix, true) == 0;
}

bool BoardHoverPreviewsOn() { return (ViewOptions().Flags & kViewFlagHoverPreviews) != 0; }

// A collapsed object has nothing to highlight: the preview widens it by a character on
// each side its paragraph allows, the start only when the start is not a line's first place.
TDocRange PreviewedChoiceRange(TDoc& doc, TDocRange range) {
  // In a paragraph of length 10 an empty range at offset 4 becomes 3 to 5. At offset 0 only the
  // end moves, giving 0 to 1, and at offset 9 only the start does, giving 8 to 9. A range that
  // already spans text is returned unchanged.
  if (!SamePos(range.Start, range.End)) return range;
  if (range.Start.Offset > 0) --range.Start.Offset;
  if (range.End.Offset < doc.Paragraph(range.End.Par).Length - 1) ++range.End.Offset;
  return range;
}

}  // namespace

// Accepts F1 to F12 with or without modifiers, and other keys only with Ctrl. False means the key
// was not used here, which is also the answer when there is no hot key manager.
bool PassUnusedBoardListKey(const platform::TMappedKey& key, platform::TShiftState shift) {
  const bool functionKey = key.Key >= platform::Vk::F1 && key.Key <= platform::Vk::F1 + 11;
  if (!(shift & platform::ShiftState::Ctrl) && !functionKey) return false;
  THotKeyManager* hotKeys = GetHotKeyManager();
  return hotKeys && hotKeys->HandleKey(shift, key);
}

void MakeBoardList(TListBoxControl& list) {
  list.OnUnusedKey = PassUnusedBoardListKey;
  list.OnPanel = true;
}

TBoardChoiceList::TBoardChoiceList(int32_t goCommand, int32_t deleteCommand,
                                   std::function<TField*(TDoc& doc, int32_t row)> objectAt)
    : TListBoxControl(ScaledListItemHeight()), GoCommand(goCommand), DeleteCommand(deleteCommand), ObjectAt(std::move(objectAt)) {
  SetWantTabs(true);
  // The base list's last argument is dropped, because DrawItem takes the highlight from Chosen and
  // several rows may be lit at once.
  List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool) {
    DrawItem(canvas, index, rect);
  };
  List().EraseBelowItemsOnly = true;
  MakeBoardList(*this);
}

TBoardChoiceList::~TBoardChoiceList() = default;

void TBoardChoiceList::EnableRowHints(bool keepOnScreen) {
  RowHints = true;
  RowHintKeepsOnScreen = keepOnScreen;
}

const TListRowHint* TBoardChoiceList::ShownRowHint() const {
  return RowHint && RowHint->IsVisible() ? RowHint.get() : nullptr;
}

void TBoardChoiceList::HideRowHint() {
  if (RowHint) RowHint->HideHint();
}

// The hint follows the mouse from row to row while the rows under it need one.
void TBoardChoiceList::UpdateRowHint(TPoint point) {
  // Index -1 stands for hints switched off and for a list showing its notice as well as for no row
  // under the pointer, so all of them end in hiding the hint.
  const int32_t index = RowHints && Usable ? List().ItemAtPoint(point) : -1;
  const auto& items = List().Items();
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
    HideRowHint();
    return;
  }
  const String& text = items[static_cast<std::size_t>(index)].Text;
  const int32_t width = RowFonts.TextWidth(text, TRichFontStyle{true, false, false});
  const int32_t barWidth = List().ScrollBarShown() ? List().ScrollBarRect().Width() : 0;
  if (!ListRowNeedsHint(width, ClientSize().Width, barWidth)) {
    HideRowHint();
    return;
  }
  const TRect row = List().ItemRect(index);
  const TPoint rowTopLeft = ClientToScreen({row.Left, row.Top});
  const TRect rowOnScreen{rowTopLeft.X, rowTopLeft.Y, rowTopLeft.X + row.Width(), rowTopLeft.Y + row.Height()};
  const int32_t listLeft = ClientToScreen({0, 0}).X;
  const TRect workArea = platform::WorkAreaOf(*this);
  const TRect bounds = ListRowHintBounds(listLeft, rowOnScreen, width, RowHintKeepsOnScreen ? &workArea : nullptr);
  // The hint window is made when a row first needs it and reused afterwards, so the other methods
  // must allow for a null RowHint.
  if (!RowHint) RowHint = std::make_unique<TListRowHint>();
  // The hint's text stands where the row draws it, and moves with a hint kept on the screen:
  // its margin is taken from the hint's place before the move.
  const int32_t textLeft = rowOnScreen.Left + 3 - ListRowHintBounds(listLeft, rowOnScreen, width, nullptr).Left;
  // The 3 in textLeft is the inset at which DrawItem starts a row's text. If the row begins at 500
  // and the unmoved hint at 498, the text stands 5 pixels inside the hint, and it keeps that
  // margin when the bounds were moved left.
  RowHint->ShowOver(bounds, textLeft, text);
}

void TBoardChoiceList::OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState shift, TPoint point) {
  HideRowHint();
  TListBoxControl::OnMouseWheel(delta, linesPerNotch, shift, point);
}

// An index outside the list, such as -1, leaves no row chosen. The index becomes the anchor too,
// and after -1 the next Shift choice starts from its own row.
void TBoardChoiceList::ChooseOnly(int32_t index) {
  Chosen.assign(static_cast<std::size_t>(List().Count()), false);
  if (index >= 0 && index < List().Count()) Chosen[static_cast<std::size_t>(index)] = true;
  Anchor = index;
  Invalidate();
}

// The limit matters because Chosen is resized only when a choice is made, so it may still be
// longer than the caller's rows.
std::vector<int32_t> TBoardChoiceList::ChosenRows(std::size_t count) const {
  std::vector<int32_t> out;
  for (std::size_t i = 0; i < Chosen.size() && i < count; ++i)
    if (Chosen[i]) out.push_back(static_cast<int32_t>(i));
  return out;
}

void TBoardChoiceList::OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) {
  HideRowHint();
  ClearPrefix();
  if (!Usable) return;
  // The row is looked up before the base class handles the press, so the choice goes to the row
  // that was under the pointer at that moment.
  const int32_t index = List().ItemAtPoint(point);
  TListBoxControl::OnMouseDown(button, shift, point);
  if (button == platform::TMouseButton::Left && index >= 0) ChooseByClick(index, shift);
  RequestUIUpdate();
}

void TBoardChoiceList::OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) {
  TListBoxControl::OnDoubleClick(button, shift, point);
  if (button == platform::TMouseButton::Left && List().ItemAtPoint(point) >= 0) ExecuteCommand(GoCommand);
}

bool TBoardChoiceList::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) {
  HideRowHint();
  // Delete is used up here and never reaches the base list.
  if (key.Key == platform::Vk::Delete) {
    ExecuteCommand(DeleteCommand);
    return true;
  }
  ClearPrefix();
  const int32_t before = List().ItemIndex();
  const bool handled = TListBoxControl::OnKeyDown(key, shift, autoRepeat);
  // The base class moves the current row, and comparing it before and after tells whether the key
  // moved it, whichever key that was. With Shift the choice stretches from the anchor, so going
  // from anchor 2 to row 4 chooses 2, 3 and 4; otherwise the new row alone is chosen.
  if (List().ItemIndex() != before) {
    if (shift & platform::ShiftState::Shift) ChooseRange(List().ItemIndex());
    else ChooseOnly(List().ItemIndex());
    RequestUIUpdate();
  }
  return handled;
}

// Typing finds the first row that begins with what was typed; a letter that fits no row
// starts the search again from itself.
void TBoardChoiceList::OnChar(char16_t unit) {
  // Spaces and control characters are not added to the prefix.
  if (unit <= 32 || List().Count() == 0 || !Usable) return;
  Prefix += unit;
  int32_t found = FindByPrefix();
  if (found < 0) {
    // With rows Alpha and Beta, typing A and l stays on Alpha; B then makes AlB, which fits no
    // row, so the prefix becomes B and finds Beta. If the single letter fits nothing either, the
    // current row stays.
    Prefix = String(1, unit);
    found = FindByPrefix();
  }
  const int32_t current = List().ItemIndex();
  // A current row that still fits the prefix is kept even when an earlier row fits as well, so
  // typing on does not jump away from it.
  if (found >= 0 && found != current &&
      (current < 0 || !ChoiceRowStartsWith(List().Items()[static_cast<std::size_t>(current)].Text, Prefix))) {
    List().SetItemIndex(found);
    ChooseOnly(found);
    RequestUIUpdate();
  }
  Invalidate();
}

void TBoardChoiceList::OnFocus(bool focused) {
  TListBoxControl::OnFocus(focused);
  if (!focused) {
    ClearPrefix();
    HideRowHint();
  }
}

void TBoardChoiceList::OnMouseMove(platform::TShiftState shift, TPoint point) {
  TListBoxControl::OnMouseMove(shift, point);
  PreviewItemAt(point);
  UpdateRowHint(point);
}

void TBoardChoiceList::OnMouseLeave() {
  TListBoxControl::OnMouseLeave();
  HideRowHint();
  // The preview belongs to the document and not to the list, so it has to be ended here or it
  // would stay on after the pointer has gone.
  if (TDoc* doc = GetActiveDoc()) EndHoverPreview(*doc);
}

void TBoardChoiceList::ClearPrefix() {
  if (Prefix.empty()) return;
  Prefix.clear();
  Invalidate();
}

int32_t TBoardChoiceList::FindByPrefix() const {
  const auto& items = List().Items();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (ChoiceRowStartsWith(items[i].Text, Prefix)) return static_cast<int32_t>(i);
  return -1;
}

// Replaces the whole choice with the rows between the anchor and the index, in either direction.
// The anchor stays put: from anchor 5, row 2 chooses 2 to 5 and a following row 7 chooses 5 to 7.
// Both ends must be rows of the present list, since the loop does not check them.
void TBoardChoiceList::ChooseRange(int32_t index) {
  if (Anchor < 0) Anchor = index;
  Chosen.assign(static_cast<std::size_t>(List().Count()), false);
  for (int32_t i = std::min(Anchor, index); i <= std::max(Anchor, index); ++i) Chosen[static_cast<std::size_t>(i)] = true;
  Invalidate();
}

void TBoardChoiceList::ChooseByClick(int32_t index, platform::TShiftState shift) {
  // Resizing keeps the existing marks, which a Ctrl click needs because it flips one row and
  // leaves the others. Rows added since the last choice start unchosen.
  Chosen.resize(static_cast<std::size_t>(List().Count()), false);
  if (shift & platform::ShiftState::Shift) {
    ChooseRange(index);
  } else if (shift & platform::ShiftState::Ctrl) {
    Chosen[static_cast<std::size_t>(index)] = !Chosen[static_cast<std::size_t>(index)];
    Anchor = index;
    Invalidate();
  } else {
    ChooseOnly(index);
  }
}

void TBoardChoiceList::PreviewItemAt(TPoint point) {
  TDoc* doc = GetActiveDoc();
  if (!doc) return;
  const int32_t index = List().ItemAtPoint(point);
  TField* object = nullptr;
  // No object is looked up while previews are off, the list holds the mouse capture or shows its
  // notice, or no row lies under the pointer. Each case ends a running preview, as does a row
  // whose object is gone.
  if (BoardHoverPreviewsOn() && !HasCapture() && Usable && index >= 0) object = ObjectAt(*doc, index);
  if (!object) {
    EndHoverPreview(*doc);
    return;
  }
  const TDocRange range = FieldRange(*doc, doc->HandleOf(object));
  // A preview of where the caret already stands would show nothing new.
  if (HoverPreviewState(*doc) == 0 && SamePos(range.Start, doc->Caret)) EndHoverPreview(*doc);
  else BeginHoverPreview(*doc, nullptr, PreviewedChoiceRange(*doc, range), false);
}

// The typed prefix shows inverted at the start of the row it found.
void TBoardChoiceList::DrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect) {
  const TControlThemeColors& theme = ControlTheme();
  const bool chosen = index >= 0 && static_cast<std::size_t>(index) < Chosen.size() && Chosen[static_cast<std::size_t>(index)];
  // The background is filled before the index check, so a row without an item is still painted
  // over.
  canvas.FillRect(rect, chosen ? theme.Selection : theme.Window);
  const TColor color = chosen ? theme.SelectionText : (Usable ? theme.Text : theme.Disabled);
  const auto& items = List().Items();
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
  const String& name = items[static_cast<std::size_t>(index)].Text;
  const int32_t left = rect.Left + 3, top = rect.Top + (rect.Height() - Text.Height()) / 2;
  // Only the current row shows the prefix, though other rows may begin with the same letters.
  const StringView shownPrefix = index == List().ItemIndex() && ChoiceRowStartsWith(name, Prefix)
                                     ? StringView(name).substr(0, Prefix.size())
                                     : StringView();
  const int32_t prefixWidth = Text.Width(shownPrefix);
  Text.Draw(canvas, left, top, shownPrefix, color);
  // The rest of the name follows the prefix and keeps 3 pixels free at the right: in a row 200
  // wide with a prefix of 30 it gets 200 - 3 - 30 - 3 = 164. The limit of 1 keeps the width
  // positive in a very narrow list.
  Text.Draw(canvas, left + prefixWidth, top, StringView(name).substr(shownPrefix.size()), color,
            std::max(1, rect.Right - left - prefixWidth - 3), true);
  // Inverting comes after both texts are drawn, since it works on the pixels already there.
  if (prefixWidth > 0) canvas.InvertRect({left, rect.Top + 2, left + prefixWidth, rect.Bottom - 2});
}

}  // namespace qlx
