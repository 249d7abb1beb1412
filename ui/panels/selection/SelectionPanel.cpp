#include "ui/panels/selection/SelectionPanel.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Unicode.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/board/BoardChoiceList.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/shell/bars/ToolbarColors.h"
#include "ui/commands/CommandManager.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <cstdio>

namespace qlx {

namespace {

constexpr int32_t kMostItemCharacters = 100;
constexpr int32_t kHeaderFooterEditingCommand = 7200;

TDocForm* SelPanelFormOf(TDoc& doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher ? dispatcher->FormOf(doc) : nullptr;
}

// The ranges the panel lists: the locked fragments when the document has any, else the
// selection.
const TCompoundFragment* ListedFragment(TDoc& doc, bool& locked) {
  UpdateRangeObjects(doc);
  // A fragment with nothing in it still holds one empty range.
  const TCompoundFragment& locks = RangeBook(doc).LockedRangesNormalized;
  locked = !IsEmpty(&locks);
  if (locked) return &locks;
  return HasSelection(doc) ? &doc.Selection() : nullptr;
}

// An item's text: the range's part in its first paragraph, at most 100 characters.
String SelectionItemText(TDoc& doc, TDocRange range) {
  if (range.End.Par != range.Start.Par) {
    range.End.Par = range.Start.Par;
    // Up to the paragraph's mark, which is no text to show.
    range.End.Offset = std::max(range.Start.Offset, doc.Paragraph(range.Start.Par).Length - 1);
  }
  range.End.Offset = std::min(range.End.Offset, range.Start.Offset + kMostItemCharacters);
  return GetRangeText(doc, range, 0);
}

bool HoverPreviewsOn() { return (ViewOptions().Flags & kViewFlagHoverPreviews) != 0; }

}  // namespace

// The list: numbered rows of bold range texts; it tells the panel of double clicks and of
// the row under the pointer.
class TSelListBox final : public TListBoxControl {
 public:
  explicit TSelListBox(TSelPanel& panel) : TListBoxControl(ScaledListItemHeight()), Panel(panel) {
    List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
      DrawItem(canvas, index, rect, selected);
    };
  }

  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    const int32_t index = List().ItemAtPoint(point);
    TListBoxControl::OnMouseDown(button, shift, point);
    if (button == platform::TMouseButton::Left && index >= 0) {
      Panel.Highlights().Click(index, shift);
      Invalidate();
    }
    // The command bar's states follow the highlighted items.
    RequestUIUpdate();
  }
  // The arrow keys move the current item as in any list; what they do to the highlights
  // follows the modifier keys, and Space adds or takes away the current item.
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override {
    const int32_t current = List().ItemIndex();
    if (key.Key == platform::Vk::Space && !(shift & platform::ShiftState::Alt)) {
      if (current < 0) return false;
      Panel.Highlights().Toggle(current);
      Invalidate();
      RequestUIUpdate();
      return true;
    }
    const bool handled = TListBoxControl::OnKeyDown(key, shift, autoRepeat);
    if (List().ItemIndex() != current) {
      Panel.Highlights().MovedTo(List().ItemIndex(), shift);
      Invalidate();
      RequestUIUpdate();
    }
    return handled;
  }
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    TListBoxControl::OnDoubleClick(button, shift, point);
    const int32_t index = List().ItemAtPoint(point);
    if (button == platform::TMouseButton::Left && index >= 0) Panel.GoToItem(index);
  }
  void OnMouseMove(platform::TShiftState shift, TPoint point) override {
    TListBoxControl::OnMouseMove(shift, point);
    PreviewItemAt(point);
  }
  // The current item's frame shows only while the list has the keys.
  void OnFocus(bool focused) override {
    TListBoxControl::OnFocus(focused);
    Invalidate();
  }
  void OnMouseLeave() override {
    TListBoxControl::OnMouseLeave();
    if (TDoc* doc = GetActiveDoc()) EndHoverPreview(*doc);
  }
 private:
  void PreviewItemAt(TPoint point) {
    TDoc* doc = GetActiveDoc();
    if (!doc) return;
    TDocRange range;
    const int32_t index = List().ItemAtPoint(point);
    if (HoverPreviewsOn() && !HasCapture() && index >= 0 && Panel.ItemRange(index, range)) {
      BeginHoverPreview(*doc, nullptr, range, false);
    } else {
      EndHoverPreview(*doc);
    }
  }

  void DrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool) {
    const TControlThemeColors& theme = ControlTheme();
    const bool selected = Panel.Highlights().IsHighlighted(index);
    canvas.FillRect(rect, selected ? theme.Selection : theme.Window);
    // Where several items may be highlighted, the keys move a current item that need not be
    // one of them: a frame shows where it is.
    if (Panel.Highlights().Multiple() && HasFocus() && index == List().ItemIndex())
      canvas.FrameRect(rect, selected ? theme.SelectionText : theme.Text);
    const TColor color = selected ? theme.SelectionText : theme.Text;
    const String number = platform::Utf8ToUtf16(std::to_string(index + 1) + ". ");
    const int32_t y = rect.Top + (rect.Height() - Text.Height()) / 2;
    const int32_t left = rect.Left + 3;
    Text.Draw(canvas, left, y, number, color);
    const int32_t textLeft = left + Text.Width(number);
    const auto& items = List().Items();
    if (index >= 0 && static_cast<std::size_t>(index) < items.size())
      Text.Draw(canvas, textLeft, y, items[static_cast<std::size_t>(index)].Text, color,
                std::max(1, rect.Right - textLeft - 6), true);
  }

  TSelPanel& Panel;
  TControlText Text;
};

TSelPanel::TSelPanel(platform::TWindow& host)
    : platform::TWindow(&host, platform::TWindowKind::Child), Text(std::make_unique<TControlText>()) {
  List_ = std::make_unique<TSelListBox>(*this);
  MakeBoardList(*List_);
  List_->SetParentWindow(*this);
  List_->Hide();
}

TSelPanel::~TSelPanel() = default;

TListBoxControl& TSelPanel::List() { return *List_; }

void TSelPanel::Arrange() {
  const TSize size = ClientSize();
  const int32_t margin = ScaleDesignPixels(4);
  const int32_t top = margin + ScaledPanelCaptionHeight();
  List_->SetBounds({margin, top, std::max(margin, size.Width - margin), std::max(top, size.Height - margin)});
}

void TSelPanel::OnResize(TSize) { Arrange(); }

void TSelPanel::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  const TToolbarColors& colors = ToolbarColors();
  canvas.FillRect({0, 0, size.Width, size.Height}, colors.Face);
  const TColor color = Empty ? ControlTheme().Disabled : (colors.DarkMode ? 0xFFFFFF : ControlTheme().Text);
  const int32_t margin = ScaleDesignPixels(4);
  Text->Draw(canvas, margin, margin, CaptionText, color, std::max(1, size.Width - 2 * margin), !Empty);
}

bool TSelPanel::ItemRange(int32_t index, TDocRange& range) {
  if (index < 0 || static_cast<std::size_t>(index) >= Ranges.size()) return false;
  range = Ranges[static_cast<std::size_t>(index)];
  return true;
}

std::vector<int32_t> TSelPanel::HighlightedFragments() const {
  if (!ListsLockedFragments()) return {};
  return Highlights_.Highlighted();
}

void TSelPanel::UpdateContent() {
  TDoc* doc = GetActiveDoc();
  if (!doc || HoverPreviewState(*doc) != 0) return;
  bool locked = false;
  const TCompoundFragment* fragment = ListedFragment(*doc, locked);
  if (!fragment || fragment->GetCount() == 0) {
    if (!Empty || CaptionText.empty()) {
      Empty = true;
      CaptionText = u"<No selected fragments>";
      Texts.clear();
      Highlights_.Reset(0);
      Ranges.clear();
      List_->Hide();
      Invalidate();
    }
    return;
  }
  const int32_t count = fragment->GetCount();
  char caption[64];
  std::snprintf(caption, sizeof caption, locked ? "Locked fragments (%d):" : "Selected fragments (%d):", count);
  std::vector<String> texts;
  texts.reserve(static_cast<std::size_t>(count));
  // The ranges are kept as listed: while a hover preview shows one of them, the document's
  // selection is the preview's.
  Ranges.clear();
  for (int32_t i = 0; i < count; ++i) {
    Ranges.push_back(fragment->GetRange(i));
    texts.push_back(SelectionItemText(*doc, Ranges.back()));
  }
  const String captionText = platform::Utf8ToUtf16(caption);
  if (!Empty && texts == Texts && captionText == CaptionText && Locked == locked) return;
  // Highlights name items by their place: they outlive an edit inside the items, not a list
  // that gained or lost items or now lists something else.
  const bool sameItems = !Empty && Locked == locked && texts.size() == Texts.size();
  Empty = false;
  Locked = locked;
  CaptionText = captionText;
  if (texts != Texts || !sameItems) {
    const int32_t kept = List_->List().ItemIndex();
    std::vector<TListItem> items;
    for (const String& text : texts) items.push_back({text, 0});
    List_->List().SetItems(std::move(items));
    if (sameItems && kept >= 0 && kept < count) List_->List().SetItemIndex(kept);
    Texts = std::move(texts);
  }
  if (!sameItems) Highlights_.Reset(count);
  Highlights_.SetMultiple(locked, List_->List().ItemIndex());
  Arrange();
  List_->Show();
  List_->Invalidate();
  Invalidate();
}

void TSelPanel::GoToItem(int32_t index) {
  TDoc* doc = GetActiveDoc();
  if (!doc) return;
  TDocRange range;
  if (!ItemRange(index, range)) return;
  // The caret and selection the preview set aside come back before the caret moves.
  EndHoverPreview(*doc);
  bool locked = false;
  ListedFragment(*doc, locked);
  // A locked fragment in the body is reached from a header being edited only after leaving it.
  TCommandManager* manager = GetCommandManager();
  if (locked && manager && manager->GetCheckState(kHeaderFooterEditingCommand) != 0) ExecuteCommand(kHeaderFooterEditingCommand);
  doc->Caret = range.Start;
  RefreshFormAfterCommand(*doc);
  if (TDocForm* form = SelPanelFormOf(*doc)) form->SetFocus();
  RequestUIUpdate();
}

TSelPanel* SelectionPanelIfMade() { return static_cast<TSelPanel*>(BoardPanelObject(BoardPanel::Selection)); }

void RegisterSelectionPanel() {
  RegisterListBoardPanel<TSelPanel>(BoardPanel::Selection);
}

}  // namespace qlx
