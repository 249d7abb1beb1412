/*
 * Corrects text as it is typed, or applies one rule at a given position. AutoCorrectTypedChar
 * chooses rules by the typed character and calls AutoCorrectAsYouType, which goes through the rule
 * numbers upwards and runs those that the mask, the rule states and the options allow; sentence
 * capitals follow in a second call. The rules here look for their pattern just before ctx.Pos and
 * report the stretch they change through NoteCorrectionBefore and NoteCorrectionAfter. Text
 * replacements that change the length move ctx.Pos, so that later rules and the final caret fit
 * the new text. What was found is kept in the one shared LastCorrection record.
 */
#include "proofing/autocorrect/AutocorrectEngine.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/objects/HyperlinkOperations.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/WordChars.h"
#include "platform/CharClass.h"
#include "proofing/autocorrect/AutocorrectRules.h"
#include "proofing/autocorrect/AutocorrectText.h"
#include "proofing/autocorrect/ParagraphRules.h"
#include "proofing/autocorrect/SmartSpaceRules.h"
#include "proofing/spelling/SpellcheckManager.h"

#include <algorithm>

namespace qlx {

namespace {


// While the engine runs, word lookups keep web and e-mail addresses whole; the previous
// state comes back however the engine leaves.
class TAddressesAsWords {
 public:
  TAddressesAsWords() : Saved_(TextBoundaryServices().TreatAddressesAsWords) {
    TextBoundaryServices().TreatAddressesAsWords = true;
  }
  ~TAddressesAsWords() { TextBoundaryServices().TreatAddressesAsWords = Saved_; }

 private:
  // The setting as it was on entry; restoring it, not a plain false, lets these scopes nest.
  bool Saved_;
};

// Apostrophes count as separators while the replacement rule looks for keys.
class TApostrophesSeparate {
 public:
  // No earlier mode is saved: leaving the scope goes back to the mode the options give, so an
  // inner scope would also end the effect of an outer one.
  TApostrophesSeparate() { SetApostropheClass(TApostropheMode::Separator); }
  ~TApostrophesSeparate() { SetApostropheClass(TApostropheMode::FromOptions); }
};

// Gives an empty string for an empty span or one that reaches outside the paragraph, so callers
// check the text they get before they index it.
String SpanText(TDoc& doc, const TTextSpan& span) {
  if (span.Length <= 0) return {};
  const String text = ParagraphText(doc, span.Par);
  if (span.Offset < 0 || span.Offset + span.Length > static_cast<int32_t>(text.size())) return {};
  return text.substr(static_cast<std::size_t>(span.Offset), static_cast<std::size_t>(span.Length));
}

// The text must be longer than the scheme, with the mark right behind it: for "https:" the entry
// "http" fails on the "s" and the loop goes on to "https". With withDot the mark is a dot, as in
// "ftp.".
bool IsUrlSchemeStart(StringView text, bool withDot) {
  static constexpr StringView kSchemes[] = {u"ftp", u"http", u"https", u"mailto", u"file"};
  for (StringView scheme : kSchemes)
    if (text.size() > scheme.size() && CompareFolded(text.substr(0, scheme.size()), scheme) == 0 &&
        text[scheme.size()] == (withDot ? u'.' : u':'))
      return true;
  return false;
}

// An address that begins with "www" counts although it names no scheme, so a caller that needs a
// real scheme has to treat that case itself.
bool HasUrlScheme(StringView text) {
  return IsUrlSchemeStart(text, false) || (text.size() >= 3 && CompareFolded(text.substr(0, 3), u"www") == 0);
}

// The run of non-space characters that ends at the position starts like an address.
bool IsWordBeforeCaretUrl(TDoc& doc, const TDocPos& pos) {
  const String text = ParagraphText(doc, pos.Par);
  int32_t start = std::min<int32_t>(pos.Offset, static_cast<int32_t>(text.size()));
  const int32_t end = start;
  // Units up to 10 end the run just as spaces do. Directly after a space the run is empty and the
  // answer is false.
  while (start > 0 && !IsSpaceUnit(text[static_cast<std::size_t>(start - 1)]) &&
         text[static_cast<std::size_t>(start - 1)] > 10)
    --start;
  return end > start && HasUrlScheme(StringView(text).substr(static_cast<std::size_t>(start)));
}

// --- rule 0: replacement text ---

// The start of the next longer candidate: one character to the left, and over a run of
// letters and digits, stopping where a digit stands before a non-digit ("2nd": "nd", "2nd").
int32_t NextCandidateStart(StringView window, int32_t start) {
  // Other characters are taken one at a time, so "(c)" gives ")", "c)" and "(c)". A result of -1
  // tells the caller that the window is used up.
  --start;
  if (start < 0 || !platform::IsCharAlphaNumeric(window[static_cast<std::size_t>(start)])) return start;
  while (start > 0) {
    const char16_t before = window[static_cast<std::size_t>(start - 1)];
    const char16_t at = window[static_cast<std::size_t>(start)];
    if (!platform::IsCharAlphaNumeric(before) || (IsDigitUnit(before) && !IsDigitUnit(at))) break;
    --start;
  }
  return start;
}

// The entry whose key equals the text ignoring case and accepts it; -1 when none.
int32_t MatchingReplacement(const TAutocorrectLangOptions& opt, StringView text) {
  // Several entries may share a key apart from case. The walk ends at the first key that differs,
  // so such entries must lie side by side and FindKey must give the first of them.
  for (int32_t i = opt.FindKey(text); i >= 0 && i < static_cast<int32_t>(opt.RplcTxt.size()); ++i) {
    const TReplacePair pair = opt.GetPair(static_cast<std::size_t>(i));
    if (CompareFolded(pair.Key, text) != 0) break;
    if (ReplacementKeyMatches(text, pair.Key)) return i;
  }
  return -1;
}

// Tries ever longer pieces of text that end at the caret against the replacement keys and lets the
// longest match win. MatchIndex stays -1 unless a replacement with something to change is found,
// so the other match fields count only when it is set.
void RuleReplaceText(TRuleContext& ctx) {
  TApostrophesSeparate apostrophes;
  TLastCorrection& last = LastCorrection();
  last.MatchIndex = -1;
  TAutocorrectLangOptions& opt = ctx.Opt;
  if (opt.RplcTxt.empty()) return;
  const String text = ParagraphText(ctx.Doc, ctx.Pos.Par);
  const int32_t end = std::min<int32_t>(ctx.Pos.Offset, static_cast<int32_t>(text.size()));
  // Room for the longest key, the separator typed after it and one unit more; text further left
  // cannot take part in a match.
  const int32_t first = std::max(0, end - (opt.MaxKeyLength + 2));
  String window = text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first));
  // Typed and curly apostrophes become the plain one that the keys are compared with. Each swap is
  // one unit for one, so positions in the window still map to the paragraph by adding first.
  for (char16_t& c : window)
    if (c == 0x60 || c == 0x2018 || c == 0x2019) c = u'\'';
  if (window.empty()) return;
  // If the window ends in a separator, each candidate is also tried without it: "teh " fails as a
  // whole and then matches as "teh", with trimmed set to 1.
  const bool tryShort = !platform::IsCharAlphaNumeric(window.back());
  const auto length = static_cast<int32_t>(window.size());
  int32_t found = -1, foundLength = 0, trimmed = 0;
  // The break below leaves only the inner loop, so the search goes on after a match and a longer
  // one overwrites it.
  for (int32_t start = NextCandidateStart(window, length); start >= 0; start = NextCandidateStart(window, start)) {
    const StringView candidate = StringView(window).substr(static_cast<std::size_t>(start));
    for (int attempt = 0; attempt < (tryShort ? 2 : 1); ++attempt) {
      const StringView tried = attempt == 0 ? candidate : candidate.substr(0, candidate.size() - 1);
      if (tried.empty()) continue;
      // An exception ends the whole rule, even when a shorter key has already matched.
      if (IsAutocorrectException(opt, tried)) return;
      // A key that ends in a sign, such as "(c)", is replaced as its last character is typed, not
      // once more when a separator follows it.
      if (attempt == 1 && !platform::IsCharAlphaNumeric(tried.back())) continue;
      const int32_t index = MatchingReplacement(opt, tried);
      if (index < 0) continue;
      found = index;
      foundLength = static_cast<int32_t>(tried.size());
      trimmed = attempt;
      break;
    }
  }
  if (found < 0) return;
  const TReplacePair pair = opt.GetPair(static_cast<std::size_t>(found));
  const String candidate = window.substr(static_cast<std::size_t>(length - trimmed - foundLength),
                                         static_cast<std::size_t>(foundLength));
  String replacement = pair.Value;
  // "^^" in a value marks where superscript begins and is not inserted itself: "m^^2" gives "m2"
  // with the superscript on the "2". At the very end of a value it raises nothing.
  const std::size_t caret = replacement.find(u"^^");
  if (caret != String::npos) replacement.erase(caret, 2);
  // The case of the typed text carries over: for the pair "teh" and "the", "TEH" gives "THE" and
  // "Teh" gives "The".
  if (!HasLowerUnit(candidate))
    replacement = UpperText(replacement);
  else if (!candidate.empty() && IsUpperUnit(candidate[0]) && !replacement.empty())
    replacement[0] = UpperUnit(replacement[0]);
  last.MatchEnd = end - trimmed;
  last.MatchStart = last.MatchEnd - foundLength;
  last.SuperscriptStart = -1;
  if (caret != String::npos && caret + 2 < pair.Value.size()) {
    last.SuperscriptStart = last.MatchStart + static_cast<int32_t>(caret);
    last.SuperscriptEnd = last.MatchStart + static_cast<int32_t>(replacement.size());
    // A closing space or no-break space stays at normal height.
    if (replacement.back() == u' ' || replacement.back() == 0xA0) --last.SuperscriptEnd;
  }
  if (opt.AllowQuotes) std::replace(replacement.begin(), replacement.end(), u'\'', u'\u2019');
  // With neither new text nor a superscript there is nothing to do, and MatchIndex is still -1.
  // The match is stored only after this test.
  if (last.SuperscriptStart < 0 && (pair.Value == candidate || pair.Value == pair.Key)) return;
  last.MatchIndex = found;
  last.MatchKey = pair.Key;
  last.MatchValue = pair.Value;
  last.MatchReplacement = replacement;
  last.MatchCandidate = candidate;
  last.CurrentWord = candidate;
  // A stored decision other than 1 keeps the text as typed. The match has been recorded by then,
  // so LastCorrection still describes the replacement that was held back.
  const auto decision = opt.Decisions.find(pair.Key);
  if (decision != opt.Decisions.end() && decision->second != 1) return;
  if (IsSymbolFontAt(ctx.Doc, {ctx.Pos.Par, first})) return;
  const int32_t par = ctx.Pos.Par;
  NoteCorrectionBefore(ctx, par, last.MatchStart, last.MatchEnd);
  // Taken from the paragraph, not from the window, whose apostrophes were changed. If the text
  // already reads as wanted, only the superscript is applied.
  const String current = text.substr(static_cast<std::size_t>(last.MatchStart), static_cast<std::size_t>(foundLength));
  if (current != replacement) ReplaceParagraphText(ctx.Doc, par, last.MatchStart, last.MatchEnd, replacement);
  if (last.SuperscriptStart >= 0 && last.SuperscriptEnd > last.SuperscriptStart) {
    TCharFormat superscript = UndefinedCharRequest();
    superscript[TCharProp::Script] = 1;
    ApplyCharFormatIfDifferent(ctx.Doc, par, last.SuperscriptStart, last.SuperscriptEnd, superscript);
  }
  const auto newLength = static_cast<int32_t>(replacement.size());
  NoteCorrectionAfter(ctx, par, last.MatchStart, last.MatchStart + newLength);
  // The caret lies behind the match, so it shifts by the change in length: three units replaced by
  // one move it two to the left.
  ctx.Pos.Offset += newLength - (last.MatchEnd - last.MatchStart);
}

// --- rules 1-3: capitals ---

// The word without a clitic ending ("'s") that the capital rules judge.
String WordWithoutClitic(StringView word) {
  // "DOg's" is judged as "DOg". A word that opens with an apostrophe is kept whole, since cutting
  // there would leave nothing.
  const std::size_t apostrophe = word.find_first_of(u"'\u2019");
  return String(apostrophe == StringView::npos || apostrophe == 0 ? word : word.substr(0, apostrophe));
}

// Turns "THe" into "The". At least three letters are needed, two capitals followed by lower case
// to the end, so "TV" and "USA" do not qualify.
void RuleTwoInitialCapitals(TRuleContext& ctx) {
  const TTextSpan word = WordBeforePos(ctx);
  if (word.Length <= 0) return;
  const String text = SpanText(ctx.Doc, word);
  const String core = WordWithoutClitic(text);
  if (core.size() <= 2 || !IsUpperUnit(core[0]) || !IsUpperUnit(core[1])) return;
  for (std::size_t i = 2; i < core.size(); ++i)
    if (!IsLowerUnit(core[i])) return;
  // Ordinals, listed exceptions and words the spelling check knows keep their capitals. The
  // exception list is asked for the word both with and without its clitic ending.
  if (ctx.Opt.FindOrdinalSuffix(core).Length > 0 || IsAutocorrectException(ctx.Opt, core) ||
      IsAutocorrectException(ctx.Opt, text) || IsKnownWord(core, ctx.Language))
    return;
  const TDocPos start{word.Par, word.Offset};
  if (IsSymbolFontAt(ctx.Doc, start) || IsInFieldAt(ctx.Doc, start, kAnyFieldType)) return;
  LastCorrection().CurrentWord = text;
  // The noted stretch covers both capitals, though only the second letter is changed.
  NoteCorrectionBefore(ctx, word.Par, word.Offset, word.Offset + 2);
  ChangeCaseOf(ctx.Doc, word.Par, word.Offset + 1, word.Offset + 2, 2);
  NoteCorrectionAfter(ctx, word.Par, word.Offset, word.Offset + 2);
}

// Repairs words typed with Caps Lock on, such as "tHE". During typing the key must really be on,
// and without a keyboard hook the rule does nothing; in other modes the pattern alone decides.
void RuleCapsLock(TRuleContext& ctx) {
  TAutocorrectKeyboard& keyboard = AutocorrectKeyboard();
  if (ctx.Mode == TAcMode::AsYouType && !(keyboard.CapsLockOn && keyboard.CapsLockOn())) return;
  const TTextSpan word = WordBeforePos(ctx);
  if (word.Length <= 0) return;
  const String text = SpanText(ctx.Doc, word);
  String bare = text;
  // Apostrophes are dropped for the test, so that one at the front does not hide the first letter.
  std::erase(bare, u'\'');
  if (bare.size() <= 1 || !IsLowerUnit(bare[0])) return;
  for (std::size_t i = 1; i < bare.size(); ++i)
    if (IsLetterUnit(bare[i]) && !IsUpperUnit(bare[i])) return;
  // Digits and signs pass the loop above, so a word like "a1" is stopped here for want of a
  // capital.
  if (!HasUpperUnit(bare.substr(1))) return;
  if (IsAutocorrectException(ctx.Opt, text) || IsKnownWord(text, ctx.Language)) return;
  const TDocPos start{word.Par, word.Offset};
  if (IsSymbolFontAt(ctx.Doc, start) || IsInFieldAt(ctx.Doc, start, kAnyFieldType)) return;
  LastCorrection().CurrentWord = text;
  NoteCorrectionBefore(ctx, word.Par, word.Offset, word.Offset + word.Length);
  ChangeCaseOf(ctx.Doc, word.Par, word.Offset, word.Offset + word.Length, 3);
  NoteCorrectionAfter(ctx, word.Par, word.Offset, word.Offset + word.Length);
  // The key is switched off only after a correction made during typing, so that the next letters
  // come out in the intended case.
  if (ctx.Mode == TAcMode::AsYouType && keyboard.SwitchCapsLockOff) keyboard.SwitchCapsLockOff();
}

// Raises the first letter of a word that opens a sentence. A word with a capital anywhere in it is
// left alone, as are fields, list numbers, addresses and exceptions.
void RuleCapitalizeSentence(TRuleContext& ctx) {
  const TTextSpan word = WordBeforePos(ctx);
  if (word.Length <= 0) return;
  const String text = SpanText(ctx.Doc, word);
  const TDocPos start{word.Par, word.Offset};
  if (text.empty() || HasUpperUnit(text) || !IsLetterUnit(text[0])) return;
  if (IsInFieldAt(ctx.Doc, start, kAnyFieldType) || IsListNumberToken(ctx.Doc, word)) return;
  if (IsAutocorrectException(ctx.Opt, text) || GetUrlAtPos(ctx.Doc, start).Length > 0) return;
  if (!IsSentenceStart(ctx.Doc, start) || IsSymbolFontAt(ctx.Doc, start)) return;
  LastCorrection().CurrentWord = text;
  NoteCorrectionBefore(ctx, word.Par, word.Offset, word.Offset + 1);
  ChangeCaseOf(ctx.Doc, word.Par, word.Offset, word.Offset + 1, 1);
  NoteCorrectionAfter(ctx, word.Par, word.Offset, word.Offset + 1);
}

// --- rule 4: quotes ---

struct TQuotePair {
  char16_t Open, Close;
};
// The style governs double quotes only; single ones have the same pair in each style. Style 3 is
// style 1 turned round, and style 2 closes with the character that the default style opens with.
TQuotePair QuotesOfStyle(uint8_t style, bool isDouble) {
  if (!isDouble) return {u'\u2018', u'\u2019'};
  switch (style) {
    case 1: return {u'\u00AB', u'\u00BB'};
    case 2: return {u'\u201E', u'\u201C'};
    case 3: return {u'\u00BB', u'\u00AB'};
    default: return {u'\u201C', u'\u201D'};
  }
}

// The mirror of French guillemets for the set tests of style 3.
char16_t MirroredForStyle(uint8_t style, char16_t q) {
  // The sets that list quotes without a space are asked as if « opened and » closed, the reverse
  // of what style 3 does.
  if (style != 3) return q;
  return q == u'\u00AB' ? u'\u00BB' : q == u'\u00BB' ? u'\u00AB' : q;
}

// Turns the quote in "'90" or the English "'em" into a closing one, since it stands for left-out
// characters and opens no quotation. Returns true when it has done so, and RuleQuotes then stops.
bool ApostropheBeforeNumberOrEm(TRuleContext& ctx, const String& text) {
  TTextSpan word = WordBeforePos(ctx);
  if (word.Length <= 0) word = GetWordAtPos(ctx.Doc, ctx.Pos);
  // Apostrophes are word characters: the one before the number may open the word found.
  while (word.Length > 0 && word.Offset < static_cast<int32_t>(text.size()) &&
         (text[static_cast<std::size_t>(word.Offset)] == u'\'' || text[static_cast<std::size_t>(word.Offset)] == u'\u2018')) {
    ++word.Offset;
    --word.Length;
  }
  if (word.Length <= 0 || word.Par != ctx.Pos.Par || word.Offset <= 0) return false;
  // The word may end at the caret or one unit before it, which leaves room for the separator just
  // typed.
  if (word.Offset + word.Length + 1 < ctx.Pos.Offset) return false;
  const char16_t before = text[static_cast<std::size_t>(word.Offset - 1)];
  if (before != u'\'' && before != u'\u2018') return false;
  const std::size_t after = static_cast<std::size_t>(word.Offset + word.Length);
  // A quote on the other side as well means a quoted number, as in "'90'", and is not an
  // apostrophe.
  if (after < text.size() && (text[after] == u'\'' || text[after] == u'\u2019')) return false;
  const String w = SpanText(ctx.Doc, word);
  const bool number = !w.empty() && std::all_of(w.begin(), w.end(), IsDigitUnit);
  const bool em = ctx.Language == AcLanguage::English && CompareFolded(w, u"em") == 0;
  if (!number && !em) return false;
  NoteCorrectionBefore(ctx, word.Par, word.Offset - 1, word.Offset);
  ReplaceParagraphText(ctx.Doc, word.Par, word.Offset - 1, word.Offset, u"\u2019");
  NoteCorrectionAfter(ctx, word.Par, word.Offset - 1, word.Offset);
  return true;
}

// Replaces the straight quote just typed by the opening or closing one of the language's style,
// with a space on its inner side where smart spaces ask for one.
void RuleQuotes(TRuleContext& ctx) {
  const String text = ParagraphText(ctx.Doc, ctx.Pos.Par);
  if (ApostropheBeforeNumberOrEm(ctx, text)) return;
  const int32_t i = ctx.Pos.Offset - 1;
  if (i < 0 || i >= static_cast<int32_t>(text.size())) return;
  const char16_t typed = text[static_cast<std::size_t>(i)];
  if (typed != u'"' && typed != u'\'') return;
  const TAutocorrectLangOptions& opt = ctx.Opt;
  const bool closing = IsClosingQuoteContext(opt, text, i);
  const TQuotePair pair = QuotesOfStyle(opt.Quotes, typed == u'"');
  const char16_t chosen = closing ? pair.Close : pair.Open;
  TLastCorrection& last = LastCorrection();
  // Recorded before the symbol-font test, so both characters are known even where the text stays
  // unchanged.
  last.TypedQuote = typed;
  last.ChosenQuote = chosen;
  String inserted(1, chosen);
  bool spaceAdded = false;
  if (ctx.Flags & AcFlag::SmartSpaces) {
    const char16_t space = opt.NonbrSpcs ? NoBreakSpaceUnit() : u' ';
    const char16_t mirrored = MirroredForStyle(opt.Quotes, chosen);
    if (IsOpeningBracketOrQuote(opt, chosen) && !opt.NoSpaceAfterHas(mirrored)) {
      inserted += space;
      spaceAdded = true;
    }
    // Style 2 closes with U+201C, an opening quote elsewhere, so the set is asked about U+201D in
    // its place.
    const char16_t asClosing = opt.Quotes == 2 && chosen == u'\u201C' ? u'\u201D' : mirrored;
    if (IsClosingBracketOrQuote(opt, chosen) && !opt.NoSpaceBeforeHas(asClosing)) {
      // This assigns where the opening case appends, so no more than one space is ever added, and
      // the single step of ctx.Pos.Offset at the end stays right.
      inserted = String(1, space) + chosen;
      spaceAdded = true;
    }
  }
  if (IsSymbolFontAt(ctx.Doc, {ctx.Pos.Par, i})) return;
  last.CurrentWord = String(1, typed);
  NoteCorrectionBefore(ctx, ctx.Pos.Par, i, i + 1);
  ReplaceParagraphText(ctx.Doc, ctx.Pos.Par, i, i + 1, inserted);
  NoteCorrectionAfter(ctx, ctx.Pos.Par, i, i + static_cast<int32_t>(inserted.size()));
  if (spaceAdded) ++ctx.Pos.Offset;
}

// --- rules 8-10 ---

void RuleOrdinals(TRuleContext& ctx) {
  const TTextSpan word = WordBeforePos(ctx);
  if (word.Length <= 0) return;
  const String text = SpanText(ctx.Doc, word);
  const TAutocorrectLangOptions::TSuffixSpan suffix = ctx.Opt.FindOrdinalSuffix(text);
  if (suffix.Length <= 0) return;
  // The suffix start counts from the word's start: in "21st" it is 2 with length 2, so only "st"
  // is raised.
  const int32_t a = word.Offset + suffix.Start, b = a + suffix.Length;
  if (IsSymbolFontAt(ctx.Doc, {word.Par, a})) return;
  LastCorrection().CurrentWord = text;
  TCharFormat superscript = UndefinedCharRequest();
  superscript[TCharProp::Script] = 1;
  // A suffix that is superscript already changes nothing and is therefore not noted as a
  // correction.
  if (ApplyCharFormatIfDifferent(ctx.Doc, word.Par, a, b, superscript)) {
    NoteCorrectionBefore(ctx, word.Par, a, b);
    NoteCorrectionAfter(ctx, word.Par, a, b);
  }
}

// Formats "1/2" as a raised digit, an italic slash and a lowered digit. Only single digits from 1
// to 9 qualify, so "10/3" stays as it is.
void RuleFractions(TRuleContext& ctx) {
  // The slash has to be a word character for the lookup to return "1/2" as one word. The setting
  // is shared, so it is put back directly after the lookup, before any return.
  SetWordSeparator(u'/', TWordCharClass::Word);
  const TTextSpan word = WordBeforePos(ctx);
  SetWordSeparator(u'/', TWordCharClass::Separator);
  if (word.Length != 3 || word.Offset + word.Length + 1 < ctx.Pos.Offset) return;
  const String text = SpanText(ctx.Doc, word);
  auto isDigit19 = [](char16_t c) { return c >= u'1' && c <= u'9'; };
  if (text.size() != 3 || !isDigit19(text[0]) || text[1] != u'/' || !isDigit19(text[2])) return;
  if (IsAutocorrectException(ctx.Opt, text)) return;
  LastCorrection().CurrentWord = text;
  const int32_t p = word.Par, a = word.Offset;
  TCharFormat up = UndefinedCharRequest(), slash = UndefinedCharRequest(), down = UndefinedCharRequest();
  up[TCharProp::Script] = 1;
  slash[TCharProp::Italic] = 1;
  slash[TCharProp::Script] = 0;
  down[TCharProp::Script] = 2;
  bool changed = ApplyCharFormatIfDifferent(ctx.Doc, p, a, a + 1, up);
  // The call stands before "|| changed"; the other way round, a first change would skip the
  // formatting of the slash and the last digit.
  changed = ApplyCharFormatIfDifferent(ctx.Doc, p, a + 1, a + 2, slash) || changed;
  changed = ApplyCharFormatIfDifferent(ctx.Doc, p, a + 2, a + 3, down) || changed;
  if (changed) {
    NoteCorrectionBefore(ctx, p, a, a + 3);
    NoteCorrectionAfter(ctx, p, a, a + 3);
  }
}

// Makes a hyperlink field of the address in which the word before the caret begins, unless it is
// in such a field already.
void RuleHyperlinks(TRuleContext& ctx) {
  const TTextSpan word = WordBeforePos(ctx);
  if (word.Length <= 0) return;
  const TTextSpan url = GetUrlAtPos(ctx.Doc, {word.Par, word.Offset});
  if (url.Length <= 0) return;
  const String address = SpanText(ctx.Doc, url);
  const TDocPos start{url.Par, url.Offset};
  if (IsAutocorrectException(ctx.Opt, address) || IsSymbolFontAt(ctx.Doc, start) ||
      IsInFieldAt(ctx.Doc, start, kHyperlinkFieldClass))
    return;
  LastCorrection().CurrentWord = address;
  String target = address;
  if (CompareFolded(StringView(address).substr(0, std::min<std::size_t>(4, address.size())), u"www.") == 0)
    target = u"http://" + address;
  else if (!HasUrlScheme(address) && address.find(u'@') == String::npos && !IsUrlSchemeStart(address, true))
    target = u"http://" + address;
  NoteCorrectionBefore(ctx, url.Par, url.Offset, url.Offset + url.Length);
  // The link is inserted over a selection, which moves the caret; the old one is put back once the
  // selection is cleared.
  const TDocPos caret = ctx.Doc.Caret;
  SetSelection(ctx.Doc, url.Par, url.Offset, SelectFlag::NoUiRefresh, url.Offset + url.Length, url.Par);
  InsertHyperlink(ctx.Doc, BuildHyperlinkFieldCode(target, {}, {}), nullptr);
  ClearSelection(ctx.Doc, SelectFlag::NoUiRefresh);
  ctx.Doc.Caret = caret;
  NoteCorrectionAfter(ctx, url.Par, url.Offset, url.Offset);
}

// --- rules 12-14 ---

void RuleFrenchLigatures(TRuleContext& ctx, const TTextSpan& word, const String& text) {
  if (GetUrlAtPos(ctx.Doc, {word.Par, word.Offset}).Length > 0 ||
      GetFilePathAtPos(ctx.Doc, {word.Par, word.Offset}).Length > 0 || IsAutocorrectException(ctx.Opt, text))
    return;
  const String ligated = ApplyLigaturesToWord(text);
  if (ligated == text) return;
  LastCorrection().CurrentWord = text;
  NoteCorrectionBefore(ctx, word.Par, word.Offset, word.Offset + word.Length);
  ReplaceParagraphText(ctx.Doc, word.Par, word.Offset, word.Offset + word.Length, ligated);
  NoteCorrectionAfter(ctx, word.Par, word.Offset, word.Offset + static_cast<int32_t>(ligated.size()));
  // A ligature joins two letters in one, so when "coeur" becomes "cœur" the caret moves one to the
  // left.
  ctx.Pos.Offset += static_cast<int32_t>(ligated.size()) - word.Length;
}

void RuleFrenchThousands(TRuleContext& ctx, const TTextSpan& word, const String& text) {
  // Numbers of up to four digits, such as years, are not grouped.
  if (text.size() <= 4 || !std::all_of(text.begin(), text.end(), IsDigitUnit) || IsAutocorrectException(ctx.Opt, text))
    return;
  String grouped;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A space goes in wherever the digits left are a multiple of three: in "12345" that is before
    // the "3", giving "12 345". The test of i keeps "123456" from starting with a space.
    if (i > 0 && (n - i) % 3 == 0) grouped += NoBreakSpaceUnit();
    grouped += text[i];
  }
  LastCorrection().CurrentWord = text;
  NoteCorrectionBefore(ctx, word.Par, word.Offset, word.Offset + word.Length);
  ReplaceParagraphText(ctx.Doc, word.Par, word.Offset, word.Offset + word.Length, grouped);
  NoteCorrectionAfter(ctx, word.Par, word.Offset, word.Offset + static_cast<int32_t>(grouped.size()));
  ctx.Pos.Offset += static_cast<int32_t>(grouped.size() - text.size());
}

// Turns the last letter of "1a" or "1o" into the raised ª or º. Longer suffixes are left alone,
// and the length does not change.
void RuleSpanishOrdinal(TRuleContext& ctx, const TTextSpan& word, const String& text) {
  if (IsAutocorrectException(ctx.Opt, text)) return;
  String number, suffix;
  bool roman = false;
  if (!SplitOrdinal(text, false, number, suffix, roman) || suffix.size() != 1) return;
  if (suffix[0] != u'a' && suffix[0] != u'o') return;
  LastCorrection().CurrentWord = text;
  const int32_t at = word.Offset + word.Length - 1;
  NoteCorrectionBefore(ctx, word.Par, at, at + 1);
  ReplaceParagraphText(ctx.Doc, word.Par, at, at + 1, suffix[0] == u'a' ? u"\u00AA" : u"\u00BA");
  NoteCorrectionAfter(ctx, word.Par, at, at + 1);
}

// Turns a "!" or "?" that begins a sentence into its Spanish opening form.
void RuleSpanishOpeningMarks(TRuleContext& ctx) {
  const String text = ParagraphText(ctx.Doc, ctx.Pos.Par);
  const int32_t i = ctx.Pos.Offset - 1;
  if (i < 0 || i >= static_cast<int32_t>(text.size())) return;
  const char16_t mark = text[static_cast<std::size_t>(i)];
  if (mark != u'!' && mark != u'?') return;
  // The start of the paragraph counts as a space. After a letter the mark closes a sentence and
  // must stay as it is.
  const char16_t before = i > 0 ? text[static_cast<std::size_t>(i - 1)] : u' ';
  if (!IsSpaceUnit(before) && !(before >= 2 && before <= 9)) return;
  NoteCorrectionBefore(ctx, ctx.Pos.Par, i, i + 1);
  // The opening forms lie 128 above the plain marks in Unicode: 0x21 becomes 0xA1 (¡) and 0x3F
  // becomes 0xBF (¿).
  ReplaceParagraphText(ctx.Doc, ctx.Pos.Par, i, i + 1, String(1, static_cast<char16_t>(mark + 128)));
  NoteCorrectionAfter(ctx, ctx.Pos.Par, i, i + 1);
}

// The rule's distance from LanguageRule0 is both its place in the language's rule list and its bit
// in the options' flags; a language with no such rule ends here.
void RuleLanguageSpecific(TRuleContext& ctx, int rule) {
  const int index = rule - AcRule::LanguageRule0;
  const TLanguageRules* rules = LanguageRulesOf(ctx.Opt.Language);
  if (!rules || index >= static_cast<int>(rules->Names.size()) || !(ctx.Opt.Flags & (1 << index))) return;
  // Handled before the word lookup, because an opening mark needs no word before it and the rule
  // would otherwise be skipped.
  if (ctx.Opt.Language == AcLanguage::Spanish && index == 1) {
    RuleSpanishOpeningMarks(ctx);
    return;
  }
  const TTextSpan word = WordBeforePos(ctx);
  if (word.Length <= 0) return;
  const String text = SpanText(ctx.Doc, word);
  if (ctx.Opt.Language == AcLanguage::French && index == 0) RuleFrenchLigatures(ctx, word, text);
  if (ctx.Opt.Language == AcLanguage::French && index == 1) RuleFrenchThousands(ctx, word, text);
  if (ctx.Opt.Language == AcLanguage::Spanish && index == 0) RuleSpanishOrdinal(ctx, word, text);
}

// The three space rules share one flag. The 0 for other rules makes the final test in RuleIsOn
// fail, so quotes and language rules have to be decided before it.
uint16_t RuleFlagOf(int rule) {
  switch (rule) {
    case AcRule::ReplaceText: return AcFlag::ReplaceText;
    case AcRule::TwoInitialCaps: return AcFlag::TwoInitialCaps;
    case AcRule::CapsLock: return AcFlag::CapsLock;
    case AcRule::CapitalizeSentence: return AcFlag::CapitalizeSentences;
    case AcRule::SpareSpaces:
    case AcRule::MissingSpaces:
    case AcRule::NoBreakSpaces: return AcFlag::SmartSpaces;
    case AcRule::Ordinals: return AcFlag::Ordinals;
    case AcRule::Fractions: return AcFlag::Fractions;
    case AcRule::Hyperlinks: return AcFlag::Hyperlinks;
    case AcRule::AutomaticLists: return AcFlag::AutomaticLists;
    case AcRule::Tables: return AcFlag::TablesFromRows;
    case AcRule::HorizontalLine: return AcFlag::HorizontalLines;
    default: return 0;
  }
}

bool RuleIsOn(const TRuleContext& ctx, int rule) {
  if (rule == AcRule::Quotes) return ctx.Opt.AllowQuotes;
  if (rule == AcRule::NoBreakSpaces && !ctx.Opt.NonbrSpcs) return false;
  if (rule == AcRule::Tables && ctx.Mode != TAcMode::AsYouType) return false;
  // Language rules pass here because RuleLanguageSpecific tests their own bits.
  if (rule >= AcRule::LanguageRule0 && rule < AcRule::Tables) return true;
  return (ctx.Flags & RuleFlagOf(rule)) != 0;
}

void RunRule(TRuleContext& ctx, int rule) {
  switch (rule) {
    case AcRule::ReplaceText: RuleReplaceText(ctx); break;
    case AcRule::TwoInitialCaps: RuleTwoInitialCapitals(ctx); break;
    case AcRule::CapsLock: RuleCapsLock(ctx); break;
    case AcRule::CapitalizeSentence: RuleCapitalizeSentence(ctx); break;
    case AcRule::Quotes: RuleQuotes(ctx); break;
    case AcRule::SpareSpaces: RuleRemoveSpareSpaces(ctx); break;
    case AcRule::MissingSpaces: RuleAddMissingSpaces(ctx); break;
    case AcRule::NoBreakSpaces: RuleNoBreakSpaces(ctx); break;
    case AcRule::Ordinals: RuleOrdinals(ctx); break;
    case AcRule::Fractions: RuleFractions(ctx); break;
    case AcRule::Hyperlinks: RuleHyperlinks(ctx); break;
    case AcRule::AutomaticLists: RuleAutomaticList(ctx); break;
    case AcRule::Tables: RuleTableFromRow(ctx); break;
    case AcRule::HorizontalLine: RuleHorizontalLine(ctx); break;
    default: RuleLanguageSpecific(ctx, rule); break;
  }
}

// A language chosen for the text about to be typed takes precedence over that of the text at the
// position; an undefined or non-positive one does not count.
int32_t LanguageForCorrection(TDoc& doc, const TDocPos& pos) {
  const int32_t typing = doc.TypingFormat[TCharProp::Language];
  if (typing != kUndefined32 && typing > 0) return typing;
  return GetLanguageAt(doc, pos.Par, pos.Offset);
}

}  // namespace

// One record serves the whole program, so a later correction, in whichever document, overwrites
// it.
TLastCorrection& LastCorrection() {
  static TLastCorrection last;
  return last;
}

void ForgetLastCorrection() { LastCorrection() = TLastCorrection{}; }

// One entry for each rule, zero at first. A value of 2 turns the rule off in AutoCorrectAsYouType;
// other values let it run.
std::array<uint8_t, AcRule::Count>& AutocorrectRuleStates() {
  static std::array<uint8_t, AcRule::Count> states{};
  return states;
}

// The hooks may be empty; RuleCapsLock tests each before calling it.
TAutocorrectKeyboard& AutocorrectKeyboard() {
  static TAutocorrectKeyboard keyboard;
  return keyboard;
}

// The apostrophe is named apart because it can count as part of a word, yet the quote rule has to
// see it.
bool TriggersAutocorrect(char16_t typed) { return typed == u'\'' || IsWordSeparator(typed) != 0; }

// Runs the chosen rules in rising order, each on the text the earlier ones left. The caller's pos
// serves as the working position.
void AutoCorrectAsYouType(TDoc& doc, TDocPos& pos, uint32_t rules, TAcMode mode, int32_t language) {
  TLastCorrection& last = LastCorrection();
  last.CurrentWord.clear();
  last.TableCreated = false;
  if (pos.Par < 0 || pos.Par >= doc.ParagraphCount()) return;
  TAddressesAsWords addresses;
  TRuleContext ctx{doc, pos, mode, language, AutocorrectOptionsFor(language), AutocorrectFlags()};
  const std::array<uint8_t, AcRule::Count>& states = AutocorrectRuleStates();
  for (int rule = 0; rule < AcRule::Count; ++rule) {
    if (!(rules & RuleBit(rule)) || states[static_cast<std::size_t>(rule)] == 2 || !RuleIsOn(ctx, rule)) continue;
    // Tested again before each rule, since an earlier one may have changed the paragraphs.
    if (pos.Par < 0 || pos.Par >= doc.ParagraphCount()) break;
    RunRule(ctx, rule);
  }
}

// Runs after a character has been typed, with pos just behind it. Typing format and caret are
// saved first because the corrections may disturb both.
void AutoCorrectTypedChar(TDoc& doc, char16_t typed, TDocPos pos) {
  const TDocPos caret = doc.Caret;
  const TCharFormat typingFormat = doc.TypingFormat;
  const bool typingFormatChanged = doc.TypingFormatChanged;
  const int32_t language = LanguageForCorrection(doc, pos);
  // Bits 3 and 5 to 7 are absent: sentence capitals have a pass of their own below, and the
  // smart-space rules do not run from here.
  uint32_t rules = RuleBit(0) | RuleBit(1) | RuleBit(2) | RuleBit(4) | RuleBit(8) | RuleBit(9) | RuleBit(10) |
                   RuleBit(11) | RuleBit(12) | RuleBit(13) | RuleBit(14) | RuleBit(15) | RuleBit(16);
  const bool breakOrSpace = typed == 9 || typed == 11 || typed == 12 || typed == 13 || typed == 15 || typed == 32 ||
                            IsDashUnit(typed);
  // Only a break, a space or a dash finishes an address; a dot or slash may be in the middle of
  // one and would make the link too early.
  if (!breakOrSpace) rules &= ~RuleBit(AcRule::Hyperlinks);
  // These rules judge a finished paragraph, so they wait for the carriage return.
  if (typed != 13) rules &= ~(RuleBit(11) | RuleBit(15) | RuleBit(16));
  const bool urlBefore = IsWordBeforeCaretUrl(doc, pos);
  // The word the separators end, found before the rules change the text.
  TDocPos back = pos;
  const String text = ParagraphText(doc, pos.Par);
  // Steps back over the separators to the end of the word: in "teh, " from 5 to 3. The word's
  // start is kept, as it stays usable when a rule changes the length behind it.
  while (back.Offset > 0 && back.Offset <= static_cast<int32_t>(text.size()) &&
         IsWordSeparator(text[static_cast<std::size_t>(back.Offset - 1)]) != 0)
    --back.Offset;
  const TTextSpan found = GetWordAtPos(doc, back);
  const TDocPos wordStart = found.Length > 0 ? TDocPos{found.Par, found.Offset} : back;
  // The number of steps in the open undo operation; a higher one afterwards shows that a rule
  // changed something.
  const uint32_t before = History(doc).OpenOperation() ? History(doc).OpenOperation()->Count() : 0;
  AutoCorrectAsYouType(doc, pos, rules, TAcMode::AsYouType, language);
  // Saved now because the second call of AutoCorrectAsYouType clears the flag.
  const bool tableCreated = LastCorrection().TableCreated;
  // Sentence capitals go last, on the word as the other rules left it.
  const TTextSpan word = GetWordAtPos(doc, wordStart);
  if (word.Length > 0 && !urlBefore && typed != u'@' && !tableCreated) {
    // The position behind the word and one separator, held in its own variable so that this pass
    // does not move pos.
    TDocPos after{word.Par, word.Offset + word.Length + 1};
    AutoCorrectAsYouType(doc, after, RuleBit(AcRule::CapitalizeSentence), TAcMode::AsYouType, language);
  }
  TOperation* open = History(doc).OpenOperation();
  // After a correction the user's typing format is put back and marked as changed, so that the
  // next character still gets it. Otherwise only the mark is restored.
  if (open && static_cast<uint32_t>(open->Count()) != before) {
    doc.TypingFormat = typingFormat;
    doc.TypingFormatChanged = true;
  } else {
    doc.TypingFormatChanged = typingFormatChanged;
  }
  // A new table takes the caret to the start of its paragraph. In the caret's own paragraph it
  // follows pos, which the rules have shifted; if pos lies in another paragraph, the old caret
  // stays.
  if (tableCreated)
    doc.Caret = TDocPos{pos.Par, 0};
  else if (pos.Par == caret.Par)
    doc.Caret = TDocPos{pos.Par, pos.Offset + (typed == 11 || typed == 12 || typed == 15 ? 1 : 0)};
  else
    doc.Caret = caret;
}

// Applies one rule in whole-document mode, so the table rule does not run and the Caps Lock rule
// goes by the text alone. The caret ends at the position as the rule left it.
void AutoCorrectRuleAt(TDoc& doc, TDocPos pos, int32_t rule) {
  if (rule < 0 || rule >= AcRule::Count || pos.Par < 0 || pos.Par >= doc.ParagraphCount()) return;
  const int32_t language = GetCharFormatAtPos(doc, pos)[TCharProp::Language];
  AutoCorrectAsYouType(doc, pos, RuleBit(rule), TAcMode::WholeDocument, language);
  doc.Caret = pos;
}

// Binds the two entry points to their operation codes; the lambdas only unpack the argument
// records.
void RegisterAutocorrectOperations() {
  RegisterOperation<TAutoCorrectTypedCharArgs>(
      OpCode::AutoCorrectAfterTypedChar,
      [](TDoc& doc, const TAutoCorrectTypedCharArgs& args) { AutoCorrectTypedChar(doc, args.Typed, args.Pos); });
  RegisterOperation<TAutoCorrectRuleArgs>(
      OpCode::AutoCorrectAtPosition,
      [](TDoc& doc, const TAutoCorrectRuleArgs& args) { AutoCorrectRuleAt(doc, args.Pos, args.Rule); });
}

}  // namespace qlx
