/*
 * Replaces a word with a synonym picked in the thesaurus dialog. ShowThesaurusForWord finds the
 * word from the selection or the caret, evens out its apostrophes, runs the dialog, gives the
 * answer the word's capitals and apostrophe, then selects the word and types over it. The executor
 * at the top of the file wires this to command 880. The order matters: capitals are matched
 * against the text that was looked up, and the undo name is set before the typing operation.
 */
#include "ui/document/commands/ThesaurusCommand.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/Locale.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "ui/dialogs/proofing/ThesaurusDialog.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/commands/HyphenationCommands.h"
#include "ui/commands/ExecutorLayers.h"

#include <optional>

namespace qlx {

namespace {

constexpr int32_t kThesaurusCommand = 880;
constexpr int32_t kLongestThesaurusWord = 63;
constexpr uint8_t kThesaurusUndoName = 60;

class TThesaurusCommand final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return id == kThesaurusCommand; }
  bool Allowed(int32_t) override { return GetCommandTargetDoc() != nullptr; }
  void Run(int32_t, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    ShowThesaurusForWord(*doc);
    RefreshFormAfterCommand(*doc);
  }
};

bool IsThesaurusApostrophe(char16_t c) { return c == u'\'' || c == u'`' || c == 0x2018 || c == 0x2019 || c == 0xB4; }

// The selected word: one range in one paragraph, shorter than 64 characters, from the start
// of a word to the end of one.
std::optional<TDocRange> SelectedThesaurusWord(TDoc& doc) {
  TCompoundFragment& selection = doc.Selection();
  if (selection.GetCount() != 1) return std::nullopt;
  const TDocRange range = selection.GetRange(0);
  const int32_t length = range.End.Offset - range.Start.Offset;
  if (range.Start.Par != range.End.Par || length <= 0 || length > kLongestThesaurusWord) return std::nullopt;
  const TTextSpan first = GetWordAtPos(doc, range.Start);
  // End.Offset lies one past the last character, so the lookup steps back by one: a selection from
  // 5 to 9 asks for the word at 8.
  const TTextSpan last = GetWordAtPos(doc, TDocPos{range.End.Par, range.End.Offset - 1});
  // Start and end are tested against their own words, so a phrase of several whole words passes
  // while half a word does not.
  if (first.Offset != range.Start.Offset || last.Offset + last.Length != range.End.Offset) return std::nullopt;
  return range;
}

// The word at the caret as spelling reads it, which keeps initialisms ("U.S.A.") and
// similar words whole where the document's word boundaries stop at each dot; the document's
// word when spelling finds none there.
TTextSpan CaretThesaurusWord(TDoc& doc) {
  TSpellWord spelled;
  int32_t language = 0;
  GetSpellcheckManager().GetNextWord(doc, doc.Caret, spelled, language);
  if (spelled.Word.Length > 0) return TTextSpan{spelled.Word.Par, spelled.Word.Offset, spelled.Word.Length};
  return GetWordAtPos(doc, doc.Caret);
}

std::optional<TDocRange> ThesaurusWordRange(TDoc& doc) {
  // A selection that does not qualify gives no word at all; the caret's word is not tried in its
  // place.
  if (!IsEmpty(&doc.Selection())) return SelectedThesaurusWord(doc);
  const TTextSpan word = CaretThesaurusWord(doc);
  if (word.Length < 1 || word.Length > kLongestThesaurusWord) return std::nullopt;
  return TDocRange{TDocPos{word.Par, word.Offset}, TDocPos{word.Par, word.Offset + word.Length}};
}

bool IsAllLowerCase(StringView text) { return platform::ToLower(text) == text; }

}  // namespace

String MatchThesaurusCapitals(StringView original, String replacement) {
  if (original.empty() || replacement.empty()) return replacement;
  // "BIG" with the synonym "large" gives "LARGE". This test comes first because such a word also
  // begins with a capital.
  if (platform::ToUpper(original) == original) return platform::ToUpper(replacement);
  const String first(original.substr(0, 1));
  // "Big" with "large" gives "Large". Comparing with the lower-case form leaves out characters
  // that have no case, such as digits, and a synonym with capitals of its own is kept as it is.
  if (platform::ToUpper(first) == first && platform::ToLower(first) != first && IsAllLowerCase(replacement))
    replacement[0] = platform::ToUpper(replacement.substr(0, 1))[0];
  return replacement;
}

void ShowThesaurusForWord(TDoc& doc) {
  const std::optional<TDocRange> range = ThesaurusWordRange(doc);
  // Without a usable word the dialog still opens, with an empty text.
  String text = range ? GetRangeText(doc, *range, 1) : String();
  // The thesaurus writes apostrophes as 39; the word's own comes back into the synonym.
  char16_t apostrophe = u'\'';
  bool seen = false;
  for (char16_t& c : text) {
    if (!IsThesaurusApostrophe(c)) continue;
    // The first apostrophe found decides the form used throughout the synonym.
    if (!seen) apostrophe = c;
    seen = true;
    c = u'\'';
  }
  String replacement;
  ExecuteThesaurusDialog(text, HyphenationLanguageOf(doc), replacement);
  // An empty answer ends the command before the selection or the text is touched.
  if (replacement.empty()) return;
  replacement = MatchThesaurusCapitals(text, std::move(replacement));
  for (char16_t& c : replacement)
    if (c == u'\'') c = apostrophe;
  // Selecting the word makes the typed text take its place. With no range the synonym is typed at
  // the selection as it stands.
  if (range)
    SetSelection(doc, range->Start.Par, range->Start.Offset, 0, range->End.Offset, range->End.Par);
  SetPendingUndoName(doc, kThesaurusUndoName);
  TTypeTextArgs args;
  args.Text = replacement;
  PerformOperation(doc, OpCode::TypeText, args);
}

void InstallThesaurusCommand(TCommandManager& manager) {
  PutExecutorInFront<TThesaurusCommand>(manager, TCommandRange::FileTools);
}

}  // namespace qlx
