/*
 * Keeps a list of the active document's bookmark names in step with that document and answers
 * which of them are chosen. UpdateContent fetches the names and rebuilds the rows when they differ
 * from Names_, when ItemsValid_ is false or when ChooseAfterUpdate left a choice waiting. Row i
 * stands for Names_[i], and the list's lookup callback, ChosenItems and CurrentItem rely on that
 * match. With no bookmarks one notice row is listed while Names_ stays empty, so the row counts as
 * no bookmark.
 */
#include "ui/panels/bookmarks/BookmarkPanel.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Locale.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/panels/board/BoardChoiceList.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/shell/bars/ToolbarColors.h"
#include "ui/commands/CommandManager.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr int32_t kDeleteBookmarkCommand = 4533;
constexpr int32_t kGoToBookmarkCommand = 4530;
constexpr const char16_t* kNoBookmarkNotice = u"<No bookmark in document>";

}  // namespace

TBookmarkPanel::TBookmarkPanel(platform::TWindow& host) : platform::TWindow(&host, platform::TWindowKind::Child) {
  // The bookmark is looked up by name at the moment of use, so no bookmark pointer is held between
  // updates. A row past the end of Names_, such as the notice row, gives null.
  List_ = std::make_unique<TBoardChoiceList>(kGoToBookmarkCommand, kDeleteBookmarkCommand, [this](TDoc& doc, int32_t row) {
    return row < static_cast<int32_t>(Names_.size()) ? FindBookmarkByName(doc, Names_[static_cast<std::size_t>(row)]) : nullptr;
  });
  List_->SetParentWindow(*this);
  // A name too wide for the panel shows whole over its row, moved left where it would pass the
  // screen's right edge (a board docked on the right).
  List_->EnableRowHints(true);
}

TBookmarkPanel::~TBookmarkPanel() = default;

TListBoxControl& TBookmarkPanel::List() { return *List_; }
TBoardChoiceList& TBookmarkPanel::Choices() { return *List_; }

void TBookmarkPanel::OnResize(TSize size) {
  const int32_t margin = ScaleDesignPixels(4);
  List_->SetBounds({margin, margin, std::max(margin, size.Width - margin), std::max(margin, size.Height - margin)});
}

void TBookmarkPanel::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, ToolbarColors().Face);
}

std::vector<int32_t> TBookmarkPanel::ChosenItems() const {
  return List_->ChosenRows(Names_.size());
}

int32_t TBookmarkPanel::CurrentItem() const {
  const int32_t index = List_->List().ItemIndex();
  // With no bookmarks the notice stands at row 0 while Names_ has size 0, so 0 < 0 fails and the
  // answer is -1.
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
  // A waiting choice forces the rebuild even when the names are unchanged, since the selection
  // still has to move.
  if (ItemsValid_ && names == Names_ && !ScrollToChoice) return;
  TListBoxEx& list = List_->List();
  // Read before Names_ is replaced, because CurrentName looks the current row up in the old names.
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
  // The old scroll position is put back only for a plain refresh; with a waiting choice, selecting
  // the item decides what is in view.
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
