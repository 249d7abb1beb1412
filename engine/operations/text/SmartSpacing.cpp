/*
 * Decides whether an edit position needs a space added or surplus spaces removed, and carries that
 * out as undo sub-operations. Both sides of the position are sorted into classes (word, opening,
 * closing, white, separator) using the character sets of the options in force, and the pair of
 * classes drives the decision. FixSpacingAt works from one snapshot of the paragraph's text taken
 * before its first edit, so its deletions are ordered to keep the snapshot's offsets valid. The
 * classification itself changes nothing and also serves the inside-a-word test.
 */
#include "engine/operations/text/SmartSpacing.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/TextSubOperations.h"

#include <algorithm>
#include <memory>

namespace qlx {

namespace {

// Set while smart spacing edits, so its changes do not count as recent edit positions.
constexpr uint8_t kSmartSpacingFlag = 138;

// The AutoCorrect options of the language give the sets; until the start-up installs them,
// the defaults stand in.
THook<TSpacingOptionsProvider> gProvider{"smart spacing: the autocorrect layer's character sets", THookFiller::Program};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsWhite(char16_t c) { return BlankChars().Contains(c) || c == SpecialChar::NonBreakingSpace; }
// Paragraph marks, section breaks and the cell and row ends close the paragraph's text.
bool IsParagraphEnd(char16_t c) { return c >= SpecialChar::ParagraphMark && c <= SpecialChar::RowEnd; }
// ExtraWordChars wins over the separator table, so a language can make a separator count as part
// of a word.
bool IsWordChar(char16_t c, const TSpacingOptions& o) {
  return (c > 32 && IsWordSeparator(c) == 0) || o.ExtraWordChars.Contains(c);
}

char16_t At(StringView text, int32_t i) { return text[static_cast<std::size_t>(i)]; }

// A straight quote is taken for the curly one its place asks for: opening at the start, after
// white space or after an opening character, else closing.
char16_t ResolveQuote(StringView text, int32_t i, const TSpacingOptions& o) {
  // Only straight quotes are rewritten, and only for classification; the document's text is not
  // touched. In say"hi the quote at 3 follows a letter, so it reads as closing and no space is put
  // before it.
  const char16_t c = At(text, i);
  if (c != u'"' && c != u'\'') return c;
  const bool opening = i == 0 || IsWhite(At(text, i - 1)) || o.Opening.Contains(At(text, i - 1));
  if (c == u'"') return opening ? u'\u201C' : u'\u201D';
  return opening ? u'\u2018' : u'\u2019';
}

// A time separator between two digits ("10:30") keeps the digits together.
bool IsTimeSeparatorAt(StringView text, int32_t i, const TSpacingOptions& o) {
  const auto length = static_cast<int32_t>(text.size());
  return i >= 1 && i + 1 < length && At(text, i) == o.TimeSeparator && IsDigit(At(text, i - 1)) && IsDigit(At(text, i + 1));
}

uint8_t ClassBefore(StringView text, int32_t offset, const TSpacingOptions& o) {
  // The paragraph start counts as opening, which is not a class that asks for a space after it, so
  // none is inserted there.
  if (offset <= 0) return SpacingClass::Opening;
  const char16_t raw = At(text, offset - 1);
  if (IsWhite(raw)) return SpacingClass::White;
  if (IsTimeSeparatorAt(text, offset - 1, o)) return SpacingClass::Opening;
  const char16_t c = ResolveQuote(text, offset - 1, o);
  if (o.Opening.Contains(c)) return SpacingClass::Opening;
  if (o.Closing.Contains(c)) return SpacingClass::Closing;
  return IsWordChar(c, o) ? SpacingClass::Word : SpacingClass::Separator;
}

// Spaces (U+0020) around an offset: [start, end).
std::pair<int32_t, int32_t> SpaceRunAround(StringView text, int32_t offset) {
  // Only U+0020 is gathered. A tab or no-break space ends the run and then classifies as white,
  // which leaves the spaces beside it alone.
  int32_t start = offset, end = offset;
  while (start > 0 && At(text, start - 1) == u' ') --start;
  while (end < static_cast<int32_t>(text.size()) && At(text, end) == u' ') ++end;
  return {start, end};
}

bool IsWordOrClosing(uint8_t c) { return c == SpacingClass::Closing || c == SpacingClass::Word; }
bool IsWordOrOpening(uint8_t c) { return c == SpacingClass::Opening || c == SpacingClass::Word; }

// Characters [a, b) of a paragraph with no tag among or right after them: deleting them
// then takes nothing else along (a format change or a range-object mark).
bool IsPlainSpan(const TPar& par, int32_t a, int32_t b) {
  // Characters take two bytes each in the buffer, so a larger byte distance means tag bytes lie in
  // the span. The to >= from test keeps the unsigned subtraction from wrapping.
  const std::size_t from = par.BufferOffsetOfChar(a);
  const std::size_t to = par.BufferOffsetOfChar(b);
  return to >= from && to - from == 2 * static_cast<std::size_t>(b - a);
}

// State 1 makes the operation a deletion of [a, b). Offsets refer to the paragraph as it stands at
// this moment, after any earlier sub-operation.
void RecordDelete(TDoc& doc, int32_t par, int32_t a, int32_t b) {
  auto sub = std::make_unique<TInsDelOperation>(doc);
  sub->State = 1;
  MakePos(par, a, sub->Start);
  MakePos(par, b, sub->End);
  Execute(std::move(sub));
}

void RecordInsertSpace(TDoc& doc, const TDocPos& pos) {
  auto sub = std::make_unique<TInsDelOperation>(doc);
  sub->State = 0;
  MakePos(pos.Par, pos.Offset, sub->Start);
  // One space as UTF-16 little-endian, the two-byte form the paragraph buffer uses for a
  // character.
  const uint8_t space[2] = {0x20, 0x00};
  sub->Held.Append(space, 2);
  Execute(std::move(sub));
}

}  // namespace

const TSpacingOptions& DefaultSpacingOptions() {
  static const TSpacingOptions options = [] {
    TSpacingOptions o;
    // The sets hold only curly quotes because straight ones are resolved before the lookup.
    o.Opening = TCharSetW({u'(', u'[', u'{', u'\u201C', u'\u2018', u'\u00AB', u'\u00BF', u'\u00A1'});
    o.Closing = TCharSetW({u'.', u',', u';', u':', u'!', u'?', u')', u']', u'}', u'\u201D', u'\u2019', u'\u00BB'});
    return o;
  }();
  return options;
}

void SetSpacingOptionsProvider(TSpacingOptionsProvider provider) { gProvider = provider; }

TSpacingClasses ClassifySpacingAt(StringView text, int32_t offset, const TSpacingOptions& o) {
  const auto length = static_cast<int32_t>(text.size());
  offset = std::clamp(offset, 0, length);
  TSpacingClasses out;
  out.Before = ClassBefore(text, offset, o);
  if (offset >= length || IsParagraphEnd(At(text, offset))) {
    // The paragraph's end acts as closing, so no space is added before it and spaces trailing
    // there are kept.
    out.After = SpacingClass::Closing;
    out.AfterIsEndOrClosing = true;
    return out;
  }
  const char16_t c = ResolveQuote(text, offset, o);
  out.AfterIsOpening = o.Opening.Contains(c);
  out.AfterIsEndOrClosing = o.Closing.Contains(c);
  out.AfterIsNeither = !out.AfterIsOpening && !out.AfterIsEndOrClosing;
  // The order matters: the digit after a time separator must be caught before it is classed as a
  // word character. With ':' as separator, offset 3 of "10:30" gives Before opening and After
  // closing, so no space splits the time. The three AfterIs flags still describe the character
  // itself.
  if (offset >= 2 && IsTimeSeparatorAt(text, offset - 1, o)) out.After = SpacingClass::Closing;
  else if (IsWhite(At(text, offset))) out.After = SpacingClass::White;
  else if (out.AfterIsEndOrClosing) out.After = SpacingClass::Closing;
  else if (out.AfterIsOpening) out.After = SpacingClass::Opening;
  else out.After = IsWordChar(c, o) ? SpacingClass::Word : SpacingClass::Separator;
  return out;
}

bool IsAfterFieldMark(const TDoc& doc, int32_t par, int32_t offset) {
  if (par < 0 || par >= doc.ParagraphCount()) return false;
  const TPar& p = doc.Paragraph(par);
  bool found = false;
  // A run ending exactly at the offset must not stop the walk, since the tags at that offset come
  // after it. A run reaching past the offset ends the search.
  ForEachTextItem(
      p.Text.Data(), p.Text.Size(), [&](std::size_t, std::size_t run, int32_t pos) { return pos + static_cast<int32_t>(run) <= offset; },
      [&](std::size_t, const TTag& tag, int32_t pos) {
        if (pos > offset) return false;
        if (pos == offset && IsRangeTag(tag.Kind)) found = true;
        return !found;
      });
  return found;
}

// True only with word characters on both sides; the paragraph's start and end are ruled out first.
bool IsInsideWord(TDoc& doc, const TDocPos& pos) {
  if (pos.Par < 0 || pos.Par >= doc.ParagraphCount()) return false;
  const String text = doc.Paragraph(pos.Par).PlainText();
  if (pos.Offset <= 0 || pos.Offset >= static_cast<int32_t>(text.size())) return false;
  const TSpacingOptions& o = gProvider != nullptr ? gProvider(doc, pos) : DefaultSpacingOptions();
  const TSpacingClasses here = ClassifySpacingAt(text, pos.Offset, o);
  return here.Before == SpacingClass::Word && here.After == SpacingClass::Word;
}

TSpacingFix FixSpacingAt(TDoc& doc, const TDocPos& posIn) {
  TSpacingFix fix;
  if (posIn.Par < 0 || posIn.Par >= doc.ParagraphCount()) return fix;
  const TPar& par = doc.Paragraph(posIn.Par);
  const String text = par.PlainText();
  TDocPos pos;
  MakePos(posIn.Par, std::clamp(posIn.Offset, 0, static_cast<int32_t>(text.size())), pos);
  const TSpacingOptions& o = gProvider != nullptr ? gProvider(doc, pos) : DefaultSpacingOptions();
  // Pushed after the early return, and nothing returns before the matching pop, so the mode flags
  // stay balanced.
  doc.PushModeFlagOn(kSmartSpacingFlag);
  const TSpacingClasses here = ClassifySpacingAt(text, pos.Offset, o);
  if (IsWordOrClosing(here.Before) && IsWordOrOpening(here.After)) {
    // Beside a range tag the text is left as it is, even if the two sides would call for a space.
    if (!IsAfterFieldMark(doc, pos.Par, pos.Offset)) {
      RecordInsertSpace(doc, pos);
      fix.Inserted = 1;
    }
  } else {
    const auto [start, end] = SpaceRunAround(text, pos.Offset);
    const int32_t run = end - start;
    // Both edges of the run must call for a space. Spaces at the paragraph's start or end, or
    // before closing punctuation, are therefore not trimmed.
    if (run > 0 && IsWordOrClosing(ClassifySpacingAt(text, start, o).Before) &&
        IsWordOrOpening(ClassifySpacingAt(text, end, o).After)) {
      const bool sentenceEnd = start > 0 && (At(text, start - 1) == u'.' || At(text, start - 1) == u'!' || At(text, start - 1) == u'?');
      const int32_t keep = run == 2 && sentenceEnd && o.TwoSpacesAfterSentence ? 2 : 1;
      const int32_t surplus = run - keep;
      bool markTouches = false;
      // The end position is included, as a range tag may sit right behind the last space.
      for (int32_t i = start; i <= end && !markTouches; ++i) markTouches = IsAfterFieldMark(doc, pos.Par, i);
      if (surplus > 0 && !markTouches && IsPlainSpan(par, start, end)) {
        // Spaces after the position go first, so the caret keeps its place before them.
        fix.RemovedAfter = std::min(end - pos.Offset, surplus);
        // For "foo   bar" with the position at 5, the run is [3, 6) and the surplus 2: one space
        // goes after the position, one before. Deleting [5, 6) first leaves offset 5 valid for
        // deleting [4, 5), and the caret ends at 4.
        fix.RemovedBefore = surplus - fix.RemovedAfter;
        if (fix.RemovedAfter > 0) RecordDelete(doc, pos.Par, pos.Offset, pos.Offset + fix.RemovedAfter);
        if (fix.RemovedBefore > 0) RecordDelete(doc, pos.Par, pos.Offset - fix.RemovedBefore, pos.Offset);
      }
    }
  }
  doc.PopModeFlag();
  if (fix.Inserted != 0 || fix.RemovedBefore != 0 || fix.RemovedAfter != 0) {
    TPostActions& pa = CurrentPostActions(doc);
    // Only removals before the position move the caret; an inserted space ends up after it. When
    // nothing changed, the pending caret and selection are left untouched.
    MakePos(pos.Par, pos.Offset - fix.RemovedBefore, pa.Caret);
    pa.Selection->SetSingleRange(pa.Caret.Par, pa.Caret.Offset, pa.Caret.Par, pa.Caret.Offset);
    History(doc).RestorePending = true;
  }
  return fix;
}

}  // namespace qlx
