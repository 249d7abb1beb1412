/*
 * Runs the modeless Go To window, which counts objects of a chosen kind and moves the caret of the
 * target document to one of them. CountGoToObjects tells where the caret stands and how many
 * objects there are, GoToTargetIndex turns the typed text into a zero-based index,
 * GoToObjectPosition turns that into a text position, and MoveCaret goes there. Counting and
 * locating must number the objects alike, so they share helpers. The document can change between
 * two clicks, so the view and the counts are fetched again for each action. One static pointer
 * owns the window.
 */
#include "ui/dialogs/edit/GoToDialog.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "platform/Unicode.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/FormControls.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <optional>
#include <array>
#include <charconv>

namespace qlx {
namespace {

using platform::TControlKind;

// Indexed by the GoToKind value itself, as are the prompts below; both tables must keep the order
// of those values.
constexpr std::array<const char*, 8> kGoToItems = {"Page",     "Section",  "Paragraph", "Line",
                                                   "Bookmark", "Footnote", "Endnote",   "Table"};
constexpr std::array<const char*, 8> kGoToPrompts = {
    "&Enter page number:", "&Enter section number:",  "&Enter paragraph number:", "&Enter line number:",
    "&Choose bookmark:",   "&Enter footnote number:", "&Enter endnote number:",   "&Enter table number:"};

bool BookmarksSortedByName() { return (LoadSaveOptions().Flags & kLoadSaveSortBookmarksByName) != 0; }

// Returns the owning pointer by reference so that callers can fill, replace or reset it. It holds
// nothing until the dialog is first shown.
std::unique_ptr<TGoToForm>& GoToWindow() {
  static std::unique_ptr<TGoToForm> window;
  return window;
}

// Asks for lines of the body area only. Counting lines, finding a line and finding a page's start
// all go through here, which keeps their numbering the same.
std::vector<TLinePlace> BodyLinesOfPage(TDocView& view, int32_t page) { return PageLines(view, page, {BoxArea::Body}); }

// Paragraphs with text of their own count; empty ones (only their mark) do not.
// Paragraphs hidden from the view (under a collapsed heading) are not counted either.
bool IsCountedParagraph(TDoc& doc, int32_t par) {
  if (doc.GetStoryOfParagraph(par) == TStory::HeadersFooters || doc.Paragraph(par).Length <= 1) return false;
  // The hidden test is an optional hook; where none is set, no paragraph is treated as hidden.
  const auto& hidden = TextBoundaryServices().IsParagraphHidden;
  return !hidden || !hidden(doc, par);
}

// The window's first place: centred over the main window, its bottom edge one status-bar
// height above the main window's.
void PlaceGoToWindow(platform::TForm& form) {
  TDocumentHost* host = GetDocumentHost();
  if (!host) return;
  platform::TWindow& main = host->HostWindow();
  const TSize client = main.ClientSize();
  const TPoint origin = main.ClientToScreen({0, 0});
  const TSize size = form.ClientSize();
  const platform::TWindow* shownBar = host->ShownStatusBar();
  // Without a status bar shown, the window sits on the lower edge of the client area.
  const int32_t statusBar = shownBar ? shownBar->ClientSize().Height : 0;
  // With the client area's bottom at 900 on the screen, a status bar of 20 and a window 102 high,
  // the top comes to 900 - 102 - 40 = 758, so the window ends at 860.
  form.MoveTo({origin.X + (client.Width - size.Width) / 2, origin.Y + client.Height - size.Height - 2 * statusBar});
}

int32_t SectionIndexOfCaret(TDoc& doc) {
  const std::vector<TSection*>& sections = doc.SectionsInOrder();
  const auto found = std::find(sections.begin(), sections.end(), doc.GetSectionOfParagraph(doc.Caret.Par));
  // A section that isn't in the list counts as the first.
  return found == sections.end() ? 0 : int32_t(found - sections.begin());
}

// The notes of one kind (their containers in the note story), in the order of that story.
std::vector<const TField*> NotesOfKind(TDoc& doc, uint8_t noteKind) {
  // Brings the range objects up to date before they are read. The result holds plain pointers to
  // objects the document owns, so it is meant for use at once and not for keeping across edits.
  UpdateRangeObjects(doc);
  std::vector<const TField*> notes;
  // Containers without a linked field are left out; callers follow Linked() without testing it.
  for (const auto& field : doc.RangeObjects())
    if (field->Kind == TRangeKind::NoteContainer && field->NoteKind == noteKind && field->Linked())
      notes.push_back(field.get());
  std::stable_sort(notes.begin(), notes.end(),
                   [](const TField* a, const TField* b) { return ComparePos(a->Range.Start, b->Range.Start) < 0; });
  return notes;
}

// Both ends belong to the range, so a caret directly behind the last character still counts as
// inside.
bool RangeHolds(const TDocRange& range, const TDocPos& pos) {
  return ComparePos(range.Start, pos) <= 0 && ComparePos(pos, range.End) <= 0;
}

// The tables of the main text and the notes, by their first paragraph, in document order.
std::vector<int32_t> TableStarts(TDoc& doc) {
  std::vector<int32_t> starts;
  for (int32_t par = 0; par < doc.ParagraphCount(); ++par) {
    if (doc.GetStoryOfParagraph(par) == TStory::HeadersFooters || !IsTableParagraph(doc, par)) continue;
    const TDocRange table = TableRangeOfParagraph(doc, par);
    starts.push_back(table.Start.Par);
    // Jumps to the table's last paragraph, so that each table is listed once: one spanning 4 to 9
    // sets par to 9 and the search goes on at 10. The maximum keeps par from moving backwards,
    // which could repeat the loop forever.
    par = std::max(par, table.End.Par);
  }
  return starts;
}

// The start of a laid-out line, on that line: where a paragraph runs on from the line before,
// the same place in the text is also that line's end, and the line word tells them apart.
TDocPos GoToLineStartPos(const TLine& line) { return TDocPos{line.Par->GetIndex(), line.Start, 0, line.Index}; }

// Null when there is no target document, no dispatcher or no form for the document. Asked afresh
// for each action, because the window stays open while the target can change.
TDocView* TargetView() {
  TDoc* doc = GetCommandTargetDoc();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDocForm* form = doc && dispatcher ? dispatcher->FormOf(*doc) : nullptr;
  return form ? &form->View() : nullptr;
}

}  // namespace

// Current is the zero-based place of the caret's object and stays below zero when the caret is at
// none; Maximum is the number of objects. For pages and lines the layout is completed first, which
// GoToObjectPosition relies on.
TGoToCount CountGoToObjects(TDocView& view, int32_t kind) {
  TDoc& doc = view.Doc;
  TGoToCount count;
  switch (kind) {
    case GoToKind::Page: {
      PaginateToEnd(doc);
      view.SyncArrangement();
      // A copy, so that locating it leaves the document's own caret alone; its page is used only
      // if the position was found.
      TDocPos caret = doc.Caret;
      if (LocatePos(view, caret)) count.Current = caret.Page;
      count.Maximum = DocLayout(doc).PageCount();
      break;
    }
    case GoToKind::Section:
      count.Current = SectionIndexOfCaret(doc);
      count.Maximum = int32_t(doc.SectionsInOrder().size());
      break;
    case GoToKind::Paragraph:
      count.Current = 0;
      for (int32_t par = 0; par < doc.ParagraphCount(); ++par) {
        if (!IsCountedParagraph(doc, par)) continue;
        // Counts the paragraphs before the caret's, which gives the index of that paragraph if it
        // is a counted one. With paragraphs 0, 2 and 3 counted and the caret in 2, Current is 1.
        if (par < doc.Caret.Par) ++count.Current;
        ++count.Maximum;
      }
      // A caret behind the last counted paragraph would get an index one too high, 5 of 5 for
      // example; it is held at 4. With nothing counted the result is 0.
      count.Current = std::min(count.Current, std::max(0, count.Maximum - 1));
      break;
    case GoToKind::Line: {
      PaginateToEnd(doc);
      view.SyncArrangement();
      TDocPos caret = doc.Caret;
      const TLine* caretLine = nullptr;
      // The line number is checked against the paragraph's lines before it is used as an index. If
      // it doesn't fit, caretLine stays null and the count goes on without a current line.
      if (LocatePos(view, caret) && caret.Line >= 0 && caret.Line < int32_t(doc.Paragraph(caret.Par).Lines.size()))
        caretLine = doc.Paragraph(caret.Par).Lines[size_t(caret.Line)];
      for (int32_t page = 0; page < DocLayout(doc).PageCount(); ++page)
        for (const TLinePlace& place : BodyLinesOfPage(view, page)) {
          // Lines are told apart by address. Maximum holds the number of lines passed so far,
          // which is this line's zero-based index.
          if (place.Line == caretLine) count.Current = count.Maximum;
          ++count.Maximum;
        }
      break;
    }
    case GoToKind::Bookmark: count.Maximum = int32_t(BookmarkNameList(doc).size()); break;
    case GoToKind::Footnote:
    case GoToKind::Endnote: {
      // The caret belongs to a note while it stands at its reference mark or in its text.
      const std::vector<const TField*> notes = NotesOfKind(doc, kind == GoToKind::Footnote ? kFootnote : kEndnote);
      count.Maximum = int32_t(notes.size());
      // Searches from the end and stops at the first hit. Since RangeHolds includes both ends, two
      // neighbouring notes can share a position, and the later one then wins.
      for (int32_t i = count.Maximum - 1; i >= 0 && count.Current < 0; --i)
        if (RangeHolds(notes[size_t(i)]->Range, doc.Caret) || RangeHolds(notes[size_t(i)]->Linked()->Range, doc.Caret))
          count.Current = i;
      break;
    }
    case GoToKind::Table: {
      // Before the first table the caret is at none of them, so Next goes to the first one.
      const std::vector<int32_t> starts = TableStarts(doc);
      count.Maximum = int32_t(starts.size());
      // The last table that starts at or before the caret wins, even if the caret is already
      // behind it. With tables at 3 and 10, a caret in paragraph 7 gives index 0.
      for (int32_t i = 0; i < count.Maximum; ++i)
        if (starts[size_t(i)] <= doc.Caret.Par) count.Current = i;
      break;
    }
    default: break;
  }
  return count;
}

// Takes the zero-based index and gives no position if there is nothing to go to. It doesn't
// complete the layout itself: for pages and lines, CountGoToObjects has to run first, as both
// click handlers make sure.
std::optional<TDocPos> GoToObjectPosition(TDocView& view, int32_t kind, int32_t index, bool backward) {
  TDoc& doc = view.Doc;
  if (index < 0) return std::nullopt;
  switch (kind) {
    case GoToKind::Page: {
      const int32_t pages = DocLayout(doc).PageCount();
      // Too high an index starts at the last page. A page without body lines is passed over in the
      // direction of travel, so Previous doesn't bounce back to the page it came from.
      for (int32_t page = std::min(index, pages - 1); page >= 0 && page < pages; page += backward ? -1 : 1) {
        const std::vector<TLinePlace> lines = BodyLinesOfPage(view, page);
        if (!lines.empty()) return GoToLineStartPos(*lines.front().Line);
      }
      return std::nullopt;
    }
    case GoToKind::Section: {
      const std::vector<TSection*>& sections = doc.SectionsInOrder();
      if (index >= int32_t(sections.size())) return std::nullopt;
      return TDocPos{sections[size_t(index)]->FirstPar, 0};
    }
    case GoToKind::Paragraph: {
      int32_t counted = 0, last = 0;
      for (int32_t par = 0; par < doc.ParagraphCount(); ++par) {
        // Follows only the main text, so the fallback below can't land in a note or a header.
        if (doc.GetStoryOfParagraph(par) == TStory::Main) last = par;
        if (!IsCountedParagraph(doc, par)) continue;
        if (counted++ == index) return TDocPos{par, 0};
      }
      // Past the end: the last paragraph of the text.
      return TDocPos{last, 0};
    }
    case GoToKind::Line: {
      int32_t seen = 0;
      // The same walk as in CountGoToObjects, so an index found there names the same line here.
      for (int32_t page = 0; page < DocLayout(doc).PageCount(); ++page)
        for (const TLinePlace& place : BodyLinesOfPage(view, page))
          if (seen++ == index) return GoToLineStartPos(*place.Line);
      return std::nullopt;
    }
    case GoToKind::Footnote:
    case GoToKind::Endnote: {
      const std::vector<const TField*> notes = NotesOfKind(doc, kind == GoToKind::Footnote ? kFootnote : kEndnote);
      if (index >= int32_t(notes.size())) return std::nullopt;
      // The listed field is the container in the note story; the caret goes to its linked
      // reference mark instead.
      return notes[size_t(index)]->Linked()->Range.Start;
    }
    case GoToKind::Table: {
      const std::vector<int32_t> starts = TableStarts(doc);
      if (index >= int32_t(starts.size())) return std::nullopt;
      return TDocPos{starts[size_t(index)], 0};
    }
    default: return std::nullopt;
  }
}

// Typed numbers start at 1, the result at 0. With Current 4 and Maximum 10, an empty text gives 5,
// "3" gives 2, "+3" gives 7 and "-9" gives 0. On refusal the error text is set and no index
// returned.
std::optional<int32_t> GoToTargetIndex(const std::string& text, const TGoToCount& count, std::string& error) {
  if (text.empty()) return count.Current + 1;
  const char sign = text[0] == '+' || text[0] == '-' ? text[0] : '\0';
  const std::string digits = sign ? text.substr(1) : text;
  int32_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The end pointer must reach the end of the text, which refuses "12a"; a number too large for 32
  // bits sets ec. A second minus sign, as in "--5", is parsed as a negative number and fails the
  // range test below.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    error = "The specified number is invalid.";
    return std::nullopt;
  }
  // The limit is at least 1, so the message never offers a range from 1 to 0. It applies to the
  // amount of a relative step as well.
  if (n < 1 || n > std::max(1, count.Maximum)) {
    error = "The number must be between 1 and " + std::to_string(std::max(1, count.Maximum)) + ".";
    return std::nullopt;
  }
  // Relative numbers are held at the first and the last object instead of being refused.
  if (sign == '-') return std::max(0, count.Current - n);
  // With no objects this gives -1, which GoToObjectPosition answers with no position.
  if (sign == '+') return std::min(count.Maximum - 1, count.Current + n);
  return n - 1;
}

// ---------------------------------------------------------------------------- the window

TGoToForm::TGoToForm() {
  platform::TFormSpec spec;
  spec.Name = "GoToForm";
  spec.Caption = "Go To";
  spec.ClientSize = {417, 102};
  spec.Buttons = 0;
  spec.HelpContext = 6100;
  // The number field and the bookmark list share one rectangle; UpdateControls shows one of them
  // at a time.
  spec.Controls = {
      platform::FormControl("GoToLbl", TControlKind::Label, "G&o to:", {8, 8, 150, 22}),
      platform::FormControl("GoToLstBx", TControlKind::ListBox, "", {8, 24, 150, 94}),
      platform::FormControl("NumLbl", TControlKind::Label, kGoToPrompts[0], {160, 8, 408, 22}),
      platform::FormControl("NumUpDnEdt", TControlKind::Edit, "", {160, 24, 408, 45}),
      platform::FormControl("NameCmbBx", TControlKind::ComboBox, "", {160, 24, 408, 45}),
      platform::FormControl("SortByLbl", TControlKind::Label, "&Sort bookmarks by:", {160, 50, 272, 66}),
      platform::FormControl("SortByNameRadBtn", TControlKind::RadioButton, "Na&me", {274, 48, 334, 66}),
      platform::FormControl("SortByLocatRadBtn", TControlKind::RadioButton, "&Location", {336, 48, 408, 66}),
      platform::FormControl("PrevBtn", TControlKind::Button, "&Previous", {160, 70, 240, 94}),
      platform::FormControl("GoToBtn", TControlKind::Button, "&Next", {248, 70, 328, 94}),
      platform::FormControl("CloseBtn", TControlKind::Button, "Close", {336, 70, 408, 94}),
  };
  // These two positions in the list above are GoToBtn and CloseBtn; a control inserted before them
  // shifts the numbers.
  spec.Controls[9].Default = true;
  spec.Controls[10].ModalResult = platform::FormResult::Cancel;
  platform::TWindow* owner = GetHostWindow();
  Form_ = std::make_unique<platform::TForm>(spec, owner);
  Form_->OnChange = [this](const std::string& name) {
    // Set while the window changes its own controls, so that only the user's changes are acted on
    // here.
    if (Updating) return;
    // A number typed for one kind means nothing for another, so a new kind starts with an empty
    // field, which stands for Next.
    if (name == "GoToLstBx") Form_->SetText("NumUpDnEdt", "");
    if (name == "GoToLstBx" || name == "NumUpDnEdt") UpdateControls();
    if (name == "SortByNameRadBtn" || name == "SortByLocatRadBtn") SortChanged();
  };
  // Active, the window shows the document as it is now and keeps its caret in sight.
  Form_->OnActivate = [this] {
    UpdateControls();
    ShowInactiveCaret();
  };
  Form_->OnDeactivate = [] { HideInactiveCaret(); };
  Form_->OnClick = [this](const std::string& name) {
    if (name == "GoToBtn") GoClick();
    if (name == "PrevBtn") PreviousClick();
    // The radio buttons are listened to here and in OnChange; SortChanged ignores a call that
    // finds the setting already in place.
    if (name == "SortByNameRadBtn" || name == "SortByLocatRadBtn") SortChanged();
  };
  UpdateControls();
}

TGoToForm::~TGoToForm() = default;

// A list row isn't a kind by itself: without the Page item, row 0 is Section. With no usable row
// the answer is Section, which both forms of the list contain.
int32_t TGoToForm::Kind() const {
  const int32_t item = Form_->Value("GoToLstBx");
  return item >= 0 && item < int32_t(Kinds.size()) ? Kinds[size_t(item)] : GoToKind::Section;
}

// The first update makes the list fit the view so that the kind can be looked up in it. Selecting
// the row is done with change events ignored, so the second update sets prompt and buttons for the
// new kind. A kind not on offer, such as Page in a draft view, gives the first row.
void TGoToForm::SelectKind(int32_t kind) {
  UpdateControls();
  const auto found = std::find(Kinds.begin(), Kinds.end(), kind);
  Updating = true;
  Form_->SetValue("GoToLstBx", found == Kinds.end() ? 0 : int32_t(found - Kinds.begin()));
  Updating = false;
  UpdateControls();
}

void TGoToForm::UpdateControls() {
  TDocView* view = TargetView();
  // Pages exist only in Print Layout: the item goes in the draft views and comes back on top.
  const bool pages = !view || view->Doc.ViewMode == 0;
  std::vector<int32_t> kinds;
  for (int32_t kind = pages ? GoToKind::Page : GoToKind::Section; kind <= GoToKind::Table; ++kind) kinds.push_back(kind);
  Updating = true;
  // The list is rebuilt only when its kinds differ, which leaves the selection alone on ordinary
  // refreshes.
  if (kinds != Kinds) {
    // Read before Kinds is replaced, since Kind() interprets the row by the old list. Bookmark,
    // for example, is row 4 with Page on top and row 3 without it.
    const int32_t chosen = Kinds.empty() ? GoToKind::Section : Kind();
    Kinds = kinds;
    std::vector<std::string> items;
    for (int32_t kind : Kinds) items.push_back(kGoToItems[size_t(kind)]);
    Form_->SetItems("GoToLstBx", items);
    const auto found = std::find(Kinds.begin(), Kinds.end(), chosen);
    Form_->SetValue("GoToLstBx", found == Kinds.end() ? 0 : int32_t(found - Kinds.begin()));
  }
  Updating = false;
  const int32_t kind = Kind();
  Form_->SetText("NumLbl", kGoToPrompts[size_t(kind)]);
  const bool bookmarks = kind == GoToKind::Bookmark;
  for (const char* name : {"NameCmbBx", "SortByLbl", "SortByNameRadBtn", "SortByLocatRadBtn"})
    Form_->SetVisible(name, bookmarks);
  Form_->SetVisible("NumUpDnEdt", !bookmarks);
  Updating = true;
  Form_->SetValue(BookmarksSortedByName() ? "SortByNameRadBtn" : "SortByLocatRadBtn", 1);
  Updating = false;
  // Bookmarks are chosen by name, so there is no Previous and no counting; the rest of the method
  // is for numbered kinds.
  if (bookmarks) {
    RefillBookmarkNames(view);
    Form_->SetEnabled("PrevBtn", false);
    Form_->SetText("GoToBtn", "&Go");
    Form_->SetEnabled("GoToBtn", view && !BookmarkNames.empty());
    return;
  }
  // Without a view the default count is used, and the tests for view below keep both buttons
  // disabled.
  const TGoToCount count = view ? CountGoToObjects(*view, kind) : TGoToCount{};
  const bool empty = Form_->Text("NumUpDnEdt").empty();
  // Notes and tables may be missing altogether: then there is nothing to go to.
  const bool none = (kind == GoToKind::Footnote || kind == GoToKind::Endnote || kind == GoToKind::Table) &&
                    count.Maximum == 0;
  // Previous works from the caret only, so it needs an empty number field and at least one object
  // before the current one.
  Form_->SetEnabled("PrevBtn", view && empty && count.Current >= 1);
  Form_->SetText("GoToBtn", empty || none ? "&Next" : "&Go");
  // With an empty field the button goes dark at the last object: at Current 9 of 10, 9 < 9 fails.
  // Any typed text enables it, and GoClick checks the text.
  Form_->SetEnabled("GoToBtn", view && !none && (!empty || count.Current < count.Maximum - 1));
}

// The name list is filled again only when the names or their order changed, so the user's
// choice stays while the window refreshes; a new list starts at its first name.
void TGoToForm::RefillBookmarkNames(TDocView* view) {
  std::vector<String> names = view ? BookmarkNameList(view->Doc) : std::vector<String>{};
  if (names == BookmarkNames) return;
  BookmarkNames = std::move(names);
  std::vector<std::string> items;
  for (const String& name : BookmarkNames) items.push_back(platform::Utf16ToUtf8(name));
  Updating = true;
  Form_->SetItems("NameCmbBx", items);
  // An empty list has no selection, marked by -1; GoToChosenBookmark turns that value away.
  Form_->SetValue("NameCmbBx", items.empty() ? -1 : 0);
  Updating = false;
}

void TGoToForm::SortChanged() {
  const bool byName = Form_->Value("SortByNameRadBtn") != 0;
  // Also ends the second of two events raised by one click on a radio button.
  if (byName == BookmarksSortedByName()) return;
  if (byName) LoadSaveOptions().Flags |= kLoadSaveSortBookmarksByName;
  else LoadSaveOptions().Flags &= ~kLoadSaveSortBookmarksByName;
  RequestUIUpdate();
  UpdateControls();
}

void TGoToForm::GoToChosenBookmark() {
  TDoc* doc = GetCommandTargetDoc();
  const int32_t chosen = Form_->Value("NameCmbBx");
  // The row is an index into BookmarkNames, which was filled together with the list, so the
  // original name is used and not its converted text.
  if (!doc || chosen < 0 || chosen >= int32_t(BookmarkNames.size())) return;
  // The form follows the caret only if the jump succeeded; the controls are refreshed either way.
  if (GoToBookmark(*doc, BookmarkNames[size_t(chosen)], true))
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
      if (TDocForm* form = dispatcher->FormOf(*doc)) form->AfterCaretMove();
  UpdateControls();
  Form_->FocusControl("NameCmbBx");
}

void TGoToForm::MoveCaret(const TDocPos& pos) {
  TDoc* doc = GetCommandTargetDoc();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDocForm* form = doc && dispatcher ? dispatcher->FormOf(*doc) : nullptr;
  if (!form) return;
  // The caret this window keeps visible is taken down while it moves, and shown at its new
  // place only after the move has scrolled it into view.
  HideInactiveCaret();
  // The line goes along with the offset: at a wrapped line's start the same offset is also the end
  // of the line above.
  SetCaretAtParChar(form->View(), pos.Par, pos.Offset, CaretSet::ClearSelection, pos.Line);
  form->AfterCaretMove();
  ShowInactiveCaret();
}

void TGoToForm::GoClick() {
  TDocView* view = TargetView();
  if (!view) return;
  const int32_t kind = Kind();
  if (kind == GoToKind::Bookmark) {
    GoToChosenBookmark();
    return;
  }
  // Counted again and not taken from the last refresh, because the document may have been edited
  // since; for pages and lines this also completes the layout.
  const TGoToCount count = CountGoToObjects(*view, kind);
  std::string error;
  const std::optional<int32_t> index = GoToTargetIndex(Form_->Text("NumUpDnEdt"), count, error);
  // The text stays in the field and gets the focus, ready to be corrected.
  if (!index) {
    ShowWarning(error);
    Form_->FocusControl("NumUpDnEdt");
    return;
  }
  // Without a position the caret stays where it is and no message appears.
  if (const std::optional<TDocPos> pos = GoToObjectPosition(*view, kind, *index)) MoveCaret(*pos);
  UpdateControls();
  Form_->FocusControl("NumUpDnEdt");
}

void TGoToForm::PreviousClick() {
  TDocView* view = TargetView();
  if (!view) return;
  const int32_t kind = Kind();
  if (kind == GoToKind::Bookmark) return;
  const TGoToCount count = CountGoToObjects(*view, kind);
  // Steps back from the caret's object, whatever the number field holds. From the first object the
  // index becomes -1, which yields no position.
  if (const std::optional<TDocPos> pos = GoToObjectPosition(*view, kind, count.Current - 1, true)) MoveCaret(*pos);
  UpdateControls();
  Form_->FocusControl("NumUpDnEdt");
}

// Handles three cases: a first showing is placed by PlaceGoToWindow, a reopened window returns to
// its old place, and one still open stays where it is and only changes its kind.
void ShowGoToDialog(int32_t kind) {
  std::unique_ptr<TGoToForm>& window = GoToWindow();
  // A closed window opens made afresh, laid out at the interface font of now, where it stood.
  std::optional<TPoint> stood;
  if (window && !window->Form().IsOpen()) {
    // The position has to be read before the reset destroys the window.
    stood = window->Form().ScreenPosition();
    window.reset();
  }
  const bool made = !window;
  if (made) window = std::make_unique<TGoToForm>();
  // Comes before opening, so the window appears with the right list, prompt and buttons.
  window->SelectKind(kind);
  if (!window->Form().IsOpen()) window->Form().Open();
  if (stood) window->Form().MoveTo(*stood);
  else if (made) PlaceGoToWindow(window->Form());
  window->Form().FocusControl(window->Kind() == GoToKind::Bookmark ? "NameCmbBx" : "NumUpDnEdt");
}

// Null until the dialog is first shown. The pointer doesn't own the window and ends with
// FreeGoToDialog or when a closed window is made anew.
TGoToForm* GoToDialog() { return GoToWindow().get(); }

void FreeGoToDialog() { GoToWindow().reset(); }

}  // namespace qlx
