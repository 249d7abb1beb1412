#include "engine/operations/objects/ShapeOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/FloatingShapes.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/PictureFiles.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/objects/ShapeEditing.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "foundation/pictures/JpegImage.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/OperationTestSupport.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qlx {
namespace {

using test::DumpDocState;

// A picture of w x h pixels: a flat colour, or with `photo` a gradient of many colours.
Bytes PngPicture(int32_t w, int32_t h, bool photo = false) {
  platform::TBitmap bitmap;
  EXPECT_TRUE(bitmap.Create(w, h, 24));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      bitmap.SetPixel(x, y, photo ? platform::MakeRgb(x * 8, y * 8, (x + y) * 4) : platform::MakeRgb(200, 30, 30));
  return EncodePng(bitmap);
}

Bytes JpegPicture(int32_t w, int32_t h) {
  platform::TBitmap bitmap;
  EXPECT_TRUE(bitmap.Create(w, h, 24));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) bitmap.SetPixel(x, y, platform::MakeRgb(x * 10, 100, y * 10));
  return EncodeJpeg(bitmap);
}

String WriteScratchFile(const std::string& name, const Bytes& bytes) {
  const String path = platform::Widen(test::MakeScratchFolder() + "/" + name);
  EXPECT_TRUE(platform::ReplaceFileAtomically(path, bytes));
  return path;
}

void FillPar(TPar& par, const String& text) {
  par.Text.Clear();
  par.Format = DefaultParFormat();
  par.AppendText(text);
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  par.RecountLength();
}

class ShapeOperationsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterTextEditingOperations();
    RegisterTypingOperations();
    RegisterShapeOperations();
  }
  void TearDown() override {
    for (uint8_t code : {OpCode::DeleteText, OpCode::ReplaceTextRange, OpCode::InsertFormattedText, OpCode::TypeText,
                         OpCode::RemoveListFormatting, OpCode::BeginOvertypeMulSelection,
                         OpCode::SetFastNavigationMarks, OpCode::FormatShape, OpCode::ReducePictureColors})
      UnregisterOperation(code);
    SetShapeEditing(nullptr);
  }

  // Three paragraphs in a document with a window (so it keeps an undo history).
  static std::unique_ptr<TDoc> MakeDoc() {
    std::unique_ptr<TDoc> doc = NewDoc();
    FillPar(doc->Paragraph(0), u"Hello world");
    for (const char16_t* text : {u"Second line", u"Third"}) {
      auto par = doc->CreatePar();
      FillPar(*par, text);
      doc->AppendParagraph(TStory::Main, std::move(par));
    }
    doc->MarkSectionBoundsStale();
    doc->UpdateSectionBounds();
    SetDocumentHasWindow(*doc, true);
    return doc;
  }

  static TObjHandle Insert(TDoc& doc, TDocPos at, const Bytes& picture, bool floating) {
    doc.Caret = at;
    doc.Selection().Clear();
    TInsertPictureOptions options;
    options.Floating = floating;
    const int32_t before = doc.ShapeHandleCount();
    EXPECT_TRUE(InsertPictureFromBytes(doc, picture, u"picture.png", options));
    EXPECT_EQ(doc.ShapeHandleCount(), before + 1);
    return doc.ShapeHandleCount();
  }

  // A document with an inline photograph at 6 of the first paragraph, shown at half size,
  // and two floating pictures anchored in the second paragraph (B under C), placed by
  // layout; no history.
  struct TFixture {
    std::unique_ptr<TDoc> Doc;
    TObjHandle A = kNoObject;
    TObjHandle B = kNoObject;
    TObjHandle C = kNoObject;
  };
  static TFixture MakeFixture() {
    TFixture f;
    f.Doc = MakeDoc();
    TDoc& doc = *f.Doc;
    f.A = Insert(doc, {0, 6}, PngPicture(24, 16, true), false);
    f.B = Insert(doc, {1, 3}, PngPicture(100, 66), true);
    f.C = Insert(doc, {1, 7}, PngPicture(40, 40), true);
    doc.ShapeOf(f.A)->Props.ScaleX = doc.ShapeOf(f.A)->Props.ScaleY = 50;
    for (TObjHandle h : {f.B, f.C}) {
      TShape& s = *doc.ShapeOf(h);
      s.PlacedRect = {2000, 3000, 2000 + s.Props.FloatRect.Width(), 3000 + s.Props.FloatRect.Height()};
    }
    ClearUndoHistory(doc);
    doc.Caret = {2, 0};
    doc.Selection().Clear();
    return f;
  }
};

TPlacementFrame PageFrame(int32_t pageIndex) {
  TPlacementFrame f;
  f.PageWidth = 12240;
  f.PageHeight = 15840;
  f.PageIndex = pageIndex;
  f.LeftMargin = 1000;
  f.RightMargin = 2000;
  f.MirrorMargins = true;
  f.TopMargin = 1440;
  f.BottomMargin = 1200;
  f.BodyTop = 1500;
  f.BodyBottomMargin = 1300;
  f.ColumnWidth = 9240;
  f.AnchorBoxTop = 2000;
  f.BoxOffset = {1100, 1700};
  f.InsetLeft = 50;
  f.InsetTop = 30;
  f.AnchorLineTop = 400;
  return f;
}

// Every operation: done, undone, redone and undone again, the document byte for byte as it
// was each time; each a single step.
TEST_F(ShapeOperationsTest, EveryOperationUndoesAndRedoesAsOneStep) {
  const String jpegFile = WriteScratchFile("photo.jpg", JpegPicture(30, 20));
  struct TCase {
    const char* Name;
    std::function<bool(TDoc&, const TFixture&)> Run;
    std::string_view UndoName = "format picture";
  };
  const std::vector<TCase> cases = {
      {"insert inline picture from a file",
       [&](TDoc& doc, const TFixture&) {
         doc.Caret = {2, 2};
         return InsertPictureFromFile(doc, jpegFile, {});
       },
       "insert picture"},
      {"insert floating picture from memory",
       [](TDoc& doc, const TFixture&) {
         doc.Caret = {2, 2};
         TInsertPictureOptions o;
         o.Floating = true;
         o.Wrap = TPlacementKind::TopAndBottom;
         return InsertPictureFromBytes(doc, PngPicture(8, 8), u"x.png", o);
       },
       "insert picture"},
      {"delete an inline picture",
       [](TDoc& doc, const TFixture&) {
         doc.Selection().SetSingleRange(0, 6, 0, 7);
         return DeleteSelectedPictures(doc);
       },
       "delete text"},
      {"delete a floating picture",
       [](TDoc& doc, const TFixture& f) {
         EXPECT_EQ(doc.SelectedShapes, std::vector<TObjHandle>{f.C});
         return DeleteSelectedPictures(doc);
       },
       "delete text"},
      {"move a floating picture to another paragraph",
       [](TDoc& doc, const TFixture& f) {
         return MoveFloatingShape(doc, f.B, {2, 1}, {5000, 6000, 6500, 6990}, PageFrame(0));
       }},
      {"move only the anchor",
       [](TDoc& doc, const TFixture& f) {
         TFormatShapeArgs a;
         a.Shapes = {f.C};
         a.Mode = ShapeFormatMode::MoveAnchor;
         a.Moves = {TShapeMove{{0, 2}}};
         return PerformOperation(doc, OpCode::FormatShape, a) && doc.ModeFlag(108);
       }},
      {"resize a floating picture by its corner",
       [](TDoc& doc, const TFixture& f) {
         return ResizeShapeByHandle(doc, f.B, 8, {150, 90}, PageFrame(0));
       }},
      {"resize an inline picture by its side",
       [](TDoc& doc, const TFixture& f) {
         return ResizeShapeByHandle(doc, f.A, 5, {40, 8}, PageFrame(0));
       }},
      {"tight wrap on the left",
       [](TDoc& doc, const TFixture& f) {
         return SetShapeWrap(doc, {f.B, f.C}, TPlacementKind::Tight, TWrapSide::LeftOnly);
       }},
      {"unlock the aspect ratio",
       [](TDoc& doc, const TFixture& f) {
         return SetShapeAspectLock(doc, {f.A, f.B}, false);
       }},
      {"scale",
       [](TDoc& doc, const TFixture& f) {
         return ScaleShapes(doc, {f.A, f.C}, 150, 75);
       }},
      {"original size", [](TDoc& doc, const TFixture& f) { return ResetShapeSize(doc, {f.A}); }},
      {"inline to floating",
       [](TDoc& doc, const TFixture& f) { return SetShapeWrap(doc, {f.A}, TPlacementKind::Square, TWrapSide::Both); }},
      {"floating to inline",
       [](TDoc& doc, const TFixture& f) { return SetShapeWrap(doc, {f.B}, TPlacementKind::Inline, TWrapSide::Both); }},
      {"bring to front",
       [](TDoc& doc, const TFixture& f) { return ChangeZOrder(doc, {f.B}, ZOrderStep::BringToFront); }},
      {"send to back", [](TDoc& doc, const TFixture& f) { return ChangeZOrder(doc, {f.C}, ZOrderStep::SendToBack); }},
      {"reduce colours",
       [](TDoc& doc, const TFixture&) {
         doc.Selection().SetSingleRange(0, 0, 0, 11);
         TReducePictureColorsArgs a;
         a.Depth = 1;
         return PerformOperation(doc, OpCode::ReducePictureColors, a) && doc.ModeFlag(108);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFixture f = MakeFixture();
    TDoc& doc = *f.Doc;
    const std::string before = DumpDocState(doc);
    ASSERT_TRUE(c.Run(doc, f));
    ASSERT_FALSE(History(doc).List.empty());
    EXPECT_EQ(UndoNameText(History(doc).List.front()->UndoName), c.UndoName);
    test::ExpectUndoRedoRoundTrip(doc, before);
    UndoStep(doc, true);
    EXPECT_EQ(DumpDocState(doc), before);
    EXPECT_FALSE(CanUndo(doc));
  }
}

TEST_F(ShapeOperationsTest, InsertedPicturesAreShapesOfTheirText) {
  TFixture f = MakeFixture();
  TDoc& doc = *f.Doc;
  TShapeAnchor a, b;
  ASSERT_TRUE(FindShapeAnchor(doc, f.A, a));
  EXPECT_EQ(a.Field, kNoObject);
  EXPECT_EQ(a.Pos.Par, 0);
  EXPECT_EQ(a.Pos.Offset, 6);
  ASSERT_TRUE(FindShapeAnchor(doc, f.B, b));
  EXPECT_NE(b.Field, kNoObject);
  EXPECT_EQ(b.Pos.Par, 1);
  // New pictures keep their proportions; the floating ones are stacked in insertion order.
  EXPECT_EQ(doc.ShapeOf(f.A)->Props.GetProp(ShapeProp::LockAspectRatio), 1);
  EXPECT_EQ(doc.ShapeOf(f.B)->Props.NaturalWidth, 1500);
  EXPECT_EQ(doc.ShapeOf(f.B)->Props.FloatRect.Width(), 1500);
  EXPECT_EQ(FloatingShapesByZOrder(doc), (std::vector<TObjHandle>{f.B, f.C}));
  // One Undo takes the floating insertion back whole, and the dropped redo frees the shape.
  doc.Caret = {2, 1};
  TInsertPictureOptions o;
  o.Floating = true;
  ASSERT_TRUE(InsertPictureFromBytes(doc, PngPicture(4, 4), u"p.png", o));
  const TObjHandle d = doc.ShapeHandleCount();
  EXPECT_EQ(doc.ShapeOf(d)->Props.ZOrder, doc.ShapeOf(f.C)->Props.ZOrder + 1);
  UndoStep(doc, true);
  EXPECT_FALSE(FindShapeAnchor(doc, d, a));
  ClearRedoHistory(doc);
  EXPECT_EQ(doc.ShapeOf(d), nullptr);
}

// Moving a floating shape stores its offsets against its own frames, so that placing it
// again lands exactly where it was dropped; character and line frames are stored as column
// and paragraph, and margins follow the mirrored page.
TEST_F(ShapeOperationsTest, MoveStoresOffsetsFromTheShapesFrames) {
  struct TFrameCase {
    const char* Name;
    int32_t RelH, RelV;
    int32_t PageIndex;
    TPoint Stored;  // the stored top-left for a drop at (3000, 4000)
    int32_t StoredRelH, StoredRelV;
  };
  const TPlacementFrame frame = PageFrame(0);
  const int32_t columnX = frame.BoxOffset.X + frame.InsetLeft;
  const int32_t paragraphY = frame.BoxOffset.Y + frame.AnchorLineTop + frame.InsetTop;
  const std::vector<TFrameCase> cases = {
      {"page", RefFrame::Page, RefFrame::Page, 0, {3000, 4000}, 1, 1},
      {"margin, odd page", RefFrame::Margin, RefFrame::Margin, 0, {3000 - 1000, 4000 - 1500}, 0, 0},
      // The second page of a mirrored section has the right margin on its left.
      {"margin, even page mirrored", RefFrame::Margin, RefFrame::Margin, 1, {3000 - 2000, 4000 - 1500}, 0, 0},
      {"column and paragraph", RefFrame::Column, RefFrame::Column, 0, {3000 - columnX, 4000 - paragraphY}, 2, 2},
      {"character and line", RefFrame::Character, RefFrame::Character, 1, {3000 - columnX, 4000 - paragraphY}, 2, 2},
      {"right margin area, page", RefFrame::FarMarginArea, RefFrame::Page, 1, {3000 - (12240 - 1000), 4000}, 5, 1},
  };
  for (const TFrameCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFixture f = MakeFixture();
    TDoc& doc = *f.Doc;
    TShape& shape = *doc.ShapeOf(f.B);
    shape.Props.SetProp(ShapeProp::PosRelH, c.RelH);
    shape.Props.SetProp(ShapeProp::PosRelV, c.RelV);
    shape.Props.SetProp(ShapeProp::PosH, 2);  // centred before: a drop makes it absolute
    TPlacementFrame at = frame;
    at.PageIndex = c.PageIndex;
    const TRect dropped{3000, 4000, 4500, 4990};
    const std::string before = DumpDocState(doc);
    ASSERT_TRUE(MoveFloatingShape(doc, f.B, {2, 2}, dropped, at));
    const TShapeProps& p = shape.Props;
    EXPECT_EQ(p.GetProp(ShapeProp::PosH), 0);
    EXPECT_EQ(p.GetProp(ShapeProp::PosV), 0);
    EXPECT_EQ(p.GetProp(ShapeProp::PosRelH), c.StoredRelH);
    EXPECT_EQ(p.GetProp(ShapeProp::PosRelV), c.StoredRelV);
    EXPECT_EQ(p.FloatRect.Left, c.Stored.X);
    EXPECT_EQ(p.FloatRect.Top, c.Stored.Y);
    EXPECT_EQ(CalcPlacedRect(p.FloatRect, at, p).Rect, dropped);
    TShapeAnchor anchor;
    ASSERT_TRUE(FindShapeAnchor(doc, f.B, anchor));
    EXPECT_EQ(anchor.Pos.Par, 2);
    test::ExpectUndoRedoRoundTrip(doc, before);
  }
}

// Corner handles of a locked picture scale both sides by the larger factor; side handles
// change one side; an aligned shape keeps its alignment and takes the new size.
TEST_F(ShapeOperationsTest, ResizeFollowsTheAspectLock) {
  struct TResizeCase {
    const char* Name;
    bool Locked;
    int32_t Handle;
    int32_t PosH;
    TRect Expected;  // the floating rectangle after the drag
  };
  // The shape shows 1500 x 990 twips (100 x 66 pixels); the drag makes it 150 x 90 pixels.
  const std::vector<TResizeCase> cases = {
      {"locked corner", true, 8, 0, {2000, 3000, 2000 + 2250, 3000 + 1485}},
      {"unlocked corner", false, 8, 0, {2000, 3000, 2000 + 2250, 3000 + 1350}},
      {"locked side", true, 5, 0, {2000, 3000, 2000 + 2250, 3000 + 990}},
      {"locked top-left corner", true, 1, 0, {2000 - 750, 3000 - 495, 2000 + 1500, 3000 + 990}},
      {"centred keeps its alignment", true, 8, 2, {0, 0, 2250, 1485}},
  };
  for (const TResizeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFixture f = MakeFixture();
    TDoc& doc = *f.Doc;
    TShape& shape = *doc.ShapeOf(f.B);
    shape.Props.SetProp(ShapeProp::LockAspectRatio, c.Locked ? 1 : 0);
    shape.Props.SetProp(ShapeProp::PosRelH, RefFrame::Page);
    shape.Props.SetProp(ShapeProp::PosRelV, RefFrame::Page);
    shape.Props.SetProp(ShapeProp::PosH, c.PosH);
    shape.Props.SetProp(ShapeProp::PosV, c.PosH);
    shape.Props.FloatRect = {0, 0, 1500, 990};
    shape.PlacedRect = {2000, 3000, 3500, 3990};
    ASSERT_TRUE(ResizeShapeByHandle(doc, f.B, c.Handle, {150, 90}, PageFrame(0)));
    EXPECT_EQ(shape.Props.FloatRect, c.Expected);
    EXPECT_EQ(shape.Props.GetProp(ShapeProp::PosH), c.PosH);
  }
}

TEST_F(ShapeOperationsTest, APictureNoTypeReadsIsRefusedWithNothingChanged) {
  TFixture f = MakeFixture();
  TDoc& doc = *f.Doc;
  doc.Caret = {2, 1};
  const std::string before = DumpDocState(doc);
  const int32_t shapes = doc.ShapeHandleCount();
  Bytes damagedPng = PngPicture(10, 10);
  damagedPng.resize(40);
  damagedPng += std::string(60, '\x5A');
  const struct {
    const char* Name;
    String File;
  } files[] = {
      {"damaged PNG", WriteScratchFile("damaged.png", damagedPng)},
      {"text named .jpg", WriteScratchFile("notes.jpg", "these are not the pixels you are looking for")},
      {"empty file", WriteScratchFile("empty.gif", "")},
      {"missing file", platform::Widen(test::MakeScratchFolder() + "/absent.png")},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.Name);
    test::TScriptedBoxes boxes;
    EXPECT_FALSE(InsertPictureFromFile(doc, file.File, {}));
    ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
    EXPECT_EQ(boxes.Boxes->Shown[0].Text, "Error opening picture \"" + platform::Narrow(file.File) + "\".");
    EXPECT_EQ(boxes.Boxes->Shown[0].Type, TMsgDlgType::Error);
    EXPECT_EQ(DumpDocState(doc), before);
    EXPECT_EQ(doc.ShapeHandleCount(), shapes);
    EXPECT_FALSE(CanUndo(doc));
  }
  // Asked for silence, the caller is told by the result alone.
  test::TScriptedBoxes boxes;
  TInsertPictureOptions silent;
  silent.Flags = PictureFlag::Silent;
  EXPECT_FALSE(InsertPictureFromFile(doc, files[1].File, silent));
  EXPECT_TRUE(boxes.Boxes->Shown.empty());
}

TEST_F(ShapeOperationsTest, PictureTypeComesFromTheBytesBeforeTheName) {
  auto doc = MakeDoc();
  const TObjHandle jpeg = CreatePictureShapeFromFile(*doc, WriteScratchFile("named.png", JpegPicture(12, 6)), 6, 0);
  ASSERT_NE(jpeg, kNoObject);
  EXPECT_EQ(doc->ShapeOf(jpeg)->Graphic().Kind(), TPictureKind::Jpeg);
  EXPECT_EQ(doc->ShapeOf(jpeg)->Props.NaturalWidth, 12 * 15);
  EXPECT_EQ(doc->ShapeOf(jpeg)->Props.NaturalHeight, 6 * 15);
  // A PNG asked to stay in its file is not decoded; its size comes from its header.
  const TObjHandle kept = CreatePictureShapeFromBytes(*doc, PngPicture(7, 5), u"a.png", 6,
                                                      PictureFlag::KeepUndecoded | PictureFlag::NoAspectLock);
  ASSERT_NE(kept, kNoObject);
  EXPECT_FALSE(doc->ShapeOf(kept)->Graphic().IsLoaded());
  EXPECT_EQ(doc->ShapeOf(kept)->Props.NaturalWidth, 7 * 15);
  EXPECT_FALSE(doc->ShapeOf(kept)->Props.HasProp(ShapeProp::LockAspectRatio));
  // A bitmap without a telling name is found by its header and kept as PNG.
  platform::TBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(9, 4, 24));
  const TObjHandle bmp = CreatePictureShapeFromBytes(*doc, platform::WriteBmp(bitmap), u"clipboard", 6, 0);
  ASSERT_NE(bmp, kNoObject);
  EXPECT_EQ(doc->ShapeOf(bmp)->Graphic().Kind(), TPictureKind::Png);
  EXPECT_EQ(doc->ShapeOf(bmp)->Props.NaturalWidth, 9 * 15);
  EXPECT_EQ(DetectPictureType(platform::WriteBmp(bitmap), u"clipboard"), PictureType::Bmp);
}

TEST_F(ShapeOperationsTest, ZOrderStepsStayWithinTheLayer) {
  TFixture f = MakeFixture();
  TDoc& doc = *f.Doc;
  // Already on top: nothing to record.
  EXPECT_FALSE(ChangeZOrder(doc, {f.C}, ZOrderStep::BringToFront));
  EXPECT_FALSE(ChangeZOrder(doc, {f.B}, ZOrderStep::SendBackward));
  ASSERT_TRUE(ChangeZOrder(doc, {f.B}, ZOrderStep::BringForward));
  EXPECT_EQ(FloatingShapesByZOrder(doc), (std::vector<TObjHandle>{f.C, f.B}));
  EXPECT_EQ(doc.ShapeOf(f.C)->Props.ZOrder, 0);
  EXPECT_EQ(doc.ShapeOf(f.B)->Props.ZOrder, 1);
  // Indexes a file gave with gaps: a step still passes the neighbour.
  doc.ShapeOf(f.C)->Props.ZOrder = 9;
  doc.ShapeOf(f.B)->Props.ZOrder = 5;
  ASSERT_TRUE(ChangeZOrder(doc, {f.B}, ZOrderStep::BringForward));
  EXPECT_EQ(FloatingShapesByZOrder(doc), (std::vector<TObjHandle>{f.C, f.B}));
  ASSERT_TRUE(ChangeZOrder(doc, {f.B}, ZOrderStep::SendToBack));
  EXPECT_EQ(FloatingShapesByZOrder(doc), (std::vector<TObjHandle>{f.B, f.C}));
  EXPECT_EQ(doc.ShapeOf(f.B)->Props.ZOrder, 0);
}

// Shapes of headers and footers are drawn behind the body and count their drawing order
// apart from the body's shapes.
TEST_F(ShapeOperationsTest, HeaderShapesHaveTheirOwnDrawingOrder) {
  TFixture f = MakeFixture();
  TDoc& doc = *f.Doc;
  auto header = doc.CreatePar();
  FillPar(*header, u"Header");
  doc.AppendParagraph(TStory::HeadersFooters, std::move(header));
  TInsertPictureOptions floating;
  floating.Floating = true;
  doc.Caret = {doc.GetStoryStart(TStory::HeadersFooters), 1};
  ASSERT_TRUE(InsertPictureFromBytes(doc, PngPicture(6, 6), u"h.png", floating));
  const TObjHandle h = doc.ShapeHandleCount();
  EXPECT_EQ(doc.ShapeOf(h)->Layer, 3);
  EXPECT_EQ(doc.ShapeOf(h)->Props.ZOrder, 0);
  EXPECT_EQ(FloatingShapesByZOrder(doc), (std::vector<TObjHandle>{h, f.B, f.C}));
  EXPECT_EQ(NextZOrder(doc, 0), doc.ShapeOf(f.C)->Props.ZOrder + 1);
  EXPECT_EQ(NextZOrder(doc, 3), 1);
  // Bringing a body shape to the front never passes into the header's group, nor back.
  EXPECT_FALSE(ChangeZOrder(doc, {h}, ZOrderStep::BringToFront));
  ASSERT_TRUE(ChangeZOrder(doc, {f.C}, ZOrderStep::SendToBack));
  EXPECT_EQ(FloatingShapesByZOrder(doc), (std::vector<TObjHandle>{h, f.C, f.B}));
  EXPECT_EQ(doc.ShapeOf(h)->Props.ZOrder, 0);
}

// A picture switched to floating is selected and anchored where its character stood; back
// inline it keeps the size it showed.
TEST_F(ShapeOperationsTest, InlineAndFloatingSwitchKeepsPlaceAndSize) {
  TFixture f = MakeFixture();
  TDoc& doc = *f.Doc;
  const TShapeProps inlineProps = doc.ShapeOf(f.A)->Props;
  ASSERT_TRUE(SetShapeWrap(doc, {f.A}, TPlacementKind::Square, TWrapSide::Both));
  TShapeAnchor anchor;
  ASSERT_TRUE(FindShapeAnchor(doc, f.A, anchor));
  EXPECT_NE(anchor.Field, kNoObject);
  EXPECT_EQ(anchor.Pos.Offset, 6);
  EXPECT_EQ(doc.Paragraph(0).PlainText(), String(u"Hello world") + char16_t(SpecialChar::ParagraphMark));
  EXPECT_EQ(doc.SelectedShapes, std::vector<TObjHandle>{f.A});
  const TShapeProps& p = doc.ShapeOf(f.A)->Props;
  EXPECT_EQ(p.FloatRect.Width(), inlineProps.NaturalWidth / 2);
  EXPECT_EQ(p.ZOrder, doc.ShapeOf(f.C)->Props.ZOrder + 1);
  ASSERT_TRUE(SetShapeWrap(doc, {f.A}, TPlacementKind::Inline, TWrapSide::Both));
  ASSERT_TRUE(FindShapeAnchor(doc, f.A, anchor));
  EXPECT_EQ(anchor.Field, kNoObject);
  EXPECT_EQ(doc.ShapeOf(f.A)->Props.ScaleX, 50);
  EXPECT_TRUE(doc.SelectedShapes.empty());
  // The anchor it no longer needs is freed once the history forgets the switch; the shape,
  // now in the text, stays.
  const TObjHandle floatingAnchor = [&] {
    for (const auto& field : doc.RangeObjects())
      if (field->Kind == TRangeKind::ShapeAnchor && field->Shape == f.A) return doc.HandleOf(field.get());
    return kNoObject;
  }();
  ClearUndoHistory(doc);
  EXPECT_EQ(doc.RangeObjectOf(floatingAnchor), nullptr);
  ASSERT_NE(doc.ShapeOf(f.A), nullptr);
  EXPECT_FALSE(doc.ShapeOf(f.A)->Deleted);
}

TEST_F(ShapeOperationsTest, ReducedColoursLeaveFewColourPicturesAlone) {
  TFixture f = MakeFixture();
  TDoc& doc = *f.Doc;
  std::vector<std::string> progress;
  SetPictureProgress([&](const std::string& text) { progress.push_back(text); });
  doc.Selection().SetSingleRange(0, 0, 0, 11);
  doc.SelectedShapes = {f.B};  // one colour: nothing to reduce
  TReducePictureColorsArgs a;
  a.Depth = 0;
  ASSERT_TRUE(PerformOperation(doc, OpCode::ReducePictureColors, a));
  SetPictureProgress({});
  EXPECT_LE(doc.ShapeOf(f.A)->Graphic().GetColorCount(), 2);
  EXPECT_EQ(doc.ShapeOf(f.A)->Graphic().Kind(), TPictureKind::Png);
  EXPECT_EQ(progress.front(), "Processing image ...");
  const Bytes flat = *doc.ShapeOf(f.B)->Graphic().ReadStoredBytes();
  EXPECT_EQ(flat, PngPicture(100, 66));
}

// A Draft view shows floating shapes aligned in their column: a drop there chooses the
// alignment and keeps the shape at the top of its paragraph.
TEST_F(ShapeOperationsTest, DraftViewMovesChooseAnAlignment) {
  TFixture f = MakeFixture();
  TDoc& doc = *f.Doc;
  doc.ViewMode = 1;
  TShape& shape = *doc.ShapeOf(f.B);
  shape.Props.FloatRect = {100, 700, 1600, 1690};
  TFormatShapeArgs move;
  move.Shapes = {f.B};
  move.Mode = ShapeFormatMode::Move;
  move.Moves = {TShapeMove{{2, 3}, 3}};
  ASSERT_TRUE(PerformOperation(doc, OpCode::FormatShape, move));
  EXPECT_EQ(shape.Props.GetProp(ShapeProp::PosH), 3);
  EXPECT_EQ(shape.Props.FloatRect, (TRect{100, 0, 1600, 990}));
  TShapeAnchor anchor;
  ASSERT_TRUE(FindShapeAnchor(doc, f.B, anchor));
  EXPECT_EQ(anchor.Pos.Par, 2);
  // Resized in place: the placed rectangle is kept, left-aligned unless centred or right.
  shape.Props.SetProp(ShapeProp::PosH, 0);
  TFormatShapeArgs resize;
  resize.Shapes = {f.B};
  resize.Mode = ShapeFormatMode::ResizeInPlace;
  resize.Moves = {TShapeMove{{}, 1, {300, 500, 2300, 1800}}};
  ASSERT_TRUE(PerformOperation(doc, OpCode::FormatShape, resize));
  EXPECT_EQ(shape.Props.GetProp(ShapeProp::PosH), 1);
  EXPECT_EQ(shape.Props.FloatRect, (TRect{300, 0, 2300, 1300}));
}

// A drop in a Draft view with the rectangle where the shape was let go (column content
// 1150..10390 in PageFrame) keeps what the view shows: the alignment, the column and the
// paragraph as frames, the shape at the paragraph's top, and its x measured from the edge
// or middle it is aligned to. One Undo gives back the page-relative offsets.
TEST_F(ShapeOperationsTest, ADraftDropStoresItsAlignmentFramesAndX) {
  const struct {
    int32_t Alignment;
    int32_t X;
  } cases[] = {{1, 8000 - 1150}, {2, 8000 - 1150 - 4620}, {3, 8000 - 1150 - 9240}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Alignment);
    TFixture f = MakeFixture();
    TDoc& doc = *f.Doc;
    doc.ViewMode = 1;
    TShape& shape = *doc.ShapeOf(f.B);
    shape.Props.SetProp(ShapeProp::PosRelH, RefFrame::Page);
    shape.Props.SetProp(ShapeProp::PosRelV, RefFrame::Page);
    shape.Props.FloatRect = {3000, 4000, 4500, 4990};
    const TShapeProps propsBefore = shape.Props;
    const std::string before = DumpDocState(doc);
    TFormatShapeArgs move;
    move.Shapes = {f.B};
    move.Mode = ShapeFormatMode::Move;
    move.Moves = {TShapeMove{{1, 0}, c.Alignment, {8000, 6000, 9500, 6990}, PageFrame(0)}};
    ASSERT_TRUE(PerformOperation(doc, OpCode::FormatShape, move));
    EXPECT_EQ(shape.Props.GetProp(ShapeProp::PosH), c.Alignment);
    EXPECT_EQ(shape.Props.GetProp(ShapeProp::PosRelH), RefFrame::Column);
    EXPECT_EQ(shape.Props.GetProp(ShapeProp::PosRelV), RefFrame::Column);
    EXPECT_EQ(shape.Props.FloatRect, (TRect{c.X, 0, c.X + 1500, 990}));
    UndoStep(doc, true);
    EXPECT_EQ(shape.Props, propsBefore);
    EXPECT_EQ(DumpDocState(doc), before);
  }
}

// Notes hold no floating shapes: a picture there neither becomes floating nor, when a file
// brought one floating, changes its properties by switching to inline.
TEST_F(ShapeOperationsTest, PicturesInNotesKeepTheirPlacement) {
  auto doc = MakeDoc();
  auto note = doc->CreatePar();
  FillPar(*note, u"Note text");
  doc->AppendParagraph(TStory::Footnotes, std::move(note));
  const int32_t notePar = doc->GetStoryStart(TStory::Footnotes);
  TInsertPictureOptions floating;
  floating.Floating = true;
  doc->Caret = {notePar, 2};
  doc->Selection().Clear();
  ASSERT_TRUE(InsertPictureFromBytes(*doc, PngPicture(5, 5), u"n.png", floating));
  const TObjHandle inlineInNote = doc->ShapeHandleCount();
  EXPECT_FALSE(doc->ShapeOf(inlineInNote)->Props.IsFloating());

  // A floating picture a reader left in the note.
  auto shape = std::make_unique<TShape>(doc.get());
  shape->Props.Placement = TPlacementKind::Square;
  shape->Props.FloatRect = {0, 0, 300, 300};
  const TObjHandle h = doc->AddShape(std::move(shape));
  auto anchor = NewField(TRangeKind::ShapeAnchor);
  anchor->Shape = h;
  const TObjHandle field = doc->AddRangeObject(std::move(anchor));
  InsertRangeObject(*doc, field, {notePar, 5}, {notePar, 5});
  const TShapeProps kept = doc->ShapeOf(h)->Props;
  const std::string before = DumpDocState(*doc);
  EXPECT_FALSE(SetShapeWrap(*doc, {h}, TPlacementKind::Inline, TWrapSide::Both));
  EXPECT_EQ(doc->ShapeOf(h)->Props, kept);
  EXPECT_EQ(DumpDocState(*doc), before);
}

TEST_F(ShapeOperationsTest, ShapesCopyIntoAnotherDocumentWithTheirOwnPicture) {
  TFixture f = MakeFixture();
  auto other = MakeDoc();
  TShape& source = *f.Doc->ShapeOf(f.B);
  const TObjHandle copy = CopyShapeInto(*other, source);
  ASSERT_NE(copy, kNoObject);
  const TShape& c = *other->ShapeOf(copy);
  EXPECT_EQ(c.Props, source.Props);
  EXPECT_EQ(c.Graphic().Kind(), source.Graphic().Kind());
  EXPECT_NE(c.Graphic().FileName(), source.Graphic().FileName());
  EXPECT_EQ(c.Graphic().ReadStoredBytes(), source.Graphic().ReadStoredBytes());
  // The least drawn loaded picture is the one to unload first.
  for (TObjHandle h : {f.A, f.B, f.C}) ASSERT_TRUE(f.Doc->ShapeOf(h)->Graphic().Load());
  f.Doc->ShapeOf(f.A)->Graphic().NoteDrawn();
  f.Doc->ShapeOf(f.C)->Graphic().NoteDrawn();
  EXPECT_EQ(FindLeastRecentlyUsedPicture(*f.Doc, nullptr), f.B);
  EXPECT_EQ(FindLeastRecentlyUsedPicture(*f.Doc, f.Doc->ShapeOf(f.B)), f.A);
}

// Above the picture-memory budget a new picture is kept on disk only and decoded again when
// it is needed.
TEST_F(ShapeOperationsTest, PicturesAddedWhileMemoryIsHighAreUnloaded) {
  auto doc = MakeDoc();
  const int64_t budget = PictureMemory().Budget();
  PictureMemory().SetBudget(0);
  const TObjHandle h = CreatePictureShapeFromBytes(*doc, PngPicture(20, 10), u"m.png", 6, 0);
  ASSERT_NE(h, kNoObject);
  TDocGraphic& graphic = doc->ShapeOf(h)->Graphic();
  EXPECT_FALSE(graphic.IsLoaded());
  platform::TBitmap bitmap;
  EXPECT_TRUE(graphic.CreateBitmap(bitmap));
  EXPECT_EQ(bitmap.Width(), 20);
  EXPECT_FALSE(graphic.IsLoaded());
  PictureMemory().SetBudget(budget);
}

// Deleting the paragraphs that anchor shapes frees them while the shapes live on in the
// undo step: no anchor may keep naming a freed paragraph, whatever undo and redo do next.
TEST_F(ShapeOperationsTest, AnchorsNeverNameAFreedParagraph) {
  TFixture f = MakeFixture();
  TDoc& doc = *f.Doc;
  const auto anchorsAreLive = [&] {
    for (TObjHandle h : {f.A, f.B, f.C}) {
      const TShape* shape = doc.ShapeOf(h);
      if (!shape || !shape->AnchorPar) continue;
      bool found = false;
      for (int32_t p = 0; p < doc.ParagraphCount() && !found; ++p) found = &doc.Paragraph(p) == shape->AnchorPar;
      EXPECT_TRUE(found) << "shape " << h;
    }
  };
  const auto anchorParOf = [&](TObjHandle h) {
    TShapeAnchor anchor;
    return FindShapeAnchor(doc, h, anchor) ? anchor.Pos.Par : -1;
  };
  UpdateRangeObjects(doc);
  ASSERT_EQ(anchorParOf(f.B), 1);
  TDeleteTextArgs args;
  args.Start = {0, 2};
  args.End = {2, 1};
  ASSERT_TRUE(PerformOperation(doc, OpCode::DeleteText, args));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    anchorsAreLive();
    EXPECT_EQ(anchorParOf(f.B), -1);
    UndoStep(doc, true);
    UpdateRangeObjects(doc);
    anchorsAreLive();
    EXPECT_EQ(anchorParOf(f.B), 1);
    EXPECT_EQ(anchorParOf(f.C), 1);
    RedoStep(doc);
  }
}

}  // namespace
}  // namespace qlx
