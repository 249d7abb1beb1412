// Fields, bookmarks, notes, headers and footers, index entries, Unicode alternates and the
// document information of the RTF reader.
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/rtf/RtfReaderState.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Bitmap.h"
#include "platform/DateTime.h"

#include <algorithm>

namespace qlx {

// Turns RTF groups for fields, bookmarks, notes, headers, index entries and dates into range
// objects owned by the document and begin/end tags in paragraph text. A reading method gets the
// depth of its group and consumes input until that group closes, skipping the rest where it
// refuses the content. Fields and bookmarks that are still open share the OpenFields list, with
// OpenBookmarkSlots holding positions in it. Notes and headers are parsed into a temporary side
// story, between EnterSideStory and LeaveSideStory, and their paragraphs are then moved into the
// document. The flags SkipText, FieldInstruction, InNote and InHeaderFooter decide which groups
// are refused while another is being read.
#define KW(name) RtfKeywordId(TRtfKw::name)

namespace {


// Days since 30 December 1899 of a civil date; nullopt for a date that does not exist.
std::optional<int64_t> DaySerial(int32_t year, int32_t month, int32_t day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month was checked above, so the table index is in range; February gains a day in leap
  // years, so 29 February 2000 passes and 29 February 1900 does not.
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  // Days from the civil epoch (0000-03-01 based), as in the proleptic Gregorian calendar.
  const int64_t y = month <= 2 ? year - 1 : year;
  const int64_t era = y / 400;
  const int64_t yoe = y - era * 400;
  // Months count from March, which puts the leap day at the end of the counted year; this is why
  // January and February were moved to the year before.
  const int64_t mp = (month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days = era * 146097 + doe - 719468;  // days since 1970-01-01
  // Worked through for 1 January 1970: y 1969, era 4, yoe 369, mp 10, doy 306, doe 135080, so days
  // is 584388 + 135080 - 719468 = 0 and the result is 25569.
  return days + 25569;
}

// The whole part is the day and the fraction the time: noon on 1 January 2000 gives 36526.5. A
// date that does not exist counts as day 0, so only the time remains and the caller can recognise
// the value as less than 1.
double DateTimeValue(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  const auto date = DaySerial(year, month, day);
  const double time = (static_cast<double>(hour) * 3600 + static_cast<double>(minute) * 60 + second) / 86400.0;
  return (date ? static_cast<double>(*date) : 0.0) + time;
}

// The offset of the begin tag of `handle` in a paragraph's text, or npos.
size_t FindRangeBegin(const TPar& par, TObjHandle handle) {
  size_t found = std::string::npos;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return true; },
      [&](size_t offset, const TTag& tag, int32_t) {
        if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin) && tag.Value == handle) {
          found = offset;
          return false;
        }
        return true;
      });
  return found;
}

// The offset of the inline object that is the paragraph's last character before `end`
// (tags that are no characters may follow it); npos when the last character is anything else.
size_t InlineObjectBefore(const TPar& par, size_t end) {
  size_t found = std::string::npos;
  ForEachTextItem(
      par.Text.Data(), std::min(end, par.Text.Size()),
      [&](size_t, size_t, int32_t) {
        // Any run of characters cancels an object found earlier, so only an object with no text
        // after it survives the walk.
        found = std::string::npos;
        return true;
      },
      [&](size_t offset, const TTag& tag, int32_t) {
        // A later object of another kind also cancels the find; tags that are not objects leave it
        // alone.
        if (IsObjectTag(tag.Kind)) found = tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject) ? offset : std::string::npos;
        return true;
      });
  return found;
}

// A one-pixel white picture: what an empty linked-picture result shows until the picture
// is fetched (a blank stored picture is what the fetch replaces).
const Bytes& WhitePixelPng() {
  // Encoded once, on first use; the static storage keeps the returned reference valid for later
  // callers.
  static const Bytes png = [] {
    platform::TBitmap bitmap;
    bitmap.Create(1, 1, 24);
    bitmap.SetPixel(0, 0, 0xFFFFFF);
    return EncodePng(bitmap);
  }();
  return png;
}

}  // namespace

TObjHandle TRtfReader::AddRangeObject(std::unique_ptr<TField> field) { return Doc.AddRangeObject(std::move(field)); }

// Names stay in the set after their bookmark has closed, so the first bookmark of a name wins for
// as long as the set is kept.
bool TRtfReader::BookmarkExists(StringView name) const {
  return BookmarkNames.contains(String(name));
}

// Ends whatever is still open at the end of the current paragraph, innermost first so that the
// ranges nest properly. Both containers are cleared together because the bookmark slots are
// positions in OpenFields.
void TRtfReader::CloseOpenFields() {
  for (size_t i = OpenFields.size(); i-- > 0;)
    if (OpenFields[i] != kNoObject) CurPar->AppendTag(TTagKind::RangeEnd, OpenFields[i]);
  OpenFields.clear();
  OpenBookmarkSlots.clear();
}

// Empties a slot instead of erasing it, since erasing would shift the positions kept in
// OpenBookmarkSlots. Only empty slots at the end are removed: with A, B, C open, closing B leaves
// A, empty, C, and closing C then leaves just A.
void TRtfReader::CloseOpenSlot(size_t i) {
  if (i >= OpenFields.size()) return;
  OpenFields[i] = kNoObject;
  while (!OpenFields.empty() && OpenFields.back() == kNoObject) OpenFields.pop_back();
}

// --- document information ---

void TRtfReader::ReadInfo(int depth) {
  // Stray text of the information group is not document text.
  PushState();
  SkipText = true;
  ParseBody(depth);
  PopState();
}

void TRtfReader::ReadInfoDate(int depth, double& out) {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    // Nested groups are passed over, so date words inside them do not count.
    if (t.Kind == TRtfTokenKind::GroupOpen) SkipGroupAt(t.Depth);
    else if (t.Is(TRtfKw::Yr)) year = t.Number;
    else if (t.Is(TRtfKw::Mo)) month = t.Number;
    else if (t.Is(TRtfKw::Dy)) day = t.Number;
    else if (t.Is(TRtfKw::Hr)) hour = t.Number;
    else if (t.Is(TRtfKw::Min)) minute = t.Number;
    else if (t.Is(TRtfKw::Sec)) second = t.Number;
  }
  out = DateTimeValue(year, month, day, hour, minute, second);
  // A missing or impossible date, for example one without a month, leaves only a time fraction
  // below 1 and is replaced by the current local time. Dates up to 30 December 1899 fall under the
  // same test.
  if (out < 1) {
    const platform::TLocalDateTime now = platform::LocalNow();
    out = DateTimeValue(now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second);
  }
}

// --- fields ---

void TRtfReader::ReadFieldInstruction(int depth) {
  // While this is set, fields, index entries and page number fields met inside the instruction are
  // not added to the document.
  FieldInstruction = true;
  const String code = ReadText(depth);
  FieldInstruction = false;
  // ReadText may stop before the closing brace; the remainder is consumed here so that the caller
  // continues after the group.
  if (!GroupEnded) SkipGroupAt(depth);
  if (StartedField) return;  // one instruction per field
  const auto prepared = PrepareField(code, kFieldTypeFromWord, false);
  if (!prepared) return;
  auto field = NewFieldOfType(prepared->Type);
  field->Code = prepared->Instruction;
  StartedField = field.get();
  StartedHandle = AddRangeObject(std::move(field));
  CurPar->AppendTag(TTagKind::RangeBegin, StartedHandle);
  OpenFields.push_back(StartedHandle);
  // The guard holds for everything read inside the table of contents, until ReadField puts back
  // the value from before the field.
  if (StartedField->FieldType() == TFieldType::Toc) HyperlinkGuard = true;
}

// Reads the instruction and result groups, supplies something to show if the result is empty, and
// then closes the range. It calls itself through ParseBody for nested fields, so the outer field's
// state is saved here and restored at the end.
void TRtfReader::ReadField(int depth) {
  if (SkipText || FieldInstruction) {
    SkipGroupAt(depth);
    return;
  }
  TField* const savedField = StartedField;
  const TObjHandle savedHandle = StartedHandle;
  const bool savedGuard = HyperlinkGuard;
  StartedField = nullptr;
  StartedHandle = kNoObject;
  TPar* const parBefore = CurPar;
  // The paragraph and its character count are compared after the loop: if both are unchanged, the
  // result added no text.
  const int32_t lengthBefore = CurPar->Length;
  PushState();
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    if (t.Kind != TRtfTokenKind::GroupOpen) {
      HandleBodyToken(t, depth);
      continue;
    }
    TRtfToken w = Next();
    if (IsStarred(w)) {
      const TRtfToken word = Next();
      if (word.Is(TRtfKw::Fldinst)) {
        ReadFieldInstruction(t.Depth);
      } else {
        PutBack(word);
        // The word just read may itself be a brace, so it is put back first; otherwise the skip
        // would lose count of the group's nesting.
        SkipGroupAt(t.Depth);
      }
    } else if (w.Is(TRtfKw::Fldinst)) {
      ReadFieldInstruction(t.Depth);
    } else if (w.Is(TRtfKw::Fldrslt)) {
      PushState();
      ParseBody(t.Depth);
      PopState();
    } else {
      PutBack(w);
      OpenGroup(t.Depth);
    }
  }
  if (StartedField) {
    TField& field = *StartedField;
    const TObjHandle handle = StartedHandle;
    bool dropped = false;
    // Must be worked out before the switch, whose cases append characters of their own.
    const bool emptyResult = CurPar == parBefore && CurPar->Length == lengthBefore;
    if (emptyResult) {
      switch (field.FieldType()) {
        case TFieldType::IndexEntry: break;
        case TFieldType::Symbol: {
          String fontName;
          const TFontManager* fonts = GetFontManager();
          const int32_t code = ParseSymbolFieldCode(field.Code, fontName, [&](StringView name) {
            const int32_t font = fonts ? fonts->FindFont(name) : kNoFont;
            const TRegFont* entry = fonts ? fonts->Font(font) : nullptr;
            return entry != nullptr && entry->IsSymbol;
          });
          const int32_t current = CurChar[TCharProp::Font];
          // Without a font name, or without a font manager, the symbol is shown in the current
          // font.
          const int32_t font = fonts && !fontName.empty()
                                   ? const_cast<TFontManager*>(fonts)->FindOrAddFont(fontName, 0)
                                   : current;
          if (font != current) CurPar->AppendTag(static_cast<uint8_t>(TCharProp::Font), font);
          // Codes that are control characters or do not fit one UTF-16 unit become a space: 9
          // does, while 61623 is kept.
          AppendUnit(static_cast<char16_t>(code < 32 || code > 0xFFFF ? 32 : code));
          // CurChar was not changed, so the text must be switched back to the current font or what
          // follows would appear in the symbol's font.
          if (font != current) CurPar->AppendTag(static_cast<uint8_t>(TCharProp::Font), current);
          break;
        }
        case TFieldType::IncludePicture: AppendPlaceholderPicture(); break;
        case TFieldType::MacroButton: {
          // A macro button that holds no result shows its display text, as other programs
          // write placeholders ("click here and type the name").
          const String shown = MacroButtonDisplayText(field.Code);
          if (shown.empty()) AppendUnit(u'?');
          // Control characters in the display text become spaces, as they would otherwise enter
          // the paragraph as special characters.
          for (const char16_t c : shown) AppendUnit(c >= 0x20 ? c : u' ');
          break;
        }
        case TFieldType::Hyperlink:
          // Some writers put a linked picture before the field and leave the result empty.
          if (SpanObjectBeforeLink(handle)) break;
          [[fallthrough]];
        case TFieldType::Private:
          // A private field or a link around nothing leaves no trace.
          if (const size_t at = FindRangeBegin(*CurPar, handle); at != std::string::npos) {
            CurPar->Text.Delete(at, kTagSize);
            CurPar->TextChanged();
          }
          dropped = true;
          break;
        default: AppendUnit(u'?'); break;
      }
    }
    // Fields nest, so the field is the innermost open one but for bookmarks opened inside it.
    for (size_t i = OpenFields.size(); i-- > 0;)
      if (OpenFields[i] == handle) {
        CloseOpenSlot(i);
        break;
      }
    // A dropped field has already lost its begin tag, so its object is deleted and no end tag is
    // written.
    if (dropped) {
      Doc.DeleteRangeObject(handle);
    } else {
      TPar* target = CurPar;
      // A result that ended with a paragraph break leaves an empty current paragraph; the end tag
      // then goes to the previous one, so the field does not reach into the new paragraph. Index
      // entries are exempt because they have no characters and may properly sit in an empty
      // paragraph.
      if (CurPar->Length == 0 && !CurParIsOnly() && field.FieldType() != TFieldType::IndexEntry)
        if (TPar* previous = PreviousPar()) target = previous;
      target->AppendTag(TTagKind::RangeEnd, handle);
    }
  }
  PopState();
  // Restored whether or not a field was started, so an enclosing field continues with its own
  // handle and guard.
  HyperlinkGuard = savedGuard;
  StartedField = savedField;
  StartedHandle = savedHandle;
}

// Begin tag, result and end tag are written in one go, so this field never enters OpenFields.
void TRtfReader::AppendPageNumberField() {
  if (SkipText || FieldInstruction) return;
  const auto prepared = PrepareField(u"PAGE", kFieldTypeFromWord, false);
  if (!prepared) return;
  auto field = NewFieldOfType(prepared->Type);
  field->Code = prepared->Instruction;
  const TObjHandle handle = AddRangeObject(std::move(field));
  CurPar->AppendTag(TTagKind::RangeBegin, handle);
  // A result to stand in until the layout gives each page its own number.
  AppendUnit(u'1');
  CurPar->AppendTag(TTagKind::RangeEnd, handle);
}

void TRtfReader::AppendPlaceholderPicture() {
  auto shape = std::make_unique<TShape>(&Doc);
  // If the pixel cannot be stored or loaded, the field shows a question mark instead of staying
  // empty.
  if (!shape->Graphic().StorePicture(WhitePixelPng()) || !shape->Graphic().Load()) {
    AppendUnit(u'?');
    return;
  }
  shape->Props.NaturalWidth = 1440;
  shape->Props.NaturalHeight = 1440;
  shape->Props.Placement = TPlacementKind::Inline;
  CurPar->AppendTag(TTagKind::InlineObject, Doc.AddShape(std::move(shape)));
}

// Moves the link's begin tag in front of an inline object that directly precedes it, so that the
// link encloses the object. Returns false, with the paragraph untouched, if the begin tag is not
// in this paragraph, if no such object precedes it or if the object belongs to another link; the
// caller then drops the link.
bool TRtfReader::SpanObjectBeforeLink(TObjHandle link) {
  const size_t begin = FindRangeBegin(*CurPar, link);
  if (begin == std::string::npos) return false;
  const size_t object = InlineObjectBefore(*CurPar, begin);
  if (object == std::string::npos || ObjectIsInOtherLink(object, begin, link)) return false;
  // The begin tag goes in front of the object rather than the object behind the begin tag,
  // so the object keeps the format the tags before it give.
  CurPar->Text.Delete(begin, kTagSize);
  // The object lies before the deleted tag, so its offset is still right after the deletion.
  InsertFormatTag(CurPar->Text, object, static_cast<uint8_t>(TTagKind::RangeBegin), link);
  CurPar->TextChanged();
  return true;
}

bool TRtfReader::ObjectIsInOtherLink(size_t object, size_t begin, TObjHandle link) const {
  auto isLink = [&](TObjHandle h) {
    const TField* f = Doc.RangeObjectOf(h);
    // The link being placed is itself still in OpenFields and must not count as another one.
    return h != link && f && f->Kind == TRangeKind::Field && f->FieldType() == TFieldType::Hyperlink;
  };
  // A link still open that began before the object, in an earlier paragraph or here.
  for (const TObjHandle open : OpenFields) {
    if (!isLink(open)) continue;
    const size_t at = FindRangeBegin(*CurPar, open);
    // No begin tag in this paragraph means that the open link started in an earlier one, and so it
    // already covers the object.
    if (at == std::string::npos || at < object) return true;
  }
  // A link that ended between the object and this field began before the object.
  bool inside = false;
  ForEachTextItem(
      CurPar->Text.Data(), begin, [](size_t, size_t, int32_t) { return true; },
      [&](size_t offset, const TTag& tag, int32_t) {
        // Tags at or before the object are ignored: a link that ended there does not contain it.
        if (offset > object && tag.Kind == static_cast<uint8_t>(TTagKind::RangeEnd) && isLink(tag.Value)) inside = true;
        return !inside;
      });
  return inside;
}

// --- bookmarks ---

void TRtfReader::ReadBookmarkStart(int depth) {
  const String name = ReadText(depth);
  if (!GroupEnded) SkipGroupAt(depth);
  // The name has been consumed by now, so a refused bookmark leaves no stray text. It gets no slot
  // either, so its end finds nothing to close, unless an earlier bookmark of that name is still
  // open.
  if (name.empty() || BookmarkExists(name) || InHeaderFooter || Options.PasteInHeaderFooterStory) return;
  const TObjHandle handle = AddRangeObject(NewBookmark(name));
  // The size before the push is the position the handle is about to take.
  OpenBookmarkSlots[name] = OpenFields.size();
  OpenFields.push_back(handle);
  CurPar->AppendTag(TTagKind::RangeBegin, handle);
  BookmarkNames.insert(name);
}

void TRtfReader::ReadBookmarkEnd(int depth) {
  const String name = ReadText(depth);
  if (!GroupEnded) SkipGroupAt(depth);
  if (SkipText) return;
  const auto open = OpenBookmarkSlots.find(name);
  // An end with no open start is ignored, as is one arriving after CloseOpenFields has cleared the
  // slots.
  if (open == OpenBookmarkSlots.end()) return;
  const size_t slot = open->second;
  OpenBookmarkSlots.erase(open);
  const TObjHandle handle = slot < OpenFields.size() ? OpenFields[slot] : kNoObject;
  const TField* field = Doc.RangeObjectOf(handle);
  // The slot is trusted only if it still leads to a bookmark; an emptied slot or some other range
  // gets no end tag.
  if (!field || field->Kind != TRangeKind::Bookmark) return;
  TPar* target = CurPar;
  // As with fields, an end at the start of an empty paragraph goes to the previous paragraph, but
  // not when the bookmark begins in this one, since its end would then precede its beginning.
  if (CurPar->Length == 0 && !ParStartHasFieldBegin(*CurPar, handle))
    if (TPar* previous = PreviousPar()) target = previous;
  target->AppendTag(TTagKind::RangeEnd, handle);
  CloseOpenSlot(slot);
}

// --- notes ---


// A note or a header/footer is read as a story of its own: outside note-text mode, in a
// fresh group state, with table levels of its own (its tables do not continue the body's).
TRtfSavedTables TRtfReader::EnterSideStory() {
  Doc.PushModeFlagOff(kDocModeNoteText);
  PushState();
  TRtfSavedTables saved{std::move(TableLevels), DefinitionNesting, std::move(Tabs), PendingBorders, BorderPending};
  // A moved-from container has no guaranteed contents, so Tabs and TableLevels are cleared
  // explicitly before the side story uses them.
  Tabs.clear();
  InitBorderSet(PendingBorders);
  BorderPending = false;
  TableLevels.clear();
  // Reserving the full nesting depth up front keeps existing levels from being moved in memory as
  // deeper ones are added.
  TableLevels.reserve(kMaxTableNesting);
  Level(1);
  DefinitionNesting = 0;
  return saved;
}

// Undoes EnterSideStory in reverse: the saved values first, then the group state, then the mode
// flag. Each call must be paired with one EnterSideStory.
void TRtfReader::LeaveSideStory(TRtfSavedTables& saved) {
  TableLevels = std::move(saved.Levels);
  DefinitionNesting = saved.DefinitionNesting;
  Tabs = std::move(saved.Tabs);
  PendingBorders = saved.PendingBorders;
  BorderPending = saved.BorderPending;
  // A border selected inside the side story must not receive settings read later in the body.
  PendingBorder = nullptr;
  PopState();
  Doc.PopModeFlag();
}

// Puts a reference mark around one character of the current paragraph and reads the group into a
// container range that is linked to that mark. Notes inside notes, headers or other side stories
// are skipped whole.
void TRtfReader::ReadNote(int depth) {
  if (Options.PasteInNoteOrHeaderFooter || InNote || InHeaderFooter || SkipText || Side != nullptr) {
    SkipGroupAt(depth);
    return;
  }
  InNote = true;
  TRtfSavedTables savedTables = EnterSideStory();

  // The reference mark wraps the paragraph's last character, the automatic number when the
  // paragraph has none yet.
  auto mark = NewField(TRangeKind::NoteReference);
  if (CurPar->Length == 0) CurPar->AppendTag(TTagKind::Special, SpecialChar::AutoNoteNumber);
  // Tested on the last character, so a note that follows a custom mark such as an asterisk wraps
  // that mark and is not flagged as automatically numbered.
  if (CurPar->GetLastChar() == SpecialChar::AutoNoteNumber) mark->Flags |= FieldFlag::AutoNumbered;
  TField* const markField = mark.get();
  const TObjHandle markHandle = AddRangeObject(std::move(mark));
  InsertFormatTag(CurPar->Text, CurPar->BufferOffsetOfChar(CurPar->Length - 1),
                  static_cast<uint8_t>(TTagKind::RangeBegin), markHandle);
  CurPar->TextChanged();
  CurPar->AppendTag(TTagKind::RangeEnd, markHandle);

  TRtfSideStory story;
  TPar* const mainPar = CurPar;
  // Set before AppendPar so that the new paragraph goes to the side story. It points to a local
  // variable and must be cleared before this method returns.
  Side = &story;
  CurPar = &AppendPar(Doc.CreatePar());
  CurPar->Format = DefaultParFormat();
  SetParFormatField(CurPar->Format, TParProp::WidowControl, WidowDefault ? 1 : 0);
  auto container = NewField(TRangeKind::NoteContainer);
  LinkNoteObjects(*container, *markField);
  TField* const containerField = container.get();
  const TObjHandle containerHandle = AddRangeObject(std::move(container));
  CurPar->AppendTag(TTagKind::RangeBegin, containerHandle);
  AppendCharFormatTags(CurPar->Text, CurChar, &DefaultCharFormat());
  CurPar->TextChanged();
  // Reset before parsing, because the body itself decides the kind; footnote or endnote is
  // therefore known only once ParseBody has returned.
  NoteIsEndnote = false;

  ParseBody(depth);

  // The note's last paragraph ends with its group, not with a \par: its tabs and borders are
  // its own all the same.
  CommitPendingTabsAndBorders(CurPar->Format);
  SetParFormatField(CurPar->Format, TParProp::TableLevel, 0);
  CurPar->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  CurPar->AppendTag(TTagKind::RangeEnd, containerHandle);
  containerField->NoteKind = NoteIsEndnote ? kEndnote : kFootnote;
  const TStory target = NoteIsEndnote ? TStory::Endnotes : TStory::Footnotes;
  Side = nullptr;
  // CurPar still points into the side story and must return to the main paragraph before those
  // paragraphs are handed over.
  CurPar = mainPar;
  for (auto& par : story.Pars) Doc.AppendParagraph(target, std::move(par));

  LeaveSideStory(savedTables);
  NoteIsEndnote = false;
  InNote = false;
}

void TRtfReader::ReadNoteSeparator(int depth, bool endnote) {
  bool hasSeparator = false;
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    if (t.Is(TRtfKw::Chftnsep) || t.Is(TRtfKw::Chftnsepc)) hasSeparator = true;
  }
  // The setting is only ever switched off here, when neither separator word occurs anywhere in the
  // group; otherwise it keeps its value.
  if (!hasSeparator) (endnote ? Result.Settings.EndnoteSeparator : Result.Settings.FootnoteSeparator) = false;
}

// --- headers and footers ---

void TRtfReader::ReadHeaderFooter(int kw, int depth) {
  if (Options.PasteInNoteOrHeaderFooter || Options.PasteInTable || InNote || InHeaderFooter || Side != nullptr) {
    SkipGroupAt(depth);
    return;
  }
  // Keywords without a case of their own keep this ordinary header slot.
  THeaderFooterSlot slot = THeaderFooterSlot::Header;
  switch (kw) {
    case KW(Headerl): slot = THeaderFooterSlot::EvenHeader; break;
    case KW(Footerl): slot = THeaderFooterSlot::EvenFooter; break;
    case KW(Footer):
    case KW(Footerr): slot = THeaderFooterSlot::Footer; break;
    case KW(Headerf): slot = THeaderFooterSlot::FirstHeader; break;
    case KW(Footerf): slot = THeaderFooterSlot::FirstFooter; break;
    default: break;
  }
  // While this is set, bookmarks, index entries, notes and further headers met in the group are
  // refused.
  InHeaderFooter = true;
  TRtfSavedTables savedTables = EnterSideStory();

  TRtfSideStory story;
  TPar* const mainPar = CurPar;
  Side = &story;
  CurPar = &AppendPar(Doc.CreatePar());
  CurPar->Format = DefaultParFormat();
  SetParFormatField(CurPar->Format, TParProp::WidowControl, WidowDefault ? 1 : 0);
  const TObjHandle container = AddRangeObject(NewField(TRangeKind::HeaderFooter));
  CurPar->AppendTag(TTagKind::RangeBegin, container);
  AppendCharFormatTags(CurPar->Text, CurChar, &DefaultCharFormat());
  CurPar->TextChanged();

  ParseBody(depth);
  CommitPendingTabsAndBorders(CurPar->Format);

  // The paragraph that a final \par opened holds nothing; a last paragraph with text (a
  // header written without a final \par) is kept.
  auto& pars = story.Pars;
  // The empty paragraph is kept after a table, which then still has a paragraph following it, and
  // when it is the only one.
  if (pars.size() > 1 && !IsTablePar(*pars[pars.size() - 2]) && pars.back()->Length == 0) pars.pop_back();
  Side = nullptr;
  CurPar = mainPar;
  if (!pars.empty()) {
    TPar& last = *pars.back();
    SetParFormatField(last.Format, TParProp::TableLevel, 0);
    // The last paragraph may already end in a mark, if the one opened by the final \par was
    // removed above; a second mark would add an empty line.
    if (last.GetLastChar() != SpecialChar::ParagraphMark) last.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    last.AppendTag(TTagKind::RangeEnd, container);
    // The section refers to the header by its container's handle, so a later group for the same
    // slot replaces this one.
    CurSection().Slot(slot) = container;
    for (auto& par : pars) Doc.AppendParagraph(TStory::HeadersFooters, std::move(par));
  } else {
    Doc.DeleteRangeObject(container);
  }

  LeaveSideStory(savedTables);
  InHeaderFooter = false;
}

// --- index entries ---

void TRtfReader::ReadIndexEntry(int depth) {
  if (InHeaderFooter || SkipText || FieldInstruction) {
    SkipGroupAt(depth);
    return;
  }
  TCodePageText text(DocCodePage), reading(DocCodePage);
  TCodePageText* into = &text;
  String bookmark, crossReference;
  bool bold = false, italic = false, hasReading = false;
  int local = 0;
  for (;;) {
    const TRtfToken t = Next();
    if (t.Kind == TRtfTokenKind::End) break;
    if (t.Kind == TRtfTokenKind::GroupClose) {
      // Only plain nested groups are counted in local, so a closing brace at zero is the one that
      // ends the entry.
      if (local == 0) break;
      --local;
      continue;
    }
    switch (t.Kind) {
      case TRtfTokenKind::Text:
      case TRtfTokenKind::HexBytes:
        for (const char c : t.Bytes) into->AddByte(static_cast<uint8_t>(c));
        break;
      case TRtfTokenKind::Unicode:
        if (t.Code >= 32) into->AddUnit(static_cast<char16_t>(t.Code));
        break;
      case TRtfTokenKind::ControlSymbol:
        if (t.Symbol == ':' || t.Symbol == '\\' || t.Symbol == '{' || t.Symbol == '}')
          into->AddUnit(static_cast<char16_t>(t.Symbol));
        break;
      case TRtfTokenKind::ControlWord:
        if (t.Is(TRtfKw::Bxe)) bold = true;
        else if (t.Is(TRtfKw::Ixe)) italic = true;
        else if (t.Is(TRtfKw::Yxe)) {
          // From here on all text goes to the reading; the end of a nested group does not switch
          // back to the entry text.
          into = &reading;
          hasReading = true;
        }
        break;
      case TRtfTokenKind::GroupOpen: {
        TRtfToken w = Next();
        const bool starred = IsStarred(w);
        if (starred) w = Next();
        if (w.Is(TRtfKw::Rxe) || w.Is(TRtfKw::Txe)) {
          String value = ReadText(t.Depth);
          if (!GroupEnded) SkipGroupAt(t.Depth);
          (w.Is(TRtfKw::Rxe) ? bookmark : crossReference) = std::move(value);
        } else if (starred || (w.Kind == TRtfTokenKind::ControlWord && IsDestination(w.Keyword))) {
          PutBack(w);
          SkipGroupAt(t.Depth);
        } else {
          PutBack(w);
          // Not a destination, so the group is only formatting around part of the entry: its text
          // is collected and its closing brace is counted off later.
          ++local;
        }
        break;
      }
      default: break;
    }
  }
  const String entry = text.Take();
  if (entry.empty()) return;
  // The entry Apple with a cross-reference See Pear and bold becomes XE "Apple" \t "See Pear" \b.
  // Each text is escaped separately, before the quotes are put around it.
  String code = u"XE \"" + EscapeFieldCodeText(entry) + u"\"";
  if (!bookmark.empty()) code += u" \\r \"" + EscapeFieldCodeText(bookmark) + u"\"";
  if (!crossReference.empty()) code += u" \\t \"" + EscapeFieldCodeText(crossReference) + u"\"";
  if (hasReading) code += u" \\y \"" + EscapeFieldCodeText(reading.Take()) + u"\"";
  if (bold) code += u" \\b";
  if (italic) code += u" \\i";
  auto field = NewFieldOfType(TFieldType::IndexEntry);
  field->Code = std::move(code);
  const TObjHandle handle = AddRangeObject(std::move(field));
  CurPar->AppendTag(TTagKind::RangeBegin, handle);
  CurPar->AppendTag(TTagKind::RangeEnd, handle);
}

// --- Unicode alternates ---

void TRtfReader::ReadUnicodeAlternates(int depth) {
  int groups = 0;
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    if (t.Kind != TRtfTokenKind::GroupOpen) continue;
    ++groups;
    if (groups != 2) {
      SkipGroupAt(t.Depth);  // the 8-bit version, and anything after the alternate
      continue;
    }
    TRtfToken w = Next();
    if (IsStarred(w)) w = Next();
    // The alternate is used only if it opens with a known destination, which is then handled as if
    // it stood alone; anything else is skipped.
    if (w.Kind == TRtfTokenKind::ControlWord && IsDestination(w.Keyword)) {
      HandleDestination(w.Keyword, t.Depth);
    } else {
      PutBack(w);
      SkipGroupAt(t.Depth);
    }
  }
}

// The Unicode alternate's content is parsed as ordinary body text, in a group state of its own.
void TRtfReader::ReadUd(int depth) {
  PushState();
  ParseBody(depth);
  PopState();
}

}  // namespace qlx
