/*
 * Adjusts the spacing around the position in the rule context while text is being corrected. Each
 * rule reads the paragraph text once, decides from the characters beside the position, and only
 * then edits the document, so its offsets refer to the text before the edit. Removing and adding
 * spaces rest on the spacing class found on either side of a boundary; the no-break rule looks at
 * brackets, quotes and the language's character sets instead. Every edit is bracketed by
 * NoteCorrectionBefore and NoteCorrectionAfter, and details are left in the shared LastCorrection
 * record.
 */
#include "proofing/autocorrect/SmartSpaceRules.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/text/TextEditing.h"
#include "foundation/text/WordChars.h"
#include "platform/Locale.h"
#include "proofing/autocorrect/AutocorrectRules.h"
#include "proofing/autocorrect/AutocorrectText.h"
#include "proofing/spelling/SpellcheckManager.h"

namespace qlx {

namespace {

// Gives 0 outside the text, so the rules can look at p - 2 or past the end without bounds checks
// of their own.
char16_t TextAt(StringView text, int32_t i) {
  return i >= 0 && i < static_cast<int32_t>(text.size()) ? text[static_cast<std::size_t>(i)] : 0;
}

// Spaces the rules move or remove: blanks and no-break spaces, not the breaks, which are
// marks of their own in paragraph text.
bool IsRemovableSpace(char16_t c) { return c != 0 && c > 8 && c != 9 && IsSpaceUnit(c); }
bool IsObjectCode(char16_t c) { return c >= 2 && c <= 8; }

uint8_t ClassLeftOf(const TAutocorrectLangOptions& opt, StringView text, int32_t offset) {
  return ClassifySpacingAt(text, offset, SpacingOptionsOf(opt)).Before;
}

uint8_t ClassRightOf(const TAutocorrectLangOptions& opt, StringView text, int32_t offset) {
  return ClassifySpacingAt(text, offset, SpacingOptionsOf(opt)).After;
}

// The spelling checker or the exception list knows the token the position lies in, so its
// punctuation belongs to it ("e.g.", "J/(kg.K)").
bool IsKnownTokenAt(TRuleContext& ctx, StringView text) {
  if (SpellcheckManagerExists()) {
    TSpellWord word;
    int32_t language = ctx.Language;
    GetSpellcheckManager().GetNextWord(ctx.Doc, ctx.Pos, word, language);
    const TPosLenRecord& w = word.Word;
    // The word counts only if it begins before the position in this same paragraph and ends within
    // the text; otherwise substr would cut the wrong characters.
    if (w.Length > 0 && w.Par == ctx.Pos.Par && w.Offset < ctx.Pos.Offset &&
        w.Offset + w.Length <= static_cast<int32_t>(text.size()) &&
        IsKnownWord(text.substr(static_cast<std::size_t>(w.Offset), static_cast<std::size_t>(w.Length)), ctx.Language))
      return true;
  }
  auto inToken = [](char16_t c) { return c != 0 && !IsSpaceUnit(c) && c != 2 && c != 3 && !(c >= 6 && c <= 10); };
  int32_t a = ctx.Pos.Offset, b = ctx.Pos.Offset;
  while (a > 0 && inToken(TextAt(text, a - 1))) --a;
  while (b < static_cast<int32_t>(text.size()) && inToken(TextAt(text, b))) ++b;
  String token(text.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
  const String whole = token;
  // Tries the token whole, then shorter by one separator at a time, from the back first and from
  // the front once the back has none: "(ab)" is looked up as "(ab)", "(ab" and "ab".
  while (!token.empty()) {
    if (IsAutocorrectException(ctx.Opt, token)) return true;
    if (IsWordSeparator(token.back()))
      token.pop_back();
    else if (IsWordSeparator(token.front()))
      token.erase(0, 1);
    else
      break;
  }
  // Reached only when nothing matched; the token is kept as it stood before the stripping.
  LastCorrection().CurrentWord = whole;
  return false;
}

}  // namespace

void RuleRemoveSpareSpaces(TRuleContext& ctx) {
  const String text = ParagraphText(ctx.Doc, ctx.Pos.Par);
  const auto n = static_cast<int32_t>(text.size());
  int32_t a = ctx.Pos.Offset, b = ctx.Pos.Offset;
  if (b < n && IsObjectCode(TextAt(text, b)) && TextAt(text, b) != 2) {
    // Spaces and tabs right before an object go whole.
    while (a > 0 && (IsRemovableSpace(TextAt(text, a - 1)) || TextAt(text, a - 1) == 9 || TextAt(text, a - 1) == 15))
      --a;
  } else {
    while (a > 0 && IsRemovableSpace(TextAt(text, a - 1))) --a;
    while (b < n && IsRemovableSpace(TextAt(text, b))) ++b;
    // A run of spaces that ends at an object is left alone when the position is not directly
    // before that object.
    if (b < n && IsObjectCode(TextAt(text, b))) return;
    const char16_t end = TextAt(text, a - 1);
    // Exactly two spaces after a sentence end stay if the option allows them; three go on to the
    // reduction below.
    if (ctx.Opt.TwoSentSpcs && b - a == 2 && a > 0 && (end == u'!' || end == u'.' || end == u'?')) return;
    if (b > a) {
      const uint8_t left = ClassLeftOf(ctx.Opt, text, a);
      const uint8_t right = ClassRightOf(ctx.Opt, text, b);
      // Keeps the first space where the neighbours need one: a run at 3..6 is deleted from 4, and
      // a single space at 3..4 becomes the empty range 4..4, which ends the rule.
      if (left >= SpacingClass::Closing && right != SpacingClass::White && right != SpacingClass::Closing) ++a;
    }
  }
  if (b <= a) return;
  NoteCorrectionBefore(ctx, ctx.Pos.Par, a, b);
  DeleteParagraphText(ctx.Doc, ctx.Pos.Par, a, b);
  NoteCorrectionAfter(ctx, ctx.Pos.Par, a, a);
  // The old position may lie inside or after the deleted run, so it moves to where the run was
  // cut.
  ctx.Pos.Offset = a;
  LastCorrection().SpareSpaceStart = a;
  LastCorrection().SpareSpaceEnd = b;
}

void RuleAddMissingSpaces(TRuleContext& ctx) {
  TLastCorrection& last = LastCorrection();
  // Cleared before any early return, so flags from an earlier correction do not survive a call
  // that adds nothing.
  last.SpaceAddedBefore = last.SpaceAddedAfter = false;
  const String text = ParagraphText(ctx.Doc, ctx.Pos.Par);
  const int32_t p = ctx.Pos.Offset;
  const char16_t c = TextAt(text, p - 1);
  if (p <= 0 || IsWordSeparator(c) == 0 || c == u'\'' || IsSpaceUnit(c) || IsObjectCode(c) || c == 9) return;
  const auto n = static_cast<int32_t>(text.size());
  const bool insideText = p + 1 < n;
  const bool decimal = c == u',' || c == u'.' || c == u'/' || c == platform::DecimalSeparator();
  // Leaves numbers whole: in "3.14" with p = 2, the point has a digit at 0 and another at 2.
  if (insideText && IsDigitUnit(TextAt(text, p - 2)) && decimal && IsDigitUnit(TextAt(text, p))) return;
  if (IsKnownTokenAt(ctx, text)) return;
  const TAutocorrectLangOptions& opt = ctx.Opt;
  // Both classes are taken at the boundary before c; the pair further down is taken at the
  // boundary after it.
  const uint8_t leftOfC = ClassLeftOf(opt, text, p - 1), cClass = ClassRightOf(opt, text, p - 1);
  auto wantsSpace = [](uint8_t k) { return k == SpacingClass::Closing || k == SpacingClass::Word; };
  auto takesSpace = [](uint8_t k) { return k == SpacingClass::Opening || k == SpacingClass::Word; };
  bool before = wantsSpace(leftOfC) && takesSpace(cClass);
  // An ending in brackets stays attached to its word: in "file(s)" p is 5, and a word found
  // starting there is tested as such an ending.
  if (before && c == u'(' && p < n) {
    const TTextSpan word = GetWordAtPos(ctx.Doc, ctx.Pos);
    if (word.Length > 0 && word.Offset == p) {
      const TDocRange range{{word.Par, word.Offset}, {word.Par, word.Offset + word.Length}};
      const std::string ansi = GetSpanTextAnsi(ctx.Doc, word);
      if (IsParenthesisedEnding(ctx.Doc, range, ansi, ctx.Language)) before = false;
    }
  }
  const char16_t next = TextAt(text, p);
  const uint8_t cLeft = ClassLeftOf(opt, text, p), nextClass = ClassRightOf(opt, text, p);
  const bool after = p < n - 1 && IsWordSeparator(next) == 0 && wantsSpace(cLeft) && takesSpace(nextClass);
  if (!before && !after) return;
  NoteCorrectionBefore(ctx, ctx.Pos.Par, p, p);
  if (after) {
    const char16_t space = opt.NonbrSpcs && IsOpeningBracketOrQuote(opt, c) ? NoBreakSpaceUnit() : u' ';
    // The later insertion comes first, so that p - 1 is still the right offset for the space
    // before c.
    InsertPlainText(ctx.Doc, String(1, space), TDocPos{ctx.Pos.Par, p}, 0);
  }
  if (before) {
    const bool neither = !opt.NoSpaceAfterHas(c) && !opt.NoSpaceBeforeHas(c);
    const char16_t space = opt.NonbrSpcs && neither && !IsOpeningBracketOrQuote(opt, c) ? NoBreakSpaceUnit() : u' ';
    InsertPlainText(ctx.Doc, String(1, space), TDocPos{ctx.Pos.Par, p - 1}, 0);
  }
  last.SpaceAddedBefore = before;
  last.SpaceAddedAfter = after;
  // With both spaces added the changed range covers space, c and space: for p = 5 that is 4..7.
  if (before && after)
    NoteCorrectionAfter(ctx, ctx.Pos.Par, p - 1, p + 2);
  else if (before)
    NoteCorrectionAfter(ctx, ctx.Pos.Par, p - 1, p);
  else
    NoteCorrectionAfter(ctx, ctx.Pos.Par, p, p + 1);
}

void RuleNoBreakSpaces(TRuleContext& ctx) {
  const String text = ParagraphText(ctx.Doc, ctx.Pos.Par);
  const int32_t i = ctx.Pos.Offset - 1;
  // The rule acts only when the character just before the position is an ordinary space; at offset
  // 0 TextAt gives 0 and it ends here.
  if (TextAt(text, i) != u' ') return;
  const TAutocorrectLangOptions& opt = ctx.Opt;
  const char16_t before = TextAt(text, i - 1), next = TextAt(text, i + 1);
  bool nbsp = IsOpeningBracketOrQuote(opt, before) || IsClosingBracketOrQuote(opt, next);
  // Without a bracket or quote beside the space, the next character must be a separator that is in
  // neither no-space set. A preceding space rules this out, and so does the paragraph's end, where
  // next is 0.
  if (!nbsp && next != 0 && IsWordSeparator(next) != 0 && !IsSpaceUnit(next) && !opt.NoSpaceAfterHas(next) &&
      !opt.NoSpaceBeforeHas(next) && !IsOpeningBracketOrQuote(opt, next) && !IsSpaceUnit(before) && next > 10) {
    // A straight quote looks the same opening or closing, so its context decides; only a closing
    // one gets the no-break space.
    nbsp = (next != u'"' && next != u'\'') || IsClosingQuoteContext(opt, text, i + 1);
  }
  if (!nbsp) return;
  NoteCorrectionBefore(ctx, ctx.Pos.Par, i, i + 1);
  // One unit replaces one unit, so the offsets after it and the position stay valid.
  ReplaceParagraphText(ctx.Doc, ctx.Pos.Par, i, i + 1, String(1, NoBreakSpaceUnit()));
  NoteCorrectionAfter(ctx, ctx.Pos.Par, i, i + 1);
}

}  // namespace qlx
