#include "engine/operations/text/DocumentTransfer.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/EditFixups.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/objects/ShapeEditing.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/operations/text/SymbolOperations.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/TextSubOperations.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace qlx {

namespace {

constexpr int kCharStyleProp = static_cast<int>(TCharProp::CharStyle);

void WriteTagBytes(TMemory& out, uint8_t kind, int32_t value) {
  uint8_t tag[kTagSize];
  WriteTag(tag, kind, value);
  out.Append(tag, kTagSize);
}

TObjHandle Remembered(const std::unordered_map<TObjHandle, TObjHandle>& map, TObjHandle h) {
  const auto it = map.find(h);
  return it == map.end() ? kNoObject : it->second;
}

}  // namespace

TObjectTransfer::TObjectTransfer(TDoc& source, TDoc& target) : Source(source), Target(target) {}

int32_t TObjectTransfer::MapStyle(int32_t sourceIndex) const {
  if (sourceIndex < 0) return sourceIndex;
  const auto it = StyleMap.find(sourceIndex);
  if (it != StyleMap.end()) return it->second;
  return sourceIndex < Target.Styles.Count() ? sourceIndex : 0;
}

TObjHandle TObjectTransfer::MapList(TObjHandle sourceList) {
  if (sourceList == kNoObject) return kNoObject;
  if (TObjHandle known = Remembered(Lists, sourceList)) return known;
  const TAutoList* list = Source.List(sourceList);
  if (!list) return kNoObject;
  auto copy = NewAutoList();
  copy->AssignIntoDoc(*list, [this](int32_t bullet) { return static_cast<int32_t>(MapShape(bullet)); });
  const TObjHandle h = Target.AddList(std::move(copy));
  Lists[sourceList] = h;
  AddedLists_.push_back(h);
  return h;
}

TObjHandle TObjectTransfer::MapSection(TObjHandle sourceSection) {
  if (sourceSection == kNoObject) return kNoObject;
  if (TObjHandle known = Remembered(Sections, sourceSection)) return known;
  const TSection* section = Source.SectionOf(sourceSection);
  if (!section) return kNoObject;
  // The section that ends the target stays last: text after an inserted break stays in it.
  const TObjHandle h = Target.AddSectionBeforeLast();
  Sections[sourceSection] = h;
  TSection& copy = *Target.SectionOf(h);
  copy.Assign(*section);
  for (int i = 0; i < kHeaderFooterSlotCount; ++i)
    copy.HeaderFooter[static_cast<std::size_t>(i)] = MapRangeObject(section->HeaderFooter[static_cast<std::size_t>(i)]);
  return h;
}

TObjHandle TObjectTransfer::MapRow(TObjHandle sourceRow) {
  if (sourceRow == kNoObject) return kNoObject;
  if (TObjHandle known = Remembered(Rows, sourceRow)) return known;
  const TTableRow* row = Source.TableRowOf(sourceRow);
  if (!row) return kNoObject;
  auto copy = std::make_unique<TTableRow>();
  copy->Format = row->Format;
  const TObjHandle h = Target.AddTableRow(std::move(copy));
  Rows[sourceRow] = h;
  return h;
}

TObjHandle TObjectTransfer::MapShape(TObjHandle sourceShape) {
  if (sourceShape == kNoObject) return kNoObject;
  if (TObjHandle known = Remembered(Shapes, sourceShape)) return known;
  TShape* shape = Source.ShapeOf(sourceShape);
  if (!shape) return kNoObject;
  const TObjHandle h = CopyShapeInto(Target, *shape);
  if (h == kNoObject) return kNoObject;
  if (TShape* copy = Target.ShapeOf(h)) PlaceShapeOnTop(Target, *copy);
  Shapes[sourceShape] = h;
  return h;
}

TObjHandle TObjectTransfer::MapRangeObject(TObjHandle sourceObject) {
  if (sourceObject == kNoObject) return kNoObject;
  if (TObjHandle known = Remembered(RangeObjects, sourceObject)) return known;
  const TField* field = Source.RangeObjectOf(sourceObject);
  if (!field) return kNoObject;
  auto copy = std::make_unique<TField>();
  copy->Kind = field->Kind;
  copy->Type = field->Type;
  copy->NoteKind = field->NoteKind;
  copy->Flags = field->Flags;
  copy->Code = field->Code;
  copy->StoredResult = field->StoredResult;
  copy->Number = field->Number;
  copy->MarkText = field->MarkText;
  if (field->DropCap) copy->DropCap = std::make_unique<TDropCap>(*field->DropCap);
  TField* raw = copy.get();
  const TObjHandle h = Target.AddRangeObject(std::move(copy));
  RangeObjects[sourceObject] = h;
  if (field->Shape != kNoShape) raw->Shape = MapShape(field->Shape);
  // A note container and its reference mark stay partners in the target.
  if (const TField* partner = field->Linked()) {
    const TObjHandle partnerSource = Source.HandleOf(partner);
    if (TObjHandle partnerTarget = Remembered(RangeObjects, partnerSource)) {
      TField* other = Target.RangeObjectOf(partnerTarget);
      if (raw->Kind == TRangeKind::NoteContainer) LinkNoteObjects(*raw, *other);
      else LinkNoteObjects(*other, *raw);
    }
  }
  return h;
}

void TObjectTransfer::AppendRewritten(TMemory& out, std::span<const uint8_t> text) {
  const uint8_t* data = text.data();
  ForEachTextItem(
      data, text.size(),
      [&](std::size_t offset, std::size_t units, int32_t) {
        out.Append(data + offset, units * 2);
        return true;
      },
      [&](std::size_t, const TTag& tag, int32_t) {
        int32_t value = tag.Value;
        switch (tag.Kind) {
          case kCharStyleProp: value = tag.Value == kUndefined32 ? tag.Value : MapStyle(tag.Value); break;
          case static_cast<uint8_t>(TTagKind::SectionBreak): value = MapSection(tag.Value); break;
          case static_cast<uint8_t>(TTagKind::RowEnd): value = MapRow(tag.Value); break;
          case static_cast<uint8_t>(TTagKind::InlineObject): value = MapShape(tag.Value); break;
          case static_cast<uint8_t>(TTagKind::RangeBegin):
          case static_cast<uint8_t>(TTagKind::RangeEnd): value = MapRangeObject(tag.Value); break;
          default: break;
        }
        // A tag that names an object the source no longer holds would name an unrelated
        // object of the target: it is dropped, except breaks and row ends, which end the
        // paragraph and keep the handle 0.
        const bool objectTag = tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject) || IsRangeTag(tag.Kind);
        if (objectTag && value == kNoObject) return true;
        WriteTagBytes(out, tag.Kind, value);
        return true;
      });
}

TParFormat TObjectTransfer::RewriteParFormat(const TParFormat& format) {
  TParFormat out = format;
  const int32_t style = GetParFormatField(format, TParProp::Style);
  const TStyle* targetStyle = nullptr;
  if (style != kUndefined32) {
    SetParFormatField(out, TParProp::Style, MapStyle(style));
    targetStyle = Target.Styles.At(MapStyle(style));
  }
  const int32_t list = GetParFormatField(format, TParProp::List);
  if (list == kUndefined32 || list <= 0) return out;
  // A paragraph of a style that carries a list takes the style's list in the target.
  const int32_t styleList = targetStyle ? GetParFormatField(targetStyle->ParFormat, TParProp::List) : 0;
  SetParFormatField(out, TParProp::List, styleList != kUndefined32 && styleList > 0 ? styleList : MapList(list));
  return out;
}

namespace {

// Styles the inserted paragraphs use: the paragraph styles and the character styles
// their text names.
std::set<int32_t> UsedSourceStyles(const TDoc& source, int32_t firstPar, int32_t lastPar) {
  std::set<int32_t> used;
  for (int32_t p = firstPar; p <= lastPar; ++p) {
    const TPar& par = source.Paragraph(p);
    const int32_t style = GetParFormatField(par.Format, TParProp::Style);
    if (style >= 0 && style < source.Styles.Count()) used.insert(style);
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
        [&](std::size_t, const TTag& tag, int32_t) {
          if (tag.Kind == kCharStyleProp && tag.Value >= 0 && tag.Value < source.Styles.Count()) used.insert(tag.Value);
          return true;
        });
  }
  return used;
}

// Imports the used styles the target lacks as one recorded style-list change and maps
// every used source style to the target style of its name.
void MergeStylesByName(TDoc& target, TDoc& source, const std::set<int32_t>& used, TObjectTransfer& transfer) {
  TImportStylesInfo import;
  import.Source = &source.Styles;
  for (int32_t s : used)
    if (target.Styles.IndexOfStyleName(source.Styles[s].Name) < 0) import.Queue.push_back(s);
  if (!import.Queue.empty()) {
    auto info = std::make_unique<TFormatStyleListInfo>(&target);
    const int32_t before = info->Styles.Count();
    if (info->Styles.ImportStyles(import, nullptr, false)) {
      // Imported styles name their lists by source handle, and their character styles by
      // source index: both are rewritten for the target.
      for (int32_t i = before; i < info->Styles.Count(); ++i) {
        TStyle& st = info->Styles[i];
        const int32_t list = GetParFormatField(st.ParFormat, TParProp::List);
        if (list != kUndefined32 && list > 0) SetParFormatField(st.ParFormat, TParProp::List, transfer.MapList(list));
      }
      FormatDocumentStyles(target, TFormatTarget{}, std::move(info));
    }
  }
  for (int32_t s : used) {
    const int32_t t = target.Styles.IndexOfStyleName(source.Styles[s].Name);
    transfer.SetStyleMapping(s, t >= 0 ? t : 0);
  }
}

// The paragraph with its handles rewritten, its format written after it.
void AppendParagraphWithFormat(TObjectTransfer& transfer, const TPar& par, TMemory& out) {
  transfer.AppendRewritten(out, std::span<const uint8_t>(par.Text.Data(), par.Text.Size()));
  AppendParagraphBreak(out, transfer.RewriteParFormat(par.Format));
}

// Inserts collected note or header/footer paragraphs into a target story, as whole
// paragraphs after its last one: no mark of the story's own objects stands at that edge, so
// none is lifted or moved. The insertion of the main text that follows brings the notes into
// the order of their references.
void InsertNoteOrHeaderText(TDoc& target, TStory story, const TMemory& text, int32_t paragraphs) {
  if (paragraphs == 0) return;
  const TDocPos caret = target.Caret;
  const TCharFormat typing = target.TypingFormat;
  const bool typingChanged = target.TypingFormatChanged;
  target.PushModeFlagsOn(RangeMode::HeaderFooterOrNoteBuild, kNoNoteReorderingFlag);
  AppendParagraphsToStory(target, story, text, paragraphs);
  target.PopModeFlags(2);
  target.Caret = caret;
  target.TypingFormat = typing;
  target.TypingFormatChanged = typingChanged;
}

// The source's range objects of a kind whose begin mark lies in the paragraphs, in order.
std::vector<TField*> ObjectsMarkedIn(TDoc& source, int32_t firstPar, int32_t lastPar, TRangeKind kind) {
  std::vector<TField*> out;
  for (int32_t p = firstPar; p <= lastPar; ++p) {
    const TPar& par = source.Paragraph(p);
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
        [&](std::size_t, const TTag& tag, int32_t) {
          if (tag.Kind != static_cast<uint8_t>(TTagKind::RangeBegin)) return true;
          TField* f = source.RangeObjectOf(tag.Value);
          if (f && f->Kind == kind) out.push_back(f);
          return true;
        });
  }
  return out;
}

void MoveNotes(TDoc& target, TDoc& source, int32_t lastMainPar, TObjectTransfer& transfer) {
  UpdateRangeObjects(source);
  const std::vector<TField*> marks = ObjectsMarkedIn(source, 0, lastMainPar, TRangeKind::NoteReference);
  for (uint8_t noteKind : {kFootnote, kEndnote}) {
    const TStory story = noteKind == kFootnote ? TStory::Footnotes : TStory::Endnotes;
    TMemory text;
    int32_t paragraphs = 0;
    for (TField* mark : marks) {
      TField* container = mark->Linked();
      if (!container || container->NoteKind != noteKind) continue;
      const TDocRange r = FieldRange(source, source.HandleOf(container));
      if (source.GetStoryOfParagraph(r.Start.Par) != story) continue;
      // The mark first, so that the container finds its partner when it is copied.
      transfer.MapRangeObject(source.HandleOf(mark));
      for (int32_t p = r.Start.Par; p <= r.End.Par; ++p) {
        AppendParagraphWithFormat(transfer, source.Paragraph(p), text);
        ++paragraphs;
      }
    }
    InsertNoteOrHeaderText(target, story, text, paragraphs);
  }
}

// Every header/footer container of the source goes to the target's header/footer story;
// the sections that move with the text name them there.
void MoveHeadersAndFooters(TDoc& target, TDoc& source, TObjectTransfer& transfer) {
  UpdateRangeObjects(source);
  TMemory text;
  int32_t paragraphs = 0;
  for (TField* f : ObjectsMarkedIn(source, source.GetStoryStart(TStory::HeadersFooters),
                                   source.GetStoryEnd(TStory::HeadersFooters), TRangeKind::HeaderFooter)) {
    const TDocRange r = FieldRange(source, source.HandleOf(f));
    for (int32_t p = r.Start.Par; p <= r.End.Par; ++p) {
      AppendParagraphWithFormat(transfer, source.Paragraph(p), text);
      ++paragraphs;
    }
  }
  InsertNoteOrHeaderText(target, TStory::HeadersFooters, text, paragraphs);
}

// A document with nothing in it yet, or wholly selected, is being replaced by the source
// rather than added to (Insert File into a new document): it may take the source's page.
// Not while a header, footer or note is being edited.
bool TargetIsReplacedWhole(TDoc& target) {
  const int32_t mainCount = target.MainParagraphCount();
  if (mainCount <= 0 || target.Caret.Par < 0 || target.Caret.Par >= target.ParagraphCount() ||
      target.GetStoryOfParagraph(target.Caret.Par) != TStory::Main)
    return false;
  if (mainCount == 1 && target.Paragraph(0).Length <= 1) return true;
  TCompoundFragment selection(target.Selection());
  selection.Normalize();
  if (selection.GetCount() != 1) return false;
  const TDocRange r = selection.GetRange(0);
  const TPar& last = target.Paragraph(mainCount - 1);
  return SamePos(r.Start, TDocPos{0, 0}) && r.End.Par == mainCount - 1 && r.End.Offset >= last.Length - 1;
}

// The target's main text takes the page of the source's last section (its columns, page
// size and margins, page numbering, note settings and the look of the note references)
// and its first section the source's headers and footers, each a recorded step. Only a section whose file held all its settings gives them: one
// that was read from a fragment would reset the target's page to defaults.
void TakeOverSourcePage(TDoc& target, TDoc& source, TObjectTransfer& transfer) {
  const std::vector<TSection*>& sections = source.SectionsInOrder();
  if (sections.empty() || !sections.back()->SavedInFull) return;
  const TSection& from = *sections.back();
  const int32_t lastPar = target.MainParagraphCount() - 1;
  const TDocRange main{TDocPos{0, 0}, TDocPos{lastPar, target.Paragraph(lastPar).Length}};
  FormatSections(target, main, from.Columns);
  ChangePageSettings(target, from.PageFormat, main);
  SetPageNumbersOfSections(target, target.GetSectionsInRange(main), from.PageNumberFormat, from.PageNumberStart);
  std::array<int32_t, kHeaderFooterSlotCount> slots{};
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (from.HeaderFooter[i] != 0) slots[i] = static_cast<int32_t>(transfer.MapRangeObject(from.HeaderFooter[i]));
  const std::vector<TSection*>& own = target.SectionsInOrder();
  if (!own.empty()) SetSectionHeadersFooters(target, target.HandleOf(own.front()), slots);
  // The inserted references already look as the source draws them; later notes must too.
  FormatNotes(target, main, from.Footnotes, from.Endnotes, source.FootnoteReferenceFormat,
              source.EndnoteReferenceFormat);
}

}  // namespace

void AppendParagraphsToStory(TDoc& doc, TStory story, const TMemory& text, int32_t paragraphs) {
  if (paragraphs <= 0) return;
  auto insertion = std::make_unique<TInsDelOperation>(doc);
  insertion->State = 0;
  insertion->Start = TDocPos{doc.GetStoryEnd(story) + 1, 0};
  insertion->Held = text;
  insertion->Breaks = paragraphs;
  insertion->StoryIndex = static_cast<int8_t>(story);
  Execute(std::move(insertion));
}

bool InsertDocument(TDoc& target, TDoc& source, int32_t separators, TMemory& out, bool mayTakePage) {
  const int32_t mainCount = source.MainParagraphCount();
  if (mainCount == 0) return false;
  separators = std::clamp(separators, 0, mainCount - 1);
  if (separators == 0 && source.Paragraph(0).Length == 0) return false;
  // Decided while the target is as the user left it, before notes and headers go in.
  const bool takePage = mayTakePage && (separators > 0 || mainCount > 1) && TargetIsReplacedWhole(target);
  target.BeginGuardedOperation();
  TObjectTransfer transfer(source, target);
  const int32_t lastPar = separators;  // paragraph `separators` gives its text alone
  // With no separators the first paragraph's format is not inserted, so its style is
  // not needed either.
  const int32_t firstStyled = separators == 0 ? 1 : 0;
  const int32_t lastStyled = separators < mainCount - 1 ? separators - 1 : mainCount - 1;
  MergeStylesByName(target, source, UsedSourceStyles(source, firstStyled, std::max(lastStyled, firstStyled - 1)), transfer);

  MoveHeadersAndFooters(target, source, transfer);
  MoveNotes(target, source, lastPar, transfer);
  if (takePage) TakeOverSourcePage(target, source, transfer);

  out.Clear();
  AppendCharFormatTags(out, DefaultCharFormat(), nullptr);
  for (int32_t p = 0; p < separators; ++p) AppendParagraphWithFormat(transfer, source.Paragraph(p), out);
  // The last paragraph's mark stays out: its text merges into the target paragraph.
  const TPar& tail = source.Paragraph(separators);
  std::size_t tailSize = tail.Text.Size();
  if (IsTagBefore(tail.Text.Data(), tailSize)) {
    const TTag last = ReadTagAt(tail.Text.Data(), tailSize - kTagSize);
    if (last.Kind == static_cast<uint8_t>(TTagKind::Special) && last.Value == SpecialChar::ParagraphMark)
      tailSize -= kTagSize;
  }
  transfer.AppendRewritten(out, std::span<const uint8_t>(tail.Text.Data(), tailSize));
  target.EndGuardedOperation();
  return true;
}

}  // namespace qlx
