/*
 * Generates a table of contents or an index as tagged text, inserts it at the start of a paragraph
 * and then lays fields over it. Both generators first let PrepareGenerationPlace delete an older
 * table, next make sure the styles exist, and only then build paragraph formats, which refer to
 * styles by index. A contents entry gets a "?" that a chained field update turns into a page
 * number; an index writes its page numbers directly and is generated again while its entries keep
 * moving. The remaining code marks index entries, changes outline levels and turns a table of
 * contents into ordinary text.
 */
#include "engine/operations/objects/ContentsAndIndex.h"
#include "platform/HookRegistry.h"

#include "engine/model/fields/BookmarkNames.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/formats/Style.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextEditing.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/NameTables.h"
#include "foundation/text/TabTables.h"
#include "platform/BaseLetters.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cwctype>
#include <memory>

namespace qlx {

namespace {

constexpr uint8_t kTocUndoName = 45;    // "Table Of Contents"
constexpr uint8_t kIndexUndoName = 63;  // "index"
constexpr int32_t kTocStyleId = 18;     // TOC n has the built-in id 18 + n
constexpr int32_t kIndexStyleId = 9;    // Index n has the built-in id 9 + n
constexpr int32_t kIndexHeadingStyleId = 33;
constexpr uint32_t kRed = 0xC0;

String Utf16Of(const std::string& s) { return platform::Utf8ToUtf16(s); }

// A built-in style the generated text needs: its id, name and indents.
struct TNeededStyle {
  int32_t Id;
  String Name;
  int32_t Left;
  int32_t First;
  // Left undefined, the level is not written into the new style at all.
  int32_t Outline = kUndefined32;
};

// The style with id 0, else the first style of the list, else -1 for a document without styles;
// callers have to handle the -1.
int32_t NormalStyleIndex(const TDoc& doc) {
  const int32_t byId = doc.Styles.IndexOfStyleId(0);
  return byId >= 0 ? byId : (doc.Styles.Count() > 0 ? 0 : -1);
}

// The id is tried before the name, so a built-in style is found even when the document calls it
// something else.
int32_t FindStyle(const TDoc& doc, const TNeededStyle& s) {
  const int32_t byId = doc.Styles.IndexOfStyleId(s.Id);
  return byId >= 0 ? byId : doc.Styles.IndexOfName(s.Name);
}

// The styles missing from the document are added in one recorded style step.
void EnsureStyles(TDoc& doc, const std::vector<TNeededStyle>& needed) {
  // New styles are added to the list held by info, and the document takes them when the operation
  // is executed. FindStyle looks in the document, so needed must not list one style twice. When
  // nothing is missing, no step is recorded.
  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  bool added = false;
  for (const TNeededStyle& s : needed) {
    if (FindStyle(doc, s) >= 0) continue;
    auto style = std::make_unique<TStyle>(&info->Styles);
    style->Name = s.Name;
    style->DisplayName = s.Name;
    style->StyleId = s.Id;
    style->BasedOn = NormalStyleIndex(doc) >= 0 ? NormalStyleIndex(doc) : kNoStyle;
    style->Next = NormalStyleIndex(doc) >= 0 ? NormalStyleIndex(doc) : 0;
    // All properties start undefined, so the style defines only the indents and the outline level
    // set below and leaves the rest to its base style.
    MakeParFormatUndefined(style->ParFormat);
    MakeCharFormatUndefined(style->CharFormat);
    SetParFormatField(style->ParFormat, TParProp::LeftIndent, s.Left);
    SetParFormatField(style->ParFormat, TParProp::FirstIndent, s.First);
    if (s.Outline != kUndefined32) SetParFormatField(style->ParFormat, TParProp::OutlineLevel, s.Outline);
    const int32_t index = info->Styles.AddStyle(std::move(style));
    info->AddChangedStyle(index);
    added = true;
  }
  if (added) Execute(std::make_unique<TFormatStyleListOperation>(doc, std::move(info)));
}

constexpr int32_t kTocTitleStyleId = 91;

THook<TTemplateStyleSource> gTemplateStyleSourceHook{"tables of contents: the styles of the document's template", THookFiller::Program};
THook<TTemplateStyleSource>& TemplateStyleSource() { return gTemplateStyleSourceHook; }

// Resolves the style's paragraph properties before reading the indent, so a value the style does
// not define itself can still be found. A missing style or an indent defined nowhere counts as 0.
int32_t EffectiveLeftIndent(const TStyleList& styles, int32_t index) {
  const TStyle* style = styles.At(index);
  if (style == nullptr) return 0;
  TParFormat resolved{};
  MakeParFormatUndefined(resolved);
  ResolveStyleFormats(*style, nullptr, &resolved, 0);
  const int32_t left = GetParFormatField(resolved, TParProp::LeftIndent);
  return left == kUndefined32 ? 0 : left;
}

// The TOC styles still missing, made from the program's defaults in one style step: a level
// takes the formats, base and next style of the level above with 240 twips more indent,
// else Normal's indent plus 240 twips a level.
void CreateMissingTocStyles(TDoc& doc, int32_t levels) {
  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  TStyleList& styles = info->Styles;
  const int32_t normal = StyleIndexOfId(styles, 0);
  bool added = false;
  // Fills the style before adding it to the list, so indices and references into the list that the
  // fill function uses still hold while it runs.
  auto addStyle = [&](int32_t id, const std::function<void(TStyle&)>& fill) {
    auto style = std::make_unique<TStyle>(&styles);
    style->Name = Utf16Of(std::string(StyleIdNames[static_cast<std::size_t>(id)]));
    style->DisplayName = style->Name;
    style->StyleId = id;
    style->BasedOn = normal >= 0 ? normal : kNoStyle;
    style->Next = normal >= 0 ? normal : 0;
    MakeParFormatUndefined(style->ParFormat);
    MakeCharFormatUndefined(style->CharFormat);
    fill(*style);
    const int32_t index = styles.AddStyle(std::move(style));
    info->AddChangedStyle(index);
    added = true;
  };
  if (StyleIndexOfId(styles, kTocTitleStyleId) < 0)
    addStyle(kTocTitleStyleId, [](TStyle& style) {
      // The title style takes the formats of the program's own.
      const TStyleManager* manager = GetStyleManager();
      const int32_t own = manager != nullptr ? manager->DefaultStyles().IndexOfStyleId(kTocTitleStyleId) : -1;
      // Without a title style of the program's own, the new one keeps its undefined formats and
      // follows its base style.
      if (own < 0) return;
      style.ParFormat = manager->DefaultStyles()[own].ParFormat;
      style.CharFormat = manager->DefaultStyles()[own].CharFormat;
      // The copied style property is an index into the program's list and would mean another style
      // in this document, so it is cleared.
      SetParFormatField(style.ParFormat, TParProp::Style, kUndefined32);
    });
  // Ascending order matters: each level looks up the one above in the list being built, including
  // one added a moment ago. If the document has only a TOC 1 with indent 0, TOC 2 gets 240 and TOC
  // 3 gets 480.
  for (int32_t n = 1; n <= levels; ++n) {
    if (StyleIndexOfId(styles, kTocStyleId + n) >= 0) continue;
    const int32_t above = n >= 2 ? StyleIndexOfId(styles, kTocStyleId + n - 1) : -1;
    addStyle(kTocStyleId + n, [&](TStyle& style) {
      if (above >= 0) {
        const TStyle& like = styles[above];
        style.ParFormat = like.ParFormat;
        style.CharFormat = like.CharFormat;
        style.BasedOn = like.BasedOn;
        style.Next = like.Next;
        SetParFormatField(style.ParFormat, TParProp::LeftIndent, EffectiveLeftIndent(styles, above) + 240);
      } else {
        SetParFormatField(style.ParFormat, TParProp::LeftIndent, EffectiveLeftIndent(styles, normal) + (n - 1) * 240);
        SetParFormatField(style.ParFormat, TParProp::FirstIndent, 0);
      }
    });
  }
  if (added) Execute(std::make_unique<TFormatStyleListOperation>(doc, std::move(info)));
}

// A paragraph format in the style (its defined paragraph properties over the defaults),
// with an own tab table when tabs is not 0.
TParFormat FormatInStyle(const TDoc& doc, int32_t styleIndex, int32_t tabs) {
  TParFormat f = DefaultParFormat();
  if (const TStyle* s = doc.Styles.At(styleIndex)) {
    TParFormat resolved{};
    ResolveStyleFormats(*s, nullptr, &resolved, 0);
    ApplyDefinedParProps(f, resolved);
  }
  // A style that was not found (-1) becomes index 0. The table level and list are set after the
  // style's properties, so a style with a list cannot number the generated paragraphs.
  SetParFormatField(f, TParProp::Style, std::max(styleIndex, 0));
  SetParFormatField(f, TParProp::TableLevel, 0);
  SetParFormatField(f, TParProp::List, 0);
  if (tabs != 0) SetParFormatField(f, TParProp::TabTable, tabs);
  return f;
}

// One right tab at the text width with the leader, interned; 0 without a tab registry.
// With columns above 0 the text is set in that many equal columns instead of the section's.
int32_t RightTabAtTextWidth(TDoc& doc, int32_t par, int32_t leader, int32_t columns = 0) {
  TTabManager* manager = GetTabManager();
  const TSection* section = doc.GetSectionOfParagraph(par);
  if (manager == nullptr || section == nullptr) return 0;
  const TPageFormat& pf = section->PageFormat;
  // A page 12240 wide with margins of 1440 leaves 9360; two columns 720 apart then give (9360 -
  // 720) / 2 = 4320 for the tab. The spacing is the section's even when the caller passes its own
  // column count.
  int32_t width = pf.PageWidth - pf.LeftMargin - pf.RightMargin;
  const int32_t count = columns > 0 ? columns : section->Columns.ColumnCount;
  if (count > 1) width = (width - (count - 1) * section->Columns.ColumnSpacing) / count;
  TTabTable table;
  // Large margins or many columns can make the width tiny or negative, hence the lower limit.
  AddTabStopParts(table, std::max(width, kMinTabPosition), static_cast<int32_t>(TTabKind::Right), leader);
  return manager->InternTable(table);
}

// The heading text an entry shows: tabs and breaks become spaces (dropped at the start),
// note marks and other objects go.
String EntryTextOf(TPar& heading) {
  String plain = heading.PlainText();
  // Drops the last unit, the paragraph mark.
  if (!plain.empty()) plain.pop_back();
  String out;
  for (char16_t c : plain) {
    // Has to come before the filter for units below 0x20, which would swallow a tab (9) and join
    // the words around it. "1", tab, "Intro" gives "1 Intro"; a leading tab gives nothing because
    // out is still empty.
    if (c == SpecialChar::Tab || c == SpecialChar::ColumnBreak || c == SpecialChar::LineBreak ||
        c == SpecialChar::PageBreak) {
      if (!out.empty()) out += u' ';
      continue;
    }
    if (c == SpecialChar::NonBreakingSpace) c = u' ';
    if (c == SpecialChar::NonBreakingHyphen) c = u'-';
    if (c < 0x20) continue;
    out += c;
  }
  return out;
}

// The object has to belong to the document first, because InsertRangeObject takes its handle.
TObjHandle AddField(TDoc& doc, uint8_t type, const String& code, const TDocPos& start, const TDocPos& end) {
  auto field = NewFieldOfType(type);
  field->Code = code;
  const TObjHandle h = doc.AddRangeObject(std::move(field));
  InsertRangeObject(doc, h, start, end);
  return h;
}

TObjHandle AddBookmark(TDoc& doc, const String& name, const TDocPos& start, const TDocPos& end) {
  const TObjHandle h = doc.AddRangeObject(NewBookmark(name));
  InsertRangeObject(doc, h, start, end);
  return h;
}

// Tries the base itself, then base_2, base_3 and so on.
String FreeBookmarkName(TDoc& doc, const String& base) {
  String name = base;
  for (int n = 2; FindBookmarkByName(doc, name) != nullptr; ++n) name = base + u"_" + Utf16Of(std::to_string(n));
  return name;
}

// The bookmark an entry links to: the first one beginning in the heading, else a new one
// over the heading's text.
String HeadingBookmark(TDoc& doc, int32_t par, int32_t& serial) {
  UpdateRangeObjects(doc);
  // A bookmark counts by its start alone, so one that runs on into later paragraphs serves as
  // well. Internal ones and those without a name are passed over.
  for (const auto& f : doc.RangeObjects())
    if (f->Kind == TRangeKind::Bookmark && f->Range.Start.Par == par && !f->Code.empty() &&
        !(f->Flags & FieldFlag::InternalBookmark))
      return f->Code;
  const TPar& heading = doc.Paragraph(par);
  // Steps over leading units 2 to 8 so that the new bookmark begins at the heading's text; the
  // bound keeps it from passing the paragraph mark.
  int32_t first = 0;
  while (first + 1 < heading.Length && heading.GetChar(first) >= 2 && heading.GetChar(first) <= 8) ++first;
  String name;
  // The caller's serial carries over from heading to heading, so the numbers already tried are not
  // tried again. If "_Toc1" is taken, this heading gets "_Toc2" and the next search starts at
  // "_Toc3".
  do name = Utf16Of("_Toc" + std::to_string(++serial));
  while (FindBookmarkByName(doc, name) != nullptr);
  AddBookmark(doc, name, TDocPos{par, first}, TDocPos{par, std::max(first, heading.Length - 1)});
  return name;
}

// The level a paragraph gets in the table: from the named styles, else from the outline
// level of its style or its own; 0 for none.
int32_t TocLevelOf(const TDoc& doc, const TPar& par, const std::vector<int32_t>& styleLevels, bool stylesNamed,
                   const TTOC_Options& options, int32_t maxLevel) {
  const int32_t style = GetParFormatField(par.Format, TParProp::Style);
  // With named styles the outline levels play no part, and a style index outside the list gives 0.
  if (stylesNamed) return style >= 0 && style < static_cast<int32_t>(styleLevels.size()) ? styleLevels[static_cast<std::size_t>(style)] : 0;
  if (const TStyle* s = doc.Styles.At(style)) {
    // Outline levels count from 0 and table levels from 1. A heading style with id 2 and no
    // outline level of its own counts as outline 1 and so gets table level 2. A style level at or
    // beyond maxLevel does not exclude the paragraph yet: its own level is still tried below.
    int32_t outline = GetParFormatField(s->ParFormat, TParProp::OutlineLevel);
    if (outline == kUndefined32 && s->IsHeading()) outline = s->StyleId - 1;
    if (outline != kUndefined32 && outline >= 0 && outline < maxLevel) return outline + 1;
  }
  const int32_t own = GetParFormatField(par.Format, TParProp::OutlineLevel);
  if (options.UseOutlineLevels && own != kUndefined32 && own >= 0 && own < maxLevel) return own + 1;
  return 0;
}

// The mark's tag has to precede the break, which carries the format of the paragraph it ends.
void AppendParagraphEnd(TMemory& text, const TParFormat& format) {
  AppendFormatTag(text, TTagKind::Special, SpecialChar::ParagraphMark);
  AppendParagraphBreak(text, format);
}

// Text with emphasis switched on for it and back to the default after it.
void AppendEmphasized(TMemory& text, StringView s, bool bold, bool italic, bool red) {
  if (bold) AppendFormatTag(text, static_cast<uint8_t>(TCharProp::Bold), 1);
  if (italic) AppendFormatTag(text, static_cast<uint8_t>(TCharProp::Italic), 1);
  if (red) AppendFormatTag(text, static_cast<uint8_t>(TCharProp::Color), static_cast<int32_t>(kRed));
  AppendTextUnits(text, s);
  // Switched off in the reverse order, so text appended afterwards starts from the defaults again.
  if (red) AppendFormatTag(text, static_cast<uint8_t>(TCharProp::Color), DefaultCharFormat()[TCharProp::Color]);
  if (italic) AppendFormatTag(text, static_cast<uint8_t>(TCharProp::Italic), 0);
  if (bold) AppendFormatTag(text, static_cast<uint8_t>(TCharProp::Bold), 0);
}

// Where generated text goes: the caret (or the given position) at the start of its
// paragraph; an existing field of the type there is removed with its text first, and its
// code comes back.
struct TGenerationPlace {
  TDocPos At{};
  bool Replaced = false;
  bool LeavesParagraph = true;  // the replaced text left its last paragraph's mark behind
  String OldCode;
};

// Page and paragraph positions taken before this call may be stale after it, since the old table's
// text is deleted. The returned position has offset 0, so generated text starts a paragraph of its
// own.
TGenerationPlace PrepareGenerationPlace(TDoc& doc, TDocPos pos, uint8_t type) {
  TGenerationPlace place;
  pos.Par = std::clamp(pos.Par, 0, doc.ParagraphCount() - 1);
  pos.Offset = std::clamp(pos.Offset, 0, std::max(0, doc.Paragraph(pos.Par).Length - 1));
  UpdateRangeObjects(doc);
  TDocPos probe = pos;
  TField* old = FindFieldOfTypeAt(doc, probe, type);
  // A caret directly behind a field, where PutCaretAfter can leave it, may not count as inside it,
  // so the position one to the left is tried as well.
  if (old == nullptr && probe.Offset > 0) {
    --probe.Offset;
    old = FindFieldOfTypeAt(doc, probe, type);
  }
  if (old != nullptr) {
    const TObjHandle h = doc.HandleOf(old);
    const TDocRange range = FieldRange(doc, h);
    // The code and the range are copied out first, because the field object is removed below.
    place.OldCode = old->Code;
    place.Replaced = true;
    RemoveField(doc, h);
    // Generated text set in a section of its own (an index in columns) ends with that
    // section's break: the break goes with the text, so that no empty section stays
    // behind, and no paragraph of the old text is left over.
    TDocPos end = range.End;
    // Moving the end to the start of the next paragraph takes the break along with the text. That
    // is done only if the next paragraph exists and belongs to the same story; otherwise the last
    // mark stays and LeavesParagraph remains true.
    const int32_t last = end.Par;
    if (FinalMarkOf(doc, last) == SpecialChar::SectionBreak && last + 1 < doc.ParagraphCount() &&
        doc.GetStoryOfParagraph(last + 1) == doc.GetStoryOfParagraph(last)) {
      end = TDocPos{last + 1, 0};
      place.LeavesParagraph = false;
    }
    // Starts at offset 0 of the field's first paragraph, so anything in front of the field in that
    // paragraph goes too.
    DeleteText(doc, nullptr, TDocPos{range.Start.Par, 0}, end, 0);
    pos = TDocPos{range.Start.Par, 0};
  }
  pos.Offset = 0;
  place.At = pos;
  return place;
}

// The empty paragraph a replaced table leaves behind it goes.
void DropLeftoverParagraph(TDoc& doc, int32_t par) {
  // Deletes only a paragraph that holds nothing but its mark. The last paragraph of the document
  // stays, and so does one whose successor belongs to another story.
  if (par < doc.ParagraphCount() - 1 && doc.Paragraph(par).Length <= 1 &&
      doc.GetStoryOfParagraph(par) == doc.GetStoryOfParagraph(par + 1))
    DeleteText(doc, nullptr, TDocPos{par, 0}, TDocPos{par + 1, 0}, 0);
}

void PutCaretAfter(TDoc& doc, const TDocPos& pos) {
  // The caret is stored both in the document and in the post actions of the running step, so the
  // two agree when the step is finished.
  doc.Caret = pos;
  CurrentPostActions(doc).Caret = pos;
  doc.Selection().Clear();
  KeepCaretAfterStep(doc, false);
}

// ---- index ----

struct TIndexPageRecord {
  // Page indices counting from 0. First and Last differ only for an entry whose bookmark spans
  // several pages; Pos settles the order of entries on the same pages.
  int32_t First = 0;
  int32_t Last = 0;
  TDocPos Pos{};
  bool Bold = false;
  bool Italic = false;
};

// Key is the normalised text used to recognise identical entries; Levels holds its parts, trimmed,
// and is never empty for a collected entry.
struct TIndexEntry {
  String Key;
  std::vector<String> Levels;
  TIndexPageRecord Page;
  String CrossReference;
  String BadBookmark;  // an "\r" bookmark that does not exist
};

// "Animals: Cats" gives "Animals" and "Cats". The last part is added even when it is empty, so
// callers may use front() and back() without a check.
std::vector<String> SplitKey(const String& key) {
  std::vector<String> out;
  String part;
  for (char16_t c : key) {
    if (c == u':') {
      out.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  out.push_back(part);
  for (String& s : out) {
    while (!s.empty() && s.front() == u' ') s.erase(s.begin());
    while (!s.empty() && s.back() == u' ') s.pop_back();
  }
  return out;
}

// Doubled colons shrink to one and outer colons go: ":a:::b:" becomes "a:b". A key made of colons
// alone becomes empty, and CollectEntries drops it.
String NormalizedKey(String key) {
  for (std::size_t at; (at = key.find(u"::")) != String::npos;) key.erase(at, 1);
  while (!key.empty() && key.front() == u':') key.erase(key.begin());
  while (!key.empty() && key.back() == u':') key.pop_back();
  return key;
}

int CompareKeys(uint16_t language, const std::vector<String>& a, const std::vector<String>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (const int c = platform::CompareStringsForLanguage(language, a[i], b[i], false); c != 0) return c;
  // When one key is the beginning of the other, the shorter comes first, so "Animals" precedes
  // "Animals:Cats" and sub-entries follow their main entry.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

// Turns a page index into the printed number, in the number format of the page's section, or
// format 0 when no section is known.
String PageText(TDoc& doc, TFieldContext& context, int32_t page) {
  TSection* section = context.Pages != nullptr ? context.Pages->SectionOfPage(doc, page) : nullptr;
  const int32_t number = PageNumberOfPage(doc, context, page, section);
  return FormatNumber(number, section != nullptr ? section->PageNumberFormat : 0);
}

std::vector<TIndexEntry> CollectEntries(TDoc& doc, TFieldContext& context, const TIndexOptions& options) {
  std::vector<TIndexEntry> out;
  UpdateRangeObjects(doc);
  // A bookmark name that is not found gives no limit, so entries from the whole collection are
  // taken.
  const TField* limit = options.Bookmark.empty() ? nullptr : FindBookmarkByName(doc, options.Bookmark);
  const TDocRange limitRange = limit != nullptr ? FieldRange(doc, doc.HandleOf(limit)) : TDocRange{};
  String wantedType = platform::ToLower(options.EntryType);
  for (TObjHandle h : CollectIndexEntries(doc, false)) {
    const TField* field = doc.RangeObjectOf(h);
    if (field == nullptr) continue;
    const TXEOptions xe = ParseXEFieldCode(field->Code);
    String type = platform::ToLower(xe.EntryType);
    // The type "i." stands for the plain index: it is treated like an entry without a type and
    // matches options that name none.
    if (type == u"i.") type.clear();
    if (type != wantedType) continue;
    const TDocRange range = FieldRange(doc, h);
    // Judged by where the entry starts; a start exactly on either end of the bookmark is still
    // inside.
    if (limit != nullptr && (ComparePos(range.Start, limitRange.Start) < 0 || ComparePos(range.Start, limitRange.End) > 0))
      continue;
    TIndexEntry e;
    e.Key = NormalizedKey(xe.Entry);
    if (e.Key.empty()) continue;
    e.Levels = SplitKey(e.Key);
    // Without pagination each entry is put on page index 0.
    const int32_t page = context.Pages != nullptr ? std::max(0, context.Pages->PageOfPos(range.Start)) : 0;
    e.Page = TIndexPageRecord{page, page, range.Start, xe.Bold != 0, xe.Italic != 0};
    e.CrossReference = xe.CrossReference;
    if (!xe.Bookmark.empty()) {
      if (const TField* mark = FindBookmarkByName(doc, xe.Bookmark); mark != nullptr && context.Pages != nullptr) {
        // The entry refers to all pages its bookmark covers instead of the page it stands on; the
        // maximum keeps Last from falling below First.
        const TDocRange r = FieldRange(doc, doc.HandleOf(mark));
        e.Page.First = std::max(0, context.Pages->PageOfPos(r.Start));
        e.Page.Last = std::max(e.Page.First, context.Pages->PageOfPos(r.End));
      } else {
        e.BadBookmark = xe.Bookmark;
      }
    }
    out.push_back(std::move(e));
  }
  return out;
}

// The references of one key: pages joined by ", ", ranges with "-", then cross-references.
void AppendReferences(TDoc& doc, TFieldContext& context, TMemory& text, std::vector<const TIndexEntry*>& run,
                      uint16_t language) {
  std::vector<TIndexPageRecord> pages;
  std::vector<String> crossRefs;
  std::vector<std::pair<String, int32_t>> errors;
  // Each entry lands in one group only: a cross-reference wins over a bad bookmark, and both
  // suppress the entry's page number.
  for (const TIndexEntry* e : run) {
    if (!e->CrossReference.empty()) crossRefs.push_back(e->CrossReference);
    else if (!e->BadBookmark.empty()) errors.push_back({e->BadBookmark, e->Page.First + 1});
    else pages.push_back(e->Page);
  }
  std::sort(pages.begin(), pages.end(), [](const TIndexPageRecord& a, const TIndexPageRecord& b) {
    if (a.First != b.First) return a.First < b.First;
    if (a.Last != b.Last) return a.Last < b.Last;
    return ComparePos(a.Pos, b.Pos) < 0;
  });
  bool first = true;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Equal page ranges are neighbours after sorting, so comparing with the previous record is
    // enough. The first of them in document order remains, and its bold and italic decide the look
    // of the number.
    if (i > 0 && pages[i].First == pages[i - 1].First && pages[i].Last == pages[i - 1].Last) continue;
    if (!first) AppendTextUnits(text, u", ");
    // The flag is shared by all three loops, so a separator is written before everything except
    // the very first reference of the line.
    first = false;
    String number = PageText(doc, context, pages[i].First);
    if (pages[i].Last != pages[i].First) number += u"-" + PageText(doc, context, pages[i].Last);
    AppendEmphasized(text, number, pages[i].Bold, pages[i].Italic, false);
  }
  std::sort(crossRefs.begin(), crossRefs.end());
  for (const String& ref : crossRefs) {
    if (!first) AppendTextUnits(text, u". ");
    first = false;
    // The low ten bits of a Windows language id are the primary language: 9 is English and 12 is
    // French. The lead word is only set in italics where the reference already begins with it; it
    // is not added.
    const uint16_t primary = language & 0x3FF;
    const String lead = primary == 9 ? u"See " : (primary == 12 ? u"Voir " : u"");
    if (!lead.empty() && ref.rfind(lead, 0) == 0) {
      AppendEmphasized(text, lead, false, true, false);
      AppendTextUnits(text, StringView(ref).substr(lead.size()));
    } else {
      AppendTextUnits(text, ref);
    }
  }
  for (const auto& [name, page] : errors) {
    if (!first) AppendTextUnits(text, u". ");
    first = false;
    AppendEmphasized(text,
                     u"Error: invalid bookmark \"" + name + u"\" in entry on page " + Utf16Of(std::to_string(page)) + u"!",
                     true, false, true);
  }
}

// The letter an entry files under: its first character in capitals, reduced to its base
// letter, so accented and plain words share one heading.
String HeadingLetter(const String& key) {
  if (key.empty()) return {};
  // Cut to one unit a second time, in case the capital form is longer than the letter.
  const String upper = platform::ToUpper(StringView(key).substr(0, 1)).substr(0, 1);
  return String(1, platform::BaseLetterOf(upper.front()));
}

}  // namespace

// Uses the same normalising, splitting and comparing as the generator, so a list sorted with it
// follows the order of the index.
int CompareIndexEntryCodes(uint16_t language, StringView a, StringView b) {
  return CompareKeys(language, SplitKey(NormalizedKey(ParseXEFieldCode(a).Entry)),
                     SplitKey(NormalizedKey(ParseXEFieldCode(b).Entry)));
}

// Falls back to the language of the document's first character, and to 0 when there are no
// paragraphs.
uint16_t IndexSortLanguage(const TDoc& doc) {
  if (doc.DefaultLanguage != 0) return static_cast<uint16_t>(doc.DefaultLanguage);
  return doc.ParagraphCount() > 0 ? static_cast<uint16_t>(doc.Paragraph(0).CharFormatAt(0)[TCharProp::Language]) : 0;
}

void SetTemplateStyleSource(TTemplateStyleSource source) { TemplateStyleSource() = std::move(source); }

void EnsureTocStyles(TDoc& doc, const String& formatsTemplate, int32_t levels, bool regenerate) {
  levels = std::clamp(levels, 1, 9);
  std::vector<int32_t> ids{kTocTitleStyleId};
  for (int32_t n = 1; n <= levels; ++n) ids.push_back(kTocStyleId + n);
  // Styles are sought in up to three places in turn: the named template, unless the table is being
  // regenerated, then the source's answer to an empty template name, and last the program's
  // defaults for what is still missing. Without a source only the defaults are used.
  if (const TTemplateStyleSource& source = TemplateStyleSource().Get()) {
    if (!regenerate && !formatsTemplate.empty())
      source(doc, formatsTemplate, [&](const TDoc& t) { ImportStylesById(doc, t, ids, true); });
    source(doc, String(), [&](const TDoc& t) { ImportStylesById(doc, t, ids, false); });
  }
  CreateMissingTocStyles(doc, levels);
}

void GenerateTableOfContents(TDoc& doc, StringView code, const String& formatsTemplate) {
  // The table goes to the paragraph where the selection ends, or to the caret's paragraph when
  // nothing is selected.
  TDocPos pos = doc.Caret;
  if (doc.Selection().GetCount() > 0) {
    TDocRange bounds;
    doc.Selection().GetBoundingRange(bounds);
    if (!IsRangeEmpty(bounds)) pos = doc.Selection().LastRange().End;
  }
  // Runs before the headings are gathered, because deleting the old table shifts the paragraph
  // numbers behind it.
  const TGenerationPlace place = PrepareGenerationPlace(doc, pos, static_cast<uint8_t>(TFieldType::Toc));
  // A table regenerated in place keeps its own code unless new options were given.
  const String fieldCode =
      !code.empty() ? String(code) : place.Replaced ? place.OldCode : String(kDefaultTocCode);
  const TTOC_Options options = ParseTOCFieldCode(fieldCode);
  // Levels: from the named styles, else the outline levels below N.
  std::vector<int32_t> styleLevels;
  // Names count only if the list could be parsed and gives at least one style a level above 0. A
  // list that fails this test switches to outline levels, with a depth of 3.
  const bool stylesNamed = !options.StyleList.empty() && doc.Styles.ParseTOCStyleLevels(options.StyleList, styleLevels) &&
                           std::any_of(styleLevels.begin(), styleLevels.end(), [](int32_t l) { return l > 0; });
  int32_t maxLevel = stylesNamed ? *std::max_element(styleLevels.begin(), styleLevels.end())
                                 : (options.StyleList.empty() ? options.Levels : 3);
  maxLevel = std::clamp(maxLevel, 1, 9);
  // Scope: the main text, or the bookmark's paragraphs.
  int32_t from = doc.GetStoryStart(TStory::Main), to = doc.GetStoryEnd(TStory::Main);
  bool unknownBookmark = false;
  if (!options.Bookmark.empty()) {
    if (TField* mark = FindBookmarkByName(doc, options.Bookmark)) {
      const TDocRange r = FieldRange(doc, doc.HandleOf(mark));
      // Whole paragraphs are taken, even where the bookmark begins or ends in the middle of one;
      // to is inclusive.
      from = r.Start.Par;
      to = r.End.Par;
    } else {
      unknownBookmark = true;
    }
  }
  struct THeading {
    int32_t Par;
    int32_t Level;
  };
  std::vector<THeading> headings;
  if (!unknownBookmark)
    for (int32_t p = from; p <= to; ++p) {
      TPar& par = doc.Paragraph(p);
      const int32_t level = TocLevelOf(doc, par, styleLevels, stylesNamed, options, maxLevel);
      // A paragraph with nothing but its mark is left out, unless a list label gives it something
      // to show.
      if (level <= 0 || (par.Length <= 1 && !par.HasListLabel())) continue;
      headings.push_back({p, std::min(level, 9)});
    }
  const TStory story = doc.GetStoryOfParagraph(place.At.Par);
  TMemory text;
  int32_t parCount = 0;
  std::vector<String> names;
  std::vector<int32_t> entryLengths;
  int32_t titleParagraphs = 0;
  // A table without headings still gets one paragraph, a red message, and the field around it
  // below, so it can be found and generated again later.
  if (headings.empty()) {
    String message = unknownBookmark ? u"The \"" + options.Bookmark + u"\" bookmark could not be found in this document."
                     : !options.Bookmark.empty()
                         ? u"No heading paragraphs can be found in the document fragment marked with bookmark \"" +
                               options.Bookmark + u"\"."
                         : String(u"No heading paragraphs can be found in this document.");
    if (!unknownBookmark)
      message += u" Please create headings by applying outline styles (" +
                 String(stylesNamed ? options.StyleList : u"commonly \"Heading 1\", \"Heading 2\", etc") + u").";
    AppendEmphasized(text, message, true, false, true);
    AppendParagraphEnd(text, FormatInStyle(doc, NormalStyleIndex(doc), 0));
    parCount = 1;
  } else {
    // Styles are made for every level up to maxLevel, also for those no heading uses at present.
    int32_t deepest = maxLevel;
    for (const THeading& h : headings) deepest = std::max(deepest, h.Level);
    EnsureTocStyles(doc, formatsTemplate, std::min(deepest, 9), place.Replaced);
    // "\e" gives the table a title paragraph of its own, in the TOC Title style.
    if (options.HasSeparator && !options.Separator.empty()) {
      AppendTextUnits(text, options.Separator);
      AppendParagraphEnd(text, FormatInStyle(doc, FindStyle(doc, {kTocTitleStyleId, u"TOC Title", 0, 0}), 0));
      ++parCount;
      ++titleParagraphs;
    }
    int32_t serial = 0;
    // names, entryLengths and the entry paragraphs run in the order of headings; the loop that
    // adds the fields relies on equal indices.
    for (const THeading& h : headings) names.push_back(HeadingBookmark(doc, h.Par, serial));
    // A tab table is needed only for right-aligned page numbers; an unset leader (0) is passed as
    // 1.
    const int32_t tabs = options.PageNumbers && options.RightAligned
                             ? RightTabAtTextWidth(doc, place.At.Par, options.Leader == 0 ? 1 : options.Leader)
                             : 0;
    for (const THeading& h : headings) {
      TPar& heading = doc.Paragraph(h.Par);
      String entry = heading.GetListLabelText() + EntryTextOf(heading);
      // Measured before the separator and number are appended, because the field positions below
      // are counted from it.
      entryLengths.push_back(static_cast<int32_t>(entry.size()));
      AppendTextUnits(text, entry);
      if (options.PageNumbers) {
        // Exactly one unit, a tab or a space, separates the entry from its "?". For "Intro"
        // (length 5) the tab is unit 5 and the "?" unit 6, which is what the PAGEREF range from
        // length + 1 to length + 2 covers.
        if (options.RightAligned) AppendFormatTag(text, TTagKind::Special, SpecialChar::Tab);
        else AppendTextUnits(text, u" ");
        AppendTextUnits(text, u"?");
      }
      const TNeededStyle style{kTocStyleId + h.Level, Utf16Of("TOC " + std::to_string(h.Level)), 0, 0};
      AppendParagraphEnd(text, FormatInStyle(doc, FindStyle(doc, style), tabs));
      ++parCount;
    }
  }
  InsertTextAt(doc, text, place.At, 0, story, parCount);
  const int32_t first = place.At.Par;
  const int32_t last = first + parCount - 1;
  // Links and page references on the entries.
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The title paragraph, if there is one, shifts the entries: with first 10 and a title, entry 2
    // is paragraph 13.
    const auto e = first + titleParagraphs + static_cast<int32_t>(i);
    const int32_t length = entryLengths[i];
    if (options.PageNumbers)
      AddField(doc, static_cast<uint8_t>(TFieldType::PageRef), u"PAGEREF " + names[i] + u" \\h", TDocPos{e, length + 1},
               TDocPos{e, length + 2});
    // Added after the page reference, whose fixed positions it could otherwise shift. The
    // paragraph's length is read anew here, so the link spans the entry together with the field
    // already in it.
    AddField(doc, static_cast<uint8_t>(TFieldType::Hyperlink), BuildHyperlinkFieldCode(u"", names[i], u""), TDocPos{e, 0},
             TDocPos{e, doc.Paragraph(e).Length - 1});
  }
  // Computed once the entry fields are in, so that the contents field encloses the whole last
  // entry.
  const TDocPos end{last, doc.Paragraph(last).Length - 1};
  AddField(doc, static_cast<uint8_t>(TFieldType::Toc), fieldCode, TDocPos{first, 0}, end);
  // The paragraph behind the new table is the one the old table left; it is dropped only if it is
  // empty.
  if (place.Replaced && place.LeavesParagraph) DropLeftoverParagraph(doc, last + 1);
  String mark = u"_Table Of Contents";
  SanitizeBookmarkName(mark);
  AddBookmark(doc, FreeBookmarkName(doc, mark), TDocPos{first, 0}, end);
  PutCaretAfter(doc, end);
}

// Removes the fields and leaves their text, so the table stays as ordinary text that is no longer
// updated. Only fields are collected, so a bookmark over the table stays. False when the caret is
// not in a table of contents.
bool DeactivateTableOfContents(TDoc& doc) {
  UpdateRangeObjects(doc);
  TField* toc = FindFieldOfTypeAt(doc, doc.Caret, static_cast<uint8_t>(TFieldType::Toc));
  if (toc == nullptr) return false;
  // The handle is taken before the inner fields are removed, and the table's own field goes last.
  const TObjHandle tocHandle = doc.HandleOf(toc);
  const TDocRange range = FieldRange(doc, tocHandle);
  std::vector<TField*> inside;
  CollectFieldsInRange(doc, nullptr, range, inside, 255, static_cast<int>(TRangeKind::Field));
  for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
    const uint8_t type = (*it)->Type;
    if (*it != toc && (type == static_cast<uint8_t>(TFieldType::PageRef) || type == static_cast<uint8_t>(TFieldType::Hyperlink)))
      RemoveField(doc, doc.HandleOf(*it));
  }
  RemoveField(doc, tocHandle);
  KeepCaretAfterStep(doc, true);
  return true;
}

// Levels 0 to 8 are headings and 9 is body text. The paragraph's own level wins, then the first
// one defined along the chain of base styles; a level defined nowhere or out of range gives 9.
int32_t ParagraphOutlineLevel(const TDoc& doc, const TPar& par) {
  int32_t level = GetParFormatField(par.Format, TParProp::OutlineLevel);
  const TStyle* style = doc.Styles.At(GetParFormatField(par.Format, TParProp::Style));
  // A chain of based-on styles is followed a bounded number of steps (a hostile file may loop it).
  for (int step = 0; level == kUndefined32 && style != nullptr && step < 16; ++step) {
    level = GetParFormatField(style->ParFormat, TParProp::OutlineLevel);
    style = style->BasedOn == kNoStyle ? nullptr : doc.Styles.At(style->BasedOn);
  }
  return level == kUndefined32 || level < 0 || level > 9 ? 9 : level;
}

namespace {

// A custom style named for its level ("Chapter 2" at level 1): the style of the same name
// ending in the digit of the new level, when the document has it and it stands at that level;
// -1 otherwise.
int32_t LevelSiblingStyle(TDoc& doc, const TStyle& style, int32_t currentLevel, int32_t newLevel) {
  if (currentLevel < 0 || currentLevel > 8 || newLevel < 0 || newLevel > 8) return -1;
  const String& name = style.Name.empty() ? style.DisplayName : style.Name;
  // The last character has to match the current level: "Chapter 2" at level 1 fits, as '1' + 1 is
  // '2', and for level 0 the sibling is "Chapter 1".
  if (name.size() < 2 || name.back() != static_cast<char16_t>(u'1' + currentLevel)) return -1;
  String siblingName = name;
  siblingName.back() = static_cast<char16_t>(u'1' + newLevel);
  const int32_t index = doc.Styles.IndexOfName(siblingName);
  const TStyle* sibling = doc.Styles.At(index);
  // The sibling must define the new level itself; an inherited level does not count.
  if (sibling == nullptr || GetParFormatField(sibling->ParFormat, TParProp::OutlineLevel) != newLevel) return -1;
  return index;
}

}  // namespace

// The style of the first paragraph decides for the whole range. A fitting style is applied where
// there is one, and the level is then set directly too, unless the first paragraph carries no
// level of its own.
void SetParagraphOutlineLevel(TDoc& doc, int32_t first, int32_t last, int32_t level) {
  first = std::clamp(first, 0, doc.ParagraphCount() - 1);
  last = std::clamp(last, first, doc.ParagraphCount() - 1);
  level = std::clamp(level, 0, 9);
  const TPar& par = doc.Paragraph(first);
  const TStyle* style = doc.Styles.At(GetParFormatField(par.Format, TParProp::Style));
  const TFormatTarget target = TFormatTarget::OfRange(first, 0, last, doc.Paragraph(last).Length);
  // For body text, a heading style or a style with another outline level gives way to Normal;
  // level 9 is then also set on the paragraphs by the request at the end.
  if (level == 9) {
    const int32_t styleOutline = style != nullptr ? GetParFormatField(style->ParFormat, TParProp::OutlineLevel) : kUndefined32;
    if ((style != nullptr && style->IsHeading()) || (styleOutline != kUndefined32 && styleOutline != 9))
      ApplyStyleToTarget(doc, target, std::max(NormalStyleIndex(doc), 0), false);
  } else if (style != nullptr && style->IsHeading()) {
    // Level 2 means "heading 3" with id 3. If the document lacks that style it is created with its
    // outline level, and then looked up again for its index.
    const TNeededStyle heading{level + 1, Utf16Of("heading " + std::to_string(level + 1)), 0, 0, level};
    int32_t index = FindStyle(doc, heading);
    if (index < 0) {
      EnsureStyles(doc, {heading});
      index = FindStyle(doc, heading);
    }
    if (index >= 0) ApplyStyleToTarget(doc, target, index, false);
    // A heading paragraph carries its style's level as its own too (a loaded file gives it
    // one), and its own level wins over the style's: left behind, the old level would stay.
    if (GetParFormatField(doc.Paragraph(first).Format, TParProp::OutlineLevel) == kUndefined32) return;
  } else if (style != nullptr) {
    // "Chapter 2" promoted to the first level becomes "Chapter 1", not a Chapter 2 paragraph
    // carrying another level of its own.
    const int32_t own = GetParFormatField(par.Format, TParProp::OutlineLevel);
    const int32_t current = own != kUndefined32 ? own : GetParFormatField(style->ParFormat, TParProp::OutlineLevel);
    const int32_t sibling = LevelSiblingStyle(doc, *style, current, level);
    if (sibling >= 0) {
      ApplyStyleToTarget(doc, target, sibling, false);
      if (GetParFormatField(doc.Paragraph(first).Format, TParProp::OutlineLevel) == kUndefined32) return;
    }
  }
  // Everything but the outline level is undefined in the request, so the paragraphs' other
  // properties stay as they are.
  TParFormat request = UndefinedParRequest();
  SetParFormatField(request, TParProp::OutlineLevel, level);
  FormatParagraphs(doc, target, request);
}

void GenerateIndex(TDoc& doc, StringView code, TFieldContext& context) {
  TDocPos pos = doc.Caret;
  if (doc.Selection().GetCount() > 0) {
    TDocRange bounds;
    doc.Selection().GetBoundingRange(bounds);
    // The index goes to where the selection starts, unlike the table of contents.
    if (!IsRangeEmpty(bounds)) pos = doc.Selection().GetRange(0).Start;
  }
  // Collecting the entries asks for the page of each one, so the pagination has to reach the end
  // of the document first.
  if (context.Pages != nullptr) context.Pages->PaginateToEnd();
  const TGenerationPlace place = PrepareGenerationPlace(doc, pos, static_cast<uint8_t>(TFieldType::Index));
  const String fieldCode = String(code.empty() && place.Replaced ? StringView(place.OldCode) : code);
  TIndexOptions options = ParseIndexFieldCode(fieldCode);
  // Taken from the options, else from the document, else from the first character at the insertion
  // point. It decides the sort order and the wording of the references.
  uint16_t language = static_cast<uint16_t>(options.Language != 0 ? options.Language : doc.DefaultLanguage);
  if (language == 0)
    language = static_cast<uint16_t>(doc.Paragraph(place.At.Par).CharFormatAt(0)[TCharProp::Language]);
  // Keys, sorted level by level in the language's order; identical keys are one line.
  std::vector<TIndexEntry> entries = CollectEntries(doc, context, options);
  // Stable, so entries with equal keys keep the order in which they were collected.
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const TIndexEntry& a, const TIndexEntry& b) { return CompareKeys(language, a.Levels, b.Levels) < 0; });
  int32_t depth = 0;
  // Run-in sub-entries share their main entry's paragraph: Index 1 is the only style used.
  if (!options.RunIn)
    for (const TIndexEntry& e : entries) depth = std::max(depth, static_cast<int32_t>(e.Levels.size()) - 1);
  // A key such as "a:b:c" has depth 2 and needs Index 1 to 3; with deeper keys the count ends at
  // 9.
  const int32_t styles = std::min(depth, 8) + 1;
  std::vector<TNeededStyle> needed;
  if (!entries.empty()) {
    // The hanging indent sets wrapped lines in by 240: Index 2 has left 480 and first line -240,
    // so it starts at 240 and continues at 480.
    for (int32_t n = 1; n <= styles; ++n)
      needed.push_back({kIndexStyleId + n, Utf16Of("Index " + std::to_string(n)), 240 * n, -240});
    if (options.Headings) needed.push_back({kIndexHeadingStyleId, u"Index Heading", 0, 0});
    EnsureStyles(doc, needed);
  }
  // Columns: the index is a continuous section of its own, between two breaks.
  const bool inColumns = options.Columns > 0 && !IsTableParagraph(doc, place.At.Par) &&
                         doc.GetStoryOfParagraph(place.At.Par) == TStory::Main;
  const int32_t columns = inColumns ? std::min(options.Columns, 4) : 0;
  const int32_t tabs =
      options.TabSeparator && !options.RunIn ? RightTabAtTextWidth(doc, place.At.Par, options.Leader, columns) : 0;
  // Level counts from 0, so level 0 is set in Index 1; levels beyond the ninth share Index 9.
  auto styleFormat = [&](int32_t level) {
    const int32_t n = std::clamp(level + 1, 1, 9);
    return FormatInStyle(doc, FindStyle(doc, {kIndexStyleId + n, Utf16Of("Index " + std::to_string(n)), 0, 0}), tabs);
  };
  TMemory text;
  int32_t parCount = 0;
  if (inColumns) {
    // This break separates the text before the index from it; its paragraph is counted in parCount
    // like any other.
    AppendSectionBreak(doc, text, place.At.Par, SectionBreak::Continuous, true);
    AppendParagraphBreak(text, FormatInStyle(doc, NormalStyleIndex(doc), 0));
    ++parCount;
  }
  if (entries.empty()) {
    AppendEmphasized(text, u"No index entries found.", true, false, true);
    AppendParagraphEnd(text, FormatInStyle(doc, NormalStyleIndex(doc), 0));
    parCount = 1;
  }
  // Identical keys are one line, their references joined.
  struct TKeyGroup {
    // Points into entries, which must therefore not be changed or sorted again once the groups
    // exist.
    const TIndexEntry* First = nullptr;
    std::vector<const TIndexEntry*> Entries;
  };
  std::vector<TKeyGroup> groups;
  for (const TIndexEntry& e : entries) {
    // Only the last group is compared, which works because sorting has put identical keys next to
    // each other.
    if (groups.empty() || groups.back().First->Key != e.Key) groups.push_back({&e, {}});
    groups.back().Entries.push_back(&e);
  }
  const bool french = (language & 0x3FF) == 12;
  String previousLetter;
  auto headingFor = [&](const TIndexEntry& e) {
    if (!options.Headings) return;
    const String letter = HeadingLetter(e.Levels.front());
    // A heading is written only when the letter changes from one main entry to the next.
    if (letter == previousLetter) return;
    AppendTextUnits(text, letter);
    AppendParagraphEnd(text, FormatInStyle(doc, FindStyle(doc, {kIndexHeadingStyleId, u"Index Heading", 0, 0}), 0));
    ++parCount;
    previousLetter = letter;
  };
  if (options.RunIn) {
    // One paragraph per main entry: its sub-entries follow on the same line, each with its
    // own references.
    for (std::size_t g = 0; g < groups.size();) {
      const String& first = groups[g].First->Key;
      String prefix = first + (french ? u" :" : u":");
      // Cuts behind the first colon: "Animals:Cats" gives the prefix "Animals:". Each candidate
      // key gets a colon before the comparison, so "Animals2" does not match while "Animals:Dogs"
      // does.
      prefix.resize(prefix.find(u':') + 1);
      std::size_t end = g + 1;
      while (end < groups.size() && (groups[end].First->Key + u":").starts_with(prefix)) ++end;
      headingFor(*groups[g].First);
      for (std::size_t k = g; k < end; ++k) {
        const std::vector<String>& levels = groups[k].First->Levels;
        // The main entry is written only for the first group of the run; later groups begin at
        // their second level. "Animals:Cats" on page 5 and "Animals:Dogs" on page 7 give "Animals:
        // Cats, 5; Dogs, 7" in English.
        for (std::size_t l = k == g ? 0 : 1; l < levels.size(); ++l) {
          if (l > 0) AppendTextUnits(text, k == g && l == 1 ? (french ? u" : " : u": ") : u"; ");
          AppendTextUnits(text, levels[l]);
        }
        AppendTextUnits(text, u", ");
        AppendReferences(doc, context, text, groups[k].Entries, language);
      }
      AppendParagraphEnd(text, styleFormat(0));
      ++parCount;
      g = end;
    }
  } else {
    std::vector<String> previous;
    for (TKeyGroup& group : groups) {
      const std::vector<String>& levels = group.First->Levels;
      headingFor(*group.First);
      // Higher levels not shared with the line before get lines of their own, without pages.
      std::size_t shared = 0;
      while (shared + 1 < levels.size() && shared < previous.size() && previous[shared] == levels[shared]) ++shared;
      // After the key "a:b", the key "a:c:d" shares one level: "c" gets a line without pages in
      // Index 2, then "d" follows with its references in Index 3. The last level is never counted
      // as shared, so each group has a line of its own.
      for (std::size_t l = shared; l + 1 < levels.size(); ++l) {
        AppendTextUnits(text, levels[l]);
        AppendParagraphEnd(text, styleFormat(static_cast<int32_t>(l)));
        ++parCount;
      }
      AppendTextUnits(text, levels.back());
      if (tabs != 0) AppendFormatTag(text, TTagKind::Special, SpecialChar::Tab);
      else AppendTextUnits(text, u", ");
      AppendReferences(doc, context, text, group.Entries, language);
      AppendParagraphEnd(text, styleFormat(static_cast<int32_t>(levels.size()) - 1));
      ++parCount;
      previous = levels;
    }
  }
  if (inColumns) {
    // A section's settings belong to the break that ends it, so the columns are set on the section
    // of this closing break and not on the opening one.
    const TObjHandle section = AppendSectionBreak(doc, text, place.At.Par, SectionBreak::Continuous, false);
    TSectColumns& set = doc.SectionOf(section)->Columns;
    set.ColumnCount = columns;
    set.EqualColumns = 1;
    AppendParagraphBreak(text, FormatInStyle(doc, NormalStyleIndex(doc), 0));
    ++parCount;
  }
  InsertTextAt(doc, text, place.At, 0, doc.GetStoryOfParagraph(place.At.Par), parCount);
  const int32_t first = place.At.Par, last = first + parCount - 1;
  const TDocPos end{last, doc.Paragraph(last).Length - 1};
  // The field runs from the opening break to the closing one, so that PrepareGenerationPlace finds
  // the section break at its end and removes the whole section next time.
  AddField(doc, static_cast<uint8_t>(TFieldType::Index), fieldCode, TDocPos{first, 0}, end);
  if (place.Replaced && place.LeavesParagraph) DropLeftoverParagraph(doc, last + 1);
  // In columns the caret stays at the end of the index's own last paragraph, inside the
  // field (the closing break's paragraph holds only the break).
  PutCaretAfter(doc, inColumns ? TDocPos{last - 1, std::max(0, doc.Paragraph(last - 1).Length - 1)} : end);
}

namespace {

bool IsEntryWordUnit(char16_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; }

// An XE field with the code already begins at the position, or an index or a table of
// contents covers it.
bool EntryAlreadyMarked(TDoc& doc, const TDocPos& pos, const String& code) {
  // The lookup is for an empty range, so the inclusive mode is switched on to catch fields that
  // merely touch the position. It is popped right after the call, before any of the returns.
  doc.PushModeFlagOn(RangeMode::InclusiveLookup);
  std::vector<TField*> around;
  CollectFieldsInRange(doc, nullptr, TDocRange{pos, pos}, around, 255, static_cast<int>(TRangeKind::Field));
  doc.PopModeFlag();
  for (TField* f : around) {
    if (f->Type == static_cast<uint8_t>(TFieldType::IndexEntry) && SamePos(f->Range.Start, pos) && f->Code == code) return true;
    if (f->Type == static_cast<uint8_t>(TFieldType::Index) || f->Type == static_cast<uint8_t>(TFieldType::Toc)) return true;
  }
  return false;
}

}  // namespace

void MarkIndexEntry(TDoc& doc, StringView code) {
  // The start of every selected range, or the caret.
  std::vector<TDocPos> places;
  for (int32_t i = 0; i < doc.Selection().GetCount(); ++i)
    if (!IsRangeEmpty(doc.Selection().GetRange(i))) places.push_back(doc.Selection().GetRange(i).Start);
  if (places.empty()) places.push_back(doc.Caret);
  // Last place first, so that the fields inserted do not shift the places still to be marked.
  for (auto it = places.rbegin(); it != places.rend(); ++it)
    AddField(doc, static_cast<uint8_t>(TFieldType::IndexEntry), String(code), *it, *it);
  KeepCaretAfterStep(doc, true);
}

void MarkAllIndexEntries(TDoc& doc, const std::vector<String>& texts, const std::vector<String>& codes) {
  // The paragraphs are walked from 0 up to the later of the two story ends, so everything in
  // between is searched as well.
  const int32_t last = std::max(doc.GetStoryEnd(TStory::Main), doc.GetStoryEnd(TStory::Endnotes));
  // Texts and codes belong together by index; extra items of the longer list are ignored.
  for (std::size_t k = 0; k < texts.size() && k < codes.size(); ++k) {
    const String& t = texts[k];
    if (t.empty()) continue;
    // A word boundary is required only at an end that is itself a letter or digit: "cat" is not
    // found in "concat" or "cats", while "C++" is checked only in front.
    const bool wordStart = IsEntryWordUnit(t.front()), wordEnd = IsEntryWordUnit(t.back());
    for (int32_t p = 0; p <= last && p < doc.ParagraphCount(); ++p) {
      // The paragraph mark takes one unit, so the paragraph has to be longer than the text to
      // contain it.
      if (doc.Paragraph(p).Length <= static_cast<int32_t>(t.size())) continue;
      const String plain = doc.Paragraph(p).PlainText();
      for (std::size_t at = plain.find(t); at != String::npos; at = plain.find(t, at + 1)) {
        const std::size_t end = at + t.size();
        if (end >= plain.size()) break;  // must end before the paragraph mark
        if (wordStart && at > 0 && IsEntryWordUnit(plain[at - 1])) continue;
        if (wordEnd && IsEntryWordUnit(plain[end])) continue;
        const TDocPos pos{p, static_cast<int32_t>(at)};
        UpdateRangeObjects(doc);
        // An occurrence that is already marked also ends the search in this paragraph; a later one
        // is not marked in its place.
        if (!EntryAlreadyMarked(doc, pos, codes[k]))
          AddField(doc, static_cast<uint8_t>(TFieldType::IndexEntry), codes[k], pos, pos);
        break;  // only the first occurrence of each paragraph
      }
    }
  }
  KeepCaretAfterStep(doc, true);
}

namespace {

// The pages of the index entries, to tell whether generating moved any of them.
std::vector<int32_t> EntryPages(TDoc& doc, TFieldContext& context) {
  // Without pagination the list is empty on both occasions, compares equal and so asks for no
  // repetition.
  std::vector<int32_t> out;
  if (context.Pages == nullptr) return out;
  context.Pages->PaginateToEnd();
  UpdateRangeObjects(doc);
  for (TObjHandle h : CollectIndexEntries(doc, false)) out.push_back(context.Pages->PageOfPos(FieldRange(doc, h).Start));
  return out;
}

// Index generations chained inside one command: the text the index adds may move entries
// to other pages, which a second generation corrects; the number of repetitions is bounded.
int gIndexRepeats = 0;
// The entries' pages just before the latest generation; each generation overwrites them, so the
// comparison is with the most recent one.
std::vector<int32_t> gIndexPagesUsed;
// Counts repetitions only, so one command generates the index at most four times.
constexpr int kMaxIndexRepeats = 3;

}  // namespace

void RegisterContentsAndIndexOperations() {
  RegisterOperation<TTableOfContentsArgs>(
      OpCode::GenerateTableOfContents, [](TDoc& d, const TTableOfContentsArgs& a) { GenerateTableOfContents(d, a.Code, a.FormatsTemplate); },
      {},
      [](TDoc& d, const TTableOfContentsArgs& a) {
        // The page numbers come from the pagination: the PAGEREF fields of the new table are
        // updated as part of the same step.
        if (a.Context == nullptr) return;
        UpdateRangeObjects(d);
        // GenerateTableOfContents leaves the caret at the end of its field, so the position one to
        // the left is tried if the caret itself is not inside.
        TDocPos at = d.Caret;
        TField* toc = FindFieldOfTypeAt(d, at, static_cast<uint8_t>(TFieldType::Toc));
        if (toc == nullptr && at.Offset > 0) {
          --at.Offset;
          toc = FindFieldOfTypeAt(d, at, static_cast<uint8_t>(TFieldType::Toc));
        }
        if (toc == nullptr) return;
        // The pagination has to take in the inserted table before the page references are read
        // from it.
        if (a.Context->Pages != nullptr) a.Context->Pages->PaginateToEnd();
        TUpdateFieldsArgs update;
        update.Range = FieldRange(d, d.HandleOf(toc));
        // Limited to the page references: updating the contents field itself would generate the
        // table again.
        update.Types = TFieldTypeSet::Of({static_cast<uint8_t>(TFieldType::PageRef)});
        update.Context = a.Context;
        PerformChained(d, OpCode::UpdateFields, update, kTocUndoName);
      });
  RegisterOperation<TMarkIndexEntryArgs>(OpCode::MarkIndexEntry,
                                         [](TDoc& d, const TMarkIndexEntryArgs& a) { MarkIndexEntry(d, a.Code); });
  RegisterOperation<TMarkAllIndexEntriesArgs>(
      OpCode::MarkAllIndexEntries, [](TDoc& d, const TMarkAllIndexEntriesArgs& a) { MarkAllIndexEntries(d, a.Texts, a.Codes); });
  RegisterOperation<TNoArgs>(OpCode::DeactivateTableOfContents, [](TDoc& d, const TNoArgs&) { DeactivateTableOfContents(d); });
  RegisterOperation<TIndexArgs>(
      OpCode::GenerateIndex,
      [](TDoc& d, const TIndexArgs& a) {
        if (a.Context == nullptr) return;
        // Recorded before the text goes in; the handler below compares these pages with those
        // after it.
        gIndexPagesUsed = EntryPages(d, *a.Context);
        GenerateIndex(d, a.Code, *a.Context);
      },
      {},
      [](TDoc& d, const TIndexArgs& a) {
        // The index may have moved entries to other pages: then it is generated again, chained
        // to the same step, until the pages hold (a bounded number of times).
        if (a.Context == nullptr || gIndexRepeats >= kMaxIndexRepeats) return;
        if (EntryPages(d, *a.Context) == gIndexPagesUsed) return;
        ++gIndexRepeats;
        PerformChained(d, OpCode::GenerateIndex, a, kIndexUndoName);
        // Taken back once the chained generation returns, so the next command starts from 0 again.
        --gIndexRepeats;
      });
}

}  // namespace qlx
