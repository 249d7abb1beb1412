#include "engine/operations/undo/SubOperation.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/undo/ObjectSubOperations.h"
#include "engine/model/document/BulletPictures.h"

#include <algorithm>
#include <set>
#include <utility>

namespace qlx {

namespace {

bool ParIndexValid(const TDoc& doc, int32_t par) { return par >= 0 && par < doc.ParagraphCount(); }

// Every paragraph whose lines a section change invalidates: from the section's first one.
void MarkSection(TDoc& doc, const TSection* s) {
  doc.MarkSectionBoundsStale();
  MarkRelayoutFrom(doc, s != nullptr ? s->FirstPar : 0);
}

// A record dropped while it holds a definition frees that definition's pictures that only
// the history kept (flagged deleted, named by no list of the document).
void FreeHeldListPictures(TDoc& doc, const std::vector<TObjHandle>& pictures) {
  IShapeEditing* shapes = ShapeEditing();
  if (!shapes) return;
  for (const TObjHandle picture : pictures) {
    const TShape* shape = doc.ShapeOf(picture);
    if (shape && shape->Deleted && !DocumentListNamesPicture(doc, picture)) shapes->DeleteShape(doc, picture);
  }
}

// A picture bullet's shape belongs to the list definitions that name it: when a step's undo
// takes such a definition out of the document, its pictures leave with it (flagged deleted,
// as pictures taken out with their text are) unless a list still in the document names them
// (a changed definition keeps its other levels' pictures), and the redo brings them back.
void SetListPicturesDeleted(TDoc& doc, const TAutoList& list, bool deleted) {
  IShapeEditing* shapes = ShapeEditing();
  if (!shapes) return;
  for (const TListLevel& level : list.Levels)
    if (level.PictureBullet != kNoObject && !(deleted && DocumentListNamesPicture(doc, level.PictureBullet)))
      shapes->SetDeleted(doc, level.PictureBullet, deleted);
}

}  // namespace

void Execute(std::unique_ptr<TSubOperation> sub) {
  sub->Redo();
  // The kinds keep their document; the history of that document receives them.
  TDoc& doc = sub->Document();
  // Any change may move cells, rows or tables.
  ClearTableCaches(doc);
  AddSubOperation(doc, std::move(sub));
}

TSectFormatting GetSectFormatting(const TSection& s) {
  TSectFormatting f;
  f.Columns = s.Columns;
  f.PageFormat = s.PageFormat;
  f.HeaderFooter = s.HeaderFooter;
  f.PageNumberFormat = s.PageNumberFormat;
  f.PageNumberStart = s.PageNumberStart;
  f.Footnotes = s.Footnotes;
  f.Endnotes = s.Endnotes;
  return f;
}

void SetSectFormatting(TSection& s, const TSectFormatting& f) {
  s.Columns = f.Columns;
  s.PageFormat = f.PageFormat;
  s.HeaderFooter = f.HeaderFooter;
  s.PageNumberFormat = f.PageNumberFormat;
  s.PageNumberStart = f.PageNumberStart;
  s.Footnotes = f.Footnotes;
  s.Endnotes = f.Endnotes;
}

void TNullOperation::Undo() {
  TPostActions& pa = CurrentPostActions(Doc);
  pa.FirstPage = Page;
  ClearRange(pa.RepaintRange);
}

void TDeactivate_OvertypeMulSelection_Operation::Undo() { Doc.OvertypeMulSelection = false; }

void TChangeDefLangOperation::Undo() { std::swap(Doc.DefaultLanguage, Language); }

void TNoteSeparatorOperation::Undo() {
  MarkRelayoutFrom(Doc, 0);
  std::swap(Doc.NoteSeparator, Separator);
}

void TChangeHyphOptionsOperation::Undo() {
  std::swap(Doc.AutoHyphenation, Auto);
  std::swap(Doc.HyphenationCapitals, Capitals);
  std::swap(Doc.HyphenationZone, Zone);
  std::swap(Doc.HyphenationLimit, Limit);
  // FIXME: every paragraph's lines are freed once the layout owns them; the re-layout from
  // the first paragraph asks for the same.
  MarkRelayoutFrom(Doc, 0);
}

void TFormatParsOperation::Undo() {
  for (TEntry& e : Entries) {
    if (!ParIndexValid(Doc, e.Par)) continue;
    TPar& par = Doc.Paragraph(e.Par);
    for (TItem& item : e.Items) {
      if (item.Field >= kParPropCount) continue;
      const int32_t old = GetParFormatField(par.Format, item.Field);
      SetParFormatField(par.EditFormat(), item.Field, item.Value);
      item.Value = old;
      // Indents, tab tables and list membership move list labels.
      switch (static_cast<TParProp>(item.Field)) {
        case TParProp::FirstIndent:
        case TParProp::LeftIndent:
        case TParProp::RightIndent:
        case TParProp::TabTable:
        case TParProp::List:
        case TParProp::ListLevel:
          RequestListRenumbering(Doc);
          break;
        default:
          break;
      }
    }
    // The lines were broken for the old indents and spacing: they are built again.
    par.Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
    // Borders join neighbouring paragraphs, so the one before is laid out again too.
    MarkRelayoutFrom(Doc, e.Par > 0 ? e.Par - 1 : 0);
  }
}

void TFastReplaceTextOperation::Undo() {
  if (!ParIndexValid(Doc, Par)) return;
  TPar& par = Doc.Paragraph(Par);
  uint8_t* data = par.Text.Data();
  const std::size_t size = par.Text.Size();
  std::size_t next = 0;  // index into Text
  ForEachTextItem(
      data, size,
      [&](std::size_t o, std::size_t run, int32_t pos) {
        for (std::size_t i = 0; i < run && next < Text.size(); ++i) {
          if (pos + static_cast<int32_t>(i) < Start) continue;
          const std::size_t at = o + 2 * i;
          const char16_t old = ReadUnitAt(data, at);
          data[at] = static_cast<uint8_t>(Text[next] & 0xFF);
          data[at + 1] = static_cast<uint8_t>(Text[next] >> 8);
          Text[next++] = old;
        }
        return next < Text.size();
      },
      [&](std::size_t, const TTag& tag, int32_t pos) {
        // An object character keeps its place; its unit in the held text is left as it is.
        if (IsObjectTag(tag.Kind) && pos >= Start) ++next;
        return next < Text.size();
      });
  par.TextChanged();
  // New letters have new widths: the paragraph's lines are laid out again, or the text would
  // be drawn at the old glyph positions.
  par.Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
  MarkRelayoutFrom(Doc, Par);
}

void TFastReplaceTextOperation2::SetCode(uint8_t code) {
  Kind = 0;
  Value = 0;
  if (!ParIndexValid(Doc, Par)) return;
  const TPar& par = Doc.Paragraph(Par);
  const std::size_t o = par.BufferOffsetOfChar(Char);
  if (!IsTagAt(par.Text.Data(), par.Text.Size(), o)) return;
  const TTag cur = ReadTagAt(par.Text.Data(), o);
  Kind = cur.Kind;
  Value = cur.Value;
  if (code == 2 || code == 6 || code == 7 || code == 8) {
    Kind = static_cast<uint8_t>(TTagKind::Special);
    Value = code;
  } else if (code == 4) {
    Kind = static_cast<uint8_t>(TTagKind::CellEnd);
  }
}

void TFastReplaceTextOperation2::Undo() {
  if (!ParIndexValid(Doc, Par) || Kind == 0) return;
  TPar& par = Doc.Paragraph(Par);
  const std::size_t o = par.BufferOffsetOfChar(Char);
  if (!IsTagAt(par.Text.Data(), par.Text.Size(), o)) return;
  const TTag cur = ReadTagAt(par.Text.Data(), o);
  if (!IsObjectTag(cur.Kind)) return;
  WriteTag(par.Text.Data() + o, Kind, Value);
  Kind = cur.Kind;
  Value = cur.Value;
  par.TextChanged();
  // New letters have new widths: the paragraph's lines are laid out again, or the text would
  // be drawn at the old glyph positions.
  par.Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
  MarkRelayoutFrom(Doc, Par);
}

void TFormatFontOperation::Redo() {
  const int32_t first = Range.Start.Par, last = Range.End.Par;
  if (!ParIndexValid(Doc, first) || !ParIndexValid(Doc, last) || first > last) return;
  Before.clear();
  MarkRelayoutFrom(Doc, first);
  for (int32_t p = first; p <= last; ++p) {
    TPar& par = Doc.Paragraph(p);
    Before.push_back(TSaved{p, par.Text, par.Flags, par.Shapes});
    par.NormalizeTags();
  }
  for (int32_t p = first; p <= last; ++p) {
    const TPar& par = Doc.Paragraph(p);
    const int32_t from = p == first ? Range.Start.Offset : 0;
    const int32_t to = p == last ? std::min(Range.End.Offset, par.Length) : par.Length;
    // The end-of-row paragraph of a table keeps the engine's fixed format.
    if (par.Length == 1 && par.GetChar(0) == SpecialChar::RowEnd) continue;
    if (from < 0 || from >= par.Length || from >= to) continue;
    FormatPart(p, from, to);
  }
  RequestListRenumbering(Doc);
}

void TFormatFontOperation::FormatPart(int32_t index, int32_t from, int32_t to) {
  TPar& par = Doc.Paragraph(index);
  const uint8_t* d = par.Text.Data();
  const std::size_t size = par.Text.Size();
  TCharFormat inForce = DefaultCharFormat();
  TMemory out;
  out.Reserve(size + 2 * kCharPropCount * kTagSize);
  bool startDone = false, endDone = to >= par.Length;
  // Emitted before the first item at or after the part's start (end): the new values go
  // in front of the tags that stay there, the restored ones behind the part's last character.
  auto emitBefore = [&](int32_t pos) {
    if (!startDone && pos >= from) {
      for (int k = 0; k < kCharPropCount; ++k)
        if (NewValues[k] != kUndefined32) AppendFormatTag(out, static_cast<uint8_t>(k), NewValues[k]);
      startDone = true;
    }
    if (!endDone && pos >= to) {
      for (int k = 0; k < kCharPropCount; ++k)
        if (NewValues[k] != kUndefined32) AppendFormatTag(out, static_cast<uint8_t>(k), inForce[k]);
      endDone = true;
    }
  };
  std::size_t o = 0;
  int32_t pos = 0;
  while (o + 1 < size) {
    emitBefore(pos);
    if (!IsTagAt(d, size, o)) {
      out.Append(d + o, 2);
      o += 2;
      ++pos;
      continue;
    }
    const TTag tag = ReadTagAt(d, o);
    const bool property = tag.Kind < kCharPropCount;
    if (property && pos < to) inForce[tag.Kind] = tag.Value;
    const bool inside = pos >= from && pos < to;
    if (!(property && inside && NewValues[tag.Kind] != kUndefined32)) out.Append(d + o, kTagSize);
    o += kTagSize;
    if (IsObjectTag(tag.Kind)) ++pos;
  }
  emitBefore(pos);
  par.Text = std::move(out);
  par.TextChanged();
  // The new character formats measure differently: the lines are built again.
  par.Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
}

void TFormatFontOperation::Undo() {
  for (TSaved& saved : Before) {
    if (!ParIndexValid(Doc, saved.Par)) continue;
    TPar& par = Doc.Paragraph(saved.Par);
    par.Text = saved.Text;
    par.TextChanged();
    // The saved flags say the old lines were laid out; they no longer match the text.
    par.Flags = saved.Flags & static_cast<uint16_t>(~ParFlag::LaidOut);
    par.Shapes = saved.Shapes;
  }
  if (!Before.empty()) MarkRelayoutFrom(Doc, Before.front().Par);
  RequestListRenumbering(Doc);
}

void TFormatListLevelOperation::Undo() {
  TAutoList* list = Doc.List(List);
  if (list == nullptr || Level < 0 || Level >= kListLevelCount) return;
  std::swap(list->Levels[static_cast<std::size_t>(Level)].NumberFormat, Format);
  RequestListRenumbering(Doc);
}

void TFormatAutoListOperation::Undo() {
  TAutoList* list = Doc.List(List);
  if (list == nullptr || !Held) return;
  std::unique_ptr<TAutoList> current = CloneAutoList(*list);
  list->Assign(*Held);
  Held = std::move(current);
  SetListPicturesDeleted(Doc, *list, false);
  SetListPicturesDeleted(Doc, *Held, true);
  RequestListRenumbering(Doc);
  MarkRelayoutFrom(Doc, 0);
}

TFormatAutoListOperation::~TFormatAutoListOperation() {
  if (Held) FreeHeldListPictures(Doc, BulletPicturesOf(*Held));
}

TAddedListsOperation::~TAddedListsOperation() {
  if (!Held) return;
  std::vector<TObjHandle> pictures;
  for (const TObjHandle list : Lists) {
    if (const TAutoList* definition = Doc.List(list)) {
      const std::vector<TObjHandle> own = BulletPicturesOf(*definition);
      pictures.insert(pictures.end(), own.begin(), own.end());
    }
    Doc.DeleteList(list);
  }
  FreeHeldListPictures(Doc, pictures);
}

void TAddedListsOperation::Undo() {
  Held = !Held;
  for (const TObjHandle list : Lists) {
    Doc.SetListHeld(list, Held);
    if (const TAutoList* definition = Doc.List(list)) SetListPicturesDeleted(Doc, *definition, Held);
  }
  RequestListRenumbering(Doc);
}

void TExchangeSectFormattingOperation::Undo() {
  TSection* s = Doc.SectionOf(Section);
  if (s == nullptr) return;
  TSectFormatting current = GetSectFormatting(*s);
  SetSectFormatting(*s, Held);
  Held = current;
  Doc.MarkSectionBoundsStale();
  MarkRelayoutFrom(Doc, 0);
}

void TAssignSectOperation::MarkBoth() {
  Doc.MarkSectionBoundsStale();
  const TSection* t = Doc.SectionOf(Target);
  const TSection* s = Doc.SectionOf(Source);
  int32_t first = 0;
  if (t != nullptr && s != nullptr) first = std::min(t->FirstPar, s->FirstPar);
  MarkRelayoutFrom(Doc, first);
}

void TAssignSectOperation::Redo() {
  TSection* t = Doc.SectionOf(Target);
  const TSection* s = Doc.SectionOf(Source);
  if (t == nullptr || s == nullptr) return;
  MarkBoth();
  Saved = GetSectFormatting(*t);
  SetSectFormatting(*t, GetSectFormatting(*s));
}

void TAssignSectOperation::Undo() {
  TSection* t = Doc.SectionOf(Target);
  if (t == nullptr) return;
  MarkBoth();
  SetSectFormatting(*t, Saved);
}

void TChangeSectHeadersOperation::Undo() {
  TSection* s = Doc.SectionOf(Section);
  if (s == nullptr) return;
  std::swap(s->HeaderFooter, HeaderFooter);
  MarkSection(Doc, s);
}

void TChangeSectBreakOperation::Undo() {
  if (!ParIndexValid(Doc, Par)) return;
  TSection* s = Doc.SectionOf(Doc.Paragraph(Par).GetSectionBreak());
  if (s == nullptr) s = Doc.GetSectionOfParagraph(Par);
  if (s == nullptr) return;
  const bool bothBreaks = s->Columns.BreakKind != 0 && Kind != 0;
  std::swap(s->Columns.BreakKind, Kind);
  Doc.MarkSectionBoundsStale();
  MarkRelayoutFrom(Doc, bothBreaks ? Par : s->FirstPar);
}

void TFormatSectOperation::Undo() {
  Doc.UpdateSectionBounds();
  for (std::size_t i = 0; i < Sections.size(); ++i) {
    TSection* s = Doc.SectionOf(Sections[i]);
    if (s == nullptr) continue;
    if (i == 0) MarkRelayoutFrom(Doc, s->FirstPar);
    if (PageNumberingOnly) {
      if (i >= Numbering.size()) break;
      std::swap(s->PageNumberFormat, Numbering[i].Format);
      std::swap(s->PageNumberStart, Numbering[i].Start);
    } else {
      if (i >= Columns.size()) break;
      std::swap(s->Columns, Columns[i]);
    }
  }
  Doc.MarkSectionBoundsStale();
}

void TChangePageParamsOperation::Undo() {
  if (Formats.empty()) return;
  // The document-wide flags come from the first held format before the exchange.
  const int8_t mirror = Formats[0].MirrorMargins;
  const int8_t facing = Formats[0].FacingPages;
  for (std::size_t i = 0; i < Sections.size() && i < Formats.size(); ++i)
    if (TSection* s = Doc.SectionOf(Sections[i])) std::swap(s->PageFormat, Formats[i]);
  for (TSection* s : Doc.SectionsInOrder()) {
    s->PageFormat.MirrorMargins = mirror;
    s->PageFormat.FacingPages = facing;
  }
  Doc.UpdateSectionMetrics();
  Doc.MarkSectionBoundsStale();
  MarkRelayoutFrom(Doc, 0);
}

TFormatTabsOperation::TFormatTabsOperation(TDoc& doc) : TSubOperation(doc), Fragment(AcquirePooledFragment()) {}
TFormatTabsOperation::~TFormatTabsOperation() = default;

void TFormatTabsOperation::Undo() {
  if (Doc.DefaultTabInterval != DefaultTab) {
    MarkRelayoutFrom(Doc, 0);
    std::swap(Doc.DefaultTabInterval, DefaultTab);
    RequestListRenumbering(Doc);
  }
  if (FirstRunDone) {
    if (Nested) Nested->Redo();
    return;
  }
  FirstRunDone = true;
  if (TabTable == static_cast<int16_t>(0x8000)) return;
  std::set<int32_t> pars;
  for (int32_t i = 0; i < Fragment->GetCount(); ++i) {
    const TDocRange& r = Fragment->GetRange(i);
    for (int32_t p = std::max(r.Start.Par, 0); p <= r.End.Par && p < Doc.ParagraphCount(); ++p) pars.insert(p);
  }
  BeginOperation(Doc, 0);
  auto sub = std::make_unique<TFormatParsOperation>(Doc);
  for (int32_t p : pars) sub->Entries.push_back({p, {{static_cast<uint8_t>(TParProp::TabTable), TabTable}}});
  Execute(std::move(sub));
  Nested = EndOperation(Doc);
}

namespace {
THook<TStyleReapplier> gStyleReapplier{"undo: styles applied again", THookFiller::Engine};
}  // namespace

void SetStyleReapplier(TStyleReapplier reapplier) { gStyleReapplier = reapplier; }

TFormatStyleListInfo::TFormatStyleListInfo(const TDoc* doc) {
  if (doc != nullptr) Styles.AssignStyles(doc->Styles);
}

void TFormatStyleListInfo::AddChangedStyle(int32_t index) {
  auto add = [this](int32_t i) {
    const TStyle* style = Styles.At(i);
    if (style == nullptr) return;
    auto at = std::lower_bound(ChangedNames.begin(), ChangedNames.end(), style->Name);
    if (at == ChangedNames.end() || *at != style->Name) ChangedNames.insert(at, style->Name);
  };
  add(index);
  for (int32_t derived : Styles.CollectDerivedStyles(index, true)) add(derived);
}

bool TFormatStyleListInfo::IsChanged(StringView name) const {
  return std::binary_search(ChangedNames.begin(), ChangedNames.end(), String(name));
}

TFormatStyleListOperation::TFormatStyleListOperation(TDoc& doc, std::unique_ptr<TFormatStyleListInfo> info)
    : TSubOperation(doc), Info(std::move(info)) {}
TFormatStyleListOperation::~TFormatStyleListOperation() = default;

void TFormatStyleListOperation::ExchangeLists() {
  TStyleList current;
  current.AssignStyles(Doc.Styles);
  Doc.Styles.AssignStyles(Info->Styles);
  Info->Styles.AssignStyles(current);
  // FIXME: the style-index cache and the style lists of the user interface are refreshed
  // here once they exist.
  RequestListRenumbering(Doc);
  MarkRelayoutFrom(Doc, 0);
}

void TFormatStyleListOperation::Redo() {
  if (!Info) return;
  ExchangeLists();
  if (FirstRunDone) {
    if (Nested) Nested->Redo();
    return;
  }
  FirstRunDone = true;
  BeginOperation(Doc, 0);
  if (gStyleReapplier != nullptr) gStyleReapplier(Doc, Info->Styles, *Info);
  Nested = EndOperation(Doc);
}

void TFormatStyleListOperation::Undo() {
  if (!Info) return;
  if (Nested) Nested->Undo();
  ExchangeLists();
}

namespace {
bool NoteOptionsEqual(const TNoteOptions& a, const TNoteOptions& b) {
  return a.Position == b.Position && a.NumberFormat == b.NumberFormat && a.Start == b.Start &&
         a.Restart == b.Restart;
}
}  // namespace

void TFormatNotesOperation::Undo() {
  Doc.UpdateSectionBounds();
  bool changed = false;
  int32_t placement = 0;
  std::size_t i = 0;
  for (TSection* s : Doc.SectionsInOrder()) {
    if (s->LastPar < FirstPar || s->FirstPar > LastPar) continue;
    if (i >= Footnotes.size() || i >= Endnotes.size()) break;
    if (!NoteOptionsEqual(s->Footnotes, Footnotes[i]) || !NoteOptionsEqual(s->Endnotes, Endnotes[i])) {
      std::swap(s->Footnotes, Footnotes[i]);
      std::swap(s->Endnotes, Endnotes[i]);
      placement = s->Endnotes.Position;
      changed = true;
    }
    ++i;
  }
  if (changed) {
    MarkRelayoutFrom(Doc, 0);
    for (TSection* s : Doc.SectionsInOrder()) s->Endnotes.Position = placement;
  }
  if (!CharFormatsEqual(Doc.FootnoteReferenceFormat, FootnoteReference))
    std::swap(Doc.FootnoteReferenceFormat, FootnoteReference);
  if (!CharFormatsEqual(Doc.EndnoteReferenceFormat, EndnoteReference))
    std::swap(Doc.EndnoteReferenceFormat, EndnoteReference);
}

void TConvertNotesOperation::Undo() {
  MarkRelayoutFrom(Doc, 0);
  for (TObjHandle h : Notes)
    if (TField* note = Doc.RangeObjectOf(h); note != nullptr && note->Kind == TRangeKind::NoteContainer)
      note->NoteKind = note->NoteKind == kFootnote ? kEndnote : kFootnote;
}

void TEditFieldOperation::Undo() {
  TField* f = Doc.RangeObjectOf(Field);
  if (f == nullptr) return;
  std::swap(f->Code, Text);
  // A bookmark's code is its name: the name lists and look-ups are built by the rescan.
  if (f->Kind == TRangeKind::Bookmark) RangeBook(Doc).Request(kRescanWholeDocument, kRescanToEnd);
}

void TChangeFieldPropsOperation::Undo() {
  TField* f = Doc.RangeObjectOf(Field);
  if (f == nullptr) return;
  std::swap(f->Type, Type);
  std::swap(f->Code, Text);
  Doc.RangeObjectRetyped();
}

}  // namespace qlx
