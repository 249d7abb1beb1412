// A small document for the editing tests (three paragraphs over two sections, a list and a
// field) and a text dump of everything the sub-operations change, so a test compares whole
// document states byte for byte.
#pragma once

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/ObjectSubOperations.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qlx::test {

struct TEditFixtureDoc {
  std::unique_ptr<TDoc> Doc;
  TObjHandle FirstSection = kNoObject;
  TObjHandle SecondSection = kNoObject;
  TObjHandle List = kNoObject;
  TObjHandle Field = kNoObject;
  TObjHandle Note = kNoObject;  // a footnote container
};

// "Hello world¶", "Second<tab>x<section break>", "Third¶"; the second section has two
// columns and other margins, so the two sections differ. InitEngineGlobals must have run.
TEditFixtureDoc MakeEditFixtureDoc();

// Paragraph text bytes and formats (range-object marks included), section settings, list
// levels, range objects, styles, document settings and properties: two dumps are equal
// exactly when the document states are. Reading does not change the document.
// Objects an operation makes for text it inserts (range objects, list definitions) stay in
// the document after an undo, held for a redo; with Shown, only the range objects the text
// marks or a section names and the lists paragraphs or styles name are part of the state.
enum class TDumpScope : uint8_t { AllObjects, Shown };
std::string DumpDocState(TDoc& doc, TDumpScope scope = TDumpScope::AllObjects);

// The step just done changed the document from `before`; one Undo brings `before` back and
// one Redo the changed state again.
void ExpectUndoRedoRoundTrip(TDoc& doc, const std::string& before);
// The step just done changed the document from `before`: undo, redo, undo and redo again
// each give the whole-document state they must, compared as dumps of the scope.
void ExpectUndoRedoTwice(TDoc& doc, const std::string& before, TDumpScope scope);
// What the document shows rather than how its text is encoded: each paragraph's text, its
// paragraph format, the character format in effect at every offset (runs), the row formats
// of its row-end marks, the range objects with their spans and codes, and the sections'
// page sizes, column counts and header/footer slots. Two equal dumps may differ in the
// tags that spell the same formats.
std::string DumpDocContent(TDoc& doc);
// As ExpectUndoRedoTwice, comparing DumpDocContent.
void ExpectContentUndoRedoTwice(TDoc& doc, const std::string& before);

// A stand-in for the shape model: shapes with a drawing order, a picture number and a
// properties number. Install() makes it the hook the sub-operations call; the destructor
// takes it out again.
class TFakeObjectStore final : public IShapeEditing {
 public:
  struct TShape {
    int32_t Z = 0;
    bool BehindText = false;
    bool Deleted = false;
    int32_t Anchor = 0;
    int32_t Graphic = 0;
    int32_t Props = 0;
  };
  // Held pictures and properties are plain numbers here.
  struct THeld final : THeldShapeState {
    explicit THeld(int32_t v) : Value(v) {}
    int32_t Value;
  };

  TFakeObjectStore() = default;
  TFakeObjectStore(const TFakeObjectStore&) = delete;
  TFakeObjectStore& operator=(const TFakeObjectStore&) = delete;
  ~TFakeObjectStore() override;
  void Install();
  std::string Dump() const;

  std::map<TObjHandle, TShape> Shapes;
  std::vector<TObjHandle> Selected;
  std::vector<TObjHandle> FreedShapes;

  int32_t AnchorParagraph(TDoc& doc, TObjHandle shape) override;
  void ExchangeGraphic(TDoc& doc, TObjHandle shape, std::unique_ptr<THeldShapeState>& held) override;
  void ExchangeProps(TDoc& doc, TObjHandle shape, std::unique_ptr<THeldShapeState>& held) override;
  std::vector<TShapeOrderEntry> ShapesByZOrder(TDoc& doc) override;
  void SetZOrder(TDoc& doc, TObjHandle shape, int32_t z) override;
  void SetDeleted(TDoc& doc, TObjHandle shape, bool deleted) override;
  void DeleteShape(TDoc& doc, TObjHandle shape) override;
  std::vector<TObjHandle> SelectedShapes(TDoc& doc) override;
  void SetSelectedShapes(TDoc& doc, const std::vector<TObjHandle>& shapes) override;
};

}  // namespace qlx::test
