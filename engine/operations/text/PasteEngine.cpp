#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/text/HtmlPasteTarget.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/formatting/CharFormatRuns.h"
#include "engine/operations/text/ColumnBlockPaste.h"
#include "engine/operations/text/DocumentTransfer.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/objects/PictureFiles.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/tables/TableNormalization.h"
#include "engine/operations/tables/TablePaste.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "engine/operations/text/SmartSpacing.h"
#include "engine/operations/tables/TableSelection.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/forms/MessageDialogs.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace qlx {

namespace {

THook<IPasteClipboard*> gClipboard{"paste: the clipboard", THookFiller::Program};

constexpr int32_t kClipboardOpenTimeoutMs = 10000;
constexpr int32_t kLoadRtf = 0;
constexpr int32_t kLoadPlainText = 6;
constexpr int32_t kLoadClipboardHtml = 0xF000;

// What building the source gave.
struct TPasteSource {
  std::unique_ptr<TDoc> Doc;
  bool PlainText = false;
  String Text;              // the plain text to type
  bool Picture = false;
  int32_t Separators = 0;   // paragraph separators of the source's main text
};

bool SelectionTakesNoteFinalMark(TDoc& doc) {
  TCompoundFragment& sel = doc.Selection();
  for (int32_t i = 0; i < sel.GetCount(); ++i) {
    TDocRange r = sel.GetRange(i);
    if (ComparePos(r.End, r.Start) < 0) std::swap(r.Start, r.End);
    if (r.End.Par < 0 || r.End.Par >= doc.ParagraphCount() || !doc.IsInNoteStory(r.End.Par)) continue;
    TField* note = FindFieldOfClassAt(doc, r.Start, static_cast<uint8_t>(TRangeKind::NoteContainer));
    if (!note) continue;
    const TDocRange noteRange = FieldRange(doc, doc.HandleOf(note));
    if (r.End.Par == noteRange.End.Par && r.End.Offset >= doc.Paragraph(r.End.Par).Length) return true;
  }
  return false;
}

// The source's main text is nothing but one empty paragraph.
bool IsEmptySource(const TDoc& source) {
  if (source.MainParagraphCount() == 0) return true;
  if (source.MainParagraphCount() > 1) return false;
  const TPar& par = source.Paragraph(0);
  return par.Length == 0 || (par.Length == 1 && par.GetChar(0) == SpecialChar::ParagraphMark);
}

std::unique_ptr<TDoc> LoadSource(TDocOpeningOptions& options, TDoc& target, std::vector<String>& bookmarkNames,
                                 int32_t& separators) {
  auto source = NewDoc();
  bookmarkNames = BookmarkNamesInOrder(target);
  options.TargetBookmarkNames = &bookmarkNames;
  if (!source->LoadDocument(options) || IsEmptySource(*source)) return nullptr;
  separators = std::max(0, source->MainParagraphCount() - 1);
  return source;
}

std::optional<TPasteSource> BuildFromMemory(TDoc& target, const uint8_t* data, std::size_t size, int32_t format) {
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, data, size);
  options.Format = format;
  std::vector<String> names;
  TPasteSource s;
  s.Doc = LoadSource(options, target, names, s.Separators);
  if (!s.Doc) return std::nullopt;
  return s;
}

std::optional<TPasteSource> BuildFromFile(TDoc& target, const TPasteData& data) {
  TPasteSource s;
  const uint8_t pictureType = PictureTypeFromFileName(data.FileName);
  if (pictureType != kNoPictureType) {
    s.Doc = NewDoc();
    const TObjHandle shape = CreatePictureShapeFromFile(*s.Doc, data.FileName, pictureType, 0);
    if (shape == kNoObject) return std::nullopt;
    TPar& par = s.Doc->Paragraph(0);
    par.AppendTag(TTagKind::InlineObject, shape);
    par.RecountLength();
    s.Picture = true;
    return s;
  }
  TDocOpeningOptions options;
  options.FileName = data.FileName;
  options.Format = data.LoadFormat;
  std::vector<String> names;
  s.Doc = LoadSource(options, target, names, s.Separators);
  if (!s.Doc) return std::nullopt;
  if (options.Format == kLoadPlainText) {
    // A plain-text file pastes as text typed at the caret.
    s.PlainText = true;
    for (int32_t p = 0; p < s.Doc->MainParagraphCount(); ++p) {
      if (p > 0) s.Text += u"\r";
      String line = s.Doc->Paragraph(p).PlainText();
      while (!line.empty() && line.back() == SpecialChar::ParagraphMark) line.pop_back();
      s.Text += line;
    }
  }
  return s;
}

std::optional<TPasteSource> BuildFromCharacter(TDoc& target, const TPasteData& data) {
  if (data.Character <= 0 || data.Character > 0x10FFFF) return std::nullopt;
  TPasteSource s;
  s.Doc = NewDoc();
  TPar& par = s.Doc->Paragraph(0);
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  par.RecountLength();
  String text;
  if (data.Character > 0xFFFF) {
    const int32_t v = data.Character - 0x10000;
    text += static_cast<char16_t>(0xD800 + (v >> 10));
    text += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
  } else {
    text += static_cast<char16_t>(data.Character);
  }
  const TCharFormat typing = TypingFormatAt(target);
  InsertPlainText(*s.Doc, text, TDocPos{0, 0}, InsertFlag::AnyFontCovers, &typing);
  if (IsEmptySource(*s.Doc)) return std::nullopt;
  return s;
}

std::optional<TPasteSource> BuildFromClipboard(TDoc& target, const TPasteData& data, bool plainText) {
  if (!gClipboard) return std::nullopt;
  const auto readText = [&]() -> std::optional<TPasteSource> {
    Bytes bytes;
    if (!gClipboard->Read(ClipboardFormat::UnicodeText, bytes) || bytes.size() < 2) return std::nullopt;
    TPasteSource s;
    s.PlainText = true;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const char16_t c = static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
      if (c == 0) break;
      s.Text += c;
    }
    if (s.Text.empty()) return std::nullopt;
    return s;
  };
  if (plainText) return readText();
  int32_t format = data.ClipboardFormat;
  if (format == ClipboardFormat::Best)
    format = gClipboard->HasFormat(ClipboardFormat::Rtf) ? ClipboardFormat::Rtf
             : gClipboard->HasFormat(ClipboardFormat::Html) ? ClipboardFormat::Html
                                                           : ClipboardFormat::UnicodeText;
  if (format == ClipboardFormat::UnicodeText) return readText();
  Bytes bytes;
  std::optional<TPasteSource> built;
  if (gClipboard->Read(format, bytes)) {
    // HTML text takes the format of the place it goes to, and its pictures and tables the
    // room there.
    THtmlPasteTarget html;
    html.BaseFormat = TypingFormatAt(target);
    if (html.BaseFormat[TCharProp::Size] > 0) html.RootHalfPoints = html.BaseFormat[TCharProp::Size];
    const TSize room = MaxObjectSizeAtCaret(target);
    if (room.Width > 0) html.AvailableWidth = room.Width;
    if (room.Height > 0) html.AvailableHeight = room.Height;
    SetHtmlPasteTarget(&html);
    built = BuildFromMemory(target, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                            format == ClipboardFormat::Html ? kLoadClipboardHtml : kLoadRtf);
    SetHtmlPasteTarget(nullptr);
  }
  // Rich data that cannot be read still pastes as the text that came with it.
  if (!built && data.ClipboardFormat == ClipboardFormat::Best) return readText();
  return built;
}

bool WantsPlainText(const TPasteData& data) {
  if (data.SourceKind != PasteSource::Clipboard || !gClipboard) return false;
  if (data.Command == PasteMode::AsEnvironment && gClipboard->HasFormat(ClipboardFormat::UnicodeText)) return true;
  if (data.ClipboardFormat == ClipboardFormat::UnicodeText) return true;
  return data.ClipboardFormat == ClipboardFormat::Best && !gClipboard->HasFormat(ClipboardFormat::Rtf) &&
         !gClipboard->HasFormat(ClipboardFormat::Html);
}

// A source of one paragraph holding one picture (a picture file, a copied picture) is shrunk
// to the room at the caret: a picture of thousands of pixels must not go in many times wider
// than the column.
void ShrinkLonePictureToRoom(TDoc& target, TPasteSource& source) {
  if (!source.Doc || source.Doc->MainParagraphCount() != 1) return;
  const TPar& par = source.Doc->Paragraph(0);
  if (par.Length > 2) return;  // the picture and the paragraph mark, no text
  TObjHandle picture = kNoObject;
  int32_t objects = 0;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t) {
        const bool mark = tag.Kind == static_cast<uint8_t>(TTagKind::Special) && tag.Value == SpecialChar::ParagraphMark;
        if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) picture = tag.Value;
        if (IsObjectTag(tag.Kind) && !mark) ++objects;
        return true;
      });
  TShape* shape = objects == 1 ? source.Doc->ShapeOf(picture) : nullptr;
  if (shape) shape->ShrinkToFit(MaxObjectSizeAtCaret(target), true, true);
}

std::optional<TPasteSource> BuildPasteSource(TDoc& target, const TPasteData& data, bool plainText) {
  switch (data.SourceKind) {
    case PasteSource::Clipboard: {
      std::optional<TPasteSource> built = BuildFromClipboard(target, data, plainText);
      if (built) ShrinkLonePictureToRoom(target, *built);
      return built;
    }
    case PasteSource::File: {
      std::optional<TPasteSource> built = BuildFromFile(target, data);
      if (built) ShrinkLonePictureToRoom(target, *built);
      return built;
    }
    case PasteSource::RtfBuffer:
      if (!data.Data || data.Data->Size() == 0) return std::nullopt;
      return BuildFromMemory(target, data.Data->Data(), data.Data->Size(), kLoadRtf);
    case PasteSource::Character: return BuildFromCharacter(target, data);
    default: return std::nullopt;
  }
}

// The pasted character shows in the named font; the rest of its format is the one the
// target had where it went.
void AdaptPastedCharacter(TDoc& doc, const TPasteData& data, const TDocPos& start, const TCharFormat& before) {
  const TDocPos end = doc.Caret;
  if (ComparePos(end, start) <= 0) return;
  TCharFormat request = before;
  if (!data.FontName.empty())
    if (TFontManager* fonts = GetFontManager()) {
      const int32_t font = fonts->FindFont(data.FontName);
      if (font != kNoFont) request[TCharProp::Font] = font;
    }
  TDocRange range;
  MakeRangeFromPositions(start, end, range);
  FormatFontInRanges(doc, {range}, request, 0);
  doc.Caret = end;
}

// A source that ends with a table row ends that row's paragraph too: the text after the
// insertion point then starts a paragraph of its own instead of joining the row's end mark.
void CloseFinalTableRow(const TPasteSource& source, TMemory& text, int32_t& separators) {
  const int32_t last = source.Doc->MainParagraphCount() - 1;
  if (separators <= 0 || last <= 0 || !IsRowEndParagraph(*source.Doc, last)) return;
  AppendParagraphBreak(text, source.Doc->Paragraph(last).Format);
  ++separators;
}

// Whole words pasted or dropped next to other words get one space between them, and no
// doubled space: only for an ordinary paste of content that was not cut from inside words.
bool WantsSmartSpacing(const TPasteData& data) {
  if (data.Flags & (PasteFlag::OwnTerms | PasteFlag::NotWholeWords)) return false;
  if (data.Command != PasteMode::Paste && data.Command != PasteMode::AsEnvironment) return false;
  if (data.SourceKind == PasteSource::Clipboard) return gClipboard && !gClipboard->NotWholeWords();
  return data.SourceKind == PasteSource::File || data.SourceKind == PasteSource::RtfBuffer;
}

// A whole document (a file, the clipboard) put into an empty one brings its page with it; a
// clip of the clip bank or one character is only content.
bool TakesPageOfSource(const TPasteData& data) {
  return data.SourceKind != PasteSource::Character && (data.Flags & PasteFlag::OwnTerms) == 0;
}

// cellLevel not -1: the content goes into a table cell, its own tables dissolved and every
// paragraph at that table level.
void PasteOrdinary(TDoc& doc, const TPasteData& data, TPasteSource& source, int32_t cellLevel = -1) {
  // Content put into a cell (mode 3384) is never spaced: only ordinary pastes are.
  uint32_t flags = cellLevel < 0 && WantsSmartSpacing(data) && !source.Picture &&
                           data.SourceKind != PasteSource::Character
                       ? InsertFlag::SmartSpacing
                       : 0;
  // A file put into the middle of a word was meant to go there: spacing would split the word.
  if (data.SourceKind == PasteSource::File && IsEmpty(&doc.Selection()) && IsInsideWord(doc, doc.Caret))
    flags &= ~InsertFlag::SmartSpacing;
  if (source.PlainText) {
    if (data.SourceKind == PasteSource::Clipboard) doc.PushModeFlagOn(TypingMode::ClipboardLanguage);
    TypeText(doc, source.Text, flags);
    if (data.SourceKind == PasteSource::Clipboard) doc.PopModeFlag();
    return;
  }
  TMemory text;
  int32_t separators = source.Separators;
  if (cellLevel >= 0) {
    text = TextWithoutTables(SourceParagraphsFor(doc, *source.Doc, separators), *source.Doc, cellLevel, separators);
    if (text.Size() == 0) return;
  } else if (!InsertDocument(doc, *source.Doc, source.Separators, text, TakesPageOfSource(data))) {
    return;
  }
  // A table starts on a paragraph of its own.
  const bool startsWithTable =
      cellLevel < 0 && GetParFormatField(source.Doc->Paragraph(0).Format, TParProp::TableLevel) > 0;
  if (startsWithTable && doc.Caret.Offset > 0 && IsEmpty(&doc.Selection())) {
    TMemory prefixed;
    AppendFormatTag(prefixed, TTagKind::Special, SpecialChar::ParagraphMark);
    AppendParagraphBreak(prefixed, doc.Paragraph(doc.Caret.Par).Format);
    prefixed.Append(text.Data(), text.Size());
    text = std::move(prefixed);
    ++separators;
  }
  if (cellLevel < 0) CloseFinalTableRow(source, text, separators);
  UpdateInsertionFormat(doc, doc.Caret, true);
  TDocPos start = doc.Caret;
  TCharFormat before = TypingFormatAt(doc);
  // A cleared selection still holds one empty range, at the document's start: only a range
  // with text in it says where the pasted content begins.
  if (!IsEmpty(&doc.Selection())) {
    TCompoundFragment sel(doc.Selection());
    sel.Normalize();
    if (sel.GetCount() > 0) start = sel.GetRange(0).Start;
    if (const auto common = CommonCharFormat(doc, {sel.GetRange(0)})) before = *common;
  }
  InsertFormattedText(doc, text, separators, flags);
  if (data.SourceKind == PasteSource::Character) AdaptPastedCharacter(doc, data, start, before);
}

// Whether the source holds table rows.
bool SourceHasTableRows(const TDoc& source) {
  for (int32_t i = 0; i < source.MainParagraphCount(); ++i)
    if (IsRowEndParagraph(source, i)) return true;
  return false;
}

// Rows of the source go in above the caret's row: their tagged text is inserted at the start
// of that row's first paragraph, so the row and those below it move down whole.
bool PasteAsNewRows(TDoc& doc, TPasteSource& source) {
  if (source.PlainText || !source.Doc || !SourceHasTableRows(*source.Doc) || !IsTableParagraph(doc, doc.Caret.Par))
    return false;
  const TDocRange row = RowRangeOfParagraph(doc, doc.Caret.Par);
  TMemory text;
  if (!InsertDocument(doc, *source.Doc, source.Separators, text)) return true;
  int32_t separators = source.Separators;
  CloseFinalTableRow(source, text, separators);
  doc.Selection().Clear();
  doc.Caret = TDocPos{row.Start.Par, 0};
  InsertFormattedText(doc, text, separators, 0);
  return true;
}

// Content into the caret's cell: the caret leaves a row end for the next cell, and the
// source's paragraphs take the cell's table level.
void PasteAsCellContents(TDoc& doc, const TPasteData& data, TPasteSource& source) {
  if (IsRowEndParagraph(doc, doc.Caret.Par) && doc.Caret.Par + 1 < doc.ParagraphCount()) {
    doc.Selection().Clear();
    doc.Caret = TDocPos{doc.Caret.Par + 1, 0};
  }
  const int32_t level = GetParFormatField(doc.Paragraph(doc.Caret.Par).Format, TParProp::TableLevel) > 0 ? 1 : 0;
  PasteOrdinary(doc, data, source, level);
}

// One piece of a range inside a table (a cell or part of one) takes the content: a whole
// cell has its content replaced, the last pasted paragraph ending the cell; part of a cell
// has its text replaced. The pasted paragraphs stay at the cell's table level.
bool PasteIntoCellPiece(TDoc& doc, const TPasteData& data, bool plainText, const TDocRange& piece) {
  std::optional<TPasteSource> source = BuildPasteSource(doc, data, plainText);
  if (!source) return false;
  const TDocRange cell = CellRangeOfParagraph(doc, piece.Start.Par);
  const bool wholeCell = SamePos(piece.Start, cell.Start) && ComparePos(piece.End, cell.End) >= 0;
  doc.Selection().Clear();
  if (wholeCell && !source->PlainText && source->Doc &&
      PasteIntoWholeCell(doc, *source->Doc, source->Separators, cell.Start.Par, cell.End.Par))
    return true;
  // The cell's end mark stays.
  TDocPos end = piece.End;
  const TDocPos cellTextEnd{cell.End.Par, std::max(0, doc.Paragraph(cell.End.Par).Length - 1)};
  if (ComparePos(end, cellTextEnd) > 0) end = cellTextEnd;
  if (ComparePos(piece.Start, end) < 0) DeleteText(doc, nullptr, piece.Start, end, 0, nullptr);
  doc.Caret = piece.Start;
  const int32_t level = std::max(1, GetParFormatField(doc.Paragraph(piece.Start.Par).Format, TParProp::TableLevel));
  PasteOrdinary(doc, data, *source, level);
  return true;
}

// A range inside a table goes in by rows and cells, the row ends and the continuations of
// merged cells left out; last piece first. False when a source could not be built.
bool PasteIntoTableRange(TDoc& doc, const TPasteData& data, bool plainText, const TDocRange& range) {
  TCompoundFragment one;
  one.SetSingleRange(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset);
  // A range inside one cell stays as it is; one over several cells goes cell by cell.
  if (InSameCell(doc, range.Start.Par, range.End.Par)) return PasteIntoCellPiece(doc, data, plainText, range);
  TPooledFragment pieces = SplitFragmentByRows(doc, one);
  SplitFragmentByCells(doc, *pieces);
  for (int32_t i = pieces->GetCount() - 1; i >= 0; --i) {
    const TDocRange piece = pieces->GetRange(i);
    if (IsRowEndParagraph(doc, piece.Start.Par) || IsMergedCellContinuation(doc, piece.Start.Par)) continue;
    if (!PasteIntoCellPiece(doc, data, plainText, piece)) return false;
  }
  return true;
}

// The same content into each range of a multiple selection, last range first so that the
// earlier ranges keep their positions; each range's text is replaced. A failed build stops.
void PasteIntoEachRange(TDoc& doc, const TPasteData& data, bool plainText) {
  TCompoundFragment ranges(doc.Selection());
  ranges.Normalize();
  doc.Selection().Clear();
  doc.PushModeFlagOn(TableMode::Normalizing);
  doc.PushModeFlagOn(TableMode::StructureEdit);
  for (int32_t i = ranges.GetCount() - 1; i >= 0; --i) {
    const TDocRange r = ranges.GetRange(i);
    if (IsTableParagraph(doc, r.Start.Par)) {
      if (!PasteIntoTableRange(doc, data, plainText, r)) break;
      continue;
    }
    std::optional<TPasteSource> source = BuildPasteSource(doc, data, plainText);
    if (!source) break;
    if (ComparePos(r.Start, r.End) != 0) DeleteText(doc, nullptr, r.Start, r.End, 0, nullptr);
    doc.Caret = r.Start;
    PasteOrdinary(doc, data, *source);
  }
  doc.PopModeFlags(2);
}

// Runs the chosen mode. A table mode that finds no table content to place falls back to
// content in the cell (in a table) or an ordinary paste. False when the mode refused.
bool RunPasteMode(TDoc& doc, const TPasteData& data, TPasteSource& source, int32_t mode,
                  const TCompoundFragment& selection, bool plainText) {
  TDoc* rows = source.PlainText || !source.Doc ? nullptr : source.Doc.get();
  const bool inTable = IsTableParagraph(doc, doc.Caret.Par);
  auto fallBack = [&] {
    if (inTable && rows) PasteAsCellContents(doc, data, source);
    else PasteOrdinary(doc, data, source);
  };
  switch (mode) {
    case PasteMode::AsNewRows:
      if (!PasteAsNewRows(doc, source)) PasteOrdinary(doc, data, source);
      return true;
    case PasteMode::AsNewColumns:
    case PasteMode::Cells:
      // A refusal for the cell limit changes nothing and pastes nothing else.
      if (rows && SourceStartsWithRows(*rows) && inTable)
        return mode == PasteMode::AsNewColumns ? PasteAsNewColumns(doc, *rows, source.Separators)
                                               : PasteCellsOverCells(doc, *rows, source.Separators);
      fallBack();
      return true;
    case PasteMode::AsCellContents:
      if (rows) PasteAsCellContents(doc, data, source);
      else PasteOrdinary(doc, data, source);
      return true;
    case PasteMode::TableIntoCells:
      if (!rows || !PasteTableIntoCells(doc, *rows, source.Separators, selection)) PasteOrdinary(doc, data, source);
      return true;
    case PasteMode::TextIntoCells:
      if (!rows || !PasteTextIntoCells(doc, *rows, source.Separators, selection)) {
        doc.Selection() = selection;
        PasteIntoEachRange(doc, data, plainText);
      }
      return true;
    case PasteMode::EachRange: PasteIntoEachRange(doc, data, plainText); return true;
    case PasteMode::ColumnBlock: {
      // A block copied as text keeps its shape too, each line at its place down the text.
      const bool placed = source.PlainText ? PasteColumnBlockText(doc, source.Text)
                                           : rows != nullptr && PasteColumnBlock(doc, *rows, source.Separators);
      if (!placed) PasteOrdinary(doc, data, source);
      return true;
    }
    default: PasteOrdinary(doc, data, source); return true;
  }
}

}  // namespace

void SetPasteClipboard(IPasteClipboard* clipboard) { gClipboard = clipboard; }

void PasteDocument(TDoc& doc, const TPasteData& data) {
  if (!(data.Flags & PasteFlag::AtCaret) && SelectionTakesNoteFinalMark(doc)) {
    ShowInformation(
        "This operation is not possible when the selection includes the last paragraph mark of a footnote/endnote.");
    return;
  }
  const bool clipboard = data.SourceKind == PasteSource::Clipboard;
  if (clipboard && (!gClipboard || !gClipboard->Open(kClipboardOpenTimeoutMs))) return;
  const bool plainText = WantsPlainText(data);
  std::optional<TPasteSource> source = BuildPasteSource(doc, data, plainText);
  if (source) {
    const int32_t mode = ChoosePasteMode(doc, data, source->Doc.get(), plainText);
    // The table at the caret is repaired after a structural paste.
    const bool repairTable = (mode == PasteMode::AsNewRows || mode == PasteMode::AsNewColumns || mode == PasteMode::Cells) &&
                             IsTableParagraph(doc, doc.Caret.Par);
    const int32_t tablePar = repairTable ? TableRangeOfParagraph(doc, doc.Caret.Par).Start.Par : -1;
    TCompoundFragment selection(doc.Selection());
    selection.Normalize();
    const bool keepsSelection = mode == PasteMode::Paste || mode == PasteMode::AsEnvironment ||
                                mode == PasteMode::EachRange || mode == PasteMode::ColumnBlock;
    if ((data.Flags & PasteFlag::AtCaret) || !keepsSelection) doc.Selection().Clear();
    doc.PushModeFlagOn(TypingMode::PasteInProgress);
    const bool pasted = RunPasteMode(doc, data, *source, mode, selection, plainText);
    doc.PopModeFlag();
    if (pasted && tablePar >= 0 && tablePar < doc.ParagraphCount()) NormalizeTable(doc, tablePar);
  }
  if (clipboard) gClipboard->Close();
}

int32_t ChoosePasteMode(TDoc& doc, const TPasteData& data, TDoc* source, bool plainText) {
  // A copied column block keeps its shape, except in headers and footers and for callers
  // that paste on their own terms.
  if (data.SourceKind == PasteSource::Clipboard && gClipboard && gClipboard->HoldsColumnBlock() &&
      !(data.Flags & PasteFlag::OwnTerms) && doc.GetStoryOfParagraph(doc.Caret.Par) != TStory::HeadersFooters)
    return PasteMode::ColumnBlock;
  if (data.Command != PasteMode::Paste && data.Command != PasteMode::AsEnvironment) return data.Command;
  const bool atCaret = (data.Flags & PasteFlag::AtCaret) != 0;
  TCompoundFragment selection(doc.Selection());
  selection.Normalize();
  const bool nothingSelected = IsEmpty(&selection);
  const auto kind = static_cast<TTableSelectionKind>(source != nullptr ? source->TableSelectionKind : 0);
  if (data.Command == PasteMode::Paste && !plainText && source != nullptr && IsTableParagraph(doc, doc.Caret.Par) &&
      (nothingSelected || atCaret)) {
    switch (kind) {
      case TTableSelectionKind::ColumnBlock: {
        const TDocRange table = TableRangeOfParagraph(doc, doc.Caret.Par);
        const bool firstRow = RowRangeOfParagraph(doc, table.Start.Par).End.Par >= doc.Caret.Par;
        return firstRow ? PasteMode::AsNewColumns : PasteMode::Cells;
      }
      case TTableSelectionKind::WholeRows:
      case TTableSelectionKind::WholeTable:
        return IsRowEndParagraph(doc, doc.Caret.Par) ? PasteMode::Cells : PasteMode::AsNewRows;
      default: return SourceIsOneTable(*source) ? PasteMode::AsNewRows : PasteMode::AsCellContents;
    }
  }
  if (nothingSelected || atCaret) return data.Command;
  if (!IsFragmentInOneTable(doc, selection))
    return selection.GetCount() >= 2 ? PasteMode::EachRange : data.Command;
  if (source != nullptr && !plainText && SourceIsOneTable(*source)) {
    // Whole rows over whole rows ending at a row's end are replaced by an ordinary paste.
    const TTableSelectionKind selected = TableSelectionType(doc);
    const TDocRange& only = selection.GetRange(0);
    const bool rowsOverRows = (kind == TTableSelectionKind::WholeRows || kind == TTableSelectionKind::WholeTable) &&
                              (selected == TTableSelectionKind::WholeRows || selected == TTableSelectionKind::WholeTable) &&
                              selection.GetCount() == 1 && IsRowEndParagraph(doc, only.End.Par - (only.End.Offset == 0 ? 1 : 0));
    return rowsOverRows ? PasteMode::Paste : PasteMode::TableIntoCells;
  }
  const TDocRange& first = selection.GetRange(0);
  const bool insideOneCell = selection.GetCount() == 1 && InSameCell(doc, first.Start.Par, first.End.Par) &&
                             !SamePos(first.End, CellRangeOfParagraph(doc, first.End.Par).End);
  if (TableSelectionType(doc) == TTableSelectionKind::ColumnBlock && !insideOneCell) return PasteMode::TextIntoCells;
  return PasteMode::EachRange;
}

void InsertFileContent(TDoc& doc, const String& fileName, int32_t loadFormat) {
  TPasteArgs args;
  args.Data.SourceKind = PasteSource::File;
  args.Data.FileName = fileName;
  args.Data.LoadFormat = loadFormat;
  PerformOperation(doc, OpCode::PasteDocument, args);
}

void RegisterPasteOperations() {
  RegisterOperation<TPasteArgs>(OpCode::PasteDocument, [](TDoc& doc, const TPasteArgs& a) { PasteDocument(doc, a.Data); });
}

}  // namespace qlx
