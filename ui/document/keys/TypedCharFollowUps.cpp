#include "ui/document/keys/TypedCharFollowUps.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/text/WordChars.h"
#include "proofing/autocorrect/AutocorrectEngine.h"
#include "proofing/autocorrect/AutocorrectOptions.h"
#include "proofing/completion/CompletionCandidates.h"
#include "foundation/settings/OptionsHolder.h"
#include "ui/document/popups/ClipNamePopup.h"
#include "ui/document/popups/CompletionPopup.h"
#include "ui/document/window/DocForm.h"
#include "ui/sounds/SoundEvents.h"

namespace qlx {

namespace {
constexpr int32_t kAutocorrectSound = 2200;
}  // namespace

bool AutocorrectTypedCharacter(TDoc& doc, char16_t typed) {
  if (!(AutocorrectFlags() & AcFlag::AsYouType) || !TriggersAutocorrect(typed)) return false;
  if (!IsOperationRegistered(OpCode::AutoCorrectAfterTypedChar)) return false;
  TAutoCorrectTypedCharArgs args;
  args.Typed = typed;
  args.Pos = doc.Caret;
  // A typed paragraph break ends the paragraph before the caret: the rules look at its end.
  if (typed == 13) {
    if (doc.Caret.Par <= 0 || doc.Caret.Offset != 0) return false;
    args.Pos = TDocPos{doc.Caret.Par - 1, doc.Paragraph(doc.Caret.Par - 1).Length - 1};
  }
  const uint32_t before = LastOperationId(doc);
  PerformOperation(doc, OpCode::AutoCorrectAfterTypedChar, args);
  if (LastOperationId(doc) == before) return false;
  // The correction and the character it followed are one step: one Undo gives back what was
  // typed. That step no longer merges with the typing before it, so the Undo stops there.
  ChainLastOperation(doc);
  TUndoHistory& history = History(doc);
  if (history.Current >= 1)
    history.List[static_cast<std::size_t>(history.Current - 1)]->Flags &= ~(OpFlag::TypedChar | OpFlag::TypedSpace);
  PlaySoundEvent(kAutocorrectSound);
  return true;
}

void UpdateTypingPopups(TDocForm& form, char16_t typed, bool corrected) {
  TDoc& doc = form.Document();
  if (typed == 13 || IsWordSeparator(typed) != 0) NoteFinishedWord(doc);
  if (corrected) {
    HideTypingPopups();
    return;
  }
  // A clip reference wins over word completion: the two lists would stand on each other.
  if (GetOptionsHolder().ClipLib.Flags & kClipFlagReplaceNamesAsYouType) {
    ClipNamePopup().UpdateFor(form);
    if (ClipNamePopup().Shown()) {
      if (TCompletionPopup* completion = CompletionPopupIfMade()) completion->HideList();
      return;
    }
  }
  TCompletionCandidates candidates = BuildCompletionCandidates(doc);
  if (candidates.Empty()) {
    HideTypingPopups();
    return;
  }
  CompletionPopup().ShowFor(form, std::move(candidates));
}

bool TypingPopupKey(TDocForm& form, platform::TVirtualKey key, platform::TShiftState shift) {
  TTypingListPopup* popup = ClipNamePopupIfMade();
  if (!popup || !popup->Shown()) popup = CompletionPopupIfMade();
  if (!popup || !popup->Shown()) return false;
  if ((shift & (platform::ShiftState::Ctrl | platform::ShiftState::Alt)) == 0 && popup->HandleKey(form, key)) return true;
  const bool movesOrDeletes = (key >= platform::Vk::Prior && key <= platform::Vk::Down) || key == platform::Vk::Back ||
                              key == platform::Vk::Delete || key == platform::Vk::Tab;
  if (movesOrDeletes) popup->HideList();
  return false;
}

void HideTypingPopups() {
  if (TCompletionPopup* popup = CompletionPopupIfMade()) popup->HideList();
  if (TClipNamePopup* popup = ClipNamePopupIfMade(); popup && !popup->PreviewInProgress()) popup->HideList();
}

}  // namespace qlx
