/*
 * Runs the find and replace panel of the control board, which lists matches of one or several
 * documents while the user types. Edits go into the shared find session, and NoteChange starts a
 * short wait. RunFindPanelStep then lets CollectResults search in time slices and Refresh show the
 * outcome, with idle passes requested until the documents are done. Link clicks, hover previews,
 * Select All and Replace All work on the matches stored in each document's search state. Updating,
 * Ready, ChangePending and PatternReady decide which events and results count at a given moment.
 */
#include "ui/panels/find/FindPanel.h"

#include "engine/find/CaretCodes.h"
#include "engine/find/FindNext.h"
#include "engine/find/FindSession.h"
#include "engine/find/PanelResults.h"
#include "engine/find/ReplaceCommands.h"
#include "engine/find/SavedSearches.h"
#include "engine/find/SearchScope.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/Application.h"
#include "platform/FormControls.h"
#include "platform/PopupMenu.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/panels/HyperBoxWindow.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/find/FindReplaceForm.h"
#include "ui/panels/find/FindResultsText.h"
#include "ui/panels/find/SavedSearchDialogs.h"
#include "ui/commands/CommandManager.h"

#include <algorithm>

namespace qlx {
namespace {

using platform::TControlKind;

// In unscaled design pixels; the constructor scales it for the screen.
constexpr int32_t kPanelDesignWidth = 280;
// The quiet time after the last change. With edits at 0, 400 and 900 ms, collecting can start at
// about 1900 ms.
constexpr auto kResultsWait = std::chrono::milliseconds(1000);
constexpr int32_t kExpandAllCollapsedCommand = 5813;
// The time allowed for one collecting step, short so that the program can handle input between
// steps.
constexpr auto kCollectionSlice = std::chrono::milliseconds(100);
constexpr auto kAnimationInterval = std::chrono::milliseconds(300);
// Menu ids from here on stand for saved searches and those from kBatchItem on for batches, each
// with its list index added: saved search 2 is 100002, batch 3 is 200003. Command ids must stay
// below both.
constexpr int32_t kSavedSearchItem = 100000;
constexpr int32_t kBatchItem = 200000;



// Ties a format button to the command it runs. The loops over the two tables below count to a
// literal 4, so both must keep four entries.
struct TPanelFormatButton {
  const char* Name;
  const char* Caption;
  int32_t Command;
};
constexpr TPanelFormatButton kPanelFindFormat[] = {
    {"FindFontBtn", "Font", 12001}, {"FindParBtn", "Paragraph", 9001}, {"FindStyleBtn", "Style", 9301}, {"FindLangBtn", "Language", 12441}};
constexpr TPanelFormatButton kPanelReplaceFormat[] = {
    {"RplcFontBtn", "Font", 12002}, {"RplcParBtn", "Paragraph", 9002}, {"RplcStyleBtn", "Style", 9302}, {"RplcLangBtn", "Language", 12442}};

// The bounds are placeholders; ArrangeControls gives the controls their real places.
platform::TControlSpec PanelControl(const char* name, TControlKind kind, const char* caption) {
  return platform::FormControl(name, kind, caption, {0, 0, 10, 10});
}

TDocForm* FormOfDoc(TDoc& doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher ? dispatcher->FormOf(doc) : nullptr;
}

void RepaintDoc(TDoc& doc) {
  if (TDocForm* form = FormOfDoc(doc)) form->RepaintView();
}

// Result links name a document by its index in this list, so the handlers range-check that index
// before using it.
std::vector<TDoc*> OpenDocuments() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher ? dispatcher->Documents() : std::vector<TDoc*>{};
}

}  // namespace

// Builds the form first, then the results box that goes into it, and fills the boxes from the
// session last, when the controls exist.
TFindPanel::TFindPanel(platform::TWindow& host) : platform::TWindow(&host, platform::TWindowKind::Child) {
  platform::TFormSpec spec;
  spec.Name = "FindPanel";
  spec.Caption = "Find/Replace";
  spec.ClientSize = {kPanelDesignWidth, 400};
  spec.Buttons = 0;
  spec.Controls = {
      PanelControl("ScopeCmbBx", TControlKind::ComboBox, ""),
      PanelControl("OptionsBtn", TControlKind::Button, "\u2630"),
      PanelControl("FindLbl", TControlKind::Label, "Find what:"),
      PanelControl("FindCmbBx", TControlKind::ComboBox, ""),
      PanelControl("FindSymBtn", TControlKind::Button, "^"),
      PanelControl("MoreLessBtn", TControlKind::Button, "\u25BE"),
      PanelControl("FindFmtChkBx", TControlKind::CheckBox, "Format"),
      PanelControl("ReplaceLbl", TControlKind::Label, "Replace with:"),
      PanelControl("ReplaceCmbBx", TControlKind::ComboBox, ""),
      PanelControl("ReplaceSymBtn", TControlKind::Button, "^"),
      PanelControl("RplcFmtChkBx", TControlKind::CheckBox, "Format"),
      PanelControl("StatusLbl", TControlKind::Label, ""),
      PanelControl("ResultsBox", TControlKind::Custom, ""),
      PanelControl("SelectAllBtn", TControlKind::Button, "Select All"),
      PanelControl("ReplaceAllBtn", TControlKind::Button, "Replace All"),
      // Enter in the boxes presses this invisible default button.
      PanelControl("EnterBtn", TControlKind::Button, ""),
  };
  for (const TPanelFormatButton* side : {kPanelFindFormat, kPanelReplaceFormat})
    for (int i = 0; i < 4; ++i) spec.Controls.push_back(PanelControl(side[i].Name, TControlKind::Button, side[i].Caption));
  for (auto& c : spec.Controls) {
    if (c.Name == "FindCmbBx" || c.Name == "ReplaceCmbBx") c.Editable = true;
    if (c.Name == "StatusLbl") c.WordWrap = true;
    if (c.Name == "EnterBtn") c.Default = true;
  }
  Form_ = std::make_unique<platform::TForm>(spec, nullptr);
  Form_->OnClick = [this](const std::string& name) { OnClick(name); };
  Form_->OnChange = [this](const std::string& name) { OnChange(name); };
  // Esc leaves the panel for the document; the panel itself stays.
  Form_->OnCloseQuery = [] {
    // Closing is refused by returning false, and the focus moves to the active document if it has
    // a window.
    if (TDoc* doc = GetActiveDoc())
      if (TDocForm* form = FormOfDoc(*doc)) form->SetFocus();
    return false;
  };
  Form_->SetHint("OptionsBtn", "Search options");
  Form_->SetHint("FindSymBtn", "Add special symbol");
  Form_->SetHint("ReplaceSymBtn", "Add special symbol");
  Results_ = std::make_unique<THyperBoxWindow>(nullptr);
  Results_->Box().OnLinkClick = [this](const THyperBoxHLink& link, TPoint, bool) { ResultLinkClick(link); };
  Results_->Box().OnLinkHint = [this](const THyperBoxHLink& link, std::string& text) { return ResultLinkHint(link, text); };
  Results_->Box().OnHotLinkChange = [this] {
    Results_->Invalidate();
    ResultLinkHover(Results_->Box().HotLink());
  };
  Form_->AttachWindow("ResultsBox", *Results_);
  Form_->EmbedIn(*this);
  SetClientSize({ScaleDesignPixels(kPanelDesignWidth), ScaleDesignPixels(400)});
  MirrorSession();
}

TFindPanel::~TFindPanel() {
  // The form holds Results_ as an attached window, so it goes first, while that window still
  // exists.
  Form_.reset();
  Results_.reset();
}

void TFindPanel::OnResize(TSize clientSize) { ArrangeControls(clientSize.Width, clientSize.Height); }

// The panel takes the board's width; its rows are as high as their texts measure.
void TFindPanel::ArrangeControls(int32_t width, int32_t height) {
  // There is nothing to place before the constructor has made the form or after the destructor has
  // reset it.
  if (!Form_) return;
  TFindSession& s = FindSession();
  const bool more = s.More;
  TMeasuredLayout layout(*Form_);
  const int32_t margin = layout.LabelGap(), gap = layout.LabelGap(), row = layout.EditHeight(), small = row;
  // Positions are given as left and right edges. With width 280, margin and gap 6 and row 20,
  // right is 274: the scope box runs from 6 to 248 and the options button from 254 to 274.
  const int32_t right = width - margin;
  // Turns the right edge into a width and stops at 0, so a very narrow board gives empty controls
  // rather than negative widths.
  auto place = [&](const char* name, int32_t left, int32_t top, int32_t r, int32_t h) {
    layout.Place(name, left, top, std::max(0, r - left), h);
  };
  auto show = [&](const char* name, bool shown) { Form_->SetVisible(name, shown); };
  int32_t y = margin;
  place("ScopeCmbBx", margin, y, right - small - gap, row);
  place("OptionsBtn", right - small, y, right, row);
  y += row + gap;
  place("FindLbl", margin, y, right, 0);
  y += layout.Height("FindLbl") + layout.LabelGap();
  // Leaves room for two square buttons. With the numbers above the box ends at 222, the symbol
  // button covers 228 to 248 and the more button 254 to 274.
  place("FindCmbBx", margin, y, right - 2 * (small + gap), row);
  place("FindSymBtn", right - 2 * small - gap, y, right - small - gap, row);
  place("MoreLessBtn", right - small, y, right, row);
  y += row + gap;
  const int32_t buttonHeight = layout.ButtonHeight();
  // Lays out a format check box and its four buttons, moving the shared y. The find check box
  // shows in the short form too, but the buttons need both the long form and the format switched
  // on. Hidden buttons take no height, so the rows below move up.
  auto formatRow = [&](const char* check, const TPanelFormatButton* buttons, bool on) {
    show(check, more || std::string(check) == "FindFmtChkBx");
    place(check, margin, y, right, 0);
    y += layout.Height(check) + gap;
    const bool bar = more && on;
    // A quarter of the row for each button, less half a gap. From 6 to 274 a quarter is 67, so the
    // first button covers 6 to 70 and the second starts at 73.
    const int32_t each = (right - margin) / 4;
    for (int i = 0; i < 4; ++i) {
      show(buttons[i].Name, bar);
      place(buttons[i].Name, margin + i * each, y, margin + (i + 1) * each - gap / 2, buttonHeight);
    }
    if (bar) y += buttonHeight + gap;
  };
  formatRow("FindFmtChkBx", kPanelFindFormat, s.FindFormatOn);
  for (const char* name : {"ReplaceLbl", "ReplaceCmbBx", "ReplaceSymBtn", "RplcFmtChkBx"}) show(name, more);
  if (more) {
    place("ReplaceLbl", margin, y, right, 0);
    y += layout.Height("ReplaceLbl") + layout.LabelGap();
    place("ReplaceCmbBx", margin, y, right - small - gap, row);
    place("ReplaceSymBtn", right - small, y, right, row);
    y += row + gap;
    formatRow("RplcFmtChkBx", kPanelReplaceFormat, s.ReplaceFormatOn);
  } else {
    // formatRow is not called for the replace side in the short form, so its buttons have to be
    // hidden here.
    for (int i = 0; i < 4; ++i) show(kPanelReplaceFormat[i].Name, false);
  }
  // Room for two lines of status: a result count and, while searching, the progress marks.
  place("StatusLbl", margin, y, right, 2 * layout.Height("FindLbl"));
  y += 2 * layout.Height("FindLbl") + gap;
  // The two buttons side by side when both captions fit in half the width, else one above
  // the other; the results take the rest, at least a few lines of it. A board too short for
  // that cuts the panel's bottom off rather than laying controls over each other.
  const int32_t half = (right - margin - gap) / 2;
  const bool stacked = layout.ButtonWidth({"SelectAllBtn", "ReplaceAllBtn"}) > half;
  const int32_t buttonsHeight = stacked ? 2 * buttonHeight + gap : buttonHeight;
  const int32_t leastResults = 3 * layout.Height("FindLbl");
  // Takes the lower of two positions. With height 400, margin and gap 6, buttons 25 high, y 200
  // and labels 13 high, the bottom edge gives 369 and the least results height gives 245, so 369
  // wins. At height 200 it is 169 against 245: 245 wins, and the form becomes 276 high, taller
  // than the board.
  const int32_t buttonsTop = std::max(height - margin - buttonsHeight, y + leastResults + gap);
  place("ResultsBox", margin, y, right, std::max(0, buttonsTop - gap - y));
  if (stacked) {
    place("SelectAllBtn", margin, buttonsTop, right, buttonHeight);
    place("ReplaceAllBtn", margin, buttonsTop + buttonHeight + gap, right, buttonHeight);
  } else {
    place("SelectAllBtn", margin, buttonsTop, margin + half, buttonHeight);
    place("ReplaceAllBtn", margin + half + gap, buttonsTop, right, buttonHeight);
  }
  Form_->SetControlBounds("EnterBtn", {0, 0, 0, 0});
  Form_->SetClientSize({width, std::max(height, buttonsTop + buttonsHeight + margin)});
}

// Turns the chosen scope into documents. The list may be empty, which callers treat as nothing to
// search.
std::vector<TDoc*> TFindPanel::GetSearchDocuments() const {
  std::vector<TDoc*> docs;
  switch (Scope_) {
    case FindPanelScope::SelectedDocuments: {
      TDocumentHost* host = GetDocumentHost();
      const std::vector<TDoc*> selected = host ? host->DocBarSelection() : std::vector<TDoc*>{};
      // A single selected tab does not count as a selection of documents; the list then stays
      // empty.
      if (selected.size() > 1) docs = selected;
      break;
    }
    case FindPanelScope::AllDocuments: docs = OpenDocuments(); break;
    default:
      if (TDoc* doc = GetActiveDoc()) docs.push_back(doc);
      break;
  }
  return docs;
}

// Tells the document view whether to mark matches. The panel must be visible with a usable
// pattern, and the document must have results and belong to the current scope, so narrowing the
// scope stops the marks elsewhere.
bool TFindPanel::ShowsResultsOf(TDoc& doc) const {
  if (!IsVisible() || !PatternReady || !doc.SearchState || !SearchStateOf(doc).HasPanelResults) return false;
  if (IsEmpty(&SearchStateOf(doc).PanelResults) || SearchStateOf(doc).PanelResults.GetCount() == 0) return false;
  const std::vector<TDoc*> docs = GetSearchDocuments();
  return std::find(docs.begin(), docs.end(), &doc) != docs.end();
}

// Checks the text in the box and sets PatternReady. It returns the message for the status label,
// and an empty message means that the pattern can be searched for.
String TFindPanel::CompilePanelPattern() {
  PatternReady = false;
  TFindSession& s = FindSession();
  const String text = platform::Utf8ToUtf16(Form_->Text("FindCmbBx"));
  // An empty text passes when the long form is open and a switched-on find format names something.
  if (text.empty() && !(s.More && s.FindFormatOn && !IsFindFormatEmpty(s.FindFormat))) {
    return MissingFindTextMessage(s);
  }
  String message = s.CheckFindPattern(text);
  PatternReady = message.empty();
  return message;
}

// Restarts the wait from now. The requested update leads to Refresh, which holds results back
// until the wait has run out.
void TFindPanel::NoteChange() {
  LastChange = std::chrono::steady_clock::now();
  ChangePending = true;
  RequestUIUpdate();
}

// Copies the session into the controls. Updating is set meanwhile, so OnChange does not take these
// writes for the user's typing and send them back. Lists and texts are written only where they
// differ, which leaves a box the user is typing in alone.
void TFindPanel::MirrorSession() {
  TFindSession& s = FindSession();
  Updating = true;
  std::vector<std::string> finds, replaces;
  for (const String& item : s.FindHistory) finds.push_back(platform::Utf16ToUtf8(item));
  for (const String& item : s.ReplaceHistory) replaces.push_back(platform::Utf16ToUtf8(item));
  if (s.FindHistory != ShownFindHistory) {
    Form_->SetItems("FindCmbBx", finds);
    ShownFindHistory = s.FindHistory;
  }
  if (s.ReplaceHistory != ShownReplaceHistory) {
    Form_->SetItems("ReplaceCmbBx", replaces);
    ShownReplaceHistory = s.ReplaceHistory;
  }
  if (platform::Utf8ToUtf16(Form_->Text("FindCmbBx")) != s.FindText) Form_->SetText("FindCmbBx", platform::Utf16ToUtf8(s.FindText));
  if (platform::Utf8ToUtf16(Form_->Text("ReplaceCmbBx")) != s.ReplaceText) Form_->SetText("ReplaceCmbBx", platform::Utf16ToUtf8(s.ReplaceText));
  Form_->SetValue("FindFmtChkBx", s.FindFormatOn ? 1 : 0);
  Form_->SetValue("RplcFmtChkBx", s.ReplaceFormatOn ? 1 : 0);
  Form_->SetText("MoreLessBtn", s.More ? "\u25B4" : "\u25BE");
  Form_->SetHint("MoreLessBtn", s.More ? "Less" : "More");
  Updating = false;
  // The text was changed outside the panel, for example in the find window. The old results no
  // longer match it, so they are dropped and the pattern is checked again. OnChange sets
  // ShownFindText itself, so typing here does not lead to this branch.
  if (s.FindText != ShownFindText) {
    ShownFindText = s.FindText;
    ClearAllFindHighlights();
    PatternReady = CompilePanelPattern().empty();
  }
}

// The results box, the labels and the Enter button are not among the controls switched here.
void TFindPanel::SetControlsEnabled(bool enabled) {
  for (const char* name : {"ScopeCmbBx", "OptionsBtn", "FindCmbBx", "FindSymBtn", "MoreLessBtn", "FindFmtChkBx", "ReplaceCmbBx",
                           "ReplaceSymBtn", "RplcFmtChkBx", "SelectAllBtn", "ReplaceAllBtn"})
    Form_->SetEnabled(name, enabled);
  for (const TPanelFormatButton* side : {kPanelFindFormat, kPanelReplaceFormat})
    for (int i = 0; i < 4; ++i) Form_->SetEnabled(side[i].Name, enabled);
}

// Brings the whole panel up to date. Ready goes off at the start and comes back at the very end,
// so after an early return below the result links stay dead until a full refresh.
void TFindPanel::Refresh() {
  if (!Form_ || FindSession().Busy) return;
  Ready = false;
  const std::vector<TDoc*> open = OpenDocuments();
  // With one document or none open, the list below has no entry for selected documents, so that
  // scope falls back to the current one.
  if (Scope_ == FindPanelScope::SelectedDocuments && open.size() <= 1) Scope_ = FindPanelScope::CurrentDocument;
  std::vector<std::string> scopes = {"Search current document"};
  if (open.size() > 1) scopes.push_back("Search selected documents");
  scopes.push_back("Search all documents");
  Updating = true;
  Form_->SetItems("ScopeCmbBx", scopes);
  // The entry for all documents is the last one, and its index depends on the list: 1 with a
  // single open document, 2 with several. The other two scopes are their own indexes.
  Form_->SetValue("ScopeCmbBx", Scope_ == FindPanelScope::AllDocuments ? static_cast<int32_t>(scopes.size()) - 1 : Scope_);
  Updating = false;
  // Packs the three switches that change the rows into one number: the long form with the find
  // format on is 3, and switching the replace format on makes it 7. The controls are arranged
  // again only when the number changes, not on every refresh.
  const int32_t layout = (FindSession().More ? 1 : 0) | (FindSession().FindFormatOn ? 2 : 0) | (FindSession().ReplaceFormatOn ? 4 : 0);
  if (layout != ArrangedLayout) {
    ArrangedLayout = layout;
    ArrangeControls(ClientSize().Width, ClientSize().Height);
  }
  // While the find window is open the panel gives way to it: results are cleared, controls are
  // disabled and the label says why.
  if (TFindReplaceForm* window = FindReplaceWindowIfMade(); window && window->Visible()) {
    for (TDoc* doc : open)
      if (ClearPanelResults(*doc)) RepaintDoc(*doc);
    SetControlsEnabled(false);
    Form_->SetText("StatusLbl", "This tool is unavailable because the \"Find/Replace\" dialog is displaying.");
    Results_->SetText({}, 0);
    return;
  }
  SetControlsEnabled(true);
  MirrorSession();
  const auto now = std::chrono::steady_clock::now();
  // The stored matches may belong to the previous pattern, so the two buttons that act on them
  // stay off during the wait.
  if (ChangePending && now - LastChange < kResultsWait) {
    Form_->SetEnabled("SelectAllBtn", false);
    Form_->SetEnabled("ReplaceAllBtn", false);
    // The results come once the wait is over, whether or not the user does anything more.
    platform::RequestIdlePassIn(std::chrono::duration_cast<std::chrono::milliseconds>(LastChange + kResultsWait - now));
    return;
  }
  // The wait is over. CollectResults does nothing while ChangePending is set, so another idle pass
  // is needed for it to begin.
  if (ChangePending) {
    ChangePending = false;
    platform::RequestIdlePassIn(std::chrono::milliseconds(0));  // the collection's first slice
  }
  const String message = CompilePanelPattern();
  TResultsTextInput input;
  input.Searched = GetSearchDocuments();
  input.OpenDocuments = open;
  input.Searching = PatternReady;
  input.ReplaceMode = FindSession().More;
  // Every other match is boxed in the shade the board's panels share.
  input.ShadeColor = GetPanelShadeColor();
  // Refresh may run many times a second, so the step moves at most once per interval. After a step
  // at 0 ms, refreshes at 100 and 200 ms leave it alone and one at 310 ms advances it.
  if (now - LastAnimation >= kAnimationInterval) {
    LastAnimation = now;
    ++AnimationStep;
  }
  input.AnimationStep = AnimationStep;
  const TResultsText results = BuildResultsText(input);
  Form_->SetText("StatusLbl", platform::Utf16ToUtf8(message.empty() ? results.Caption : message));
  // While a search is still running the previous text stays in the box and just the caption
  // changes. Passing the current TopLine back keeps the scroll position when the text is replaced.
  if (results.Finished || !PatternReady) Results_->SetText(results.Text, Results_->Box().TopLine);
  Form_->SetEnabled("SelectAllBtn", results.Finished && results.Selectable);
  Form_->SetEnabled("ReplaceAllBtn", results.Finished && results.Total > 0);
  Ready = true;
}

// Does one slice of work for the first document that is not finished, then asks for another idle
// pass and returns. When no document is left the loop ends without a request, so the passes stop
// by themselves.
void TFindPanel::CollectResults() {
  if (!PatternReady || FindSession().Busy || ChangePending) return;
  if (TFindReplaceForm* window = FindReplaceWindowIfMade(); window && window->Visible()) return;
  for (TDoc* doc : GetSearchDocuments()) {
    TDocSearchState& state = SearchStateOf(*doc);
    // Results with a negative next paragraph are complete. Cleared or half-collected ones go on
    // below.
    if (state.HasPanelResults && state.PanelNextParagraph < 0) continue;
    const bool done = CollectPanelResults(FindSession(), *doc, platform::Utf8ToUtf16(Form_->Text("FindCmbBx")), kCollectionSlice);
    state.ShowsResults = true;
    // The document is redrawn once its collection is complete rather than after each slice.
    if (done) RepaintDoc(*doc);
    // Collection goes on in slices, also after an edit made the document's results stale,
    // without waiting for the user's next input.
    platform::RequestIdlePassIn(std::chrono::milliseconds(0));
    return;
  }
}

void TFindPanel::FocusFindBox() {
  Form_->FocusControl("FindCmbBx");
  Form_->SelectAllText("FindCmbBx");
}

// Takes a user's change into the session and restarts the wait. Changes made under Updating come
// from the panel itself and are ignored.
void TFindPanel::OnChange(const std::string& name) {
  if (Updating) return;
  TFindSession& s = FindSession();
  if (name == "FindCmbBx" || name == "ReplaceCmbBx") {
    const std::string typed = Form_->Text(name);
    // Tabs become caret codes, the form the pattern uses for them. The box is written again only
    // if that changed something, under Updating so that the write does not come back here.
    const std::string text = TabsToCaretCodes(typed);
    if (text != typed) {
      Updating = true;
      Form_->SetText(name, text);
      Updating = false;
    }
    (name == "FindCmbBx" ? s.FindText : s.ReplaceText) = platform::Utf8ToUtf16(text);
    // The find window shows the same session, so it takes over the new text if it has been made.
    if (TFindReplaceForm* window = FindReplaceWindowIfMade()) window->ReadSession();
    if (name == "FindCmbBx") {
      // Noted at once, so the next MirrorSession does not take the typed text for a change from
      // outside.
      ShownFindText = s.FindText;
      ClearAllFindHighlights();
      CompilePanelPattern();
    }
  } else if (name == "FindFmtChkBx" || name == "RplcFmtChkBx") {
    const bool on = Form_->Value(name) != 0;
    (name == "FindFmtChkBx" ? s.FindFormatOn : s.ReplaceFormatOn) = on;
    // Unchecking the box forgets the format itself; checking it again starts from an empty one.
    if (!on) ClearFindFormat(name == "FindFmtChkBx" ? s.FindFormat : s.ReplaceFormat);
    ClearAllFindHighlights();
    CompilePanelPattern();
    ArrangeControls(ClientSize().Width, ClientSize().Height);
  } else if (name == "ScopeCmbBx") {
    const int32_t item = Form_->Value(name);
    const int32_t count = Form_->ItemCount(name);
    // The last entry means all documents whatever its index: with two entries item 1 is all
    // documents, with three it is the selected ones.
    Scope_ = item == count - 1 ? FindPanelScope::AllDocuments : item;
  }
  NoteChange();
}

// Clicks are ignored while a search is busy, since most of the buttons would start another one or
// change its options.
void TFindPanel::OnClick(const std::string& name) {
  if (Updating || FindSession().Busy) return;
  if (name == "EnterBtn") {
    EnterPressed();
  } else if (name == "MoreLessBtn") {
    // The find window owns the switch between the short and long forms, so it is changed there and
    // then copied back and laid out here.
    FindReplaceWindow().ToggleMore();
    MirrorSession();
    ArrangeControls(ClientSize().Width, ClientSize().Height);
    NoteChange();
  } else if (name == "OptionsBtn") {
    ShowOptionsMenu();
  } else if (name == "SelectAllBtn") {
    SelectAll();
  } else if (name == "ReplaceAllBtn") {
    ReplaceAll();
  } else if (name == "FindSymBtn" || name == "ReplaceSymBtn") {
    const bool replaceBox = name == "ReplaceSymBtn";
    std::vector<platform::TMenuItem> items;
    const auto& table = CaretCodeTable();
    // Menu ids are the table index plus 1, because 0 means that nothing was chosen. Rows that are
    // left out do not shift the others: row 4 has id 5 and comes back as table[4].
    for (std::size_t i = 0; i < table.size(); ++i)
      if (CaretRowAllowed(table[i], replaceBox)) items.push_back({static_cast<int32_t>(i) + 1, std::string(table[i].Caption)});
    const TRect button = Form_->ControlScreenBounds(name);
    const int32_t chosen = platform::TrackPopupMenu(items, {button.Left, button.Bottom}, this);
    if (chosen > 0) {
      const std::string box = replaceBox ? "ReplaceCmbBx" : "FindCmbBx";
      Form_->FocusControl(box);
      Form_->InsertText(box, "^" + platform::Utf16ToUtf8(String(1, table[static_cast<std::size_t>(chosen - 1)].Letter)));
      // Called directly so that the inserted code reaches the session and restarts the wait like
      // typed text.
      OnChange(box);
    }
  } else {
    for (const TPanelFormatButton* side : {kPanelFindFormat, kPanelReplaceFormat})
      for (int i = 0; i < 4; ++i)
        if (name == side[i].Name) {
          // Goes through the command manager, which opens the format dialog for the pattern this
          // button belongs to.
          ExecuteCommand(side[i].Command);
          ClearAllFindHighlights();
          NoteChange();
        }
  }
}

void TFindPanel::EnterPressed() {
  TFindSession& s = FindSession();
  // Enter in the replace box just stores the text in the history; it neither searches nor
  // replaces.
  if (Form_->FocusedControl() == "ReplaceCmbBx") {
    s.AddToHistory(s.ReplaceHistory, platform::Utf8ToUtf16(Form_->Text("ReplaceCmbBx")));
    MirrorSession();
    return;
  }
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return;
  s.FindText = platform::Utf8ToUtf16(Form_->Text("FindCmbBx"));
  // Enter searches forward whatever the window's direction, which stays as it was.
  const uint8_t options = s.Options;
  s.Options &= static_cast<uint8_t>(~FindOption::Backward);
  FindNext(s, *doc);
  // Puts back the direction bit alone. Other option bits that FindNext may have changed are kept,
  // unlike in BrowseByFind, which restores the whole byte.
  s.Options = (s.Options & static_cast<uint8_t>(~FindOption::Backward)) | (options & FindOption::Backward);
  MirrorSession();
}

// Builds the menu anew on each click from the saved searches, the batch lines and the current
// options. Chosen commands run through the command manager, so the same rules apply as for their
// hot keys.
void TFindPanel::ShowOptionsMenu() {
  TFindSession& s = FindSession();
  LoadSavedSearches();
  std::vector<platform::TMenuItem> searches;
  const TSavedSearchList& list = SavedSearches();
  for (std::size_t i = 0; i < list.size(); ++i)
    searches.push_back({kSavedSearchItem + static_cast<int32_t>(i), platform::Utf16ToUtf8(list[i]->Name)});
  searches.push_back({});
  searches.push_back({3678, "&Save Current Search..."});
  searches.push_back({3679, "&Edit Saved Searches..."});
  std::vector<platform::TMenuItem> batches;
  const std::vector<String>& lines = GeneralOptions().BFR;
  for (std::size_t i = 0; i < lines.size(); ++i)
    batches.push_back({kBatchItem + static_cast<int32_t>(i), platform::Utf16ToUtf8(lines[i].substr(0, lines[i].find(u'|')))});
  batches.push_back({});
  batches.push_back({3682, "&Edit Batch Find && Replace..."});
  std::vector<platform::TMenuItem> items = {
      {3669, "Clear Search &History"},
      {3670, "&Whole Words", (s.Options & FindOption::WholeWords) != 0, !s.Wildcards()},
      {3671, "&Exact Match", (s.Options & FindOption::ExactMatch) != 0},
      {3672, "Use Wild&cards", s.Wildcards()},
      {},
      {3675, "Use &Instead Of \"Find/Replace\" Dialog", (EditOptions().Flags & kEditFlagFindPanelIsSearchTool) != 0},
      {3676, "Open \"Find/Replace\" &Dialog..."},
      {},
  };
  items.push_back({0, "&Saved Searches", false, true, false, searches});
  items.push_back({0, "&Batch Find && Replace", false, true, false, batches});
  const TRect button = Form_->ControlScreenBounds("OptionsBtn");
  const int32_t chosen = platform::TrackPopupMenu(items, {button.Left, button.Bottom}, this);
  // The higher base is tested first, because a batch id such as 200003 would also pass the test
  // for saved searches.
  if (chosen >= kBatchItem) {
    const std::size_t index = static_cast<std::size_t>(chosen - kBatchItem);
    if (index < lines.size()) RunBatchFindReplace(lines[index]);
  } else if (chosen >= kSavedSearchItem) {
    SavedSearchClick(static_cast<std::size_t>(chosen - kSavedSearchItem));
  } else if (chosen > 0) {
    ExecuteCommand(chosen);
  }
  // Runs even when the menu was dismissed, so the results are held back for one more wait in that
  // case too.
  MirrorSession();
  NoteChange();
}

namespace {

// Makes the document the one commands act on, its window in front; the keyboard stays in
// the panel. Only a document that is not yet the active one is switched to: switching brings
// its frame forward and refreshes the board's panels, which the active one needs not.
void ActivateDocument(TDoc& doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (dispatcher && dispatcher->ActiveDoc() != &doc) dispatcher->ActivateDocument(doc, TDocDispatcher::TKeyboard::StayInPanel);
}

}  // namespace

// A match or replace link carries the document in its Id, as a base plus the index in the open
// list, and the match number in SubId. Match + 2 with SubId 4 is the fifth match of the third open
// document. Heading and skipped-part links carry the document index in SubId instead.
void TFindPanel::ResultLinkClick(const THyperBoxHLink& link) {
  // Until the list is shown in full again its numbers may not fit the stored results, so clicks
  // are ignored.
  if (!Ready || ChangePending) return;
  const std::vector<TDoc*> open = OpenDocuments();
  if (link.Id == ResultLink::DocumentHeading) {
    if (link.SubId >= 0 && static_cast<std::size_t>(link.SubId) < open.size()) {
      TDocSearchState& state = SearchStateOf(*open[static_cast<std::size_t>(link.SubId)]);
      // The flag is kept with the document, and Refresh builds the list again with the heading
      // folded or unfolded.
      state.ResultsCollapsed = !state.ResultsCollapsed;
      Refresh();
    }
    return;
  }
  if (link.Id == ResultLink::SkippedParts || link.Id == ResultLink::ExpandSkippedParts) {
    if (link.SubId >= 0 && static_cast<std::size_t>(link.SubId) < open.size())
      SelectSkippedParts(*open[static_cast<std::size_t>(link.SubId)], link.Id == ResultLink::ExpandSkippedParts);
    return;
  }
  // Replace ids lie above the match ids, so this test has to decide which base is subtracted.
  const bool replace = link.Id >= ResultLink::Replace;
  const int32_t number = link.Id - (replace ? ResultLink::Replace : ResultLink::Match);
  if (number < 0 || static_cast<std::size_t>(number) >= open.size()) return;
  TDoc& doc = *open[static_cast<std::size_t>(number)];
  TDocSearchState& state = SearchStateOf(doc);
  // The range and the match record are read from two lists, so the number must be valid in both.
  if (link.SubId < 0 || link.SubId >= state.PanelResults.GetCount() ||
      static_cast<std::size_t>(link.SubId) >= state.PanelMatchRecords.size())
    return;
  TFindSession& s = FindSession();
  // The caret and selection a preview set aside come back before the match is selected.
  if (TDoc* active = GetActiveDoc()) EndHoverPreview(*active);
  EndHoverPreview(doc);
  ActivateDocument(doc);
  s.AddToHistory(s.FindHistory, s.FindText);
  // Copied out before the calls below change the selection and, for a replace link, the text.
  const TDocRange match = state.PanelResults.GetRange(link.SubId);
  ClearSelection(doc, 0);
  SetSelection(doc, match.Start.Par, match.Start.Offset, 0, match.End.Offset, match.End.Par);
  doc.Caret = match.Start;
  SetFoundBySearch(doc, true);
  const TMatchRecord& whole = state.PanelMatchRecords[static_cast<std::size_t>(link.SubId)];
  // The selection takes the listed range, while LastMatch takes the start and end from the match
  // record.
  state.LastMatch = TDocRange{{whole.StartPar, whole.StartOffset}, {whole.EndPar, whole.EndOffset}};
  RefreshFormAfterCommand(doc);
  if (replace) {
    // The scope is prepared after the match has been selected and before the replacement runs.
    PrepareSearchScope(s, doc);
    ReplaceCurrent(s, doc, true);
    // The replacement can move the text behind it, so the remaining stored positions are dropped
    // and collected again after the wait.
    NoteChange();
    ClearAllFindHighlights();
  }
  if (TDocForm* form = FormOfDoc(doc)) form->SetFocus();
}

// Gives the hint for a link; false means no hint. The two skipped-part ids are tested before the
// ranges, and Replace before Match, since an id above Replace would pass both range tests.
bool TFindPanel::ResultLinkHint(const THyperBoxHLink& link, std::string& text) {
  if (link.Id == ResultLink::SkippedParts) {
    text = "Click to select the collapsed parts";
    return true;
  }
  if (link.Id == ResultLink::ExpandSkippedParts) return false;
  if (link.Id >= ResultLink::Replace) {
    text = "Replace";
    return true;
  }
  if (link.Id >= ResultLink::Match) {
    text = "Click to select item in the document";
    return true;
  }
  return false;
}

// The collapsed parts the search passed over become the document's selection: they open, as
// a selection inside a collapsed part would not show. To expand them, every collapsed part of
// the document opens, the selection goes and the document is searched again with them.
void TFindPanel::SelectSkippedParts(TDoc& doc, bool expand) {
  // Works on a copy of the list, as the stored results are cleared further down when expanding.
  TCompoundFragment parts = SearchStateOf(doc).SkippedCollapsedParts;
  if (parts.GetCount() == 0) return;
  if (TDoc* active = GetActiveDoc()) EndHoverPreview(*active);
  EndHoverPreview(doc);
  ActivateDocument(doc);
  ExpandCollapsedHeadingsIn(doc, parts);
  doc.Selection() = parts;
  NotifySelectionChanged(doc);
  if (parts.GetCount() > 0) doc.Caret = parts.GetRange(0).Start;
  if (expand) {
    // Commands act on the active document, so this relies on ActivateDocument having run above.
    ExecuteCommand(kExpandAllCollapsedCommand);
    ClearSelection(doc, 0);
    NotifySelectionChanged(doc);
    ClearPanelResults(doc);
    NoteChange();
  }
  RefreshFormAfterCommand(doc);
  RequestUIUpdate();
  if (TDocForm* form = FormOfDoc(doc)) form->SetFocus();
}

// Finds the document and the part of it a link points at, and returns false when there is nothing
// to preview. The outputs count only on true, and part then holds at least one range. SearchState
// is tested first, so a document that has not been searched gives false.
bool TFindPanel::LinkedPart(const THyperBoxHLink& link, TDoc*& doc, TCompoundFragment& part) const {
  const std::vector<TDoc*> open = OpenDocuments();
  const auto documentAt = [&open](int32_t number) {
    return number >= 0 && static_cast<std::size_t>(number) < open.size() ? open[static_cast<std::size_t>(number)] : nullptr;
  };
  if (link.Id == ResultLink::SkippedParts) {
    doc = documentAt(link.SubId);
    if (!doc || !doc->SearchState) return false;
    part = SearchStateOf(*doc).SkippedCollapsedParts;
    return part.GetCount() > 0;
  }
  if (link.Id < ResultLink::Match || link.Id == ResultLink::ExpandSkippedParts) return false;
  doc = documentAt(link.Id - (link.Id >= ResultLink::Replace ? ResultLink::Replace : ResultLink::Match));
  if (!doc || !doc->SearchState) return false;
  const TDocSearchState& state = SearchStateOf(*doc);
  if (link.SubId < 0 || link.SubId >= state.PanelResults.GetCount()) return false;
  const TDocRange match = state.PanelResults.GetRange(link.SubId);
  part.SetSingleRange(match.Start.Par, match.Start.Offset, match.End.Par, match.End.Offset);
  return true;
}

// Called when the link under the pointer changes, with null when there is none. A preview begins
// only if the option is on, the list is current, the program is active and the link leads
// somewhere; otherwise the running one ends.
void TFindPanel::ResultLinkHover(const THyperBoxHLink* link) {
  TDoc* doc = nullptr;
  TCompoundFragment part;
  const bool previews = (ViewOptions().Flags & kViewFlagHoverPreviews) != 0;
  // LinkedPart stands last because it fills doc and part, which are used below only when every
  // test has passed.
  if (!link || !previews || !Ready || ChangePending || !platform::ApplicationActive() || !LinkedPart(*link, doc, part)) {
    if (TDoc* active = GetActiveDoc()) EndHoverPreview(*active);
    return;
  }
  // A match of another document shows in that document, which comes forward.
  if (doc != GetActiveDoc()) {
    // Ended before the switch, while the document that holds the preview is still the active one.
    if (TDoc* active = GetActiveDoc()) EndHoverPreview(*active);
    ActivateDocument(*doc);
  }
  BeginHoverPreview(*doc, &part, part.GetRange(0), false);
}

// Selects the listed matches in the documents of the scope. A document with no matches, or with
// more than the list can hold, loses its selection instead, so no partial selection is left that
// looks complete.
void TFindPanel::SelectAll() {
  TFindSession& s = FindSession();
  const std::vector<TDoc*> docs = GetSearchDocuments();
  for (auto it = docs.rbegin(); it != docs.rend(); ++it) {
    TDoc& doc = **it;
    TDocSearchState& state = SearchStateOf(doc);
    const auto count = static_cast<int32_t>(state.PanelMatchRecords.size());
    if (count == 0 || count > kMostListedMatches) {
      ClearSelection(doc, 0);
      continue;
    }
    // A copy is normalized, so the stored results keep matching the numbers in the result links.
    TCompoundFragment selection = state.PanelResults;
    NormalizeFragment(doc, selection);
    doc.Selection() = selection;
    SnapSelectionToCells(doc);
    NotifySelectionChanged(doc);
    SetFoundBySearch(doc, true);
    RefreshFormAfterCommand(doc);
  }
  s.AddToHistory(s.FindHistory, s.FindText);
  // Selecting does not change the search, so the next refresh need not wait.
  ChangePending = false;
  RequestUIUpdate();
  if (TDoc* doc = GetActiveDoc())
    if (TDocForm* form = FormOfDoc(*doc)) form->SetFocus();
}

// Replaces document by document from the last to the first, so the first one with matches ends up
// active. Documents without collected matches are passed over.
void TFindPanel::ReplaceAll() {
  TFindSession& s = FindSession();
  const std::vector<TDoc*> docs = GetSearchDocuments();
  for (auto it = docs.rbegin(); it != docs.rend(); ++it) {
    TDoc& doc = **it;
    if (SearchStateOf(doc).PanelMatchRecords.empty()) continue;
    ActivateDocument(doc);
    ClearSelection(doc, 0);
    // Starting at the very beginning with the backward option off lets the replacement run through
    // the document from its start.
    doc.Caret = TDocPos{0, 0};
    const uint8_t options = s.Options;
    s.Options &= static_cast<uint8_t>(~FindOption::Backward);
    int32_t count = 0;
    const bool finished = FindOrReplaceAll(s, doc, true, true, count);
    // Restored after each document and before the test below, so stopping early also leaves the
    // user's direction as it was.
    s.Options = options;
    RefreshFormAfterCommand(doc);
    // A run that did not finish, for example after a cancel, ends the whole command. Documents
    // earlier in the list stay untouched, while those already done keep their replacements.
    if (!finished) break;
  }
  // The old match positions no longer fit the changed texts. With ChangePending off, collecting
  // can start again without the usual wait.
  ClearAllFindHighlights();
  ChangePending = false;
  RequestUIUpdate();
  if (TDoc* doc = GetActiveDoc())
    if (TDocForm* form = FormOfDoc(*doc)) form->SetFocus();
}

// Null until the board has made the panel. The cast relies on RegisterFindPanel, whose Create
// makes a TFindPanel for this slot.
TFindPanel* FindPanelIfMade() { return static_cast<TFindPanel*>(BoardPanelObject(BoardPanel::FindReplace)); }

void ShowFindPanel(bool replace) {
  if (!GetDocumentHost()) return;
  TFindSession& s = FindSession();
  // Replacing needs the long form. ToggleMore flips the state, so it is called only when the short
  // form is showing.
  if (replace && !s.More) FindReplaceWindow().ToggleMore();
  ShowControlBoardPanel(BoardPanel::FindReplace);
  TFindPanel* panel = FindPanelIfMade();
  if (!panel) return;
  // Refreshed before the focus moves, so that the boxes are filled and laid out by then.
  panel->Refresh();
  panel->FocusFindBox();
  RequestUIUpdate();
}

bool FindPanelShown() { return FindPanelIfMade() && ControlBoardPanelShown(BoardPanel::FindReplace); }

// Tells the board how to make, select, update and hide the panel. The board's updates call
// Refresh, and hiding the panel clears the marks in the documents.
void RegisterFindPanel() {
  TBoardPanelKind kind;
  kind.Create = [](platform::TWindow& host) -> std::unique_ptr<platform::TWindow> {
    return std::make_unique<TFindPanel>(host);
  };
  // The find and replace window and the panel are two faces of one search: the window goes
  // when the panel is chosen (while it stays open the panel says it is unavailable).
  kind.Selected = [] {
    if (TFindReplaceForm* window = FindReplaceWindowIfMade(); window && window->Visible()) window->Hide();
  };
  kind.UpdateContent = [](platform::TWindow& panel) { static_cast<TFindPanel&>(panel).Refresh(); };
  kind.Hidden = [](platform::TWindow&) { ClearAllFindHighlights(); };
  RegisterBoardPanel(BoardPanel::FindReplace, std::move(kind));
}

// The idle step. Collecting comes before Refresh, so what a slice found shows in the same pass. A
// hidden panel does no work.
void RunFindPanelStep() {
  TFindPanel* panel = FindPanelIfMade();
  if (!panel || !panel->IsVisible()) return;
  panel->CollectResults();
  panel->Refresh();
}

// Drops the panel results of the open documents, repainting those where ClearPanelResults reports
// a change. The cleared documents count as unfinished for CollectResults, so a visible panel with
// a usable pattern searches them again.
void ClearAllFindHighlights() {
  for (TDoc* doc : OpenDocuments())
    if (ClearPanelResults(*doc)) RepaintDoc(*doc);
  RequestUIUpdate();
}

}  // namespace qlx
