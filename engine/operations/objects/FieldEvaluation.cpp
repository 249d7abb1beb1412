/*
 * Computes the results of document fields and writes them into the text. An update pass collects
 * the fields of a range, evaluates them all against a context of pages, sources and cached counts,
 * compares each result with the text now in the field, and only then rewrites those that differ,
 * so no evaluation sees a half-changed document. Rewriting goes through suboperations, while a
 * saved caret and selection are shifted along and finally handed to the post actions. Header and
 * footer fields are evaluated page by page under the PaintingPage flag, with totals that the
 * automatic update caches before it repaginates.
 */
#include "engine/operations/objects/FieldEvaluation.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fields/FieldResults.h"
#include "engine/model/fields/FieldTypes.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/sections/Section.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/statistics/DocumentStatistics.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/undo/TextSubOperations.h"
#include "foundation/text/DateTimeFormatting.h"
#include "foundation/text/WordChars.h"
#include "platform/Files.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <limits>
#include <string>

namespace qlx {

namespace {

// Counted in UTF-16 units and applied after the format switch, to messages as well. Stored results
// return from Evaluate earlier and are not cut.
constexpr std::size_t kMaxResultLength = 256;
// From this many pages on, an unforced automatic update waits for a pause in typing: 999 pages
// update at once, 1000 pages with 29999 ms since the last input are postponed.
constexpr int32_t kLongDocumentPages = 1000;
constexpr int64_t kLongDocumentPauseMs = 30000;

using FT = TFieldType;

// Serves file sizes beyond the int32_t range, which FormatNumberResult is not given.
String Decimal(int64_t n) {
  const std::string digits = std::to_string(n);
  return String(digits.begin(), digits.end());
}

bool Contains(StringView code, StringView what) { return code.find(what) != StringView::npos; }

bool InHeaderFooterStory(TDoc& doc, const TDocRange& range) {
  return doc.GetStoryOfParagraph(range.Start.Par) == TStory::HeadersFooters;
}

// Statistics are counted at most once per update pass.
struct TPassState {
  // The counts stay valid for the whole pass because UpdateFields rewrites no text before the last
  // field is evaluated.
  bool StatisticsDone = false;
  int32_t Words = 0;
  int32_t Characters = 0;
};

// A section named by the context wins. UpdateHeaderFooterFieldsForPage sets it to the section of
// the page being painted, which the field's own paragraph cannot tell.
TSection* CurrentSectionOf(TDoc& doc, const TFieldContext& context, const TDocRange& range) {
  if (context.CurrentSection) return context.CurrentSection;
  return doc.GetSectionOfParagraph(range.Start.Par);
}

// Both ends of the range count, so pages 3 to 5 give 3. Without a page list, or for a section on
// no page, the count is 0.
int32_t SectionPageCount(TDoc& doc, const TFieldContext& context, const TSection& section) {
  int32_t first = 0, last = 0;
  if (!context.Pages || !context.Pages->SectionPageRange(doc, section, first, last)) return 0;
  return last - first + 1;
}

// A position outside the document gives language 0 instead of reading a paragraph that does not
// exist.
uint16_t LanguageAt(TDoc& doc, const TDocPos& pos) {
  if (pos.Par < 0 || pos.Par >= doc.ParagraphCount()) return 0;
  return static_cast<uint16_t>(doc.Paragraph(pos.Par).CharFormatAt(pos.Offset)[TCharProp::Language]);
}

// A path without a slash comes back whole; "a/b.doc" gives "b.doc".
String FileNamePart(const String& path) {
  const std::size_t slash = path.find_last_of(u'/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

// The statistics count the whole text, not the selection, so the selection is set aside.
void CountWithoutSelection(TDoc& doc, const IFieldSources& sources, int32_t& words, int32_t& characters) {
  // The selection is copied, cleared for the count and then copied back. Block is carried
  // separately beside Assign in both directions, so dropping either line would lose it.
  TPooledFragment selection = AcquirePooledFragment();
  selection->Assign(doc.Selection());
  selection->Block = doc.Selection().Block;
  doc.Selection().Clear();
  sources.CountWordsAndCharacters(doc, words, characters);
  doc.Selection().Assign(*selection);
  doc.Selection().Block = selection->Block;
}

// ---- style references

struct TStyleRefSearch {
  // Finds the paragraph a style reference points to. Both scans include their end points, clip
  // them to the main text and give -1 when nothing matches, so callers may pass bounds that lie
  // outside or form an empty range.
  TDoc& Doc;
  int32_t Style;
  bool NoNumber;
  // The last paragraph of the main text, itself included. It caps both scans, so paragraphs after
  // it never match.
  int32_t MainEnd;

  // Length includes the paragraph's end mark, so above 1 means there is text. An empty paragraph
  // counts only when the number is asked for and its label has text.
  bool IsCandidate(int32_t i) const {
    const TPar& p = Doc.Paragraph(i);
    if (GetParFormatField(p.Format, TParProp::Style) != Style) return false;
    if (p.Length > 1) return true;
    return NoNumber && p.Label() != nullptr && p.Label()->Length > 0;
  }
  // Returns the match nearest to `from`, going up the document. A `from` of -1, as for a field in
  // paragraph 0, runs no step.
  int32_t Backward(int32_t from, int32_t to) const {
    for (int32_t i = std::min(from, MainEnd); i >= std::max(to, 0); --i)
      if (IsCandidate(i)) return i;
    return -1;
  }
  // The mirror of Backward: the match nearest to `from`, going down the document.
  int32_t Forward(int32_t from, int32_t to) const {
    for (int32_t i = std::max(from, 0); i <= std::min(to, MainEnd); ++i)
      if (IsCandidate(i)) return i;
    return -1;
  }
};

// Only the first %s is replaced, and the name goes in as plain text, so a percent sign in a style
// name has no effect.
String FormatStyleMessage(const char16_t* pattern, StringView name) {
  String text(pattern);
  const std::size_t at = text.find(u"%s");
  if (at != String::npos) text.replace(at, 2, name);
  return text;
}

// The label as a reference shows it: without the separator that follows it, trailing
// control characters and a trailing period.
String LabelNumberText(TDoc& doc, const TPar& par) {
  String text = par.Label()->PlainText();
  const TObjHandle list = GetParFormatField(par.Format, TParProp::List);
  const TListLevelInfo info = doc.ListLevel(list, par.ListLevel);
  // The separator goes first because it may be a space, which the loop below would not remove and
  // which would shield the period before it. "3. " becomes "3." here and "3" after the loop.
  if (info.Follow != TListFollow::Nothing && !text.empty()) text.pop_back();
  while (!text.empty() && (text.back() < u' ' || text.back() == u'.')) text.pop_back();
  return text;
}

// Finds the paragraph, then takes either its text or its number. Each failure leaves a readable
// sentence as the result and sets `message`, which keeps Evaluate from applying the format switch
// to it.
void EvaluateStyleRef(TDoc& doc, const TField& field, TFieldContext& context, TFieldUpdatedValue& info,
                      bool& message) {
  const TStyleRef ref = ParseStyleRefFieldCode(TStyleListNameLookup(doc.Styles), field.Code);
  // Labels are read both while searching and for the result, so the numbering has to be current
  // before the search starts.
  doc.RefreshListNumbering();
  TStyleRefSearch search{doc, ref.StyleIndex, ref.NoNumber, doc.GetStoryEnd(TStory::Main)};
  int32_t found = -1;
  // A style name that matches no style skips the search and ends in the "could be found" message
  // below.
  if (ref.StyleIndex >= 0) {
    // On a painted page the search starts from what that page shows; elsewhere it starts from the
    // field's own paragraph.
    if (doc.ModeFlag(FieldMode::PaintingPage) && context.Pages) {
      int32_t first = -1, last = -1;
      // PaintedPageNumber counts from 1 and page indexes from 0. A page without a paragraph span
      // falls back to the nearest earlier page that has one.
      int32_t page = context.PaintedPageNumber - 1;
      while (page >= 0 && !context.Pages->PageParagraphSpan(page, first, last)) --page;
      if (page < 0) {
        found = search.Forward(0, search.MainEnd);
      } else {
        // The page itself comes first, then the text before it, then the text after it. With
        // paragraphs 20 to 29 on the page and matches at 22 and 27, the result is 22, or 27 with
        // FromBottom. With no match there, the search goes from 19 down to 0, then from 30 up.
        found = ref.FromBottom ? search.Backward(last, first) : search.Forward(first, last);
        if (found < 0) found = search.Backward(first - 1, 0);
        if (found < 0) found = search.Forward(last + 1, search.MainEnd);
      }
    } else {
      // The field's own paragraph is left out of both scans. Any match before it wins over one
      // after it, even when the later one is closer.
      const int32_t at = info.Range.Start.Par;
      found = search.Backward(at - 1, 0);
      if (found < 0) found = search.Forward(at + 1, search.MainEnd);
    }
  }
  if (found < 0) {
    info.Result = FormatStyleMessage(u"No paragraph with style \"%s\" could be found!", ref.Name);
    message = true;
    return;
  }
  const TPar& par = doc.Paragraph(found);
  if (ref.NoNumber) {
    // A paragraph with text is a candidate even without a label, so the search can end at one that
    // has no number to show.
    if (!par.Label() || par.Label()->Length == 0) {
      info.Result = FormatStyleMessage(u"The closest paragraph with style \"%s\" doesn't include numbering!", ref.Name);
      message = true;
      return;
    }
    info.Result = LabelNumberText(doc, par);
  } else {
    // The last character is the paragraph's end mark and is dropped; the lower bound of 0 keeps a
    // length of 0 from turning into a huge count.
    info.Result = par.PlainText().substr(0, static_cast<std::size_t>(std::max(par.Length - 1, 0)));
  }
  // Only the language comes from the source paragraph. The other properties stay undefined, which
  // makes the result keep the format the text already has.
  info.Format[TCharProp::Language] = par.CharFormatAt(0)[TCharProp::Language];
  // A label made only of periods is empty after trimming, and a paragraph may have no plain text;
  // both end in a message instead of an empty result.
  if (info.Result.empty()) {
    info.Result = FormatStyleMessage(u"No paragraph with style \"%s\" could be found!", ref.Name);
    message = true;
  }
}

// ---- page references

void EvaluatePageRef(TDoc& doc, const TField& field, TFieldContext& context, TFieldUpdatedValue& info) {
  // The question mark remains when the bookmark does not exist or its page is not known yet.
  info.Result = u"?";
  const TPageRef ref = ParsePageRefFieldCode(field.Code);
  const TField* bookmark = FindBookmarkByName(doc, ref.Bookmark);
  if (!bookmark) return;
  const int32_t page = context.Pages->PageOfPos(bookmark->Range.Start);
  if (page < 0) {
    // The bookmark is on no page that is laid out so far. The flag is one that AutoUpdateFields
    // tests before it does anything.
    doc.SetModeFlag(FieldMode::NeedsFieldUpdate, true);
    return;
  }
  TSection* section = doc.GetSectionOfParagraph(bookmark->Range.Start.Par);
  // Number and format both come from the bookmark's section, so the reference reads like the
  // number on the target page.
  const int32_t number = PageNumberOfPage(doc, context, page, section);
  const String text = field.FormatNumberResult(number, section ? section->PageNumberFormat : 0);
  // The relative wording needs a place in the text to compare with, so a field in a header or
  // footer shows the plain number.
  if (!ref.Position || InHeaderFooterStory(doc, info.Range)) {
    info.Result = text;
    return;
  }
  // A different page gives "on page 5"; the words "above" and "below" are used only within one
  // page.
  if (context.Pages->PageOfPos(info.Range.Start) != page) {
    info.Result = u"on page " + text;
    return;
  }
  const int32_t bookmarkTop = context.Pages->LineTopOfPos(bookmark->Range.Start);
  const int32_t fieldTop = context.Pages->LineTopOfPos(info.Range.Start);
  // A smaller line top is higher on the page. On one line the order in the text decides, and a
  // bookmark exactly at the field's start counts as "below".
  const bool above = bookmarkTop != fieldTop ? bookmarkTop < fieldTop
                                             : ComparePos(bookmark->Range.Start, info.Range.Start) < 0;
  info.Result = above ? u"above" : u"below";
}

bool NeedsPages(uint8_t type) {
  return type == 26 || type == 33 || type == 37 || type == 66;
}

// The evaluation by type; `message` is set for results that the case switch leaves alone.
void EvaluateByType(TDoc& doc, const TField& field, TFieldContext& context, TPassState& pass,
                    TFieldUpdatedValue& info, bool& message) {
  const bool inHeaderFooter = InHeaderFooterStory(doc, info.Range);
  // Cached totals serve header and footer fields, and also any field evaluated while
  // AutoUpdateFields repaginates, so that pages laid out during that run show totals taken before
  // it began.
  const bool cached = inHeaderFooter || doc.ModeFlag(FieldMode::UseCachedCounts);
  const bool preview = doc.ModeFlag(FieldMode::Preview) != 0;
  const IFieldSources& sources = context.Src();
  const uint16_t language = LanguageAt(doc, info.Range.Start);
  TSection* section = CurrentSectionOf(doc, context, info.Range);
  const int sectionStyle = section ? section->PageNumberFormat : 0;
  switch (field.FieldType()) {
    case FT::Title: info.Result = doc.Title; break;
    case FT::Subject: info.Result = doc.Subject; break;
    case FT::Keywords: info.Result = doc.Keywords; break;
    case FT::Comments: info.Result = doc.Comments; break;
    // In preview the current user stands in for the stored author, and below for the last saver.
    case FT::Author: info.Result = preview ? sources.UserName() : doc.Author; break;
    case FT::LastSavedBy:
      // A document without a recorded last saver shows its author.
      info.Result = preview ? sources.UserName() : !doc.LastSavedBy.empty() ? doc.LastSavedBy : doc.Author;
      break;
    case FT::CreateDate: info.Result = field.FormatDateResult(language, doc.CreationTime); break;
    case FT::SaveDate: info.Result = field.FormatDateResult(language, doc.ModificationTime); break;
    case FT::PrintDate: {
      // A print date from the sources wins; 0 means there is none, and the time stored in the
      // document is used.
      const double printed = sources.PrintDate() != 0 ? sources.PrintDate() : doc.PrintTime;
      info.Result = field.FormatDateResult(language, printed);
      break;
    }
    case FT::Date:
    case FT::Time: info.Result = field.FormatDateResult(language, SerialFromDateTime(sources.Now())); break;
    case FT::NumPages:
      info.Result = field.FormatNumberResult(cached ? context.Cached.Pages : context.Pages->PageCount(), 0);
      break;
    case FT::NumWords:
    case FT::NumChars: {
      int32_t words = context.Cached.Words, characters = context.Cached.Characters;
      // A header or footer field never starts a count; it shows what the context has cached.
      // Elsewhere the first such field counts and the later ones in the pass reuse the numbers.
      if (!inHeaderFooter) {
        if (!pass.StatisticsDone) CountWithoutSelection(doc, sources, pass.Words, pass.Characters);
        pass.StatisticsDone = true;
        words = pass.Words;
        characters = pass.Characters;
      }
      info.Result = field.FormatNumberResult(field.FieldType() == FT::NumWords ? words : characters, 0);
      break;
    }
    case FT::FileName: info.Result = Contains(field.Code, u"\\p") ? doc.FileName : FileNamePart(doc.FileName); break;
    case FT::FileSize: {
      // A size that cannot be had shows as 0.
      uint64_t size = sources.FileSize(doc).value_or(0);
      // The division drops the remainder, so 1536 bytes show as 1 with \k. When both switches are
      // present, \k wins.
      if (Contains(field.Code, u"\\k")) size /= 1024;
      else if (Contains(field.Code, u"\\m")) size /= 1048576;
      // A size above 2147483647 would not survive the cast to int32_t, so it is written as plain
      // digits: 3000000000 stays 3000000000.
      info.Result = size <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                        ? field.FormatNumberResult(static_cast<int32_t>(size), 0)
                        : Decimal(static_cast<int64_t>(std::min<uint64_t>(size, std::numeric_limits<int64_t>::max())));
      break;
    }
    case FT::Page: {
      int32_t pageIndex = 0;
      // One header text serves many pages, so while painting, the page comes from the context and
      // not from the field's position.
      if (doc.ModeFlag(FieldMode::PaintingPage)) {
        pageIndex = context.PaintedPageNumber - 1;
      } else {
        pageIndex = context.Pages->PageOfPos(info.Range.Start);
        // A field that is on no laid-out page yet is given the last known page.
        if (pageIndex < 0) pageIndex = context.Pages->PageCount() - 1;
      }
      info.Result = field.FormatNumberResult(PageNumberOfPage(doc, context, pageIndex, section), sectionStyle);
      break;
    }
    case FT::PageRef: EvaluatePageRef(doc, field, context, info); break;
    // Section indexes count from 0 and the shown number from 1; without a section the field shows
    // 1.
    case FT::Section: info.Result = field.FormatNumberResult(section ? section->Index + 1 : 1, 0); break;
    case FT::SectionPages: {
      int32_t count = 0;
      const std::size_t index = section ? static_cast<std::size_t>(section->Index) : 0;
      // The cached list is in section order, so the index picks the entry. A section beyond its
      // end is counted from the page list instead.
      if (cached && index < context.Cached.SectionPages.size())
        count = context.Cached.SectionPages[index];
      else if (section)
        count = SectionPageCount(doc, context, *section);
      info.Result = field.FormatNumberResult(count, 0);
      break;
    }
    case FT::NoteRef: {
      // The message stands until a usable note mark is found; only then is `message` cleared
      // again.
      info.Result = u"Note reference not found!";
      message = true;
      const TField* mark = field.FindTargetField(doc.RangeObjects());
      // A mark an edit took out of the text keeps a range that may point past the document.
      if (!mark || mark->Range.Start.Par < 0 || mark->Range.Start.Par >= doc.ParagraphCount()) break;
      message = false;
      // Automatic marks are kept as text on the mark object. A custom mark is the single character
      // in the text at the mark's start, and past the paragraph's end the result is empty.
      if (mark->Flags & FieldFlag::AutoNumbered) {
        info.Result = mark->MarkText;
      } else {
        const TPar& par = doc.Paragraph(mark->Range.Start.Par);
        info.Result = mark->Range.Start.Offset < par.Length ? String(1, par.GetChar(mark->Range.Start.Offset)) : String();
      }
      if (ParseNoteRefFieldCode(field.Code).MarkFormat) {
        const TCharFormat at = doc.Paragraph(mark->Range.Start.Par).CharFormatAt(mark->Range.Start.Offset);
        // Takes over every property of the mark, unlike a style reference, which sets only the
        // language.
        info.Format = at;
      }
      break;
    }
    case FT::StyleRef: EvaluateStyleRef(doc, field, context, info, message); break;
    default: info.Result.clear(); break;
  }
}

// UpdateFields reports these types as NotEvaluatedHere and leaves their text alone, even when the
// requested set names them.
bool EvaluatedElsewhere(uint8_t type) {
  switch (static_cast<FT>(type)) {
    case FT::IndexEntry:
    case FT::Index:
    case FT::Toc:
    case FT::Symbol:
    case FT::Hyperlink:
    case FT::ListNum: return true;
    default: return false;
  }
}

// Gives the raw outcome for one field and leaves the field's text alone. The order of the checks
// matters: stored results are handed out before the type and page checks, so restoring also works
// for types evaluated elsewhere and without a page list.
TFieldUpdatedValue Evaluate(TDoc& doc, TObjHandle handle, TFieldContext& context, TPassState& pass) {
  TFieldUpdatedValue info;
  info.Field = handle;
  // An undefined property means "leave as it is"; the evaluation sets only those it wants to
  // impose.
  MakeCharFormatUndefined(info.Format);
  const TField* field = doc.RangeObjectOf(handle);
  if (!field || field->Kind != TRangeKind::Field) {
    info.Status = TFieldResultStatus::NotEvaluatedHere;
    return info;
  }
  info.Range = FieldRange(doc, handle);
  if (doc.ModeFlag(FieldMode::RestoreStoredResults)) {
    info.Status = TFieldResultStatus::StoredResult;
    info.Result = field->StoredResult;
    return info;
  }
  if (EvaluatedElsewhere(field->Type)) {
    info.Status = TFieldResultStatus::NotEvaluatedHere;
    return info;
  }
  // A style reference needs pages only while a page is painted. In the running text it searches by
  // paragraph.
  const bool paintedStyleRef = field->FieldType() == FT::StyleRef && doc.ModeFlag(FieldMode::PaintingPage);
  if (!context.Pages && (NeedsPages(field->Type) || paintedStyleRef)) {
    info.Status = TFieldResultStatus::NeedsPageInfo;
    return info;
  }
  bool message = false;
  EvaluateByType(doc, *field, context, pass, info, message);
  // Messages are meant to be read as written, so a number or case switch must not reshape them.
  if (!message) info.Result = field->ApplyFormatSwitch(info.Result);
  if (info.Result.size() > kMaxResultLength) info.Result.resize(kMaxResultLength);
  return info;
}

// Empty text passes too. CompareFieldResult also asks for equal lengths and never leaves the
// result empty, so an empty field does not take the fast path.
bool IsAsciiAlnum(StringView text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  });
}

// In the header/footer story only simple fields are rewritten: one paragraph, no other
// marks, pictures or paragraph ends inside.
bool IsSimpleHeaderFooterField(TDoc& doc, const TDocRange& range) {
  if (range.Start.Par != range.End.Par) return false;
  const TPar& par = doc.Paragraph(range.Start.Par);
  bool simple = true;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t pos) {
        // For a field from 4 to 9, a range mark at 4 or 9 is allowed and one at 6 is not, while a
        // picture at 4 already disqualifies the field because it is part of the text to be
        // replaced.
        if (pos < range.Start.Offset || pos > range.End.Offset) return true;
        const bool inside = pos < range.End.Offset;
        if (IsRangeTag(tag.Kind)) {
          // Marks at the field's own edges may be its own; any strictly inside belong to others.
          if (pos > range.Start.Offset && inside) simple = false;
        } else if (inside && (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject) ||
                              tag.Kind == static_cast<uint8_t>(TTagKind::SectionBreak) ||
                              tag.Kind == static_cast<uint8_t>(TTagKind::CellEnd) ||
                              tag.Kind == static_cast<uint8_t>(TTagKind::RowEnd) ||
                              (tag.Kind == static_cast<uint8_t>(TTagKind::Special) &&
                               ObjectTagChar(tag) == SpecialChar::ParagraphMark))) {
          simple = false;
        }
        return simple;
      });
  return simple;
}

// An inner range that starts at the outer end is not enclosed, even when it is empty. Equal ranges
// do enclose each other, so a caller that wants real nesting must rule them out.
bool Encloses(const TDocRange& outer, const TDocRange& inner) {
  return ComparePos(inner.Start, outer.Start) >= 0 && ComparePos(inner.Start, outer.End) < 0 &&
         ComparePos(inner.End, outer.End) <= 0;
}

// Puts both marks back innermost: the begin mark after marks already at the start, the end
// mark before marks already at the end, so the field nests inside whatever shares its edges.
void InsertMarksInnermost(TDoc& doc, TObjHandle field, const TDocPos& start, const TDocPos& end) {
  // The begin mark has to go in first. In a collapsed field the end mark is placed after all marks
  // at the spot, and it must find its own begin mark already there.
  RecordFieldMarkChange(doc, field, start.Par, kMarkAfterAll, true, false, start.Offset);
  const bool collapsed = SamePos(start, end);
  // A collapsed field's end goes right after its own begin mark.
  RecordFieldMarkChange(doc, field, end.Par, collapsed ? kMarkAfterAll : 0, true, true, end.Offset);
}

// Replaces the text from start to end by plain text in the format in force at start; marks
// at the edges stay outside, marks wholly inside go with the old text. Gives the new end.
TDocPos ReplaceText(TDoc& doc, const TDocPos& start, const TDocPos& end, StringView text) {
  // The marks are taken out before the text changes and put back around the new text at the end,
  // so the deletion cannot carry edge marks away with it.
  DetachMarksBeforeEdit(doc, start, end, SamePos(start, end));
  if (!SamePos(start, end)) {
    auto remove = std::make_unique<TInsDelOperation>(doc);
    // State 1 deletes the range and state 0 inserts the held text.
    remove->State = 1;
    remove->Start = start;
    remove->End = end;
    Execute(std::move(remove));
  }
  TDocPos newEnd = start;
  if (!text.empty()) {
    auto insert = std::make_unique<TInsDelOperation>(doc);
    insert->State = 0;
    insert->Start = start;
    AppendTextUnits(insert->Held, text);
    Execute(std::move(insert));
    // The new end stays in the starting paragraph, so the text must contain no paragraph end.
    // CompareFieldResult ensures this for field results by cutting them at the first one.
    newEnd.Offset += static_cast<int32_t>(text.size());
  }
  ReattachMarksAfterEdit(doc, start, newEnd);
  return newEnd;
}

// Where caret and selection belong after the replacements made so far. ReplaceResult shifts them
// field by field, and UpdateFields hands them over once at the end.
struct TSavedCaret {
  TDocPos Caret;
  TPooledFragment Selection;
};

// Writes one field's new result: in place when fast, else the marks come out, the old
// result is replaced and the marks go back around the new text.
void ReplaceResult(TDoc& doc, const TFieldUpdatedValue& info, TSavedCaret& saved, bool adjustSelection) {
  // Read anew instead of using info.Range, because earlier replacements in the same pass may have
  // moved this field.
  const TDocRange range = FieldRange(doc, info.Field);
  // The new text has the same length and lies in one paragraph, so marks, caret and selection all
  // stay right without any adjustment.
  if (info.Fast) {
    auto op = std::make_unique<TFastReplaceTextOperation>(doc);
    op->Par = range.Start.Par;
    op->Start = range.Start.Offset;
    op->Text = info.Result;
    Execute(std::move(op));
    return;
  }
  // Only the marks leave the text here. The object is reached again through its handle when
  // InsertMarksInnermost puts them back.
  RemoveField(doc, info.Field);
  // Only the result properties that the text does not have already are applied.
  TCharFormat kept = info.Format;
  const TCharFormat at = doc.Paragraph(range.Start.Par).CharFormatAt(range.Start.Offset);
  for (int p = 0; p < kCharPropCount; ++p)
    if (kept[p] == at[p]) kept[p] = kUndefined32;
  doc.PushModeFlagOn(FieldMode::KeepTypingLanguage);
  const TDocPos newEnd = ReplaceText(doc, range.Start, range.End, info.Result);
  doc.PopModeFlag();
  const bool formatChanged = !IsCharFormatUndefined(kept);
  // Formatting follows the insertion because it needs the final range, and it covers only the new
  // text.
  if (formatChanged) {
    auto format = std::make_unique<TFormatFontOperation>(doc);
    MakeRangeFromPositions(range.Start, newEnd, format->Range);
    format->NewValues = kept;
    Execute(std::move(format));
  }
  // With the same end and no format change, every position still holds and nothing has to be
  // shifted.
  if (!SamePos(newEnd, range.End) || formatChanged) {
    // The caret keeps its place relative to the text around the field.
    TDocPos& caret = saved.Caret;
    // Take a field from 10 to 14 whose new text ends at 12. A caret at 11 stays, one at 13 moves
    // to 12, and one at 20 moves to 18. A caret at or before 10 is not touched.
    if (range.Start.Par == range.End.Par && caret.Par == range.Start.Par && caret.Offset > range.Start.Offset) {
      if (caret.Offset <= range.End.Offset)
        caret.Offset = std::min(caret.Offset, newEnd.Offset);
      else
        caret.Offset += newEnd.Offset - range.End.Offset;
    }
    if (adjustSelection) {
      TDocRange inserted;
      MakeRangeFromPositions(range.Start, newEnd, inserted);
      saved.Selection->AdjustForReplace(range, inserted);
    }
  }
  // The marks go back last, so that they enclose the final text, nested inside whatever shares its
  // edges.
  InsertMarksInnermost(doc, info.Field, range.Start, newEnd);
}

// Runs to the end of the last paragraph of all, so header and footer paragraphs are included. The
// document must have at least one paragraph.
TDocRange WholeDocument(TDoc& doc) {
  TDocRange r;
  const int32_t last = doc.ParagraphCount() - 1;
  MakeRange(0, 0, last, doc.Paragraph(last).Length, r);
  return r;
}

bool HasStandardHeaderFooterField(TDoc& doc, bool statisticsOnly) {
  // The list and the ranges read below must match the current text, so they are refreshed first.
  UpdateRangeObjects(doc);
  const int32_t first = doc.GetStoryStart(TStory::HeadersFooters);
  // Only objects whose marks are in the text: those an edit took out keep stale ranges.
  for (const TObjHandle h : RangeBook(doc).RangeList) {
    const TField* f = doc.RangeObjectOf(h);
    if (!f || f->Kind != TRangeKind::Field || f->Range.Start.Par < first) continue;
    // PAGE and SECTION are left out because their results follow from the page being painted and
    // its section, not from totals over the document.
    if (statisticsOnly ? StatisticsSet().Has(f->Type)
                       : StandardUpdateSet().Has(f->Type) && f->FieldType() != FT::Page && f->FieldType() != FT::Section)
      return true;
  }
  return false;
}

}  // namespace

// The number a page shows: its place in the document unless the section, or the nearest
// earlier one that does not continue from its predecessor, restarts numbering.
int32_t PageNumberOfPage(TDoc& doc, const TFieldContext& context, int32_t pageIndex, TSection* section) {
  // Without a restart, the number is the page index plus 1. The 64-bit type leaves room for the
  // sums below until the final clamp.
  int64_t number = static_cast<int64_t>(pageIndex) + 1;
  const std::vector<TSection*>& order = doc.SectionsInOrder();
  for (TSection* s = section; s != nullptr;) {
    // A start of -1 means the section continues from the one before. If a section starts at page
    // index 4 with number 10, page index 6 shows 10 + (6 - 4) = 12. When its pages are unknown,
    // its start number is used as it is.
    if (s->PageNumberStart != -1) {
      int32_t first = 0, last = 0;
      if (context.Pages && context.Pages->SectionPageRange(doc, *s, first, last))
        number = static_cast<int64_t>(s->PageNumberStart) + (pageIndex - first);
      else
        number = s->PageNumberStart;
      break;
    }
    // There is nothing earlier to walk to from the first section or from one that begins at
    // paragraph 0.
    if (s->Index <= 0 || s->FirstPar == 0) break;
    s = s->Index - 1 < static_cast<int32_t>(order.size()) ? order[static_cast<std::size_t>(s->Index - 1)] : nullptr;
  }
  // A restart number near the top of the range must not wrap around.
  return static_cast<int32_t>(std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// ---------------------------------------------------------------------------- type sets

TFieldTypeSet TFieldTypeSet::Of(std::initializer_list<uint8_t> types) {
  TFieldTypeSet set;
  for (uint8_t t : types) set.Add(t);
  return set;
}

// The numbers are field type codes. The set is built on the first call and shared by reference
// afterwards, as are the two below.
const TFieldTypeSet& StandardUpdateSet() {
  static const TFieldTypeSet set =
      TFieldTypeSet::Of({10, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29, 31, 32, 33, 37, 65, 66, 69, 72});
  return set;
}
// UpdateFields paginates to the end first when a requested type is in this set. It is wider than
// NeedsPages, which does not contain 10 and 72.
const TFieldTypeSet& PageDependentSet() {
  static const TFieldTypeSet set = TFieldTypeSet::Of({10, 26, 33, 37, 66, 72});
  return set;
}
// AutoUpdateFields counts words and characters only when a header or footer holds one of these
// types.
const TFieldTypeSet& StatisticsSet() {
  static const TFieldTypeSet set = TFieldTypeSet::Of({27, 28});
  return set;
}

// ---------------------------------------------------------------------------- stand-in pages

int32_t TStandInPageList::PageOfPos(const TDocPos& pos) const {
  // PageStarts holds the first paragraph of each page in ascending order, which the binary search
  // needs. With starts 0, 5 and 9, paragraph 4 is on page 0 and paragraph 5 on page 1. Positions
  // past the main text or before the first page give -1.
  if (pos.Par >= MainParagraphs || PageStarts.empty() || pos.Par < PageStarts.front()) return -1;
  const auto after = std::upper_bound(PageStarts.begin(), PageStarts.end(), pos.Par);
  return static_cast<int32_t>(after - PageStarts.begin()) - 1;
}

int32_t TStandInPageList::LineTopOfPos(const TDocPos& pos) const {
  const int32_t page = PageOfPos(pos);
  return page < 0 ? 0 : (pos.Par - PageStarts[static_cast<std::size_t>(page)]) * 240;
}

// A page that shows several sections belongs here to the one its first paragraph is in.
TSection* TStandInPageList::SectionOfPage(TDoc& doc, int32_t page) const {
  if (page < 0 || page >= PageCount()) return nullptr;
  return doc.GetSectionOfParagraph(PageStarts[static_cast<std::size_t>(page)]);
}

// With pages of paragraphs 0-4 and 5-8, a section over paragraphs 3-6 gets pages 0 to 1. When no
// page shows the section, the result is false, `first` is -1 and `last` is not set, so callers
// must test the result.
bool TStandInPageList::SectionPageRange(TDoc& doc, const TSection& section, int32_t& first, int32_t& last) const {
  first = -1;
  for (int32_t page = 0; page < PageCount(); ++page) {
    int32_t a = 0, b = 0;
    PageParagraphSpan(page, a, b);
    // A page belongs to every section whose paragraphs it shows.
    if (b < section.FirstPar || a > section.LastPar) continue;
    if (first < 0) first = page;
    last = page;
  }
  return first >= 0;
}

// Both paragraphs are inclusive, and the last page runs to the end of the main text. For a page
// out of range the outputs stay as they were.
bool TStandInPageList::PageParagraphSpan(int32_t page, int32_t& firstPar, int32_t& lastPar) const {
  if (page < 0 || page >= PageCount()) return false;
  firstPar = PageStarts[static_cast<std::size_t>(page)];
  lastPar = page + 1 < PageCount() ? PageStarts[static_cast<std::size_t>(page) + 1] - 1 : MainParagraphs - 1;
  return true;
}

// ---------------------------------------------------------------------------- sources

platform::TLocalDateTime IFieldSources::Now() const { return platform::LocalNow(); }

// A document without a file name has no size; the evaluation shows that as 0.
std::optional<uint64_t> IFieldSources::FileSize(const TDoc& doc) const {
  if (doc.FileName.empty()) return std::nullopt;
  return platform::FileSizeOf(doc.FileName);
}

void IFieldSources::CountWordsAndCharacters(TDoc& doc, int32_t& words, int32_t& characters) const {
  const int32_t last = doc.GetStoryEnd(TStory::Main);
  // Covers the main text only, so headers and footers do not add to the counts. An empty story,
  // with no last paragraph, yields an end offset of 0 instead of a lookup.
  const TDocRange mainText{{0, 0}, {last, last >= 0 ? doc.Paragraph(last).Length : 0}};
  const TDocStatistics stats = ComputeStatistics(doc, {mainText}, TStatisticsMode::Quick);
  words = stats.Words;
  // The character count leaves spaces out.
  characters = stats.CharsWithoutSpaces;
}

const IFieldSources& DefaultFieldSources() {
  static const IFieldSources sources;
  return sources;
}

// ---------------------------------------------------------------------------- evaluation

TFieldUpdatedValue EvaluateField(TDoc& doc, TObjHandle field, TFieldContext& context) {
  // A fresh state per call means the statistics are counted anew each time. The result is neither
  // compared with the text nor written.
  TPassState pass;
  return Evaluate(doc, field, context, pass);
}

String CurrentFieldText(TDoc& doc, const TDocRange& range) {
  String text;
  for (int32_t p = range.Start.Par; p <= range.End.Par && p < doc.ParagraphCount(); ++p) {
    const String plain = doc.Paragraph(p).PlainText();
    const auto from = static_cast<std::size_t>(p == range.Start.Par ? range.Start.Offset : 0);
    const std::size_t to = p == range.End.Par ? static_cast<std::size_t>(range.End.Offset) : plain.size();
    // An offset beyond the paragraph's text adds nothing, so a range that no longer fits cannot
    // read past the end.
    if (from < to && to <= plain.size()) text += plain.substr(from, to - from);
    // Because CompareFieldResult cuts results before the first paragraph end, a field that spans
    // paragraphs always differs from its result and is rewritten.
    if (p != range.End.Par) text += u'\r';
  }
  return text;
}

// Besides comparing, this puts the result into its final form and decides on the fast path, so it
// has to run before ReplaceResult. True means the field must be rewritten.
bool CompareFieldResult(TDoc& doc, TFieldUpdatedValue& info) {
  if (const std::size_t cr = info.Result.find(u'\r'); cr != String::npos) info.Result.resize(cr);
  // An empty result would leave nothing in the text to see or click, so a visible placeholder
  // takes its place.
  if (info.Result.empty()) info.Result = u"(None)";
  const String current = CurrentFieldText(doc, info.Range);
  // Changing "12" to "13" can be done in place. Changing "9" to "10" cannot, as the length
  // differs, nor can a text with a space or a period.
  info.Fast = current.size() == info.Result.size() && info.Range.Start.Par == info.Range.End.Par &&
              IsAsciiAlnum(current) && IsAsciiAlnum(info.Result);
  if (current != info.Result) return true;
  // Equal text may still need a new format. Only properties the result defines count, and they are
  // compared at the field's first character.
  const TCharFormat at = doc.Paragraph(info.Range.Start.Par).CharFormatAt(info.Range.Start.Offset);
  for (int p = 0; p < kCharPropCount; ++p)
    if (info.Format[p] != kUndefined32 && info.Format[p] != at[p]) {
      // The fast path writes characters only and would leave the new format out.
      info.Fast = false;
      return true;
    }
  return false;
}

// ---------------------------------------------------------------------------- update

TFieldUpdateReport UpdateFields(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range,
                                const TFieldTypeSet& types, TFieldContext& context) {
  TFieldUpdateReport report;
  // While a page is being painted, the layout is not driven to the end from here, and the
  // selection is not adjusted.
  const bool painting = doc.ModeFlag(FieldMode::PaintingPage) != 0;
  // FIXME: a view without pages switches to page layout for the pass once views exist.
  if (types.Meets(PageDependentSet()) && !painting && !doc.ModeFlag(FieldMode::RestoreStoredResults) &&
      context.Pages)
    context.Pages->PaginateToEnd();

  std::vector<TField*> found;
  const TDocRange whole = WholeDocument(doc);
  // A range wins over a fragment; with neither, the whole document is searched.
  CollectFieldsInRange(doc, range ? nullptr : fragment, range ? *range : whole, found, kAnyFieldType,
                       static_cast<int>(TRangeKind::Field));
  // Handles are kept instead of the found pointers, since evaluation and rewriting look the
  // objects up by handle.
  std::vector<TObjHandle> queue;
  for (TField* f : found) {
    if (!types.Has(f->Type)) continue;
    const TObjHandle h = doc.HandleOf(f);
    // A field skipped here gets no entry in the report at all, unlike one that is tried and not
    // evaluated.
    if (InHeaderFooterStory(doc, f->Range) && !IsSimpleHeaderFooterField(doc, FieldRange(doc, h))) continue;
    queue.push_back(h);
  }

  TPassState pass;
  // Results wait here until all fields are evaluated, so positions and counts refer to the
  // unchanged text throughout.
  std::vector<TFieldUpdatedValue> kept;
  for (TObjHandle h : queue) {
    TFieldUpdatedValue info = Evaluate(doc, h, context, pass);
    TFieldOutcome outcome{h, info.Status, false};
    // The other states are reported but leave the field's text as it is.
    const bool writable = info.Status == TFieldResultStatus::Evaluated || info.Status == TFieldResultStatus::StoredResult;
    if (writable && CompareFieldResult(doc, info)) kept.push_back(std::move(info));
    report.push_back(outcome);
  }
  // A field inside another rewritten field goes with the outer one's old result.
  std::vector<bool> dropped(kept.size(), false);
  // Skipping outer fields that are already dropped loses nothing: whatever encloses such a field
  // encloses the inner one too. Two fields with equal ranges are both kept.
  for (std::size_t i = 0; i < kept.size(); ++i)
    for (std::size_t j = 0; j < kept.size(); ++j)
      if (i != j && !dropped[j] && Encloses(kept[j].Range, kept[i].Range) && !RangesEqual(kept[i].Range, kept[j].Range))
        dropped[i] = true;

  // Taken before the first replacement, because ReplaceResult shifts this copy step by step from
  // the original positions.
  TSavedCaret saved{doc.Caret, AcquirePooledFragment()};
  saved.Selection->Assign(doc.Selection());
  saved.Selection->Block = doc.Selection().Block;
  bool changed = false;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (dropped[i]) continue;
    ReplaceResult(doc, kept[i], saved, !painting);
    changed = true;
    for (TFieldOutcome& o : report)
      if (o.Field == kept[i].Field) o.Rewritten = true;
  }
  // The adjusted caret and selection go to the post actions only when an operation is open and
  // something was really rewritten.
  if (changed && History(doc).OpenOperation()) {
    TPostActions& pa = CurrentPostActions(doc);
    TDocPos caret = saved.Caret;
    // Keeps the caret in an existing paragraph and no further right than just before its end mark.
    caret.Par = std::clamp(caret.Par, 0, doc.ParagraphCount() - 1);
    caret.Offset = std::clamp(caret.Offset, 0, std::max(doc.Paragraph(caret.Par).Length - 1, 0));
    pa.Caret = caret;
    pa.Selection->Assign(*saved.Selection);
    pa.Selection->Block = saved.Selection->Block;
    History(doc).RestorePending = true;
  }
  return report;
}

void ChangeFieldTypes(TDoc& doc, const TChangeFieldTypesArgs& args) {
  if (!args.Context) return;
  // The test comes before the decrement, so the unsigned index copes with an empty list. Arguments
  // pair with fields by index, and a missing entry leaves the bare keyword as the code.
  for (std::size_t k = args.Fields.size(); k-- > 0;) {
    const TObjHandle h = args.Fields[k];
    const TField* f = doc.RangeObjectOf(h);
    if (!f || f->Kind != TRangeKind::Field) continue;
    const StringView arguments = k < args.Arguments.size() ? StringView(args.Arguments[k]) : StringView();
    auto op = std::make_unique<TChangeFieldPropsOperation>(doc);
    op->Field = h;
    op->Type = args.Type;
    // The keyword passes through a 255-character text.
    op->Text = platform::Widen(FieldTypeKeyword(args.Type)).substr(0, 255);
    if (!arguments.empty()) op->Text += u' ' + String(arguments);
    Execute(std::move(op));
    // Each field is updated right after its code changes. The type set holds only the new type, so
    // fields of other types in the range keep their results.
    const TDocRange range = FieldRange(doc, h);
    UpdateFields(doc, nullptr, &range, TFieldTypeSet::Of({args.Type}), *args.Context);
  }
}

void SetFieldCode(TDoc& doc, const TSetFieldCodeArgs& args) {
  const TField* object = doc.RangeObjectOf(args.Object);
  if (!object || object->Code == args.Text) return;
  // A bookmark's code is its name. Another bookmark that already has the new name is removed
  // first, so that a lookup by name stays unambiguous.
  if (object->Kind == TRangeKind::Bookmark)
    if (TField* other = FindBookmarkByName(doc, args.Text); other && other != object)
      RemoveField(doc, doc.HandleOf(other));
  auto op = std::make_unique<TEditFieldOperation>(doc);
  op->Field = args.Object;
  op->Text = args.Text;
  Execute(std::move(op));
}

void InsertFieldObjectAtCaret(TDoc& doc, const TInsertFieldObjectArgs& args) {
  if (!args.Field) return;
  const TDocPos at = doc.Caret;
  if (at.Par < 0 || at.Par >= doc.ParagraphCount()) return;
  // The object moves from the arguments into the document, and the caller gets its handle back
  // through Inserted.
  args.Inserted = doc.AddRangeObject(std::move(args.Field));
  InsertMarksInnermost(doc, args.Inserted, at, at);
}

void InsertField(TDoc& doc, const TInsertFieldArgs& args) {
  const TDocPos at = doc.Caret;
  if (at.Par < 0 || at.Par >= doc.ParagraphCount() || at.Offset < 0 || at.Offset >= doc.Paragraph(at.Par).Length)
    return;
  // FIXME: the placeholder goes through the typing path (typing format, overtype, the
  // selection it replaces) once typing is built; here it is inserted plainly at the caret.
  const TDocPos end = ReplaceText(doc, at, at, args.Type == 27 ? u"a" : u"?");
  // The placeholder gives the field one character to enclose. The chained UpdateInsertedField then
  // puts the real result in its place when the arguments carry a context.
  auto field = NewFieldOfType(args.Type);
  field->Code = platform::Widen(FieldTypeKeyword(args.Type));
  if (args.Arguments) field->Code += u' ' + *args.Arguments;
  args.Inserted = doc.AddRangeObject(std::move(field));
  InsertMarksInnermost(doc, args.Inserted, at, end);
  TPostActions& pa = CurrentPostActions(doc);
  // The caret ends up behind the placeholder with an empty selection; the chained update moves it
  // again once the result is known.
  pa.Caret = end;
  pa.Selection->SetSingleRange(end.Par, end.Offset, end.Par, end.Offset);
  History(doc).RestorePending = true;
}

void RemoveFields(TDoc& doc, const TRemoveFieldsArgs& args) {
  UpdateRangeObjects(doc);
  const std::vector<TObjHandle>& inText = RangeBook(doc).RangeList;
  for (auto it = args.Objects.rbegin(); it != args.Objects.rend(); ++it) {
    // A stale handle (an object a previous step already took out of the text) is no reason
    // to refuse the others.
    if (std::find(inText.begin(), inText.end(), *it) == inText.end()) continue;
    RemoveField(doc, *it);
  }
  KeepCaretAfterStep(doc, true);
}

namespace {

// The chained update after an insertion, under the insertion's name, leaving the caret at
// the field's end.
void UpdateInsertedField(TDoc& doc, const TInsertFieldArgs& args) {
  // No handle means the caret was unusable and nothing was inserted. Without a context the
  // placeholder simply stays.
  if (args.Inserted == kNoObject || !args.Context) return;
  TUpdateFieldsArgs update;
  update.Range = FieldRange(doc, args.Inserted);
  update.Types = TFieldTypeSet::Of({args.Type});
  update.Context = args.Context;
  PerformChained(doc, OpCode::UpdateFields, update, DefaultUndoNameOfCode(OpCode::InsertField));
  // The range is read again because the result may be longer or shorter than the placeholder.
  doc.Caret = FieldRange(doc, args.Inserted).End;
  doc.Selection().SetSingleRange(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
}

}  // namespace

void RegisterFieldOperations() {
  RegisterOperation<TSetFieldCodeArgs>(OpCode::SetFieldCode, SetFieldCode);
  RegisterOperation<TInsertFieldObjectArgs>(OpCode::InsertFieldObjectAtCaret, InsertFieldObjectAtCaret);
  // The last argument runs after the insertion itself and relies on the Inserted handle that
  // InsertField leaves in the arguments.
  RegisterOperation<TInsertFieldArgs>(OpCode::InsertField, InsertField, {}, UpdateInsertedField);
  RegisterOperation<TUpdateFieldsArgs>(OpCode::UpdateFields, [](TDoc& doc, const TUpdateFieldsArgs& args) {
    // Without a context nothing is evaluated, and the caller's report is left untouched.
    if (!args.Context) return;
    TFieldUpdateReport report =
        UpdateFields(doc, args.Fragment, args.Range ? &*args.Range : nullptr, args.Types, *args.Context);
    if (args.Report) *args.Report = std::move(report);
  });
  RegisterOperation<TChangeFieldTypesArgs>(OpCode::ChangeFieldTypes, ChangeFieldTypes);
  RegisterOperation<TRemoveFieldsArgs>(OpCode::RemoveFields, RemoveFields);
}

bool UpdateFieldsAsOperation(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range,
                             TFieldContext& context) {
  // With no range objects there is nothing to update, so no operation is started.
  if (doc.RangeObjects().empty()) return false;
  // Page results need the complete layout before the update. The second call below lays out the
  // text that the new results may have moved.
  if (context.Pages) context.Pages->PaginateToEnd();
  TUpdateFieldsArgs args;
  args.Fragment = fragment;
  if (range) args.Range = *range;
  args.Context = &context;
  const bool performed = PerformOperation(doc, OpCode::UpdateFields, args);
  if (context.Pages) context.Pages->PaginateToEnd();
  return performed;
}

void UpdateHeaderFooterFieldsForPage(TDoc& doc, const TDocRange& range, int32_t page, TFieldContext& context) {
  const TDocPos caret = doc.Caret;
  const int32_t savedNumber = context.PaintedPageNumber;
  TSection* const savedSection = context.CurrentSection;
  doc.PushModeFlagOn(FieldMode::PaintingPage);
  // Stored from 1, while `page` counts from 0; the evaluation subtracts 1 again. Without a page
  // list the section is null, and the field's own paragraph decides.
  context.PaintedPageNumber = page + 1;
  context.CurrentSection = context.Pages ? context.Pages->SectionOfPage(doc, page) : nullptr;
  // The per-page results are not steps the user could undo: recording is suspended.
  SuspendRecording(doc);
  UpdateFields(doc, nullptr, &range, StandardUpdateSet(), context);
  // Ends what SuspendRecording began, before flag, context and caret are put back for the caller.
  EndOperation(doc);
  doc.PopModeFlag();
  context.PaintedPageNumber = savedNumber;
  context.CurrentSection = savedSection;
  doc.Caret = caret;
}

bool HeaderFooterFieldsNeedWholeDocument(TDoc& doc) { return HasStandardHeaderFooterField(doc, false); }

TAutoUpdateOutcome AutoUpdateFields(TDoc& doc, bool force, TFieldContext& context) {
  // A call that is not due leaves the flags as they are, so a later one can still do the work.
  if (!context.Pages || !context.Pages->IsPaginationComplete() || !doc.ModeFlag(FieldMode::NeedsFieldUpdate) ||
      context.SpellCheckRunning || doc.ViewMode != 0)
    return TAutoUpdateOutcome::NotDue;
  // No header or footer shows anything that could be out of date, so the request is dropped
  // without repaginating.
  if (!doc.ModeFlag(FieldMode::HeaderFooterChanged) && !HasStandardHeaderFooterField(doc, false)) {
    doc.SetModeFlag(FieldMode::NeedsFieldUpdate, false);
    return TAutoUpdateOutcome::NothingToDo;
  }
  // The request stays pending here, and the next call checks the pause again.
  if (!force && context.Pages->PageCount() >= kLongDocumentPages && context.MillisecondsSinceInput < kLongDocumentPauseMs)
    return TAutoUpdateOutcome::Postponed;
  // Counting the whole text is done only when a header or footer field shows the numbers.
  if (HasStandardHeaderFooterField(doc, true))
    CountWithoutSelection(doc, context.Src(), context.Cached.Words, context.Cached.Characters);
  // The totals must be taken from the finished layout now, before RepaginateAll starts it over.
  context.Cached.Pages = context.Pages->PageCount();
  context.Cached.SectionPages.clear();
  // Filled in section order, because the evaluation looks entries up by the section's index.
  for (TSection* s : doc.SectionsInOrder()) context.Cached.SectionPages.push_back(SectionPageCount(doc, context, *s));
  const TDocPos caret = doc.Caret;
  // Makes the evaluation read the totals just cached while the pages are laid out again.
  doc.PushModeFlagOn(FieldMode::UseCachedCounts);
  context.Pages->RepaginateAll();
  doc.PopModeFlag();
  doc.Caret = caret;
  // Cleared only after the repagination, since a page reference evaluated meanwhile may raise
  // NeedsFieldUpdate again.
  doc.SetModeFlag(FieldMode::HeaderFooterChanged, false);
  doc.SetModeFlag(FieldMode::NeedsFieldUpdate, false);
  return TAutoUpdateOutcome::Updated;
}

}  // namespace qlx
