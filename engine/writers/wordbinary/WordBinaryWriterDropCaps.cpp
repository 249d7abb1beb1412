// Drop caps, collapsed headings and picture bullets in Word binary files. A drop cap's letters
// are written as a framed paragraph of their own whose properties name the drop; a collapsed
// heading gets a private empty bookmark at its start, which the reader turns back into the
// flag; the bullet pictures go, hidden, under a private bookmark at the end of the text.
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/writers/wordbinary/WordBinaryWriterState.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Unicode.h"

#include <string>

namespace qlx {

namespace {

constexpr uint8_t kFrameInText = 0x20;    // positioned relative to the paragraph
constexpr uint8_t kFrameInMargin = 0xA0;  // and, for a drop into the margin, to the page's margin
constexpr int32_t kLastOutlineLevel = 8;
constexpr int32_t kCollapsedHeadingsSaved = 0;  // "Enabled, and saved to document files"
constexpr char16_t kPictureBulletsBookmark[] = u"_PictureBullets";

}  // namespace

void TWordBinaryWriter::EndDropCapParagraph(const TPar& par, const TDropCap& dropCap) {
  UseFormat(Current);
  WriteChar(13);
  FlushCharRun();
  // The letters' paragraph holds the drop's height and the paragraph's own indent and
  // page break, and stays with the text it opens.
  TParFormat format = UndefinedParFormat();
  if (dropCap.LineSpacing != 0) {
    SetParFormatField(format, TParProp::LineSpacing, dropCap.LineSpacing);
    SetParFormatField(format, TParProp::LineSpacingMultiple, 0);
  }
  CopyParFormatField(format, static_cast<int>(TParProp::LeftIndent), par.Format);
  CopyParFormatField(format, static_cast<int>(TParProp::PageBreakBefore), par.Format);
  SetParFormatField(format, TParProp::KeepWithNext, 1);
  UndefineEqualParProps(format, StylePar);
  Bytes sprms;
  EncodeParFormat(Sprms, format, kUndefined32, IsHeadingStyle(ParStyle), sprms);
  AppendWordU16(sprms, 0x261B);
  AppendWordU8(sprms, dropCap.Position == 2 ? kFrameInMargin : kFrameInText);
  AppendWordU16(sprms, 0x442C);
  AppendWordU16(sprms, static_cast<uint32_t>((dropCap.Position & 7) | (dropCap.Lines & 0x1F) << 3));
  if (dropCap.Distance > 0) {
    AppendWordU16(sprms, 0x842F);
    AppendWordU16(sprms, static_cast<uint32_t>(dropCap.Distance));
  }
  PapxPages.AddRun(ParStart, FcMac, ParagraphPapx(sprms));
  ParStart = FcMac;
  DropCapEnded = true;
}

void TWordBinaryWriter::AddCollapsedHeadingBookmark(const TPar& par) {
  if (EditOptions().ColH != kCollapsedHeadingsSaved) return;
  const int32_t collapsed = GetParFormatField(par.Format, TParProp::Collapsed);
  const int32_t outline = GetParFormatField(par.Format, TParProp::OutlineLevel);
  const int32_t table = GetParFormatField(par.Format, TParProp::TableLevel);
  if (collapsed == kUndefined32 || collapsed == 0 || outline == kUndefined32 || outline > kLastOutlineLevel ||
      (table != kUndefined32 && table > 0))
    return;
  // A number whose name no bookmark of the document holds.
  String name;
  do {
    name = platform::Utf8ToUtf16("_collapsedh_" + std::to_string(++CollapsedHeadingNumber));
  } while (FindBookmarkByName(Doc, name) != nullptr);
  Bookmarks.push_back({name, StoryCp(), StoryCp(), true});
}

void TWordBinaryWriter::WritePictureBullets() {
  if (BulletPictures.empty()) return;
  const uint32_t start = StoryCp();
  for (const int32_t shape : BulletPictures) WriteInlinePicture(shape, true);
  Bookmarks.push_back({String(kPictureBulletsBookmark), start, StoryCp(), true});
  BulletPictures.clear();
}

}  // namespace qlx
