/*
 * Turns what a reader left in a freshly loaded document into the form the rest of the program
 * works with. The main sequence consumes marks that carry reader state, renames clashing bookmarks
 * together with the fields that refer to them, settles styles and paragraphs, merges old list
 * numbering, and resolves linked pictures last. Table normalising, note wrapping and the dropping
 * of character-style tags are separate entries outside that sequence. The steps share the load
 * context and its document, and several rescan the range objects after an edit because later
 * look-ups depend on them.
 */
#include "engine/readers/loader/PostLoadFixups.h"

#include "engine/model/fields/BookmarkNames.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/tables/TableNormalization.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/readers/loader/FormatDetection.h"
#include "engine/readers/loader/LoadContext.h"
#include "engine/readers/loader/PictureFixups.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <map>
#include <set>

namespace qlx {

namespace {

constexpr char16_t kPictureBulletsName[] = u"_PictureBullets";
constexpr char16_t kCursorPosPrefix[] = u"_CursorPos_";
constexpr char16_t kWritingTargetPrefix[] = u"_WritingTarget_";
constexpr char16_t kCollapsedHeadingPrefix[] = u"_collapsedh_";

// The pointers are borrowed from the document, while the vector is a separate list, so callers can
// remove bookmarks while they walk it.
std::vector<TField*> Bookmarks(TDoc& doc) {
  std::vector<TField*> out;
  for (const std::unique_ptr<TField>& f : doc.RangeObjects())
    if (f->Kind == TRangeKind::Bookmark) out.push_back(f.get());
  return out;
}

// Bookmark and style names compare with ASCII case folded, as the bookmark look-up does.
bool SameNameIgnoringCase(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The cut is clamped to the text's length, so a text shorter than the prefix just compares
// unequal.
bool StartsWith(StringView text, StringView prefix) { return text.substr(0, prefix.size()) == prefix; }

// The name split at "_": "_CursorPos_12_7" gives "", "CursorPos", "12", "7".
std::vector<String> SplitAtUnderscores(StringView name) {
  // Starts with one empty part, so an empty name gives one part and a name with n underscores
  // gives n + 1.
  std::vector<String> parts(1);
  for (char16_t c : name) {
    if (c == u'_')
      parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  return parts;
}

int32_t NumberOr0(const String& text) {
  // Nine digits at most, since 999999999 still fits in int32_t. Longer or malformed text gives 0,
  // which callers can't tell from a written 0.
  if (text.empty() || text.size() > 9) return 0;
  int32_t n = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    n = n * 10 + (c - u'0');
  }
  return n;
}

void RescanRangeObjects(TDoc& doc) {
  RangeBook(doc).Request(kRescanWholeDocument, kRescanToEnd);
  UpdateRangeObjects(doc);
}

// Deletes the characters [from, to) of one paragraph in place; the marks inside have been
// taken out before.
void DeleteCharsOfParagraph(TPar& par, int32_t from, int32_t to) {
  if (to <= from) return;
  // Positions count characters while the buffer counts bytes and also holds tags, so both ends are
  // converted before anything is deleted.
  const std::size_t a = par.BufferOffsetOfChar(from);
  const std::size_t b = par.BufferOffsetOfChar(to);
  if (b <= a || b > par.Text.Size()) return;
  par.Text.Delete(a, b - a);
  par.TextChanged();
  par.RecountLength();
}

// ---- bookmark renaming ----

bool IsTakenName(TDoc& doc, const String& name, const std::vector<String>* target) {
  // A name is taken when this document has it or when the target list has it, so a new name
  // clashes on neither side.
  if (FindBookmarkByName(doc, name)) return true;
  if (!target) return false;
  for (const String& t : *target)
    if (SameNameIgnoringCase(t, name)) return true;
  return false;
}

// The name without a marker and number a previous rename added.
String RenameBase(const String& name) {
  std::size_t digits = 0;
  while (digits < name.size() && name[name.size() - 1 - digits] >= u'0' && name[name.size() - 1 - digits] <= u'9')
    ++digits;
  const StringView marker = kRenamedBookmarkMarker;
  // Without a number there is nothing to strip, and a run over nine digits is more than NumberOr0
  // can read.
  if (digits == 0 || digits > 9) return name;
  const std::size_t runStart = name.size() - digits;
  // A 0 is no number from an earlier rename, because NextFreeName raises its counter before using
  // it.
  if (NumberOr0(name.substr(runStart)) <= 0 || runStart < 5) return name;
  if (StringView(name).substr(runStart - marker.size(), marker.size()) != marker) return name;
  return name.substr(0, runStart - marker.size());
}

// The counter belongs to the caller and runs on across calls, so a second clashing bookmark starts
// its search after the number the first one got.
String NextFreeName(TDoc& doc, String base, int32_t& counter, const std::vector<String>* target) {
  for (;;) {
    ++counter;
    const String suffix = String(kRenamedBookmarkMarker) + platform::Utf8ToUtf16(std::to_string(counter));
    while (!base.empty() && base.size() + suffix.size() > kMaxBookmarkNameLength) base.pop_back();
    const String candidate = base + suffix;
    if (!IsTakenName(doc, candidate, target)) return candidate;
  }
}

// A field code's bookmark argument, renamed where it stands after a space, else a quote.
void ReplaceBookmarkArgument(String& code, const String& oldName, const String& newName) {
  // The whole code is searched with a space in front before a quote is tried. For "PAGEREF old \h"
  // the match starts at the space.
  for (char16_t lead : {u' ', u'"'}) {
    const String pattern = String(1, lead) + oldName;
    const std::size_t at = code.find(pattern);
    if (at != String::npos) {
      // The offset of 1 steps over the space or quote, which stays in the code.
      code.replace(at + 1, oldName.size(), newName);
      return;
    }
  }
}

// Maps old names to new ones, and runs after the bookmarks themselves have been renamed.
void RewriteBookmarkReferences(TDoc& doc, const std::map<String, String>& renamed) {
  const auto& objects = doc.RangeObjects();
  for (std::size_t i = objects.size(); i-- > 0;) {
    TField& f = *objects[i];
    if (f.Kind != TRangeKind::Field) continue;
    if (f.FieldType() == TFieldType::PageRef || f.FieldType() == TFieldType::NoteRef) {
      const String bookmark = f.FieldType() == TFieldType::PageRef ? ParsePageRefFieldCode(f.Code).Bookmark
                                                                    : ParseNoteRefFieldCode(f.Code).Bookmark;
      auto it = renamed.find(bookmark);
      if (it != renamed.end()) ReplaceBookmarkArgument(f.Code, it->first, it->second);
    } else if (f.FieldType() == TFieldType::Hyperlink) {
      const THyperlink link = ParseHyperlinkFieldCode(f.Code);
      // A link with a target leads out of this document, so its bookmark is not one of those
      // renamed here.
      if (!link.Target.empty()) continue;
      auto it = renamed.find(link.Bookmark);
      // The code is rebuilt from its parsed parts, so the tooltip is passed on again.
      if (it != renamed.end()) f.Code = BuildHyperlinkFieldCode(link.Target, it->second, link.Tooltip);
    }
  }
}

// ---- styles ----

void MoveNormalStyleFirst(TDoc& doc) {
  TStyleList& styles = doc.Styles;
  const int32_t a = styles.IndexOfStyleId(0);
  // At 0 the style already stands first, and a negative index names no style to move.
  if (a <= 0) return;
  // Stored indices are shifted before the list itself is reordered; both must happen, or
  // paragraphs would point at their neighbours' styles.
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    TParFormat& f = doc.Paragraph(i).Format;
    const int32_t style = GetParFormatField(f, TParProp::Style);
    if (style != kUndefined32) SetParFormatField(f, static_cast<int>(TParProp::Style), ShiftStyleIndex(style, a));
  }
  for (int32_t i = 0; i < styles.Count(); ++i) {
    TStyle& s = styles[i];
    // A style also stores its own index in its paragraph format, so that is shifted along with its
    // base and next style.
    SetParFormatField(s.ParFormat, static_cast<int>(TParProp::Style), ShiftStyleIndex(s.Index(), a));
    s.BasedOn = ShiftStyleIndex(s.BasedOn, a);
    s.Next = ShiftStyleIndex(s.Next, a);
  }
  styles.MoveStyleToFront(a);
}

void ReduceStylesToDifferences(TDoc& doc) {
  TStyleList& styles = doc.Styles;
  // All styles are resolved before any is reduced. The second loop strips properties from the
  // styles' own formats, and resolving a derived style after that would read a base already cut
  // down.
  for (int32_t i = 0; i < styles.Count(); ++i) {
    TStyle& s = styles[i];
    MakeCharFormatUndefined(s.ResolvedCharFormat);
    s.ResolvedParFormat = UndefinedParFormat();
    ResolveStyleFormats(s, &s.ResolvedCharFormat, &s.ResolvedParFormat, ResolveFlag::FromUndefined);
  }
  for (int32_t i = 0; i < styles.Count(); ++i) {
    TStyle& s = styles[i];
    const TStyle* base = styles.At(s.BasedOn);
    // A style without a base is compared with the program's defaults instead.
    TCharFormat baseChar = base ? base->ResolvedCharFormat : DefaultCharFormat();
    TParFormat basePar = base ? base->ResolvedParFormat : DefaultParFormat();
    (void)baseChar;
    // Left undefined in the base so that a style keeps its own list, level and style index even
    // where the base has equal values.
    for (TParProp p : {TParProp::Style, TParProp::List, TParProp::ListLevel})
      SetParFormatField(basePar, static_cast<int>(p), kUndefined32);
    // The own index is saved before the comparison and written back after it, so the style goes on
    // naming itself.
    const int32_t ownIndex = s.Index();
    UndefineEqualCharProps(s.CharFormat, baseChar);
    UndefineEqualParProps(s.ParFormat, basePar);
    SetParFormatField(s.ParFormat, static_cast<int>(TParProp::Style), ownIndex);
  }
}

// The reader has already turned a style's override number into its list (RTF names lists by
// override numbers); what is left is "no list" as 0 and the level. Mapping the list again
// here took a list handle for an override number.
void SettleStyleListAndOutline(TLoadContext&, TStyle& s) {
  // Languages of imported styles are dropped, except while saved searches are loading.
  if (!LoadActionFlags().LoadingSavedSearches) s.CharFormat[TCharProp::Language] = kUndefined32;
  // Outline levels count from 0, so the heading with StyleId 1 gets level 0.
  if (s.IsHeading()) SetParFormatField(s.ParFormat, static_cast<int>(TParProp::OutlineLevel), s.StyleId - 1);
  const int32_t list = GetParFormatField(s.ParFormat, TParProp::List);
  // An undefined list becomes 0, an explicit "no list", and the level is left as it is.
  if (list == kUndefined32) {
    SetParFormatField(s.ParFormat, static_cast<int>(TParProp::List), 0);
    return;
  }
  const int32_t level = GetParFormatField(s.ParFormat, TParProp::ListLevel);
  // A level outside 0 to 8, the undefined value included, falls back to the first level.
  if (s.HasListFormat())
    SetParFormatField(s.ParFormat, static_cast<int>(TParProp::ListLevel), level >= 0 && level <= 8 ? level : 0);
  else
    SetParFormatField(s.ParFormat, static_cast<int>(TParProp::ListLevel), kUndefined32);
}

bool IsRowEndParagraph(const TPar& par) { return par.Length == 1 && par.GetLastChar() == SpecialChar::RowEnd; }

// A row-end paragraph keeps only its mark: the default format and no character tags. Its
// nesting level stays: without it the mark falls out of its table, and the table
// normalisation after the fix-ups would close every row a second time.
void CleanRowEndParagraph(TPar& par) {
  // Read before the format is replaced, which would otherwise wipe it.
  const int32_t level = GetParFormatField(par.Format, TParProp::TableLevel);
  par.Format = DefaultParFormat();
  SetParFormatField(par.Format, static_cast<int>(TParProp::TableLevel), level);
  // The text is rebuilt from characters and non-property tags, so range marks and inline objects
  // survive the cleaning.
  TMemory kept;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [&](std::size_t o, std::size_t units, int32_t) {
        kept.Append(par.Text.Data() + o, units * 2);
        return true;
      },
      [&](std::size_t o, const TTag& tag, int32_t) {
        if (!IsPropertyTag(tag.Kind)) kept.Append(par.Text.Data() + o, kTagSize);
        return true;
      });
  par.Text = kept;
  par.TextChanged();
  par.RecountLength();
}

void SettleParagraphStyles(TDoc& doc) {
  for (int32_t i = doc.ParagraphCount(); i-- > 0;) {
    TPar& par = doc.Paragraph(i);
    par.CachedIndex = i;
    const TStyle* style = doc.Styles.At(GetParFormatField(par.Format, TParProp::Style));
    // A list set by the style replaces the paragraph's own list and level. The styles must have
    // been settled before this, so that the level copied is in range.
    if (style && style->HasListFormat()) {
      SetParFormatField(par.Format, static_cast<int>(TParProp::List), GetParFormatField(style->ParFormat, TParProp::List));
      SetParFormatField(par.Format, static_cast<int>(TParProp::ListLevel),
                        GetParFormatField(style->ParFormat, TParProp::ListLevel));
    }
    if (style && style->IsHeading())
      SetParFormatField(par.Format, static_cast<int>(TParProp::OutlineLevel), style->StyleId - 1);
    // Comes last because the cleaning also wipes the list and outline level just taken from the
    // style.
    if (IsRowEndParagraph(par)) CleanRowEndParagraph(par);
  }
}

// ---- legacy numbering ----

struct TLegacyMerge {
  // Maps a list to the one that took it over. The receiving list may itself be merged later, so
  // entries can form a chain.
  std::map<TObjHandle, TObjHandle> MergedInto;
  // Lists whose run reached a level above 0; MergeLegacyListNumbering clears their single-level
  // mark.
  std::set<TObjHandle> MultiLevel;
};

bool TakesPartInRun(const TAutoList& list, int32_t level) {
  // A bullet at the top level stays a list of its own, while deeper levels join whatever their
  // style.
  return level > 0 || list.Levels[0].Style < NumberStyle::Bullet;
}

// Joins neighbouring lists of one story into the list that opened the run. With lists 3, 4, 3 at
// levels 0, 1, 0, list 4's first level becomes level 1 of list 3, its paragraph moves to list 3,
// and 4 is recorded as merged into 3.
void MergeRunsOfStory(TDoc& doc, TStory story, TLegacyMerge& merge) {
  TObjHandle run = kNoObject;
  for (int32_t i = doc.GetStoryStart(story); i <= doc.GetStoryEnd(story); ++i) {
    TParFormat& f = doc.Paragraph(i).Format;
    const auto listHandle = static_cast<TObjHandle>(GetParFormatField(f, TParProp::List));
    TAutoList* list = listHandle > 0 ? doc.List(listHandle) : nullptr;
    if (!list) {
      // A paragraph without a list ends the run, so the next list starts a new one.
      run = kNoObject;
      continue;
    }
    // Brings an undefined or stray level into range before it is used as an index.
    const int32_t level = std::clamp(GetParFormatField(f, TParProp::ListLevel), 0, kListLevelCount - 1);
    // A skipped bullet does not end the run, so numbering carries on after it.
    if (!TakesPartInRun(*list, level)) continue;
    if (run == kNoObject) {
      run = listHandle;
    } else if (listHandle != run && !merge.MergedInto.count(listHandle)) {
      doc.List(run)->Levels[static_cast<std::size_t>(level)] = list->Levels[0];
      SetParFormatField(f, static_cast<int>(TParProp::List), static_cast<int32_t>(run));
      merge.MergedInto[listHandle] = run;
    }
    if (level > 0) merge.MultiLevel.insert(run);
  }
}

// Builds texts in which the character with code k stands for the number of level k. If level 0 has
// no text around it, it gives character 0 and "."; a level 1 that includes the previous and ends
// in ")" gives character 0, ".", character 1, ")".
void FinishLevelTexts(TAutoList& list) {
  String previous;
  for (int k = 0; k < list.LevelsInUse(); ++k) {
    TListLevel& level = list.Levels[static_cast<std::size_t>(k)];
    // A level without a number is passed over and leaves the previous text as it was, so the next
    // level builds on the last numbered one.
    if (!list.IsNumberedLevel(k)) continue;
    String text = k > 0 && level.IncludePrevious ? previous : String();
    String after = level.NumberTextAfter;
    // A number with no text on either side gets a full stop.
    if (level.NumberTextBefore.empty() && after.empty() && level.Style != NumberStyle::None) after = u".";
    level.LevelText = text + level.NumberTextBefore + String(1, static_cast<char16_t>(k)) + after;
    previous = level.LevelText;
  }
}

void FillEmptyLevelsFromAbove(TAutoList& list) {
  // Goes upwards, so a level just filled serves as the source for the next. From a left indent of
  // 360, two empty levels get 1080 and 1800.
  for (int k = 1; k < kListLevelCount; ++k) {
    TListLevel& level = list.Levels[static_cast<std::size_t>(k)];
    if (!level.LevelText.empty()) continue;
    level = list.Levels[static_cast<std::size_t>(k - 1)];
    const int32_t left = GetParFormatField(level.LevelFormat, TParProp::LeftIndent);
    if (left != kUndefined32)
      SetParFormatField(level.LevelFormat, static_cast<int>(TParProp::LeftIndent), left + 720);
    // A filled level shows the numbers above it too, once FinishLevelTexts has run.
    level.IncludePrevious = 1;
  }
}

// ---- note references ----

struct TNoteStyleValues {
  bool Found = false;
  // The number that character-style tags carry for this style; what it counts depends on the
  // file's format.
  int32_t Value = 0;
};

TNoteStyleValues FindReferenceStyle(TLoadContext& c, StringView name, TCharFormat& referenceFormat) {
  const TStyleList& styles = *c.ImportStyles;
  for (int32_t i = 0; i < styles.Count(); ++i) {
    const TStyle& s = styles[i];
    if (!SameNameIgnoringCase(s.Name, name)) continue;
    // Also hands the style's character format to the caller, which keeps it in the document.
    referenceFormat = s.CharFormat;
    // RTF tags hold the style's number from the file, DOC tags its style id, and the rest its
    // index in the imported list.
    if (c.Doc.Format == kFormatRtf || c.Doc.Format == kFormatEncrypted) return {true, s.SourceNumber};
    if (c.Doc.Format == kFormatDoc) return {true, s.StyleId};
    return {true, i};
  }
  return {};
}

// The byte offset of the first character-style tag with another value, field mark or the end.
std::size_t EndOfStyledRun(const TPar& par, std::size_t from, int32_t value) {
  std::size_t end = par.Text.Size();
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t o, const TTag& tag, int32_t) {
        // Passes over everything up to and including the tag that opens the run.
        if (o <= from) return true;
        // A repeated tag with the same value doesn't end the run.
        const bool otherStyle = tag.Kind == static_cast<uint8_t>(TCharProp::CharStyle) && tag.Value != value;
        if (otherStyle || IsRangeTag(tag.Kind)) {
          end = o;
          return false;
        }
        return true;
      });
  return end;
}

// Doesn't recount the paragraph's length; the callers do that once their insertions are done.
void InsertTagAt(TPar& par, std::size_t offset, TTagKind kind, int32_t value) {
  InsertFormatTag(par.Text, offset, static_cast<uint8_t>(kind), value);
  par.TextChanged();
}

// Wraps each run carrying a note-reference style in a note-number mark.
void WrapStyledRuns(TDoc& doc, TPar& par, const std::vector<int32_t>& values) {
  // Tags are brought into normal order first, since the test below looks just at the tag directly
  // before the style tag.
  par.NormalizeTags();
  for (std::size_t o = 0; o + kTagSize <= par.Text.Size();) {
    if (!IsTagAt(par.Text.Data(), par.Text.Size(), o)) {
      // Text is stored in 16-bit units, so a plain character is two bytes.
      o += 2;
      continue;
    }
    const TTag tag = ReadTagAt(par.Text.Data(), o);
    const bool styled = tag.Kind == static_cast<uint8_t>(TCharProp::CharStyle) &&
                        std::find(values.begin(), values.end(), tag.Value) != values.end();
    if (!styled) {
      o += kTagSize;
      continue;
    }
    if (o >= kTagSize && IsTagBefore(par.Text.Data(), o)) {
      const TTag before = ReadTagAt(par.Text.Data(), o - kTagSize);
      const TField* mark = before.Kind == static_cast<uint8_t>(TTagKind::RangeBegin) ? doc.RangeObjectOf(before.Value)
                                                                                      : nullptr;
      if (mark && mark->Kind == TRangeKind::NoteReference) {
        o += kTagSize;
        continue;  // already wrapped by its reference mark
      }
    }
    auto field = std::make_unique<TField>();
    field->Kind = TRangeKind::NoteOwnMark;
    const TObjHandle handle = doc.AddRangeObject(std::move(field));
    // The end is looked up before any insertion, while the offsets still match the buffer.
    const std::size_t end = EndOfStyledRun(par, o, tag.Value);
    // The later position goes in first; inserting at o first would shift the end by one tag.
    InsertTagAt(par, end, TTagKind::RangeEnd, static_cast<int32_t>(handle));
    InsertTagAt(par, o, TTagKind::RangeBegin, static_cast<int32_t>(handle));
    doc.SetModeFlag(DocMode::BookmarksRenamed, true);
    // Both marks lie before this point now, so the scan goes on behind the wrapped run and doesn't
    // meet its style tag again.
    o = end + 2 * kTagSize;
  }
  par.RecountLength();
  // The marks change the text, so the earlier layout no longer holds.
  par.Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
}

// In a note paragraph: the automatic number gets the reference style around it.
void StyleAutoNumbers(TPar& par, int32_t value) {
  par.NormalizeTags();
  for (std::size_t o = 0; o + kTagSize <= par.Text.Size(); o += 2) {
    if (!IsTagAt(par.Text.Data(), par.Text.Size(), o)) continue;
    const TTag tag = ReadTagAt(par.Text.Data(), o);
    if (tag.Kind == static_cast<uint8_t>(TTagKind::Special) && tag.Value == SpecialChar::AutoNoteNumber) {
      // The closing tag, with -1 for no character style, goes in behind the number first, so that
      // offset o still names the number when the opening tag goes in.
      InsertTagAt(par, o + kTagSize, TTagKind(static_cast<uint8_t>(TCharProp::CharStyle)), -1);
      InsertTagAt(par, o, TTagKind(static_cast<uint8_t>(TCharProp::CharStyle)), value);
      par.RecountLength();
      // One automatic number per paragraph is styled, and the scan ends there.
      return;
    }
    // The loop adds 2 itself, so this makes the whole step one tag long.
    o += kTagSize - 2;
  }
}

}  // namespace

// Gives the new index after the style at `moved` goes to the front. With moved = 3, index 3
// becomes 0, 0 to 2 become 1 to 3, and 4 stays 4. The values -1 and undefined name no style and
// pass through.
int32_t ShiftStyleIndex(int32_t index, int32_t moved) {
  if (index == moved) return 0;
  if (index == -1 || index == kUndefined32) return index;
  return index < moved ? index + 1 : index;
}

TBorder FixTableBorder(TBorder border, const TBorder* fallback) {
  // Style 0 means unset and takes the fallback. A border set to none on purpose is kept, so a
  // row's line does not reappear on it.
  if (border.Style == 0 && fallback) border = *fallback;
  // A side no one set stays unset: it draws nothing, like none, and saving leaves it out,
  // so a table comes back from a save as the file gave it.
  if (border.Style == 0 || border.Style == kBorderStyleNone) return border;
  // The table painter draws single lines only; a hairline would vanish at most zooms.
  border.Style = 1;
  // A width of 3 becomes 10 and 200 becomes 120, while 5 stays as it is.
  if (border.Width < 5) border.Width = 10;
  if (border.Width > 120) border.Width = 120;
  return border;
}

namespace {

// Files often give a table's lines only once, on the row (\trbrdr*): the cells, whose borders
// are what is drawn, take the row's outer borders on the table's outside and its inside
// borders between cells and rows.
void FixLoadedRowBorders(TTableRowFormat& f, bool firstRow, bool lastRow) {
  // The row's own borders are fixed first, so the cells below fall back on lines already in their
  // final form.
  for (TBorder& b : f.Borders) b = FixTableBorder(b, nullptr);
  auto row = [&](TTableBorder side) { return &f.Borders[static_cast<size_t>(side)]; };
  const int32_t last = f.Count() - 1;
  for (int32_t c = last; c >= 0; --c) {
    TTableCell& cell = f.Cell(c);
    const TBorder* insideV = row(TTableBorder::InsideV);
    const TBorder* insideH = row(TTableBorder::InsideH);
    // Outer sides take the row's outer border and inner ones the inside border. In a row of one
    // cell both c == 0 and c == last hold, so both of its sides are outer.
    cell.Border(TCellSide::Left) = FixTableBorder(cell.Border(TCellSide::Left), c == 0 ? row(TTableBorder::Left) : insideV);
    cell.Border(TCellSide::Top) = FixTableBorder(cell.Border(TCellSide::Top), firstRow ? row(TTableBorder::Top) : insideH);
    cell.Border(TCellSide::Right) =
        FixTableBorder(cell.Border(TCellSide::Right), c == last ? row(TTableBorder::Right) : insideV);
    cell.Border(TCellSide::Bottom) =
        FixTableBorder(cell.Border(TCellSide::Bottom), lastRow ? row(TTableBorder::Bottom) : insideH);
  }
}

void FixLoadedTableBorders(TDoc& doc) {
  // Remembers the rows already handled in any table of the document.
  std::set<const TTableRow*> fixed;
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
    if (!IsTableParagraph(doc, p)) continue;
    const TDocRange table = TableRangeOfParagraph(doc, p);
    const std::vector<TRowSpan> rows = TableRowSpans(doc, table.Start.Par);
    for (size_t r = 0; r < rows.size(); ++r) {
      TTableRow* row = rows[r].Row;
      // A row shared by two row ends is fixed once, so its cells keep the fallback of its first place.
      if (row == nullptr || !fixed.insert(row).second) continue;
      // The first and last row are told apart by position, as they alone take the row's top and
      // bottom border.
      FixLoadedRowBorders(row->Format, r == 0, r + 1 == rows.size());
    }
    // Jumps to the table's end so its paragraphs aren't handled again; max keeps the loop from
    // going backwards.
    p = std::max(p, table.End.Par);
  }
}

}  // namespace

void NormalizeLoadedTables(TLoadContext& context) {
  TDoc& doc = context.Doc;
  // Set when the reader met a table, so documents without one skip the whole scan.
  if (!doc.ModeFlag(DocMode::ReaderMetTable) || doc.ParagraphCount() == 0) return;
  // Borders first: a vertically merged cell then takes its last continuation's border as the
  // file meant it.
  FixLoadedTableBorders(doc);
  NormalizeTablesInRange(doc, 0, doc.ParagraphCount() - 1);
}

// The bookmark holds the bullet pictures in a row, and a list level names its picture by position:
// PendingPicture 2 takes the third one. The bookmark and its text go once the levels have their
// handles.
void AttachPictureBullets(TLoadContext& c) {
  TDoc& doc = c.Doc;
  UpdateRangeObjects(doc);
  TField* bookmark = FindBookmarkByName(doc, kPictureBulletsName);
  if (!bookmark) return;
  const TObjHandle handle = doc.HandleOf(bookmark);
  const TDocRange range = FieldRange(doc, handle);
  std::vector<int32_t> pictures;
  TPar& par = doc.Paragraph(range.Start.Par);
  // Only the paragraph where the bookmark starts is read, so a bookmark ending further on counts
  // up to that paragraph's end.
  const int32_t endOffset = range.End.Par == range.Start.Par ? range.End.Offset : par.Length;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t pos) {
        if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject) && pos >= range.Start.Offset && pos < endOffset)
          pictures.push_back(tag.Value);
        return true;
      });
  for (int32_t h = doc.ListHandleCount(); h >= 1; --h) {
    TAutoList* list = doc.List(static_cast<TObjHandle>(h));
    if (!list) continue;
    for (int k = 0; k < list->LevelsInUse(); ++k) {
      TListLevel& level = list->Levels[static_cast<std::size_t>(k)];
      if (!level.PicturePending) continue;
      // A position with no picture gives the level none, yet the pending mark below is cleared all
      // the same.
      if (level.PendingPicture >= 0 && level.PendingPicture < static_cast<int32_t>(pictures.size()))
        level.PictureBullet = pictures[static_cast<std::size_t>(level.PendingPicture)];
      level.PicturePending = 0;
    }
  }
  doc.PushModeFlagOn(DocMode::NoPostActions);
  // The marks go before the characters; DeleteCharsOfParagraph relies on that, and the range was
  // taken beforehand.
  RemoveField(doc, handle);
  if (range.Start.Par == range.End.Par) DeleteCharsOfParagraph(par, range.Start.Offset, range.End.Offset);
  doc.PopModeFlag();
  RescanRangeObjects(doc);
}

void ApplyStateBookmarks(TLoadContext& c) {
  TDoc& doc = c.Doc;
  UpdateRangeObjects(doc);
  doc.PushModeFlagOn(DocMode::NoPostActions);
  bool collapsed = false;
  for (TField* bookmark : Bookmarks(doc)) {
    const String name = bookmark->Code;
    const std::vector<String> lines = SplitAtUnderscores(name);
    if (StartsWith(name, kCursorPosPrefix)) {
      // "_CursorPos_12_7" splits into four parts and gives paragraph 12 and offset 7. Another
      // number of parts sets nothing, but the bookmark is still removed.
      if (lines.size() == 4) {
        c.CaretPar = NumberOr0(lines[2]);
        c.CaretOffset = NumberOr0(lines[3]);
      }
    } else if (StartsWith(name, kWritingTargetPrefix)) {
      // Five parts are needed, because the three values stand in parts 2 to 4.
      if (lines.size() == 5)
        for (int k = 0; k < 3; ++k) doc.WritingTarget[static_cast<std::size_t>(k)] = NumberOr0(lines[2 + k]);
    } else if (StartsWith(name, kCollapsedHeadingPrefix)) {
      const TDocRange range = FieldRange(doc, doc.HandleOf(bookmark));
      SetParFormatField(doc.Paragraph(range.Start.Par).Format, static_cast<int>(TParProp::Collapsed), 1);
      collapsed = true;
    } else {
      // An ordinary bookmark skips the removal below and stays in the document.
      continue;
    }
    RemoveField(doc, doc.HandleOf(bookmark));
  }
  if (collapsed) doc.SetModeFlag(DocMode::HasCollapsedHeadings, true);
  doc.PopModeFlag();
  RescanRangeObjects(doc);
}

void RenameClashingBookmarks(TLoadContext& c) {
  TDoc& doc = c.Doc;
  UpdateRangeObjects(doc);
  std::map<String, String> renamed;
  std::vector<TField*> bookmarks = Bookmarks(doc);
  for (auto it = bookmarks.rbegin(); it != bookmarks.rend(); ++it) {
    String name = (*it)->Code;
    // A false result means the name could stay as it was, so no rename is recorded.
    if (!SanitizeBookmarkName(name)) continue;
    // The old name is the key, so it must be recorded before the bookmark's code is overwritten.
    renamed[(*it)->Code] = name;
    (*it)->Code = name;
  }
  if (!renamed.empty()) {
    doc.SetModeFlag(DocMode::BookmarksRenamed, true);
    RescanRangeObjects(doc);
  }
  // The names already used where this document is to go; without them no clash is looked for.
  const std::vector<String>* target = c.Options.TargetBookmarkNames;
  if (target && !target->empty()) {
    int32_t counter = 0;
    for (TField* bookmark : bookmarks) {
      const bool clashes = std::any_of(target->begin(), target->end(), [&](const String& t) {
        return SameNameIgnoringCase(t, bookmark->Code);
      });
      if (!clashes) continue;
      // A number added by an earlier rename is stripped first, so repeated loads don't pile up
      // suffixes.
      const String fresh = NextFreeName(doc, RenameBase(bookmark->Code), counter, target);
      renamed[bookmark->Code] = fresh;
      bookmark->Code = fresh;
      // Rescanned after each rename, so the next search for a free name sees the one just given.
      RescanRangeObjects(doc);
    }
  }
  if (!renamed.empty()) RewriteBookmarkReferences(doc, renamed);
}

void DropReaderFields(TLoadContext& c) {
  for (auto it = c.FieldsToDrop.rbegin(); it != c.FieldsToDrop.rend(); ++it) {
    UpdateRangeObjects(c.Doc);
    // A field may already have gone with another one, so its handle is checked before the removal.
    if (c.Doc.RangeObjectOf(*it)) RemoveField(c.Doc, *it);
  }
  c.FieldsToDrop.clear();
}

void FixImportedStyles(TLoadContext& c) {
  TDoc& doc = c.Doc;
  // The Normal style must exist before it can be moved to the front.
  if (const TStyleManager* manager = GetStyleManager()) manager->EnsureNormalStyle(doc.Styles);
  MoveNormalStyleFirst(doc);
  // Styles that already hold just their differences from the base are not reduced.
  if (!c.StylesAreRelative) ReduceStylesToDifferences(doc);
  // Styles are settled before paragraphs, which copy their list and level from them.
  for (int32_t i = doc.Styles.Count(); i-- > 0;) SettleStyleListAndOutline(c, doc.Styles[i]);
  SettleParagraphStyles(doc);
}

void MergeLegacyListNumbering(TLoadContext& c) {
  TDoc& doc = c.Doc;
  for (int32_t h = 1; h <= doc.ListHandleCount(); ++h) {
    TAutoList* list = doc.List(static_cast<TObjHandle>(h));
    if (!list) continue;
    // Lists start out as single-level; the mark is cleared further down for those whose run went
    // deeper.
    list->SingleLevel = 1;
    // A provisional text without the number. An empty one later tells FillEmptyLevelsFromAbove
    // that the level was not given.
    for (TListLevel& level : list->Levels) level.LevelText = level.NumberTextBefore + level.NumberTextAfter;
  }
  TLegacyMerge merge;
  for (int s = 0; s < kStoryCount; ++s) MergeRunsOfStory(doc, static_cast<TStory>(s), merge);
  for (TObjHandle run : merge.MultiLevel)
    if (TAutoList* list = doc.List(run)) list->SingleLevel = 0;

  std::vector<TObjHandle> own;
  for (int32_t h = doc.ListHandleCount(); h >= 1; --h) {
    const auto handle = static_cast<TObjHandle>(h);
    TAutoList* list = doc.List(handle);
    if (!list || merge.MergedInto.count(handle)) continue;
    // Filling must come before the texts are finished, since finishing gives numbered levels a
    // text and they would no longer look empty.
    if (!list->IsSingleLevel()) FillEmptyLevelsFromAbove(*list);
    FinishLevelTexts(*list);
    own.push_back(handle);
  }
  // A single-level bullet list equal to an earlier one joins it.
  for (TObjHandle handle : own) {
    TAutoList* list = doc.List(handle);
    if (!list->IsSingleLevel() || list->Levels[0].Style <= 22) continue;
    for (int32_t e = 1; e < static_cast<int32_t>(handle); ++e) {
      const TAutoList* earlier = doc.List(static_cast<TObjHandle>(e));
      // A list already merged away can't receive another one, as it is deleted below.
      if (earlier && !merge.MergedInto.count(static_cast<TObjHandle>(e)) && list->IsEqualTo(*earlier, 0)) {
        merge.MergedInto[handle] = static_cast<TObjHandle>(e);
        break;
      }
    }
  }
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    TParFormat& f = doc.Paragraph(i).Format;
    auto list = static_cast<TObjHandle>(GetParFormatField(f, TParProp::List));
    // Follows chains: with 5 merged into 3 and 3 into 1, a paragraph of list 5 ends at list 1. The
    // count of hops is bounded, so the loop ends whatever the map holds.
    for (int hops = 0; hops < kListLevelCount && merge.MergedInto.count(list); ++hops) list = merge.MergedInto[list];
    SetParFormatField(f, static_cast<int>(TParProp::List), static_cast<int32_t>(list));
  }
  // Lists are deleted once the paragraphs have been pointed elsewhere.
  for (const auto& [gone, into] : merge.MergedInto) doc.DeleteList(gone);
}

// An indent left undefined in a list level becomes 0, so later code finds a number there.
void ClearUndefinedLevelIndents(TLoadContext& c) {
  TDoc& doc = c.Doc;
  for (int32_t h = 1; h <= doc.ListHandleCount(); ++h) {
    TAutoList* list = doc.List(static_cast<TObjHandle>(h));
    if (!list) continue;
    for (int k = 0; k < list->LevelsInUse(); ++k) {
      TParFormat& f = list->Levels[static_cast<std::size_t>(k)].LevelFormat;
      for (TParProp p : {TParProp::FirstIndent, TParProp::LeftIndent})
        if (GetParFormatField(f, p) == kUndefined32) SetParFormatField(f, static_cast<int>(p), 0);
    }
  }
}

void WrapNoteReferences(TLoadContext& c) {
  TDoc& doc = c.Doc;
  // Both look-ups run before any test, because they also store the reference formats in the
  // document.
  const TNoteStyleValues foot = FindReferenceStyle(c, u"Footnote Reference", doc.FootnoteReferenceFormat);
  const TNoteStyleValues end = FindReferenceStyle(c, u"Endnote Reference", doc.EndnoteReferenceFormat);
  if (!foot.Found && !end.Found) return;
  // Without any notes there is nothing to wrap, whatever styles the file defines.
  if (doc.StorySize(TStory::Footnotes) == 0 && doc.StorySize(TStory::Endnotes) == 0) return;
  std::vector<int32_t> values;
  const std::pair<TStory, TNoteStyleValues> stories[] = {{TStory::Footnotes, foot}, {TStory::Endnotes, end}};
  for (const auto& [story, style] : stories) {
    if (!style.Found) continue;
    values.push_back(style.Value);
    for (int32_t i = doc.GetStoryEnd(story); i >= doc.GetStoryStart(story); --i)
      StyleAutoNumbers(doc.Paragraph(i), style.Value);
  }
  // Runs after the automatic numbers got their style, so those runs are found and wrapped along
  // with the ones the file styled itself.
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) WrapStyledRuns(doc, doc.Paragraph(i), values);
  RescanRangeObjects(doc);
}

void DropCharacterStyleTags(TLoadContext& c) {
  TDoc& doc = c.Doc;
  const auto styleKind = static_cast<uint8_t>(TCharProp::CharStyle);
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    TPar& par = doc.Paragraph(i);
    bool changed = false;
    for (std::size_t o = 0; o + kTagSize <= par.Text.Size();) {
      if (!IsTagAt(par.Text.Data(), par.Text.Size(), o)) {
        o += 2;
        continue;
      }
      if (ReadTagAt(par.Text.Data(), o).Kind != styleKind) {
        o += kTagSize;
        continue;
      }
      // The offset stays put after a deletion, since the next item has moved to it; two style tags
      // in a row are both removed.
      par.Text.Delete(o, kTagSize);
      changed = true;
    }
    if (!changed) continue;
    par.TextChanged();
    par.Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
  }
}

void RunPostLoadFixups(TLoadContext& c) {
  AttachPictureBullets(c);
  // State bookmarks are read from DOC files only, and before renaming, which could alter the names
  // they are known by.
  if (c.Doc.Format == kFormatDoc) ApplyStateBookmarks(c);
  RenameClashingBookmarks(c);
  DropReaderFields(c);
  FixImportedStyles(c);
  const bool legacyFormat = c.Doc.Format == kFormatRtf || c.Doc.Format == kFormatDoc || c.Doc.Format == kFormatEncrypted;
  // Lists are merged just for formats with the old numbering, and not when the reader found list
  // overrides, as the lists are then already properly defined.
  if (!c.HasListOverrides && legacyFormat && c.Doc.ListCount() > 0) MergeLegacyListNumbering(c);
  // Follows the merge, so levels copied or filled there are covered too.
  ClearUndefinedLevelIndents(c);
  ResolveIncludePictures(c);
}

}  // namespace qlx
