// Drop caps of Word binary documents. The file keeps the dropped letters as a paragraph of
// their own whose properties name the drop (kind and lines) and its distance from the text;
// the model keeps them as a drop-cap range at the start of the paragraph they open.
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/wordbinary/WordBinaryReaderState.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr int32_t kDropCapInText = 1;
constexpr int32_t kDropCapInMargin = 2;
constexpr int32_t kMaxDropCapLines = 10;

}  // namespace

bool TWordReader::JoinDropCapParagraph() {
  if (Par.DropCap == kUndefined32) return false;
  const int32_t kind = Par.DropCap & 7;
  if (kind != kDropCapInText && kind != kDropCapInMargin) return false;
  // Letters in a table, a note or a header are an ordinary paragraph.
  if (CurPar->Length == 0 || Par.InTable != 0 || StoryRead != kStoryMain) return false;
  auto field = NewField(TRangeKind::DropCap);
  field->DropCap = std::make_unique<TDropCap>();
  field->DropCap->Position = static_cast<uint8_t>(kind);
  field->DropCap->Lines = static_cast<uint8_t>(std::clamp((Par.DropCap >> 3) & 0x1F, 1, kMaxDropCapLines));
  if (Par.DropCapDistance != kUndefined32) field->DropCap->Distance = static_cast<int16_t>(Par.DropCapDistance);
  // An exact line height of the letters' paragraph sizes them.
  const int32_t spacing = GetParFormatField(CurPar->Format, TParProp::LineSpacing);
  const int32_t multiple = GetParFormatField(CurPar->Format, TParProp::LineSpacingMultiple);
  if (multiple == 0 && spacing < 0 && spacing != kUndefined32) field->DropCap->LineSpacing = spacing;
  const TObjHandle handle = Doc.AddRangeObject(std::move(field));
  InsertFormatTag(CurPar->Text, 0, static_cast<uint8_t>(TTagKind::RangeBegin), handle);
  CurPar->TextChanged();
  CurPar->AppendTag(TTagKind::RangeEnd, handle);
  // The paragraph goes on with the text after the letters, in that text's own format.
  JoinedDropCap = true;
  return true;
}

}  // namespace qlx
