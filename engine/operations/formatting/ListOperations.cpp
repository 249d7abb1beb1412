/*
 * Puts paragraphs into lists and takes them out, restarts and continues lists, turns their labels
 * into text and edits list definitions. The operations first work out paragraph ranges, from the
 * selection or from a scan for a list's handle, and hand them to one of two helpers, one applying
 * and one removing a list. Each helper splits the ranges into runs of like paragraphs and formats
 * a run in one step, passing over paragraphs whose style carries a list. Caret and selection are
 * document state shared by these steps, so several functions copy them first and put them back
 * afterwards. The registration at the end ties the operations to their opcodes.
 */
#include "engine/operations/formatting/ListOperations.h"

#include "engine/operations/text/Typing.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/BulletPictures.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextEditing.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace qlx {

namespace {

// The program's paragraph commands install the question.
THook<TStyleListQuestion> gStyleListQuestion{"lists: the question about a style's list", THookFiller::Program};

// An undefined list property reads as no list, so callers need to compare with kNoObject only.
TObjHandle ListOfFormat(const TParFormat& f) {
  const int32_t v = GetParFormatField(f, TParProp::List);
  return v == kUndefined32 ? kNoObject : v;
}
TObjHandle ListOfPar(const TPar& par) { return ListOfFormat(par.Format); }
// Undefined reads as level 0, but the value is not clamped; ListLevelUsed gives one that can index
// a level array.
int32_t LevelOfPar(const TPar& par) {
  const int32_t v = GetParFormatField(par.Format, TParProp::ListLevel);
  return v == kUndefined32 ? 0 : v;
}
int32_t StyleOfPar(const TPar& par) { return GetParFormatField(par.Format, TParProp::Style); }

// The level a paragraph counts under: level 0 in a single-level list.
int32_t ListLevelUsed(const TDoc& doc, const TPar& par) {
  const TAutoList* list = doc.List(ListOfPar(par));
  if (list == nullptr || list->IsSingleLevel()) return 0;
  // A level out of range moves to the nearest end: 12 becomes 8 and -1 becomes 0.
  return std::clamp(LevelOfPar(par), 0, kListLevelCount - 1);
}

// Looks at the style's own ParFormat. An undefined index, which CanFormatListDirectly passes for a
// selection of mixed styles, and an empty style slot both count as no list.
bool StyleCarriesList(const TDoc& doc, int32_t styleIndex) {
  if (styleIndex == kUndefined32) return false;
  const TStyle* style = doc.Styles.At(styleIndex);
  return style != nullptr && ListOfFormat(style->ParFormat) != kNoObject;
}
bool ParStyleCarriesList(const TDoc& doc, const TPar& par) { return StyleCarriesList(doc, StyleOfPar(par)); }

// Reads an undefined indent as 0, so that sums and comparisons of indents do not work with the
// kUndefined32 marker.
int32_t FieldOrZero(const TParFormat& f, TParProp p) {
  const int32_t v = GetParFormatField(f, p);
  return v == kUndefined32 ? 0 : v;
}

// Joins neighbouring indexes into ranges: 3, 4, 5, 9 gives 3-5 and 9. The indexes must ascend, as
// an index that does not directly follow the last one starts a new range. A range ends at its last
// paragraph's Length and so takes in the mark.
std::vector<TDocRange> RangesOfIndexes(const TDoc& doc, const std::vector<int32_t>& pars) {
  std::vector<TDocRange> out;
  for (int32_t p : pars) {
    if (!out.empty() && out.back().End.Par + 1 == p) {
      out.back().End = TDocPos{p, doc.Paragraph(p).Length};
      continue;
    }
    out.push_back(TDocRange{TDocPos{p, 0}, TDocPos{p, doc.Paragraph(p).Length}});
  }
  return out;
}

// The caret and selection as they were, moved along with text that an operation deletes or
// inserts at a paragraph's start, so they stay on the same characters.
struct TListKeptPlace {
  TDocPos Caret{};
  TCompoundFragment Selection;

  explicit TListKeptPlace(TDoc& doc) : Caret(doc.Caret), Selection(doc.Selection()) {}
  // Must be told of each replacement at a paragraph's start, with the lengths in text positions,
  // or Restore puts the caret and selection on other characters.
  void TextChanged(int32_t par, int32_t oldLength, int32_t newLength) {
    const TDocPos at{par, 0};
    Selection.AdjustForTextReplace(at, oldLength, newLength);
    // With a label of 2 deleted, a caret at 5 goes to 3 and one at 1, inside the label, goes to 0.
    // With 3 positions inserted, a caret at 0 goes to 3 and stays before the same character.
    if (Caret.Par == par) Caret.Offset = std::max(0, Caret.Offset + newLength - std::min(Caret.Offset, oldLength));
  }
  void Restore(TDoc& doc) const {
    doc.Caret = Caret;
    // The pending post actions hold a caret of their own, which is set along with the document's
    // so that the two agree.
    CurrentPostActions(doc).Caret = Caret;
    doc.Selection() = Selection;
  }
};

// A label the user typed: a bullet-like character followed by a tab or space and text, or a
// number pattern such as "1)", "(a)" or "IV." before the first tab or space within the first
// 12 characters. Gives the number of characters to delete (label and separator), or 0.
int32_t TypedLabelLength(const TDoc& doc, const TPar& par) {
  const String text = par.PlainText();
  // A label, its separator and one more character are the least that can match.
  if (text.size() < 3) return 0;
  const char16_t c = text[0];
  const bool bulletLike = c == u'*' || c == u'>' || c == 0x2022 || c == 0x2D || c == 0x2010 || c == 0x2011 ||
                          c == 0x2013 || c == 0x2014 || c == 0x2015 || c == SpecialChar::NonBreakingHyphen ||
                          c == SpecialChar::OptionalHyphen ||
                          doc.IsSymbolFont(par.CharFormatAt(0)[TCharProp::Font]);
  // "* Item" gives 2. A second space after the separator, as in "*  Item", gives 0, and a
  // bullet-like character that fails here is not tried as a number.
  if (bulletLike) return (text[1] == u'\t' || text[1] == u' ') && text[2] > u' ' ? 2 : 0;
  const std::size_t sep = text.find_first_of(u"\t ");
  // A separator at the very start means there is no label in front of it. The label itself may be
  // up to 12 characters long.
  if (sep == String::npos || sep == 0 || sep > 12) return 0;
  std::vector<TTypedLabelCandidate> candidates;
  // Only whether the text parses matters here; the candidates are dropped. For "1) Text" the
  // separator is at 2, so 3 characters go.
  if (!ParseTypedListLabel(StringView(text).substr(0, sep), nullptr, candidates)) return 0;
  return static_cast<int32_t>(sep) + 1;
}

// Deletes the label and reports the same length to kept, so the caret and selection move with the
// text. Without a typed label neither happens.
void RemoveTypedLabel(TDoc& doc, int32_t par, TListKeptPlace& kept) {
  const int32_t n = TypedLabelLength(doc, doc.Paragraph(par));
  if (n == 0) return;
  DeleteText(doc, nullptr, TDocPos{par, 0}, TDocPos{par, n}, 0);
  kept.TextChanged(par, n, 0);
}

// The indents the paragraphs of the story already in the list at the level share; else the
// level's own.
std::pair<int32_t, int32_t> IndentsForRun(const TDoc& doc, TObjHandle listHandle, int32_t level, TStory story,
                                          int32_t skipFrom, int32_t skipTo) {
  // The handle must name an existing list, since the result is used unchecked; ApplyListToRanges
  // returns early when there is none.
  const TAutoList& list = *doc.List(listHandle);
  bool found = false, agree = true;
  int32_t first = 0, left = 0;
  for (int32_t p = doc.GetStoryStart(story); p <= doc.GetStoryEnd(story); ++p) {
    // The run being formatted has no say in the indents it is about to receive.
    if (p >= skipFrom && p <= skipTo) continue;
    const TPar& par = doc.Paragraph(p);
    if (ListOfPar(par) != listHandle) continue;
    if (!list.IsSingleLevel() && LevelOfPar(par) != level) continue;
    const int32_t f = FieldOrZero(par.Format, TParProp::FirstIndent), l = FieldOrZero(par.Format, TParProp::LeftIndent);
    if (!found) {
      found = true;
      first = f;
      left = l;
    } else if (f != first || l != left) {
      agree = false;
    }
  }
  // A single paragraph that differs in either indent is enough to fall back to the level's own
  // indents.
  if (found && agree) return {first, left};
  const TParFormat& own = list.Levels[static_cast<std::size_t>(list.IsSingleLevel() ? 0 : level)].LevelFormat;
  return {GetParFormatField(own, TParProp::FirstIndent), GetParFormatField(own, TParProp::LeftIndent)};
}

// Multi-level lists: paragraphs without any list that start their first lines at 2-8
// distinct places get the levels of those places, the leftmost level 0.
void LevelsFromIndents(TDoc& doc, const std::vector<TDocRange>& ranges) {
  // The map sorts by starting place, which is what makes the levels ascend from left to right:
  // starts 0, 360 and 720 give levels 0, 1 and 2.
  std::map<int32_t, std::vector<int32_t>> byStart;
  for (const TDocRange& r : ranges)
    for (int32_t p = r.Start.Par; p <= r.End.Par; ++p) {
      const TPar& par = doc.Paragraph(p);
      if (ListOfPar(par) != kNoObject || ParStyleCarriesList(doc, par)) continue;
      // The first line starts at the sum of both indents, so a left indent of 720 with a
      // first-line indent of -360 starts at 360.
      byStart[FieldOrZero(par.Format, TParProp::LeftIndent) + FieldOrZero(par.Format, TParProp::FirstIndent)].push_back(p);
    }
  // A single place tells nothing about levels, and with more than eight the levels stay as they
  // are.
  if (byStart.size() < 2 || byStart.size() > 8) return;
  auto sub = std::make_unique<TFormatParsOperation>(doc);
  int32_t level = 0;
  for (const auto& [start, pars] : byStart) {
    for (int32_t p : pars)
      if (LevelOfPar(doc.Paragraph(p)) != level)
        sub->Entries.push_back({p, {{static_cast<uint8_t>(TParProp::ListLevel), level}}});
    ++level;
  }
  // Paragraphs already at their level were not entered, so when all of them are, no operation is
  // executed.
  if (!sub->Entries.empty()) Execute(std::move(sub));
}

// Applies the list run by run: removes typed labels, then sets the list and the indents that
// IndentsForRun finds. Does nothing for an unknown list or without ranges.
void ApplyListToRanges(TDoc& doc, TObjHandle listHandle, const std::vector<TDocRange>& ranges) {
  const TAutoList* list = doc.List(listHandle);
  if (list == nullptr || ranges.empty()) return;
  const bool multi = !list->IsSingleLevel();
  // Length counts the paragraph mark, so a length of 1 is an empty paragraph. Empty paragraphs are
  // passed over unless they are in a list already or the whole target is empty.
  bool allEmpty = true;
  for (const TDocRange& r : ranges)
    for (int32_t p = r.Start.Par; p <= r.End.Par; ++p) allEmpty = allEmpty && doc.Paragraph(p).Length <= 1;
  // Has to come before the runs are formed below, because in a multi-level list a run ends where
  // the level changes.
  if (multi) LevelsFromIndents(doc, ranges);

  TListKeptPlace kept(doc);
  auto qualifies = [&](int32_t p) {
    const TPar& par = doc.Paragraph(p);
    return (par.Length > 1 || allEmpty || ListOfPar(par) != kNoObject) && !ParStyleCarriesList(doc, par);
  };
  for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
    for (int32_t p = r->Start.Par; p <= r->End.Par; ++p) {
      if (!qualifies(p)) continue;
      int32_t last = p;
      // One style and, in a multi-level list, one level per run, because the whole run gets a
      // single pair of indents worked out from its first paragraph's level.
      while (last < r->End.Par && qualifies(last + 1) &&
             StyleOfPar(doc.Paragraph(last + 1)) == StyleOfPar(doc.Paragraph(p)) &&
             (!multi || LevelOfPar(doc.Paragraph(last + 1)) == LevelOfPar(doc.Paragraph(p))))
        ++last;
      const int32_t level = LevelOfPar(doc.Paragraph(p));
      const auto [first, left] = IndentsForRun(doc, listHandle, level, doc.GetStoryOfParagraph(p), p, last);
      // Goes before the formatting, which reads the last paragraph's length as it is after the
      // deletion.
      for (int32_t q = p; q <= last; ++q) RemoveTypedLabel(doc, q, kept);
      // Starts with every property undefined and defines three, so that the rest of the
      // paragraphs' formatting is left alone.
      TParFormat request = UndefinedParRequest();
      SetParFormatField(request, TParProp::List, listHandle);
      SetParFormatField(request, TParProp::FirstIndent, first);
      SetParFormatField(request, TParProp::LeftIndent, left);
      FormatParagraphs(doc, TFormatTarget::OfRange(p, 0, last, doc.Paragraph(last).Length), request);
      // The loop's own increment then moves on to the paragraph after the run.
      p = last;
    }
  }
  kept.Restore(doc);
  KeepCaretAfterStep(doc, true);
}

// A paragraph of the style without a list, whose indents a paragraph leaving its list takes.
bool IsIndentDonor(const TDoc& doc, int32_t p, int32_t style) {
  const TPar& par = doc.Paragraph(p);
  return StyleOfPar(par) == style && ListOfPar(par) == kNoObject;
}

// Picks the indents for the run from-to in this order: the paragraph directly before it, the one
// directly after it, the nearest earlier donor, the nearest later donor, and last the style's
// resolved indents. Donors come from the same story and have the style of the run's first
// paragraph.
std::pair<int32_t, int32_t> IndentsAfterList(const TDoc& doc, int32_t from, int32_t to) {
  const int32_t style = StyleOfPar(doc.Paragraph(from));
  const TStory story = doc.GetStoryOfParagraph(from);
  const int32_t storyStart = doc.GetStoryStart(story), storyEnd = doc.GetStoryEnd(story);
  int32_t before = -1;
  for (int32_t p = from - 1; p >= storyStart && before < 0; --p)
    if (IsIndentDonor(doc, p, style)) before = p;
  int32_t donor = -1;
  const bool nextQualifies = to + 1 <= storyEnd && IsIndentDonor(doc, to + 1, style);
  // For a run at paragraph 0, from - 1 equals the "none found" value -1, so the second test is
  // needed to keep -1 from being taken as a paragraph.
  if (before == from - 1 && before >= 0) donor = before;
  else if (nextQualifies) donor = to + 1;
  else if (before >= 0) donor = before;
  else
    for (int32_t p = to + 1; p <= storyEnd && donor < 0; ++p)
      if (IsIndentDonor(doc, p, style)) donor = p;
  if (donor >= 0) {
    const TParFormat& f = doc.Paragraph(donor).Format;
    return {FieldOrZero(f, TParProp::FirstIndent), FieldOrZero(f, TParProp::LeftIndent)};
  }
  const TStyle* s = doc.Styles.At(style);
  // Without the style there is nothing to resolve, and the indents become 0.
  if (s == nullptr) return {0, 0};
  TParFormat resolved{};
  ResolveStyleFormats(*s, nullptr, &resolved, 0);
  return {FieldOrZero(resolved, TParProp::FirstIndent), FieldOrZero(resolved, TParProp::LeftIndent)};
}

void RemoveListFormattingOfRanges(TDoc& doc, const std::vector<TDocRange>& ranges, bool keepIndents) {
  for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
    for (int32_t p = r->Start.Par; p <= r->End.Par; ++p) {
      const TPar& par = doc.Paragraph(p);
      const TObjHandle list = ListOfPar(par);
      if (list == kNoObject || ParStyleCarriesList(doc, par)) continue;
      // A run keeps to one list and one style, because IndentsAfterList looks up donors by the
      // style of the run's first paragraph.
      int32_t last = p;
      while (last < r->End.Par && ListOfPar(doc.Paragraph(last + 1)) == list &&
             StyleOfPar(doc.Paragraph(last + 1)) == StyleOfPar(par))
        ++last;
      TParFormat request = UndefinedParRequest();
      // Zero here is a defined value that clears the property; leaving it undefined would keep the
      // paragraphs in the list.
      SetParFormatField(request, TParProp::List, 0);
      SetParFormatField(request, TParProp::ListLevel, 0);
      if (!keepIndents) {
        // Looked up while the run is still in its list. An earlier run already taken out can be
        // the donor, since it now has no list, and passes on the indents it was just given.
        const auto [first, left] = IndentsAfterList(doc, p, last);
        SetParFormatField(request, TParProp::FirstIndent, first);
        SetParFormatField(request, TParProp::LeftIndent, left);
      }
      FormatParagraphs(doc, TFormatTarget::OfRange(p, 0, last, doc.Paragraph(last).Length), request);
      p = last;
    }
  }
  KeepCaretAfterStep(doc, true);
}

// Takes the list out of the styles and then out of the paragraphs. Despite the name, the flag
// decides: true leaves the indents, false replaces them with those from IndentsAfterList.
void RemoveListKeepingIndents(TDoc& doc, TObjHandle listHandle, bool keepIndents) {
  if (doc.List(listHandle) == nullptr) return;
  // The edits go to the styles held by info, and the operation executed below carries them to the
  // document.
  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  bool styleChanged = false;
  for (int32_t i = 0; i < info->Styles.Count(); ++i) {
    TStyle* style = info->Styles.At(i);
    if (style == nullptr || ListOfFormat(style->ParFormat) != listHandle) continue;
    SetParFormatField(style->ParFormat, TParProp::List, 0);
    info->AddChangedStyle(i);
    styleChanged = true;
  }
  // Has to come before the paragraphs: RemoveListFormattingOfRanges skips a paragraph whose style
  // still carries a list.
  if (styleChanged) Execute(std::make_unique<TFormatStyleListOperation>(doc, std::move(info)));

  // Collected before the removal, since afterwards the paragraphs can no longer be found by the
  // handle; the caret goes to the first of them.
  const std::vector<int32_t> all = ListParagraphIndexes(doc, listHandle, ListScope::WholeDocument);
  const TCompoundFragment selection(doc.Selection());
  // Handling the two scopes apart keeps a joined range from running across the border between
  // headers or footers and the other stories.
  for (int scope : {ListScope::HeaderFooter, ListScope::MainAndNotes})
    RemoveListFormattingOfRanges(doc, RangesOfIndexes(doc, ListParagraphIndexes(doc, listHandle, scope)), keepIndents);
  doc.Selection() = selection;
  if (!all.empty()) {
    doc.Caret = TDocPos{all.front(), 0};
    CurrentPostActions(doc).Caret = doc.Caret;
  }
}

// The common character format of a paragraph's text without its mark; the mark's format
// when the paragraph holds nothing else.
TCharFormat CommonTextFormat(const TPar& par) {
  TCharFormat common = par.CharFormatAt(0);
  // The mark is at Length - 1 and is left out: a paragraph of length 4 compares positions 0, 1 and
  // 2.
  for (int32_t i = 1; i + 1 < par.Length; ++i) UndefineDifferingCharProps(common, par.CharFormatAt(i));
  return common;
}

// A paragraph of length 8 gives 7-8. The label takes its look from the mark, so formatting this
// range changes the label and not the text.
TDocRange MarkRange(const TDoc& doc, int32_t p) {
  const int32_t len = doc.Paragraph(p).Length;
  return TDocRange{TDocPos{p, std::max(0, len - 1)}, TDocPos{p, len}};
}

// The label of a listed paragraph as text to insert at its start: the label's own tagged
// text after tags that reset to the default format. A picture bullet becomes a bullet
// character: the picture belongs to the list definition and must not be shared by the text.
TMemory LabelAsText(const TPar& par) {
  // The empty buffer returned without a label counts as zero positions, which makes
  // ConvertListNumbersToText pass over the paragraph.
  TMemory out;
  const TPar* label = par.Label();
  if (label == nullptr || label->Length == 0) return out;
  AppendCharFormatTags(out, DefaultCharFormat(), nullptr);
  ForEachTextItem(
      label->Text.Data(), label->Text.Size(),
      [&](std::size_t offset, std::size_t units, int32_t) {
        const uint8_t* p = label->Text.Data() + offset;
        String run;
        for (std::size_t i = 0; i < units; ++i) run += ReadUnitAt(p, i * 2);
        AppendTextUnits(out, run);
        return true;
      },
      [&](std::size_t, const TTag& tag, int32_t) {
        // Other tags, the tab after the label among them, are copied as they stand.
        if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject))
          AppendTextUnits(out, u"\u2022");
        else
          AppendFormatTag(out, tag.Kind, tag.Value);
        return true;
      });
  return out;
}

// The ranges a new list is checked against: the fragment's (or selection's) paragraphs.
std::vector<TDocRange> CheckedRanges(TDoc& doc, const TCompoundFragment* fragment) {
  TFormatTarget target;
  target.Fragment = fragment;
  return TargetParagraphRanges(doc, target);
}

// Measures to the first and last paragraph of a range, not to those between. For the range 20-30
// and distance 10, paragraphs 10 to 40 are near and 41 is not.
bool NearRange(int32_t p, const std::vector<TDocRange>& ranges, int32_t distance) {
  for (const TDocRange& r : ranges)
    if (std::abs(p - r.Start.Par) <= distance || std::abs(p - r.End.Par) <= distance) return true;
  return false;
}

// Decides whether a new list with the definition may continue the candidate. The candidate must
// have an equal definition and no style using it; beyond that a numbered list outside headers and
// footers must also lie close enough to the ranges.
bool ListQualifiesToContinue(TDoc& doc, TObjHandle candidate, const TAutoList& definition,
                             const std::vector<TDocRange>& ranges, bool headerFooter) {
  const TAutoList* list = doc.List(candidate);
  if (list == nullptr || !list->IsEqualTo(definition, 0, BulletPicturesEqualIn(doc)) || IsListUsedByStyle(doc, candidate))
    return false;
  // Without numbered levels there is no count to carry on, so distance does not matter; in headers
  // and footers it is not looked at either.
  if (list->HasNoNumberedLevel() || headerFooter) return true;
  const std::vector<int32_t> pars = ListParagraphIndexes(doc, candidate, ListScope::MainAndNotes);
  // An item inside a range or directly beside it is close enough, however the other items lie.
  for (int32_t p : pars)
    for (const TDocRange& r : ranges)
      if (p >= r.Start.Par - 1 && p <= r.End.Par + 1) return true;
  if (pars.size() == 1) return NearRange(pars.front(), ranges, 10);
  // Items without a gap, such as 10, 11, 12 (12 - 10 + 1 = 3 items), form a closed block, which is
  // continued only from directly beside it.
  if (pars.size() < 2 || pars.back() - pars.front() + 1 == static_cast<int32_t>(pars.size())) return false;
  // Items at 10, 14 and 22 are 12 / 2 = 6 apart on average, so a range starting within 12
  // paragraphs of an item, up to 34, still continues the list.
  const int32_t averageGap = (pars.back() - pars.front()) / static_cast<int32_t>(pars.size() - 1);
  for (int32_t p : pars)
    if (NearRange(p, ranges, 2 * averageGap)) return true;
  return false;
}

}  // namespace

// Scans the whole document on each call and gives the indexes in ascending order, as
// RangesOfIndexes needs them. For kNoObject the result is empty, not the paragraphs without a
// list.
std::vector<int32_t> ListParagraphIndexes(const TDoc& doc, TObjHandle list, int scope) {
  std::vector<int32_t> out;
  if (list == kNoObject) return out;
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
    const bool headerFooter = doc.GetStoryOfParagraph(p) == TStory::HeadersFooters;
    if (scope == ListScope::HeaderFooter && !headerFooter) continue;
    if (scope == ListScope::MainAndNotes && headerFooter) continue;
    if (ListOfPar(doc.Paragraph(p)) == list) out.push_back(p);
  }
  return out;
}

TCompoundFragment ListParagraphs(const TDoc& doc, TObjHandle list, int scope) {
  TCompoundFragment out;
  out.SetCount(0);
  for (int32_t p : ListParagraphIndexes(doc, list, scope))
    out.AppendRange(TDocRange{TDocPos{p, 0}, TDocPos{p, doc.Paragraph(p).Length}});
  return out;
}

// Gathers for each level what its paragraphs and labels have in common, so that RestartList can
// put it back after moving paragraphs to a new list.
TListLevelFormats CollectListLevelFormats(const TDoc& doc, TObjHandle list) {
  TListLevelFormats out;
  for (int32_t p : ListParagraphIndexes(doc, list, ListScope::WholeDocument)) {
    const TPar& par = doc.Paragraph(p);
    const auto level = static_cast<std::size_t>(ListLevelUsed(doc, par));
    TCharFormat labelFormat = par.CharFormatAt(std::max(0, par.Length - 1));
    // Keeps only what sets the mark apart from the text: if both have size 24 and only the mark is
    // bold, just bold stays defined.
    UndefineEqualCharProps(labelFormat, CommonTextFormat(par));
    TParFormat parFormat = par.Format;
    // With these undefined, applying the collected format cannot put a paragraph back into the old
    // list or change its level or style.
    for (TParProp own : {TParProp::Style, TParProp::List, TParProp::ListLevel})
      SetParFormatFieldUndefined(parFormat, static_cast<int>(own));
    // The first paragraph of a level sets the formats; each later one undefines the properties in
    // which it differs.
    if (!out.Found[level]) {
      out.Found[level] = true;
      out.Pars[level] = parFormat;
      out.Chars[level] = labelFormat;
    } else {
      UndefineDifferingParProps(out.Pars[level], parFormat);
      UndefineDifferingCharProps(out.Chars[level], labelFormat);
    }
  }
  return out;
}

bool IsListFullySelected(TDoc& doc, TObjHandle list, int32_t level) {
  const TAutoList* def = doc.List(list);
  if (def == nullptr) return false;
  // An undefined level asks about the whole list, and in a single-level list the level is ignored.
  const bool anyLevel = level == kUndefined32 || def->IsSingleLevel();
  const std::vector<TDocRange> selected = TargetParagraphRanges(doc, TFormatTarget{});
  bool any = false;
  for (int32_t p : ListParagraphIndexes(doc, list, ListScope::WholeDocument)) {
    if (!anyLevel && LevelOfPar(doc.Paragraph(p)) != level) continue;
    any = true;
    const bool inside = std::any_of(selected.begin(), selected.end(),
                                    [p](const TDocRange& r) { return p >= r.Start.Par && p <= r.End.Par; });
    if (!inside) return false;
  }
  // A list or level without paragraphs does not count as fully selected.
  return any;
}

// Needs a real handle: kNoObject would match a style that has no list.
bool IsListUsedByStyle(const TDoc& doc, TObjHandle list) {
  for (int32_t i = 0; i < doc.Styles.Count(); ++i) {
    const TStyle* s = doc.Styles.At(i);
    if (s != nullptr && ListOfFormat(s->ParFormat) == list) return true;
  }
  return false;
}

// Searches outward from the last checked range within its story, first back to the story's start
// and then on to its end. The nearest earlier list that qualifies therefore wins over a later one,
// even a closer one.
TObjHandle FindListToContinue(TDoc& doc, const TAutoList& definition, const TCompoundFragment* fragment) {
  const std::vector<TDocRange> ranges = CheckedRanges(doc, fragment);
  if (ranges.empty()) return kNoObject;
  const TDocRange& last = ranges.back();
  const TStory story = doc.GetStoryOfParagraph(last.End.Par);
  const bool headerFooter = story == TStory::HeadersFooters;
  auto insideChecked = [&](int32_t p) {
    return std::any_of(ranges.begin(), ranges.end(), [p](const TDocRange& r) { return p >= r.Start.Par && p <= r.End.Par; });
  };
  // Qualifying scans the whole document, so a list that failed is remembered and not tested again
  // at its other paragraphs.
  std::set<TObjHandle> rejected;
  auto check = [&](int32_t p) -> TObjHandle {
    // Earlier checked ranges lie on the way back and are passed over, as their paragraphs are the
    // ones to receive the list.
    if (insideChecked(p)) return kNoObject;
    const TObjHandle list = ListOfPar(doc.Paragraph(p));
    if (list == kNoObject || rejected.contains(list)) return kNoObject;
    if (ListQualifiesToContinue(doc, list, definition, ranges, headerFooter)) return list;
    rejected.insert(list);
    return kNoObject;
  };
  for (int32_t p = last.Start.Par - 1; p >= doc.GetStoryStart(story); --p)
    if (const TObjHandle found = check(p)) return found;
  for (int32_t p = last.End.Par + 1; p <= doc.GetStoryEnd(story); ++p)
    if (const TObjHandle found = check(p)) return found;
  return kNoObject;
}

void SetStyleListQuestion(TStyleListQuestion question) { gStyleListQuestion = question; }

// Tells whether list formatting may go straight to the selected paragraphs. When they all share a
// style that carries a list, the installed question is called and the result is false; with mixed
// styles it is true.
bool CanFormatListDirectly(TDoc& doc) {
  int32_t common = kUndefined32;
  // Needed because undefined is both the starting value and the mark of mixed styles: styles 3, 3,
  // 5 end as undefined, and a later 3 does not undo that.
  bool first = true;
  for (const TDocRange& r : TargetParagraphRanges(doc, TFormatTarget{}))
    for (int32_t p = r.Start.Par; p <= r.End.Par; ++p) {
      const int32_t style = StyleOfPar(doc.Paragraph(p));
      if (first) common = style;
      else if (style != common) common = kUndefined32;
      first = false;
    }
  if (!StyleCarriesList(doc, common)) return true;
  if (gStyleListQuestion != nullptr) gStyleListQuestion(doc, common);
  return false;
}

// Lets each pasted list continue a matching list that was in the document before. The handles are
// cleared at the end, so calling again with the same vector does nothing.
void JoinPastedLists(TDoc& doc, std::vector<TObjHandle>& addedLists) {
  const std::set<TObjHandle> added(addedLists.begin(), addedLists.end());
  for (TObjHandle pasted : addedLists) {
    const TAutoList* def = doc.List(pasted);
    if (def == nullptr) continue;
    const std::vector<int32_t> pars = ListParagraphIndexes(doc, pasted, ListScope::MainAndNotes);
    if (pars.empty()) continue;
    const std::vector<TDocRange> ranges = RangesOfIndexes(doc, pars);
    TCompoundFragment fragment;
    fragment.SetCount(0);
    for (const TDocRange& r : ranges) fragment.AppendRange(r);
    const TObjHandle target = FindListToContinue(doc, *def, &fragment);
    // Two lists from the same paste are not joined to each other; the pasted one then stays a list
    // of its own.
    if (target == kNoObject || added.contains(target)) continue;
    const TCompoundFragment selection(doc.Selection());
    const TDocPos caret = doc.Caret;
    ApplyListToRanges(doc, target, ranges);
    doc.Selection() = selection;
    doc.Caret = caret;
  }
  addedLists.clear();
}

void ApplyList(TDoc& doc, TObjHandle list) { ApplyListToRanges(doc, list, TargetParagraphRanges(doc, TFormatTarget{})); }

void RemoveListFormatting(TDoc& doc) {
  RemoveListFormattingOfRanges(doc, TargetParagraphRanges(doc, TFormatTarget{}), false);
}

void RemoveList(TDoc& doc, TObjHandle list) { RemoveListKeepingIndents(doc, list, false); }

// Moves the selected paragraphs to a copy of the list; the other paragraphs stay in the old one.
// The formats the levels had in common are put back afterwards, since applying the copy sets its
// own indents.
void RestartList(TDoc& doc, TObjHandle list) {
  const TAutoList* old = doc.List(list);
  if (old == nullptr) return;
  // Taken before the move, while the handle still finds all the paragraphs of the list.
  const TListLevelFormats formats = CollectListLevelFormats(doc, list);
  const TObjHandle copy = doc.AddList(CloneAutoList(*old));
  ApplyListToRanges(doc, copy, TargetParagraphRanges(doc, TFormatTarget{}));
  const bool single = doc.List(copy)->IsSingleLevel();
  for (int level = 0; level < (single ? 1 : kListLevelCount); ++level) {
    if (!formats.Found[static_cast<std::size_t>(level)]) continue;
    std::vector<int32_t> pars;
    for (int32_t p : ListParagraphIndexes(doc, copy, ListScope::WholeDocument))
      if (single || LevelOfPar(doc.Paragraph(p)) == level) pars.push_back(p);
    if (pars.empty()) continue;
    const std::vector<TDocRange> ranges = RangesOfIndexes(doc, pars);
    for (const TDocRange& r : ranges)
      FormatParagraphs(doc, TFormatTarget::OfRange(r), formats.Pars[static_cast<std::size_t>(level)]);
    // The label's differences go to the paragraph marks alone, so the text keeps its format.
    std::vector<TDocRange> marks;
    for (int32_t p : pars) marks.push_back(MarkRange(doc, p));
    FormatFontInRanges(doc, marks, formats.Chars[static_cast<std::size_t>(level)], 0);
  }
}

// Writes each label into its paragraph as text and then removes the list, leaving the indents so
// that the lines stay in place.
void ConvertListNumbersToText(TDoc& doc, TObjHandle list) {
  if (doc.List(list) == nullptr) return;
  // Brings the labels up to date first, because their present content is what becomes text.
  doc.RefreshListNumbering();
  TListKeptPlace kept(doc);
  const std::vector<int32_t> pars = ListParagraphIndexes(doc, list, ListScope::WholeDocument);
  for (auto it = pars.rbegin(); it != pars.rend(); ++it) {
    const int32_t p = *it;
    // Such a cell shows no text and has no label to convert.
    if (IsMergedCellContinuation(doc, p)) continue;
    const TMemory text = LabelAsText(doc.Paragraph(p));
    // Counted in text positions rather than bytes, the unit in which the caret and selection are
    // shifted.
    const int32_t length = CountTextPositions(text.Data(), text.Size());
    if (length == 0) continue;
    InsertTextAt(doc, text, TDocPos{p, 0}, 0, doc.GetStoryOfParagraph(p), 0);
    kept.TextChanged(p, 0, length);
  }
  kept.Restore(doc);
  // Only after all insertions, as the labels belong to paragraphs that are in the list. It also
  // moves the caret to the list's first paragraph.
  RemoveListKeepingIndents(doc, list, true);
  doc.Selection().Clear();
  KeepCaretAfterStep(doc, false);
}

// Steps by 15 percent, but at least 4 half-points, between the limits 8 and 144. Size 20 has a
// step of 3, raised to 4, and gives 24 or 16; size 48 has a step of 7 and gives 55 or 41.
int32_t SteppedLabelSize(int32_t halfPoints, bool grow) {
  const int32_t step = std::max(4, halfPoints * 15 / 100);
  return grow ? std::min(144, halfPoints + step) : std::max(8, halfPoints - step);
}

// Steps the label size of each list level found in the selection. With apply false nothing is
// changed, and the result tells whether a step would change anything.
bool ChangeListLabelSize(TDoc& doc, bool grow, bool apply) {
  // A set, so that a level with ten selected paragraphs is stepped once and not ten times.
  std::set<std::pair<TObjHandle, int32_t>> marked;
  for (const TDocRange& r : TargetParagraphRanges(doc, TFormatTarget{}))
    for (int32_t p = r.Start.Par; p <= r.End.Par; ++p) {
      const TPar& par = doc.Paragraph(p);
      if (doc.List(ListOfPar(par)) != nullptr) marked.insert({ListOfPar(par), ListLevelUsed(doc, par)});
    }
  bool changed = false;
  for (const auto& [handle, level] : marked) {
    const TListLevel& def = doc.List(handle)->Levels[static_cast<std::size_t>(level)];
    int32_t size = def.NumberFormat[TCharProp::Size];
    if (size == kUndefined32) {
      // The labels take the size of their paragraph marks: the extreme one in the direction.
      for (int32_t p : ListParagraphIndexes(doc, handle, ListScope::WholeDocument)) {
        const TPar& par = doc.Paragraph(p);
        if (ListLevelUsed(doc, par) != level) continue;
        const int32_t mark = par.CharFormatAt(std::max(0, par.Length - 1))[TCharProp::Size];
        if (mark == kUndefined32) continue;
        // With marks of 20 and 28, growing starts from 28 and gives 32, while shrinking starts
        // from 20 and gives 16; no label then moves against the direction asked for.
        size = size == kUndefined32 ? mark : (grow ? std::max(size, mark) : std::min(size, mark));
      }
    }
    if (size == kUndefined32 || size <= 0) continue;
    const int32_t next = SteppedLabelSize(size, grow);
    // At a limit, such as growing from 144, the step changes nothing and the level does not count
    // as changed.
    if (next == size) continue;
    changed = true;
    if (!apply) continue;
    auto sub = std::make_unique<TFormatListLevelOperation>(doc);
    sub->List = handle;
    sub->Level = level;
    // Starts from the level's present number format, so that only the size differs.
    sub->Format = def.NumberFormat;
    sub->Format[TCharProp::Size] = next;
    Execute(std::move(sub));
  }
  if (changed && apply) KeepCaretAfterStep(doc, true);
  return changed;
}

// Gives the list a new definition, applies it again to the list's paragraphs and then renews the
// paragraph formats of the levels whose indents differ.
void FormatAutoList(TDoc& doc, TObjHandle list, const TAutoList& definition) {
  const TAutoList* current = doc.List(list);
  if (current == nullptr) return;
  // Copied, because the indents are compared after the operation, when the document's list has the
  // new definition.
  const std::unique_ptr<TAutoList> old = CloneAutoList(*current);
  auto sub = std::make_unique<TFormatAutoListOperation>(doc);
  sub->List = list;
  sub->Held = CloneAutoList(definition);
  Execute(std::move(sub));

  const TCompoundFragment selection(doc.Selection());
  const TDocPos caret = doc.Caret;
  ApplyListToRanges(doc, list, RangesOfIndexes(doc, ListParagraphIndexes(doc, list, ListScope::WholeDocument)));
  doc.Selection() = selection;
  doc.Caret = caret;

  const TAutoList& now = *doc.List(list);
  // A change between single-level and multi-level alters which level a paragraph counts under, so
  // every level is renewed, whatever its indents.
  const bool allLevels = now.IsSingleLevel() != old->IsSingleLevel();
  for (int level = 0; level < kListLevelCount; ++level) {
    const TParFormat& a = old->Levels[static_cast<std::size_t>(level)].LevelFormat;
    const TParFormat& b = now.Levels[static_cast<std::size_t>(level)].LevelFormat;
    const bool indentsChanged = GetParFormatField(a, TParProp::FirstIndent) != GetParFormatField(b, TParProp::FirstIndent) ||
                                GetParFormatField(a, TParProp::LeftIndent) != GetParFormatField(b, TParProp::LeftIndent);
    if (!allLevels && !indentsChanged) continue;
    std::vector<int32_t> pars;
    // In a single-level list every paragraph counts under level 0, so the other levels find none
    // and format nothing.
    for (int32_t p : ListParagraphIndexes(doc, list, ListScope::WholeDocument))
      if (ListLevelUsed(doc, doc.Paragraph(p)) == level) pars.push_back(p);
    TParFormat request = b;
    for (TParProp own : {TParProp::Style, TParProp::List, TParProp::ListLevel})
      SetParFormatFieldUndefined(request, static_cast<int>(own));
    for (const TDocRange& r : RangesOfIndexes(doc, pars)) FormatParagraphs(doc, TFormatTarget::OfRange(r), request);
  }
  KeepCaretAfterStep(doc, true);
}

// Run once at start-up, before the opcodes are executed; the list remover it installs serves the
// typing code.
void RegisterListOperations() {
  // An empty item ended by Enter leaves its list as Remove List Formatting takes it out.
  SetListFormattingRemover(+[](TDoc& doc, int32_t firstPar, int32_t lastPar) {
    std::vector<int32_t> pars;
    for (int32_t p = firstPar; p <= lastPar; ++p) pars.push_back(p);
    RemoveListFormattingOfRanges(doc, RangesOfIndexes(doc, pars), false);
  });
  RegisterOperation<TListArgs>(OpCode::ApplyList, [](TDoc& d, const TListArgs& a) { ApplyList(d, a.List); });
  RegisterOperation<TNoArgs>(OpCode::RemoveListFormatting, [](TDoc& d, const TNoArgs&) { RemoveListFormatting(d); });
  RegisterOperation<TListArgs>(OpCode::RemoveList, [](TDoc& d, const TListArgs& a) { RemoveList(d, a.List); });
  RegisterOperation<TListArgs>(OpCode::RestartList, [](TDoc& d, const TListArgs& a) { RestartList(d, a.List); });
  RegisterOperation<TListArgs>(OpCode::ConvertListNumbersToText,
                               [](TDoc& d, const TListArgs& a) { ConvertListNumbersToText(d, a.List); });
  RegisterOperation<TListLabelSizeArgs>(OpCode::ChangeListLabelSize, [](TDoc& d, const TListLabelSizeArgs& a) {
    const bool changed = ChangeListLabelSize(d, a.Grow, a.Apply);
    // The result goes out through a pointer, which the caller may leave null.
    if (a.Changed != nullptr) *a.Changed = changed;
  });
  RegisterOperation<TFormatAutoListArgs>(OpCode::FormatAutoList, [](TDoc& d, const TFormatAutoListArgs& a) {
    if (a.Definition) FormatAutoList(d, a.List, *a.Definition);
  });
}

}  // namespace qlx
