/*
 * Helpers that the AutoCorrect rules share: they find the word before a position, judge whether it
 * may be corrected, change text and character formats, and decide which way a quotation mark
 * faces. Positions are a paragraph number with offsets into its text, and ranges run from a up to
 * but not including b. The edits go through the engine's text and formatting operations. Two
 * pieces of state outlive or cross a call: the spacing options cached per language and the
 * spelling flags, which are switched for the length of one check.
 */
#include "proofing/autocorrect/AutocorrectRules.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Fonts.h"
#include "foundation/text/WordChars.h"
#include "proofing/autocorrect/AutocorrectText.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "proofing/spelling/SpellingCharset.h"

#include <algorithm>
#include <map>

namespace qlx {

namespace {

// Bits 0-3 of the spelling options ignore capitals, digits and mixed case: the capital
// rules must see every word judged, so they are off while the rules ask.
class TStrictSpellingOptions {
 public:
  // The whole flags word is saved and put back, so a change made to SCFlags while the object lives
  // is lost when it goes.
  TStrictSpellingOptions() : Saved_(GeneralOptions().SCFlags) { GeneralOptions().SCFlags &= ~0x000Fu; }
  ~TStrictSpellingOptions() { GeneralOptions().SCFlags = Saved_; }

 private:
  uint16_t Saved_;
};

}  // namespace

// A paragraph number out of range gives empty text instead of an error.
String ParagraphText(TDoc& doc, int32_t par) {
  if (par < 0 || par >= doc.ParagraphCount()) return {};
  return doc.Paragraph(par).PlainText();
}

TTextSpan WordBeforePos(TRuleContext& ctx) {
  const TDocPos start = GetPreviousWordStart(ctx.Doc, ctx.Pos);
  const TTextSpan word = GetWordAtPos(ctx.Doc, start);
  // The previous word may lie in an earlier paragraph or fail to begin before the position; both
  // count as no word. Only the start is tested, so the word may extend past the position.
  if (word.Length <= 0 || word.Par != ctx.Pos.Par || word.Offset >= ctx.Pos.Offset) return {};
  return word;
}

bool IsSymbolFontAt(TDoc& doc, const TDocPos& pos) {
  const TCharFormat format = GetCharFormatInParagraph(doc, pos.Par, pos.Offset + 1);
  const TFontManager* fonts = GetFontManager();
  const int32_t font = format[TCharProp::Font];
  return fonts && font > 0 && font != kUndefined32 && fonts->CharSetOf(font) == platform::FontCharSet::Symbol;
}

bool IsInFieldAt(TDoc& doc, const TDocPos& pos, uint8_t type) { return FindFieldOfTypeAt(doc, pos, type) != nullptr; }

// Assumes the two are already equal ignoring case. A key without capitals accepts each spelling; a
// key with capitals accepts itself or a candidate without lower-case letters. The key "Ab" takes
// "Ab" and "AB" but not "ab".
bool ReplacementKeyMatches(StringView candidate, StringView key) {
  return candidate == key || !HasUpperUnit(key) || !HasLowerUnit(candidate);
}

// The folded lookup only says that some variant is listed. The loop then tries each entry of that
// run, since "Ab" may refuse a word that a neighbouring "ab" accepts.
bool IsAutocorrectException(const TAutocorrectLangOptions& opt, StringView word) {
  if (!opt.IsOtherException(word)) return false;
  auto it = std::lower_bound(opt.OtherEx.begin(), opt.OtherEx.end(), word,
                             [](const String& entry, StringView w) { return CompareFolded(entry, w) < 0; });
  for (; it != opt.OtherEx.end() && CompareFolded(*it, word) == 0; ++it)
    if (ReplacementKeyMatches(word, *it)) return true;
  return false;
}

// False also means that the word could not be judged: it is empty, or there is no manager or no
// checker for the language.
bool IsKnownWord(StringView word, int32_t language) {
  if (!SpellcheckManagerExists() || word.empty()) return false;
  TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(language, true);
  if (!checker) return false;
  // Has to live until CheckWord has returned; the destructor restores the flags after the result
  // is computed.
  TStrictSpellingOptions strict;
  return checker->CheckWord(checker->ToAnsi(word), nullptr, false, nullptr, language) == SpellResult::Correct;
}

void NoteCorrectionBefore(TRuleContext& ctx, int32_t par, int32_t a, int32_t b) {
  // Only a whole-document run moves CaretBefore of the open operation to the correction; in other
  // modes it is left alone.
  if (ctx.Mode == TAcMode::WholeDocument)
    if (TOperation* open = History(ctx.Doc).OpenOperation()) open->CaretBefore = TDocPos{par, a};
  (void)b;
  UpdateInsertionFormat(ctx.Doc, TDocPos{par, a}, true);
}

void NoteCorrectionAfter(TRuleContext&, int32_t par, int32_t a, int32_t b) {
  LastCorrection().Changed = TDocRange{{par, a}, {par, b}};
}

// Compares only the properties that the request defines. One differing character is enough to
// format the whole range; without a difference no formatting operation is made and the result is
// false.
bool ApplyCharFormatIfDifferent(TDoc& doc, int32_t par, int32_t a, int32_t b, const TCharFormat& request) {
  if (b <= a) return false;
  bool differs = false;
  for (int32_t offset = a; offset < b && !differs; ++offset) {
    const TCharFormat current = GetCharFormatInParagraph(doc, par, offset + 1);
    for (int k = 0; k < kCharPropCount; ++k)
      if (request[k] != kUndefined32 && current[k] != request[k]) differs = true;
  }
  if (!differs) return false;
  FormatFontInRanges(doc, {TDocRange{{par, a}, {par, b}}}, request, FormatFontOption::NoSelectionAfter);
  return true;
}

void ReplaceParagraphText(TDoc& doc, int32_t par, int32_t a, int32_t b, StringView text) {
  ReplaceTextRange(doc, TDocPos{par, a}, TDocPos{par, b}, text, 0);
}

void DeleteParagraphText(TDoc& doc, int32_t par, int32_t a, int32_t b) {
  if (b > a) DeleteText(doc, nullptr, TDocPos{par, a}, TDocPos{par, b}, 0);
}

// One replacement per character, so that each keeps its own format.
void ChangeCaseOf(TDoc& doc, int32_t par, int32_t a, int32_t b, uint8_t mode) {
  // The text is read once, before the changes. The offsets stay right because each step replaces
  // one unit by exactly one unit.
  const String text = ParagraphText(doc, par);
  for (int32_t i = a; i < b && i < static_cast<int32_t>(text.size()); ++i) {
    const char16_t c = text[static_cast<std::size_t>(i)];
    char16_t changed = c;
    if (mode == 1) changed = UpperUnit(c);
    if (mode == 2) changed = LowerUnit(c);
    if (mode == 3) changed = IsUpperUnit(c) ? LowerUnit(c) : UpperUnit(c);
    if (changed != c) ReplaceParagraphText(doc, par, i, i + 1, String(1, changed));
  }
}

// The reference points into a cache shared by all options objects of the same language. A later
// call with other sets for that language changes what it refers to.
const TSpacingOptions& SpacingOptionsOf(const TAutocorrectLangOptions& opt) {
  struct TCached {
    uint32_t Revision = 0;
    std::vector<char16_t> After, Before;
    bool TwoSpaces = false;
    TSpacingOptions Options;
  };
  static std::map<int32_t, TCached> cache;
  TCached& entry = cache[opt.Language];
  // Compares the contents, not the Revision of the options. The cached Revision merely marks a
  // filled entry: without it, a new entry would look up to date when both sets are empty and
  // TwoSentSpcs is false, and unfilled options would be returned.
  if (entry.After != opt.NoSpaceAfter || entry.Before != opt.NoSpaceBefore || entry.TwoSpaces != opt.TwoSentSpcs ||
      entry.Revision == 0) {
    entry.After = opt.NoSpaceAfter;
    entry.Before = opt.NoSpaceBefore;
    entry.TwoSpaces = opt.TwoSentSpcs;
    entry.Revision = 1;
    entry.Options = DefaultSpacingOptions();
    // A character after which no space belongs wants one before it (an opening mark), and
    // the other way round.
    entry.Options.Opening = TCharSetW(opt.NoSpaceAfter);
    entry.Options.Closing = TCharSetW(opt.NoSpaceBefore);
    entry.Options.TwoSpacesAfterSentence = opt.TwoSentSpcs;
  }
  return entry.Options;
}

bool IsOpeningQuoteChar(const TAutocorrectLangOptions& opt, char16_t c) {
  const uint8_t s = opt.Quotes;
  return c == u'\u201E' || (c == u'\u201C' && s != 2) || (c == u'\u00BB' && s == 3) || (c == u'\u00AB' && s != 3);
}

bool IsClosingQuoteChar(const TAutocorrectLangOptions& opt, char16_t c) {
  const uint8_t s = opt.Quotes;
  return c == u'\u201D' || (c == u'\u201C' && s == 2) || (c == u'\u00AB' && s == 3) || (c == u'\u00BB' && s != 3);
}

bool IsOpeningBracketOrQuote(const TAutocorrectLangOptions& opt, char16_t c) {
  return c == u'(' || c == u'[' || c == u'{' || IsOpeningQuoteChar(opt, c);
}

bool IsClosingBracketOrQuote(const TAutocorrectLangOptions& opt, char16_t c) {
  return c == u')' || c == u']' || c == u'}' || IsClosingQuoteChar(opt, c);
}

// True when the mark at i should close, false when it should open. The index must be valid, since
// text[i] is read unchecked. The tests run from the strongest evidence to the weakest, and the
// first that decides ends the search.
bool IsClosingQuoteContext(const TAutocorrectLangOptions& opt, StringView text, int32_t i) {
  const char16_t before = i > 0 ? text[static_cast<std::size_t>(i - 1)] : 0;
  if (opt.Language == 12 && (before == u'\'' || before == u'\u2018' || before == u'\u2019')) return false;
  const TSpacingClasses classes = ClassifySpacingAt(text, i, SpacingOptionsOf(opt));
  if (classes.Before >= SpacingClass::Closing) return true;
  // The second of two equal marks closes an empty pair.
  if (i > 0 && before == text[static_cast<std::size_t>(i)]) return true;
  if (text[static_cast<std::size_t>(i)] == u'\'') {
    // The nearest curly single quote to the left decides: after an opening one this mark closes,
    // after a closing one or none it does not.
    for (int32_t k = i - 1; k >= 0; --k) {
      if (text[static_cast<std::size_t>(k)] == u'\u2019') return false;
      if (text[static_cast<std::size_t>(k)] == u'\u2018') return true;
    }
    return false;
  }
  if (i > 0 && !IsSpaceUnit(before) && before != u'(' && before != u'[' && before != u'{') {
    for (int32_t k = i - 1; k >= 0; --k) {
      const char16_t c = text[static_cast<std::size_t>(k)];
      if (!IsQuotationMark(c) || c == u'\u2018') continue;
      if (IsOpeningQuoteChar(opt, c)) return true;
      if (IsClosingQuoteChar(opt, c)) return false;
    }
  }
  return false;
}

char16_t NoBreakSpaceUnit() { return u'\u00A0'; }

String ApplyLigaturesToWord(StringView word) {
  const TSpellingCharset& charset = TSpellingCharset::ForLanguage(1036);
  // The ligatures are applied to the ANSI form, so the word is converted there and back first. If
  // the round trip changes it, it is returned untouched, as converting would lose characters.
  const std::string ansi = charset.ToAnsi(word);
  if (charset.ToWide(ansi) != word) return String(word);  // a character French text lacks
  return charset.ToWide(ApplyLigatures(ansi, charset));
}

}  // namespace qlx
