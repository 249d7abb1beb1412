#include "engine/find/ParagraphReplacements.h"

#include "engine/find/CaretCodes.h"
#include "engine/find/FindFormat.h"
#include "engine/find/FindSession.h"
#include "engine/find/Replacement.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/FontFallback.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/EditFixups.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/TextSubOperations.h"
#include "platform/Unicode.h"

#include <memory>
#include <utility>

namespace qlx {

namespace {

// The replace pattern's text when it is plain characters only, each staying a character
// when inserted; false otherwise.
bool PlainReplacementText(const TFindSession& session, String& text) {
  text.clear();
  for (const auto& item : session.ReplaceRoot.Items) {
    if (item->Kind != TTokenKind::Char || item->Code == PatternCode::Clipboard) return false;
    const char16_t c = ReplacementCharacter(item->Code);
    if (c < 0x20 || PlainTextSpecialCode(c) != 0) return false;
    text += c;
  }
  return true;
}

bool HasWordAnchor(const TToken& group) {
  for (const auto& item : group.Items)
    if (item->Kind == TTokenKind::WordStart || item->Kind == TTokenKind::WordEnd ||
        (item->Kind == TTokenKind::Group && HasWordAnchor(*item)))
      return true;
  return false;
}

// Whether an attempt where a replaced occurrence ends could depend on the character before it,
// which the replacement changes: the search of the untouched paragraph would then judge that
// attempt differently from a search after each replacement. Only a word start or end tested
// where an attempt starts looks back. A whole-word pattern that starts a word and ends one
// never starts right where an occurrence ended (a separator stands there); with wildcards,
// any anchor counts.
bool PatternLooksBehind(const TFindSession& session) {
  const TToken& root = session.FindRoot;
  if (session.Wildcards()) return HasWordAnchor(root);
  if (root.Items.empty() || root.Items.front()->Kind != TTokenKind::WordStart) return false;
  return root.Items.back()->Kind != TTokenKind::WordEnd;
}

}  // namespace

TParagraphReplacements::TParagraphReplacements(TFindSession& session, TDoc& doc) : Doc(doc), Fonts(GetFontManager()) {
  PlainReplacementText(session, Replacement);
}

bool TParagraphReplacements::Suits(TFindSession& session) {
  String text;
  return session.IsForward() && IsFindFormatEmpty(session.ActiveReplaceFormat()) && PlainReplacementText(session, text) &&
         !PatternLooksBehind(session);
}

void TParagraphReplacements::StartParagraph(int32_t par) {
  Par = par;
  Splices.clear();
  ScanByte = 0;
  ScanPos = 0;
  ScanRun = 0;
  MarkAtScanPos = false;
  ScanFont = DefaultCharFormat()[TCharProp::Font];
}

bool TParagraphReplacements::ScanTo(int32_t pos) {
  const TMemory& text = Doc.Paragraph(Par).Text;
  const uint8_t* data = text.Data();
  const std::size_t size = text.Size();
  while (ScanByte + 1 < size) {
    if (!IsTagAt(data, size, ScanByte)) {
      // A damaged text may end in half a tag; its lead word counts as no character.
      if (ReadUnitAt(data, ScanByte) == kTagLeadUnit) return false;
      ScanRun = LiteralRunLength(data, size, ScanByte);
      if (pos < ScanPos + static_cast<int32_t>(ScanRun)) return pos >= ScanPos;
      ScanByte += 2 * ScanRun;
      ScanPos += static_cast<int32_t>(ScanRun);
      MarkAtScanPos = false;
      continue;
    }
    const TTag tag = ReadTagAt(data, ScanByte);
    ScanByte += kTagSize;
    if (IsObjectTag(tag.Kind)) {
      if (ScanPos >= pos) return false;
      ++ScanPos;
      MarkAtScanPos = false;
    } else if (IsRangeTag(tag.Kind)) {
      MarkAtScanPos = true;
    } else if (tag.Kind == static_cast<uint8_t>(TCharProp::Font)) {
      ScanFont = tag.Value;
    }
  }
  return false;
}

bool TParagraphReplacements::MarkAfterRun(std::size_t runEnd) const {
  const TMemory& text = Doc.Paragraph(Par).Text;
  for (std::size_t o = runEnd; IsTagAt(text.Data(), text.Size(), o); o += kTagSize) {
    const TTag tag = ReadTagAt(text.Data(), o);
    if (IsRangeTag(tag.Kind)) return true;
    if (IsObjectTag(tag.Kind)) break;
  }
  return false;
}

// The new text would otherwise be typed in a face that shows its characters, as typing does.
bool TParagraphReplacements::FontShowsReplacement(int32_t font) {
  if (Fonts == nullptr) return true;
  const auto known = CoveringFonts.find(font);
  if (known != CoveringFonts.end()) return known->second;
  bool shows = true;
  for (std::size_t i = 0; i < Replacement.size() && shows; ++i) {
    const char16_t c = Replacement[i];
    const bool pair = platform::IsHighSurrogate(c) && i + 1 < Replacement.size() && platform::IsLowSurrogate(Replacement[i + 1]);
    const char32_t code = pair ? platform::SurrogatePairCode(c, Replacement[++i]) : c;
    char32_t probe = code;
    shows = FontCovers(*Fonts, font, probe) && probe == code;
  }
  CoveringFonts.emplace(font, shows);
  return shows;
}

bool TParagraphReplacements::Take(const TDocRange& found) {
  const int32_t par = found.Start.Par;
  if (found.End.Par != par || par < 0 || par >= Doc.ParagraphCount()) return false;
  const int32_t start = found.Start.Offset, end = found.End.Offset;
  if (start < 0 || end <= start) return false;
  if (Splices.empty()) {
    StartParagraph(par);
  } else if (par != Par || start <= Splices.back().End) {
    return false;
  }
  if (!ScanTo(start)) return false;
  const int32_t runEnd = ScanPos + static_cast<int32_t>(ScanRun);
  // Inside one run of characters, with no range-object mark at either edge: the marks at the
  // edges are for the editing primitives to place.
  if (end > runEnd) return false;
  if (start == ScanPos && MarkAtScanPos) return false;
  if (end == runEnd && MarkAfterRun(ScanByte + 2 * ScanRun)) return false;
  if (!FontShowsReplacement(ScanFont)) return false;
  Splices.push_back({ScanByte + 2 * static_cast<std::size_t>(start - ScanPos), start, end});
  return true;
}

TDocPos TParagraphReplacements::Flush() {
  if (Splices.empty()) return Doc.Caret;
  TPar& par = Doc.Paragraph(Par);
  const std::size_t replacementBytes = 2 * Replacement.size();
  TMemory text;
  text.Reserve(par.Text.Size() + Splices.size() * replacementBytes);
  std::size_t copied = 0;
  for (const TSplice& splice : Splices) {
    text.Append(par.Text.Data() + copied, splice.Byte - copied);
    AppendTextUnits(text, Replacement);
    copied = splice.Byte + 2 * static_cast<std::size_t>(splice.End - splice.Start);
  }
  text.Append(par.Text.Data() + copied, par.Text.Size() - copied);

  ClearSelection(Doc, SelectFlag::Silent);
  const auto length = static_cast<int32_t>(Replacement.size());
  const int32_t lastShift = [&] {
    int32_t shift = 0;
    for (std::size_t i = 0; i + 1 < Splices.size(); ++i) shift += length - (Splices[i].End - Splices[i].Start);
    return shift;
  }();
  const TDocPos lastEnd{Par, Splices.back().Start + lastShift + length};
  auto op = std::make_unique<TExchangeParTextOperation>(Doc);
  op->Par = Par;
  op->Held = std::move(text);
  op->EditedAt = TDocPos{Par, Splices.back().Start + lastShift};
  op->OtherEditedAt = TDocPos{Par, Splices.back().Start};
  Execute(std::move(op));

  // What follows positions (the search fragment, the find start) follows each replacement in
  // turn, as if they had been made one at a time.
  int32_t shift = 0;
  for (const TSplice& splice : Splices) {
    const TDocPos at{Par, splice.Start + shift};
    FollowEditInSearchState(Doc, TDocRange{at, TDocPos{Par, splice.End + shift}}, TDocRange{at, TDocPos{Par, at.Offset + length}});
    shift += length - (splice.End - splice.Start);
  }
  ValidateDropCaps(Doc, Par);
  Doc.Caret = lastEnd;
  TPostActions& post = CurrentPostActions(Doc);
  post.Selection->Clear();
  post.Caret = lastEnd;
  Splices.clear();
  Par = -1;
  return lastEnd;
}

}  // namespace qlx
