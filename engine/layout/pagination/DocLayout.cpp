/*
 * Creates and tears down a document's layout state and holds the defaults that a new layout starts
 * from. The constructor copies those defaults, so installing another one later does not reach
 * layouts that already exist. The remaining functions keep the page list, the table-start marks,
 * the record of paragraphs laid out again in place, and the spacing stored in each paragraph.
 */
#include "engine/layout/pagination/DocLayout.h"
#include "platform/HookRegistry.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/shapes/FloatingShapeSource.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/ParagraphLineBuilder.h"
#include "engine/layout/lines/ParagraphLineSource.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"

#include <algorithm>

namespace qlx {

namespace {
THook<IParagraphLineBuilder*> gDefaultBuilder{"layout: the paragraph line builder", THookFiller::Engine};
// Layout tests place shapes of their own; documents get theirs from the factory below.
THook<IFloatingShapes*> gDefaultShapes{"layout: fixed floating shapes for every document", THookFiller::Optional};
THook<ITableSource*> gDefaultTables{"layout: tables", THookFiller::Engine};
THook<TFloatingShapesFactory> gShapesFactory{"layout: a document's floating shapes", THookFiller::Engine};
}  // namespace

// Deletes here, where TDocLayout is a complete type, so code that only holds the pointer can do
// with a forward declaration.
void TDocLayoutDeleter::operator()(TDocLayout* layout) const { delete layout; }

TDocLayout::TDocLayout(TDoc& doc) : Doc(doc), LineBuilder(gDefaultBuilder), Shapes(gDefaultShapes), Tables(gDefaultTables) {
  // The line painter asks for a line's space before; it is the spacing kept here.
  SetParSpaceBefore(LayoutSpaceBefore);
  if (gShapesFactory) {
    // OwnShapes keeps the source alive while Shapes points at it. A factory that returns null
    // leaves the default shapes in use.
    OwnShapes = gShapesFactory(doc);
    if (OwnShapes) Shapes = OwnShapes.get();
  }
}

TDocLayout::~TDocLayout() { ReleasePagesFrom(0); }

TPage* TDocLayout::Page(int32_t index) const {
  if (index < 0 || index >= PageCount()) return nullptr;
  return Pages[static_cast<std::size_t>(index)];
}

// Clamping makes a negative index release every page and one past the end release none. With 5
// pages and index 3, pages 4 and 3 go, in that order.
void TDocLayout::ReleasePagesFrom(int32_t index) {
  index = std::clamp(index, 0, PageCount());
  while (PageCount() > index) {
    ReleaseBox(Pages.back());
    Pages.pop_back();
  }
}

bool TDocLayout::MayHaveTableStart(int32_t firstParagraph) const {
  if (firstParagraph < 0) return true;  // never marked: only the walk can tell
  const auto at = static_cast<std::size_t>(firstParagraph);
  return at < TableStartMarks.size() && TableStartMarks[at];
}

void TDocLayout::MarkTableStart(int32_t firstParagraph) {
  if (firstParagraph < 0) return;
  const auto at = static_cast<std::size_t>(firstParagraph);
  // Marking paragraph 7 in an empty list grows it to 8 entries; a query for 8 is then past the end
  // and answers false.
  if (at >= TableStartMarks.size()) TableStartMarks.resize(at + 1, false);
  TableStartMarks[at] = true;
}

TDocLayout& DocLayout(TDoc& doc) {
  // The constructor runs before doc.Layout is set, so a shapes factory must not call DocLayout for
  // the same document: it would begin building another layout.
  if (!doc.Layout) doc.Layout.reset(new TDocLayout(doc));
  return *doc.Layout;
}

std::optional<TDocRange> TakeRelaidInPlace(TDoc& doc) {
  if (!doc.Layout) return std::nullopt;
  // Copied first because the reset below wipes the record that the tests still need.
  const TDocLayout::TRelaidSince relaid = doc.Layout->Relaid;
  doc.Layout->Relaid = {};
  if (relaid.Steps == 0 || !relaid.AllInPlace) return std::nullopt;
  return relaid.Paragraphs;
}

void SetDefaultLineBuilder(IParagraphLineBuilder* builder) { gDefaultBuilder = builder; }
void SetDefaultFloatingShapes(IFloatingShapes* shapes) { gDefaultShapes = shapes; }
void SetDefaultTableSource(ITableSource* tables) { gDefaultTables = tables; }
void SetFloatingShapesFactory(TFloatingShapesFactory factory) { gShapesFactory = std::move(factory); }

int32_t ComputedSpaceBefore(const TPar& par) { return static_cast<int16_t>(par.LayoutWord1); }
int32_t ComputedSpaceAfter(const TPar& par) { return static_cast<int16_t>(par.LayoutWord2); }
// Keeps signed spacing in unsigned 16-bit words: -20 is stored as 65516 and reads back as -20
// through the int16_t cast. Values outside the range are clamped, so 40000 becomes 32767 instead
// of wrapping to a negative space.
void SetComputedSpacing(TPar& par, int32_t before, int32_t after) {
  par.LayoutWord1 = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(before, -32768, 32767)));
  par.LayoutWord2 = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(after, -32768, 32767)));
}

}  // namespace qlx
