// The "Go To" window: a tool window, made once and kept, that moves the caret of the active
// document to a page, section, paragraph, line, footnote, endnote or table, by number, by a
// number relative to the caret's own ("+2", "-1"), or one step forward or back, and to a
// bookmark chosen by name. The counting and the targets are
// separate from the window so that the status bar and tests use the same numbers.
#pragma once

#include "engine/model/document/DocPos.h"
#include "platform/Forms.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qlx {

class TDocView;

// The objects the window moves by (the numbers its list items carry).
namespace GoToKind {
inline constexpr int32_t Page = 0, Section = 1, Paragraph = 2, Line = 3, Bookmark = 4, Footnote = 5, Endnote = 6,
                         Table = 7;
}

// Where the caret is among the objects of a kind (0-based, -1 in none) and how many exist.
struct TGoToCount {
  int32_t Current = -1;
  int32_t Maximum = 0;
};
TGoToCount CountGoToObjects(TDocView& view, int32_t kind);
// The position of object `index` (0-based): a page's first line start (searching forward,
// or backward, for a page that holds lines), a section's or paragraph's start, a line's start,
// a note's reference mark, a table's first paragraph. Bookmarks go by name, not here.
std::optional<TDocPos> GoToObjectPosition(TDocView& view, int32_t kind, int32_t index, bool backward = false);
// The target index for the number text: empty is the next object, "n" object n, "+n" and
// "-n" relative to the current one (clamped to the first and last). Nothing for a text that
// is not a number within 1..maximum; `error` then holds the message to show.
std::optional<int32_t> GoToTargetIndex(const std::string& text, const TGoToCount& count, std::string& error);

// Shows the window (made on first use) with the kind chosen, focused on the number.
void ShowGoToDialog(int32_t kind);
class TGoToForm {
 public:
  TGoToForm();
  ~TGoToForm();
  platform::TForm& Form() { return *Form_; }
  // Chooses the list item of the kind (the first item when the view has none) and updates.
  void SelectKind(int32_t kind);
  int32_t Kind() const;
  // The list, the prompt, the buttons' captions and states for the active document.
  void UpdateControls();

 private:
  void GoClick();
  void PreviousClick();
  void MoveCaret(const TDocPos& pos);
  void GoToChosenBookmark();
  void SortChanged();
  void RefillBookmarkNames(TDocView* view);
  std::vector<int32_t> Kinds;  // the kind of each list item
  std::vector<String> BookmarkNames;  // the names the name list shows, in its order
  std::unique_ptr<platform::TForm> Form_;
  bool Updating = false;
};
// The window while it exists (tests drive it by its controls' names).
TGoToForm* GoToDialog();
// Frees the window (at shutdown, before the documents go).
void FreeGoToDialog();

}  // namespace qlx
