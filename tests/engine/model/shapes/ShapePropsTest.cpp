/*
 * Checks the properties of a shape and the shape built on them. TShapeProps keeps a sorted list of
 * key and value pairs in which a missing key reads as its default, next to plain fields such as
 * scales, the floating rectangle and the wrap polygon. The tests go from single values and their
 * text forms to TShape, which uses the properties to work out sizes, wrapping and placement, and
 * to the document, which owns shapes and hands out handles to them. The shape tests need the
 * engine globals and a picture folder first, which the ShapeTest fixture provides.
 */
#include "engine/model/shapes/ShapeProps.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/shapes/Shape.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Bitmap.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// Keys that have a name but no default of their own, such as pib, read as kPropNone, so a caller
// can tell "not set" from a real 0.
TEST(ShapeProps, MissingKeysReadAsTheirDefaults) {
  const TShapeProps props;
  const struct {
    const char* Name;
    int32_t Expected;
  } cases[] = {
      {"dxWrapDistLeft", 114305}, {"dxWrapDistRight", 114305}, {"dyWrapDistTop", 0},
      {"dyWrapDistBottom", 0},    {"fillColor", 0xFFFFFF},     {"fLayoutInCell", 1},
      {"posrelh", 2},             {"posrelv", 2},              {"posh", 0},
      {"fLockAspectRatio", 0},    {"pib", kPropNone},          {"shapeType", kPropNone},
      {"pctHR", kPropNone},       {"alignHR", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int32_t key = ShapePropKeyOfName(c.Name);
    ASSERT_GT(key, 0);
    // Name and key must lead back to each other. Wrapping one side in std::string makes this
    // compare the text and not two pointers.
    EXPECT_EQ(ShapePropNameOfKey(key), std::string(c.Name));
    EXPECT_EQ(props.GetProp(key), c.Expected);
  }
  // The table above covers 14 names; this count also notices when one of the remaining names is
  // added or lost.
  EXPECT_EQ(NamedShapeProps().size(), 24u);
  EXPECT_EQ(ShapePropKeyOfName("PosH"), -1) << "names compare exactly";
  EXPECT_EQ(props.GetProp(4242), kPropNone);
}

// Setting a value equal to the default removes the key, so the property lists stay short.
// LayoutInCell and LockAspectRatio are exceptions: their defaults are stored when set, which keeps
// "explicitly set" apart from "never mentioned". Setting kPropNone removes a key.
TEST(ShapeProps, SettingStoresOnlyWhatDiffersFromTheDefault) {
  const struct {
    const char* Name;
    int32_t Key;
    int32_t Value;
    bool Stored;
  } cases[] = {
      {"posrelh at its default", ShapeProp::PosRelH, 2, false},
      {"posrelh elsewhere", ShapeProp::PosRelH, 1, true},
      {"layout in cell keeps its explicit default", ShapeProp::LayoutInCell, 1, true},
      {"aspect lock keeps its explicit default", ShapeProp::LockAspectRatio, 0, true},
      {"fill colour white", ShapeProp::FillColor, 0xFFFFFF, false},
      {"none removes", ShapeProp::Pib, kPropNone, false},
      {"key without a name", 4242, 7, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TShapeProps props;
    // The 5 is not the default of any key in the table, so it is really stored before the second
    // call.
    props.SetProp(c.Key, 5);  // something stored before, so that "not stored" means removed
    props.SetProp(c.Key, c.Value);
    EXPECT_EQ(props.HasProp(c.Key), c.Stored);
    if (c.Stored) {
      EXPECT_EQ(props.GetProp(c.Key), c.Value);
    }
  }
}

TEST(ShapeProps, PairsStaySortedAndTheRtfFormNamesOnlyKnownKeys) {
  TShapeProps props;
  props.SetProp(ShapeProp::PosV, 1);
  props.SetProp(4242, 9);
  props.SetProp(ShapeProp::ShapeType, 75);
  props.SetProp(ShapeProp::FillColor, 0xFF);
  props.SetPropIfMissing(ShapeProp::PosV, 3);  // already there: unchanged
  // Pairs is one flat list of key, value, key, value in rising key order: keys 1, 385, 913 and
  // 4242, although they were set in the order 913, 4242, 1, 385.
  EXPECT_EQ(props.Pairs(), (std::vector<int32_t>{1, 75, 385, 0xFF, 913, 1, 4242, 9}));
  std::string rtf;
  props.WriteRtfProps(rtf);
  EXPECT_EQ(rtf,
            "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fillColor}{\\sv 255}}{\\sp{\\sn posv}{\\sv 1}}");
  EXPECT_TRUE(props.HasProp(4242)) << "an unnamed key is kept though not written";

  TShapeProps copy;
  copy.Assign(props);
  EXPECT_TRUE(copy.Equals(props));
  // The z-order is not among the pairs, yet it counts when properties are compared.
  copy.ZOrder = 3;
  EXPECT_FALSE(copy.Equals(props));
}

// A vertex takes 8 bytes, so a polygon of its own needs at least 24. Anything shorter, and also
// the default square when it is stored explicitly, counts as having none, and WrapPolygonOrDefault
// then answers with the square.
TEST(ShapeProps, OwnWrapPolygonNeedsThreeVerticesAndMustNotBeTheSquare) {
  const struct {
    const char* Name;
    std::vector<TPoint> Points;
    bool Own;
  } cases[] = {
      {"none", {}, false},
      {"two vertices (16 bytes)", {{0, 0}, {21600, 21600}}, false},
      {"the default square", DefaultWrapPolygon(), false},
      {"a triangle", {{10800, 0}, {21600, 21600}, {0, 21600}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TShapeProps props;
    props.WrapPolygon = WrapPolygonToBytes(c.Points);
    EXPECT_EQ(props.HasWrapPolygon(), c.Own);
    EXPECT_EQ(props.WrapPolygonOrDefault(), c.Own ? c.Points : DefaultWrapPolygon());
  }
}

// Accepted values run from -2147483648 up to 4294967295; those above INT32_MAX wrap to the
// negative number with the same bits. Blanks around the number are allowed, but other trailing
// characters, a lone sign and an empty text are refused.
TEST(ShapeProps, ValuesParseWithinThirtyTwoBits) {
  const struct {
    const char* Text;
    // Empty means refused. A plain number could not say so, because -1 and 0 are valid results.
    std::optional<int32_t> Expected;
  } cases[] = {
      {"114305", 114305},
      {" -12 ", -12},
      {"+7", 7},
      {"4294967295", -1},  // colours written unsigned keep their bits
      {"-2147483648", INT32_MIN},
      {"4294967296", std::nullopt},
      {"-2147483649", std::nullopt},
      {"12a", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ParseShapePropValue(c.Text), c.Expected);
  }
  EXPECT_EQ(FormatShapePropValue(-5), "-5");
}

// The second number in the text is the vertex count, and it must match the vertices that follow
// exactly. Negative counts and counts past the cap are refused, as are vertices that are not two
// numbers parted by a comma.
TEST(ShapeProps, WrapPolygonTextIsCheckedAgainstItsCount) {
  const std::vector<TPoint> triangle{{0, 0}, {21600, 10800}, {-50, 21600}};
  EXPECT_EQ(FormatWrapPolygonVertices(triangle), "8;3;(0,0);(21600,10800);(-50,21600)");
  const struct {
    const char* Text;
    bool Good;
  } cases[] = {
      {"8;3;(0,0);(21600,10800);(-50,21600)", true},
      {"8;3;(0,0);(21600,10800)", false},                 // fewer vertices than counted
      {"8;2;(0,0);(21600,10800);(-50,21600)", false},     // more than counted
      {"8;-1", false},
      {"8;99999999;(0,0)", false},                        // a count past the cap
      {"8;1;(0;0)", false},
      {"8;1;(x,0)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto parsed = ParseWrapPolygonVertices(c.Text);
    EXPECT_EQ(parsed.has_value(), c.Good);
    if (parsed) {
      EXPECT_EQ(*parsed, triangle);
    }
  }
  // The three extra bytes do not make up a whole vertex of 8 bytes, so they are ignored and the
  // triangle comes back unchanged.
  EXPECT_EQ(WrapPolygonFromBytes(WrapPolygonToBytes(triangle) + "abc"), triangle);
}

class ShapeTest : public testing::Test {
 protected:
  // The globals come first because the tests go on to create documents, and the folder is needed
  // as soon as a shape stores a picture.
  void SetUp() override {
    InitEngineGlobals(0x0409);
    const String folder = platform::Utf8ToUtf16(test::MakeScratchFolder()) + u"/pictures";
    ASSERT_TRUE(platform::MakePrivateFolder(folder));
    SetPictureFolder(folder);
  }
  void TearDown() override { SetPictureFolder({}); }
};

TEST_F(ShapeTest, FloatingAndBackKeepsTheVisibleSize) {
  auto doc = NewDoc();
  // The document owns the shape from here on; the reference is good only while the document keeps
  // it.
  TShape& shape = *doc->ShapeOf(doc->AddShape(std::make_unique<TShape>(doc.get())));
  platform::TBitmap picture;
  ASSERT_TRUE(picture.Create(96, 48, 24));  // 1440 x 720 twips
  ASSERT_TRUE(shape.Graphic().StorePicture(EncodePng(picture)));
  shape.Props.NaturalWidth = 1440;
  shape.Props.NaturalHeight = 720;
  shape.Props.ScaleX = 50;
  shape.Props.ScaleY = 200;

  // To floating: the picture stands where it stood, its bottom on the baseline.
  shape.Props.SetFloating(shape, true, TAnchorLineGeometry{300, 2000, 1});
  shape.Props.Placement = TPlacementKind::Square;
  // The visible size is 1440 * 50% = 720 wide and 720 * 200% = 1440 high. With the left edge at
  // 300 and the baseline at 2000, the rectangle runs from 300, 560 to 1020, 2000.
  EXPECT_EQ(shape.Props.FloatRect, (TRect{300, 2000 - 1440, 300 + 720, 2000}));
  EXPECT_EQ(shape.Props.GetProp(ShapeProp::PosH), 2) << "a centred paragraph centres the picture";
  EXPECT_TRUE(shape.Props.HasProp(ShapeProp::LayoutInCell));
  EXPECT_FALSE(shape.Props.HasProp(ShapeProp::PosRelH)) << "a default stores nothing";

  // Resized while floating, then inline again: the new size becomes scales.
  shape.Props.FloatRect = TRect{0, 0, 2880, 360};
  shape.Props.SetProp(ShapeProp::LockAspectRatio, 1);
  shape.Props.SetFloating(shape, false, {});
  shape.Props.Placement = TPlacementKind::Inline;
  // The scales are worked out against the natural size: 2880 of 1440 is 200 percent and 360 of 720
  // is 50 percent.
  EXPECT_EQ(shape.Props.ScaleX, 200);
  EXPECT_EQ(shape.Props.ScaleY, 50);
  // A left edge of kPropNone marks a shape without a floating rectangle. The position keys go as
  // well, while the aspect lock is kept, since it applies to inline pictures too.
  EXPECT_EQ(shape.Props.FloatRect.Left, kPropNone);
  EXPECT_FALSE(shape.Props.HasProp(ShapeProp::PosH));
  EXPECT_TRUE(shape.Props.HasProp(ShapeProp::LockAspectRatio));
  // The picture may stay loaded after the size was read, but not while picture memory is high.
  EXPECT_FALSE(shape.Graphic().IsLoaded() && IsPictureMemoryHigh());
}

TEST_F(ShapeTest, TheDocumentNamesShapesByHandle) {
  auto doc = NewDoc();
  auto rule = std::make_unique<TShape>(doc.get());
  rule->Props.SetProp(ShapeProp::PctHR, 100);
  ASSERT_TRUE(rule->MakeFillColorPicture());
  // The name is copied now because the shape, and its graphic with it, is deleted before the file
  // is checked.
  const String ruleFile = rule->Graphic().FileName();
  const TObjHandle ruleHandle = doc->AddShape(std::move(rule));
  const TObjHandle pictureHandle = doc->AddShape(std::make_unique<TShape>(doc.get()));
  EXPECT_NE(ruleHandle, pictureHandle);
  EXPECT_TRUE(doc->IsHorizontalRule(ruleHandle));
  EXPECT_FALSE(doc->IsHorizontalRule(pictureHandle));
  // A bare TShapeProps has no shape type, but a shape in a document reads as 75 without the test
  // setting it.
  EXPECT_EQ(doc->ShapeOf(pictureHandle)->Props.GetProp(ShapeProp::ShapeType), 75);

  TPar& par = doc->Paragraph(0);
  doc->AnchorShape(pictureHandle, par, 3, kNoObject);
  EXPECT_EQ(doc->ShapeOf(pictureHandle)->AnchorPar, &par);
  EXPECT_EQ(doc->ShapeOf(pictureHandle)->AnchorOffset, 3);

  doc->DeleteShape(ruleHandle);
  // A deleted handle finds no shape, so callers holding an old handle must expect null.
  EXPECT_EQ(doc->ShapeOf(ruleHandle), nullptr);
  EXPECT_FALSE(doc->IsHorizontalRule(ruleHandle));
  EXPECT_FALSE(platform::FileExists(ruleFile)) << "the picture file goes with its shape";
  EXPECT_EQ(doc->ShapeCount(), 1);
  doc->AnchorShape(ruleHandle, par, 0, kNoObject);  // a stale handle changes nothing
}

TEST_F(ShapeTest, SizesScalesAndWrapKinds) {
  TShape shape(nullptr);
  shape.Props.NaturalWidth = 1440 * 100;  // 100 inches: capped on screen
  shape.Props.NaturalHeight = 725;
  // At 96 dots per inch 144000 twips would be 9600 pixels, which is capped at 4000. The height is
  // not reduced along with it: 725 twips are 48.3 pixels, giving 48.
  EXPECT_EQ(shape.GetPictureSize(96), (TSize{4000, 48}));

  shape.Props.NaturalWidth = 2000;
  shape.Props.NaturalHeight = 1000;
  shape.ShrinkToFit({1000, 5000}, false, false);
  EXPECT_EQ(shape.Props.ScaleX, 100) << "neither forced nor allowed";
  // The width needs 1000 / 2000 = 50 percent while the height would fit unscaled; both axes take
  // the smaller scale so the proportions stay.
  shape.ShrinkToFit({1000, 5000}, true, false);
  EXPECT_EQ(shape.Props.ScaleX, 50);
  EXPECT_EQ(shape.Props.ScaleY, 50);
  shape.Props.AutoFit = true;
  shape.Props.FitScale = 30;
  int32_t h = 0, v = 0;
  shape.GetScale(h, v);
  // With AutoFit on, FitScale takes the place of the 50 percent set just before, on both axes.
  EXPECT_EQ(h, 30);
  EXPECT_EQ(v, 30);

  shape.Props.Placement = TPlacementKind::Tight;
  EXPECT_EQ(shape.GetWrapKind(false), TPlacementKind::Tight);
  EXPECT_EQ(shape.GetWrapKind(true), TPlacementKind::Square);
  EXPECT_FALSE(shape.IsOutsideTextFlow(false));
  shape.Props.WrapPolygon = WrapPolygonToBytes({{0, 0}, {21600, 0}, {10800, 30000}});
  EXPECT_TRUE(shape.IsOutsideTextFlow(false));
  shape.PlacedRect = {1000, 1000, 3160, 2080};
  // Polygon coordinates count 21600 to the full side of the shape but may go beyond it. The placed
  // height is 1080, so a vertex at 30000 lies 1080 * 30000 / 21600 = 1500 below the top, and the
  // bounds grow to hold it.
  EXPECT_EQ(shape.GetWrapBounds(), (TRect{1000, 1000, 3160, 1000 + 1500}));

  shape.Props.SetProp(ShapeProp::PosRelV, 1);
  shape.ShiftWithText(100);
  EXPECT_EQ(shape.PlacedRect.Top, 1000) << "relative to the page it stays";
  // Back to 2, the default, so the key is removed and the shape moves with the text again.
  shape.Props.SetProp(ShapeProp::PosRelV, 2);
  shape.ShiftWithText(100);
  EXPECT_EQ(shape.PlacedRect.Top, 1100);
}

}  // namespace
}  // namespace qlx
