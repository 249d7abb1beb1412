// Pictures and shapes of the RTF reader beyond what the fixtures show: sizes and scales from
// the picture words, groups that give no picture, wrap polygons, pictures in notes and the
// bounds kept against hostile files.
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Bitmap.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/support/HexText.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {


// Makes real PNG data that can be decoded and measured, with a red top left pixel. Callers turn it
// into hex for the body of a \pict group.
Bytes TwoByTwoPng() {
  platform::TBitmap bitmap;
  EXPECT_TRUE(bitmap.Create(2, 2, 24));
  bitmap.SetPixel(0, 0, platform::MakeRgb(255, 0, 0));
  return EncodePng(bitmap);
}

// The pointers from Shapes belong to the document, so the TLoaded they came from has to stay alive
// while they are used.
class RtfReaderPictures : public test::RtfReaderTest {
 protected:
  static std::vector<TShape*> Shapes(const TDoc& doc) { return doc.ShapesInOrder(); }
};

// Without a goal size the data itself is measured: 2 pixels times 15 is 30 twips, while \picw10
// would have given 150. The hex is split after 7 digits, in the middle of a byte, so the reader
// must carry half a byte across the blanks. The five-byte JPEG stub is accepted because its goal
// size is given; the PNG case with five meaningless bytes has none, cannot be measured and gives
// no picture.
TEST_F(RtfReaderPictures, PictureWordsGiveSizeScaleAndKind) {
  const std::string png = test::HexText(TwoByTwoPng());
  const struct {
    const char* Name;
    std::string Rtf;
    int Shapes;  // inline pictures made
    int32_t Width, Height, ScaleX, ScaleY;
    TPictureKind Kind;
  } cases[] = {
      {"no goal size: pixels times 15", "{\\pict\\pngblip\\picw10\\pich10 " + png + "}", 1, 30, 30, 100, 100,
       TPictureKind::Png},
      {"goal size in twips", "{\\pict\\pngblip\\picwgoal500\\pichgoal250 " + png + "}", 1, 500, 250, 100, 100,
       TPictureKind::Png},
      {"scales raised to 1 and capped at 1000",
       "{\\pict\\pngblip\\picwgoal20\\pichgoal20\\picscalex0\\picscaley5000 " + png + "}", 1, 20, 20, 1, 1000,
       TPictureKind::Png},
      {"hex split by blanks and line ends", "{\\pict\\pngblip\\picwgoal20\\pichgoal20 " + png.substr(0, 7) + " \r\n" +
       png.substr(7) + "}", 1, 20, 20, 100, 100, TPictureKind::Png},
      {"a JPEG copy makes the kind JPEG", "{\\pict\\wmetafile8\\picwgoal20\\pichgoal20{\\*\\jpegdata ffd8ffe000}00}",
       1, 20, 20, 100, 100, TPictureKind::Jpeg},
      {"device bitmap: no known kind", "{\\pict\\wbitmap0\\picw2\\pich2 " + png + "}", 0, 0, 0, 0, 0,
       TPictureKind::None},
      {"no kind word", "{\\pict\\picwgoal20\\pichgoal20 " + png + "}", 0, 0, 0, 0, 0, TPictureKind::None},
      {"no data", "{\\pict\\pngblip\\picwgoal20\\pichgoal20}", 0, 0, 0, 0, 0, TPictureKind::None},
      {"data that is no picture, measured", "{\\pict\\pngblip 0102030405}", 0, 0, 0, 0, 0, TPictureKind::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoaded loaded = Load("{\\rtf1\\ansi x" + c.Rtf + "y\\par}");
    ASSERT_TRUE(loaded.Result.Ok);
    const auto shapes = Shapes(*loaded.Doc);
    ASSERT_EQ(static_cast<int>(shapes.size()), c.Shapes);
    // An inline picture takes one character in the text, so one picture gives 1 + 3 = 4 and a
    // refused one leaves 3, with no stray character behind.
    EXPECT_EQ(loaded.Doc->Paragraph(0).PlainText().size(), c.Shapes + 3u) << "x, the pictures, y and the mark";
    // For the refused pictures the zero sizes and the kind None in the table only fill the row and
    // are not compared.
    if (shapes.empty()) continue;
    const TShapeProps& p = shapes[0]->Props;
    EXPECT_EQ(p.NaturalWidth, c.Width);
    EXPECT_EQ(p.NaturalHeight, c.Height);
    EXPECT_EQ(p.ScaleX, c.ScaleX);
    EXPECT_EQ(p.ScaleY, c.ScaleY);
    EXPECT_EQ(shapes[0]->Graphic().Kind(), c.Kind);
    EXPECT_FALSE(p.IsFloating());
  }
}

// The file holds a metafile of two bytes, yet the shape's graphic is a PNG, so the picture was
// made from fillColor rather than taken from the data. The width still comes from \picwgoal, and
// AlignHR is 1 although the file gives no alignment.
TEST_F(RtfReaderPictures, AHorizontalRuleIsDrawnFromItsPropertiesNotItsPicture) {
  TLoaded loaded = Load("{\\rtf1 {\\pict{\\*\\picprop{\\sp{\\sn fHorizRule}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv 255}}}"
                        "\\wmetafile8\\picwgoal9000\\pichgoal30 0102}\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  ASSERT_EQ(loaded.Doc->ShapeCount(), 1);
  TShape& rule = *loaded.Doc->FirstShape();
  EXPECT_TRUE(rule.IsHorizontalRule());
  EXPECT_EQ(rule.Graphic().Kind(), TPictureKind::Png);
  EXPECT_EQ(rule.Props.GetProp(ShapeProp::AlignHR), 1);
  EXPECT_EQ(rule.Props.NaturalWidth, 9000);
  platform::TBitmap pixel;
  ASSERT_TRUE(rule.Graphic().CreateBitmap(pixel));
  // The mask removes the top byte, so only the three colour components are compared.
  EXPECT_EQ(pixel.GetPixel(0, 0) & 0xFFFFFF, platform::MakeRgb(255, 0, 0)) << "fillColor 255 is red";
}

TEST_F(RtfReaderPictures, WrapPolygonTakesEveryBracketedPair) {
  const std::string png = test::HexText(TwoByTwoPng());
  // Builds a floating picture whose polygon text is the only thing that varies. The leading
  // numbers, such as 8;3;, stand outside brackets and so must not turn up as points.
  const auto shapeWith = [&](const std::string& vertices) {
    return "{\\rtf1{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright100\\shpbottom100\\shpwr4"
           "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pWrapPolygonVertices}{\\sv " +
           vertices + "}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal20\\pichgoal20 " + png + "}}}}}\\par}";
  };
  // The reader alone: the loader's clean-up of polygons is not part of this.
  TLoaded loaded = Read(shapeWith("8;3;(0,0);(100,-5);(21600,21600)"));
  ASSERT_EQ(loaded.Doc->ShapeCount(), 1);
  const std::vector<TPoint> expected = {{0, 0}, {100, -5}, {21600, 21600}};
  EXPECT_EQ(WrapPolygonFromBytes(loaded.Doc->FirstShape()->Props.WrapPolygon), expected);

  // One pair more than the limit. The polygon is dropped as a whole instead of being cut to the
  // allowed length, and the shape itself is kept.
  std::string many = "8;5000;";
  for (int i = 0; i < kMaxWrapPolygonVertices + 1; ++i) many += "(1,2);";
  TLoaded tooMany = Read(shapeWith(many));
  ASSERT_EQ(tooMany.Doc->ShapeCount(), 1);
  EXPECT_TRUE(tooMany.Doc->FirstShape()->Props.WrapPolygon.empty()) << "a polygon beyond the limit is refused";
}

// The shape asks for wrapping and a horizontal position, but inside a footnote neither may
// survive.
TEST_F(RtfReaderPictures, AShapeInANoteBecomesAnInlinePicture) {
  const std::string png = test::HexText(TwoByTwoPng());
  TLoaded loaded = Load("{\\rtf1 Text{\\footnote \\pard note {\\shp{\\*\\shpinst\\shpwr2{\\sp{\\sn shapeType}{\\sv 75}}"
                        "{\\sp{\\sn posh}{\\sv 3}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal20\\pichgoal20 " +
                        png + "}}}}}}\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  ASSERT_EQ(loaded.Doc->ShapeCount(), 1);
  const TShape& shape = *loaded.Doc->FirstShape();
  EXPECT_FALSE(shape.Props.IsFloating());
  EXPECT_FALSE(shape.Props.HasProp(ShapeProp::PosH)) << "only the picture is taken from a shape in a note";
  // A floating shape is tied to the text by a ShapeAnchor range, so an inline one must not leave
  // such a range behind.
  for (const auto& field : loaded.Doc->RangeObjects()) EXPECT_NE(field->Kind, TRangeKind::ShapeAnchor);
}

// \levelpicture counts from 0, so 1 means the second of the two pictures. Both hold the same
// bytes, so only the handle can show that the right one was chosen.
TEST_F(RtfReaderPictures, ListPicturesAreFoundByTheirPlaceInTheTable) {
  const std::string png = test::HexText(TwoByTwoPng());
  const std::string pict = "{\\*\\shppict{\\pict\\pngblip\\picwgoal20\\pichgoal20 " + png + "}}";
  TLoaded loaded = Load("{\\rtf1{\\*\\listtable{\\*\\listpicture" + pict + pict +
                        "}{\\list\\listsimple{\\listlevel\\levelnfc23\\levelpicture1{\\leveltext\\'01\\u8226 ?;}}"
                        "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}\\pard\\ls1 x\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const auto shapes = loaded.Doc->ShapesInOrder();
  ASSERT_EQ(shapes.size(), 2u);
  ASSERT_GE(loaded.Doc->ListCount(), 1);
  const TListLevel& level = loaded.Doc->List(1)->Levels[0];
  EXPECT_EQ(level.PictureBullet, loaded.Doc->HandleOf(shapes[1]));
  // While a level still waits for its picture this flag is set; it has to be cleared once
  // PictureBullet holds the shape's handle.
  EXPECT_FALSE(level.PicturePending);
}

TEST_F(RtfReaderPictures, PicturesStayWithinThePictureMemoryBudget) {
  TPictureMemory& memory = PictureMemory();
  // With a budget of 1, practically any decoded picture puts memory over the limit, so the reader
  // has to release what it measured.
  memory.SetBudget(1);
  TLoaded loaded = LoadFixture("pictures_inline");
  EXPECT_TRUE(loaded.Result.Ok);
  EXPECT_GT(loaded.Doc->ShapeCount(), 0);
  // Pictures measured while reading are let go again once memory is over the budget.
  EXPECT_FALSE(memory.IsHigh());
  // The picture memory is shared by the whole test program, so the default has to be put back. The
  // checks above are EXPECT and not ASSERT, because an ASSERT that fails would return before this
  // line and leave later tests with a budget of 1.
  memory.SetBudget(TPictureMemory::kDefaultBudget);
}

// The inputs cover shapes inside shapes, a picture property inside a picture, groups left open at
// the end, and property words outside any shape. The \bin counts are negative, longer than the
// file, or swallow structure: \bin5 takes the five bytes }\par as data, so the next brace closes
// the picture and the outer group stays open. Reading must still report Ok.
TEST_F(RtfReaderPictures, NestedAndBrokenShapeGroupsReadWithoutHarm) {
  const std::string png = test::HexText(TwoByTwoPng());
  const char* inputs[] = {
      "{\\rtf1{\\shp{\\*\\shpinst{\\shp{\\*\\shpinst\\shpwr2}}}}\\par}",
      "{\\rtf1{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict{\\*\\picprop{\\sp{\\sn pib}{\\sv {\\pict\\pngblip 00}}}}",
      "{\\rtf1{\\sv 5}{\\sn shapeType}{\\shpleft5}{\\pict\\pngblip\\bin-5 }{\\pict\\emfblip\\bin5 }\\par}",
      "{\\rtf1{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt {\\shp{\\*\\shpinst\\shpwr3}}text\\par}}}\\par}",
      "{\\rtf1{\\pict\\pngblip\\picwgoal20\\pichgoal20\\bin999999 ab}\\par}",
      "{\\rtf1{\\*\\listtable{\\*\\listpicture{\\shp{\\*\\shpinst\\shpwr2{\\sp{\\sn shapeType}{\\sv 75}}}}}}\\par}",
  };
  for (const char* rtf : inputs) {
    SCOPED_TRACE(rtf);
    TLoaded loaded = Load(rtf);
    EXPECT_TRUE(loaded.Result.Ok);
    // Every floating anchor names a shape the document holds.
    for (const auto& field : loaded.Doc->RangeObjects())
      if (field->Kind == TRangeKind::ShapeAnchor) {
        // Shapes may be dropped while broken groups are read, and an anchor that outlived its
        // shape would point at nothing.
        EXPECT_NE(loaded.Doc->ShapeOf(field->Shape), nullptr);
      }
  }
}

}  // namespace
}  // namespace qlx
