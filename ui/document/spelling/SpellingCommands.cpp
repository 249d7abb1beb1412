/*
 * Carries out the spelling and language commands and answers whether they are allowed or checked.
 * Two executors placed in front of existing command ranges claim the identifiers and pass them on
 * with the current target document. The pop-up menu's commands act on the word held by the shared
 * spellcheck manager, so a check must have filled it before they run. Changes reach the screen by
 * repainting the spelling marks or refreshing the document's form.
 */
#include "ui/document/spelling/SpellingCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/LangManager.h"
#include "proofing/checking/BackgroundSpelling.h"
#include "proofing/checking/SpellcheckRun.h"
#include "platform/Unicode.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/commands/DocumentDialogs.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/spelling/SpellingMenu.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/commands/CommandMenus.h"
#include "ui/commands/ExecutorLayers.h"

#include <algorithm>

namespace qlx {

namespace {

using namespace SpellingCommand;
constexpr uint8_t kNotMisspeltReason = 75;
constexpr int32_t kDeleteCommand = 3200;

// An identifier missing here, such as MoreOptions, is not claimed by TSpellingCommands and never
// reaches RunSpellingCommand through it.
bool IsSpellingCommand(int32_t id) {
  return id == Spellcheck || id == IgnoreAll || id == ClearIgnored || id == AddToDictionary || id == EditDictionary ||
         id == AutocorrectMore || id == SpellcheckDialog || id == AsYouType || id == Underline ||
         id == DeleteDoubled || id == NextMisspelling;
}

// Returns a reference, so that ToggleSpellingOption can flip a bit in the stored options
// themselves.
uint16_t& SpellingOptionsWord() { return GeneralOptions().SCFlags; }

// The current word of the pop-up menu: the doubled phrase for a doubled word.
std::string CurrentWord(const TSpellcheckManager& manager) {
  return manager.CaretWordDoubled ? manager.DoubledPhraseText : manager.CaretWordText;
}

// Prefers the checker of the word last checked and otherwise asks for that of the language at the
// caret. The callers test the result for null.
TSpellchecker* CurrentChecker(TDoc& doc) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  if (manager.CaretSpellchecker) return manager.CaretSpellchecker;
  return manager.GetSpellchecker(GetLanguageAt(doc, doc.Caret.Par, doc.Caret.Offset), true);
}

// The spelling switches are shared by all documents, so each open one is repainted; a document
// without a form is skipped.
void RepaintAllDocumentViews() {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    for (TDoc* doc : dispatcher->Documents())
      if (TDocForm* form = dispatcher->FormOf(*doc)) form->RepaintView();
}

// Selects the manager's word and puts the caret at its end. The position comes from the last
// check, so this has to run before the text changes.
void SelectManagerWord(TDoc& doc) {
  const TPosLenRecord& word = GetSpellcheckManager().CaretWord.Word;
  SetSelection(doc, word.Par, word.Offset, SelectFlag::NoUiRefresh, word.Offset + word.Length, word.Par);
  MakePos(word.Par, word.Offset + word.Length, doc.Caret);
}

// The pop-up menu's Spellcheck Dialog: the run over the misspelt word only; Change All in it
// may ask for a run over the whole document.
void SpellcheckFromContextMenu(TDoc& doc) {
  // A copy, not a reference: the run may check other words and overwrite CaretWord, while this
  // position is still needed to put the caret back.
  const TPosLenRecord word = GetSpellcheckManager().CaretWord.Word;
  SelectManagerWord(doc);
  TSpellcheckManager& manager = GetSpellcheckManager();
  // Cleared first, so that a request left by an earlier run cannot start the whole-document run
  // below.
  manager.Flags &= uint8_t(~SpellManagerFlag::RerunWholeDocument);
  // Held true only around this call, so the possible second run and later ones start with it
  // false.
  SpellRunState().SingleWordRun = true;
  ExecuteCommand(Spellcheck);
  SpellRunState().SingleWordRun = false;
  // The selection goes before a second run can start, and the caret returns to the start of the
  // word.
  ClearSelection(doc, SelectFlag::NoUiRefresh);
  MakePos(word.Par, word.Offset, doc.Caret);
  if (manager.Flags & SpellManagerFlag::RerunWholeDocument) {
    // Taken back before the second run, so one request gives one extra run.
    manager.Flags &= uint8_t(~SpellManagerFlag::RerunWholeDocument);
    ExecuteCommand(Spellcheck);
  }
  RefreshFormAfterCommand(doc);
}

// The pop-up menu's AutoCorrect > More...: the AutoCorrect options of the misspelt word's
// language, the word in the Replace box and the focus in the With box.
void AddMisspeltWordToAutocorrect(TDoc& doc) {
  const TSpellcheckManager& manager = GetSpellcheckManager();
  const TPosLenRecord& word = manager.CaretWord.Word;
  if (word.Length <= 0) return;
  // The dialog is a hook that may be unset; the command then does nothing.
  if (DocumentDialogs().AutocorrectOptions)
    DocumentDialogs().AutocorrectOptions(GetLanguageAt(doc, word.Par, word.Offset),
                                         platform::Utf8ToUtf16(manager.CaretWordText));
}

// Exclusive or flips the given bit and leaves the others alone. Only the as-you-type switch
// invalidates the spelling results; the underline switch just repaints.
void ToggleSpellingOption(uint16_t bit) {
  SpellingOptionsWord() ^= bit;
  if (bit == SpellOption::AsYouType) GetSpellcheckManager().InvalidateSpelling();
  RepaintAllDocumentViews();
  RequestUIUpdate();
}

// The document may be null, so each case that needs one tests it. The two switches and
// NextMisspelling do not use it.
void RunSpellingCommand(TDoc* doc, int32_t id) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  switch (id) {
    case Spellcheck:
      if (!doc) return;
      CheckTypedWord(*doc, true);
      SpellcheckDocument(*doc, TSpellRunMode::Interactive);
      RefreshFormAfterCommand(*doc);
      return;
    case IgnoreAll:
      if (manager.CaretSpellchecker) manager.CaretSpellchecker->IgnoreAll(CurrentWord(manager));
      if (doc) RepaintSpellingMarks(*doc);
      return;
    case ClearIgnored:
      if (TSpellchecker* checker = doc ? CurrentChecker(*doc) : nullptr; checker && checker->IgnoreAllLexicon) {
        // Words accepted only through this list may now count as misspelt, so the stored results
        // are invalidated before the marks are repainted.
        checker->IgnoreAllLexicon->List.Clear();
        manager.InvalidateSpelling();
        RepaintSpellingMarks(*doc);
      }
      return;
    case AddToDictionary:
    case EditDictionary:
      if (doc) AddWordToUserDictionary(*doc, id);
      return;
    case SpellcheckDialog:
      if (doc) SpellcheckFromContextMenu(*doc);
      return;
    case AutocorrectMore:
      if (doc) AddMisspeltWordToAutocorrect(*doc);
      return;
    case AsYouType: ToggleSpellingOption(SpellOption::AsYouType); return;
    case Underline: ToggleSpellingOption(SpellOption::Underline); return;
    case DeleteDoubled:
      if (!doc) return;
      // The ordinary delete command works on the selection, so the doubled word must be selected
      // first.
      SelectManagerWord(*doc);
      ExecuteCommand(kDeleteCommand);
      return;
    // Only records the request; RunGoToNextSpellingStep does the work after this command has
    // returned.
    case NextMisspelling: RequestGoToNextSpelling(); return;
    default: return;
  }
}

// This is more than a query: for the dictionary and AutoCorrect commands it may check the word at
// the caret, which changes the manager's state, and it gives a reason when it refuses.
bool SpellingCommandAllowed(int32_t id) {
  TDoc* doc = GetCommandTargetDoc();
  switch (id) {
    case AsYouType: return true;
    // Depends on the as-you-type bit, not on its own.
    case Underline: return (SpellingOptions() & SpellOption::AsYouType) != 0;
    case IgnoreAll:
    case DeleteDoubled: {
      const TSpellcheckManager& manager = GetSpellcheckManager();
      // Ignore All needs a checker to keep the ignored word, whereas deleting needs the word to be
      // a doubled one.
      return doc && manager.CaretWord.Word.Length > 0 && (id == IgnoreAll ? manager.CaretSpellchecker != nullptr : manager.CaretWordDoubled);
    }
    case ClearIgnored: {
      TSpellchecker* checker = doc ? CurrentChecker(*doc) : nullptr;
      return checker && checker->IgnoreAllLexicon && !checker->IgnoreAllLexicon->List.Words().empty();
    }
    case AddToDictionary:
    case EditDictionary:
    case AutocorrectMore: {
      if (!doc) return false;
      TSpellcheckManager& manager = GetSpellcheckManager();
      // The word at the caret, checked now unless the manager holds it already.
      const TPosLenRecord& word = manager.CaretWord.Word;
      // Both ends count as being on the word. For a word at offset 10 with length 4, carets from
      // 10 to 14 use the held result and 15 leads to a new check.
      const bool atWord = word.Length > 0 && doc->Caret.Par == word.Par && doc->Caret.Offset >= word.Offset &&
                          doc->Caret.Offset <= word.Offset + word.Length;
      if (!atWord) manager.CheckWordAtCaret(*doc);
      // Read after the possible check, so the two fields describe the word at the caret either
      // way.
      if (manager.CaretWordMisspelt && manager.CaretSpellchecker) return true;
      RefuseCommand(kNotMisspeltReason);
      return false;
    }
    default: return doc != nullptr;
  }
}

// Looks the target document up on each call and therefore keeps no pointer to a document that may
// have been closed.
class TSpellingCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return IsSpellingCommand(id); }
  bool Allowed(int32_t id) override { return SpellingCommandAllowed(id); }
  void Run(int32_t id, const TVarCommandParam*) override { RunSpellingCommand(GetCommandTargetDoc(), id); }
  int State(int32_t id) override {
    if (id == AsYouType) return (SpellingOptions() & SpellOption::AsYouType) ? 1 : 0;
    if (id == Underline) return (SpellingOptions() & SpellOption::Underline) ? 1 : 0;
    return 0;
  }
};

// The selection's (or the caret's) language.
int32_t LanguageOfSelection(TDoc& doc) {
  const TDocPos at = GetSelectionStartOrCaret(doc);
  return GetLanguageAt(doc, at.Par, at.Offset);
}

// For Language the dialog only picks a value and the change is made here as a formatting
// operation. The default-language dialog is given the document itself.
class TLanguageCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id == Language || id == DefaultLanguage; }
  bool Allowed(int32_t) override { return GetCommandTargetDoc() != nullptr; }
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    if (id == DefaultLanguage) {
      if (DocumentDialogs().DefaultLanguage) DocumentDialogs().DefaultLanguage(*doc);
    } else {
      int32_t language = LanguageOfSelection(*doc);
      // The selection's language goes in as the starting value and comes back as the choice. A
      // false result leaves before the document is touched.
      if (!DocumentDialogs().SelectionLanguage || !DocumentDialogs().SelectionLanguage(language)) return;
      TFormatFontArgs args;
      args.Format[TCharProp::Language] = language;
      // The undo name is set before the operation it is to label.
      SetPendingUndoName(*doc, kChangeLanguageUndoName);
      PerformOperation(*doc, OpCode::FormatFont, args);
    }
    RefreshFormAfterCommand(*doc);
  }
};

}  // namespace

// Uses entry 0, the first editable dictionary; with several, the pop-up menu's own items address
// them by index instead.
void AddWordToUserDictionary(TDoc& doc, int32_t id) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  TSpellchecker* checker = manager.CaretSpellchecker;
  if (!checker) return;
  if (checker->EditableLexiconFiles.empty()) {
    if (MessageDlgFmtW("No custom dictionary is currently available for this language (%s). Would you like to create one?",
                       GetLanguageName(checker->Language), TMsgDlgType::Confirm,
                       MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
      return;
    checker->AddLexicon(NewUserDictionaryFileName(), 2);
  }
  // Tested again because adding the new dictionary may not have produced an editable one, and
  // entry 0 is used next.
  if (checker->EditableLexiconFiles.empty()) return;
  // Adding takes the whole phrase for a doubled word, while editing opens with the single word.
  if (id == AddToDictionary) {
    checker->AddToUserDictionary(CurrentWord(manager), 0);
  } else {
    checker->EditUserDictionary(0, checker->ToWide(manager.CaretWordText));
  }
  RepaintSpellingMarks(doc);
}

// The spelling identifiers (800 to 845) and the language ones (12440 and 12445) belong to
// different ranges, so each range gets its own executor.
void InstallSpellingCommands(TCommandManager& manager) {
  PutExecutorInFront<TSpellingCommands>(manager, TCommandRange::FileTools);
  PutExecutorInFront<TLanguageCommands>(manager, TCommandRange::Font);
}

}  // namespace qlx
