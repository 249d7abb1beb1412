// What the AutoCorrect rules share: the context of one engine call (document, position,
// mode, language options) and the common steps (the word before the position, the symbol
// font and field tests, exceptions, the spelling test, recording a change). The word rules,
// the smart-space rules and the paragraph rules are written against it.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/text/SmartSpacing.h"
#include "engine/operations/text/TextBoundaries.h"
#include "proofing/autocorrect/AutocorrectEngine.h"
#include "proofing/autocorrect/AutocorrectOptions.h"

#include <memory>

namespace qlx {

class TAutoList;

// The class of hyperlink fields (any field: kAnyFieldType).
inline constexpr uint8_t kHyperlinkFieldClass = 13;

struct TRuleContext {
  TDoc& Doc;
  TDocPos& Pos;
  TAcMode Mode;
  int32_t Language;
  TAutocorrectLangOptions& Opt;
  uint16_t Flags;
};

String ParagraphText(TDoc& doc, int32_t par);
// The word that ends at or before the position, in the position's paragraph (length 0: none).
TTextSpan WordBeforePos(TRuleContext& ctx);
bool IsSymbolFontAt(TDoc& doc, const TDocPos& pos);
// Field type 255: any field.
bool IsInFieldAt(TDoc& doc, const TDocPos& pos, uint8_t type);
bool ReplacementKeyMatches(StringView candidate, StringView key);
bool IsAutocorrectException(const TAutocorrectLangOptions& opt, StringView word);
// The language's checker accepts the word, with the options that ignore capitals, digits and
// mixed case switched off; false without a checker.
bool IsKnownWord(StringView word, int32_t language);
// Recorded around every change of [a, b) of the position's paragraph.
void NoteCorrectionBefore(TRuleContext& ctx, int32_t par, int32_t a, int32_t b);
void NoteCorrectionAfter(TRuleContext& ctx, int32_t par, int32_t a, int32_t b);
// Sets the defined properties of the request on [a, b); false when nothing would change.
bool ApplyCharFormatIfDifferent(TDoc& doc, int32_t par, int32_t a, int32_t b, const TCharFormat& request);
void ReplaceParagraphText(TDoc& doc, int32_t par, int32_t a, int32_t b, StringView text);
void DeleteParagraphText(TDoc& doc, int32_t par, int32_t a, int32_t b);
// Case mode of the case conversion (1 upper, 2 lower, 3 toggle) over [a, b).
void ChangeCaseOf(TDoc& doc, int32_t par, int32_t a, int32_t b, uint8_t mode);
// The spacing sets of the options in the form the editing operations classify by.
const TSpacingOptions& SpacingOptionsOf(const TAutocorrectLangOptions& opt);
bool IsOpeningBracketOrQuote(const TAutocorrectLangOptions& opt, char16_t c);
bool IsClosingBracketOrQuote(const TAutocorrectLangOptions& opt, char16_t c);
bool IsOpeningQuoteChar(const TAutocorrectLangOptions& opt, char16_t c);
bool IsClosingQuoteChar(const TAutocorrectLangOptions& opt, char16_t c);
bool IsClosingQuoteContext(const TAutocorrectLangOptions& opt, StringView text, int32_t i);
char16_t NoBreakSpaceUnit();
// French "oe" and "ae" joined into their ligatures where the word's parts allow it.
String ApplyLigaturesToWord(StringView word);


}  // namespace qlx
