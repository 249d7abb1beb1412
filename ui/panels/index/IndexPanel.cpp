/*
 * Shows the active document's index entries as a list and answers which of them are current or
 * chosen. UpdateContent compares a fresh set of handles and texts with the stored ones and refills
 * the list when they differ or a choice is pending. A command that changes entries calls
 * ChooseAfterUpdate, which just records its wish; the next update that gets past the preview check
 * carries it out. Row numbers are valid for the stored handles until that refill.
 */
#include "ui/panels/index/IndexPanel.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "ui/document/commands/RangeObjectCommands.h"
#include "ui/panels/board/BoardChoiceList.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/shell/bars/ToolbarColors.h"

#include <algorithm>

namespace qlx {

namespace {

// These two ids must match the ones the index-entry commands claim, or the list's actions would
// not reach them.
constexpr int32_t kGoToIndexEntryCommand = 5320;
constexpr int32_t kDeleteIndexEntriesCommand = 5310;
constexpr const char16_t* kNoIndexEntriesNotice = u"<No index entries in document>";

}  // namespace

// Breaks inside an entry become spaces, one for one, so that each entry stays on a single row.
String IndexEntryDisplayText(StringView code) {
  String text = ParseXEFieldCode(code).Entry;
  for (char16_t& unit : text)
    if (unit == u'\r' || unit == u'\n' || unit == 0x0B) unit = u' ';
  return text;
}

TIndexPanel::TIndexPanel(platform::TWindow& host) : platform::TWindow(&host, platform::TWindowKind::Child) {
  List_ = std::make_unique<TBoardChoiceList>(kGoToIndexEntryCommand, kDeleteIndexEntriesCommand, [this](TDoc& doc, int32_t row) {
    // An empty list still shows the notice as row 0, which has no entry behind it; the bounds
    // check answers null for that row.
    return row < static_cast<int32_t>(Entries_.size()) ? doc.RangeObjectOf(Entries_[static_cast<std::size_t>(row)]) : nullptr;
  });
  List_->SetParentWindow(*this);
  // The hint stays over its row even where that passes the screen's edge.
  List_->EnableRowHints(false);
}

TIndexPanel::~TIndexPanel() = default;

TListBoxControl& TIndexPanel::List() { return *List_; }
TBoardChoiceList& TIndexPanel::Choices() { return *List_; }

void TIndexPanel::OnResize(TSize size) {
  const int32_t margin = ScaleDesignPixels(4);
  // In a window smaller than its margins the right and bottom edges stop at the left and top ones,
  // so the size never turns negative.
  List_->SetBounds({margin, margin, std::max(margin, size.Width - margin), std::max(margin, size.Height - margin)});
}

void TIndexPanel::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, ToolbarColors().Face);
}

// Passes the number of entries, not of rows shown, as the notice row is no entry.
std::vector<int32_t> TIndexPanel::ChosenItems() const { return List_->ChosenRows(Entries_.size()); }

int32_t TIndexPanel::CurrentItem() const {
  const int32_t index = List_->List().ItemIndex();
  // When the notice is showing, row 0 fails the size test and the answer is -1.
  return index >= 0 && index < static_cast<int32_t>(Entries_.size()) ? index : -1;
}

TObjHandle TIndexPanel::CurrentEntry() const {
  const int32_t index = CurrentItem();
  return index < 0 ? kNoObject : Entries_[static_cast<std::size_t>(index)];
}

// Changes nothing on screen by itself. Clearing ItemsValid_ marks the rows as out of date, which
// makes go to refuse them, and ScrollToChoice forces a refill even if the entries are the same.
void TIndexPanel::ChooseAfterUpdate(TObjHandle entry) {
  PendingChoice = entry;
  ScrollToChoice = true;
  ItemsValid_ = false;
}

void TIndexPanel::UpdateContent() {
  TDoc* doc = GetActiveDoc();
  // A preview shows an entry as the selection: the list stays as it is meanwhile.
  if (doc && HoverPreviewState(*doc) != 0) return;
  std::vector<TObjHandle> entries;
  std::vector<String> texts;
  if (doc)
    for (TObjHandle entry : CollectIndexEntries(*doc, SortIndexEntriesByName()))
      if (const TField* field = doc->RangeObjectOf(entry)) {
        // Added in pairs, so Texts_[i] is the text of Entries_[i]; a handle that no longer leads
        // to a field is left out of both.
        entries.push_back(entry);
        texts.push_back(IndexEntryDisplayText(field->Code));
      }
  // With nothing changed the list is not refilled, which keeps the user's scroll position and
  // chosen rows.
  if (ItemsValid_ && entries == Entries_ && texts == Texts_ && !ScrollToChoice) return;
  TListBoxEx& list = List_->List();
  // The current entry and the scroll position must be read before the new lists move in, since
  // CurrentEntry looks its row up in Entries_.
  const TObjHandle kept = ScrollToChoice ? PendingChoice : CurrentEntry();
  const int32_t top = list.TopIndex();
  ItemsValid_ = false;
  Entries_ = std::move(entries);
  Texts_ = std::move(texts);
  std::vector<TListItem> items;
  if (Entries_.empty()) items.push_back({kNoIndexEntriesNotice, 0});
  for (const String& text : Texts_) items.push_back({text, 0});
  list.SetItems(std::move(items));
  List_->Usable = !Entries_.empty();
  List_->SetEnabled(List_->Usable);
  const auto found = std::find(Entries_.begin(), Entries_.end(), kept);
  const int32_t keptRow = kept != kNoObject && found != Entries_.end() ? static_cast<int32_t>(found - Entries_.begin()) : -1;
  // A list of entries always has a current one, for the panel's commands to act on.
  const int32_t current = keptRow >= 0 || Entries_.empty() ? keptRow : 0;
  // The old scroll position is put back for an ordinary refresh, but not when a particular entry
  // was asked for.
  if (!ScrollToChoice) list.SetTopIndex(top);
  if (current >= 0) list.SetItemIndex(current);
  List_->ChooseOnly(current);
  ScrollToChoice = false;
  PendingChoice = kNoObject;
  ItemsValid_ = true;
  List_->Invalidate();
}

// The cast relies on the registration below, which ties this board panel to TIndexPanel. Callers
// must be ready for null when the panel has not been made.
TIndexPanel* IndexPanelIfMade() { return static_cast<TIndexPanel*>(BoardPanelObject(BoardPanel::Index)); }

void RegisterIndexPanel() { RegisterListBoardPanel<TIndexPanel>(BoardPanel::Index); }

}  // namespace qlx
