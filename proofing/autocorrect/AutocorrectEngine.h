// The AutoCorrect engine: up to 17 numbered rules tried in a fixed order at one position of a
// paragraph, each recording its change into the open editing operation. Two operations reach
// it: code 25 after a typed character (the correction joins the typed character's undo step)
// and code 26, one rule at one position, for the whole-document run. The rule states and the
// record of the last correction are program-wide, for that run to read.
#pragma once

#include "engine/model/document/DocPos.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <functional>

namespace qlx {

class TDoc;

namespace AcRule {
inline constexpr int ReplaceText = 0;
inline constexpr int TwoInitialCaps = 1;
inline constexpr int CapsLock = 2;
inline constexpr int CapitalizeSentence = 3;
inline constexpr int Quotes = 4;
inline constexpr int SpareSpaces = 5;
inline constexpr int MissingSpaces = 6;
inline constexpr int NoBreakSpaces = 7;
inline constexpr int Ordinals = 8;
inline constexpr int Fractions = 9;
inline constexpr int Hyperlinks = 10;
inline constexpr int AutomaticLists = 11;
inline constexpr int LanguageRule0 = 12;
inline constexpr int Tables = 15;
inline constexpr int HorizontalLine = 16;
inline constexpr int Count = 17;
}  // namespace AcRule
inline constexpr uint32_t RuleBit(int rule) { return 1u << rule; }

enum class TAcMode : uint8_t { WholeDocument = 1, AsYouType = 2 };

// What the last engine call did, for the whole-document run and its popup.
struct TLastCorrection {
  int32_t MatchIndex = -1;
  String MatchKey, MatchValue, MatchReplacement, MatchCandidate;
  int32_t MatchStart = 0, MatchEnd = 0;
  int32_t SuperscriptStart = -1, SuperscriptEnd = -1;
  String CurrentWord;
  char16_t TypedQuote = 0, ChosenQuote = 0;
  int32_t SpareSpaceStart = 0, SpareSpaceEnd = 0;
  bool SpaceAddedBefore = false, SpaceAddedAfter = false;
  bool TableCreated = false;
  // The corrected text of the last change (paragraph, [start, end)), shown selected by the
  // whole-document run.
  TDocRange Changed{};
};
TLastCorrection& LastCorrection();
// The record is AutoCorrect's context between two calls; a selection changed by the user makes
// it stale (it names text of the old place), so it is forgotten then. The whole-document run,
// which selects each correction to show it, keeps it by the document's keep-context flag.
void ForgetLastCorrection();

// 0 ask, 1 accepted, 2 rejected for the rest of a whole-document run; zero while typing.
std::array<uint8_t, AcRule::Count>& AutocorrectRuleStates();

// The keyboard as the Caps Lock rule needs it; the windows install it (none: Caps Lock is
// never taken as on).
struct TAutocorrectKeyboard {
  std::function<bool()> CapsLockOn;
  std::function<void()> SwitchCapsLockOff;
};
TAutocorrectKeyboard& AutocorrectKeyboard();

// The engine: runs every rule of the set at the position (moved by the changes before it).
void AutoCorrectAsYouType(TDoc& doc, TDocPos& pos, uint32_t rules, TAcMode mode, int32_t language);

// Code 25: the character just typed and the position right after it.
struct TAutoCorrectTypedCharArgs final : TOperationArgs {
  char16_t Typed = 0;
  TDocPos Pos{};
};
// Code 26: one rule at one position.
struct TAutoCorrectRuleArgs final : TOperationArgs {
  TDocPos Pos{};
  int32_t Rule = 0;
};
void AutoCorrectTypedChar(TDoc& doc, char16_t typed, TDocPos pos);
void AutoCorrectRuleAt(TDoc& doc, TDocPos pos, int32_t rule);

// Whether a typed character triggers AutoCorrect: a word separator or an apostrophe.
bool TriggersAutocorrect(char16_t typed);

// Registers codes 25 and 26 (start-up).
void RegisterAutocorrectOperations();

}  // namespace qlx
