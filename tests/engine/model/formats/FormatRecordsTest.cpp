/*
 * Covers the three formatting records: character properties as an array of 32-bit values,
 * paragraph properties packed into bytes, and the page format with its limits. Character and
 * paragraph records share the idea of an undefined value, meaning "not specified", and the same
 * four merges are built on it: apply what is defined, fill what is not, and drop what is equal or
 * what differs. Paragraph merges also treat some fields as linked. The default records depend on
 * constants that the fixture sets up before each test.
 */
#include "engine/model/formats/CharFormat.h"
#include "engine/model/sections/PageFormat.h"
#include "engine/model/formats/ParFormat.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class FormatRecords : public testing::Test {
 protected:
  // The language passed here is the one DefaultCharFormat reports later, so the constants must
  // exist before a test touches a default record.
  void SetUp() override { InitFormatConstants(0x0409); }
};

TEST_F(FormatRecords, ParFieldsReadSignExtendedAndMarkersReadUndefined) {
  struct Case {
    TParProp prop;
    int32_t written;
    int32_t read;
  } cases[] = {
      {TParProp::Alignment, 200, -56},                 // one byte, sign-extended
      {TParProp::FirstIndent, -360, -360},             // two bytes, negative
      {TParProp::SpaceBefore, 40000, 40000 - 65536},   // truncated to 16 bits
      {TParProp::Shading, static_cast<int32_t>(kColorAuto), static_cast<int32_t>(kColorAuto)},
      {TParProp::Alignment, kUndefined32, kUndefined32},
      {TParProp::LeftIndent, kUndefined32, kUndefined32},
      {TParProp::List, kUndefined32, kUndefined32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.prop));
    // Zeroing first makes sure that the bytes read afterwards come from the write and not from
    // leftover memory.
    TParFormat f{};
    SetParFormatField(f, c.prop, c.written);
    EXPECT_EQ(GetParFormatField(f, c.prop), c.read);
  }
  TParFormat f{};
  SetParFormatField(f, TParProp::LeftIndent, kUndefined32);
  EXPECT_EQ(f.Bytes[2], 0x00);
  EXPECT_EQ(f.Bytes[3], 0x80);  // the two-byte marker 0x8000, little-endian
  f.Bytes[10] = 0x80;           // alignment byte holding the one-byte marker
  EXPECT_EQ(GetParFormatField(f, TParProp::Alignment), kUndefined32);
}

TEST_F(FormatRecords, FieldTableCoversFortyBytesWithoutOverlap) {
  int next = 0;
  for (int n = 0; n < kParPropCount; ++n) {
    // Each field has to start exactly where the previous one ends, and the last must end at the
    // record size, which rules out gaps as well as overlaps. A field added or widened therefore
    // needs both tables adjusted.
    EXPECT_EQ(ParFormatFieldOffsets[n], next) << n;
    next += ParFormatFieldWidths[n];
  }
  EXPECT_EQ(next, kParFormatSize);
}

TEST_F(FormatRecords, CharMergeOperations) {
  TCharFormat bold = DefaultCharFormat();
  bold[TCharProp::Bold] = 1;
  TCharFormat common = DefaultCharFormat();
  // Keeps a property where both records agree, as with size 24, and marks it undefined where they
  // differ, as with bold.
  UndefineDifferingCharProps(common, bold);
  EXPECT_EQ(common[TCharProp::Bold], kUndefined32);
  EXPECT_EQ(common[TCharProp::Size], 24);
  EXPECT_TRUE(HasUndefinedCharProp(common));

  TCharFormat partial;
  MakeCharFormatUndefined(partial);
  EXPECT_TRUE(IsCharFormatUndefined(partial));
  partial[TCharProp::Italic] = 1;
  TCharFormat applied = DefaultCharFormat();
  // Only the defined italic is carried over; HScale keeps its 100 because partial leaves it
  // undefined.
  ApplyDefinedCharProps(applied, partial);
  EXPECT_EQ(applied[TCharProp::Italic], 1);
  EXPECT_EQ(applied[TCharProp::HScale], 100);

  // The reverse direction: values already present in partial stay, and the gaps are taken from
  // bold, so italic remains 1 while bold arrives.
  FillUndefinedCharProps(partial, bold);
  EXPECT_FALSE(HasUndefinedCharProp(partial));
  EXPECT_EQ(partial[TCharProp::Bold], 1);
  EXPECT_EQ(partial[TCharProp::Italic], 1);

  TCharFormat diff = applied;
  UndefineEqualCharProps(diff, DefaultCharFormat());
  // applied differs from the default in italic alone, so the difference must be undefined in the
  // remaining properties.
  for (int i = 0; i < kCharPropCount; ++i)
    EXPECT_EQ(diff[i], i == static_cast<int>(TCharProp::Italic) ? 1 : kUndefined32) << i;
}

TEST_F(FormatRecords, ConstantFormats) {
  EXPECT_EQ(DefaultCharFormat()[TCharProp::Language], 0x0409);
  EXPECT_EQ(DefaultCharFormat()[TCharProp::CharStyle], -1);
  EXPECT_EQ(WriterBaseCharFormat()[TCharProp::Font], kUndefined32);
  EXPECT_EQ(WriterBaseCharFormat()[TCharProp::Language], 0);
  EXPECT_EQ(GetParFormatField(DefaultParFormat(), TParProp::LineSpacing), 240);
  EXPECT_EQ(GetParFormatField(DefaultParFormat(), TParProp::OutlineLevel), 9);
  EXPECT_EQ(GetParFormatField(DefaultTableParFormat(), TParProp::TableLevel), 1);
  EXPECT_EQ(GetParFormatField(RtfBaseParFormat(), TParProp::Alignment), kUndefined32);
  EXPECT_EQ(GetParFormatField(DocxBaseParFormat(), TParProp::WidowControl), 1);
  TParFormat f;
  MakeParFormatUndefined(f);
  EXPECT_TRUE(IsParFormatUndefined(f));
  // The check on the whole record and the check on each field must agree, whichever marker width a
  // field uses.
  for (int n = 0; n < kParPropCount; ++n) EXPECT_TRUE(IsParFormatFieldUndefined(f, n)) << n;
}

TEST_F(FormatRecords, ParMergeOperations) {
  TParFormat a = DefaultParFormat();
  TParFormat b = DefaultParFormat();
  SetParFormatField(a, TParProp::LeftIndent, 360);
  SetParFormatField(b, TParProp::LeftIndent, 720);
  // Equal zero first-line indents drop only the first-line indent.
  TParFormat diff = a;
  // Both first-line indents are 0, so that one is dropped, while the left indents 360 and 720
  // differ and a's value stays.
  UndefineEqualParProps(diff, b);
  EXPECT_EQ(GetParFormatField(diff, TParProp::FirstIndent), kUndefined32);
  EXPECT_EQ(GetParFormatField(diff, TParProp::LeftIndent), 360);
  EXPECT_EQ(GetParFormatField(diff, TParProp::LineSpacing), kUndefined32);
  EXPECT_EQ(GetParFormatField(diff, TParProp::Alignment), kUndefined32);

  // Spacing differs in the flag only: both halves stay.
  TParFormat exact = DefaultParFormat();
  SetParFormatField(exact, TParProp::LineSpacingMultiple, 0);
  TParFormat kept = exact;
  // Line spacing and its multiple flag have meaning only together. The 240 is the same in both
  // records, yet it must stay beside the differing flag, or the flag would later be combined with
  // some other spacing.
  UndefineEqualParProps(kept, DefaultParFormat());
  EXPECT_EQ(GetParFormatField(kept, TParProp::LineSpacing), 240);
  EXPECT_EQ(GetParFormatField(kept, TParProp::LineSpacingMultiple), 0);

  TParFormat common = a;
  UndefineDifferingParProps(common, b);
  EXPECT_EQ(GetParFormatField(common, TParProp::LeftIndent), kUndefined32);
  EXPECT_EQ(GetParFormatField(common, TParProp::OutlineLevel), 9);

  TParFormat partial;
  MakeParFormatUndefined(partial);
  SetParFormatField(partial, TParProp::Alignment, 3);
  TParFormat applied = a;
  ApplyDefinedParProps(applied, partial);
  EXPECT_EQ(GetParFormatField(applied, TParProp::Alignment), 3);
  EXPECT_EQ(GetParFormatField(applied, TParProp::LeftIndent), 360);
  FillUndefinedParProps(partial, b);
  // Comparing whole records proves both halves of the fill: the alignment 3 already set was not
  // overwritten, and the other fields came from b.
  EXPECT_TRUE(ParFormatsEqual(partial, [&] {
    TParFormat expected = b;
    SetParFormatField(expected, TParProp::Alignment, 3);
    return expected;
  }()));
}

TEST_F(FormatRecords, PageFormatDefaultsAndClamping) {
  TPageFormat p;
  SetDefaultPageFormat(p);
  EXPECT_EQ(p.TextWidth, p.PageWidth - p.LeftMargin - p.RightMargin);

  struct Case {
    int32_t width, height, left, right, top, bottom, header;
    int32_t eWidth, eLeft, eRight, eTop, eBottom, eHeader;
  } cases[] = {
      {1000, 15840, 1440, 1440, 1440, 1440, 720, 1440, 1260, 0, 1440, 1440, 720},
      {1440, 1440, 2000, 500, -5, 9999, 9999, 1440, 1260, 0, 0, 1260, 576},
      {40000, 15840, 1440, 1440, 1440, 1440, -1, 31680, 1440, 1440, 1440, 1440, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // The record is reused between rows, so it is reset to keep values clamped in one row out of
    // the next.
    SetDefaultPageFormat(p);
    p.PageWidth = c.width, p.PageHeight = c.height, p.LeftMargin = c.left, p.RightMargin = c.right;
    p.TopMargin = c.top, p.BottomMargin = c.bottom, p.HeaderDistance = c.header;
    ClampPageFormat(p);
    EXPECT_EQ(p.PageWidth, c.eWidth);
    EXPECT_EQ(p.LeftMargin, c.eLeft);
    EXPECT_EQ(p.RightMargin, c.eRight);
    EXPECT_EQ(p.TopMargin, c.eTop);
    EXPECT_EQ(p.BottomMargin, c.eBottom);
    EXPECT_EQ(p.HeaderDistance, c.eHeader);
  }
}

}  // namespace
}  // namespace qlx
