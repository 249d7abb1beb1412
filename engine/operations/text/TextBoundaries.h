// Plain text out of the document and the boundaries that keyboard navigation and selection
// commands use: words (Ctrl+Left, Ctrl+Right, double-click), Internet addresses, file names,
// list numbers and sentences. The answers that belong to other parts of the program (the
// address test, the abbreviation lists, hidden paragraphs, the view's navigation range) come
// through TTextBoundaryServices, which those parts fill at start-up.
#pragma once

#include "platform/HookRegistry.h"
#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qlx {

class TDoc;

// A piece of one paragraph; Length 0 means none.
struct TTextSpan {
  int32_t Par = 0;
  int32_t Offset = 0;
  int32_t Length = 0;
};

// How special characters appear in text read out of the document (combinable).
namespace SpanTextFlag {
inline constexpr uint32_t BreaksAsSpaces = 0x01;
inline constexpr uint32_t CaretCodes = 0x02;         // "^p", "^t", "^g", "^^" ...
inline constexpr uint32_t NoBreakSpaceAsNbsp = 0x04;
inline constexpr uint32_t HyphensAsUnicode = 0x08;   // U+2011 and U+00AD
inline constexpr uint32_t SpecialNames = 0x10;       // "<tab character>" ...
inline constexpr uint32_t OptionalHyphenAsSpace = 0x20;
inline constexpr uint32_t SymbolsAsStars = 0x40;
}  // namespace SpanTextFlag

struct TTextBoundaryServices {
  // The option "Treat Internet addresses as words".
  bool TreatAddressesAsWords = false;
  // Whether a text reads as a web or e-mail address; none installed: nothing does.
  THook<std::function<bool(StringView text)>> LooksLikeUrl{"text boundaries: web and e-mail addresses",
                                                         THookFiller::Program};
  // Whether a word is in the sentence-capitalisation exceptions of a language.
  THook<std::function<bool(StringView word, uint16_t language)>> IsCapitalisationException{
      "text boundaries: the capitalisation exceptions (Mr., etc.)", THookFiller::Program};
  // Whether the extension (without its dot) is one of the supported file extensions.
  THook<std::function<bool(StringView extension)>> IsSupportedExtension{
      "text boundaries: the supported file extensions", THookFiller::Program};
  // Paragraphs that keyboard navigation passes over (continuations of merged cells, text
  // under collapsed headings). None installed: every paragraph is shown.
  THook<std::function<bool(TDoc& doc, int32_t par)>> IsParagraphHidden{"text boundaries: hidden paragraphs",
                                                                      THookFiller::Engine};
  // The paragraphs the caret may move in (the view's story); none installed: the document.
  // The document windows keep the caret in its story themselves.
  THook<std::function<TDocRange(TDoc& doc)>> NavigationRange{"text boundaries: the story the caret moves in",
                                                            THookFiller::Optional};
};
TTextBoundaryServices& TextBoundaryServices();

// --- text ---
String GetSpanText(TDoc& doc, const TTextSpan& span, uint32_t flags);
// The range's part in its first paragraph (to just before its mark when the range goes on).
String GetRangeText(TDoc& doc, const TDocRange& range, uint32_t flags);
// Every paragraph of the range, the marks of all but the last included.
String GetFullRangeText(TDoc& doc, const TDocRange& range, uint32_t flags);
// 8-bit text: breaks, tabs, spaces and characters without an 8-bit form become blanks,
// hyphens "-", other control bytes go.
std::string GetSpanTextAnsi(TDoc& doc, const TTextSpan& span);
std::string GetRangeTextAnsi(TDoc& doc, const TDocRange& range);
// The paragraph as the document map and the style lists show it: its list label, its
// text without the mark (upper case when its format sets capitals), blanks trimmed.
String GetNumberedParagraphText(TDoc& doc, int32_t par);

// --- words, addresses, paths ---
TTextSpan GetWordAtPos(TDoc& doc, const TDocPos& pos);
// The same over the paragraph's plain text (TPar::PlainText) that the caller holds.
TTextSpan GetWordAtPos(TDoc& doc, const TDocPos& pos, StringView plainText);
TDocPos GetPreviousWordStart(TDoc& doc, const TDocPos& pos);
TDocPos GetNextWordStart(TDoc& doc, const TDocPos& pos);
// The same over the plain text of pos's paragraph that the caller holds.
TDocPos GetNextWordStart(TDoc& doc, const TDocPos& pos, StringView plainText);
TTextSpan GetUrlAtPos(TDoc& doc, const TDocPos& pos);
TTextSpan GetFilePathAtPos(TDoc& doc, const TDocPos& pos);
TTextSpan GetUrlOrPathAtPos(TDoc& doc, const TDocPos& pos);
TTextSpan GetWordUrlOrPathAtPos(TDoc& doc, const TDocPos& pos);

// --- list numbers and sentences ---
// "1", "iv" or a single letter at a paragraph (or line) start, followed by ")" or ".".
bool IsListNumberToken(TDoc& doc, const TTextSpan& span);
bool IsSentenceStart(TDoc& doc, const TDocPos& pos);
TDocRange GetSentenceRange(TDoc& doc, const TDocPos& pos);

}  // namespace qlx
