/*
 * Edits the typed words held by the document's completion checker, together with three option
 * boxes and a length, in the shared string list editor. The two halves behave differently: words
 * are edited in a local wide-character copy that reaches the checker only after the editor is
 * accepted, while options are written to the live settings by the change callback and rolled back
 * from saved values on cancel. The callbacks find the controls by name, so those names must match
 * the ones in CompletionOptionControls.
 */
#include "ui/dialogs/proofing/CompletionListDialog.h"

#include "foundation/settings/OptionRecords.h"
#include "foundation/text/LangManager.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "proofing/completion/CompletionCandidates.h"
#include "proofing/completion/CompletionCommands.h"
#include "proofing/completion/WordCache.h"
#include "proofing/spelling/Spellchecker.h"
#include "ui/dialogs/lists/StringListEditor.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

// These limits bound the numeric box and also clamp the setting whenever it is shown or stored, so
// both directions agree on 1 to 20.
constexpr int32_t kShortestExtraLength = 1, kLongestExtraLength = 20;

std::vector<TStrListExtraControl> CompletionOptionControls() {
  auto extra = [](const char* name, TControlKind kind, const char* caption, bool top = false, int32_t indent = 0) {
    TStrListExtraControl control;
    control.Spec = platform::FormControl(name, kind, caption, {});
    control.AtTop = top;
    control.Indent = indent;
    return control;
  };
  std::vector<TStrListExtraControl> controls = {
      extra("EnableChkBx", TControlKind::CheckBox, "E&nable Vurad Urar", true),
      extra("CollectChkBx", TControlKind::CheckBox, "&Collect words for Vurad Urar"),
      extra("ExcludeChkBx", TControlKind::CheckBox, "Exclude &password-protected documents", false, 20),
      extra("MinLenLbl", TControlKind::Label, "Suggestions must be &longer\nthan the typed word by at least"),
      extra("MinLenEdt", TControlKind::NumericEdit, ""),
      extra("CharsLbl", TControlKind::Label, "character(s)"),
  };
  // Positions 4 and 5 are MinLenEdt and CharsLbl, which share the row of the label before them. An
  // entry inserted earlier in the list shifts these positions, so the indexes must be changed with
  // it.
  controls[4].Spec.SameRow = controls[5].Spec.SameRow = true;
  controls[4].Spec.Min = kShortestExtraLength;
  controls[4].Spec.Max = kLongestExtraLength;
  controls[4].Spec.Width = 50;
  return controls;
}

// The general options' flags word: word completion on, and skipping encrypted documents.
void SetGeneralFlag(uint32_t bit, bool on) {
  // A reference, so that the assignment changes the live settings at once; bits other than the
  // given one keep their value.
  uint32_t& flags = GeneralOptions().Flags;
  flags = on ? (flags | bit) : (flags & ~bit);
}

// ExcludeChkBx depends on two boxes: with completion on but collecting off it is disabled, while
// MinLenEdt stays usable. Only the enabled state is changed here, so the ticks remain as the user
// set them.
void UpdateCompletionOptionStates(TStrLstEditForm& editor) {
  platform::TForm& f = editor.Form();
  const bool enabled = f.Value("EnableChkBx") == 1;
  f.SetEnabled("CollectChkBx", enabled);
  f.SetEnabled("MinLenEdt", enabled);
  f.SetEnabled("ExcludeChkBx", enabled && f.Value("CollectChkBx") == 1);
}

}  // namespace

bool EditCompletionList(TDoc& doc) {
  TSpellchecker* checker = CompletionCheckerFor(doc);
  if (!checker) return false;
  // Stands before the first read of TypedWords, so the copy below is taken once the wait is over.
  WaitForWordCache(*checker);
  const TSpellingCharset& charset = checker->Charset();

  // What the option boxes change as they are clicked, for Cancel to put back.
  const uint32_t savedFlags = GeneralOptions().Flags;
  const bool savedCollects = checker->VuradUrarCollectsWords;
  // Saved as stored, not clamped: a setting outside 1 to 20 comes back unchanged on Cancel even
  // though the box showed the nearest limit.
  const int32_t savedLength = EditOptions().VuradUrar_SuggAddedLength;

  // The request holds only a pointer to this vector, so it must live until the editor returns; the
  // edited words are then read from it.
  std::vector<String> words;
  for (std::size_t i = 0; i < checker->TypedWords.Count(); ++i) words.push_back(charset.ToWide(checker->TypedWords.Word(i)));
  TStrListEditRequest request;
  request.List = &words;
  request.Caption = "Vurad Urar - " + platform::Utf16ToUtf8(GetLanguageName(checker->Language));
  request.Label = "Typed &words and phrases:";
  request.LoadSave = true;
  request.HelpTopic = 20010;
  request.MaxLength = kLongestCompletionEntry;
  request.Extras = CompletionOptionControls();
  request.OnBuild = [checker](TStrLstEditForm& editor) {
    platform::TForm& f = editor.Form();
    f.SetValue("EnableChkBx", WordCompletionEnabled() ? 1 : 0);
    f.SetValue("CollectChkBx", checker->VuradUrarCollectsWords ? 1 : 0);
    f.SetValue("ExcludeChkBx", (GeneralOptions().Flags & kGeneralFlagsCompletionSkipsEncrypted) ? 1 : 0);
    f.SetValue("MinLenEdt", std::clamp(EditOptions().VuradUrar_SuggAddedLength, kShortestExtraLength, kLongestExtraLength));
    // Comes last because the states are worked out from the boxes filled just above.
    UpdateCompletionOptionStates(editor);
  };
  request.OnExtraChange = [checker](TStrLstEditForm& editor, const std::string& name) {
    platform::TForm& f = editor.Form();
    if (name == "EnableChkBx") SetGeneralFlag(kGeneralFlagsWordCompletion, f.Value(name) == 1);
    else if (name == "CollectChkBx") checker->VuradUrarCollectsWords = f.Value(name) == 1;
    else if (name == "ExcludeChkBx") SetGeneralFlag(kGeneralFlagsCompletionSkipsEncrypted, f.Value(name) == 1);
    else if (name == "MinLenEdt") EditOptions().VuradUrar_SuggAddedLength = std::clamp(f.Value(name), kShortestExtraLength, kLongestExtraLength);
    UpdateCompletionOptionStates(editor);
  };
  if (!ExecuteStrListEditDialog(request)) {
    GeneralOptions().Flags = savedFlags;
    checker->VuradUrarCollectsWords = savedCollects;
    EditOptions().VuradUrar_SuggAddedLength = savedLength;
    return false;
  }
  // The edited list replaces the typed words; the entries kept keep their counts.
  TWordList edited(checker->TypedWords.Language());
  // Entries are matched by their text in the checker's charset. A word that was in the old list
  // with count 7 keeps 7, while a new or reworded one is not found and starts at 0.
  for (const String& word : words) {
    const std::string narrow = charset.ToAnsi(word);
    const std::ptrdiff_t old = checker->TypedWords.Find(narrow);
    edited.Add(narrow, old >= 0 ? checker->TypedWords.Object(static_cast<std::size_t>(old)) : 0);
  }
  // The swap waits until the loop has ended, since the loop still looks up counts in the old list.
  checker->TypedWords = std::move(edited);
  checker->SettingsModified = true;
  return true;
}

}  // namespace qlx
