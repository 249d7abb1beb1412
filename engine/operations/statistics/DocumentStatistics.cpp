#include "engine/operations/statistics/DocumentStatistics.h"

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/text/DateTimeFormatting.h"
#include "foundation/text/NumberTexts.h"
#include "foundation/text/WordChars.h"
#include "platform/CharClass.h"
#include "platform/Locale.h"
#include "platform/Process.h"
#include "platform/Types.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <array>

namespace qlx {
namespace {

// Words, sentences and paragraphs are recorded as (paragraph, start) pairs compared only with
// the last one: spans come in document order, so a repeat can only be the previous entry (a
// word cut by two ranges of one paragraph), and counting stays linear in the text.
struct TPairCounter {
  int32_t Count = 0;
  int32_t LastPar = -1;
  int32_t LastOffset = -1;
  void Add(int32_t par, int32_t offset) {
    if (par == LastPar && offset == LastOffset) return;
    LastPar = par;
    LastOffset = offset;
    ++Count;
  }
};

struct TStatisticsPass {
  TDoc& Doc;
  TStatisticsMode Mode;
  TDocStatistics Stats;
  TPairCounter Words, Sentences, Paragraphs;
  std::vector<int32_t> TableStarts;
};

bool HasLetter(const String& text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) {
    return platform::IsCharAlphaNumeric(c) && !(c >= u'0' && c <= u'9');
  });
}

void CountStatCharacters(TStatisticsPass& pass, const String& text, int32_t from, int32_t to) {
  for (int32_t i = from; i < to; ++i) {
    const char16_t c = text[static_cast<std::size_t>(i)];
    if (c == SpecialChar::InlineObject) ++pass.Stats.Pictures;
    // Marks, breaks, tabs and cell marks are not characters; the non-breaking space and
    // hyphen are.
    if (c != SpecialChar::NonBreakingSpace && c != SpecialChar::NonBreakingHyphen && c < u' ') continue;
    ++pass.Stats.CharsWithSpaces;
    if (!SpaceChars().Contains(c)) ++pass.Stats.CharsWithoutSpaces;
  }
}

void CountStatWord(TStatisticsPass& pass, const TTextSpan& word, int32_t from, int32_t to) {
  if (word.Length <= 0) return;
  // The walk can land on a word's end or on punctuation after it, where the word found is the
  // one just counted: even the quick count compares with the last word start, or "two." would
  // count twice.
  if (pass.Mode == TStatisticsMode::Quick) {
    pass.Words.Add(word.Par, word.Offset);
    return;
  }
  if (word.Offset < to && word.Offset + word.Length > from) pass.Words.Add(word.Par, word.Offset);
}

// The walk reads the paragraph's text it was given, word after word, instead of copying it
// again for every word (a long paragraph cost its length times its words).
void CountStatWords(TStatisticsPass& pass, int32_t par, StringView text, int32_t from, int32_t to, int32_t finalMark) {
  TDocPos pos{par, from};
  TTextSpan current = GetWordAtPos(pass.Doc, pos, text);
  CountStatWord(pass, current, from, to);
  for (;;) {
    TDocPos next = GetNextWordStart(pass.Doc, pos, text);
    // A next start inside the word just counted is the same word: step once more.
    if (next.Par == par && current.Length > 0 && next.Offset >= current.Offset &&
        next.Offset < current.Offset + current.Length)
      next = GetNextWordStart(pass.Doc, next, text);
    if (next.Par != par || next.Offset >= to || next.Offset >= finalMark) return;
    if (ComparePos(next, pos) <= 0) return;  // no progress: the text offers no further word
    pos = next;
    current = GetWordAtPos(pass.Doc, pos, text);
    CountStatWord(pass, current, from, to);
  }
}

void CountStatSentences(TStatisticsPass& pass, int32_t par, int32_t from, int32_t to, int32_t finalMark) {
  if (from >= finalMark) return;
  const TDocPos spanStart{par, from}, spanEnd{par, to};
  TDocPos pos = spanStart;
  bool first = true;
  TDocPos previous{};
  for (;;) {
    const TDocRange sentence = GetSentenceRange(pass.Doc, pos);
    if (ComparePos(sentence.Start, sentence.End) >= 0) return;
    if (!first && ComparePos(sentence.Start, previous) <= 0) return;
    if (ComparePos(sentence.Start, spanEnd) >= 0 || ComparePos(sentence.End, spanStart) <= 0) return;
    if (HasLetter(GetRangeText(pass.Doc, sentence, 0))) pass.Sentences.Add(sentence.Start.Par, sentence.Start.Offset);
    first = false;
    previous = sentence.Start;
    pos = GetNextWordStart(pass.Doc, sentence.End);
    if (pos.Par != par) return;
  }
}

void NoteStatTable(TStatisticsPass& pass, int32_t par) {
  if (!IsTableParagraph(pass.Doc, par)) return;
  const int32_t first = TableRangeOfParagraph(pass.Doc, par).Start.Par;
  if (std::find(pass.TableStarts.begin(), pass.TableStarts.end(), first) == pass.TableStarts.end())
    pass.TableStarts.push_back(first);
}

void CountStatParagraph(TStatisticsPass& pass, int32_t par, int32_t from, int32_t to) {
  // A row's end mark and the paragraphs that only continue a vertically merged cell hold no
  // text of their own.
  if (IsRowEndParagraph(pass.Doc, par) || IsMergedCellContinuation(pass.Doc, par)) return;
  const String text = pass.Doc.Paragraph(par).PlainText();
  const auto length = static_cast<int32_t>(text.size());
  from = std::clamp(from, 0, length);
  to = std::clamp(to, from, length);
  const int32_t finalMark = std::max(0, length - 1);
  const bool full = pass.Mode == TStatisticsMode::Full;
  if (full) {
    pass.Paragraphs.Add(par, 0);
    NoteStatTable(pass, par);
  }
  CountStatWords(pass, par, text, from, to, finalMark);
  CountStatCharacters(pass, text, from, to);
  if (full) CountStatSentences(pass, par, from, to, finalMark);
}

bool PosInRange(const TDocPos& pos, const TDocRange& range) {
  return ComparePos(pos, range.Start) >= 0 && ComparePos(pos, range.End) < 0;
}

// Note references whose mark starts inside a range, by the kind of the note they open.
void CountStatNotes(const TDoc& doc, const std::vector<TDocRange>& ranges, TDocStatistics& stats) {
  for (const auto& object : doc.RangeObjects()) {
    if (!object || object->Kind != TRangeKind::NoteReference || !object->Linked()) continue;
    const bool inside = std::any_of(ranges.begin(), ranges.end(),
                                    [&](const TDocRange& r) { return PosInRange(object->Range.Start, r); });
    if (!inside) continue;
    if (object->Linked()->NoteKind == kFootnote) ++stats.Footnotes; else ++stats.Endnotes;
  }
}

}  // namespace

TDocRange WholeTextRange(const TDoc& doc) {
  const int32_t last = doc.GetStoryEnd(TStory::Endnotes);
  if (last < 0) return {};
  return {{0, 0}, {last, doc.Paragraph(last).Length}};
}

std::vector<TDocRange> StatisticsRanges(TDoc& doc) {
  if (!HasSelection(doc)) return {WholeTextRange(doc)};
  std::vector<TDocRange> ranges;
  const TCompoundFragment& selection = doc.Selection();
  for (int32_t i = 0; i < selection.GetCount(); ++i) ranges.push_back(selection.GetRange(i));
  return ranges;
}

TDocStatistics ComputeStatistics(TDoc& doc, const std::vector<TDocRange>& ranges, TStatisticsMode mode) {
  return ComputeStatistics(doc, ranges, mode, {});
}

TDocStatistics ComputeStatistics(TDoc& doc, const std::vector<TDocRange>& ranges, TStatisticsMode mode,
                                 const TStatisticsProgress& progress) {
  TStatisticsPass pass{doc, mode, {}, {}, {}, {}, {}};
  const int32_t parCount = doc.ParagraphCount();
  const int32_t spanFirst = ranges.empty() ? 0 : std::max(0, ranges.front().Start.Par);
  const int32_t spanLast = ranges.empty() ? 0 : std::min(parCount - 1, ranges.back().End.Par);
  for (const TDocRange& range : ranges) {
    const int32_t firstPar = std::max(0, range.Start.Par);
    const int32_t lastPar = std::min(parCount - 1, range.End.Par);
    for (int32_t par = firstPar; par <= lastPar; ++par) {
      const int32_t from = par == range.Start.Par ? range.Start.Offset : 0;
      const int32_t to = par == range.End.Par ? range.End.Offset : doc.Paragraph(par).Length;
      CountStatParagraph(pass, par, from, to);
      if (progress) progress(par, spanFirst, spanLast);
      // A long document's count may run in slices between the user's keys.
      platform::SlicePoint();
    }
  }
  TDocStatistics& stats = pass.Stats;
  stats.Words = pass.Words.Count;
  if (mode == TStatisticsMode::Full) {
    stats.Sentences = pass.Sentences.Count;
    stats.Paragraphs = pass.Paragraphs.Count;
    stats.Tables = static_cast<int32_t>(pass.TableStarts.size());
    stats.Format = doc.Format;
    CountStatNotes(doc, ranges, stats);
  }
  return stats;
}

namespace {

const std::array<const char*, 7> kStatFormatNames = {"Rich Text Format", "MS Word DOC", "MS Word DOCX",
                                                       "OpenDocument ODF", "Encrypted Document",
                                                       "Windows Write", "Plain Text"};
const std::array<const char*, 12> kStatEncodingNames = {
    "UTF-8 (without BOM)", "UTF-8 (with BOM)", "Unicode", "Unicode (Big-Endian)",
    "Windows-1250 (Central European)", "Windows-1251 (Cyrillic)", "Windows-1252 (Western European)",
    "Windows-1253 (Greek)", "Windows-1254 (Turkish)", "Windows-1255 (Hebrew)", "Windows-1256 (Arabic)",
    "Windows-1257 (Baltic)"};
constexpr int32_t kPlainTextFormat = 6;

std::string StatFormatText(const TDoc& doc) {
  if (doc.Format < 0 || doc.Format >= static_cast<int32_t>(kStatFormatNames.size())) return {};
  std::string text = kStatFormatNames[static_cast<std::size_t>(doc.Format)];
  if (doc.Format == kPlainTextFormat && doc.TextEncoding >= 0 &&
      doc.TextEncoding < static_cast<int32_t>(kStatEncodingNames.size()))
    text += std::string(" / ") + kStatEncodingNames[static_cast<std::size_t>(doc.TextEncoding)];
  return text;
}

std::string Grouped(int64_t value) { return IntToGroupedStr(value); }

// A stored date and time in the user's short date and time formats; "" when none is stored.
std::string StatDateText(double serial) {
  if (serial == 0) return {};
  const std::optional<TLocalDateTime> when = DateTimeFromSerial(serial);
  if (!when) return {};
  return platform::Utf16ToUtf8(FormatDateTimeForLanguage(u"ddddd ttttt", platform::UserDefaultLanguageId(), *when));
}

// The dates block: creation, a later modification, who saved last (a document that was never
// saved has no such line), the last printing; each line only when it has a value.
std::string StatDatesBlock(const TDoc& doc) {
  std::vector<std::string> lines;
  if (const std::string created = StatDateText(doc.CreationTime); !created.empty()) lines.push_back("Created: " + created);
  if (doc.ModificationTime != doc.CreationTime)
    if (const std::string modified = StatDateText(doc.ModificationTime); !modified.empty())
      lines.push_back("Modified: " + modified);
  if (!doc.ModeFlag(DocMode::Untitled)) {
    const String& savedBy = doc.LastSavedBy.empty() ? doc.Author : doc.LastSavedBy;
    if (!savedBy.empty()) lines.push_back("Last saved by: " + platform::Utf16ToUtf8(savedBy));
  }
  if (const std::string printed = StatDateText(doc.PrintTime); !printed.empty()) lines.push_back("Last printed: " + printed);
  std::string block;
  for (const std::string& line : lines) block += (block.empty() ? "" : "\r") + line;
  return block;
}

}  // namespace

TStatisticsMessage BuildStatisticsMessage(TDoc& doc, const TDocStatistics& stats, int32_t selectedRanges) {
  TStatisticsMessage message;
  const bool noOwnFile = doc.ModeFlag(DocMode::Untitled) || doc.ModeFlag(DocMode::UntitledOwnsSource);
  const std::string size = noOwnFile ? "(unsaved document)" : Grouped(std::max(0, stats.FileSize)) + " bytes";
  std::string& text = message.Text;
  if (selectedRanges > 0) text += "Selected fragments: " + std::to_string(selectedRanges) + "\r";
  if (doc.ViewMode == 0) text += "Pages: " + Grouped(stats.Pages) + "\r";
  text += "Words: " + Grouped(stats.Words) + "\rSentences: " + Grouped(stats.Sentences) +
          "\rChar. (without spaces): " + Grouped(stats.CharsWithoutSpaces) +
          "\rChar. (with spaces): " + Grouped(stats.CharsWithSpaces) + "\rParagraphs: " + Grouped(stats.Paragraphs) +
          "\rLines: " + Grouped(stats.Lines) + "\rFootnotes: " + std::to_string(stats.Footnotes) +
          "\rEndnotes: " + std::to_string(stats.Endnotes) + "\rTables: " + std::to_string(stats.Tables) +
          "\rPictures: " + std::to_string(stats.Pictures) + "\r\r\rFile size: " + size +
          "\rFormat: " + StatFormatText(doc);
  if (const std::string dates = StatDatesBlock(doc); !dates.empty()) text += "\r\r" + dates;
  if (doc.Format != kPlainTextFormat && doc.SaveCount > 0)
    text += "\rRevision number: " + std::to_string(doc.SaveCount);
  TDocRange edited;
  if (selectedRanges > 0) message.Caption = "Selection Statistics";
  else if (GetEditedHeaderFooterRange(doc, edited)) message.Caption = "Header/Footer Statistics";
  else message.Caption = "Document Statistics";
  return message;
}

}  // namespace qlx
