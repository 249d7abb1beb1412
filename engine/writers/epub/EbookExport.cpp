// The eBook export: the book's texts and settings, the preparation of the document (page
// breaks, horizontal rules and the cover picture alone in their paragraphs, the cover flag,
// the guide's bookmarks), the size-limit passes, and zipping the package into the target.
#include "engine/writers/epub/EbookExport.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/objects/ShapeOperations.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/writers/html/HtmlWriter.h"
#include "engine/writers/epub/EbookBuild.h"
#include "engine/writers/epub/EbookCovers.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/PipeLineBreaks.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <memory>

namespace qlx {

// The order of the pointers gives each index its meaning. Out-of-range indexes are clamped, so -1
// returns Title.
String& TSaveDocAsEbook_Options::Field(int index) {
  String* fields[kFieldCount] = {&Title, &Author, &Subject, &Description, &Publisher,
                                 &Identifier, &Coverage, &Rights, &Price, &Date};
  return *fields[std::clamp(index, 0, kFieldCount - 1)];
}

const String& TSaveDocAsEbook_Options::Field(int index) const {
  // The cast only reuses the lookup; the other overload picks a reference and changes nothing.
  return const_cast<TSaveDocAsEbook_Options*>(this)->Field(index);
}

TEbookSettings TEbookSettings::FromOptions() {
  const TLoadSaveOptions& o = LoadSaveOptions();
  TEbookSettings s;
  s.SaveMargins = (o.Flags & kLoadSaveEbookSaveMargins) != 0;
  s.ContinuousNotes = (o.Flags & kLoadSaveEbookContinuousNotes) != 0;
  s.NoteBrackets = (o.Flags & kLoadSaveEbookNoteBrackets) != 0;
  s.ManualLists = (o.Flags & kLoadSaveEbookManualLists) != 0;
  s.LimitSize = (o.Flags & kLoadSaveEbookLimitSize) != 0;
  s.Fonts = o.EbookFntSave;
  s.MarginUnit = o.EbookMargUnit;
  s.MarginLeft = o.EbookMargL;
  s.MarginRight = o.EbookMargR;
  s.MarginTop = o.EbookMargT;
  s.MarginBottom = o.EbookMargB;
  const String list = PipesToLineBreaksW(o.EbookFntEmbedEx);
  size_t start = 0;
  // The loop runs one step past the end so that a last name without a line break is stored too.
  // Empty pieces are dropped, which also absorbs CR LF pairs: in "Arial\r\nSymbol" the name ends
  // at 5, nothing lies between the two breaks, and the next name starts at 7.
  for (size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] != u'\r' && list[i] != u'\n') continue;
    if (i > start) s.EmbedExceptions.push_back(list.substr(start, i - start));
    start = i + 1;
  }
  return s;
}

// Turns a name in reading order into its sorting form, surname first: "John Ronald Smith" becomes
// "Smith, John Ronald". Spaces and commas both separate words, and runs of them count once. No
// words give an empty string, and a single word comes back without a comma.
String AuthorFileAs(StringView author) {
  std::vector<String> words;
  String word;
  for (size_t i = 0; i <= author.size(); ++i) {
    if (i < author.size() && author[i] != u' ' && author[i] != u',') {
      word += author[i];
      continue;
    }
    if (!word.empty()) words.push_back(std::move(word));
    // A moved-from string has an unspecified value, so it is cleared before the next word is
    // collected.
    word.clear();
  }
  if (words.empty()) return {};
  if (words.size() == 1) return words.front();
  if (words.size() > 2) {
    const String particle = platform::ToUpper(words[words.size() - 2]);
    if (particle == u"LA" || particle == u"LE") {
      // The particle and the name after it become one word: "Anna Le Blanc" ends up as "Le Blanc,
      // Anna". This has to happen before the surname's index is chosen, because it shortens the
      // list.
      words[words.size() - 2] += u" " + words.back();
      words.pop_back();
    }
  }
  size_t surname = words.size() - 1;
  const String last = platform::ToUpper(words.back());
  // A generation suffix is not the surname, so the word before it is used: "John Smith Jr" becomes
  // "Smith, John Jr".
  if ((last == u"JR" || last == u"JR." || last == u"II" || last == u"III") && words.size() > 1) surname = words.size() - 2;
  // The given name is the first word, unless the surname is there: "Smith Jr" has surname 0 and
  // takes word 1, giving "Smith, Jr".
  const size_t given = surname == 0 ? 1 : 0;
  String out = words[surname] + u", " + words[given];
  for (size_t i = 0; i < words.size(); ++i)
    if (i != surname && i != given) out += u" " + words[i];
  return out;
}

std::string EbookLanguageCode(int32_t languageId) {
  static constexpr std::pair<int32_t, const char*> kCodes[] = {
      {1, "ar"},  {2, "bg"},  {3, "ca"},  {4, "zh"},  {5, "cs"},  {6, "da"},  {7, "de"},  {8, "el"},  {9, "en"},
      {10, "es"}, {11, "fi"}, {12, "fr"}, {13, "he"}, {14, "hu"}, {15, "is"}, {16, "it"}, {17, "ja"}, {18, "ko"},
      {19, "nl"}, {20, "no"}, {21, "pl"}, {22, "pt"}, {24, "ro"}, {25, "ru"}, {26, "sh"}, {27, "sk"}, {28, "sq"},
      {29, "sv"}, {30, "th"}, {31, "tr"}, {32, "ur"}, {33, "id"}, {34, "uk"}, {35, "be"}, {36, "sl"}, {37, "et"},
      {38, "lv"}, {39, "lt"}, {41, "fa"}, {42, "vi"}, {43, "hy"}, {44, "az"}, {45, "eu"}, {47, "mk"}, {54, "af"},
      {55, "ka"}, {56, "fo"}, {57, "hi"}, {62, "ms"}, {63, "kk"}, {64, "ky"}, {65, "sw"}, {67, "uz"}, {68, "tt"},
      {69, "bn"}, {71, "gu"}, {72, "or"}, {73, "ta"}, {74, "te"}, {75, "kn"}, {76, "ml"}, {77, "as"}, {78, "mr"},
      {79, "sa"}, {80, "mn"}, {86, "gl"}, {89, "sd"}, {96, "ks"}, {97, "ne"}, {118, "la"}};
  // The low ten bits of a language identifier are the primary language and the rest is the
  // regional variant: 1033 (0x409) gives 9, "en", and 1031 (0x407) gives 7, "de". Languages not in
  // the table fall back to English.
  const int32_t primary = languageId & 0x3FF;
  for (const auto& [id, code] : kCodes)
    if (id == primary) return code;
  return "en";
}

bool IsValidPublicationDate(StringView date) {
  // Shorter dates are completed with first months and days before the check: "2024" becomes
  // "2024-01-01" and "2024-05" becomes "2024-05-01". An empty date grows in threes to twelve
  // characters and fails the length test.
  String text(date);
  while (text.size() <= 9) text += u"-01";
  // The length is tested first, which keeps the fixed positions read here and below inside the
  // string.
  if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') return false;
  const auto number = [&](size_t from, size_t count, int low, int high) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
      if (text[i] < u'0' || text[i] > u'9') return false;
      value = value * 10 + (text[i] - u'0');
    }
    return value >= low && value <= high;
  };
  return number(0, 4, 1, 9999) && number(5, 2, 1, 12) && number(8, 2, 1, 31);
}

namespace {

// The export's change of the document: one operation, opened at the first change and undone
// when the export ends, so the document, its undo list and its saved state are as before.
class TEbookPreparation {
 public:
  explicit TEbookPreparation(TDoc& doc) : Doc(doc) {}
  // The undo hangs on the destructor, so each way out of the export restores the document.
  ~TEbookPreparation() { Undo(); }

  // Has to be called before each change, and only the first call acts. Open stays set after End,
  // so a change made later would not be recorded and could not be undone; all preparation must
  // come before End.
  void Begin() {
    if (Open) return;
    Open = true;
    // The pages laid out for the document as it is would not fit the changed text.
    if (IHtmlLayoutSource* layout = HtmlLayoutSource()) layout->DropLayout(Doc);
    // The guard goes around the operation: it opens first here and closes last in End.
    Doc.BeginGuardedOperation();
    BeginOperation(Doc, 0);
  }
  void End() {
    // Nothing to close if no change was made, or if the operation has already been taken over into
    // Op.
    if (!Open || Op) return;
    Op = EndOperation(Doc);
    Doc.EndGuardedOperation();
    // The layout follows every structural change before the next one, as after any step,
    // without moving the view; it reads the notes' ranges, so those are brought up to date first.
    UpdateRangeObjects(Doc);
    Doc.PushModeFlagOn(OpMode::KeepView);
    ApplyPostActions(Doc);
    Doc.PopModeFlag();
  }
  void Undo() {
    // Closes an operation that is still open, as after an early exit; without any change Op stays
    // null and the document is not touched.
    End();
    if (!Op) return;
    Doc.BeginGuardedOperation();
    Doc.SetModeFlag(OpMode::UndoInProgress, true);
    Doc.SetModeFlag(OpMode::UndoOrRedoInProgress, true);
    Op->Undo();
    Doc.SetModeFlag(OpMode::UndoInProgress, false);
    Doc.SetModeFlag(OpMode::UndoOrRedoInProgress, false);
    Doc.EndGuardedOperation();
    Op.reset();
    if (IHtmlLayoutSource* layout = HtmlLayoutSource()) layout->DropLayout(Doc);
    // The caret, the list numbers and the first pages are brought back by the post-actions.
    UpdateRangeObjects(Doc);
    Doc.PushModeFlagOn(OpMode::KeepView);
    ApplyPostActions(Doc);
    Doc.PopModeFlag();
  }

 private:
  TDoc& Doc;
  bool Open = false;
  std::unique_ptr<TOperation> Op;
};

// Afterwards the text before offset is paragraph par and the rest is par + 1, so positions before
// the split keep their numbers.
void SplitParagraphAt(TDoc& doc, TEbookPreparation& prep, int32_t par, int32_t offset) {
  prep.Begin();
  InsertPlainText(doc, u"\r", TDocPos{par, offset, 0, 0}, InsertFlag::KeepBreaksInTables);
  // The second half starts no new page of its own.
  if (par + 1 < doc.ParagraphCount()) {
    const int32_t breakBefore = GetParFormatField(doc.Paragraph(par + 1).Format, TParProp::PageBreakBefore);
    if (breakBefore != kUndefined32 && breakBefore != 0) {
      // The request leaves every other paragraph property undefined, so only the page break
      // setting is changed.
      TParFormat request = UndefinedParRequest();
      SetParFormatField(request, TParProp::PageBreakBefore, 0);
      FormatParagraphs(doc, TFormatTarget::OfRange(par + 1, 0, par + 1, 0), request);
    }
  }
}

// What a paragraph holds that the splits look at: page breaks, and pictures that are
// horizontal rules or the flagged cover, by character position.
struct TSplitMarks {
  enum Kind : uint8_t { PageBreak, Rule, Cover, OtherPicture };
  std::vector<std::pair<int32_t, Kind>> Marks;  // in text order
};

TSplitMarks FindSplitMarks(TDoc& doc, const TPar& par, TObjHandle flaggedCover) {
  TSplitMarks found;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return true; },
      [&](size_t, const TTag& tag, int32_t position) {
        // Only the low byte of a special tag's value holds the character code, so the rest is
        // masked off before comparing.
        if (tag.Kind == static_cast<uint8_t>(TTagKind::Special) && (tag.Value & 0xFF) == SpecialChar::PageBreak) {
          found.Marks.emplace_back(position, TSplitMarks::PageBreak);
        } else if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) {
          const TShape* shape = doc.ShapeOf(tag.Value);
          // The rule test comes first, so a horizontal rule that carries the cover flag is still
          // treated as a rule. OtherPicture marks lead to no split.
          const TSplitMarks::Kind kind = shape && shape->IsHorizontalRule() ? TSplitMarks::Rule
                                         : flaggedCover != 0 && tag.Value == flaggedCover ? TSplitMarks::Cover
                                                                                           : TSplitMarks::OtherPicture;
          found.Marks.emplace_back(position, kind);
        }
        return true;
      });
  return found;
}

// Page breaks begin their paragraphs, and horizontal rules and the flagged cover picture stand
// alone in theirs; from the end backwards, so earlier positions stay where they are.
void SplitForChapters(TDoc& doc, TEbookPreparation& prep) {
  // If several pictures are flagged, the last one in shape order is used; 0 means there is none,
  // and then no mark gets the Cover kind.
  TObjHandle flaggedCover = 0;
  for (TShape* shape : doc.ShapesInOrder())
    if (shape && shape->Props.Cover) flaggedCover = doc.HandleOf(shape);
  const int32_t last = doc.GetStoryEnd(TStory::Endnotes);
  for (int32_t p = last; p >= 0; --p) {
    const TStory story = doc.GetStoryOfParagraph(p);
    if (story == TStory::HeadersFooters) continue;
    const TPar& par = doc.Paragraph(p);
    const TSplitMarks marks = FindSplitMarks(doc, par, flaggedCover);
    if (marks.Marks.empty()) continue;
    // Length counts the closing paragraph character, so a paragraph with nothing but a picture has
    // Length 2 and chars 1. The value is taken before the splits, which change the paragraph.
    const int32_t chars = par.Length - 1;
    const bool mainOutsideTables = story == TStory::Main && GetParFormatField(par.Format, TParProp::TableLevel) <= 0;
    for (size_t m = marks.Marks.size(); m-- > 0;) {
      const auto [n, kind] = marks.Marks[m];
      // A mark at this position is the closing character itself, with nothing after it to split
      // off.
      if (n >= chars) continue;
      if (kind == TSplitMarks::PageBreak) {
        // A break at offset 0 already begins its paragraph. Only at the start of a story is it
        // split there as well, which puts an empty paragraph in front of it.
        if (n > 0 || p == doc.GetStoryStart(story)) SplitParagraphAt(doc, prep, p, n);
        continue;
      }
      if (chars <= 1) continue;
      // For "ab", a rule and "cd", chars is 5 and n is 2: the split at 3 cuts off "cd", then the
      // split at 2 leaves the rule alone. In the other order the rule would already have moved to
      // p + 1 before the second split. A cover is isolated only in main text outside tables.
      if (kind == TSplitMarks::Rule || (kind == TSplitMarks::Cover && mainOutsideTables)) {
        // After the picture (a character right after a rule starts a paragraph too), then before it.
        if (n < chars - 1) SplitParagraphAt(doc, prep, p, n + 1);
        if (n > 0) SplitParagraphAt(doc, prep, p, n);
      }
    }
  }
}

// The picture the document names as its cover gets the cover flag.
void FlagCover(TDoc& doc, TEbookPreparation& prep, const TEbookBuild& probe) {
  // Without a bookmark the cover is looked for at the start of the text. A bookmark rules that
  // search out even if it is empty or does not lead to a picture, because it states the document's
  // own choice.
  UpdateRangeObjects(doc);
  TShape* cover = nullptr;
  if (const TField* bookmark = FindBookmarkByName(doc, kEbookCoverBookmark)) {
    const TDocRange r = bookmark->Range;
    const bool empty = r.Start.Par == r.End.Par && r.Start.Offset == r.End.Offset;
    // Length 2 means one character and the paragraph end, so only a picture that stands alone is
    // accepted.
    if (!empty && r.Start.Par >= 0 && r.Start.Par < doc.ParagraphCount() && doc.Paragraph(r.Start.Par).Length == 2)
      cover = InlineShapeAt(doc, doc.Paragraph(r.Start.Par), 0);
  } else if (doc.StorySize(TStory::Main) > 0) {
    int32_t p = 0;
    // A first paragraph that is a heading in struck-through text is passed over, and the cover is
    // looked for in the second one. Leading page breaks are skipped to find the character whose
    // format decides; a paragraph of nothing but page breaks stays the place to look.
    if (probe.HeadingStyleLevel(0) != 0 && doc.StorySize(TStory::Main) > 1) {
      const TPar& first = doc.Paragraph(0);
      int32_t n = 0;
      while (n < first.Length - 1 && first.GetChar(n) == SpecialChar::PageBreak) ++n;
      if (n < first.Length - 1) {
        const int32_t strike = first.CharFormatAt(n)[TCharProp::Strike];
        if (strike != kUndefined32 && strike > 0) p = 1;
      }
    }
    const TPar& par = doc.Paragraph(p);
    const int32_t table = GetParFormatField(par.Format, TParProp::TableLevel);
    if ((table == kUndefined32 || table <= 0) && par.Length == 2) {
      TShape* shape = InlineShapeAt(doc, par, 0);
      if (shape && IsCoverCandidate(*shape)) cover = shape;
    }
  }
  // Returning before Begin matters here: if the flag is already set, no operation is opened on its
  // account.
  if (!cover || cover->Props.Cover || cover->IsHorizontalRule()) return;
  prep.Begin();
  TFormatShapeArgs args;
  args.Shapes = {doc.HandleOf(cover)};
  args.Mode = ShapeFormatMode::Properties;
  // The request carries the full set of properties, so it starts from a copy and the picture's
  // other settings survive.
  TShapeProps props = cover->Props;
  props.Cover = true;
  args.Props = {props};
  FormatShape(doc, args);
}

void FindGuideTargets(TDoc& doc, TEbookPreparation& prep, TEbookPrepared& out) {
  UpdateRangeObjects(doc);
  // The earliest contents field counts when there are several; fields without a valid start are
  // left out.
  const TField* toc = nullptr;
  for (const auto& field : doc.RangeObjects())
    if (field && field->Kind == TRangeKind::Field && field->FieldType() == TFieldType::Toc &&
        field->Range.Start.Par >= 0 && (!toc || ComparePos(field->Range.Start, toc->Range.Start) < 0))
      toc = field.get();
  if (toc) {
    const TDocRange tocRange = toc->Range;
    // A bookmark that starts exactly where the contents start is reused, which saves a change to
    // the document. Typing and navigation marks do not qualify.
    for (const auto& field : doc.RangeObjects())
      if (field && field->Kind == TRangeKind::Bookmark && !(field->Flags & (FieldFlag::TypingMark | FieldFlag::NavigationMark)) &&
          field->Range.Start.Par == tocRange.Start.Par && field->Range.Start.Offset == tocRange.Start.Offset) {
        out.TocBookmark = field->Code;
        break;
      }
    // The first link inside the contents leads to the first entry, so its target serves as the
    // beginning of the text, provided that the bookmark exists.
    const TField* link = nullptr;
    for (const auto& field : doc.RangeObjects())
      if (field && field->Kind == TRangeKind::Field && field->FieldType() == TFieldType::Hyperlink &&
          ComparePos(field->Range.Start, tocRange.Start) >= 0 && ComparePos(field->Range.End, tocRange.End) <= 0 &&
          (!link || ComparePos(field->Range.Start, link->Range.Start) < 0))
        link = field.get();
    if (link) {
      const THyperlink target = ParseHyperlinkFieldCode(link->Code);
      if (!target.Bookmark.empty() && FindBookmarkByName(doc, target.Bookmark)) out.TextBookmark = target.Bookmark;
    }
    if (out.TocBookmark.empty()) {
      // The new bookmark is named after a fresh GUID without its braces, so it should not clash
      // with existing names. It is an empty range at the start of the contents and goes away with
      // the preparation's undo.
      String name = MakeGuidText();
      name.erase(std::remove(name.begin(), name.end(), u'{'), name.end());
      name.erase(std::remove(name.begin(), name.end(), u'}'), name.end());
      prep.Begin();
      const TObjHandle handle = doc.AddRangeObject(NewBookmark(name));
      InsertRangeObject(doc, handle, tocRange.Start, tocRange.Start);
      out.TocBookmark = name;
    }
  }
  // Bookmarks with these fixed names override the targets found above, and "start" goes before
  // "text".
  if (FindBookmarkByName(doc, u"toc")) out.TocBookmark = u"toc";
  if (FindBookmarkByName(doc, u"start")) out.TextBookmark = u"start";
  else if (FindBookmarkByName(doc, u"text")) out.TextBookmark = u"text";
}

String IsoDateTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The text takes 20 characters and the terminator, as in "2024-03-05T10:20:30Z", so 32 are
  // enough. The Z is correct because gmtime_r delivers UTC.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return platform::Utf8ToUtf16(text);
}

}  // namespace

TEbookExportResult ExportEbook(TDoc& doc, const String& target, const TSaveDocAsEbook_Options& options,
                               const TEbookSettings& settings) {
  TEbookExportResult result;
  if (doc.ParagraphCount() == 0) return result;
  TEbookPrepared prepared;
  // The numbers the notes show depend on pages when notes restart per page.
  const bool hasNotes = doc.StorySize(TStory::Footnotes) > 0 || doc.StorySize(TStory::Endnotes) > 0;
  // This must run before the preparation, whose splits and dropped layout change the pages the
  // numbers depend on. A note's own mark text takes precedence over its number.
  if (!settings.ContinuousNotes && hasNotes) {
    if (IHtmlLayoutSource* layout = HtmlLayoutSource()) layout->LayOutToEnd(doc);
    for (const auto& field : doc.RangeObjects())
      if (field && field->Kind == TRangeKind::NoteReference)
        prepared.ShownNoteNumbers[field.get()] = field->MarkText.empty() ? platform::Utf8ToUtf16(std::to_string(field->Number))
                                                                          : field->MarkText;
  }

  TEbookPreparation prep(doc);
  SplitForChapters(doc, prep);
  {
    // Serves only to answer HeadingStyleLevel, so Build is not called on it. Its block ends before
    // FindGuideTargets makes further changes.
    const TEbookBuild probe(doc, options, settings, prepared, INT32_MAX);
    FlagCover(doc, prep, probe);
  }
  FindGuideTargets(doc, prep, prepared);
  // Closes the recorded operation and brings the layout up to date; from here on the document is
  // only read until the destructor undoes the changes.
  prep.End();
  UpdateRangeObjects(doc);
  // Runs on the prepared document, since the splits may have moved the cover to another paragraph.
  // With an empty cover bookmark nothing is selected and the prepared cover stays unset.
  for (const TAvailableCover& cover : GetAvailableCovers(doc)) {
    if (!cover.Selected) continue;
    prepared.CoverShape = cover.Shape;
    prepared.CoverPar = cover.ParIndex;
  }
  if (const TShape* cover = doc.ShapeOf(prepared.CoverShape)) prepared.CoverFlagged = cover->Props.Cover;
  prepared.Identifier = options.Identifier;
  // The user's identifier wins; otherwise a GUID with a prefix is used, or the current time if no
  // GUID could be made.
  if (prepared.Identifier.empty()) {
    const String guid = MakeGuidText();
    prepared.Identifier = guid.empty() ? IsoDateTimeNow() : u"QLX-" + guid;
  }

  // Declared after prepared and prep, so it is destroyed before the document is changed back and
  // before the data it refers to goes away.
  std::unique_ptr<TEbookBuild> build;
  // Each pass builds the whole package anew; the last one is written.
  const auto pass = [&](int32_t limit) {
    ++result.Passes;
    build = std::make_unique<TEbookBuild>(doc, options, settings, prepared, limit);
    build->Build();
  };
  if (!settings.LimitSize) {
    pass(INT32_MAX);
  } else {
    constexpr int64_t kMaxFile = 250000;
    int32_t limit = 245000;
    pass(limit);
    // A book that fits the ceiling as a whole and has at least two soft chapter starts is built
    // again without a limit.
    if (build->TotalSize <= kMaxFile && build->SoftChapterStarts >= 2) {
      pass(INT32_MAX);
    } else {
      while (build->LargestSize > kMaxFile) {
        const int64_t largest = build->LargestSize;
        // The limit shrinks by the overshoot, aiming slightly below the ceiling: a largest size of
        // 300000 at limit 245000 gives 245000 * 249000 / 300000 = 203350. The product needs 64
        // bits, and the floor of 1 keeps the limit positive.
        limit = static_cast<int32_t>(std::max<int64_t>(1, int64_t{limit} * 249000 / largest));
        pass(limit);
        // If the smaller limit did not change the largest size, the loop gives up, and the package
        // is written although it is over the ceiling.
        if (build->LargestSize == largest) break;
      }
    }
  }
  const std::optional<Bytes> zipped = build->Zip();
  // If zipping fails the target is not touched, and Written stays false.
  result.Written = zipped && platform::ReplaceFileAtomically(target, *zipped);
  if (build) {
    // Leaves out the last entry and the anchor entries. Adding to e instead of subtracting from
    // the unsigned size keeps an empty list from wrapping around.
    for (size_t e = 0; e + 1 < build->Entries.size(); ++e)
      if (!build->IsAnchorEntry(e)) ++result.ChapterFiles;
    result.LargestChapter = build->LargestSize;
  }
  return result;
}

// Gathers what later steps need to know about the whole document; Build does the writing. Options,
// settings and prepared data come in by reference, so the caller should keep them alive as long as
// the build.
TEbookBuild::TEbookBuild(TDoc& doc, const TSaveDocAsEbook_Options& options, const TEbookSettings& settings,
                         const TEbookPrepared& prepared, int32_t limit)
    : Doc(doc), Options(options), Settings(settings), Prepared(prepared), Limit(limit) {
  LastMainPar = doc.GetStoryEnd(TStory::Main);
  LastNotePar = doc.GetStoryEnd(TStory::Endnotes);
  HasNotes = doc.StorySize(TStory::Footnotes) > 0 || doc.StorySize(TStory::Endnotes) > 0;
  const int32_t language = GetPredominantLanguage(doc);
  Language = EbookLanguageCode(language);
  PrimaryLanguage = language & 0x3FF;
  // 10 stands for "no heading found" and HeadingStyleLevel gives 0 for ordinary paragraphs. If the
  // highest heading is level 2, TopHeadingLevel becomes 1; it is 0 both for level 1 and for a
  // document without headings.
  int32_t top = 10;
  for (int32_t p = 0; p <= LastNotePar; ++p) {
    const int32_t level = HeadingStyleLevel(p);
    if (level != 0) top = std::min(top, level);
  }
  TopHeadingLevel = top == 10 ? 0 : top - 1;
}

}  // namespace qlx
