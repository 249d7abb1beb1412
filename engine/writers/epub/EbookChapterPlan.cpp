// The chapter plan of an eBook: which paragraphs are headings, covers, skipped or forced
// breaks, how the main text is cut into package entries (one per heading, cover and forced
// break), how entries merge into chapter files within the size limit, and the notes files.
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/sections/Section.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/writers/epub/EbookBuild.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace qlx {

namespace {

// Folds an undefined table level into 0, so every caller can read 0 as "outside any table" and a
// value above 0 as "inside one".
int32_t PlanTableLevel(const TPar& par) {
  const int32_t level = GetParFormatField(par.Format, TParProp::TableLevel);
  return level == kUndefined32 ? 0 : level;
}

String TitlePageLabel(int32_t primaryLanguage) {
  switch (primaryLanguage) {
    case 7: return u"Titelblatt";
    case 10: return u"T\u00EDtulo p\u00E1gina";
    case 12: return u"Page titre";
    case 16: return u"Titolo pagina";
    case 19: return u"Titelblad";
    case 20: return u"Tittelblad";
    case 22: return u"P\u00E1gina de t\u00EDtulo";
    case 29: return u"Titel siden";
    default: return u"Title page";
  }
}

}  // namespace

// The precision pads to three digits but never cuts: 7 gives "007.html" and 1000 gives
// "1000.html".
std::string ChapterFileName(int32_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "%.3d.html", number);
  return name;
}

// Returns null when position n holds something other than an inline object, so callers must test
// the result.
TShape* InlineShapeAt(TDoc& doc, const TPar& par, int32_t n) {
  TShape* found = nullptr;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [&](size_t, size_t, int32_t position) { return position <= n; },
      [&](size_t, const TTag& tag, int32_t position) {
        if (position > n) return false;
        if (position == n && tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) {
          found = doc.ShapeOf(tag.Value);
          return false;
        }
        return true;
      });
  return found;
}

int32_t TEbookBuild::HeadingStyleLevel(int32_t par) const {
  const TStyle* style = Doc.Styles.At(GetParFormatField(Doc.Paragraph(par).Format, TParProp::Style));
  return style && style->IsHeading() ? style->StyleId : 0;
}

// Rebases levels so the top heading level in use becomes 0: with TopHeadingLevel 1, style id 2
// gives 0 and style id 3 gives 1. The 9 stands for "not a heading"; PlanChapters compares against
// it to tell body text from headings.
int32_t TEbookBuild::RelativeHeadingLevel(int32_t par) const {
  const int32_t level = HeadingStyleLevel(par);
  return level == 0 ? 9 : level - 1 - TopHeadingLevel;
}

// Body and note paragraphs are skipped only when they consist of a lone page break with no shapes
// attached. Headings outside the notes are judged by strikethrough instead.
bool TEbookBuild::IsSkippedParagraph(int32_t index) const {
  const TPar& par = Doc.Paragraph(index);
  if (HeadingStyleLevel(index) == 0 || Doc.IsInNoteStory(index))
    return par.Length == 2 && par.GetChar(0) == SpecialChar::PageBreak && par.Shapes.empty();
  // A struck-through heading names an entry and a navigation point without showing.
  const int32_t first = par.Length > 2 && par.GetChar(0) == SpecialChar::PageBreak ? 1 : 0;
  // Length counts the closing paragraph mark, so a heading with no text before that mark has no
  // character to test and is not skipped.
  if (first >= par.Length - 1) return false;
  const int32_t strike = par.CharFormatAt(first)[TCharProp::Strike];
  return strike != kUndefined32 && strike > 0;
}

// Pictures inside tables don't count, because a cover gets an entry of its own and that would cut
// the table.
bool TEbookBuild::StartsWithCoverPicture(int32_t index) const {
  const TPar& par = Doc.Paragraph(index);
  if (PlanTableLevel(par) > 0 || par.Length < 2 || par.GetChar(0) != SpecialChar::InlineObject) return false;
  const TShape* shape = InlineShapeAt(Doc, par, 0);
  return shape && shape->Props.Cover && !shape->IsHorizontalRule();
}

// Tells whether a new file must begin at this paragraph. PlanChapters uses it to cut entries, and
// MergeChapters uses it again so that a forced break is never merged away.
bool TEbookBuild::IsForcedChapterBreak(int32_t index) const {
  const TPar& par = Doc.Paragraph(index);
  const TStory story = Doc.GetStoryOfParagraph(index);
  const bool firstOfStory = index == Doc.GetStoryStart(story);
  // Inside a table, after its first paragraph, page and column breaks are ignored so they don't
  // split the table. The firstOfStory test also keeps index - 1 within the story.
  const bool notFirstOfTable = PlanTableLevel(par) > 0 && !firstOfStory && PlanTableLevel(Doc.Paragraph(index - 1)) > 0;
  if (!notFirstOfTable) {
    const int32_t pageBreakBefore = GetParFormatField(par.Format, TParProp::PageBreakBefore);
    if (pageBreakBefore != kUndefined32 && pageBreakBefore != 0) return true;
    const char16_t first = par.Length > 0 ? par.GetChar(0) : 0;
    if (first == SpecialChar::ColumnBreak) return true;
    // A lone page break doesn't break before itself unless it ends the story; the paragraph after
    // it breaks instead, through the test on the previous paragraph. This way one page break
    // causes one cut.
    if (first == SpecialChar::PageBreak && (par.Length > 2 || index == Doc.GetStoryEnd(story))) return true;
    if (!firstOfStory) {
      const TPar& previous = Doc.Paragraph(index - 1);
      if (previous.Length == 2 && previous.GetChar(0) == SpecialChar::PageBreak) return true;
    }
  }
  if (!firstOfStory && Doc.Paragraph(index - 1).GetSectionBreak() != kNoObject) {
    // The break kind is read from the section that starts here, not from the one that just ended.
    const TSection* next = Doc.GetSectionOfParagraph(index);
    if (next && next->Columns.BreakKind >= 1 && next->Columns.BreakKind <= 3) return true;
  }
  // A heading that closes the main text before notes is kept out of merging, so PlanNotes can find
  // it as an entry with its own file and move it into the notes file.
  return HasNotes && index == LastMainPar && HeadingStyleLevel(index) != 0;
}

// A cover entry begins either with the cover itself or with a skipped paragraph directly before
// it, the pair that PlanChapters joins.
bool TEbookBuild::IsCoverEntry(size_t entry) const {
  const int32_t first = Entries[entry].First;
  if (CoverPars.count(first)) return true;
  return first <= LastMainPar && IsSkippedParagraph(first) && CoverPars.count(first + 1);
}

// Holds both for the temporary name "#" and for the final form such as "003.html#ncx12", so it can
// be used during and after planning.
bool TEbookBuild::IsAnchorEntry(size_t entry) const { return Entries[entry].Name.find('#') != std::string::npos; }

// Anchor entries are passed over because they live in the same file, so the result is the last
// paragraph of the whole file, not just of the entry's own text.
int32_t TEbookBuild::LastParagraphOfEntry(size_t entry) const {
  for (size_t next = entry + 1; next < Entries.size(); ++next)
    if (!IsAnchorEntry(next)) return Entries[next].First - 1;
  return LastNotePar;
}

std::string TEbookBuild::FileOfParagraph(int32_t par) const {
  std::string file;
  // Relies on entries being in paragraph order. The final element is left out because it is the
  // nameless sentinel, whose empty name would otherwise replace the file found.
  for (size_t e = 0; e + 1 < Entries.size(); ++e) {
    if (Entries[e].First > par) break;
    if (!IsAnchorEntry(e)) file = Entries[e].Name;
  }
  return file;
}

std::string TEbookBuild::BookmarkHref(StringView name) const {
  TField* bookmark = FindBookmarkByName(Doc, name);
  return bookmark ? FieldTargetHref(*bookmark) : std::string();
}

// Gives a bare "#a12" for a target in the file being written, "003.html#a12" for one elsewhere,
// and an empty string when no file holds the target.
std::string TEbookBuild::FieldTargetHref(const TField& field) const {
  const std::string file = FileOfParagraph(field.Range.Start.Par);
  if (file.empty()) return {};
  const std::string anchor = "#a" + std::to_string(Doc.HandleOf(&field));
  return file == CurrentFile ? anchor : file + anchor;
}

// Order matters here: entries are cut, then merged, then numbered, then given notes and a
// sentinel. Until numbering is done, the name "#" marks an entry that shares the file of the one
// before it.
void TEbookBuild::PlanChapters() {
  Entries.clear();
  CoverPars.clear();
  AnchorPars.clear();
  NotesFirst = NotesLast = -1;
  if (Prepared.CoverFlagged && Prepared.CoverPar >= 0) CoverPars.insert(Prepared.CoverPar);

  const auto length = [&](int32_t par) { return static_cast<int64_t>(Doc.Paragraph(par).Length); };
  // The main text: an entry per heading, cover and forced break, cut earlier by the limit.
  int32_t number = 1;
  // Each pass takes paragraphs j up to but not including i. Paragraph j is accepted whatever its
  // size, so the loop always advances and an oversized paragraph still gets an entry.
  for (int32_t j = 0; j <= LastMainPar;) {
    TEbookEntry entry;
    entry.First = j;
    entry.Size = length(j);
    int32_t i = j + 1;
    if (StartsWithCoverPicture(j)) {
      CoverPars.insert(j);
    } else {
      while (i <= LastMainPar && RelativeHeadingLevel(i) == 9) {
        const TPar& par = Doc.Paragraph(i);
        // The size limit may cut only outside a table or at a table's first paragraph. With Limit
        // 100 and 60 already taken, a body paragraph of 50 starts a new entry, but the same
        // paragraph in mid-table is kept and the entry grows to 110.
        const bool tableStart = PlanTableLevel(par) == 0 || PlanTableLevel(Doc.Paragraph(i - 1)) == 0;
        if (entry.Size + length(i) > Limit && tableStart) break;
        if (StartsWithCoverPicture(i) || IsForcedChapterBreak(i)) break;
        entry.Size += length(i);
        ++i;
      }
      // A skipped paragraph standing alone before a cover takes the cover into its entry;
      // otherwise it would produce a file with nothing to show.
      if (i == j + 1 && IsSkippedParagraph(j) && i <= LastMainPar && StartsWithCoverPicture(i)) {
        CoverPars.insert(i);
        entry.Size += length(i);
        ++i;
      }
    }
    entry.Name = ChapterFileName(number++);
    if (HeadingStyleLevel(j) != 0) entry.Title = GetNumberedParagraphText(Doc, j);
    Entries.push_back(std::move(entry));
    j = i;
  }

  // A subheading right after its heading shares the heading's file.
  for (size_t d = Entries.size(); d-- > 1;) {
    if (IsCoverEntry(d) || IsCoverEntry(d - 1)) continue;
    const int32_t first = Entries[d].First;
    // Paragraph first - 1 is the last one of the previous entry, so this holds only when no body
    // text separates the two headings and the second one is deeper.
    if (HeadingStyleLevel(first - 1) != 0 && HeadingStyleLevel(first) != 0 &&
        RelativeHeadingLevel(first - 1) < RelativeHeadingLevel(first) && !IsForcedChapterBreak(first)) {
      AnchorPars.insert(first);
      Entries[d].Name = "#";
    }
  }
  MergeChapters();

  // Only entries that open a file use up a number. Entries named "001.html", "#", "003.html"
  // become "001.html", "001.html#ncx5" (if the second starts at paragraph 5) and "002.html".
  number = 1;
  for (TEbookEntry& entry : Entries)
    if (entry.Name != "#") entry.Name = ChapterFileName(number++);
  std::string file;
  for (TEbookEntry& entry : Entries) {
    if (entry.Name != "#") file = entry.Name;
    else entry.Name = file + "#ncx" + std::to_string(entry.First);
  }

  if (!Entries.empty() && Entries.front().Title.empty() && !IsSkippedParagraph(0))
    Entries.front().Title = Entries.size() == 1 && !HasNotes ? Options.Title : TitlePageLabel(PrimaryLanguage);
  // Comes after numbering: if PlanNotes removes the closing entry, that entry held the highest
  // number, so no gap appears among the chapters.
  PlanNotes();
  // The sentinel lets an entry's end be read from the next entry's First, even for the last real
  // one.
  TEbookEntry sentinel;
  sentinel.First = LastNotePar + 1;
  Entries.push_back(std::move(sentinel));
}

void TEbookBuild::MergeChapters() {
  const auto coverOrBreak = [&](size_t e) { return IsCoverEntry(e) || IsForcedChapterBreak(Entries[e].First); };
  // Runs of entries that may share a file; `extends` says whether entry e joins the run before it.
  const auto runs = [&](const std::function<bool(size_t)>& starts, const std::function<bool(size_t)>& extends) {
    std::vector<std::pair<size_t, size_t>> out;  // first and one past the last entry
    for (size_t e = 0; e < Entries.size();) {
      if (!starts(e)) {
        ++e;
        continue;
      }
      size_t end = e + 1;
      while (end < Entries.size() && extends(end)) ++end;
      out.emplace_back(e, end);
      e = end;
    }
    return out;
  };
  const auto runSize = [&](std::pair<size_t, size_t> run) {
    int64_t size = 0;
    for (size_t e = run.first; e < run.second; ++e) size += Entries[e].Size;
    return size;
  };
  // The first entry keeps its file and the rest become anchors in it. A run of one entry is left
  // unchanged.
  const auto merge = [&](size_t first, size_t end) {
    for (size_t e = first + 1; e < end; ++e) {
      Entries[e].Name = "#";
      AnchorPars.insert(Entries[e].First);
    }
  };
  // A single run over the limit fails the whole list, so one oversized entry is enough to move the
  // entire book to the next, finer way of merging.
  const auto fits = [&](const std::vector<std::pair<size_t, size_t>>& list) {
    return std::all_of(list.begin(), list.end(), [&](auto run) { return runSize(run) <= Limit; });
  };

  const auto all = runs([&](size_t e) { return !IsCoverEntry(e); }, [&](size_t e) { return !coverOrBreak(e); });
  if (fits(all)) {
    for (const auto& run : all) merge(run.first, run.second);
    return;
  }
  // One file per top-level heading when those fit; else as many entries as fit in each file.
  const auto byHeading =
      runs([&](size_t e) { return !IsCoverEntry(e) && HeadingStyleLevel(Entries[e].First) != 0; },
           [&](size_t e) { return RelativeHeadingLevel(Entries[e].First) != 0 && !coverOrBreak(e); });
  const bool headingRunsFit = fits(byHeading);
  for (const auto& run : byHeading) {
    if (headingRunsFit) {
      merge(run.first, run.second);
      continue;
    }
    size_t start = run.first;
    int64_t size = Entries[start].Size;
    for (size_t e = run.first + 1; e < run.second; ++e) {
      // With Limit 100 and sizes 40, 50 and 30, the first two share a file at 90; the third would
      // make 120, so it opens the next file and counting restarts with its 30.
      if (size + Entries[e].Size > Limit) {
        merge(start, e);
        start = e;
        size = 0;
        if (Entries[e].Name == "#") {
          // The entry opens a file again: its paragraph is no longer an anchor.
          Entries[e].Name.clear();
          AnchorPars.erase(Entries[e].First);
        }
      }
      size += Entries[e].Size;
    }
    merge(start, run.second);
  }
}

void TEbookBuild::PlanNotes() {
  if (!HasNotes) return;
  const int32_t firstNote = Doc.GetStoryStart(TStory::Footnotes);
  TEbookEntry notes;
  notes.First = firstNote;
  // A closing entry of headings only (a "Notes" heading) opens the notes file instead.
  if (!Entries.empty()) {
    // Title and size are copied out before pop_back, since this reference is invalid afterwards.
    const TEbookEntry& last = Entries.back();
    bool headingsOnly = !IsAnchorEntry(Entries.size() - 1);
    for (int32_t p = last.First; p <= LastMainPar && headingsOnly; ++p) headingsOnly = HeadingStyleLevel(p) != 0;
    if (headingsOnly) {
      notes.First = last.First;
      notes.Title = last.Title;
      notes.Size = last.Size;
      Entries.pop_back();
    }
  }
  int32_t fileNumber = 1;
  NotesFirst = static_cast<int32_t>(Entries.size());
  // Each notes file takes at least one paragraph, even one above the limit. With Limit 100, a
  // moved heading of 10 and notes of 60 and 50, "notes.html" holds 70 and the last note goes to
  // "notes2.html".
  for (int32_t p = firstNote; p <= LastNotePar;) {
    notes.Size += Doc.Paragraph(p++).Length;
    while (p <= LastNotePar && notes.Size + Doc.Paragraph(p).Length <= Limit) notes.Size += Doc.Paragraph(p++).Length;
    notes.Name = fileNumber == 1 ? std::string("notes.html") : "notes" + std::to_string(fileNumber) + ".html";
    ++fileNumber;
    Entries.push_back(notes);
    notes = TEbookEntry{};
    notes.First = p;
  }
  // NotesFirst and NotesLast are inclusive indexes into Entries; both stay -1 when there are no
  // notes.
  NotesLast = static_cast<int32_t>(Entries.size()) - 1;
}

}  // namespace qlx
