// Pictures and shapes in RTF output: each stored format goes out under its own word with its
// bytes unchanged, floating shapes carry their rectangle, wrapping, order and properties,
// and what is written reads back to the same pictures and properties.
#include "engine/writers/rtf/RtfPictureWriter.h"

#include "engine/model/document/Doc.h"
#include "engine/model/shapes/Shape.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/text/Memory.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"
#include "tests/support/ModelDump.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

class RtfPictureWriter : public test::RtfReaderTest {
 protected:
  static std::string SaveRtf(TDoc& doc) { return test::SaveRtfToMemory(doc); }
};

TEST_F(RtfPictureWriter, EachFormatGoesOutUnderItsOwnWord) {
  TLoaded loaded = LoadFixture("pictures_inline");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string rtf = SaveRtf(*loaded.Doc);
  for (const char* word : {"\\pngblip", "\\jpegblip", "\\emfblip", "\\wmetafile8", "\\picwgoal600\\pichgoal450",
                           "\\picscalex50\\picscaley1000", "{\\*\\picprop {\\sp{\\sn shapeType}{\\sv 75}}"}) {
    SCOPED_TRACE(word);
    EXPECT_NE(rtf.find(word), std::string::npos);
  }
  // Each picture's bytes appear as they are stored.
  for (const TShape* shape : loaded.Doc->ShapesInOrder()) {
    const auto bytes = shape->Graphic().ReadStoredBytes();
    ASSERT_TRUE(bytes.has_value());
    std::string hex;
    for (const char c : *bytes) {
      static constexpr char kDigits[] = "0123456789abcdef";
      hex += kDigits[static_cast<uint8_t>(c) >> 4];
      hex += kDigits[static_cast<uint8_t>(c) & 0xF];
    }
    EXPECT_NE(rtf.find(" " + hex + "}"), std::string::npos);
  }
}

TEST_F(RtfPictureWriter, FloatingShapesCarryTheirPlacementAndPolygon) {
  TLoaded loaded = LoadFixture("shapes_wrap");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string rtf = SaveRtf(*loaded.Doc);
  for (const char* text : {"{\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright1540\\shpbottom1640", "\\shpwr1",
                           "\\shpwr2\\shpwrk3", "\\shpwr4\\shpwrk1", "\\shpwr5\\shpwrk2", "\\shpfhdr1\\shpwr3",
                           "\\shpleftpg100\\shprightpg1540\\shptoppg200\\shpbottompg1640",
                           "{\\sp{\\sn pWrapPolygonVertices}{\\sv 8;4;(0,0);(21600,0);(10800,21600);(0,0)}}",
                           "{\\sp{\\sn fBehindDocument}{\\sv 1}}"}) {
    SCOPED_TRACE(text);
    EXPECT_NE(rtf.find(text), std::string::npos);
  }
  // The picture property comes at its key's place among the others.
  const size_t lock = rtf.find("{\\sn fLockAspectRatio}");
  const size_t pib = rtf.find("{\\sn pib}", lock);
  const size_t fill = rtf.find("{\\sn fillColor}");
  ASSERT_NE(fill, std::string::npos);
  EXPECT_LT(lock, pib);
  EXPECT_LT(rtf.find("{\\sn pib}", rtf.rfind("{\\shp", fill)), fill);
}

TEST_F(RtfPictureWriter, AShapeWhosePictureFileIsGoneIsLeftOutNotBroken) {
  TLoaded loaded = LoadFixture("pictures_inline");
  ASSERT_TRUE(loaded.Result.Ok);
  TShape* first = loaded.Doc->FirstShape();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(RtfPictureGroup(*first, true).empty());
  ASSERT_TRUE(first->Graphic().StoreData(""));  // an empty picture file
  EXPECT_TRUE(RtfPictureGroup(*first, true).empty());
  TLoaded again = Load(SaveRtf(*loaded.Doc));
  ASSERT_TRUE(again.Result.Ok);
  EXPECT_EQ(again.Doc->ShapeCount(), loaded.Doc->ShapeCount() - 1);
}

TEST_F(RtfPictureWriter, PictureBulletsGoIntoTheListTable) {
  TLoaded loaded = LoadFixture("picture_bullets");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::string rtf = SaveRtf(*loaded.Doc);
  const size_t table = rtf.find("{\\*\\listtable{\\*\\listpicture{\\*\\shppict{\\pict");
  EXPECT_NE(table, std::string::npos);
  EXPECT_NE(rtf.find("\\levelpicture0", table), std::string::npos);
}

TEST_F(RtfPictureWriter, APictureInAShapeFieldResultComesBack) {
  // A bare picture in a SHAPE field's result is passed over by readers, so it must go out
  // as the drawing object that they read there.
  const std::string png = test::ReadFixture("data/rtf/pictures_inline.rtf");
  const size_t start = png.find("89504e47");
  ASSERT_NE(start, std::string::npos);
  const std::string hex = png.substr(start, png.find('}', start) - start);
  TLoaded first = Load("{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 a{\\field{\\*\\fldinst SHAPE \\\\* MERGEFORMAT}{\\fldrslt {\\shp{\\*\\shpinst\\shpwr2"
                       "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal40\\pichgoal40 " +
                       hex + "}}}}}}}b\\par}");
  ASSERT_TRUE(first.Result.Ok);
  ASSERT_EQ(first.Doc->ShapeCount(), 1);
  EXPECT_FALSE(first.Doc->FirstShape()->Props.IsFloating());
  const std::string saved = SaveRtf(*first.Doc);
  TLoaded second = Load(saved);
  ASSERT_TRUE(second.Result.Ok);
  EXPECT_EQ(test::DumpModel(*second.Doc), test::DumpModel(*first.Doc));
  EXPECT_EQ(SaveRtf(*second.Doc), saved);
}

}  // namespace
}  // namespace qlx
