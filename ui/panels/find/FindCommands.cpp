/*
 * Carries out the find and replace commands and keeps the shared find session in step with the
 * saved settings. Two front executors claim their command ids and pass them to RunFindEditCommand
 * or RunFormatCommand, which change the session and then refresh the find views.
 * InstallFindCommands connects the executors, the panel and the session's host at start-up, and
 * FreeFindWindows takes the host and the panel query away again. LoadFindSettings and
 * StoreFindSettings copy between the session and the options record.
 */
#include "ui/panels/find/FindCommands.h"

#include "engine/find/FindNext.h"
#include "engine/find/FindSession.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "engine/operations/selection/ViewStates.h"
#include "platform/Unicode.h"
#include "ui/dialogs/format/FontFormatDialog.h"
#include "ui/dialogs/format/ParFormatDialog.h"
#include "ui/dialogs/proofing/LanguageDialogs.h"
#include "ui/dialogs/styles/StyleNameDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/panels/find/FindHost.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/find/FindReplaceForm.h"
#include "ui/panels/find/SavedSearchDialogs.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace qlx {
namespace {

constexpr uint32_t kFindFormatHelp = 6000;

bool FindIdIn(int32_t id, std::initializer_list<int32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool IsFindEditCommand(int32_t id) {
  return FindIdIn(id, {3640, 3641, 3645, 3646, 3647, 3648, 3669, 3670, 3671, 3672, 3675, 3676, 3678, 3679, 3682});
}

// Which format pattern a format command edits.
bool IsReplaceFormatCommand(int32_t id) { return id == 12002 || id == 9002 || id == 9302 || id == 12442; }

// Drops the collected results of the open documents as well as their marks, so the panel collects
// anew with the changed options or formats.
void FindViewsChanged() {
  ClearAllFindHighlights();
  RefreshFindViews(false);
  RequestUIUpdate();
}

// Flips one option bit and leaves the others alone, so the same command switches an option on and
// off.
void ToggleOption(uint8_t bit) {
  TFindSession& s = FindSession();
  s.Options ^= bit;
  FindViewsChanged();
}

// The style a format pattern names: one of the active document's styles, or none.
void ChooseStyle(TFindFormat& format) {
  String name = format.StyleName;
  if (ExecuteStyleNameDialog(name)) format.StyleName = name;
}

// The language a format pattern names, chosen from every language the language chooser
// lists, the recently used ones first.
void ChooseLanguage(TFindFormat& format) {
  // A pattern without a language starts the chooser at the active document's default language. The
  // pattern itself takes a language only after the dialog is confirmed, so cancelling leaves it
  // undefined.
  int32_t language = format.CharFormat[TCharProp::Language];
  if (language == kUndefined32)
    if (TDoc* doc = GetActiveDoc()) language = doc->DefaultLanguage;
  if (ExecuteChooseLangDialog(language, ChooseLangFlag::RecentFirst | ChooseLangFlag::EvenUnchanged, "Language",
                              kFindFormatHelp))
    format.CharFormat[TCharProp::Language] = language;
}

// The id picks both the dialog and the pattern: 12002 edits the replace pattern's font, 12001 the
// find pattern's. The two language ids, 12441 and 12442, reach the default branch. The pattern's
// format switch goes on and the views refresh whatever the dialog returned.
void RunFormatCommand(int32_t id) {
  TFindSession& s = FindSession();
  const bool replace = IsReplaceFormatCommand(id);
  TFindFormat& format = replace ? s.ReplaceFormat : s.FindFormat;
  switch (id) {
    case 12001: case 12002: {
      TCharFormat chars = format.CharFormat;
      // The language has its own command, so its value is kept aside and put back after the font
      // dialog, which works on a copy of the character format.
      const int32_t language = chars[TCharProp::Language];
      const int32_t flags = FontDialogFlag::AllowUndefined | (replace ? 0 : FontDialogFlag::AnyHighlight);
      if (ExecuteFontFormatDialog(chars, flags, kFindFormatHelp)) {
        chars[TCharProp::Language] = language;
        format.CharFormat = chars;
      }
      break;
    }
    case 9001: case 9002: {
      TParFormat pars = format.ParFormat;
      if (ExecuteParFormatDialog(pars, 1, kFindFormatHelp)) format.ParFormat = pars;
      break;
    }
    case 9301: case 9302: ChooseStyle(format); break;
    default: ChooseLanguage(format); break;
  }
  (replace ? s.ReplaceFormatOn : s.FindFormatOn) = true;
  FindViewsChanged();
}

void RunFindEditCommand(int32_t id) {
  TFindSession& s = FindSession();
  switch (id) {
    case 3640: ShowFindReplace(FindPage::Find); break;
    case 3641: ShowFindReplace(FindPage::Replace); break;
    case 3645: RunSearchCommand(0); break;
    case 3646: RunSearchCommand(1); break;
    case 3647: RunSearchCommand(2); break;
    case 3648: RunSearchCommand(3); break;
    case 3669:
      s.FindHistory.clear();
      s.ReplaceHistory.clear();
      FindViewsChanged();
      break;
    // Whole words has no effect on a wildcard search, so the toggle is refused here as well as in
    // Allowed.
    case 3670: if (!s.Wildcards()) ToggleOption(FindOption::WholeWords); break;
    case 3671: ToggleOption(FindOption::ExactMatch); break;
    case 3672: ToggleOption(FindOption::Wildcards); break;
    case 3675:
      EditOptions().Flags ^= kEditFlagFindPanelIsSearchTool;
      RequestUIUpdate();
      break;
    case 3676: FindReplaceWindow().Show(FindPage::Find); break;
    case 3678: SaveCurrentSearchAs(); break;
    case 3679: {
      int32_t index = -1;
      ExecuteSavedSearchesDialog(SavedSearchMode::Edit, index);
      break;
    }
    case 3682: ExecuteBatchFindReplaceDialog({}, 0); break;
    default: break;
  }
}

class TFindEditCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return IsFindEditCommand(id); }
  // The four search commands need a document to work on, while the options, history and saved
  // searches can be used without one.
  bool Allowed(int32_t id) override {
    if (id >= 3645 && id <= 3648 && !GetCommandTargetDoc()) return false;  // reason 0: no document
    if (id == 3670 && FindSession().Wildcards()) return false;
    return true;
  }
  void Run(int32_t id, const TVarCommandParam*) override { RunFindEditCommand(id); }
  int State(int32_t id) override {
    const TFindSession& s = FindSession();
    switch (id) {
      // The whole words bit survives while wildcards are on but shows as off. Switching wildcards
      // off brings the earlier choice back.
      case 3670: return (s.Options & FindOption::WholeWords) && !s.Wildcards() ? 1 : 0;
      case 3671: return (s.Options & FindOption::ExactMatch) ? 1 : 0;
      case 3672: return s.Wildcards() ? 1 : 0;
      case 3675: return (EditOptions().Flags & kEditFlagFindPanelIsSearchTool) ? 1 : 0;
      default: return 0;
    }
  }
};

class TFindFormatCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  // Lists the font, language, paragraph and style ids together, because one class is installed in
  // front of both the font and the paragraph ranges.
  bool Claims(int32_t id) const override { return FindIdIn(id, {12001, 12002, 12441, 12442, 9001, 9002, 9301, 9302}); }
  bool Allowed(int32_t) override { return true; }
  void Run(int32_t id, const TVarCommandParam*) override { RunFormatCommand(id); }
};

}  // namespace

void InstallFindCommands(TCommandManager& manager) {
  PutExecutorInFront<TFindEditCommands>(manager, TCommandRange::EditInsert);
  PutExecutorInFront<TFindFormatCommands>(manager, TCommandRange::Font);
  PutExecutorInFront<TFindFormatCommands>(manager, TCommandRange::Paragraph);
  RegisterFindPanel();
  // The session gets a plain pointer to a function-local static object, which it does not own.
  FindSession().SetHost(&FindProgramHost());
  // Uses the panel only if it has been made, so a view that asks while drawing does not create it.
  ViewStateServices().FindPanelShowsResults = [](TDoc& doc) {
    const TFindPanel* panel = FindPanelIfMade();
    return panel && panel->ShowsResultsOf(doc);
  };
}

void LoadFindSettings() {
  TFindSession& s = FindSession();
  const TFindReplaceOptions& f = GetOptionsHolder().FindReplace;
  s.More = f.Size != 0;
  // Only the low eight bits of the stored flags are kept: 0x104 would load as 0x04.
  s.Options = static_cast<uint8_t>(f.FindTextFlags);
  s.FindHistory = f.FindHistory;
  s.ReplaceHistory = f.ReplaceHistory;
  s.HistoryLimit = GeneralOptions().Histories;
  s.StartupFinished = true;
}

void StoreFindSettings() {
  const TFindSession& s = FindSession();
  TFindReplaceOptions& f = GetOptionsHolder().FindReplace;
  // Size is reduced to a yes or no: a loaded 5 is written back as 1. HistoryLimit is not written
  // here, since the session only borrows it from the general options.
  f.Size = s.More ? 1 : 0;
  f.FindTextFlags = s.Options;
  f.FindHistory = s.FindHistory;
  f.ReplaceHistory = s.ReplaceHistory;
}

// Undoes the host and the panel query set by InstallFindCommands. The session has no host
// afterwards.
void FreeFindWindows() {
  FreeFindReplaceWindow();
  FindSession().SetHost(nullptr);
  ViewStateServices().FindPanelShowsResults = nullptr;
}

void BrowseByFind(bool forward) {
  TFindSession& s = FindSession();
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return;
  // An empty text is still a valid search when the find format is on and names something, for
  // example bold text of any wording.
  if (s.FindText.empty() && !(s.FindFormatOn && !IsFindFormatEmpty(s.FindFormat))) {
    ShowFindReplace(FindPage::Find);
    return;
  }
  // The direction is borrowed for one step. The whole options byte is restored afterwards, so the
  // direction the user set in the find window stays, and Quiet is on just around the FindNext
  // call.
  const uint8_t options = s.Options;
  s.Options = forward ? static_cast<uint8_t>(options & ~FindOption::Backward) : static_cast<uint8_t>(options | FindOption::Backward);
  s.Quiet = true;
  FindNext(s, *doc);
  s.Quiet = false;
  s.Options = options;
}

}  // namespace qlx
