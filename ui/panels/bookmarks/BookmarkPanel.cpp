#include "ui/panels/bookmarks/BookmarkPanel.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Keys.h"
#include "platform/Locale.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/shell/bars/ToolbarColors.h"
#include "ui/shell/commands/CommandManager.h"
#include "ui/shell/commands/HotKeyManager.h"
#include "ui/shell/window/MainForm.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr int32_t kDeleteBookmarkCommand = 4533;
constexpr int32_t kGoToBookmarkCommand = 4530;
constexpr const char16_t* kNoBookmarkNotice = u"<No bookmark in document>";

bool BookmarkNameStartsWith(StringView name, StringView prefix) {
  return !prefix.empty() && name.size() >= prefix.size() &&
         platform::CompareStrings(name.substr(0, prefix.size()), prefix, true) == 0;
}

bool BookmarkHoverPreviewsOn() { return (ViewOptions().Flags & kViewFlagHoverPreviews) != 0; }

// A collapsed bookmark has nothing to highlight: the preview widens it by a character on
// each side its paragraph allows, the start only when the start is not a line's first place.
TDocRange PreviewedBookmarkRange(TDoc& doc, TDocRange range) {
  if (!SamePos(range.Start, range.End)) return range;
  if (range.Start.Offset > 0) --range.Start.Offset;
  if (range.End.Offset < doc.Paragraph(range.End.Par).Length - 1) ++range.End.Offset;
  return range;
}

}  // namespace

// The list: rows of names, several chosen at once with Shift and Ctrl, the typed prefix
// highlighted in the row it found.
class TBookmarkListBox final : public TListBoxControl {
 public:
  explicit TBookmarkListBox(TBookmarkPanel& panel) : TListBoxControl(ScaledListItemHeight()), Panel(panel) {
    SetWantTabs(true);
    List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool) {
      DrawItem(canvas, index, rect);
    };
    List().EraseBelowItemsOnly = true;
  }

  std::vector<bool> Chosen;
  String Prefix;
  bool Usable = false;  // false while the list shows the notice of no bookmarks

  void ChooseOnly(int32_t index) {
    Chosen.assign(static_cast<std::size_t>(List().Count()), false);
    if (index >= 0 && index < List().Count()) Chosen[static_cast<std::size_t>(index)] = true;
    Anchor = index;
    Invalidate();
  }

  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    ClearPrefix();
    if (!Usable) return;
    const int32_t index = List().ItemAtPoint(point);
    TListBoxControl::OnMouseDown(button, shift, point);
    if (button == platform::TMouseButton::Left && index >= 0) ChooseByClick(index, shift);
    RequestUIUpdate();
  }
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    TListBoxControl::OnDoubleClick(button, shift, point);
    if (button == platform::TMouseButton::Left && List().ItemAtPoint(point) >= 0) ExecuteCommand(kGoToBookmarkCommand);
  }
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override {
    if (key.Key == platform::Vk::Delete) {
      ExecuteCommand(kDeleteBookmarkCommand);
      return true;
    }
    ClearPrefix();
    const int32_t before = List().ItemIndex();
    const bool handled = TListBoxControl::OnKeyDown(key, shift, autoRepeat);
    if (List().ItemIndex() != before) {
      if (shift & platform::ShiftState::Shift) ChooseRange(List().ItemIndex());
      else ChooseOnly(List().ItemIndex());
      RequestUIUpdate();
    }
    // Ctrl+Z and the other hot keys work while the list has the keyboard.
    if (!handled && (shift & platform::ShiftState::Ctrl))
      if (THotKeyManager* hotKeys = GetHotKeyManager()) return hotKeys->HandleKey(shift, key);
    return handled;
  }
  // Typing finds the first name that begins with what was typed; a letter that fits no name
  // starts the search again from itself.
  void OnChar(char16_t unit) override {
    if (unit <= 32 || List().Count() == 0 || !Usable) return;
    Prefix += unit;
    int32_t found = FindByPrefix();
    if (found < 0) {
      Prefix = String(1, unit);
      found = FindByPrefix();
    }
    const int32_t current = List().ItemIndex();
    if (found >= 0 && found != current &&
        (current < 0 || !BookmarkNameStartsWith(List().Items()[static_cast<std::size_t>(current)].Text, Prefix))) {
      List().SetItemIndex(found);
      ChooseOnly(found);
      RequestUIUpdate();
    }
    Invalidate();
  }
  void OnFocus(bool focused) override {
    TListBoxControl::OnFocus(focused);
    if (!focused) ClearPrefix();
  }
  void OnMouseMove(platform::TShiftState shift, TPoint point) override {
    TListBoxControl::OnMouseMove(shift, point);
    PreviewItemAt(point);
  }
  void OnMouseLeave() override {
    TListBoxControl::OnMouseLeave();
    if (TDoc* doc = GetActiveDoc()) EndHoverPreview(*doc);
  }

 private:
  void ClearPrefix() {
    if (Prefix.empty()) return;
    Prefix.clear();
    Invalidate();
  }
  int32_t FindByPrefix() const {
    const auto& items = List().Items();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (BookmarkNameStartsWith(items[i].Text, Prefix)) return static_cast<int32_t>(i);
    return -1;
  }
  void ChooseRange(int32_t index) {
    if (Anchor < 0) Anchor = index;
    Chosen.assign(static_cast<std::size_t>(List().Count()), false);
    for (int32_t i = std::min(Anchor, index); i <= std::max(Anchor, index); ++i) Chosen[static_cast<std::size_t>(i)] = true;
    Invalidate();
  }
  void ChooseByClick(int32_t index, platform::TShiftState shift) {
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

  void PreviewItemAt(TPoint point) {
    TDoc* doc = GetActiveDoc();
    if (!doc) return;
    const int32_t index = List().ItemAtPoint(point);
    TField* bookmark = nullptr;
    if (BookmarkHoverPreviewsOn() && !HasCapture() && Usable && index >= 0 && index < static_cast<int32_t>(Panel.Names().size()))
      bookmark = FindBookmarkByName(*doc, Panel.Names()[static_cast<std::size_t>(index)]);
    if (!bookmark) {
      EndHoverPreview(*doc);
      return;
    }
    const TDocRange range = FieldRange(*doc, doc->HandleOf(bookmark));
    // A preview of where the caret already stands would show nothing new.
    if (HoverPreviewState(*doc) == 0 && SamePos(range.Start, doc->Caret)) EndHoverPreview(*doc);
    else BeginHoverPreview(*doc, nullptr, PreviewedBookmarkRange(*doc, range), false);
  }

  // The typed prefix shows inverted at the start of the row it found.
  void DrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect) {
    const TControlThemeColors& theme = ControlTheme();
    const bool chosen = index >= 0 && static_cast<std::size_t>(index) < Chosen.size() && Chosen[static_cast<std::size_t>(index)];
    canvas.FillRect(rect, chosen ? theme.Selection : theme.Window);
    const TColor color = chosen ? theme.SelectionText : (Usable ? theme.Text : theme.Disabled);
    const auto& items = List().Items();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
    const String& name = items[static_cast<std::size_t>(index)].Text;
    const int32_t left = rect.Left + 3, top = rect.Top + (rect.Height() - Text.Height()) / 2;
    const StringView shownPrefix = index == List().ItemIndex() && BookmarkNameStartsWith(name, Prefix)
                                       ? StringView(name).substr(0, Prefix.size())
                                       : StringView();
    const int32_t prefixWidth = Text.Width(shownPrefix);
    Text.Draw(canvas, left, top, shownPrefix, color);
    Text.Draw(canvas, left + prefixWidth, top, StringView(name).substr(shownPrefix.size()), color,
              std::max(1, rect.Right - left - prefixWidth - 3), true);
    if (prefixWidth > 0) canvas.InvertRect({left, rect.Top + 2, left + prefixWidth, rect.Bottom - 2});
  }

  TBookmarkPanel& Panel;
  TControlText Text;
  int32_t Anchor = -1;
};

TBookmarkPanel::TBookmarkPanel(platform::TWindow& host) : platform::TWindow(&host, platform::TWindowKind::Child) {
  List_ = std::make_unique<TBookmarkListBox>(*this);
  List_->SetParentWindow(*this);
}

TBookmarkPanel::~TBookmarkPanel() = default;

TListBoxControl& TBookmarkPanel::List() { return *List_; }

void TBookmarkPanel::OnResize(TSize size) {
  const int32_t margin = ScaleDesignPixels(4);
  List_->SetBounds({margin, margin, std::max(margin, size.Width - margin), std::max(margin, size.Height - margin)});
}

void TBookmarkPanel::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, ToolbarColors().Face);
}

std::vector<int32_t> TBookmarkPanel::ChosenItems() const {
  std::vector<int32_t> out;
  if (Names_.empty()) return out;
  for (std::size_t i = 0; i < List_->Chosen.size() && i < Names_.size(); ++i)
    if (List_->Chosen[i]) out.push_back(static_cast<int32_t>(i));
  return out;
}

int32_t TBookmarkPanel::CurrentItem() const {
  const int32_t index = List_->List().ItemIndex();
  return index >= 0 && index < static_cast<int32_t>(Names_.size()) ? index : -1;
}

String TBookmarkPanel::CurrentName() const {
  const int32_t index = CurrentItem();
  return index < 0 ? String() : Names_[static_cast<std::size_t>(index)];
}

void TBookmarkPanel::ChooseAfterUpdate(const String& name) {
  PendingChoice = name;
  ScrollToChoice = true;
  ItemsValid_ = false;
}

void TBookmarkPanel::UpdateContent() {
  TDoc* doc = GetActiveDoc();
  // A preview shows a bookmark as the selection: the list stays as it is meanwhile.
  if (doc && HoverPreviewState(*doc) != 0) return;
  std::vector<String> names = doc ? BookmarkNameList(*doc) : std::vector<String>{};
  if (ItemsValid_ && names == Names_ && !ScrollToChoice) return;
  TListBoxEx& list = List_->List();
  const String kept = ScrollToChoice ? PendingChoice : CurrentName();
  const int32_t top = list.TopIndex();
  ItemsValid_ = false;
  Names_ = std::move(names);
  std::vector<TListItem> items;
  if (Names_.empty()) items.push_back({kNoBookmarkNotice, 0});
  for (const String& name : Names_) items.push_back({name, 0});
  list.SetItems(std::move(items));
  List_->Usable = !Names_.empty();
  List_->SetEnabled(List_->Usable);
  int32_t current = -1;
  for (std::size_t i = 0; i < Names_.size() && current < 0; ++i)
    if (platform::CompareStrings(Names_[i], kept, true) == 0) current = static_cast<int32_t>(i);
  if (!ScrollToChoice) list.SetTopIndex(top);
  if (current >= 0) list.SetItemIndex(current);
  List_->ChooseOnly(current);
  ScrollToChoice = false;
  PendingChoice.clear();
  ItemsValid_ = true;
  List_->Invalidate();
}

TBookmarkPanel* BookmarkPanelIfMade() { return static_cast<TBookmarkPanel*>(BoardPanelObject(BoardPanel::Bookmarks)); }

void RegisterBookmarkPanel() {
  RegisterListBoardPanel<TBookmarkPanel>(BoardPanel::Bookmarks);
}

}  // namespace qlx
