#include "ui/document/keys/TypedCharFollowUps.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "proofing/autocorrect/AutocorrectEngine.h"
#include "proofing/autocorrect/AutocorrectOptions.h"
#include "ui/shell/startup/SoundEvents.h"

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
  // The correction and the character it followed are one step: one Undo gives back what was typed.
  ChainLastOperation(doc);
  PlaySoundEvent(kAutocorrectSound);
  return true;
}

}  // namespace qlx
